// The console's 16.16 fixed-point values as the state holds them: a 32-bit long (positions and
// speeds of the hero) kept sign-extended, whole pixels in bits 16..31. Sums wrap at 32 bits, as
// the console's adds do; nothing here can overflow a signed type.
#pragma once

#include <cstdint>

namespace sim {

// A value's low 32 bits read back as the signed long the console holds.
constexpr int64_t asLong(uint64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// The 32-bit sum of two longs.
constexpr int64_t addLong(int64_t a, int64_t b) {
  return asLong(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// The whole part (bits 16..31) as a signed 16-bit value.
constexpr int64_t wholePart(int64_t fixed) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(fixed) >> 16));
}

// The fraction (bits 0..15).
constexpr int64_t fractionPart(int64_t fixed) {
  return static_cast<int64_t>(static_cast<uint64_t>(fixed) & 0xFFFFu);
}

// The value with its whole part replaced by the low 16 bits of `whole`, the fraction kept.
constexpr int64_t withWholePart(int64_t fixed, int64_t whole) {
  return asLong((static_cast<uint64_t>(whole) & 0xFFFFu) << 16 |
                static_cast<uint64_t>(fractionPart(fixed)));
}

// The value with its fraction dropped.
constexpr int64_t withoutFraction(int64_t fixed) {
  return asLong(static_cast<uint64_t>(fixed) & 0xFFFF0000u);
}

// The sum of two values read at 16 bits, signed (a word add of the console).
constexpr int64_t wordSum(int64_t a, int64_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)));
}

// The difference a - b read at 16 bits, signed (a word subtract of the console).
constexpr int64_t wordDiff(int64_t a, int64_t b) {
  return static_cast<int16_t>(
      static_cast<uint16_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
}

// A value read at 16 bits, signed.
constexpr int64_t asWord(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value)));
}

}  // namespace sim
