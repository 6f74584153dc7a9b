// Trace rows and game states: loading, comparing, and the pokes with their table of console RAM.
#include "tools/trace/trace_state.h"

#include <charconv>

#include "sim/rom_view.h"
#include "sim/state_fields.h"

namespace app {

namespace {

// The whole text as a number of that base; nothing for anything else.
template <typename T>
std::optional<T> wholeNumber(std::string_view text, int base) {
  // One leading '+' is stripped, since from_chars takes none; "++5" is rejected. The whole text
  // must be consumed, so "12x", an empty text and out-of-range values give nothing. For unsigned
  // types, from_chars rejects '-'.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  T value{};
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (code != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// The dereferences hold because fieldIndices lists only named fields, and each one is read with
// the accessor of its own kind.
void loadTraceState(const TraceRow& row, sim::GameState& state) {
  const std::vector<sim::StateField>& table = sim::stateFieldTable();
  for (size_t index : row.fieldIndices()) {
    const sim::StateField& field = table[index];
    if (field.isScalar()) {
      field.scalarIn(state) = *row.scalar(index);
    } else {
      field.bytesIn(state) = *row.bytes(index);
    }
  }
}

// Compares decoded lengths: "0a0b" for a 4-byte field gives holds 2 bytes, not 4. Only the first
// such field is reported.
std::string loadProblem(const TraceRow& row) {
  const std::vector<sim::StateField>& table = sim::stateFieldTable();
  for (size_t index : row.fieldIndices()) {
    const sim::StateField& field = table[index];
    if (field.isScalar()) continue;
    const size_t length = row.bytes(index)->size();
    if (length != field.size) {
      return std::string("\"") + field.name + "\" holds " + std::to_string(length) +
             " bytes, not " + std::to_string(field.size);
    }
  }
  return {};
}

// Only fields whose flag is 1 are compared. For byte arrays, sameBytes skips making hex text when
// the row's lower-case bytes agree; otherwise the texts are compared, so an upper-case row text
// can differ from the state's.
std::vector<std::string> compareTraceState(const sim::GameState& state, const TraceRow& row,
                                           bool skipLives) {
  std::vector<std::string> differences;
  const std::vector<sim::StateField>& table = sim::stateFieldTable();
  for (size_t index : row.fieldIndices()) {
    const sim::StateField& field = table[index];
    if (field.flag != 1) continue;
    if (skipLives && std::string_view(field.name) == "lives") continue;
    if (field.isScalar()) {
      const int64_t port = field.scalarIn(state);
      const int64_t original = *row.scalar(index);
      if (port != original) {
        differences.push_back(std::string(field.name) + " port " + std::to_string(port) +
                              " original " + std::to_string(original));
      }
      continue;
    }
    const std::vector<uint8_t>& bytes = field.bytesIn(state);
    if (row.sameBytes(index, bytes)) continue;
    const std::string port = sim::bytesToHex(bytes);
    const std::string original = *row.hexText(index);
    if (port == original) continue;
    // p is the first differing character, and q rounds it down to a byte boundary. Port "00ff12"
    // against "00fe12" gives p 3, byte 1, with "ff12" and "fe12"; "00ff" against "00ff12" gives
    // byte 2, with an empty port excerpt and "12".
    size_t p = 0;
    while (p < port.size() && p < original.size() && port[p] == original[p]) ++p;
    const size_t q = p & ~size_t{1};
    differences.push_back(std::string(field.name) + " first difference at byte " +
                          std::to_string(p / 2) + ": port " +
                          port.substr(std::min(q, port.size()), 16) + " original " +
                          original.substr(std::min(q, original.size()), 16));
  }
  return differences;
}

// Order matters: applyFixture writes only into the first entry that holds the whole poke.
const std::array<FixtureField, 12> fixtureFields = {{
    {0xFF9F3C, "door_locks", 4},
    {0xFF839A, "idle_timer", 2},
    {0xFF829E, "event", 2},
    {0xFF82CE, "flag_82ce", 1},
    {0xFF82A0, "inventory", 10},
    {0xFF80BA, "restart_x", 2},
    {0xFF80BC, "restart_y", 2},
    {0xFF80BE, "restart_area", 2},
    {0xFF8138, "damage", 4},
    {0xFFAC62, "objects", 992},
    {0xFF8156, "mode", 2},
    {0xFF8148, "lives", 2},
}};

// An empty text gives an empty list. A trailing comma yields an empty item, which is skipped. On
// an error, the pokes parsed before it are returned. "5:ff8148:0003" gives frame 5, address
// 0xFF8148 and bytes 00 03.
std::vector<Fixture> parsePokes(std::string_view text, std::string& error,
                                std::vector<std::string>* skipped) {
  error.clear();
  std::vector<Fixture> pokes;
  size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    size_t end = text.find(',', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = text.substr(start, end - start);
    start = end + 1;
    const size_t first = item.find(':');
    const size_t second = first == std::string_view::npos ? first : item.find(':', first + 1);
    // Fewer than two colons: skipped. Colons after the second one stay in the bytes text and fail
    // as not hexadecimal.
    if (second == std::string_view::npos) {
      if (skipped != nullptr) skipped->emplace_back(item);
      continue;
    }

    const std::string_view frameText = item.substr(0, first);
    std::string_view addressText = item.substr(first + 1, second - first - 1);
    const std::string_view bytesText = item.substr(second + 1);
    std::string quotedItem;
    quotedItem.reserve(item.size() + 2);
    quotedItem.append(1, '"').append(item).append(1, '"');
    std::optional<int64_t> frame = wholeNumber<int64_t>(frameText, 10);
    if (!frame) {
      error = "--poke: the frame of " + quotedItem + " is not a 64-bit decimal number";
      return pokes;
    }
    // Only one prefix is removed; "0x" alone leaves an empty text, which fails below.
    if (addressText.size() >= 2 && addressText[0] == '0' &&
        (addressText[1] == 'x' || addressText[1] == 'X')) {
      addressText.remove_prefix(2);
    }
    // Signs are refused here because wholeNumber would accept a '+'.
    std::optional<uint64_t> address =
        addressText.empty() || addressText.front() == '+' || addressText.front() == '-'
            ? std::nullopt
            : wholeNumber<uint64_t>(addressText, 16);
    if (!address) {
      error = "--poke: the address of " + quotedItem + " is not a 64-bit hexadecimal number";
      return pokes;
    }
    std::optional<std::vector<uint8_t>> bytes = sim::hexToBytes(bytesText);
    if (!bytes) {
      error = "--poke: the bytes of " + quotedItem + " are not hexadecimal";
      return pokes;
    }
    pokes.push_back({*frame, *address, std::move(*bytes)});
  }
  return pokes;
}

std::string skippedPokesLine(const std::vector<std::string>& skipped) {
  if (skipped.empty()) return {};
  std::string line = "--poke: skipped";
  for (size_t i = 0; i < skipped.size(); ++i) {
    line.append(i == 0 ? " \"" : ", \"").append(skipped[i]).append(1, '"');
  }
  return line + " (an item is FRAME:ADDRESS:BYTES)";
}

// k is the poke's offset inside the field. An empty poke at k equal to the size still fits, writes
// nothing and returns true. An unknown field name, or an array left short by a row, gives false.
bool applyFixture(const Fixture& fixture, sim::GameState& state) {
  const uint64_t count = fixture.bytes.size();
  for (const FixtureField& row : fixtureFields) {
    // address + count <= row address + size, written so that nothing can wrap.
    if (fixture.address < row.address) continue;
    const uint64_t k = fixture.address - row.address;
    if (k > row.size || count > row.size - k) continue;
    const sim::StateField* field = sim::findStateField(row.field);
    if (field == nullptr) return false;
    if (!field->isScalar()) {
      std::vector<uint8_t>& array = field->bytesIn(state);
      if (array.size() < k + count) return false;
      for (uint64_t i = 0; i < count; ++i) array[k + i] = fixture.bytes[i];
      return true;
    }
    // Big-endian: a one-byte poke of 05 at 0xFF8149 into lives (size 2) has k 1, shift 0, and
    // replaces the low byte.
    uint64_t value = static_cast<uint64_t>(field->scalarIn(state));
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t shift = (row.size - 1 - k - i) * 8;
      value = (value & ~(uint64_t{0xFF} << shift)) | (uint64_t{fixture.bytes[i]} << shift);
    }
    field->scalarIn(state) = static_cast<int64_t>(value);
    return true;
  }
  return false;
}

bool pokeDue(const Fixture& fixture, int64_t frame) {
  // fixture.frame - 1 <= frame, without stepping outside the 64-bit range.
  return frame == INT64_MAX || fixture.frame <= frame + 1;
}

}  // namespace app
