#include "core/scene.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>
#include <vector>

using render::Scene;

namespace {

using render::SceneSprite;

// Per-line sprite limits.
constexpr int kSpritesPerLine = 20;
constexpr int64_t kSpritePixelsPerLine = 320;
// A sprite at this x masks the rest of a line that has already had a sprite.
constexpr int32_t kMaskingX = -128;

// A layer sample: 0 is transparent, else the colour index with the priority in bit 7.
constexpr uint8_t kHigh = 0x80;
constexpr uint8_t kColourMask = 0x3F;

// A plane prepared for sampling, or none when the grid cannot be sampled.
struct PlaneView {
  const Cell* cells = nullptr;
  int64_t columns = 0;
  int64_t pixelsWide = 0;
  int64_t pixelsHigh = 0;
};

PlaneView viewOf(const CellGrid& grid) {
  PlaneView view;
  if (grid.width <= 0 || grid.height <= 0) return view;
  if (grid.cells.size() < size_t(grid.width) * size_t(grid.height)) return view;
  view.cells = grid.cells.data();
  view.columns = grid.width;
  view.pixelsWide = int64_t{grid.width} * 8;
  view.pixelsHigh = int64_t{grid.height} * 8;
  return view;
}

int64_t wrap(int64_t value, int64_t size) {
  int64_t rest = value % size;
  return rest < 0 ? rest + size : rest;
}

// One in every byte of a 64-bit word, for handling a pattern row of eight pixels at once.
constexpr uint64_t kEachByte = 0x0101010101010101ull;
static_assert(std::endian::native == std::endian::little, "pattern rows are read as words");

// Line buffers keep this many samples of room before and after the picture's width, so that
// whole cells (8 samples) can be stored across either edge.
constexpr int64_t kPad = 8;

// The eight samples of one pattern row, pixel k in byte k: 0 where the pattern is transparent,
// else the colour index with the priority in bit 7.
uint64_t rowSamples(const uint8_t* patterns, uint32_t pattern, int64_t patternRow, bool hflip,
                    uint8_t base) {
  uint64_t numbers;
  std::memcpy(&numbers, patterns + size_t(pattern & 0x7FF) * 64 + size_t(patternRow) * 8, 8);
  if (hflip) numbers = __builtin_bswap64(numbers);
  numbers &= kEachByte * 0x0F;
  const uint64_t opaque = (numbers | numbers >> 1 | numbers >> 2 | numbers >> 3) & kEachByte;
  return (numbers | kEachByte * base) & (opaque * 0xFF);
}

// 0xFF in every byte of the word that is not zero.
uint64_t nonZeroBytes(uint64_t word) {
  const uint64_t low7 = kEachByte * 0x7F;
  const uint64_t high = (((word & low7) + low7) | word) & (kEachByte * 0x80);
  return (high >> 7) * 0xFF;
}

// Samples the plane for frame columns [from, to) of one line into out (which has kPad samples of
// room on either side): the plane pixel shown at x is (x - hscroll) wrapped to the plane's width,
// on plane line (line + vscroll) wrapped to its height. Whole cells are stored, so samples just
// outside [from, to) may be overwritten; a cell never straddles the wrap, as a plane is a whole
// number of cells wide.
void sampleLine(const PlaneView& plane, const uint8_t* patterns, int64_t line, int64_t hscroll,
                int64_t vscroll, int32_t from, int32_t to, uint8_t* out) {
  if (from >= to) return;
  if (plane.cells == nullptr) {
    std::memset(out + from, 0, size_t(to - from));
    return;
  }
  const int64_t py = wrap(line + vscroll, plane.pixelsHigh);
  const Cell* row = plane.cells + (py >> 3) * plane.columns;
  const int64_t patternRow = py & 7;
  const int64_t first = wrap(from - hscroll, plane.pixelsWide);
  int64_t column = first >> 3;
  // Where the first cell's pixel 0 lands.
  int64_t x = int64_t{from} - (first & 7);
  for (; x < to; x += 8) {
    const Cell& cell = row[column];
    const uint8_t base = uint8_t((cell.palette & 3) << 4) | (cell.priority != 0 ? kHigh : 0);
    const uint64_t samples = rowSamples(
        patterns, cell.pattern, cell.vflip ? 7 - patternRow : patternRow, cell.hflip != 0, base);
    std::memcpy(out + x, &samples, 8);
    if (++column == plane.columns) column = 0;
  }
}

// One picture line from its three layer samples, back to front: backdrop, B low, A low, sprite
// low, B high, A high, sprite high. Written with masks instead of branches so that the compiler
// merges many pixels a step: a high sample is always opaque, and 1..7Fh is an opaque low one.
void composeLine(const uint8_t* __restrict b, const uint8_t* __restrict a,
                 const uint8_t* __restrict s, uint8_t backdrop, int32_t width,
                 uint8_t* __restrict out) {
  auto over = [](bool shows, uint8_t value, uint8_t behind) {
    const uint8_t mask = uint8_t(0u - unsigned(shows));
    return uint8_t((value & mask) | (behind & ~mask));
  };
  for (int32_t x = 0; x < width; ++x) {
    uint8_t colour = backdrop;
    colour = over(uint8_t(b[x] - 1) < 0x7F, b[x], colour);
    colour = over(uint8_t(a[x] - 1) < 0x7F, a[x], colour);
    colour = over(uint8_t(s[x] - 1) < 0x7F, s[x], colour);
    colour = over(b[x] >= kHigh, b[x] & kColourMask, colour);
    colour = over(a[x] >= kHigh, a[x] & kColourMask, colour);
    colour = over(s[x] >= kHigh, s[x] & kColourMask, colour);
    out[x] = colour;
  }
}

struct LineSprites {
  int count = 0;
  int64_t pixels = 0;
  bool hadSprite = false;
  bool masked = false;
};

// The sprite samples of one line into out (kPad samples of room on either side, cleared by the
// caller), in list order with the per-line limits; a cell's eight pixels go in at once, and the
// first opaque sprite pixel in list order wins.
void drawSpriteLine(const Scene& scene, const std::vector<uint32_t>& candidates,
                    const uint8_t* patterns, int64_t line, int32_t width, uint8_t* out) {
  LineSprites state;
  for (uint32_t index : candidates) {
    const SceneSprite& sprite = scene.sprites[index];
    const int64_t t = line - sprite.y;
    if (t < 0 || t >= int64_t{sprite.height} * 8) continue;
    if (state.count >= kSpritesPerLine) break;
    ++state.count;
    if (sprite.x == kMaskingX && state.hadSprite) state.masked = true;
    state.hadSprite = true;
    if (state.masked) break;
    if (state.pixels >= kSpritePixelsPerLine) continue;
    const int64_t spriteWide = std::max<int64_t>(int64_t{sprite.width} * 8, 0);
    state.pixels += spriteWide;

    const int64_t cellRow = sprite.vflip ? sprite.height - 1 - t / 8 : t / 8;
    const int64_t patternRow = sprite.vflip ? 7 - t % 8 : t % 8;
    const uint8_t base =
        uint8_t((sprite.palette & 3) << 4) | ((sprite.priority & 1) != 0 ? kHigh : 0);
    // The sprite's cells that land on the picture.
    const int64_t x0 = sprite.x;
    const int64_t cellFrom = x0 >= 0 ? 0 : -x0 / 8;
    const int64_t cellTo = std::min<int64_t>(int64_t{sprite.width}, (int64_t{width} - x0 + 7) / 8);
    for (int64_t cellIndex = cellFrom; cellIndex < cellTo; ++cellIndex) {
      const int64_t at = x0 + 8 * cellIndex;
      if (at <= -8 || at >= width) continue;
      const int64_t cellColumn = sprite.hflip ? sprite.width - 1 - cellIndex : cellIndex;
      const auto pattern =
          uint32_t(uint64_t(int64_t{sprite.pattern} + cellRow + cellColumn * sprite.height));
      const uint64_t mine = rowSamples(patterns, pattern, patternRow, sprite.hflip != 0, base);
      uint64_t old;
      std::memcpy(&old, out + at, 8);
      const uint64_t merged = old | (mine & ~nonZeroBytes(old));
      std::memcpy(out + at, &merged, 8);
    }
  }
}

// The sprites that touch each band of 8 lines, in list order, so that a line looks at the few
// sprites near it only.
constexpr int64_t kBandLines = 8;

void bandSprites(const Scene& scene, int32_t height, std::vector<std::vector<uint32_t>>& bands) {
  const size_t count = size_t((int64_t{height} + kBandLines - 1) / kBandLines);
  if (bands.size() < count) bands.resize(count);
  for (size_t band = 0; band < count; ++band) bands[band].clear();
  for (size_t i = 0; i < scene.sprites.size(); ++i) {
    const SceneSprite& sprite = scene.sprites[i];
    const int64_t first = std::max<int64_t>(sprite.y, 0);
    const int64_t last = std::min<int64_t>(int64_t{sprite.y} + int64_t{sprite.height} * 8, height);
    if (first >= last) continue;
    for (int64_t band = first / kBandLines; band <= (last - 1) / kBandLines; ++band)
      bands[size_t(band)].push_back(uint32_t(i));
  }
}

// Buffers reused from picture to picture.
struct Work {
  std::vector<std::vector<uint32_t>> bands;
  std::vector<uint8_t> padded;  // a short pattern table, made whole
  std::vector<uint8_t> lineB;
  std::vector<uint8_t> lineA;
  std::vector<uint8_t> lineS;
};

}  // namespace

void Scene::reset(bool beforeSetupArea) {
  if (!beforeSetupArea) patterns.assign(render::kPatternTableBytes, 0);
  for (CellGrid* grid : {&planeA, &planeB, &window}) {
    if (beforeSetupArea && grid != &window) continue;
    grid->width = render::kPlaneColumns;
    grid->height = render::kPlaneRows;
    grid->cells.assign(size_t(render::kPlaneColumns) * render::kPlaneRows, Cell{});
  }
  cram.fill(0);
  hscrollA = hscrollB = vscrollA = vscrollB = 0;
  rowScroll = false;
  hscrollRowsA.fill(0);
  hscrollRowsB.fill(0);
  backdrop = 0;
  sprites.clear();
  windowColumn = 0;
  windowRow = 0;
  width = render::kScreenWidth;
  height = render::kScreenHeight;
}

void rasteriseScene(const Scene& scene, render::Frame& frame) {
  thread_local Work work;
  frame.width = std::max(scene.width, 0);
  frame.height = std::max(scene.height, 0);
  frame.cram = scene.cram;
  const int32_t width = frame.width;
  const int32_t height = frame.height;
  frame.pixels.resize(size_t(width) * size_t(height));
  if (width == 0 || height == 0) return;

  // A short pattern table reads as transparent past its end.
  const uint8_t* patterns = scene.patterns.data();
  if (scene.patterns.size() < render::kPatternTableBytes) {
    work.padded.assign(render::kPatternTableBytes, 0);
    std::copy(scene.patterns.begin(), scene.patterns.end(), work.padded.begin());
    patterns = work.padded.data();
  }

  const size_t lineBytes = size_t(width) + 2 * kPad + 8;
  for (std::vector<uint8_t>* buffer : {&work.lineB, &work.lineA, &work.lineS})
    if (buffer->size() < lineBytes) buffer->resize(lineBytes);
  uint8_t* lineB = work.lineB.data() + kPad;
  uint8_t* lineA = work.lineA.data() + kPad;
  uint8_t* lineS = work.lineS.data() + kPad;

  bandSprites(scene, height, work.bands);
  const PlaneView planeA = viewOf(scene.planeA);
  const PlaneView planeB = viewOf(scene.planeB);
  const PlaneView window = viewOf(scene.window);
  const int32_t splitColumn = 16 * (scene.windowColumn & 0x1F);
  const int32_t splitLine = 8 * (scene.windowRow & 0x1F);
  const bool windowRight = (scene.windowColumn & 0x80) != 0;
  const bool windowBelow = (scene.windowRow & 0x80) != 0;

  for (int32_t line = 0; line < height; ++line) {
    const size_t row = size_t(line / 8) % render::kScrollRows;
    const int64_t scrollA = (scene.rowScroll ? scene.hscrollRowsA[row] : scene.hscrollA) & 0x3FF;
    const int64_t scrollB = (scene.rowScroll ? scene.hscrollRowsB[row] : scene.hscrollB) & 0x3FF;
    sampleLine(planeB, patterns, line, scrollB, scene.vscrollB, 0, width, lineB);

    // Plane A, or the window on its side of either split. The window's range starts and ends on
    // a cell edge (or the picture's right edge) and is sampled last, over plane A's spill.
    const bool lineInWindow = windowBelow ? line >= splitLine : line < splitLine;
    if (lineInWindow) {
      sampleLine(window, patterns, line, 0, 0, 0, width, lineA);
    } else {
      const int32_t split = std::min(splitColumn, width);
      const int32_t windowFrom = windowRight ? split : 0;
      const int32_t windowTo = windowRight ? width : split;
      const int32_t planeFrom = windowRight ? 0 : split;
      const int32_t planeTo = windowRight ? split : width;
      sampleLine(planeA, patterns, line, scrollA, scene.vscrollA, planeFrom, planeTo, lineA);
      sampleLine(window, patterns, line, 0, 0, windowFrom, windowTo, lineA);
    }

    std::memset(lineS - kPad, 0, lineBytes);
    drawSpriteLine(scene, work.bands[size_t(line / kBandLines)], patterns, line, width, lineS);

    uint8_t* out = frame.pixels.data() + size_t(line) * size_t(width);
    composeLine(lineB, lineA, lineS, scene.backdrop, width, out);
  }
}

render::Frame rasteriseScene(const Scene& scene) {
  render::Frame frame;
  rasteriseScene(scene, frame);
  return frame;
}
