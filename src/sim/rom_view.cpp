/*
 * Builds the RomView that stands in for the console ROM, starting from the data root and the
 * loaded world. It first records each area's pattern sheet and reads the sub-games' `.bin` tables.
 * It then parses three JSON files and writes their bytes into the image at fixed addresses:
 * rule-table blocks, word tables and the world's door, edge, object and lift lists. Each document
 * is checked after its own writes, and a failure stops the build before the next document is
 * touched. The file also packs pattern sheets on demand and holds the hexadecimal and big-endian
 * helpers the writers use.
 */
#include "sim/rom_view.h"

#include "core/data_values.h"
#include "core/files.h"
#include "core/log.h"
#include "core/palette_png.h"
#include "core/world.h"

namespace sim {
namespace {

// Where the builder puts the world's lists in the ROM image.
constexpr uint32_t kDoorLocksAddress = 0x25E0;
constexpr uint32_t kDoorTableAddress = 0x25E8;
constexpr uint32_t kEdgeTableAddress = 0x297C;
constexpr uint32_t kObjectTableAddress = 0x2B68;
constexpr uint32_t kLiftTableAddress = 0x65B4;
constexpr int64_t kListEnd = 0xFFFF;

constexpr const char* kRuleTablesFile = "assets/data/rule_tables.json";
constexpr const char* kWordTablesFile = "assets/data/tables.json";
constexpr const char* kWorldFile = "world/world.json";

// Keeps only the low 16 bits, high byte first. For example, 12345h appends 23h then 45h.
void appendWord(std::vector<uint8_t>& run, int64_t value) {
  run.push_back(static_cast<uint8_t>(value >> 8));
  run.push_back(static_cast<uint8_t>(value));
}

// High word then low word, giving 32 bits big-endian. For example, 0001A2B4h appends 00 01 A2 B4.
void appendLong(std::vector<uint8_t>& run, int64_t value) {
  appendWord(run, value >> 16);
  appendWord(run, value);
}

// A text of hexadecimal digits as a number modulo 2^32; a failure is recorded at the value.
uint32_t hexNumber(const JsonRef& value) {
  const std::string text = value.toString();
  if (!value.isString()) return 0;
  if (text.empty()) {
    value.fail("not a hexadecimal number");
    return 0;
  }
  uint32_t number = 0;
  for (char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) {
      value.fail("not a hexadecimal number");
      return 0;
    }
    // Each digit shifts the earlier ones up a nibble: "25E8" goes 2h, 25h, 25Eh, 25E8h. A ninth
    // digit pushes the first one out of the 32 bits.
    number = number << 4 | static_cast<uint32_t>(digit);
  }
  return number;
}

// The bytes of a text of hexadecimal digit pairs; a failure is recorded at the value.
std::vector<uint8_t> hexBytes(const JsonRef& value) {
  const std::string text = value.toString();
  if (!value.isString()) return {};
  auto bytes = hexToBytes(text);
  if (!bytes) {
    value.fail("not hexadecimal digit pairs");
    return {};
  }
  return std::move(*bytes);
}

// The members' numbers of one record as words, in the order given.
void appendWords(std::vector<uint8_t>& run, const JsonRef& record,
                 std::initializer_list<const char*> keys) {
  for (const char* key : keys) appendWord(run, jsonNumber(record[key]));
}

// The elements of a list member; a missing or wrong-kind list is recorded as a failure.
std::vector<JsonRef> listOf(const JsonRef& value) {
  if (!value.requireArray()) return {};
  return value.elements();
}

// doc.failed() is cumulative, so after one bad block no later block is written. Blocks already
// written stay in the image, and loadRomView then rejects the whole view.
void writeRuleTables(RomView& view, JsonDoc& doc) {
  for (const JsonRef& block : listOf(doc.root()["tables"])) {
    const uint32_t address = hexNumber(block["address"]);
    const std::vector<uint8_t> bytes = hexBytes(block["bytes"]);
    if (!doc.failed()) view.write(address, bytes);
  }
}

// The words come out big-endian and the tail's raw bytes follow them, so one table is a single
// contiguous write at its address.
void writeWordTables(RomView& view, JsonDoc& doc) {
  for (const JsonRef& table : listOf(doc.root()["tables"])) {
    const uint32_t address = hexNumber(table["address"]);
    std::vector<int64_t> words;
    for (const JsonRef& word : listOf(table["words"])) words.push_back(jsonNumber(word));
    std::vector<uint8_t> bytes = appendWordsBigEndian(words.data(), words.size());
    const std::vector<uint8_t> tail = hexBytes(table["tail"]);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    if (!doc.failed()) view.write(address, bytes);
  }
}

void writeWorldLists(RomView& view, JsonDoc& doc, const world::World& world) {
  const JsonRef root = doc.root();
  const std::vector<uint8_t> locks = hexBytes(root["door_locks"]);

  // Doors: four words and the address of the door's rectangle, an end mark, the rectangles.
  std::vector<uint8_t> doors;
  // Each door entry is four words plus a long, 12 bytes, and the end mark takes 2 more, so the
  // rectangles start just after the mark, 8 bytes each. With 3 doors they start at 25E8h + 38 =
  // 260Eh, and door 1's rectangle is at 2616h.
  const uint32_t rects = kDoorTableAddress + 2 + 12 * static_cast<uint32_t>(world.doors.size());
  for (size_t i = 0; i < world.doors.size(); ++i) {
    const world::Door& door = world.doors[i];
    for (int64_t word : {door.area, door.target, door.x, door.y}) appendWord(doors, word);
    appendLong(doors, rects + 8 * static_cast<uint32_t>(i));
  }
  appendWord(doors, kListEnd);
  for (const world::Door& door : world.doors) {
    for (int16_t word : door.rect) appendWord(doors, word);
  }

  // Each edge is its area word and two exits of four words, 18 bytes, and the list ends with
  // FFFFh.
  std::vector<uint8_t> edges;
  for (const world::Edge& edge : world.edges) {
    appendWord(edges, edge.area);
    for (const world::Exit& exit : {edge.left, edge.right}) {
      for (int64_t word : {exit.threshold, exit.area, exit.x, exit.y}) appendWord(edges, word);
    }
  }
  appendWord(edges, kListEnd);

  // Six words and the use routine's long make 16 bytes an object. No end mark is appended to this
  // list.
  std::vector<uint8_t> objects;
  for (const JsonRef& object : listOf(root["objects"])) {
    appendWords(objects, object, {"area", "x", "y", "kind", "number", "slot"});
    appendLong(objects, hexNumber(object["use_routine"]));
  }

  // Nine words make 18 bytes a lift. The order matches the record offsets 0 to 16 that
  // platforms.cpp reads in `lifts`.
  std::vector<uint8_t> lifts;
  for (const JsonRef& lift : listOf(root["lifts"])) {
    appendWords(
        lifts, lift,
        {"active", "x", "y", "rope_min", "rope_max", "rope", "speed", "centred", "standing"});
  }

  // Every list is built before anything is written, so a failure anywhere in world.json leaves all
  // five lists unwritten.
  if (doc.failed()) return;
  view.write(kDoorLocksAddress, locks);
  view.write(kDoorTableAddress, doors);
  view.write(kEdgeTableAddress, edges);
  view.write(kObjectTableAddress, objects);
  view.write(kLiftTableAddress, lifts);
}

// The JSON document of a data file; with reportDamage, text that is not JSON is named in an
// error line.
std::optional<JsonDoc> parseDataFile(const std::filesystem::path& dataRoot,
                                     const std::string& relativePath, bool reportDamage) {
  const std::filesystem::path path = dataRoot / relativePath;
  auto text = readText(path);
  // An unreadable file returns nothing here without an error line of its own; only unparsable text
  // is reported, and only when reportDamage is set.
  if (!text) return std::nullopt;
  auto value = parseJsonText(*text);
  if (!value) {
    if (reportDamage) logMessage(kLogError, "%s: not valid JSON", path.string().c_str());
    return std::nullopt;
  }
  return JsonDoc(std::move(*value), path.string());
}

}  // namespace

const std::vector<uint8_t>* RomView::table(std::string_view name) const {
  const auto found = tables.find(name);
  return found == tables.end() ? nullptr : &found->second;
}

// Only successful loads are cached, so a missing or unloadable sheet is tried again on every
// request.
const std::vector<uint8_t>* RomView::areaPatterns(int32_t area) const {
  if (const auto cached = areaPatternCache.find(area); cached != areaPatternCache.end())
    return &cached->second;
  const auto entry = areaSheets.find(area);
  if (entry == areaSheets.end()) return nullptr;
  const auto path = joinDataPath(dataRoot, entry->second.path, kWorldFile);
  if (!path) return nullptr;
  const auto sheet = loadPatternSheet(*path, entry->second.count);
  if (!sheet) return nullptr;
  // Two pixels a byte, the left one in the high nibble: pattern i takes bytes 32i..32i+31.
  std::vector<uint8_t> packed(sheet->size() / 2);
  for (size_t k = 0; k < packed.size(); ++k) {
    packed[k] = static_cast<uint8_t>((*sheet)[2 * k] << 4 | (*sheet)[2 * k + 1]);
  }
  // std::map nodes do not move when other areas are inserted later, so pointers returned earlier
  // stay valid.
  return &areaPatternCache.emplace(area, std::move(packed)).first->second;
}

void RomView::write(uint32_t address, const uint8_t* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    // The position is computed in 64 bits, so an address near 2^32 plus i cannot wrap back into
    // the image; writing stops at 80000h.
    const uint64_t position = uint64_t{address} + i;
    if (position >= kSize) break;
    image[position] = bytes[i];
    exported[position] = 1;
  }
}

std::optional<RomView> loadRomView(const std::filesystem::path& dataRoot,
                                   const world::World& world) {
  RomView view;
  view.dataRoot = dataRoot;
  for (const world::Area& area : world.areas) {
    view.areaSheets[area.id] = RomView::AreaSheet{area.patterns, area.area_patterns};
  }
  for (const char* name : kRomTableNames) {
    const std::string relative = std::string("assets/data/subgames/") + name + ".bin";
    // A missing `.bin` just leaves that name absent, and table() then returns null for it.
    if (auto bytes = readFile(dataRoot / relative)) view.tables[name] = std::move(*bytes);
  }

  std::optional<JsonDoc> docs[3];
  const char* files[3] = {kRuleTablesFile, kWordTablesFile, kWorldFile};
  bool readable = true;
  // All three files are parsed even after one fails, so each damaged file gets its own error line
  // before the summary line.
  for (int i = 0; i < 3; ++i) {
    // A missing file is named by the file layer, a damaged one here.
    docs[i] = parseDataFile(dataRoot, files[i], true);
    readable = readable && docs[i].has_value();
  }
  if (!readable) {
    logMessage(kLogError, "the rule tables, tables.json or world.json cannot be read");
    return std::nullopt;
  }

  // The order matters: a failed check returns before the next document's writes, so no partially
  // built view is ever returned.
  writeRuleTables(view, *docs[0]);
  if (!docs[0]->check()) return std::nullopt;
  writeWordTables(view, *docs[1]);
  if (!docs[1]->check()) return std::nullopt;
  writeWorldLists(view, *docs[2], world);
  if (!docs[2]->check()) return std::nullopt;
  return view;
}

std::optional<JsonDoc> readJsonFile(const std::filesystem::path& dataRoot,
                                    const std::string& relativePath) {
  return parseDataFile(dataRoot, relativePath, false);
}

std::optional<std::vector<uint8_t>> hexToBytes(std::string_view text) {
  return decodeHexPairs(text);
}

void appendHex(std::string& text, std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const size_t start = text.size();
  text.resize(start + 2 * bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // High nibble first and lower-case, matching the pair order that hexToBytes reads back.
    text[start + 2 * i] = kDigits[bytes[i] >> 4];
    text[start + 2 * i + 1] = kDigits[bytes[i] & 15];
  }
}

std::string bytesToHex(std::span<const uint8_t> bytes) {
  std::string text;
  appendHex(text, bytes);
  return text;
}

std::vector<uint8_t> appendWordsBigEndian(const int64_t* words, size_t count) {
  std::vector<uint8_t> bytes;
  // Each word appends exactly two bytes, so the reserve covers the whole result.
  bytes.reserve(2 * count);
  for (size_t i = 0; i < count; ++i) appendWord(bytes, words[i]);
  return bytes;
}

}  // namespace sim
