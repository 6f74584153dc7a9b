// The picture the game shows after a tick, chosen as the game runner chooses it: the sub-game's
// picture while a sub-game runs without a Screen, the last V-blank of the newest Screen at the
// front end or during a Screen, else the game picture.
#pragma once

#include <optional>

#include "core/scene.h"
#include "sim/simulation.h"

struct Data;

namespace render {

// Nothing when the composer gives no picture (after its error line), and for a sub-game that has
// none (the runner shows its black picture then; see subgameHasFrame).
std::optional<Frame> renderTickFrame(Data& data, const sim::Simulation& game);
// The same picture made into `frame`, whose buffers the game picture keeps from one tick to the
// next; false (the frame as it was) where the other form gives nothing.
bool renderTickFrame(Data& data, const sim::Simulation& game, Frame& frame);

}  // namespace render
