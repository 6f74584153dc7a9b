// The small routines every other part of the game leans on: the random generator, the collision
// bitmap of the bound area, loading an area (its objects, actors and per-area counters), the
// animation-sequence steps, the hero's overlap tests, damage, the camera and the hero's own
// sprite. The state they own: `rng`, `objects_here` and its count, the sequence records they are
// handed, `damage` and `damage_show`, `camera_x` and `sprite_x`, and the hero's animation fields.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "sim/animation.h"
#include "sim/core_values.h"
#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// The generator's feedback value, XORed in when the top bit falls out or the register empties.
constexpr uint32_t kRandomFeedback = 0x1D872B41u;

// The object records: 62 of 16 bytes from FFAC62h; objects_here holds their addresses as the
// console's short addresses sign-extended (FFFFAC62h + 16 x record).
constexpr int kObjectRecords = 62;
constexpr size_t kObjectRecordBytes = 16;
constexpr uint32_t kObjectsHereBase = 0xFFFFAC62u;
constexpr int64_t kMaxObjectsHere = 31;
constexpr size_t kObjectListPlace = 10;

// The actor records: 40 slots of 58 bytes, then (where it fits) the end marker FFFFFFFFh.
constexpr size_t kActorSlots = 40;
constexpr size_t kActorRecordBytes = 58;

// Per-area counters that loading an area resets.
constexpr size_t kShotRecords = 16;
constexpr size_t kShotRecordBytes = 18;
constexpr size_t kBubbleRecords = 12;
constexpr size_t kBubbleRecordBytes = 18;
constexpr size_t kEffectRecords = 8;
constexpr size_t kEffectRecordBytes = 14;
constexpr int64_t kMusicQuickStart = 17;

constexpr int64_t kSequenceEnd = 0xFFFF;

// The hero's sprite call and area 6's passage.
constexpr int64_t kHeroSpriteTag = 0x00153C;
constexpr int64_t kCameraLead = 150;
constexpr int64_t kPassageArea = 6;
constexpr int64_t kPassageScript[] = {8, 4, 0, 1, 2, 3, 4, -1};
constexpr size_t kPassageCollisionBytes[] = {344, 347};
constexpr uint64_t kPassageX = 895;
constexpr int64_t kPassageSpriteY = 253;
constexpr int64_t kPassageTag = 0x0062E4;

}  // namespace

void resetSequence(Bytes& array, size_t offset) {
  pokeBigEndian(array, offset + 2, 2, 0);
  pokeBigEndian(array, offset + 4, 2, 0xFFFF);
}

int64_t Simulation::heroX() const {
  return wholePart(x);
}

int64_t Simulation::heroY() const {
  return wholePart(y);
}

bool Simulation::isSolid(uint16_t px, uint16_t py) const {
  if (py >= 192 || px >= areaPixelWidth) return false;
  const size_t at = static_cast<size_t>(px / 8) * 3 + py / 64;
  if (at >= collision.size()) return false;
  return (collision[at] >> ((py / 8) & 7) & 1) != 0;
}

void Simulation::stepRandom() {
  const uint32_t old = static_cast<uint32_t>(rng);
  uint32_t next = old << 1;
  if ((old & 0x80000000u) != 0 || next == 0) next ^= kRandomFeedback;
  rng = next;
}

int64_t Simulation::random(int64_t n) {
  const uint32_t range = static_cast<uint16_t>(n);
  uint32_t bits = static_cast<uint16_t>(range - 1);
  stepRandom();
  while (bits > 1) {
    bits >>= 1;
    stepRandom();
  }
  const uint32_t value = static_cast<uint32_t>(rng) & 0xFFFFu;
  if (range == 0) return value;
  return (value * range) >> 16;
}

void Simulation::listAreaObjects() {
  int64_t taken = 0;
  for (int record = 0; record < kObjectRecords; ++record) {
    const size_t at = kObjectRecordBytes * static_cast<size_t>(record);
    const int64_t lies = readSignedWordAt(objects, at);
    if (lies != -1 && lies != area) continue;
    if (taken == kMaxObjectsHere)
      stopWith("more than 31 objects in an area ($002A76, an error screen)");
    writeWordAt(objects, at + kObjectListPlace, taken + 2);
    writeLongAt(objects_here, 4 * static_cast<size_t>(taken),
                kObjectsHereBase + static_cast<uint32_t>(at));
    ++taken;
  }
  objects_here_count = taken;
}

void Simulation::loadAreaActors() {
  Bytes records = actors;
  size_t slots = 0;
  if (currentArea != nullptr) {
    for (const world::Actor& actor : currentArea->actors) {
      if (slots == kActorSlots) break;
      const size_t length = std::min(actor.size(), kActorRecordBytes);
      std::copy_n(actor.begin(), length, records.begin() + slots * kActorRecordBytes);
      ++slots;
    }
  }
  pokeBigEndian(records, slots * kActorRecordBytes, 4, 0xFFFFFFFFu);
  actors = std::move(records);
}

void Simulation::switchMusic(int64_t n) {
  if (n == music) return;
  music_wait = static_cast<uint16_t>(music_wait - 1);
  if (music_wait != 0) return;
  music = static_cast<uint16_t>(n);
  playMusic(n);
}

void Simulation::loadArea(int64_t toArea) {
  playEffect(kEffectAreaLoaded);

  // Area 28's timers take two draws whatever the area.
  int64_t r = random(511) & 31;
  writeWordAt(a28_timers, 6, r + 20);
  writeWordAt(a28_timers, 14, r + 28);
  r = random(511) & 15;
  writeWordAt(a28_timers, 22, r + 30);
  writeWordAt(a28_timers, 30, r + 22);

  for (size_t i = 0; i < kShotRecords; ++i) writeWordAt(shots, i * kShotRecordBytes, 0);
  writeWordAt(a16, 6, 0);

  area = toArea;
  if (!lookUpArea()) stopWith("an area without a map");
  stopPaletteChange();
  listAreaObjects();
  resetBlockAnimations();
  pause_delay = 0;
  star_show = 0;
  surfaced = 0;
  stroke_ready = 1;
  loadAreaActors();
  settled = 0;
  sinking = 0;
  flag_8300 = 0;
  for (size_t i = 0; i < kBubbleRecords; ++i) writeWordAt(bubbles, i * kBubbleRecordBytes, 0xFFFF);
  bubble_timer = 4;
  indoors = 0;
  variant_ad = 0;
  for (size_t i = 0; i < kEffectRecords; ++i) writeWordAt(effects, i * kEffectRecordBytes, 0);
  music_wait = music == kMusicQuickStart ? 1 : 120;
}

void Simulation::enterArea() {
  stepAreaBlockAnimations();
  std::swap(spriteCalls, previousSpriteCalls);
  spriteCalls.clear();
  drawPanel();
  drawHero();
  drawObjects();
  std::fill(platforms.begin(), platforms.end(), 0);
  runAreaHandler();
  updateItems();
  updateActors();
}

void Simulation::centreCamera() {
  const int64_t hx = heroX();
  if (hx < kCameraLead) {
    camera_x = 0;
    sprite_x = hx;
    return;
  }
  camera_x = std::min(hx - kCameraLead, cameraLimit);
  sprite_x = hx - camera_x;
}

void Simulation::drawHero() {
  if (area == kPassageArea) {
    // Area 6's passage opens once flag_82ef is set: its picture runs through its frames and the
    // cells it frees become open in this area's copy of the collision bitmap.
    if (flag_82ef != 0) {
      stepScript(passage_anim, 0, kPassageScript, std::size(kPassageScript));
      for (const size_t at : kPassageCollisionBytes) {
        if (at < collision.size()) collision[at] = static_cast<uint8_t>((collision[at] & 0xF9) | 4);
      }
    }
    const int64_t sx = asWord(static_cast<int64_t>(kPassageX - static_cast<uint64_t>(camera_x)));
    if (sx >= -40 && sx <= 319) {
      drawSprite(sx + 128, kPassageSpriteY, readSignedWordAt(passage_anim, 0) + areaItemCount + 4,
                 0x10, kPassageTag);
    }
  }
  if (flag_82e4 == 0) stepHeroAnimation();
  drawSprite(sprite_x + 128, heroY() + 128, 0, heroSpriteFlags(), kHeroSpriteTag);
}

int64_t Simulation::readRomTableWord(uint32_t address, int64_t index) {
  return rom->readWord(address + 2 * static_cast<uint32_t>(index));
}

void Simulation::setHeroAnimation(uint32_t sequence) {
  anim = sequence;
  anim_count = 0;
  anim_index = -1;
}

void Simulation::stepHeroAnimation() {
  const int64_t count = asWord(anim_count);
  anim_count = asWord(count - 1);
  if (count > 0) return;

  const uint32_t sequence = static_cast<uint32_t>(anim);
  int64_t delay = rom->readWord(sequence);
  if (fast != 0 && (sequence == kSeqWalkLeft || sequence == kSeqWalkRight)) --delay;
  anim_count = asWord(delay);

  const int64_t loop = asWord(rom->readWord(sequence + 2));
  int64_t index = asWord(asWord(anim_index) + 1);
  int64_t frame = rom->readWord(sequence + 4 + 2 * static_cast<uint32_t>(index));
  while (frame == kSequenceEnd) {
    // A loop entry that is itself the end mark would restart for ever.
    if (index == loop) {
      stopWith("the hero's sequence $" + hexAddress(static_cast<int32_t>(sequence)) +
               " never ends: a sequence restarts on FFFFh");
    }
    index = loop;
    frame = rom->readWord(sequence + 4 + 2 * static_cast<uint32_t>(index));
  }
  anim_index = index;
  sprite_frame = frame;
}

void Simulation::stepSequence(Bytes& array, uint32_t sequence, size_t offset) {
  const int64_t count = readSignedWordAt(array, offset + 2);
  writeWordAt(array, offset + 2, count - 1);
  if (count > 0) return;

  writeWordAt(array, offset + 2, rom->readWord(sequence));
  const int64_t loop = rom->readWord(sequence + 2);
  int64_t entry = static_cast<uint16_t>(readWordAt(array, offset + 4) + 1);
  while (rom->readWord(sequence + 4 + 2 * static_cast<uint32_t>(entry)) == kSequenceEnd) {
    if (entry == loop) stopWith("$009BC4 never ends: a sequence restarts on FFFFh");
    entry = loop;
  }
  writeWordAt(array, offset + 4, entry);
  writeWordAt(array, offset, rom->readWord(sequence + 4 + 2 * static_cast<uint32_t>(entry)));
}

bool Simulation::heroInBox(int64_t left, int64_t right, int64_t top, int64_t bottom) {
  const int64_t hx = heroX();
  const int64_t hy = heroY();
  return hx + 18 > left && hx < right && hy + 20 > top && hy < bottom;
}

bool Simulation::heroTouches(int64_t left, int64_t top, int64_t width, int64_t height) {
  const int64_t hx = heroX();
  const int64_t hy = heroY();
  return hx + 20 > left && left + width > hx && hy + 20 > top && top + height > hy;
}

bool Simulation::heroTouchesRomRect(uint32_t address) {
  return heroTouches(rom->readSignedWord(address), rom->readSignedWord(address + 2),
                     rom->readSignedWord(address + 4), rom->readSignedWord(address + 6));
}

void Simulation::addDamage(int64_t amount, bool onlyWhileAlive) {
  if (onlyWhileAlive && dying != 0) return;
  if (amount > 0 && (cheats & kCheatInfiniteEnergy) != 0) return;
  const uint32_t old = static_cast<uint32_t>(damage);
  const uint32_t sum = old + static_cast<uint32_t>(amount);
  if (asLong(sum) >= static_cast<int64_t>(kDamageDeath)) {
    damage = kDamageDeath | (sum & 0xFFFFu);
  } else {
    damage = asLong(sum);
    playEffect(kEffectHurt);
  }
  if ((old >> 16) != (static_cast<uint32_t>(damage) >> 16)) damage_show = kDamageShown;
}

}  // namespace sim
