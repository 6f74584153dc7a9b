// Sprite calls and the animations the simulation steps for the picture: the sprite call itself
// with its runaway guard, compiled-in animation scripts, the bound area's animated blocks, the
// objects lying in the area, the inventory panel, the phase rotation of hazards and stars, and
// the count of stars left shown as a turning cloud of points. Owns `block_anims`, the phase words
// and timers, and the star display's fields (`star_points`, `star_points_n`, `star_show`,
// `star_angle`, `star_scale`).
#include <algorithm>
#include <string>

#include "sim/animation.h"
#include "sim/fixed_point.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// More calls than this in one V-blank's list can only come from a loop that never ends.
constexpr size_t kMostSpriteCallsInAVblank = 20000;

// Block animation records: 8 of 8 bytes {tile word, countdown, index, spare}.
constexpr size_t kBlockAnimRecords = 8;
constexpr size_t kBlockAnimRecordBytes = 8;

// The objects: 62 records of 16 bytes at FFAC62h, named in objects_here by the console's short
// address sign-extended.
constexpr uint32_t kObjectRecordsAddress = 0xFFFFAC62u;
constexpr int64_t kObjectRecords = 62;
constexpr size_t kObjectRecordBytes = 16;
constexpr size_t kObjectsHereEntries = 32;
constexpr int64_t kObjectTag = 0x002B5E;

// The inventory panel.
constexpr int64_t kPanelY = 328;
constexpr int64_t kPanelFrame = 72;
constexpr int64_t kPanelLeftTag = 0x002FF0;
constexpr int64_t kPanelRightTag = 0x003000;
constexpr int64_t kFreshObjectTag = 0x003076;
constexpr int64_t kCarriedObjectTag = 0x003030;
constexpr int64_t kPanelBoxesTag = 0x003090;
constexpr int64_t kPanelBoxFrame = 51;
constexpr int64_t kPanelBoxY = 320;

// Phase rotation: every 6 V-blanks.
constexpr int64_t kPhaseTimerStart = 5;
constexpr size_t kHazardPhases = 4;
constexpr size_t kStarPhases = 6;

// The star count display: the digits' glyphs (15 bytes a digit, 5 rows of 3), the points'
// places, the end mark after the points, and the sine tables the cloud turns by.
constexpr uint32_t kStarGlyphs = 0x3E4E;
constexpr uint32_t kStarPlaces = 0x3D5E;
constexpr uint8_t kStarPointsEnd[] = {0x44, 0x45, 0x4C, 0x21};
constexpr size_t kStarPointsBytes = 184;
constexpr int64_t kStarShowStart = 200;
constexpr int64_t kStarAngleStart = 180;
constexpr int64_t kStarScaleOne = 0x7FFF;
constexpr int64_t kStarScaleStep = 0x210;
constexpr int64_t kStarScaleLeast = 0x2400;
constexpr int64_t kStarTurnsBack = 41;  // the V-blank the cloud stops shrinking
constexpr uint32_t kCosineTable = 0x148A0;
constexpr uint32_t kSineTable = 0x14820;
constexpr int64_t kStarCentreX = 288;
constexpr int64_t kStarCentreY = 224;
constexpr int64_t kStarLeftmost = 113;
constexpr int64_t kStarRightmost = 447;
constexpr int64_t kStarTag = 0x003B8C;

constexpr int64_t kFlagsInFront = 0x10;

uint16_t loadWord(const Bytes& bytes, size_t offset) {
  return static_cast<uint16_t>(loadBigEndian(bytes.data() + offset, 2));
}

void storeWord(Bytes& bytes, size_t offset, int64_t value) {
  storeBigEndian(bytes.data() + offset, 2, static_cast<uint64_t>(value));
}

}  // namespace

void Simulation::startSpriteList() {
  std::swap(spriteCalls, previousSpriteCalls);
  spriteCalls.clear();
}

void Simulation::drawSprite(int64_t spriteX, int64_t spriteY, int64_t frame, int64_t flags,
                            int64_t tag) {
  const auto word = [](int64_t v) { return static_cast<int32_t>(static_cast<uint16_t>(v)); };
  const SpriteCall call{word(spriteX), word(spriteY), word(frame), word(flags),
                        static_cast<int32_t>(static_cast<uint32_t>(tag))};
  spriteCalls.push_back(call);
  tickSpriteCalls.push_back(call);
  // The console builds one sprite list a V-blank, so the calls counted are those since the later
  // of the tick's start and the current list's start: a screen played whole inside one tick, a
  // V-blank list after another, is no runaway however long it stays open. The list's own count
  // is asked first, so that a call in a short list costs one comparison.
  if (spriteCalls.size() > kMostSpriteCallsInAVblank &&
      tickSpriteCalls.size() > kMostSpriteCallsInAVblank) {
    stopWith("a runaway drawing loop at $" + hexAddress(call.tag));
  }
}

void stepScript(Bytes& array, size_t offset, const int64_t* script, size_t entries) {
  if (!fitsAt(array.size(), offset, 6) || entries < 3) return;
  const int64_t countdown = asWord(loadWord(array, offset + 2) - 1);
  storeWord(array, offset + 2, countdown);
  if (countdown >= 0) return;
  storeWord(array, offset + 2, script[0]);
  const int64_t n = static_cast<int64_t>(entries);
  const int64_t current = asWord(loadWord(array, offset + 4));
  int64_t next = current + 1;
  if (current < -1 || current + 3 >= n) next = script[1];
  if (next + 2 < n && script[next + 2] == -1) next = script[1];
  if (next < 0 || next + 2 >= n) return;  // a script whose loop index names no frame
  storeWord(array, offset + 4, next);
  storeWord(array, offset, script[next + 2]);
}

void Simulation::resetBlockAnimations() {
  for (size_t i = 0; i < kBlockAnimRecords; ++i) {
    const size_t at = i * kBlockAnimRecordBytes;
    writeWordAt(block_anims, at, 0);
    writeWordAt(block_anims, at + 2, 0);
    writeWordAt(block_anims, at + 4, 0xFFFF);
  }
}

bool stepBlockAnimations(Bytes& bytes, const world::Area& area) {
  if (bytes.size() / kBlockAnimRecordBytes < area.animations.size()) return false;
  for (size_t i = 0; i < area.animations.size(); ++i) {
    const world::Animation& animation = area.animations[i];
    const size_t at = i * kBlockAnimRecordBytes;
    const int64_t countdown = asWord(loadWord(bytes, at + 2) - 1);
    storeWord(bytes, at + 2, countdown);
    if (countdown >= 0) continue;
    storeWord(bytes, at + 2, animation.delay);
    const int64_t frames = static_cast<int64_t>(animation.frames.size());
    int64_t c = asWord(loadWord(bytes, at + 4)) + 1;
    if (c < 0 || c >= frames) {
      c = animation.loop;
      if (c < 0 || c >= frames) return false;
    }
    storeWord(bytes, at + 4, c);
    storeWord(bytes, at, animation.frames[static_cast<size_t>(c)]);
  }
  return true;
}

void Simulation::stepAreaBlockAnimations() {
  if (currentArea == nullptr) return;
  if (!stepBlockAnimations(block_anims, *currentArea)) {
    stopWith("an animated block list FFBBD2 does not hold");
  }
}

void Simulation::drawObjects() {
  const int64_t count = std::clamp<int64_t>(objects_here_count, 0, kObjectsHereEntries);
  for (int64_t k = 0; k < count; ++k) {
    const uint32_t address = readLongAt(objects_here, 4 * static_cast<size_t>(k));
    // The record number, the fraction cut toward zero as the console's signed divide does.
    const int64_t record = asLong(address - kObjectRecordsAddress) / 16;
    if (record < 0 || record >= kObjectRecords) continue;
    const size_t at = static_cast<size_t>(record) * kObjectRecordBytes;
    if (readSignedWordAt(objects, at) != area) continue;
    const int64_t screenX = wordDiff(readWordAt(objects, at + 2), camera_x);
    if (screenX < -15 || screenX > 319) continue;
    drawSprite(screenX + 128, readSignedWordAt(objects, at + 4) + 128,
               readSignedWordAt(objects, at + 10), 0, kObjectTag);
  }
}

void Simulation::drawPanelBoxes(int64_t tag) {
  for (int64_t boxX : {232, 264, 296, 328}) drawSprite(boxX, kPanelBoxY, kPanelBoxFrame, 0, tag);
}

void Simulation::drawInventoryPanel() {
  drawSprite(261, kPanelY, kPanelFrame, 0, kPanelLeftTag);
  drawSprite(301, kPanelY, kPanelFrame, 0, kPanelRightTag);
  // The object a word names is drawn with its own frame; an empty (negative) word draws nothing.
  const auto objectFrame = [this](int64_t object) {
    return readSignedWordAt(objects, static_cast<size_t>(object) * kObjectRecordBytes + 10);
  };
  const int64_t fresh = readSignedWordAt(inventory, 2);
  if (fresh >= 0 && fresh < kObjectRecords) {
    drawSprite(readSignedWordAt(inv_timers, 0), kPanelY, objectFrame(fresh), 0, kFreshObjectTag);
  }
  const int64_t left = readSignedWordAt(inv_timers, 6) + 240;
  for (size_t slot = 0; slot < 3; ++slot) {
    const int64_t carried = readSignedWordAt(inventory, 4 + 2 * slot);
    if (carried < 0 || carried >= kObjectRecords) continue;
    drawSprite(left + 40 * static_cast<int64_t>(slot), kPanelY, objectFrame(carried), 0,
               kCarriedObjectTag);
  }
  drawPanelBoxes(kPanelBoxesTag);
}

void Simulation::rotatePhases() {
  // Each list turns one place up (the last word comes round to the first) every 6 V-blanks.
  const auto rotate = [this](int64_t& timer, Bytes& phases, size_t words) {
    timer = wordSum(timer, -1);
    if (timer >= 0) return;
    timer = kPhaseTimerStart;
    const int64_t last = readWordAt(phases, 2 * (words - 1));
    for (size_t i = words - 1; i > 0; --i)
      writeWordAt(phases, 2 * i, readWordAt(phases, 2 * (i - 1)));
    writeWordAt(phases, 0, last);
  };
  rotate(hazard_phase_timer, hazard_phases, kHazardPhases);
  rotate(star_phase_timer, star_phases, kStarPhases);
}

void Simulation::buildStarCount() {
  if (stars_left != 0) stars_left = static_cast<uint16_t>(static_cast<uint64_t>(stars_left) - 1);
  const int64_t n = static_cast<uint16_t>(static_cast<uint64_t>(stars_left));
  // The last three digits without leading zeros, in slots dropped .. 2.
  const int64_t digits[3] = {n % 1000 / 100, n % 100 / 10, n % 10};
  int64_t dropped = 2;
  if (n % 1000 >= 100) {
    dropped = 0;
  } else if (n % 100 >= 10) {
    dropped = 1;
  }
  size_t points = 0;
  for (uint32_t row = 0; row < 5; ++row) {
    for (int64_t slot = dropped; slot < 3; ++slot) {
      const uint32_t glyph = kStarGlyphs + 15 * static_cast<uint32_t>(digits[slot]) + 3 * row;
      const uint32_t places = kStarPlaces + 48 * row + 16 * static_cast<uint32_t>(slot - dropped) +
                              8 * static_cast<uint32_t>(dropped);
      for (uint32_t column = 0; column < 3; ++column) {
        if (rom->readByte(glyph + column) == 0) continue;
        const uint32_t place = places + 4 * column;
        writeWordAt(star_points, 4 * points, rom->readSignedWord(place));
        writeWordAt(star_points, 4 * points + 2, rom->readSignedWord(place + 2));
        ++points;
      }
    }
  }
  for (size_t i = 0; i < sizeof kStarPointsEnd; ++i) {
    writeByteAt(star_points, 4 * points + i, kStarPointsEnd[i]);
  }
  star_points_n = static_cast<int64_t>(points);
  star_angle = kStarAngleStart;
  star_scale = kStarScaleOne;
  star_show = kStarShowStart;
}

void Simulation::drawStarRing() {
  if (star_show == 0) return;
  const uint32_t angle = static_cast<uint16_t>(static_cast<uint64_t>(star_angle));
  const int64_t cs = rom->readSignedWord(kCosineTable + angle);
  const int64_t sn = rom->readSignedWord(kSineTable + angle);
  const int64_t scale = asWord(star_scale);
  int64_t count = static_cast<uint16_t>(static_cast<uint64_t>(star_points_n));
  if (count == 0) count = 65536;
  for (int64_t i = 0; i < count; ++i) {
    const size_t at = static_cast<size_t>(4 * i) % kStarPointsBytes;
    const int64_t px = readSignedWordAt(star_points, at);
    const int64_t py = readSignedWordAt(star_points, at + 2);
    // The turn in 32 bits, then the scale; 16-bit products shifted back by 15 (7FFFh is 1).
    const int64_t rx = asWord(asLong(static_cast<uint64_t>(cs * px - sn * py)) >> 15);
    const int64_t ry = asWord(asLong(static_cast<uint64_t>(sn * px + cs * py)) >> 15);
    const int64_t starX = kStarCentreX + (asLong(static_cast<uint64_t>(rx * scale)) >> 15);
    const int64_t starY = kStarCentreY + (asLong(static_cast<uint64_t>(ry * scale)) >> 15);
    if (starX < kStarLeftmost || starX > kStarRightmost) continue;
    drawSprite(starX, starY, readWordAt(star_phases, 2 * static_cast<size_t>((i + 1) % 4)),
               kFlagsInFront, kStarTag);
  }
  // The cloud shrinks while it turns, then turns once more and grows until it is gone.
  const int64_t shown = star_show;
  star_show = wordSum(shown, -1);
  const int64_t turned = (angle + 0x1FC) & 0x1FE;
  if (shown == kStarTurnsBack) {
    star_angle = turned == 0 ? 0 : (angle + 0x1F8) & 0x1FE;
    star_scale = static_cast<uint16_t>(static_cast<uint64_t>(star_scale) + kStarScaleStep);
  } else if (shown > kStarTurnsBack) {
    if (angle != 0) star_angle = turned;
    star_scale = std::max<int64_t>(wordSum(star_scale, -kStarScaleStep), kStarScaleLeast);
  } else {
    if (angle != 0) star_angle = turned;
    star_scale = static_cast<uint16_t>(static_cast<uint64_t>(star_scale) + kStarScaleStep);
  }
}

}  // namespace sim
