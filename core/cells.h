// Name-table words, grids of cells and the console's 9-bit colour-RAM colours.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A decoded name-table word: which 8x8 pattern a plane cell shows and how.
struct Cell {
  uint16_t pattern = 0;  // 0..2047
  uint8_t hflip = 0;     // 0 or 1
  uint8_t vflip = 0;     // 0 or 1
  uint8_t palette = 0;   // palette line 0..3
  uint8_t priority = 0;  // 0 low, 1 high

  friend bool operator==(const Cell&, const Cell&) = default;
};

// A width x height rectangle of cells, row by row from the top; cell (column, row) is at
// row x width + column.
struct CellGrid {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Cell> cells;

  CellGrid() = default;
  // Every cell zero. A negative size counts as 0.
  CellGrid(int32_t width, int32_t height);

  Cell& at(int32_t column, int32_t row) { return cells[size_t(row) * size_t(width) + column]; }
  const Cell& at(int32_t column, int32_t row) const {
    return cells[size_t(row) * size_t(width) + column];
  }
  friend bool operator==(const CellGrid&, const CellGrid&) = default;
};

// Name-table word layout: bits 0..10 pattern, 11 hflip, 12 vflip, 13..14 palette line, 15 priority.
namespace nameword {
inline constexpr uint16_t kPatternMask = 0x07FF;
inline constexpr int kHflipBit = 11;
inline constexpr int kVflipBit = 12;
inline constexpr int kPaletteShift = 13;
inline constexpr uint16_t kPriorityBit = 0x8000;
}  // namespace nameword

// Inline: the composers decode thousands of words a picture.
inline Cell decodeCell(uint16_t word) {
  Cell cell;
  cell.pattern = word & nameword::kPatternMask;
  cell.hflip = (word >> nameword::kHflipBit) & 1;
  cell.vflip = (word >> nameword::kVflipBit) & 1;
  cell.palette = (word >> nameword::kPaletteShift) & 3;
  cell.priority = (word & nameword::kPriorityBit) != 0 ? 1 : 0;
  return cell;
}
uint16_t encodeCell(const Cell& cell);

// Sets the cell at (column, row) from a name-table word when it lies inside the grid; the
// composers place whole pictures and leave what falls outside the plane.
inline void putCell(CellGrid& grid, int64_t column, int64_t row, uint16_t word) {
  if (column < 0 || row < 0 || column >= grid.width || row >= grid.height) return;
  grid.at(int32_t(column), int32_t(row)) = decodeCell(word);
}

// The colour RAM: four palette lines of 16 colour words.
inline constexpr size_t kCramWords = 64;
using Cram = std::array<uint16_t, kCramWords>;

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 8-bit level of a 3-bit colour component: 0, 36, 72, 109, 145, 182, 218, 255.
uint8_t cramLevel(unsigned component);
// A colour-RAM word (red bits 1..3, green 5..7, blue 9..11; other bits ignored) as 8-bit levels.
Rgb cramToRgb(uint16_t word);
// The red, green and blue levels of the first 64 words (missing words count as 0): 192 bytes,
// the palette of a palette PNG whose pixels are colour-RAM indices.
std::vector<uint8_t> cramToPngPalette(std::span<const uint16_t> cram);
// An opaque 0xFFRRGGBB pixel.
uint32_t cramToArgb(uint16_t word);
