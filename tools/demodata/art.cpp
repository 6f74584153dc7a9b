/*
 * Draws pixel art into bitmaps of colour numbers, cuts bitmaps into 8x8 patterns gathered on a
 * sheet, and writes pictures as indexed PNGs whose palette comes from console colour words. A
 * sheet numbers its patterns in the order they are added, and `addBitmap` returns the first of a
 * consecutive run. `write` then lays them out sixteen to a row. The file also darkens colour words
 * and computes sine values.
 */
#include "art.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "core/cells.h"
#include "core/palette_png.h"

namespace demodata {

// All clipping is done by `set`, so rectangles may overhang the bitmap; a zero or negative w or h
// draws nothing.
void Bitmap::fill(int x, int y, int w, int h, int colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) set(i, j, colour);
  }
}

// A pixel is painted when its centre, offset by 0.5, lies inside the normalised ellipse. The scan
// box is widened by one pixel each way because the int casts truncate.
void Bitmap::ellipse(double cx, double cy, double rx, double ry, int colour) {
  for (int j = static_cast<int>(cy - ry) - 1; j <= static_cast<int>(cy + ry) + 1; ++j) {
    for (int i = static_cast<int>(cx - rx) - 1; i <= static_cast<int>(cx + rx) + 1; ++i) {
      double dx = (i + 0.5 - cx) / rx;
      double dy = (j + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) set(i, j, colour);
    }
  }
}

namespace {
// Only lowercase hex digits give colours; '.', ' ' and anything else give -1.
int colourOf(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

void Bitmap::draw(int x, int y, const std::vector<std::string_view>& rows, bool flip) {
  for (size_t j = 0; j < rows.size(); ++j) {
    int w = static_cast<int>(rows[j].size());
    for (int i = 0; i < w; ++i) {
      int colour = colourOf(rows[j][i]);
      // '0' counts as transparent too, since only colours above 0 are set. Flipping mirrors each
      // row within its own length.
      if (colour > 0) set(x + (flip ? w - 1 - i : i), y + static_cast<int>(j), colour);
    }
  }
}

Pattern Bitmap::pattern(int x, int y) const {
  Pattern p{};
  for (int j = 0; j < 8; ++j) {
    for (int i = 0; i < 8; ++i) p[j * 8 + i] = at(x + i, y + j);
  }
  return p;
}

Bitmap textSprite(const std::vector<std::string_view>& rows) {
  int w = 0;
  for (std::string_view r : rows) w = std::max(w, static_cast<int>(r.size()));
  Bitmap b(w, static_cast<int>(rows.size()));
  b.draw(0, 0, rows);
  return b;
}

int Sheet::addBitmap(const Bitmap& bitmap, bool columnMajor) {
  int first = size();
  // Sizes round up to whole cells, so a 12-pixel width gives 2 cells with the last 4 columns read
  // as 0.
  int cw = (bitmap.width + 7) / 8;
  int ch = (bitmap.height + 7) / 8;
  if (columnMajor) {
    for (int i = 0; i < cw; ++i) {
      for (int j = 0; j < ch; ++j) add(bitmap.pattern(i * 8, j * 8));
    }
  } else {
    for (int j = 0; j < ch; ++j) {
      for (int i = 0; i < cw; ++i) add(bitmap.pattern(i * 8, j * 8));
    }
  }
  return first;
}

bool Sheet::write(Output& out, std::string_view relative, const Line& colours) const {
  // An empty sheet still writes one blank 8-pixel row; 17 patterns give 2 rows, 16 pixels high.
  int rows = (size() + 15) / 16;
  if (rows == 0) rows = 1;
  std::vector<uint8_t> pixels(static_cast<size_t>(128 * rows * 8), 0);
  for (int n = 0; n < size(); ++n) {
    // Pattern 17 lands at (8, 8).
    int px = (n % 16) * 8;
    int py = (n / 16) * 8;
    for (int j = 0; j < 8; ++j) {
      for (int i = 0; i < 8; ++i) pixels[(py + j) * 128 + px + i] = patterns_[n][j * 8 + i];
    }
  }
  return writePalettePng(out, relative, 128, rows * 8, pixels,
                         std::vector<uint16_t>(colours.begin(), colours.end()));
}

bool writePalettePng(Output& out, std::string_view relative, int width, int height,
                     const std::vector<uint8_t>& pixels, const std::vector<uint16_t>& colours) {
  std::vector<uint8_t> palette = cramToPngPalette(colours);
  palette.resize(colours.size() * 3);
  std::optional<std::vector<uint8_t>> png =
      encodeIndexedPng(out.path(relative), width, height, pixels, palette);
  return png && out.write(relative, *png);
}

uint16_t darker(uint16_t word, int r, int g, int b) {
  const int steps[3] = {r, g, b};
  uint16_t result = 0;
  for (int k = 0; k < 3; ++k) {
    const int shift = 1 + 4 * k;
    // Components sit at bits 1, 5 and 9, as in `cram`. For example, cram(5,3,7) darkened by
    // (1,4,0) gives red 4, green 0 and blue 7.
    const int component = std::max(0, ((word >> shift) & 7) - steps[k]);
    result = static_cast<uint16_t>(result | (component << shift));
  }
  return result;
}

double sine(double turns) {
  // The sine of a fraction of a turn from its series, with only the four basic operations, so
  // that every build computes the same values.
  double t = turns - static_cast<double>(static_cast<long long>(turns));
  // Truncation leaves a negative fraction for negative turns, so -0.25 becomes 0.75.
  if (t < 0) t += 1.0;
  double sign = 1.0;
  // The second half of the turn mirrors the first with the opposite sign.
  if (t >= 0.5) {
    t -= 0.5;
    sign = -1.0;
  }
  // This folds t into 0..0.25, using sin(0.5 - t) = sin(t), which keeps x at or below pi/2 so the
  // series converges fast.
  if (t > 0.25) t = 0.5 - t;
  double x = t * 6.283185307179586;
  double x2 = x * x;
  double term = x, sum = x;
  for (int k = 1; k < 12; ++k) {
    term = -term * x2 / ((2.0 * k) * (2.0 * k + 1.0));
    sum += term;
  }
  return sign * sum;
}

}  // namespace demodata
