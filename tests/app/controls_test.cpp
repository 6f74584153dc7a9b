/*
 * Drives app::Controls through a fake keyboard and, in the SDL fixture, virtual game controllers.
 * It checks how held keys, buttons and the left stick combine into the pad byte, and how key-down
 * and button-down events become hot keys and menu actions. The held field hides pad bits that were
 * already down until each one is released. menuRepeat keeps menuDirection and menuRepeatCount
 * between calls and is called once per tick. Controllers exist in Controls only after their queued
 * device events have been passed to hotkey, which opens and closes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls.h"
#include "support/log_capture.h"
#include "support/virtual_controller.h"

namespace {

using controllertest::buttonDown;
using controllertest::FakeKeyboard;
using controllertest::keyDown;
using controllertest::SdlControllerTest;
using controllertest::VirtualController;

// Controls starts with default bindings and no controller; only the keyboard source is wired in.
class KeyboardControls : public testing::Test {
 protected:
  KeyboardControls() { controls.keyboard = keyboard.source(); }
  FakeKeyboard keyboard;
  app::Controls controls;
};

// Bits from each held key OR together. Right 0x08 with Up 0x01 gives 0x09, and Space, Z and X give
// 0x70, the jump, inventory and use bits. Hot-key keys add nothing. With only a keyboard, the
// front-end flag leaves the byte unchanged.
TEST_F(KeyboardControls, KeysMakeThePadByte) {
  struct Case {
    std::vector<int> held;
    uint8_t pad;
  };
  const Case cases[] = {
      {{}, 0x00},
      {{SDL_SCANCODE_LEFT}, 0x04},
      {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP}, 0x09},
      {{SDL_SCANCODE_DOWN}, 0x02},
      {{SDL_SCANCODE_C}, 0x20},  // jump's second key
      {{SDL_SCANCODE_SPACE, SDL_SCANCODE_Z, SDL_SCANCODE_X}, 0x70},
      {{SDL_SCANCODE_RETURN}, 0x80},  // the Start key counts in the game as at the front end
      {{SDL_SCANCODE_F5, SDL_SCANCODE_F8, SDL_SCANCODE_F1}, 0x00},
  };
  for (const Case& c : cases) {
    // Clearing every key keeps one row's held keys out of the next.
    keyboard.keys.fill(0);
    for (int key : c.held) keyboard.hold(key);
    EXPECT_EQ(controls.rawPad(false), c.pad) << int(c.pad);
    EXPECT_EQ(controls.rawPad(true), c.pad) << int(c.pad);
  }
}

// Worked through: Space is held when held is set, so held is 0x20 and pad hides jump, while Left
// (0x04) shows at once. Releasing Space drops its bit from held, so pressing Space again gives
// 0x24.
TEST_F(KeyboardControls, HeldBitsWaitForTheirRelease) {
  // The jump key is down when the pause menu closes.
  keyboard.hold(SDL_SCANCODE_SPACE);
  // Copying the raw byte into held marks everything currently down as stale.
  controls.held = controls.rawPad(true);
  EXPECT_EQ(controls.pad(false), 0x00);
  keyboard.hold(SDL_SCANCODE_LEFT);  // a new key counts at once
  EXPECT_EQ(controls.pad(false), 0x04);
  EXPECT_EQ(controls.held, 0x20);
  keyboard.release(SDL_SCANCODE_SPACE);
  EXPECT_EQ(controls.pad(false), 0x04);
  EXPECT_EQ(controls.held, 0x00);
  keyboard.hold(SDL_SCANCODE_SPACE);
  EXPECT_EQ(controls.pad(false), 0x24);
}

// Only fresh key-downs give hot keys: an auto-repeated F5, an unbound key and scancode 0 give
// kHotkeyNone, and Escape gives the menu without any binding.
TEST_F(KeyboardControls, HotKeysFromKeys) {
  struct Case {
    SDL_Event event;
    int hotkey;
  };
  const Case cases[] = {
      {keyDown(SDL_SCANCODE_ESCAPE), app::kHotkeyMenu},
      {keyDown(SDL_SCANCODE_F1), app::kHotkeyScreenshot},
      {keyDown(SDL_SCANCODE_F5), app::kHotkeyQuickSave},
      {keyDown(SDL_SCANCODE_F8), app::kHotkeyQuickLoad},
      {keyDown(SDL_SCANCODE_F5, true), app::kHotkeyNone},  // auto-repeat
      {keyDown(SDL_SCANCODE_SPACE), app::kHotkeyNone},
      {keyDown(0), app::kHotkeyNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(controls.hotkey(c.event, false), c.hotkey) << c.event.key.keysym.scancode;
  }
  // A key bound to several hot keys gives the screenshot first, then the quick save.
  controls.bindings.keys[app::kQuickSave].second = SDL_SCANCODE_F1;
  EXPECT_EQ(controls.hotkey(keyDown(SDL_SCANCODE_F1), false), app::kHotkeyScreenshot);
  controls.bindings.keys[app::kQuickLoad].second = SDL_SCANCODE_F5;
  EXPECT_EQ(controls.hotkey(keyDown(SDL_SCANCODE_F5), false), app::kHotkeyQuickSave);
}

// A button bound to a hot-key action gives that hot key whatever the second argument is. START
// gives the menu only when the second argument is false; when it is true, START is a pad bit
// instead, as the controller test shows.
TEST_F(KeyboardControls, HotKeysFromButtons) {
  controls.bindings.bindButton(app::kQuickSave, SDL_CONTROLLER_BUTTON_Y);
  controls.bindings.bindButton(app::kQuickLoad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  controls.bindings.bindButton(app::kScreenshot, SDL_CONTROLLER_BUTTON_MISC1);
  EXPECT_EQ(controls.hotkey(buttonDown(SDL_CONTROLLER_BUTTON_START), false), app::kHotkeyMenu);
  EXPECT_EQ(controls.hotkey(buttonDown(SDL_CONTROLLER_BUTTON_START), true), app::kHotkeyNone);
  EXPECT_EQ(controls.hotkey(buttonDown(SDL_CONTROLLER_BUTTON_Y), false), app::kHotkeyQuickSave);
  EXPECT_EQ(controls.hotkey(buttonDown(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), true),
            app::kHotkeyQuickLoad);
  EXPECT_EQ(controls.hotkey(buttonDown(SDL_CONTROLLER_BUTTON_MISC1), false),
            app::kHotkeyScreenshot);
  EXPECT_EQ(controls.hotkey(buttonDown(SDL_CONTROLLER_BUTTON_A), false), app::kHotkeyNone);
}

// Menu actions come from fixed keys and buttons, not the bindings. Return and keypad Enter accept
// unless either Alt is down, while Shift does not block them. A repeated key-down gives nothing.
// On a controller, A accepts, B goes back and START closes the menu.
TEST_F(KeyboardControls, MenuActionsFromFixedKeysAndButtons) {
  struct Case {
    SDL_Event event;
    int action;
  };
  const Case cases[] = {
      {keyDown(SDL_SCANCODE_UP), app::kMenuUp},
      {keyDown(SDL_SCANCODE_DOWN), app::kMenuDown},
      {keyDown(SDL_SCANCODE_LEFT), app::kMenuLeft},
      {keyDown(SDL_SCANCODE_RIGHT), app::kMenuRight},
      {keyDown(SDL_SCANCODE_ESCAPE), app::kMenuBack},
      {keyDown(SDL_SCANCODE_RETURN), app::kMenuAccept},
      {keyDown(SDL_SCANCODE_KP_ENTER), app::kMenuAccept},
      {keyDown(SDL_SCANCODE_RETURN, false, KMOD_LALT), app::kMenuNone},  // full screen instead
      {keyDown(SDL_SCANCODE_KP_ENTER, false, KMOD_RALT), app::kMenuNone},
      {keyDown(SDL_SCANCODE_RETURN, false, KMOD_LSHIFT), app::kMenuAccept},
      {keyDown(SDL_SCANCODE_DOWN, true), app::kMenuNone},  // auto-repeat
      {keyDown(SDL_SCANCODE_SPACE), app::kMenuNone},       // the bindings play no part
      {buttonDown(SDL_CONTROLLER_BUTTON_A), app::kMenuAccept},
      {buttonDown(SDL_CONTROLLER_BUTTON_B), app::kMenuBack},
      {buttonDown(SDL_CONTROLLER_BUTTON_START), app::kMenuClose},
      {buttonDown(SDL_CONTROLLER_BUTTON_DPAD_UP), app::kMenuUp},
      {buttonDown(SDL_CONTROLLER_BUTTON_DPAD_DOWN), app::kMenuDown},
      {buttonDown(SDL_CONTROLLER_BUTTON_DPAD_LEFT), app::kMenuLeft},
      {buttonDown(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), app::kMenuRight},
      {buttonDown(SDL_CONTROLLER_BUTTON_X), app::kMenuNone},
  };
  // An index loop lets a failure name its case, since an SDL_Event does not print usefully.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(controls.menuAction(cases[i].event), cases[i].action) << "case " << i;
  }
}

// Each capture accepts only its own kind of fresh down event; a repeated key-down and the other
// device's event give nullopt.
TEST_F(KeyboardControls, CapturesTakeFreshKeyDownsAndButtonDowns) {
  EXPECT_EQ(app::capturedKey(keyDown(SDL_SCANCODE_K)), SDL_SCANCODE_K);
  EXPECT_EQ(app::capturedKey(keyDown(SDL_SCANCODE_K, true)), std::nullopt);
  EXPECT_EQ(app::capturedKey(buttonDown(SDL_CONTROLLER_BUTTON_A)), std::nullopt);
  EXPECT_EQ(app::capturedButton(buttonDown(SDL_CONTROLLER_BUTTON_Y)), SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(app::capturedButton(keyDown(SDL_SCANCODE_K)), std::nullopt);
}

// The ticks (counted from 0, the tick the direction began) on which menuRepeat gives it.
std::vector<int> repeatTicks(app::Controls& controls, int ticks) {
  std::vector<int> given;
  for (int tick = 0; tick < ticks; ++tick) {
    if (controls.menuRepeat() != 0) given.push_back(tick);
  }
  return given;
}

// Worked through: with Down held, ticks 0 to 14 are silent, then 15 and every fourth tick after,
// so 28 ticks give 15, 19, 23 and 27. Adding Up while Down is still held switches the direction to
// Up, zeroes the count and gives 0 on that tick. With nothing held, the direction returns to 0.
TEST_F(KeyboardControls, AHeldArrowRepeatsOnTheFifteenthTickThenEveryFourth) {
  EXPECT_EQ(controls.menuRepeat(), 0);
  keyboard.hold(SDL_SCANCODE_DOWN);
  // The key-down event gave the first action; the repeat stays quiet until the fifteenth tick.
  EXPECT_EQ(repeatTicks(controls, 28), (std::vector<int>{15, 19, 23, 27}));
  EXPECT_EQ(controls.menuDirection, app::kMenuDown);
  // Up wins over Down; a new direction starts counting again.
  keyboard.hold(SDL_SCANCODE_UP);
  EXPECT_EQ(controls.menuRepeat(), 0);
  EXPECT_EQ(controls.menuDirection, app::kMenuUp);
  EXPECT_EQ(controls.menuRepeatCount, 0);
  keyboard.keys.fill(0);
  EXPECT_EQ(controls.menuRepeat(), 0);
  EXPECT_EQ(controls.menuDirection, 0);
  EXPECT_EQ(controls.menuRepeat(), 0);
}

// takeEvents, from SdlControllerTest, drains the queued SDL events; a test must drain or feed them
// before reading controller state.
class ControllerControls : public SdlControllerTest {
 protected:
  // Hands every waiting event to hotkey and returns the hot keys given, in order.
  std::vector<int> feed(app::Controls& controls, bool startIsPad = false) {
    std::vector<int> hotkeys;
    for (const SDL_Event& event : takeEvents()) {
      int hotkey = controls.hotkey(event, startIsPad);
      // hotkey returns 0 for no hot key, so only real hot keys are kept.
      if (hotkey != 0) hotkeys.push_back(hotkey);
    }
    return hotkeys;
  }
};

// Opening a controller logs its name once to stderr. A repeated device-added event or a second
// openController on the same index opens nothing and logs nothing. An index past the last joystick
// is ignored.
TEST_F(ControllerControls, PluggingInOpensTheControllerOnce) {
  app::Controls controls;
  VirtualController pad("Test Pad");
  std::vector<SDL_Event> events = takeEvents();
  std::vector<SDL_Event> added;
  for (const SDL_Event& event : events) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) added.push_back(event);
  }
  ASSERT_EQ(added.size(), 1u);
  // Every queued event, including the device-added one that opens the pad, gives no hot key.
  std::string log = testsupport::stderrOf([&] {
    for (const SDL_Event& event : events) EXPECT_EQ(controls.hotkey(event, false), 0);
  });
  ASSERT_EQ(controls.controllers.size(), 1u);
  EXPECT_EQ(log, "[info] game controller: Test Pad\n");
  EXPECT_EQ(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controls.controllers[0])),
            pad.instance());

  // The same device announced again is not opened a second time.
  log = testsupport::stderrOf([&] {
    controls.hotkey(added[0], false);
    controls.openController(pad.deviceIndex());
  });
  EXPECT_EQ(controls.controllers.size(), 1u);
  EXPECT_EQ(log, "");

  // An index where no game controller is: nothing.
  controls.openController(SDL_NumJoysticks());
  EXPECT_EQ(controls.controllers.size(), 1u);
}

// Three pads open in plug order. Unplugging the middle one removes only its handle, the other two
// keep their order, and closeAll empties the list.
TEST_F(ControllerControls, UnpluggingClosesOnlyThatController) {
  app::Controls controls;
  VirtualController first("First Pad");
  VirtualController second("Second Pad");
  VirtualController third("Third Pad");
  feed(controls);
  ASSERT_EQ(controls.controllers.size(), 3u);
  SDL_GameController* kept1 = controls.controllers[0];
  SDL_GameController* kept3 = controls.controllers[2];

  second.unplug();
  feed(controls);
  EXPECT_EQ(controls.controllers, (std::vector<SDL_GameController*>{kept1, kept3}));

  controls.closeAll();
  EXPECT_TRUE(controls.controllers.empty());
}

// The stick counts only past 16000 in magnitude. At 16001 and -16001, positive X and negative Y
// give right and up, 0x08|0x01 = 0x09, and the reversed signs give 0x06. BACK is Start both in the
// game and at the front end, but START sets 0x80 only at the front end.
TEST_F(ControllerControls, ButtonsAndStickReachThePadByteAndTheHotKeys) {
  app::Controls controls;
  FakeKeyboard keyboard;
  controls.keyboard = keyboard.source();
  VirtualController pad;
  feed(controls);
  ASSERT_EQ(controls.controllers.size(), 1u);

  struct Case {
    const char* what;
    std::vector<int> buttons;
    int16_t x, y;
    uint8_t inGame, atFrontEnd;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0x00, 0x00},
      {"A jumps", {SDL_CONTROLLER_BUTTON_A}, 0, 0, 0x20, 0x20},
      {"X and B", {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_B}, 0, 0, 0x50, 0x50},
      {"BACK is Start", {SDL_CONTROLLER_BUTTON_BACK}, 0, 0, 0x80, 0x80},
      {"START only at the front end", {SDL_CONTROLLER_BUTTON_START}, 0, 0, 0x00, 0x80},
      {"D-pad", {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 0, 0, 0x05, 0x05},
      {"D-pad down and right",
       {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
       0,
       0,
       0x0A,
       0x0A},
      {"stick at 16000", {}, 16000, -16000, 0x00, 0x00},
      {"stick at 16001", {}, 16001, -16001, 0x09, 0x09},
      {"stick the other way", {}, -16001, 16001, 0x06, 0x06},
      {"stick at the ends", {}, -32768, 32767, 0x06, 0x06},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every button is released and both axes are set on each row, and the events are drained
    // before reading, so no state carries over from the previous row.
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) pad.release(button);
    for (int button : c.buttons) pad.press(button);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, c.y);
    takeEvents();
    EXPECT_EQ(controls.rawPad(false), c.inGame);
    EXPECT_EQ(controls.rawPad(true), c.atFrontEnd);
  }

  // Keys and buttons add up.
  keyboard.hold(SDL_SCANCODE_Z);
  EXPECT_EQ(controls.rawPad(false), 0x46);
  keyboard.release(SDL_SCANCODE_Z);

  // The button presses arrive as events: Start opens the menu in the game only; a button bound to
  // a hot key gives it.
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  takeEvents();
  controls.bindings.bindButton(app::kQuickLoad, SDL_CONTROLLER_BUTTON_Y);
  pad.press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(feed(controls), std::vector<int>{app::kHotkeyMenu});
  pad.release(SDL_CONTROLLER_BUTTON_START);
  // Draining the release makes the next START press a fresh button-down.
  feed(controls);
  pad.press(SDL_CONTROLLER_BUTTON_START);
  // At the front end START gives no hot key, while Y, which is still unpressed here, has nothing
  // to give.
  EXPECT_EQ(feed(controls, true), std::vector<int>{});
  pad.press(SDL_CONTROLLER_BUTTON_Y);
  EXPECT_EQ(feed(controls), std::vector<int>{app::kHotkeyQuickLoad});

  // Start still held when the menu closes reaches the front end only once released and pressed.
  controls.held = controls.rawPad(true);
  EXPECT_EQ(controls.pad(true), 0x00);
  pad.release(SDL_CONTROLLER_BUTTON_START);
  takeEvents();
  EXPECT_EQ(controls.pad(true), 0x00);
  pad.press(SDL_CONTROLLER_BUTTON_START);
  takeEvents();
  EXPECT_EQ(controls.pad(true), 0x80);
}

// A stick gives no event, so the first menuRepeat reports Down at once, and counting that call as
// tick 0, repeats follow at 15, 19 and 23. A D-pad press has an event that already gave the first
// step, so menuRepeat returns 0 but still records Left. With the stick pushed right and Up held,
// the direction is Up and no first action is given.
TEST_F(ControllerControls, MenuRepeatOfAStickAndOfTheDpad) {
  app::Controls controls;
  FakeKeyboard keyboard;
  controls.keyboard = keyboard.source();
  VirtualController pad;
  feed(controls);

  // A stick has no event of its own: the repeat gives the first action at once.
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 20000);
  takeEvents();
  EXPECT_EQ(controls.menuRepeat(), app::kMenuDown);
  std::vector<int> given;
  for (int tick = 1; tick < 24; ++tick) {
    if (int d = controls.menuRepeat(); d != 0) {
      EXPECT_EQ(d, app::kMenuDown);
      given.push_back(tick);
    }
  }
  EXPECT_EQ(given, (std::vector<int>{15, 19, 23}));

  // Back to rest, then the D-pad: its button event gave the first action, so the repeat does not.
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  takeEvents();
  EXPECT_EQ(controls.menuRepeat(), 0);
  pad.press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  takeEvents();
  EXPECT_EQ(controls.menuRepeat(), 0);
  EXPECT_EQ(controls.menuDirection, app::kMenuLeft);

  // A stick pushed while an arrow key is held gives no first action either.
  pad.release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  keyboard.hold(SDL_SCANCODE_UP);
  takeEvents();
  EXPECT_EQ(controls.menuRepeat(), 0);
  // Up held on the keyboard wins over the stick pushed right.
  EXPECT_EQ(controls.menuDirection, app::kMenuUp);
}

}  // namespace
