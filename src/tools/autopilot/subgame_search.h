// The sub-game players of the autopilot's "sub" command: the sea trench and the villain's tower
// played by a best-first search over whole simulation copies (`searchSimulations`), steered by a
// goal test, a state key, a score and a dead-state test given by the player; every other
// sub-game by a beam search over copies, a fixed number of ticks a step (`playSubgame`). All of
// them replay what they found on the live game with the pilot's step, and leave the pilot's error
// text on failure. A copy that stops on ROM data that was not exported ends the search with that
// reason as the error text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sim/simulation.h"
#include "tools/autopilot/live_play.h"
#include "tools/autopilot/pilot.h"

namespace app {

using SimulationScore = std::function<double(const sim::Simulation&)>;

// A sub-game move: the first pad on the move's first tick, the later pad on every later tick.
struct SubgameMove {
  uint8_t first = 0;
  uint8_t later = 0;
  int32_t ticks = 0;
};

// Best-first search over simulation copies from the live game for a state where `goal` holds;
// on success the pads found have been replayed on the live game.
bool searchSimulations(Pilot& pilot, const SimulationTest& goal, const SimulationKey& key,
                       const SimulationScore& score, const std::vector<SubgameMove>& moves,
                       const SimulationTest& dead, int64_t nodeLimit);

// The settings of one beam search: the pads tried at every step in order, the ticks a step, the
// beam's width, the frame limit, and the key (empty: the state fingerprint).
struct SubgamePlan {
  std::vector<uint8_t> pads;
  int32_t ticksPerStep = 0;
  int32_t beamWidth = 0;
  int64_t frameLimit = 0;
  SimulationKey key;
};

// One line of the beam: a simulation shared between the lines that reached it, the pads played
// since the search began, and its score.
struct SubgameLine {
  std::shared_ptr<const sim::Simulation> simulation;
  std::vector<uint8_t> pads;
  double score = 0;
};

// Plays the running sub-game by a beam search until it ends with `goal` holding.
bool playSubgame(Pilot& pilot, const SubgamePlan& plan, const SimulationScore& score,
                 const SimulationTest& goal);

// A plan with its score and goal, as "sub" builds it from its words.
struct SubgameChoice {
  SubgamePlan plan;
  SimulationScore score;
  SimulationTest goal;
  int64_t goalArea = -1;  // the area the sub-game must return to; -1 when the goal names none
};
SubgameChoice archeryPlan();
// The minecart to the line's end N (0 to 3, a number past them taken as the nearest).
SubgameChoice cartPlan(int64_t n);
SubgameChoice otherSubgamePlan();
// The plan of a "sub" command's words: "archery", "cart" with an optional number (3 without
// one), or anything else.
SubgameChoice subgamePlanFor(std::string_view args);

// Plays the sub-game a "sub" command names: "sea", "tower", or a plan above.
bool playSubgameCommand(Pilot& pilot, std::string_view args);
// What that player could play live from the sub-game's first frame on, as phases (see
// live_play.h).
std::vector<LivePhase> subgameLivePhases(const sim::RomView& rom, std::string_view args);

namespace autopilot_detail {

// The sea trench: its stars one search at a time, then the way out.
bool playSea(Pilot& pilot);
// The villain's tower: a search a step up, then the win and the ending.
bool playTower(Pilot& pilot);

// The trench's stars as the ROM lists them: taken-bit number, x, y.
struct TrenchStar {
  int64_t bit = 0;
  int64_t x = 0;
  int64_t y = 0;
};
// Reads the list up to its end mark, or up to a read of a byte that was not exported (the next
// tick then stops the game naming it).
std::vector<TrenchStar> readTrenchStars(const sim::RomView& rom);

// The sea's dead test (the hero drowned) and its score towards the nearest untaken star.
bool seaDead(const sim::Simulation& simulation);
SimulationScore seaStarScore(std::vector<TrenchStar> stars);

// The tower's goal of one climb (standing at the target y or higher, the victory begun on the
// top ledge, or the tower won or left),
// its score (how far below the target) and its dead test, lives0 the lives at the start.
SimulationTest towerGoal(int64_t target, int64_t lives0);
SimulationScore towerScore(int64_t target);
SimulationTest towerDead(int64_t lives0);

// The players' state keys, exposed for the tests.
uint64_t seaKey(const sim::Simulation& simulation);
uint64_t towerKey(const sim::Simulation& simulation);
uint64_t cartKey(const sim::Simulation& simulation);

// The moves of the two players.
const std::vector<SubgameMove>& seaMoves();
const std::vector<SubgameMove>& towerMoves();

}  // namespace autopilot_detail

using autopilot_detail::playSea;
using autopilot_detail::playTower;

}  // namespace app
