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
