// The autopilot's own vocabulary, shared by its route driver, route search and stage players (and
// their tests; nothing else includes this header): the live player `Pilot` with its tick list,
// states table and error text; the conditions of the route language, their parsing and testing;
// the state text, the state fingerprint and its hash; and the readings and queries of the game
// state that every part of the autopilot uses.
//
// The world and the ROM view are read through the simulation's own links (every copy a search
// makes carries them), so nothing here takes them as a context argument.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/recording.h"
#include "core/files.h"
#include "core/world.h"
#include "sim/object_records.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace app {

// The autopilot's recordings count game ticks after this many, so the tick numbers it hands to
// the simulation are 1001 on.
inline constexpr int64_t kAutopilotFrameCount = 1000;

// One condition of the route language: a name, an operator ("<", "=", ">=", ... or empty), the
// value after it (0 when none) and a leading "!".
struct Condition {
  std::string name;
  std::string op;
  int64_t value = 0;
  bool negate = false;
};

// What "taken" and "eaten" measure against: `stars_left` and the eaten-fruit count when a command
// (or one pass of "collect") began.
struct Baseline {
  int64_t starsLeft = 0;
  int64_t eaten = 0;
};

// One command line of a route, in file order.
struct RouteCommand {
  int line = 0;        // counted from 1 over every line of the file
  std::string text;    // the line without its comment and trailing blanks: quoted and cached
  std::string word;    // the command word
  uint8_t pad = 0;     // "hold" and "press"
  int64_t count = -1;  // -1 when the line gives none
  std::vector<Condition> conditions;
  // The "via" areas; for "collect" also each skipped star as its bitwise complement (negative).
  std::vector<int64_t> areas;
  // "sub", "mark" and "show": the rest of the line; "collect": " try" when "try" was given.
  std::string args;
};

// The 64-bit hash of the fingerprint and of the search keys: FNV-1a over bytes, from its own
// start value, with the FNV prime.
struct StateHash {
  static constexpr uint64_t kStart = 0x14650FB0739D0383ULL;
  static constexpr uint64_t kPrime = 0x100000001B3ULL;
  uint64_t value = kStart;

  void addByte(uint8_t byte) { value = (value ^ byte) * kPrime; }
  void addBytes(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) addByte(bytes[i]);
  }
  // A 64-bit value as 8 bytes, least significant first.
  void addValue(int64_t number) {
    const auto bits = static_cast<uint64_t>(number);
    for (int i = 0; i < 8; ++i) addByte(static_cast<uint8_t>(bits >> (8 * i)));
  }
};

// ---- Readings of the game state -----------------------------------------------------------------

// The lift records in `lifts` (laid out as `sim::lift` gives): nine.
inline constexpr int64_t kLiftCount = 9;
// The item kinds of the world's item lists: fruit (two kinds) and stars.
inline constexpr int kItemFruit = 1;
inline constexpr int kItemStar = 2;
inline constexpr int kItemFruitOther = 5;
inline bool isFruit(const world::Item& item) {
  return item.type == kItemFruit || item.type == kItemFruitOther;
}

// The blank-separated words of a text (blanks: spaces and tabs).
std::vector<std::string_view> splitWords(std::string_view text);

// The hero's pixel position: bits 16 to 31 of the 16.16 `x` / `y` as a signed 16-bit number.
int64_t heroX(const sim::GameState& state);
int64_t heroY(const sim::GameState& state);
// The damage value: bits 16 to 31 of `damage`, signed 16-bit.
int64_t damageValue(const sim::GameState& state);
// Word i (0..4) of `inventory`, signed; word 4 is the object held out in front (negative: none).
int64_t inventoryWord(const sim::GameState& state, int word);
// Word w of object i's 16-byte record (0 area, 1 x, 2 y, 5 frame; FFFFh in word 0: carried),
// signed; nothing for an object past the list.
std::optional<int64_t> objectWord(const sim::GameState& state, int64_t object, int word);
// Whether object i is carried (its first word FFFFh); false for an object past the list.
bool objectCarried(const sim::GameState& state, int64_t object);
// Taken bit n of `flags`; false past its end.
bool takenBit(const sim::GameState& state, int64_t bit);
// The byte offset in `lifts` of the lift the hero stands on: the lift next to him, with its
// standing word set; nothing when there is none or its record would lie outside the list.
std::optional<size_t> standingLiftOffset(const sim::GameState& state);
// A big-endian word of a byte array, unsigned; 0 when it lies outside.
int64_t wordAt(const sim::Bytes& bytes, size_t offset);
// The same, signed.
int64_t signedWordAt(const sim::Bytes& bytes, size_t offset);

// ---- The live player ----------------------------------------------------------------------------

namespace autopilot_detail {

// The autopilot's live game: the simulation every command plays on, the list of the ticks played
// (low byte the tick kind taken before the tick, high byte the pad), the optional states table
// (one row a tick) and the error text of the first failure of a command.
class Pilot {
 public:
  // A fresh state over the world and ROM view with `refresh_hz` 50 and `language` 0; the driver
  // then starts the new game.
  Pilot(const world::World& world, const sim::RomView& rom);
  ~Pilot();
  Pilot(const Pilot&) = delete;
  Pilot& operator=(const Pilot&) = delete;

  // One tick of the live simulation with the next tick number, recorded in the tick list and the
  // states table. False, with the error text set, when the simulation stopped or the recording
  // would pass kMaxRecordingTicks (then nothing is played).
  bool step(uint8_t pad);
  // Steps with the pad `ticks` times, and with each pad of the list in turn; false at the first
  // step that fails.
  bool play(uint8_t pad, int64_t ticks);
  bool replay(const std::vector<uint8_t>& pads);
  // Steps with 00h while `going` holds of the live game, at most `most` times; false when a step
  // failed.
  template <typename Going>
  bool idleWhile(int64_t most, Going&& going) {
    for (int64_t i = 0; i < most && going(std::as_const(simulation_)); ++i) {
      if (!step(0x00)) return false;
    }
    return true;
  }

  sim::Simulation& simulation() { return simulation_; }
  const sim::Simulation& simulation() const { return simulation_; }
  const world::World& world() const { return *world_; }
  const sim::RomView& rom() const { return *rom_; }
  const std::vector<uint16_t>& ticks() const { return ticks_; }
  size_t tickCount() const { return ticks_.size(); }
  // The tick number the next step hands to the simulation: 1001 + the ticks played so far (a
  // search's copies number their ticks on from it).
  int64_t nextTickNumber() const {
    return kAutopilotFrameCount + 1 + static_cast<int64_t>(ticks_.size());
  }
  // The most ticks the recording may hold: kMaxRecordingTicks, lowered only by tests.
  void setTickLimit(size_t limit) { tickLimit_ = limit; }

  // The error text: empty while nothing failed. `fail` sets it only when none is set yet (so the
  // first cause is the one reported) and returns false; `setError` replaces it.
  const std::string& error() const { return error_; }
  bool fail(const std::string& text);
  void setError(std::string text) { error_ = std::move(text); }
  void clearError() { error_.clear(); }

  // Opens the states table and writes its header; false after the file writer's line when it
  // cannot be opened (then no table is written). The table takes its path's place only when it is
  // closed with closeStatesTable, which is false after the writer's line naming it when a row or
  // the close failed; dropped by the destructor, it leaves the path as it was.
  bool openStatesTable(const OutputPath& path);
  bool closeStatesTable();

  // The live game, the tick list, the states table and the ROM view's failed-read record as they
  // are now, so that a replay that went wrong can be taken back.
  struct Checkpoint {
    sim::Simulation simulation;
    size_t ticks = 0;
    int64_t statesOffset = -1;
    // The ROM view's failed-read record is shared by every simulation that reads it.
    sim::RomView::MissingRecord romRecord;
  };
  Checkpoint checkpoint();
  void restore(const Checkpoint& checkpoint);

 private:
  const world::World* world_;
  const sim::RomView* rom_;
  sim::Simulation simulation_;
  std::vector<uint16_t> ticks_;
  size_t tickLimit_ = static_cast<size_t>(kMaxRecordingTicks);
  std::optional<FileWriter> states_;
  std::string error_;
};

}  // namespace autopilot_detail

using autopilot_detail::Pilot;

// ---- Conditions ---------------------------------------------------------------------------------

// Appends the conditions of a blank-separated list ("and" skipped, a leading "!" negates). False
// at the first word that is not a condition, with error "unknown condition 'WORD'", or whose value
// is not a number that fits in 64 bits ("bad number in 'WORD'"); the conditions before it stay.
bool parseConditions(std::string_view text, std::vector<Condition>& into, std::string& error);
// True when every condition passes (its truth differs from its negation); an empty list is true.
bool testConditions(const std::vector<Condition>& conditions, const sim::Simulation& simulation,
                    const Baseline& baseline);
// The "for N" / "until CONDITIONS" tail of "hold", "press" and "wait": conditions from after the
// first "until", the count from the words before it. False with the error text for an unknown
// condition, a count word that is not a number, or a count above kMaxRecordingTicks.
bool splitCommandTail(std::string_view text, RouteCommand& command, std::string& error);
// A count word: digits only, at most kMaxRecordingTicks; false with "bad number 'WORD'" or "the
// count WORD is too large".
bool readCount(std::string_view word, int64_t& count, std::string& error);
// The comparison of a value word: "<", ">", ">=", "<=", "!=", anything else equality.
bool compareValue(int64_t value, std::string_view op, int64_t n);

// ---- State texts and queries --------------------------------------------------------------------

// "area A x X y Y stars S score P lives L dmg D inv I2 I3 I4" and the markers of a pending
// screen, a sub-game and a dying hero.
std::string describeState(const sim::Simulation& simulation);
// FNV-1a (StateHash) over every row of the state-field table: scalars as 8 bytes, least
// significant first, byte arrays byte by byte.
uint64_t stateFingerprint(const sim::GameState& state);
// The scalar field of that name in the state-field table, or null (a byte array's name too): an
// index of the table's scalar rows by name, built on first use.
int64_t sim::GameState::*scalarFieldNamed(std::string_view name);
// The fruit (kinds 1 and 5) of every area with a map whose taken bit is set.
int64_t countEaten(const sim::Simulation& simulation);
// `stars_left` and the fruit eaten now, for "taken" and "eaten" to measure against.
Baseline baselineOf(const sim::Simulation& simulation);
// The area's stars (kind 2) whose taken bit is clear and whose number is not in `skip`.
int itemsLeftHere(const world::Area& area, const Pilot& pilot, const std::vector<int64_t>& skip);
// Whether the hero's box (20 by 20 pixels from the hero's position) meets the rectangle.
bool heroBoxMeets(int64_t hx, int64_t hy, int64_t x, int64_t y, int64_t width, int64_t height);
// The rectangle (x, y, width, height: four signed words) at a ROM address, as "at" and "dropat"
// name it; its reads leave the view's failed-read record as it was, so a missing byte can never
// stop the game.
std::array<int64_t, 4> romRectangle(const sim::RomView& rom, int64_t address);
// Whether the hero's box meets an unlocked door of the current area (the first 32 doors count).
bool inDoorway(const world::World& world, const sim::Simulation& simulation);
// Whether object i lies in the current area within the hero's reach; false past the list.
bool objectInReach(const sim::Simulation& simulation, int64_t object);
// The solidity bit of the current area's map at the pixel (x and y as unsigned 16-bit); false at
// y 192 or below and past the map.
bool solidAt(const sim::Simulation& simulation, int64_t x, int64_t y);
// Whether the game proper runs and the hero is not at rest (locked, in the air, jumping, or an
// inventory timer running).
bool heroUnsettled(const sim::Simulation& simulation);
// Plays 00h while the game proper runs and the hero is not at rest, at most `count` ticks; true
// at once for a count of 0 or less and when not in the game proper; false when a tick failed.
bool idleUntilSettled(Pilot& pilot, int count);

}  // namespace app
