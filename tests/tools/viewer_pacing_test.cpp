// The area viewer's pace on a manual clock: a display that holds each buffer swap until its
// refresh sets the pace alone, and a present that returns at once makes a pass wait for the next
// refresh instead of presenting again; either way a held arrow scrolls a step a refresh.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "app/data.h"
#include "app/loop_clock.h"
#include "core/argb.h"
#include "support/area_fixture.h"
#include "support/manual_clock.h"
#include "support/temp_dir.h"
#include "tools/viewer.h"

namespace {

constexpr double kFrequency = 1'000'000.0;
constexpr double kRefresh = 1.0 / 60.0;

uint64_t counts(double seconds) {
  return static_cast<uint64_t>(seconds * kFrequency + 0.5);
}

// Counts the presents; each one moves the test's clock by what it took.
class FakeViewerWindow : public app::ViewerWindow {
 public:
  explicit FakeViewerWindow(std::function<void()> onPresent) : onPresent_(std::move(onPresent)) {}
  void present(const ArgbImage& image) override {
    ++presented;
    width = image.width;
    onPresent_();
  }
  void toggleFullscreen() override {}

  int presented = 0;
  int width = 0;

 private:
  std::function<void()> onPresent_;
};

TEST(ViewerPacing, PassesComeOnceARefreshWhetherOrNotTheDisplayHoldsTheSwap) {
  testsupport::TempDir dir;
  testsupport::writeTinyAreaSheet(dir.path());
  // Right held in the tiny area (limit 64): the camera goes 2 pixels a pass, 16 passes to 32.
  std::array<Uint8, SDL_NUM_SCANCODES> keys{};
  keys[SDL_SCANCODE_RIGHT] = 1;
  // The window is closed half a refresh before the 16th.
  const double seconds = 15.5 * kRefresh;
  for (const bool swapWaits : {false, true}) {
    SCOPED_TRACE(swapWaits ? "the swap waits for the display" : "the present returns at once");
    Data tiny(dir.path().string(), testsupport::tinyAreaWorld());
    app::AreaViewer viewer(tiny, 3, 0);
    uint64_t clock = 1000;
    const uint64_t started = clock;
    FakeViewerWindow window([&] {
      clock = testsupport::afterPresent(clock, swapWaits, started, counts(kRefresh), kFrequency);
    });
    testsupport::ManualClock loopClock(clock, started + counts(seconds));
    ASSERT_TRUE(viewer.run(window, loopClock, keys.data(), app::RefreshPace(kRefresh, kFrequency)));
    // Sixteen passes, and the pass of the close event, which still presents.
    EXPECT_EQ(viewer.passes(), 17);
    EXPECT_EQ(window.presented, 17);
    EXPECT_EQ(window.width, 320);
    EXPECT_EQ(viewer.camera(), 34);
    if (swapWaits) {
      EXPECT_EQ(viewer.waits(), 0);
      EXPECT_EQ(loopClock.waited, 0u);
    } else {
      // Every pass but the last waited for the rest of its refresh.
      EXPECT_EQ(viewer.waits(), 16);
      EXPECT_EQ(loopClock.waited, 16 * (counts(kRefresh) - counts(0.001)));
    }
  }
}

}  // namespace
