// The title and the attract sequence over the game fixture with small front-end ROM tables: the
// title's fresh state and cloud, hand-computed projected points, the code sequence, START, the
// attract sequence's beginning, its pages' timings with their scroll and fade lists, and its end.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "sim/state_fields.h"
#include "support/front_end_rom.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using Call = Simulation::SpriteCall;

struct TitleGame : testsupport::GameFixture {
  explicit TitleGame(const Change& extra = {})
      : GameFixture([extra](world::World& w, testsupport::RomBuilder& rom) {
          testsupport::addFrontEndRom(rom);
          if (extra) extra(w, rom);
        }) {}

  void run(uint8_t pad, int ticks) {
    for (int k = 0; k < ticks; ++k) {
      sim.step(pad, ++tick);
      ASSERT_EQ(sim.stopReason, "") << "at tick " << tick;
    }
  }

  int64_t tick = 0;
};

bool sameCall(const Call& a, const Call& b) {
  return a.x == b.x && a.y == b.y && a.frame == b.frame && a.flags == b.flags && a.tag == b.tag;
}

constexpr int32_t kTagCloud = 0x0153E4;
constexpr int32_t kTagTitleSprite = 0x0154E2;

TEST(Title, SetUpStartsFromAFreshState) {
  // A cloud of two points: row 0 column 0 and row 2 column 3, from the wave's entries 0, 128,
  // 39 and 167.
  TitleGame f([](world::World&, testsupport::RomBuilder& rom) {
    rom.words(0x15C60, {1}).words(0x15C60 + 128 - 6, {1});
    rom.words(0x15822, {200}).words(0x15822 + 2 * 128, {16});
    rom.words(0x15822 + 2 * 39, {255}).words(0x15822 + 2 * 167, {400});
  });
  Simulation& s = f.sim;
  s.refresh_hz = 60;
  s.language = 3;
  s.rng = 0x1234;
  s.tower_edge[5] = 9;
  s.score = 77;
  s.music = 9;
  s.lives = 4;
  s.front = 1;
  s.flags[0] = 1;
  s.sub_ram[10] = 3;
  s.title_ram[600] = 5;
  s.title_bonus = 1;
  s.setUpTitle();

  GameState expected;
  expected.refresh_hz = 60;
  expected.language = 3;
  expected.rng = 0x1234;
  expected.tower_edge[5] = 9;
  expected.front = 2;
  expected.area = 50;
  expected.actors = s.actors;
  expected.title_ram = s.title_ram;
  for (const StateField& row : stateFieldTable()) {
    EXPECT_TRUE(row.sameIn(s.state(), expected)) << row.name;
  }
  EXPECT_EQ(s.readLongAt(s.actors, 0), 0xFFFFFFFFu);  // area 50 has no creatures here
  EXPECT_EQ(s.currentArea, &f.world.mapless_areas[0]);
  EXPECT_EQ(s.cameraLimit, 0);

  struct Word {
    uint32_t address;
    int64_t value;
  };
  const Word words[] = {
      {0xFF83E0, 1},
      {0xFF83E2, 8},
      {0xFF83E4, 0x5A},
      {0xFF83E6, 0},
      {0xFF83E8, 0},
      {0xFF83EA, 0xFFFC},
      {0xFF83EC, 0x8002},
      {0xFF83F0, 632},
      {0xFF83F4, 0},
      {0xFF840C, 0},
      {0xFF840E, 0xFFFF},
      // The points {x, y, z}: S(i) is the low byte of 5 T(i) / 8 - 80, sign-extended.
      {0xFF846C, 45},
      {0xFF846E, 0xFFBA},
      {0xFF8470, 0xFFDD},
      {0xFF8472, 79},
      {0xFF8474, 0xFFAA},
      {0xFF8476, 0xFFF5},
      {0xFF8478, 0},
      // The dot frames by depth.
      {0xFF8CAC, 4},
      {0xFF8D86, 4},
      {0xFF8D88, 3},
      {0xFF8DAE, 3},
      {0xFF8DB0, 2},
      {0xFF8DD6, 2},
      {0xFF8DD8, 1},
      {0xFF8FFA, 1},
      {0xFF8FFC, 0},
  };
  for (const Word& w : words) {
    EXPECT_EQ(s.readTitleWord(w.address), w.value) << Simulation::hexAddress(w.address);
  }
  ASSERT_EQ(s.screens.size(), 1u);
  EXPECT_EQ(s.screens[0].number, 0);
  EXPECT_EQ(s.screens[0].language, 3);
  EXPECT_EQ(s.screens[0].frontMode, 2);
  ASSERT_EQ(s.screens[0].frames.size(), 1u);
  EXPECT_TRUE(s.screens[0].frames[0].empty());
  EXPECT_EQ(s.fadeVblanks, 10);

  // The next frames: the cloud's dots, then the title sprite.
  f.run(0, 1);
  const std::vector<Call>& frame = s.screens[0].frames[1];
  ASSERT_FALSE(frame.empty());
  EXPECT_TRUE(sameCall(frame.back(), {244, 334, 5, 16, kTagTitleSprite}));
  for (size_t k = 0; k + 1 < frame.size(); ++k) EXPECT_EQ(frame[k].tag, kTagCloud);
}

TEST(Title, AWorldWithoutArea50StopsTheTitle) {
  TitleGame f([](world::World& w, testsupport::RomBuilder&) { w.mapless_areas.clear(); });
  f.sim.goToTitle(false);
  EXPECT_EQ(f.sim.stopReason, "area 50's record (the title's actors) is missing from the world");
}

TEST(Title, TheTitleSpriteRunsItsScript) {
  TitleGame f;
  f.sim.goToTitle(false);
  const int64_t frames[] = {5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 8, 8, 8,
                            8, 8, 7, 7, 7, 7, 7, 6, 6, 6, 6, 6, 5, 5, 5, 5, 5, 6};
  for (int64_t frame : frames) {
    f.run(0, 1);
    EXPECT_EQ(f.sim.screens[0].frames.back().back().frame, frame) << "tick " << f.tick;
  }
}

// A sine table with the few values the projection below uses: sine 0 and cosine 1/2 at angle
// 0 (the spin and the third angle), sine -1 and cosine 0 at the tilt 50h that a flat wave gives.
TitleGame projectionGame() {
  return TitleGame([](world::World&, testsupport::RomBuilder& rom) {
    rom.words(0x148A0, {16384}).words(0x14820 + 0x50, {0x8000});
  });
}

void setPoints(Simulation& s, const std::vector<std::array<int64_t, 3>>& points) {
  for (size_t k = 0; k < points.size(); ++k) {
    for (size_t i = 0; i < 3; ++i) {
      s.writeTitleWord(0xFF846C + 6 * static_cast<uint32_t>(k) + 2 * static_cast<uint32_t>(i),
                       points[k][i]);
    }
  }
  s.writeTitleWord(0xFF83E2, 4 * static_cast<int64_t>(points.size()));
  s.writeTitleWord(0xFF83EA, 0);       // no spin
  s.writeTitleWord(0xFF83EC, 0x4000);  // scale 1/2
}

TEST(Title, TheCloudProjectsAndSortsItsPoints) {
  TitleGame f = projectionGame();
  Simulation& s = f.sim;
  s.setUpTitle();
  // With A = x/2, B = y/2, C = -B, D = C/2, E1 = A/2 and E2 = z (all rounded down), a point lands
  // at 280 + (E1/2 x 8192) / (2000h - D), 236 + (E2/2 x 8192) / (2000h - D), the divisions
  // truncating toward zero. The last point lies at depth 100, beyond the slots drawn.
  setPoints(s, {{40, -64, -8}, {-41, 30, 5}, {-41, 30, 5}, {0, -400, 0}});
  s.spriteCalls.clear();
  s.drawTitleCloud();
  EXPECT_EQ(s.readTitleWord(0xFF83E4), 0x50);
  struct Projected {
    int64_t x, y;
    uint32_t slot;
  };
  const Projected expected[] = {
      {285, 232, 0xFF8BCC}, {275, 237, 0xFF8B9C}, {275, 237, 0xFF8B9E}, {280, 236, 0xFF8C74}};
  for (uint32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s.readTitleWord(0xFF882C + 4 * k), expected[k].x);
    EXPECT_EQ(s.readTitleWord(0xFF882E + 4 * k), expected[k].y);
    EXPECT_EQ(s.readTitleWord(expected[k].slot), 4 * k);
  }
  EXPECT_EQ(s.readTitleWord(0xFF8BA0), 0xFFFF);
  // Drawn from the nearest slot down: point 0 in front, then the two at one depth.
  ASSERT_EQ(s.spriteCalls.size(), 3u);
  EXPECT_TRUE(sameCall(s.spriteCalls[0], {285, 232, 2, 16, kTagCloud}));
  EXPECT_TRUE(sameCall(s.spriteCalls[1], {275, 237, 3, 0, kTagCloud}));
  EXPECT_TRUE(sameCall(s.spriteCalls[2], {275, 237, 3, 0, kTagCloud}));
}

TEST(Title, APointAtTheViewDepthIsProjectedToTheCentre) {
  TitleGame f = projectionGame();
  Simulation& s = f.sim;
  s.setUpTitle();
  // D = 2000h: the point sits on the eye. Its slot lies 4000h bytes above the middle one,
  // outside the title RAM, where the walk for a free slot would never end.
  setPoints(s, {{0, -32768, 0}});
  EXPECT_THROW(s.drawTitleCloud(), Simulation::Stop);
  EXPECT_EQ(s.readTitleWord(0xFF882C), 280);
  EXPECT_EQ(s.readTitleWord(0xFF882E), 236);
  EXPECT_EQ(s.stopReason, "the title cloud's depth-slot walk from FFCBAC runs past FF900F");
}

TEST(Title, TheCodeSequenceOpensTheCodeMenu) {
  struct Press {
    uint8_t pad;
    int ticks;
    int64_t position;
    bool latch;
  };
  // The test sequence is A, B, C.
  const Press presses[] = {
      {0x40, 5, 1, true},   // a held byte advances once
      {0x50, 2, 1, true},   // anything while the latch is set is not compared
      {0x00, 3, 1, false},  // zeros are neutral
      {0x10, 1, 2, true},  {0x00, 1, 2, false},
      {0x08, 2, 0, false},  // a wrong byte starts over and sets no latch
      {0x40, 1, 1, true},   // so the first entry counts at once
      {0x00, 1, 1, false}, {0x10, 1, 2, true},
      {0x00, 4, 2, false},
  };
  TitleGame f;
  f.sim.goToTitle(false);
  for (const Press& p : presses) {
    SCOPED_TRACE(testing::Message() << "pad " << int{p.pad});
    f.run(p.pad, p.ticks);
    EXPECT_EQ(f.sim.front, 2);
    EXPECT_EQ(f.sim.readTitleWord(0xFF83F4), p.position);
    EXPECT_EQ((f.sim.title_code & 0x100) != 0, p.latch);
  }
  f.run(0x20, 1);
  EXPECT_EQ(f.sim.front, 5);
  EXPECT_EQ(f.sim.readTitleWord(0xFF83F4), 0);
  EXPECT_EQ(f.sim.screens.back().number, 19);
  EXPECT_EQ(f.sim.screens.back().language, 0);
}

TEST(Title, StartLeadsToTheStoryWithTheBonusOnlyForTheCombination) {
  struct Case {
    uint8_t pad;
    int64_t bonus;
  };
  for (const Case& c : {Case{0x80, 0}, Case{0xA9, 1}, Case{0x81, 0}, Case{0xE0, 0}}) {
    SCOPED_TRACE(int{c.pad});
    TitleGame f;
    f.sim.language = 2;
    f.sim.goToTitle(false);
    f.run(0, 10);
    f.sim.sounds.clear();
    f.run(c.pad, 1);
    EXPECT_EQ(f.sim.front, 3);
    EXPECT_EQ(f.sim.title_bonus, c.bonus);
    EXPECT_EQ(f.sim.fadeVblanks, 20);
    EXPECT_EQ(f.sim.screens.back().number, 17);
    EXPECT_EQ(f.sim.screens.back().language, 2);
    ASSERT_EQ(f.sim.sounds.size(), 1u);
    EXPECT_EQ(f.sim.sounds[0].number, 13u);
  }
}

// The checks of one attract page's Screen: its length, the scroll values around its rest and
// its leaving, and the fade's lag.
void checkPage(const Simulation::Screen& screen, int64_t page, bool fromRight) {
  SCOPED_TRACE(page);
  const size_t length = (fromRight ? 235 : 237) + (page == 7 ? 300 : 0);
  ASSERT_EQ(screen.frames.size(), length + 1);
  ASSERT_EQ(screen.scrollList.size(), length + 1);
  ASSERT_EQ(screen.fadeList.size(), length + 1);
  EXPECT_EQ(screen.number, 22 + page);
  const auto& scroll = screen.scrollList;
  const auto& fade = screen.fadeList;
  EXPECT_EQ(scroll[0], 0);
  EXPECT_EQ(scroll[1], fromRight ? 193 : -193);
  // At rest from the 67th V-blank (the 68th from the left): the next values are 0.
  const size_t rest = fromRight ? 67 : 68;
  EXPECT_NE(scroll[rest], 0);
  EXPECT_EQ(scroll[rest + 1], 0);
  const size_t leaves = rest + 102 + (page == 7 ? 300 : 0);
  EXPECT_EQ(scroll[leaves], 0);
  EXPECT_EQ(scroll[leaves + 1], fromRight ? -1 : 0);
  EXPECT_EQ(scroll[length], fromRight ? -192 : 192);
  // The fade-in shows level n - 1 on V-blank n; the fade-out starts the V-blank after the speed
  // reached 4 pixels and shows 0 on the page's last V-blank.
  for (size_t n = 1; n <= 17; ++n) EXPECT_EQ(fade[n], static_cast<int64_t>(n - 1)) << n;
  EXPECT_EQ(fade[length - 16], 16);
  for (size_t n = length - 15; n <= length; ++n) {
    EXPECT_EQ(fade[n], static_cast<int64_t>(length - n)) << n;
  }
  EXPECT_EQ(fade[0], 0);
}

TEST(Title, TheAttractSequenceAndItsPages) {
  TitleGame f;
  f.sim.language = 1;
  f.sim.goToTitle(false);
  f.sim.cram_line0 = 6;
  f.run(0, 631);
  EXPECT_EQ(f.sim.front, 2);
  f.run(0, 1);
  EXPECT_EQ(f.sim.front, 4);
  EXPECT_EQ(f.sim.fadeVblanks, 20);
  const size_t first = f.sim.screens.size() - 1;
  // The page's set-up frame draws the new picture where the last one stood, then the page comes
  // in from the right at 193.
  const Simulation::Screen& page0 = f.sim.screens[first];
  ASSERT_EQ(page0.frames[0].size(), 2u);
  EXPECT_TRUE(sameCall(page0.frames[0][0], {100, 66, testsupport::kPageFrameBase, 0, 0x0157E8}));
  f.run(0, 1);
  // V-blank 1 records the position before its move and draws the page after it: 193 - 5 + 1/16.
  EXPECT_EQ(page0.scrollList[1], 193);
  EXPECT_TRUE(
      sameCall(page0.frames[1][1], {200 + 188, 76, testsupport::kPageFrameBase + 1, 0, 0x0157E8}));

  f.run(0, 2186);
  EXPECT_EQ(f.sim.front, 4);
  f.run(0, 1);  // the 2188th V-blank: the ninth page's set-up, then the title
  EXPECT_EQ(f.sim.front, 2);
  EXPECT_EQ(f.sim.fadeVblanks, 20);
  ASSERT_EQ(f.sim.screens.size(), first + 10);
  for (int64_t page = 0; page < 8; ++page) {
    const Simulation::Screen& screen = f.sim.screens[first + static_cast<size_t>(page)];
    EXPECT_EQ(screen.language, page < 7 ? 1 : 0);
    EXPECT_EQ(screen.frontMode, 4);
    EXPECT_EQ(screen.colourLine0, 6);
    checkPage(screen, page, page % 2 == 0);
  }
  const Simulation::Screen& ninth = f.sim.screens[first + 8];
  EXPECT_EQ(ninth.number, 22);
  EXPECT_EQ(ninth.language, 0);
  EXPECT_EQ(ninth.frames.size(), 1u);
  EXPECT_EQ(f.sim.screens.back().number, 0);
  EXPECT_EQ(f.sim.readTitleWord(0xFF83F0), 632);  // a fresh title
  EXPECT_EQ(f.sim.att_side, 0);
}

TEST(Title, APadPressDuringTheAttractSequenceLeadsToTheStory) {
  struct Case {
    int before;  // V-blanks of the sequence before the press
    uint8_t pad;
    int64_t front, bonus;
  };
  const Case cases[] = {{99, 0x01, 3, 0}, {500, 0xA9, 3, 1}, {2187, 0x80, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TitleGame f;
    f.sim.goToTitle(false);
    f.sim.beginAttract();
    f.run(0, c.before);
    f.run(c.pad, 1);
    EXPECT_EQ(f.sim.front, c.front);
    EXPECT_EQ(f.sim.title_bonus, c.bonus);
    EXPECT_EQ(f.sim.fadeVblanks, 20);
  }
}

TEST(Title, TheWaveLookUp) {
  TitleGame f(
      [](world::World&, testsupport::RomBuilder& rom) { rom.words(0x15822 + 2 * 5, {200}); });
  struct Case {
    int64_t angle, scale, value;
  };
  const Case cases[] = {
      {0, 2, -1},       {5, 3, 0},     {5, 300, 84},
      {0x205, 300, 84}, {5, 1000, 25},  // 72000 kept to 16 bits is 6464
      {5, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.sim.titleWave(c.angle, c.scale), c.value) << c.angle << " x " << c.scale;
  }
}

}  // namespace
}  // namespace sim
