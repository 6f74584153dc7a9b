// The picture of the current tick as the game runner chooses it (a sub-game's picture, the last
// V-blank of the newest Screen, or the game picture), for the runs on the demo data, and the demo
// data loaded into a data record.
#pragma once

#include <filesystem>
#include <optional>

#include "app/data.h"
#include "render/front_end_pictures.h"
#include "render/sprites.h"
#include "render/subgame_pictures.h"
#include "sim/simulation.h"

namespace testsupport {

inline const std::filesystem::path kDemoData = OVORO_SOURCE_DIR;

inline std::optional<Data> demoData() {
  std::optional<world::World> world = loadWorld(kDemoData);
  if (!world) return std::nullopt;
  Data data(kDemoData.string(), std::move(*world));
  data.romView = sim::loadRomView(kDemoData, data.world);
  if (!data.romView) return std::nullopt;
  return data;
}

// Whether the tick shows a picture at all: a sub-game without one shows the black picture.
inline bool hasPicture(const sim::Simulation& game) {
  return !(game.in_subgame != 0 && game.screen_kind == 0 && !render::subgameHasFrame(game.mode));
}

// Nothing when the tick's composer gives no picture (or the tick has none, see hasPicture).
inline std::optional<render::Frame> tickPicture(Data& data, const sim::Simulation& game) {
  if (game.in_subgame != 0 && game.screen_kind == 0) {
    if (!render::subgameHasFrame(game.mode)) return std::nullopt;
    return render::renderSubgameFrame(data, game, game.spriteCalls);
  }
  if ((game.front != 0 || game.screen_kind != 0) && !game.screens.empty() &&
      !game.screens.back().frames.empty()) {
    const sim::Simulation::Screen& screen = game.screens.back();
    return render::renderScreenFrame(data, game, screen, screen.frames.size() - 1);
  }
  return render::renderGameFrame(data, game, game.spriteCalls);
}

}  // namespace testsupport
