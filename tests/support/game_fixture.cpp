#include "support/game_fixture.h"

#include "support/small_world.h"

namespace testsupport {

world::Area flatFloorArea(int id, int columns, int floorY) {
  world::Area area = smallArea(id, columns);
  // Three bytes an 8-pixel column, one a 64-row band; bit (y / 8) & 7 of the band's byte.
  const size_t band = static_cast<size_t>(floorY / 64);
  const auto bit = static_cast<uint8_t>(1u << ((floorY / 8) & 7));
  for (size_t column = 0; column < area.collision.size() / 3; ++column) {
    area.collision[column * 3 + band] |= bit;
  }
  return area;
}

world::World GameFixture::makeWorld(const Change& change, RomBuilder& builder) {
  world::World w = smallWorld();
  w.areas[2] = flatFloorArea(21, 20, kFixtureFloorY);
  builder.sequence(0x17E0, 4, 0, {1, 2, 3})
      .sequence(0x17F6, 4, 0, {1, 2, 3})
      .sequence(0x180C, 10, 0, {5})
      .sequence(0x1816, 2, 4, {6, 7, 8, 9, 0})
      .sequence(0x182A, 2, 4, {0x86, 0x87, 0x88, 0x89, 0})
      .words(0x4A22, {300, 400, 500, 600})
      .words(0x4A2A, {1000, 2000, 3000, 4000})
      .words(0x1E9C, {1200, 1, 30, 40, 1300, 2, 50, 60})
      .sequence(0x99A2, 3, 0, {1, 2, 3, 4})
      .areaItemList(1, kFixtureItemLists, kFixtureItemLists + 0x100, 3)
      .areaItemList(2, kFixtureItemLists + 0x10, kFixtureItemLists + 0x200, 0)
      .areaItemList(21, kFixtureItemLists + 0x20, kFixtureItemLists + 0x300, 5);
  if (change) change(w, builder);
  return w;
}

GameFixture::GameFixture(const Change& change)
    : world(makeWorld(change, builder)), rom(builder.take()), sim(world, rom) {
  sim.refresh_hz = 50;
}

}  // namespace testsupport
