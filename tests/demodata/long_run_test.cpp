// A headless game on the demo data, 20,000 ticks of varied pad input: every gameplay V-blank
// runs to its end, through whatever sub-games play requests. No stop is allowed; the end of a
// game starts a new game and the count goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/world.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"
#include "support/varied_pads.h"

namespace {

using LongRun = DemoRomTest;

TEST_F(LongRun, TwentyThousandTicksOfVariedInput) {
  sim::Simulation game(*world, *rom);
  game.refresh_hz = 50;
  ASSERT_TRUE(game.newGame(0)) << game.stopReason;
  testsupport::VariedPads pads;
  int64_t games = 1;
  int64_t areasSeen = 0;
  uint64_t seen = 0;
  for (int64_t tick = 1; tick <= 20000; ++tick) {
    game.step(pads.next(), tick);
    if (game.area >= 0 && game.area < 64 && (seen & (1ull << game.area)) == 0) {
      seen |= 1ull << game.area;
      ++areasSeen;
    }
    ASSERT_EQ(game.stopReason, "") << "at tick " << tick << " in area " << game.area;
    if (game.endText.empty()) continue;
    ++games;
    ASSERT_TRUE(game.newGame(0)) << game.stopReason << " at tick " << tick;
  }
  RecordProperty("games", static_cast<int>(games));
  RecordProperty("areas_seen", static_cast<int>(areasSeen));
}

}  // namespace
