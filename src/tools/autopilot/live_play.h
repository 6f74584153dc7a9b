// What a command could play live, told as phases: the yardstick a stored cache entry is held to
// while it plays, so that an entry the solved command could not have played is found within the
// ticks the command itself could play, however long the entry. A phase is a fixed run of ticks,
// a wait while a test holds (at most so many ticks), or the path of a search, which plays only
// the pads the search tries, ends at the first tick where its goal holds, never passes a state
// the search drops and cannot keep to a few states for longer than a few of its moves. Every
// phase names the pads it plays (none named: no tick fits) and every phase of a search is held
// to the same bounds, whichever command or player searches; where the live command could end, a
// stored entry must end as the command would there. The phases hold no state of their own; the
// driver follows them tick by tick (`replayStoredEntry`).
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

#include "sim/simulation.h"
#include "tools/autopilot/pilot.h"
#include "tools/autopilot/route.h"

namespace app {

using SimulationTest = std::function<bool(const sim::Simulation&)>;
using SimulationKey = std::function<uint64_t(const sim::Simulation&)>;

// The pads a search may play, in any order.
using PadSet = std::bitset<256>;

struct LivePhase {
  enum class Kind { kTicks, kWhile, kSearch };
  Kind kind = Kind::kTicks;
  // The pads the live command plays, in turn from the phase's first tick; when empty, any of
  // `moves` (the pads a search tries) on every tick.
  std::vector<uint8_t> pads;
  PadSet moves;
  // kTicks: exactly this many ticks; kWhile: at most this many; kSearch: at most this many.
  int64_t most = 0;
  // kWhile: reaching `most` while `going` still holds fails the live command.
  bool failAtMost = false;
  SimulationTest going;  // kWhile: a tick is played only while this holds
  // kSearch: the path ends at the first tick after which `goal` holds; no path passes a state
  // where `barred` holds (checked before the goal with `barredFirst`), and every tick is played
  // from a state where `playable` holds (when given).
  SimulationTest goal;
  SimulationTest barred;
  bool barredFirst = false;
  SimulationTest playable;
  // kSearch: the nodes of a path have distinct keys and lie at most `longestMove` ticks apart, so
  // a path plays at most `longestMove` ticks for each distinct key it passes, and the last few
  // longest moves of a path hold a few distinct keys. The keys are counted one search at a time:
  // a player that searches again from where its last path ended (the sea's stars, the tower's
  // climbs) gives `searchEnd`, which, from the state a search sets off from, tells where its path
  // ends at the earliest. A stretch from one such place to the next holds parts of at most
  // `pathsPerStretch` paths (1 where that place is exactly where every search ends), so it plays
  // at most `longestMove` ticks for each distinct key it passes in each of them and one move more
  // for each it enters in the middle; a hero jumping in place, whose few dozen keys a count shared
  // by all the searches would take again in every one, is found within one search. (A key that
  // holds the tick number, as the tower's does while the villain winds up and throws, tells a
  // standstill apart only while the game keeps it there.)
  SimulationKey key;
  int64_t longestMove = 1;
  std::function<SimulationTest(const sim::Simulation& from)> searchEnd;
  int64_t pathsPerStretch = 1;
  // kSearch: where the path has not begun, whether the live search, set off from this state,
  // finds nothing (the command then ends there, successfully); when not given, it always finds
  // a path to play.
  SimulationTest findsNothing;
  // Must hold once the phase is over, or the live command fails there (when given).
  SimulationTest holdsAfter;
};

// Plays a stored entry of the command on the live game while the command, solved, could still be
// playing (see the phases above), and keeps it when it played whole, ended where the command would
// end, stopped no game and lost no life outside "sub"; otherwise the live game, its records and
// the error text are put back as they were. `played` receives the ticks the entry played before it
// was kept or refused.
bool replayStoredEntry(Pilot& pilot, const RouteCommand& command, const PadRuns& runs,
                       int64_t* played = nullptr);

}  // namespace app
