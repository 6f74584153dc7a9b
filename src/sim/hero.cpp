// The hero's movement, one V-blank at a time, as the console game moves him: a walk that speeds
// up through the walk speed table, a fixed jump impulse, gravity with a terminal speed, the water
// variant's strokes, the dying body, and pixel-by-pixel probes against the bound area's collision
// bitmap at fixed points of his 20 x 20 box. Owns the hero's movement fields of the state: x, y,
// vy, x_next, dx, fast, speed_l, speed_r, jump, air, settled, fall_max, stun, y_prev and the
// stroke fields.
#include <algorithm>
#include <string>

#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// Pixels per V-blank (16.16) by walk speed index: 1 pixel, then 1/8 more a step up to 2.
constexpr int64_t kWalkSpeeds[] = {0,       0x10000, 0x12000, 0x14000, 0x16000,
                                   0x18000, 0x1A000, 0x1C000, 0x1E000, 0x20000};
constexpr int64_t kTopWalkSpeed = 9;
// The most whole pixels one walk step can move (the top speed, 2 pixels, from any fraction).
constexpr int64_t kLargestWalk = 2;

constexpr int64_t kJumpImpulse = -0x3F000;
constexpr int64_t kSinkingJumpImpulse = -0x43000;
// Area 8's spring throws the hero higher when he jumps to the left from it.
constexpr int64_t kSpringArea = 8;
constexpr int64_t kSpringJumpImpulse = -0x47000;
constexpr int64_t kSinkingSpringJumpImpulse = -0x4B000;
constexpr int64_t kStrokeImpulse = -0x30000;
constexpr int64_t kGravity = 0x3B00;
constexpr int64_t kTerminalSpeed = 0x40000;
constexpr int64_t kTerminalFrom = 0x3C500;
constexpr int64_t kWaterSpeedCap = 0x14500;
constexpr int64_t kSinkStep = 0x2000;

// Jump kinds.
constexpr int64_t kJumpUp = 1;
constexpr int64_t kJumpLeft = 2;
constexpr int64_t kJumpRight = 3;

// Over 40 V-blanks at the terminal speed stun the hero for 100 V-blanks on landing.
constexpr int64_t kStunningFall = 40;
constexpr int64_t kStunVblanks = 100;

// The frames a jump waits for before it ends (read without the mirror bit).
constexpr int64_t kFrameNumberMask = 0x7F;
constexpr int64_t kJumpUpEndFrame = 23;
constexpr int64_t kSideJumpEndFrame = 16;

// The body lying still after dying on land, and the waits before a life is taken.
constexpr int64_t kLyingStillFrame = 27;
constexpr int64_t kLandDeathWait = 100;
constexpr int64_t kLongDeathWait = 120;  // after a hazard, and for a body afloat

// The probe points, relative to the top left of the hero's box.
constexpr int64_t kWallProbeRight = 19;
constexpr int64_t kWallProbeLeft = 5;
constexpr int64_t kWallProbeY = 10;
constexpr int64_t kHeadProbes[] = {6, 14, 18};
constexpr int64_t kFootLeft = 6;
constexpr int64_t kFootRight = 18;
constexpr int64_t kFeetY = 23;

// A coordinate as the console hands it to the collision test: its low 16 bits.
uint16_t coord(int64_t value) {
  return static_cast<uint16_t>(static_cast<uint64_t>(value));
}

// A 16-bit counter one down (or up), kept at its width.
int64_t wordPlus(int64_t value, int64_t delta) {
  return static_cast<uint16_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(delta));
}

// One step of the walk speed table in a direction (-1 left, 1 right): `speed` is the index of
// that direction, `other` the opposite one's. A saved index outside the table stops the game.
void walkStep(Simulation& s, int64_t& speed, int64_t& other, const char* field, int64_t sign) {
  if (speed < 0 || speed > kTopWalkSpeed) {
    s.stopWith(std::string(field) + " " + std::to_string(speed) +
               " lies outside the walk speed table (0..9)");
  }
  const int64_t k = std::min<int64_t>(speed, kTopWalkSpeed - 1) + 1;
  speed = k;
  other = 0;
  s.dx = 0;
  s.fast = 0;
  s.x_next = addLong(s.x, sign * kWalkSpeeds[k]);
  const int64_t change = asWord(wholePart(s.x_next) - wholePart(s.x));
  s.dx = change;
  s.fast = change != 1 && change != -1 ? 1 : 0;
  s.settled = 0;
}

}  // namespace

void Simulation::heroVblank(uint8_t padByte) {
  if (variant_ad != 0 && readByteAt(item_flags, 1) != 0) {
    moveHero(padByte);
    return;
  }
  stroke_ready = 0;
  stroke_stand = 0;
  surfaced = 0;
  if (dying >= 2) {
    dieHero();
    return;
  }
  if (stun != 0) {
    stun = wordPlus(stun, -1);
  } else {
    walkHero(padByte);
    probeWall();
    startJump(padByte);
    applyGravity();
    probeHead();
  }
  checkPlatforms();
  probeFeet();
  if (fast != 0) probeFeet();
  if (dying == 1) {
    // The death sequence waits until the hero stands, unless a hazard struck or he is in water.
    if (hazard_hit != 0) {
      dying = 2;
      setHeroAnimation(kSeqDieFromHazard);
    } else if (variant_ad != 0) {
      dying = 2;
      setHeroAnimation(kSeqDieInWater);
    } else if (settled != 0) {
      dying = 2;
      setHeroAnimation(kSeqDieOnLand);
    }
  }
}

void Simulation::moveHero(uint8_t padByte) {
  jump = 0;
  stroke_stand = 0;
  if (dying >= 2) {
    dieHero();
    return;
  }
  walkHero(padByte);
  probeWall();
  if (lock == 0) {
    if ((padByte & kPadC) == 0) {
      stroke_ready = 1;
    } else if (stroke_ready != 0) {
      // One stroke a press: the next needs C released for a V-blank. Straight up only from
      // standing.
      stroke_stand = settled != 0 || on_object != 0 ? 1 : 0;
      bool stroke = true;
      int64_t strokeDx = 0;
      uint32_t sequence = kSeqStand;
      if ((padByte & kPadLeft) != 0) {
        strokeDx = -1;
        sequence = kSeqStrokeLeft;
      } else if ((padByte & kPadRight) != 0) {
        strokeDx = 1;
        sequence = kSeqStrokeRight;
      } else {
        stroke = stroke_stand != 0;
      }
      if (stroke) {
        dx = strokeDx;
        stroke_ready = 0;
        settled = 0;
        fall_max = 0;
        vy = kStrokeImpulse;
        if (anim != sequence) setHeroAnimation(sequence);
      }
    }
  }
  applyGravity();
  probeHead();
  // At the surface the hero only breaks through with a stroke from standing; else he is held
  // 8 pixels under it with a small downward speed.
  const int64_t surfaceTop = asWord(water_surface - 8);
  if (surfaced == 0 && water_surface != 0 && asLong(vy) < 0 && wholePart(y) < surfaceTop) {
    if (stroke_stand != 0) {
      surfaced = 1;
    } else {
      y = withWholePart(y, surfaceTop);
      vy = fractionPart(vy);
    }
  }
  checkPlatforms();
  probeFeet();
  if (fast != 0) probeFeet();
  if (dying == 1) {
    dying = 2;
    setHeroAnimation(kSeqDieInWater);
  }
}

void Simulation::walkHero(uint8_t padByte) {
  if (lock != 0) return;
  if (jump == 0) {
    if (air != 0) {
      // In the air the walk keeps drifting the way it went.
      if (dx < 0) {
        walkLeft();
      } else if (dx > 0) {
        walkRight();
      }
      return;
    }
    if ((padByte & kPadLeft) != 0) {
      if (anim != kSeqWalkLeft) setHeroAnimation(kSeqWalkLeft);
      walkLeft();
    } else if ((padByte & kPadRight) != 0) {
      if (anim != kSeqWalkRight) setHeroAnimation(kSeqWalkRight);
      walkRight();
    } else {
      if (anim != kSeqStand) setHeroAnimation(kSeqStand);
      speed_l = 0;
      speed_r = 0;
      dx = 0;
      fast = 0;
      x = withoutFraction(x);
    }
  } else if (jump == kJumpLeft) {
    walkLeft();
  } else if (jump == kJumpRight) {
    walkRight();
  }
}

void Simulation::walkLeft() {
  walkStep(*this, speed_l, speed_r, "speed_l", -1);
}

void Simulation::walkRight() {
  walkStep(*this, speed_r, speed_l, "speed_r", 1);
}

void Simulation::probeWall() {
  if (dx == 0) return;
  // Every walk moves at most 2 pixels; a saved dx beyond that would probe for ever.
  if (dx < -kLargestWalk || dx > kLargestWalk) {
    stopWith("dx " + std::to_string(dx) + " is more than a walk moves in a V-blank (2 pixels)");
  }
  const int64_t sign = dx < 0 ? -1 : 1;
  const int64_t n = dx * sign;
  const int64_t hx = wholePart(x);
  const int64_t hy = wholePart(y);
  for (int64_t k = 0; k < n; ++k) {
    const int64_t px = sign > 0 ? hx + kWallProbeRight + k : hx + kWallProbeLeft - k;
    if (isSolid(coord(px), coord(hy + kWallProbeY))) {
      x = withWholePart(x, hx + k * sign);
      return;
    }
  }
  x = asLong(static_cast<uint64_t>(x_next));
}

void Simulation::probeHead() {
  if (asLong(static_cast<uint64_t>(vy)) >= 0) return;
  const int64_t hy = wholePart(y);
  if (areaMinY != 0) {
    // Areas with a top line stop the hero there and have no ceiling to probe.
    if (hy < areaMinY) y = withWholePart(y, areaMinY);
    return;
  }
  const int64_t risen = wordPlus(y_prev, -hy);
  if (risen == 0) return;
  const int64_t hx = wholePart(x);
  for (int64_t i = 1; i <= risen; ++i) {
    const uint16_t row = coord(wordPlus(y_prev, -i));
    for (int64_t probe : kHeadProbes) {
      if (isSolid(coord(hx + probe), row)) {
        y = withWholePart(y, row + 1);
        return;
      }
    }
  }
  y = withWholePart(y, wordPlus(y_prev, -risen));
}

void Simulation::probeFeet() {
  if (asLong(static_cast<uint64_t>(vy)) >= 0) {
    const int64_t hx = wholePart(x);
    const uint16_t feet = coord(wholePart(y) + kFeetY);
    const bool ground =
        isSolid(coord(hx + kFootLeft), feet) || isSolid(coord(hx + kFootRight), feet);
    if (ground || on_object != 0) {
      landHero();
      // On a platform the hero never counts as settled: the platform carries him.
      if (on_object != 0) settled = 0;
    }
  }
  endJump();
}

void Simulation::landHero() {
  vy = 0;
  air = 0;
  settled = 1;
  if (sinking != 0) return;
  y = withoutFraction(y);
  if (on_object == 0) y = withWholePart(y, wholePart(y) - 1);
  if (jump == 0) {
    if (fall_max > kStunningFall) {
      setHeroAnimation(kSeqStunned);
      stun = kStunVblanks;
    }
    fall_max = 0;
  }
}

void Simulation::endJump() {
  if (!heroOnLift() && on_object == 0 && settled == 0) return;
  if (jump == 0) return;
  const int64_t endFrame = jump == kJumpUp ? kJumpUpEndFrame : kSideJumpEndFrame;
  if ((sprite_frame & kFrameNumberMask) != endFrame) return;
  if (fall_max > kStunningFall) {
    setHeroAnimation(kSeqStunned);
    stun = kStunVblanks;
    fall_max = 0;
  }
  jump = 0;
}

void Simulation::startJump(uint8_t padByte) {
  if (lock != 0 || jump != 0 || air != 0 || (padByte & kPadC) == 0) return;
  // On a lift the hero keeps the lift's speed: the jump only changes his pose.
  if (!heroOnLift()) {
    if (area == kSpringArea && spring != 0 && dx < 0) {
      vy = sinking != 0 ? kSinkingSpringJumpImpulse : kSpringJumpImpulse;
    } else {
      vy = sinking != 0 ? kSinkingJumpImpulse : kJumpImpulse;
    }
  }
  jump = kJumpUp;
  settled = 0;
  fall_max = 0;
  uint32_t sequence = variant_ad != 0 ? kSeqJumpUpWater : kSeqJumpUp;
  if (dx > 0) {
    jump = kJumpRight;
    sequence = kSeqJumpRight;
  } else if (dx < 0) {
    jump = kJumpLeft;
    sequence = kSeqJumpLeft;
  }
  setHeroAnimation(sequence);
}

void Simulation::applyGravity() {
  y_prev = wholePart(y);
  if (settled != 0) {
    // Ground that gives way lets a standing hero sink.
    if (sinking != 0) {
      y = addLong(y, kSinkStep);
      settled = 0;
    }
    return;
  }
  const int64_t speed = asLong(static_cast<uint64_t>(vy));
  if (variant_ad != 0) {
    vy = addLong(std::min(speed, kWaterSpeedCap), kGravity);
    fall_max = 0;
  } else if (speed >= kTerminalFrom) {
    fall_max = wordPlus(fall_max, 1);
    vy = kTerminalSpeed;
  } else {
    vy = addLong(speed, kGravity);
  }
  y = addLong(y, vy);
  air = 1;
  settled = 0;
}

void Simulation::dieHero() {
  if (hazard_hit != 0 && death_timer == 0) death_timer = kLongDeathWait;
  if (variant_ad == 0) {
    probeFeet();
    if (sprite_frame == kLyingStillFrame && death_timer == 0) death_timer = kLandDeathWait;
    return;
  }
  // In water the body floats up a pixel a V-blank until a ceiling or its float line.
  const int64_t hx = wholePart(x);
  const int64_t hy = wholePart(y);
  bool stopped = false;
  for (int64_t probe : kHeadProbes) {
    if (isSolid(coord(hx + probe), coord(hy - 1))) stopped = true;
  }
  if (!stopped) {
    const int64_t up = asWord(hy - 1);
    const int64_t line = asWord(float_y);
    if (up <= line) {
      y = withWholePart(y, line);
      stopped = true;
    } else {
      y = withWholePart(y, up);
    }
  }
  if (stopped && death_timer == 0) death_timer = kLongDeathWait;
}

}  // namespace sim
