// The palette-variant cycle of areas: an area with palette variants changes to the next of its
// four variants every 3501 V-blanks, and each change lasts 34 V-blanks, which the renderers
// blend by `palette_fade_step`. The state it owns: `palette_variant`, `palette_timer`,
// `palette_fading` and `palette_fade_step`.
#include <cstdint>

#include "sim/core_values.h"
#include "sim/simulation.h"

namespace sim {
namespace {

constexpr int64_t kPaletteChangeLength = 34;
constexpr int64_t kPaletteChanging = 255;

}  // namespace

void Simulation::cyclePalette() {
  if (currentArea == nullptr || currentArea->variants.index.empty() ||
      currentArea->variants.lines.empty()) {
    return;
  }
  cyclePaletteAlways();
}

void Simulation::cyclePaletteAlways() {
  if (palette_fading != 0) {
    palette_fade_step = static_cast<int64_t>(static_cast<uint64_t>(palette_fade_step) + 1);
    if (palette_fade_step == kPaletteChangeLength) {
      palette_fading = 0;
      palette_fade_step = 0;
    }
    return;
  }
  palette_timer = static_cast<int16_t>(static_cast<uint16_t>(palette_timer) - 1);
  if (palette_timer < 0) {
    palette_variant = static_cast<int64_t>(static_cast<uint64_t>(palette_variant) + 1) & 3;
    palette_timer = kPaletteWait;
    palette_fading = kPaletteChanging;
    palette_fade_step = 0;
  }
}

void Simulation::stopPaletteChange() {
  if (palette_fading == 0) return;
  palette_fading = 0;
  palette_fade_step = 0;
}

}  // namespace sim
