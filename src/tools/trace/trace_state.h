// A trace row and the game state: loading a row's fields into a state, comparing a state with a
// row field by field, and pokes, the corrections a replay writes into console RAM at a frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/game_state.h"
#include "sim/rom_view.h"
#include "tools/trace/trace_rows.h"

namespace app {

// Hexadecimal text to bytes: pairs of digits (either case), a last single digit ignored; nothing
// when a pair is not hexadecimal.
using sim::hexToBytes;

// Writes into the state every field the row names: scalars as they are, byte arrays replaced by
// the row's bytes (so their length becomes the row's). Fields the row does not name keep theirs.
void loadTraceState(const TraceRow& row, sim::GameState& state);

// The first byte array the row names at another length than its field's fixed size, as "%s holds
// %zu bytes, not %u" (field, length, size); empty when there is none. A row that is loaded into
// the simulation (a replay's first row, an outcome, the state after an end text) must have none.
std::string loadProblem(const TraceRow& row);

// One text per difference between the state and the row, in table order, over the mirrored fields
// the row names ("lives" left out when skipLives is set): "NAME port P original O" for a scalar;
// "NAME first difference at byte B: port HEX original HEX" for a byte array, whose state text
// (lower-case) is compared character by character with the row's.
std::vector<std::string> compareTraceState(const sim::GameState& state, const TraceRow& row,
                                           bool skipLives);

// One poke: bytes written at a console RAM address after the step whose next row's frame is at
// least frame - 1.
struct Fixture {
  int64_t frame = 0;
  uint64_t address = 0;
  std::vector<uint8_t> bytes;
};

// The console RAM a poke may write: a state field of that many bytes at that address (a scalar
// holds a big-endian value of that many bytes; inventory and objects are byte arrays).
struct FixtureField {
  uint32_t address = 0;
  const char* field = nullptr;
  uint32_t size = 0;
};
extern const std::array<FixtureField, 12> fixtureFields;

// The "--poke" text: items FRAME:ADDRESS:BYTES separated by ","; FRAME decimal, ADDRESS
// hexadecimal (a "0x" prefix allowed), BYTES hexadecimal pairs (may be empty); an item without
// two colons is skipped, and added to `skipped` when given. A FRAME or ADDRESS that is not a
// 64-bit number, or BYTES that are not hexadecimal, set `error` to a line naming the item
// ("--poke: ...") and end the list there: the caller reports it as a usage error (status 2).
std::vector<Fixture> parsePokes(std::string_view text, std::string& error,
                                std::vector<std::string>* skipped = nullptr);

// The one warning line that names the skipped items, each in quotes: "--poke: skipped "abc",
// "" (an item is FRAME:ADDRESS:BYTES)"; empty when none was skipped.
std::string skippedPokesLine(const std::vector<std::string>& skipped);

// Writes the poke into the first field it fits wholly; false, changing nothing, when it fits
// none (or its array has been left shorter than the field by a row).
bool applyFixture(const Fixture& fixture, sim::GameState& state);

// Whether the poke is due after a step whose next row has frame `frame` (poke frame - 1 <= frame),
// without overflow at the ends of the 64-bit range.
bool pokeDue(const Fixture& fixture, int64_t frame);

}  // namespace app
