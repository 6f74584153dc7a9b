/*
 * Tests for Simulation, built over the small world and a ROM assembled in memory. They cover the
 * construction defaults, the canSave and tickKind rules, and how lookUpArea binds an area and
 * counts its items. They also check that loadState and teleport leave everything as it was when
 * they fail, that the cheats guard lives and dying, and that copies keep their own item lists.
 * Out-of-range RAM access throws Simulation::Stop with a reason, and step ends each tick path at a
 * named stop reason. Most cases build a fresh SimFixture, so no change carries from one case into
 * the next.
 */
#include "sim/simulation.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "sim/state_fields.h"
#include "support/rom_builder.h"
#include "support/small_world.h"

namespace sim {
namespace {

// A simulation over the small world: area 1 has three items, area 2 an empty item list, area 21
// a list longer than 256 records.
struct SimFixture {
  // The fixture's refresh rate is 50, so StartsEmpty expects a default GameState that differs only
  // in refresh_hz.
  SimFixture() : rom(buildRom()), sim(world, rom) { sim.refresh_hz = 50; }

  static RomView buildRom() {
    testsupport::RomBuilder builder;
    // Each call registers one area's item list with the given record count; area 21's 300 records
    // exceed the 256 that lookUpArea counts, and area 2's list is empty.
    builder.areaItemList(1, 0x50000, 0x50100, 3)
        .areaItemList(2, 0x50010, 0x50200, 0)
        .areaItemList(21, 0x50020, 0x51000, 300);
    return builder.take();
  }

  world::World world = testsupport::smallWorld();
  RomView rom;
  // Declared after world and rom because members are built in declaration order, so both exist
  // when the constructor binds them.
  Simulation sim;
};

// True when every row of the two states holds the same value.
bool sameState(const GameState& a, const GameState& b) {
  // Only fields listed in stateFieldTable are compared; collision, stopReason and the sprite lists
  // are checked on their own where a test needs them.
  for (const StateField& row : stateFieldTable()) {
    if (!row.sameIn(a, b)) return false;
  }
  return true;
}

TEST(Simulation, StartsEmpty) {
  SimFixture f;
  EXPECT_EQ(f.sim.world, &f.world);
  EXPECT_EQ(f.sim.rom, &f.rom);
  EXPECT_EQ(f.sim.currentArea, nullptr);
  EXPECT_EQ(f.sim.cheats, 0u);
  EXPECT_TRUE(f.sim.stopReason.empty());
  GameState expected;
  expected.refresh_hz = 50;
  EXPECT_TRUE(sameState(f.sim.state(), expected));
}

TEST(Simulation, CanSaveOnlyInTheGameProperWithNothingPending) {
  struct Case {
    const char* what;
    void (*change)(Simulation&);
    bool canSave;
  };
  // Each case changes exactly one field from a fresh simulation, and only the unchanged one may
  // save.
  const Case cases[] = {
      {"nothing pending", [](Simulation&) {}, true},
      {"at the front end", [](Simulation& s) { s.front = 2; }, false},
      {"in a sub-game", [](Simulation& s) { s.in_subgame = 1; }, false},
      {"a Screen pending", [](Simulation& s) { s.screen_kind = 1; }, false},
      {"a stage pending", [](Simulation& s) { s.step_stage = 3; }, false},
      {"a sub-game requested", [](Simulation& s) { s.mode = 4; }, false},
      {"dying", [](Simulation& s) { s.dying = 1; }, false},
      {"an end text", [](Simulation& s) { s.endText.push_back(1); }, false},
      {"a stop", [](Simulation& s) { s.stopReason.push_back(1); }, false},
  };
  for (const Case& c : cases) {
    SimFixture f;
    c.change(f.sim);
    EXPECT_EQ(f.sim.canSave(), c.canSave) << c.what;
  }
}

TEST(Simulation, HexAddressAndTickKind) {
  // Addresses are padded to six uppercase hex digits, wider values show all eight, and -1 shows
  // its 32-bit pattern.
  EXPECT_EQ(Simulation::hexAddress(0x3E844), "03E844");
  EXPECT_EQ(Simulation::hexAddress(0), "000000");
  EXPECT_EQ(Simulation::hexAddress(0x12345678), "12345678");
  EXPECT_EQ(Simulation::hexAddress(-1), "FFFFFFFF");

  SimFixture f;
  // A fresh simulation ticks as 'S', in_subgame gives 'G', a pending screen_kind overrides that
  // with 'W', and a nonzero front overrides everything with 0.
  EXPECT_EQ(f.sim.tickKind(), 'S');
  f.sim.in_subgame = 1;
  EXPECT_EQ(f.sim.tickKind(), 'G');
  f.sim.screen_kind = 3;
  EXPECT_EQ(f.sim.tickKind(), 'W');
  f.sim.front = 1;
  EXPECT_EQ(f.sim.tickKind(), 0);

  EXPECT_TRUE(isTitleBonusPad(0xA9));
  EXPECT_FALSE(isTitleBonusPad(0x80));
  EXPECT_EQ(nextStage(7), 99);
  EXPECT_EQ(nextStage(10), 3);
  EXPECT_EQ(nextStage(4), 5);
}

TEST(Simulation, LookUpAreaBindsTheAreaAndCountsItsItems) {
  struct Case {
    int64_t area;
    bool found;
    int64_t columns;
    int64_t cameraLimit;
    int64_t items;
  };
  // The camera limit is the pixel width minus 321 when the area is wider than the screen: 12
  // columns give 384 - 321 = 63, and 4 columns (128 pixels) give 0. An id whose low 32 bits are 1
  // must still miss area 1.
  const Case cases[] = {
      {1, true, 4, 0, 3},                      // narrower than the screen: the camera never moves
      {2, true, 12, 384 - 321, 0},             // the item list starts with its end mark
      {21, true, 20, 640 - 321, 256},          // a long list counts 256
      {50, false, 0, 0, 0},                    // map-less areas are not bound here
      {int64_t{1} << 32 | 1, false, 0, 0, 0},  // no wrap into area 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    SimFixture f;
    f.sim.area = c.area;
    EXPECT_EQ(f.sim.lookUpArea(), c.found);
    if (!c.found) {
      EXPECT_EQ(f.sim.currentArea, nullptr);
      continue;
    }
    ASSERT_NE(f.sim.currentArea, nullptr);
    EXPECT_EQ(f.sim.currentArea->id, c.area);
    EXPECT_EQ(f.sim.areaColumns, c.columns);
    EXPECT_EQ(f.sim.areaPixelWidth, 32 * c.columns);
    EXPECT_EQ(f.sim.cameraLimit, c.cameraLimit);
    // The bound collision copy holds 12 bytes per column, so area 21's copy is 240 bytes.
    EXPECT_EQ(f.sim.collision.size(), 12u * c.columns);
    EXPECT_EQ(f.sim.areaItemCount, c.items);
    EXPECT_FALSE(f.rom.readFailed());
  }
}

TEST(Simulation, AnItemListWalkEndsAtAMissingRomByte) {
  testsupport::RomBuilder builder;
  // Area 1 reads the long at 3E844h + 4, which points to 50000h; the second long there points to
  // the item list at 50100h.
  builder.longs(0x3E844 + 4, {0x50000}).longs(0x50000, {0, 0x50100});
  // Records are five words (10 bytes), so the two records fill 50100h..50113h and the third
  // record's first read misses at 50114h. The walk then counts 2 and records the failed read
  // instead of stopping.
  builder.words(0x50100, {1, 0, 0, 0, 0, 2, 0, 0, 0, 0});  // two records, then nothing exported
  const RomView rom = builder.take();
  const world::World world = testsupport::smallWorld();
  Simulation sim(world, rom);
  sim.area = 1;
  EXPECT_TRUE(sim.lookUpArea());
  EXPECT_EQ(sim.areaItemCount, 2);
  EXPECT_TRUE(rom.readFailed());
  EXPECT_EQ(rom.firstMissing, 0x50114u);
}

TEST(Simulation, LoadStateReplacesTheStateKeepingTowerEdge) {
  SimFixture f;
  f.sim.tower_edge.assign(208, 0x11);
  f.sim.stopReason = "old";
  f.sim.endText = "game over";
  f.sim.spriteCalls.resize(2);
  f.sim.previousSpriteCalls.resize(2);
  f.sim.tickSpriteCalls.resize(2);
  f.sim.screens.resize(1);
  f.sim.paused = 1;
  f.sim.sounds.push_back({1, 4});
  f.sim.cheats = kCheatFreezeTimers;

  GameState loaded;
  loaded.area = 21;
  loaded.lives = 4;
  loaded.tower_edge.assign(208, 0x22);
  // loadState adopts the loaded fields and binds area 21 again, giving 256 items. It clears the
  // stop reason, end text, sprite lists, screens and pause, and leaves sounds and cheats as they
  // were.
  ASSERT_TRUE(f.sim.loadState(loaded));
  EXPECT_EQ(f.sim.lives, 4);
  EXPECT_EQ(f.sim.tower_edge[0], 0x22);  // the same length: the loaded bytes stay
  EXPECT_EQ(f.sim.currentArea->id, 21);
  EXPECT_EQ(f.sim.areaItemCount, 256);
  EXPECT_TRUE(f.sim.stopReason.empty());
  EXPECT_TRUE(f.sim.endText.empty());
  EXPECT_TRUE(f.sim.spriteCalls.empty() && f.sim.previousSpriteCalls.empty());
  EXPECT_TRUE(f.sim.tickSpriteCalls.empty() && f.sim.screens.empty());
  EXPECT_EQ(f.sim.paused, 0);
  EXPECT_EQ(f.sim.sounds.size(), 1u);  // left for the caller
  EXPECT_EQ(f.sim.cheats, uint32_t{kCheatFreezeTimers});

  // An empty tower_edge is not 208 bytes long, so the loaded value is ignored and the current 0x22
  // bytes stay.
  loaded.tower_edge.clear();  // another length: the current bytes are kept
  loaded.lives = 6;
  ASSERT_TRUE(f.sim.loadState(loaded));
  EXPECT_EQ(f.sim.lives, 6);
  EXPECT_EQ(f.sim.tower_edge, Bytes(208, 0x22));
}

TEST(Simulation, AFailedLoadStateChangesNothing) {
  SimFixture f;
  GameState start;
  start.area = 1;
  start.score = 77;
  ASSERT_TRUE(f.sim.loadState(start));
  // A change to the bound collision copy that survives a failed load shows that the area was not
  // bound again.
  f.sim.collision[0] = 0xFF;  // an area routine's change to the bound copy
  f.sim.stopReason = "kept";
  const GameState before = f.sim.state();

  GameState foreign;
  foreign.area = 50;  // not an area with a map
  foreign.score = 5;
  // Area 50 has no map; the next load fails on its 10-entry actors array. Both failures leave the
  // state, binding, collision and stop reason untouched.
  EXPECT_FALSE(f.sim.loadState(foreign));
  GameState damaged;
  damaged.area = 2;
  damaged.actors.resize(10);
  EXPECT_FALSE(f.sim.loadState(damaged));

  EXPECT_TRUE(sameState(f.sim.state(), before));
  EXPECT_EQ(f.sim.currentArea->id, 1);
  EXPECT_EQ(f.sim.collision[0], 0xFF);
  EXPECT_EQ(f.sim.stopReason, "kept");
}

TEST(Simulation, TeleportToAMissingAreaChangesNothing) {
  SimFixture f;
  GameState start;
  start.area = 2;
  start.x = 0x00500000;
  ASSERT_TRUE(f.sim.loadState(start));
  f.sim.spriteCalls.resize(3);
  f.sim.collision[5] = 0x40;  // an area routine's change to the bound copy
  const GameState before = f.sim.state();
  // Areas 99 and 50 both fail; the sprite calls and collision copy stay as they were.
  EXPECT_FALSE(f.sim.teleport(99, 10, 20));
  EXPECT_FALSE(f.sim.teleport(50, 10, 20));
  EXPECT_TRUE(sameState(f.sim.state(), before));
  EXPECT_EQ(f.sim.currentArea->id, 2);
  EXPECT_EQ(f.sim.collision[5], 0x40);  // the area is not bound again over it
  EXPECT_EQ(f.sim.spriteCalls.size(), 3u);
}

TEST(Simulation, LivesAndDyingFollowTheCheats) {
  SimFixture f;
  f.sim.lives = 2;
  // loseLife takes one life unless kCheatInfiniteLives is set.
  f.sim.loseLife();
  EXPECT_EQ(f.sim.lives, 1);
  f.sim.cheats = kCheatInfiniteLives;
  f.sim.loseLife();
  EXPECT_EQ(f.sim.lives, 1);
  f.sim.cheats = 0;
  f.sim.lives = std::numeric_limits<int64_t>::min();  // a save may hold anything
  f.sim.loseLife();
  // One life fewer than the lowest int64_t value comes out as the highest, not as a trap.
  EXPECT_EQ(f.sim.lives, std::numeric_limits<int64_t>::max());

  f.sim.cheats = kCheatInfiniteEnergy;
  // With kCheatInfiniteEnergy set, startDying leaves dying at 0; without it, dying becomes 1.
  f.sim.startDying();
  EXPECT_EQ(f.sim.dying, 0);
  f.sim.cheats = 0;
  f.sim.startDying();
  EXPECT_EQ(f.sim.dying, 1);
}

TEST(Simulation, CopiesWalkTheirOwnItemLists) {
  SimFixture f;
  f.sim.seaItems.resize(2);
  // itemListOverride is a pointer to member, so each copy's overrideItems resolves to that copy's
  // own seaItems.
  f.sim.itemListOverride = &Simulation::seaItems;
  Simulation copy = f.sim;
  EXPECT_EQ(copy.overrideItems(), &copy.seaItems);
  EXPECT_EQ(f.sim.overrideItems(), &f.sim.seaItems);
  copy.itemListOverride = nullptr;
  EXPECT_EQ(copy.overrideItems(), nullptr);
}

TEST(Simulation, RamAccessorsStopOutsideTheirArrays) {
  SimFixture f;
  Simulation& sim = f.sim;
  sim.writeSubWord(0x9E6A, -2);
  EXPECT_EQ(sim.readSubWord(0x9E6A), -2);
  // Words are big-endian: the low byte of -2 stored at 9E6Ah sits at 9E6Bh as FEh.
  EXPECT_EQ(sim.readSubByte(0x9E6B), 0xFE);
  // Only the low bits of the address select the byte, so FF90BAh and 90BAh name the same long;
  // 80000001h reads back signed.
  sim.writeSubLong(0xFF90BA, 0x80000001);  // the high bits of the address do not matter
  EXPECT_EQ(sim.readSubLong(0x90BA), -0x7FFFFFFF);
  // Offset 2318 holds the last word of the 2320-byte actors array; its high byte 12h is what the
  // signed byte read returns.
  sim.writeWordAt(sim.actors, 2318, 0x1234);
  EXPECT_EQ(sim.readWordAt(sim.actors, 2318), 0x1234u);
  EXPECT_EQ(sim.readSignedByteAt(sim.actors, 2318), 0x12);
  sim.writeRamByte(ram::inventory, 0xFF82A9, 0x99);
  // 99h read as a signed byte is 99h - 100h = -67h.
  EXPECT_EQ(sim.readRamSignedByte(ram::inventory, 0xFF82A9), -0x67);

  struct Case {
    const char* what;
    std::function<void(Simulation&)> access;
    const char* reason;
  };
  const Case cases[] = {
      {"a sub-game word over the end", [](Simulation& s) { s.readSubWord(0x9E6B); },
       "console RAM FF9E6B lies outside sub_ram"},
      {"a sub-game byte before the start", [](Simulation& s) { s.writeSubByte(0x90B9, 1); },
       "console RAM FF90B9 lies outside sub_ram"},
      {"an actor word over the end", [](Simulation& s) { s.readWordAt(s.actors, 2319); },
       "byte 2319 of actors lies outside its 2320 bytes"},
      {"a title write past the end", [](Simulation& s) { s.writeTitleLong(0x900E, 1); },
       "the title's RAM past FF900F"},
      {"an object past its array", [](Simulation& s) { s.readRamLong(ram::objects, 0xFFB040); },
       "console RAM FFB040 lies outside objects"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reason is cleared before each case so that an earlier case's message cannot satisfy the
    // check.
    sim.stopReason.clear();
    const GameState before = sim.state();
    EXPECT_THROW(c.access(sim), Simulation::Stop);
    EXPECT_EQ(sim.stopReason, c.reason);
    // A stopping access throws before it changes anything, so the state matches its snapshot.
    EXPECT_TRUE(sameState(sim.state(), before));
  }
  // The title's reads give 0 outside instead of stopping.
  sim.title_ram.back() = 7;
  // The last title byte at FF900Fh holds 7, so the word at 900Eh reads 7; the word at 900Fh would
  // run past the end, and 83DEh lies outside, so both give 0.
  EXPECT_EQ(sim.readTitleWord(0x900E), 7);
  EXPECT_EQ(sim.readTitleWord(0x900F), 0);
  EXPECT_EQ(sim.readTitleLong(0x83DE), 0);
}

TEST(Simulation, EveryTickPathStopsAtTheRoutineNotBuiltYet) {
  struct Case {
    const char* what;
    void (*set)(Simulation&);
    const char* reason;
    char kind;
  };
  const Case cases[] = {
      // The story's V-blank: nothing to record without a Screen.
      {"front end", [](Simulation& s) { s.front = 3; }, "", 0},
      // The lives screen's first V-blanks draw and wait: inside a sub-game without a ROM check.
      {"a Screen inside a sub-game",
       [](Simulation& s) {
         s.in_subgame = 1;
         s.screen_kind = 3;
       },
       "", 'W'},
      {"a sub-game",
       [](Simulation& s) {
         s.in_subgame = 1;
         s.mode = 3;
       },
       "subgame 3's rules (S7)", 'G'},
      // The same in the main game, which ends with the ROM check (this ROM has no lives list).
      {"a Screen of the game", [](Simulation& s) { s.screen_kind = 3; },
       "a ROM table that was not exported (03ED2C)", 'W'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimFixture f;
    c.set(f.sim);
    EXPECT_EQ(f.sim.tickKind(), c.kind);
    // fadeVblanks starts nonzero so the check shows that step zeroes it on every path, as it
    // stores the tick number 41.
    f.sim.fadeVblanks = 20;
    f.sim.step(0x10, 41);
    EXPECT_EQ(f.sim.stopReason, c.reason);
    EXPECT_EQ(f.sim.tickNumber, 41);
    EXPECT_EQ(f.sim.fadeVblanks, 0);
  }
}

TEST(Simulation, AStopInTheTickIsNotReplacedByTheRomCheck) {
  SimFixture f;
  // A failed ROM read is already recorded before the tick, so the ROM check would have a message
  // to report.
  f.rom.readByte(0);  // a failed read, of address 0 at that
  f.sim.front = 2;
  // With title_ram cut to 16 bytes, the front end's first write throws, and that reason must
  // survive the later ROM check.
  f.sim.title_ram.resize(16);  // the title's first write of the tick falls outside
  f.sim.step(0, 1);
  EXPECT_EQ(f.sim.stopReason, "the title's RAM past FF900F");
}

TEST(Simulation, EntriesOfRoutinesNotBuiltYetStopCleanly) {
  SimFixture f;
  // replayGameOver returns false and leaves the simulation usable instead of throwing.
  EXPECT_FALSE(f.sim.replayGameOver({0x80}, [](unsigned long) {}));
}

}  // namespace
}  // namespace sim
