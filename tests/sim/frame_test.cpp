// The gameplay frame's own steps on small fixtures: the sound requests, the energy ramp, air
// under water, the death step, and what a frame does before the area's routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;

std::string soundList(const Simulation& sim) {
  std::string text;
  for (const SoundCommand& c : sim.sounds) {
    text += std::to_string(c.kind) + ":" + std::to_string(c.number) + " ";
  }
  return text;
}

TEST(Sounds, RequestsAppendTheirLowSixteenBits) {
  GameFixture f;
  f.sim.playEffect(0x1000A);
  f.sim.playMusic(-1);
  f.sim.pauseSound();
  f.sim.resumeSound();
  EXPECT_EQ(soundList(f.sim), "1:10 0:65535 2:0 3:0 ");
}

TEST(EnergyRamp, StepsAWholeUnitAVblank) {
  struct Case {
    const char* what;
    int64_t damage, ramp;
    uint32_t cheats;
    int vblanks;
    int64_t damageAfter, rampAfter;
    const char* sounds;
  };
  const Case cases[] = {
      {"growing stops at 64", 0x3D8000, 0x8003, 0, 4, 0x408000, 0x8000, "1:4 1:4 "},
      {"growing from 62", 0x3E0000, 0x8003, 0, 3, 0x400000, 0x8000, "1:4 "},
      {"infinite energy", 0x100000, 0x8002, kCheatInfiniteEnergy, 2, 0x100000, 0x8000, ""},
      {"falling keeps the fraction", 0x28000, 0x0001, 0, 1, 0x18000, 0, ""},
      {"falling below 1 clears", 0x18000, 0x0003, 0, 3, 0, 0, ""},
      {"no ramp", 0x18000, 0x8000, 0, 2, 0x18000, 0x8000, ""},
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.sim.damage = c.damage;
    f.sim.energy_ramp = c.ramp;
    f.sim.cheats = c.cheats;
    for (int i = 0; i < c.vblanks; ++i) f.sim.stepEnergyRamp();
    EXPECT_EQ(f.sim.damage, c.damageAfter) << c.what;
    EXPECT_EQ(f.sim.energy_ramp, c.rampAfter) << c.what;
    EXPECT_EQ(soundList(f.sim), c.sounds) << c.what;
  }
}

TEST(Air, UnderWaterTheGraceRunsOutThenDamageGrows) {
  GameFixture f;
  f.sim.variant_ad = 1;
  f.sim.grace = 2;
  f.sim.stepAir();
  f.sim.stepAir();
  EXPECT_EQ(f.sim.grace, 0);
  EXPECT_EQ(f.sim.damage, 0);
  EXPECT_EQ(f.sim.expression, 0);
  // 2000h a V-blank: a whole unit takes 8 V-blanks.
  for (int i = 0; i < 8; ++i) f.sim.stepAir();
  EXPECT_EQ(f.sim.damage, 0x10000);
  EXPECT_EQ(f.sim.damage_show, 240);
  EXPECT_EQ(f.sim.expression, 2);
  EXPECT_EQ(f.sim.sounds.size(), 8u);

  // With infinite energy the damage stays but the face still shows the strain.
  GameFixture g;
  g.sim.variant_ad = 1;
  g.sim.cheats = kCheatInfiniteEnergy;
  g.sim.stepAir();
  EXPECT_EQ(g.sim.damage, 0);
  EXPECT_EQ(g.sim.expression, 2);

  // Carrying what lets him breathe: nothing.
  GameFixture h;
  h.sim.variant_ad = 1;
  h.sim.item_flags[0] = 0xFF;
  h.sim.stepAir();
  EXPECT_EQ(h.sim.damage, 0);

  // On land the grace is held at 100 once it is below 280.
  struct Case {
    int64_t grace, after;
  };
  for (const Case c : {Case{279, 100}, Case{280, 280}, Case{0, 100}, Case{300, 300}}) {
    GameFixture k;
    k.sim.grace = c.grace;
    k.sim.stepAir();
    EXPECT_EQ(k.sim.grace, c.after) << c.grace;
  }
}

TEST(Death, AFullBarStartsDyingAndTheCountdownTakesALife) {
  GameFixture f;
  f.sim.damage = 0x40FFFF;
  f.sim.stepDeath();
  EXPECT_EQ(f.sim.dying, 1);
  EXPECT_EQ(f.sim.lives, 0);

  // The countdown's last V-blank: a life goes and the lives screen begins.
  GameFixture g;
  g.sim.dying = 2;
  g.sim.death_timer = 2;
  g.sim.lives = 3;
  g.sim.stepDeath();
  EXPECT_EQ(g.sim.death_timer, 1);
  EXPECT_EQ(g.sim.lives, 3);
  try {
    g.sim.stepDeath();
  } catch (const Simulation::Stop&) {
  } catch (const Simulation::Suspend&) {
  }
  EXPECT_EQ(g.sim.death_timer, 0);
  EXPECT_EQ(g.sim.lives, 2);
  EXPECT_EQ(g.sim.respawn_pending, 1);

  // Infinite lives keep the count.
  GameFixture h;
  h.sim.dying = 2;
  h.sim.death_timer = 1;
  h.sim.lives = 3;
  h.sim.cheats = kCheatInfiniteLives;
  try {
    h.sim.stepDeath();
  } catch (const Simulation::Stop&) {
  } catch (const Simulation::Suspend&) {
  }
  EXPECT_EQ(h.sim.lives, 3);
  EXPECT_EQ(h.sim.respawn_pending, 1);
}

TEST(GameFrame, SetsUpTheVblankAndThePadItPassesOn) {
  GameFixture f([](world::World& w, testsupport::RomBuilder&) {
    world::Door door;
    door.area = 21;
    door.target = 1;
    door.rect = {190, 140, 40, 40};
    w.doors = {door};
  });
  f.sim.area = 21;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.x = 200 * 65536;
  f.sim.y = 149 * 65536;
  f.sim.settled = 1;
  f.sim.rng = 0x12345678u;
  f.sim.stopReason = "an earlier stop";
  f.sim.paused = 1;
  f.sim.screens.resize(2);
  f.sim.tickSpriteCalls.resize(3);
  f.sim.spriteCalls.resize(4);
  f.sim.gameFrame(kPadUp, 30, 40, nullptr);
  EXPECT_EQ(f.sim.eventScreenLength, 30);
  EXPECT_EQ(f.sim.livesScreenLength, 40);
  EXPECT_FALSE(f.sim.suspending);
  EXPECT_EQ(f.sim.paused, 0);
  EXPECT_NE(f.sim.stopReason, "an earlier stop");
  // UP in the open door became B for the rest of the frame: the action button took it.
  EXPECT_EQ(f.sim.pad & kPadB, kPadB);
  EXPECT_EQ(f.sim.lock, 1);
  EXPECT_EQ(f.sim.camera_x, 50);
}

}  // namespace
}  // namespace sim
