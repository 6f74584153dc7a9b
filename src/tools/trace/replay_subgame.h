// The sub-game replay of a trace folder: the simulation starts at the first traced row of a
// sub-game's frame loop and steps only the sub-game, comparing each next row's loop phase and the
// descriptor's fields, and with a golden folder the "sub_" pictures. The lookups, the comparison
// of a loop row and the picture check are shared with the whole-run replays. A replay owns its
// rows, its simulation and one pending picture check at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/world.h"
#include "sim/game_state.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"
#include "tools/trace/replay_options.h"
#include "tools/trace/subgame_specs.h"
#include "tools/trace/trace_rows.h"

namespace app {

// The index of the row's "pc" in the descriptor's loop phases; -1 when the row has no "pc" or it
// is none of them.
int64_t loopPcIndex(const SubgameSpec& spec, const TraceRow& row);

// The descriptor whose loop phases hold the row's "pc"; null for a row without one or of no loop.
const SubgameSpec* loopOf(const TraceRow& row);

// The differences of the state from a row inside the frame loop, as the whole-run replays report
// them: the loop phase, then the descriptor's fields in table order; the sub_ram bytes this
// program does not model (the leading ones and the descriptor's ranges) never differ, and offsets
// count from the field's first byte.
std::vector<std::string> describeLoopDiff(const sim::GameState& state, const SubgameSpec& spec,
                                          const TraceRow& row);

// The same for the "--subgame" replay: the leading bytes are dropped from both sides, offsets
// count from the first compared byte, and the descriptor's ranges are compared.
std::vector<std::string> subgameLoopDiff(const sim::GameState& state, const SubgameSpec& spec,
                                         const TraceRow& row);

// A copy of the state whose unmodelled sub_ram bytes (leading ones and ranges) come from the row.
sim::GameState takeTraceSubRam(const sim::GameState& state, const SubgameSpec* spec,
                               const TraceRow& row);

// The pending picture check of one sub-game frame: the golden's base name (empty: none), the
// state before the frame and the sprite calls that picture shows.
struct SubgamePicture {
  std::string base;
  std::optional<sim::GameState> state;
  std::vector<sim::Simulation::SpriteCall> calls;
};

// Before a frame is stepped: takes the state and sprite calls when the frame after `frame` has a
// "sub_" golden (never on the first frame of a replay, nor without options, a sub-game renderer
// or a golden folder).
void prepareSubgamePicture(SubgamePicture& picture, const ReplayOptions* options,
                           const sim::Simulation& game, int64_t frame, bool notFirst);

// After the frame was stepped: the pending picture, adjusted by the golden's flags, drawn and
// compared. True, after the lines, when it differs or cannot be compared.
bool compareSubgamePicture(const ReplayOptions& options, const SubgameSpec& spec,
                           const sim::Simulation& game, const SubgamePicture& picture);

// "" for 0, else "; N subgame pictures equal".
std::string subgamePicturesText(int count);

// The replay; the exit status: 0 pass, 1 a divergence or a differing picture, 2 no usable trace,
// 3 partial.
int replaySubgame(const world::World& world, const sim::RomView& rom,
                  const std::filesystem::path& folder, const ReplayOptions& options);

}  // namespace app
