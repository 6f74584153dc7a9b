// The creatures of an area: the walk over the `actors` array with its dispatch by type, the steps
// the types share (sequence, bob, swing and the single random steps), and the types 0 to 5: the
// dangler, the two bobbers, the dropper, the flier and the drifter. The records live in the
// state's `actors` array (58 bytes each, see actor_record.h); these routines own nothing else.
// The types 6 to 14 are in actors_types.cpp.
#include <cstdint>

#include "sim/actor_record.h"
#include "sim/hero_sequences.h"
#include "sim/simulation.h"

namespace sim {

using namespace actor;

namespace {

// The highest type updateActors dispatches. It is also the case label for type 14, and any larger
// type stops the run.
constexpr int64_t kLastType = 14;

// The state sequence tables of the two pacing walkers, types 7 and 14, with the top and height of
// their touch boxes.
constexpr uint32_t kPacerStates = 0xB39A;
// Type 7 steps with kPacerStates and the numbers 0 and 14; type 14 steps with this table and 4 and
// 8 (see updateActors).
constexpr uint32_t kSmallPacerStates = 0xBD28;

// The animation sequences of types 0 to 5 (type 4 has its own in area 50, the title's).
constexpr uint32_t kDanglerSequence = 0xBDB6;
// stepActorSequence reads each sequence as follows: a word that reloads the countdown, a word
// giving the loop's entry index, then frame words from byte 4, ended by FFFFh.
constexpr uint32_t kBobberSequence = 0xBDC4;
constexpr uint32_t kResterSequence = 0xBDD2;
constexpr uint32_t kFlierSequence = 0xBDE4;
// Chosen by stepFlyingActor only while `area` is kTitleArea.
constexpr uint32_t kTitleFlierSequence = 0xBDEE;
constexpr uint32_t kDrifterSequence = 0xBDF8;

// The flier's four speeds (longs, 16.16) and its wave offsets (32 words); the drifter's four steps
// (words) and its wave offsets.
constexpr uint32_t kFlierSpeeds = 0xAFB0;
// Both wave tables are indexed by the wave phase masked with 3Eh, which gives even byte offsets 0
// to 62, so one of 32 words.
constexpr uint32_t kFlierWave = 0xC674;
// Signed words; randomActorStep picks one with random(127) & 3.
constexpr uint32_t kDrifterSteps = 0xB172;
constexpr uint32_t kDrifterWave = 0xC634;

// Drawing places.
constexpr int64_t kDanglerTag = 0x00AA9A;
constexpr int64_t kDanglerThreadTag = 0x00AB40;
constexpr int64_t kBobberTag = 0x00AB9C;
constexpr int64_t kResterTag = 0x00AC5E;
constexpr int64_t kDropperAnchorTag = 0x00ACEE;
constexpr int64_t kDropperBodyTag = 0x00AD1A;
constexpr int64_t kDropperThreadTag = 0x00AE14;
constexpr int64_t kFlierTag = 0x00AEB4;
constexpr int64_t kDrifterTag = 0x00B0F0;

// The common frame of the dangler's thread.
constexpr int64_t kThreadFrame = 71;

// The area whose creatures play on the title: its fliers never knock the hero.
constexpr int64_t kTitleArea = 50;

// The knock of a flier: the hero's jump impulse, the fall count that marks a knock, the jumps and
// the sound.
constexpr int64_t kKnockSpeed = -0x3F000;
// The knock is taken only while fall_max is at most 41, so setting it to 42 blocks further knocks
// until fall_max is lowered again.
constexpr int64_t kKnockFallMax = 42;
constexpr int64_t kJumpLeft = 2;
constexpr int64_t kJumpRight = 3;
constexpr int64_t kKnockEffect = 15;

// Amounts passed to addDamage: the dangler's touch costs twice that of the bobbers and the
// drifter.
constexpr int64_t kHurtDangler = 0x10000;
constexpr int64_t kHurt = 0x8000;
// The dropper hurts through rampDamage instead, which sets energy_ramp to 8000h + 20.
constexpr int64_t kDropperRamp = 20;

// A restarted drop: speed and acceleration 2000h (16.16).
constexpr int64_t kDropStart = 0x2000;

// The turn timer after a turn in mid-air.
constexpr int64_t kMidAirTurn = 87;

// The end of a sequence's frame list.
constexpr int64_t kSequenceEnd = 0xFFFF;

// The sum of two 32-bit console values, wrapped to 32 bits.
uint32_t add32(uint32_t a, uint32_t b) {
  // Unsigned addition wraps modulo 2^32, so 16.16 values stored as two's complement add like the
  // console's longs. For example, 000A0000h + FFFF8000h gives 00098000h, which is 10 moved half a
  // pixel up to 9.5.
  return a + b;
}

}  // namespace

// Records lie 58 bytes apart from offset 0, and each is handed by its offset to the step for its
// type. Creatures therefore move, hurt and draw in array order.
void Simulation::updateActors() {
  // The bound only checks that the 4-byte type fits. Without a negative type, the walk ends when
  // too few bytes remain for another type.
  for (size_t at = 0; at + 4 <= actors.size(); at += kRecordBytes) {
    const int64_t type = readSignedLongAt(actors, at + kType);
    // A negative type ends the list, and no record after it is stepped.
    if (type < 0) return;
    switch (type) {
      case 0:
        stepDanglingActor(at);
        break;
      case 1:
        stepBobbingActor(at);
        break;
      case 2:
        stepRestingBobberActor(at);
        break;
      case 3:
        stepDroppingActor(at);
        break;
      case 4:
        stepFlyingActor(at);
        break;
      case 5:
        stepDriftingActor(at);
        break;
      case 6:
        stepCrawlingActor(at);
        break;
      case 7:
        // Types 7 and 14 share one routine; only the state table and the two numbers passed
        // differ.
        stepPacingActor(at, kPacerStates, 0, 14);
        break;
      case 8:
        stepBuzzingActor(at);
        break;
      case 9:
        stepChargingActor(at);
        break;
      case 10:
        stepHoppingActor(at);
        break;
      case 11:
        stepDrippingActor(at);
        break;
      case 12:
        stepFlaringActor(at);
        break;
      case 13:
        stepLeapingActor(at);
        break;
      case kLastType:
        stepPacingActor(at, kSmallPacerStates, 4, 8);
        break;
      default:
        stopWith("an actor type above 14 ($009B7C)");
    }
  }
}

// ---- Shared steps ------------------------------------------------------------------------------

void Simulation::stepActorSequence(size_t at, uint32_t sequence) {
  // The countdown drops on every call, but the sequence advances only when it was 0 or below
  // beforehand, so a reload value of n shows each frame for n + 1 calls. A reset record (countdown
  // 0, index FFFFh) advances on its first call: the index reads as -1, becomes 0, and the frame
  // word at sequence + 4 is loaded.
  const int64_t countdown = readSignedWordAt(actors, at + kCountdown);
  writeWordAt(actors, at + kCountdown, countdown - 1);
  if (countdown > 0) return;
  writeWordAt(actors, at + kCountdown, rom->readWord(sequence));
  const auto entryAddress = [sequence](int64_t e) {
    return static_cast<uint32_t>(sequence + 4 + 2 * static_cast<uint64_t>(e));
  };
  int64_t e = readSignedWordAt(actors, at + kIndex) + 1;
  // Meeting FFFFh restarts at the loop index stored at sequence + 2. For example, frames at
  // entries 0 to 2 with loop 1 play 0, 1, 2, 1, 2 and so on.
  while (rom->readWord(entryAddress(e)) == kSequenceEnd) {
    const int64_t loop = rom->readWord(sequence + 2);
    // A loop entry that is itself the end would search for ever.
    if (e == loop) stopWith("$009BC4 never ends: a sequence restarts on FFFFh");
    e = loop;
  }
  writeWordAt(actors, at + kIndex, e);
  writeWordAt(actors, at + kFrame, rom->readWord(entryAddress(e)));
}

// Only the whole part of y is compared with the target. When they match, a new target is taken as
// low plus random over the 16-bit span high - low. Then y moves half a pixel (8000h in 16.16)
// towards it, so a target 3 pixels away takes about 6 calls.
void Simulation::bobActorTowardsTarget(size_t at) {
  const int64_t y = readSignedWordAt(actors, at + kY);
  int64_t target = readSignedWordAt(actors, at + kBobTarget);
  if (target == y) {
    const int64_t low = readSignedWordAt(actors, at + kBobLow);
    const int64_t high = readSignedWordAt(actors, at + kBobHigh);
    writeWordAt(actors, at + kBobTarget, low + random((high - low) & 0xFFFF));
    target = readSignedWordAt(actors, at + kBobTarget);
  }
  // A freshly drawn target can equal y again, for example when the random offset is 0 and y is at
  // low; y then stays put this call.
  if (target == y) return;
  const uint32_t half = target > y ? 0x8000u : 0xFFFF8000u;
  writeLongAt(actors, at + kY, add32(readLongAt(actors, at + kY), half));
}

// The speed gains the acceleration, then y gains the new speed. The acceleration flips sign only
// when the speed lands exactly on +limit or -limit. For example, with acceleration 2000h and limit
// 10000h, 8 calls raise the speed to the limit, then 16 more bring it through 0 to -10000h, where
// it flips back.
void Simulation::swingActor(size_t at, size_t limitAt) {
  const uint32_t v =
      add32(readLongAt(actors, at + kSwingSpeed), readLongAt(actors, at + kSwingAcceleration));
  const uint32_t limit = readLongAt(actors, at + limitAt);
  if (v == limit || v == 0u - limit) {
    writeLongAt(actors, at + kSwingAcceleration, 0u - readLongAt(actors, at + kSwingAcceleration));
  }
  writeLongAt(actors, at + kSwingSpeed, v);
  writeLongAt(actors, at + kY, add32(readLongAt(actors, at + kY), v));
}

// With countdown 0 and index FFFFh, the next stepActorSequence loads entry 0 during that same
// call.
void Simulation::resetActorSequence(size_t at) {
  writeWordAt(actors, at + kCountdown, 0);
  writeWordAt(actors, at + kIndex, 0xFFFF);
}

// The drifter's step: one of four in whole pixels, drawn at random (positive).
void Simulation::randomActorStep(size_t at) {
  // The mask keeps the index within 0 to 3 whatever random returns; the steps are words 2 bytes
  // apart.
  const int64_t pick = random(127) & 3;
  writeWordAt(actors, at + flier::kDirection, rom->readSignedWord(kDrifterSteps + 2 * pick));
}

// The flier's speed: one of four, drawn at random (positive).
void Simulation::randomActorSpeed(size_t at) {
  const int64_t pick = random(127) & 3;
  // The same pick over longs 4 bytes apart; callers negate the speed for a leftward flight.
  writeLongAt(actors, at + flier::kSpeed, rom->readLong(kFlierSpeeds + 4 * pick));
}

// The dropper's mode: a drop turns to a climb; a climb turns to a fresh drop.
void Simulation::toggleActorDrop(size_t at) {
  // Mode 0 is dropping. A finished drop only switches to climbing. A finished climb restarts the
  // drop with speed and acceleration 2000h and a cleared fraction, keeping the whole extension.
  if (readWordAt(actors, at + dropper::kMode) == 0) {
    writeWordAt(actors, at + dropper::kMode, 1);
    return;
  }
  writeWordAt(actors, at + dropper::kMode, 0);
  writeLongAt(actors, at + dropper::kDropAcceleration, kDropStart);
  writeLongAt(actors, at + dropper::kDropSpeed, kDropStart);
  writeWordAt(actors, at + dropper::kExtensionFraction, 0);
}

// The buzzer's heading timer: 24 to 87 V-blanks.
void Simulation::randomActorTimer(size_t at) {
  writeWordAt(actors, at + buzzer::kHeadingTimer, (random(127) & 0x3F) + 24);
}

// ---- Type 0: the dangler ----------------------------------------------------------------------

void Simulation::stepDanglingActor(size_t at) {
  using namespace dangler;
  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  // A dangler outside the window is skipped entirely (no sequence, timers, damage or drawing), so
  // it freezes where it left the window.
  if (!inWindow(sx, -24)) return;
  stepActorSequence(at, kDanglerSequence);

  // The cycle timer counts down on every call. Once it was at or below 0, it reloads to the
  // descent pause plus 0 to 31 and sets the step to 1, which starts a descent.
  const int64_t cycle = readSignedWordAt(actors, at + kCycleTimer);
  writeWordAt(actors, at + kCycleTimer, cycle - 1);
  if (cycle <= 0) {
    writeWordAt(actors, at + kCycleTimer,
                (random(64) & 31) + readSignedWordAt(actors, at + kDescentPause));
    writeWordAt(actors, at + kStep, 1);
  }

  int64_t s = readSignedWordAt(actors, at + kStep);
  if (s > 0) {
    const int64_t e = readSignedWordAt(actors, at + kExtension);
    // The dangler descends one pixel per call until the extension reaches the bottom extension.
    // Then the step becomes 0 and the bottom timer gets the bottom pause plus 0 to 31.
    if (e < readSignedWordAt(actors, at + kBottomExtension)) {
      writeWordAt(actors, at + kExtension, e + s);
    } else {
      writeWordAt(actors, at + kStep, 0);
      writeWordAt(actors, at + kBottomTimer,
                  (random(64) & 31) + readSignedWordAt(actors, at + kBottomPause));
    }
  }

  // The step is re-read because the block above may have zeroed it. At step 0 the bottom timer
  // counts down; once it was 1 or less, the step becomes -1 and the climb starts in the same call.
  s = readSignedWordAt(actors, at + kStep);
  bool climb = true;
  if (s <= 0 && s != -1) {
    const int64_t bottom = readSignedWordAt(actors, at + kBottomTimer);
    writeWordAt(actors, at + kBottomTimer, bottom - 1);
    if (bottom >= 2) {
      climb = false;
    } else {
      writeWordAt(actors, at + kStep, -1);
    }
  }
  // The dangler climbs one pixel per call up to the top extension. At the top, a spent bottom
  // timer turns step 0 into -1, and this block turns it straight back to 0. The dangler therefore
  // waits until the cycle timer sends it down again.
  if (climb && readSignedWordAt(actors, at + kStep) == -1) {
    const int64_t e = readSignedWordAt(actors, at + kExtension);
    if (e > readSignedWordAt(actors, at + kTopExtension)) {
      writeWordAt(actors, at + kExtension, e - 1);
    } else {
      writeWordAt(actors, at + kStep, 0);
    }
  }

  const int64_t y = readSignedWordAt(actors, at + kY);
  const int64_t e = readSignedWordAt(actors, at + kExtension);
  // The touch box follows the body, which hangs e pixels below y.
  if (heroInBox(x + 2, x + 16, y + e + 2, y + e + 13)) addDamage(kHurtDangler, true);
  if (e != 0) {
    // One 8-pixel thread piece is drawn for every 8 pixels of extension, plus one more, starting e
    // & 7 pixels lower. For example, e = 20 draws 3 pieces at y + 125, y + 133 and y + 141.
    const int64_t n = ((e & 0xFFFF) >> 3) + 1;
    for (int64_t k = 0; k < n; ++k) {
      drawSprite(sx + 136, y + (e & 7) + 121 + 8 * k, kThreadFrame, 0, kDanglerThreadTag);
    }
  }
  drawSprite(sx + 128, y + e + 128, readWordAt(actors, at + kFrame), 0, kDanglerTag);
}

// ---- Type 1: the bobber -----------------------------------------------------------------------

void Simulation::stepBobbingActor(size_t at) {
  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  if (!inWindow(sx, -24)) return;
  // The bobber's swing speed is bounded by the 32-bit limit at byte 36.
  swingActor(at, bobber::kLimit);
  const int64_t y = readSignedWordAt(actors, at + kY);
  if (heroInBox(x + 2, x + 16, y + 2, y + 21)) addDamage(kHurt, true);
  stepActorSequence(at, kBobberSequence);
  // Graphics set 0 uses frame base word 1, and any other value uses word 2. The drawn frame is
  // that base plus the sequence's frame word.
  const size_t base = readWordAt(actors, at + bobber::kGraphicsSet) == 0 ? 1 : 2;
  drawSprite(sx + 128, y + 128, readWordAt(frame_bases, 2 * base) + readWordAt(actors, at + kFrame),
             0, kBobberTag);
}

// ---- Type 2: the bobber that rests at the top -------------------------------------------------

void Simulation::stepRestingBobberActor(size_t at) {
  using namespace rester;
  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  // This type gets a wider window (from -40), and its touch box starts 14 pixels in.
  if (!inWindow(sx, -40)) return;
  {
    const int64_t y = readSignedWordAt(actors, at + kY);
    if (heroInBox(x + 14, x + 32, y + 2, y + 30)) addDamage(kHurt, true);
  }
  // The rester rests only while the speed is exactly 0 and the acceleration negative, which is one
  // of the swing's two turning points. The rest counter rises on each call. When it passes the
  // rest length, the sequence restarts and the swing resumes in that call, so a rest length of 30
  // gives 30 still calls.
  if (readLongAt(actors, at + kSwingSpeed) == 0 &&
      readSignedLongAt(actors, at + kSwingAcceleration) < 0) {
    const int64_t rest = readSignedWordAt(actors, at + kRestCounter) + 1;
    writeWordAt(actors, at + kRestCounter, rest);
    if (readSignedWordAt(actors, at + kRestCounter) > readSignedWordAt(actors, at + kRestLength)) {
      resetActorSequence(at);
      writeWordAt(actors, at + kRestCounter, 0);
      swingActor(at, kLimit);
    }
  } else {
    swingActor(at, kLimit);
  }
  stepActorSequence(at, kResterSequence);
  const int64_t y = readSignedWordAt(actors, at + kY);
  // Drawn from frame base word 3 (byte 6).
  drawSprite(sx + 128, y + 128, readWordAt(frame_bases, 6) + readWordAt(actors, at + kFrame), 0,
             kResterTag);
}

// ---- Type 3: the dropper ----------------------------------------------------------------------

void Simulation::stepDroppingActor(size_t at) {
  using namespace dropper;
  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t sx = screenX(x, camera_x);
  if (!inWindow(sx, -24)) return;
  const int64_t y = readSignedWordAt(actors, at + kY);
  // Word 0 of the frame bases is the anchor; base + 1 is the body and base + 2 the thread piece.
  const int64_t base = readWordAt(frame_bases, 0);
  // The anchor is drawn at the bottom extension every call, before any movement.
  drawSprite(sx + 127, y + readSignedWordAt(actors, at + kBottomExtension) + 133, base, 0,
             kDropperAnchorTag);

  // A nonzero pause only counts down. The call that takes it from 1 to 0 toggles the mode, so a
  // pause of p keeps the dropper still for p calls.
  const int64_t pause = readSignedWordAt(actors, at + kPause);
  if (pause != 0) {
    writeWordAt(actors, at + kPause, pause - 1);
    if (pause == 1) toggleActorDrop(at);
  } else if (readWordAt(actors, at + kMode) == 0) {
    // While dropping, the speed grows by the acceleration and the 16.16 extension by the speed.
    // Once the whole part passes the bottom, it is clamped there and a pause of the bottom pause
    // plus 0 to 15 begins.
    const uint32_t speed =
        add32(readLongAt(actors, at + kDropSpeed), readLongAt(actors, at + kDropAcceleration));
    writeLongAt(actors, at + kDropSpeed, speed);
    writeLongAt(actors, at + kExtension, add32(readLongAt(actors, at + kExtension), speed));
    if (readSignedWordAt(actors, at + kExtension) >
        readSignedWordAt(actors, at + kBottomExtension)) {
      writeWordAt(actors, at + kPause,
                  (random(127) & 15) + readSignedWordAt(actors, at + kBottomPause));
      writeWordAt(actors, at + kExtension, readWordAt(actors, at + kBottomExtension));
    }
  } else {
    bool dropped = false;
    // While climbing within 11 pixels of the top, a random draw of 121 or more turns it straight
    // into a new drop. Otherwise it climbs one pixel per call to the top extension, then pauses
    // for the top pause plus 0 to 15 before dropping.
    if (readSignedWordAt(actors, at + kExtension) <= 11 && random(127) >= 121) {
      toggleActorDrop(at);
      dropped = true;
    }
    if (!dropped) {
      const int64_t e = readSignedWordAt(actors, at + kExtension);
      if (e > readSignedWordAt(actors, at + kTopExtension)) {
        writeWordAt(actors, at + kExtension, e - 1);
      } else {
        writeWordAt(actors, at + kPause,
                    (random(127) & 15) + readSignedWordAt(actors, at + kTopPause));
        writeWordAt(actors, at + kExtension, readWordAt(actors, at + kTopExtension));
      }
    }
  }

  const int64_t e = readSignedWordAt(actors, at + kExtension);
  // Only a dropping, unpaused body hurts, so a paused or climbing dropper never starts the damage
  // ramp.
  if (readWordAt(actors, at + kPause) == 0 && readWordAt(actors, at + kMode) == 0 &&
      heroInBox(x + 1, x + 15, y + e + 2, y + e + 19)) {
    rampDamage(*this, kDropperRamp);
  }
  if (e != 0) {
    const int64_t n = ((e & 0xFFFF) >> 3) + 1;
    for (int64_t k = 0; k < n; ++k) {
      drawSprite(sx + 136, y + (e & 7) + 121 + 8 * k, base + 2, 0, kDropperThreadTag);
    }
  }
  drawSprite(sx + 128, y + e + 128, base + 1, 0, kDropperBodyTag);
}

// ---- Type 4: the flier ------------------------------------------------------------------------

void Simulation::stepFlyingActor(size_t at) {
  using namespace flier;
  // Fliers move and turn even outside the window; only the drawing is limited to it.
  stepActorSequence(at, area == kTitleArea ? kTitleFlierSequence : kFlierSequence);
  writeLongAt(actors, at + kX, add32(readLongAt(actors, at + kX), readLongAt(actors, at + kSpeed)));

  const int64_t x0 = readSignedWordAt(actors, at + kX);
  // A negative direction means flying left. Passing the left bound clamps x, draws a new positive
  // speed and sets the turn timer to 40 to 71. Passing the right bound does the same with the
  // speed negated and the direction set to FFFFh.
  if (readSignedWordAt(actors, at + kDirection) < 0) {
    if (x0 < readSignedWordAt(actors, at + kLeft)) {
      writeWordAt(actors, at + kX, readWordAt(actors, at + kLeft));
      randomActorSpeed(at);
      writeWordAt(actors, at + kDirection, 1);
      writeWordAt(actors, at + kTurnTimer, (random(127) & 31) + 40);
    }
  } else if (x0 > readSignedWordAt(actors, at + kRight)) {
    writeWordAt(actors, at + kX, readWordAt(actors, at + kRight));
    randomActorSpeed(at);
    writeLongAt(actors, at + kSpeed, 0u - readLongAt(actors, at + kSpeed));
    writeWordAt(actors, at + kDirection, 0xFFFF);
    writeWordAt(actors, at + kTurnTimer, (random(127) & 31) + 40);
  }

  // When the turn timer has run out, the flier reverses in mid-air. The new random speed is
  // positive, negated if it was flying right, and the next turn comes 87 calls later.
  const int64_t timer = readSignedWordAt(actors, at + kTurnTimer);
  if (timer != 0) {
    writeWordAt(actors, at + kTurnTimer, timer - 1);
  } else {
    const bool wasLeft = readSignedWordAt(actors, at + kDirection) < 0;
    randomActorSpeed(at);
    if (!wasLeft) writeLongAt(actors, at + kSpeed, 0u - readLongAt(actors, at + kSpeed));
    writeWordAt(actors, at + kDirection, wasLeft ? 1 : 0xFFFF);
    writeWordAt(actors, at + kTurnTimer, kMidAirTurn);
  }

  bobActorTowardsTarget(at);
  // The phase steps by 2, and the mask 3Eh makes the wave repeat every 32 calls. The wave is added
  // only to the touch box and the drawing, never to the stored y.
  const int64_t phase = (readWordAt(actors, at + kWavePhase) + 2) & 0xFFFF;
  writeWordAt(actors, at + kWavePhase, phase);
  const int64_t w = rom->readSignedWord(kFlierWave + (phase & 0x3E));
  writeWordAt(actors, at + kWave, w);

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t y = readSignedWordAt(actors, at + kY);
  const bool right = readSignedWordAt(actors, at + kDirection) >= 0;
  // A knock needs the hero free (lock and stun both 0) and fall_max at most 41, which the knock
  // itself raises to 42. The hero is thrown in the flier's direction.
  if (area != kTitleArea && heroInBox(x + 2, x + 14, y + w + 2, y + w + 14) && lock == 0 &&
      stun == 0 && fall_max <= 41) {
    // Knocked up into the air as by a jump, without damage.
    vy = kKnockSpeed;
    settled = 0;
    fall_max = kKnockFallMax;
    jump = right ? kJumpRight : kJumpLeft;
    setHeroAnimation(right ? kSeqJumpRight : kSeqJumpLeft);
    playEffect(kKnockEffect);
  }
  const int64_t sx = screenX(x, camera_x);
  if (inWindow(sx, -16)) {
    // The flip flag is 1 while the flier heads right.
    drawSprite(sx + 128, y + w + 128, readWordAt(actors, at + kFrame), right ? 1 : 0, kFlierTag);
  }
}

// ---- Type 5: the drifter ----------------------------------------------------------------------

void Simulation::stepDriftingActor(size_t at) {
  using namespace flier;
  stepActorSequence(at, kDrifterSequence);

  // The direction holds a signed step in whole pixels. c is the candidate whole x; only the whole
  // part of x is written.
  const int64_t s = readSignedWordAt(actors, at + kDirection);
  const int64_t c = readSignedWordAt(actors, at + kX) + s;
  // Past the right bound, x is clamped and a new positive step is drawn and negated to head left.
  // Past the left bound, x is clamped and the new positive step is kept to head right. Both set
  // the turn timer to 30 to 45.
  if (s >= 0 && c > readSignedWordAt(actors, at + kRight)) {
    writeWordAt(actors, at + kX, readWordAt(actors, at + kRight));
    randomActorStep(at);
    writeWordAt(actors, at + kDirection, -readSignedWordAt(actors, at + kDirection));
    writeWordAt(actors, at + kTurnTimer, (random(127) & 15) + 30);
  } else if (s < 0 && c < readSignedWordAt(actors, at + kLeft)) {
    writeWordAt(actors, at + kX, readWordAt(actors, at + kLeft));
    randomActorStep(at);
    writeWordAt(actors, at + kTurnTimer, (random(127) & 15) + 30);
  } else {
    writeWordAt(actors, at + kX, c);
  }

  const int64_t timer = readSignedWordAt(actors, at + kTurnTimer);
  if (timer != 0) {
    writeWordAt(actors, at + kTurnTimer, timer - 1);
  } else {
    // A spent timer reverses the drifter in mid-air: the new positive step is negated only if it
    // was heading right.
    const bool wasLeft = readSignedWordAt(actors, at + kDirection) < 0;
    randomActorStep(at);
    if (!wasLeft) {
      writeWordAt(actors, at + kDirection, -readSignedWordAt(actors, at + kDirection));
    }
    writeWordAt(actors, at + kTurnTimer, kMidAirTurn);
  }

  bobActorTowardsTarget(at);
  const int64_t phase = (readWordAt(actors, at + kWavePhase) + 2) & 0xFFFF;
  writeWordAt(actors, at + kWavePhase, phase);
  const int64_t w = rom->readSignedWord(kDrifterWave + (phase & 0x3E));
  writeWordAt(actors, at + kWave, w);

  const int64_t x = readSignedWordAt(actors, at + kX);
  const int64_t y = readSignedWordAt(actors, at + kY);
  // Unlike the flier, the drifter hurts on touch through addDamage, and it does so in every area,
  // the title's included.
  if (heroInBox(x + 2, x + 14, y + w + 2, y + w + 14)) addDamage(kHurt, true);
  const int64_t sx = screenX(x, camera_x);
  if (inWindow(sx, -16)) {
    drawSprite(sx + 128, y + w + 128, readWordAt(actors, at + kFrame),
               readSignedWordAt(actors, at + kDirection) >= 0 ? 1 : 0, kDrifterTag);
  }
}

}  // namespace sim
