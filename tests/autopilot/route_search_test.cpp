// The route search on the demo world: a goal that already holds costs one move row; the open
// list expands equal priorities in creation order; "maxloss=0" prunes any energy lost; a goal
// past an area that is not allowed needs "via" or "anywhere"; a search that failed through
// dying or energy prunes searches once more with "timed"; compact node storage searches exactly
// as whole copies do; a copy that stops on ROM data that was not exported ends the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "autopilot/search_fixture.h"
#include "sim/simulation.h"
#include "support/log_capture.h"
#include "tools/autopilot/node_store.h"
#include "tools/autopilot/route_search.h"

namespace {

using app::baselineOf;
using searchtest::conditions;
using searchtest::demo;
using searchtest::newPilot;
using searchtest::occurrences;

// The corridor areas 34 -> 35 -> 36 (each 320 pixels, the edge at x 296) with nothing in them.
constexpr int64_t kCorridor = 34;
constexpr int64_t kNextCorridor = 35;
// Put down by a teleport, the hero lands and stays stunned for about 100 ticks.
constexpr int kLanding = 150;

class RouteSearch : public testing::Test {
 protected:
  void SetUp() override {
    data = demo();
    ASSERT_NE(data, nullptr);
  }
  void TearDown() override {
    app::gSearchWatch = nullptr;
    app::gWholeNodeCopies = false;
  }

  std::unique_ptr<app::Pilot> corridorPilot(int64_t x) {
    auto pilot = newPilot(data->world, data->rom, kCorridor, x, 152, kLanding);
    EXPECT_NE(pilot, nullptr);
    return pilot;
  }

  const searchtest::DemoData* data = nullptr;
};

TEST_F(RouteSearch, AGoalThatAlreadyHoldsCostsTheFirstMoveRow) {
  auto pilot = corridorPilot(100);
  ASSERT_NE(pilot, nullptr);
  const std::vector<app::Condition> goal = conditions("lives>0");
  ASSERT_TRUE(app::testConditions(goal, pilot->simulation(), baselineOf(pilot->simulation())));
  app::RoutePath path;
  const std::string out = testsupport::stdoutOf([&] {
    path = app::searchRoute(*pilot, goal, {}, baselineOf(pilot->simulation()), 300000, nullptr);
  });
  ASSERT_TRUE(path.has_value());
  const app::MacroMove first = app::walkingMoves().front();
  EXPECT_EQ(*path, std::vector<uint8_t>(static_cast<size_t>(first.ticks),
                                        static_cast<uint8_t>(first.pad)));
  EXPECT_EQ(out, "  search: 1 states, 1 expanded, 1 ticks\n");
}

TEST_F(RouteSearch, EqualPrioritiesExpandInCreationOrder) {
  // No target and weight 0: a uniform-cost search over whole ticks, full of equal priorities.
  auto pilot = corridorPilot(100);
  ASSERT_NE(pilot, nullptr);
  app::SearchWatch watch;
  app::gSearchWatch = &watch;
  app::RoutePath path;
  const std::string out = testsupport::stdoutOf([&] {
    path = app::searchRoute(*pilot, conditions("area=99 weight=0"), {},
                            baselineOf(pilot->simulation()), 400, nullptr);
  });
  EXPECT_FALSE(path.has_value());
  EXPECT_NE(out.find("node limit reached"), std::string::npos) << out;
  ASSERT_GE(watch.expanded.size(), 10u);
  // Replays the open list from what was made: each pop must be the smallest (priority, index).
  std::set<std::pair<double, int32_t>> open{{watch.priorities[0], 0}};
  size_t made = 1;
  bool tie = false;
  for (const int32_t popped : watch.expanded) {
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open.begin()->second, popped);
    if (std::next(open.begin()) != open.end() &&
        std::next(open.begin())->first == open.begin()->first) {
      tie = true;
    }
    open.erase(open.begin());
    while (made < watch.parents.size() && watch.parents[made] == popped) {
      open.insert({watch.priorities[made], static_cast<int32_t>(made)});
      ++made;
    }
  }
  EXPECT_TRUE(tie);
}

TEST_F(RouteSearch, MaxlossZeroPrunesAnyEnergyLost) {
  auto pilot = corridorPilot(100);
  ASSERT_NE(pilot, nullptr);
  const sim::Simulation& live = pilot->simulation();
  for (const auto& [goalText, allowance] : std::vector<std::pair<std::string, int64_t>>{
           {"area=99 maxloss=0", 0}, {"area=99", 12}, {"area=99 maxloss=3", 3}}) {
    SCOPED_TRACE(goalText);
    const std::vector<app::Condition> goal = conditions(goalText);
    EXPECT_EQ(app::searchSettings(goal).maxloss, allowance);
    for (const int64_t lost : {allowance, allowance + 1}) {
      sim::Simulation work = live;
      app::ExpandContext context;
      context.work = &work;
      context.goal = &goal;
      context.baseline = baselineOf(pilot->simulation());
      context.settings = app::searchSettings(goal);
      context.start = &live.state();
      context.energyLimit = app::energyLimitOf(app::damageValue(live), context.settings.maxloss);
      context.allowedAreas = {kCorridor};
      work.damage = (app::damageValue(live) + lost) * 65536;
      const bool going = app::expandMove(context, 0);
      EXPECT_EQ(going, lost <= allowance) << lost;
      EXPECT_EQ(context.pruned, lost > allowance);
    }
  }
}

// A route's numbers may be any 64-bit value: the energy limit and the distance to an "x" target
// stop at the ends of the range instead of wrapping round into the wrong sign.
TEST_F(RouteSearch, NumbersAtTheEndsOfTheRangeKeepTheirSign) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(app::energyLimitOf(5, kMost), kMost);
  EXPECT_EQ(app::energyLimitOf(-5, kLeast), kLeast);
  EXPECT_EQ(app::energyLimitOf(5, 12), 17);

  auto pilot = corridorPilot(100);
  ASSERT_NE(pilot, nullptr);
  for (const std::string text : {"x<-9223372036854775808", "x>9223372036854775807"}) {
    app::SearchTargets targets;
    targets.goal = conditions(text);
    targets.x = targets.goal.front().value;
    EXPECT_GT(app::distanceToTargets(targets, pilot->simulation()), 4e18) << text;
  }

  // Hurt a little at the start, with no bound on the loss: the way right is not pruned.
  pilot->simulation().damage = int64_t{1} << 16;
  app::RoutePath path;
  const std::string out = testsupport::stdoutOf([&] {
    path = app::searchRoute(*pilot, conditions("x>280 maxloss=9223372036854775807"), {},
                            baselineOf(pilot->simulation()), 20000, nullptr);
  });
  EXPECT_TRUE(path.has_value()) << out;
}

TEST_F(RouteSearch, AnAreaPastTheAllowedOnesNeedsViaOrAnywhere) {
  // Out of area 34 to the right and on into area 35: neither is the start area nor a target.
  auto pilot = corridorPilot(280);
  ASSERT_NE(pilot, nullptr);
  const std::string goal = "x>40 !area=34 weight=0";
  struct Case {
    std::string extra;
    std::vector<int64_t> via;
    bool found;
  };
  for (const Case& c :
       {Case{"", {}, false}, Case{"", {kNextCorridor}, true}, Case{" anywhere", {}, true}}) {
    SCOPED_TRACE(c.extra + (c.via.empty() ? "" : " via 35"));
    app::RoutePath path;
    const std::string out = testsupport::stdoutOf([&] {
      path = app::searchRoute(*pilot, conditions(goal + c.extra), c.via,
                              baselineOf(pilot->simulation()), 1500, nullptr);
    });
    EXPECT_EQ(path.has_value(), c.found) << out;
    if (!c.found) {
      EXPECT_EQ(out.find("area 0,"), std::string::npos) << out;  // areas were pruned
      continue;
    }
    // The path replayed on a copy of the live game reaches the goal.
    sim::Simulation copy = pilot->simulation();
    for (size_t k = 0; k < path->size(); ++k) {
      copy.step((*path)[k], 1001 + static_cast<int64_t>(pilot->tickCount() + k));
    }
    EXPECT_EQ(copy.area, kNextCorridor);
    EXPECT_GT(app::heroX(copy), 40);
  }
}

TEST_F(RouteSearch, AFailureThroughEnergyPrunesSearchesAgainTimedOnce) {
  auto pilot = corridorPilot(100);
  ASSERT_NE(pilot, nullptr);
  struct Case {
    std::string goal;
    int searches;
  };
  // An allowance below the start prunes every state by energy.
  for (const Case& c : {Case{"area=99 maxloss=-1", 2}, Case{"area=99 maxloss=-1 timed", 1},
                        Case{"area=99 weight=0", 1}}) {
    SCOPED_TRACE(c.goal);
    app::RoutePath path;
    const std::string out = testsupport::stdoutOf([&] {
      path = app::searchWithRetry(*pilot, conditions(c.goal), {}, baselineOf(pilot->simulation()),
                                  200);
    });
    EXPECT_FALSE(path.has_value());
    EXPECT_EQ(occurrences(out, "  search: again, timed\n"), c.searches - 1) << out;
    EXPECT_EQ(occurrences(out, " places\n"), c.searches) << out;
  }
}

TEST_F(RouteSearch, CompactNodesSearchAsWholeCopiesDo) {
  // From the new game's start, to the right past the first screen: a few hundred nodes.
  struct Run {
    app::SearchWatch watch;
    app::RoutePath path;
  };
  std::vector<Run> runs(2);
  for (int whole = 0; whole < 2; ++whole) {
    auto pilot = newPilot(data->world, data->rom);
    ASSERT_NE(pilot, nullptr);
    app::gWholeNodeCopies = whole == 1;
    app::gSearchWatch = &runs[static_cast<size_t>(whole)].watch;
    testsupport::stdoutOf([&] {
      runs[static_cast<size_t>(whole)].path = app::searchRoute(
          *pilot, conditions("y<50 x>200"), {}, baselineOf(pilot->simulation()), 20000, nullptr);
    });
  }
  ASSERT_TRUE(runs[0].path.has_value());
  EXPECT_GT(runs[0].watch.parents.size(), 50u);
  EXPECT_EQ(runs[0].path, runs[1].path);
  EXPECT_EQ(runs[0].watch.parents, runs[1].watch.parents);
  EXPECT_EQ(runs[0].watch.pads, runs[1].watch.pads);
  EXPECT_EQ(runs[0].watch.priorities, runs[1].watch.priorities);
  EXPECT_EQ(runs[0].watch.expanded, runs[1].watch.expanded);
}

TEST_F(RouteSearch, ACopyStoppedOnUnexportedRomEndsTheSearchWithItsReason) {
  std::optional<sim::RomView> rom = sim::loadRomView(OVORO_SOURCE_DIR, data->world);
  ASSERT_TRUE(rom.has_value());
  auto pilot = newPilot(data->world, *rom, kCorridor, 100, 152, kLanding);
  ASSERT_NE(pilot, nullptr);
  // From here on nothing of the ROM is exported: the first tick of a copy reads some of it.
  std::fill(rom->exported.begin(), rom->exported.end(), 0);
  app::RoutePath path;
  const std::string out = testsupport::stdoutOf([&] {
    path = app::searchWithRetry(*pilot, conditions("area=99"), {}, baselineOf(pilot->simulation()),
                                3000);
  });
  EXPECT_FALSE(path.has_value());
  EXPECT_EQ(pilot->error().rfind("a ROM table that was not exported (", 0), 0u) << pilot->error();
  EXPECT_NE(out.find(pilot->error()), std::string::npos) << out;
  EXPECT_EQ(occurrences(out, " places\n"), 1) << out;  // not searched again
  EXPECT_FALSE(rom->readFailed());                     // the live game's record is its own
  EXPECT_TRUE(pilot->simulation().stopReason.empty());
}

TEST(NodeStore, AStoredStateComesBackWhole) {
  const searchtest::DemoData* data = demo();
  ASSERT_NE(data, nullptr);
  auto pilot = newPilot(data->world, data->rom);
  ASSERT_NE(pilot, nullptr);
  const sim::GameState start = pilot->simulation().state();
  for (int k = 0; k < 200; ++k) ASSERT_TRUE(pilot->step(k % 40 < 30 ? 0x08 : 0x28));
  const app::StateDiffer differ(start);
  sim::GameState played = pilot->simulation().state();
  const std::vector<uint8_t> stored = differ.encode(played);
  EXPECT_LT(stored.size(), 2000u);
  sim::GameState back;
  differ.decode(stored, back);
  EXPECT_EQ(app::stateFingerprint(back), app::stateFingerprint(played));
  // A byte array of another length is stored whole.
  played.tower_edge.resize(10, 7);
  differ.decode(differ.encode(played), back);
  EXPECT_EQ(back.tower_edge, played.tower_edge);
  EXPECT_EQ(app::stateFingerprint(back), app::stateFingerprint(played));

  // A simulation: its state, map and sprite lists.
  sim::Simulation live = pilot->simulation();
  ASSERT_FALSE(live.spriteCalls.empty());
  app::StoredSimulation kept(sim::Simulation(live), differ, nullptr);
  const sim::Simulation again = kept.restore(differ);
  EXPECT_EQ(app::stateFingerprint(again), app::stateFingerprint(live));
  EXPECT_EQ(again.collision, live.collision);
  EXPECT_EQ(again.spriteCalls.size(), live.spriteCalls.size());
  EXPECT_EQ(again.previousSpriteCalls.size(), live.previousSpriteCalls.size());
  EXPECT_EQ(again.tickNumber, live.tickNumber);
}

}  // namespace
