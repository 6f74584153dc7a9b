// The title's and the sea's pictures composed and rasterised from scratch, as the game runner does
// every tick: the title with its turning dot cloud, and the sea on its seabed with the hero, the
// bubbles and the oxygen panel. The ticks are played on the built-in demo data first.
#include <benchmark/benchmark.h>

#include <optional>

#include "app/data.h"
#include "core/files.h"
#include "core/world.h"
#include "render/front_end_pictures.h"
#include "render/subgame_pictures.h"
#include "sim/simulation.h"

namespace {

struct Played {
  std::optional<Data> data;
  std::optional<sim::Simulation> game;
};

// The demo data and a game played with the pad bytes, each for its number of V-blanks.
Played play(bool codeMenu, std::initializer_list<std::pair<uint8_t, int>> pads) {
  Played played;
  std::optional<world::World> world = loadWorld(std::string(kEmbeddedRoot));
  if (!world) return played;
  played.data.emplace(std::string(kEmbeddedRoot), std::move(*world));
  played.data->romView = sim::loadRomView(std::string(kEmbeddedRoot), played.data->world);
  if (!played.data->romView) return played;
  played.game.emplace(played.data->world, *played.data->romView);
  sim::Simulation& game = *played.game;
  game.refresh_hz = 50;
  game.goToTitle(!codeMenu);
  if (codeMenu) game.openCodeMenu();
  int64_t tick = 0;
  for (const auto& [pad, count] : pads)
    for (int k = 0; k < count; ++k) game.step(pad, ++tick);
  return played;
}

void BM_TitlePicture(benchmark::State& state) {
  // START on the language menu, then the title's dot cloud turning.
  Played played = play(false, {{0x80, 3}, {0, 61}});
  if (!played.game || played.game->front != 2 || played.game->screens.empty()) {
    state.SkipWithError("the title is not reached on the demo data");
    return;
  }
  const sim::Simulation::Screen& screen = played.game->screens.back();
  for (auto _ : state) {
    std::optional<render::Frame> frame =
        render::renderScreenFrame(*played.data, *played.game, screen, screen.frames.size() - 1);
    if (!frame) {
      state.SkipWithError("the title does not compose");
      return;
    }
    benchmark::DoNotOptimize(frame->pixels.data());
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TitlePicture);

void BM_SeaPicture(benchmark::State& state) {
  // The code menu's third row, then the sea until the hero stands on the seabed.
  Played played = play(true, {{0x02, 1}, {0, 24}, {0x02, 1}, {0, 24}, {0x80, 2}, {0, 1500}});
  if (!played.game || played.game->in_subgame == 0 || played.game->mode != 2) {
    state.SkipWithError("the sea is not reached on the demo data");
    return;
  }
  for (auto _ : state) {
    std::optional<render::Frame> frame =
        render::renderSubgameFrame(*played.data, *played.game, played.game->spriteCalls);
    if (!frame) {
      state.SkipWithError("the sea does not compose");
      return;
    }
    benchmark::DoNotOptimize(frame->pixels.data());
  }
  state.counters["frames_per_second"] =
      benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SeaPicture);

}  // namespace
