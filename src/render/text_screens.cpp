// The numbered event screens, the inventory and the lives screen over the area scene, and the
// screens' text drawing with the 8 x 16 font.
#include "render/text_screens.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/world.h"
#include "render/area_scene.h"
#include "render/pad_hints.h"
#include "render/pattern_copy.h"

namespace render {

// Indexed by a character code minus 32 and read through glyphIndex, which turns an entry into a
// pattern offset from the font's first pattern.
const std::array<uint8_t, 144> kGlyphTable = {
    30, 28, 29, 30, 30, 30,  30, 29, 30, 30, 30, 30, 26, 30, 27, 30,  // 32..47
    79, 76, 30, 77, 30, 30,  30, 30, 30, 78,                          // 48..57, digits
    30, 30, 30, 30, 30, 66,  30,                                      // 58..64
    40, 41, 42, 43, 44, 45,  46, 47, 48, 49, 50, 51, 52, 53, 54, 55,  // 65..80
    56, 57, 58, 59, 60, 61,  62, 63, 64, 65,                          // 81..90
    30, 30, 30, 30, 30, 30,                                           // 91..96
    0,  1,  2,  3,  4,  5,   6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  // 97..112
    16, 17, 18, 19, 20, 21,  22, 23, 24, 25,                          // 113..122
    0,  0,  0,  0,  0,  0,                                            // 123..128
    73, 70, 31, 75, 32, 0,   72, 33, 0,  34,                          // 129..138
    0,  0,  0,  0,  0,  0,   0,  0,                                   // 139..146
    35, 74, 0,  0,  69,                                               // 147..151
    0,  0,  0,  0,  0,  0,   0,  0,                                   // 152..159
    36, 37, 38, 39, 0,  71,  0,  0,  68,                              // 160..168
    0,  0,  0,  0,  67, 100, 0,                                       // 169..175
};

namespace {

// Glyphs from 40 on have their top half 40 patterns further, after the first glyphs' bottoms.
constexpr int kGlyphHalf = 40;
// The table's size; drawText rejects any code whose wrapped index reaches it.
constexpr size_t kGlyphCount = 144;
constexpr uint16_t kTextBits = 0x2000;     // palette line 1
constexpr uint16_t kPictureBits = 0x2000;  // palette line 1
constexpr uint16_t kCounterBits = 0xC000;  // priority, palette line 2
// A counter cell's name is this plus the digit, so 3 gives 0x0783.
constexpr uint16_t kPanelDigit0 = 0x0780;  // panel pattern 1920, digit 0
constexpr uint8_t kLineEnd = 0xFF;
constexpr uint8_t kTextEnd = 0x00;
// Size of the row buffer in drawText; characters past it, including those from button labels, are
// dropped.
constexpr int kMaxDrawnCharacters = 38;
constexpr uint16_t kHalfCellShift = 4;
constexpr uint16_t kTextDown = 0x07FC;  // plane A 4 lines lower
constexpr int kPictureRows = 32;
constexpr int kPictureColumns = 64;
constexpr int kInventoryPictureRows = 24;
// One text row per inventory slot, indexed by the slot's position in the carried list.
constexpr int kInventoryItemRows[3] = {8, 13, 18};
constexpr int kItemBoxLeft = 13;
constexpr int kItemBoxRight = 37;
constexpr int kDescriptionLeft = 3;
constexpr int kDescriptionRight = 37;
constexpr uint16_t kItemAttributes = 3;
// An item graphic number g sits at cell column 4 * (g % 10), row 4 * (g / 10) of the item picture;
// g = 23 gives column 12, row 8.
constexpr int kItemGraphicsPerRow = 10;
constexpr int kItemGraphicCells = 4;
constexpr int kLivesNumberColumn = 22;
constexpr int kLivesNumberRow = 11;
constexpr int kStarsFirstColumn = 21;
constexpr int kStarsRow = 14;
constexpr int kLivesFirstPattern = 1;

// Clears the first `rows` rows of the grid; a negative count clears nothing and a count past the
// grid clears all of it.
void clearRows(CellGrid& grid, int rows) {
  const size_t end = std::min(grid.cells.size(), size_t(std::max(rows, 0)) * size_t(grid.width));
  std::fill(grid.cells.begin(), grid.cells.begin() + std::ptrdiff_t(end), Cell{});
}

// The big-endian word of the bank at the offset; nothing past its end.
std::optional<uint16_t> bankWord(const TextBank& bank, size_t offset) {
  // The second test catches a wrapped sum for offsets near the top of size_t.
  if (offset + 2 > bank.size() || offset + 2 < offset) return std::nullopt;
  return uint16_t(bank[offset] << 8 | bank[offset + 1]);
}

// The screen's sprites: its own bank's frames, then the area bank's from the same position on
// (the console left them in place), drawn from the calls of the V-blank. The bank's list is one
// kept from picture to picture (bankWithRoom).
SpriteBank screenSprites(const SpriteBank& screenBank, const SpriteBank& areaBank) {
  // The result starts from the kept storage, then takes the screen bank's contents. Frames at
  // indices the screen bank lacks come from the area bank: 3 screen frames and 5 area frames give
  // the screen's 0..2, then the area's 3 and 4. An area bank that is no longer adds nothing.
  SpriteBank bank = bankWithRoom();
  bank = screenBank;
  for (size_t i = screenBank.frames.size(); i < areaBank.frames.size(); ++i)
    bank.frames.push_back(areaBank.frames[i]);
  return bank;
}

// A static empty list, so a reference can be returned when a screen has no calls for the asked
// frame.
const std::vector<sim::Simulation::SpriteCall>& noCalls() {
  static const std::vector<sim::Simulation::SpriteCall> none;
  return none;
}

const std::vector<sim::Simulation::SpriteCall>& callsAt(const sim::Simulation::Screen& screen,
                                                        size_t frame) {
  // A frame index past the recorded frames draws no sprites instead of reading out of range.
  return frame < screen.frames.size() ? screen.frames[frame] : noCalls();
}

// The A or B at k of a line of `size` characters that names a button: not the line's first
// character, after a space, and last or followed by a space or a comma.
bool namesButton(const uint8_t* line, size_t size, size_t k) {
  // In "press A, then", the A passes: a space before it and a comma after it. In "AB" or "xA " it
  // fails.
  if (k == 0 || line[k - 1] != ' ') return false;
  return k + 1 == size || line[k + 1] == ' ' || line[k + 1] == ',';
}

}  // namespace

// Codes below 32 wrap to high indices (0 becomes 224) and give -1, as does any index from 144 on.
// Entries under 40 are used as they are; an entry of 45 becomes 85, past the first forty glyphs'
// bottom halves.
int glyphIndex(unsigned code) {
  const unsigned index = (code - 32u) & 0xFFu;
  if (index >= kGlyphCount) return -1;
  const int g = kGlyphTable[index];
  return g < kGlyphHalf ? g : g + kGlyphHalf;
}

// Draws lines from `offset`, two rows each, until a 0x00 ends the text; 0xFF ends a line. It
// returns the offset just past the 0x00, the offset of an empty line's terminator, or the failing
// line's start, with failed_ set when the text runs off the bank or holds a character outside the
// table.
size_t TextWriter::drawText(size_t offset, int row) {
  for (;;) {
    size_t end = offset;
    while (end < bank_.size() && bank_[end] != kTextEnd && bank_[end] != kLineEnd) ++end;
    if (end >= bank_.size()) {
      failed_ = true;
      return offset;
    }
    // A line wider than the box is cut at width_. The rest is not skipped but drawn as the next
    // line: width 20 and 25 characters draw 20, then 5 two rows lower.
    const int64_t count = std::min<int64_t>(int64_t(end - offset), width_);
    // An empty line, or a box of no width, stops at its terminator without consuming it; the
    // callers then see the 0x00 or 0xFF there.
    if (count < 1) return offset;

    // The characters drawn, read from the bank where they lie: the line's first ones (the A and
    // B that name a button replaced by the button's label), up to the most a row draws.
    std::array<uint8_t, kMaxDrawnCharacters> line{};
    int64_t m = 0;
    const auto put = [&line, &m](uint8_t c) {
      if (m < kMaxDrawnCharacters) line[size_t(m++)] = c;
    };
    const uint8_t* source = bank_.data() + offset;
    // Button labels replace A and B only for a writer given modern pad hints. Characters of a
    // label outside printable ASCII become '?'.
    const bool labelled = labels_ != nullptr && labels_->modern;
    for (size_t k = 0; k < size_t(count) && m < kMaxDrawnCharacters; ++k) {
      const uint8_t c = source[k];
      const std::string* label = !labelled  ? nullptr
                                 : c == 'A' ? &labels_->labelA
                                 : c == 'B' ? &labels_->labelB
                                            : nullptr;
      if (label != nullptr && !label->empty() && namesButton(source, size_t(count), k)) {
        for (char l : *label) put(uint8_t(l) >= 32 && uint8_t(l) <= 126 ? uint8_t(l) : '?');
      } else {
        put(c);
      }
    }

    // d is the spare width; the line is centred with d / 2 rounded down, and never starts left of
    // column 1. With left 3, width 34 and 11 characters, d is 23 and the line starts at column 14,
    // shifted half a cell because 23 is odd.
    const int64_t d = int64_t{width_} - m;
    const int64_t c0 = std::max<int64_t>(int64_t{left_} + (d >= 0 ? d / 2 : -((-d + 1) / 2)), 1);
    for (int64_t k = 0; k < std::max<int64_t>(m, 1); ++k) {
      const unsigned code = line[size_t(k)];
      // The same wrapped index as glyphIndex, checked here so that a bad code is logged with its
      // index and stops the whole text.
      const unsigned index = (code - 32u) & 0xFFu;
      if (index >= kGlyphCount) {
        logMessage(kLogError, "a character beyond the glyph table ($005626 + %02X)", index);
        failed_ = true;
        return offset;
      }
      const int64_t g = glyphIndex(code);
      const int64_t column = c0 + k;
      // Each glyph takes two rows: its top pattern here, its bottom 40 patterns further on the
      // next row. Cells past row 31 or column 63 are skipped.
      if (row <= kPictureRows - 1 && column <= kPictureColumns - 1)
        putCell(scene_.planeA, column, row, uint16_t(((glyphBase_ + g) & 0xFFFF) | kTextBits));
      if (row + 1 <= kPictureRows - 1 && column <= kPictureColumns - 1)
        putCell(scene_.planeA, column, row + 1,
                uint16_t(((glyphBase_ + g + kGlyphHalf) & 0xFFFF) | kTextBits));
    }
    // An odd margin: the line's rows move right by half a cell.
    if ((d & 1) != 0) {
      // Shifts the line's two rows, clamped so that a line drawn on row 31 shifts only that row.
      // Rows outside the scroll table are skipped, and plane B's rows stay unshifted.
      for (int64_t r = row; r <= std::min(row, 30) + 1; ++r) {
        if (r < 0 || r >= int64_t(kScrollRows)) continue;
        scene_.hscrollRowsA[size_t(r)] = kHalfCellShift;
        scene_.hscrollRowsB[size_t(r)] = 0;
      }
    }

    offset += size_t(count);
    // A line that runs to the bank's end with no terminator after it is a failure.
    if (offset >= bank_.size()) {
      failed_ = true;
      return offset;
    }
    if (bank_[offset] == kTextEnd) return offset + 1;
    // A cut line has neither terminator here, so the loop continues mid-line on the next two rows.
    if (bank_[offset] == kLineEnd) ++offset;
    row += 2;
  }
}

// A frame past the screen's recorded frames passes no calls, which draws no sprites and skips the
// pad hints.
bool composeNumberedScreen(Scene& scene, const SpriteBank& areaBank, const world::Area* area,
                           const sim::Simulation::Screen& screen, size_t frame,
                           const ScreenContext& context, int* nextPattern, uint16_t* palette) {
  return composeNumberedScreenWithCalls(
      scene, areaBank, area, screen, frame < screen.frames.size() ? &screen.frames[frame] : nullptr,
      context, nextPattern, palette);
}

bool composeNumberedScreenWithCalls(Scene& scene, const SpriteBank& areaBank,
                                    const world::Area* area, const sim::Simulation::Screen& screen,
                                    const std::vector<sim::Simulation::SpriteCall>* calls,
                                    const ScreenContext& context, int* nextPattern,
                                    uint16_t* palette) {
  if (context.rom == nullptr || context.pictures == nullptr || context.texts == nullptr ||
      context.font == nullptr)
    return false;
  const sim::RomView& rom = *context.rom;
  const TextBank& texts = *context.texts;
  const long long n = screen.number;
  const bool inventory = n < 1;
  uint32_t record = 0;
  // The event screen table holds one 4-byte record address per screen number.
  if (!inventory) record = uint32_t(rom.readLong(kEventScreenTable + 4 * uint32_t(n)));

  // Plane A for the text, 4 lines lower; plane B for the picture (the inventory keeps the status
  // bar's rows); per-row scroll for the half-cell shift of odd lines.
  clearRows(scene.planeA, scene.planeA.height);
  // The inventory clears only the picture's 24 rows, leaving plane B's lower rows for the status
  // bar.
  clearRows(scene.planeB, inventory ? kInventoryPictureRows : scene.planeB.height);
  scene.hscrollA = 0;
  scene.hscrollB = 0;
  scene.vscrollA = kTextDown;
  scene.vscrollB = 0;
  scene.rowScroll = true;
  scene.hscrollRowsA.fill(0);
  scene.hscrollRowsB.fill(0);

  // A zero block gives a numbered screen no picture; p stays 0 and the font starts at pattern 0.
  const uint32_t block = inventory ? kInventoryPicture : uint32_t(rom.readLong(record));
  size_t p = 0;
  if (block != 0 || inventory) {
    auto found = context.pictures->find(block);
    if (found == context.pictures->end()) {
      logMessage(kLogError, "screen picture %06X is not an exported picture", block);
      return false;
    }
    const Picture& picture = found->second;
    copyPatterns(scene, 0, picture.patterns, 0, patternCount(picture.patterns));
    for (int r = 0; r < std::min(picture.height, kPictureRows); ++r) {
      for (int c = 0; c < std::min(picture.width, kPictureColumns); ++c) {
        // Cells with no name stay cleared.
        if (std::optional<uint16_t> name = pictureName(picture, c, r))
          putCell(scene.planeB, c, r, uint16_t(*name | kPictureBits));
      }
    }
    setCramLine(scene, 1, picture.palette);
    if (palette != nullptr) std::copy(picture.palette.begin(), picture.palette.end(), palette + 16);
    // The count of picture patterns; the font is copied right after them.
    p = picture.patterns.size() / kPatternBytes;
  }
  copyPatterns(scene, int64_t(p), *context.font, 0, patternCount(*context.font));
  const size_t f = context.font->size() / kPatternBytes;
  // Clamped so that the bank's first pattern fits an int.
  const int firstBankPattern = int(std::min<size_t>(p + f, size_t(INT32_MAX)));

  std::optional<SpriteBank> bank;
  if (!inventory) {
    bank = loadSpriteBankList(scene, rom, *context.pictures, uint32_t(rom.readLong(record + 4)),
                              firstBankPattern);
    if (!bank) return false;
  } else {
    SpriteBank made = bankWithRoom();
    made.nextPattern = firstBankPattern;
    const auto bankPicture = uint32_t(rom.readLong(kInventoryBankPicture));
    // The selection lists are kept from picture to picture.
    thread_local std::vector<SpriteSelection> firstBank;
    thread_local std::vector<SpriteSelection> items;
    readSelections(rom, uint32_t(rom.readLong(kInventoryBankList)), firstBank);
    // readSelections reports failure only through the ROM view's flag, so it is read before
    // selecting.
    const bool listRead = !rom.readFailed();
    if (!listRead || !scene.selectSprites(*context.pictures, bankPicture, firstBank, made))
      return false;
    // Records where the fixed panel sprites end and the per-item graphics, selected next, begin.
    made.firstBankFrames = int(made.frames.size());
    items.clear();
    for (int64_t u : screen.carried) {
      // Item table entries are 4 bytes, with the graphic number here and the name's text entry at
      // +2. An empty slot (negative) reads item 0's graphic but takes its name from
      // kEmptySlotText.
      const int64_t g = rom.readSignedWord(kItemTable + 4 * uint32_t(std::max<int64_t>(u, 0)));
      SpriteSelection item;
      item.attributes = kItemAttributes;
      item.column = int16_t(kItemGraphicCells * (g % kItemGraphicsPerRow));
      item.row = int16_t(kItemGraphicCells * (g / kItemGraphicsPerRow));
      item.width = kItemGraphicCells;
      item.height = kItemGraphicCells;
      items.push_back(item);
    }
    if (!scene.selectSprites(*context.pictures, uint32_t(rom.readLong(kItemGraphicsPicture)), items,
                             made))
      return false;
    bank = std::move(made);
  }
  setCramLine(scene, 3, bank->palette);
  if (palette != nullptr) std::copy(bank->palette.begin(), bank->palette.end(), palette + 48);
  if (nextPattern != nullptr) *nextPattern = bank->nextPattern;

  const app::PadHints* hints = context.padHints;
  // Buttons are renamed only on the help screen, and only when pad hints exist.
  const bool labels = !inventory && n == kHelpScreen && hints != nullptr;
  TextWriter writer(scene, texts, int(std::min<size_t>(p, size_t(INT32_MAX))),
                    labels ? hints : nullptr);
  bool textRead = true;
  // A text entry is a word index into the offset table at the bank's start, so entry 5 reads the
  // offset at byte 10.
  auto textAt = [&](uint16_t entry) -> std::optional<size_t> {
    std::optional<uint16_t> offset = bankWord(texts, 2 * size_t(entry));
    if (!offset) textRead = false;
    return offset;
  };
  if (!inventory) {
    const auto entry = uint16_t(rom.readWord(record + 8));
    if (std::optional<size_t> box = textAt(entry)) {
      // Each box is three words (left, right, first row) followed by its text. The next box starts
      // at the first even offset after the text's end: an end of 0x41 and an end of 0x40 both give
      // 0x42.
      for (size_t at = *box;;) {
        std::optional<uint16_t> left = bankWord(texts, at);
        std::optional<uint16_t> right = bankWord(texts, at + 2);
        std::optional<uint16_t> firstRow = bankWord(texts, at + 4);
        if (!left || !right || !firstRow) {
          textRead = false;
          break;
        }
        writer.setBox(*left, *right);
        const size_t end = writer.drawText(at + 6, *firstRow);
        if (writer.failed()) break;
        if (end >= texts.size()) {
          textRead = false;
          break;
        }
        // A 0x00 where the next box would be ends the list; an empty text leaves its own 0x00 here
        // and ends it too.
        if (texts[end] == kTextEnd) break;
        at = (end & ~size_t{1}) + 2;
      }
    }
  } else {
    writer.setBox(kItemBoxLeft, kItemBoxRight);
    for (size_t slot = 0; slot < screen.carried.size() && textRead && !writer.failed(); ++slot) {
      const int64_t u = screen.carried[slot];
      const auto entry = uint16_t(u >= 0 ? rom.readWord(kItemTable + 4 * uint32_t(u) + 2)
                                         : rom.readWord(kEmptySlotText));
      if (std::optional<size_t> text = textAt(entry))
        writer.drawText(*text, kInventoryItemRows[slot]);
    }
    if (area != nullptr && textRead && !writer.failed()) {
      writer.setBox(kDescriptionLeft, kDescriptionRight);
      // The area description's first byte is the row it is drawn on, with its text following that
      // byte.
      if (std::optional<size_t> text = textAt(uint16_t(area->description))) {
        if (*text < texts.size())
          writer.drawText(*text + 1, texts[*text]);
        else
          textRead = false;
      }
    }
  }
  if (!textRead || writer.failed()) {
    logMessage(kLogError, "screen %lld reads past its text", n);
    return false;
  }
  // Any ROM read in the composition that hit a table not exported makes the screen fail, even when
  // everything else was found.
  if (rom.readFailed()) {
    logMessage(kLogError, "screen %lld reads a ROM table that was not exported", n);
    return false;
  }

  SpriteBank shown = screenSprites(*bank, areaBank);
  // Pad hints are drawn only on the help screen when the tick's calls are known.
  if (labels && calls != nullptr) {
    buildSpriteListWithPadHints(*hints, scene, shown, *calls);
  } else {
    scene.buildSpriteList(shown, calls != nullptr ? *calls : noCalls());
  }
  // Both banks go back through keepBankRoom, the counterpart of the bankWithRoom calls that made
  // them.
  keepBankRoom(shown);
  keepBankRoom(*bank);
  return true;
}

// Needs at least one lives frame. The hero's frame follows `frame`, clamped to the last recorded
// frame. The lives count shown runs two frames ahead: with the last frame at 10, frame 3 shows
// frame 5's count, and frames 8 and after show frame 10's.
bool composeLivesScreen(Scene& scene, const SpriteBank& areaBank,
                        const sim::Simulation::Screen& screen, size_t frame,
                        const ScreenContext& context) {
  if (screen.livesFrames.empty() || context.heroFrames == nullptr || context.rom == nullptr ||
      context.pictures == nullptr)
    return false;
  const size_t last = screen.livesFrames.size() - 1;
  const sim::Simulation::LivesFrame& hero = screen.livesFrames[std::min(frame, last)];
  const sim::Simulation::LivesFrame& shown =
      screen.livesFrames[frame >= last || last - frame < 2 ? last : frame + 2];

  scene.windowColumn = 0;
  scene.windowRow = 0;
  // The first pattern is zeroed, since the bank and the hero's frame start at pattern 1.
  if (scene.patterns.size() >= kPatternBytes)
    std::fill_n(scene.patterns.begin(), kPatternBytes, uint8_t{0});
  clearRows(scene.planeA, scene.planeA.height);
  clearRows(scene.planeB, kInventoryPictureRows);
  scene.hscrollA = scene.hscrollB = scene.vscrollA = scene.vscrollB = 0;
  scene.hscrollRowsA.fill(0);
  scene.hscrollRowsB.fill(0);

  std::optional<SpriteBank> bank = loadSpriteBankList(scene, *context.rom, *context.pictures,
                                                      kLivesBankList, kLivesFirstPattern);
  if (!bank) return false;
  setCramLine(scene, 3, bank->palette);
  scene.streamHeroFrameAt(kLivesFirstPattern, int(hero.heroFrame), int(hero.expression),
                          *context.heroFrames);

  auto counter = [](int64_t value) {
    return uint16_t(((uint64_t(value) + kPanelDigit0) & 0xFFFF) | kCounterBits);
  };
  putCell(scene.planeA, kLivesNumberColumn, kLivesNumberRow, counter(shown.lives));
  const int64_t s = screen.starsLeft;
  // Only the last three digits are shown: 127 gives 1, 2, 7.
  const int64_t digits[3] = {(s / 100) % 10, (s / 10) % 10, s % 10};
  for (int i = 0; i < 3; ++i)
    putCell(scene.planeA, kStarsFirstColumn + i, kStarsRow, counter(digits[i]));

  SpriteBank sprites = screenSprites(*bank, areaBank);
  // The lives screen draws with the calls recorded for the asked frame, or none past them.
  scene.buildSpriteList(sprites, callsAt(screen, frame));
  keepBankRoom(sprites);
  keepBankRoom(*bank);
  return true;
}

}  // namespace render
