// The ROM tables the front end reads, small and hand-made, for tests of the language menu, the
// story, the title and the attract pages: the bar widths and piece frames of the language menu,
// a sine table, the title wave, an empty cloud bitmap, a short code sequence, the code menu's
// bars and arrows, and the records of the attract pages with a bank list of a few frames.
#pragma once

#include <cstdint>

#include "support/rom_builder.h"

namespace testsupport {

// The bar widths of the five language rows (in 8 pixels).
inline constexpr int64_t kLanguageBarWidths[5] = {9, 10, 9, 9, 10};
// The piece frame at place i of language l's picture: 10 x l + i mod 10.
inline constexpr int64_t pieceFrameAt(int language, int place) {
  return 10 * language + place % 10;
}
// The code sequence: A, B, C, then the end mark.
inline constexpr uint8_t kTestCodeSequence[] = {0x40, 0x10, 0x20, 0xFF};
// The attract pages' bank list counts this many frames before the pages' own; page p (screen
// 22 + p) draws two sprites {x, y, frame}: {100, 50, p} and {200, 60, p + 1}.
inline constexpr int kPageFrameBase = 3;

// Adds the tables to a ROM builder. The sine table holds 0 everywhere but at the few angles a
// test writes itself.
void addFrontEndRom(RomBuilder& builder);

}  // namespace testsupport
