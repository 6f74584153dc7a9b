// The demo data's ROM tables against the routines that read them: every fixed table is exported
// as far as its reader indexes it, every list ends where its reader stops, and every pointer in
// a table leads to exported bytes of the shape the reader expects. These reads cannot all be
// reached by playing yet (most routines wait to be built), so they are walked here directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/pictures.h"
#include "core/world.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/rom_view.h"

namespace {

class RomReads : public DemoRomTest {
 protected:
  void SetUp() override {
    DemoRomTest::SetUp();
    if (HasFatalFailure()) return;
    pictures = loadPictures(kDemoSource);
    ASSERT_FALSE(pictures.empty());
  }

  // True when every byte of [address, address + length) is exported; the first missing byte is
  // reported with the reader's name.
  bool exported(uint32_t address, uint32_t length, const std::string& reader) {
    rom->clearMissing();
    for (uint32_t a = address; a < address + length; ++a) rom->readByte(a);
    if (!rom->readFailed()) return true;
    ADD_FAILURE() << reader << ": " << std::hex << std::uppercase << rom->firstMissing
                  << "h is not exported";
    return false;
  }

  // Walks a list of records of `step` bytes from `address` until `ends` holds for a record
  // (it reads the first `mark` bytes of a record); false when a record is not exported or no end
  // comes within `limit` records.
  bool endsWithin(uint32_t address, uint32_t step, uint32_t mark, int limit,
                  const std::function<bool(uint32_t)>& ends, const std::string& reader) {
    for (int k = 0; k < limit; ++k, address += step) {
      if (!exported(address, mark, reader)) return false;
      if (ends(address)) return true;
      if (!exported(address, step, reader)) return false;
    }
    ADD_FAILURE() << reader << ": no end within " << limit << " records";
    return false;
  }

  // A sequence: delay, loop entry, frames, FFFFh; the loop entry names a frame.
  void expectSequence(uint32_t address, const std::string& reader) {
    std::string what = reader + " (sequence " + hex(address) + ")";
    if (!exported(address, 4, what)) return;
    int frames = 0;
    if (!endsWithin(
            address + 4, 2, 2, 64, [&](uint32_t a) { return rom->readWord(a) == 0xFFFF; }, what))
      return;
    while (rom->readWord(address + 4 + 2 * frames) != 0xFFFF) ++frames;
    EXPECT_GT(frames, 0) << what;
    EXPECT_LT(rom->readWord(address + 2), frames) << what << " loops onto its end mark";
  }

  // The frame words of an exported sequence (empty when it does not end).
  std::vector<int64_t> sequenceFrames(uint32_t address) {
    std::vector<int64_t> frames;
    for (uint32_t a = address + 4; frames.size() < 64; a += 2) {
      int64_t w = rom->readWord(a);
      if (rom->readFailed()) return {};
      if (w == 0xFFFF) return frames;
      frames.push_back(w);
    }
    return {};
  }

  // A sprite bank list: 8-byte entries {picture block, selection list} up to the block
  // FFFFFFFFh; each picture exported, each selection list ended by FFFFh and inside its picture.
  void expectBankList(uint32_t list, const std::string& reader) {
    std::string what = reader + " (bank list " + hex(list) + ")";
    int frames = 0;
    for (int k = 0; k < 16; ++k, list += 8) {
      if (!exported(list, 4, what)) return;
      uint32_t block = static_cast<uint32_t>(rom->readLong(list));
      if (block == 0xFFFFFFFF) return;
      if (!exported(list, 8, what)) return;
      frames +=
          expectSelections(block, static_cast<uint32_t>(rom->readLong(list + 4)), frames, what);
    }
    ADD_FAILURE() << what << ": no end mark";
  }

  // One selection list out of the picture `block`; the number of frames it makes.
  int expectSelections(uint32_t block, uint32_t selection, int framesBefore,
                       const std::string& reader) {
    std::string what = reader + ", selection " + hex(selection);
    const auto picture = pictures.find(block);
    EXPECT_NE(picture, pictures.end()) << what << ": picture " << hex(block);
    int frames = 0;
    for (; frames < 256; ++frames, selection += 10) {
      if (!exported(selection, 2, what)) return frames;
      if (rom->readWord(selection) == 0xFFFF) return frames;
      if (!exported(selection, 10, what)) return frames;
      int64_t column = rom->readSignedWord(selection + 2);
      int64_t row = rom->readSignedWord(selection + 4);
      int64_t width = rom->readWord(selection + 6);
      int64_t height = rom->readWord(selection + 8);
      if (column < 0) {
        EXPECT_LT(-column, framesBefore + frames) << what << ": reuses a frame not made yet";
      } else if (picture != pictures.end()) {
        EXPECT_LE(column + width, picture->second.width) << what;
        EXPECT_LE(row + height, picture->second.height) << what;
      }
    }
    ADD_FAILURE() << what << ": no end mark";
    return frames;
  }

  static std::string hex(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%06Xh", address);
    return text;
  }

  std::map<uint32_t, Picture> pictures;
};

// Fixed tables, each as far as its reader indexes it.
TEST_F(RomReads, FixedTablesAreExportedAsFarAsTheirReadersIndex) {
  struct Range {
    uint32_t address;
    uint32_t length;
    const char* reader;
  };
  static const Range kRanges[] = {
      {0x25E0, 4, "initGameCounters: the door locks"},
      {0x1E9C, 16, "takeExits: area 29's lower exits"},
      {0x1BD2, 128, "stepBubbles: speed and acceleration by random (127) AND 15"},
      {0x3636, 52, "checkHazardRect: the deadly places with their restart points"},
      {0x3D5E, 236, "buildStarCount: point places by row, slot, column and shown digits"},
      {0x3E4E, 150, "buildStarCount: the digits' glyphs, 15 bytes a digit"},
      {0x44EE, 64, "drawGameOverWords: the two words' rows"},
      {0x4A22, 16, "scheduleRain: rain lengths and waits"},
      {0x50E6, 80, "placeAction: the rope places"},
      {0x51F8, 200, "loadRope: ten rope records"},
      {0x7956, 8, "stepSwinger: the target angles"},
      {0xA9C0, 60, "newGame, the area routines: the platform records"},
      {0xAFB0, 16, "stepFlyingActor: the speeds"},
      {0xB172, 8, "stepDriftingActor: the steps"},
      {0xC634, 64, "stepDriftingActor, area 10's platform: the wave"},
      {0xC674, 64, "stepFlyingActor, updateHints, drawScreenFrame: the bounce"},
      {0xCD96, 8, "the swap puzzle's cursor corners"},
      {0xCD9E, 32, "the swap puzzle's arrow bob"},
      {0xCDBE, 9, "the swap puzzle's cursor states 0..8"},
      {0xD5B4, 5, "the swap puzzle's bird before its throw"},
      {0xD6A8, 16, "the swap puzzle's thrown things"},
      {0xDA54, 64, "the swap puzzle's shuffle: neighbour lists of 16 slots"},
      {0xE30E, 12, "stepArcheryWalk: number 7's start and walk"},
      {0xE34A, 12, "stepArcheryWalk: number 8's start and walk"},
      {0xE438, 40, "the walking hero after archery"},
      {0xE4B8, 18, "drawArcher: the frame offset by gauge 0..8"},
      {0xE62A, 32, "stepCrosshair: the wobble"},
      {0xE7A6, 16, "stepArrow: the frame lists by kind"},
      {0xE9E2, 110, "stepTargets: eleven creature paths"},
      {0xEC98, 18, "stepShots: the shot frames"},
      {0xEDE2, 8, "stepFigures: the frame lists by type"},
      {0xF5C2, 356, "the sea's set-up: the tile animation records"},
      {0xFC06, 8, "the sea's bubbles: carrying time by size"},
      {0xFC28, 16, "the sea's bubbles: looks by size"},
      {0x100E4, 15, "the sea's float and plank"},
      {0x108A4, 62, "the minecart's wreck"},
      {0x1094E, 16, "the minecart's ladder"},
      {0x1095E, 42, "the minecart's climbing hero"},
      {0x109D0, 64, "the minecart's leaving"},
      {0x10B6C, 552, "the minecart's track tiles"},
      {0x10DC4, 60, "the minecart's junctions 24..35"},
      {0x12C2A, 10, "stepLanguageCursor: the bar widths"},
      {0x12E1E, 240, "stepLanguageChoice: the pieces' frames"},
      {0x130D2, 12, "stepCodeMenu: the sub-game of each row"},
      {0x131EE, 14, "drawCursorBar: the code menu's bar widths"},
      {0x131FC, 14, "drawCursorBar: the code menu's bar rows"},
      {0x132CE, 32, "stepCodeMenu: the arrow frames"},
      {0x133E8, 6, "composeSubgameScene: the ending's label"},
      {0x1351C, 16, "composeSubgameScene: the ending's shimmer"},
      {0x13600, 92, "composeSubgameScene: the ending's glyphs"},
      {0x13852, 480, "composeFrontEndScreen, composeSubgameScene: the colour lines"},
      {0x14820, 640, "drawStarRing, stepTitle: sine and cosine"},
      {0x14C20, 1024, "placeRopePoints, updateRope: the rope sine"},
      {0x15822, 1024, "setUpTitle, stepTitle: the title wave"},
      {0x15C22, 320, "setUpTitle: the cloud bitmap"},
      {0x3E470, 160, "drawScreenFrame, composeNumberedScreen: the event screens"},
      {0x3E6D4, 248, "composeNumberedScreen: the item table"},
      {0x3E816, 2, "composeNumberedScreen: the empty slot's text"},
      {0x3E844, 204, "lookUpArea, composeAreaScene: the sprite banks of areas 0..50"},
      {0x3EC7C, 12, "composeNumberedScreen, composeSubgameScene: the common bank entry"},
  };
  for (const Range& range : kRanges) exported(range.address, range.length, range.reader);
  // The rectangles {x, y, width, height} that the use routines and placeAction test the hero or
  // an object against (heroTouchesRomRect, objectInRect), the door keys' among them.
  for (uint32_t rect :
       {0x2772u, 0x2782u, 0x278Au, 0x2792u, 0x279Au, 0x27A2u, 0x27AAu, 0x4F78u, 0x4F80u, 0x4F88u,
        0x62F6u, 0x7F46u, 0x844Cu, 0x8830u, 0x93A0u, 0x951Cu, 0x9524u, 0x96D8u, 0x97C8u, 0x9DA8u,
        0x9E2Cu, 0x9E34u, 0x9E82u, 0x9F30u, 0x9F38u, 0x9FBAu, 0x9FC2u, 0x9FFEu, 0xA04Cu, 0xA0DAu,
        0xA0E2u, 0xA180u, 0xA1DAu, 0xA220u, 0xA268u, 0xA2ACu, 0xA2E8u, 0xA36Eu, 0xA376u, 0xA3BCu,
        0xA4F6u, 0xA53Au, 0xA5CAu, 0xA650u, 0xA68Cu, 0xA7EEu, 0xA82Au, 0xA886u, 0xA8C2u}) {
    if (exported(rect, 8, "useObject, placeAction: the rectangle " + hex(rect))) {
      EXPECT_GT(rom->readSignedWord(rect + 4), 0) << hex(rect) << " has no width";
      EXPECT_GT(rom->readSignedWord(rect + 6), 0) << hex(rect) << " has no height";
    }
  }
}

// Every animation sequence a routine names or a table points at ends and loops onto a frame.
TEST_F(RomReads, SequencesEndAndLoopOntoAFrame) {
  static const std::pair<uint32_t, const char*> kSequences[] = {
      {0x10390, "the sea: the hero on the plank"},
      {0x11C10, "the tower's barrels, rolling right"},
      {0x11C26, "the tower's barrels, rolling left"},
      {0x11F0E, "stepTowerVictory: the dance at the top"},
  };
  for (const auto& [address, reader] : kSequences) expectSequence(address, reader);
  // Area 28's timed sprites: 14-byte descriptions whose first long is a sequence.
  for (uint32_t d = 0x895A; d < 0x895A + 56; d += 14) {
    if (exported(d, 14, "stepTimedSprite")) {
      expectSequence(static_cast<uint32_t>(rom->readLong(d)), "stepTimedSprite");
    }
  }
  // The minecart's creatures of type 0 carry their sequence at +36.
  uint32_t actor = 0x13BCE;
  for (int k = 0; k < 40; ++k, actor += 58) {
    if (!exported(actor, 4, "the minecart's creatures")) break;
    if (rom->readSignedLong(actor) < 0) break;
    if (!exported(actor, 58, "the minecart's creatures")) break;
    if (rom->readLong(actor) == 0) {
      expectSequence(static_cast<uint32_t>(rom->readLong(actor + 36)),
                     "stepActorSequence on a minecart creature");
    }
  }
}

// The sprite banks of the areas, the screens and the front end: every list ends, every picture
// is exported and every selection lies inside its picture.
TEST_F(RomReads, SpriteBankListsAndScreenRecordsHoldTogether) {
  for (uint32_t area = 0; area <= 50; ++area) {
    expectBankList(static_cast<uint32_t>(rom->readLong(0x3E844 + 4 * area)),
                   "composeAreaScene, area " + std::to_string(area));
  }
  expectBankList(0x3ED28, "composeLivesScreen");
  expectBankList(0x15D62, "composeTitleScreen");
  expectBankList(0x680EC, "composeFrontEndScreen: the menus");
  expectBankList(0x6811C, "composeFrontEndScreen: the code menu");
  // Single entries of the sub-game pictures.
  for (uint32_t entry : {0x3EC7Cu, 0x68080u, 0x6808Cu, 0x68098u, 0x680A4u, 0x680B0u, 0x680BCu,
                         0x680C8u, 0x680D4u, 0x680E0u, 0x680F8u, 0x68104u}) {
    if (exported(entry, 8, "composeSubgameScene, entry " + hex(entry))) {
      expectSelections(static_cast<uint32_t>(rom->readLong(entry)),
                       static_cast<uint32_t>(rom->readLong(entry + 4)), 0,
                       "composeSubgameScene, entry " + hex(entry));
    }
  }
  // Event screens 1..39: picture, bank list, then {x, y, frame} entries up to FFFFh within
  // 512 bytes of the record.
  for (uint32_t event = 1; event < 40; ++event) {
    std::string what = "drawScreenFrame, event " + std::to_string(event);
    uint32_t record = static_cast<uint32_t>(rom->readLong(0x3E470 + 4 * event));
    if (!exported(record, 10, what)) continue;
    uint32_t block = static_cast<uint32_t>(rom->readLong(record));
    if (block != 0) {
      EXPECT_TRUE(pictures.count(block)) << what;
    }
    expectBankList(static_cast<uint32_t>(rom->readLong(record + 4)), what);
    uint32_t entry = record + 10;
    while (entry < record + 512 && exported(entry, 2, what) && rom->readWord(entry) != 0xFFFF) {
      exported(entry, 6, what);
      entry += 6;
    }
  }
}

// Lists and pointer tables of the sub-games and the front end end where their readers stop.
TEST_F(RomReads, SubgameAndFrontEndListsEnd) {
  auto word = [&](uint32_t a) { return rom->readWord(a); };
  endsWithin(
      0x151C0, 1, 1, 32, [&](uint32_t a) { return rom->readByte(a) == 0xFF; },
      "stepTitle: the code sequence");
  endsWithin(
      0x1365C, 1, 1, 4096, [&](uint32_t a) { return rom->readByte(a) == 0xFF; },
      "stepTowerCredits: the credits");
  for (uint32_t a = 0x1365C; rom->readByte(a) != 0xFF && !rom->readFailed(); ++a) {
    if (rom->readByte(a) != 0x0A) exported(0x13600 + rom->readByte(a), 1, "the credits' glyphs");
  }
  // The ending's label: six characters, each through the same glyph table.
  for (uint32_t m = 0; m < 6; ++m) {
    if (exported(0x133E8 + m, 1, "composeSubgameScene: the ending's label"))
      exported(0x13600 + uint32_t(rom->readByte(0x133E8 + m)), 1, "the label's glyphs");
  }
  endsWithin(
      0xD42C, 2, 2, 256, [&](uint32_t a) { return word(a) == 0x8000; }, "the swap puzzle's sway");
  endsWithin(
      0xD4AE, 2, 2, 256, [&](uint32_t a) { return word(a) == 0x8000; },
      "the swap puzzle's small sway");
  for (uint32_t slot = 0; slot < 16; ++slot) {
    exported(static_cast<uint32_t>(rom->readLong(0xDA54 + 4 * slot)), 16,
             "the swap puzzle's neighbours of slot " + std::to_string(slot));
  }
  endsWithin(
      0xF57E, 8, 4, 64, [&](uint32_t a) { return rom->readSignedLong(a) < 0; },
      "the sea's tile animations");
  for (uint32_t size = 0; size < 4; ++size) {
    uint32_t looks = static_cast<uint32_t>(rom->readLong(0xFC28 + 4 * size));
    exported(looks + 10, 2, "the sea's bursting bubble");
    endsWithin(
        looks, 2, 2, 64, [&](uint32_t a) { return word(a) == 0xFFFF; }, "the sea's bubble frames");
    endsWithin(
        0xFD6C + 4 * size, 1, 1, 64, [&](uint32_t a) { return rom->readByte(a) == 0x80; },
        "the sea's bubble rock test");
  }
  endsWithin(
      0x13A9E, 10, 2, 256, [&](uint32_t a) { return word(a) == 0xFFFF; }, "the sea's stars");
  endsWithin(
      0x13B04, 10, 2, 256, [&](uint32_t a) { return word(a) == 0xFFFF; }, "the minecart's stars");
  endsWithin(
      0x10B62, 2, 2, 16, [&](uint32_t a) { return word(a) == 0xFFFF; }, "the minecart's exits");
  for (uint32_t tile = 0; tile < 69; ++tile) {
    exported(static_cast<uint32_t>(rom->readLong(0x10B6C + 8 * tile)), 32,
             "the minecart's path of tile " + std::to_string(tile));
    exported(static_cast<uint32_t>(rom->readLong(0x10B70 + 8 * tile)), 32,
             "the minecart's frames of tile " + std::to_string(tile));
  }
  for (uint32_t kind = 0; kind < 4; ++kind) {
    exported(static_cast<uint32_t>(rom->readLong(0xE7A6 + 4 * kind)), 10,
             "stepArrow: the frames of kind " + std::to_string(kind));
  }
  for (uint32_t type = 0; type < 2; ++type) {
    endsWithin(
        static_cast<uint32_t>(rom->readLong(0xEDE2 + 4 * type)), 2, 2, 256,
        [&](uint32_t a) { return rom->readSignedWord(a) < 0; }, "stepFigures");
  }
  endsWithin(
      0xED70, 2, 2, 64, [&](uint32_t a) { return word(a) == 0xFFFF; }, "stepOrnaments");
  for (uint32_t script : {0xE930u, 0xE94Eu, 0xE956u}) {
    endsWithin(
        script, 2, 2, 64, [&](uint32_t a) { return word(a) == 0xFFFF; }, "stepWalkerScript");
  }
}

// The tables of the creature types 6 to 14: a sequence for every state a routine sets, frames
// that end the states the routines wait for, and the buzzer's way out of every corner it can
// be pressed into.
TEST_F(RomReads, CreatureTablesHoldTheirStates) {
  struct StateTable {
    uint32_t table;
    int states;
    const char* reader;
  };
  static const StateTable kTables[] = {
      {0xB266, 2, "stepCrawlingActor"},         {0xB39A, 2, "stepPacingActor (type 7)"},
      {0xBD28, 2, "stepPacingActor (type 14)"}, {0xB740, 4, "stepChargingActor"},
      {0xB898, 4, "stepHoppingActor"},
  };
  auto stateSequence = [&](uint32_t table, int state) {
    return static_cast<uint32_t>(rom->readLong(table + 4 * static_cast<uint32_t>(state)));
  };
  auto shows = [&](uint32_t sequence, int64_t frame) {
    std::vector<int64_t> frames = sequenceFrames(sequence);
    return std::find(frames.begin(), frames.end(), frame) != frames.end();
  };
  for (const StateTable& t : kTables) {
    if (!exported(t.table, 4 * static_cast<uint32_t>(t.states), t.reader)) continue;
    for (int state = 0; state < t.states; ++state) {
      expectSequence(stateSequence(t.table, state), t.reader);
    }
  }
  expectSequence(0xBEE6, "stepDrippingActor");
  expectSequence(0xBEFA, "stepDrippingActor");
  // The crawler moves on 66 to 65; the charger's turns end on 5 and 3; the hopper settles on 1
  // and lands on 10; the drip falls on 6.
  std::vector<int64_t> crawl = sequenceFrames(stateSequence(0xB266, 0));
  static const int64_t kCrawlStep[] = {66, 65};
  EXPECT_NE(std::search(crawl.begin(), crawl.end(), std::begin(kCrawlStep), std::end(kCrawlStep)),
            crawl.end());
  EXPECT_TRUE(shows(stateSequence(0xB740, 2), 5));
  EXPECT_TRUE(shows(stateSequence(0xB740, 3), 3));
  EXPECT_TRUE(shows(stateSequence(0xB898, 1), 1));
  EXPECT_TRUE(shows(stateSequence(0xB898, 2), 10));
  EXPECT_TRUE(shows(stateSequence(0xB898, 3), 10));
  EXPECT_TRUE(shows(0xBEE6, 6));
  if (exported(0xB90E, 8, "stepHoppingActor: the next states")) {
    for (uint32_t k = 0; k < 8; ++k) EXPECT_LE(rom->readByte(0xB90E + k), 1) << k;
  }
  endsWithin(
      0xBB82, 2, 2, 64, [&](uint32_t a) { return rom->readSignedWord(a) < 0; }, "stepFlaringActor");
  exported(0xBC78, 30, "stepLeapingActor: the frame by speed");
  // The buzzer: a heading list for each wall combination it can meet (left or right, top or
  // floor), whose headings all lead away from those walls.
  if (!exported(0xB662, 64, "stepBuzzingActor: the headings")) return;
  for (uint32_t walls : {1u, 2u, 4u, 8u, 5u, 6u, 9u, 10u}) {
    std::string what = "stepBuzzingActor, walls " + std::to_string(walls);
    if (!exported(0xB59C + 4 * walls, 4, what)) continue;
    uint32_t list = static_cast<uint32_t>(rom->readLong(0xB59C + 4 * walls));
    ASSERT_NE(list, 0u) << what;
    if (!exported(list, 2, what)) continue;
    int64_t count = rom->readWord(list);
    EXPECT_GT(count, 0) << what;
    if (!exported(list + 2, 2 * static_cast<uint32_t>(count), what)) continue;
    for (int64_t k = 0; k < count; ++k) {
      uint32_t d = static_cast<uint32_t>(rom->readWord(list + 2 + 2 * k) & 7);
      int64_t dx = rom->readSignedLong(0xB662 + 8 * d);
      int64_t dy = rom->readSignedLong(0xB666 + 8 * d);
      EXPECT_TRUE(!(walls & 1) || dx >= 0) << what;
      EXPECT_TRUE(!(walls & 2) || dx <= 0) << what;
      EXPECT_TRUE(!(walls & 4) || dy >= 0) << what;
      EXPECT_TRUE(!(walls & 8) || dy <= 0) << what;
    }
  }
}

// What each creature placed in the demo world reads, by its type and the states its record
// starts in or its routine sets: sequences, speed, step and wave tables, state tables, the
// buzzer's headings and wall lists, the hopper's next states and the frame lists.
TEST_F(RomReads, PlacedCreaturesReadOnlyExportedTables) {
  auto word = [](const world::Actor& r, size_t at) { return int64_t{r[at]} << 8 | r[at + 1]; };
  std::vector<world::Area> areas = world->areas;
  areas.insert(areas.end(), world->mapless_areas.begin(), world->mapless_areas.end());
  for (const world::Area& area : areas) {
    for (const world::Actor& r : area.actors) {
      ASSERT_GE(r.size(), 58u);
      const int64_t type = word(r, 2);
      const std::string what =
          "a creature of type " + std::to_string(type) + " in area " + std::to_string(area.id);
      // The sequence of every state the record names or the routine sets.
      auto states = [&](uint32_t table, std::vector<int64_t> list) {
        for (int64_t state : list) {
          const uint32_t entry = table + 4 * static_cast<uint32_t>(state);
          if (exported(entry, 4, what)) {
            expectSequence(static_cast<uint32_t>(rom->readLong(entry)), what);
          }
        }
      };
      switch (type) {
        case 0:
          expectSequence(0xBDB6, what);
          break;
        case 1:
          expectSequence(0xBDC4, what);
          break;
        case 2:
          expectSequence(0xBDD2, what);
          break;
        case 3:
          break;
        case 4:
          expectSequence(area.id == 50 ? 0xBDEE : 0xBDE4, what);
          exported(0xAFB0, 16, what);
          exported(0xC674, 64, what);
          break;
        case 5:
          expectSequence(0xBDF8, what);
          exported(0xB172, 8, what);
          exported(0xC634, 64, what);
          break;
        case 6:
          states(0xB266, {word(r, 36)});
          break;
        case 7:
          states(0xB39A, {word(r, 36)});
          break;
        case 14:
          states(0xBD28, {word(r, 36)});
          break;
        case 8:
          exported(0xB662, 64, what);
          for (uint32_t walls : {1u, 2u, 4u, 5u, 6u, 8u, 9u, 10u}) {
            if (!exported(0xB59C + 4 * walls, 4, what)) continue;
            const uint32_t list = static_cast<uint32_t>(rom->readLong(0xB59C + 4 * walls));
            if (exported(list, 2, what)) exported(list, 2 + 2 * rom->readWord(list), what);
          }
          break;
        case 9:
          states(0xB740, {0, 1, 2, 3});
          break;
        case 10:
          states(0xB898, {0, 1, 2, 3});
          exported(0xB90E, 8, what);
          break;
        case 11:
          expectSequence(0xBEE6, what);
          expectSequence(0xBEFA, what);
          break;
        case 12:
          endsWithin(
              0xBB82, 2, 2, 64, [&](uint32_t a) { return rom->readSignedWord(a) < 0; }, what);
          break;
        case 13:
          exported(0xBC78, 30, what);
          break;
        default:
          ADD_FAILURE() << what << ": no such type";
      }
    }
  }
}

}  // namespace
