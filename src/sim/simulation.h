// The running console game: one GameState (the base, so every routine reads and writes the
// console's variables by name) plus the links to the world and ROM view it reads, the bound
// area, and the outputs of the last tick. step() runs one PAL V-blank. The simulation draws
// nothing, plays nothing, opens no file and measures no time; it is a plain value that the
// searches copy member by member.
//
// A routine that cannot follow the game stops it with a reason (stopWith, which throws Stop);
// beginning a Screen or a sub-game while `suspending` is set ends the tick with Suspend. Both are
// caught at every public entry and never leave this class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/world.h"
#include "sim/game_state.h"
#include "sim/rom_view.h"
#include "sim/state_ram.h"

// One sound request of the game: kind 0 music, 1 effect, 2 silence, 3 resume; the number is the
// low 16 bits of the request (0 for silence and resume).
struct SoundCommand {
  uint8_t kind = 0;
  uint32_t number = 0;
};

namespace sim {

// The bits of Simulation::cheats, set only from outside the simulation.
enum Cheat : uint32_t {
  kCheatInfiniteLives = 1,
  kCheatInfiniteEnergy = 2,
  kCheatFreezeTimers = 4,
};

// The pad byte, in the console pad's order.
using Pad = uint8_t;
inline constexpr Pad kPadUp = 0x01;
inline constexpr Pad kPadDown = 0x02;
inline constexpr Pad kPadLeft = 0x04;
inline constexpr Pad kPadRight = 0x08;
inline constexpr Pad kPadB = 0x10;
inline constexpr Pad kPadC = 0x20;
inline constexpr Pad kPadA = 0x40;
inline constexpr Pad kPadStart = 0x80;

// The title's bonus combination: START, C, RIGHT and UP together.
inline constexpr Pad kTitleBonusPad = kPadStart | kPadC | kPadRight | kPadUp;

// Whether the pad byte is the title's bonus combination (START on it gives extra lives).
bool isTitleBonusPad(int pad);

// The stage the tick stage machine resumes at after a Screen ended: 7 gives 99, 10 gives 3, any
// other stage the next one.
int64_t nextStage(int64_t stage);

class Simulation : public GameState {
 public:
  // One sprite draw request: x, y (screen position plus 128), frame, flags, and the console
  // address of the place that draws it.
  struct SpriteCall {
    int32_t x = 0;
    int32_t y = 0;
    int32_t frame = 0;
    int32_t flags = 0;
    int32_t tag = 0;
  };

  struct Stop {};
  struct Suspend {};

  // What the lives screen shows on one V-blank.
  struct LivesFrame {
    int64_t lives = 0;
    int64_t heroFrame = 0;
    int64_t expression = 0;
  };

  // A recorded full-screen interlude: one sprite-call list per V-blank and the few values the
  // renderers need. Its fields tell its kind (front end, game over, lives, event, inventory).
  struct Screen {
    int64_t number = 0;
    int64_t area = 0;
    int64_t language = 0;
    std::array<int64_t, 3> carried{};
    std::vector<std::vector<SpriteCall>> frames;
    uint8_t livesScreen = 0;
    int64_t starsLeft = 0;
    std::vector<LivesFrame> livesFrames;
    std::shared_ptr<const GameState> snapshot;
    uint8_t gameOverScreen = 0;
    std::vector<int64_t> gameOverCounts;
    int64_t frontMode = 0;
    std::vector<int64_t> scrollList;
    std::vector<int64_t> fadeList;
    int64_t colourLine0 = 0;
    int64_t colourLine2 = 0;
  };

  // Supplies a sub-game's outcome instead of playing it (the trace replays).
  using OutcomeHook = std::function<const GameState*()>;

  // A default game state, no cheats, every run-time member zero or empty. The creator then sets
  // refresh_hz (50) and language and calls goToTitle or newGame.
  Simulation(const world::World& world, const RomView& rom);

  GameState& state() { return *this; }
  const GameState& state() const { return *this; }

  // ---- Entries called from outside the simulation --------------------------------------------

  // One V-blank: the front end, a Screen inside a sub-game, a sub-game, a gameplay frame, or a
  // Screen of the main game, whichever applies.
  void step(uint8_t pad, int64_t tick);
  // One gameplay V-blank; -1 lengths mean interactive screens.
  void gameFrame(uint8_t pad, int32_t eventLength, int32_t livesLength, OutcomeHook hook);
  // True only in the game proper with nothing pending, no end text and no stop reason.
  bool canSave() const;
  // Replaces the state (keeping the current tower_edge when the loaded one has another length)
  // and binds its area. A state whose area is not in the world, or whose byte arrays are not at
  // their sizes, is refused: false, and nothing at all changes.
  bool loadState(const GameState& loaded);
  // Puts the hero at a place of an area and makes it the restart point; true when no stop came.
  // An area that does not exist changes nothing and gives false.
  bool teleport(int64_t toArea, int64_t toX, int64_t toY);
  void startDying();
  void loseLife();
  // One V-blank of the language menu's cursor as the menu check drives it; true once the choice
  // is taken (START, or the menu's time-out), `language` then set from the cursor.
  bool stepLanguageChoice(uint8_t pad);
  // The address as six (or more) upper-case hexadecimal digits.
  static std::string hexAddress(int32_t address);
  // The kind of the next tick as recordings and tools tag it: 0 at the front end, 'W' while a
  // Screen waits, 'G' in a sub-game, else 'S'.
  char tickKind() const;

  bool newGame(int64_t extraLives);
  void grantCheatLife();
  void goToTitle(bool languageMenuFirst);
  bool openCodeMenu();
  bool replayGameOver(const std::vector<uint8_t>& pads,
                      const std::function<void(unsigned long)>& perFrame);
  std::string stepSubgame(uint8_t pad, int64_t tick, int32_t livesLength);
  void resumeAfterSubgame(uint8_t pad);

  // Binds the state's area from the world's areas with a map; false (nothing changed) when there
  // is none.
  bool lookUpArea();
  // The records of a console item list: the long at address + 4 names the list of 10-byte
  // records; counted up to the first FFFFh word, at most 256.
  int countAreaItems(uint32_t address);

  // ---- Shared by the routines ----------------------------------------------------------------

  // Stores the reason and throws Stop; never returns.
  [[noreturn]] void stopWith(std::string text);

  // Console RAM inside a byte array of the state, by console address, big-endian. An access that
  // does not lie wholly inside the array stops the game naming the address.
  uint32_t readRamByte(const RamStretch& at, uint32_t address) { return readRam(at, address, 1); }
  uint32_t readRamWord(const RamStretch& at, uint32_t address) { return readRam(at, address, 2); }
  uint32_t readRamLong(const RamStretch& at, uint32_t address) { return readRam(at, address, 4); }
  int64_t readRamSignedByte(const RamStretch& at, uint32_t address) {
    return signExtend(readRam(at, address, 1), 1);
  }
  int64_t readRamSignedWord(const RamStretch& at, uint32_t address) {
    return signExtend(readRam(at, address, 2), 2);
  }
  int64_t readRamSignedLong(const RamStretch& at, uint32_t address) {
    return signExtend(readRam(at, address, 4), 4);
  }
  void writeRamByte(const RamStretch& at, uint32_t address, int64_t value) {
    writeRam(at, address, 1, value);
  }
  void writeRamWord(const RamStretch& at, uint32_t address, int64_t value) {
    writeRam(at, address, 2, value);
  }
  void writeRamLong(const RamStretch& at, uint32_t address, int64_t value) {
    writeRam(at, address, 4, value);
  }

  // The same by byte position inside a byte array (records of actors, objects, lifts, ...).
  uint32_t readByteAt(const Bytes& array, size_t offset) { return readAt(array, offset, 1); }
  uint32_t readWordAt(const Bytes& array, size_t offset) { return readAt(array, offset, 2); }
  uint32_t readLongAt(const Bytes& array, size_t offset) { return readAt(array, offset, 4); }
  int64_t readSignedByteAt(const Bytes& array, size_t offset) {
    return signExtend(readAt(array, offset, 1), 1);
  }
  int64_t readSignedWordAt(const Bytes& array, size_t offset) {
    return signExtend(readAt(array, offset, 2), 2);
  }
  int64_t readSignedLongAt(const Bytes& array, size_t offset) {
    return signExtend(readAt(array, offset, 4), 4);
  }
  void writeByteAt(Bytes& array, size_t offset, int64_t value) { writeAt(array, offset, 1, value); }
  void writeWordAt(Bytes& array, size_t offset, int64_t value) { writeAt(array, offset, 2, value); }
  void writeLongAt(Bytes& array, size_t offset, int64_t value) { writeAt(array, offset, 4, value); }

  // The sub-game RAM FF90BAh..FF9E6Bh by the low 16 bits of its console address; words and longs
  // read signed. Outside, the game stops naming the address.
  int64_t readSubByte(uint32_t address) { return readRamByte(ram::sub_ram, subAddress(address)); }
  int64_t readSubWord(uint32_t address) {
    return readRamSignedWord(ram::sub_ram, subAddress(address));
  }
  int64_t readSubLong(uint32_t address) {
    return readRamSignedLong(ram::sub_ram, subAddress(address));
  }
  void writeSubByte(uint32_t address, int64_t value) {
    writeRamByte(ram::sub_ram, subAddress(address), value);
  }
  void writeSubWord(uint32_t address, int64_t value) {
    writeRamWord(ram::sub_ram, subAddress(address), value);
  }
  void writeSubLong(uint32_t address, int64_t value) {
    writeRamLong(ram::sub_ram, subAddress(address), value);
  }

  // The front end's RAM FF83E0h..FF900Fh by the low 16 bits of its console address: a word or
  // long outside reads 0; a write outside stops the game.
  int64_t readTitleWord(uint32_t address) const;
  int64_t readTitleLong(uint32_t address) const;
  void writeTitleWord(uint32_t address, int64_t value);
  void writeTitleLong(uint32_t address, int64_t value);

  // ---- Routines of the game that step() and the entries above run -----------------------------

  void stepFrontEnd(uint8_t pad);
  void stepLanguageCursor(uint8_t pad);
  void drawScreenFrame();
  bool screenOver(uint8_t pad);
  void endScreen();
  void resumeTower();
  void startWait(uint8_t pad);
  void runStages(int64_t stage, uint8_t pad);
  void resetHero();
  void loadArea(int64_t toArea);
  void centreCamera();
  void enterArea();

  // ---- New game, simulation core (areas, random numbers, sequences), tick stages, gameplay
  // frame and sound requests, palette changes

  // ---- Hero movement, sprite calls and animation, platforms, lifts and hero support

  // ---- Screens and game over

  // ---- Objects and inventory, items and small effects, object use routines and place actions

  // ---- Actors

  // The item list the item routine walks: the override's when set, else the bound area's.
  const std::vector<world::Item>* overrideItems() const {
    return itemListOverride == nullptr ? nullptr : &(this->*itemListOverride);
  }

  // ---- Run-time members, after the game state ------------------------------------------------

  uint32_t cheats = 0;
  const world::Area* currentArea = nullptr;
  Bytes collision;
  int64_t areaColumns = 0;
  int64_t areaPixelWidth = 0;
  int64_t cameraLimit = 0;
  int64_t areaOriginX = 0;
  int64_t areaMinY = 0;
  int64_t areaItemCount = 0;
  const world::World* world = nullptr;
  const RomView* rom = nullptr;
  std::string stopReason;
  std::string endText;
  std::vector<SpriteCall> spriteCalls;
  std::vector<SpriteCall> tickSpriteCalls;
  std::vector<SoundCommand> sounds;
  int64_t resolvedSubgames = 0;
  std::vector<Screen> screens;
  uint8_t pad = 0;
  uint8_t paused = 0;
  int32_t eventScreenLength = 0;
  int32_t livesScreenLength = 0;
  OutcomeHook outcomeHook;
  bool suspending = false;
  int64_t seaFrameOffset = 0;
  std::vector<SpriteCall> previousSpriteCalls;
  int32_t fadeVblanks = 0;
  int64_t tickNumber = 0;
  // Which of this simulation's own lists (seaItems or minecartItems) the item routine walks
  // instead of the bound area's; a member pointer, so a copy of the simulation walks its own.
  std::vector<world::Item> Simulation::*itemListOverride = nullptr;
  std::vector<world::Item> seaItems;
  std::vector<world::Item> minecartItems;
  std::shared_ptr<const Bytes> seaScreen;

  // ---- Run-time members of the simulation core, tick stages and gameplay frame

  // ---- Run-time members of hero movement, sprite calls, platforms and lifts

  // ---- Run-time members of screens and game over

  // ---- Run-time members of objects, items and use routines

  // ---- Run-time members of actors

 private:
  uint32_t readRam(const RamStretch& at, uint32_t address, unsigned width) {
    const Bytes& array = this->*at.bytes;
    const auto offset = ramOffset(at.first, array.size(), address, width);
    if (!offset) stopOutsideRam(at, address);
    return loadBigEndian(array.data() + *offset, width);
  }
  void writeRam(const RamStretch& at, uint32_t address, unsigned width, int64_t value) {
    Bytes& array = this->*at.bytes;
    const auto offset = ramOffset(at.first, array.size(), address, width);
    if (!offset) stopOutsideRam(at, address);
    storeBigEndian(array.data() + *offset, width, static_cast<uint64_t>(value));
  }
  uint32_t readAt(const Bytes& array, size_t offset, unsigned width) {
    if (!fitsAt(array.size(), offset, width)) stopOutsideArray(array, offset);
    return loadBigEndian(array.data() + offset, width);
  }
  void writeAt(Bytes& array, size_t offset, unsigned width, int64_t value) {
    if (!fitsAt(array.size(), offset, width)) stopOutsideArray(array, offset);
    storeBigEndian(array.data() + offset, width, static_cast<uint64_t>(value));
  }
  static uint32_t subAddress(uint32_t address) { return 0xFF0000u | (address & 0xFFFFu); }

  [[noreturn]] void stopOutsideRam(const RamStretch& at, uint32_t address);
  [[noreturn]] void stopOutsideArray(const Bytes& array, size_t offset);
  // Stops the game because a routine the game reached does not exist in this program yet.
  [[noreturn]] void notBuilt(const char* routine);
  // The same for an entry called from outside, which reports the stop instead of throwing it.
  void entryNotBuilt(const char* routine);
  // The unexported-ROM check that ends a tick.
  void checkUnexportedRom();
  // Whether the world has an area with a map of that number.
  bool areaExists(int64_t number) const;
};

}  // namespace sim
