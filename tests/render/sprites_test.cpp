#include "render/sprites.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "sim/game_state.h"
#include "support/log_capture.h"
#include "support/rom_builder.h"

namespace {

using render::Scene;
using render::Sprite;
using render::SpriteBank;
using render::SpriteFrame;
using render::SpriteSelection;
using Call = sim::Simulation::SpriteCall;

// A picture of width x height cells whose cell (c, r) shows its own pattern r * width + c, every
// pixel of pattern p being colour number p % 15 + 1; the palette is c0 + i.
Picture numberedPicture(int width, int height, uint16_t c0 = 0) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  for (int i = 0; i < 16; ++i) picture.palette[size_t(i)] = uint16_t(c0 + i);
  const size_t count = size_t(width) * size_t(height);
  picture.patterns.resize(count * 64);
  for (size_t p = 0; p < count; ++p) {
    picture.names.push_back(uint16_t(p));
    for (size_t i = 0; i < 64; ++i) picture.patterns[64 * p + i] = uint8_t(p % 15 + 1);
  }
  return picture;
}

uint8_t firstPixel(const Scene& scene, int pattern) {
  return scene.patterns[64 * size_t(pattern)];
}

SpriteBank bankOfFrames(std::vector<SpriteFrame> frames) {
  SpriteBank bank;
  bank.frames = std::move(frames);
  return bank;
}

Call call(int x, int y, int frame, int flags = 0, int tag = 0) {
  return Call{x, y, frame, flags, tag};
}

Sprite sprite(int x, int y, int width, int height, int pattern, int palette = 0, int priority = 0,
              bool hflip = false, bool vflip = false) {
  Sprite s;
  s.x = x;
  s.y = y;
  s.width = width;
  s.height = height;
  s.pattern = uint16_t(pattern);
  s.palette = uint8_t(palette);
  s.priority = uint8_t(priority);
  s.hflip = hflip;
  s.vflip = vflip;
  return s;
}

TEST(SpriteList, FramesOverFourCellsSplitIntoMirroredPieces) {
  const SpriteBank bank = bankOfFrames({{100, 6, 5, 0}});
  Scene scene;
  // Sprite coordinates (128 + 40, 128 + 50) are screen (40, 50).
  scene.buildSpriteList(bank, std::vector<Call>{call(168, 178, 0)});
  EXPECT_EQ(scene.sprites,
            (std::vector<Sprite>{sprite(40, 50, 4, 4, 100), sprite(40, 82, 4, 1, 116),
                                 sprite(72, 50, 2, 4, 120), sprite(72, 82, 2, 1, 128)}));
  scene.buildSpriteList(bank, std::vector<Call>{call(168, 178, 0, 3)});
  EXPECT_EQ(scene.sprites, (std::vector<Sprite>{sprite(56, 58, 4, 4, 100, 0, 0, true, true),
                                                sprite(56, 50, 4, 1, 116, 0, 0, true, true),
                                                sprite(40, 58, 2, 4, 120, 0, 0, true, true),
                                                sprite(40, 50, 2, 1, 128, 0, 0, true, true)}));
}

TEST(SpriteList, AttributesAndFlagsShareThePaletteAndPriorityFields) {
  // Attribute bits 0-1 and flag bits 2-3 both reach the palette field, attribute bit 2 and flag
  // bit 4 the priority bit.
  const SpriteBank bank = bankOfFrames({{7, 2, 3, 0x1}, {8, 1, 1, 0x4}});
  Scene scene;
  scene.buildSpriteList(bank, std::vector<Call>{call(128, 128, 0, 0x8 | 0x1), call(0, 1100, 1)});
  EXPECT_EQ(scene.sprites, (std::vector<Sprite>{sprite(0, 0, 2, 3, 7, 3, 0, true, false),
                                                // x 0 masks; y 1100 wraps to (1100 & 3FFh) - 128
                                                sprite(-128, -52, 1, 1, 8, 0, 1)}));
}

TEST(SpriteList, MarkersLetTheKeptListShowThroughAndTheTableHoldsEighty) {
  const SpriteBank bank =
      bankOfFrames({{10, 1, 1, 0}, {11, 1, 1, 0}, {12, 1, 1, 0}, {13, 1, 1, 0}});
  Scene scene;
  // A, marker, B1, B2, B3: A takes B1's slot.
  scene.buildSpriteList(bank,
                        std::vector<Call>{call(128, 128, 0), call(0, 0, -2), call(129, 128, 1),
                                          call(130, 128, 2), call(131, 128, 3)});
  EXPECT_EQ(scene.sprites, (std::vector<Sprite>{sprite(0, 0, 1, 1, 10), sprite(2, 0, 1, 1, 12),
                                                sprite(3, 0, 1, 1, 13)}));

  // Frames the bank lacks draw nothing; 100 calls give the table's 80 entries.
  std::vector<Call> many(100, call(200, 200, 1));
  many.insert(many.begin(), call(200, 200, 500));
  many.insert(many.begin(), call(200, 200, -1));
  scene.buildSpriteList(bank, many);
  EXPECT_EQ(scene.sprites.size(), 80u);
  EXPECT_EQ(scene.sprites.front(), sprite(72, 72, 1, 1, 11));
}

TEST(SpriteList, HugeFramesAndCallListsStayWithinTheTable) {
  // A reuse before any frame takes the selection's size: a frame of 65535 x 65535 cells.
  const SpriteBank bank = bankOfFrames({{0, 65535, 65535, 0}, {5, 1, 1, 0}});
  std::vector<Call> calls(20000, call(128, 128, 0, 3));
  for (size_t i = 1; i < calls.size(); i += 2) calls[i].frame = -2;  // 10,000 markers
  Scene scene;
  scene.buildSpriteList(bank, calls);
  EXPECT_EQ(scene.sprites.size(), 80u);
}

TEST(SelectSprites, CutsRectanglesInTheVideoChipsOrderAndReusesFrames) {
  std::map<uint32_t, Picture> pictures{{0x1000, numberedPicture(8, 6, 0x100)}};
  Picture& picture = pictures[0x1000];
  // Cell (1, 0) names its pattern mirrored both ways; give that pattern a marked corner.
  picture.names[1] |= 0x1800;
  picture.patterns[64 * 1 + 0] = 9;

  Scene scene;
  SpriteBank bank;
  bank.nextPattern = 300;
  const std::vector<SpriteSelection> selections{
      {2, 0, 0, 6, 5}, {3, -0, 0, 0, 0}, {1, -1, 0, 9, 9}};
  ASSERT_TRUE(scene.selectSprites(pictures, 0x1000, selections, bank));
  ASSERT_EQ(bank.frames.size(), 3u);
  EXPECT_EQ(bank.frames[0].first, 300);
  EXPECT_EQ(bank.frames[0].width, 6);
  EXPECT_EQ(bank.frames[0].attributes, 2);
  // Column 0 with a width of 0 makes a frame without patterns.
  EXPECT_EQ(bank.frames[1].first, 330);
  EXPECT_EQ(bank.frames[1].width, 0);
  // Column -1 reuses frame 1's place and size with its own attributes.
  EXPECT_EQ(bank.frames[2].first, 330);
  EXPECT_EQ(bank.frames[2].attributes, 1);
  EXPECT_EQ(bank.nextPattern, 330);
  EXPECT_EQ(bank.palette[0], 0x100);

  // The first piece's cells column by column: (0,0), (0,1), (0,2), (0,3), (1,0), ...; then the
  // piece below it, (0,4) .. (3,4); then the right-hand pieces.
  EXPECT_EQ(firstPixel(scene, 300), 0 % 15 + 1);
  EXPECT_EQ(firstPixel(scene, 301), 8 % 15 + 1);
  EXPECT_EQ(firstPixel(scene, 316), 32 % 15 + 1);
  EXPECT_EQ(firstPixel(scene, 320), 4 % 15 + 1);
  // Cell (1, 0) is pattern 304, mirrored: its marked corner moves to the far corner.
  EXPECT_EQ(scene.patterns[64 * 304 + 63], 9);
  EXPECT_EQ(scene.patterns[64 * 304 + 0], 1 % 15 + 1);
}

TEST(SelectSprites, RefusesWhatLiesOutsideThePicture) {
  std::map<uint32_t, Picture> pictures{{0x1000, numberedPicture(4, 4)}};
  Picture shortNames = numberedPicture(4, 4);
  shortNames.names.resize(10);  // the rows of the file stop early
  pictures[0x2000] = shortNames;
  struct Case {
    const char* what;
    uint32_t block;
    SpriteSelection selection;
    const char* message;
  };
  const Case cases[] = {
      {"no such picture", 0x3000, {0, 0, 0, 1, 1}, "sprite bank 003000 is not an exported picture"},
      {"past the right edge",
       0x1000,
       {0, 3, 0, 2, 1},
       "a sprite selection of bank 001000 is outside it"},
      {"above the first row",
       0x1000,
       {0, 0, -1, 1, 1},
       "a sprite selection of bank 001000 is outside it"},
      {"past the names",
       0x2000,
       {0, 2, 2, 1, 1},
       "a sprite selection of bank 002000 is outside it"},
      {"a reuse too far",
       0x1000,
       {0, -5, 0, 1, 1},
       "a sprite selection of bank 001000 reuses frame 5 before it exists"},
  };
  for (const Case& c : cases) {
    Scene scene;
    SpriteBank bank;
    bank.frames.push_back({0, 1, 1, 0});
    std::string log = testsupport::stderrOf([&] {
      EXPECT_FALSE(scene.selectSprites(pictures, c.block, {c.selection}, bank)) << c.what;
    });
    EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
  }
}

TEST(SpriteBankList, CountsTheFirstBanksFramesAndReadsUntilTheEnd) {
  std::map<uint32_t, Picture> pictures{{0x1000, numberedPicture(4, 4, 0x10)},
                                       {0x2000, numberedPicture(4, 4, 0x20)}};
  testsupport::RomBuilder rom;
  rom.longs(0x500, {0x1000, 0x600, 0x2000, 0x700, 0xFFFFFFFF});
  rom.words(0x600, {0, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0xFFFF});
  rom.words(0x700, {3, 0, 0, 2, 2, 0xFFFF});
  Scene scene;
  std::optional<SpriteBank> bank =
      render::loadSpriteBankList(scene, rom.view(), pictures, 0x500, 40);
  ASSERT_TRUE(bank);
  EXPECT_EQ(bank->frames.size(), 3u);
  EXPECT_EQ(bank->firstBankFrames, 2);
  EXPECT_EQ(bank->nextPattern, 46);
  EXPECT_EQ(bank->palette[0], 0x20);

  // One entry more into the same bank, as the sub-games add theirs.
  EXPECT_TRUE(render::loadSpriteBankEntry(scene, rom.view(), pictures, 0x508, *bank));
  EXPECT_EQ(bank->frames.size(), 4u);
  EXPECT_EQ(bank->firstBankFrames, 2);
}

TEST(SpriteBankList, AListInMissingRomIsRefusedAndTheGamesRecordIsKept) {
  std::map<uint32_t, Picture> pictures{{0x1000, numberedPicture(4, 4)}};
  testsupport::RomBuilder rom;
  rom.longs(0x500, {0x1000, 0x900});  // the selection list at 900h was not exported
  const sim::RomView& view = rom.view();
  for (bool gameFailed : {false, true}) {
    view.clearMissing();
    if (gameFailed) view.readByte(0x12345);
    Scene scene;
    std::string log = testsupport::stderrOf([&] {
      sim::RomReadScope scope(view);
      EXPECT_FALSE(render::loadSpriteBankList(scene, view, pictures, 0x500, 0));
      SpriteBank bank;
      EXPECT_FALSE(render::loadSpriteBankEntry(scene, view, pictures, 0x500, bank));
    });
    EXPECT_NE(log.find("the sprite bank list 000500 reads a ROM table that was not exported"),
              std::string::npos);
    EXPECT_NE(log.find("the sprite bank entry 000500 reads a ROM table that was not exported"),
              std::string::npos);
    EXPECT_EQ(view.readFailed(), gameFailed);
    EXPECT_EQ(view.firstMissing, gameFailed ? 0x12345u : 0u);
  }
}

TEST(Streaming, HeroFramesWithExpressionsAndObjectGraphicsInTheirSlots) {
  PatternSheet hero(414 * 64);
  for (size_t p = 0; p < 414; ++p) hero[64 * p] = uint8_t(p / 9 % 200 + 1);
  Scene scene;
  struct Case {
    int frame, expression, shown;
  };
  for (Case c : {Case{1, 1, 29}, Case{2, 1, 2}, Case{0, 2, 38}, Case{-127, 0, 1}}) {
    scene.streamHeroFrameAt(10, c.frame, c.expression, hero);
    EXPECT_EQ(firstPixel(scene, 10), c.shown + 1) << c.frame << "/" << c.expression;
    EXPECT_EQ(firstPixel(scene, 18), c.shown + 1);
  }

  PatternSheet objects(16 * 64);
  for (size_t p = 0; p < 16; ++p) objects[64 * p] = uint8_t(p + 1);
  sim::GameState state;
  state.objects_here_count = 3;
  const uint32_t addresses[3] = {0xFFFFAC58, 0xFFFFAC52, 0xFFFFB042};
  for (size_t i = 0; i < 3; ++i)
    for (size_t b = 0; b < 4; ++b)
      state.objects_here[4 * i + b] = uint8_t(addresses[i] >> (24 - 8 * b));
  state.objects[7] = 2;  // record 0's graphic: patterns 8..11
  const SpriteBank bank = bankOfFrames({{0, 3, 3, 0}, {9, 1, 1, 0}, {500, 2, 2, 0}});
  scene.streamObjectGraphics(bank, state, objects);
  EXPECT_EQ(firstPixel(scene, 500), 9);
  EXPECT_EQ(firstPixel(scene, 503), 12);
  EXPECT_EQ(firstPixel(scene, 504), 0);  // the second and third addresses lie outside the block
  EXPECT_EQ(firstPixel(scene, 508), 0);
}

}  // namespace
