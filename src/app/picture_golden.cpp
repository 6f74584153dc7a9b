// Picture goldens: reading and writing their JSON, replaying their pad script from a new game and
// composing the picture of the tick, and comparing a folder of them with their PNGs.
#include "app/picture_golden.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/data.h"
#include "app/pad_hints.h"
#include "core/files.h"
#include "core/log.h"
#include "core/palette_png.h"
#include "core/picture_compare.h"
#include "core/run_files.h"
#include "render/tick_picture.h"
#include "sim/simulation.h"

namespace app {

namespace {

// The two "pad_hints" values: readPictureGolden accepts only these and pictureGoldenText writes
// one of them.
constexpr const char* kNoPadHints = "none";
constexpr const char* kModernPadHints = "modern";
// Languages are checked against 0 to kLanguages - 1, that is 0 to 4.
constexpr int64_t kLanguages = 5;
// Upper bound for the picture's tick and for the ticks held in each pad run.
constexpr int64_t kMostTicks = 1'000'000;

}  // namespace

// replace_extension also adds ".png" when the JSON name has no extension, so "a/b.json" and "a/b"
// both give "a/b.png".
std::filesystem::path goldenPngOf(const std::filesystem::path& json) {
  std::filesystem::path png = json;
  png.replace_extension(".png");
  return png;
}

std::optional<RunFiles> goldenFiles(const std::filesystem::path& dataRoot,
                                    const std::filesystem::path& json) {
  RunFiles files(dataRoot);
  files.writes(json);
  files.writes(goldenPngOf(json));
  // A bare file name has no parent path, so its golden folder is then the current one.
  files.namesInto(json.has_parent_path() ? json.parent_path() : std::filesystem::path("."));
  if (!files.check()) return std::nullopt;
  return files;
}

bool writeGoldenFiles(const RunFiles& files, const std::filesystem::path& json, int32_t width,
                      int32_t height, const std::vector<uint8_t>& pixels,
                      const std::vector<uint8_t>& palette, std::string_view text) {
  // Both paths are asked of the checked files before any write; if either is refused, the result
  // is false and nothing is written.
  const std::optional<OutputPath> png = files.output(goldenPngOf(json));
  const std::optional<OutputPath> words = files.output(json);
  return png && words &&
         writeIndexedPngWithText(*png, width, height, pixels, palette, *words, text);
}

std::optional<PictureGolden> readPictureGolden(JsonDoc& doc, bool needCram) {
  JsonRef root = doc.root();
  PictureGolden golden;
  // The faults of requireObject, requireArray, toInt and fail stay in the document, and doc.check
  // below turns any of them into nothing.
  if (root.requireObject()) {
    golden.about = root["about"].stringOr("");
    golden.language = root["language"].toInt(0, kLanguages - 1);
    golden.teleport = root["teleport"].intOr(-1);
    golden.tick = root["tick"].toInt(1, kMostTicks);
    if (root["pads"].requireArray()) {
      for (const JsonRef& run : root["pads"].elements()) {
        // A run that is not a two-element array stops the reading of later runs.
        if (!run.requireArray(2)) break;
        golden.pads.emplace_back(uint8_t(run[0].toInt(0, 0xFF)), run[1].toInt(0, kMostTicks));
      }
    }
    const std::string hints = root["pad_hints"].stringOr(kNoPadHints);
    golden.modernPad = hints == kModernPadHints;
    if (!golden.modernPad && hints != kNoPadHints)
      root["pad_hints"].fail("expected \"none\" or \"modern\"");
    // Buttons and labels are read only with the modern art, so a "none" golden keeps them empty.
    if (golden.modernPad) {
      golden.buttonA = root["buttons"]["a"].toString();
      golden.buttonB = root["buttons"]["b"].toString();
      golden.labelA = root["labels"]["a"].toString();
      golden.labelB = root["labels"]["b"].toString();
    }
    // Without needCram, a golden lacking "cram" keeps an empty list; when the member is there, it
    // must hold exactly kCramWords words.
    if (needCram || root.has("cram")) {
      if (root["cram"].requireArray(kCramWords)) {
        for (size_t i = 0; i < kCramWords; ++i)
          golden.cram.push_back(uint16_t(root["cram"][i].toInt(0, 0xFFFF)));
      }
    }
  }
  if (!doc.check()) return std::nullopt;
  return golden;
}

std::string pictureGoldenText(const PictureGolden& golden, const Cram& cram) {
  nlohmann::ordered_json doc;
  doc["about"] = golden.about;
  doc["language"] = golden.language;
  // The teleport is left out at -1, the reader's default, so rereading gives the same value.
  if (golden.teleport >= 0) doc["teleport"] = golden.teleport;
  nlohmann::ordered_json pads = nlohmann::ordered_json::array();
  for (const auto& [pad, ticks] : golden.pads) pads.push_back({pad, ticks});
  doc["pads"] = pads;
  doc["tick"] = golden.tick;
  doc["pad_hints"] = golden.modernPad ? kModernPadHints : kNoPadHints;
  if (golden.modernPad) {
    doc["buttons"] = {{"a", golden.buttonA}, {"b", golden.buttonB}};
    doc["labels"] = {{"a", golden.labelA}, {"b", golden.labelB}};
  }
  // The colour RAM written is always the given Cram, never golden.cram.
  doc["cram"] = std::vector<uint16_t>(cram.begin(), cram.end());
  // One member a line, each value on its line.
  std::string text = "{\n";
  // ordered_json keeps members in the order they were set above; keys go through json so they are
  // quoted and escaped, giving lines such as ` "tick": 120,`.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    text += ' ';
    text += nlohmann::json(it.key()).dump();
    text += ": ";
    text += it.value().dump();
    text += std::next(it) == doc.end() ? "\n" : ",\n";
  }
  return text + "}\n";
}

std::optional<render::Frame> tickPicture(Data& data, const sim::Simulation& game) {
  return render::renderTickFrame(data, game);
}

std::optional<render::Frame> replayPictureGolden(Data& data, const PictureGolden& golden) {
  // Pad hints left over from an earlier replay are dropped first, so a "none" golden renders
  // without the art.
  data.padHints.reset();
  if (golden.modernPad) {
    data.padHints = loadPadHints(data.root);
    if (!data.padHints) return std::nullopt;
    data.padHints->buttonA = golden.buttonA;
    data.padHints->buttonB = golden.buttonB;
    data.padHints->labelA = golden.labelA;
    data.padHints->labelB = golden.labelB;
  }
  // The ROM view is loaded once and kept in data for later replays.
  if (!data.romView) data.romView = sim::loadRomView(data.root, data.world);
  if (!data.romView) return std::nullopt;

  sim::Simulation game(data.world, *data.romView);
  game.refresh_hz = 50;
  game.language = golden.language;
  if (!game.newGame(0)) {
    logMessage(kLogError, "a new game stops: %s", game.stopReason.c_str());
    return std::nullopt;
  }
  if (golden.teleport >= 0) {
    const std::vector<ui::Place> places = loadTeleportPlaces(data.root);
    // The teleport number indexes the places list, so any number at or past its end is refused.
    if (size_t(golden.teleport) >= places.size()) {
      logMessage(kLogError, "there is no teleport place %lld",
                 static_cast<long long>(golden.teleport));
      return std::nullopt;
    }
    const ui::Place& place = places[size_t(golden.teleport)];
    if (!game.teleport(place.area, place.x, place.y)) {
      logMessage(kLogError, "the teleport to place %lld stops: %s",
                 static_cast<long long>(golden.teleport), game.stopReason.c_str());
      return std::nullopt;
    }
  }
  // The runs are walked by ticks held: with pads {{0x10,2},{0x20,1}} and tick 4, ticks 1 and 2 get
  // 0x10, tick 3 gets 0x20 and tick 4 gets 0. A run of 0 ticks is skipped by the while loop.
  size_t run = 0;
  int64_t held = 0;
  for (int64_t tick = 1; tick <= golden.tick; ++tick) {
    while (run < golden.pads.size() && held >= golden.pads[run].second) {
      ++run;
      held = 0;
    }
    const uint8_t pad = run < golden.pads.size() ? golden.pads[run].first : 0;
    ++held;
    game.step(pad, tick);
    // Either a stop reason or an end text ends the replay with no picture; only one of them is
    // normally non-empty, so they are printed side by side.
    if (!game.stopReason.empty() || !game.endText.empty()) {
      logMessage(kLogError, "the game stops at tick %lld: %s%s", static_cast<long long>(tick),
                 game.stopReason.c_str(), game.endText.c_str());
      return std::nullopt;
    }
  }
  return tickPicture(data, game);
}

int comparePictureGoldens(Data& data, const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files = listFiles(folder, ".json");
  // Sorted so the lines print in the same order on every run.
  std::sort(files.begin(), files.end());
  // -1 only when the folder has no JSON files; 0 means that none matched.
  if (files.empty()) return -1;
  int matched = 0;
  for (const std::filesystem::path& path : files) {
    std::optional<JsonDoc> doc = JsonDoc::read(path);
    std::optional<PictureGolden> golden;
    // needCram is true here, so a golden without its colour RAM reads as nothing.
    if (doc) golden = readPictureGolden(*doc, true);
    std::filesystem::path picturePath = path;
    picturePath.replace_extension(".png");
    std::optional<IndexedImage> picture = loadIndexedPng(picturePath);
    std::optional<render::Frame> frame;
    if (golden) frame = replayPictureGolden(data, *golden);
    const std::string name = path.filename().string();
    // A golden that fails to read, has no PNG or fails to replay prints "no picture" and is not
    // counted.
    if (!golden || !picture || !frame) {
      std::printf("%s: no picture\n", name.c_str());
      continue;
    }
    // A size mismatch is still counted for differing pixels and reported as "another size", and it
    // never matches.
    const bool sized = picture->width == frame->width && picture->height == frame->height;
    const PictureDifference difference = countPictureDifference(*picture, golden->cram, *frame);
    const size_t differ = static_cast<size_t>(difference.pixels);
    const bool cramEqual = difference.cramWords == 0;
    if (sized && differ == 0 && cramEqual) {
      ++matched;
    } else {
      std::printf("%s: %s%zu pixels differ%s\n", name.c_str(), sized ? "" : "another size, ",
                  differ, cramEqual ? "" : ", CRAM differs");
    }
  }
  return matched;
}

}  // namespace app
