// The pause flow with fake game hooks in a temporary per-user folder: the quick save and load,
// the slots and their thumbnails, screenshots, the requests the menu makes, notices, the game-stop
// report and settings.json; the screenshot name clash and the stale thumbnail among them.
#include "app/pause_flow.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/save_file.h"
#include "core/files.h"
#include "core/run_files.h"
#include "support/checked_output.h"
#include "support/entry_kinds.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/time_names.h"
#include "ui/texts.h"

namespace {

namespace fs = std::filesystem;
using testsupport::slurp;
using testsupport::stderrOf;
using testsupport::TempDir;

constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kGrey = 0xFF808080;

// What the fake game was asked to do.
struct FakeGame {
  bool canSave = true;
  bool inGame = true;
  int language = 0;
  bool demo = false;
  bool loadWorks = true;
  bool teleportWorks = true;
  int64_t area = 12;
  std::vector<std::string> calls;
  std::vector<int64_t> loadedAreas;
  unsigned cheats = 0;
  app::Settings applied;

  app::GameHooks hooks() {
    app::GameHooks h;
    h.canSave = [this] { return canSave; };
    h.inGame = [this] { return inGame; };
    h.language = [this] { return language; };
    h.snapshot = [this] {
      sim::GameState state;
      state.area = area;
      return state;
    };
    h.loadState = [this](const sim::GameState& state) {
      loadedAreas.push_back(state.area);
      return loadWorks;
    };
    h.quitToTitle = [this] { calls.push_back("quitToTitle"); };
    h.quitProgram = [this] { calls.push_back("quitProgram"); };
    h.setCheats = [this](unsigned bits) { cheats = bits; };
    h.teleport = [this](const ui::Place& place) {
      calls.push_back("teleport " + std::to_string(place.area));
      return teleportWorks;
    };
    h.applySettings = [this](const app::Settings& settings) {
      applied = settings;
      calls.push_back("applySettings");
    };
    h.demoPlaying = [this] { return demo; };
    h.watchDemo = [this] { calls.push_back("watchDemo"); };
    h.leaveDemo = [this] { calls.push_back("leaveDemo"); };
    return h;
  }
};

// A PNG the tests wrote or the flow wrote, of at most a screen's size.
std::optional<ArgbImage> readPng(const fs::path& path) {
  return loadArgbPng(path, 320, 224);
}

ArgbImage picture(uint32_t colour, int width = 320, int height = 224) {
  return {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, colour)};
}

std::vector<ui::Place> threePlaces() {
  std::vector<ui::Place> places(3);
  for (int i = 0; i < 3; ++i) places[i].area = 30 + i;
  return places;
}

// The checked files of a run on the data root (none: no data folder) whose per-user folder is the
// folder.
RunFiles userFiles(const fs::path& folder, const fs::path& root) {
  RunFiles files(root);
  app::PauseFlow::claimUserFiles(files, folder);
  EXPECT_TRUE(files.check());
  return files;
}

struct Flow {
  ui::MenuArt art;
  FakeGame game;
  RunFiles files;
  app::PauseFlow flow;
  explicit Flow(const fs::path& folder, const fs::path& root = {})
      : files(userFiles(folder, root)), flow(art, folder, threePlaces(), game.hooks(), files) {}
};

TEST(GameHooks, AMovedRecordKeepsEveryMember) {
  FakeGame game;
  app::GameHooks filled = game.hooks();
  app::GameHooks moved = std::move(filled);
  EXPECT_TRUE(moved.canSave());
  EXPECT_TRUE(moved.inGame());
  EXPECT_EQ(moved.language(), 0);
  EXPECT_EQ(moved.snapshot().area, 12);
  EXPECT_TRUE(moved.loadState(sim::GameState()));
  moved.quitToTitle();
  moved.quitProgram();
  moved.setCheats(5);
  EXPECT_TRUE(moved.teleport(ui::Place()));
  moved.applySettings(app::Settings());
  EXPECT_FALSE(moved.demoPlaying());
  moved.watchDemo();
  moved.leaveDemo();
  EXPECT_EQ(game.cheats, 5u);
  EXPECT_EQ(game.calls, (std::vector<std::string>{"quitToTitle", "quitProgram", "teleport 0",
                                                  "applySettings", "watchDemo", "leaveDemo"}));
}

TEST(PauseFlow, SlotPaths) {
  TempDir dir;
  Flow f(dir.path());
  EXPECT_EQ(f.flow.slotPath(0), dir / "quicksave.json");
  EXPECT_EQ(f.flow.slotPath(3), dir.path() / "saves" / "slot_3.json");
  Flow none("");
  EXPECT_TRUE(none.flow.slotPath(0).empty());
  EXPECT_TRUE(none.flow.slotPath(8).empty());
}

TEST(PauseFlow, QuickSave) {
  TempDir dir;
  {
    SCOPED_TRACE("the game cannot be saved now");
    Flow f(dir.path());
    f.game.canSave = false;
    f.flow.hotkey(app::kHotkeyQuickSave, picture(kGrey));
    EXPECT_EQ(f.flow.notice(), "CANNOT SAVE NOW");
    EXPECT_EQ(f.flow.noticeFrames(), 100);
    EXPECT_FALSE(fs::exists(dir / "quicksave.json"));
  }
  {
    SCOPED_TRACE("no per-user folder");
    Flow f("");
    f.flow.hotkey(app::kHotkeyQuickSave, picture(kGrey));
    EXPECT_EQ(f.flow.notice(), "SAVE FAILED");
  }
  {
    SCOPED_TRACE("a quick save with its thumbnail of the playfield");
    Flow f(dir.path());
    ArgbImage shot = picture(kGreen);
    for (size_t i = 320 * 192; i < shot.pixels.size(); ++i) shot.pixels[i] = 0xFFFF0000;
    f.flow.hotkey(app::kHotkeyQuickSave, shot);
    EXPECT_EQ(f.flow.notice(), "QUICK SAVED");
    const auto save = app::readSave(dir / "quicksave.json", nullptr);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->state.area, 12);
    EXPECT_GT(save->savedAt, 1700000000);
    const auto thumbnail = readPng(dir / "quicksave.png");
    ASSERT_TRUE(thumbnail);
    // The status bar below row 192 is left out.
    EXPECT_EQ(*thumbnail, picture(kGreen, 17, 10));
  }
}

// A link made at the name of a per-user file while the game plays, to a file of the data or to
// another per-user file, is refused when that file is written, with the check's line: the file it
// leads to is left as it was and the game goes on as after a write that failed (a save that stands
// without its thumbnail, "SAVE FAILED", the settings in force unwritten, errors.log's own line).
TEST(PauseFlow, ALinkMadeAtAFilesNameDuringPlayIsRefusedWhenItIsWritten) {
  struct Case {
    const char* name;    // the per-user file the link is made at
    const char* target;  // under the run's folder
    std::function<void(app::PauseFlow&)> play;
    const char* notice;  // the notice after it, or null
    const char* line;
  };
  const auto quickSave = [](app::PauseFlow& flow) {
    flow.hotkey(app::kHotkeyQuickSave, picture(kGreen));
  };
  const char* data = "root/world/world.json";
  const Case cases[] = {
      {"quicksave.png", data, quickSave, "QUICK SAVED", "is inside the data folder"},
      {"quicksave.png", "user/settings.json", quickSave, "QUICK SAVED", "is named for two outputs"},
      {"quicksave.json", data, quickSave, "SAVE FAILED", "is inside the data folder"},
      {"saves/slot_1.png", "user/quicksave.json",
       [](app::PauseFlow& flow) { EXPECT_TRUE(flow.saveToSlot(1, picture(kGreen))); }, nullptr,
       "is named for two outputs"},
      {"settings.json", data, [](app::PauseFlow& flow) { flow.setFullscreen(false); }, nullptr,
       "is inside the data folder"},
      {"errors.log", "user/settings.json",
       [](app::PauseFlow& flow) { flow.gameStopped("stop", true, picture(kGreen)); }, nullptr,
       "is named for two outputs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " -> " + c.target);
    TempDir dir;
    dir.write(data, "{}");
    Flow f(dir / "user", dir / "root");
    const fs::path target = dir / c.target;
    if (!fs::exists(target)) dir.write(c.target, "another file");
    const std::string before = slurp(target);
    const fs::path link = dir / "user" / c.name;
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
    const std::string log = stderrOf([&] { c.play(f.flow); });
    EXPECT_NE(log.find("[error] " + link.string() + " " + c.line), std::string::npos) << log;
    if (c.notice != nullptr) {
      EXPECT_EQ(f.flow.notice(), c.notice);
    }
    EXPECT_EQ(slurp(target), before);
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

TEST(PauseFlow, QuickLoad) {
  TempDir dir;
  Flow f(dir.path());
  f.flow.hotkey(app::kHotkeyQuickLoad, picture(kGrey));
  EXPECT_EQ(f.flow.notice(), "NO QUICK SAVE YET");
  EXPECT_FALSE(f.flow.menu().isOpen());

  sim::GameState saved;
  saved.area = 44;
  ASSERT_TRUE(app::writeSave(testsupport::checkedOutput(dir / "quicksave.json"), saved, 5));
  f.flow.hotkey(app::kHotkeyQuickLoad, picture(kGreen));
  EXPECT_EQ(f.flow.menu().screenName(), "confirm");
  EXPECT_EQ(f.flow.menu().confirmation(), ui::PauseMenu::kConfirmQuickLoad);
  EXPECT_EQ(f.flow.frozen(), picture(kGreen));
  // The menu is drawn over the frozen picture, not the one passed now.
  const ArgbImage shown = f.flow.compose(picture(kGrey));
  EXPECT_EQ(shown.pixels[0], 0xFF009500u);  // green dimmed: 255 x 150 >> 8
  f.flow.menuAction(app::kMenuRight);
  f.flow.menuAction(app::kMenuAccept);
  EXPECT_EQ(f.game.loadedAreas, (std::vector<int64_t>{44}));
  EXPECT_FALSE(f.flow.menu().isOpen());
}

// The save's text with its version number replaced.
std::string otherVersion(const fs::path& path) {
  std::string text = slurp(path);
  const size_t at = text.find("\"version\":");
  if (at == std::string::npos) return text;
  const size_t end = text.find_first_of(",}", at);
  return text.substr(0, at) + "\"version\":999" + text.substr(end);
}

TEST(PauseFlow, LoadFailures) {
  enum File { kNone, kBroken, kOtherVersion, kUnknownArea };
  struct Case {
    const char* name;
    File file;
    int line;
  };
  const Case cases[] = {
      {"no save", kNone, 78},
      {"an unreadable save", kBroken, 79},
      {"a save of another version", kOtherVersion, 80},
      {"its area is not in the world", kUnknownArea, 81},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Flow f(dir.path());
    f.game.loadWorks = c.file != kUnknownArea;
    const fs::path path = f.flow.slotPath(0);
    if (c.file != kNone) {
      ASSERT_TRUE(app::writeSave(testsupport::checkedOutput(path), sim::GameState(), 5));
    }
    if (c.file == kBroken) dir.write("quicksave.json", "{");
    if (c.file == kOtherVersion) dir.write("quicksave.json", otherVersion(path));
    f.flow.menu().openQuickLoad(app::Settings(), 0);
    f.flow.menuAction(app::kMenuRight);
    stderrOf([&] { f.flow.menuAction(app::kMenuAccept); });
    EXPECT_EQ(f.flow.menu().screenName(), "message");
    EXPECT_EQ(f.flow.menu().messageTitle(), "Load Failed");
    EXPECT_EQ(f.flow.menu().messageLine1(), ui::uiText(c.line, 0));
    EXPECT_EQ(f.flow.menu().messageLine2(), "PLEASE TRY ANOTHER SLOT.");
    EXPECT_EQ(f.game.loadedAreas.size(), c.file == kUnknownArea ? 1u : 0u);
  }
}

TEST(PauseFlow, SlotList) {
  TempDir dir;
  Flow f(dir.path());
  ASSERT_TRUE(
      app::writeSave(testsupport::checkedOutput(f.flow.slotPath(1)), sim::GameState(), 111));
  ASSERT_TRUE(
      saveArgbPng(testsupport::checkedOutput(dir / "saves/slot_1.png"), picture(kGreen, 17, 10)));
  ASSERT_TRUE(
      app::writeSave(testsupport::checkedOutput(f.flow.slotPath(2)), sim::GameState(), 222));
  ASSERT_TRUE(
      saveArgbPng(testsupport::checkedOutput(dir / "saves/slot_2.png"), picture(kGreen, 18, 10)));
  dir.write("saves/slot_3.json", "not a save");
  fs::create_directories(dir / "saves/slot_4.json");  // exists, of another type
  std::vector<ui::SlotInfo> slots;
  stderrOf([&] { slots = f.flow.listSlots(); });
  ASSERT_EQ(slots.size(), 9u);
  EXPECT_FALSE(slots[0].exists);
  EXPECT_TRUE(slots[1].readable);
  EXPECT_EQ(slots[1].savedAt, 111);
  ASSERT_TRUE(slots[1].thumbnail);
  EXPECT_EQ(*slots[1].thumbnail, picture(kGreen, 17, 10));
  // A picture of another size is not shown; the save still lists.
  EXPECT_TRUE(slots[2].readable);
  EXPECT_EQ(slots[2].savedAt, 222);
  EXPECT_FALSE(slots[2].thumbnail);
  EXPECT_TRUE(slots[3].exists);
  EXPECT_FALSE(slots[3].readable);
  EXPECT_TRUE(slots[4].exists);
  EXPECT_FALSE(slots[4].readable);
  EXPECT_FALSE(slots[8].exists);
  Flow none("");
  for (const ui::SlotInfo& slot : none.flow.listSlots()) EXPECT_FALSE(slot.exists);
}

TEST(PauseFlow, SaveRequests) {
  TempDir dir;
  Flow f(dir.path());
  f.flow.hotkey(app::kHotkeyMenu, picture(kGreen));
  ASSERT_EQ(f.flow.menu().screenName(), "main");
  f.flow.menuAction(app::kMenuDown);
  f.flow.menuAction(app::kMenuAccept);  // the save screen
  f.flow.menuAction(app::kMenuDown);
  f.flow.menuAction(app::kMenuDown);
  f.flow.menuAction(app::kMenuAccept);  // slot 3, empty: saved at once
  EXPECT_EQ(f.flow.menu().screenName(), "message");
  EXPECT_EQ(f.flow.menu().messageTitle(), "Game Saved");
  const std::string line = f.flow.menu().messageLine1();
  EXPECT_EQ(line.substr(0, 9), "Slot 3   ");
  EXPECT_EQ(line.size(), 9u + 17u);  // "05 MAR 2025 09:07"
  EXPECT_EQ(f.flow.menu().messageLine2(), "");
  // The thumbnail is made from the frozen picture.
  const auto thumbnail = readPng(dir / "saves/slot_3.png");
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(*thumbnail, picture(kGreen, 17, 10));
  f.flow.menuAction(app::kMenuAccept);  // OK: back on the save screen, slot 3 listed
  EXPECT_EQ(f.flow.menu().screenName(), "save");
  EXPECT_TRUE(f.flow.menu().slots()[3].readable);

  // The game refuses to be saved after the menu opened: "Save Failed".
  f.game.canSave = false;
  f.flow.menuAction(app::kMenuDown);
  f.flow.menuAction(app::kMenuAccept);
  EXPECT_EQ(f.flow.menu().messageTitle(), "Save Failed");
  EXPECT_EQ(f.flow.menu().messageLine1(), "COULD NOT WRITE THE SAVE.");
  EXPECT_EQ(f.flow.menu().messageLine2(), "PLEASE TRY ANOTHER SLOT.");
  EXPECT_FALSE(fs::exists(f.flow.slotPath(4)));
}

TEST(PauseFlow, AFailedThumbnailTakesTheOldOneAway) {
  TempDir dir;
  Flow f(dir.path());
  ASSERT_TRUE(f.flow.saveToSlot(1, picture(kGreen)));
  const fs::path png = dir / "saves/slot_1.png";
  ASSERT_TRUE(fs::exists(png));
  // The picture's file cannot be written now: its temporary file's place is taken.
  fs::path blocker = png;
  blocker += ".part" + std::to_string(::getpid());
  fs::create_directories(blocker / "inside");
  f.game.area = 77;
  bool saved = false;
  const std::string errors = stderrOf([&] { saved = f.flow.saveToSlot(1, picture(kGrey)); });
  EXPECT_TRUE(saved);
  EXPECT_NE(errors.find("slot_1.png"), std::string::npos) << errors;
  EXPECT_EQ(app::readSave(f.flow.slotPath(1), nullptr)->state.area, 77);
  EXPECT_FALSE(fs::exists(png));
  const std::vector<ui::SlotInfo> slots = f.flow.listSlots();
  EXPECT_TRUE(slots[1].readable);
  EXPECT_FALSE(slots[1].thumbnail);
}

// A save's thumbnail that cannot be written takes the old one away only when that is a regular
// file: anything else at the thumbnail's name (a folder, a pipe, a device, a link to a folder)
// stays as it was, with one line naming it, and the save stands without a picture. For the quick
// save and a slot alike.
TEST(PauseFlow, OnlyARegularFileAtAThumbnailsNameIsTakenAway) {
  for (const int slot : {0, 1}) {
    for (const testsupport::EntryKind& kind : testsupport::entryKinds()) {
      if (std::string_view(kind.what) == "a device" && ::geteuid() != 0) continue;
      SCOPED_TRACE(std::string(slot == 0 ? "the quick save, " : "slot 1, ") + kind.what);
      TempDir dir;
      Flow f(dir.path() / "user");
      fs::path png = f.flow.slotPath(slot);
      png.replace_extension(".png");
      ASSERT_TRUE(kind.make(png));
      const std::string before = testsupport::entryAt(png);
      // The picture's file cannot be written: its temporary file's place is taken.
      fs::path blocker = png;
      blocker += ".part" + std::to_string(::getpid());
      fs::create_directories(blocker / "inside");
      f.game.area = 77;
      bool saved = false;
      const std::string errors = stderrOf([&] { saved = f.flow.saveToSlot(slot, picture(kGrey)); });
      EXPECT_TRUE(saved);
      EXPECT_EQ(app::readSave(f.flow.slotPath(slot), nullptr)->state.area, 77);
      if (kind.regular) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(png))) << errors;
      } else {
        EXPECT_EQ(testsupport::entryAt(png), before) << errors;
        const std::string line =
            "[error] " + png.string() + " is not a regular file: left as it is\n";
        EXPECT_EQ(errors.find(line), errors.rfind(line)) << errors;
        EXPECT_NE(errors.find(line), std::string::npos) << errors;
      }
      EXPECT_FALSE(f.flow.listSlots()[slot].thumbnail);
      fs::remove_all(blocker);
    }
  }
}

TEST(PauseFlow, Screenshots) {
  TempDir dir;
  Flow f(dir.path());
  std::string log;
  // Three in a row fall in the same second or two: none replaces another.
  log = stderrOf([&] {
    for (int i = 0; i < 3; ++i) f.flow.hotkey(app::kHotkeyScreenshot, picture(kGreen));
  });
  EXPECT_EQ(f.flow.notice(), "SCREENSHOT SAVED");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "screenshots")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0].substr(0, 6), "ovoro_");
  EXPECT_EQ(names[0].size(), std::string("ovoro_20250305_090700.png").size());
  EXPECT_NE(log.find("screenshot: " + (dir / "screenshots").string()), std::string::npos) << log;
  // A folder in the way of the screenshots folder: the failure is a notice.
  TempDir blocked;
  blocked.write("screenshots", "a file");
  Flow g(blocked.path());
  stderrOf([&] { g.flow.hotkey(app::kHotkeyScreenshot, picture(kGreen)); });
  EXPECT_EQ(g.flow.notice(), "SCREENSHOT FAILED");
  // Without a per-user folder nothing happens.
  Flow none("");
  none.flow.hotkey(app::kHotkeyScreenshot, picture(kGreen));
  EXPECT_EQ(none.flow.noticeFrames(), 0);
}

TEST(PauseFlow, ScreenshotNamesClashingInOneSecondTakeANumber) {
  TempDir dir;
  Flow f(dir.path());
  // Every name of this second and the next is taken already, so whichever second the shot falls
  // in, its plain name clashes.
  const std::vector<std::string> taken = testsupport::timeNamesFromNow("ovoro_%Y%m%d_%H%M%S");
  for (const std::string& name : taken) {
    dir.write("screenshots/" + name + ".png", "old");
    dir.write("screenshots/" + name + "_2.png", "old");
  }
  stderrOf([&] { f.flow.hotkey(app::kHotkeyScreenshot, picture(kGreen)); });
  int fresh = 0;
  for (const std::string& stem : taken) {
    EXPECT_EQ(slurp(dir.path() / "screenshots" / (stem + ".png")), "old");
    EXPECT_EQ(slurp(dir.path() / "screenshots" / (stem + "_2.png")), "old");
    const fs::path third = dir.path() / "screenshots" / (stem + "_3.png");
    if (fs::exists(third)) {
      ++fresh;
      EXPECT_TRUE(readPng(third));
    }
  }
  EXPECT_EQ(fresh, 1);
}

TEST(PauseFlow, TheWatchDemo) {
  TempDir dir;
  Flow f(dir.path());
  ASSERT_TRUE(
      app::writeSave(testsupport::checkedOutput(dir / "quicksave.json"), sim::GameState(), 5));
  f.game.demo = true;
  f.flow.hotkey(app::kHotkeyQuickSave, picture(kGreen));
  f.flow.hotkey(app::kHotkeyQuickLoad, picture(kGreen));
  EXPECT_EQ(f.flow.noticeFrames(), 0);
  EXPECT_FALSE(f.flow.menu().isOpen());
  EXPECT_EQ(app::readSave(dir / "quicksave.json", nullptr)->savedAt, 5);
  stderrOf([&] { f.flow.hotkey(app::kHotkeyScreenshot, picture(kGreen)); });
  EXPECT_EQ(f.flow.notice(), "SCREENSHOT SAVED");
  f.flow.hotkey(app::kHotkeyMenu, picture(kGreen));
  EXPECT_EQ(f.flow.menu().screenName(), "confirm");
  EXPECT_EQ(f.flow.menu().confirmation(), ui::PauseMenu::kConfirmLeaveDemo);
  f.flow.menuAction(app::kMenuLeft);
  f.flow.menuAction(app::kMenuAccept);
  EXPECT_FALSE(f.flow.menu().isOpen());
  EXPECT_EQ(f.game.calls, (std::vector<std::string>{"leaveDemo"}));

  // From the menu: watching it in game asks, and the request closes the menu.
  f.game.demo = false;
  f.flow.hotkey(app::kHotkeyMenu, picture(kGreen));
  for (int action :
       {app::kMenuUp, app::kMenuUp, app::kMenuAccept, app::kMenuRight, app::kMenuAccept}) {
    f.flow.menuAction(action);
  }
  EXPECT_FALSE(f.flow.menu().isOpen());
  EXPECT_EQ(f.game.calls.back(), "watchDemo");
}

TEST(PauseFlow, MenuRequests) {
  TempDir dir;
  Flow f(dir.path());
  auto run = [&](std::vector<int> actions) {
    for (int action : actions) f.flow.menuAction(action);
  };
  const int U = app::kMenuUp, D = app::kMenuDown, R = app::kMenuRight, A = app::kMenuAccept,
            B = app::kMenuBack;
  f.flow.hotkey(app::kHotkeyMenu, picture(kGreen));
  // Settings: the music down once is written and applied.
  run({D, D, D, A, D, D, app::kMenuLeft});
  EXPECT_EQ(f.game.applied.musicVolume, 9);
  EXPECT_EQ(f.flow.settings().musicVolume, 9);
  EXPECT_EQ(
      app::loadSettings(dir / "settings.json", testsupport::checkedFolder(dir.path())).musicVolume,
      9);
  // Cheats: infinite energy.
  run({B, D, A, D, A});
  EXPECT_EQ(f.game.cheats, 2u);
  // Teleport to the third place; a refusal shows a notice.
  f.game.teleportWorks = false;
  run({D, D, A, U, A});
  EXPECT_FALSE(f.flow.menu().isOpen());
  EXPECT_EQ(f.game.calls.back(), "teleport 32");
  EXPECT_EQ(f.flow.notice(), "TELEPORT FAILED");
  // Quit to the title.
  f.flow.hotkey(app::kHotkeyMenu, picture(kGreen));
  run({U, A, R, A});
  EXPECT_FALSE(f.flow.menu().isOpen());
  EXPECT_EQ(f.game.calls.back(), "quitToTitle");
  // At the front end, Quit ends the program.
  f.game.inGame = false;
  f.flow.hotkey(app::kHotkeyMenu, picture(kGreen));
  run({U, A, R, A});
  EXPECT_EQ(f.game.calls.back(), "quitProgram");
}

TEST(PauseFlow, SettingsFile) {
  TempDir dir;
  {
    Flow f(dir.path());
    EXPECT_TRUE(f.flow.settings().fullscreen);
    f.flow.setFullscreen(true);
    EXPECT_FALSE(fs::exists(dir / "settings.json"));
    f.flow.setFullscreen(false);
    EXPECT_FALSE(app::loadSettings(dir / "settings.json", testsupport::checkedFolder(dir.path()))
                     .fullscreen);
    // The menu takes the settings in force at its next opening.
    f.flow.hotkey(app::kHotkeyMenu, picture(kGreen));
    EXPECT_FALSE(f.flow.menu().settings().fullscreen);
  }
  Flow again(dir.path());
  EXPECT_FALSE(again.flow.settings().fullscreen);

  // A settings file that cannot be written is logged; the settings still apply. (The per-user
  // folder's place is taken by a file.)
  TempDir blocked;
  const fs::path folder = blocked.write("user", "a file");
  Flow g(folder);
  g.flow.hotkey(app::kHotkeyMenu, picture(kGreen));
  for (int action : {app::kMenuDown, app::kMenuDown, app::kMenuDown, app::kMenuAccept}) {
    g.flow.menuAction(action);
  }
  const std::string log = stderrOf([&] { g.flow.menuAction(app::kMenuLeft); });
  EXPECT_NE(log.find("settings: could not write " + (folder / "settings.json").string()),
            std::string::npos)
      << log;
  EXPECT_FALSE(g.game.applied.fullscreen);
}

TEST(PauseFlow, GameStopped) {
  TempDir dir;
  Flow f(dir / "user");
  f.game.language = 2;
  f.flow.gameStopped("area 12: a routine is not built yet", true, picture(kGreen));
  f.flow.gameStopped("it stopped again", false, picture(kGreen));
  const std::string log = slurp(dir / "user/errors.log");
  // "2026-12-14 10:45:57  reason; ..."
  ASSERT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  const std::string first = "  area 12: a routine is not built yet; play went back a moment\n";
  EXPECT_EQ(log.substr(19, first.size()), first);
  EXPECT_EQ(log[4], '-');
  EXPECT_NE(log.find("  it stopped again; back to the title\n"), std::string::npos);
  EXPECT_EQ(f.flow.menu().screenName(), "message");
  EXPECT_EQ(f.flow.menu().stack().size(), 1u);
  EXPECT_EQ(f.flow.menu().language(), 2);
  EXPECT_EQ(f.flow.menu().messageTitle(), ui::uiText(18, 2));
  EXPECT_EQ(f.flow.menu().messageLine1(), ui::uiText(89, 2));
  EXPECT_EQ(f.flow.menu().messageLine2(), ui::uiText(90, 2));
  f.flow.menuAction(app::kMenuAccept);
  EXPECT_FALSE(f.flow.menu().isOpen());

  Flow none("");
  none.flow.gameStopped("stop", true, picture(kGreen));
  EXPECT_EQ(none.flow.menu().messageLine1(), "PLAY WENT BACK A MOMENT.");
  EXPECT_EQ(none.flow.menu().messageLine2(), "");

  // errors.log that cannot be opened is reported on the log instead.
  TempDir blocked;
  const fs::path folder = blocked.write("user", "a file");
  Flow g(folder);
  const std::string errors = stderrOf([&] { g.flow.gameStopped("stop", true, picture(kGreen)); });
  EXPECT_NE(errors.find("could not write " + (folder / "errors.log").string()), std::string::npos);
  EXPECT_EQ(g.flow.menu().screenName(), "message");
}

// A report that finds no room in errors.log (past the file-size limit, as on a full disk) is not
// left in part: the file keeps its last whole line, and the log says it could not be written.
TEST(PauseFlow, AGameStoppedReportWithoutRoomLeavesErrorsLogWithItsLastWholeLine) {
  TempDir dir;
  constexpr size_t kLimit = 1000;
  const std::string earlier = std::string(kLimit - 11, 'e') + "\n";  // ten bytes short
  dir.write("user/errors.log", earlier);
  const fs::path errors = dir / "user/errors.log";
  const auto report = [&] {
    removeTemporaryFilesOnStop();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = kLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    Flow f(dir / "user");
    f.flow.gameStopped("area 12: a routine is not built yet", true, picture(kGreen));
    std::exit(f.flow.menu().screenName() == "message" ? 0 : 1);
  };
  EXPECT_EXIT(report(), testing::ExitedWithCode(0), "could not write " + errors.string());
  EXPECT_EQ(slurp(errors), earlier);
}

// A parchment whose every cell is one solid pattern of colour 1, to see where boxes go.
Picture solidParchment() {
  Picture parchment;
  parchment.width = 40;
  parchment.height = 24;
  parchment.names.assign(40 * 24, 1);
  parchment.patterns.assign(2 * 64, 0);
  std::fill(parchment.patterns.begin() + 64, parchment.patterns.end(), 1);
  return parchment;
}

// The columns and rows the box colour covers.
ui::Rect boxOf(const ArgbImage& image, uint32_t colour) {
  int left = image.width, right = -1, top = image.height, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.pixels[static_cast<size_t>(y) * image.width + x] != colour) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

TEST(PauseFlow, Notices) {
  const Picture parchment = solidParchment();
  Flow f("");
  f.art.parchment = &parchment;
  f.art.colours[1] = kGreen;
  f.art.textColour = 0xFFFFFFFF;
  const ArgbImage black = picture(0xFF000000);

  f.flow.setNotice(".");
  EXPECT_EQ(boxOf(f.flow.compose(black), kGreen), (ui::Rect{276, 2, 40, 48}));
  EXPECT_EQ(f.flow.noticeFrames(), 99);

  f.flow.setNotice(std::string(40, '.'));
  EXPECT_EQ(boxOf(f.flow.compose(black), kGreen), (ui::Rect{0, 2, 320, 48}));

  f.flow.setNotice("QUICK SAVED");  // 11 glyphs: 15 cells whose right edge stands at 316
  EXPECT_EQ(boxOf(f.flow.compose(black), kGreen), (ui::Rect{196, 2, 120, 48}));

  // A notice shows for 100 presented frames, and not while a menu is open.
  f.flow.setNotice("X");
  f.flow.hotkey(app::kHotkeyMenu, picture(kGrey));
  f.flow.compose(black);
  EXPECT_EQ(f.flow.noticeFrames(), 100);
  f.flow.menuAction(app::kMenuClose);
  for (int i = 0; i < 100; ++i) EXPECT_NE(f.flow.compose(black), black) << i;
  EXPECT_EQ(f.flow.compose(black), black);
}

}  // namespace
