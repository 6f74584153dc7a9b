// What a command could play live, told as phases: the yardstick a stored cache entry is held to
// while it plays, so that an entry the solved command could not have played is found within the
// ticks the command itself could play, however long the entry. A phase is a fixed run of ticks,
// a wait while a test holds (at most so many ticks), or the path of a search, which ends at the
// first tick where its goal holds and never passes a state the search drops. The phases hold no
// state of their own; the driver follows them tick by tick.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sim/simulation.h"

namespace app {

using SimulationTest = std::function<bool(const sim::Simulation&)>;
using SimulationKey = std::function<uint64_t(const sim::Simulation&)>;

struct LivePhase {
  enum class Kind { kTicks, kWhile, kSearch };
  Kind kind = Kind::kTicks;
  // The pads the live command plays, in turn from the phase's first tick (empty: any pad).
  std::vector<uint8_t> pads;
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
  // `searches` searches in a row play at most that many times the distinct keys seen times
  // `longestMove` ticks, and `slack` more ticks of waits between them.
  SimulationKey key;
  int64_t longestMove = 1;
  int64_t searches = 1;
  int64_t slack = 0;
  // kSearch: the live search may find nothing, which ends the command successfully there.
  bool mayFindNone = false;
  // Must hold once the phase is over, or the live command fails there (when given).
  SimulationTest holdsAfter;
};

}  // namespace app
