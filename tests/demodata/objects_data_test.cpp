// The demo data's objects and items against the routines that use them: every use routine is
// one the dispatch knows, the keys, the scroll, the lift handle and area 42's stone stand where
// their routines look for them, the objects that give powers while carried are never used up,
// and the items' types, phases and flag bits are what the item walk accepts.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/world.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace {

constexpr uint32_t kEventRecords = 0x3E470;

class DemoObjectData : public DemoRomTest {
 protected:
  std::vector<const world::Area*> allAreas() const {
    std::vector<const world::Area*> areas;
    for (const world::Area& a : world->areas) areas.push_back(&a);
    for (const world::Area& a : world->mapless_areas) areas.push_back(&a);
    return areas;
  }
};

TEST_F(DemoObjectData, EveryUseRoutineIsOneTheDispatchKnows) {
  for (int n = 0; n < 62; ++n) {
    sim::Simulation game(*world, *rom);
    for (size_t i = 0; i < game.objects.size(); ++i)
      game.objects[i] = static_cast<uint8_t>(rom->readByte(kObjectList + static_cast<uint32_t>(i)));
    game.area = 44;  // where no routine acts
    game.writeWordAt(game.inventory, 0, n);
    try {
      game.useObject();
    } catch (const sim::Simulation::Stop&) {
    }
    EXPECT_EQ(game.stopReason, "") << "object " << n;
  }
  EXPECT_FALSE(rom->readFailed());
}

TEST_F(DemoObjectData, Area21sKeyOpensItsLockedDoor) {
  const ObjectRecord key = object(0);
  EXPECT_EQ(key.area, 21);
  EXPECT_EQ(key.routine, 0x009C70u);
  // The key works with the hero on rectangle 2772h: door 1's, locked at the start.
  const world::Door& door = world->doors[1];
  EXPECT_EQ(door.area, 21);
  for (uint32_t k = 0; k < 4; ++k)
    EXPECT_EQ(rom->readSignedWord(0x2772 + 2 * k), door.rect[k]) << k;
  EXPECT_NE(world->door_locks[0] & 0x40, 0);
}

TEST_F(DemoObjectData, Area21HoldsTheScrollOfEvent15) {
  bool found = false;
  for (int n = 0; n < 62; ++n) found = found || (object(n).area == 21 && object(n).kind == 6);
  EXPECT_TRUE(found);
  EXPECT_NE(rom->readLong(kEventRecords + 4 * 15), 0);
  EXPECT_FALSE(rom->readFailed());
}

TEST_F(DemoObjectData, Lift0HasAHandleThatIsNotTheRope) {
  std::vector<int> handles;
  for (int n = 0; n < 62; ++n) {
    if (object(n).routine == 0x009C08) handles.push_back(n);
  }
  ASSERT_EQ(handles.size(), 1u);
  EXPECT_NE(handles[0], 8);
  EXPECT_EQ(object(handles[0]).area, 0);  // lift 0's area
}

TEST_F(DemoObjectData, ObjectsThatGivePowersAreNeverUsedUp) {
  // The routines that leave the object in play: they do nothing, move it, put it aside or throw
  // it; all others retire it.
  const std::set<uint32_t> keeping = {0x009C06, 0x00A006, 0x00A694, 0x00A832, 0x009D6C,
                                      0x009E8A, 0x009F40, 0x00A054, 0x00A0EA, 0x00A3C4,
                                      0x00A42A, 0x00A490, 0x00A4FE, 0x00A658, 0x00A774};
  for (int n : {20, 23, 8, 50, 24, 26, 48, 58}) {
    EXPECT_EQ(keeping.count(object(n).routine), 1u)
        << "object " << n << " has routine " << std::hex << object(n).routine;
  }
}

TEST_F(DemoObjectData, AnObjectRetiresInArea42) {
  int stones = 0;
  for (int n = 0; n < 62; ++n) {
    const ObjectRecord r = object(n);
    if (r.routine != 0x00A7F6) continue;
    ++stones;
    EXPECT_NE(world->area(r.area), nullptr) << "object " << n;
  }
  EXPECT_EQ(stones, 1);
  EXPECT_GT(rom->readSignedWord(0xA82A + 4), 0);
}

TEST_F(DemoObjectData, ItemTypesAndPhasesAreInRange) {
  std::set<int> types;
  bool fruitWithBase = false;
  bool variantHazard = false;
  for (const world::Area* a : allAreas()) {
    for (const world::Item& it : a->items) {
      types.insert(it.type);
      EXPECT_GE(it.type, 0) << "area " << a->id;
      EXPECT_LE(it.type, 5) << "area " << a->id;
      if (it.type == 0 || it.type == 3) {
        EXPECT_LT(it.frame, 4) << "area " << a->id;
      }
      if (it.type == 5) {
        EXPECT_LT(it.frame, 6) << "area " << a->id;
      }
      // Areas 15 to 17 set the fruit's frame base; the later light needs an area with variants.
      if (it.type == 5) fruitWithBase = fruitWithBase || (a->id >= 15 && a->id <= 17);
      if (it.type == 3) {
        EXPECT_FALSE(a->variants.index.empty()) << "area " << a->id;
        variantHazard = true;
      }
    }
  }
  for (int type : {0, 1, 2, 3, 5}) EXPECT_EQ(types.count(type), 1u) << "type " << type;
  EXPECT_TRUE(fruitWithBase);
  EXPECT_TRUE(variantHazard);
}

TEST_F(DemoObjectData, EachItemThatCanBeTakenHasABitOfItsOwn) {
  std::map<int, int> owners;
  for (const world::Area* a : allAreas()) {
    for (const world::Item& it : a->items) {
      if (it.type == 0 || it.type == 3) {
        EXPECT_EQ(it.flag, 0) << "a hazard of area " << a->id;
        continue;
      }
      EXPECT_GT(it.flag, 0) << "area " << a->id;
      EXPECT_LT(it.flag, 1024) << "area " << a->id;
      const auto [at, fresh] = owners.emplace(it.flag, a->id);
      EXPECT_TRUE(fresh) << "bit " << it.flag << " in areas " << at->second << " and " << a->id;
    }
  }
}

}  // namespace
