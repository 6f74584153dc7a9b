// Pixel art helpers: 8x8 patterns of colour numbers, pattern sheets (128 pixels wide, 16 patterns
// a row), bitmaps cut into patterns, small text sprites and console colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "generator.h"

namespace demodata {

using Pattern = std::array<uint8_t, 64>;

// A console colour-RAM word from three components 0..7.
constexpr uint16_t cram(int r, int g, int b) {
  return static_cast<uint16_t>((b & 7) << 9 | (g & 7) << 5 | (r & 7) << 1);
}

// A colour-RAM word with its red, green and blue components stepped down by r, g and b steps
// (none below 0).
uint16_t darker(uint16_t word, int r, int g, int b);

// A palette line of 16 colour words.
using Line = std::array<uint16_t, 16>;

// A name-table word: pattern, palette line, flips and priority.
constexpr uint16_t cellWord(int pattern, int line = 0, bool hflip = false, bool vflip = false,
                            bool priority = false) {
  return static_cast<uint16_t>((pattern & 0x7FF) | (hflip ? 0x800 : 0) | (vflip ? 0x1000 : 0) |
                               (line & 3) << 13 | (priority ? 0x8000 : 0));
}

// A width x height picture of colour numbers (0 transparent).
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), 0) {}
  uint8_t at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : pixels[y * width + x];
  }
  void set(int x, int y, int colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) {
      pixels[y * width + x] = static_cast<uint8_t>(colour);
    }
  }
  void fill(int x, int y, int w, int h, int colour);
  void ellipse(double cx, double cy, double rx, double ry, int colour);
  // Copies the colour numbers of a text sprite ('.' and ' ' transparent, '0'-'9' and 'a'-'f'
  // colours 0..15) with its top left at (x, y); flipped left to right when asked.
  void draw(int x, int y, const std::vector<std::string_view>& rows, bool flip = false);
  // The 8x8 pattern whose top left is at (x, y).
  Pattern pattern(int x, int y) const;
};

// A text sprite as a bitmap.
Bitmap textSprite(const std::vector<std::string_view>& rows);

// Patterns collected in order; written as a 128-pixel-wide 8-bit palette PNG.
class Sheet {
 public:
  int add(const Pattern& p) {
    patterns_.push_back(p);
    return static_cast<int>(patterns_.size()) - 1;
  }
  // Adds the patterns of a bitmap, whole cells, column by column (each column top to bottom) when
  // columnMajor, else row by row; returns the first pattern's number.
  int addBitmap(const Bitmap& bitmap, bool columnMajor);
  int size() const { return static_cast<int>(patterns_.size()); }
  const std::vector<Pattern>& patterns() const { return patterns_; }
  // Writes the sheet with the colours of a palette line (so the file can be looked at).
  bool write(Output& out, std::string_view relative, const Line& colours) const;

 private:
  std::vector<Pattern> patterns_;
};

// Writes an 8-bit palette PNG of colour numbers with the palette of up to 64 colour words.
bool writePalettePng(Output& out, std::string_view relative, int width, int height,
                     const std::vector<uint8_t>& pixels, const std::vector<uint16_t>& colours);

// The sine of an angle given in turns (0.25 is a right angle), the same in every build.
double sine(double turns);

// A small deterministic generator for procedural art (never the game's own generator).
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

}  // namespace demodata
