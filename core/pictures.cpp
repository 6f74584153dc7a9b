/*
 * Loads each picture JSON under the data folder's pictures folder into a map keyed by its block
 * address. loadPicture reads the fields first, with failures recorded on the document, checks the
 * document once, and only then cuts that many patterns from the PNG of the same name. loadPictures
 * stops at the first picture that fails.
 */
#include "core/pictures.h"

#include <limits>

#include "core/data_values.h"
#include "core/files.h"
#include "core/json.h"
#include "core/log.h"

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// The low 32 bits of a hexadecimal text; a failure is recorded for an empty text or another
// character.
uint32_t blockAddress(const JsonRef& value) {
  std::string digits = value.toString();
  if (!value.isString()) return 0;
  uint32_t address = 0;
  bool valid = !digits.empty();
  for (char c : digits) {
    int digit = hexDigit(c);
    if (digit < 0) {
      valid = false;
      break;
    }
    // Each digit shifts in four bits, so only the last eight digits survive: "1F" gives 0x1F, and
    // "123456789" gives 0x23456789.
    address = address << 4 | static_cast<uint32_t>(digit);
  }
  if (!valid) value.fail("not a hexadecimal address");
  return address;
}

// One picture file and its sheet; nothing after the error line.
std::optional<Picture> loadPicture(const std::filesystem::path& path, uint32_t& block) {
  auto doc = JsonDoc::read(path);
  if (!doc) return std::nullopt;
  JsonRef root = doc->root();
  Picture picture;
  picture.name = path.stem().string();
  int patternCount = 0;
  if (root.requireObject()) {
    picture.width = static_cast<int32_t>(jsonNumberIn(root["width"], 0, kInt32Max));
    picture.height = static_cast<int32_t>(jsonNumberIn(root["height"], 0, kInt32Max));
    patternCount = static_cast<int>(jsonNumberIn(root["patterns"], 0, kInt32Max));
    JsonRef palette = root["palette"];
    // The array is asked for exactly as many entries as the picture's palette holds.
    if (palette.requireArray(picture.palette.size()))
      for (size_t i = 0; i < picture.palette.size(); ++i)
        picture.palette[i] = jsonLowBits<uint16_t>(palette[i]);
    JsonRef rows = root["names"];
    if (rows.requireArray()) {
      for (const JsonRef& row : rows.elements()) {
        // A row that is not an array ends the reading of rows; the names taken so far stay.
        if (!row.requireArray()) break;
        for (const JsonRef& word : row.elements())
          picture.names.push_back(jsonLowBits<uint16_t>(word));
      }
    }
    block = blockAddress(root["block"]);
  }
  // Every failure recorded above surfaces here, so no sheet is read for a malformed file.
  if (!doc->check()) return std::nullopt;

  std::filesystem::path sheetPath = path;
  // The sheet lies beside the JSON: pictures/title.json gives pictures/title.png.
  sheetPath.replace_extension(".png");
  auto sheet = loadPatternSheet(sheetPath, patternCount);
  if (!sheet) return std::nullopt;
  picture.patterns = std::move(*sheet);
  return picture;
}

}  // namespace

std::map<uint32_t, Picture> loadPictures(const std::filesystem::path& dataRoot) {
  const std::filesystem::path folder = dataRoot / "assets" / "graphics" / "pictures";
  std::map<uint32_t, Picture> pictures;
  for (const std::filesystem::path& file : listFiles(folder, ".json")) {
    uint32_t block = 0;
    auto picture = loadPicture(file, block);
    // One failed picture empties the whole result, not just its own entry.
    if (!picture) return {};
    pictures.insert_or_assign(block, std::move(*picture));
  }
  if (pictures.empty()) logMessage(kLogError, "no pictures under %s", folder.c_str());
  return pictures;
}
