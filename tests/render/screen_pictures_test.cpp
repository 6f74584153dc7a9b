// The front end's pages, the game's screens over their area and the game-over screen on the demo
// data, and the colour-RAM fade: which state a screen is drawn over, the attract page's slide and
// fade, the code menu's kept sprites, the game-over sky's bands and bars.
#include <gtest/gtest.h>

#include <memory>

#include "render/fades.h"
#include "render/front_end_pictures.h"
#include "render/subgame_pictures.h"
#include "support/demo_data.h"
#include "support/log_capture.h"

namespace {

using Screen = sim::Simulation::Screen;
using Call = sim::Simulation::SpriteCall;

// Loads the demo data once for the whole suite, with its sprite graphics and portrait patterns. It
// is kept in a heap-allocated static optional that TearDownTestSuite frees. SetUp's fatal
// assertions stop each test before its body would reach an empty optional.
class ScreenPictures : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    data = new std::optional<Data>(testsupport::demoData());
    if (*data) {
      (*data)->loadSpriteGraphics();
      (*data)->loadPortraitPatterns();
    }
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

  // What renderScreenFrame hands the front end's composers.
  render::ScreenContext frontContext(int language = 0) {
    render::ScreenContext context;
    context.rom = &*d().romView;
    context.pictures = &d().pictures;
    context.font = &d().portraitPatterns;
    context.texts = d().texts(language);
    context.heroFrames = &d().heroFrames;
    context.frontArea0 = d().world.area(0);
    context.frontPatterns = d().areaPatterns(*context.frontArea0);
    context.frontArea47 = d().world.area(47);
    return context;
  }

  // Lives and score are fixed, so two pictures built from it differ only by area.
  static sim::GameState inArea(int64_t area) {
    sim::GameState state;
    state.area = area;
    state.lives = 3;
    state.score = 42;
    return state;
  }

  static inline std::optional<Data>* data = nullptr;
};

TEST_F(ScreenPictures, ALivesScreenIsDrawnOverItsSnapshotNotTheCurrentState) {
  Screen lives;
  lives.livesScreen = 1;
  lives.livesFrames = {{3, 0, 0}};
  lives.frames = {{}};
  lives.starsLeft = 12;
  const sim::GameState then = inArea(21);
  const sim::GameState now = inArea(2);
  std::optional<render::Frame> overThen = render::renderScreenFrame(d(), then, lives, 0);
  std::optional<render::Frame> overNow = render::renderScreenFrame(d(), now, lives, 0);
  // Once the screen holds a snapshot, it is drawn over that state and no longer over the one it is
  // passed.
  lives.snapshot = std::make_shared<const sim::GameState>(then);
  std::optional<render::Frame> recorded = render::renderScreenFrame(d(), now, lives, 0);
  ASSERT_TRUE(overThen && overNow && recorded);
  EXPECT_EQ(*recorded, *overThen);
  EXPECT_NE(*recorded, *overNow);
}

// While the state is in sub-game mode 9, a game screen is drawn over area 47 instead of the
// state's area 21.
TEST_F(ScreenPictures, AGameScreenDuringTheTowerUsesArea47) {
  Screen event;
  event.number = 1;
  event.frames = {{}};
  sim::GameState tower = inArea(21);
  tower.in_subgame = 1;
  tower.mode = 9;
  std::optional<render::Frame> during = render::renderScreenFrame(d(), tower, event, 0);
  std::optional<render::Frame> area47 = render::renderScreenFrame(d(), inArea(47), event, 0);
  std::optional<render::Frame> area21 = render::renderScreenFrame(d(), inArea(21), event, 0);
  ASSERT_TRUE(during && area47 && area21);
  EXPECT_EQ(*during, *area47);
  EXPECT_NE(*during, *area21);
  // Another sub-game keeps the state's area.
  tower.mode = 2;
  EXPECT_EQ(render::renderScreenFrame(d(), tower, event, 0), area21);
}

TEST_F(ScreenPictures, AnAttractPageSlidesAndFadesByItsListsFromItsSecondVblank) {
  Screen page;
  page.frontMode = 4;
  page.number = 22;
  page.colourLine0 = 1;
  page.frames = {{}, {}, {}};
  page.scrollList = {5, 9, 0xFFF0};
  // Entry 0 (level 8) fades V-blank 0 to half; entries 1 and 2 are both 16, full colour.
  page.fadeList = {8, 16, 0x100000010};  // only the low 32 bits count: 16
  const render::ScreenContext context = frontContext();

  render::Scene scene;
  ASSERT_TRUE(render::composeFrontEndScreen(scene, page, 0, context));
  for (size_t r = 0; r < 32; ++r) {
    EXPECT_EQ(scene.hscrollRowsA[r], 0) << r;
    EXPECT_EQ(scene.hscrollRowsB[r], 0) << r;
  }
  // On V-blank 0 no scroll entry is applied, though scrollList[0] is 5; only the vertical scroll
  // is set.
  EXPECT_EQ(scene.vscrollA, 0x07F0);
  EXPECT_EQ(scene.windowRow, 0);
  // Line 0 from the ROM, faded to half.
  const auto faded0 = scene.cram;
  // Each colour component is the ROM word's 0xE-masked field halved and masked again, for example
  // 0xE gives 7, masked to 6.
  EXPECT_EQ(faded0[1], uint16_t(((d().romView->readWord(0x13874) & 0xE) / 2 & 0xE) |
                                ((d().romView->readWord(0x13874) >> 4 & 0xE) / 2 & 0xE) << 4 |
                                ((d().romView->readWord(0x13874) >> 8 & 0xE) / 2 & 0xE) << 8));

  render::Scene slid;
  ASSERT_TRUE(render::composeFrontEndScreen(slid, page, 1, context));
  for (size_t r = 0; r < 32; ++r) {
    // V-blank 1 takes entry 1, 9, on rows 0 to 23 of plane B; plane A may show 13 instead.
    EXPECT_EQ(slid.hscrollRowsB[r], r < 24 ? 9 : 0) << r;
    EXPECT_TRUE(slid.hscrollRowsA[r] == (r < 24 ? 9 : 0) || slid.hscrollRowsA[r] == 13) << r;
  }
  // Level 16 leaves the word unscaled apart from the mask 0x0EEE.
  EXPECT_EQ(slid.cram[1], d().romView->readWord(0x13874) & 0x0EEE);
  // Past the list: its last entry.
  render::Scene last;
  // V-blank 7 is past both lists, so their last entries are used: scroll 0xFFF0 and level 16, the
  // same colours as V-blank 1.
  ASSERT_TRUE(render::composeFrontEndScreen(last, page, 7, context));
  EXPECT_EQ(last.hscrollRowsB[0], 0xFFF0);
  EXPECT_EQ(last.cram, slid.cram);

  // A level list one entry short gives no picture.
  page.fadeList.pop_back();
  render::Scene none;
  EXPECT_FALSE(render::composeFrontEndScreen(none, page, 1, context));
  page.fadeList.push_back(16);
  page.scrollList.pop_back();
  EXPECT_FALSE(render::composeFrontEndScreen(none, page, 1, context));
  Screen empty;
  empty.frontMode = 4;
  EXPECT_FALSE(render::composeFrontEndScreen(none, empty, 0, context));
}

TEST_F(ScreenPictures, TheCodeMenuKeepsTheSpritesOfTheLastVblankThatDrewAny) {
  Screen menu;
  menu.frontMode = 5;
  menu.colourLine0 = 5;
  // Sprite coordinates are offset by 128, so this bar is at screen (100, 80).
  const Call bar{128 + 100, 128 + 80, 23, 0, 0};
  menu.frames = {{}, {bar}, {}, {}};
  const render::ScreenContext context = frontContext();
  render::Scene drawn;
  ASSERT_TRUE(render::composeFrontEndScreen(drawn, menu, 1, context));
  ASSERT_FALSE(drawn.sprites.empty());
  // V-blanks 2 and 3 draw nothing, so they keep V-blank 1's sprites.
  for (size_t frame : {2, 3}) {
    render::Scene kept;
    ASSERT_TRUE(render::composeFrontEndScreen(kept, menu, frame, context));
    EXPECT_EQ(kept.sprites, drawn.sprites) << frame;
  }
  // Frame 0 draws nothing, and past the list nothing is drawn.
  render::Scene first;
  ASSERT_TRUE(render::composeFrontEndScreen(first, menu, 0, context));
  EXPECT_TRUE(first.sprites.empty());
  render::Scene past;
  ASSERT_TRUE(render::composeFrontEndScreen(past, menu, 9, context));
  EXPECT_TRUE(past.sprites.empty());
}

TEST_F(ScreenPictures, PagesAndTitleFailWithoutTheirPictures) {
  const render::ScreenContext context = frontContext();
  // A copy, so erasing a picture never touches the suite's shared data; it is restored before each
  // case.
  std::map<uint32_t, Picture> pictures = d().pictures;
  render::ScreenContext without = context;
  without.pictures = &pictures;
  struct Case {
    int64_t mode;
    uint32_t block;
    const char* message;
  };
  for (const Case& c : {Case{1, 0x06633E, "the language menu's picture 06633E is not"},
                        Case{5, 0x06633E, "the code menu's picture 06633E is not"},
                        Case{2, 0x01665A, "the title's picture 01665A or area 0's backdrop"}}) {
    pictures = d().pictures;
    pictures.erase(c.block);
    Screen screen;
    screen.frontMode = c.mode;
    screen.frames = {{}};
    render::Scene scene;
    const std::string log = testsupport::stderrOf(
        [&] { EXPECT_FALSE(render::composeFrontEndScreen(scene, screen, 0, without)); });
    EXPECT_NE(log.find(c.message), std::string::npos) << log;
  }
  // Colour source 10 needs area 47.
  render::ScreenContext noTower = context;
  noTower.frontArea47 = nullptr;
  Screen story;
  story.frontMode = 3;
  story.colourLine0 = 10;
  render::Scene scene;
  const std::string log = testsupport::stderrOf(
      [&] { EXPECT_FALSE(render::composeFrontEndScreen(scene, story, 0, noTower)); });
  EXPECT_NE(log.find("area 47 (Vorn' tower's palette) is missing"), std::string::npos) << log;
}

TEST_F(ScreenPictures, FrontEndPalettesBySource) {
  const render::ScreenContext context = frontContext();
  const sim::RomView& rom = *d().romView;
  struct Case {
    int64_t source;
    uint16_t first;  // word 0
  };
  const uint16_t castle = d().pictures.at(0x063014).palette[0];
  const uint16_t title = d().pictures.at(0x01665A).palette[0];
  // Sources 1 and 2 share a ROM word, 6 and 9 the castle picture's palette, 0, 4 and 11 the
  // title's.
  for (const Case& c :
       {Case{1, uint16_t(rom.readWord(0x13872))}, Case{2, uint16_t(rom.readWord(0x13872))},
        Case{3, uint16_t(rom.readWord(0x138D2))}, Case{5, uint16_t(rom.readWord(0x13892))},
        Case{10, d().world.area(47)->line0[0]}, Case{6, castle}, Case{9, castle}, Case{0, title},
        Case{4, title}, Case{11, title}}) {
    for (int64_t line2 : {0, 1}) {
      Screen screen;
      screen.colourLine0 = c.source;
      screen.colourLine2 = line2;
      uint16_t palette[64];
      std::fill_n(palette, 64, uint16_t{0x1111});
      ASSERT_TRUE(render::frontEndPalettes(palette, screen, context));
      EXPECT_EQ(palette[0], c.first) << c.source;
      EXPECT_EQ(palette[16], 0x1111);
      EXPECT_EQ(palette[48], 0x1111);
      EXPECT_EQ(palette[33], line2 != 0 ? uint16_t(rom.readWord(0x139F4)) : 0) << c.source;
    }
  }
}

TEST(Fades, ScaleCramScalesEachComponentAndClearsTheTopBits) {
  struct Case {
    uint16_t word;
    unsigned level;
    uint16_t scaled;
  };
  // The results fit (component × level / 16) & 0xE, computed wide: 0xE at 32 gives 28 = 0x1C,
  // masked to 0xC; 2 at 2^32 - 1 masks to 0xE; 6 at 12 gives 4.
  for (const Case& c : {Case{0x0EEE, 8, 0x0666}, Case{0x0EEE, 16, 0x0EEE}, Case{0x0ECA, 16, 0x0ECA},
                        Case{0xFFFF, 16, 0x0EEE}, Case{0x0EEE, 0, 0x0000}, Case{0x0246, 4, 0x0000},
                        Case{0x0246, 12, 0x0024},
                        // A level of 2^32 - 1 computes without overflow.
                        Case{0x0EEE, 0xFFFFFFFFu, 0x0EEE}, Case{0x0222, 0xFFFFFFFFu, 0x0EEE},
                        Case{0x0EEE, 32, 0x0CCC}}) {
    uint16_t cram[64] = {};
    cram[0] = c.word;
    // Both ends of the 64 entries are set, so the whole colour RAM is checked as scaled.
    cram[63] = c.word;
    render::scaleCram(cram, c.level);
    EXPECT_EQ(cram[0], c.scaled) << std::hex << c.word << " at " << std::dec << c.level;
    EXPECT_EQ(cram[63], c.scaled);
  }
  uint16_t table[32] = {};
  // Every one of the 32 row entries takes the value.
  render::fillRowScroll(table, 0x1234);
  for (uint16_t v : table) EXPECT_EQ(v, 0x1234);
}

TEST_F(ScreenPictures, TheGameOverSkyMovesInThreeBandsOverAStillGround) {
  render::ScreenContext context = frontContext();
  struct Case {
    int64_t v;
    uint16_t g0, g1, g2;
  };
  for (const Case& c :
       {Case{0, 255, 255, 255}, Case{100, 205, 230, 243}, Case{0x10000 + 100, 205, 230, 243}}) {
    Screen over;
    over.gameOverScreen = 1;
    over.frames = {{}};
    over.gameOverCounts = {c.v};
    render::Scene scene;
    ASSERT_TRUE(render::composeGameOverScreen(scene, {}, over, 0, context));
    EXPECT_TRUE(scene.rowScroll);
    for (size_t r = 0; r < 32; ++r) {
      // Rows 0-2, 3-6 and 7-9 are the sky's bands, rows 10 to 25 the ground at a fixed 32, and the
      // rest stay 0.
      const uint16_t want = r < 3 ? c.g0 : r < 7 ? c.g1 : r < 10 ? c.g2 : r < 26 ? 32 : 0;
      EXPECT_EQ(scene.hscrollRowsB[r], want) << "v " << c.v << " row " << r;
      EXPECT_EQ(scene.hscrollRowsA[r], 0);
    }
    EXPECT_EQ(scene.cram[63], 0x0EEE);
  }
  // The next V-blank's value when that V-blank draws nothing.
  Screen over;
  over.gameOverScreen = 1;
  over.frames = {{{128, 128, 0, 0, 0}}, {}};
  over.gameOverCounts = {0, 100};
  render::Scene scene;
  ASSERT_TRUE(render::composeGameOverScreen(scene, {}, over, 0, context));
  // V-blank 0 draws a sprite, yet its sky uses count 100, the value of V-blank 1, which draws
  // nothing.
  EXPECT_EQ(scene.hscrollRowsB[0], 205);
  // The sprites stay those of frame 0 on frame 1.
  EXPECT_EQ(scene.sprites.size(), 1u);
  render::Scene next;
  ASSERT_TRUE(render::composeGameOverScreen(next, {}, over, 1, context));
  EXPECT_EQ(next.sprites, scene.sprites);
}

// The game-over screen played to its end with a button, once whole and once keeping only its
// newest V-blanks as a screen that waits on the player does: every V-blank's picture is the same,
// those of the count to the end, which draw nothing, included.
TEST_F(ScreenPictures, TheGameOverScreenKeepingItsNewestVblanksDrawsEachAsTheWholeOne) {
  struct Run {
    // The game-over screen starts at 50 Hz in area 21. With suspending set, beginGameOverScreen
    // throws Suspend, so step can then run the open screen.
    explicit Run(const Data& data) : sim(data.world, *data.romView) {
      sim::GameState state;
      state.refresh_hz = 50;
      state.area = 21;
      EXPECT_TRUE(sim.loadState(state));
      sim.suspending = true;
      EXPECT_THROW(sim.beginGameOverScreen(), sim::Simulation::Suspend);
    }
    sim::Simulation sim;
  };
  Run whole(d());
  Run held(d());
  int64_t tick = 1;
  size_t drawnNothing = 0;
  // Stops when the screen ends or after 2000 ticks; both runs get the same pad each tick.
  for (int i = 0; i < 2000 && whole.sim.screen_kind == 4; ++i, ++tick) {
    // Start now and then once the wait takes a button.
    const bool press = whole.sim.go_phase == 1 && whole.sim.go_timer < 59700 && i % 2 == 0;
    const uint8_t pad = press ? sim::kPadStart : 0;
    whole.sim.step(pad, tick);
    held.sim.step(pad, tick);
    ASSERT_EQ(held.sim.screen_kind, whole.sim.screen_kind);
    ASSERT_EQ(held.sim.screens.size(), 1u);
    // Trimmed after every step, yet frames.size() must still match the whole run, so the same
    // V-blank index is drawn from both.
    held.sim.screens.back().keepNewestVblanks();
    const Screen& all = whole.sim.screens.back();
    const Screen& newest = held.sim.screens.back();
    const size_t vblank = all.frames.size() - 1;
    ASSERT_EQ(newest.frames.size(), all.frames.size());
    if (all.frames[vblank].empty()) ++drawnNothing;
    std::optional<render::Frame> want =
        render::renderScreenFrame(d(), whole.sim.state(), all, vblank);
    ASSERT_TRUE(want);
    EXPECT_EQ(render::renderScreenFrame(d(), held.sim.state(), newest, vblank), want)
        << "V-blank " << vblank;
  }
  EXPECT_EQ(whole.sim.endText, "game over");
  EXPECT_EQ(held.sim.endText, "game over");
  // A drop shows the trimming took effect and the comparison was not between two untrimmed lists.
  EXPECT_GT(held.sim.screens.back().frames.dropped(), 0u);
  EXPECT_GT(drawnNothing, Screen::kHeldVblanks) << "the count to the end draws nothing";
}

TEST_F(ScreenPictures, TheGameOverBarsAreWhiteRowsOfTheirWidthAndHeight) {
  render::ScreenContext context = frontContext();
  Screen over;
  over.gameOverScreen = 1;
  // Height 2, width 10: frame 32 + 9, two patterns.
  over.frames = {{{128, 128, 32 + 9, 0, 0}}};
  render::Scene scene;
  ASSERT_TRUE(render::composeGameOverScreen(scene, {}, over, 0, context));
  ASSERT_EQ(scene.sprites.size(), 1u);
  const render::Sprite& bar = scene.sprites[0];
  // Width 10 is covered by two 8-pixel patterns: the first has colour 15 over all its columns in
  // rows 0 and 1, the second over columns 0 and 1 only.
  EXPECT_EQ(bar.width, 2);
  EXPECT_EQ(bar.height, 1);
  EXPECT_EQ(bar.palette, 3);
  const uint8_t* first = scene.patterns.data() + size_t(bar.pattern) * 64;
  const uint8_t* second = first + 64;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(first[8 * y + x], y < 2 ? 15 : 0);
      EXPECT_EQ(second[8 * y + x], y < 2 && x < 2 ? 15 : 0);
    }
  }
  // The bars' patterns follow the picture's (after pattern 0): height 1 takes 80, then widths
  // 1 to 8 of height 2 one each and width 9 two.
  const Picture& picture = d().pictures.at(0x07276E);
  // Height-1 bars take 80 patterns, then widths 1 to 8 of height 2 take 8 and width 9 takes 2, so
  // width 10 starts at the picture's patterns + 1 + 80 + 10.
  EXPECT_EQ(bar.pattern, picture.patterns.size() / 64 + 1 + 80 + 10);
}

TEST_F(ScreenPictures, AGameOverPictureWithoutColumnsLeavesItsRowsEmpty) {
  render::ScreenContext context = frontContext();
  std::map<uint32_t, Picture> pictures = d().pictures;
  Picture& picture = pictures.at(0x07276E);
  picture.width = 0;
  context.pictures = &pictures;
  Screen over;
  over.gameOverScreen = 1;
  render::Scene scene;
  // A cell set beforehand shows that the composer clears plane B, and still succeeds, when the
  // picture has no columns.
  scene.planeB.at(5, 3) = decodeCell(0x1234);
  ASSERT_TRUE(render::composeGameOverScreen(scene, {}, over, 0, context));
  for (const Cell& cell : scene.planeB.cells) EXPECT_EQ(cell, Cell{});
}

}  // namespace
