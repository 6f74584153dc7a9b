// The "--autopilot" mode: reads the whole route, starts a new game on the live player, runs the
// commands in order (a cached command replays its stored pads; any other is played directly or
// solved by a search and replayed), then writes the cache, the input recording and the summary.
// One run owns the player, the cache, the log file and the counters.
#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/recording.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_files.h"
#include "tools/autopilot/autopilot.h"
#include "tools/autopilot/live_play.h"
#include "tools/autopilot/pilot.h"
#include "tools/autopilot/route.h"
#include "tools/autopilot/route_search.h"
#include "tools/autopilot/subgame_search.h"

namespace app {
namespace {

constexpr int64_t kDefaultNodeLimit = 300000;
constexpr int64_t kTryNodeLimit = 120000;
// "hold" and "wait" give up after the tick with this index.
constexpr int kHoldTimeout = 20000;
// "press": the released pad after the pad, and the most ticks then waited while `lock` is set.
constexpr int64_t kPressRelease = 2;
constexpr int64_t kPressLockTicks = 100;
// The most ticks waited for the hero to come to rest around a press of B (the shorter wait before
// drop's and front's presses and after pick's, the longer one after drop's and front's), and after
// a star.
constexpr int kRestBeforeB = 200;
constexpr int kRestAfterB = 400;
constexpr int kRestAfterStar = 300;
// B and the released pad after it.
constexpr int64_t kPressOfB = 2;
// "front" turns the inventory at most this often.
constexpr int kFrontTurns = 4;
// "leave": the most ticks waited for the screen, kept on it when no count is given, and given to
// pressing C on it; then the released pad.
constexpr int64_t kLeaveScreenTicks = 400;
constexpr int64_t kLeaveStayTicks = 150;
constexpr int64_t kLeavePressTicks = 2000;
constexpr int64_t kLeaveRelease = 2;
// A rise of the damage value above this is warned about.
constexpr int64_t kDamageWarning = 8;
// "sub": the most ticks waited in the game for the sub-game to come.
constexpr int64_t kSubgameWait = 3000;

constexpr uint8_t kReleased = 0x00;

const char* const kRouteEnd = "the route's end";
const char* const kRouteFailed = "the route failed";

// One run of a route: the player, the cache and the log, and what the commands report.
struct Run {
  Pilot& pilot;
  RouteCache& cache;
  FileWriter* log = nullptr;
  size_t reused = 0;
};

// The goal conditions and a fixed list of more, appended after them.
std::vector<Condition> withConditions(std::vector<Condition> goal, const std::string& more) {
  std::string ignored;
  parseConditions(more, goal, ignored);
  return goal;
}

// The node limit: the value of the first "nodes" condition, else the default.
int64_t nodeLimitOf(const RouteCommand& command) {
  for (const Condition& condition : command.conditions) {
    if (condition.name == "nodes") return condition.value;
  }
  return kDefaultNodeLimit;
}

std::vector<int64_t> viaAreas(const RouteCommand& command) {
  std::vector<int64_t> via;
  for (int64_t area : command.areas) {
    if (area >= 0) via.push_back(area);
  }
  return via;
}

std::vector<int64_t> skippedStars(const RouteCommand& command) {
  std::vector<int64_t> skip;
  for (int64_t area : command.areas) {
    if (area < 0) skip.push_back(~area);
  }
  return skip;
}

// True at once when the goal holds; else searches for it within the command's areas and node
// limit and replays the path found. `none` is the error text without one.
bool reachGoal(Pilot& pilot, const RouteCommand& command, const std::vector<Condition>& goal,
               const Baseline& baseline, const char* none) {
  if (testConditions(goal, pilot.simulation(), baseline)) return true;
  RoutePath path = searchWithRetry(pilot, goal, viaAreas(command), baseline, nodeLimitOf(command));
  if (!path) return pilot.fail(none);
  return pilot.replay(*path);
}

// ---- The commands, on a cache miss --------------------------------------------------------------

// The ticks "press" holds its pad.
int64_t pressTicks(const RouteCommand& command) {
  return command.count < 1 ? 2 : command.count;
}

bool runPress(Pilot& pilot, const RouteCommand& command) {
  return pilot.play(command.pad, pressTicks(command)) && pilot.play(kReleased, kPressRelease) &&
         pilot.idleWhile(kPressLockTicks, [](const sim::Simulation& s) {
           return s.lock != 0 && tickKind(s) == 'S';
         });
}

bool runHoldOrWait(Pilot& pilot, const RouteCommand& command, const Baseline& baseline) {
  const uint8_t pad = command.word == "hold" ? command.pad : kReleased;
  for (int64_t i = 0;; ++i) {
    if (command.count >= 0 && i >= command.count) return true;
    if (!command.conditions.empty() &&
        testConditions(command.conditions, pilot.simulation(), baseline)) {
      return true;
    }
    if (!pilot.step(pad)) return false;
    // The tick with this index is the last: the goal is not looked at after it.
    if (i == kHoldTimeout) return pilot.fail("timed out");
  }
}

bool runReach(Pilot& pilot, const RouteCommand& command, const Baseline& baseline) {
  if (!reachGoal(pilot, command, command.conditions, baseline, "found no way")) return false;
  if (!testConditions(command.conditions, pilot.simulation(), baseline)) {
    return pilot.fail("the path's replay missed");
  }
  return true;
}

bool liftMoving(const Pilot& pilot, const Baseline& baseline) {
  static const std::vector<Condition> moving = withConditions({}, "liftmoving");
  return testConditions(moving, pilot.simulation(), baseline);
}

// Plays 00h while the lift moves, at most `ticks` ticks.
bool idleWhileLiftMoves(Pilot& pilot, const Baseline& baseline, int ticks) {
  return pilot.idleWhile(ticks,
                         [&](const sim::Simulation&) { return liftMoving(pilot, baseline); });
}

bool runRide(Pilot& pilot, const RouteCommand& command, const Baseline& baseline) {
  const std::vector<Condition> goal = withConditions(command.conditions, "centred stand");
  if (!idleWhileLiftMoves(pilot, baseline, 400)) return false;
  if (!reachGoal(pilot, command, goal, baseline, "found no way onto the lift")) return false;
  if (!idleWhileLiftMoves(pilot, baseline, 400)) return false;
  if (!testConditions(goal, pilot.simulation(), baseline)) {
    return pilot.fail("off the lift's middle");
  }
  if (!pilot.step(sim::kPadB) || !pilot.step(kReleased)) return false;
  bool moved = false;
  for (int i = 0; i < 30; ++i) {
    if (liftMoving(pilot, baseline)) {
      moved = true;
      break;
    }
    if (!pilot.step(kReleased)) return false;
  }
  if (!moved) return pilot.fail("the lift did not move");
  if (!idleWhileLiftMoves(pilot, baseline, 2000)) return false;
  return pilot.idleWhile(50, [](const sim::Simulation& s) { return s.lock != 0; });
}

bool runPick(Pilot& pilot, const RouteCommand& command, const Baseline& baseline) {
  const std::vector<Condition> goal =
      withConditions(command.conditions, "near=" + std::to_string(command.count) + " stand");
  if (!reachGoal(pilot, command, goal, baseline, "found no way to it")) return false;
  if (!pilot.step(sim::kPadB) || !pilot.step(kReleased) || !idleUntilSettled(pilot, kRestBeforeB)) {
    return false;
  }
  if (!objectCarried(pilot.simulation(), command.count)) {
    return pilot.fail("it was not picked up");
  }
  return true;
}

// Whether drop's object left the hands (or the game left its proper for a screen).
bool dropped(const Pilot& pilot, int64_t object) {
  return !(objectCarried(pilot.simulation(), object) && tickKind(pilot.simulation()) == 'S');
}

bool runDrop(Pilot& pilot, const RouteCommand& command, const Baseline& baseline) {
  if (!command.conditions.empty() &&
      !reachGoal(pilot, command, command.conditions, baseline, "found no way")) {
    return false;
  }
  if (inventoryWord(pilot.simulation(), 4) != command.count) {
    return pilot.fail("it is not the object held out");
  }
  if (!idleUntilSettled(pilot, kRestBeforeB) || !pilot.step(sim::kPadB) || !pilot.step(kReleased) ||
      !idleUntilSettled(pilot, kRestAfterB)) {
    return false;
  }
  if (!dropped(pilot, command.count)) return pilot.fail("it was not dropped");
  return true;
}

bool runFront(Pilot& pilot, const RouteCommand& command, const Baseline& baseline) {
  const sim::Simulation& s = pilot.simulation();
  if (inventoryWord(s, 4) == command.count) return true;
  static const std::vector<Condition> free = withConditions({}, "free");
  if (!testConditions(free, s, baseline)) {
    return pilot.fail("another object is in reach: B would take it");
  }
  if (inDoorway(pilot.world(), s)) return pilot.fail("in a doorway: B would go through it");
  for (int turn = 0; turn < kFrontTurns; ++turn) {
    const int64_t before = inventoryWord(pilot.simulation(), 4);
    if (before < 0 || before == command.count) break;
    if (!idleUntilSettled(pilot, kRestBeforeB) || !pilot.step(sim::kPadB) ||
        !pilot.step(kReleased) || !idleUntilSettled(pilot, kRestAfterB) ||
        !pilot.step(sim::kPadB) || !pilot.step(kReleased) ||
        !idleUntilSettled(pilot, kRestAfterB)) {
      return false;
    }
    if (!objectCarried(pilot.simulation(), before)) {
      return pilot.fail("the object did not come back");
    }
  }
  if (inventoryWord(pilot.simulation(), 4) != command.count) {
    return pilot.fail("not held out after the turns");
  }
  return true;
}

// The ticks "leave" keeps to the screen before pressing C on it.
int64_t leaveStayTicks(const RouteCommand& command) {
  return command.count < 0 ? kLeaveStayTicks : command.count;
}

bool runLeave(Pilot& pilot, const RouteCommand& command) {
  if (!pilot.idleWhile(kLeaveScreenTicks,
                       [](const sim::Simulation& s) { return tickKind(s) != 'W'; })) {
    return false;
  }
  if (tickKind(pilot.simulation()) != 'W') return pilot.fail("no screen came");
  if (!pilot.idleWhile(leaveStayTicks(command),
                       [](const sim::Simulation& s) { return tickKind(s) == 'W'; })) {
    return false;
  }
  static constexpr uint8_t kLeavePads[] = {sim::kPadC, sim::kPadC, kReleased, kReleased};
  for (int64_t i = 0; i < kLeavePressTicks && tickKind(pilot.simulation()) == 'W'; ++i) {
    if (!pilot.step(kLeavePads[i % 4])) return false;
  }
  return pilot.play(kReleased, kLeaveRelease);
}

// Appends printf-formatted text.
void appendf(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& text, const char* format, ...) {
  char buffer[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  text += buffer;
}

// " N@x,y" for every untaken star of the area.
std::string starsOutOfReach(const world::Area& area, const Pilot& pilot) {
  std::string text;
  for (const world::Item& item : area.items) {
    if (item.type != kItemStar || takenBit(pilot.simulation(), item.flag)) continue;
    appendf(text, " %d@%d,%d", item.flag, item.x, item.y);
  }
  return text;
}

bool runCollect(Pilot& pilot, const RouteCommand& command) {
  const world::Area* area = pilot.world().area(static_cast<int>(pilot.simulation().area));
  if (area == nullptr) return true;
  const bool tries = command.args == " try";
  const std::vector<int64_t> skip = skippedStars(command);
  const std::vector<Condition> goal = withConditions(command.conditions, "taken stand");
  int64_t limit = nodeLimitOf(command);
  if (tries && limit > kTryNodeLimit) limit = kTryNodeLimit;
  while (itemsLeftHere(*area, pilot, skip) > 0) {
    const Baseline baseline = baselineOf(pilot.simulation());
    RoutePath path = searchWithRetry(pilot, goal, viaAreas(command), baseline, limit);
    if (!path) {
      // A search ended by a defect of the data (its reason is the error text) fails even "try".
      if (tries && pilot.error().empty()) {
        std::printf("  collect: %d left here\n", itemsLeftHere(*area, pilot, skip));
        return true;
      }
      return pilot.fail("a star out of reach:" + starsOutOfReach(*area, pilot));
    }
    if (!pilot.replay(*path) || !idleUntilSettled(pilot, kRestAfterStar)) return false;
  }
  return true;
}

bool runSub(Pilot& pilot, const RouteCommand& command) {
  if (!pilot.idleWhile(kSubgameWait, [](const sim::Simulation& s) { return tickKind(s) != 'G'; })) {
    return false;
  }
  if (tickKind(pilot.simulation()) != 'G') return pilot.fail("no subgame came");
  // "sea" and "tower" have players of their own, any other kind a plan.
  return playSubgameCommand(pilot, command.args);
}

bool runCommand(Pilot& pilot, const RouteCommand& command, const Baseline& baseline) {
  const std::string& word = command.word;
  if (word == "press") return runPress(pilot, command);
  if (word == "hold" || word == "wait") return runHoldOrWait(pilot, command, baseline);
  if (word == "reach") return runReach(pilot, command, baseline);
  if (word == "ride") return runRide(pilot, command, baseline);
  if (word == "pick") return runPick(pilot, command, baseline);
  if (word == "drop") return runDrop(pilot, command, baseline);
  if (word == "front") return runFront(pilot, command, baseline);
  if (word == "leave") return runLeave(pilot, command);
  if (word == "collect") return runCollect(pilot, command);
  if (word == "sub") return runSub(pilot, command);
  return pilot.fail("unknown command '" + word + "'");
}

// ---- Stored ticks -------------------------------------------------------------------------------

// The most ticks a command can play when it is solved, for the commands whose ticks do not hang
// on a route search; nothing for the others. A sub-game's player plays at most what each of its
// phases allows, after the wait for the sub-game.
std::optional<int64_t> mostTicksOf(const sim::RomView& rom, const RouteCommand& command) {
  const std::string& word = command.word;
  if (word == "sub") {
    // Reading what the phases need from the ROM leaves the live game's record of failed reads
    // as it was: the player reads it again, and the game is stopped by it, only where it plays.
    const sim::RomReadScope romScope(rom);
    int64_t most = kSubgameWait;
    for (const LivePhase& phase : subgameLivePhases(rom, command.args)) most += phase.most;
    return most;
  }
  if (word == "hold" || word == "wait") {
    // The tick with index kHoldTimeout fails the command.
    return command.count >= 0 ? std::min<int64_t>(command.count, kHoldTimeout) : kHoldTimeout;
  }
  if (word == "press") return pressTicks(command) + kPressRelease + kPressLockTicks;
  const int64_t dropTicks = kRestBeforeB + kPressOfB + kRestAfterB;
  if (word == "front") return kFrontTurns * (dropTicks + kPressOfB + kRestAfterB);
  if (word == "drop" && command.conditions.empty()) return dropTicks;
  if (word == "leave") {
    return kLeaveScreenTicks + leaveStayTicks(command) + kLeavePressTicks + kLeaveRelease;
  }
  return std::nullopt;
}

int64_t ticksOf(const PadRuns& runs) {
  int64_t ticks = 0;
  for (const PadRun& run : runs) ticks += run.length;
  return ticks;
}

// ---- What a command could play live -----------------------------------------------------------

// The window of a search's last states whose distinct keys are counted, in longest moves.
constexpr int64_t kWindowMoves = 4;

LivePhase fixedTicks(uint8_t pad, int64_t ticks) {
  LivePhase phase;
  phase.pads = {pad};
  phase.most = ticks;
  return phase;
}

LivePhase whilePhase(std::vector<uint8_t> pads, int64_t most, SimulationTest going,
                     bool failAtMost = false) {
  LivePhase phase;
  phase.kind = LivePhase::Kind::kWhile;
  phase.pads = std::move(pads);
  phase.most = most;
  phase.going = std::move(going);
  phase.failAtMost = failAtMost;
  return phase;
}

LivePhase idlePhase(int64_t most, SimulationTest going) {
  return whilePhase({kReleased}, most, std::move(going));
}

// idleUntilSettled as a phase.
LivePhase settlePhase(int64_t most) {
  return idlePhase(most, [](const sim::Simulation& s) { return heroUnsettled(s); });
}

// The path of a route search for the goal from this state: it plays only in the game proper,
// ends at the first tick where the goal holds (and stays safe, with "safe"), and passes no state
// the search prunes. A retry searches again under the same prunes ("maxloss" 8 only where the
// goal gives none, below the default allowance).
LivePhase searchPhase(const std::vector<Condition>& goal, const Baseline& baseline,
                      const RouteCommand& command, int64_t nodeLimit,
                      const sim::Simulation& start) {
  LivePhase phase;
  phase.kind = LivePhase::Kind::kSearch;
  const SearchSettings settings = searchSettings(goal);
  phase.goal = [goal, baseline, safe = settings.safe](const sim::Simulation& s) {
    return testConditions(goal, s, baseline) && (safe <= 0 || goalStaysSafe(s, safe, nullptr));
  };
  const int64_t lives = start.lives;
  const int64_t energyLimit = energyLimitOf(damageValue(start), settings.maxloss);
  phase.barred = [settings, lives, energyLimit,
                  allowed =
                      allowedAreasOf(goal, viaAreas(command), start)](const sim::Simulation& s) {
    return !s.endText.empty() || prunedState(s, settings, lives, energyLimit, allowed);
  };
  phase.playable = [](const sim::Simulation& s) { return tickKind(s) == 'S'; };
  phase.moves = movePads();
  // The most detailed key: equal keys under it are equal under whichever the search used.
  phase.key = [](const sim::Simulation& s) { return searchStateKey(s.state(), true, true); };
  phase.longestMove = longestMoveTicks();
  const auto rows = static_cast<int64_t>(walkingMoves().size());
  phase.most = (std::max<int64_t>(nodeLimit, 1) + rows) * phase.longestMove;
  return phase;
}

// What a command, solved, could play from where its stored entry begins, followed tick by tick
// as the entry plays: before each stored tick, whether the live command could still be playing
// there (with that pad); after the last, whether it would have ended there. A phase whose end
// leaves a choice (search or not, another turn, another star) is chosen from the state it ends
// in, as the command chooses.
class LivePlay {
 public:
  LivePlay(Pilot& pilot, const RouteCommand& command, const Baseline& baseline)
      : pilot_(pilot), command_(command), baseline_(baseline) {}

  bool goesOn(const sim::Simulation& s, uint8_t pad) {
    while (true) {
      if (!enter(s)) return false;
      switch (judge(s)) {
        case Verdict::kFail:
          return stop(false);
        case Verdict::kOver:
          if (!leave(s)) return false;
          continue;
        case Verdict::kTick:
          if (!plays(*phase_, pad)) return stop(false);
          ++played_;
          return true;
      }
    }
  }

  bool endsHere(const sim::Simulation& s) {
    while (true) {
      if (!enter(s)) return !failed_;
      if (phase_->kind == LivePhase::Kind::kSearch && played_ == 0 && phase_->findsNothing) {
        return phase_->findsNothing(s);
      }
      switch (judge(s)) {
        case Verdict::kFail:
        case Verdict::kTick:
          return false;
        case Verdict::kOver:
          if (!leave(s)) return false;
          continue;
      }
    }
  }

  // Whether a "sub" entry played into its sub-game.
  bool subgameCame() const { return subgameCame_; }

 private:
  enum class Verdict { kTick, kOver, kFail };

  bool stop(bool ok) {
    finished_ = true;
    failed_ = !ok;
    phase_.reset();
    return false;
  }

  // Whether the phase plays the pad on its next tick.
  bool plays(const LivePhase& p, uint8_t pad) const {
    if (p.pads.empty()) return p.moves.test(pad);
    return pad == p.pads[static_cast<size_t>(played_) % p.pads.size()];
  }

  // Makes sure a phase is under way; false once the command has ended.
  bool enter(const sim::Simulation& s) {
    if (finished_) return false;
    if (phase_) return true;
    phase_ = next(s);
    played_ = 0;
    keys_.clear();
    stretchEnd_ = nullptr;
    stretchFrom_ = 0;
    recent_.clear();
    inWindow_.clear();
    if (!phase_) finished_ = true;
    return phase_.has_value();
  }

  bool leave(const sim::Simulation& s) {
    if (phase_->holdsAfter && !phase_->holdsAfter(s)) return stop(false);
    phase_.reset();
    return true;
  }

  Verdict judge(const sim::Simulation& s) {
    const LivePhase& p = *phase_;
    switch (p.kind) {
      case LivePhase::Kind::kTicks:
        return played_ < p.most ? Verdict::kTick : Verdict::kOver;
      case LivePhase::Kind::kWhile:
        if (!p.going(s)) return Verdict::kOver;
        if (played_ >= p.most) return p.failAtMost ? Verdict::kFail : Verdict::kOver;
        return Verdict::kTick;
      case LivePhase::Kind::kSearch:
        break;
    }
    if (played_ > 0) {
      if (p.barredFirst && p.barred && p.barred(s)) return Verdict::kFail;
      if (p.goal(s)) return Verdict::kOver;
      if (!p.barredFirst && p.barred && p.barred(s)) return Verdict::kFail;
    }
    // A new stretch of searches begins where the last search set off from could have ended.
    if (p.searchEnd) {
      if (!stretchEnd_) {
        stretchEnd_ = p.searchEnd(s);
      } else if (played_ > stretchFrom_ && stretchEnd_(s)) {
        stretchEnd_ = p.searchEnd(s);
        stretchFrom_ = played_;
        keys_.clear();
      }
    }
    const uint64_t key = p.key(s);
    keys_.insert(key);
    const auto distinct = static_cast<int64_t>(keys_.size());
    const int64_t paths = std::max<int64_t>(p.pathsPerStretch, 1);
    if (played_ >= p.most ||
        played_ - stretchFrom_ > (paths * distinct + paths - 1) * p.longestMove) {
      return Verdict::kFail;
    }
    // Every longestMove states in a row hold a node of the path, so the last kWindowMoves times
    // that many states hold at least kWindowMoves distinct keys: a hero at a standstill or
    // against a wall is found within a few moves, however many places the path passed before.
    const auto window = static_cast<size_t>(kWindowMoves * p.longestMove);
    recent_.push_back(key);
    ++inWindow_[key];
    if (recent_.size() > window) {
      const auto oldest = inWindow_.find(recent_.front());
      if (--oldest->second == 0) inWindow_.erase(oldest);
      recent_.pop_front();
    }
    if (recent_.size() == window && inWindow_.size() < static_cast<size_t>(kWindowMoves)) {
      return Verdict::kFail;
    }
    if (p.playable && !p.playable(s)) return Verdict::kFail;
    return Verdict::kTick;
  }

  // The command's next phase from this state; nothing once it has ended (failed_ set when it
  // would have failed there).
  std::optional<LivePhase> next(const sim::Simulation& s);
  std::optional<LivePhase> fail() {
    failed_ = true;
    return std::nullopt;
  }

  Pilot& pilot_;
  const RouteCommand& command_;
  const Baseline& baseline_;
  int step_ = 0;
  std::optional<LivePhase> phase_;
  int64_t played_ = 0;
  // A search phase's keys since its stretch began (at `stretchFrom_` ticks into the phase), and
  // where that stretch's search ends at the earliest.
  std::unordered_set<uint64_t> keys_;
  int64_t stretchFrom_ = 0;
  SimulationTest stretchEnd_;
  // The keys of the search's last states, oldest first, and how often each is among them.
  std::deque<uint64_t> recent_;
  std::unordered_map<uint64_t, int64_t> inWindow_;
  bool finished_ = false;
  bool failed_ = false;
  bool subgameCame_ = false;
  // "front": the turns taken and the object in front before this one; "collect": its area;
  // "sub": the player's phases.
  int turns_ = 0;
  int64_t frontBefore_ = -1;
  const world::Area* area_ = nullptr;
  std::vector<LivePhase> subgamePhases_;
  size_t subgameAt_ = 0;
};

std::optional<LivePhase> LivePlay::next(const sim::Simulation& s) {
  const RouteCommand& c = command_;
  const std::string& word = c.word;
  const int at = step_++;
  const auto holds = [&](const std::vector<Condition>& conditions) {
    return testConditions(conditions, s, baseline_);
  };
  const auto liftMovingTest = [this](const sim::Simulation& t) {
    static const std::vector<Condition> moving = withConditions({}, "liftmoving");
    return testConditions(moving, t, baseline_);
  };
  const int64_t nodes = nodeLimitOf(c);

  if (word == "press") {
    if (at == 0) return fixedTicks(c.pad, pressTicks(c));
    if (at == 1) return fixedTicks(kReleased, kPressRelease);
    if (at == 2) {
      return idlePhase(kPressLockTicks,
                       [](const sim::Simulation& t) { return t.lock != 0 && tickKind(t) == 'S'; });
    }
    return std::nullopt;
  }
  if (word == "hold" || word == "wait") {
    if (at > 0) return std::nullopt;
    // Within the count the count ends it; past kHoldTimeout ticks the command fails.
    const bool counted = c.count >= 0 && c.count <= kHoldTimeout;
    return whilePhase(
        {word == "hold" ? c.pad : kReleased}, counted ? c.count : kHoldTimeout,
        [this](const sim::Simulation& t) {
          return command_.conditions.empty() || !testConditions(command_.conditions, t, baseline_);
        },
        !counted);
  }
  if (word == "reach") {
    if (at > 0 || holds(c.conditions)) return std::nullopt;
    return searchPhase(c.conditions, baseline_, c, nodes, s);
  }
  if (word == "ride") {
    const std::vector<Condition> goal = withConditions(c.conditions, "centred stand");
    switch (at) {
      case 0:
        return idlePhase(400, liftMovingTest);
      case 1:
        if (!holds(goal)) return searchPhase(goal, baseline_, c, nodes, s);
        return next(s);
      case 2:
        return idlePhase(400, liftMovingTest);
      case 3:
        if (!holds(goal)) return fail();
        return fixedTicks(sim::kPadB, 1);
      case 4:
        return fixedTicks(kReleased, 1);
      case 5:
        return whilePhase(
            {kReleased}, 30, [=](const sim::Simulation& t) { return !liftMovingTest(t); }, true);
      case 6:
        return idlePhase(2000, liftMovingTest);
      case 7:
        return idlePhase(50, [](const sim::Simulation& t) { return t.lock != 0; });
      default:
        return std::nullopt;
    }
  }
  if (word == "pick") {
    const std::vector<Condition> goal =
        withConditions(c.conditions, "near=" + std::to_string(c.count) + " stand");
    switch (at) {
      case 0:
        if (!holds(goal)) return searchPhase(goal, baseline_, c, nodes, s);
        return next(s);
      case 1:
        return fixedTicks(sim::kPadB, 1);
      case 2:
        return fixedTicks(kReleased, 1);
      case 3:
        return settlePhase(kRestBeforeB);
      default:
        return std::nullopt;
    }
  }
  if (word == "drop") {
    switch (at) {
      case 0:
        if (!c.conditions.empty() && !holds(c.conditions)) {
          return searchPhase(c.conditions, baseline_, c, nodes, s);
        }
        return next(s);
      case 1:
        if (inventoryWord(s, 4) != c.count) return fail();
        return settlePhase(kRestBeforeB);
      case 2:
        return fixedTicks(sim::kPadB, 1);
      case 3:
        return fixedTicks(kReleased, 1);
      case 4:
        return settlePhase(kRestAfterB);
      default:
        return std::nullopt;
    }
  }
  if (word == "front") {
    // Step 0 decides; steps 1 to 8 are one turn (7 phases, then its check); then the last check.
    static const std::vector<Condition> free = withConditions({}, "free");
    if (at == 0) {
      if (inventoryWord(s, 4) == c.count) return std::nullopt;
      if (!holds(free) || inDoorway(pilot_.world(), s)) return fail();
      return next(s);
    }
    const int phase = (at - 1) % 8;
    if (phase == 0) {
      frontBefore_ = inventoryWord(s, 4);
      if (turns_ >= kFrontTurns || frontBefore_ < 0 || frontBefore_ == c.count) {
        if (inventoryWord(s, 4) != c.count) return fail();
        return std::nullopt;
      }
    }
    switch (phase) {
      case 0:
        return settlePhase(kRestBeforeB);
      case 1:
      case 4:
        return fixedTicks(sim::kPadB, 1);
      case 2:
      case 5:
        return fixedTicks(kReleased, 1);
      case 3:
      case 6:
        return settlePhase(kRestAfterB);
      default:
        if (!objectCarried(s, frontBefore_)) return fail();
        ++turns_;
        return next(s);
    }
  }
  if (word == "leave") {
    switch (at) {
      case 0:
        return idlePhase(kLeaveScreenTicks,
                         [](const sim::Simulation& t) { return tickKind(t) != 'W'; });
      case 1:
        if (tickKind(s) != 'W') return fail();
        return idlePhase(leaveStayTicks(c),
                         [](const sim::Simulation& t) { return tickKind(t) == 'W'; });
      case 2:
        return whilePhase({sim::kPadC, sim::kPadC, kReleased, kReleased}, kLeavePressTicks,
                          [](const sim::Simulation& t) { return tickKind(t) == 'W'; });
      case 3:
        return fixedTicks(kReleased, kLeaveRelease);
      default:
        return std::nullopt;
    }
  }
  if (word == "collect") {
    // Step 0 takes the area; then a search for a star and the rest after it, in turn.
    if (at == 0) {
      area_ = pilot_.world().area(static_cast<int>(s.area));
      if (area_ == nullptr) return std::nullopt;
      return next(s);
    }
    if (at % 2 == 0) return settlePhase(kRestAfterStar);
    if (itemsLeftHere(*area_, pilot_, skippedStars(c)) == 0) return std::nullopt;
    const bool tries = c.args == " try";
    const int64_t limit = tries ? std::min(nodes, kTryNodeLimit) : nodes;
    const std::vector<Condition> goal = withConditions(c.conditions, "taken stand");
    LivePhase search = searchPhase(goal, baselineOf(s), c, limit, s);
    if (tries) {
      // "try" ends where its search finds no star left to take: the search is run to know.
      search.findsNothing = [this, goal, limit](const sim::Simulation& t) {
        const RoutePath path =
            searchWithRetry(pilot_, goal, viaAreas(command_), baselineOf(t), limit);
        return !path && pilot_.error().empty();
      };
    }
    return search;
  }
  if (word == "sub") {
    if (at == 0) {
      return idlePhase(kSubgameWait, [](const sim::Simulation& t) { return tickKind(t) != 'G'; });
    }
    if (at == 1) {
      if (tickKind(s) != 'G') return fail();
      subgameCame_ = true;
      subgamePhases_ = subgameLivePhases(pilot_.rom(), c.args);
    }
    if (subgameAt_ < subgamePhases_.size()) return subgamePhases_[subgameAt_++];
    return std::nullopt;
  }
  return fail();
}

// Plays a cache entry's runs while the live command could go on; false at the first tick it
// could not, at the first step that fails, and when the command would not have ended where the
// entry ends.
bool replayRuns(Pilot& pilot, const PadRuns& runs, LivePlay& live) {
  for (const PadRun& run : runs) {
    for (uint32_t i = 0; i < run.length; ++i) {
      if (!live.goesOn(pilot.simulation(), run.pad) || !pilot.step(run.pad)) return false;
    }
  }
  return live.endsHere(pilot.simulation());
}

// Whether a command whose stored pads were replayed ended where a solved one must end: the check
// that ends the same command on a miss. (The key holds neither the areas' solidity maps nor the
// program, so an entry can be stale after either changed.) "collect" looks at the stars of the
// area it began in, as its search loop does, wherever the replay ended.
bool hitStillHolds(const Pilot& pilot, const RouteCommand& command, const Baseline& baseline,
                   int64_t areaBefore, size_t played) {
  const sim::Simulation& s = pilot.simulation();
  const std::string& word = command.word;
  if (word == "reach") return testConditions(command.conditions, s, baseline);
  if (word == "hold" || word == "wait") {
    if (command.count >= 0 && played == static_cast<size_t>(command.count)) return true;
    return !command.conditions.empty() && testConditions(command.conditions, s, baseline);
  }
  if (word == "pick") return objectCarried(s, command.count);
  if (word == "drop") return dropped(pilot, command.count);
  if (word == "front") return inventoryWord(s, 4) == command.count;
  if (word == "collect" && command.args != " try") {
    const world::Area* area = pilot.world().area(static_cast<int>(areaBefore));
    return area == nullptr || itemsLeftHere(*area, pilot, skippedStars(command)) == 0;
  }
  return true;
}

}  // namespace

bool replayStoredEntry(Pilot& pilot, const RouteCommand& command, const PadRuns& runs,
                       int64_t* played) {
  if (played != nullptr) *played = 0;
  // An entry longer than its command can play is not played at all.
  const std::optional<int64_t> most = mostTicksOf(pilot.rom(), command);
  if (most && ticksOf(runs) > *most) return false;
  const sim::Simulation& s = pilot.simulation();
  const Baseline baseline = baselineOf(s);
  const int64_t livesBefore = s.lives;
  const int64_t areaBefore = s.area;
  const size_t ticksBefore = pilot.tickCount();
  Pilot::Checkpoint before = pilot.checkpoint();
  LivePlay live(pilot, command, baseline);
  // A life lost outside "sub" fails the command, as a stop does.
  const bool fits =
      replayRuns(pilot, runs, live) && s.stopReason.empty() &&
      (s.lives >= livesBefore || command.word == "sub") &&
      hitStillHolds(pilot, command, baseline, areaBefore, pilot.tickCount() - ticksBefore) &&
      (command.word != "sub" || live.subgameCame());
  if (played != nullptr) *played = static_cast<int64_t>(pilot.tickCount() - ticksBefore);
  if (!fits) {
    pilot.restore(before);
    pilot.clearError();
  }
  return fits;
}

namespace {

// ---- "show" -------------------------------------------------------------------------------------

// A record number of "show": digits only, at most nine of them.
std::optional<int64_t> recordNumber(std::string_view digits) {
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  return std::stoll(std::string(digits));
}

// The record a "show" word names: "lift" or "obj" followed by a number, as the next word ("lift
// 3", which takes that word too) or joined to it ("lift3"). Nothing for any other word.
std::optional<int64_t> recordNamed(const std::vector<std::string_view>& words, size_t& i,
                                   std::string_view kind) {
  const std::string_view word = words[i];
  if (word == kind) {
    if (i + 1 >= words.size()) return std::nullopt;
    std::optional<int64_t> number = recordNumber(words[i + 1]);
    if (number) ++i;
    return number;
  }
  if (!word.starts_with(kind)) return std::nullopt;
  return recordNumber(word.substr(kind.size()));
}

void showState(const Pilot& pilot, const RouteCommand& command) {
  const sim::Simulation& s = pilot.simulation();
  std::string text;
  appendf(text, "line %d: show", command.line);
  const std::vector<std::string_view> words = splitWords(command.args);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::string name(word);
    if (std::optional<int64_t> lift = recordNamed(words, i, "lift")) {
      appendf(text, " %s[", name.c_str());
      if (*lift >= kLiftCount) {
        text += " none";
      } else {
        for (size_t w = 0; w < 9; ++w) {
          appendf(text, " %lld",
                  static_cast<long long>(signedWordAt(
                      s.lifts, static_cast<size_t>(*lift) * sim::lift::kRecordBytes + 2 * w)));
        }
      }
      text += " ]";
    } else if (std::optional<int64_t> object = recordNamed(words, i, "obj")) {
      if (*object >= sim::object::kCount) {
        appendf(text, " %s[ none ]", name.c_str());
      } else {
        appendf(text, " %s[ area %lld x %lld y %lld frame %lld ]", name.c_str(),
                static_cast<long long>(*objectWord(s, *object, 0)),
                static_cast<long long>(*objectWord(s, *object, 1)),
                static_cast<long long>(*objectWord(s, *object, 2)),
                static_cast<long long>(*objectWord(s, *object, 5)));
      }
    } else if (word == "stars") {
      for (int id = 0; id < 64; ++id) {
        const world::Area* area = pilot.world().area(id);
        if (area == nullptr) continue;
        std::string entries;
        for (const world::Item& item : area->items) {
          const bool star = item.type == kItemStar, fruit = isFruit(item);
          if ((!star && !fruit) || takenBit(s, item.flag)) continue;
          appendf(entries, "%s%d@%d,%d", star ? " " : " fruit ", item.flag, item.x, item.y);
        }
        if (!entries.empty()) {
          appendf(text, "\n  area %d:", id);
          text += entries;
        }
      }
    } else if (const auto field = scalarFieldNamed(word)) {
      appendf(text, " %s=%lld", name.c_str(), static_cast<long long>(s.*field));
    }
  }
  std::printf("%s\n", text.c_str());
}

// ---- One command --------------------------------------------------------------------------------

// Runs one command and reports it; false when the route ends here as failed.
bool runLine(Run& run, const RouteCommand& command) {
  Pilot& pilot = run.pilot;
  pilot.clearError();
  const sim::Simulation& s = pilot.simulation();
  const uint64_t fingerprint = stateFingerprint(s);
  const int64_t livesBefore = s.lives;
  const int64_t damageBefore = damageValue(s);
  const Baseline baseline = baselineOf(s);
  const size_t ticksBefore = pilot.tickCount();

  if (command.word == "expect") {
    if (testConditions(command.conditions, s, baseline)) return true;
    std::printf("line %d: expect failed at tick %zu: %s\n", command.line, pilot.tickCount(),
                describeState(s).c_str());
    return false;
  }
  if (command.word == "mark") {
    if (run.log != nullptr) {
      std::string line;
      appendf(line, "mark %d tick %zu ", command.line, pilot.tickCount());
      run.log->write(line + command.args + "\n");
    }
    return true;
  }
  if (command.word == "show") {
    showState(pilot, command);
    return true;
  }

  // A life lost outside "sub" fails the command, as a stop does.
  auto judged = [&](bool ok) {
    if (ok && !s.stopReason.empty()) {
      pilot.setError("the simulation stopped: " + s.stopReason);
      ok = false;
    }
    if (ok && s.lives < livesBefore && command.word != "sub") {
      pilot.setError("a life was lost");
      ok = false;
    }
    return ok;
  };

  bool ok = false;
  bool solved = false;
  const CacheKey key{fingerprint, command.text};
  const auto entry = run.cache.find(key);
  if (entry != run.cache.end()) {
    ok = replayStoredEntry(pilot, command, entry->second);
    if (ok) {
      ++run.reused;
    } else {
      std::printf("line %d: the stored ticks no longer fit; solving it again\n", command.line);
    }
  }
  if (!ok) {
    solved = true;
    ok = judged(runCommand(pilot, command, baseline));
  }
  if (!ok) {
    if (!s.stopReason.empty() && pilot.error().empty()) {
      pilot.setError("the simulation stopped: " + s.stopReason);
    }
    std::printf("line %d: '%s' failed (%s) at tick %zu: %s\n", command.line, command.text.c_str(),
                pilot.error().c_str(), pilot.tickCount(), describeState(s).c_str());
    return false;
  }

  if (solved) {
    PadRuns runs;
    for (size_t i = ticksBefore; i < pilot.tickCount(); ++i) {
      appendPads(runs, InputRecording::padOf(pilot.ticks()[i]), 1);
    }
    run.cache[key] = std::move(runs);
  }
  const int64_t rise = damageValue(s) - damageBefore;
  if (rise > kDamageWarning) {
    std::printf("WARNING line %d: %lld energy lost\n", command.line, static_cast<long long>(rise));
  }
  const std::string state = describeState(s);
  std::printf("line %4d  ticks %6zu-%6zu  %s\n", command.line, ticksBefore, pilot.tickCount(),
              state.c_str());
  if (run.log != nullptr) {
    std::string line;
    appendf(line, "line %d ticks %zu-%zu ", command.line, ticksBefore, pilot.tickCount());
    run.log->write(line + state + " | " + command.text + "\n");
  }
  std::fflush(stdout);
  return true;
}

// Whether the recording's file can be written, checked before anything is played: the file
// writer opens its temporary file beside it and drops it again, so that the file (or the one a
// link there names) is left as it is.
bool recordingWritable(const OutputPath& out) {
  return FileWriter(out).opened();
}

// The run's last line: how it ended, its ticks and reused commands, and the recording when it was
// written whole (a recording that could not be written, or was cut short, is not named as the
// run's).
void printSummary(bool success, size_t ticks, size_t reused,
                  const std::filesystem::path* recording) {
  std::printf("%s: %zu ticks (%zu commands reused)", success ? "route complete" : "FAILED", ticks,
              reused);
  if (recording != nullptr) {
    std::printf(" -> %s\n", recording->c_str());
  } else {
    std::printf(", no recording written\n");
  }
  std::fflush(stdout);
}

}  // namespace

int runAutopilot(const world::World& world, const sim::RomView& rom,
                 const std::filesystem::path& route, const std::filesystem::path& out,
                 const std::filesystem::path& log, const std::filesystem::path& states,
                 const std::filesystem::path& dataRoot) {
  std::optional<std::vector<RouteCommand>> commands = readRoute(route, rom);
  if (!commands) return 2;
  // No output may take the place of the route or its cache, the data, nor another output (the
  // one that took its place last would leave the other lost under status 0): nothing is written
  // then.
  const std::filesystem::path cachePath = cachePathOf(route);
  RunFiles files(dataRoot);
  files.reads(route, "the route or its cache");
  files.rewrites(cachePath, "the route or its cache");
  files.writes(out);
  files.writes(log);
  files.writes(states);
  if (!files.check()) return 2;

  Pilot pilot(world, rom);
  sim::Simulation& simulation = pilot.simulation();
  if (!simulation.newGame(0)) {
    std::printf("the new game: %s\n", simulation.stopReason.c_str());
    return 3;
  }
  const int64_t lives = simulation.lives;

  // The recording, the log and the states table are opened before anything is played; one that
  // cannot be is named (by the file writer, for the log and the states table) and nothing is
  // played.
  auto refused = [&] {
    printSummary(false, 0, 0, nullptr);
    return 1;
  };
  const std::optional<OutputPath> recording = files.output(out);
  if (!recording || !recordingWritable(*recording)) {
    logMessage(kLogError, "could not write the input recording %s", out.c_str());
    return refused();
  }
  // The log and the states table take their paths' places only once whole (when they are
  // closed); a write that fails is named then, and the run fails.
  std::optional<FileWriter> logFile;
  if (!log.empty()) {
    const std::optional<OutputPath> logPath = files.output(log);
    if (!logPath || !logFile.emplace(*logPath).opened()) return refused();
  }
  if (!states.empty()) {
    const std::optional<OutputPath> statesPath = files.output(states);
    if (!statesPath || !pilot.openStatesTable(*statesPath)) return refused();
  }

  // A cache file that exists and cannot be read is used as an empty one and left as it is:
  // rewriting it would drop whatever it holds, and a pipe would be waited on.
  const std::optional<RouteCache> loaded = readCache(cachePath);
  RouteCache cache = loaded.value_or(RouteCache{});
  Run run{pilot, cache, logFile ? &*logFile : nullptr, 0};
  bool completed = true;
  for (const RouteCommand& command : *commands) {
    if (!runLine(run, command)) {
      completed = false;
      break;
    }
  }

  if (loaded) {
    if (const std::optional<OutputPath> cacheFile = files.output(cachePath)) {
      writeCache(*cacheFile, cache);
    }
  }
  bool written = !logFile || logFile->finish();
  written = pilot.closeStatesTable() && written;

  InputRecorder recorder;
  recorder.begin(0, lives, kAutopilotFrameCount, *recording);
  const bool opened = recorder.recording();
  for (uint16_t tick : pilot.ticks()) {
    recorder.tick(InputRecording::kindOf(tick), InputRecording::padOf(tick));
  }
  recorder.end(completed ? kRouteEnd : kRouteFailed);
  const bool recorded = opened && !recorder.writeFailed();
  written = written && recorded;

  const bool success = completed && written;
  printSummary(success, pilot.tickCount(), run.reused, recorded ? &out : nullptr);
  return success ? 0 : 1;
}

}  // namespace app
