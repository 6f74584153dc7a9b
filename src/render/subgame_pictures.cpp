// The sub-games' pictures. Each starts from a default-made scene with the status bar, the HUD and
// the hero's colours, loads its sprite bank entries, draws its own planes and colours, checks the
// ROM reads it made, and ends with the tick's sprites.
#include "render/subgame_pictures.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "app/data.h"
#include "core/log.h"
#include "render/area_scene.h"
#include "render/pattern_copy.h"

namespace render {

namespace {

// Sub-game numbers.
constexpr int64_t kSea = 2;
constexpr int64_t kNoPicture = 3;
constexpr int64_t kMinecart = 4;
constexpr int64_t kArcheryFirst = 5;
constexpr int64_t kArcheryLast = 8;
constexpr int64_t kTower = 9;
constexpr int64_t kEndingPhase = 2;
constexpr int kTowerArea = 47;

// The sub-games' work RAM, by console address.
constexpr uint32_t kSubRamFirst = 0xFF90BA;
constexpr uint32_t kHourglassFill = 0xFF910B;
constexpr uint32_t kScrollX = 0xFF910C;
constexpr uint32_t kPositionY = 0xFF9110;
constexpr uint32_t kSeaFirstPattern = 0xFF9136;
constexpr uint32_t kTowerGreyA = 0xFF90DA;
constexpr uint32_t kTowerGreyB = 0xFF90DB;
constexpr uint32_t kEndingCounter = 0xFF90E8;
constexpr uint32_t kEndingText = 0xFF9104;
constexpr uint32_t kTileTable = 0xFF954A;
constexpr uint32_t kTileRecordBytes = 8;

// ROM colour lines and tables.
constexpr uint32_t kSwapLine0 = 0x13872;
constexpr uint32_t kSwapLine3 = 0x13852;
constexpr uint32_t kSeaLine0 = 0x138D2;
constexpr uint32_t kSeaLine1 = 0x138F2;
constexpr uint32_t kMinecartLine0 = 0x13892;
constexpr uint32_t kMinecartLine1 = 0x138B2;
constexpr uint32_t kTowerLine3 = 0x139B2;
constexpr uint32_t kSeaAnimations = 0x00F57E;
constexpr uint32_t kEndingGlyphs = 0x13600;
constexpr uint32_t kEndingLabel = 0x133E8;
constexpr uint32_t kEndingLines = 0x1365C;
constexpr uint32_t kEndingBlink = 0x1351C;

// The swap puzzle's frames.
constexpr size_t kSwapPuzzleFrames = 0x6E;
constexpr int kHourglassTop = 104;
constexpr int kHourglassBottom = 107;
constexpr int kHourglassSand = 108;
constexpr int kHourglassTopRow = 6;
constexpr int kHourglassBottomRow = 11;
constexpr int kGroundFrame = 109;
constexpr int kGroundFirstRow = 21;
constexpr int kPuzzleArtFrame = 82;
constexpr int kPuzzleArtPatterns = 20;
constexpr int kSandColumns = 5;
constexpr int kSandRows = 32;
// The frame copy of the sea and the archery.
constexpr size_t kCopyFrame = 0x4E;
constexpr size_t kCopyTarget = 0x49;
constexpr int kCopyPatterns = 11;
// Cell bits.
constexpr uint16_t kLine1 = 0x2000;
constexpr uint16_t kPriority = 0x8000;
constexpr uint16_t kLabelBits = 0xE000;
constexpr uint16_t kScoreDigit0 = 0xA01B;
constexpr uint16_t kScoreBlank = 0xA000;
constexpr uint16_t kScoreFixedZero = 0x201B;
constexpr uint16_t kEndingBackground = 0x0C44;
// The sea's unpacked patterns start at this byte of its table.
constexpr size_t kSeaPatternBytes = 2278;
constexpr size_t kConsolePatternBytes = 32;
constexpr size_t kSeaScreenMinimum = 38;
constexpr size_t kSeabedColumnBytes = 256;
constexpr int kSeabedRows = 128;
constexpr int kGridColumns = 10;
constexpr size_t kBlockBytes = 32;

using Calls = std::vector<sim::Simulation::SpriteCall>;

// The first byte of the pattern in the scene's table. It does no range check, so every caller here
// first tests the number against tablePatterns or kPatternCount.
uint8_t* patternAt(Scene& scene, int64_t pattern) {
  return scene.patterns.data() + size_t(pattern) * kPatternBytes;
}

// A pattern of the table copied over another, both in 0..2047.
void copyTablePattern(Scene& scene, int64_t from, int64_t to) {
  // Equal numbers are skipped because memcpy may not copy a region onto itself. Out-of-range
  // numbers are skipped silently.
  const int64_t table = tablePatterns(scene);
  if (from < 0 || to < 0 || from >= table || to >= table || from == to) return;
  std::memcpy(patternAt(scene, to), patternAt(scene, from), kPatternBytes);
}

// Work RAM of the sub-games by console address, big-endian; nothing outside it.
std::optional<uint32_t> subRam(const sim::GameState& state, uint32_t address, unsigned width) {
  // The address is folded into page FF0000 by its low 16 bits, so 0x0090BA and 0xFF90BA both read
  // sub_ram[0]. For example, kPositionY (0xFF9110) is offset 0x56, and a 2-byte read gives
  // sub_ram[86] << 8 | sub_ram[87].
  const uint32_t a = 0xFF0000u | (address & 0xFFFFu);
  if (a < kSubRamFirst) return std::nullopt;
  const size_t offset = a - kSubRamFirst;
  // A read that would run past the end of sub_ram gives nullopt rather than a partial value.
  if (offset + width > state.sub_ram.size()) return std::nullopt;
  uint32_t value = 0;
  for (unsigned i = 0; i < width; ++i) value = value << 8 | state.sub_ram[offset + i];
  return value;
}

// Outside the work RAM these helpers read zero instead of failing.
uint32_t subByte(const sim::GameState& state, uint32_t address) {
  return subRam(state, address, 1).value_or(0);
}
uint16_t subWord(const sim::GameState& state, uint32_t address) {
  return uint16_t(subRam(state, address, 2).value_or(0));
}
// The word is sign-extended, so 0xFFF0 reads as -16.
int64_t subSignedWord(const sim::GameState& state, uint32_t address) {
  return int16_t(subWord(state, address));
}

const Picture* findPicture(const SubgameArt& art, uint32_t block) {
  auto found = art.pictures->find(block);
  return found == art.pictures->end() ? nullptr : &found->second;
}

// The ROM check that ends a part: a recorded unexported read fails the picture.
bool romChecked(const SubgameArt& art, const char* format) {
  // The check runs only once all of the part's reads are done, so one failed read anywhere in the
  // part fails the whole picture. firstMissing supplies the logged address.
  if (!art.rom->readFailed()) return true;
  logMessage(kLogError, format, unsigned(art.rom->firstMissing));
  return false;
}

bool loadEntry(Scene& scene, const SubgameArt& art, uint32_t entry, SpriteBank& bank) {
  return loadSpriteBankEntry(scene, *art.rom, *art.pictures, entry, bank);
}

// The entry loaded into a scratch copy of the bank, whose frame 4Eh's 11 patterns then replace
// those of the bank's frame 49h; the bank itself does not advance.
bool frameCopy(Scene& scene, const SubgameArt& art, uint32_t entry, SpriteBank& bank,
               const char* failure) {
  // Copied into a kept frame list, whose room the copy reuses.
  SpriteBank copy = bankWithRoom();
  // Assigning into the kept frame list reuses its capacity. The scratch bank starts with the real
  // bank's frames and nextPattern, so the loaded entry's frames are appended after them.
  copy = bank;
  // Both indices must exist: the copy needs more than 0x4E frames and the real bank more than
  // 0x49.
  const bool loaded = loadEntry(scene, art, entry, copy) && copy.frames.size() > kCopyFrame &&
                      bank.frames.size() > kCopyTarget;
  if (loaded) {
    const int64_t from = copy.frames[kCopyFrame].first;
    const int64_t to = bank.frames[kCopyTarget].first;
    for (int i = 0; i < kCopyPatterns; ++i) {
      // Each of the 11 patterns is checked on its own, so a copy near pattern 2047 still moves the
      // patterns that fit.
      if (from + i > kPatternCount - 1 || to + i > kPatternCount - 1) continue;
      copyTablePattern(scene, from + i, to + i);
    }
  }
  // The room is given back whether or not the load worked. The real bank keeps its frames and
  // nextPattern, so the entry's patterns are written to the table but not counted.
  keepBankRoom(copy);
  if (!loaded) logMessage(kLogError, failure, entry);
  return loaded;
}

void streamHero(Scene& scene, const sim::GameState& state, const SubgameArt& art,
                const SpriteBank& bank) {
  // Frame 0 of the bank is where the hero's art is streamed. Without hero frames or bank frames,
  // nothing is streamed.
  if (art.heroFrames == nullptr || bank.frames.empty()) return;
  // sprite_frame is reinterpreted as a signed 16-bit value, so 0xFFFF is passed as -1.
  scene.streamHeroFrameAt(bank.frames[0].first, int(int16_t(uint16_t(state.sprite_frame))),
                          int(state.expression), *art.heroFrames);
}

// The sky of the swap puzzle and of the game-over screen in three bands over a still ground.
uint16_t bandScroll(uint16_t value) {
  // Example: value 0 gives (511 >> 1) & 0xFF = 255, and value 100 gives 411 >> 1 = 205. Larger
  // values wrap in 16 bits before the shift.
  return uint16_t((uint16_t(511 - value) >> 1) & 0xFF);
}

bool swapPuzzle(Scene& scene, const sim::GameState& state, const SubgameArt& art,
                SpriteBank& bank) {
  // The common entry must load first. Frame indices such as 104 or 109 count across both entries'
  // frames together.
  if (!loadEntry(scene, art, kCommonBankEntry, bank) ||
      !loadEntry(scene, art, kSwapPuzzleBankEntry, bank))
    return false;
  // Frame 109 (6Dh) is indexed below, which needs at least 6Eh frames.
  if (bank.frames.size() < kSwapPuzzleFrames) {
    logMessage(kLogError, "the swap puzzle's frame table has %zu entries (6Eh wanted)",
               bank.frames.size());
    return false;
  }
  streamHero(scene, state, art, bank);

  const Picture* sunset = findPicture(art, kSunsetPicture);
  if (sunset == nullptr) {
    logMessage(kLogError, "the sunset 07276E is not an exported picture");
    return false;
  }
  // The sunset's patterns follow the last pattern the bank used. Its names are offset by the same
  // p.
  const int64_t p = bank.nextPattern;
  copyPatterns(scene, p, sunset->patterns, 0, patternCount(sunset->patterns));
  // A picture without columns leaves its rows empty.
  if (sunset->width > 0) {
    for (int r = 0; r < std::min(sunset->height, kPlaneRows); ++r)
      for (int c = 0; c < kPlaneColumns; ++c)
        if (std::optional<uint16_t> name = pictureName(*sunset, c % sunset->width, r))
          putCell(scene.planeB, c, r, uint16_t((uint64_t(*name) + uint64_t(p)) | kLine1));
  }
  setCramLine(scene, 1, sunset->palette);

  scene.drawPanelFrame(bank, kHourglassTop, kHourglassTopRow);
  scene.drawPanelFrame(bank, kHourglassBottom, kHourglassBottomRow);
  // There are three ground rows. Every fourth column uses the frame's pattern +1 + row, and the
  // other columns use +5 + row.
  const int64_t ground = bank.frames[kGroundFrame].first;
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < kPlaneColumns; ++c)
      putCell(scene.planeA, c, kGroundFirstRow + k,
              uint16_t(uint64_t(ground + (c % 4 == 0 ? 1 : 5) + k) & nameword::kPatternMask));

  // The sand: the top half empties row by row as sand_top's bits are set, the bottom half fills
  // from its lowest row up as the fill grows. Only patterns 0..2047 are touched.
  const int64_t t = 32 - int64_t(subByte(state, kHourglassFill) & 0x3F);
  const int64_t top = bank.frames[kHourglassTop].first;
  const int64_t bottom = bank.frames[kHourglassBottom].first;
  const int64_t sand = bank.frames[kHourglassSand].first;
  const int64_t table = tablePatterns(scene);
  const auto sandTop = uint64_t(state.sand_top);
  for (int64_t u = 0; u < kSandColumns; ++u) {
    for (int64_t r = 0; r < kSandRows; ++r) {
      // Each of the 5 column pieces holds 4 stacked patterns of 8 rows. r / 8 picks the pattern
      // and r % 8 the 8-byte pixel row within it. For example, u = 2, r = 13 gives step 9 at byte
      // 40.
      const int64_t step = 4 * u + r / 8;
      const size_t row = size_t(8 * (r % 8));
      // Bit r of sand_top set empties that row of the top half. The bottom half copies the same
      // row from the sand frame's patterns.
      if (((sandTop >> r) & 1) != 0 && top + step >= 0 && top + step < table)
        std::fill_n(patternAt(scene, top + step) + row, 8, uint8_t{0});
      if (r >= t && sand + step >= 0 && sand + step < table && bottom + step >= 0 &&
          bottom + step < table)
        std::memcpy(patternAt(scene, bottom + step) + row, patternAt(scene, sand + step) + row, 8);
    }
  }
  // Only in mode 0 are the 20 patterns of frame 82 blanked. Other modes keep that art.
  if (state.mode == 0) {
    const int64_t art82 = bank.frames[kPuzzleArtFrame].first;
    for (int64_t i = 0; i < kPuzzleArtPatterns; ++i)
      if (art82 + i >= 0 && art82 + i < table)
        std::fill_n(patternAt(scene, art82 + i), kPatternBytes, uint8_t{0});
  }

  scene.rowScroll = true;
  const auto c = uint16_t(uint64_t(state.camera_x));
  scene.hscrollRowsA.fill(0);
  scene.hscrollRowsB.fill(0);
  // Three sky bands of entries 0-2, 3-6 and 7-9 scroll at the full, half and quarter camera
  // position. Entries 10-25 stay at a fixed 32, and plane A's entries stay 0.
  for (size_t r = 0; r < 3; ++r) scene.hscrollRowsB[r] = bandScroll(c);
  for (size_t r = 3; r < 7; ++r) scene.hscrollRowsB[r] = bandScroll(uint16_t(c >> 1));
  for (size_t r = 7; r < 10; ++r) scene.hscrollRowsB[r] = bandScroll(uint16_t(c >> 2));
  for (size_t r = 10; r < 26; ++r) scene.hscrollRowsB[r] = 32;
  scene.vscrollA = scene.vscrollB = 0;

  romCramLine(scene, *art.rom, 0, kSwapLine0);
  romCramLine(scene, *art.rom, 3, kSwapLine3);
  return romChecked(art,
                    "the swap puzzle's picture reads a ROM table that was not exported (%06X)");
}

bool sea(Scene& scene, const sim::GameState& state, const SubgameArt& art, SpriteBank& bank) {
  // The order matters. The oxygen copy must see the common entry's frame 49h before the three sea
  // entries are appended.
  if (!loadEntry(scene, art, kCommonBankEntry, bank) ||
      !frameCopy(scene, art, kOxygenBankEntry, bank,
                 "the sea's oxygen patterns (%06X) did not load as frame 4Eh") ||
      !loadEntry(scene, art, kSeaBankEntry, bank) ||
      !loadEntry(scene, art, kSeaSecondBankEntry, bank) ||
      !loadEntry(scene, art, kSeaThirdBankEntry, bank))
    return false;
  streamHero(scene, state, art, bank);

  const std::vector<uint8_t>* screen = art.rom->table("sub2_screen");
  const std::vector<uint8_t>* seabed = art.rom->table("sub2_seabed_bitmap");
  const Picture* sky = findPicture(art, kSeaSkyPicture);
  const Picture* deep = findPicture(art, kSeaDeepPicture);
  if (screen == nullptr || screen->size() < kSeaScreenMinimum || seabed == nullptr ||
      sky == nullptr || deep == nullptr) {
    logMessage(kLogError,
               "the sea's blocks (sub2_screen, sub2_seabed_bitmap) or pictures 062DCA / 062ED8 "
               "are missing");
    return false;
  }
  // s is the first pattern taken from work RAM, and n is the pattern count in the screen block's
  // first two bytes (big-endian). The sky follows the unpacked patterns and the deep picture
  // follows the sky, from plane row 18.
  const int64_t s = subSignedWord(state, kSeaFirstPattern);
  const int64_t n = int64_t((*screen)[0]) << 8 | (*screen)[1];
  scene.unpackPatterns(*screen, s, n);
  const int64_t q = scene.drawPictureRows(*sky, 0, s + n);
  scene.drawPictureRows(*deep, 18, q);

  // The tile animations: each record names a tile and a work-RAM sequence whose current tile's
  // patterns it shows. A record or tile outside the work RAM is skipped.
  auto tilePatterns = [&](uint32_t tile, int64_t out[4]) {
    // Reads the four cell words of the tile's 8-byte record and keeps only their pattern numbers.
    // It returns false as soon as any word lies outside the work RAM.
    for (uint32_t i = 0; i < 4; ++i) {
      std::optional<uint32_t> word = subRam(state, kTileTable + kTileRecordBytes * tile + 2 * i, 2);
      if (!word) return false;
      out[i] = *word & nameword::kPatternMask;
    }
    return true;
  };
  // Each 8-byte ROM record is read as follows. A negative first word ends the table. The long's
  // low byte is the target tile, and the next long's low word is the sequence's work-RAM address.
  for (uint32_t at = kSeaAnimations;; at += 8) {
    const int64_t first = art.rom->readSignedWord(at);
    if (art.rom->readFailed() || first < 0) break;
    const auto target = uint32_t(art.rom->readLong(at) & 0xFF);
    const auto sequence = uint32_t(art.rom->readLong(at + 4) & 0xFFFF);
    if (art.rom->readFailed()) break;
    // The signed word at sequence + 4 indexes the shown tile's byte from sequence + 7. For
    // example, index 3 reads sequence + 10.
    std::optional<uint32_t> w = subRam(state, sequence + 4, 2);
    if (!w) continue;
    std::optional<uint32_t> shown =
        subRam(state, uint32_t(int64_t(sequence) + 7 + int64_t(int16_t(uint16_t(*w)))), 1);
    int64_t from[4];
    int64_t to[4];
    if (!shown || !tilePatterns(*shown, from) || !tilePatterns(target, to)) continue;
    // The shown tile's four patterns overwrite the target tile's patterns, so every cell naming
    // the target shows the animation.
    for (int i = 0; i < 4; ++i) copyTablePattern(scene, from[i], to[i]);
  }

  // The seabed: 16 rows of 2 x 2-cell tiles around the position, from the column-major bitmap.
  const int64_t y = subSignedWord(state, kPositionY);
  // Rows are 16 pixels high. The 16 rows base-2..base+13 land in plane rows 2 * (k % 16), a 32-row
  // ring. For example, y = 0x130 gives base 19, rows 17..32, and row 17 at plane row 2.
  const int64_t base = (y >> 4) & 0xFFF;
  for (int64_t k = base - 2; k <= base + 13; ++k) {
    if (k < 0 || k >= kSeabedRows) continue;
    for (int64_t c = 0; c < 20; ++c) {
      // The bitmap is column-major: 256 bytes per column and 2 bytes per row, which gives 128
      // rows. The tile number is the word's low 13 bits.
      const size_t at = size_t(kSeabedColumnBytes * c + 2 * k);
      if (at + 2 > seabed->size()) continue;
      const uint32_t tile = (uint32_t((*seabed)[at]) << 8 | (*seabed)[at + 1]) & 0x1FFF;
      uint16_t words[4];
      bool inside = true;
      // The record's four words are the tile's cells column by column: top-left, bottom-left,
      // top-right, bottom-right. A tile with any word outside the RAM is not drawn at all.
      for (uint32_t i = 0; i < 4 && inside; ++i) {
        std::optional<uint32_t> word =
            subRam(state, kTileTable + kTileRecordBytes * tile + 2 * i, 2);
        inside = word.has_value();
        if (word) words[i] = uint16_t(*word);
      }
      if (!inside) continue;
      const int64_t row = 2 * (k % 16);
      putCell(scene.planeA, 2 * c, row, words[0]);
      putCell(scene.planeA, 2 * c, row + 1, words[1]);
      putCell(scene.planeA, 2 * c + 1, row, words[2]);
      putCell(scene.planeA, 2 * c + 1, row + 1, words[3]);
    }
  }
  scene.rowScroll = false;
  // Plane A scrolls by the work RAM's 10-bit x and the low byte of the position. Plane B stays
  // still.
  scene.hscrollA = subWord(state, kScrollX) & 0x3FF;
  scene.vscrollA = uint16_t(uint64_t(y) & 0xFF);
  scene.hscrollB = scene.vscrollB = 0;

  romCramLine(scene, *art.rom, 0, kSeaLine0);
  // palette_variant's low two bits pick one of four consecutive 32-byte colour lines.
  romCramLine(scene, *art.rom, 1, kSeaLine1 + 32 * uint32_t(uint64_t(state.palette_variant) & 3));
  setCramLine(scene, 3, bank.palette);
  return romChecked(art, "the sea's picture reads a ROM table that was not exported (%06X)");
}

// Blocks of 4 x 4 cell words (column by column) on a grid of 10 block columns, eight grid rows
// a ring in plane A.
void drawGridRow(Scene& scene, const std::vector<uint8_t>& grid, const std::vector<uint8_t>& names,
                 int64_t gridRow, int64_t first) {
  // Each grid byte names a block of 16 big-endian words, 32 bytes per block. Word 8j + 2i is cell
  // row i of cell column j.
  for (int64_t c = 0; c < kGridColumns; ++c) {
    const size_t at = size_t(kGridColumns * gridRow + c);
    if (at >= grid.size()) continue;
    const size_t block = grid[at];
    for (int64_t j = 0; j < 4; ++j) {
      for (int64_t i = 0; i < 4; ++i) {
        const size_t word = kBlockBytes * block + size_t(8 * j + 2 * i);
        if (word + 2 > names.size()) continue;
        const uint32_t name = uint32_t(names[word]) << 8 | names[word + 1];
        // Grid row g lands at plane rows 4 * (g % 8), so grid row 9 draws rows 4..7. Names are
        // offset by `first` with no colour-line bits added.
        putCell(scene.planeA, 4 * c + j, 4 * (gridRow % 8) + i,
                uint16_t(uint64_t(name) + uint64_t(first)));
      }
    }
  }
}

bool minecart(Scene& scene, const sim::GameState& state, const SubgameArt& art, SpriteBank& bank) {
  if (!loadEntry(scene, art, kCommonBankEntry, bank) ||
      !loadEntry(scene, art, kMinecartBankEntry, bank))
    return false;
  // The minecart's patterns follow the bank's patterns, and drawGridRow offsets every name by the
  // same p.
  const int64_t p = bank.nextPattern;
  copyPatterns(scene, p, *art.sub4Patterns, 0, patternCount(*art.sub4Patterns));
  const std::vector<uint8_t>* names = art.rom->table("sub4_name_table");
  const std::vector<uint8_t>* grid = art.rom->table("sub4_track_grid");
  if (names == nullptr || grid == nullptr) {
    logMessage(kLogError, "the minecart's blocks or track grid were not exported");
    return false;
  }
  const int64_t y = subSignedWord(state, kPositionY);
  // Grid rows are 32 pixels high. Rows base-1..base+6 fill the 8-row ring, and a negative row is
  // skipped. For example, y = 100 gives base 3 and rows 2..9.
  const int64_t base = (y >> 5) & 0x7FF;
  for (int64_t k = base - 1; k <= base + 6; ++k)
    if (k >= 0) drawGridRow(scene, *grid, *names, k, p);
  scene.rowScroll = false;
  scene.hscrollA = subWord(state, kScrollX) & 0x3FF;
  scene.vscrollA = uint16_t(uint64_t(y) & 0xFF);
  scene.hscrollB = scene.vscrollB = 0;

  romCramLine(scene, *art.rom, 0, kMinecartLine0);
  romCramLine(scene, *art.rom, 1, kMinecartLine1);
  setCramLine(scene, 3, bank.palette);
  return romChecked(art, "the minecart's picture reads a ROM table that was not exported (%06X)");
}

bool archery(Scene& scene, const sim::GameState& state, const SubgameArt& art, SpriteBank& bank) {
  if (!loadEntry(scene, art, kCommonBankEntry, bank) ||
      !frameCopy(scene, art, kArcheryPanelBankEntry, bank,
                 "the archery's panel patterns (%06X) did not load as frame 4Eh") ||
      !loadEntry(scene, art, kArcheryBankEntry, bank))
    return false;
  const Picture* castle = findPicture(art, kArcheryCastlePicture);
  if (castle == nullptr) {
    logMessage(kLogError, "the castle 063014 is not an exported picture");
    return false;
  }
  const int64_t p = bank.nextPattern;
  copyPatterns(scene, p, castle->patterns, 0, patternCount(castle->patterns));
  // Up to 24 rows are drawn. Columns past the picture's width (or past 40) are set to empty cells,
  // because the cell is assigned directly rather than through putCell. Rows 0..20 get the priority
  // bit.
  for (int r = 0; r < std::min(castle->height, 24); ++r) {
    for (int c = 0; c < kPlaneColumns; ++c) {
      std::optional<uint16_t> name;
      if (c < std::min(castle->width, 40)) name = pictureName(*castle, c, r);
      scene.planeA.at(c, r) =
          name ? decodeCell(uint16_t((uint64_t(*name) + uint64_t(p)) | (r <= 20 ? kPriority : 0)))
               : Cell{};
    }
  }
  setCramLine(scene, 0, castle->palette);
  scene.setArcheryLine1(state, art);
  setCramLine(scene, 3, bank.palette);
  scene.hscrollA = scene.hscrollB = scene.vscrollA = scene.vscrollB = 0;
  scene.rowScroll = false;
  return romChecked(art, "the archery's picture reads a ROM table that was not exported (%06X)");
}

bool tower(Scene& scene, const sim::GameState& state, const SubgameArt& art, SpriteBank& bank) {
  if (!loadEntry(scene, art, kCommonBankEntry, bank) ||
      !loadEntry(scene, art, kTowerBankEntry, bank))
    return false;
  streamHero(scene, state, art, bank);
  const world::Area* area = art.world->area(kTowerArea);
  const std::vector<uint8_t>* grid = art.rom->table("sub9_tower_bitmap");
  if (area == nullptr || art.area47Patterns == nullptr || grid == nullptr) {
    logMessage(kLogError,
               "Vorn' tower's area 47, its patterns or its grid (sub9_tower_bitmap) are missing");
    return false;
  }
  // In the area's patterns the backdrop's b patterns follow the a area patterns. They are placed
  // first, at p, and the area's a patterns follow them at q = p + b. Backdrop names are offset by
  // p and block words by q.
  const int64_t a = area->area_patterns;
  const int64_t b = area->backdrop_patterns;
  const int64_t p = bank.nextPattern;
  const int64_t q = p + b;
  copyPatterns(scene, p, *art.area47Patterns, a, b);
  copyPatterns(scene, q, *art.area47Patterns, 0, a);
  if (area->backdrop) {
    const std::vector<world::BackdropRow>& rows = *area->backdrop;
    for (int r = 0; r < 24 && size_t(r) < rows.size(); ++r)
      for (int c = 0; c < kPlaneColumns; ++c)
        putCell(scene.planeB, c, r,
                uint16_t(uint64_t(rows[size_t(r)][size_t(c % 32)] | kLine1) + uint64_t(p)));
  }

  const int64_t y = subSignedWord(state, kPositionY);
  const int64_t base = ((y >> 5) & 0x7FF) - 1;
  // The ring is used only when it has exactly 16 bytes, which is eight big-endian signed words,
  // one per slot.
  const bool ring = state.tower_ring.size() == 16;
  const int64_t blocks = int64_t(area->blocks.size());
  for (int64_t g = 0; g < 8; ++g) {
    int64_t word = 0;
    if (ring)
      word = int16_t(
          uint16_t(state.tower_ring[size_t(2 * g)] << 8 | state.tower_ring[size_t(2 * g + 1)]));
    // A positive ring word w selects grid row w - 1. Otherwise the slot takes the row in
    // base..base+7 whose row % 8 equals g. For example, base 10 and g 3 give row 11.
    const int64_t f = word > 0 ? word - 1 : base + (((g - base) % 8) + 8) % 8;
    if (f < 0) continue;
    for (int64_t c = 0; c < kGridColumns; ++c) {
      const size_t at = size_t(kGridColumns * f + c);
      // A grid byte naming a block the area does not have leaves those cells as they were.
      if (at >= grid->size() || (*grid)[at] >= blocks) continue;
      const world::Block& block = area->blocks[(*grid)[at]];
      for (int64_t j = 0; j < 4; ++j)
        for (int64_t i = 0; i < 4; ++i)
          putCell(scene.planeA, 4 * c + j, 4 * (f % 8) + i,
                  uint16_t(uint64_t(block[size_t(4 * j + i)]) + uint64_t(q)));
    }
  }
  scene.rowScroll = false;
  scene.hscrollA = subWord(state, kScrollX) & 0x3FF;
  scene.vscrollA = uint16_t(uint64_t(y) & 0xFF);
  scene.hscrollB = scene.vscrollB = 0;

  setCramLine(scene, 0, area->line0);
  scene.setAreaLine1(*area, state);
  const bool condition = subByte(state, kTowerGreyA) == 0 && subByte(state, kTowerGreyB) == 3;
  const bool grey = (condition ? state.tower_buf3 : state.tower_cram3) != 0;
  for (uint32_t i = 0; i < 16; ++i) {
    auto o = uint16_t(art.rom->readWord(kTowerLine3 + 2 * i));
    // Grey averages the three 4-bit channels and repeats the result in each of them. For example,
    // 0x0E42 gives (4 + 2 + 14) / 3 = 6, which becomes 0x666.
    if (grey) o = uint16_t(((((o >> 4) & 0xF) + (o & 0xF) + ((o >> 8) & 0xF)) / 3) * 0x111);
    scene.cram[48 + i] = o & kCramMask;
  }
  return romChecked(art, "Vorn' tower's picture reads a ROM table that was not exported (%06X)");
}

// The ending's text position: the line pointer moves on every 32nd frame to just after the next
// line end, or past the text at its end mark. The scan stops at the first unexported byte (the
// part's ROM check then fails the picture).
uint32_t nextLine(const sim::RomView& rom, uint32_t r) {
  // Returns just after a 0x0A byte, or 0xFFFFFFFF at a 0xFF end mark. On a failed read it returns
  // the start unchanged.
  for (uint32_t at = r;; ++at) {
    const int64_t byte = rom.readByte(at);
    if (rom.readFailed()) return r;
    if (byte == 0x0A) return at + 1;
    if (byte == 0xFF) return 0xFFFFFFFFu;
  }
}

bool ending(Scene& scene, const sim::GameState& state, const SubgameArt& art, SpriteBank& bank) {
  // The ending clears both planes and the window position first, because it writes only some of
  // their cells.
  std::fill(scene.planeA.cells.begin(), scene.planeA.cells.end(), Cell{});
  std::fill(scene.planeB.cells.begin(), scene.planeB.cells.end(), Cell{});
  scene.windowColumn = 0;
  scene.windowRow = 0;
  if (!loadEntry(scene, art, kCommonBankEntry, bank)) return false;
  const Picture* font = findPicture(art, kEndingFont);
  const Picture* heart = findPicture(art, kEndingHeart);
  if (font == nullptr || heart == nullptr) {
    logMessage(kLogError, "the ending's font 0671C4 or heart 066ED6 is not an exported picture");
    return false;
  }
  const int64_t d = patternCount(font->patterns);
  copyPatterns(scene, 0, font->patterns, 0, d);
  copyPatterns(scene, d, heart->patterns, 0, patternCount(heart->patterns));
  // Heart row r - 2 is drawn at plane row r, so the picture starts two rows down.
  for (int r = 2; r <= std::min(heart->height, 24) + 1; ++r)
    for (int c = 0; c < std::min(heart->width, 40); ++c)
      if (std::optional<uint16_t> name = pictureName(*heart, c, r - 2))
        putCell(scene.planeB, c, r, uint16_t((uint64_t(*name) + uint64_t(d)) | kLine1));

  const sim::RomView& rom = *art.rom;
  // Six label cells go at row 23, columns 33..38. Each label byte indexes the glyph table, and the
  // glyph byte becomes the cell's pattern.
  for (uint32_t m = 0; m < 6; ++m) {
    const auto glyph =
        uint16_t(rom.readByte(kEndingGlyphs + uint32_t(rom.readByte(kEndingLabel + m))));
    putCell(scene.planeB, 33 + m, 23, uint16_t(glyph | kLabelBits));
  }
  const unsigned v = unsigned(uint64_t(state.score) & 0xFFFF);
  // Only the score's low 16 bits are shown, in five digits. Leading zeros stay blank: 420 shows
  // blank, blank, 4, 2, 0, and 0 shows five blanks. The fixed cell at column 37 follows in every
  // case.
  const unsigned digits[5] = {v / 10000, v / 1000 % 10, v / 100 % 10, v / 10 % 10, v % 10};
  bool leading = true;
  for (int i = 0; i < 5; ++i) {
    leading = leading && digits[i] == 0;
    putCell(scene.planeB, 32 + i, 25, leading ? kScoreBlank : uint16_t(kScoreDigit0 + digits[i]));
  }
  putCell(scene.planeB, 37, 25, kScoreFixedZero);

  // The label entry's patterns must follow the font and heart, so the bank's next pattern is moved
  // past them.
  bank.nextPattern = int(std::clamp<int64_t>(d + patternCount(heart->patterns), INT_MIN, INT_MAX));
  if (!loadEntry(scene, art, kEndingLabelBankEntry, bank)) return false;
  const std::array<uint16_t, 16> k = bank.palette;
  if (!loadEntry(scene, art, kEndingBankEntry, bank)) return false;

  const int64_t counter = subSignedWord(state, kEndingCounter);
  const int64_t c = counter + 1;
  uint32_t r = subRam(state, kEndingText, 4).value_or(0);
  uint16_t scroll = uint16_t(subWord(state, kPositionY) & 0xFF);
  // Every 4th frame, unless the text has ended, the vertical scroll is (counter + 1) / 4. Every
  // 32nd frame the text position also moves on. For example, counter 31 gives scroll 8 and the
  // next line. Otherwise the scroll is the low byte at kPositionY.
  if (c % 4 == 0 && r != 0xFFFFFFFFu) {
    scroll = uint16_t(uint64_t(c >> 2) & 0xFF);
    if (c % 32 == 0) r = nextLine(rom, r);
  }

  // The lines up to the text position, each centred on its row of plane A.
  uint32_t at = kEndingLines;
  // Lines are drawn until the end mark, a failed read, or a line whose end reaches the text
  // position. Once the position is 0xFFFFFFFF, every line is drawn.
  for (int64_t line = 1;; ++line) {
    uint32_t end = at;
    int64_t byte = 0;
    while (true) {
      byte = rom.readByte(end);
      if (rom.readFailed() || byte == 0x0A || byte == 0xFF) break;
      ++end;
    }
    if (rom.readFailed() || byte == 0xFF) break;
    if (r != 0xFFFFFFFFu && end >= r) break;
    const int64_t row = (30 + line) % 32;
    for (int col = 0; col < kPlaneColumns; ++col) scene.planeA.at(col, int(row)) = Cell{};
    const int64_t n = int64_t(end - at);
    // A 10-character line starts at column (40 - 10) / 2 = 15. Characters that would pass column
    // 63 are dropped.
    const int64_t first = ((40 - n) >> 1) & 0x3F;
    for (int64_t i = 0; i < n && first + i <= 63; ++i) {
      const auto code = uint32_t(rom.readByte(at + uint32_t(i)));
      putCell(scene.planeA, first + i, row,
              uint16_t(uint16_t(rom.readByte(kEndingGlyphs + code)) | kPriority));
    }
    at = end + 1;
  }

  setCramLine(scene, 0, font->palette);
  setCramLine(scene, 1, heart->palette);
  setCramLine(scene, 2, k);
  setCramLine(scene, 3, bank.palette);
  scene.cram[0] = scene.cram[16] = scene.cram[32] = kEndingBackground;
  // (counter >> 1) & 0x0E steps through eight ROM words. Each is held for 4 frames, so the cycle
  // repeats every 32 frames.
  scene.cram[1] =
      uint16_t(rom.readWord(kEndingBlink + uint32_t((counter >> 1) & 0x0E))) & kCramMask;
  scene.rowScroll = false;
  scene.hscrollA = subWord(state, kScrollX) & 0x3FF;
  scene.vscrollA = scroll;
  scene.hscrollB = scene.vscrollB = 0;
  return romChecked(art, "the ending's picture reads a ROM table that was not exported (%06X)");
}

}  // namespace

bool subgameHasFrame(int64_t subgame) {
  // Numbers below 3 (negatives included) and 4 through 9 have a picture. Sub-game 3 and numbers
  // above 9 do not.
  return subgame < kNoPicture || (subgame >= kMinecart && subgame <= kTower);
}

// An out-of-range frame number draws nothing.
void Scene::drawPanelFrame(const SpriteBank& spriteBank, int frame, int firstRow) {
  if (frame < 0 || size_t(frame) >= spriteBank.frames.size()) return;
  const int64_t f = spriteBank.frames[size_t(frame)].first;
  // The 5 x 4 cell panel is drawn at columns 29..33. Each cell column holds 4 consecutive
  // patterns, f + i + 4j, in the frame's column order.
  for (int64_t i = 0; i < 4; ++i)
    for (int64_t j = 0; j < 5; ++j)
      putCell(planeA, 29 + j, int64_t{firstRow} + i,
              uint16_t(uint64_t(f + i + 4 * j) & nameword::kPatternMask));
}

void Scene::unpackPatterns(const std::vector<uint8_t>& table, int64_t first, int64_t count) {
  const int64_t tableCount = tablePatterns(*this);
  // Targets outside the scene's table are skipped, but still count toward i. Source bytes past the
  // table's end unpack as zero.
  for (int64_t i = 0; i < count && first + i < kPatternCount; ++i) {
    const int64_t target = first + i;
    if (target < 0 || target >= tableCount) continue;
    uint8_t* out = patternAt(*this, target);
    const size_t from = kSeaPatternBytes + kConsolePatternBytes * size_t(i);
    for (size_t b = 0; b < kConsolePatternBytes; ++b) {
      const uint8_t byte = from + b < table.size() ? table[from + b] : 0;
      // Each byte holds two 4-bit pixels, high nibble first.
      out[2 * b] = byte >> 4;
      out[2 * b + 1] = byte & 0xF;
    }
  }
}

int64_t Scene::drawPictureRows(const Picture& picture, int firstRow, int64_t firstPattern) {
  copyPatterns(*this, firstPattern, picture.patterns, 0, patternCount(picture.patterns));
  // A picture without columns leaves its rows empty.
  if (picture.width > 0) {
    for (int i = 0; i < picture.height && i < kPlaneRows - firstRow; ++i)
      for (int c = 0; c < kPlaneColumns; ++c)
        if (std::optional<uint16_t> name = pictureName(picture, c % picture.width, i))
          putCell(planeB, c, firstRow + i,
                  uint16_t((uint64_t(*name) + uint64_t(firstPattern)) | kLine1));
  }
  // Returns the pattern after the picture's patterns plus one more left unused. For example, 20
  // patterns from 100 return 121.
  return firstPattern + patternCount(picture.patterns) + 1;
}

void Scene::setArcheryLine1(const sim::GameState& state, const SubgameArt& art) {
  if (state.code_menu != 0) {
    if (const Picture* colours = findPicture(art, kCodeMenuColours))
      setCramLine(*this, 1, colours->palette);
    return;
  }
  if (const world::Area* area =
          art.world->area(int(std::clamp<int64_t>(state.area, INT_MIN, INT_MAX))))
    setAreaLine1(*area, state);
}

bool composeSubgameScene(Scene& scene, const sim::GameState& state, const Calls& calls,
                         const SubgameArt& art) {
  const int64_t subgame = state.mode;
  if (!subgameHasFrame(subgame)) return false;
  scene.drawStatusBar(*art.panelPatterns, *art.commonPatterns, *art.statusNames);
  scene.drawHud(unsigned(uint64_t(state.score)), state.lives);
  scene.cram.fill(0);
  setCramLine(scene, 2, art.world->ovoro_line2);
  scene.backdrop = kAreaBackdropIndex;

  SpriteBank bank = bankWithRoom();
  // The bank starts at pattern 2, leaving patterns 0 and 1 alone. The ending, however, writes its
  // font from pattern 0.
  bank.nextPattern = 2;
  bool composed = false;
  // Negative numbers also reach the swap puzzle here, since subgameHasFrame accepts every number
  // below 3.
  if (subgame <= 1)
    composed = swapPuzzle(scene, state, art, bank);
  else if (subgame == kSea)
    composed = sea(scene, state, art, bank);
  else if (subgame == kMinecart)
    composed = minecart(scene, state, art, bank);
  else if (subgame >= kArcheryFirst && subgame <= kArcheryLast)
    composed = archery(scene, state, art, bank);
  else if (state.sub_phase != kEndingPhase)
    composed = tower(scene, state, art, bank);
  else
    composed = ending(scene, state, art, bank);
  // Sprites are built only for a finished part. The bank's frame list is given back whether or not
  // the part succeeded.
  if (composed) scene.buildSpriteList(bank, calls);
  keepBankRoom(bank);
  return composed;
}

bool renderSubgameFrame(Data& data, const sim::GameState& state, const Calls& calls, Frame& frame) {
  if (!data.romView || !data.loadSpriteGraphics() || !subgameHasFrame(state.mode)) return false;
  // The scope puts the view's failed-read record aside for this picture, so romChecked and
  // loadSpriteBankEntry see only reads made here.
  sim::RomReadScope scope(*data.romView);
  Scene& scene = data.pictureScene;
  // The scene kept in Data is reset and reused, so its storage is not made again for each tick.
  scene.reset();
  SubgameArt art;
  art.rom = &*data.romView;
  art.world = &data.world;
  art.pictures = &data.pictures;
  art.panelPatterns = &data.panelPatterns;
  art.commonPatterns = &data.commonPatterns;
  art.statusNames = &data.statusNames;
  art.sub4Patterns = &data.sub4Patterns;
  art.heroFrames = &data.heroFrames;
  // If area 47 is missing, area47Patterns stays null and the tower part logs its error.
  if (const world::Area* area47 = data.world.area(kTowerArea))
    art.area47Patterns = data.areaPatterns(*area47);
  if (!composeSubgameScene(scene, state, calls, art)) return false;
  rasteriseScene(scene, frame);
  return true;
}

std::optional<Frame> renderSubgameFrame(Data& data, const sim::GameState& state,
                                        const Calls& calls) {
  // The frame is made fresh and returned only when a picture was composed.
  Frame frame;
  if (!renderSubgameFrame(data, state, calls, frame)) return std::nullopt;
  return frame;
}

}  // namespace render
