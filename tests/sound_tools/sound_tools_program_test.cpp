// The sound tools as the program runs them from its command line, also stopped by a signal and
// under a file-size limit.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::string kData = OVORO_SOURCE_DIR;

TEST(SoundToolsProgram, TheModesRunFromTheCommandLine) {
  testsupport::TempDir dir;
  const std::string wav = (dir / "tune.wav").string();
  const testsupport::ProgramRun render = testsupport::runProgram(
      testsupport::ovoroBinary(),
      {"--data", kData, "--sound-wav", wav, "--tune", "2", "--seconds", "0.5", "--effect", "3@4"});
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_EQ(render.out.rfind(wav + ": 0.5 s, command 2, 1 effects, peak ", 0), 0u) << render.out;

  const testsupport::ProgramRun refused = testsupport::runProgram(
      testsupport::ovoroBinary(),
      {"--data", kData, "--sound-wav", (dir / "nan.wav").string(), "--seconds", "nan"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--seconds nan"), std::string::npos) << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "nan.wav"));

  const std::string trace = kData + "/tests/sound_tools/traces/short";
  const testsupport::ProgramRun check = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--data", kData, "--check-sound", trace});
  EXPECT_EQ(check.status, 0) << check.out << check.err;

  const testsupport::ProgramRun z80 = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--data", kData, "--z80-trace", trace, (dir / "z80").string()});
  EXPECT_EQ(z80.status, 0) << z80.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "z80/ym_port.txt"));
}

TEST(SoundToolsProgram, AZ80TraceWithoutAnOutputFolderWritesNothing) {
  testsupport::TempDir dir;
  const std::string trace = kData + "/tests/sound_tools/traces/short";
  const testsupport::ProgramRun run = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--data", kData, "--z80-trace", trace}, dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--z80-trace: expected a trace folder and an output folder\n"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(testsupport::filesIn(dir.path()).empty());
}

// A run stopped by Ctrl+C or a termination request removes the files it was writing and ends by
// that signal: a long render, and a Z80 trace whose second row lies some 7 minutes of running
// after its upload.
TEST(SoundToolsProgram, AStoppedRunLeavesNoTemporaryFile) {
  struct Case {
    const char* mode;
    int signal;
  };
  const Case kCases[] = {
      {"--sound-wav", SIGTERM}, {"--sound-wav", SIGINT}, {"--z80-trace", SIGTERM}};
  for (const Case& c : kCases) {
    testsupport::TempDir dir;
    std::vector<std::string> args{"--data", kData, c.mode};
    size_t parts = 1;
    if (std::string(c.mode) == "--sound-wav") {
      args.insert(args.end(),
                  {(dir / "out/term.wav").string(), "--tune", "3", "--seconds", "20000"});
    } else {
      dir.write("trace/calls.jsonl",
                "{\"frame\": 1, \"addr\": \"739A0\", \"D0\": \"0\"}\n"
                "{\"frame\": 16777216, \"addr\": \"739AC\", \"D0\": \"0\"}\n");
      args.insert(args.end(), {(dir / "trace").string(), (dir / "out").string()});
      parts = 2;
    }
    testsupport::StartedProgram program(testsupport::ovoroBinary(), args);
    // Stopped once it writes: its temporary files are there.
    for (int wait = 0; wait < 600 && testsupport::partFilesIn(dir / "out").size() < parts; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(testsupport::partFilesIn(dir / "out").size(), parts) << c.mode;
    program.kill(c.signal);
    const testsupport::ProgramRun run = program.wait();
    EXPECT_EQ(run.signal, c.signal) << c.mode << " " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(testsupport::filesIn(dir / "out").empty()) << c.mode;
  }
}

// Past the file-size limit a write fails as a write, with the line naming the file and status 1,
// instead of the signal that ends the program; nothing is left in the folder.
TEST(SoundToolsProgram, AWritePastTheFileSizeLimitFailsWithALine) {
  const std::string trace = kData + "/tests/sound_tools/traces/demo_run";
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  testsupport::TempDir dir;
  const Case kCases[] = {
      {{"--sound-wav", (dir / "out/big.wav").string(), "--seconds", "5"}, "out/big.wav"},
      {{"--z80-trace", trace, (dir / "out").string()}, "out/z80_in.txt"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> args{"--data", kData};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testsupport::ProgramRun run =
        testsupport::runUnderFileLimit(testsupport::ovoroBinary(), args, 20);
    EXPECT_EQ(run.status, 1) << c.named << " " << run.signal;
    std::vector<std::string> errors;
    for (const std::string& line : testsupport::linesOf(run.err)) {
      if (line.rfind("[info] ", 0) != 0) errors.push_back(line);
    }
    EXPECT_EQ(errors, std::vector<std::string>{"[error] cannot write " + (dir / c.named).string()});
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(testsupport::filesIn(dir / "out").empty()) << c.named;
  }
}

}  // namespace
