// The front end's entry, the language menu (cursor, bars, the pieces' flight and shuffle, START
// and the idle limits) and the story screen into a new game, over the game fixture with small
// front-end ROM tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/front_end_rom.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::pieceFrameAt;
using Call = Simulation::SpriteCall;

constexpr uint32_t kMoveStep = 0x9E6A;
constexpr uint32_t kPieceRecords = 0x954A;

struct FrontEndGame : testsupport::GameFixture {
  FrontEndGame()
      : GameFixture([](world::World&, testsupport::RomBuilder& rom) {
          testsupport::addFrontEndRom(rom);
        }) {}

  // Steps with one pad byte; every tick must run without a stop.
  void run(uint8_t pad, int ticks) {
    for (int k = 0; k < ticks; ++k) {
      sim.step(pad, ++tick);
      ASSERT_EQ(sim.stopReason, "") << "at tick " << tick;
    }
  }

  int64_t tick = 0;
};

std::vector<Call> withTag(const std::vector<Call>& calls, int32_t tag) {
  std::vector<Call> out;
  for (const Call& c : calls) {
    if (c.tag == tag) out.push_back(c);
  }
  return out;
}

bool sameCall(const Call& a, const Call& b) {
  return a.x == b.x && a.y == b.y && a.frame == b.frame && a.flags == b.flags && a.tag == b.tag;
}

// The place a piece record flies to, from its "to" column and row.
int targetOf(Simulation& sim, int piece) {
  const uint32_t at = kPieceRecords + 12 * static_cast<uint32_t>(piece);
  return static_cast<int>(sim.readSubWord(at + 6) / 4 * 8 + sim.readSubWord(at + 4) / 5);
}

TEST(FrontEnd, GoToTitleOpensTheLanguageMenuOrTheTitle) {
  FrontEndGame f;
  f.sim.language = 2;
  f.sim.stopReason = "an old stop";
  f.sim.endText = "an old end";
  f.sim.screens.resize(3);
  f.sim.goToTitle(true);
  EXPECT_EQ(f.sim.stopReason, "");
  EXPECT_EQ(f.sim.endText, "");
  ASSERT_EQ(f.sim.sounds.size(), 2u);
  EXPECT_EQ(f.sim.sounds[0].kind, 0);
  EXPECT_EQ(f.sim.sounds[0].number, 0u);
  EXPECT_EQ(f.sim.sounds[1].number, 17u);
  EXPECT_EQ(f.sim.front, 1);
  EXPECT_EQ(f.sim.fadeVblanks, 10);
  ASSERT_EQ(f.sim.screens.size(), 1u);
  const Simulation::Screen& menu = f.sim.screens[0];
  EXPECT_EQ(menu.number, 18);
  EXPECT_EQ(menu.language, 2);
  EXPECT_EQ(menu.frontMode, 1);
  ASSERT_EQ(menu.frames.size(), 1u);
  const std::vector<Call>& first = menu.frames[0];
  ASSERT_GE(first.size(), 5u);
  EXPECT_TRUE(sameCall(first[0], {0, 0, 0, 0, 0x01292A}));
  EXPECT_TRUE(sameCall(first[1], {320, 268, 1, 0, 0x01292E}));
  EXPECT_EQ(withTag(first, 0x012932).size(), first.size() - 2);

  FrontEndGame title;
  title.sim.music = 5;
  title.sim.language = 4;
  title.sim.goToTitle(false);
  EXPECT_EQ(title.sim.stopReason, "");
  ASSERT_EQ(title.sim.sounds.size(), 1u);
  EXPECT_EQ(title.sim.sounds[0].number, 11u);
  EXPECT_EQ(title.sim.music, 0);
  EXPECT_EQ(title.sim.front, 2);
  ASSERT_EQ(title.sim.screens.size(), 1u);
  EXPECT_EQ(title.sim.screens[0].language, 4);
}

TEST(FrontEnd, TheCursorRuleMovesOneRowAPress) {
  struct Case {
    int64_t latch, cursor;
    uint8_t pad;
    int64_t latchAfter, cursorAfter;
  };
  const Case cases[] = {
      {0, 0, kPadUp, 0, 0},
      {0, 4, kPadDown, 0, 4},
      {0, 2, kPadUp, 1, 1},
      {0, 2, kPadDown, 2, 3},
      {0, 2, kPadUp | kPadDown, 1, 1},
      {2, 3, kPadDown, 2, 3},
      {2, 3, 0, 0, 3},
      {2, 3, kPadUp, 0, 3},
      {1, 1, kPadUp, 1, 1},
      {1, 1, kPadDown, 0, 1},
      {0, 1, kPadStart, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "latch " << c.latch << " cursor " << c.cursor << " pad " << int{c.pad});
    FrontEndGame f;
    f.sim.menu_latch = c.latch;
    f.sim.menu_cursor = c.cursor;
    f.sim.stepLanguageCursor(c.pad);
    EXPECT_EQ(f.sim.menu_latch, c.latchAfter);
    EXPECT_EQ(f.sim.menu_cursor, c.cursorAfter);
  }
}

TEST(FrontEnd, TheMenuCheckDrivesTheCursorAlone) {
  FrontEndGame f;
  EXPECT_FALSE(f.sim.stepLanguageChoice(kPadDown));
  EXPECT_FALSE(f.sim.stepLanguageChoice(kPadDown));
  EXPECT_EQ(f.sim.menu_cursor, 1);
  EXPECT_TRUE(f.sim.stepLanguageChoice(kPadStart));
  EXPECT_EQ(f.sim.language, 1);
  f.sim.menu_frames = 2999;
  EXPECT_FALSE(f.sim.stepLanguageChoice(0));
  EXPECT_TRUE(f.sim.stepLanguageChoice(0));
  EXPECT_FALSE(f.sim.stepLanguageChoice(0));  // a count past the limit never takes it
}

TEST(FrontEnd, AMoveTakes21VblanksWhilePiecesFlyAndTheBarSlides) {
  FrontEndGame f;
  f.sim.goToTitle(true);
  f.sim.sounds.clear();
  // DOWN pressed once, and pressed again in the middle of the move: the second press is lost.
  f.run(kPadDown, 1);
  EXPECT_EQ(f.sim.menu_cursor, 1);
  EXPECT_EQ(f.sim.front_step, 1);
  f.run(0, 3);
  f.run(kPadDown, 1);
  f.run(0, 14);
  EXPECT_EQ(f.sim.front_step, 3);
  f.run(0, 1);
  ASSERT_EQ(f.sim.sounds.size(), 1u);
  EXPECT_EQ(f.sim.sounds[0].kind, 1);
  EXPECT_EQ(f.sim.sounds[0].number, 18u);
  f.run(0, 1);  // the 21st V-blank
  EXPECT_EQ(f.sim.front_step, 0);
  EXPECT_EQ(f.sim.menu_prev, 1);
  EXPECT_EQ(f.sim.menu_cursor, 1);

  // The records: every piece leaves its place for another one; the frames turn from row 0's
  // picture into row 1's.
  std::array<bool, 48> taken{};
  for (int i = 0; i < 48; ++i) {
    const uint32_t at = kPieceRecords + 12 * static_cast<uint32_t>(i);
    const int p = targetOf(f.sim, i);
    ASSERT_NE(p, i);
    ASSERT_FALSE(taken[static_cast<size_t>(p)]);
    taken[static_cast<size_t>(p)] = true;
    EXPECT_EQ(f.sim.readSubWord(at), i % 8 * 5);
    EXPECT_EQ(f.sim.readSubWord(at + 2), i / 8 * 4);
    EXPECT_EQ(f.sim.readSubWord(at + 8), pieceFrameAt(0, i));
    EXPECT_EQ(f.sim.readSubWord(at + 10), pieceFrameAt(1, p));
  }

  // Frame n of the Screen is tick n's: the flight is ticks 3..19 with t = 0..16.
  const auto& frames = f.sim.screens.back().frames;
  ASSERT_EQ(frames.size(), 22u);
  EXPECT_EQ(withTag(frames[1], 0x012A84).front().y, 245);     // the move starts at the old row
  EXPECT_TRUE(sameCall(frames[2].back(), frames[1].back()));  // the shuffle draws nothing new
  for (int64_t t : {0, 7, 8, 16}) {
    SCOPED_TRACE(t);
    const auto& calls = frames[static_cast<size_t>(3 + t)];
    EXPECT_EQ(withTag(calls, 0x012B3A).front().y, 245 + t);
    const std::vector<Call> pieces = withTag(calls, 0x012B82);
    ASSERT_EQ(pieces.size(), 48u);
    for (int i : {0, 13, 47}) {
      const int p = targetOf(f.sim, i);
      const int64_t fromX = i % 8 * 5, fromY = i / 8 * 4, toX = p % 8 * 5, toY = p / 8 * 4;
      EXPECT_EQ(pieces[static_cast<size_t>(i)].x, fromX + (toX - fromX) * t / 17 + 320);
      EXPECT_EQ(pieces[static_cast<size_t>(i)].y, fromY + (toY - fromY) * t / 17 + 268);
      EXPECT_EQ(pieces[static_cast<size_t>(i)].frame,
                (t < 8 ? pieceFrameAt(0, i) : pieceFrameAt(1, p)) + 7);
    }
  }
  EXPECT_EQ(withTag(frames[20], 0x012BC8).front().y, 261);
  EXPECT_EQ(withTag(frames[20], 0x012BC4).front().frame, 2);
  EXPECT_TRUE(sameCall(frames[21].back(), frames[20].back()));

  // The first press's latch is cleared only by a resting V-blank that sees DOWN let go; then a
  // fresh press moves again, and holding it does not repeat.
  f.run(kPadDown, 1);
  EXPECT_EQ(f.sim.menu_cursor, 1);
  f.run(0, 1);
  f.run(kPadDown, 1);
  EXPECT_EQ(f.sim.menu_cursor, 2);
  f.run(kPadDown, 30);
  EXPECT_EQ(f.sim.menu_cursor, 2);
}

TEST(FrontEnd, TheBarStretchesBetweenTheTwoWidths) {
  struct Case {
    int64_t from, to, t;
    int32_t left;
    int middles;
    int32_t right;  // the last piece's x
  };
  const Case cases[] = {
      {9, 9, 0, 204, 7, 268},
      {2, 2, 0, 232, 0, 240},
      // 80 - 40/16 pixels: the division truncates toward zero, to 78.
      {10, 9, 5, 201, 7, 271},
      {9, 10, 16, 200, 8, 272},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.t);
    FrontEndGame f;
    f.sim.writeSubWord(kMoveStep, c.t);
    f.sim.drawCursorBar(240, c.from, c.to, 300, 0x1234);
    const std::vector<Call>& calls = f.sim.spriteCalls;
    ASSERT_EQ(calls.size(), static_cast<size_t>(3 + c.middles));
    EXPECT_TRUE(sameCall(calls.front(), {c.left, 300, 23, 0, 0x1234}));
    for (int k = 1; k <= c.middles; ++k) {
      EXPECT_TRUE(sameCall(calls[static_cast<size_t>(k)], {c.left + 8 * k, 300, 24, 0, 0x1234}));
    }
    EXPECT_TRUE(sameCall(calls[calls.size() - 2], {c.right - 8, 300, 24, 0, 0x1234}));
    EXPECT_TRUE(sameCall(calls.back(), {c.right, 300, 25, 0, 0x1234}));
  }
}

TEST(FrontEnd, StartIsTakenWhenLetGo) {
  FrontEndGame f;
  f.sim.goToTitle(true);
  f.run(kPadDown, 1);
  f.run(0, 24);
  f.run(kPadDown, 1);
  f.run(0, 24);
  f.sim.sounds.clear();
  f.run(kPadStart, 40);
  EXPECT_EQ(f.sim.front, 1);
  EXPECT_EQ(f.sim.front_step, 5);
  EXPECT_TRUE(f.sim.sounds.empty());
  f.run(kPadStart | kPadUp, 1);  // START held: nothing moves
  EXPECT_EQ(f.sim.menu_cursor, 2);
  f.run(0, 1);
  EXPECT_EQ(f.sim.front, 2);
  EXPECT_EQ(f.sim.language, 2);
  EXPECT_EQ(f.sim.fadeVblanks, 20);
  ASSERT_EQ(f.sim.sounds.size(), 1u);
  EXPECT_EQ(f.sim.sounds[0].number, 11u);
  EXPECT_EQ(f.sim.screens.back().number, 0);
  EXPECT_EQ(f.sim.screens.back().language, 2);
}

TEST(FrontEnd, TheIdleMenuTakesTheLanguageAtItsLimit) {
  for (int64_t hz : {50, 60}) {
    SCOPED_TRACE(hz);
    const int limit = hz == 60 ? 3600 : 3000;
    FrontEndGame f;
    f.sim.refresh_hz = hz;
    f.sim.goToTitle(true);
    f.run(0, limit);
    EXPECT_EQ(f.sim.front, 1);
    // UP on the top row changes nothing and the count runs on.
    f.sim.menu_frames = limit - 1;
    f.run(kPadUp, 1);
    EXPECT_EQ(f.sim.front, 1);
    f.run(0, 1);
    EXPECT_EQ(f.sim.front, 2);
    EXPECT_EQ(f.sim.language, 0);
    EXPECT_EQ(f.sim.fadeVblanks, 20);

    // A completed move restarts the count: its last V-blank counts the first idle one.
    FrontEndGame moved;
    moved.sim.refresh_hz = hz;
    moved.sim.goToTitle(true);
    moved.run(0, 1000);
    moved.run(kPadDown, 1);
    moved.run(0, 20 + limit - 1);
    EXPECT_EQ(moved.sim.front, 1);
    moved.run(0, 1);
    EXPECT_EQ(moved.sim.front, 2);
    EXPECT_EQ(moved.sim.language, 1);
  }
}

// The console's shuffle for pieces 0..count-1, drawn on a copy of the simulation.
std::vector<int> consoleDraws(Simulation copy, int count, int64_t* rngAfter) {
  std::array<bool, 48> taken{};
  std::vector<int> places;
  for (int i = 0; i < count; ++i) {
    for (;;) {
      const int p = static_cast<int>(copy.random(48) & 0xFF);
      if (p == i || taken[static_cast<size_t>(p)]) continue;
      taken[static_cast<size_t>(p)] = true;
      places.push_back(p);
      break;
    }
  }
  *rngAfter = copy.rng;
  return places;
}

TEST(FrontEnd, TheShuffleKeepsTheConsoleDrawsAndMendsTheLastPiece) {
  // Seed 1 shuffles as the console does; seed 6 leaves the last piece only its own place.
  for (int64_t seed : {1, 6}) {
    SCOPED_TRACE(seed);
    FrontEndGame f;
    f.sim.rng = seed;
    f.sim.menu_prev = 1;
    f.sim.menu_cursor = 3;
    int64_t rngAfter = 0;
    const std::vector<int> drawn = consoleDraws(f.sim, seed == 1 ? 48 : 47, &rngAfter);
    f.sim.shuffleLanguagePieces();
    EXPECT_EQ(f.sim.stopReason, "");
    EXPECT_EQ(f.sim.rng, rngAfter);  // no number is drawn for a mended last piece
    std::vector<int> expected = drawn;
    if (seed == 6) {
      expected.push_back(drawn[0]);
      expected[0] = 47;
    }
    for (int i = 0; i < 48; ++i) {
      SCOPED_TRACE(i);
      const int p = targetOf(f.sim, i);
      EXPECT_EQ(p, expected[static_cast<size_t>(i)]);
      const uint32_t at = kPieceRecords + 12 * static_cast<uint32_t>(i);
      EXPECT_EQ(f.sim.readSubWord(at + 8), pieceFrameAt(1, i));
      EXPECT_EQ(f.sim.readSubWord(at + 10), pieceFrameAt(3, p));
    }
  }
}

TEST(FrontEnd, TheStoryWaitsForAButtonOrItsTimeOut) {
  FrontEndGame f;
  f.sim.front = 2;
  f.sim.language = 3;
  f.sim.cram_line0 = 4;
  f.sim.cram_line2 = 1;
  f.sim.setUpStory();
  EXPECT_EQ(f.sim.music, 13);
  ASSERT_EQ(f.sim.sounds.size(), 1u);
  EXPECT_EQ(f.sim.sounds[0].number, 13u);
  EXPECT_EQ(f.sim.front, 3);
  EXPECT_EQ(f.sim.fadeVblanks, 10);
  ASSERT_EQ(f.sim.screens.size(), 1u);
  const Simulation::Screen& story = f.sim.screens[0];
  EXPECT_EQ(story.number, 17);
  EXPECT_EQ(story.language, 3);
  EXPECT_EQ(story.frontMode, 3);
  EXPECT_EQ(story.colourLine0, 4);
  EXPECT_EQ(story.colourLine2, 1);
  ASSERT_EQ(story.frames.size(), 1u);
  ASSERT_EQ(story.frames[0].size(), 1u);
  EXPECT_TRUE(sameCall(story.frames[0][0], {0, 0, 0, 0, 0x005AE2}));

  struct Case {
    const char* what;
    uint8_t pad;
    int from;      // the first V-blank the pad is held on
    int beginsOn;  // the V-blank the game begins on
  };
  const Case cases[] = {
      {"B from the start", kPadB, 1, 11},
      {"START on the 11th", kPadStart, 11, 11},
      {"directions only", 0x0F, 1, 1501},
      {"no input", 0, 1, 1501},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrontEndGame g;
    g.sim.title_bonus = 1;
    g.sim.setUpStory();
    for (int n = 1; n < c.beginsOn; ++n) {
      g.run(n >= c.from ? c.pad : 0, 1);
      ASSERT_EQ(g.sim.front, 3) << "V-blank " << n;
    }
    // The small fixture lacks the new game's own ROM tables: only the tick's ROM check may
    // stop it.
    g.sim.step(c.pad, ++g.tick);
    if (!g.sim.stopReason.empty()) {
      EXPECT_EQ(g.sim.stopReason.rfind("a ROM table that was not exported", 0), 0u)
          << g.sim.stopReason;
    }
    EXPECT_EQ(g.sim.front, 0);
    EXPECT_EQ(g.sim.fadeVblanks, 10);
    EXPECT_EQ(g.sim.area, 21);
    EXPECT_EQ(g.sim.lives, 3);  // the title's bonus life
    EXPECT_EQ(g.sim.music, 13);
    // Each story V-blank recorded the story's list again.
    const auto& frames = g.sim.screens.back().frames;
    ASSERT_EQ(frames.size(), static_cast<size_t>(c.beginsOn) + 1);
    EXPECT_TRUE(sameCall(frames.back()[0], {0, 0, 0, 0, 0x005AE2}));
  }
}

TEST(FrontEnd, LookUpAnyAreaBindsAMaplessArea) {
  FrontEndGame f;
  world::Area& title = f.world.mapless_areas[0];
  title.width = 7;
  title.origin_x = 3;
  title.min_y = -2;
  f.sim.area = 50;
  f.sim.collision = {1, 2, 3};
  f.sim.areaItemCount = 9;
  ASSERT_TRUE(f.sim.lookUpAnyArea());
  EXPECT_EQ(f.sim.currentArea, &title);
  EXPECT_TRUE(f.sim.collision.empty());
  EXPECT_EQ(f.sim.areaColumns, 7);
  EXPECT_EQ(f.sim.areaPixelWidth, 224);
  EXPECT_EQ(f.sim.cameraLimit, 0);
  EXPECT_EQ(f.sim.areaOriginX, 3);
  EXPECT_EQ(f.sim.areaMinY, -2);
  EXPECT_EQ(f.sim.areaItemCount, 0);

  // An area with a map binds as lookUpArea binds it; one the world lacks changes nothing.
  f.sim.area = 21;
  ASSERT_TRUE(f.sim.lookUpAnyArea());
  EXPECT_EQ(f.sim.currentArea->id, 21);
  EXPECT_EQ(f.sim.cameraLimit, 20 * 32 - 321);
  EXPECT_EQ(f.sim.areaItemCount, 5);
  f.sim.area = 99;
  EXPECT_FALSE(f.sim.lookUpAnyArea());
  EXPECT_EQ(f.sim.currentArea->id, 21);
  EXPECT_EQ(f.sim.areaItemCount, 5);
}

TEST(FrontEnd, AFrameWithoutAScreenIsNotRecorded) {
  FrontEndGame f;
  f.sim.drawSprite(1, 2, 3, 4, 5);
  f.sim.endFrontEndFrame();
  EXPECT_TRUE(f.sim.screens.empty());
  f.sim.screens.emplace_back();
  f.sim.endFrontEndFrame();
  ASSERT_EQ(f.sim.screens[0].frames.size(), 1u);
  EXPECT_TRUE(sameCall(f.sim.screens[0].frames[0][0], {1, 2, 3, 4, 5}));
}

}  // namespace
}  // namespace sim
