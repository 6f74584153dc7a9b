// The game's own picture of a place in the demo world, without sprites, under each time of day its
// area has, and the lightness measures the looks checks take of it: a colour's relative luminance
// as a screen shows it, the contrast ratio of two of them, and how much of a thing drawn into a
// picture stands out from what lies round it. Shared by the checks of what signs, ways down,
// dangers, the sea's bubbles and the swap puzzle's cursor look like.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/cells.h"
#include "core/world.h"
#include "render/sprites.h"
#include "render/subgame_pictures.h"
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

// ---- Standing out
//
// A pixel of a thing stands out when its lightness differs clearly from that of what lies behind
// it: lightness, not hue, since the eye finds a small shape in a dim picture by its lightness
// alone (red on near-black night ground, or dark red on red-brown soil, is lost there). The
// measure is the contrast ratio of the pixel against the mean luminance of the picture without
// the thing in the 5 x 5 pixels round it (so that a speckled ground counts as the shade it reads
// as); 3 is the ratio the usual guidance for graphics asks of a shape that must be made out, what
// a grey of middle lightness has against black. A thing stands out when a third of its pixels do:
// its outline, its rim or its body, any of them, then reads as a shape.
constexpr double kContrast = 3.0;
constexpr int kAround = 2;      // the pixels each side of a pixel that make up what is behind it
constexpr int kShownShare = 3;  // a third of the thing's pixels stand out

// What is seen of one thing: the picture without it against the picture with it.
struct Look {
  int drawn = 0;               // its pixels seen in the picture
  int shown = 0;               // those that stand out from what is behind them
  std::set<uint16_t> colours;  // its colours
  double behind = 0;           // the mean luminance behind it

  bool standsOut() const { return shown * kShownShare >= drawn; }
};

inline Look lookOf(const render::Frame& bare, const render::Frame& with) {
  Look look;
  const int w = bare.width, h = bare.height;
  const auto at = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + x; };
  const auto word = [](const render::Frame& f, size_t n) {
    return static_cast<uint16_t>(f.cram[f.pixels[n] % kCramWords] & 0x0EEE);
  };
  std::array<double, kCramWords> shade{};
  for (size_t k = 0; k < kCramWords; ++k) shade[k] = luminance(bare.cram[k] & 0x0EEE);
  const auto light = [&](size_t n) { return shade[bare.pixels[n] % kCramWords]; };
  double behindSum = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (with.pixels[at(x, y)] == bare.pixels[at(x, y)]) continue;
      double sum = 0;
      int count = 0;
      for (int v = std::max(y - kAround, 0); v <= std::min(y + kAround, h - 1); ++v) {
        for (int u = std::max(x - kAround, 0); u <= std::min(x + kAround, w - 1); ++u) {
          sum += light(at(u, v));
          ++count;
        }
      }
      const uint16_t colour = word(with, at(x, y));
      const double own = luminance(colour), behind = sum / count;
      ++look.drawn;
      look.shown += contrast(own, behind) >= kContrast ? 1 : 0;
      look.colours.insert(colour);
      behindSum += behind;
    }
  }
  if (look.drawn > 0) look.behind = behindSum / look.drawn;
  return look;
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

// The picture of a game in a sub-game, drawing `calls` alone.
inline std::optional<render::Frame> subgamePicture(
    const sim::GameState& state, const std::vector<sim::Simulation::SpriteCall>& calls) {
  static std::optional<Data> demo = testsupport::demoData();
  if (!demo) return std::nullopt;
  return render::renderSubgameFrame(*demo, state, calls);
}

// The picture of the sea (a game in sub-game 2) with its camera at height `camera` (the trench's
// y at the top of the screen, 0..1855), under palette variant `time`, drawing `calls` alone.
inline std::optional<render::Frame> seaPicture(
    const sim::Simulation& sea, int64_t camera, int time,
    const std::vector<sim::Simulation::SpriteCall>& calls) {
  constexpr uint32_t kSeaCamera = 0x9110;
  sim::Simulation state = sea;
  state.writeSubWord(kSeaCamera, camera);
  state.palette_variant = static_cast<decltype(state.palette_variant)>(time);
  state.palette_fading = 0;
  return subgamePicture(state, calls);
}

}  // namespace demopictures
