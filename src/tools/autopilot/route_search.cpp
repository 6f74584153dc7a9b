// The route search: the two move tables, the goal's settings and targets, the heuristic, the
// state key, one tick of a move, the best-first search over stored states and its retry.
#include "tools/autopilot/route_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>
#include <unordered_set>
#include <utility>

#include "app/recording.h"
#include "sim/actor_record.h"
#include "sim/rom_view.h"
#include "tools/autopilot/node_store.h"

namespace app {

// When non-null, searchRoute appends the parent, pads and priority of every node it adds, in the
// order it adds them to the tree, and the index of every node it pops. The root is recorded with
// parent -1 and no pads.
SearchWatch* gSearchWatch = nullptr;

namespace {

// Every unit of energy lost costs this many ticks ("lowloss" doubles it).
constexpr double kEnergyCost = 30;
// Used in a child's cost: each unit of damage gained over the popped state adds this many ticks.
// Example: a 12-tick row that loses 2 costs 12 + 2·30 = 72 normally, and 12 + 2·60 = 132 with
// "lowloss".
constexpr double kLowLossEnergyCost = 60;
// Ticks of the settle pad at most after a jump row.
constexpr int kSettleTicks = 120;
// The retry's energy allowance.
constexpr int64_t kRetryMaxLoss = 8;

// The hero's other way of moving: `variant_ad` with byte 1 of `item_flags`.
constexpr size_t kVariantItemByte = 1;

// The record sizes and fields the key reads.
constexpr size_t kDoorRecordBytes = 8;
constexpr size_t kPlatformRecordBytes = 12;
// The platform's x is the signed word at byte 2 of its 12-byte record.
constexpr size_t kPlatformXWord = 2;
// A platform record, or the walker's bytes, enter the key only when their x lies within this many
// pixels of the hero's x. Actors use kActorReach.
constexpr int64_t kPlatformReach = 159;
constexpr int64_t kActorReach = 111;
constexpr size_t kWalkerKeyBytes = 8;
constexpr size_t kArea9KeyBytes = 16;
// The 16 area-9 bytes are hashed only while the hero's x is strictly between these two values, and
// only when the search is not "timed" in area 1.
constexpr int64_t kArea9From = 300;
constexpr int64_t kArea9To = 620;

// The item kind the heuristic aims at beside stars when the goal takes stars ("taken").
constexpr int kItemStarOther = 4;

// Both parts must hold: a nonzero `variant_ad` alone, or an `item_flags` shorter than two bytes,
// counts as walking. The result picks the move table for a popped state.
bool variantState(const sim::GameState& state) {
  return state.variant_ad != 0 && state.item_flags.size() > kVariantItemByte &&
         state.item_flags[kVariantItemByte] != 0;
}

// An area of the world by a number from a route; null for none, also past the ids' range.
const world::Area* areaById(const world::World& world, int64_t id) {
  // Ids outside the int32 range would change value in the cast below, so they are turned away
  // before it, along with negative ids.
  if (id < 0 || id > std::numeric_limits<int32_t>::max()) return nullptr;
  return world.area(static_cast<int>(id));
}

// The first non-negated condition of that name, or null.
const Condition* setting(const std::vector<Condition>& goal, std::string_view name) {
  // Negated conditions never count as settings, and for a repeated name only the first one counts.
  for (const Condition& c : goal) {
    if (!c.negate && c.name == name) return &c;
  }
  return nullptr;
}

}  // namespace

// Example: damage 5 with "maxloss" 12 gives a limit of 17. With damage near the top of the range
// and a positive "maxloss", the sum saturates at the int64 maximum.
int64_t energyLimitOf(int64_t damage, int64_t maxloss) {
  // "maxloss" is any 64-bit number of the route: the sum stops at the ends of the range.
  int64_t limit = 0;
  // An addition can only overflow when both operands have the same sign, so the sign of `maxloss`
  // tells which end was passed. A zero `maxloss` never overflows.
  if (__builtin_add_overflow(damage, maxloss, &limit)) {
    limit = maxloss > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return limit;
}

// Flags like "lowloss" or "dieok" only need to be present, and their values are ignored.
// "maxloss", "weight" and "safe" take their values, so for example "weight" 3 scales the heuristic
// by 3.0. Either "sub" or "mode" allows sub-games.
SearchSettings searchSettings(const std::vector<Condition>& goal) {
  SearchSettings s;
  if (const Condition* c = setting(goal, "maxloss")) s.maxloss = c->value;
  if (const Condition* c = setting(goal, "weight")) s.weight = static_cast<double>(c->value);
  s.lowloss = setting(goal, "lowloss") != nullptr;
  s.dieok = setting(goal, "dieok") != nullptr;
  s.timed = setting(goal, "timed") != nullptr;
  if (const Condition* c = setting(goal, "safe")) s.safe = c->value;
  s.anywhere = setting(goal, "anywhere") != nullptr;
  s.screen = setting(goal, "screen") != nullptr;
  s.sub = setting(goal, "sub") != nullptr || setting(goal, "mode") != nullptr;
  return s;
}

namespace {

// Conditions are read in order, and a later one overwrites what an earlier one set. For example,
// "star" followed by an "x" inequality keeps the star's area but takes the inequality's x. "at"
// and "dropat" set only x: r[0] plus half of r[2], less 10, so r = {100, _, 40, _} gives 110.
SearchTargets targetsOf(const std::vector<Condition>& goal, const sim::Simulation& start) {
  SearchTargets targets;
  targets.goal = goal;
  const world::World& world = *start.world;
  bool items = false;
  bool eaten = false;
  for (const Condition& c : goal) {
    if (c.negate) continue;
    if (c.name == "x" && (c.op == ">" || c.op == ">=" || c.op == "<" || c.op == "<=")) {
      targets.x = c.value;
    } else if (c.name == "walker") {
      targets.area = 1;
      targets.x = signedWordAt(start.a1_walker, 0);
    } else if (c.name == "area" && (c.op == "=" || c.op == "==")) {
      targets.area = c.value;
    } else if (c.name == "near") {
      const std::optional<int64_t> objectArea = objectWord(start.state(), c.value, 0);
      const std::optional<int64_t> objectX = objectWord(start.state(), c.value, 1);
      // If the object lacks either word, "near" leaves the targets unchanged.
      if (objectArea && objectX) {
        targets.area = *objectArea;
        targets.x = *objectX - 4;
      }
    } else if (c.name == "star") {
      // The star's first record, in area order.
      bool seen = false;
      // Areas 0 to 63 are tried in id order, and the first item of kind kItemStar whose flag
      // equals the value wins. If none matches, the targets stay as they were.
      for (int id = 0; id < 64 && !seen; ++id) {
        const world::Area* area = world.area(id);
        if (area == nullptr) continue;
        for (const world::Item& item : area->items) {
          if (item.type == kItemStar && item.flag == c.value) {
            targets.area = id;
            targets.x = item.x - 4;
            seen = true;
            break;
          }
        }
      }
    } else if (c.name == "at" || c.name == "dropat") {
      const std::array<int64_t, 4> r = romRectangle(*start.rom, c.value);
      targets.x = r[0] + r[2] / 2 - 10;
    }
    if (c.name == "taken" || c.name == "eaten") items = true;
    if (c.name == "eaten") eaten = true;
  }
  // Item targets come only from the area the search starts in, and items already taken at the
  // start are left out. "eaten" aims at fruit; otherwise both star kinds are targets.
  if (items) {
    if (const world::Area* area = areaById(world, start.area)) {
      for (const world::Item& item : area->items) {
        const bool wanted =
            eaten ? isFruit(item) : (item.type == kItemStar || item.type == kItemStarOther);
        if (wanted && !takenBit(start.state(), item.flag))
          targets.items.emplace_back(item.x, item.flag);
      }
    }
  }
  return targets;
}

bool allowedArea(const std::vector<int64_t>& allowed, int64_t area) {
  return std::find(allowed.begin(), allowed.end(), area) != allowed.end();
}

// The prune counters, in their report order.
enum PruneKind { kDying, kLife, kEnergy, kScreen, kSubgame, kArea, kOther, kPruneKinds };

// Chooses the report's counter by the first cause that holds, in this order, regardless of the
// goal's settings. A prune that came from a wrong tick kind, a stop, end text or an unsafe goal
// state is counted as kOther when none of these hold.
PruneKind pruneKind(const ExpandContext& context) {
  const sim::Simulation& s = *context.work;
  if (s.dying != 0) return kDying;
  if (s.lives != context.start->lives) return kLife;
  if (damageValue(s) > context.energyLimit) return kEnergy;
  if (s.screen_kind != 0) return kScreen;
  if (s.in_subgame != 0 || s.mode != 0) return kSubgame;
  if (!allowedArea(context.allowedAreas, s.area)) return kArea;
  return kOther;
}

// Whether the goal state stays safe for `ticks` ticks of no input.
bool staysSafe(ExpandContext& context, int64_t ticks) {
  // Passing `romStop` lets a ROM stop found during the safety check reach expandMove, which then
  // prunes the move and ends the search.
  return goalStaysSafe(*context.work, ticks, &context.romStop);
}

}  // namespace

// Plays a copy with pad 0, so the caller's simulation is not stepped. A tick kind other than game
// step ends the check as safe. Any damage gain, change of lives or dying fails it, as does a stop
// on unexported ROM data. Zero ticks is always safe.
bool goalStaysSafe(const sim::Simulation& simulation, int64_t ticks, std::string* romStop) {
  sim::Simulation copy = simulation;
  const int64_t damage = damageValue(copy);
  const int64_t lives = copy.lives;
  for (int64_t k = 0; k < ticks; ++k) {
    if (tickKind(copy) != kGameStepTick) break;
    copy.step(0, 0);
    if (!copy.stopReason.empty() && isUnexportedRomStop(copy.stopReason)) {
      if (romStop != nullptr) *romStop = copy.stopReason;
      return false;
    }
    if (damageValue(copy) > damage || copy.lives != lives || copy.dying != 0) return false;
  }
  return true;
}

// The goal's target area is found by running the same target extraction the heuristic uses. The
// list may hold duplicates, which allowedArea does not mind.
std::vector<int64_t> allowedAreasOf(const std::vector<Condition>& goal,
                                    const std::vector<int64_t>& via, const sim::Simulation& start) {
  std::vector<int64_t> allowed = via;
  allowed.push_back(start.area);
  if (const std::optional<int64_t> area = targetsOf(goal, start).area) allowed.push_back(*area);
  return allowed;
}

// `lives != startLives` prunes a gained life as well as a lost one. "anywhere" waives the area
// test entirely.
bool prunedState(const sim::Simulation& work, const SearchSettings& s, int64_t startLives,
                 int64_t energyLimit, const std::vector<int64_t>& allowedAreas) {
  return (work.dying != 0 && !s.dieok) || work.lives != startLives ||
         damageValue(work) > energyLimit || (work.screen_kind != 0 && !s.screen) ||
         ((work.in_subgame != 0 || work.mode != 0) && !s.sub) ||
         (!s.anywhere && !allowedArea(allowedAreas, work.area));
}

// A settle row counts 120 extra ticks, whether or not its settle phase runs that long. With the
// tables below, the 1-tick settle rows give 1 + 120 = 121, above the longest plain row of 30.
int64_t longestMoveTicks() {
  int64_t longest = 0;
  for (const std::vector<MacroMove>* table : {&variantMoves(), &walkingMoves()}) {
    for (const MacroMove& move : *table) {
      longest = std::max<int64_t>(longest, move.ticks + (move.settle != 0 ? kSettleTicks : 0));
    }
  }
  return longest;
}

// Settle pads are added only for rows that have a settle phase.
PadSet movePads() {
  PadSet pads;
  for (const std::vector<MacroMove>* table : {&variantMoves(), &walkingMoves()}) {
    for (const MacroMove& move : *table) {
      pads.set(static_cast<uint8_t>(move.pad));
      if (move.settle != 0) pads.set(static_cast<uint8_t>(move.settlePad));
    }
  }
  return pads;
}

// Rows are {pad, ticks, settle, settlePad}. The vectors are built once, and the references stay
// valid for the program's life. Row order matters: children are made in this order, so when two
// rows reach the same key, the earlier row's node is the one kept. This table has no settle rows.
const std::vector<MacroMove>& variantMoves() {
  static const std::vector<MacroMove> moves = {
      {0x20, 1, 0, 0x00},  {0x28, 1, 0, 0x00},  {0x24, 1, 0, 0x00},  {0x08, 4, 0, 0x00},
      {0x04, 4, 0, 0x00},  {0x08, 12, 0, 0x00}, {0x04, 12, 0, 0x00}, {0x00, 4, 0, 0x00},
      {0x00, 12, 0, 0x00}, {0x08, 1, 0, 0x00},  {0x04, 1, 0, 0x00},
  };
  return moves;
}

const std::vector<MacroMove>& walkingMoves() {
  static const std::vector<MacroMove> moves = {
      {0x08, 1, 0, 0x00},  {0x04, 1, 0, 0x00},  {0x08, 4, 0, 0x00},  {0x04, 4, 0, 0x00},
      {0x08, 12, 0, 0x00}, {0x04, 12, 0, 0x00}, {0x08, 30, 0, 0x00}, {0x04, 30, 0, 0x00},
      {0x00, 1, 0, 0x00},  {0x00, 8, 0, 0x00},  {0x00, 30, 0, 0x00}, {0x01, 2, 0, 0x00},
      {0x20, 1, 1, 0x00},  {0x28, 1, 1, 0x00},  {0x24, 1, 1, 0x00},  {0x28, 1, 1, 0x08},
      {0x24, 1, 1, 0x04},  {0x02, 2, 0, 0x00},
  };
  return moves;
}

// Item targets take precedence. The distance is half the x gap to the nearest item still untaken,
// and it is 0 once all are taken. Without items and without a target x, it is 0.
double distanceToTargets(const SearchTargets& targets, const sim::Simulation& simulation) {
  const int64_t hx = heroX(simulation);
  if (!targets.items.empty()) {
    bool any = false;
    int64_t best = 0;
    for (const auto& [itemX, bit] : targets.items) {
      if (takenBit(simulation.state(), bit)) continue;
      const int64_t d = std::llabs(itemX - hx);
      if (!any || d < best) best = d;
      any = true;
    }
    return any ? static_cast<double>(best) * 0.5 : 0.0;
  }
  if (!targets.x) return 0;
  int64_t c = 0;
  // In another area, `c` is the difference of the two areas' origins, added to the goal's x values
  // below. Either area missing gives 0.
  if (targets.area && *targets.area != simulation.area) {
    const world::World& world = *simulation.world;
    const world::Area* here = areaById(world, simulation.area);
    const world::Area* there = areaById(world, *targets.area);
    if (here == nullptr || there == nullptr) return 0;
    c = int64_t{here->origin_x} - there->origin_x;
  }
  // The goal's numbers come from the route and may be any 64-bit value: the sums are taken as
  // doubles (exact for every position a game can hold), so none of them can overflow.
  const auto dc = static_cast<double>(c), dhx = static_cast<double>(hx);
  for (const Condition& cond : targets.goal) {
    if (cond.negate || cond.name != "x") continue;
    if (cond.op == ">" || cond.op == ">=") {
      const double h = dc + static_cast<double>(cond.value);
      // While an inequality is unmet, its bound decides the distance. Example: "x >= 250" with the
      // hero at 100 in the same area gives (250 − 100)·0.5 = 75. Once all inequalities are met,
      // the distance falls through to the plain gap to `targets.x`.
      if (dhx < h) return (h - dhx) * 0.5;
    } else if (cond.op == "<" || cond.op == "<=") {
      const double h = dc + static_cast<double>(cond.value);
      if (h < dhx) return (dhx - h) * 0.5;
    }
  }
  return std::fabs(dc + static_cast<double>(*targets.x) - dhx) * 0.5;
}

// `vy` and the animation index enter the key only while they can matter (moving, or also locked
// for the animation), so resting states with stale values merge. With "lowloss", damage is part of
// the key, so equal positions with different damage stay apart.
uint64_t searchStateKey(const sim::GameState& s, bool lowloss, bool timed) {
  StateHash hash;
  const int64_t px = heroX(s);
  const bool moving = s.jump != 0 || s.air != 0;
  const int64_t values[] = {
      s.area,
      px,
      heroY(s),
      moving ? (s.vy >> 14) : 0,
      s.jump,
      s.air,
      s.lock,
      s.stun != 0 ? 1 : 0,
      s.on_object,
      (s.dx > 0) - (s.dx < 0),
      int64_t{s.speed_l > 0} - int64_t{s.speed_r > 0},
      s.variant_ad,
      s.flag_82e3,
      s.flag_82e4,
      s.sinking,
      lowloss ? damageValue(s) : 0,
      (moving || s.lock != 0) ? s.anim_index : 0,
      s.mode,
  };
  for (const int64_t v : values) hash.addValue(v);

  // Only the lift the hero stands on is hashed, so other lifts' motion does not split states.
  if (const std::optional<size_t> lift = standingLiftOffset(s)) {
    hash.addBytes(s.lifts.data() + *lift, sim::lift::kRecordBytes);
  }
  for (size_t at = 0; at + kDoorRecordBytes <= s.door_states.size(); at += kDoorRecordBytes) {
    // Only the first two bytes of each 8-byte door record enter the key, and a trailing partial
    // record is skipped.
    hash.addBytes(s.door_states.data() + at, 2);
  }
  for (size_t at = 0; at + kPlatformRecordBytes <= s.platform_recs.size();
       at += kPlatformRecordBytes) {
    if (std::llabs(signedWordAt(s.platform_recs, at + kPlatformXWord) - px) <= kPlatformReach)
      hash.addBytes(s.platform_recs.data() + at, kPlatformRecordBytes);
  }
  if (timed && s.area == 1) {
    if (s.a1_walker.size() >= kWalkerKeyBytes &&
        std::llabs(signedWordAt(s.a1_walker, 0) - px) <= kPlatformReach)
      hash.addBytes(s.a1_walker.data(), kWalkerKeyBytes);
  } else if (s.area == 9 && px > kArea9From && px < kArea9To) {
    if (s.area9.size() >= kArea9KeyBytes) hash.addBytes(s.area9.data(), kArea9KeyBytes);
  }
  if (timed) {
    for (size_t at = 0; at + sim::actor::kRecordBytes <= s.actors.size();
         at += sim::actor::kRecordBytes) {
      // The actor list is read up to the first record whose first byte has bit 7 set; records
      // after it are never hashed.
      if ((s.actors[at] & 0x80) != 0) break;
      if (std::llabs(signedWordAt(s.actors, at + sim::actor::kX) - px) <= kActorReach)
        hash.addBytes(s.actors.data() + at, sim::actor::kRecordBytes);
    }
  }
  return hash.value;
}

// Each call plays one tick. The pad is recorded before the checks, so a path that ends here
// includes the tick that reached the goal.
bool expandMove(ExpandContext& context, uint8_t pad) {
  sim::Simulation& work = *context.work;
  if (tickKind(work) != kGameStepTick) {
    context.pruned = true;
    return false;
  }
  // The tick number continues from the node's first tick through the pads already played in this
  // row.
  work.step(pad, context.firstTick + static_cast<int64_t>(context.pads.size()));
  context.pads.push_back(pad);
  if (!work.stopReason.empty() || !work.endText.empty()) {
    if (isUnexportedRomStop(work.stopReason)) context.romStop = work.stopReason;
    context.pruned = true;
    return false;
  }
  // The goal is tested before the prunes, so a goal state counts even where prunedState would
  // reject it. A goal state that fails the "safe" check without a ROM stop falls through to the
  // prunes and, if it survives them, the move goes on.
  if (testConditions(*context.goal, work, context.baseline)) {
    if (context.settings.safe <= 0 || staysSafe(context, context.settings.safe)) {
      context.atGoal = true;
      return false;
    }
    if (!context.romStop.empty()) {
      context.pruned = true;
      return false;
    }
  }
  if (prunedState(work, context.settings, context.start->lives, context.energyLimit,
                  context.allowedAreas)) {
    context.pruned = true;
    return false;
  }
  return true;
}

RoutePath searchRoute(Pilot& pilot, const std::vector<Condition>& goal,
                      const std::vector<int64_t>& via, const Baseline& baseline, int64_t nodeLimit,
                      int64_t* prunes) {
  // A copy's failed ROM read is its own: the live game's record is put back afterwards.
  sim::RomReadScope romScope(pilot.rom());
  const sim::Simulation& live = pilot.simulation();
  sim::Simulation work = live;
  const sim::GameState& start = live.state();
  // Every stored node is a difference against this start state, and `context.start` points at the
  // differ's own base copy.
  const StateDiffer differ(start);

  const SearchTargets targets = targetsOf(goal, live);
  ExpandContext context;
  context.work = &work;
  context.goal = &goal;
  context.baseline = baseline;
  context.settings = searchSettings(goal);
  context.start = &differ.base();
  context.energyLimit = energyLimitOf(damageValue(start), context.settings.maxloss);
  context.allowedAreas = allowedAreasOf(goal, via, live);
  const double weight = context.settings.weight;
  const double energyCost = context.settings.lowloss ? kLowLossEnergyCost : kEnergyCost;
  const bool whole = gWholeNodeCopies;

  SearchTree<SearchNode> tree;
  std::unordered_set<uint64_t> visited;
  // Distinct (area, x, y) of the nodes added, used only for the report.
  std::set<std::array<int64_t, 3>> places;
  std::array<int64_t, kPruneKinds> pruneCounts{};
  int64_t expanded = 0;

  {
    SearchNode root;
    if (whole) {
      root.whole = std::make_unique<sim::GameState>(start);
    } else {
      root.stored = differ.encode(start);
    }
    // The solidity map is kept apart from the state and put back onto `work` after each load.
    // Children share their parent's map pointer while it is unchanged.
    root.map = std::make_shared<const sim::Bytes>(live.collision);
    const double priority = distanceToTargets(targets, live) * weight;
    tree.add(std::move(root), priority);
    // Marking the root's key keeps any child from re-entering the start state.
    visited.insert(searchStateKey(start, context.settings.lowloss, context.settings.timed));
    if (gSearchWatch != nullptr) {
      gSearchWatch->parents.push_back(-1);
      gSearchWatch->pads.emplace_back();
      gSearchWatch->priorities.push_back(priority);
    }
  }

  const int64_t firstTick = pilot.nextTickNumber();
  std::string reason = "all reachable states tried";
  std::optional<std::vector<uint8_t>> found;
  sim::GameState popped;
  while (!tree.exhausted()) {
    // The limit counts nodes made, not nodes expanded, and is checked before each pop. With a
    // limit of 1, the search stops at once with the root alone.
    if (static_cast<int64_t>(tree.size()) >= nodeLimit) {
      reason = "node limit reached";
      break;
    }
    const int32_t index = tree.pop();
    if (gSearchWatch != nullptr) gSearchWatch->expanded.push_back(index);
    SearchNode& node = tree[index];
    // Each node is expanded at most once, so its state is moved out and its storage freed. Rooms
    // emptied at creation because they equalled the start's are filled back in from `start`.
    if (whole) {
      popped = std::move(*node.whole);
      node.whole.reset();
      if (popped.title_ram.empty()) {
        popped.title_ram = start.title_ram;
        popped.sub_ram = start.sub_ram;
      }
    } else {
      differ.decode(node.stored, popped);
      // Swapping with an empty vector releases the buffer's capacity, not just its contents.
      std::vector<uint8_t>().swap(node.stored);
    }
    std::shared_ptr<const sim::Bytes> map = std::move(node.map);
    node.map.reset();
    const double parentG = node.g;
    const int64_t pathLength = tree.pathLength(index);
    const int64_t poppedDamage = damageValue(popped);

    const std::vector<MacroMove>& table = variantState(popped) ? variantMoves() : walkingMoves();
    for (const MacroMove& move : table) {
      // Every row starts afresh from the popped state. The map is restored only when the load
      // succeeded and the sizes agree; otherwise `work` keeps its own map.
      const bool loaded = work.loadState(popped);
      if (loaded && map->size() == work.collision.size()) work.collision = *map;
      context.pads.clear();
      context.pruned = false;
      context.atGoal = false;
      context.firstTick = firstTick + pathLength;
      bool going = true;
      for (int32_t t = 0; t < move.ticks && going; ++t) {
        going = expandMove(context, static_cast<uint8_t>(move.pad));
      }
      // The settle phase runs only if the held ticks ended unpruned and short of the goal. It
      // lasts while the hero is in the air, jumping or unsettled, for at most 120 ticks. A hero
      // still unsettled after that still becomes a child.
      if (move.settle != 0 && going) {
        for (int k = 0; k < kSettleTicks && (work.air != 0 || work.jump != 0 || work.settled == 0);
             ++k) {
          if (!expandMove(context, static_cast<uint8_t>(move.settlePad))) break;
        }
      }
      // A ROM stop from any row ends the whole search, with no later rows tried.
      if (!context.romStop.empty()) break;
      if (context.atGoal) {
        found = tree.pathThrough(index, context.pads);
        break;
      }
      if (context.pruned) {
        ++pruneCounts[pruneKind(context)];
        continue;
      }
      // States that cannot be saved are dropped without being counted as prunes.
      if (!work.canSave()) continue;
      const uint64_t key = searchStateKey(work, context.settings.lowloss, context.settings.timed);
      if (!visited.insert(key).second) continue;

      SearchNode child;
      if (whole) {
        child.whole = std::make_unique<sim::GameState>(work.state());
        // Rooms equal to the start's are dropped from whole copies to save memory; the pop above
        // restores them.
        if (child.whole->title_ram == start.title_ram && child.whole->sub_ram == start.sub_ram) {
          sim::Bytes().swap(child.whole->title_ram);
          sim::Bytes().swap(child.whole->sub_ram);
        }
      } else {
        child.stored = differ.encode(work.state());
      }
      if (*map == work.collision) {
        child.map = map;
      } else {
        child.map = std::make_shared<const sim::Bytes>(work.collision);
      }
      child.parent = index;
      child.pads = context.pads;
      child.pads.shrink_to_fit();
      // Only damage gained since the popped state costs extra, and a drop in damage adds nothing.
      // Example: 4 ticks with 1 lost gives g += 4 + 30 = 34.
      const int64_t lost = damageValue(work) - poppedDamage;
      child.g = parentG + static_cast<double>(context.pads.size()) +
                (lost > 0 ? energyCost * static_cast<double>(lost) : 0.0);
      places.insert({work.area, heroX(work), heroY(work)});
      // Example: a distance of 75 at the default weight 2 with g 34 gives 150 + 34 = 184.
      const double priority = distanceToTargets(targets, work) * weight + child.g;
      if (gSearchWatch != nullptr) {
        gSearchWatch->parents.push_back(index);
        gSearchWatch->pads.push_back(child.pads);
        gSearchWatch->priorities.push_back(priority);
      }
      tree.add(std::move(child), priority);
    }
    ++expanded;
    // The break comes after the counters above, so a found path or ROM stop still counts this pop
    // as expanded.
    if (found || !context.romStop.empty()) break;
  }

  if (found) {
    std::printf("  search: %zu states, %lld expanded, %zu ticks\n", tree.size(),
                static_cast<long long>(expanded), found->size());
    return found;
  }
  // The ROM stop's text replaces the report's reason and becomes the pilot's error.
  if (!context.romStop.empty()) {
    reason = context.romStop;
    pilot.fail(context.romStop);
  }
  std::printf(
      "  search: %zu states, %lld expanded, %s (pruned: dying %lld, life %lld, energy %lld, "
      "screen %lld, subgame %lld, area %lld, other %lld)\n",
      tree.size(), static_cast<long long>(expanded), reason.c_str(),
      static_cast<long long>(pruneCounts[kDying]), static_cast<long long>(pruneCounts[kLife]),
      static_cast<long long>(pruneCounts[kEnergy]), static_cast<long long>(pruneCounts[kScreen]),
      static_cast<long long>(pruneCounts[kSubgame]), static_cast<long long>(pruneCounts[kArea]),
      static_cast<long long>(pruneCounts[kOther]));
  // The count of distinct positions among all nodes added, root excluded.
  std::printf("  search: %zu places\n", places.size());
  // A data defect is no reason to search again.
  if (prunes != nullptr) {
    *prunes = context.romStop.empty() ? pruneCounts[kDying] + pruneCounts[kEnergy] : 0;
  }
  return std::nullopt;
}

RoutePath searchWithRetry(Pilot& pilot, const std::vector<Condition>& goal,
                          const std::vector<int64_t>& via, const Baseline& baseline,
                          int64_t nodeLimit) {
  int64_t prunes = 0;
  RoutePath path = searchRoute(pilot, goal, via, baseline, nodeLimit, &prunes);
  // Retries only when the first search failed with some dying or energy prunes. A ROM stop reports
  // zero prunes, so it never retries.
  if (path || prunes <= 0) return path;
  // `named` matches negated conditions too, so even a negated "timed" or "maxloss" blocks the
  // retry or the added allowance.
  const auto named = [&](std::string_view name) {
    return std::any_of(goal.begin(), goal.end(),
                       [&](const Condition& c) { return c.name == name; });
  };
  if (named("timed")) return path;
  std::vector<Condition> again = goal;
  // The retry adds "timed", so its keys also hold the walker and the nearby actors. Its own prunes
  // are not collected, so there is no third try.
  again.push_back(Condition{"timed", "", 0, false});
  if (!named("maxloss")) again.push_back(Condition{"maxloss", "=", kRetryMaxLoss, false});
  std::printf("  search: again, timed\n");
  return searchRoute(pilot, again, via, baseline, nodeLimit, nullptr);
}

}  // namespace app
