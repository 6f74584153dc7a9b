// The sea on a small hand-drawn trench: the rock map (a negative x reads as no rock), the hero's
// sweeps, steps and feet test against it, the oxygen and the freeze cheat, the jump that needs C
// pressed anew, the bubble spawn with every record busy, the exit walk and the drowning count,
// the plank sequence's stages and the shared data image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "sim/fixed_point.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using testsupport::RomBuilder;

constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kStage = 0x9103;
constexpr uint32_t kState = 0x910E;
constexpr uint32_t kCamera = 0x9110;
constexpr uint32_t kLatch = 0x9114;
constexpr uint32_t kXBefore = 0x9116;
constexpr uint32_t kStepY = 0x9118;
constexpr uint32_t kOxygen = 0x9126;
constexpr uint32_t kPatternBase = 0x9136;
constexpr uint32_t kOnBubble = 0x9316;
constexpr uint32_t kSpawnCountdown = 0x931E;
constexpr uint32_t kBubbles = 0x9320;
constexpr uint32_t kBubbleBytes = 34;
constexpr uint32_t kBlockTable = 0x954A;

// The seabed table lands at image offset 100h, so its rock map (image 1500h) starts at 1400h.
constexpr size_t kSeabedRock = 0x1400;

// A trench of 8 x 8 cells given as (column, row) in cells.
using Cells = std::vector<std::pair<int, int>>;

std::vector<uint8_t> seabed(const Cells& rock) {
  std::vector<uint8_t> table(kSeabedRock + 0x500, 0);
  for (const auto& [column, row] : rock) {
    table[kSeabedRock + 256 * static_cast<size_t>(column / 8) + static_cast<size_t>(row)] |=
        static_cast<uint8_t>(0x80 >> (column % 8));
  }
  return table;
}

// The game fixture with the sea's tables: the trench, a plank script, a small screen block, the
// bob heights, an empty tile-animation list, the bubbles' looks, carrying times and shapes, no
// stars, four empty pattern lists but one, and the hero's sea sequences.
GameFixture seaFixture(const Cells& rock, const std::vector<uint8_t>& script = {0xFF}) {
  return GameFixture([&](world::World&, RomBuilder& rom) {
    std::vector<uint8_t> screen(400);
    for (size_t i = 0; i < screen.size(); i += 2) screen[i + 1] = static_cast<uint8_t>(i / 2);
    rom.table("sub2_screen", screen)
        .table("sub2_script_buffer", script)
        .table("sub2_seabed_bitmap", seabed(rock))
        .bytes(0x100E4,
               {109, 109, 110, 110, 111, 111, 110, 110, 109, 109, 110, 111, 110, 109, 109, 109})
        .longs(0xF57E, {-1, 0})
        .words(0xF5C2, std::vector<int64_t>((0xF726 - 0xF5C2) / 2, 0))
        .words(0xFC06, {10, 20, 30, 40})
        .longs(0xFC28, {0xFC40, 0xFC40, 0xFC40, 0xFC40})
        .words(0xFC40, {200, 201, 0xFFFF, 0, 0, 209})
        .bytes(0xFD6C, {0, 0x80, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0})
        .words(0x13A9E, {0xFFFF})
        .longs(0x3EC80, {0x60000})
        .longs(0x68090, {0x60100})
        .longs(0x680A8, {0x60100})
        .longs(0x680B4, {0x60100})
        // Two records counted (3 x 4 and 2 x 5), one with a negative word +2 left out.
        .words(0x60000, {0, 0, 0, 3, 4, 0, 0xFFFF, 0, 9, 9, 0, 1, 0, 2, 5, 0xFFFF})
        .words(0x60100, {0xFFFF})
        .sequence(0x1866, 4, 0, {10})
        .sequence(0x18AA, 4, 0, {11})
        .sequence(0x18CA, 4, 0, {12})
        .sequence(0x10390, 4, 0, {13});
  });
}

void placeHero(Simulation& s, int64_t px, int64_t py) {
  s.x = px * 65536;
  s.y = py * 65536;
}

TEST(Sea, TheRockMapReadsCellsByColumnBandAndANegativeXAsNoRock) {
  GameFixture f = seaFixture({{0, 30}, {9, 30}, {39, 255}});
  Simulation& s = f.sim;
  s.makeSeaScreen();
  EXPECT_TRUE(s.seaRock(0, 240));
  EXPECT_TRUE(s.seaRock(7, 247));
  EXPECT_FALSE(s.seaRock(8, 240));
  EXPECT_TRUE(s.seaRock(72, 244));  // second band, bit 6
  EXPECT_TRUE(s.seaRock(319, 2047));
  // A negative x lies before the map: column 0's rock is not read for it.
  EXPECT_FALSE(s.seaRock(-1, 240));
  EXPECT_FALSE(s.seaRock(-6, 240));
  EXPECT_FALSE(s.seaRock(-64, 240));
}

TEST(Sea, TheSweepsStopStepAndLandTheHero) {
  // A wall at cell column 15 (x 120..127) in rows 25..27, a lone step at column 20 row 27, a floor
  // in row 30 and a ceiling in row 22, at columns 0..39.
  Cells rock = {{15, 25}, {15, 26}, {15, 27}, {20, 27}};
  for (int c = 0; c < 40; ++c) {
    rock.push_back({c, 30});
    if (c < 14) rock.push_back({c, 22});
  }
  GameFixture f = seaFixture(rock);
  Simulation& s = f.sim;
  s.makeSeaScreen();

  struct Walk {
    int64_t from, to, vy;
    int64_t x, y;  // after the sweep
  };
  const Walk walks[] = {
      {100, 102, 0, 101, 200},         // into the wall: stopped with the edge at 120
      {140, 142, 0, 142, 199},         // the step at column 160: up one pixel
      {140, 142, -0x10000, 141, 200},  // rising, the step stops him
      {132, 130, 0, 130, 200},         // walking left away from the wall
      {125, 121, 0, 122, 200},         // into the wall from the right: the edge at 127
  };
  for (const Walk& w : walks) {
    placeHero(s, w.to, 200);
    s.writeSubWord(kXBefore, w.from);
    s.vy = w.vy;
    s.y_prev = 200;
    s.seaHorizontalSweep();
    EXPECT_EQ(s.heroX(), w.x) << w.from << " to " << w.to;
    EXPECT_EQ(s.heroY(), w.y) << w.from << " to " << w.to;
  }
  placeHero(s, 142, 200);
  s.writeSubWord(kXBefore, 140);
  s.vy = 0;
  s.seaHorizontalSweep();
  EXPECT_EQ(s.readSubWord(kStepY), 199);  // the step right recorded the new y

  // Falling from 200 to 230 lands on the floor row 240: y 223.
  placeHero(s, 40, 230);
  s.x += 0x8000;
  s.y += 0x4000;
  s.y_prev = 200;
  s.vy = 0x30000;
  s.settled = 0;
  s.seaVerticalSweep();
  EXPECT_EQ(s.y, 223 * 65536 + 0x4000);
  EXPECT_EQ(s.vy, 0);
  EXPECT_EQ(s.settled, 1);

  // Rising from 200 to 170 meets the ceiling row 183 (x 40: columns 46 and 54 are under it): y 184,
  // and the bubble he stood on bursts.
  const uint32_t bubble = kBubbles + 2 * kBubbleBytes;
  s.writeSubWord(bubble + 26, 50);
  s.writeSubLong(kOnBubble, static_cast<int64_t>(0xFFFF0000u | bubble));
  placeHero(s, 40, 170);
  s.y_prev = 200;
  s.vy = -0x30000;
  s.seaVerticalSweep();
  EXPECT_EQ(s.heroY(), 184);
  EXPECT_EQ(s.vy, 0);
  EXPECT_EQ(s.readSubWord(bubble + 26), 0);
  EXPECT_EQ(s.readSubWord(bubble + 28), 1);
}

TEST(Sea, TheFeetTestStandsTheHeroOnRockAndStunsAfterALongFall) {
  Cells rock;
  for (int c = 0; c < 40; ++c) rock.push_back({c, 30});
  GameFixture f = seaFixture(rock);
  Simulation& s = f.sim;
  s.makeSeaScreen();

  struct Case {
    int64_t x, y, vy, fallMax, onObject;
    bool stands;
    int64_t yAfter, settled;
    bool stunned;
  };
  const Case cases[] = {
      {40, 220, 0x8000, 0, 0, true, 219, 1, false},   // feet at row 243: stands, one pixel up
      {40, 220, 0x8000, 50, 0, true, 219, 1, true},   // after a long fall: stunned
      {40, 200, 0x8000, 0, 0, false, 200, 0, false},  // feet in open water
      {40, 200, 0x8000, 0, 1, true, 200, 0, false},   // on an object: stands where he is
      {40, 220, -1, 0, 0, false, 220, 0, false},      // rising: only the end of a jump
      // A negative x: the columns -14 and -6 lie before the map, though the floor spans column 0.
      {-20, 220, 0x8000, 0, 0, false, 220, 0, false},
      {-8, 220, 0x8000, 0, 0, true, 219, 1, false},  // x + 14 = 6 is on the floor
  };
  for (const Case& c : cases) {
    placeHero(s, c.x, c.y);
    s.y += 0x1234;
    s.vy = c.vy;
    s.fall_max = c.fallMax;
    s.on_object = c.onObject;
    s.settled = 0;
    s.jump = 0;
    s.stun = 0;
    s.anim = 0x180C;
    s.seaFeetTest();
    EXPECT_EQ(s.heroY(), c.yAfter) << c.x << "," << c.y;
    EXPECT_EQ(s.settled, c.settled) << c.x << "," << c.y;
    EXPECT_EQ(s.y & 0xFFFF, c.stands ? 0 : 0x1234) << c.x << "," << c.y;
    EXPECT_EQ(s.stun, c.stunned ? 100 : 0) << c.x << "," << c.y;
    if (c.stands) {
      EXPECT_EQ(s.fall_max, 0);
    }
  }
}

TEST(Sea, TheOxygenFillsAtTheSurfaceOnlyWhileNotZeroAndTheFreezeCheatKeepsIt) {
  GameFixture f = seaFixture({});
  Simulation& s = f.sim;
  struct Case {
    int64_t oxygen, y;
    uint32_t cheats;
    int64_t after;
    bool drowns;
  };
  const Case cases[] = {
      {100, 149, 0, 108, false},
      {0x1FFC, 100, 0, 0x2000, false},
      {0, 100, 0, 0, false},
      {100, 150, 0, 99, false},
      {1, 400, 0, 0, true},
      {1, 400, kCheatFreezeTimers, 1, false},
      {0x2000, 400, kCheatFreezeTimers, 0x2000, false},
  };
  for (const Case& c : cases) {
    s.sub_ram.assign(s.sub_ram.size(), 0);
    s.writeSubWord(kOxygen, c.oxygen);
    placeHero(s, 100, c.y);
    s.cheats = c.cheats;
    s.damage = 0x00350077;
    s.anim = 0x180C;
    s.vy = 0x1000;
    s.seaOxygen();
    EXPECT_EQ(s.readSubWord(kOxygen), c.after) << c.oxygen << " at " << c.y;
    EXPECT_EQ(s.damage, (c.after >> 7) << 16 | 0x77) << c.oxygen << " at " << c.y;
    EXPECT_EQ(s.readSubWord(kState), c.drowns ? 1 : 0) << c.oxygen << " at " << c.y;
    EXPECT_EQ(s.readSubWord(kResult), c.drowns ? -1 : 0) << c.oxygen << " at " << c.y;
    if (c.drowns) {
      EXPECT_EQ(s.anim, 0x18CA);
      EXPECT_EQ(s.vy, 0);
    }
  }
}

TEST(Sea, AJumpNeedsCPressedAnew) {
  GameFixture f = seaFixture({});
  Simulation& s = f.sim;
  const std::pair<uint8_t, bool> pads[] = {
      {kPadC, true}, {kPadC, false}, {kPadC | kPadLeft, false}, {0, false}, {kPadC, true}};
  for (const auto& [pad, jumps] : pads) {
    s.settled = 1;
    s.vy = 0;
    s.seaJump(pad);
    EXPECT_EQ(s.vy, jumps ? -0x24000 : 0) << int(pad);
  }
  // Not standing: no jump, and the latch is kept.
  s.seaJump(0);
  s.settled = 0;
  s.vy = 0;
  s.seaJump(kPadC);
  EXPECT_EQ(s.vy, 0);
  EXPECT_EQ(s.readSubWord(kLatch), 0);

  // On a bubble: it bursts and he leaves it.
  const uint32_t bubble = kBubbles + 5 * kBubbleBytes;
  s.writeSubLong(kOnBubble, static_cast<int64_t>(0xFFFF0000u | bubble));
  s.writeSubWord(bubble + 26, 40);
  s.settled = 1;
  s.sounds.clear();
  s.seaJump(kPadC);
  EXPECT_EQ(s.vy, -0x24000);
  EXPECT_EQ(s.readSubLong(kOnBubble), 0);
  EXPECT_EQ(s.readSubWord(bubble + 26), 0);
  EXPECT_EQ(s.readSubWord(bubble + 28), 1);
  ASSERT_EQ(s.sounds.size(), 1u);
  EXPECT_EQ(s.sounds[0].number, 17u);
}

TEST(Sea, TheBubbleSpawnTakesTheFirstFreeRecordAndReloadsTheCountdownWhenNoneIsFree) {
  GameFixture f = seaFixture({});
  Simulation& s = f.sim;
  s.makeSeaScreen();
  s.writeSubWord(kCamera, 600);
  placeHero(s, 0, 0);
  s.vy = -0x30000;  // rising fast: not on any bubble
  for (int busyUpTo : {16, 3}) {
    for (uint32_t k = 0; k < 16; ++k) {
      const uint32_t b = kBubbles + kBubbleBytes * k;
      s.writeSubWord(b, static_cast<int>(k) < busyUpTo ? 40 : -1);
      s.writeSubLong(b + 2, 700 * 65536);
      s.writeSubLong(b + 6, 0);
      s.writeSubLong(b + 10, 0);
      s.writeSubWord(b + 28, 0);
      s.writeSubWord(b + 20, 3);
    }
    s.writeSubWord(kSpawnCountdown, 0);
    Simulation probe = s;
    const int64_t countdown = probe.random(21);
    s.seaBubbles();
    EXPECT_EQ(s.readSubWord(kSpawnCountdown), countdown);
    if (busyUpTo == 16) {
      EXPECT_EQ(s.rng, probe.rng);  // no record free: no further draws
      continue;
    }
    // Record 3 is spawned with the draws in order: speed, acceleration, size, x, carrying time.
    const int64_t speed = probe.random(1);
    const int64_t accel = probe.random(1792) + 768;
    const int64_t size = probe.random(4);
    const int64_t bx = (2 * probe.random(160)) & 0xFF8;
    const int64_t carry = 10 * (size + 1) + probe.random(30) + 30;
    EXPECT_EQ(s.rng, probe.rng);
    const uint32_t b = kBubbles + 3 * kBubbleBytes;
    EXPECT_EQ(s.readSubWord(b), bx);
    EXPECT_EQ(s.readSubWord(b + 14), size);
    EXPECT_EQ(s.readSubWord(b + 16), size);
    EXPECT_EQ(s.readSubWord(b + 26), carry);
    // Its first rise already took the acceleration into the speed.
    EXPECT_EQ(s.readSubLong(b + 6), speed * 65536 + accel);
    EXPECT_EQ(s.readSubWord(b + 2), 800);
    EXPECT_EQ(s.readSubWord(kBubbles + 4 * kBubbleBytes), -1);
  }
}

TEST(Sea, TheHeroStandsOnABubbleAndFallsOffWhenItsTimeRunsOut) {
  GameFixture f = seaFixture({});
  Simulation& s = f.sim;
  for (uint32_t k = 0; k < 16; ++k) s.writeSubWord(kBubbles + kBubbleBytes * k, -1);
  const uint32_t b = kBubbles + 1 * kBubbleBytes;
  s.writeSubWord(b, 100);
  s.writeSubWord(b + 2, 400);
  s.writeSubLong(b + 6, 0x20000);
  s.writeSubWord(b + 14, 1);
  s.writeSubWord(b + 26, 2);
  placeHero(s, 92, 380);  // feet x 103 over 100..116, y - by + 22 = 2
  s.vy = 0x1000;
  s.heroOnBubbles();
  EXPECT_EQ(s.readSubLong(kOnBubble), static_cast<int64_t>(static_cast<int32_t>(0xFFFF0000u | b)));
  EXPECT_EQ(s.settled, 1);
  EXPECT_EQ(s.readSubWord(b + 26), 1);
  s.heroOnBubbles();
  EXPECT_EQ(s.readSubLong(kOnBubble), 0);
  EXPECT_EQ(s.settled, 0);
  EXPECT_EQ(s.readSubWord(b + 28), 1);
  EXPECT_EQ(s.vy, -0x10000);
}

// The sea set up, then moved straight to phase 1 with the given state word.
GameFixture seaInPhase1() {
  GameFixture f = seaFixture({});
  f.sim.mode = 2;
  f.sim.setUpSubgame();
  f.sim.sub_phase = 1;
  return f;
}

TEST(Sea, TheHeroLeavesByTheExitAndWinsAtX340) {
  GameFixture f = seaInPhase1();
  Simulation& s = f.sim;
  s.writeSubWord(kState, 0x8000);
  s.writeSubWord(kOxygen, 0x1000);
  placeHero(s, 335, 140);
  std::vector<std::string> results;
  std::vector<int64_t> ys;
  for (int v = 0; v < 6; ++v) {
    results.push_back(s.stepSubgame(0, v, 0));
    ys.push_back(s.heroY());
  }
  EXPECT_EQ(s.stopReason, "");
  EXPECT_EQ(results, (std::vector<std::string>{"", "", "", "", "won", ""}));
  EXPECT_EQ(ys, (std::vector<int64_t>{139, 139, 139, 139, 138, 138}));  // at x 336 and 340
  EXPECT_EQ(s.readSubWord(kResult), 0);
}

TEST(Sea, ADrownedHeroLosesAt240AndFloatsOnlyBelow150) {
  GameFixture f = seaInPhase1();
  Simulation& s = f.sim;
  s.writeSubWord(kState, 238);
  placeHero(s, 100, 140);
  s.vy = -0x10000;
  EXPECT_EQ(s.stepSubgame(0, 0, 0), "");
  EXPECT_EQ(s.heroY(), 140);  // above 150: he does not move
  EXPECT_EQ(s.stepSubgame(0, 1, 0), "lost");
  EXPECT_EQ(s.stopReason, "");

  s.writeSubWord(kState, 5);
  placeHero(s, 100, 400);
  s.vy = -0x10000;
  s.stepSubgame(0, 2, 0);
  EXPECT_EQ(s.heroY(), 399);
  EXPECT_EQ(s.vy, -0x10200);
  EXPECT_EQ(s.readSubWord(kState), 6);
}

TEST(Sea, TheSetUpBuildsTheBlockTableAndTheImageIsSharedByCopies) {
  GameFixture f = seaFixture({});
  Simulation& s = f.sim;
  s.mode = 2;
  s.code_menu = 1;
  s.setUpSubgame();
  ASSERT_EQ(s.stopReason, "");
  EXPECT_EQ(s.in_subgame, 1);
  EXPECT_EQ(s.music, 9);
  EXPECT_EQ(s.readSubWord(kPatternBase), 2 + 12 + 10);
  // Block 0 takes the screen's words at 38, 118, 40 and 120: 19, 59, 20 and 60 in the fixture;
  // block 21 those at 38 + 160 + 4.
  EXPECT_EQ(s.readSubWord(kBlockTable), 24 + 19);
  EXPECT_EQ(s.readSubWord(kBlockTable + 2), 24 + 59);
  EXPECT_EQ(s.readSubWord(kBlockTable + 4), 24 + 20);
  EXPECT_EQ(s.readSubWord(kBlockTable + 6), 24 + 60);
  EXPECT_EQ(s.readSubWord(kBlockTable + 8 * 21), 24 + 101);
  // Past the screen block's end the words count 0.
  EXPECT_EQ(s.readSubWord(kBlockTable + 8 * 255 + 6), 24);
  EXPECT_EQ(s.heroX(), 128);
  EXPECT_EQ(s.heroY(), 73);
  EXPECT_EQ(s.sub_phase, 0);

  Simulation copy = s;
  EXPECT_EQ(copy.seaScreen.get(), s.seaScreen.get());
  copy.stepSubgame(0, 0, 0);
  EXPECT_EQ(copy.stopReason, "");
  EXPECT_EQ(copy.seaScreen.get(), s.seaScreen.get());
}

TEST(Sea, AMissingTableStopsTheSetUp) {
  GameFixture f([](world::World&, RomBuilder&) {});
  f.sim.mode = 2;
  EXPECT_THROW(f.sim.setUpSubgame(), Simulation::Stop);
  EXPECT_EQ(f.sim.stopReason, "the plank and bubbles' screen block (assets/data/subgames)");
  EXPECT_EQ(f.sim.in_subgame, 0);
}

TEST(Sea, ThePlankSequenceWalksRidesFallsSinksAndSettles) {
  // The script: a push, a pause, a second push, then four bounces.
  std::vector<uint8_t> script = {0x40, 0x00, 0x40};
  for (int k = 0; k < 4; ++k) {
    script.push_back(0x10);
    for (int w = 0; w < 40; ++w) script.push_back(0);
  }
  script.push_back(0xFF);
  GameFixture f = seaFixture({}, script);
  Simulation& s = f.sim;
  s.mode = 2;
  s.setUpSubgame();
  ASSERT_EQ(s.stopReason, "");
  std::vector<int64_t> stageAt;
  int64_t v = 0;
  for (; v < 2000 && s.sub_phase == 0; ++v) {
    EXPECT_EQ(s.stepSubgame(0, v, 0), "");
    ASSERT_EQ(s.stopReason, "");
    const auto stage = static_cast<size_t>(s.readSubByte(kStage));
    if (stage >= stageAt.size()) stageAt.resize(stage + 1, v);
  }
  EXPECT_EQ(s.sub_phase, 1);
  EXPECT_EQ(stageAt.size(), 6u);
  // Settled at the bottom of the sinking: at least 7D3h, and the oxygen full from the plank.
  EXPECT_GE(s.heroY(), 0x7D3);
  EXPECT_EQ(s.readSubWord(0x912C), 2);
  EXPECT_EQ(s.readSubWord(0x912A), 4);
}

// ---- On the demo data ------------------------------------------------------------------------

class SeaOnDemoData : public DemoRomTest {};

TEST_F(SeaOnDemoData, DrowningWithNoInputCostsALifeAndReturnsToArea31) {
  Simulation s(*world, *rom);
  s.refresh_hz = 50;
  ASSERT_TRUE(s.newGame(0)) << s.stopReason;
  const int64_t lives = s.lives;
  s.mode = 2;
  s.setUpSubgame();
  ASSERT_EQ(s.stopReason, "");
  int64_t tick = 1;
  for (; tick < 20000 && s.in_subgame != 0; ++tick) {
    s.step(0, tick);
    ASSERT_EQ(s.stopReason, "") << "tick " << tick;
  }
  ASSERT_EQ(s.in_subgame, 0);
  EXPECT_EQ(s.sub_result, -1);
  EXPECT_EQ(s.lives, lives - 1);
  // The lives screen waits for a button.
  for (int k = 0; k < 600 && s.area != 31; ++k, ++tick) {
    s.step(s.screen_kind != 0 && k % 2 == 0 ? kPadB : 0, tick);
    ASSERT_EQ(s.stopReason, "") << "tick " << tick;
  }
  EXPECT_EQ(s.area, 31);
  EXPECT_EQ(s.mode, 0);
  EXPECT_EQ(s.restart_x, 1125);
  EXPECT_EQ(s.restart_y, 56);
  for (int k = 0; k < 300; ++k, ++tick) {
    s.step(0, tick);
    ASSERT_EQ(s.stopReason, "") << "tick " << tick;
  }
}

}  // namespace
}  // namespace sim
