// The creature types 6 to 14: the crawler, the two pacing walkers, the buzzer in its box of walls,
// the charger, the hopper, the drip, the flare and the leaper. Each routine runs one V-blank of
// one record of the state's `actors` array (see actor_record.h) and owns nothing else; the walk
// that calls them and the steps they share are in actors.cpp.
#include <algorithm>
#include <cstdint>

#include "sim/actor_record.h"
#include "sim/simulation.h"

namespace sim {

using namespace actor;

namespace {

// Sequence tables: one 32-bit sequence address per state.
constexpr uint32_t kCrawlerStates = 0xB266;
constexpr uint32_t kChargerStates = 0xB740;
constexpr uint32_t kHopperStates = 0xB898;

// The buzzer's headings (dx and dy longs, 8 bytes a heading) and its wall lists (a long per walls
// value 0..15, 0 for none; at the address a count and the headings to pick from).
constexpr uint32_t kBuzzerHeadingX = 0xB662;
// The dy long of each heading sits four bytes after its dx long, so both tables step by 8 bytes a
// heading and the same index d reads both halves.
constexpr uint32_t kBuzzerHeadingY = 0xB666;
// Indexed by the walls bitmask built in stepBuzzingActor: 1 left, 2 right, 4 top, 8 floor. Hitting
// the left wall and the top together gives 5 and reads the long at offset 20.
constexpr uint32_t kBuzzerWalls = 0xB59C;

// The hopper's next states after a hop (8 bytes).
constexpr uint32_t kHopperNext = 0xB90E;

// The drip's sequences while it forms and falls, and afterwards.
constexpr uint32_t kDripFallSequence = 0xBEE6;
constexpr uint32_t kDripSplashSequence = 0xBEFA;

// The flare's frame list (words, ended by a negative one) and the leaper's five rows {threshold
// long, frame word}.
constexpr uint32_t kFlareFrames = 0xBB82;
constexpr uint32_t kLeaperFrames = 0xBC78;
// Each row is a 4-byte signed threshold followed by a 2-byte frame word, so the frame sits at
// offset 4 of its row.
constexpr uint32_t kLeaperRowBytes = 6;

// Drawing places.
constexpr int64_t kCrawlerTag = 0x00B24E;
constexpr int64_t kPacerTag = 0x00B382;
constexpr int64_t kSmallPacerTag = 0x00BD10;
constexpr int64_t kBuzzerTag = 0x00B47C;
constexpr int64_t kChargerTag = 0x00B73A;
constexpr int64_t kHopperTag = 0x00B892;
constexpr int64_t kDripTag = 0x00BA16;
constexpr int64_t kFlareTag = 0x00BB32;
constexpr int64_t kLeaperTag = 0x00BC04;

constexpr int64_t kHurt = 0x8000;

// On the title (area 50) the crawler draws from the title's frames, in front of the planes.
constexpr int64_t kTitleArea = 50;
constexpr int64_t kTitleCrawlerFrames = 53;
// OR-ed into the draw flags by the title crawler and by every hopper.
constexpr int64_t kPriority = 0x10;

constexpr int64_t kSmallPacerType = 14;

// The buzzer's floor: y 128.0.
constexpr uint32_t kBuzzerFloor = 0x800000;
// Compared against the full 16.16 long, so any y whose whole part exceeds 128 is clamped. For
// example, 0x810000 is above the limit and becomes 0x800000.
constexpr int64_t kBuzzerFloorLimit = 0x80FFFF;

// The drip's first fall speed (16.16), its falling frame, the frame it hides at, and its splash.
constexpr int64_t kDripStartSpeed = 0x8000;
constexpr int64_t kDripFallingFrame = 6;
constexpr int64_t kDripHiddenFrame = 10;
constexpr int64_t kDripEffect = 13;

// Adds in unsigned 32-bit, so overflow wraps. This is how a negative 16.16 speed, stored as its
// two's complement, moves a position backwards.
uint32_t add32(uint32_t a, uint32_t b) {
  return a + b;
}

// Reinterprets the 32-bit pattern as signed, so 0xFFFF8000 becomes -32768. This lets speeds be
// compared and clamped with their sign.
int64_t signed32(uint32_t value) {
  return static_cast<int32_t>(value);
}

}  // namespace

// ---- Type 6: the crawler ----------------------------------------------------------------------

void Simulation::stepCrawlingActor(size_t at) {
  using namespace walker;
  // Read before the sequence step, so the frame change made during this V-blank can be detected.
  const int64_t before = readWordAt(actors, at + kFrame);
  const int64_t state = readSignedWordAt(actors, at + kState);
  stepActorSequence(at, rom->readLong(static_cast<uint32_t>(kCrawlerStates + 4 * state)));
  const int64_t after = readWordAt(actors, at + kFrame);
  // It pulls itself along as its body flattens.
  if ((before == 66 && after == 65) || (before == 65 && after == 64)) {
    // Two pixels per matching frame change, in the facing direction. Only the word at kX changes,
    // leaving any fraction below it untouched.
    const int64_t step = readSignedWordAt(actors, at + kDirection) < 0 ? -2 : 2;
    writeWordAt(actors, at + kX, readSignedWordAt(actors, at + kX) + step);
  }
  // On crossing a bound, the whole part is clamped to that bound and the direction word is
  // flipped. 0xFFFF reads back as -1 through readSignedWordAt, so the sign tests see it as facing
  // left.
  const int64_t x0 = readSignedWordAt(actors, at + kX);
  if (readSignedWordAt(actors, at + kDirection) >= 0) {
    if (x0 > readSignedWordAt(actors, at + kRight)) {
      writeWordAt(actors, at + kX, readWordAt(actors, at + kRight));
      writeWordAt(actors, at + kDirection, 0xFFFF);
    }
  } else if (x0 < readSignedWordAt(actors, at + kLeft)) {
    writeWordAt(actors, at + kX, readWordAt(actors, at + kLeft));
    writeWordAt(actors, at + kDirection, 1);
  }

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t y = readSignedWordAt(actors, at + kY);
  // The hit test runs before the window test, so the crawler hurts even when it is not drawn.
  if (heroInBox(x + 2, x + 18, y + 4, y + 14)) rampDamage(*this, 6);
  const int64_t sx = screenX(x, camera_x);
  if (inWindow(sx, -24)) {
    int64_t frame = readWordAt(actors, at + kFrame);
    // Flags bit 0 is set when facing right.
    int64_t flags = readSignedWordAt(actors, at + kDirection) >= 0 ? 1 : 0;
    if (area == kTitleArea) {
      // Title frames are numbered 53 lower, so frame 66 is drawn as 13.
      frame -= kTitleCrawlerFrames;
      flags += kPriority;
    }
    drawSprite(sx + 128, y + 128, frame, flags, kCrawlerTag);
  }
}

// ---- Types 7 and 14: the pacing walkers -------------------------------------------------------

void Simulation::stepPacingActor(size_t at, uint32_t table, int64_t top, int64_t height) {
  using namespace walker;
  const int64_t state = readSignedWordAt(actors, at + kState);
  // The caller passes the type's own state table; each state takes one 4-byte sequence address.
  stepActorSequence(at, rom->readLong(static_cast<uint32_t>(table + 4 * state)));
  const uint32_t speed = readLongAt(actors, at + kSpeed);
  const bool right = readSignedWordAt(actors, at + kDirection) >= 0;
  // The position is a 16.16 long whose whole part is the word at kX. Moving left adds the negated
  // speed, so a speed of 0x8000 moves half a pixel either way.
  writeLongAt(actors, at + kX, add32(readLongAt(actors, at + kX), right ? speed : 0u - speed));

  const int64_t x0 = readSignedWordAt(actors, at + kX);
  if (!right) {
    if (x0 < readSignedWordAt(actors, at + kLeft)) {
      // Only the whole word is clamped; the fraction word below it keeps its value.
      writeWordAt(actors, at + kX, readWordAt(actors, at + kLeft));
      writeWordAt(actors, at + kDirection, 1);
    }
  } else if (x0 > readSignedWordAt(actors, at + kRight)) {
    writeWordAt(actors, at + kX, readWordAt(actors, at + kRight));
    writeWordAt(actors, at + kDirection, 0xFFFF);
  }

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t y = readSignedWordAt(actors, at + kY);
  // top and height are supplied by the caller, so the two walker types share this code with
  // different vertical hit ranges.
  if (heroInBox(x + 2, x + 20, y + top, y + top + height)) addDamage(kHurt, true);
  const int64_t sx = screenX(x, camera_x);
  if (!inWindow(sx, -24)) return;
  const int64_t flags = readSignedWordAt(actors, at + kDirection) >= 0 ? 1 : 0;
  const int64_t frame = readWordAt(actors, at + kFrame);
  if (readSignedLongAt(actors, at + kType) == kSmallPacerType) {
    drawSprite(sx + 128, y + 128, readWordAt(frame_bases, 2 * 14) + frame, flags, kSmallPacerTag);
  } else {
    // Type 7 draws from one of four graphics sets: frame_bases words 4 to 7.
    const int64_t set = std::min<int64_t>(readWordAt(actors, at + kGraphicsSet), 3);
    drawSprite(sx + 128, y + 128, readWordAt(frame_bases, 2 * (4 + set)) + frame, flags, kPacerTag);
  }
}

// ---- Type 8: the buzzer -----------------------------------------------------------------------

void Simulation::stepBuzzingActor(size_t at) {
  using namespace buzzer;
  {
    // The hit test uses the position from before this V-blank's move. The braces let x and y be
    // declared again after the move.
    const int64_t x = readSignedWordAt(actors, at + kX);
    const int64_t y = readSignedWordAt(actors, at + kY);
    if (heroInBox(x + 6, x + 18, y + 2, y + 10)) rampDamage(*this, 2);
  }
  const int64_t d = readSignedWordAt(actors, at + kHeading);
  const auto dx =
      static_cast<uint32_t>(rom->readLong(static_cast<uint32_t>(kBuzzerHeadingX + 8 * d)));
  const auto dy =
      static_cast<uint32_t>(rom->readLong(static_cast<uint32_t>(kBuzzerHeadingY + 8 * d)));

  // Each wall met adds its bit, so one pass can report up to four walls.
  int64_t walls = 0;
  writeLongAt(actors, at + kX, add32(readLongAt(actors, at + kX), dx));
  if (readSignedWordAt(actors, at + kX) < readSignedWordAt(actors, at + kLeftWall)) {
    // Clamping rewrites the whole 16.16 long, which clears the fraction.
    writeLongAt(actors, at + kX, readWordAt(actors, at + kLeftWall) << 16);
    walls += 1;
  }
  if (readSignedWordAt(actors, at + kX) > readSignedWordAt(actors, at + kRightWall)) {
    writeLongAt(actors, at + kX, readWordAt(actors, at + kRightWall) << 16);
    walls += 2;
  }
  writeLongAt(actors, at + kY, add32(readLongAt(actors, at + kY), dy));
  if (readSignedWordAt(actors, at + kY) < readSignedWordAt(actors, at + kTopWall)) {
    writeLongAt(actors, at + kY, readWordAt(actors, at + kTopWall) << 16);
    walls += 4;
  }
  // The floor is a fixed constant rather than a field of the record.
  if (readSignedLongAt(actors, at + kY) > kBuzzerFloorLimit) {
    writeLongAt(actors, at + kY, kBuzzerFloor);
    walls += 8;
  }

  if (walls != 0) {
    // A new heading from the list of those that lead away from the walls met.
    const auto list = static_cast<uint32_t>(rom->readLong(kBuzzerWalls + 4 * walls));
    if (list == 0)
      stopWith("type 8 hit an impossible wall combination ($00B5DC: the error screen)");
    // pick indexes the heading words that follow the list's count word. The heading kept is masked
    // to 0..7.
    const int64_t pick = random(rom->readWord(list));
    writeWordAt(actors, at + kHeading, rom->readWord(list + 2 + 2 * pick) & 7);
    randomActorTimer(at);
  } else {
    // The timer is decremented before the test, so a new heading comes on the V-blank after it
    // reaches 0. From 2 this reads 2, 1, 0, and the turn happens on the third.
    const int64_t timer = readSignedWordAt(actors, at + kHeadingTimer);
    writeWordAt(actors, at + kHeadingTimer, timer - 1);
    if (timer <= 0) {
      randomActorTimer(at);
      writeWordAt(actors, at + kHeading, random(127) & 7);
    }
  }

  const int64_t flapTimer = readSignedWordAt(actors, at + kFlapTimer);
  if (flapTimer != 0) {
    writeWordAt(actors, at + kFlapTimer, flapTimer - 1);
  } else {
    writeByteAt(actors, at + kFlap + 1, readByteAt(actors, at + kFlap + 1) ^ 1);
    // The next flap comes after 3 or 4 more V-blanks.
    writeWordAt(actors, at + kFlapTimer, (random(127) & 1) + 3);
  }

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  if (!inWindow(sx, -24)) return;
  const int64_t wing = readWordAt(actors, at + kFlap) != 0 ? 11 : 3;
  // The heading (0..7) plus a wing offset of 3 or 11 gives frames 3..10 or 11..18 past
  // areaItemCount: one run of eight for each wing position.
  drawSprite(sx + 128, readSignedWordAt(actors, at + kY) + 128,
             areaItemCount + (readWordAt(actors, at + kHeading) & 7) + wing, 0, kBuzzerTag);
}

// ---- Type 9: the charger ----------------------------------------------------------------------

void Simulation::stepChargingActor(size_t at) {
  using namespace charger;
  swingActor(at, kSwingLimit);

  const int64_t s = readSignedWordAt(actors, at + kState);
  // States 0 and 1 run; state 1 negates the acceleration and the top speed, so the same code
  // drives the opposite direction.
  if (s == 0 || s == 1) {
    uint32_t a = readLongAt(actors, at + kRunAcceleration);
    uint32_t top = readLongAt(actors, at + kTopRunSpeed);
    if (s == 1) {
      a = 0u - a;
      top = 0u - top;
    }
    const uint32_t v = readLongAt(actors, at + kRunSpeed);
    if (readWordAt(actors, at + kBraking) != 0) {
      // Braking ends only when the subtraction lands exactly on zero. With a speed of 0x20000 and
      // an acceleration of 0x8000, three V-blanks write 0x18000, 0x10000 and 0x8000, and the
      // fourth switches to turning state 2 or 3 with the speed set to 0.
      if (v - a != 0) {
        writeLongAt(actors, at + kRunSpeed, v - a);
      } else {
        writeWordAt(actors, at + kState, s == 0 ? 2 : 3);
        writeLongAt(actors, at + kRunSpeed, 0);
      }
    } else {
      const uint32_t next = add32(v, a);
      // Compared as signed values, so state 1's negative speeds pass their top when they go below
      // it. Reaching the top clamps the speed and starts braking at once.
      if ((s == 0 && signed32(next) > signed32(top)) ||
          (s == 1 && signed32(next) < signed32(top))) {
        writeWordAt(actors, at + kBraking, 1);
        writeLongAt(actors, at + kRunSpeed, top);
      } else {
        writeLongAt(actors, at + kRunSpeed, next);
      }
    }
  }
  // Applied in every state; once a turn has set the speed to 0, the charger stands still.
  writeLongAt(actors, at + kX,
              add32(readLongAt(actors, at + kX), readLongAt(actors, at + kRunSpeed)));

  const int64_t state = readSignedWordAt(actors, at + kState);
  const auto q =
      static_cast<uint32_t>(rom->readLong(static_cast<uint32_t>(kChargerStates + 4 * state)));
  // The sequence is restarted only when the state's sequence address differs from the stored one,
  // so staying in a state continues its animation.
  if (q != readLongAt(actors, at + kSequence)) {
    writeLongAt(actors, at + kSequence, q);
    resetActorSequence(at);
  }
  stepActorSequence(at, q);

  const int64_t frame = readWordAt(actors, at + kFrame);
  // A turn ends at a fixed frame: state 2 at frame 5 leads to state 1, and state 3 at frame 3
  // leads to state 0. Both clear braking, so the next run accelerates.
  if ((state == 2 && frame == 5) || (state == 3 && frame == 3)) {
    writeWordAt(actors, at + kState, state == 2 ? 1 : 0);
    writeWordAt(actors, at + kBraking, 0);
  }

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  if (!inWindow(sx, -64)) return;
  const int64_t y = readSignedWordAt(actors, at + kY);
  // Frame bit 0x40 marks a frame drawn with flag 1; it is masked off to the low six bits before
  // adding the frame base.
  const bool flipped = (frame & 0x40) != 0;
  drawSprite(sx + 128, y + 128, readWordAt(frame_bases, 2 * 8) + (flipped ? frame & 0x3F : frame),
             flipped ? 1 : 0, kChargerTag);
  // Because of the return above, the charger hurts only while it lies in the window.
  if (heroInBox(x + 14, x + 46, y + 3, y + 11)) addDamage(kHurt, true);
}

// ---- Type 10: the hopper ----------------------------------------------------------------------

void Simulation::stepHoppingActor(size_t at) {
  using namespace hopper;
  if (readSignedWordAt(actors, at + kState) == 0) {
    const int64_t wait = readSignedWordAt(actors, at + kWaitCounter) + 1;
    writeWordAt(actors, at + kWaitCounter, wait);
    // Waiting in state 0 ends once the counter passes kWaitLength, so a length of 30 hops on the
    // 31st V-blank.
    if (readSignedWordAt(actors, at + kWaitCounter) > readSignedWordAt(actors, at + kWaitLength)) {
      writeWordAt(actors, at + kWaitCounter, 0);
      if (readByteAt(actors, at + kSide) == 0) {
        // A hop to the left starts with the first step; at the bound it faces about.
        writeWordAt(actors, at + kState, 2);
        resetActorSequence(at);
        writeWordAt(actors, at + kX, readSignedWordAt(actors, at + kX) - 4);
        // Only exact equality turns it, so the side flips when x lands precisely on kLeft after a
        // 4-pixel step.
        if (readSignedWordAt(actors, at + kX) == readSignedWordAt(actors, at + kLeft)) {
          writeByteAt(actors, at + kSide, readByteAt(actors, at + kSide) ^ 1);
        }
      } else {
        writeWordAt(actors, at + kState, 3);
        resetActorSequence(at);
      }
    }
  }
  const int64_t state = readSignedWordAt(actors, at + kState);
  stepActorSequence(at, rom->readLong(static_cast<uint32_t>(kHopperStates + 4 * state)));
  const int64_t frame = readWordAt(actors, at + kFrame);
  // State 1 lasts until its sequence shows frame 1, then returns to waiting.
  if (state == 1 && frame == 1) {
    resetActorSequence(at);
    writeWordAt(actors, at + kState, 0);
  }
  // Frame 10 ends any hop. The frame is reset to 1, and the next state is a random byte from the
  // 8-entry table.
  if ((state == 2 || state == 3) && frame == 10) {
    // A hop to the right ends with its step; at the bound it faces about.
    if (state == 3) {
      writeWordAt(actors, at + kX, readSignedWordAt(actors, at + kX) + 4);
      if (readSignedWordAt(actors, at + kX) == readSignedWordAt(actors, at + kRight)) {
        writeByteAt(actors, at + kSide, readByteAt(actors, at + kSide) ^ 1);
      }
    }
    resetActorSequence(at);
    writeWordAt(actors, at + kFrame, 1);
    writeWordAt(actors, at + kState, rom->readByte(kHopperNext + (random(127) & 7)));
  }

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  if (!inWindow(sx, -32)) return;
  const int64_t y = readSignedWordAt(actors, at + kY);
  drawSprite(sx + 128, y + 128, readWordAt(frame_bases, 2 * 9) + readWordAt(actors, at + kFrame),
             kPriority, kHopperTag);
  if (heroInBox(x + 6, x + 20, y, y + 8)) rampDamage(*this, 4);
}

// ---- Type 11: the drip ------------------------------------------------------------------------

void Simulation::stepDrippingActor(size_t at) {
  using namespace drip;
  // A new drop forms each time the timer is read at 0 or below. The timer is reloaded with
  // kPeriod, so one cycle lasts kPeriod + 1 V-blanks.
  const int64_t timer = readSignedWordAt(actors, at + kTimer);
  writeWordAt(actors, at + kTimer, timer - 1);
  if (timer <= 0) {
    // A new drop forms at the start.
    writeWordAt(actors, at + kTimer, readWordAt(actors, at + kPeriod));
    writeWordAt(actors, at + kY, readWordAt(actors, at + kStartY));
    writeWordAt(actors, at + kState, 0);
    resetActorSequence(at);
    writeLongAt(actors, at + kFallSpeed, kDripStartSpeed);
  }
  const int64_t state = readSignedWordAt(actors, at + kState);
  // State 2 neither animates, moves nor draws until the timer forms the next drop.
  if (state == 2) return;
  stepActorSequence(at, state == 0 ? kDripFallSequence : kDripSplashSequence);

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  // The drop falls only while the forming sequence shows the falling frame; before that it stays
  // in place.
  if (state == 0 && readWordAt(actors, at + kFrame) == kDripFallingFrame) {
    // Gravity is added and the result is capped at kTopFallSpeed, with both compared as signed.
    const int64_t speed = std::min(
        signed32(add32(readLongAt(actors, at + kFallSpeed), readLongAt(actors, at + kGravity))),
        readSignedLongAt(actors, at + kTopFallSpeed));
    writeLongAt(actors, at + kFallSpeed, speed);
    writeLongAt(actors, at + kY, add32(readLongAt(actors, at + kY), static_cast<uint32_t>(speed)));
    if (readSignedWordAt(actors, at + kY) > readSignedWordAt(actors, at + kFloor)) {
      // The splash sound plays only when the drip lies in the window. The landing itself happens
      // either way.
      if (inWindow(sx, -16)) playEffect(kDripEffect);
      writeLongAt(actors, at + kY, readWordAt(actors, at + kFloor) << 16);
      writeWordAt(actors, at + kState, 1);
      resetActorSequence(at);
    }
  }

  const int64_t frame = readWordAt(actors, at + kFrame);
  // A hidden or off-window drip neither draws nor hurts.
  if (frame == kDripHiddenFrame || !inWindow(sx, -16)) return;
  const int64_t y = readSignedWordAt(actors, at + kY);
  // The falling frame is drawn 4 pixels to the right of the others.
  drawSprite(sx + 128 + (frame == kDripFallingFrame ? 4 : 0), y + 128,
             readWordAt(frame_bases, 2 * 11) + frame, 0, kDripTag);
  // Item flag 4 keeps the drips harmless.
  if (readByteAt(item_flags, 4) == 0 && heroInBox(x + 4, x + 6, y + 4, y + 12)) {
    rampDamage(*this, 4);
  }
}

// ---- Type 12: the flare -----------------------------------------------------------------------

void Simulation::stepFlaringActor(size_t at) {
  using namespace flare;
  const int64_t rest = readSignedWordAt(actors, at + kRestTimer);
  if (rest != 0) writeWordAt(actors, at + kRestTimer, rest - 1);
  // A flare wakes when the rest timer was 0 or 1 at the start of this V-blank, so it reaches its
  // end and starts in the same step.
  if ((rest == 0 || rest == 1) && readWordAt(actors, at + kActive) == 0) {
    writeWordAt(actors, at + kActive, 1);
    writeWordAt(actors, at + kCounter, 0);
  }
  if (readWordAt(actors, at + kActive) != 0) {
    const int64_t counter = (readWordAt(actors, at + kCounter) + 1) & 0xFFFF;
    writeWordAt(actors, at + kCounter, counter);
    // Each list entry lasts 8 counter steps. Because the counter starts at 1, entry 0 shows for 7
    // V-blanks (counter 1..7) and entry 1 for counter 8..15. A negative entry ends the flare,
    // reloads the rest and shows frame 0.
    int64_t v = rom->readSignedWord(kFlareFrames + 2 * (counter >> 3));
    if (v < 0) {
      writeWordAt(actors, at + kActive, 0);
      writeWordAt(actors, at + kRestTimer, readWordAt(actors, at + kRestLength));
      v = 0;
    }
    writeWordAt(actors, at + kFrame, v);
  }

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  if (!inWindow(sx, -24)) return;
  const int64_t y = readSignedWordAt(actors, at + kY);
  drawSprite(sx + 128, y + 128, readWordAt(frame_bases, 2 * 10) + readWordAt(actors, at + kFrame),
             0, kFlareTag);
  // The flare hurts only while active.
  if (readWordAt(actors, at + kActive) != 0 && heroInBox(x + 3, x + 10, y + 3, y + 11)) {
    rampDamage(*this, 6);
  }
}

// ---- Type 13: the leaper ----------------------------------------------------------------------

void Simulation::stepLeapingActor(size_t at) {
  using namespace leaper;
  const int64_t wait = readSignedWordAt(actors, at + kWaitTimer);
  if (wait != 0) {
    writeWordAt(actors, at + kWaitTimer, wait - 1);
    // A wait of N freezes the leaper for N - 1 V-blanks; on the Nth, the timer reaches 0 and the
    // move runs in the same V-blank.
    if (wait != 1) return;
  }
  // X and Y are 16.16 longs; vertical speed gains gravity each step, capped at kTopFallSpeed.
  writeLongAt(actors, at + kX,
              add32(readLongAt(actors, at + kX), readLongAt(actors, at + kSpeedX)));
  const int64_t speed =
      std::min(signed32(add32(readLongAt(actors, at + kSpeedY), readLongAt(actors, at + kGravity))),
               readSignedLongAt(actors, at + kTopFallSpeed));
  writeLongAt(actors, at + kSpeedY, speed);
  writeLongAt(actors, at + kY, add32(readLongAt(actors, at + kY), static_cast<uint32_t>(speed)));
  // Passing the floor restores the starting position, with fractions cleared, and the starting
  // vertical speed, then starts the wait.
  if (readSignedWordAt(actors, at + kY) > readSignedWordAt(actors, at + kFloor)) {
    // Back to the start, to wait for the next leap.
    writeLongAt(actors, at + kY, readWordAt(actors, at + kStartY) << 16);
    writeLongAt(actors, at + kX, readWordAt(actors, at + kStartX) << 16);
    writeLongAt(actors, at + kSpeedY, readLongAt(actors, at + kStartSpeedY));
    writeWordAt(actors, at + kWaitTimer, readWordAt(actors, at + kWaitLength));
  }

  // The frame by the vertical speed: the first of four rows whose threshold lies below it, else the
  // fifth row's.
  const int64_t fall = readSignedLongAt(actors, at + kSpeedY);
  uint32_t row = 4;
  for (uint32_t r = 0; r < 4; ++r) {
    // Rows are tried from 0 to 3 and the first whose signed threshold is below the current
    // vertical speed wins; if none is, row 4 is used.
    if (rom->readSignedLong(kLeaperFrames + kLeaperRowBytes * r) < fall) {
      row = r;
      break;
    }
  }
  writeWordAt(actors, at + kFrame, rom->readWord(kLeaperFrames + kLeaperRowBytes * row + 4));

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  if (!inWindow(sx, -16)) return;
  const int64_t y = readSignedWordAt(actors, at + kY);
  drawSprite(sx + 128, y + 128, readWordAt(frame_bases, 2 * 12) + readWordAt(actors, at + kFrame),
             readByteAt(actors, at + kSpeedX) >> 7, kLeaperTag);
  // Like the other types that test after drawing, the leaper hurts only when in the window.
  if (heroInBox(x + 3, x + 8, y + 2, y + 9)) addDamage(kHurt, true);
}

}  // namespace sim
