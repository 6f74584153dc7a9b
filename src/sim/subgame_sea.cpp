// The sea, sub-game 2 ("plank and bubbles"): the hero rides a drifting plank until its script
// pushes him into the water, sinks to the bottom of a deep trench and climbs back to the surface
// on rising bubbles before his oxygen runs out; the exit at the top right wins, drowning loses.
// The state it owns: the sub-game words FF90DAh..FF9E6Bh it names below (through the sub-game RAM
// accessors, addresses from the ROM's lists and from the state included), `seaScreen` (the data
// image, made once and shared by copies, never written), `seaItems` (the trench's stars, read
// once), `seaFrameOffset`, and `itemListOverride` during every sea V-blank.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "sim/animation.h"
#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// ---- Sub-game words (console addresses, low 16 bits)
constexpr uint32_t kTargetX = 0x90DA;        // the hero's walking target during the plank sequence
constexpr uint32_t kBounceSpeed = 0x90E8;    // byte: the plank's bounce speed counter (signed)
constexpr uint32_t kBounceRunning = 0x90E9;  // byte: FFh while a bounce runs
constexpr uint32_t kResult = 0x90FE;         // the result word: FFFFh once drowned
constexpr uint32_t kScriptFlag = 0x9102;     // byte: the plank script's last flag byte
constexpr uint32_t kStage = 0x9103;          // byte: the plank sequence's stage 0..5
constexpr uint32_t kFilling = 0x9108;        // the oxygen filling during the plank sequence
constexpr uint32_t kCleared = 0x910C;        // cleared at every V-blank
constexpr uint32_t kState = 0x910E;          // 0 playing, 1.. drowned, 8000h leaving
constexpr uint32_t kCamera = 0x9110;         // the camera's y
constexpr uint32_t kZero = 0x9112;
constexpr uint32_t kLatch = 0x9114;       // the plank's push latch, underwater the jump latch
constexpr uint32_t kXBefore = 0x9116;     // the hero's x before this V-blank's walk
constexpr uint32_t kStepY = 0x9118;       // the hero's y after a step up walking right
constexpr uint32_t kCameraBand = 0x911A;  // the camera's y AND 7F0h
constexpr uint32_t kPlankX = 0x911E;
constexpr uint32_t kPlankY = 0x9120;
constexpr uint32_t kBob = 0x9122;  // the plank's bobbing counter: 0 still, 1..29 running
constexpr uint32_t kSplash = 0x9124;
constexpr uint32_t kOxygen = 0x9126;
constexpr uint32_t kScriptAt = 0x9128;
constexpr uint32_t kLandings = 0x912A;
constexpr uint32_t kPushes = 0x912C;
constexpr uint32_t kPatternBase = 0x9136;
// Holds a copy of the ROM's tile-animation records, so their counters can change.
// seaTileAnimations reaches each record through the run list's address. A record holds the reload
// period at +0, the countdown at +2 and the current frame offset at +4, followed by frame words
// from +6 that end with a negative word.
constexpr uint32_t kTileRecords = 0x9142;
constexpr uint32_t kOnBubble = 0x9316;        // long: FFFF0000h OR the bubble's address, 0 none
constexpr uint32_t kOnBubbleBefore = 0x931A;  // long: the same for the V-blank before
constexpr uint32_t kSpawnCountdown = 0x931E;
// 16 records of 34 bytes take 544 bytes and end at 9540h, below the block table at 954Ah. A record
// is free while its x word is negative.
constexpr uint32_t kBubbles = 0x9320;
// 256 blocks of 8 bytes each: four pattern numbers per block, built at set-up from the screen
// table and kPatternBase.
constexpr uint32_t kBlockTable = 0x954A;

// A bubble record: 34 bytes, 16 of them.
constexpr int kBubbleCount = 16;
constexpr uint32_t kBubbleBytes = 34;
// The set-up loop zeroes only bytes 0..31 of each record, so that loop leaves the growing word at
// +32 as it was.
constexpr uint32_t kBubbleClearedBytes = 32;
constexpr uint32_t kBubX = 0;
constexpr uint32_t kBubY = 2;  // long 16.16, the word its integer part
constexpr uint32_t kBubSpeed = 6;
constexpr uint32_t kBubAccel = 10;
constexpr uint32_t kBubSize = 14;
constexpr uint32_t kBubTarget = 16;
// A byte offset into the size's frame list, stepped by 2 and wrapped to 0 at an FFFFh word.
constexpr uint32_t kBubFrameOffset = 18;
// Counts down each V-blank. At 0 it is reloaded from the period and the frame offset advances.
constexpr uint32_t kBubFrameCount = 20;
constexpr uint32_t kBubPeriod = 22;
constexpr uint32_t kBubFrame = 24;
// Counts the V-blanks the hero may stand on the bubble. When it reaches 0 the bubble bursts and
// throws him off.
constexpr uint32_t kBubCarry = 26;
// 0 while intact. From 1 it counts up each V-blank, and the slot is freed when it reaches 12.
constexpr uint32_t kBubBursting = 28;
// While size is below target, the size grows by one each time this 20-V-blank countdown runs out.
constexpr uint32_t kBubGrowing = 32;

// ---- ROM addresses
constexpr uint32_t kBobTable = 0x100E4;       // bytes: the float's frames and the plank's heights
constexpr uint32_t kTileRunList = 0xF57E;     // 8-byte entries naming the tile records to run
constexpr uint32_t kTileRecordsRom = 0xF5C2;  // ..F725h, copied to FF9142h
constexpr uint32_t kTileRecordsRomEnd = 0xF726;
constexpr uint32_t kBubbleCarry = 0xFC06;   // words by size: how long a bubble carries the hero
constexpr uint32_t kBubbleLooks = 0xFC28;   // longs by size: the size's frame list
constexpr uint32_t kBubbleShapes = 0xFD6C;  // bytes by size (4 each): row offsets, ended by 80h
constexpr uint32_t kItemList = 0x13A9E;
constexpr uint32_t kPatternLists[] = {0x3EC80, 0x68090, 0x680A8, 0x680B4};

// ---- The data image
constexpr size_t kImageBytes = 0x10000;
constexpr size_t kScreenAt = 0x100;
constexpr size_t kScriptAtImage = 0x1A00;
// The rock map lies 1400h bytes into the seabed bitmap placed at 100h. Each 64-pixel-wide band of
// columns owns 256 bytes, one byte per 8-pixel row.
constexpr size_t kRockMap = 0x1500;
// 500h bytes make 5 bands of 64 pixels (320 pixels wide) by 256 rows of 8 pixels (2048 pixels
// deep).
constexpr int64_t kRockCells = 0x500;
constexpr char kScreenTable[] = "sub2_screen";
constexpr char kScriptTable[] = "sub2_script_buffer";
constexpr char kSeabedTable[] = "sub2_seabed_bitmap";

// ---- The hero's animation sequences
constexpr uint32_t kSeqFallIn = kSeqJumpUp;
constexpr uint32_t kSeqDrowned = kSeqDieInWater;
constexpr uint32_t kSeqRiding = 0x10390;

constexpr int64_t kMenuMusic = 9;
// Oxygen shifted right by 7 gives the panel level. Full oxygen gives 2000h >> 7 = 64, drawn as 8
// segments of 8.
constexpr int64_t kOxygenFull = 0x2000;
// The hero at or above this y refills oxygen instead of draining it.
constexpr int64_t kSurfaceY = 149;
// The camera is the hero's y minus 96, so it stops following once the hero passes y 1951.
constexpr int64_t kCameraMost = 1855;
// The state counts up from 1 each V-blank after drowning, so the loss is reported 239 V-blanks
// later.
constexpr int64_t kLostAt = 240;
// While leaving, the hero moves right 1 pixel per V-blank. The win is reported only when x equals
// this exactly.
constexpr int64_t kWonAtX = 340;
constexpr int64_t kExitX = 272;
constexpr int64_t kExitY = 150;
// 8000h reads back as a negative word, which stepSea takes as the leaving branch.
constexpr int64_t kLeaving = 0x8000;

// The panel's bar script on `panel_anim`: delay 5, loop index 0, frames 76, 75, 74, 75.
constexpr int64_t kBarScript[] = {5, 0, 76, 75, 74, 75, -1};

}  // namespace

// ---- The data image and the rock map --------------------------------------------------------

namespace {

// The image the console builds from its three data blocks: zero-filled, then each table copied
// at its place (later ones overwrite), stopping at the image's end. Null when one is missing.
std::shared_ptr<const Bytes> buildSeaImage(const RomView& rom) {
  const auto* screen = rom.table(kScreenTable);
  const auto* script = rom.table(kScriptTable);
  const auto* seabed = rom.table(kSeabedTable);
  if (screen == nullptr || script == nullptr || seabed == nullptr) return nullptr;
  auto image = std::make_shared<Bytes>(kImageBytes, uint8_t{0});
  const auto place = [&](const std::vector<uint8_t>& table, size_t at) {
    // The copy is truncated at the image's end. A table that would run past 10000h loses its tail.
    const size_t count = std::min(table.size(), kImageBytes - at);
    std::copy_n(table.begin(), count, image->begin() + static_cast<std::ptrdiff_t>(at));
  };
  place(*screen, kScreenAt);
  place(*script, kScriptAtImage);
  // The seabed bitmap goes to the same offset as the screen block and, copied last, replaces the
  // bytes they share.
  place(*seabed, kScreenAt);
  return image;
}

// The rock bit of the 8 x 8 cell holding column px in cell row `row` (rows of 8 pixels). The
// console finds the byte with arithmetic shifts, so a negative column falls before the map and
// reads as no rock, like any cell index outside it.
bool rockCell(const Bytes& image, int64_t px, int64_t row) {
  if (px < 0) return false;
  // For px 130 and row 10: band 130 >> 6 = 2, so the index is 512 + 10 = 522. (130 >> 3) & 7 = 0
  // selects bit 7, the byte's top bit.
  const int64_t index = 256 * (px >> 6) + row;
  if (index < 0 || index >= kRockCells) return false;
  const uint8_t byte = image[kRockMap + static_cast<size_t>(index)];
  // The byte's highest bit is the leftmost 8-pixel column of its 64-pixel band.
  return (byte >> (7 - ((px >> 3) & 7)) & 1) != 0;
}

bool rockAt(const Bytes& image, int64_t px, int64_t py) {
  return rockCell(image, px, py >> 3);
}

}  // namespace

void Simulation::makeSeaScreen() {
  // Every step calls this, so the image is built on first use and later calls return at once.
  if (seaScreen) return;
  seaScreen = buildSeaImage(*rom);
  if (!seaScreen) stopWith("the plank and bubbles' data blocks (assets/data/subgames)");
}

bool Simulation::seaRock(int64_t px, int64_t py) const {
  // Without an image, nothing counts as rock.
  return seaScreen && rockAt(*seaScreen, px, py);
}

// ---- Set-up and step ------------------------------------------------------------------------

void Simulation::setUpSea() {
  clearSubgameState();
  // The music is started here only when code_menu is non-zero.
  if (code_menu != 0) {
    music = kMenuMusic;
    playMusic(kMenuMusic);
  }
  writeSubWord(kCamera, 0);
  // camera_x is kept equal to the camera word; seaCamera writes both.
  camera_x = 0;
  writeSubWord(kZero, 0);
  writeSubWord(kCleared, 0);

  // The trench's blocks take their patterns after those of the four lists loaded before them.
  int64_t patterns = 2;
  for (const uint32_t pointer : kPatternLists) {
    const uint32_t list = static_cast<uint32_t>(rom->readLong(pointer));
    for (uint32_t at = list;; at += 10) {
      if (rom->readFailed()) break;
      if (rom->readWord(at) == 0xFFFF) break;
      if (rom->readSignedWord(at + 2) >= 0) {
        patterns += rom->readWord(at + 6) * rom->readWord(at + 8);
      }
    }
  }
  writeSubWord(kPatternBase, patterns);

  const auto* screen = rom->table(kScreenTable);
  if (screen == nullptr) stopWith("the plank and bubbles' screen block (assets/data/subgames)");
  // Reads a big-endian word from the screen table. An offset whose second byte lies past the table
  // reads 0.
  const auto tableWord = [&](size_t o) -> int64_t {
    if (o + 1 >= screen->size()) return 0;
    return (*screen)[o] << 8 | (*screen)[o + 1];
  };
  const int64_t base = readSubWord(kPatternBase);
  for (uint32_t i = 0; i < 256; ++i) {
    // Blocks sit 20 to a row. Each block is 4 bytes wide in 160-byte rows of two 80-byte halves,
    // starting at byte 38. For i = 21: 38 + 160 + 4 = 202. The four words are stored in the order
    // o, o + 80, o + 2, o + 82.
    const size_t o = 38 + 160 * (i / 20) + 4 * (i % 20);
    const uint32_t block = kBlockTable + 8 * i;
    writeSubWord(block, base + tableWord(o));
    writeSubWord(block + 2, base + tableWord(o + 80));
    writeSubWord(block + 4, base + tableWord(o + 2));
    writeSubWord(block + 6, base + tableWord(o + 82));
  }

  // The state written here is replaced by 0 below. The camera band's FFFFh can never equal c AND
  // 7F0h, so the first seaCamera call always rewrites it.
  writeSubWord(kCleared, -1);
  writeSubWord(kState, -1);
  writeSubWord(kCameraBand, -1);
  // 164h bytes, 178 words, copied so the tile animations can count down in RAM.
  for (uint32_t at = kTileRecordsRom; at < kTileRecordsRomEnd; at += 2) {
    writeSubWord(kTileRecords + (at - kTileRecordsRom), rom->readWord(at));
  }
  lock = 0;
  on_object = 0;
  writeSubWord(kState, 0);
  for (int k = 0; k < kBubbleCount; ++k) {
    for (uint32_t b = 0; b < kBubbleClearedBytes; ++b)
      writeSubByte(kBubbles + kBubbleBytes * k + b, 0);
  }

  x = withWholePart(x, 128);
  y = withWholePart(y, 73);
  writeSubWord(kTargetX, 128);
  writeSubWord(kPlankY, 41);
  writeSubWord(kPlankX, 192);
  writeSubWord(kBob, 0);
  // A negative splash counter means no splash; seaSplash returns at once.
  writeSubWord(kSplash, -1);
  setHeroAnimation(kSeqStand);
  writeSubWord(kScriptAt, 0);
  writeSubWord(kLandings, 0);
  writeSubWord(kPushes, 0);
  writeSubByte(kStage, 0);
  writeSubByte(kBounceSpeed, 0);

  // seaPlank below reads the plank script from the image, so the image must exist before the first
  // drawing.
  makeSeaScreen();

  startSpriteList();
  seaFloat();
  // A non-zero value lets seaOxygen run its refill. With the hero at y 73 above the surface, 2
  // becomes 2 + 8 = 10.
  writeSubWord(kOxygen, 2);
  seaOxygen();
  seaPlank();
  seaPlankSequence();
  stepHeroAnimation();
  drawSprite(heroX() + 128, heroY() - readSubWord(kCamera) + 128, 0, heroSpriteFlags(), 0x00FFF6);

  // During the plank sequence the filling rises by 16 per V-blank to exactly 2000h, which takes
  // 512 V-blanks. It overwrites the oxygen each V-blank, so the bar fills while whatever seaOxygen
  // added or drained is discarded.
  writeSubWord(kFilling, 0);
  sub_phase = 0;
}

std::string Simulation::stepSea(uint8_t padByte, int64_t) {
  makeSeaScreen();
  itemListOverride = &Simulation::seaItems;
  readSubgameItems(kItemList, seaItems);
  // kCleared is zeroed on every V-blank.
  writeSubWord(kCleared, 0);

  if (sub_phase == 0) {
    const int64_t filling = readSubWord(kFilling);
    if (filling != kOxygenFull) writeSubWord(kFilling, filling + 16);
    writeSubWord(kOxygen, readSubWord(kFilling));
    startSpriteList();
    expression = 0;
    seaOxygen();
    // Before stage 2 the camera stays at the 0 set at set-up; it follows the hero from his fall
    // onwards.
    if (readSubByte(kStage) >= 2) seaCamera();
    seaSplash();
    stepHeroAnimation();
    drawSprite(heroX() + 128, heroY() - readSubWord(kCamera) + 128, 0, heroSpriteFlags(), 0x010064);
    seaTileAnimations();
    updateItems();
    seaFloat();
    seaPlank();
    seaPlankSequence();
    startWait(padByte);
    // Stage 5 ends the sequence; play begins at the next V-blank.
    if (readSubByte(kStage) == 5) sub_phase = 1;
    return "";
  }

  startSpriteList();
  seaOxygen();
  drawStarRing();
  const int64_t f = readSubWord(kState);
  if (f < 0) {
    // Walks right 1 pixel per V-blank and rises 1 pixel at each x divisible by 4. From the exit x
    // 272 to 340 takes 68 V-blanks.
    x = withWholePart(x, heroX() + 1);
    if ((heroX() & 3) == 0) y = withWholePart(y, heroY() - 1);
  } else {
    writeSubWord(kXBefore, heroX());
    y_prev = heroY();
    // After drowning, the body floats up only while its y is at least 150. vy starts at 0 and
    // falls by 200h per V-blank, so the rise speeds up. The state counts up either way.
    if (f > 0) {
      if ((heroY() & ~int64_t{1}) >= 150) {
        y = addLong(y, vy);
        seaVerticalSweep();
        seaFeetTest();
        vy = addLong(vy, -0x200);
      }
      writeSubWord(kState, f + 1);
    } else {
      // Restarts a sequence only when it changes, so a held direction doesn't reset the walk cycle
      // each V-blank.
      const auto start = [&](uint32_t sequence) {
        if (static_cast<uint32_t>(anim) != sequence) setHeroAnimation(sequence);
      };
      if ((padByte & kPadLeft) != 0) {
        start(kSeqWalkLeft);
        // 18000h is 1.5 pixels per V-blank in 16.16.
        x = addLong(x, -0x18000);
      } else if ((padByte & kPadRight) != 0) {
        start(kSeqWalkRight);
        x = addLong(x, 0x18000);
      } else {
        start(kSeqStand);
      }
      // Compares against the x saved in kXBefore before this V-blank's walk.
      seaHorizontalSweep();
      seaJump(padByte);
      const int64_t bubble = readSubLong(kOnBubble);
      // Gravity adds 1000h only while vy is at most 35FFFh. The fall speed therefore peaks at
      // 36FFFh, just under 3.5 pixels.
      if (bubble == 0) {
        settled = 0;
        if (vy <= 0x35FFF) vy = addLong(vy, 0x1000);
        y = addLong(y, vy);
      } else {
        const int64_t by = readSubWord(static_cast<uint32_t>(bubble) + kBubY);
        vy = 0;
        y = withWholePart(y, by - 22);
        y_prev = asWord(by - 21);
      }
      seaVerticalSweep();
      seaFeetTest();
    }
  }
  seaCamera();
  seaTileAnimations();
  seaBubbles();
  stepHeroAnimation();
  drawSprite(heroX() + 128, heroY() - readSubWord(kCamera) + 128, 0, heroSpriteFlags(), 0x00F20C);
  updateItems();
  seaFloat();
  // The exit needs the hero settled while playing, with x at least 272 and y at most 150.
  if (settled != 0 && readSubWord(kState) == 0 && heroX() >= kExitX && heroY() <= kExitY) {
    writeSubWord(kState, kLeaving);
    setHeroAnimation(kSeqWalkRight);
  }
  startWait(padByte);
  const int64_t state = readSubWord(kState);
  if (state < 0) return heroX() == kWonAtX ? "won" : "";
  if (state == kLostAt) return "lost";
  return "";
}

// ---- The camera, the oxygen and the panel ---------------------------------------------------

void Simulation::seaCamera() {
  // The hero's y minus 96, kept within 0..1855. Hero y 50 gives 0; hero y 2000 gives 1855.
  const int64_t c = std::clamp<int64_t>(heroY() - 96, 0, kCameraMost);
  writeSubWord(kCamera, c);
  camera_x = c;
  // The band word is written only when it changes.
  if (readSubWord(kCameraBand) != (c & 0x7F0)) writeSubWord(kCameraBand, c & 0x7F0);
}

void Simulation::seaOxygen() {
  int64_t o = readSubWord(kOxygen);
  // Once oxygen is 0 it stays 0, so the drowning below happens only once.
  if (o != 0) {
    if (heroY() <= kSurfaceY) {
      // Capping at 1FF8h before adding 8 keeps the refill at no more than 2000h.
      o = std::min<int64_t>(o, 0x1FF8) + 8;
    } else if ((cheats & kCheatFreezeTimers) == 0) {
      o = asWord(o - 1);
      if (o == 0) {
        writeSubWord(kState, 1);
        setHeroAnimation(kSeqDrowned);
        vy = 0;
        writeSubWord(kResult, 0xFFFF);
      }
    }
  }
  writeSubWord(kOxygen, o);
  // The panel level goes in damage's high word, and its low word is kept.
  damage = asLong((static_cast<uint64_t>(o >> 7) & 0xFFFFu) << 16 |
                  (static_cast<uint64_t>(damage) & 0xFFFFu));

  drawSprite(243, 329, 73, 0x10, 0x012538);
  drawSprite(248, 338, 77, 0x10, 0x012548);
  const int64_t level = static_cast<int64_t>((static_cast<uint64_t>(damage) >> 16) & 0xFFFFu);
  if (level != 0) {
    expression = 0;
    int64_t frame = 75;
    // A level of 15 or less shows the animated frame from panel_anim with expression 2; higher
    // levels use the fixed frame 75.
    if (level <= 15) {
      expression = 2;
      frame = readSignedWordAt(panel_anim, 0);
    }
    // Level 64: 64 AND 7 is 0, so the first sprite is at 256 and there are (64 + 7) / 8 = 8
    // sprites from 256 to 312. Level 13: the first is at 248 + 5 = 253 and there are 2, at 253 and
    // 261.
    const int64_t first = (level & 7) != 0 ? 248 + (level & 7) : 256;
    const int64_t count = (level + 7) / 8;
    for (int64_t k = 0; k < count; ++k) drawSprite(first + 8 * k, 338, frame, 0x10, 0x012586);
  }
  drawPanelBoxes(0x003090);
  stepScript(panel_anim, 0, kBarScript, std::size(kBarScript));
}

// ---- The float, the plank and its script, the plank sequence, the splash --------------------

void Simulation::seaFloat() {
  // Drawn only while the camera is above y 160.
  if (readSubWord(kCamera) >= 160) return;
  const int64_t w = readSubWord(kBob);
  const int64_t f = rom->readByte(kBobTable + static_cast<uint32_t>(w >> 1));
  // Once started, the counter runs 1..29 and then rests at 0 until seaPlankScript sets it to 1 at
  // a landing. The table index w >> 1 spans 0..14.
  if (w != 0) writeSubWord(kBob, w == 29 ? 0 : w + 1);
  // The camera-relative y is kept within 0..1FFh before the screen offset is added.
  drawSprite(223, ((97 - readSubWord(kCamera)) & 0x1FF) + 128, f, 0, 0x0100E2);
}

void Simulation::seaPlank() {
  seaPlankScript();
  const int64_t px = readSubWord(kPlankX);
  const int64_t py = asWord(readSubWord(kPlankY) - camera_x + 128);
  // A negative screen y, with the plank above the top, skips the drawing.
  if (py < 0) return;
  const int64_t bob = rom->readByte(kBobTable + static_cast<uint32_t>(readSubWord(kBob) >> 1));
  // seaFrameOffset applies only when bit 4 of the plank's x is clear: 116 normally, 118 during a
  // push, and 117 whenever bit 4 is set.
  const int64_t frame = (px & 0x10) != 0 ? 117 : 116 + seaFrameOffset;
  // The plank moves 8 pixels for every 32 steps of its x word. Its y adds the bob height plus 19,
  // kept to 7 bits.
  drawSprite(8 * (px >> 5) + 128, py + ((bob + 19) & 0x7F), frame, 1, 0x0100F8);
}

void Simulation::seaPlankScript() {
  // Reset on every V-blank; only a push byte sets it to 2.
  seaFrameOffset = 0;
  // The plank is scripted only in stages 0 and 1.
  if (readSubByte(kStage) > 1) return;
  if (readSubByte(kBounceRunning) != 0) {
    // The bounce speed is a signed byte starting at F0h, that is -16, and the plank moves by speed
    // >> 2 each V-blank. Over -16..19, the steps of -4, -3, -2, -1, 0, 1, 2, 3 and 4, four of
    // each, add to 0. The plank rises and comes back to its starting y in 36 V-blanks.
    int64_t a = static_cast<int8_t>(static_cast<uint8_t>(readSubByte(kBounceSpeed)));
    writeSubWord(kPlankY, readSubWord(kPlankY) + (a >> 2));
    a += 1;
    if (a == 20) {
      writeSubByte(kBounceRunning, 0);
      // Counts landings; stage 1 ends the ride at the fourth.
      writeSubWord(kLandings, readSubWord(kLandings) + 1);
      writeSubWord(kBob, 1);
      playEffect(3);
      a = 0;
    }
    writeSubByte(kBounceSpeed, a);
    return;
  }
  // The script starts at 1A00h in the image and its offset wraps within 64K.
  const size_t at = (kScriptAtImage + static_cast<uint16_t>(readSubWord(kScriptAt))) & 0xFFFF;
  const uint8_t b = (*seaScreen)[at];
  // An FFh byte doesn't advance the offset, so every later V-blank reads FFh again.
  if (b == 0xFF) {
    writeSubByte(kScriptFlag, 0);
    writeSubWord(kLatch, 0);
    return;
  }
  writeSubWord(kScriptAt, readSubWord(kScriptAt) + 1);
  writeSubByte(kScriptFlag, b);
  // One byte per V-blank. 08h moves the plank one step right, 40h pushes the hero and 10h starts a
  // bounce; the first bit set in that order wins.
  if ((b & 0x08) != 0) {
    writeSubWord(kPlankX, readSubWord(kPlankX) + 1);
  } else if ((b & 0x40) != 0) {
    // The latch makes only the first byte of a run of 40h bytes count a push and set a new target
    // 16 pixels to the right. A byte with none of the bits, or FFh, clears the latch.
    if (readSubWord(kLatch) == 0) {
      writeSubWord(kPushes, readSubWord(kPushes) + 1);
      writeSubWord(kTargetX, heroX() + 16);
      writeSubByte(kLatch, 0xFF);
      setHeroAnimation(kSeqWalkRight);
    }
    seaFrameOffset = 2;
  } else if ((b & 0x10) != 0) {
    writeSubByte(kBounceSpeed, 0xF0);
    writeSubByte(kBounceRunning, 0xFF);
  } else {
    writeSubWord(kLatch, 0);
  }
}

void Simulation::seaPlankSequence() {
  expression = 2;
  const int64_t stage = readSubByte(kStage);
  if (stage == 0) {
    const int64_t t = readSubWord(kTargetX);
    const int64_t h = heroX();
    // The second push sets the target to x + 16 in the same V-blank. If x stays put, four V-blanks
    // each lower the hero 4 pixels and pull the target 4 pixels closer, until it equals x and the
    // ride starts.
    if (readSubWord(kPushes) == 2) {
      if (h == t) {
        writeSubByte(kStage, 1);
        vy = 0;
        setHeroAnimation(kSeqRiding);
      } else {
        y = withWholePart(y, heroY() + 4);
        writeSubWord(kTargetX, t - 4);
      }
    } else if (h != t) {
      x = withWholePart(x, h + 1);
      if (heroX() == t) setHeroAnimation(kSeqStand);
    }
  } else if (stage == 1) {
    const int64_t b = rom->readByte(kBobTable + static_cast<uint32_t>(readSubWord(kBob) >> 1));
    // The hero's y follows the plank's bob: 96 plus twice the masked bob height.
    y = withWholePart(y, 96 + 2 * ((b + 19) & 0x7F));
    if (readSubWord(kLandings) == 4) {
      writeSubByte(kStage, 2);
      setHeroAnimation(kSeqFallIn);
    }
  } else if (stage == 2) {
    y = addLong(y, vy);
    vy = addLong(vy, 0x500);
    // Falls with 500h gravity until y reaches 150 pixels (960000h), where the splash starts.
    if (y >= 0x960000) {
      writeSubByte(kStage, 3);
      vy = 0;
      writeSubWord(kSplash, 0);
      playEffect(19);
    }
  } else if (stage == 3) {
    const int64_t v = vy;
    // Sinks using the old speed, which grows by 400h until it equals 6 pixels exactly (384 steps
    // from 0). The hero sinks until y reaches 2003 pixels.
    if (v != 0x60000) vy = addLong(v, 0x400);
    y = addLong(y, v);
    if (y >= 0x7D30000) {
      vy = -0x18000;
      writeSubByte(kStage, 4);
    }
  } else {
    // Starts at -1.5 pixels and adds 400h per V-blank up to +1.5 pixels. The 193 adds cancel, so
    // the hero ends the stage back at y 2003.
    y = addLong(y, vy);
    if (vy == 0x18000) {
      writeSubByte(kStage, 5);
      vy = 0;
    } else {
      vy = addLong(vy, 0x400);
    }
  }
}

void Simulation::seaSplash() {
  const int64_t s = readSubWord(kSplash);
  if (s < 0) return;
  // The splash counter runs 0..31, so frames 112..115 each show for 8 V-blanks.
  const int64_t frame = (s >> 3) + 112;
  writeSubWord(kSplash, s == 31 ? -1 : s + 1);
  // A fixed track y of 150 turned into a screen y: 150 - camera + 128.
  const int64_t sy = 278 - camera_x;
  drawSprite(heroX() + 123, sy, frame, 0, 0x010240);
  drawSprite(heroX() + 139, sy, frame, 1, 0x010202);
}

// ---- The tile animations --------------------------------------------------------------------

void Simulation::seaTileAnimations() {
  for (uint32_t entry = kTileRunList;; entry += 8) {
    if (rom->readFailed()) break;
    // The run list holds 8-byte entries and ends at a negative long. The low 16 bits of the long
    // at +4 give the record's sub-game address.
    if (rom->readSignedLong(entry) < 0 || rom->readFailed()) break;
    const uint32_t record = static_cast<uint32_t>(rom->readLong(entry + 4)) & 0xFFFFu;
    if (rom->readFailed()) break;
    // With period 3, the countdown goes 3, 2, 1, 0. At 0 it is reloaded and the frame advances, so
    // a frame lasts 4 V-blanks.
    const int64_t countdown = readSubWord(record + 2);
    if (countdown > 0) {
      writeSubWord(record + 2, countdown - 1);
      continue;
    }
    writeSubWord(record + 2, readSubWord(record));
    int64_t offset = asWord(readSubWord(record + 4) + 2);
    // When the next frame word is negative, the offset wraps to the first frame. A record whose
    // first frame is also negative stops the run.
    if (readSubWord(record + 6 + static_cast<uint32_t>(offset)) < 0) {
      if (readSubWord(record + 6) < 0) stopWith("a tile animation with no frames");
      offset = 0;
    }
    writeSubWord(record + 4, offset);
  }
}

// ---- The hero against the rock --------------------------------------------------------------

void Simulation::seaHorizontalSweep() {
  const int64_t o = readSubWord(kXBefore);
  const int64_t n = heroX();
  if (o == n) return;
  const bool left = n < o;
  // Moving right tests columns o + 19 through n + 18; moving left, o + 5 down through n + 6. For x
  // going from 100 to 102 the columns are 119 and 120.
  const int64_t first = left ? o + 5 : o + 19;
  const int64_t last = left ? n + 6 : n + 18;
  const int64_t step = left ? -1 : 1;
  for (int64_t c = first; left ? c >= last : c <= last; c += step) {
    const int64_t top = heroY();
    // Each column is tested at the hero's top, at top + 8 and at top + 16. Rock at either of the
    // upper two blocks him; rock only at the lowest is a step.
    const bool high = seaRock(c, top) || seaRock(c, top + 8);
    const bool low = seaRock(c, top + 16);
    // A step still blocks while the hero is rising.
    if (high || (low && vy < 0)) {
      x = withWholePart(x, left ? c - 5 : c - 19);
      return;
    }
    // Each stepped column lifts the hero 1 pixel, and top is read again per column, so several
    // steps climb several pixels. Only steps taken walking right are stored in kStepY.
    if (low) {
      y = withWholePart(y, top - 1);
      y_prev = heroY();
      if (!left) writeSubWord(kStepY, heroY());
    }
  }
}

void Simulation::seaVerticalSweep() {
  // y_prev is taken as a word, matching the 16-bit y it was saved from.
  const int64_t p = asWord(y_prev);
  const int64_t n = heroY();
  if (p == n) return;
  const int64_t left = heroX() + 6;
  const int64_t right = heroX() + 14;
  // Moving down tests rows from p + 17 to n + 16 at columns x + 6 and x + 14. The first rock stops
  // the hero with his y at that row minus 17, and he is settled.
  if (p < n) {
    for (int64_t row = p + 17; row <= n + 16; ++row) {
      if (seaRock(left, row) || seaRock(right, row)) {
        y = withWholePart(y, row - 17);
        vy = 0;
        settled = 1;
        return;
      }
    }
    return;
  }
  // Moving up tests rows from p - 1 up to n. A hit puts him just below the rock and bursts any
  // bubble he stands on.
  for (int64_t row = p - 1; row >= n; --row) {
    if (seaRock(left, row) || seaRock(right, row)) {
      y = withWholePart(y, row + 1);
      vy = 0;
      const int64_t bubble = readSubLong(kOnBubble);
      if (bubble != 0) burstBubble(static_cast<uint32_t>(bubble) & 0xFFFFu);
      return;
    }
  }
}

void Simulation::seaFeetTest() {
  // A rising hero never lands.
  if (vy < 0) {
    endJump();
    return;
  }
  const auto rockUnder = [&](int64_t px, int64_t py) {
    // Points outside 0..319 by 0..4095 count as no rock.
    if (px < 0 || px > 319 || py < 0 || py > 4095) return false;
    return seaRock(px, py);
  };
  // The feet are tested 23 pixels below the hero's y, at x + 6 and x + 14.
  const int64_t feet = heroY() + 23;
  const bool rock = rockUnder(heroX() + 6, feet) || rockUnder(heroX() + 14, feet);
  if (!rock && on_object == 0) {
    endJump();
    return;
  }
  y = withoutFraction(y);
  vy = 0;
  air = 0;
  settled = 1;
  // On rock, the hero is lifted 1 pixel after the fraction is dropped; on an object he is not.
  if (on_object == 0) y = withWholePart(y, heroY() - 1);
  if (jump == 0) {
    // When not jumping, a fall whose fall_max reached 41 or more stuns the hero for 100.
    if (fall_max >= 41) {
      setHeroAnimation(kSeqStunned);
      stun = 100;
    }
    fall_max = 0;
  }
  if (on_object != 0) settled = 0;
  endJump();
}

void Simulation::seaJump(uint8_t padByte) {
  if (settled == 0) return;
  // Releasing C clears the latch, so holding C jumps only once.
  if ((padByte & kPadC) == 0) {
    writeSubWord(kLatch, 0);
    return;
  }
  if (readSubWord(kLatch) != 0) return;
  writeSubWord(kLatch, 1);
  const int64_t bubble = readSubLong(kOnBubble);
  // Jumping off a bubble bursts it.
  if (bubble != 0) {
    burstBubble(static_cast<uint32_t>(bubble) & 0xFFFFu);
    writeSubLong(kOnBubble, 0);
    playEffect(17);
  }
  // -24000h is an upward speed of 2.25 pixels per V-blank.
  vy = -0x24000;
}

// ---- The bubbles ----------------------------------------------------------------------------

void Simulation::burstBubble(uint32_t bubble) {
  // bubbleLook then shows the burst frame until the bursting count reaches 12 and frees the slot.
  writeSubWord(bubble + kBubCarry, 0);
  writeSubWord(bubble + kBubBursting, 1);
}

void Simulation::seaBubbles() {
  const int64_t countdown = readSubWord(kSpawnCountdown);
  writeSubWord(kSpawnCountdown, countdown - 1);
  // When the countdown was 0 or less it is reloaded from random(21) and one bubble is spawned, in
  // the first free slot only.
  if (countdown <= 0) {
    writeSubWord(kSpawnCountdown, random(21));
    for (int k = 0; k < kBubbleCount; ++k) {
      const uint32_t b = kBubbles + kBubbleBytes * static_cast<uint32_t>(k);
      if (readSubWord(b + kBubX) >= 0) continue;
      // random(1) times 65536 gives a start speed in whole pixels.
      writeSubLong(b + kBubSpeed, random(1) * 65536);
      writeSubLong(b + kBubAccel, random(1792) + 768);
      const int64_t size = random(4);
      writeSubWord(b + kBubSize, size);
      writeSubWord(b + kBubTarget, size);
      // Twice random(160), with its low 3 bits cleared, starts the bubble on an 8-pixel column.
      writeSubWord(b + kBubX, (2 * random(160)) & 0xFF8);
      int64_t e = readSubWord(kCamera) + 200;
      // A bubble spawned 200 pixels below the camera top is limited to y 7E0h. There it starts at
      // size 0 and grows to its drawn size one step every 20 V-blanks.
      if (e >= 0x7E0) {
        writeSubWord(b + kBubSize, 0);
        writeSubWord(b + kBubGrowing, 20);
        e = 0x7E0;
      }
      writeSubLong(b + kBubY, e * 65536);
      writeSubWord(b + kBubFrameOffset, 0);
      writeSubWord(b + kBubFrameCount, 3);
      writeSubWord(b + kBubPeriod, 3);
      writeSubWord(b + kBubBursting, 0);
      const int64_t carry = rom->readWord(kBubbleCarry + 2 * static_cast<uint32_t>(size));
      // Carry time is the ROM's word for the size plus random(30) plus 30.
      writeSubWord(b + kBubCarry, carry + random(30) + 30);
      break;
    }
  }

  const int64_t camera = readSubWord(kCamera);
  // A bubble whose y is outside camera - 28 .. camera + 220, compared as unsigned words, is freed.
  const uint16_t above = static_cast<uint16_t>(camera + 220);
  const uint16_t below = static_cast<uint16_t>(camera - 28);
  for (int k = 0; k < kBubbleCount; ++k) {
    const uint32_t b = kBubbles + kBubbleBytes * static_cast<uint32_t>(k);
    bubbleRise(b);
    bubbleLook(b);
    const uint16_t by = static_cast<uint16_t>(readSubWord(b + kBubY));
    if (by > above || by < below) writeSubWord(b + kBubX, -1);
    // Only live, intact bubbles are tested against rock.
    if (readSubWord(b + kBubX) >= 0 && readSubWord(b + kBubBursting) == 0) bubbleRock(b);
  }

  // Runs after every bubble has moved, so the hero is matched against this V-blank's positions.
  heroOnBubbles();

  for (int k = 0; k < kBubbleCount; ++k) {
    const uint32_t b = kBubbles + kBubbleBytes * static_cast<uint32_t>(k);
    const int64_t bx = readSubWord(b + kBubX);
    if (bx < 0) continue;
    drawSprite(bx + 128, readSubWord(b + kBubY) - readSubWord(kCamera) + 128,
               readSubWord(b + kBubFrame), 0, 0x00FE9A);
  }
}

void Simulation::bubbleRise(uint32_t b) {
  if (readSubWord(b + kBubBursting) != 0) return;
  const int64_t speed = readSubLong(b + kBubSpeed);
  // Subtracting the speed moves the bubble up.
  writeSubLong(b + kBubY, addLong(readSubLong(b + kBubY), -speed));
  const int64_t sum = addLong(speed, readSubLong(b + kBubAccel));
  // The speed grows by the acceleration. A sum above 4FFFFh drops back to 40000h: 4F800h is kept,
  // and adding 800h more gives 50000h, which becomes 40000h.
  writeSubLong(b + kBubSpeed, sum > 0x4FFFF ? 0x40000 : sum);
  // The bubble bursts at y 159 or less, near the surface.
  if (readSubWord(b + kBubY) <= 159) burstBubble(b);
}

void Simulation::bubbleLook(uint32_t b) {
  if (readSubWord(b + kBubSize) != readSubWord(b + kBubTarget)) {
    const int64_t growing = asWord(readSubWord(b + kBubGrowing) - 1);
    writeSubWord(b + kBubGrowing, growing);
    if (growing == 0) {
      writeSubWord(b + kBubGrowing, 20);
      writeSubWord(b + kBubSize, readSubWord(b + kBubSize) + 1);
    }
  }
  // One long per size points to that size's frame list; its word at +10 is the burst frame.
  const uint32_t looks = static_cast<uint32_t>(
      rom->readLong(kBubbleLooks + 4 * static_cast<uint32_t>(readSubWord(b + kBubSize))));
  const int64_t bursting = readSubWord(b + kBubBursting);
  if (bursting != 0) {
    writeSubWord(b + kBubFrame, rom->readWord(looks + 10));
    writeSubWord(b + kBubBursting, bursting + 1);
    // A burst starting at 1 shows for 11 V-blanks before the slot is freed at 12.
    if (asWord(bursting + 1) == 12) writeSubWord(b + kBubX, -1);
    return;
  }
  const int64_t count = asWord(readSubWord(b + kBubFrameCount) - 1);
  writeSubWord(b + kBubFrameCount, count);
  if (count == 0) {
    writeSubWord(b + kBubFrameCount, readSubWord(b + kBubPeriod));
    int64_t offset = asWord(readSubWord(b + kBubFrameOffset) + 2);
    if (rom->readWord(looks + static_cast<uint32_t>(offset)) == 0xFFFF) offset = 0;
    writeSubWord(b + kBubFrameOffset, offset);
  }
  writeSubWord(b + kBubFrame,
               rom->readWord(looks + static_cast<uint32_t>(readSubWord(b + kBubFrameOffset))));
}

void Simulation::bubbleRock(uint32_t b) {
  const int64_t column = readSubWord(b + kBubX);
  // Row is the bubble's y in 8-pixel cell rows. Each shape byte j gives a signed row offset for
  // the 8-pixel column x + 8j, and the list ends at 80h.
  const int64_t row = readSubWord(b + kBubY) >> 3;
  const uint32_t shape = kBubbleShapes + 4 * static_cast<uint32_t>(readSubWord(b + kBubSize));
  for (uint32_t j = 0;; ++j) {
    const int64_t entry = rom->readByte(shape + j);
    if (entry == 0x80 || rom->readFailed()) return;
    const int64_t offset = static_cast<int8_t>(static_cast<uint8_t>(entry));
    if (seaScreen && rockCell(*seaScreen, column + 8 * static_cast<int64_t>(j), row + offset)) {
      writeSubWord(b + kBubBursting, 1);
      return;
    }
  }
}

void Simulation::heroOnBubbles() {
  // Bubbles are tested only while playing and while the hero isn't rising faster than 2.5 pixels
  // (-28000h).
  if (readSubWord(kState) != 0 || vy < -0x28000) return;
  const int64_t before = readSubLong(kOnBubble);
  // The bubble from the last V-blank is kept so that leaving it can be noticed below.
  writeSubLong(kOnBubbleBefore, before);
  writeSubLong(kOnBubble, 0);
  const uint32_t beforeAddress = static_cast<uint32_t>(before) & 0xFFFFu;
  for (int k = 0; k < kBubbleCount; ++k) {
    const uint32_t b = kBubbles + kBubbleBytes * static_cast<uint32_t>(k);
    const int64_t bx = readSubWord(b + kBubX);
    if (bx < 0 || readSubWord(b + kBubBursting) != 0) continue;
    const int64_t by = readSubWord(b + kBubY);
    const int64_t s = readSubWord(b + kBubSize);
    // The gap is 0, 2 or 4 after clearing bit 0 when the hero's y lies within by - 22 .. by - 17.
    const int64_t gap = wordSum(heroY() - by, 22) & ~int64_t{1};
    const int64_t feetX = wordSum(heroX(), 11);
    // The feet column x + 11 must fall within the bubble's width of 8 × size + 8. Size 2 gives 24
    // pixels.
    if ((gap == 0 || gap == 2 || gap == 4) && bx <= feetX && feetX <= wordSum(bx, 8 * s + 8)) {
      // The high word FFFFh keeps the value non-zero; users mask the low 16 bits to get the
      // record's address.
      writeSubLong(kOnBubble, 0xFFFF0000u | b);
      settled = 1;
      vy = 0;
      const int64_t carry = asWord(readSubWord(b + kBubCarry) - 1);
      writeSubWord(b + kBubCarry, carry);
      // When the carry time runs out, the bubble bursts and the hero is thrown off with half its
      // upward speed.
      if (carry == 0) {
        writeSubWord(b + kBubBursting, 1);
        writeSubLong(kOnBubble, 0);
        settled = 0;
        vy = asLong(static_cast<uint64_t>(-readSubLong(b + kBubSpeed))) >> 1;
      }
      return;
    }
    // If the bubble stood on last V-blank is met here without matching, the hero leaves it with
    // half its upward speed.
    if (beforeAddress != 0 && b == beforeAddress) {
      writeSubLong(kOnBubble, 0);
      settled = 0;
      vy = asLong(static_cast<uint64_t>(-readSubLong(b + kBubSpeed))) >> 1;
    }
  }
}

}  // namespace sim
