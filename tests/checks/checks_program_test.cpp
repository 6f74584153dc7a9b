// The checks as the program runs them from its command line, and the menu check stopped while its
// save is written.
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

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

// The menu check keeps its save in a folder of its own in the system's temporary folder: a stop
// that comes the moment that folder is made ends the run by that signal, and only once the folder
// is gone again. The check runs on this test's processor at the lowest priority, so that the
// folder's appearance hands the processor to the test, which stops the check before it can go on.
TEST(ChecksProgram, AStopWhileTheMenuCheckSavesLeavesNoFolderBehind) {
  const std::string data = testsupport::kDemoData.string();
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int processor = 0;
  while (processor < CPU_SETSIZE && !CPU_ISSET(processor, &before)) ++processor;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(processor, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir temporary;
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, temporary.path().c_str(), IN_CREATE), 0);
    testsupport::StartedProgram program(
        "/usr/bin/env",
        {"TMPDIR=" + temporary.path().string(), "taskset", "-c", std::to_string(processor), "nice",
         "-n", "19", testsupport::ovoroBinary().string(), "--data", data, "--check-menu"});
    // Stopped as soon as the save's folder appears.
    pollfd ready{watch, POLLIN, 0};
    const bool made = poll(&ready, 1, 60000) == 1;
    program.kill(signal);
    const testsupport::ProgramRun run = program.wait();
    close(watch);
    ASSERT_TRUE(made) << run.out << run.err;
    EXPECT_EQ(run.signal, signal) << run.out << run.err;
    EXPECT_EQ(run.out.find("the menu's checks pass"), std::string::npos) << run.out;
    EXPECT_EQ(testsupport::filesIn(temporary.path()), std::vector<std::filesystem::path>{});
  }
  sched_setaffinity(0, sizeof before, &before);
}

}  // namespace
