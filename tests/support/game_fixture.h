// A simulation over a small in-memory world and ROM for tests of the game's routines: the small
// world (areas 1, 2 and 21) with a flat floor in area 21, and the ROM tables the core routines
// read (the hero's sequences, item lists, the rain's tables, area 29's second bottom exits, the
// locked door's sequence). A test may change the world and the ROM before the simulation is made.
#pragma once

#include <functional>

#include "core/world.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"
#include "support/rom_builder.h"

namespace testsupport {

// An area of `columns` map columns whose collision has one solid row of 8 x 8 cells, the pixel
// rows floorY .. floorY + 7 (floorY a multiple of 8 below 192), across its whole width.
world::Area flatFloorArea(int id, int columns, int floorY);

// The floor row of area 21 in the game fixture: a hero standing on it has his top at row 149.
inline constexpr int kFixtureFloorY = 172;

// Where the game fixture's item lists lie: area 1 has 3 items, area 2 none and area 21 five.
inline constexpr uint32_t kFixtureItemLists = 0x50000;

// The hero's sequences in the game fixture: standing (180Ch) shows frame 5; the walks frames
// 1..3 (delay 4); the actions (delay 2, loop index 4) frames 6, 7, 8, 9 and the closing frame 0
// (the left one with bit 7 set on the first four).

struct GameFixture {
  using Change = std::function<void(world::World&, RomBuilder&)>;
  explicit GameFixture(const Change& change = {});

  RomBuilder builder;  // emptied once the simulation is made
  world::World world;
  sim::RomView rom;
  sim::Simulation sim;

 private:
  static world::World makeWorld(const Change& change, RomBuilder& builder);
};

// Runs a routine that may stop the game; true when it stopped.
template <typename Routine>
bool stops(Routine routine) {
  try {
    routine();
  } catch (const sim::Simulation::Stop&) {
    return true;
  }
  return false;
}

}  // namespace testsupport
