// One game tick in the game runner's order, shared by the runner and the trace recorder so both
// step the simulation the same way: the tick kind and pad, the tick number, the simulation's step,
// the input recorder's tick, a new game's begin (the playback's and the recorder's), the tick's
// sound commands handed on, the stop check, and after an end text the recording's end and the
// title. What the caller does around those steps comes in through the hooks.
#pragma once

#include <cstdint>
#include <functional>

#include "app/playback.h"
#include "app/recording.h"
#include "sim/simulation.h"

namespace app {

// What the tick was, for the hooks.
struct GameTick {
  char kind = 0;             // the tick kind taken before the step
  uint8_t pad = 0;           // the pad the step was given
  int64_t screenBefore = 0;  // `screen_kind` before the step
  int64_t frontBefore = 0;   // `front` before the step
};

struct GameTickHooks {
  // The tick's pad, from `front` and the tick kind before the step. Required.
  std::function<uint8_t(int64_t front, char kind)> pad;
  // The tick's sound commands (simulation.sounds) are handed on and taken out. Required.
  std::function<void()> sounds;
  // Right after the sounds, before the stop check.
  std::function<void(const GameTick&)> afterStep;
  // The game stopped in this tick (the stop reason is set); the tick ends there.
  std::function<void()> stopped;
  // The game goes on: before an end text is looked at.
  std::function<void()> goingOn;
  // An end text was logged and the recording ended: just before the game goes to the title.
  std::function<void()> beforeTitle;
};

// Runs one game tick; false when the game stopped in it. The tick number counts up by one before
// the step; at a new game the playback (when there is one) may set it to its recording's count.
bool runGameTick(sim::Simulation& game, int64_t& tickNumber, InputRecorder& recorder,
                 Playback* playback, const GameTickHooks& hooks);

}  // namespace app
