// The links of the demo world used the way the hero uses them: with every lock open, he is put
// at each gap under a bottom exit and drops through (or sinks through area 41's ground), climbs out
// of area 20 by its staircase, goes through each door with UP, and walks off both sides of the edge
// ring's areas; each time he arrives in the area the link leads to. UP held as a person holds it,
// for more than half a second, takes him through a door once and leaves him on the far side.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/world.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace {

constexpr uint32_t kArea29Exits = 0x1E9C;
constexpr int kSinkingArea = 41;  // its routine keeps the hero sinking through the ground

class DemoWorldLinks : public DemoRomTest {
 protected:
  // A new game with every lock and every puzzle's way open, the hero put at (x, y) in an area.
  sim::Simulation* start(int area, int64_t x, int64_t y) {
    game = std::make_unique<sim::Simulation>(*world, *rom);
    game->refresh_hz = 50;
    if (!game->newGame(0)) return nullptr;
    game->door_locks = 0;
    game->flag_82d9 = 0xFF;  // area 29's trap floor open
    game->flag_82f8 = 0xFF;  // area 47's machine stopped
    game->troll_x = 200;     // area 34's troll gone
    if (!game->teleport(area, x, y)) return nullptr;
    return game.get();
  }

  // Steps with one pad held until the area changes; the area then.
  int64_t runUntilAreaChanges(uint8_t pad, int ticks) {
    const int64_t from = game->area;
    for (int64_t tick = 1; tick <= ticks; ++tick) {
      game->step(pad, tick);
      if (!game->stopReason.empty() || game->area != from) break;
    }
    return game->area;
  }

  // The left x of the first 32 pixels open from y 128 down to the bottom between x from and to,
  // or -1.
  static int gapIn(const world::Area& a, int from, int to) {
    for (int px = std::max(from, 0) / 8 * 8; px + 31 <= to && px + 31 < a.width * 32; px += 8) {
      bool clear = true;
      for (int dx = 0; dx < 32; dx += 8) {
        for (int py = 128; py < 192; py += 8) clear = clear && !solidCell(a, px + dx, py);
      }
      if (clear) return px;
    }
    return -1;
  }

  std::unique_ptr<sim::Simulation> game;
};

TEST_F(DemoWorldLinks, TheHeroDropsThroughEachBottomExit) {
  int links = 0;
  for (const world::Area& a : world->areas) {
    std::vector<std::pair<world::Exit, std::pair<int, int>>> exits = {
        {a.exits_bottom[0], {0, a.exits_bottom[0].threshold}},
        {a.exits_bottom[1], {a.exits_bottom[1].threshold, a.width * 32}}};
    if (a.id == 29) {
      const world::Exit romExit{0, static_cast<int16_t>(rom->readSignedWord(kArea29Exits + 2)), 0,
                                0};
      exits = {{romExit, {1169, 1243 + 20}}};
    }
    for (const auto& [exit, range] : exits) {
      if (exit.area == a.id || range.first >= range.second) continue;
      if (a.id == kSinkingArea) {
        // No gap: the hero standing on the ground sinks through it.
        ASSERT_NE(start(a.id, 100, 152), nullptr);
        EXPECT_EQ(runUntilAreaChanges(0, 600), exit.area) << "sinking in area " << a.id;
        ++links;
        continue;
      }
      const int gap = gapIn(a, range.first, range.second);
      ASSERT_GE(gap, 0) << "area " << a.id << " to " << exit.area;
      ASSERT_NE(start(a.id, gap + 6, 130), nullptr) << "area " << a.id;
      EXPECT_EQ(runUntilAreaChanges(0, 200), exit.area)
          << "area " << a.id << " at x " << gap + 6 << ": " << game->stopReason;
      // He lands there: no gap of the next area lies under the opening he drops in by.
      EXPECT_EQ(runUntilAreaChanges(0, 100), exit.area) << "dropping on from area " << a.id;
      ++links;
    }
  }
  EXPECT_GT(links, 20);
}

TEST_F(DemoWorldLinks, TheHeroClimbsOutOfArea20) {
  // The staircase's top step (x 608..639) lies at y 48: standing there, a jump takes him out.
  ASSERT_NE(start(20, 612, 24), nullptr);
  EXPECT_EQ(runUntilAreaChanges(0x20, 100), 31) << game->stopReason;
  // He comes up out of the ground of area 31 and stands on it.
  for (int64_t tick = 1; tick <= 100; ++tick) game->step(0, tick);
  EXPECT_EQ(game->area, 31);
  EXPECT_EQ(game->dying, 0);
  EXPECT_EQ(game->heroY(), 152);
}

TEST_F(DemoWorldLinks, TheHeroGoesThroughEachDoor) {
  for (size_t i = 0; i < world->doors.size(); ++i) {
    const world::Door& d = world->doors[i];
    if (world->area(d.area) == nullptr) continue;
    ASSERT_NE(start(d.area, d.rect[0] + 2, d.rect[1] + d.rect[3] - 24), nullptr) << "door " << i;
    EXPECT_EQ(runUntilAreaChanges(0x01, 100), d.target) << "door " << i << ": " << game->stopReason;
  }
}

TEST_F(DemoWorldLinks, AHeldUpTakesTheHeroThroughADoorOnce) {
  constexpr int64_t kSettle = 20;
  constexpr int64_t kHeld = 30;
  for (size_t i = 0; i < world->doors.size(); ++i) {
    const world::Door& d = world->doors[i];
    if (world->area(d.area) == nullptr) continue;
    ASSERT_NE(start(d.area, d.rect[0] + 2, d.rect[1] + d.rect[3] - 24), nullptr) << "door " << i;
    int64_t tick = 1;
    for (; tick <= kSettle; ++tick) game->step(0, tick);
    ASSERT_EQ(game->area, d.area) << "door " << i << ": " << game->stopReason;
    for (; tick <= kSettle + kHeld; ++tick) game->step(0x01, tick);
    for (; tick <= 2 * kSettle + kHeld; ++tick) game->step(0, tick);
    EXPECT_EQ(game->area, d.target) << "door " << i << ": " << game->stopReason;
    EXPECT_EQ(game->heroX(), d.x) << "door " << i;
  }
}

TEST_F(DemoWorldLinks, TheHeroWalksRoundTheEdgeRing) {
  for (const world::Edge& e : world->edges) {
    const world::Area* a = world->area(e.area);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(start(e.area, 40, 152), nullptr) << "area " << e.area;
    EXPECT_EQ(runUntilAreaChanges(0x04, 200), e.left.area)
        << "left of area " << e.area << ": " << game->stopReason;
    if (e.right.threshold >= a->width * 32) continue;  // area 47's right end leads nowhere
    ASSERT_NE(start(e.area, a->width * 32 - 60, 152), nullptr) << "area " << e.area;
    EXPECT_EQ(runUntilAreaChanges(0x08, 200), e.right.area)
        << "right of area " << e.area << ": " << game->stopReason;
  }
}

}  // namespace
