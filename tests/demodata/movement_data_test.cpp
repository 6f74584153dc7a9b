// What the hero's movement and the lifts need of the demo data: the hero's sequences reach the
// frames the movement waits for, every lift stays between its rope limits however it is called
// or started, and the platform records and deadly rectangles lie inside their areas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "demodata/demo_rom_fixture.h"
#include "sim/hero_sequences.h"
#include "sim/simulation.h"

namespace {

using MovementData = DemoRomTest;

// Steps the hero's sequence from its start until `done` holds (or 400 V-blanks pass); true when
// it held.
template <typename Done>
bool runSequence(sim::Simulation& game, uint32_t sequence, Done done) {
  game.setHeroAnimation(sequence);
  for (int v = 0; v < 400; ++v) {
    game.stepHeroAnimation();
    if (done()) return true;
  }
  return false;
}

TEST_F(MovementData, HeroSequencesReachTheFramesTheMovementWaitsFor) {
  sim::Simulation game(*world, *rom);
  // The action acts at index 3 and closes on frame 0 only after that.
  for (uint32_t action : {sim::kSeqActionRight, sim::kSeqActionLeft}) {
    bool acted = false;
    EXPECT_TRUE(runSequence(game, action,
                            [&] {
                              acted = acted || game.anim_index == 3;
                              return game.sprite_frame == 0;
                            }))
        << std::hex << action;
    EXPECT_TRUE(acted) << std::hex << action << " closes before it acts";
  }
  // Side jumps end on frame 16, jumps up on 23, whichever way the frame is mirrored.
  for (uint32_t side : {sim::kSeqJumpLeft, sim::kSeqJumpRight}) {
    EXPECT_TRUE(runSequence(game, side, [&] { return (game.sprite_frame & 0x7F) == 16; }))
        << std::hex << side;
  }
  for (uint32_t up : {sim::kSeqJumpUp, sim::kSeqJumpUpWater}) {
    EXPECT_TRUE(runSequence(game, up, [&] { return (game.sprite_frame & 0x7F) == 23; }))
        << std::hex << up;
  }
  // A body dying on land lies still on frame 27, which starts the wait for the next life.
  EXPECT_TRUE(runSequence(game, sim::kSeqDieOnLand, [&] { return game.sprite_frame == 27; }));
  EXPECT_TRUE(game.stopReason.empty()) << game.stopReason;
  EXPECT_FALSE(rom->readFailed()) << std::hex << rom->firstMissing;
}

// The area whose routine updates each lift.
constexpr int kLiftAreas[9] = {0, 3, 4, 5, 15, 16, 17, 17, 47};
constexpr uint32_t kLiftTable = 0x65B4;

TEST_F(MovementData, EachLiftMovesOnlyBetweenItsRopeLimits) {
  for (size_t lift = 0; lift < 9; ++lift) {
    // As the data has it, and switched on (area 0's lift is switched on by its handle).
    for (bool switchedOn : {false, true}) {
      const std::string what = "lift " + std::to_string(lift) + (switchedOn ? " switched on" : "");
      sim::Simulation game(*world, *rom);
      game.area = kLiftAreas[lift];
      ASSERT_TRUE(game.lookUpArea()) << what;
      for (uint32_t b = 0; b < 162; ++b) {
        game.lifts[b] = static_cast<uint8_t>(rom->readByte(kLiftTable + b));
      }
      const size_t at = 18 * lift;
      if (switchedOn) game.writeWordAt(game.lifts, at, 1);
      const auto word = [&](size_t w) { return game.readSignedWordAt(game.lifts, at + 2 * w); };
      const int64_t liftX = word(1);
      const int64_t liftY = word(2);
      const int64_t ropeMin = word(3);
      const int64_t ropeMax = word(4);
      ASSERT_LT(ropeMin, ropeMax) << what;
      ASSERT_GE(word(5), ropeMin) << what;
      ASSERT_LE(word(5), ropeMax) << what;
      ASSERT_GE(liftX, 0) << what;
      ASSERT_LE(liftX + 24, game.areaPixelWidth) << what;

      game.camera_x = std::clamp<int64_t>(liftX - 150, 0, game.cameraLimit);
      const auto top = [&] { return liftY + word(5); };
      game.x = liftX * 65536;
      game.y = (top() + 10) * 65536;
      std::set<int64_t> ropes;
      try {
        for (int v = 0; v < 1500; ++v) {
          game.spriteCalls.clear();
          game.tickSpriteCalls.clear();
          if (v == 600) {
            // Well below the box, then well above it: each calls the lift.
            game.x = (liftX + 60) * 65536;
            game.y = 190 * 65536;
          }
          if (v == 1000) game.y = -80 * 65536;
          if (v < 600) {
            // Standing on the box, the action button starts it whenever it waits.
            if (!game.heroRidingLift()) game.heroVblank(0);
            game.lift_near = 0;
            game.updateLift(static_cast<int>(lift));
            if (game.heroOnLift()) game.startLift();
          } else {
            game.lift_near = 0;
            game.vy = 0;
            game.updateLift(static_cast<int>(lift));
          }
          ASSERT_GE(word(5), ropeMin) << what << " at V-blank " << v;
          ASSERT_LE(word(5), ropeMax) << what << " at V-blank " << v;
          ropes.insert(word(5));
        }
      } catch (const sim::Simulation::Stop&) {
        FAIL() << what << ": " << game.stopReason;
      }
      if (word(0) != 0) {
        EXPECT_TRUE(ropes.count(ropeMin) == 1 && ropes.count(ropeMax) == 1) << what;
      } else {
        EXPECT_EQ(ropes.size(), 1u) << what;
      }
    }
  }
  EXPECT_FALSE(rom->readFailed()) << std::hex << rom->firstMissing;
}

// Beyond an area's width everything is open, so an area the hero may not leave by its sides (one
// without an edge record) is walled at both ends below its top row of blocks: else he walks out
// where he stands and falls for ever. (The top row may open to the sky, as area 19's corner where
// the minecart's ride sets the hero down.)
TEST_F(MovementData, AreasWithoutSideExitsAreWalledAtBothEnds) {
  for (const world::Area& area : world->areas) {
    const bool sideExits = std::any_of(world->edges.begin(), world->edges.end(),
                                       [&](const world::Edge& e) { return e.area == area.id; });
    if (sideExits) continue;
    sim::Simulation game(*world, *rom);
    game.area = area.id;
    ASSERT_TRUE(game.lookUpArea());
    for (int y = 32; y < 192; y += 8) {
      EXPECT_TRUE(game.isSolid(0, static_cast<uint16_t>(y))) << "area " << area.id << " row " << y;
      EXPECT_TRUE(
          game.isSolid(static_cast<uint16_t>(game.areaPixelWidth - 1), static_cast<uint16_t>(y)))
          << "area " << area.id << " row " << y;
    }
  }
}

TEST_F(MovementData, PlatformsAndDeadlyRectanglesLieInsideTheirAreas) {
  struct Rect {
    uint32_t address;
    int area;
  };
  const auto width = [&](int area) {
    const world::Area* a = world->area(area);
    return a == nullptr ? 0 : a->width * 32;
  };
  // Platform records: id, x, top, width, height, x offset.
  for (const Rect& p :
       {Rect{0xA9C0, 10}, Rect{0xA9CC, 13}, Rect{0xA9D8, 9}, Rect{0xA9E4, 10}, Rect{0xA9F0, 43}}) {
    const int64_t left = rom->readSignedWord(p.address + 2) + rom->readSignedWord(p.address + 10);
    const int64_t top = rom->readSignedWord(p.address + 4);
    EXPECT_NE(rom->readWord(p.address), 0) << std::hex << p.address << " has no id";
    EXPECT_GE(left, 0) << std::hex << p.address;
    EXPECT_LE(left + rom->readSignedWord(p.address + 6), width(p.area)) << std::hex << p.address;
    EXPECT_GE(top, 0) << std::hex << p.address;
    EXPECT_LE(top + rom->readSignedWord(p.address + 8), 192) << std::hex << p.address;
  }
  // Deadly rectangles: x, y, width, height, restart area, restart x, restart y.
  for (const Rect& r : {Rect{0x3636, 18}, Rect{0x3644, 10}, Rect{0x364E, 20}, Rect{0x365C, 9}}) {
    const int64_t x = rom->readSignedWord(r.address);
    const int64_t y = rom->readSignedWord(r.address + 2);
    EXPECT_GE(x, 0) << std::hex << r.address;
    EXPECT_GT(rom->readSignedWord(r.address + 4), 0) << std::hex << r.address;
    EXPECT_LE(x + rom->readSignedWord(r.address + 4), width(r.area)) << std::hex << r.address;
    EXPECT_GT(rom->readSignedWord(r.address + 6), 0) << std::hex << r.address;
    EXPECT_LE(y + rom->readSignedWord(r.address + 6), 192) << std::hex << r.address;
    const int64_t restartArea = rom->readSignedWord(r.address + 8);
    if (restartArea >= 0) {
      const int64_t restartX = rom->readSignedWord(r.address + 10);
      EXPECT_GT(width(static_cast<int>(restartArea)), 0) << std::hex << r.address;
      EXPECT_GE(restartX, 0) << std::hex << r.address;
      EXPECT_LT(restartX, width(static_cast<int>(restartArea))) << std::hex << r.address;
    }
  }
  EXPECT_FALSE(rom->readFailed()) << std::hex << rom->firstMissing;
}

}  // namespace
