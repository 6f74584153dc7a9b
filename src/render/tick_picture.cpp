// The choice of the tick's picture between the sub-game's, the newest Screen's and the game's.
#include "render/tick_picture.h"

#include <utility>

#include "app/data.h"
#include "render/front_end_pictures.h"
#include "render/sprites.h"
#include "render/subgame_pictures.h"

namespace render {

namespace {

enum class TickPicture { kSubgame, kScreen, kGame };

TickPicture tickPicture(const sim::Simulation& game) {
  if (game.in_subgame != 0 && game.screen_kind == 0) return TickPicture::kSubgame;
  if ((game.front != 0 || game.screen_kind != 0) && !game.screens.empty() &&
      !game.screens.back().frames.empty()) {
    return TickPicture::kScreen;
  }
  return TickPicture::kGame;
}

}  // namespace

std::optional<Frame> renderTickFrame(Data& data, const sim::Simulation& game) {
  switch (tickPicture(game)) {
    case TickPicture::kSubgame:
      if (!subgameHasFrame(game.mode)) return std::nullopt;
      return renderSubgameFrame(data, game, game.spriteCalls);
    case TickPicture::kScreen: {
      const sim::Simulation::Screen& screen = game.screens.back();
      return renderScreenFrame(data, game, screen, screen.frames.size() - 1);
    }
    case TickPicture::kGame:
      break;
  }
  return renderGameFrame(data, game, game.spriteCalls);
}

bool renderTickFrame(Data& data, const sim::Simulation& game, Frame& frame) {
  if (tickPicture(game) == TickPicture::kGame) {
    return renderGameFrame(data, game, game.spriteCalls, frame);
  }
  std::optional<Frame> made = renderTickFrame(data, game);
  if (!made) return false;
  frame = std::move(*made);
  return true;
}

}  // namespace render
