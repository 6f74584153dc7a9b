// The routines of areas 42 to 49, the way up to the villain's tower: area 42's gate that rises
// and unlocks door 31; area 43's spring pad and exchange of objects; area 44; area 45's archery
// ground; area 46; area 47's lift and the machine that blocks the way; area 48's flames and
// bridge; area 49, which sends the hero back until every star is found. The state they own:
// `a42_gate`, `anim_837e`, `anim_8416`, `anim_8410` and `anim_8384`; they also write `indoors`,
// `sinking`, `flag_82f9`, `frame_bases`, the restart point and area 48's collision bytes.
#include <array>
#include <cstdint>
#include <iterator>

#include "sim/animation.h"
#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace sim {
namespace {

constexpr int64_t kIndoors = 0xFF;
constexpr int64_t kSet = 0xFF;

// The figure of areas 46, 48 and 49 (`anim_837e`), whose frames area 47's machine shares.
constexpr int64_t kAnim837eScript[] = {4, 0, 0, 1, 2, 3, -1};
constexpr int64_t kAnim837eTag = 0x009836;
constexpr int64_t kMachineTag = 0x009614;

// ---- Area 42: `a42_gate`, three longs.
constexpr size_t kGateHeight = 0;
constexpr size_t kGateAcceleration = 4;
constexpr size_t kGateRise = 8;
constexpr int64_t kGateDrag = 128;
constexpr uint32_t kDoor31LockBit = 1;  // bit 0 of door_locks
constexpr int64_t kGateOpenEffect = 23;
constexpr int64_t kGateX = 111;
constexpr uint32_t kA42Pool = 0x93A0;

// ---- Area 43
constexpr size_t kPadPlatformFlag = 3;  // item_flags byte 3
constexpr uint32_t kPadPlatform = 0xFFFF9F30;
constexpr int64_t kSpringPad = 5;  // on_object while standing on it
constexpr int64_t kSpringSpeed = -0x60000;
constexpr uint32_t kA43Counters[] = {0x951C, 0x9524};
constexpr int64_t kGivenObject = 54;
constexpr int64_t kTakenObject = 55;
constexpr int64_t kExchangePoints = 100;

// ---- Area 45
constexpr int64_t kArcheryX = 0x03F10000;
constexpr int64_t kArcheryMode = 8;

// ---- Area 47
constexpr int kArea47Lift = 8;
constexpr int64_t kA47StopX = 0x033B0000;
constexpr int64_t kA47HeldX = 826;
constexpr uint32_t kA47Machine = 0x96D8;
constexpr int64_t kMachineDamage = 0x10000;
constexpr int64_t kA47Lever[] = {6, 5, 16, 17, 18, 19, 20, 21, -1};
constexpr std::array<int64_t, 5> kA47LeverDrop = {24, 16, 8, 0, 0};  // by frame 16..20
constexpr int64_t kA47LeverTag = 0x009670;

// ---- Area 48: columns 30..38, rows 160..175 solid once flag_82fb is set.
constexpr size_t kA48BridgeFirst = 92;
constexpr size_t kA48BridgeBytes = 9;
constexpr uint8_t kA48BridgeBits = 0x30;
constexpr uint32_t kA48Flames = 0x97C8;
constexpr int64_t kFlameDamage = 0x10000;
constexpr int64_t kFlameScript[] = {12, 0, 0, 1, 2, 1, -1};
constexpr int64_t kFlameX[] = {237, 257, 277, 297};

// ---- Area 49
constexpr int64_t kTowerX = 1259;
constexpr int64_t kTowerMode = 9;
constexpr int64_t kGuardScript[] = {5, 0, 4, 5, 6, 7, 8, 9, -1};
constexpr int64_t kGuardFirstCamera = 900;
constexpr int64_t kGuardLastCamera = 1236;
constexpr int64_t kGuardReach = 1211;
constexpr int64_t kSentBackX = 0x04AA0000;
constexpr int64_t kSentBackY = 0x00980000;
constexpr int64_t kSentBackStun = 120;
constexpr int64_t kSentBackEvent = 13;
constexpr int64_t kSentBackEffect = 6;

}  // namespace

void Simulation::drawAnim837e(int64_t worldX, int64_t spriteY) {
  stepScript(anim_837e, 0, kAnim837eScript, std::size(kAnim837eScript));
  drawAreaSprite(worldX, spriteY, areaItemCount + 4 + readWordAt(anim_837e, 0), 0, kAnim837eTag,
                 -32, 320);
}

void Simulation::drawArea47Piece(int64_t spriteX, int64_t spriteY, int64_t k) {
  drawSprite(spriteX, spriteY, areaItemCount + 4 + k + readWordAt(anim_837e, 0), 0, kMachineTag);
}

// ---- Area 42 ----------------------------------------------------------------------------------

void Simulation::updateArea42() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  if (x <= 0xFFFF) x = withWholePart(x, 1);

  if (flag_82f7 != 0) {
    const int64_t acceleration = readSignedLongAt(a42_gate, kGateAcceleration);
    const int64_t n =
        addLong(addLong(readSignedLongAt(a42_gate, kGateRise), acceleration), -kGateDrag);
    if (n > 0) {
      writeLongAt(a42_gate, kGateAcceleration, addLong(acceleration, -kGateDrag));
      writeLongAt(a42_gate, kGateRise, n);
      writeLongAt(a42_gate, kGateHeight, addLong(readSignedLongAt(a42_gate, kGateHeight), -n));
    } else {
      // The gate is up: door 31 opens.
      door_locks = static_cast<uint32_t>(door_locks) & ~kDoor31LockBit;
      if (flag_8306 == 0) playEffect(kGateOpenEffect);
      flag_8306 = kSet;
      writeLongAt(a42_gate, kGateAcceleration, 0);
      writeLongAt(a42_gate, kGateRise, 0);
    }
  }

  const int64_t s = wordDiff(kGateX, camera_x);
  if (s >= -32 && s <= 320) {
    drawAreaSpriteAt(kGateX, 256, b + 1, 0, 0x009416);
    drawAreaSpriteAt(kGateX, wholePart(readSignedLongAt(a42_gate, kGateHeight)) + 128, b, 0,
                     0x009430);
  }
  sinking = heroTouchesRomRect(kA42Pool) ? 0 : kSet;
}

// ---- Area 43 ----------------------------------------------------------------------------------

void Simulation::updateArea43() {
  indoors = kIndoors;
  writeWordAt(frame_bases, 2 * 11, areaItemCount);

  // Holding DOWN lets the hero through the pad's platform and stills the spring.
  if ((pad & kPadDown) == 0) {
    if (readByteAt(item_flags, kPadPlatformFlag) == 0) addPlatform(kPadPlatform);
    if (vy >= 0 && on_object == kSpringPad) {
      on_object = 0;
      vy = kSpringSpeed;
      settled = 0;
      fall_max = 0;
      if ((pad & kPadLeft) != 0) {
        jump = 2;
        setHeroAnimation(kSeqJumpLeft);
      } else if ((pad & kPadRight) != 0) {
        jump = 3;
        setHeroAnimation(kSeqJumpRight);
      } else {
        jump = 1;
        setHeroAnimation(kSeqJumpUp);
      }
    }
  }

  if (heroTouchesRomRect(kA43Counters[0]) || heroTouchesRomRect(kA43Counters[1])) {
    // The exchange: the first carried object 54 becomes object 55.
    for (size_t word = 1; word <= 4; ++word) {
      if (readSignedWordAt(inventory, 2 * word) != kGivenObject) continue;
      writeWordAt(inventory, 2 * word, kTakenObject);
      writeWordAt(objects, object::at(kGivenObject, object::kArea), object::kUsedUp);
      writeWordAt(objects, object::at(kTakenObject, object::kArea), object::kCarried);
      score = addToScore(score, kExchangePoints);
      break;
    }
  }
}

// ---- Areas 44 to 46 ---------------------------------------------------------------------------

void Simulation::updateArea44() {
  indoors = kIndoors;
}

void Simulation::updateArea45() {
  indoors = kIndoors;
  flag_82f9 = kSet;
  writeWordAt(frame_bases, 2 * 14, areaItemCount);
  if (x >= kArcheryX) setMode(kArcheryMode);
}

void Simulation::updateArea46() {
  indoors = kIndoors;
  writeWordAt(frame_bases, 2 * 14, areaItemCount);
  drawAnim837e(430, 256);
}

// ---- Area 47 ----------------------------------------------------------------------------------

void Simulation::updateArea47() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  // The console leaves lift_near as the last area left it.
  updateLift(kArea47Lift);

  if (flag_82f8 == 0) {
    if (x >= kA47StopX) x = withWholePart(x, kA47HeldX);
    if (heroTouchesRomRect(kA47Machine)) {
      if (dying == 0) {
        startDying();
        restart_x = 738;
        restart_y = 136;
        restart_area = 47;
      }
      addDamage(kMachineDamage, false);
    }
  }

  stepScript(anim_837e, 0, kAnim837eScript, std::size(kAnim837eScript));

  if (camera_x >= 493 && camera_x <= 845) {
    if (flag_82f8 != 0) {
      drawArea47Piece(941 - camera_x, 272, 0);
      stepScript(anim_8416, 0, kA47Lever, std::size(kA47Lever));
      const int64_t f = readWordAt(anim_8416, 0);
      if (camera_x >= 494 && camera_x <= 846 && f >= 16 && f <= 20) {
        drawSprite(942 - camera_x, 244 + kA47LeverDrop[static_cast<size_t>(f - 16)], b + 4 + f, 0,
                   kA47LeverTag);
      }
    } else {
      drawArea47Piece(941 - camera_x, 272, 4);
      drawArea47Piece(941 - camera_x, 256, 8);
      drawArea47Piece(949 - camera_x, 248, 12);
    }
  }
  writeWordAt(frame_bases, 2 * 14, b);
}

// ---- Area 48 ----------------------------------------------------------------------------------

void Simulation::updateArea48() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  if (flag_82e3 != 0) updateRope();
  drawAnim837e(845, 288);

  if (flag_82fb != 0) {
    for (size_t i = 0; i < kA48BridgeBytes; ++i) {
      changeCollisionByte(kA48BridgeFirst + 3 * i, 0xFF, kA48BridgeBits);
    }
    drawAreaSprite(239, 288, b + 11, 0, 0x009816, -80, 320);
  } else {
    if (heroTouchesRomRect(kA48Flames)) {
      if (dying == 0) {
        startDying();
        restart_x = 195;
        restart_y = 152;
        restart_area = 48;
      }
      addDamage(kFlameDamage, false);
    }
    stepScript(anim_8410, 0, kFlameScript, std::size(kFlameScript));
    for (const int64_t flameX : kFlameX) {
      drawAreaSprite(flameX, 288, b + 8 + readWordAt(anim_8410, 0), 0, 0x009782, -32, 320);
    }
  }
  writeWordAt(frame_bases, 2 * 14, b);
}

// ---- Area 49 ----------------------------------------------------------------------------------

void Simulation::updateArea49() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  drawAnim837e(814, 224);
  writeWordAt(frame_bases, 2 * 14, b);

  if (flag_82fa != 0) {
    // Every star found: the way to the tower is open.
    if (heroX() >= kTowerX) setMode(kTowerMode);
    return;
  }
  stepScript(anim_8384, 0, kGuardScript, std::size(kGuardScript));
  if (camera_x < kGuardFirstCamera || camera_x > kGuardLastCamera) return;
  drawSprite(1348 - camera_x, 256, b + 4 + readWordAt(anim_8384, 0), 0, 0x0098AC);
  if (heroX() < kGuardReach) return;

  // The guard sends the hero back to area 48's end.
  resetHeroKeepEnergy();
  restart_area = 48;
  x = kSentBackX;
  y = kSentBackY;
  restart_x = 1194;
  restart_y = 152;
  setHeroAnimation(kSeqStunned);
  stun = kSentBackStun;
  event = kSentBackEvent;
  playEffect(kSentBackEffect);
}

}  // namespace sim
