// The checks as the program runs them from its command line.
#include <gtest/gtest.h>

#include <string>

#include "support/demo_data.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

TEST(ChecksProgram, TheMenuAndDemoChecksRunFromTheCommandLine) {
  testsupport::TempDir user;
  const std::string data = testsupport::kDemoData.string();
  const testsupport::ProgramRun menu =
      testsupport::runProgram(testsupport::ovoroBinary(), {"--data", data, "--check-menu"});
  EXPECT_EQ(menu.status, 0) << menu.err;
  EXPECT_TRUE(menu.out.ends_with("teleport: 18 of 18 places safe\nthe menu's checks pass\n"))
      << menu.out;

  const testsupport::ProgramRun demo = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--data", data, "--user", user.path().string(), "--check-demo"});
  EXPECT_EQ(demo.out.rfind("demo: ", 0), 0u) << demo.out << demo.err;
  EXPECT_TRUE(demo.status == 0 || demo.status == 1) << demo.status;
}

}  // namespace
