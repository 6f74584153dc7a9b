// The sub-game framework: the hero saved and restored around a sub-game, a set-up that stops,
// the stops for numbers without a sub-game, every row of the return table with lives and without,
// and the settling of a sub-game from the outcome hook. The return places are those of the demo
// world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using testsupport::stops;

// The tower tests read the same result word, where -1 means lost.
constexpr uint32_t kResultWord = 0x90FE;

// True if a command of kind 0 with this number was queued; kind 0 carries the music numbers the
// tests also expect in the music field.
bool queuedMusic(const Simulation& sim, int64_t number) {
  return std::any_of(sim.sounds.begin(), sim.sounds.end(), [&](const SoundCommand& c) {
    return c.kind == 0 && c.number == static_cast<uint32_t>(number);
  });
}

TEST(Subgames, TheSubRamAccessorsReadWordsSigned) {
  GameFixture f;
  // FFFFh reads back as -1 by word but 255 by byte; a word read starting at 9E6B stops, though the
  // byte there reads.
  f.sim.writeSubWord(0x9E6A, 0xFFFF);
  EXPECT_EQ(f.sim.readSubWord(0x9E6A), -1);
  EXPECT_EQ(f.sim.readSubByte(0x9E6B), 255);
  EXPECT_TRUE(stops([&] { f.sim.readSubWord(0x9E6B); }));
  EXPECT_EQ(f.sim.stopReason, "console RAM FF9E6B lies outside sub_ram");
}

TEST(Subgames, PopHeroKeepsTheLowHalvesOfDamageAndSpeedButNotTheMusic) {
  GameFixture f;
  Simulation& s = f.sim;
  s.sprite_x = 11;
  s.x = 0x01230000;
  s.y = 0x00450000;
  s.vy = -0x28000;  // FFFD8000h
  s.sprite_frame = 7;
  s.anim = 0x1852;
  s.camera_x = 300;
  s.damage = 0x00120034;
  s.damage_show = 240;
  s.music = 12;
  // The push keeps vy and music whole. The pop restores place, frame, animation, camera and damage
  // display. It takes the high halves of vy and damage from the push and the low halves as they
  // stand, leaves music as it is and clears the lock.
  s.pushHero();
  EXPECT_EQ(s.push_vy, -0x28000);
  EXPECT_EQ(s.push_music, 12);

  s.sprite_x = 0;
  s.x = 0;
  s.y = 0;
  s.vy = 0x00051234;
  s.sprite_frame = 0;
  s.anim = 0x180C;
  s.camera_x = 0;
  s.damage = 0x00300099;
  s.damage_show = 0;
  s.music = 9;
  s.lock = 1;
  s.popHero();
  EXPECT_EQ(s.sprite_x, 11);
  EXPECT_EQ(s.x, 0x01230000);
  EXPECT_EQ(s.y, 0x00450000);
  EXPECT_EQ(s.vy, static_cast<int32_t>(0xFFFD1234u));  // high half saved, low half current
  EXPECT_EQ(s.sprite_frame, 7);
  EXPECT_EQ(s.anim, 0x1852);
  EXPECT_EQ(s.camera_x, 300);
  EXPECT_EQ(s.damage, 0x00120099);
  EXPECT_EQ(s.damage_show, 240);
  EXPECT_EQ(s.music, 9);
  EXPECT_EQ(s.lock, 0);
}

TEST(Subgames, ClearSubgameStateClearsItsWords) {
  GameFixture f;
  f.sim.writeSubByte(0x9122, 5);
  f.sim.writeSubByte(0x9123, 6);
  f.sim.writeSubWord(0x9114, 0x1234);
  f.sim.lock = 1;
  f.sim.expression = 3;
  // The byte at 9122h, the word at 9114h, lock and expression are cleared; the byte at 9123h
  // beside it is kept.
  f.sim.clearSubgameState();
  EXPECT_EQ(f.sim.readSubByte(0x9122), 0);
  EXPECT_EQ(f.sim.readSubByte(0x9123), 6);
  EXPECT_EQ(f.sim.readSubWord(0x9114), 0);
  EXPECT_EQ(f.sim.lock, 0);
  EXPECT_EQ(f.sim.expression, 0);
}

TEST(Subgames, ASetUpThatStopsLeavesTheSubgameNotRunning) {
  for (int64_t n : {3, 10}) {
    SCOPED_TRACE(n);
    GameFixture f;
    Simulation& s = f.sim;
    // Before the set-up for numbers 3 and 10 stops, the hero and music are pushed, the pause delay
    // and palette fade reset and the whole sub RAM cleared (filled with ABh first to show it);
    // in_subgame stays 0.
    s.mode = n;
    s.x = 0x00500000;
    s.music = 6;
    s.pause_delay = 30;
    s.palette_fading = 1;
    s.palette_fade_step = 2;
    std::fill(s.sub_ram.begin(), s.sub_ram.end(), uint8_t{0xAB});
    EXPECT_TRUE(stops([&] { s.setUpSubgame(); }));
    EXPECT_EQ(s.stopReason, "subgame " + std::to_string(n) + "'s set-up (S7)");
    EXPECT_EQ(s.in_subgame, 0);
    EXPECT_EQ(s.mode, n);
    EXPECT_EQ(s.push_x, 0x00500000);
    EXPECT_EQ(s.push_music, 6);
    EXPECT_EQ(s.pause_delay, 0);
    EXPECT_EQ(s.palette_fading, 0);
    EXPECT_EQ(s.palette_fade_step, 0);
    EXPECT_TRUE(std::all_of(s.sub_ram.begin(), s.sub_ram.end(), [](uint8_t b) { return b == 0; }));
  }
}

TEST(Subgames, NumbersWithoutASubgameStopTheStepAndTheReturn) {
  for (int64_t n : {3, 10}) {
    SCOPED_TRACE(n);
    GameFixture f;
    Simulation& s = f.sim;
    s.mode = n;
    s.in_subgame = 1;
    // The step doesn't throw here. It returns an empty string with the stop reason set, having
    // copied word 910Ch (FFFEh, so -2) to w910c and cleared the item list override and the pause.
    s.writeSubWord(0x910C, 0xFFFE);
    s.itemListOverride = &Simulation::seaItems;
    s.paused = 1;
    EXPECT_EQ(s.stepSubgame(0, 5, 0), "");
    EXPECT_EQ(s.stopReason, "subgame " + std::to_string(n) + "'s rules (S7)");
    EXPECT_EQ(s.w910c, -2);
    EXPECT_EQ(s.itemListOverride, nullptr);
    EXPECT_EQ(s.paused, 0);
  }
  for (int64_t n : {0, 3, 10}) {
    SCOPED_TRACE(n);
    GameFixture f;
    f.sim.mode = n;
    // Modes 0, 3 and 10 have no return and stop.
    EXPECT_TRUE(stops([&] { f.sim.returnFromSubgame(); }));
    EXPECT_EQ(f.sim.stopReason, "subgame mode " + std::to_string(n) + "'s return");
  }
}

TEST(Subgames, StepSubgameTakesTheKnownLivesLengthOnlyWhenNotSuspending) {
  GameFixture f;
  f.sim.mode = 3;
  // While suspending, the known length 40 is ignored and 9 stays.
  f.sim.livesScreenLength = 9;
  f.sim.suspending = true;
  f.sim.stepSubgame(0, 0, 40);
  EXPECT_EQ(f.sim.livesScreenLength, 9);
  f.sim.suspending = false;
  f.sim.stepSubgame(0, 0, 40);
  EXPECT_EQ(f.sim.livesScreenLength, 40);
}

TEST(Subgames, ResolveSubgameWithoutAnOutcomeStops) {
  GameFixture f;
  f.sim.mode = 5;
  // Each call counts in resolvedSubgames before stopping: once with no hook, again with a hook
  // that returns null.
  EXPECT_TRUE(stops([&] { f.sim.resolveSubgame(); }));
  EXPECT_EQ(f.sim.stopReason, "subgame 5's rules (S7)");
  EXPECT_EQ(f.sim.resolvedSubgames, 1);
  f.sim.outcomeHook = [] { return static_cast<const GameState*>(nullptr); };
  EXPECT_TRUE(stops([&] { f.sim.resolveSubgame(); }));
  EXPECT_EQ(f.sim.resolvedSubgames, 2);
}

// ---- The way back on the demo world --------------------------------------------------------

class SubgameReturn : public DemoRomTest {
 protected:
  // A game standing in area 21 with sub-game n just ended with the result word r.
  Simulation endedSubgame(int64_t n, int64_t r, int64_t lives) {
    // A 50 Hz new game whose hero is pushed with music 4 as the place to return to. Sub-game n is
    // then marked running with its result word and lives.
    Simulation s(*world, *rom);
    s.refresh_hz = 50;
    EXPECT_TRUE(s.newGame(0)) << s.stopReason;
    s.music = 4;
    s.pushHero();
    s.mode = n;
    s.in_subgame = 1;
    s.lives = lives;
    s.writeSubWord(kResultWord, r);
    // Cleared so queuedMusic sees only what the return queues.
    s.sounds.clear();
    // Screens of known length, drawn whole, as the replays have them.
    s.suspending = false;
    s.livesScreenLength = 0;
    s.eventScreenLength = 0;
    return s;
  }
};

TEST_F(SubgameReturn, EveryRowOfTheReturnTable) {
  struct Row {
    int64_t n, r;
    bool costsLife;  // with lives: one taken and the lives screen shown; without: game over
    int64_t area, x, y, music;
  };
  // The rows show unlisted results handled like a neighbour. Sub-game 2 result 5 acts as 0;
  // sub-game 4 result 300 as 4 and -2 as -1. Sub-games 7 and 8 cost no life even on -1, and
  // sub-game 4's loss keeps music 6.
  const Row rows[] = {
      {2, 0, false, 11, 857, 104, 12},   {2, 5, false, 11, 857, 104, 12},
      {2, -1, true, 31, 1125, 56, 12},   {4, 0, false, 16, 1475, 40, 6},
      {4, 1, false, 11, 2819, 72, 12},   {4, 2, false, 10, 2021, 104, 12},
      {4, 3, false, 19, 2, 8, 12},       {4, 4, false, 16, 148, 40, 12},
      {4, 300, false, 16, 148, 40, 12},  {4, -1, true, 16, 148, 40, 6},
      {4, -2, true, 16, 148, 40, 6},     {5, 0, false, 45, 992, 136, 3},
      {5, -1, true, 18, 1773, 120, 12},  {6, 0, false, 18, 1773, 120, 12},
      {6, -1, true, 18, 1773, 120, 12},  {7, 0, false, 45, 992, 136, 3},
      {7, -1, false, 45, 992, 136, 3},   {8, 2, false, 18, 1773, 120, 12},
      {8, -1, false, 18, 1773, 120, 12},
  };
  for (const Row& row : rows) {
    for (int64_t lives : {2, 0}) {
      SCOPED_TRACE("sub-game " + std::to_string(row.n) + ", result " + std::to_string(row.r) +
                   ", lives " + std::to_string(lives));
      Simulation s = endedSubgame(row.n, row.r, lives);
      s.resumeAfterSubgame(0);
      EXPECT_EQ(s.in_subgame, 0);
      EXPECT_EQ(s.mode, 0);
      // A loss with no lives left ends the game in area 21 without a stop.
      if (row.costsLife && lives == 0) {
        EXPECT_EQ(s.stopReason, "");
        EXPECT_EQ(s.endText, "game over");
        EXPECT_EQ(s.area, 21);
        continue;
      }
      EXPECT_EQ(s.stopReason, "");
      EXPECT_EQ(s.endText, "");
      EXPECT_EQ(s.sub_lost, 0);
      EXPECT_EQ(s.lives, row.costsLife ? lives - 1 : lives);
      EXPECT_EQ(s.area, row.area);
      EXPECT_EQ(s.x, row.x * 65536);
      EXPECT_EQ(s.y, row.y * 65536);
      EXPECT_EQ(s.jump, 0);
      EXPECT_EQ(s.vy, 0);
      EXPECT_EQ(s.restart_area, row.area);
      // Sub-game 4 result 3 is the only row whose restart point (36, 72) differs from where the
      // hero is put (2, 8).
      const bool leap = row.n == 4 && row.r == 3;
      EXPECT_EQ(s.restart_x, leap ? 36 : row.x);
      EXPECT_EQ(s.restart_y, leap ? 72 : row.y);
      EXPECT_EQ(s.music, row.music);
      EXPECT_TRUE(queuedMusic(s, row.music));
      // The lives screen was shown (and ended) before the return.
      EXPECT_EQ(s.screens.size(), row.costsLife ? 1u : 0u);
      // Archery's matches turn a loss into the flag that forces -1, clearing the word.
      if ((row.n == 5 || row.n == 6) && row.costsLife) {
        EXPECT_EQ(s.readSubWord(kResultWord), 0);
        EXPECT_EQ(s.sub_result, 0);
      }
    }
  }
}

TEST_F(SubgameReturn, TheSwapPuzzleReturnsToItsOwnPlace) {
  for (int64_t r : {0, -1}) {
    for (int64_t lives : {2, 0}) {
      SCOPED_TRACE(std::to_string(r) + ", lives " + std::to_string(lives));
      // Either result returns the hero to the pushed x in area 21 with lives and music 4
      // unchanged, but the music command is queued only after a loss.
      Simulation s = endedSubgame(1, r, lives);
      const int64_t x = s.x;
      s.x = 0;  // the puzzle moved nothing the hero's place depends on: it comes back
      s.resumeAfterSubgame(0);
      EXPECT_EQ(s.stopReason, "");
      EXPECT_EQ(s.mode, 0);
      EXPECT_EQ(s.lives, lives);  // a lost puzzle costs no life
      EXPECT_EQ(s.area, 21);
      EXPECT_EQ(s.x, x);
      EXPECT_EQ(s.music, 4);
      EXPECT_EQ(queuedMusic(s, 4), r == -1);
    }
  }
}

TEST_F(SubgameReturn, TheTowerEndsTheGame) {
  for (int64_t lives : {2, 0}) {
    // Won: the end text names the villain and the hero stands at the pushed x; lost: game over.
    // Lives are untouched either way.
    Simulation won = endedSubgame(9, 0, lives);
    won.x = 0x00010000;
    won.resumeAfterSubgame(0);
    EXPECT_EQ(won.endText, "the end (Vorn beaten)");
    EXPECT_EQ(won.mode, 0);
    EXPECT_EQ(won.area, 21);
    EXPECT_EQ(won.x, won.push_x);  // where popHero put him
    EXPECT_EQ(won.lives, lives);

    Simulation lost = endedSubgame(9, -1, lives);
    lost.resumeAfterSubgame(0);
    EXPECT_EQ(lost.endText, "game over");
    EXPECT_EQ(lost.lives, lives);
    EXPECT_EQ(lost.mode, 0);
  }
}

TEST_F(SubgameReturn, AnInteractiveLossShowsTheLivesScreenFirst) {
  Simulation s = endedSubgame(5, -1, 2);
  // While suspending, the lives screen starts (screen kind 3, step stage 8) with the life already
  // taken and sub_lost 1, and the return waits: mode is still 5.
  s.suspending = true;
  s.resumeAfterSubgame(0);
  EXPECT_EQ(s.stopReason, "");
  EXPECT_EQ(s.screen_kind, 3);
  EXPECT_EQ(s.step_stage, 8);
  EXPECT_EQ(s.lives, 1);
  EXPECT_EQ(s.sub_lost, 1);
  EXPECT_EQ(s.mode, 5);
}

TEST_F(SubgameReturn, TheOutcomeHookSettlesASubgame) {
  Simulation s = endedSubgame(2, 0, 2);
  // Not running, so resolveSubgame settles it from the hook's state, taking score and flags from
  // the outcome.
  s.in_subgame = 0;
  GameState outcome = s.state();
  outcome.lives = 1;
  outcome.score = 77;
  outcome.rng = 0x1234;
  // The result word was written 0 but the outcome's sub_result is -1. The hero ends in area 31, as
  // in the table's row for sub-game 2 result -1, with the life taken off the outcome's 1.
  outcome.sub_result = -1;
  outcome.expression = 2;
  outcome.flags[3] = 0x40;
  s.outcomeHook = [&] { return static_cast<const GameState*>(&outcome); };
  s.resolveSubgame();
  EXPECT_EQ(s.stopReason, "");
  EXPECT_EQ(s.resolvedSubgames, 1);
  EXPECT_EQ(s.score, 77);
  EXPECT_EQ(s.flags[3], 0x40);
  // The outcome's lost sea took a life and put the hero back in area 31.
  EXPECT_EQ(s.lives, 0);
  EXPECT_EQ(s.area, 31);
  EXPECT_EQ(s.mode, 0);
}

}  // namespace
}  // namespace sim
