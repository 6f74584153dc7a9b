// The bot's ticks a second: whole "--bot" runs of one seed on the demo data, recording to a
// temporary file, its summary line written to /dev/null. Each iteration is one run of 20,000
// ticks, so the rate includes the new game, the recording and the bot's draws.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>

#include "app/bot.h"
#include "bench/demo_rom.h"
#include "bench/quiet_stdout.h"

namespace {

constexpr int64_t kTicks = 20000;

void botTicks(benchmark::State& loop) {
  const benchdata::DemoRom* demo = benchdata::demoRom(loop);
  if (demo == nullptr) return;
  std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("ovoro_bot_bench_" + std::to_string(getpid()));
  int status = 0;
  {
    // The summary lines go to /dev/null; the benchmark's own report keeps standard output.
    benchdata::QuietStdout quiet;
    for (auto _ : loop) status |= app::runBot(*demo->world, *demo->rom, 7, kTicks, 0, out, {}, {});
  }
  std::filesystem::remove(out);
  if (status != 0) loop.SkipWithError("the bot's run did not end with status 0");
  loop.SetItemsProcessed(loop.iterations() * kTicks);
}
BENCHMARK(botTicks)->Unit(benchmark::kMillisecond);

}  // namespace
