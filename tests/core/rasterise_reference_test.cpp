// The line-by-line rasteriser against the plain reference one, on seeded random scenes that use
// every member and every guard: window splits both ways, row and vertical scroll, flips,
// priorities, pattern bytes above 15, masking sprites at x -128, crowded lines, sprites off every
// edge, odd and short grids, a short pattern table, odd and negative picture sizes.
#include <gtest/gtest.h>

#include <random>

#include "core/scene.h"
#include "support/reference_rasteriser.h"

namespace {

using render::Scene;
using render::SceneSprite;

class RandomScene {
 public:
  explicit RandomScene(uint32_t seed) : random_(seed) {}

  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return between(0, 99) < percent; }

  CellGrid grid() {
    int width = render::kPlaneColumns;
    int height = render::kPlaneRows;
    if (chance(25)) {
      width = between(-1, 70);
      height = between(-1, 40);
    }
    CellGrid grid(width, height);
    for (Cell& cell : grid.cells) cell = decodeCell(uint16_t(between(0, 0xFFFF)));
    // A grid whose cells stop short is drawn transparent.
    if (chance(8) && !grid.cells.empty())
      grid.cells.resize(size_t(between(0, int(grid.cells.size()) - 1)));
    return grid;
  }

  SceneSprite sprite(int y) {
    SceneSprite s;
    s.x = chance(10) ? -128 : between(-150, 340);
    s.y = y;
    s.width = chance(5) ? between(-3, 0) : chance(3) ? between(5, 1000) : between(1, 4);
    s.height = chance(5) ? between(-3, 0) : chance(3) ? between(5, 9) : between(1, 4);
    s.pattern = uint16_t(between(0, 0xFFFF));
    s.palette = uint8_t(between(0, 255));
    s.priority = uint8_t(between(0, 255));
    s.hflip = uint8_t(between(0, 1));
    s.vflip = uint8_t(between(0, 1));
    return s;
  }

  Scene scene() {
    Scene scene;
    // Mostly colour numbers 0..15 with about a third transparent; now and then any byte.
    for (uint8_t& pixel : scene.patterns)
      pixel = chance(2) ? uint8_t(between(16, 255)) : chance(35) ? 0 : uint8_t(between(1, 15));
    if (chance(10)) scene.patterns.resize(size_t(between(0, int(render::kPatternTableBytes) - 1)));
    scene.planeA = grid();
    scene.planeB = grid();
    scene.window = grid();
    for (uint16_t& word : scene.cram) word = uint16_t(between(0, 0xFFFF));
    scene.hscrollA = uint16_t(between(0, 0xFFFF));
    scene.hscrollB = uint16_t(between(0, 0xFFFF));
    scene.vscrollA = uint16_t(between(0, 0xFFFF));
    scene.vscrollB = uint16_t(between(0, 0xFFFF));
    scene.rowScroll = chance(40);
    for (size_t row = 0; row < render::kScrollRows; ++row) {
      scene.hscrollRowsA[row] = uint16_t(between(0, 0xFFFF));
      scene.hscrollRowsB[row] = uint16_t(between(0, 0xFFFF));
    }
    scene.backdrop = uint8_t(between(0, 255));
    scene.windowColumn = chance(50) ? uint8_t(between(0, 255)) : 0;
    scene.windowRow = chance(50) ? uint8_t(between(0, 255)) : 0;
    const int sprites = between(0, 100);
    for (int i = 0; i < sprites; ++i) {
      // Some lines crowded past 20 sprites or 320 pixels.
      const int y = chance(30) ? between(60, 70) : between(-70, 250);
      scene.sprites.push_back(sprite(y));
    }
    if (chance(15)) {
      scene.width = between(-5, 400);
      scene.height = between(-5, 260);
    }
    return scene;
  }

 private:
  std::mt19937 random_;
};

TEST(RasteriseReference, LineByLineMatchesTheReferenceOnRandomScenes) {
  RandomScene random(20261214);
  render::Frame reused;
  for (int i = 0; i < 400; ++i) {
    const Scene scene = random.scene();
    const render::Frame expected = testsupport::referenceRasteriseScene(scene);
    ASSERT_EQ(rasteriseScene(scene), expected) << "scene " << i;
    // The same into a frame reused from the previous picture, whatever its size was.
    rasteriseScene(scene, reused);
    ASSERT_EQ(reused, expected) << "scene " << i << " into a reused frame";
  }
}

}  // namespace
