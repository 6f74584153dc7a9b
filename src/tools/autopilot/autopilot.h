// "--autopilot ROUTE": plays a new game headless by a route script, one command a line, searching
// for the input a command needs, and writes everything played as an input recording.
#pragma once

#include <filesystem>

#include "core/world.h"
#include "sim/rom_view.h"

namespace app {

// Runs the route and writes the recording to `out`; `log` and `states` are optional (empty: none).
// The exit status: 0 the route completed; 1 a command or an "expect" failed, or the recording
// cannot be written; 2 the route cannot be read or holds a bad line (nothing is played); 3 the new
// game failed. `dataRoot` is where the world and the ROM tables were read (empty: nowhere on
// disk); no output may lie among them.
int runAutopilot(const world::World& world, const sim::RomView& rom,
                 const std::filesystem::path& route, const std::filesystem::path& out,
                 const std::filesystem::path& log, const std::filesystem::path& states,
                 const std::filesystem::path& dataRoot);

}  // namespace app
