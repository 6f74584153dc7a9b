// The way on, as a first-time player meets it, checked with the hero's own jump: how high a jump
// takes him comes from the game's jump start and gravity. Statically, along the ground of every
// area no rise between neighbouring columns is higher than a jump can land on with a margin, so a
// walk along an area is never stopped by a block too tall to jump; and wherever the hero stands,
// a place he climbs to beside him is either within that margin, with nothing over his head for
// the jump, or out of reach altogether. In play, the start burrow's key is reached from the
// start by the obvious moves: walk right into the foot of the mound, jump right from each step to
// the next up to its top, wherever on the step the last jump ended, then one jump to the left
// onto the ledge and a walk on to the key's shelf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"

namespace {

constexpr int kStartArea = 21;
constexpr int kHeroHeight = 24;
constexpr int kLandingMargin = 4;           // a landing within a few lines of the jump's top
constexpr int kPressVblanks = 4;            // a press of the jump button
constexpr int kWalkableStep = 13;           // higher steps stop the walk (the wall probe at y + 10)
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

  // Every place in a column where the hero stands with room above him (the tops of the solid
  // cells he can stand on), from the top down; the water's bed (y 184) is not one.
  static std::vector<int> standingPlaces(const world::Area& a, int px) {
    std::vector<int> places;
    for (int py = kHeroHeight; py < 184; py += 8) {
      if (!solidCell(a, px, py) || solidCell(a, px, py - 8)) continue;
      bool room = true;
      for (int above = py - kHeroHeight; above < py; above += 8)
        room = room && !solidCell(a, px, above);
      if (room) places.push_back(py);
    }
    return places;
  }

  // A jump with the pad held from its first V-blank until the hero lands, then nothing held
  // until his jump is over (or `limit` V-blanks). The jump button is held for a few V-blanks, as
  // a player presses it, until the jump begins (a walk against a step leaves the hero standing
  // only every third V-blank).
  static void jumpHolding(sim::Simulation& s, uint8_t pad, int64_t& tick, int limit = 120) {
    int k = 0;
    for (; k < limit; ++k) {
      const bool press = k < kPressVblanks && s.jump == 0;
      s.step(press ? static_cast<uint8_t>(pad | sim::kPadC) : pad, tick++);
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
    // The columns inside the area's side walls (its first and last block columns); a step of
    // a staircase may rise above the rest of the ground, a step too tall is a wall across it.
    const int width = a.width * 32;
    for (int px = 32; px + 8 < width - 32; px += 8) {
      const int here = ground(a, px), next = ground(a, px + 8);
      if (here < 0 || next < 0 || puzzleWall(a.id, px + 8)) continue;
      const int rise = std::abs(here - next);
      if (rise <= kWalkableStep) continue;
      EXPECT_LE(rise, reach - kLandingMargin) << "area " << a.id << ": the ground steps from y "
                                              << here << " to y " << next << " at x " << px + 8;
    }
  }
}

TEST_F(WayOn, EveryClimbIsWithinTheJumpWithHeadRoom) {
  const int reach = jumpReach();
  const int most = reach - kLandingMargin;
  ASSERT_GE(most, 24);
  for (const world::Area& a : world->areas) {
    if (a.collision.empty()) continue;
    // The places the hero stands at, by 8-pixel column inside the side walls; from the ground
    // of every column he walks to a neighbouring column's place at most a walkable step up,
    // drops to the first place below, or jumps up to one. The places reached with jumps within
    // the margin from where nothing is over his head must be all those any jump reaches.
    const int first = 4, last = a.width * 4 - 5;
    std::vector<std::vector<int>> places(static_cast<size_t>(last + 1));
    for (int c = first; c <= last; ++c) {
      if (!puzzleWall(a.id, c * 8)) places[static_cast<size_t>(c)] = standingPlaces(a, c * 8);
    }
    auto reached = [&](bool withMargin) {
      std::set<std::pair<int, int>> seen;
      std::vector<std::pair<int, int>> todo;
      for (int c = first; c <= last; ++c) {
        const int g = ground(a, c * 8);
        if (g >= 0 && !puzzleWall(a.id, c * 8)) todo.push_back({c, g});
      }
      while (!todo.empty()) {
        const auto [c, from] = todo.back();
        todo.pop_back();
        if (!seen.insert({c, from}).second) continue;
        bool headRoom = true;
        for (int py = from - kHeroHeight - reach; py < from - kHeroHeight; py += 8) {
          headRoom = headRoom && !solidCell(a, c * 8, py);
        }
        for (const int n : {c - 1, c + 1}) {
          if (n < first || n > last) continue;
          int below = -1;  // the first place below the hero's feet in the neighbouring column
          for (const int to : places[static_cast<size_t>(n)]) {
            if (to > from + kWalkableStep && below < 0) below = to;
            const int rise = from - to;
            const bool jump = withMargin ? rise <= most && headRoom : rise <= reach;
            if (std::abs(rise) <= kWalkableStep || (rise > 0 && jump)) todo.push_back({n, to});
          }
          if (below >= 0) todo.push_back({n, below});
        }
      }
      return seen;
    };
    const std::set<std::pair<int, int>> fair = reached(true);
    for (const auto& [c, y] : reached(false)) {
      EXPECT_EQ(fair.count({c, y}), 1u)
          << "area " << a.id << ": the place at x " << c * 8 << " y " << y
          << " is reached only at the top of the jump or with a bump on the head";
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
  // Walk right until something stops him: the foot of the mound.
  int64_t last = -1;
  for (int k = 0; k < 300 && s.heroX() != last; ++k) {
    last = s.heroX();
    for (int j = 0; j < 4; ++j) s.step(sim::kPadRight, tick++);
  }
  const int64_t floorY = s.heroY();
  // The mound's top: the highest ground between the start and the locked door.
  int64_t top = floorY + kHeroHeight;
  const world::Area* burrow = world->area(kStartArea);
  ASSERT_NE(burrow, nullptr);
  for (int px = static_cast<int>(s.heroX()) + 24; px < 400; px += 8) {
    const int g = ground(*burrow, px);
    if (g > 0) top = std::min<int64_t>(top, g);
  }
  // Up the mound with a jump to the right from wherever each landing left him.
  jumpHolding(s, sim::kPadRight, tick);
  ASSERT_EQ(s.heroY(), floorY - 24) << "on the mound's foot";
  int64_t height = s.heroY();
  for (int step = 0; step < 8 && s.heroY() + kHeroHeight > top; ++step) {
    jumpHolding(s, sim::kPadRight, tick);
    ASSERT_EQ(s.area, kStartArea);
    ASSERT_LT(s.heroY(), height) << "jump " << step + 2 << " from y " << height << " landed at x "
                                 << s.heroX() << " y " << s.heroY();
    height = s.heroY();
  }
  ASSERT_EQ(s.heroY() + kHeroHeight, top) << "on the mound's top";
  // A jump to the left onto the ledge, then a walk on to the key.
  jumpHolding(s, sim::kPadLeft, tick);
  ASSERT_LT(s.heroY(), height) << "the jump to the left landed at x " << s.heroX() << " y "
                               << s.heroY();
  for (int k = 0; k < 200 && s.heroX() > keyX && s.jump == 0; ++k) s.step(sim::kPadLeft, tick++);
  for (int k = 0; k < 20; ++k) s.step(0, tick++);
  // At the key's height, and beside it.
  EXPECT_EQ(s.heroY() + kHeroHeight, keyY + 16) << "on the key's ground";
  EXPECT_LE(std::abs(s.heroX() - keyX), 24) << "beside the key";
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
