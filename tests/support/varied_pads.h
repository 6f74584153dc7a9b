// The pad script of the long runs on the demo data and of the gameplay-ticks benchmark: held
// pad bytes that walk both ways, run, jump, act, look at the inventory and pause now and then,
// each held for 4 to 63 ticks, from a fixed seed. Header-only, so the benchmarks use it too.
#pragma once

#include <cstdint>

namespace testsupport {

class VariedPads {
 public:
  explicit VariedPads(uint32_t seed = 0x6C8E9CF5u) : state_(seed) {}

  uint8_t next() {
    if (hold_ == 0) {
      state_ ^= state_ << 13;
      state_ ^= state_ >> 17;
      state_ ^= state_ << 5;
      // Mostly walking and jumping; now and then B, A (the inventory), DOWN, UP and START.
      static constexpr uint8_t kPads[] = {0x08, 0x08, 0x08, 0x04, 0x04, 0x28, 0x24, 0x20,
                                          0x18, 0x14, 0x10, 0x01, 0x09, 0x02, 0x00, 0x00,
                                          0x0A, 0x06, 0x40, 0x80, 0x29, 0x08, 0x04, 0x20};
      pad_ = kPads[state_ % sizeof kPads];
      hold_ = 4 + static_cast<int>((state_ >> 8) % 60);
      // START and A are pressed, not held.
      if (pad_ == 0x80 || pad_ == 0x40) hold_ = 2;
    }
    --hold_;
    return pad_;
  }

 private:
  uint32_t state_;
  uint8_t pad_ = 0;
  int hold_ = 0;
};

}  // namespace testsupport
