// Sub-game V-blanks a second: Simulation::stepSubgame from a running sub-game on the demo data,
// driven by varied pads. Nothing is composed or rendered. When the sub-game ends or stops, the
// running state it started from is restored outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/world.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"
#include "support/varied_pads.h"

namespace {

// The demo data, loaded once for every benchmark.
struct Demo {
  std::optional<world::World> world = loadWorld(OVORO_SOURCE_DIR);
  std::optional<sim::RomView> rom =
      world ? sim::loadRomView(OVORO_SOURCE_DIR, *world) : std::nullopt;
};

const Demo& demo() {
  static const Demo loaded;
  return loaded;
}

// Steps the sub-game that `start` runs for as long as the benchmark asks.
void stepRunning(benchmark::State& loop, const sim::Simulation& start) {
  sim::Simulation game = start;
  testsupport::VariedPads pads;
  int64_t tick = 0;
  int64_t restarts = 0;
  for (auto _ : loop) {
    const std::string result = game.stepSubgame(pads.next(), ++tick, 0);
    if (!result.empty() || !game.stopReason.empty()) {
      loop.PauseTiming();
      game = start;
      ++restarts;
      loop.ResumeTiming();
    }
  }
  loop.SetItemsProcessed(static_cast<int64_t>(loop.iterations()));
  loop.counters["restarts"] = static_cast<double>(restarts);
}

// The swap puzzle of the game (sub-game 1) set up in a new game and shuffled, so the timing
// covers play: the cursor, the swaps and the hourglass.
void swapPuzzleVblanks(benchmark::State& loop) {
  if (!demo().rom) {
    loop.SkipWithError("the demo data does not load");
    return;
  }
  sim::Simulation start(*demo().world, *demo().rom);
  start.refresh_hz = 50;
  if (!start.newGame(0)) {
    loop.SkipWithError("a new game stops on the demo data");
    return;
  }
  start.mode = 1;
  try {
    start.setUpSubgame();
  } catch (const sim::Simulation::Stop&) {
  }
  for (int64_t v = 0; v < 2000 && start.sub_phase == 0 && start.stopReason.empty(); ++v)
    start.stepSubgame(0, v, 0);
  if (start.in_subgame == 0 || start.sub_phase != 1 || !start.stopReason.empty()) {
    loop.SkipWithError("the swap puzzle does not reach its play on the demo data");
    return;
  }
  stepRunning(loop, start);
}
BENCHMARK(swapPuzzleVblanks);

}  // namespace
