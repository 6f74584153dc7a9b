#include "tools/viewer.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/data.h"
#include "core/argb.h"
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

int runViewer(Data& data, int area, bool windowed, int quitAfterFrames) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    logMessage(kLogError, "SDL_Init: %s", SDL_GetError());
    return 1;
  }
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

  int camera = 0;
  bool redraw = true;
  std::optional<render::Frame> picture;
  int presented = 0;
  bool running = true;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        running = false;
      } else if (event.type == SDL_KEYDOWN) {
        const SDL_Keycode key = event.key.keysym.sym;
        const int direction = key == SDLK_PAGEUP ? 1 : key == SDLK_PAGEDOWN ? -1 : 0;
        if (key == SDLK_ESCAPE) {
          running = false;
        } else if (key == SDLK_F11 || (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
          presenter->toggleFullscreen();
        } else if (direction != 0) {
          const int next = viewerStepArea(data.world, area, direction);
          if (next != area) {
            area = next;
            camera = 0;
            redraw = true;
          }
        }
      }
    }

    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const int limit = viewerCameraLimit(data.world, area);
    if (viewerMoveCamera(camera, limit, keys[SDL_SCANCODE_LEFT], keys[SDL_SCANCODE_RIGHT],
                         keys[SDL_SCANCODE_LSHIFT])) {
      redraw = true;
    }
    if (redraw) {
      picture = renderArea(data, area, camera, {});
      if (!picture) {
        presenter.reset();
        SDL_Quit();
        return 1;
      }
      redraw = false;
    }
    presenter->present(frameToArgb(*picture));
    if (quitAfterFrames > 0 && ++presented >= quitAfterFrames) running = false;
  }
  if (quitAfterFrames > 0) logMessage(kLogInfo, "presented %d frames", presented);
  presenter.reset();
  SDL_Quit();
  return 0;
}

}  // namespace app
