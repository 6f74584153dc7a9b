// The per-area routine of the gameplay V-blank: the dispatch on the current area, the music each
// area asks for afterwards, and the routines several areas share (sprites placed at world
// positions, fixed collision bytes, the bubbles under water, the four points of a swinging rope
// and the sequence step of the `area9` record). The state they own: `bubbles`, `bubble_timer`,
// `rope_pts` (its first four points) and the `area9` sequence fields; the areas' own routines
// live in the areas_*.cpp files.
#include <array>
#include <cstdint>
#include <string>

#include "sim/fixed_point.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// The area routines, by area number 0..49.
using AreaRoutine = void (Simulation::*)();
constexpr std::array<AreaRoutine, 50> kAreaRoutines = {
    &Simulation::updateArea0,       &Simulation::updateArea1,       &Simulation::updateDoorArea,
    &Simulation::updateDoorArea,    &Simulation::updateDoorArea,    &Simulation::updateDoorArea,
    &Simulation::updateDoorArea,    &Simulation::updateDoorArea,    &Simulation::updateArea8,
    &Simulation::updateArea9,       &Simulation::updateArea10,      &Simulation::updateArea11,
    &Simulation::updateFloodedCave, &Simulation::updateFloodedCave, &Simulation::updateFloodedCave,
    &Simulation::updateArea15,      &Simulation::updateArea16,      &Simulation::updateArea17,
    &Simulation::updateArea18,      &Simulation::updateArea19,      &Simulation::updateArea20,
    &Simulation::updateArea21,      &Simulation::updateArea22,      &Simulation::updateQuietBurrow,
    &Simulation::updateQuietBurrow, &Simulation::updateQuietBurrow, &Simulation::updateArea26,
    &Simulation::updateArea27,      &Simulation::updateArea28,      &Simulation::updateArea29,
    &Simulation::updateArea30,      &Simulation::updateArea31,      &Simulation::updateArea32,
    &Simulation::updateArea33,      &Simulation::updateArea34,      &Simulation::updateTunnel,
    &Simulation::updateTunnel,      &Simulation::updateTunnel,      &Simulation::updateTunnel,
    &Simulation::updateTunnel,      &Simulation::updateTunnel,      &Simulation::updateArea41,
    &Simulation::updateArea42,      &Simulation::updateArea43,      &Simulation::updateArea44,
    &Simulation::updateArea45,      &Simulation::updateArea46,      &Simulation::updateArea47,
    &Simulation::updateArea48,      &Simulation::updateArea49,
};

// areaMusicTable: the music each area asks for (-1 none). Area 44's byte is never read.
constexpr std::array<int8_t, 50> kAreaMusicTable = {
    13, 13, 13, 13, 13, 13, 13, 13,  // 0..7
    12, 12, 12, 12,                  // 8..11
    14, 14, 14,                      // 12..14
    6,  6,  6,                       // 15..17
    12, 12, 12,                      // 18..20
    13, 13, 13, 13, 13, 13, 13, 13,  // 21..28
    6,                               // 29
    12, 12, 12, 12,                  // 30..33
    -1, -1, -1, -1, -1, -1, -1,      // 34..40
    12, 12,                          // 41, 42
    6,                               // 43
    0,                               // 44
    3,  3,                           // 45, 46
    16, 16, 16,                      // 47..49
};
constexpr int64_t kTunnelMusic = 17;
constexpr int64_t kFirstTunnelArea = 34;
constexpr int64_t kLastTunnelArea = 40;
constexpr int64_t kSilentArea = 44;
constexpr int64_t kSkyLiftArea = 31;  // plays its own music while flag_82f2 is set

// The bubbles: twelve records of 18 bytes.
constexpr size_t kBubbleCount = 12;
constexpr size_t kBubbleBytes = 18;
constexpr size_t kBubbleKind = 1;
constexpr size_t kBubblePop = 2;
constexpr size_t kBubbleX = 4;
constexpr size_t kBubbleY = 6;       // 16.16
constexpr size_t kBubbleSpeed = 10;  // 16.16, then the acceleration at 14
constexpr int64_t kBubblePopTime = 4;
constexpr int64_t kBubbleFrame = 34;  // + kind; a popping bubble shows kind + 37
constexpr int64_t kBubblePopFrame = 37;
constexpr int64_t kBubbleTag = 0x001CF2;
constexpr uint32_t kBubbleMotions = 0x1BD2;  // 16 records of speed and acceleration, 8 bytes each
constexpr int64_t kBubbleRise = 0x70000;

// The sine table of 512 signed words the rope points are placed with.
constexpr uint32_t kRopeSine = 0x14C20;
constexpr size_t kRopePoints = 4;

constexpr int64_t kSequenceEnd = 0xFFFF;

}  // namespace

void Simulation::runAreaHandler() {
  if (area < 0 || area >= static_cast<int64_t>(kAreaRoutines.size())) {
    stopWith("the handler of area " + std::to_string(area) + " ($005BA6)");
  }
  (this->*kAreaRoutines[static_cast<size_t>(area)])();
  requestAreaMusic();
}

void Simulation::requestAreaMusic() {
  if (area < 0 || area >= static_cast<int64_t>(kAreaMusicTable.size())) return;
  if (area >= kFirstTunnelArea && area <= kLastTunnelArea) {
    // The tunnels play their music at once, without the countdown of a request.
    if (music != kTunnelMusic) {
      music = kTunnelMusic;
      playMusic(kTunnelMusic);
    }
    return;
  }
  if (area == kSilentArea) return;
  if (area == kSkyLiftArea && flag_82f2 != 0) return;
  switchMusic(kAreaMusicTable[static_cast<size_t>(area)]);
}

void Simulation::drawAreaSprite(int64_t worldX, int64_t spriteY, int64_t frame, int64_t flags,
                                int64_t tag, int64_t least, int64_t most) {
  const int64_t s = wordDiff(worldX, camera_x);
  if (s < least || s > most) return;
  drawSprite(s + 128, spriteY, frame, flags, tag);
}

void Simulation::drawAreaSpriteAt(int64_t worldX, int64_t spriteY, int64_t frame, int64_t flags,
                                  int64_t tag) {
  drawSprite(wordDiff(worldX, camera_x) + 128, spriteY, frame, flags, tag);
}

void Simulation::changeCollisionByte(size_t at, uint8_t keep, uint8_t set) {
  // A narrower area's bitmap may end before the byte: nothing is written there.
  if (at >= collision.size()) return;
  collision[at] = static_cast<uint8_t>((collision[at] & keep) | set);
}

void Simulation::drawIfVisible(int64_t worldX, int64_t least, int64_t spriteY, int64_t frame,
                               int64_t tag) {
  drawAreaSprite(worldX, spriteY, frame, 0, tag, least, 320);
}

void Simulation::stepBubbles() {
  // Rise, or count down the pop.
  for (size_t i = 0; i < kBubbleCount; ++i) {
    const size_t at = i * kBubbleBytes;
    if (readSignedByteAt(bubbles, at) < 0) continue;
    const int64_t pop = readWordAt(bubbles, at + kBubblePop);
    if (pop != 0) {
      writeWordAt(bubbles, at + kBubblePop, pop - 1);
      if (pop == 1) writeWordAt(bubbles, at, 0xFFFF);
      continue;
    }
    const uint32_t speed =
        readLongAt(bubbles, at + kBubbleSpeed) + readLongAt(bubbles, at + kBubbleSpeed + 4);
    writeLongAt(bubbles, at + kBubbleSpeed, speed);
    const uint32_t newY = readLongAt(bubbles, at + kBubbleY) + speed;
    writeLongAt(bubbles, at + kBubbleY, newY);
    const int64_t bx = readSignedWordAt(bubbles, at + kBubbleX);
    const int64_t by = wholePart(newY);
    if (isSolid(static_cast<uint16_t>(bx + 4), static_cast<uint16_t>(by + 4)) ||
        by < asWord(water_surface)) {
      writeWordAt(bubbles, at + kBubblePop, kBubblePopTime);
    }
  }

  // Draw the live ones on the screen.
  for (size_t i = 0; i < kBubbleCount; ++i) {
    const size_t at = i * kBubbleBytes;
    if (readSignedByteAt(bubbles, at) < 0) continue;
    const auto s =
        static_cast<uint16_t>(readWordAt(bubbles, at + kBubbleX) - static_cast<uint64_t>(camera_x));
    if (s >= 320) continue;
    const int64_t kind = readByteAt(bubbles, at + kBubbleKind);
    const bool popping = readWordAt(bubbles, at + kBubblePop) != 0;
    drawSprite(s + 128, wholePart(readLongAt(bubbles, at + kBubbleY)) + 128,
               kind + (popping ? kBubblePopFrame : kBubbleFrame), 0, kBubbleTag);
  }

  // New ones from the hero's air supply.
  if (variant_ad == 0 || readByteAt(item_flags, 0) == 0) return;
  bubble_timer = static_cast<uint16_t>(bubble_timer - 1);
  if ((bubble_timer & 0x8000) == 0) return;
  const int64_t r = random(127);
  bubble_timer = (r & 15) + 8;
  for (size_t i = 0; i < kBubbleCount; ++i) {
    const size_t at = i * kBubbleBytes;
    if (readSignedByteAt(bubbles, at) >= 0) continue;
    writeByteAt(bubbles, at, 0);
    writeByteAt(bubbles, at + kBubbleKind, (r & 3) == 3 ? 0 : (r & 3));
    writeWordAt(bubbles, at + kBubblePop, 0);
    writeWordAt(bubbles, at + kBubbleX, heroX() + 2 + (random(512) & 7));
    writeLongAt(bubbles, at + kBubbleY, withoutFraction(addLong(y, kBubbleRise)));
    const uint32_t motion = kBubbleMotions + 8 * static_cast<uint32_t>(random(127) & 15);
    writeLongAt(bubbles, at + kBubbleSpeed, rom->readLong(motion));
    writeLongAt(bubbles, at + kBubbleSpeed + 4, rom->readLong(motion + 4));
    return;
  }
}

void Simulation::placeRopePoints(int64_t angle, int64_t length, int64_t pivotX, int64_t pivotY) {
  const auto sine = [this](uint64_t index) {
    return rom->readSignedWord(kRopeSine + static_cast<uint32_t>(index & 0x3FE));
  };
  const uint64_t phase = (static_cast<uint64_t>(angle) & 0xFFFFu) >> 1;
  // The swing's angle is itself read from the sine table, as a 32-bit pattern shifted right.
  const uint64_t i = static_cast<uint32_t>(sine(phase)) >> 4;
  const int64_t sx = sine(i + 0x300) >> 5;
  const int64_t sy = sine(i) >> 5;
  const int64_t step = -(length / 3);
  const auto part = [](int64_t v, int64_t l) {
    return asWord(static_cast<int64_t>(static_cast<uint64_t>(v) * static_cast<uint64_t>(l))) >> 8;
  };
  for (size_t k = 0; k < kRopePoints; ++k) {
    const int64_t l = length + static_cast<int64_t>(k) * step;
    writeWordAt(rope_pts, 4 * k, pivotX + part(sx, l));
    writeWordAt(rope_pts, 4 * k + 2, pivotY + part(sy, l));
  }
}

void Simulation::stepArea9Sequence(uint32_t sequence) {
  const size_t countAt = area9FieldOffset("count");
  const size_t indexAt = area9FieldOffset("index");
  const int64_t count = readSignedWordAt(area9, countAt);
  writeWordAt(area9, countAt, count - 1);
  if (count > 0) return;

  writeWordAt(area9, countAt, rom->readWord(sequence));
  const int64_t loop = rom->readWord(sequence + 2);
  int64_t entry = static_cast<uint16_t>(readWordAt(area9, indexAt) + 1);
  while (rom->readWord(sequence + 4 + 2 * static_cast<uint32_t>(entry)) == kSequenceEnd) {
    // A loop entry that is itself the end mark would restart for ever.
    if (entry == loop) {
      stopWith("area 9's sequence $" + hexAddress(static_cast<int32_t>(sequence)) +
               " never ends: a sequence restarts on FFFFh");
    }
    entry = loop;
  }
  writeWordAt(area9, indexAt, entry);
  writeWordAt(area9, area9FieldOffset("frame"),
              rom->readWord(sequence + 4 + 2 * static_cast<uint32_t>(entry)));
}

}  // namespace sim
