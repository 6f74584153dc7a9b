// The minecart on a small track: the junction's rows around its decision row and the one that
// takes the row's direction at once, the odd-tick speed-up, up and down every other V-blank, the
// sideways crossings and their limit, the exit search (climb heights, exit numbers, a grid index
// below 0), the crash and the climb out to their results, and the two kinds of creatures.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using testsupport::RomBuilder;

constexpr uint32_t kCartX = 0x90E6;
constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kShaking = 0x9102;
constexpr uint32_t kRide = 0x910E;
constexpr uint32_t kScroll = 0x9110;
constexpr uint32_t kClimbed = 0x9113;
constexpr uint32_t kClimbTarget = 0x9114;
constexpr uint32_t kPhase = 0x912E;
constexpr uint32_t kColumnX = 0x9130;
constexpr uint32_t kTaken = 0x9134;
constexpr uint32_t kTile = 0x9136;
constexpr uint32_t kPadWay = 0x9138;
constexpr uint32_t kRowWay = 0x913A;
constexpr uint32_t kScreenY = 0x913C;
constexpr uint32_t kCell = 0x913E;
constexpr uint32_t kUnresolved = 0x9140;

// The small track's tiles.
constexpr uint8_t kStraight = 1;
constexpr uint8_t kLeaveLeft = 5;     // leaves to the left on row 10
constexpr uint8_t kLeaveRight = 7;    // leaves to the right on row 10
constexpr uint8_t kBounceLeft = 8;    // every row leaves left
constexpr uint8_t kBounceRight = 9;   // every row leaves right
constexpr uint8_t kPadJunction = 24;  // decides on row 16 by the pad
constexpr uint8_t kAtOnce = 25;       // takes the row's own direction at once
constexpr uint8_t kEnd = 0x37;
constexpr uint8_t kMark = 0x47;

constexpr uint32_t kPaths = 0x60000;  // 32 bytes a tile
constexpr uint32_t kFrames = 0x61000;
constexpr uint32_t kFallerSequence = 0x62000;

using Grid = std::vector<uint8_t>;

Grid straightGrid() {
  return Grid(2560, kStraight);
}

std::vector<uint8_t> rows(uint8_t every, int from = 0, int to = -1, uint8_t other = 12) {
  std::vector<uint8_t> r(32, other);
  for (int k = from; k <= (to < 0 ? 31 : to); ++k) r[static_cast<size_t>(k)] = every;
  return r;
}

// The track's tables: every tile rides straight at x 12 unless named; the frame byte of a row is
// its number AND 3; the junctions, the exits (cells 1013, 1015, 1017 in that order), the frame
// lists, no stars and the creatures given.
GameFixture minecartFixture(const Grid& grid,
                            const std::vector<std::vector<int64_t>>& actors = {}) {
  return GameFixture([&](world::World&, RomBuilder& rom) {
    rom.table("sub4_track_grid", grid);
    std::vector<int64_t> pointers;
    for (uint32_t t = 0; t <= 68; ++t) {
      pointers.push_back(kPaths + 32 * t);
      pointers.push_back(kFrames);
      rom.bytes(kPaths + 32 * t, rows(12));
    }
    rom.longs(0x10B6C, pointers);
    std::vector<uint8_t> frames;
    for (int r = 0; r < 32; ++r) frames.push_back(static_cast<uint8_t>(r & 3));
    rom.bytes(kFrames, frames);
    rom.bytes(kPaths + 32 * kLeaveLeft, rows(0x81, 10, 10));
    rom.bytes(kPaths + 32 * kLeaveRight, rows(0x80, 10, 10));
    rom.bytes(kPaths + 32 * kBounceLeft, rows(0x81));
    rom.bytes(kPaths + 32 * kBounceRight, rows(0x80));
    // A row direction of 2 (right) on every row of tile 2.
    rom.bytes(kPaths + 32 * 2, rows(0x40 | 12));
    std::vector<uint8_t> junctions(0x10E00 - 0x10DC4, 0);
    const auto at = [&](uint32_t address) -> uint8_t& { return junctions[address - 0x10DC4]; };
    at(0x10DAC + kAtOnce) = 1;
    at(0x10DB8 + kPadJunction) = 16;
    for (uint8_t t : {kPadJunction, kAtOnce}) {
      at(0x10D94 + 3 * t) = kStraight;
      at(0x10D94 + 3 * t + 1) = kLeaveLeft;
      at(0x10D94 + 3 * t + 2) = kLeaveRight;
    }
    rom.bytes(0x10DC4, junctions);
    rom.words(0x10B62, {1013, 1015, 1017, 0xFFFF});
    std::vector<int64_t> crash;
    for (int k = 0; k < 31; ++k) crash.push_back(k == 0 ? 0x1000 | 200 : 200 + k);
    rom.words(0x108A4, crash);
    rom.words(0x1094E, {300, 301, 302, 303, 304, 305, 306, 307});
    std::vector<int64_t> climb;
    for (int k = 0; k < 41; ++k) climb.push_back(400 + k);
    rom.words(0x1095E, climb);
    std::vector<int64_t> away(32, 500);
    away[31] = 0xFFFF;
    rom.words(0x109D0, away);
    rom.words(0x13B04, {0xFFFF});
    rom.sequence(kFallerSequence, 4, 0, {3});
    rom.sequence(0x13A68, 4, 0, {7});
    std::vector<int64_t> words;
    for (const auto& actor : actors) {
      std::vector<int64_t> record(29, 0);
      for (size_t k = 0; k + 1 < actor.size(); k += 2) {
        record[static_cast<size_t>(actor[k] / 2)] = actor[k + 1];
      }
      words.insert(words.end(), record.begin(), record.end());
    }
    words.push_back(0xFFFF);
    words.push_back(0xFFFF);
    rom.words(0x13BCE, words);
  });
}

// The cart set up for the ride, then put at a scroll, screen y and tile column.
void setUp(Simulation& s) {
  s.mode = 4;
  s.setUpSubgame();
  ASSERT_EQ(s.stopReason, "");
}

void place(Simulation& s, int64_t scroll, int64_t screenY, int64_t columnX) {
  s.camera_x = scroll;
  s.writeSubWord(kScroll, scroll);
  s.writeSubWord(kScreenY, screenY);
  s.writeSubWord(kColumnX, columnX);
  s.writeSubWord(kCell, 0x7FFF);  // no cell: the lookup reads the grid
  s.minecartCellLookup();
}

// Steps until a result, at most `limit` V-blanks, with the pad from `pad`(V-blank).
template <typename Pad>
std::string ride(Simulation& s, int limit, Pad pad, int64_t firstTick = 0) {
  for (int k = 0; k < limit; ++k) {
    const std::string result = s.stepSubgame(pad(k), firstTick + k, 0);
    if (!s.stopReason.empty()) return "stop: " + s.stopReason;
    if (!result.empty()) return result;
  }
  return "";
}

TEST(Minecart, TheSetUpStartsTheRideAtTheBottomOfTheTrack) {
  Grid grid = straightGrid();
  grid[2555] = 3;
  GameFixture f = minecartFixture(
      grid, {{6, 100, 36, kFallerSequence >> 16, 38, kFallerSequence & 0xFFFF}, {2, 1, 36, 900}});
  Simulation& s = f.sim;
  setUp(s);
  EXPECT_EQ(s.in_subgame, 1);
  EXPECT_EQ(s.music, 8);
  EXPECT_EQ(s.camera_x, 0x1F1F);
  EXPECT_EQ(s.readSubWord(kScroll), 0x1F1F);
  EXPECT_EQ(s.readSubWord(0x911A), 0x1F1F);
  EXPECT_EQ(s.readSubWord(kScreenY), 224);
  EXPECT_EQ(s.readSubWord(kCell), 2555);
  EXPECT_EQ(s.readSubWord(kTile), 3);
  EXPECT_EQ(s.readSubByte(kUnresolved), 0xFF);
  EXPECT_EQ(s.readSubWord(kRide), 0);
  EXPECT_EQ(s.readSubWord(kResult), -0x8000);
  // Two creatures copied, then the end marker.
  EXPECT_EQ(s.readWordAt(s.actors, 6), 100u);
  EXPECT_EQ(s.readLongAt(s.actors, 58), 1u);
  EXPECT_EQ(s.readLongAt(s.actors, 116), 0xFFFFFFFFu);
  // The first 48 V-blanks move the cart up the screen before the scroll starts.
  EXPECT_EQ(ride(s, 48, [](int) { return 0; }), "");
  EXPECT_EQ(s.readSubWord(kScreenY), 176);
  EXPECT_EQ(s.camera_x, 0x1F1F);
  EXPECT_EQ(ride(s, 1, [](int) { return 0; }), "");
  EXPECT_EQ(s.camera_x, 0x1F1E);
  EXPECT_EQ(s.heroX(), 172);
  EXPECT_EQ(s.heroY(), 176 + 0x1F1E);
  EXPECT_EQ(s.readSubWord(kCartX), 295);
  EXPECT_EQ(s.readSubWord(0x90E8), 280);
}

TEST(Minecart, APadJunctionTakesThePadOnlyOnTheRowsAroundItsDecisionRow) {
  GameFixture f = minecartFixture(straightGrid());
  Simulation& s = f.sim;
  setUp(s);
  // The row is (scroll + screen y) AND 31; the decision row of the pad junction is 16.
  for (int64_t row = 0; row < 32; ++row) {
    SCOPED_TRACE(row);
    place(s, 864 + row, 160, 160);  // track y 1024 + row: row `row` of its tile
    s.writeSubWord(kTile, kPadJunction);
    s.writeSubByte(kUnresolved, 0xFF);
    s.writeSubWord(kPadWay, 2);
    s.minecartJunction();
    const bool taken = row >= 15 && row <= 17;
    EXPECT_EQ(s.readSubWord(kTile), taken ? kLeaveRight : kPadJunction);
    EXPECT_EQ(s.readSubByte(kUnresolved), taken ? 0 : 0xFF);
    if (taken) {
      EXPECT_EQ(s.readSubWord(kTaken), 2);
    }
  }
  // A resolved cell is left alone; the junction at once takes the row's own direction.
  s.writeSubWord(kTile, kPadJunction);
  s.writeSubByte(kUnresolved, 0);
  s.minecartJunction();
  EXPECT_EQ(s.readSubWord(kTile), kPadJunction);
  for (int64_t way : {0, 1, 2}) {
    place(s, 1003, 160, 160);
    s.writeSubWord(kTile, kAtOnce);
    s.writeSubByte(kUnresolved, 0xFF);
    s.writeSubWord(kPadWay, 1);
    s.writeSubWord(kRowWay, way);
    s.minecartJunction();
    EXPECT_EQ(s.readSubWord(kTile), way == 0 ? kStraight : way == 1 ? kLeaveLeft : kLeaveRight);
  }
}

TEST(Minecart, TheJunctionTakesThePadHeldOnItsFirstRowInTheWindowDuringTheRide) {
  struct Case {
    int pressFrom, pressTo;  // V-blanks with right held
    int64_t columnX;         // after the ride through the junction
  };
  // The cart enters the junction's cell on row 31 at V-blank 0 and reaches row 17 at V-blank 14.
  const Case cases[] = {
      {0, 13, 160},   // let go before the window
      {14, 14, 192},  // held on row 17 only
      {15, 40, 160},  // from row 16 on: row 17 already decided straight
      {0, 40, 192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pressFrom);
    Grid grid = straightGrid();
    grid[10 * 80 + 5] = kPadJunction;
    GameFixture f = minecartFixture(grid);
    Simulation& s = f.sim;
    setUp(s);
    place(s, 2592 - 160, 160, 160);  // track y 2592: row 0 of cell row 81
    // Even ticks: one move a V-blank.
    EXPECT_EQ(
        ride(
            s, 40, [&](int k) { return k >= c.pressFrom && k <= c.pressTo ? kPadRight : 0; }, 0),
        "");
    EXPECT_EQ(s.readSubWord(kColumnX), c.columnX);
  }
}

TEST(Minecart, BelowCameraX780hOddTicksMoveTwice) {
  struct Case {
    int64_t camera, tick, moved;
  };
  const Case cases[] = {{0x800, 1, 1}, {0x780, 1, 1}, {0x77F, 1, 2},
                        {0x77F, 2, 1}, {0x700, 3, 2}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.camera);
    GameFixture f = minecartFixture(straightGrid());
    Simulation& s = f.sim;
    setUp(s);
    place(s, c.camera, 150, 160);
    s.stepSubgame(0, c.tick, 0);
    EXPECT_EQ(s.stopReason, "");
    EXPECT_EQ(s.camera_x, c.camera - c.moved);
    EXPECT_EQ(s.readSubWord(kScroll), c.camera - c.moved);
  }
  // At 0 the scroll rests.
  GameFixture f = minecartFixture(straightGrid());
  Simulation& s = f.sim;
  setUp(s);
  place(s, 0, 150, 160);
  s.stepSubgame(0, 1, 0);
  EXPECT_EQ(s.camera_x, 0);
}

TEST(Minecart, UpAndDownMoveTheCartEveryOtherVblankOnlyWhileRiding) {
  struct Case {
    uint8_t pad;
    int64_t from, after6;
  };
  const Case cases[] = {{kPadUp, 150, 147},   {kPadDown, 150, 153},          {kPadUp, 113, 112},
                        {kPadDown, 174, 176}, {kPadUp | kPadDown, 150, 147}, {0, 150, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pad));
    GameFixture f = minecartFixture(straightGrid());
    Simulation& s = f.sim;
    setUp(s);
    place(s, 3000, c.from, 160);
    s.writeSubByte(kPhase, 0);
    for (int k = 0; k < 6; ++k) {
      s.stepSubgame(c.pad, 2 * k, 0);
      // The first V-blank sets the phase to 1: no move yet.
      if (k == 0) {
        EXPECT_EQ(s.readSubWord(kScreenY), c.from);
      }
    }
    EXPECT_EQ(s.readSubWord(kScreenY), c.after6);
  }
  GameFixture f = minecartFixture(straightGrid());
  Simulation& s = f.sim;
  setUp(s);
  place(s, 3000, 150, 160);
  s.writeSubWord(kRide, 1);
  for (int k = 0; k < 6; ++k) s.stepSubgame(kPadUp, 2 * k, 0);
  EXPECT_EQ(s.readSubWord(kScreenY), 150);
  EXPECT_EQ(s.camera_x, 3000);
}

TEST(Minecart, SidewaysPathsMoveTheCartIntoTheNextColumnAndAnEndlessBounceStops) {
  Grid grid = straightGrid();
  grid[10 * 50 + 5] = kLeaveLeft;
  grid[10 * 50 + 7] = kLeaveRight;
  GameFixture f = minecartFixture(grid);
  Simulation& s = f.sim;
  setUp(s);
  place(s, 1600 + 10 - 150, 150, 160);  // row 10 of cell row 50, column 5
  s.followMinecartTrack();
  EXPECT_EQ(s.readSubWord(kColumnX), 128);
  EXPECT_EQ(s.readSubWord(kCell), 504);
  EXPECT_EQ(s.readSubWord(kPadWay), 1);
  EXPECT_EQ(s.readSubWord(kRowWay), 0);  // the straight tile's row
  EXPECT_EQ(s.heroX(), 140);
  place(s, 1600 + 10 - 150, 150, 224);
  s.followMinecartTrack();
  EXPECT_EQ(s.readSubWord(kColumnX), 256);
  EXPECT_EQ(s.heroX(), 268);

  // Two tiles sending the cart to each other.
  grid[10 * 50 + 3] = kBounceRight;
  grid[10 * 50 + 4] = kBounceLeft;
  GameFixture g = minecartFixture(grid);
  Simulation& t = g.sim;
  setUp(t);
  place(t, 1600 + 10 - 150, 150, 96);
  EXPECT_TRUE(testsupport::stops([&] { t.followMinecartTrack(); }));
  EXPECT_EQ(t.stopReason, "the minecart crossing more tiles than the track has in one frame");
}

TEST(Minecart, AGridIndexBelowZeroReadsAsRock) {
  Grid grid = straightGrid();
  GameFixture f = minecartFixture(grid);
  Simulation& s = f.sim;
  setUp(s);
  // Off the left edge: column x -32 gives index 10 x row - 1.
  place(s, 0, 150, -32);
  EXPECT_EQ(s.readSubWord(kCell), 10 * 4 - 1);
  EXPECT_EQ(s.readSubWord(kTile), kStraight);
  place(s, 0, 20, -32);
  EXPECT_EQ(s.readSubWord(kCell), -1);
  EXPECT_EQ(s.readSubWord(kTile), 0);
  EXPECT_EQ(s.minecartTile(-10), 0);
  EXPECT_EQ(s.minecartTile(2559), kStraight);
  EXPECT_EQ(s.minecartTile(2560), 0);
}

TEST(Minecart, TheEndTileClimbsAsHighAsItsMarkAndTakesTheExitNumberFromTheList) {
  struct Case {
    int64_t endCell;
    int64_t markCell;  // -1: none
    int64_t height, number;
  };
  const Case cases[] = {
      {1023, 1013, 52, 0},  {1035, 1015, 84, 1},  {1047, 1017, 116, 2},
      {1052, 1012, 148, 3},  // a mark not in the list: the place of the end word
      {1054, -1, 84, -1},   {1064, 1014, 84, -1},  // five rows up is too far
      {34, 4, 116, 3},                             // in the top rows
      {24, -1, 84, -1},                            // the search reads below index 0 as rock
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endCell);
    Grid grid = straightGrid();
    grid[static_cast<size_t>(c.endCell)] = kEnd;
    if (c.markCell >= 0) grid[static_cast<size_t>(c.markCell)] = kMark;
    GameFixture f = minecartFixture(grid);
    Simulation& s = f.sim;
    setUp(s);
    const int64_t row = c.endCell / 10;
    const int64_t column = c.endCell % 10;
    const int64_t trackY = 32 * row + 20;
    if (trackY >= 150) {
      place(s, trackY - 150, 150, 32 * column);
    } else {
      place(s, 0, trackY, 32 * column);
    }
    const std::string result = s.stepSubgame(0, 0, 0);
    ASSERT_EQ(s.stopReason, "");
    EXPECT_EQ(result, "");
    const bool exit = c.number >= 0;
    EXPECT_EQ(s.readSubWord(kRide), exit ? 3 : 2);
    EXPECT_EQ(s.readSubWord(kClimbTarget), c.height);
    EXPECT_EQ(s.readSubWord(kResult), c.number);
  }
}

TEST(Minecart, ACrashLosesAfter240VblanksAndAnExitWinsAfterTheClimb) {
  Grid grid = straightGrid();
  grid[1023] = kEnd;
  grid[1013] = kMark;
  grid[1027] = kEnd;
  for (int64_t column : {3, 7}) {
    SCOPED_TRACE(column);
    GameFixture f = minecartFixture(grid);
    Simulation& s = f.sim;
    setUp(s);
    place(s, 32 * 102 - 130, 150, 32 * column);
    int vblanks = 0;
    std::string result;
    for (; vblanks < 1000 && result.empty(); ++vblanks) result = s.stepSubgame(kPadUp, vblanks, 0);
    ASSERT_EQ(s.stopReason, "");
    if (column == 7) {
      EXPECT_EQ(result, "lost");
      EXPECT_EQ(s.readSubWord(kResult), -1);
      EXPECT_EQ(vblanks, 241);
    } else {
      EXPECT_EQ(result, "won");
      EXPECT_EQ(s.readSubWord(kResult), 0);
      EXPECT_EQ(s.readSubByte(kClimbed), 37);
    }
    EXPECT_EQ(s.readSubWord(kRide), -1);
  }
}

TEST(Minecart, AFallingThingInTheCartsWayWrecksIt) {
  // Cart at track x 172 (sprite x 295), track y 1500; the thing at x 170 falls at 1 a V-blank.
  GameFixture f =
      minecartFixture(straightGrid(), {{6, 170, 8, 1400, 16, 1, 36, kFallerSequence >> 16, 38,
                                        kFallerSequence & 0xFFFF, 44, 0xFFFF}});
  Simulation& s = f.sim;
  setUp(s);
  place(s, 1350, 150, 160);
  int vblanks = 0;
  for (; vblanks < 200 && s.readSubWord(kRide) == 0; ++vblanks) s.stepSubgame(0, 2 * vblanks, 0);
  ASSERT_EQ(s.stopReason, "");
  EXPECT_EQ(s.readSubWord(kRide), 1);
  EXPECT_EQ(s.readSubWord(kResult), -1);
  EXPECT_EQ(s.readSubWord(kClimbTarget), 84);
  // Track y minus its y: 26..34 hits; it met the cart closing at 2 a V-blank.
  const int64_t gap =
      s.readSubWord(kScroll) + s.readSubWord(kScreenY) - s.readSignedWordAt(s.actors, 8);
  EXPECT_GE(gap, 26);
  EXPECT_LE(gap, 34);
  EXPECT_EQ(s.readLongAt(s.actors, 36), 0x13A68u);
  // Beside the cart's line it falls by.
  GameFixture g =
      minecartFixture(straightGrid(), {{6, 150, 8, 1400, 16, 1, 36, kFallerSequence >> 16, 38,
                                        kFallerSequence & 0xFFFF, 44, 0xFFFF}});
  Simulation& t = g.sim;
  setUp(t);
  place(t, 1350, 150, 160);
  for (int k = 0; k < 200; ++k) t.stepSubgame(0, 2 * k, 0);
  EXPECT_EQ(t.readSubWord(kRide), 0);
}

TEST(Minecart, ADroppedThingIsHarmlessOnItsLandingVblankAndShakesTheTrack) {
  // A thing at x 170 dropping to ground 1480 (62 pixels in 32 V-blanks, landing at speed 4);
  // the cart waits at track y 1490 (the scroll stopped by holding it low on the screen).
  GameFixture f = minecartFixture(straightGrid(), {{2, 1, 4, 170, 8, 1480 - 62, 36, 1480, 38, 4}});
  Simulation& s = f.sim;
  setUp(s);
  place(s, 1490 - 177, 177, 160);
  s.writeSubWord(kRide, 0);
  // Each V-blank the scroll only brings the cart up the screen by one: keep it below the
  // scroll's line by writing it back.
  int landing = -1;
  for (int k = 0; k < 40; ++k) {
    s.writeSubWord(kScreenY, 177);
    s.stepSubgame(0, 2 * k, 0);
    ASSERT_EQ(s.stopReason, "");
    if (landing < 0 && s.readSignedWordAt(s.actors, 28) == 1) {
      landing = k;
      EXPECT_EQ(s.readSignedWordAt(s.actors, 8), 1480);
      EXPECT_EQ(s.readSubWord(kRide), 0);  // not on the landing V-blank
      break;
    }
  }
  ASSERT_EQ(landing, 31);
  s.writeSubWord(kScreenY, 177);
  s.stepSubgame(0, 64, 0);
  EXPECT_EQ(s.readSubWord(kRide), 1);
  EXPECT_EQ(s.readSignedWordAt(s.actors, 28), 2);
  EXPECT_NE(s.readSubWord(kShaking), 0);
  EXPECT_EQ(s.w910c, s.readSubWord(0x910C));
}

TEST(Minecart, AnUnknownCreatureTypeStops) {
  GameFixture f = minecartFixture(straightGrid(), {{2, 2}});
  Simulation& s = f.sim;
  setUp(s);
  EXPECT_EQ(s.stepSubgame(0, 0, 0), "");
  EXPECT_EQ(s.stopReason, "minecart actor type 2");
}

TEST(Minecart, TheCartsFrameFollowsTheRowAndTheTick) {
  GameFixture f = minecartFixture(straightGrid());
  Simulation& s = f.sim;
  setUp(s);
  for (int64_t tick : {0, 2, 4, 6}) {
    place(s, 3000, 150, 160);
    s.stepSubgame(0, tick, 0);
    // Row (2999 + 150) AND 31 = 13: frame byte 1.
    ASSERT_FALSE(s.spriteCalls.empty());
    bool found = false;
    for (const auto& call : s.spriteCalls) {
      if (call.tag != 0x010848) continue;
      found = true;
      EXPECT_EQ(call.frame, 2 * 1 + ((tick >> 1) & 1) + 79);
      EXPECT_EQ(call.x, 295);
    }
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(s.readSubWord(kCartX), 295);
}

}  // namespace
}  // namespace sim
