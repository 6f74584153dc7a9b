// The sound check and the Z80 trace on a sound trace the trace recorder wrote of a demo run
// (traces/demo_run, recorded as README.md says): the upload, one driver tick a V-blank for 280
// V-blanks, the area's song and three effects. Both tools run in-process and as the built program
// runs them; a copy with one Z80 write changed fails at that write's frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/log_capture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "tools/sound/sound_tools.h"

namespace {

const std::filesystem::path kRoot = OVORO_SOURCE_DIR;
const std::filesystem::path kTrace = kRoot / "tests/sound_tools/traces/demo_run";

// The check's line on the recorded trace: every write equal.
std::string checkLine(const std::filesystem::path& folder) {
  return folder.string() +
         ": 280 V-blanks, 4 calls; Z80 RAM writes: original 15976, port 15976, equal 15976\n";
}

// The trace with the first Z80 write of V-blank 249 (the song playing) changed, in dir/changed.
constexpr int kChangedFrame = 249;
std::filesystem::path writeChangedCopy(const testsupport::TempDir& dir) {
  std::string z80 = testsupport::slurp(kTrace / "z80.jsonl");
  const size_t line = z80.find("\n[" + std::to_string(kChangedFrame) + ",");
  EXPECT_NE(line, std::string::npos);
  const size_t valueAt = z80.find(",1,", line) + 3;
  const size_t end = z80.find(']', valueAt);
  const int value = std::stoi(z80.substr(valueAt, end - valueAt)) ^ 1;
  z80.replace(valueAt, end - valueAt, std::to_string(value));
  dir.write("changed/calls.jsonl", testsupport::slurp(kTrace / "calls.jsonl"));
  dir.write("changed/z80.jsonl", z80);
  return dir / "changed";
}

// Every line of the file begins with a cycle count no smaller than the one before; the count of
// lines.
size_t expectRisingCycles(const std::filesystem::path& path) {
  const std::string text = testsupport::slurp(path);
  long long previous = 0;
  size_t lines = 0;
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    long long cycle = 0;
    EXPECT_EQ(std::sscanf(text.c_str() + at, "%lld", &cycle), 1) << path;
    EXPECT_GE(cycle, previous) << path << " line " << lines + 1;
    previous = cycle;
    ++lines;
  }
  return lines;
}

// What the Z80 trace wrote: the upload's writes at V-blank 1 first, the driver's resets, the end
// after the last V-blank, and the chip writes with rising cycles.
void expectZ80Files(const std::filesystem::path& out) {
  const std::string in = testsupport::slurp(out / "z80_in.txt");
  EXPECT_EQ(in.rfind("71364 W 0 ", 0), 0u);
  EXPECT_NE(in.find(" R\n"), std::string::npos);
  EXPECT_TRUE(in.ends_with("\n20053284 E\n"));
  expectRisingCycles(out / "z80_in.txt");
  EXPECT_GT(expectRisingCycles(out / "ym_port.txt"), 10000u);
}

TEST(RecordedSoundTrace, TheCheckPassesAndAChangedWriteFailsAtItsFrame) {
  int status = -1;
  EXPECT_EQ(testsupport::stdoutOf([&] { status = app::checkSound(kRoot, kTrace); }),
            checkLine(kTrace));
  EXPECT_EQ(status, 0);

  testsupport::TempDir dir;
  const std::filesystem::path changed = writeChangedCopy(dir);
  const std::string out = testsupport::stdoutOf([&] { status = app::checkSound(kRoot, changed); });
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("\n  frame " + std::to_string(kChangedFrame) + "\n  original: "),
            std::string::npos)
      << out;
}

TEST(RecordedSoundTrace, TheZ80TraceWritesTheZ80sInputAndTheChipWrites) {
  testsupport::TempDir dir;
  int status = -1;
  const std::string out =
      testsupport::stdoutOf([&] { status = app::z80Trace(kRoot, kTrace, dir / "out"); });
  ASSERT_EQ(status, 0);
  EXPECT_NE(out.find(": 280 V-blanks, 4 calls, 20053284 T-states; "), std::string::npos) << out;
  expectZ80Files(dir / "out");
}

TEST(RecordedSoundTrace, TheProgramChecksAndTracesIt) {
  const std::string root = kRoot.string();
  const testsupport::ProgramRun check = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--data", root, "--check-sound", kTrace.string()});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, checkLine(kTrace));

  testsupport::TempDir dir;
  const std::filesystem::path changed = writeChangedCopy(dir);
  const testsupport::ProgramRun failed = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--data", root, "--check-sound", changed.string()});
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_NE(failed.out.find("\n  frame " + std::to_string(kChangedFrame) + "\n"), std::string::npos)
      << failed.out;

  const testsupport::ProgramRun z80 = testsupport::runProgram(
      testsupport::ovoroBinary(),
      {"--data", root, "--z80-trace", kTrace.string(), (dir / "z80").string()});
  EXPECT_EQ(z80.status, 0) << z80.err;
  expectZ80Files(dir / "z80");
}

}  // namespace
