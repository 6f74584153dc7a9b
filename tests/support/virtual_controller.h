// Game controllers without hardware: SDL's virtual joysticks of the game-controller type, whose
// buttons and axes are SDL's controller buttons and axes in order, and a keyboard whose held keys
// a test sets. Header-only, for suites that link SDL; SDL runs on its dummy video driver.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "app/controls.h"
#include "support/window_fixture.h"

namespace controllertest {

// SDL with video (the dummy driver) and game controllers, shut down after the test. Events of
// devices that were there before the test are dropped, so only the test's own controllers come.
class SdlControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    started_ = true;
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    if (started_) SDL_Quit();
  }

  // Every event waiting now.
  static std::vector<SDL_Event> takeEvents() {
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) events.push_back(event);
    return events;
  }

 private:
  windowtest::ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  bool started_ = false;
};

// One virtual controller, attached when made and detached when destroyed.
class VirtualController {
 public:
  explicit VirtualController(const char* name = "Test Pad") {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    instance_ = SDL_JoystickGetDeviceInstanceID(index);
    // The test's own handle, through which the buttons and axes are set.
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
  }
  ~VirtualController() { unplug(); }
  VirtualController(const VirtualController&) = delete;
  VirtualController& operator=(const VirtualController&) = delete;

  SDL_JoystickID instance() const { return instance_; }
  // The device index it has now (indexes move as devices come and go); -1 once unplugged.
  int deviceIndex() const {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == instance_) return i;
    }
    return -1;
  }
  // The new state is seen after the next event pump (SDL_PollEvent, SDL_GameControllerUpdate).
  void press(int button, bool down = true) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }
  void release(int button) { press(button, false); }
  void axis(int which, int16_t value) { SDL_JoystickSetVirtualAxis(joystick_, which, value); }
  void unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    const int index = deviceIndex();
    if (index >= 0) SDL_JoystickDetachVirtual(index);
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID instance_ = -1;
};

// A keyboard whose held keys the test sets, to put in Controls::keyboard.
struct FakeKeyboard {
  std::array<uint8_t, SDL_NUM_SCANCODES> keys{};
  void hold(int scancode, bool down = true) { keys[scancode] = down ? 1 : 0; }
  void release(int scancode) { hold(scancode, false); }
  app::KeyboardSource source() {
    return [this] { return app::KeyboardState{keys.data(), static_cast<int>(keys.size())}; };
  }
};

// A key-down event as SDL sends it.
inline SDL_Event keyDown(int scancode, bool repeat = false, uint16_t mod = KMOD_NONE) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  event.key.keysym.mod = mod;
  return event;
}

// A controller button-down event as SDL sends it.
inline SDL_Event buttonDown(int button, SDL_JoystickID which = 0) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_CONTROLLERBUTTONDOWN;
  event.cbutton.which = which;
  event.cbutton.button = static_cast<uint8_t>(button);
  event.cbutton.state = SDL_PRESSED;
  return event;
}

}  // namespace controllertest
