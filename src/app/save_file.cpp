// Writing and reading saves. Scalars are JSON integers; byte arrays are texts of two lower-case
// hexadecimal digits per byte. Absent fields keep the default state's values; names that are no
// field are ignored, so saves of other versions of the field list still read.
#include "app/save_file.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "core/data_values.h"
#include "core/files.h"
#include "core/json.h"
#include "core/log.h"
#include "sim/rom_view.h"
#include "sim/state_fields.h"

namespace app {

namespace {

constexpr const char* kSaveFormat = "ovoro-save";
constexpr int kSaveVersion = 1;

// A JSON integer's 64-bit value (an unsigned one above the signed range keeps its bits).
int64_t integerValue(const nlohmann::json& number) {
  if (number.is_number_unsigned()) return static_cast<int64_t>(number.get<uint64_t>());
  return number.get<int64_t>();
}

std::optional<SaveContents> refuse(std::string* why, const char* reason) {
  if (why != nullptr) *why = reason;
  return std::nullopt;
}

}  // namespace

bool writeSave(const OutputPath& path, const sim::GameState& state, int64_t savedAt) {
  nlohmann::json fields = nlohmann::json::object();
  for (const sim::StateField& row : sim::stateFieldTable()) {
    if (row.isScalar()) {
      fields[row.name] = row.scalarIn(state);
    } else {
      fields[row.name] = sim::bytesToHex(row.bytesIn(state));
    }
  }
  // nlohmann's objects keep their members sorted by key, which is the file's order.
  const nlohmann::json document = {
      {"format", kSaveFormat},
      {"saved_at", savedAt},
      {"state", std::move(fields)},
      {"version", kSaveVersion},
  };
  return writeFile(path, document.dump());
}

std::optional<SaveContents> readSave(const std::filesystem::path& path, std::string* why) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return refuse(why, "missing");

  auto text = readText(path, kSaveFileLimit);
  if (!text) return refuse(why, "unreadable");
  auto value = parseJsonText(*text);
  if (!value) return refuse(why, "unreadable");
  JsonDoc doc(std::move(*value), path.string());
  const JsonRef root = doc.root();
  if (!root.isObject()) return refuse(why, "unreadable");

  // "format", "version" and "saved_at" of another kind than the format gives make the save
  // unreadable, as a wrong format does.
  const JsonRef format = root["format"];
  if (!format.isString() || format.raw()->get<std::string>() != kSaveFormat) {
    return refuse(why, "unreadable");
  }
  const JsonRef version = root["version"];
  if (version.exists() && !version.isInteger()) return refuse(why, "unreadable");
  if (!version.exists() || *version.raw() != kSaveVersion) return refuse(why, "version");

  const JsonRef fields = root["state"];
  if (!fields.isObject() || !fields.has("area")) return refuse(why, "unreadable");

  SaveContents contents;
  const JsonRef savedAt = root["saved_at"];
  if (savedAt.exists()) {
    if (!savedAt.isInteger()) return refuse(why, "unreadable");
    contents.savedAt = integerValue(*savedAt.raw());
  }

  for (const sim::StateField& row : sim::stateFieldTable()) {
    const JsonRef field = fields[row.name];
    if (!field.exists()) continue;
    if (row.isScalar()) {
      if (!field.isInteger()) return refuse(why, "unreadable");
      row.scalarIn(contents.state) = integerValue(*field.raw());
      continue;
    }
    std::optional<std::vector<uint8_t>> bytes;
    if (field.isString() &&
        field.raw()->get_ref<const std::string&>().size() == 2 * size_t{row.size}) {
      bytes = decodeHexPairs(field.raw()->get_ref<const std::string&>());
    }
    if (!bytes) {
      logMessage(kLogError, "%s: the field %s is not readable", path.c_str(), row.name);
      return refuse(why, "unreadable");
    }
    row.bytesIn(contents.state) = std::move(*bytes);
  }
  return contents;
}

}  // namespace app
