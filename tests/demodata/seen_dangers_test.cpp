// What hurts or holds back the hero in the demo world is drawn where it acts: each deadly rectangle
// lies within the thorn bush drawn on it (no wider, and no higher than its top, so a jump that
// clears the bush clears the rectangle), the hero stepping or jumping down from area 20's raised
// ground lands clear of its bush, and walking along the ground into the area routines' killers and
// guards (area 9's wasp takes the hero before he reaches its thorn bush, its prowler reaches him
// from the left), at the tick he is killed or thrown back something other than the hero is drawn
// over him (the sprite's frame as the area's sprite bank list cuts it).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/world.h"
#include "demodata/bank_selections.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace {

constexpr int kHeroSize = 24;
constexpr int kThornBushSize = 16;

class DemoSeenDangers : public DemoRomTest {
 protected:
  // Each frame's size in pixels, in the order the area's sprite bank list cuts them (a selection
  // whose column is negative repeats an earlier frame).
  std::vector<std::pair<int, int>> frameSizes(int area) const {
    std::vector<std::pair<int, int>> sizes;
    for (const render::SpriteSelection& sel : bankSelections(*rom, area)) {
      const auto reused = static_cast<size_t>(-sel.column);
      if (sel.column < 0 && reused < sizes.size()) {
        sizes.push_back(sizes[reused]);
      } else {
        sizes.emplace_back(8 * sel.width, 8 * sel.height);
      }
    }
    return sizes;
  }
};

TEST_F(DemoSeenDangers, EachDeadlyRectangleLiesWithinItsThornBush) {
  // The deadly rectangles the area routines check, with their areas.
  const std::pair<uint32_t, int> rectangles[] = {
      {0x3636, 18}, {0x3644, 10}, {0x364E, 20}, {0x365C, 9}};
  for (const auto& [address, id] : rectangles) {
    const int x = static_cast<int>(rom->readSignedWord(address));
    const int y = static_cast<int>(rom->readSignedWord(address + 2));
    const int w = static_cast<int>(rom->readSignedWord(address + 4));
    bool drawn = false;
    for (const world::Area& area : world->areas) {
      if (area.id != id) continue;
      for (const world::Item& item : area.items) {
        drawn = drawn || (item.type == 0 && item.x <= x && x + w <= item.x + kThornBushSize &&
                          item.y <= y && y < item.y + kThornBushSize);
      }
    }
    EXPECT_TRUE(drawn) << "area " << id << "'s deadly rectangle at (" << x << ", " << y
                       << ") is not within a thorn bush";
  }
}

TEST_F(DemoSeenDangers, StepsAndJumpsOffAreaTwentysRaisedGroundLandClearOfItsBush) {
  // The raised ground (y 128 on it, 152 on the floor) with the thorn bush on the floor to its
  // right: walking off either end, or jumping off with a run or from a stand, the hero comes down
  // and stands on the floor unhurt.
  struct Case {
    const char* what;
    int x;
    uint8_t pad;   // 4 left, 8 right
    int runTicks;  // walking before the jump is pressed (0: no jump)
  };
  const Case cases[] = {
      {"walking off to the right", 1340, 8, 0},    {"a running jump to the right", 1300, 8, 14},
      {"a jump from the right edge", 1352, 8, 1},  {"walking off to the left", 1280, 4, 0},
      {"a running jump to the left", 1320, 4, 14},
  };
  constexpr uint8_t kJump = 32;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(20, c.x, 128));
    bool left = false;
    int64_t landed = 0;
    for (int64_t tick = 1; tick <= 300 && landed < 20; ++tick) {
      const bool jumping = c.runTicks > 0 && tick > 20 + c.runTicks && tick <= 36 + c.runTicks;
      const uint8_t pad = tick <= 20 || landed > 0 ? 0 : (jumping ? c.pad | kJump : c.pad);
      game.step(pad, tick);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      ASSERT_EQ(game.dying, 0) << "killed at (" << game.heroX() << ", " << game.heroY() << ")";
      left = left || game.heroY() != 128;
      if (left && game.heroY() == 152) ++landed;
    }
    EXPECT_EQ(landed, 20) << "the hero never came down on the floor";
  }
}

TEST_F(DemoSeenDangers, WhatKillsOrThrowsBackTheHeroOnTheGroundIsDrawnOverHim) {
  struct Case {
    const char* what;
    int area;
    int x;
    uint8_t pad;  // 4 left, 8 right
    int side;     // area 34's troll: 0 on the left, FFh on the right
  };
  const Case cases[] = {
      {"area 18's deadly rectangle", 18, 1420, 8, 0},
      {"area 10's deadly rectangle", 10, 440, 8, 0},
      {"area 20's deadly rectangle, from the right", 20, 1560, 4, 0},
      {"area 20's bird at the meadow's end", 20, 2700, 8, 0},
      {"area 9's prowler, coming from the left", 9, 1100, 4, 0},
      {"area 34's troll, on the right", 34, 120, 8, 0xFF},
      {"area 34's troll, on the left", 34, 200, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(c.area, c.x, 152));
    // The stars taken already, so that only what the area holds besides is drawn.
    for (const world::Area& area : world->areas) {
      if (area.id != c.area) continue;
      for (const world::Item& item : area.items) {
        if (item.flag != 0) game.setFlag(item.flag);
      }
    }
    game.side_82c9 = static_cast<uint8_t>(c.side);
    const std::vector<std::pair<int, int>> sizes = frameSizes(c.area);
    bool met = false;
    for (int64_t tick = 1; tick <= 400 && !met; ++tick) {
      const int64_t before = game.heroX();
      game.step(c.pad, tick);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      ASSERT_EQ(game.area, c.area);
      const bool back = c.pad == 8 ? game.heroX() < before : game.heroX() > before;
      met = game.dying != 0 || back;
      if (!met) continue;
      const int64_t hx = game.heroX() - game.camera_x;
      const int64_t hy = game.heroY();
      bool over = false;
      for (const auto& call : game.tickSpriteCalls) {
        if (call.frame <= 0 || static_cast<size_t>(call.frame) >= sizes.size()) continue;
        const auto [w, h] = sizes[static_cast<size_t>(call.frame)];
        const int64_t sx = call.x - 128;
        const int64_t sy = call.y - 128;
        over = over || (sx < hx + kHeroSize && hx < sx + w && sy < hy + kHeroSize && hy < sy + h);
      }
      EXPECT_TRUE(over) << "the hero met it at (" << game.heroX() << ", " << hy
                        << ") with nothing drawn over him";
    }
    EXPECT_TRUE(met) << "the hero never met it";
  }
}

}  // namespace
