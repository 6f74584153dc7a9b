// The player's input: the eleven bindable actions, their key and button bindings with the
// rebinding rules, the names and labels of keys and controller buttons, and the input object that
// turns the keyboard and the open game controllers into the console pad byte, the running game's
// hot keys and the pause menu's actions. The input object owns the open SDL game controllers, the
// bindings in force, the menu's auto-repeat counters and the mask of pad bits still held.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/short_text.h"

namespace app {

// The bindable actions. The moves and the three console buttons and Start make the pad byte; the
// last three are the program's own hot keys.
enum Action : int {
  kMoveLeft = 0,
  kMoveRight = 1,
  kMoveUp = 2,
  kMoveDown = 3,
  kJump = 4,
  kInventory = 5,
  kUse = 6,
  kStart = 7,
  kQuickSave = 8,
  kQuickLoad = 9,
  kScreenshot = 10,
};
inline constexpr int kActionCount = 11;

// The console pad byte's bits.
inline constexpr uint8_t kPadUp = 0x01;
inline constexpr uint8_t kPadDown = 0x02;
inline constexpr uint8_t kPadLeft = 0x04;
inline constexpr uint8_t kPadRight = 0x08;
inline constexpr uint8_t kPadB = 0x10;
inline constexpr uint8_t kPadC = 0x20;
inline constexpr uint8_t kPadA = 0x40;
inline constexpr uint8_t kPadStart = 0x80;

// A left-stick reading counts as a direction only beyond this, either way.
inline constexpr int kStickThreshold = 16000;

// The action's key name in the settings file ("move_left" ... "screenshot"); "" beyond 10.
const char* actionKey(int action);
// The pad bit the action sets; 0 for the hot-key actions and beyond.
uint8_t padBit(int action);
// True for the actions that take a controller button (every one but the moves).
bool takesButton(int action);
// No key, Escape, F11 and F12 are never bound; nor are no button, START and the D-pad.
bool isReservedKey(int scancode);
bool isReservedButton(int button);

// An action's keys: SDL scancodes, 0 for none.
struct KeyPair {
  int32_t first = 0;
  int32_t second = 0;
  bool operator==(const KeyPair&) const = default;
};

// The keys and controller buttons of every action; the default bindings when constructed.
struct Bindings {
  std::array<KeyPair, kActionCount> keys;
  std::array<int32_t, kActionCount> buttons;  // SDL game-controller buttons, -1 for none

  Bindings();
  bool operator==(const Bindings&) const = default;

  // Makes the key the action's only key; every other action holding it takes the action's former
  // first key instead. False, changing nothing, for a reserved key.
  bool bindKey(int action, int scancode);
  // Gives the action the button; the action that held it takes the action's former button. False,
  // changing nothing, for a reserved button or a move action.
  bool bindButton(int action, int button);
  // The first action other than except holding the key (first or second) or the button.
  std::optional<int> keyAction(int scancode, int except) const;
  std::optional<int> buttonAction(int button, int except) const;
};

// SDL's names of keys and buttons, as the settings file stores them ("" for none), and back.
std::string keyName(int scancode);
int keyFromName(const std::string& name);
std::string buttonName(int button);
int buttonFromName(const std::string& name);

// What the menus show for keys and buttons: SDL's key names and the program's button labels, read
// in place; a key pair's label is composed in a short text.
std::string_view keyLabel(int scancode);
ShortText keysLabel(const KeyPair& keys);
std::string_view buttonLabel(int button);

// The keyboard's held keys, taken once per use: flags indexed by scancode.
struct KeyboardState {
  const uint8_t* keys = nullptr;
  int count = 0;
  bool held(int scancode) const {
    return scancode > 0 && scancode < count && keys != nullptr && keys[scancode] != 0;
  }
};
// Where the input object reads the keyboard; tests put their own keys in its place.
using KeyboardSource = std::function<KeyboardState()>;
// SDL's keyboard state, as the last event poll left it.
KeyboardState sdlKeyboardState();

// Hot keys of the running game (Controls::hotkey).
inline constexpr int kHotkeyNone = 0;
inline constexpr int kHotkeyQuickSave = 1;
inline constexpr int kHotkeyQuickLoad = 2;
inline constexpr int kHotkeyScreenshot = 3;
inline constexpr int kHotkeyMenu = 4;

// Pause-menu actions (Controls::menuAction, Controls::menuRepeat).
inline constexpr int kMenuNone = 0;
inline constexpr int kMenuUp = 1;
inline constexpr int kMenuDown = 2;
inline constexpr int kMenuLeft = 3;
inline constexpr int kMenuRight = 4;
inline constexpr int kMenuAccept = 5;
inline constexpr int kMenuBack = 6;
inline constexpr int kMenuClose = 7;

// The key-down event's scancode when it is no auto-repeat; the button of a controller button-down.
std::optional<int> capturedKey(const SDL_Event& event);
std::optional<int> capturedButton(const SDL_Event& event);

// The input object of the game runner. It owns the controllers it opened and closes them when
// destroyed (which must happen before SDL is shut down).
class Controls {
 public:
  Controls() = default;
  ~Controls();
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;

  std::vector<SDL_GameController*> controllers;  // open, in the order they were opened
  Bindings bindings;
  int menuDirection = 0;
  int menuRepeatCount = 0;
  uint8_t held = 0;  // pad bits that count again only after they were released once
  KeyboardSource keyboard = sdlKeyboardState;

  // The pad byte of everything held now; Start on a controller counts only when startIsPad.
  uint8_t rawPad(bool startIsPad) const;
  // The pad byte the game sees: rawPad less the held bits, which clear as they are released.
  uint8_t pad(bool startIsPad);
  // One event while no menu is open: the hot key it gives (kHotkey...); also opens and closes
  // controllers as they come and go.
  int hotkey(const SDL_Event& event, bool startIsPad);
  // One event while a menu is open: the menu action it gives, from fixed keys and buttons.
  int menuAction(const SDL_Event& event) const;
  // Once per tick while a menu is open: a direction held long enough to repeat, or 0.
  int menuRepeat();

  void openController(int deviceIndex);
  void closeAll();
};

}  // namespace app
