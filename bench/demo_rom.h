// The committed demo data's world and ROM view for the benchmarks that play it: loaded once per
// benchmark program, outside every timed loop (header only; each bench/<suite> program includes it
// from the project root).
#pragma once

#include <benchmark/benchmark.h>

#include <optional>

#include "core/world.h"
#include "sim/rom_view.h"

namespace benchdata {

struct DemoRom {
  std::optional<world::World> world;
  std::optional<sim::RomView> rom;
};

// The demo data; nothing, with the benchmark skipped on an error line, when it does not load.
inline const DemoRom* demoRom(benchmark::State& loop) {
  static const DemoRom loaded = [] {
    DemoRom demo;
    demo.world = loadWorld(OVORO_SOURCE_DIR);
    if (demo.world) demo.rom = sim::loadRomView(OVORO_SOURCE_DIR, *demo.world);
    return demo;
  }();
  if (loaded.rom) return &loaded;
  loop.SkipWithError("the demo data does not load");
  return nullptr;
}

}  // namespace benchdata
