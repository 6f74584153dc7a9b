// The watch demo's recording (assets/demo/playthrough.txt, the autopilot's route through the whole
// demo world) played in the game both ways the game runner uses it: as the watch demo starts it
// (the demo's new game, the tick number from its frame_count) to every star taken with no life
// lost, and as "--playback" reaches it (the front-end automation
// from the language menu through the title and the story to a new game). Every recorded tick's
// kind must be the kind the game runs, no tick may stop the game or end it, and the game goes on
// without a stop after the recording's end (the demo's 400 ticks, the playback's 100 passes).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/demo_game.h"
#include "app/playback.h"
#include "app/recording.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"
#include "support/log_capture.h"

namespace {

using app::InputRecording;
using sim::Simulation;

class WatchDemoRecording : public DemoRomTest {
 protected:
  void SetUp() override {
    DemoRomTest::SetUp();
    if (HasFatalFailure()) return;
    recording = app::readRecording(kDemoSource / "assets/demo/playthrough.txt");
    ASSERT_TRUE(recording.has_value());
  }

  static std::string where(const Simulation& game, size_t index) {
    return "recorded tick " + std::to_string(index + 1) + " (area " + std::to_string(game.area) +
           ", x " + std::to_string(game.x / 65536) + ", y " + std::to_string(game.y / 65536) + ")";
  }

  std::optional<InputRecording> recording;
};

TEST_F(WatchDemoRecording, PlaysToItsEndAsTheWatchDemoStartsIt) {
  // The demo's game, put into a simulation that ran something else before.
  Simulation game(*world, *rom);
  game.refresh_hz = 50;
  game.language = 2;
  ASSERT_TRUE(app::startDemoGame(game, *world, *rom, *recording));
  ASSERT_EQ(game.language, 0);

  int64_t tick = recording->frameCount;
  for (size_t i = 0; i < recording->ticks.size(); ++i) {
    const uint16_t recorded = recording->ticks[i];
    ASSERT_EQ(app::tickKind(game), InputRecording::kindOf(recorded)) << where(game, i);
    game.step(InputRecording::padOf(recorded), ++tick);
    ASSERT_EQ(game.stopReason, "") << where(game, i);
    ASSERT_EQ(game.endText, "") << where(game, i);
  }
  // The route takes every star and loses no life.
  EXPECT_EQ(game.stars_left, 0);
  EXPECT_EQ(game.lives, recording->lives);

  // After the recording the demo runs 400 ticks with no input before it is left.
  for (int k = 0; k < 400; ++k) {
    game.step(0, ++tick);
    ASSERT_EQ(game.stopReason, "") << "tick " << k + 1 << " after the recording";
    ASSERT_EQ(game.endText, "") << "tick " << k + 1 << " after the recording";
  }
}

TEST_F(WatchDemoRecording, PlaysToItsEndUnderPlaybackFromTheLanguageMenu) {
  // The game runner's simulation at start-up: the language menu first.
  Simulation game(*world, *rom);
  game.refresh_hz = 50;
  game.language = 0;
  game.goToTitle(true);
  ASSERT_EQ(game.stopReason, "");
  app::Playback playback(*recording);

  int64_t tick = 0;
  int64_t passes = 0;
  bool ended = false;
  const std::string errors = testsupport::stderrOf([&] {
    // The automation reaches the game in a few hundred passes; the budget is ample.
    const int64_t budget = 5000 + static_cast<int64_t>(recording->ticks.size());
    for (; passes < budget; ++passes) {
      const int64_t frontBefore = game.front;
      const uint8_t pad = playback.pad(game.front, app::tickKind(game));
      game.step(pad, ++tick);
      if (!game.stopReason.empty() || !game.endText.empty()) return;
      if (frontBefore != 0 && app::tickKind(game) == 'S') playback.beginGame(game.lives, tick);
      // The game runner keeps only the newest front-end screen.
      if (game.front != 0 && game.screens.size() >= 2) {
        std::swap(game.screens.front(), game.screens.back());
        game.screens.resize(1);
      }
      if (playback.endOfPass()) {
        ended = true;
        return;
      }
    }
  });
  ASSERT_EQ(game.stopReason, "") << "after " << playback.ticksUsed() << " recorded ticks";
  ASSERT_EQ(game.endText, "") << "after " << playback.ticksUsed() << " recorded ticks";
  ASSERT_TRUE(playback.begun()) << "no new game began in " << passes << " passes";
  EXPECT_TRUE(ended);
  EXPECT_EQ(playback.ticksUsed(), recording->ticks.size());
  EXPECT_EQ(errors.find("--playback:"), std::string::npos) << errors;
  EXPECT_EQ(game.front, 0);
}

}  // namespace
