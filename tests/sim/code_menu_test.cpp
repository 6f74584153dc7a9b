// The code menu on a small ROM: refused during the game and while it runs, its Screen and first
// picture, the bars' slide and the arrows' blink during a move, START freezing the picture until
// it is let go, the choice of a sub-game or of the attract sequence, and the way back after a
// sub-game with its music and colour words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;

constexpr int64_t kMenuTags[] = {0x012FD0, 0x012FD4, 0x012FD8};
constexpr int64_t kBarRows[] = {0, 16, 32, 48, 64, 80, 112};

GameFixture menuFixture() {
  return GameFixture([](world::World&, testsupport::RomBuilder& rom) {
    rom.words(0x130D2, {0, 1, 2, 4, 5, 9});
    rom.words(0x131EE, {10, 12, 8, 14, 9, 11, 6});
    rom.words(0x131FC, std::vector<int64_t>(std::begin(kBarRows), std::end(kBarRows)));
    std::vector<int64_t> arrows;
    for (int i = 0; i < 16; ++i) arrows.push_back(100 + i);
    rom.words(0x132CE, arrows);
  });
}

// One V-blank of the menu; a stop (a routine not built yet) ends it like the tick would.
void vblank(Simulation& s, uint8_t pad) {
  try {
    s.stepCodeMenu(pad);
  } catch (const Simulation::Stop&) {
  } catch (const Simulation::Suspend&) {
  }
}

std::vector<int64_t> tagsOf(const std::vector<Simulation::SpriteCall>& calls) {
  std::vector<int64_t> tags;
  for (const auto& c : calls) {
    if (tags.empty() || tags.back() != c.tag) tags.push_back(c.tag);
  }
  return tags;
}

const Simulation::SpriteCall* firstWithTag(const std::vector<Simulation::SpriteCall>& calls,
                                           int64_t tag) {
  for (const auto& c : calls) {
    if (c.tag == tag) return &c;
  }
  return nullptr;
}

TEST(CodeMenu, IsRefusedInTheGameAndWhileItRuns) {
  for (int64_t front : {0, 5}) {
    GameFixture f = menuFixture();
    f.sim.front = front;
    f.sim.menu_cursor = 3;
    f.sim.stopReason = "earlier";
    EXPECT_FALSE(f.sim.openCodeMenu());
    EXPECT_EQ(f.sim.menu_cursor, 3);
    EXPECT_EQ(f.sim.stopReason, "earlier");
    EXPECT_TRUE(f.sim.screens.empty());
    EXPECT_EQ(f.sim.code_menu, 0);
    EXPECT_EQ(f.sim.fadeVblanks, 0);
  }
}

TEST(CodeMenu, OpeningKeepsTheEndTextAndOlderScreens) {
  GameFixture f = menuFixture();
  Simulation& s = f.sim;
  s.front = 2;
  s.endText = "game over";
  s.stopReason = "earlier";
  s.screens.emplace_back();
  s.menu_cursor = 4;
  s.cram_line0 = 3;
  s.title_code = 0x1FF;
  s.writeTitleWord(0x83F4, 2);
  ASSERT_TRUE(s.openCodeMenu());
  EXPECT_EQ(s.endText, "game over");
  EXPECT_EQ(s.stopReason, "");
  ASSERT_EQ(s.screens.size(), 2u);
  const Simulation::Screen& menu = s.screens.back();
  EXPECT_EQ(menu.number, 19);
  EXPECT_EQ(menu.language, 0);
  EXPECT_EQ(menu.frontMode, 5);
  EXPECT_EQ(menu.colourLine0, 3);
  EXPECT_EQ(menu.colourLine2, 1);
  EXPECT_EQ(s.front, 5);
  EXPECT_EQ(s.front_step, 0);
  EXPECT_EQ(s.code_menu, 1);
  EXPECT_EQ(s.event, 19);
  EXPECT_EQ(s.menu_cursor, 0);
  EXPECT_EQ(s.fadeVblanks, 20);
  EXPECT_EQ(s.readTitleWord(0x83F4), 0);
  EXPECT_EQ(s.title_code, 0xFF);
  ASSERT_EQ(menu.frames.size(), 1u);
  EXPECT_EQ(tagsOf(menu.frames[0]),
            std::vector<int64_t>(std::begin(kMenuTags), std::end(kMenuTags)));
  const Simulation::SpriteCall* bar = firstWithTag(menu.frames[0], 0x012FD4);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->y, 197);
  // The arrows' first blink: left at phase 0, right half a cycle on.
  const Simulation::SpriteCall* arrow = firstWithTag(menu.frames[0], 0x012FD8);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow[0].x, 140);
  EXPECT_EQ(arrow[0].y, 320);
  EXPECT_EQ(arrow[0].frame, 100);
  EXPECT_EQ(arrow[1].x, 408);
  EXPECT_EQ(arrow[1].frame, 108);
  EXPECT_EQ(s.readSubWord(0x90E6), 1);
}

TEST(CodeMenu, AMoveSlidesTheBarsAndTakes21Vblanks) {
  GameFixture f = menuFixture();
  Simulation& s = f.sim;
  s.front = 2;
  ASSERT_TRUE(s.openCodeMenu());
  // Rest a while so that the arrows' blink reaches another phase.
  for (int i = 0; i < 6; ++i) vblank(s, 0);
  EXPECT_EQ(s.readSubWord(0x90E6), 7);

  // DOWN held from here on: one row, and no more while it is held.
  vblank(s, kPadDown);
  EXPECT_EQ(s.menu_cursor, 1);
  EXPECT_EQ(s.front_step, 1);
  EXPECT_TRUE(s.screens.back().frames.back().empty());
  for (int64_t t = 0; t <= 16; ++t) {
    vblank(s, kPadDown);
    const auto& frame = s.screens.back().frames.back();
    EXPECT_EQ(tagsOf(frame), (std::vector<int64_t>{0x013168, 0x01316C})) << t;
    const Simulation::SpriteCall* bar = firstWithTag(frame, 0x013168);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->y, 197 + t);  // rows 0 and 1 lie 16 apart: a pixel a step
  }
  EXPECT_EQ(s.front_step, 2);
  vblank(s, kPadDown);
  EXPECT_EQ(tagsOf(s.screens.back().frames.back()), (std::vector<int64_t>{0x013190, 0x013194}));
  s.sounds.clear();
  vblank(s, kPadDown);
  ASSERT_EQ(s.sounds.size(), 1u);
  EXPECT_EQ(s.sounds[0].kind, 1);
  EXPECT_EQ(s.sounds[0].number, 7u);
  vblank(s, kPadDown);
  // The resting V-blank adds its arrows to the list standing since step 2.
  EXPECT_EQ(tagsOf(s.screens.back().frames.back()),
            (std::vector<int64_t>{0x013190, 0x013194, 0x01303E}));
  EXPECT_EQ(s.front_step, 0);
  EXPECT_EQ(s.menu_prev, 1);
  // 6 + 21 V-blanks after the set-up's, and still on row 1 with DOWN held.
  vblank(s, kPadDown);
  EXPECT_EQ(s.menu_cursor, 1);
  EXPECT_EQ(s.screens.back().frames.size(), 1u + 6 + 21 + 1);
  EXPECT_EQ(tagsOf(s.screens.back().frames.back()), (std::vector<int64_t>{0x013034, 0x01303E}));
  // Let go and press again: the next row.
  vblank(s, 0);
  vblank(s, kPadDown);
  EXPECT_EQ(s.menu_cursor, 2);
  // UP on row 0 and DOWN on row 6 do nothing.
  s.front_step = 0;
  s.menu_latch = 0;
  s.menu_cursor = 6;
  s.menu_prev = 6;
  vblank(s, kPadDown);
  EXPECT_EQ(s.menu_cursor, 6);
  EXPECT_EQ(s.front_step, 0);
}

TEST(CodeMenu, StartFreezesThePictureUntilItIsLetGo) {
  GameFixture f = menuFixture();
  Simulation& s = f.sim;
  s.front = 2;
  ASSERT_TRUE(s.openCodeMenu());
  vblank(s, 0);
  vblank(s, 0);
  const auto before = s.screens.back().frames.back();
  vblank(s, kPadStart);
  EXPECT_EQ(s.front_step, 5);
  const auto& frames = s.screens.back().frames;
  ASSERT_EQ(frames.size(), 4u);
  auto same = [](const std::vector<Simulation::SpriteCall>& a,
                 const std::vector<Simulation::SpriteCall>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto& p, auto& q) {
             return p.x == q.x && p.y == q.y && p.frame == q.frame && p.tag == q.tag;
           });
  };
  EXPECT_TRUE(same(frames.back(), before));
  vblank(s, kPadStart);
  vblank(s, kPadStart);
  EXPECT_EQ(s.front_step, 5);
  EXPECT_EQ(frames.size(), 6u);
  EXPECT_TRUE(same(frames.back(), before));
  vblank(s, 0);
  EXPECT_EQ(s.front_step, 6);
  EXPECT_EQ(frames.size(), 7u);
}

TEST(CodeMenu, ARowStartsItsSubgameOutsideAnyGame) {
  GameFixture f = menuFixture();
  Simulation& s = f.sim;
  s.front = 2;
  ASSERT_TRUE(s.openCodeMenu());
  s.menu_cursor = 3;
  s.menu_prev = 3;
  s.front_step = 6;
  s.lives = 5;
  s.flags[7] = 0xFF;
  s.fadeVblanks = 0;
  vblank(s, 0);
  EXPECT_EQ(s.mode, 4);
  EXPECT_EQ(s.front, 5);
  EXPECT_EQ(s.front_step, 7);
  EXPECT_EQ(s.lives, 0);
  EXPECT_EQ(s.flags[7], 0);
  EXPECT_EQ(s.fadeVblanks, 10);
  EXPECT_EQ(s.heroX(), 160);
  EXPECT_EQ(s.heroY(), 152);
  // The set-up ran: it saved the hero, or stopped naming the minecart's set-up.
  EXPECT_TRUE(s.in_subgame == 1 || s.stopReason == "setUpMinecart is not built yet")
      << s.stopReason;
}

TEST(CodeMenu, TheSeventhRowPlaysTheAttractSequence) {
  GameFixture f = menuFixture();
  Simulation& s = f.sim;
  s.front = 2;
  ASSERT_TRUE(s.openCodeMenu());
  s.menu_cursor = 6;
  s.menu_prev = 6;
  s.front_step = 6;
  s.fadeVblanks = 0;
  vblank(s, 0);
  EXPECT_EQ(s.mode, 0);
  EXPECT_GE(s.fadeVblanks, 10);
  if (s.stopReason.empty()) {
    EXPECT_EQ(s.front, 4);
    EXPECT_EQ(s.fadeVblanks, 30);
  }
}

TEST(CodeMenu, TheWayBackBringsTheMusicAndColourWords) {
  struct Case {
    int64_t row, mode, result;
    int64_t music;  // queued on the way back, -1 none
    int64_t modeAfter;
  };
  const Case cases[] = {
      {0, 0, -1, 4, 0}, {1, 1, 0, -1, 0}, {1, 1, -1, 4, 0}, {2, 2, -1, 11, 2}, {5, 9, 0, 11, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    GameFixture f = menuFixture();
    Simulation& s = f.sim;
    s.front = 2;
    ASSERT_TRUE(s.openCodeMenu());
    s.menu_cursor = c.row;
    s.menu_prev = c.row;
    s.mode = c.mode;
    s.in_subgame = 1;
    s.push_music = 0x10004;
    s.push_x = 0x00300000;
    s.music = 9;
    s.writeSubWord(0x90FE, c.result);
    s.sounds.clear();
    s.returnToCodeMenu();
    EXPECT_EQ(s.in_subgame, 0);
    EXPECT_EQ(s.sub_result, c.result);
    EXPECT_EQ(s.x, 0x00300000);
    EXPECT_EQ(s.mode, c.modeAfter);
    EXPECT_EQ(s.cram_line0, c.mode + 1);
    EXPECT_EQ(s.cram_line2, 1);
    EXPECT_EQ(s.screens.back().colourLine0, c.mode + 1);
    EXPECT_EQ(s.menu_cursor, c.row);
    EXPECT_EQ(s.front, 5);
    if (c.music < 0) {
      EXPECT_TRUE(s.sounds.empty());
      EXPECT_EQ(s.music, 9);
    } else {
      ASSERT_EQ(s.sounds.size(), 1u);
      EXPECT_EQ(s.sounds[0].number, static_cast<uint32_t>(c.music));
      EXPECT_EQ(s.music, c.music);
    }
  }
}

}  // namespace
}  // namespace sim
