// Runs the built program as a child process and keeps what it printed and how it ended, either
// to its end at once (also under a file-size limit) or started and left running while a test
// watches it until a chosen moment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testsupport {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, or 0
  std::string out;  // standard output
  std::string err;  // standard error
};

// A child process running the program with the arguments (no shell), from the working folder when
// one is given, its output kept in files until `wait`. A child still running when this is dropped
// is killed. It owns the child and the capture folder.
class StartedProgram {
 public:
  StartedProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                 const std::filesystem::path& workingFolder = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  pid_t pid() const { return pid_; }  // -1 when it could not be started
  // Sends the signal to the child while it runs.
  void kill(int signal);
  // Waits for the child's end and collects what it printed.
  ProgramRun wait();

 private:
  TempDir capture_;
  pid_t pid_ = -1;
};

// Runs the program to its end (see StartedProgram).
ProgramRun runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workingFolder = {});

// Runs the program to its end under a file-size limit of `blocks` blocks (`ulimit -f`, 512 or
// 1024 bytes each, whichever the shell counts in), through /bin/sh.
ProgramRun runUnderFileLimit(const std::filesystem::path& program,
                             const std::vector<std::string>& args, int blocks);

// Asks `ready` every few milliseconds until it says true or the time is up; what it said last.
// For a test that stops a started program once it has reached a chosen moment.
bool waitUntil(const std::function<bool()>& ready,
               std::chrono::milliseconds limit = std::chrono::seconds(30));

// The built game executable, ${OVORO_BINARY_DIR}/ovoro.
std::filesystem::path ovoroBinary();

}  // namespace testsupport
