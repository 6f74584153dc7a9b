// Headless runs on the demo data that compose every tick's picture: the front end from the
// language menu through the title, the attract pages, the code menu and the story into a new
// game, and every sub-game from the code menu left alone until it ends. The sub-games' wins and
// losses compose theirs in their own runs (subgame_play.h). With OVORO_PICTURE_DUMP naming a
// folder, every picture is also written there as a palette PNG, to look at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/palette_png.h"
#include "demodata/demo_rom_fixture.h"
#include "support/checked_output.h"
#include "support/tick_pictures.h"

namespace {

using sim::Simulation;

class PictureRuns : public DemoRomTest {
 protected:
  // One V-blank and its picture; false (and a failure) at a stop or a missing picture.
  bool tick(Simulation& game, uint8_t pad) {
    game.step(pad, ++tick_);
    if (!game.stopReason.empty()) {
      ADD_FAILURE() << game.stopReason << " at tick " << tick_;
      return false;
    }
    std::optional<render::Frame> frame = testsupport::expectTickPicture(game, tick_);
    if (HasFailure()) return false;
    dump(frame);
    return true;
  }
  bool hold(Simulation& game, uint8_t pad, int ticks) {
    for (int k = 0; k < ticks; ++k)
      if (!tick(game, pad)) return false;
    return true;
  }
  bool press(Simulation& game, uint8_t pad, int released = 1) {
    return hold(game, pad, 1) && hold(game, 0, released);
  }
  void dump(const std::optional<render::Frame>& frame) {
    const char* folder = std::getenv("OVORO_PICTURE_DUMP");
    if (folder == nullptr || !frame) return;
    char name[64];
    std::snprintf(name, sizeof name, "tick_%06lld.png", static_cast<long long>(tick_));
    writeIndexedPng(testsupport::checkedOutput(std::filesystem::path(folder) / name), frame->width,
                    frame->height, frame->pixels, cramToPngPalette(frame->cram));
  }

  int64_t tick_ = 0;
};

TEST_F(PictureRuns, TheFrontEndFromTheLanguageMenuIntoANewGame) {
  Simulation game(*world, *rom);
  game.refresh_hz = 50;
  game.goToTitle(true);
  ASSERT_EQ(game.stopReason, "");
  // A row down and START; the title left alone into the attract pages and back; the code
  // sequence into the code menu, its last row into the attract pages, a press there into the
  // story, START into the game.
  ASSERT_TRUE(press(game, sim::kPadDown, 25));
  ASSERT_TRUE(hold(game, sim::kPadStart, 3));
  ASSERT_TRUE(hold(game, 0, 1));
  ASSERT_EQ(game.front, 2);
  ASSERT_TRUE(hold(game, 0, 632 + 2188));
  ASSERT_EQ(game.front, 2);
  for (uint8_t pad : {0x40, 0x10, 0x20, 0x01, 0x02}) ASSERT_TRUE(press(game, pad));
  ASSERT_TRUE(hold(game, 0x20, 1));
  ASSERT_EQ(game.front, 5);
  ASSERT_TRUE(hold(game, 0, 5));
  for (int row = 0; row < 6; ++row) ASSERT_TRUE(press(game, sim::kPadDown, 25));
  ASSERT_TRUE(press(game, sim::kPadStart, 2));
  ASSERT_EQ(game.front, 4);
  ASSERT_TRUE(hold(game, 0, 100));
  ASSERT_TRUE(hold(game, sim::kPadRight, 1));
  ASSERT_EQ(game.front, 3);
  ASSERT_TRUE(hold(game, 0, 20));
  ASSERT_TRUE(hold(game, sim::kPadStart, 1));
  ASSERT_EQ(game.front, 0);
  ASSERT_TRUE(hold(game, 0, 100));
}

// Each row of the code menu chosen with the pad, its sub-game left alone until it ends or for
// 3000 V-blanks.
TEST_F(PictureRuns, EachSubgameFromTheCodeMenuLeftAlone) {
  const int64_t subgames[] = {0, 1, 2, 4, 5, 9};
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    Simulation game(*world, *rom);
    game.refresh_hz = 50;
    game.goToTitle(false);
    ASSERT_TRUE(game.openCodeMenu()) << game.stopReason;
    for (int k = 0; k < row; ++k) ASSERT_TRUE(press(game, sim::kPadDown, 24));
    ASSERT_TRUE(hold(game, sim::kPadStart, 2));
    ASSERT_TRUE(hold(game, 0, 2));
    ASSERT_EQ(game.in_subgame, 1);
    ASSERT_EQ(game.mode, subgames[row]);
    int ticks = 0;
    for (; ticks < 3000 && game.in_subgame != 0; ++ticks) ASSERT_TRUE(tick(game, 0));
    EXPECT_GT(ticks, 100);
    ASSERT_TRUE(hold(game, 0, 50));
  }
}

}  // namespace
