// Archery on small tables: the 100-V-blank intro, the arrow's kinds and flight, a held C firing
// once, a creature hit only when the arrow lands while it perches (also as its perch ends), its
// flight, perch and flight away, the ducking depths and the shots that pass over, the gauge's ends,
// the time and the cheats, number 6's C, the time bonus of the closing part, the walkers' steps and
// the scripted walks of numbers 7 and 8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using testsupport::RomBuilder;

constexpr uint32_t kGauge = 0x90DE;
constexpr uint32_t kPhase = 0x90E0;
constexpr uint32_t kAimX = 0x90E2;
constexpr uint32_t kAimY = 0x90E6;
constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kStage = 0x9100;
constexpr uint32_t kTime = 0x9108;
constexpr uint32_t kDuck = 0x9110;
constexpr uint32_t kWalkersLeft = 0x9140;
constexpr uint32_t kWalkers = 0x9142;
constexpr uint32_t kCreature = 0x916C;
constexpr uint32_t kOtherCreature = 0x917C;
constexpr uint32_t kArrow = 0x91CE;
constexpr uint32_t kShots = 0x9216;
constexpr uint32_t kFigures = 0x92A6;
constexpr uint32_t kWalkAt = 0x9316;

constexpr int64_t kPlaying = -0x100;  // FF00h

constexpr int64_t kTagCrosshair = 0x00E558;
constexpr int64_t kTagArrow = 0x00E792;
constexpr int64_t kTagCreature = 0x00EAB6;
constexpr int64_t kTagArcher = 0x00E50A;
constexpr int64_t kTagWalker = 0x00E8EC;
constexpr int64_t kTagWalk = 0x00E2BC;

// The wobble table's bytes: -2, -1, 0, 1, 2, 1, 0, -1, repeated.
int64_t wobbleAt(int64_t i) {
  static constexpr int64_t kWave[] = {-2, -1, 0, 1, 2, 1, 0, -1};
  return kWave[i & 7];
}

// Two closing walks: number 7's (also the one after a match) starts at (40, 150) and walks
// right 3 V-blanks, stands 2 and walks left 1; number 8's starts at (280, 100) and walks up 2.
GameFixture archeryFixture() {
  return GameFixture([](world::World&, RomBuilder& rom) {
    std::vector<uint8_t> wobble;
    for (int i = 0; i < 32; ++i) wobble.push_back(static_cast<uint8_t>(wobbleAt(i) & 0xFF));
    std::vector<int64_t> paths;
    // Path d: flies in from (96 + 10d, 48) by (2, 1) for 2 V-blanks, perching at (100 + 10d, 50).
    // The paths lie 10 bytes apart: a path's sixth word (its timer) is the next one's x.
    for (int64_t d = 0; d < 11; ++d) paths.insert(paths.end(), {96 + 10 * d, 48, 2, 1, 2});
    paths.push_back(0);
    rom.bytes(0xE62A, wobble)
        .words(0xE4B8, {0, 1, 2, 3, 4, 5, 6, 7, 8})
        .longs(0xE7A6, {0x60000, 0x6000A, 0x60014, 0x60000})
        .words(0x60000, {93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107})
        .words(0xE9E2, paths)
        .words(0xE930, {117, 118, 0xFFFF})
        .words(0xE94E, {119, 0xFFFF})
        .words(0xE956, {121, 122, 0xFFFF})
        .words(0xEC98, {108, 109, 110, 111, 112, 113, 114, 115, 116})
        .words(0xED70, {127, 128, 129, 0xFFFF})
        .longs(0xEDE2, {0x60100})
        .words(0x60100, {123, 124, 0xFFFF})
        .words(0xE438, {131,          131, 131, 131, 0x8000 | 132, 0x8000 | 133, 0x8000 | 132,
                        0x8000 | 133, 132, 133, 132, 133,          134,          134,
                        134,          134, 135, 135, 135,          135})
        .longs(0xE30E, {40 << 16, 150 << 16, 0x10000, 0, 2, 0, 0, 1, -0x8000, 0, 0, -1})
        .longs(0xE34A, {280 << 16, 100 << 16, 0, -0x10000, 1, -1});
  });
}

// Archery number n set up as the framework does it.
void setUp(Simulation& s, int64_t n) {
  s.mode = n;
  s.setUpSubgame();
  ASSERT_EQ(s.in_subgame, 1);
}

// Past the intro: playing, the archer standing.
void play(Simulation& s) {
  s.writeSubWord(kStage, kPlaying);
  s.writeSubWord(kDuck, 0);
}

std::vector<Simulation::SpriteCall> tagged(const Simulation& s, int64_t tag) {
  std::vector<Simulation::SpriteCall> calls;
  std::copy_if(s.spriteCalls.begin(), s.spriteCalls.end(), std::back_inserter(calls),
               [&](const Simulation::SpriteCall& c) { return c.tag == tag; });
  return calls;
}

int64_t effects(const Simulation& s, uint32_t n) {
  return std::count_if(s.sounds.begin(), s.sounds.end(),
                       [&](const SoundCommand& c) { return c.kind == 1 && c.number == n; });
}

// A creature perched at (tx, ty) with `timer` V-blanks left.
void perch(Simulation& s, uint32_t creature, int64_t tx, int64_t ty, int64_t timer) {
  for (const int64_t w : {tx, ty, int64_t{2}, int64_t{1}, int64_t{0}, timer, int64_t{-1}}) {
    s.writeSubWord(creature, w);
    creature += 2;
  }
}

// An arrow ending at (ax, ay) at the given step.
void arrow(Simulation& s, int64_t ax, int64_t ay, int64_t step) {
  s.writeSubWord(kArrow, 160);
  s.writeSubWord(kArrow + 2, 182);
  s.writeSubWord(kArrow + 4, ax);
  s.writeSubWord(kArrow + 6, ay);
  s.writeSubWord(kArrow + 8, step);
  s.writeSubWord(kArrow + 10, 0);
}

TEST(Archery, TheSetUpAndTheHundredVblankIntro) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  // A figure's own words survive the set-up: only the layers are written.
  s.writeSubWord(kFigures + 10 * 5, 77);
  s.setUpArchery();
  EXPECT_EQ(s.readSubWord(kFigures + 10 * 5), 77);
  s.writeSubWord(kFigures + 10 * 5, 0);
  EXPECT_EQ(s.music, 1);
  EXPECT_EQ(s.readSubWord(kGauge), 4);
  EXPECT_EQ(s.readSubWord(kTime), 7259);
  EXPECT_EQ(s.readSubWord(kDuck), 100);
  EXPECT_EQ(s.readSubLong(kArrow), -1);
  EXPECT_EQ(s.readSubLong(kWalkAt), -1);
  EXPECT_EQ(s.readSubWord(kWalkersLeft), -1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(s.readSubWord(kFigures + 10 * i + 4), i < 4 ? 1 : 2);
  // With the sub-game RAM cleared every figure starts active at (0, 0) and plays its list once.
  s.stepArchery(0, 1);
  EXPECT_EQ(s.readSubWord(kFigures + 6), 1);

  // V-blanks 1..99 (the first one above included): nothing moves, C shoots nothing, no
  // creature comes and the time stands, but the crosshair is drawn and wobbles.
  for (int64_t v = 2; v <= 99; ++v) {
    s.stepArchery(kPadRight | kPadDown | kPadC, v);
    const auto aim = tagged(s, kTagCrosshair);
    ASSERT_EQ(aim.size(), 1u);
    const int64_t phase = (v - 1) & 31;
    EXPECT_EQ(aim[0].x, 160 + wobbleAt(phase) + 122) << v;
    EXPECT_EQ(aim[0].y, 96 + wobbleAt(phase + 8) + 122) << v;
  }
  EXPECT_EQ(s.readSubWord(kStage), 0);
  EXPECT_EQ(s.readSubWord(kDuck), 1);
  EXPECT_EQ(s.readSubWord(kAimX), 160);
  EXPECT_EQ(s.readSubWord(kTime), 7259);
  EXPECT_EQ(s.readSubWord(kCreature), -1);
  EXPECT_EQ(s.readSubLong(kArrow), -1);
  EXPECT_EQ(effects(s, 22), 0);

  // The 100th V-blank plays: the crosshair gathers speed, C shoots, the time runs.
  s.stepArchery(kPadRight | kPadC, 100);
  EXPECT_EQ(s.readSubWord(kStage), kPlaying);
  EXPECT_EQ(s.readSubWord(kTime), 7258);
  EXPECT_EQ(s.readSubWord(kAimX + 2), 1);
  EXPECT_NE(s.readSubLong(kArrow), -1);
  EXPECT_EQ(s.readSubByte(kPhase), 100 & 31);
}

TEST(Archery, TheCrosshairSpeedsUpToThreePixelsStopsAtItsEdgesAndSlowsDown) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  // 24 V-blanks of RIGHT reach the top speed of 24/8 pixels; the position moves by the old speed.
  for (int v = 0; v < 30; ++v) s.stepCrosshair(kPadRight);
  EXPECT_EQ(s.readSubWord(kAimX + 2), 24);
  // sum of (k >> 3) for k = 0..23, then 6 x 3
  EXPECT_EQ(s.readSubWord(kAimX), 160 + 8 * (0 + 1 + 2) + 18);
  // Let go: one step toward 0 per V-blank.
  s.stepCrosshair(0);
  EXPECT_EQ(s.readSubWord(kAimX + 2), 23);
  // At the edge the crosshair stops dead.
  s.writeSubWord(kAimX, 308);
  s.stepCrosshair(kPadRight);
  EXPECT_EQ(s.readSubWord(kAimX), 309);
  EXPECT_EQ(s.readSubWord(kAimX + 2), 0);
  s.writeSubWord(kAimY, 11);
  s.writeSubWord(kAimY + 2, -16);
  s.stepCrosshair(kPadUp);
  EXPECT_EQ(s.readSubWord(kAimY), 10);
  EXPECT_EQ(s.readSubWord(kAimY + 2), 0);
  // With a result the crosshair neither moves nor is drawn.
  s.writeSubWord(kResult, 1);
  s.spriteCalls.clear();
  s.stepCrosshair(kPadDown);
  EXPECT_EQ(s.readSubWord(kAimY), 10);
  EXPECT_TRUE(tagged(s, kTagCrosshair).empty());
}

TEST(Archery, TheArrowsKindStartAndFlight) {
  struct Case {
    int64_t cx, cy;
    int64_t startX, kind;
  };
  const Case cases[] = {
      {160, 96, 160, 0},                                         // straight up (dx taken as 1)
      {309, 10, 169, 2},                                         // far right: (182 - 10) / 140 = 1
      {200, 149, 162, 2}, {200, 10, 162, 0}, {10, 149, 150, 1},  // far left, low: 33 / -140 = 0
      {10, 10, 150, 0},                                          // far left, high: 172 / -140 = -1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cx) + ", " + std::to_string(c.cy));
    GameFixture f = archeryFixture();
    Simulation& s = f.sim;
    setUp(s, 5);
    play(s);
    s.writeSubWord(kAimX, c.cx);
    s.writeSubWord(kAimY, c.cy);
    s.fireArrow(kPadC);
    EXPECT_EQ(s.readSubWord(kArrow), c.startX);
    EXPECT_EQ(s.readSubWord(kArrow + 2), 182);
    EXPECT_EQ(s.readSubWord(kArrow + 10), c.kind);
    // Its flight: step k at start + k x (end - start) / 21, truncated, plus 120.
    for (int64_t k = 0; k < 21; ++k) {
      s.spriteCalls.clear();
      s.stepArrow();
      const auto drawn = tagged(s, kTagArrow);
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_EQ(drawn[0].x, c.startX + k * (c.cx - c.startX) / 21 + 120);
      EXPECT_EQ(drawn[0].y, 182 + k * (c.cy - 182) / 21 + 120);
      EXPECT_EQ(drawn[0].frame, 93 + 5 * c.kind + k / 5);
      EXPECT_EQ(drawn[0].flags, c.kind == 1 ? 0x11 : 0x10);
    }
    s.spriteCalls.clear();
    s.stepArrow();
    EXPECT_EQ(s.readSubLong(kArrow), -1);
    EXPECT_TRUE(s.spriteCalls.empty());
  }
}

TEST(Archery, AHeldCFiresOnceAndTheNextShotNeedsCAgainTheArrowGoneAndTheArcherStanding) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  s.sounds.clear();
  for (int v = 0; v < 40; ++v) s.fireArrow(kPadC);
  EXPECT_EQ(effects(s, 22), 1);
  EXPECT_EQ(s.readSubLong(kArrow), -1);  // gone after its 21 steps

  // Released and pressed while the arrow flies: no shot.
  s.fireArrow(0);
  s.fireArrow(kPadC);
  EXPECT_EQ(effects(s, 22), 2);
  for (int v = 0; v < 5; ++v) {
    s.fireArrow(0);
    s.fireArrow(kPadC);
  }
  EXPECT_EQ(effects(s, 22), 2);
  // The arrow drew steps 0..20 in 21 V-blanks and goes in the 22nd, which may shoot again.
  for (int v = 0; v < 10; ++v) s.fireArrow(0);
  EXPECT_EQ(s.readSubWord(kArrow + 8), 20);
  s.fireArrow(0);
  EXPECT_EQ(s.readSubWord(kArrow + 8), 21);
  s.fireArrow(kPadC);
  EXPECT_EQ(effects(s, 22), 3);
  EXPECT_EQ(s.readSubWord(kArrow + 8), 0);

  // A ducking archer does not shoot.
  for (int v = 0; v < 30; ++v) s.fireArrow(0);
  s.writeSubWord(kDuck, 4);
  s.fireArrow(kPadC);
  EXPECT_EQ(effects(s, 22), 3);
}

TEST(Archery, ACreatureIsHitOnlyWhenTheArrowLandsInsideItWhilePerched) {
  struct Case {
    int64_t ax, ay, step, state;
    bool hit;
  };
  // The creature at (100, 50): a hit needs 100 < ax <= 110 and 50 < ay <= 66 at step 21.
  const Case cases[] = {
      {105, 58, 21, 0, true},  {110, 66, 21, 0, true},  {101, 51, 21, 0, true},
      {100, 58, 21, 0, false}, {111, 58, 21, 0, false}, {105, 50, 21, 0, false},
      {105, 67, 21, 0, false}, {105, 58, 20, 0, false}, {105, 58, 21, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ax) + ", " + std::to_string(c.ay) + " step " +
                 std::to_string(c.step) + " state " + std::to_string(c.state));
    GameFixture f = archeryFixture();
    Simulation& s = f.sim;
    setUp(s, 5);
    play(s);
    perch(s, kCreature, 100, 50, 100);
    s.writeSubWord(kCreature + 8, c.state);
    arrow(s, c.ax, c.ay, c.step);
    const int64_t score = s.score;
    s.stepTarget(kCreature);
    EXPECT_EQ(s.readSubWord(kCreature + 8), c.hit ? 0x8000 - 0x10000 : (c.state ? c.state - 1 : 0));
    EXPECT_EQ(s.readSubWord(kGauge), c.hit ? 5 : 4);
    EXPECT_EQ(s.score, score + (c.hit ? 2 : 0));
    EXPECT_EQ(s.w90b6, c.hit ? 2 : 0);
    // Every perched V-blank levels the creature's flight: it leaves its perch sideways.
    if (c.state == 0) {
      EXPECT_EQ(s.readSubWord(kCreature + 6), 0);
    }
  }

  // The gauge stops at 8, and the points once archery has counted 1000.
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  s.writeSubWord(kGauge, 8);
  s.w90b6 = 1000;
  const int64_t score = s.score;
  perch(s, kCreature, 100, 50, 100);
  arrow(s, 105, 58, 21);
  s.stepTarget(kCreature);
  EXPECT_EQ(s.readSubWord(kCreature + 8), -0x8000);
  EXPECT_EQ(s.readSubWord(kGauge), 8);
  EXPECT_EQ(s.score, score);
  // The hit creature falls faster and faster and is gone from y 140 on.
  int64_t drawn = 0;
  for (int v = 0; v < 60 && s.readSubWord(kCreature) >= 0; ++v) {
    s.spriteCalls.clear();
    s.stepTarget(kCreature);
    drawn += static_cast<int64_t>(tagged(s, kTagCreature).size());
  }
  EXPECT_EQ(s.readSubWord(kCreature), -1);
  EXPECT_EQ(s.readSubWord(kCreature + 2), -1);
  // dy = 1, 2, ...: y grows by dy >> 2 from 50; the V-blank reaching 140 draws nothing.
  int64_t y = 50;
  int64_t expected = 0;
  for (int64_t dy = 1; y < 140; ++dy) {
    y += dy >> 2;
    if (y < 140) ++expected;
  }
  EXPECT_EQ(drawn, expected);
}

// Match 5 in play with the first creature perched at (100, 50) for the V-blanks given, in the
// crosshair; an arrow shot now lands 21 V-blanks later.
void perchedInTheCrosshair(Simulation& s, int64_t perchTimer) {
  setUp(s, 5);
  play(s);
  s.writeSubWord(kAimX, 105);
  s.writeSubWord(kAimY, 58);
  perch(s, kCreature, 100, 50, perchTimer);
  s.writeSubWord(kCreature + 14, 3);
}

TEST(Archery, TheArrowHitsInTheVblankItLandsDuringPlay) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  perchedInTheCrosshair(s, 1000);
  s.stepArchery(kPadC, 1);  // the shot
  ASSERT_NE(s.readSubLong(kArrow), -1);
  for (int v = 1; v <= 20; ++v) {
    s.stepArchery(0, 1 + v);
    ASSERT_EQ(s.readSubWord(kCreature + 8), 0) << v;
  }
  s.stepArchery(0, 22);  // step 20 drawn, step 21 reached: the hit
  EXPECT_EQ(s.readSubWord(kCreature + 8), -0x8000);
  EXPECT_EQ(s.readSubWord(kGauge), 5);
}

// Hit in the last V-blank of its perch, a creature takes both changes: the hit's 8000h, then the
// perch's end takes 1 from it, leaving 7FFFh. That is not falling (the top four bits are 7) and
// its low byte FFh counts down through 80h without meeting FFEFh, so it flies on, levelled, for
// 255 V-blanks and perches again at 7F00h, its timer run on from 0 to FFFFh.
TEST(Archery, ACreatureHitAsItsPerchEndsFliesOnSidewaysAndPerchesAgain) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  // Perched after flying in leftwards; 22 V-blanks of perch left, the arrow shot now lands in the
  // 22nd.
  perchedInTheCrosshair(s, 22);
  s.writeSubWord(kCreature + 4, -2);
  const int64_t score = s.score;
  const auto drawnAt = [&](int64_t x) {
    const auto calls = tagged(s, kTagCreature);
    return std::any_of(calls.begin(), calls.end(), [&](const Simulation::SpriteCall& c) {
      return c.x == x + 128 && c.y == 50 + 128 && c.frame == 91 && c.flags == 0;
    });
  };
  s.stepArchery(kPadC, 1);
  int64_t tick = 2;
  for (; tick <= 21; ++tick) s.stepArchery(0, tick);
  ASSERT_EQ(s.readSubWord(kCreature + 8), 0);
  ASSERT_EQ(s.readSubWord(kCreature + 10), 1);

  s.stepArchery(0, tick++);  // the arrow lands as the perch ends
  EXPECT_EQ(s.readSubWord(kCreature + 8), 0x7FFF);
  EXPECT_EQ(s.readSubWord(kCreature + 10), 0);
  EXPECT_EQ(s.readSubWord(kCreature + 4), 2);
  EXPECT_EQ(s.readSubWord(kCreature + 6), 0);
  EXPECT_EQ(s.readSubWord(kGauge), 5);
  EXPECT_EQ(s.score, score + 2);
  EXPECT_TRUE(drawnAt(100));

  // Sideways at 2 pixels a V-blank, its height kept, drawn as a flying creature, not hit again.
  for (int64_t k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    s.stepArchery(0, tick++);
    EXPECT_EQ(s.readSubWord(kCreature + 8), 0x7FFF - k);
    EXPECT_EQ(s.readSubWord(kCreature), 100 + 2 * k);
    EXPECT_EQ(s.readSubWord(kCreature + 2), 50);
    EXPECT_TRUE(drawnAt(100 + 2 * k));
    EXPECT_EQ(s.readSubLong(kArrow), -1);
    EXPECT_EQ(s.score, score + 2);
  }
  int64_t flown = 3;
  while ((s.readSubWord(kCreature + 8) & 0xFF) != 0 && flown < 1000) {
    s.stepArchery(0, tick++);
    ++flown;
  }
  EXPECT_EQ(flown, 255);
  EXPECT_EQ(s.readSubWord(kCreature + 8), 0x7F00);
  EXPECT_EQ(s.readSubWord(kCreature), 100 + 2 * 255);
  EXPECT_EQ(s.readSubWord(kCreature + 10), 0);

  // Perched again: the timer runs on below 0, and the creature stays where it is.
  s.stepArchery(0, tick++);
  EXPECT_EQ(s.readSubWord(kCreature + 8), 0x7F00);
  EXPECT_EQ(s.readSubWord(kCreature + 10), -1);  // FFFFh
  EXPECT_EQ(s.readSubWord(kCreature), 100 + 2 * 255);
  EXPECT_TRUE(drawnAt(100 + 2 * 255));
  s.stepArchery(0, tick++);
  EXPECT_EQ(s.readSubWord(kCreature + 10), -2);
  EXPECT_EQ(s.readSubWord(kCreature), 100 + 2 * 255);
}

TEST(Archery, ACreatureFliesInPerchesFor180VblanksAndFliesAwaySideways) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  // Path 4 by hand: from (136, 48) by (2, 1) for 2 V-blanks.
  const int64_t path[] = {136, 48, 2, 1, 2, 0, 0, 4};
  for (uint32_t i = 0; i < 8; ++i) s.writeSubWord(kCreature + 2 * i, path[i]);
  s.stepTarget(kCreature);
  s.stepTarget(kCreature);
  EXPECT_EQ(s.readSubWord(kCreature), 140);
  EXPECT_EQ(s.readSubWord(kCreature + 2), 50);
  EXPECT_EQ(s.readSubWord(kCreature + 8), 0);
  EXPECT_EQ(s.readSubWord(kCreature + 10), 180);
  int64_t perched = 0;
  while (s.readSubWord(kCreature + 8) == 0 && perched < 500) {
    s.stepTarget(kCreature);
    ++perched;
  }
  EXPECT_EQ(perched, 180);
  EXPECT_EQ(s.readSubWord(kCreature + 4), -2);
  EXPECT_EQ(s.readSubWord(kCreature + 6), 0);  // levelled while perched
  // 16 V-blanks of flight away, the last drawn at (127, 127) as it goes.
  for (int v = 0; v < 15; ++v) s.stepTarget(kCreature);
  EXPECT_EQ(s.readSubWord(kCreature), 140 - 30);
  s.spriteCalls.clear();
  s.stepTarget(kCreature);
  EXPECT_EQ(s.readSubWord(kCreature), -1);
  const auto last = tagged(s, kTagCreature);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last[0].x, 127);
  EXPECT_EQ(last[0].y, 127);
}

TEST(Archery, ANewCreatureTakesAPathNeitherCreatureFlew) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  s.writeSubWord(kOtherCreature + 14, 5);
  int seen = 0;
  for (int v = 0; v < 3000 && seen < 20; ++v) {
    s.writeSubWord(kCreature, -1);
    s.writeSubWord(kCreature + 14, 0);
    s.stepTargets();
    if (s.readSubWord(kCreature) < 0) continue;
    ++seen;
    const int64_t d = s.readSubWord(kCreature + 14);
    EXPECT_NE(d, 0);
    EXPECT_NE(d, 5);
    EXPECT_EQ(s.readSubWord(kCreature), 96 + 10 * d);
    EXPECT_EQ(s.readSubWord(kCreature + 8), 2);
    EXPECT_EQ(s.readSubWord(kCreature + 12), 0);
  }
  EXPECT_EQ(seen, 20);
}

TEST(Archery, DuckingDepthsAndTheShotsThatPass) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  const auto depthAfter = [&](int64_t from, uint8_t pad, int vblanks) {
    s.writeSubWord(kDuck, from);
    for (int v = 0; v < vblanks; ++v) {
      // No creature comes to throw at the archer.
      s.writeSubWord(kCreature, -1);
      s.writeSubWord(kOtherCreature, -1);
      s.stepArchery(pad, v);
    }
    return s.readSubWord(kDuck);
  };
  s.writeSubWord(kGauge, 5);
  s.writeSubWord(kTime, 5000);
  EXPECT_EQ(depthAfter(0, kPadB, 1), 8);
  EXPECT_EQ(depthAfter(0, kPadB, 30), 96);
  EXPECT_EQ(depthAfter(68, kPadB, 30), 100);
  EXPECT_EQ(depthAfter(96, 0, 1), 92);
  EXPECT_EQ(depthAfter(96, 0, 24), 0);
  EXPECT_EQ(depthAfter(68, 0, 40), 0);

  struct Shot {
    int64_t depth, sx, sy;
    bool hit;
  };
  // The archer stands at x 160 with the crosshair at 160: hits need sx in 137..160.
  const Shot shots[] = {
      {0, 160, 180, true},  {0, 137, 180, true},   {0, 136, 180, false},  {0, 161, 180, false},
      {0, 150, 168, true},  {0, 150, 192, true},   {0, 150, 167, false},  {0, 150, 193, false},
      {63, 150, 180, true}, {64, 150, 180, false}, {96, 150, 180, false},
  };
  for (const Shot& h : shots) {
    SCOPED_TRACE(std::to_string(h.depth) + ": " + std::to_string(h.sx) + ", " +
                 std::to_string(h.sy));
    s.writeSubWord(kResult, 0);
    s.writeSubWord(kAimX, 160);
    s.writeSubWord(kGauge, 4);
    s.writeSubWord(kDuck, h.depth);
    s.sounds.clear();
    EXPECT_EQ(s.shotHitsArcher(h.sx, h.sy), h.hit);
    EXPECT_EQ(s.readSubWord(kGauge), h.hit ? 3 : 4);
    EXPECT_EQ(s.readSubWord(kDuck), h.hit ? 68 : h.depth);
    EXPECT_EQ(effects(s, 3), h.hit ? 1 : 0);
  }
  // The archer's x follows the crosshair by a 32nd.
  s.writeSubWord(kDuck, 0);
  s.writeSubWord(kAimX, 309);
  EXPECT_TRUE(s.shotHitsArcher(164, 180));
  EXPECT_FALSE(s.shotHitsArcher(165, 180));
  // No hit once there is a result.
  s.writeSubWord(kDuck, 0);
  s.writeSubWord(kResult, -1);
  EXPECT_FALSE(s.shotHitsArcher(164, 180));
}

TEST(Archery, AShotFliesFromThePerchAndTheCheatKeepsTheGauge) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  s.shootFromTarget(160, 80);
  EXPECT_EQ(s.readSubWord(kShots), 158);
  EXPECT_EQ(s.readSubWord(kShots + 2), 80);
  const int64_t vx = s.readSubWord(kShots + 4);
  EXPECT_GE(vx, -1);
  EXPECT_LE(vx, 1);
  EXPECT_EQ(s.readSubWord(kShots + 6), -7);
  // A straight shot over the archer: its y after age a V-blanks is 80 plus the sum of vy >> 4.
  s.writeSubWord(kShots + 4, 0);
  s.cheats = kCheatInfiniteLives;
  s.sounds.clear();
  int64_t age = 0;
  for (; age < 100 && s.readSubWord(kShots) >= 0; ++age) s.stepShots();
  // The hit comes at the first age from 60 on with y in 168..192.
  int64_t expectY = 80;
  int64_t expectAge = 0;
  for (int64_t v = -7;; ++v, ++expectAge) {
    expectY += v >> 4;
    if (expectAge >= 60 && expectY >= 168 && expectY <= 192) break;
  }
  EXPECT_EQ(age, expectAge + 1);
  EXPECT_EQ(s.readSubWord(kShots), -1);
  EXPECT_EQ(s.readSubWord(kGauge), 4);  // the cheat keeps the gauge
  EXPECT_EQ(effects(s, 3), 1);          // but the hit still sounds
  EXPECT_EQ(s.readSubWord(kDuck), 68);  // and still pushes the archer down
  // A shot nobody stops lives 100 V-blanks.
  s.writeSubWord(kDuck, 100);
  s.writeSubWord(kShots + 10, 20);
  s.writeSubWord(kShots + 12, 0);
  s.writeSubWord(kShots + 14, 0);
  s.writeSubWord(kShots + 16, -7);
  s.writeSubWord(kShots + 18, 0);
  int64_t lived = 0;
  while (s.readSubWord(kShots + 10) >= 0 && lived < 200) {
    s.stepShots();
    ++lived;
  }
  EXPECT_EQ(lived, 100);
}

TEST(Archery, TheGaugesEndsTheTimeAndTheFreezeCheat) {
  struct Case {
    int64_t gauge, time;
    uint32_t cheats;
    int64_t result, timeAfter;
  };
  const Case cases[] = {
      // A full gauge wins, an empty one loses; the time left is cut to whole seconds.
      {8, 5000, 0, 1, 4980},
      {0, 5000, 0, -1, 4980},
      {4, 1, 0, -1, 0},  // the last V-blank of time loses
      {4, 1, kCheatFreezeTimers, 0, 1},
      {4, 5000, 0, 0, 4999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gauge) + ", " + std::to_string(c.time));
    GameFixture f = archeryFixture();
    Simulation& s = f.sim;
    setUp(s, 5);
    play(s);
    s.cheats = c.cheats;
    s.writeSubWord(kGauge, c.gauge);
    s.writeSubWord(kTime, c.time);
    EXPECT_EQ(s.stepArchery(0, 1), "");
    EXPECT_EQ(s.readSubWord(kResult), c.result);
    EXPECT_EQ(s.readSubWord(kTime), c.timeAfter);
    EXPECT_EQ(s.sub_phase, c.result != 0 ? 1 : 0);
    EXPECT_EQ(s.readSubWord(kStage), c.result != 0 ? 2 : kPlaying);
  }
}

TEST(Archery, TimeRunningOutWhileDuckedShowsTheResultOnceTheArcherStands) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  s.writeSubWord(kDuck, 96);
  s.writeSubWord(kTime, 1);
  int v = 0;
  while (s.sub_phase == 0 && v < 100) {
    s.stepArchery(kPadB, ++v);
    EXPECT_EQ(s.readSubWord(kResult), -1);
  }
  // B no longer ducks once there is a result: 96 down to 0 by 4 after the first V-blank.
  EXPECT_EQ(v, 25);
  EXPECT_EQ(s.readSubWord(kStage), 2);
  // The archer sinks while the result shows; a lost match ends when his count reaches 112.
  std::string text;
  int closing = 0;
  while (text.empty() && closing < 500) {
    ++closing;
    text = s.stepArchery(0, ++v);
  }
  EXPECT_EQ(text, "lost");
  EXPECT_EQ(closing, 112);
  EXPECT_EQ(s.readSubWord(kStage), 3);
  EXPECT_EQ(s.score, 0);
}

TEST(Archery, AWonMatchTurnsTheTimeLeftIntoPointsOnOddTicks) {
  for (const int64_t counted : {0, 990}) {
    SCOPED_TRACE(counted);
    GameFixture f = archeryFixture();
    Simulation& s = f.sim;
    setUp(s, 5);
    play(s);
    // The freeze cheat does not stop the count-down after the match.
    s.cheats = kCheatFreezeTimers;
    s.w90b6 = counted;
    const int64_t score = s.score;
    s.writeSubWord(kGauge, 8);
    s.writeSubWord(kTime, 2000);
    s.stepArchery(0, 0);
    EXPECT_EQ(s.readSubWord(kResult), 1);
    EXPECT_EQ(s.readSubWord(kTime), 1980);
    EXPECT_EQ(s.sub_phase, 1);
    EXPECT_EQ(s.heroX(), 40);
    EXPECT_EQ(s.heroY(), 150);
    std::string text;
    int64_t tick = 1;
    for (; text.empty() && tick < 1000; ++tick) text = s.stepArchery(0, tick);
    EXPECT_EQ(text, "won");
    EXPECT_EQ(s.readSubWord(kTime), 0);
    const int64_t points = counted == 0 ? 33 : 10;
    EXPECT_EQ(s.score, score + points);
    EXPECT_EQ(s.w90b6, counted + points);
    // 112 V-blanks of the archer, the last of them the walk's first; then 2 more V-blanks of
    // its first entry, 2 of the second, 1 of the third and the V-blank that reads its end.
    EXPECT_EQ(tick - 1, 112 + 2 + 2 + 1 + 1);
  }
}

TEST(Archery, NumberSixHasNoCrosshairNorBowAndCEndsTheMatch) {
  struct Case {
    int64_t gauge, time;
    const char* text;
  };
  const Case cases[] = {{4, 5000, "won"}, {2, 59, "lost"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameFixture f = archeryFixture();
    Simulation& s = f.sim;
    setUp(s, 6);
    // C during the intro does nothing.
    s.stepArchery(kPadC, 1);
    EXPECT_EQ(s.readSubWord(kResult), 0);
    play(s);
    s.writeSubWord(kGauge, c.gauge);
    s.writeSubWord(kTime, c.time);
    s.sounds.clear();
    s.stepArchery(kPadC, 2);
    EXPECT_TRUE(tagged(s, kTagCrosshair).empty());
    EXPECT_EQ(tagged(s, kTagArcher).size(), 1u);  // the body only
    EXPECT_EQ(s.readSubLong(kArrow), -1);
    EXPECT_EQ(effects(s, 22), 0);
    EXPECT_EQ(s.sub_phase, 1);
    std::string text;
    int64_t tick = 3;
    for (; text.empty() && tick < 500; ++tick) text = s.stepArchery(0, tick);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(tick - 3, 112);
    EXPECT_EQ(s.readSubWord(kResult), c.text[0] == 'w' ? 0 : -1);
    EXPECT_EQ(s.score, 0);  // number 6 turns no time into points
  }
}

TEST(Archery, NumbersSevenAndEightWalkTheirScriptsAndWin) {
  struct Case {
    int64_t n;
    int64_t startX, startY;
    int64_t endX, endY;
    int vblanks;
  };
  // 7: right 3 V-blanks at 1, standing 2, left 1 at 1/2; 8: up 2 at 1; each entry lasts its
  // count + 1 V-blanks, and one more reads the end.
  const Case cases[] = {{7, 40, 150, 42, 150, 3 + 2 + 1 + 1}, {8, 280, 100, 280, 98, 2 + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    GameFixture f = archeryFixture();
    Simulation& s = f.sim;
    setUp(s, c.n);
    EXPECT_EQ(s.readSubWord(kResult), 1);
    EXPECT_EQ(s.readSubWord(kStage), 3);
    EXPECT_EQ(s.readSubWord(kTime), 0);
    EXPECT_EQ(s.sub_phase, 1);
    EXPECT_EQ(s.heroX(), c.startX);
    EXPECT_EQ(s.heroY(), c.startY);
    std::vector<Simulation::SpriteCall> walk;
    std::string text;
    int v = 0;
    while (text.empty() && v < 100) {
      text = s.stepArchery(0, ++v);
      const auto drawn = tagged(s, kTagWalk);
      walk.insert(walk.end(), drawn.begin(), drawn.end());
    }
    EXPECT_EQ(text, "won");
    EXPECT_EQ(v, c.vblanks);
    EXPECT_EQ(s.heroX(), c.endX);
    EXPECT_EQ(s.heroY(), c.endY);
    EXPECT_EQ(s.readSubLong(kWalkAt), static_cast<int32_t>(0x88888888u));
    ASSERT_EQ(walk.size(), static_cast<size_t>(c.vblanks - 1));
    if (c.n == 7) {
      // Right: unmirrored frames 132, 133; standing 131; left mirrored; in front below y 128.
      EXPECT_EQ(walk[0].frame, 132);
      EXPECT_EQ(walk[0].flags, 0x10);
      EXPECT_EQ(walk[0].x, 41 + 128);
      EXPECT_EQ(walk[3].frame, 131);
      EXPECT_EQ(walk[5].flags, 0x11);
    } else {
      EXPECT_EQ(walk[0].frame, 134);
      EXPECT_EQ(walk[0].flags, 0);
      EXPECT_EQ(walk[0].y, 99 + 128);
    }
  }
}

TEST(Archery, TheWalkersStepEveryFiveVblanksAndMoveOnWhenTheFirstScriptWraps) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  play(s);
  s.writeSubWord(kWalkersLeft, 780);
  for (int i = 0; i < 3; ++i) {
    const uint32_t w = kWalkers + 14 * static_cast<uint32_t>(i);
    s.writeSubWord(w, 300 + 42 * i);
    s.writeSubWord(w + 2, 147);
    s.writeSubWord(w + 4, i);
    s.writeSubWord(w + 6, 0);
    s.writeSubWord(w + 8, 0);
    s.writeSubWord(w + 10, 4);
  }
  std::vector<int64_t> frames;
  for (int v = 0; v < 10; ++v) {
    s.spriteCalls.clear();
    s.stepWalkers();
    const auto drawn = tagged(s, kTagWalker);
    ASSERT_FALSE(drawn.empty());
    frames.push_back(drawn[0].frame);
  }
  // Kind 0's two frames last 5 V-blanks each; its wrap moves all three 42 pixels left.
  EXPECT_EQ(frames, (std::vector<int64_t>{117, 117, 117, 117, 118, 118, 118, 118, 118, 117}));
  EXPECT_EQ(s.readSubWord(kWalkers), 300 - 42);
  EXPECT_EQ(s.readSubWord(kWalkers + 14), 342 - 42);
  EXPECT_EQ(s.readSubWord(kWalkers + 28), 384 - 42);
  EXPECT_EQ(s.readSubWord(kWalkersLeft), 770);
  // Walker 1 (x 300) is drawn, walker 2 (x 342) is off the screen.
  EXPECT_EQ(tagged(s, kTagWalker).size(), 2u);
}

TEST(Archery, TheGaugeBlinksBelowThreeAndShowsAMovingCellFromSeven) {
  GameFixture f = archeryFixture();
  Simulation& s = f.sim;
  setUp(s, 5);
  const auto cells = [&](int64_t gauge, int64_t tick) {
    s.writeSubWord(kGauge, gauge);
    s.spriteCalls.clear();
    s.drawArcheryGauge(tick);
    std::string text;
    for (const auto& c : s.spriteCalls) {
      if (c.frame == 149) text += '#';
      if (c.frame == 150) text += c.tag == 0x012602 ? '*' : '.';
    }
    return text;
  };
  EXPECT_EQ(cells(4, 0), "####....");
  EXPECT_EQ(cells(2, 0), "##......");
  EXPECT_EQ(cells(2, 1), "........");
  EXPECT_EQ(cells(7, 1), "*#######.");
  EXPECT_EQ(cells(8, 6), "*########");
  s.writeSubWord(kGauge, 7);
  s.spriteCalls.clear();
  s.drawArcheryGauge(6);
  EXPECT_EQ(s.spriteCalls[2].x, 257 + 8 * 3);
}

}  // namespace
}  // namespace sim
