// The condition language and the live player's records: numbers in any base, negation, "and",
// "taken" against its baseline, "free" in a doorway, the fingerprint over every field, the state
// text's markers, the tick limit of the recording and a checkpoint taken back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/search_fixture.h"
#include "support/checked_output.h"
#include "support/temp_dir.h"
#include "tools/autopilot/pilot.h"

namespace {

using app::Baseline;
using searchtest::conditions;
using searchtest::demo;

// A simulation over the demo data with the hero's pixel position set.
sim::Simulation placed(int64_t area, int64_t hx, int64_t hy) {
  sim::Simulation s(demo()->world, demo()->rom);
  s.area = area;
  s.x = hx << 16;
  s.y = hy << 16;
  return s;
}

void putObject(sim::GameState& state, int object, int64_t area, int64_t x, int64_t y) {
  const size_t at = static_cast<size_t>(object) * 16;
  for (auto [word, value] : {std::pair{0, area}, {1, x}, {2, y}}) {
    state.objects[at + 2 * word] = static_cast<uint8_t>(value >> 8);
    state.objects[at + 2 * word + 1] = static_cast<uint8_t>(value);
  }
}

TEST(Conditions, ReadNumbersAsStrtollDoes) {
  ASSERT_NE(demo(), nullptr);
  const std::vector<app::Condition> hex = conditions("x<0x40");
  const std::vector<app::Condition> decimal = conditions("x<64");
  const std::vector<app::Condition> octal = conditions("x<010");
  ASSERT_EQ(hex.size(), 1u);
  EXPECT_EQ(hex[0].value, 64);
  EXPECT_EQ(hex[0].op, "<");
  EXPECT_EQ(octal[0].value, 8);
  EXPECT_EQ(conditions("x>=-5")[0].value, -5);
  for (int64_t hx : {7, 8, 63, 64}) {
    SCOPED_TRACE(hx);
    const sim::Simulation s = placed(21, hx, 150);
    EXPECT_EQ(app::testConditions(hex, s, {}), hx < 64);
    EXPECT_EQ(app::testConditions(decimal, s, {}), hx < 64);
    EXPECT_EQ(app::testConditions(octal, s, {}), hx < 8);
  }
}

TEST(Conditions, NegationAndLists) {
  ASSERT_NE(demo(), nullptr);
  sim::Simulation s = placed(21, 200, 150);
  putObject(s, 3, 21, 900, 150);
  const std::vector<app::Condition> notNear = conditions("!near=3");
  ASSERT_EQ(notNear.size(), 1u);
  EXPECT_TRUE(notNear[0].negate);
  EXPECT_TRUE(app::testConditions(notNear, s, {}));
  putObject(s, 3, 21, 200, 150);
  EXPECT_FALSE(app::testConditions(notNear, s, {}));
  EXPECT_TRUE(app::testConditions(conditions("near=3"), s, {}));
  // An object of another area is never in reach.
  putObject(s, 3, 20, 200, 150);
  EXPECT_TRUE(app::testConditions(notNear, s, {}));

  // "and" alone is an empty list, which holds; both halves of a list must hold.
  EXPECT_TRUE(conditions("and").empty());
  EXPECT_TRUE(app::testConditions({}, s, {}));
  const std::vector<app::Condition> both = conditions("x>=100 and !air");
  EXPECT_TRUE(app::testConditions(both, s, {}));
  s.air = 1;
  EXPECT_FALSE(app::testConditions(both, s, {}));
}

TEST(Conditions, TakenCountsFromTheBaseline) {
  ASSERT_NE(demo(), nullptr);
  sim::Simulation s = placed(21, 200, 150);
  const Baseline baseline{10, 0};
  const auto taken3 = conditions("taken>3"), takenIs3 = conditions("taken=3");
  const auto takenAny = conditions("taken");
  for (int64_t left : {10, 9, 8, 7, 2}) {
    SCOPED_TRACE(left);
    s.stars_left = left;
    EXPECT_EQ(app::testConditions(taken3, s, baseline), left <= 7);
    EXPECT_EQ(app::testConditions(takenIs3, s, baseline), left <= 7);
    EXPECT_EQ(app::testConditions(takenAny, s, baseline), left <= 9);
  }
}

TEST(Conditions, FreeIsFalseInADoorway) {
  ASSERT_NE(demo(), nullptr);
  const world::Door& door = demo()->world.doors[0];
  sim::Simulation s = placed(door.area, door.rect[0] + 2, door.rect[1] + 4);
  s.door_locks &= ~(int64_t{1} << 31);  // door 0 unlocked
  for (int i = 0; i < 62; ++i) putObject(s, i, 0xFFFF, 0, 0);
  for (int i = 0; i < 62; ++i) ASSERT_FALSE(app::objectInReach(s, i));
  EXPECT_TRUE(app::inDoorway(demo()->world, s));
  EXPECT_FALSE(app::testConditions(conditions("free"), s, {}));
  // Locked, the door does not count.
  s.door_locks |= int64_t{1} << 31;
  EXPECT_FALSE(app::inDoorway(demo()->world, s));
  EXPECT_TRUE(app::testConditions(conditions("free"), s, {}));
}

TEST(Conditions, ValueWordsAndFieldsCompare) {
  ASSERT_NE(demo(), nullptr);
  sim::Simulation s = placed(21, 200, 150);
  s.lives = 3;
  s.idle_timer = 12;
  EXPECT_TRUE(
      app::testConditions(conditions("lives=3 lives>=3 lives<=3 lives!=2 area==21"), s, {}));
  EXPECT_FALSE(app::testConditions(conditions("lives>3"), s, {}));
  EXPECT_TRUE(app::testConditions(conditions("idle_timer>11 lives"), s, {}));
  EXPECT_FALSE(app::testConditions(conditions("mode"), s, {}));
  EXPECT_TRUE(app::testConditions(conditions("safe=3 nodes=9 anywhere"), s, {}));
}

TEST(StateTexts, FingerprintCoversEveryField) {
  ASSERT_NE(demo(), nullptr);
  sim::GameState a;
  sim::GameState b;
  EXPECT_EQ(app::stateFingerprint(a), app::stateFingerprint(b));
  b.title_ram[5] ^= 1;  // not compared with the traces, and still part of the fingerprint
  EXPECT_NE(app::stateFingerprint(a), app::stateFingerprint(b));
  sim::GameState c;
  c.score = 1;
  EXPECT_NE(app::stateFingerprint(a), app::stateFingerprint(c));
}

TEST(StateTexts, DescribeStateEndsWithItsMarkers) {
  ASSERT_NE(demo(), nullptr);
  sim::Simulation s = placed(21, 160, 152);
  s.damage = int64_t{3} << 16;
  EXPECT_EQ(app::describeState(s), "area 21 x 160 y 152 stars 0 score 0 lives 0 dmg 3 inv 0 0 0");
  s.screen_kind = 3;
  s.dying = 1;
  const std::string text = app::describeState(s);
  EXPECT_TRUE(text.ends_with(" [screen] [dying]")) << text;
}

TEST(Pilot, StepsRecordsAndTakesACheckpointBack) {
  ASSERT_NE(demo(), nullptr);
  testsupport::TempDir folder;
  app::Pilot pilot(demo()->world, demo()->rom);
  ASSERT_TRUE(pilot.simulation().newGame(0));
  ASSERT_TRUE(pilot.openStatesTable(testsupport::checkedOutput(folder / "states.txt")));
  EXPECT_TRUE(app::idleUntilSettled(pilot, 0));
  EXPECT_EQ(pilot.tickCount(), 0u);
  ASSERT_TRUE(pilot.step(0x40));
  const app::Pilot::Checkpoint mark = pilot.checkpoint();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pilot.step(0x08));
  EXPECT_EQ(pilot.ticks()[1] >> 8, 0x08);
  demo()->rom.readByte(sim::RomView::kSize);  // a failed read, as a stale replay might make
  ASSERT_TRUE(demo()->rom.readFailed());
  pilot.restore(mark);
  EXPECT_EQ(pilot.tickCount(), 1u);
  EXPECT_FALSE(demo()->rom.readFailed());
  ASSERT_TRUE(pilot.step(0x04));
  pilot.closeStatesTable();
  // The table holds its header and one row per tick kept, the rows taken back cut off.
  const std::string table = testsupport::slurp(folder / "states.txt");
  EXPECT_TRUE(table.starts_with("tick\tkind\tpad\tarea\tx\ty\tstars\t"));
  EXPECT_EQ(searchtest::occurrences(table, "\n"), 3);
  EXPECT_NE(table.find("\n1\tS\t40\t21\t"), std::string::npos) << table;
  EXPECT_NE(table.find("\n2\t"), std::string::npos);
  EXPECT_NE(table.find("\t04\t"), std::string::npos);
  EXPECT_EQ(table.find("\t08\t"), std::string::npos);
}

TEST(Pilot, RefusesATickPastTheRecordingsLimit) {
  ASSERT_NE(demo(), nullptr);
  app::Pilot pilot(demo()->world, demo()->rom);
  ASSERT_TRUE(pilot.simulation().newGame(0));
  pilot.setTickLimit(3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pilot.step(0));
  const int64_t tick = pilot.simulation().tickNumber;
  EXPECT_FALSE(pilot.step(0));
  EXPECT_EQ(pilot.error(), "the recording would be too long");
  EXPECT_EQ(pilot.tickCount(), 3u);
  EXPECT_EQ(pilot.simulation().tickNumber, tick);
}

}  // namespace
