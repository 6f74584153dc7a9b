// Small steps the front end's screens share (the language menu, the story, the title and the
// attract pages): a V-blank's new sprite list and the binding of an area the world holds without
// a map. They own no state of their own.
#pragma once

#include "core/world.h"
#include "sim/simulation.h"

namespace sim {

// Binds an area record as the current area without its map: no collision, a camera that never
// moves, no item list of its own.
void bindMaplessArea(Simulation& sim, const world::Area& record);

}  // namespace sim
