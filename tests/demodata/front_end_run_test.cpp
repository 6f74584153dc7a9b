// The front end on the demo data, in each of the five languages: the language menu's row and
// START, the title left alone through the eight attract pages and back, the code sequence into
// the code menu, its last row into the attract sequence, and a pad press through the story into a
// new game. Every Screen carries the language (0 on the code menu and on the last two pages). The
// code menu opens from each front-end screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/world.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace {

using sim::Simulation;

class FrontEndRun : public DemoRomTest {
 protected:
  // Steps with a pad byte for a number of ticks; false (and a failure) at any stop.
  bool hold(Simulation& game, uint8_t pad, int ticks) {
    for (int k = 0; k < ticks; ++k) {
      game.step(pad, ++tick_);
      if (!game.stopReason.empty()) {
        ADD_FAILURE() << game.stopReason << " at tick " << tick_;
        return false;
      }
    }
    return true;
  }
  // One press of a pad byte, then a release long enough for any move to finish.
  bool press(Simulation& game, uint8_t pad, int released = 1) {
    return hold(game, pad, 1) && hold(game, 0, released);
  }

  int64_t tick_ = 0;
};

TEST_F(FrontEndRun, EachLanguageThroughTheTitleAttractCodeMenuAndStoryIntoAGame) {
  for (int64_t language = 0; language < 5; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    Simulation game(*world, *rom);
    game.refresh_hz = 50;
    game.goToTitle(true);
    ASSERT_EQ(game.stopReason, "");
    ASSERT_EQ(game.front, 1);

    // The language menu: the row, then START pressed and let go.
    for (int64_t row = 0; row < language; ++row) ASSERT_TRUE(press(game, 0x02, 25));
    ASSERT_EQ(game.menu_cursor, language);
    ASSERT_TRUE(hold(game, 0x80, 3));
    ASSERT_EQ(game.front, 1);
    ASSERT_TRUE(hold(game, 0, 1));
    ASSERT_EQ(game.front, 2);
    EXPECT_EQ(game.language, language);
    const size_t titleScreen = game.screens.size() - 1;

    // The title left alone: the attract sequence on its 632nd V-blank, the title again 2188
    // V-blanks later.
    ASSERT_TRUE(hold(game, 0, 631));
    EXPECT_EQ(game.front, 2);
    ASSERT_TRUE(hold(game, 0, 1));
    EXPECT_EQ(game.front, 4);
    ASSERT_TRUE(hold(game, 0, 2187));
    EXPECT_EQ(game.front, 4);
    ASSERT_TRUE(hold(game, 0, 1));
    ASSERT_EQ(game.front, 2);
    ASSERT_EQ(game.screens.size(), titleScreen + 11);
    for (int64_t page = 0; page <= 8; ++page) {
      const Simulation::Screen& screen = game.screens[titleScreen + 1 + static_cast<size_t>(page)];
      EXPECT_EQ(screen.number, page < 8 ? 22 + page : 22);
      EXPECT_EQ(screen.frontMode, 4);
      EXPECT_EQ(screen.language, page <= 6 ? language : 0);
      EXPECT_EQ(screen.frames.size(), screen.scrollList.size());
      EXPECT_EQ(screen.frames.size(), screen.fadeList.size());
    }
    EXPECT_EQ(game.screens.back().number, 0);

    // The code sequence opens the code menu.
    for (uint8_t pad : {0x40, 0x10, 0x20, 0x01, 0x02}) ASSERT_TRUE(press(game, pad));
    EXPECT_EQ(game.front, 2);
    ASSERT_TRUE(hold(game, 0x20, 1));
    ASSERT_EQ(game.front, 5);
    ASSERT_TRUE(hold(game, 0, 5));

    // The code menu's last row: the attract sequence; a pad press there leads to the story.
    for (int row = 0; row < 6; ++row) ASSERT_TRUE(press(game, 0x02, 25));
    ASSERT_EQ(game.menu_cursor, 6);
    ASSERT_TRUE(press(game, 0x80, 2));
    ASSERT_EQ(game.front, 4);
    ASSERT_TRUE(hold(game, 0, 100));
    ASSERT_TRUE(hold(game, 0x08, 1));
    ASSERT_EQ(game.front, 3);
    ASSERT_TRUE(hold(game, 0, 20));
    ASSERT_TRUE(hold(game, 0x80, 1));
    ASSERT_EQ(game.front, 0);
    EXPECT_EQ(game.area, 21);
    EXPECT_EQ(game.language, language);

    // Every Screen after the choice carries the language, but the code menu and the last two
    // pages; the language menu carries the one it was opened with.
    ASSERT_EQ(game.screens.front().frontMode, 1);
    EXPECT_EQ(game.screens.front().language, 0);
    int pagesSeen = 0;
    for (size_t k = 1; k < game.screens.size(); ++k) {
      const Simulation::Screen& screen = game.screens[k];
      ASSERT_NE(screen.frontMode, 0);
      ASSERT_NE(screen.frontMode, 1);
      if (screen.frontMode == 4) ++pagesSeen;
      const bool lastPages = screen.frontMode == 4 && (pagesSeen % 9 == 8 || pagesSeen % 9 == 0);
      const bool neutral = screen.frontMode == 5 || lastPages;
      EXPECT_EQ(screen.language, neutral ? 0 : language)
          << "Screen " << screen.number << " of mode " << screen.frontMode;
    }
    ASSERT_TRUE(hold(game, 0, 300));
  }
}

// F12 at the front end: the code menu opens from the language menu, the title, the attract
// sequence and the story, and runs on from there.
TEST_F(FrontEndRun, TheCodeMenuOpensFromEachFrontEndScreen) {
  Simulation game(*world, *rom);
  game.refresh_hz = 50;
  game.goToTitle(true);
  ASSERT_EQ(game.stopReason, "");
  auto opensThere = [&](int64_t front) {
    SCOPED_TRACE("front " + std::to_string(front));
    ASSERT_EQ(game.front, front);
    Simulation copy = game;
    ASSERT_TRUE(copy.openCodeMenu()) << copy.stopReason;
    EXPECT_EQ(copy.front, 5);
    ASSERT_FALSE(copy.screens.empty());
    EXPECT_EQ(copy.screens.back().frontMode, 5);
    EXPECT_EQ(copy.screens.back().language, 0);
    EXPECT_TRUE(hold(copy, 0, 50));
    EXPECT_EQ(copy.front, 5);
  };
  opensThere(1);
  ASSERT_TRUE(hold(game, 0x80, 3));
  ASSERT_TRUE(hold(game, 0, 1));
  opensThere(2);
  ASSERT_TRUE(hold(game, 0, 632));
  opensThere(4);
  ASSERT_TRUE(hold(game, 0, 100));
  ASSERT_TRUE(hold(game, 0x08, 1));
  opensThere(3);
}

}  // namespace
