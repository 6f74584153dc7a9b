// A running game allocates nothing from one presented frame to the next: the recovery copy, the
// current, previous and faded pictures, the presented image and the sound commands all keep their
// buffers from pass to pass. Counts the program's heap allocations while the runner plays on.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/files.h"
#include "support/allocation_counter.h"
#include "support/runner_fixture.h"

namespace {

class RunnerAllocations : public runnertest::RunnerTest {
 protected:
  // One pass, then the sound of its ticks rendered as the output's thread would.
  void playOn() {
    pass();
    sound.render(samples.data(), kFramesPerTick, 1.0f, 1.0f);
  }

  static constexpr int kFramesPerTick = 966;
  std::vector<int16_t> samples = std::vector<int16_t>(2 * kFramesPerTick);
};

TEST_F(RunnerAllocations, ARunningGameAllocatesNothingFromPassToPass) {
  std::optional<std::vector<uint8_t>> driver =
      readFile(OVORO_SOURCE_DIR "/assets/audio/driver.bin");
  ASSERT_TRUE(driver);
  ASSERT_TRUE(sound.load(std::move(*driver)));
  ASSERT_TRUE(start());
  ASSERT_TRUE(enterGame());

  // The hero walks to the right and back, jumping now and then: every pass runs a game tick
  // that can be saved, composes the game picture and presents it.
  auto steer = [&](int i) {
    hold(SDL_SCANCODE_RIGHT, (i / 60) % 2 == 0);
    hold(SDL_SCANCODE_LEFT, (i / 60) % 2 == 1);
    hold(SDL_SCANCODE_SPACE, i % 40 < 8);
  };
  for (int i = 0; i < 120; ++i) {
    steer(i);
    if (i % 10 == 0) runner->simulation().sounds.push_back({1, 7});
    playOn();
  }
  ASSERT_TRUE(runner->recoveryCopy());

  const int64_t ticks = runner->tickNumber();
  const int locks = output.locks;
  testsupport::startCountingAllocations();
  for (int i = 0; i < 300; ++i) {
    steer(i);
    // A sound effect now and then, as the game queues it, to be handed over by the next tick.
    if (i % 10 == 0) runner->simulation().sounds.push_back({1, 7});
    playOn();
  }
  EXPECT_EQ(testsupport::stopCountingAllocations(), 0);
  EXPECT_EQ(runner->tickNumber(), ticks + 300);
  EXPECT_GT(output.locks, locks) << "the game's sound commands were handed over";
  EXPECT_EQ(runner->simulation().front, 0) << "still in the game";
  EXPECT_FALSE(runner->menuOpen());
}

}  // namespace
