// The routines of the water areas 11 to 15: area 11's lake with its swaying reeds and the post
// that an object closes, the flooded caves 12 to 14 (area 13's platform that rises through the
// water), and area 15's half-flooded cave with its lift and the sluice that opens by animation.
// The state they own: `a11_timer`, `a11_sway`, `a13_y`, `a13_anim`, `flag_82c1`, platform
// record 1 and `a15_anim`; they write the water fields (`float_y`, `water_surface`,
// `variant_ad`, `indoors`) and the `frame_bases` words of their creatures.
#include <array>
#include <cstdint>
#include <iterator>

#include "sim/animation.h"
#include "sim/fixed_point.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// ---- Area 11
constexpr int64_t kA11Surface = 144;
constexpr int64_t kA11DeepY = 0x8B0000;
constexpr int64_t kA11FloatY = 140;
constexpr int64_t kA11SwayTime = 12;
constexpr int64_t kA11Object = 12;
constexpr size_t kA11PostBytes[] = {1134, 1137};

// ---- Areas 12 to 14
constexpr int64_t kCaveFloatY = 2;
constexpr int64_t kRisingArea = 13;

// Area 13's platform: record 1 of platform_recs, registered as FFFF9F18h.
constexpr size_t kRecord1 = 12;
constexpr size_t kPlatformX = 2;
constexpr size_t kPlatformTop = 4;
constexpr uint32_t kRisingPlatform = 0xFFFF9F18;
constexpr uint32_t kPlatformRises = 0x74C4;
constexpr uint32_t kPlatformWaits = 0x74B6;
constexpr int64_t kPlatformGone = 18;
constexpr int64_t kPlatformBack = 15;
constexpr int64_t kPlatformLowest = 0xB80000;
constexpr int64_t kPlatformHighest = 0x19FFFF;
constexpr int64_t kPlatformRise = 0x8000;
constexpr int64_t kPlatformEffect = 17;
constexpr size_t kWallBytes[] = {578, 581, 584};   // bit 7: columns 192..194, rows 184..191
constexpr size_t kLedgeBytes[] = {584, 587, 590};  // bit 6: columns 194..196, rows 176..183

// ---- Area 15
constexpr int64_t kA15WaterX = 1114;
constexpr int64_t kA15DeepX = 1145;
constexpr int64_t kA15FloatY = 74;
constexpr size_t kA15PopBytes[] = {421, 424, 427, 430};
constexpr int kA15Lift = 4;
constexpr int64_t kA15Script[] = {5, 0, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, -1};
constexpr int64_t kA15Shut = 20;
constexpr int64_t kA15Effect = 20;
constexpr std::array<int64_t, 11> kA15LeftOffsets = {8, 8, 8, 0, 0, 0, 0, 0, 8, 8, 0};
constexpr std::array<int64_t, 11> kA15RightOffsets = {0, 0, 8, 8, 8, 8, 8, 8, 8, 0, 8};

}  // namespace

// ---- Area 11 ----------------------------------------------------------------------------------

void Simulation::updateArea11() {
  const int64_t b = areaItemCount;
  variant_ad = 0;
  water_surface = kA11Surface;
  if (y >= kA11DeepY) {
    float_y = kA11FloatY;
    variant_ad = 0xFF;
  }
  stepBubbles();

  a11_timer = asWord(a11_timer - 1);
  if (a11_timer < 0) {
    a11_timer = kA11SwayTime;
    a11_sway = a11_sway ^ 1;
  }
  const int64_t s = wordDiff(833, camera_x);
  if (s >= -40 && s <= 319) {
    drawAreaSpriteAt(833, 195 + a11_sway, b, 0, 0x0071E8);
    drawAreaSpriteAt(855, 194 + 2 * a11_sway, b + 1 + a11_sway, 0, 0x007202);
  }

  if (flag_82b0 != 0) {
    // The object stands as a post in the water and can be stood on.
    drawAreaSprite(3024, 167, readWordAt(objects, object::at(kA11Object, object::kSlot)), 0,
                   0x00724A, -16, 319);
    for (const size_t at : kA11PostBytes) changeCollisionByte(at, 0xFF, 0x60);
  }
}

// ---- Areas 12, 13 and 14 ----------------------------------------------------------------------

void Simulation::updateFloodedCave() {
  const int64_t b = areaItemCount;
  indoors = 0xFF;
  variant_ad = 0xFF;
  float_y = kCaveFloatY;
  water_surface = 0;
  stepBubbles();
  // The frame bases of the creatures of these caves.
  const auto base = [this](size_t word, int64_t value) {
    writeWordAt(frame_bases, 2 * word, value);
  };
  if (area == kRisingArea) {
    stepRisingPlatform();
    base(1, b);
    base(2, b);
    base(4, b + 3);
    base(5, b + 3);
    base(8, b + 7);
    base(9, b + 13);
    base(10, b + 20);
  } else {
    base(1, b);
    base(2, b + 3);
    base(3, b + 6);
    base(4, b + 12);
    base(5, b + 16);
    base(8, b + 20);
    base(9, b + 26);
    base(10, b + 33);
  }
}

void Simulation::stepRisingPlatform() {
  const int64_t b = areaItemCount;
  if (flag_82bd != 0) {
    for (const size_t at : kWallBytes) changeCollisionByte(at, 0x7F, 0);
    for (const size_t at : kLedgeBytes) changeCollisionByte(at, 0xBF, 0);
  } else {
    for (const size_t at : kWallBytes) changeCollisionByte(at, 0xFF, 0x80);
    for (const size_t at : kLedgeBytes) changeCollisionByte(at, 0xFF, 0x40);
    drawAreaSprite(1533, 301, b + 23, 0, 0x007392, -40, 319);
  }

  stepSequence(a13_anim, flag_82c1 != 0 ? kPlatformRises : kPlatformWaits, 0);

  const int64_t s = wordDiff(readSignedWordAt(platform_recs, kRecord1 + kPlatformX), camera_x);
  const bool onScreen = s >= -32 && s <= 319;
  if (onScreen && readWordAt(a13_anim, 0) != kPlatformGone) {
    drawSprite(s + 128, readSignedWordAt(platform_recs, kRecord1 + kPlatformTop) + 128,
               b + readWordAt(a13_anim, 0), 0, 0x0073D2);
  }
  if (flag_82c1 == 0) addPlatform(kRisingPlatform);

  if (flag_82bd == 0) return;
  const int64_t id = readWordAt(platform_recs, kRecord1);
  if (flag_82c1 != 0 && readWordAt(a13_anim, 0) == kPlatformGone) {
    // Back at the bottom once it has gone.
    writeWordAt(a13_anim, 0, kPlatformBack);
    a13_y = kPlatformLowest;
    flag_82c1 = 0;
    resetSequence(a13_anim, 0);
  }
  if (flag_82c1 == 0) {
    a13_y = addLong(a13_y, -kPlatformRise);
    if (a13_y <= kPlatformHighest) {
      // At the surface it breaks up under the hero.
      if (static_cast<uint16_t>(on_object) == id) on_object = 0;
      flag_82c1 = 0xFF;
      resetSequence(a13_anim, 0);
      if (onScreen) playEffect(kPlatformEffect);
    }
  }
  if (flag_82c1 == 0) {
    const int64_t top = wholePart(a13_y);
    writeWordAt(platform_recs, kRecord1 + kPlatformTop, top);
    if (static_cast<uint16_t>(on_object) == id) y = withWholePart(y, top - 22);
  }
}

// ---- Area 15 ----------------------------------------------------------------------------------

void Simulation::updateArea15() {
  const int64_t b = areaItemCount;
  const int64_t hx = heroX();
  indoors = 0xFF;
  water_surface = 0;
  variant_ad = hx < kA15WaterX ? 0 : 0xFF;
  if (hx >= kA15WaterX) float_y = hx < kA15DeepX ? kA15FloatY : kCaveFloatY;

  // The bubbles pop under the sluice while it stands there, which the hero does not.
  for (const size_t at : kA15PopBytes) changeCollisionByte(at, 0xFF, 0x02);
  stepBubbles();
  for (const size_t at : kA15PopBytes) changeCollisionByte(at, 0xFD, 0);

  lift_near = 0;
  updateLift(kA15Lift);

  if (flag_82cb != 0) {
    stepScript(a15_anim, 0, kA15Script, std::size(kA15Script));
    const int64_t s = wordDiff(980, camera_x);
    if (readWordAt(a15_anim, 0) == 0 && s >= -72 && s <= 319) playEffect(kA15Effect);
  } else {
    writeWordAt(a15_anim, 0, kA15Shut);
  }

  const int64_t f = readWordAt(a15_anim, 0);
  const auto k = static_cast<size_t>((f / 2) % 11);
  drawAreaSprite(980, 233 + kA15LeftOffsets[k], b + f, 0, 0x00761E, -40, 319);
  drawAreaSprite(1020, 217 + kA15RightOffsets[k], b + f + 1, 0, 0x00766C, -32, 319);

  writeWordAt(frame_bases, 2 * 11, b + 22);
  writeWordAt(frame_bases, 2 * 4, b + 32);
  writeWordAt(frame_bases, 2 * 5, b + 36);
  writeWordAt(frame_bases, 2 * 13, 40);
}

}  // namespace sim
