// The area viewer's steps (the area list, the camera's limit and moves), its loop and the SDL shell
// around it: SDL, the presenter behind the viewer's window seam, and SDL's clock.
#include "tools/viewer.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/data.h"
#include "core/argb.h"
#include "core/files.h"
#include "core/log.h"
#include "render/area_scene.h"
#include "render/presenter/presenter.h"

namespace app {

namespace {

constexpr int kScreenWidth = 320;
constexpr int kBlockPixels = 32;
constexpr int kSlowStep = 2;
constexpr int kFastStep = 8;

}  // namespace

int viewerStepArea(const world::World& world, int current, int direction) {
  const auto& areas = world.areas;
  if (areas.empty()) return current;
  const int count = static_cast<int>(areas.size());
  int index = 0;
  for (int i = 0; i < count; ++i) {
    if (areas[i].id == current) {
      index = i;
      break;
    }
  }
  index = ((index + direction) % count + count) % count;
  return areas[index].id;
}

int viewerCameraLimit(const world::World& world, int area) {
  const world::Area* found = world.area(area);
  if (found == nullptr) return 0;
  const long long limit = static_cast<long long>(found->width) * kBlockPixels - kScreenWidth;
  return limit > 0 ? static_cast<int>(std::min<long long>(limit, 1 << 30)) : 0;
}

bool viewerMoveCamera(int& camera, int limit, bool left, bool right, bool shift) {
  const int step = shift ? kFastStep : kSlowStep;
  bool moved = false;
  if (left && camera > 0) {
    camera = std::max(camera - step, 0);
    moved = true;
  }
  if (right && camera < limit) {
    camera = std::min(camera + step, limit);
    moved = true;
  }
  return moved;
}

AreaViewer::AreaViewer(Data& data, int area, int quitAfterFrames)
    : data_(data), area_(area), quitAfterFrames_(quitAfterFrames) {}

bool AreaViewer::run(ViewerWindow& window, RunnerClock& clock, const Uint8* keys,
                     const RefreshPace& pace) {
  window_ = &window;
  uint64_t began = clock.counter();
  while (running_) {
    SDL_Event event;
    while (clock.pollEvent(event)) onEvent(event);
    if (!pass(keys)) return false;
    ++passes_;
    if (running_ && pace.unheld(began, clock.counter())) {
      // The display did not hold the presentation: presenting again at once would show the same
      // picture and scroll a held arrow faster than the display refreshes.
      ++waits_;
      waitForEvents(clock, began + pace.period(), running_,
                    [this](const SDL_Event& e) { onEvent(e); });
    }
    began = clock.counter();
  }
  return true;
}

void AreaViewer::onEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    running_ = false;
    return;
  }
  if (event.type != SDL_KEYDOWN) return;
  const SDL_Keycode key = event.key.keysym.sym;
  const int direction = key == SDLK_PAGEUP ? 1 : key == SDLK_PAGEDOWN ? -1 : 0;
  if (key == SDLK_ESCAPE) {
    running_ = false;
  } else if (key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
    window_->toggleFullscreen();
  } else if (direction != 0) {
    const int next = viewerStepArea(data_.world, area_, direction);
    if (next != area_) {
      area_ = next;
      camera_ = 0;
      redraw_ = true;
    }
  }
}

bool AreaViewer::pass(const Uint8* keys) {
  const int limit = viewerCameraLimit(data_.world, area_);
  if (viewerMoveCamera(camera_, limit, keys[SDL_SCANCODE_LEFT], keys[SDL_SCANCODE_RIGHT],
                       keys[SDL_SCANCODE_LSHIFT])) {
    redraw_ = true;
  }
  if (redraw_) {
    picture_ = renderArea(data_, area_, camera_, {});
    if (!picture_) return false;
    frameToArgb(*picture_, image_);
    redraw_ = false;
  }
  window_->present(image_);
  ++presented_;
  if (quitAfterFrames_ > 0 && presented_ >= quitAfterFrames_) running_ = false;
  return true;
}

namespace {

// The presenter as the viewer's window.
class PresenterWindow : public ViewerWindow {
 public:
  explicit PresenterWindow(render::Presenter& presenter) : presenter_(presenter) {}
  void present(const ArgbImage& image) override { presenter_.present(image); }
  void toggleFullscreen() override { presenter_.toggleFullscreen(); }

 private:
  render::Presenter& presenter_;
};

}  // namespace

int runViewer(Data& data, int area, bool windowed, int quitAfterFrames) {
  // Ctrl+C and SIGTERM close the viewer through SDL's quit event, as the window's close does.
  leaveQuitSignalsToWindow();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    logMessage(kLogError, "SDL_Init: %s", SDL_GetError());
    return 1;
  }
  removeTemporaryFilesOnStop();
  auto presenter = std::make_unique<render::Presenter>();
  if (!presenter->create("Ovoro Quest", 960, 672, false)) {
    presenter.reset();
    SDL_Quit();
    return 1;
  }
  if (auto icon =
          loadArgbPng(std::filesystem::path(data.root) / "assets/icon/icon_64.png", 64, 64)) {
    presenter->setIcon(*icon);
  }
  if (!windowed) presenter->toggleFullscreen();

  // One pass a presented frame, at the display's refresh: its buffer swap sets the pace where it
  // waits for the display, the viewer's wait where it does not.
  AreaViewer viewer(data, area, quitAfterFrames);
  PresenterWindow window(*presenter);
  SdlClock clock;
  const bool rendered =
      viewer.run(window, clock, SDL_GetKeyboardState(nullptr),
                 RefreshPace(refreshSeconds(presenter->window()), clock.frequency()));
  if (rendered && quitAfterFrames > 0) {
    logMessage(kLogInfo, "presented %d frames", viewer.presentedFrames());
  }
  presenter.reset();
  SDL_Quit();
  return rendered ? 0 : 1;
}

}  // namespace app
