// Gameplay ticks a second: Simulation::step over a new game on the demo data, driven by the pad
// script of the long demo-data run. Nothing is composed or rendered. When the game stops (a
// sub-game not built yet) or ends, the start state is restored outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/world.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"
#include "support/varied_pads.h"

namespace {

void gameplayTicks(benchmark::State& loop) {
  const std::optional<world::World> world = loadWorld(OVORO_SOURCE_DIR);
  if (!world) {
    loop.SkipWithError("the demo world does not load");
    return;
  }
  const std::optional<sim::RomView> rom = sim::loadRomView(OVORO_SOURCE_DIR, *world);
  if (!rom) {
    loop.SkipWithError("the demo ROM view does not load");
    return;
  }
  sim::Simulation start(*world, *rom);
  start.refresh_hz = 50;
  if (!start.newGame(0)) {
    loop.SkipWithError("a new game stops on the demo data");
    return;
  }
  sim::Simulation game = start;
  testsupport::VariedPads pads;
  int64_t tick = 0;
  int64_t restarts = 0;
  for (auto _ : loop) {
    game.step(pads.next(), ++tick);
    if (!game.stopReason.empty() || !game.endText.empty()) {
      loop.PauseTiming();
      game = start;
      ++restarts;
      loop.ResumeTiming();
    }
  }
  loop.SetItemsProcessed(static_cast<int64_t>(loop.iterations()));
  loop.counters["restarts"] = static_cast<double>(restarts);
}
BENCHMARK(gameplayTicks);

}  // namespace
