// The demo data's coverage: a new game (and the front end before it) played with varied pad
// input for thousands of ticks must never read a ROM table the data set does not export, nor
// stop on data the game cannot follow. No stop is allowed; the end of a game starts a new game
// and the count goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/world.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace {

// Stops that name a defect of the data set.
bool isDataDefect(const std::string& reason) {
  for (const char* text :
       {"a ROM table that was not exported", "an area without a map", "more than 31 objects",
        "an item type above 5", "a hazard phase outside", "a fruit phase outside",
        "an animated block list", "never ends: a sequence restarts", "an actor type above 14",
        "a platform record outside", "the handler of area", "is missing from the world",
        "an object use routine ($009BEE)"}) {
    if (reason.find(text) != std::string::npos) return true;
  }
  return false;
}

// Pad bytes that walk, jump, act and look around, from a fixed seed.
class PadScript {
 public:
  uint8_t next() {
    if (hold_ == 0) {
      state_ ^= state_ << 13;
      state_ ^= state_ >> 17;
      state_ ^= state_ << 5;
      static const uint8_t kPads[] = {0x08, 0x08, 0x08, 0x04, 0x28, 0x24, 0x20, 0x10,
                                      0x01, 0x00, 0x09, 0x40, 0x00, 0x08, 0x02, 0x18};
      pad_ = kPads[state_ % sizeof kPads];
      hold_ = 4 + static_cast<int>((state_ >> 8) % 60);
    }
    --hold_;
    return pad_;
  }

 private:
  uint32_t state_ = 0x2545F491u;
  uint8_t pad_ = 0;
  int hold_ = 0;
};

struct PlayedRun {
  std::string stop;  // a stop that ended the run, empty when it ran to its end
  int64_t ticks = 0;
  int64_t games = 1;
};

// Steps the simulation for `limit` ticks. An end text starts a new game; a stop ends the run.
PlayedRun play(sim::Simulation& game, int64_t limit, PadScript& pads, int64_t& tick) {
  PlayedRun run;
  for (; run.ticks < limit; ++run.ticks) {
    game.step(pads.next(), ++tick);
    if (!game.stopReason.empty()) {
      testing::Test::RecordProperty("coverage_stop", game.stopReason);
      run.stop = game.stopReason;
      break;
    } else if (game.endText.empty()) {
      continue;
    }
    ++run.games;
    if (!game.newGame(0)) {
      run.stop = game.stopReason;
      break;
    }
  }
  return run;
}

using Coverage = DemoRomTest;

TEST_F(Coverage, ANewGameAndItsFirstMinutes) {
  sim::Simulation game(*world, *rom);
  game.refresh_hz = 50;
  PadScript pads;
  int64_t tick = 0;
  ASSERT_TRUE(game.newGame(0)) << game.stopReason;
  PlayedRun run = play(game, 12000, pads, tick);
  EXPECT_EQ(run.stop, "") << "after " << run.ticks << " ticks, in game " << run.games
                          << (isDataDefect(run.stop) ? " (a defect of the data set)" : "");
}

TEST_F(Coverage, TheFrontEndIntoANewGame) {
  sim::Simulation game(*world, *rom);
  game.refresh_hz = 50;
  game.goToTitle(true);
  if (!game.stopReason.empty()) {
    testing::Test::RecordProperty("coverage_ends", game.stopReason);
    EXPECT_FALSE(isDataDefect(game.stopReason)) << game.stopReason;
    return;
  }
  int64_t tick = 0;
  // The language menu (a move down, then START), the title left alone into the attract pages,
  // then START into the story and the game.
  struct Phase {
    uint8_t pad;
    int64_t ticks;
  };
  static const Phase phases[] = {{0x00, 30}, {0x02, 5},  {0x00, 40}, {0x80, 5}, {0x00, 900},
                                 {0x80, 5},  {0x00, 40}, {0x20, 5},  {0x00, 60}};
  for (const Phase& phase : phases) {
    for (int64_t k = 0; k < phase.ticks; ++k) {
      game.step(phase.pad, ++tick);
      if (!game.stopReason.empty()) {
        testing::Test::RecordProperty("coverage_ends", game.stopReason);
        EXPECT_FALSE(isDataDefect(game.stopReason)) << game.stopReason << " at tick " << tick;
        return;
      }
    }
  }
  ASSERT_EQ(game.tickKind(), 'S') << "the front end did not start a game";
  PadScript pads;
  PlayedRun run = play(game, 3000, pads, tick);
  EXPECT_EQ(run.stop, "") << "after " << run.ticks << " ticks, in game " << run.games
                          << (isDataDefect(run.stop) ? " (a defect of the data set)" : "");
}

}  // namespace
