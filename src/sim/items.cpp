// The items of an area (hazards, healing items, fruit and stars, each remembered as taken by a
// bit of `flags`) and the small moving things that items, objects and area routines start: the
// rising pick-up effects (`effects`), the sparkle burst (`sparkles`, `sparkle_xy`,
// `sparkle_timer`, `flag_82c7`), the flying-object arc (`arc`), area 26's thrown objects
// (`flags_82d1`, `w8310`, `w8312`) and the swinging rope that carries the hero (`rope`,
// `rope_pts`, `flag_82e3`..`flag_82e6`).
#include <algorithm>
#include <array>

#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// Item types.
constexpr int64_t kHazard = 0;
constexpr int64_t kHealing = 1;
constexpr int64_t kStar = 2;
constexpr int64_t kVariantHazard = 3;  // seen only under palette variant 2 or more
constexpr int64_t kVerticalStar = 4;   // the vertical sub-games' stars
constexpr int64_t kFruit = 5;
// Hazard and fruit frames index words of hazard_phases and star_phases, and initGameCounters fills
// four and six of those words, so these limits keep every phase read inside what was set.
constexpr int64_t kHazardPhases = 4;
constexpr int64_t kFruitPhases = 6;

// Item drawing places.
constexpr int64_t kVariantHazardTag = 0x0037C8;
constexpr int64_t kHazardTag = 0x003806;
constexpr int64_t kHealingTag = 0x003920;
constexpr int64_t kStarTag = 0x0039A8;
constexpr int64_t kVerticalStarTag = 0x003A1E;
constexpr int64_t kFruitTag = 0x003AA4;
constexpr int64_t kHazardFrameBase = 40;
constexpr int64_t kFruitBaseWord = 26;  // frame_bases word 13
// A fruit's frame is its star_phases word plus frame_bases word 13 minus 52: with the start phases
// 52..55, phase 52 gives the base frame and phase 55 gives the base plus 3.
constexpr int64_t kFruitFrameOffset = 52;
constexpr uint32_t kSubgameOffsetX = 0x910C;  // the vertical sub-games' horizontal offset

constexpr int64_t kHazardDamage = 0x8000;  // half a unit a V-blank of contact
constexpr int64_t kStarPoints = 20;
constexpr int64_t kStarEffect = 10;
constexpr int64_t kHealingEffect = 9;
constexpr int64_t kFruitEffect = 18;
constexpr int64_t kHealingRamp = 30;
constexpr int64_t kFruitRamp = 63;
constexpr int64_t kHealShow = 120;
constexpr int64_t kRisingKind = 1;
// updateEffects draws while the life it reads runs from 44 down to 1, and frees the record when it
// reads 0, so this effect shows for 44 V-blanks.
constexpr int64_t kRisingLife = 44;

// The rising effects.
constexpr int64_t kEffectPoints = 10;
// In 16.16 this is one pixel a V-blank. Each V-blank first takes 1/64 pixel off it, so after 44
// V-blanks it is 0x5000 and the effect is still rising.
constexpr int64_t kEffectStartSpeed = 0x10000;
constexpr int64_t kEffectSlowing = 0x400;
// The entry is chosen by ((life-1)>>2)&3, so each frame holds for four V-blanks; life 44 starts on
// the third entry, 60.
constexpr std::array<int64_t, 4> kEffectFrames = {58, 59, 60, 59};
constexpr int64_t kEffectTag = 0x004CF2;

// The sparkles.
constexpr int64_t kSparkleLife = 180;
// The frame cycles through 81..84 with bits 2 and 3 of the phase byte.
constexpr int64_t kSparkleFrame = 81;
constexpr int64_t kSparkleTag = 0x004C1A;

// Area 26's thrown objects.
constexpr int64_t kThrownTag = 0x0085F2;
constexpr int64_t kThrownPoints = 50;
constexpr int64_t kThrownEffect = 2;
constexpr int64_t kPuzzleRecord = 47;
constexpr int64_t kReturnX = 364, kReturnY = 155;
constexpr int64_t kReturnSpeed = -0x30000, kReturnGravity = 0x1800;

// The rope: its sine table and drawing place, and how it throws the hero off.
constexpr uint32_t kRopeSine = 0x14C20;
constexpr int64_t kRopeTag = 0x008E72;
constexpr int64_t kRopeFrame = 1;
// rope_pts holds 25 points, so at most points 0..24 are drawn, whatever the shown count.
constexpr int64_t kRopeLastPoint = 24;
// Stored into vy when the rope throws the hero; it is negative, like the upward start speeds that
// launchArc is given.
constexpr int64_t kThrowSpeed = -0x3F000;
constexpr uint32_t kThrowLeftSequence = kSeqJumpLeft;  // a throw plays the jump's frames
constexpr uint32_t kThrowRightSequence = kSeqJumpRight;
// The left frame is used while the rope's side word is 0, the right one otherwise.
constexpr int64_t kHangFrameLeft = 130;
constexpr int64_t kHangFrameRight = 2;

}  // namespace

// Each item is skipped once its flag bit is set; otherwise it is range-checked, drawn if near the
// screen and then tested against the hero. Hazards never set their bit, so they hurt on every
// V-blank of contact, while stars, healing items and fruit set it and vanish.
void Simulation::updateItems() {
  rotatePhases();
  // An override list, when there is one, replaces the current area's items; with neither list
  // there is nothing to do.
  const std::vector<world::Item>* list = overrideItems();
  if (list == nullptr && currentArea != nullptr) list = &currentArea->items;
  if (list == nullptr) return;

  for (size_t k = 0; k < list->size(); ++k) {
    const world::Item item = (*list)[k];
    if (testFlag(item.flag)) continue;
    const int64_t type = item.type;
    const int64_t frame = item.frame;
    // These checks come before any phase word is read with the item's frame.
    if (type > kFruit) stopWith("an item type above 5 ($00375C)");
    if ((type == kHazard || type == kVariantHazard) && frame >= kHazardPhases)
      stopWith("a hazard phase outside FFA06C");
    if (type == kFruit && frame >= kFruitPhases) stopWith("a fruit phase outside FFA074");

    const int64_t x = item.x;
    const int64_t y = item.y;
    // Variant hazards are only drawn and never touched, since they leave before the contact test.
    // Their frame is bit 0 of their hazard phase plus areaItemCount; at variant 2 it is two higher
    // and drawn 8 pixels further right and down.
    if (type == kVariantHazard) {
      if (palette_variant < 2) continue;
      // asWord folds the distance into a signed 16-bit value, so an item far to the left compares
      // as negative rather than huge.
      const int64_t sx = asWord(x - camera_x);
      if (sx < -48 || sx > 319) continue;
      const int64_t phase = readWordAt(hazard_phases, static_cast<size_t>(2 * frame)) & 1;
      if (palette_variant == 2) {
        drawSprite(sx + 136, y + 136, phase + 2 + areaItemCount, 0, kVariantHazardTag);
      } else {
        drawSprite(sx + 128, y + 128, phase + areaItemCount, 0, kVariantHazardTag);
      }
      continue;
    }

    const bool vertical = type == kVerticalStar;
    // Vertical stars scroll along y, so y is measured against camera_x and the window is 200 wide
    // instead of 320; d = -16 is still drawn, -17 is not.
    const int64_t d = asWord((vertical ? y : x) - camera_x);
    if (d < -16 || d >= (vertical ? 200 : 320)) continue;
    switch (type) {
      case kHazard:
        drawSprite(
            d + 128, y + 128,
            readSignedWordAt(hazard_phases, static_cast<size_t>(2 * frame)) + kHazardFrameBase, 0,
            kHazardTag);
        break;
      case kHealing:
        drawSprite(d + 128, y + 128, frame, 0, kHealingTag);
        break;
      case kStar:
        // Every star shows word 0 of star_phases, so all stars animate together.
        drawSprite(d + 128, y + 128, readSignedWordAt(star_phases, 0), 0x10, kStarTag);
        break;
      case kVerticalStar: {
        const int64_t offset = in_subgame != 0 ? readSubWord(kSubgameOffsetX) : w910c;
        drawSprite(x + 128 + offset, d + 128, readSignedWordAt(star_phases, 0), 0,
                   kVerticalStarTag);
        break;
      }
      case kFruit:
        drawSprite(d + 128, y + 128,
                   readSignedWordAt(star_phases, static_cast<size_t>(2 * frame)) +
                       readSignedWordAt(frame_bases, kFruitBaseWord) - kFruitFrameOffset,
                   0, kFruitTag);
        break;
      default:  // a negative type: nothing of it is drawn or touched
        break;
    }

    // Only items that passed the window test reach the contact test; a negative type matches none
    // of the branches below and does nothing.
    if (!heroInBox(x + 2, x + 12, y - 1, y + 11)) continue;
    if (type == kHazard) {
      addDamage(kHazardDamage, true);
    } else if (type == kStar || type == kVerticalStar) {
      score = addToScore(score, kStarPoints);
      setFlag(item.flag);
      buildStarCount();
      playEffect(kStarEffect);
    } else if (type == kHealing || type == kFruit) {
      setFlag(item.flag);
      // startEffect adds its own 10 points, but only when one of the eight effect records is free.
      startEffect(x, y, kRisingKind, kRisingLife);
      playEffect(type == kHealing ? kHealingEffect : kFruitEffect);
      energy_ramp = type == kHealing ? kHealingRamp : kFruitRamp;
      // The damage bar's countdown is set only when damage has a whole part: 0x8000, one V-blank
      // on a hazard, leaves it alone, while 0x18000 sets it to 120.
      if (((static_cast<uint64_t>(damage) >> 16) & 0xFFFFu) != 0) damage_show = kHealShow;
    }
  }
}

// Takes the first record whose kind word is 0 and stores y as 16.16 with no fraction. With all
// eight busy nothing starts and no points are given.
void Simulation::startEffect(int64_t ex, int64_t ey, int64_t kind, int64_t life) {
  for (int i = 0; i < effect::kCount; ++i) {
    const size_t at = effect::kRecordBytes * static_cast<size_t>(i);
    if (readWordAt(effects, at + effect::kKind) != 0) continue;
    writeWordAt(effects, at + effect::kKind, kind);
    writeWordAt(effects, at + effect::kLife, life);
    writeWordAt(effects, at + effect::kX, ex);
    writeLongAt(effects, at + effect::kY, static_cast<int64_t>(static_cast<uint64_t>(ey) << 16));
    writeLongAt(effects, at + effect::kSpeed, kEffectStartSpeed);
    score = addToScore(score, kEffectPoints);
    return;
  }
}

// The speed drops before it is taken from y, and the life is read before its decrement. A record
// read with life 0 or less still moves once, then gets kind 0, which marks it free for
// startEffect.
void Simulation::updateEffects() {
  for (int i = 0; i < effect::kCount; ++i) {
    const size_t at = effect::kRecordBytes * static_cast<size_t>(i);
    if (readWordAt(effects, at + effect::kKind) == 0) continue;
    const uint32_t speed = readLongAt(effects, at + effect::kSpeed) - kEffectSlowing;
    writeLongAt(effects, at + effect::kSpeed, speed);
    writeLongAt(effects, at + effect::kY, readLongAt(effects, at + effect::kY) - speed);
    const int64_t t = readSignedWordAt(effects, at + effect::kLife);
    writeWordAt(effects, at + effect::kLife, t - 1);
    if (t <= 0) {
      writeWordAt(effects, at + effect::kKind, 0);
      continue;
    }
    // Adding 128 first makes the window 113..447 cover screen columns -15..319.
    const int64_t sx = asWord(readWordAt(effects, at + effect::kX) - camera_x + 128);
    if (sx < 113 || sx > 447) continue;
    drawSprite(sx, readSignedWordAt(effects, at + effect::kY) + 128,
               kEffectFrames[static_cast<size_t>(((t - 1) >> 2) & 3)], 0x10, kEffectTag);
  }
}

// Each coordinate is the centre plus 0..31 from its own random draw, with x drawn before y.
void Simulation::jitterSparkle(size_t offset) {
  const int64_t cx = readSignedWordAt(sparkle_xy, 0);
  const int64_t cy = readSignedWordAt(sparkle_xy, 2);
  writeWordAt(sparkles, offset + sparkle::kX, cx + (random(127) & 31));
  writeWordAt(sparkles, offset + sparkle::kY, cy + (random(127) & 31));
}

// Phases start at 2, 4, .., 16 so the eight sparkles are out of step; the timer gives the burst
// 180 V-blanks.
void Simulation::burstSparkles(int64_t cx, int64_t cy) {
  writeWordAt(sparkle_xy, 0, cx);
  writeWordAt(sparkle_xy, 2, cy);
  flag_82c7 = 0xFF;
  sparkle_timer = kSparkleLife;
  for (int k = 0; k < sparkle::kCount; ++k) {
    const size_t at = sparkle::kRecordBytes * static_cast<size_t>(k);
    jitterSparkle(at);  // x first, then y: the order of the draws
    writeWordAt(sparkles, at + sparkle::kPhase, 2 * k + 2);
  }
}

void Simulation::updateSparkles() {
  if (flag_82c7 == 0) return;
  const int64_t t = sparkle_timer & 0xFFFF;
  // All 8 until the timer falls below 56, then fewer: each draws two random numbers.
  const int64_t shown = std::min<int64_t>(t >> 3, 7) + 1;
  for (int64_t k = 0; k < shown; ++k) {
    const size_t at = sparkle::kRecordBytes * static_cast<size_t>(k);
    jitterSparkle(at);
    // The jitter and the phase step come before the screen test, so sparkles off screen draw the
    // same random numbers as visible ones.
    const int64_t phase = readWordAt(sparkles, at + sparkle::kPhase) + 1;
    writeWordAt(sparkles, at + sparkle::kPhase, phase);
    const int64_t sx = asWord(readWordAt(sparkles, at + sparkle::kX) - camera_x);
    if (sx < -8 || sx > 319) continue;
    drawSprite(sx + 128, readSignedWordAt(sparkles, at + sparkle::kY) + 128,
               kSparkleFrame + (((phase & 0xFF) >> 2) & 3), 0, kSparkleTag);
  }
  // t is the timer before this V-blank, so 180 runs out after 180 calls; the cleared flag then
  // stops further updates.
  sparkle_timer = (t - 1) & 0xFFFF;
  if (sparkle_timer == 0) flag_82c7 = 0;
}

// Example for the loop below: with equal start and target heights, speed -0x30000 and gravity
// 0x1800, v reaches 0 on step 32 and the height is back at the target on step 63, so n is 62.
void Simulation::launchArc(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t speed,
                           int64_t gravity) {
  // The fractions of y now and of the target y keep their old values.
  writeWordAt(arc, arc::kX, x0);
  writeWordAt(arc, arc::kY, y0);
  writeWordAt(arc, arc::kTargetX, x1);
  writeWordAt(arc, arc::kTargetY, y1);
  writeLongAt(arc, arc::kSpeed, speed);
  writeLongAt(arc, arc::kGravity, gravity);

  // n is one less than the V-blanks the object needs to rise and come down to the target
  // height. Every caller throws upwards with a positive gravity, so the count ends.
  int64_t height = readSignedLongAt(arc, arc::kY);
  const int64_t target = readSignedLongAt(arc, arc::kTargetY);
  int64_t v = asLong(speed);
  const int64_t g = asLong(gravity);
  int64_t n = -1;
  do {
    v = addLong(v, g);
    height = addLong(height, v);
    ++n;
  } while (v < 0 || height < target);

  writeWordAt(arc, arc::kStartX, x0);
  writeWordAt(arc, arc::kSteps, n);
  writeWordAt(arc, arc::kStep, 0);
}

// Gravity is added before the speed moves y. The whole part of y is then held at the target's
// whole part, so the object stops at the target height while x finishes its path.
void Simulation::stepArc() {
  const uint32_t speed = readLongAt(arc, arc::kSpeed) + readLongAt(arc, arc::kGravity);
  writeLongAt(arc, arc::kSpeed, speed);
  writeLongAt(arc, arc::kY, readLongAt(arc, arc::kY) + speed);
  const int64_t whole =
      std::min(readSignedWordAt(arc, arc::kY), readSignedWordAt(arc, arc::kTargetY));
  writeWordAt(arc, arc::kY, whole);

  // x moves evenly from the start to the target and reaches it on the step with i = n.
  const int64_t start = readSignedWordAt(arc, arc::kStartX);
  const int64_t n = readSignedWordAt(arc, arc::kSteps);
  const int64_t i = readSignedWordAt(arc, arc::kStep);
  int64_t nowX = start;
  // Example: start 364, target 100, n 62. Step 31 gives 364 + (-264*31)/62 = 232 and step 62 gives
  // 100; the division truncates toward zero. The step stops growing at n, so x then stays on the
  // target.
  if (n != 0) nowX = start + asWord(readSignedWordAt(arc, arc::kTargetX) - start) * i / n;
  writeWordAt(arc, arc::kX, nowX);
  if (i != n) writeWordAt(arc, arc::kStep, i + 1);
}

// Only one thrown object moves each V-blank: the first set byte in the order 0, 2, 1, 3. It lands
// when its x equals the target, which stepArc reaches on step n.
void Simulation::stepThrownObjects() {
  size_t thrown = 0;
  bool any = false;
  for (size_t k : {0, 2, 1, 3}) {
    if (readByteAt(flags_82d1, k) != 0) {
      thrown = k;
      any = true;
      break;
    }
  }
  if (!any) return;

  stepArc();
  drawSprite(readSignedWordAt(arc, arc::kX) - camera_x + 128, readSignedWordAt(arc, arc::kY) + 128,
             w8312, 0, kThrownTag);
  if (readWordAt(arc, arc::kX) != readWordAt(arc, arc::kTargetX)) return;

  writeByteAt(flags_82d1, thrown, 0);
  flag_82bf = 0;
  score = addToScore(score, kThrownPoints);
  playEffect(kThrownEffect);
  // w8310 counts landings. The third sends the puzzle object back on a new arc moved by byte 1,
  // the fourth makes it carried, and any later landing only scores.
  w8310 = (w8310 + 1) & 0xFFFF;
  if (w8310 == 3) {
    // The third landing sends the puzzle object back to the hero.
    launchArc(kReturnX, kReturnY, heroX() + 7, heroY() + 10, kReturnSpeed, kReturnGravity);
    // The puzzle record's slot word is the frame drawn for the returning object.
    w8312 = readWordAt(objects, object::at(kPuzzleRecord, object::kSlot));
    writeByteAt(flags_82d1, 1, 0xFF);
    flag_82bf = 0xFF;
  }
  if (w8310 == 4) {
    writeWordAt(objects, object::at(kPuzzleRecord, object::kArea), object::kCarried);
    // This uses the same order as giveObject: the first negative word from the queue's front down
    // to word 0 gets the record, and if none is negative the object is carried in no word.
    for (size_t word : {inventory::kFront, inventory::kMiddle, inventory::kBack, inventory::kEntry,
                        inventory::kLetGo}) {
      if (readSignedWordAt(inventory, word) < 0) {
        writeWordAt(inventory, word, kPuzzleRecord);
        break;
      }
    }
    flag_82bf = 0;
  }
}

// The ROM record is ten signed words, stored in the order kInto lists. shown starts at 0, so the
// drawn rope grows one point a V-blank, starting with point 0.
void Simulation::loadRope(uint32_t address) {
  writeWordAt(rope, rope::kShown, 0);
  // The record's order: pivot x, pivot y, angle, release angle, n, length, bend, angle step,
  // side, bend step.
  static constexpr std::array<size_t, 10> kInto = {
      rope::kPivotX, rope::kPivotY, rope::kAngle,     rope::kRelease, rope::kLast,
      rope::kLength, rope::kBend,   rope::kAngleStep, rope::kSide,    rope::kBendStep};
  for (size_t k = 0; k < kInto.size(); ++k) {
    writeWordAt(rope, kInto[k], rom->readSignedWord(address + 2 * static_cast<uint32_t>(k)));
  }
  flag_82bf = 0xFF;
  flag_82e4 = 0xFF;
  flag_82e3 = 0xFF;
  settled = 0;
  flag_82e5 = 0;
  flag_82e6 = 0;
}

// Point i lies length - i*step from the pivot, so point 0 is the rope's far end, where the hero
// hangs, and point n is next to the pivot. Each point's angle comes from the swing times that
// point's bend, which shrinks by the bend step toward the pivot.
void Simulation::computeRopePoints() {
  const int64_t angle = readSignedWordAt(rope, rope::kAngle);
  // The angle is a byte offset into the word table; the swing is that entry divided by 32.
  const int64_t s = rom->readSignedWord(static_cast<uint32_t>(kRopeSine + angle)) >> 5;
  writeWordAt(rope, rope::kSwing, s);
  const int64_t n = readSignedWordAt(rope, rope::kLast);
  if (n < 0) return;

  int64_t length = readSignedWordAt(rope, rope::kLength);
  int64_t bend = readSignedWordAt(rope, rope::kBend);
  // Example: length 96 and n 24 give a step of 4, so the points lie 96, 92, .. 0 from the pivot.
  // With n 0 only point 0 is computed, at full length.
  const int64_t lengthStep = n != 0 ? length / n : 0;
  const int64_t bendStep = readSignedWordAt(rope, rope::kBendStep);
  const int64_t pivotX = readSignedWordAt(rope, rope::kPivotX);
  const int64_t pivotY = readSignedWordAt(rope, rope::kPivotY);
  for (int64_t i = 0; i <= n; ++i) {
    // (s x 2^38 x P) >> 48 in 64-bit two's complement: the product may pass 2^63, so it is
    // formed unsigned and read back signed.
    const uint64_t product = (static_cast<uint64_t>(s) * static_cast<uint64_t>(bend)) << 38;
    // When nothing overflows this is s x bend / 1024 rounded down: s 100 and bend 512 give 50.
    const int64_t a = static_cast<int64_t>(product) >> 48;
    // The first read is 0x300 bytes further along than the second; both offsets wrap within 1024
    // bytes, and their masks clear bit 0 so every read lands on a word.
    const int64_t c = rom->readSignedWord(static_cast<uint32_t>(kRopeSine + ((a + 0x300) & 0x3FE)));
    const int64_t sn = rom->readSignedWord(static_cast<uint32_t>(kRopeSine + (a & 0x3FE)));
    const size_t at = rope::kPointBytes * static_cast<size_t>(i);
    // Each coordinate is the pivot plus length times the table entry over 32, wrapped to 16 bits
    // and then divided by 256.
    writeWordAt(rope_pts, at, pivotX + (asWord(length * (c >> 5)) >> 8));
    writeWordAt(rope_pts, at + 2, pivotY + (asWord(length * (sn >> 5)) >> 8));
    length = asWord(length - lengthStep);
    bend = asWord(bend - bendStep);
  }
}

// The rope grows one point a V-blank until shown reaches n, and then it swings. After the throw it
// shrinks one point a V-blank, and once it is gone its flags are cleared.
void Simulation::updateRope() {
  computeRopePoints();
  const uint32_t shown = readWordAt(rope, rope::kShown);
  if (flag_82e6 == 0) {
    if (shown == readWordAt(rope, rope::kLast)) {
      flag_82e5 = 0xFF;
    } else {
      writeWordAt(rope, rope::kShown, shown + 1);
    }
  }

  // Drawing uses shown as it was read before this V-blank's growth.
  const int64_t last = std::min<int64_t>(shown, kRopeLastPoint);
  for (int64_t j = 0; j <= last; ++j) {
    const size_t at = rope::kPointBytes * static_cast<size_t>(j);
    const int64_t sx = asWord(readSignedWordAt(rope_pts, at) - camera_x);
    if (sx < -4 || sx > 319) continue;
    drawSprite(sx + 128, readSignedWordAt(rope_pts, at + 2) + 128, kRopeFrame, 0, kRopeTag);
  }

  const int64_t side = readSignedWordAt(rope, rope::kSide);
  if (flag_82e5 != 0) {
    // The angle advances only once the rope is fully out. The release test uses the advanced angle
    // before it is wrapped, and it needs the hero still hanging, so it fires only once.
    const int64_t d = asWord(readWordAt(rope, rope::kAngle) + readWordAt(rope, rope::kAngleStep));
    if (d >= readSignedWordAt(rope, rope::kRelease) && flag_82e4 != 0) {
      // The hero lets go and is thrown off to the rope's side.
      flag_82e6 = 0xFF;
      flag_82bf = 0;
      flag_82e4 = 0;
      lock = 0;
      dx = 0;
      fast = 0;
      speed_l = 0;
      speed_r = 0;
      // The hero leaves from whole pixels, with no horizontal speed and jump state 2 or 3 by the
      // rope's side.
      x = withoutFraction(x);
      y = withoutFraction(y);
      vy = kThrowSpeed;
      settled = 0;
      fall_max = 0;
      if (side == 0) {
        jump = 2;
        speed_l = 1;
        setHeroAnimation(kThrowLeftSequence);
      } else {
        jump = 3;
        speed_r = 1;
        setHeroAnimation(kThrowRightSequence);
      }
    }
    // The mask keeps the angle within the table's 1024 bytes and keeps it even.
    writeWordAt(rope, rope::kAngle, d & 0x3FE);
  }

  // This is checked after the release, so on the throw V-blank the hero is no longer moved with
  // the rope. While he hangs, only the whole parts follow point 0, offset 10 in x and 5 in y, and
  // the fractions stay.
  if (flag_82e4 != 0) {
    x = withWholePart(x, readSignedWordAt(rope_pts, 0) - 10);
    y = withWholePart(y, readSignedWordAt(rope_pts, 2) - 5);
    sprite_frame = side == 0 ? kHangFrameLeft : kHangFrameRight;
  }

  if (flag_82e6 != 0) {
    const int64_t left = asWord(readWordAt(rope, rope::kShown) - 1);
    writeWordAt(rope, rope::kShown, left);
    // Shrinking from shown n takes n+1 V-blanks; clearing flag_82e6 ends the shrinking.
    if (left < 0) {
      flag_82e6 = 0;
      flag_82e3 = 0;
    }
  }
}

}  // namespace sim
