// The console-like video state a picture is composed in, and the rasteriser that turns it into
// a frame of colour-RAM indices with the console's layer order and per-line sprite limits.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "core/cells.h"
#include "core/palette_png.h"

struct Picture;

namespace world {
struct Area;
struct World;
}  // namespace world

namespace sim {
struct GameState;
}  // namespace sim

namespace render {

struct SpriteBank;
struct SpriteSelection;
struct SubgameArt;

inline constexpr int32_t kPatternCount = 2048;
inline constexpr size_t kPatternTableBytes = size_t(kPatternCount) * 64;
inline constexpr int32_t kPlaneColumns = 64;
inline constexpr int32_t kPlaneRows = 32;
inline constexpr int32_t kScreenWidth = 320;
inline constexpr int32_t kScreenHeight = 224;
inline constexpr size_t kScrollRows = 32;

// One entry of the sprite list. Its cells run column by column: cell column c, cell row r
// (before flipping) uses pattern + r + c x height.
struct SceneSprite {
  int32_t x = 0;  // screen x of the left edge; -128 masks the rest of a line (see rasteriseScene)
  int32_t y = 0;  // screen line of the top edge
  int32_t width = 1;   // cells
  int32_t height = 1;  // cells
  uint16_t pattern = 0;
  uint8_t palette = 0;   // palette line 0..3
  uint8_t priority = 0;  // bit 0: high
  uint8_t hflip = 0;     // non-zero: mirrored left to right
  uint8_t vflip = 0;     // non-zero: mirrored top to bottom

  friend bool operator==(const SceneSprite&, const SceneSprite&) = default;
};
using Sprite = SceneSprite;

struct Scene {
  // 2048 patterns of 64 colour numbers (0 transparent); pattern numbers are taken & 7FFh.
  std::vector<uint8_t> patterns = std::vector<uint8_t>(kPatternTableBytes, 0);
  CellGrid planeA{kPlaneColumns, kPlaneRows};
  CellGrid planeB{kPlaneColumns, kPlaneRows};
  Cram cram{};
  uint16_t hscrollA = 0;
  uint16_t hscrollB = 0;
  uint16_t vscrollA = 0;
  uint16_t vscrollB = 0;
  // When set, the horizontal scroll comes per 8-line row from the tables below.
  bool rowScroll = false;
  std::array<uint16_t, kScrollRows> hscrollRowsA{};
  std::array<uint16_t, kScrollRows> hscrollRowsB{};
  uint8_t backdrop = 0;
  // In link order: earlier entries win over later ones.
  std::vector<SceneSprite> sprites;
  CellGrid window{kPlaneColumns, kPlaneRows};
  // Bits 0..4: split column in 16-pixel units; bit 7 set: the window lies right of it.
  uint8_t windowColumn = 0;
  // Bits 0..4: split row in 8-line units; bit 7 set: the window lies below it.
  uint8_t windowRow = 0;
  int32_t width = kScreenWidth;
  int32_t height = kScreenHeight;

  // The composition steps of the area pictures; they live with the composers in src/render.
  // Patterns, colour RAM, backdrop colour, fresh planes A and B and the backdrop in plane B.
  void setupArea(const world::World& world, const world::Area& area, const PatternSheet& sheet,
                 int paletteVariant);
  // Colour line 1 while the area's palette variant fades from the previous one (steps 1..33).
  void fadePaletteVariant(const world::Area& area, int paletteVariant, int fadeStep);
  // The twelve block columns around the camera into plane A, a ring of 16 block columns.
  void drawAreaBlocks(const world::Area& area, int cameraX, const std::vector<int>& frames);
  void setScroll(const world::Area& area, unsigned cameraX);
  // The status bar's patterns from 1920 on and its cells in the window below line 192.
  void drawStatusBar(const PatternSheet& panel, const PatternSheet& common,
                     const std::vector<uint16_t>& names);
  // The five score digits and the six life icons of the status bar.
  void drawHud(unsigned score, int64_t lives);

  // The sprite steps of the game picture; they live in src/render/sprites.cpp.
  // Cuts the selections out of the picture of block `bank` into new frames of the bank, copying
  // their patterns from the bank's next free pattern on; false after one error line.
  bool selectSprites(const std::map<uint32_t, Picture>& pictures, uint32_t bank,
                     const std::vector<SpriteSelection>& selections, SpriteBank& spriteBank);
  // The hero's current frame into the 3 x 3 placeholder at the start of the area's first bank.
  void streamHeroFrame(const world::Area& area, const sim::GameState& state,
                       const PatternSheet& heroFrames);
  void streamHeroFrameAt(int firstPattern, int frame, int expression,
                         const PatternSheet& heroFrames);
  // The graphics of the objects lying in the area into the bank's object slots (frames 2..).
  void streamObjectGraphics(const SpriteBank& spriteBank, const sim::GameState& state,
                            const PatternSheet& objectPatterns);
  // Replaces the sprite list with the one the console's sprite table shows for the sprite calls
  // (sim::Simulation::SpriteCall; defined for that type only).
  template <typename SpriteCall>
  void buildSpriteList(const SpriteBank& spriteBank, const std::vector<SpriteCall>& calls);

  // The steps of the sub-games' pictures; they live in src/render/subgame_pictures.cpp (the line 1
  // steps in src/render/area_scene.cpp).
  // Frame `frame` of the bank as a panel of 4 x 5 cells in plane A from row `firstRow`, column 29
  // on: cell (firstRow + i, 29 + j) shows the frame's pattern i + 4j.
  void drawPanelFrame(const SpriteBank& spriteBank, int frame, int firstRow);
  // `count` console patterns (32 bytes, two pixels a byte, high nibble first) from byte 2278 of
  // the table into patterns `first` on; patterns outside 0..2047 are skipped.
  void unpackPatterns(const std::vector<uint8_t>& table, int64_t first, int64_t count);
  // The picture's rows in plane B from row `firstRow` on, repeated across the plane, its patterns
  // from `firstPattern` on; returns the first pattern after them plus one.
  int64_t drawPictureRows(const Picture& picture, int firstRow, int64_t firstPattern);
  // Colour line 1 of the archery: the code menu's colours while it runs, else the area's.
  void setArcheryLine1(const sim::GameState& state, const SubgameArt& art);
  // Colour line 1 of an area as the game shows it: its palette variant (fading while the state
  // fades it), or its line 1.
  void setAreaLine1(const world::Area& area, const sim::GameState& state);

  // Back to the state of a default-made scene, keeping the storage. With beforeSetupArea the
  // pattern table and planes A and B are left to setupArea, which rewrites every one of them.
  void reset(bool beforeSetupArea = false);
};

// A composed picture: one colour-RAM index per pixel and the colour RAM they refer to.
struct Frame {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
  Cram cram{};

  friend bool operator==(const Frame&, const Frame&) = default;
};

}  // namespace render

// Composes the scene line by line, back to front: backdrop, plane B low, plane A or window low,
// sprites low, plane B high, plane A or window high, sprites high. Never fails: a negative size
// gives an empty frame, an empty or short grid is transparent, a short pattern table reads as
// transparent past its end, and rows past the row-scroll tables wrap to their start.
render::Frame rasteriseScene(const render::Scene& scene);
// The same into `frame`, reusing its pixel storage: line by line through buffers kept from one
// picture to the next, so a steady stream of pictures of one size allocates nothing.
void rasteriseScene(const render::Scene& scene, render::Frame& frame);
