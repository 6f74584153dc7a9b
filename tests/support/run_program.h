// Runs the built program as a child process and keeps what it printed and how it ended, either
// to its end at once or started and left running while a test watches it.
#pragma once

#include <sys/types.h>

#include <filesystem>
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

// The built game executable, ${OVORO_BINARY_DIR}/ovoro.
std::filesystem::path ovoroBinary();

}  // namespace testsupport
