// The sound tools as the program runs them from its command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
