// The code menu on the demo data: opened from the title, each of rows 0 to 5 chosen in a run of
// its own with the pad sets its sub-game up, and the menu's tables give the six sub-games.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace {

using sim::Simulation;

TEST_F(DemoRomTest, EachCodeMenuRowReachesItsSubgame) {
  // The sub-game of each row: the two swap puzzles, the sea, the minecart, archery, the tower.
  const int64_t subgames[] = {0, 1, 2, 4, 5, 9};
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    Simulation game(*world, *rom);
    game.refresh_hz = 50;
    game.goToTitle(false);
    ASSERT_EQ(game.stopReason, "");
    ASSERT_TRUE(game.openCodeMenu()) << game.stopReason;
    int64_t tick = 0;
    auto vblank = [&](uint8_t pad) {
      game.step(pad, tick++);
      ASSERT_EQ(game.stopReason, "") << "tick " << tick;
    };
    for (int k = 0; k < row; ++k) {
      vblank(sim::kPadDown);
      for (int i = 0; i < 24; ++i) vblank(0);
    }
    EXPECT_EQ(game.menu_cursor, row);
    vblank(sim::kPadStart);
    vblank(sim::kPadStart);
    vblank(0);  // let go
    EXPECT_EQ(game.front_step, 6);
    // The choice's V-blank sets the sub-game up.
    game.step(0, tick++);
    EXPECT_EQ(game.mode, subgames[row]);
    EXPECT_EQ(game.front, 5);
    EXPECT_EQ(game.code_menu, 1);
    EXPECT_EQ(game.lives, 0);
    EXPECT_EQ(game.fadeVblanks, 10);
    EXPECT_EQ(game.stopReason, "");
    EXPECT_EQ(game.in_subgame, 1);
    EXPECT_EQ(game.front_step, 7);
  }
}

}  // namespace
