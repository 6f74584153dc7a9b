// The actions and their bindings, key and button names, and the input object that makes the
// console pad byte from the keyboard and the game controllers.
#include "app/controls.h"

#include "core/log.h"

namespace app {

namespace {

// One row per action: its settings-file key, the pad bit it sets (0 for the three hot keys), its
// default keys and its default button (-1 for none). kActions is indexed by the Action value, so
// its rows must stay in the enum's order for actionKey, padBit and Bindings() to agree.
struct ActionRow {
  const char* key;
  uint8_t bit;
  KeyPair keys;
  int32_t button;
};

// Default keys: the arrows, Space and C, Z, X, Return, F5, F8, F1; default buttons A, X, B, BACK.
const ActionRow kActions[kActionCount] = {
    {"move_left", kPadLeft, {SDL_SCANCODE_LEFT, 0}, -1},
    {"move_right", kPadRight, {SDL_SCANCODE_RIGHT, 0}, -1},
    {"move_up", kPadUp, {SDL_SCANCODE_UP, 0}, -1},
    {"move_down", kPadDown, {SDL_SCANCODE_DOWN, 0}, -1},
    {"jump", kPadC, {SDL_SCANCODE_SPACE, SDL_SCANCODE_C}, SDL_CONTROLLER_BUTTON_A},
    {"inventory", kPadA, {SDL_SCANCODE_Z, 0}, SDL_CONTROLLER_BUTTON_X},
    {"use", kPadB, {SDL_SCANCODE_X, 0}, SDL_CONTROLLER_BUTTON_B},
    {"start", kPadStart, {SDL_SCANCODE_RETURN, 0}, SDL_CONTROLLER_BUTTON_BACK},
    {"quick_save", 0, {SDL_SCANCODE_F5, 0}, -1},
    {"quick_load", 0, {SDL_SCANCODE_F8, 0}, -1},
    {"screenshot", 0, {SDL_SCANCODE_F1, 0}, -1},
};

// Every lookup into kActions or the binding arrays by action goes through this bound check first.
bool validAction(int action) {
  return action >= 0 && action < kActionCount;
}

bool holds(const KeyPair& keys, int scancode) {
  return keys.first == scancode || keys.second == scancode;
}

bool buttonHeld(SDL_GameController* controller, int button) {
  return SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) !=
         0;
}

// The directions one controller gives through its D-pad and its left stick, and whether the stick
// alone is pushed past the threshold.
struct Directions {
  bool up = false;
  bool down = false;
  bool left = false;
  bool right = false;
  bool stick = false;
};

// A direction comes from its D-pad button or from the left stick beyond the threshold; SDL's Y
// axis is negative upward, so y < -threshold is up. Example: x = -20000 gives left and stick, x =
// 10000 gives neither.
Directions directionsOf(SDL_GameController* controller) {
  const int x = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
  const int y = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY);
  Directions d;
  d.up = buttonHeld(controller, SDL_CONTROLLER_BUTTON_DPAD_UP) || y < -kStickThreshold;
  d.down = buttonHeld(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN) || y > kStickThreshold;
  d.left = buttonHeld(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT) || x < -kStickThreshold;
  d.right = buttonHeld(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || x > kStickThreshold;
  d.stick =
      x < -kStickThreshold || x > kStickThreshold || y < -kStickThreshold || y > kStickThreshold;
  return d;
}

// The joystick instance id, which the removal event carries and which openController compares so
// one device is not opened twice.
SDL_JoystickID instanceOf(SDL_GameController* controller) {
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
}

}  // namespace

const char* actionKey(int action) {
  return validAction(action) ? kActions[action].key : "";
}

uint8_t padBit(int action) {
  return validAction(action) ? kActions[action].bit : 0;
}

// Relies on the four moves being 0 to 3; every later action, the hot keys included, takes a
// button.
bool takesButton(int action) {
  return action >= kJump;
}

bool isReservedKey(int scancode) {
  return scancode == 0 || scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_F11 ||
         scancode == SDL_SCANCODE_F12;
}

// The four D-pad buttons are contiguous in SDL's button enumeration; rawPad and the menus already
// read them as directions.
bool isReservedButton(int button) {
  return button == -1 || button == SDL_CONTROLLER_BUTTON_START ||
         (button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
}

Bindings::Bindings() {
  for (int action = 0; action < kActionCount; ++action) {
    keys[action] = kActions[action].keys;
    buttons[action] = kActions[action].button;
  }
}

// Swaps rather than duplicates. Example: jump holds {Space, C} and use holds X; binding jump to X
// leaves jump {X, none} and gives use Space, while C is dropped. A former first key of 0 leaves
// the other action without that key.
bool Bindings::bindKey(int action, int scancode) {
  if (isReservedKey(scancode) || !validAction(action)) return false;
  const int32_t old = keys[action].first;
  for (int other = 0; other < kActionCount; ++other) {
    if (other == action) continue;
    if (keys[other].first == scancode) keys[other].first = old;
    if (keys[other].second == scancode) keys[other].second = old;
  }
  keys[action] = {scancode, 0};
  return true;
}

// Example: binding use (B) to A gives jump, which held A, the button B. When the action had no
// button (-1), the other action ends up with none.
bool Bindings::bindButton(int action, int button) {
  if (isReservedButton(button) || !validAction(action) || !takesButton(action)) return false;
  const int32_t old = buttons[action];
  for (int other = 0; other < kActionCount; ++other) {
    if (other != action && buttons[other] == button) buttons[other] = old;
  }
  buttons[action] = button;
  return true;
}

// Scancode 0 never matches, so empty second slots are never taken for a conflict; an except
// outside 0 to 10 excludes nothing.
std::optional<int> Bindings::keyAction(int scancode, int except) const {
  if (scancode == 0) return std::nullopt;
  for (int action = 0; action < kActionCount; ++action) {
    if (action != except && holds(keys[action], scancode)) return action;
  }
  return std::nullopt;
}

std::optional<int> Bindings::buttonAction(int button, int except) const {
  if (button == -1) return std::nullopt;
  for (int action = 0; action < kActionCount; ++action) {
    if (action != except && buttons[action] == button) return action;
  }
  return std::nullopt;
}

std::string keyName(int scancode) {
  if (scancode == 0) return "";
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

// SDL gives scancode 0 for a name it does not know, so an unknown stored name reads back as no
// key.
int keyFromName(const std::string& name) {
  if (name.empty()) return 0;
  return SDL_GetScancodeFromName(name.c_str());
}

std::string buttonName(int button) {
  if (button == -1) return "";
  const char* name =
      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return name != nullptr ? name : "";
}

// SDL gives -1 (the invalid button) for an unknown name, the same value as no button.
int buttonFromName(const std::string& name) {
  if (name.empty()) return -1;
  return SDL_GameControllerGetButtonFromString(name.c_str());
}

// The view points into SDL's own string; a scancode SDL does not name shows as "?".
std::string_view keyLabel(int scancode) {
  if (scancode == 0) return "None";
  const std::string_view name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
  return name.empty() ? "?" : name;
}

ShortText keysLabel(const KeyPair& keys) {
  if (keys.first == 0) return ShortText("None");
  ShortText label(keyLabel(keys.first));
  if (keys.second != 0) label.append(" / ").append(keyLabel(keys.second));
  return label;
}

// Indexed by SDL's button number; the D-pad slots are empty, so they, negative numbers and numbers
// past the table all show "None".
std::string_view buttonLabel(int button) {
  static const char* const kLabels[] = {
      "A",     "B",  "X",  "Y",  "View", "Guide",    "Menu", "LS",
      "RS",    "LB", "RB", "",   "",     "",         "",  // the D-pad
      "Share", "P1", "P2", "P3", "P4",   "Touchpad",
  };
  if (button < 0 || button >= static_cast<int>(std::size(kLabels)) || kLabels[button][0] == 0) {
    return "None";
  }
  return kLabels[button];
}

KeyboardState sdlKeyboardState() {
  KeyboardState state;
  state.keys = SDL_GetKeyboardState(&state.count);
  return state;
}

// Auto-repeats are dropped, so a key held while rebinding is captured once.
std::optional<int> capturedKey(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN || event.key.repeat != 0) return std::nullopt;
  return static_cast<int>(event.key.keysym.scancode);
}

std::optional<int> capturedButton(const SDL_Event& event) {
  if (event.type != SDL_CONTROLLERBUTTONDOWN) return std::nullopt;
  return static_cast<int>(event.cbutton.button);
}

Controls::~Controls() {
  closeAll();
}

// ORs the bits of every bound key and every bound button, plus each controller's D-pad and stick
// directions. Without a keyboard source no keys count. The controller Start adds kPadStart only
// when startIsPad, since otherwise hotkey takes it for the menu.
uint8_t Controls::rawPad(bool startIsPad) const {
  uint8_t pad = 0;
  const KeyboardState keys = keyboard ? keyboard() : KeyboardState{};
  for (int action = 0; action < kActionCount; ++action) {
    const KeyPair& pair = bindings.keys[action];
    for (int32_t key : {pair.first, pair.second}) {
      if (key != 0 && keys.held(key)) pad |= padBit(action);
    }
  }
  for (SDL_GameController* controller : controllers) {
    const Directions d = directionsOf(controller);
    if (d.up) pad |= kPadUp;
    if (d.down) pad |= kPadDown;
    if (d.left) pad |= kPadLeft;
    if (d.right) pad |= kPadRight;
    for (int action = 0; action < kActionCount; ++action) {
      const int32_t button = bindings.buttons[action];
      if (button != -1 && buttonHeld(controller, button)) pad |= padBit(action);
    }
    if (startIsPad && buttonHeld(controller, SDL_CONTROLLER_BUTTON_START)) pad |= kPadStart;
  }
  return pad;
}

// held only shrinks here, each bit clearing on the first call that finds it released. Example:
// held 0x20 and raw 0x28 give 0x08 with held still 0x20; then raw 0x08 clears held, and the next
// press of C counts.
uint8_t Controls::pad(bool startIsPad) {
  const uint8_t raw = rawPad(startIsPad);
  const uint8_t before = held;
  held = static_cast<uint8_t>(held & raw);
  return static_cast<uint8_t>(raw & ~before);
}

// Escape always opens the menu; among the hot keys the first match in this order wins. A
// controller's Start opens the menu only when it is not a pad button.
int Controls::hotkey(const SDL_Event& event, bool startIsPad) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const int scancode = event.key.keysym.scancode;
      if (event.key.repeat != 0 || scancode == 0) return kHotkeyNone;
      if (scancode == SDL_SCANCODE_ESCAPE) return kHotkeyMenu;
      if (holds(bindings.keys[kScreenshot], scancode)) return kHotkeyScreenshot;
      if (holds(bindings.keys[kQuickSave], scancode)) return kHotkeyQuickSave;
      if (holds(bindings.keys[kQuickLoad], scancode)) return kHotkeyQuickLoad;
      return kHotkeyNone;
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const int button = event.cbutton.button;
      if (button == SDL_CONTROLLER_BUTTON_START && !startIsPad) return kHotkeyMenu;
      if (bindings.buttons[kQuickSave] == button) return kHotkeyQuickSave;
      if (bindings.buttons[kQuickLoad] == button) return kHotkeyQuickLoad;
      if (bindings.buttons[kScreenshot] == button) return kHotkeyScreenshot;
      return kHotkeyNone;
    }
    // For an added device SDL's which is a device index; for a removed one it is an instance id.
    case SDL_CONTROLLERDEVICEADDED:
      openController(event.cdevice.which);
      return kHotkeyNone;
    // Closes the controller with that instance id and keeps the rest in their order.
    case SDL_CONTROLLERDEVICEREMOVED: {
      std::vector<SDL_GameController*> kept;
      for (SDL_GameController* controller : controllers) {
        if (instanceOf(controller) == event.cdevice.which) {
          SDL_GameControllerClose(controller);
        } else {
          kept.push_back(controller);
        }
      }
      controllers = std::move(kept);
      return kHotkeyNone;
    }
    default:
      return kHotkeyNone;
  }
}

// Fixed keys and buttons, not the bindings, so the menu works whatever was bound; repeats are
// ignored because menuRepeat handles held directions.
int Controls::menuAction(const SDL_Event& event) const {
  if (event.type == SDL_KEYDOWN) {
    if (event.key.repeat != 0) return kMenuNone;
    switch (event.key.keysym.scancode) {
      case SDL_SCANCODE_UP:
        return kMenuUp;
      case SDL_SCANCODE_DOWN:
        return kMenuDown;
      case SDL_SCANCODE_LEFT:
        return kMenuLeft;
      case SDL_SCANCODE_RIGHT:
        return kMenuRight;
      case SDL_SCANCODE_ESCAPE:
        return kMenuBack;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
        // Alt with Return toggles full screen in the game runner; it accepts nothing here.
        return (event.key.keysym.mod & KMOD_ALT) != 0 ? kMenuNone : kMenuAccept;
      default:
        return kMenuNone;
    }
  }
  if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    switch (event.cbutton.button) {
      case SDL_CONTROLLER_BUTTON_A:
        return kMenuAccept;
      case SDL_CONTROLLER_BUTTON_B:
        return kMenuBack;
      case SDL_CONTROLLER_BUTTON_START:
        return kMenuClose;
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return kMenuUp;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return kMenuDown;
      case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return kMenuLeft;
      case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return kMenuRight;
      default:
        return kMenuNone;
    }
  }
  return kMenuNone;
}

// With several directions held, up wins, then down, left, right. On a change the counter restarts,
// and only a stick, with no arrow key held, gives the direction at once. While held, the call at
// count k gives it when k >= 14 and k % 4 == 2: after a change at tick 0, repeats come at ticks
// 15, 19, 23 and so on.
int Controls::menuRepeat() {
  const KeyboardState keys = keyboard ? keyboard() : KeyboardState{};
  Directions d;
  d.up = keys.held(SDL_SCANCODE_UP);
  d.down = keys.held(SDL_SCANCODE_DOWN);
  d.left = keys.held(SDL_SCANCODE_LEFT);
  d.right = keys.held(SDL_SCANCODE_RIGHT);
  const bool arrowHeld = d.up || d.down || d.left || d.right;
  for (SDL_GameController* controller : controllers) {
    const Directions c = directionsOf(controller);
    d.up = d.up || c.up;
    d.down = d.down || c.down;
    d.left = d.left || c.left;
    d.right = d.right || c.right;
    d.stick = d.stick || c.stick;
  }
  const int direction = d.up      ? kMenuUp
                        : d.down  ? kMenuDown
                        : d.left  ? kMenuLeft
                        : d.right ? kMenuRight
                                  : 0;
  if (direction != menuDirection) {
    menuDirection = direction;
    menuRepeatCount = 0;
    // Keys and D-pad buttons gave their first action through their own events; a stick has none.
    return !arrowHeld && d.stick ? direction : 0;
  }
  if (direction == 0) return 0;
  const int count = menuRepeatCount;
  menuRepeatCount = count + 1;
  return count >= 14 && count % 4 == 2 ? direction : 0;
}

// Joysticks SDL cannot map as game controllers are skipped, as is an instance already open; a
// failed open is dropped without a message.
void Controls::openController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* controller : controllers) {
    if (instanceOf(controller) == id) return;
  }
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  controllers.push_back(controller);
  const char* name = SDL_GameControllerName(controller);
  logMessage(kLogInfo, "game controller: %s", name != nullptr ? name : "(unnamed)");
}

void Controls::closeAll() {
  for (SDL_GameController* controller : controllers) SDL_GameControllerClose(controller);
  controllers.clear();
}

}  // namespace app
