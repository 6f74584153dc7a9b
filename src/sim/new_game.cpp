// A new game as the console game starts one when the player leaves the title: a fresh state
// (keeping the V-blank rate, the language, the music and the tower's edge bytes), the fixed seed,
// the start values of the counters, objects, lifts, platforms and area routines, and the hero at
// his start place in area 21, loaded and entered. The state it owns: everything it resets.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "sim/core_values.h"
#include "sim/simulation.h"

namespace sim {
namespace {

constexpr uint32_t kRandomSeed = 0xE7190345u;

// ROM tables a new game copies: the door locks, the objects, the lifts and the four platforms.
constexpr uint32_t kDoorLocks = 0x25E0;
constexpr uint32_t kObjectTable = 0x2B68;
constexpr uint32_t kLiftTable = 0x65B4;
constexpr uint32_t kPlatformRecords[4] = {0xA9C0, 0xA9CC, 0xA9D8, 0xA9F0};
constexpr size_t kPlatformRecordBytes = 12;

constexpr int64_t kStartArea = 21;
constexpr int64_t kStartX = 160;
constexpr int64_t kStartY = 152;
constexpr int64_t kStartLives = 2;
constexpr int64_t kStartStars = 250;
constexpr int64_t kPhaseWait = 5;

constexpr size_t kParticleRecords = 6;
constexpr size_t kParticleRecordBytes = 10;

}  // namespace

bool Simulation::newGame(int64_t extraLives) {
  const int64_t keptHz = refresh_hz;
  const int64_t keptLanguage = language;
  const int64_t keptMusic = music;
  const int64_t keptMusicWait = music_wait;
  Bytes keptEdge = std::move(tower_edge);
  state() = GameState{};
  refresh_hz = keptHz;
  language = keptLanguage;
  music = keptMusic;
  music_wait = keptMusicWait;
  tower_edge = std::move(keptEdge);
  stopReason.clear();
  endText.clear();

  try {
    cheat_left = 1;
    rng = kRandomSeed;
    initGameCounters();
    lives = static_cast<uint16_t>(static_cast<uint64_t>(lives) + static_cast<uint64_t>(extraLives));
    if (extraLives != 0) playEffect(kEffectExtraLife);
    placeHeroAtStart();

    random(127);  // drawn and not kept: no rain at the start
    rain_wait = readRomTableWord(kRainWaits, random(127) & 3);
    rain_ramp = 0;

    writeWordAt(chain, 2, 4);
    writeWordAt(chain, 4, 0);
    for (size_t word = 1; word <= 4; ++word) writeWordAt(inventory, 2 * word, 0xFFFF);

    for (size_t i = 0; i < objects.size(); ++i) {
      objects[i] = static_cast<uint8_t>(rom->readByte(kObjectTable + static_cast<uint32_t>(i)));
    }
    for (size_t i = 0; i < lifts.size(); ++i) {
      lifts[i] = static_cast<uint8_t>(rom->readByte(kLiftTable + static_cast<uint32_t>(i)));
    }
    for (size_t r = 0; r < 4; ++r) {
      for (size_t i = 0; i < kPlatformRecordBytes; ++i) {
        writeByteAt(platform_recs, r * kPlatformRecordBytes + i,
                    rom->readByte(kPlatformRecords[r] + static_cast<uint32_t>(i)));
      }
    }

    bob_phase = 0;
    bob_base = 0xA00000;
    a13_y = 0xB80000;

    area = kStartArea;
    restart_x = kStartX;
    restart_y = kStartY;
    restart_area = kStartArea;
    loadArea(kStartArea);

    for (size_t i = 0; i < kParticleRecords; ++i) {
      writeWordAt(particles, i * kParticleRecordBytes, 0xFFFF);
    }
    particle_timer = 0;
    writeWordAt(a1_walker, 0, 0x064A);
    writeWordAt(a1_walker, 4, 0x0020);
    writeWordAt(a1_walker, 28, 0x064C);
    writeWordAt(a1_walker, 30, 0x0028);
    writeWordAt(a1_walker, 32, 0x000A);
    writeWordAt(a1_walker, 34, 0x000A);

    centreCamera();
    enterArea();
  } catch (const Stop&) {
  } catch (const Suspend&) {
  }
  checkUnexportedRom();
  return stopReason.empty();
}

void Simulation::initGameCounters() {
  door_locks = rom->readLong(kDoorLocks);
  std::fill(door_states.begin(), door_states.end(), 0);
  for (size_t i = 0; i < 4; ++i) writeWordAt(hazard_phases, 2 * i, static_cast<int64_t>(i));
  hazard_phase_timer = kPhaseWait;
  const int64_t starPhases[6] = {52, 53, 54, 55, 54, 53};
  for (size_t i = 0; i < 6; ++i) writeWordAt(star_phases, 2 * i, starPhases[i]);
  star_phase_timer = kPhaseWait;
  on_object = 0;
  palette_variant = 0;
  palette_timer = kPaletteWait;
  stars_left = kStartStars;
  score = 0;
  lives = kStartLives;

  const int64_t guard[4] = {0x058A, 0x0000, 0x0021, 0x0000};
  for (size_t i = 0; i < 4; ++i) writeWordAt(a10_guard, 2 * i, guard[i]);
  w825e = 127;
  const int64_t gate[6] = {0x0094, 0x0000, 0x0000, 0x0D00, 0x0000, 0x0800};
  for (size_t i = 0; i < 6; ++i) writeWordAt(a42_gate, 2 * i, gate[i]);
  writeWordAt(a16_exit, 0, 0x0068);
  writeWordAt(a16_exit, 4, 0x0030);
  writeWordAt(a16, 0, 0x0300);
  writeWordAt(a16, 2, 0x0001);
  writeWordAt(a16, 4, 0x0000);
  writeWordAt(a16, 8, 0x0300);
  writeWordAt(a16, 10, 0x000A);
  resetSequence(a16_anim, 0);
  const int64_t area9Start[8] = {0x01AE, 0x0000, 0x0043, 0x0000, 0x0000, 0x0000, 0x0000, 0x0014};
  for (size_t i = 0; i < 8; ++i) writeWordAt(area9, 2 * i, area9Start[i]);
}

void Simulation::placeHeroAtStart() {
  resetHero();
  x = kStartX * 65536;
  y = kStartY * 65536;
}

}  // namespace sim
