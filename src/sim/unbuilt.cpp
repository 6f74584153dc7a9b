// Routines of the game that this program does not have yet. Each exists with its final name and
// signature and stops the game with a reason naming it, so nothing runs on invented behaviour;
// a routine leaves this file when it is written.
#include "sim/simulation.h"

namespace sim {

// ---- Entries called from outside: the stop is reported, not thrown
// ------------------------------------

void Simulation::gameFrame(uint8_t, int32_t, int32_t, OutcomeHook) {
  entryNotBuilt("gameFrame");
}

bool Simulation::newGame(int64_t) {
  entryNotBuilt("newGame");
  return stopReason.empty();
}

void Simulation::grantCheatLife() {
  entryNotBuilt("grantCheatLife");
}

void Simulation::goToTitle(bool) {
  entryNotBuilt("goToTitle");
}

bool Simulation::openCodeMenu() {
  entryNotBuilt("openCodeMenu");
  return false;
}

bool Simulation::replayGameOver(const std::vector<uint8_t>&,
                                const std::function<void(unsigned long)>&) {
  entryNotBuilt("replayGameOver");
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
void Simulation::drawScreenFrame() {
  notBuilt("drawScreenFrame");
}
bool Simulation::screenOver(uint8_t) {
  notBuilt("screenOver");
}
void Simulation::endScreen() {
  notBuilt("endScreen");
}
void Simulation::resumeTower() {
  notBuilt("resumeTower");
}
void Simulation::startWait(uint8_t) {
  notBuilt("startWait");
}
void Simulation::runStages(int64_t, uint8_t) {
  notBuilt("runStages");
}
void Simulation::resetHero() {
  notBuilt("resetHero");
}
void Simulation::loadArea(int64_t) {
  notBuilt("loadArea");
}
void Simulation::centreCamera() {
  notBuilt("centreCamera");
}
void Simulation::enterArea() {
  notBuilt("enterArea");
}
int64_t Simulation::random(int64_t) {
  notBuilt("random");
}
bool Simulation::heroInBox(int64_t, int64_t, int64_t, int64_t) {
  notBuilt("heroInBox");
}
void Simulation::addDamage(int64_t, bool) {
  notBuilt("addDamage");
}
void Simulation::setHeroAnimation(uint32_t) {
  notBuilt("setHeroAnimation");
}
void Simulation::playEffect(int64_t) {
  notBuilt("playEffect");
}
void Simulation::drawSprite(int64_t, int64_t, int64_t, int64_t, int64_t) {
  notBuilt("drawSprite");
}

}  // namespace sim
