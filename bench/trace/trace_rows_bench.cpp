// Trace rows: reading and checking the rows of a recorded trace, loading a recorded row into a
// state and comparing a state with it, and the memory the read rows hold against their text.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "core/files.h"
#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace {

const std::filesystem::path kTrace =
    std::filesystem::path(OVORO_SOURCE_DIR) / "tests/trace/fixtures/game/state.jsonl";

const std::string& traceText() {
  static const std::string text = readText(kTrace).value_or("");
  return text;
}

// Rows read and checked from the text of the game fixture (538 rows of about 29 KB).
void BM_ReadAndCheckRows(benchmark::State& state) {
  const std::string& text = traceText();
  size_t rows = 0;
  for (auto _ : state) {
    app::TraceRows read = app::readTraceRowsText(text, "state.jsonl");
    rows += read.steps.size();
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(static_cast<int64_t>(rows));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadAndCheckRows)->Unit(benchmark::kMillisecond);

// One recorded game step loaded into a default state and compared with a state equal to it.
void BM_LoadAndCompareRow(benchmark::State& state) {
  app::TraceRows read = app::readTraceRowsText(traceText(), "state.jsonl");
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

// The memory the read rows hold, per 1,000 rows, against the text they were read from.
void BM_RowMemory(benchmark::State& state) {
  const std::string& text = traceText();
  size_t held = 0;
  size_t rows = 0;
  for (auto _ : state) {
    app::TraceRows read = app::readTraceRowsText(text, "state.jsonl");
    held = read.steps.capacity() * sizeof(app::TraceRow);
    for (const app::TraceRow& row : read.steps) held += row.heldBytes() - sizeof(app::TraceRow);
    rows = read.steps.size();
  }
  if (rows == 0) return;
  state.counters["held_per_1000_rows_MB"] = static_cast<double>(held) / rows * 1000 / 1e6;
  state.counters["text_per_1000_rows_MB"] = static_cast<double>(text.size()) / rows * 1000 / 1e6;
}
BENCHMARK(BM_RowMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
