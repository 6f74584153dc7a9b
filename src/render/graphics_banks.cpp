// The graphics banks of the data record, loaded together on first use from assets/graphics: the
// hero's frames, the objects' graphics, the status bar's panel and common patterns with its name
// table, the minecart's patterns, the exported pictures, and the screens' font.
#include <algorithm>
#include <climits>

#include "app/data.h"
#include "core/files.h"
#include "core/json.h"
#include "core/log.h"

namespace {

constexpr const char* kGraphicsFolder = "assets/graphics";
// The hero's sheet is always read as this many patterns.
constexpr int kHeroFramePatterns = 414;
// The object sheet holds 16 patterns per row of 8 pixels. An image 64 pixels tall gives 8 rows, so
// 128 patterns.
constexpr int kPatternsPerSheetRow = 16;

// Paths are formed as root/assets/graphics/name.
std::filesystem::path graphicsFile(const std::string& root, const char* name) {
  return std::filesystem::path(root) / kGraphicsFolder / name;
}

// A pattern count from a JSON file: absent counts 0; anything else must be a whole number that
// fits (a failure is recorded in the document).
int countOf(const JsonRef& value) {
  // A present value that fails the range check is recorded in the document. It surfaces only when
  // the caller runs check().
  return int(value.exists() ? value.toInt(0, INT_MAX) : 0);
}

}  // namespace

bool Data::loadSpriteGraphics() {
  // A non-empty heroFrames marks the banks as loaded. It is assigned only after every check below,
  // so a failed load is retried on the next call.
  if (!heroFrames.empty()) return true;
  std::optional<PatternSheet> hero =
      loadPatternSheet(graphicsFile(root, "ovoro_frames.png"), kHeroFramePatterns);
  std::optional<IndexedImage> objectImage =
      loadIndexedPng(graphicsFile(root, "object_graphics.png"));
  const std::filesystem::path streamsPath = graphicsFile(root, "pattern_streams.json");
  const std::filesystem::path commonPath = graphicsFile(root, "ovoro_common.json");
  std::optional<std::string> streamsText = readText(streamsPath);
  std::optional<std::string> commonText = readText(commonPath);
  // All four inputs are read before any of them is checked.
  if (!hero || !objectImage || !streamsText || !commonText) return false;

  std::optional<nlohmann::json> streamsValue = parseJsonText(*streamsText);
  std::optional<nlohmann::json> commonValue = parseJsonText(*commonText);
  if (!streamsValue || !commonValue) {
    logMessage(kLogError, "pattern_streams.json or ovoro_common.json is not valid JSON");
    return false;
  }
  JsonDoc streams(std::move(*streamsValue), streamsPath.string());
  JsonDoc common(std::move(*commonValue), commonPath.string());

  // The object image is read once for its height, and then again as a sheet with the count worked
  // out here.
  const int objectCount = kPatternsPerSheetRow * (objectImage->height / 8);
  std::optional<PatternSheet> objects =
      loadPatternSheet(graphicsFile(root, "object_graphics.png"), objectCount);
  std::optional<PatternSheet> panel = loadPatternSheet(graphicsFile(root, "panel_patterns.png"),
                                                       countOf(streams.root()["panel_patterns"]));
  std::optional<PatternSheet> commonSheet =
      loadPatternSheet(graphicsFile(root, "ovoro_common.png"), countOf(common.root()["count"]));
  std::optional<PatternSheet> sub4 = loadPatternSheet(graphicsFile(root, "sub4_patterns.png"),
                                                      countOf(streams.root()["sub4_patterns"]));
  // Assigned here, before the checks that follow.
  pictures = loadPictures(root);
  if (!objects || !panel || !commonSheet || !sub4 || pictures.empty()) return false;

  // The status bar's name table is required.
  std::vector<uint16_t> names;
  const JsonRef table = common.root()["table"];
  // A table that is not an array is recorded as a failure, and so is a word outside 0 to 0xFFFF.
  // The check below then fails the whole load.
  if (table.requireArray())
    for (const JsonRef& word : table.elements()) names.push_back(uint16_t(word.toInt(0, 0xFFFF)));
  // check() runs only after the sheets were loaded with the counts countOf gave. A bad count
  // therefore fails the load here, not at its sheet.
  if (!streams.check() || !common.check()) return false;

  // Nothing but pictures changes unless every step succeeded.
  sub4Patterns = std::move(*sub4);
  statusNames.insert(statusNames.end(), names.begin(), names.end());
  heroFrames = std::move(*hero);
  objectPatterns = std::move(*objects);
  panelPatterns = std::move(*panel);
  commonPatterns = std::move(*commonSheet);
  return true;
}

bool Data::loadPortraitPatterns() {
  if (!portraitPatterns.empty()) return true;
  std::optional<std::string> text = readText(graphicsFile(root, "pattern_streams.json"));
  if (!text) return false;
  std::optional<nlohmann::json> value = parseJsonText(*text);
  if (!value) return false;
  JsonDoc streams(std::move(*value), graphicsFile(root, "pattern_streams.json").string());
  // The count is checked before the sheet is loaded, so a bad count never reaches
  // loadPatternSheet.
  const int count = countOf(streams.root()["portrait_frame_patterns"]);
  if (!streams.check()) return false;
  std::optional<PatternSheet> font =
      loadPatternSheet(graphicsFile(root, "portrait_frame_patterns.png"), count);
  if (!font) return false;
  portraitPatterns = std::move(*font);
  return true;
}

const TextBank* Data::texts(int language) {
  auto cached = textCache.find(language);
  if (cached != textCache.end()) return &cached->second;
  // A negative language is logged on each call and never cached.
  if (language < 0) {
    logMessage(kLogError, "no text for language %d", language);
    return nullptr;
  }
  std::optional<TextBank> bank = loadTexts(root, unsigned(language));
  // A failed load is not cached, so the same language is tried again on the next call.
  if (!bank) return nullptr;
  return &textCache.emplace(language, std::move(*bank)).first->second;
}
