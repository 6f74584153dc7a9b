// Items and the small effects: the item walk with its stops, each type's drawing, culling and
// contact, the rising effects, the sparkles' random draws, the flying arc and the rope.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/simulation.h"
#include "support/object_fixture.h"

namespace sim {
namespace {

using testsupport::ObjectFixture;
using testsupport::RomBuilder;

world::Item item(uint16_t flag, int16_t type, int16_t x, int16_t y, uint16_t frame) {
  world::Item it;
  it.flag = flag;
  it.type = type;
  it.x = x;
  it.y = y;
  it.frame = frame;
  return it;
}

// Items walked once with the phases at known frames: hazard phases 40.., star phases 52...
void itemsVblank(Simulation& sim) {
  sim.spriteCalls.clear();
  sim.tickSpriteCalls.clear();
  sim.updateItems();
}

void setPhases(Simulation& sim) {
  for (size_t k = 0; k < 4; ++k) sim.writeWordAt(sim.hazard_phases, 2 * k, k);
  for (size_t k = 0; k < 6; ++k) sim.writeWordAt(sim.star_phases, 2 * k, 52 + k);
  sim.hazard_phase_timer = 5;  // no rotation in the V-blank under test
  sim.star_phase_timer = 5;
}

std::string stopOf(Simulation& sim) {
  try {
    sim.updateItems();
  } catch (const Simulation::Stop&) {
  }
  return sim.stopReason;
}

TEST(Items, ATakenBitIsTestedBeforeTheType) {
  ObjectFixture f({}, {item(5, 9, 100, 100, 0)});
  f.sim.setFlag(5);
  EXPECT_EQ(stopOf(f.sim), "");
  ObjectFixture g({}, {item(5, 9, 100, 100, 0)});
  EXPECT_EQ(stopOf(g.sim), "an item type above 5 ($00375C)");
}

TEST(Items, BadPhasesStopTheGameEvenOffScreen) {
  struct Case {
    world::Item it;
    const char* stop;
  };
  const Case cases[] = {
      {item(0, 0, 3000, 100, 4), "a hazard phase outside FFA06C"},
      {item(0, 3, 3000, 100, 4), "a hazard phase outside FFA06C"},
      {item(1, 5, 3000, 100, 6), "a fruit phase outside FFA074"},
      {item(1, 6, 3000, 100, 0), "an item type above 5 ($00375C)"},
      {item(1, -1, 100, 100, 0), ""},
      {item(1, 5, 3000, 100, 5), ""},
      {item(0, 0, 3000, 100, 3), ""},
  };
  for (const Case& c : cases) {
    ObjectFixture f({}, {item(2, 2, 100, 100, 0), c.it});
    EXPECT_EQ(stopOf(f.sim), c.stop) << c.it.type << " " << c.it.frame;
    // The items before the offending one were drawn.
    EXPECT_EQ(f.callsAt(0x0039A8).size(), 1u);
  }
}

TEST(Items, AVariantHazardShowsOnlyUnderTheLaterVariants) {
  struct Case {
    int64_t variant;
    bool drawn;
    int32_t x, y, frame;
  };
  // Phase word 1 holds 1 (bit 0 set); areaItemCount is 3; camera 50.
  const Case cases[] = {{0, false, 0, 0, 0},
                        {1, false, 0, 0, 0},
                        {2, true, 200 - 50 + 136, 120 + 136, 1 + 2 + 3},
                        {3, true, 200 - 50 + 128, 120 + 128, 1 + 3}};
  for (const Case& c : cases) {
    ObjectFixture f({}, {item(0, 3, 200, 120, 1)});
    setPhases(f.sim);
    f.sim.camera_x = 50;
    f.sim.palette_variant = c.variant;
    f.placeHero(202, 120);  // on it: it never hurts
    itemsVblank(f.sim);
    const auto calls = f.callsAt(0x0037C8);
    ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u) << c.variant;
    if (c.drawn) {
      EXPECT_EQ(calls[0].x, c.x);
      EXPECT_EQ(calls[0].y, c.y);
      EXPECT_EQ(calls[0].frame, c.frame);
    }
    EXPECT_EQ(f.sim.damage, 0);
  }
  // Culled at -48..319.
  for (int64_t camera : {248 + 1, 200 - 319}) {
    ObjectFixture f({}, {item(0, 3, 200, 120, 1)});
    f.sim.palette_variant = 2;
    f.sim.camera_x = camera;
    itemsVblank(f.sim);
    EXPECT_EQ(f.callsAt(0x0037C8).size(), camera == 249 ? 0u : 1u) << camera;
  }
}

TEST(Items, VerticalStarsAreCulledByTheirHeightAndShiftedByTheSubgame) {
  struct Case {
    int64_t camera;
    bool drawn;
  };
  // y 150: drawn while -16 <= 150 - camera < 200.
  const Case cases[] = {{166, true}, {167, false}, {-49, true}, {-50, false}};
  for (const Case& c : cases) {
    ObjectFixture f({}, {item(9, 4, 30, 150, 0)});
    setPhases(f.sim);
    f.sim.camera_x = c.camera;
    f.sim.w910c = 7;
    itemsVblank(f.sim);
    const auto calls = f.callsAt(0x003A1E);
    ASSERT_EQ(calls.size(), c.drawn ? 1u : 0u) << c.camera;
    if (c.drawn) {
      EXPECT_EQ(calls[0].x, 30 + 128 + 7);
      EXPECT_EQ(calls[0].y, 150 - c.camera + 128);
      EXPECT_EQ(calls[0].frame, 52);
    }
  }
  ObjectFixture f({}, {item(9, 4, 30, 150, 0)});
  f.sim.in_subgame = 1;
  f.sim.writeSubWord(0x910C, -5);
  itemsVblank(f.sim);
  ASSERT_EQ(f.callsAt(0x003A1E).size(), 1u);
  EXPECT_EQ(f.callsAt(0x003A1E)[0].x, 30 + 128 - 5);
}

TEST(Items, EachTypeIsDrawnWithItsFrame) {
  ObjectFixture f({}, {item(0, 0, 100, 60, 2), item(1, 1, 120, 60, 77), item(2, 2, 140, 60, 0),
                       item(3, 5, 160, 60, 4)});
  setPhases(f.sim);
  f.sim.writeWordAt(f.sim.frame_bases, 26, 40);  // word 13: the fruit's base
  f.sim.camera_x = 20;
  itemsVblank(f.sim);
  struct Expected {
    int64_t tag;
    int32_t x, frame, flags;
  };
  const Expected expected[] = {{0x003806, 208, 2 + 40, 0},
                               {0x003920, 228, 77, 0},
                               {0x0039A8, 248, 52, 0x10},
                               {0x003AA4, 268, 56 + 40 - 52, 0}};
  for (const Expected& e : expected) {
    const auto calls = f.callsAt(e.tag);
    ASSERT_EQ(calls.size(), 1u) << e.tag;
    EXPECT_EQ(calls[0].x, e.x);
    EXPECT_EQ(calls[0].y, 188);
    EXPECT_EQ(calls[0].frame, e.frame);
    EXPECT_EQ(calls[0].flags, e.flags);
  }
  // A horizontal item is culled outside -16..319.
  for (int64_t camera : {100 + 17, 100 - 320}) {
    f.sim.camera_x = camera;
    itemsVblank(f.sim);
    EXPECT_TRUE(f.callsAt(0x003806).empty()) << camera;
  }
}

TEST(Items, AHazardHurtsEveryVblankOfContactAndStays) {
  ObjectFixture f({}, {item(0, 0, 200, 100, 0)});
  f.placeHero(200, 100);
  itemsVblank(f.sim);
  itemsVblank(f.sim);
  EXPECT_EQ(f.sim.damage, 2 * 0x8000);
  EXPECT_FALSE(f.sim.testFlag(0));
  // Off screen it is neither drawn nor touched.
  f.sim.camera_x = 1000;
  itemsVblank(f.sim);
  EXPECT_EQ(f.sim.damage, 2 * 0x8000);
}

TEST(Items, AStarIsCountedOnce) {
  ObjectFixture f({}, {item(17, 2, 200, 100, 0)});
  f.placeHero(200, 100);
  f.sim.stars_left = 9;
  f.sim.score = 5;
  itemsVblank(f.sim);
  itemsVblank(f.sim);
  EXPECT_TRUE(f.sim.testFlag(17));
  EXPECT_EQ(f.sim.score, 25);
  EXPECT_EQ(f.sim.stars_left, 8);
  ASSERT_EQ(f.sim.sounds.size(), 1u);
  EXPECT_EQ(f.sim.sounds[0].number, 10u);
}

TEST(Items, HealingAndFruitRampTheEnergyAndShowTheBarOnlyAfterDamage) {
  struct Case {
    int16_t type;
    int64_t damage;
    int64_t ramp;
    uint32_t effect;
    int64_t shown;
  };
  const Case cases[] = {{1, 0, 30, 9, 0},
                        {1, 0x38000, 30, 9, 120},
                        {5, 0xFFFF, 63, 18, 0},
                        {5, 0x10000, 63, 18, 120}};
  for (const Case& c : cases) {
    ObjectFixture f({}, {item(33, c.type, 200, 100, 0)});
    f.placeHero(205, 95);
    f.sim.damage = c.damage;
    itemsVblank(f.sim);
    EXPECT_TRUE(f.sim.testFlag(33));
    EXPECT_EQ(f.sim.energy_ramp, c.ramp);
    EXPECT_EQ(f.sim.damage_show, c.shown);
    EXPECT_EQ(f.sim.score, 10);  // the rising effect's points
    ASSERT_EQ(f.sim.sounds.size(), 1u);
    EXPECT_EQ(f.sim.sounds[0].number, c.effect);
    EXPECT_EQ(f.sim.readWordAt(f.sim.effects, 0), 1);   // kind
    EXPECT_EQ(f.sim.readWordAt(f.sim.effects, 2), 44);  // life
  }
}

TEST(Items, AnEffectOfLife44IsDrawn44TimesAndFreedOnThe45th) {
  ObjectFixture f;
  f.sim.startEffect(100, 150, 1, 44);
  int drawn = 0;
  std::vector<int32_t> ys;
  for (int v = 0; v < 45; ++v) {
    f.sim.spriteCalls.clear();
    f.sim.updateEffects();
    const auto calls = f.callsAt(0x004CF2);
    drawn += static_cast<int>(calls.size());
    if (!calls.empty()) ys.push_back(calls[0].y);
  }
  EXPECT_EQ(drawn, 44);
  EXPECT_EQ(f.sim.readWordAt(f.sim.effects, 0), 0);
  // It rises about a pixel a V-blank, slowing down: 1 - 1/64 in the first.
  EXPECT_EQ(ys.front(), 149 + 128);
  // 44 - 990/64 pixels up after 44 V-blanks.
  EXPECT_EQ(ys.back(), 121 + 128);
}

TEST(Items, EffectsCulledAndDroppedWhenAllRecordsAreInUse) {
  ObjectFixture f;
  for (int k = 0; k < 8; ++k) f.sim.startEffect(100, 100, 1, 10);
  EXPECT_EQ(f.sim.score, 80);
  f.sim.startEffect(100, 100, 1, 10);
  EXPECT_EQ(f.sim.score, 80);

  ObjectFixture g;
  g.sim.startEffect(100, 100, 1, 10);
  g.sim.camera_x = 116;  // sx 112: culled; 115 gives 113: drawn
  g.sim.updateEffects();
  EXPECT_TRUE(g.callsAt(0x004CF2).empty());
  g.sim.camera_x = 115;
  g.sim.updateEffects();
  EXPECT_EQ(g.callsAt(0x004CF2).size(), 1u);
}

// The generator state after `draws` draws of random(127) from a seed.
int64_t rngAfter(const world::World& world, const RomView& rom, int64_t seed, int draws) {
  Simulation other(world, rom);
  other.rng = seed;
  for (int k = 0; k < draws; ++k) other.random(127);
  return other.rng;
}

TEST(Items, EachSparkleDrawsXThenY) {
  ObjectFixture f;
  f.sim.rng = 0x12345678;
  f.sim.burstSparkles(100, 80);
  EXPECT_EQ(f.sim.rng, rngAfter(f.world, f.rom, 0x12345678, 16));
  EXPECT_EQ(f.sim.sparkle_timer, 180);
  EXPECT_EQ(f.sim.flag_82c7, 0xFF);
  // Sparkle 0: x from the first draw, y from the second.
  Simulation other(f.world, f.rom);
  other.rng = 0x12345678;
  const int64_t dx = other.random(127) & 31;
  const int64_t dy = other.random(127) & 31;
  EXPECT_EQ(f.sim.readWordAt(f.sim.sparkles, 0), 100 + dx);
  EXPECT_EQ(f.sim.readWordAt(f.sim.sparkles, 2), 80 + dy);
  EXPECT_EQ(f.sim.readWordAt(f.sim.sparkles, 4), 2);
  EXPECT_EQ(f.sim.readWordAt(f.sim.sparkles, 46), 16);

  struct Case {
    int64_t timer;
    int sparkles;
  };
  const Case cases[] = {{180, 8}, {56, 8}, {55, 7}, {8, 2}, {7, 1}, {1, 1}};
  for (const Case& c : cases) {
    f.sim.rng = 99;
    f.sim.sparkle_timer = c.timer;
    f.sim.flag_82c7 = 0xFF;
    f.sim.spriteCalls.clear();
    f.sim.updateSparkles();
    EXPECT_EQ(f.sim.rng, rngAfter(f.world, f.rom, 99, 2 * c.sparkles)) << c.timer;
    EXPECT_EQ(f.callsAt(0x004C1A).size(), static_cast<size_t>(c.sparkles));
    EXPECT_EQ(f.sim.sparkle_timer, c.timer - 1);
    EXPECT_EQ(f.sim.flag_82c7, c.timer == 1 ? 0 : 0xFF);
  }
  f.sim.rng = 99;
  f.sim.updateSparkles();  // stopped: no draws
  EXPECT_EQ(f.sim.rng, 99);
}

TEST(Items, AnArcBackToTheSameHeightTakes63Steps) {
  ObjectFixture f;
  f.placeHero(300, 145);
  f.sim.launchArc(f.sim.heroX() + 7, f.sim.heroY() + 10, 364, 155, -0x30000, 0x1800);
  EXPECT_EQ(f.sim.readWordAt(f.sim.arc, 28), 62);
  EXPECT_EQ(f.sim.readWordAt(f.sim.arc, 26), 307);
  EXPECT_EQ(f.sim.readWordAt(f.sim.arc, 30), 0);

  std::vector<int64_t> xs;
  for (int v = 0; v < 63; ++v) {
    f.sim.stepArc();
    xs.push_back(f.sim.readSignedWordAt(f.sim.arc, 0));
  }
  // Even steps from 307 to 364: the target is reached on the 63rd step, with i = n.
  EXPECT_EQ(xs[0], 307);
  EXPECT_EQ(xs[61], 307 + (364 - 307) * 61 / 62);
  EXPECT_EQ(xs[62], 364);
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.arc, 4), 155);  // never below the target height
  EXPECT_EQ(f.sim.readWordAt(f.sim.arc, 30), 62);
}

TEST(Items, ThrownObjectsLandAndTheThirdComesBack) {
  ObjectFixture f;
  f.setObject(47, 26, 0, 0, 0, 0x009C06, 9);
  f.placeHero(100, 150);
  f.sim.launchArc(364, 150, 364, 155, -0x30000, 0x1800);
  f.sim.writeByteAt(f.sim.flags_82d1, 2, 0xFF);
  f.sim.w8310 = 2;
  f.sim.flag_82bf = 0xFF;
  f.sim.stepThrownObjects();  // lands at once: the start is the target
  EXPECT_EQ(f.sim.readByteAt(f.sim.flags_82d1, 2), 0);
  EXPECT_EQ(f.sim.w8310, 3);
  EXPECT_EQ(f.sim.score, 50);
  EXPECT_EQ(f.sim.w8312, 9);
  EXPECT_EQ(f.sim.readByteAt(f.sim.flags_82d1, 1), 0xFF);
  EXPECT_EQ(f.sim.flag_82bf, 0xFF);
  EXPECT_EQ(f.sim.readWordAt(f.sim.arc, 8), 107);  // back to the hero

  for (int v = 0; v < 200 && f.sim.readByteAt(f.sim.flags_82d1, 1) != 0; ++v)
    f.sim.stepThrownObjects();
  EXPECT_EQ(f.sim.w8310, 4);
  EXPECT_EQ(f.objectWord(47, 0), -1);
  EXPECT_EQ(f.inventoryWords()[4], 47);
  EXPECT_EQ(f.sim.flag_82bf, 0);
}

// A ROM with the rope's sine table (512 words to a turn, 4096 at the peak) and rope record
// 51F8h.
RomBuilder ropeRom() {
  RomBuilder rom;
  std::vector<int64_t> sine;
  for (int k = 0; k < 512; ++k) sine.push_back(std::lround(4096.0 * std::sin(k * M_PI / 256.0)));
  rom.words(0x14C20, sine);
  rom.words(0x51F8, {331, 25, 0, 340, 24, 180, 980, 8, 0, 8});
  return rom;
}

TEST(Items, TheRopeGrowsAPointAVblankAndSwingsFromThe25thCall) {
  ObjectFixture f(ropeRom());
  f.sim.camera_x = 200;
  f.sim.loadRope(0x51F8);
  EXPECT_EQ(f.sim.flag_82e3, 0xFF);
  EXPECT_EQ(f.sim.flag_82e4, 0xFF);
  EXPECT_EQ(f.sim.flag_82bf, 0xFF);
  EXPECT_EQ(f.sim.readWordAt(f.sim.rope, 16), 331);
  EXPECT_EQ(f.sim.readWordAt(f.sim.rope, 14), 340);
  EXPECT_EQ(f.sim.readWordAt(f.sim.rope, 8), 24);
  for (int call = 1; call <= 25; ++call) {
    f.sim.spriteCalls.clear();
    f.sim.updateRope();
    EXPECT_EQ(f.callsAt(0x008E72).size(), static_cast<size_t>(call));
    EXPECT_EQ(f.sim.flag_82e5, call == 25 ? 0xFF : 0);
    EXPECT_EQ(f.sim.readWordAt(f.sim.rope, 2), call == 25 ? 8 : 0);
  }
  // At angle 0 the rope lies level to the left of its pivot: point i at length 180 - 7i, x
  // pivot + (L x -128) >> 8. The hero hangs from the free end, point 0.
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.rope_pts, 0), 331 - 90);
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.rope_pts, 2), 25);
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.rope_pts, 96), 331 - 6);
  EXPECT_EQ(f.sim.heroX(), 331 - 90 - 10);
  EXPECT_EQ(f.sim.heroY(), 25 - 5);
  EXPECT_EQ(f.sim.sprite_frame, 130);
}

TEST(Items, TheRopeThrowsTheHeroOffAtItsReleaseAngleAndIsDrawnBack) {
  ObjectFixture f(ropeRom());
  f.sim.loadRope(0x51F8);
  f.sim.x = 0x01230ABC;
  int calls = 0;
  while (f.sim.flag_82e4 != 0 && calls < 200) {
    f.sim.updateRope();
    ++calls;
  }
  // 24 calls to grow, then 42 steps of 8 from 0: the 43rd reaches 344 >= 340.
  EXPECT_EQ(calls, 25 + 42);
  EXPECT_EQ(f.sim.flag_82e6, 0xFF);
  EXPECT_EQ(f.sim.vy, -0x3F000);
  EXPECT_EQ(f.sim.jump, 2);
  EXPECT_EQ(f.sim.speed_l, 1);
  EXPECT_EQ(f.sim.anim, 0x183E);
  EXPECT_EQ(f.sim.x & 0xFFFF, 0);
  EXPECT_EQ(f.sim.readWordAt(f.sim.rope, 2), 344);
  while (f.sim.flag_82e3 != 0 && calls < 300) {
    f.sim.updateRope();
    ++calls;
  }
  // Drawn back a point a V-blank: 23 points left after the throw, gone 24 calls later.
  EXPECT_EQ(calls, 25 + 42 + 24);
  EXPECT_EQ(f.sim.flag_82e6, 0);
}

TEST(Items, RopePointsStopTheGameOutsideTheirArray) {
  ObjectFixture f(ropeRom());
  f.sim.loadRope(0x51F8);
  f.sim.writeWordAt(f.sim.rope, 8, 25);  // a 26th point
  EXPECT_THROW(f.sim.computeRopePoints(), Simulation::Stop);
  EXPECT_NE(f.sim.stopReason.find("rope_pts"), std::string::npos) << f.sim.stopReason;

  // The product s x 2^38 x P passes 2^63 at full swing and bend: computed without overflow.
  RomBuilder extreme = ropeRom();
  extreme.words(0x14C20 + 0x300, {-32768});
  ObjectFixture g(std::move(extreme));
  g.sim.loadRope(0x51F8);
  g.sim.writeWordAt(g.sim.rope, 2, 0x300);  // s = -32768 >> 5 = -1024
  g.sim.writeWordAt(g.sim.rope, 6, 0x8000);
  g.sim.computeRopePoints();
  EXPECT_EQ(g.sim.readSignedWordAt(g.sim.rope, 0), -1024);
}

}  // namespace
}  // namespace sim
