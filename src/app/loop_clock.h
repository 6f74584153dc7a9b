// The clock and the event queue as a window's main loop uses them (the game's and the area
// viewer's): the seam a test's manual clock stands in for, SDL's performance counter and event
// queue behind it, the display's refresh period, and the wait of a pass that the display did not
// hold. Header only: both loops link SDL and nothing of each other.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace app {

// The refresh period taken for a display that does not give its refresh rate.
inline constexpr double kDefaultRefreshSeconds = 1.0 / 60.0;

// The clock and the event queue as the main loop uses them: SDL's, or a test's fake.
class RunnerClock {
 public:
  virtual ~RunnerClock() = default;
  // The performance counter.
  virtual uint64_t counter() = 0;
  // The next event of the queue, when there is one.
  virtual bool pollEvent(SDL_Event& event) = 0;
  // Waits until an event comes or the counter reaches `until`; true with the event when one came.
  virtual bool waitEvent(SDL_Event& event, uint64_t until) = 0;
};

// SDL's performance counter and event queue as the loop's clock. A wait ends on the first event
// or at the due counter, rounded up to SDL's whole milliseconds.
class SdlClock : public RunnerClock {
 public:
  SdlClock() : frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

  // Counts a second.
  double frequency() const { return frequency_; }
  uint64_t counter() override { return SDL_GetPerformanceCounter(); }
  bool pollEvent(SDL_Event& event) override { return SDL_PollEvent(&event) != 0; }
  bool waitEvent(SDL_Event& event, uint64_t until) override {
    const uint64_t now = counter();
    if (now >= until) return false;
    const double milliseconds = std::ceil(static_cast<double>(until - now) * 1000.0 / frequency_);
    return SDL_WaitEventTimeout(&event, static_cast<int>(std::min(milliseconds, 1000.0))) != 0;
  }

 private:
  double frequency_;
};

// The refresh period of the display showing the window; the usual one when it does not say.
inline double refreshSeconds(SDL_Window* window) {
  SDL_DisplayMode mode{};
  if (window != nullptr && SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
    return 1.0 / mode.refresh_rate;
  }
  return kDefaultRefreshSeconds;
}

// The display's refresh period in counter counts, and what it says of a pass: a presentation that
// came back sooner than half of it after the pass began was not held by the display (its buffer
// swap does not wait: no vertical sync, a software renderer).
class RefreshPace {
 public:
  // `refreshSeconds` not positive: the usual period.
  RefreshPace(double refreshSeconds, double frequency)
      : RefreshPace((refreshSeconds > 0 ? refreshSeconds : kDefaultRefreshSeconds) * frequency) {}

  // Whole counts, rounded up: a wait of one period reaches the next refresh.
  uint64_t period() const { return period_; }
  // The pass began at `began` and presented by `now`.
  bool unheld(uint64_t began, uint64_t now) const { return now - began < half_; }

 private:
  explicit RefreshPace(double counts)
      : period_(static_cast<uint64_t>(std::ceil(counts))),
        half_(static_cast<uint64_t>(counts / 2)) {}

  uint64_t period_;
  uint64_t half_;
};

// Hands `onEvent` each event that comes until the counter reaches `until` or `running` turns false.
template <typename OnEvent>
void waitForEvents(RunnerClock& clock, uint64_t until, const bool& running, OnEvent&& onEvent) {
  SDL_Event event;
  while (running && clock.counter() < until) {
    if (clock.waitEvent(event, until)) onEvent(event);
  }
}

}  // namespace app
