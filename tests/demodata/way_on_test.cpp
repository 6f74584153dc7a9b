// The way on, as a first-time player meets it, checked with the hero's own jump: how high a jump
// takes him comes from the game's jump start and gravity. Statically, along the ground of every
// area no rise between neighbouring columns is higher than a jump can land on, so a walk along
// an area is never stopped by a block too tall to jump. In play, the start burrow's key is
// reached from the start by the obvious moves: walk right into the low rise, jump onto it, then
// walk left and jump from each step to the next up to the shelf, and walk to the key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "demodata/demo_rom_fixture.h"

namespace {

constexpr int kStartArea = 21;
constexpr int kHeroHeight = 24;
constexpr int kLandingMargin = 4;  // a landing within a few lines of the jump's top
constexpr int kWalkableStep = 13;  // higher steps stop the walk (the wall probe at y + 10)
constexpr int kLowestGround = 112;
constexpr uint32_t kDoorOneKey = 0x009C70;  // the use routine of the key of door 1

class WayOn : public DemoRomTest {
 protected:
  sim::Simulation newGame() {
    sim::Simulation s(*world, *rom);
    s.refresh_hz = 50;
    EXPECT_TRUE(s.newGame(0)) << s.stopReason;
    return s;
  }

  // How high above his standing place the hero's jump takes him.
  int jumpReach() { return static_cast<int>(heroJump(newGame()).height); }

  // The lowest place in a column where the hero stands with room above him: the top of the
  // solid cell he stands on, or -1 (a wall from top to bottom, or nothing to stand on). A
  // column open at the bottom is a way down (a bottom exit), a place on the bed at y 184 is in
  // the water, where the hero swims: -1 too.
  static int ground(const world::Area& a, int px) {
    if (!solidCell(a, px, 184)) return -1;
    for (int py = 184; py >= kHeroHeight; py -= 8) {
      if (!solidCell(a, px, py)) continue;
      bool room = true;
      for (int above = py - kHeroHeight; above < py; above += 8)
        room = room && !solidCell(a, px, above);
      if (room) return py == 184 ? -1 : py;
    }
    return -1;
  }

  // What an area's routine opens is wall to begin with: area 28's passage (x 224..255).
  static bool puzzleWall(int area, int px) { return area == 28 && px >= 224 && px < 264; }

  // A jump with the pad held from its first V-blank until the hero lands, then nothing held
  // until his jump is over (or `limit` V-blanks).
  static void jumpHolding(sim::Simulation& s, uint8_t pad, int64_t& tick, int limit = 120) {
    int k = 0;
    for (; k < limit; ++k) {
      s.step(k == 0 ? static_cast<uint8_t>(pad | sim::kPadC) : pad, tick++);
      if (k > 2 && s.settled != 0 && s.air == 0) break;
    }
    for (; k < limit && s.jump != 0; ++k) s.step(0, tick++);
  }
};

TEST_F(WayOn, NoRiseAlongTheGroundIsTallerThanAJump) {
  const int reach = jumpReach();
  ASSERT_GE(reach, 24 + kLandingMargin);
  for (const world::Area& a : world->areas) {
    if (a.collision.empty()) continue;
    // The columns inside the area's side walls (its first and last block columns): there the
    // ground a walk meets is at y 112 or lower (taller is a wall across the way).
    const int width = a.width * 32;
    for (int px = 32; px + 8 < width - 32; px += 8) {
      const int here = ground(a, px), next = ground(a, px + 8);
      if (here < 0 || next < 0 || puzzleWall(a.id, px + 8)) continue;
      EXPECT_GE(next, kLowestGround)
          << "area " << a.id << ": a wall across the way at x " << px + 8;
      const int rise = std::abs(here - next);
      if (rise <= kWalkableStep) continue;
      EXPECT_LE(rise, reach - kLandingMargin) << "area " << a.id << ": the ground steps from y "
                                              << here << " to y " << next << " at x " << px + 8;
    }
  }
}

TEST_F(WayOn, TheStartBurrowsKeyIsClimbedToWithTheObviousMoves) {
  int keyX = -1, keyY = -1;
  for (int n = 0; n < kObjectEntries; ++n) {
    const ObjectRecord key = object(n);
    if (key.routine != kDoorOneKey) continue;
    ASSERT_EQ(key.area, kStartArea);
    keyX = key.x;
    keyY = key.y;
  }
  ASSERT_GE(keyX, 0) << "no key of door 1";

  sim::Simulation s = newGame();
  ASSERT_EQ(s.area, kStartArea);
  int64_t tick = 1;
  // Walk right until something stops him: the low rise at the foot of the steps.
  int64_t last = -1;
  for (int k = 0; k < 300 && s.heroX() != last; ++k) {
    last = s.heroX();
    for (int j = 0; j < 4; ++j) s.step(sim::kPadRight, tick++);
  }
  const int64_t floorY = s.heroY();
  // Onto it with a jump to the right, then up the steps with jumps to the left.
  jumpHolding(s, sim::kPadRight, tick);
  ASSERT_EQ(s.heroY(), floorY - 24) << "on the low rise";
  int64_t height = s.heroY();
  for (int step = 0; step < 8 && s.heroY() > keyY + 8; ++step) {
    jumpHolding(s, sim::kPadLeft, tick);
    ASSERT_EQ(s.area, kStartArea);
    ASSERT_LT(s.heroY(), height) << "jump " << step + 1 << " from y " << height << " landed at x "
                                 << s.heroX() << " y " << s.heroY();
    height = s.heroY();
  }
  // Along the shelf to the key.
  for (int k = 0; k < 200 && s.heroX() > keyX; ++k) s.step(sim::kPadLeft, tick++);
  EXPECT_LE(s.heroX(), keyX + 8);
  EXPECT_LE(std::abs(s.heroY() - height), 4) << "still on the shelf";
  EXPECT_LE(std::abs(s.heroY() + kHeroHeight - (keyY + 16)), 16) << "at the key's height";
  EXPECT_EQ(s.stopReason, "");
}

// Every key of a locked door lies in the open on a surface the hero stands on (its graphic's
// foot on solid ground), not inside the ground or over a way down, so that it shows where the
// player comes by and is picked up standing beside it.
TEST_F(WayOn, EveryKeyLiesInTheOpenOnGround) {
  const uint32_t keys[] = {0x009C70, 0x009C94, 0x009CB8, 0x009CDC, 0x009D00, 0x009D24, 0x009D48};
  int found = 0;
  for (int n = 0; n < kObjectEntries; ++n) {
    const ObjectRecord key = object(n);
    if (std::find(std::begin(keys), std::end(keys), key.routine) == std::end(keys)) continue;
    ++found;
    const world::Area* a = world->area(key.area);
    ASSERT_NE(a, nullptr);
    const int x = key.x, y = key.y;
    for (int dx : {0, 8}) {
      for (int dy : {0, 8}) {
        EXPECT_FALSE(solidCell(*a, x + dx, y + dy)) << "the key of area " << a->id << " at (" << x
                                                    << ", " << y << ") lies inside the ground";
      }
      EXPECT_TRUE(solidCell(*a, x + dx, y + 16))
          << "the key of area " << a->id << " at (" << x << ", " << y << ") lies over nothing";
    }
  }
  EXPECT_EQ(found, 7);
}

}  // namespace
