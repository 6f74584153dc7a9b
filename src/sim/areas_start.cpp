// The routines of areas 18 to 25, around the start: area 18's deadly rectangle, sinking column,
// the object flying back to the hero and the blinking creatures; area 19; area 20's bird that
// carries the hero away; area 21, the start burrow, with its bouncing hints and locked door;
// area 22's animation and the quiet burrows 23 to 25. The state they own: `w825e`,
// `anim_812e`, `a18_t1`, `a18_t2`, `a18_blink`, `area18_timer`, `scripted_obj`, `anim_8162`,
// `hint_timer`, `hint_phase`, the hint flags `flag_82fd` and `flag_82ff`, and `anim_8180`.
#include <cstdint>
#include <iterator>

#include "sim/animation.h"
#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// ---- Area 18
constexpr uint32_t kA18Hazard = 0x3636;
constexpr int64_t kA18ColumnEffect = 23;
constexpr int64_t kA18Object = 49;
constexpr int64_t kA18Script[] = {7, 0, 0, 1, 2, 3, -1};
constexpr int64_t kA18FlickerTime = 20;
constexpr int64_t kA18FlickerShown = 10;
constexpr int64_t kA18BlinkTime = 8;

// ---- Area 20
constexpr uint32_t kA20Hazard = 0x364E;
constexpr size_t kCarrierX = 0;  // scripted_obj, 16.16
constexpr size_t kCarrierY = 4;  // 16.16
constexpr int64_t kCarrierFlyX = 0x18000;
constexpr int64_t kCarrierFlyY = 0xFFFF4000;
constexpr int64_t kCarrierFlies[] = {8, 0, 3, 4, 3, 5, -1};
constexpr int64_t kCarrierWaits[] = {8, 0, 0, 1, 2, -1};
constexpr int64_t kA20EndX = 0x0B000000;
constexpr int64_t kCarrierStartX = 0x0B180000;
constexpr int64_t kCarrierStartY = 0x00260000;
constexpr int64_t kThrowFall = 42;
constexpr int64_t kThrowEffect = 4;

// ---- Area 21
constexpr int64_t kHintWait = 600;
constexpr int64_t kHintPause = 30;
constexpr uint32_t kHintBounce = 0xC674;  // 32 signed words
constexpr int64_t kHintTag = 0x0083EA;
constexpr int64_t kHintBoxTag = 0x0083B4;

// ---- Area 22
constexpr uint32_t kA22Sequence = 0x843E;

}  // namespace

// ---- Area 18 ----------------------------------------------------------------------------------

void Simulation::updateArea18() {
  const int64_t b = areaItemCount;
  side_82c9 = 0;
  checkHazardRect(kA18Hazard);
  writeWordAt(frame_bases, 0, b + 4);
  writeWordAt(frame_bases, 2 * 14, b + 7);

  if (flag_82db != 0 && w825e != 0) {
    w825e = static_cast<uint16_t>(w825e - 1);
    if (w825e == 0) playEffect(kA18ColumnEffect);
  }
  // The column sinks as w825e runs down.
  const int64_t s = wordDiff(1759, camera_x);
  const int64_t half = static_cast<uint16_t>(w825e) >> 1;
  const int64_t r = half & 0x7FFF;
  if (s >= -48 && s <= 319 && r != 0) {
    const int64_t pieces = r / 16 + 1;
    for (int64_t i = 0; i < pieces; ++i) {
      drawSprite(s + 128, (half & 15) + 193 + 16 * i, b + (i == pieces - 1 ? 12 : 11), 0, 0x007F16);
    }
  }

  if (flag_82dc != 0) {
    // The object flies back into the hero's hands.
    stepArc();
    drawSprite(wordDiff(readSignedWordAt(arc, arc::kX), camera_x) + 128,
               readSignedWordAt(arc, arc::kY) + 128, w8134, 0, 0x00809C);
    if (readWordAt(arc, arc::kX) == readWordAt(arc, arc::kTargetX)) {
      flag_82dc = 0;
      giveObject(kA18Object);
    }
  }

  stepScript(anim_812e, 0, kA18Script, std::size(kA18Script));
  drawAreaSprite(890, 225, b + 16 + readWordAt(anim_812e, 0), 0, 0x008064, -32, 320);

  if (a18_t2 != 0) {
    a18_t2 = a18_t2 - 1;
    drawAreaSprite(906, 241, b + 15, 0, 0x008014, -24, 320);
  }
  a18_t1 = asWord(a18_t1 - 1);
  if (a18_t1 < 0) {
    a18_t1 = kA18FlickerTime;
    a18_t2 = kA18FlickerShown;
  }

  if (a18_blink != 0) {
    a18_blink = a18_blink - 1;
    drawAreaSprite(906, 217, b + 14, 0, 0x007FC0, -16, 320);
  }
  area18_timer = static_cast<uint16_t>(area18_timer - 1);
  if ((area18_timer & 0x8000) != 0) {
    area18_timer = (random(512) & 0x7F) + 60;
    a18_blink = kA18BlinkTime;
  }
  drawAreaSprite(890, 209, b + 13, 0, 0x007F8C, -40, 320);
}

// ---- Area 19 ----------------------------------------------------------------------------------

void Simulation::updateArea19() {
  side_82c9 = 0xFF;
  writeWordAt(frame_bases, 0, areaItemCount + 4);
  writeWordAt(frame_bases, 2 * 14, areaItemCount + 7);
}

// ---- Area 20 ----------------------------------------------------------------------------------

void Simulation::updateArea20() {
  const int64_t b = areaItemCount;
  checkHazardRect(kA20Hazard);

  if (flag_82f1 == 0 && flag_82f0 != 0) {
    // The bird carries the hero away over the top.
    writeLongAt(scripted_obj, kCarrierX,
                addLong(readSignedLongAt(scripted_obj, kCarrierX), kCarrierFlyX));
    writeLongAt(scripted_obj, kCarrierY,
                addLong(readSignedLongAt(scripted_obj, kCarrierY), asLong(kCarrierFlyY)));
    stepScript(anim_8162, 0, kCarrierFlies, std::size(kCarrierFlies));
    const int64_t carrierY = readSignedWordAt(scripted_obj, kCarrierY);
    drawAreaSprite(readSignedWordAt(scripted_obj, kCarrierX), carrierY + 128,
                   b + 15 + readWordAt(anim_8162, 0), 0, 0x008214, -48, 320);
    if (carrierY <= -35) {
      flag_82bf = 0;
      flag_82f1 = 0xFF;
    }
  }

  if (flag_82f1 == 0 && flag_82f0 == 0) {
    // The bird waits at the end of the area and throws the hero back.
    if (x >= kA20EndX) {
      x = withWholePart(x, 2815);
      if (lock == 0) {
        vy = -0x3F000;
        jump = 2;
        settled = 0;
        fall_max = kThrowFall;
        setHeroAnimation(kSeqJumpLeft);
        playEffect(kThrowEffect);
      }
    }
    stepScript(anim_8162, 0, kCarrierWaits, std::size(kCarrierWaits));
    drawAreaSprite(2821, 169, b + 15 + readWordAt(anim_8162, 0), 0, 0x00816E, -56, 320);
  }

  if (flag_82d5 != 0) {
    // The object thrown to the bird: once it lands, the bird takes the hero.
    stepArc();
    drawSprite(wordDiff(readSignedWordAt(arc, arc::kX), camera_x) + 128,
               readSignedWordAt(arc, arc::kY) + 128, w8242, 16, 0x008262);
    if (readWordAt(arc, arc::kX) == readWordAt(arc, arc::kTargetX)) {
      flag_82d5 = 0;
      writeLongAt(scripted_obj, kCarrierX, kCarrierStartX);
      writeLongAt(scripted_obj, kCarrierY, kCarrierStartY);
      flag_82f0 = 0xFF;
      resetSequence(anim_8162, 0);
    }
  }

  writeWordAt(frame_bases, 0, b + 4);
  writeWordAt(frame_bases, 2 * 14, b + 7);
  writeWordAt(frame_bases, 2 * 4, b + 11);
}

// ---- Area 21 ----------------------------------------------------------------------------------

void Simulation::updateArea21() {
  indoors = 0xFF;
  updateHints();
  stepLockedDoor(0, 1, 415, 136);
}

void Simulation::updateHints() {
  const int64_t b = areaItemCount;
  // The pointer bounces: each drawing takes the next word of the bounce table.
  const auto bounce = [this] {
    hint_phase = (hint_phase + 2) & 0x3E;
    return rom->readSignedWord(kHintBounce + static_cast<uint32_t>(hint_phase));
  };
  if (flag_82fc != 0) return;

  if (flag_82fd == 0) {
    // First the way up to the key's shelf.
    if (heroTouches(106, 44, 20, 8)) {
      flag_82fd = 0xFF;
      hint_timer = 0;
      return;
    }
    if (hint_timer == kHintWait && camera_x <= 121) {
      drawSprite(233 - camera_x, bounce() + 182, b + 5, 0, kHintTag);
    }
    if (hint_timer != kHintWait) hint_timer = hint_timer + 1;
  } else if (flag_82fe == 0) {
    // Then the action button at the key.
    if (hint_timer != kHintPause) hint_timer = hint_timer + 1;
    if (hint_timer == kHintPause && x <= 0xC2FFFF && heroY() <= 32) {
      drawSprite(231, bounce() + 294, b + 5, 0, kHintTag);
      drawSprite(168, 256, b + 4, 0, kHintBoxTag);
    }
  } else if (flag_82ff == 0) {
    // Then down again with the key.
    if (heroY() > 110) {
      flag_82ff = 0xFF;
      hint_timer = 0;
      return;
    }
    drawSprite(221, bounce() + 298, b + 5, 0, kHintTag);
    drawSprite(168, 256, b + 4, 0, kHintBoxTag);
  } else {
    // And at last to the locked door.
    if (hint_timer != kHintWait) hint_timer = hint_timer + 1;
    if (hint_timer == kHintWait && camera_x >= 97 && camera_x <= 433) {
      drawSprite(545 - camera_x, bounce() + 301, b + 5, 0, kHintTag);
    }
  }
}

// ---- Areas 22 to 25 ---------------------------------------------------------------------------

void Simulation::updateArea22() {
  indoors = 0xFF;
  stepSequence(anim_8180, kA22Sequence, 0);
  drawAreaSprite(195, 264, areaItemCount + readWordAt(anim_8180, 0), 0, 0x00843C, -32, 320);
}

void Simulation::updateQuietBurrow() {
  indoors = 0xFF;
  if (area == 23) expression = 2;
}

}  // namespace sim
