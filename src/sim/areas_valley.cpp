// The routines of areas 0 to 9, the valley below the start: area 0's lift, watching figure and
// deadly ledge; area 1's lamp, walker and gap; the door areas 2 to 7 with their lifts and ropes;
// area 8's water, spring and swinging chain; area 9's falling object and patrolling creature.
// The state they own: `a0_anim1`, `a0_anim2`, `a0_blink`, `area_timer`, `a1_lamp`, `a1_walker`,
// `chain`, `area9` and `a9_canim`; they also write `spring`, `float_y`, `water_surface`,
// `variant_ad`, `flag_8300` and the restart point.
#include <algorithm>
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

// The frames of an area's own sprites start at its item count; the lift and the rope use common
// frames of their own.

// ---- Area 0
constexpr int kArea0Lift = 0;
// Each script is handed to stepScript together with its length from std::size, so entries can be
// added or removed without keeping a separate count.
constexpr int64_t kA0Script1[] = {9, 0, 2, 4, 3, -1};
constexpr int64_t kA0Script2[] = {8, 0, 8, 9, -1};
constexpr int64_t kA0FigureX = 415;
constexpr int64_t kA0AwakeX = 439;
constexpr int64_t kA0BlinkTime = 8;
// Twelve collision offsets, 3 bytes apart. Each is rewritten every frame while flag_82b1 is set,
// not once.
constexpr size_t kA0LedgeBytes[] = {506, 509, 512, 515, 518, 521, 524, 527, 530, 533, 536, 539};
// Added on every frame the hero touches the ledge box, so it hurts twice as fast as area 1's gap
// at 0x8000.
constexpr int64_t kA0LedgeDamage = 0x10000;

// ---- Area 1
constexpr int64_t kA1LampFirstCamera = 961;
// The lamp is stepped and drawn only while camera_x lies in 961..1320, both ends included.
constexpr int64_t kA1LampLastCamera = 1320;
constexpr uint32_t kA1LampSequence = 0x5FD6;
constexpr size_t kLampFrame = 0;
constexpr size_t kLampDrop = 6;
constexpr int64_t kLampRestFrame = 2;
constexpr int64_t kLampLitFrame = 5;
// Caps the drop worked out in stepLamp: hx 1230 gives (1230-1210)/2 = 10, and any hx from 1280 on
// gives 35.
constexpr int64_t kLampMostDrop = 35;
constexpr int64_t kA1GapDamage = 0x8000;

// The walker's record `a1_walker`; its speed, settled, jump and box words are shared with the
// place action of area 1.
namespace a1walker {
constexpr size_t kX = 0;
// The word at kY is the whole row and the word at kY+2 is the fraction. The landing step clears
// only kY+2 to snap the walker to a whole row.
constexpr size_t kY = 4;  // 16.16
constexpr size_t kPreviousY = 8;
constexpr size_t kDirection = 14;  // 0 right, else left
constexpr size_t kSequence = 16;
constexpr size_t kAir = 24;
constexpr uint32_t kWalkSequence = 0x6064;
// The speed is clamped before gravity is added, so the fastest fall is 0x3C500 + 0x3B00 = 0x40000,
// four pixels a frame in 16.16.
constexpr int64_t kFallMost = 0x3C500;
constexpr int64_t kGravity = 0x3B00;
// Stored through writeLongAt and read back signed, its top bits make it an upward speed.
constexpr int64_t kJumpSpeed = 0xFFFC1000;
constexpr int64_t kLeftmost = 262;
constexpr int64_t kRightmost = 1720;
// Gap positions are matched exactly. This works because the walker's x changes by one pixel a
// frame while it walks.
constexpr int64_t kLeftGap = 1114;
constexpr int64_t kRightGap = 1452;
}  // namespace a1walker

// ---- Areas 2 to 7: a door that opens by animation, some with a lift and a rope.
struct DoorArea {
  // With -1, updateDoorArea neither clears lift_near nor calls updateLift.
  int lift;  // -1 none
  int64_t record;
  int64_t door;
  int64_t doorX;
  int64_t doorY;
  bool rope;
};
// Row n is area n+2. For example, area 3 uses row 1: lift 1, record 2, door 4 at (1253, 85), with
// a rope.
constexpr std::array<DoorArea, 6> kDoorAreas = {{{-1, 1, 3, 1893, 117, true},
                                                 {1, 2, 4, 1253, 85, true},
                                                 {2, 3, 5, 453, 117, false},
                                                 {3, 4, 6, 901, 149, true},
                                                 {-1, 5, 7, 357, 149, true},
                                                 {-1, 6, 8, 581, 117, true}}};
constexpr int64_t kFirstDoorArea = 2;

// ---- Area 8
constexpr size_t kA8GateBytes[] = {310, 313, 316, 319, 322, 325, 328};
constexpr int64_t kA8FloatY = 128;
constexpr int64_t kA8WaterSurface = 136;
constexpr int64_t kChainMirrorX = 1694;
constexpr size_t kChainPhase = 0;
constexpr size_t kChainSpeed = 2;
constexpr size_t kChainAngle = 4;
constexpr int64_t kChainLength = 48;
constexpr int64_t kChainPivotX = 819;
constexpr int64_t kChainPivotY = 88;
// The index is phase/2, so phases 0, 2 and 4 use 600, 532 and 510, and phases 1 and 3 use 504 and
// 516.
constexpr int64_t kChainRiseLimits[] = {600, 532, 510};  // phases 0, 2, 4: advance above
constexpr int64_t kChainFallLimits[] = {504, 516};       // phases 1, 3: advance below

// ---- Area 9
constexpr uint32_t kA9Hazard = 0x365C;
constexpr uint32_t kFallerFirstSequence = 0x6A74;
constexpr uint32_t kFallerSecondSequence = 0x6A82;
// The clamp plus gravity caps the falling object at 0xFE00 + 0x200 = 0x10000, one pixel a frame.
constexpr int64_t kFallerMostSpeed = 0xFE00;
constexpr int64_t kFallerGravity = 0x200;
constexpr uint32_t kFallerPlatform = 0xFFFF9F24;
constexpr size_t kFallerPlatformTop = 28;  // record 2's top in platform_recs
constexpr int64_t kPatrollerScript[] = {4, 0, 0, 1, 2, 3, 4, -1};
constexpr int64_t kPatrollerHome = 876;
constexpr int64_t kPatrollerTurn = 1200;

// The hero thrown up by a creature or a guard.
constexpr int64_t kThrowFall = 42;
constexpr int64_t kThrowEffect = 4;

int64_t signedWord(uint32_t value) {
  return asWord(value);
}

}  // namespace

// ---- Area 0 -----------------------------------------------------------------------------------

void Simulation::updateArea0() {
  const int64_t b = areaItemCount;
  // Cleared before updateLift every frame, as in the door areas that have a lift.
  lift_near = 0;
  updateLift(kArea0Lift);

  if (flag_811a != 0) {
    // The horizontal screen offset. The sprite is drawn only while it is within -40..319, at least
    // partly on screen.
    const int64_t s = wordDiff(kA0AwakeX, camera_x);
    if (s >= -40 && s <= 319) {
      stepScript(a0_anim1, 0, kA0Script1, std::size(kA0Script1));
      drawAreaSpriteAt(kA0AwakeX, 168, b + readWordAt(a0_anim1, 0), 0, 0x005E44);
    }
    stepScript(a0_anim2, 0, kA0Script2, std::size(kA0Script2));
    drawAreaSprite(418, 194, b + readWordAt(a0_anim2, 0), 0, 0x005D9E, -24, 319);
  } else {
    const int64_t s = wordDiff(kA0FigureX, camera_x);
    if (s >= -40 && s <= 319) {
      // The figure looks towards the hero.
      const int64_t hx = heroX();
      // Frame 1 looks ahead. Frame 6 is used while the hero is at 316..390, left of the figure at
      // 415, and frame 5 while he is at 456..530, right of it.
      int64_t k = 1;
      if (hx >= 316 && hx <= 390) k = 6;
      if (hx >= 456 && hx <= 530) k = 5;
      // The blink overlay shows only while the figure looks ahead, and it uses up a0_blink one
      // frame at a time.
      if (k == 1 && a0_blink != 0) {
        a0_blink = a0_blink - 1;
        drawAreaSpriteAt(423, 264, b + 7, 0, 0x005DF4);
      }
      drawAreaSpriteAt(kA0FigureX, 256, b + k, 0, 0x005E02);
      // area_timer is kept as 16 bits, so decrementing it from 0 sets bit 15. That reloads the
      // timer with 60..187 frames ((0..127) + 60) and starts an eight-frame blink.
      area_timer = static_cast<uint16_t>(area_timer - 1);
      if ((area_timer & 0x8000) != 0) {
        area_timer = (random(512) & 0x7F) + 60;
        a0_blink = kA0BlinkTime;
      }
    }
  }

  if (flag_82b1 != 0) {
    for (const size_t at : kA0LedgeBytes) changeCollisionByte(at, 0xFF, 0x04);
    drawAreaSprite(1344, 272, b, 0, 0x005D1C, -96, 319);
  }

  if (heroTouches(1342, 168, 96, 24)) {
    // The restart point is set only when dying starts, but damage keeps being added on every frame
    // of contact.
    if (dying == 0) {
      startDying();
      restart_x = 1275;
      restart_y = 144;
      restart_area = 0;
    }
    addDamage(kA0LedgeDamage, false);
  }
}

// ---- Area 1 -----------------------------------------------------------------------------------

void Simulation::updateArea1() {
  const int64_t b = areaItemCount;
  if (camera_x >= kA1LampFirstCamera && camera_x <= kA1LampLastCamera) {
    stepLamp();
    const int64_t drop = readSignedWordAt(a1_lamp, kLampDrop);
    drawSprite(1411 - camera_x, 244, b + 4, 16, 0x005F66);
    drawSprite(1408 - camera_x, drop + 257, b + readWordAt(a1_lamp, kLampFrame), 0, 0x005F82);
    // For example, drop 20: the links start at y (20&7)+249 = 253, and 20/8+1 = 3 links are drawn
    // at 253, 261 and 269, above the lamp at 277.
    if (drop != 0) {
      // The chain's links, 8 pixels apart.
      int64_t linkY = (drop & 7) + 249;
      for (int64_t link = 0; link < drop / 8 + 1; ++link, linkY += 8) {
        drawSprite(1416 - camera_x, linkY, b + 3, 0, 0x005F42);
      }
    }
  }

  const int64_t hx = heroX();
  const int64_t hy = heroY();
  // While flag_82c8 is zero, the hero is caught in the box x 1281..1307, y 113..179 and pushed
  // back to x 1284 if he is further right.
  if (flag_82c8 == 0 && hx >= 1281 && hx <= 1307 && hy >= 113 && hy <= 179) {
    // The gap in the dark: the hero falls to his death.
    if (hx >= 1285) x = withWholePart(x, 1284);
    if (dying == 0) {
      startDying();
      restart_x = 1218;
      restart_y = 160;
      restart_area = 1;
    }
    addDamage(kA1GapDamage, false);
  }

  if (flag_82eb == 0) stepWalker();
}

// There are three cases. Once flag_82c8 is set, the lamp shows its lit frame and the drop shrinks
// by one each frame to 0. Left of hx 1197, the drop is 0 and the sequence steps until it rests on
// frame 2, after which resetSequence holds it there. Otherwise the drop follows the hero's x.
void Simulation::stepLamp() {
  const int64_t drop = readSignedWordAt(a1_lamp, kLampDrop);
  if (flag_82c8 != 0) {
    writeWordAt(a1_lamp, kLampFrame, kLampLitFrame);
    if (drop != 0) writeWordAt(a1_lamp, kLampDrop, drop - 1);
    return;
  }
  const int64_t hx = heroX();
  if (hx < 1197) {
    writeWordAt(a1_lamp, kLampDrop, 0);
    if (readWordAt(a1_lamp, kLampFrame) != kLampRestFrame) {
      stepSequence(a1_lamp, kA1LampSequence, 0);
    } else {
      resetSequence(a1_lamp, 0);
    }
    return;
  }
  stepSequence(a1_lamp, kA1LampSequence, 0);
  writeWordAt(a1_lamp, kLampDrop, hx < 1210 ? 0 : std::min((hx - 1210) / 2, kLampMostDrop));
}

void Simulation::stepWalker() {
  using namespace a1walker;
  // The previous row is saved before any movement, so it always holds the start-of-frame y.
  writeWordAt(a1_walker, kPreviousY, readWordAt(a1_walker, kY));

  // Gravity works only while the walker is unsettled. Walking clears kSettled every frame, so it
  // falls a little each frame and the landing test puts it back on the ground under its new x.
  if (readWordAt(a1_walker, walker::kSettled) == 0) {
    const int64_t speed =
        std::min(readSignedLongAt(a1_walker, walker::kSpeed), kFallMost) + kGravity;
    writeLongAt(a1_walker, walker::kSpeed, speed);
    writeLongAt(a1_walker, kY, addLong(readSignedLongAt(a1_walker, kY), speed));
    writeWordAt(a1_walker, kAir, 1);
    writeWordAt(a1_walker, walker::kSettled, 0);
  }

  const int64_t wx = readSignedWordAt(a1_walker, kX);
  const int64_t feet = readSignedWordAt(a1_walker, kY) + 23;
  // The landing test runs only while the walker is moving down or at rest. It probes the two
  // points 6 and 18 pixels right of x, 23 rows below y.
  if (readSignedLongAt(a1_walker, walker::kSpeed) >= 0 &&
      (isSolid(static_cast<uint16_t>(wx + 6), static_cast<uint16_t>(feet)) ||
       isSolid(static_cast<uint16_t>(wx + 18), static_cast<uint16_t>(feet)))) {
    // Landed: on the row above the ground.
    writeWordAt(a1_walker, kY, readSignedWordAt(a1_walker, kY) - 1);
    writeWordAt(a1_walker, kY + 2, 0);
    writeLongAt(a1_walker, walker::kSpeed, 0);
    writeWordAt(a1_walker, kAir, 0);
    writeWordAt(a1_walker, walker::kJump, 0);
    writeWordAt(a1_walker, walker::kSettled, 1);
    // Clearing flag_82ea on landing is what lets the walker walk again.
    flag_82ea = 0;
  }

  const bool left = readWordAt(a1_walker, kDirection) != 0;
  // At a gap it gets an upward speed and is unsettled, so the next frames' gravity carries it over
  // in an arc.
  if ((left && wx == kLeftGap) || (!left && wx == kRightGap)) {
    // It jumps over the gaps.
    writeLongAt(a1_walker, walker::kSpeed, kJumpSpeed);
    writeWordAt(a1_walker, walker::kJump, 1);
    writeWordAt(a1_walker, walker::kSettled, 0);
  }

  if (flag_82ea == 0) {
    writeWordAt(a1_walker, walker::kSettled, 0);
    if (left) {
      // At either end it turns and is pinned to the limit, so x never leaves 262..1720.
      if (wx > kLeftmost) {
        writeWordAt(a1_walker, kX, wx - 1);
      } else {
        writeWordAt(a1_walker, kDirection, 0);
        writeWordAt(a1_walker, kX, kLeftmost);
      }
    } else if (wx < kRightmost) {
      writeWordAt(a1_walker, kX, wx + 1);
    } else {
      writeWordAt(a1_walker, kDirection, 1);
      writeWordAt(a1_walker, kX, kRightmost);
    }
  }

  const int64_t nowX = readSignedWordAt(a1_walker, kX);
  const int64_t nowY = readSignedWordAt(a1_walker, kY);
  writeWordAt(a1_walker, walker::kBoxX, nowX + 2);
  writeWordAt(a1_walker, walker::kBoxY, nowY + 8);
  writeWordAt(a1_walker, walker::kBoxWidth, 10);
  writeWordAt(a1_walker, walker::kBoxHeight, 10);

  stepSequence(a1_walker, kWalkSequence, kSequence);
  // The walker's frames start six after the area's own items. A nonzero direction draws it
  // mirrored.
  drawAreaSprite(nowX, nowY + 136, areaItemCount + 6 + readWordAt(a1_walker, kSequence),
                 readWordAt(a1_walker, kDirection) != 0 ? 1 : 0, 0x006062, -24, 319);
}

// ---- Areas 2 to 7 -----------------------------------------------------------------------------

void Simulation::updateDoorArea() {
  // at() throws if the area is outside 2..7.
  const DoorArea& here = kDoorAreas.at(static_cast<size_t>(area - kFirstDoorArea));
  if (here.lift >= 0) {
    lift_near = 0;
    updateLift(here.lift);
  }
  stepLockedDoor(here.record, here.door, here.doorX, here.doorY);
  // The rope is updated only after flag_82e3 is set, and only in areas whose row has a rope.
  if (flag_82e3 != 0 && here.rope) updateRope();
}

// ---- Area 8 -----------------------------------------------------------------------------------

void Simulation::updateArea8() {
  const int64_t b = areaItemCount;
  // Both fields are set from the hero's boxes again every frame, so they drop back to 0 as soon as
  // he leaves a box.
  spring = heroTouches(166, 130, 20, 10) ? 0xFF : 0;
  float_y = kA8FloatY;
  water_surface = kA8WaterSurface;
  variant_ad = heroTouches(790, 130, 110, 64) ? 0xFF : 0;
  stepBubbles();
  if (flag_82ce != 0) {
    for (const size_t at : kA8GateBytes) changeCollisionByte(at, 0xF7, 0);
  }
  swingChain();
  // The chain and its mirror image on the other side of the water.
  for (size_t k = 0; k < 4; ++k) {
    // rope_pts holds four 4-byte points, each an x word followed by a y word.
    drawAreaSprite(readSignedWordAt(rope_pts, 4 * k), readSignedWordAt(rope_pts, 4 * k + 2) + 128,
                   b, 0, 0x006844, -8, 319);
  }
  for (size_t k = 0; k < 4; ++k) {
    // The mirror x is 1694 minus the point's x, so the two chains swing towards each other across
    // the water.
    drawAreaSprite(kChainMirrorX - readSignedWordAt(rope_pts, 4 * k),
                   readSignedWordAt(rope_pts, 4 * k + 2) + 128, b, 0, 0x006888, -8, 319);
  }
}

void Simulation::swingChain() {
  if (flag_82ce != 0) {
    const int64_t phase = readWordAt(chain, kChainPhase);
    int64_t speed = readSignedWordAt(chain, kChainSpeed);
    const auto turn = [&] {
      // The mask keeps the angle even and within 0..2046. The lambda writes the speed and the
      // angle back together.
      const int64_t angle = (readWordAt(chain, kChainAngle) + speed) & 0x7FE;
      writeWordAt(chain, kChainSpeed, speed);
      writeWordAt(chain, kChainAngle, angle);
      return angle;
    };
    if (phase == 0 || phase == 2 || phase == 4) {
      // The speed changes by one a frame until it reaches ±8, so each swing eases in.
      if (speed != 8) ++speed;
      if (turn() > kChainRiseLimits[phase / 2]) writeWordAt(chain, kChainPhase, phase + 1);
    } else if (phase == 1 || phase == 3) {
      if (speed != -8) --speed;
      if (turn() < kChainFallLimits[phase / 2]) writeWordAt(chain, kChainPhase, phase + 1);
    }
  }
  // The points are placed every frame, even before flag_82ce. Until then the chain hangs at its
  // stored angle. From phase 5 on, no branch turns it any more.
  placeRopePoints(readWordAt(chain, kChainAngle), kChainLength, kChainPivotX, kChainPivotY);
}

// ---- Area 9 -----------------------------------------------------------------------------------

void Simulation::updateArea9() {
  // This routine only ever sets flag_8300, never clears it. It stops setting it once the creature
  // reaches cstate 3, which stepPatroller leaves untouched.
  if (readWordAt(area9, area9FieldOffset("cstate")) != 3 && x <= 0x1FFFFFF) flag_8300 = 0xFF;
  if (heroTouches(220, 0, 450, 190)) {
    checkHazardRect(kA9Hazard);
    if (flag_8300 == 0) stepFaller();
  }
  if (flag_8300 != 0) return;
  stepPatroller();
  if (flag_82c4 != 0) {
    // The object thrown for the creature.
    stepArc();
    // Area 9 scrolls, so the arc's x is made relative to the camera before the screen offset of
    // 128.
    drawSprite(wordDiff(readSignedWordAt(arc, arc::kX), camera_x) + 128,
               readSignedWordAt(arc, arc::kY) + 128, w822c, 0, 0x006918);
    if (readWordAt(arc, arc::kX) == readWordAt(arc, arc::kTargetX)) flag_82c4 = 0;
  }
}

void Simulation::stepFaller() {
  const size_t stateAt = area9FieldOffset("state");
  const size_t timerAt = area9FieldOffset("timer");
  const size_t frameAt = area9FieldOffset("frame");
  const size_t speedAt = area9FieldOffset("speed");
  const size_t yAt = area9FieldOffset("y");
  const int64_t state = readWordAt(area9, stateAt);
  const auto fall = [&] {
    const int64_t speed =
        std::min(readSignedLongAt(area9, speedAt), kFallerMostSpeed) + kFallerGravity;
    writeLongAt(area9, speedAt, speed);
    writeLongAt(area9, yAt, addLong(readSignedLongAt(area9, yAt), speed));
  };

  // Falling object states: 0 waits, 1 falls, 2 waits, 3 falls again, then back to 0. A waiting
  // state counts its timer down to 0 before moving to the next state with a zero speed.
  if (state == 0 || state == 2) {
    const int64_t timer = readWordAt(area9, timerAt);
    if (timer != 0) {
      writeWordAt(area9, timerAt, timer - 1);
      return;
    }
    writeWordAt(area9, stateAt, state + 1);
    writeLongAt(area9, speedAt, 0);
    writeWordAt(area9, area9FieldOffset("count"), 0);
    writeWordAt(area9, area9FieldOffset("index"), 0xFFFF);
    return;
  }
  if (state == 1) {
    stepArea9Sequence(kFallerFirstSequence);
    // It starts to fall only from frame 2 of the first sequence.
    if (readSignedWordAt(area9, frameAt) >= 2) {
      fall();
      const int64_t fy = readSignedLongAt(area9, yAt);
      // 0x830000 is row 131. Past it the object is clamped there and waits 60 frames. From row 128
      // on, frame 2 is forced.
      if (fy > 0x830000) {
        writeWordAt(area9, stateAt, 2);
        writeLongAt(area9, yAt, 0x830000);
        writeWordAt(area9, timerAt, 60);
        writeWordAt(area9, frameAt, 2);
      } else if (fy > 0x800000) {
        writeWordAt(area9, frameAt, 2);
      }
    }
    drawFaller();
    return;
  }
  if (state == 3) {
    stepArea9Sequence(kFallerSecondSequence);
    if (readWordAt(area9, frameAt) == 8) {
      fall();
      // Below row 190 (0xBE0000) the object restarts at x 430, y 67 (0x1AE and 0x43 in whole
      // parts), after 20 frames.
      if (readSignedLongAt(area9, yAt) > 0xBE0000) {
        // Gone below: it waits and starts again from the top.
        writeWordAt(area9, timerAt, 20);
        writeWordAt(area9, stateAt, 0);
        writeLongAt(area9, area9FieldOffset("x"), 0x01AE0000);
        writeLongAt(area9, yAt, 0x00430000);
        writeLongAt(area9, speedAt, 0);
        return;
      }
    }
    drawFaller();
    // The platform's top follows the word at yAt, the whole part of y. It is registered only in
    // state 3.
    writeWordAt(platform_recs, kFallerPlatformTop, readWordAt(area9, yAt));
    addPlatform(kFallerPlatform);
  }
}

void Simulation::drawFaller() {
  drawAreaSprite(readSignedWordAt(area9, area9FieldOffset("x")),
                 readSignedWordAt(area9, area9FieldOffset("y")) + 128,
                 areaItemCount + readWordAt(area9, area9FieldOffset("frame")), 0, 0x006A72, -32,
                 319);
}

void Simulation::stepPatroller() {
  const size_t cxAt = area9FieldOffset("cx");
  const size_t c22At = area9FieldOffset("c22");
  const size_t cstateAt = area9FieldOffset("cstate");
  const int64_t hx = heroX();
  const int64_t cstate = readWordAt(area9, cstateAt);

  // State 0 waits until the hero is at x 1179 or less, then starts the creature at its home x 876,
  // walking right.
  if (cstate == 0) {
    if (hx > 1179) return;
    writeWordAt(area9, c22At, 0);
    writeWordAt(area9, cxAt, kPatrollerHome);
    writeWordAt(area9, area9FieldOffset("cy"), 104);
    resetSequence(a9_canim, 0);
    writeWordAt(area9, cstateAt, 1);
    return;
  }
  if (cstate == 1) {
    // For example, cx 1000 and hero at 1030: 1030 < 1038, so the creature has caught him.
    const int64_t cx = signedWord(readWordAt(area9, cxAt) + 2);
    writeWordAt(area9, cxAt, cx);
    if (hx >= cx + 38) {
      // From 876 in steps of 2, cx first reaches 1202. It is pinned to 1200, mirrored and sent
      // back left.
      if (cx >= 1201) {
        writeWordAt(area9, cxAt, kPatrollerTurn);
        drawPatroller();
        writeWordAt(area9, c22At, 1);
        writeWordAt(area9, cstateAt, 2);
      } else {
        drawPatroller();
      }
      return;
    }
    // It has reached the hero: he is thrown back, hurt, and restarts above.
    if (lock == 0 && stun == 0 && dying == 0) {
      vy = -0x3F000;
      jump = 3;
      settled = 0;
      fall_max = kThrowFall;
      setHeroAnimation(kSeqJumpRight);
      playEffect(kThrowEffect);
      energy_ramp = 0x801E;
      damage_show = 120;
      restart_x = 1300;
      restart_y = 56;
      restart_area = 9;
    }
    drawPatroller();
    writeWordAt(area9, c22At, 1);
    writeWordAt(area9, cstateAt, 2);
    return;
  }
  if (cstate == 2) {
    const int64_t cx = signedWord(readWordAt(area9, cxAt) - 2);
    writeWordAt(area9, cxAt, cx);
    if (flag_82c5 != 0) {
      // It follows the thrown object past its landing place.
      if (wordDiff(cx, readWordAt(arc, arc::kTargetX)) < 0) {
        writeWordAt(area9, cstateAt, 3);
        flag_82bf = 0;
      } else {
        drawPatroller();
      }
      return;
    }
    if (cx > 875) {
      drawPatroller();
      return;
    }
    // At x 875 or less it snaps home and walks right again, unless the hero is at 1180 or more. In
    // that case it goes back to waiting in state 0.
    writeWordAt(area9, cxAt, kPatrollerHome);
    drawPatroller();
    writeWordAt(area9, cstateAt, 1);
    writeWordAt(area9, c22At, 0);
    if (hx >= 1180) writeWordAt(area9, cstateAt, 0);
  }
}

void Simulation::drawPatroller() {
  stepScript(a9_canim, 0, kPatrollerScript, std::size(kPatrollerScript));
  // Its frames start nine after the area's items. c22 is 1 while it walks left, which mirrors it.
  drawAreaSprite(readSignedWordAt(area9, area9FieldOffset("cx")),
                 readSignedWordAt(area9, area9FieldOffset("cy")) + 128,
                 areaItemCount + 9 + readWordAt(a9_canim, 0),
                 readWordAt(area9, area9FieldOffset("c22")) != 0 ? 1 : 0, 0x006C2C, -48, 319);
}

}  // namespace sim
