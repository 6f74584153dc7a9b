// The art of the pause menu, the notices and the opening sequence's texts, borrowed from the
// console game's own data: the scroll parchment for boxes, the credits' small font, the text
// screens' tall font and the three pieces of the code menu's box for the selection bar; and the
// drawing of texts, boxes, bars, rules, the speaker, the volume gauge and framed thumbnails
// with it. The art is gathered once at start-up and kept for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "core/argb.h"
#include "core/palette_png.h"
#include "core/pictures.h"
#include "sim/rom_view.h"
#include "ui/draw.h"

namespace ui {

struct MenuArt {
  // The exported pictures of the scroll parchment (40 x 24 cells) and of the credits' font (40
  // patterns, 27 to 36 the digits), held in the application's data record, which outlives the art.
  const Picture* parchment = nullptr;
  const Picture* creditsFont = nullptr;
  // The text screens' font: glyph g has its top half in pattern g and its bottom half in g + 40.
  PatternSheet screensFont;
  // The parchment's 16 colours (colour-RAM words masked with 0EEEh).
  std::array<uint32_t, 16> colours{};
  // For each character 20h to 7Fh the credits' font pattern that shows it, 0 for none.
  std::array<uint8_t, 96> glyphCodes{};
  uint32_t textColour = 0;
  uint32_t dimColour = 0;  // dimmed text and rules
  // The selection bar's left end, middle piece and right end; alpha 0 is transparent.
  std::array<ArgbImage, 3> bars;
  // How many pixels the bar is drawn above the top of a text row.
  int barLift = 3;

  // The texts are drawn from where they lie, glyph by glyph, with no copy made of them.
  // Tall text, 16 pixels high, 8 pixels a character: the screens' font with its accented
  // letters, digits from the credits' font and the extra glyphs one pixel lower. Returns the
  // width drawn (8 x the number of characters).
  int drawText(ArgbImage& image, int x, int y, std::string_view text, bool dimmed) const;
  // Small text, 8 pixels high in one colour, folded to capitals. Returns the width drawn.
  int drawSmallText(ArgbImage& image, int x, int y, std::string_view text, bool dimmed) const;
  // A box of widthCells x heightCells cells cut from the parchment: its corners and edges whole,
  // its middle repeated. Returns the inner rectangle that text may use.
  Rect drawBox(ArgbImage& image, int x, int y, int widthCells, int heightCells) const;
  // The selection bar, width pixels wide, centred on centreX, its top at y.
  void drawBar(ArgbImage& image, int centreX, int y, int width) const;
  // A one-pixel line of length pixels to the right of (x, y) in the dim colour.
  void drawRule(ArgbImage& image, int x, int y, int length) const;
  // The 8 x 8 sound or muted icon.
  void drawSpeaker(ArgbImage& image, int x, int y, bool muted, bool dimmed) const;
  // A gauge of bars 2-pixel bars rising from left to right, the first level of them lit.
  void drawVolume(ArgbImage& image, int x, int y, int level, int bars, bool dimmed) const;
  // A save's thumbnail in a one-pixel frame; a dark fill when there is none of that size.
  void drawThumbnail(ArgbImage& image, int x, int y, const std::optional<ArgbImage>& thumbnail,
                     int width, int height) const;
};

// Gathers the art from the exported pictures, the screens' font (the portrait patterns) and the
// ROM. Nothing after one error line when a piece is missing.
std::optional<MenuArt> loadMenuArt(const sim::RomView& rom,
                                   const std::map<uint32_t, Picture>& pictures,
                                   const PatternSheet& portraitPatterns);

}  // namespace ui
