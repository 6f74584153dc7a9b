// A fake window and a fake sound output for the game runner: they record what the runner asked
// of them. Header only, without the test framework, so benchmarks use them too.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/game_runner.h"
#include "core/argb.h"

namespace runnertest {

// Records what the runner did to the window.
class FakeWindow : public app::RunnerWindow {
 public:
  void present(const ArgbImage& image) override {
    ++presented;
    last = image;
    if (onPresent) onPresent();
  }
  bool isFullscreen() const override { return fullscreen; }
  void setFullscreen(bool on) override { fullscreen = on; }
  void toggleFullscreen() override { fullscreen = !fullscreen; }
  void setCrt(bool on) override { crt = on; }
  bool renderCrt(const ArgbImage&, int width, int height, std::vector<uint32_t>& pixels) override {
    if (!openGl) return false;
    pixels.assign(static_cast<size_t>(width) * height, 0xFF102030u);
    return true;
  }

  int presented = 0;
  ArgbImage last;
  // Called after each present (a test's display that holds the swap moves its clock here).
  std::function<void()> onPresent;
  bool fullscreen = false;
  bool crt = false;
  bool openGl = false;
};

// Records the locks, volumes and pauses of the sound output.
class FakeOutput : public app::SoundOutput {
 public:
  bool isOpen() const override { return open; }
  void lock() override {
    ++locks;
    locked = true;
  }
  void unlock() override { locked = false; }
  void setVolumes(float e, float m) override {
    effects = e;
    music = m;
  }
  void pause(bool p) override { paused = p; }

  bool open = true;
  bool locked = false;
  int locks = 0;
  float effects = -1;
  float music = -1;
  bool paused = false;
};

}  // namespace runnertest
