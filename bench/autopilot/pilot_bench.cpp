// The autopilot's live player: ticks a second of `Pilot::step` on the demo data, walking and
// jumping back and forth in the first area from a new game, without and with a states table
// (written to /dev/null). Each iteration is a new game and 20,000 ticks.
#include <benchmark/benchmark.h>

#include "bench/demo_rom.h"
#include "support/checked_output.h"
#include "tools/autopilot/pilot.h"

namespace {

constexpr int64_t kTicks = 20000;

// A walk of 200 ticks: right, a jump, a rest, left, a jump, a rest.
uint8_t walkPad(int64_t tick) {
  const int64_t t = tick % 200;
  if (t < 60) return sim::kPadRight;
  if (t < 62) return sim::kPadRight | sim::kPadC;
  if (t < 100) return 0x00;
  if (t < 160) return sim::kPadLeft;
  if (t < 162) return sim::kPadLeft | sim::kPadC;
  return 0x00;
}

void pilotTicks(benchmark::State& loop, bool statesTable) {
  const benchdata::DemoRom* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  bool stopped = false;
  for (auto _ : loop) {
    app::Pilot pilot(*demo->world, *demo->rom);
    if (!pilot.simulation().newGame(0)) {
      stopped = true;
      break;
    }
    if (statesTable) pilot.openStatesTable(testsupport::checkedOutput("/dev/null"));
    for (int64_t i = 0; i < kTicks && !stopped; ++i) stopped = !pilot.step(walkPad(i));
  }
  if (stopped) loop.SkipWithError("the game stopped");
  loop.SetItemsProcessed(loop.iterations() * kTicks);
}
BENCHMARK_CAPTURE(pilotTicks, plain, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pilotTicks, statesTable, true)->Unit(benchmark::kMillisecond);

}  // namespace
