// The checked reader of trace rows. It owns nothing beyond the rows it returns; the table from
// field names to their place in the state-field table is built once on first use.
#include "tools/trace/trace_rows.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

#include "sim/rom_view.h"
#include "sim/state_fields.h"

namespace app {

namespace {

// Built once, on the first call, from sim::stateFieldTable(); when two fields share a name,
// emplace keeps the first one's index.
const std::unordered_map<std::string_view, size_t>& fieldIndexByName() {
  static const std::unordered_map<std::string_view, size_t> table = [] {
    std::unordered_map<std::string_view, size_t> map;
    const std::vector<sim::StateField>& fields = sim::stateFieldTable();
    for (size_t i = 0; i < fields.size(); ++i) map.emplace(fields[i].name, i);
    return map;
  }();
  return table;
}

// Nothing for a key that names no state field; the row parser uses this to pass over keys such as
// "kind" or "pc" that it reads separately.
std::optional<size_t> fieldIndex(std::string_view name) {
  const auto& map = fieldIndexByName();
  auto found = map.find(name);
  if (found == map.end()) return std::nullopt;
  return found->second;
}

// True only for even length and digits 0-9 or a-f, so "0aff" passes while "0AFF" and "0af" do not;
// the empty text passes too.
bool isLowerHex(std::string_view text) {
  if (text.size() % 2 != 0) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Wraps the key in double quotes for error messages: frame becomes "frame".
std::string keyName(std::string_view key) {
  std::string name;
  name.reserve(key.size() + 2);
  name += '"';
  name += key;
  name += '"';
  return name;
}

}  // namespace

// A row with no file (one made without parseTraceRow) gives a reference to a static empty string,
// so the reference stays valid.
const std::string& TraceRow::file() const {
  static const std::string none;
  return file_ ? *file_ : none;
}

std::string TraceRow::where() const {
  return file() + ":" + std::to_string(line_);
}

// Binary search that relies on fields_ being sorted by index, which parseTraceRow makes so; null
// when the row does not name the field.
const TraceRow::Field* TraceRow::find(size_t index) const {
  auto found = std::lower_bound(fields_.begin(), fields_.end(), index,
                                [](const Field& field, size_t i) { return field.index < i; });
  if (found == fields_.end() || found->index != index) return nullptr;
  return &*found;
}

// The table is looked up only after find succeeds, so an index the row never named is not used to
// read the table.
std::optional<int64_t> TraceRow::scalar(size_t index) const {
  const Field* field = find(index);
  if (field == nullptr || !sim::stateFieldTable()[index].isScalar()) return std::nullopt;
  return field->scalar;
}

// A field kept as its own text is decoded again, so upper-case or odd-length text gives what
// hexToBytes makes of it; pool bytes are copied out.
std::optional<std::vector<uint8_t>> TraceRow::bytes(size_t index) const {
  const Field* field = find(index);
  if (field == nullptr || sim::stateFieldTable()[index].isScalar()) return std::nullopt;
  if (field->ownText) {
    return sim::hexToBytes(std::string_view(text_).substr(field->offset, field->length));
  }
  return std::vector<uint8_t>(pool_.begin() + field->offset,
                              pool_.begin() + field->offset + field->length);
}

// Own text comes back exactly as the row wrote it, so a comparison still sees its case; pool bytes
// are encoded again.
std::optional<std::string> TraceRow::hexText(size_t index) const {
  const Field* field = find(index);
  if (field == nullptr || sim::stateFieldTable()[index].isScalar()) return std::nullopt;
  if (field->ownText) return text_.substr(field->offset, field->length);
  return sim::bytesToHex(std::span<const uint8_t>(pool_).subspan(field->offset, field->length));
}

// Always false for own-text fields, even when the bytes agree, so the caller must fall back to
// comparing texts; the length check keeps std::equal inside the field's part of the pool.
bool TraceRow::sameBytes(size_t index, const std::vector<uint8_t>& bytes) const {
  const Field* field = find(index);
  if (field == nullptr || field->ownText || sim::stateFieldTable()[index].isScalar()) return false;
  return field->length == bytes.size() &&
         std::equal(bytes.begin(), bytes.end(), pool_.begin() + field->offset);
}

bool TraceRow::has(std::string_view name) const {
  std::optional<size_t> index = fieldIndex(name);
  return index && hasField(*index);
}

std::optional<int64_t> TraceRow::scalar(std::string_view name) const {
  std::optional<size_t> index = fieldIndex(name);
  if (!index) return std::nullopt;
  return scalar(*index);
}

std::optional<std::string> TraceRow::hexText(std::string_view name) const {
  std::optional<size_t> index = fieldIndex(name);
  if (!index) return std::nullopt;
  return hexText(*index);
}

// In table order, because fields_ was sorted when the row was parsed.
std::vector<size_t> TraceRow::fieldIndices() const {
  std::vector<size_t> indices;
  indices.reserve(fields_.size());
  for (const Field& field : fields_) indices.push_back(field.index);
  return indices;
}

// An estimate: a string's capacity counts as heap memory, plus one for its terminator, only above
// 15 characters; shorter strings count as part of sizeof(TraceRow). The shared file name is not
// counted.
size_t TraceRow::heldBytes() const {
  auto heap = [](const std::string& text) {
    return text.capacity() > 15 ? text.capacity() + 1 : size_t{0};
  };
  return sizeof(TraceRow) + fields_.capacity() * sizeof(Field) + pool_.capacity() + heap(text_) +
         heap(kind_) + heap(pc_);
}

std::optional<TraceRow> parseTraceRow(const nlohmann::json& value,
                                      std::shared_ptr<const std::string> file, size_t line,
                                      std::string& error) {
  // Cleared first, so a row returned leaves `error` empty.
  error.clear();
  if (!value.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  TraceRow row;
  row.file_ = std::move(file);
  row.line_ = line;

  // An absent key is no error and leaves `out` as it was; `present` is set only when the key is
  // there and is a string.
  auto text = [&](const char* key, std::string& out, bool* present) {
    auto member = value.find(key);
    if (member == value.end()) return true;
    if (!member->is_string()) {
      error = keyName(key) + " is not a text";
      return false;
    }
    out = member->get<std::string>();
    if (present != nullptr) *present = true;
    return true;
  };
  // An absent key fails only when `required`, setting "is missing"; a float, or an unsigned value
  // above INT64_MAX, fails as not a 64-bit integer.
  auto integer = [&](const char* key, int64_t& out, bool required, bool* present) {
    auto member = value.find(key);
    if (member == value.end()) {
      if (required) error = keyName(key) + " is missing";
      return !required;
    }
    if (!isJsonInt64(*member)) {
      error = keyName(key) + " is not a 64-bit integer";
      return false;
    }
    out = member->get<int64_t>();
    if (present != nullptr) *present = true;
    return true;
  };
  // Absent gives 0 with `present` false; 70000 fails with "screen_panels" 70000 is outside
  // 0..65535.
  auto screenLength = [&](const char* key, int32_t& out, bool& present) {
    int64_t length = 0;
    if (!integer(key, length, false, &present)) return false;
    if (length < 0 || length > kMaxScreenLength) {
      error = keyName(key) + " " + std::to_string(length) + " is outside 0.." +
              std::to_string(kMaxScreenLength);
      return false;
    }
    out = static_cast<int32_t>(length);
    return true;
  };

  // A missing "kind" leaves kind_ empty, so the row is returned as a non-step row; a "kind" that
  // is not a string is an error on any row.
  if (!text("kind", row.kind_, nullptr)) return std::nullopt;
  // Rows of other kinds are not read further: no replay looks at them.
  if (row.kind_ != "step") return row;
  if (!text("pc", row.pc_, &row.hasPc_)) return std::nullopt;
  if (!integer("frame", row.frame_, true, nullptr)) return std::nullopt;
  if (!integer("pad1", row.pad1_, true, nullptr)) return std::nullopt;
  if (!integer("frame_count", row.frameCount_, false, &row.hasFrameCount_)) return std::nullopt;
  if (!screenLength("screen_panels", row.screenPanels_, row.hasScreenPanels_)) return std::nullopt;
  if (!screenLength("screen_phases", row.screenPhases_, row.hasScreenPhases_)) return std::nullopt;

  const std::vector<sim::StateField>& table = sim::stateFieldTable();
  // An upper bound: keys naming no state field are skipped, and the slack is released by
  // shrink_to_fit below.
  row.fields_.reserve(value.size());
  // Members arrive in the JSON object's key order, not table order, hence the sort after the loop.
  for (auto member = value.begin(); member != value.end(); ++member) {
    std::optional<size_t> index = fieldIndex(member.key());
    if (!index) continue;
    TraceRow::Field field;
    field.index = static_cast<uint16_t>(*index);
    if (table[*index].isScalar()) {
      if (!isJsonInt64(*member)) {
        error = keyName(member.key()) + " is not a 64-bit integer";
        return std::nullopt;
      }
      field.scalar = member->get<int64_t>();
    } else {
      if (!member->is_string()) {
        error = keyName(member.key()) + " is not a text";
        return std::nullopt;
      }
      const std::string& hex = member->get_ref<const std::string&>();
      // Accepts either case and drops a last single digit; nothing when a pair is not hexadecimal.
      std::optional<std::vector<uint8_t>> bytes = sim::hexToBytes(hex);
      if (!bytes) {
        error = keyName(member.key()) + " is not hexadecimal text";
        return std::nullopt;
      }
      // Keeps every offset and length within uint32_t, so the casts below cannot truncate.
      if (hex.size() > UINT32_MAX || row.pool_.size() + bytes->size() > UINT32_MAX) {
        error = keyName(member.key()) + " is too long";
        return std::nullopt;
      }
      // Lower-case even-length text is what encoding the bytes again gives back, so only the bytes
      // need keeping: "0a" is stored as the pool byte 0x0a, while "0A" is kept as text.
      if (isLowerHex(hex)) {
        field.offset = static_cast<uint32_t>(row.pool_.size());
        field.length = static_cast<uint32_t>(bytes->size());
        row.pool_.insert(row.pool_.end(), bytes->begin(), bytes->end());
      } else {
        // Upper-case digits or an odd last digit: the text itself is what a comparison sees.
        field.ownText = true;
        field.offset = static_cast<uint32_t>(row.text_.size());
        field.length = static_cast<uint32_t>(hex.size());
        row.text_ += hex;
      }
    }
    row.fields_.push_back(field);
  }
  // find() needs this order for its binary search, and fieldIndices() for table order.
  std::sort(row.fields_.begin(), row.fields_.end(),
            [](const TraceRow::Field& a, const TraceRow::Field& b) { return a.index < b.index; });
  row.fields_.shrink_to_fit();
  row.pool_.shrink_to_fit();
  return row;
}

std::optional<TraceRow> parseTraceRow(std::string_view text, const std::string& file, size_t line,
                                      std::string& error) {
  // With exceptions turned off, text that is not JSON gives a discarded value instead of throwing.
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  // Each call makes a new shared copy of the name; readTraceRows instead shares one name among all
  // its rows.
  return parseTraceRow(value, std::make_shared<const std::string>(file), line, error);
}

// is_number_integer is true for unsigned values too, so those are checked first:
// 9223372036854775808 is rejected, while 9223372036854775807 passes.
bool isJsonInt64(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    return value.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
  }
  return value.is_number_integer();
}

namespace {

// The step rows of one reading, kept as `choose` says; false once the reading stops.
class RowKeeper {
 public:
  // file_ refers to the caller's string, which must outlive the keeper; name_ is the one shared
  // copy every kept row points to.
  RowKeeper(TraceRows& rows, const std::string& file, const RowChooser& choose)
      : rows_(rows),
        file_(file),
        name_(std::make_shared<const std::string>(file)),
        choose_(choose) {}

  // Returns whether the reading goes on. A malformed row stops it, with its place put in front of
  // the error text. Non-step rows continue without consulting `choose`; kPass drops the row, and
  // kKeepAndStop keeps it and then stops.
  bool operator()(const nlohmann::json& value, size_t line) {
    std::string error;
    std::optional<TraceRow> row = parseTraceRow(value, name_, line, error);
    if (!row) {
      rows_.error = file_ + ":" + std::to_string(line) + ": " + error;
      return false;
    }
    if (row->kind() != "step") return true;
    const RowChoice choice = choose_ ? choose_(*row) : RowChoice::kKeep;
    if (choice != RowChoice::kPass) rows_.steps.push_back(std::move(*row));
    return choice != RowChoice::kKeepAndStop;
  }

 private:
  TraceRows& rows_;
  const std::string& file_;
  std::shared_ptr<const std::string> name_;
  RowChooser choose_;
};

}  // namespace

TraceRows readTraceRows(const std::filesystem::path& path, const RowChooser& choose) {
  TraceRows rows;
  const std::string& file = path.native();
  RowKeeper keep(rows, file, choose);
  // std::ref makes the walk call this keeper rather than a copy, so rows and errors land in
  // `rows`.
  const FileLineWalk walk = forEachJsonLine(path, true, std::ref(keep), &rows.skipped);
  rows.opened = !walk.missing;
  // An error from the walk itself replaces any row error already set.
  if (!walk.error.empty()) rows.error = walk.error;
  return rows;
}

}  // namespace app
