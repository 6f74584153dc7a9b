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

// The eight samples of one pattern row (pixel k in byte k, already mirrored as the cell asks): 0
// where the pattern is transparent, else the colour index with the priority in bit 7. A colour
// number n of 1..15 plus 7Fh carries into bit 7 of its own byte only, which marks the opaque
// bytes; `base` (at most B0h) times the marks lands in exactly those bytes.
uint64_t samplesOf(uint64_t numbers, uint8_t base) {
  numbers &= kEachByte * 0x0F;
  const uint64_t opaque = ((numbers + kEachByte * 0x7F) & (kEachByte * 0x80)) >> 7;
  return numbers | opaque * base;
}

uint64_t loadRow(const uint8_t* row) {
  uint64_t numbers;
  std::memcpy(&numbers, row, 8);
  return numbers;
}

uint64_t rowSamples(const uint8_t* patterns, uint32_t pattern, int64_t patternRow, bool hflip,
                    uint8_t base) {
  uint64_t numbers = loadRow(patterns + size_t(pattern & 0x7FF) * 64 + size_t(patternRow) * 8);
  if (hflip) numbers = __builtin_bswap64(numbers);
  return samplesOf(numbers, base);
}

// 0xFF in every byte of the word that is not zero.
uint64_t nonZeroBytes(uint64_t word) {
  const uint64_t low7 = kEachByte * 0x7F;
  const uint64_t high = (((word & low7) + low7) | word) & (kEachByte * 0x80);
  return (high >> 7) * 0xFF;
}

// The cells of one plane row for `lines` consecutive lines that show pattern rows patternRow..
// patternRow + lines - 1 of it, line k into out + k x stride: the cell at `column` lands at x and
// its right neighbours (wrapping) follow until `to`. Each cell is decoded once for all the lines.
void sampleCells(const Cell* row, int64_t columns, int64_t column, int64_t x, int64_t to,
                 const uint8_t* patterns, int64_t patternRow, int64_t lines, uint8_t* out,
                 size_t stride) {
  for (; x < to; x += 8) {
    const Cell& cell = row[column];
    if (++column == columns) column = 0;
    const uint8_t base = uint8_t((cell.palette & 3) << 4) | (cell.priority != 0 ? kHigh : 0);
    const uint8_t* pattern = patterns + size_t(cell.pattern & 0x7FF) * 64;
    const int64_t step = cell.vflip ? -8 : 8;
    const uint8_t* source = pattern + 8 * (cell.vflip ? 7 - patternRow : patternRow);
    const bool hflip = cell.hflip != 0;
    uint8_t* at = out + x;
    for (int64_t k = 0; k < lines; ++k, source += step, at += stride) {
      uint64_t numbers = loadRow(source);
      const uint64_t mirrored = __builtin_bswap64(numbers);
      numbers = hflip ? mirrored : numbers;
      const uint64_t samples = samplesOf(numbers, base);
      std::memcpy(at, &samples, 8);
    }
  }
}

// Samples the plane for frame columns [from, to) of `lines` (at most 8) lines from `top` on, line
// k into out + k x stride (each line with kPad samples of room on either side): the plane pixel
// shown at x is (x - hscroll) wrapped to the plane's width, on plane line (line + vscroll) wrapped
// to its height. Whole cells are stored, so samples just outside [from, to) may be overwritten; a
// cell never straddles the wrap, as a plane is a whole number of cells wide and high. The lines
// cross at most one edge between cell rows.
void sampleLines(const PlaneView& plane, const uint8_t* patterns, int64_t top, int64_t lines,
                 int64_t hscroll, int64_t vscroll, int32_t from, int32_t to, uint8_t* out,
                 size_t stride) {
  if (from >= to) return;
  if (plane.cells == nullptr) {
    for (int64_t k = 0; k < lines; ++k) std::memset(out + k * stride + from, 0, size_t(to - from));
    return;
  }
  const int64_t first = wrap(from - hscroll, plane.pixelsWide);
  // Where the first cell's pixel 0 lands.
  const int64_t x = int64_t{from} - (first & 7);
  int64_t py = wrap(top + vscroll, plane.pixelsHigh);
  for (int64_t k = 0; k < lines;) {
    const int64_t patternRow = py & 7;
    const int64_t run = std::min(lines - k, 8 - patternRow);
    sampleCells(plane.cells + (py >> 3) * plane.columns, plane.columns, first >> 3, x, to, patterns,
                patternRow, run, out + k * stride, stride);
    k += run;
    py += run;
    if (py >= plane.pixelsHigh) py -= plane.pixelsHigh;
  }
}

// One picture line from its three layer samples, back to front: backdrop, B low, A low, sprite
// low, B high, A high, sprite high. Read as signed bytes, an opaque low sample is positive and a
// high one negative, so each layer is two compares and two selects over a whole vector of pixels.
// Made for the wider vector units too where the processor has them; the result is the same.
using Pixels = int8_t __attribute__((vector_size(32)));

__attribute__((target_clones("avx2", "default"))) void composeLine(const uint8_t* __restrict b,
                                                                   const uint8_t* __restrict a,
                                                                   const uint8_t* __restrict s,
                                                                   uint8_t backdrop, int32_t width,
                                                                   uint8_t* __restrict out) {
  constexpr int32_t kStep = int32_t(sizeof(Pixels));
  const Pixels zero{};
  const Pixels colourMask = zero + int8_t(kColourMask);
  const Pixels back = zero + int8_t(backdrop);
  int32_t x = 0;
  for (; x + kStep <= width; x += kStep) {
    Pixels vb, va, vs;
    std::memcpy(&vb, b + x, sizeof vb);
    std::memcpy(&va, a + x, sizeof va);
    std::memcpy(&vs, s + x, sizeof vs);
    Pixels colour = vb > zero ? vb : back;
    colour = va > zero ? va : colour;
    colour = vs > zero ? vs : colour;
    colour = vb < zero ? (vb & colourMask) : colour;
    colour = va < zero ? (va & colourMask) : colour;
    colour = vs < zero ? (vs & colourMask) : colour;
    std::memcpy(out + x, &colour, sizeof colour);
  }
  for (; x < width; ++x) {
    uint8_t colour = backdrop;
    for (uint8_t sample : {b[x], a[x], s[x]})
      if (sample != 0 && sample < kHigh) colour = sample;
    for (uint8_t sample : {b[x], a[x], s[x]})
      if (sample >= kHigh) colour = sample & kColourMask;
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
  // A band holds at most every sprite of the picture: each gets the room the sprite list has, so
  // that the bands never grow while pictures stream.
  const size_t room = scene.sprites.capacity();
  for (size_t band = 0; band < count; ++band) {
    bands[band].clear();
    if (bands[band].capacity() < room) bands[band].reserve(room);
  }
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

  // The planes are sampled a band of 8 lines at a time (one horizontal scroll, one side of the
  // window's row split), then each line gets its sprites and is merged.
  const size_t lineBytes = size_t(width) + 2 * kPad + 8;
  const size_t bandBytes = lineBytes * kBandLines;
  for (std::vector<uint8_t>* buffer : {&work.lineB, &work.lineA})
    if (buffer->size() < bandBytes) buffer->resize(bandBytes);
  if (work.lineS.size() < lineBytes) work.lineS.resize(lineBytes);
  uint8_t* bandB = work.lineB.data() + kPad;
  uint8_t* bandA = work.lineA.data() + kPad;
  uint8_t* lineS = work.lineS.data() + kPad;

  bandSprites(scene, height, work.bands);
  const PlaneView planeA = viewOf(scene.planeA);
  const PlaneView planeB = viewOf(scene.planeB);
  const PlaneView window = viewOf(scene.window);
  const int32_t splitColumn = 16 * (scene.windowColumn & 0x1F);
  const int32_t splitLine = 8 * (scene.windowRow & 0x1F);
  const bool windowRight = (scene.windowColumn & 0x80) != 0;
  const bool windowBelow = (scene.windowRow & 0x80) != 0;

  for (int32_t top = 0; top < height; top += int32_t(kBandLines)) {
    const int64_t lines = std::min<int64_t>(kBandLines, height - top);
    const size_t row = size_t(top / 8) % render::kScrollRows;
    const int64_t scrollA = (scene.rowScroll ? scene.hscrollRowsA[row] : scene.hscrollA) & 0x3FF;
    const int64_t scrollB = (scene.rowScroll ? scene.hscrollRowsB[row] : scene.hscrollB) & 0x3FF;
    sampleLines(planeB, patterns, top, lines, scrollB, scene.vscrollB, 0, width, bandB, lineBytes);

    // Plane A, or the window on its side of either split. The window's range starts and ends on
    // a cell edge (or the picture's right edge) and is sampled last, over plane A's spill.
    const bool inWindow = windowBelow ? top >= splitLine : top < splitLine;
    if (inWindow) {
      sampleLines(window, patterns, top, lines, 0, 0, 0, width, bandA, lineBytes);
    } else {
      const int32_t split = std::min(splitColumn, width);
      const int32_t windowFrom = windowRight ? split : 0;
      const int32_t windowTo = windowRight ? width : split;
      const int32_t planeFrom = windowRight ? 0 : split;
      const int32_t planeTo = windowRight ? split : width;
      sampleLines(planeA, patterns, top, lines, scrollA, scene.vscrollA, planeFrom, planeTo, bandA,
                  lineBytes);
      sampleLines(window, patterns, top, lines, 0, 0, windowFrom, windowTo, bandA, lineBytes);
    }

    const std::vector<uint32_t>& candidates = work.bands[size_t(top / kBandLines)];
    for (int64_t k = 0; k < lines; ++k) {
      const int64_t line = top + k;
      if (candidates.empty()) {
        std::memset(lineS, 0, size_t(width));
      } else {
        std::memset(lineS - kPad, 0, lineBytes);
        drawSpriteLine(scene, candidates, patterns, line, width, lineS);
      }
      uint8_t* out = frame.pixels.data() + size_t(line) * size_t(width);
      composeLine(bandB + size_t(k) * lineBytes, bandA + size_t(k) * lineBytes, lineS,
                  scene.backdrop, width, out);
    }
  }
}

render::Frame rasteriseScene(const Scene& scene) {
  render::Frame frame;
  rasteriseScene(scene, frame);
  return frame;
}
