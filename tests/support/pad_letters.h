// Scripted pad lists as letters, one letter a pad byte held for some V-blanks, as the sub-game
// scripts of the demo data are written:
//   '.' nothing, 'L' left, 'R' right, 'C' jump, 'l' left and jump, 'r' right and jump.
#pragma once

#include <cstdint>

#include "sim/simulation.h"

namespace testsupport {

inline uint8_t padOfLetter(char letter) {
  switch (letter) {
    case 'L':
      return sim::kPadLeft;
    case 'R':
      return sim::kPadRight;
    case 'C':
      return sim::kPadC;
    case 'l':
      return sim::kPadLeft | sim::kPadC;
    case 'r':
      return sim::kPadRight | sim::kPadC;
    default:
      return 0;
  }
}

// Every letter, in the order the scripts' searches try them.
inline constexpr char kPadLetters[] = {'.', 'L', 'R', 'C', 'l', 'r'};

}  // namespace testsupport
