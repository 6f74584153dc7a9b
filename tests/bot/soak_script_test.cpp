// The soak script's arguments: a count that is not a whole number in its range, an option without
// its value or a word that is no option ends the script before any seed runs, with a line saying
// what is wrong and the usage line, status 2. (The soak itself runs as the soak_bot_* tests.)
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
      {{"--jobs", "0"},
       "soak-bot: --jobs must be a whole number from 1 to 999999999 (it is \"0\")"},
      // No seed leaves no result to total.
      {{"--seeds", "0"},
       "soak-bot: --seeds must be a whole number from 1 to 999999999 (it is \"0\")"},
      {{"--jobs", ""}, "soak-bot: --jobs must be a whole number from 1 to 999999999 (it is \"\")"},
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

}  // namespace
