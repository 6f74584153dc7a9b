// The game runner's tick core on the committed demo data with the fake window and sound output
// and a manual clock: the pass and its time accounting, the fades, F12 and Escape, the game stop
// with and without a recovery copy, the composition of the current picture, the sound hand-over
// and the files of the end of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_runner.h"
#include "app/options.h"
#include "app/play.h"
#include "app/recording.h"
#include "core/argb.h"
#include "core/run_files.h"
#include "render/fades.h"
#include "render/subgame_pictures.h"
#include "sim/simulation.h"
#include "support/log_capture.h"
#include "support/runner_fixture.h"
#include "support/temp_dir.h"
#include "support/time_names.h"
#include "ui/intro.h"

namespace {

namespace fs = std::filesystem;
using testsupport::slurp;
using testsupport::stderrOf;

class GameRunner : public runnertest::RunnerTest {};

// The frame with its colour RAM scaled to the level, as a fade shows it.
render::Frame scaled(render::Frame frame, unsigned level) {
  render::scaleCram(frame.cram.data(), level);
  return frame;
}

TEST_F(GameRunner, QuitAfterThreeFramesPresentsThreeWithATickEachAndSaysSo) {
  setup.quitAfterFrames = 3;
  ASSERT_TRUE(start());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(runner->running()) << "pass " << i;
    // No time passes: only the forced first tick of each pass runs.
    pass(0);
    EXPECT_EQ(runner->vblankCount(), i + 1);
    EXPECT_EQ(runner->tickNumber(), i + 1);
  }
  EXPECT_FALSE(runner->running());
  EXPECT_EQ(runner->presentedFrames(), 3);
  EXPECT_EQ(window.presented, 3);
  EXPECT_EQ(window.last, runner->lastPresented());

  int status = -1;
  const std::string log = stderrOf([&] { status = runner->finish(""); });
  EXPECT_EQ(status, 0);
  EXPECT_NE(log.find("presented 3 frames, 3 game ticks; the menu: closed"), std::string::npos)
      << log;
}

TEST_F(GameRunner, AStallIsCaughtUpByTwelveTicksAtMost) {
  ASSERT_TRUE(start());
  pass(0.5 * app::kTickSeconds);
  EXPECT_EQ(runner->vblankCount(), 0) << "half a V-blank is not due yet";
  pass(2.0);
  EXPECT_EQ(runner->vblankCount(), 12);
  EXPECT_EQ(runner->tickNumber(), 12);
  EXPECT_NEAR(runner->accumulator(), app::kMaxCatchUpSeconds - 12 * app::kTickSeconds, 1e-9);
  EXPECT_EQ(window.presented, 2);
}

TEST_F(GameRunner, TheFrontEndKeepsOnlyItsNewestScreen) {
  ASSERT_TRUE(start());
  // The title, then its attract pages while nobody presses anything.
  ASSERT_TRUE(pressReturnUntil([&] { return runner->simulation().front == 2; }));
  size_t most = 0;
  bool shown = false;
  for (int i = 0; i < 200; ++i) {
    pass(app::kMaxCatchUpSeconds);
    most = std::max(most, runner->simulation().screens.size());
    shown = shown || !runner->simulation().screens.empty();
  }
  EXPECT_TRUE(shown);
  EXPECT_EQ(most, 1u);
}

TEST(GameRunnerFade, StepsOfFadesOfOneTenAndTwentyVBlanks) {
  struct Case {
    int total;
    std::vector<int> oldLevels;  // the picture before the fade
    std::vector<int> newLevels;  // the current picture
  };
  const Case cases[] = {
      {1, {}, {2}},
      {10, {14, 12, 10, 8, 6}, {2, 4, 6, 8, 10}},
      {20, {14, 12, 10, 8, 6, 4, 2, 0, 0, 0}, {2, 4, 6, 8, 10, 12, 14, 16, 16, 16}},
  };
  for (const Case& c : cases) {
    std::vector<int> oldLevels, newLevels;
    for (int remaining = c.total; remaining >= 1; --remaining) {
      const app::FadeStep step = app::fadeStep(c.total, remaining);
      (step.fadeFrom ? oldLevels : newLevels).push_back(static_cast<int>(step.level));
      // Once the new picture shows, the old one never comes back.
      if (step.fadeFrom) {
        EXPECT_TRUE(newLevels.empty()) << "N = " << c.total;
      }
    }
    EXPECT_EQ(oldLevels, c.oldLevels) << "N = " << c.total;
    EXPECT_EQ(newLevels, c.newLevels) << "N = " << c.total;
  }
}

TEST_F(GameRunner, AMenuFreezesARunningFadeAndClosingItContinuesIt) {
  ASSERT_TRUE(start());
  // Start at the language menu announces the fade to the title.
  std::optional<render::Frame> before;
  ASSERT_TRUE(pressReturnUntil([&] {
    if (runner->fadeRemaining() > 0) return true;
    before = runner->currentPicture();
    return false;
  }));
  const int total = runner->fadeTotal();
  ASSERT_GE(total, 4);
  ASSERT_EQ(runner->fadeRemaining(), total);
  // The first presented step is the picture before the tick, darkened to level 14.
  EXPECT_EQ(window.last, frameToArgb(scaled(*before, 14)));

  pass();
  EXPECT_EQ(runner->fadeRemaining(), total - 1);

  keyDown(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(runner->menuOpen());
  const int64_t ticks = runner->tickNumber();
  for (int i = 0; i < 5; ++i) pass();
  EXPECT_EQ(runner->fadeRemaining(), total - 1) << "the menu froze the fade";
  EXPECT_EQ(runner->tickNumber(), ticks);
  EXPECT_EQ(runner->vblankCount(), ticks + 1 + 5) << "the menu's V-blanks still ran";
  EXPECT_TRUE(output.paused) << "the sound pauses while a menu is open";

  keyDown(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(runner->menuOpen());
  pass();
  EXPECT_FALSE(output.paused);
  EXPECT_EQ(runner->fadeRemaining(), total - 2);
  EXPECT_EQ(runner->tickNumber(), ticks) << "a fade V-blank is not a game tick";
}

TEST_F(GameRunner, F12InTheGameOnlySaysWhereTheCodeMenuOpens) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(enterGame());
  const int64_t ticks = runner->tickNumber();
  keyDown(SDL_SCANCODE_F12);
  const std::string log = stderrOf([&] { pass(); });
  EXPECT_NE(log.find("F12: the code menu opens from the front end only (the menus, the title, its "
                     "attract part)"),
            std::string::npos)
      << log;
  EXPECT_EQ(runner->tickNumber(), ticks + 1) << "the game tick ran as usual";
  EXPECT_EQ(runner->simulation().front, 0);
  EXPECT_EQ(runner->simulation().screen_kind, 0);
  EXPECT_FALSE(runner->menuOpen());
  // The request was used up.
  EXPECT_EQ(stderrOf([&] { pass(); }).find("F12"), std::string::npos);
}

TEST_F(GameRunner, F12AtTheTitleOpensTheCodeMenuAndRunsTheSameVBlanksStep) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(pressReturnUntil([&] { return runner->simulation().front == 2; }));
  ASSERT_EQ(runner->simulation().front, 2) << "the title";
  // Let the fade to the title end so that the next V-blank is a game tick.
  for (int i = 0; i < 40 && runner->fadeRemaining() > 0; ++i) pass();
  ASSERT_EQ(runner->fadeRemaining(), 0);

  const int64_t ticks = runner->tickNumber();
  const int64_t vblanks = runner->vblankCount();
  keyDown(SDL_SCANCODE_F12);
  const std::string log = stderrOf([&] { pass(); });
  EXPECT_EQ(log.find("F12:"), std::string::npos) << log;
  EXPECT_EQ(runner->simulation().front, 5) << "the code menu";
  EXPECT_EQ(runner->vblankCount(), vblanks + 1);
  EXPECT_EQ(runner->tickNumber(), ticks + 1) << "the same V-blank ran the game step";
  EXPECT_LE(runner->simulation().screens.size(), 1u);
}

TEST_F(GameRunner, AWindowedStartShowsTheWindowAsItIsAndTheSettingsRowChangesIt) {
  setup.windowed = true;
  ASSERT_TRUE(start());
  EXPECT_FALSE(window.fullscreen);
  EXPECT_FALSE(runner->pauseFlow().settings().fullscreen) << "the settings row shows No";
  EXPECT_FALSE(std::filesystem::exists(user / "settings.json")) << "nothing written yet";
  keyDown(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(runner->menuOpen());
  EXPECT_FALSE(runner->pauseFlow().menu().settings().fullscreen);
  // Confirming settings with full screen on changes the window.
  app::Settings on = runner->pauseFlow().settings();
  on.fullscreen = true;
  runner->makeHooks().applySettings(on);
  EXPECT_TRUE(window.fullscreen);
}

TEST_F(GameRunner, FullScreenTogglesAreKeptAndKeysHeldAsAMenuClosesDoNotReachTheGame) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(window.fullscreen) << "full screen by default";
  keyDown(SDL_SCANCODE_F11);
  EXPECT_FALSE(window.fullscreen);
  EXPECT_FALSE(runner->pauseFlow().settings().fullscreen);
  EXPECT_NE(slurp(user / "settings.json").find("\"fullscreen\": false"), std::string::npos);
  // Holding F11 toggles once: its repeats change nothing.
  SDL_Event repeat = app::keyDownEvent(SDL_SCANCODE_F11);
  repeat.key.repeat = 1;
  runner->onEvent(repeat);
  EXPECT_FALSE(window.fullscreen);

  // Alt+Return toggles too, also while a menu is open.
  keyDown(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(runner->menuOpen());
  SDL_Event altReturn = app::keyDownEvent(SDL_SCANCODE_RETURN);
  altReturn.key.keysym.mod = KMOD_LALT;
  runner->onEvent(altReturn);
  EXPECT_TRUE(window.fullscreen);
  EXPECT_TRUE(runner->pauseFlow().settings().fullscreen);
  EXPECT_TRUE(runner->menuOpen()) << "the toggle is no menu action";

  hold(SDL_SCANCODE_RIGHT);
  keyDown(SDL_SCANCODE_ESCAPE);
  ASSERT_FALSE(runner->menuOpen());
  EXPECT_EQ(controls.held & app::kPadRight, app::kPadRight);
  EXPECT_EQ(controls.pad(false) & app::kPadRight, 0) << "Right must be released first";
  hold(SDL_SCANCODE_RIGHT, false);
  EXPECT_EQ(controls.pad(false), 0);
  hold(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(controls.pad(false) & app::kPadRight, app::kPadRight);
}

TEST_F(GameRunner, TheF12VBlankOpensTheCodeMenuAndOnlyAPositiveOneSkipsTheOpeningSequence) {
  setup.intro = true;
  setup.codeMenuVBlank = 0;
  ASSERT_TRUE(start());
  EXPECT_EQ(runner->introFrame(), 0) << "--f12 0 never opens the code menu";

  setup.codeMenuVBlank = 3;
  ASSERT_TRUE(start());
  EXPECT_EQ(runner->introFrame(), -1);
  pass();
  pass();
  EXPECT_NE(runner->simulation().front, 5);
  pass();
  EXPECT_EQ(runner->vblankCount(), 3);
  EXPECT_EQ(runner->simulation().front, 5) << "the code menu opened at V-blank 3";
}

TEST_F(GameRunner, EscapeDuringTheOpeningSequenceLeavesItInsteadOfOpeningTheMenu) {
  setup.intro = true;
  ASSERT_TRUE(start());
  ASSERT_EQ(runner->introFrame(), 0);
  std::optional<ui::Intro> intro = ui::loadIntro(runnertest::loadedData().data->root);
  ASSERT_TRUE(intro);
  // The sequence's own frame, whatever the simulation shows, and its music sent once under the
  // output's lock.
  EXPECT_EQ(runner->currentPicture(), intro->frame(0));
  EXPECT_EQ(output.locks, 1);
  ASSERT_FALSE(sound.commands().empty());
  EXPECT_EQ(sound.commands().back().kind, 0u);
  EXPECT_EQ(sound.commands().back().value, static_cast<uint32_t>(intro->soundCommand));

  keyDown(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(runner->menuOpen());
  pass();
  EXPECT_FALSE(runner->menuOpen());
  const int next = intro->nextFrame(0, false, true);
  EXPECT_EQ(runner->introFrame(), next >= intro->length() ? -1 : next);
  EXPECT_NE(runner->introFrame(), 1) << "the escape was requested";
  EXPECT_EQ(runner->tickNumber(), 0) << "no game tick while the sequence runs";
}

TEST_F(GameRunner, AStopWithoutARecoveryCopyGoesBackToTheTitle) {
  ASSERT_TRUE(start());
  pass();
  ASSERT_FALSE(runner->recoveryCopy());
  runner->simulation().stopReason = "a test stop";
  const std::string log = stderrOf([&] { runner->onGameStopped(); });
  EXPECT_NE(log.find("the game stopped: a test stop"), std::string::npos) << log;
  EXPECT_EQ(runner->simulation().front, 2) << "the title, without the language menu";
  EXPECT_TRUE(runner->simulation().stopReason.empty());
  EXPECT_TRUE(runner->menuOpen());
  EXPECT_EQ(runner->pauseFlow().menu().screenName(), "message");
  const std::string errors = slurp(user / "errors.log");
  EXPECT_NE(errors.find("a test stop (area "), std::string::npos) << errors;
  EXPECT_NE(errors.find("; back to the title"), std::string::npos) << errors;
  EXPECT_EQ(runner->exitStatus(), 0) << "only runs with --quit-after-frames fail on a stop";
}

TEST_F(GameRunner, AStopRightAfterARecoveryGoesBackToTheSameStateAndRestartsItsMusic) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(enterGame());
  for (int i = 0; i < 30; ++i) pass();
  ASSERT_TRUE(runner->recoveryCopy());
  const sim::GameState saved = *runner->recoveryCopy();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The game moves on, then stops before a savable tick.
    runner->simulation().x += 0x50000;
    runner->simulation().stopReason = "a test stop";
    runner->simulation().sounds.push_back({1, 7});
    const int locks = output.locks;
    const size_t commands = sound.commands().size();
    stderrOf([&] { runner->onGameStopped(); });

    const sim::Simulation& game = runner->simulation();
    EXPECT_EQ(game.area, saved.area);
    EXPECT_EQ(game.x, saved.x);
    EXPECT_EQ(game.y, saved.y);
    EXPECT_EQ(game.lives, saved.lives);
    EXPECT_EQ(game.front, 0);
    EXPECT_TRUE(game.sounds.empty()) << "the pending commands were dropped";
    ASSERT_TRUE(runner->recoveryCopy()) << "the recovery copy survives a recovery";
    EXPECT_EQ(runner->recoveryCopy()->x, saved.x);
    // Only the state's music was sent, under the output's lock.
    EXPECT_EQ(output.locks, locks + 1);
    EXPECT_FALSE(output.locked);
    ASSERT_EQ(sound.commands().size(), commands + 1);
    EXPECT_EQ(sound.commands().back().kind, 0u);
    EXPECT_EQ(sound.commands().back().value, static_cast<uint32_t>(saved.music));
    EXPECT_EQ(runner->pauseFlow().menu().screenName(), "message");
  }
  const std::string errors = slurp(user / "errors.log");
  EXPECT_NE(errors.find("; play went back a moment"), std::string::npos) << errors;
}

TEST_F(GameRunner, AStopUnderQuitAfterFramesFailsTheRunWithoutTheSummary) {
  setup.quitAfterFrames = 100000;
  ASSERT_TRUE(start());
  ASSERT_TRUE(enterGame());
  // F12 in the game opens nothing; the stop reason it leaves behind is dealt with at once.
  runner->simulation().stopReason = "a test stop";
  keyDown(SDL_SCANCODE_F12);
  const int64_t ticks = runner->tickNumber();
  const int64_t vblanks = runner->vblankCount();
  // Time for several ticks: the stop ends the pass's ticks after the first.
  const std::string log = stderrOf([&] { pass(0.1); });
  EXPECT_NE(log.find("the game stopped: a test stop"), std::string::npos) << log;
  EXPECT_EQ(runner->vblankCount(), vblanks + 1);
  EXPECT_EQ(runner->tickNumber(), ticks) << "the stop came before the game step";
  EXPECT_EQ(runner->exitStatus(), 1);
  EXPECT_TRUE(runner->menuOpen());

  int status = -1;
  const std::string end = stderrOf([&] { status = runner->finish(""); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(end.find("presented"), std::string::npos) << end;
}

TEST_F(GameRunner, ASubGameWithoutAPictureShowsBlackNotTheLastPicture) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(enterGame());
  ASSERT_TRUE(runner->currentPicture());
  EXPECT_NE(*runner->currentPicture(), app::fallbackFrame());
  sim::Simulation& game = runner->simulation();
  game.in_subgame = 1;
  game.screen_kind = 0;
  game.mode = 3;
  ASSERT_FALSE(render::subgameHasFrame(game.mode));
  runner->composeCurrent();
  EXPECT_EQ(runner->currentPicture(), app::fallbackFrame());
  const render::Frame black = app::fallbackFrame();
  EXPECT_EQ(black.width, 320);
  EXPECT_EQ(black.height, 224);
  EXPECT_EQ(frameToArgb(black).pixels, std::vector<uint32_t>(320 * 224, 0xFF000000u));
}

TEST_F(GameRunner, SoundCommandsReachTheSoundUnderTheLockOnlyWhenThereAreAnyAndTheOutputIsOpen) {
  ASSERT_TRUE(start());
  sim::Simulation& game = runner->simulation();
  game.sounds.clear();
  const int locks = output.locks;
  const size_t commands = sound.commands().size();
  runner->forwardSounds();
  EXPECT_EQ(output.locks, locks) << "no commands, no lock";
  EXPECT_EQ(sound.commands().size(), commands);

  game.sounds = {{0, 4}, {1, 9}, {2, 0}, {3, 0}};
  runner->forwardSounds();
  EXPECT_EQ(output.locks, locks + 1);
  EXPECT_FALSE(output.locked);
  EXPECT_TRUE(game.sounds.empty());
  ASSERT_EQ(sound.commands().size(), commands + 4);
  const std::vector<audio::SoundCommand> sent(sound.commands().end() - 4, sound.commands().end());
  EXPECT_EQ(sent[0].kind, 0u);
  EXPECT_EQ(sent[0].value, 4u);
  EXPECT_EQ(sent[1].kind, 1u);
  EXPECT_EQ(sent[1].value, 9u);
  EXPECT_EQ(sent[2].kind, 2u);
  EXPECT_EQ(sent[3].kind, 3u);

  // Without an open output the sound object is the main thread's alone.
  output.open = false;
  game.sounds = {{1, 2}};
  runner->forwardSounds();
  EXPECT_EQ(output.locks, locks + 1);
  EXPECT_EQ(sound.commands().size(), commands + 5);
}

TEST_F(GameRunner, OutWritesThePictureAndTheCrtPictureOnlyWithOpenGl) {
  for (const bool openGl : {false, true}) {
    SCOPED_TRACE(openGl);
    window.openGl = openGl;
    const fs::path out = user / (openGl ? "gl/frame.png" : "plain/frame.png");
    files = app::gameRunFiles(runnertest::loadedData().data->root, out.string(), user.path());
    ASSERT_TRUE(files.check());
    ASSERT_TRUE(start());
    pass();
    const ArgbImage shown = runner->lastPresented();
    EXPECT_EQ(runner->finish(out.string()), 0);
    const std::optional<ArgbImage> plain = loadArgbPng(out, 320, 224);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, shown);
    const fs::path crt = out.parent_path() / "frame_crt.png";
    EXPECT_EQ(fs::exists(crt), openGl);
    if (openGl) {
      const std::optional<ArgbImage> image = loadArgbPng(crt, 960, 672);
      ASSERT_TRUE(image);
      EXPECT_EQ(image->width, 960);
      EXPECT_EQ(image->height, 672);
    }
  }
}

TEST_F(GameRunner, AnUnwritableOutFailsTheRun) {
  window.openGl = true;
  const fs::path blocker = user.write("blocker", "not a folder");
  files = app::gameRunFiles(runnertest::loadedData().data->root, (blocker / "frame.png").string(),
                            user.path());
  ASSERT_TRUE(files.check());
  ASSERT_TRUE(start());
  pass();
  int status = -1;
  const std::string log =
      stderrOf([&] { status = runner->finish((blocker / "frame.png").string()); });
  EXPECT_EQ(status, 1);
  EXPECT_NE(log.find("frame.png"), std::string::npos) << log;
}

// The picture and its CRT picture take their places together: when one of them cannot be written
// (a folder stands at the CRT picture's name), an earlier run's picture is kept, with no temporary
// file, and the run fails naming the file.
TEST_F(GameRunner, AnOutWhoseCrtPictureCannotBeWrittenKeepsTheEarlierPicture) {
  window.openGl = true;
  const fs::path out = user.write("frame.png", "an earlier picture");
  fs::create_directories(user / "frame_crt.png/inside");
  files = app::gameRunFiles(runnertest::loadedData().data->root, out.string(), user.path());
  ASSERT_TRUE(files.check());
  ASSERT_TRUE(start());
  pass();
  int status = -1;
  const std::string log = stderrOf([&] { status = runner->finish(out.string()); });
  EXPECT_EQ(status, 1);
  EXPECT_NE(log.find("cannot write " + (user / "frame_crt.png").string()), std::string::npos)
      << log;
  EXPECT_EQ(slurp(out), "an earlier picture");
  EXPECT_TRUE(testsupport::partFilesIn(user.path()).empty());
}

TEST_F(GameRunner, TheWindowsCloseButtonDuringAMenuEndsTheRunAfterThePass) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(enterGame());
  keyDown(SDL_SCANCODE_ESCAPE);
  ASSERT_TRUE(runner->menuOpen());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  runner->onEvent(quit);
  EXPECT_FALSE(runner->running());
  const int presented = window.presented;
  pass();
  EXPECT_EQ(window.presented, presented + 1) << "the pass still presents";
  EXPECT_EQ(runner->finish(""), 0);
}

TEST_F(GameRunner, FinishEndsTheRecordingAndWorksWithoutAPauseFlow) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(enterGame());
  EXPECT_TRUE(runner->recorder().recording());
  EXPECT_EQ(runner->finish(""), 0);
  EXPECT_FALSE(runner->recorder().recording());
  const std::vector<fs::path> files = testsupport::filesIn(user / "recordings");
  ASSERT_EQ(files.size(), 1u);
  const std::string text = slurp(files[0]);
  EXPECT_NE(text.find("the program closed"), std::string::npos) << text;

  // A runner whose start never built its pause flow ends all the same.
  app::GameRunner unstarted(*runnertest::loadedData().data, *runnertest::loadedData().art, setup);
  EXPECT_EQ(unstarted.finish((user / "none.png").string()), 0);
  EXPECT_FALSE(fs::exists(user / "none.png"));
}

// The names the game chooses as it goes, a new recording's and a screenshot's, are chosen when the
// file is made, while the start itself looks at none of them. A name taken already, by a link
// (planted here for this second and the next two) to the data, to a new name in the data, to the
// recording played or to the "--out" picture, or by a hard link to a data file, is passed over:
// the file is made under the next free name ("_2"), and what the link leads to is left as it was.
TEST_F(GameRunner, NamesChosenAsTheGameGoesPassOverNamesTaken) {
  testsupport::TempDir dir;
  const fs::path root = dir / "root";
  const fs::path sheet = dir.write("root/assets/sheet.png", "sheet");
  dir.write("root/world/world.json", "{}");
  const fs::path newInData = root / "assets" / "new.png";
  const fs::path played = dir.write("played.txt", "recording");
  const fs::path out = dir / "out.png";
  app::playbackPath = played.string();
  const RunFiles files = app::gameRunFiles(root, out.string(), user.path());
  app::playbackPath.clear();
  setup.files = &files;
  ASSERT_TRUE(start());
  pass();
  const ArgbImage picture = runner->lastPresented();

  struct Case {
    const char* what;
    fs::path target;  // empty: nothing is planted
    bool hard;
  };
  const Case cases[] = {
      {"nothing there", {}, false},
      {"a link to a data file", sheet, false},
      {"a hard link to a data file", sheet, true},
      {"a link to a new name in the data", newInData, false},
      {"a link to the recording played", played, false},
      {"a link to the --out picture", out, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* folder : {"recordings", "screenshots"}) fs::remove_all(user / folder);
    const std::pair<const char*, const char*> planted[] = {
        {"recordings/", "game_%Y%m%d_%H%M%S.txt"}, {"screenshots/", "ovoro_%Y%m%d_%H%M%S.png"}};
    for (const auto& [folder, format] : planted) {
      fs::create_directories(user / folder);
      for (const std::string& name : testsupport::timeNamesFromNow(format)) {
        if (c.target.empty()) continue;
        const fs::path link = user / folder / name;
        if (c.hard) {
          fs::create_hard_link(c.target, link);
        } else {
          fs::create_symlink(c.target, link);
        }
      }
    }
    EXPECT_TRUE(files.check()) << "the start looked at the names";

    std::string log = stderrOf([&] { runner->recorder().begin(0, 2, 1000); });
    EXPECT_TRUE(runner->recorder().recording()) << log;
    runner->recorder().end("the case is over");
    log += stderrOf([&] { runner->pauseFlow().hotkey(app::kHotkeyScreenshot, picture); });
    EXPECT_EQ(runner->pauseFlow().notice(), "SCREENSHOT SAVED") << log;
    for (const char* folder : {"recordings", "screenshots"}) {
      const std::vector<fs::path> made = testsupport::filesIn(user / folder);
      // The planted names and the one made.
      EXPECT_EQ(made.size(), c.target.empty() ? 1u : 4u) << folder;
      size_t numbered = 0;
      for (const fs::path& name : made) {
        numbered += name.stem().string().ends_with("_2") ? 1 : 0;
      }
      EXPECT_EQ(numbered, c.target.empty() ? 0u : 1u) << folder;
    }
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

    EXPECT_EQ(slurp(sheet), "sheet");
    EXPECT_EQ(slurp(played), "recording");
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(newInData));
  }
}

}  // namespace
