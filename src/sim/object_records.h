// The console records that the objects, the inventory, the items' small effects and the use
// routines keep in the state's byte arrays: the byte position of every field, big-endian, and
// the few small steps these routines share (the score's wrap, a record's place).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// The 16-byte object record of `objects` (62 records, console FFAC62h + 16n).
namespace object {
inline constexpr int64_t kCount = 62;
inline constexpr size_t kRecordBytes = 16;
inline constexpr size_t kArea = 0;  // area; FFFFh carried, 0064h used up
inline constexpr size_t kX = 2;     // FFF0h with y 0: put aside
inline constexpr size_t kY = 4;
inline constexpr size_t kKind = 6;
inline constexpr size_t kNumber = 8;
inline constexpr size_t kSlot = 10;        // its place in the area's object list + 2: its frame
inline constexpr size_t kUseRoutine = 12;  // 32-bit console address of its use routine
inline constexpr int64_t kCarried = 0xFFFF;
inline constexpr int64_t kUsedUp = 0x0064;
inline constexpr int64_t kAsideX = 0xFFF0;

// The byte position of a field of record n (a number from the state may lie anywhere: the
// checked accessors stop the game on a position outside the array).
inline size_t at(int64_t record, size_t field) {
  return static_cast<size_t>(static_cast<uint64_t>(record) * kRecordBytes + field);
}
}  // namespace object

// `inventory`: five words. Word 0 the object let go in this tick, 1 the entry place, 2..4 the
// queue with 4 at its front. A negative word is empty; an emptied word holds FFFFh.
namespace inventory {
inline constexpr size_t kLetGo = 0;
inline constexpr size_t kEntry = 2;
inline constexpr size_t kBack = 4;
inline constexpr size_t kMiddle = 6;
inline constexpr size_t kFront = 8;
inline constexpr int64_t kEmpty = 0xFFFF;
}  // namespace inventory

// `inv_timers`: seven words T0..T6 (byte 2k is Tk).
namespace invtimer {
inline constexpr size_t kEntryX = 0;       // T0: x of the entering object's sprite
inline constexpr size_t kEntryCount = 2;   // T1: entry steps left
inline constexpr size_t kShiftCount = 4;   // T2: shift steps left
inline constexpr size_t kShiftOffset = 6;  // T3: pixels the queue has moved
inline constexpr size_t kEntering = 8;     // T4: 1 from a pick-up until the entry ends
inline constexpr size_t kPickX = 10;       // T5, T6: where the last object was picked up
inline constexpr size_t kPickY = 12;
}  // namespace invtimer

// `effects`: 8 records of 14 bytes; free while the kind word is 0.
namespace effect {
inline constexpr int kCount = 8;
inline constexpr size_t kRecordBytes = 14;
inline constexpr size_t kKind = 0;
inline constexpr size_t kLife = 2;
inline constexpr size_t kX = 4;
inline constexpr size_t kY = 6;       // 16.16
inline constexpr size_t kSpeed = 10;  // 16.16, rising
}  // namespace effect

// `sparkles`: 8 records {x, y, phase}; `sparkle_xy` the centre {x, y}.
namespace sparkle {
inline constexpr int kCount = 8;
inline constexpr size_t kRecordBytes = 6;
inline constexpr size_t kX = 0;
inline constexpr size_t kY = 2;
inline constexpr size_t kPhase = 4;
}  // namespace sparkle

// `arc`: the path of one flying object.
namespace arc {
inline constexpr size_t kX = 0;  // x now
inline constexpr size_t kY = 4;  // y now, 16.16
inline constexpr size_t kTargetX = 8;
inline constexpr size_t kTargetY = 12;  // 16.16; only the whole part is written
inline constexpr size_t kSpeed = 16;
inline constexpr size_t kGravity = 20;
inline constexpr size_t kSlot = 24;
inline constexpr size_t kStartX = 26;
inline constexpr size_t kSteps = 28;  // n
inline constexpr size_t kStep = 30;   // i
}  // namespace arc

// `rope`: twelve words; `rope_pts`: 25 points {x, y}.
namespace rope {
inline constexpr size_t kSwing = 0;
inline constexpr size_t kAngle = 2;
inline constexpr size_t kLength = 4;
inline constexpr size_t kBend = 6;
inline constexpr size_t kLast = 8;  // n, the index of the last point
inline constexpr size_t kShown = 10;
inline constexpr size_t kAngleStep = 12;
inline constexpr size_t kRelease = 14;
inline constexpr size_t kPivotX = 16;
inline constexpr size_t kPivotY = 18;
inline constexpr size_t kSide = 20;
inline constexpr size_t kBendStep = 22;
inline constexpr size_t kPointBytes = 4;
}  // namespace rope

// The 18-byte lift record of `lifts`: nine words.
namespace lift {
inline constexpr size_t kRecordBytes = 18;
inline constexpr size_t kActive = 0;
inline constexpr size_t kSpeed = 12;
inline constexpr size_t kCentred = 14;
}  // namespace lift

// Area 1's walker (`a1_walker`, 36 bytes).
namespace walker {
inline constexpr size_t kSpeed = 10;  // vertical speed, 16.16
inline constexpr size_t kSettled = 22;
inline constexpr size_t kJump = 26;
inline constexpr size_t kBoxX = 28;  // box x, y, width, height: words 28..34
inline constexpr size_t kBoxY = 30;
inline constexpr size_t kBoxWidth = 32;
inline constexpr size_t kBoxHeight = 34;
}  // namespace walker

// `score` holds a 16-bit value: every addition wraps at 10000h.
inline int64_t addToScore(int64_t score, int64_t points) {
  return static_cast<int64_t>((static_cast<uint64_t>(score) + static_cast<uint64_t>(points)) &
                              0xFFFFu);
}

}  // namespace sim
