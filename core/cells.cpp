#include "core/cells.h"

namespace {

using namespace nameword;

// 255/7 in 16.16 fixed point, rounded so that 7 gives 255 while 2, 4 and 6 round down.
constexpr uint32_t kLevelScale = 2387565;

}  // namespace

CellGrid::CellGrid(int32_t width, int32_t height)
    : width(width < 0 ? 0 : width),
      height(height < 0 ? 0 : height),
      cells(size_t(this->width) * size_t(this->height)) {}

uint16_t encodeCell(const Cell& cell) {
  unsigned word = (cell.pattern & kPatternMask) | unsigned(cell.hflip) << kHflipBit |
                  unsigned(cell.vflip) << kVflipBit | unsigned(cell.palette) << kPaletteShift;
  if (cell.priority != 0) word |= kPriorityBit;
  return static_cast<uint16_t>(word);
}

uint8_t cramLevel(unsigned component) {
  return static_cast<uint8_t>(((component & 7) * kLevelScale) >> 16);
}

Rgb cramToRgb(uint16_t word) {
  return Rgb{cramLevel(word >> 1), cramLevel(word >> 5), cramLevel(word >> 9)};
}

std::vector<uint8_t> cramToPngPalette(std::span<const uint16_t> cram) {
  std::vector<uint8_t> palette(kCramWords * 3, 0);
  for (size_t i = 0; i < kCramWords && i < cram.size(); ++i) {
    Rgb rgb = cramToRgb(cram[i]);
    palette[3 * i] = rgb.red;
    palette[3 * i + 1] = rgb.green;
    palette[3 * i + 2] = rgb.blue;
  }
  return palette;
}

uint32_t cramToArgb(uint16_t word) {
  Rgb rgb = cramToRgb(word);
  return 0xFF000000u | uint32_t{rgb.red} << 16 | uint32_t{rgb.green} << 8 | rgb.blue;
}
