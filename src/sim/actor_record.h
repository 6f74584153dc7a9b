// The 58-byte console record of a creature in the state's `actors` array: the byte position of
// every field, big-endian, as each creature type uses it. The first bytes (type, x, y and the
// sequence state) are common; the rest mean something else for each type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/game_state.h"

namespace sim::actor {

inline constexpr size_t kRecordBytes = 58;

// Fields every type has.
inline constexpr size_t kType = 0;  // 32-bit; negative ends the list
inline constexpr size_t kX = 4;     // 16.16, whole part at 4-5
inline constexpr size_t kY = 8;     // 16.16, whole part at 8-9
// The sequence state: frame word, countdown, index (a reset record: countdown 0, index FFFFh).
inline constexpr size_t kFrame = 40;
inline constexpr size_t kCountdown = 42;
inline constexpr size_t kIndex = 44;

// A vertical swing (types 1, 2 and 9): speed and acceleration, 32-bit.
inline constexpr size_t kSwingSpeed = 16;
inline constexpr size_t kSwingAcceleration = 24;

// A bob towards a random height between two bounds (types 4 and 5).
inline constexpr size_t kBobLow = 32;
inline constexpr size_t kBobHigh = 34;
inline constexpr size_t kBobTarget = 50;

// Type 0, the dangler on a thread.
namespace dangler {
inline constexpr size_t kDescentPause = 28;
inline constexpr size_t kBottomPause = 30;
inline constexpr size_t kTopExtension = 32;
inline constexpr size_t kBottomExtension = 34;
inline constexpr size_t kCycleTimer = 46;
inline constexpr size_t kBottomTimer = 48;
inline constexpr size_t kStep = 52;  // 1 down, 0 resting, -1 up
inline constexpr size_t kExtension = 54;
}  // namespace dangler

// Type 1, the bobber.
namespace bobber {
inline constexpr size_t kLimit = 36;  // 32-bit
inline constexpr size_t kGraphicsSet = 46;
}  // namespace bobber

// Type 2, the bobber that rests at the top of its swing.
namespace rester {
inline constexpr size_t kLimit = 20;  // 32-bit
inline constexpr size_t kRestCounter = 52;
inline constexpr size_t kRestLength = 54;
}  // namespace rester

// Type 3, the dropper: falls on its thread, pauses, climbs back.
namespace dropper {
inline constexpr size_t kDropSpeed = 16;         // 32-bit
inline constexpr size_t kDropAcceleration = 24;  // 32-bit
inline constexpr size_t kTopExtension = 32;
inline constexpr size_t kBottomExtension = 34;
inline constexpr size_t kMode = 46;  // 0 dropping, other climbing
inline constexpr size_t kTopPause = 48;
inline constexpr size_t kBottomPause = 50;
inline constexpr size_t kPause = 52;
inline constexpr size_t kExtension = 54;  // 16.16, whole part at 54-55
inline constexpr size_t kExtensionFraction = 56;
}  // namespace dropper

// Types 4 and 5, the flier and the drifter.
namespace flier {
inline constexpr size_t kSpeed = 20;  // type 4, 32-bit
inline constexpr size_t kLeft = 28;
inline constexpr size_t kRight = 30;
inline constexpr size_t kTurnTimer = 46;
inline constexpr size_t kWavePhase = 48;
inline constexpr size_t kDirection = 52;  // type 4: negative left; type 5: the step in pixels
inline constexpr size_t kWave = 54;
}  // namespace flier

// Types 6, 7 and 14: a walker between two bounds with a state choosing its sequence.
namespace walker {
inline constexpr size_t kSpeed = 12;  // types 7 and 14, 32-bit
inline constexpr size_t kLeft = 28;
inline constexpr size_t kRight = 30;
inline constexpr size_t kState = 36;
inline constexpr size_t kGraphicsSet = 38;  // type 7
inline constexpr size_t kDirection = 52;    // negative left
}  // namespace walker

// Type 8, the buzzer in a box of walls.
namespace buzzer {
inline constexpr size_t kLeftWall = 28;
inline constexpr size_t kRightWall = 30;
inline constexpr size_t kTopWall = 32;
inline constexpr size_t kFlapTimer = 46;
inline constexpr size_t kFlap = 48;  // its low byte at 49 flips
inline constexpr size_t kHeading = 52;
inline constexpr size_t kHeadingTimer = 54;
}  // namespace buzzer

// Type 9, the charger.
namespace charger {
inline constexpr size_t kRunSpeed = 12;         // 32-bit
inline constexpr size_t kRunAcceleration = 20;  // 32-bit
inline constexpr size_t kTopRunSpeed = 28;      // 32-bit
inline constexpr size_t kSwingLimit = 32;       // 32-bit
inline constexpr size_t kSequence = 36;         // 32-bit ROM address of the sequence in use
inline constexpr size_t kState = 52;            // 0 right, 1 left, 2 and 3 turning
inline constexpr size_t kBraking = 54;
}  // namespace charger

// Type 10, the hopper.
namespace hopper {
inline constexpr size_t kLeft = 28;
inline constexpr size_t kRight = 30;
inline constexpr size_t kState = 36;  // 0 waiting, 1 settling, 2 hop left, 3 hop right
inline constexpr size_t kWaitCounter = 52;
inline constexpr size_t kWaitLength = 54;
inline constexpr size_t kSide = 57;  // low byte of the side word: 0 left, 1 right
}  // namespace hopper

// Type 11, the drip.
namespace drip {
inline constexpr size_t kFallSpeed = 16;     // 32-bit
inline constexpr size_t kTopFallSpeed = 20;  // 32-bit
inline constexpr size_t kGravity = 24;       // 32-bit
inline constexpr size_t kStartY = 32;
inline constexpr size_t kFloor = 34;
inline constexpr size_t kTimer = 46;
inline constexpr size_t kState = 48;  // 0 forming and falling, 1 splashing, 2 idle
inline constexpr size_t kPeriod = 52;
}  // namespace drip

// Type 12, the flare.
namespace flare {
inline constexpr size_t kRestTimer = 46;
inline constexpr size_t kCounter = 48;
inline constexpr size_t kRestLength = 50;
inline constexpr size_t kActive = 52;
}  // namespace flare

// Type 13, the leaper.
namespace leaper {
inline constexpr size_t kSpeedX = 12;       // 32-bit; bit 7 of byte 12 is its sign
inline constexpr size_t kSpeedY = 16;       // 32-bit
inline constexpr size_t kStartSpeedY = 20;  // 32-bit
inline constexpr size_t kGravity = 24;      // 32-bit
inline constexpr size_t kStartX = 28;
inline constexpr size_t kStartY = 32;
inline constexpr size_t kFloor = 34;
inline constexpr size_t kTopFallSpeed = 36;  // 32-bit
inline constexpr size_t kWaitTimer = 46;
inline constexpr size_t kWaitLength = 48;
}  // namespace leaper

}  // namespace sim::actor

namespace sim::actor {

// The creature's x on screen: its whole x less `camera_x`, as the console's 16-bit word.
inline int64_t screenX(int64_t x, int64_t cameraX) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint64_t>(x) - static_cast<uint64_t>(cameraX)));
}

// Whether a creature at sx is inside its drawing window: from `left` to the screen's last column.
inline bool inWindow(int64_t sx, int64_t left) {
  return sx >= left && sx <= 319;
}

// A touch that starts a damage ramp: the gameplay frame raises `damage` one unit a V-blank for n
// V-blanks, and the damage bar shows.
inline void rampDamage(GameState& state, int64_t n) {
  state.energy_ramp = 0x8000 + n;
  state.damage_show = 120;
}

}  // namespace sim::actor
