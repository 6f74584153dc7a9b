// Rows a second of the main-game replay and the sub-game replay over traces the trace recorder
// writes from the demo data once per run: a game of a few thousand steps (plain, then with its
// sprite log and goldens) and a long plank-and-bubbles match.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "bench/quiet_stdout.h"
#include "support/demo_data.h"
#include "tools/trace/replay_options.h"
#include "tools/trace/replay_run.h"
#include "tools/trace/replay_subgame.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/trace_recorder.h"
#include "tools/trace/trace_rows.h"

namespace {

constexpr int64_t kGameTicks = 3000;
constexpr int64_t kSubgameTicks = 3000;

Data& demo() {
  static std::optional<Data> data = testsupport::demoData();
  return *data;
}

struct Traces {
  std::filesystem::path folder;
  std::filesystem::path game, gameFrames, gameSprites, subgame, subgameFrames;
  std::string poke = "200:FF829E:0001,900:FF8138:00400000,1500:FF8156:0005";
  size_t gameRows = 0, subgameRows = 0;

  Traces() {
    folder =
        std::filesystem::temp_directory_path() / ("ovoro-replay-bench-" + std::to_string(getpid()));
    game = folder / "game";
    gameFrames = folder / "game_frames";
    gameSprites = folder / "game_sprites.jsonl";
    subgame = folder / "subgame";
    subgameFrames = folder / "subgame_frames";
    benchdata::QuietStdout quiet;
    app::TraceRecording setup;
    setup.out = game;
    setup.frames = gameFrames;
    setup.sprites = gameSprites;
    setup.pictureEvery = 10;
    setup.newGame = true;
    setup.answerScreens = true;
    setup.subgamePad = 0x20;
    setup.maxTicks = kGameTicks;
    setup.poke = poke;
    setup.pads = [](int64_t tick, int64_t, char) -> uint8_t {
      return tick % 97 == 40 ? 0x40 : (tick / 300) % 2 ? 0x04 : 0x08;
    };
    app::recordTrace(demo(), setup);
    app::TraceRecording sub;
    sub.out = subgame;
    sub.frames = subgameFrames;
    sub.pictureEvery = 10;
    sub.newGame = true;
    sub.maxTicks = kSubgameTicks;
    sub.poke = "3:FF8156:0002";
    sub.pads = [](int64_t tick, int64_t, char) -> uint8_t { return tick % 50 < 10 ? 0x08 : 0; };
    app::recordTrace(demo(), sub);
    gameRows = countLines(game / "state.jsonl");
    subgameRows = countLines(subgame / "state.jsonl");
  }
  ~Traces() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  static size_t countLines(const std::filesystem::path& path) {
    size_t n = 0;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
      for (int c; (c = std::fgetc(f)) != EOF;) n += c == '\n';
      std::fclose(f);
    }
    return n;
  }
};

Traces& traces() {
  static Traces made;
  return made;
}

// Runs the replay quietly once an iteration and reports its rows a second; a replay that does not
// pass ends the benchmark with an error.
template <typename Replay>
void timeReplay(benchmark::State& state, size_t rows, Replay&& replay) {
  int status = -1;
  for (auto _ : state) {
    benchdata::QuietStdout quiet;
    status = replay();
  }
  if (status != 0) state.SkipWithError("the replay did not pass");
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                benchmark::Counter::kIsRate);
  state.counters["rows"] = static_cast<double>(rows);
}

void replayGame(benchmark::State& state, bool checks) {
  Traces& t = traces();
  app::ReplayOptions options;
  app::setReplayRenderers(options, demo());
  options.poke = t.poke;
  if (checks) {
    options.frames = t.gameFrames;
    options.sprites = t.gameSprites.string();
  }
  timeReplay(state, t.gameRows,
             [&] { return app::replayTrace(demo().world, *demo().romView, t.game, options); });
}

void BM_ReplayTrace(benchmark::State& state) {
  replayGame(state, false);
}
BENCHMARK(BM_ReplayTrace)->Unit(benchmark::kMillisecond);

void BM_ReplayTraceWithSpritesAndGoldens(benchmark::State& state) {
  replayGame(state, true);
}
BENCHMARK(BM_ReplayTraceWithSpritesAndGoldens)->Unit(benchmark::kMillisecond);

void replaySub(benchmark::State& state, bool goldens) {
  Traces& t = traces();
  app::ReplayOptions options;
  if (goldens) {
    app::setReplayRenderers(options, demo());
    options.frames = t.subgameFrames;
  }
  timeReplay(state, t.subgameRows,
             [&] { return app::replaySubgame(demo().world, *demo().romView, t.subgame, options); });
}

void BM_ReplaySubgame(benchmark::State& state) {
  replaySub(state, false);
}
BENCHMARK(BM_ReplaySubgame)->Unit(benchmark::kMillisecond);

void BM_ReplaySubgameWithGoldens(benchmark::State& state) {
  replaySub(state, true);
}
BENCHMARK(BM_ReplaySubgameWithGoldens)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The whole-run replays over the same game, with the memory the rows they read hold per 1,000
// rows beside the text of those rows.
void wholeRun(benchmark::State& state, bool live) {
  Traces& t = traces();
  app::ReplayOptions options;
  app::setReplayRenderers(options, demo());
  options.frames = t.gameFrames;
  timeReplay(state, t.gameRows, [&] {
    return live ? app::replayLive(demo().world, *demo().romView, t.game, t.poke, options)
                : app::replayByPad(demo().world, *demo().romView, t.game, t.poke);
  });
  app::TraceRows rows = app::readTraceRows(t.game / "state.jsonl");
  size_t held = 0;
  for (const app::TraceRow& row : rows.steps) held += row.heldBytes();
  const double text = static_cast<double>(std::filesystem::file_size(t.game / "state.jsonl"));
  const double count = static_cast<double>(rows.steps.size());
  state.counters["held/1000rows"] = static_cast<double>(held) * 1000.0 / count;
  state.counters["text/1000rows"] = text * 1000.0 / static_cast<double>(t.gameRows);
}

void BM_ReplayByPad(benchmark::State& state) {
  wholeRun(state, false);
}
BENCHMARK(BM_ReplayByPad)->Unit(benchmark::kMillisecond);

void BM_ReplayLive(benchmark::State& state) {
  wholeRun(state, true);
}
BENCHMARK(BM_ReplayLive)->Unit(benchmark::kMillisecond);

}  // namespace
