// The local time as text, for the names of the files the game names by the time it makes them
// (input recordings, screenshots) and the time stamps of errors.log. Header only.
#pragma once

#include <ctime>
#include <string>

namespace app {

// strftime's text of the local time `when` (at most 63 bytes); empty when the C library gives no
// local time for it.
inline std::string localTimeText(const char* format, std::time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return "";
  char text[64];
  const size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace app
