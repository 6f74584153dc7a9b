// The demo check: the watch demo's recording must play to its end on a fresh game with every star
// taken and no life lost, and must leave the same state when the demo starts on a simulation that
// has already played a whole game in another language with every cheat on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/recording.h"
#include "core/world.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace app {

// What playing a recording's ticks gave.
struct RecordingRun {
  bool ok = false;    // every tick of the recording ran
  std::string error;  // why it stopped; empty when ok
  int64_t ticks = 0;  // the ticks that ran (one that stopped the game counts, a wrong kind not)
};

// Plays the recording's ticks on the simulation, the tick number from the recording's frame count
// + 1, checking before each that the simulation runs the kind of tick the recording holds.
RecordingRun playRecordingTicks(sim::Simulation& simulation, const InputRecording& recording);

// The check of the data root's assets/demo/playthrough.txt; reports on standard output. 0 when
// it passes, 1 otherwise (also when the recording cannot be read or a game cannot start).
int checkDemo(const world::World& world, const sim::RomView& rom,
              const std::filesystem::path& root);

}  // namespace app
