// The swap puzzle, sub-games 0 and 1: a picture cut into sixteen pieces on a 4 x 4 board is
// shuffled by 48 animated swaps and put back in order with a cursor before the hourglass runs out,
// while the hero paces behind the board. In sub-game 1 (the one the game starts) a piece swaps
// places with any neighbour; in sub-game 0 (the code menu's) piece 3 is a gap that a neighbour
// slides into. Once solved, a bird brings four prizes to the hero, who sways, gains a life (or
// points) and walks off to the right.
// The state it owns: the sub-game words FF90BAh..FF91A1h named below (through the sub-game RAM
// accessors, slot numbers from the ROM's lists and from the state included), `sub_phase`,
// `sand_top`, and during the sub-game the hero's `sprite_x`, `vy` (as two halves) and animation.
#include <cstdint>
#include <string>
#include <utility>

#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// ---- Sub-game words (console addresses, low 16 bits)
constexpr uint32_t kBoard = 0x90BA;        // the piece in each slot, 16 words
// Compared with kSwapLength + 1 in advancePuzzleSwap and multiplied by the speed words in
// drawPuzzlePieces, so a value of n draws the two moving pieces n speed-steps along their path.
constexpr uint32_t kSwapStep = 0x90DA;     // the running swap's progress: 0 none, 1..length + 1
constexpr uint32_t kCornerCount = 0x90DC;  // the cursor corners' animation 0..15
constexpr uint32_t kSwapLow = 0x90DE;      // the running swap's slots, lower first, -1 none
constexpr uint32_t kSwapHigh = 0x90E0;
constexpr uint32_t kPairLow = 0x90E2;   // the shuffle's last pair; in sub-game 1 play the partner
constexpr uint32_t kPairHigh = 0x90E4;  // slot
constexpr uint32_t kSpeedX = 0x90E6;    // the swap's pixels per step; the cursor and box write them
constexpr uint32_t kSpeedY = 0x90E8;
constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kSwapLength = 0x9100;
// setUpSwapPuzzle writes 48 here and shuffleSwapStep takes one off as each swap finishes; phase 0
// hands over to play when it reads 0, after which easePuzzleBox reuses the word.
constexpr uint32_t kCount = 0x9102;  // swaps still to shuffle, then box corners arrived
constexpr uint32_t kBob = 0x9104;
constexpr uint32_t kBobCounter = 0x9106;
constexpr uint32_t kSandClock = 0x9108;    // the hourglass's V-blanks 0..179
constexpr uint32_t kUnitsFallen = 0x910A;  // 0..32
constexpr uint32_t kBoxLeft = 0x910C;
constexpr uint32_t kBoxRight = 0x910E;
constexpr uint32_t kBoxTop = 0x9110;
constexpr uint32_t kBoxBottom = 0x9112;
constexpr uint32_t kCursor = 0x9114;
constexpr uint32_t kCursorState = 0x9116;
constexpr uint32_t kTargetLeft = 0x911A;
constexpr uint32_t kTargetTop = 0x911C;
constexpr uint32_t kTargetRight = 0x911E;
constexpr uint32_t kTargetBottom = 0x9120;
constexpr uint32_t kLatch = 0x9122;  // byte: the button latch
constexpr uint32_t kBirdX = 0x9124;  // -1 while absent
constexpr uint32_t kBirdY = 0x9126;
constexpr uint32_t kBirdClimb = 0x9128;  // 8000h once landed
constexpr uint32_t kGrain = 0x912A;      // the falling grain: active when not negative
constexpr uint32_t kGrainClock = 0x912C;
// Tested against 80h, so the byte acts as unsigned: below 80h the grain is still falling, and from
// FEh it counts down to FAh and stays there.
constexpr uint32_t kGrainFall = 0x912E;    // byte: the fall left, then FEh down to FAh
constexpr uint32_t kGrainFallen = 0x912F;  // byte
constexpr uint32_t kHeroState = 0x9130;    // the hero after the win, 0..4
constexpr uint32_t kSwayTable = 0x9132;    // long: the ROM sway table in use
constexpr uint32_t kSwayBase = 0x9136;
constexpr uint32_t kBirdCount = 0x9138;
constexpr uint32_t kHold = 0x913E;
constexpr uint32_t kBirdHold = 0x9140;
constexpr uint32_t kPrizes = 0x9142;  // four 20-byte thrown things; the first long FFFFFFFFh until
                                      // the bird throws

// A thrown thing's fields.
constexpr uint32_t kPrizeBytes = 20;
constexpr uint32_t kPrizeList = 0;   // long: the ROM address of its frame list
constexpr uint32_t kPrizeSpeed = 4;  // long 16.16
constexpr uint32_t kPrizeX = 8;
constexpr uint32_t kPrizeY = 12;      // long 16.16
constexpr uint32_t kPrizeCount = 16;  // the frame counter, low byte 0..7
constexpr uint32_t kPrizeStep = 18;   // a delay while negative, the arc's step, 8000h landed
constexpr int kPrizeCount4 = 4;
// The stored 8000h is compared with signed word reads, which give this value; kBirdClimb and each
// prize's step use it as their "done" marker.
constexpr int64_t kLanded = -0x8000;  // 8000h read as a signed word

// ---- ROM addresses
constexpr uint32_t kNeighbourTable = 0xDA54;  // longs by slot: the slot's 8 neighbour words
// Used only in the stop message for a neighbour list with no usable slot.
constexpr char kNeighbourName[] = "sub1_neighbours";
constexpr uint32_t kCornerFrames = 0xCD96;    // words by corner phase
constexpr uint32_t kArrowBob = 0xCD9E;        // words by bob counter
constexpr uint32_t kCornersAnimate = 0xCDBE;  // bytes by cursor state: 0 holds the corners still
constexpr uint32_t kBirdFrames = 0xD5B4;      // bytes (+ 78)
// One ROM frame list per prize; throwPuzzlePrizes stores them in the prizes' first longs, which
// also replaces the -1 "not thrown" marker.
constexpr uint32_t kPrizeLists[kPrizeCount4] = {0xD6A8, 0xD6AC, 0xD6B0, 0xD6B4};
// Offsets into these tables are byte offsets kept in vy's high half by stepHeroAfterWin.
constexpr uint32_t kSwayLarge = 0xD42C;  // the sway's pixel words, ended by 8000h
constexpr uint32_t kSwaySmall = 0xD4AE;
constexpr int64_t kSwayEnd = 0x8000;

// ---- The board and its pictures
constexpr int64_t kSlots = 16;
constexpr int64_t kGapPiece = 3;  // the gap of sub-game 0
constexpr int64_t kShuffleSwaps = 48;
// Piece n is drawn with frame 79 + n, so the picture follows the piece, not the slot it sits in.
constexpr int64_t kPieceFrame = 79;  // + the piece number
constexpr int64_t kPictureFlags = 0x10;
constexpr int64_t kSunX = 346;
constexpr int64_t kSunY = 162;
constexpr int64_t kSunFrame = 103;
constexpr int64_t kGlassX = 374;
constexpr int64_t kGlassY = 208;
constexpr int64_t kGrainFrame = 116;
constexpr int64_t kGrainLanded = 118;
constexpr int64_t kArrowUp = 99;
constexpr int64_t kArrowDown = 100;
constexpr int64_t kArrowLeft = 101;
constexpr int64_t kArrowRight = 102;
constexpr int64_t kBirdFlying = 113;
constexpr int64_t kBirdRising = 112;
constexpr int64_t kBirdLanded = 110;
constexpr int64_t kBirdThrowing = 115;
constexpr int64_t kFrameBase = 78;  // the ROM's frame bytes count from here

// The hourglass: 32 units, one every 180 V-blanks, its grain starting 30 V-blanks in.
constexpr int64_t kUnits = 32;
constexpr int64_t kUnitVblanks = 180;
constexpr int64_t kGrainStart = 30;
// The grain clock starts at 0 on sand-clock V-blank 30 and is raised in the same call, so it
// reaches 150 on V-blank 179, one V-blank before the sand clock wraps and sets the next bit of
// sand_top.
constexpr int64_t kGrainDrop = 150;
constexpr int64_t kFallDone = 0xFE;
constexpr int64_t kFallRest = 0xFA;
// After a unit lands the fall byte is set to FEh and lowered once per V-blank through FDh, FCh and
// FBh to FAh; the loss test in stepSwapPuzzle looks for FCh, two V-blanks after the 32nd unit
// lands.
constexpr int64_t kFallLost = 0xFC;

// The hero's pacing between x 160 and 296, resting 60 V-blanks at each end; the win's walk-off.
constexpr int64_t kPaceLeft = 160;
constexpr int64_t kPaceRight = 296;
// paceSwapHero counts this down in vy's high half; the hero turns when it reaches 0, 60 V-blanks
// after stopping.
constexpr int64_t kPaceRest = 60;
constexpr int64_t kHeroStartY = 290;
constexpr int64_t kWalkOff = 468;
constexpr int64_t kPrizeHold = 60;
constexpr int64_t kCarryOffset = 25;

// The bird and its throw.
constexpr int64_t kBirdStartX = 480;
constexpr int64_t kBirdStartY = 268;
constexpr int64_t kBirdStartClimb = -32;
constexpr int64_t kBirdLandsAt = 38;
constexpr int64_t kBirdThrowsAt = 32;
constexpr int64_t kBirdRestsAt = 56;
constexpr int64_t kThrowHold = 20;
constexpr int64_t kThrowX = 213;
constexpr int64_t kThrowY = 137;
// Both are handed to launchArc as 16.16 values: a speed of -3.0 and a gravity of 0.046875 pixels.
constexpr int64_t kThrowSpeed = -0x30000;
constexpr int64_t kThrowGravity = 0xC00;
// The start values of the prizes' steps; stepThrownPrizes raises a negative step by one per
// V-blank, so prize k starts its arc 3k V-blanks after the first, prize 3 after 9.
constexpr int64_t kPrizeDelays[kPrizeCount4] = {0, -3, -6, -9};

// Sound.
constexpr int64_t kShuffleMusic = 0;
constexpr int64_t kPlayMusic = 10;
constexpr int64_t kWonMusic = 15;
constexpr int64_t kEffectSwap = 20;
constexpr int64_t kEffectSolved = 5;
constexpr int64_t kEffectThrow = 8;
constexpr int64_t kEffectCaught = 14;
constexpr int64_t kEffectPrize = 10;

// Points for the solved puzzle; at six lives twice as many and no life.
constexpr int64_t kPrizePoints = 175;
constexpr int64_t kMostLives = 6;

// Any of A, B or C counts as the button for the latch.
constexpr uint8_t kButtons = kPadA | kPadB | kPadC;

// ---- Drawing places
constexpr int64_t kTagSetUpPieces = 0x00CAF8;
constexpr int64_t kTagSetUpSun = 0x00CB00;
constexpr int64_t kTagSetUpHero = 0x00CB04;
constexpr int64_t kTagShufflePieces = 0x00CB46;
constexpr int64_t kTagShuffleSun = 0x00CB4E;
constexpr int64_t kTagShuffleHero = 0x00CB52;
constexpr int64_t kTagPlayPieces = 0x00CBD0;
constexpr int64_t kTagPlaySun = 0x00CBD8;
constexpr int64_t kTagPlayHero = 0x00CBE4;
constexpr int64_t kTagGrain = 0x00CBE0;
constexpr int64_t kTagGrainFalling = 0x00D246;
constexpr int64_t kTagSolvedPieces = 0x00CC26;
constexpr int64_t kTagWonPieces = 0x00CC9A;
constexpr int64_t kTagWonSun = 0x00CCA2;
constexpr int64_t kTagWonHero = 0x00CC8E;
constexpr int64_t kTagCarrying = 0x00D41E;
constexpr int64_t kTagBird = 0x00CC96;
constexpr int64_t kTagPrize = 0x00D832;
constexpr int64_t kTagRestingPiece = 0x00D938;
constexpr int64_t kTagCorners[4] = {0x00CE18, 0x00CE2A, 0x00CE3C, 0x00CE4E};
constexpr int64_t kTagPartnerLeft = 0x00CECA;
constexpr int64_t kTagPartnerRight = 0x00CEE8;
constexpr int64_t kTagPartnerUp = 0x00CF08;
constexpr int64_t kTagPartnerDown = 0x00CF28;
constexpr int64_t kTagSlideArrows[3] = {0x00D00A, 0x00D01A, 0x00D02E};

// The word at a slot of the board, by the slot's console address.
uint32_t slotAddress(int64_t slot) {
  // Slot 5 gives 90BAh + 10 = 90C4h; the sum is masked to 16 bits to match the other sub-game
  // addresses.
  return static_cast<uint32_t>(static_cast<uint64_t>(kBoard + 2 * static_cast<uint64_t>(slot)) &
                               0xFFFFu);
}

// A prize's field.
uint32_t prizeField(int k, uint32_t field) {
  // Prize k starts 20k bytes after kPrizes: prize 2's Y long is at 9142h + 40 + 12 = 9176h.
  return kPrizes + kPrizeBytes * static_cast<uint32_t>(k) + field;
}

uint16_t low16(int64_t value) {
  return static_cast<uint16_t>(static_cast<uint64_t>(value));
}

void newSpriteList(Simulation& sim) {
  // The swap keeps the last V-blank's calls in previousSpriteCalls and leaves spriteCalls empty
  // for this V-blank; every phase calls this before drawing.
  std::swap(sim.spriteCalls, sim.previousSpriteCalls);
  sim.spriteCalls.clear();
}

void nextVblank(Simulation& sim) {
  // Advances camera_x by one per V-blank, wrapping from FFFh to 0.
  sim.camera_x = static_cast<int64_t>((static_cast<uint64_t>(sim.camera_x) + 1) & 0xFFFu);
}

// The high half of the hero's `vy`, and `vy` with it replaced.
int64_t vyHigh(const Simulation& sim) {
  // vy's high half has three uses here: the pacing speed (+1 or -1) while walking, the rest
  // countdown while standing, and the sway table's byte offset after the win.
  return wholePart(sim.vy);
}
void setVyHigh(Simulation& sim, int64_t value) {
  sim.vy = withWholePart(sim.vy, value);
}

void drawHeroSprite(Simulation& sim, int64_t atX, int64_t tag) {
  // Draws at the whole part of the 16.16 y with frame 0, passing only bit 80h of sprite_frame as
  // the flags.
  sim.drawSprite(atX, wholePart(sim.y), 0, sim.sprite_frame & 0x80, tag);
}

// The first slot holding the gap piece, or -1.
int64_t findGap(Simulation& sim) {
  // The scan runs from slot 0 up, so with more than one gap piece the lowest slot is returned;
  // callers stop the game on -1.
  for (int64_t slot = 0; slot < kSlots; ++slot) {
    if (sim.readSubWord(slotAddress(slot)) == kGapPiece) return slot;
  }
  return -1;
}

bool solved(Simulation& sim) {
  // Solved means slot n holds piece n for all 16 slots, the order setUpSwapPuzzle starts from.
  for (int64_t slot = 0; slot < kSlots; ++slot) {
    if (sim.readSubWord(slotAddress(slot)) != slot) return false;
  }
  return true;
}

// Whether a slot difference is one slide along the board's order (a row or a column apart).
bool slideDistance(int64_t g) {
  // Only the difference is checked: slot 3 to slot 4 gives 1 although the two sit in different
  // rows, so callers that care test the column separately.
  return g == -4 || g == -1 || g == 1 || g == 4;
}

void setTarget(Simulation& sim, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  sim.writeSubWord(kTargetLeft, left);
  sim.writeSubWord(kTargetTop, top);
  sim.writeSubWord(kTargetRight, right);
  sim.writeSubWord(kTargetBottom, bottom);
}

// A positive amount moves every edge outward, a negative one inward; stepPuzzleCursor grows the
// pair's box by 10 before the swap and shrinks it by 10 after.
void growTarget(Simulation& sim, int64_t by) {
  setTarget(sim, sim.readSubWord(kTargetLeft) - by, sim.readSubWord(kTargetTop) - by,
            sim.readSubWord(kTargetRight) + by, sim.readSubWord(kTargetBottom) + by);
}

// The cursor's column and row.
int64_t cursorColumn(int64_t slot) {
  // Slots count across rows of four: slot 6 is column 6 & 3 = 2, row 6 >> 2 = 1.
  return static_cast<int64_t>(low16(slot) & 3u);
}
int64_t cursorRow(int64_t slot) {
  return static_cast<int64_t>(low16(slot) >> 2);
}

// The pad's first direction among left, right, up and down: its slot step, and its sign and
// pixels on the axis it moves (the second the vertical one).
struct Direction {
  bool held = false;
  bool vertical = false;
  // The slot difference: ±1 across, ±4 up or down, matching the board's row length.
  int64_t step = 0;
  int64_t sign = 0;
  int64_t pixels = 0;
};

Direction firstDirection(uint8_t pad) {
  // Left, right, up and down are tested in that order, so with two held only the first counts; 40
  // and 32 pixels are the column and row pitch drawPuzzlePieces uses.
  if ((pad & kPadLeft) != 0) return {true, false, -1, -1, 40};
  if ((pad & kPadRight) != 0) return {true, false, 1, 1, 40};
  if ((pad & kPadUp) != 0) return {true, true, -4, -1, 32};
  if ((pad & kPadDown) != 0) return {true, true, 4, 1, 32};
  return {};
}

}  // namespace

// ---- Set-up and step ------------------------------------------------------------------------

void Simulation::setUpSwapPuzzle() {
  // After clearSubgameState, lays the board out solved, puts the hero at the left pacing end,
  // marks bird, grain and prizes as absent, draws the first frame and starts phase 0 with 48 swaps
  // to go.
  clearSubgameState();
  sand_top = 0;
  // Every slot starts with its own piece, and swaps only exchange two pieces, so the board always
  // holds each piece once.
  for (int64_t slot = 0; slot < kSlots; ++slot) writeSubWord(slotAddress(slot), slot);
  writeSubWord(kSwapStep, 0);

  resetHero();
  sprite_x = kPaceLeft;
  // x and y are 16.16, so these are pixels 160 and 290 with no fraction.
  x = kPaceLeft * 65536;
  y = kHeroStartY * 65536;
  // vy's high half is 1, so paceSwapHero walks the hero right one pixel per V-blank.
  vy = 0x10000;
  setHeroAnimation(kSeqWalkRight);

  writeSubWord(kBirdX, -1);
  writeSubWord(kGrain, -1);
  // -1 in the first prize's frame-list long tells stepPuzzleBird and stepThrownPrizes that nothing
  // has been thrown yet.
  writeSubLong(kPrizes + kPrizeList, -1);

  newSpriteList(*this);
  drawPuzzlePieces(kTagSetUpPieces);
  drawDamagePanel();
  drawSprite(kSunX, kSunY, kSunFrame, kPictureFlags, kTagSetUpSun);
  paceSwapHero(kTagSetUpHero);

  playMusic(kShuffleMusic);
  writeSubWord(kCount, kShuffleSwaps);
  sub_phase = 0;
}

// Returns "lost" or "won" on the V-blank the sub-game ends and an empty string otherwise;
// sub_phase selects shuffle (0), play (1) or the win (2).
std::string Simulation::stepSwapPuzzle(uint8_t pad) {
  if (sub_phase == 0) {
    nextVblank(*this);
    newSpriteList(*this);
    shuffleSwapStep();
    drawPuzzlePieces(kTagShufflePieces);
    drawDamagePanel();
    drawSprite(kSunX, kSunY, kSunFrame, kPictureFlags, kTagShuffleSun);
    paceSwapHero(kTagShuffleHero);
    if (readSubWord(kCount) == 0) {
      writeSubWord(kCursor, 0);
      // A box around slot 0: column 0 gives left 150 and right 150 + 44, row 0 gives top 134 and
      // bottom 134 + 36, the same box stepPuzzleCursor's slotBox builds.
      writeSubWord(kBoxLeft, 150);
      writeSubWord(kBoxRight, 194);
      writeSubWord(kBoxTop, 134);
      writeSubWord(kBoxBottom, 170);
      // The sliding puzzle's cursor may not start on the gap.
      if (mode == 0 && readSubWord(slotAddress(0)) == kGapPiece) {
        // Slot 1's box lies one column, 40 pixels, further right: 190 to 234.
        writeSubWord(kCursor, 1);
        writeSubWord(kBoxLeft, 190);
        writeSubWord(kBoxRight, 234);
      }
      writeSubWord(kCursorState, 0);
      playMusic(kPlayMusic);
      sub_phase = 1;
    }
    return "";
  }

  if (sub_phase == 1) {
    newSpriteList(*this);
    nextVblank(*this);
    // The latch byte goes to 1 on a press and back to 0 on release; while held it stays at 1, and
    // a value of 2 or more is raised by one per held V-blank.
    const int64_t latch = readSubByte(kLatch);
    const bool held = (pad & kButtons) != 0;
    if (latch == 0) {
      if (held) writeSubByte(kLatch, 1);
    } else if (!held) {
      writeSubByte(kLatch, 0);
    } else if (latch >= 2) {
      writeSubByte(kLatch, latch + 1);
    }

    // The cursor is drawn before stepPuzzleCursor runs, so it shows the state left by the previous
    // V-blank.
    drawPuzzleCursor();
    drawPuzzlePieces(kTagPlayPieces);
    drawDamagePanel();
    drawSprite(kSunX, kSunY, kSunFrame, kPictureFlags, kTagPlaySun);
    stepHourglass();
    paceSwapHero(kTagPlayHero);
    stepPuzzleCursor(pad);

    // Lost when the 32nd unit has fallen and its fall byte has counted down from FEh to FCh.
    if (readSubWord(kUnitsFallen) == kUnits && readSubByte(kGrainFall) == kFallLost) {
      writeSubWord(kResult, -1);
      return "lost";
    }
    // Checked only while the cursor is idle, so a win is seen once any swap and its box animation
    // have finished.
    if (readSubWord(kCursorState) == 0 && solved(*this)) {
      drawPuzzlePieces(kTagSolvedPieces);
      writeSubWord(kBirdX, kBirdStartX);
      writeSubWord(kBirdY, kBirdStartY);
      writeSubWord(kBirdClimb, kBirdStartClimb);
      // The sway is centred on where the hero stands, and zeroing vy's high half makes the sway
      // table start at offset 0.
      writeSubWord(kSwayBase, sprite_x);
      setVyHigh(*this, 0);
      writeSubWord(kHeroState, 0);
      setHeroAnimation(kSeqStand);
      playMusic(kWonMusic);
      playEffect(kEffectSolved);
      sub_phase = 2;
    }
    return "";
  }

  if (sub_phase == 2) {
    newSpriteList(*this);
    nextVblank(*this);
    // The hero, prizes and bird step and draw themselves before the pictures are drawn.
    stepHeroAfterWin();
    stepThrownPrizes();
    stepPuzzleBird();
    drawPuzzlePieces(kTagWonPieces);
    drawDamagePanel();
    drawSprite(kSunX, kSunY, kSunFrame, kPictureFlags, kTagWonSun);
    // The hero reaches 468 only by walking off in hero state 4, one pixel per V-blank.
    if (sprite_x == kWalkOff) {
      writeSubWord(kResult, 0);
      return "won";
    }
  }
  return "";
}

// ---- The shuffle and the swaps --------------------------------------------------------------

void Simulation::finishPuzzleSwap() {
  // The pieces are exchanged in one go when the animation ends; until then the board words stay
  // unchanged and drawPuzzlePieces only offsets the sprites. Setting both slots to -1 makes the
  // next draw show every piece at rest.
  const int64_t low = readSubWord(kSwapLow);
  const int64_t high = readSubWord(kSwapHigh);
  const int64_t lowPiece = readSubWord(slotAddress(low));
  const int64_t highPiece = readSubWord(slotAddress(high));
  writeSubWord(slotAddress(low), highPiece);
  writeSubWord(slotAddress(high), lowPiece);
  writeSubWord(kSwapStep, 0);
  writeSubWord(kSwapLow, -1);
  writeSubWord(kSwapHigh, -1);
}

bool Simulation::advancePuzzleSwap() {
  // A swap begun at step 1 ends when the step reaches length + 1. Shuffle sideways: speed 4,
  // length 10, so the last drawn step shows 40 pixels, one column; up and down 4 × 8 = 32, one
  // row. Play uses speed 2 with lengths 20 and 16 for the same distances. Comparing as words keeps
  // the test right after a wrap.
  const int64_t progress = readSubWord(kSwapStep) + 1;
  writeSubWord(kSwapStep, progress);
  if (asWord(progress) != asWord(readSubWord(kSwapLength) + 1)) return false;
  finishPuzzleSwap();
  return true;
}

void Simulation::shuffleSwapStep() {
  // A running swap is advanced; only its completion lowers the shuffle count, so kCount counts
  // finished swaps.
  if (readSubWord(kSwapStep) != 0) {
    if (advancePuzzleSwap()) writeSubWord(kCount, readSubWord(kCount) - 1);
    return;
  }

  const bool sliding = mode == 0;
  const uint16_t pairLow = low16(readSubWord(kPairLow));
  const uint16_t pairHigh = low16(readSubWord(kPairHigh));
  int64_t a = 0;
  if (!sliding) {
    do {
      // Sub-game 1 picks its slot by halving random(31), drawing again while it matches either
      // slot of the last pair.
      a = random(31) >> 1;
    } while (a == pairLow || a == pairHigh);
  } else {
    // In sub-game 0 the first slot is always the gap, so every shuffle move slides a neighbour
    // into it.
    a = findGap(*this);
    if (a < 0) stopWith("the swap puzzle without its piece 3 ($00D99A)");
  }
  writeSubWord(kSwapLow, a);

  // The ROM table holds one long per slot: the address of that slot's neighbour list.
  const uint32_t list =
      static_cast<uint32_t>(rom->readLong(kNeighbourTable + 4 * static_cast<uint32_t>(a)));
  if (sliding) {
    // The console draws again for as long as the partner is one of the last pair, which never
    // ends when none of the seven words it draws from differs from both (a missing list reads
    // as zeros): such a list stops the game instead.
    bool acceptable = false;
    for (uint32_t k = 0; k < 7; ++k) {
      const uint16_t word = static_cast<uint16_t>(rom->readWord(list + 2 * k));
      if (word != pairLow && word != pairHigh) acceptable = true;
    }
    if (!acceptable) {
      stopWith("the swap puzzle's neighbour list of slot " + std::to_string(a) + " ($" +
               hexAddress(static_cast<int32_t>(list)) + ", from " + kNeighbourName +
               " at $00DA54) holds no slot outside the last pair");
    }
  }
  int64_t c = 0;
  do {
    // The partner comes from the list's first seven words at random; only sub-game 0 redraws one
    // that is in the last pair, and the check above makes sure that redrawing can end.
    c = rom->readWord(list + 2 * static_cast<uint32_t>(random(7)));
  } while (sliding && (c == pairLow || c == pairHigh));
  writeSubWord(kSwapHigh, c);

  // remember is true, so this pair becomes the last pair for the next draw.
  startPuzzleSwap(true, 4, 10, 8);
  playEffect(kEffectSwap);
}

void Simulation::startPuzzleSwap(bool remember, int64_t speed, int64_t sideLength,
                                 int64_t upLength) {
  // Orders the slots so low is the smaller; the unsigned compare treats -1 as FFFFh, the largest.
  uint16_t low = low16(readSubWord(kSwapLow));
  uint16_t high = low16(readSubWord(kSwapHigh));
  if (high < low) std::swap(low, high);
  writeSubWord(kSwapLow, low);
  writeSubWord(kSwapHigh, high);
  // Play passes false, so kPairLow keeps the partner slot that stepPuzzleCursor stored there.
  if (remember) {
    writeSubWord(kPairLow, low);
    writeSubWord(kPairHigh, high);
  }
  // A difference of 1 is a sideways swap; any other difference is animated up and down.
  if (high - low == 1) {
    writeSubWord(kSpeedX, speed);
    writeSubWord(kSpeedY, 0);
    writeSubWord(kSwapLength, sideLength);
  } else {
    writeSubWord(kSpeedX, 0);
    writeSubWord(kSpeedY, speed);
    writeSubWord(kSwapLength, upLength);
  }
  // Starting at 1 means the first draw already shows the pieces one speed-step away from rest.
  writeSubWord(kSwapStep, 1);
}

void Simulation::drawPuzzlePieces(int64_t tag) {
  // With mode 0, as in sub-game 0, the moving pieces stay on their line; otherwise each is set
  // mode pixels to one side, the lower slot up in a sideways swap or left in a vertical one, the
  // higher slot the opposite way.
  const int64_t d = mode;
  const int64_t p = readSubWord(kSwapStep);
  const int64_t low = readSubWord(kSwapLow);
  const int64_t high = readSubWord(kSwapHigh);
  const int64_t moveX = asWord(p * readSubWord(kSpeedX));
  const int64_t moveY = asWord(p * readSubWord(kSpeedY));
  const bool vertical = readSubWord(kSpeedY) != 0;
  // A moving slot's place, moved by the swap's progress in one direction (sign) or the other.
  const auto drawMoving = [&](int64_t slot, int64_t sign) {
    // Slot 5 (column 1, row 1) rests at 200, 176; in a sideways swap of slots 5 and 6 at step 4
    // with speed 4, the lower piece is drawn at x 216 and the higher at 224.
    int64_t px = 40 * cursorColumn(slot) + 160;
    int64_t py = 32 * cursorRow(slot) + 144;
    if (vertical) {
      py += sign * moveY;
      px -= sign * d;
    } else {
      px += sign * moveX;
      py -= sign * d;
    }
    drawSprite(px, py, readSubWord(slotAddress(slot)) + kPieceFrame, kPictureFlags, tag);
  };
  // A slot of -1 means no swap is running; the lower slot moves forward (sign 1) toward the
  // higher, which moves back toward it.
  if (low >= 0) drawMoving(low, 1);
  if (high >= 0) drawMoving(high, -1);
  // The moving pieces are drawn first with the caller's tag, then the resting ones from slot 15
  // down to 0 with their own tag.
  for (int64_t slot = kSlots - 1; slot >= 0; --slot) {
    if (slot == low || slot == high) continue;
    drawSprite(40 * (slot % 4) + 160, 32 * (slot / 4) + 144,
               readSubWord(slotAddress(slot)) + kPieceFrame, kPictureFlags, kTagRestingPiece);
  }
}

void Simulation::paceSwapHero(int64_t tag) {
  // While standing, vy's high half is a countdown; when it reaches 0 the hero turns away from the
  // end he stands at and, because walk stays true, moves one pixel in the same V-blank.
  bool walk = true;
  if (static_cast<uint32_t>(anim) == kSeqStand) {
    const int64_t wait = asWord(vyHigh(*this) - 1);
    setVyHigh(*this, wait);
    if (wait >= 1) {
      walk = false;
    } else if (sprite_x == kPaceLeft) {
      setVyHigh(*this, 1);
      setHeroAnimation(kSeqWalkRight);
    } else {
      setVyHigh(*this, -1);
      setHeroAnimation(kSeqWalkLeft);
    }
  }
  if (walk) {
    // Walking right from 160, the hero reaches 296 after 136 V-blanks, rests 60 and walks back.
    sprite_x = low16(sprite_x + vyHigh(*this));
    if (sprite_x == kPaceRight || sprite_x == kPaceLeft) {
      setHeroAnimation(kSeqStand);
      setVyHigh(*this, kPaceRest);
    }
  }
  stepHeroAnimation();
  drawHeroSprite(*this, sprite_x, tag);
}

// ---- Play: the hourglass, the cursor and its box ----------------------------------------------

void Simulation::stepHourglass() {
  // The freeze cheat stops both the sand clock and the grain.
  if ((cheats & kCheatFreezeTimers) != 0) return;
  const int64_t fallen = readSubWord(kUnitsFallen);
  // The clock counts 1..179; on its 180th V-blank it returns to 0 and sets the sand_top bit
  // numbered by the units fallen so far (5 fallen sets bit 5).
  const int64_t clock = readSubWord(kSandClock) + 1;
  if (clock == kUnitVblanks) {
    writeSubWord(kSandClock, 0);
    if (fallen != kUnits) {
      sand_top = static_cast<int64_t>(static_cast<uint64_t>(sand_top) |
                                      (uint64_t{1} << (static_cast<uint64_t>(fallen) & 31u)));
    }
  } else {
    writeSubWord(kSandClock, clock);
    if (clock == kGrainStart && fallen != kUnits) {
      writeSubWord(kGrain, 0);
      writeSubWord(kGrainClock, 0);
    }
  }
  // A negative grain word means no grain is in the air.
  if (readSubWord(kGrain) < 0) return;

  const int64_t grainClock = readSubWord(kGrainClock);
  if (grainClock < kGrainDrop) {
    const int64_t now = grainClock + 1;
    writeSubWord(kGrainClock, now);
    // The grain's frame moves on every 50 V-blanks: 116 for 1..49, 117 for 50..99 and 118 from
    // 100.
    int64_t frame = kGrainFrame + now / 50;
    if (now == kGrainDrop) {
      const int64_t units = readSubWord(kUnitsFallen);
      // The fall is (32 - fallen) / 2 + 4 rounded down to a multiple of 4: 20 with none fallen, 8
      // with 20 fallen, 4 for the last two units.
      writeSubByte(kGrainFall, ((asWord(kUnits - units) >> 1) + 4) & 0xFC);
      writeSubByte(kGrainFallen, 0);
      frame = kGrainLanded;
    }
    drawSprite(kGlassX, kGlassY, frame, kPictureFlags, kTagGrain);
    return;
  }

  const int64_t fall = readSubByte(kGrainFall);
  // A fall of n draws the grain n + 1 times, 2 pixels lower each V-blank; when the byte drops
  // below 0 it reads FFh, a unit is counted and the byte becomes FEh.
  if (fall < 0x80) {
    const int64_t fallenBy = readSubByte(kGrainFallen);
    drawSprite(kGlassX, kGlassY + 2 * fallenBy, kGrainLanded, kPictureFlags, kTagGrainFalling);
    writeSubByte(kGrainFallen, fallenBy + 1);
    writeSubByte(kGrainFall, fall - 1);
    if (readSubByte(kGrainFall) >= 0x80) {
      writeSubWord(kUnitsFallen, readSubWord(kUnitsFallen) + 1);
      writeSubByte(kGrainFall, kFallDone);
    }
  } else if (fall != kFallRest) {
    writeSubByte(kGrainFall, fall - 1);
  }
}

void Simulation::drawPuzzleCursor() {
  // The bob counter runs 0..31 and its even part indexes the word table, so each word lasts two
  // V-blanks: counter 7 reads the word at byte 6.
  const int64_t b = readSubWord(kBobCounter) + 1;
  writeSubWord(kBobCounter, b & 0x1F);
  writeSubWord(kBob, rom->readWord(kArrowBob + static_cast<uint32_t>(b & 0x1E)));

  const int64_t state = readSubWord(kCursorState);
  // A zero byte for the cursor state resets the count each V-blank, so the count is always 1 and
  // the corners keep the first frame word; otherwise each of the four words lasts four V-blanks.
  if (rom->readByte(kCornersAnimate + low16(state)) == 0) writeSubWord(kCornerCount, 0);
  const int64_t corner = (readSubWord(kCornerCount) + 1) & 0x0F;
  writeSubWord(kCornerCount, corner);
  const int64_t f = rom->readWord(kCornerFrames + 2 * static_cast<uint32_t>(corner >> 2));

  const int64_t left = readSubWord(kBoxLeft);
  const int64_t right = readSubWord(kBoxRight);
  const int64_t top = readSubWord(kBoxTop);
  const int64_t bottom = readSubWord(kBoxBottom);
  // The four corners take four consecutive frames from f + 78.
  drawSprite(left, top, f + 78, kPictureFlags, kTagCorners[0]);
  drawSprite(right, top, f + 79, kPictureFlags, kTagCorners[1]);
  drawSprite(left, bottom, f + 80, kPictureFlags, kTagCorners[2]);
  drawSprite(right, bottom, f + 81, kPictureFlags, kTagCorners[3]);

  const int64_t s = readSubWord(kCursor);
  const int64_t c = cursorColumn(s);
  const int64_t r = cursorRow(s);
  const int64_t o = readSubWord(kBob);
  // While a partner is chosen (state 3) with the latch at 1, an arrow points out from each side of
  // the cursor's slot that has a neighbour, pushed outward by the bob.
  if (state == 3 && readSubByte(kLatch) == 1) {
    if (c != 0)
      drawSprite(40 * c - o + 140, 32 * r + 152, kArrowLeft, kPictureFlags, kTagPartnerLeft);
    if (c != 3)
      drawSprite(40 * c + o + 204, 32 * r + 152, kArrowRight, kPictureFlags, kTagPartnerRight);
    if (r != 0) drawSprite(40 * c + 172, 32 * r - o + 124, kArrowUp, kPictureFlags, kTagPartnerUp);
    if (r != 3)
      drawSprite(40 * c + 172, 32 * r + o + 180, kArrowDown, kPictureFlags, kTagPartnerDown);
  } else if (mode == 0 && state == 0) {
    const int64_t gap = findGap(*this);
    if (gap < 0) stopWith("the swap puzzle without its piece 3 ($00CF42)");
    const int64_t g = gap - s;
    // The row wrap (the gap one slot on but in the next row) gets no arrows.
    if (g == 0 || (c == 3 && g == 1) || (c == 0 && g == -1) || !slideDistance(g)) return;
    int64_t ax = 0, ay = 0, dx = 0, dy = 0, frame = 0;
    if (g == -1) {
      ax = 40 * c - o + 144, ay = 32 * r + 152, dx = 8, frame = kArrowLeft;
    } else if (g == 1) {
      ax = 40 * c + o + 180, ay = 32 * r + 152, dx = 8, frame = kArrowRight;
    } else if (g == -4) {
      ax = 40 * c + 172, ay = 32 * r - o + 130, dy = 8, frame = kArrowUp;
    } else {
      ax = 40 * c + 172, ay = 32 * r + o + 160, dy = 8, frame = kArrowDown;
    }
    for (int64_t k = 0; k < 3; ++k) {
      drawSprite(ax + k * dx, ay + k * dy, frame, kPictureFlags,
                 kTagSlideArrows[static_cast<size_t>(k)]);
    }
  }
}

bool Simulation::easePuzzleBox() {
  // kCount is reused to tally the corners that were already on target when this call began.
  writeSubWord(kCount, 0);
  struct Corner {
    uint32_t x, y, targetX, targetY;
  };
  constexpr Corner kCorners[4] = {{kBoxLeft, kBoxTop, kTargetLeft, kTargetTop},
                                  {kBoxRight, kBoxTop, kTargetRight, kTargetTop},
                                  {kBoxLeft, kBoxBottom, kTargetLeft, kTargetBottom},
                                  {kBoxRight, kBoxBottom, kTargetRight, kTargetBottom}};
  // Each coordinate moves an eighth of the way, at least one pixel; the shared ones move twice.
  const auto ease = [](int64_t d) { return (d >> 3) + (d > 0 ? 1 : 0); };
  // A corner counts only if it started the call on target, so true comes one call after the last
  // move. Each edge is shared by two corners and moves twice: a left edge going from 150 to 190
  // moves 6, then 5, ending at 161.
  for (const Corner& k : kCorners) {
    const int64_t dx = wordDiff(readSubWord(k.targetX), readSubWord(k.x));
    const int64_t dy = wordDiff(readSubWord(k.targetY), readSubWord(k.y));
    // The speed words are left holding the last corner's deltas.
    writeSubWord(kSpeedX, dx);
    writeSubWord(kSpeedY, dy);
    if (dx == 0 && dy == 0) {
      writeSubWord(kCount, readSubWord(kCount) + 1);
      continue;
    }
    if (dx != 0) writeSubWord(k.x, readSubWord(k.x) + ease(dx));
    if (dy != 0) writeSubWord(k.y, readSubWord(k.y) + ease(dy));
  }
  if (readSubWord(kCount) != 4) return false;
  // State 0 is written whenever all four corners have arrived; callers that move on elsewhere
  // overwrite it afterwards.
  writeSubWord(kCursorState, 0);
  if (mode == 0) {
    writeSubWord(kBob, 0);
    writeSubWord(kBobCounter, 0);
  }
  return true;
}

void Simulation::stepPuzzleCursor(uint8_t pad) {
  // kCursorState: 0 idle, 1 box moving to the next slot, 2 sliding a piece into the gap, 3
  // choosing a partner, 4 box widening over the pair, 5 growing by 10, 6 the swap, 7 shrinking
  // back, 8 box returning to the cursor's slot, then 0 again.
  const int64_t state = readSubWord(kCursorState);
  const int64_t s = readSubWord(kCursor);
  const int64_t c = cursorColumn(s);
  const int64_t r = cursorRow(s);
  const Direction dir = firstDirection(pad);
  const auto allowed = [&](const Direction& d) {
    if (!d.vertical) return d.step < 0 ? c != 0 : c != 3;
    return d.step < 0 ? r != 0 : r != 3;
  };
  const auto slotBox = [&] {
    setTarget(*this, 40 * c + 150, 32 * r + 134, 40 * c + 194, 32 * r + 170);
  };

  switch (state) {
    case 0: {
      if (dir.held) {
        if (!allowed(dir)) return;
        const int64_t to = s + dir.step;
        // The sub-game 0 cursor never moves onto the gap's slot.
        if (mode == 0 && readSubWord(slotAddress(to)) == kGapPiece) return;
        writeSubWord(kCursor, to);
        writeSubWord(dir.vertical ? kSpeedY : kSpeedX, dir.sign);
        // The box moves one column (40) or row (32) and keeps its 44 by 36 size: moving right from
        // slot 0 targets 190..234.
        const int64_t left = readSubWord(kBoxLeft) + (dir.vertical ? 0 : dir.sign * dir.pixels);
        const int64_t top = readSubWord(kBoxTop) + (dir.vertical ? dir.sign * dir.pixels : 0);
        setTarget(*this, left, top, left + 44, top + 36);
        writeSubWord(kCursorState, 1);
      } else if (readSubByte(kLatch) != 0) {
        if (mode == 0) {
          writeSubWord(kCursorState, 2);
        } else {
          writeSubWord(kCursorState, 3);
          writeSubWord(kPairLow, 0);
          writeSubWord(kBob, 0);
          writeSubWord(kBobCounter, 0);
        }
      }
      return;
    }
    case 1:
      // easePuzzleBox writes state 0 once the box arrives.
      easePuzzleBox();
      return;
    case 2: {
      // Once the slide runs it advances each V-blank and returns to idle when done.
      if (readSubWord(kSwapStep) != 0) {
        if (advancePuzzleSwap()) writeSubWord(kCursorState, 0);
        return;
      }
      const int64_t gap = findGap(*this);
      if (gap < 0) stopWith("the swap puzzle without its piece 3");
      // The gap is not next to the cursor: back to idle with no move.
      if (!slideDistance(gap - s)) {
        writeSubWord(kCursorState, 0);
        return;
      }
      writeSubWord(kSwapLow, s);
      writeSubWord(kSwapHigh, gap);
      // The cursor's slot and the gap swap at speed 2 (20 or 16 steps); the cursor keeps its slot
      // number, which then holds the gap.
      startPuzzleSwap(false, 2, 20, 16);
      return;
    }
    case 3: {
      // Letting go of the buttons before choosing a direction cancels back to idle.
      if (readSubByte(kLatch) == 0) {
        writeSubWord(kCursorState, 0);
        return;
      }
      // Up is refused by the slot number here, not by the row.
      if (!dir.held || (dir.step == -4 ? s < 4 : !allowed(dir))) return;
      writeSubWord(kPairLow, s + dir.step);
      // The target covers both slots: a left partner moves the left edge 40 further out (110
      // instead of 150), an up partner the top 32 (102 instead of 134), while right and down
      // partners push the right edge to 234 and the bottom to 202.
      setTarget(*this, 40 * c + (dir.step == -1 ? 110 : 150), 32 * r + (dir.step == -4 ? 102 : 134),
                40 * c + (dir.step == 1 ? 234 : 194), 32 * r + (dir.step == 4 ? 202 : 170));
      writeSubWord(kCursorState, 4);
      return;
    }
    case 4:
      // Once the box is over the pair, the target grows 10 pixels all round for state 5.
      if (easePuzzleBox()) {
        writeSubWord(kCursorState, 5);
        growTarget(*this, 10);
      }
      return;
    case 5:
    case 7: {
      // On arrival state 5 moves on to the swap, and state 7 to state 8 with the target back on
      // the cursor's slot.
      const bool arrived = easePuzzleBox();
      writeSubWord(kCursorState, state);
      if (!arrived) return;
      writeSubWord(kCursorState, state + 1);
      if (state == 7) slotBox();
      return;
    }
    case 6: {
      // The swap starts on the first V-blank here and is advanced in the same call, so its first
      // drawn step is 2 and the exchange comes after 20 calls sideways or 16 up and down.
      if (readSubWord(kSwapStep) == 0) {
        writeSubWord(kSwapLow, readSubWord(kPairLow));
        writeSubWord(kSwapHigh, s);
        startPuzzleSwap(false, 2, 20, 16);
      }
      if (advancePuzzleSwap()) {
        writeSubWord(kCursorState, 7);
        // Shrinking by 10 returns the target to the pair's box for state 7.
        growTarget(*this, -10);
      }
      return;
    }
    case 8:
      // Box back on the cursor's slot: idle again, with the latch byte reset to 0.
      if (easePuzzleBox()) {
        writeSubWord(kCursorState, 0);
        writeSubByte(kLatch, 0);
      }
      return;
    default:
      return;
  }
}

// ---- The win: the bird, its prizes and the hero ------------------------------------------------

void Simulation::stepPuzzleBird() {
  const int64_t birdX = readSubWord(kBirdX);
  // The bird is absent while its x is negative; setUpSwapPuzzle writes -1 there.
  if (birdX < 0) return;
  int64_t frame = 0;
  const int64_t climb = readSubWord(kBirdClimb);
  // Flying in, climb starts at -32 and rises by one per V-blank; y moves by climb >> 3 (up 4 at
  // first, down 4 at the end) and x by -2. It lands when climb reaches 38: after 70 V-blanks, at x
  // 340 and y 260.
  if (climb != kLanded) {
    writeSubWord(kBirdY, readSubWord(kBirdY) + (climb >> 3));
    writeSubWord(kBirdX, birdX - 2);
    const int64_t now = asWord(climb + 1);
    writeSubWord(kBirdClimb, now);
    if (now == kBirdLandsAt) {
      writeSubWord(kBirdClimb, kLanded);
      writeSubWord(kBirdCount, 0);
      frame = kBirdLanded;
    } else {
      frame = now < 0 ? kBirdRising : kBirdFlying;
    }
  } else {
    const int64_t count = readSubWord(kBirdCount);
    // Once landed, the pose comes from the ROM byte for count >> 3, so each pose lasts eight
    // counts.
    const auto poseFrame = [&] {
      return rom->readByte(kBirdFrames + static_cast<uint32_t>(low16(count) >> 3)) + kFrameBase;
    };
    // Before the throw the count always runs on; at 32 the prizes are thrown.
    if (readSubLong(kPrizes + kPrizeList) == -1) {
      frame = poseFrame();
      if (count == kBirdThrowsAt) throwPuzzlePrizes();
      writeSubWord(kBirdCount, count + 1);
    } else if (readSubWord(kBirdHold) != 0) {
      writeSubWord(kBirdHold, readSubWord(kBirdHold) - 1);
      frame = kBirdThrowing;
    } else {
      // Then the count runs on to 56 and the last pose stays.
      frame = poseFrame();
      if (count < kBirdRestsAt) writeSubWord(kBirdCount, count + 1);
    }
  }
  drawSprite(readSubWord(kBirdX), readSubWord(kBirdY), frame, kPictureFlags, kTagBird);
}

void Simulation::throwPuzzlePrizes() {
  // Each prize gets its frame list, a cleared frame counter and its delay; writing prize 0's list
  // replaces its -1 marker.
  playEffect(kEffectThrow);
  for (int k = 0; k < kPrizeCount4; ++k) {
    writeSubLong(prizeField(k, kPrizeList), kPrizeLists[k]);
    writeSubWord(prizeField(k, kPrizeCount), 0);
    writeSubWord(prizeField(k, kPrizeStep), kPrizeDelays[k]);
  }
  writeSubWord(kBirdHold, kThrowHold);
  // All four share one arc from 213, 137 toward the hero: the target is sprite_x - 128 and the
  // whole part of y - 123, and stepThrownPrizes adds 128 back when drawing.
  launchArc(kThrowX, kThrowY, sprite_x - 128, wholePart(y) - 123, kThrowSpeed, kThrowGravity);
  for (int k = 0; k < kPrizeCount4; ++k) {
    // Each prize starts with the speed and y that launchArc left in the arc record, so the four
    // differ only by their delays.
    writeSubLong(prizeField(k, kPrizeSpeed), readSignedLongAt(arc, arc::kSpeed));
    writeSubLong(prizeField(k, kPrizeY), readSignedLongAt(arc, arc::kY));
  }
}

void Simulation::stepThrownPrizes() {
  // The prizes are moved and drawn only before the catch; once hero state leaves 0 they stop.
  if (readSubWord(kHeroState) != 0) return;
  bool allLanded = true;
  for (int k = 0; k < kPrizeCount4; ++k) {
    if (readSubWord(prizeField(k, kPrizeStep)) != kLanded) allLanded = false;
  }
  // All four steps at 8000h means every prize has landed, so the hero starts swaying in state 1.
  if (allLanded) {
    writeSubWord(kHeroState, 1);
    playEffect(kEffectCaught);
    return;
  }
  // Until the bird throws, the prizes are not stepped.
  if (readSubLong(kPrizes + kPrizeList) == -1) return;

  for (int k = 0; k < kPrizeCount4; ++k) {
    const int64_t t = readSubWord(prizeField(k, kPrizeStep));
    if (t == kLanded) continue;
    // A negative step is a delay counted up to 0, with nothing drawn.
    if (t < 0) {
      writeSubWord(prizeField(k, kPrizeStep), t + 1);
      continue;
    }
    // The shared arc record gets this prize's step before its fields are read.
    writeWordAt(arc, arc::kStep, t);
    // Speed gains gravity and y gains speed; y is clamped so it never goes past the arc's target y
    // toward larger values.
    const int64_t speed =
        addLong(readSubLong(prizeField(k, kPrizeSpeed)), readSignedLongAt(arc, arc::kGravity));
    writeSubLong(prizeField(k, kPrizeSpeed), speed);
    int64_t py = addLong(readSubLong(prizeField(k, kPrizeY)), speed);
    const int64_t targetY = readSignedWordAt(arc, arc::kTargetY);
    if (wholePart(py) > targetY) py = withWholePart(py, targetY);
    writeSubLong(prizeField(k, kPrizeY), py);

    const int64_t n = readSignedWordAt(arc, arc::kSteps);
    if (n == 0) stopWith("the swap puzzle's arc with no steps");
    const int64_t start = readSignedWordAt(arc, arc::kStartX);
    const int64_t span = wordDiff(readSignedWordAt(arc, arc::kTargetX), start);
    // x moves in a straight line: start + span × t / n, with C++ division truncating toward zero,
    // so at t = n / 2 it is halfway.
    const int64_t px = asWord(start + (span * t) / n);
    writeSubWord(prizeField(k, kPrizeX), px);
    // On step n - 1 the prize lands: it is marked 8000h and not drawn.
    if (t + 1 == n) {
      writeSubWord(prizeField(k, kPrizeStep), kLanded);
      continue;
    }
    writeSubWord(prizeField(k, kPrizeStep), t + 1);
    // The frame counter runs 0..7 and its half picks one of four bytes from the prize's list, each
    // shown for two V-blanks.
    const int64_t count = (readSubWord(prizeField(k, kPrizeCount)) + 1) & 7;
    writeSubWord(prizeField(k, kPrizeCount), count);
    const uint32_t list = static_cast<uint32_t>(readSubLong(prizeField(k, kPrizeList)));
    const int64_t frame = rom->readByte(list + static_cast<uint32_t>(count >> 1)) + kFrameBase;
    drawSprite(px + 128, wholePart(py) + 128, frame, kPictureFlags, kTagPrize);
  }
}

void Simulation::stepHeroAfterWin() {
  // Hero states: 0 stands while the prizes fly, 1 and 2 sway on the large and then the small
  // table, 3 holds the prize for 60 V-blanks, and 4 walks right to 468.
  const int64_t state = readSubWord(kHeroState);
  if (state == 0) {
    stepHeroAnimation();
    drawHeroSprite(*this, sprite_x, kTagWonHero);
    return;
  }
  if (state == 1 || state == 2) {
    writeSubLong(kSwayTable, state == 1 ? kSwayLarge : kSwaySmall);
    const int64_t base = readSubWord(kSwayBase);
    // sprite_x is reset to the sway base every V-blank.
    sprite_x = low16(base);
    const uint16_t offset = low16(vyHigh(*this));
    // Bit 0 of vy's high half alternates. When it is clear, the word at that byte offset is added
    // to the base and the bit is set; when it is set, the offset moves on to the next even value
    // and the hero stands at the base. Offset 0 reads the first word, then comes 1, then offset 2.
    if ((static_cast<uint64_t>(vy) & 0x10000u) == 0) {
      const uint32_t table = static_cast<uint32_t>(readSubLong(kSwayTable));
      int64_t w = rom->readSignedWord(table + offset);
      uint16_t at = offset;
      // An 8000h word moves on to the next state, with the hero back at the base.
      if (low16(w) == kSwayEnd) {
        writeSubWord(kHeroState, state + 1);
        at = 0;
        w = 0;
      }
      setVyHigh(*this, at | 1u);
      sprite_x = low16(base + w);
    } else {
      setVyHigh(*this, static_cast<uint16_t>(offset + 1) & 0xFFFEu);
    }
    stepHeroAnimation();
    drawHeroSprite(*this, sprite_x, kTagWonHero);
    // On reaching state 3 at the end of the small table, the prize is paid once: 60 V-blanks of
    // hold, then 175 points and a life, or 350 points and no life at 6 lives; the score wraps at
    // 16 bits.
    if (readSubWord(kHeroState) == 3) {
      writeSubWord(kHold, kPrizeHold);
      playEffect(kEffectPrize);
      if (lives == kMostLives) {
        score = low16(score + 2 * kPrizePoints);
      } else {
        score = low16(score + kPrizePoints);
        lives += 1;
      }
    }
    return;
  }
  if (state == 3) {
    stepHeroAnimation();
    // Two hero sprites are drawn: the carrying one at sprite_x and the other 25 pixels to its
    // right.
    drawHeroSprite(*this, sprite_x, kTagCarrying);
    drawHeroSprite(*this, sprite_x + kCarryOffset, kTagWonHero);
    const int64_t hold = readSubWord(kHold) - 1;
    writeSubWord(kHold, hold);
    // After 60 V-blanks the music in `music` resumes and the hero walks right.
    if (hold == 0) {
      writeSubWord(kHeroState, 4);
      playMusic(music);
      setHeroAnimation(kSeqWalkRight);
    }
    return;
  }
  // State 4 moves one pixel per V-blank until 468, where stepSwapPuzzle reports the win; from 296
  // that takes 172 V-blanks.
  if (sprite_x == kWalkOff) return;
  sprite_x = low16(sprite_x + 1);
  stepHeroAnimation();
  drawHeroSprite(*this, sprite_x, kTagCarrying);
  drawHeroSprite(*this, sprite_x + kCarryOffset, kTagWonHero);
}

}  // namespace sim
