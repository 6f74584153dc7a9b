// The sea on the demo data, entered from area 31 (the hero is lifted away once he walks past
// x 1157): won by climbing the trench on the bubbles and leaving at the top right, back in area
// 11 at (857, 104) with music 12, or on the ledges alone, each step within a jump; lost by drowning
// with no input, a life taken and the lives screen, then area 31 at (1125, 56), or the game over
// without lives. And from the code menu's row 2, to a win and to a loss, back to the menu at its
// row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "demodata/demo_rom_fixture.h"
#include "demodata/subgame_play.h"
#include "sim/simulation.h"

namespace {

using sim::Simulation;
using subgameplay::Play;

constexpr uint32_t kState = 0x910E;  // 0 playing, 1.. drowned, 8000h leaving
constexpr uint32_t kOnBubble = 0x9316;
constexpr int64_t kLeaving = -0x8000;
constexpr int kHold = 4;

// The climbs from the bottom of the trench to the exit, four V-blanks a letter, found once by
// the disabled searches below: from a game entered from area 31 with three lives, from the code
// menu, and from the code menu on the ledges alone (no bubble ridden).
constexpr char kClimbFromArea31[] =
    "lLL....LL.rRRRRRRLRRrLL..LLL.LrRLRLRR.RRlLL.RLLRLLL.Rr...RRRLRRlLL.L....LrR....R"
    ".RRlLLRLL.RLLL.Rr...RRRLRRlLRR..LLR........L....RLRRLR.....L.RC......RRLlLLLLRL."
    ".LCLR.RRR.RR.l.RL.LLL.LCRR..RRLRR.lLL.L.RL.LCLR.RRRR.RRlLR..RL.L.LRL..R.L...R.L."
    ".R..L.RlR...RRRRRrRRRRRRRRRRRRRR.";
constexpr char kClimbFromCodeMenu[] =
    "LLlLR.....LLrRRRRRR..R.lLLL.....LrRRL...RRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR"
    "..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLr"
    "R.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L."
    "RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL"
    "..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR"
    ".lR.RRRRRRRRRRRRRRRRRRR.";
constexpr char kClimbOnLedges[] =
    "LLlLR.....LLrRRRRRR..R.lLLL.....LrRRL...RRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR"
    "..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLr"
    "R.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L."
    "RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL"
    "..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR.lLL..L.RLLrR.RR..LRR"
    "RrRRRRRRRRRRRRR....lLRR.....RRRR";

class SeaRun : public DemoRomTest {
 protected:
  // A new game with `lives`, the hero walking into area 31's lift to the sea.
  Play enterSea(int64_t lives) {
    Play play{Simulation(*world, *rom)};
    EXPECT_TRUE(subgameplay::enterSubgame(play, lives, 31, 1100, 40, sim::kPadRight, nullptr))
        << play.game.stopReason;
    EXPECT_EQ(play.game.mode, 2);
    return play;
  }

  // The sea chosen from the code menu.
  Play seaFromCodeMenu() {
    Play play{Simulation(*world, *rom)};
    EXPECT_TRUE(subgameplay::chooseCodeMenuRow(play, 2)) << play.game.stopReason;
    EXPECT_EQ(play.game.mode, 2);
    return play;
  }
};

// Plays the plank sequence with no input, up to the hero's first V-blank at the bottom.
void ridePlank(Play& play) {
  ASSERT_TRUE(subgameplay::rideSeaPlank(play)) << play.game.stopReason;
}

// Searches a climb from the bottom of the trench to the exit; with `ledgesOnly` every way that
// rides a bubble is dropped, so that the climb goes from ledge to ledge by jumps alone.
std::string searchClimb(Play play, bool ledgesOnly = false) {
  ridePlank(play);
  std::printf("climb from tick %lld at (%lld, %lld)\n", static_cast<long long>(play.tick),
              static_cast<long long>(play.game.heroX()), static_cast<long long>(play.game.heroY()));
  return subgameplay::searchLetters(
      play, kHold, 60, 3000,
      [](Simulation& g) {
        double score = -static_cast<double>(g.heroY());
        if (g.heroY() <= 160) score += static_cast<double>(g.heroX());
        return score;
      },
      [](Simulation& g) {
        return ((g.heroX() / 4) * 10000 + g.heroY() / 4) * 2 +
               (g.readSubLong(kOnBubble) != 0 ? 1 : 0);
      },
      [](Simulation& g) { return g.readSubWord(kState) == kLeaving; },
      [ledgesOnly](Simulation& g) { return !ledgesOnly || g.readSubLong(kOnBubble) == 0; });
}

// Plays the climb; the hero then leaves by the exit and the sub-game ends.
void climbAndLeave(Play& play, const char* climb) {
  Simulation& game = play.game;
  ridePlank(play);
  ASSERT_TRUE(play.script(climb, kHold)) << game.stopReason;
  ASSERT_EQ(game.readSubWord(kState), kLeaving);
  EXPECT_GE(game.heroX(), 272);
  EXPECT_LE(game.heroY(), 150);
  ASSERT_TRUE(play.until(0, 200, [&] { return game.in_subgame == 0; })) << game.stopReason;
}

TEST_F(SeaRun, WonAtTheExitBackInArea11) {
  Play play = enterSea(3);
  Simulation& game = play.game;
  climbAndLeave(play, kClimbFromArea31);
  ASSERT_EQ(game.in_subgame, 0);
  EXPECT_EQ(game.mode, 0);
  EXPECT_EQ(game.sub_result, 0);
  EXPECT_EQ(game.lives, 3);
  EXPECT_EQ(game.area, 11);
  EXPECT_EQ(game.restart_x, 857);
  EXPECT_EQ(game.restart_y, 104);
  EXPECT_EQ(game.heroX(), 857);
  EXPECT_EQ(game.music, 12);
  ASSERT_TRUE(play.until(0, 300, [] { return false; })) << game.stopReason;
  EXPECT_EQ(game.area, 11);
}

// No step of the way up is beyond the hero's jump: the climb goes from the sand to the exit
// shelf on the ledges alone, never standing on a bubble.
TEST_F(SeaRun, ClimbedFromLedgeToLedgeWithoutABubble) {
  Play play = seaFromCodeMenu();
  Simulation& game = play.game;
  ridePlank(play);
  int64_t highest = game.heroY();
  for (char letter : std::string(kClimbOnLedges)) {
    for (int k = 0; k < kHold; ++k) {
      ASSERT_TRUE(play.vblank(testsupport::padOfLetter(letter))) << game.stopReason;
      ASSERT_EQ(game.readSubLong(kOnBubble), 0) << "on a bubble at tick " << play.tick;
      highest = std::min(highest, game.heroY());
    }
  }
  EXPECT_EQ(game.readSubWord(kState), kLeaving) << "the highest was y " << highest;
  EXPECT_GE(game.heroX(), 272);
  EXPECT_LE(game.heroY(), 150);
}

TEST_F(SeaRun, DrowningWithLivesCostsOneAndReturnsToArea31) {
  Play play = enterSea(3);
  Simulation& game = play.game;
  ASSERT_TRUE(play.until(0, 20000, [&] { return game.in_subgame == 0; })) << game.stopReason;
  ASSERT_EQ(game.in_subgame, 0);
  EXPECT_EQ(game.sub_result, -1);
  EXPECT_EQ(game.lives, 2);
  EXPECT_NE(game.screen_kind, 0);  // the lives screen
  for (int k = 0; k < 1000 && game.screen_kind != 0; ++k) {
    ASSERT_TRUE(play.vblank(k % 2 == 0 ? sim::kPadB : 0)) << game.stopReason;
  }
  EXPECT_EQ(game.mode, 0);
  EXPECT_EQ(game.area, 31);
  EXPECT_EQ(game.restart_x, 1125);
  EXPECT_EQ(game.restart_y, 56);
  EXPECT_EQ(game.music, 12);
  ASSERT_TRUE(play.until(0, 300, [] { return false; })) << game.stopReason;
  EXPECT_EQ(game.in_subgame, 0);
}

TEST_F(SeaRun, DrowningWithoutLivesEndsTheGame) {
  Play play = enterSea(0);
  Simulation& game = play.game;
  ASSERT_TRUE(play.until(0, 20000, [&] { return game.in_subgame == 0; })) << game.stopReason;
  ASSERT_EQ(game.in_subgame, 0);
  EXPECT_EQ(game.sub_result, -1);
  EXPECT_EQ(game.mode, 0);
  EXPECT_EQ(game.screen_kind, 4);  // the game-over screen
  for (int k = 0; k < 1000 && game.endText.empty(); ++k) {
    ASSERT_TRUE(play.vblank(k % 2 == 0 ? sim::kPadB : 0)) << game.stopReason;
  }
  EXPECT_EQ(game.endText, "game over");
}

TEST_F(SeaRun, FromTheCodeMenuWonAndLostBackToItsRow) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    Play play = seaFromCodeMenu();
    Simulation& game = play.game;
    if (win) {
      climbAndLeave(play, kClimbFromCodeMenu);
    } else {
      ASSERT_TRUE(play.until(0, 20000, [&] { return game.in_subgame == 0; })) << game.stopReason;
    }
    EXPECT_EQ(game.in_subgame, 0);
    EXPECT_EQ(game.sub_result, win ? 0 : -1);
    EXPECT_EQ(game.front, 5);
    EXPECT_EQ(game.menu_cursor, 2);
    ASSERT_TRUE(play.until(0, 300, [] { return false; })) << game.stopReason;
    EXPECT_EQ(game.menu_cursor, 2);
    EXPECT_EQ(game.in_subgame, 0);
  }
}

TEST_F(SeaRun, DISABLED_SearchAWinningClimb) {
  const std::string letters = searchClimb(enterSea(3));
  std::printf("from area 31: \"%s\"\n", letters.c_str());
}

TEST_F(SeaRun, DISABLED_SearchAWinningClimbFromTheCodeMenu) {
  const std::string letters = searchClimb(seaFromCodeMenu());
  std::printf("from the code menu: \"%s\"\n", letters.c_str());
}

TEST_F(SeaRun, DISABLED_SearchAClimbOnTheLedgesAlone) {
  const std::string letters = searchClimb(seaFromCodeMenu(), true);
  std::printf("on the ledges alone: \"%s\"\n", letters.c_str());
}

}  // namespace
