// The pause menu's teleport places on the demo data: from a new game the hero is put at each place
// and left alone for 300 ticks; no place may stop the game, end it or cost a life.
#include <gtest/gtest.h>

#include <string>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace {

constexpr int64_t kIdleTicks = 300;

using DemoTeleportPlaces = DemoRomTest;

TEST_F(DemoTeleportPlaces, EveryPlaceIsSafeForThreeHundredIdleTicks) {
  const std::vector<TeleportPlace> places = teleportPlaces();
  EXPECT_EQ(places.size(), 18u);
  for (size_t i = 0; i < places.size(); ++i) {
    const int64_t area = places[i].area, x = places[i].x, y = places[i].y;
    const std::string where = "place " + std::to_string(i) + " (area " + std::to_string(area) +
                              ", " + std::to_string(x) + ", " + std::to_string(y) + ")";
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0)) << game.stopReason;
    ASSERT_TRUE(game.teleport(area, x, y)) << where << ": " << game.stopReason;
    const int64_t lives = game.lives;
    for (int64_t tick = 1; tick <= kIdleTicks; ++tick) {
      game.step(0, tick);
      if (!game.stopReason.empty() || !game.endText.empty() || game.dying != 0) {
        ADD_FAILURE() << where << ", tick " << tick << ": stop \"" << game.stopReason
                      << "\", end \"" << game.endText << "\", dying " << game.dying;
        break;
      }
    }
    EXPECT_EQ(game.lives, lives) << where;
    EXPECT_EQ(game.area, area) << where;
  }
}

}  // namespace
