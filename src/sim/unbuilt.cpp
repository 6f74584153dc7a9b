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

// The routines of areas 26 to 49.
void Simulation::updateArea26() {
  notBuilt("updateArea26");
}
void Simulation::updateArea27() {
  notBuilt("updateArea27");
}
void Simulation::updateArea28() {
  notBuilt("updateArea28");
}
void Simulation::updateArea29() {
  notBuilt("updateArea29");
}
void Simulation::updateArea30() {
  notBuilt("updateArea30");
}
void Simulation::updateArea31() {
  notBuilt("updateArea31");
}
void Simulation::updateArea32() {
  notBuilt("updateArea32");
}
void Simulation::updateArea33() {
  notBuilt("updateArea33");
}
void Simulation::updateArea34() {
  notBuilt("updateArea34");
}
void Simulation::updateTunnel() {
  notBuilt("updateTunnel");
}
void Simulation::updateArea41() {
  notBuilt("updateArea41");
}
void Simulation::updateArea42() {
  notBuilt("updateArea42");
}
void Simulation::updateArea43() {
  notBuilt("updateArea43");
}
void Simulation::updateArea44() {
  notBuilt("updateArea44");
}
void Simulation::updateArea45() {
  notBuilt("updateArea45");
}
void Simulation::updateArea46() {
  notBuilt("updateArea46");
}
void Simulation::updateArea47() {
  notBuilt("updateArea47");
}
void Simulation::updateArea48() {
  notBuilt("updateArea48");
}
void Simulation::updateArea49() {
  notBuilt("updateArea49");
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
