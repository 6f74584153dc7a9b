// Colour fades and scroll tables shared by the screens and the game runner: the colour RAM scaled
// toward black by a level, and a row-scroll table set to one value.
#pragma once

#include <cstdint>

namespace render {

// The level that leaves a colour RAM as it is.
inline constexpr unsigned kFullLevel = 16;

// Scales each 3-bit component of the 64 colour words by level / 16 (truncated, even steps only);
// bits 12 to 15 become 0. Level 16 keeps even colour words, 0 makes them black; larger levels
// brighten and keep only the low bits of each component, as the console's arithmetic did.
void scaleCram(uint16_t cram[64], unsigned level);

// Sets all 32 entries of a row-scroll table to the value.
void fillRowScroll(uint16_t table[32], uint16_t value);

}  // namespace render
