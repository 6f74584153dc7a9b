// Picture goldens: a game picture named by how it is reached (a pad script played from a new game,
// after a teleport place of the pause menu or none, up to a tick, in a language, with or without
// the pad-hint art and the buttons and labels it names) and the colour RAM it had, beside a 320 x
// 224 palette PNG of its pixels. The replay plays the script headless on the data and composes the
// picture the game runner shows at that tick.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/run_files.h"
#include "core/scene.h"

struct Data;

namespace sim {
class Simulation;
}  // namespace sim

namespace app {

struct PictureGolden {
  std::string about;  // what the picture shows, for the reader
  int64_t language = 0;
  // The pause menu's teleport place of this number (assets/menu/teleports.json), taken before the
  // first tick; -1: none.
  int64_t teleport = -1;
  // Runs of {pad byte, ticks held}, played from the first tick on; no pad after the last run.
  std::vector<std::pair<uint8_t, int64_t>> pads;
  int64_t tick = 1;        // the picture of this tick (1: the first after the new game)
  bool modernPad = false;  // "pad_hints": "modern" (the pad-hint art loaded) or "none"
  std::string buttonA;     // the controller buttons giving the console's A and B, and the
  std::string buttonB;     // labels the help screen shows for them (with the art only)
  std::string labelA;
  std::string labelB;
  std::vector<uint16_t> cram;  // the 64 colour-RAM words (empty when not made yet)
};

// The golden's values; nothing after one error line naming the file and its first fault. Without
// `needCram` a golden may lack its colour RAM (the tool makes it).
std::optional<PictureGolden> readPictureGolden(JsonDoc& doc, bool needCram);

// The palette PNG beside a golden's JSON (every kind of golden: area, screen, picture).
std::filesystem::path goldenPngOf(const std::filesystem::path& json);

// The checked files of a golden maker: the JSON and the PNG beside it, in a folder of goldens
// whose names makers choose as they go, so that neither may be a second name (a link or a hard
// link) of another golden there. Nothing, after one line, when either lies inside the data folder
// it renders from, or the two are one file, or either is another golden of the folder.
std::optional<RunFiles> goldenFiles(const std::filesystem::path& dataRoot,
                                    const std::filesystem::path& json);
// Writes the golden's palette PNG and its JSON text through the checked files; the two take their
// places together. False after the check's or the writer's line.
bool writeGoldenFiles(const RunFiles& files, const std::filesystem::path& json, int32_t width,
                      int32_t height, const std::vector<uint8_t>& pixels,
                      const std::vector<uint8_t>& palette, std::string_view text);
// The golden's JSON text with the given colour RAM.
std::string pictureGoldenText(const PictureGolden& golden, const Cram& cram);

// The picture the game runner shows for the simulation's current tick (render::renderTickFrame):
// a sub-game's, the last V-blank of the newest Screen, else the game picture. Nothing when it
// does not compose.
std::optional<render::Frame> tickPicture(Data& data, const sim::Simulation& game);

// Plays the golden's script on the data from a new game (the pad-hint art loaded from the data
// root or dropped, as it says) and composes the picture of its tick. Nothing after one error line
// (the game stopped or ended on the way, the art did not load, the picture did not compose).
std::optional<render::Frame> replayPictureGolden(Data& data, const PictureGolden& golden);

// Every "*.json" golden of the folder replayed and compared with its PNG index by index and with
// its colour words; one line for each that differs. The number that match, or -1 when the folder
// holds none.
int comparePictureGoldens(Data& data, const std::filesystem::path& folder);

}  // namespace app
