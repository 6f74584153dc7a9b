// The area viewer: a window showing one area of the world as the area render draws it; the arrow
// keys scroll the camera (Left Shift for bigger steps), Page Up and Page Down step through the
// areas that have a map, F11 or Alt+Return toggles full screen, Escape ends. Its loop,
// `AreaViewer`, owns the area, the camera, the last picture and its ARGB image, and presents once a
// pass at the display's refresh; the window, the clock and the keyboard reach it through seams, so
// a test runs it without SDL's window or clock.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "app/loop_clock.h"
#include "core/argb.h"
#include "core/scene.h"
#include "core/world.h"

struct Data;

namespace app {

// The area Page Up (direction +1) or Page Down (-1) selects after `current` in the world's list
// of areas with a map, wrapping at both ends. An area not in the list counts as the list's first.
// With no area in the list there is nowhere to go: `current` stays.
int viewerStepArea(const world::World& world, int current, int direction);

// The largest camera x of the area: its width in pixels less one screen, or 0 when that is not
// positive or the world has no such area.
int viewerCameraLimit(const world::World& world, int area);

// Moves the camera for the held arrow keys by 2 pixels, or 8 with Left Shift: left down to 0,
// then right up to the limit. True when a new picture must be drawn.
bool viewerMoveCamera(int& camera, int limit, bool left, bool right, bool shift);

// The window as the viewer uses it: the presenter, or a test's fake.
class ViewerWindow {
 public:
  virtual ~ViewerWindow() = default;
  // Shows the image and flips.
  virtual void present(const ArgbImage& image) = 0;
  virtual void toggleFullscreen() = 0;
};

// One run of the viewer's loop.
class AreaViewer {
 public:
  // From the area, the camera at 0; with quitAfterFrames above 0 the run ends after that many
  // presented frames.
  AreaViewer(Data& data, int area, int quitAfterFrames);

  // The passes until the viewer ends (Escape, the window's close button, the frame count): each
  // takes the pending events, moves the camera for the arrow keys held in `keys` (SDL's keyboard
  // state, indexed by scancode), renders a picture only when the camera or the area changed, and
  // presents the last one. A pass whose presentation the display did not hold (`pace`) waits for
  // events until the next refresh, so the viewer presents and scrolls once a refresh either way.
  // False when a render gave no picture (the renderer has logged why).
  bool run(ViewerWindow& window, RunnerClock& clock, const Uint8* keys, const RefreshPace& pace);

  int area() const { return area_; }
  int camera() const { return camera_; }
  int presentedFrames() const { return presented_; }
  // Passes run, and how many of them ended waiting for the next refresh.
  int64_t passes() const { return passes_; }
  int64_t waits() const { return waits_; }

 private:
  void onEvent(const SDL_Event& event);
  // Moves the camera, renders when needed and presents; false when the render gave nothing.
  bool pass(const Uint8* keys);

  Data& data_;
  int area_;
  int quitAfterFrames_;
  int camera_ = 0;
  bool redraw_ = true;
  bool running_ = true;
  std::optional<render::Frame> picture_;
  ArgbImage image_;  // the last picture as presented, converted once a render
  ViewerWindow* window_ = nullptr;
  int presented_ = 0;
  int64_t passes_ = 0;
  int64_t waits_ = 0;
};

// Runs the viewer from the area; with quitAfterFrames above 0 it ends after that many presented
// frames. 0 after a normal end, 1 when SDL, the window or a render fails.
int runViewer(Data& data, int area, bool windowed, int quitAfterFrames);

}  // namespace app
