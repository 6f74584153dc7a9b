// The demo data holds what the routines of areas 26 to 49 read: the hero is put down across each
// of these areas and plays a few hundred ticks there, once as a new game finds the area and once
// with the flags of its puzzles set, without reading a ROM table the data does not export or
// stopping on data the game cannot follow. No stop is allowed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/world.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace {

// Held pad bytes that walk both ways, jump, act and crouch, from a seed.
uint8_t nextPad(uint32_t& state, uint8_t& pad, int& hold) {
  if (hold == 0) {
    state = state * 1664525u + 1013904223u;
    static const uint8_t kPads[] = {0x08, 0x08, 0x04, 0x04, 0x28, 0x24, 0x20,
                                    0x10, 0x00, 0x09, 0x05, 0x02, 0x18};
    pad = kPads[(state >> 16) % sizeof kPads];
    hold = 4 + static_cast<int>((state >> 24) % 40);
  }
  --hold;
  return pad;
}

// The progress flags and counters that the routines of areas 26 to 49 test.
void setPuzzleFlags(sim::Simulation& game) {
  for (int64_t* flag : {&game.flag_82d6, &game.flag_82e8, &game.flag_82cd, &game.flag_82da,
                        &game.flag_82d7, &game.flag_82d8, &game.flag_82e3, &game.flag_82cc,
                        &game.flag_82f7, &game.flag_82f8, &game.flag_82fb, &game.flag_82fa}) {
    *flag = 0xFF;
  }
  game.w825a = 2;
  game.troll_x = 200;
  for (size_t i = 0; i < game.item_flags.size(); ++i) game.item_flags[i] = 1;
}

using LateAreasData = DemoRomTest;

TEST_F(LateAreasData, EachAreaFrom26To49PlaysOnTheDemoData) {
  for (int id = 26; id <= 49; ++id) {
    const world::Area* area = world->area(id);
    if (id == 44) {
      EXPECT_EQ(area, nullptr);
      continue;
    }
    ASSERT_NE(area, nullptr) << "area " << id;
    const int64_t width = static_cast<int64_t>(area->width) * 32;
    for (int pass = 0; pass < 2; ++pass) {
      for (int64_t placeX = 40; placeX < width - 40; placeX += 250) {
        sim::Simulation game(*world, *rom);
        game.refresh_hz = 50;
        ASSERT_TRUE(game.newGame(0)) << game.stopReason;
        if (pass == 1) setPuzzleFlags(game);
        if (!game.teleport(id, placeX, 40)) {
          ADD_FAILURE() << "area " << id << " at x " << placeX << ": " << game.stopReason;
          continue;
        }
        uint32_t seed = 0x2545F491u ^ static_cast<uint32_t>(id * 104729 + placeX * 31 + pass);
        uint8_t pad = 0;
        int hold = 0;
        playInArea(game, [&] { return nextPad(seed, pad, hold); });
        EXPECT_EQ(game.stopReason, "") << "area " << id << " at x " << placeX << ", pass " << pass;
      }
    }
  }
}

}  // namespace
