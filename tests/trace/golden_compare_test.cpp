// Pictures against goldens: the counts, the port's picture, the row and screen checks and the
// port-art rule, on small goldens written in a temporary folder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/palette_png.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/trace/golden_compare.h"

namespace {

// Builds a width × height frame whose pixels all hold one palette index. Its CRAM words are filled
// with 2 * i so that neighbouring words differ; cram[5] is 10, for example, so any single
// overwrite shows up as one differing word.
render::Frame flatFrame(int width, int height, uint8_t index) {
  render::Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<size_t>(width) * height, index);
  // cram.size() comes from the Frame type itself, so the loop fills every CRAM word whatever the
  // frame's width and height.
  for (size_t i = 0; i < frame.cram.size(); ++i) frame.cram[i] = static_cast<uint16_t>(2 * i);
  return frame;
}

using testsupport::stdoutOf;

// Each test gets its own temporary folder, so goldens and the port's ".port.png" pictures never
// leak from one test into another.
struct Goldens : testing::Test {
  testsupport::TempDir dir;
  // The goldens are written, and the port's pictures beside them, through the run's files.
  RunFiles files = testsupport::checkedFolder(dir.path());
  world::World world;
  sim::RomView rom;
  sim::Simulation game{world, rom};
  app::ReplayOptions options;
  // Tests reassign or reset this, and the renderer lambda reads it on each call, so a test changes
  // the port's picture between calls without touching options. The default 8 × 4 frame at index 1
  // equals the goldens the tests write.
  std::optional<render::Frame> drawn = flatFrame(8, 4, 1);

  void SetUp() override {
    options.frames = dir.path();
    options.files = &files;
    // Captures this rather than a copy of drawn, so later changes to drawn reach every later
    // comparison.
    options.gameRenderer = [this](const sim::GameState&,
                                  const std::vector<sim::Simulation::SpriteCall>&) {
      return drawn;
    };
  }
};

TEST_F(Goldens, OneColourWordDiffersAndThePortsPictureIsWritten) {
  render::Frame golden = flatFrame(8, 4, 1);
  ASSERT_TRUE(app::writeGolden(files, dir.path(), "row_00007", golden, {}));
  render::Frame port = golden;
  // Replaces the value 10 left by flatFrame, so the pixels stay equal and exactly one CRAM word
  // differs.
  port.cram[5] = 0x0EEE;
  bool differs = false;
  const std::string out =
      stdoutOf([&] { differs = app::compareGolden(options, "row_00007", port); });
  EXPECT_TRUE(differs);
  EXPECT_EQ(out, "FRAME DIFFERS at row_00007: 0 pixels, 1 CRAM words (the port's: " +
                     (dir / "row_00007.port.png").string() + ")\n");
  std::optional<IndexedImage> written = loadIndexedPng(dir / "row_00007.port.png");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->width, 8);
  // The same call with the unchanged golden returns false, which shows that false means the
  // pictures are equal.
  EXPECT_FALSE(app::compareGolden(options, "row_00007", golden));
}

TEST_F(Goldens, OnlyTheCommonRowsAreCounted) {
  render::Frame golden = flatFrame(320, 240, 3);
  // Row 230 of the 240-row golden lies below the port's 224 rows. Its 320 changed pixels are
  // outside the common rows and must not be counted.
  for (int x = 0; x < 320; ++x) golden.pixels[230 * 320 + x] = 9;  // below the port's rows
  // Pixel 5 sits in row 0, inside both frames, so it is the one pixel expected in the count.
  golden.pixels[5] = 4;
  ASSERT_TRUE(app::writeGolden(files, dir.path(), "g", golden, {}));
  const std::string out =
      stdoutOf([&] { app::compareGolden(options, "g", flatFrame(320, 224, 3)); });
  EXPECT_NE(out.find("FRAME DIFFERS at g: 1 pixels, 0 CRAM words"), std::string::npos) << out;
}

// Each base fails in a different way: "a" has a golden but no drawn picture, "b" holds a JSON
// array, "c" has a three-word cram array, "d" has cram as a string, and "missing" has no files at
// all. Every one must give the same result and the same line.
TEST_F(Goldens, AGoldenThatCannotBeReadOrAStateThatCannotBeDrawnFails) {
  ASSERT_TRUE(app::writeGolden(files, dir.path(), "a", flatFrame(8, 4, 1), {}));
  dir.write("b.json", "[1, 2]");
  ASSERT_TRUE(app::writeGolden(files, dir.path(), "c", flatFrame(8, 4, 1), {}));
  dir.write("c.json", R"({"cram": [1, 2, 3]})");
  ASSERT_TRUE(app::writeGolden(files, dir.path(), "d", flatFrame(8, 4, 1), {}));
  dir.write("d.json", R"({"cram": "0000"})");
  struct Case {
    const char* base;
    bool drawn;
  };
  for (const Case& c : {Case{"a", false}, Case{"b", true}, Case{"c", true}, Case{"d", true},
                        Case{"missing", true}}) {
    std::optional<render::Frame> picture;
    if (c.drawn) picture = flatFrame(8, 4, 1);
    // Starts at kEqual, so the check below proves that the call itself set kCannotCompare.
    app::GoldenResult result = app::GoldenResult::kEqual;
    const std::string out = stdoutOf([&] {
      testsupport::stderrOf([&] { result = app::compareGoldenPicture(options, c.base, picture); });
    });
    EXPECT_EQ(result, app::GoldenResult::kCannotCompare) << c.base;
    EXPECT_EQ(out, std::string("FRAME ") + c.base + ": cannot read the golden or draw the state\n");
  }
}

// compareRowPicture reads the golden named row_ plus the frame number padded to five digits. It
// returns 1 for a failure and 0 otherwise, and adds one to equal only on a match.
TEST_F(Goldens, RowPicturesWithAndWithoutPortArt) {
  int equal = 0;
  // No golden for the frame: nothing to compare.
  EXPECT_EQ(app::compareRowPicture(options, game, 12, equal), 0);
  ASSERT_TRUE(app::writeGolden(files, dir.path(), "row_00012", flatFrame(8, 4, 1), {}));
  EXPECT_EQ(app::compareRowPicture(options, game, 12, equal), 0);
  EXPECT_EQ(equal, 1);

  // Index 2 against the golden's 1 makes all 8 × 4 = 32 pixels differ, which is the 32 reported
  // below.
  drawn = flatFrame(8, 4, 2);
  stdoutOf([&] { EXPECT_EQ(app::compareRowPicture(options, game, 12, equal), 1); });
  options.portArt = true;
  // With the port's art a differing picture is reported, written and passed, not counted.
  const std::string out =
      stdoutOf([&] { EXPECT_EQ(app::compareRowPicture(options, game, 12, equal), 0); });
  EXPECT_NE(out.find("FRAME DIFFERS at row_00012: 32 pixels"), std::string::npos);
  EXPECT_EQ(equal, 1);
  // A picture that cannot be drawn is no difference of the port's art: it fails.
  drawn.reset();
  stdoutOf([&] { EXPECT_EQ(app::compareRowPicture(options, game, 12, equal), 1); });
}

TEST_F(Goldens, ScreenGoldensMatchTheNewestScreenOfTheirKindInSortedOrder) {
  sim::Simulation::Screen event;
  event.frames.resize(5);
  sim::Simulation::Screen lives;
  lives.livesScreen = 1;
  lives.frames.resize(3);
  game.screens = {event, lives};
  std::vector<std::pair<bool, unsigned long>> drawnScreens;
  options.screenRenderer = [&](const sim::GameState&, const sim::Simulation::Screen& screen,
                               unsigned long vblank) {
    // Records, in drawing order, whether each drawn screen is a lives screen and which V-blank it
    // was drawn at. The expected list shows that "_a" is handled before "_b" and that each golden
    // reaches the screen of its own kind.
    drawnScreens.emplace_back(screen.livesScreen != 0, vblank);
    return std::optional<render::Frame>(flatFrame(8, 4, 1));
  };
  ASSERT_TRUE(app::writeGolden(files, dir.path(), "screen_00020_b", flatFrame(8, 4, 1),
                               {{"panels", 3}, {"kind", "lives"}}));
  ASSERT_TRUE(
      app::writeGolden(files, dir.path(), "screen_00020_a", flatFrame(8, 4, 1), {{"panels", 5}}));
  ASSERT_TRUE(
      app::writeGolden(files, dir.path(), "screen_00021_a", flatFrame(8, 4, 1), {{"panels", 1}}));
  int equal = 0;
  // false means no golden failed. Both goldens of step 20 match, which takes equal from 0 to 2.
  EXPECT_FALSE(app::compareScreenGoldens(options, game, 20, equal));
  EXPECT_EQ(equal, 2);
  EXPECT_EQ(drawnScreens, (std::vector<std::pair<bool, unsigned long>>{{false, 3}, {true, 1}}));

  // One panel, or more panels than the screen has V-blanks: the golden counts line.
  std::string out =
      stdoutOf([&] { EXPECT_TRUE(app::compareScreenGoldens(options, game, 21, equal)); });
  EXPECT_EQ(out,
            "FRAME screen_00021_a: the golden counts 1 panel calls, the port's screen has 5 "
            "frames\n");
  // Only the lives screen is removed, so "_a" still finds its event screen and only "_b" is
  // reported.
  game.screens = {event};
  out = stdoutOf([&] { EXPECT_TRUE(app::compareScreenGoldens(options, game, 20, equal)); });
  EXPECT_EQ(out, "FRAME DIFFERS at screen_00020_b: the port showed no lives screen in this step\n");
  // With no screens at all, the exact match below shows that only "_a", the first golden in sorted
  // order, is reported.
  game.screens.clear();
  out = stdoutOf([&] { EXPECT_TRUE(app::compareScreenGoldens(options, game, 20, equal)); });
  EXPECT_EQ(out, "FRAME DIFFERS at screen_00020_a: the port showed no screen in this step\n");
}

TEST_F(Goldens, ScreenGoldensExcuseOnlyDifferingPicturesWithPortArt) {
  sim::Simulation::Screen event;
  event.frames.resize(5);
  game.screens = {event};
  std::optional<render::Frame> screenPicture = flatFrame(8, 4, 2);
  options.screenRenderer = [&](const sim::GameState&, const sim::Simulation::Screen&,
                               unsigned long) { return screenPicture; };
  options.portArt = true;
  ASSERT_TRUE(
      app::writeGolden(files, dir.path(), "screen_00020_a", flatFrame(8, 4, 1), {{"panels", 4}}));
  int equal = 0;
  stdoutOf([&] { EXPECT_FALSE(app::compareScreenGoldens(options, game, 20, equal)); });
  // With port art on, a differing picture is passed, but a picture that cannot be drawn still
  // fails. Neither case is a match, so equal stays 0.
  screenPicture.reset();
  stdoutOf([&] { EXPECT_TRUE(app::compareScreenGoldens(options, game, 20, equal)); });
  EXPECT_EQ(equal, 0);
}

}  // namespace
