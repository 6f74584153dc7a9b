#include "core/log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/log_capture.h"
#include "support/temp_dir.h"

using testsupport::slurp;
using testsupport::TempDir;

namespace {

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { closeLogFile(); }
};

std::string logged(LogLevel level, const std::string& message) {
  return testsupport::stderrOf([&] { logMessage(level, "%s", message.c_str()); });
}

// Runs body in a child process and returns its wait status.
template <typename Body>
int inChild(Body body) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Runs body in a child process as inChild does; its wait status and what it wrote on standard
// error.
struct ChildRun {
  int status = 0;
  std::string err;
};
template <typename Body>
ChildRun inChildKeepingStderr(Body body) {
  int errors[2];
  if (pipe(errors) != 0) return {};
  ChildRun run;
  run.status = inChild([&] {
    dup2(errors[1], STDERR_FILENO);
    body();
  });
  close(errors[1]);
  char block[4096];
  for (ssize_t n; (n = read(errors[0], block, sizeof block)) > 0;) run.err.append(block, size_t(n));
  close(errors[0]);
  return run;
}

const std::regex kCrashLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  crash: (.*)\n)");

}  // namespace

TEST_F(LogTest, LinesOnStandardErrorCarryTheLevelWord) {
  EXPECT_EQ(logged(kLogInfo, "hello"), "[info] hello\n");
  EXPECT_EQ(logged(kLogWarn, "careful"), "[warn] careful\n");
  EXPECT_EQ(logged(kLogError, "broken"), "[error] broken\n");
  EXPECT_EQ(logged(7, "odd level"), "[error] odd level\n");
}

TEST_F(LogTest, LongMessagesAreCutTo2047Bytes) {
  std::string line = logged(kLogInfo, std::string(3000, 'x'));
  EXPECT_EQ(line, "[info] " + std::string(2047, 'x') + "\n");
}

TEST_F(LogTest, LogFileGetsTimeStampedLinesAndTheOldLogMovesAside) {
  TempDir dir;
  auto path = dir / "user/ovoro.log";  // the folder does not exist yet
  ASSERT_TRUE(openLogFile(path));
  EXPECT_EQ(testsupport::stderrOf([] { logMessage(kLogWarn, "first run %d", 1); }),
            "[warn] first run 1\n");
  EXPECT_TRUE(std::regex_match(
      slurp(path), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \[warn\] first run 1\n)")));

  ASSERT_TRUE(openLogFile(path));
  EXPECT_EQ(slurp(path), "");
  EXPECT_NE(slurp(dir / "user/ovoro.prev.log").find("first run 1"), std::string::npos);
}

TEST_F(LogTest, NameWithoutExtensionMovesToDotPrev) {
  TempDir dir;
  dir.write("log", "old");
  ASSERT_TRUE(openLogFile(dir / "log"));
  EXPECT_EQ(slurp(dir / "log.prev"), "old");
}

// A link that leads nowhere is something at the path too: it moves aside, and the new log is
// not created where it points. (A link to another name of the log's own folder is two names of
// one file, which the output check refuses.)
TEST_F(LogTest, DanglingLinkMovesAsideLikeAFile) {
  TempDir dir;
  std::filesystem::create_directories(dir / "user");
  std::filesystem::create_symlink(dir / "elsewhere.txt", dir / "user/ovoro.log");
  ASSERT_TRUE(openLogFile(dir / "user/ovoro.log"));
  logMessage(kLogInfo, "fresh");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "user/ovoro.prev.log"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "user/ovoro.log"));
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.txt"));
  EXPECT_NE(slurp(dir / "user/ovoro.log").find("[info] fresh"), std::string::npos);
}

TEST_F(LogTest, FailedOpenKeepsThePreviousLogFile) {
  TempDir dir;
  auto first = dir / "a.log";
  ASSERT_TRUE(openLogFile(first));
  dir.write("blocker", "a file where a folder should be");
  std::string err = testsupport::stderrOf([&] {
    EXPECT_FALSE(openLogFile(dir / "blocker/b.log"));
    logMessage(kLogInfo, "still here");
  });
  EXPECT_NE(err.find("[error] could not write the log file "), std::string::npos);
  EXPECT_NE(slurp(first).find("[info] still here"), std::string::npos);
}

// A log past the file-size limit (as on a full disk) keeps its last whole line, says once on
// standard error that it could not be written, and takes no more lines; standard error takes
// them all.
TEST_F(LogTest, ALogPastTheFileSizeLimitEndsWithItsLastWholeLineAndSaysSoOnce) {
  TempDir dir;
  const auto path = dir / "ovoro.log";
  constexpr rlim_t kLimit = 1000;
  const auto [status, err] = inChildKeepingStderr([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    openLogFile(path);
    for (int i = 0; i < 40; ++i) logMessage(kLogInfo, "line %02d of the run", i);
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const std::string log = slurp(path);
  EXPECT_GT(log.size(), kLimit - 100);
  EXPECT_LE(log.size(), kLimit);
  ASSERT_TRUE(log.ends_with("\n")) << log;
  const std::vector<std::string> lines = testsupport::linesOf(log);
  for (size_t i = 0; i < lines.size(); ++i) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "[info] line %02zu of the run", i);
    EXPECT_TRUE(lines[i].ends_with(expected)) << lines[i];
  }
  const std::string line = "[error] could not write the log file " + path.string() +
                           " (File too large): it ends with its last whole line, the lines after "
                           "it are on standard error only\n";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find("could not write"), err.rfind("could not write")) << err;
  EXPECT_NE(err.find("[info] line 39 of the run\n"), std::string::npos) << err;
}

TEST_F(LogTest, SegmentationFaultWritesOneCrashLineAndEndsBySignal) {
  TempDir dir;
  int status = inChild([&] {
    openLogFile(dir / "ovoro.log");
    installCrashHandlers(dir.path());
    crashOnPurpose();
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  std::smatch m;
  std::string errors = slurp(dir / "errors.log");
  ASSERT_TRUE(std::regex_match(errors, m, kCrashLine)) << errors;
  EXPECT_EQ(m[1], "signal 11");
  EXPECT_NE(slurp(dir / "ovoro.log").find("  crash: signal 11\n"), std::string::npos);
}

// A crash line that finds no room (past the file-size limit, as on a full disk) is not left in
// part in errors.log nor in the log: each keeps its last whole line, and standard error still
// takes the crash line.
TEST_F(LogTest, ACrashLineWithoutRoomLeavesEachFileWithItsLastWholeLine) {
  TempDir dir;
  constexpr rlim_t kLimit = 1000;
  const std::string earlier = std::string(kLimit - 11, 'e') + "\n";  // ten bytes short
  dir.write("errors.log", earlier);
  const auto log = dir / "ovoro.log";
  const auto [status, err] = inChildKeepingStderr([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    openLogFile(log);
    // One line ending a few bytes short of the limit: "YYYY-MM-DD HH:MM:SS [info] TEXT\n".
    const size_t frame = std::strlen("YYYY-MM-DD HH:MM:SS [info] \n");
    logMessage(kLogInfo, "%s", std::string(kLimit - 5 - frame, 'l').c_str());
    installCrashHandlers(dir.path());
    crashOnPurpose();
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
  EXPECT_EQ(slurp(dir / "errors.log"), earlier);
  const std::string written = slurp(log);
  EXPECT_EQ(written.size(), kLimit - 5);
  EXPECT_TRUE(written.ends_with("lllll\n")) << written;
  EXPECT_NE(err.find("  crash: signal 11\n"), std::string::npos) << err;
}

TEST_F(LogTest, UncaughtExceptionWritesExactlyOneTerminateLine) {
  TempDir dir;
  int status = inChild([&] {
    installCrashHandlers(dir.path());
    // An exception that leaves a thread's function reaches std::terminate.
    std::thread([] { throw std::runtime_error("nobody catches this"); }).join();
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  std::smatch m;
  std::string errors = slurp(dir / "errors.log");
  ASSERT_TRUE(std::regex_match(errors, m, kCrashLine)) << errors;
  EXPECT_EQ(m[1], "std::terminate");
}

TEST_F(LogTest, CrashPathIsCutTo1023Bytes) {
  TempDir dir;
  std::string longFolder = dir.path().string() + "/" + std::string(1100, 'd');
  int status = inChild([&] {
    installCrashHandlers(longFolder);  // the folder cannot be made: the name is too long
    _exit(std::string(crashFilePath()).size() == 1023 ? 0 : 1);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
