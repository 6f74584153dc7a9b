// The pause menu's model: navigation over its screens, the values the settings and cheats screens
// change, the choices that push screens, ask for confirmation or queue requests, and the key and
// button capture of the mapping screens.
#include "ui/pause_menu.h"

#include <algorithm>
#include <utility>

#include "app/controls.h"
#include "ui/draw.h"
#include "ui/texts.h"

namespace ui {

namespace {

// The SDL scancode of Escape and the SDL game-controller button START: both cancel a capture.
constexpr int kEscapeScancode = 41;
constexpr int kStartButton = 6;

// The main screen's entries.
constexpr int kMainResume = 0;
constexpr int kMainSave = 1;
constexpr int kMainLoad = 2;
constexpr int kMainSettings = 3;
constexpr int kMainCheats = 4;
constexpr int kMainWatchDemo = 5;
constexpr int kMainQuit = 6;

// The settings screen's entries.
constexpr int kSetFullscreen = 0;
constexpr int kSetSound = 1;
constexpr int kSetMusic = 2;
constexpr int kSetCrt = 3;
constexpr int kSetKeys = 4;
constexpr int kSetButtons = 5;

// The cheats screen's entries below this one are toggles, entry k being bit k of cheats_; this
// entry opens the teleport list and is skipped by the cursor unless teleporting is allowed.
constexpr int kCheatTeleport = 3;
// Keys screen rows 0 to 10 each capture a key for the action of the same number; this row is never
// enabled, and the row after it restores the default keys.
constexpr int kKeysMenuKey = 11;
constexpr int kKeysDefaults = 12;
// Buttons screen row 0 and the menu-button row are never enabled; rows between them capture a
// button, and the last row restores the default buttons.
constexpr int kButtonsMove = 0;
constexpr int kButtonsMenuButton = 8;
constexpr int kButtonsDefaults = 9;
// Rows 1 to 7 of the buttons screen stand for the actions 4 to 10.
constexpr int kButtonRowToAction = 3;

// A longer teleport list scrolls within this many rows.
constexpr int kMaxTeleportRows = 9;

// Texts of the reserved-control message.
constexpr int kTextReservedTitle = 11;
constexpr int kTextKeyUsedByMenu = 70;
constexpr int kTextButtonUsedByMenu = 71;
constexpr int kTextChooseAnotherKey = 72;
constexpr int kTextChooseAnotherButton = 73;

// Keeps negative values in range, so the cursor wraps both ways: wrap(-1, 7) = ((-1 % 7) + 7) % 7
// = 6. n must be above 0; moveCursor checks this before calling.
int wrap(int value, int n) {
  return ((value % n) + n) % n;
}

}  // namespace

PauseMenu::PauseMenu(const MenuArt& art, SlotLister slots, std::vector<Place> places)
    : art_(art), slotLister_(std::move(slots)), places_(std::move(places)) {}

// The settings are copied into the menu's working copy, which the screens change and the requests
// report; clearing the stack leaves the main screen as the only one and drops any unfinished
// capture.
void PauseMenu::open(const app::Settings& settings, bool inGame, bool canSave, bool teleportAllowed,
                     int language) {
  settings_ = settings;
  inGame_ = inGame;
  canSave_ = canSave;
  teleportAllowed_ = teleportAllowed;
  language_ = language;
  capture_ = kCaptureNone;
  stack_.clear();
  push(kMain, 0);
}

// Opens with one screen and no main screen beneath, so backing out of it empties the stack;
// inGame_, canSave_ and teleportAllowed_ keep whatever the last open() set.
void PauseMenu::openAlone(const app::Settings& settings, int language, int screen) {
  settings_ = settings;
  language_ = language;
  capture_ = kCaptureNone;
  stack_.clear();
  push(screen, 0);
}

// confirmKind_ is set first because openAlone leaves it alone; accepting yes then queues a load of
// slot 0.
void PauseMenu::openQuickLoad(const app::Settings& settings, int language) {
  confirmKind_ = kConfirmQuickLoad;
  openAlone(settings, language, kConfirm);
}

void PauseMenu::openLeaveDemo(const app::Settings& settings, int language) {
  confirmKind_ = kConfirmLeaveDemo;
  openAlone(settings, language, kConfirm);
}

void PauseMenu::openMessage(const app::Settings& settings, int language, std::string_view title,
                            std::string_view line1, std::string_view line2) {
  messageTitle_ = title;
  messageLine1_ = line1;
  messageLine2_ = line2;
  openAlone(settings, language, kMessage);
}

// Unlike openMessage, the message goes on top of the current screens, so dismissing it returns to
// the screen beneath.
void PauseMenu::showMessage(std::string_view title, std::string_view line1,
                            std::string_view line2) {
  messageTitle_ = title;
  messageLine1_ = line1;
  messageLine2_ = line2;
  push(kMessage, 0);
}

// The names are indexed by the screen number, so their order must follow the screens from kMain to
// kMessage.
std::string PauseMenu::screenName() const {
  static const char* const kNames[] = {"main",     "save", "load",    "settings", "cheats",
                                       "teleport", "keys", "buttons", "confirm",  "message"};
  const Entry* entry = top();
  if (entry == nullptr) return "closed";
  if (entry->screen < 0 || entry->screen > kMessage) return "closed";
  return kNames[entry->screen];
}

// Without a lister the list is kSlotCount default SlotInfo records, so the load screen enables
// only what that default's readable flag allows.
void PauseMenu::refreshSlots() {
  if (slotLister_) {
    slots_ = slotLister_();
  } else {
    slots_.assign(kSlotCount, SlotInfo{});
  }
}

// Each screen starts scrolled to the top; the cursor given is not checked against isEnabled.
void PauseMenu::push(int screen, int cursor) {
  stack_.push_back({screen, cursor, 0});
}

void PauseMenu::requestSettings() {
  queue(kRequestSettings);
}

// When the screen revealed is save or load, the slots are listed again, as after an overwrite
// confirmation or a message shown over them.
void PauseMenu::back() {
  if (stack_.empty()) return;
  stack_.pop_back();
  if (!stack_.empty() && (stack_.back().screen == kSave || stack_.back().screen == kLoad)) {
    refreshSlots();
  }
}

// The swap hands over every queued request once and leaves the queue empty.
std::vector<PauseMenu::Request> PauseMenu::takeRequests() {
  std::vector<Request> taken;
  taken.swap(requests_);
  return taken;
}

// Save shows 8 rows for slots 1 to 8, while load shows 9 rows for slots 0 to 8, slot 0 being the
// one a quick load reads.
int PauseMenu::entryCount(int screen) const {
  switch (screen) {
    case kMain:
      return 7;
    case kSave:
      return 8;
    case kLoad:
      return 9;
    case kSettings:
      return 6;
    case kCheats:
      return 4;
    case kTeleport:
      return static_cast<int>(places_.size());
    case kKeys:
      return 13;
    case kButtons:
      return 10;
    case kConfirm:
      return 2;
    case kMessage:
      return 1;
    default:
      return 0;
  }
}

// Keys (13 entries) and buttons (10 entries) show 9 rows at a time and scroll; teleport shows at
// most kMaxTeleportRows.
int PauseMenu::visibleRows(int screen) const {
  switch (screen) {
    case kTeleport:
      return std::min(entryCount(kTeleport), kMaxTeleportRows);
    case kKeys:
    case kButtons:
      return 9;
    default:
      return entryCount(screen);
  }
}

// Only the load screen checks the entry against the slot list; other screens treat any entry not
// named here as enabled.
bool PauseMenu::isEnabled(int screen, int entry) const {
  switch (screen) {
    case kMain:
      return entry != kMainSave || (inGame_ && canSave_);
    case kLoad:
      return entry >= 0 && entry < static_cast<int>(slots_.size()) && slots_[entry].readable;
    case kCheats:
      return entry != kCheatTeleport || teleportAllowed_;
    case kKeys:
      return entry != kKeysMenuKey;
    case kButtons:
      return entry != kButtonsMove && entry != kButtonsMenuButton;
    default:
      return true;
  }
}

// Steps in the delta's direction, skipping disabled entries for at most n tries, and keeps the old
// cursor when every entry is disabled. With not in game, moving down from Resume skips Save and
// lands on Load. The scroll then follows the cursor: with 9 rows, cursor 10 and scroll 0, scroll
// becomes 2.
void PauseMenu::moveCursor(int delta) {
  Entry* entry = top();
  if (entry == nullptr) return;
  const int n = entryCount(entry->screen);
  if (n > 0) {
    int candidate = wrap(entry->cursor + delta, n);
    if (entry->screen != kConfirm && entry->screen != kMessage) {
      int tries = 1;
      while (!isEnabled(entry->screen, candidate) && tries < n) {
        candidate = wrap(candidate + delta, n);
        ++tries;
      }
      if (!isEnabled(entry->screen, candidate)) candidate = entry->cursor;
    }
    entry->cursor = candidate;
  }
  const int rows = visibleRows(entry->screen);
  if (entry->cursor < entry->scroll) entry->scroll = entry->cursor;
  if (entry->cursor >= entry->scroll + rows) entry->scroll = entry->cursor - rows + 1;
}

// Actions are ignored while a key or button is being captured, until captureKey or captureButton
// ends it. On the confirm screen, up and down do nothing and left or right flips the cursor
// between no (0) and yes (1).
void PauseMenu::handleAction(int action) {
  Entry* entry = top();
  if (entry == nullptr || capture_ != kCaptureNone || action < app::kMenuUp ||
      action > app::kMenuClose) {
    return;
  }
  const bool confirm = entry->screen == kConfirm;
  switch (action) {
    case app::kMenuUp:
      if (!confirm) moveCursor(-1);
      break;
    case app::kMenuDown:
      if (!confirm) moveCursor(+1);
      break;
    case app::kMenuLeft:
    case app::kMenuRight:
      if (confirm) {
        entry->cursor = entry->cursor == 0 ? 1 : 0;
      } else {
        changeValue(action == app::kMenuLeft ? -1 : +1);
      }
      break;
    case app::kMenuAccept:
      accept();
      break;
    case app::kMenuBack:
      // The main screen is the bottom of the stack, so backing out of it closes the menu instead
      // of popping.
      if (entry->screen == kMain) {
        close();
      } else {
        back();
      }
      break;
    case app::kMenuClose:
      close();
      break;
  }
}

// Fullscreen and CRT flip whatever the delta's sign. Volumes stay within 0 to 10, and a request is
// queued even when the clamp leaves the value unchanged: 10 + 1 stays 10.
void PauseMenu::changeValue(int delta) {
  const Entry* entry = top();
  if (entry == nullptr) return;
  if (entry->screen == kSettings) {
    switch (entry->cursor) {
      case kSetFullscreen:
        settings_.fullscreen = !settings_.fullscreen;
        break;
      case kSetCrt:
        settings_.crt = !settings_.crt;
        break;
      case kSetSound:
        settings_.soundVolume = std::clamp(settings_.soundVolume + delta, 0, 10);
        break;
      case kSetMusic:
        settings_.musicVolume = std::clamp(settings_.musicVolume + delta, 0, 10);
        break;
      default:
        return;
    }
    queue(kRequestSettings);
  } else if (entry->screen == kCheats && entry->cursor >= 0 && entry->cursor < kCheatTeleport) {
    cheats_ ^= 1 << entry->cursor;
    queue(kRequestCheats);
  }
}

void PauseMenu::openConfirm(int kind) {
  confirmKind_ = kind;
  push(kConfirm, 0);
}

void PauseMenu::accept() {
  Entry* entry = top();
  if (entry == nullptr) return;
  const int c = entry->cursor;
  switch (entry->screen) {
    case kMain:
      switch (c) {
        case kMainResume:
          close();
          break;
        case kMainSave:
          if (inGame_ && canSave_) {
            refreshSlots();
            push(kSave, 0);
          }
          break;
        case kMainLoad: {
          refreshSlots();
          // The newest readable save; the lowest slot among equal times.
          int cursor = -1;
          for (int slot = 0; slot < static_cast<int>(slots_.size()); ++slot) {
            if (!slots_[slot].readable) continue;
            if (cursor < 0 || slots_[slot].savedAt > slots_[cursor].savedAt) cursor = slot;
          }
          // With no readable save the cursor starts at slot 0.
          push(kLoad, std::max(cursor, 0));
          break;
        }
        case kMainSettings:
          push(kSettings, 0);
          break;
        case kMainCheats:
          push(kCheats, 0);
          break;
        // Only a running game asks before the demo starts; from the title the request is queued at
        // once.
        case kMainWatchDemo:
          if (inGame_) {
            openConfirm(kConfirmWatchDemo);
          } else {
            queue(kRequestWatchDemo);
          }
          break;
        case kMainQuit:
          openConfirm(kConfirmQuit);
          break;
      }
      break;
    case kSave: {
      // Row c is slot c + 1. A slot outside the list or without a save is written at once; an
      // existing one is kept in confirmSlot_ until the overwrite is confirmed.
      const int slot = c + 1;
      if (slot < static_cast<int>(slots_.size()) && slots_[slot].exists) {
        confirmSlot_ = slot;
        openConfirm(kConfirmOverwrite);
      } else {
        queue(kRequestSave, slot);
      }
      break;
    }
    case kLoad:
      if (isEnabled(kLoad, c)) queue(kRequestLoad, c);
      break;
    case kSettings:
      if (c == kSetFullscreen || c == kSetCrt) {
        changeValue(+1);
      } else if (c == kSetKeys) {
        push(kKeys, 0);
      } else if (c == kSetButtons) {
        // The buttons screen opens on row 1 because row 0 is never enabled.
        push(kButtons, 1);
      }
      break;
    case kCheats:
      if (c < kCheatTeleport) {
        changeValue(+1);
      } else if (c == kCheatTeleport && teleportAllowed_) {
        push(kTeleport, 0);
      }
      break;
    case kTeleport:
      queue(kRequestTeleport, c);
      close();
      break;
    case kKeys:
      if (c == kKeysDefaults) {
        // Only the keys are reset; the button bindings stay as they are.
        settings_.bindings.keys = app::Bindings().keys;
        queue(kRequestSettings);
      } else if (c >= 0 && c < kKeysMenuKey) {
        // The next key is taken by captureKey; handleAction ignores menu actions meanwhile.
        capture_ = kCaptureKey;
      }
      break;
    case kButtons:
      if (c == kButtonsDefaults) {
        settings_.bindings.buttons = app::Bindings().buttons;
        queue(kRequestSettings);
      } else if (c > kButtonsMove && c < kButtonsMenuButton) {
        capture_ = kCaptureButton;
      }
      break;
    case kConfirm:
      // The confirm screen is popped before acting, so the menu returns to the screen that asked;
      // cursor 1 is yes.
      back();
      if (c == 1) confirmed();
      break;
    case kMessage:
      back();
      break;
  }
}

void PauseMenu::confirmed() {
  switch (confirmKind_) {
    case kConfirmOverwrite:
      queue(kRequestSave, confirmSlot_);
      break;
    case kConfirmQuit:
      // The same confirmation leaves to the title in a game and quits the program from the title.
      queue(inGame_ ? kRequestQuitToTitle : kRequestQuitProgram);
      break;
    case kConfirmQuickLoad:
      queue(kRequestLoad, 0);
      break;
    case kConfirmSwap:
      if (swapIsKey_) {
        settings_.bindings.bindKey(swapAction_, swapCode_);
      } else {
        settings_.bindings.bindButton(swapAction_, swapCode_);
      }
      queue(kRequestSettings);
      break;
    case kConfirmWatchDemo:
      queue(kRequestWatchDemo);
      break;
    case kConfirmLeaveDemo:
      queue(kRequestLeaveDemo);
      break;
  }
}

// Any key ends the capture; Escape only cancels it, binding nothing.
void PauseMenu::captureKey(int scancode) {
  if (capture_ != kCaptureKey) return;
  capture_ = kCaptureNone;
  const Entry* entry = top();
  if (scancode == kEscapeScancode || entry == nullptr) return;
  takeCapture(true, scancode);
}

void PauseMenu::captureButton(int button) {
  if (capture_ != kCaptureButton) return;
  capture_ = kCaptureNone;
  const Entry* entry = top();
  if (button == kStartButton || entry == nullptr) return;
  takeCapture(false, button);
}

// Reserved codes bring a message over the mapping screen and bind nothing. A code another action
// holds opens a swap confirmation, the pending bind kept in the swap fields until confirmed() uses
// them; any other code is bound at once.
void PauseMenu::takeCapture(bool key, int code) {
  const Entry* entry = top();
  if (entry == nullptr) return;
  // Key rows are the actions themselves; button row 1 is action 1 + kButtonRowToAction = 4.
  const int action = key ? entry->cursor : entry->cursor + kButtonRowToAction;
  if (action < 0 || action >= app::kActionCount) return;
  if (key ? app::isReservedKey(code) : app::isReservedButton(code)) {
    if (key) {
      showMessage(
          uiText(kTextReservedTitle, language_),
          formatText(uiText(kTextKeyUsedByMenu, language_), foldUpper(app::keyLabel(code)), ""),
          uiText(kTextChooseAnotherKey, language_));
    } else {
      showMessage(uiText(kTextReservedTitle, language_), uiText(kTextButtonUsedByMenu, language_),
                  uiText(kTextChooseAnotherButton, language_));
    }
    return;
  }
  const std::optional<int> holder = key ? settings_.bindings.keyAction(code, action)
                                        : settings_.bindings.buttonAction(code, action);
  if (holder) {
    swapIsKey_ = key;
    swapAction_ = action;
    swapCode_ = code;
    swapHolder_ = *holder;
    openConfirm(kConfirmSwap);
    return;
  }
  if (key) {
    settings_.bindings.bindKey(action, code);
  } else {
    settings_.bindings.bindButton(action, code);
  }
  queue(kRequestSettings);
}

}  // namespace ui
