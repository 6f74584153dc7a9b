// What a call writes to standard error (where every log line goes), for checking error lines, and
// to standard output (where the replays and checks print their findings).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace testsupport {

template <typename Call>
std::string stderrOf(Call&& call) {
  testing::internal::CaptureStderr();
  call();
  return testing::internal::GetCapturedStderr();
}

template <typename Call>
std::string stdoutOf(Call&& call) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  call();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace testsupport
