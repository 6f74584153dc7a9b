// The pause menu's model driven by action sequences: cursor skips and wrap-around, the load
// cursor, teleport scrolling, confirmations (the standalone ones too), key and button capture with
// cancelling, reserved controls and swaps, and the request queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls.h"
#include "ui/pause_menu.h"
#include "ui/texts.h"

namespace {

using Menu = ui::PauseMenu;
using Request = ui::PauseMenu::Request;

// Single-letter aliases for the menu actions keep the action sequences in the case tables short
// enough to read as one line.
constexpr int U = app::kMenuUp;
constexpr int D = app::kMenuDown;
constexpr int L = app::kMenuLeft;
constexpr int R = app::kMenuRight;
constexpr int A = app::kMenuAccept;
constexpr int B = app::kMenuBack;
constexpr int C = app::kMenuClose;

// SDL scancodes and controller buttons used below.
constexpr int kScancodeA = 4;
constexpr int kScancodeEscape = 41;
// The menu rejects F11 during key capture with its own message, so it cannot be bound to an
// action.
constexpr int kScancodeF11 = 68;
constexpr int kButtonY = 3;
constexpr int kButtonStart = 6;
// The menu keeps the D-pad for itself, so capturing this button gives a message instead of a
// binding.
constexpr int kButtonDpadUp = 11;

// Each place gets only its first label, "Place 0", "Place 1" and so on; n of 0 gives an empty
// list, which the teleport-with-no-places case relies on.
std::vector<ui::Place> places(int n) {
  std::vector<ui::Place> list(n);
  for (int i = 0; i < n; ++i) list[i].labels[0] = "Place " + std::to_string(i);
  return list;
}

// Slots given as (slot, exists, readable, savedAt).
struct SlotSpec {
  int slot;
  bool exists;
  bool readable;
  // The load screen opens on the readable slot with the largest savedAt, and the lowest slot among
  // equal times, as the navigation cases expect.
  int64_t savedAt;
};

// The menu is declared last so it is built after art and slotList, which its constructor is
// handed; members initialise in declaration order.
struct Fixture {
  ui::MenuArt art;
  // Sized to ui::kSlotCount so any slot index used by setSlots is in range.
  std::vector<ui::SlotInfo> slotList = std::vector<ui::SlotInfo>(ui::kSlotCount);
  // Counts every call the menu makes to the slot-list function, so tests can prove a screen
  // re-listed the slots rather than reusing its copy.
  int listed = 0;
  Menu menu;

  // The lambda captures this and returns slotList when called, so edits to slotList after
  // construction reach the menu on its next listing.
  explicit Fixture(int placeCount = 3)
      : menu(
            art,
            [this] {
              ++listed;
              return slotList;
            },
            places(placeCount)) {}

  // Only the listed slots are overwritten; the others keep their current values, and spec.slot
  // must be below kSlotCount.
  void setSlots(const std::vector<SlotSpec>& specs) {
    for (const SlotSpec& spec : specs) {
      slotList[spec.slot].exists = spec.exists;
      slotList[spec.slot].readable = spec.readable;
      slotList[spec.slot].savedAt = spec.savedAt;
    }
  }
  void run(const std::vector<int>& actions) {
    for (int action : actions) menu.handleAction(action);
  }
  // cursor() and scroll() read the top screen of the stack, so they need an open menu; on an empty
  // stack back() is undefined.
  int cursor() const { return menu.stack().back().cursor; }
  int scroll() const { return menu.stack().back().scroll; }
};

// canSave is passed to both flags of open(), so a false value disables Save and also makes the
// cheats screen skip Teleport, as the case names expect.
struct NavigationCase {
  const char* name;
  bool inGame;
  bool canSave;
  std::vector<SlotSpec> slots;
  int places;
  std::vector<int> actions;
  std::string screen;
  int cursor;
  int scroll;
};

// The visible-row count is nine on the longer screens, so scroll equals cursor − 9 + 1 once the
// cursor passes row 8: place 11 gives 3, place 9 gives 1, keys row 12 gives 4.
TEST(PauseMenuModel, NavigationSequences) {
  const NavigationCase cases[] = {
      {"up from Resume skips a disabled Save onto Quit", true, false, {}, 3, {U}, "main", 6, 0},
      {"down from Resume skips a disabled Save", true, false, {}, 3, {D}, "main", 2, 0},
      {"Save is disabled at the front end", false, true, {}, 3, {D}, "main", 2, 0},
      {"down wraps round all seven entries",
       true,
       true,
       {},
       3,
       {D, D, D, D, D, D, D},
       "main",
       0,
       0},
      {"up wraps to Quit", true, true, {}, 3, {U}, "main", 6, 0},
      {"the load cursor starts on the only readable slot",
       true,
       true,
       {{3, true, true, 50}},
       3,
       {D, D, A},
       "load",
       3,
       0},
      {"up and down stay on the only readable slot",
       true,
       true,
       {{3, true, true, 50}, {5, true, false, 0}},
       3,
       {D, D, A, U, U, D},
       "load",
       3,
       0},
      {"the newest readable save, the lowest slot of equal times",
       true,
       true,
       {{1, true, true, 100}, {4, true, true, 300}, {6, true, true, 300}, {8, true, false, 900}},
       3,
       {D, D, A},
       "load",
       4,
       0},
      {"no readable save: the load cursor is 0",
       true,
       true,
       {{2, true, false, 0}},
       3,
       {D, D, A},
       "load",
       0,
       0},
      {"teleport: up from place 0 wraps to 11 and scrolls",
       true,
       true,
       {},
       12,
       {U, U, U, A, U, A, U},
       "teleport",
       11,
       3},
      {"teleport: down from 11 back to 0 and the top",
       true,
       true,
       {},
       12,
       {U, U, U, A, U, A, U, D},
       "teleport",
       0,
       0},
      {"teleport: the tenth place scrolls by one",
       true,
       true,
       {},
       12,
       {U, U, U, A, U, A, D, D, D, D, D, D, D, D, D},
       "teleport",
       9,
       1},
      {"teleport with no places stays put",
       true,
       true,
       {},
       0,
       {U, U, U, A, U, A, D},
       "teleport",
       0,
       1},
      {"Teleport is skipped when it is not allowed",
       true,
       false,
       {},
       3,
       {U, U, U, A, U},
       "cheats",
       2,
       0},
      {"back from the keys screen keeps the settings cursor",
       true,
       true,
       {},
       3,
       {D, D, D, A, U, U, A, D, B},
       "settings",
       4,
       0},
      {"the buttons screen opens on its first action",
       true,
       true,
       {},
       3,
       {D, D, D, A, U, A},
       "buttons",
       1,
       0},
      {"the buttons screen skips Move and the menu button",
       true,
       true,
       {},
       3,
       {D, D, D, A, U, A, U},
       "buttons",
       9,
       1},
      {"the keys screen scrolls to Restore Defaults past the menu key",
       true,
       true,
       {},
       3,
       {D, D, D, A, U, U, A, U},
       "keys",
       12,
       4},
      {"back from main closes", true, true, {}, 3, {D, B}, "closed", 0, 0},
      {"close empties the stack", true, true, {}, 3, {U, U, A, C}, "closed", 0, 0},
      {"Resume closes", true, true, {}, 3, {A}, "closed", 0, 0},
  };
  for (const NavigationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case keeps slots, cheats and the request queue from leaking between
    // cases.
    Fixture f(c.places);
    f.setSlots(c.slots);
    f.menu.open(app::Settings(), c.inGame, c.canSave, c.canSave, 0);
    f.run(c.actions);
    EXPECT_EQ(f.menu.screenName(), c.screen);
    // A closed menu has an empty stack, so cursor and scroll are only compared while a screen is
    // showing.
    if (f.menu.isOpen()) {
      EXPECT_EQ(f.cursor(), c.cursor);
      EXPECT_EQ(f.scroll(), c.scroll);
    }
    // Moving around, opening screens and closing never queues a request on their own.
    EXPECT_TRUE(f.menu.requests().empty());
  }
}

struct ConfirmCase {
  const char* name;
  bool inGame;
  std::vector<SlotSpec> slots;
  std::vector<int> actions;
  std::string screen;  // after the actions
  std::vector<Request> requests;
};

// A confirmation has two choices: cancel at 0, where it opens, and the affirmative at 1; left and
// right wrap between them, so R,A and L,A accept while R,R,A cancels.
TEST(PauseMenuModel, ConfirmationSequences) {
  const ConfirmCase cases[] = {
      {"Quit in game asks first, the cancel choice selected", true, {}, {U, A}, "confirm", {}},
      {"Quit in game: the affirmative choice returns to the title",
       true,
       {},
       {U, A, R, A},
       "main",
       {{Menu::kRequestQuitToTitle, 0}}},
      {"Quit at the front end quits the program",
       false,
       {},
       {U, A, L, A},
       "main",
       {{Menu::kRequestQuitProgram, 0}}},
      {"cancelling a quit", true, {}, {U, A, R, R, A}, "main", {}},
      {"up and down do nothing on a confirmation", true, {}, {U, A, U, D, A}, "main", {}},
      {"an empty save slot saves at once",
       true,
       {},
       {D, A, D, A},
       "save",
       {{Menu::kRequestSave, 2}}},
      {"an existing slot asks to overwrite",
       true,
       {{5, true, true, 7}},
       {D, A, D, D, D, D, A},
       "confirm",
       {}},
      {"overwriting slot 5",
       true,
       {{5, true, true, 7}},
       {D, A, D, D, D, D, A, R, A},
       "save",
       {{Menu::kRequestSave, 5}}},
      {"an unreadable slot that exists asks too",
       true,
       {{1, true, false, 0}},
       {D, A, A, R, A},
       "save",
       {{Menu::kRequestSave, 1}}},
      {"loading a readable slot",
       true,
       {{3, true, true, 9}},
       {D, D, A, A},
       "load",
       {{Menu::kRequestLoad, 3}}},
      {"watching the demo in game asks first",
       true,
       {},
       {U, U, A, R, A},
       "main",
       {{Menu::kRequestWatchDemo, 0}}},
      {"watching the demo at the front end does not ask",
       false,
       {},
       {U, U, A},
       "main",
       {{Menu::kRequestWatchDemo, 0}}},
      {"a teleport closes the menu",
       true,
       {},
       {U, U, U, A, U, A, D, A},
       "closed",
       {{Menu::kRequestTeleport, 1}}},
  };
  // On the save screen the cursor starts on slot 1 in these cases, so D,A after opening it saves
  // slot 2 and four Ds reach slot 5.
  for (const ConfirmCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.setSlots(c.slots);
    f.menu.open(app::Settings(), c.inGame, true, true, 0);
    f.run(c.actions);
    EXPECT_EQ(f.menu.screenName(), c.screen);
    // Every pending confirmation starts with the cancel choice selected, whatever led to it.
    if (c.screen == "confirm") {
      EXPECT_EQ(f.cursor(), 0);
    }
    // takeRequests hands back the queue in order and empties it, which the next line checks.
    EXPECT_EQ(f.menu.takeRequests(), c.requests);
    EXPECT_TRUE(f.menu.requests().empty());
  }
}

// Cancelling the overwrite must call the slot-list function again; slot 5 is changed in between so
// a stale copy would still report it as existing.
TEST(PauseMenuModel, CancellingAnOverwriteListsTheSlotsAfresh) {
  Fixture f;
  f.setSlots({{5, true, true, 7}});
  f.menu.open(app::Settings(), true, true, true, 0);
  f.run({D, A, D, D, D, D, A});
  ASSERT_EQ(f.menu.confirmation(), Menu::kConfirmOverwrite);
  const int listedBefore = f.listed;
  f.slotList[5].exists = false;
  // The confirmation opens on cancel, so a lone accept cancels it.
  f.run({A});
  EXPECT_EQ(f.menu.screenName(), "save");
  EXPECT_EQ(f.listed, listedBefore + 1);
  EXPECT_FALSE(f.menu.slots()[5].exists);
}

// Opened directly, a confirmation is the only screen on the stack, so accepting, cancelling,
// backing out or closing all leave the menu closed.
TEST(PauseMenuModel, StandaloneConfirmationsCloseTheMenu) {
  struct Case {
    const char* name;
    bool leaveDemo;
    std::vector<int> actions;
    std::vector<Request> requests;
  };
  const Case cases[] = {
      {"quick load, affirmative", false, {R, A}, {{Menu::kRequestLoad, 0}}},
      {"quick load, cancel", false, {A}, {}},
      {"quick load, back", false, {B}, {}},
      {"leave the demo, affirmative", true, {L, A}, {{Menu::kRequestLeaveDemo, 0}}},
      {"leave the demo, close", true, {R, C}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    if (c.leaveDemo) {
      f.menu.openLeaveDemo(app::Settings(), 2);
    } else {
      f.menu.openQuickLoad(app::Settings(), 2);
    }
    EXPECT_EQ(f.menu.screenName(), "confirm");
    EXPECT_EQ(f.menu.stack().size(), 1u);
    // The language passed to the standalone opener is kept by the menu.
    EXPECT_EQ(f.menu.language(), 2);
    f.run(c.actions);
    EXPECT_FALSE(f.menu.isOpen());
    EXPECT_EQ(f.menu.takeRequests(), c.requests);
  }
}

// A message opened alone closes on accept, and up or down do not change that; shown over another
// screen it sits third on the stack, main and save below it.
TEST(PauseMenuModel, MessagesAloneAndOnTop) {
  Fixture f;
  f.menu.openMessage(app::Settings(), 1, "T", "one", "");
  EXPECT_EQ(f.menu.screenName(), "message");
  f.run({D, A});
  EXPECT_FALSE(f.menu.isOpen());

  f.menu.open(app::Settings(), true, true, true, 0);
  f.run({D, A});  // the save screen
  const int listedBefore = f.listed;
  f.menu.showMessage("Game Saved", "Slot 1", "");
  EXPECT_EQ(f.menu.stack().size(), 3u);
  f.run({A});
  EXPECT_EQ(f.menu.screenName(), "save");
  // Dismissing the message over the save screen re-lists the slots, so a new save shows up.
  EXPECT_EQ(f.listed, listedBefore + 1);
}

// The keys screen with the cursor on the action's row, through the menu from the main screen.
void openKeys(Fixture& f, int row) {
  f.menu.open(app::Settings(), true, true, true, 0);
  f.run({D, D, D, A, U, U, A});
  for (int i = 0; i < row; ++i) f.run({D});
}

TEST(PauseMenuModel, KeyCapture) {
  const app::Bindings defaults;
  {
    SCOPED_TRACE("Escape cancels and leaves the binding");
    Fixture f;
    openKeys(f, app::kJump);
    f.run({A});
    EXPECT_EQ(f.menu.captureMode(), Menu::kCaptureKey);
    // While a capture runs the menu ignores navigation, back and close, so the cursor stays on
    // jump.
    f.run({D, B, C});  // ignored while capturing
    EXPECT_EQ(f.cursor(), app::kJump);
    // Escape ends the capture without touching the bindings or queuing a request.
    f.menu.captureKey(kScancodeEscape);
    EXPECT_EQ(f.menu.captureMode(), Menu::kCaptureNone);
    EXPECT_EQ(f.menu.settings().bindings, defaults);
    EXPECT_TRUE(f.menu.requests().empty());
    // A key with no capture running is ignored.
    f.menu.captureKey(kScancodeA);  // no capture running
    EXPECT_EQ(f.menu.settings().bindings, defaults);
  }
  {
    SCOPED_TRACE("a reserved key gives the menu's message");
    Fixture f;
    openKeys(f, app::kJump);
    f.run({A});
    f.menu.captureKey(kScancodeF11);
    EXPECT_EQ(f.menu.screenName(), "message");
    EXPECT_EQ(f.menu.messageTitle(), ui::uiText(11, 0));
    EXPECT_EQ(f.menu.messageLine1(), "F11 IS USED BY THE MENU.");
    EXPECT_EQ(f.menu.messageLine2(), ui::uiText(72, 0));
    EXPECT_EQ(f.menu.settings().bindings, defaults);
  }
  {
    SCOPED_TRACE("a key held by inventory asks to swap; accepting swaps");
    Fixture f;
    openKeys(f, app::kJump);
    f.run({A});
    // Keys are stored as pairs; a swap exchanges the first key of the two actions and queues one
    // settings request.
    const int inventoryKey = defaults.keys[app::kInventory].first;
    f.menu.captureKey(inventoryKey);
    EXPECT_EQ(f.menu.screenName(), "confirm");
    EXPECT_EQ(f.menu.confirmation(), Menu::kConfirmSwap);
    f.run({R, A});
    EXPECT_EQ(f.menu.screenName(), "keys");
    EXPECT_EQ(f.menu.settings().bindings.keys[app::kJump].first, inventoryKey);
    EXPECT_EQ(f.menu.settings().bindings.keys[app::kInventory].first,
              defaults.keys[app::kJump].first);
    EXPECT_EQ(f.menu.takeRequests(), (std::vector<Request>{{Menu::kRequestSettings, 0}}));
  }
  {
    SCOPED_TRACE("a free key is bound at once, its second key cleared");
    Fixture f;
    openKeys(f, app::kMoveLeft);
    f.run({A});
    const int freeKey = 30;  // "1"
    // Guards the premise that key 30 is not bound to another action by default, so this case binds
    // at once instead of asking to swap.
    ASSERT_FALSE(defaults.keyAction(freeKey, app::kMoveLeft));
    f.menu.captureKey(freeKey);
    // A fresh binding replaces the whole pair, leaving the second key as 0.
    EXPECT_EQ(f.menu.settings().bindings.keys[app::kMoveLeft], (app::KeyPair{freeKey, 0}));
    EXPECT_EQ(f.menu.takeRequests(), (std::vector<Request>{{Menu::kRequestSettings, 0}}));
  }
  {
    SCOPED_TRACE("Restore Defaults and the fixed menu key");
    Fixture f;
    openKeys(f, 0);
    f.run({A});
    f.menu.captureKey(30);
    // The binding's own request is dropped so only the one from Restore Defaults is checked.
    f.menu.takeRequests();
    f.run({U, A});  // Restore Defaults
    EXPECT_EQ(f.menu.settings().bindings, defaults);
    EXPECT_EQ(f.menu.takeRequests(), (std::vector<Request>{{Menu::kRequestSettings, 0}}));
    // Up from Restore Defaults moves to the screenshot action because the fixed menu key's row
    // cannot be selected.
    f.run({U});  // the last action: the menu key is skipped
    EXPECT_EQ(f.cursor(), app::kScreenshot);
  }
}

TEST(PauseMenuModel, ButtonCapture) {
  const app::Bindings defaults;
  auto openButtons = [](Fixture& f) {
    f.menu.open(app::Settings(), true, true, true, 0);
    // Row 0 of the buttons screen is Move, which cannot be selected, so the screen opens on row 1,
    // jump.
    f.run({D, D, D, A, U, A});  // the buttons screen on jump
  };
  {
    SCOPED_TRACE("START cancels");
    Fixture f;
    openButtons(f);
    f.run({A});
    EXPECT_EQ(f.menu.captureMode(), Menu::kCaptureButton);
    // Button capture ends only on a controller button; keys are ignored.
    f.menu.captureKey(kScancodeA);  // a key does not end a button capture
    EXPECT_EQ(f.menu.captureMode(), Menu::kCaptureButton);
    // START cancels a button capture and leaves the bindings as they were.
    f.menu.captureButton(kButtonStart);
    EXPECT_EQ(f.menu.captureMode(), Menu::kCaptureNone);
    EXPECT_EQ(f.menu.settings().bindings, defaults);
  }
  {
    SCOPED_TRACE("the D-pad is the menu's");
    Fixture f;
    openButtons(f);
    f.run({A});
    f.menu.captureButton(kButtonDpadUp);
    EXPECT_EQ(f.menu.screenName(), "message");
    EXPECT_EQ(f.menu.messageLine1(), ui::uiText(71, 0));
    EXPECT_EQ(f.menu.messageLine2(), ui::uiText(73, 0));
  }
  {
    SCOPED_TRACE("a button held by another action asks to swap");
    Fixture f;
    openButtons(f);  // row 1: jump
    f.run({D, A});   // row 2: inventory
    const int jumpButton = defaults.buttons[app::kJump];
    f.menu.captureButton(jumpButton);
    EXPECT_EQ(f.menu.confirmation(), Menu::kConfirmSwap);
    f.run({R, A});
    EXPECT_EQ(f.menu.settings().bindings.buttons[app::kInventory], jumpButton);
    EXPECT_EQ(f.menu.settings().bindings.buttons[app::kJump], defaults.buttons[app::kInventory]);
    EXPECT_EQ(f.menu.takeRequests(), (std::vector<Request>{{Menu::kRequestSettings, 0}}));
  }
  {
    SCOPED_TRACE("a free button is bound; Restore Defaults puts the buttons back");
    Fixture f;
    openButtons(f);
    f.run({A});
    ASSERT_FALSE(defaults.buttonAction(kButtonY, app::kJump));
    f.menu.captureButton(kButtonY);
    EXPECT_EQ(f.menu.settings().bindings.buttons[app::kJump], kButtonY);
    // Up from row 1 skips Move and wraps to row 9, Restore Defaults.
    f.run({U, A});  // from jump over Move to Restore Defaults
    EXPECT_EQ(f.cursor(), 9);
    EXPECT_EQ(f.menu.settings().bindings, defaults);
    // Binding Y and restoring defaults each queue a settings request, in that order.
    EXPECT_EQ(f.menu.takeRequests(),
              (std::vector<Request>{{Menu::kRequestSettings, 0}, {Menu::kRequestSettings, 0}}));
  }
}

TEST(PauseMenuModel, ValuesQueueRequestsInOrder) {
  Fixture f;
  app::Settings settings;
  settings.soundVolume = 9;
  settings.musicVolume = 0;
  f.menu.open(settings, true, true, true, 0);
  f.run({D, D, D, A});              // settings
  // Sound starts at 9 and music at 0, so the second right leaves sound at its limit of 10 and left
  // leaves music at 0; the expected kinds show each of these presses still queues a request.
  f.run({L, D, R, R, D, L, D, R});  // full screen off, sound up twice, music down, CRT off
  // The keys and buttons rows only open screens, so left and right there change nothing and queue
  // nothing.
  f.run({D, R, L, D, R, L});        // the mapping rows have no value to change
  EXPECT_FALSE(f.menu.settings().fullscreen);
  EXPECT_EQ(f.menu.settings().soundVolume, 10);
  EXPECT_EQ(f.menu.settings().musicVolume, 0);
  EXPECT_FALSE(f.menu.settings().crt);
  // Back returns to main on Settings, down reaches Cheats; each of the three cheat rows toggles
  // its bit, 1 + 2 + 4 = 7, right on the Teleport row does nothing, and accept opens it.
  f.run({B, D, A, R, D, A, D, L, D, R, A});  // cheats: 1, 2, 4 by right, accept, left; Teleport
  EXPECT_EQ(f.menu.cheats(), 7);
  EXPECT_EQ(f.menu.screenName(), "teleport");
  const std::vector<Request> requests = f.menu.takeRequests();
  std::vector<int> kinds;
  for (const Request& r : requests) kinds.push_back(r.kind);
  // Five requests of the first kind, one for each value press on the settings screen, then three
  // of the second, one per cheat toggle.
  EXPECT_EQ(kinds, (std::vector<int>{4, 4, 4, 4, 4, 5, 5, 5}));
  EXPECT_TRUE(f.menu.takeRequests().empty());

  // The cheat bits survive closing and opening; the settings copy is replaced.
  f.run({C});
  // Reopening replaces the settings copy with the one passed in, while the cheat bits stay with
  // the menu object.
  f.menu.open(app::Settings(), true, true, true, 0);
  EXPECT_EQ(f.menu.cheats(), 7);
  EXPECT_EQ(f.menu.settings(), app::Settings());
}

TEST(PauseMenuModel, ScreenTables) {
  // Twelve places make the teleport list long enough to need more entries than visible rows.
  Fixture f(12);
  EXPECT_EQ(f.menu.screenName(), "closed");
  const int entries[] = {7, 8, 9, 6, 4, 12, 13, 10, 2, 1};
  // Only the screens whose entry count is above nine show fewer rows than they have entries; those
  // are the ones that scroll.
  const int rows[] = {7, 8, 9, 6, 4, 9, 9, 9, 2, 1};
  for (int screen = 0; screen < 10; ++screen) {
    EXPECT_EQ(f.menu.entryCount(screen), entries[screen]) << screen;
    EXPECT_EQ(f.menu.visibleRows(screen), rows[screen]) << screen;
  }
  // A load entry beyond the slot list cannot be chosen.
  f.slotList.assign(2, ui::SlotInfo{true, true, 5, {}});
  f.menu.refreshSlots();
  EXPECT_TRUE(f.menu.isEnabled(Menu::kLoad, 1));
  EXPECT_FALSE(f.menu.isEnabled(Menu::kLoad, 2));
  // Without a slot-list function every slot is missing.
  ui::MenuArt art;
  // With a null slot-list function, refreshing still yields the full nine slots, each marked
  // missing.
  Menu bare(art, nullptr, {});
  bare.refreshSlots();
  ASSERT_EQ(bare.slots().size(), 9u);
  for (const ui::SlotInfo& slot : bare.slots()) EXPECT_FALSE(slot.exists);
}

}  // namespace
