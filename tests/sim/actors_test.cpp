// The creatures: the walk over the actor list, the shared steps and each type's moves, frames,
// flags, tags, drawing windows, touch boxes and random draws, on small records set up directly
// in the state over a ROM that holds only the creatures' tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/actor_record.h"
#include "sim/simulation.h"
#include "support/rom_builder.h"
#include "support/small_world.h"

namespace sim {
namespace {

using namespace actor;

// Sequences the tables below point at.
constexpr uint32_t kCrawl = 0x60000;
constexpr uint32_t kCrawlRest = 0x60010;
constexpr uint32_t kPace = 0x60020;
constexpr uint32_t kSmallPace = 0x60040;
constexpr uint32_t kWallLists = 0x60100;
constexpr uint32_t kChargeRight = 0x60200;
constexpr uint32_t kChargeLeft = 0x60210;
constexpr uint32_t kTurnToLeft = 0x60220;
constexpr uint32_t kTurnToRight = 0x60240;
constexpr uint32_t kHopWait = 0x60300;
constexpr uint32_t kHopSettle = 0x60310;
constexpr uint32_t kHop = 0x60320;

RomView creatureRom() {
  testsupport::RomBuilder b;
  b.sequence(0xBDB6, 1, 0, {7, 8})
      .sequence(0xBDC4, 0, 0, {3, 4})
      .sequence(0xBDD2, 0, 1, {0, 1, 2})
      .sequence(0xBDE4, 0, 0, {20, 21})
      .sequence(0xBDEE, 0, 0, {30, 31})
      .sequence(0xBDF8, 0, 0, {40, 41})
      .longs(0xAFB0, {0x4000, 0x8000, 0x6000, 0xA000})
      .words(0xB172, {1, 2, 1, 1})
      .words(0xC674, {6, 6, 6, 5, 5, 5, 4, 4, 3, 2, 2, 1, 1, 1, 0, 0,
                      0, 0, 0, 1, 1, 1, 2, 2, 3, 4, 4, 5, 5, 5, 6, 6})
      .words(0xC634, {3, 3, 3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0,
                      0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3})
      .longs(0xB266, {kCrawl, kCrawlRest})
      .sequence(kCrawl, 0, 0, {66, 65, 64})
      .sequence(kCrawlRest, 0, 0, {64})
      .longs(0xB39A, {kPace})
      .sequence(kPace, 0, 0, {0, 1, 2, 3})
      .longs(0xBD28, {kSmallPace})
      .sequence(kSmallPace, 0, 0, {5, 6});
  // Heading 0 is straight up, then clockwise by eighths: dx, dy in 16.16.
  const int64_t one = 0x10000;
  b.longs(0xB662, {0, -one, one, -one, one, 0, one, one, 0, one, -one, one, -one, 0, -one, -one});
  // The wall lists of the shipped data; walls 3, 7 and 11..15 have none.
  const std::vector<std::pair<int, std::vector<int64_t>>> lists = {
      {1, {4, 0, 1, 2, 3}}, {2, {4, 0, 4, 5, 6}}, {4, {4, 2, 3, 4, 5}}, {5, {2, 2, 3}},
      {6, {2, 4, 5}},       {8, {4, 0, 1, 2, 6}}, {9, {2, 0, 1}},       {10, {2, 0, 6}}};
  std::vector<int64_t> table(16, 0);
  for (const auto& [walls, list] : lists) {
    const uint32_t at = kWallLists + 16 * static_cast<uint32_t>(walls);
    table[static_cast<size_t>(walls)] = at;
    std::vector<int64_t> words = list;
    words.push_back(7);  // the heading word after each list, never drawn
    b.words(at, words);
  }
  b.longs(0xB59C, table);
  b.longs(0xB740, {kChargeRight, kChargeLeft, kTurnToLeft, kTurnToRight})
      .sequence(kChargeRight, 0, 0, {0, 1})
      .sequence(kChargeLeft, 0, 0, {0x40, 0x41})
      .sequence(kTurnToLeft, 0, 2, {2, 0x44, 5})
      .sequence(kTurnToRight, 0, 2, {0x42, 4, 3})
      .longs(0xB898, {kHopWait, kHopSettle, kHop, kHop})
      .sequence(kHopWait, 0, 0, {0})
      .sequence(kHopSettle, 0, 1, {0, 1})
      .sequence(kHop, 0, 2, {2, 6, 10})
      .bytes(0xB90E, {0, 0, 0, 1, 0, 1, 0, 0})
      .sequence(0xBEE6, 0, 1, {5, 6})
      .sequence(0xBEFA, 0, 2, {7, 8, 10})
      .words(0xBB82, {0, 1, 2, 1, 0xFFFF})
      .longs(0xBC78, {0x10000})
      .words(0xBC7C, {4})
      .longs(0xBC7E, {0})
      .words(0xBC82, {3})
      .longs(0xBC84, {-0x10000})
      .words(0xBC88, {2})
      .longs(0xBC8A, {-0x20000})
      .words(0xBC8E, {1})
      .longs(0xBC90, {-0xA0000})
      .words(0xBC94, {0});
  return b.take();
}

// A hero far from every creature.
constexpr int64_t kFar = 2000;

struct Actors : ::testing::Test {
  Actors() { reset(); }

  // A fresh game state: area 1, a known generator, the hero far away.
  void reset() {
    sim = Simulation(world, rom);
    sim.refresh_hz = 50;
    sim.area = 1;
    sim.rng = 0x2468ACE1;
    hero(kFar, kFar);
    // frame_bases word k holds 1000 + 100 k, so a frame tells the word it came from.
    for (size_t k = 0; k < 15; ++k) sim.writeWordAt(sim.frame_bases, 2 * k, 1000 + 100 * k);
    sim.areaItemCount = 500;
  }

  void hero(int64_t hx, int64_t hy) {
    sim.x = hx * 0x10000;
    sim.y = hy * 0x10000;
  }
  void word(size_t field, int64_t v, size_t slot = 0) {
    sim.writeWordAt(sim.actors, slot * kRecordBytes + field, v);
  }
  void lng(size_t field, int64_t v, size_t slot = 0) {
    sim.writeLongAt(sim.actors, slot * kRecordBytes + field, v);
  }
  int64_t sword(size_t field, size_t slot = 0) {
    return sim.readSignedWordAt(sim.actors, slot * kRecordBytes + field);
  }
  int64_t slong(size_t field, size_t slot = 0) {
    return sim.readSignedLongAt(sim.actors, slot * kRecordBytes + field);
  }
  // A record of the type at whole (x, y), its sequence reset, and the end marker after it.
  void record(int64_t type, int64_t x, int64_t y, size_t slot = 0) {
    lng(kType, type, slot);
    lng(kX, x * 0x10000, slot);
    lng(kY, y * 0x10000, slot);
    word(kCountdown, 0, slot);
    word(kIndex, 0xFFFF, slot);
    if ((slot + 2) * kRecordBytes <= sim.actors.size()) lng(kType, -1, slot + 1);
  }
  // Runs the routine of the record's type once, as the walk does, catching a stop.
  bool run(size_t slot = 0) {
    sim.tickSpriteCalls.clear();
    sim.spriteCalls.clear();
    try {
      runType(slot * kRecordBytes);
    } catch (const Simulation::Stop&) {
      return false;
    }
    return true;
  }
  void runType(size_t at) {
    switch (sim.readSignedLongAt(sim.actors, at)) {
      case 0:
        sim.stepDanglingActor(at);
        break;
      case 1:
        sim.stepBobbingActor(at);
        break;
      case 2:
        sim.stepRestingBobberActor(at);
        break;
      case 3:
        sim.stepDroppingActor(at);
        break;
      case 4:
        sim.stepFlyingActor(at);
        break;
      case 5:
        sim.stepDriftingActor(at);
        break;
      case 6:
        sim.stepCrawlingActor(at);
        break;
      case 7:
        sim.stepPacingActor(at, 0xB39A, 0, 14);
        break;
      case 8:
        sim.stepBuzzingActor(at);
        break;
      case 9:
        sim.stepChargingActor(at);
        break;
      case 10:
        sim.stepHoppingActor(at);
        break;
      case 11:
        sim.stepDrippingActor(at);
        break;
      case 12:
        sim.stepFlaringActor(at);
        break;
      case 13:
        sim.stepLeapingActor(at);
        break;
      case 14:
        sim.stepPacingActor(at, 0xBD28, 4, 8);
        break;
      default:
        FAIL();
    }
  }
  bool walk() {
    sim.tickSpriteCalls.clear();
    sim.spriteCalls.clear();
    try {
      sim.updateActors();
    } catch (const Simulation::Stop&) {
      return false;
    }
    return true;
  }
  // The generator after the given draws from the fixture's starting value.
  int64_t rngAfter(const std::vector<int64_t>& draws, std::vector<int64_t>* values = nullptr) {
    Simulation twin(world, rom);
    twin.rng = 0x2468ACE1;
    for (int64_t n : draws) {
      const int64_t v = twin.random(n);
      if (values != nullptr) values->push_back(v);
    }
    return twin.rng;
  }
  const std::vector<Simulation::SpriteCall>& calls() { return sim.spriteCalls; }

  world::World world = testsupport::smallWorld();
  RomView rom = creatureRom();
  Simulation sim{world, rom};
};

// A standard record for every type at (100, 60), in a state that touches on its first V-blank.
void setUpType(Actors& f, int64_t type) {
  f.reset();
  f.record(type, 100, 60);
  switch (type) {
    case 0:
      f.word(dangler::kDescentPause, 10);
      f.word(dangler::kBottomPause, 5);
      f.word(dangler::kBottomExtension, 20);
      f.word(dangler::kCycleTimer, 50);
      f.word(dangler::kExtension, 8);
      break;
    case 1:
      f.lng(kSwingAcceleration, 0x1000);
      f.lng(bobber::kLimit, 0x8000);
      break;
    case 2:
      f.lng(kSwingSpeed, 0x1000);
      f.lng(kSwingAcceleration, 0x1000);
      f.lng(rester::kLimit, 0x10000);
      break;
    case 3:
      f.lng(dropper::kDropAcceleration, 0x2000);
      f.word(dropper::kBottomExtension, 40);
      f.lng(dropper::kExtension, 4 * 0x10000);
      break;
    case 4:
    case 5:
      f.lng(flier::kSpeed, 0x8000);
      f.word(flier::kLeft, 50);
      f.word(flier::kRight, 200);
      f.word(flier::kDirection, 1);
      f.word(kBobLow, 50);
      f.word(kBobHigh, 70);
      f.word(kBobTarget, 60);
      f.word(flier::kTurnTimer, 30);
      break;
    case 6:
    case 7:
    case 14:
      f.lng(walker::kSpeed, 0x10000);
      f.word(walker::kLeft, 50);
      f.word(walker::kRight, 200);
      f.word(walker::kDirection, 1);
      break;
    case 8:
      f.word(buzzer::kLeftWall, 50);
      f.word(buzzer::kRightWall, 200);
      f.word(buzzer::kTopWall, 20);
      f.word(buzzer::kHeading, 2);
      f.word(buzzer::kHeadingTimer, 30);
      f.word(buzzer::kFlapTimer, 2);
      break;
    case 9:
      f.lng(kSwingAcceleration, 0x1000);
      f.lng(charger::kSwingLimit, 0x8000);
      f.lng(charger::kRunAcceleration, 0x4000);
      f.lng(charger::kTopRunSpeed, 0x20000);
      break;
    case 10:
      f.word(hopper::kWaitLength, 50);
      f.word(hopper::kLeft, 20);
      f.word(hopper::kRight, 200);
      f.word(hopper::kSide - 1, 1);
      break;
    case 11:
      f.word(drip::kTimer, 100);
      f.word(drip::kPeriod, 100);
      f.word(drip::kStartY, 60);
      f.word(drip::kFloor, 150);
      f.lng(drip::kFallSpeed, 0x8000);
      f.lng(drip::kTopFallSpeed, 0x40000);
      f.lng(drip::kGravity, 0x2000);
      break;
    case 12:
      f.word(flare::kRestLength, 40);
      break;
    case 13:
      f.lng(leaper::kSpeedX, 0x10000);
      f.lng(leaper::kSpeedY, -0x40000);
      f.lng(leaper::kStartSpeedY, -0x40000);
      f.lng(leaper::kGravity, 0x4000);
      f.word(leaper::kStartX, 100);
      f.word(leaper::kStartY, 60);
      f.word(leaper::kFloor, 150);
      f.lng(leaper::kTopFallSpeed, 0x40000);
      break;
    default:
      break;
  }
}

enum class Effect { kHurt, kRamp, kKnock };

struct TouchCase {
  int64_t type;
  // The box from the record after the V-blank (type 8: before it, as it tests first).
  std::function<std::array<int64_t, 4>(Actors&)> box;
  Effect effect;
  int64_t amount;  // hurt: damage added; ramp: V-blanks
};

std::array<int64_t, 4> fromXY(Actors& f, int64_t l, int64_t r, int64_t t, int64_t b,
                              size_t yOffset = 0) {
  const int64_t x = f.sword(kX);
  const int64_t y = f.sword(kY) + (yOffset != 0 ? f.sword(yOffset) : 0);
  return {x + l, x + r, y + t, y + b};
}

std::vector<TouchCase> touchCases() {
  return {
      {0, [](Actors& f) { return fromXY(f, 2, 16, 2, 13, dangler::kExtension); }, Effect::kHurt,
       0x10000},
      {1, [](Actors& f) { return fromXY(f, 2, 16, 2, 21); }, Effect::kHurt, 0x8000},
      {2, [](Actors& f) { return fromXY(f, 14, 32, 2, 30); }, Effect::kHurt, 0x8000},
      {3, [](Actors& f) { return fromXY(f, 1, 15, 2, 19, dropper::kExtension); }, Effect::kRamp,
       20},
      {4, [](Actors& f) { return fromXY(f, 2, 14, 2, 14, flier::kWave); }, Effect::kKnock, 0},
      {5, [](Actors& f) { return fromXY(f, 2, 14, 2, 14, flier::kWave); }, Effect::kHurt, 0x8000},
      {6, [](Actors& f) { return fromXY(f, 2, 18, 4, 14); }, Effect::kRamp, 6},
      {7, [](Actors& f) { return fromXY(f, 2, 20, 0, 14); }, Effect::kHurt, 0x8000},
      {8,
       [](Actors&) {
         return std::array<int64_t, 4>{106, 118, 62, 70};
       },
       Effect::kRamp, 2},
      {9, [](Actors& f) { return fromXY(f, 14, 46, 3, 11); }, Effect::kHurt, 0x8000},
      {10, [](Actors& f) { return fromXY(f, 6, 20, 0, 8); }, Effect::kRamp, 4},
      {11, [](Actors& f) { return fromXY(f, 4, 6, 4, 12); }, Effect::kRamp, 4},
      {12, [](Actors& f) { return fromXY(f, 3, 10, 3, 11); }, Effect::kRamp, 6},
      {13, [](Actors& f) { return fromXY(f, 3, 8, 2, 9); }, Effect::kHurt, 0x8000},
      {14, [](Actors& f) { return fromXY(f, 2, 20, 4, 12); }, Effect::kHurt, 0x8000},
  };
}

// Whether the V-blank had the type's effect on the hero.
bool touched(Actors& f, const TouchCase& c) {
  switch (c.effect) {
    case Effect::kHurt:
      return f.sim.damage == c.amount;
    case Effect::kRamp:
      return f.sim.energy_ramp == 0x8000 + c.amount && f.sim.damage_show == 120;
    case Effect::kKnock:
      return f.sim.vy == -0x3F000 && f.sim.fall_max == 42;
  }
  return false;
}

TEST_F(Actors, EveryTypeTouchesInsideItsBoxStrictlyOnEverySide) {
  for (const TouchCase& c : touchCases()) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    setUpType(*this, c.type);
    const GameState start = sim.state();
    ASSERT_TRUE(run());
    const auto [l, r, t, b] = c.box(*this);
    EXPECT_FALSE(touched(*this, c));  // the hero far away
    // {hx, hy, touches}: one pixel inside and on each edge.
    const std::vector<std::tuple<int64_t, int64_t, bool>> spots = {
        {l - 17, t - 19, true}, {l - 18, t - 19, false}, {r - 1, t - 19, true},
        {r, t - 19, false},     {l - 17, t - 20, false}, {l - 17, b - 1, true},
        {l - 17, b, false},     {r - 1, b - 1, true}};
    for (const auto& [hx, hy, expected] : spots) {
      static_cast<GameState&>(sim) = start;
      hero(hx, hy);
      ASSERT_TRUE(run());
      EXPECT_EQ(touched(*this, c), expected) << "hero at " << hx << ", " << hy;
    }
  }
}

// Types 0 to 3 do nothing off screen; 9 to 13 move off screen but are touched only when drawn;
// the others move, touch off screen and are drawn only inside their windows.
TEST_F(Actors, DrawingWindowsFreezeOrHideTheCreatures) {
  struct Window {
    int64_t type;
    int64_t left;
    bool frozen;
    bool touchOnlyDrawn;
  };
  const std::vector<Window> windows = {
      {0, -24, true, false},  {1, -24, true, false},  {2, -40, true, false},
      {3, -24, true, false},  {4, -16, false, false}, {5, -16, false, false},
      {6, -24, false, false}, {7, -24, false, false}, {8, -24, false, false},
      {9, -64, false, true},  {10, -32, false, true}, {11, -16, false, true},
      {12, -24, false, true}, {13, -16, false, true}, {14, -24, false, false}};
  const std::vector<TouchCase> cases = touchCases();
  for (const Window& w : windows) {
    SCOPED_TRACE("type " + std::to_string(w.type));
    const TouchCase& c = cases[static_cast<size_t>(w.type)];
    // Where the hero touches it after one V-blank on screen.
    setUpType(*this, w.type);
    const GameState start = sim.state();
    ASSERT_TRUE(run());
    const auto box = c.box(*this);
    const int64_t hx = box[0] - 17;
    const int64_t hy = box[2] - 19;
    const int64_t x = sword(kX);
    // The creature's first V-blank with sx = left - 1, left, 319 and 320 where it tests its
    // window (the camera moves, the creature does not).
    for (const int64_t sx : {w.left - 1, w.left, int64_t{319}, int64_t{320}}) {
      static_cast<GameState&>(sim) = start;
      sim.camera_x = (w.frozen ? 100 : x) - sx;
      hero(hx, hy);
      ASSERT_TRUE(run());
      const bool inside = sx >= w.left && sx <= 319;
      EXPECT_EQ(!calls().empty(), inside) << "sx " << sx;
      if (w.frozen && !inside) {
        EXPECT_EQ(sim.actors, start.actors) << "sx " << sx;
        EXPECT_EQ(sim.rng, start.rng);
      } else if (!w.touchOnlyDrawn) {
        EXPECT_TRUE(touched(*this, c)) << "sx " << sx;  // touched off screen too
      }
      if (w.touchOnlyDrawn || w.frozen) {
        EXPECT_EQ(touched(*this, c), inside) << "sx " << sx;
      }
      if (!w.frozen) {
        EXPECT_NE(sim.actors, start.actors) << "sx " << sx;
      }
    }
  }
}

TEST_F(Actors, HurtOnlyWhileAliveAndKnockOnlyAsTheHeroAllows) {
  // A dying hero takes no hurt from a touch.
  setUpType(*this, 5);
  ASSERT_TRUE(run());
  const auto box = touchCases()[5].box(*this);
  setUpType(*this, 5);
  sim.dying = 1;
  hero(box[0] - 17, box[2] - 19);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.damage, 0);

  // The knock: fall_max 41 is knocked, 42 (a knock under way) is not, nor a locked or stunned
  // hero, nor anybody in area 50.
  struct Knock {
    int64_t area, fallMax, lock, stun;
    bool knocked;
  };
  for (const Knock& k : std::vector<Knock>{{1, 41, 0, 0, true},
                                           {1, 42, 0, 0, false},
                                           {1, 0, 1, 0, false},
                                           {1, 0, 0, 5, false},
                                           {50, 0, 0, 0, false}}) {
    SCOPED_TRACE("fall_max " + std::to_string(k.fallMax) + " area " + std::to_string(k.area));
    setUpType(*this, 4);
    ASSERT_TRUE(run());
    const auto b4 = touchCases()[4].box(*this);
    setUpType(*this, 4);
    sim.area = k.area;
    sim.fall_max = k.fallMax;
    sim.lock = k.lock;
    sim.stun = k.stun;
    sim.settled = 1;
    hero(b4[0] - 17, b4[2] - 19);
    ASSERT_TRUE(run());
    EXPECT_EQ(sim.vy == -0x3F000, k.knocked);
    if (k.knocked) {
      EXPECT_EQ(sim.settled, 0);
      EXPECT_EQ(sim.fall_max, 42);
      EXPECT_EQ(sim.jump, 3);  // it flies right
      EXPECT_EQ(sim.anim, 0x1852);
      ASSERT_EQ(sim.sounds.size(), 1u);
      EXPECT_EQ(sim.sounds[0].kind, 1);
      EXPECT_EQ(sim.sounds[0].number, 15u);
      EXPECT_EQ(sim.damage, 0);
    } else {
      EXPECT_TRUE(sim.sounds.empty());
    }
    // In area 50 the flier steps its own sequence.
    EXPECT_EQ(sword(kFrame), k.area == 50 ? 30 : 20);
  }
}

TEST_F(Actors, WalkRunsUntilTheEndMarkerOrTheArrayAndStopsOnAnUnknownType) {
  // 40 flares and no end marker: all run, and the walk ends with the array.
  for (size_t k = 0; k < 40; ++k) {
    record(12, 10 * static_cast<int64_t>(k), 60, k);
    word(flare::kRestTimer, 5, k);
  }
  ASSERT_TRUE(walk());
  for (size_t k = 0; k < 40; ++k) EXPECT_EQ(sword(flare::kRestTimer, k), 4);

  // A negative type ends the list before it.
  lng(kType, -2, 3);
  ASSERT_TRUE(walk());
  EXPECT_EQ(sword(flare::kRestTimer, 2), 3);
  EXPECT_EQ(sword(flare::kRestTimer, 4), 4);

  // A type above 14 stops the game; the creatures before it have run.
  lng(kType, 15, 3);
  EXPECT_FALSE(walk());
  EXPECT_EQ(sim.stopReason, "an actor type above 14 ($009B7C)");
  EXPECT_EQ(sword(flare::kRestTimer, 2), 2);
  EXPECT_EQ(sword(flare::kRestTimer, 4), 4);
}

TEST_F(Actors, SequenceStepsCountDownLoopAndStopOnARestartAtTheEnd) {
  record(0, 0, 0);
  // BDB6h: delay 1, loop 0, frames 7, 8.
  std::vector<int64_t> frames;
  for (int k = 0; k < 6; ++k) {
    sim.stepActorSequence(0, 0xBDB6);
    frames.push_back(sword(kFrame));
  }
  EXPECT_EQ(frames, (std::vector<int64_t>{7, 7, 8, 8, 7, 7}));

  // A sequence whose loop entry is itself the end never finds a frame.
  testsupport::RomBuilder b;
  b.sequence(0x1000, 0, 1, {9});
  const RomView bad = b.take();
  Simulation other(world, bad);
  other.writeWordAt(other.actors, kIndex, 0xFFFF);
  other.stepActorSequence(0, 0x1000);
  EXPECT_EQ(other.readWordAt(other.actors, kFrame), 9u);
  EXPECT_THROW(other.stepActorSequence(0, 0x1000), Simulation::Stop);
  EXPECT_EQ(other.stopReason, "$009BC4 never ends: a sequence restarts on FFFFh");
}

TEST_F(Actors, SwingTurnsOnlyWhenTheSpeedMeetsTheLimit) {
  record(1, 0, 60);
  lng(kSwingAcceleration, 0x1000);
  lng(bobber::kLimit, 0x3000);
  std::vector<int64_t> speeds;
  for (int k = 0; k < 8; ++k) {
    sim.swingActor(0, bobber::kLimit);
    speeds.push_back(slong(kSwingSpeed) / 0x1000);
  }
  // Up to the limit, back through 0 to minus the limit, and again.
  EXPECT_EQ(speeds, (std::vector<int64_t>{1, 2, 3, 2, 1, 0, -1, -2}));
  EXPECT_EQ(slong(kY), 60 * 0x10000 + 6 * 0x1000);  // 1+2+3+2+1+0-1-2

  // A limit that is no multiple of the acceleration is never met: no turn.
  record(1, 0, 60);
  lng(kSwingSpeed, 0);
  lng(kSwingAcceleration, 0x1000);
  lng(bobber::kLimit, 0x2800);
  for (int k = 0; k < 100; ++k) sim.swingActor(0, bobber::kLimit);
  EXPECT_EQ(slong(kSwingSpeed), 100 * 0x1000);
  EXPECT_EQ(slong(kSwingAcceleration), 0x1000);
}

TEST_F(Actors, BobDrawsATargetBetweenTheHeightsAndMovesHalfAPixel) {
  record(4, 0, 60);
  word(kBobLow, 50);
  word(kBobHigh, 70);
  word(kBobTarget, 60);
  std::vector<int64_t> drawn;
  const int64_t after = rngAfter({20}, &drawn);
  sim.bobActorTowardsTarget(0);
  EXPECT_EQ(sim.rng, after);
  const int64_t target = 50 + drawn[0];
  EXPECT_EQ(sword(kBobTarget), target);
  EXPECT_EQ(slong(kY), 60 * 0x10000 + (target > 60 ? 0x8000 : target < 60 ? -0x8000 : 0));
  // No draw while the target differs from y.
  word(kBobTarget, 65);
  lng(kY, 60 * 0x10000);
  const int64_t before = sim.rng;
  sim.bobActorTowardsTarget(0);
  sim.bobActorTowardsTarget(0);
  EXPECT_EQ(sim.rng, before);
  EXPECT_EQ(slong(kY), 61 * 0x10000);

  // Equal heights draw random (0): a raw 16-bit target.
  record(4, 0, 60);
  word(kBobLow, 70);
  word(kBobHigh, 70);
  word(kBobTarget, 60);
  sim.rng = 0x2468ACE1;
  drawn.clear();
  rngAfter({0}, &drawn);
  sim.bobActorTowardsTarget(0);
  EXPECT_EQ(sword(kBobTarget), static_cast<int16_t>(70 + drawn[0]));
}

TEST_F(Actors, DanglerDescendsRestsAndClimbsWithItsThread) {
  record(0, 100, 40);
  word(dangler::kDescentPause, 10);
  word(dangler::kBottomPause, 1);
  word(dangler::kBottomExtension, 3);
  std::vector<int64_t> drawn;
  const int64_t afterFirst = rngAfter({64}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, afterFirst);
  EXPECT_EQ(sword(dangler::kCycleTimer), (drawn[0] & 31) + 10);
  EXPECT_EQ(sword(dangler::kStep), 1);
  EXPECT_EQ(sword(dangler::kExtension), 1);
  // The thread (one sprite for e 1..7), then the body at the end of it.
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[0].x, 236);
  EXPECT_EQ(calls()[1].x, 228);
  EXPECT_EQ(calls()[0].y, 40 + 1 + 121);
  EXPECT_EQ(calls()[0].frame, 71);
  EXPECT_EQ(calls()[0].tag, 0x00AB40);
  EXPECT_EQ(calls()[1].y, 40 + 1 + 128);
  EXPECT_EQ(calls()[1].frame, 7);
  EXPECT_EQ(calls()[1].tag, 0x00AA9A);

  ASSERT_TRUE(run());
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(dangler::kExtension), 3);
  // At the bottom: a rest drawn (bottom timer r + 1, already counted once).
  drawn.clear();
  const int64_t afterBottom = rngAfter({64, 64}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, afterBottom);
  EXPECT_EQ(sword(dangler::kStep), 0);
  const int64_t rest = (drawn[1] & 31) + 1 - 1;
  EXPECT_EQ(sword(dangler::kBottomTimer), rest);
  // The rest runs out, then it climbs a pixel a V-blank and stops at the top.
  std::vector<int64_t> es;
  for (int k = 0; k < rest + 4; ++k) {
    ASSERT_TRUE(run());
    es.push_back(sword(dangler::kExtension));
  }
  std::vector<int64_t> expected(static_cast<size_t>(rest), 3);
  expected[static_cast<size_t>(rest) - 1] = 2;
  expected.insert(expected.end(), {1, 0, 0, 0});
  if (rest == 0) expected = {2, 1, 0, 0};
  EXPECT_EQ(es, expected);
  EXPECT_EQ(sword(dangler::kStep), 0);
  // At e 0 no thread: the body alone.
  EXPECT_EQ(calls().size(), 1u);

  // A long thread: e 17 gives three sprites 8 pixels apart.
  word(dangler::kExtension, 17);
  word(dangler::kStep, 0);
  word(dangler::kBottomTimer, 10);
  ASSERT_TRUE(run());
  ASSERT_EQ(calls().size(), 4u);
  EXPECT_EQ(calls()[0].y, 40 + 1 + 121);
  EXPECT_EQ(calls()[2].y, 40 + 1 + 121 + 16);
}

TEST_F(Actors, BobbersDrawFromTheirFrameBasesAndTheResterWaitsAtTheTop) {
  setUpType(*this, 1);
  ASSERT_TRUE(run());
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].frame, 1100 + 3);
  EXPECT_EQ(calls()[0].tag, 0x00AB9C);
  word(bobber::kGraphicsSet, 5);
  ASSERT_TRUE(run());
  EXPECT_EQ(calls()[0].frame, 1200 + 4);

  // The rester: at speed 0 going up it rests for its rest length, then swings again with its
  // sequence restarted.
  record(2, 100, 60);
  lng(kSwingSpeed, 0);
  lng(kSwingAcceleration, -0x1000);
  lng(rester::kLimit, 0x4000);
  word(rester::kRestLength, 2);
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(run());
    EXPECT_EQ(slong(kSwingSpeed), 0);
    EXPECT_EQ(sword(rester::kRestCounter), k + 1);
  }
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(rester::kRestCounter), 0);
  EXPECT_EQ(slong(kSwingSpeed), -0x1000);
  EXPECT_EQ(sword(kFrame), 0);  // restarted at its first frame
  EXPECT_EQ(calls()[0].frame, 1300);
  EXPECT_EQ(calls()[0].tag, 0x00AC5E);
}

TEST_F(Actors, DropperFallsPausesClimbsAndHurtsOnlyWhileDropping) {
  record(3, 100, 40);
  word(dropper::kTopExtension, 2);
  word(dropper::kBottomExtension, 3);
  word(dropper::kTopPause, 0);
  word(dropper::kBottomPause, 2);
  word(dropper::kMode, 1);
  lng(dropper::kExtension, 2 * 0x10000);
  word(dropper::kPause, 1);
  // A pause of 1 ends: the climb turns to a fresh drop.
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(dropper::kMode), 0);
  EXPECT_EQ(slong(dropper::kDropSpeed), 0x2000);
  EXPECT_EQ(slong(dropper::kDropAcceleration), 0x2000);
  // The anchor, the thread (e 2: one sprite), the body.
  ASSERT_EQ(calls().size(), 3u);
  EXPECT_EQ(calls()[0].x, 227);
  EXPECT_EQ(calls()[0].y, 40 + 3 + 133);
  EXPECT_EQ(calls()[0].frame, 1000);
  EXPECT_EQ(calls()[0].tag, 0x00ACEE);
  EXPECT_EQ(calls()[1].frame, 1002);
  EXPECT_EQ(calls()[1].tag, 0x00AE14);
  EXPECT_EQ(calls()[2].frame, 1001);
  EXPECT_EQ(calls()[2].y, 40 + 2 + 128);
  EXPECT_EQ(calls()[2].tag, 0x00AD1A);

  // It accelerates down until past the bottom, then pauses there.
  int vblanks = 0;
  while (sword(dropper::kPause) == 0 && vblanks < 100) {
    ASSERT_TRUE(run());
    ++vblanks;
  }
  EXPECT_EQ(sword(dropper::kExtension), 3);
  EXPECT_GE(sword(dropper::kPause), 2);
  // Paused at the bottom it does not hurt.
  hero(100 + 1 - 17, 40 + 3 + 2 - 19);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.energy_ramp, 0);
}

TEST_F(Actors, DropperClimbDrawsOnlyNearTheTop) {
  // Climbing with e 12 draws nothing; with e 11 it draws random (127) and drops on 121 or more.
  record(3, 100, 40);
  word(dropper::kMode, 1);
  word(dropper::kTopExtension, 0);
  lng(dropper::kExtension, 12 * 0x10000);
  int64_t before = sim.rng;
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, before);
  EXPECT_EQ(sword(dropper::kExtension), 11);
  std::vector<int64_t> drawn;
  const int64_t after = rngAfter({127}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, after);
  if (drawn[0] >= 121) {
    EXPECT_EQ(sword(dropper::kMode), 0);
  } else {
    EXPECT_EQ(sword(dropper::kExtension), 10);
  }
}

TEST_F(Actors, FlierTurnsAtItsBoundsKeepingTheFraction) {
  // Moving right past the right bound.
  record(4, 200, 60);
  lng(kX, 200 * 0x10000 + 0x9000);
  lng(flier::kSpeed, 0x8000);
  word(flier::kLeft, 50);
  word(flier::kRight, 200);
  word(flier::kDirection, 1);
  word(kBobLow, 50);
  word(kBobHigh, 70);
  word(kBobTarget, 65);
  word(flier::kTurnTimer, 30);
  std::vector<int64_t> drawn;
  const int64_t after = rngAfter({127, 127}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, after);
  const int64_t speeds[] = {0x4000, 0x8000, 0x6000, 0xA000};
  EXPECT_EQ(slong(kX), 200 * 0x10000 + 0x1000);  // whole part set, fraction kept
  EXPECT_EQ(slong(flier::kSpeed), -speeds[drawn[0] & 3]);
  EXPECT_EQ(sword(flier::kDirection), -1);
  EXPECT_EQ(sword(flier::kTurnTimer), (drawn[1] & 31) + 40 - 1);
  // The wave: phase 2 reads the second word.
  EXPECT_EQ(sword(flier::kWavePhase), 2);
  EXPECT_EQ(sword(flier::kWave), 6);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].y, 60 + 6 + 128);  // y moved half a pixel down: still 60
  EXPECT_EQ(calls()[0].flags, 0);
  EXPECT_EQ(calls()[0].tag, 0x00AEB4);

  // The turn timer ends: a mid-air turn to the right, 87 V-blanks to the next.
  word(flier::kTurnTimer, 0);
  drawn.clear();
  sim.rng = 0x2468ACE1;
  rngAfter({127}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(flier::kDirection), 1);
  EXPECT_EQ(slong(flier::kSpeed), speeds[drawn[0] & 3]);
  EXPECT_EQ(sword(flier::kTurnTimer), 87);
  EXPECT_EQ(calls()[0].flags, 1);
}

TEST_F(Actors, DrifterTurnsAtItsBoundsWithARandomStep) {
  record(5, 50, 60);
  word(flier::kDirection, -1);
  word(flier::kLeft, 50);
  word(flier::kRight, 200);
  word(kBobLow, 50);
  word(kBobHigh, 70);
  word(kBobTarget, 65);
  word(flier::kTurnTimer, 30);
  std::vector<int64_t> drawn;
  const int64_t after = rngAfter({127, 127}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, after);
  const int64_t steps[] = {1, 2, 1, 1};
  EXPECT_EQ(sword(kX), 50);
  EXPECT_EQ(sword(flier::kDirection), steps[drawn[0] & 3]);
  EXPECT_EQ(sword(flier::kTurnTimer), (drawn[1] & 15) + 30 - 1);
  EXPECT_EQ(calls()[0].frame, 40);
  EXPECT_EQ(calls()[0].flags, 1);
  EXPECT_EQ(calls()[0].tag, 0x00B0F0);
  // x lands exactly on the right bound: no turn; one more step past it turns.
  word(kX, 199);
  word(flier::kDirection, 1);
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(kX), 200);
  EXPECT_EQ(sword(flier::kDirection), 1);
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(kX), 200);
  EXPECT_LT(sword(flier::kDirection), 0);
}

TEST_F(Actors, CrawlerPullsItselfAlongAsItsBodyFlattens) {
  setUpType(*this, 6);
  std::vector<int64_t> xs;
  for (int k = 0; k < 6; ++k) {
    ASSERT_TRUE(run());
    xs.push_back(sword(kX));
  }
  // Frames 66, 65, 64, 66, 65, 64: it moves on 66 to 65 and 65 to 64.
  EXPECT_EQ(xs, (std::vector<int64_t>{100, 102, 104, 104, 106, 108}));
  EXPECT_EQ(calls()[0].frame, 64);
  EXPECT_EQ(calls()[0].flags, 1);
  EXPECT_EQ(calls()[0].tag, 0x00B24E);
  // At the right bound it turns; on the title it draws frame - 53 in front.
  word(kX, 200);
  word(kIndex, 0);  // next frame 65 after 66
  word(kFrame, 66);
  sim.area = 50;
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(kX), 200);
  EXPECT_EQ(sword(walker::kDirection), -1);
  EXPECT_EQ(calls()[0].frame, 65 - 53);
  EXPECT_EQ(calls()[0].flags, 0x10);
}

TEST_F(Actors, PacersTurnAtTheBoundsAndDrawFromTheirSets) {
  for (const int64_t type : {7, 14}) {
    SCOPED_TRACE("type " + std::to_string(type));
    setUpType(*this, type);
    lng(kX, 200 * 0x10000 + 0x8000);
    ASSERT_TRUE(run());
    EXPECT_EQ(slong(kX), 200 * 0x10000 + 0x8000);  // the whole part set, the fraction kept
    EXPECT_EQ(sword(walker::kDirection), -1);
    EXPECT_EQ(calls()[0].flags, 0);
    EXPECT_EQ(calls()[0].frame, type == 7 ? 1400 : 2400 + 5);
    EXPECT_EQ(calls()[0].tag, type == 7 ? 0x00B382 : 0x00BD10);
  }
  // Type 7's graphics sets 0, 1, 2 and any other draw from words 4 to 7.
  for (const int64_t set : {0, 1, 2, 3, 9, -1}) {
    setUpType(*this, 7);
    word(walker::kGraphicsSet, set);
    ASSERT_TRUE(run());
    EXPECT_EQ(calls()[0].frame, 1400 + 100 * std::min<int64_t>(set < 0 ? 3 : set, 3));
  }
}

TEST_F(Actors, BuzzerTurnsAwayFromTheWallsItMeets) {
  // Pressed into the left wall and the floor at once: the list for walls 9.
  record(8, 50, 128);
  word(buzzer::kLeftWall, 50);
  word(buzzer::kRightWall, 200);
  word(buzzer::kTopWall, 20);
  word(buzzer::kHeading, 5);  // down and left
  word(buzzer::kFlapTimer, 2);
  std::vector<int64_t> drawn;
  const int64_t after = rngAfter({2, 127}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, after);
  EXPECT_EQ(slong(kX), 50 * 0x10000);
  EXPECT_EQ(slong(kY), 128 * 0x10000);
  EXPECT_EQ(sword(buzzer::kHeading), drawn[0] == 0 ? 0 : 1);
  EXPECT_EQ(sword(buzzer::kHeadingTimer), (drawn[1] & 0x3F) + 24);
  EXPECT_EQ(sword(buzzer::kFlapTimer), 1);
  EXPECT_EQ(calls()[0].frame, 500 + sword(buzzer::kHeading) + 3);
  EXPECT_EQ(calls()[0].tag, 0x00B47C);

  // The flap turns over when its timer runs out; the heading timer draws a new heading at 0.
  word(buzzer::kFlapTimer, 0);
  word(buzzer::kHeadingTimer, 0);
  word(buzzer::kHeading, 2);
  lng(kX, 100 * 0x10000);
  lng(kY, 60 * 0x10000);
  sim.rng = 0x2468ACE1;
  drawn.clear();
  const int64_t afterFree = rngAfter({127, 127, 127}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, afterFree);
  EXPECT_EQ(sword(kX), 101);
  EXPECT_EQ(sword(buzzer::kHeadingTimer), (drawn[0] & 0x3F) + 24);
  EXPECT_EQ(sword(buzzer::kHeading), drawn[1] & 7);
  EXPECT_EQ(sword(buzzer::kFlap), 1);
  EXPECT_EQ(sword(buzzer::kFlapTimer), (drawn[2] & 1) + 3);
  EXPECT_EQ(calls()[0].frame, 500 + (drawn[1] & 7) + 11);

  // The right wall and the top together (walls 6) has a list; the left and right walls together
  // (walls 3) has none and stops the game.
  record(8, 100, 60);
  word(buzzer::kLeftWall, 100);
  word(buzzer::kRightWall, 99);
  word(buzzer::kTopWall, 20);
  word(buzzer::kHeading, 6);
  EXPECT_FALSE(run());
  EXPECT_EQ(sim.stopReason,
            "type 8 hit an impossible wall combination ($00B5DC: the error screen)");
}

TEST_F(Actors, ChargerRunsBrakesAndTurns) {
  setUpType(*this, 9);
  // Accelerates by 4000h up to 20000h, brakes back to 0, turns, runs left.
  std::vector<int64_t> states;
  std::vector<int64_t> sequences;
  int64_t topSpeed = 0;
  for (int k = 0; k < 20; ++k) {
    ASSERT_TRUE(run());
    states.push_back(sword(charger::kState));
    sequences.push_back(slong(charger::kSequence));
    topSpeed = std::max(topSpeed, slong(charger::kRunSpeed));
  }
  EXPECT_EQ(topSpeed, 0x20000);
  // 8 V-blanks to the top speed (the 8th exceeds it: braking from there), 7 to brake to 4000h,
  // the 8th reaches 0 and starts the turn; the turn shows 2, 0x44, 5.
  std::vector<int64_t> expected(16, 0);
  expected.insert(expected.end(), {2, 2, 1});
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(states[k], expected[k]) << k;
  EXPECT_EQ(sequences[15], 0x60200);
  EXPECT_EQ(sequences[16], 0x60220);
  EXPECT_EQ(sequences[19], 0x60210);
  EXPECT_LT(slong(charger::kRunSpeed), 0);

  // Off screen beyond -64 it is neither drawn nor touched, but runs on.
  setUpType(*this, 9);
  sim.camera_x = 100 + 65;
  ASSERT_TRUE(run());
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(slong(charger::kRunSpeed), 0x4000);
  // A frame with bit 6 is drawn flipped.
  setUpType(*this, 9);
  word(charger::kState, 1);
  ASSERT_TRUE(run());
  EXPECT_EQ(calls()[0].frame, 1800);
  EXPECT_EQ(calls()[0].flags, 1);
  EXPECT_EQ(calls()[0].tag, 0x00B73A);
}

// Braking ends only when the speed meets 0 exactly: a top speed that is no multiple of the
// acceleration brakes past 0 and the charger runs away backwards, as on the console.
TEST_F(Actors, ChargerWhoseTopSpeedIsNoMultipleNeverEndsBraking) {
  setUpType(*this, 9);
  lng(charger::kRunAcceleration, 0x3000);
  lng(charger::kTopRunSpeed, 0x8000);
  for (int k = 0; k < 60; ++k) ASSERT_TRUE(run());
  EXPECT_EQ(sword(charger::kState), 0);
  EXPECT_EQ(sword(charger::kBraking), 1);
  EXPECT_EQ(slong(charger::kRunSpeed), 0x8000 - 57 * 0x3000);
}

TEST_F(Actors, HopperHopsOnItsGridAndFacesAboutAtTheBounds) {
  record(10, 28, 60);
  word(hopper::kLeft, 20);
  word(hopper::kRight, 28);
  word(hopper::kWaitLength, 0);
  // The first V-blank: the wait is over, a hop left starts with its step.
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(hopper::kState), 2);
  EXPECT_EQ(sword(kX), 24);
  EXPECT_EQ(calls()[0].frame, 1900 + 2);
  EXPECT_EQ(calls()[0].flags, 0x10);
  EXPECT_EQ(calls()[0].tag, 0x00B892);
  ASSERT_TRUE(run());
  // Frame 10 ends the hop: the next state from the table, frame 1.
  std::vector<int64_t> drawn;
  const int64_t after = rngAfter({127}, &drawn);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.rng, after);
  const int64_t next[] = {0, 0, 0, 1, 0, 1, 0, 0};
  EXPECT_EQ(sword(hopper::kState), next[drawn[0] & 7]);
  EXPECT_EQ(sword(kFrame), 1);

  // From 24, a second hop left reaches the left bound 20 and faces about; the hop right then
  // ends at 24, 28 and faces about at the right bound.
  reset();
  record(10, 24, 60);
  word(hopper::kLeft, 20);
  word(hopper::kRight, 28);
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(kX), 20);
  EXPECT_EQ(sim.readByteAt(sim.actors, hopper::kSide), 1u);
  word(hopper::kState, 0);
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(hopper::kState), 3);
  EXPECT_EQ(sword(kX), 20);
  run();
  run();
  EXPECT_EQ(sword(kX), 24);
  word(hopper::kState, 3);
  word(kIndex, 0xFFFF);
  for (int k = 0; k < 3; ++k) run();
  EXPECT_EQ(sword(kX), 28);
  EXPECT_EQ(sim.readByteAt(sim.actors, hopper::kSide), 0u);
}

TEST_F(Actors, DripFormsFallsSplashesAndSparesAHeroWithItemFlagFour) {
  setUpType(*this, 11);
  word(drip::kTimer, 0);
  // A new drop forms at its start: frame 5, not yet falling.
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(drip::kTimer), 100);
  EXPECT_EQ(sword(kFrame), 5);
  EXPECT_EQ(calls()[0].x, 228);
  EXPECT_EQ(calls()[0].frame, 2100 + 5);
  EXPECT_EQ(calls()[0].tag, 0x00BA16);
  // Frame 6 falls, drawn 4 pixels right.
  ASSERT_TRUE(run());
  EXPECT_EQ(slong(drip::kFallSpeed), 0xA000);
  EXPECT_EQ(slong(kY), 60 * 0x10000 + 0xA000);
  EXPECT_EQ(calls()[0].x, 232);
  int vblanks = 0;
  while (sword(drip::kState) == 0 && vblanks < 200) {
    ASSERT_TRUE(run());
    ++vblanks;
  }
  EXPECT_EQ(slong(kY), 150 * 0x10000);
  EXPECT_LE(slong(drip::kFallSpeed), 0x40000);
  ASSERT_EQ(sim.sounds.size(), 1u);
  EXPECT_EQ(sim.sounds[0].number, 13u);
  // The splash, then frame 10: hidden and harmless.
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(kFrame), 7);
  ASSERT_TRUE(run());
  ASSERT_TRUE(run());
  EXPECT_EQ(sword(kFrame), 10);
  EXPECT_TRUE(calls().empty());

  // Item flag 4 set: touched, no ramp.
  setUpType(*this, 11);
  sim.writeByteAt(sim.item_flags, 4, 1);
  hero(104 - 17, 64 - 19);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.energy_ramp, 0);
  sim.writeByteAt(sim.item_flags, 4, 0);
  ASSERT_TRUE(run());
  EXPECT_EQ(sim.energy_ramp, 0x8004);

  // An idle drip (state 2) does nothing but count its timer.
  setUpType(*this, 11);
  word(drip::kState, 2);
  ASSERT_TRUE(run());
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(sword(drip::kTimer), 99);
}

TEST_F(Actors, FlareIsDangerousFor31VblanksEachTimeItFlares) {
  setUpType(*this, 12);
  hero(103 - 17, 63 - 19);
  std::vector<int64_t> frames;
  int dangerous = 0;
  for (int k = 0; k < 40; ++k) {
    sim.energy_ramp = 0;
    ASSERT_TRUE(run());
    frames.push_back(sword(kFrame));
    if (sim.energy_ramp != 0) ++dangerous;
  }
  EXPECT_EQ(dangerous, 31);
  // Counter 1..7 shows entry 0, then 8 V-blanks an entry: 0, 1, 2, 1, then rest on 0.
  EXPECT_EQ(frames[6], 0);
  EXPECT_EQ(frames[7], 1);
  EXPECT_EQ(frames[15], 2);
  EXPECT_EQ(frames[23], 1);
  EXPECT_EQ(frames[31], 0);
  EXPECT_EQ(sword(flare::kActive), 0);
  EXPECT_EQ(sword(flare::kRestTimer), 40 - 8);
  EXPECT_EQ(calls()[0].frame, 2000);
  EXPECT_EQ(calls()[0].tag, 0x00BB32);
}

TEST_F(Actors, LeaperTakesItsFrameFromItsSpeedAndLeapsAgainAfterItsWait) {
  setUpType(*this, 13);
  word(leaper::kWaitLength, 1);
  // Speeds -3C000h (frame 0), ..., and the frame by the first threshold below the speed.
  ASSERT_TRUE(run());
  EXPECT_EQ(slong(leaper::kSpeedY), -0x3C000);
  EXPECT_EQ(sword(kFrame), 0);
  EXPECT_EQ(calls()[0].frame, 2200);
  EXPECT_EQ(calls()[0].flags, 0);
  EXPECT_EQ(calls()[0].tag, 0x00BC04);
  struct Row {
    int64_t speed, frame;
  };
  for (const Row& r : std::vector<Row>{{0x10001 - 0x4000, 4},
                                       {0x10000 - 0x4000, 3},
                                       {1 - 0x4000, 3},
                                       {-0x4000, 2},
                                       {-0x20000 - 0x4000, 0},
                                       {-0x1FFFF - 0x4000, 1}}) {
    lng(leaper::kSpeedY, r.speed);
    lng(kY, 60 * 0x10000);
    ASSERT_TRUE(run());
    EXPECT_EQ(sword(kFrame), r.frame) << std::hex << r.speed;
  }
  // Below the floor: back to the start, wait 1, and on the next V-blank it leaps again.
  lng(kY, 150 * 0x10000);
  lng(leaper::kSpeedY, 0x10000);
  lng(leaper::kSpeedX, -0x10000);
  ASSERT_TRUE(run());
  EXPECT_EQ(slong(kX), 100 * 0x10000);
  EXPECT_EQ(slong(kY), 60 * 0x10000);
  EXPECT_EQ(sword(leaper::kWaitTimer), 1);
  EXPECT_EQ(calls()[0].flags, 1);
  ASSERT_TRUE(run());
  EXPECT_EQ(slong(kX), 99 * 0x10000);
  EXPECT_EQ(slong(leaper::kSpeedY), -0x3C000);
  // A longer wait: neither moved nor drawn.
  word(leaper::kWaitTimer, 3);
  ASSERT_TRUE(run());
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(slong(kX), 99 * 0x10000);
}

}  // namespace
}  // namespace sim
