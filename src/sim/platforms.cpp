// Moving ground and small hero-support routines the area routines share: platforms (rectangles
// an area routine registers anew every V-blank), the nine lifts hanging on ropes, the deadly
// rectangles read from ROM with their restart points, and the throw-up of the hero. Owns
// `platforms`, `platform_recs`, `on_object`, `lifts` and `lift_near`.
#include <algorithm>
#include <optional>

#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// Platforms: eight 32-bit record addresses, the list ending at the first 0. An address up to
// 7FFFFh is a ROM record; a higher one a record in platform_recs (FF9F0Ch on).
constexpr size_t kPlatformEntries = 8;
constexpr uint32_t kLastRomAddress = 0x7FFFF;
constexpr uint32_t kPlatformRecsAddress = 0x9F0C;
constexpr size_t kPlatformRecordBytes = 12;
// Record words: id, x, top, width, height, x offset.
constexpr size_t kPlatformWords = 6;

// Lifts: nine records of nine words at FFA278h; lift_near names one by its short address
// sign-extended (FFFFA278h + 18 x i).
constexpr int64_t kLifts = 9;
constexpr size_t kLiftRecordBytes = 18;
constexpr uint32_t kLiftsAddress = 0xFFFFA278u;
constexpr size_t kLiftActive = 0;
constexpr size_t kLiftX = 2;
constexpr size_t kLiftY = 4;
constexpr size_t kLiftRopeMin = 6;
constexpr size_t kLiftRopeMax = 8;
constexpr size_t kLiftRope = 10;
constexpr size_t kLiftSpeed = 12;
constexpr size_t kLiftCentred = 14;
constexpr size_t kLiftStanding = 16;

constexpr int64_t kLiftFrame = 79;
constexpr int64_t kLiftTag = 0x00634C;
constexpr int64_t kRopeFrame = 80;
constexpr int64_t kRopeTag = 0x00648A;
constexpr int64_t kLiftCallSpeed = 3;
constexpr int64_t kEffectLiftStarts = 14;
constexpr int64_t kEffectLiftStops = 23;

// The deadly rectangles' words: x, y, width, height, restart area, restart x, restart y.
constexpr int64_t kHazardHit = 0xFF;

// The hero thrown up.
constexpr int64_t kBounceImpulse = -0x3F000;
constexpr int64_t kBounceFall = 42;  // over 40: the landing stuns
constexpr int64_t kEffectBounce = 4;

// The lift a lift_near value names; none for 0 and for any value that is not one of the nine
// addresses (either as the console's long or sign-extended).
std::optional<size_t> liftAt(int64_t liftNear) {
  for (int64_t i = 0; i < kLifts; ++i) {
    const uint32_t address = kLiftsAddress + static_cast<uint32_t>(kLiftRecordBytes * i);
    if (liftNear == address || liftNear == asLong(address)) {
      return static_cast<size_t>(i) * kLiftRecordBytes;
    }
  }
  return std::nullopt;
}

}  // namespace

void Simulation::addPlatform(uint32_t address) {
  for (size_t i = 0; i < kPlatformEntries; ++i) {
    if (readLongAt(platforms, 4 * i) == 0) {
      writeLongAt(platforms, 4 * i, address);
      return;
    }
  }
}

void Simulation::checkPlatforms() {
  on_object = 0;
  const int64_t hx = wholePart(x);
  const int64_t feetLeft = hx + 6;
  const int64_t feetRight = hx + 18;
  const int64_t feetY = wholePart(y) + 23;
  for (size_t i = 0; i < kPlatformEntries; ++i) {
    const uint32_t address = readLongAt(platforms, 4 * i);
    if (address == 0) break;
    int64_t word[kPlatformWords];
    if (address <= kLastRomAddress) {
      for (size_t w = 0; w < kPlatformWords; ++w) {
        word[w] = rom->readSignedWord(address + 2 * static_cast<uint32_t>(w));
      }
    } else {
      const size_t at = (address - kPlatformRecsAddress) & 0xFFFFu;
      if (!fitsAt(platform_recs.size(), at, kPlatformRecordBytes)) {
        stopWith("a platform record outside FF9F0C");
      }
      for (size_t w = 0; w < kPlatformWords; ++w)
        word[w] = readSignedWordAt(platform_recs, at + 2 * w);
    }
    const int64_t id = word[0];
    const int64_t top = word[2];
    const int64_t width = word[3];
    const int64_t height = word[4];
    const int64_t left = word[1] + word[5];
    // A later platform under the feet replaces an earlier one.
    if (feetRight > left && feetLeft < left + width && top < feetY && top + height > feetY) {
      on_object = static_cast<uint16_t>(id);
    }
  }
}

void Simulation::updateLift(int lift) {
  const size_t at = static_cast<size_t>(lift) * kLiftRecordBytes;
  const int64_t liftX = readSignedWordAt(lifts, at + kLiftX);
  const int64_t screenX = wordDiff(liftX, camera_x);
  // An off-screen lift is neither drawn nor moved.
  if (screenX < -24 || screenX > 319) return;
  lift_near = kLiftsAddress + static_cast<uint32_t>(at);

  const int64_t liftY = readSignedWordAt(lifts, at + kLiftY);
  const int64_t rope = readSignedWordAt(lifts, at + kLiftRope);
  drawSprite(screenX + 128, liftY + rope + 128, kLiftFrame, 0, kLiftTag);
  if (rope != 0) {
    // The rope's links, 8 pixels each, the first cut short by the rope's length modulo 8.
    int64_t linkY = (rope & 7) + liftY + 121;
    for (int64_t link = 0; link <= rope >> 3; ++link, linkY += 8) {
      drawSprite(screenX + 136, linkY, kRopeFrame, 0, kRopeTag);
    }
  }

  writeWordAt(lifts, at + kLiftStanding, 0);
  writeWordAt(lifts, at + kLiftCentred, 0);
  int64_t standing = 0;
  const int64_t hx = wholePart(x);
  const int64_t hy = wholePart(y);
  const int64_t top = liftY + rope;
  if (asLong(static_cast<uint64_t>(vy)) >= 0 && hx < liftX + 14 && liftX < hx + 16 &&
      top + 9 < hy && hy < top + 18) {
    // The hero lands on the box: just above its top, the fraction full.
    y = asLong((static_cast<uint64_t>(top + 10) & 0xFFFFu) << 16 | 0xFFFFu);
    vy = 0;
    air = 0;
    settled = 1;
    standing = 1;
    writeWordAt(lifts, at + kLiftStanding, 1);
    if (hx < liftX + 10 && liftX < hx + 10) writeWordAt(lifts, at + kLiftCentred, 1);
  }

  if (readWordAt(lifts, at + kLiftActive) == 0) return;
  const int64_t ropeMin = readSignedWordAt(lifts, at + kLiftRopeMin);
  const int64_t ropeMax = readSignedWordAt(lifts, at + kLiftRopeMax);
  int64_t speed = readSignedWordAt(lifts, at + kLiftSpeed);
  if (speed == 0 && standing == 0) {
    // A hero well below the box calls it down; one well above calls it up.
    if (hy > top + 60 && rope != ropeMax) {
      speed = kLiftCallSpeed;
      writeWordAt(lifts, at + kLiftSpeed, speed);
      playEffect(kEffectLiftStarts);
    }
    if (speed == 0 && hy < std::max<int64_t>(top, 50) - 50 && rope != ropeMin) {
      speed = -kLiftCallSpeed;
      writeWordAt(lifts, at + kLiftSpeed, speed);
      playEffect(kEffectLiftStarts);
    }
  }
  if (speed == 0) return;
  const int64_t moved = rope + speed;
  if ((speed > 0 && moved > ropeMax) || (speed < 0 && moved < ropeMin)) {
    // At its limit the lift stops and waits; the hero is not carried in this V-blank.
    writeWordAt(lifts, at + kLiftRope, speed > 0 ? ropeMax : ropeMin);
    writeWordAt(lifts, at + kLiftSpeed, 0);
    playEffect(kEffectLiftStops);
    return;
  }
  writeWordAt(lifts, at + kLiftRope, moved);
  if (standing != 0) {
    expression = 1;
    y = withWholePart(y, wholePart(y) + speed);
  }
}

bool Simulation::heroOnLift() {
  const std::optional<size_t> at = liftAt(lift_near);
  return at && readWordAt(lifts, *at + kLiftStanding) != 0;
}

bool Simulation::heroRidingLift() {
  const std::optional<size_t> at = liftAt(lift_near);
  if (!at || readWordAt(lifts, *at + kLiftStanding) == 0) return false;
  return readWordAt(lifts, *at + kLiftSpeed) != 0;
}

bool Simulation::startLift() {
  const std::optional<size_t> at = liftAt(lift_near);
  if (!at) return false;
  if (readWordAt(lifts, *at + kLiftActive) == 0 || readWordAt(lifts, *at + kLiftStanding) == 0 ||
      readWordAt(lifts, *at + kLiftSpeed) != 0 || readWordAt(lifts, *at + kLiftCentred) == 0) {
    return false;
  }
  playEffect(kEffectLiftStarts);
  // At its lowest the lift goes up; anywhere else down.
  const bool lowest = readWordAt(lifts, *at + kLiftRope) == readWordAt(lifts, *at + kLiftRopeMax);
  writeWordAt(lifts, *at + kLiftSpeed, lowest ? -1 : 1);
  lock = 0;
  setHeroAnimation(kSeqStand);
  return true;
}

void Simulation::checkHazardRect(uint32_t address) {
  int64_t word[7];
  for (uint32_t w = 0; w < 7; ++w) word[w] = rom->readSignedWord(address + 2 * w);
  if (!heroTouches(word[0], word[1], word[2], word[3]) || dying != 0) return;
  // A negative restart area keeps the restart point where it was.
  if (word[4] >= 0) {
    restart_x = static_cast<uint16_t>(word[5]);
    restart_y = static_cast<uint16_t>(word[6]);
    restart_area = word[4];
  }
  hazard_hit = kHazardHit;
  startDying();
}

void Simulation::bounceHero(int64_t kind, uint32_t sequence) {
  if (lock != 0) return;
  vy = kBounceImpulse;
  jump = kind;
  settled = 0;
  fall_max = kBounceFall;
  setHeroAnimation(sequence);
  playEffect(kEffectBounce);
}

}  // namespace sim
