// The minecart, sub-game 4: the hero rides a cart up a long track of 32 x 32 tiles that scrolls
// down the screen. Junction tiles take the pad's left or right (or the row's own direction), up
// and down move the cart on the screen, falling and dropping things wreck it, and the track's end
// tile either has an exit marked above it (the cart climbs out: won, the exit's number is the
// result) or not (a crash: lost).
// The state it owns: the sub-game words FF90E6h..FF9140h it names below (through the sub-game RAM
// accessors), `actors` (the ride's creatures in the 58-byte record layout), the cart's track
// position in `x` and `y`, `camera_x` as the scroll's counter, `minecartItems` (the ride's stars,
// read once) and `itemListOverride` during every minecart V-blank.
#include <algorithm>
#include <cstdint>
#include <string>

#include "sim/fixed_point.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// ---- Sub-game words (console addresses, low 16 bits)
constexpr uint32_t kCartX = 0x90E6;        // the cart's sprite x
constexpr uint32_t kCartY = 0x90E8;        // the cart's sprite y
constexpr uint32_t kScrollMost = 0x90F6;   // the largest scroll value
constexpr uint32_t kResult = 0x90FE;       // 8000h riding, FFFFh crashed, else the exit number
constexpr uint32_t kShaking = 0x9102;      // non-zero when an actor shook the track this V-blank
constexpr uint32_t kShakingLow = 0x9103;   // byte: its low byte, where the actors set bit 0
constexpr uint32_t kShake = 0x910C;        // the shake added to every x
constexpr uint32_t kRide = 0x910E;         // 0 riding, 1 wrecked, 2 crashed, 3 leaving, FFFFh over
constexpr uint32_t kScroll = 0x9110;       // the track's y at the top of the screen
constexpr uint32_t kCountdown = 0x9112;    // byte: the climb's countdown, 84 after a crash
constexpr uint32_t kClimbed = 0x9113;      // byte: the height climbed, the crash's V-blank
constexpr uint32_t kClimbTarget = 0x9114;  // the climbing target height
constexpr uint32_t kScrollBand = 0x911A;   // the scroll AND FFE0h
constexpr uint32_t kTileX = 0x911C;        // the cart's x within its tile
constexpr uint32_t kFrameBytes = 0x911E;   // long: the current tile's cart-frame bytes
constexpr uint32_t kPhase = 0x912E;        // byte: the input phase; climbing, the hero's counter
constexpr uint32_t kFinal = 0x912F;        // byte: the final animation's counter
constexpr uint32_t kColumnX = 0x9130;      // the track x of the cart's tile column
constexpr uint32_t kTaken = 0x9134;        // the direction taken at a junction
constexpr uint32_t kTile = 0x9136;         // the tile under the cart
constexpr uint32_t kPadWay = 0x9138;       // the pad's direction: 0 none, 1 left, 2 right
constexpr uint32_t kRowWay = 0x913A;       // the current row's default direction
constexpr uint32_t kScreenY = 0x913C;      // the cart's y on the screen
constexpr uint32_t kCell = 0x913E;         // the grid index of the cart's cell
constexpr uint32_t kUnresolved = 0x9140;   // byte: FFh while the new cell's junction is open

// The ride's states (FF910Eh).
constexpr int64_t kRiding = 0;
constexpr int64_t kWrecked = 1;
constexpr int64_t kCrashed = 2;
constexpr int64_t kLeaving = 3;
constexpr int64_t kOver = -1;

// ---- ROM addresses
constexpr uint32_t kExitList = 0x10B62;        // signed words: exit cells, ended by a negative word
constexpr uint32_t kTilePaths = 0x10B6C;       // long + 8t: the tile's 32 path bytes
constexpr uint32_t kTileFrames = 0x10B70;      // long + 8t: the tile's 32 cart-frame bytes
constexpr uint32_t kJunctionTiles = 0x10D94;   // + 3t + d: the tile a junction becomes
constexpr uint32_t kJunctionAtOnce = 0x10DAC;  // + t: non-zero takes the row's direction at once
constexpr uint32_t kJunctionRow = 0x10DB8;     // + t: the row that takes the pad's direction
constexpr uint32_t kItemList = 0x13B04;
constexpr uint32_t kActorList = 0x13BCE;
constexpr uint32_t kHitSequence = 0x13A68;  // a creature's sequence once the cart hit it
constexpr uint32_t kCrashFrames = 0x108A4;
constexpr uint32_t kLadderFrames = 0x1094E;
constexpr uint32_t kClimbFrames = 0x1095E;
constexpr uint32_t kAwayFrames = 0x109D0;

// ---- The track
constexpr char kGridTable[] = "sub4_track_grid";
constexpr int64_t kGridColumns = 10;
constexpr int64_t kEndTile = 0x37;
constexpr int64_t kExitMark = 0x47;
constexpr int64_t kFirstJunction = 24;
constexpr int64_t kLastJunction = 35;
constexpr int kMostCrossings = 65;

constexpr int64_t kStart = 0x1F1F;  // the scroll and its counter at set-up
constexpr int64_t kStartScreenY = 224;
constexpr int64_t kStartColumnX = 160;
constexpr int64_t kHighestScreenY = 112;
constexpr int64_t kLowestScreenY = 176;
constexpr int64_t kSpeedUpBelow = 0x77F;  // `camera_x` AND FF80h at most this: odd ticks move twice
constexpr int64_t kCrashHeight = 84;
constexpr int64_t kCrashLength = 240;
constexpr int64_t kAwayLength = 0x80;
constexpr int64_t kTopFrame = 120;  // the hero at the top of his climb
constexpr int64_t kTopCount = 80;

constexpr int64_t kMusic = 8;
constexpr int64_t kEffectCrash = 4;
constexpr int64_t kEffectLanding = 16;

// ---- The actors' records (58 bytes)
constexpr size_t kRecordBytes = 58;
constexpr size_t kMostActors = 40;
constexpr size_t kType = 0;
constexpr size_t kX = 4;           // type 1: 16.16; type 0: the word at +6
constexpr size_t kXWord = 6;       // type 0's x
constexpr size_t kY = 8;           // 16.16
constexpr size_t kXSpeed = 12;     // type 1
constexpr size_t kSpeed = 16;      // type 0: the fall; type 1: the y speed
constexpr size_t kDropState = 28;  // type 1: 0 falling, then 1..50
constexpr size_t kSequence = 36;   // type 0: the ROM address of its animation sequence
constexpr size_t kGround = 36;     // type 1: its ground y
constexpr size_t kLandingSpeed = 38;
constexpr size_t kFrame = 40;
constexpr int64_t kShakeLength = 50;
constexpr int64_t kFallAcceleration = 0x2000;

// The tags of the drawing places.
constexpr int64_t kTagRiding = 0x010848;
constexpr int64_t kTagCrash = 0x01088C;
constexpr int64_t kTagLadder = 0x010926;
constexpr int64_t kTagAway = 0x0109B8;
constexpr int64_t kTagSpark = 0x010A4A;
constexpr int64_t kTagClimber = 0x010AA0;
constexpr int64_t kTagFaller = 0x01272A;
constexpr int64_t kTagDropper = 0x0127E6;
constexpr int64_t kTagShadow = 0x0126AA;

// The console's unsigned 16-bit compare "(a) at most b".
bool withinWord(int64_t a, int64_t most) {
  return static_cast<uint16_t>(static_cast<uint64_t>(a)) <= most;
}

}  // namespace

// ---- The track grid -----------------------------------------------------------------------

int64_t Simulation::minecartTile(int64_t index) {
  // An index below 0 comes from a path leading off the grid's left edge or an end tile in the
  // top rows: it lies outside the grid and reads as rock, like one past its end.
  const auto* grid = rom->table(kGridTable);
  if (grid == nullptr || index < 0 || static_cast<uint64_t>(index) >= grid->size()) return 0;
  return (*grid)[static_cast<size_t>(index)];
}

int64_t Simulation::minecartCellIndex() {
  const uint64_t trackY = static_cast<uint16_t>(readSubWord(kScreenY) + readSubWord(kScroll));
  return asWord(static_cast<int64_t>(kGridColumns * ((trackY >> 5) & 0x7FF)) +
                (readSubWord(kColumnX) >> 5));
}

int64_t Simulation::minecartRow() {
  return (readSubByte(kScroll + 1) + readSubByte(kScreenY + 1)) & 0x1F;
}

// ---- Set-up and step ----------------------------------------------------------------------

void Simulation::setUpMinecart() {
  clearSubgameState();
  music = kMusic;
  playMusic(kMusic);

  writeSubWord(kShake, 0);
  writeSubWord(kRide, -1);
  writeSubWord(kScrollBand, -1);
  writeSubWord(kScrollBand, kStart);
  writeSubWord(kScrollMost, kStart);
  writeSubWord(kScroll, kStart);
  camera_x = kStart;
  writeSubWord(kScreenY, kStartScreenY);
  writeSubWord(kColumnX, kStartColumnX);
  writeSubWord(kCell, -1);
  minecartCellLookup();
  writeSubWord(kPhase, 0);

  size_t copied = 0;
  for (uint32_t from = kActorList; copied < kMostActors; from += kRecordBytes, ++copied) {
    if (rom->readFailed()) break;
    if (rom->readLong(from) == 0xFFFFFFFF || rom->readFailed()) break;
    for (uint32_t b = 0; b < kRecordBytes; ++b) {
      writeByteAt(actors, copied * kRecordBytes + b, rom->readByte(from + b));
    }
  }
  if (copied < kMostActors) writeLongAt(actors, copied * kRecordBytes, 0xFFFFFFFF);

  writeSubWord(kRide, kRiding);
  writeSubWord(kResult, 0x8000);
  sub_phase = 0;
}

std::string Simulation::stepMinecart(uint8_t padByte, int64_t tick) {
  if (minecartItems.empty()) {
    for (uint32_t at = kItemList;; at += 10) {
      if (rom->readFailed()) break;
      const int64_t flag = rom->readWord(at);
      if (flag == 0xFFFF || rom->readFailed()) break;
      world::Item item;
      item.flag = static_cast<uint16_t>(flag);
      item.type = static_cast<int16_t>(rom->readSignedWord(at + 2));
      item.x = static_cast<int16_t>(rom->readSignedWord(at + 4));
      item.y = static_cast<int16_t>(rom->readSignedWord(at + 6));
      item.frame = static_cast<uint16_t>(rom->readWord(at + 8));
      if (rom->readFailed()) break;
      minecartItems.push_back(item);
    }
  }
  itemListOverride = &Simulation::minecartItems;

  spriteCalls.clear();
  drawDamagePanel();
  drawStarRing();

  const auto riding = [&] { return readSubWord(kRide) == kRiding; };
  if (riding()) {
    const int64_t phase = readSubByte(kPhase) ^ 1;
    writeSubByte(kPhase, phase);
    if (phase == 0) {
      const int64_t c = readSubWord(kScreenY);
      if ((padByte & kPadUp) != 0) {
        if (c > kHighestScreenY) writeSubWord(kScreenY, c - 1);
      } else if ((padByte & kPadDown) != 0) {
        if (c <= kLowestScreenY - 1) writeSubWord(kScreenY, c + 1);
      }
    }
  }

  const int64_t band = static_cast<int64_t>(static_cast<uint64_t>(camera_x) & 0xFF80u);
  const int runs = band <= kSpeedUpBelow && (static_cast<uint64_t>(tick) & 1) != 0 ? 2 : 1;
  for (int k = 0; k < runs; ++k) {
    if (riding()) {
      writeSubWord(kPadWay, (padByte & kPadRight) != 0 ? 2 : (padByte & kPadLeft) != 0 ? 1 : 0);
    }
    scrollMinecart();
    minecartCellLookup();
    minecartJunction();
  }

  followMinecartTrack();
  drawMinecart(tick);

  writeSubWord(kShaking, 0);
  stepMinecartActors();
  writeSubWord(kShake, readSubWord(kShaking) != 0 ? random(3) : 0);
  w910c = readSubWord(kShake);

  updateItems();
  itemListOverride = nullptr;

  if (riding() && readSubWord(kTile) == kEndTile) {
    playEffect(kEffectCrash);
    const int64_t height = findMinecartExit();
    int64_t d = kCrashHeight;
    int64_t state = kCrashed;
    if (height != 0) {
      writeSubByte(kPhase, 0);
      d = 32 * height + 20;
      state = kLeaving;
    } else {
      writeSubWord(kResult, -1);
    }
    writeSubWord(kClimbTarget, d);
    writeSubByte(kCountdown, d);
    writeSubByte(kClimbed, 0);
    writeSubWord(kRide, state);
  }

  startWait(padByte);

  if (readSubWord(kRide) < 0) return readSubWord(kResult) < 0 ? "lost" : "won";
  return "";
}

// ---- Movement along the track -------------------------------------------------------------

void Simulation::scrollMinecart() {
  if (readSubWord(kRide) != kRiding) return;
  const int64_t screenY = readSubWord(kScreenY);
  if (screenY > kLowestScreenY) {
    writeSubWord(kScreenY, screenY - 1);
    return;
  }
  if (camera_x == 0) return;
  camera_x = asWord(camera_x - 1);
  const int64_t f = std::min(std::max<int64_t>(camera_x, 0), readSubWord(kScrollMost));
  writeSubWord(kScroll, f);
  if (readSubWord(kScrollBand) != (f & 0xFFE0)) writeSubWord(kScrollBand, f & 0xFFE0);
}

void Simulation::minecartCellLookup() {
  const int64_t p = minecartCellIndex();
  if (p == readSubWord(kCell)) return;
  writeSubWord(kCell, p);
  writeSubByte(kUnresolved, 0xFF);
  writeSubWord(kTile, minecartTile(p));
}

void Simulation::minecartJunction() {
  const int64_t t = readSubWord(kTile);
  if (t < kFirstJunction || t > kLastJunction || readSubWord(kUnresolved) == 0) return;
  const uint32_t tile = static_cast<uint32_t>(t);
  int64_t direction = 0;
  if (rom->readByte(kJunctionAtOnce + tile) != 0) {
    direction = readSubWord(kRowWay);
  } else {
    const int64_t offset = minecartRow() - rom->readByte(kJunctionRow + tile);
    if (offset < -1 || offset > 1) return;
    direction = readSubWord(kPadWay);
  }
  writeSubWord(kTaken, direction);
  writeSubByte(kTile + 1, rom->readByte(kJunctionTiles + 3 * tile +
                                        static_cast<uint32_t>(static_cast<uint64_t>(direction))));
  writeSubByte(kUnresolved, 0);
}

void Simulation::followMinecartTrack() {
  if (readSubWord(kRide) != kRiding) return;
  int64_t b = 0;
  for (int crossings = 0;;) {
    const uint32_t t = static_cast<uint32_t>(static_cast<uint16_t>(readSubWord(kTile)));
    writeSubLong(kFrameBytes, rom->readLong(kTileFrames + 8 * t));
    const uint32_t path = static_cast<uint32_t>(rom->readLong(kTilePaths + 8 * t));
    b = rom->readByte(path + static_cast<uint32_t>(minecartRow()));
    const int64_t way = (b >> 5) & 3;
    writeSubWord(kRowWay, way);
    writeSubWord(kTaken, way);
    if ((b & 0x80) == 0) break;
    if (++crossings == kMostCrossings) {
      stopWith("the minecart crossing more tiles than the track has in one frame");
    }
    const bool left = (b & 1) != 0;
    writeSubWord(kColumnX, readSubWord(kColumnX) + (left ? -32 : 32));
    const int64_t side = left ? 1 : 2;
    writeSubWord(kPadWay, side);
    writeSubWord(kRowWay, side);
    writeSubWord(kTaken, side);
    minecartCellLookup();
    minecartJunction();
  }
  writeSubWord(kTileX, b & 0x1F);
  const int64_t trackX = readSubWord(kColumnX) + (b & 0x1F);
  x = withWholePart(x, trackX);
  writeSubWord(kCartX, trackX + 123);
  const int64_t screenY = readSubWord(kScreenY);
  y = withWholePart(y, screenY + camera_x);
  writeSubWord(kCartY, screenY + 104);
}

int64_t Simulation::findMinecartExit() {
  const int64_t c = minecartCellIndex();
  int64_t height = 0;
  for (int64_t k = 1; k <= 4 && height == 0; ++k) {
    if (minecartTile(c - kGridColumns * k) == kExitMark) height = k;
  }
  if (height == 0) return 0;
  const int64_t cell = asWord(c - kGridColumns * height);
  int64_t number = 0;
  for (uint32_t at = kExitList;; at += 2, ++number) {
    const int64_t w = rom->readSignedWord(at);
    if (rom->readFailed() || w < 0 || w == cell) break;
  }
  writeSubWord(kResult, number);
  return height;
}

// ---- The cart's picture -------------------------------------------------------------------

void Simulation::drawMinecart(int64_t tick) {
  const int64_t x0 = readSubWord(kCartX) + readSubWord(kShake);
  const int64_t y0 = readSubWord(kCartY);
  const int64_t state = readSubWord(kRide);
  if (state == kRiding) {
    const uint32_t frames = static_cast<uint32_t>(readSubLong(kFrameBytes));
    const int64_t frame = 2 * rom->readByte(frames + static_cast<uint32_t>(minecartRow())) +
                          static_cast<int64_t>((static_cast<uint64_t>(tick) >> 1) & 1) + 79;
    drawSprite(x0, y0, frame, 0, kTagRiding);
    return;
  }
  if (state == kWrecked || state == kCrashed) {
    const int64_t n = readSubByte(kClimbed);
    const int64_t w =
        rom->readWord(kCrashFrames + 2 * static_cast<uint32_t>(std::min<int64_t>(n >> 2, 30)));
    if ((w & 0xF000) != 0) drawMinecartSpark();
    drawSprite(x0, y0, w & 0xFFF, 0, kTagCrash);
    writeSubByte(kClimbed, n + 1);
    if (n + 1 >= kCrashLength) writeSubWord(kRide, kOver);
    return;
  }
  if (state != kLeaving) return;
  const int64_t countdown = readSubByte(kCountdown);
  if (countdown != 0) {
    const uint32_t offset =
        static_cast<uint32_t>((~static_cast<uint64_t>(countdown + 12) >> 1) & 0x0E);
    drawSprite(x0 + 1, y0 - readSubByte(kClimbed), rom->readWord(kLadderFrames + offset),
               camera_x < 128 ? 0x10 : 0, kTagLadder);
    drawMinecartClimber();
    const int64_t l = readSubWord(kClimbTarget) - readSubByte(kClimbed);
    if (l >= 16) {
      writeSubByte(kClimbed, readSubByte(kClimbed) + (l >> 4));
      writeSubByte(kCountdown, countdown - 1);
      if (countdown - 1 != 0) return;
    }
    writeSubByte(kCountdown, 0);
    writeSubByte(kFinal, 0);
    return;
  }
  const int64_t g = readSubByte(kFinal);
  const int64_t w = rom->readSignedWord(kAwayFrames + 2 * static_cast<uint32_t>(g >> 2));
  if (w >= 0) drawSprite(x0 + 1, (g >> 3) + y0 - readSubByte(kClimbed), w, 0, kTagAway);
  drawMinecartClimber();
  writeSubByte(kFinal, g + 1);
  if (g + 1 == kAwayLength) writeSubWord(kRide, kOver);
}

void Simulation::drawMinecartClimber() {
  const int64_t n = readSubByte(kPhase);
  int64_t frame = kTopFrame;
  if (n != kTopCount) {
    writeSubByte(kPhase, n + 1);
    const int64_t w = rom->readWord(kClimbFrames + static_cast<uint32_t>(((n + 1) >> 1) & 0x7E));
    frame = w & 0xFFF;
    if ((w & 0xF000) != 0) drawMinecartSpark();
  }
  drawSprite(readSubWord(kCartX) + readSubWord(kShake), readSubWord(kCartY), frame, 0, kTagClimber);
}

void Simulation::drawMinecartSpark() {
  const int64_t frame = random(1) + 99;
  const int64_t sparkY = random(6) + readSubWord(kCartY) + 13;
  const int64_t sparkX = random(18) + readSubWord(kCartX) + readSubWord(kShake) - 5;
  drawSprite(sparkX, sparkY, frame, 0, kTagSpark);
}

// ---- The creatures of the mine ------------------------------------------------------------

void Simulation::stepMinecartActors() {
  for (size_t at = 0; at + 4 <= actors.size(); at += kRecordBytes) {
    const int64_t type = readLongAt(actors, at + kType);
    if ((type & 0x80000000) != 0) return;
    if (type == 0) {
      stepMinecartFaller(at);
    } else if (type == 1) {
      stepMinecartDropper(at);
    } else {
      stopWith("minecart actor type " + std::to_string(type));
    }
  }
}

void Simulation::wreckMinecart() {
  if (readSubWord(kRide) != kRiding) return;
  playEffect(kEffectCrash);
  writeSubWord(kResult, -1);
  writeSubWord(kClimbTarget, kCrashHeight);
  writeSubByte(kCountdown, kCrashHeight);
  writeSubByte(kClimbed, 0);
  writeSubWord(kRide, kWrecked);
}

void Simulation::stepMinecartFaller(size_t at) {
  stepActorSequence(at, readLongAt(actors, at + kSequence));
  const int64_t fx = readSignedWordAt(actors, at + kXWord);
  const int64_t fy = readSignedWordAt(actors, at + kY);
  const int64_t v = wordDiff(fy + 32, camera_x);
  if (v < 0 || (v & 0xFFF0) > 239) return;
  const int64_t trackY = readSubWord(kScroll) + readSubWord(kScreenY);
  if (withinWord(readSubWord(kCartX) - fx - 118, 20) && withinWord(trackY - fy - 26, 8)) {
    writeLongAt(actors, at + kSequence, kHitSequence);
    wreckMinecart();
  } else {
    writeLongAt(actors, at + kY,
                addLong(readSignedLongAt(actors, at + kY), readSignedLongAt(actors, at + kSpeed)));
  }
  drawSprite(fx + readSubWord(kShake) + 128, readSignedWordAt(actors, at + kY) - camera_x + 128,
             readSignedWordAt(actors, at + kFrame) + 78, 0, kTagFaller);
}

void Simulation::stepMinecartDropper(size_t at) {
  const int64_t ground = readSignedWordAt(actors, at + kGround);
  const int64_t v = wordDiff(ground - 24, camera_x);
  if (v < 0 || (v & 0xFFF0) > 238) return;
  const int64_t s = readSignedWordAt(actors, at + kDropState);
  if (s == 0) {
    writeLongAt(actors, at + kX,
                addLong(readSignedLongAt(actors, at + kX), readSignedLongAt(actors, at + kXSpeed)));
    const int64_t speed = readSignedLongAt(actors, at + kSpeed);
    const int64_t newY = addLong(readSignedLongAt(actors, at + kY), speed);
    const int64_t newSpeed = addLong(speed, kFallAcceleration);
    writeLongAt(actors, at + kY, newY);
    writeLongAt(actors, at + kSpeed, newSpeed);
    if (wholePart(newY) == ground &&
        wholePart(newSpeed) == readSignedWordAt(actors, at + kLandingSpeed)) {
      writeWordAt(actors, at + kDropState, 1);
      playEffect(kEffectLanding);
    }
  } else if (s >= 1 && s < kShakeLength) {
    writeSubByte(kShakingLow, readSubByte(kShakingLow) | 1);
    writeWordAt(actors, at + kDropState, s + 1);
  }
  const int64_t dx = readSignedWordAt(actors, at + kX);
  const int64_t dy = readSignedWordAt(actors, at + kY);
  if (s != 0) {
    const int64_t trackY = readSubWord(kScroll) + readSubWord(kScreenY);
    if (withinWord(readSubWord(kCartX) - dx - 118, 20) && withinWord(trackY - dy - 5, 8)) {
      wreckMinecart();
    }
  }
  const int64_t sx = dx + readSubWord(kShake) + 128;
  drawSprite(sx, dy - camera_x + 104, 97, 0, kTagDropper);
  drawSprite(sx, ground - camera_x + 128, 98, 0, kTagShadow);
}

}  // namespace sim
