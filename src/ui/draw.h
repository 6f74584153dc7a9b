// Drawing primitives of the menus on ARGB images, with no art of their own: the 8 x 8 pattern
// blit, the eleven built-in glyphs the console's fonts lack, the upper-case folding of UTF-8
// texts for the capitals-only small font, dimming and the box filter that makes save thumbnails.
// Every primitive clips to the image: pixels outside it are skipped. Texts are read where they
// lie: folding, measuring and drawing walk the source text and make no copy of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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

// The plain letter of each Latin-1 character U+00C0 to U+00FF (* and / for the two signs), and
// the index of ß among them, which becomes two letters.
inline constexpr char kLatin1Letters[] =
    "AAAAAAACEEEEIIIIDNOOOOO*OUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
inline constexpr int kSharpS = 31;

// Hands each byte of the text's upper-case ASCII form to `each`, one byte per glyph of the small
// font: a to z become capitals, the Latin-1 letters U+00C0 to U+00FF their plain capitals (ß
// becomes SS); every other non-ASCII character is dropped.
template <typename Each>
void forEachFolded(std::string_view text, Each&& each) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  const auto continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      each(upper(text[i]));
      ++i;
      continue;
    }
    if (byte >= 0xC0 && byte < 0xE0 && i + 1 < n && continuation(text[i + 1])) {
      if (byte == 0xC3) {
        const int index = static_cast<unsigned char>(text[i + 1]) & 0x3F;
        if (index == kSharpS) {
          each('S');
          each('S');
        } else {
          each(upper(kLatin1Letters[index]));
        }
      }
      i += 2;  // any other two-byte character is dropped
      continue;
    }
    // A lead byte of a longer sequence, or a stray continuation byte: dropped with the
    // continuation bytes after it.
    ++i;
    while (i < n && continuation(text[i])) ++i;
  }
}

// The number of bytes (glyphs) of the folded text.
size_t foldedLength(std::string_view text);

// The folded text itself.
std::string foldUpper(std::string_view text);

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
