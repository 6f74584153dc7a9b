// Screen goldens: pictures of the front end, the game's screens and the sub-games, each reached
// by a pad script from the language menu or the code menu. A golden is a JSON file ("what" it
// shows, "start", the "pads" script and the 64 "cram" words) beside a 320 x 224 palette PNG of
// colour-RAM indices. With "game_over" (a number of V-blanks) the game-over screen then runs for
// that many V-blanks, as the replays run it, and the picture is its last V-blank's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"
#include "core/scene.h"
#include "sim/simulation.h"

struct Data;

namespace app {

struct ScreenGolden {
  std::string what;
  // "language menu" (the front end from its start) or "code menu" (opened from the title).
  std::string start;
  // {pad byte, V-blanks}: the script, in order; the picture is the last V-blank's.
  std::vector<std::pair<uint8_t, int64_t>> pads;
  int64_t gameOver = 0;  // "game_over": V-blanks of the game-over screen after the script, or 0
  std::vector<uint16_t> cram;  // the 64 colour-RAM words (empty in a golden being made)
};

// The golden's values; nothing after one error line naming the file and its first fault.
std::optional<ScreenGolden> readScreenGolden(JsonDoc& doc);

// Plays the golden's script on the data and composes its last V-blank; nothing after one error
// line (a stop, an unknown start, no picture).
std::optional<render::Frame> replayScreenGolden(Data& data, const ScreenGolden& golden);

}  // namespace app
