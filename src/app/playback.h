// The pad source of "--playback": before the recording's game has begun, a front-end automation
// steers the language menu and the title to a new game; from the new game on, each game tick
// takes the recording's next tick; after the last one the pad is 0 and a countdown of passes ends
// the run. It reads the simulation only through the values the game runner hands it (the `front`
// value and the tick kind before the tick, the new game's lives).
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/recording.h"

namespace app {

class Playback {
 public:
  // Passes the run goes on for after the recording's last tick.
  static constexpr int kQuitPasses = 100;

  explicit Playback(InputRecording recording) : recording_(std::move(recording)) {}

  // The pad byte of one game tick, from the state's `front` and the tick kind taken before it.
  uint8_t pad(int64_t front, char kind);

  // A new game began (the tick after which the kind turned from 0 to 'S'). The first time, the
  // playback begins: the tick number becomes the recording's frame_count and a new game whose
  // lives differ from the recording's is reported. Later new games change nothing. True when the
  // playback began now.
  bool beginGame(int64_t gameLives, int64_t& tickNumber);

  // The end of a pass: true when the countdown has run out and the run ends; a running countdown
  // goes down by 1.
  bool endOfPass();

  const InputRecording& recording() const { return recording_; }
  bool begun() const { return begun_; }
  // The recorded ticks used so far.
  size_t ticksUsed() const { return tickIndex_; }
  // The passes left before the run ends; -1 while the recording has ticks left.
  int countdown() const { return countdown_; }

 private:
  uint8_t frontEndPad(int64_t front);
  uint8_t recordedPad(char kind);

  InputRecording recording_;
  bool begun_ = false;
  size_t tickIndex_ = 0;
  int countdown_ = -1;
  int64_t counter_ = 0;
  int64_t lastMode_ = -1;
};

}  // namespace app
