// A simulation over the small world for the tests of objects, items and use routines: area 1
// bound (its item list in the world as given, three records in the console's list, so
// `areaItemCount` is 3), the camera at 0, refresh 50 Hz, and helpers that write object records
// and the inventory and pick out sprite calls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/world.h"
#include "sim/simulation.h"
#include "support/rom_builder.h"

namespace testsupport {

class ObjectFixture {
 public:
  // The ROM holds what the builder was given plus the item lists of areas 1, 2 and 21.
  explicit ObjectFixture(RomBuilder builder = {}, std::vector<world::Item> area1Items = {});
  ObjectFixture(const ObjectFixture&) = delete;
  ObjectFixture& operator=(const ObjectFixture&) = delete;

  // The hero's whole position (fractions 0).
  void placeHero(int64_t hx, int64_t hy);
  // Object record n: area, x, y, kind, its number n, a slot and a use routine.
  void setObject(int64_t n, int64_t area, int64_t x, int64_t y, int64_t kind = 0,
                 uint32_t routine = 0x009C06, int64_t slot = 2);
  int64_t objectWord(int64_t n, size_t byte);
  uint32_t objectRoutine(int64_t n);
  // The five inventory words (read signed) and the seven timer words.
  void setInventory(const std::array<int64_t, 5>& words);
  std::array<int64_t, 5> inventoryWords();
  int64_t timer(int k);
  // The calls of the last V-blank drawn at a place.
  std::vector<sim::Simulation::SpriteCall> callsAt(int64_t tag) const;

  world::World world;
  sim::RomView rom;
  sim::Simulation sim;
};

}  // namespace testsupport
