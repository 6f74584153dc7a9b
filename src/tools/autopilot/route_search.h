// The route search: finds pad bytes that take the autopilot's live game to a state where a list
// of conditions holds, without losing a life, without losing more energy than allowed and
// without leaving a set of areas. A best-first search over copies of the game state, expanding
// each state with a fixed table of macro moves, ordered by ticks and lost energy plus a weighted
// distance to the goal's targets, with a set of visited state keys and a node limit. Unexpanded
// nodes keep their state as a difference from the start state (see node_store.h). The search
// never touches the live game; a copy that stops on ROM data that was not exported ends the
// search, the reason left as the pilot's error text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/game_state.h"
#include "sim/simulation.h"
#include "tools/autopilot/live_play.h"
#include "tools/autopilot/pilot.h"

namespace app {

// One row of a move table: a pad held for some ticks, then optionally a settle phase with
// another pad until the hero stands.
struct MacroMove {
  int32_t pad = 0;
  int32_t ticks = 0;
  int32_t settle = 0;
  int32_t settlePad = 0;
};

// The moves of the hero's other way of moving (`variant_ad` and byte 1 of `item_flags` set), and
// the moves of every other state.
const std::vector<MacroMove>& variantMoves();
const std::vector<MacroMove>& walkingMoves();

// One node of the search. Its state and map are kept until the node is expanded: the state as
// its difference from the start state (or whole, see gWholeNodeCopies), the map shared with the
// parent's when they are equal.
struct SearchNode {
  std::vector<uint8_t> stored;            // the state's difference from the start
  std::unique_ptr<sim::GameState> whole;  // the state itself, with whole copies
  std::shared_ptr<const sim::Bytes> map;  // the area's solidity map
  int32_t parent = -1;
  std::vector<uint8_t> pads;  // the pads of the move that led here
  double g = 0;
};

// What a route search found: the pads, or no path.
using RoutePath = std::optional<std::vector<uint8_t>>;

// The search's targets for the heuristic, taken from the goal.
struct SearchTargets {
  std::optional<int64_t> area;
  std::optional<int64_t> x;
  // Target items of the start area: (x, taken-bit number).
  std::vector<std::pair<int64_t, int64_t>> items;
  std::vector<Condition> goal;
};

// The settings a goal carries.
struct SearchSettings {
  int64_t maxloss = 12;
  double weight = 2;
  bool lowloss = false;
  bool dieok = false;
  bool timed = false;
  int64_t safe = 0;
  bool anywhere = false;
  bool screen = false;
  bool sub = false;
};

// The settings of a goal: those of its first non-negated condition of each name.
SearchSettings searchSettings(const std::vector<Condition>& goal);
// The highest damage value a search allows: the start's plus "maxloss", held at the ends of the
// 64-bit range.
int64_t energyLimitOf(int64_t damage, int64_t maxloss);

// The areas a search from `start` may pass through: the via areas, the start's area and the
// goal's target area.
std::vector<int64_t> allowedAreasOf(const std::vector<Condition>& goal,
                                    const std::vector<int64_t>& via, const sim::Simulation& start);
// Whether a search prunes a state where its goal does not hold: a dying hero (without "dieok"), a
// life lost since the start, more energy lost than allowed, a screen or a sub-game it does not
// allow, an area outside the allowed ones.
bool prunedState(const sim::Simulation& work, const SearchSettings& settings, int64_t startLives,
                 int64_t energyLimit, const std::vector<int64_t>& allowedAreas);
// Whether a state where the goal holds stays safe for `ticks` ticks of no input (the "safe"
// setting); a stop on ROM data that was not exported is left in `romStop` when given.
bool goalStaysSafe(const sim::Simulation& simulation, int64_t ticks, std::string* romStop);
// The most ticks one row of either move table can play, its settle phase included.
int64_t longestMoveTicks();
// The pads the rows of either move table play, their settle pads included.
PadSet movePads();

// What one macro move carries while it plays on the working simulation.
struct ExpandContext {
  sim::Simulation* work = nullptr;
  const std::vector<Condition>* goal = nullptr;
  Baseline baseline;
  SearchSettings settings;
  int64_t energyLimit = 0;
  const sim::GameState* start = nullptr;
  std::vector<int64_t> allowedAreas;
  int64_t firstTick = 0;      // the tick number of the node's first tick in this row
  std::vector<uint8_t> pads;  // the pads played so far in this row
  bool pruned = false;
  bool atGoal = false;
  std::string romStop;  // a stop on ROM data that was not exported
};

// Searches for the goal (see the file's comment). `prunes`, when given, receives the dying and
// energy prunes of a failed search.
RoutePath searchRoute(Pilot& pilot, const std::vector<Condition>& goal,
                      const std::vector<int64_t>& via, const Baseline& baseline, int64_t nodeLimit,
                      int64_t* prunes = nullptr);

// Searches; when that failed through dying or energy prunes and the goal is not "timed", once
// more with "timed" and a "maxloss" of 8 unless one is given.
RoutePath searchWithRetry(Pilot& pilot, const std::vector<Condition>& goal,
                          const std::vector<int64_t>& via, const Baseline& baseline,
                          int64_t nodeLimit);

// The heuristic: how far the hero is from the targets, in ticks.
double distanceToTargets(const SearchTargets& targets, const sim::Simulation& simulation);

// The key of a state in the visited set: what decides the hero's near future.
uint64_t searchStateKey(const sim::GameState& state, bool lowloss, bool timed);

// One tick of a move on the working simulation; false when the move ends (pruned or at the goal).
bool expandMove(ExpandContext& context, uint8_t pad);

// What the tests may watch of a route search: every node made (parent, pads) in order and the
// indices expanded in order. Null outside the tests.
struct SearchWatch {
  std::vector<int32_t> parents;
  std::vector<std::vector<uint8_t>> pads;
  std::vector<double> priorities;
  std::vector<int32_t> expanded;
};
extern SearchWatch* gSearchWatch;

}  // namespace app
