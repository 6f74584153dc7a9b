// The animated blocks' V-blank step is written with the simulation's sprite routines; until it
// is, the step reports that it cannot advance the records, so the pictures show every animated
// block at its first frame. This file leaves when the step is written.
#include "sim/animation.h"

namespace sim {

bool stepBlockAnimations(Bytes&, const world::Area&) {
  return false;
}

}  // namespace sim
