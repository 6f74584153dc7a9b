// One V-blank of the main game while no Screen is pending and no sub-game runs, in the console
// main loop's order: camera, animated blocks, the generator's seven steps, weather, the hero,
// the door rule, the action button, exits, effects, the star ring, panel, hero and objects, the
// area's routine, items, actors, the palette cycle, air, energy, death and then the tick's stage
// machine. Also the four sound requests, which only append to `sounds`, and the energy ramp.
// The state it owns: `pad` (after the door rule), `expression` (cleared every V-blank),
// `platforms` (cleared before the area's routine), `damage` under water and by the ramp,
// `energy_ramp`, `grace`, `dying`'s start and `death_timer`.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "sim/core_values.h"
#include "sim/fixed_point.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// The generator runs on its own seven times in every gameplay V-blank.
constexpr int kFrameRandomSteps = 7;

// Air under water: 1/8 unit of damage a V-blank once the grace has run out.
constexpr int64_t kDrowningDamage = 0x2000;
constexpr int64_t kWholeDeath = 64;
constexpr int64_t kAirGraceLimit = 279;
constexpr int64_t kAirGrace = 100;

// The energy ramp: bit 15 the direction (set: damage grows), the low 15 bits the V-blanks left.
constexpr uint32_t kRampGrows = 0x8000u;
constexpr uint32_t kRampCount = 0x7FFFu;

// A countdown's next value; a damaged save's extreme value wraps instead of overflowing.
int64_t countDown(int64_t value) {
  return static_cast<int64_t>(static_cast<uint64_t>(value) - 1);
}

}  // namespace

void Simulation::playEffect(int64_t n) {
  sounds.push_back({kSoundEffect, static_cast<uint16_t>(n)});
}

void Simulation::playMusic(int64_t n) {
  sounds.push_back({kSoundMusic, static_cast<uint16_t>(n)});
}

void Simulation::pauseSound() {
  sounds.push_back({kSoundSilence, 0});
}

void Simulation::resumeSound() {
  sounds.push_back({kSoundResume, 0});
}

void Simulation::gameFrame(uint8_t padByte, int32_t eventLength, int32_t livesLength,
                           OutcomeHook hook) {
  stopReason.clear();
  endText.clear();
  paused = 0;
  eventScreenLength = eventLength;
  livesScreenLength = livesLength;
  outcomeHook = std::move(hook);
  suspending = eventLength == -1;
  pad = padByte;
  tickSpriteCalls.clear();
  screens.clear();

  centreCamera();
  try {
    stepAreaBlockAnimations();
    for (int i = 0; i < kFrameRandomSteps; ++i) stepRandom();
    updateItemFlags();
    scheduleRain();
    if (flag_82bf == 0 && !heroRidingLift()) heroVblank(pad);

    startSpriteList();

    pad = doorRulePad(pad);
    heroAction(pad);
    useObject();
    takeExits();
    updateEffects();
    drawStarRing();
    drawPanel();
    drawHero();
    expression = 0;
    drawRainAndSparkles();
    drawObjects();
    updateSparkles();

    std::fill(platforms.begin(), platforms.end(), 0);
    runAreaHandler();
    updateItems();
    updateActors();
    cyclePalette();

    stepAir();
    stepEnergyRamp();
    step_stage = 0;

    stepDeath();

    // The game ended in this frame: no stage machine and no further check.
    if (!endText.empty()) return;
    runStages(1, pad);
  } catch (const Stop&) {
  } catch (const Suspend&) {
  }
  if (!stopReason.empty()) return;
  checkUnexportedRom();
}

uint8_t Simulation::doorRulePad(uint8_t padByte) {
  // UP without LEFT or RIGHT (DOWN does not matter) in an open door acts as B.
  if ((padByte & kPadUp) == 0 || (padByte & (kPadLeft | kPadRight)) != 0) return padByte;
  if (openDoorAtHero() < 0) return padByte;
  return static_cast<uint8_t>(padByte | kPadB);
}

void Simulation::stepAir() {
  // Air under water, unless the hero carries what lets him breathe (item flag 0).
  if (variant_ad != 0 && readByteAt(item_flags, 0) == 0) {
    if (grace != 0) {
      grace = countDown(grace);
    } else {
      addDamage(kDrowningDamage, true);
      expression = kExpressionStrained;
    }
  } else if (variant_ad == 0 && grace <= kAirGraceLimit) {
    grace = kAirGrace;
  }
}

void Simulation::stepDeath() {
  // Death: a full damage bar starts it; the death sequence's countdown then takes a life.
  if (wholePart(damage) == kWholeDeath && dying == 0) dying = 1;
  if (dying != 0 && death_timer != 0) {
    death_timer = countDown(death_timer);
    if (death_timer == 0) {
      if (!deathEndsGame()) {
        loseLife();
        respawn_pending = 1;
        lifeLost();
      } else {
        gameOver();
      }
    }
  }
}

void Simulation::stepEnergyRamp() {
  const uint32_t ramp = static_cast<uint32_t>(energy_ramp);
  const uint32_t left = ramp & kRampCount;
  if (left == 0) return;
  const int64_t whole = wholePart(damage);
  if ((ramp & kRampGrows) != 0) {
    const bool infinite = (cheats & kCheatInfiniteEnergy) != 0;
    const int64_t grown = whole + (infinite ? 0 : 1);
    damage = withWholePart(damage, std::min(grown, kWholeDeath));
    if (!infinite && grown < kWholeDeath) playEffect(kEffectHurt);
    energy_ramp = (left - 1) | kRampGrows;
  } else {
    damage = whole > 0 ? withWholePart(damage, whole - 1) : 0;
    energy_ramp = left - 1;
  }
}

}  // namespace sim
