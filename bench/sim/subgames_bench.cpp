// Sub-game V-blanks a second: Simulation::stepSubgame from a running sub-game on the demo data,
// driven by varied pads. Nothing is composed or rendered. When the sub-game ends or stops, the
// running state it started from is restored outside the timing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/demo_rom.h"
#include "sim/simulation.h"
#include "support/varied_pads.h"

namespace {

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
  const benchdata::DemoRom* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  sim::Simulation start(*demo->world, *demo->rom);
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

// A new game on the demo data with sub-game `mode` set up and stepped with no input until
// `ready` holds; false (with the benchmark skipped) when it does not get there. The demo data
// must have loaded.
template <typename Ready>
bool setUpAndReach(benchmark::State& loop, sim::Simulation& start, int64_t mode, Ready ready,
                   const char* what) {
  start.refresh_hz = 50;
  if (!start.newGame(0)) {
    loop.SkipWithError("a new game stops on the demo data");
    return false;
  }
  start.mode = mode;
  try {
    start.setUpSubgame();
  } catch (const sim::Simulation::Stop&) {
  }
  for (int64_t v = 0; v < 5000 && !ready(start) && start.stopReason.empty(); ++v) {
    start.stepSubgame(0, v, 0);
  }
  if (start.in_subgame == 0 || !ready(start) || !start.stopReason.empty()) {
    loop.SkipWithError(what);
    return false;
  }
  return true;
}

// The sea (sub-game 2) from the hero's first V-blank at the bottom of the trench, a few hundred
// V-blanks on, so the bubbles are rising around him.
void seaVblanks(benchmark::State& loop) {
  const benchdata::DemoRom* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  sim::Simulation start(*demo->world, *demo->rom);
  int64_t underwater = 0;
  if (!setUpAndReach(
          loop, start, 2,
          [&](const sim::Simulation& s) { return s.sub_phase == 1 && ++underwater > 300; },
          "the sea does not reach the bottom of its trench on the demo data")) {
    return;
  }
  stepRunning(loop, start);
}
BENCHMARK(seaVblanks);

// The villain's tower (sub-game 9) in its climb, a few hundred V-blanks after the approach, so
// objects are falling; with no life left, a lost one ends the sub-game (and restarts the loop).
void towerVblanks(benchmark::State& loop) {
  const benchdata::DemoRom* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  sim::Simulation start(*demo->world, *demo->rom);
  int64_t climbing = 0;
  if (!setUpAndReach(
          loop, start, 9,
          [&](const sim::Simulation& s) { return s.sub_phase == 1 && ++climbing > 400; },
          "the tower does not reach its climb on the demo data")) {
    return;
  }
  start.lives = 0;
  stepRunning(loop, start);
}
BENCHMARK(towerVblanks);

// Archery (sub-game 5) just past its 100-V-blank intro, so the timing covers the match: the
// crosshair, the arrow, ducking, the creatures and their shots, the walkers and the figures.
void archeryVblanks(benchmark::State& loop) {
  const benchdata::DemoRom* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  sim::Simulation start(*demo->world, *demo->rom);
  int64_t vblanks = 0;
  if (!setUpAndReach(
          loop, start, 5, [&](const sim::Simulation&) { return ++vblanks > 100; },
          "archery does not reach its match on the demo data")) {
    return;
  }
  stepRunning(loop, start);
}
BENCHMARK(archeryVblanks);

// The minecart (sub-game 4) a few hundred V-blanks into the ride, once the cart has climbed the
// screen and the track scrolls: the timing covers the scroll, the cell lookups, the forks taken
// by the varied pads, the creatures and the stars, on to an end or a wreck (which restarts).
void minecartVblanks(benchmark::State& loop) {
  const benchdata::DemoRom* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  sim::Simulation start(*demo->world, *demo->rom);
  int64_t riding = 0;
  if (!setUpAndReach(
          loop, start, 4, [&](const sim::Simulation&) { return ++riding > 300; },
          "the minecart does not ride on the demo data")) {
    return;
  }
  stepRunning(loop, start);
}
BENCHMARK(minecartVblanks);

}  // namespace
