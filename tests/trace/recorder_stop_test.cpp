// The trace recorder stopped by a signal or past the file-size limit: a stop removes the trace
// files it was writing (an existing trace keeps its old ones) and leaves the input recording up to
// its last change line, which plays again to that line; a write that fails ends the run with
// "cannot write FILE" and status 1 instead of the signal SIGXFSZ.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/data.h"
#include "app/recording.h"
#include "support/demo_data.h"
#include "support/log_capture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "tools/trace/trace_recorder.h"

namespace {

using testsupport::slurp;

const std::filesystem::path kRecorder =
    std::filesystem::path(OVORO_BINARY_DIR) / "ovoro_trace_recorder";

// A walk to the right with the inventory opened on the way and the scroll taken, for `ticks`
// ticks, its input recording in the trace folder.
std::vector<std::string> walkArgs(const std::filesystem::path& trace, int64_t ticks) {
  return {"--data",
          OVORO_SOURCE_DIR,
          "--out",
          trace.string(),
          "--new-game",
          "--script",
          "1:08,30:48,31:08,120:00,125:10,126:00",
          "--answer-screens",
          "--ticks",
          std::to_string(ticks),
          "--inputs",
          (trace / "inputs.txt").string()};
}

// The size of the file's temporary file beside it (0 when there is none).
uintmax_t partSize(const std::filesystem::path& folder, const std::string& name) {
  for (const std::filesystem::path& part : testsupport::partFilesIn(folder)) {
    if (part.filename().string().rfind(name + ".part", 0) == 0) {
      std::error_code code;
      const uintmax_t size = std::filesystem::file_size(part, code);
      return code ? 0 : size;
    }
  }
  return 0;
}

TEST(RecorderStop, AStopKeepsTheOldTraceAndTheInputsUpToTheirLastChangeLine) {
  const char* kOld[] = {"state.jsonl", "calls.jsonl", "z80.jsonl"};
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir dir;
    const std::filesystem::path trace = dir / "trace";
    for (const char* name : kOld) dir.write(std::string("trace/") + name, "old\n");
    dir.write("trace/inputs.txt", "OLD\n");
    testsupport::StartedProgram program(kRecorder, walkArgs(trace, 200000));
    // Stopped some 70 rows in, with all three trace files being written.
    ASSERT_TRUE(testsupport::waitUntil([&] {
      return testsupport::partFilesIn(trace).size() == 3 && partSize(trace, "state.jsonl") > 2e6;
    }));
    program.kill(signal);
    const testsupport::ProgramRun run = program.wait();
    EXPECT_EQ(run.signal, signal) << run.err;
    EXPECT_EQ(testsupport::filesIn(trace).size(), 4u);
    for (const char* name : kOld) EXPECT_EQ(slurp(trace / name), "old\n") << name;

    const std::string inputs = slurp(trace / "inputs.txt");
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs.back(), '\n');
    EXPECT_EQ(inputs.find("\nend "), std::string::npos);
    std::optional<app::InputRecording> recording = app::readRecording(trace / "inputs.txt");
    ASSERT_TRUE(recording);
    if (signal != SIGTERM) continue;

    // Played again from a new game, it runs its ticks up to its last change line.
    std::optional<Data> data = testsupport::demoData();
    ASSERT_TRUE(data);
    app::TraceRecording again;
    again.out = dir / "again";
    again.newGame = true;
    again.recording = recording;
    int status = -1;
    const std::string out = testsupport::stdoutOf([&] { status = app::recordTrace(*data, again); });
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(": " + std::to_string(recording->ticks.size()) + " ticks, "),
              std::string::npos)
        << out;
  }
}

// Past the file-size limit the run ends within a tick with the line naming the file that failed
// and status 1; the trace files are dropped together, the input recording ends whole.
TEST(RecorderStop, AWritePastTheFileSizeLimitFailsWithALine) {
  testsupport::TempDir dir;
  const std::filesystem::path trace = dir / "trace";
  const testsupport::ProgramRun run =
      testsupport::runUnderFileLimit(kRecorder, walkArgs(trace, 200000), 1000);
  EXPECT_EQ(run.status, 1) << run.signal << " " << run.err;
  EXPECT_EQ(run.out, "");
  std::vector<std::string> errors;
  for (const std::string& line : testsupport::linesOf(run.err)) {
    if (line.rfind("[info] ", 0) != 0) errors.push_back(line);
  }
  EXPECT_EQ(errors,
            std::vector<std::string>{"[error] cannot write " + (trace / "state.jsonl").string()});
  EXPECT_EQ(testsupport::filesIn(trace), std::vector<std::filesystem::path>{trace / "inputs.txt"});
  std::optional<app::InputRecording> recording = app::readRecording(trace / "inputs.txt");
  ASSERT_TRUE(recording);
  EXPECT_EQ(recording->endReason, "a trace file could not be written");
}

}  // namespace
