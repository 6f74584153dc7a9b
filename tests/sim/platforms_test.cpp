// Platforms, lifts and the hero-support routines on the game fixture: registering and finding
// platforms in ROM and in platform_recs, a lift's drawing, landing, calling, moving and start by
// the action button, the deadly rectangles with their restart points, and the throw-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "sim/hero_sequences.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using Call = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;

// Turns each call into a tuple of x, y, frame, flags and tag, so a whole list can be compared with
// one EXPECT_EQ.
std::vector<Call> callsOf(const std::vector<Simulation::SpriteCall>& calls) {
  std::vector<Call> out;
  for (const Simulation::SpriteCall& c : calls) out.emplace_back(c.x, c.y, c.frame, c.flags, c.tag);
  return out;
}

// Keeps only the numbers of kind-1 commands, in the order they were queued.
std::vector<int64_t> effectsOf(const Simulation& sim) {
  std::vector<int64_t> out;
  for (const SoundCommand& s : sim.sounds) {
    if (s.kind == 1) out.push_back(s.number);
  }
  return out;
}

// Gives the stop reason when the routine throws Stop and an empty string when it returns; any
// other exception passes through.
template <typename Routine>
std::string stopOf(Simulation& sim, Routine routine) {
  try {
    routine();
  } catch (const Simulation::Stop&) {
    return sim.stopReason;
  }
  return {};
}

// ROM platform records: id, x, top, width, height, x offset.
GameFixture platformFixture() {
  // Each record is six words, 12 bytes, so the three records sit back to back; the third one's id
  // of -2 is what is later read as FFFEh.
  return GameFixture([](world::World&, testsupport::RomBuilder& rom) {
    rom.words(0xA9C0, {1, 840, 140, 40, 8, 0});
    rom.words(0xA9CC, {2, 820, 130, 40, 20, 30});
    rom.words(0xA9D8, {-2, 0, 0, 2000, 192, 0});
  });
}

// Whole pixels go into the upper 16 bits, the fixed-point form of x and y.
void putHeroAt(Simulation& sim, int64_t hx, int64_t hy) {
  sim.x = hx << 16;
  sim.y = hy << 16;
}

TEST(Platforms, TheLastRegisteredPlatformUnderTheFeetCounts) {
  struct Case {
    const char* what;
    std::vector<uint32_t> platforms;
    int64_t hx, hy;
    int64_t onObject;
  };
  // Feet at (hx + 6 .. hx + 18, hy + 23); record 1 spans x 840..879 and rows 141..147, record 2
  // x 850..889 and rows 131..149.
  const Case cases[] = {
      {"none registered", {}, 830, 120, 0},
      {"on the first", {0xA9C0}, 830, 120, 1},
      {"right foot at its left edge", {0xA9C0}, 822, 120, 0},
      {"left foot at its right edge", {0xA9C0}, 874, 120, 0},
      {"feet on its top row", {0xA9C0}, 830, 117, 0},
      {"feet on its last row", {0xA9C0}, 830, 124, 1},
      {"feet below it", {0xA9C0}, 830, 125, 0},
      {"on both: the later wins", {0xA9C0, 0xA9CC}, 840, 120, 2},
      {"on both, other order", {0xA9CC, 0xA9C0}, 840, 120, 1},
      {"the x offset moves the record", {0xA9CC}, 826, 120, 0},
      {"an id read unsigned", {0xA9D8}, 100, 100, 0xFFFE},
      {"a zero entry ends the list", {0, 0xA9C0}, 830, 120, 0},
  };
  for (const Case& c : cases) {
    GameFixture f = platformFixture();
    // on_object starts at 9, so the "none registered" case shows that checkPlatforms writes 0 when
    // no platform is under the feet, rather than leaving the old value.
    f.sim.on_object = 9;
    for (size_t k = 0; k < c.platforms.size(); ++k) {
      // The list is read as long words until a zero one, so a zero first entry hides every entry
      // after it.
      f.sim.writeLongAt(f.sim.platforms, 4 * k, c.platforms[k]);
    }
    putHeroAt(f.sim, c.hx, c.hy);
    f.sim.checkPlatforms();
    EXPECT_EQ(f.sim.on_object, c.onObject) << c.what;
  }
}

// Seven copies of A9CC plus A9C0 fill the eight places, with A9C0 last at byte 28 (4 * 7), so A9C0
// is the later record when the hero stands on it; the ninth is dropped.
TEST(Platforms, EightAVblankAndRecordsInRam) {
  GameFixture f = platformFixture();
  for (int i = 0; i < 7; ++i) f.sim.addPlatform(0xA9CC);
  f.sim.addPlatform(0xA9C0);
  f.sim.addPlatform(0xA9D8);  // a ninth is dropped
  EXPECT_EQ(f.sim.readLongAt(f.sim.platforms, 28), 0xA9C0u);
  putHeroAt(f.sim, 830, 120);
  f.sim.checkPlatforms();
  EXPECT_EQ(f.sim.on_object, 1);

  // FFFF9F18h is the second record of platform_recs; FFFF9F30h the last.
  GameFixture g;
  const int64_t record[] = {7, 400, 100, 30, 10, 0};
  // Byte offsets 12 and 36 are the second and fourth records of platform_recs; the fourth is the
  // first plus 1 in every word, id 8 at x 401, top 101, and it wins once it is registered after
  // the second.
  for (size_t w = 0; w < 6; ++w) g.sim.writeWordAt(g.sim.platform_recs, 12 + 2 * w, record[w]);
  for (size_t w = 0; w < 6; ++w) g.sim.writeWordAt(g.sim.platform_recs, 36 + 2 * w, record[w] + 1);
  // Feet at x 396 to 408 and row 103 lie on the record at x 400 with its top at 100 and a height
  // of 10.
  putHeroAt(g.sim, 390, 80);
  g.sim.addPlatform(0xFFFF9F18u);
  g.sim.checkPlatforms();
  EXPECT_EQ(g.sim.on_object, 7);
  g.sim.addPlatform(0xFFFF9F30u);
  g.sim.checkPlatforms();
  EXPECT_EQ(g.sim.on_object, 8);

  // Each address stops the game with the same reason: FFFF9F00 lies before FFFF9F0C, FFFF9F34 is
  // not one of the four record starts, and 00080000h is not in platform_recs.
  for (uint32_t outside : {0xFFFF9F34u, 0x00080000u, 0xFFFF9F00u}) {
    GameFixture h;
    h.sim.addPlatform(outside);
    EXPECT_EQ(stopOf(h.sim, [&] { h.sim.checkPlatforms(); }), "a platform record outside FF9F0C")
        << std::hex << outside;
  }
}

// Lift i's nine words: active, x, y, rope_min, rope_max, rope, speed, centred, standing.
void setLift(Simulation& sim, size_t i, std::vector<int64_t> words) {
  // Words left out are zero, and each lift takes 18 bytes of nine words.
  words.resize(9, 0);
  for (size_t w = 0; w < 9; ++w) sim.writeWordAt(sim.lifts, 18 * i + 2 * w, words[w]);
}

// Read signed, so a speed of -3 comes back as -3 rather than FFFDh.
int64_t liftWord(Simulation& sim, size_t i, size_t w) {
  return sim.readSignedWordAt(sim.lifts, 18 * i + 2 * w);
}

// Word indexes within a lift's nine words, as setLift lays them out.
constexpr size_t kRope = 5;
constexpr size_t kSpeed = 6;
constexpr size_t kCentred = 7;
constexpr size_t kStanding = 8;

TEST(Lifts, OnScreenOnlyDrawnWithItsRope) {
  struct Case {
    int64_t camera;
    bool handled;
  };
  // Lift 2 at x 500: a screen offset of 320 is off screen, -24 on it.
  for (const Case& c : {Case{180, false}, Case{181, true}, Case{524, true}, Case{525, false}}) {
    // A lift is handled when x minus the camera is between -24 and 319: camera 180 gives 320 and
    // 525 gives -25, both off screen; handling sets lift_near to lift 2's address and steps the
    // rope by the speed of 1, from 20 to 21.
    GameFixture f;
    setLift(f.sim, 2, {1, 500, 8, 8, 120, 20, 1});
    f.sim.camera_x = c.camera;
    putHeroAt(f.sim, 0, 0);
    f.sim.updateLift(2);
    EXPECT_EQ(f.sim.lift_near, c.handled ? 0xFFFFA278 + 36 : 0) << c.camera;
    EXPECT_EQ(liftWord(f.sim, 2, kRope), c.handled ? 21 : 20) << c.camera;
    EXPECT_EQ(f.sim.spriteCalls.empty(), !c.handled) << c.camera;
  }
  GameFixture f;
  // Lift 0's active word is 0, yet it is still drawn on screen; with a rope of 20 the links start
  // at 4 + 8 + 121 = 133 and go down 8 at a time to 149.
  setLift(f.sim, 0, {0, 500, 8, 8, 120, 20, 0});
  f.sim.camera_x = 400;
  putHeroAt(f.sim, 0, 0);
  f.sim.updateLift(0);
  // The box at the rope's end, then (20 div 8) + 1 links from (20 AND 7) + y + 121 down.
  EXPECT_EQ(callsOf(f.sim.spriteCalls), (std::vector<Call>{{228, 156, 79, 0, 0x634C},
                                                           {236, 133, 80, 0, 0x648A},
                                                           {236, 141, 80, 0, 0x648A},
                                                           {236, 149, 80, 0, 0x648A}}));
}

TEST(Lifts, TheHeroLandsOnTheBoxAndIsCentredNearItsMiddle) {
  struct Case {
    const char* what;
    int64_t hx, hy, vy;
    bool standing, centred;
  };
  // Lift 1 at x 300 with its top at 8 + 100 = 108: the landing band is hy 118..125, x 285..313,
  // centred 291..309.
  const Case cases[] = {
      {"top + 9", 300, 117, 0, false, false},
      {"top + 10", 300, 118, 0, true, true},
      {"top + 17", 300, 125, 0, true, true},
      {"top + 18", 300, 126, 0, false, false},
      {"rising", 300, 118, -1, false, false},
      {"near its left end", 287, 118, 0, true, false},
      {"past its left end", 284, 118, 0, false, false},
      {"near its right end", 313, 118, 0, true, false},
      {"centred", 291, 118, 0, true, true},
  };
  for (const Case& c : cases) {
    GameFixture f;
    // The lift's active word is 0, yet the hero still lands on it; the top is y 8 plus rope 100,
    // and the bands are checked one pixel inside and outside on each side.
    setLift(f.sim, 1, {0, 300, 8, 8, 120, 100});
    f.sim.camera_x = 100;
    putHeroAt(f.sim, c.hx, c.hy);
    f.sim.y |= 0x1234;
    f.sim.vy = c.vy;
    f.sim.air = 1;
    f.sim.updateLift(1);
    EXPECT_EQ(liftWord(f.sim, 1, kStanding), c.standing ? 1 : 0) << c.what;
    EXPECT_EQ(liftWord(f.sim, 1, kCentred), c.centred ? 1 : 0) << c.what;
    EXPECT_EQ(f.sim.heroOnLift(), c.standing) << c.what;
    if (c.standing) {
      // The whole y becomes top + 10 = 118 and the fraction becomes FFFFh, replacing the 1234h set
      // before.
      EXPECT_EQ(f.sim.y, (118 << 16) | 0xFFFF) << c.what;
      EXPECT_EQ(f.sim.air, 0) << c.what;
      EXPECT_EQ(f.sim.settled, 1) << c.what;
    }
  }
}

// The cases trace the rope by the speed and clamp it to its limits: 9 - 3 = 6 falls below the
// minimum 8, so the rope stops at 8 with effect 23, and the hero is left at 8 + 9 + 10 = 27, the
// top from before the move.
TEST(Lifts, CalledMovedAndStoppedAtTheRopeLimits) {
  struct Case {
    const char* what;
    std::vector<int64_t> lift;  // lift 3
    int64_t hx, hy;
    int64_t rope, speed;  // afterwards
    std::vector<int64_t> effects;
    int64_t heroY;  // the hero's whole y afterwards
  };
  // Lift 3 at x 500, y 8; the hero below at hy 200 calls it down, above it at hy -50 up. A hero
  // standing on it is set to its top + 10 and carried by its speed, but not as it stops.
  const Case cases[] = {
      {"called down", {1, 500, 8, 8, 120, 20}, 600, 200, 23, 3, {14}, 200},
      {"not called down from the bottom", {1, 500, 8, 8, 20, 20}, 600, 200, 20, 0, {}, 200},
      {"called up", {1, 500, 8, 8, 120, 60}, 600, -50, 57, -3, {14}, -50},
      {"a top at 50 or less calls only a hero above row 0",
       {1, 500, 8, 8, 120, 40},
       600,
       0,
       40,
       0,
       {},
       0},
      {"inactive", {0, 500, 8, 8, 120, 20}, 600, 200, 20, 0, {}, 200},
      {"moving down carries the hero", {1, 500, 8, 8, 122, 117, 3}, 500, 136, 120, 3, {}, 138},
      {"stops at its lowest", {1, 500, 8, 8, 122, 120, 3}, 500, 139, 122, 0, {23}, 138},
      {"stops at its highest", {1, 500, 8, 8, 122, 9, -3}, 500, 28, 8, 0, {23}, 27},
  };
  for (const Case& c : cases) {
    GameFixture f;
    setLift(f.sim, 3, c.lift);
    f.sim.camera_x = 400;
    putHeroAt(f.sim, c.hx, c.hy);
    f.sim.updateLift(3);
    EXPECT_EQ(liftWord(f.sim, 3, kRope), c.rope) << c.what;
    EXPECT_EQ(liftWord(f.sim, 3, kSpeed), c.speed) << c.what;
    EXPECT_EQ(effectsOf(f.sim), c.effects) << c.what;
    EXPECT_EQ(f.sim.heroY(), c.heroY) << c.what;
  }
  // A carried hero shows the riding expression.
  GameFixture f;
  // The hero at 78 = 8 + 60 + 10 stands on the box while it moves at -3, which sets expression 1.
  setLift(f.sim, 3, {1, 500, 8, 8, 122, 60, -3});
  f.sim.camera_x = 400;
  putHeroAt(f.sim, 500, 78);
  f.sim.updateLift(3);
  EXPECT_EQ(f.sim.expression, 1);
  EXPECT_TRUE(f.sim.heroRidingLift());
}

// lift_near points at lift 4's record; a start clears the lock, queues effect 14 and sets the
// standing sequence, and only a rope at its maximum of 120 sends the lift up.
TEST(Lifts, TheActionButtonStartsACentredStandingLift) {
  struct Case {
    const char* what;
    std::vector<int64_t> lift;  // lift 4
    bool started;
    int64_t speed;
  };
  const Case cases[] = {
      {"at its lowest goes up", {1, 0, 0, 8, 120, 120, 0, 1, 1}, true, -1},
      {"elsewhere goes down", {1, 0, 0, 8, 120, 60, 0, 1, 1}, true, 1},
      {"at its highest goes down", {1, 0, 0, 8, 120, 8, 0, 1, 1}, true, 1},
      {"inactive", {0, 0, 0, 8, 120, 60, 0, 1, 1}, false, 0},
      {"moving", {1, 0, 0, 8, 120, 60, 3, 1, 1}, false, 3},
      {"not centred", {1, 0, 0, 8, 120, 60, 0, 0, 1}, false, 0},
      {"not standing", {1, 0, 0, 8, 120, 60, 0, 1, 0}, false, 0},
  };
  for (const Case& c : cases) {
    GameFixture f;
    setLift(f.sim, 4, c.lift);
    f.sim.lift_near = 0xFFFFA278 + 4 * 18;
    f.sim.lock = 2;
    EXPECT_EQ(f.sim.startLift(), c.started) << c.what;
    EXPECT_EQ(liftWord(f.sim, 4, kSpeed), c.speed) << c.what;
    EXPECT_EQ(f.sim.lock, c.started ? 0 : 2) << c.what;
    EXPECT_EQ(effectsOf(f.sim), c.started ? std::vector<int64_t>{14} : std::vector<int64_t>{})
        << c.what;
    EXPECT_EQ(f.sim.anim, c.started ? kSeqStand : 0) << c.what;
  }
}

// Only FFFFA278 + 18 * i for i 0 to 8 names a lift: -5D88h is FFFFA278 sign-extended to 32 bits,
// while an address 2 bytes into a record, a tenth record, A278h without the upper bits and the
// place before the first record are all refused.
TEST(Lifts, LiftNearNamesALiftOnlyByOneOfTheNineAddresses) {
  struct Case {
    int64_t liftNear;
    bool onLift;
  };
  const Case cases[] = {
      {0, false},
      {0xFFFFA278 + 18 * 5, true},
      {-0x5D88 + 18 * 5, true},  // the same address sign-extended
      {0xFFFFA278 + 18 * 5 + 2, false},
      {0xFFFFA278 + 18 * 9, false},
      {0xA278 + 18 * 5, false},
      {0xFFFFA278 - 18, false},
  };
  for (const Case& c : cases) {
    GameFixture f;
    for (size_t i = 0; i < 9; ++i) setLift(f.sim, i, {1, 0, 0, 8, 120, 60, 0, 1, 1});
    f.sim.lift_near = c.liftNear;
    EXPECT_EQ(f.sim.heroOnLift(), c.onLift) << c.liftNear;
    // Every lift has speed 0, so none is being ridden until startLift gives the named one a speed.
    EXPECT_FALSE(f.sim.heroRidingLift()) << c.liftNear;
    EXPECT_EQ(f.sim.startLift(), c.onLift) << c.liftNear;
    EXPECT_EQ(f.sim.heroRidingLift(), c.onLift) << c.liftNear;
  }
}

// The rectangle's restart y of -2 is stored as FFFEh; a restart area of -1 keeps the old point,
// and a hero already dying is left alone with hazard_hit still at 0.
TEST(HeroSupport, DeadlyRectanglesAndTheirRestartPoints) {
  struct Case {
    const char* what;
    int64_t restartArea;
    int64_t hx, dying;
    bool dies;
    int64_t restartX, restartY, area;  // afterwards
  };
  // The rectangle at 3636h: x 100, y 100, 50 x 50; restart x 10, restart y -2.
  const Case cases[] = {
      {"a restart point", 7, 110, 0, true, 10, 0xFFFE, 7},
      {"a negative restart area keeps the old point", -1, 110, 0, true, 1, 2, 3},
      {"outside the rectangle", 7, 150, 0, false, 1, 2, 3},
      {"touching its left side", 7, 81, 0, true, 10, 0xFFFE, 7},
      {"already dying", 7, 110, 1, false, 1, 2, 3},
  };
  for (const Case& c : cases) {
    GameFixture f([&](world::World&, testsupport::RomBuilder& rom) {
      rom.words(0x3636, {100, 100, 50, 50, c.restartArea, 10, -2});
    });
    f.sim.restart_x = 1;
    f.sim.restart_y = 2;
    f.sim.restart_area = 3;
    f.sim.dying = c.dying;
    putHeroAt(f.sim, c.hx, 110);
    f.sim.checkHazardRect(0x3636);
    EXPECT_EQ(f.sim.hazard_hit, c.dies ? 0xFF : 0) << c.what;
    EXPECT_EQ(f.sim.dying, c.dies ? 1 : c.dying) << c.what;
    EXPECT_EQ(f.sim.restart_x, c.restartX) << c.what;
    EXPECT_EQ(f.sim.restart_y, c.restartY) << c.what;
    EXPECT_EQ(f.sim.restart_area, c.area) << c.what;
  }
}

// An upward speed of -3F000h with fall_max 42 and effect 4; with the lock set nothing changes and
// no sound is queued.
TEST(HeroSupport, BounceThrowsTheHeroUpUnlessHeActs) {
  GameFixture f;
  f.sim.settled = 1;
  f.sim.bounceHero(3, kSeqJumpRight);
  EXPECT_EQ(f.sim.vy, -0x3F000);
  EXPECT_EQ(f.sim.jump, 3);
  EXPECT_EQ(f.sim.settled, 0);
  EXPECT_EQ(f.sim.fall_max, 42);
  EXPECT_EQ(f.sim.anim, kSeqJumpRight);
  EXPECT_EQ(effectsOf(f.sim), std::vector<int64_t>{4});
  GameFixture g;
  g.sim.lock = 1;
  g.sim.bounceHero(3, kSeqJumpRight);
  EXPECT_EQ(g.sim.vy, 0);
  EXPECT_TRUE(g.sim.sounds.empty());
}

}  // namespace
}  // namespace sim
