// The game's own picture of a place in the demo world, without sprites, under each time of day its
// area has, and the lightness measures the looks checks take of it: a colour's relative luminance
// as a screen shows it and the contrast ratio of two of them. Shared by the checks of what signs
// and ways down look like.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/cells.h"
#include "core/world.h"
#include "render/sprites.h"
#include "sim/simulation.h"
#include "support/demo_data.h"

namespace demopictures {

// A colour word's relative luminance: its levels made linear and weighed as the eye weighs red,
// green and blue.
inline double luminance(uint16_t word) {
  const Rgb c = cramToRgb(word);
  const auto linear = [](uint8_t level) {
    const double v = level / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// The contrast ratio of two luminances, (lighter + 0.05) / (darker + 0.05): 3 is what a shape
// that must be made out asks.
inline double contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The luminance of the picture's pixel at (x, y).
inline double lightAt(const render::Frame& f, int x, int y) {
  const size_t n = static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(x);
  return luminance(static_cast<uint16_t>(f.cram[f.pixels[n] % kCramWords] & 0x0EEE));
}

// The palette variants an area shows: the four times of day outdoors, one light within.
inline int timesOf(const world::Area& area) {
  return area.variants.lines.empty() ? 1 : 4;
}
inline const char* const kTimes[] = {"day", "dusk", "night", "dawn"};

// The picture of the game's area with the camera at `cameraX`, under palette variant `time`, no
// sprite drawn; the area's x on screen is x - cameraX, its y the screen's.
inline std::optional<render::Frame> areaPicture(const sim::Simulation& game, int64_t cameraX,
                                                int time) {
  static std::optional<Data> demo = testsupport::demoData();
  if (!demo) return std::nullopt;
  sim::GameState state = game;
  state.camera_x = static_cast<decltype(state.camera_x)>(cameraX);
  state.palette_variant = static_cast<decltype(state.palette_variant)>(time);
  state.palette_fading = 0;
  return render::renderGameFrame(*demo, state, {});
}

}  // namespace demopictures
