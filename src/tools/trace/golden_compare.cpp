// Pictures against the goldens of a golden folder; the port's picture of a differing golden is
// written beside it. Nothing is kept between calls.
#include "tools/trace/golden_compare.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/cells.h"
#include "core/files.h"
#include "core/output_folder.h"
#include "core/palette_png.h"
#include "core/picture_compare.h"
#include "core/run_files.h"
#include "tools/trace/trace_file.h"

namespace app {

namespace {

// How the name of the port's picture of a differing golden ends.
constexpr const char* kPortPictureEnd = ".port.png";

// The number of colour-RAM words a golden's "cram" must hold. goldenCram refuses any other length,
// so a golden with 63 or 65 words cannot be compared.
constexpr size_t kCramWords = 64;

// The golden's 64 colour-RAM words; nothing when its "cram" does not hold 64 integers.
std::optional<std::vector<uint16_t>> goldenCram(const nlohmann::json& golden) {
  auto cram = golden.find("cram");
  // A missing member, a non-array or a length other than 64 each give nothing, which
  // compareGoldenPicture reports with its "cannot read the golden" line.
  if (cram == golden.end() || !cram->is_array() || cram->size() != kCramWords) return std::nullopt;
  std::vector<uint16_t> words;
  words.reserve(kCramWords);
  for (const nlohmann::json& word : *cram) {
    // One word that is not an integer, such as a fraction or a text, refuses the whole list, not
    // only that word.
    if (!word.is_number_integer()) return std::nullopt;
    // Read as an unsigned 16-bit word: the low 16 bits of the integer.
    const uint64_t bits = word.is_number_unsigned() ? word.get<uint64_t>()
                                                    : static_cast<uint64_t>(word.get<int64_t>());
    // For example, -1 is read as a signed integer, so all its bits are set and it is stored as
    // FFFFh; 70000 (11170h) is stored as 1170h.
    words.push_back(static_cast<uint16_t>(bits & 0xFFFF));
  }
  return words;
}

// The JSON object of a file; nothing, without a line, when there is no such file or it holds no
// object.
std::optional<nlohmann::json> readObject(const std::filesystem::path& path) {
  // Only a regular file, as setEntryAt tells it, is read. A missing JSON therefore gives nothing
  // quietly, rather than through readText's error line.
  if (setEntryAt(path) != SetEntry::kFile) return std::nullopt;
  nlohmann::json value = readGoldenJson(path);
  // readGoldenJson gives null for a file it cannot read and a discarded value for text that is not
  // JSON. Neither is an object, so both end here.
  if (!value.is_object()) return std::nullopt;
  return value;
}

void cannotCompare(const std::string& base) {
  std::printf("FRAME %s: cannot read the golden or draw the state\n", base.c_str());
}

// True, after the line naming it, when something that is no golden stands at a golden's file
// (`setEntryAt`: a folder, a pipe, a device), which the recorder never leaves there.
bool notAGolden(const std::string& base, const std::filesystem::path& file) {
  // Only kOther is refused here. A missing entry (kNone) passes, so a golden without its PNG or
  // JSON is reported later by cannotCompare instead.
  if (setEntryAt(file) != SetEntry::kOther) return false;
  std::printf("FRAME %s: %s is not a regular file\n", base.c_str(), file.c_str());
  return true;
}

}  // namespace

std::optional<RunFiles> portPictureFiles(const std::filesystem::path& dataRoot,
                                         const std::filesystem::path& frames,
                                         const std::vector<std::filesystem::path>& reads) {
  RunFiles files(dataRoot);
  // Every file the replay reads is registered before the writes are. This lets check() refuse a
  // port picture name that leads to one of them.
  for (const std::filesystem::path& path : reads) files.reads(path, "a file the replay reads");
  // The filter admits only names that end in .port.png.
  files.writesInto(frames, [](std::string_view name) { return name.ends_with(kPortPictureEnd); });
  if (!files.check()) return std::nullopt;
  return files;
}

nlohmann::json readGoldenJson(const std::filesystem::path& path) {
  std::optional<std::string> text = readText(path);
  // Parsing with no callback and exceptions off turns text that is not JSON into a discarded value
  // instead of throwing. A failed read gives null.
  return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

bool goldenFolderReadable(const std::filesystem::path& folder) {
  // An empty path means no golden folder was asked for, which is not an error.
  if (folder.empty()) return true;
  const PathKind kind = pathKind(folder);
  if (kind == PathKind::kMissing) {
    std::printf("no %s\n", folder.c_str());
    return false;
  }
  if (kind == PathKind::kOther) {
    std::printf("%s: not a folder\n", folder.c_str());
    return false;
  }
  // A folder whose state cannot be looked up is tried, so that a listing that fails is named.
  std::error_code code;
  std::filesystem::directory_iterator it(folder, code);
  // Opening an iterator is enough to learn whether the folder can be listed; none of its entries
  // is read here.
  if (code) {
    std::printf("cannot read %s\n", folder.c_str());
    return false;
  }
  return true;
}

std::vector<std::string> goldenBaseNames(const std::filesystem::path& folder,
                                         const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code code;
  std::filesystem::directory_iterator it(folder, code);
  // A folder that cannot be opened gives an empty list. An error while stepping through it ends
  // the list with the names gathered so far.
  if (code) return names;
  for (; it != std::filesystem::directory_iterator(); it.increment(code)) {
    if (code) break;
    const std::filesystem::path& path = it->path();
    if (path.extension() != ".json") continue;
    const std::string name = path.filename().string();
    // This is a starts-with test. With the prefix "screen_00042_", "screen_00042_1.json" passes
    // and "screen_000421_1.json" does not.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    if (setEntryAt(path) == SetEntry::kNone) continue;  // a link that leads nowhere
    names.push_back(path.stem().string());
  }
  // The names are sorted by byte, so "front_10" comes before "front_2". The screen goldens are
  // checked in this order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string numberedName(const char* prefix, int64_t frame) {
  char text[64];
  // %05 pads to five digits but never cuts a longer number. "row_" with frame 42 gives
  // "row_00042", and with frame 123456 gives "row_123456".
  std::snprintf(text, sizeof text, "%s%05" PRId64, prefix, frame);
  return text;
}

GoldenResult compareGoldenPicture(const ReplayOptions& options, const std::string& base,
                                  const std::optional<render::Frame>& picture) {
  const std::filesystem::path& folder = options.frames;
  const std::filesystem::path png = folder / (base + ".png");
  const std::filesystem::path json = folder / (base + ".json");
  // Both names are checked before anything is read. A folder or device at either name then gets
  // its own line instead of the generic cannot-read one.
  if (notAGolden(base, png) || notAGolden(base, json)) return GoldenResult::kCannotCompare;
  std::optional<IndexedImage> golden;
  // The PNG is loaded only when it is a regular file. Otherwise golden stays empty, and the case
  // falls to cannotCompare below.
  if (setEntryAt(png) == SetEntry::kFile) golden = loadIndexedPng(png);
  std::optional<std::vector<uint16_t>> cram;
  if (std::optional<nlohmann::json> object = readObject(json)) cram = goldenCram(*object);
  // A missing picture, with no renderer or one that could not draw, is treated the same as a
  // golden that cannot be read.
  if (!golden || !cram || !picture) {
    cannotCompare(base);
    return GoldenResult::kCannotCompare;
  }
  const PictureDifference difference = countPictureDifference(*golden, *cram, *picture);
  if (difference.none()) return GoldenResult::kEqual;

  const std::filesystem::path port = folder / (base + kPortPictureEnd);
  // Negative sizes are clamped to 0 only for the written PNG; the comparison above used the
  // picture as it was.
  const int32_t width = std::max(0, picture->width);
  const int32_t height = std::max(0, picture->height);
  // A failed write (or one the check refuses) has its own error line; the verdict is the same.
  if (options.files != nullptr) {
    if (const std::optional<OutputPath> file = options.files->output(port)) {
      writeIndexedPng(*file, width, height, picture->pixels, cramToPngPalette(picture->cram));
    }
  }
  std::printf("FRAME DIFFERS at %s: %d pixels, %d CRAM words (the port's: %s)\n", base.c_str(),
              difference.pixels, difference.cramWords, port.string().c_str());
  return GoldenResult::kDiffers;
}

bool compareGolden(const ReplayOptions& options, const std::string& base,
                   const std::optional<render::Frame>& picture) {
  // kCannotCompare also gives true, since callers treat both it and kDiffers as a failed step.
  return compareGoldenPicture(options, base, picture) != GoldenResult::kEqual;
}

int compareRowPicture(const ReplayOptions& options, const sim::Simulation& game, int64_t frame,
                      int& picturesEqual, int* compared) {
  const std::string base = numberedName("row_", frame);
  // The PNG alone decides whether this frame has a golden. When nothing is there, or only a link
  // that leads nowhere (kNone), the step is neither compared nor counted.
  if (setEntryAt(options.frames / (base + ".png")) == SetEntry::kNone) return 0;
  std::optional<render::Frame> picture;
  if (options.gameRenderer) picture = options.gameRenderer(game.state(), game.spriteCalls);
  switch (compareGoldenPicture(options, base, picture)) {
    case GoldenResult::kEqual:
      ++picturesEqual;
      if (compared != nullptr) ++*compared;
      return 0;
    case GoldenResult::kDiffers:
      // The port's own additions make its pictures differ; only those are excused.
      if (!options.portArt) return 1;
      if (compared != nullptr) ++*compared;
      return 0;
    case GoldenResult::kCannotCompare:
      return 1;
  }
  // Reached only for a value outside the three results; it counts as a failure.
  return 1;
}

bool compareScreenGoldens(const ReplayOptions& options, const sim::Simulation& game, int64_t frame,
                          int& picturesEqual, int* compared) {
  const std::vector<std::string> names =
      goldenBaseNames(options.frames, numberedName("screen_", frame) + "_");
  for (const std::string& base : names) {
    // A golden for this frame fails at once when the step began no screen at all.
    if (game.screens.empty()) {
      std::printf("FRAME DIFFERS at %s: the port showed no screen in this step\n", base.c_str());
      return true;
    }
    // A golden whose JSON is missing, or lacks an integer "panels", keeps 0 here. That fails the
    // range test below and is reported as a count mismatch.
    int64_t panels = 0;
    bool lives = false;
    if (std::optional<nlohmann::json> golden = readObject(options.frames / (base + ".json"))) {
      auto panelsValue = golden->find("panels");
      if (panelsValue != golden->end() && panelsValue->is_number_integer()) {
        panels = panelsValue->get<int64_t>();
      }
      auto kind = golden->find("kind");
      lives = kind != golden->end() && kind->is_string() && kind->get<std::string>() == "lives";
    }
    const sim::Simulation::Screen* screen = nullptr;
    // The search runs from the back, so when the step began several screens, the newest one of the
    // matching kind is used.
    for (auto it = game.screens.rbegin(); it != game.screens.rend(); ++it) {
      if ((it->livesScreen != 0) == lives) {
        screen = &*it;
        break;
      }
    }
    if (screen == nullptr) {
      std::printf("FRAME DIFFERS at %s: the port showed no %s screen in this step\n", base.c_str(),
                  lives ? "lives" : "such");
      return true;
    }
    const size_t vblanks = screen->frames.size();
    // panels must be at least 2 and at most the screen's V-blank count, and V-blank panels - 2 is
    // drawn. For example, panels 5 on a screen of 10 frames draws V-blank 3.
    if (panels > 1 && static_cast<uint64_t>(panels) <= vblanks) {
      std::optional<render::Frame> picture;
      if (options.screenRenderer) {
        picture =
            options.screenRenderer(game.state(), *screen, static_cast<unsigned long>(panels - 2));
      }
      const GoldenResult result = compareGoldenPicture(options, base, picture);
      if (result == GoldenResult::kEqual) {
        ++picturesEqual;
        if (compared != nullptr) ++*compared;
        continue;
      }
      if (result == GoldenResult::kDiffers && options.portArt) {
        if (compared != nullptr) ++*compared;
        continue;
      }
      // Any other result (kCannotCompare, or kDiffers without portArt) fails the step after
      // compareGoldenPicture has printed its own line.
      return true;
    }
    std::printf("FRAME %s: the golden counts %" PRId64
                " panel calls, the port's screen has %zu "
                "frames\n",
                base.c_str(), panels, vblanks);
    return true;
  }
  // This is also reached when no golden of the frame matches the prefix.
  return false;
}

int endWithPictures(const std::filesystem::path& frames, int checks, int status) {
  // For example, an empty folder path, or 3 checks made, returns status unchanged. A given folder
  // with 0 checks returns 2.
  if (frames.empty() || checks > 0) return status;
  std::printf("NO PICTURES: none of the goldens in %s is of a picture this replay draws\n",
              frames.c_str());
  return 2;
}

bool writeGolden(const RunFiles& files, const std::filesystem::path& folder,
                 const std::string& base, const render::Frame& frame, nlohmann::json json) {
  // A value that is not an object, such as null or an array, is replaced so that "cram" can be
  // set. A "cram" the caller passed in is overwritten by the frame's.
  if (!json.is_object()) json = nlohmann::json::object();
  json["cram"] = std::vector<uint16_t>(frame.cram.begin(), frame.cram.end());
  const std::optional<OutputPath> png = files.output(folder / (base + ".png"));
  const std::optional<OutputPath> text = files.output(folder / (base + ".json"));
  // Both output paths must pass the check before anything is written; if either is refused,
  // nothing is written. The JSON text ends with a newline.
  return png && text &&
         writeIndexedPngWithText(*png, frame.width, frame.height, frame.pixels,
                                 cramToPngPalette(frame.cram), *text, json.dump() + "\n");
}

}  // namespace app
