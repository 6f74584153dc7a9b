// Routines of the game that this program does not have yet. Each exists with its final name and
// signature and stops the game with a reason naming it, so nothing runs on invented behaviour;
// a routine leaves this file when it is written.
#include "sim/simulation.h"

namespace sim {

// ---- Routines run inside a tick: the stop unwinds to the entry that catches it -----------------

}  // namespace sim
