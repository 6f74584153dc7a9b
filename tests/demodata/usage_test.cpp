// The generator's command line: anything but one folder prints the usage with status 2 and writes
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoDataUsage, OptionsAndWrongCountsPrintTheUsageAndWriteNothing) {
  // Each case is run as the program's whole argument list; the empty string, the empty list and
  // two folders test the count, and the option-like words must not be taken as a folder name.
  const std::vector<std::vector<std::string>> cases = {
      {"--help"}, {"-h"}, {"--output=x"}, {""}, {}, {"a", "b"},
  };
  for (const auto& args : cases) {
    // The empty case is tested first so args[0] is never read from an empty list.
    SCOPED_TRACE(args.empty() ? "no argument" : "\"" + args[0] + "\"");
    // A fresh working folder per case lets the emptiness check below see only this run's writes.
    testsupport::TempDir cwd;
    testsupport::ProgramRun run =
        testsupport::runProgram(fs::path(OVORO_BINARY_DIR) / "ovoro_demodata", args, cwd.path());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("<output folder>"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(cwd.path())) << "something was written";
  }
}

}  // namespace
