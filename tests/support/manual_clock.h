// A manual clock for the window loops' pacing tests: the counter is a number the test moves (a
// fake window's present moves it by what the present took), a wait moves it to the wait's end, and
// once the counter reaches the end the queue hands out the window's close event. Header only,
// for the suites that link SDL.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "app/loop_clock.h"

namespace testsupport {

class ManualClock : public app::RunnerClock {
 public:
  ManualClock(uint64_t& now, uint64_t end) : now_(now), end_(end) {}

  uint64_t counter() override { return now_; }
  bool pollEvent(SDL_Event& event) override {
    if (now_ < end_ || closed_) return false;
    closed_ = true;
    event = SDL_Event{};
    event.type = SDL_QUIT;
    return true;
  }
  bool waitEvent(SDL_Event&, uint64_t until) override {
    if (until > now_) {
      waited += until - now_;
      now_ = until;
    }
    return false;
  }

  // Counts spent waiting.
  uint64_t waited = 0;

 private:
  uint64_t& now_;
  uint64_t end_;
  bool closed_ = false;
};

// The counter after a present that began at `now`, on a clock of `frequency` counts a second: a
// millisecond later, or, where the display holds the swap, at its next refresh (the refreshes
// fall every `period` counts from `started`).
inline uint64_t afterPresent(uint64_t now, bool swapWaits, uint64_t started, uint64_t period,
                             double frequency) {
  if (swapWaits) return started + ((now - started) / period + 1) * period;
  return now + static_cast<uint64_t>(frequency / 1000.0 + 0.5);
}

}  // namespace testsupport
