// Sprite calls and animation: the runaway guard, compiled-in scripts, animated blocks, objects
// lying in the area, the inventory panel, the phase rotation, and the star count display.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "sim/animation.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"
#include "support/small_world.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using Call = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;

std::vector<Call> callsOf(const std::vector<Simulation::SpriteCall>& calls) {
  std::vector<Call> out;
  for (const Simulation::SpriteCall& c : calls) out.emplace_back(c.x, c.y, c.frame, c.flags, c.tag);
  return out;
}

template <typename Routine>
std::string stopOf(Simulation& sim, Routine routine) {
  try {
    routine();
  } catch (const Simulation::Stop&) {
    return sim.stopReason;
  }
  return {};
}

TEST(SpriteCalls, TheTwentyThousandAndFirstOfATickStopsWithItsPlace) {
  GameFixture f;
  f.sim.drawSprite(-1, 65536 + 5, 0x12345, 0x80, 0x00153C);
  EXPECT_EQ(callsOf(f.sim.spriteCalls), (std::vector<Call>{{65535, 5, 0x2345, 0x80, 0x153C}}));
  EXPECT_EQ(f.sim.tickSpriteCalls.size(), 1u);
  for (int i = 1; i < 20000; ++i) f.sim.drawSprite(0, 0, 0, 0, 0x002B5E);
  EXPECT_EQ(f.sim.tickSpriteCalls.size(), 20000u);
  EXPECT_TRUE(f.sim.stopReason.empty());
  EXPECT_EQ(stopOf(f.sim, [&] { f.sim.drawSprite(0, 0, 0, 0, 0x00634C); }),
            "a runaway drawing loop at $00634C");
  EXPECT_EQ(f.sim.tickSpriteCalls.size(), 20001u);
}

TEST(SpriteCalls, TheGuardCountsEachVblankListOfATickOnItsOwn) {
  // A screen played whole inside one tick draws list after list: 45000 calls in the tick, none
  // of them a runaway.
  GameFixture f;
  for (int list = 0; list < 3; ++list) {
    f.sim.startSpriteList();
    for (int i = 0; i < 15000; ++i) f.sim.drawSprite(0, 0, 0, 0, 0x003090);
  }
  EXPECT_TRUE(f.sim.stopReason.empty()) << f.sim.stopReason;
  EXPECT_EQ(f.sim.tickSpriteCalls.size(), 45000u);
  // A list that never ends inside such a tick still stops at its 20001st call.
  f.sim.startSpriteList();
  for (int i = 0; i < 20000; ++i) f.sim.drawSprite(0, 0, 0, 0, 0x002B5E);
  EXPECT_TRUE(f.sim.stopReason.empty());
  EXPECT_EQ(stopOf(f.sim, [&] { f.sim.drawSprite(0, 0, 0, 0, 0x00634C); }),
            "a runaway drawing loop at $00634C");

  // A list carried over from the last tick counts only this tick's calls.
  GameFixture g;
  g.sim.startSpriteList();
  for (int i = 0; i < 15000; ++i) g.sim.drawSprite(0, 0, 0, 0, 0x003090);
  g.sim.tickSpriteCalls.clear();
  for (int i = 0; i < 15000; ++i) g.sim.drawSprite(0, 0, 0, 0, 0x003090);
  EXPECT_TRUE(g.sim.stopReason.empty()) << g.sim.stopReason;
  EXPECT_EQ(g.sim.spriteCalls.size(), 30000u);
}

TEST(SpriteCalls, TheHeroFacingLeftIsDrawnMirrored) {
  // Bit 7 of the frame word marks the left-facing frames: the call carries the horizontal flip,
  // not the bit itself (which the sprite table would add to the pattern number).
  GameFixture f;
  f.sim.flag_82e4 = 1;  // no animation step: the frame word stays as set
  for (const auto& [frame, flags] : {std::pair<int64_t, int32_t>{0x05, 0}, {0x85, 1}, {0x80, 1}}) {
    f.sim.sprite_frame = frame;
    f.sim.spriteCalls.clear();
    f.sim.drawHero();
    ASSERT_FALSE(f.sim.spriteCalls.empty());
    EXPECT_EQ(f.sim.spriteCalls.back().flags, flags) << frame;
    EXPECT_EQ(f.sim.spriteCalls.back().tag, 0x153C);
  }
}

TEST(Scripts, CountDownThenAdvanceAndHoldOnTheLoop) {
  // Area 6's passage: frames 0..4, then frame 4 held.
  const int64_t passage[] = {8, 4, 0, 1, 2, 3, 4, -1};
  Bytes record = {0, 0, 0, 0, 0xFF, 0xFF};  // a reset record: countdown 0, index FFFFh
  std::vector<int64_t> shown;
  for (int v = 0; v < 9 * 7; ++v) {
    stepScript(record, 0, passage, 8);
    const int64_t frame = record[0] << 8 | record[1];
    if (shown.empty() || shown.back() != frame) shown.push_back(frame);
  }
  EXPECT_EQ(shown, (std::vector<int64_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(record[4] << 8 | record[5], 4);

  // Countdown 1 only counts down; countdown 0 reloads the delay and advances.
  Bytes counting = {0, 1, 0, 1, 0, 1};
  stepScript(counting, 0, passage, 8);
  EXPECT_EQ(counting, (Bytes{0, 1, 0, 0, 0, 1}));
  stepScript(counting, 0, passage, 8);
  EXPECT_EQ(counting, (Bytes{0, 2, 0, 8, 0, 2}));
  // An index past the script (a damaged record) restarts at the loop index.
  Bytes wild = {0, 0, 0, 0, 0x12, 0x34};
  stepScript(wild, 0, passage, 8);
  EXPECT_EQ(wild, (Bytes{0, 4, 0, 8, 0, 4}));
}

world::Area animatedArea(std::vector<world::Animation> animations) {
  world::Area area = testsupport::smallArea(21, 4);
  area.animations = std::move(animations);
  return area;
}

TEST(BlockAnimations, StepEachRecordAndRefuseWhatDoesNotHold) {
  GameFixture f;
  f.sim.resetBlockAnimations();
  Bytes reset(64);
  for (size_t at = 0; at < 64; at += 8) reset[at + 4] = reset[at + 5] = 0xFF;
  EXPECT_EQ(f.sim.block_anims, reset);

  const world::Area area = animatedArea({{0, 1, 1, {0x100, 0x101, 0x102}}, {0, 2, 0, {0x200}}});
  Bytes bytes = reset;
  std::vector<std::pair<int64_t, int64_t>> tiles;  // record 0's and record 1's tile words
  for (int v = 0; v < 8; ++v) {
    ASSERT_TRUE(stepBlockAnimations(bytes, area));
    tiles.emplace_back(bytes[0] << 8 | bytes[1], bytes[8] << 8 | bytes[9]);
  }
  // Record 0 changes every second V-blank and loops onto frame 1; record 1 every third.
  const std::vector<std::pair<int64_t, int64_t>> expected = {
      {0x100, 0x200}, {0x100, 0x200}, {0x101, 0x200}, {0x101, 0x200},
      {0x102, 0x200}, {0x102, 0x200}, {0x101, 0x200}, {0x101, 0x200}};
  EXPECT_EQ(tiles, expected);

  // Nine animations do not fit 64 bytes: nothing changes.
  const world::Area nine = animatedArea(std::vector<world::Animation>(9, {0, 1, 0, {1}}));
  Bytes untouched = reset;
  EXPECT_FALSE(stepBlockAnimations(untouched, nine));
  EXPECT_EQ(untouched, reset);
  // A loop index that names no frame fails once the list wraps; the records before it stay
  // stepped.
  const world::Area badLoop = animatedArea({{0, 0, 0, {7}}, {0, 0, 3, {1, 2}}});
  Bytes stepped = reset;
  EXPECT_TRUE(stepBlockAnimations(stepped, badLoop));
  EXPECT_TRUE(stepBlockAnimations(stepped, badLoop));
  EXPECT_FALSE(stepBlockAnimations(stepped, badLoop));
  EXPECT_EQ(stepped[0] << 8 | stepped[1], 7);

  GameFixture g(
      [&](world::World& w, testsupport::RomBuilder&) { w.areas[2].animations = nine.animations; });
  g.sim.area = 21;
  ASSERT_TRUE(g.sim.lookUpArea());
  EXPECT_EQ(stopOf(g.sim, [&] { g.sim.stepAreaBlockAnimations(); }),
            "an animated block list FFBBD2 does not hold");
}

TEST(ObjectSprites, DrawnWhenInTheAreaAndOnScreen) {
  GameFixture f;
  f.sim.area = 21;
  f.sim.camera_x = 300;
  struct Record {
    int64_t area, x, y, frame;
  };
  const Record records[] = {{21, 284, 40, 2}, {21, 285, 50, 3}, {21, 619, 60, 4},
                            {21, 620, 70, 5}, {20, 400, 80, 6}, {-1, 400, 90, 7}};
  for (size_t k = 0; k < 6; ++k) {
    f.sim.writeWordAt(f.sim.objects, 16 * k, records[k].area);
    f.sim.writeWordAt(f.sim.objects, 16 * k + 2, records[k].x);
    f.sim.writeWordAt(f.sim.objects, 16 * k + 4, records[k].y);
    f.sim.writeWordAt(f.sim.objects, 16 * k + 10, records[k].frame);
    f.sim.writeLongAt(f.sim.objects_here, 4 * k, 0xFFFFAC62u + 16 * k);
  }
  // Entries past the 62 records are passed over.
  f.sim.writeLongAt(f.sim.objects_here, 24, 0xFFFFAC62u + 16 * 62);
  f.sim.writeLongAt(f.sim.objects_here, 28, 0xFFFFAC52u);
  f.sim.objects_here_count = 8;
  f.sim.drawObjects();
  EXPECT_EQ(callsOf(f.sim.spriteCalls),
            (std::vector<Call>{{113, 178, 3, 0, 0x2B5E}, {447, 188, 4, 0, 0x2B5E}}));
}

TEST(Panel, InventoryObjectsAndBoxes) {
  GameFixture f;
  for (size_t k = 0; k < 62; ++k) f.sim.writeWordAt(f.sim.objects, 16 * k + 10, 100 + k);
  const int64_t inventory[] = {-1, 3, -1, 5, 7};
  for (size_t w = 0; w < 5; ++w) f.sim.writeWordAt(f.sim.inventory, 2 * w, inventory[w]);
  f.sim.writeWordAt(f.sim.inv_timers, 0, 200);
  f.sim.writeWordAt(f.sim.inv_timers, 6, 10);
  f.sim.drawInventoryPanel();
  EXPECT_EQ(callsOf(f.sim.spriteCalls), (std::vector<Call>{{261, 328, 72, 0, 0x2FF0},
                                                           {301, 328, 72, 0, 0x3000},
                                                           {200, 328, 103, 0, 0x3076},
                                                           {290, 328, 105, 0, 0x3030},
                                                           {330, 328, 107, 0, 0x3030},
                                                           {232, 320, 51, 0, 0x3090},
                                                           {264, 320, 51, 0, 0x3090},
                                                           {296, 320, 51, 0, 0x3090},
                                                           {328, 320, 51, 0, 0x3090}}));
}

TEST(Phases, TurnEverySixVblanks) {
  GameFixture f;
  for (size_t w = 0; w < 4; ++w) f.sim.writeWordAt(f.sim.hazard_phases, 2 * w, 40 + w);
  for (size_t w = 0; w < 6; ++w) f.sim.writeWordAt(f.sim.star_phases, 2 * w, 52 + w);
  f.sim.star_phase_timer = 3;
  std::vector<int64_t> firstHazard;
  std::vector<int64_t> firstStar;
  for (int v = 0; v < 13; ++v) {
    f.sim.rotatePhases();
    firstHazard.push_back(f.sim.readWordAt(f.sim.hazard_phases, 0));
    firstStar.push_back(f.sim.readWordAt(f.sim.star_phases, 0));
  }
  EXPECT_EQ(firstHazard,
            (std::vector<int64_t>{43, 43, 43, 43, 43, 43, 42, 42, 42, 42, 42, 42, 41}));
  EXPECT_EQ(firstStar, (std::vector<int64_t>{52, 52, 52, 57, 57, 57, 57, 57, 57, 56, 56, 56, 56}));
  EXPECT_EQ(f.sim.readWordAt(f.sim.hazard_phases, 6), 40);
}

// The star count's ROM: digit 0 a ring of 12 cells, 7 a bar and a stem (7 cells), any other
// digit its middle cell; the places' words number themselves (the word at 3D5Eh + 2j is j).
GameFixture starFixture() {
  return GameFixture([](world::World&, testsupport::RomBuilder& rom) {
    std::vector<uint8_t> glyphs(150, 0);
    for (int v = 0; v < 10; ++v) {
      for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 3; ++c) {
          bool on = r == 2 && c == 1;
          if (v == 0) on = r == 0 || r == 4 || c != 1;
          if (v == 7) on = r == 0 || c == 2;
          glyphs[15 * v + 3 * r + c] = on ? 1 : 0;
        }
      }
    }
    rom.bytes(0x3E4E, glyphs);
    std::vector<int64_t> places(118);
    for (size_t j = 0; j < places.size(); ++j) places[j] = static_cast<int64_t>(j);
    rom.words(0x3D5E, places);
    rom.words(0x148A0, {0x7FFF}).words(0x14820, {0});
  });
}

TEST(StarCount, DigitsWithoutLeadingZerosAsPoints) {
  struct Case {
    int64_t starsLeft;
    int64_t after;
    std::vector<std::pair<int64_t, int64_t>> firstPoints;
    int64_t points;
  };
  // The place of row r, column c of shown digit s' with e digits dropped: byte 48r + 16s' + 4c
  // + 8e, word half that.
  const Case cases[] = {
      {8, 7, {{8, 9}, {10, 11}, {12, 13}, {36, 37}}, 7},  // one digit in slot 2
      {1, 0, {{8, 9}, {10, 11}, {12, 13}, {32, 33}}, 12},
      {0, 0, {{8, 9}, {10, 11}, {12, 13}, {32, 33}}, 12},
      {12, 11, {{54, 55}, {62, 63}}, 2},  // two digits, slots 1 and 2
      {1124, 1123, {{50, 51}, {58, 59}, {66, 67}}, 3},
  };
  for (const Case& c : cases) {
    GameFixture f = starFixture();
    f.sim.stars_left = c.starsLeft;
    f.sim.buildStarCount();
    EXPECT_EQ(f.sim.stars_left, c.after) << c.starsLeft;
    EXPECT_EQ(f.sim.star_points_n, c.points) << c.starsLeft;
    for (size_t i = 0; i < c.firstPoints.size(); ++i) {
      EXPECT_EQ(f.sim.readSignedWordAt(f.sim.star_points, 4 * i), c.firstPoints[i].first)
          << c.starsLeft << " point " << i;
      EXPECT_EQ(f.sim.readSignedWordAt(f.sim.star_points, 4 * i + 2), c.firstPoints[i].second)
          << c.starsLeft << " point " << i;
    }
    EXPECT_EQ(f.sim.readLongAt(f.sim.star_points, 4 * static_cast<size_t>(c.points)), 0x44454C21u);
    EXPECT_EQ(f.sim.star_angle, 180);
    EXPECT_EQ(f.sim.star_scale, 0x7FFF);
    EXPECT_EQ(f.sim.star_show, 200);
  }
}

TEST(StarRing, PointsOnScreenAndTheCloudShrinksTurnsAndGrows) {
  GameFixture f = starFixture();
  for (size_t w = 0; w < 6; ++w) f.sim.writeWordAt(f.sim.star_phases, 2 * w, 52 + w);
  const int64_t xs[] = {-176, -175, 161, 162};
  for (size_t i = 0; i < 4; ++i) f.sim.writeWordAt(f.sim.star_points, 4 * i, xs[i]);
  f.sim.star_points_n = 4;
  f.sim.star_angle = 0;
  f.sim.star_scale = 0x7FFF;
  f.sim.star_show = 100;
  f.sim.drawStarRing();
  EXPECT_EQ(callsOf(f.sim.spriteCalls),
            (std::vector<Call>{{113, 224, 54, 0x10, 0x3B8C}, {447, 224, 55, 0x10, 0x3B8C}}));

  struct Case {
    int64_t show, angle, scale;
    int64_t showAfter, angleAfter, scaleAfter;
  };
  const Case cases[] = {
      {100, 0, 0x7FFF, 99, 0, 0x7DEF},  // shrinking, not turning at angle 0
      {100, 8, 0x2500, 99, 4, 0x2400},  // turning by -4, the scale held at 2400h
      {41, 8, 0x2400, 40, 0, 0x2610},   // the last turn: -8, or to 0 when -4 reaches it
      {41, 4, 0x2400, 40, 0, 0x2610},  {41, 2, 0x2400, 40, 0x1FA, 0x2610},
      {40, 6, 0x2610, 39, 2, 0x2820},  // growing from then on
      {0, 6, 0x2610, 0, 6, 0x2610},    // nothing shown
  };
  for (const Case& c : cases) {
    GameFixture g = starFixture();
    g.sim.star_points_n = 1;
    g.sim.star_show = c.show;
    g.sim.star_angle = c.angle;
    g.sim.star_scale = c.scale;
    g.sim.drawStarRing();
    EXPECT_EQ(g.sim.star_show, c.showAfter) << c.show << " " << c.angle;
    EXPECT_EQ(g.sim.star_angle, c.angleAfter) << c.show << " " << c.angle;
    EXPECT_EQ(g.sim.star_scale, c.scaleAfter) << c.show << " " << c.angle;
  }
}

}  // namespace
}  // namespace sim
