// The minecart on the demo data, entered from area 16's exit cart: ridden to each of the four
// ladders (exits 0 to 3) by the pad's left or right at the forks, each back at its place with
// its music (exit 3 with the restart point (36, 72) in area 19); wrecked by the rock on column
// 7's track and by the bat down column 6's, a life lost and the hero back in area 16 at
// (148, 40), or the game over without lives; crashed at a dead end. And from the code menu's
// row 3, to a win and to a loss, back to the menu at its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "demodata/demo_rom_fixture.h"
#include "demodata/subgame_play.h"
#include "sim/simulation.h"
#include "support/varied_pads.h"

namespace {

using sim::Simulation;
using subgameplay::Play;

constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kRide = 0x910E;
constexpr uint32_t kClimbTarget = 0x9114;
constexpr uint32_t kColumnX = 0x9130;

// The pad for the cart's grid row (its track y / 32): the forks lie on rows 230 (column 5), 180
// (column 7), 150 (column 3) and 110 (column 5).
using Route = std::function<uint8_t(int64_t row)>;

uint8_t none(int64_t) {
  return 0;
}
uint8_t leftAlways(int64_t) {
  return sim::kPadLeft;
}
uint8_t rightAlways(int64_t) {
  return sim::kPadRight;
}
uint8_t leftAtFirstFork(int64_t row) {
  return row > 200 ? sim::kPadLeft : 0;
}
uint8_t rightAtFirstFork(int64_t row) {
  return row > 200 ? sim::kPadRight : 0;
}
uint8_t rightAtLastFork(int64_t row) {
  return row < 120 ? sim::kPadRight : 0;
}
uint8_t leftAtLastFork(int64_t row) {
  return row < 120 ? sim::kPadLeft : 0;
}

struct Exit {
  const char* route;
  Route pad;
  int64_t climb;       // the climb's height
  int64_t column;      // the cart's column at the end
  int64_t area, x, y;  // where the game goes on
  int64_t music;
};

const Exit kExits[] = {
    {"straight on", none, 52, 5, 16, 1475, 40, 6},
    {"left, then straight on", leftAtFirstFork, 84, 3, 11, 2819, 72, 12},
    {"left twice", leftAlways, 116, 1, 10, 2021, 104, 12},
    {"right twice", rightAlways, 148, 9, 19, 2, 8, 12},
};

class MinecartRun : public DemoRomTest {
 protected:
  // A new game with `lives`, the hero walking onto area 16's cart.
  Play enterMinecart(int64_t lives) {
    Play play{Simulation(*world, *rom)};
    EXPECT_TRUE(subgameplay::enterSubgame(play, lives, 16, 200, 40, sim::kPadLeft, nullptr))
        << play.game.stopReason;
    EXPECT_EQ(play.game.mode, 4);
    return play;
  }

  // The minecart chosen from the code menu.
  Play minecartFromCodeMenu() {
    Play play{Simulation(*world, *rom)};
    EXPECT_TRUE(subgameplay::chooseCodeMenuRow(play, 3)) << play.game.stopReason;
    EXPECT_EQ(play.game.mode, 4);
    return play;
  }
};

// Rides with the route's pad until the sub-game is over; the cart's column, the ride's state and
// the climb's height on the last V-blank before it ended.
struct Ridden {
  int64_t column = -1;
  int64_t state = 0;
  int64_t climb = 0;
};

Ridden ride(Play& play, const Route& route) {
  Simulation& game = play.game;
  Ridden last;
  for (int k = 0; k < 12000 && game.in_subgame != 0; ++k) {
    last.column = game.readSubWord(kColumnX) / 32;
    last.state = game.readSubWord(kRide);
    last.climb = game.readSubWord(kClimbTarget);
    EXPECT_TRUE(play.vblank(route(game.heroY() >> 5))) << game.stopReason;
    if (!game.stopReason.empty()) break;
  }
  EXPECT_EQ(game.in_subgame, 0);
  return last;
}

// The game goes on from the return place for a few hundred ticks.
void playOn(Play& play) {
  ASSERT_TRUE(play.until(0, 300, [] { return false; })) << play.game.stopReason;
  EXPECT_EQ(play.game.in_subgame, 0);
}

TEST_F(MinecartRun, EachExitWinsAtItsPlaceWithItsMusic) {
  for (int64_t n = 0; n < 4; ++n) {
    const Exit& e = kExits[n];
    SCOPED_TRACE(e.route);
    Play play = enterMinecart(3);
    Simulation& game = play.game;
    const Ridden last = ride(play, e.pad);
    ASSERT_EQ(game.in_subgame, 0);
    EXPECT_EQ(last.state, 3);  // leaving by an exit
    EXPECT_EQ(last.column, e.column);
    EXPECT_EQ(last.climb, e.climb);
    EXPECT_EQ(game.readSubWord(kResult), n);
    EXPECT_EQ(game.sub_result, n);
    EXPECT_EQ(game.mode, 0);
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.area, e.area);
    EXPECT_EQ(game.heroX(), e.x);
    EXPECT_EQ(game.heroY(), e.y);
    EXPECT_EQ(game.music, e.music);
    if (n == 3) {
      EXPECT_EQ(game.restart_x, 36);
      EXPECT_EQ(game.restart_y, 72);
    } else {
      EXPECT_EQ(game.restart_x, e.x);
      EXPECT_EQ(game.restart_y, e.y);
    }
    EXPECT_EQ(game.restart_area, e.area);
    playOn(play);
  }
}

TEST_F(MinecartRun, AWreckCostsALifeAndReturnsToArea16) {
  struct Wreck {
    const char* what;
    Route pad;
    int64_t column;
  };
  const Wreck wrecks[] = {{"the rock on column 7", rightAtFirstFork, 7},
                          {"the bat down column 6", rightAtLastFork, 6}};
  for (const Wreck& w : wrecks) {
    SCOPED_TRACE(w.what);
    Play play = enterMinecart(3);
    Simulation& game = play.game;
    const Ridden last = ride(play, w.pad);
    ASSERT_EQ(game.in_subgame, 0);
    EXPECT_EQ(last.column, w.column);
    EXPECT_EQ(last.state, 1);  // wrecked
    EXPECT_EQ(last.climb, 84);
    EXPECT_EQ(game.sub_result, -1);
    EXPECT_EQ(game.lives, 2);
    EXPECT_NE(game.screen_kind, 0);  // the lives screen
    for (int k = 0; k < 1000 && game.screen_kind != 0; ++k) {
      ASSERT_TRUE(play.vblank(k % 2 == 0 ? sim::kPadB : 0)) << game.stopReason;
    }
    EXPECT_EQ(game.mode, 0);
    EXPECT_EQ(game.area, 16);
    EXPECT_EQ(game.heroX(), 148);
    EXPECT_EQ(game.heroY(), 40);
    EXPECT_EQ(game.restart_x, 148);
    EXPECT_EQ(game.restart_y, 40);
    EXPECT_EQ(game.music, 6);
    playOn(play);
  }
}

TEST_F(MinecartRun, ADeadEndCrashesTheCart) {
  Play play = enterMinecart(3);
  Simulation& game = play.game;
  const Ridden last = ride(play, leftAtLastFork);
  ASSERT_EQ(game.in_subgame, 0);
  EXPECT_EQ(last.column, 4);
  EXPECT_EQ(last.state, 2);  // crashed at the end
  EXPECT_EQ(game.sub_result, -1);
  EXPECT_EQ(game.lives, 2);
}

TEST_F(MinecartRun, AWreckWithoutLivesEndsTheGame) {
  Play play = enterMinecart(0);
  Simulation& game = play.game;
  ride(play, rightAtFirstFork);
  ASSERT_EQ(game.in_subgame, 0);
  EXPECT_EQ(game.sub_result, -1);
  EXPECT_EQ(game.mode, 0);
  EXPECT_EQ(game.screen_kind, 4);  // the game-over screen
  for (int k = 0; k < 1000 && game.endText.empty(); ++k) {
    ASSERT_TRUE(play.vblank(k % 2 == 0 ? sim::kPadB : 0)) << game.stopReason;
  }
  EXPECT_EQ(game.endText, "game over");
}

TEST_F(MinecartRun, FromTheCodeMenuWonAndLostBackToItsRow) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    Play play = minecartFromCodeMenu();
    Simulation& game = play.game;
    ride(play, win ? Route(none) : Route(rightAtFirstFork));
    ASSERT_EQ(game.in_subgame, 0);
    EXPECT_EQ(game.sub_result, win ? 0 : -1);
    EXPECT_EQ(game.front, 5);
    EXPECT_EQ(game.menu_cursor, 3);
    ASSERT_TRUE(play.until(0, 300, [] { return false; })) << game.stopReason;
    EXPECT_EQ(game.menu_cursor, 3);
    EXPECT_EQ(game.in_subgame, 0);
  }
}

// Whatever way the pads take at the forks, every ride ends at an exit, a dead end or a wreck,
// with no stop.
TEST_F(MinecartRun, EveryRideOfVariedPadsEnds) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0)) << game.stopReason;
    game.mode = 4;
    game.setUpSubgame();
    ASSERT_EQ(game.stopReason, "");
    testsupport::VariedPads pads(seed * 0x9E3779B9u);
    int64_t tick = 1;
    for (; tick < 12000 && game.in_subgame != 0; ++tick) {
      game.step(pads.next(), tick);
      ASSERT_EQ(game.stopReason, "") << "tick " << tick;
    }
    EXPECT_EQ(game.in_subgame, 0);
  }
}

}  // namespace
