// Trace rows: reading and checking the rows of a recorded trace from its file, a line at a time as
// the replays read it; loading a recorded row into a state and comparing a state with it; and the
// memory the read rows hold against the file's size.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace {

const std::filesystem::path kTrace =
    std::filesystem::path(OVORO_SOURCE_DIR) / "tests/trace/fixtures/game/state.jsonl";

uint64_t traceBytes() {
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(kTrace, code);
  return code ? 0 : static_cast<uint64_t>(size);
}

// Rows read and checked from the game fixture's file (538 rows of about 29 KB), walked a line at a
// time as every replay reads state.jsonl.
void BM_ReadAndCheckRows(benchmark::State& state) {
  size_t rows = 0;
  for (auto _ : state) {
    app::TraceRows read = app::readTraceRows(kTrace);
    if (!read.ok()) {
      state.SkipWithError("the game fixture's state.jsonl cannot be read");
      return;
    }
    rows += read.steps.size();
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(static_cast<int64_t>(rows));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * traceBytes()));
}
BENCHMARK(BM_ReadAndCheckRows)->Unit(benchmark::kMillisecond);

// One recorded game step loaded into a default state and compared with a state equal to it.
void BM_LoadAndCompareRow(benchmark::State& state) {
  app::TraceRows read = app::readTraceRows(kTrace);
  const app::TraceRow* row = nullptr;
  for (const app::TraceRow& step : read.steps) {
    if (!step.hasPc()) row = &step;
  }
  if (row == nullptr) {
    state.SkipWithError("no game step in the trace");
    return;
  }
  sim::GameState reference;
  app::loadTraceState(*row, reference);
  for (auto _ : state) {
    sim::GameState loaded;
    app::loadTraceState(*row, loaded);
    std::vector<std::string> differences = app::compareTraceState(reference, *row, false);
    benchmark::DoNotOptimize(loaded);
    benchmark::DoNotOptimize(differences);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadAndCompareRow)->Unit(benchmark::kMicrosecond);

// The memory the read rows hold, per 1,000 rows, against the file they were read from.
void BM_RowMemory(benchmark::State& state) {
  size_t held = 0;
  size_t rows = 0;
  for (auto _ : state) {
    app::TraceRows read = app::readTraceRows(kTrace);
    held = read.steps.capacity() * sizeof(app::TraceRow);
    for (const app::TraceRow& row : read.steps) held += row.heldBytes() - sizeof(app::TraceRow);
    rows = read.steps.size();
  }
  if (rows == 0) return;
  state.counters["held_per_1000_rows_MB"] = static_cast<double>(held) / rows * 1000 / 1e6;
  state.counters["text_per_1000_rows_MB"] = static_cast<double>(traceBytes()) / rows * 1000 / 1e6;
}
BENCHMARK(BM_RowMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
