// The interlude screens that carry text or counters, drawn over the area scene: the numbered event
// screens (a picture, the game's text in boxes, sprites), the inventory and the lives screen; the
// glyph table of the screens' 8 x 16 font and the text drawing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "app/pad_hints.h"
#include "core/pictures.h"
#include "core/scene.h"
#include "core/text.h"
#include "render/sprites.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace render {

// The event screens' records: one long per event number.
inline constexpr uint32_t kEventScreenTable = 0x3E470;
// The inventory: its picture, its first bank (picture and selection list), the item graphics,
// the item table {graphic, text entry} and the empty slot's text entry.
inline constexpr uint32_t kInventoryPicture = 0x0705BC;
inline constexpr uint32_t kInventoryBankPicture = 0x3EC7C;
inline constexpr uint32_t kInventoryBankList = 0x3EC80;
inline constexpr uint32_t kItemGraphicsPicture = 0x3EC84;
inline constexpr uint32_t kItemTable = 0x3E6D4;
inline constexpr uint32_t kEmptySlotText = 0x3E816;
// The lives screen's bank list.
inline constexpr uint32_t kLivesBankList = 0x3ED28;
// The help screen, which shows the pad.
inline constexpr int64_t kHelpScreen = 21;

// Character codes 32 to 175 to glyph numbers of the screens' font.
extern const std::array<uint8_t, 144> kGlyphTable;

// The font pattern of the top half of the character's glyph (the bottom half is 40 further), or
// -1 for a code outside the table.
int glyphIndex(unsigned code);

// What the screen composers read.
struct ScreenContext {
  const sim::RomView* rom = nullptr;
  const std::map<uint32_t, Picture>* pictures = nullptr;
  const PatternSheet* font = nullptr;
  const TextBank* texts = nullptr;
  const PatternSheet* heroFrames = nullptr;
  // For the front end's pages only: areas 0 and 47 and the patterns of area 0.
  const world::Area* frontArea0 = nullptr;
  const world::Area* frontArea47 = nullptr;
  const PatternSheet* frontPatterns = nullptr;
  const app::PadHints* padHints = nullptr;
};

// Draws a screen text's lines in a box of plane A with the font's glyphs, centred, wrapping lines
// longer than the box; with labels on, the A and B of the help screen's text become the labels of
// the player's buttons.
class TextWriter {
 public:
  TextWriter(Scene& scene, const TextBank& bank, int glyphBase, const app::PadHints* labels)
      : scene_(scene), bank_(bank), glyphBase_(glyphBase), labels_(labels) {}

  void setBox(int left, int right) {
    left_ = left;
    right_ = right;
    width_ = int16_t(uint16_t(right - left));
  }
  // Draws the lines from the offset on, the first at the row; returns the offset just after the
  // text's 00h, or that of an empty line (where the text ends).
  size_t drawText(size_t offset, int row);
  // Set once a read went past the bank or met a character outside the glyph table.
  bool failed() const { return failed_; }

 private:
  Scene& scene_;
  const TextBank& bank_;
  int glyphBase_;
  const app::PadHints* labels_;
  int left_ = 0;
  int right_ = 0;
  int16_t width_ = 0;
  bool failed_ = false;
};

// An event screen (number >= 1) or the inventory (0) over the area scene. nextPattern (may be null)
// receives the bank's next free pattern, palette (may be null, 64 words) the picture's palette in
// words 16..31 and the bank's in 48..63. False after one error line.
bool composeNumberedScreen(Scene& scene, const SpriteBank& areaBank, const world::Area* area,
                           const sim::Simulation::Screen& screen, size_t frame,
                           const ScreenContext& context, int* nextPattern, uint16_t* palette);
// The same with the V-blank's sprite calls given where they lie (null: none, as for a V-blank past
// the Screen's end), for the pages that show another V-blank's calls or none.
bool composeNumberedScreenWithCalls(Scene& scene, const SpriteBank& areaBank,
                                    const world::Area* area, const sim::Simulation::Screen& screen,
                                    const std::vector<sim::Simulation::SpriteCall>* calls,
                                    const ScreenContext& context, int* nextPattern,
                                    uint16_t* palette);

// The lives screen over the area scene at the V-blank `frame`. False after one error line (or at
// once without lives records or hero frames).
bool composeLivesScreen(Scene& scene, const SpriteBank& areaBank,
                        const sim::Simulation::Screen& screen, size_t frame,
                        const ScreenContext& context);

}  // namespace render
