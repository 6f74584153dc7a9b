// The pause flow: the per-user files (settings.json, the quick save and the eight slots with
// their thumbnails, screenshots, errors.log), the hot keys of the running game, the menu's
// requests carried out against the game hooks, the "Game Stopped" report and the picture of each
// presented frame with the menu or the running notice drawn over it.
#include "app/pause_flow.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "app/controls.h"
#include "app/local_time.h"
#include "app/recording.h"
#include "app/save_file.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_files.h"
#include "ui/draw.h"
#include "ui/texts.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// A save's thumbnail: the playfield above the status bar, scaled down.
constexpr int kThumbnailWidth = 17;
// saveToSlot crops the picture to these top rows before scaling it down to 17 x 10.
constexpr int kThumbnailHeight = 10;
constexpr int kPlayfieldRows = 192;

// Notices: a box of up to 36 glyphs whose right edge stands at x 316, two pixels from the top.
constexpr int kNoticeMaxCells = 36;
constexpr int kNoticeRight = 316;
constexpr int kNoticeTop = 2;

// The per-user files and folders the pause flow writes.
constexpr const char* kQuickSaveFile = "quicksave.json";
constexpr const char* kSettingsFile = "settings.json";
constexpr const char* kErrorsFile = "errors.log";
constexpr const char* kSavesFolder = "saves";
constexpr const char* kScreenshotsFolder = "screenshots";

// Texts.
constexpr int kTextGameSaved = 8;
// Indexes into ui::uiText's table, looked up in the current language wherever they are shown.
constexpr int kTextSaveFailed = 9;
constexpr int kTextLoadFailed = 10;
constexpr int kTextGameStopped = 18;
constexpr int kTextCouldNotWrite = 76;
constexpr int kTextTryAnotherSlot = 77;
constexpr int kTextNoSaveHere = 78;
constexpr int kTextCouldNotRead = 79;
constexpr int kTextOtherVersion = 80;
constexpr int kTextAreaNotInWorld = 81;
constexpr int kTextQuickSaved = 82;
constexpr int kTextCannotSave = 83;
constexpr int kTextNoQuickSave = 84;
constexpr int kTextScreenshotSaved = 85;
constexpr int kTextScreenshotFailed = 86;
constexpr int kTextTeleportFailed = 87;
constexpr int kTextWentBack = 88;
constexpr int kTextBackToTitle = 89;
constexpr int kTextDetailsInLog = 90;

// "slot_3.json" becomes "slot_3.png" and "quicksave.json" becomes "quicksave.png", each beside its
// save.
fs::path thumbnailPath(const fs::path& slot) {
  fs::path png = slot;
  png.replace_extension(".png");
  return png;
}

}  // namespace

// Members are initialised in their class declaration order: settings_ reads userFolder_ and
// files_, and the menu gets places before it is moved into places_, so those members must be
// declared in that order. The menu lists slots on demand through this object.
PauseFlow::PauseFlow(const ui::MenuArt& art, fs::path userFolder, std::vector<ui::Place> places,
                     GameHooks hooks, const RunFiles& files)
    : art_(art),
      userFolder_(std::move(userFolder)),
      files_(files),
      hooks_(std::move(hooks)),
      settings_(
          loadSettings(userFolder_.empty() ? fs::path() : userFolder_ / kSettingsFile, files_)),
      menu_(
          art, [this] { return listSlots(); }, places),
      places_(std::move(places)) {}

// Slot 0 is the quick save in the user folder itself; slot N is saves/slot_N.json. Without a user
// folder every slot gives an empty path, which callers treat as no slot.
fs::path PauseFlow::slotPath(int slot) const {
  if (userFolder_.empty()) return {};
  if (slot == 0) return userFolder_ / kQuickSaveFile;
  return userFolder_ / kSavesFolder / ("slot_" + std::to_string(slot) + ".json");
}

// Writes only on a change and only when files_ grants the path; a failed write is not reported
// here.
void PauseFlow::setFullscreen(bool on) {
  if (settings_.fullscreen == on) return;
  settings_.fullscreen = on;
  if (userFolder_.empty()) return;
  if (const std::optional<OutputPath> path = files_.output(userFolder_ / kSettingsFile)) {
    saveSettings(*path, settings_);
  }
}

// Each of ui::kSlotCount entries is filled step by step (exists, readable with its time,
// thumbnail) and left at the first step that fails, so a corrupt save lists as present but
// unreadable. The error_code overloads keep fs::exists from throwing.
std::vector<ui::SlotInfo> PauseFlow::listSlots() const {
  std::vector<ui::SlotInfo> slots(ui::kSlotCount);
  for (int slot = 0; slot < ui::kSlotCount; ++slot) {
    ui::SlotInfo& info = slots[slot];
    const fs::path path = slotPath(slot);
    std::error_code error;
    if (path.empty() || !fs::exists(path, error)) continue;
    info.exists = true;
    const std::optional<SaveContents> save = readSave(path, nullptr);
    if (!save) continue;
    info.readable = true;
    info.savedAt = save->savedAt;
    const fs::path png = thumbnailPath(path);
    if (!fs::exists(png, error)) continue;
    std::optional<ArgbImage> thumbnail = loadArgbPng(png, kThumbnailWidth, kThumbnailHeight);
    if (thumbnail && thumbnail->width == kThumbnailWidth && thumbnail->height == kThumbnailHeight) {
      info.thumbnail = std::move(thumbnail);
    }
  }
  return slots;
}

// Order: a slot path, the hooks' permission, a snapshot, then the save file; true once the save is
// written, whatever happens to the thumbnail.
bool PauseFlow::saveToSlot(int slot, const ArgbImage& picture) {
  const fs::path path = slotPath(slot);
  if (path.empty()) return false;
  if (!hooks_.canSave()) return false;
  const sim::GameState state = hooks_.snapshot();
  const std::optional<OutputPath> save = files_.output(path);
  if (!save || !writeSave(*save, state, static_cast<int64_t>(std::time(nullptr)))) return false;

  // Resizing keeps the first width x 192 pixels, which in row order are the top 192 rows; a
  // picture of 192 rows or fewer is scaled whole.
  ArgbImage playfield = picture;
  if (playfield.height > kPlayfieldRows) {
    playfield.height = kPlayfieldRows;
    playfield.pixels.resize(static_cast<size_t>(playfield.width) * kPlayfieldRows);
  }
  // A thumbnail's name the check refuses now (a link made there to a file the run must not
  // write) is left as it is; the save stands without a picture.
  const std::optional<OutputPath> png = files_.output(thumbnailPath(path));
  if (png && !saveArgbPng(*png, ui::scaleBoxFilter(playfield, kThumbnailWidth, kThumbnailHeight))) {
    // The previous save's thumbnail must not stay beside it and show another moment in the slot
    // list; only a regular file is removed.
    removeFile(*png);
  }
  return true;
}

// composeOver counts frames down, so the notice shows for that many composed frames while no menu
// is open.
void PauseFlow::setNotice(std::string_view text, int frames) {
  notice_ = text;
  noticeFrames_ = frames;
}

// Each case that opens the menu first keeps the current picture in frozen_, so the menu draws over
// a still frame. During a demo only the screenshot and the leave-demo menu respond.
void PauseFlow::hotkey(int kind, const ArgbImage& picture) {
  const bool demo = hooks_.demoPlaying();
  switch (kind) {
    case kHotkeyQuickSave: {
      if (demo) return;
      const int language = hooks_.language();
      if (!hooks_.canSave()) {
        setNotice(ui::uiText(kTextCannotSave, language));
      } else if (saveToSlot(0, picture)) {
        setNotice(ui::uiText(kTextQuickSaved, language));
      } else {
        setNotice(ui::foldUpper(ui::uiText(kTextSaveFailed, language)));
      }
      return;
    }
    // Only existence is checked here; the menu asks for confirmation and the load itself arrives
    // later as a kRequestLoad, where readability is checked.
    case kHotkeyQuickLoad: {
      if (demo) return;
      const int language = hooks_.language();
      const fs::path path = slotPath(0);
      std::error_code error;
      if (path.empty() || !fs::exists(path, error)) {
        setNotice(ui::uiText(kTextNoQuickSave, language));
        return;
      }
      frozen_ = picture;
      menu_.openQuickLoad(settings_, language);
      return;
    }
    case kHotkeyScreenshot:
      screenshot(picture);
      return;
    case kHotkeyMenu: {
      if (demo) {
        const int language = hooks_.language();
        frozen_ = picture;
        menu_.openLeaveDemo(settings_, language);
        return;
      }
      const bool inGame = hooks_.inGame();
      const bool canSave = hooks_.canSave();
      const bool teleportAllowed = hooks_.canSave();
      const int language = hooks_.language();
      frozen_ = picture;
      menu_.open(settings_, inGame, canSave, teleportAllowed, language);
      return;
    }
    default:
      return;
  }
}

// The PNG is encoded in memory and written whole; a missing writer, failed encoding, write or
// finish each end in the failure notice.
void PauseFlow::screenshot(const ArgbImage& picture) {
  if (userFolder_.empty()) return;
  const int language = hooks_.language();
  // Named by the second it is taken; another in the same second (or a name taken by anything
  // else) takes "_2", "_3", ...
  const std::string stem = localTimeText("ovoro_%Y%m%d_%H%M%S", std::time(nullptr));
  const std::unique_ptr<FileWriter> file =
      files_.createNew(userFolder_ / kScreenshotsFolder, stem, ".png", FileWriter::Placing::kWhole);
  const std::optional<std::vector<uint8_t>> png =
      file != nullptr && file->opened() ? encodeArgbPng(file->path(), picture) : std::nullopt;
  if (png && file->write(png->data(), png->size()) && file->finish()) {
    logMessage(kLogInfo, "screenshot: %s", file->path().c_str());
    setNotice(ui::uiText(kTextScreenshotSaved, language));
  } else {
    setNotice(ui::uiText(kTextScreenshotFailed, language));
  }
}

// Action 0 means none, and actions while the menu is closed are dropped; like the capture calls,
// it runs the menu's requests at once so results show in the same frame.
void PauseFlow::menuAction(int action) {
  if (action == 0 || !menu_.isOpen()) return;
  menu_.handleAction(action);
  runRequests();
}

void PauseFlow::captureKey(int scancode) {
  menu_.captureKey(scancode);
  runRequests();
}

void PauseFlow::captureButton(int button) {
  menu_.captureButton(button);
  runRequests();
}

// takeRequests drains the menu's queue, and the requests run in the order they were queued.
void PauseFlow::runRequests() {
  const std::vector<ui::PauseMenu::Request> requests = menu_.takeRequests();
  const int language = menu_.language();
  for (const ui::PauseMenu::Request& request : requests) {
    switch (request.kind) {
      // Saves frozen_, the picture kept when the menu opened, not the frame behind the menu now.
      case ui::PauseMenu::kRequestSave: {
        const int slot = request.argument;
        if (saveToSlot(slot, frozen_)) {
          const ShortText date =
              ui::formatSlotDate(static_cast<int64_t>(std::time(nullptr)), language);
          menu_.showMessage(ui::uiText(kTextGameSaved, language),
                            ui::savedLine(slot, date, language), "");
        } else {
          menu_.showMessage(ui::uiText(kTextSaveFailed, language),
                            ui::uiText(kTextCouldNotWrite, language),
                            ui::uiText(kTextTryAnotherSlot, language));
        }
        break;
      }
      // readSave's reason picks the second line: "missing" gives no save here, "version" another
      // version, anything else could not read; a readable save the hooks refuse gives area not in
      // world. A successful load closes the menu with no message.
      case ui::PauseMenu::kRequestLoad: {
        std::string why;
        const std::optional<SaveContents> save = readSave(slotPath(request.argument), &why);
        int line = 0;
        if (save) {
          if (hooks_.loadState(save->state)) {
            menu_.close();
            break;
          }
          line = kTextAreaNotInWorld;
        } else if (why == "missing") {
          line = kTextNoSaveHere;
        } else if (why == "version") {
          line = kTextOtherVersion;
        } else {
          line = kTextCouldNotRead;
        }
        menu_.showMessage(ui::uiText(kTextLoadFailed, language), ui::uiText(line, language),
                          ui::uiText(kTextTryAnotherSlot, language));
        break;
      }
      case ui::PauseMenu::kRequestQuitToTitle:
        menu_.close();
        hooks_.quitToTitle();
        break;
      case ui::PauseMenu::kRequestQuitProgram:
        menu_.close();
        hooks_.quitProgram();
        break;
      // The settings are applied even when writing them fails; that failure only reaches the log.
      case ui::PauseMenu::kRequestSettings:
        settings_ = menu_.settings();
        if (!userFolder_.empty()) {
          const fs::path path = userFolder_ / kSettingsFile;
          const std::optional<OutputPath> file = files_.output(path);
          if (!file || !saveSettings(*file, settings_)) {
            logMessage(kLogError, "settings: could not write %s", path.c_str());
          }
        }
        hooks_.applySettings(settings_);
        break;
      case ui::PauseMenu::kRequestCheats:
        hooks_.setCheats(static_cast<unsigned>(menu_.cheats()));
        break;
      // An index outside places_ is dropped without a notice.
      case ui::PauseMenu::kRequestTeleport:
        if (request.argument < 0 || request.argument >= static_cast<int>(places_.size())) break;
        if (!hooks_.teleport(places_[request.argument])) {
          setNotice(ui::uiText(kTextTeleportFailed, language));
        }
        break;
      case ui::PauseMenu::kRequestWatchDemo:
        menu_.close();
        hooks_.watchDemo();
        break;
      case ui::PauseMenu::kRequestLeaveDemo:
        menu_.close();
        hooks_.leaveDemo();
        break;
      default:
        break;
    }
  }
}

// The line reads "<local time>  <reason>; back to the title" (or "play went back a moment"),
// appended whole. The third message line points to the log only when there is a user folder.
void PauseFlow::gameStopped(const std::string& reason, bool wentBack, const ArgbImage& picture) {
  if (!userFolder_.empty()) {
    const fs::path path = userFolder_ / kErrorsFile;
    const std::string line = localTimeText("%Y-%m-%d %H:%M:%S", std::time(nullptr)) + "  " +
                             reason + "; " +
                             (wentBack ? "play went back a moment" : "back to the title") + "\n";
    const std::optional<OutputPath> file = files_.output(path);
    // Appended whole or not at all, as the crash lines are, so that the file keeps whole lines.
    std::optional<FileWriter> log;
    if (file) log.emplace(*file, FileWriter::Placing::kAppend);
    if (!log || !log->opened() || !log->write(line) || !log->finish()) {
      logMessage(kLogError, "could not write %s", path.c_str());
    }
  }
  const int language = hooks_.language();
  frozen_ = picture;
  menu_.openMessage(settings_, language, ui::uiText(kTextGameStopped, language),
                    ui::uiText(wentBack ? kTextWentBack : kTextBackToTitle, language),
                    userFolder_.empty() ? "" : ui::uiText(kTextDetailsInLog, language));
}

// A copy for callers that keep the game's own picture; composeOver draws in place.
ArgbImage PauseFlow::compose(const ArgbImage& picture) {
  ArgbImage shown = picture;
  composeOver(shown);
  return shown;
}

// While the menu is open the frozen picture, when one was kept (non-zero width), replaces the live
// one, and the notice's countdown waits.
void PauseFlow::composeOver(ArgbImage& picture) {
  if (menu_.isOpen()) {
    if (frozen_.width != 0) picture = frozen_;
    menu_.draw(picture);
    return;
  }
  if (noticeFrames_ <= 0) return;
  --noticeFrames_;
  drawNotice(picture);
}

// The box is cells + 4 cells wide, 8 pixels each, its right edge at 316: ten glyphs give 112
// pixels starting at x 204. The text is centred by its full length n.
void PauseFlow::drawNotice(ArgbImage& picture) const {
  const int n = static_cast<int>(ui::foldedLength(notice_));
  const int cells = std::min(n, kNoticeMaxCells);
  const int x = std::max(0, kNoticeRight - (8 * cells + 32));
  const ui::Rect inner = art_.drawBox(picture, x, kNoticeTop, cells + 4, 6);
  art_.drawSmallText(picture, inner.x + (inner.width - 8 * n) / 2, inner.y + 4, notice_, false);
}

// Registers what the run may write under the user folder: there only names beginning with the
// listed stems, including their temporary and renamed forms; the saves folder with an empty name
// test; the screenshot and recording folders through namesInto.
void PauseFlow::claimUserFiles(RunFiles& files, const fs::path& userFolder) {
  if (userFolder.empty()) return;
  files.writesInto(userFolder, [](std::string_view name) {
    // Computed once: "quicksave.png".
    static const std::string thumbnail = thumbnailPath(kQuickSaveFile).native();
    // The quick save's and the settings' temporary files share their names' beginnings, and so
    // do the names a kept settings file or the last log take when theirs is taken
    // ("settings.json_2.bad", "ovoro.prev_2.log").
    for (std::string_view file : {std::string_view(kQuickSaveFile), std::string_view(thumbnail),
                                  std::string_view(kSettingsFile), std::string_view(kErrorsFile),
                                  std::string_view("ovoro.log"), std::string_view("ovoro.prev")}) {
      if (name.starts_with(file)) return true;
    }
    return false;
  });
  files.writesInto(userFolder / kSavesFolder, {});
  for (const char* folder : {kScreenshotsFolder, kRecordingsFolder}) {
    files.namesInto(userFolder / folder);
  }
}

}  // namespace app
