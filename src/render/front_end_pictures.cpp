// The front end's pages, the game-over screen and the dispatch of a recorded Screen to its
// composer. Every picture is composed in the data record's scene, reset to the fresh state, and
// its reads of the ROM view fail that picture only.
#include "render/front_end_pictures.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <vector>

#include "app/data.h"
#include "core/log.h"
#include "core/world.h"
#include "render/area_scene.h"
#include "render/fades.h"
#include "render/pattern_copy.h"

namespace render {

namespace {

using Screen = sim::Simulation::Screen;
using Calls = std::vector<sim::Simulation::SpriteCall>;

// Colour sources of line 0.
constexpr int64_t kTowerSource = 10;
// Colour sources 6 to 9 take the castle picture's palette in frontEndPalettes. Any source other
// than 1, 2, 3, 5, 10 or 6 to 9 takes the title's palette.
constexpr int64_t kCastleSourceFirst = 6;
constexpr int64_t kCastleSourceLast = 9;
// The row scroll of a text row shifted right by half a cell.
constexpr uint16_t kHalfCellShift = 4;
// The rows of an attract page that get the slide's row scroll. The title also uses it: plane B
// rows from this one on are left blank there.
constexpr int kPageRows = 24;
// A menu page's row-scroll entries are moved down by this many places, and the entries it frees at
// the top are zeroed.
constexpr int kRowsDown = 2;
// The language menu's picture in plane A: at most 24 x 10 cells from column 8, row 2, line 3.
constexpr int kMenuColumn = 8;
constexpr int kMenuRow = 2;
constexpr int kMenuColumns = 24;
constexpr int kMenuRows = 10;
// ORed into each name word of the menu's banner after the pattern offset is added.
constexpr uint16_t kMenuBits = 0x6000;
// The title: its picture in plane A with priority, the backdrop of area 0 in plane B on line 1.
constexpr uint16_t kTitleBits = 0x8000;
// ORed into each backdrop word before the pattern offset is added. The sum is then kept to 16
// bits.
constexpr uint16_t kBackdropBits = 0x2000;
// Backdrop rows repeat across the plane: column c reads entry c % 32, so column 40 shows entry 8.
constexpr int kBackdropColumns = 32;
// The game-over screen: the picture on line 1, colour 63 white, the sky's three bands.
constexpr uint16_t kGameOverBits = 0x2000;
constexpr uint16_t kWhite = 0x0EEE;
constexpr size_t kWhiteColour = 63;
// Plane B rows 0 to 23 are cleared for the game-over picture. The rows below keep what the area
// scene put there.
constexpr int kGameOverClearedRows = 24;
// Row-scroll entries 10 up to 25 of plane B hold the ground's fixed scroll.
constexpr int kGroundRowsEnd = 26;
constexpr uint16_t kGroundScroll = 32;
// The white bars: heights 1 to 8, widths 1 to 32 pixels, each a frame of one cell row.
constexpr int kBarHeights = 8;
// 8 heights times 32 widths give 256 frames. Their index is (h - 1) * 32 + (w - 1).
constexpr int kBarWidths = 32;
constexpr int16_t kBarAttributes = 3;
constexpr uint8_t kBarColour = 15;

// The range is clamped to the grid, so a negative first row starts at 0 and an end past the height
// stops there. If first >= end, nothing is cleared.
void clearRows(CellGrid& grid, int first, int end) {
  for (int r = std::max(first, 0); r < std::min(end, grid.height); ++r)
    for (int c = 0; c < grid.width; ++c) grid.at(c, r) = Cell{};
}

// 16 big-endian ROM words into the buffer.
void romLine(const sim::RomView& rom, uint32_t address, uint16_t* words) {
  // Reads the words at address, address + 2, ... address + 30. The caller's buffer must hold 16
  // words.
  for (uint32_t i = 0; i < 16; ++i) words[i] = uint16_t(rom.readWord(address + 2 * i));
}

// Null when the context has no picture map or the block is not in it. The pointer refers into the
// map itself.
const Picture* findPicture(const ScreenContext& context, uint32_t block) {
  if (context.pictures == nullptr) return nullptr;
  auto found = context.pictures->find(block);
  return found == context.pictures->end() ? nullptr : &found->second;
}

// The bank of a page without sprites of its own.
const SpriteBank& noBank() {
  // A function-local static, so the reference handed out stays valid after the call returns.
  static const SpriteBank none;
  return none;
}

// A frame past the recorded ones gives an empty call list, so the sprite list is built empty
// instead of reading out of range.
const Calls& callsAt(const Screen& screen, size_t frame) {
  static const Calls none;
  return frame < screen.frames.size() ? screen.frames[frame] : none;
}

// The frame index stepped back from `frame` over V-blanks that drew nothing (the console's sprite
// table kept the last one drawn), as far as the screen still holds its V-blanks.
size_t lastDrawnFrame(const Screen& screen, size_t frame) {
  // The walk never goes below 1 or below the first V-blank still kept. A frame outside the
  // recorded range comes back unchanged. For example, if frames 5 and 6 are empty and frame 4 has
  // calls, frame 6 gives 4. If every frame down to `first` is empty, `first` itself is returned.
  const size_t first = std::max<size_t>(screen.frames.dropped(), 1);
  while (frame >= first && frame < screen.frames.size() && screen.frames[frame].empty()) --frame;
  return frame;
}

bool composeAttractPage(Scene& scene, const Screen& screen, size_t frame,
                        const ScreenContext& context) {
  const size_t n = screen.frames.size();
  // The scroll and fade lists must line up one-to-one with the frames; otherwise the page fails.
  if (n == 0 || screen.scrollList.size() != n || screen.fadeList.size() != n) return false;
  // Past the end the last recorded V-blank is held: frame 40 of 30 frames uses 29.
  const size_t c = std::min(frame, n - 1);
  // The page shows the sprites of the V-blank before.
  uint16_t palette[64] = {};
  // Sprites come from V-blank c - 1, or from V-blank 0 when c is 0. The palette the composer
  // leaves is replaced below by the title's palette and the front-end lines.
  if (!composeNumberedScreenWithCalls(scene, noBank(), nullptr, screen,
                                      &screen.frames[c > 0 ? c - 1 : 0], context, nullptr, palette))
    return false;
  scene.windowColumn = 0;
  scene.windowRow = 0;
  const Picture* title = findPicture(context, kTitlePicture);
  if (title == nullptr) {
    logMessage(kLogError, "the title's picture %06X is not an exported picture", kTitlePicture);
    return false;
  }
  // The title's colours go in first, and frontEndPalettes then overwrites words 0 to 15 and 32 to
  // 47. So the remaining words keep the title's colours.
  std::copy(title->palette.begin(), title->palette.end(), palette);
  if (!frontEndPalettes(palette, screen, context)) return false;

  // The composer's row scrolls are saved before being zeroed. A row that held exactly the
  // half-cell shift keeps that shift on top of the slide.
  const std::array<uint16_t, kScrollRows> kept = scene.hscrollRowsA;
  fillRowScroll(scene.hscrollRowsA.data(), 0);
  fillRowScroll(scene.hscrollRowsB.data(), 0);
  // On the first V-blank every row scroll stays 0. Later, rows 0 to 23 take the recorded slide:
  // with s = 100, a half-cell row of plane A gets 104, and plane B gets 100.
  if (c > 0) {
    const auto s = uint16_t(uint64_t(screen.scrollList[c]));
    for (size_t r = 0; r < size_t(kPageRows); ++r) {
      scene.hscrollRowsA[r] = kept[r] == kHalfCellShift ? uint16_t(s + kHalfCellShift) : s;
      scene.hscrollRowsB[r] = s;
    }
  }
  scene.vscrollA = scene.vscrollB = kPageDown;
  // The fade is applied to the local palette before it is copied into CRAM. Only the low 32 bits
  // of the recorded fade value are used.
  scaleCram(palette, unsigned(uint64_t(screen.fadeList[c]) & 0xFFFFFFFFu));
  std::copy(palette, palette + 64, scene.cram.begin());
  return true;
}

// The language menu's banner in plane A and its sprite bank; false after one error line.
std::optional<SpriteBank> languageMenu(Scene& scene, int64_t next, const ScreenContext& context) {
  const Picture* menu = findPicture(context, kMenuPicture);
  if (menu == nullptr) {
    logMessage(kLogError, "the language menu's picture %06X is not an exported picture",
               kMenuPicture);
    return std::nullopt;
  }
  // The banner's patterns are stored from `next` on, and each name is offset by `next` and kept to
  // 16 bits. For example, name 5 with next = 300 is written as 305 | kMenuBits. Cells where
  // pictureName gives nothing keep what plane A held.
  copyPatterns(scene, next, menu->patterns, 0, patternCount(menu->patterns));
  for (int r = 0; r < std::min(kMenuRows, menu->height); ++r) {
    for (int c = 0; c < std::min(kMenuColumns, menu->width); ++c) {
      if (std::optional<uint16_t> name = pictureName(*menu, c, r))
        putCell(scene.planeA, kMenuColumn + c, kMenuRow + r,
                uint16_t(((uint64_t(*name) + uint64_t(next)) & 0xFFFF) | kMenuBits));
    }
  }
  next += patternCount(menu->patterns);
  // The bank's patterns follow the banner's. `next` is clamped into int range for the loader.
  std::optional<SpriteBank> bank =
      loadSpriteBankList(scene, *context.rom, *context.pictures, kLanguageMenuBankList,
                         int(std::clamp<int64_t>(next, INT_MIN, INT_MAX)));
  if (!bank) return std::nullopt;
  romCramLine(scene, *context.rom, 3, kLanguageMenuLine3);
  romCramLine(scene, *context.rom, 2, kFrontLine2);
  return bank;
}

// The code menu's sprite banks (the banner's patterns are loaded but not placed).
std::optional<SpriteBank> codeMenu(Scene& scene, int64_t next, const ScreenContext& context) {
  // The same picture as the language menu is loaded, so the banks that follow take the same
  // pattern positions as on that menu.
  const Picture* menu = findPicture(context, kMenuPicture);
  if (menu == nullptr) {
    logMessage(kLogError, "the code menu's picture %06X is not an exported picture", kMenuPicture);
    return std::nullopt;
  }
  copyPatterns(scene, next, menu->patterns, 0, patternCount(menu->patterns));
  next += patternCount(menu->patterns);
  std::optional<SpriteBank> first =
      loadSpriteBankList(scene, *context.rom, *context.pictures, kLanguageMenuBankList,
                         int(std::clamp<int64_t>(next, INT_MIN, INT_MAX)));
  if (!first) return std::nullopt;
  // The second list starts at the pattern the first one ended on. Its frames are appended after
  // the first bank's, so their indices are shifted by the first bank's frame count.
  std::optional<SpriteBank> second = loadSpriteBankList(
      scene, *context.rom, *context.pictures, kCodeMenuSecondBankList, first->nextPattern);
  if (!second) return std::nullopt;
  first->frames.insert(first->frames.end(), second->frames.begin(), second->frames.end());
  first->nextPattern = second->nextPattern;
  keepBankRoom(*second);
  romCramLine(scene, *context.rom, 3, kCodeMenuLine3);
  romCramLine(scene, *context.rom, 2, kFrontLine2);
  return first;
}

// The language menu, story pages, code menu and any other page: the numbered screen without
// sprites, 16 lines lower, with the page's own banner, bank and colours.
bool composeMenuPage(Scene& scene, const Screen& screen, size_t frame,
                     const ScreenContext& context) {
  // Starts at 0 and is handed to the composer by pointer. The banner and banks are then stored
  // from its final value.
  int next = 0;
  if (!composeNumberedScreenWithCalls(scene, noBank(), nullptr, screen, nullptr, context, &next,
                                      nullptr))
    return false;
  scene.windowColumn = 0;
  scene.windowRow = 0;
  // The loop runs from the bottom entry upward, so each source entry is read before it is
  // overwritten. For example, entry 5 takes entry 3 before entry 3 takes entry 1. It stops at r =
  // kRowsDown, so the unsigned index never wraps.
  for (size_t r = kScrollRows - 1; r >= size_t(kRowsDown); --r) {
    scene.hscrollRowsA[r] = scene.hscrollRowsA[r - kRowsDown];
    scene.hscrollRowsB[r] = scene.hscrollRowsB[r - kRowsDown];
  }
  for (size_t r = 0; r < size_t(kRowsDown); ++r) scene.hscrollRowsA[r] = scene.hscrollRowsB[r] = 0;
  scene.vscrollA = scene.vscrollB = kPageDown;

  const int64_t mode = screen.frontMode;
  // Story pages (3) and the code menu (5) replace the composer's colours with the front-end
  // palettes, masked word by word. All other modes keep the composer's CRAM.
  if (mode == 3 || mode == 5) {
    Cram colours = scene.cram;
    if (!frontEndPalettes(colours.data(), screen, context)) return false;
    for (size_t i = 0; i < kCramWords; ++i) scene.cram[i] = colours[i] & kCramMask;
  }
  std::optional<SpriteBank> bank;
  size_t shown = frame;
  // Mode 1 loads the language menu's bank. Mode 5 loads the code menu's banks and shows the last
  // V-blank that drew sprites. Any other mode builds its sprites against the empty bank.
  if (mode == 1) {
    bank = languageMenu(scene, next, context);
    if (!bank) return false;
  } else if (mode == 5) {
    bank = codeMenu(scene, next, context);
    if (!bank) return false;
    shown = lastDrawnFrame(screen, frame);
  }
  scene.buildSpriteList(bank ? *bank : noBank(), callsAt(screen, shown));
  // Called only when a bank was loaded; the empty shared bank is never handed to it.
  if (bank) keepBankRoom(*bank);
  return true;
}

// The white bars of the game-over screen: 256 frames of one cell row, their patterns from
// `first` on.
SpriteBank whiteBars(Scene& scene, int64_t first) {
  SpriteBank bars = bankWithRoom();
  int64_t next = first;
  // Bars are only written below both the scene's pattern storage and kPatternCount.
  const int64_t table =
      std::min<int64_t>(int64_t(scene.patterns.size() / kPatternBytes), kPatternCount);
  for (int h = 1; h <= kBarHeights; ++h) {
    for (int w = 1; w <= kBarWidths; ++w) {
      // The number of cells is the width in pixels rounded up to whole cells. Widths 1 to 8 take 1
      // cell and 25 to 32 take 4, so each height needs 80 patterns and all 256 frames need 640.
      const int cells = (w + 7) / 8;
      bars.frames.push_back(
          {int(std::clamp<int64_t>(next, INT_MIN, INT_MAX)), cells, 1, kBarAttributes});
      for (int k = 0; k < cells; ++k, ++next) {
        // A pattern index outside the table is skipped but still counted. That way each frame's
        // first pattern, and nextPattern, stay where they would be with room.
        if (next < 0 || next >= table) continue;
        uint8_t* pattern = scene.patterns.data() + size_t(next) * kPatternBytes;
        std::fill_n(pattern, kPatternBytes, uint8_t{0});
        // Rows 0 to h - 1 are lit, up to w pixels across the bar. With w = 10, the first cell is
        // lit in all 8 columns and the second in columns 0 and 1.
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < 8; ++x)
            if (8 * k + x < w) pattern[8 * y + x] = kBarColour;
      }
    }
  }
  bars.nextPattern = int(std::clamp<int64_t>(next, INT_MIN, INT_MAX));
  return bars;
}

}  // namespace

// Fills the buffer from the Screen's colour sources. It needs the ROM view for every source,
// including those taken from area 47 or a picture.
bool frontEndPalettes(uint16_t palette[64], const Screen& screen, const ScreenContext& context) {
  const int64_t source = screen.colourLine0;
  if (context.rom == nullptr) return false;
  const sim::RomView& rom = *context.rom;
  if (source == 1 || source == 2 || source == 3 || source == 5) {
    // Sources 1 and 2 share one ROM line; source 3 reads the story line and source 5 the code menu
    // line.
    romLine(rom, source == 3 ? kStoryLine0 : source == 5 ? kCodeMenuLine0 : kFrontLine0, palette);
  } else if (source == kTowerSource) {
    if (context.frontArea47 == nullptr) {
      logMessage(kLogError, "area 47 (Vorn' tower's palette) is missing");
      return false;
    }
    std::copy(context.frontArea47->line0.begin(), context.frontArea47->line0.end(), palette);
  } else {
    // Every source not handled above falls back to the title's palette, including 0, 4, negative
    // values and anything above 10.
    const uint32_t block = source >= kCastleSourceFirst && source <= kCastleSourceLast
                               ? kCastlePicture
                               : kTitlePicture;
    const Picture* picture = findPicture(context, block);
    if (picture == nullptr) {
      logMessage(kLogError, "the picture %06X is not an exported picture", block);
      return false;
    }
    std::copy(picture->palette.begin(), picture->palette.end(), palette);
  }
  if (screen.colourLine2 != 0)
    romLine(rom, kFrontLine2, palette + 32);
  else
    std::fill_n(palette + 32, 16, uint16_t{0});
  return true;
}

bool composeTitleScreen(Scene& scene, const Screen& screen, size_t frame,
                        const ScreenContext& context) {
  const Picture* title = findPicture(context, kTitlePicture);
  const world::Area* area0 = context.frontArea0;
  // If the title is found, the picture map exists, which makes the dereference of context.pictures
  // further down valid.
  if (title == nullptr || area0 == nullptr || context.frontPatterns == nullptr ||
      !area0->backdrop || context.rom == nullptr) {
    logMessage(kLogError, "the title's picture %06X or area 0's backdrop is missing",
               kTitlePicture);
    return false;
  }
  scene.backdrop = kAreaBackdropIndex;
  scene.windowColumn = 0;
  scene.windowRow = 0;
  scene.cram.fill(0);
  // Pattern 0 is blanked, and the title's patterns start at 1. Every name is therefore offset by
  // one.
  std::fill_n(scene.patterns.begin(), kPatternBytes, uint8_t{0});

  copyPatterns(scene, 1, title->patterns, 0, patternCount(title->patterns));
  // Every cell of plane A is written, with blank cells where the picture has no name, so nothing
  // from before remains.
  for (int r = 0; r < kPlaneRows; ++r) {
    for (int c = 0; c < kPlaneColumns; ++c) {
      std::optional<uint16_t> name = pictureName(*title, c, r);
      scene.planeA.at(c, r) =
          name ? decodeCell(uint16_t(((uint32_t(*name) + 1) & 0xFFFF) | kTitleBits)) : Cell{};
    }
  }
  setCramLine(scene, 0, title->palette);
  // The first pattern after the title's. For example, a title with 200 patterns puts the backdrop
  // at 201.
  const int64_t a = patternCount(title->patterns) + 1;

  // Takes backdrop_patterns patterns from area 0's pattern set, starting after its area_patterns,
  // and stores them from `a` on.
  copyPatterns(scene, a, *context.frontPatterns, area0->area_patterns, area0->backdrop_patterns);
  const std::vector<world::BackdropRow>& backdrop = *area0->backdrop;
  for (int r = 0; r < kPlaneRows; ++r) {
    for (int c = 0; c < kPlaneColumns; ++c) {
      Cell cell;
      // Rows past 24, or past the rows the backdrop has, stay blank.
      if (r < kPageRows && size_t(r) < backdrop.size())
        cell = decodeCell(
            uint16_t(((uint64_t(backdrop[size_t(r)][size_t(c % kBackdropColumns)] | kBackdropBits) +
                       uint64_t(a)) &
                      0xFFFF)));
      scene.planeB.at(c, r) = cell;
    }
  }
  if (area0->line1) setCramLine(scene, 1, *area0->line1);

  scene.rowScroll = false;
  scene.hscrollA = scene.hscrollB = scene.vscrollA = scene.vscrollB = 0;
  scene.hscrollRowsA.fill(0);
  scene.hscrollRowsB.fill(0);

  // The sprites' patterns follow the backdrop's.
  const int64_t first = a + int64_t{area0->backdrop_patterns};
  std::optional<SpriteBank> bank =
      loadSpriteBankList(scene, *context.rom, *context.pictures, kTitleBankList,
                         int(std::clamp<int64_t>(first, INT_MIN, INT_MAX)));
  if (!bank) return false;
  setCramLine(scene, 3, bank->palette);
  // The title shows the calls of its own V-blank, unlike the attract page, which shows the V-blank
  // before.
  scene.buildSpriteList(*bank, callsAt(screen, frame));
  keepBankRoom(*bank);
  return true;
}

bool composeFrontEndScreen(Scene& scene, const Screen& screen, size_t frame,
                           const ScreenContext& context) {
  // Modes 2 and 4 have their own composers. Every other mode, including 1, 3 and 5 and any unknown
  // value, goes to the menu page.
  if (screen.frontMode == 2) return composeTitleScreen(scene, screen, frame, context);
  if (screen.frontMode == 4) return composeAttractPage(scene, screen, frame, context);
  return composeMenuPage(scene, screen, frame, context);
}

bool composeGameOverScreen(Scene& scene, const SpriteBank& areaBank, const Screen& screen,
                           size_t frame, const ScreenContext& context) {
  const Picture* picture = findPicture(context, kGameOverPicture);
  if (picture == nullptr) {
    logMessage(kLogError, "the game over screen's picture %06X is not an exported picture",
               kGameOverPicture);
    return false;
  }
  // Plane A is cleared whole. Plane B is cleared only over the picture's rows, so the area's
  // ground below row 24 stays.
  std::fill_n(scene.patterns.begin(), kPatternBytes, uint8_t{0});
  clearRows(scene.planeA, 0, scene.planeA.height);
  clearRows(scene.planeB, 0, kGameOverClearedRows);

  // The picture repeats across the plane; a picture without columns leaves its rows empty.
  copyPatterns(scene, 1, picture->patterns, 0, patternCount(picture->patterns));
  if (picture->width > 0) {
    for (int r = 0; r < std::min(kPlaneRows, picture->height); ++r) {
      for (int c = 0; c < kPlaneColumns; ++c) {
        // Column c uses picture column c % width, so a picture 20 columns wide shows its column 5
        // in column 25.
        if (std::optional<uint16_t> name = pictureName(*picture, c % picture->width, r))
          putCell(scene.planeB, c, r, uint16_t(((uint32_t(*name) + 1) & 0xFFFF) | kGameOverBits));
      }
    }
  }
  setCramLine(scene, 1, picture->palette);
  scene.cram[kWhiteColour] = kWhite;

  scene.hscrollA = scene.hscrollB = scene.vscrollA = scene.vscrollB = 0;
  scene.rowScroll = true;
  scene.hscrollRowsA.fill(0);
  scene.hscrollRowsB.fill(0);
  const auto& counts = screen.gameOverCounts;
  // With no counts, every row scroll of plane B stays at 0.
  if (!counts.empty()) {
    size_t a = frame;
    // When the next recorded V-blank drew nothing, its count is used one V-blank early. The index
    // is then clamped to the last count.
    if (frame + 1 < screen.frames.size() && screen.frames[frame + 1].empty()) ++a;
    const auto v = uint16_t(uint64_t(counts[std::min(a, counts.size() - 1)]));
    // Example with v = 0x100: the top three rows get (0x1FF - 0x100) >> 1 = 0x7F. Rows 3 to 6 use
    // 0x80 and get 0xBF. Rows 7 to 9 use 0x40 and get 0xDF.
    auto band = [](uint16_t value) { return uint16_t((uint16_t(0x1FF - value) >> 1) & 0xFF); };
    for (size_t r = 0; r < 3; ++r) scene.hscrollRowsB[r] = band(v);
    for (size_t r = 3; r < 7; ++r) scene.hscrollRowsB[r] = band(uint16_t(v >> 1));
    for (size_t r = 7; r < 10; ++r) scene.hscrollRowsB[r] = band(uint16_t(v >> 2));
    for (size_t r = 10; r < size_t(kGroundRowsEnd); ++r) scene.hscrollRowsB[r] = kGroundScroll;
  }

  // The bars' patterns follow the picture's.
  SpriteBank bank = whiteBars(scene, patternCount(picture->patterns) + 1);
  // The bars take frames 0 to 255. The area bank's frames from index 256 on are appended, so those
  // keep their own indices. An area bank of 256 frames or fewer adds nothing.
  for (size_t i = bank.frames.size(); i < areaBank.frames.size(); ++i)
    bank.frames.push_back(areaBank.frames[i]);
  // The frame is clamped to the last recorded one, then stepped back to the last V-blank that drew
  // sprites.
  size_t j = screen.frames.empty() ? 0 : std::min(frame, screen.frames.size() - 1);
  j = lastDrawnFrame(screen, j);
  scene.buildSpriteList(bank, callsAt(screen, j));
  keepBankRoom(bank);
  return true;
}

bool renderScreenFrame(Data& data, const sim::GameState& state, const Screen& screen, size_t frame,
                       Frame& picture) {
  std::optional<sim::RomReadScope> scope;
  // The read scope is held for the whole call when a ROM view exists.
  if (data.romView) scope.emplace(*data.romView);
  Scene& scene = data.pictureScene;
  const TextBank* texts = data.texts(int(std::clamp<int64_t>(screen.language, INT_MIN, INT_MAX)));

  if (screen.frontMode != 0) {
    // Front-end pages start from a freshly reset scene and need the texts, the ROM view, the font
    // and the sprite graphics. The loaders return at once once loaded.
    scene.reset();
    if (texts == nullptr || !data.romView || !data.loadPortraitPatterns() ||
        !data.loadSpriteGraphics())
      return false;
    ScreenContext context;
    context.rom = &*data.romView;
    context.pictures = &data.pictures;
    context.font = &data.portraitPatterns;
    context.texts = texts;
    context.heroFrames = &data.heroFrames;
    context.frontArea0 = data.world.area(0);
    context.frontPatterns =
        context.frontArea0 != nullptr ? data.areaPatterns(*context.frontArea0) : nullptr;
    context.frontArea47 = data.world.area(kTowerArea);
    if (!composeFrontEndScreen(scene, screen, frame, context)) return false;
    rasteriseScene(scene, picture);
    return true;
  }

  // The game's screens are drawn over the area (and status bar) of the moment they began; the
  // tower's sub-game shows them over the tower, in a copy of the state kept for it.
  const sim::GameState* shown = screen.snapshot ? screen.snapshot.get() : &state;
  // In the sub-game's mode 9, the state is copied into a per-thread GameState with its area set to
  // the tower. The recorded snapshot is left unchanged, and the copy's storage is reused from call
  // to call.
  if (shown->in_subgame != 0 && shown->mode == 9) {
    thread_local sim::GameState tower;
    tower = *shown;
    tower.area = kTowerArea;
    shown = &tower;
  }
  scene.reset(true);
  const world::Area* area = nullptr;
  // Fills `area` and returns the area's sprite bank. It runs before the texts and font are
  // checked.
  std::optional<SpriteBank> bank = composeAreaScene(data, *shown, scene, area);
  if (texts == nullptr || !bank || !data.loadPortraitPatterns()) return false;
  ScreenContext context;
  context.rom = &*data.romView;
  context.pictures = &data.pictures;
  context.font = &data.portraitPatterns;
  context.texts = texts;
  context.heroFrames = &data.heroFrames;
  context.padHints = data.padHints ? &*data.padHints : nullptr;
  bool composed = false;
  // Priority goes game-over, then lives, then the numbered screen.
  if (screen.gameOverScreen != 0)
    composed = composeGameOverScreen(scene, *bank, screen, frame, context);
  else if (screen.livesScreen != 0)
    composed = composeLivesScreen(scene, *bank, screen, frame, context);
  else
    composed = composeNumberedScreen(scene, *bank, area, screen, frame, context, nullptr, nullptr);
  // The bank's room is kept even when composition failed, before the failure is returned.
  keepBankRoom(*bank);
  if (!composed) return false;
  rasteriseScene(scene, picture);
  return true;
}

std::optional<Frame> renderScreenFrame(Data& data, const sim::GameState& state,
                                       const Screen& screen, size_t frame) {
  Frame picture;
  // On failure nothing is returned, and the local frame is discarded.
  if (!renderScreenFrame(data, state, screen, frame, picture)) return std::nullopt;
  return picture;
}

}  // namespace render
