// The choice of the tick's picture between the sub-game's, the newest Screen's and the game's.
#include "render/tick_picture.h"

#include "app/data.h"
#include "render/front_end_pictures.h"
#include "render/sprites.h"
#include "render/subgame_pictures.h"

namespace render {

bool renderTickFrame(Data& data, const sim::Simulation& game, Frame& frame) {
  if (game.in_subgame != 0 && game.screen_kind == 0) {
    return renderSubgameFrame(data, game, game.spriteCalls, frame);
  }
  // Every picture is made in place, keeping the frame's buffers.
  if ((game.front != 0 || game.screen_kind != 0) && !game.screens.empty() &&
      !game.screens.back().frames.empty()) {
    const sim::Simulation::Screen& screen = game.screens.back();
    return renderScreenFrame(data, game, screen, screen.frames.size() - 1, frame);
  }
  return renderGameFrame(data, game, game.spriteCalls, frame);
}

std::optional<Frame> renderTickFrame(Data& data, const sim::Simulation& game) {
  Frame frame;
  if (!renderTickFrame(data, game, frame)) return std::nullopt;
  return frame;
}

}  // namespace render
