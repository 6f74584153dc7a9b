// The game flow around the hero: the resumable stage machine at the end of every gameplay V-blank
// (the return after a lost life, the pending sub-game, the all-stars event, the inventory, event
// and timed screens, the wait for START), the action button, doors, area exits, the hero resets,
// the weather, locked doors that open by animation, and the cheat life the trace tools replay.
// The state it owns: `step_stage`, `respawn_pending`, `event`, `idle_timer`, `flag_830a`,
// `pause_delay`, `lock`, `action_done`, `facing`, the restart point, the rain fields,
// `door_states`' locked-door records and `item_flags`.
#include <algorithm>
#include <cstdint>
#include <string>

#include "sim/core_values.h"
#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/simulation.h"

namespace sim {
namespace {

constexpr int64_t kStageDone = 99;

// The hero's reset values.
constexpr int64_t kResetGrace = 100;
constexpr int64_t kRespawnGrace = 300;

// The door table's lockable doors, and the picture of a locked door that opens.
constexpr uint32_t kLockedDoorSequence = 0x99A2;
constexpr size_t kLockedDoorRecordBytes = 8;
constexpr int64_t kLockedDoorOpenFrame = 4;
constexpr int64_t kLockedDoorTag = 0x0099A0;
constexpr int64_t kEffectDoorOpen = 2;

// Exits: a hero above row 0 leaves by the top, one at row 168 or below by the bottom.
constexpr int64_t kBottomRow = 168;
constexpr int64_t kArrivalFromBelow = 168;
constexpr int64_t kArrivalFromAbove = 1;
// Area 10's top exits open only right of x 1400; area 29 has a second pair of bottom exits (four
// signed words each) at 1E9Ch for x 1169..1243.
constexpr int64_t kArea10TopExitX = 1400;
constexpr uint32_t kArea29BottomExits = 0x1E9C;
constexpr int64_t kArea29ExitLeft = 1169;
constexpr int64_t kArea29ExitRight = 1243;

// The rain: its length and the wait before the next shower, four words each.
constexpr uint32_t kRainLengths = 0x4A22;
constexpr int64_t kRainRampFull = 112;
constexpr int64_t kRainDropFrame = 78;
constexpr int64_t kRainDropTag = 0x0049A8;
constexpr int64_t kSparkleFrame = 10;
constexpr int64_t kSparkleTag = 0x0049DE;
constexpr int kSparkles = 8;

// The timed event screen 21 and the all-stars event 14.
constexpr int64_t kEventAllStars = 14;
constexpr int64_t kEventHint = 21;
constexpr int64_t kHintFirst = 10800;
constexpr int64_t kHintSecond = 18000;
constexpr int64_t kHintAgain = 3600;

// The START wait in V-blanks.
constexpr int64_t kStartWait50Hz = 75;
constexpr int64_t kStartWait60Hz = 90;

// The objects whose carrying sets item flags 0..7.
constexpr int64_t kItemFlagObjects[8] = {20, 23, 8, 50, 24, 26, 48, 58};

// Sums on values a loaded save may hold at any size wrap instead of overflowing.
int64_t plus(int64_t value, int64_t delta) {
  return static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(delta));
}

}  // namespace

void Simulation::runStages(int64_t stage, uint8_t padByte) {
  for (;;) {
    if (stage == kStageDone) {
      step_stage = 0;
      return;
    }
    step_stage = stage;
    switch (stage) {
      case 1:
        if (respawn_pending != 0) {
          respawn_pending = 0;
          respawnHero();
        }
        stage = 2;
        break;
      case 2:
        if (!endText.empty()) return;
        if (mode != 0) {
          if (outcomeHook) {
            resolveSubgame();
            if (!endText.empty()) return;
          } else {
            setUpSubgame();
            throw Suspend{};
          }
        }
        stage = 3;
        break;
      case 3:
        checkAllStars();
        stage = 4;
        break;
      case 4:
        openInventory(padByte);
        stage = 5;
        break;
      case 5:
        playPendingEvent();
        stage = 6;
        break;
      case 6:
        timedScreens();
        stage = 7;
        break;
      case 7:
        // The last stage: the machine is done.
        startWait(padByte);
        step_stage = 0;
        return;
      case 8:
        applySubgameLoss();
        if (!endText.empty()) return;
        stage = 9;
        break;
      case 9:
        returnFromSubgame();
        if (!endText.empty()) return;
        stage = 10;
        break;
      case 10:
        playPendingEvent();
        stage = 3;
        break;
      default:
        stopWith("a step stage " + std::to_string(stage));
    }
  }
}

bool Simulation::checkAllStars() {
  const bool left = flag_82fa != 0 || stars_left != 0;
  if (!left) {
    flag_82fa = 0xFF;
    event = kEventAllStars;
  }
  return left;
}

void Simulation::setMode(int64_t n) {
  if (mode == 0) mode = n;
}

void Simulation::playPendingEvent() {
  if (event == 0) return;
  const int64_t number = event;
  event = 0;
  beginScreen(kEventScreen, static_cast<uint64_t>(number));
  // Known length (the replays): the rest of the screen at once.
  for (int32_t i = 1; i < eventScreenLength; ++i) drawScreenFrame();
  endScreen();
}

void Simulation::timedScreens() {
  if (flag_8309 != 0) return;
  idle_timer = static_cast<uint16_t>(plus(idle_timer, 1));
  const int64_t t = idle_timer;
  if (flag_830a == 0) {
    if (t == kHintFirst) event = kEventHint;
    if (t == kHintSecond) {
      flag_830a = 0xFF;
      idle_timer = 0;
      event = kEventHint;
    }
  } else if (t == kHintAgain) {
    idle_timer = 0;
    event = kEventHint;
  }
  playPendingEvent();
}

void Simulation::startWait(uint8_t padByte) {
  const int64_t limit = refresh_hz == 60 ? kStartWait60Hz : kStartWait50Hz;
  if (pause_delay < limit) {
    pause_delay = pause_delay + 1;
  } else if ((padByte & kPadStart) != 0) {
    paused = 1;
    pause_delay = 0;
    pauseSound();
    resumeSound();
  }
}

void Simulation::grantCheatLife() {
  lives = static_cast<uint16_t>(plus(lives, 1));
  cheat_left = plus(cheat_left, -1);
  // Before a closing resume, so that the sound driver runs on after the two.
  const bool endsInResume = !sounds.empty() && sounds.back().kind == kSoundResume;
  const auto at = endsInResume ? sounds.end() - 1 : sounds.end();
  sounds.insert(at, {SoundCommand{kSoundResume, 0}, SoundCommand{kSoundEffect, kEffectExtraLife}});
}

void Simulation::respawnHero() {
  resetHero();
  area = restart_area;
  loadArea(area);
  x = asWord(restart_x) * 65536;
  y = asWord(restart_y) * 65536;
  centreCamera();
  enterArea();
  dying = 0;
  death_timer = 0;
  grace = kRespawnGrace;
}

void Simulation::resetHeroKeepPosition() {
  flag_82bf = 0;
  sprite_frame = 0;
  expression = 0;
  settled = 0;
  jump = 0;
  dx = 0;
  fast = 0;
  dying = 0;
  death_timer = 0;
  y_prev = 0;
  sprite_x = 0;
  vy = 0;
  hazard_hit = 0;
  speed_l = 0;
  speed_r = 0;
  fall_max = 0;
  stun = 0;
  anim_count = 0;
  anim_index = 0;
  lock = 0;
  facing = 0;
  action_done = 0;
  variant_ad = 0;
  on_object = 0;
  stroke_ready = 0;
  stroke_stand = 0;
  surfaced = 0;
  anim = kSeqStand;
  air = 1;
  grace = kResetGrace;
}

void Simulation::resetHeroKeepEnergy() {
  resetHeroKeepPosition();
  x = 0;
  y = 0;
}

void Simulation::resetHero() {
  resetHeroKeepEnergy();
  damage = 0;
  damage_show = 0;
  energy_ramp = 0;
}

void Simulation::heroAction(uint8_t padByte) {
  if (stun != 0 || dying != 0) return;
  writeWordAt(inventory, 0, 0xFFFF);
  if (dx != 0) facing = dx;
  switch (lock) {
    case 0:
      if (heroRidingLift() || jump != 0 || settled == 0 || (padByte & kPadB) == 0 ||
          readWordAt(inv_timers, 8) != 0 || flag_82bf != 0) {
        return;
      }
      lock = 1;
      action_done = 0;
      dx = 0;
      return;
    case 1: {
      const uint32_t sequence = facing < 0 ? kSeqActionLeft : kSeqActionRight;
      sprite_frame = rom->readWord(sequence + 4);
      setHeroAnimation(sequence);
      lock = 2;
      return;
    }
    case 2:
      if (anim_index == 3 && action_done == 0) {
        action_done = 0xFF;
        // The first that takes the press acts: a lift, a door, the area's place actions, then
        // picking up or dropping.
        if (!(lift_near != 0 && startLift()) && !enterDoor() && !placeAction()) {
          const int64_t record = objectAtHero();
          if (record >= 0) {
            pickUpObject(record);
          } else {
            dropObject();
          }
        }
      }
      if (sprite_frame == 0) {
        setHeroAnimation(kSeqStand);
        lock = 0;
      }
      return;
    default:
      return;
  }
}

int64_t Simulation::openDoorAtHero() {
  const uint32_t locks = static_cast<uint32_t>(door_locks);
  const size_t doors = std::min(world->doors.size(), kLockableDoors);
  for (size_t i = 0; i < doors; ++i) {
    const world::Door& door = world->doors[i];
    if (door.area != area || (locks >> (31 - i) & 1) != 0) continue;
    if (heroTouches(door.rect[0], door.rect[1], door.rect[2], door.rect[3])) {
      return static_cast<int64_t>(i);
    }
  }
  return -1;
}

bool Simulation::enterDoor() {
  const int64_t number = openDoorAtHero();
  if (number < 0) return false;
  const world::Door door = world->doors[static_cast<size_t>(number)];
  x = int64_t{door.x} * 65536;
  y = int64_t{door.y} * 65536;
  area = door.target;
  restart_x = static_cast<uint16_t>(door.x);
  restart_y = static_cast<uint16_t>(door.y);
  restart_area = door.target;
  lock = 0;
  setHeroAnimation(kSeqStand);
  loadArea(door.target);
  centreCamera();
  enterArea();
  return true;
}

void Simulation::takeExits() {
  if (currentArea == nullptr) stopWith("an area without a map");
  const int64_t hx = heroX();
  const int64_t hy = heroY();
  world::Exit first;
  world::Exit second;
  int64_t arrival = 0;
  if (hy < 0) {
    if (area == 10 && hx < kArea10TopExitX) return;
    first = currentArea->exits_top[0];
    second = currentArea->exits_top[1];
    arrival = kArrivalFromBelow;
  } else if (hy < kBottomRow) {
    if ((area >= 34 && area <= 40) || area == 47) takeSideExits();
    return;
  } else {
    if (area == 29 && hx >= kArea29ExitLeft && hx <= kArea29ExitRight) {
      auto romExit = [this](uint32_t at) {
        return world::Exit{static_cast<int16_t>(rom->readSignedWord(at)),
                           static_cast<int16_t>(rom->readSignedWord(at + 2)),
                           static_cast<int16_t>(rom->readSignedWord(at + 4)),
                           static_cast<int16_t>(rom->readSignedWord(at + 6))};
      };
      first = romExit(kArea29BottomExits);
      second = romExit(kArea29BottomExits + 8);
    } else {
      first = currentArea->exits_bottom[0];
      second = currentArea->exits_bottom[1];
    }
    arrival = kArrivalFromAbove;
  }

  world::Exit exit;
  if (hx <= first.threshold) {
    exit = first;
  } else if (hx < second.threshold) {
    return;
  } else {
    exit = second;
  }
  if (exit.area == area) return;

  restart_x = static_cast<uint16_t>(exit.x);
  restart_y = static_cast<uint16_t>(exit.y);
  restart_area = exit.area;
  y = withWholePart(y, arrival);
  x = asLong(static_cast<uint64_t>(hx - areaOriginX) * 65536 + fractionPart(x));
  area = exit.area;
  loadArea(exit.area);
  x = withWholePart(x, heroX() + areaOriginX);
  // An exit without a place of its own makes the arrival the restart point.
  if (exit.x < 0) {
    restart_x = static_cast<uint16_t>(heroX());
    restart_y = static_cast<uint16_t>(heroY());
    restart_area = area;
  }
  centreCamera();
  enterArea();
}

void Simulation::takeSideExits() {
  const world::Edge* edge = nullptr;
  for (const world::Edge& candidate : world->edges) {
    if (candidate.area == area) {
      edge = &candidate;
      break;
    }
  }
  if (edge == nullptr) return;
  const int64_t hx = heroX();
  world::Exit exit;
  if (hx < edge->left.threshold) {
    exit = edge->left;
  } else if (hx > edge->right.threshold) {
    exit = edge->right;
  } else {
    return;
  }
  resetHeroKeepEnergy();
  x = int64_t{exit.x} * 65536;
  y = int64_t{exit.y} * 65536;
  area = exit.area;
  restart_x = static_cast<uint16_t>(exit.x);
  restart_y = static_cast<uint16_t>(exit.y);
  restart_area = exit.area;
  loadArea(exit.area);
  centreCamera();
  enterArea();
}

void Simulation::stepLockedDoor(int64_t record, int64_t door, int64_t doorX, int64_t doorY) {
  const size_t at = kLockedDoorRecordBytes * static_cast<size_t>(record);
  const int64_t state = readWordAt(door_states, at);
  if (state == 1) {
    // The record's frame, countdown and index follow its state word.
    stepSequence(door_states, kLockedDoorSequence, at + 2);
    if (readWordAt(door_states, at + 2) == kLockedDoorOpenFrame) {
      writeWordAt(door_states, at, 2);
      // The console clears the bit by a register number, taken modulo 32.
      const auto bit = static_cast<unsigned>((31 - static_cast<uint64_t>(door)) & 31);
      door_locks = static_cast<uint32_t>(door_locks) & ~(1u << bit);
      score = static_cast<uint16_t>(plus(score, 100));
      flag_82fc = 0xFF;
      playEffect(kEffectDoorOpen);
      return;
    }
  }
  if (state != 0 && state != 1) return;
  const int64_t sx =
      asWord(static_cast<int64_t>(static_cast<uint64_t>(doorX) - static_cast<uint64_t>(camera_x)));
  if (sx >= -24 && sx <= 319) {
    drawSprite(sx + 128, doorY + 128, areaItemCount + readSignedWordAt(door_states, at + 2), 0,
               kLockedDoorTag);
  }
}

void Simulation::scheduleRain() {
  if (rain_left != 0) return;
  rain_wait = static_cast<uint16_t>(plus(rain_wait, -1));
  if (rain_wait != 0) return;
  rain_left = readRomTableWord(kRainLengths, random(127) & 3);
  rain_ramp = 0;
  rain_wait = readRomTableWord(kRainWaits, random(127) & 3);
}

void Simulation::drawRainAndSparkles() {
  if (area == 43 && flag_8305 != 0) {
    for (int i = 0; i < kSparkles; ++i) {
      const int64_t sy = random(184);
      const int64_t sx = random(312);
      drawSprite(sx + 128, sy + 128, areaItemCount + kSparkleFrame, 0x10, kSparkleTag);
    }
    return;
  }
  if (rain_left == 0) return;
  rain_left = plus(rain_left, -1);
  if (rain_ramp < kRainRampFull) rain_ramp = rain_ramp + 1;
  if (indoors != 0) return;
  expression = kExpressionStrained;
  const int64_t drops =
      rain_ramp == kRainRampFull ? std::min<int64_t>(rain_left / 16, 7) : rain_ramp / 16;
  for (int64_t i = 0; i <= drops; ++i) {
    const int64_t sy = random(184);
    const int64_t sx = random(312);
    drawSprite(sx + 128, sy + 128, kRainDropFrame, 0x10, kRainDropTag);
  }
}

void Simulation::updateItemFlags() {
  for (size_t flag = 0; flag < 8; ++flag) {
    bool carried = false;
    for (size_t word = 1; word <= 4; ++word) {
      if (readSignedWordAt(inventory, 2 * word) == kItemFlagObjects[flag]) carried = true;
    }
    writeByteAt(item_flags, flag, carried ? 0xFF : 0);
  }
}

}  // namespace sim
