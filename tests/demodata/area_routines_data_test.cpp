// The demo data holds what the routines of areas 0 to 25 read: the hero is put down across each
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

// Pad bytes that walk both ways, jump and act, from a seed.
uint8_t nextPad(uint32_t& state, uint8_t& pad, int& hold) {
  if (hold == 0) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    static const uint8_t kPads[] = {0x08, 0x08, 0x04, 0x04, 0x28, 0x24, 0x20,
                                    0x10, 0x00, 0x09, 0x05, 0x01, 0x02, 0x18};
    pad = kPads[state % sizeof kPads];
    hold = 4 + static_cast<int>((state >> 8) % 40);
  }
  --hold;
  return pad;
}

// The progress flags and counters that the routines of areas 0 to 25 test.
void setPuzzleFlags(sim::Simulation& game) {
  for (int64_t* flag :
       {&game.flag_811a, &game.flag_82b1, &game.flag_82c8, &game.flag_82e3, &game.flag_82ce,
        &game.flag_82b0, &game.flag_82bd, &game.flag_82cb, &game.flag_82e1, &game.flag_82e2,
        &game.flag_82db, &game.flag_82de, &game.flag_82fd, &game.flag_82fe}) {
    *flag = 0xFF;
  }
  game.w825e = 200;
  for (size_t i = 0; i < game.item_flags.size(); ++i) game.item_flags[i] = 1;
}

using AreaRoutinesData = DemoRomTest;

TEST_F(AreaRoutinesData, EachAreaFrom0To25PlaysOnTheDemoData) {
  for (int id = 0; id <= 25; ++id) {
    const world::Area* area = world->area(id);
    ASSERT_NE(area, nullptr) << "area " << id;
    const int64_t width = static_cast<int64_t>(area->width) * 32;
    for (int pass = 0; pass < 2; ++pass) {
      for (int64_t placeX = 40; placeX < width - 40; placeX += 300) {
        sim::Simulation game(*world, *rom);
        game.refresh_hz = 50;
        ASSERT_TRUE(game.newGame(0)) << game.stopReason;
        if (pass == 1) setPuzzleFlags(game);
        if (!game.teleport(id, placeX, 40)) {
          EXPECT_EQ(game.stopReason.find("not built yet"), std::string::npos)
              << "area " << id << " at x " << placeX << ": " << game.stopReason;
          continue;
        }
        uint32_t seed = 0x9E3779B9u ^ static_cast<uint32_t>(id * 7919 + placeX + pass);
        uint8_t pad = 0;
        int hold = 0;
        playInArea(game, [&] { return nextPad(seed, pad, hold); });
        EXPECT_EQ(game.stopReason, "") << "area " << id << " at x " << placeX << ", pass " << pass;
      }
    }
  }
}

}  // namespace
