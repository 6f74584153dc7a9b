// The front end's replays: the language menu of a trace followed frame by frame with its cursor,
// the language and the lives of the first game step (replayMenus), and the whole front end played
// from the golden folder's front.json with the "front_" goldens compared (checkFrontEnd). Each
// runs one fresh simulation and keeps nothing after it.
#pragma once

#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/world.h"
#include "sim/rom_view.h"
#include "tools/trace/replay_options.h"

namespace app {

// One part of the front end after the language menu: its mode (2 title, 4 attract, 5 code menu),
// the console's pad bytes of its V-blanks and their tick numbers.
struct FrontSegment {
  int64_t mode = 2;
  nlohmann::json pads = nlohmann::json::array();
  nlohmann::json counts = nlohmann::json::array();
};

// 0 passed, 1 a difference, 2 "state.jsonl" missing or malformed, 3 no game step after the menus.
// With `verbose`, reportMatched's line for every menu V-blank whose cursor matched and for the
// first game step.
int replayMenus(const world::World& world, const sim::RomView& rom,
                const std::filesystem::path& folder, bool verbose = false);

// True when the front end differs (a line says how); false when it matches or there is nothing to
// check (no screen renderer, or no front.json in the golden folder). A front.json or a front
// golden's ".json" that exists but cannot be used is a difference with its own line. The checks
// made from the golden folder (the front end's walk, then each picture) are counted in *checks
// when given.
bool checkFrontEnd(const world::World& world, const sim::RomView& rom, const ReplayOptions& options,
                   int* checks = nullptr);

}  // namespace app
