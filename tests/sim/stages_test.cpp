// The tick stage machine and the game flow on small fixtures: the stages, the START wait, the
// timed screens, the cheat life, the hero resets, the action button, doors, exits, locked doors,
// the weather and the item flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/simulation.h"
#include "support/game_fixture.h"
#include "support/small_world.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using testsupport::stops;

// Whole pixels as a 16.16 value.
int64_t whole(int64_t pixels) {
  return pixels * 65536;
}

// Stage 99 only zeroes step_stage: the event already raised (3) survives and no screen is queued.
TEST(Stages, NinetyNineOnlyEndsTheMachine) {
  GameFixture f;
  f.sim.step_stage = 5;
  f.sim.event = 3;
  f.sim.runStages(99, 0);
  EXPECT_EQ(f.sim.step_stage, 0);
  EXPECT_EQ(f.sim.event, 3);
  EXPECT_TRUE(f.sim.screens.empty());
}

// With an end text set, stage 2 returns without stopping and leaves both step_stage (2) and the
// pending mode (4) as they were.
TEST(Stages, AnEndTextLeavesStageTwoWithTheSubgamePending) {
  GameFixture f;
  f.sim.endText = "game over";
  f.sim.mode = 4;
  EXPECT_FALSE(stops([&] { f.sim.runStages(2, 0); }));
  EXPECT_EQ(f.sim.step_stage, 2);
  EXPECT_EQ(f.sim.mode, 4);
}

// pause_delay starts at its full 75 so that the one START press counts at once; the delay then
// drops to 0 and two sound commands, kinds 2 then 3, are queued in that order.
TEST(Stages, SevenWaitsForStartAndEndsTheMachine) {
  GameFixture f;
  f.sim.pause_delay = 75;
  f.sim.runStages(7, kPadStart);
  EXPECT_EQ(f.sim.step_stage, 0);
  EXPECT_EQ(f.sim.paused, 1);
  EXPECT_EQ(f.sim.pause_delay, 0);
  ASSERT_EQ(f.sim.sounds.size(), 2u);
  EXPECT_EQ(f.sim.sounds[0].kind, 2);
  EXPECT_EQ(f.sim.sounds[1].kind, 3);
}

// Stage values that are out of range stop the run with a reason that names them, e.g. "a step
// stage 11". step_stage keeps the bad value.
TEST(Stages, ABadStageStopsTheGame) {
  for (int64_t stage : {0, 11, 98, -1}) {
    GameFixture f;
    EXPECT_TRUE(stops([&] { f.sim.runStages(stage, 0); }));
    EXPECT_EQ(f.sim.stopReason, "a step stage " + std::to_string(stage));
    EXPECT_EQ(f.sim.step_stage, stage);
  }
}

// checkAllStars returns true while stars remain. The first call at zero stars raises event 14,
// sets flag_82fa to 0xFF and returns false. A later call, with the event cleared, raises nothing
// and returns true again.
TEST(Stages, AllStarsCollectedRaisesTheEventOnce) {
  GameFixture f;
  f.sim.stars_left = 1;
  EXPECT_TRUE(f.sim.checkAllStars());
  EXPECT_EQ(f.sim.event, 0);
  f.sim.stars_left = 0;
  EXPECT_FALSE(f.sim.checkAllStars());
  EXPECT_EQ(f.sim.event, 14);
  EXPECT_EQ(f.sim.flag_82fa, 0xFF);
  f.sim.event = 0;
  EXPECT_TRUE(f.sim.checkAllStars());
  EXPECT_EQ(f.sim.event, 0);

  // Once mode 3 is set, the later setMode(5) leaves the mode at 3.
  f.sim.setMode(3);
  f.sim.setMode(5);
  EXPECT_EQ(f.sim.mode, 3);
}

// START is held in every V-blank. The pause lands on V-blank 91 at 60 Hz and on V-blank 76 at 50
// Hz, and the delay is emptied when it does.
TEST(StartWait, StartCountsOnlyOnceTheDelayIsFull) {
  for (int64_t hz : {50, 60}) {
    GameFixture f;
    f.sim.refresh_hz = hz;
    int pausedAt = 0;
    for (int vblank = 1; vblank <= 200 && pausedAt == 0; ++vblank) {
      f.sim.startWait(kPadStart);
      if (f.sim.paused != 0) pausedAt = vblank;
    }
    EXPECT_EQ(pausedAt, hz == 60 ? 91 : 76) << hz;
    EXPECT_EQ(f.sim.pause_delay, 0);
  }
  // Without START the delay stays full.
  GameFixture f;
  // A pad without START leaves the delay at its full 75, so no pause and no sound follow.
  for (int i = 0; i < 100; ++i) f.sim.startWait(kPadA);
  EXPECT_EQ(f.sim.pause_delay, 75);
  EXPECT_EQ(f.sim.paused, 0);
  EXPECT_TRUE(f.sim.sounds.empty());
}

TEST(TimedScreens, TheHintComesAfterThreeMinutesThenEveryMinute) {
  struct Case {
    int64_t flag830a;
    int64_t timer;  // before the V-blank
    int64_t event;
    int64_t timerAfter;
    int64_t flagAfter;
  };
  // Each row is flag_830a, timer before, event raised, timer after, flag after. 10799 becomes
  // 10800, which is 3 × 60 × 60, and raises hint 21. 17999 raises 21, resets the timer to 0 and
  // sets the flag. With the flag set, 3599 is enough for the hint. 0xFFFF wraps to 0.
  const Case cases[] = {
      {0, 10798, 0, 10799, 0},       {0, 10799, 21, 10800, 0},
      {0, 17999, 21, 0, 0xFF},       {0xFF, 3599, 21, 0, 0xFF},
      {0xFF, 10799, 0, 10800, 0xFF}, {0, 0xFFFF, 0, 0, 0},  // the counter wraps at 16 bits
  };
  for (const Case& c : cases) {
    GameFixture f;
    f.sim.flag_830a = c.flag830a;
    f.sim.idle_timer = c.timer;
    f.sim.eventScreenLength = 1;
    // timedScreens may stop the run, so the queued screen is checked only when it did not stop.
    const bool stopped = stops([&] { f.sim.timedScreens(); });
    EXPECT_EQ(f.sim.idle_timer, c.timerAfter) << c.timer;
    EXPECT_EQ(f.sim.flag_830a, c.flagAfter) << c.timer;
    // The event is taken as soon as it is raised.
    EXPECT_EQ(f.sim.event, 0) << c.timer;
    if (c.event != 0 && !stopped) {
      ASSERT_FALSE(f.sim.screens.empty());
      EXPECT_EQ(f.sim.screens.back().number, c.event);
    }
  }
  GameFixture f;
  // While flag_8309 is set, the idle timer does not count at all.
  f.sim.flag_8309 = 1;
  f.sim.idle_timer = 10799;
  f.sim.timedScreens();
  EXPECT_EQ(f.sim.idle_timer, 10799);
}

// The cheat life moves one life across (2 to 3, cheat_left 1 to 0). When the queue ends in a
// kind-3 command, 1:10 and then another 3:0 are appended after it.
TEST(CheatLife, InsertedBeforeAClosingResume) {
  GameFixture f;
  f.sim.lives = 2;
  f.sim.cheat_left = 1;
  f.sim.sounds = {{1, 5}, {2, 0}, {3, 0}};
  f.sim.grantCheatLife();
  EXPECT_EQ(f.sim.lives, 3);
  EXPECT_EQ(f.sim.cheat_left, 0);
  std::string kinds;
  for (const SoundCommand& c : f.sim.sounds)
    kinds += std::to_string(c.kind) + ":" + std::to_string(c.number) + " ";
  EXPECT_EQ(kinds, "1:5 2:0 3:0 1:10 3:0 ");

  // A queue that does not end in kind 3 gets the kind-3 command first and then 1:10, so it grows
  // from one entry to three.
  GameFixture g;
  g.sim.sounds = {{0, 7}};
  g.sim.grantCheatLife();
  ASSERT_EQ(g.sim.sounds.size(), 3u);
  EXPECT_EQ(g.sim.sounds[1].kind, 3);
  EXPECT_EQ(g.sim.sounds[2].kind, 1);
  EXPECT_EQ(g.sim.sounds[2].number, 10u);
}

// Each case pairs a reset with what it keeps. All three clear speed, lock, anim_index and
// flag_82bf, and set anim 0x180C, air 1 and grace 100. Position survives only
// resetHeroKeepPosition; damage and energy_ramp survive both Keep variants.
TEST(HeroResets, WhatEachKeeps) {
  struct Case {
    void (Simulation::*reset)();
    bool keepsPosition;
    bool keepsEnergy;
  };
  const Case cases[] = {{&Simulation::resetHero, false, false},
                        {&Simulation::resetHeroKeepEnergy, false, true},
                        {&Simulation::resetHeroKeepPosition, true, true}};
  for (const Case& c : cases) {
    GameFixture f;
    f.sim.x = whole(30);
    f.sim.y = whole(40);
    f.sim.damage = 0x50000;
    f.sim.damage_show = 9;
    f.sim.energy_ramp = 0x8003;
    f.sim.speed_l = 4;
    f.sim.lock = 2;
    f.sim.anim_index = 3;
    f.sim.flag_82bf = 1;
    f.sim.grace = 5;
    f.sim.air = 0;
    (f.sim.*c.reset)();
    EXPECT_EQ(f.sim.x, c.keepsPosition ? whole(30) : 0);
    EXPECT_EQ(f.sim.y, c.keepsPosition ? whole(40) : 0);
    EXPECT_EQ(f.sim.damage, c.keepsEnergy ? 0x50000 : 0);
    EXPECT_EQ(f.sim.energy_ramp, c.keepsEnergy ? 0x8003 : 0);
    EXPECT_EQ(f.sim.speed_l, 0);
    EXPECT_EQ(f.sim.lock, 0);
    EXPECT_EQ(f.sim.anim_index, 0);
    EXPECT_EQ(f.sim.flag_82bf, 0);
    EXPECT_EQ(f.sim.anim, 0x180C);
    EXPECT_EQ(f.sim.air, 1);
    EXPECT_EQ(f.sim.grace, 100);
  }
}

// A hero standing in area 21 at (200, 149), bound and settled.
void standInArea21(Simulation& sim) {
  sim.area = 21;
  // The fixture world must hold area 21, or every later step here would run without a bound area.
  ASSERT_TRUE(sim.lookUpArea());
  sim.x = whole(200);
  sim.y = whole(149);
  sim.settled = 1;
  sim.air = 0;
  // Inventory words 1..4 sit at byte offsets 2, 4, 6 and 8, and all get 0xFFFF.
  for (size_t word = 1; word <= 4; ++word) sim.writeWordAt(sim.inventory, 2 * word, 0xFFFF);
}

// Without B nothing starts. B sets lock 1, turns facing to the sign of dx (-1) and zeroes dx. The
// next V-blank moves to lock 2 with anim 0x182A, sprite frame 0x86 and anim_index -1, ready to
// step to 0.
TEST(ActionButton, BStartsTheActionThatClosesOnItsLastFrame) {
  GameFixture f;
  standInArea21(f.sim);
  f.sim.heroAction(0);
  EXPECT_EQ(f.sim.lock, 0);
  EXPECT_EQ(f.sim.readWordAt(f.sim.inventory, 0), 0xFFFF);

  f.sim.dx = -1;
  f.sim.heroAction(kPadB);
  EXPECT_EQ(f.sim.lock, 1);
  EXPECT_EQ(f.sim.facing, -1);
  EXPECT_EQ(f.sim.dx, 0);
  f.sim.heroAction(0);
  EXPECT_EQ(f.sim.lock, 2);
  EXPECT_EQ(f.sim.anim, 0x182A);
  EXPECT_EQ(f.sim.sprite_frame, 0x86);
  EXPECT_EQ(f.sim.anim_index, -1);

  // The frame steps the sequence; the press is taken at index 3, the action closes on frame 0.
  int vblanks = 0;
  // The loop runs until lock leaves 2, capped at 50 so that a stuck action fails instead of
  // hanging.
  while (f.sim.lock == 2 && vblanks < 50) {
    f.sim.stepHeroAnimation();
    const bool stopped = stops([&] { f.sim.heroAction(0); });
    // From animation index 3 on, action_done must read 0xFF: that is where the press is taken.
    if (f.sim.anim_index >= 3) {
      EXPECT_EQ(f.sim.action_done, 0xFF);
    }
    ASSERT_FALSE(stopped) << f.sim.stopReason;
    ++vblanks;
  }
  EXPECT_EQ(f.sim.lock, 0);
  EXPECT_EQ(f.sim.anim, 0x180C);
  // 13 = 4 frames × 3 V-blanks + 1 closing V-blank.
  EXPECT_EQ(vblanks, 13);  // four frames of three V-blanks, then the closing frame
}

// Each case sets one busy condition on a hero who could otherwise act. B must neither stop the run
// nor raise the lock.
TEST(ActionButton, NoActionWhileBusy) {
  struct Case {
    const char* what;
    void (*change)(Simulation&);
  };
  const Case cases[] = {
      {"jumping", [](Simulation& s) { s.jump = 1; }},
      {"in the air", [](Simulation& s) { s.settled = 0; }},
      {"the queue moving", [](Simulation& s) { s.writeWordAt(s.inv_timers, 8, 0xFFFE); }},
      {"flag_82bf", [](Simulation& s) { s.flag_82bf = 1; }},
      {"stunned", [](Simulation& s) { s.stun = 3; }},
      {"dying", [](Simulation& s) { s.dying = 1; }},
  };
  for (const Case& c : cases) {
    GameFixture f;
    standInArea21(f.sim);
    c.change(f.sim);
    EXPECT_FALSE(stops([&] { f.sim.heroAction(kPadB); })) << c.what << f.sim.stopReason;
    EXPECT_EQ(f.sim.lock, 0) << c.what;
  }
}

// Doors of area 21 for the door tests: rectangles around x 200..219, y 149..168.
world::Door doorIn21(int16_t target, int16_t x) {
  // Door rectangles are {190, 140, 40, 40}. The tests expect the hero that standInArea21 places at
  // (200, 149) to be inside one.
  world::Door door;
  door.area = 21;
  door.target = target;
  door.x = x;
  door.y = 60;
  door.rect = {190, 140, 40, 40};
  return door;
}

TEST(Doors, TheFirstOpenDoorIsTaken) {
  struct Case {
    const char* what;
    size_t lockedDoor;  // index of a locked door of area 21 before the open one, or 99
    size_t openDoor;    // index of the open door of area 21
    int64_t taken;      // door number, -1 none
  };
  // door_locks is a 32-bit mask, so door 31 is the last index these cases can take, and door 32 is
  // never entered.
  const Case cases[] = {
      {"door 2", 99, 2, 2},
      {"a locked door passed over", 3, 5, 5},
      {"door 31 is the last", 99, 31, 31},
      {"door 32 is never entered", 99, 32, -1},
  };
  for (const Case& c : cases) {
    GameFixture f([&](world::World& w, testsupport::RomBuilder&) {
      // All 40 doors are moved to area 2 first, so only the doors written next belong to area 21.
      w.doors.resize(40, doorIn21(1, 0));
      for (world::Door& door : w.doors) door.area = 2;  // none in area 21
      w.doors[c.openDoor] = doorIn21(1, static_cast<int16_t>(10 + c.openDoor));
      if (c.lockedDoor != 99) w.doors[c.lockedDoor] = doorIn21(2, 3);
    });
    standInArea21(f.sim);
    // Door i is locked by bit 31 - i; the locked door 3 sets 1 << 28.
    f.sim.door_locks = c.lockedDoor != 99 ? (1u << (31 - c.lockedDoor)) : 0;
    EXPECT_EQ(f.sim.openDoorAtHero(), c.taken) << c.what;
    // UP (with or without DOWN) becomes B in an open door; with LEFT or RIGHT it does not.
    const bool open = c.taken >= 0;
    // UP and UP+DOWN gain B only while an open door holds the hero. LEFT or RIGHT, and DOWN alone,
    // pass unchanged.
    EXPECT_EQ(f.sim.doorRulePad(kPadUp), open ? kPadUp | kPadB : kPadUp) << c.what;
    EXPECT_EQ(f.sim.doorRulePad(kPadUp | kPadDown),
              open ? kPadUp | kPadDown | kPadB : kPadUp | kPadDown);
    EXPECT_EQ(f.sim.doorRulePad(kPadUp | kPadLeft), kPadUp | kPadLeft);
    EXPECT_EQ(f.sim.doorRulePad(kPadUp | kPadRight | kPadC), kPadUp | kPadRight | kPadC);
    EXPECT_EQ(f.sim.doorRulePad(kPadDown), kPadDown);

    // enterDoor is entered with lock 2; a successful entry ends with lock 0 and the standing anim.
    f.sim.lock = 2;
    bool entered = false;
    // The entry may stop later in the new area. The area and restart values set before that are
    // still checked.
    stops([&] { entered = f.sim.enterDoor(); });
    if (!open) {
      EXPECT_FALSE(entered) << c.what;
      EXPECT_EQ(f.sim.area, 21);
      continue;
    }
    // Through the door, whatever stops the area's entry later.
    EXPECT_EQ(f.sim.area, 1) << c.what;
    // The door's x and y become the restart point. Door 5, for example, gives restart (15, 60) and
    // x = whole(15).
    EXPECT_EQ(f.sim.restart_area, 1);
    EXPECT_EQ(f.sim.restart_x, 10 + static_cast<int64_t>(c.openDoor));
    EXPECT_EQ(f.sim.restart_y, 60);
    EXPECT_EQ(f.sim.x, whole(10 + static_cast<int64_t>(c.openDoor)));
    EXPECT_EQ(f.sim.lock, 0);
    EXPECT_EQ(f.sim.anim, 0x180C);
  }
}

// Area 21's exits for the exit tests.
void setExits(world::World& w) {
  // Exits read {threshold, target area, restart x, restart y}. A restart x of -1 makes the arrival
  // point the restart point, and target 21 leads back into the same area.
  world::Area& a = w.areas[2];
  a.exits_top = {world::Exit{100, 1, 20, 30}, world::Exit{500, 2, -1, 0}};
  a.exits_bottom = {world::Exit{300, 21, 0, 0}, world::Exit{301, 2, 40, 50}};
}

TEST(Exits, TopAndBottomExitsByThreshold) {
  struct Case {
    const char* what;
    int64_t hx, hy;
    int64_t area;  // where the hero ends
    int64_t x, y;  // his whole position there
    int64_t restartX, restartY;
  };
  // Top exits need y < 0 and x on a threshold: x 100 leaves, 101 does not. Arrivals from the top
  // land at y 168 and arrivals from the bottom at y 1.
  const Case cases[] = {
      {"top, first", 100, -1, 1, 100, 168, 20, 30},
      {"top, between the thresholds", 101, -1, 21, 101, -1, 0, 0},
      {"top, second: the arrival is the restart point", 500, -5, 2, 500, 168, 500, 168},
      {"inside the area", 200, 167, 21, 200, 167, 0, 0},
      {"bottom, an exit into the same area", 250, 168, 21, 250, 168, 0, 0},
      {"bottom, second", 301, 170, 2, 301, 1, 40, 50},
  };
  for (const Case& c : cases) {
    GameFixture f([](world::World& w, testsupport::RomBuilder&) { setExits(w); });
    f.sim.area = 21;
    ASSERT_TRUE(f.sim.lookUpArea());
    // Odd fractions are added so the cases can check that an exit keeps the 16.16 fractional
    // parts.
    f.sim.x = whole(c.hx) + 0x1234;
    f.sim.y = whole(c.hy) + 0x4321;
    stops([&] { f.sim.takeExits(); });
    EXPECT_EQ(f.sim.area, c.area) << c.what;
    EXPECT_EQ(f.sim.heroX(), c.x) << c.what;
    EXPECT_EQ(f.sim.heroY(), c.y) << c.what;
    EXPECT_EQ(f.sim.x & 0xFFFF, 0x1234) << c.what;
    EXPECT_EQ(f.sim.y & 0xFFFF, 0x4321) << c.what;
    EXPECT_EQ(f.sim.restart_x, c.restartX) << c.what;
    EXPECT_EQ(f.sim.restart_y, c.restartY) << c.what;
  }
}

// x is shifted by the origins of both areas: 400 - 64 + 1000 = 1336.
TEST(Exits, OriginsShiftTheHero) {
  GameFixture f([](world::World& w, testsupport::RomBuilder&) {
    setExits(w);
    w.areas[2].origin_x = 64;
    w.areas[1].origin_x = 1000;
  });
  f.sim.area = 21;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.x = whole(400);
  f.sim.y = whole(180);
  stops([&] { f.sim.takeExits(); });
  EXPECT_EQ(f.sim.area, 2);
  EXPECT_EQ(f.sim.heroX(), 400 - 64 + 1000);
}

TEST(Exits, AreaTwentyNineHasASecondPairBelow) {
  struct Case {
    int64_t hx;
    int64_t area;
  };
  // The ROM pair: thresholds 1200 (to area 1) and 1300 (to area 2); the area's own pair sends
  // everything to area 2.
  const Case cases[] = {{1168, 2}, {1169, 1}, {1200, 1}, {1201, 29}, {1243, 29}, {1244, 2}};
  for (const Case& c : cases) {
    GameFixture f([](world::World& w, testsupport::RomBuilder&) {
      world::Area a = testsupport::smallArea(29, 50);
      a.exits_bottom = {world::Exit{-1, 2, 0, 0}, world::Exit{0, 2, 0, 0}};
      w.areas.push_back(a);
    });
    f.sim.area = 29;
    ASSERT_TRUE(f.sim.lookUpArea());
    f.sim.x = whole(c.hx);
    f.sim.y = whole(200);
    stops([&] { f.sim.takeExits(); });
    EXPECT_EQ(f.sim.area, c.area) << c.hx;
  }
}

// The edge record for area 35 holds a left and a right exit. With no record, as in area 36,
// takeExits does nothing.
TEST(Exits, SideExitsFromEdgeRecords) {
  GameFixture f([](world::World& w, testsupport::RomBuilder&) {
    w.areas.push_back(testsupport::smallArea(35, 12));
    w.areas.push_back(testsupport::smallArea(36, 12));
    w.edges.push_back({35, world::Exit{10, 1, 100, 120}, world::Exit{300, 2, 8, 60}});
  });
  // Area 36 has no edge record: nothing happens.
  f.sim.area = 36;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.x = whole(2);
  f.sim.y = whole(100);
  EXPECT_FALSE(stops([&] { f.sim.takeExits(); }));
  EXPECT_EQ(f.sim.area, 36);

  f.sim.area = 35;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.x = whole(200);
  f.sim.takeExits();
  EXPECT_EQ(f.sim.area, 35);
  // At x 301 plus 5 units of fraction the right exit fires. The arrival is whole (8, 60) with the
  // fraction dropped, and damage is not reset.
  f.sim.x = whole(301) + 5;
  f.sim.damage = 0x30000;
  stops([&] { f.sim.takeExits(); });
  EXPECT_EQ(f.sim.area, 2);
  EXPECT_EQ(f.sim.x, whole(8));
  EXPECT_EQ(f.sim.y, whole(60));
  EXPECT_EQ(f.sim.restart_area, 2);
  EXPECT_EQ(f.sim.damage, 0x30000);  // the energy is kept
}

// door_states record 1 (byte offset 8) is set opening. stepLockedDoor(1, 5, ...) drives door 5,
// which is bit 31 - 5 = 26.
TEST(LockedDoor, OpensOnItsFourthFrame) {
  GameFixture f;
  f.sim.area = 21;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.door_locks = 0xFFFFFFFF;
  f.sim.score = 0xFFF0;
  f.sim.writeWordAt(f.sim.door_states, 8, 1);  // record 1 opening
  resetSequence(f.sim.door_states, 10);
  int vblanks = 0;
  while (f.sim.readWordAt(f.sim.door_states, 8) == 1 && vblanks < 100) {
    f.sim.stepLockedDoor(1, 5, 100, 50);
    ++vblanks;
  }
  // Frames 1, 2, 3 for four V-blanks each, then frame 4 opens it.
  EXPECT_EQ(vblanks, 13);
  EXPECT_EQ(f.sim.readWordAt(f.sim.door_states, 8), 2);
  EXPECT_EQ(f.sim.door_locks, 0xFFFFFFFF & ~(1u << 26));
  // The score ends at 0x54: 0xFFF0 + 100 = 0x10054, and only the low 16 bits remain.
  EXPECT_EQ(f.sim.score, 0x54);
  EXPECT_EQ(f.sim.flag_82fc, 0xFF);
  EXPECT_EQ(f.sim.sounds.back().number, 2u);
  // Drawn in every V-blank but the last, at its frame above the area's items.
  EXPECT_EQ(f.sim.spriteCalls.size(), 12u);
  EXPECT_EQ(f.sim.spriteCalls.back().frame, 5 + 3);
  EXPECT_EQ(f.sim.spriteCalls.back().tag, 0x0099A0);
  f.sim.spriteCalls.clear();
  f.sim.stepLockedDoor(1, 5, 100, 50);  // open: nothing
  EXPECT_TRUE(f.sim.spriteCalls.empty());

  // A closed door is drawn while its screen offset is -24..319.
  f.sim.camera_x = 100;
  // With camera_x 100, door x 76 gives offset -24 and is drawn, 75 is not. 419 gives 319 and is
  // drawn, 420 is not.
  for (int64_t doorX : {75, 76, 419, 420}) {
    f.sim.spriteCalls.clear();
    f.sim.stepLockedDoor(0, 0, doorX, 50);
    EXPECT_EQ(f.sim.spriteCalls.size(), doorX == 75 || doorX == 420 ? 0u : 1u) << doorX;
  }
}

// rain_wait 2: the first call only counts down. The second starts rain, drawing the length and
// then the next wait from rng. g replays those two draws from the same seed, so rng must match
// too.
TEST(Weather, RainComesAfterItsWaitAndRampsUp) {
  GameFixture f;
  f.sim.area = 21;
  ASSERT_TRUE(f.sim.lookUpArea());
  f.sim.rain_wait = 2;
  f.sim.rng = 0x12345678u;
  f.sim.scheduleRain();
  EXPECT_EQ(f.sim.rain_left, 0);
  f.sim.scheduleRain();
  GameFixture g;
  g.sim.rng = 0x12345678u;
  const int64_t length = 300 + 100 * (g.sim.random(127) & 3);
  const int64_t wait = 1000 * (1 + (g.sim.random(127) & 3));
  EXPECT_EQ(f.sim.rain_left, length);
  EXPECT_EQ(f.sim.rain_wait, wait);
  EXPECT_EQ(f.sim.rng, g.sim.rng);

  // Drops: one more for every 16 V-blanks of the ramp, up to 8, then by what is left.
  struct Case {
    int64_t left, ramp, indoors;
    size_t drops;
  };
  // Each row is rain left, ramp, indoors and drops. Ramp 0, 15, 110 and 111 give 1, 2, 7 and 8
  // drops. With 33 left the count is 3, and indoors or with no rain there are no drops.
  const Case cases[] = {{500, 0, 0, 1},  {500, 15, 0, 2}, {500, 110, 0, 7}, {500, 111, 0, 8},
                        {33, 111, 0, 3}, {500, 50, 1, 0}, {0, 50, 0, 0}};
  for (const Case& c : cases) {
    f.sim.rain_left = c.left;
    f.sim.rain_ramp = c.ramp;
    f.sim.indoors = c.indoors;
    f.sim.expression = 0;
    f.sim.spriteCalls.clear();
    f.sim.drawRainAndSparkles();
    EXPECT_EQ(f.sim.spriteCalls.size(), c.drops) << c.left << " " << c.ramp;
    // expression becomes 2 only when at least one drop is drawn.
    EXPECT_EQ(f.sim.expression, c.drops != 0 ? 2 : 0);
    for (const Simulation::SpriteCall& call : f.sim.spriteCalls) {
      EXPECT_EQ(call.frame, 78);
      EXPECT_GE(call.x, 128);
      EXPECT_LT(call.x, 128 + 312);
      EXPECT_LT(call.y, 128 + 184);
    }
  }

  // Area 43's sparkles while flag_8305 is set: eight, no rain.
  GameFixture h([](world::World& w, testsupport::RomBuilder&) {
    w.areas.push_back(testsupport::smallArea(43, 12));
  });
  h.sim.area = 43;
  ASSERT_TRUE(h.sim.lookUpArea());
  h.sim.flag_8305 = 1;
  h.sim.rain_left = 100;
  h.sim.drawRainAndSparkles();
  EXPECT_EQ(h.sim.spriteCalls.size(), 8u);
  EXPECT_EQ(h.sim.rain_left, 100);
  EXPECT_EQ(h.sim.spriteCalls[0].tag, 0x0049DE);
}

TEST(Teleport, PutsTheHeroAtThePlaceAndMakesItTheRestartPoint) {
  GameFixture f;
  f.sim.damage = 0x30000;
  const bool done = f.sim.teleport(21, 100, -2);
  // teleport returns true exactly when nothing stopped the run. Area, position, restart point,
  // zeroed damage and camera are checked either way; grace 300 only on success.
  EXPECT_EQ(done, f.sim.stopReason.empty());
  // What was done before the first routine that is not built yet, if any.
  EXPECT_EQ(f.sim.area, 21);
  EXPECT_EQ(f.sim.x, whole(100));
  EXPECT_EQ(f.sim.y, whole(-2));
  EXPECT_EQ(f.sim.restart_area, 21);
  EXPECT_EQ(f.sim.restart_x, 100);
  EXPECT_EQ(f.sim.damage, 0);
  EXPECT_EQ(f.sim.camera_x, 0);
  if (done) {
    EXPECT_EQ(f.sim.grace, 300);
  }
}

TEST(ItemFlags, FromTheCarriedObjects) {
  GameFixture f;
  // The slots hold 23, none (0xFFFF), 58 and 20. Flags 0, 1 and 7 are expected to be set, and the
  // other five are expected to be 0.
  const std::vector<int64_t> carried = {23, 0xFFFF, 58, 20};  // inventory words 1..4
  for (size_t i = 0; i < 4; ++i) f.sim.writeWordAt(f.sim.inventory, 2 + 2 * i, carried[i]);
  f.sim.updateItemFlags();
  const std::vector<uint8_t> expected = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0xFF};
  EXPECT_EQ(f.sim.item_flags, expected);
}

}  // namespace
}  // namespace sim
