/*
 * Runs the simulation's entries from outside and the helpers the routines share. step() sends each
 * V-blank down one path, checked in order: the front end, a Screen inside a sub-game, the sub-game
 * itself, a gameplay frame, or a pending Screen of the main game. Every path catches Stop and
 * Suspend, so the reason a tick ended is left in stopReason and never thrown out. loadState and
 * teleport check their inputs before changing anything. The rest binds the area from the world,
 * counts ROM item lists, and turns out-of-range RAM, array and ROM accesses into stop reasons.
 */
#include "sim/simulation.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include "sim/state_fields.h"

namespace sim {
namespace {

// The sprite-bank table: the long at 3E844h + 4 x area leads to the area's item list.
constexpr uint32_t kSpriteBankTable = 0x3E844;
// An item list has 10-byte records, ended by a FFFFh word; a list counts at most 256.
constexpr uint32_t kItemRecordBytes = 10;
// The cap ends the count even for a list whose FFFFh word is never found.
constexpr int kMaxListRecords = 256;
constexpr int64_t kListEnd = 0xFFFF;

// The sub-game byte at FF9103h: 0 while the START wait follows a Screen inside a sub-game.
constexpr uint32_t kSubgameScreenWait = 0x9103;

constexpr int64_t kTeleportGrace = 300;

// Adds without the undefined behaviour of a signed overflow: values from saves can be anything.
int64_t wrappingAdd(int64_t value, int64_t delta) {
  // For example, INT64_MAX plus 1 gives INT64_MIN here.
  return static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(delta));
}

// Every byte array at its fixed size: the only states the routines are written for.
bool byteArraysAtSize(const GameState& state) {
  // Scalar rows are skipped; each byte array must match its row's size exactly.
  for (const StateField& row : stateFieldTable()) {
    if (!row.isScalar() && row.bytesIn(state).size() != row.size) return false;
  }
  return true;
}

}  // namespace

bool isTitleBonusPad(int pad) {
  return pad == kTitleBonusPad;
}

int64_t nextStage(int64_t stage) {
  if (stage == 7) return 99;
  if (stage == 10) return 3;
  return wrappingAdd(stage, 1);
}

Simulation::Simulation(const world::World& world, const RomView& rom) : world(&world), rom(&rom) {}

void Simulation::step(uint8_t padByte, int64_t tick) {
  // Cleared each tick so that it holds only the fades that beginScreen and endScreen add in this
  // tick.
  fadeVblanks = 0;
  tickNumber = tick;

  if (front != 0) {
    tickSpriteCalls.clear();
    try {
      stepFrontEnd(padByte);
    } catch (const Stop&) {
    } catch (const Suspend&) {
    }
    // Runs after a caught stop too, but keeps any reason already set.
    checkUnexportedRom();
    return;
  }

  // This test must come before the plain sub-game branch, or the tower's lives screen would never
  // be drawn and the sub-game would step under it.
  if (in_subgame != 0 && screen_kind != 0) {
    // A Screen shown inside a sub-game (the tower's lives screen).
    stopReason.clear();
    tickSpriteCalls.clear();
    pad = padByte;
    try {
      drawScreenFrame();
      if (screenOver(padByte)) {
        endScreen();
        resumeTower();
        if (readSubByte(kSubgameScreenWait) == 0) startWait(padByte);
      }
    } catch (const Stop&) {
    } catch (const Suspend&) {
    }
    return;
  }

  if (in_subgame != 0) {
    // The sub-game's result is "won" or "lost" when it has finished; an empty text means it goes
    // on next tick.
    suspending = true;
    const std::string result = stepSubgame(padByte, tick, livesScreenLength);
    if (!result.empty() && stopReason.empty()) resumeAfterSubgame(padByte);
    return;
  }

  if (screen_kind == 0) {
    gameFrame(padByte, -1, -1, nullptr);
    return;
  }

  // A Screen of the main game is pending.
  stopReason.clear();
  endText.clear();
  paused = 0;
  tickSpriteCalls.clear();
  // A Screen that runStages begins now ends the tick by Suspend; the next tick then comes back
  // here to draw it.
  suspending = true;
  pad = padByte;
  try {
    drawScreenFrame();
    if (screenOver(padByte)) {
      const int64_t kind = screen_kind;
      endScreen();
      // Kind 4 is the game-over screen: no stage follows it. Any other kind resumes the stage
      // machine, so a Screen that ended in stage 7 goes on at stage 99.
      if (kind != 4) runStages(nextStage(step_stage), padByte);
    }
  } catch (const Stop&) {
  } catch (const Suspend&) {
  }
  checkUnexportedRom();
}

bool Simulation::canSave() const {
  return front == 0 && in_subgame == 0 && screen_kind == 0 && step_stage == 0 && mode == 0 &&
         dying == 0 && endText.empty() && stopReason.empty();
}

bool Simulation::loadState(const GameState& loaded) {
  if (!areaExists(loaded.area)) return false;
  // Every array but tower_edge must be at its size; tower_edge of another length is replaced by
  // the current one below.
  GameState candidate = loaded;
  // When the lengths differ, the current array is put in, so a tower_edge of another length never
  // causes a refusal.
  const bool edgeKept = candidate.tower_edge.size() != tower_edge.size();
  if (edgeKept) candidate.tower_edge = tower_edge;
  if (!byteArraysAtSize(candidate)) return false;

  // The state is replaced only after every check, and the outputs of the old run are cleared with
  // it. lookUpArea cannot fail here, because the area was checked first.
  state() = std::move(candidate);
  stopReason.clear();
  endText.clear();
  spriteCalls.clear();
  previousSpriteCalls.clear();
  tickSpriteCalls.clear();
  screens.clear();
  paused = 0;
  return lookUpArea();
}

bool Simulation::teleport(int64_t toArea, int64_t toX, int64_t toY) {
  if (!areaExists(toArea)) return false;
  area = toArea;
  stopReason.clear();
  try {
    resetHero();
    loadArea(toArea);
    // Only the low 16 bits count, read as signed: a toX of FFFFh gives x = -65536, which is pixel
    // -1 in bits 16..31.
    x = static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(toX))) * 65536;
    y = static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>(toY))) * 65536;
    restart_area = toArea;
    restart_x = toX;
    restart_y = toY;
    centreCamera();
    enterArea();
    dying = 0;
    death_timer = 0;
    grace = kTeleportGrace;
  } catch (const Stop&) {
  } catch (const Suspend&) {
  }
  spriteCalls.clear();
  return stopReason.empty();
}

void Simulation::startDying() {
  // With the infinite-energy cheat on, dying is never set.
  if ((cheats & kCheatInfiniteEnergy) == 0) dying = 1;
}

void Simulation::loseLife() {
  if ((cheats & kCheatInfiniteLives) == 0) lives = wrappingAdd(lives, -1);
}

bool Simulation::deathEndsGame() const {
  if (front != 0) return true;
  return lives == 0 && (cheats & kCheatInfiniteLives) == 0;
}

bool Simulation::stepLanguageChoice(uint8_t padByte) {
  try {
    stepLanguageCursor(padByte);
  } catch (const Stop&) {
    return false;
  } catch (const Suspend&) {
    return false;
  }
  const int64_t timeout = languageMenuLimit(refresh_hz);
  // menu_frames is tested before it is raised, so without START the choice falls on the call where
  // the count equals the limit.
  const bool taken = menu_frames == timeout || (padByte & kPadStart) != 0;
  if (taken) language = menu_cursor;
  menu_frames = wrappingAdd(menu_frames, 1);
  return taken;
}

std::string Simulation::hexAddress(int32_t address) {
  char text[16];
  // For example, -1 prints as FFFFFFFF and 0x1234 as 001234.
  std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(static_cast<uint32_t>(address)));
  return text;
}

char Simulation::tickKind() const {
  if (front != 0) return 0;
  // Same order as step(): a lives screen inside the tower counts as 'W'.
  if (screen_kind != 0) return 'W';
  if (in_subgame != 0) return 'G';
  return 'S';
}

bool Simulation::lookUpArea() {
  if (!areaExists(area)) return false;
  const world::Area& bound = *world->area(static_cast<int>(area));
  currentArea = &bound;
  collision = bound.collision;
  areaColumns = bound.width;
  areaPixelWidth = areaColumns * 32;
  // The width less 321, floored at 0. For example, 10 columns give 320 pixels and a limit of 0; 20
  // columns give 640 and a limit of 319.
  cameraLimit = std::max<int64_t>(areaPixelWidth, 321) - 321;
  areaOriginX = bound.origin_x;
  areaMinY = bound.min_y;
  areaItemCount = 0;
  const uint32_t entry = kSpriteBankTable + 4 * static_cast<uint32_t>(bound.id);
  areaItemCount = countAreaItems(static_cast<uint32_t>(rom->readLong(entry)));
  return true;
}

int Simulation::countAreaItems(uint32_t address) {
  const uint32_t list = static_cast<uint32_t>(rom->readLong(address + 4));
  int count = 0;
  // A walk over ROM ends once a read has failed: what follows would be invented zeros.
  while (count < kMaxListRecords && !rom->readFailed() &&
         rom->readWord(list + kItemRecordBytes * static_cast<uint32_t>(count)) != kListEnd &&
         !rom->readFailed()) {
    ++count;
  }
  return count;
}

void Simulation::stopWith(std::string text) {
  stopReason = std::move(text);
  throw Stop{};
}

int64_t Simulation::readTitleWord(uint32_t address) const {
  // Reads outside the title RAM give 0 rather than stopping, unlike the writes below.
  return peekRam(state(), ram::title_ram, subAddress(address), 2).value_or(0);
}

int64_t Simulation::readTitleLong(uint32_t address) const {
  return peekRam(state(), ram::title_ram, subAddress(address), 4).value_or(0);
}

void Simulation::writeTitleWord(uint32_t address, int64_t value) {
  if (!pokeRam(state(), ram::title_ram, subAddress(address), 2, static_cast<uint64_t>(value)))
    stopWith("the title's RAM past FF900F");
}

void Simulation::writeTitleLong(uint32_t address, int64_t value) {
  if (!pokeRam(state(), ram::title_ram, subAddress(address), 4, static_cast<uint64_t>(value)))
    stopWith("the title's RAM past FF900F");
}

void Simulation::stopOutsideRam(const RamStretch& at, uint32_t address) {
  const StateField* field = findByteArrayField(state(), this->*at.bytes);
  stopWith("console RAM " + hexAddress(static_cast<int32_t>(address)) + " lies outside " +
           (field != nullptr ? field->name : "its byte array"));
}

void Simulation::stopOutsideArray(const Bytes& array, size_t offset) {
  const StateField* field = findByteArrayField(state(), array);
  stopWith("byte " + std::to_string(offset) + " of " +
           (field != nullptr ? field->name : "a byte array") + " lies outside its " +
           std::to_string(array.size()) + " bytes");
}

void Simulation::notBuilt(const char* routine) {
  entryNotBuilt(routine);
  throw Stop{};
}

void Simulation::entryNotBuilt(const char* routine) {
  stopReason = std::string(routine) + " is not built yet";
}

void Simulation::checkUnexportedRom() {
  // Only when no other reason is set: the first missing ROM address is added in brackets.
  if (stopReason.empty() && rom->readFailed()) {
    stopReason = std::string(kUnexportedRomStop) + " (" +
                 hexAddress(static_cast<int32_t>(rom->firstMissing)) + ")";
  }
}

bool Simulation::areaExists(int64_t number) const {
  // The range is checked before the narrowing cast, so a number such as 2^32 cannot wrap onto area
  // 0.
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    return false;
  return world->area(static_cast<int>(number)) != nullptr;
}

}  // namespace sim
