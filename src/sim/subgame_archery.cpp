// Archery, sub-games 5 to 8: the archer aims a wobbling crosshair over the castle scene, shoots
// at the creatures that fly in and perch, and ducks under the shots they throw back. A gauge of
// eight cells starts half full: a hit creature adds a cell, a shot taken removes one; a full gauge
// wins, an empty gauge or the end of the time loses. After the result the archer stays a moment
// and, after a win, the hero walks a scripted path while the time left turns into points.
// Numbers 7 and 8 play only such a walk; number 6 has no shooting and C ends the match.
// The state it owns: the sub-game words FF90DEh..FF9547h named below (through the sub-game RAM
// accessors, record addresses included), and during the closing walk `x` and `y`.
#include <cstdint>
#include <string>

#include "sim/fixed_point.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// ---- Sub-game words (console addresses, low 16 bits)
constexpr uint32_t kGauge = 0x90DE;        // 0..8
constexpr uint32_t kPhase = 0x90E0;        // byte: the wobble's phase 0..31
constexpr uint32_t kAimX = 0x90E2;         // the crosshair 10..309
constexpr uint32_t kAimXSpeed = 0x90E4;    // 1/8 pixel per V-blank, -24..24
constexpr uint32_t kAimY = 0x90E6;         // 10..149
constexpr uint32_t kAimYSpeed = 0x90E8;    //
constexpr uint32_t kResult = 0x90FE;       // 0 running, 1 won, -1 lost
constexpr uint32_t kStage = 0x9100;        // 0 intro, FF00h playing, 2 result shown, 3 closing walk
constexpr uint32_t kTime = 0x9108;         // V-blanks left
constexpr uint32_t kDuck = 0x9110;         // the intro count, then the archer's duck depth
constexpr uint32_t kFireLatch = 0x9114;    // byte: FFh while C is held after a shot
constexpr uint32_t kWalkersLeft = 0x9140;  // V-blanks left for the walkers, -1 none
constexpr uint32_t kWalkers = 0x9142;      // three walkers of 14 bytes
constexpr uint32_t kCreatures[] = {0x916C, 0x917C};
constexpr uint32_t kArrow = 0x91CE;                  // the long FFFFFFFFh when there is none
constexpr uint32_t kShots = 0x9216;                  // four shots of 10 bytes
constexpr uint32_t kFigures = 0x92A6;                // eight figures of 10 bytes
constexpr uint32_t kOrnaments[] = {0x930E, 0x9312};  // each an offset word and a delay word
constexpr uint32_t kWalkAt = 0x9316;                 // long: the closing walk's next entry in ROM
constexpr uint32_t kWalkCount = 0x931A;              // long: V-blanks left of the current entry
constexpr uint32_t kWalkSpeedX = 0x9542;             // long 16.16
constexpr uint32_t kWalkSpeedY = 0x9546;             // long 16.16

// A walker: x, y, kind, script offset, direction, delay, frame.
constexpr int kWalkerCount = 3;
constexpr uint32_t kWalkerBytes = 14;
constexpr uint32_t kWkX = 0;
constexpr uint32_t kWkY = 2;
constexpr uint32_t kWkKind = 4;
constexpr uint32_t kWkOffset = 6;
constexpr uint32_t kWkDirection = 8;
constexpr uint32_t kWkDelay = 10;
constexpr uint32_t kWkFrame = 12;

// A creature: x (-1 free), y, dx, dy, state, timer, shot fired, path index.
constexpr uint32_t kCrX = 0;
constexpr uint32_t kCrY = 2;
constexpr uint32_t kCrDx = 4;
constexpr uint32_t kCrDy = 6;
constexpr uint32_t kCrState = 8;
constexpr uint32_t kCrTimer = 10;
constexpr uint32_t kCrShot = 12;
constexpr uint32_t kCrPath = 14;
constexpr int64_t kFalling = 0x8000;

// The arrow: start x, start y, end x, end y, step, kind.
constexpr uint32_t kArStartX = 0;
constexpr uint32_t kArStartY = 2;
constexpr uint32_t kArEndX = 4;
constexpr uint32_t kArEndY = 6;
constexpr uint32_t kArStep = 8;
constexpr uint32_t kArKind = 10;
constexpr int64_t kArrowSteps = 21;
constexpr int64_t kArrowStartY = 182;

// A shot: x (-1 free), y, vx, vy in 1/16 pixel, age.
constexpr int kShotCount = 4;
constexpr uint32_t kShotBytes = 10;
constexpr uint32_t kShX = 0;
constexpr uint32_t kShY = 2;
constexpr uint32_t kShVx = 4;
constexpr uint32_t kShVy = 6;
constexpr uint32_t kShAge = 8;

// A figure: x (-1 idle), y, layer, step, type.
constexpr int kFigureCount = 8;
constexpr uint32_t kFigureBytes = 10;
constexpr uint32_t kFgX = 0;
constexpr uint32_t kFgY = 2;
constexpr uint32_t kFgLayer = 4;
constexpr uint32_t kFgStep = 6;
constexpr uint32_t kFgType = 8;

// ---- ROM tables
constexpr uint32_t kWalkStanding = 0xE438;  // four frames each; bit 15 draws the frame mirrored
constexpr uint32_t kWalkLeft = 0xE440;
constexpr uint32_t kWalkRight = 0xE448;
constexpr uint32_t kWalkUp = 0xE450;
constexpr uint32_t kWalkDown = 0xE458;
constexpr uint32_t kArcherFrames = 0xE4B8;  // a word per gauge value
constexpr uint32_t kWobble = 0xE62A;        // 32 signed bytes
constexpr uint32_t kArrowLists = 0xE7A6;    // four longs by kind
constexpr uint32_t kWalkerScripts[] = {0xE930, 0xE94E, 0xE956};
// Eleven creature paths {x, y, dx, dy, state, timer}, 10 bytes apart: a path's timer is the
// next path's x (a flight in sets the perch timer itself when it lands).
constexpr uint32_t kCreaturePaths = 0xE9E2;
constexpr uint32_t kPathBytes = 10;
constexpr uint32_t kShotFrames = 0xEC98;
constexpr uint32_t kOrnamentList = 0xED70;
constexpr uint32_t kFigureLists = 0xEDE2;  // longs by type
// The closing walks: start x and y (longs), then the script; number 8 has its own.
constexpr uint32_t kWalkStart = 0xE30E;
constexpr uint32_t kWalkStart8 = 0xE34A;
constexpr uint32_t kWalkScriptOffset = 8;

// ---- Numbers, frames, places and tags
constexpr int64_t kNoShooting = 6;  // number 6: no crosshair, bow nor arrow; C ends the match
constexpr int64_t kWalkOnly7 = 7;
constexpr int64_t kWalkOnly8 = 8;
constexpr int64_t kMusic = 1;
constexpr int64_t kShotEffect = 22;
constexpr int64_t kHitEffect = 3;
constexpr int64_t kStartTime = 7259;
constexpr int64_t kIntroLength = 100;
constexpr int64_t kGaugeStart = 4;
constexpr int64_t kGaugeFull = 8;
constexpr int64_t kCentreX = 160;
constexpr int64_t kStartY = 96;
constexpr int64_t kAimLeast = 10;
constexpr int64_t kAimMostX = 309;
constexpr int64_t kAimMostY = 149;
constexpr int64_t kAimFastest = 24;
constexpr int64_t kDuckStep = 8;
constexpr int64_t kRiseStep = 4;
constexpr int64_t kDuckFrom = 0x60;  // ducking goes on while depth AND FFE0h is below this
constexpr int64_t kDuckedAbove = 63;
constexpr int64_t kHitDepth = 68;
constexpr int64_t kArcherStands = 112;  // the closing part's count when the walk begins
constexpr int64_t kPerchTime = 180;
constexpr int64_t kFlownAway = 0xFFEF;
constexpr int64_t kFallenAt = 140;
constexpr int64_t kShotAim = 100;
constexpr int64_t kShotVy = -7;
constexpr int64_t kShotHitAge = 60;
constexpr int64_t kShotLife = 100;
constexpr int64_t kShotLowFrom = 168;
constexpr int64_t kShotLowTo = 192;
constexpr int64_t kWalkersTime = 780;
constexpr int64_t kWalkersY = 147;
constexpr int64_t kWalkerGap = 42;
constexpr int64_t kWalkerDelay = 4;
constexpr int64_t kOrnamentDelay = 5;
constexpr int64_t kPointsCap = 999;
constexpr int64_t kBonusStep = 60;
constexpr int64_t kEnd = 0xFFFF;
constexpr int64_t kWalkDone = 0x88888888;
constexpr int64_t kNone = -1;  // FFFFFFFFh as a long

constexpr int64_t kFrameCrosshair = 92;
constexpr int64_t kFrameCreature = 91;
constexpr int64_t kFrameFalling = 151;
constexpr int64_t kFrameBow = 148;
constexpr int64_t kFrameArcherBase = 78;
constexpr int64_t kFrameCellFull = 149;
constexpr int64_t kFrameCellEmpty = 150;
constexpr int64_t kFrameGaugeLeft = 73;
constexpr int64_t kFrameGaugeRight = 77;
constexpr int64_t kFrameDigits = 138;
constexpr int64_t kBehind = 0x10;
constexpr int64_t kMirrored = 0x01;

constexpr int64_t kTagCrosshair = 0x00E558;
constexpr int64_t kTagArrow = 0x00E792;
constexpr int64_t kTagCreature = 0x00EAB6;
constexpr int64_t kTagShot = 0x00EC92;
constexpr int64_t kTagWalker = 0x00E8EC;
constexpr int64_t kTagFigure = 0x00EDD2;
constexpr int64_t kTagOrnament0 = 0x00ED36;
constexpr int64_t kTagOrnament1 = 0x00E226;
constexpr int64_t kTagGaugeLeft = 0x0125C6;
constexpr int64_t kTagGaugeRight = 0x0125D6;
constexpr int64_t kTagMovingCell = 0x012602;
constexpr int64_t kTagFullCell = 0x01263C;
constexpr int64_t kTagEmptyCell = 0x012656;
constexpr int64_t kTagPanel = 0x003090;
constexpr int64_t kTagArcher = 0x00E50A;
constexpr int64_t kTagTimer = 0x00EEE8;
constexpr int64_t kTagWalk = 0x00E2BC;

struct Place {
  int64_t x, y;
  int64_t tag;
};
constexpr Place kOrnamentPlaces[] = {{159, 137, kTagOrnament0}, {311, 145, kTagOrnament1}};
constexpr int64_t kGaugeX = 257;
constexpr int64_t kGaugeY = 336;
constexpr int64_t kTimerY = 138;

// A 16-bit value read unsigned.
int64_t unsignedWord(int64_t value) {
  return static_cast<int64_t>(static_cast<uint64_t>(value) & 0xFFFFu);
}

// An arithmetic right shift of a signed value (the console's ASR).
int64_t shiftRight(int64_t value, int bits) {
  return value >> bits;
}

}  // namespace

// ---- Small routines: the wobble, the points, the walk's start, the ducking and the end -------

namespace {

// The wobble: a signed byte of the 32-byte table.
int64_t wobble(const RomView& rom, int64_t i) {
  return static_cast<int8_t>(
      static_cast<uint8_t>(rom.readByte(kWobble + static_cast<uint32_t>(i & 0x1F))));
}

// Points counted by archery, as long as its own count is at most 999.
void addArcheryPoints(Simulation& sim, int64_t n) {
  if (sim.w90b6 > kPointsCap) return;
  sim.score = unsignedWord(sim.score + n);
  sim.w90b6 = unsignedWord(sim.w90b6 + n);
}

// The closing walk from the start place and script at `start`.
void startArcheryWalk(Simulation& sim, uint32_t start) {
  sim.x = sim.rom->readSignedLong(start);
  sim.y = sim.rom->readSignedLong(start + 4);
  sim.writeSubLong(kWalkAt, start + kWalkScriptOffset);
  sim.writeSubLong(kWalkCount, 0);
  sim.sub_phase = 1;
}

// With B held and no result the archer ducks 8 deeper while the depth AND FFE0h is below 60h;
// otherwise he rises by 4 while he is below his standing place.
void duckArcher(Simulation& sim, uint8_t pad) {
  const int64_t depth = sim.readSubWord(kDuck);
  if ((pad & kPadB) != 0 && sim.readSubWord(kResult) == 0) {
    if ((depth & 0xFFE0) < kDuckFrom) sim.writeSubWord(kDuck, depth + kDuckStep);
  } else if (depth > 0) {
    sim.writeSubWord(kDuck, depth - kRiseStep);
  }
}

// The ending: number 6 wins unless the gauge or the time ran out.
std::string archeryEndText(Simulation& sim) {
  if (sim.mode == kNoShooting) {
    const bool out = sim.readSubWord(kGauge) == 0 || sim.readSubWord(kTime) == 0;
    sim.writeSubWord(kResult, out ? -1 : 0);
  }
  return sim.readSubWord(kResult) < 0 ? "lost" : "won";
}

bool playing(Simulation& sim) {
  return sim.readSubWord(kStage) != 0;
}

}  // namespace

// ---- Set-up and step ------------------------------------------------------------------------

void Simulation::setUpArchery() {
  clearSubgameState();
  music = kMusic;
  playMusic(kMusic);

  writeSubWord(kAimX, kCentreX);
  writeSubWord(kAimY, kStartY);
  writeSubWord(kAimXSpeed, 0);
  writeSubWord(kAimYSpeed, 0);
  writeSubWord(kTime, kStartTime);
  writeSubByte(kPhase, 0);
  writeSubWord(kGauge, kGaugeStart);
  writeSubWord(kWalkersLeft, kNone);
  writeSubLong(kArrow, kNone);
  for (const uint32_t c : kCreatures) writeSubLong(c + kCrX, kNone);
  for (int i = 0; i < kShotCount; ++i) writeSubLong(kShots + kShotBytes * i + kShX, kNone);
  writeSubLong(kWalkAt, kNone);
  // Only the layers: the figures' other words stay as the sub-game RAM holds them.
  for (int i = 0; i < kFigureCount; ++i) {
    writeSubWord(kFigures + kFigureBytes * i + kFgLayer, i < kFigureCount / 2 ? 1 : 2);
  }
  writeSubWord(kOrnaments[0], 0);
  writeSubWord(kOrnaments[1], 4);
  writeSubWord(kOrnaments[0] + 2, kOrnamentDelay);
  writeSubWord(kOrnaments[1] + 2, kOrnamentDelay);
  writeSubWord(kDuck, kIntroLength);
  writeSubWord(kStage, 0);
  writeSubWord(kResult, 0);
  sub_phase = 0;

  if (mode == kWalkOnly7 || mode == kWalkOnly8) {
    writeSubWord(kResult, 1);
    writeSubWord(kStage, 3);
    writeSubWord(kTime, 0);
    startArcheryWalk(*this, mode == kWalkOnly7 ? kWalkStart : kWalkStart8);
  }
}

std::string Simulation::stepArchery(uint8_t padByte, int64_t tick) {
  if (sub_phase == 0) {
    if (readSubWord(kStage) == 0) {
      const int64_t count = readSubWord(kDuck);
      writeSubWord(kDuck, count - 1);
      if (count == 1) writeSubByte(kStage, 0xFF);
    }
    spriteCalls.clear();
    drawArcheryGauge(tick);
    drawArcher();
    stepCrosshair(padByte);
    if (playing(*this)) duckArcher(*this, padByte);
    stepShots();
    stepTargets();
    stepFigures(1);
    stepWalkers();
    stepFigures(2);
    stepOrnaments();
    drawArcheryTimer();

    const int64_t time = readSubWord(kTime);
    if (playing(*this) && readSubWord(kResult) == 0 && time > 0 &&
        (cheats & kCheatFreezeTimers) == 0) {
      writeSubWord(kTime, time - 1);
    }
    const int64_t gauge = readSubWord(kGauge);
    if (readSubWord(kTime) == 0 || gauge == 0) {
      writeSubWord(kResult, -1);
    } else if (gauge == kGaugeFull) {
      writeSubWord(kResult, 1);
    }
    startWait(padByte);
    if (readSubWord(kResult) != 0 && readSubWord(kDuck) == 0) {
      writeSubWord(kStage, 2);
      writeSubWord(kTime, kBonusStep * (readSubWord(kTime) / kBonusStep));
      startArcheryWalk(*this, kWalkStart);
    }
    return "";
  }

  spriteCalls.clear();
  drawArcheryGauge(tick);
  stepShots();
  stepTargets();
  stepFigures(1);
  stepWalkers();
  stepFigures(2);
  if (readSubWord(kStage) == 3) {
    stepArcheryWalk();
  } else {
    const int64_t count = wordSum(readSubWord(kDuck), 1);
    writeSubWord(kDuck, count);
    drawArcher();
    if (count == kArcherStands) {
      writeSubWord(kStage, 3);
      if (readSubWord(kResult) == -1) return archeryEndText(*this);
      stepArcheryWalk();
    }
  }
  stepOrnaments();
  drawArcheryTimer();
  const int64_t time = readSubWord(kTime);
  if ((tick & 1) != 0 && mode != kNoShooting && readSubWord(kResult) != -1 && time > 0) {
    writeSubWord(kTime, time - kBonusStep);
    addArcheryPoints(*this, 1);
  }
  startWait(padByte);
  if (readSubLong(kWalkAt) == asLong(kWalkDone)) return archeryEndText(*this);
  return "";
}

// ---- The crosshair and the arrow ------------------------------------------------------------

void Simulation::moveArcheryAxis(uint32_t position, uint32_t speed, uint8_t negativeBit,
                                 uint8_t positiveBit, int64_t maximum, uint8_t padByte) {
  const int64_t old = readSubWord(speed);
  int64_t now = old;
  if ((padByte & negativeBit) != 0) {
    if (old != -kAimFastest) now = old - 1;
  } else if ((padByte & positiveBit) != 0) {
    if (old != kAimFastest) now = old + 1;
  } else if (old == 0) {
    return;
  } else {
    now = old > 0 ? old - 1 : old + 1;
  }
  const int64_t p = unsignedWord(readSubWord(position) + shiftRight(old, 3));
  if (p < kAimLeast) {
    writeSubWord(position, kAimLeast);
    writeSubWord(speed, 0);
  } else if (p > maximum) {
    writeSubWord(position, maximum);
    writeSubWord(speed, 0);
  } else {
    writeSubWord(position, p);
    writeSubWord(speed, now);
  }
}

void Simulation::stepCrosshair(uint8_t padByte) {
  if (playing(*this)) {
    if (readSubWord(kResult) != 0) return;
    moveArcheryAxis(kAimX, kAimXSpeed, kPadLeft, kPadRight, kAimMostX, padByte);
    moveArcheryAxis(kAimY, kAimYSpeed, kPadUp, kPadDown, kAimMostY, padByte);
  }
  const int64_t phase = readSubByte(kPhase);
  if (mode != kNoShooting) {
    drawSprite(readSubWord(kAimX) + wobble(*rom, phase) + 122,
               readSubWord(kAimY) + wobble(*rom, phase + 8) + 122, kFrameCrosshair, kBehind,
               kTagCrosshair);
  }
  writeSubByte(kPhase, (phase + 1) & 0x1F);
  fireArrow(padByte);
}

void Simulation::fireArrow(uint8_t padByte) {
  if (!playing(*this)) return;
  if (mode == kNoShooting) {
    if ((padByte & kPadC) != 0) writeSubWord(kResult, -1);
    return;
  }
  stepArrow();
  if ((padByte & kPadC) == 0) {
    writeSubByte(kFireLatch, 0);
    return;
  }
  if (readSubByte(kFireLatch) != 0) return;
  writeSubByte(kFireLatch, 0xFF);
  if (readSubWord(kDuck) != 0 || readSubLong(kArrow) != kNone) return;

  playEffect(kShotEffect);
  const int64_t cx = readSubWord(kAimX);
  const int64_t cy = readSubWord(kAimY);
  const int64_t startX = shiftRight(cx - kCentreX, 4) + kCentreX;
  writeSubWord(kArrow + kArStartX, startX);
  writeSubWord(kArrow + kArStartY, kArrowStartY);
  writeSubWord(kArrow + kArEndX, cx);
  writeSubWord(kArrow + kArEndY, cy);
  writeSubWord(kArrow + kArStep, 0);
  int64_t dx = wordDiff(cx, startX);
  if (dx == 0) dx = 1;
  const int64_t q = unsignedWord(kArrowStartY - cy) / dx;
  int64_t kind = 0;
  if (dx > 0 && q < 2) {
    kind = 2;
  } else if (dx < 0 && q == 0) {
    kind = 1;
  }
  writeSubWord(kArrow + kArKind, kind);
}

void Simulation::stepArrow() {
  if (readSubLong(kArrow) == kNone) return;
  const int64_t step = readSubWord(kArrow + kArStep);
  if (step == kArrowSteps) {
    writeSubLong(kArrow, kNone);
    return;
  }
  const auto along = [&](uint32_t from, uint32_t to) {
    const int64_t start = readSubWord(kArrow + from);
    return start + step * wordDiff(readSubWord(kArrow + to), start) / kArrowSteps + 120;
  };
  const int64_t kind = readSubWord(kArrow + kArKind);
  const uint32_t list =
      static_cast<uint32_t>(rom->readLong(kArrowLists + 4 * static_cast<uint32_t>(kind & 3)));
  const int64_t frame = rom->readWord(list + 2 * static_cast<uint32_t>(step / 5));
  drawSprite(along(kArStartX, kArEndX), along(kArStartY, kArEndY), frame,
             kBehind | (kind == 1 ? kMirrored : 0), kTagArrow);
  writeSubWord(kArrow + kArStep, step + 1);
}

// ---- The creatures and their shots ----------------------------------------------------------

void Simulation::arrowHitsTarget(uint32_t creature) {
  writeSubWord(creature + kCrDy, 0);
  if (readSubLong(kArrow) == kNone || readSubWord(kArrow + kArStep) != kArrowSteps) return;
  const int64_t ax = unsignedWord(readSubWord(kArrow + kArEndX));
  const int64_t ay = unsignedWord(readSubWord(kArrow + kArEndY));
  const int64_t tx = unsignedWord(readSubWord(creature + kCrX));
  const int64_t ty = unsignedWord(readSubWord(creature + kCrY));
  if (!(tx < ax && ax <= unsignedWord(tx + 10) && ty < ay && ay <= unsignedWord(ty + 16))) return;
  writeSubWord(creature + kCrState, kFalling);
  addArcheryPoints(*this, 2);
  const int64_t gauge = readSubWord(kGauge);
  if (gauge < kGaugeFull) writeSubWord(kGauge, gauge + 1);
}

void Simulation::stepTargets() {
  if (!playing(*this)) return;
  for (const uint32_t c : kCreatures) {
    if (readSubWord(c + kCrX) >= 0) stepTarget(c);
  }
  if (readSubWord(kResult) != 0) return;
  if (random(400) > 14) return;
  for (const uint32_t c : kCreatures) {
    if (readSubWord(c + kCrX) >= 0) continue;
    const int64_t first = readSubWord(kCreatures[0] + kCrPath);
    const int64_t second = readSubWord(kCreatures[1] + kCrPath);
    int64_t d = 0;
    do {
      d = random(11);
    } while (d == first || d == second);
    writeSubWord(c + kCrPath, d);
    const uint32_t path = kCreaturePaths + kPathBytes * static_cast<uint32_t>(d);
    for (uint32_t w = 0; w < 12; w += 2) writeSubWord(c + w, rom->readWord(path + w));
    writeSubWord(c + kCrShot, 0);
    return;
  }
}

void Simulation::stepTarget(uint32_t creature) {
  int64_t frame = kFrameCreature;
  int64_t flags = 0;
  bool drawn = true;
  const int64_t s = unsignedWord(readSubWord(creature + kCrState));
  if ((s & 0xF000) == kFalling) {
    const int64_t dy = wordSum(readSubWord(creature + kCrDy), 1);
    writeSubWord(creature + kCrDy, dy);
    const int64_t y = wordSum(readSubWord(creature + kCrY), shiftRight(dy, 2) & 0x3FFF);
    writeSubWord(creature + kCrY, y);
    if (y < kFallenAt) {
      frame = kFrameFalling;
      flags = kBehind;
    } else {
      writeSubWord(creature + kCrX, -1);
      writeSubWord(creature + kCrY, -1);
      drawn = false;
    }
  } else if ((s & 0xFF) != 0) {
    writeSubWord(creature + kCrX,
                 wordSum(readSubWord(creature + kCrX), readSubWord(creature + kCrDx)));
    writeSubWord(creature + kCrY,
                 wordSum(readSubWord(creature + kCrY), readSubWord(creature + kCrDy)));
    const int64_t now = unsignedWord(s - 1);
    writeSubWord(creature + kCrState, now);
    if ((s & 0x80) != 0) {
      if (now == kFlownAway) {
        writeSubWord(creature + kCrX, -1);
        writeSubWord(creature + kCrY, -1);
      }
    } else if (now == 0) {
      writeSubWord(creature + kCrTimer, kPerchTime);
    }
  } else {
    arrowHitsTarget(creature);
    const int64_t timer = wordSum(readSubWord(creature + kCrTimer), -1);
    writeSubWord(creature + kCrTimer, timer);
    if (timer != 0) {
      const int64_t r = random(200);
      if (readSubWord(creature + kCrShot) == 0 && r <= 24) {
        shootFromTarget(readSubWord(creature + kCrX), readSubWord(creature + kCrY));
        writeSubWord(creature + kCrShot, -1);
      }
    } else {
      writeSubWord(creature + kCrState, readSubWord(creature + kCrState) - 1);
      writeSubWord(creature + kCrDx, -readSubWord(creature + kCrDx));
      writeSubWord(creature + kCrDy, -readSubWord(creature + kCrDy));
    }
  }
  if (drawn) {
    drawSprite(readSubWord(creature + kCrX) + 128, readSubWord(creature + kCrY) + 128, frame, flags,
               kTagCreature);
  }
}

void Simulation::shootFromTarget(int64_t tx, int64_t ty) {
  if (readSubWord(kResult) != 0) return;
  for (int i = 0; i < kShotCount; ++i) {
    const uint32_t shot = kShots + kShotBytes * static_cast<uint32_t>(i);
    if (readSubWord(shot + kShX) >= 0) continue;
    writeSubWord(shot + kShX, tx - 2);
    writeSubWord(shot + kShY, ty);
    const int64_t aim = wordDiff(kCentreX, tx) / kShotAim;
    writeSubWord(shot + kShVx, aim + random(3) - 1);
    writeSubWord(shot + kShVy, kShotVy);
    writeSubWord(shot + kShAge, 0);
    return;
  }
}

void Simulation::stepShots() {
  for (int i = 0; i < kShotCount; ++i) {
    const uint32_t shot = kShots + kShotBytes * static_cast<uint32_t>(i);
    if (readSubWord(shot + kShX) < 0) continue;
    const int64_t vx = readSubWord(shot + kShVx);
    const int64_t vy = readSubWord(shot + kShVy);
    const int64_t age = readSubWord(shot + kShAge);
    const int64_t sx = wordSum(readSubWord(shot + kShX), vx);
    const int64_t sy = wordSum(readSubWord(shot + kShY), shiftRight(vy, 4));
    int64_t f = age / 10;
    if (age >= kShotHitAge) {
      f = (age / 10 - 6) % 3 + 6;
      if (shotHitsArcher(sx, sy)) {
        writeSubWord(shot + kShX, -1);
        continue;
      }
    }
    writeSubWord(shot + kShX, sx);
    writeSubWord(shot + kShY, sy);
    writeSubWord(shot + kShVy, vy + 1);
    writeSubWord(shot + kShAge, age + 1);
    if (age + 1 == kShotLife) {
      writeSubWord(shot + kShX, -1);
      continue;
    }
    drawSprite(sx + 128, sy + 128, rom->readWord(kShotFrames + 2 * static_cast<uint32_t>(f)),
               unsignedWord(sy) < kShotLowFrom ? kBehind : 0, kTagShot);
  }
}

bool Simulation::shotHitsArcher(int64_t sx, int64_t sy) {
  if (readSubWord(kResult) != 0) return false;
  if (sy < kShotLowFrom || sy > kShotLowTo) return false;
  if (readSubWord(kDuck) > kDuckedAbove) return false;
  const int64_t ax = shiftRight(readSubWord(kAimX) - kCentreX, 5) + kCentreX;
  if (unsignedWord(ax - sx) > 23) return false;
  const int64_t gauge = readSubWord(kGauge);
  if (gauge != 0) {
    if ((cheats & kCheatInfiniteLives) == 0) writeSubWord(kGauge, gauge - 1);
    playEffect(kHitEffect);
  }
  writeSubWord(kDuck, kHitDepth);
  return true;
}

// ---- The walkers, the figures and the ornaments ---------------------------------------------

void Simulation::stepWalkers() {
  if (!playing(*this)) return;
  if (readSubWord(kWalkersLeft) < 0) {
    if (random(500) > 4) return;
    writeSubWord(kWalkersLeft, kWalkersTime);
    const int64_t direction = (random(25) >> 1) & 1;
    for (int i = 0; i < kWalkerCount; ++i) {
      const uint32_t w = kWalkers + kWalkerBytes * static_cast<uint32_t>(i);
      writeSubWord(w + kWkX, direction == 0 ? 320 + kWalkerGap * i : -32 - kWalkerGap * i);
      writeSubWord(w + kWkY, kWalkersY);
      writeSubWord(w + kWkKind, i);
      writeSubWord(w + kWkOffset, 0);
      writeSubWord(w + kWkDirection, direction);
      writeSubWord(w + kWkDelay, kWalkerDelay);
    }
    return;
  }
  for (int i = 0; i < kWalkerCount; ++i) {
    const uint32_t w = kWalkers + kWalkerBytes * static_cast<uint32_t>(i);
    const int64_t kind = readSubWord(w + kWkKind);
    if (kind == 1 || kind == 2) {
      stepWalkerScript(w, kWalkerScripts[kind]);
    } else if (kind == 0 && stepWalkerScript(w, kWalkerScripts[0])) {
      for (int k = 0; k < kWalkerCount; ++k) {
        const uint32_t o = kWalkers + kWalkerBytes * static_cast<uint32_t>(k);
        const int64_t move = readSubWord(o + kWkDirection) == 0 ? -kWalkerGap : kWalkerGap;
        writeSubWord(o + kWkX, wordSum(readSubWord(o + kWkX), move));
        writeSubWord(o + kWkOffset, 0);
      }
    }
    const int64_t wx = readSubWord(w + kWkX);
    if (wx >= -31 && wx <= 319) {
      drawSprite(wx + 128, readSubWord(w + kWkY) + 128, readSubWord(w + kWkFrame),
                 kBehind | (readSubWord(w + kWkDirection) == 1 ? kMirrored : 0), kTagWalker);
    }
  }
  writeSubWord(kWalkersLeft, readSubWord(kWalkersLeft) - 1);
}

bool Simulation::stepWalkerScript(uint32_t walker, uint32_t script) {
  int64_t offset = readSubWord(walker + kWkOffset);
  writeSubWord(walker + kWkFrame, rom->readWord(script + static_cast<uint32_t>(offset)));
  const int64_t delay = readSubWord(walker + kWkDelay) - 1;
  writeSubWord(walker + kWkDelay, delay);
  if (delay >= 0) return false;
  writeSubWord(walker + kWkDelay, kWalkerDelay);
  bool wrapped = false;
  if (rom->readWord(script + static_cast<uint32_t>(offset) + 2) == kEnd) {
    offset = 0;
    wrapped = true;
  } else {
    offset += 2;
  }
  writeSubWord(walker + kWkOffset, offset);
  writeSubWord(walker + kWkFrame, rom->readWord(script + static_cast<uint32_t>(offset)));
  return wrapped;
}

void Simulation::stepFigures(int64_t layer) {
  for (int i = 0; i < kFigureCount; ++i) {
    const uint32_t fg = kFigures + kFigureBytes * static_cast<uint32_t>(i);
    if (readSubWord(fg + kFgLayer) != layer) continue;
    if (readSubWord(fg + kFgX) < 0) {
      if (random(100) > 4) continue;
      writeSubWord(fg + kFgType, random(1));
      writeSubWord(fg + kFgY, random(4) + (layer == 1 ? 166 : 158));
      writeSubWord(fg + kFgX, random(308));
      writeSubWord(fg + kFgStep, 0);
      continue;
    }
    const uint32_t list = static_cast<uint32_t>(
        rom->readLong(kFigureLists + 4 * static_cast<uint32_t>(readSubWord(fg + kFgType))));
    const int64_t step = readSubWord(fg + kFgStep);
    const int64_t frame =
        rom->readSignedWord(list + 2 * static_cast<uint32_t>(shiftRight(step, 3) & 0x1FFF));
    if (frame < 0) {
      writeSubWord(fg + kFgX, -1);
      writeSubWord(fg + kFgY, -1);
      continue;
    }
    writeSubWord(fg + kFgStep, step + 1);
    drawSprite(readSubWord(fg + kFgX) + 128, readSubWord(fg + kFgY) + 128, frame, kBehind,
               kTagFigure);
  }
}

void Simulation::stepOrnaments() {
  for (int i = 0; i < 2; ++i) {
    const uint32_t at = kOrnaments[i];
    int64_t offset = readSubWord(at);
    const int64_t delay = readSubWord(at + 2);
    if (delay <= 0) {
      offset += 2;
      if (rom->readWord(kOrnamentList + static_cast<uint32_t>(offset)) == kEnd) offset = 0;
      writeSubWord(at, offset);
      writeSubWord(at + 2, kOrnamentDelay);
    } else {
      writeSubWord(at + 2, delay - 1);
    }
    const Place& p = kOrnamentPlaces[i];
    drawSprite(p.x, p.y, rom->readWord(kOrnamentList + static_cast<uint32_t>(offset)), kBehind,
               p.tag);
  }
}

// ---- The gauge, the archer, the timer -------------------------------------------------------

void Simulation::drawArcheryGauge(int64_t tick) {
  drawSprite(243, 329, kFrameGaugeLeft, kBehind, kTagGaugeLeft);
  drawSprite(247, 338, kFrameGaugeRight, kBehind, kTagGaugeRight);
  const int64_t n = readSubWord(kGauge);
  if (n < 3 && (tick & 1) != 0) {
    for (int64_t k = 0; k < kGaugeFull; ++k) {
      drawSprite(kGaugeX + 8 * k, kGaugeY, kFrameCellEmpty, 0, kTagEmptyCell);
    }
  } else {
    if (n >= 7) {
      drawSprite(kGaugeX + 8 * ((tick >> 1) & 7), kGaugeY, kFrameCellEmpty, 0, kTagMovingCell);
    }
    int64_t k = 0;
    for (; k < n; ++k) drawSprite(kGaugeX + 8 * k, kGaugeY, kFrameCellFull, 0, kTagFullCell);
    for (int64_t e = 0; e < kGaugeFull - n; ++e, ++k) {
      drawSprite(kGaugeX + 8 * k, kGaugeY, kFrameCellEmpty, 0, kTagEmptyCell);
    }
  }
  drawPanelBoxes(kTagPanel);
}

void Simulation::drawArcher() {
  const int64_t d = readSubWord(kDuck) / 4;
  const int64_t w = playing(*this) ? wobble(*rom, readSubByte(kPhase) + 11) : 0;
  const int64_t off = readSubWord(kAimX) - kCentreX;
  const int64_t gauge = readSubWord(kGauge);
  drawSprite(272 + shiftRight(off, 4), d + 172 + w + 128,
             rom->readWord(kArcherFrames + 2 * static_cast<uint32_t>(gauge)) + kFrameArcherBase, 0,
             kTagArcher);
  if (mode == kNoShooting) return;
  const int64_t lift = shiftRight(kAimMostY - readSubWord(kAimY), 5);
  drawSprite(264 + shiftRight(off, 3), d - lift + ((off < 0 ? -off : off) >> 5) + 177 + w + 128,
             kFrameBow, 0, kTagArcher);
}

void Simulation::drawArcheryTimer() {
  const int64_t time = readSubWord(kTime);
  const int64_t s = time / 60;
  const bool hundreds = time >= 6000;
  if (hundreds) drawSprite(408, kTimerY, kFrameDigits + time / 6000, kBehind, kTagTimer);
  if (hundreds || s % 100 > 9) {
    drawSprite(416, kTimerY, kFrameDigits + s % 100 / 10, kBehind, kTagTimer);
  }
  drawSprite(424, kTimerY, kFrameDigits + s % 10, kBehind, kTagTimer);
}

// ---- The closing walk -----------------------------------------------------------------------

void Simulation::stepArcheryWalk() {
  const int64_t at = readSubLong(kWalkAt);
  if (at < 0) return;
  const int64_t count = readSubLong(kWalkCount);
  writeSubLong(kWalkCount, addLong(count, -1));
  if (count <= 0) {
    const uint32_t entry = static_cast<uint32_t>(at);
    if (rom->readLong(entry) == 0xFFFFFFFF) {
      writeSubLong(kWalkAt, kWalkDone);
      return;
    }
    writeSubLong(kWalkSpeedX, rom->readSignedLong(entry));
    writeSubLong(kWalkSpeedY, rom->readSignedLong(entry + 4));
    writeSubLong(kWalkCount, rom->readSignedLong(entry + 8));
    writeSubLong(kWalkAt, at + 12);
  }
  const int64_t vx = readSubLong(kWalkSpeedX);
  const int64_t vy = readSubLong(kWalkSpeedY);
  x = addLong(x, vx);
  y = addLong(y, vy);
  uint32_t list = kWalkStanding;
  if (vx > 0) {
    list = kWalkRight;
  } else if (vx < 0) {
    list = kWalkLeft;
  } else if (vy > 0) {
    list = kWalkDown;
  } else if (vy < 0) {
    list = kWalkUp;
  }
  const int64_t n = readSubLong(kWalkCount);
  int64_t frame = rom->readWord(list + static_cast<uint32_t>(((n & 0xFF) >> 2) & 6));
  int64_t flags = 0;
  if ((frame & 0x8000) != 0) {
    frame &= 0x7FFF;
    flags |= kMirrored;
  }
  if (y >= 128 * 65536) flags |= kBehind;
  drawSprite(wholePart(x) + 128, wholePart(y) + 128, frame, flags, kTagWalk);
}

}  // namespace sim
