// Standard output sent to /dev/null for as long as a QuietStdout lives, so that what a measured
// run prints does not mix with the benchmark's own report (header only; each bench/<suite>
// program includes it from the project root).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace benchdata {

class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
  }
  ~QuietStdout() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, STDOUT_FILENO);
      close(saved_);
    }
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace benchdata
