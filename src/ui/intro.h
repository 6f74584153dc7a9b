// The opening sequence played before the title: a recorded run of the console's own opening
// (patterns, two planes, a palette and a sprite list for each shown frame, and a piece of music)
// replayed V-blank by V-blank from assets/intro, with the program's own texts drawn over it.
// The sequence owns one scene: a picture only changes its colour RAM and its sprite list.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/argb.h"
#include "core/json.h"
#include "core/scene.h"

namespace ui {

struct MenuArt;

// V-blanks a second of the console's picture, the pace of the sequence's hold.
inline constexpr double kIntroVblanksPerSecond = 49.7;
// The longest V-blank list a sequence may have (about 5.9 hours); a longer one is refused.
inline constexpr int64_t kIntroMaxVblanks = int64_t{1} << 20;
// The texts' places, times and widths lie within plus or minus this, so no pixel sum or product
// of them can overflow.
inline constexpr int64_t kIntroTextNumberLimit = int64_t{1} << 20;

// One text drawn over the sequence.
struct IntroText {
  std::string text;    // one glyph per byte
  bool small = false;  // the credits' small font; otherwise the screens' tall font
  int x = -1;          // left edge; negative: centred
  int y = 0;           // top edge
  int from = 0;        // first V-blank index shown
  int to = -1;         // last V-blank index shown; negative: no end
  int fadeIn = 0;      // V-blanks of the fade-in from the first; 0: none
  int reveal = 0;      // V-blanks between the starts of successive letters; 0: all at once
  std::vector<uint32_t> colours{0xFFFFFFFFu};  // the vertical gradient, top to bottom
  uint32_t outline = 0;                        // 0: none
  uint32_t shadow = 0;                         // one pixel right and down; 0: none
  int shineWidth = 0;                          // 0: no shine
  int shinePeriod = 60;                        // V-blanks for one sweep; at least 1
  uint32_t shineColour = 0xFFFFFFFFu;
  double waveAmplitude = 0;  // pixels; 0: no wave
  double waveSpeed = 0.1;    // radians per V-blank
  double wavePhase = 0.5;    // radians between successive letters
};

struct Intro {
  // One recorded frame: the palette it shows and its sprite list.
  struct Frame {
    int palette = 0;  // an index into the palettes
    std::vector<render::Sprite> sprites;
  };

  render::Scene scene;   // 320 x 224, the sequence's patterns and planes A and B
  int soundCommand = 0;  // the music started with the sequence
  int skipFrom = 0;      // the first V-blank index at which Start skips
  int exitAt = 0;        // the V-blank index skipping jumps to; the texts fade after it
  std::vector<std::array<uint16_t, 64>> palettes;  // colour-RAM words, four lines of 16
  std::vector<Frame> frames;
  std::vector<int> vblanks;  // for each V-blank the frame it shows
  std::vector<IntroText> texts;

  // The V-blank list's length: the sequence ends when the index reaches it.
  int length() const { return static_cast<int>(vblanks.size()); }
  // The index after `index`: Start (skipPressed) jumps to the exit index from the skip-from
  // index on; the menu key (leave) ends the sequence before the skip-from index and jumps to the
  // exit index (or on by one) after it.
  int nextFrame(int index, bool skipPressed, bool leave) const;
  // The picture of the index (clamped into the list): its frame's palette and sprites in the
  // scene, rasterised.
  render::Frame frame(int index);
  // The same made into `picture`, whose buffers a stream of pictures keeps.
  void frame(int index, render::Frame& picture);
  // The texts shown at the index, faded with the level of the end of the sequence.
  void drawOverlays(ArgbImage& picture, int index, const MenuArt& art) const;
};

// Reads the sequence from dataRoot/assets/intro (intro.json, patterns.png, overlays.json).
// Nothing after the error lines saying why; a bad overlays.json only drops the texts.
std::optional<Intro> loadIntro(const std::filesystem::path& dataRoot);

// A JSON file read and parsed without exceptions; nothing when it cannot be read, and nothing
// after "%s: not valid JSON" when it does not parse.
std::optional<JsonDoc> readJsonFile(const std::filesystem::path& path);

// A colour string "#RRGGBB" as the opaque ARGB value FFRRGGBBh; anything else records the
// failure "a colour is "#RRGGBB": <string>" in the value's document and gives 0.
uint32_t parseColour(const JsonRef& value);

// One text at V-blank index `index` with the sequence's fade level (0 to 16): its shadows, then
// its outlines, then its letters with their gradient and shine, each letter with its own weight.
void drawIntroText(ArgbImage& picture, const IntroText& text, int index, int level,
                   const MenuArt& art);

// Mixes colour into the pixel by weight (capped at 1), opaque; nothing outside the image or
// for a weight of 0 or less.
void blendPixel(ArgbImage& image, int x, int y, uint32_t colour, double weight);

}  // namespace ui
