// The routines of areas 26 to 33, the caverns behind the burrows: area 26's thrown objects and
// resting figure; area 27's rising particles; area 28's machine, its four timed sprites and the
// passage it opens; area 29's drop through the floor and the bridge; area 30's rope and figures;
// area 31, where the hero is lifted away to the sea; areas 32 and 33. The state they own:
// `anim_818c`, `timer_8330`, `anim_81aa`, `particle_timer`, `particles`, `anim_8198`,
// `anim_817a`, `w825c`, `a28_timers`, `a29_anim`, `anim_8168`, `anim_8186`; area 31 moves
// `scripted_obj` and `anim_8162` too. They also write `indoors`, `expression`, `frame_bases` and
// the collision bytes of areas 28, 29 and 32.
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

constexpr int64_t kIndoors = 0xFF;
constexpr int64_t kSet = 0xFF;

// ---- Area 26
constexpr uint32_t kA26Awake = 0x8564;
constexpr uint32_t kA26Asleep = 0x856E;
constexpr int64_t kA26RestFrame = 8;  // drawn as b + 7

// ---- Area 27: `particles`, six records {age word, x long, y long}.
constexpr uint32_t kA27Lit = 0x874A;
constexpr uint32_t kA27Dark = 0x86FE;
constexpr int64_t kA27Expression = 2;
constexpr size_t kParticleCount = 6;
constexpr size_t kParticleBytes = 10;
constexpr size_t kParticleX = 2;
constexpr size_t kParticleY = 6;
// A free particle is started once every 17 calls, at (222.0, 141.0), which is 0x00DE0000 and
// 0x008D0000 in 16.16.
constexpr int64_t kParticleEvery = 17;
constexpr int64_t kParticleStartX = 0x00DE0000;
constexpr int64_t kParticleStartY = 0x008D0000;
constexpr int64_t kParticleDriftX = 0xA000;
constexpr int64_t kParticleRise = 0x8000;
constexpr int64_t kParticleShownSteps = 6;  // age div 8 up to this is drawn
constexpr int64_t kParticleTag = 0x008804;

// ---- Area 28: the machine, and `a28_timers` (four records {sequence record, pause word at 6}).
constexpr uint32_t kA28Working = 0x88E0;
constexpr uint32_t kA28DoorOpen = 0x8A34;
constexpr uint32_t kA28DoorShut = 0x8A12;
// Four descriptions, one per record of a28_timers. Each record is 8 bytes, with its pause word at
// offset 6.
constexpr uint32_t kA28TimedSprites[] = {0x895A, 0x8968, 0x8976, 0x8984};
constexpr size_t kTimedSpriteBytes = 8;
constexpr size_t kTimedSpritePause = 6;
constexpr int64_t kTimedSpriteRestFrame = 6;
constexpr int64_t kTimedSpriteTag = 0x009A42;
// The number of working calls, counted in w825c, before the passage opens.
constexpr int64_t kA28Countdown = 44;
constexpr int64_t kA28Event = 11;
constexpr int64_t kA28Object = 23;
constexpr int64_t kA28ObjectX = 235;
constexpr int64_t kA28ObjectY = 160;
constexpr int64_t kA28IdleFrame = 18;
// The passage it opens: columns 29..31, rows 112..143.
constexpr size_t kA28LeftBytes[] = {88, 91, 94};   // ANDed with 3Fh
constexpr size_t kA28RightBytes[] = {89, 92, 95};  // ANDed with FCh

// ---- Area 29
constexpr std::array<std::array<int64_t, 2>, 8> kA29Lamps = {{{112, 168},
                                                              {304, 168},
                                                              {432, 136},
                                                              {785, 136},
                                                              {912, 168},
                                                              {1104, 136},
                                                              {1712, 136},
                                                              {1904, 168}}};
constexpr uint32_t kA29Fast = 0x8B0C;
constexpr uint32_t kA29Slow = 0x8B04;
constexpr int64_t kA29DropFrame = 4;
// The bridge: columns 148..159, rows 96..103 solid once flag_82d7 is set.
constexpr size_t kA29BridgeFirst = 445;
constexpr size_t kA29BridgeBytes = 12;
constexpr uint8_t kA29BridgeBit = 0x10;
// The trap floor: columns 150..152, rows 168..175.
constexpr size_t kA29TrapBytes[] = {452, 455, 458};
constexpr uint8_t kA29TrapBit = 0x20;

// ---- Area 30
constexpr int64_t kA30Script1[] = {8, 0, 0, 1, 2, -1};
constexpr int64_t kA30Script2[] = {6, 0, 0, 1, 2, 3, 4, 5, -1};

// ---- Area 31: `scripted_obj` {x long, y long, horizontal speed, vertical speed, phase, counter}.
constexpr int64_t kA31LiftX = 0x04850000;
constexpr int64_t kA31HeldX = 1157;
constexpr size_t kCarrierX = 0;
constexpr size_t kCarrierY = 4;
constexpr size_t kCarrierSpeedX = 8;
constexpr size_t kCarrierSpeedY = 12;
constexpr size_t kCarrierPhase = 16;
constexpr size_t kCarrierCount = 18;
constexpr int64_t kCarrierStartX = 0x044C0000;
constexpr int64_t kCarrierStartY = 0xFFCE0000;
constexpr int64_t kCarrierStartSpeed = 0x8000;
constexpr int64_t kCarrierFallMost = 0x34000;
constexpr int64_t kCarrierGravity = 0x4000;
constexpr int64_t kCarrierLowest = 24;  // a whole y above this is put back to 25
constexpr int64_t kCarrierBounce = 0xFFFE0000;
constexpr int64_t kCarrierWait = 70;
constexpr int64_t kCarrierFlies[] = {8, 0, 4, 5, 6, -1};
constexpr int64_t kSeaMusic = 9;
constexpr int64_t kSeaMode = 2;
constexpr int64_t kLetGoSpeed = -0x14000;
constexpr int64_t kLetGoFall = 120;

// ---- Area 32: columns 92..99, rows 64..71 open once flag_82cc is set.
constexpr int64_t kA32Open[] = {8, 2, 1, 2, 3, -1};
constexpr int64_t kA32Shut[] = {1, 0, 0, -1};
constexpr size_t kA32GateFirst = 277;
constexpr size_t kA32GateBytes = 8;

}  // namespace

// ---- Area 26 ----------------------------------------------------------------------------------

void Simulation::updateArea26() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  drawIfVisible(357, -32, 279, b + 2, 0x0085AE);
  stepThrownObjects();

  // Awake, the figure just runs kA26Awake, and none of the rest timing applies.
  if (flag_82d6 != 0) {
    stepSequence(anim_818c, kA26Awake, 0);
    drawIfVisible(128, -24, 282, b + readWordAt(anim_818c, 0), 0x0084D6);
    return;
  }
  // The figure rests on frame 8 for 32..95 V-blanks, then starts again.
  const int64_t before = readWordAt(anim_818c, 0);
  stepSequence(anim_818c, kA26Asleep, 0);
  if (readWordAt(anim_818c, 0) == kA26RestFrame) {
    if (before != kA26RestFrame) timer_8330 = (random(127) & 63) + 32;
    timer_8330 = static_cast<uint16_t>(timer_8330 - 1);
    if ((timer_8330 & 0x8000) != 0) resetSequence(anim_818c, 0);
  }
  const int64_t frame = readWordAt(anim_818c, 0);
  drawIfVisible(80, -24, 264, frame == kA26RestFrame ? b + 7 : b + frame, 0x008522);
}

// ---- Area 27 ----------------------------------------------------------------------------------

void Simulation::updateArea27() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  expression = kA27Expression;
  // Lit, the figure runs kA27Lit, and no particles are started or moved.
  if (flag_82e8 != 0) {
    stepSequence(anim_81aa, kA27Lit, 0);
    drawAreaSprite(207, 264, b + readWordAt(anim_81aa, 0), 0, 0x008748, -24, 320);
    return;
  }
  stepParticles();
  stepSequence(anim_81aa, kA27Dark, 0);
  drawAreaSprite(211, 262, b + readWordAt(anim_81aa, 0), 0, 0x0086FC, -24, 320);
}

// Starts at most one particle per 17 calls, in the first free slot. When all six slots are in use
// that start is skipped, and the timer still restarts.
void Simulation::stepParticles() {
  particle_timer = static_cast<uint16_t>(particle_timer + 1);
  if (particle_timer >= kParticleEvery) {
    particle_timer = 0;
    for (size_t i = 0; i < kParticleCount; ++i) {
      const size_t at = i * kParticleBytes;
      if (readSignedWordAt(particles, at) >= 0) continue;
      writeWordAt(particles, at, 0);
      writeLongAt(particles, at + kParticleX, kParticleStartX);
      writeLongAt(particles, at + kParticleY, kParticleStartY);
      break;
    }
  }

  const int64_t b = areaItemCount;
  for (size_t i = 0; i < kParticleCount; ++i) {
    const size_t at = i * kParticleBytes;
    // Each live particle moves +0.625 (0xA000) across and -0.5 in y per call, then ages by one.
    const int64_t age = readSignedWordAt(particles, at);
    if (age < 0) continue;
    const int64_t px = addLong(readSignedLongAt(particles, at + kParticleX), kParticleDriftX);
    const int64_t py = addLong(readSignedLongAt(particles, at + kParticleY), -kParticleRise);
    writeLongAt(particles, at + kParticleX, px);
    writeLongAt(particles, at + kParticleY, py);
    // At age 127 the increment would reach 128, so the slot is freed with FFFFh (negative)
    // instead. The particle still moved this call but is not drawn.
    if (((age + 1) & 0xFF80) != 0) {
      writeWordAt(particles, at, 0xFFFF);
      continue;
    }
    writeWordAt(particles, at, age + 1);
    const int64_t s = wordDiff(wholePart(px), camera_x);
    // The drawn frame is b + age div 8, so ages 0..55 show frames 0 to 6 and ages 56..126 move
    // unseen.
    if (s >= -8 && s <= 320 && age / 8 <= kParticleShownSteps) {
      drawSprite(s + 128, wholePart(py) + 128, b + age / 8, 0, kParticleTag);
    }
  }
}

// ---- Area 28 ----------------------------------------------------------------------------------

void Simulation::updateArea28() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;

  // The machine is drawn only while w825a is nonzero: at 330 when w825a is 1, and 64 further right
  // for any other nonzero value.
  if (w825a != 0) {
    if (flag_82cd != 0) {
      stepSequence(anim_8198, kA28Working, 0);
      if (flag_82da == 0) {
        // w825c counts working calls. At 44 the passage opens, only once: event 11 fires,
        // flag_82da is set, the door sequence restarts and object 23 is placed at (235, 160).
        if (w825c == kA28Countdown) {
          // The machine has done its work: the passage opens and the object lies there.
          event = kA28Event;
          flag_82da = kSet;
          resetSequence(anim_817a, 0);
          writeWordAt(objects, object::at(kA28Object, object::kX), kA28ObjectX);
          writeWordAt(objects, object::at(kA28Object, object::kY), kA28ObjectY);
        } else {
          w825c = static_cast<uint16_t>(w825c + 1);
        }
      }
    } else {
      writeWordAt(anim_8198, 0, kA28IdleFrame);
    }
    const int64_t d = w825a != 1 ? 64 : 0;
    drawSprite(330 + d - camera_x, 248, b + readWordAt(anim_8198, 0), 0, 0x008884);
  }

  // Once the passage is open, its collision bits are cleared on every call and the timed sprites
  // are no longer stepped or drawn.
  if (flag_82da != 0) {
    for (const size_t at : kA28LeftBytes) changeCollisionByte(at, 0x3F, 0);
    for (const size_t at : kA28RightBytes) changeCollisionByte(at, 0xFC, 0);
    stepSequence(anim_817a, kA28DoorOpen, 0);
    drawSprite(359 - camera_x, 250, b + readWordAt(anim_817a, 0), 0, 0x0089C2);
    return;
  }
  stepSequence(anim_817a, kA28DoorShut, 0);
  for (size_t i = 0; i < std::size(kA28TimedSprites); ++i) {
    stepTimedSprite(kA28TimedSprites[i], i * kTimedSpriteBytes);
  }
  drawSprite(355 - camera_x, 240, b + readWordAt(anim_817a, 0), 0, 0x00891E);
}

// Runs one timed sprite whose sequence word sits at `offset` in a28_timers. A nonzero pause counts
// down and hides the sprite; on the call where the pause goes from 1 to 0 the sequence restarts
// for the next call. Reaching frame 6 sets a new pause of least pause + (mask AND random(127)) and
// skips drawing that call.
void Simulation::stepTimedSprite(uint32_t description, size_t offset) {
  // The description: the sequence's address, then x, y, frame offset, pause mask, least pause.
  const size_t pauseAt = offset + kTimedSpritePause;
  const int64_t pause = readWordAt(a28_timers, pauseAt);
  if (pause != 0) {
    writeWordAt(a28_timers, pauseAt, pause - 1);
    if (pause == 1) resetSequence(a28_timers, offset);
    return;
  }
  stepSequence(a28_timers, rom->readLong(description), offset);
  const int64_t frame = readWordAt(a28_timers, offset);
  if (frame == kTimedSpriteRestFrame) {
    const int64_t mask = rom->readWord(description + 10);
    writeWordAt(a28_timers, pauseAt, rom->readWord(description + 12) + (mask & random(127)));
    return;
  }
  const int64_t s = wordDiff(rom->readSignedWord(description + 4), camera_x);
  // Off screen the sprite still steps; only the drawing is skipped.
  if (s < -16 || s > 319) return;
  drawSprite(s + 128, rom->readSignedWord(description + 6) + 128,
             rom->readSignedWord(description + 8) + frame + areaItemCount, 0, kTimedSpriteTag);
}

// ---- Area 29 ----------------------------------------------------------------------------------

void Simulation::updateArea29() {
  const int64_t b = areaItemCount;
  // Eight lamp sprites, all frame b + 6, at fixed area positions.
  for (const auto& [lampX, lampY] : kA29Lamps) {
    drawAreaSprite(lampX, lampY, b + 6, 0, 0x008BA6, -48, 319);
  }

  // With flag_82d7 set, bit 10h is set in twelve bytes, every third one from 445 to 478, on every
  // call.
  if (flag_82d7 != 0) {
    for (size_t i = 0; i < kA29BridgeBytes; ++i) {
      changeCollisionByte(kA29BridgeFirst + 3 * i, 0xFF, kA29BridgeBit);
    }
    drawAreaSprite(1175, 200, b, 0, 0x008A84, -112, 320);
  }

  stepSequence(a29_anim, flag_82d8 != 0 ? kA29Fast : kA29Slow, 0);
  // Frame 4 opens the floor only once, since flag_82d9 is never cleared here. A hero who is not
  // jumping has settled, his y fraction and vy cleared.
  if (readWordAt(a29_anim, 0) == kA29DropFrame && flag_82d9 == 0) {
    // The floor opens under the hero: he drops through.
    flag_82d9 = kSet;
    if (jump == 0) {
      settled = 0;
      y = withoutFraction(y);
      vy = 0;
    }
  }
  // Before the drop the trap bytes get bit 20h set on every call; afterwards it is cleared on
  // every call.
  for (const size_t at : kA29TrapBytes) {
    if (flag_82d9 == 0) {
      changeCollisionByte(at, 0xFF, kA29TrapBit);
    } else {
      changeCollisionByte(at, static_cast<uint8_t>(~kA29TrapBit), 0);
    }
  }
  drawAreaSprite(1199, 296, b + readWordAt(a29_anim, 0), 0, 0x008B02, -32, 320);
}

// ---- Area 30 ----------------------------------------------------------------------------------

void Simulation::updateArea30() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  // The rope is updated only while flag_82e3 is set; both figures' scripts step on every call.
  if (flag_82e3 != 0) updateRope();
  stepScript(anim_8162, 0, kA30Script1, std::size(kA30Script1));
  drawAreaSprite(1076, 121, b + readWordAt(anim_8162, 0), 0, 0x008C02, -56, 320);
  stepScript(anim_8168, 0, kA30Script2, std::size(kA30Script2));
  drawAreaSprite(166, 166, b + 3 + readWordAt(anim_8168, 0), 0, 0x008C3C, -56, 320);
}

// ---- Area 31 ----------------------------------------------------------------------------------

void Simulation::updateArea31() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;

  // 0x04850000 is 1157.0, the same pixel a jumping hero is held at.
  if (flag_82f2 == 0 && x >= kA31LiftX) {
    if (jump != 0) {
      // A jumping hero is held at the edge, not taken.
      x = withWholePart(x, kA31HeldX);
    } else {
      // A hero on the ground is taken: flag_82bf is set, the standing animation starts, and the
      // carrier starts at (1100, -50) in 16.16 with 0.5 in both speeds.
      flag_82bf = kSet;
      setHeroAnimation(kSeqStand);
      writeLongAt(scripted_obj, kCarrierX, kCarrierStartX);
      writeLongAt(scripted_obj, kCarrierY, kCarrierStartY);
      writeLongAt(scripted_obj, kCarrierSpeedX, kCarrierStartSpeed);
      writeLongAt(scripted_obj, kCarrierSpeedY, kCarrierStartSpeed);
      writeWordAt(scripted_obj, kCarrierPhase, 0);
      writeWordAt(scripted_obj, kCarrierCount, 0);
      resetSequence(anim_8162, 0);
      flag_82f2 = kSet;
    }
  }

  // Frame base 14 is set on every call, before the return for a hero not yet taken.
  writeWordAt(frame_bases, 2 * 14, b);
  if (flag_82f2 == 0) return;

  // The sea music starts once; later calls find music already equal.
  if (music != kSeaMusic) {
    music = kSeaMusic;
    playMusic(kSeaMusic);
  }
  stepScript(anim_8162, 0, kCarrierFlies, std::size(kCarrierFlies));

  const int64_t phase = readWordAt(scripted_obj, kCarrierPhase);
  // Phase 2 no longer moves the carrier, and the mode changes on the call where the count reaches
  // 70 exactly.
  if (phase == 2) {
    // Down on the water: the count runs to the sea.
    const int64_t count = static_cast<uint16_t>(readWordAt(scripted_obj, kCarrierCount) + 1);
    writeWordAt(scripted_obj, kCarrierCount, count);
    if (count == kCarrierWait) setMode(kSeaMode);
  } else {
    writeLongAt(scripted_obj, kCarrierX,
                addLong(readSignedLongAt(scripted_obj, kCarrierX),
                        readSignedLongAt(scripted_obj, kCarrierSpeedX)));
    // Vertical speed is capped at 3.25 (0x34000) before gravity of 0.25 is added, so it never
    // exceeds 3.5. From 0.5 it goes 0.75, 1.0, 1.25 and so on.
    const int64_t speedY =
        addLong(std::min(readSignedLongAt(scripted_obj, kCarrierSpeedY), kCarrierFallMost),
                kCarrierGravity);
    writeLongAt(scripted_obj, kCarrierSpeedY, speedY);
    int64_t carrierY = addLong(readSignedLongAt(scripted_obj, kCarrierY), speedY);
    // The first pass beyond 24 makes the carrier bounce at -2.0 and lets the hero go with vy -1.25
    // and fall limit 120. The second pass puts it in phase 2 with no horizontal speed.
    if (wholePart(carrierY) > kCarrierLowest) {
      carrierY = withWholePart(carrierY, kCarrierLowest + 1);
      if (phase != 0) {
        writeWordAt(scripted_obj, kCarrierPhase, 2);
        writeLongAt(scripted_obj, kCarrierSpeedX, 0);
      } else {
        // The first touch: the carrier bounces and lets the hero go.
        writeLongAt(scripted_obj, kCarrierSpeedY, kCarrierBounce);
        writeWordAt(scripted_obj, kCarrierPhase, 1);
        vy = kLetGoSpeed;
        air = 1;
        settled = 0;
        fall_max = kLetGoFall;
        flag_82bf = 0;
        x = withoutFraction(x);
        y = withoutFraction(y);
        speed_r = 0;
        jump = 0;
      }
    }
    writeLongAt(scripted_obj, kCarrierY, carrierY);
  }
  // The carrier is drawn with flag 1 on every call while flag_82f2 is set, whatever its phase.
  drawAreaSprite(readSignedWordAt(scripted_obj, kCarrierX),
                 readSignedWordAt(scripted_obj, kCarrierY) + 128, b + readWordAt(anim_8162, 0), 1,
                 0x008D38, -48, 320);
}

// ---- Areas 32 and 33 --------------------------------------------------------------------------

void Simulation::updateArea32() {
  const int64_t b = areaItemCount;
  indoors = kIndoors;
  // While flag_82cc is set, the open script runs and bit 0 is cleared in eight bytes, every third
  // one from 277 to 298, on every call. Otherwise the shut script runs.
  if (flag_82cc != 0) {
    stepScript(anim_8186, 0, kA32Open, std::size(kA32Open));
    for (size_t i = 0; i < kA32GateBytes; ++i) {
      changeCollisionByte(kA32GateFirst + 3 * i, 0xFE, 0);
    }
  } else {
    stepScript(anim_8186, 0, kA32Shut, std::size(kA32Shut));
  }
  drawAreaSprite(735, 192, b + 14 + readWordAt(anim_8186, 0), 0, 0x008FAA, -64, 319);
  // Six frame-base words are rewritten on every call: 14 to b, 11 to b + 4, and 4 to 7 to b + 18,
  // 22, 26 and 30.
  writeWordAt(frame_bases, 2 * 14, b);
  writeWordAt(frame_bases, 2 * 11, b + 4);
  writeWordAt(frame_bases, 2 * 4, b + 18);
  writeWordAt(frame_bases, 2 * 5, b + 22);
  writeWordAt(frame_bases, 2 * 6, b + 26);
  writeWordAt(frame_bases, 2 * 7, b + 30);
}

// Area 33 only marks itself indoors and sets frame base 11 to the area's base.
void Simulation::updateArea33() {
  indoors = kIndoors;
  writeWordAt(frame_bases, 2 * 11, areaItemCount);
}

}  // namespace sim
