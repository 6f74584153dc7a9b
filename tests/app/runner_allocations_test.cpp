// A running game allocates nothing from one presented frame to the next: the recovery copy, the
// current, previous and faded pictures, the presented image and the sound commands all keep their
// buffers from pass to pass. Nor does any other picture a pass presents once its first frame was
// made: every screen of the pause menu and its boxes, a notice, the front end's pages and the
// opening sequence, the game's text screens and the watch demo's, the game-over screen and the
// sub-games. Counts the program's heap allocations while the runner plays on.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/pause_flow.h"
#include "core/files.h"
#include "support/allocation_counter.h"
#include "support/runner_fixture.h"
#include "ui/pause_menu.h"

namespace {

using ui::PauseMenu;

class RunnerAllocations : public runnertest::RunnerTest {
 public:
  // The table's steps bring the runner to its screens through these.
  using RunnerTest::enterGame;
  using RunnerTest::hold;
  using RunnerTest::keyDown;
  using RunnerTest::pass;
  using RunnerTest::pressReturnUntil;
  using RunnerTest::runner;

  // One pass, then the sound of its ticks rendered as the output's thread would.
  void playOn() {
    pass();
    sound.render(samples.data(), kFramesPerTick, 1.0f, 1.0f);
  }

  app::PauseFlow& flow() { return runner->pauseFlow(); }
  const PauseMenu& menu() { return runner->pauseFlow().menu(); }

  // The menu actions one after the other, as the keys give them.
  void act(const std::vector<int>& actions) {
    for (int action : actions) flow().menuAction(action);
  }

  // The pause menu opened with Escape, then the actions.
  bool openMenu(const std::vector<int>& actions) {
    keyDown(SDL_SCANCODE_ESCAPE);
    act(actions);
    return menu().isOpen();
  }

  // The top screen is the named one (with the confirmation kind, for a confirmation).
  bool showing(const char* screen, int confirmation = -1) {
    return menu().screenName() == screen &&
           (confirmation < 0 || menu().confirmation() == confirmation);
  }

  bool inGame() { return runner->simulation().front == 0 && !runner->menuOpen(); }
  int64_t frontMode() {
    const sim::Simulation& game = runner->simulation();
    return game.front == 0 || game.screens.empty() ? 0 : game.screens.back().frontMode;
  }

  // Passes of one tick each until `done` holds, at most `passes` of them.
  template <typename Done>
  bool passUntil(Done done, int passes) {
    for (int i = 0; i < passes && !done(); ++i) pass();
    return done();
  }

  // The code menu opened with F12 from the title, once the fade into the title is over.
  bool openCodeMenu() {
    if (!pressReturnUntil([this] { return frontMode() == 2; })) return false;
    passUntil([this] { return runner->fadeRemaining() == 0; }, 100);
    keyDown(SDL_SCANCODE_F12);
    return passUntil([this] { return frontMode() == 5; }, 10);
  }

  // The code menu's row chosen with the pad (Down for each row before it, Start), until its
  // sub-game plays with the fade into it over.
  bool playCodeMenuRow(int row) {
    if (!openCodeMenu()) return false;
    for (int k = 0; k < row; ++k) {
      hold(SDL_SCANCODE_DOWN);
      pass();
      hold(SDL_SCANCODE_DOWN, false);
      for (int i = 0; i < 24; ++i) pass();
    }
    hold(SDL_SCANCODE_RETURN);
    pass();
    pass();
    hold(SDL_SCANCODE_RETURN, false);
    return passUntil([this] { return playingSubgame() && runner->fadeRemaining() == 0; }, 100);
  }

  bool playingSubgame() {
    const sim::Simulation& game = runner->simulation();
    return game.in_subgame != 0 && game.screen_kind == 0;
  }

  // The watch demo begun from the game, as its confirmation begins it.
  bool watchDemo() {
    runner->makeHooks().watchDemo();
    pass(0);
    return runner->demoRunning();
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

// Every picture a pass can present, brought up on a new runner: once its first frame was made,
// the passes that present it again (one tick each, the picture moving on where it moves by
// itself) allocate nothing.
TEST_F(RunnerAllocations, EveryScreenAPassPresentsAllocatesNothingAfterItsFirstFrame) {
  using T = RunnerAllocations;
  struct Screen {
    const char* what;
    // Brings the screen up on a started runner; false when it did not come.
    std::function<bool(T&)> open;
    // The screen is still what is shown.
    std::function<bool(T&)> shown;
    // The runner plays the opening sequence first.
    bool openingSequence = false;
  };
  const auto menuScreen = [](const char* name, int confirmation = -1) {
    return [name, confirmation](T& t) { return t.showing(name, confirmation); };
  };
  const auto subgame = [](T& t) { return t.playingSubgame(); };
  const auto inGame = [](std::function<bool(T&)> then) {
    return [then](T& t) { return t.enterGame() && then(t); };
  };
  // A readable quick save and a readable slot 3, each with its thumbnail, for the slot screens.
  const auto withSaves = [](std::function<bool(T&)> then) {
    return [then](T& t) {
      return t.enterGame() && t.flow().saveToSlot(0, t.runner->lastPresented()) &&
             t.flow().saveToSlot(3, t.runner->lastPresented()) && then(t);
    };
  };
  // The menu's paths from the main screen in the game (Save, Load, Settings, Cheats, Watch Demo
  // and Quit there; Quit is one up from Resume), from the settings to the keys and the buttons,
  // and from the keys' first row to Jump.
  using app::kMenuAccept;
  using app::kMenuDown;
  using app::kMenuUp;
  const auto then = [](std::vector<int> path, const std::vector<int>& more) {
    path.insert(path.end(), more.begin(), more.end());
    return path;
  };
  const std::vector<int> save = {kMenuDown, kMenuAccept};
  const std::vector<int> load = {kMenuDown, kMenuDown, kMenuAccept};
  const std::vector<int> settings = {kMenuDown, kMenuDown, kMenuDown, kMenuAccept};
  const std::vector<int> cheats = {kMenuUp, kMenuUp, kMenuUp, kMenuAccept};
  const std::vector<int> watchDemo = {kMenuUp, kMenuUp, kMenuAccept};
  const std::vector<int> quit = {kMenuUp, kMenuAccept};
  const std::vector<int> keys = then(settings, {kMenuUp, kMenuUp, kMenuAccept});
  const std::vector<int> buttons = then(settings, {kMenuUp, kMenuAccept});
  const std::vector<int> toJump = {kMenuDown, kMenuDown, kMenuDown, kMenuDown};
  // The menu opened in the game and taken along the path.
  const auto menuAt = [&inGame](std::vector<int> path) {
    return inGame([path](T& t) { return t.openMenu(path); });
  };
  const auto menuAtWithSaves = [&withSaves](std::vector<int> path) {
    return withSaves([path](T& t) { return t.openMenu(path); });
  };
  const std::vector<Screen> screens = {
      {"the pause menu", menuAt({}), menuScreen("main")},
      {"the save slots", menuAtWithSaves(save), menuScreen("save")},
      {"the load slots", menuAtWithSaves(load), menuScreen("load")},
      {"the settings", menuAt(settings), menuScreen("settings")},
      {"the keys", menuAt(keys), menuScreen("keys")},
      {"the keys waiting for a key", menuAt(then(keys, {kMenuDown, kMenuAccept})),
       [](T& t) { return t.showing("keys") && t.menu().captureMode() == PauseMenu::kCaptureKey; }},
      {"the controller's buttons", menuAt(buttons), menuScreen("buttons")},
      {"the cheats", menuAt(cheats), menuScreen("cheats")},
      {"the teleports", menuAt(then(cheats, {kMenuUp, kMenuAccept, kMenuDown})),
       menuScreen("teleport")},
      {"\"Overwrite Slot 3?\"", menuAtWithSaves(then(save, {kMenuDown, kMenuDown, kMenuAccept})),
       menuScreen("confirm", PauseMenu::kConfirmOverwrite)},
      {"\"Return to Title?\"", menuAt(quit), menuScreen("confirm", PauseMenu::kConfirmQuit)},
      {"\"Load Quick Save?\"", withSaves([](T& t) {
         t.keyDown(SDL_SCANCODE_F8);
         return t.runner->menuOpen();
       }),
       menuScreen("confirm", PauseMenu::kConfirmQuickLoad)},
      {"\"Key Already in Use\"", inGame([&](T& t) {
         // Jump takes Z, which the inventory holds.
         t.openMenu(then(then(keys, toJump), {kMenuAccept}));
         t.keyDown(SDL_SCANCODE_Z);
         return t.runner->menuOpen();
       }),
       menuScreen("confirm", PauseMenu::kConfirmSwap)},
      {"\"Watch the Demo?\"", menuAt(watchDemo),
       menuScreen("confirm", PauseMenu::kConfirmWatchDemo)},
      {"\"Leave the Demo?\"", inGame([](T& t) {
         if (!t.watchDemo()) return false;
         t.keyDown(SDL_SCANCODE_ESCAPE);
         return t.runner->menuOpen();
       }),
       menuScreen("confirm", PauseMenu::kConfirmLeaveDemo)},
      {"\"Quit the Game?\" at the front end", [&](T& t) { return t.openMenu(quit); },
       menuScreen("confirm", PauseMenu::kConfirmQuit)},
      {"the message \"Game Saved\"", menuAtWithSaves(then(save, {kMenuAccept})),
       menuScreen("message")},
      {"the message \"Reserved Control\"", inGame([&](T& t) {
         t.openMenu(then(keys, {kMenuAccept}));
         t.keyDown(SDL_SCANCODE_F11);
         return t.runner->menuOpen();
       }),
       menuScreen("message")},
      {"the message \"Game Stopped\"", inGame([](T& t) {
         t.flow().gameStopped("a stop on purpose", true, t.runner->lastPresented());
         return t.runner->menuOpen();
       }),
       menuScreen("message")},
      {"the notice \"QUICK SAVED\" over the game", inGame([](T& t) {
         t.keyDown(SDL_SCANCODE_F5);
         return t.flow().noticeFrames() > 0;
       }),
       [](T& t) { return t.inGame() && t.flow().noticeFrames() > 0; }},
      {"the watch demo with its notice", inGame([](T& t) { return t.watchDemo(); }),
       [](T& t) { return t.runner->demoRunning() && t.flow().noticeFrames() > 0; }},
      {"the watch demo's help screen", inGame([](T& t) {
         // The demo's first text screen, the help screen with the player's buttons, comes some
         // 10,800 ticks in: the passes catch up twelve ticks at a time until it shows (it shows
         // for some 150).
         if (!t.watchDemo()) return false;
         for (int i = 0;
              i < 2000 && t.runner->demoRunning() && t.runner->simulation().screen_kind == 0; ++i)
           t.pass(app::kMaxCatchUpSeconds);
         return t.runner->demoRunning() && t.runner->simulation().screen_kind != 0;
       }),
       [](T& t) { return t.runner->demoRunning() && t.runner->simulation().screen_kind != 0; }},
      {"the inventory", inGame([](T& t) {
         t.hold(SDL_SCANCODE_Z);
         const bool shown =
             t.passUntil([&t] { return t.runner->simulation().screen_kind != 0; }, 100);
         t.hold(SDL_SCANCODE_Z, false);
         return shown && t.passUntil([&t] { return t.runner->fadeRemaining() == 0; }, 100);
       }),
       [](T& t) { return t.runner->simulation().screen_kind != 0; }},
      {"the lives screen", inGame([](T& t) {
         t.runner->simulation().startDying();
         return t.passUntil([&t] { return t.runner->simulation().screen_kind != 0; }, 1000);
       }),
       [](T& t) { return t.runner->simulation().screen_kind != 0; }},
      {"the game-over screen", inGame([](T& t) {
         // Its first frames are those of the words' flight: their sprite lists grow as they fall
         // and grow, and the V-blanks kept make room for them. They wait once they landed.
         sim::Simulation& game = t.runner->simulation();
         game.lives = 0;
         game.startDying();
         return t.passUntil([&game] { return game.screen_kind == 4; }, 1000) &&
                t.passUntil([&game] { return game.go_phase == 1; }, 200);
       }),
       [](T& t) { return t.runner->simulation().screen_kind == 4; }},
      {"the opening sequence's texts",
       [](T& t) {
         return t.runner->introFrame() >= 0 &&
                t.passUntil([&t] { return t.runner->introFrame() >= 200; }, 400);
       },
       [](T& t) { return t.runner->introFrame() >= 0; }, true},
      {"the language menu", [](T& t) { return t.frontMode() == 1; },
       [](T& t) { return t.frontMode() == 1; }},
      {"the title", [](T& t) { return t.pressReturnUntil([&t] { return t.frontMode() == 2; }); },
       [](T& t) { return t.frontMode() == 2; }},
      {"the code menu", [](T& t) { return t.openCodeMenu(); },
       [](T& t) { return t.frontMode() == 5; }},
      {"the code menu with Start held",
       [](T& t) {
         if (!t.openCodeMenu()) return false;
         t.hold(SDL_SCANCODE_RETURN);
         return t.passUntil([&t] { return t.runner->simulation().front_step == 5; }, 10);
       },
       [](T& t) { return t.frontMode() == 5 && t.runner->simulation().front_step == 5; }},
      {"the first swap puzzle", [](T& t) { return t.playCodeMenuRow(0); }, subgame},
      {"the second swap puzzle", [](T& t) { return t.playCodeMenuRow(1); }, subgame},
      {"the sea", [](T& t) { return t.playCodeMenuRow(2); }, subgame},
      {"the minecart", [](T& t) { return t.playCodeMenuRow(3); }, subgame},
      {"the archery", [](T& t) { return t.playCodeMenuRow(4); }, subgame},
      {"the villain's tower", [](T& t) { return t.playCodeMenuRow(5); }, subgame},
      {"an attract page",
       [](T& t) {
         return t.pressReturnUntil([&t] { return t.frontMode() == 2; }) &&
                t.passUntil([&t] { return t.frontMode() == 4; }, 3000) &&
                t.passUntil([&t] { return t.runner->fadeRemaining() == 0; }, 100);
       },
       [](T& t) { return t.frontMode() == 4; }},
      {"the story",
       [](T& t) {
         return t.pressReturnUntil([&t] { return t.frontMode() == 3; }) &&
                t.passUntil([&t] { return t.runner->fadeRemaining() == 0; }, 100);
       },
       [](T& t) { return t.frontMode() == 3; }},
  };

  constexpr int kCountedPasses = 10;
  for (const Screen& screen : screens) {
    SCOPED_TRACE(screen.what);
    setup.intro = screen.openingSequence;
    ASSERT_TRUE(start());
    if (!screen.open(*this)) {
      ADD_FAILURE() << screen.what << " did not come up";
      continue;
    }
    // The first frames make the picture's buffers, once a fade into the screen is over; a screen
    // fills the list of the newest V-blanks it keeps (the game-over screen's is the longest),
    // whose room the V-blanks after them take over.
    passUntil([this] { return runner->fadeRemaining() == 0; }, 100);
    for (size_t i = 0; i < sim::Simulation::Screen::kGameOverHeldVblanks + 2; ++i) pass();
    testsupport::startCountingAllocations();
    for (int i = 0; i < kCountedPasses; ++i) pass();
    const long allocations = testsupport::stopCountingAllocations();
    EXPECT_EQ(allocations, 0) << screen.what << ": "
                              << static_cast<double>(allocations) / kCountedPasses
                              << " allocations a frame";
    EXPECT_TRUE(screen.shown(*this)) << screen.what << " is no longer shown";
  }
}

}  // namespace
