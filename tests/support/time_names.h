// The names a writer stamps with the local time (a screenshot, an input recording), for this
// second and the next ones: a test that plants something at each of them meets the writer
// whichever second it names its file in. Header only.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace testsupport {

// `format` (strftime) of the local time of this second and the `later` seconds after it.
inline std::vector<std::string> timeNamesFromNow(const char* format, int later = 2) {
  std::vector<std::string> names;
  const std::time_t now = std::time(nullptr);
  for (std::time_t t = now; t <= now + later; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char name[128];
    std::strftime(name, sizeof name, format, &local);
    names.push_back(name);
  }
  return names;
}

}  // namespace testsupport
