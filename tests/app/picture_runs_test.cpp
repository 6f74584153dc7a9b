// Headless runs on the demo data that compose every tick's picture: the front end from the
// language menu through the title, the story and the attract pages into a new game, and the
// sub-games from the code menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/screen_goldens.h"
#include "core/palette_png.h"
#include "render/subgame_pictures.h"
#include "support/demo_data.h"

namespace {

using sim::Simulation;

class PictureRuns : public testing::Test {
 protected:
  void SetUp() override {
    data = testsupport::demoData();
    ASSERT_TRUE(data);
  }

  // One V-blank and its picture; false (and a failure) at a stop or a missing picture.
  bool tick(Simulation& game, uint8_t pad) {
    game.step(pad, ++tick_);
    if (!game.stopReason.empty()) {
      ADD_FAILURE() << game.stopReason << " at tick " << tick_;
      return false;
    }
    std::optional<render::Frame> frame = app::tickPicture(*data, game);
    // A sub-game without a picture shows the black one.
    const bool black =
        game.in_subgame != 0 && game.screen_kind == 0 && !render::subgameHasFrame(game.mode);
    if (!black && !frame) {
      ADD_FAILURE() << "no picture at tick " << tick_ << " (front " << game.front << ", screen "
                    << game.screen_kind << ", sub-game " << game.in_subgame << ")";
      return false;
    }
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
  // With OVORO_PICTURE_DUMP set to a folder, every picture is written there as a palette PNG.
  void dump(const std::optional<render::Frame>& frame) {
    const char* folder = std::getenv("OVORO_PICTURE_DUMP");
    if (folder == nullptr || !frame) return;
    char name[64];
    std::snprintf(name, sizeof name, "tick_%06lld.png", static_cast<long long>(tick_));
    writeIndexedPng(std::filesystem::path(folder) / name, frame->width, frame->height,
                    frame->pixels, cramToPngPalette(frame->cram));
  }

  std::optional<Data> data;
  int64_t tick_ = 0;
};

TEST_F(PictureRuns, TheFrontEndFromTheLanguageMenuIntoANewGame) {
  Simulation game(data->world, *data->romView);
  game.refresh_hz = 50;
  game.goToTitle(true);
  ASSERT_EQ(game.stopReason, "");
  // The language menu: a row down, START pressed and let go; the title left alone into the
  // attract pages and back; the code sequence into the code menu, its last row into the attract
  // pages, a press there into the story, START into the game.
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

// The sub-games the program runs, each chosen from the code menu with the pad and left alone
// until it ends (the sea drowns the hero; the tower's villain wins) or for 3000 V-blanks.
TEST_F(PictureRuns, TheSubgamesFromTheCodeMenu) {
  struct Row {
    int row;
    int64_t subgame;
  };
  for (const Row& row : {Row{2, 2}, Row{5, 9}}) {
    SCOPED_TRACE(row.row);
    Simulation game(data->world, *data->romView);
    game.refresh_hz = 50;
    game.goToTitle(false);
    ASSERT_TRUE(game.openCodeMenu()) << game.stopReason;
    for (int k = 0; k < row.row; ++k) ASSERT_TRUE(press(game, sim::kPadDown, 24));
    ASSERT_TRUE(hold(game, sim::kPadStart, 2));
    ASSERT_TRUE(hold(game, 0, 2));
    ASSERT_EQ(game.in_subgame, 1);
    ASSERT_EQ(game.mode, row.subgame);
    int pictures = 0;
    for (int k = 0; k < 3000 && game.in_subgame != 0; ++k) {
      ASSERT_TRUE(tick(game, 0));
      ++pictures;
    }
    EXPECT_GT(pictures, 100);
  }
}

}  // namespace
