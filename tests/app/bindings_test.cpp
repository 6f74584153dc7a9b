/*
 * Checks the per-action table and the Bindings type from app/controls.h. It covers each action's
 * name, pad bit and default key pair and button, and rebinding keys and buttons, where the action
 * that held the new one takes the rebound action's old one. It also covers finding the action that
 * owns a key or button, and converting between SDL names and the short labels the menus show. Each
 * case builds fresh default Bindings and compares whole objects, so a case lists only the actions
 * it expects to change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls.h"

namespace {

using app::Bindings;
using app::KeyPair;

// The rows run in action order. The first four actions take no button (-1 by default and
// takesButton false), and the last three have no pad bit (0) and no default button. Index 11, one
// past the last row, gives an empty name and a zero bit.
TEST(Actions, TableOfNamesBitsAndDefaults) {
  const char* const names[] = {"move_left",  "move_right", "move_up",   "move_down",
                               "jump",       "inventory",  "use",       "start",
                               "quick_save", "quick_load", "screenshot"};
  const uint8_t bits[] = {0x04, 0x08, 0x01, 0x02, 0x20, 0x40, 0x10, 0x80, 0, 0, 0};
  const KeyPair keys[] = {{80, 0}, {79, 0}, {82, 0}, {81, 0}, {44, 6}, {29, 0},
                          {27, 0}, {40, 0}, {62, 0}, {65, 0}, {58, 0}};
  const int buttons[] = {-1, -1, -1, -1, 0, 2, 1, 4, -1, -1, -1};
  const Bindings defaults;
  for (int action = 0; action < app::kActionCount; ++action) {
    SCOPED_TRACE(action);
    EXPECT_STREQ(app::actionKey(action), names[action]);
    EXPECT_EQ(app::padBit(action), bits[action]);
    // The four movement actions are the only ones that refuse a button; every action from 4 up can
    // take one.
    EXPECT_EQ(app::takesButton(action), action >= 4);
    EXPECT_EQ(defaults.keys[action], keys[action]);
    EXPECT_EQ(defaults.buttons[action], buttons[action]);
  }
  EXPECT_STREQ(app::actionKey(11), "");
  EXPECT_EQ(app::padBit(11), 0);
}

TEST(Bindings, RebindingKeys) {
  struct Case {
    const char* what;
    int action;
    int scancode;
    bool taken;
    // Each entry is an action and its whole key pair afterwards; every action not listed must
    // still hold its default pair.
    std::vector<std::pair<int, KeyPair>> changed;  // every action whose keys differ afterwards
  };
  // Jump's defaults are Space and C, as the third case and the lookup test show. Binding jump to
  // Left, which move_left held, leaves jump with {Left, 0} and gives move_left Space. In the
  // fourth case, X is use's former first key, so jump ends with Space and X. Binding a key the
  // action already has returns true and changes nothing. Escape, F11, F12 and scancode 0 are
  // refused.
  const Case cases[] = {
      // The displaced action takes the rebound action's former first key; C is unbound.
      {"jump to Left",
       app::kJump,
       SDL_SCANCODE_LEFT,
       true,
       {{app::kMoveLeft, {SDL_SCANCODE_SPACE, 0}}, {app::kJump, {SDL_SCANCODE_LEFT, 0}}}},
      {"quick_save to F5 again", app::kQuickSave, SDL_SCANCODE_F5, true, {}},
      {"jump to its own second key",
       app::kJump,
       SDL_SCANCODE_C,
       true,
       {{app::kJump, {SDL_SCANCODE_C, 0}}}},
      {"a second key displaced",
       app::kUse,
       SDL_SCANCODE_C,
       true,
       {{app::kJump, {SDL_SCANCODE_SPACE, SDL_SCANCODE_X}}, {app::kUse, {SDL_SCANCODE_C, 0}}}},
      {"Escape", app::kJump, SDL_SCANCODE_ESCAPE, false, {}},
      {"F11", app::kStart, SDL_SCANCODE_F11, false, {}},
      {"F12", app::kScreenshot, SDL_SCANCODE_F12, false, {}},
      {"no key", app::kMoveUp, 0, false, {}},
  };
  // Starting from defaults each time keeps one case's rebinding from leaking into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bindings bindings;
    EXPECT_EQ(bindings.bindKey(c.action, c.scancode), c.taken);
    Bindings expected;
    for (const auto& [action, keys] : c.changed) expected.keys[action] = keys;
    EXPECT_EQ(bindings, expected);
  }
}

TEST(Bindings, RebindingButtons) {
  struct Case {
    const char* what;
    int action;
    int button;
    bool taken;
    std::vector<std::pair<int, int>> changed;
  };
  // Quick_save takes Y alone because no action holds Y by default. In "screenshot to X",
  // screenshot had -1, so inventory, which held X, is left with -1. A movement action refuses any
  // button. START, the D-pad buttons and -1 are refused for the actions tried here.
  const Case cases[] = {
      // Jump had A; it takes use's former button B.
      {"use to A",
       app::kUse,
       SDL_CONTROLLER_BUTTON_A,
       true,
       {{app::kUse, SDL_CONTROLLER_BUTTON_A}, {app::kJump, SDL_CONTROLLER_BUTTON_B}}},
      {"quick_save to Y",
       app::kQuickSave,
       SDL_CONTROLLER_BUTTON_Y,
       true,
       {{app::kQuickSave, SDL_CONTROLLER_BUTTON_Y}}},
      // The displaced action takes "no button" when the rebound action had none.
      {"screenshot to X",
       app::kScreenshot,
       SDL_CONTROLLER_BUTTON_X,
       true,
       {{app::kScreenshot, SDL_CONTROLLER_BUTTON_X}, {app::kInventory, -1}}},
      {"a button to move_up", app::kMoveUp, SDL_CONTROLLER_BUTTON_Y, false, {}},
      {"START", app::kJump, SDL_CONTROLLER_BUTTON_START, false, {}},
      {"D-pad up", app::kUse, SDL_CONTROLLER_BUTTON_DPAD_UP, false, {}},
      {"D-pad right", app::kUse, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false, {}},
      {"no button", app::kStart, -1, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bindings bindings;
    EXPECT_EQ(bindings.bindButton(c.action, c.button), c.taken);
    Bindings expected;
    for (const auto& [action, button] : c.changed) expected.buttons[action] = button;
    EXPECT_EQ(bindings, expected);
  }
}

// The second argument is an action to leave out of the search, and -1 leaves out none. Excluding
// jump makes C match nothing, and scancode 0 never counts as a bound key even though some pairs
// hold 0 as their second key.
TEST(Bindings, FindingTheActionOfAKeyOrButton) {
  const Bindings bindings;
  EXPECT_EQ(bindings.keyAction(SDL_SCANCODE_C, -1), app::kJump);  // a second key
  EXPECT_EQ(bindings.keyAction(SDL_SCANCODE_C, app::kJump), std::nullopt);
  EXPECT_EQ(bindings.keyAction(0, -1), std::nullopt);
  EXPECT_EQ(bindings.buttonAction(SDL_CONTROLLER_BUTTON_BACK, -1), app::kStart);
  EXPECT_EQ(bindings.buttonAction(SDL_CONTROLLER_BUTTON_BACK, app::kStart), std::nullopt);
  // The hot-key actions have no button by default; -1 matches none of them.
  EXPECT_EQ(bindings.buttonAction(-1, -1), std::nullopt);
}

// Unknown or empty names give the "none" values, 0 for keys and -1 for buttons. An unnamed
// scancode, -1 or an out-of-range button gives an empty name.
TEST(Names, KeysAndButtonsByTheirSdlNames) {
  EXPECT_EQ(app::keyName(SDL_SCANCODE_RETURN), "Return");
  EXPECT_EQ(app::keyName(0), "");
  EXPECT_EQ(app::keyFromName("Space"), SDL_SCANCODE_SPACE);
  EXPECT_EQ(app::keyFromName(""), 0);
  EXPECT_EQ(app::keyFromName("No Such Key"), 0);
  EXPECT_EQ(app::buttonName(SDL_CONTROLLER_BUTTON_BACK), "back");
  EXPECT_EQ(app::buttonName(-1), "");
  EXPECT_EQ(app::buttonName(99), "");
  EXPECT_EQ(app::buttonFromName("a"), SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(app::buttonFromName(""), -1);
  EXPECT_EQ(app::buttonFromName("no such button"), -1);
}

// Labels differ from names. A pair whose first key is 0 reads "None" even when a second key is
// set, and a scancode SDL cannot name reads "?". Button indices with no label here (11, 14, 21 and
// -1) read "None".
TEST(Names, LabelsTheMenusShow) {
  EXPECT_EQ(app::keysLabel({SDL_SCANCODE_SPACE, SDL_SCANCODE_C}), "Space / C");
  EXPECT_EQ(app::keysLabel({SDL_SCANCODE_RETURN, 0}), "Return");
  EXPECT_EQ(app::keysLabel({0, SDL_SCANCODE_C}), "None");
  EXPECT_EQ(app::keyLabel(0), "None");
  EXPECT_EQ(app::keyLabel(1), "?");  // a scancode SDL has no name for
  EXPECT_EQ(app::keysLabel({SDL_SCANCODE_SPACE, 1}), "Space / ?");

  const std::pair<int, const char*> buttons[] = {
      {0, "A"},     {1, "B"},         {2, "X"},     {3, "Y"},      {4, "View"},
      {5, "Guide"}, {6, "Menu"},      {7, "LS"},    {8, "RS"},     {9, "LB"},
      {10, "RB"},   {11, "None"},     {14, "None"}, {15, "Share"}, {16, "P1"},
      {19, "P4"},   {20, "Touchpad"}, {21, "None"}, {-1, "None"},
  };
  // Printing the index on failure stands in for a SCOPED_TRACE.
  for (const auto& [button, label] : buttons) EXPECT_EQ(app::buttonLabel(button), label) << button;
}

}  // namespace
