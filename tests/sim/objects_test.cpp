// Objects and the inventory: picking up into the queue and its sliding animation, the full-queue
// swap, drops, gifts, the kinds with rules of their own, the damage bar and the inventory screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/simulation.h"
#include "support/object_fixture.h"

namespace sim {
namespace {

using testsupport::ObjectFixture;

// Read as a signed word: the value in an empty inventory place, and in an object's first word once
// it is carried.
constexpr int64_t kEmpty = -1;
// The tag that picks the damage bar's sprites out of spriteCalls through callsAt.
constexpr int64_t kBarTag = 0x00486E;

// One V-blank of the panel, its calls alone in spriteCalls.
void panelVblank(Simulation& sim) {
  // Both lists are emptied first, so callsAt sees only what this one drawPanel call drew and not
  // earlier V-blanks.
  sim.spriteCalls.clear();
  sim.tickSpriteCalls.clear();
  sim.drawPanel();
}

// Counts the queued commands of kind 1 with that number, so an effect queued twice shows as 2
// rather than passing as present.
int effectsQueued(const Simulation& sim, uint32_t number) {
  int count = 0;
  for (const SoundCommand& c : sim.sounds) count += c.kind == 1 && c.number == number ? 1 : 0;
  return count;
}

// With the rectangle at x 100, width 20 and y 50, height 10, the cases put the accepted x at 85 to
// 119 and the accepted y at 35 to 59; each boundary is tested on both sides, and -200 checks a far
// negative x.
TEST(Objects, ObjectInRectIsStrictOnEverySide) {
  testsupport::RomBuilder rom;
  rom.words(0x60000, {100, 50, 20, 10});  // x 100..119, y 50..59
  ObjectFixture f(std::move(rom));
  struct Case {
    int64_t x, y;
    bool in;
  };
  const Case cases[] = {{84, 50, false},  {85, 50, true},   {119, 50, true},
                        {120, 50, false}, {100, 34, false}, {100, 35, true},
                        {100, 59, true},  {100, 60, false}, {-200, 50, false}};
  for (const Case& c : cases) {
    // Object 3's area word is 1, and only its x and y change from case to case.
    f.setObject(3, 1, c.x, c.y);
    EXPECT_EQ(f.sim.objectInRect(3, 0x60000), c.in) << c.x << ", " << c.y;
  }
}

TEST(Objects, ObjectAtHeroTakesTheFirstObjectLyingInTheAreaAtTheHero) {
  ObjectFixture f;
  f.placeHero(100, 100);
  f.setObject(4, 0xFFFF, 100, 100);  // carried: listed but never found
  f.setObject(5, 2, 100, 100);       // another area
  f.setObject(6, 1, 100, 100);
  f.setObject(7, 1, 100, 100);
  f.sim.objects_here_count = 4;
  // The list holds the RAM addresses of records 4 to 7, 16 bytes apart from FFFFAC62; 4 is carried
  // and 5 lies in another area, so 6 is the first that counts even though 7 lies at the same
  // place.
  for (size_t i = 0; i < 4; ++i)
    f.sim.writeLongAt(f.sim.objects_here, 4 * i, 0xFFFFAC62 + 16 * (4 + i));
  EXPECT_EQ(f.sim.objectAtHero(), 6);

  // The hero's 18 x 20 box against the object's box (x + 2 .. x + 12, y - 3 .. y + 10).
  f.setObject(6, 1, 100 + 98, 100);
  // At x 88 object 7 misses and at 89 it is found, so the edge of the overlap falls between them;
  // object 6, moved 98 to the right, is out of reach.
  f.setObject(7, 1, 100 - 12, 100);
  EXPECT_EQ(f.sim.objectAtHero(), -1);
  f.setObject(7, 1, 100 - 11, 100);
  EXPECT_EQ(f.sim.objectAtHero(), 7);
}

// Record 62 lies outside the object records, and a count of 33 reaches past the list's 32 long
// words; each stops the game with a reason that names the array involved.
TEST(Objects, AnEntryOutsideTheObjectRecordsStopsTheGame) {
  ObjectFixture f;
  f.sim.objects_here_count = 1;
  f.sim.writeLongAt(f.sim.objects_here, 0, 0xFFFFAC62 + 16 * 62);
  EXPECT_THROW(f.sim.objectAtHero(), Simulation::Stop);
  EXPECT_NE(f.sim.stopReason.find("objects"), std::string::npos) << f.sim.stopReason;

  ObjectFixture g;
  g.sim.objects_here_count = 33;  // more entries than the list holds
  for (size_t i = 0; i < 32; ++i) g.sim.writeLongAt(g.sim.objects_here, 4 * i, 0xFFFFAC62);
  EXPECT_THROW(g.sim.objectAtHero(), Simulation::Stop);
  EXPECT_NE(g.sim.stopReason.find("objects_here"), std::string::npos) << g.sim.stopReason;
}

// Timer 1 falls by 2 each V-blank: 120 - 59 * 2 = 2, and the 60th V-blank brings it to 0 and moves
// the object from word 1 to the front word 4, while timers 5 and 6 keep where it lay.
TEST(Objects, TheFirstPickUpSlidesToTheFrontIn60Vblanks) {
  ObjectFixture f;
  f.sim.area = 1;
  f.setObject(0, 1, 300, 140);
  f.sim.pickUpObject(0);
  EXPECT_EQ(f.objectWord(0, 0), kEmpty);  // carried
  EXPECT_EQ(f.timer(1), 120);
  EXPECT_EQ(f.timer(0), 200);
  EXPECT_EQ(f.timer(4), 1);
  EXPECT_EQ(f.timer(5), 300);
  EXPECT_EQ(f.timer(6), 140);
  EXPECT_EQ(f.sim.flag_82fe, 0xFF);  // object number 0
  EXPECT_EQ(effectsQueued(f.sim, 7), 1);
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{kEmpty, 0, kEmpty, kEmpty, kEmpty}));

  for (int v = 0; v < 59; ++v) panelVblank(f.sim);
  EXPECT_EQ(f.inventoryWords()[1], 0);
  EXPECT_EQ(f.timer(1), 2);
  panelVblank(f.sim);
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{kEmpty, kEmpty, kEmpty, kEmpty, 0}));
  EXPECT_EQ(f.timer(0), 319);
  EXPECT_EQ(f.timer(1), 0);
  EXPECT_EQ(f.timer(4), 0);
}

// Each free place between word 1 and the last carried object adds 40 to timer 1, and it falls by 2
// a V-blank, so steps / 2 V-blanks end the slide: 80 with one place taken means 40 V-blanks.
TEST(Objects, EntryCountsByTheFreePlacesThePickUpPasses) {
  struct Case {
    std::array<int64_t, 5> queue;
    int64_t steps;
  };
  const Case cases[] = {{{kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}, 120},
                        {{kEmpty, kEmpty, kEmpty, kEmpty, 3}, 80},
                        {{kEmpty, kEmpty, kEmpty, 4, 3}, 40}};
  for (const Case& c : cases) {
    ObjectFixture f;
    f.setObject(9, 1, 10, 10);
    f.setInventory(c.queue);
    f.sim.pickUpObject(9);
    EXPECT_EQ(f.timer(1), c.steps);
    EXPECT_EQ(f.timer(2), 0);
    for (int64_t v = 0; v < c.steps / 2; ++v) panelVblank(f.sim);
    // The new object stands just behind the last one carried.
    const size_t place = c.steps == 120 ? 4 : c.steps == 80 ? 3 : 2;
    EXPECT_EQ(f.inventoryWords()[place], 9);
    EXPECT_EQ(f.inventoryWords()[1], kEmpty);
  }
}

// The front object 12 is put down where 13 lay (area 1, 456, 120), and its number goes into word
// 0; timers 1 and 2 both start at 40, so the queue moves back one place and 13 lands behind 10
// only on the 20th V-blank.
TEST(Objects, APickUpWithAFullQueuePutsTheFrontObjectDownWhereTheNewOneLay) {
  ObjectFixture f;
  f.sim.area = 1;
  f.setObject(10, 0xFFFF, 0, 0);
  f.setObject(11, 0xFFFF, 0, 0);
  f.setObject(12, 0xFFFF, 0, 0);
  f.setObject(13, 1, 456, 120);
  f.setInventory({kEmpty, kEmpty, 10, 11, 12});
  f.sim.pickUpObject(13);
  EXPECT_EQ(f.timer(1), 40);
  EXPECT_EQ(f.timer(2), 40);
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{12, 13, 10, 11, 12}));
  EXPECT_EQ(f.objectWord(12, 0), 1);
  EXPECT_EQ(f.objectWord(12, 2), 456);
  EXPECT_EQ(f.objectWord(12, 4), 120);

  for (int v = 0; v < 19; ++v) panelVblank(f.sim);
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{12, 13, 10, 11, 12}));
  panelVblank(f.sim);
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{12, kEmpty, 13, 10, 11}));
  EXPECT_EQ(f.timer(1), 0);
  EXPECT_EQ(f.timer(2), 0);
  EXPECT_EQ(f.timer(3), 0);
}

// The dropped object lies at the hero's place plus 2 in x and 8 in y (500, 150 give 502, 158);
// word 0 takes its number, and timer 2 at 40 moves 21 to the front after 20 V-blanks.
TEST(Objects, ADropPutsTheFrontObjectAtTheHeroAndTheQueueMovesUp) {
  ObjectFixture f;
  f.sim.area = 1;
  f.placeHero(500, 150);
  f.setObject(20, 0xFFFF, 0, 0);
  f.setObject(21, 0xFFFF, 0, 0);
  f.setInventory({kEmpty, kEmpty, kEmpty, 21, 20});
  f.sim.dropObject();
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{20, kEmpty, kEmpty, 21, 20}));
  EXPECT_EQ(f.timer(2), 40);
  EXPECT_EQ(f.objectWord(20, 0), 1);
  EXPECT_EQ(f.objectWord(20, 2), 502);
  EXPECT_EQ(f.objectWord(20, 4), 158);
  for (int v = 0; v < 20; ++v) panelVblank(f.sim);
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{20, kEmpty, kEmpty, kEmpty, 21}));
}

// Here -2 at the front counts as empty: word 0 takes the -2 and neither the object records nor the
// timers change.
TEST(Objects, ADropWithAnEmptyFrontOnlyCopiesTheEmptyWord) {
  ObjectFixture f;
  f.setInventory({5, kEmpty, 7, kEmpty, -2});
  const Bytes objects = f.sim.objects;
  const Bytes timers = f.sim.inv_timers;
  f.sim.dropObject();
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{-2, kEmpty, 7, kEmpty, -2}));
  EXPECT_EQ(f.sim.objects, objects);
  EXPECT_EQ(f.sim.inv_timers, timers);
}

TEST(Objects, KindsWithRulesOfTheirOwn) {
  {
    // Kind 6 announces event 15 on its first pick-up only; it is taken either way.
    ObjectFixture f;
    f.setObject(7, 1, 10, 10, 6);
    f.sim.pickUpObject(7);
    EXPECT_EQ(f.sim.event, 15);
    EXPECT_EQ(f.sim.flag_82d0, 0xFF);
    EXPECT_EQ(f.inventoryWords()[1], 7);
    f.sim.event = 0;
    f.setObject(8, 1, 10, 10, 6);
    f.sim.pickUpObject(8);
    EXPECT_EQ(f.sim.event, 0);
    EXPECT_EQ(f.inventoryWords()[1], 8);
  }
  // Kinds 23 and 27 stay while their flags are set, and are taken otherwise.
  for (int64_t kind : {23, 27}) {
    ObjectFixture f;
    f.setObject(30, 1, 10, 10, kind);
    (kind == 23 ? f.sim.flag_82db : f.sim.flag_82e0) = 0xFF;
    const Bytes objects = f.sim.objects;
    f.sim.pickUpObject(30);
    EXPECT_EQ(f.sim.objects, objects) << kind;
    EXPECT_TRUE(f.sim.sounds.empty()) << kind;
    (kind == 23 ? f.sim.flag_82db : f.sim.flag_82e0) = 0;
    f.sim.pickUpObject(30);
    EXPECT_EQ(f.objectWord(30, 0), kEmpty) << kind;
  }
  // Kind 47 is used up and asks for the swap puzzle, unless a sub-game is already pending.
  for (int64_t pending : {0, 4}) {
    ObjectFixture f;
    f.setObject(47, 1, 10, 10, 47);
    f.sim.mode = pending;
    const Bytes timers = f.sim.inv_timers;
    f.sim.pickUpObject(47);
    // A used-up kind 47 gets 64h in its first word, not the carried value, so it never enters the
    // queue.
    EXPECT_EQ(f.objectWord(47, 0), 0x64);
    EXPECT_EQ(f.sim.mode, pending == 0 ? 1 : pending);
    EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{kEmpty, kEmpty, kEmpty, kEmpty, kEmpty}));
    EXPECT_EQ(f.sim.inv_timers, timers);
    EXPECT_TRUE(f.sim.sounds.empty());
  }
  {
    // Object number 20 hides the damage bar.
    ObjectFixture f;
    f.setObject(20, 1, 10, 10);
    f.sim.damage_show = 90;
    f.sim.pickUpObject(20);
    EXPECT_EQ(f.sim.damage_show, 0);
  }
}

// The search starts at word 4 and moves down: words 4 and 3 are taken, so object 40 goes to word
// 2, and flag_82bf is cleared.
TEST(Objects, GiveObjectTakesTheFirstFreeWordFromTheFront) {
  ObjectFixture f;
  f.setObject(40, 3, 10, 10);
  f.sim.flag_82bf = 0xFF;
  f.setInventory({kEmpty, kEmpty, kEmpty, 2, 1});
  f.sim.giveObject(40);
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{kEmpty, kEmpty, 40, 2, 1}));
  EXPECT_EQ(f.objectWord(40, 0), kEmpty);
  EXPECT_EQ(f.sim.flag_82bf, 0);

  // All five occupied: carried, but in no word.
  f.setObject(41, 3, 10, 10);
  // Words 0 and 1 are counted in the search too, so with all five set the object is marked carried
  // but no word holds it.
  f.setInventory({5, 4, 3, 2, 1});
  f.sim.giveObject(41);
  EXPECT_EQ(f.inventoryWords(), (std::array<int64_t, 5>{5, 4, 3, 2, 1}));
  EXPECT_EQ(f.objectWord(41, 0), kEmpty);
}

// 65500 + 100 = 65600, which is 64 once the carry out of 16 bits is lost.
TEST(Objects, TheScoreWrapsAt10000h) {
  ObjectFixture f;
  f.setObject(1, 1, 0, 0);
  f.sim.score = 65500;
  f.sim.retireObject(1, 100);
  EXPECT_EQ(f.sim.score, 64);
  EXPECT_EQ(f.objectWord(1, 0), 0x64);
}

// The damage's whole part w gives one sprite for each 8 or part of 8, set 8 apart with the last at
// 248 + w: 10 gives 258 and 250, and 47 gives six from 255 to 295; the fraction 1234h plays no
// part.
TEST(Objects, TheDamageBarGrowsEightPixelsASprite) {
  struct Case {
    int64_t whole;
    std::vector<int32_t> xs;
  };
  const Case cases[] = {{0, {}},          {1, {249}},       {8, {256}},
                        {10, {250, 258}}, {16, {256, 264}}, {47, {255, 263, 271, 279, 287, 295}}};
  for (const Case& c : cases) {
    ObjectFixture f;
    f.sim.damage = c.whole * 65536 + 0x1234;
    f.sim.damage_show = 240;
    // The bar blinks through panel_anim's frame from a damage of 47 on.
    f.sim.writeWordAt(f.sim.panel_anim, 0, 74);
    panelVblank(f.sim);
    std::vector<int32_t> xs;
    for (const auto& call : f.callsAt(kBarTag)) {
      xs.push_back(call.x);
      EXPECT_EQ(call.y, 338);
      EXPECT_EQ(call.flags, 0x10);
      // Below a whole part of 47 the frame is 75 whatever panel_anim holds.
      EXPECT_EQ(call.frame, c.whole >= 47 ? 74 : 75);
    }
    EXPECT_EQ(xs, c.xs) << c.whole;
    EXPECT_EQ(f.callsAt(0x00482A).size(), 1u);
    EXPECT_EQ(f.callsAt(0x00483A).size(), 1u);
    EXPECT_EQ(f.callsAt(0x003090).size(), 4u);  // the boxes, not the queue
    EXPECT_EQ(f.callsAt(0x002FF0).size(), 0u);
    // One drawPanel call lowers damage_show by 1, from 240 to 239.
    EXPECT_EQ(f.sim.damage_show, 239);
  }
}

// A damage_show of 0 makes drawPanel draw the queue's panel instead of the bar, yet
// drawDamagePanel called directly still draws the bar and leaves damage_show at 0.
TEST(Objects, TheDamagePanelDrawsTheBarWhateverDamageShowHolds) {
  ObjectFixture f;
  f.sim.damage = 8 * 65536;
  f.sim.damage_show = 0;
  panelVblank(f.sim);
  EXPECT_TRUE(f.callsAt(kBarTag).empty());
  EXPECT_EQ(f.callsAt(0x002FF0).size(), 1u);  // the queue's panel

  f.sim.spriteCalls.clear();
  f.sim.writeWordAt(f.sim.panel_anim, 4, 0xFFFF);  // a reset script record
  f.sim.drawDamagePanel();
  EXPECT_EQ(f.callsAt(kBarTag).size(), 1u);
  EXPECT_EQ(f.sim.damage_show, 0);
  // The bar's script stepped once: delay 5, first frame 76.
  EXPECT_EQ(f.sim.readWordAt(f.sim.panel_anim, 0), 76);
  EXPECT_EQ(f.sim.readWordAt(f.sim.panel_anim, 2), 5);
}

// Timer 1 at -1 still steps by 2 to -3, and timer 2 at 8000h wraps to 7FFEh, so a negative counter
// is not treated as finished.
TEST(Objects, NegativeCountersStillRun) {
  ObjectFixture f;
  f.sim.writeWordAt(f.sim.inv_timers, 2, 0xFFFF);
  f.sim.writeWordAt(f.sim.inv_timers, 4, 0x8000);
  f.sim.stepInventory();
  EXPECT_EQ(f.timer(1), -3);
  EXPECT_EQ(f.timer(0), 2);
  EXPECT_EQ(f.timer(2), 0x7FFE);
  EXPECT_EQ(f.timer(3), 2);
}

// Flag n is bit n mod 8 of byte n / 8: 13 is bit 5 of byte 1 (20h), and 1023 is bit 7 of byte 127;
// 1024 lies past the 128 bytes and stops the game.
TEST(Objects, FlagBits) {
  ObjectFixture f;
  f.sim.setFlag(0);
  f.sim.setFlag(13);
  f.sim.setFlag(1023);
  EXPECT_EQ(f.sim.flags[0], 0x01);
  EXPECT_EQ(f.sim.flags[1], 0x20);
  EXPECT_EQ(f.sim.flags[127], 0x80);
  EXPECT_TRUE(f.sim.testFlag(13));
  EXPECT_FALSE(f.sim.testFlag(12));
  EXPECT_THROW(f.sim.testFlag(1024), Simulation::Stop);
  EXPECT_NE(f.sim.stopReason.find("flags"), std::string::npos);
}

// Each refused case changes one thing from a fixture that otherwise opens the screen: the death, a
// hazard hit, timer 1 (entry), timer 2 (shift) or the lock.
TEST(Objects, TheInventoryScreenOpensOnlyOnAWithNothingRunning) {
  struct Case {
    const char* what;
    void (*change)(ObjectFixture&);
  };
  const Case refused[] = {
      {"dying", [](ObjectFixture& f) { f.sim.dying = 1; }},
      {"hazard", [](ObjectFixture& f) { f.sim.hazard_hit = 1; }},
      {"entry", [](ObjectFixture& f) { f.sim.writeWordAt(f.sim.inv_timers, 2, 0xFFFF); }},
      {"shift", [](ObjectFixture& f) { f.sim.writeWordAt(f.sim.inv_timers, 4, 1); }},
      {"lock", [](ObjectFixture& f) { f.sim.lock = 2; }},
  };
  for (const Case& c : refused) {
    ObjectFixture f;
    c.change(f);
    f.sim.openInventory(0x40);
    EXPECT_EQ(f.sim.screen_kind, 0) << c.what;
    EXPECT_TRUE(f.sim.screens.empty()) << c.what;
  }
  ObjectFixture f;
  // 0xB0 lacks the 40h bit that stands for A, so nothing opens even with nothing running.
  f.sim.openInventory(0xB0);  // every button but A
  EXPECT_TRUE(f.sim.screens.empty());
}

// The fade's counters are cleared but the variant it had reached is kept; with suspending set the
// screen throws Suspend, and it shows inventory words 2 to 4.
TEST(Objects, TheInventoryScreenCancelsAFadeAndGivesTheHint) {
  ObjectFixture f;
  f.sim.palette_fading = 255;
  f.sim.palette_fade_step = 12;
  f.sim.palette_variant = 2;
  f.sim.flag_82fd = 0xFF;
  f.sim.flag_82fe = 0xFF;
  f.sim.hint_timer = 77;
  f.sim.suspending = true;
  f.setInventory({kEmpty, kEmpty, kEmpty, 3, 2});
  EXPECT_THROW(f.sim.openInventory(0x40), Simulation::Suspend);
  EXPECT_EQ(f.sim.palette_fading, 0);
  EXPECT_EQ(f.sim.palette_fade_step, 0);
  EXPECT_EQ(f.sim.palette_variant, 2);
  EXPECT_EQ(f.sim.flag_82ff, 0xFF);
  EXPECT_EQ(f.sim.hint_timer, 0);
  EXPECT_EQ(f.sim.screen_kind, 2);
  ASSERT_EQ(f.sim.screens.size(), 1u);
  EXPECT_EQ(f.sim.screens[0].carried, (std::array<int64_t, 3>{kEmpty, 3, 2}));
}

TEST(Objects, AnInventoryScreenOfKnownLengthIsDrawnWhole) {
  ObjectFixture f;
  // With suspending off and a known length of 4, the screen's frames are all drawn in the call and
  // screen_kind returns to 0; the hint seen leaves flag_82ff at 0.
  f.sim.suspending = false;
  f.sim.eventScreenLength = 4;
  f.sim.flag_82fc = 0xFF;  // the hint was seen
  try {
    f.sim.openInventory(0x40);
  } catch (const Simulation::Stop&) {
    // Ending the screen enters the area again, which may reach a routine not built yet.
  }
  EXPECT_EQ(f.sim.flag_82ff, 0);
  ASSERT_EQ(f.sim.screens.size(), 1u);
  EXPECT_EQ(f.sim.screens[0].frames.size(), 4u);
  EXPECT_EQ(f.sim.screen_kind, 0);
}

}  // namespace
}  // namespace sim
