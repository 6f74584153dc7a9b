// The routines of areas 0 to 25 on small worlds: the collision bytes they open and close (and
// skip where a narrow bitmap lacks them), their sprite calls, deaths and restart points, the
// places that trigger a sub-game, a throw or a hint, and the two faults they stop on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/simulation.h"
#include "support/area_routine_fixture.h"

namespace sim {
namespace {

using testsupport::areaRoutineFixture;
using testsupport::bindArea;
using testsupport::Call;
using testsupport::callsTagged;
using testsupport::kAreaFrames;
using testsupport::putHero;
using testsupport::soundsOf;
using testsupport::stopOf;

// Frame numbers in the expected sprite calls are written as offsets from this base, so `b + 6`
// means the seventh frame of the area's set.
constexpr int32_t b = kAreaFrames;

// ---- Collision bytes --------------------------------------------------------------------------

TEST(AreaRoutines, CollisionBytesOpenedAndClosed) {
  // Each row seeds the listed `collision` indices with `before`, runs the area handler once, and
  // expects every one of them to read `after`.
  struct Case {
    const char* what;
    int area;
    int columns;
    // Sets the flag that chooses between the open and shut result before the handler runs; area
    // 15's row sets nothing.
    std::function<void(Simulation&)> setUp;
    uint8_t before;
    std::vector<size_t> bytes;
    uint8_t after;
  };
  // The results show which bits each routine touches. Area 8 clears bit 3 (FFh to F7h). Area 11
  // sets bits 5 and 6 and keeps bit 0 (01h to 61h). When shut, area 13 sets 80h on its wall bytes
  // and 40h on its ledge bytes. The shared byte 584 gets both, C0h. When open, area 13 clears
  // those bits: FFh becomes 7Fh on the wall and 3Fh on the shared byte.
  const Case cases[] = {
      {"area 0's ledge",
       0,
       46,
       [](Simulation& s) { s.flag_82b1 = 1; },
       0x00,
       {506, 509, 521, 539},
       0x04},
      {"area 8's gate", 8, 30, [](Simulation& s) { s.flag_82ce = 1; }, 0xFF, {310, 319, 328}, 0xF7},
      {"area 11's post", 11, 98, [](Simulation& s) { s.flag_82b0 = 1; }, 0x01, {1134, 1137}, 0x61},
      {"area 13's wall shut",
       13,
       50,
       [](Simulation& s) { s.flag_82bd = 0; },
       0x00,
       {578, 581},
       0x80},
      {"area 13's shared byte shut",
       13,
       50,
       [](Simulation& s) { s.flag_82bd = 0; },
       0x00,
       {584},
       0xC0},
      {"area 13's ledge shut",
       13,
       50,
       [](Simulation& s) { s.flag_82bd = 0; },
       0x00,
       {587, 590},
       0x40},
      {"area 13 open", 13, 50, [](Simulation& s) { s.flag_82bd = 1; }, 0xFF, {578, 581}, 0x7F},
      {"area 13 open, shared byte",
       13,
       50,
       [](Simulation& s) { s.flag_82bd = 1; },
       0xFF,
       {584},
       0x3F},
      {"area 15's bubble stop is taken away again",
       15,
       38,
       [](Simulation&) {},
       0x03,
       {421, 424, 427, 430},
       0x01},
      {"area 17's passage",
       17,
       50,
       [](Simulation& s) {
         // The passage row needs both the flag and the animation record, whose step lands in the
         // 7D7Eh sequence built by the fixture below.
         s.flag_82e1 = 1;
         s.writeWordAt(s.a17_anims, 6, 7);  // steps to frame 8 of 7D7Eh
         // Words 8 and 10 of the record are zeroed so that only word 6 decides where the step
         // lands.
         s.writeWordAt(s.a17_anims, 8, 0);
         s.writeWordAt(s.a17_anims, 10, 0);
       },
       0xFF,
       {543},
       0x07},
  };
  // A fresh fixture for each row keeps flags and collision bytes from one case out of the next.
  for (const Case& c : cases) {
    // Every fixture builds the 7D7Eh sequence; only the area 17 row steps its record into it.
    auto f = areaRoutineFixture(c.area, c.columns, [](world::World&, testsupport::RomBuilder& rom) {
      rom.sequence(0x7D7E, 5, 0, {8});
    });
    bindArea(f.sim, c.area);
    putHero(f.sim, 60, 100);
    // The bytes are seeded before `setUp`, so the handler always starts from the row's known
    // `before` value.
    for (const size_t at : c.bytes) f.sim.collision[at] = c.before;
    c.setUp(f.sim);
    f.sim.runAreaHandler();
    for (const size_t at : c.bytes) {
      // The message names both the case and the byte, so a failure points at the exact index.
      EXPECT_EQ(f.sim.collision[at], c.after) << c.what << ", byte " << at;
    }
  }
}

TEST(AreaRoutines, ANarrowBitmapKeepsOnlyTheBytesItHas) {
  // 43 columns hold 516 collision bytes: area 0's ledge writes 506..515 and skips the rest.
  auto f = areaRoutineFixture(0, 43);
  // The same ledge as the first collision row, but in a bitmap too short for bytes 521 and 539.
  bindArea(f.sim, 0);
  putHero(f.sim, 60, 100);
  f.sim.flag_82b1 = 1;
  // 516 bytes over 43 columns is 12 per column. The 46-column fixture above has 552, enough for
  // byte 539.
  ASSERT_EQ(f.sim.collision.size(), 516u);
  f.sim.collision[506] = 0;
  f.sim.collision[515] = 0;
  // An empty stop message means the handler raised no fault while writing past the end of the
  // bitmap.
  EXPECT_EQ(stopOf(f.sim, [&] { f.sim.runAreaHandler(); }), "");
  EXPECT_EQ(f.sim.collision[506], 0x04);
  EXPECT_EQ(f.sim.collision[515], 0x04);
  // The bitmap is not grown to fit the skipped bytes.
  EXPECT_EQ(f.sim.collision.size(), 516u);
}

// ---- Sprite calls -----------------------------------------------------------------------------

TEST(AreaRoutines, Area0sFigureFollowsTheHeroAndBlinksOnlyLookingAhead) {
  // One row per hero x, giving the frame that area 0's figure is expected to be drawn with.
  struct Case {
    int64_t hx;
    int32_t frame;
  };
  // The rows straddle each edge where the frame changes: 315|316, 390|391 and 530|531. Only frame
  // `b + 1` goes with the blink call.
  const Case cases[] = {{315, b + 1}, {316, b + 6}, {390, b + 6}, {391, b + 1},
                        {456, b + 5}, {530, b + 5}, {531, b + 1}};
  for (const Case& c : cases) {
    auto f = areaRoutineFixture(0, 46);
    bindArea(f.sim, 0);
    putHero(f.sim, c.hx, 100);
    // With the camera at 100, the figure's world x of 415 is drawn at 415 - 100 + 128 = 443.
    f.sim.camera_x = 100;
    // A blink lowers `a0_blink` from 3 to 2, so the counter shows whether a blink ran.
    f.sim.a0_blink = 3;
    f.sim.area_timer = 50;
    f.sim.runAreaHandler();
    // Exactly one 5E02h call is expected, at the fixed position, whatever frame is chosen.
    EXPECT_EQ(callsTagged(f.sim, 0x005E02),
              (std::vector<Call>{{415 - 100 + 128, 256, c.frame, 0, 0x005E02}}))
        << c.hx;
    // Only the `b + 1` frame comes with the 5DF4h call and the counter drop.
    const bool blinks = c.frame == b + 1;
    EXPECT_EQ(callsTagged(f.sim, 0x005DF4).size(), blinks ? 1u : 0u) << c.hx;
    EXPECT_EQ(f.sim.a0_blink, blinks ? 2 : 3) << c.hx;
  }
}

TEST(AreaRoutines, Area0AwakeStepsItsFirstFigureOnlyNearTheScreen) {
  // Camera 200 counts as near the figure and camera 480 as far from it.
  for (const int64_t camera : {200, 480}) {
    auto f = areaRoutineFixture(0, 46);
    bindArea(f.sim, 0);
    putHero(f.sim, 60, 100);
    // The flag that puts area 0 in its awake state.
    f.sim.flag_811a = 1;
    f.sim.camera_x = camera;
    // Both animation records restart at 0, so their first step can be read back.
    resetSequence(f.sim.a0_anim1, 0);
    resetSequence(f.sim.a0_anim2, 0);
    f.sim.runAreaHandler();
    const bool near = camera == 200;
    // The first V-blank of a script shows its first frame.
    const std::vector<Call> awake = {{439 - 200 + 128, 168, b + 2, 0, 0x005E44}};
    EXPECT_EQ(callsTagged(f.sim, 0x005E44), near ? awake : std::vector<Call>{});
    // The first record advances to 2 only when near. The second advances to 8 on either camera,
    // because it steps every V-blank.
    EXPECT_EQ(f.sim.readWordAt(f.sim.a0_anim1, 0), near ? 2u : 0u);
    EXPECT_EQ(f.sim.readWordAt(f.sim.a0_anim2, 0), 8u) << "stepped every V-blank";
  }
}

TEST(AreaRoutines, FixedSpritesOfAreas18And22) {
  auto f = areaRoutineFixture(22, 20, [](world::World&, testsupport::RomBuilder& rom) {
    // The 843Eh sequence holds entries {3, 4}. The step to entry 1 therefore yields frame `b + 4`.
    rom.sequence(0x843E, 4, 0, {3, 4});
  });
  bindArea(f.sim, 22);
  f.sim.camera_x = 0;
  // With the camera at 0, the sprite's x is just 195 plus the 128 offset.
  f.sim.runAreaHandler();
  // A record of zeros steps to entry 1.
  EXPECT_EQ(callsTagged(f.sim, 0x00843C),
            (std::vector<Call>{{195 + 128, 264, b + 4, 0, 0x00843C}}));

  // Area 18's sinking column: w825e 70 gives r = 35, three pieces from y (35 AND 15) + 193.
  auto g = areaRoutineFixture(18, 57);
  // Area 18 is checked in a second fixture, so area 22's calls are not mixed with its own.
  bindArea(g.sim, 18);
  putHero(g.sim, 60, 100);
  g.sim.camera_x = 1700;
  g.sim.w825e = 70;
  g.sim.runAreaHandler();
  // 35 AND 15 is 3, so the top piece sits at y 196 and the next two are 16 apart. The lowest piece
  // uses frame `b + 12` and the others `b + 11`. Screen x 59 + 128 with camera 1700 puts the
  // column at world x 1759.
  EXPECT_EQ(callsTagged(g.sim, 0x007F16),
            (std::vector<Call>{{59 + 128, 196, b + 11, 0, 0x007F16},
                               {59 + 128, 212, b + 11, 0, 0x007F16},
                               {59 + 128, 228, b + 12, 0, 0x007F16}}));
  EXPECT_EQ(g.sim.side_82c9, 0);
  // The handler also stores frame `b + 7` in word 28 of `frame_bases`.
  EXPECT_EQ(g.sim.readWordAt(g.sim.frame_bases, 28), static_cast<uint32_t>(b + 7));
}

TEST(AreaRoutines, Area15sSluiceShutUsesRowTen) {
  auto f = areaRoutineFixture(15, 38);
  bindArea(f.sim, 15);
  putHero(f.sim, 60, 100);
  f.sim.camera_x = 900;
  // A clear `flag_82cb` draws the sluice shut, which is the case that selects row ten.
  f.sim.flag_82cb = 0;
  f.sim.runAreaHandler();
  // Frame word 20: k = 10, A[10] = 0 and B[10] = 8.
  EXPECT_EQ(callsTagged(f.sim, 0x00761E),
            (std::vector<Call>{{80 + 128, 233, b + 20, 0, 0x00761E}}));
  EXPECT_EQ(callsTagged(f.sim, 0x00766C),
            (std::vector<Call>{{120 + 128, 225, b + 21, 0, 0x00766C}}));
  // Word 26 of `frame_bases` is expected to hold 40 after the shut draw.
  EXPECT_EQ(f.sim.readWordAt(f.sim.frame_bases, 26), 40u);
}

// ---- Deaths and restart points ----------------------------------------------------------------

TEST(AreaRoutines, DeathsAndRestartPoints) {
  // One row per death check: the hero's position, whether he is already dying, and the restart
  // point, damage and pixel x expected afterwards.
  struct Case {
    const char* what;
    int area;
    int columns;
    int64_t hx, hy;
    int64_t dyingBefore;
    std::function<void(Simulation&)> setUp;
    int64_t restartX, restartY, restartArea;
    // A damage of 0 means no death is expected; the `dying` check reads it that way.
    int64_t damage;
    int64_t hxAfter;
  };
  const auto none = [](Simulation&) {};
  // Area 0's ledge sets restart (1275, 144, 0) unless the hero is already dying; then the 5, 6, 7
  // sentinel stays but the damage is still set. Area 1's gap pulls x 1290 or 1285 back to its edge
  // at 1284, and x 1284 stays. With `flag_82c8` lit there is no death and no pull. Area 16's shot
  // restarts at x 1427, or at 1670 once the middle is passed.
  const Case cases[] = {
      {"area 0's ledge", 0, 46, 1350, 170, 0, none, 1275, 144, 0, 0x10000, 1350},
      {"area 0's ledge while dying", 0, 46, 1350, 170, 1, none, 5, 6, 7, 0x10000, 1350},
      {"area 1's gap", 1, 56, 1290, 150, 0, none, 1218, 160, 1, 0x8000, 1284},
      {"area 1's gap at its edge", 1, 56, 1284, 150, 0, none, 1218, 160, 1, 0x8000, 1284},
      {"area 1's gap while dying", 1, 56, 1285, 150, 1, none, 5, 6, 7, 0x8000, 1284},
      {"area 1's gap lit", 1, 56, 1290, 150, 0, [](Simulation& s) { s.flag_82c8 = 1; }, 5, 6, 7, 0,
       1290},
      {"area 16's shot", 16, 55, 1400, 100, 0,
       [](Simulation& s) {
         // The shot record is marked in use in word 0. Its longs at 2 and 6 hold x and y in 16.16,
         // right on the hero.
         s.writeWordAt(s.shots, 0, 1);
         s.writeLongAt(s.shots, 2, 1400 * 65536);
         s.writeLongAt(s.shots, 6, 100 * 65536);
       },
       1427, 136, 16, 0x20000, 1400},
      {"area 16's shot past the middle", 16, 55, 1400, 100, 0,
       [](Simulation& s) {
         // These two marks move area 16's restart x from 1427 to 1670.
         s.flag_8301 = 1;
         s.writeByteAt(s.item_flags, 6, 1);
         s.writeWordAt(s.shots, 0, 1);
         s.writeLongAt(s.shots, 2, 1400 * 65536);
         s.writeLongAt(s.shots, 6, 100 * 65536);
       },
       1670, 136, 16, 0x20000, 1400},
  };
  for (const Case& c : cases) {
    auto f = areaRoutineFixture(c.area, c.columns);
    bindArea(f.sim, c.area);
    putHero(f.sim, c.hx, c.hy);
    // `x` is 16.16. A known fraction lets the last check confirm that pulling the hero back
    // changes only the whole part.
    f.sim.x += 0x1234;
    // The camera sits 150 pixels left of the hero in every row.
    f.sim.camera_x = c.hx - 150;
    f.sim.dying = c.dyingBefore;
    // Sentinel values 5, 6 and 7 show whether a routine left the restart point alone.
    f.sim.restart_x = 5;
    f.sim.restart_y = 6;
    f.sim.restart_area = 7;
    f.sim.flag_82eb = 1;                    // area 1's walker stays out of it
    f.sim.writeWordAt(f.sim.a16, 6, 100);   // area 16's swinger holds its fire
    f.sim.writeWordAt(f.sim.a16, 10, 100);  // and its swing
    c.setUp(f.sim);
    f.sim.runAreaHandler();
    // A row that starts dying still expects `dying` to be 1, since its damage is nonzero.
    EXPECT_EQ(f.sim.dying, c.damage == 0 ? 0 : 1) << c.what;
    EXPECT_EQ(f.sim.restart_x, c.restartX) << c.what;
    EXPECT_EQ(f.sim.restart_y, c.restartY) << c.what;
    EXPECT_EQ(f.sim.restart_area, c.restartArea) << c.what;
    EXPECT_EQ(f.sim.damage, c.damage) << c.what;
    EXPECT_EQ(f.sim.heroX(), c.hxAfter) << c.what;
    EXPECT_EQ(f.sim.x & 0xFFFF, 0x1234) << c.what << ": the fraction is kept";
  }
}

TEST(AreaRoutines, Area10sHazardMovesItsRestartPoints) {
  struct Case {
    int64_t x, y, area;
    bool touching;
    int64_t wantX, wantY, wantArea;
  };
  // The hazard rewrites restart points it knows: (1958, 24) becomes (940, 64) and (144, 152)
  // becomes (772, 64). A point in area 9, or any point it does not know, becomes (1435, 56) in
  // area 10. When the hero does not touch the hazard, the point is kept.
  const Case cases[] = {{1958, 24, 10, true, 940, 64, 10},
                        {144, 152, 10, true, 772, 64, 10},
                        {1958, 24, 9, true, 1435, 56, 10},
                        {300, 40, 10, true, 1435, 56, 10},
                        {1958, 24, 10, false, 1958, 24, 10}};
  for (const Case& c : cases) {
    auto f = areaRoutineFixture(10, 64, [](world::World&, testsupport::RomBuilder& rom) {
      // The rectangle keeps the restart point (a negative restart area).
      rom.words(0x3644, {600, 100, 40, 40, -1, 0, 0});
    });
    bindArea(f.sim, 10);
    // x 610 is the touching position and 700 the one that misses.
    putHero(f.sim, c.touching ? 610 : 700, 110);
    // `guard10` 4 is the lying state reached in the knocked-guard test below; it keeps the guard
    // out of this check.
    f.sim.guard10 = 4;
    f.sim.writeWordAt(f.sim.platform_recs, 0, 9);  // the bobbing platform, which he is not on
    f.sim.restart_x = c.x;
    f.sim.restart_y = c.y;
    f.sim.restart_area = c.area;
    // Calls area 10's update directly rather than through the area handler.
    f.sim.updateArea10();
    EXPECT_EQ(f.sim.restart_x, c.wantX);
    EXPECT_EQ(f.sim.restart_y, c.wantY);
    EXPECT_EQ(f.sim.restart_area, c.wantArea);
    EXPECT_EQ(f.sim.dying, c.touching ? 1 : 0);
  }
}

// ---- Triggers ---------------------------------------------------------------------------------

TEST(AreaRoutines, Area16sCartHidesTheHeroThenRequestsTheMinecart) {
  auto f = areaRoutineFixture(16, 55, [](world::World&, testsupport::RomBuilder& rom) {
    rom.sequence(0x7C56, 2, 0, {0, 1});
  });
  bindArea(f.sim, 16);
  // The cart's two longs are set in 16.16 to whole values 100 and 110.
  f.sim.writeLongAt(f.sim.a16_exit, 0, 100 * 65536);
  f.sim.writeLongAt(f.sim.a16_exit, 4, 110 * 65536);
  // At x 126 the cart does not take the hero; one pixel left, at 125, it does.
  putHero(f.sim, 126, 140);
  f.sim.stepExitCart();
  EXPECT_EQ(f.sim.flag_82f3, 0);
  putHero(f.sim, 125, 140);
  f.sim.stepExitCart();
  // Taking the hero moves him to x -32 and sets `flag_82f3` and `flag_82bf` to FFh.
  EXPECT_EQ(f.sim.heroX(), -32);
  EXPECT_EQ(f.sim.flag_82f3, 0xFF);
  EXPECT_EQ(f.sim.flag_82bf, 0xFF);
  // Half a pixel down a V-blank: its whole y passes 114 on the tenth.
  int vblanks = 0;
  // Bounded at 20 V-blanks so that a cart that never finishes fails the count instead of looping.
  while (f.sim.mode == 0 && vblanks < 20) {
    f.sim.stepExitCart();
    ++vblanks;
  }
  EXPECT_EQ(vblanks, 10);
  // Mode 4 is the minecart request named in the test.
  EXPECT_EQ(f.sim.mode, 4);
  // By then the cart's word 0 has gone from 100 to 90.
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.a16_exit, 0), 90);
}

TEST(AreaRoutines, Area20sBirdThrowsTheHeroBackAtTheEnd) {
  // 2815 is the last x that is not thrown. In both cases the hero ends at x 2815, so 2816 is
  // pulled back by one.
  for (const int64_t hx : {2815, 2816}) {
    auto f = areaRoutineFixture(20, 90);
    bindArea(f.sim, 20);
    putHero(f.sim, hx, 100);
    f.sim.camera_x = 2700;
    f.sim.runAreaHandler();
    const bool thrown = hx == 2816;
    EXPECT_EQ(f.sim.heroX(), 2815);
    // The throw sets an upward speed of -3F000h and jump state 2, and plays sound 4.
    EXPECT_EQ(f.sim.vy, thrown ? -0x3F000 : 0);
    EXPECT_EQ(f.sim.jump, thrown ? 2 : 0);
    EXPECT_EQ(soundsOf(f.sim, 1), thrown ? std::vector<int64_t>{4} : std::vector<int64_t>{});
    // The bird is drawn once whether or not it throws.
    EXPECT_EQ(callsTagged(f.sim, 0x00816E).size(), 1u);
  }
}

TEST(AreaRoutines, Area21sFirstHintAfter600Vblanks) {
  auto f = areaRoutineFixture(21, 20, [](world::World&, testsupport::RomBuilder& rom) {
    std::vector<int64_t> bounce(32);
    // Each entry equals its index, so the y offset in the expected call can be read straight back
    // from the table.
    for (int i = 0; i < 32; ++i) bounce[static_cast<size_t>(i)] = i;
    rom.words(0xC674, bounce);
  });
  bindArea(f.sim, 21);
  putHero(f.sim, 300, 149);
  f.sim.camera_x = 121;
  // Timer and phase both start at 0, so the count to the first hint starts from scratch.
  f.sim.hint_timer = 0;
  f.sim.hint_phase = 0;
  int first = -1;
  // The call list is cleared each V-blank, so `first` records the V-blank on which the pointer
  // first appears: 601, after 600 of waiting.
  for (int v = 1; v <= 602 && first < 0; ++v) {
    f.sim.spriteCalls.clear();
    f.sim.updateHints();
    if (!callsTagged(f.sim, 0x0083EA).empty()) first = v;
  }
  EXPECT_EQ(first, 601);
  EXPECT_EQ(callsTagged(f.sim, 0x0083EA),
            (std::vector<Call>{{233 - 121, 1 + 182, b + 5, 0, 0x0083EA}}));
  // Further right the pointer waits; touching the start box moves on to the next hint.
  f.sim.camera_x = 122;
  f.sim.spriteCalls.clear();
  f.sim.updateHints();
  EXPECT_TRUE(f.sim.spriteCalls.empty());
  // Moving the hero to (110, 40) touches the start box. That sets `flag_82fd` and resets the hint
  // timer.
  putHero(f.sim, 110, 40);
  f.sim.updateHints();
  EXPECT_EQ(f.sim.flag_82fd, 0xFF);
  EXPECT_EQ(f.sim.hint_timer, 0);
}

TEST(AreaRoutines, Area9sCreatureThrowsTheHeroBackUnlessStunned) {
  for (const int64_t stun : {0, 1}) {
    auto f = areaRoutineFixture(9, 44);
    bindArea(f.sim, 9);
    putHero(f.sim, 1000, 100);
    // Fields of the area 9 record are addressed by name through `area9FieldOffset`; `cstate` 1
    // with `cx` 961 puts the creature 39 pixels left of the hero.
    f.sim.writeWordAt(f.sim.area9, area9FieldOffset("cstate"), 1);
    f.sim.writeWordAt(f.sim.area9, area9FieldOffset("cx"), 961);
    f.sim.stun = stun;
    f.sim.camera_x = 800;
    f.sim.stepPatroller();
    // The creature moves to state 2 and `c22` becomes 1 whether or not it is stunned.
    EXPECT_EQ(f.sim.readWordAt(f.sim.area9, area9FieldOffset("cstate")), 2u);
    EXPECT_EQ(f.sim.readWordAt(f.sim.area9, area9FieldOffset("c22")), 1u);
    // Unstunned, it throws the hero up at -3F000h, sets restart area 9 and sets the energy ramp.
    // Stunned, all three stay 0.
    EXPECT_EQ(f.sim.vy, stun != 0 ? 0 : -0x3F000);
    EXPECT_EQ(f.sim.restart_area, stun != 0 ? 0 : 9);
    EXPECT_EQ(f.sim.energy_ramp, stun != 0 ? 0 : 0x801E);
    // Drawn before it turns round.
    ASSERT_EQ(callsTagged(f.sim, 0x006C2C).size(), 1u);
    // The fourth field of a call is the one the walker test fills from its direction; 0 here is
    // the creature's facing before it turns.
    EXPECT_EQ(std::get<3>(callsTagged(f.sim, 0x006C2C)[0]), 0);
  }
}

TEST(AreaRoutines, Area9sFallerIsAPlatformOnlyInItsSecondFall) {
  auto f = areaRoutineFixture(
      9, 44, [](world::World&, testsupport::RomBuilder& rom) { rom.sequence(0x6A82, 0, 0, {8}); });
  bindArea(f.sim, 9);
  // The same fixture is reused for all three states. The call list and platform table are cleared
  // on each pass.
  for (const int64_t state : {0, 2, 3}) {
    f.sim.spriteCalls.clear();
    std::fill(f.sim.platforms.begin(), f.sim.platforms.end(), 0);
    // The same timer and 16.16 position are written each pass, so only the state differs between
    // runs.
    f.sim.writeWordAt(f.sim.area9, area9FieldOffset("state"), state);
    f.sim.writeWordAt(f.sim.area9, area9FieldOffset("timer"), 5);
    f.sim.writeLongAt(f.sim.area9, area9FieldOffset("x"), 300 * 65536);
    f.sim.writeLongAt(f.sim.area9, area9FieldOffset("y"), 100 * 65536);
    f.sim.stepFaller();
    const bool platform = state == 3;
    EXPECT_EQ(callsTagged(f.sim, 0x006A72).size(), platform ? 1u : 0u) << state;
    // Only state 3 draws the 6A72h call and writes the platform long; states 0 and 2 leave both
    // empty.
    EXPECT_EQ(f.sim.readLongAt(f.sim.platforms, 0), platform ? 0xFFFF9F24u : 0u) << state;
    if (platform) {
      // The platform record's word 28 takes the faller's y of 100.
      EXPECT_EQ(f.sim.readWordAt(f.sim.platform_recs, 28), 100u);
    }
  }
}

TEST(AreaRoutines, Area1sWalkerTurnsAndJumpsAtExactPlaces) {
  struct Case {
    int64_t x;
    int64_t direction;
    int64_t xAfter;
    int64_t directionAfter;
    int64_t jump;
  };
  // Direction 1 walks left and 0 walks right, one pixel a V-blank. At 262 and 1720 the walker
  // turns round in place instead of moving. A jump is set at 1114 when walking left and at 1452
  // when walking right. It is tested on the x before the move: 1115 walking left reaches 1114
  // without jumping.
  const Case cases[] = {{263, 1, 262, 1, 0},   {262, 1, 262, 0, 0},   {1719, 0, 1720, 0, 0},
                        {1720, 0, 1720, 1, 0}, {1114, 1, 1113, 1, 1}, {1114, 0, 1115, 0, 0},
                        {1452, 0, 1453, 0, 1}, {1452, 1, 1451, 1, 0}, {1115, 1, 1114, 1, 0}};
  for (const Case& c : cases) {
    auto f = areaRoutineFixture(1, 56);
    bindArea(f.sim, 1);
    // Word 0 is the walker's x, the long at 4 its 16.16 y, word 14 its direction and word 26 its
    // jump.
    f.sim.writeWordAt(f.sim.a1_walker, 0, c.x);
    f.sim.writeLongAt(f.sim.a1_walker, 4, 100 * 65536);
    f.sim.writeWordAt(f.sim.a1_walker, 14, c.direction);
    f.sim.camera_x = c.x - 100;
    f.sim.stepWalker();
    EXPECT_EQ(f.sim.readWordAt(f.sim.a1_walker, 0), c.xAfter) << c.x;
    EXPECT_EQ(f.sim.readWordAt(f.sim.a1_walker, 14), c.directionAfter) << c.x;
    EXPECT_EQ(f.sim.readWordAt(f.sim.a1_walker, 26), c.jump) << c.x;
    // With the camera at x - 100, the screen x is the move plus 100 plus 128, and the y is 100 +
    // 136. The flip field follows the new direction.
    EXPECT_EQ(callsTagged(f.sim, 0x006062),
              (std::vector<Call>{{static_cast<int32_t>(c.xAfter - c.x + 100 + 128), 100 + 136,
                                  b + 6, c.directionAfter != 0 ? 1 : 0, 0x006062}}))
        << c.x;
  }
}

// ---- Area 10's shaft and area 13's platform ---------------------------------------------------

TEST(AreaRoutines, Area10sShaftGrowsEveryNinthVblankThenReleasesTheHero) {
  auto f = areaRoutineFixture(10, 64);
  bindArea(f.sim, 10);
  putHero(f.sim, 1440, 150);
  f.sim.guard10 = 4;
  // Both flags start at FFh; the release clears them.
  f.sim.flag_82de = 0xFF;
  f.sim.flag_82bf = 0xFF;
  f.sim.camera_x = 1300;
  std::vector<int64_t> steps;
  int released = 0;
  for (int v = 1; v <= 90 && released == 0; ++v) {
    // The platform table is cleared each V-blank, so the check after the loop sees only what the
    // last update wrote.
    std::fill(f.sim.platforms.begin(), f.sim.platforms.end(), 0);
    const int64_t before = f.sim.w8316;
    f.sim.updateArea10();
    if (f.sim.w8316 != before) steps.push_back(f.sim.w8316);
    if (f.sim.flag_82df != 0) released = v;
  }
  // Only changed values are recorded; 4 and 8 never appear as recorded values. The release comes
  // on V-blank 81, nine times nine.
  EXPECT_EQ(steps, (std::vector<int64_t>{1, 2, 3, 5, 6, 7, 9, 10}));
  EXPECT_EQ(released, 81);
  EXPECT_EQ(f.sim.flag_82de, 0);
  EXPECT_EQ(f.sim.flag_82bf, 0);
  EXPECT_EQ(f.sim.readLongAt(f.sim.platforms, 0), 0xA9E4u);
  // At 10: two middle pieces, then the top piece of row 2.
  f.sim.spriteCalls.clear();
  f.sim.updateArea10();
  // With the camera at 1300, the shaft's x is 146 + 128 on screen. The middle pieces are 32 apart
  // at y 176 and 144, and the top piece sits above them at y 112.
  EXPECT_EQ(callsTagged(f.sim, 0x007054),
            (std::vector<Call>{{146 + 128, 176, b + 18, 0, 0x007054},
                               {146 + 128, 144, b + 18, 0, 0x007054}}));
  EXPECT_EQ(callsTagged(f.sim, 0x00706C),
            (std::vector<Call>{{146 + 128, 112, b + 16, 0, 0x00706C}}));
}

TEST(AreaRoutines, Area10sShaftStopsOnANegativeW8316) {
  auto f = areaRoutineFixture(10, 64);
  bindArea(f.sim, 10);
  putHero(f.sim, 1440, 150);
  // `flag_82df` is the release flag that the loop above waits for; the shaft is set up as already
  // released.
  f.sim.flag_82df = 0xFF;
  f.sim.camera_x = 1300;
  // FFFFh in the word reads as negative, and the update stops with a fault instead of drawing.
  f.sim.w8316 = 0xFFFF;
  EXPECT_EQ(stopOf(f.sim, [&] { f.sim.updateArea10(); }),
            "w8316 is negative: area 10's shaft has no top piece for it");
}

TEST(AreaRoutines, Area13sPlatformRises317VblanksThenBreaksUp) {
  auto f = areaRoutineFixture(13, 50);
  bindArea(f.sim, 13);
  f.sim.flag_82bd = 1;
  // The platform starts at y 184 in 16.16 (B8h). After one step the hero rides at B7h less 22, a
  // pixel higher.
  f.sim.a13_y = 0xB80000;
  // Word 12 of the platform record is set to 7, matching `on_object`, and word 14 to the hero's x
  // of 1500.
  f.sim.writeWordAt(f.sim.platform_recs, 12, 7);
  f.sim.writeWordAt(f.sim.platform_recs, 14, 1500);
  f.sim.camera_x = 1400;
  f.sim.on_object = 7;
  putHero(f.sim, 1500, 150);
  int vblanks = 0;
  // Stops when `flag_82c1` marks the break-up; the bound of 400 turns a platform that never breaks
  // into a failed count.
  while (f.sim.flag_82c1 == 0 && vblanks < 400) {
    f.sim.stepRisingPlatform();
    ++vblanks;
    if (vblanks == 1) {
      EXPECT_EQ(f.sim.heroY(), 0xB7 - 22);
    }
  }
  EXPECT_EQ(vblanks, 317);
  EXPECT_EQ(f.sim.on_object, 0);
  // Breaking up plays sound 17 and takes the hero off the platform.
  EXPECT_EQ(soundsOf(f.sim, 1), std::vector<int64_t>{17});
}

TEST(AreaRoutines, Area10sKnockedGuardFliesBouncesOnceSlidesAndLies) {
  auto f = areaRoutineFixture(10, 64);
  bindArea(f.sim, 10);
  putHero(f.sim, 1800, 150);
  f.sim.writeWordAt(f.sim.platform_recs, 0, 9);
  f.sim.camera_x = 1400;
  // `guard10` 2 is the flying state, 3 the slide and 4 lying.
  f.sim.guard10 = 2;
  f.sim.writeLongAt(f.sim.a10_guard, 0, 1500 * 65536);
  f.sim.writeLongAt(f.sim.a10_guard, 4, 100 * 65536);
  // The horizontal speed is 1B000h. The vertical speed of FFFD0000h is -3 pixels a V-blank, so the
  // guard starts moving up.
  f.sim.writeLongAt(f.sim.a10_guard, 14, 0x1B000);
  f.sim.writeLongAt(f.sim.a10_guard, 18, 0xFFFD0000);
  int flying = 0;
  while (f.sim.guard10 == 2 && flying < 1000) {
    f.sim.updateArea10();
    ++flying;
  }
  // Landed at y 140 with its horizontal speed kept, bouncing up at one pixel a V-blank.
  EXPECT_EQ(f.sim.guard10, 3);
  EXPECT_EQ(f.sim.readLongAt(f.sim.a10_guard, 4), 0x8C0000u);
  EXPECT_EQ(f.sim.readSignedLongAt(f.sim.a10_guard, 14), 0x1B000);
  EXPECT_EQ(f.sim.readSignedLongAt(f.sim.a10_guard, 18), -0x10000);
  // x has grown by exactly one speed per V-blank flown, so the flight never changes the horizontal
  // speed.
  EXPECT_EQ(f.sim.readSignedLongAt(f.sim.a10_guard, 0), 1500 * 65536 + flying * 0x1B000);
  const int64_t slideStart = f.sim.readSignedLongAt(f.sim.a10_guard, 0);
  int sliding = 0;
  while (f.sim.guard10 == 3 && sliding < 100) {
    f.sim.updateArea10();
    ++sliding;
  }
  // It slows by C00h a V-blank and moves while its speed is not negative: 36 steps, then lies.
  EXPECT_EQ(sliding, 37);
  EXPECT_EQ(f.sim.guard10, 4);
  // 1B000h is 36 × C00h. The speed is lowered before each move, so the moves use 35 × C00h down to
  // 0, a total of 630 × 3072 = 1935360. The 37th step goes negative and the guard lies.
  EXPECT_EQ(f.sim.readSignedLongAt(f.sim.a10_guard, 0) - slideStart, 1935360);
  // A guard lying never turns back to face the hero.
  putHero(f.sim, 1000, 150);
  f.sim.updateArea10();
  EXPECT_EQ(f.sim.guard10, 4);
}

TEST(AreaRoutines, Area10sGuardFacesTheHeroAtTheEnds) {
  struct Case {
    int64_t hx;
    int64_t before;
    int64_t after;
  };
  // `guard10` 1 turns to 0 once the hero is at x 1720 or more, and 0 turns to 1 at 1120 or less.
  // One pixel inside either end, nothing changes.
  const Case cases[] = {{1720, 1, 0}, {1719, 1, 1}, {1120, 0, 1}, {1121, 0, 0}};
  for (const Case& c : cases) {
    auto f = areaRoutineFixture(10, 64);
    bindArea(f.sim, 10);
    putHero(f.sim, c.hx, 150);
    f.sim.writeWordAt(f.sim.platform_recs, 0, 9);
    f.sim.guard10 = c.before;
    f.sim.updateArea10();
    EXPECT_EQ(f.sim.guard10, c.after) << c.hx;
  }
}

TEST(AreaRoutines, Area8sChainStopsAfterPhase5ButItsPointsArePlaced) {
  auto f = areaRoutineFixture(8, 30, [](world::World&, testsupport::RomBuilder& rom) {
    std::vector<int64_t> sine(512, 0);
    // Only the word at byte offset 300h is nonzero; the rest of the 512-word table reads 0.
    sine[0x300 / 2] = 0x2000;
    rom.words(0x14C20, sine);
  });
  bindArea(f.sim, 8);
  f.sim.flag_82ce = 1;
  // Chain words 0, 2 and 4 are the phase, speed and angle: phase 5, speed 3 and angle 100 here.
  f.sim.writeWordAt(f.sim.chain, 0, 5);
  f.sim.writeWordAt(f.sim.chain, 2, 3);
  f.sim.writeWordAt(f.sim.chain, 4, 100);
  // The copy lets the test show that phase 5 leaves the whole chain record untouched.
  const Bytes chain = f.sim.chain;
  f.sim.swingChain();
  EXPECT_EQ(f.sim.chain, chain);
  // The rope points are still placed in phase 5: word 12 holds 819 and word 0 sits 48 beyond it.
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.rope_pts, 12), 819);
  EXPECT_EQ(f.sim.readSignedWordAt(f.sim.rope_pts, 0), 819 + 48);
  // In phase 0 the speed grows and the angle turns by it.
  f.sim.writeWordAt(f.sim.chain, 0, 0);
  f.sim.swingChain();
  // In phase 0 the speed rises from 3 to 4, the angle turns from 100 to 104, and the phase stays
  // 0.
  EXPECT_EQ(f.sim.readWordAt(f.sim.chain, 2), 4u);
  EXPECT_EQ(f.sim.readWordAt(f.sim.chain, 4), 104u);
  EXPECT_EQ(f.sim.readWordAt(f.sim.chain, 0), 0u);
  // Without the flag it does not swing.
  f.sim.flag_82ce = 0;
  f.sim.swingChain();
  // The angle is still 104, so a clear `flag_82ce` stopped the swing.
  EXPECT_EQ(f.sim.readWordAt(f.sim.chain, 4), 104u);
}

TEST(AreaRoutines, OnlyArea23SetsTheExpression) {
  for (const int id : {23, 24, 25}) {
    auto f = areaRoutineFixture(id, 24);
    bindArea(f.sim, id);
    f.sim.expression = 0;
    f.sim.runAreaHandler();
    // All three areas set `indoors` to FFh; only area 23 sets the expression to 2.
    EXPECT_EQ(f.sim.expression, id == 23 ? 2 : 0);
    EXPECT_EQ(f.sim.indoors, 0xFF);
  }
}

// ---- Area 16's swinger --------------------------------------------------------------------------

TEST(AreaRoutines, TheSwingersShotFactor) {
  struct Case {
    int64_t tx, ty;
    int64_t speedX, speedY;
  };
  // The shot starts at (996, 119).
  const Case cases[] = {{998, 121, -0x10000, -0x10000},  // closer than 6: factor -32768
                        {1096, 119, 100 * 1638, 0},      // 28000h / 100
                        {996, 119, 0, 0x10000},          // no distance: straight down
                        {1001, 114, 5 * 0x8000 * -1, -5 * 0x8000 * -1}};
  // Each speed is the offset to the target times a factor. With dx 100, 28000h / 100 gives a
  // factor of 1638. Closer than 6, the factor is -32768, so offsets (2, 2) and (5, -5) give
  // -10000h and -28000h, -10000h and +28000h.
  for (const Case& c : cases) {
    auto f = areaRoutineFixture(16, 55);
    bindArea(f.sim, 16);
    // The rope's first point is at (1000, 100); the shot appears 4 pixels left and 19 below it.
    f.sim.writeWordAt(f.sim.rope_pts, 0, 1000);
    f.sim.writeWordAt(f.sim.rope_pts, 2, 100);
    f.sim.spawnSwingerShot(c.tx, c.ty);
    // Word 0 of the first shot record marks it in use, and its 16.16 position is checked before
    // the speeds.
    EXPECT_EQ(f.sim.readWordAt(f.sim.shots, 0), 1u);
    EXPECT_EQ(f.sim.readSignedLongAt(f.sim.shots, 2), 996 * 65536);
    EXPECT_EQ(f.sim.readSignedLongAt(f.sim.shots, 6), 119 * 65536);
    EXPECT_EQ(f.sim.readSignedLongAt(f.sim.shots, 10), c.speedX) << c.tx;
    EXPECT_EQ(f.sim.readSignedLongAt(f.sim.shots, 14), c.speedY) << c.tx;
  }
}

// Writes the target angle words at 7956h only when some are given. An empty list leaves them
// unexported, so they read 0.
testsupport::GameFixture swingerFixture(const std::vector<int64_t>& targets) {
  return areaRoutineFixture(16, 55, [targets](world::World&, testsupport::RomBuilder& rom) {
    if (!targets.empty()) rom.words(0x7956, targets);
  });
}

// Words 0 and 8 of `a16` get the same angle. Word 10, the swing countdown, is set to 0 so a swing
// is due now. Word 6, the fire countdown, is set to 50 so no shot comes.
void readySwinger(Simulation& sim, int64_t angle) {
  bindArea(sim, 16);
  putHero(sim, 1600, 150);
  sim.writeWordAt(sim.a16, 0, angle);
  sim.writeWordAt(sim.a16, 8, angle);
  sim.writeWordAt(sim.a16, 10, 0);
  sim.writeWordAt(sim.a16, 6, 50);
}

TEST(AreaRoutines, TheSwingersNewTargetDiffersOrTheTableStops) {
  {
    auto f = swingerFixture({40, 40, -300, 40});
    readySwinger(f.sim, 40);
    // With a fixed `rng`, the new target comes out as -300, the one entry that differs from the
    // current angle. The swing countdown is reloaded to a value from 10 to 41.
    f.sim.rng = 0x13579BDF;
    f.sim.stepSwinger();
    EXPECT_EQ(f.sim.readSignedWordAt(f.sim.a16, 8), -300);
    EXPECT_GE(f.sim.readWordAt(f.sim.a16, 10), 10u);
    EXPECT_LE(f.sim.readWordAt(f.sim.a16, 10), 41u);
  }
  {
    // Every entry equals the current angle of 40, so no new target can be drawn and the step stops
    // with a fault.
    auto f = swingerFixture({40, 40, 40, 40});
    readySwinger(f.sim, 40);
    EXPECT_EQ(stopOf(f.sim, [&] { f.sim.stepSwinger(); }),
              "the swinger's targets at 7956h hold no angle but the current one");
  }
  {
    // Unexported words read 0, like a target of 0.
    auto f = swingerFixture({});
    readySwinger(f.sim, 0);
    EXPECT_EQ(stopOf(f.sim, [&] { f.sim.stepSwinger(); }),
              "the swinger's targets at 7956h hold no angle but the current one");
  }
}

TEST(AreaRoutines, AFullShotTableSkipsTheShotButReloadsItsCountdown) {
  auto f = swingerFixture({40, 80, 120, 160});
  readySwinger(f.sim, 40);
  // The swing countdown of 5 keeps the swing out of this step, while a fire countdown of 0 makes a
  // shot due.
  f.sim.writeWordAt(f.sim.a16, 10, 5);
  f.sim.writeWordAt(f.sim.a16, 6, 0);
  // Marks all 16 shot records, 18 bytes apart, as in use.
  for (size_t i = 0; i < 16; ++i) f.sim.writeWordAt(f.sim.shots, i * 18, 1);
  const Bytes shots = f.sim.shots;
  f.sim.stepSwinger();
  // No record changed, yet sound 15 still plays and the fire countdown is reloaded to a value from
  // 7 to 22.
  EXPECT_EQ(f.sim.shots, shots);
  EXPECT_EQ(soundsOf(f.sim, 1), std::vector<int64_t>{15});
  EXPECT_GE(f.sim.readWordAt(f.sim.a16, 6), 7u);
  EXPECT_LE(f.sim.readWordAt(f.sim.a16, 6), 22u);
}

}  // namespace
}  // namespace sim
