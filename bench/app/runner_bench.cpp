// The game runner without SDL: the start-up of the interactive game step by step and whole, and
// the passes of a running game, with the fake window and sound output. Each start-up step builds
// what it measures afresh in every iteration (a data record's caches would otherwise keep the
// first iteration's result); what a step needs from the earlier steps is built once outside the
// timing. The start-up runs on the compiled-in data (what a player gets without "--data") and on
// the checkout's folder. Settings, recordings and saves go to a temporary per-user folder; the
// check of the files a run writes is measured with an empty history and a long one. The passes
// over a picture that stays (the idle game, the pause menu, a yes/no box, a text screen, a
// sub-game) report the heap allocations they make a frame beside their times.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/data.h"
#include "app/game_runner.h"
#include "app/pad_hints.h"
#include "app/pause_flow.h"
#include "app/play.h"
#include "app/settings.h"
#include "audio/sound.h"
#include "core/argb.h"
#include "core/files.h"
#include "core/run_files.h"
#include "core/world.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"
#include "support/allocation_counter.h"
#include "support/checked_output.h"
#include "support/demo_data.h"
#include "support/runner_fakes.h"
#include "support/varied_pads.h"
#include "ui/intro.h"
#include "ui/menu_art.h"

namespace {

namespace fs = std::filesystem;

// The data root of a benchmark's argument: 0 the compiled-in data, 1 the checkout's folder.
fs::path rootOf(const benchmark::State& loop) {
  return loop.range(0) == 0 ? fs::path(std::string(kEmbeddedRoot)) : testsupport::kDemoData;
}

void labelRoot(benchmark::State& loop) {
  loop.SetLabel(loop.range(0) == 0 ? "embedded" : "checkout");
}

// A per-user folder of its own, removed with everything in it at the end of the benchmark.
class UserFolder {
 public:
  UserFolder() {
    std::string pattern = (fs::temp_directory_path() / "ovoro_app_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~UserFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  UserFolder(const UserFolder&) = delete;
  UserFolder& operator=(const UserFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The settings file a returning player has: everything changed from the defaults, so that
// every entry is read.
bool writeReturningSettings(const fs::path& folder) {
  app::Settings settings;
  settings.fullscreen = false;
  settings.soundVolume = 7;
  settings.musicVolume = 4;
  settings.crt = false;
  settings.bindings.bindKey(app::kJump, SDL_SCANCODE_J);
  settings.bindings.bindButton(app::kUse, SDL_CONTROLLER_BUTTON_Y);
  return app::saveSettings(testsupport::checkedOutput(folder / "settings.json"), settings);
}

// The data record of a root with its ROM view, graphics banks and portrait patterns, and the
// menu art: what the game runner is handed.
struct Loaded {
  std::optional<Data> data;
  std::optional<ui::MenuArt> art;
};

std::optional<Loaded> loadAll(const fs::path& root) {
  std::optional<world::World> world = loadWorld(root);
  if (!world) return std::nullopt;
  Loaded loaded;
  loaded.data.emplace(root.string(), std::move(*world));
  Data& data = *loaded.data;
  data.romView = sim::loadRomView(data.root, data.world);
  if (!data.romView || !data.loadSpriteGraphics() || !data.loadPortraitPatterns())
    return std::nullopt;
  loaded.art = ui::loadMenuArt(*data.romView, data.pictures, data.portraitPatterns);
  if (!loaded.art) return std::nullopt;
  data.padHints = app::loadPadHints(data.root);
  return loaded;
}

// ---- The start-up, step by step ----

// The check of the files a game run writes, on the checkout's data with a per-user folder that
// holds a player's history: as many input recordings as the argument says, and settings.json.
void BM_StartupOutputCheck(benchmark::State& loop) {
  loop.SetLabel(std::to_string(loop.range(0)) + " recordings");
  UserFolder user;
  if (user.path().empty() || !writeReturningSettings(user.path()))
    return loop.SkipWithError("no per-user folder with settings");
  const fs::path recordings = user.path() / "recordings";
  fs::create_directories(recordings);
  const std::string text = "version 1\nlanguage 0\nlives 2\nframe_count 1000\n1 S 00\nend 5 x\n";
  for (int64_t i = 0; i < loop.range(0); ++i) {
    const fs::path name = recordings / ("game_" + std::to_string(20260101000000 + i) + ".txt");
    if (!writeFile(testsupport::checkedOutput(name), text))
      return loop.SkipWithError("the recordings were not written");
  }
  for (auto _ : loop) {
    const RunFiles files = app::gameRunFiles(testsupport::kDemoData, "", user.path());
    if (!files.check()) return loop.SkipWithError("the check refused the files");
  }
}
BENCHMARK(BM_StartupOutputCheck)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_StartupWorld(benchmark::State& loop) {
  labelRoot(loop);
  const fs::path root = rootOf(loop);
  for (auto _ : loop) {
    std::optional<world::World> world = loadWorld(root);
    if (!world) return loop.SkipWithError("the world does not load");
    benchmark::DoNotOptimize(world->areas.size());
  }
}
BENCHMARK(BM_StartupWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartupRomView(benchmark::State& loop) {
  labelRoot(loop);
  const fs::path root = rootOf(loop);
  const std::optional<world::World> world = loadWorld(root);
  if (!world) return loop.SkipWithError("the world does not load");
  for (auto _ : loop) {
    std::optional<sim::RomView> rom = sim::loadRomView(root, *world);
    if (!rom) return loop.SkipWithError("the ROM view does not load");
    benchmark::DoNotOptimize(&*rom);
  }
}
BENCHMARK(BM_StartupRomView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The graphics banks and the screens' font, into a fresh data record each time.
void BM_StartupGraphicsBanks(benchmark::State& loop) {
  labelRoot(loop);
  const fs::path root = rootOf(loop);
  const std::optional<world::World> world = loadWorld(root);
  if (!world) return loop.SkipWithError("the world does not load");
  for (auto _ : loop) {
    loop.PauseTiming();
    auto data = std::make_unique<Data>(root.string(), *world);
    loop.ResumeTiming();
    if (!data->loadSpriteGraphics() || !data->loadPortraitPatterns())
      return loop.SkipWithError("the graphics banks do not load");
    benchmark::DoNotOptimize(data->pictures.size());
    loop.PauseTiming();
    data.reset();
    loop.ResumeTiming();
  }
}
BENCHMARK(BM_StartupGraphicsBanks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartupMenuArt(benchmark::State& loop) {
  labelRoot(loop);
  std::optional<Loaded> loaded = loadAll(rootOf(loop));
  if (!loaded) return loop.SkipWithError("the data does not load");
  const Data& data = *loaded->data;
  for (auto _ : loop) {
    std::optional<ui::MenuArt> art =
        ui::loadMenuArt(*data.romView, data.pictures, data.portraitPatterns);
    if (!art) return loop.SkipWithError("the menu art does not load");
    benchmark::DoNotOptimize(&*art);
  }
}
BENCHMARK(BM_StartupMenuArt)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartupPadHints(benchmark::State& loop) {
  labelRoot(loop);
  const fs::path root = rootOf(loop);
  for (auto _ : loop) {
    std::optional<app::PadHints> hints = app::loadPadHints(root);
    if (!hints) return loop.SkipWithError("the pad hints do not load");
    benchmark::DoNotOptimize(hints->anchors.size());
  }
}
BENCHMARK(BM_StartupPadHints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The sound driver read and handed to a new sound object (the sound object's making included).
void BM_StartupSoundDriver(benchmark::State& loop) {
  labelRoot(loop);
  const fs::path driver = rootOf(loop) / "assets" / "audio" / "driver.bin";
  for (auto _ : loop) {
    audio::Sound sound(48000);
    std::optional<std::vector<uint8_t>> bytes = readFile(driver);
    if (!bytes || !sound.load(std::move(*bytes)))
      return loop.SkipWithError("the sound driver does not load");
    benchmark::DoNotOptimize(sound.loaded());
  }
}
BENCHMARK(BM_StartupSoundDriver)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_StartupOpeningSequence(benchmark::State& loop) {
  labelRoot(loop);
  const fs::path root = rootOf(loop);
  for (auto _ : loop) {
    std::optional<ui::Intro> intro = ui::loadIntro(root);
    if (!intro) return loop.SkipWithError("the opening sequence does not load");
    benchmark::DoNotOptimize(intro->length());
  }
}
BENCHMARK(BM_StartupOpeningSequence)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The simulation built over the world and ROM view and sent to the title through the language
// menu, as start-up builds it.
void BM_StartupSimulationAtTitle(benchmark::State& loop) {
  labelRoot(loop);
  std::optional<Loaded> loaded = loadAll(rootOf(loop));
  if (!loaded) return loop.SkipWithError("the data does not load");
  const Data& data = *loaded->data;
  for (auto _ : loop) {
    auto simulation = std::make_unique<sim::Simulation>(data.world, *data.romView);
    simulation->refresh_hz = 50;
    simulation->language = 0;
    simulation->goToTitle(true);
    if (!simulation->stopReason.empty()) return loop.SkipWithError("the title stops");
    benchmark::DoNotOptimize(simulation->front);
  }
}
BENCHMARK(BM_StartupSimulationAtTitle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The teleport places and the pause flow over a per-user folder holding a changed settings.json.
void BM_StartupPauseFlow(benchmark::State& loop) {
  labelRoot(loop);
  std::optional<Loaded> loaded = loadAll(rootOf(loop));
  if (!loaded) return loop.SkipWithError("the data does not load");
  UserFolder user;
  if (user.path().empty() || !writeReturningSettings(user.path()))
    return loop.SkipWithError("no per-user folder with settings");
  const Data& data = *loaded->data;
  const RunFiles files = app::gameRunFiles(data.root, "", user.path());
  if (!files.check()) return loop.SkipWithError("the check refused the files");
  for (auto _ : loop) {
    app::PauseFlow flow(*loaded->art, user.path(), app::loadTeleportPlaces(data.root),
                        app::GameHooks{}, files);
    if (flow.settings().musicVolume != 4) return loop.SkipWithError("settings.json was not read");
    benchmark::DoNotOptimize(&flow);
  }
}
BENCHMARK(BM_StartupPauseFlow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The fallback and the first picture: the opening sequence's first frame.
void BM_StartupFirstPicture(benchmark::State& loop) {
  labelRoot(loop);
  std::optional<Loaded> loaded = loadAll(rootOf(loop));
  if (!loaded) return loop.SkipWithError("the data does not load");
  Data& data = *loaded->data;
  std::optional<ui::Intro> intro = ui::loadIntro(data.root);
  if (!intro) return loop.SkipWithError("the opening sequence does not load");
  sim::Simulation simulation(data.world, *data.romView);
  simulation.refresh_hz = 50;
  simulation.language = 0;
  simulation.goToTitle(true);
  for (auto _ : loop) {
    const render::Frame fallback = app::fallbackFrame();
    app::ComposeContext context{0, &*intro, &simulation, &fallback, &data};
    std::optional<render::Frame> first = app::composeFrame(context);
    if (!first) return loop.SkipWithError("no first picture");
    benchmark::DoNotOptimize(first->pixels.data());
  }
}
BENCHMARK(BM_StartupFirstPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The runner's own start-up on loaded data: the simulation at the title and the opening sequence
// (its constructor), then its start (the first picture, the hooks, the pause flow with
// settings.json, the opening sequence's music on a loaded sound driver, the settings in force).
void BM_StartupRunner(benchmark::State& loop) {
  labelRoot(loop);
  std::optional<Loaded> loaded = loadAll(rootOf(loop));
  if (!loaded) return loop.SkipWithError("the data does not load");
  UserFolder user;
  if (user.path().empty() || !writeReturningSettings(user.path()))
    return loop.SkipWithError("no per-user folder with settings");
  std::optional<std::vector<uint8_t>> driver =
      readFile(rootOf(loop) / "assets" / "audio" / "driver.bin");
  if (!driver) return loop.SkipWithError("the sound driver does not load");
  const RunFiles files = app::gameRunFiles(rootOf(loop), "", user.path());
  if (!files.check()) return loop.SkipWithError("the check refused the files");
  app::RunSetup setup;
  setup.userFolder = user.path();
  setup.files = &files;
  std::vector<uint8_t> noKeys(SDL_NUM_SCANCODES, 0);
  for (auto _ : loop) {
    loop.PauseTiming();
    auto controls = std::make_unique<app::Controls>();
    controls->keyboard = [&noKeys] {
      return app::KeyboardState{noKeys.data(), static_cast<int>(noKeys.size())};
    };
    auto sound = std::make_unique<audio::Sound>(48000);
    sound->load(*driver);
    runnertest::FakeOutput output;
    runnertest::FakeWindow window;
    loop.ResumeTiming();
    auto runner = std::make_unique<app::GameRunner>(*loaded->data, *loaded->art, setup);
    if (!runner->start(*controls, *sound, output, window, nullptr))
      return loop.SkipWithError("the runner does not start");
    benchmark::DoNotOptimize(runner->currentPicture());
    loop.PauseTiming();
    runner.reset();
    sound.reset();
    controls.reset();
    loop.ResumeTiming();
  }
}
BENCHMARK(BM_StartupRunner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- The whole start-up without SDL ----

// From the world's loading to a started runner with its clock, as `main` and `play` do it less
// what SDL does (initialising, the window, the icon, the audio device): the world, the ROM view,
// the banks, the menu art, the pad hints, the sound driver, the runner with the opening sequence
// and the simulation at the title, and its start (the first picture, the hooks, the pause flow
// with settings.json, the opening sequence's music, the settings put into force). The runner is
// destroyed outside the timing.
void BM_StartupWhole(benchmark::State& loop) {
  labelRoot(loop);
  const fs::path root = rootOf(loop);
  UserFolder user;
  if (user.path().empty() || !writeReturningSettings(user.path()))
    return loop.SkipWithError("no per-user folder with settings");
  const RunFiles files = app::gameRunFiles(root, "", user.path());
  if (!files.check()) return loop.SkipWithError("the check refused the files");
  std::vector<uint8_t> noKeys(SDL_NUM_SCANCODES, 0);
  for (auto _ : loop) {
    std::optional<world::World> world = loadWorld(root);
    if (!world) return loop.SkipWithError("the world does not load");
    auto data = std::make_unique<Data>(root.string(), std::move(*world));
    data->romView = sim::loadRomView(data->root, data->world);
    if (!data->romView || !data->loadSpriteGraphics() || !data->loadPortraitPatterns())
      return loop.SkipWithError("the data does not load");
    std::optional<ui::MenuArt> art =
        ui::loadMenuArt(*data->romView, data->pictures, data->portraitPatterns);
    if (!art) return loop.SkipWithError("the menu art does not load");
    data->padHints = app::loadPadHints(data->root);

    app::RunSetup setup;
    setup.userFolder = user.path();
    setup.files = &files;
    auto controls = std::make_unique<app::Controls>();
    controls->keyboard = [&noKeys] {
      return app::KeyboardState{noKeys.data(), static_cast<int>(noKeys.size())};
    };
    auto sound = std::make_unique<audio::Sound>(48000);
    std::optional<std::vector<uint8_t>> driver =
        readFile(fs::path(data->root) / "assets" / "audio" / "driver.bin");
    if (driver) sound->load(std::move(*driver));
    auto output = std::make_unique<runnertest::FakeOutput>();
    auto window = std::make_unique<runnertest::FakeWindow>();
    auto runner = std::make_unique<app::GameRunner>(*data, *art, setup);
    if (!runner->start(*controls, *sound, *output, *window, nullptr))
      return loop.SkipWithError("the runner does not start");
    runner->startClock(1, 1e6);
    if (runner->introFrame() != 0) return loop.SkipWithError("the opening sequence does not run");
    benchmark::DoNotOptimize(runner->currentPicture());

    loop.PauseTiming();
    runner.reset();
    window.reset();
    output.reset();
    sound.reset();
    controls.reset();
    art.reset();
    data.reset();
    loop.ResumeTiming();
  }
}
BENCHMARK(BM_StartupWhole)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- One pass ----

// A started runner on the checkout's demo data with the fakes, a keyboard the benchmark sets and
// a manual clock; `inGame` puts it into a new game of the watch demo's recording, where the
// live keyboard then plays.
class Runner {
 public:
  Runner(Data& data, const ui::MenuArt& art, const fs::path& user, bool intro)
      : files(app::gameRunFiles(data.root, "", user)) {
    files.check();
    app::RunSetup setup;
    setup.userFolder = user;
    setup.files = &files;
    setup.intro = intro;
    controls.keyboard = [this] {
      return app::KeyboardState{keys.data(), static_cast<int>(keys.size())};
    };
    runner = std::make_unique<app::GameRunner>(data, art, setup);
    started = runner->start(controls, sound, output, window, nullptr);
    runner->startClock(clock, kFrequency);
  }

  // One pass one tick later.
  void pass() {
    clock += kTickCounts;
    runner->pass(clock);
  }

  // The keys of the default bindings for a pad byte.
  void holdPad(uint8_t pad) {
    for (int action = app::kMoveLeft; action <= app::kStart; ++action) {
      const int scancode = controls.bindings.keys[action].first;
      if (scancode > 0 && scancode < static_cast<int>(keys.size()))
        keys[scancode] = (pad & app::padBit(action)) != 0 ? 1 : 0;
    }
  }

  static constexpr double kFrequency = 1'000'000.0;
  static constexpr uint64_t kTickCounts = 20121;  // one tick and a little more at 1 MHz

  RunFiles files;  // the run's checked files
  app::Controls controls;
  audio::Sound sound{48000};
  runnertest::FakeOutput output;
  runnertest::FakeWindow window;
  std::vector<uint8_t> keys = std::vector<uint8_t>(SDL_NUM_SCANCODES, 0);
  uint64_t clock = 1'000'000;
  std::unique_ptr<app::GameRunner> runner;
  bool started = false;
};

// The checkout's demo data loaded once for the pass benchmarks, with the watch demo's recording
// whose new game they play.
struct PassData {
  std::optional<Loaded> loaded;
  std::optional<app::InputRecording> recording;
};

PassData& passData() {
  static PassData pass = [] {
    PassData result;
    result.loaded = loadAll(testsupport::kDemoData);
    result.recording = app::readRecording(testsupport::kDemoData / app::kDemoRecordingFile);
    return result;
  }();
  return pass;
}

// Escape pressed: the event that opens the pause menu in the game.
SDL_Event escapeDown() {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  return event;
}

// A started runner in a new game, or null after the reason went to the benchmark.
std::unique_ptr<Runner> runnerInGame(benchmark::State& loop, const fs::path& user) {
  PassData& pass = passData();
  if (!pass.loaded || !pass.recording) {
    loop.SkipWithError("the demo data or its recording does not load");
    return nullptr;
  }
  Data& data = *pass.loaded->data;
  auto runner = std::make_unique<Runner>(data, *pass.loaded->art, user, false);
  if (!runner->started || !app::startDemoGame(runner->runner->simulation(), data.world,
                                              *data.romView, *pass.recording)) {
    loop.SkipWithError("the runner does not start a game");
    return nullptr;
  }
  // A few idle passes settle the new game's first fade.
  for (int i = 0; i < 40; ++i) runner->pass();
  if (runner->runner->simulation().front != 0 || runner->runner->menuOpen()) {
    loop.SkipWithError("the runner is not in a running game");
    return nullptr;
  }
  return runner;
}

// Whether the runner is no longer in a running game (it stopped, ended or went to the title).
bool leftTheGame(Runner& runner) {
  const sim::Simulation& simulation = runner.runner->simulation();
  return runner.runner->menuOpen() || simulation.front != 0 || !runner.runner->running();
}

// Whole passes of a runner brought to a picture that stays, timed, with the heap allocations they
// make counted (the program's operator new counts them) and reported a pass as "allocs/frame";
// `shown` says the picture is still the one asked for.
template <typename Shown>
void passesCountingAllocations(benchmark::State& loop, Runner& runner, Shown shown) {
  // The first frames make the picture's buffers; a screen fills the list of the newest V-blanks it
  // keeps, whose room the V-blanks after them take over.
  for (size_t i = 0; i < sim::Simulation::Screen::kGameOverHeldVblanks + 2; ++i) runner.pass();
  testsupport::startCountingAllocations();
  for (auto _ : loop) runner.pass();
  const long allocations = testsupport::stopCountingAllocations();
  if (!shown()) return loop.SkipWithError("the picture changed while it was measured");
  loop.SetItemsProcessed(static_cast<int64_t>(loop.iterations()));
  loop.counters["allocs/frame"] = static_cast<double>(allocations) /
                                  static_cast<double>(std::max<int64_t>(loop.iterations(), 1));
}

// One whole pass of a running game, one tick due in each: the events, the time, the due tick
// (the step and its picture), a fade step when one runs, the ARGB conversion, the pause flow's
// composition and the presentation. The live keyboard plays the varied pad script; when the
// game leaves play (a stop, an end, a pause menu) a new runner is started outside the timing.
// Runs the step under the varied pad script in a running game; when the step says the game is no
// longer worth measuring, a new one is started outside the timing and counted as a restart.
template <typename Step>
void playUnderVariedPads(benchmark::State& loop, Step step) {
  UserFolder user;
  std::unique_ptr<Runner> runner = runnerInGame(loop, user.path());
  if (!runner) return;
  testsupport::VariedPads pads;
  int64_t restarts = 0;
  for (auto _ : loop) {
    runner->holdPad(pads.next());
    if (!step(*runner)) {
      loop.PauseTiming();
      runner.reset();
      runner = runnerInGame(loop, user.path());
      ++restarts;
      loop.ResumeTiming();
      if (!runner) return;
    }
  }
  loop.SetItemsProcessed(static_cast<int64_t>(loop.iterations()));
  loop.counters["restarts"] = static_cast<double>(restarts);
}

void BM_PassInGame(benchmark::State& loop) {
  playUnderVariedPads(loop, [](Runner& runner) {
    runner.pass();
    return !leftTheGame(runner);
  });
}
BENCHMARK(BM_PassInGame)->Unit(benchmark::kMicrosecond);

// The same pass with the hero standing still: no fades, no screens, the same area every tick.
void BM_PassInGameIdle(benchmark::State& loop) {
  UserFolder user;
  std::unique_ptr<Runner> runner = runnerInGame(loop, user.path());
  if (!runner) return;
  passesCountingAllocations(loop, *runner, [&] { return !leftTheGame(*runner); });
}
BENCHMARK(BM_PassInGameIdle)->Unit(benchmark::kMicrosecond);

// One pass of the opening sequence: its frame, the ARGB conversion and its texts over it.
void BM_PassOpeningSequence(benchmark::State& loop) {
  PassData& pass = passData();
  if (!pass.loaded) return loop.SkipWithError("the demo data does not load");
  UserFolder user;
  auto runner = std::make_unique<Runner>(*pass.loaded->data, *pass.loaded->art, user.path(), true);
  if (!runner->started || runner->runner->introFrame() < 0)
    return loop.SkipWithError("the opening sequence does not run");
  for (auto _ : loop) {
    runner->pass();
    if (runner->runner->introFrame() < 0) {
      loop.PauseTiming();
      runner = std::make_unique<Runner>(*pass.loaded->data, *pass.loaded->art, user.path(), true);
      loop.ResumeTiming();
    }
  }
  loop.SetItemsProcessed(static_cast<int64_t>(loop.iterations()));
}
BENCHMARK(BM_PassOpeningSequence)->Unit(benchmark::kMicrosecond);

// One due tick of the running game, as a pass runs it: the simulation's step with its pad,
// recording and sounds, and the composition of its picture. The varied pad script plays.
void BM_PassGameTick(benchmark::State& loop) {
  playUnderVariedPads(loop, [](Runner& runner) {
    const bool ran = runner.runner->dueTick();
    return ran && !leftTheGame(runner) && runner.runner->fadeRemaining() <= 0;
  });
}
BENCHMARK(BM_PassGameTick)->Unit(benchmark::kMicrosecond);

// The composition of the running game's picture alone (the game picture of its state).
void BM_PassComposition(benchmark::State& loop) {
  UserFolder user;
  std::unique_ptr<Runner> runner = runnerInGame(loop, user.path());
  if (!runner) return;
  const render::Frame fallback = app::fallbackFrame();
  app::ComposeContext context{-1, nullptr, &runner->runner->simulation(), &fallback,
                              &*passData().loaded->data};
  for (auto _ : loop) {
    std::optional<render::Frame> frame = app::composeFrame(context);
    if (!frame) return loop.SkipWithError("the game picture does not compose");
    benchmark::DoNotOptimize(frame->pixels.data());
  }
}
BENCHMARK(BM_PassComposition)->Unit(benchmark::kMicrosecond);

// The current picture converted to the ARGB image the window shows.
void BM_PassArgbConversion(benchmark::State& loop) {
  UserFolder user;
  std::unique_ptr<Runner> runner = runnerInGame(loop, user.path());
  if (!runner) return;
  const std::optional<render::Frame>& current = runner->runner->currentPicture();
  if (!current) return loop.SkipWithError("no current picture");
  for (auto _ : loop) {
    ArgbImage image = frameToArgb(*current);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_PassArgbConversion)->Unit(benchmark::kMicrosecond);

// The pause flow's composition of a pass: the pause menu over the frozen picture (open), and the
// picture passed through with no menu and no notice (closed).
void BM_PassPauseFlowCompose(benchmark::State& loop) {
  const bool open = loop.range(0) != 0;
  loop.SetLabel(open ? "menu open" : "closed");
  UserFolder user;
  std::unique_ptr<Runner> runner = runnerInGame(loop, user.path());
  if (!runner) return;
  const ArgbImage picture = runner->runner->lastPresented();
  app::PauseFlow& flow = runner->runner->pauseFlow();
  if (open) runner->runner->onEvent(escapeDown());
  if (flow.menu().isOpen() != open) return loop.SkipWithError("the menu is not as asked");
  for (auto _ : loop) {
    ArgbImage image = flow.compose(picture);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_PassPauseFlowCompose)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Whole passes with what Escape opens over the runner's picture, counting their allocations.
void passesWithEscapeMenu(benchmark::State& loop, std::unique_ptr<Runner> runner) {
  if (!runner) return;
  app::GameRunner& game = *runner->runner;
  game.onEvent(escapeDown());
  if (!game.menuOpen()) return loop.SkipWithError("Escape opens no menu");
  passesCountingAllocations(loop, *runner, [&game] { return game.menuOpen(); });
}

// One whole pass with the pause menu open: the menu's tick and its picture over the frozen one.
void BM_PassPauseMenu(benchmark::State& loop) {
  UserFolder user;
  passesWithEscapeMenu(loop, runnerInGame(loop, user.path()));
}
BENCHMARK(BM_PassPauseMenu)->Unit(benchmark::kMicrosecond);

// A runner in the watch demo begun from a new game, as the pause menu's confirmation begins it;
// null after the reason went to the benchmark.
std::unique_ptr<Runner> runnerInDemo(benchmark::State& loop, const fs::path& user) {
  std::unique_ptr<Runner> runner = runnerInGame(loop, user);
  if (!runner) return nullptr;
  runner->runner->makeHooks().watchDemo();
  runner->pass();
  if (!runner->runner->demoRunning()) {
    loop.SkipWithError("the watch demo does not begin");
    return nullptr;
  }
  return runner;
}

// One whole pass with a yes/no box open: "Leave the Demo?" over the watch demo.
void BM_PassYesNoBox(benchmark::State& loop) {
  UserFolder user;
  passesWithEscapeMenu(loop, runnerInDemo(loop, user.path()));
}
BENCHMARK(BM_PassYesNoBox)->Unit(benchmark::kMicrosecond);

// One whole pass of a text screen: the watch demo's help screen (the game's text in boxes, its
// sprites and the player's buttons over the area), some 10,800 ticks into the demo; the player
// takes the demo over there, so that the screen waits on a button no one presses.
void BM_PassTextScreen(benchmark::State& loop) {
  UserFolder user;
  std::unique_ptr<Runner> runner = runnerInDemo(loop, user.path());
  if (!runner) return;
  app::GameRunner& game = *runner->runner;
  const auto onScreen = [&game] { return game.simulation().screen_kind != 0; };
  for (int i = 0; i < 20000 && game.demoRunning() && !onScreen(); ++i) runner->pass();
  for (int i = 0; i < 100 && game.fadeRemaining() > 0; ++i) runner->pass();
  if (!game.demoRunning() || !onScreen()) return loop.SkipWithError("no text screen in the demo");
  runner->holdPad(app::kPadStart);
  runner->pass();
  runner->holdPad(0);
  runner->pass();
  if (game.demoRunning() || !onScreen()) return loop.SkipWithError("the demo was not taken over");
  passesCountingAllocations(loop, *runner, onScreen);
}
BENCHMARK(BM_PassTextScreen)->Unit(benchmark::kMicrosecond);

// One whole pass of a sub-game chosen in the code menu (the argument is its row: 0 and 1 the swap
// puzzles, 2 the sea, 3 the minecart, 4 the archery), no button held: its tick and its full-screen
// picture. The tower (row 5) ends within the passes a benchmark runs when no button is held.
void BM_PassSubgame(benchmark::State& loop) {
  PassData& pass = passData();
  if (!pass.loaded) return loop.SkipWithError("the demo data does not load");
  UserFolder user;
  Runner runner(*pass.loaded->data, *pass.loaded->art, user.path(), false);
  app::GameRunner& game = *runner.runner;
  sim::Simulation& simulation = game.simulation();
  simulation.goToTitle(false);
  if (!runner.started || !simulation.openCodeMenu())
    return loop.SkipWithError("the code menu does not open");
  for (int64_t row = 0; row < loop.range(0); ++row) {
    runner.holdPad(app::kPadDown);
    runner.pass();
    runner.holdPad(0);
    for (int i = 0; i < 24; ++i) runner.pass();
  }
  runner.holdPad(app::kPadStart);
  runner.pass();
  runner.pass();
  runner.holdPad(0);
  const auto playing = [&simulation] {
    return simulation.in_subgame != 0 && simulation.screen_kind == 0;
  };
  for (int i = 0; i < 100 && !(playing() && game.fadeRemaining() == 0); ++i) runner.pass();
  if (!playing()) return loop.SkipWithError("the sub-game does not begin");
  passesCountingAllocations(loop, runner, playing);
}
BENCHMARK(BM_PassSubgame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

}  // namespace
