// A new game on the demo data and on the small fixture: the start values, the seed and its
// draws, the tables copied from ROM, and what a new game keeps from before.
#include <gtest/gtest.h>

#include <cstdint>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using NewGame = DemoRomTest;

// The seed stepped n times.
int64_t seedStepped(const world::World& world, const RomView& rom, int n) {
  Simulation sim(world, rom);
  sim.rng = 0xE7190345u;
  for (int i = 0; i < n; ++i) sim.stepRandom();
  return sim.rng;
}

TEST_F(NewGame, StartsInAreaTwentyOneWithTheTablesOfTheRom) {
  for (int64_t extra : {0, 3}) {
    Simulation sim(*world, *rom);
    sim.refresh_hz = 60;
    sim.language = 3;
    sim.tower_edge[7] = 0x5A;
    sim.lives = 9;
    sim.score = 123;
    sim.newGame(extra);
    // The game runs until the first routine this program does not have yet, if any.
    if (!sim.stopReason.empty()) {
      EXPECT_NE(sim.stopReason.find("is not built yet"), std::string::npos) << sim.stopReason;
    }
    EXPECT_EQ(sim.area, 21);
    EXPECT_EQ(sim.x, 160 * 65536);
    EXPECT_EQ(sim.y, 152 * 65536);
    EXPECT_EQ(sim.restart_area, 21);
    EXPECT_EQ(sim.restart_x, 160);
    EXPECT_EQ(sim.restart_y, 152);
    EXPECT_EQ(sim.lives, 2 + extra);
    EXPECT_EQ(sim.score, 0);
    EXPECT_EQ(sim.stars_left, 250);
    EXPECT_EQ(sim.cheat_left, 1);
    EXPECT_EQ(sim.refresh_hz, 60);
    EXPECT_EQ(sim.language, 3);
    EXPECT_EQ(sim.tower_edge[7], 0x5A);
    EXPECT_EQ(sim.front, 0);
    EXPECT_EQ(sim.in_subgame, 0);
    EXPECT_EQ(sim.screen_kind, 0);
    // The seed, two draws of 127 (7 steps each), then loadArea's two of 511 (9 each).
    EXPECT_EQ(sim.rng, seedStepped(*world, *rom, 32));
    EXPECT_EQ(sim.rain_left, 0);
    // Effect 10 for extra lives (and only then), then the area's effect 23.
    const size_t first = extra != 0 ? 1 : 0;
    ASSERT_GT(sim.sounds.size(), first);
    if (extra != 0) {
      EXPECT_EQ(sim.sounds[0].kind, 1);
      EXPECT_EQ(sim.sounds[0].number, 10u);
    }
    EXPECT_EQ(sim.sounds[first].kind, 1);
    EXPECT_EQ(sim.sounds[first].number, 23u);
    for (size_t i = first; i < sim.sounds.size(); ++i) {
      EXPECT_FALSE(sim.sounds[i].kind == 1 && sim.sounds[i].number == 10u) << i;
    }

    EXPECT_EQ(sim.door_locks, rom->readLong(0x25E0));
    for (size_t i = 0; i < sim.lifts.size(); ++i) {
      ASSERT_EQ(sim.lifts[i], rom->readByte(0x65B4 + static_cast<uint32_t>(i))) << i;
    }
    const uint32_t platformRoms[4] = {0xA9C0, 0xA9CC, 0xA9D8, 0xA9F0};
    for (size_t r = 0; r < 4; ++r) {
      for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(sim.platform_recs[12 * r + i],
                  rom->readByte(platformRoms[r] + static_cast<uint32_t>(i)));
      }
    }
    // The objects as in ROM, but for the place in its area's list that loading the area wrote.
    for (size_t i = 0; i < sim.objects.size(); ++i) {
      if (i % 16 == 10 || i % 16 == 11) continue;
      ASSERT_EQ(sim.objects[i], rom->readByte(0x2B68 + static_cast<uint32_t>(i))) << i;
    }
    EXPECT_FALSE(rom->readFailed());
    EXPECT_EQ(sim.readWordAt(sim.inventory, 8), 0xFFFF);
    EXPECT_EQ(sim.readWordAt(sim.star_phases, 10), 53);
    EXPECT_EQ(sim.readWordAt(sim.a1_walker, 34), 0x000A);
    EXPECT_EQ(sim.readWordAt(sim.particles, 50), 0xFFFF);
    EXPECT_EQ(sim.readWordAt(sim.a16_anim, 4), 0xFFFF);
  }
}

TEST(NewGameSteps, TheCodeMenusTwoSteps) {
  testsupport::GameFixture f;
  f.sim.lives = 7;
  f.sim.x = 5;
  f.sim.damage = 0x30000;
  f.sim.initGameCounters();
  EXPECT_EQ(f.sim.lives, 2);
  EXPECT_EQ(f.sim.palette_timer, 3500);
  EXPECT_EQ(f.sim.readWordAt(f.sim.a42_gate, 6), 0x0D00);
  EXPECT_EQ(f.sim.readWordAt(f.sim.a16, 8), 0x0300);
  EXPECT_EQ(f.sim.readWordAt(f.sim.area9, 14), 0x0014);
  f.sim.placeHeroAtStart();
  EXPECT_EQ(f.sim.x, 0xA00000);
  EXPECT_EQ(f.sim.y, 0x980000);
  EXPECT_EQ(f.sim.damage, 0);
  EXPECT_EQ(f.sim.anim, 0x180C);
}

}  // namespace
}  // namespace sim
