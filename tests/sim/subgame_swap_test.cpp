// The swap puzzle on small tables: the shuffle's 48 swaps and their lengths, the neighbour list
// that can never give a partner (stopped instead of drawing for ever), the four other stops (no
// piece 3 in the shuffle, the idle cursor and the slide; a prize arc of 0 steps), sub-game 0's gap
// rules (no arrows across the row wrap, yet the press slides), the button latch (a release cancels,
// a held button repeats in sub-game 1 but not in 0), the hourglass's loss and the freeze cheat, the
// win's points and life, and a board solved while the box still eases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/fixed_point.h"
#include "sim/object_records.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using testsupport::RomBuilder;

constexpr uint32_t kBoard = 0x90BA;
constexpr uint32_t kSwapStep = 0x90DA;
constexpr uint32_t kSwapLow = 0x90DE;
constexpr uint32_t kSwapHigh = 0x90E0;
constexpr uint32_t kSpeedX = 0x90E6;
constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kSandClock = 0x9108;
constexpr uint32_t kUnitsFallen = 0x910A;
constexpr uint32_t kCursor = 0x9114;
constexpr uint32_t kCursorState = 0x9116;
constexpr uint32_t kLatch = 0x9122;
constexpr uint32_t kGrain = 0x912A;
constexpr uint32_t kGrainClock = 0x912C;
constexpr uint32_t kGrainFall = 0x912E;
constexpr uint32_t kPrizes = 0x9142;  // long: FFFFFFFFh until the bird throws
constexpr uint32_t kListsAt = 0xDA94;

using Lists = std::vector<std::vector<int64_t>>;

// Each slot's real neighbours, repeated to fill its eight words.
Lists realNeighbours() {
  Lists lists;
  for (int slot = 0; slot < 16; ++slot) {
    std::vector<int64_t> n;
    if (slot % 4 > 0) n.push_back(slot - 1);
    if (slot % 4 < 3) n.push_back(slot + 1);
    if (slot >= 4) n.push_back(slot - 4);
    if (slot < 12) n.push_back(slot + 4);
    std::vector<int64_t> words;
    for (size_t k = 0; k < 8; ++k) words.push_back(n[k % n.size()]);
    lists.push_back(words);
  }
  return lists;
}

// The game fixture with the puzzle's tables: the neighbour lists (none when empty), the cursor's
// corner frames, the arrows' bob and the states that animate the corners, the bird's frames, the
// prizes' frame lists and the two sway tables.
GameFixture swapFixture(const Lists& lists = realNeighbours()) {
  return GameFixture([&](world::World&, RomBuilder& rom) {
    if (!lists.empty()) {
      std::vector<int64_t> table;
      for (size_t slot = 0; slot < lists.size(); ++slot) {
        table.push_back(kListsAt + 16 * static_cast<int64_t>(slot));
        rom.words(kListsAt + 16 * static_cast<uint32_t>(slot), lists[slot]);
      }
      rom.longs(0xDA54, table);
    }
    rom.words(0xCD96, {17, 17, 17, 17})
        .words(0xCD9E, std::vector<int64_t>(16, 2))
        .bytes(0xCDBE, {0, 1, 0, 1, 1, 1, 1, 1, 1, 0})
        .bytes(0xD5B4, {32, 32, 33, 33, 36, 37, 32, 32})
        .bytes(0xD6A8, {41, 41, 41, 41, 42, 42, 42, 42, 43, 43, 43, 43, 44, 44, 44, 44})
        .words(0xD42C, {1, 2, 1, 0, 0xFFFF, 0x8000})
        .words(0xD4AE, {1, 0, 0x8000});
  });
}

// One V-blank of the puzzle, its sprite calls counted afresh as the framework does.
std::string step(Simulation& s, uint8_t pad) {
  s.tickSpriteCalls.clear();
  return s.stepSwapPuzzle(pad);
}

int64_t piece(Simulation& s, int64_t slot) {
  return s.readSubWord(kBoard + 2 * static_cast<uint32_t>(slot));
}

void setBoard(Simulation& s, const std::vector<int64_t>& pieces) {
  for (size_t slot = 0; slot < pieces.size(); ++slot)
    s.writeSubWord(kBoard + 2 * static_cast<uint32_t>(slot), pieces[slot]);
}

// The puzzle set up as sub-game n and brought straight to play: the board in order, the cursor
// idle at `cursor` with its box around it.
void playing(Simulation& s, int64_t n, int64_t cursor) {
  s.mode = n;
  s.setUpSubgame();
  s.sub_phase = 1;
  s.writeSubWord(kCursor, cursor);
  s.writeSubWord(kCursorState, 0);
  s.writeSubWord(0x910C, 40 * (cursor % 4) + 150);
  s.writeSubWord(0x910E, 40 * (cursor % 4) + 194);
  s.writeSubWord(0x9110, 32 * (cursor / 4) + 134);
  s.writeSubWord(0x9112, 32 * (cursor / 4) + 170);
}

std::string stopText(Simulation& s, int64_t n) {
  s.mode = n;
  s.setUpSubgame();
  try {
    for (int v = 0; v < 2000 && s.sub_phase == 0; ++v) step(s, 0);
  } catch (const Simulation::Stop&) {
    return s.stopReason;
  }
  return "";
}

bool arrowsDrawn(const Simulation& s) {
  return std::any_of(
      s.spriteCalls.begin(), s.spriteCalls.end(),
      [](const Simulation::SpriteCall& c) { return c.frame >= 99 && c.frame <= 102; });
}

TEST(SwapPuzzle, TheShuffleMakesFortyEightNeighbourSwapsOfTenOrEightVblanks) {
  for (int64_t n : {0, 1}) {
    SCOPED_TRACE(n);
    GameFixture f = swapFixture();
    Simulation& s = f.sim;
    s.mode = n;
    s.setUpSubgame();
    ASSERT_EQ(s.stopReason, "");
    EXPECT_EQ(s.sub_phase, 0);
    int swaps = 0;
    int64_t started = -1, a = 0, b = 0, pa = 0, pb = 0;
    bool side = false;
    for (int64_t v = 0; v < 1000 && s.sub_phase == 0; ++v) {
      ASSERT_EQ(step(s, 0), "");
      if (s.readSubWord(kSwapStep) == 1) {
        started = v;
        side = s.readSubWord(kSpeedX) != 0;
        a = s.readSubWord(kSwapLow);
        b = s.readSubWord(kSwapHigh);
        pa = piece(s, a);
        pb = piece(s, b);
        EXPECT_TRUE(b - a == 4 || (b - a == 1 && a % 4 != 3)) << a << " " << b;
        if (n == 0) {
          EXPECT_TRUE(pa == 3 || pb == 3);
        }
      } else if (s.readSubWord(kSwapStep) == 0) {
        ASSERT_GE(started, 0);
        EXPECT_EQ(v - started, side ? 10 : 8);
        EXPECT_EQ(s.readSubWord(kSwapLow), -1);
        EXPECT_EQ(s.readSubWord(kSwapHigh), -1);
        EXPECT_EQ(piece(s, a), pb);
        EXPECT_EQ(piece(s, b), pa);
        ++swaps;
      }
    }
    EXPECT_EQ(swaps, 48);
    EXPECT_EQ(s.sub_phase, 1);
    std::vector<int64_t> pieces;
    for (int slot = 0; slot < 16; ++slot) pieces.push_back(piece(s, slot));
    std::sort(pieces.begin(), pieces.end());
    for (int k = 0; k < 16; ++k) EXPECT_EQ(pieces[static_cast<size_t>(k)], k);
    // Sub-game 0's cursor never starts on the gap.
    EXPECT_EQ(s.readSubWord(kCursor), n == 0 && piece(s, 0) == 3 ? 1 : 0);
  }
}

TEST(SwapPuzzle, ANeighbourListWithNoPartnerStopsTheSlidingShuffleNamingTheList) {
  // Slot 3 holds the gap at the start; the cleared pair memory is (0, 0).
  Lists onlyZero = realNeighbours();
  onlyZero[3] = {0, 0, 0, 0, 0, 0, 0, 7};  // the eighth word is never drawn
  {
    GameFixture f = swapFixture(onlyZero);
    EXPECT_EQ(stopText(f.sim, 0),
              "the swap puzzle's neighbour list of slot 3 ($00DAC4, from sub1_neighbours at "
              "$00DA54) holds no slot outside the last pair");
  }
  {
    // A missing table reads as zeros: the same stop, not an endless draw.
    GameFixture f = swapFixture({});
    EXPECT_NE(stopText(f.sim, 0).find("sub1_neighbours"), std::string::npos);
  }
  {
    // One word other than the pair is enough: the draw repeats until it comes.
    Lists one = realNeighbours();
    one[3] = {0, 0, 0, 0, 0, 0, 7, 2};
    GameFixture f = swapFixture(one);
    Simulation& s = f.sim;
    s.mode = 0;
    s.setUpSubgame();
    step(s, 0);
    EXPECT_EQ(s.readSubWord(kSwapLow), 3);
    EXPECT_EQ(s.readSubWord(kSwapHigh), 7);
  }
  {
    // Sub-game 1 draws its partner once: the same list gives slot 0.
    GameFixture f = swapFixture(onlyZero);
    EXPECT_EQ(stopText(f.sim, 1), "");
  }
}

// Each failure stops the game with the reason of the routine that met it. The sliding puzzle
// finds its gap by piece 3: a board without it stops the shuffle, the idle cursor's arrows, and a
// slide the press has already begun. A thrown prize divides by its arc's step count: the bird's
// throw here gives a count above 0, set to 0 afterwards as a changed arc record would hold it.
TEST(SwapPuzzle, EachFailureStopsTheGameNamingTheRoutineThatMetIt) {
  const std::vector<int64_t> noGap(16, 5);
  struct Case {
    const char* what;
    std::function<void(Simulation&)> upTo;  // brings the puzzle to the V-blank that stops
    uint8_t pad;
    const char* reason;
  };
  const Case cases[] = {
      {"shuffling",
       [&](Simulation& s) {
         s.mode = 0;
         s.setUpSubgame();
         setBoard(s, noGap);
       },
       0, "the swap puzzle without its piece 3 ($00D99A)"},
      {"cursor idle",
       [&](Simulation& s) {
         playing(s, 0, 5);
         setBoard(s, noGap);
       },
       0, "the swap puzzle without its piece 3 ($00CF42)"},
      {"cursor sliding",
       [&](Simulation& s) {
         // The press beside the gap begins a slide; the board then loses its gap.
         playing(s, 0, 2);
         step(s, kPadB);
         ASSERT_EQ(s.readSubWord(kCursorState), 2);
         ASSERT_EQ(s.readSubWord(kSwapStep), 0);
         setBoard(s, noGap);
       },
       kPadB, "the swap puzzle without its piece 3"},
      {"prize arc",
       [&](Simulation& s) {
         // Solved with the cursor idle: won; the bird flies in, lands and throws.
         playing(s, 1, 0);
         step(s, 0);
         ASSERT_EQ(s.sub_phase, 2);
         for (int v = 0; v < 300 && s.readSubLong(kPrizes) == -1; ++v) step(s, 0);
         ASSERT_NE(s.readSubLong(kPrizes), -1);
         EXPECT_NE(s.readWordAt(s.arc, arc::kSteps), 0);
         s.writeWordAt(s.arc, arc::kSteps, 0);
       },
       0, "the swap puzzle's arc with no steps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameFixture f = swapFixture();
    Simulation& s = f.sim;
    c.upTo(s);
    if (HasFatalFailure()) continue;
    ASSERT_EQ(s.stopReason, "");
    EXPECT_THROW(step(s, c.pad), Simulation::Stop);
    EXPECT_EQ(s.stopReason, c.reason);
  }
}

TEST(SwapPuzzle, TheGapSlidesOnlyFromANeighbourAndTheRowWrapHasNoArrowsYetSlides) {
  GameFixture f = swapFixture();
  Simulation& s = f.sim;
  playing(s, 0, 3);
  // The gap in column 0 of the next row, one slot further in the board's order.
  setBoard(s, {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  s.drawPuzzleCursor();
  EXPECT_FALSE(arrowsDrawn(s));

  // The press slides piece 4 into the gap all the same, sideways, in 20 V-blanks.
  EXPECT_EQ(step(s, kPadB), "");
  EXPECT_EQ(s.readSubWord(kCursorState), 2);
  int v = 0;
  for (; v < 40 && (v == 0 || s.readSubWord(kCursorState) != 0); ++v) step(s, 0);
  EXPECT_EQ(v, 21);
  EXPECT_EQ(piece(s, 3), 3);
  EXPECT_EQ(piece(s, 4), 4);

  // With the gap beside the cursor the arrows point at it: three of one frame, 8 pixels apart.
  playing(s, 0, 5);
  setBoard(s, {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  s.spriteCalls.clear();
  s.drawPuzzleCursor();
  std::vector<Simulation::SpriteCall> arrows;
  for (const Simulation::SpriteCall& c : s.spriteCalls)
    if (c.frame == 101) arrows.push_back(c);
  ASSERT_EQ(arrows.size(), 3u);
  EXPECT_EQ(arrows[1].x - arrows[0].x, 8);
  EXPECT_EQ(arrows[2].x - arrows[1].x, 8);
  // The cursor may not move onto the gap.
  step(s, kPadLeft);
  EXPECT_EQ(s.readSubWord(kCursor), 5);
  EXPECT_EQ(s.readSubWord(kCursorState), 0);

  // A press with the gap not next to the cursor does nothing.
  playing(s, 0, 10);
  setBoard(s, {0, 1, 2, 4, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  step(s, kPadB);
  step(s, kPadB);
  EXPECT_EQ(s.readSubWord(kCursorState), 0);
  EXPECT_EQ(s.readSubWord(kSwapStep), 0);
  EXPECT_EQ(piece(s, 4), 3);
}

TEST(SwapPuzzle, AReleaseCancelsAndAHeldButtonRepeatsOnlyInSubgameOne) {
  GameFixture f = swapFixture();
  Simulation& s = f.sim;

  // Sub-game 1: pressing chooses a partner; letting go before a direction cancels.
  playing(s, 1, 5);
  setBoard(s, {1, 0});  // not in order, so letting go does not win
  step(s, kPadC);
  EXPECT_EQ(s.readSubWord(kCursorState), 3);
  EXPECT_EQ(s.readSubByte(kLatch), 1);
  step(s, 0);
  EXPECT_EQ(s.readSubWord(kCursorState), 0);
  EXPECT_EQ(s.readSubWord(kSwapStep), 0);
  EXPECT_EQ(piece(s, 5), 5);

  // Held through a whole swap with the right neighbour: the latch is set again on the V-blank
  // after state 8 cleared it, and choosing begins anew.
  step(s, kPadC);
  std::vector<int64_t> states;
  for (int v = 0; v < 400; ++v) {
    step(s, kPadC | kPadRight);
    const int64_t st = s.readSubWord(kCursorState);
    if (states.empty() || states.back() != st) states.push_back(st);
    if (st == 0) break;
  }
  EXPECT_EQ(states, (std::vector<int64_t>{4, 5, 6, 7, 8, 0}));
  EXPECT_EQ(piece(s, 5), 6);
  EXPECT_EQ(piece(s, 6), 5);
  EXPECT_EQ(s.readSubByte(kLatch), 0);
  step(s, kPadC);
  EXPECT_EQ(s.readSubWord(kCursorState), 3);

  // Sub-game 0: after a slide the cursor's slot holds the gap, so a held button slides no more.
  playing(s, 0, 2);
  for (int v = 0; v < 60; ++v) step(s, kPadB);
  EXPECT_EQ(piece(s, 2), 3);
  EXPECT_EQ(piece(s, 3), 2);
  for (int v = 0; v < 60; ++v) {
    step(s, kPadB);
    EXPECT_EQ(s.readSubWord(kSwapStep), 0);
  }
  EXPECT_EQ(piece(s, 2), 3);
}

TEST(SwapPuzzle, TheLossComesTwoVblanksAfterTheLastGrainAndNeverWithTheFreezeCheat) {
  GameFixture f = swapFixture();
  Simulation& s = f.sim;
  playing(s, 1, 0);
  setBoard(s, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  // The thirty-second grain about to land.
  s.writeSubWord(kUnitsFallen, 31);
  s.writeSubWord(kSandClock, 100);
  s.writeSubWord(kGrain, 0);
  s.writeSubWord(kGrainClock, 150);
  s.writeSubByte(kGrainFall, 0);
  EXPECT_EQ(step(s, 0), "");
  EXPECT_EQ(s.readSubWord(kUnitsFallen), 32);
  EXPECT_EQ(s.readSubByte(kGrainFall), 0xFE);
  EXPECT_EQ(step(s, 0), "");
  EXPECT_EQ(s.readSubByte(kGrainFall), 0xFD);
  EXPECT_EQ(step(s, 0), "lost");
  EXPECT_EQ(s.readSubWord(kResult), -1);

  // From a fresh hourglass the loss comes at the first V-blank that ends with 32 units and FCh;
  // every unit empties its bit of `sand_top` first.
  playing(s, 1, 0);
  setBoard(s, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  std::string result;
  int v = 0;
  for (; v < 8000 && result.empty(); ++v) {
    result = step(s, 0);
    const bool end = s.readSubWord(kUnitsFallen) == 32 && s.readSubByte(kGrainFall) == 0xFC;
    ASSERT_EQ(result == "lost", end) << v;
  }
  EXPECT_EQ(result, "lost");
  EXPECT_EQ(static_cast<uint64_t>(s.sand_top) & 0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_GT(v, 32 * 180);

  // Frozen, the hourglass never moves.
  playing(s, 1, 0);
  setBoard(s, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
  s.cheats = kCheatFreezeTimers;
  for (int k = 0; k < 8000; ++k) ASSERT_EQ(step(s, 0), "");
  EXPECT_EQ(s.readSubWord(kUnitsFallen), 0);
  EXPECT_EQ(s.readSubWord(kSandClock), 0);
  EXPECT_EQ(s.sand_top, 0);
}

TEST(SwapPuzzle, TheWinGivesALifeAndPointsOrDoublePointsAtSixLives) {
  struct Case {
    int64_t lives, lives_after, points;
  };
  for (const Case& c : {Case{2, 3, 175}, Case{5, 6, 175}, Case{6, 6, 350}}) {
    SCOPED_TRACE(c.lives);
    GameFixture f = swapFixture();
    Simulation& s = f.sim;
    playing(s, 1, 0);
    s.lives = c.lives;
    s.score = 65500;
    // Solved while the box still eases: not yet won.
    s.writeSubWord(kCursorState, 1);
    s.writeSubWord(0x911A, 160);
    step(s, 0);
    EXPECT_EQ(s.sub_phase, 1);
    s.writeSubWord(kCursorState, 0);
    step(s, 0);
    ASSERT_EQ(s.sub_phase, 2);
    std::string result;
    int v = 0;
    for (; v < 3000 && result.empty(); ++v) result = step(s, 0);
    EXPECT_EQ(result, "won");
    EXPECT_EQ(s.readSubWord(kResult), 0);
    EXPECT_EQ(s.sprite_x, 468);
    EXPECT_EQ(s.lives, c.lives_after);
    EXPECT_EQ(s.score, (65500 + c.points) % 65536);
  }
}

}  // namespace
}  // namespace sim
