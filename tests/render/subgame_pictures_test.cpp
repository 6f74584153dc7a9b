// The sub-games' pictures on the demo data with states made for each case: which sub-games have
// a picture, the hourglass's sand, the swap puzzle's art, the sea's and the minecart's rows near
// the top, the tower's ring, the ending's score and lines, and the faults the composer mends.
#include <gtest/gtest.h>

#include <cstring>

#include "render/front_end_pictures.h"
#include "render/subgame_pictures.h"
#include "support/demo_data.h"
#include "support/log_capture.h"

namespace {

constexpr uint32_t kSubRam = 0xFF90BA;

void setSub(sim::GameState& state, uint32_t address, uint64_t value, unsigned width) {
  const size_t at = address - kSubRam;
  for (unsigned i = 0; i < width; ++i)
    state.sub_ram[at + i] = uint8_t(value >> (8 * (width - 1 - i)));
}

class SubgamePictures : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    data = new std::optional<Data>(testsupport::demoData());
    if (*data) (*data)->loadSpriteGraphics();
  }
  static void TearDownTestSuite() {
    delete data;
    data = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(*data);
    ASSERT_FALSE(d().pictures.empty());
  }
  static Data& d() { return **data; }

  render::SubgameArt art() {
    render::SubgameArt art;
    art.rom = &*d().romView;
    art.world = &d().world;
    art.pictures = &d().pictures;
    art.panelPatterns = &d().panelPatterns;
    art.commonPatterns = &d().commonPatterns;
    art.statusNames = &d().statusNames;
    art.sub4Patterns = &d().sub4Patterns;
    art.heroFrames = &d().heroFrames;
    art.area47Patterns = d().areaPatterns(*d().world.area(47));
    return art;
  }

  static sim::GameState subgame(int64_t number) {
    sim::GameState state;
    state.mode = number;
    state.in_subgame = 1;
    state.lives = 2;
    state.area = 21;
    return state;
  }

  // The composed scene of the state; fails the test when there is none.
  render::Scene compose(const sim::GameState& state, const render::SubgameArt& with) {
    render::Scene scene;
    sim::RomReadScope scope(*d().romView);
    EXPECT_TRUE(render::composeSubgameScene(scene, state, {}, with));
    return scene;
  }
  render::Scene compose(const sim::GameState& state) { return compose(state, art()); }

  // The first patterns of the swap puzzle's bank frames, as its composition loads them.
  render::SpriteBank swapBank() {
    render::Scene scene;
    render::SpriteBank bank;
    bank.nextPattern = 2;
    sim::RomReadScope scope(*d().romView);
    EXPECT_TRUE(render::loadSpriteBankEntry(scene, *d().romView, d().pictures, 0x3EC7C, bank));
    EXPECT_TRUE(render::loadSpriteBankEntry(scene, *d().romView, d().pictures, 0x68080, bank));
    return bank;
  }

  static const uint8_t* pattern(const render::Scene& scene, int64_t n) {
    return scene.patterns.data() + size_t(n) * 64;
  }

  static inline std::optional<Data>* data = nullptr;
};

TEST_F(SubgamePictures, WhichSubgamesHaveAPicture) {
  for (int64_t n : {-5, -1, 0, 1, 2, 4, 5, 6, 7, 8, 9})
    EXPECT_TRUE(render::subgameHasFrame(n)) << n;
  for (int64_t n : {3, 10, 11, 1000}) {
    EXPECT_FALSE(render::subgameHasFrame(n)) << n;
    EXPECT_FALSE(render::renderSubgameFrame(d(), subgame(n), {})) << n;
  }
  // The four archery numbers give one picture.
  std::optional<render::Frame> archery = render::renderSubgameFrame(d(), subgame(5), {});
  ASSERT_TRUE(archery);
  for (int64_t n : {6, 7, 8}) EXPECT_EQ(render::renderSubgameFrame(d(), subgame(n), {}), archery);
  // Every other one composes on the demo data, the ending too.
  sim::GameState ending = subgame(9);
  ending.sub_phase = 2;
  for (const sim::GameState& state :
       {subgame(0), subgame(1), subgame(-1), subgame(2), subgame(4), subgame(9), ending})
    EXPECT_TRUE(render::renderSubgameFrame(d(), state, {})) << state.mode;
}

TEST_F(SubgamePictures, TheHourglassFillsFromBelowAndEmptiesFromAbove) {
  const render::SpriteBank bank = swapBank();
  ASSERT_GE(bank.frames.size(), 0x6Eu);
  const int64_t top = bank.frames[104].first;
  const int64_t bottom = bank.frames[107].first;
  const int64_t sand = bank.frames[108].first;
  const render::Scene empty = compose(subgame(1));

  sim::GameState state = subgame(1);
  setSub(state, 0xFF910B, 0xC0 | 9, 1);  // fill 9: rows 23 to 31 (the top bits do not count)
  state.sand_top = 0x80000001;           // rows 0 and 31 of the top half emptied
  const render::Scene filled = compose(state);
  for (int64_t u = 0; u < 5; ++u) {
    for (int64_t r = 0; r < 32; ++r) {
      const int64_t step = 4 * u + r / 8;
      const size_t row = size_t(8 * (r % 8));
      const uint8_t* got = pattern(filled, bottom + step) + row;
      const uint8_t* want =
          r >= 23 ? pattern(empty, sand + step) + row : pattern(empty, bottom + step) + row;
      EXPECT_EQ(std::memcmp(got, want, 8), 0) << "column " << u << " row " << r;
      const uint8_t* upper = pattern(filled, top + step) + row;
      if (r == 0 || r == 31) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(upper[x], 0) << "column " << u << " row " << r;
      } else {
        EXPECT_EQ(std::memcmp(upper, pattern(empty, top + step) + row, 8), 0);
      }
    }
  }
  // The two halves as panels of 4 x 5 cells from column 29.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 5; ++j) {
      EXPECT_EQ(filled.planeA.at(29 + j, 6 + i).pattern, top + i + 4 * j);
      EXPECT_EQ(filled.planeA.at(29 + j, 11 + i).pattern, bottom + i + 4 * j);
    }
  }
}

TEST_F(SubgamePictures, SubgameZeroBlanksFrame82sArtAndOneKeepsIt) {
  const render::SpriteBank bank = swapBank();
  const int64_t art82 = bank.frames[82].first;
  const render::Scene zero = compose(subgame(0));
  const render::Scene one = compose(subgame(1));
  bool drawn = false;
  for (int64_t i = 0; i < 20; ++i) {
    for (int k = 0; k < 64; ++k) {
      EXPECT_EQ(pattern(zero, art82 + i)[k], 0);
      drawn = drawn || pattern(one, art82 + i)[k] != 0;
    }
  }
  EXPECT_TRUE(drawn);
  // The sky's bands follow camera_x.
  sim::GameState moved = subgame(1);
  moved.camera_x = 100;
  const render::Scene sky = compose(moved);
  EXPECT_EQ(sky.hscrollRowsB[0], 205);
  EXPECT_EQ(sky.hscrollRowsB[5], 230);
  EXPECT_EQ(sky.hscrollRowsB[9], 243);
  EXPECT_EQ(sky.hscrollRowsB[10], 32);
  EXPECT_EQ(sky.hscrollRowsB[26], 0);
}

TEST_F(SubgamePictures, TheSeaAndTheMinecartSkipRowsAboveTheirMaps) {
  // Every tile record shows pattern 1, so every seabed cell drawn is visible.
  sim::GameState sea = subgame(2);
  for (uint32_t a = 0xFF954A; a + 2 <= kSubRam + sea.sub_ram.size(); a += 2) setSub(sea, a, 1, 2);
  setSub(sea, 0xFF9136, 1200, 2);
  setSub(sea, 0xFF9110, 0, 2);
  render::Scene top = compose(sea);
  for (int r = 0; r < 32; ++r)
    EXPECT_EQ(top.planeA.at(0, r).pattern != 0, r < 28) << "sea row " << r;
  // Lower down, the rows above wrap into the ring.
  setSub(sea, 0xFF9110, 64, 2);
  render::Scene lower = compose(sea);
  for (int r = 0; r < 32; ++r) EXPECT_NE(lower.planeA.at(0, r).pattern, 0) << "sea row " << r;
  EXPECT_EQ(lower.vscrollA, 64);

  sim::GameState cart = subgame(4);
  setSub(cart, 0xFF9110, 0, 2);
  setSub(cart, 0xFF910C, 0x1234, 2);
  render::Scene track = compose(cart);
  const std::vector<uint8_t>& grid = *d().romView->table("sub4_track_grid");
  ASSERT_GE(grid.size(), 80u);
  // Rows 28 to 31 belong to grid row 7 (or -1), which is not drawn from the top.
  for (int r = 28; r < 32; ++r)
    for (int c = 0; c < 64; ++c) EXPECT_EQ(track.planeA.at(c, r), Cell{}) << "cart row " << r;
  EXPECT_EQ(track.hscrollA, 0x234);
}

TEST_F(SubgamePictures, ASeaTileWhoseRecordLiesPastTheWorkRamIsSkipped) {
  sim::GameState sea = subgame(2);
  for (uint32_t a = 0xFF954A; a + 2 <= kSubRam + sea.sub_ram.size(); a += 2) setSub(sea, a, 1, 2);
  std::vector<uint8_t>& bitmap = d().romView->tables.at("sub2_seabed_bitmap");
  const std::vector<uint8_t> saved = bitmap;
  // Column 0, map row 0: the largest tile number; column 1, row 0: the last record inside.
  const uint32_t lastInside = (kSubRam + uint32_t(sea.sub_ram.size()) - 0xFF954A) / 8 - 1;
  bitmap[0] = 0x1F;
  bitmap[1] = 0xFF;
  bitmap[256] = uint8_t(lastInside >> 8);
  bitmap[257] = uint8_t(lastInside);
  const render::Scene scene = compose(sea);
  bitmap = saved;
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(scene.planeA.at(0, r), Cell{}) << r;
    EXPECT_EQ(scene.planeA.at(1, r), Cell{}) << r;
    EXPECT_EQ(scene.planeA.at(2, r).pattern, 1) << r;
  }
}

TEST_F(SubgamePictures, TheSeasNegativeFirstPatternSkipsPatternsBelowZero) {
  sim::GameState sea = subgame(2);
  const render::Scene normal = compose(sea);
  setSub(sea, 0xFF9136, uint64_t(-3) & 0xFFFF, 2);
  const render::Scene negative = compose(sea);
  // Pattern 0 is not written over by the sea's patterns; pattern 0 onward holds its pattern 3 on.
  const std::vector<uint8_t>& table = *d().romView->table("sub2_screen");
  const int64_t count = int64_t(table[0]) << 8 | table[1];
  ASSERT_GT(count, 4);
  for (int k = 0; k < 32; ++k) {
    const uint8_t byte =
        2278 + 32 * 3 + size_t(k) < table.size() ? table[2278 + 32 * 3 + size_t(k)] : 0;
    EXPECT_EQ(pattern(negative, 0)[2 * k], byte >> 4);
    EXPECT_EQ(pattern(negative, 0)[2 * k + 1], byte & 15);
  }
  EXPECT_NE(normal.patterns, negative.patterns);
}

TEST_F(SubgamePictures, TheTowersRingFallsBackToThePositionForWordsOfZeroOrBelow) {
  sim::GameState tower = subgame(9);
  setSub(tower, 0xFF9110, 32 * 10, 2);  // grid rows 9 to 16 around the position
  const render::Scene fromY = compose(tower);
  // Slot 1 names grid row 1 (word 2); slots with 0 or a negative word keep the position's row.
  tower.tower_ring.assign(16, 0);
  tower.tower_ring[3] = 2;
  tower.tower_ring[4] = 0xFF;
  tower.tower_ring[5] = 0xFE;
  const render::Scene ring = compose(tower);
  sim::GameState atTop = subgame(9);
  setSub(atTop, 0xFF9110, 0, 2);  // grid rows 0 to 6; the row above the top (slot 7) skipped
  const render::Scene top = compose(atTop);
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 40; ++c)
      EXPECT_EQ(ring.planeA.at(c, r), (r >= 4 && r < 8 ? top : fromY).planeA.at(c, r))
          << c << ", " << r;
  for (int r = 28; r < 32; ++r)
    for (int c = 0; c < 40; ++c) EXPECT_EQ(top.planeA.at(c, r), Cell{}) << c << ", " << r;
  // Greyed out: line 3 becomes greys.
  tower.tower_cram3 = 1;
  const render::Scene grey = compose(tower);
  for (int i = 0; i < 16; ++i) {
    const uint16_t w = grey.cram[size_t(48 + i)];
    EXPECT_EQ(w & 0xE, (w >> 4) & 0xE);
    EXPECT_EQ(w & 0xE, (w >> 8) & 0xE);
  }
}

// The ending's lines and score on a text of its own: an empty line, a short one, one longer than
// the screen.
class EndingPictures : public SubgamePictures {
 protected:
  void SetUp() override {
    SubgamePictures::SetUp();
    sim::RomView& rom = *d().romView;
    saved.assign(rom.image.begin() + kLines, rom.image.begin() + kLines + 80);
    savedExported.assign(rom.exported.begin() + kLines, rom.exported.begin() + kLines + 80);
    std::vector<uint8_t> text = {'A', 'B', 0x0A, 0x0A};
    for (int i = 0; i < 50; ++i) text.push_back(uint8_t('A' + i % 26));
    text.push_back(0x0A);
    text.push_back(0xFF);
    rom.write(kLines, text);
  }
  void TearDown() override {
    sim::RomView& rom = *d().romView;
    std::copy(saved.begin(), saved.end(), rom.image.begin() + kLines);
    std::copy(savedExported.begin(), savedExported.end(), rom.exported.begin() + kLines);
  }
  static sim::GameState ending() {
    sim::GameState state = subgame(9);
    state.sub_phase = 2;
    setSub(state, 0xFF9104, 0xFFFFFFFF, 4);
    return state;
  }
  static uint16_t glyph(char c) { return uint16_t(d().romView->readByte(0x13600 + uint8_t(c))); }

  static constexpr uint32_t kLines = 0x1365C;
  std::vector<uint8_t> saved;
  std::vector<uint8_t> savedExported;
};

TEST_F(EndingPictures, TheScoreShowsNoLeadingZerosAndAFixedZeroAfterIt) {
  for (int64_t score : {0, 1234, 0x10000 + 7}) {
    sim::GameState state = ending();
    state.score = score;
    const render::Scene scene = compose(state);
    const int64_t v = score & 0xFFFF;
    const std::string digits = v == 0 ? "" : std::to_string(v);
    for (int c = 32; c < 37; ++c) {
      const size_t fromRight = size_t(36 - c);
      const Cell cell = scene.planeB.at(c, 25);
      if (fromRight < digits.size()) {
        EXPECT_EQ(cell,
                  decodeCell(uint16_t(0xA01B + (digits[digits.size() - 1 - fromRight] - '0'))))
            << score << " column " << c;
      } else {
        EXPECT_EQ(cell, decodeCell(0xA000)) << score << " column " << c;
      }
    }
    EXPECT_EQ(scene.planeB.at(37, 25), decodeCell(0x201B));
  }
}

TEST_F(EndingPictures, LinesAreCentredEmptyLinesOnlyAdvanceAndLongLinesStopAtColumn63) {
  const render::Scene scene = compose(ending());
  // Line 1 on row 31, centred: (40 - 2) / 2 = 19.
  EXPECT_EQ(scene.planeA.at(19, 31), decodeCell(uint16_t(glyph('A') | 0x8000)));
  EXPECT_EQ(scene.planeA.at(20, 31), decodeCell(uint16_t(glyph('B') | 0x8000)));
  EXPECT_EQ(scene.planeA.at(21, 31), Cell{});
  // Line 2 (empty) on row 0 draws nothing.
  for (int c = 0; c < 64; ++c) EXPECT_EQ(scene.planeA.at(c, 0), Cell{});
  // Line 3 of 50 characters on row 1 starts at ((40 - 50) >> 1) & 3Fh = 59 and stops at 63.
  for (int c = 0; c < 59; ++c) EXPECT_EQ(scene.planeA.at(c, 1), Cell{}) << c;
  for (int c = 59; c < 64; ++c)
    EXPECT_EQ(scene.planeA.at(c, 1), decodeCell(uint16_t(glyph(char('A' + (c - 59))) | 0x8000)));
  // Nothing after the end mark.
  for (int c = 0; c < 64; ++c) EXPECT_EQ(scene.planeA.at(c, 2), Cell{});
  // No window: the credits use the whole screen.
  EXPECT_EQ(scene.windowRow, 0);
  EXPECT_EQ(scene.cram[0], 0x0C44);

  // A text position at the first line's end shows no line; at the second line's, the first.
  for (uint32_t r : {kLines + 2, kLines + 3}) {
    sim::GameState state = ending();
    setSub(state, 0xFF9104, r, 4);
    const render::Scene partial = compose(state);
    EXPECT_EQ(partial.planeA.at(19, 31) != Cell{}, r == kLines + 3) << std::hex << r;
  }
}

TEST_F(EndingPictures, TheTextPositionScanStopsAtROMThatWasNotExported) {
  // On a 32nd frame the position moves past the next line end; from ROM that was not exported
  // it stops at once and the picture fails.
  sim::GameState state = ending();
  setSub(state, 0xFF90E8, 31, 2);
  setSub(state, 0xFF9104, 0x7FF00, 4);
  sim::RomView& rom = *d().romView;
  ASSERT_EQ(rom.exported[0x7FF00], 0);
  render::Scene scene;
  std::string log = testsupport::stderrOf([&] {
    sim::RomReadScope scope(rom);
    EXPECT_FALSE(render::composeSubgameScene(scene, state, {}, art()));
  });
  EXPECT_NE(log.find("the ending's picture reads a ROM table that was not exported (07FF00)"),
            std::string::npos)
      << log;
  // Moved on from a line start: to just after its end, and the scroll from the counter.
  setSub(state, 0xFF9104, kLines, 4);
  const render::Scene moved = compose(state);
  EXPECT_EQ(moved.vscrollA, 8);
  EXPECT_NE(moved.planeA.at(19, 31), Cell{});
}

TEST_F(SubgamePictures, PicturesWithoutColumnsLeaveTheirRowsEmpty) {
  std::map<uint32_t, Picture> pictures = d().pictures;
  for (uint32_t block : {0x07276Eu, 0x062DCAu, 0x062ED8u}) pictures.at(block).width = 0;
  render::SubgameArt narrow = art();
  narrow.pictures = &pictures;
  for (int64_t n : {1, 2}) {
    const render::Scene scene = compose(subgame(n), narrow);
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 64; ++c) EXPECT_EQ(scene.planeB.at(c, r), Cell{}) << n << ": " << r;
  }
  // drawPictureRows still counts the picture's patterns.
  render::Scene scene;
  const Picture& sky = pictures.at(0x062DCA);
  EXPECT_EQ(scene.drawPictureRows(sky, 0, 100), 100 + int64_t(sky.patterns.size() / 64) + 1);
}

TEST_F(SubgamePictures, MissingPiecesFailWithTheirMessages) {
  struct Case {
    int64_t subgame;
    uint32_t block;
    const char* message;
  };
  for (const Case& c : {Case{0, 0x07276E, "the sunset 07276E is not an exported picture"},
                        Case{2, 0x062ED8, "pictures 062DCA / 062ED8 are missing"},
                        Case{5, 0x063014, "the castle 063014 is not an exported picture"},
                        Case{9, 0x0671C4, "the ending's font 0671C4 or heart 066ED6"}}) {
    std::map<uint32_t, Picture> pictures = d().pictures;
    pictures.erase(c.block);
    render::SubgameArt without = art();
    without.pictures = &pictures;
    sim::GameState state = subgame(c.subgame);
    if (c.block == 0x0671C4) state.sub_phase = 2;
    render::Scene scene;
    const std::string log = testsupport::stderrOf(
        [&] { EXPECT_FALSE(render::composeSubgameScene(scene, state, {}, without)); });
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
  render::SubgameArt noTower = art();
  noTower.area47Patterns = nullptr;
  render::Scene scene;
  const std::string log = testsupport::stderrOf(
      [&] { EXPECT_FALSE(render::composeSubgameScene(scene, subgame(9), {}, noTower)); });
  EXPECT_NE(log.find("Vorn' tower's area 47, its patterns or its grid"), std::string::npos) << log;
  // A missing colour line fails the picture with the part's message.
  sim::RomView& rom = *d().romView;
  rom.exported[0x13892] = 0;
  const std::string cart =
      testsupport::stderrOf([&] { EXPECT_FALSE(render::renderSubgameFrame(d(), subgame(4), {})); });
  rom.exported[0x13892] = 1;
  EXPECT_NE(cart.find("the minecart's picture reads a ROM table that was not exported (013892)"),
            std::string::npos)
      << cart;
  EXPECT_FALSE(rom.readFailed());
}

}  // namespace
