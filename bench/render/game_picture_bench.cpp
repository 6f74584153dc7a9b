// The game picture of a busy tick composed and rasterised from scratch, as the game runner does
// every tick: the area with its status bar, the area's sprite bank cut from the pictures, the
// streamed hero and objects, a full sprite table. Runs on the built-in demo data: a made-up busy
// tick of the starting area, and the tick with the most sprite calls of a fixed headless run.
#include <benchmark/benchmark.h>

#include <optional>

#include "app/data.h"
#include "core/files.h"
#include "core/world.h"
#include "render/sprites.h"
#include "support/varied_pads.h"

namespace {

// A busy tick of the starting area: the hero, eight objects lying in the area and a sprite call
// for each of 79 frames of its bank, spread over the screen.
struct BusyTick {
  sim::GameState state;
  std::vector<sim::Simulation::SpriteCall> calls;
};

BusyTick busyTick(const Data& data) {
  BusyTick tick;
  tick.state.area = 21;
  tick.state.lives = 4;
  tick.state.score = 1234;
  tick.state.sprite_frame = 3;
  tick.state.camera_x = 0;
  tick.state.objects_here_count = 8;
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t address = 0xFFFFAC62 + 16 * i;
    for (uint32_t b = 0; b < 4; ++b)
      tick.state.objects_here[4 * i + b] = uint8_t(address >> (24 - 8 * b));
    tick.state.objects[16 * i + 7] = uint8_t(i + 1);
  }
  (void)data;
  for (int i = 0; i < 79; ++i)
    tick.calls.push_back({128 + (i * 37) % 320, 128 + (i * 53) % 200, i % 40, i & 3, 0});
  return tick;
}

void gamePictures(benchmark::State& state, bool reuseFrame) {
  std::optional<world::World> world = loadWorld(std::string(kEmbeddedRoot));
  if (!world) {
    state.SkipWithError("the built-in demo world does not load");
    return;
  }
  Data data(std::string(kEmbeddedRoot), std::move(*world));
  data.romView = sim::loadRomView(std::string(kEmbeddedRoot), data.world);
  const BusyTick tick = busyTick(data);
  render::Frame frame;
  for (auto _ : state) {
    if (reuseFrame) {
      if (!render::renderGameFrame(data, tick.state, tick.calls, frame)) {
        state.SkipWithError("the game picture does not compose");
        return;
      }
      benchmark::DoNotOptimize(frame.pixels.data());
    } else {
      std::optional<render::Frame> made = render::renderGameFrame(data, tick.state, tick.calls);
      if (!made) {
        state.SkipWithError("the game picture does not compose");
        return;
      }
      benchmark::DoNotOptimize(made->pixels.data());
    }
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_GamePicture(benchmark::State& state) {
  gamePictures(state, false);
}
BENCHMARK(BM_GamePicture);

void BM_GamePictureIntoReusedFrame(benchmark::State& state) {
  gamePictures(state, true);
}
BENCHMARK(BM_GamePictureIntoReusedFrame);

// A new game played headless with the long runs' pad script for this many ticks (a stop or the
// game's end starts a new game); the gameplay tick with the most sprite calls is kept.
constexpr int64_t kHeadlessTicks = 6000;

void BM_GamePictureOfTheBusiestTick(benchmark::State& loop) {
  std::optional<world::World> world = loadWorld(std::string(kEmbeddedRoot));
  if (!world) {
    loop.SkipWithError("the built-in demo world does not load");
    return;
  }
  Data data(std::string(kEmbeddedRoot), std::move(*world));
  data.romView = sim::loadRomView(std::string(kEmbeddedRoot), data.world);
  if (!data.romView) {
    loop.SkipWithError("the built-in ROM view does not load");
    return;
  }
  sim::Simulation start(data.world, *data.romView);
  start.refresh_hz = 50;
  if (!start.newGame(0)) {
    loop.SkipWithError("a new game stops on the demo data");
    return;
  }
  sim::Simulation game = start;
  testsupport::VariedPads pads;
  sim::GameState busiest;
  std::vector<sim::Simulation::SpriteCall> calls;
  for (int64_t tick = 1; tick <= kHeadlessTicks; ++tick) {
    game.step(pads.next(), tick);
    if (!game.stopReason.empty() || !game.endText.empty()) {
      game = start;
      continue;
    }
    if (game.front == 0 && game.in_subgame == 0 && game.screens.empty() &&
        game.spriteCalls.size() > calls.size()) {
      busiest = game;
      calls = game.spriteCalls;
    }
  }
  render::Frame frame;
  for (auto _ : loop) {
    if (!render::renderGameFrame(data, busiest, calls, frame)) {
      loop.SkipWithError("the game picture does not compose");
      return;
    }
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  loop.counters["frames_per_second"] =
      benchmark::Counter(double(loop.iterations()), benchmark::Counter::kIsRate);
  loop.counters["area"] = double(busiest.area);
  loop.counters["sprite_calls"] = double(calls.size());
}
BENCHMARK(BM_GamePictureOfTheBusiestTick);

}  // namespace
