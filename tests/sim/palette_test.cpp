// The palette-variant cycle of areas: a change every 3501 V-blanks that lasts 34, only in areas
// with variants, and its end when an area is loaded.
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;

// Area 21 with palette variants (index and lines both non-empty) or without.
GameFixture::Change variants(bool with) {
  return [with](world::World& w, testsupport::RomBuilder&) {
    if (with) {
      w.areas[2].variants.index = {0, 1, 2, 3};
      w.areas[2].variants.lines.resize(4);
    }
  };
}

TEST(Palette, ChangesEvery3501VblanksForThirtyFour) {
  GameFixture f(variants(true));
  f.sim.area = 21;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.palette_timer = 3500;
  int changedAt = 0;
  for (int vblank = 1; vblank <= 4000 && changedAt == 0; ++vblank) {
    f.sim.cyclePalette();
    if (f.sim.palette_fading != 0) changedAt = vblank;
  }
  EXPECT_EQ(changedAt, 3501);
  EXPECT_EQ(f.sim.palette_variant, 1);
  EXPECT_EQ(f.sim.palette_timer, 3500);
  EXPECT_EQ(f.sim.palette_fading, 255);
  EXPECT_EQ(f.sim.palette_fade_step, 0);
  int steps = 0;
  while (f.sim.palette_fading != 0 && steps < 100) {
    f.sim.cyclePalette();
    ++steps;
  }
  EXPECT_EQ(steps, 34);
  EXPECT_EQ(f.sim.palette_fade_step, 0);
  EXPECT_EQ(f.sim.palette_timer, 3500);  // the wait does not run during a change

  // The variant wraps after 3.
  f.sim.palette_variant = 3;
  f.sim.palette_timer = 0;
  f.sim.cyclePalette();
  EXPECT_EQ(f.sim.palette_variant, 0);
}

TEST(Palette, NothingInAnAreaWithoutVariants) {
  GameFixture f(variants(false));
  f.sim.area = 21;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.palette_timer = 0;
  f.sim.cyclePalette();
  EXPECT_EQ(f.sim.palette_timer, 0);
  EXPECT_EQ(f.sim.palette_fading, 0);
  // The tower's form runs without the test.
  f.sim.cyclePaletteAlways();
  EXPECT_EQ(f.sim.palette_fading, 255);
  EXPECT_EQ(f.sim.palette_variant, 1);
}

TEST(Palette, StoppingAChangeKeepsTheNewVariant) {
  GameFixture f;
  f.sim.palette_variant = 2;
  f.sim.palette_fading = 255;
  f.sim.palette_fade_step = 20;
  f.sim.stopPaletteChange();
  EXPECT_EQ(f.sim.palette_variant, 2);
  EXPECT_EQ(f.sim.palette_fading, 0);
  EXPECT_EQ(f.sim.palette_fade_step, 0);
}

}  // namespace
}  // namespace sim
