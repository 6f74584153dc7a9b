// The game runner's tick core on the committed demo data, with the fake window and sound output,
// a keyboard whose held keys the test sets and a manual clock: no SDL window, device or clock.
// Header only, for the suites that link the application library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/data.h"
#include "app/game_runner.h"
#include "app/play.h"
#include "app/scripted_keys.h"
#include "audio/sound.h"
#include "core/run_files.h"
#include "support/demo_data.h"
#include "support/runner_fakes.h"
#include "support/temp_dir.h"
#include "ui/menu_art.h"

namespace runnertest {

// Ticks per second of the manual clock.
inline constexpr double kClockFrequency = 1'000'000.0;

// The demo data, its banks and menu art loaded once for the whole test program.
struct LoadedData {
  std::optional<Data> data;
  std::optional<ui::MenuArt> art;
};

inline LoadedData& loadedData() {
  static LoadedData loaded = [] {
    LoadedData result;
    result.data = testsupport::demoData();
    if (!result.data || !result.data->loadSpriteGraphics() || !result.data->loadPortraitPatterns())
      return result;
    result.art = ui::loadMenuArt(*result.data->romView, result.data->pictures,
                                 result.data->portraitPatterns);
    return result;
  }();
  return loaded;
}

// One runner on the demo data in a temporary per-user folder. Tests fill `setup` before calling
// start(); the keyboard holds the scancodes in `keys`.
class RunnerTest : public testing::Test {
 protected:
  void SetUp() override {
    LoadedData& loaded = loadedData();
    ASSERT_TRUE(loaded.data && loaded.art) << "the demo data did not load";
    setup.userFolder = user.path();
    // The run's files as `play` checks them: every file of the run is written through them.
    files = app::gameRunFiles(loaded.data->root, "", user.path());
    ASSERT_TRUE(files.check());
    setup.files = &files;
    setup.intro = false;
    controls.keyboard = [this] {
      return app::KeyboardState{heldKeys.data(), static_cast<int>(heldKeys.size())};
    };
  }

  // Builds the runner and starts it; false when no first picture was composed.
  bool start(app::VideoCapture* capture = nullptr) {
    LoadedData& loaded = loadedData();
    runner = std::make_unique<app::GameRunner>(*loaded.data, *loaded.art, setup);
    bool started = runner->start(controls, sound, output, window, capture);
    runner->startClock(clock, kClockFrequency);
    return started;
  }

  // One pass with the clock moved on by the seconds.
  void pass(double seconds = app::kTickSeconds) {
    clock += static_cast<uint64_t>(seconds * kClockFrequency + 0.5);
    runner->pass(clock);
  }

  void hold(SDL_Scancode scancode, bool held = true) { heldKeys[scancode] = held ? 1 : 0; }

  // A key pressed (no repeat, no modifier), as the event queue hands it to the runner.
  void keyDown(SDL_Scancode scancode) { runner->onEvent(app::keyDownEvent(scancode)); }

  // Passes of one tick each with Return pressed for 10 V-blanks and released for 10, the way a
  // player goes through the front end, until `done` holds after a pass. False when it did not
  // within the passes.
  template <typename Done>
  bool pressReturnUntil(Done done, int maxPasses = 1000) {
    for (int i = 0; i < maxPasses; ++i) {
      hold(SDL_SCANCODE_RETURN, (i / 10) % 2 == 0);
      pass();
      if (done()) {
        hold(SDL_SCANCODE_RETURN, false);
        return true;
      }
    }
    hold(SDL_SCANCODE_RETURN, false);
    return false;
  }

  // From the language menu into the game proper: a tick of the game that could be saved, with
  // the fade into it over.
  bool enterGame() {
    return pressReturnUntil([this] {
      return runner->simulation().front == 0 && runner->simulation().canSave() &&
             runner->fadeRemaining() == 0;
    });
  }

  testsupport::TempDir user;
  RunFiles files{std::filesystem::path()};
  app::RunSetup setup;
  app::Controls controls;
  audio::Sound sound{48000};
  FakeOutput output;
  FakeWindow window;
  std::vector<uint8_t> heldKeys = std::vector<uint8_t>(SDL_NUM_SCANCODES, 0);
  uint64_t clock = 1'000'000;
  std::unique_ptr<app::GameRunner> runner;
};

}  // namespace runnertest
