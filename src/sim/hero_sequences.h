// The ROM addresses of the hero's animation sequences (delay, loop index, frame words, FFFFh),
// which the movement, the action button and the area routines start by address.
#pragma once

#include <cstdint>

namespace sim {

inline constexpr uint32_t kSeqWalkLeft = 0x17E0;
inline constexpr uint32_t kSeqWalkRight = 0x17F6;
inline constexpr uint32_t kSeqStand = 0x180C;
inline constexpr uint32_t kSeqActionRight = 0x1816;
inline constexpr uint32_t kSeqActionLeft = 0x182A;
inline constexpr uint32_t kSeqJumpLeft = 0x183E;
inline constexpr uint32_t kSeqJumpRight = 0x1852;
inline constexpr uint32_t kSeqJumpUp = 0x1866;
inline constexpr uint32_t kSeqJumpUpWater = 0x187A;
inline constexpr uint32_t kSeqStrokeRight = 0x188E;
inline constexpr uint32_t kSeqStrokeLeft = 0x189C;
inline constexpr uint32_t kSeqStunned = 0x18AA;
inline constexpr uint32_t kSeqDieOnLand = 0x18B8;
inline constexpr uint32_t kSeqDieInWater = 0x18CA;
inline constexpr uint32_t kSeqDieFromHazard = 0x18DC;

}  // namespace sim
