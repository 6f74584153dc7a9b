// The villain's tower on the demo data. Statically: the side walls rise above every height the
// hero can jump to (a probe right of the tower's last column stops the game) and the top ledge,
// where the victory begins, is reached only from the right, beyond x 52 (the victory walks left
// until x is exactly 52); every jump a climb needs takes off from a place at least 8 pixels wide.
// In play, entered from area 49 once every star is home: won through the victory, the ending and
// its credits to their end by a climb that reaches the top nearly unhurt; a life lost with lives
// left and the climb resumed; the last life lost and the game over; and a climber who plays as a
// person does, standing a few pixels off where he means to and seeing the barrels late, wins
// nearly always.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// ---- The climb's steps and the jumps between them
//
// A step is the top of a ledge: a run of solid cells with open cells above them, where the hero
// stands 24 pixels higher (his feet probe the row y + 23). He stands on it wherever a foot
// (x + 6 or x + 18) is over it and the wall probe (x + 5 and x + 19 at y + 10) is clear. The
// jump a player makes from a step takes its direction with it: the way and C pressed together
// from standing (C pressed first goes straight up). From each step, each way, the x from which
// that jump comes down on a higher step, in the longest unbroken run: its take-off window.

constexpr int64_t kStandAbove = 24;  // the hero's y standing on a ledge whose top row is y + 24
constexpr int kJumpHold = 3;         // V-blanks the way and C are held (any hold up to a landing)

struct Step {
  int64_t y = 0;                   // the ledge's top row
  int64_t left = 0, right = 0;     // its solid pixels
  int64_t firstX = 0, lastX = -1;  // the hero x standing on it
  int64_t standY() const { return y - kStandAbove; }
};

struct Window {
  size_t to = 0;
  int dir = 0;  // -1 to the left, 1 to the right
  int64_t first = 0, last = -1;
  int64_t width() const { return last - first + 1; }
  int64_t middle() const { return (first + last) / 2; }
};

struct TowerSteps {
  std::vector<Step> steps;                   // from the top down
  std::vector<std::vector<Window>> windows;  // by step: each way, the widest to each higher step
  std::vector<bool> leadsUp;                 // the top is reached from it by jumps up
  size_t top = 0;                            // the victory's ledge

  // The step the hero stands on at (x, standing y), if any.
  std::optional<size_t> stepAt(int64_t x, int64_t y) const {
    for (size_t k = 0; k < steps.size(); ++k) {
      if (steps[k].standY() == y && x >= steps[k].firstX && x <= steps[k].lastX) return k;
    }
    return std::nullopt;
  }

  // The way up from a step: its widest window to a step that leads up.
  std::optional<Window> wayUp(size_t step) const {
    std::optional<Window> best;
    for (const Window& w : windows[step]) {
      if (leadsUp[w.to] && (!best || w.width() > best->width())) best = w;
    }
    return best;
  }
};

// The hero put down standing at (x, y) in the tower of `game`.
void standHero(Simulation& game, int64_t x, int64_t y) {
  game.x = x * 65536;
  game.y = y * 65536;
  game.vy = game.dx = game.jump = game.air = game.fast = game.on_object = game.dying = 0;
  game.speed_l = game.speed_r = 0;
  game.settled = 1;
}

// Where a jump from standing at (x, y) the way `dir` comes down: the hero's place once he stands
// again, his jump over (a jump lasting longer than any fall in the tower: nowhere).
std::optional<std::pair<int64_t, int64_t>> jumpFrom(Simulation game, int64_t x, int64_t y,
                                                    int dir) {
  standHero(game, x, y);
  const sim::Pad pad = (dir < 0 ? sim::kPadLeft : sim::kPadRight) | sim::kPadC;
  try {
    // Landed in a ledge's cell row, he rises a pixel a V-blank to its top: he stands once a
    // V-blank on the ground leaves him where he was.
    std::optional<int64_t> stood;
    for (int k = 0; k < 400; ++k) {
      game.moveTowerHero(k < kJumpHold ? pad : 0);
      const bool standing = k > 0 && game.settled != 0 && game.jump == 0;
      if (standing && stood == game.heroY()) return std::pair{game.heroX(), game.heroY()};
      stood = standing ? std::optional<int64_t>(game.heroY()) : std::nullopt;
    }
  } catch (const Simulation::Stop&) {
  }
  return std::nullopt;
}

// The tower's steps and the jumps between them, measured on the tower of `game` (set up).
TowerSteps towerSteps(const Simulation& base) {
  Simulation game = base;
  const auto solid = [&](int64_t px, int64_t py) {
    return px >= 0 && px < kTowerWidth && py >= 0 && py < kTowerHeight && game.towerBit(px, py);
  };
  TowerSteps tower;
  for (int64_t py = 8; py < kTowerHeight; py += 8) {
    for (int64_t px = kInsideLeft; px < kInsideRight; px += 8) {
      if (!solid(px, py) || solid(px, py - 8)) continue;
      if (!tower.steps.empty() && tower.steps.back().y == py &&
          tower.steps.back().right == px - 1) {
        tower.steps.back().right = px + 7;
      } else {
        tower.steps.push_back(Step{py, px, px + 7});
      }
    }
  }
  for (Step& s : tower.steps) {
    const int64_t probe = s.standY() + 10;
    for (int64_t x = std::max<int64_t>(0, s.left - 18); x <= s.right - 6; ++x) {
      if (solid(x + 5, probe) || solid(x + 19, probe)) continue;
      if (s.lastX < s.firstX) s.firstX = x;
      s.lastX = x;
    }
  }
  // The top: the highest step (the victory begins wherever the hero stands on it).
  tower.top = 0;
  tower.windows.resize(tower.steps.size());
  for (size_t from = tower.top + 1; from < tower.steps.size(); ++from) {
    const Step& s = tower.steps[from];
    for (const int dir : {-1, 1}) {
      std::map<size_t, Window> widest;  // by the step come down on
      std::optional<Window> run;
      const auto close = [&] {
        if (run && run->width() > widest[run->to].width()) widest[run->to] = *run;
        run.reset();
      };
      for (int64_t x = s.firstX; x <= s.lastX; ++x) {
        const auto down = jumpFrom(game, x, s.standY(), dir);
        const std::optional<size_t> on =
            down ? tower.stepAt(down->first, down->second) : std::nullopt;
        if (!on || tower.steps[*on].y >= s.y) {
          close();
          continue;
        }
        if (run && (run->to != *on || run->last != x - 1)) close();
        if (!run) run = Window{*on, dir, x, x};
        run->last = x;
      }
      close();
      for (const auto& [to, w] : widest) tower.windows[from].push_back(w);
    }
  }
  tower.leadsUp.assign(tower.steps.size(), false);
  tower.leadsUp[tower.top] = true;
  for (bool more = true; more;) {
    more = false;
    for (size_t k = 0; k < tower.steps.size(); ++k) {
      if (tower.leadsUp[k]) continue;
      for (const Window& w : tower.windows[k]) {
        if (tower.leadsUp[w.to]) tower.leadsUp[k] = more = true;
      }
    }
  }
  return tower;
}

std::string stepText(const TowerSteps& tower, size_t k) {
  const Step& s = tower.steps[k];
  return "the step at y " + std::to_string(s.y) + " (x " + std::to_string(s.left) + ".." +
         std::to_string(s.right) + ")";
}

// Every jump a climb needs takes off from a place a player can find: from the floor up to the
// top, each step the top is reached from has a way up (a jump the way pressed with C) whose
// take-off window is kLeastWindow pixels wide or more.
constexpr int64_t kLeastWindow = 8;

TEST_F(TowerRun, EveryJumpTheClimbNeedsTakesOffFromAPlaceAtLeastEightPixelsWide) {
  const Simulation s = towerSetUp();
  const TowerSteps tower = towerSteps(s);
  ASSERT_EQ(s.stopReason, "");
  ASSERT_EQ(tower.steps[tower.top].standY(), kVictoryHeight);
  const size_t floor = tower.steps.size() - 1;
  ASSERT_TRUE(tower.leadsUp[floor]) << "no way up from " << stepText(tower, floor);
  int64_t onTheWay = 0;
  for (size_t k = 0; k < tower.steps.size(); ++k) {
    if (k == tower.top || !tower.leadsUp[k]) continue;
    ++onTheWay;
    const Window w = *tower.wayUp(k);
    EXPECT_GE(w.width(), kLeastWindow)
        << stepText(tower, k) << ": its widest way up, to " << stepText(tower, w.to) << " "
        << (w.dir < 0 ? "leftwards" : "rightwards") << ", takes off from x " << w.first << ".."
        << w.last;
  }
  EXPECT_GE(onTheWay, 50);  // the staircase's ledges at least
}

// The climb from the approach's end to the top ledge, four V-blanks a letter (found once by
// DISABLED_SearchAWinningClimb from a game entered with three lives; the second from the code
// menu). Both reach the top with at most kClimbDamage of the 64 damage that cost a life: the
// barrels the villain drops are seen coming and waited out or jumped.
constexpr char kClimb[] =
    ".r.......RRr......RRRr.....r....RRRRRRRRRRRRl......l.....LLl.....LLl....LLLLLLLL"
    "Lr......r.....Rr......r....RRRRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr...."
    "..r.....RRr.....RRr....RRRRRRRRRl......LLLLLRRR.Rl......l.....l....LLLLLLLLLLLLr"
    "......r.....RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr......"
    "r.....RRr.....RRr....RRRRRRR..LRL..R.RRl......l.....LLl.....LLl....LLLLLLLLLr..."
    "...r.....RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr......r.."
    "...r.....RRr.....RRRRr.......r....Rl......l....Lr....RRRRRRRRl.....l........";
constexpr char kClimbFromCodeMenu[] =
    ".r.......RRr......RRRr.....r....RRRRRRRRRRRRl......l.....LLl.....LLl....LLLLLLLL"
    "Lr......r.....RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr...."
    "..r.....RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr......r..."
    "..RRr.....RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLLLLLLr......r.....RRr."
    "....RRr....R.R.R.RR.RRRl......l.....LLl.....LLl....LLLLLLLLLr......r.....RRr...."
    ".RRr....RRRRRRRRRl......l.....LLl.....LLl....LLLLR..L.LLLLLr......r.....r.....RR"
    "r.....RRRRRRRRR.r....RRRRl......l....Lr....RRRRRRRRl......l.......";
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

// ---- A person's climb
//
// A climber who knows the tower's take-off windows and climbs as a person does. On each step he
// walks to the middle of its way up and stops up to kStandingSlack pixels off it; he presses the
// way with C for kPressFrom to kPressTo V-blanks and lets go until he stands again. He sees the
// barrels kReactionFrom to kReactionTo V-blanks late: while one he sees comes at the place he
// jumps from or falls towards it, he waits under the step above (where the barrels roll over his
// head), and walks out again once none does. The villain's ball he does not wait for. Each climb
// has its own random numbers, and the game its own.

constexpr int64_t kStandingSlack = 3;
constexpr int64_t kReactionFrom = 12, kReactionTo = 15;
constexpr int64_t kPressFrom = 2, kPressTo = 5;
constexpr int64_t kLongestWait = 300;   // V-blanks he waits for barrels before he goes all the same
constexpr int64_t kClimbTicks = 20000;  // a climb that has not ended by then is lost
constexpr int64_t kBarrelSize = 16;
constexpr int64_t kJumpAcross = 34;    // how far a jump carries him
constexpr uint32_t kBarrels = 0x954A;  // 20 records of 24 bytes: x (-16 free), dx at 8, y at 10
constexpr int kBarrelCount = 20;

struct Rng {
  uint64_t state;
  uint64_t next() {  // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int64_t between(int64_t from, int64_t to) {
    return from + static_cast<int64_t>(next() % static_cast<uint64_t>(to - from + 1));
  }
};

struct Barrel {
  int64_t x, y, dx;
};

std::vector<Barrel> barrelsOf(Simulation& game) {
  std::vector<Barrel> seen;
  for (int k = 0; k < kBarrelCount; ++k) {
    const uint32_t r = kBarrels + 24u * static_cast<uint32_t>(k);
    const int64_t x = static_cast<int16_t>(game.readSubWord(r));
    if (x == -16) continue;
    seen.push_back(
        {x, game.readSubLong(r + 10) >> 16, static_cast<int16_t>(game.readSubWord(r + 8))});
  }
  return seen;
}

// The climber's plan on a step: where he jumps from, the way, and where he waits for barrels.
struct Plan {
  size_t from = 0;
  Window way;
  int64_t target = 0;
  int64_t shelter = 0;  // the standing place on the step furthest under the step above
};

Plan planOn(const TowerSteps& tower, size_t from, const Window& way, Rng& rng) {
  const Step& s = tower.steps[from];
  const Step& to = tower.steps[way.to];
  Plan plan{from, way, way.middle() + rng.between(-kStandingSlack, kStandingSlack), way.middle()};
  const int64_t under =
      way.dir > 0 ? std::min(s.lastX, to.right - 18) : std::max(s.firstX, to.left - 6);
  if (under >= s.firstX && under <= s.lastX) plan.shelter = under;
  return plan;
}

// Whether a barrel he sees comes at the place he jumps from, over his jump or falls towards it.
bool barrelsInTheWay(const TowerSteps& tower, const Plan& plan, const std::vector<Barrel>& seen) {
  const Step& s = tower.steps[plan.from];
  const Step& to = tower.steps[plan.way.to];
  const int64_t from = plan.target, across = plan.target + kJumpAcross * plan.way.dir;
  const int64_t left = std::min(from, across) - 32, right = std::max(from, across) + 20 + 32;
  const int64_t middle = (left + right) / 2;
  for (const Barrel& b : seen) {
    const int64_t bottom = b.y + kBarrelSize;
    if (b.x + kBarrelSize <= left || b.x >= right) continue;
    if (bottom < to.y - 40 || bottom > s.y + 4) continue;
    const bool rolling = bottom >= to.y - 4;  // on a step, not falling from above
    const bool goingAway = (b.x + kBarrelSize / 2 < middle) == (b.dx < 0);
    if (rolling && goingAway && (b.x + kBarrelSize < from || b.x > from + 20)) continue;
    return true;
  }
  return false;
}

struct ClimbEnd {
  bool won = false;
  std::string how;  // how a lost climb ended
};

// Plays a climb from the approach's end in `play` until the tower is left: won or lost.
ClimbEnd climbAsAPerson(Play play, const TowerSteps& tower, Rng rng) {
  Simulation& game = play.game;
  play.pictures = false;
  const int64_t reaction = rng.between(kReactionFrom, kReactionTo);
  std::deque<std::vector<Barrel>> sight;  // the barrels of the last V-blanks, the latest last
  enum class Doing { kLanding, kGoing, kSheltering, kJumping } doing = Doing::kLanding;
  std::optional<Plan> plan;
  int64_t pressed = 0, waited = 0;
  ClimbEnd end;
  const auto towards = [](int64_t off) -> sim::Pad {
    return off < 0 ? sim::kPadLeft : off > 0 ? sim::kPadRight : 0;
  };
  for (int64_t t = 0; t < kClimbTicks && game.in_subgame != 0; ++t) {
    sight.push_back(barrelsOf(game));
    if (static_cast<int64_t>(sight.size()) > reaction + 1) sight.pop_front();
    const bool standing = game.settled != 0 && game.jump == 0 && game.dying == 0;
    if (game.dying != 0 && end.how.empty()) {
      end.how =
          "killed at (" + std::to_string(game.heroX()) + ", " + std::to_string(game.heroY()) + ")";
    }
    sim::Pad pad = 0;
    if (game.screen_kind != 0 || game.dying != 0) {
      doing = Doing::kLanding;
    } else if (doing == Doing::kJumping) {
      if (pressed > 0) {
        pad = towards(plan->way.dir) | sim::kPadC;
        --pressed;
      } else if (standing) {
        doing = Doing::kLanding;
      }
    } else if (doing != Doing::kLanding && game.heroY() > tower.steps[plan->from].standY() + 2) {
      doing = Doing::kLanding;  // walked off the step
    }
    if (doing == Doing::kLanding && standing) {
      const std::optional<size_t> on = tower.stepAt(game.heroX(), game.heroY());
      const std::optional<Window> way = on ? tower.wayUp(*on) : std::nullopt;
      if (way) {
        plan = planOn(tower, *on, *way, rng);
        doing = Doing::kGoing;
        waited = 0;
      }
    }
    if (doing == Doing::kGoing || doing == Doing::kSheltering) {
      const bool inTheWay = barrelsInTheWay(tower, *plan, sight.front()) && waited < kLongestWait;
      if (inTheWay) {
        doing = Doing::kSheltering;
        ++waited;
      } else if (doing == Doing::kSheltering) {
        doing = Doing::kGoing;
      }
      const int64_t off = (doing == Doing::kGoing ? plan->target : plan->shelter) - game.heroX();
      pad = towards(off);
      if (off == 0 && doing == Doing::kGoing) {
        doing = Doing::kJumping;
        pressed = rng.between(kPressFrom, kPressTo) - 1;
        pad = towards(plan->way.dir) | sim::kPadC;
      }
    }
    if (!play.vblank(pad)) {
      end.how = "stopped: " + game.stopReason;
      return end;
    }
  }
  end.won = game.in_subgame == 0 && game.sub_result == 0;
  if (game.in_subgame != 0) end.how = "still climbing at y " + std::to_string(game.heroY());
  return end;
}

// Played as a person plays it, from the code menu with one life, in kClimbs random states (the
// game's random numbers and the climber's own): he wins nearly every one. (With a last jump that
// took off from a place 2 pixels wide, on the villain's ledge where his ball kills at a touch,
// he won about half.)
constexpr int kClimbs = 200;
constexpr int kLeastWon = 196;

TEST_F(TowerRun, AClimberWhoStandsWithinThreePixelsWinsNearlyAlways) {
  const Simulation set = towerSetUp();
  const TowerSteps tower = towerSteps(set);
  Play start = towerFromCodeMenu();
  approach(start);
  start.game.lives = 0;
  int won = 0;
  std::map<std::string, int> lost;
  for (int k = 0; k < kClimbs; ++k) {
    Play play = start;
    Rng rng{static_cast<uint64_t>(k)};
    play.game.rng = static_cast<int64_t>(rng.next() & 0x7FFFFFFF) | 1;
    const ClimbEnd end = climbAsAPerson(std::move(play), tower, rng);
    if (end.won)
      ++won;
    else
      ++lost[end.how];
  }
  std::string how;
  for (const auto& [what, n] : lost) how += "\n  " + std::to_string(n) + " " + what;
  EXPECT_GE(won, kLeastWon) << "won " << won << " of " << kClimbs << how;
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
        return -static_cast<double>(g.heroY()) - 10.0 * static_cast<double>(g.damage >> 16);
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
