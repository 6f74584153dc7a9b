// The game hooks and the watch demo on the runner over the committed demo data, with the fake
// window and sound output: the demo's speeds and their silence, Start held at its start, the
// take-over and its recording, the leave after the recording's end, an end text during the demo,
// the player's language kept aside, cheats and loads against the running recording, the demo's
// new game and the pad-hint labels of the bindings.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/game_hooks.h"
#include "app/game_runner.h"
#include "app/pad_hints.h"
#include "app/pad_map.h"
#include "app/recording.h"
#include "app/scripted_keys.h"
#include "sim/simulation.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/runner_fixture.h"
#include "support/temp_dir.h"
#include "ui/pause_menu.h"

namespace {

namespace fs = std::filesystem;
using testsupport::filesIn;
using testsupport::slurp;
using testsupport::stderrOf;

// A recording of ticks of the game proper with the given pads, in the order given.
app::InputRecording recordingOf(int64_t lives, int64_t frameCount, int64_t language,
                                const std::vector<uint8_t>& pads) {
  app::InputRecording recording;
  recording.lives = lives;
  recording.frameCount = frameCount;
  recording.language = language;
  for (uint8_t pad : pads) recording.ticks.push_back(app::InputRecording::makeTick('S', pad));
  return recording;
}

class WatchDemo : public runnertest::RunnerTest {
 protected:
  // Starts the runner and takes a hook record of it, as the pause flow holds one.
  void startRunner() {
    ASSERT_TRUE(start());
    hooks = runner->makeHooks();
  }

  // Starts the demo as the pause menu does, with a first pass in which nothing is held (the pass
  // that closes the menu).
  void watchDemo() {
    hooks.watchDemo();
    pass(0);
  }

  // One pass in which the keys are held, then one in which they are released; no time passes,
  // so no tick runs.
  void press(std::initializer_list<SDL_Scancode> scancodes) {
    for (SDL_Scancode s : scancodes) hold(s);
    pass(0);
    for (SDL_Scancode s : scancodes) hold(s, false);
    pass(0);
  }

  // Passes of one tick each until the game has run this many more game ticks.
  void ticks(int64_t count) {
    const int64_t until = runner->tickNumber() + count;
    while (runner->tickNumber() < until) {
      pass(until - runner->tickNumber() >= 12 ? app::kMaxCatchUpSeconds : app::kTickSeconds);
    }
    ASSERT_EQ(runner->tickNumber(), until);
  }

  app::GameHooks hooks;
};

TEST_F(WatchDemo, SpeedsMoveOneStepAPressAndRightWinsOverLeft) {
  startRunner();
  struct Case {
    const char* name;
    std::vector<std::vector<SDL_Scancode>> presses;
    std::vector<int> speeds;  // the speed index after each press
  };
  const std::vector<Case> cases = {
      {"right five times",
       {{SDL_SCANCODE_RIGHT},
        {SDL_SCANCODE_RIGHT},
        {SDL_SCANCODE_RIGHT},
        {SDL_SCANCODE_RIGHT},
        {SDL_SCANCODE_RIGHT}},
       {2, 3, 4, 4, 4}},
      {"left twice", {{SDL_SCANCODE_LEFT}, {SDL_SCANCODE_LEFT}}, {0, 0}},
      {"left and right at once", {{SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}}, {2}},
  };
  for (const Case& c : cases) {
    watchDemo();
    ASSERT_TRUE(runner->demoRunning()) << c.name;
    EXPECT_EQ(runner->demoSpeedIndex(), 1) << c.name;
    for (size_t i = 0; i < c.presses.size(); ++i) {
      std::string log = stderrOf([&] {
        for (SDL_Scancode s : c.presses[i]) hold(s);
        pass(0);
      });
      for (SDL_Scancode s : c.presses[i]) hold(s, false);
      pass(0);
      EXPECT_EQ(runner->demoSpeedIndex(), c.speeds[i]) << c.name << ", press " << i;
      const std::string label = runner->speedLabel();
      EXPECT_EQ(runner->pauseFlow().notice(), label) << c.name;
      EXPECT_NE(log.find("watch demo: " + label), std::string::npos) << c.name << log;
    }
  }
  // No press, no notice: a pass with nothing new held leaves the speed.
  pass(0);
  EXPECT_EQ(runner->demoSpeedIndex(), 2);
}

// An open menu runs at the player's pace whatever the demo's speed: a 120 ms hold of Right moves
// the "Leave the Demo?" box once (its key-down; the repeat begins 14 menu ticks later, 35 ms at
// 8x), the demo stands still under it, and it goes on at 8x once the box has closed.
TEST_F(WatchDemo, AnOpenMenuTicksAtThePlayersPaceWhateverTheDemosSpeed) {
  startRunner();
  watchDemo();
  for (int i = 0; i < 3; ++i) press({SDL_SCANCODE_RIGHT});
  ASSERT_EQ(runner->speedLabel(), "DEMO SPEED 8X");
  keyDown(SDL_SCANCODE_ESCAPE);
  const ui::PauseMenu& menu = runner->pauseFlow().menu();
  ASSERT_TRUE(menu.isOpen());
  ASSERT_EQ(menu.confirmation(), ui::PauseMenu::kConfirmLeaveDemo);
  auto choice = [&] { return menu.stack().back().cursor; };
  ASSERT_EQ(choice(), 0);

  const size_t demoTicks = runner->demoTickIndex();
  const int64_t vblanks = runner->vblankCount();
  // The hold is watched in passes of 2.5 ms, so that no move hides behind another.
  int moves = 0;
  int last = choice();
  auto watch = [&] {
    moves += choice() != last ? 1 : 0;
    last = choice();
  };
  keyDown(SDL_SCANCODE_RIGHT);
  hold(SDL_SCANCODE_RIGHT);
  watch();
  for (int i = 0; i < 48; ++i) {
    pass(0.0025);
    watch();
  }
  hold(SDL_SCANCODE_RIGHT, false);
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(choice(), 1);
  EXPECT_EQ(runner->vblankCount() - vblanks, 5) << "120 ms of menu ticks at 1x";
  EXPECT_EQ(runner->demoTickIndex(), demoTicks);

  keyDown(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(menu.isOpen());
  ASSERT_TRUE(runner->demoRunning());
  pass(app::kTickSeconds);
  EXPECT_EQ(runner->demoTickIndex(), demoTicks + 8);
}

// The pace of one pass at 8x, with the wall clock and under "--quit-after-frames" (where the
// accumulator gains the speed in V-blanks a pass): one V-blank while the box is open, eight once
// it has closed.
TEST_F(WatchDemo, APassWithTheMenuOpenRunsOneVBlankInEveryPacing) {
  for (bool scripted : {false, true}) {
    SCOPED_TRACE(scripted ? "--quit-after-frames" : "the wall clock");
    setup.quitAfterFrames = scripted ? 100000 : 0;
    startRunner();
    watchDemo();
    for (int i = 0; i < 3; ++i) press({SDL_SCANCODE_RIGHT});
    ASSERT_EQ(runner->demoSpeedIndex(), 4);
    for (bool open : {true, false, true, false}) {
      keyDown(SDL_SCANCODE_ESCAPE);
      ASSERT_EQ(runner->menuOpen(), open);
      const int64_t vblanks = runner->vblankCount();
      const size_t demoTicks = runner->demoTickIndex();
      pass(scripted ? 0.0 : app::kTickSeconds);
      EXPECT_EQ(runner->vblankCount() - vblanks, open ? 1 : 8) << (open ? "open" : "closed");
      EXPECT_EQ(runner->demoTickIndex() - demoTicks, open ? 0u : 8u);
    }
  }
}

// A menu opened or closed by a tick in the middle of a pass (a scripted key) takes the pass's
// remaining time at its own pace: the eight V-blanks of a pass at 8x stop at the one that opened
// the box, and the pass that closes it goes back to 8x for what it has left.
TEST_F(WatchDemo, AMenuOpenedWithinAPassTakesTheRestOfItAtOneX) {
  std::optional<app::KeyMap> keys = app::KeyMap::read("3:Escape,5:Escape");
  ASSERT_TRUE(keys);
  setup.keys = *keys;
  startRunner();
  watchDemo();
  for (int i = 0; i < 3; ++i) press({SDL_SCANCODE_RIGHT});
  ASSERT_EQ(runner->demoSpeedIndex(), 4);
  ASSERT_EQ(runner->vblankCount(), 0);
  std::vector<int64_t> vblanks;
  std::vector<bool> open;
  for (int i = 0; i < 3; ++i) {
    pass(app::kTickSeconds);
    vblanks.push_back(runner->vblankCount());
    open.push_back(runner->menuOpen());
  }
  // V-blanks 1 and 2 play the demo, 3 opens the box (5 V-blanks of 8x left, 5/8 of one at 1x); 4
  // is a menu tick; 5 closes the box and plays, and the 5/8 left become 5 V-blanks at 8x.
  EXPECT_EQ(vblanks, (std::vector<int64_t>{3, 4, 10}));
  EXPECT_EQ(open, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(runner->demoTickIndex(), 8u);
}

TEST_F(WatchDemo, SpeedLabelsAndTheSilenceAwayFromOneX) {
  startRunner();
  app::Settings settings;
  settings.soundVolume = 7;
  settings.musicVolume = 4;
  hooks.applySettings(settings);
  EXPECT_FLOAT_EQ(output.effects, 0.7f);
  EXPECT_FLOAT_EQ(output.music, 0.4f);

  watchDemo();
  ASSERT_TRUE(runner->demoRunning());
  EXPECT_EQ(runner->speedLabel(), "DEMO SPEED 1X");
  EXPECT_FLOAT_EQ(output.effects, 0.7f);
  EXPECT_FLOAT_EQ(output.music, 0.4f);

  press({SDL_SCANCODE_LEFT});
  EXPECT_EQ(runner->speedLabel(), "DEMO SPEED 0.5X");
  EXPECT_EQ(output.effects, 0.0f);
  EXPECT_EQ(output.music, 0.0f);

  const char* const faster[] = {"DEMO SPEED 1X", "DEMO SPEED 2X", "DEMO SPEED 4X", "DEMO SPEED 8X"};
  for (const char* label : faster) {
    press({SDL_SCANCODE_RIGHT});
    EXPECT_EQ(runner->speedLabel(), label);
    EXPECT_EQ(runner->pauseFlow().notice(), label);
    const bool normal = runner->demoSpeedIndex() == 1;
    EXPECT_FLOAT_EQ(output.effects, normal ? 0.7f : 0.0f) << label;
    EXPECT_FLOAT_EQ(output.music, normal ? 0.4f : 0.0f) << label;
  }
  // Leaving the demo at 8x gives the settings' volumes back.
  hooks.leaveDemo();
  EXPECT_FALSE(runner->demoRunning());
  EXPECT_FLOAT_EQ(output.effects, 0.7f);
  EXPECT_FLOAT_EQ(output.music, 0.4f);
}

TEST_F(WatchDemo, StartHeldWhenTheDemoBeginsMustBePressedAgain) {
  startRunner();
  hold(SDL_SCANCODE_RETURN);
  hooks.watchDemo();
  ASSERT_TRUE(runner->demoRunning());
  EXPECT_EQ(runner->pauseFlow().notice(), "<>: SPEED  START: PLAY  ESC: LEAVE");
  pass(0);
  pass(0);
  EXPECT_TRUE(runner->demoRunning()) << "Start held since the demo began took it over";

  hold(SDL_SCANCODE_RETURN, false);
  pass(0);
  EXPECT_TRUE(runner->demoRunning());
  hold(SDL_SCANCODE_RETURN);
  std::string log = stderrOf([&] { pass(0); });
  EXPECT_FALSE(runner->demoRunning());
  EXPECT_EQ(runner->pauseFlow().notice(), "YOUR GAME NOW: PLAY ON!");
  EXPECT_NE(log.find("watch demo: taken over at tick 0"), std::string::npos) << log;
  // Start stays held back from the game until it is released.
  EXPECT_NE(controls.held & app::kPadStart, 0);
}

TEST_F(WatchDemo, UnderScriptedPadsTheScriptDrivesTheDemoNotTheKeyboard) {
  // Right at V-blank 2, Start from V-blank 4; the keyboard's Left is held all along.
  setup.scripted = true;
  std::optional<app::PadMap> pads = app::PadMap::read("2-2:08,4-9:80");
  ASSERT_TRUE(pads);
  setup.pads = *pads;
  startRunner();
  hold(SDL_SCANCODE_LEFT);
  watchDemo();
  ASSERT_EQ(runner->vblankCount(), 0);
  std::vector<int> speeds;
  while (runner->demoRunning() && runner->vblankCount() < 10) {
    pass(app::kTickSeconds);
    speeds.push_back(runner->demoSpeedIndex());
  }
  EXPECT_FALSE(runner->demoRunning()) << "the script's Start did not take the demo over";
  // Passes read V-blanks 0 and 1 at 1x, V-blank 2 gives 2x (two ticks a pass), V-blank 4 Start.
  EXPECT_EQ(speeds, (std::vector<int>{1, 1, 2, 2}));
}

TEST_F(WatchDemo, ATakeOverAtTick5000RecordsTheDemoSoFar) {
  // A short walk, then standing, with a few jumps late on.
  std::vector<uint8_t> pads(6000, 0);
  const std::optional<app::InputRecording> walk =
      app::readRecording(fs::path(OVORO_SOURCE_DIR) / "tests/app/short_walk.txt");
  ASSERT_TRUE(walk);
  ASSERT_LT(walk->ticks.size(), 4900u);
  for (size_t i = 0; i < walk->ticks.size(); ++i)
    pads[i] = app::InputRecording::padOf(walk->ticks[i]);
  for (size_t i = 4900; i < 4990; i += 15) pads[i] = sim::kPadC;
  app::InputRecording demo = recordingOf(4, 1234, 3, pads);
  startRunner();
  runner->setDemoRecording(demo);
  watchDemo();
  ASSERT_TRUE(runner->demoRunning());
  EXPECT_EQ(runner->tickNumber(), 1234);

  ticks(5000);
  ASSERT_EQ(runner->demoTickIndex(), 5000u);
  ASSERT_TRUE(runner->demoRunning());
  hold(SDL_SCANCODE_RETURN);
  pass(0);
  ASSERT_FALSE(runner->demoRunning());
  EXPECT_EQ(runner->demoEndCountdown(), -1);
  ASSERT_TRUE(runner->recorder().recording());
  runner.reset();  // the recording ends "the program closed"

  const std::vector<fs::path> files = filesIn(user / "recordings");
  ASSERT_EQ(files.size(), 1u);
  const std::string text = slurp(files[0]);
  EXPECT_NE(text.find("\nlanguage 0\nlives 4\nframe_count 1234\n"), std::string::npos) << text;
  std::optional<app::InputRecording> written = app::readRecording(files[0]);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->language, 0);
  EXPECT_EQ(written->lives, 4);
  EXPECT_EQ(written->frameCount, 1234);
  EXPECT_EQ(written->endReason, "the program closed");
  ASSERT_EQ(written->ticks.size(), 5000u);
  for (size_t i = 0; i < 5000; ++i) {
    ASSERT_EQ(written->ticks[i], demo.ticks[i]) << "tick " << i + 1;
  }
}

TEST_F(WatchDemo, TheRecordingPlaysToItsEndAndIsLeft401TicksLater) {
  startRunner();
  runner->simulation().language = 1;
  std::string log = stderrOf([&] { watchDemo(); });
  ASSERT_TRUE(runner->demoRunning());
  // The committed recording: the autopilot's route through the whole demo world.
  const std::optional<app::InputRecording> route =
      app::readRecording(fs::path(testsupport::kDemoData) / app::kDemoRecordingFile);
  ASSERT_TRUE(route);
  const size_t recorded = route->ticks.size();
  const std::string count = std::to_string(recorded);
  EXPECT_NE(log.find("watch demo: " + count + " ticks"), std::string::npos) << log;
  EXPECT_EQ(runner->savedLanguage(), 1);
  EXPECT_EQ(runner->simulation().language, 0);

  log = stderrOf([&] { ticks(static_cast<int64_t>(recorded) + 400); });
  EXPECT_EQ(log.find("watch demo: tick"), std::string::npos) << "a tick-kind mismatch:\n" << log;
  EXPECT_EQ(log.find("the game stopped"), std::string::npos) << log;
  EXPECT_EQ(runner->demoTickIndex(), recorded);
  EXPECT_EQ(runner->demoEndCountdown(), 1);
  ASSERT_TRUE(runner->demoRunning());
  EXPECT_TRUE(runner->recoveryCopy().has_value()) << "the walk never stood where it could save";

  log = stderrOf([&] { ticks(1); });
  EXPECT_FALSE(runner->demoRunning());
  EXPECT_NE(log.find("watch demo: left at tick " + count), std::string::npos) << log;
  EXPECT_NE(runner->simulation().front, 0) << "not at the title";
  EXPECT_EQ(runner->simulation().language, 1);
  EXPECT_EQ(runner->savedLanguage(), -1);
  EXPECT_FALSE(runner->recoveryCopy().has_value());
}

TEST_F(WatchDemo, AnEndTextEndsTheDemoWithThePlayersLanguageAndVolumes) {
  // The demo's pads press B every other tick, which leaves the game-over screen.
  std::vector<uint8_t> pads(4000, 0);
  for (size_t i = 0; i < pads.size(); i += 2) pads[i] = sim::kPadB;
  startRunner();
  app::Settings settings;
  settings.soundVolume = 3;
  settings.musicVolume = 6;
  hooks.applySettings(settings);
  runner->simulation().language = 2;
  runner->setDemoRecording(recordingOf(2, 1000, 0, pads));
  watchDemo();
  press({SDL_SCANCODE_RIGHT});
  ASSERT_EQ(output.effects, 0.0f);

  // The hero's last life ends.
  runner->simulation().lives = 0;
  runner->simulation().startDying();
  std::string log = stderrOf([&] {
    for (int n = 0; n < 4000 && runner->demoRunning(); ++n) pass(app::kTickSeconds);
  });
  ASSERT_FALSE(runner->demoRunning()) << "the game did not end";
  EXPECT_LT(runner->demoTickIndex(), pads.size());
  EXPECT_NE(log.find("game over"), std::string::npos) << log;
  EXPECT_EQ(log.find("watch demo: left"), std::string::npos) << "left, not ended:\n" << log;
  EXPECT_NE(runner->simulation().front, 0) << "not at the title";
  EXPECT_EQ(runner->simulation().language, 2);
  EXPECT_EQ(runner->savedLanguage(), -1);
  EXPECT_FLOAT_EQ(output.effects, 0.3f);
  EXPECT_FLOAT_EQ(output.music, 0.6f);
}

TEST_F(WatchDemo, AStopInTheDemoLeavesItForTheTitleInThePlayersLanguage) {
  startRunner();
  runner->simulation().language = 1;
  watchDemo();
  ASSERT_TRUE(runner->demoRunning());
  ticks(200);
  ASSERT_TRUE(runner->recoveryCopy()) << "the demo's game had savable ticks";

  runner->simulation().stopReason = "a test stop";
  const std::string log = stderrOf([&] { runner->onGameStopped(); });
  EXPECT_NE(log.find("the game stopped: a test stop"), std::string::npos) << log;
  EXPECT_NE(log.find("watch demo: left at tick 200"), std::string::npos) << log;
  EXPECT_FALSE(runner->demoRunning());
  EXPECT_FALSE(runner->recoveryCopy()) << "the demo's game is not put back";
  EXPECT_NE(runner->simulation().front, 0) << "the title";
  EXPECT_EQ(runner->simulation().language, 1);
  EXPECT_EQ(runner->savedLanguage(), -1);
  EXPECT_EQ(runner->pauseFlow().menu().screenName(), "message");
  EXPECT_NE(slurp(user / "errors.log").find("; back to the title"), std::string::npos);

  // The title runs on the player's input, with no demo pads and no tick-kind lines.
  runner->pauseFlow().menuAction(app::kMenuClose);
  const std::string after = stderrOf([&] {
    for (int i = 0; i < 50; ++i) pass();
  });
  EXPECT_EQ(after.find("watch demo"), std::string::npos) << after;
  EXPECT_EQ(runner->demoTickIndex(), 200u);
}

TEST_F(WatchDemo, ATickKindTheGameDoesNotRunIsReportedAndPlayedAllTheSame) {
  app::InputRecording demo = recordingOf(2, 1000, 0, {0, 0x08, 0});
  demo.ticks[1] = app::InputRecording::makeTick('W', 0x08);
  startRunner();
  runner->setDemoRecording(demo);
  watchDemo();
  std::string log = stderrOf([&] { ticks(3); });
  EXPECT_NE(log.find("watch demo: tick 2 is a W in the recording, the game runs a S"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("watch demo: tick 1 "), std::string::npos) << log;
  EXPECT_EQ(runner->demoTickIndex(), 3u);
}

TEST_F(WatchDemo, AFrenchPlayerWatchesInEnglishAndGetsFrenchBack) {
  startRunner();
  runner->simulation().language = 1;
  watchDemo();
  ASSERT_TRUE(runner->demoRunning());
  EXPECT_EQ(hooks.language(), 0);
  EXPECT_EQ(runner->pauseFlow().notice(), "<>: SPEED  START: PLAY  ESC: LEAVE");
  press({SDL_SCANCODE_RIGHT});
  EXPECT_EQ(runner->pauseFlow().notice(), "DEMO SPEED 2X");

  // A second start keeps the player's language, not the demo's English.
  watchDemo();
  EXPECT_EQ(runner->savedLanguage(), 1);
  hooks.leaveDemo();
  EXPECT_FALSE(runner->demoRunning());
  EXPECT_EQ(hooks.language(), 1);
  EXPECT_EQ(runner->savedLanguage(), -1);
  EXPECT_NE(runner->simulation().front, 0);

  // Taken over, the game goes on in English and the notice is English; quitting to the title
  // brings French back.
  watchDemo();
  press({SDL_SCANCODE_RETURN});
  EXPECT_FALSE(runner->demoRunning());
  EXPECT_EQ(runner->pauseFlow().notice(), "YOUR GAME NOW: PLAY ON!");
  EXPECT_EQ(hooks.language(), 0);
  hooks.quitToTitle();
  EXPECT_EQ(hooks.language(), 1);
  EXPECT_EQ(runner->savedLanguage(), -1);
}

TEST_F(WatchDemo, NoRecordingNoDemo) {
  startRunner();
  runner->setDemoRecording(app::InputRecording{});
  runner->recorder().begin(0, 2, 1000, testsupport::checkedOutput(user / "running.txt"));
  std::string log = stderrOf([&] { hooks.watchDemo(); });
  EXPECT_NE(log.find("watch demo: no recording at assets/demo/playthrough.txt"), std::string::npos)
      << log;
  EXPECT_FALSE(runner->demoRunning());
  EXPECT_TRUE(runner->recorder().recording());
  EXPECT_EQ(runner->savedLanguage(), -1);
}

TEST_F(WatchDemo, TheDemoGameTakesTheRecordingsLivesInEnglish) {
  runnertest::LoadedData& loaded = runnertest::loadedData();
  for (int64_t lives : {2, 5}) {
    sim::Simulation game(loaded.data->world, *loaded.data->romView);
    game.refresh_hz = 50;
    game.language = 2;
    game.cheats = sim::kCheatInfiniteLives;
    game.goToTitle(true);
    const app::InputRecording demo = recordingOf(lives, 1000, 3, {0});
    ASSERT_TRUE(app::startDemoGame(game, loaded.data->world, *loaded.data->romView, demo));
    // Every game begins with two lives: the rest are the extra lives.
    EXPECT_EQ(game.lives, lives);
    EXPECT_EQ(game.language, 0);
    EXPECT_EQ(game.front, 0);
    EXPECT_EQ(game.cheats, 0u);
    EXPECT_TRUE(game.sounds.empty()) << "the extra lives' sound of the demo's new game";
    EXPECT_EQ(app::tickKind(game), 'S');
    EXPECT_FALSE(game.collision.empty());
  }
}

TEST_F(WatchDemo, TheDemoGameFailsWithoutItsArea) {
  runnertest::LoadedData& loaded = runnertest::loadedData();
  sim::Simulation game(loaded.data->world, *loaded.data->romView);
  game.refresh_hz = 50;
  game.goToTitle(true);
  game.cheats = sim::kCheatFreezeTimers;
  const int64_t front = game.front;
  const world::World empty;
  std::string log = stderrOf([&] {
    EXPECT_FALSE(app::startDemoGame(game, empty, *loaded.data->romView, recordingOf(2, 1, 0, {0})));
  });
  EXPECT_NE(log.find("the demo's new game: "), std::string::npos) << log;
  // The running game is left as it was.
  EXPECT_EQ(game.front, front);
  EXPECT_EQ(game.cheats, sim::kCheatFreezeTimers);
}

class GameHooksRunner : public WatchDemo {
 protected:
  // Takes the game over from the demo, which begins a recording, and runs a few ticks of it.
  void playAGame() {
    watchDemo();
    press({SDL_SCANCODE_RETURN});
    ASSERT_FALSE(runner->demoRunning());
    ticks(5);
    ASSERT_TRUE(runner->recorder().recording());
    ASSERT_TRUE(runner->recoveryCopy().has_value());
  }
};

TEST_F(GameHooksRunner, WhatEndsTheRunningRecordingAndWhatDoesNot) {
  startRunner();
  playAGame();
  const std::vector<ui::Place> places = app::loadTeleportPlaces(testsupport::kDemoData);
  ASSERT_FALSE(places.empty());
  ui::Place nowhere;
  nowhere.area = 9999;
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* endReason;  // null: the recording goes on
  };
  const std::vector<Case> cases = {
      {"all cheats off", [&] { hooks.setCheats(0); }, nullptr},
      {"a failed teleport", [&] { EXPECT_FALSE(hooks.teleport(nowhere)); }, nullptr},
      {"a cheat", [&] { hooks.setCheats(sim::kCheatInfiniteEnergy); }, "a cheat was turned on"},
      {"a teleport", [&] { EXPECT_TRUE(hooks.teleport(places.front())); }, "a teleport"},
      {"a load", [&] { EXPECT_TRUE(hooks.loadState(hooks.snapshot())); }, "a save was loaded"},
      {"quit to the title", [&] { hooks.quitToTitle(); }, "quit to the title"},
      {"the watch demo", [&] { hooks.watchDemo(); }, "the demo began"},
  };
  runner->pauseFlow().menu().setCheats(sim::kCheatInfiniteEnergy);
  for (const Case& c : cases) {
    const fs::path file = user / "case.txt";
    runner->recorder().begin(0, 2, 1000, testsupport::checkedOutput(file));
    c.call();
    EXPECT_EQ(runner->recorder().recording(), c.endReason == nullptr) << c.name;
    runner->recorder().end("the case is over");
    const std::string text = slurp(file);
    const std::string reason = c.endReason == nullptr ? "the case is over" : c.endReason;
    EXPECT_NE(text.find(" " + reason + "\n"), std::string::npos) << c.name << "\n" << text;
    if (c.endReason == nullptr) continue;
    EXPECT_EQ(text.find("the case is over"), std::string::npos) << c.name;
  }
  EXPECT_EQ(runner->simulation().cheats, 0u) << "the demo's game runs without cheats";
  EXPECT_EQ(runner->pauseFlow().menu().cheats(), 0) << "nor does the menu show any";
}

TEST_F(GameHooksRunner, AFailedLoadChangesNothingAndALoadRestartsTheMusic) {
  startRunner();
  playAGame();
  const sim::GameState recovery = *runner->recoveryCopy();
  const render::Frame picture = *runner->currentPicture();
  const int locks = output.locks;

  sim::GameState nowhere = hooks.snapshot();
  nowhere.area = 9999;
  EXPECT_FALSE(hooks.loadState(nowhere));
  EXPECT_TRUE(runner->recorder().recording());
  ASSERT_TRUE(runner->recoveryCopy().has_value());
  EXPECT_EQ(runner->recoveryCopy()->x, recovery.x);
  EXPECT_EQ(runner->recoveryCopy()->area, recovery.area);
  EXPECT_EQ(output.locks, locks);
  EXPECT_TRUE(*runner->currentPicture() == picture);

  sim::GameState saved = recovery;
  saved.music = 12;
  saved.x = recovery.x + (8 << 16);
  EXPECT_TRUE(hooks.loadState(saved));
  EXPECT_FALSE(runner->recorder().recording());
  EXPECT_EQ(runner->recoveryCopy()->x, saved.x);
  EXPECT_EQ(runner->simulation().x, saved.x);
  EXPECT_EQ(output.locks, locks + 1) << "the state's music restarts under the lock";
  EXPECT_FALSE(output.locked);

  // A state without music waits for it instead.
  saved.music = 0;
  saved.music_wait = 0;
  EXPECT_TRUE(hooks.loadState(saved));
  EXPECT_EQ(runner->simulation().music_wait, 1);
  EXPECT_EQ(output.locks, locks + 1);
}

TEST_F(GameHooksRunner, AMovedRecordKeepsEveryMemberCallable) {
  startRunner();
  app::GameHooks moved = std::move(hooks);
  app::GameHooks filled = std::move(moved);

  EXPECT_FALSE(filled.inGame());  // the language menu
  EXPECT_FALSE(filled.canSave());
  EXPECT_EQ(filled.language(), 0);
  EXPECT_FALSE(filled.demoPlaying());
  filled.watchDemo();
  EXPECT_TRUE(filled.demoPlaying());
  EXPECT_TRUE(filled.inGame());
  const sim::GameState state = filled.snapshot();
  EXPECT_EQ(state.area, runner->simulation().area);
  filled.leaveDemo();
  EXPECT_FALSE(filled.demoPlaying());
  EXPECT_FALSE(filled.inGame());

  sim::GameState nowhere = state;
  nowhere.area = 9999;
  EXPECT_FALSE(filled.loadState(nowhere));
  EXPECT_TRUE(filled.loadState(state));
  EXPECT_TRUE(filled.inGame());
  ui::Place place;
  place.labels[0] = "nowhere";
  place.area = 9999;
  EXPECT_FALSE(filled.teleport(place));
  filled.setCheats(sim::kCheatFreezeTimers);
  EXPECT_EQ(runner->simulation().cheats, sim::kCheatFreezeTimers);
  app::Settings settings;
  settings.crt = false;
  settings.fullscreen = true;
  settings.bindings.keys[app::kJump] = {SDL_SCANCODE_A, 0};
  filled.applySettings(settings);
  EXPECT_TRUE(window.fullscreen);
  EXPECT_FALSE(window.crt);
  EXPECT_EQ(controls.bindings, settings.bindings);
  filled.quitToTitle();
  EXPECT_FALSE(filled.inGame());
  ASSERT_TRUE(runner->running());
  filled.quitProgram();
  EXPECT_FALSE(runner->running());
}

TEST_F(GameHooksRunner, ATeleportPutsTheHeroThereAndSaysWhere) {
  startRunner();
  playAGame();
  const std::vector<ui::Place> places = app::loadTeleportPlaces(testsupport::kDemoData);
  ASSERT_FALSE(places.empty());
  const ui::Place& place = places.front();
  std::string log = stderrOf([&] { EXPECT_TRUE(hooks.teleport(place)); });
  EXPECT_EQ(runner->simulation().area, place.area);
  EXPECT_NE(log.find("teleport: " + place.labels[0] + " (area " + std::to_string(place.area)),
            std::string::npos)
      << log;
}

TEST(GameHooksPadHints, TheLabelsFollowTheBindingsAndTheController) {
  Data data("", world::World{});
  data.padHintLabels(app::Bindings{}, true);  // no art: nothing happens
  EXPECT_FALSE(data.padHints.has_value());

  data.padHints = app::PadHints{};
  app::PadHints& hints = *data.padHints;
  data.padHintLabels(app::Bindings{}, true);
  EXPECT_EQ(hints.buttonA + "," + hints.labelA + "," + hints.buttonB + "," + hints.labelB,
            "x,X,b,B");
  data.padHintLabels(app::Bindings{}, false);
  EXPECT_EQ(hints.buttonA + "," + hints.labelA + "," + hints.buttonB + "," + hints.labelB,
            "x,Z,b,X");

  // A second key stands in for a missing first; no button gives no name and no label.
  app::Bindings bindings;
  bindings.keys[app::kInventory] = {0, SDL_SCANCODE_Q};
  bindings.keys[app::kUse] = {0, 0};
  bindings.buttons[app::kUse] = -1;
  bindings.buttons[app::kInventory] = SDL_CONTROLLER_BUTTON_BACK;
  data.padHintLabels(bindings, false);
  EXPECT_EQ(hints.buttonA + "," + hints.labelA + "," + hints.buttonB + "," + hints.labelB,
            "back,Q,,");
  data.padHintLabels(bindings, true);
  EXPECT_EQ(hints.buttonA + "," + hints.labelA + "," + hints.buttonB + "," + hints.labelB,
            "back,View,,");
}

}  // namespace
