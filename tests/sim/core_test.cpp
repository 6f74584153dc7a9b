// The core routines on small fixtures: the random generator, the collision bitmap, the area's
// object list and actors, sequence steps, overlap tests, damage, music and the camera.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using testsupport::stops;

// How many generator steps a draw takes, found by stepping a copy until it matches.
int stepsOf(int64_t n, uint32_t seed) {
  GameFixture f;
  f.sim.rng = seed;
  f.sim.random(n);
  const int64_t after = f.sim.rng;
  f.sim.rng = seed;
  for (int steps = 1; steps <= 64; ++steps) {
    f.sim.stepRandom();
    if (f.sim.rng == after) return steps;
  }
  return -1;
}

TEST(Random, GeneratorSteps) {
  struct Case {
    uint32_t from;
    int64_t to;
  };
  const Case cases[] = {
      {0x80000000u, 0x1D872B41},  // the shift empties the register and the top bit fell: one XOR
      {0, 0x1D872B41},            // an empty register is fed
      {1, 2},
      {0x40000000u, 0x80000000},
      {0xC0000001u, 0x80000002u ^ 0x1D872B41u},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.sim.rng = c.from;
    f.sim.stepRandom();
    EXPECT_EQ(f.sim.rng, c.to) << std::hex << c.from;
  }
}

TEST(Random, DrawsTakeOneStepPerSignificantBitOfTheRange) {
  struct Case {
    int64_t n;
    int steps;
  };
  const Case cases[] = {{1, 1},   {2, 1},   {3, 2},   {4, 2},   {5, 3},    {127, 7},
                        {184, 8}, {312, 9}, {511, 9}, {512, 9}, {513, 10}, {0, 16}};
  for (const Case& c : cases) EXPECT_EQ(stepsOf(c.n, 0x12345678u), c.steps) << c.n;

  GameFixture f;
  f.sim.rng = 0x12345678u;
  EXPECT_EQ(f.sim.random(1), 0);
  f.sim.rng = 0x00010000u;
  const int64_t raw = f.sim.random(0);
  EXPECT_EQ(raw, f.sim.rng & 0xFFFF);
  // A draw scales the low word: (v x n) >> 16.
  for (uint32_t seed : {0x00000000u, 0xFFFFFFFFu, 0x7FFF8000u, 0xE7190345u}) {
    f.sim.rng = seed;
    const int64_t value = f.sim.random(312);
    EXPECT_EQ(value, ((f.sim.rng & 0xFFFF) * 312) >> 16);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 312);
  }
}

TEST(Collision, PointsOfTheBitmapAndItsOpenEdges) {
  GameFixture f([](world::World& w, testsupport::RomBuilder&) {
    // Area 1 (4 columns, 128 pixels): column byte 5 (x 8..15, band 2) bit 7, and byte 0 bit 0.
    w.areas[0].collision[5] = 0x80;
    w.areas[0].collision[0] = 0x01;
    w.areas[0].collision[47] = 0xFF;  // the last band byte: x 120..127, rows 128..191
  });
  f.sim.area = 1;
  ASSERT_TRUE(f.sim.lookUpArea());
  struct Case {
    uint16_t x, y;
    bool solid;
  };
  const Case cases[] = {
      {8, 191, true},   // band 2, bit 7
      {15, 184, true},  // the same cell
      {8, 183, false},  // the cell above
      {8, 192, false},  // below row 191 is open
      {0, 0, true},       {7, 7, true},
      {0, 8, false},      {127, 128, true},  // the last column of the area
      {128, 128, false},                     // right of the area
      {0xFFFF, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(f.sim.isSolid(c.x, c.y), c.solid) << c.x << "," << c.y;

  // A bitmap shorter than the area's width: past its end is open.
  f.sim.collision.resize(6);
  EXPECT_TRUE(f.sim.isSolid(8, 191));
  EXPECT_FALSE(f.sim.isSolid(16, 191));
}

// Puts object records (every `stride`-th from 0) into an area, the first `carried` of them
// carried (area FFFFh); the rest lie in area 99.
void placeObjects(Simulation& sim, int inArea, int carried, int64_t area, size_t stride) {
  for (size_t r = 0; r < 62; ++r) sim.writeWordAt(sim.objects, 16 * r, 99);
  for (int i = 0; i < inArea + carried; ++i) {
    sim.writeWordAt(sim.objects, 16 * stride * static_cast<size_t>(i), i < carried ? 0xFFFF : area);
  }
}

TEST(AreaObjects, ListedInRecordOrderUpToThirtyOne) {
  GameFixture f;
  f.sim.area = 2;
  placeObjects(f.sim, 28, 3, 2, 2);
  EXPECT_FALSE(stops([&] { f.sim.listAreaObjects(); }));
  EXPECT_EQ(f.sim.objects_here_count, 31);
  // Record 2k is the k-th taken: its place word is k + 2, its address FFFFAC62h + 32k.
  for (size_t k = 0; k < 31; ++k) {
    EXPECT_EQ(f.sim.readWordAt(f.sim.objects, 32 * k + 10), k + 2);
    EXPECT_EQ(f.sim.readLongAt(f.sim.objects_here, 4 * k), 0xFFFFAC62u + 32 * k);
  }
  EXPECT_EQ(f.sim.readWordAt(f.sim.objects, 16 + 10), 0);  // a record elsewhere keeps its bytes

  GameFixture g;
  g.sim.area = 2;
  placeObjects(g.sim, 30, 2, 2, 1);
  EXPECT_TRUE(stops([&] { g.sim.listAreaObjects(); }));
  EXPECT_EQ(g.sim.stopReason, "more than 31 objects in an area ($002A76, an error screen)");
}

TEST(AreaActors, RecordsCopiedIntoSlotsThenTheEndMarker) {
  GameFixture f([](world::World& w, testsupport::RomBuilder&) {
    w.areas[1].actors = {world::Actor(58, 0x11), world::Actor(10, 0x22)};
  });
  std::fill(f.sim.actors.begin(), f.sim.actors.end(), 0x77);
  f.sim.area = 2;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.loadAreaActors();
  EXPECT_EQ(f.sim.actors[57], 0x11);
  EXPECT_EQ(f.sim.actors[58 + 9], 0x22);
  EXPECT_EQ(f.sim.actors[58 + 10], 0x77);  // a shorter record leaves the rest of its slot
  EXPECT_EQ(f.sim.readLongAt(f.sim.actors, 116), 0xFFFFFFFFu);
  EXPECT_EQ(f.sim.actors[120], 0x77);

  // Forty full slots leave no room for the marker.
  GameFixture g([](world::World& w, testsupport::RomBuilder&) {
    w.areas[1].actors.assign(41, world::Actor(58, 0x33));
  });
  g.sim.area = 2;
  ASSERT_TRUE(g.sim.lookUpArea());
  g.sim.loadAreaActors();
  EXPECT_EQ(g.sim.actors.size(), 2320u);
  EXPECT_EQ(g.sim.actors[2319], 0x33);
}

TEST(Sequences, StepCountsDownThenAdvancesAndLoops) {
  GameFixture f([](world::World&, testsupport::RomBuilder& rom) {
    rom.sequence(0x6000, 3, 1, {10, 11, 12});
  });
  Bytes& record = f.sim.a29_anim;
  resetSequence(record, 0);
  EXPECT_EQ(f.sim.readWordAt(record, 4), 0xFFFF);
  struct Step {
    int64_t frame, countdown, index;
  };
  // From a reset record: entry 0 at once, then 3 V-blanks of countdown per frame, the loop back
  // to entry 1 after the last frame.
  const Step expected[] = {{10, 3, 0}, {10, 2, 0}, {10, 1, 0}, {10, 0, 0}, {11, 3, 1},
                           {11, 2, 1}, {11, 1, 1}, {11, 0, 1}, {12, 3, 2}, {12, 2, 2},
                           {12, 1, 2}, {12, 0, 2}, {11, 3, 1}};
  for (const Step& step : expected) {
    f.sim.stepSequence(record, 0x6000, 0);
    EXPECT_EQ(f.sim.readWordAt(record, 0), step.frame);
    EXPECT_EQ(f.sim.readSignedWordAt(record, 2), step.countdown);
    EXPECT_EQ(f.sim.readWordAt(record, 4), step.index);
  }
}

TEST(Sequences, ALoopOntoTheEndMarkStops) {
  GameFixture f([](world::World&, testsupport::RomBuilder& rom) {
    rom.sequence(0x6000, 0, 2, {10, 11});  // the loop index names the end mark itself
  });
  Bytes& record = f.sim.troll_anim;
  resetSequence(record, 0);
  EXPECT_FALSE(stops([&] {
    f.sim.stepSequence(record, 0x6000, 0);
    f.sim.stepSequence(record, 0x6000, 0);
  }));
  EXPECT_TRUE(stops([&] { f.sim.stepSequence(record, 0x6000, 0); }));
  EXPECT_EQ(f.sim.stopReason, "$009BC4 never ends: a sequence restarts on FFFFh");
}

TEST(Sequences, HeroAnimationRunsOneVblankQuickerWhileWalkingFast) {
  GameFixture f([](world::World&, testsupport::RomBuilder& rom) {
    rom.sequence(0x6100, 0, 1, {7});  // loops onto its end mark
  });
  struct Case {
    uint32_t sequence;
    int64_t fast;
    int64_t countdown;
  };
  const Case cases[] = {{0x17E0, 0, 4}, {0x17E0, 1, 3}, {0x17F6, 1, 3}, {0x180C, 1, 10}};
  for (const Case& c : cases) {
    f.sim.fast = c.fast;
    f.sim.setHeroAnimation(c.sequence);
    EXPECT_EQ(f.sim.anim_index, -1);
    f.sim.stepHeroAnimation();
    EXPECT_EQ(f.sim.anim_count, c.countdown) << std::hex << c.sequence;
    EXPECT_EQ(f.sim.anim_index, 0);
    EXPECT_EQ(f.sim.sprite_frame, c.sequence == 0x180C ? 5 : 1);
  }
  // The walk's frames 1, 2, 3 then back to entry 0.
  f.sim.fast = 0;
  f.sim.setHeroAnimation(0x17E0);
  std::string frames;
  for (int i = 0; i < 20; ++i) {
    f.sim.stepHeroAnimation();
    frames += std::to_string(f.sim.sprite_frame);
  }
  EXPECT_EQ(frames, "11111222223333311111");

  f.sim.setHeroAnimation(0x6100);
  f.sim.stepHeroAnimation();
  EXPECT_EQ(f.sim.sprite_frame, 7);
  EXPECT_TRUE(stops([&] { f.sim.stepHeroAnimation(); }));
  EXPECT_NE(f.sim.stopReason.find("never ends: a sequence restarts"), std::string::npos);
}

TEST(Overlaps, StrictOnEverySide) {
  GameFixture f;
  f.sim.x = 100 * 65536 + 0xFFFF;
  f.sim.y = 50 * 65536;
  // The 18 x 20 box: x 100..117, y 50..69.
  EXPECT_TRUE(f.sim.heroInBox(117, 200, 69, 100));
  EXPECT_FALSE(f.sim.heroInBox(118, 200, 0, 100));
  EXPECT_FALSE(f.sim.heroInBox(0, 100, 0, 100));
  EXPECT_TRUE(f.sim.heroInBox(0, 101, 0, 51));
  EXPECT_FALSE(f.sim.heroInBox(0, 101, 70, 100));
  // The 20 x 20 box: x 100..119.
  EXPECT_TRUE(f.sim.heroTouches(119, 69, 1, 1));
  EXPECT_FALSE(f.sim.heroTouches(120, 50, 5, 5));
  EXPECT_FALSE(f.sim.heroTouches(90, 50, 10, 5));
  EXPECT_TRUE(f.sim.heroTouches(90, 30, 11, 21));
  // A hero whose whole part is negative (above the top).
  f.sim.y = -3 * 65536;
  EXPECT_TRUE(f.sim.heroTouches(100, -10, 5, 8));
  EXPECT_FALSE(f.sim.heroTouches(100, -10, 5, 7));
}

TEST(Damage, AddsAndCapsAtSixtyFour) {
  struct Case {
    const char* what;
    int64_t damage;
    int64_t amount;
    bool onlyAlive;
    int64_t dying;
    uint32_t cheats;
    int64_t after;
    int64_t shown;
    size_t sounds;
  };
  const Case cases[] = {
      {"a fraction", 0x10000, 0x2000, false, 0, 0, 0x12000, 0, 1},
      {"a whole unit shows the panel", 0x1F000, 0x2000, false, 0, 0, 0x21000, 240, 1},
      {"while dying, only while alive", 0x10000, 0x10000, true, 1, 0, 0x10000, 0, 0},
      {"while dying, always", 0x10000, 0x10000, false, 1, 0, 0x20000, 240, 1},
      {"infinite energy", 0x10000, 0x10000, false, 0, kCheatInfiniteEnergy, 0x10000, 0, 0},
      {"infinite energy heals", 0x20000, -0x10000, false, 0, kCheatInfiniteEnergy, 0x10000, 240, 1},
      {"death keeps the fraction", 0x3F8000, 0x10000, false, 0, 0, 0x408000, 240, 0},
      {"at 64 already", 0x400000, 0x2000, false, 0, 0, 0x402000, 0, 0},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.sim.damage = c.damage;
    f.sim.dying = c.dying;
    f.sim.cheats = c.cheats;
    f.sim.addDamage(c.amount, c.onlyAlive);
    EXPECT_EQ(f.sim.damage, c.after) << c.what;
    EXPECT_EQ(f.sim.damage_show, c.shown) << c.what;
    ASSERT_EQ(f.sim.sounds.size(), c.sounds) << c.what;
    if (c.sounds != 0) {
      EXPECT_EQ(f.sim.sounds[0].kind, 1);
      EXPECT_EQ(f.sim.sounds[0].number, 4u);
    }
  }
}

TEST(Music, AnAreaRequestWaitsForTheCountdown) {
  GameFixture f;
  f.sim.music = 3;
  f.sim.music_wait = 3;
  f.sim.switchMusic(3);  // the music playing: nothing
  EXPECT_EQ(f.sim.music_wait, 3);
  f.sim.switchMusic(5);
  f.sim.switchMusic(5);
  EXPECT_TRUE(f.sim.sounds.empty());
  f.sim.switchMusic(5);
  EXPECT_EQ(f.sim.music, 5);
  ASSERT_EQ(f.sim.sounds.size(), 1u);
  EXPECT_EQ(f.sim.sounds[0].kind, 0);
  EXPECT_EQ(f.sim.sounds[0].number, 5u);

  // From a countdown of 0 the change comes on the 65536th request in a row.
  f.sim.music_wait = 0;
  for (int i = 0; i < 65535; ++i) f.sim.switchMusic(0x10009);
  EXPECT_EQ(f.sim.music, 5);
  f.sim.switchMusic(0x10009);
  EXPECT_EQ(f.sim.music, 9);
  EXPECT_EQ(f.sim.sounds.back().number, 9u);
}

TEST(Camera, FollowsTheHeroUpToTheAreaEnd) {
  GameFixture f;
  f.sim.area = 21;  // 640 pixels wide: the camera stops at 319
  ASSERT_TRUE(f.sim.lookUpArea());
  struct Case {
    int64_t hx, camera, sprite;
  };
  const Case cases[] = {{0, 0, 0},       {149, 0, 149},   {150, 0, 150}, {151, 1, 150},
                        {469, 319, 150}, {600, 319, 281}, {-5, 0, -5}};
  for (const Case& c : cases) {
    f.sim.x = c.hx * 65536 + 0x8000;
    f.sim.centreCamera();
    EXPECT_EQ(f.sim.camera_x, c.camera) << c.hx;
    EXPECT_EQ(f.sim.sprite_x, c.sprite) << c.hx;
  }
}

TEST(LoadArea, ResetsTheAreaCountersInOrder) {
  GameFixture f;
  f.sim.rng = 0x12345678u;
  f.sim.music = 17;
  f.sim.palette_fading = 255;
  f.sim.palette_fade_step = 7;
  f.sim.palette_variant = 2;
  f.sim.indoors = 1;
  f.sim.writeWordAt(f.sim.shots, 18, 5);
  f.sim.writeWordAt(f.sim.a16, 6, 5);
  const bool stopped = stops([&] { f.sim.loadArea(21); });
  // The effect first, then area 28's timers from two draws of 511.
  ASSERT_FALSE(f.sim.sounds.empty());
  EXPECT_EQ(f.sim.sounds[0].kind, 1);
  EXPECT_EQ(f.sim.sounds[0].number, 23u);
  GameFixture g;
  g.sim.rng = 0x12345678u;
  const int64_t r1 = g.sim.random(511) & 31;
  const int64_t r2 = g.sim.random(511) & 15;
  EXPECT_EQ(f.sim.readWordAt(f.sim.a28_timers, 6), r1 + 20);
  EXPECT_EQ(f.sim.readWordAt(f.sim.a28_timers, 14), r1 + 28);
  EXPECT_EQ(f.sim.readWordAt(f.sim.a28_timers, 22), r2 + 30);
  EXPECT_EQ(f.sim.readWordAt(f.sim.a28_timers, 30), r2 + 22);
  EXPECT_EQ(f.sim.rng, g.sim.rng);
  EXPECT_EQ(f.sim.readWordAt(f.sim.shots, 18), 0);
  EXPECT_EQ(f.sim.readWordAt(f.sim.a16, 6), 0);
  EXPECT_EQ(f.sim.area, 21);
  EXPECT_EQ(f.sim.areaItemCount, 5);
  // A running palette change ends; the variant stays.
  EXPECT_EQ(f.sim.palette_fading, 0);
  EXPECT_EQ(f.sim.palette_fade_step, 0);
  EXPECT_EQ(f.sim.palette_variant, 2);
  if (!stopped) {
    EXPECT_EQ(f.sim.stroke_ready, 1);
    EXPECT_EQ(f.sim.indoors, 0);
    EXPECT_EQ(f.sim.bubble_timer, 4);
    EXPECT_EQ(f.sim.readWordAt(f.sim.bubbles, 18 * 11), 0xFFFF);
    EXPECT_EQ(f.sim.music_wait, 1);
  }

  GameFixture h;
  EXPECT_TRUE(stops([&] { h.sim.loadArea(50); }));
  EXPECT_EQ(h.sim.stopReason, "an area without a map");
}

}  // namespace
}  // namespace sim
