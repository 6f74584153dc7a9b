// The procedural tile art of the areas: a block set per theme (each block 4 x 4 cells), the
// backdrop, the colour lines and the animated blocks.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "art.h"
#include "world_content.h"

namespace demodata {

struct BlockAnimation {
  int block;
  int delay;
  int loop;
  std::vector<int> frames;
};

struct AreaArt {
  std::vector<std::array<uint16_t, 16>> blocks;  // cell words, column by column
  std::vector<uint16_t> solidRows;               // per block: bit r set when cell row r is solid
  std::vector<uint16_t> solidCells;              // per block: bit 4 r + k set when cell k of
                                                 // cell row r is solid
  std::map<char, int> blockNumbers;
  std::vector<std::array<uint16_t, 32>> backdrop;  // 24 rows
  int areaPatterns = 0;
  int backdropPatterns = 0;
  Sheet sheet;
  Line line0{};
  Line line1{};
  std::array<Line, 4> variants{};
  std::vector<BlockAnimation> animations;

  int blockOf(char c) const {
    auto it = blockNumbers.find(c);
    return it == blockNumbers.end() ? 0 : it->second;
  }
};

// The area whose patterns and blocks the villain's tower is drawn with.
inline constexpr int kTowerArea = 47;

AreaArt buildAreaArt(const AreaDef& area);

// The collision bytes of an area: 12 per block column (four 8-pixel columns of three bands).
std::vector<uint8_t> collisionOf(const AreaDef& area, const AreaArt& art);

}  // namespace demodata
