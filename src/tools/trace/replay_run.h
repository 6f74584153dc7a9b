// The whole-run replays: the simulation started once follows a trace over a whole run. The new
// game against the first game step ("--new-game"), the run from the pads alone with its waiting
// screens, sub-games and new games ("--game"), an input recording played tick by tick against the
// rows ("--recording"), and the run with the rows' known screen lengths and the sub-game and
// lives-screen pictures ("--live"). Each owns one simulation and its counters for one run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/world.h"
#include "sim/rom_view.h"
#include "tools/trace/replay_options.h"

namespace app {

// "DIVERGENCE %s at frame %ld:" with the context, then each difference indented.
void printDivergence(const std::string& context, int64_t frame,
                     const std::vector<std::string>& differences);

// The pad the replay by pad gives V-blank `index` of a waiting screen `length` V-blanks long: C on
// the last V-blank of a screen other than the lives screen; Start on V-blank length - 71 of a lives
// screen of 71 V-blanks or more (its wait over); else 0.
uint8_t waitingScreenPad(bool livesScreen, int32_t length, int32_t index);

// Each returns the exit status: 0 pass, 1 a divergence (or a differing picture), 2 a missing or
// malformed input or a poke that is no state field, 3 partial.
// With `verbose`, each prints reportMatched's line for every step it matched.
int replayNewGame(const world::World& world, const sim::RomView& rom,
                  const std::filesystem::path& folder, bool verbose = false);
int replayByPad(const world::World& world, const sim::RomView& rom,
                const std::filesystem::path& folder, const std::string& poke, bool verbose = false);
int replayRecording(const world::World& world, const sim::RomView& rom,
                    const std::filesystem::path& folder, const std::filesystem::path& recording,
                    bool verbose = false);
int replayLive(const world::World& world, const sim::RomView& rom,
               const std::filesystem::path& folder, const std::string& poke,
               const ReplayOptions& options);

}  // namespace app
