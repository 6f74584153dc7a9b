// The trace recorder: plays this program's own simulation from an input recording (or pads from a
// function) in the game runner's tick order and writes a trace folder in the formats the replays
// read: state.jsonl, calls.jsonl and z80.jsonl, and on request a sprite log and a golden folder.
// A replay of what it writes proves the replays and the simulation's determinism; it says nothing
// about the console.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/recording.h"
#include "sim/game_state.h"

struct Data;

namespace app {

struct TraceRecording {
  std::filesystem::path out;      // the trace folder (made when missing)
  std::filesystem::path frames;   // the golden folder, without goldens yet; empty: no goldens
  std::filesystem::path sprites;  // the sprite log's path; empty: none
  int64_t pictureEvery = 1;       // a "row_" golden every that many steps (goldens only)
  std::string poke;               // "--poke" text, applied where the replays apply it

  // Where the pads come from: a recording (front-end automation first, as "--playback" plays it,
  // then its ticks), or, when `pads` is set, the function, which gives them by the count of ticks
  // run (from 1), `front` and the tick kind. The run begins at the language menu; with `newGame`
  // at a new game (the recording's language and lives, or `language` and `lives` for `pads`).
  std::optional<InputRecording> recording;
  std::filesystem::path played;  // the recording's file, which no output may take the place of
  bool newGame = false;
  std::function<uint8_t(int64_t tick, int64_t front, char kind)> pads;
  int64_t language = 0;
  int64_t lives = 2;
  int64_t frameCount = 1000;  // the tick number a game from `pads` begins at
  // An input recording of the game played, written there (empty: none); played again with
  // `newGame` it records the same trace.
  std::filesystem::path inputs;
  // Answers the waiting screens as the "--game" replay does (pad 0, C on an event or inventory
  // screen's last V-blank, Start on the lives screen after its wait, Start held on the game over),
  // presses Start every other tick at the front end after the language menu where no pad is
  // given, and gives sub-game ticks `subgamePad` (when it is 0..255).
  bool answerScreens = false;
  int64_t subgamePad = -1;
  int64_t maxTicks = 0;  // the ticks played; 0: until the recording ends (required with `pads`)
  // For checks: called with the state each row holds, as it is written.
  std::function<void(const sim::GameState&)> rowWritten;
};

// Records the trace; the exit status: 0 done, 1 the simulation stopped (its reason printed), a
// file could not be written or a screen stayed open longer than a trace row can say, 2 a usage
// error (outputs naming one file or the recording played, a golden folder that holds goldens
// already, a bad poke, a step needing two screen lengths). The trace files take their places
// together, and only when the status is 0: every failure (a stop of the simulation, a file or the
// input recording that could not be written, no game begun for the input recording, a screen too
// long, a refusal) leaves the old ones.
int recordTrace(Data& data, const TraceRecording& setup);

}  // namespace app
