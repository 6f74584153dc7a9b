// The game-over screen: its start and first V-blank, the scaled blocks of the two words, the
// button window of the wait, the whole screen through replayGameOver, and the demo data's run.
#include <gtest/gtest.h>

#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"
#include "support/rom_builder.h"
#include "support/small_world.h"

namespace sim {
namespace {

constexpr int32_t kBlockTag = 0x4472;
constexpr uint32_t kRows = 0x70000;  // a test bitmap's rows

// The two words: every row of the first is 0000FF00h, of the second 00F0000Fh.
struct GameOverFixture {
  GameOverFixture() : rom(buildRom()), sim(world, rom) {
    sim.refresh_hz = 50;
    sim.area = 2;
    sim.lookUpArea();
  }

  static RomView buildRom() {
    testsupport::RomBuilder b;
    b.areaItemList(2, 0x50010, 0x50200, 0);
    std::vector<int64_t> rows(8, 0x0000FF00);
    b.longs(0x44EE, rows);
    b.longs(0x450E, std::vector<int64_t>(8, 0x00F0000F));
    return b.take();
  }

  // Draws one row of bits from the test bitmap; the calls of it.
  std::vector<Simulation::SpriteCall> drawRow(int64_t bits, int64_t x, int64_t y, int64_t sx,
                                              int64_t sy) {
    rom.write(kRows, appendWordsBigEndian(std::vector<int64_t>{bits >> 16, bits}.data(), 2));
    sim.spriteCalls.clear();
    sim.drawScaledBitmap(x, y, sx, sy, kRows + 4, 0);
    return sim.spriteCalls;
  }

  world::World world = testsupport::smallWorld();
  RomView rom;
  Simulation sim;
};

TEST(GameOver, FirstVblank) {
  GameOverFixture f;
  f.sim.camera_x = 4095;
  f.sim.language = 1;
  f.sim.beginGameOverScreen();
  EXPECT_EQ(f.sim.stopReason, "");
  EXPECT_EQ(f.sim.screen_kind, 4);
  EXPECT_EQ(f.sim.screen_frame, 1);
  EXPECT_EQ(f.sim.fadeVblanks, 10);
  EXPECT_EQ(f.sim.go_phase, 0);
  // The speed is updated before it is added; 484 is beyond 320, so go_vx keeps its start.
  EXPECT_EQ(f.sim.go_vy, 0xFFFF2700);
  EXPECT_EQ(f.sim.go_y, 0xA22700);
  EXPECT_EQ(f.sim.go_x, 0x1E0C000);
  EXPECT_EQ(f.sim.go_vx, 4294754304);
  EXPECT_EQ(f.sim.go_sx, 0x80000);
  EXPECT_EQ(f.sim.go_x2, 576 - 480);
  EXPECT_EQ(f.sim.go_y2, 406 - 162);
  EXPECT_EQ(f.sim.camera_x, 0);
  ASSERT_EQ(f.sim.screens.size(), 1u);
  const Simulation::Screen& s = f.sim.screens[0];
  EXPECT_EQ(s.gameOverScreen, 1);
  EXPECT_EQ(s.area, 2);
  EXPECT_EQ(s.language, 1);
  ASSERT_EQ(s.gameOverCounts.size(), 1u);
  EXPECT_EQ(s.gameOverCounts[0], 4095);
  ASSERT_EQ(s.frames.size(), 1u);
  // At scale 8 a bit is one pixel and a row one line. The first word (x 480: its blocks start
  // at 480, beyond 447) is not drawn yet; the second, at (98, 252), shows two 4-pixel blocks a
  // row, bottom row first.
  ASSERT_EQ(s.frames[0].size(), 16u);
  EXPECT_EQ(s.frames[0][0].x, 110);
  EXPECT_EQ(s.frames[0][0].y, 259);
  EXPECT_EQ(s.frames[0][0].frame, 3);
  EXPECT_EQ(s.frames[0][0].tag, kBlockTag);
  EXPECT_EQ(s.frames[0][1].x, 90);
  EXPECT_EQ(s.frames[0][15].y, 252);
}

TEST(GameOver, FallingWordsGrowWidthFaster) {
  GameOverFixture f;
  f.sim.go_phase = 0;
  f.sim.go_x = 0x1400000;  // 320: pulled back
  f.sim.go_y = 0x800000;
  f.sim.go_vx = 0;
  f.sim.go_vy = 0x10000;
  f.sim.go_sx = 0x80000;
  f.sim.go_sy = 0x80000;
  f.sim.moveGameOver(0);
  EXPECT_EQ(f.sim.go_vy, 0x10700);
  EXPECT_EQ(f.sim.go_vx, 0x2800);
  const int64_t d = 8 * (0x10700 >> 4);
  EXPECT_EQ(f.sim.go_sy, 0x80000 + d);
  EXPECT_EQ(f.sim.go_sx, 0x80000 + d + (d >> 2));
  EXPECT_EQ(f.sim.go_x, 0x1402800);
  EXPECT_EQ(f.sim.go_sx2, (0x80000 + d + (d >> 2)) >> 16);
  // Landing: nothing else moves on the V-blank that finds y at 178.
  f.sim.go_y = 178 << 16;
  f.sim.moveGameOver(0);
  EXPECT_EQ(f.sim.go_phase, 1);
  EXPECT_EQ(f.sim.go_timer, 60000);
  EXPECT_EQ(f.sim.go_vy, 0x10700);
}

TEST(GameOver, ThirtyTwoBitsAtScale16AreTwoBlocks) {
  GameOverFixture f;
  const auto calls = f.drawRow(0xFFFFFFFF, 200, 100, 16, 16);
  ASSERT_EQ(calls.size(), 2u);
  // Bits 0..15 end at x + 32; bits 16..31 start 64 pixels left of that. The row is two pixels
  // high and ends at y + 16.
  EXPECT_EQ(calls[0].x, 200);
  EXPECT_EQ(calls[1].x, 168);
  for (const auto& c : calls) {
    EXPECT_EQ(c.y, 114);
    EXPECT_EQ(c.frame, 31 | 1 << 5);
    EXPECT_EQ(c.flags, 0);
    EXPECT_EQ(c.tag, kBlockTag);
  }
}

TEST(GameOver, ScalesAreClamped) {
  GameOverFixture f;
  // ws 128 (16 pixels a bit), hs 64 (8 pixels a row): two bits make one 32-pixel block.
  const auto calls = f.drawRow(0x3, 100, 50, 500, 900);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].x, 100 + 16 * 16 - 32);
  EXPECT_EQ(calls[0].y, 50 + 64 - 8);
  EXPECT_EQ(calls[0].frame, 31 | 7 << 5);
}

TEST(GameOver, BlocksFrom448OnAreNotDrawn) {
  struct Case {
    int64_t bits;
    int64_t x;
    std::vector<int32_t> drawnAt;
  };
  const Case cases[] = {
      {0x1, 417, {447}},         // bit 0 at scale 16 starts 2 pixels left of x + 32
      {0x1, 418, {}},            // ... at 448
      {0x80008000, 0, {0}},      // bit 31's edge wrapped below 0
      {0x00000003, 0xFFC0, {}},  // x -64: the row's right end wrapped
  };
  for (const Case& c : cases) {
    GameOverFixture f;
    const auto calls = f.drawRow(c.bits, c.x, 100, 16, 8);
    std::vector<int32_t> at;
    for (const auto& call : calls) at.push_back(call.x);
    EXPECT_EQ(at, c.drawnAt) << c.bits << " at " << c.x;
  }
}

TEST(GameOver, ButtonsCountOnlyInTheirWindow) {
  struct Case {
    int64_t timer;
    uint8_t pad;
    int64_t timerAfter;
    bool shrinks;
  };
  const Case cases[] = {
      {60000, 0x10, 59999, false},
      {59701, 0xF0, 59700, false},
      {59700, 0x10, 0, true},
      {32768, 0x80, 0, true},
      {32767, 0x40, 32766, false},
      {40000, 0x0F, 39999, false},
      {1, 0, 0, false},
      {0, 0, 0, true},
  };
  for (const Case& c : cases) {
    GameOverFixture f;
    f.sim.go_phase = 1;
    f.sim.go_timer = c.timer;
    f.sim.go_x = 0x1000000;
    f.sim.go_y = 0xB20000;
    f.sim.go_sx = 0x120000;
    f.sim.go_sy = 0x100000;
    f.sim.moveGameOver(c.pad);
    EXPECT_EQ(f.sim.go_timer, c.timerAfter) << c.timer;
    EXPECT_EQ(f.sim.go_sx, c.shrinks ? 0x110000 : 0x120000) << c.timer;
    EXPECT_EQ(f.sim.go_sy, c.shrinks ? 0xF3000 : 0x100000) << c.timer;
    EXPECT_EQ(f.sim.go_y, c.shrinks ? 0xB2F000 : 0xB20000) << c.timer;
  }
  // The width used up: phase 2 and its count of 25.
  GameOverFixture f;
  f.sim.go_phase = 1;
  f.sim.go_sx = 0xFFFF8000;  // a whole part read as -1
  f.sim.go_sy = 0x5000;
  f.sim.moveGameOver(0);
  EXPECT_EQ(f.sim.go_phase, 2);
  EXPECT_EQ(f.sim.go_timer, 25);
  EXPECT_EQ(f.sim.go_sx, 0);
  EXPECT_EQ(f.sim.go_sy, 0);
  f.sim.moveGameOver(0);
  EXPECT_EQ(f.sim.go_timer, 24);
}

TEST(GameOver, ShrinkWrapsAtThirtyTwoBits) {
  GameOverFixture f;
  f.sim.go_phase = 1;
  f.sim.go_y = 0xFFFFF000;
  f.sim.go_sx = 0x10000;
  f.sim.go_sy = 0x0;
  f.sim.moveGameOver(0x10);
  EXPECT_EQ(f.sim.go_y, 0xE000);
  EXPECT_EQ(f.sim.go_sx, 0);
  EXPECT_EQ(f.sim.go_sy, 0xFFFF3000);
}

TEST(GameOver, GameOverWithAndWithoutAScreen) {
  GameOverFixture f;
  f.sim.gameOver();
  EXPECT_EQ(f.sim.endText, "game over");
  EXPECT_TRUE(f.sim.screens.empty());
  EXPECT_EQ(f.sim.screen_kind, 0);
  EXPECT_EQ(f.sim.music, 5);
  ASSERT_EQ(f.sim.sounds.size(), 1u);
  EXPECT_EQ(f.sim.sounds[0].kind, 0);
  EXPECT_EQ(f.sim.sounds[0].number, 5u);

  GameOverFixture g;
  g.sim.suspending = true;
  EXPECT_THROW(g.sim.gameOver(), Simulation::Suspend);
  EXPECT_EQ(g.sim.endText, "");
  EXPECT_EQ(g.sim.screen_kind, 4);
  EXPECT_EQ(g.sim.screens.size(), 1u);
}

TEST(GameOver, ReplayWithOnePad) {
  GameOverFixture f;
  std::vector<unsigned long> seen;
  EXPECT_FALSE(f.sim.replayGameOver({0x10}, [&](unsigned long i) { seen.push_back(i); }));
  EXPECT_EQ(seen, std::vector<unsigned long>{0});
  EXPECT_EQ(f.sim.endText, "");
  ASSERT_EQ(f.sim.screens.size(), 1u);
  EXPECT_EQ(f.sim.screens[0].frames.size(), 1u);
  EXPECT_TRUE(f.sim.sounds.empty());

  GameOverFixture g;
  EXPECT_FALSE(g.sim.replayGameOver({}, [&](unsigned long) { FAIL(); }));
  EXPECT_TRUE(g.sim.screens.empty());
}

TEST(GameOver, ReplayRunsTheWholeScreen) {
  GameOverFixture f;
  // Fall, wait 300 V-blanks of phase 1, then one press; the rest without buttons.
  std::vector<uint8_t> pads(2000, 0);
  unsigned long pressAt = 0;
  std::vector<uint8_t> probe(1000, 0);
  GameOverFixture p;
  p.sim.replayGameOver(probe, [&](unsigned long i) {
    if (pressAt == 0 && p.sim.go_phase == 1 && p.sim.go_timer == 59700) pressAt = i + 1;
  });
  ASSERT_NE(pressAt, 0u);
  pads[pressAt] = 0x10;
  unsigned long calls = 0;
  unsigned long last = 0;
  EXPECT_TRUE(f.sim.replayGameOver(pads, [&](unsigned long i) {
    EXPECT_EQ(i, calls++);
    last = i;
  }));
  EXPECT_EQ(f.sim.endText, "game over");
  EXPECT_EQ(f.sim.screen_kind, 0);
  EXPECT_EQ(f.sim.go_phase, 2);
  EXPECT_EQ(f.sim.fadeVblanks, 20);
  EXPECT_EQ(f.sim.screens[0].frames.size(), last + 1);
  EXPECT_EQ(f.sim.screens[0].gameOverCounts.size(), last + 1);
  EXPECT_LT(last, 1000u);
}

TEST_F(DemoRomTest, ReplayGameOverReachesTheEnd) {
  Simulation sim(*world, *rom);
  GameState state;
  state.refresh_hz = 50;
  state.area = 21;
  ASSERT_TRUE(sim.loadState(state));
  std::vector<uint8_t> pads(1200, 0);
  for (size_t i = 400; i < pads.size(); i += 2) pads[i] = 0x80;
  EXPECT_TRUE(sim.replayGameOver(pads, nullptr));
  EXPECT_EQ(sim.endText, "game over");
  EXPECT_EQ(sim.stopReason, "");
  EXPECT_FALSE(rom->readFailed());
  ASSERT_EQ(sim.screens.size(), 1u);
  size_t blocks = 0;
  for (const auto& frame : sim.screens[0].frames) blocks += frame.size();
  EXPECT_GT(blocks, 0u);
}

}  // namespace
}  // namespace sim
