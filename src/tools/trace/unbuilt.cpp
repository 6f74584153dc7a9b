// Routines of the trace tools that are not built yet: each stops with a line naming it.
#include <cstdio>

#include "core/log.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_options.h"
#include "tools/trace/trace_logs.h"
#include "tools/trace/trace_recorder.h"
#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace app {

namespace {
void unbuilt(const char* routine) {
  logMessage(kLogError, "%s is not built yet", routine);
}
}  // namespace

void setReplayRenderers(ReplayOptions&, Data&) {
  unbuilt("setReplayRenderers");
}

std::string TraceRow::where() const {
  return file() + ":" + std::to_string(line_);
}
const TraceRow::Field* TraceRow::find(size_t) const {
  return nullptr;
}
std::optional<int64_t> TraceRow::scalar(size_t) const {
  return std::nullopt;
}
std::optional<std::vector<uint8_t>> TraceRow::bytes(size_t) const {
  return std::nullopt;
}
std::optional<std::string> TraceRow::hexText(size_t) const {
  return std::nullopt;
}
bool TraceRow::has(std::string_view) const {
  return false;
}
std::optional<int64_t> TraceRow::scalar(std::string_view) const {
  return std::nullopt;
}
std::optional<std::string> TraceRow::hexText(std::string_view) const {
  return std::nullopt;
}
std::vector<size_t> TraceRow::fieldIndices() const {
  return {};
}
size_t TraceRow::heldBytes() const {
  return 0;
}
std::optional<TraceRow> parseTraceRow(const nlohmann::json&, std::shared_ptr<const std::string>,
                                      size_t, std::string& error) {
  error = "parseTraceRow is not built yet";
  return std::nullopt;
}
std::optional<TraceRow> parseTraceRow(std::string_view, const std::string&, size_t,
                                      std::string& error) {
  error = "parseTraceRow is not built yet";
  return std::nullopt;
}
TraceRows readTraceRows(const std::filesystem::path&) {
  TraceRows rows;
  rows.error = "readTraceRows is not built yet";
  return rows;
}
TraceRows readTraceRowsText(std::string_view, const std::string&) {
  TraceRows rows;
  rows.error = "readTraceRowsText is not built yet";
  return rows;
}

void loadTraceState(const TraceRow&, sim::GameState&) {
  unbuilt("loadTraceState");
}
std::string loadProblem(const TraceRow&) {
  return "loadProblem is not built yet";
}
std::vector<std::string> compareTraceState(const sim::GameState&, const TraceRow&, bool) {
  return {"compareTraceState is not built yet"};
}
const std::array<FixtureField, 12> fixtureFields = {};
std::vector<Fixture> parsePokes(std::string_view, std::string& error) {
  error = "parsePokes is not built yet";
  return {};
}
bool applyFixture(const Fixture&, sim::GameState&) {
  return false;
}
bool pokeDue(const Fixture&, int64_t) {
  return false;
}

TraceCalls readTraceCalls(const std::filesystem::path&, LogRows) {
  TraceCalls calls;
  calls.error = "readTraceCalls is not built yet";
  return calls;
}
SoundSteps soundSteps(const std::vector<TraceCall>&) {
  return {};
}
SpriteLogRead readSpriteLog(const std::filesystem::path&) {
  SpriteLogRead log;
  log.error = "readSpriteLog is not built yet";
  return log;
}

GoldenResult compareGoldenPicture(const std::filesystem::path&, const std::string&,
                                  const std::optional<render::Frame>&) {
  unbuilt("compareGoldenPicture");
  return GoldenResult::kCannotCompare;
}
bool compareGolden(const std::filesystem::path&, const std::string&,
                   const std::optional<render::Frame>&) {
  unbuilt("compareGolden");
  return true;
}
int compareRowPicture(const ReplayOptions&, const sim::Simulation&, int64_t, int&) {
  unbuilt("compareRowPicture");
  return 1;
}
bool compareScreenGoldens(const ReplayOptions&, const sim::Simulation&, int64_t, int&) {
  unbuilt("compareScreenGoldens");
  return true;
}
std::string numberedName(const char*, int64_t) {
  return {};
}
bool writeGolden(const std::filesystem::path&, const std::string&, const render::Frame&,
                 nlohmann::json) {
  unbuilt("writeGolden");
  return false;
}

int recordTrace(Data&, const TraceRecording&) {
  unbuilt("recordTrace");
  return 2;
}

}  // namespace app
