// The status bar's damage bar on the demo data, drawn by the game's own renderer: in an area
// after a hit and as the sea's air meter (the air left, 1/128 of its word a level), every level
// shows, the bar as long as the level (its right end at x 128 + level of the screen), so that a
// player sees the damage grow and the air run out before a life is lost. The sea and archery
// draw the bar's frame with its left end's patterns replaced by their own: archery's gauge shows
// each of its cells in that frame too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "demodata/subgame_play.h"
#include "render/tick_picture.h"
#include "sim/simulation.h"
#include "support/demo_data.h"

namespace {

using sim::Simulation;
using subgameplay::Play;

// The pieces' rows on the screen (sprite y 338, their colour in rows 1..6) and the columns round
// the bar's window (x 128..191).
constexpr int kPieceTop = 211;
constexpr int kPieceBottom = 216;
constexpr int kBandLeft = 112;
constexpr int kBandRight = 200;
constexpr int kLevels[] = {0, 1, 8, 9, 15, 16, 32, 47, 48, 63};
constexpr uint32_t kSeaOxygen = 0x9126;  // the sea's air word, 1FFFh full
// Archery's gauge (0..8 cells) and its stage (0 until the match starts); the cells' middles on
// the screen (sprite x 257 + 8k, y 336, their inside at 2..5 of their 7 x 6 pixels) and the
// colour-RAM index of a full cell's inside (line 3, colour 12).
constexpr uint32_t kArcheryGauge = 0x90DE;
constexpr uint32_t kArcheryStage = 0x9100;
constexpr int kCellX = 132;
constexpr int kCellY = 211;
constexpr uint8_t kFullCell = 3 * 16 + 12;

class StatusBar : public DemoRomTest {
 protected:
  // The picture of `game`'s last tick.
  static std::optional<render::Frame> picture(const Simulation& game) {
    EXPECT_TRUE(game.stopReason.empty()) << game.stopReason;
    static std::optional<Data> data = testsupport::demoData();
    EXPECT_TRUE(data);
    if (!data) return std::nullopt;
    std::optional<render::Frame> frame = render::renderTickFrame(*data, game);
    EXPECT_TRUE(frame);
    return frame;
  }

  // The bar's band in the picture a few ticks after `game`, with the damage at `level` and the
  // bar shown (its blinking frames running, as after a hit).
  static std::vector<uint8_t> barBand(Simulation game, int level) {
    if (game.in_subgame != 0) {
      // the middle of the level, so that the air the ticks below draw leaves it there
      game.writeSubWord(kSeaOxygen, int64_t{level} * 128 + 64);
    } else {
      game.damage = int64_t{level} << 16;
      game.damage_show = 120;
    }
    for (int64_t tick = 1; tick <= 3; ++tick) game.step(0, (int64_t{1} << 20) + tick);
    std::vector<uint8_t> band;
    std::optional<render::Frame> frame = picture(game);
    if (!frame) return band;
    for (int y = kPieceTop; y <= kPieceBottom; ++y) {
      for (int x = kBandLeft; x < kBandRight; ++x)
        band.push_back(frame->pixels[static_cast<size_t>(frame->width * y + x)]);
    }
    return band;
  }

  // How many columns of the band differ from the empty bar's.
  static int shownLength(const std::vector<uint8_t>& band, const std::vector<uint8_t>& empty) {
    const int width = kBandRight - kBandLeft;
    int length = 0;
    for (int x = 0; x < width; ++x) {
      bool differs = false;
      for (size_t k = static_cast<size_t>(x); k < band.size(); k += static_cast<size_t>(width))
        differs = differs || band[k] != empty[k];
      length += differs ? 1 : 0;
    }
    return length;
  }

  // Every level's bar differs from the lower ones and is as long as the level.
  static void expectEveryLevelShows(const Simulation& game, const std::string& where) {
    const std::vector<uint8_t> empty = barBand(game, 0);
    ASSERT_FALSE(empty.empty()) << where;
    int previous = -1;
    for (int level : kLevels) {
      const int length = shownLength(barBand(game, level), empty);
      EXPECT_LE(std::abs(length - level), 1)
          << where << ": level " << level << " shows " << length << " columns of the bar";
      EXPECT_GT(length, previous) << where << ": level " << level;
      previous = length;
    }
  }
};

TEST_F(StatusBar, TheDamageBarShowsEveryLevelInAnArea) {
  for (int64_t area : {21, 20, 2}) {
    Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(area, 160, 120));
    for (int64_t tick = 1; tick <= 20; ++tick) game.step(0, tick);
    ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
    ASSERT_EQ(game.area, area);
    expectEveryLevelShows(game, "area " + std::to_string(area));
  }
}

TEST_F(StatusBar, TheSeasAirMeterShowsEveryLevel) {
  Play play{Simulation(*world, *rom)};
  play.pictures = false;
  ASSERT_TRUE(subgameplay::enterSubgame(play, 3, 31, 1100, 40, sim::kPadRight, nullptr))
      << play.game.stopReason;
  ASSERT_EQ(play.game.mode, 2);
  // Down the plank to the trench's floor, under water.
  ASSERT_TRUE(play.until(0, 2000, [&] { return play.game.sub_phase == 1; }));
  ASSERT_TRUE(play.until(0, 20, [] { return false; }));
  ASSERT_NE(play.game.in_subgame, 0);
  expectEveryLevelShows(play.game, "the sea");
}

// The match's gauge with 0 to 6 cells full (7 adds a moving cell, 8 wins): as many full cells
// show, on one of two ticks (below 3 cells they blink).
TEST_F(StatusBar, TheArcheryGaugeShowsEveryCell) {
  Play play{Simulation(*world, *rom)};
  play.pictures = false;
  ASSERT_TRUE(subgameplay::chooseCodeMenuRow(play, 4)) << play.game.stopReason;
  ASSERT_EQ(play.game.mode, 5);
  ASSERT_TRUE(play.until(0, 1000, [&] { return play.game.readSubWord(kArcheryStage) != 0; }));
  ASSERT_NE(play.game.readSubWord(kArcheryStage), 0);
  for (int cells = 1; cells <= 6; ++cells) {
    Simulation game = play.game;
    game.writeSubWord(kArcheryGauge, cells);
    int shown = 0;
    for (int64_t tick = 1; tick <= 2; ++tick) {
      game.step(0, (int64_t{1} << 20) + tick);
      std::optional<render::Frame> frame = picture(game);
      if (!frame) return;
      int full = 0;
      for (int k = 0; k < 8; ++k)
        full +=
            frame->pixels[static_cast<size_t>(frame->width * kCellY + kCellX + 8 * k)] == kFullCell;
      shown = std::max(shown, full);
    }
    EXPECT_EQ(shown, cells) << "archery's gauge with " << cells << " cells";
  }
}

}  // namespace
