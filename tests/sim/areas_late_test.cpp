// The routines of areas 26 to 49 on small worlds: the collision bytes they open and close (and
// skip where a narrow bitmap lacks them), their sprite calls and windows, deaths and restart
// points, and the places that request a sub-game, send the hero back or open a door.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/object_records.h"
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
using testsupport::RomBuilder;
using testsupport::soundsOf;
using testsupport::stopOf;

// Expected frames are written as this base plus the frame a sequence yields, so every case below
// holds whatever base the fixture hands out.
constexpr int32_t b = kAreaFrames;

// The sequences these areas step, each with frames the tests can tell apart.
void addSequences(world::World&, RomBuilder& rom) {
  // The area 26 case below sees frame 0 drawn as b, then the resting 8 drawn as b + 7, with
  // timer_8330 set somewhere in 31..94.
  rom.sequence(0x856E, 0, 1, {0, 8});  // area 26 asleep: onto its resting frame
  rom.sequence(0x8564, 3, 0, {1, 2});  // area 26 awake
  rom.sequence(0x86FE, 3, 0, {2, 3});  // area 27
  rom.sequence(0x874A, 3, 0, {4});     // area 27 lit
  rom.sequence(0x88E0, 3, 0, {9});     // area 28's machine
  rom.sequence(0x8A12, 3, 0, {1});     // area 28's door shut
  rom.sequence(0x8A34, 3, 0, {2});     // area 28's door open
  rom.sequence(0x8B04, 0, 0, {1});     // area 29's trap at rest
  rom.sequence(0x8B0C, 0, 0, {1, 2, 3, 4, 5});
  rom.sequence(0x90F8, 0, 0, {0, 2});  // the troll walking off
  rom.sequence(0x910A, 0, 0, {3});     // the troll waiting
  // Area 28's first timed sprite: sequence at 9000h, x 200, y 140, frame offset 10, mask 7,
  // least pause 30.
  rom.longs(0x895A, {0x9000});
  // From this entry, stepTimedSprite(0x895A, 0) draws at 200 + 128, 140 + 128 with frame 10 + 2 +
  // b (offset plus the sequence's first frame). On frame 6 it draws nothing and pauses 30 + (7 AND
  // a draw), which stays within 30..37.
  rom.words(0x895E, {200, 140, 10, 7, 30});
  rom.sequence(0x9000, 0, 0, {2, 6});
  // The rectangles: area 42's pool, area 43's counters, area 47's machine, area 48's flames.
  rom.words(0x93A0, {0, 100, 60, 60});
  rom.words(0x951C, {300, 100, 20, 40});
  rom.words(0x9524, {400, 100, 20, 40});
  // The death cases put the hero at 770,110 for area 47 and at 240,150 for area 48, and expect a
  // hit in both.
  rom.words(0x96D8, {760, 100, 40, 60});
  rom.words(0x97C8, {230, 140, 80, 40});
}

// Every case in this file starts from here. The hero starts at 20,100, and cases that need another
// spot call putHero afterwards. Passing addSequences gives every area the whole table of sequences
// and rectangles, whichever area is bound.
testsupport::GameFixture fixture(int area, int columns) {
  auto f = areaRoutineFixture(area, columns, addSequences);
  bindArea(f.sim, area);
  putHero(f.sim, 20, 100);
  // The scripts start from their first entry.
  for (Bytes* record : {&f.sim.anim_818c, &f.sim.anim_81aa, &f.sim.anim_8198, &f.sim.anim_817a,
                        &f.sim.a29_anim, &f.sim.troll_anim, &f.sim.anim_8162, &f.sim.anim_8168,
                        &f.sim.anim_8186, &f.sim.tunnel_light, &f.sim.anim_837e, &f.sim.anim_8416,
                        &f.sim.anim_8410, &f.sim.anim_8384}) {
    // Resetting with 0 makes each record's next step yield its sequence's first frame.
    resetSequence(*record, 0);
  }
  return f;
}

// ---- Collision bytes --------------------------------------------------------------------------

TEST(LateAreaRoutines, CollisionBytesOpenedAndClosed) {
  // Each case fills its listed bytes with `before`, runs setUp and one handler call, and expects
  // every listed byte to equal `after`. The "shut" and "without" cases pass the same value for
  // both, so they check that those bytes are left alone.
  struct Case {
    const char* what;
    int area;
    int columns;
    std::function<void(Simulation&)> setUp;
    uint8_t before;
    std::vector<size_t> bytes;
    uint8_t after;
  };
  // Worked values: area 28's passage clears the top two bits of its left bytes (FFh to 3Fh) and
  // the low two of its right bytes (FFh to FCh). Area 29's trap floor sets bit 20h while shut (00h
  // to 20h) and clears it once open (FFh to DFh). Area 48's bridge sets 30h.
  const Case cases[] = {
      {"area 28's passage, left bytes",
       28,
       20,
       [](Simulation& s) { s.flag_82da = 1; },
       0xFF,
       {88, 91, 94},
       0x3F},
      {"area 28's passage, right bytes",
       28,
       20,
       [](Simulation& s) { s.flag_82da = 1; },
       0xFF,
       {89, 92, 95},
       0xFC},
      {"area 28 shut", 28, 20, [](Simulation&) {}, 0xFF, {88, 89, 95}, 0xFF},
      {"area 29's bridge",
       29,
       64,
       [](Simulation& s) { s.flag_82d7 = 1; },
       0x00,
       {445, 448, 475, 478},
       0x10},
      {"area 29 without its bridge", 29, 64, [](Simulation&) {}, 0x00, {445, 478}, 0x00},
      {"area 29's trap floor shut", 29, 64, [](Simulation&) {}, 0x00, {452, 455, 458}, 0x20},
      {"area 29's trap floor open",
       29,
       64,
       [](Simulation& s) { s.flag_82d9 = 1; },
       0xFF,
       {452, 455, 458},
       0xDF},
      {"area 32's gate",
       32,
       30,
       [](Simulation& s) { s.flag_82cc = 1; },
       0xFF,
       {277, 283, 298},
       0xFE},
      {"area 32 shut", 32, 30, [](Simulation&) {}, 0xFF, {277, 298}, 0xFF},
      {"area 48's bridge",
       48,
       30,
       [](Simulation& s) { s.flag_82fb = 1; },
       0x00,
       {92, 104, 116},
       0x30},
  };
  for (const Case& c : cases) {
    auto f = fixture(c.area, c.columns);
    for (const size_t at : c.bytes) f.sim.collision[at] = c.before;
    c.setUp(f.sim);
    // An empty stop text means the handler ran to its end without stopping.
    EXPECT_EQ(stopOf(f.sim, [&] { f.sim.runAreaHandler(); }), "") << c.what;
    for (const size_t at : c.bytes) {
      EXPECT_EQ(f.sim.collision[at], c.after) << c.what << ", byte " << at;
    }
  }
}

TEST(LateAreaRoutines, ANarrowBitmapKeepsOnlyTheBytesItHas) {
  // 9 columns hold 108 collision bytes: area 48's bridge writes 92..107 and skips 110..116.
  auto f = fixture(48, 9);
  f.sim.flag_82fb = 1;
  // This assert keeps the index checks below within the vector.
  ASSERT_EQ(f.sim.collision.size(), 108u);
  for (uint8_t& cell : f.sim.collision) cell = 0;
  EXPECT_EQ(stopOf(f.sim, [&] { f.sim.runAreaHandler(); }), "");
  EXPECT_EQ(f.sim.collision[92], 0x30);
  EXPECT_EQ(f.sim.collision[107], 0x30);
  // An unchanged size shows that the bytes past the end are skipped, not appended.
  EXPECT_EQ(f.sim.collision.size(), 108u);
}

// ---- Sprite calls -----------------------------------------------------------------------------

TEST(LateAreaRoutines, FixedSpritesAndTheirWindows) {
  // `tag` is the last field of a Call. callsTagged keeps only the calls carrying it, so other
  // sprites the routine draws don't disturb a case.
  struct Case {
    const char* what;
    int area;
    int64_t camera;
    std::function<void(Simulation&)> setUp;
    int32_t tag;
    std::vector<Call> calls;
  };
  // Worked window: area 26's lamp at camera 100 lands on 257, which puts its x at 357. At camera
  // 389 that gives -32 and it is still drawn. At 390 it would be -33 and no call is made. Area
  // 29's bridge at camera 1200 gives -25, so its x is 1175.
  const Case cases[] = {
      {"area 26's lamp",
       26,
       100,
       [](Simulation&) {},
       0x0085AE,
       {{257 + 128, 279, b + 2, 0, 0x0085AE}}},
      {"area 26's lamp at the window's edge",
       26,
       389,
       [](Simulation&) {},
       0x0085AE,
       {{-32 + 128, 279, b + 2, 0, 0x0085AE}}},
      {"area 26's lamp past the window", 26, 390, [](Simulation&) {}, 0x0085AE, {}},
      {"area 26 awake",
       26,
       0,
       [](Simulation& s) { s.flag_82d6 = 1; },
       0x0084D6,
       {{128 + 128, 282, b + 1, 0, 0x0084D6}}},
      {"area 27 dark", 27, 0, [](Simulation&) {}, 0x0086FC, {{211 + 128, 262, b + 2, 0, 0x0086FC}}},
      {"area 27 lit",
       27,
       0,
       [](Simulation& s) { s.flag_82e8 = 1; },
       0x008748,
       {{207 + 128, 264, b + 4, 0, 0x008748}}},
      {"area 28's machine at rest, second place",
       28,
       100,
       [](Simulation& s) { s.w825a = 2; },
       0x008884,
       {{330 + 64 - 100, 248, b + 18, 0, 0x008884}}},
      {"area 28's door shut",
       28,
       100,
       [](Simulation&) {},
       0x00891E,
       {{355 - 100, 240, b + 1, 0, 0x00891E}}},
      {"area 29's lamps near the start",
       29,
       0,
       [](Simulation&) {},
       0x008BA6,
       {{112 + 128, 168, b + 6, 0, 0x008BA6}, {304 + 128, 168, b + 6, 0, 0x008BA6}}},
      {"area 29's bridge",
       29,
       1200,
       [](Simulation& s) { s.flag_82d7 = 1; },
       0x008A84,
       {{-25 + 128, 200, b, 0, 0x008A84}}},
      {"area 30's figures",
       30,
       0,
       [](Simulation&) {},
       0x008C3C,
       {{166 + 128, 166, b + 3, 0, 0x008C3C}}},
      {"area 32's gate",
       32,
       700,
       [](Simulation&) {},
       0x008FAA,
       {{35 + 128, 192, b + 14, 0, 0x008FAA}}},
      {"area 46's figure",
       46,
       400,
       [](Simulation&) {},
       0x009836,
       {{30 + 128, 256, b + 4, 0, 0x009836}}},
      {"area 48's flames",
       48,
       0,
       [](Simulation&) {},
       0x009782,
       {{237 + 128, 288, b + 8, 0, 0x009782},
        {257 + 128, 288, b + 8, 0, 0x009782},
        {277 + 128, 288, b + 8, 0, 0x009782},
        {297 + 128, 288, b + 8, 0, 0x009782}}},
      {"area 48's bridge hides the flames",
       48,
       0,
       [](Simulation& s) { s.flag_82fb = 1; },
       0x009782,
       {}},
      {"area 48's bridge",
       48,
       0,
       [](Simulation& s) { s.flag_82fb = 1; },
       0x009816,
       {{239 + 128, 288, b + 11, 0, 0x009816}}},
  };
  for (const Case& c : cases) {
    // Every case uses 64 columns, and the hero stands 20 pixels right of the camera at y 40.
    auto f = fixture(c.area, 64);
    f.sim.camera_x = c.camera;
    putHero(f.sim, c.camera + 20, 40);
    c.setUp(f.sim);
    EXPECT_EQ(stopOf(f.sim, [&] { f.sim.runAreaHandler(); }), "") << c.what;
    EXPECT_EQ(callsTagged(f.sim, c.tag), c.calls) << c.what;
  }
}

TEST(LateAreaRoutines, Area26RestsOnFrameEightShownAsSevenThenStartsAgain) {
  auto f = fixture(26, 20);
  resetSequence(f.sim.anim_818c, 0);
  f.sim.runAreaHandler();
  // The first call yields the sequence's first entry, frame 0, drawn as b.
  EXPECT_EQ(callsTagged(f.sim, 0x008522), (std::vector<Call>{{80 + 128, 264, b, 0, 0x008522}}));
  f.sim.spriteCalls.clear();
  f.sim.runAreaHandler();
  // The second call reaches the resting frame 8, drawn as 7, and loads the rest into timer_8330.
  EXPECT_EQ(callsTagged(f.sim, 0x008522), (std::vector<Call>{{80 + 128, 264, b + 7, 0, 0x008522}}));
  EXPECT_GE(f.sim.timer_8330, 31);
  EXPECT_LE(f.sim.timer_8330, 94);

  // The rest runs out: the sequence is reset and starts from its first entry again.
  f.sim.timer_8330 = 0;
  // With the rest run out, this call resets the record: word 4, its index, reads FFFFh.
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.readWordAt(f.sim.anim_818c, 4), 0xFFFFu);
  f.sim.spriteCalls.clear();
  f.sim.runAreaHandler();
  // The next call steps the index from FFFFh to 0, the first entry, so frame 0 is drawn again.
  EXPECT_EQ(f.sim.readWordAt(f.sim.anim_818c, 4), 0u);
  EXPECT_EQ(callsTagged(f.sim, 0x008522), (std::vector<Call>{{80 + 128, 264, b, 0, 0x008522}}));
}

TEST(LateAreaRoutines, Area27sParticleLives127StepsAndIsDrawnForItsFirst56) {
  auto f = fixture(27, 20);
  // Marks all six 10-byte particle slots free by writing FFFFh to each slot's first word.
  for (size_t i = 0; i < 6; ++i) f.sim.writeWordAt(f.sim.particles, 10 * i, 0xFFFF);
  f.sim.particle_timer = 16;
  f.sim.stepParticles();
  // Born and moved in the same V-blank: x 222 + A000h, y 141 - 8000h.
  EXPECT_EQ(callsTagged(f.sim, 0x008804),
            (std::vector<Call>{{222 + 128, 140 + 128, b, 0, 0x008804}}));
  // Word 0 of a slot counts the particle's steps, 1 right after its birth.
  EXPECT_EQ(f.sim.readWordAt(f.sim.particles, 0), 1u);
  // Positions are 16.16 fixed point. 00DEA000h is pixel 222 with fraction A000h. 008C8000h is
  // pixel 140 with fraction 8000h, half a pixel above 141, and that is why the call's y is 140.
  EXPECT_EQ(f.sim.readLongAt(f.sim.particles, 2), 0x00DEA000u);
  EXPECT_EQ(f.sim.readLongAt(f.sim.particles, 6), 0x008C8000u);

  // Starts at 1 to count the call made on the birth step.
  int drawn = 1;
  for (int step = 2; step <= 127; ++step) {
    f.sim.spriteCalls.clear();
    // The timer is held at 0 for every later step, and slot 0 ends with a count of 127.
    f.sim.particle_timer = 0;
    f.sim.stepParticles();
    drawn += static_cast<int>(callsTagged(f.sim, 0x008804).size());
  }
  EXPECT_EQ(drawn, 56);
  EXPECT_EQ(f.sim.readWordAt(f.sim.particles, 0), 127u);
  f.sim.particle_timer = 0;
  f.sim.stepParticles();
  EXPECT_EQ(f.sim.readWordAt(f.sim.particles, 0), 0xFFFFu) << "freed on its 128th step";
}

TEST(LateAreaRoutines, Area28sTimedSpriteDrawsPausesAndResets) {
  auto f = fixture(28, 20);
  // The timers record is reset so the first step takes the sequence's first frame, 2.
  resetSequence(f.sim.a28_timers, 0);
  f.sim.stepTimedSprite(0x895A, 0);
  EXPECT_EQ(callsTagged(f.sim, 0x009A42),
            (std::vector<Call>{{200 + 128, 140 + 128, 10 + 2 + b, 0, 0x009A42}}));

  // Frame 6: a pause of 30 + (7 AND a draw), nothing drawn.
  f.sim.spriteCalls.clear();
  f.sim.stepTimedSprite(0x895A, 0);
  EXPECT_TRUE(callsTagged(f.sim, 0x009A42).empty());
  // Word 6 of the timers record holds the pause countdown.
  const int64_t pause = f.sim.readWordAt(f.sim.a28_timers, 6);
  EXPECT_GE(pause, 30);
  EXPECT_LE(pause, 37);

  // A pause of 1 runs out and resets the sequence, still drawing nothing.
  f.sim.writeWordAt(f.sim.a28_timers, 6, 1);
  f.sim.stepTimedSprite(0x895A, 0);
  EXPECT_EQ(f.sim.readWordAt(f.sim.a28_timers, 6), 0u);
  // When the pause reaches 0, word 4, the sequence index, is set back to FFFFh, so the next step
  // starts from the first entry.
  EXPECT_EQ(f.sim.readWordAt(f.sim.a28_timers, 4), 0xFFFFu);
  EXPECT_TRUE(callsTagged(f.sim, 0x009A42).empty());
}

TEST(LateAreaRoutines, Area28sMachineCountsToItsEventAndPlacesObject23) {
  auto f = fixture(28, 20);
  // The counter starts one short: the first call only takes w825c from 43 to 44. The second call
  // raises event 11, sets flag_82da and moves object 23 to 235,160.
  f.sim.w825a = 1;
  f.sim.flag_82cd = 1;
  f.sim.w825c = 43;
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.w825c, 44);
  EXPECT_EQ(f.sim.flag_82da, 0);
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.event, 11);
  EXPECT_NE(f.sim.flag_82da, 0);
  // object::at gives the byte offset of a field of an object's record in the objects table.
  EXPECT_EQ(f.sim.readWordAt(f.sim.objects, object::at(23, object::kX)), 235u);
  EXPECT_EQ(f.sim.readWordAt(f.sim.objects, object::at(23, object::kY)), 160u);
  // The passage opens in the same V-blank.
  EXPECT_EQ(callsTagged(f.sim, 0x0089C2).size(), 1u);
}

TEST(LateAreaRoutines, Area29sFloorOpensOnFrameFourAndStaysOpen) {
  auto f = fixture(29, 64);
  putHero(f.sim, 1205, 150);
  // The added fraction lets the check on frame 4 see y dropped back to exactly 150 pixels.
  f.sim.y += 0x1234;
  f.sim.vy = 0x20000;
  f.sim.settled = 1;
  f.sim.flag_82d8 = 1;
  // Three calls leave the floor shut, with bit 20h of byte 452 still set.
  for (int vblank = 1; vblank <= 3; ++vblank) f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.flag_82d9, 0);
  EXPECT_EQ(f.sim.collision[452] & 0x20, 0x20);
  f.sim.runAreaHandler();  // frame 4
  EXPECT_NE(f.sim.flag_82d9, 0);
  EXPECT_EQ(f.sim.settled, 0);
  EXPECT_EQ(f.sim.vy, 0);
  EXPECT_EQ(f.sim.y, 150 * 65536);
  EXPECT_EQ(f.sim.collision[452] & 0x20, 0x00);
  f.sim.runAreaHandler();  // frame 5, and on
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.collision[452] & 0x20, 0x00);
}

TEST(LateAreaRoutines, Area31LiftsTheHeroAwayToTheSea) {
  // At 1157 the hero is taken; one pixel short, or jumping, he is not.
  {
    auto f = fixture(31, 48);
    // 0484FFFFh is pixel 1156 with a full fraction, one short of 1157, so the hero isn't taken.
    f.sim.x = 0x0484FFFF;
    f.sim.runAreaHandler();
    EXPECT_EQ(f.sim.flag_82f2, 0);
    // 1168 while jumping: he is not taken, but x is held back to 1157 (0485h) and keeps the
    // fraction 4000h.
    f.sim.x = 0x04900000 + 0x4000;
    f.sim.jump = 1;
    f.sim.runAreaHandler();
    EXPECT_EQ(f.sim.flag_82f2, 0);
    EXPECT_EQ(f.sim.x, 0x04854000) << "held at 1157, fraction kept";
  }
  auto f = fixture(31, 48);
  f.sim.x = 0x04850000;
  f.sim.camera_x = 1000;
  // Music 6 is in place before the call, and the handler requests music 9 on channel 0.
  f.sim.music = 6;
  f.sim.runAreaHandler();
  EXPECT_NE(f.sim.flag_82f2, 0);
  EXPECT_NE(f.sim.flag_82bf, 0);
  EXPECT_EQ(soundsOf(f.sim, 0), (std::vector<int64_t>{9}));
  // Word 28 of frame_bases is set to the base b.
  EXPECT_EQ(f.sim.readWordAt(f.sim.frame_bases, 28), static_cast<uint32_t>(b));
  // The carrier moved once already, and is drawn mirrored.
  EXPECT_EQ(callsTagged(f.sim, 0x008D38),
            (std::vector<Call>{{1100 - 1000 + 128, -50 + 128, b + 4, 1, 0x008D38}}));

  int vblanks = 1;
  int phase2At = 0;
  // Runs until the handler sets mode, for at most 400 calls, and notes the first call on which
  // word 16 of scripted_obj reads 2.
  while (f.sim.mode == 0 && vblanks < 400) {
    f.sim.sounds.clear();
    f.sim.runAreaHandler();
    ++vblanks;
    const int64_t phase = f.sim.readWordAt(f.sim.scripted_obj, 16);
    if (phase == 2 && phase2At == 0) phase2At = vblanks;
    EXPECT_TRUE(soundsOf(f.sim, 0).empty()) << "music 9 is played once";
  }
  EXPECT_EQ(f.sim.mode, 2);
  // Let go at the carrier's first touch of the water.
  EXPECT_EQ(f.sim.vy, -0x14000);
  EXPECT_EQ(f.sim.fall_max, 120);
  EXPECT_EQ(f.sim.flag_82bf, 0);
  EXPECT_EQ(vblanks - phase2At, 70) << "70 V-blanks after the phase became 2";
}

// ---- The tunnels ------------------------------------------------------------------------------

TEST(LateAreaRoutines, TunnelLightsFollowTheHero) {
  struct Case {
    int area;
    int64_t hx;
    int32_t x;
    int32_t y;
  };
  // In area 34, hx 4 gives y 24 and hx 40 gives y 23. In area 40, hx 3 lies left of 4. There the
  // unsigned quotient 65535 / 36 = 1820 gives 43 - 1820 + 65536 = 63759.
  const Case cases[] = {
      {34, 4, 220, 24},
      {34, 40, 220, 23},
      {35, 38, 206, 41},
      {36, 4 + 170, 150, 33},
      {37, 76, 138, 22},
      {38, 4, 112, 24},
      {39, 21, 92, 42},
      {40, 39, 174, 43},
      {40, 3, 174, 43 - 65535 / 36 + 65536},  // left of x 4: an unsigned division
  };
  for (const Case& c : cases) {
    auto f = fixture(c.area, 10);
    f.sim.camera_x = 300;  // the sprite x is given directly
    f.sim.troll_x = 200;
    putHero(f.sim, c.hx, 100);
    f.sim.runAreaHandler();
    // Each light is one call whose fourth field is 16.
    EXPECT_EQ(callsTagged(f.sim, 0x00932A),
              (std::vector<Call>{{c.x + 128, c.y + 128, b, 16, 0x00932A}}))
        << "area " << c.area << ", hx " << c.hx;
    // Areas 35 to 40 also set word 22 of frame_bases to b + 19. Area 34's case leaves that word
    // unchecked.
    if (c.area != 34) {
      EXPECT_EQ(f.sim.readWordAt(f.sim.frame_bases, 22), static_cast<uint32_t>(b + 19));
    }
  }
}

TEST(LateAreaRoutines, Area34sTrollBlocksUntilItHasWalkedOff) {
  // Waiting on the left side: the hero cannot pass 113 - troll_x.
  {
    auto f = fixture(34, 10);
    // With troll_x 10 the limit is 113 - 10 = 103. The hero at 100.5 is set to 103 with the
    // fraction 8000h kept, and jump becomes 3.
    f.sim.troll_x = 10;
    putHero(f.sim, 100, 100);
    f.sim.x += 0x8000;
    f.sim.runAreaHandler();
    EXPECT_EQ(f.sim.x, 103 * 65536 + 0x8000);
    EXPECT_EQ(f.sim.jump, 3);
    EXPECT_EQ(callsTagged(f.sim, 0x0090F6),
              (std::vector<Call>{{78 + 128, 208, b + 3, 0, 0x0090F6}}));
  }
  // On the right side, mirrored.
  {
    auto f = fixture(34, 10);
    f.sim.troll_x = 10;
    // Mirrored: side_82c9 FFh holds the hero at 182 and sets jump 2. The troll is drawn at 190 +
    // 128 with 1 in the fourth field.
    f.sim.side_82c9 = 0xFF;
    putHero(f.sim, 190, 100);
    f.sim.runAreaHandler();
    EXPECT_EQ(f.sim.x, 182 * 65536);
    EXPECT_EQ(f.sim.jump, 2);
    EXPECT_EQ(callsTagged(f.sim, 0x0090F6),
              (std::vector<Call>{{190 + 128, 208, b + 3, 1, 0x0090F6}}));
  }
  // troll_x 106 walking: 108 at the next change of frame, still drawn and blocking; then gone.
  auto f = fixture(34, 10);
  f.sim.troll_x = 106;
  f.sim.troll_state = 1;
  resetSequence(f.sim.troll_anim, 0);
  // Word 0 of troll_anim is cleared as well as the index, so that the first call lands on frame 0.
  f.sim.writeWordAt(f.sim.troll_anim, 0, 0);
  putHero(f.sim, 0, 100);
  f.sim.runAreaHandler();  // onto frame 0: no change
  EXPECT_EQ(f.sim.troll_x, 106);
  f.sim.spriteCalls.clear();
  putHero(f.sim, 0, 100);
  f.sim.runAreaHandler();  // onto frame 2
  // The change onto frame 2 moves the troll 2 pixels. It still blocks in this call and pushes the
  // hero to 5.
  EXPECT_EQ(f.sim.troll_x, 108);
  EXPECT_EQ(callsTagged(f.sim, 0x0090F6).size(), 1u);
  EXPECT_EQ(f.sim.heroX(), 5);
  f.sim.spriteCalls.clear();
  putHero(f.sim, 0, 100);
  f.sim.runAreaHandler();
  // At 108 the troll is gone: nothing is drawn, and the hero stays at 0.
  EXPECT_TRUE(callsTagged(f.sim, 0x0090F6).empty());
  EXPECT_EQ(f.sim.heroX(), 0);
}

TEST(LateAreaRoutines, Area34sThrownObjectSendsTheTrollOff) {
  auto f = fixture(34, 10);
  f.sim.troll_x = 10;
  f.sim.flag_82ba = 0xFF;
  f.sim.flag_82bf = 0xFF;
  f.sim.launchArc(150, 100, 80, 120, -0x30000, 0x4000);
  // The arc's slot number, 33, is what each call draws as the frame, with no base added.
  f.sim.writeWordAt(f.sim.arc, arc::kSlot, 33);
  int vblanks = 0;
  // Runs for at most 200 calls, until flag_82ba clears. Every call in that time must draw the arc
  // once.
  while (f.sim.flag_82ba != 0 && vblanks < 200) {
    f.sim.spriteCalls.clear();
    f.sim.runAreaHandler();
    ++vblanks;
    ASSERT_EQ(callsTagged(f.sim, 0x0091E8).size(), 1u);
    EXPECT_EQ(std::get<2>(callsTagged(f.sim, 0x0091E8)[0]), 33);
  }
  EXPECT_EQ(f.sim.flag_82ba, 0);
  EXPECT_EQ(f.sim.flag_82bf, 0);
  // The hit clears both flags and sets troll_state 1, the walking state of the case above.
  EXPECT_EQ(f.sim.troll_state, 1);
}

TEST(LateAreaRoutines, Area41Sinks) {
  auto f = fixture(41, 10);
  // A single call sets both sinking and indoors to FFh.
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.sinking, 0xFF);
  EXPECT_EQ(f.sim.indoors, 0xFF);
}

// ---- The way to the tower ---------------------------------------------------------------------

TEST(LateAreaRoutines, Area42sGateRisesThenOpensDoor31Once) {
  auto f = fixture(42, 20);
  f.sim.flag_82f7 = 1;
  f.sim.door_locks = 0xFFFFFFFF;
  f.sim.writeLongAt(f.sim.a42_gate, 0, 0x00800000);  // height 128
  f.sim.writeLongAt(f.sim.a42_gate, 4, 0x100);       // acceleration
  f.sim.writeLongAt(f.sim.a42_gate, 8, 0);           // rise speed
  f.sim.runAreaHandler();                            // n = 0 + 100h - 80h
  // After the first call, acceleration and speed both read 80h, and the height has dropped by 80h.
  EXPECT_EQ(f.sim.readLongAt(f.sim.a42_gate, 4), 0x80u);
  EXPECT_EQ(f.sim.readLongAt(f.sim.a42_gate, 8), 0x80u);
  EXPECT_EQ(f.sim.readLongAt(f.sim.a42_gate, 0), 0x00800000u - 0x80u);
  f.sim.runAreaHandler();  // n = 80h + 80h - 80h
  EXPECT_EQ(f.sim.readLongAt(f.sim.a42_gate, 4), 0u);
  EXPECT_EQ(f.sim.readLongAt(f.sim.a42_gate, 0), 0x00800000u - 0x100u);
  EXPECT_EQ(f.sim.flag_8306, 0);
  EXPECT_EQ(f.sim.door_locks, 0xFFFFFFFF);
  // Once n is 0 the gate stops rising. Bit 0 of door_locks is cleared, flag_8306 is set and effect
  // 23 plays on channel 1.
  f.sim.runAreaHandler();  // n = 0: the gate is up
  EXPECT_EQ(f.sim.door_locks, 0xFFFFFFFE);
  EXPECT_NE(f.sim.flag_8306, 0);
  EXPECT_EQ(soundsOf(f.sim, 1), (std::vector<int64_t>{23}));
  // Later calls neither replay the effect nor move the gate.
  f.sim.runAreaHandler();
  EXPECT_EQ(soundsOf(f.sim, 1), (std::vector<int64_t>{23})) << "the effect plays once";
  EXPECT_EQ(f.sim.readLongAt(f.sim.a42_gate, 0), 0x00800000u - 0x100u);
  // The height 007FFF00h has pixel 7Fh, 127, which is the y of the gate's call.
  EXPECT_EQ(callsTagged(f.sim, 0x009430).back(), (Call{111 + 128, 127 + 128, b, 0, 0x009430}));
}

TEST(LateAreaRoutines, Area42KeepsTheHeroInsideAndSinksHimOutsideThePool) {
  auto f = fixture(42, 20);
  // Pixel 0 with fraction FFFFh: the hero is moved to pixel 1 and keeps the fraction, so x reads
  // 1FFFFh.
  f.sim.x = 0xFFFF;
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.x, 0x1FFFF);
  EXPECT_EQ(f.sim.sinking, 0) << "inside the pool's rectangle";
  putHero(f.sim, 200, 100);
  f.sim.spriteCalls.clear();
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.sinking, 0xFF);
  EXPECT_EQ(callsTagged(f.sim, 0x009416),
            (std::vector<Call>{{111 + 128, 256, b + 1, 0, 0x009416}}));
}

TEST(LateAreaRoutines, Area43sSpringPadThrowsTheHeroUnlessDownIsHeld) {
  struct Case {
    uint8_t pad;
    int64_t jump;
  };
  // No direction gives jump 1, left gives 2 and right gives 3, each with vy -60000h and on_object
  // cleared. Down held leaves the hero standing on object 5.
  const Case cases[] = {{0, 1}, {kPadLeft, 2}, {kPadRight, 3}, {kPadDown, 0}};
  for (const Case& c : cases) {
    auto f = fixture(43, 20);
    f.sim.pad = c.pad;
    f.sim.on_object = 5;
    f.sim.settled = 1;
    f.sim.runAreaHandler();
    EXPECT_EQ(f.sim.jump, c.jump) << int(c.pad);
    EXPECT_EQ(f.sim.vy, c.jump == 0 ? 0 : -0x60000) << int(c.pad);
    EXPECT_EQ(f.sim.on_object, c.jump == 0 ? 5 : 0) << int(c.pad);
  }
}

TEST(LateAreaRoutines, Area43ExchangesObject54For55) {
  auto f = fixture(43, 20);
  f.sim.pad = kPadDown;
  // Inventory words at 2, 4 and 6: the first is empty (FFFFh) and the next two hold object 54.
  // Only the first 54 found is swapped.
  f.sim.writeWordAt(f.sim.inventory, 2, 0xFFFF);
  f.sim.writeWordAt(f.sim.inventory, 4, 54);
  f.sim.writeWordAt(f.sim.inventory, 6, 54);
  f.sim.score = 0xFFC0;
  putHero(f.sim, 290, 110);
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.readWordAt(f.sim.inventory, 4), 55u);
  EXPECT_EQ(f.sim.readWordAt(f.sim.inventory, 6), 54u) << "only the first";
  EXPECT_EQ(f.sim.readWordAt(f.sim.objects, object::at(54, object::kArea)), 100u);
  EXPECT_EQ(f.sim.readWordAt(f.sim.objects, object::at(55, object::kArea)), 0xFFFFu);
  // 100 points are added: FFC0h + 64h = 10024h, and only 24h is kept.
  EXPECT_EQ(f.sim.score, 0x24) << "the score wraps";

  // Without object 54, nothing changes.
  auto g = fixture(43, 20);
  g.sim.pad = kPadDown;
  putHero(g.sim, 410, 110);
  const Bytes before = g.sim.objects;
  g.sim.runAreaHandler();
  // Without object 54 the objects table stays byte for byte the same, and no points are given.
  EXPECT_EQ(g.sim.objects, before);
  EXPECT_EQ(g.sim.score, 0);
}

TEST(LateAreaRoutines, SubGameRequestsAtTheirPlaces) {
  struct Case {
    const char* what;
    int area;
    int64_t x;
    std::function<void(Simulation&)> setUp;
    int64_t mode;
  };
  // Area 45 asks for mode 8 from 03F10000h, pixel 1009. 03F0FFFFh is one fraction short. Area 49
  // asks for mode 9 only with flag_82fa set and the hero at pixel 1259.
  const Case cases[] = {
      {"area 45 one point short", 45, 0x03F0FFFF, [](Simulation&) {}, 0},
      {"area 45 archery", 45, 0x03F10000, [](Simulation&) {}, 8},
      {"area 49 without the stars", 49, 1259 * 65536, [](Simulation&) {}, 0},
      {"area 49 short of the tower", 49, 1258 * 65536, [](Simulation& s) { s.flag_82fa = 1; }, 0},
      {"area 49 the tower", 49, 1259 * 65536, [](Simulation& s) { s.flag_82fa = 1; }, 9},
  };
  for (const Case& c : cases) {
    auto f = fixture(c.area, 48);
    f.sim.x = c.x;
    c.setUp(f.sim);
    f.sim.runAreaHandler();
    EXPECT_EQ(f.sim.mode, c.mode) << c.what;
  }
}

TEST(LateAreaRoutines, Area49SendsTheHeroBackOnlyWithTheGuardOnScreen) {
  for (const int64_t camera : {899, 900, 1236, 1237}) {
    auto f = fixture(49, 48);
    f.sim.camera_x = camera;
    putHero(f.sim, 1211, 100);
    f.sim.runAreaHandler();
    // The guard acts only while camera_x lies in 900..1236, and is drawn at 1348 - camera.
    const bool back = camera >= 900 && camera <= 1236;
    EXPECT_EQ(callsTagged(f.sim, 0x0098AC).size(), back ? 1u : 0u) << camera;
    EXPECT_EQ(f.sim.event, back ? 13 : 0) << camera;
    if (!back) continue;
    EXPECT_EQ(callsTagged(f.sim, 0x0098AC)[0],
              (Call{1348 - static_cast<int32_t>(camera), 256, b + 8, 0, 0x0098AC}));
    // 04AAh is 1194 and 98h is 152. The hero is put on the same point the restart is set to, in
    // area 48.
    EXPECT_EQ(f.sim.x, 0x04AA0000);
    EXPECT_EQ(f.sim.y, 0x00980000);
    EXPECT_EQ(f.sim.restart_area, 48);
    EXPECT_EQ(f.sim.restart_x, 1194);
    EXPECT_EQ(f.sim.restart_y, 152);
    EXPECT_EQ(f.sim.stun, 120);
    // Stun is set to 120 and effect 6 plays on channel 1.
    EXPECT_EQ(soundsOf(f.sim, 1), (std::vector<int64_t>{6}));
  }
  // One pixel short of the guard.
  auto f = fixture(49, 48);
  f.sim.camera_x = 1000;
  putHero(f.sim, 1210, 100);
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.event, 0);
}

TEST(LateAreaRoutines, DeathsAndRestartPoints) {
  struct Case {
    const char* what;
    int area;
    int64_t hx;
    int64_t hy;
    int64_t restartX;
    int64_t restartY;
  };
  const Case cases[] = {
      {"area 47's machine", 47, 770, 110, 738, 136},
      {"area 48's flames", 48, 240, 150, 195, 152},
  };
  for (const Case& c : cases) {
    for (const bool alreadyDying : {false, true}) {
      auto f = fixture(c.area, 48);
      putHero(f.sim, c.hx, c.hy);
      f.sim.camera_x = 2000;
      // Already dying, the hero still takes 10000h damage, but the restart point set earlier, area
      // 7, stays.
      f.sim.dying = alreadyDying ? 3 : 0;
      f.sim.damage = 0;
      f.sim.restart_area = 7;
      f.sim.runAreaHandler();
      EXPECT_EQ(f.sim.damage, 0x10000) << c.what;
      if (alreadyDying) {
        EXPECT_EQ(f.sim.restart_area, 7) << c.what << ": the restart point stays";
        continue;
      }
      EXPECT_NE(f.sim.dying, 0) << c.what;
      EXPECT_EQ(f.sim.restart_area, c.area) << c.what;
      EXPECT_EQ(f.sim.restart_x, c.restartX) << c.what;
      EXPECT_EQ(f.sim.restart_y, c.restartY) << c.what;
    }
  }
  // With the machine stopped or the bridge down, no harm.
  auto f = fixture(48, 48);
  putHero(f.sim, 240, 150);
  // With flag_82fb set the flames are not drawn, and the hero at 240,150 is not killed.
  f.sim.flag_82fb = 1;
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.dying, 0);
}

TEST(LateAreaRoutines, Area47HoldsTheHeroAndDrawsItsMachineOnlyInItsCameraWindow) {
  auto f = fixture(47, 48);
  // 828.5 pixels: the hero is held at 826 (033Ah) and keeps the fraction 8000h.
  f.sim.x = 0x033C8000;
  f.sim.lift_near = 0x1234;  // the console leaves it as it was
  f.sim.camera_x = 2000;
  f.sim.runAreaHandler();
  EXPECT_EQ(f.sim.x, 0x033A8000);
  EXPECT_EQ(f.sim.lift_near, 0x1234);

  for (const int64_t camera : {492, 493, 845, 846}) {
    auto g = fixture(47, 48);
    g.sim.camera_x = camera;
    g.sim.runAreaHandler();
    // The machine is drawn only for camera_x in 493..845, in three parts at x 941 - camera.
    const bool shown = camera >= 493 && camera <= 845;
    const int32_t x = 941 - static_cast<int32_t>(camera);
    EXPECT_EQ(callsTagged(g.sim, 0x009614),
              shown ? (std::vector<Call>{{x, 272, b + 8, 0, 0x009614},
                                         {x, 256, b + 12, 0, 0x009614},
                                         {x + 8, 248, b + 16, 0, 0x009614}})
                    : std::vector<Call>{})
        << camera;
  }

  // Stopped: the lever drops through frames 16..20.
  auto g = fixture(47, 48);
  // flag_82f8 set: over 40 calls the lever goes through frames b + 20 to b + 24 while its y drops
  // from 268 to 244 in steps of 8.
  g.sim.flag_82f8 = 1;
  g.sim.camera_x = 600;
  std::vector<Call> lever;
  for (int vblank = 0; vblank < 40; ++vblank) {
    g.sim.spriteCalls.clear();
    g.sim.runAreaHandler();
    for (const Call& c : callsTagged(g.sim, 0x009670)) {
      // Only changes are recorded, so the pauses between frames don't show up as repeats.
      if (lever.empty() || lever.back() != c) lever.push_back(c);
    }
  }
  EXPECT_EQ(lever, (std::vector<Call>{{342, 268, b + 20, 0, 0x009670},
                                      {342, 260, b + 21, 0, 0x009670},
                                      {342, 252, b + 22, 0, 0x009670},
                                      {342, 244, b + 23, 0, 0x009670},
                                      {342, 244, b + 24, 0, 0x009670}}));
  // Word 28 of frame_bases is set to the base b, as in area 31.
  EXPECT_EQ(g.sim.readWordAt(g.sim.frame_bases, 28), static_cast<uint32_t>(b));
}

}  // namespace
}  // namespace sim
