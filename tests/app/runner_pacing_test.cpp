// The main loop's pace on a manual clock: a display that holds each buffer swap until its refresh
// sets the pace alone, and a present that returns at once makes the loop wait for the next due
// tick instead of presenting the same picture again; runs whose passes each force a tick never
// wait.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>

#include "app/game_runner.h"
#include "support/manual_clock.h"
#include "support/runner_fixture.h"

namespace {

using runnertest::kClockFrequency;

constexpr double kRefresh = 1.0 / 60.0;

uint64_t counts(double seconds) {
  return static_cast<uint64_t>(seconds * kClockFrequency + 0.5);
}

class RunnerPacing : public runnertest::RunnerTest {
 protected:
  // Two seconds of the loop; the present takes a millisecond, or lasts until the display's next
  // refresh when it waits for it.
  void runTwoSeconds(bool swapWaits) {
    const uint64_t started = clock;
    window.onPresent = [this, swapWaits, started] {
      clock =
          testsupport::afterPresent(clock, swapWaits, started, counts(kRefresh), kClockFrequency);
    };
    testsupport::ManualClock loopClock(clock, started + counts(2.0));
    runner->run(loopClock, kRefresh);
    waited = loopClock.waited;
    elapsed = static_cast<double>(clock - started) / kClockFrequency;
  }

  // The ticks that fell due: those that ran, and those the pass of the close event left.
  int64_t dueTicks() const {
    return runner->vblankCount() + static_cast<int64_t>(runner->accumulator() / app::kTickSeconds);
  }

  uint64_t waited = 0;
  double elapsed = 0;
};

TEST_F(RunnerPacing, APresentThatReturnsAtOnceWaitsForTheNextDueTick) {
  ASSERT_TRUE(start());
  runTwoSeconds(false);
  EXPECT_FALSE(runner->running());
  // The first pass shows the first picture; every later one comes when a tick fell due.
  EXPECT_EQ(dueTicks(), static_cast<int64_t>(elapsed / app::kTickSeconds));
  EXPECT_LE(runner->passes(), dueTicks() + 1);
  EXPECT_EQ(window.presented, runner->passes());
  EXPECT_GT(waited, 0u);
  // Each wait ended within a count of its tick's time, so no tick was late.
  const double late = std::fmod(runner->accumulator(), app::kTickSeconds);
  EXPECT_LT(late, 0.00001);
}

TEST_F(RunnerPacing, ADisplayThatHoldsTheSwapSetsThePaceWithoutAnyWait) {
  ASSERT_TRUE(start());
  runTwoSeconds(true);
  EXPECT_FALSE(runner->running());
  EXPECT_EQ(runner->waits(), 0);
  EXPECT_EQ(waited, 0u);
  // One pass a refresh, and the ticks the wall clock made due.
  EXPECT_NEAR(static_cast<double>(runner->passes()), elapsed / kRefresh, 2.0);
  EXPECT_NEAR(static_cast<double>(dueTicks()), 2.0 / app::kTickSeconds, 1.0);
}

TEST_F(RunnerPacing, RunsThatForceATickEachPassNeverWait) {
  setup.quitAfterFrames = 200;
  ASSERT_TRUE(start());
  runTwoSeconds(false);
  EXPECT_EQ(runner->passes(), 200);
  EXPECT_EQ(runner->waits(), 0);
  EXPECT_EQ(waited, 0u);
  EXPECT_NEAR(elapsed, 0.2, 1e-6) << "only the presents' own time went by";
}

}  // namespace
