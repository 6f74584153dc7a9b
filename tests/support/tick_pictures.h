// Runs on the demo data that compose every tick's picture as the game runner would: the picture
// of the tick must compose (a sub-game without one shows the runner's black picture). Header
// only: the suites that use it link the render library.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "render/subgame_pictures.h"
#include "render/tick_picture.h"
#include "support/demo_data.h"

namespace testsupport {

// The tick's picture; a failure naming the tick and the game's place when it does not compose.
inline std::optional<render::Frame> expectTickPicture(const sim::Simulation& game, int64_t tick) {
  static std::optional<Data> data = demoData();
  if (!data) {
    ADD_FAILURE() << "the demo data does not load";
    return std::nullopt;
  }
  std::optional<render::Frame> frame = render::renderTickFrame(*data, game);
  const bool black =
      game.in_subgame != 0 && game.screen_kind == 0 && !render::subgameHasFrame(game.mode);
  if (!frame && !black) {
    ADD_FAILURE() << "no picture at tick " << tick << " (front " << game.front << ", screen "
                  << game.screen_kind << ", sub-game " << game.in_subgame << " mode " << game.mode
                  << " phase " << game.sub_phase << ", area " << game.area << ")";
  }
  return frame;
}

}  // namespace testsupport
