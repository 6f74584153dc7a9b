// The pause menu's state machine: a stack of screens with a cursor and a scroll position each, a
// working copy of the settings that the settings, keys and buttons screens edit, the cheat bits,
// the save-slot list, the message and confirmation texts, the key and button capture and the
// queue of requests that the pause flow carries out. It does no file work and never touches the
// game; its drawing is in pause_screens.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "core/argb.h"
#include "core/short_text.h"
#include "ui/menu_art.h"
#include "ui/place.h"

namespace ui {

// One save slot as the save and load screens show it (slot 0 is the quick save).
struct SlotInfo {
  bool exists = false;                 // the slot's save file exists
  bool readable = false;               // the save file was read successfully
  int64_t savedAt = 0;                 // seconds since the epoch; only meaningful when readable
  std::optional<ArgbImage> thumbnail;  // present only when its PNG loads and is 17 x 10
};

inline constexpr int kSlotCount = 9;

class PauseMenu {
 public:
  enum Screen : int {
    kMain = 0,
    kSave = 1,
    kLoad = 2,
    kSettings = 3,
    kCheats = 4,
    kTeleport = 5,
    kKeys = 6,
    kButtons = 7,
    kConfirm = 8,
    kMessage = 9,
  };

  // Request kinds, carried out by the pause flow right after the input that made them.
  enum RequestKind : int {
    kRequestSave = 0,  // argument: the slot
    kRequestLoad = 1,  // argument: the slot
    kRequestQuitToTitle = 2,
    kRequestQuitProgram = 3,
    kRequestSettings = 4,  // take and apply the settings copy
    kRequestCheats = 5,    // apply the cheat bits
    kRequestTeleport = 6,  // argument: the place index
    kRequestWatchDemo = 7,
    kRequestLeaveDemo = 8,
  };
  struct Request {
    int kind = 0;
    int argument = 0;
    bool operator==(const Request&) const = default;
  };

  // Confirmation kinds.
  enum Confirmation : int {
    kConfirmOverwrite = 0,  // overwrite the slot
    kConfirmQuit = 1,       // return to the title in game, else quit the program
    kConfirmQuickLoad = 2,
    kConfirmSwap = 3,  // swap a key or button with the action holding it
    kConfirmWatchDemo = 4,
    kConfirmLeaveDemo = 5,
  };

  // Capture modes.
  static constexpr int kCaptureNone = 0;
  static constexpr int kCaptureKey = 1;
  static constexpr int kCaptureButton = 2;

  struct Entry {
    int screen = 0;
    int cursor = 0;
    int scroll = 0;
  };

  using SlotLister = std::function<std::vector<SlotInfo>()>;

  PauseMenu(const MenuArt& art, SlotLister slots, std::vector<Place> places);

  void open(const app::Settings& settings, bool inGame, bool canSave, bool teleportAllowed,
            int language);
  // A confirmation alone: closing it closes the menu.
  void openQuickLoad(const app::Settings& settings, int language);
  void openLeaveDemo(const app::Settings& settings, int language);
  // The message screen alone.
  void openMessage(const app::Settings& settings, int language, std::string_view title,
                   std::string_view line1, std::string_view line2);
  // The message screen on top of the current stack.
  void showMessage(std::string_view title, std::string_view line1, std::string_view line2);

  void handleAction(int action);
  void captureKey(int scancode);
  void captureButton(int button);

  std::string screenName() const;
  void refreshSlots();
  void push(int screen, int cursor);
  void requestSettings();
  void back();
  void moveCursor(int delta);
  void changeValue(int delta);
  void accept();
  void takeCapture(bool key, int code);
  void close() { stack_.clear(); }

  int entryCount(int screen) const;
  int visibleRows(int screen) const;
  bool isEnabled(int screen, int entry) const;

  // Drawing (pause_screens.cpp): nothing when closed, else the picture dimmed and the top screen
  // drawn over it. It takes nothing from the heap: texts are drawn where they lie or composed in
  // short texts.
  void draw(ArgbImage& picture) const;
  // The parts of the drawing (pause_screens.cpp): the panel with its title, rule and footer,
  // giving the content rectangle; one list row; each kind of screen.
  Rect drawPanel(ArgbImage& image, int widthCells, int contentHeight, std::string_view title,
                 std::string_view footer) const;
  void drawRow(ArgbImage& image, Rect row, bool selected, bool enabled, std::string_view label,
               bool centred) const;
  // One row of a list screen: its label and the value at its right (empty: none).
  struct ListRow {
    std::string_view label;
    ShortText value;
  };
  // A list screen of `count` entries, row(i) giving entry i's row; the labels are centred when
  // the screen has no values.
  template <typename Row>
  void drawList(ArgbImage& image, std::string_view title, int count, bool values, Row row,
                int widthCells, std::string_view footer) const;
  void drawSlots(ArgbImage& image, bool load) const;
  void drawSettings(ArgbImage& image) const;
  void drawMapping(ArgbImage& image, bool keys) const;
  void drawConfirm(ArgbImage& image) const;
  void drawMessage(ArgbImage& image) const;
  void drawLines(ArgbImage& image, Rect content, std::string_view line1,
                 std::string_view line2) const;
  void drawMoreMarks(ArgbImage& image, Rect content, const Entry& entry, int entries) const;

  // What the owner reads.
  bool isOpen() const { return !stack_.empty(); }
  const std::vector<Entry>& stack() const { return stack_; }
  int captureMode() const { return capture_; }
  const app::Settings& settings() const { return settings_; }
  int cheats() const { return cheats_; }
  void setCheats(int bits) { cheats_ = bits; }
  int language() const { return language_; }
  const std::vector<SlotInfo>& slots() const { return slots_; }
  int confirmation() const { return confirmKind_; }
  const std::string& messageTitle() const { return messageTitle_; }
  const std::string& messageLine1() const { return messageLine1_; }
  const std::string& messageLine2() const { return messageLine2_; }
  const std::vector<Request>& requests() const { return requests_; }
  // The queue taken out whole; the menu's queue is empty afterwards.
  std::vector<Request> takeRequests();

 private:
  void openConfirm(int kind);
  void openAlone(const app::Settings& settings, int language, int screen);
  void confirmed();
  void queue(int kind, int argument = 0) { requests_.push_back({kind, argument}); }
  Entry* top() { return stack_.empty() ? nullptr : &stack_.back(); }
  const Entry* top() const { return stack_.empty() ? nullptr : &stack_.back(); }

  const MenuArt& art_;
  SlotLister slotLister_;
  std::vector<Place> places_;
  std::vector<Entry> stack_;
  app::Settings settings_;
  int cheats_ = 0;
  int language_ = 0;
  bool inGame_ = true;
  bool canSave_ = true;
  bool teleportAllowed_ = true;
  std::vector<SlotInfo> slots_ = std::vector<SlotInfo>(kSlotCount);
  int capture_ = kCaptureNone;
  int confirmKind_ = 0;
  int confirmSlot_ = 0;
  bool swapIsKey_ = false;
  int swapAction_ = 0;
  int swapCode_ = 0;
  int swapHolder_ = 0;
  std::string messageTitle_;
  std::string messageLine1_;
  std::string messageLine2_;
  std::vector<Request> requests_;
};

}  // namespace ui
