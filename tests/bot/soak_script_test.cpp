// The soak script's arguments: a count that is not a whole number in its range, an option without
// its value or a word that is no option ends the script before any seed runs, with a line saying
// what is wrong and the usage line, status 2; and OVORO_JOBS, which scripts/jobs.sh reads for the
// build, the tests and the soak: a value that is not a whole number from 1 to 1024 ends each with
// its one line and status 2, before xargs or the compiler sees it. (The soak itself runs as the
// soak_bot_* tests.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::filesystem::path kScript =
    std::filesystem::path(OVORO_SOURCE_DIR) / "scripts/soak-bot.sh";

TEST(SoakScript, ABadArgumentEndsWithTheUsageLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {
      // "xargs -P 0" would run every seed at once.
      {{"--jobs", "0"}, "soak-bot: --jobs must be a whole number from 1 to 1024 (it is \"0\")"},
      // Nor is xargs given more jobs than it takes.
      {{"--jobs", "1025"},
       "soak-bot: --jobs must be a whole number from 1 to 1024 (it is \"1025\")"},
      {{"--jobs", "3000000000"},
       "soak-bot: --jobs must be a whole number from 1 to 1024 (it is \"3000000000\")"},
      // No seed leaves no result to total.
      {{"--seeds", "0"},
       "soak-bot: --seeds must be a whole number from 1 to 999999999 (it is \"0\")"},
      {{"--jobs", ""}, "soak-bot: --jobs must be a whole number from 1 to 1024 (it is \"\")"},
      {{"--seeds", "-3"},
       "soak-bot: --seeds must be a whole number from 1 to 999999999 (it is \"-3\")"},
      {{"--ticks", "1.5"},
       "soak-bot: --ticks must be a whole number from 0 to 999999999 (it is \"1.5\")"},
      {{"--first", "1234567890"},
       "soak-bot: --first must be a whole number from 0 to 999999999 (it is \"1234567890\")"},
      {{"--prefix", "assets/demo/playthrough.txt", "--cuts", "0"},
       "soak-bot: --cuts must be a whole number from 1 to 999999999 (it is \"0\")"},
      {{"--seeds"}, "soak-bot: --seeds needs a value"},
      {{"--seed", "3"}, "soak-bot: unknown argument --seed"},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A program that fails, and failures kept apart, should a bad case ever run seeds.
    std::vector<std::string> args = {kScript.string(), "--program", "/bin/false", "--keep",
                                     (dir / "failures").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testsupport::ProgramRun run = testsupport::runProgram("/bin/bash", args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> lines = testsupport::linesOf(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_EQ(lines[0], c.line);
    EXPECT_EQ(lines[1].rfind("usage: ", 0), 0u) << lines[1];
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "failures"));
}

// Runs the script with OVORO_JOBS set to the value.
testsupport::ProgramRun withJobs(const std::string& value, std::vector<std::string> script) {
  std::vector<std::string> args = {"OVORO_JOBS=" + value, "bash"};
  args.insert(args.end(), script.begin(), script.end());
  return testsupport::runProgram("/usr/bin/env", args);
}

TEST(SoakScript, OvoroJobsIsAWholeNumberFromOneTo1024) {
  const std::string jobs = std::filesystem::path(OVORO_SOURCE_DIR) / "scripts/jobs.sh";
  struct Case {
    const char* value;
    const char* printed;  // null: refused
  };
  const Case cases[] = {
      {"1", "1"},
      {"0004", "4"},
      {"1024", "1024"},
      {"00000000000000000008", "8"},
      {"0", nullptr},
      {"1025", nullptr},
      // Past what xargs takes, and past what the shell's arithmetic holds without wrapping.
      {"3000000000", nullptr},
      {"12345678901234567890", nullptr},
      {"99999999999999999999999", nullptr},
      {"-1", nullptr},
      {" 2", nullptr},
      {"2x", nullptr},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string refusal =
        std::string("OVORO_JOBS must be a whole number from 1 to 1024 (it is \"") + c.value + "\")";
    testsupport::ProgramRun run = withJobs(c.value, {jobs});
    if (c.printed != nullptr) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, std::string(c.printed) + "\n");
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testsupport::linesOf(run.err), std::vector<std::string>{refusal});

    // The soak takes its jobs from the same script when --jobs is not given: the same one line,
    // and no seed run.
    run = withJobs(c.value, {kScript.string(), "--program", "/bin/false", "--seeds", "2", "--keep",
                             (dir / "failures").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(testsupport::linesOf(run.err), std::vector<std::string>{refusal});
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "failures"));
}

}  // namespace
