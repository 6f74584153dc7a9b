// Routines of the game that this program does not have yet. Each exists with its final name and
// signature and stops the game with a reason naming it, so nothing runs on invented behaviour;
// a routine leaves this file when it is written.
#include "sim/simulation.h"

namespace sim {

// ---- Entries called from outside: the stop is reported, not thrown
// ------------------------------------

void Simulation::goToTitle(bool) {
  entryNotBuilt("goToTitle");
}

bool Simulation::openCodeMenu() {
  entryNotBuilt("openCodeMenu");
  return false;
}

std::string Simulation::stepSubgame(uint8_t, int64_t, int32_t) {
  entryNotBuilt("stepSubgame");
  return {};
}

void Simulation::resumeAfterSubgame(uint8_t) {
  entryNotBuilt("resumeAfterSubgame");
}

// ---- Routines run inside a tick: the stop unwinds to the entry that catches it -----------------

void Simulation::stepFrontEnd(uint8_t) {
  notBuilt("stepFrontEnd");
}
void Simulation::stepLanguageCursor(uint8_t) {
  notBuilt("stepLanguageCursor");
}
void Simulation::resumeTower() {
  notBuilt("resumeTower");
}

void Simulation::setUpSubgame() {
  notBuilt("setUpSubgame");
}
void Simulation::resolveSubgame() {
  notBuilt("resolveSubgame");
}
void Simulation::applySubgameLoss() {
  notBuilt("applySubgameLoss");
}
void Simulation::returnFromSubgame() {
  notBuilt("returnFromSubgame");
}

}  // namespace sim
