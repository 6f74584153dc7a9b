// Object use routines and place actions: the dispatch, keys that need the hero at the door,
// lift handles that need a centred lift, routines in and out of their rectangles, the place
// actions of areas 1, 22 and 26, the rope places, the area-9 record's fields; and on the demo
// data, area 21's key and scroll.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"
#include "support/object_fixture.h"

namespace sim {
namespace {

using testsupport::ObjectFixture;
using testsupport::RomBuilder;

// An inventory slot that holds no object. An object's area word reads the same once the object is
// carried, as object 53's does after the area-1 trade.
constexpr int64_t kEmpty = -1;
// The area word that each routine that uses up its object writes into that object's record. The
// demo table below calls this result kRetired.
constexpr int64_t kUsedUp = 0x64;

// Rectangles {x, y, width, height} at the ROM addresses the routines name.
RomBuilder placesRom() {
  // Each rectangle includes its left edge and excludes x + width. In the area-8 test, 640 lies
  // inside {600, 120, 80, 70} but 680 lies outside.
  RomBuilder rom;
  rom.words(0x2772, {400, 130, 40, 50});  // door 1 of area 21
  rom.words(0xA04C, {600, 120, 80, 70});  // area 8
  rom.words(0x844C, {300, 120, 80, 70});  // area 22
  rom.words(0xA3BC, {400, 120, 80, 70});  // area 26's altar
  rom.words(0x4F78, {600, 120, 64, 56});  // area 26's place
  rom.words(0xA4F6, {200, 120, 80, 70});  // area 26's throw
  rom.words(0x50E6, {368, 100, 64, 76});  // area 30's first rope place
  // These ten words are not a rectangle. The rope test expects the rope's words 16 and 14 to read
  // 440 and 320, which are the first and fourth of them.
  rom.words(0x51F8, {440, 24, 0, 320, 24, 150, 900, 8, 0, 8});
  return rom;
}

// Object n let go in this tick (inventory word 0), lying at (x, y) in the current area.
void letGo(ObjectFixture& f, int64_t n, uint32_t routine, int64_t x, int64_t y) {
  // Writes the object's record in the current area at (x, y). It then names the object in
  // inventory word 0, the slot useObject reads to find what was let go.
  f.setObject(n, f.sim.area, x, y, 0, routine, 5);
  f.sim.writeWordAt(f.sim.inventory, 0, n);
}

std::string useStop(Simulation& sim) {
  // useObject throws Simulation::Stop when it meets a routine it cannot run. Catching the
  // exception here lets each test compare the recorded reason instead of failing on the throw.
  try {
    sim.useObject();
  } catch (const Simulation::Stop&) {
  }
  return sim.stopReason;
}

TEST(UseRoutines, NothingHappensWithoutAnObjectLetGo) {
  ObjectFixture f(placesRom());
  f.setObject(3, 1, 0, 0, 0, 0x00123456);
  // 0xFFFF in word 0 means nothing was let go, so no routine runs and nothing stops.
  f.sim.writeWordAt(f.sim.inventory, 0, 0xFFFF);
  EXPECT_EQ(useStop(f.sim), "");
  f.sim.writeWordAt(f.sim.inventory, 0, 3);
  // The simulation has no code for object 3's routine. The stop names $009BEE, not the object's
  // own address $00123456.
  EXPECT_EQ(useStop(f.sim), "an object use routine ($009BEE)");
  // A number from a save outside the 62 records stops naming the array.
  ObjectFixture g(placesRom());
  // Object 62 is one past the last record, since the records run from 0 to 61.
  g.sim.writeWordAt(g.sim.inventory, 0, 62);
  EXPECT_NE(useStop(g.sim).find("objects"), std::string::npos) << g.sim.stopReason;
}

TEST(UseRoutines, AKeyNeedsTheHeroAtTheDoor) {
  struct Case {
    const char* what;
    int64_t area, heroX, objectX;
    bool opens;
  };
  // The door rectangle spans x 400 to 440, so 410 is at the door and 100 is not. Only the hero's x
  // decides; the key may lie anywhere in the area.
  const Case cases[] = {
      {"hero and key at the door", 21, 410, 410, true},
      {"hero at the door, key away", 21, 410, 100, true},
      {"key at the door, hero away", 21, 100, 410, false},
      {"another area", 2, 410, 410, false},
  };
  for (const Case& c : cases) {
    ObjectFixture f(placesRom());
    f.sim.area = c.area;
    f.placeHero(c.heroX, 140);
    letGo(f, 0, 0x009C70, c.objectX, 150);
    EXPECT_EQ(useStop(f.sim), "") << c.what;
    // An opening key is retired with 0x64. A key that does nothing stays in its area, 21 or 2.
    EXPECT_EQ(f.objectWord(0, 0), c.opens ? kUsedUp : c.area) << c.what;
    // Door 1's state goes from 0 to 1. The demo test later steps that state on to 2 through the
    // door's animation.
    EXPECT_EQ(f.sim.readWordAt(f.sim.door_states, 0), c.opens ? 1u : 0u) << c.what;
    EXPECT_EQ(f.sim.score, 0) << c.what;
    EXPECT_TRUE(f.sim.sounds.empty()) << c.what;
  }
}

TEST(UseRoutines, ALiftHandleStartsOnlyACentredLift) {
  struct Case {
    uint32_t routine;
    size_t lift;
  };
  // Each handle names one lift. Lift records are 18 bytes apart, so lift 8's record starts at byte
  // 144.
  for (const Case c : {Case{0x009C08, 0}, Case{0x009C14, 1}, Case{0x009C38, 8}}) {
    ObjectFixture f(placesRom());
    f.sim.area = 5;  // wherever it is let go
    // No rectangle is set up for area 5. A handle tests only its lift's word 14, not where it
    // lies.
    letGo(f, 12, c.routine, 50, 50);
    f.sim.useObject();
    EXPECT_EQ(f.objectWord(12, 0), 5);
    EXPECT_EQ(f.sim.readWordAt(f.sim.lifts, 18 * c.lift), 0u);

    // Word 14 is the one this test treats as centred. Once it is 1, the second use retires the
    // handle and starts the lift.
    f.sim.writeWordAt(f.sim.lifts, 18 * c.lift + 14, 1);  // centred
    f.sim.useObject();
    EXPECT_EQ(f.objectWord(12, 0), kUsedUp);
    EXPECT_EQ(f.sim.readWordAt(f.sim.lifts, 18 * c.lift), 1u);
    EXPECT_EQ(f.sim.readWordAt(f.sim.lifts, 18 * c.lift + 12), 0xFFFFu);
    EXPECT_EQ(f.sim.score, 100);
    ASSERT_EQ(f.sim.sounds.size(), 1u);
    EXPECT_EQ(f.sim.sounds[0].number, 14u);
  }
}

TEST(UseRoutines, TheGraceRoutineWorksAnywhere) {
  ObjectFixture f(placesRom());
  f.sim.area = 2;
  f.sim.grace = 300;
  // x 3000 lies outside every rectangle in placesRom, yet the routine still clears grace and
  // leaves the object where it lay.
  letGo(f, 9, 0x00A006, 3000, 10);
  f.sim.useObject();
  EXPECT_EQ(f.sim.grace, 0);
  EXPECT_EQ(f.objectWord(9, 0), 2);
  EXPECT_EQ(f.objectWord(9, 2), 3000);
}

TEST(UseRoutines, RoutinesActOnlyWithTheObjectInTheirRectangle) {
  // 640 is inside area 8's rectangle, 520 lies left of it, and 680 sits on its right edge, which
  // counts as outside.
  for (int64_t objectX : {640, 520, 680}) {
    ObjectFixture f(placesRom());
    f.sim.area = 8;
    // Inside, the hero's 16.16 y loses its fraction, so 0x00801234 becomes 0x00800000, and vy and
    // settled are cleared. Outside, all three stay as set here.
    f.sim.y = 0x00801234;
    f.sim.vy = 0x20000;
    f.sim.settled = 1;
    letGo(f, 35, 0x00A00C, objectX, 150);
    f.sim.useObject();
    const bool in = objectX == 640;
    EXPECT_EQ(f.objectWord(35, 0), in ? kUsedUp : 8) << objectX;
    EXPECT_EQ(f.sim.flag_82ce, in ? 0xFF : 0);
    EXPECT_EQ(f.sim.y, in ? 0x00800000 : 0x00801234);
    EXPECT_EQ(f.sim.vy, in ? 0 : 0x20000);
    EXPECT_EQ(f.sim.settled, in ? 0 : 1);
    EXPECT_EQ(f.sim.score, in ? 100 : 0);
  }
}

TEST(UseRoutines, TheDispatchTableAnswersForItsOwnRoutinesOnly) {
  ObjectFixture f(placesRom());
  // Area 44 matches none of the routines' places. So a true answer only says that the table owns
  // the address, not that the routine changed anything.
  f.sim.area = 44;  // no routine acts here
  f.setObject(4, 44, 0, 0);
  for (uint32_t routine :
       {0x009C94u, 0x009D48u, 0x009D6Cu, 0x00A006u, 0x00A3C4u, 0x00A694u, 0x00A832u, 0x00A8CAu}) {
    EXPECT_TRUE(f.sim.runUseRoutine(4, routine)) << std::hex << routine;
  }
  // These answer false, yet useObject acts on the key, the lift handles and $00A00C in the tests
  // above. $009BEE is the address an unknown routine's stop names.
  for (uint32_t routine : {0x009C06u, 0x009C70u, 0x009C08u, 0x009C38u, 0x00A00Cu, 0x00A1E2u,
                           0x00A740u, 0x009BEEu, 0u}) {
    EXPECT_FALSE(f.sim.runUseRoutine(4, routine)) << std::hex << routine;
  }
}

TEST(UseRoutines, Area26ThrowsMarkTheirOwnBytes) {
  struct Case {
    uint32_t routine;
    size_t byte;
  };
  // Each throw routine marks its own byte of the four at flags_82d1. Byte 1 belongs to none of
  // them.
  for (const Case c : {Case{0x00A3C4, 0}, Case{0x00A42A, 2}, Case{0x00A490, 3}}) {
    ObjectFixture f(placesRom());
    f.sim.area = 26;
    // Hero and object both stand inside the throw rectangle {200, 120, 80, 70}.
    f.placeHero(220, 145);
    letGo(f, 15, c.routine, 220, 150);
    f.sim.useObject();
    EXPECT_EQ(f.sim.readByteAt(f.sim.flags_82d1, c.byte), 0xFFu);
    // flags_82d1 is read as one big-endian long, with byte b at bits 24 - 8b. For byte 2 the mask
    // clears 0x0000FF00, and the rest must be zero, so no other byte was marked.
    EXPECT_EQ(f.sim.readLongAt(f.sim.flags_82d1, 0) & ~(0xFFu << (24 - 8 * c.byte)), 0u);
    // The thrown object is not retired but put at x -16, y 0. The demo table's kAside rows look
    // for that same x -16.
    EXPECT_EQ(f.objectWord(15, 2), -16);  // put aside
    EXPECT_EQ(f.objectWord(15, 4), 0);
    EXPECT_EQ(f.sim.w8312, 5);
    EXPECT_EQ(f.sim.flag_82bf, 0xFF);
    EXPECT_EQ(f.sim.readWordAt(f.sim.arc, 26), 227u);  // from the hero's hand
    EXPECT_EQ(f.sim.readWordAt(f.sim.arc, 8), 364u);
    EXPECT_EQ(f.sim.readWordAt(f.sim.arc, 28), 62u);
    EXPECT_EQ(f.sim.score, 0);
    EXPECT_TRUE(f.sim.sounds.empty());
  }
}

TEST(UseRoutines, TheArea9FieldsByName) {
  // Offsets are in bytes from the start of the area-9 record.
  EXPECT_EQ(area9FieldOffset("x"), 0u);
  EXPECT_EQ(area9FieldOffset("speed"), 8u);
  EXPECT_EQ(area9FieldOffset("cstate"), 28u);
  // An unknown name gets offset 0, the same as "x".
  EXPECT_EQ(area9FieldOffset("nothing"), 0u);
  ObjectFixture f;
  // setArea9Field keeps the low size bytes of the value. 0x12345 written in two bytes at c22's
  // offset 26 reads back as 0x2345. -2 written in four bytes at y's offset 4 reads back as
  // 0xFFFFFFFE.
  f.sim.setArea9Field("c22", 0x12345, 2);
  f.sim.setArea9Field("y", -2, 4);
  EXPECT_EQ(f.sim.readWordAt(f.sim.area9, 26), 0x2345u);
  EXPECT_EQ(f.sim.readLongAt(f.sim.area9, 4), 0xFFFFFFFEu);
}

TEST(PlaceActions, Area1TradesObject6OrMakesTheWalkerJump) {
  for (int64_t held : {6, 2}) {
    ObjectFixture f(placesRom());
    f.sim.area = 1;
    f.placeHero(295, 95);
    // Walker words 28, 30, 32 and 34 get 300, 100, 10 and 10. The second loop writes the same
    // values, then moves the hero to x 250 to take him away from the box.
    for (size_t at : {28, 30, 32, 34})
      f.sim.writeWordAt(f.sim.a1_walker, at, at == 28 ? 300 : at == 30 ? 100 : 10);
    // Object 6 starts with area word 0xFFFF, the word of a carried object. Object 53 waits in area
    // 99 to be handed over.
    f.setObject(6, 0xFFFF, 0, 0);
    f.setObject(53, 99, 0, 0);
    // The held object sits in the fifth inventory slot, word 4.
    f.setInventory({kEmpty, kEmpty, kEmpty, kEmpty, held});
    EXPECT_TRUE(f.sim.placeAction());
    ASSERT_EQ(f.sim.sounds.size(), 1u);
    if (held == 6) {
      EXPECT_EQ(f.objectWord(6, 0), kUsedUp);
      EXPECT_EQ(f.objectWord(53, 0), kEmpty);
      EXPECT_EQ(f.inventoryWords()[4], 53);
      EXPECT_EQ(f.sim.flag_82eb, 0xFF);
      EXPECT_EQ(f.sim.score, 250);
      EXPECT_EQ(f.sim.sounds[0].number, 2u);
    } else {
      EXPECT_EQ(f.sim.readLongAt(f.sim.a1_walker, 10), 0xFFFD1000u);
      EXPECT_EQ(f.sim.readWordAt(f.sim.a1_walker, 26), 1u);
      EXPECT_EQ(f.sim.readWordAt(f.sim.a1_walker, 22), 0u);
      EXPECT_EQ(f.sim.flag_82ea, 0xFF);
      EXPECT_EQ(f.sim.sounds[0].number, 18u);
    }
  }
  // Not while the walker is in the air, after the trade, or away from its box.
  for (int k = 0; k < 3; ++k) {
    ObjectFixture f(placesRom());
    f.sim.area = 1;
    f.placeHero(k == 2 ? 250 : 295, 95);
    f.sim.writeWordAt(f.sim.a1_walker, 28, 300);
    f.sim.writeWordAt(f.sim.a1_walker, 30, 100);
    f.sim.writeWordAt(f.sim.a1_walker, 32, 10);
    f.sim.writeWordAt(f.sim.a1_walker, 34, 10);
    if (k == 0) f.sim.writeWordAt(f.sim.a1_walker, 26, 1);
    if (k == 1) f.sim.flag_82eb = 0xFF;
    EXPECT_FALSE(f.sim.placeAction()) << k;
    EXPECT_TRUE(f.sim.sounds.empty()) << k;
  }
}

TEST(PlaceActions, Area22) {
  struct Case {
    const char* what;
    int64_t heroX, held, flag;
    bool taken;
    int64_t event;
  };
  // Area 22's place is {300, 120, 80, 70}, so x 320 is inside and 100 is not. flag_82e9 is set by
  // routine $00A6F4 in the demo table, and it turns event 4 into 6.
  const Case cases[] = {
      {"in the place", 320, kEmpty, 0, true, 4},
      {"done before", 320, kEmpty, 0xFF, true, 6},
      {"holding object 53: go on to drop it", 320, 53, 0, false, 0},
      {"away", 100, kEmpty, 0, false, 0},
  };
  for (const Case& c : cases) {
    ObjectFixture f(placesRom());
    f.sim.area = 22;
    f.placeHero(c.heroX, 140);
    f.sim.flag_82e9 = c.flag;
    f.setInventory({kEmpty, kEmpty, kEmpty, kEmpty, c.held});
    EXPECT_EQ(f.sim.placeAction(), c.taken) << c.what;
    EXPECT_EQ(f.sim.event, c.event) << c.what;
  }
}

TEST(PlaceActions, Area26) {
  struct Case {
    const char* what;
    int64_t heroX, held, flag;
    bool taken;
    int64_t event;
  };
  // The altar spans x 400 to 480 and the place spans 600 to 664. flag_82d6 is set by routine
  // $00A37E on the altar in the demo table. Before it, the altar gives event 1 and the place gives
  // none; after it, the altar declines and the place gives event 3.
  const Case cases[] = {
      {"at the altar", 420, kEmpty, 0, true, 1},
      {"at the altar with object 47, away from the place", 420, 47, 0, false, 0},
      {"in the place, nothing done", 610, kEmpty, 0, true, 0},
      {"in the place after the altar", 610, kEmpty, 0xFF, true, 3},
      {"at the altar after it", 420, kEmpty, 0xFF, false, 0},
      {"nowhere", 100, kEmpty, 0, false, 0},
  };
  for (const Case& c : cases) {
    ObjectFixture f(placesRom());
    f.sim.area = 26;
    f.placeHero(c.heroX, 140);
    f.sim.flag_82d6 = c.flag;
    f.setInventory({kEmpty, kEmpty, kEmpty, kEmpty, c.held});
    EXPECT_EQ(f.sim.placeAction(), c.taken) << c.what;
    EXPECT_EQ(f.sim.event, c.event) << c.what;
  }
}

TEST(PlaceActions, TheRopePlacesNeedTheRopesObject) {
  // Carried 0xFF in item_flags[2] means the ropes object is held. The hero at (380, 120) is inside
  // the first rope place {368, 100, 64, 76}.
  for (uint8_t carried : {0, 0xFF}) {
    ObjectFixture f(placesRom());
    f.sim.area = 30;
    f.placeHero(380, 120);
    f.sim.item_flags[2] = carried;
    EXPECT_EQ(f.sim.placeAction(), carried != 0);
    // Both flags take the carried byte, 0xFF or 0. The rope's words are written only when the byte
    // is nonzero.
    EXPECT_EQ(f.sim.flag_82e3, carried);
    EXPECT_EQ(f.sim.flag_82e4, carried);
    EXPECT_EQ(f.sim.readWordAt(f.sim.rope, 16), carried != 0 ? 440u : 0u);
    EXPECT_EQ(f.sim.readWordAt(f.sim.rope, 14), carried != 0 ? 320u : 0u);
  }
  // Elsewhere in the area the press goes on.
  ObjectFixture f(placesRom());
  f.sim.area = 30;
  // x 100 lies left of the rope place, so even with the ropes carried the press is not taken.
  f.placeHero(100, 120);
  f.sim.item_flags[2] = 0xFF;
  EXPECT_FALSE(f.sim.placeAction());
  EXPECT_EQ(f.sim.flag_82e3, 0);
}

// The demo data: a state with the objects as a new game has them, the hero placed by hand.
class DemoObjects : public DemoRomTest {
 protected:
  // Copies the object records byte for byte from the ROM at 0x2B68. Every inventory byte is set to
  // 0xFF, so each word reads 0xFFFF, meaning empty. The hero's pixel position is stored in 16.16,
  // multiplied by 65536.
  GameState startState(int64_t area, int64_t hx, int64_t hy) {
    GameState s;
    s.refresh_hz = 50;
    s.area = area;
    s.x = hx * 65536;
    s.y = hy * 65536;
    for (size_t i = 0; i < s.objects.size(); ++i)
      s.objects[i] = static_cast<uint8_t>(rom->readByte(0x2B68 + static_cast<uint32_t>(i)));
    for (size_t i = 0; i < s.inventory.size(); ++i) s.inventory[i] = 0xFF;
    return s;
  }
};

TEST_F(DemoObjects, Area21sKeyLetGoOnDoor1OpensIt) {
  Simulation game(*world, *rom);
  const world::Door& door = world->doors[1];
  ASSERT_EQ(door.area, 21);
  // The hero stands at the door rectangle's left edge, 10 below its top.
  GameState s = startState(21, door.rect[0], door.rect[1] + 10);
  s.objects[0] = 0xFF;  // object 0, the key, carried and let go now
  // With byte 0 above, object 0's area word becomes 0xFFFF. Inventory bytes 0 and 1 then make word
  // 0 read 0, which names object 0 as let go.
  s.objects[1] = 0xFF;
  s.inventory[0] = 0;
  s.inventory[1] = 0;
  ASSERT_TRUE(game.loadState(s));
  game.useObject();
  EXPECT_EQ(game.stopReason, "");
  EXPECT_EQ(game.readWordAt(game.objects, 0), 0x64u);
  EXPECT_EQ(game.readWordAt(game.door_states, 0), 1u);
  // The door then opens by its animation and is unlocked.
  game.camera_x = 300;
  // Steps door 0's animation at most 200 times, stopping as soon as its state leaves 1. The bound
  // ends the loop even if the door never moves on.
  for (int v = 0; v < 200 && game.readWordAt(game.door_states, 0) == 1; ++v)
    game.stepLockedDoor(0, 1, 415, 137);
  EXPECT_EQ(game.readWordAt(game.door_states, 0), 2u);
  EXPECT_EQ(game.door_locks & (int64_t{1} << 30), 0);
}

TEST_F(DemoObjects, TheScrollsPickUpAnnouncesEvent15) {
  Simulation game(*world, *rom);
  // Object records are 16 bytes long, with x and y as signed words at offsets 2 and 4. Object 7's
  // record starts at 0x2B68 + 112.
  const int64_t ox = static_cast<int16_t>(rom->readWord(0x2B68 + 16 * 7 + 2));
  const int64_t oy = static_cast<int16_t>(rom->readWord(0x2B68 + 16 * 7 + 4));
  // The hero is placed 4 above the scroll's y.
  ASSERT_TRUE(game.loadState(startState(21, ox, oy - 4)));
  game.listAreaObjects();
  const int64_t found = game.objectAtHero();
  ASSERT_EQ(found, 7);
  game.pickUpObject(found);
  EXPECT_EQ(game.event, 15);
  EXPECT_EQ(game.flag_82d0, 0xFF);
  // The scroll lands in inventory word 1, at byte offset 2.
  EXPECT_EQ(game.readSignedWordAt(game.inventory, 2), 7);
}

// The routines of the dispatch table on the demo data's rectangles: let go inside the rectangle
// each sets its flag, adds its points and plays its sound; let go far from it, nothing changes.
TEST_F(DemoObjects, EachRoutineActsInItsPlaceOnly) {
  // With kRetired the area word becomes 0x64. With kAside the object stays in its area at x -16.
  // With kMoved it stays in its area at some other x.
  enum Result { kRetired, kAside, kMoved };
  struct Row {
    uint32_t routine;
    int64_t area;
    uint32_t rect;  // 0: the routine tests no rectangle
    int64_t GameState::*flag;
    int64_t flagValue;
    int64_t points;
    uint32_t sound;  // 0: none
    Result result;
  };
  const Row rows[] = {
      {0x00A00C, 8, 0xA04C, &GameState::flag_82ce, 0xFF, 100, 2, kRetired},
      {0x00A1E2, 15, 0xA220, &GameState::flag_82cb, 0xFF, 100, 20, kRetired},
      {0x00A740, 6, 0x62F6, &GameState::flag_82ef, 0xFF, 100, 2, kRetired},
      {0x009D6C, 11, 0x9DA8, &GameState::flag_82b0, 0xFF, 100, 2, kMoved},
      {0x009DEE, 0, 0x9E34, &GameState::flag_82b1, 0xFF, 50, 2, kRetired},
      {0x009E3C, 0, 0x9E82, &GameState::flag_811a, 1, 100, 2, kRetired},
      {0x009E8A, 34, 0x9F30, &GameState::flag_8307, 0xFF, 100, 2, kMoved},
      {0x009F40, 10, 0x9FC2, &GameState::flag_82bb, 0xFF, 100, 0, kAside},
      {0x009FCA, 13, 0x9FFE, &GameState::flag_82bd, 0xFF, 100, 2, kRetired},
      {0x00A054, 10, 0xA0E2, &GameState::flag_82c3, 0xFF, 100, 2, kAside},
      {0x00A0EA, 9, 0xA180, &GameState::flag_82c5, 0xFF, 100, 2, kAside},
      {0x00A188, 1, 0xA1DA, &GameState::flag_82c8, 0xFF, 10, 2, kRetired},
      {0x00A228, 32, 0xA268, &GameState::flag_82cc, 0xFF, 100, 2, kRetired},
      {0x00A270, 29, 0xA2AC, &GameState::flag_82d8, 0xFF, 100, 2, kRetired},
      {0x00A2B4, 29, 0xA2E8, &GameState::flag_82d7, 0xFF, 100, 2, kRetired},
      {0x00A2F0, 28, 0xA376, &GameState::w825a, 2, 0, 2, kRetired},
      {0x00A37E, 26, 0xA3BC, &GameState::flag_82d6, 0xFF, 0, 0, kRetired},
      {0x00A4FE, 18, 0xA53A, &GameState::flag_82db, 0xFF, 100, 14, kMoved},
      {0x00A542, 18, 0xA5CA, &GameState::flag_82dd, 0xFF, 100, 2, kRetired},
      {0x00A658, 17, 0xA68C, &GameState::flag_82e0, 0xFF, 0, 2, kMoved},
      {0x00A6AC, 27, 0, &GameState::flag_82e8, 0xFF, 100, 2, kRetired},
      {0x00A6F4, 22, 0x844C, &GameState::flag_82e9, 0xFF, 100, 2, kRetired},
      {0x00A774, 20, 0xA7EE, &GameState::flag_82d5, 0xFF, 100, 2, kAside},
      {0x00A7F6, 42, 0xA82A, &GameState::flag_82f7, 0xFF, 100, 14, kRetired},
      {0x00A85A, 47, 0xA886, &GameState::flag_82f8, 0xFF, 0, 2, kRetired},
      {0x00A88E, 48, 0xA8C2, &GameState::flag_82fb, 0xFF, 100, 2, kRetired},
      {0x00A8CA, 43, 0x9524, &GameState::flag_8305, 0xFF, 25000, 2, kRetired},
  };
  for (const Row& row : rows) {
    for (bool inside : {true, false}) {
      // A routine that tests no rectangle acts wherever its object lies, so it has no outside
      // case.
      if (!inside && row.rect == 0) continue;
      Simulation game(*world, *rom);
      game.area = row.area;
      game.language = 1;
      game.x = 100 * 65536;
      game.y = 100 * 65536;
      // Inside puts the object one past the rectangle's top-left corner, read from the ROM.
      // Outside puts it at x -500, at the same y.
      const int64_t ox = inside && row.rect != 0 ? rom->readSignedWord(row.rect) + 1 : -500;
      const int64_t oy = row.rect != 0 ? rom->readSignedWord(row.rect + 2) + 1 : 100;
      // Object 30's record starts at byte 480, 16 bytes per object. Word 0 is its area, words 2
      // and 4 its position, and the long at 12 its routine. Inventory word 0 then names it as let
      // go.
      const size_t at = 16 * 30;
      game.writeWordAt(game.objects, at, row.area);
      game.writeWordAt(game.objects, at + 2, ox);
      game.writeWordAt(game.objects, at + 4, oy);
      game.writeWordAt(game.objects, at + 10, 7);
      game.writeLongAt(game.objects, at + 12, row.routine);
      game.writeWordAt(game.inventory, 0, 30);
      game.useObject();
      const std::string what = Simulation::hexAddress(static_cast<int32_t>(row.routine)) +
                               (inside ? " inside" : " outside");
      EXPECT_EQ(game.stopReason, "") << what;
      EXPECT_EQ(game.*row.flag, inside ? row.flagValue : 0) << what;
      EXPECT_EQ(game.score, inside ? row.points : 0) << what;
      const size_t sounds = inside && row.sound != 0 ? 1 : 0;
      ASSERT_EQ(game.sounds.size(), sounds) << what;
      if (sounds != 0) {
        EXPECT_EQ(game.sounds[0].number, row.sound) << what;
      }
      const int64_t area = game.readSignedWordAt(game.objects, at);
      const int64_t x = game.readSignedWordAt(game.objects, at + 2);
      if (!inside) {
        EXPECT_EQ(area, row.area) << what;
        EXPECT_EQ(x, ox) << what;
      } else if (row.result == kRetired) {
        EXPECT_EQ(area, kUsedUp) << what;
      } else {
        EXPECT_EQ(area, row.area) << what;
        // Only kAside lands at x -16. kMoved must land somewhere else, and both must differ from
        // where the object was let go.
        EXPECT_EQ(x == -16, row.result == kAside) << what;
        EXPECT_NE(x, ox) << what;
      }
    }
  }
  // No ROM read failed, so every rectangle address in the table lay within the image.
  EXPECT_FALSE(rom->readFailed());
}

// The other areas' place actions on the demo data's rectangles, the hero standing inside.
TEST_F(DemoObjects, PlaceActionsOfTheOtherAreas) {
  // Some rows set a flag that a use routine in the table above sets. These are flag_82e0 of
  // $00A658 in area 17, flag_82db of $00A4FE in area 18, and flag_82e8 of $00A6AC in area 27.
  struct Row {
    const char* what;
    int64_t area;
    uint32_t rect;
    int64_t held;
    void (*set)(Simulation&);
    bool taken;
    int64_t event, mode, score;
  };
  // Used by rows that need nothing set before the press.
  auto none = [](Simulation&) {};
  const Row rows[] = {
      {"8 without object 35", 8, 0xA04C, 2, none, true, 0, 0, 0},
      {"8 with object 35: goes on to drop it", 8, 0xA04C, 35, none, false, 0, 0, 0},
      {"13 without object 19", 13, 0x9FFE, -1, none, true, 0, 0, 0},
      {"13 with object 19", 13, 0x9FFE, 19, none, false, 0, 0, 0},
      {"42 without object 40", 42, 0xA82A, -1, none, true, 0, 0, 0},
      {"42 with object 40", 42, 0xA82A, 40, none, false, 0, 0, 0},
      {"17 before the basket", 17, 0x4F88, -1, none, false, 0, 0, 0},
      {"17 after the basket", 17, 0x4F88, -1, [](Simulation& g) { g.flag_82e0 = 0xFF; }, true, 0, 0,
       100},
      {"18 before the bridge", 18, 0x7F46, -1, none, true, 0, 0, 0},
      {"18 over the bridge", 18, 0x7F46, -1, [](Simulation& g) { g.flag_82db = 0xFF; }, true, 0, 5,
       0},
      {"18 with object 26", 18, 0x7F46, -1,
       [](Simulation& g) {
         g.flag_82db = 0xFF;
         g.item_flags[5] = 0xFF;
       },
       true, 0, 6, 0},
      {"18 with flag_82f9", 18, 0x7F46, -1,
       [](Simulation& g) {
         g.flag_82db = 0xFF;
         g.flag_82f9 = 0xFF;
       },
       true, 0, 7, 0},
      {"27", 27, 0x8830, -1, none, true, 7, 0, 0},
      {"27 holding object 34", 27, 0x8830, 34, none, false, 0, 0, 0},
      {"27 done", 27, 0x8830, 34, [](Simulation& g) { g.flag_82e8 = 0xFF; }, true, 9, 0, 0},
      {"28", 28, 0x4F80, -1, none, true, 10, 0, 0},
      {"28 later", 28, 0x4F80, -1, [](Simulation& g) { g.flag_82da = 0xFF; }, true, 12, 0, 0},
  };
  for (const Row& row : rows) {
    Simulation game(*world, *rom);
    game.area = row.area;
    // The hero stands 2 past the rectangle's top-left corner, converted to 16.16.
    game.x = (rom->readSignedWord(row.rect) + 2) * 65536;
    game.y = (rom->readSignedWord(row.rect + 2) + 2) * 65536;
    // Inventory byte 8 is word 4, the same fifth slot the earlier tests fill through setInventory.
    // A value of -1 leaves it empty.
    game.writeWordAt(game.inventory, 8, row.held);
    row.set(game);
    EXPECT_EQ(game.placeAction(), row.taken) << row.what;
    EXPECT_EQ(game.event, row.event) << row.what;
    EXPECT_EQ(game.mode, row.mode) << row.what;
    EXPECT_EQ(game.score, row.score) << row.what;
    EXPECT_EQ(game.stopReason, "") << row.what;
  }
  // No ROM read failed on any rectangle address in these rows.
  EXPECT_FALSE(rom->readFailed());
}

}  // namespace
}  // namespace sim
