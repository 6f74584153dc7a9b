// The routines of the castle areas 10, 16 and 17: area 10's rising shaft, the guard who keeps
// the hero away until something knocks him down, the bobbing platform and the deadly rectangle
// with its restart points; area 16's lift, the cart that carries the hero off to the minecart,
// the swinger on its rope and its shots; area 17's two lifts and the mechanism that opens a
// passage. The state they own: `w8314`, `w8316`, `guard10`, `a10_guard`, `a10_anim`,
// `bob_base`, `bob_phase`, `a16`, `a16_anim`, `a16_exit`, `shots` and `a17_anims`.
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

// ---- Area 10
constexpr int64_t kShaftX = 1446;
// The y of the lowest full shaft piece. Each further full piece is drawn 32 above the one before
// it.
constexpr int64_t kShaftBottomY = 176;
// The shaft's top piece by w8316 (0..4): {frame, y offset}.
constexpr std::array<std::array<int64_t, 2>, 5> kShaftTops = {
    {{14, 16}, {15, 8}, {16, 0}, {17, 0}, {18, 0}}};
// The frame, added to the area's base, of every full piece below the top one. kShaftTops[4] uses
// the same frame.
constexpr int64_t kShaftPiece = 18;
// The w8316 value at which growth stops and the shaft starts to carry the hero as a platform.
constexpr int64_t kShaftLast = 10;
constexpr uint32_t kShaftPlatform = 0xA9E4;

// The guard's record `a10_guard`.
constexpr size_t kGuardX = 0;  // 16.16
constexpr size_t kGuardY = 4;  // 16.16
constexpr size_t kGuardSequence = 8;
constexpr size_t kGuardSpeedX = 14;
constexpr size_t kGuardSpeedY = 18;
constexpr uint32_t kGuardStands = 0x6ED8;
constexpr uint32_t kGuardFlies = 0x6EE6;
constexpr uint32_t kGuardLies = 0x6EEE;
constexpr int64_t kGuardFacesRight = 0;
constexpr int64_t kGuardFacesLeft = 1;
constexpr int64_t kGuardKnocked = 2;
constexpr int64_t kGuardSliding = 3;
constexpr int64_t kGuardLying = 4;
// The y at which the knocked guard lands: 0x8C0000 is 140.0 in 16.16.
constexpr int64_t kGuardFloor = 0x8C0000;
constexpr int64_t kGuardTag = 0x006ED6;

constexpr int64_t kA10Script[] = {6, 7, 1, 2, 3, 4, 5, 6, 7, 8, -1};
constexpr uint32_t kBobPlatform = 0xFFFF9F0C;
constexpr uint32_t kBobTable = 0xC634;
constexpr uint32_t kA10Hazard = 0x3644;

// The hero thrown back.
constexpr int64_t kThrowFall = 42;
constexpr int64_t kThrowEffect = 4;

// Platform record 0 of platform_recs: {id, x, top, width, height, x offset}.
constexpr size_t kPlatformX = 2;
constexpr size_t kPlatformTop = 4;

// ---- Area 16
constexpr int kA16Lift = 5;
// `a16`: six words.
constexpr size_t kSwingAngle = 0;
constexpr size_t kSwingLength = 2;
constexpr size_t kSwingActive = 4;
constexpr size_t kShotCountdown = 6;
constexpr size_t kSwingTarget = 8;
constexpr size_t kSwingWait = 10;
constexpr uint32_t kSwingerSequence = 0x7878;
constexpr uint32_t kSwingTargets = 0x7956;  // four signed words
constexpr int64_t kSwingStep = 8;
constexpr int64_t kSwingerPivotX = 1649;
constexpr int64_t kSwingerPivotY = 62;
constexpr int64_t kShotEffect = 15;

// `shots`: sixteen records of 18 bytes.
constexpr size_t kShotCount = 16;
constexpr size_t kShotBytes = 18;
constexpr size_t kShotX = 2;  // 16.16
constexpr size_t kShotY = 6;  // 16.16
constexpr size_t kShotSpeedX = 10;
constexpr size_t kShotSpeedY = 14;
constexpr int64_t kShotDamage = 0x20000;

// `a16_exit`: the cart.
constexpr size_t kCartX = 0;  // 16.16
constexpr size_t kCartY = 4;  // 16.16
constexpr size_t kCartSequence = 8;
constexpr uint32_t kCartRolls = 0x7C56;
constexpr int64_t kMinecartMode = 4;

// ---- Area 17
constexpr uint32_t kA17Wheel = 0x7CF6;
constexpr uint32_t kA17Bars = 0x7D7E;
constexpr uint32_t kA17Lever = 0x7E04;
constexpr uint32_t kA17Gate = 0x7E78;
constexpr std::array<std::array<int64_t, 2>, 9> kA17BarOffsets = {
    {{16, 0}, {8, 0}, {8, 0}, {0, 0}, {0, 0}, {0, 8}, {0, 16}, {0, 16}, {0, 16}}};
constexpr std::array<int64_t, 7> kA17GateOffsets = {8, 0, 8, 8, 16, 16, 16};
constexpr int64_t kA17Object = 38;
constexpr int64_t kA17Effect = 5;
constexpr size_t kA17PassageByte = 543;

// Launches the hero with vertical speed `speed` (16.16), jump kind `kind` and hero sequence
// `sequence`, caps his fall at kThrowFall and plays the effect. While game.lock is nonzero it does
// nothing at all, so an x clamp a caller made before the call still stands.
void throwHeroBack(Simulation& game, int64_t kind, uint32_t sequence, int64_t speed) {
  if (game.lock != 0) return;
  game.vy = speed;
  game.jump = kind;
  game.settled = 0;
  game.fall_max = kThrowFall;
  game.setHeroAnimation(sequence);
  game.playEffect(kThrowEffect);
}

}  // namespace

// ---- Area 10 ----------------------------------------------------------------------------------

void Simulation::updateArea10() {
  // Every frame number drawn in this area is an offset added to this base.
  const int64_t b = areaItemCount;
  const int64_t hx = heroX();

  // The shaft grows piece by piece and carries the hero up.
  if (flag_82de != 0 || flag_82df != 0) {
    // The shaft's screen x relative to the camera. It is drawn only while that lies in -16..319,
    // but it keeps growing off screen.
    const int64_t s = wordDiff(kShaftX, camera_x);
    if (s >= -16 && s <= 319) {
      int64_t i = asWord(w8316);
      int64_t pieceY = kShaftBottomY;
      // Each full piece stands for four counter steps. Example: w8316 = 10 draws full pieces at y
      // 176 and 144, leaves i = 2, and puts top frame 16 with offset 0 at y 112.
      while (i >= 5) {
        drawSprite(s + 128, pieceY, b + kShaftPiece, 0, 0x007054);
        i -= 4;
        pieceY -= 32;
      }
      // Play only reaches 0..10; a loaded negative value names no top piece.
      if (i < 0) stopWith("w8316 is negative: area 10's shaft has no top piece for it");
      const auto& top = kShaftTops[static_cast<size_t>(i)];
      drawSprite(s + 128, pieceY + top[1], b + top[0], 0, 0x00706C);
    }
    if (flag_82de != 0) {
      // w8314 counts calls between growth steps. The step happens when the old value is 8, and the
      // count then restarts at 0, so w8316 advances once every nine calls.
      const int64_t before = asWord(w8314);
      w8314 = asWord(before + 1);
      if (before >= 8) {
        w8314 = 0;
        // At the last value growth ends: flag_82de is cleared and flag_82df set, so later calls
        // only draw the shaft and register its platform.
        if (w8316 == kShaftLast) {
          flag_82de = 0;
          flag_82df = 0xFF;
          flag_82bf = 0;
        } else {
          int64_t next = asWord(w8316 + 1);
          // The counter skips 4 and 8 (3 goes to 5, 7 goes to 9). For every value play reaches,
          // the loop therefore leaves i in 0..3, and the top piece is one of frames 14 to 17.
          if (next == 4 || next == 8) ++next;
          w8316 = next;
        }
      }
    }
    // Registered on every call while flag_82df is set, including calls where the shaft is off
    // screen.
    if (flag_82df != 0) addPlatform(kShaftPlatform);
  }

  // The guard turns towards the hero while he stands.
  if (guard10 == kGuardFacesRight || guard10 == kGuardFacesLeft) {
    // Only states 0 and 1 take part. At 1720 or more the guard faces right, at 1120 or less he
    // faces left, and in between he keeps his last facing. The sequence restarts on every call the
    // hero stays past either bound, not only when the facing changes.
    if (hx >= 1720) {
      guard10 = kGuardFacesRight;
      resetSequence(a10_guard, kGuardSequence);
    } else if (hx <= 1120) {
      guard10 = kGuardFacesLeft;
      resetSequence(a10_guard, kGuardSequence);
    }
  }
  // Compared as an unsigned word: states 2, 3 and 4 go to stepKnockedGuard, which draws nothing
  // for any other value of 2 or more.
  if (static_cast<uint16_t>(guard10) >= kGuardKnocked) {
    stepKnockedGuard();
  } else {
    stepSequence(a10_guard, kGuardStands, kGuardSequence);
    // The facing state doubles as the drawing flag: 0 when facing right, 1 when facing left.
    drawAreaSprite(readSignedWordAt(a10_guard, kGuardX), readSignedWordAt(a10_guard, kGuardY) + 128,
                   b + readWordAt(a10_guard, kGuardSequence), guard10, kGuardTag, -64, 319);
  }

  // The guard keeps the hero away.
  if (y <= 0x4FFFFF && (guard10 == kGuardFacesRight || guard10 == kGuardFacesLeft)) {
    if (hx <= 1451 && guard10 == kGuardFacesRight) {
      // withWholePart keeps x's fraction and replaces only the pixel.
      x = withWholePart(x, 1452);
      throwHeroBack(*this, 3, kSeqJumpRight, -0x28000);
    } else if (hx >= 1415 && guard10 == kGuardFacesLeft) {
      x = withWholePart(x, 1414);
      throwHeroBack(*this, 2, kSeqJumpLeft, -0x28000);
    }
  }

  // The thrown object follows the arc and knocks the guard only when its x word equals the target
  // x exactly. The guard then starts with speed 1.6875 (0x1B000) across and -3.0 (0xFFFD0000)
  // vertically, both in 16.16.
  if (flag_82c3 != 0) {
    // An object flies at the guard and knocks him away.
    stepArc();
    drawSprite(wordDiff(readSignedWordAt(arc, arc::kX), camera_x) + 128,
               readSignedWordAt(arc, arc::kY) + 128, w81fc, 16, 0x006F1E);
    if (readWordAt(arc, arc::kX) == readWordAt(arc, arc::kTargetX)) {
      flag_82c3 = 0;
      flag_82bf = 0;
      guard10 = kGuardKnocked;
      writeLongAt(a10_guard, kGuardSpeedX, 0x0001B000);
      writeLongAt(a10_guard, kGuardSpeedY, 0xFFFD0000);
      resetSequence(a10_guard, kGuardSequence);
    }
  }

  // A second arc, drawn with a10_anim's current frame. On arrival it restarts a10_anim, and
  // flag_82bc then keeps stepping that script and drawing it at (853, 296).
  if (flag_82bb != 0) {
    stepArc();
    drawSprite(wordDiff(readSignedWordAt(arc, arc::kX), camera_x) + 128,
               readSignedWordAt(arc, arc::kY) + 128, readWordAt(a10_anim, 0), 16, 0x006F78);
    if (readWordAt(arc, arc::kX) == readWordAt(arc, arc::kTargetX)) {
      flag_82bb = 0;
      flag_82bf = 0;
      flag_82bc = 0xFF;
      resetSequence(a10_anim, 0);
      playEffect(kThrowEffect);
    }
  }
  if (flag_82bc != 0) {
    stepScript(a10_anim, 0, kA10Script, std::size(kA10Script));
    drawAreaSprite(853, 296, b + readWordAt(a10_anim, 0), 0, 0x006FE2, -16, 319);
  }

  // Platform record 0 bobs; once the object has landed on it, it sinks a little.
  drawAreaSprite(readSignedWordAt(platform_recs, kPlatformX),
                 readSignedWordAt(platform_recs, kPlatformTop) + 128, b, 0, 0x00710E, -80, 319);
  addPlatform(kBobPlatform);
  // After the landing the base sinks 0x4000 (0.25) per call and stops at 0x7F0000. From 0x800000
  // it goes 0x7FC000, 0x7F8000, 0x7F4000, 0x7F0000, and max(0x7F0000, 0x7F4000) - 0x4000 then
  // keeps it there.
  if (flag_82bc != 0) bob_base = std::max<int64_t>(asLong(bob_base), 0x7F4000) - 0x4000;
  // The phase steps by 2 through the even offsets 0..3Eh, so the bob repeats every 32 calls over
  // 32 table words.
  bob_phase = (bob_phase + 2) & 0x3E;
  const int64_t top =
      rom->readSignedWord(kBobTable + static_cast<uint32_t>(bob_phase)) + wholePart(bob_base);
  writeWordAt(platform_recs, kPlatformTop, top);
  // A hero standing on this platform's id rides it: his y whole part is set 22 above the new top,
  // and his fraction is kept.
  if (static_cast<uint16_t>(on_object) == readWordAt(platform_recs, 0)) {
    y = withWholePart(y, top - 22);
  }

  // checkHazardRect changes hazard_hit when the hero is caught, and only that change moves the
  // restart point. Two known area-10 points are swapped for others, e.g. (1958, 24) becomes (940,
  // 64). Any other point, in this area or another, becomes area 10 at (1435, 56).
  const int64_t before = hazard_hit;
  checkHazardRect(kA10Hazard);
  if (hazard_hit != before) {
    if (restart_area == 10 && restart_x == 1958 && restart_y == 24) {
      restart_x = 940;
      restart_y = 64;
    } else if (restart_area == 10 && restart_x == 144 && restart_y == 152) {
      restart_x = 772;
      restart_y = 64;
    } else {
      restart_area = 10;
      restart_x = 1435;
      restart_y = 56;
    }
  }
}

// Moves the guard through state 2 (flying), state 3 (sliding after the bounce) and state 4 (lying,
// drawn with flag 1). Vertical speed gains 0x1000 on each call. In state 2, x always moves by the
// horizontal speed; in state 3 it moves only while that speed, cut by 0xC00 per call, is not
// negative.
void Simulation::stepKnockedGuard() {
  const int64_t b = areaItemCount;
  if (guard10 == kGuardLying) {
    stepSequence(a10_guard, kGuardLies, kGuardSequence);
    drawAreaSprite(readSignedWordAt(a10_guard, kGuardX), readSignedWordAt(a10_guard, kGuardY) + 128,
                   b + readWordAt(a10_guard, kGuardSequence), 1, kGuardTag, -64, 319);
    return;
  }
  if (guard10 != kGuardKnocked && guard10 != kGuardSliding) return;

  stepSequence(a10_guard, kGuardFlies, kGuardSequence);
  int64_t speedX = readSignedLongAt(a10_guard, kGuardSpeedX);
  if (guard10 == kGuardKnocked) {
    writeLongAt(a10_guard, kGuardX, addLong(readSignedLongAt(a10_guard, kGuardX), speedX));
  } else {
    // From 0x1B000 the cut takes 36 calls to reach 0, and the 37th makes the speed negative, which
    // ends the slide below.
    speedX = addLong(speedX, -0xC00);
    writeLongAt(a10_guard, kGuardSpeedX, speedX);
    if (speedX >= 0) {
      writeLongAt(a10_guard, kGuardX, addLong(readSignedLongAt(a10_guard, kGuardX), speedX));
    }
  }
  const int64_t speedY = addLong(readSignedLongAt(a10_guard, kGuardSpeedY), 0x1000);
  writeLongAt(a10_guard, kGuardSpeedY, speedY);
  writeLongAt(a10_guard, kGuardY, addLong(readSignedLongAt(a10_guard, kGuardY), speedY));
  // Landing clamps y to the floor. The first landing in state 2 becomes a single bounce at -1.0;
  // later landings just rest.
  if (readSignedLongAt(a10_guard, kGuardY) > kGuardFloor) {
    writeLongAt(a10_guard, kGuardY, kGuardFloor);
    if (guard10 == kGuardKnocked) {
      // He bounces once.
      guard10 = kGuardSliding;
      writeLongAt(a10_guard, kGuardSpeedY, -0x10000);
    }
  }
  drawAreaSprite(readSignedWordAt(a10_guard, kGuardX), readSignedWordAt(a10_guard, kGuardY) + 128,
                 b + readWordAt(a10_guard, kGuardSequence), 0, kGuardTag, -64, 319);
  // Only state 3 changes the horizontal speed, so this step takes 3 to 4 (lying) and restarts the
  // sequence for kGuardLies.
  if (speedX < 0) {
    guard10 = guard10 + 1;
    resetSequence(a10_guard, kGuardSequence);
  }
}

// ---- Area 16 ----------------------------------------------------------------------------------

void Simulation::updateArea16() {
  indoors = 0xFF;
  lift_near = 0;
  updateLift(kA16Lift);
  stepExitCart();
  stepSwinger();
  drawSwinger();
  stepSwingerShots();
  // Words 11 and 13 of frame_bases are rewritten on every call.
  writeWordAt(frame_bases, 2 * 11, areaItemCount + 10);
  writeWordAt(frame_bases, 2 * 13, 40);
}

void Simulation::stepExitCart() {
  const int64_t b = areaItemCount;
  // The frame is cleared first, so a standing cart always shows frame 0 and a rolling one shows
  // its sequence's frame.
  writeWordAt(a16_exit, kCartSequence, 0);
  // Rolling moves the cart -1.0 across and +0.5 in y per call. Once its y whole part passes 114
  // the mode changes; for example, starting from y 100 that takes 30 calls.
  if (flag_82f3 != 0) {
    // The cart rolls away with the hero in it.
    writeLongAt(a16_exit, kCartX, addLong(readSignedLongAt(a16_exit, kCartX), -0x10000));
    writeLongAt(a16_exit, kCartY, addLong(readSignedLongAt(a16_exit, kCartY), 0x8000));
    if (readSignedWordAt(a16_exit, kCartY) > 114) setMode(kMinecartMode);
    stepSequence(a16_exit, kCartRolls, kCartSequence);
  }
  const int64_t cartY = readSignedWordAt(a16_exit, kCartY);
  const int64_t s = wordDiff(readSignedWordAt(a16_exit, kCartX), camera_x);
  if (s >= -40 && s <= 319) {
    // The rider sprite b + 2 is drawn 9 to the right of and 5 above the cart, and only while the
    // cart rolls.
    if (flag_82f3 != 0) drawSprite(s + 137, cartY + 123, b + 2, 0, 0x007C04);
    drawSprite(s + 128, cartY + 128, b + readWordAt(a16_exit, kCartSequence), 0, 0x007C16);
  }
  // A whole part of 125 or less moves the hero to x -32, fraction kept. That keeps this test true
  // on every later call, so the flags stay set.
  if (x <= 0x7DFFFF) {
    // The hero climbs in and hides.
    x = withWholePart(x, -32);
    flag_82f3 = 0xFF;
    flag_82bf = 0xFF;
  }
}

void Simulation::stepSwinger() {
  const int64_t hx = heroX();
  const bool byte6 = readByteAt(item_flags, 6) != 0;
  const bool byte7 = readByteAt(item_flags, 7) != 0;
  bool active = false;
  // Once the hero has reached 1681, flag_8301 stays set and the swinger is active while either
  // item byte is set. Before that it is active from 1556 on, but only while byte 6 is clear.
  if (flag_8301 != 0) {
    active = byte6 || byte7;
  } else if (hx >= 1681) {
    flag_8301 = 0xFF;
    active = !byte6;
  } else if (hx >= 1556) {
    active = !byte6;
  }
  writeWordAt(a16, kSwingActive, active ? 1 : 0);

  const int64_t length = readSignedWordAt(a16, kSwingLength);
  // Inactive, the length moves one step per call and settles on 14 when the hero is at 1546 or
  // more (15 and up shrink, 13 and below grow), or on 1 otherwise. The frame is 1, except on the
  // near side once the length is under 5, where it is 0.
  if (!active) {
    // The swinger hangs and reels in or out by where the hero is.
    if (hx >= 1546) {
      writeWordAt(a16_anim, 0, 1);
      writeWordAt(a16, kSwingLength, length < 14 ? length + 1 : std::max<int64_t>(length, 15) - 1);
    } else {
      writeWordAt(a16_anim, 0, length >= 5 ? 1 : 0);
      writeWordAt(a16, kSwingLength, length > 0 ? std::max<int64_t>(length, 2) - 1 : length + 1);
    }
    return;
  }

  stepSequence(a16_anim, kSwingerSequence, 0);
  // Active, the rope moves 2 per call towards 29 and stays there: 27 and 28 both go to 29, and 30
  // goes back to 29.
  writeWordAt(a16, kSwingLength,
              length >= 29 ? std::max<int64_t>(length, 31) - 2 : std::min<int64_t>(length, 27) + 2);

  // After each target is reached the swing waits 10 to 41 calls. The angle then moves at most
  // kSwingStep (8) per call; for example, angle 0 with target 20 gives 8, 16, 20.
  const int64_t wait = readWordAt(a16, kSwingWait);
  if (wait != 0) {
    writeWordAt(a16, kSwingWait, wait - 1);
  } else {
    const int64_t angle = readSignedWordAt(a16, kSwingAngle);
    const int64_t target = readSignedWordAt(a16, kSwingTarget);
    const int64_t moved = angle + std::clamp<int64_t>(target - angle, -kSwingStep, kSwingStep);
    writeWordAt(a16, kSwingAngle, moved);
    if (asWord(moved) == target) {
      // A new target that differs from the old one. Four words that all equal it would keep
      // the console drawing for ever.
      bool differs = false;
      for (uint32_t k = 0; k < 4; ++k) {
        if (rom->readSignedWord(kSwingTargets + 2 * k) != target) differs = true;
      }
      if (!differs) {
        stopWith("the swinger's targets at 7956h hold no angle but the current one");
      }
      int64_t next = target;
      // Draws random indexes 0..3 until the word differs from the old target. The check above
      // guarantees such a word exists, so the loop ends.
      while (next == target) {
        next = rom->readSignedWord(kSwingTargets + 2 * static_cast<uint32_t>(random(127) & 3));
      }
      writeWordAt(a16, kSwingTarget, next);
      writeWordAt(a16, kSwingWait, (random(127) & 31) + 10);
    }
  }

  // Each volley spawns two shots from the rope's end. One goes towards (1600, 170). The other goes
  // towards the hero, or to a random x in 1600..1631 when he is past 1620, and to a random y in
  // 116..147 when his y is under 112. The countdown is then set to 7..22, so the next volley comes
  // 8 to 23 calls later.
  const int64_t countdown = readWordAt(a16, kShotCountdown);
  if (countdown != 0) {
    writeWordAt(a16, kShotCountdown, countdown - 1);
    return;
  }
  spawnSwingerShot(1600, 170);
  playEffect(kShotEffect);
  const int64_t hy = heroY();
  const int64_t tx = hx <= 1620 ? hx + 10 : ((random(127) & 31) | 0x640);
  const int64_t ty = hy >= 112 ? hy + 4 : (random(127) & 31) + 116;
  spawnSwingerShot(tx, ty);
  writeWordAt(a16, kShotCountdown, (random(127) & 15) + 7);
}

// Places the rope's points from the angle and length around the pivot (1649, 62), then draws the
// swinger at point 0 and rope links at points 1..3. Each point is an x word followed by a y word,
// four bytes apart.
void Simulation::drawSwinger() {
  const int64_t b = areaItemCount;
  placeRopePoints(readWordAt(a16, kSwingAngle), readSignedWordAt(a16, kSwingLength), kSwingerPivotX,
                  kSwingerPivotY);
  // Point 0 is the rope's free end, where the swinger hangs.
  const int64_t s = wordDiff(readSignedWordAt(rope_pts, 0) - 18, camera_x);
  if (s >= -24 && s <= 319) {
    // The frame is b + 3 plus a16_anim's word, drawn 18 to the left of and 18 above the rope end.
    drawSprite(s + 128, readSignedWordAt(rope_pts, 2) + 110, b + 3 + readWordAt(a16_anim, 0), 16,
               0x007798);
  }
  for (size_t k = 1; k < 4; ++k) {
    drawAreaSprite(readSignedWordAt(rope_pts, 4 * k), readSignedWordAt(rope_pts, 4 * k + 2) + 128,
                   b + 8, 16, 0x0077CA, -24, 319);
  }
}

// Takes the first of the sixteen records whose first word is 0; when all are in use the shot is
// dropped. The shot starts 4 to the left of and 19 below the rope end.
void Simulation::spawnSwingerShot(int64_t targetX, int64_t targetY) {
  for (size_t i = 0; i < kShotCount; ++i) {
    const size_t at = i * kShotBytes;
    if (readWordAt(shots, at) != 0) continue;
    const int64_t sx = readSignedWordAt(rope_pts, 0) - 4;
    const int64_t sy = readSignedWordAt(rope_pts, 2) + 19;
    const int64_t dx = wordDiff(targetX, sx);
    const int64_t dy = wordDiff(targetY, sy);
    // The difference is scaled by 0x28000 / m, where m is the larger axis distance, so the longer
    // axis moves about 2.5 per call. Example: dx 100 and dy -40 give f 1638 and speeds 163800 and
    // -65520, about 2.50 and -1.00. A zero distance keeps speed 0 across and 1.0 in y.
    const int64_t m = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
    int64_t speedX = 0;
    int64_t speedY = 0x10000;
    if (m != 0) {
      // Closer than 6 pixels the console's factor is the word 8000h read as signed: the shot
      // flies away from its target.
      const int64_t f = m >= 6 ? asWord(0x28000 / m) : -32768;
      speedX = dx * f;
      speedY = dy * f;
    }
    writeLongAt(shots, at + kShotSpeedX, speedX);
    writeLongAt(shots, at + kShotSpeedY, speedY);
    writeWordAt(shots, at, 1);
    writeLongAt(shots, at + kShotX, sx * 65536);
    writeLongAt(shots, at + kShotY, sy * 65536);
    return;
  }
}

// Draws every live shot, then moves them all, then tests the hero, so a shot is drawn where it was
// before this call's move.
void Simulation::stepSwingerShots() {
  const int64_t b = areaItemCount;
  for (size_t i = 0; i < kShotCount; ++i) {
    const size_t at = i * kShotBytes;
    if (readWordAt(shots, at) == 0) continue;
    drawAreaSprite(readSignedWordAt(shots, at + kShotX), readSignedWordAt(shots, at + kShotY) + 128,
                   b + 9, 0, 0x007A8C, -16, 320);
  }
  for (size_t i = 0; i < kShotCount; ++i) {
    const size_t at = i * kShotBytes;
    if (readWordAt(shots, at) == 0) continue;
    const uint32_t sx = readLongAt(shots, at + kShotX) + readLongAt(shots, at + kShotSpeedX);
    const uint32_t sy = readLongAt(shots, at + kShotY) + readLongAt(shots, at + kShotSpeedY);
    writeLongAt(shots, at + kShotX, sx);
    writeLongAt(shots, at + kShotY, sy);
    // A shot is freed once its screen x leaves -16..319 (the unsigned sum then exceeds 335), or
    // once its y long is 0xC00000 or more unsigned, which also covers negative y.
    const auto screen = static_cast<uint16_t>((sx >> 16) - static_cast<uint64_t>(camera_x) + 16);
    if (screen > 335 || sy >= 0xC00000u) writeWordAt(shots, at, 0);
  }
  for (size_t i = 0; i < kShotCount; ++i) {
    const size_t at = i * kShotBytes;
    if (readWordAt(shots, at) == 0) continue;
    const int64_t sx = readSignedWordAt(shots, at + kShotX);
    const int64_t sy = readSignedWordAt(shots, at + kShotY);
    // The hit box is the shot's 16-pixel square less 2 on each side. Only a hit while not dying
    // starts dying and sets the restart point, which flag_8301 places past or before 1681.
    if (heroInBox(sx + 2, sx + 14, sy + 2, sy + 14) && dying == 0) {
      startDying();
      restart_x = flag_8301 != 0 ? 1670 : 1427;
      restart_y = 136;
      restart_area = 16;
    }
  }
  // Damage is added on every call while dying is nonzero, whatever started it.
  if (dying != 0) addDamage(kShotDamage, false);
}

// ---- Area 17 ----------------------------------------------------------------------------------

void Simulation::updateArea17() {
  const int64_t b = areaItemCount;
  indoors = 0xFF;
  lift_near = 0;
  updateLift(6);
  updateLift(7);
  writeWordAt(frame_bases, 2 * 12, b + 23);

  // flag_82e1 runs the wheel (record offset 0) and the bars (offset 6), and the wheel is not drawn
  // on its frame 5. Without the flag the bars stay at frame 0.
  if (flag_82e1 != 0) {
    stepSequence(a17_anims, kA17Wheel, 0);
    const int64_t wheel = readWordAt(a17_anims, 0);
    if (wheel != 5) drawAreaSprite(1454, 172, b + 27 + wheel, 16, 0x007CF4, -32, 319);
    stepSequence(a17_anims, kA17Bars, 6);
  } else {
    writeWordAt(a17_anims, 6, 0);
  }

  const int64_t bars = readWordAt(a17_anims, 6);
  const int64_t s = wordDiff(1410, camera_x);
  // Bar frames 0..8 each have their own draw offset; frames above 8 are not drawn.
  if (bars <= 8 && s >= -56 && s <= 319) {
    const auto& offset = kA17BarOffsets[static_cast<size_t>(bars)];
    drawSprite(s + offset[0] + 128, 161 + offset[1], b + bars, 0, 0x007D58);
  }

  // The first time the lever's sequence (offset 18) reaches frame 6, flag_82e1 is set, object 38
  // is marked used up and the effect plays. The wheel and bars start on the next call, because
  // their check comes earlier in this one.
  if (flag_82e2 != 0) {
    stepSequence(a17_anims, kA17Lever, 18);
    if (readWordAt(a17_anims, 18) == 6 && flag_82e1 == 0) {
      flag_82e1 = 0xFF;
      writeWordAt(objects, object::at(kA17Object, object::kArea), object::kUsedUp);
      playEffect(kA17Effect);
    }
  }
  drawAreaSprite(1478, 185, b + 16 + readWordAt(a17_anims, 18), 0, 0x007E02, -32, 319);
  // The gate (offset 12) steps only while flag_82e2 is set and otherwise keeps its frame.
  if (flag_82e2 != 0) stepSequence(a17_anims, kA17Gate, 12);

  const int64_t gate = readWordAt(a17_anims, 12);
  const int64_t gs = wordDiff(1510, camera_x);
  if (gate <= 6 && gs >= -32 && gs <= 319) {
    drawSprite(gs + 128, 161 + kA17GateOffsets[static_cast<size_t>(gate)], b + 9 + gate, 0,
               0x007E68);
  }
  // While the bars sit on frame 8, passage byte 543 is masked with 07h on every call.
  if (readWordAt(a17_anims, 6) == 8) changeCollisionByte(kA17PassageByte, 0x07, 0);
  writeWordAt(frame_bases, 2 * 13, 40);
}

}  // namespace sim
