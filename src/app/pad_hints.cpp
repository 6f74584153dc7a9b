// The teleport places and the pad-hint art, read from their small data files below the data root.
#include "app/pad_hints.h"

#include <climits>

#include "core/files.h"
#include "core/json.h"
#include "core/log.h"

namespace app {

namespace {

constexpr const char* kHintsFolder = "assets/hints";
constexpr const char* kDefaultImage = "modern_pad.png";
constexpr const char* kModernStyle = "modern";
constexpr size_t kLanguages = 5;
constexpr int kPadColumns = kPadPictureWidth / 8;
constexpr int kPadRows = kPadPictureHeight / 8;

// The controller picture: its 8 x 8 blocks in reading order are its patterns, each pixel the
// index's low four bits; cell (c, r) shows pattern 12r + c.
Picture controllerPicture(const IndexedImage& image) {
  Picture picture;
  picture.name = "modern_pad";
  picture.width = kPadColumns;
  picture.height = kPadRows;
  picture.patterns.resize(size_t(kPadColumns) * kPadRows * kPatternBytes);
  for (int r = 0; r < kPadRows; ++r) {
    for (int c = 0; c < kPadColumns; ++c) {
      const size_t pattern = size_t(r) * kPadColumns + size_t(c);
      picture.names.push_back(uint16_t(pattern));
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const size_t from = size_t(8 * r + y) * size_t(image.width) + size_t(8 * c + x);
          picture.patterns[pattern * kPatternBytes + size_t(8 * y + x)] =
              uint8_t(image.indices[from] & 0x0F);
        }
      }
    }
  }
  return picture;
}

}  // namespace

std::vector<ui::Place> loadTeleportPlaces(const std::filesystem::path& root) {
  auto invalid = [] {
    logMessage(kLogError, "%s is missing or not valid: no teleport places", kTeleportsFile);
    return std::vector<ui::Place>{};
  };
  std::optional<std::string> text = readText(root / kTeleportsFile);
  if (!text) return invalid();
  std::optional<nlohmann::json> value = parseJsonText(*text);
  if (!value) return invalid();
  JsonDoc doc(std::move(*value), (root / kTeleportsFile).string());
  JsonRef top = doc.root();
  if (!top.isObject() || !top.has("places")) return invalid();
  // Every place must be an object; a list of anything else is not a list of places.
  JsonRef places = top["places"];
  if (!places.isArray()) return invalid();
  std::vector<ui::Place> list;
  for (const JsonRef& element : places.elements()) {
    if (!element.isObject()) return invalid();
    ui::Place place;
    place.area = element["area"].intOr(0);
    place.x = element["x"].intOr(0);
    place.y = element["y"].intOr(0);
    // A label that is not a list gives the same "?" labels as an absent one.
    const JsonRef labels = element["label"];
    for (size_t i = 0; i < kLanguages; ++i) {
      std::string label(1, '?');
      if (labels.isArray() && labels[i].isString()) label = labels[i].toString();
      place.labels[i] = std::move(label);
    }
    list.push_back(std::move(place));
  }
  if (doc.failed()) return invalid();
  return list;
}

std::optional<PadHints> loadPadHints(const std::filesystem::path& root) {
  const std::filesystem::path path = root / kPadHintFile;
  std::optional<std::string> text = readText(path);
  if (!text) return std::nullopt;
  std::optional<nlohmann::json> value = parseJsonText(*text);
  if (!value) {
    logMessage(kLogError, "%s: not valid JSON", path.string().c_str());
    return std::nullopt;
  }
  JsonDoc doc(std::move(*value), path.string());
  JsonRef top = doc.root();
  PadHints hints;
  hints.modern = top["style"].stringOr(kModernStyle) == kModernStyle;
  JsonRef buttons = top["buttons"];
  if (buttons.requireObject()) {
    for (const auto& [name, entry] : buttons.members()) {
      if (!entry.requireArray(2)) break;
      PadAnchor anchor;
      anchor.x = int32_t(entry[0].toInt(INT32_MIN, INT32_MAX));
      anchor.y = int32_t(entry[1].toInt(INT32_MIN, INT32_MAX));
      if (entry.size() > 2) anchor.hand = entry[2].toString() == "above" ? 1 : -1;
      hints.anchors[name] = anchor;
    }
  }
  const std::string image = top["image"].stringOr(kDefaultImage);
  if (!doc.check()) return std::nullopt;

  // The picture's name comes from the data file: it must stay inside the data folder.
  std::optional<std::filesystem::path> imagePath =
      joinDataPath(root / kHintsFolder, image, path.string());
  if (!imagePath) return std::nullopt;
  std::optional<IndexedImage> picture = loadIndexedPng(*imagePath);
  if (!picture) return std::nullopt;
  if (picture->width != kPadPictureWidth || picture->height != kPadPictureHeight) {
    logMessage(kLogError, "%s: the pad picture must be %d x %d", path.string().c_str(),
               kPadPictureWidth, kPadPictureHeight);
    return std::nullopt;
  }
  hints.picture.emplace(kPadPictureBlock, controllerPicture(*picture));
  return hints;
}

}  // namespace app
