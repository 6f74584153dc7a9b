// The window icon: a compass rose on a parchment disc over a teal rounded tile, 64 x 64 RGBA, drawn
// with whole-number arithmetic only (4 x 4 samples per pixel) so that every build writes the same
// bytes.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "core/argb.h"
#include "generator.h"

namespace demodata {

namespace {

constexpr int kIconSize = 64;
constexpr int kSamples = 4;  // per pixel and axis
constexpr int kGrid = kIconSize * kSamples;

struct Rgb {
  int r, g, b;
};

// a + (b - a) * t / range, per channel.
Rgb blend(Rgb a, Rgb b, int t, int range) {
  return {a.r + (b.r - a.r) * t / range, a.g + (b.g - a.g) * t / range,
          a.b + (b.b - a.b) * t / range};
}

// Inside the tile: a square with rounded corners, two pixels in from the edge.
bool inTile(int sx, int sy) {
  constexpr int kMargin = 2 * kSamples;
  constexpr int kRadius = 12 * kSamples;
  constexpr int kLow = kMargin + kRadius;
  constexpr int kHigh = kGrid - 1 - kMargin - kRadius;
  if (sx < kMargin || sy < kMargin || sx > kGrid - 1 - kMargin || sy > kGrid - 1 - kMargin) {
    return false;
  }
  const int cx = sx < kLow ? kLow : (sx > kHigh ? kHigh : sx);
  const int cy = sy < kLow ? kLow : (sy > kHigh ? kHigh : sy);
  const int dx = sx - cx;
  const int dy = sy - cy;
  return dx * dx + dy * dy <= kRadius * kRadius;
}

// The colour of one sample, or nothing (transparent) outside the tile.
bool sampleColour(int sx, int sy, Rgb& colour) {
  if (!inTile(sx, sy)) return false;
  // Sample centres relative to the icon's centre, in half-samples.
  const int dx = 2 * sx + 1 - kGrid;
  const int dy = 2 * sy + 1 - kGrid;
  const int ax = std::abs(dx);
  const int ay = std::abs(dy);
  const int distance2 = dx * dx + dy * dy;
  constexpr int kHalf = 2 * kSamples;  // half-samples per pixel
  constexpr int kDisc = 24 * kHalf;
  constexpr int kDiscInner = 22 * kHalf;
  constexpr int kPoint = 20 * kHalf;     // the long points' reach
  constexpr int kDiagonal = 16 * kHalf;  // the short points' reach, along the diagonal
  constexpr int kHub = 2 * kHalf;

  // Deep teal tile, lighter at the top.
  colour = blend({30, 110, 118}, {8, 40, 52}, sy, kGrid);
  if (distance2 > kDisc * kDisc) return true;
  // A parchment disc with a dark brown rim.
  colour = distance2 > kDiscInner * kDiscInner ? Rgb{70, 44, 24}
                                               : blend({248, 232, 190}, {212, 184, 124}, sy, kGrid);
  // Short diagonal points (u, v are the coordinates turned by 45 degrees, times the root of 2).
  const int u = std::abs(dx + dy);
  const int v = std::abs(dx - dy);
  if (u + 4 * v <= kDiagonal * 2 || v + 4 * u <= kDiagonal * 2) colour = {168, 132, 80};
  // The four long points, each with a light and a shaded half; north is red.
  if (4 * ax + ay <= kPoint) {
    if (dy < 0) {
      colour = dx < 0 ? Rgb{226, 64, 52} : Rgb{160, 30, 30};
    } else {
      colour = dx < 0 ? Rgb{92, 100, 120} : Rgb{44, 50, 66};
    }
  } else if (ax + 4 * ay <= kPoint) {
    colour = dy < 0 ? Rgb{92, 100, 120} : Rgb{44, 50, 66};
  }
  // A gold hub.
  if (distance2 <= kHub * kHub) colour = {236, 196, 88};
  return true;
}

ArgbImage drawIcon() {
  ArgbImage image;
  image.width = kIconSize;
  image.height = kIconSize;
  image.pixels.assign(kIconSize * kIconSize, 0);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      int covered = 0;
      Rgb sum{0, 0, 0};
      for (int j = 0; j < kSamples; ++j) {
        for (int i = 0; i < kSamples; ++i) {
          Rgb colour;
          if (!sampleColour(x * kSamples + i, y * kSamples + j, colour)) continue;
          ++covered;
          sum.r += colour.r;
          sum.g += colour.g;
          sum.b += colour.b;
        }
      }
      if (covered == 0) continue;
      const uint32_t alpha = static_cast<uint32_t>(covered * 255 / (kSamples * kSamples));
      const auto channel = [covered](int total) {
        return static_cast<uint32_t>((total + covered / 2) / covered);
      };
      image.pixels[y * kIconSize + x] =
          alpha << 24 | channel(sum.r) << 16 | channel(sum.g) << 8 | channel(sum.b);
    }
  }
  return image;
}

bool writeIcon(Output& out) {
  constexpr std::string_view kIcon = "assets/icon/icon_64.png";
  std::optional<std::vector<uint8_t>> png = encodeArgbPng(out.path(kIcon), drawIcon());
  return png && out.write(kIcon, *png);
}

Registration reg("icon", 60, writeIcon);

}  // namespace

}  // namespace demodata
