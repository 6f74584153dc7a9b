// The sub-game framework: what the five full-screen sub-games share. The hero is saved before a
// sub-game and brought back after it, the sub-game RAM is cleared, each sub-game is set up and
// stepped by its number, and its result word leads back into the platform game: a lost life, the
// return place and music, or the game's end. A sub-game can also be settled at once from the
// outcome hook of the trace replays instead of being played.
// The state it owns: `in_subgame`, `sub_result`, `sub_lost`, `w910c`, the saved hero (`push_*`)
// and, between a sub-game's set-up and its end, the whole of `sub_ram`.
#include <algorithm>
#include <cstdint>
#include <string>

#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/simulation.h"
#include "sim/state_fields.h"

namespace sim {
namespace {

// Sub-game RAM words the framework reads and clears.
constexpr uint32_t kSubResult = 0x90FE;     // the result word: 0 or more won, -1 lost
constexpr uint32_t kSubWord910c = 0x910C;   // copied to `w910c` after every V-blank
constexpr uint32_t kSubClearByte = 0x9122;  // cleared by every sub-game's set-up
constexpr uint32_t kSubClearWord = 0x9114;  // likewise

// The sub-game numbers.
constexpr int64_t kSlidingPuzzle = 0;
constexpr int64_t kSwapPuzzle = 1;
constexpr int64_t kSea = 2;
constexpr int64_t kMinecart = 4;
constexpr int64_t kArcheryFirst = 5;
constexpr int64_t kArcheryLast = 8;
constexpr int64_t kTower = 9;

// The places the platform game goes on from after the sea, archery and the tower.
struct ReturnPlace {
  int64_t x;
  int64_t y;
  int64_t area;
};
constexpr ReturnPlace kSeaWon{857, 104, 11};
constexpr ReturnPlace kSeaLost{1125, 56, 31};
constexpr ReturnPlace kArcheryWon{992, 136, 45};
constexpr ReturnPlace kArcheryLost{1773, 120, 18};
constexpr int64_t kSeaMusic = 12;
constexpr int64_t kArcheryWonMusic = 3;
constexpr int64_t kArcheryLostMusic = 12;

// The minecart's return places by the exit it took (r 0..3); row 4 serves a loss (-1) and any
// other number.
struct MinecartExit {
  ReturnPlace place;
  int64_t music;
};
constexpr MinecartExit kMinecartExits[] = {
    {{1475, 40, 16}, 6}, {{2819, 72, 11}, 12}, {{2021, 104, 10}, 12},
    {{2, 8, 19}, 12},    {{148, 40, 16}, 12},
};
constexpr int64_t kMinecartOtherRow = 4;
constexpr int64_t kMinecartLostMusic = 6;
// Exit 3 leaves the hero leaping up out of the cart at the left edge of area 19; his restart
// point there is the ledge beside it.
constexpr int64_t kMinecartLeapExit = 3;
constexpr int64_t kMinecartLeapVy = -0x3F000;
constexpr int64_t kMinecartLeapJump = 3;
constexpr int64_t kMinecartRestartX = 36;
constexpr int64_t kMinecartRestartY = 72;
// What the minecart's return writes into area 16's cart record (bytes 0, 1, 4, 5 of `a16_exit`).
constexpr uint8_t kCartExitBytes[4][2] = {{0, 0}, {1, 0x68}, {4, 0}, {5, 0x30}};
// Bytes 16..19 of `scripted_obj` (the sea's object) cleared at the sea's return.
constexpr size_t kScriptedObjClearFirst = 16;
constexpr size_t kScriptedObjClearLast = 19;

constexpr char kTowerBeaten[] = "the end (Vorn beaten)";

bool isArchery(int64_t n) {
  return n >= kArcheryFirst && n <= kArcheryLast;
}

// The rows of the state-field table from `first` to `last`, in its order.
template <typename Each>
void forFieldRows(const char* first, const char* last, Each each) {
  const auto& table = stateFieldTable();
  const auto from = std::find_if(table.begin(), table.end(), [&](const StateField& row) {
    return std::string(row.name) == first;
  });
  const auto to = std::find_if(table.begin(), table.end(), [&](const StateField& row) {
    return std::string(row.name) == last;
  });
  if (from == table.end() || to == table.end()) return;
  for (auto row = from; row <= to; ++row) each(*row);
}

}  // namespace

void Simulation::pushHero() {
  push_sprite_x = sprite_x;
  push_x = x;
  push_y = y;
  push_vy = vy;
  push_frame = sprite_frame;
  push_anim = anim;
  push_camera = camera_x;
  push_damage = damage;
  push_shown = damage_show;
  push_music = music;
}

void Simulation::clearSubgameState() {
  writeSubByte(kSubClearByte, 0);
  writeSubWord(kSubClearWord, 0);
  lock = 0;
  expression = 0;
}

void Simulation::popHero() {
  // The console restores the saved longs' high words only: the low words of the damage and the
  // vertical speed stay as the sub-game left them.
  damage_show = push_shown;
  damage = asLong((static_cast<uint64_t>(push_damage) & 0xFFFF0000u) |
                  (static_cast<uint64_t>(damage) & 0xFFFFu));
  camera_x = push_camera;
  sprite_frame = push_frame;
  anim = push_anim;
  vy = asLong((static_cast<uint64_t>(push_vy) & 0xFFFF0000u) |
              (static_cast<uint64_t>(vy) & 0xFFFFu));
  x = push_x;
  y = push_y;
  sprite_x = push_sprite_x;
  lock = 0;
}

void Simulation::readSubgameItems(uint32_t at, std::vector<world::Item>& items) {
  if (!items.empty()) return;
  for (;; at += 10) {
    if (rom->readFailed()) break;
    const int64_t flag = rom->readWord(at);
    if (flag == 0xFFFF || rom->readFailed()) break;
    world::Item item;
    item.flag = static_cast<uint16_t>(flag);
    item.type = static_cast<int16_t>(rom->readSignedWord(at + 2));
    item.x = static_cast<int16_t>(rom->readSignedWord(at + 4));
    item.y = static_cast<int16_t>(rom->readSignedWord(at + 6));
    item.frame = static_cast<uint16_t>(rom->readWord(at + 8));
    if (rom->readFailed()) break;
    items.push_back(item);
  }
}

void Simulation::setUpSubgame() {
  stopPaletteChange();
  pause_delay = 0;
  pushHero();
  std::fill(sub_ram.begin(), sub_ram.end(), uint8_t{0});
  const int64_t n = mode;
  if (n == kSlidingPuzzle || n == kSwapPuzzle) {
    setUpSwapPuzzle();
  } else if (n == kSea) {
    setUpSea();
  } else if (n == kMinecart) {
    setUpMinecart();
  } else if (isArchery(n)) {
    setUpArchery();
  } else if (n == kTower) {
    setUpTower();
  } else {
    stopWith("subgame " + std::to_string(n) + "'s set-up (S7)");
  }
  in_subgame = 1;
}

std::string Simulation::stepSubgame(uint8_t padByte, int64_t tick, int32_t livesLength) {
  stopReason.clear();
  paused = 0;
  tickSpriteCalls.clear();
  if (!suspending) livesScreenLength = livesLength;

  std::string result;
  try {
    const int64_t n = mode;
    if (n == kSlidingPuzzle || n == kSwapPuzzle) {
      result = stepSwapPuzzle(padByte);
    } else if (n == kMinecart) {
      result = stepMinecart(padByte, tick);
    } else if (n == kSea) {
      result = stepSea(padByte, tick);
    } else if (isArchery(n)) {
      result = stepArchery(padByte, tick);
    } else if (n == kTower) {
      result = stepTower(padByte, tick);
    } else {
      stopWith("subgame " + std::to_string(n) + "'s rules (S7)");
    }
  } catch (const Stop&) {
    result.clear();
  } catch (const Suspend&) {
    result.clear();
  }
  try {
    w910c = readSubWord(kSubWord910c);
  } catch (const Stop&) {
  }
  itemListOverride = nullptr;
  checkUnexportedRom();
  return result;
}

void Simulation::resumeAfterSubgame(uint8_t padByte) {
  stopReason.clear();
  endText.clear();
  paused = 0;
  tickSpriteCalls.clear();
  screens.clear();
  in_subgame = 0;
  itemListOverride = nullptr;
  try {
    sub_result = readSubWord(kSubResult);
    popHero();
    stopPaletteChange();
    runStages(8, padByte);
  } catch (const Stop&) {
  } catch (const Suspend&) {
  }
  checkUnexportedRom();
}

void Simulation::applySubgameLoss() {
  const int64_t n = mode;
  const bool losable = n == kSea || n == kMinecart || n == kArcheryFirst || n == kArcheryFirst + 1;
  if (!losable || (static_cast<uint64_t>(sub_result) & 0x8000u) == 0) return;
  if (n == kArcheryFirst || n == kArcheryFirst + 1) {
    // The archery matches the hero must win turn a loss into the -1 return by the flag.
    sub_result = 0;
    writeSubWord(kSubResult, 0);
    sub_lost = 1;
  }
  if (!deathEndsGame()) {
    loseLife();
    lifeLost();
  } else {
    mode = 0;
    gameOver();
  }
}

void Simulation::returnFromSubgame() {
  int64_t r = 0;
  if (sub_lost != 0) {
    sub_lost = 0;
    r = -1;
  } else {
    r = asWord(sub_result);
  }
  const int64_t n = mode;
  if ((n == kSlidingPuzzle || n == kSwapPuzzle) && r == -1) {
    music = static_cast<uint16_t>(static_cast<uint64_t>(push_music));
    playMusic(music);
  }

  ReturnPlace place{};
  auto queueMusic = [&](int64_t number) {
    music = number;
    playMusic(number);
  };
  if (n == kSwapPuzzle) {
    mode = 0;
    loadArea(area);
    centreCamera();
    enterArea();
    return;
  } else if (n == kSea) {
    flag_82f2 = 0;
    for (size_t i = kScriptedObjClearFirst; i <= kScriptedObjClearLast; ++i)
      writeByteAt(scripted_obj, i, 0);
    resetSequence(anim_8162, 0);
    x = 0;
    y = 0;
    queueMusic(kSeaMusic);
    place = r >= 0 ? kSeaWon : kSeaLost;
  } else if (n == kMinecart) {
    for (const auto& [at, value] : kCartExitBytes) writeByteAt(a16_exit, at, value);
    flag_82f3 = 0;
    x = 0;
    y = 0;
    // A loss and any result below it take the loss's row; exits past the table take the last.
    const int64_t row = r >= 0 && r < kMinecartOtherRow ? r : kMinecartOtherRow;
    place = kMinecartExits[row].place;
    queueMusic(r < 0 ? kMinecartLostMusic : kMinecartExits[row].music);
  } else if ((n == kArcheryFirst && r >= 0) || n == kArcheryFirst + 2) {
    queueMusic(kArcheryWonMusic);
    place = kArcheryWon;
  } else if (n == kArcheryFirst || n == kArcheryFirst + 1 || n == kArcheryLast) {
    queueMusic(kArcheryLostMusic);
    place = kArcheryLost;
  } else if (n == kTower) {
    mode = 0;
    if (r < 0) {
      gameOver();
    } else {
      endText = kTowerBeaten;
    }
    return;
  } else {
    stopWith("subgame mode " + std::to_string(n) + "'s return");
  }

  x = asWord(place.x) * 65536;
  y = asWord(place.y) * 65536;
  area = place.area;
  mode = 0;
  const bool leap = n == kMinecart && r == kMinecartLeapExit;
  if (leap) {
    // The leap out of the cart; the reset below clears it again, so the hero arrives standing.
    vy = kMinecartLeapVy;
    jump = kMinecartLeapJump;
    setHeroAnimation(kSeqJumpRight);
  }
  resetHeroKeepPosition();
  restart_x = place.x;
  restart_y = place.y;
  restart_area = place.area;
  loadArea(place.area);
  centreCamera();
  enterArea();
  checkAllStars();
  if (leap) {
    restart_x = kMinecartRestartX;
    restart_y = kMinecartRestartY;
  }
}

void Simulation::resolveSubgame() {
  const int64_t n = mode;
  resolvedSubgames += 1;
  const GameState* result = outcomeHook ? outcomeHook() : nullptr;
  if (result == nullptr) stopWith("subgame " + std::to_string(n) + "'s rules (S7)");

  pushHero();
  if (n == kSlidingPuzzle || n == kSwapPuzzle) resetHero();

  const GameState& given = *result;
  const bool other = result != &state();
  // A hook's array of another size would break the fixed sizes every routine relies on: such an
  // array is left as it is.
  auto take = [](Bytes& to, const Bytes& from) {
    if (from.size() == to.size()) to = from;
  };
  rng = given.rng;
  score = given.score;
  lives = given.lives;
  if (other) {
    take(inv_timers, given.inv_timers);
    take(flags, given.flags);
    take(effects, given.effects);
    take(actors, given.actors);
    take(arc, given.arc);
    take(sub_ram, given.sub_ram);
    stars_left = given.stars_left;
    damage_show = given.damage_show;
    energy_ramp = given.energy_ramp;
    sub_result = given.sub_result;
    anim_count = given.anim_count;
    anim_index = given.anim_index;
  }
  forFieldRows("palette_variant", "expression",
               [&](const StateField& row) { row.scalarIn(state()) = row.scalarIn(given); });
  if (other) {
    forFieldRows("frame_bases", "block_anims",
                 [&](const StateField& row) { take(row.bytesIn(state()), row.bytesIn(given)); });
  }

  pause_delay = 0;
  lock = 0;
  if (n == kSwapPuzzle) popHero();
  applySubgameLoss();
  if (endText.empty()) returnFromSubgame();
  if (endText.empty() && event != 0) playPendingEvent();
}

}  // namespace sim
