// The pause flow: everything the player does around the running game without touching the
// simulation: the pause menu, the save slots with their thumbnails, the quick save and quick
// load, screenshots, the settings file, short notices over the picture and the "Game Stopped"
// report with its line in errors.log. It owns the per-user files of these features, the settings
// in force, the menu model, the picture the menu is drawn over and the running notice; it acts on
// the game only through the game hooks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_hooks.h"
#include "app/settings.h"
#include "core/argb.h"
#include "ui/menu_art.h"
#include "ui/pause_menu.h"
#include "ui/place.h"

class RunFiles;

namespace app {

// How many presented frames a notice shows.
inline constexpr int kNoticeFrames = 100;

class PauseFlow {
 public:
  // `files`: the run's checked files (not owned), which claim the per-user files
  // (`claimUserFiles`): every file is asked of them as it is written, and refused there (a link
  // made at its name meanwhile) like a write that failed.
  PauseFlow(const ui::MenuArt& art, std::filesystem::path userFolder, std::vector<ui::Place> places,
            GameHooks hooks, const RunFiles& files);
  PauseFlow(const PauseFlow&) = delete;
  PauseFlow& operator=(const PauseFlow&) = delete;

  // The slot's save file: folder/"quicksave.json" for slot 0, folder/"saves"/"slot_N.json" for
  // slots 1 to 8; empty without a per-user folder.
  std::filesystem::path slotPath(int slot) const;
  // Names the files a game writes in the per-user folder as the run's outputs (its settings,
  // saves and their thumbnails, screenshots, errors.log, the log and the input recordings), so
  // that no file the command line names takes their place. A screenshot's or a recording's name is
  // chosen and checked when it is made, so that a start costs the same however many the player has
  // made.
  static void claimUserFiles(RunFiles& files, const std::filesystem::path& userFolder);
  // F11 or Alt+Enter toggled the window: the setting is kept and written when it changed.
  void setFullscreen(bool on);
  // The window was started otherwise than the settings say ("--windowed"): the settings in force
  // show the window as it is, without rewriting settings.json until the player confirms them.
  void showWindowAs(bool fullscreen) { settings_.fullscreen = fullscreen; }
  // Slots 0 to 8 as the save and load screens show them.
  std::vector<ui::SlotInfo> listSlots() const;
  // Saves the running game to the slot with a thumbnail of the picture; false when not saved.
  bool saveToSlot(int slot, const ArgbImage& picture);

  // One hot key (quick save, quick load, screenshot, menu) while no menu is open.
  void hotkey(int kind, const ArgbImage& picture);
  void menuAction(int action);
  void captureKey(int scancode);
  void captureButton(int button);
  void runRequests();
  // The game stopped and the runner went back a moment (wentBack) or to the title.
  void gameStopped(const std::string& reason, bool wentBack, const ArgbImage& picture);
  // The picture to present this frame: the menu over the frozen picture, or the given picture
  // with the running notice.
  ArgbImage compose(const ArgbImage& picture);
  // The same drawn into the picture itself (the frozen picture replaces it while a menu is open).
  void composeOver(ArgbImage& picture);

  // The notice shown for the next presented frames (the watch demo's texts come this way).
  void setNotice(std::string_view text, int frames = kNoticeFrames);

  ui::PauseMenu& menu() { return menu_; }
  const ui::PauseMenu& menu() const { return menu_; }
  const Settings& settings() const { return settings_; }
  const std::filesystem::path& userFolder() const { return userFolder_; }
  const std::string& notice() const { return notice_; }
  int noticeFrames() const { return noticeFrames_; }
  const ArgbImage& frozen() const { return frozen_; }

 private:
  void screenshot(const ArgbImage& picture);
  void drawNotice(ArgbImage& picture) const;

  const ui::MenuArt& art_;
  std::filesystem::path userFolder_;
  const RunFiles& files_;
  GameHooks hooks_;
  Settings settings_;
  ui::PauseMenu menu_;
  std::vector<ui::Place> places_;
  ArgbImage frozen_;
  std::string notice_;
  int noticeFrames_ = 0;
};

}  // namespace app
