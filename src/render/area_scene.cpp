#include "render/area_scene.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "app/data.h"
#include "core/cells.h"
#include "core/files.h"
#include "core/log.h"
#include "core/palette_png.h"
#include "core/world.h"
#include "sim/game_state.h"
#include "sim/rom_view.h"

namespace render {

namespace {

constexpr int kPlaneWidth = kPlaneColumns;
constexpr int kPlaneHeight = kPlaneRows;
constexpr int kBackdropRows = 24;
constexpr int kBackdropColumns = 32;
constexpr int kBlockColumnsShown = 12;
constexpr int kRingColumns = 16;  // plane A holds a ring of 16 block columns
constexpr int kOneScreenColumns = 10;
constexpr uint16_t kBackdropLine = 0x2000;  // palette line 1
constexpr uint16_t kPriorityBit = 0x8000;
constexpr uint16_t kBlockLine3 = 0x6000;     // palette line 3
constexpr uint16_t kStatusBarBits = 0xC000;  // priority, palette line 2
constexpr uint16_t kUnderBarWord = 0x4790;   // plane B under the bar: pattern 1936, line 2
constexpr uint16_t kDigitWord = 0xC780;      // digit 0 of the panel, priority, line 2
constexpr uint16_t kLifeIconWord = 0xC790;   // the empty life icon; OR 1 gives the full one
constexpr int kStatusBarFirstRow = 24;
constexpr int kStatusBarRows = 4;
constexpr int kStatusBarColumns = 40;
constexpr int kHudRow = 26;
constexpr int kScoreFirstColumn = 4;
constexpr int kLivesFirstColumn = 30;
constexpr int kLifeIcons = 6;
constexpr uint8_t kStatusWindowRow = 0x98;  // the window covers lines 192 and below

// A grid of 64 x 32 empty cells, in the grid's own storage.
void freshGrid(CellGrid& grid) {
  grid.width = kPlaneWidth;
  grid.height = kPlaneHeight;
  grid.cells.assign(size_t(kPlaneWidth) * size_t(kPlaneHeight), Cell{});
}

// The area's variant line for a palette variant, falling back to "line1" (or none) when the
// variant's index or its line is out of range.
std::optional<world::ColourLine> variantLine(const world::Area& area, unsigned paletteVariant) {
  const world::Variants& v = area.variants;
  size_t slot = paletteVariant & 3u;
  if (slot < v.index.size()) {
    int32_t line = v.index[slot];
    if (line >= 0 && size_t(line) < v.lines.size()) return v.lines[size_t(line)];
  }
  return area.line1;
}

bool hasVariants(const world::Area& area) {
  return !area.variants.index.empty() && !area.variants.lines.empty();
}

// floor(value / 16) for either sign.
int floorDiv16(int value) {
  return value >= 0 ? value / 16 : -((-value + 15) / 16);
}

void copyPattern(Scene& scene, int target, const PatternSheet& sheet, size_t source) {
  std::memcpy(scene.patterns.data() + size_t(target) * kPatternBytes,
              sheet.data() + source * kPatternBytes, kPatternBytes);
}

}  // namespace

void setCramLine(Scene& scene, int line, const std::array<uint16_t, 16>& words) {
  for (size_t i = 0; i < 16; ++i) scene.cram[size_t(16 * line) + i] = words[i] & kCramMask;
}

void romCramLine(Scene& scene, const sim::RomView& rom, int line, uint32_t address) {
  for (uint32_t i = 0; i < 16; ++i)
    scene.cram[size_t(16 * line) + i] = uint16_t(rom.readWord(address + 2 * i)) & kCramMask;
}

void Scene::setupArea(const world::World& world, const world::Area& area, const PatternSheet& sheet,
                      int paletteVariant) {
  // The sheet's patterns, then zero patterns: every byte of the table is written once.
  patterns.resize(size_t(kPatternCount) * kPatternBytes);
  size_t copied = std::min(sheet.size(), patterns.size());
  std::copy_n(sheet.begin(), copied, patterns.begin());
  std::fill(patterns.begin() + std::ptrdiff_t(copied), patterns.end(), uint8_t{0});

  cram.fill(0);
  setCramLine(*this, 0, area.line0);
  std::optional<world::ColourLine> line1 =
      hasVariants(area) ? variantLine(area, unsigned(paletteVariant)) : area.line1;
  if (line1) setCramLine(*this, 1, *line1);
  setCramLine(*this, 2, world.ovoro_line2);
  if (area.line3) setCramLine(*this, 3, *area.line3);
  backdrop = kAreaBackdropIndex;

  freshGrid(planeA);
  freshGrid(planeB);
  if (!area.backdrop) return;
  const std::vector<world::BackdropRow>& rows = *area.backdrop;
  uint16_t bits = kBackdropLine | (area.backdrop_front ? kPriorityBit : 0);
  for (int r = 0; r < kBackdropRows && size_t(r) < rows.size(); ++r) {
    for (int c = 0; c < kBackdropColumns; ++c) {
      auto word = uint16_t((rows[size_t(r)][size_t(c)] | bits) + uint32_t(area.area_patterns));
      putCell(planeB, c, r, word);
      if (!area.backdrop_front) putCell(planeB, c + kBackdropColumns, r, word);
    }
  }
}

void Scene::fadePaletteVariant(const world::Area& area, int paletteVariant, int fadeStep) {
  if (!hasVariants(area)) return;
  world::ColourLine prev =
      variantLine(area, unsigned(paletteVariant) - 1u).value_or(world::ColourLine{});
  world::ColourLine cur = variantLine(area, unsigned(paletteVariant)).value_or(world::ColourLine{});
  world::ColourLine shown = prev;
  if (fadeStep > 2) {
    int level = std::clamp((fadeStep - 1) >> 1, 0, 16);
    for (size_t i = 0; i < shown.size(); ++i) {
      uint16_t word = 0;
      for (int shift = 0; shift < 12; shift += 4) {
        int p = (prev[i] >> shift) & 0xF;
        int t = (cur[i] >> shift) & 0xF;
        int value = p + floorDiv16(level * (t - p));
        word |= uint16_t((value & 0xF) << shift);
      }
      shown[i] = word;
    }
  }
  setCramLine(*this, 1, shown);
}

void Scene::setAreaLine1(const world::Area& area, const sim::GameState& state) {
  if (hasVariants(area)) {
    const auto variant = unsigned(uint64_t(state.palette_variant));
    if (std::optional<world::ColourLine> line = variantLine(area, variant))
      setCramLine(*this, 1, *line);
    if (state.palette_fading != 0)
      fadePaletteVariant(area, int(state.palette_variant), int(state.palette_fade_step));
  } else if (area.line1) {
    setCramLine(*this, 1, *area.line1);
  }
}

void Scene::drawAreaBlocks(const world::Area& area, int cameraX, const std::vector<int>& frames) {
  std::array<int, 256> blockFor;
  for (int i = 0; i < 256; ++i) blockFor[size_t(i)] = i;
  for (size_t i = 0; i < area.animations.size(); ++i) {
    const world::Animation& animation = area.animations[i];
    if (animation.block < 0 || animation.block > 255 || animation.frames.empty()) continue;
    blockFor[size_t(animation.block)] = i < frames.size() ? frames[i] : animation.frames[0];
  }

  // Arithmetic shift: the column left of the screen, which the ring draws ahead of the camera.
  int64_t first = (int64_t{cameraX} - 32) >> 5;
  const int64_t blockCount = int64_t(area.blocks.size());
  for (int64_t c = first; c < first + kBlockColumnsShown; ++c) {
    if (c < 0 || c >= area.width || c >= int64_t(area.map.size())) continue;
    const world::MapColumn& column = area.map[size_t(c)];
    int ringColumn = int(c % kRingColumns);
    for (int k = 0; k < world::kMapRows; ++k) {
      int n = blockFor[column[size_t(k)]];
      if (n < 0 || n >= blockCount) continue;
      uint16_t line3 = n < area.blocks_line3 ? kBlockLine3 : 0;
      const world::Block& block = area.blocks[size_t(n)];
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
          putCell(planeA, 4 * ringColumn + i, 4 * k + j,
                  uint16_t(block[size_t(4 * i + j)] | line3));
        }
      }
    }
  }
}

void Scene::setScroll(const world::Area& area, unsigned cameraX) {
  uint16_t reversed = uint16_t((0x1FFu - cameraX) & 0x1FFu);
  hscrollA = area.width == kOneScreenColumns ? 0 : reversed;
  hscrollB = area.backdrop_front ? 32 : uint16_t(reversed >> 1);
  vscrollA = 0;
  vscrollB = 0;
}

void Scene::drawStatusBar(const PatternSheet& panel, const PatternSheet& common,
                          const std::vector<uint16_t>& names) {
  const size_t panelCount = panel.size() / kPatternBytes;
  const size_t commonCount = common.size() / kPatternBytes;
  for (size_t i = 0; i < panelCount && kStatusBarFirstPattern + i < size_t(kPatternCount); ++i)
    copyPattern(*this, int(kStatusBarFirstPattern + i), panel, i);
  const size_t commonFirst = kStatusBarFirstPattern + panelCount;
  for (size_t j = 0; j < commonCount && commonFirst + j < size_t(kPatternCount); ++j)
    copyPattern(*this, int(commonFirst + j), common, j);

  for (int k = 0; k < kStatusBarRows; ++k) {
    int row = kStatusBarFirstRow + k;
    for (int column = 0; column < kPlaneWidth; ++column) {
      size_t at = size_t(kStatusBarColumns * k + column);
      uint16_t word = 0;
      if (column < kStatusBarColumns && at < names.size())
        word = uint16_t((names[at] | kStatusBarBits) + commonFirst);
      putCell(window, column, row, word);
      putCell(planeB, column, row, kUnderBarWord);
    }
  }
  putCell(window, kScoreFirstColumn + 5, kHudRow, kDigitWord);  // the fixed last digit 0
  windowColumn = 0x00;
  windowRow = kStatusWindowRow;
}

void Scene::drawHud(unsigned score, int64_t lives) {
  unsigned v = score & 0xFFFFu;
  const unsigned digits[5] = {v / 10000, (v % 10000) / 1000, (v % 1000) / 100, (v % 100) / 10,
                              v % 10};
  for (int i = 0; i < 5; ++i)
    putCell(window, kScoreFirstColumn + i, kHudRow, uint16_t(kDigitWord + digits[i]));
  for (int i = 1; i <= kLifeIcons; ++i) {
    uint16_t word = lives >= i ? uint16_t(kLifeIconWord | 1) : kLifeIconWord;
    putCell(window, kLivesFirstColumn + i - 1, kHudRow, word);
  }
}

}  // namespace render

const PatternSheet* Data::areaPatterns(const world::Area& area) {
  auto cached = areaPatternCache.find(area.id);
  if (cached != areaPatternCache.end()) return &cached->second;
  std::optional<std::filesystem::path> path = joinDataPath(root, area.patterns, "world/world.json");
  if (!path) return nullptr;
  int64_t count = int64_t{area.area_patterns} + int64_t{area.backdrop_patterns};
  std::optional<PatternSheet> sheet =
      loadPatternSheet(*path, int(std::clamp<int64_t>(count, INT_MIN, INT_MAX)));
  if (!sheet) return nullptr;
  return &areaPatternCache.emplace(area.id, std::move(*sheet)).first->second;
}

namespace app {

std::optional<render::Frame> renderArea(Data& data, int area, int cameraX,
                                        const std::vector<int>& frames) {
  const world::Area* found = data.world.area(area);
  if (found == nullptr) {
    logMessage(kLogError, "no area %d", area);
    return std::nullopt;
  }
  const PatternSheet* sheet = data.areaPatterns(*found);
  if (sheet == nullptr) return std::nullopt;
  render::Scene scene;
  scene.setupArea(data.world, *found, *sheet, 0);
  scene.drawAreaBlocks(*found, cameraX, frames);
  scene.setScroll(*found, unsigned(cameraX));
  return rasteriseScene(scene);
}

}  // namespace app
