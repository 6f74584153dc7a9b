// The area-routine dispatcher and the routines several areas share: the stops for areas outside
// 0..49, the music step by area, the sprite windows, the bubbles, the rope points and the
// `area9` sequence step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/simulation.h"
#include "support/area_routine_fixture.h"

namespace sim {
namespace {

using testsupport::areaRoutineFixture;
using testsupport::bindArea;
using testsupport::Call;
using testsupport::callsOf;
using testsupport::putHero;
using testsupport::soundsOf;
using testsupport::stopOf;

TEST(AreaHandler, AreasOutside0To49StopNamingTheArea) {
  for (const int64_t number : {50, -1, 1000}) {
    auto f = areaRoutineFixture(23, 24);
    bindArea(f.sim, 23);
    f.sim.area = number;
    f.sim.music = 0;
    f.sim.music_wait = 1;
    EXPECT_EQ(stopOf(f.sim, [&] { f.sim.runAreaHandler(); }),
              "the handler of area " + std::to_string(number) + " ($005BA6)");
    EXPECT_TRUE(f.sim.sounds.empty()) << "no music step after the stop";
  }
}

TEST(AreaHandler, TheMusicStepByArea) {
  struct Case {
    int64_t area;
    int64_t music;
    int64_t flag82f2;
    std::vector<int64_t> played;
    int64_t musicAfter;
  };
  // A request is taken when its countdown (music_wait 1 here) runs out.
  const Case cases[] = {
      {0, 0, 0, {13}, 13},   {7, 0, 0, {13}, 13},  {8, 0, 0, {12}, 12},  {12, 0, 0, {14}, 14},
      {15, 0, 0, {6}, 6},    {18, 0, 0, {12}, 12}, {21, 0, 0, {13}, 13}, {29, 0, 0, {6}, 6},
      {30, 0, 0, {12}, 12},  {31, 0, 0, {12}, 12}, {31, 0, 1, {}, 0},    {34, 0, 0, {17}, 17},
      {40, 12, 0, {17}, 17}, {37, 17, 0, {}, 17},  {41, 0, 0, {12}, 12}, {43, 0, 0, {6}, 6},
      {44, 5, 0, {}, 5},     {45, 0, 0, {3}, 3},   {47, 0, 0, {16}, 16}, {49, 0, 0, {16}, 16},
      {13, 14, 0, {}, 14},
  };
  for (const Case& c : cases) {
    auto f = areaRoutineFixture(23, 24);
    f.sim.area = c.area;
    f.sim.music = c.music;
    f.sim.music_wait = 1;
    f.sim.flag_82f2 = c.flag82f2;
    f.sim.requestAreaMusic();
    EXPECT_EQ(soundsOf(f.sim, 0), c.played) << "area " << c.area;
    EXPECT_EQ(f.sim.music, c.musicAfter) << "area " << c.area;
  }
}

TEST(AreaHandler, TheTunnelsMusicNeedsNoCountdown) {
  auto f = areaRoutineFixture(23, 24);
  f.sim.area = 35;
  f.sim.music = 13;
  f.sim.music_wait = 120;
  f.sim.requestAreaMusic();
  EXPECT_EQ(soundsOf(f.sim, 0), std::vector<int64_t>{17});
  EXPECT_EQ(f.sim.music_wait, 120);
}

TEST(AreaHandler, ARoutineThenItsMusic) {
  auto f = areaRoutineFixture(23, 24);
  bindArea(f.sim, 23);
  f.sim.music = 0;
  f.sim.music_wait = 1;
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.indoors, 0xFF);
  EXPECT_EQ(f.sim.expression, 2);
  EXPECT_EQ(soundsOf(f.sim, 0), std::vector<int64_t>{13});
}

TEST(AreaHandler, DrawIfVisibleWindow) {
  struct Case {
    int64_t camera;
    bool drawn;
  };
  // s = 500 - camera must lie in -24..320.
  const Case cases[] = {{524, true}, {525, false}, {180, true}, {179, false}};
  for (const Case& c : cases) {
    auto f = areaRoutineFixture(23, 24);
    f.sim.camera_x = c.camera;
    f.sim.drawIfVisible(500, -24, 200, 7, 0x1234);
    const std::vector<Call> want = {
        {static_cast<int32_t>(500 - c.camera + 128), 200, 7, 0, 0x1234}};
    EXPECT_EQ(callsOf(f.sim), c.drawn ? want : std::vector<Call>{}) << c.camera;
  }
}

// Bubbles: one record at slot `slot` with the given pop countdown, x and y.
void putBubble(Simulation& sim, size_t slot, int64_t kind, int64_t pop, int64_t bx, int64_t by) {
  const size_t at = slot * 18;
  sim.writeByteAt(sim.bubbles, at, 0);
  sim.writeByteAt(sim.bubbles, at + 1, kind);
  sim.writeWordAt(sim.bubbles, at + 2, pop);
  sim.writeWordAt(sim.bubbles, at + 4, bx);
  sim.writeLongAt(sim.bubbles, at + 6, by * 65536);
  sim.writeLongAt(sim.bubbles, at + 10, -0x10000);
  sim.writeLongAt(sim.bubbles, at + 14, 0);
}

void freeBubbles(Simulation& sim) {
  for (size_t i = 0; i < 12; ++i) sim.writeWordAt(sim.bubbles, i * 18, 0xFFFF);
}

TEST(Bubbles, APopShowsKindPlus37ForFourVblanksThenFrees) {
  auto f = areaRoutineFixture(12, 50);
  bindArea(f.sim, 12);
  freeBubbles(f.sim);
  f.sim.water_surface = 100;
  putBubble(f.sim, 3, 2, 0, 300, 101);  // rises to 100: not yet above the surface
  f.sim.stepBubbles();
  EXPECT_EQ(callsOf(f.sim), (std::vector<Call>{{300 + 128, 100 + 128, 36, 0, 0x1CF2}}));
  EXPECT_EQ(f.sim.readWordAt(f.sim.bubbles, 3 * 18 + 2), 0);
  f.sim.spriteCalls.clear();
  f.sim.stepBubbles();  // 99: above the surface, pops
  EXPECT_EQ(f.sim.readWordAt(f.sim.bubbles, 3 * 18 + 2), 4);
  std::vector<int32_t> frames;
  for (int v = 0; v < 5; ++v) {
    f.sim.spriteCalls.clear();
    f.sim.stepBubbles();
    frames.push_back(f.sim.spriteCalls.empty() ? -1 : f.sim.spriteCalls[0].frame);
  }
  // Drawn while popping: the V-blank of the pop itself counted, four popping frames, then free.
  EXPECT_EQ(frames, (std::vector<int32_t>{39, 39, 39, -1, -1}));
  EXPECT_EQ(f.sim.readWordAt(f.sim.bubbles, 3 * 18), 0xFFFF);
}

TEST(Bubbles, PopOnSolidGroundAndDrawOnlyOnScreen) {
  auto f = areaRoutineFixture(12, 50);
  bindArea(f.sim, 12);
  freeBubbles(f.sim);
  f.sim.water_surface = 0;
  f.sim.camera_x = 100;
  putBubble(f.sim, 0, 0, 0, 200, 173);  // at 172, y + 4 reaches the floor at row 176
  putBubble(f.sim, 1, 1, 0, 99, 50);    // left of the screen: s = FFFFh
  putBubble(f.sim, 2, 1, 0, 419, 50);   // s = 319
  putBubble(f.sim, 3, 1, 0, 420, 50);   // s = 320
  f.sim.stepBubbles();
  EXPECT_EQ(f.sim.readWordAt(f.sim.bubbles, 2), 4);
  EXPECT_EQ(f.sim.readWordAt(f.sim.bubbles, 18 + 2), 0);
  EXPECT_EQ(callsOf(f.sim), (std::vector<Call>{{228, 172 + 128, 37, 0, 0x1CF2},
                                               {319 + 128, 49 + 128, 35, 0, 0x1CF2}}));
}

TEST(Bubbles, NewOnesFromTheAirSupply) {
  auto f = areaRoutineFixture(12, 50, [](world::World&, testsupport::RomBuilder& rom) {
    std::vector<int64_t> motions;
    for (int i = 0; i < 16; ++i) {
      motions.push_back(0xFFFF0000 + i);
      motions.push_back(0x100 + i);
    }
    rom.longs(0x1BD2, motions);
  });
  bindArea(f.sim, 12);
  freeBubbles(f.sim);
  putHero(f.sim, 400, 60);
  f.sim.variant_ad = 0xFF;
  f.sim.writeByteAt(f.sim.item_flags, 0, 1);
  f.sim.bubble_timer = 0;
  f.sim.rng = 0x2468ACE1;

  // The same draws by hand.
  Simulation copy = f.sim;
  const int64_t r = copy.random(127);
  const int64_t dx = copy.random(512) & 7;
  const int64_t m = copy.random(127) & 15;

  f.sim.stepBubbles();
  EXPECT_EQ(f.sim.rng, copy.rng);
  EXPECT_EQ(f.sim.bubble_timer, (r & 15) + 8);
  EXPECT_EQ(f.sim.readByteAt(f.sim.bubbles, 0), 0);
  EXPECT_EQ(f.sim.readByteAt(f.sim.bubbles, 1), (r & 3) == 3 ? 0 : (r & 3));
  EXPECT_EQ(f.sim.readWordAt(f.sim.bubbles, 4), 402 + dx);
  EXPECT_EQ(f.sim.readLongAt(f.sim.bubbles, 6), 67u << 16);
  EXPECT_EQ(f.sim.readLongAt(f.sim.bubbles, 10), 0xFFFF0000u + m);
  EXPECT_EQ(f.sim.readLongAt(f.sim.bubbles, 14), 0x100u + m);

  // A full table: no bubble and no more draws, but the timer is reloaded.
  for (size_t i = 0; i < 12; ++i) putBubble(f.sim, i, 0, 2, 10, 10);
  f.sim.bubble_timer = 0;
  copy = f.sim;
  const int64_t r2 = copy.random(127);
  f.sim.stepBubbles();
  EXPECT_EQ(f.sim.rng, copy.rng);
  EXPECT_EQ(f.sim.bubble_timer, (r2 & 15) + 8);

  // Without the air supply's object nothing is drawn at random.
  f.sim.writeByteAt(f.sim.item_flags, 0, 0);
  f.sim.bubble_timer = 0;
  const int64_t before = f.sim.rng;
  f.sim.stepBubbles();
  EXPECT_EQ(f.sim.rng, before);
  EXPECT_EQ(f.sim.bubble_timer, 0);
}

TEST(RopePoints, FromThePivotAlongTheSineTable) {
  auto f = areaRoutineFixture(8, 30, [](world::World&, testsupport::RomBuilder& rom) {
    std::vector<int64_t> sine(512, 0);
    sine[0x40 / 2] = 0x1230;   // angle 80h reads its phase here: i = 123h
    sine[0x22 / 2] = 0x1000;   // sx = 128, at (423h AND 3FEh)
    sine[0x122 / 2] = -0x800;  // sy = -64, at (123h AND 3FEh)
    rom.words(0x14C20, sine);
  });
  f.sim.placeRopePoints(0x80, 48, 819, 88);
  // Lengths 48, 32, 16 and 0.
  std::vector<int64_t> points;
  for (size_t k = 0; k < 8; ++k) points.push_back(f.sim.readSignedWordAt(f.sim.rope_pts, 2 * k));
  EXPECT_EQ(points,
            (std::vector<int64_t>{819 + 24, 88 - 12, 819 + 16, 88 - 8, 819 + 8, 88 - 4, 819, 88}));
}

TEST(RopePoints, ALengthNotAMultipleOfThreeEndsNearThePivot) {
  auto f = areaRoutineFixture(8, 30, [](world::World&, testsupport::RomBuilder& rom) {
    std::vector<int64_t> sine(512, 0);
    sine[0x300 / 2] = 0x2000;  // angle 0: i = 0, sx = 256
    rom.words(0x14C20, sine);
  });
  f.sim.placeRopePoints(0, 14, 100, 50);
  // step = -4: lengths 14, 10, 6, 2 give 14, 10, 6, 2 pixels.
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.rope_pts, 0), 114);
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.rope_pts, 12), 102);
  // A negative length places the points on the other side.
  f.sim.placeRopePoints(0, -6, 100, 50);
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.rope_pts, 0), 94);
}

TEST(Area9Sequence, StepsLoopsAndStopsOnAnEndlessLoop) {
  auto f = areaRoutineFixture(9, 44, [](world::World&, testsupport::RomBuilder& rom) {
    rom.sequence(0x6A74, 2, 1, {5, 6, 7});
    rom.words(0x6B00, {3, 0, 0xFFFF});  // loops onto its own end mark
  });
  const size_t count = area9FieldOffset("count");
  const size_t index = area9FieldOffset("index");
  const size_t frame = area9FieldOffset("frame");
  f.sim.writeWordAt(f.sim.area9, count, 0);
  f.sim.writeWordAt(f.sim.area9, index, 0xFFFF);
  std::vector<int64_t> frames;
  for (int v = 0; v < 12; ++v) {
    f.sim.stepArea9Sequence(0x6A74);
    frames.push_back(f.sim.readWordAt(f.sim.area9, frame));
  }
  EXPECT_EQ(frames, (std::vector<int64_t>{5, 5, 5, 6, 6, 6, 7, 7, 7, 6, 6, 6}));

  f.sim.writeWordAt(f.sim.area9, count, 0);
  f.sim.writeWordAt(f.sim.area9, index, 0xFFFF);
  EXPECT_EQ(stopOf(f.sim, [&] { f.sim.stepArea9Sequence(0x6B00); }),
            "area 9's sequence $006B00 never ends: a sequence restarts on FFFFh");
}

}  // namespace
}  // namespace sim
