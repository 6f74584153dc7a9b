// The villain's tower on the demo data. Statically: the side walls rise above every height the
// hero can jump to (a probe right of the tower's last column stops the game) and the top ledge,
// where the victory begins, is reached only from the right, beyond x 52 (the victory walks left
// until x is exactly 52). In play, entered from area 49 once every star is home: won through
// the victory, the ending and its credits to their end by a climb that reaches the top nearly
// unhurt; a life lost with lives left and the climb resumed; the last life lost and the game over.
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

constexpr uint32_t kPhase = 0x90DA;
constexpr uint32_t kStage = 0x9103;
constexpr uint32_t kCreditsAt = 0x9104;
constexpr uint32_t kScroll = 0x9110;
constexpr int64_t kVictoryHeight = 184;  // the hero's y standing on the top ledge
constexpr int64_t kVictoryStopX = 52;
constexpr int64_t kTowerWidth = 320;
constexpr int64_t kInsideLeft = 32;  // the inside between the side walls, one block thick
constexpr int64_t kInsideRight = 288;
constexpr int64_t kTowerHeight = 1632;

class TowerRun : public DemoRomTest {
 protected:
  // The tower set up from a new game, for its bitmap and edge.
  Simulation towerSetUp() {
    Simulation s(*world, *rom);
    s.refresh_hz = 50;
    EXPECT_TRUE(s.newGame(0)) << s.stopReason;
    s.mode = 9;
    s.setUpSubgame();
    EXPECT_EQ(s.stopReason, "");
    return s;
  }

  // A new game with `lives`, every star home, the hero walking into the tower from area 49.
  Play enterTower(int64_t lives) {
    Play play{Simulation(*world, *rom)};
    EXPECT_TRUE(subgameplay::enterSubgame(play, lives, 49, 1200, 100, sim::kPadRight,
                                          [](Simulation& s) { s.flag_82fa = 0xFF; }))
        << play.game.stopReason;
    EXPECT_EQ(play.game.mode, 9);
    return play;
  }

  // The tower chosen from the code menu.
  Play towerFromCodeMenu() {
    Play play{Simulation(*world, *rom)};
    EXPECT_TRUE(subgameplay::chooseCodeMenuRow(play, 5)) << play.game.stopReason;
    EXPECT_EQ(play.game.mode, 9);
    return play;
  }
};

TEST_F(TowerRun, TheWallsRiseAboveEveryJumpAndTheTopIsReachedFromTheRight) {
  Simulation s = towerSetUp();
  const auto [reach, airtime] = heroJump(s);
  ASSERT_GT(reach, 24);  // the ledges are 24 pixels apart
  const auto solid = [&](int64_t px, int64_t py) { return s.towerBit(px, py); };

  // Every place inside the walls where the hero can stand: solid under a foot, free above it.
  int64_t highestStand = kTowerHeight;
  for (int64_t row = 1; row < kTowerHeight / 8; ++row) {
    for (int64_t px = kInsideLeft; px < kInsideRight; px += 8) {
      if (solid(px, 8 * row) && !solid(px, 8 * row - 8)) {
        highestStand = std::min(highestStand, 8 * row - 24);
      }
    }
  }
  ASSERT_EQ(s.stopReason, "");
  EXPECT_EQ(highestStand, kVictoryHeight);

  // The walls: the wall probe (y + 10) and the head probe (y + 3) of a hero who landed up to 4
  // pixels deep on the highest ledge and jumped meet a solid cell before x 320 on the right and
  // before x -64 on the left, at every height down to the floor.
  const int64_t top = highestStand + 4 - reach;
  for (int64_t py = top; py < kTowerHeight; ++py) {
    EXPECT_TRUE(solid(kTowerWidth - 1, py)) << "right wall open at y " << py;
    EXPECT_TRUE(solid(-1, py)) << "left edge open at y " << py;
  }

  // The top ledge: the standing places within a jump below it lie so far right that a jump
  // from them lands on it beyond x 52 (moving at most 2 pixels a V-blank).
  for (int64_t row = 1; row < kTowerHeight / 8; ++row) {
    const int64_t stand = 8 * row - 24;
    if (stand <= kVictoryHeight || stand > kVictoryHeight + reach) continue;
    for (int64_t px = kInsideLeft; px < kInsideRight; px += 8) {
      if (!solid(px, 8 * row) || solid(px, 8 * row - 8)) continue;
      const int64_t leftmostHero = px - 18;
      EXPECT_GT(leftmostHero - 2 * airtime, kVictoryStopX)
          << "a ledge at (" << px << ", " << 8 * row << ") reaches the top too far left";
    }
  }
  EXPECT_EQ(s.stopReason, "");
}

// The climb from the approach's end to the top ledge, four V-blanks a letter (found once by
// DISABLED_SearchAWinningClimb from a game entered with three lives; the second from the code
// menu). Both reach the top with at most kClimbDamage of the 64 damage that cost a life: the
// barrels the villain drops are seen coming and waited out or jumped.
constexpr char kClimb[] =
    ".r.......RRr......RRRr.....r....RRRRRRRRRRRRl......l.....LLl.....LLl....LLLLLLLL"
    "Lr......r.....Rr......r....RRRRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr...."
    "..r.....RRr.....RRr....R...RR.RRR..RRRl.......Ll......Ll.....l....LLLLLLLLLLr..."
    "...r.....RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr......r.."
    "...RRr.....RRr....RRRRRR.RRRl......l.....LLl.....LLl....LLLLLLLLLr......r.....RR"
    "r.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLL.LLLr......r.....RRr...."
    ".RR.r.......Rr.......r....RRl......LLl......l.......RRC........l......LLR.RR.Rr."
    ".......r........r....RRRRRl......l.......";
constexpr char kClimbFromCodeMenu[] =
    ".r.......RRr......RRRr.....r....RRRRRRRRRRRRl......l.....LLl.....LLl....LLLLLLLL"
    "Lr......r.....RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr...."
    "..r.....RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr......r..."
    "..RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr......r.....RRr."
    "....RRr....RRRR..RR.RRRl......l.....LLl.....LLl....LLLLLLLLLr......r.....RRr...."
    ".RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLRLRr......r.....r.....RRr."
    "....RRRRr.......r....RRl......l......RC........l.......C........R.r.......R...r."
    "...RRRRl......l.......";
constexpr int kHold = 4;
constexpr int64_t kClimbDamage = 2;

// Plays the approach with no input, up to the climb.
void approach(Play& play) {
  ASSERT_TRUE(play.until(0, 2000, [&] { return play.game.sub_phase == 1; }))
      << play.game.stopReason;
  ASSERT_EQ(play.game.sub_phase, 1);
}

// The lives screen left with B, pressed every other tick.
void leaveLivesScreen(Play& play) {
  for (int k = 0; k < 1000 && play.game.screen_kind != 0; ++k) {
    ASSERT_TRUE(play.vblank(k % 2 == 0 ? sim::kPadB : 0)) << play.game.stopReason;
  }
  ASSERT_EQ(play.game.screen_kind, 0);
}

// The villain's barrels stay in the pen round him on his ledge (x 32 to 127, walled by the tower's
// side and a block at x 128): none rolls off down the staircase into the climbing hero.
TEST_F(TowerRun, TheVillainsBarrelsStayInHisPen) {
  Play play = enterTower(3);
  approach(play);
  Simulation& game = play.game;
  ASSERT_TRUE(play.until(0, 1500, [] { return false; })) << game.stopReason;
  constexpr uint32_t kObjects = 0x954A;  // 20 barrels of 24 bytes: x, ..., y (16.16) at 10
  int penned = 0;
  for (uint32_t r = kObjects; r < kObjects + 20 * 24; r += 24) {
    const int64_t x = game.readSubWord(r);
    const int64_t y = game.readSubLong(r + 10) >> 16;
    if (x == -16 || y > 400) continue;  // free, or dropped from above the hero
    ++penned;
    EXPECT_GE(x, 32) << "a barrel at y " << y;
    EXPECT_LE(x + 16, 128) << "a barrel at y " << y;
    EXPECT_LT(y, 272) << "a barrel at x " << x;
  }
  EXPECT_GE(penned, 3);
}

TEST_F(TowerRun, WonThroughTheVictoryTheEndingAndTheCreditsToTheirEnd) {
  Play play = enterTower(3);
  approach(play);
  Simulation& game = play.game;
  ASSERT_TRUE(play.script(kClimb, kHold)) << game.stopReason;
  ASSERT_EQ(game.heroY(), kVictoryHeight);
  EXPECT_LE(game.damage >> 16, kClimbDamage);
  ASSERT_NE(game.readSubByte(kStage), 0);
  EXPECT_GT(game.heroX(), kVictoryStopX);
  EXPECT_EQ(game.music, 4);

  // The victory: the walk left to 52, the action, the walk right to 72 and the hold.
  bool reached52 = false;
  ASSERT_TRUE(play.until(0, 2000, [&] {
    reached52 = reached52 || game.heroX() == kVictoryStopX;
    return game.sub_phase == 2;
  })) << game.stopReason;
  ASSERT_EQ(game.sub_phase, 2);
  EXPECT_TRUE(reached52);
  EXPECT_EQ(game.heroX(), 72);
  EXPECT_EQ(game.music, 12);

  // The ending: the credits run to their end; the sub-game gives no result and the game no
  // end text.
  ASSERT_TRUE(play.until(0, 3000, [&] { return game.readSubLong(kCreditsAt) == -1; }))
      << game.stopReason;
  EXPECT_EQ(game.readSubLong(kCreditsAt), -1);
  const int64_t scroll = game.readSubWord(kScroll);
  ASSERT_TRUE(play.until(0, 500, [] { return false; })) << game.stopReason;
  EXPECT_EQ(game.readSubWord(kScroll), scroll);
  EXPECT_EQ(game.in_subgame, 1);
  EXPECT_EQ(game.mode, 9);
  EXPECT_EQ(game.sub_phase, 2);
  EXPECT_EQ(game.endText, "");
}

TEST_F(TowerRun, ALifeLostWithLivesLeftShowsTheLivesScreenAndTheClimbResumes) {
  Play play = enterTower(3);
  approach(play);
  Simulation& game = play.game;
  // Standing at the foot of the tower, the rolling barrels wear him down.
  ASSERT_TRUE(play.until(0, 6000, [&] { return game.lives != 3; })) << game.stopReason;
  ASSERT_EQ(game.lives, 2);
  EXPECT_NE(game.screen_kind, 0);
  EXPECT_EQ(game.in_subgame, 1);
  const int64_t phase = game.readSubWord(kPhase);
  leaveLivesScreen(play);

  EXPECT_EQ(game.in_subgame, 1);
  EXPECT_EQ(game.sub_phase, 1);
  EXPECT_EQ(game.dying, 0);
  EXPECT_EQ(game.heroX(), game.tower_px);
  EXPECT_EQ(game.music, 16);
  EXPECT_EQ(game.readSubWord(kPhase), phase);
  ASSERT_TRUE(play.until(0, 300, [] { return false; })) << game.stopReason;
  EXPECT_EQ(game.in_subgame, 1);
  // He climbs on from there.
  ASSERT_TRUE(play.script(std::string(kClimb).substr(0, 20), kHold)) << game.stopReason;
  EXPECT_LT(game.heroY(), 1544);
}

TEST_F(TowerRun, TheLastLifeLostEndsTheGame) {
  Play play = enterTower(0);
  approach(play);
  Simulation& game = play.game;
  ASSERT_TRUE(play.until(0, 6000, [&] { return game.in_subgame == 0; })) << game.stopReason;
  ASSERT_EQ(game.in_subgame, 0);
  EXPECT_EQ(game.sub_result, -1);
  EXPECT_EQ(game.mode, 0);
  EXPECT_EQ(game.music, 5);
  EXPECT_EQ(game.screen_kind, 4);  // the game-over screen
  for (int k = 0; k < 1000 && game.endText.empty(); ++k) {
    ASSERT_TRUE(play.vblank(k % 2 == 0 ? sim::kPadB : 0)) << game.stopReason;
  }
  EXPECT_EQ(game.endText, "game over");
}

TEST_F(TowerRun, FromTheCodeMenuWonAtTheVictorysEndAndLostBackToItsRow) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    Play play = towerFromCodeMenu();
    approach(play);
    Simulation& game = play.game;
    if (win) {
      ASSERT_TRUE(play.script(kClimbFromCodeMenu, kHold)) << game.stopReason;
      ASSERT_NE(game.readSubByte(kStage), 0);
      EXPECT_LE(game.damage >> 16, kClimbDamage);
    }
    ASSERT_TRUE(play.until(0, 8000, [&] { return game.in_subgame == 0; })) << game.stopReason;
    ASSERT_EQ(game.in_subgame, 0);
    EXPECT_EQ(game.sub_result, win ? 0 : -1);
    EXPECT_NE(game.sub_phase, 2);  // no ending from the code menu
    if (win) {
      EXPECT_EQ(game.readSubByte(kStage), 0xFF);  // the victory's end
    }
    EXPECT_EQ(game.front, 5);
    EXPECT_EQ(game.menu_cursor, 5);
    ASSERT_TRUE(play.until(0, 300, [] { return false; })) << game.stopReason;
    EXPECT_EQ(game.menu_cursor, 5);
    EXPECT_EQ(game.in_subgame, 0);
  }
}

// Searches a climb from the approach's end to the top ledge.
std::string searchClimb(Play play) {
  approach(play);
  std::printf("climb from tick %lld at (%lld, %lld)\n", static_cast<long long>(play.tick),
              static_cast<long long>(play.game.heroX()), static_cast<long long>(play.game.heroY()));
  return subgameplay::searchLetters(
      play, kHold, 120, 2000,
      [](Simulation& g) {
        if (g.dying != 0) return -1e9;
        return -static_cast<double>(g.heroY()) - 0.5 * static_cast<double>(g.damage >> 16);
      },
      [](Simulation& g) { return (g.heroX() / 4) * 10000 + g.heroY() / 2; },
      [](Simulation& g) { return g.sub_phase == 1 && g.readSubByte(kStage) != 0; });
}

TEST_F(TowerRun, DISABLED_SearchAWinningClimb) {
  const std::string letters = searchClimb(enterTower(3));
  std::printf("from area 49: \"%s\"\n", letters.c_str());
}

TEST_F(TowerRun, DISABLED_SearchAWinningClimbFromTheCodeMenu) {
  const std::string letters = searchClimb(towerFromCodeMenu());
  std::printf("from the code menu: \"%s\"\n", letters.c_str());
}

}  // namespace
