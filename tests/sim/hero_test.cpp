// The hero's movement on the game fixture's flat floor (area 21, solid rows 168..175): the walk
// through the speed table, the jump, the fall that stuns, the water variant's strokes, the wall
// and ceiling probes, the end of a jump, dying, and the walk state of a damaged save.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/hero_sequences.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;

// The hero's top on the fixture's floor once he has landed: the floor's cell begins at row 168,
// and the landing puts him a row above the one whose feet row (his top + 23) is solid.
constexpr int64_t kStandingY = testsupport::kFixtureFloorY / 8 * 8 - 24;

// A fixture with area 21 bound and the hero standing still at (x, kStandingY).
struct HeroFixture : GameFixture {
  explicit HeroFixture(int64_t heroX = 160) {
    sim.area = 21;
    EXPECT_TRUE(sim.lookUpArea());
    sim.x = heroX << 16;
    sim.y = kStandingY << 16;
    sim.anim = kSeqStand;
    sim.settled = 1;
  }

  // Makes the 8 x 8 cell holding the point solid in the bound copy of the collision bitmap.
  void solid(int64_t px, int64_t py) {
    sim.collision.at(static_cast<size_t>(px / 8 * 3 + py / 64)) |=
        static_cast<uint8_t>(1u << ((py / 8) & 7));
  }

  int64_t hx() const { return sim.heroX(); }
  int64_t hy() const { return sim.heroY(); }
};

template <typename Routine>
std::string stopOf(Simulation& sim, Routine routine) {
  try {
    routine();
  } catch (const Simulation::Stop&) {
    return sim.stopReason;
  }
  return {};
}

TEST(HeroWalk, OnePixelFirstThenTwoAfterNineVblanks) {
  HeroFixture f;
  std::vector<int64_t> moved;
  std::vector<int64_t> fast;
  for (int v = 0; v < 12; ++v) {
    const int64_t before = f.hx();
    f.sim.heroVblank(kPadRight);
    moved.push_back(f.hx() - before);
    fast.push_back(f.sim.fast);
  }
  // 1, 1.125, 1.25 ... 2 pixels a V-blank: the whole part moves 2 for the first time on the
  // fifth V-blank, and every V-blank from the ninth on.
  EXPECT_EQ(moved, (std::vector<int64_t>{1, 1, 1, 1, 2, 1, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(fast, (std::vector<int64_t>{0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(f.sim.speed_r, 9);
  EXPECT_EQ(f.sim.speed_l, 0);
  EXPECT_EQ(f.sim.anim, kSeqWalkRight);
  EXPECT_EQ(f.hy(), kStandingY);

  // Letting go stands the hero still and drops the fraction of x.
  f.sim.x += 0x8000;
  f.sim.heroVblank(0);
  EXPECT_EQ(f.sim.x & 0xFFFF, 0);
  EXPECT_EQ(f.sim.speed_r, 0);
  EXPECT_EQ(f.sim.dx, 0);
  EXPECT_EQ(f.sim.anim, kSeqStand);

  // LEFT has priority over RIGHT.
  f.sim.heroVblank(kPadLeft | kPadRight);
  EXPECT_EQ(f.sim.dx, -1);
  EXPECT_EQ(f.sim.anim, kSeqWalkLeft);
}

TEST(HeroWalk, WallProbesStopAtTheFirstSolidColumn) {
  struct Case {
    const char* what;
    int64_t heroX;
    int64_t dx;
    int64_t wallX;   // a solid cell's column, -1 for none
    int64_t wholeX;  // the hero's whole x afterwards
  };
  // Moving right from 164 probes columns 183 and 184, moving left from 163 columns 168 and 167:
  // each pair straddles the edge between two 8 x 8 cells.
  const Case cases[] = {
      {"right, open", 164, 2, -1, 166},
      {"right, wall at the first probe", 164, 2, 183, 164},
      {"right, wall at the second probe", 164, 2, 184, 165},
      {"left, wall at the first probe", 163, -2, 168, 163},
      {"left, wall at the second probe", 163, -2, 167, 162},
      {"left, one pixel, open", 163, -1, -1, 162},
  };
  for (const Case& c : cases) {
    HeroFixture f(c.heroX);
    f.sim.x |= 0x8000;
    f.sim.dx = c.dx;
    f.sim.x_next = f.sim.x + c.dx * 0x10000;
    if (c.wallX >= 0) f.solid(c.wallX, kStandingY + 10);
    f.sim.probeWall();
    EXPECT_EQ(f.hx(), c.wholeX) << c.what;
    EXPECT_EQ(f.sim.x & 0xFFFF, 0x8000) << c.what;
  }
}

TEST(HeroJump, RisesUntilTheEighteenthVblankAndLandsOnTheFloor) {
  HeroFixture f;
  f.sim.heroVblank(kPadC);
  EXPECT_EQ(f.sim.jump, 1);
  EXPECT_EQ(f.sim.anim, kSeqJumpUp);
  EXPECT_EQ(f.sim.anim_index, -1);
  int rising = 1;
  while (f.sim.vy < 0 && rising < 40) {
    f.sim.heroVblank(kPadC);  // holding C does not jump again
    ++rising;
  }
  EXPECT_EQ(rising, 18);
  EXPECT_LT(f.hy(), kStandingY - 25);
  for (int v = 0; v < 40 && f.sim.air != 0; ++v) f.sim.heroVblank(0);
  // A landing lifts the hero a row while his feet are in the floor.
  for (int v = 0; v < 4; ++v) f.sim.heroVblank(0);
  EXPECT_EQ(f.hy(), kStandingY);
  EXPECT_EQ(f.sim.settled, 1);
  // The jump lasts until its sequence shows the landing frame.
  EXPECT_EQ(f.sim.jump, 1);
  f.sim.sprite_frame = 23;
  f.sim.heroVblank(0);
  EXPECT_EQ(f.sim.jump, 0);
}

TEST(HeroJump, ImpulseAndKindByWalkSinkingAndSpring) {
  struct Case {
    const char* what;
    int64_t area;
    int64_t dx;
    int64_t sinking;
    int64_t spring;
    int64_t vy;  // after the jump's first V-blank of gravity
    int64_t jump;
    uint32_t sequence;
  };
  const Case cases[] = {
      {"straight up", 21, 0, 0, 0, -0x3F000 + 0x3B00, 1, kSeqJumpUp},
      {"to the right", 21, 1, 0, 0, -0x3F000 + 0x3B00, 3, kSeqJumpRight},
      {"to the left", 21, -1, 0, 0, -0x3F000 + 0x3B00, 2, kSeqJumpLeft},
      {"from sinking ground", 21, 0, 1, 0, -0x43000 + 0x3B00, 1, kSeqJumpUp},
      {"area 8's spring to the left", 8, -1, 0, 1, -0x47000 + 0x3B00, 2, kSeqJumpLeft},
      {"area 8's spring, sinking", 8, -2, 1, 1, -0x4B000 + 0x3B00, 2, kSeqJumpLeft},
      {"area 8's spring to the right", 8, 1, 0, 1, -0x3F000 + 0x3B00, 3, kSeqJumpRight},
  };
  for (const Case& c : cases) {
    HeroFixture f;
    f.sim.area = c.area;
    f.sim.dx = c.dx;
    f.sim.sinking = c.sinking;
    f.sim.spring = c.spring;
    f.sim.settled = 0;
    f.sim.startJump(kPadC);
    f.sim.applyGravity();
    EXPECT_EQ(f.sim.vy, c.vy) << c.what;
    EXPECT_EQ(f.sim.jump, c.jump) << c.what;
    EXPECT_EQ(f.sim.anim, c.sequence) << c.what;
  }
  // No jump while acting, in the air or already jumping; on a lift the speed is kept.
  HeroFixture f;
  f.sim.lock = 1;
  f.sim.startJump(kPadC);
  EXPECT_EQ(f.sim.jump, 0);
  f.sim.lock = 0;
  f.sim.air = 1;
  f.sim.startJump(kPadC);
  EXPECT_EQ(f.sim.jump, 0);
  f.sim.air = 0;
  f.sim.lift_near = 0xFFFFA278;
  f.sim.writeWordAt(f.sim.lifts, 16, 1);
  f.sim.vy = 0x1234;
  f.sim.startJump(kPadC);
  EXPECT_EQ(f.sim.jump, 1);
  EXPECT_EQ(f.sim.vy, 0x1234);
}

TEST(HeroFall, OverFortyVblanksAtTerminalSpeedStunForAHundred) {
  struct Case {
    int64_t fromY;
    bool stunned;
  };
  for (const Case& c : {Case{-150, true}, Case{0, false}}) {
    HeroFixture f;
    f.sim.y = c.fromY << 16;
    f.sim.settled = 0;
    f.sim.air = 1;
    for (int v = 0; v < 200 && f.sim.air != 0; ++v) f.sim.heroVblank(0);
    EXPECT_EQ(f.sim.fall_max, 0) << c.fromY;
    if (!c.stunned) {
      EXPECT_EQ(f.sim.stun, 0) << c.fromY;
      continue;
    }
    EXPECT_EQ(f.sim.anim, kSeqStunned);
    EXPECT_EQ(f.sim.stun, 100);
    // Stunned, the hero does not walk for 100 V-blanks.
    for (int s = 0; s < 100; ++s) f.sim.heroVblank(kPadRight);
    EXPECT_EQ(f.hx(), 160);
    EXPECT_EQ(f.sim.stun, 0);
    EXPECT_EQ(f.hy(), kStandingY);
    f.sim.heroVblank(kPadRight);
    EXPECT_EQ(f.hx(), 161);
  }
  // The fall's count: 40 V-blanks at terminal speed do not stun, 41 do.
  for (int64_t fallMax : {40, 41}) {
    HeroFixture f;
    f.sim.y = ((kStandingY + 1) << 16) + 0x8000;
    f.sim.vy = 0x40000;
    f.sim.fall_max = fallMax;
    f.sim.probeFeet();
    EXPECT_EQ(f.sim.stun, fallMax > 40 ? 100 : 0) << fallMax;
    EXPECT_EQ(f.sim.fall_max, 0) << fallMax;
  }
}

TEST(HeroProbes, CeilingStopsARisingHeroUnlessTheAreaHasATopLine) {
  struct Case {
    const char* what;
    int64_t minY;
    int64_t ceilingRow;  // -1 for none
    int64_t wholeY;
  };
  // The hero rose from row 100 to row 90 in this V-blank.
  const Case cases[] = {
      {"open", 0, -1, 90},
      {"a ceiling cell of rows 88..95", 0, 95, 96},
      {"a ceiling cell of rows 96..103", 0, 103, 100},
      {"a top line below the hero", 95, 95, 95},
      {"a top line above the hero", 80, 95, 90},
  };
  for (const Case& c : cases) {
    HeroFixture f;
    f.sim.areaMinY = c.minY;
    if (c.ceilingRow >= 0) f.solid(f.hx() + 14, c.ceilingRow);
    f.sim.y_prev = 100;
    f.sim.y = (90 << 16) | 0x1234;
    f.sim.vy = -0x20000;
    f.sim.probeHead();
    EXPECT_EQ(f.hy(), c.wholeY) << c.what;
    EXPECT_EQ(f.sim.y & 0xFFFF, 0x1234) << c.what;
    EXPECT_EQ(f.sim.vy, -0x20000) << c.what;
  }
  // A falling hero is not probed upwards.
  HeroFixture f;
  f.solid(f.hx() + 6, 95);
  f.sim.y_prev = 100;
  f.sim.y = 90 << 16;
  f.sim.vy = 0;
  f.sim.probeHead();
  EXPECT_EQ(f.hy(), 90);
}

TEST(HeroWater, OneStrokeAPressOfC) {
  HeroFixture f;
  f.sim.variant_ad = 1;
  f.sim.writeByteAt(f.sim.item_flags, 1, 0xFF);
  f.sim.stroke_ready = 1;
  // A stroke straight up needs ground under the hero.
  f.sim.heroVblank(kPadC);
  EXPECT_EQ(f.sim.vy, -0x30000 + 0x3B00);
  EXPECT_EQ(f.sim.stroke_stand, 1);
  EXPECT_EQ(f.sim.stroke_ready, 0);
  const std::vector<uint8_t> pads = {kPadC, kPadC | kPadRight, 0, kPadC | kPadRight};
  std::vector<int64_t> strokes;
  for (uint8_t p : pads) {
    const int64_t before = f.sim.vy;
    f.sim.heroVblank(p);
    strokes.push_back(f.sim.vy < before ? 1 : 0);
  }
  EXPECT_EQ(strokes, (std::vector<int64_t>{0, 0, 0, 1}));
  EXPECT_EQ(f.sim.anim, kSeqStrokeRight);
  EXPECT_EQ(f.sim.dx, 1);
  EXPECT_EQ(f.sim.jump, 0);

  // Afloat without ground under him, C alone makes no stroke.
  HeroFixture g;
  g.sim.variant_ad = 1;
  g.sim.writeByteAt(g.sim.item_flags, 1, 0xFF);
  g.sim.y = 60 << 16;
  g.sim.settled = 0;
  g.sim.stroke_ready = 1;
  g.sim.heroVblank(kPadC);
  EXPECT_EQ(g.sim.stroke_ready, 1);
  EXPECT_EQ(g.sim.vy, 0x3B00);
}

TEST(HeroWater, TheSurfaceHoldsTheHeroUnlessHeStrokesFromStanding) {
  for (int64_t standing : {0, 1}) {
    HeroFixture f;
    f.sim.variant_ad = 1;
    f.sim.writeByteAt(f.sim.item_flags, 1, 0xFF);
    f.sim.water_surface = 150;
    f.sim.stroke_ready = 1;
    f.sim.settled = standing;
    f.sim.y = 140 << 16;
    f.sim.vy = -0x30000;
    f.sim.heroVblank(kPadC);
    EXPECT_EQ(f.sim.surfaced, standing) << standing;
    if (standing == 0) {
      EXPECT_EQ(f.hy(), 142);
      EXPECT_GE(f.sim.vy, 0);
    }
  }
}

TEST(HeroLanding, GroundPlatformsAndSinkingGround) {
  struct Case {
    const char* what;
    bool feetProbe;  // probeFeet, else landHero alone (the sea's and the tower's landing)
    int64_t onObject, sinking;
    int64_t wholeY, fraction, settled;
  };
  // Feet in the floor's top row (hy 145): the landing lifts the hero out of it, unless he
  // stands on a platform; on sinking ground the fraction stays and he is not lifted.
  const Case cases[] = {
      {"on the floor", true, 0, 0, 144, 0, 1},
      {"on a platform", true, 3, 0, 145, 0, 0},
      {"on sinking ground", true, 0, 1, 145, 0x8000, 1},
      {"on a platform on sinking ground", true, 3, 1, 145, 0x8000, 0},
      {"landHero on a platform", false, 3, 0, 145, 0, 1},
      {"landHero on sinking ground", false, 0, 1, 145, 0x8000, 1},
  };
  for (const Case& c : cases) {
    HeroFixture f;
    f.sim.y = (145 << 16) | 0x8000;
    f.sim.vy = 0x8000;
    f.sim.air = 1;
    f.sim.settled = 0;
    f.sim.on_object = c.onObject;
    f.sim.sinking = c.sinking;
    if (c.feetProbe) {
      f.sim.probeFeet();
    } else {
      f.sim.landHero();
    }
    EXPECT_EQ(f.hy(), c.wholeY) << c.what;
    EXPECT_EQ(f.sim.y & 0xFFFF, c.fraction) << c.what;
    EXPECT_EQ(f.sim.settled, c.settled) << c.what;
    EXPECT_EQ(f.sim.vy, 0) << c.what;
    EXPECT_EQ(f.sim.air, 0) << c.what;
  }
}

TEST(HeroEndOfJump, WaitsForTheLandingFrame) {
  struct Case {
    int64_t jump;
    int64_t frame;
    int64_t jumpAfter;
  };
  const Case cases[] = {
      {1, 23, 0}, {1, 23 | 0x80, 0}, {1, 16, 1}, {2, 16, 0}, {3, 16 | 0x80, 0}, {3, 23, 3},
  };
  for (const Case& c : cases) {
    HeroFixture f;
    f.sim.jump = c.jump;
    f.sim.sprite_frame = c.frame;
    f.sim.endJump();
    EXPECT_EQ(f.sim.jump, c.jumpAfter) << c.jump << " " << c.frame;
  }
  // Not while in the air.
  HeroFixture f;
  f.sim.settled = 0;
  f.sim.jump = 1;
  f.sim.sprite_frame = 23;
  f.sim.endJump();
  EXPECT_EQ(f.sim.jump, 1);
}

TEST(HeroDeath, SequenceByCauseAndTheWaitBeforeALifeIsTaken) {
  struct Case {
    const char* what;
    int64_t hazard;
    int64_t water;
    int64_t settled;
    int64_t dying;
    uint32_t sequence;
  };
  const Case cases[] = {
      {"on land, standing", 0, 0, 1, 2, kSeqDieOnLand},
      {"from a hazard", 0xFF, 0, 1, 2, kSeqDieFromHazard},
      {"in water", 0, 1, 1, 2, kSeqDieInWater},
  };
  for (const Case& c : cases) {
    HeroFixture f;
    f.sim.dying = 1;
    f.sim.hazard_hit = c.hazard;
    f.sim.variant_ad = c.water;
    f.sim.heroVblank(0);
    EXPECT_EQ(f.sim.dying, c.dying) << c.what;
    EXPECT_EQ(f.sim.anim, c.sequence) << c.what;
  }
  // In the air the death waits until the hero stands.
  HeroFixture air;
  air.sim.y = 100 << 16;
  air.sim.settled = 0;
  air.sim.dying = 1;
  air.sim.heroVblank(0);
  EXPECT_EQ(air.sim.dying, 1);

  // On land the wait starts when the body lies still (frame 27); after a hazard at once.
  HeroFixture land;
  land.sim.dying = 2;
  land.sim.sprite_frame = 26;
  land.sim.heroVblank(0);
  EXPECT_EQ(land.sim.death_timer, 0);
  land.sim.sprite_frame = 27;
  land.sim.heroVblank(0);
  EXPECT_EQ(land.sim.death_timer, 100);
  HeroFixture hazard;
  hazard.sim.dying = 2;
  hazard.sim.hazard_hit = 0xFF;
  hazard.sim.heroVblank(0);
  EXPECT_EQ(hazard.sim.death_timer, 120);

  // In water the body floats up a pixel a V-blank to its float line.
  HeroFixture water;
  water.sim.variant_ad = 1;
  water.sim.dying = 2;
  water.sim.float_y = 140;
  water.sim.y = (143 << 16) | 0x4000;
  for (int v = 0; v < 2; ++v) water.sim.heroVblank(0);
  EXPECT_EQ(water.hy(), 141);
  EXPECT_EQ(water.sim.death_timer, 0);
  water.sim.heroVblank(0);
  EXPECT_EQ(water.hy(), 140);
  EXPECT_EQ(water.sim.y & 0xFFFF, 0x4000);
  EXPECT_EQ(water.sim.death_timer, 120);
}

TEST(HeroSave, AWalkStateNoRoutineMakesStopsNamingTheField) {
  struct Case {
    const char* what;
    int64_t speedL, speedR, dx, lock;
    uint8_t pad;
    const char* stop;  // empty when the state is one the game makes
  };
  const Case cases[] = {
      {"top speed left", 9, 0, 0, 0, kPadLeft, ""},
      {"speed_l past the table", 10, 0, 0, 0, kPadLeft, "speed_l 10 lies outside"},
      {"speed_r below the table", 0, -1, 0, 0, kPadRight, "speed_r -1 lies outside"},
      {"a huge speed_r", 0, int64_t{1} << 40, 0, 0, kPadRight, "speed_r 1099511627776"},
      {"dx 2 while acting", 0, 0, 2, 1, 0, ""},
      {"dx -2 while acting", 0, 0, -2, 1, 0, ""},
      {"dx 3 while acting", 0, 0, 3, 1, 0, "dx 3 is more than a walk moves"},
      {"a huge dx while acting", 0, 0, -2000000000, 1, 0, "dx -2000000000"},
  };
  for (const Case& c : cases) {
    HeroFixture f;
    f.sim.speed_l = c.speedL;
    f.sim.speed_r = c.speedR;
    f.sim.dx = c.dx;
    f.sim.lock = c.lock;
    f.sim.x_next = f.sim.x + c.dx * 0x10000;
    const std::string stop = stopOf(f.sim, [&] { f.sim.heroVblank(c.pad); });
    if (*c.stop == 0) {
      EXPECT_EQ(stop, "") << c.what;
    } else {
      EXPECT_NE(stop.find(c.stop), std::string::npos) << c.what << ": " << stop;
    }
  }
}

}  // namespace
}  // namespace sim
