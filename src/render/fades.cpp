// The colour RAM's fade by a level and the row-scroll fill.
#include "render/fades.h"

namespace render {

namespace {

constexpr int kComponentShifts[3] = {0, 4, 8};
constexpr uint64_t kEvenSteps = 0x0E;

}  // namespace

void scaleCram(uint16_t cram[64], unsigned level) {
  for (int i = 0; i < 64; ++i) {
    uint16_t scaled = 0;
    for (int shift : kComponentShifts) {
      // 64-bit: a component of 15 times a level of up to 2^32 - 1 does not overflow.
      const uint64_t component = (cram[i] >> shift) & 0xFu;
      scaled = uint16_t(scaled | (((component * level / 16) & kEvenSteps) << shift));
    }
    cram[i] = scaled;
  }
}

void fillRowScroll(uint16_t table[32], uint16_t value) {
  for (int i = 0; i < 32; ++i) table[i] = value;
}

}  // namespace render
