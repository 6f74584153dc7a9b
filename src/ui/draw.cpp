// The art-free drawing primitives: pattern blit, extra glyphs, upper-case folding, dimming and
// the box filter.
#include "ui/draw.h"

#include <algorithm>

namespace ui {

// Looked up by the byte that folding hands on, so each key is a single ASCII character; each
// entry's eight row bytes are read by blitGlyphRows with bit 7 as the leftmost column.
const std::map<char, std::array<uint8_t, 8>> kExtraGlyphs = {
    {':', {0x00, 0x30, 0x30, 0x00, 0x00, 0x30, 0x30, 0x00}},
    {'/', {0x02, 0x06, 0x0C, 0x18, 0x30, 0x60, 0x40, 0x00}},
    {'%', {0x62, 0x66, 0x0C, 0x18, 0x30, 0x66, 0x46, 0x00}},
    {'<', {0x0C, 0x18, 0x30, 0x60, 0x30, 0x18, 0x0C, 0x00}},
    {'>', {0x30, 0x18, 0x0C, 0x06, 0x0C, 0x18, 0x30, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x7E, 0x00, 0x00, 0x00, 0x00}},
    {'+', {0x00, 0x18, 0x18, 0x7E, 0x18, 0x18, 0x00, 0x00}},
    {'?', {0x3C, 0x66, 0x06, 0x0C, 0x18, 0x00, 0x18, 0x00}},
    {'\'', {0x18, 0x18, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x18, 0x18, 0x00}},
    {'!', {0x18, 0x18, 0x18, 0x18, 0x18, 0x00, 0x18, 0x00}},
};

namespace {

// Every primitive writes through here, so clipping lives in one place. Coordinates off the image
// are ignored, and the index test also stops a write when the pixel vector is shorter than width x
// height. For example, (5, 2) in a 320-wide image lands at 2 x 320 + 5 = 645.
void setPixel(ArgbImage& image, int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  const size_t index = size_t(y) * size_t(image.width) + size_t(x);
  if (index < image.pixels.size()) image.pixels[index] = colour;
}

}  // namespace

// Counts what forEachFolded would hand on without building the string, so it matches foldUpper's
// size. For example, "Straße" folds to STRASSE and counts 7.
size_t foldedLength(std::string_view text) {
  size_t length = 0;
  forEachFolded(text, [&length](char) { ++length; });
  return length;
}

// The reserve is only a hint, because folding can grow the text (ß becomes SS) or shrink it
// (dropped characters).
std::string foldUpper(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  forEachFolded(text, [&folded](char c) { folded.push_back(c); });
  return folded;
}

// The flips change where the pattern is read, not where it is written, so the pattern always
// covers (x, y) to (x + 7, y + 7). With hflip, output column 0 takes source column 7.
void blitPattern(ArgbImage& image, int x, int y, const uint8_t* pattern, const uint32_t* palette,
                 bool hflip, bool vflip, const uint32_t* oneColour) {
  if (pattern == nullptr) return;
  for (int r = 0; r < 8; ++r) {
    const int sourceRow = vflip ? 7 - r : r;
    for (int c = 0; c < 8; ++c) {
      const int sourceColumn = hflip ? 7 - c : c;
      // Colour numbers are four bits, as in the console's patterns.
      const uint8_t value = pattern[sourceRow * 8 + sourceColumn] & 0x0F;
      // Colour 0 stays transparent even when oneColour is given.
      if (value == 0) continue;
      // oneColour wins over the palette. With neither, nothing is drawn. The palette is indexed by
      // colour numbers 1 to 15.
      if (oneColour != nullptr) {
        setPixel(image, x + c, y + r, *oneColour);
      } else if (palette != nullptr) {
        setPixel(image, x + c, y + r, palette[value]);
      }
    }
  }
}

void blitGlyphRows(ArgbImage& image, int x, int y, const std::array<uint8_t, 8>& rows,
                   uint32_t colour) {
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      // Column c reads bit 7 - c; a row value of 0x81 sets columns 0 and 7.
      if ((rows[size_t(r)] >> (7 - c)) & 1) setPixel(image, x + c, y + r, colour);
    }
  }
}

// Factor 256 leaves the channels unchanged and 128 halves them; with 150, a channel of 200 becomes
// 30000 >> 8 = 117. Alpha is forced to 0xFF whatever it was.
void dimImage(ArgbImage& image, int factor) {
  const auto scale = [factor](uint32_t channel) {
    return ((channel * uint32_t(factor)) >> 8) & 0xFF;
  };
  for (uint32_t& pixel : image.pixels) {
    pixel = 0xFF000000u | scale((pixel >> 16) & 0xFF) << 16 | scale((pixel >> 8) & 0xFF) << 8 |
            scale(pixel & 0xFF);
  }
}

ArgbImage scaleBoxFilter(const ArgbImage& source, int width, int height) {
  ArgbImage result;
  result.width = std::max(width, 0);
  result.height = std::max(height, 0);
  // The output is filled with opaque black first, so the early return still gives a full-size
  // image; a negative size gives 0.
  result.pixels.assign(size_t(result.width) * size_t(result.height), 0xFF000000u);
  const int64_t w = source.width;
  const int64_t h = source.height;
  if (w <= 0 || h <= 0 || source.pixels.size() < size_t(w) * size_t(h)) return result;
  for (int64_t i = 0; i < result.height; ++i) {
    const int64_t top = h * i / result.height;
    // Row band [top, bottom) is proportional and at least one row deep, so upscaling repeats
    // source rows. From height 224 to 56, output row 1 averages rows 4 to 7; from height 2 to 4,
    // output row 1 takes row 0 alone.
    const int64_t bottom = std::max(h * (i + 1) / result.height, top + 1);
    for (int64_t j = 0; j < result.width; ++j) {
      const int64_t left = w * j / result.width;
      const int64_t right = std::max(w * (j + 1) / result.width, left + 1);
      uint64_t red = 0;
      uint64_t green = 0;
      uint64_t blue = 0;
      for (int64_t sy = top; sy < bottom; ++sy) {
        for (int64_t sx = left; sx < right; ++sx) {
          const uint32_t pixel = source.pixels[size_t(sy * w + sx)];
          red += (pixel >> 16) & 0xFF;
          green += (pixel >> 8) & 0xFF;
          blue += pixel & 0xFF;
        }
      }
      // bottom > top and right > left, so count is never zero. The averages truncate.
      const auto count = uint64_t((bottom - top) * (right - left));
      result.pixels[size_t(i * result.width + j)] = 0xFF000000u | uint32_t(red / count) << 16 |
                                                    uint32_t(green / count) << 8 |
                                                    uint32_t(blue / count);
    }
  }
  return result;
}

}  // namespace ui
