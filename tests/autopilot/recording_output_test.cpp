// What the program's "--autopilot" leaves of its input recording when it is stopped or its write
// fails: the recording is written once the route has ended, so a stop during the route leaves the
// old file as it was, and a write that fails leaves whole lines only.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testsupport::slurp;

// A stop during the route leaves an existing recording as it was (the log's temporary file, by
// which the test knows the route is playing, is removed).
TEST(AutopilotRecording, AStopDuringTheRouteLeavesTheOldRecording) {
  testsupport::TempDir folder;
  std::string text;
  for (int i = 0; i < 500; ++i) text += "wait 20000\n";
  const std::filesystem::path route = folder.write("long.txt", text);
  const std::filesystem::path out = folder.write("out/rec.txt", "OLD\n");
  testsupport::StartedProgram program(
      testsupport::ovoroBinary(),
      {"--data", OVORO_SOURCE_DIR, "--autopilot", route.string(), "--out", out.string(), "--log",
       (folder / "out/log.txt").string()});
  ASSERT_TRUE(
      testsupport::waitUntil([&] { return !testsupport::partFilesIn(folder / "out").empty(); }));
  program.kill(SIGTERM);
  const testsupport::ProgramRun run = program.wait();
  EXPECT_EQ(run.signal, SIGTERM) << run.err;
  EXPECT_EQ(testsupport::filesIn(folder / "out"), std::vector<std::filesystem::path>{out});
  EXPECT_EQ(slurp(out), "OLD\n");
}

// Past the file-size limit the recording is cut back to its last whole line (a line cut short
// would read back as another pad), and the run ends with the recorder's line and status 1 (its
// summary, past the limit in the captured output, is not looked at).
TEST(AutopilotRecording, AWritePastTheFileSizeLimitLeavesWholeLines) {
  testsupport::TempDir folder;
  std::string text;
  for (int i = 0; i < 240; ++i) text += i % 2 == 0 ? "press L 3\n" : "press R 3\n";
  const std::filesystem::path route = folder.write("route.txt", text);
  const std::filesystem::path whole = folder / "whole.txt";
  const std::filesystem::path cut = folder / "cut.txt";
  const std::vector<std::string> args = {"--data", OVORO_SOURCE_DIR, "--autopilot", route.string(),
                                         "--out"};
  std::vector<std::string> wholeArgs = args;
  wholeArgs.push_back(whole.string());
  testsupport::ProgramRun run = testsupport::runProgram(testsupport::ovoroBinary(), wholeArgs);
  ASSERT_EQ(run.status, 0) << run.err;
  // Longer than any limit the shell may give: 2 blocks of 512 or 1024 bytes.
  ASSERT_GT(slurp(whole).size(), 2048u);

  std::vector<std::string> cutArgs = args;
  cutArgs.push_back(cut.string());
  run = testsupport::runUnderFileLimit(testsupport::ovoroBinary(), cutArgs, 2);
  EXPECT_EQ(run.status, 1) << run.signal << " " << run.err;
  EXPECT_NE(run.err.find("could not write the input recording " + cut.string()), std::string::npos)
      << run.err;
  const std::string written = slurp(cut);
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), '\n');
  EXPECT_EQ(slurp(whole).substr(0, written.size()), written);
}

}  // namespace
