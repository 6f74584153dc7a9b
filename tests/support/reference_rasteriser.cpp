// The scene rasteriser as it was before it drew line by line into reused buffers: the reference
// that the seeded comparison test holds the production rasteriser to, pixel for pixel. Kept
// unchanged on purpose; do not tune it.
#include "support/reference_rasteriser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <span>

namespace testsupport {

namespace {

using render::Scene;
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

// Samples plane pixels for frame columns [from, to) of one line: the plane pixel shown at x is
// (x - hscroll) wrapped to the plane's width, on plane line (line + vscroll) wrapped to its height.
// Works a cell at a time: a plane is a whole number of cells wide, so a cell never straddles the
// wrap.
void sampleLine(const PlaneView& plane, const uint8_t* patterns, int64_t line, int64_t hscroll,
                int64_t vscroll, int32_t from, int32_t to, uint8_t* out) {
  if (from >= to) return;
  if (plane.cells == nullptr) {
    std::fill(out + from, out + to, uint8_t{0});
    return;
  }
  const int64_t py = wrap(line + vscroll, plane.pixelsHigh);
  const Cell* row = plane.cells + (py >> 3) * plane.columns;
  const int patternRow = int(py & 7);
  int64_t px = wrap(from - hscroll, plane.pixelsWide);
  for (int32_t x = from; x < to;) {
    const Cell& cell = row[px >> 3];
    const int start = int(px & 7);
    const int count = int(std::min<int64_t>(8 - start, to - x));
    const uint8_t* src = patterns + size_t(cell.pattern & 0x7FF) * 64 +
                         size_t(cell.vflip ? 7 - patternRow : patternRow) * 8;
    const uint8_t base = uint8_t((cell.palette & 3) << 4) | (cell.priority != 0 ? kHigh : 0);
    // The cell's eight samples at once, one per byte, pixel k in byte k.
    uint64_t numbers;
    std::memcpy(&numbers, src, 8);
    if (cell.hflip) numbers = __builtin_bswap64(numbers);
    numbers &= kEachByte * 0x0F;
    const uint64_t opaque = (numbers | numbers >> 1 | numbers >> 2 | numbers >> 3) & kEachByte;
    const uint64_t samples = (numbers | kEachByte * base) & (opaque * 0xFF);
    uint8_t bytes[8];
    std::memcpy(bytes, &samples, 8);
    std::memcpy(out + x, bytes + start, size_t(count));
    x += count;
    px += count;
    if (px == plane.pixelsWide) px = 0;
  }
}

// One picture line from its three layer samples, back to front: backdrop, B low, A low, sprite
// low, B high, A high, sprite high. Written with masks instead of branches so that it vectorises:
// a high sample is always opaque, and 1..7Fh is an opaque low one.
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

// The sprite layer of the whole picture, one sample per pixel, in one pass over the list.
void drawSprites(const Scene& scene, const uint8_t* patterns, int32_t width, int32_t height,
                 std::vector<uint8_t>& layer) {
  std::vector<LineSprites> lines(static_cast<size_t>(height));
  for (const SceneSprite& sprite : scene.sprites) {
    const int64_t top = sprite.y;
    const int64_t rows = int64_t{sprite.height} * 8;
    const int64_t first = std::max<int64_t>(top, 0);
    const int64_t last = std::min<int64_t>(top + rows, height);
    if (first >= last) continue;
    const int64_t spriteWide = std::max<int64_t>(int64_t{sprite.width} * 8, 0);
    // The sprite's columns that land on the picture.
    const int64_t jFrom = std::max<int64_t>(0, -int64_t{sprite.x});
    const int64_t jTo = std::min<int64_t>(spriteWide, int64_t{width} - sprite.x);
    for (int64_t line = first; line < last; ++line) {
      LineSprites& state = lines[size_t(line)];
      if (state.count >= kSpritesPerLine) continue;
      ++state.count;
      if (sprite.x == kMaskingX && state.hadSprite) state.masked = true;
      state.hadSprite = true;
      if (state.masked) continue;
      if (state.pixels >= kSpritePixelsPerLine) continue;
      state.pixels += spriteWide;

      const int64_t t = line - top;
      const int64_t cellRow = sprite.vflip ? sprite.height - 1 - t / 8 : t / 8;
      const int64_t patternRow = sprite.vflip ? 7 - t % 8 : t % 8;
      const uint8_t base =
          uint8_t((sprite.palette & 3) << 4) | ((sprite.priority & 1) != 0 ? kHigh : 0);
      uint8_t* out = layer.data() + size_t(line) * size_t(width);
      // A cell at a time; j counts the sprite's pixel columns from its left edge.
      for (int64_t j = jFrom; j < jTo;) {
        const int64_t cellIndex = j >> 3;
        const int64_t cellColumn = sprite.hflip ? sprite.width - 1 - cellIndex : cellIndex;
        const uint64_t pattern =
            uint64_t(int64_t{sprite.pattern} + cellRow + cellColumn * sprite.height) & 0x7FF;
        const uint8_t* src = patterns + pattern * 64 + uint64_t(patternRow * 8);
        const int64_t end = std::min(jTo, (cellIndex + 1) * 8);
        const int flipMask = sprite.hflip ? 7 : 0;
        for (; j < end; ++j) {
          // The first opaque sprite pixel in list order wins.
          uint8_t& pixel = out[size_t(sprite.x + j)];
          const uint8_t number = src[(j & 7) ^ flipMask] & 15;
          const uint8_t mine = number != 0 ? uint8_t(base | number) : 0;
          pixel = pixel != 0 ? pixel : mine;
        }
      }
    }
  }
}

}  // namespace

render::Frame referenceRasteriseScene(const Scene& scene) {
  render::Frame frame;
  frame.width = std::max(scene.width, 0);
  frame.height = std::max(scene.height, 0);
  frame.cram = scene.cram;
  const int32_t width = frame.width;
  const int32_t height = frame.height;
  frame.pixels.assign(size_t(width) * size_t(height), 0);
  if (width == 0 || height == 0) return frame;

  // A short pattern table reads as transparent past its end.
  std::vector<uint8_t> padded;
  const uint8_t* patterns = scene.patterns.data();
  if (scene.patterns.size() < render::kPatternTableBytes) {
    padded.assign(render::kPatternTableBytes, 0);
    std::copy(scene.patterns.begin(), scene.patterns.end(), padded.begin());
    patterns = padded.data();
  }

  std::vector<uint8_t> sprites(frame.pixels.size(), 0);
  drawSprites(scene, patterns, width, height, sprites);

  const PlaneView planeA = viewOf(scene.planeA);
  const PlaneView planeB = viewOf(scene.planeB);
  const PlaneView window = viewOf(scene.window);
  const int32_t splitColumn = 16 * (scene.windowColumn & 0x1F);
  const int32_t splitLine = 8 * (scene.windowRow & 0x1F);
  const bool windowRight = (scene.windowColumn & 0x80) != 0;
  const bool windowBelow = (scene.windowRow & 0x80) != 0;

  std::vector<uint8_t> lineB(size_t(width), 0);
  std::vector<uint8_t> lineA(size_t(width), 0);
  for (int32_t line = 0; line < height; ++line) {
    const size_t row = size_t(line / 8) % render::kScrollRows;
    const int64_t scrollA = (scene.rowScroll ? scene.hscrollRowsA[row] : scene.hscrollA) & 0x3FF;
    const int64_t scrollB = (scene.rowScroll ? scene.hscrollRowsB[row] : scene.hscrollB) & 0x3FF;
    sampleLine(planeB, patterns, line, scrollB, scene.vscrollB, 0, width, lineB.data());

    // Plane A, or the window on its side of either split.
    const bool lineInWindow = windowBelow ? line >= splitLine : line < splitLine;
    if (lineInWindow) {
      sampleLine(window, patterns, line, 0, 0, 0, width, lineA.data());
    } else {
      const int32_t split = std::min(splitColumn, width);
      const int32_t windowFrom = windowRight ? split : 0;
      const int32_t windowTo = windowRight ? width : split;
      const int32_t planeFrom = windowRight ? 0 : split;
      const int32_t planeTo = windowRight ? split : width;
      sampleLine(window, patterns, line, 0, 0, windowFrom, windowTo, lineA.data());
      sampleLine(planeA, patterns, line, scrollA, scene.vscrollA, planeFrom, planeTo, lineA.data());
    }

    const uint8_t* spriteLine = sprites.data() + size_t(line) * size_t(width);
    uint8_t* out = frame.pixels.data() + size_t(line) * size_t(width);
    composeLine(lineB.data(), lineA.data(), spriteLine, scene.backdrop, width, out);
  }
  return frame;
}

}  // namespace testsupport
