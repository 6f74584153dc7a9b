// Drawing primitives of the menus on ARGB images, with no art of their own: the 8 x 8 pattern
// blit, the eleven built-in glyphs the console's fonts lack, the upper-case folding of UTF-8
// texts for the capitals-only small font, dimming and the box filter that makes save thumbnails.
// Every primitive clips to the image: pixels outside it are skipped.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "core/argb.h"

namespace ui {

// A rectangle in pixels, x to the right and y downwards.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// The glyphs drawn by hand where the fonts have none (: / % < > - + ? ' . !): 8 rows of 8
// pixels, top row first, bit 7 the leftmost pixel; a set bit is drawn.
extern const std::map<char, std::array<uint8_t, 8>> kExtraGlyphs;

// The text in upper-case ASCII, one byte per glyph of the small font: a to z become capitals,
// the Latin-1 letters U+00C0 to U+00FF their plain capitals (ß becomes SS); every other non-ASCII
// character is dropped.
std::string foldUpper(const std::string& text);

// Draws an 8 x 8 pattern (64 colour numbers, row by row) at (x, y); colour 0 is transparent.
// A set pixel becomes *oneColour when that is given, else palette[value].
void blitPattern(ArgbImage& image, int x, int y, const uint8_t* pattern, const uint32_t* palette,
                 bool hflip, bool vflip, const uint32_t* oneColour);

// Draws an extra glyph's rows at (x, y) in one colour.
void blitGlyphRows(ArgbImage& image, int x, int y, const std::array<uint8_t, 8>& rows,
                   uint32_t colour);

// Every pixel's three channels become (channel x factor) >> 8, opaque. The menu darkens the game
// picture behind it with factor 150.
void dimImage(ArgbImage& image, int factor);

// The source scaled to width x height by averaging the block of source pixels under each output
// pixel, opaque; an empty source gives opaque black.
ArgbImage scaleBoxFilter(const ArgbImage& source, int width, int height);

}  // namespace ui
