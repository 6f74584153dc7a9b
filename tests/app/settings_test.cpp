/*
 * Tests for reading and writing the game's settings file. The defaults must be written byte for
 * byte, and changed settings must read back equal. Each member a file holds is corrected or
 * ignored on its own. A file that fails as a whole (missing, malformed, a FIFO, oversized or a
 * folder) gives the defaults. Every load goes through loadFrom, which checks the file's folder as
 * the run's own before reading. Member-level corrections must log nothing, and unusable files are
 * moved aside to a ".bad" name, except a folder.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using app::Bindings;
using app::KeyPair;
using app::Settings;
using testsupport::stderrOf;
using testsupport::TempDir;

// The settings of the file, read as the game reads them: its folder checked as the run's own.
Settings loadFrom(const std::filesystem::path& path) {
  return app::loadSettings(path, testsupport::checkedFolder(path.parent_path()));
}

// The defaults exactly as the file holds them.
constexpr const char* kDefaultText = R"({
 "buttons": {
  "inventory": "x",
  "jump": "a",
  "quick_load": "",
  "quick_save": "",
  "screenshot": "",
  "start": "back",
  "use": "b"
 },
 "crt": true,
 "format": "ovoro-settings",
 "fullscreen": true,
 "keys": {
  "inventory": [
   "Z"
  ],
  "jump": [
   "Space",
   "C"
  ],
  "move_down": [
   "Down"
  ],
  "move_left": [
   "Left"
  ],
  "move_right": [
   "Right"
  ],
  "move_up": [
   "Up"
  ],
  "quick_load": [
   "F8"
  ],
  "quick_save": [
   "F5"
  ],
  "screenshot": [
   "F1"
  ],
  "start": [
   "Return"
  ],
  "use": [
   "X"
  ]
 },
 "music_volume": 10,
 "sound_volume": 10,
 "version": 1
})";

// A settings file of this program with the given members after format and version.
std::string settingsFile(const std::string& members) {
  std::string text = R"({"format": "ovoro-settings", "version": 1)";
  // With no members the text is the bare header, with no trailing comma.
  if (!members.empty()) text += ", " + members;
  return text + "}";
}

TEST(Settings, TheDefaultsAreWrittenAsExactBytes) {
  TempDir dir;
  const auto path = dir / "user/settings.json";  // the folder is made
  // The writer's output must equal kDefaultText exactly, so any change of key order, indentation
  // or default value fails here.
  ASSERT_TRUE(app::saveSettings(testsupport::checkedOutput(path), Settings{}));
  EXPECT_EQ(testsupport::slurp(path), kDefaultText);
}

TEST(Settings, WhatIsWrittenReadsBackEqual) {
  TempDir dir;
  Settings settings;
  settings.fullscreen = false;
  settings.soundVolume = 0;
  settings.musicVolume = 7;
  settings.crt = false;
  ASSERT_TRUE(settings.bindings.bindKey(app::kJump, SDL_SCANCODE_LEFT));
  // The second key is set straight into the pair rather than through bindKey, so the round trip
  // also covers a second key.
  settings.bindings.keys[app::kJump].second = SDL_SCANCODE_KP_0;
  ASSERT_TRUE(settings.bindings.bindKey(app::kScreenshot, SDL_SCANCODE_PRINTSCREEN));
  ASSERT_TRUE(settings.bindings.bindButton(app::kUse, SDL_CONTROLLER_BUTTON_A));
  ASSERT_TRUE(settings.bindings.bindButton(app::kQuickSave, SDL_CONTROLLER_BUTTON_PADDLE2));
  // -1 is how no button is held, and it too must survive the round trip.
  settings.bindings.buttons[app::kStart] = -1;
  const auto path = dir / "settings.json";
  ASSERT_TRUE(app::saveSettings(testsupport::checkedOutput(path), settings));
  std::string log;
  // The load must give back every changed member and log nothing, since nothing in a file the game
  // wrote needs correcting.
  log = stderrOf([&] { EXPECT_EQ(loadFrom(path), settings); });
  EXPECT_EQ(log, "");
}

TEST(Settings, ReadingCorrectsWhatTheFileGives) {
  // Each case gives settingsFile one set of members and builds what the load must give by applying
  // expect to default Settings. A case therefore lists only what differs from the defaults, and an
  // empty lambda means the file must read as the defaults.
  struct Case {
    const char* what;
    std::string members;
    void (*expect)(Settings&);
  };
  const Case cases[] = {
      {"nothing but the header", "", [](Settings&) {}},
      {"volumes held to 0..10", R"("sound_volume": 15, "music_volume": -3)",
       [](Settings& s) {
         // Out-of-range volumes are clamped, not dropped: 15 becomes 10 and -3 becomes 0.
         s.soundVolume = 10;
         s.musicVolume = 0;
       }},
      {"a huge volume", R"("sound_volume": 18446744073709551615, "music_volume": 4)",
       [](Settings& s) { s.musicVolume = 4; }},
      {"members of another kind count as absent",
       R"("fullscreen": 0, "crt": "no", "sound_volume": 5.0, "music_volume": "3")",
       [](Settings&) {}},
      {"flags", R"("fullscreen": false, "crt": false)",
       [](Settings& s) {
         s.fullscreen = false;
         s.crt = false;
       }},
      {"jump to Left", R"("keys": {"jump": ["Left"]})",
       [](Settings& s) {
         // Jump takes Left from move_left, and move_left gets jump's old first key, Space. Jump's
         // old second key, C, is kept by neither.
         s.bindings.keys[app::kMoveLeft] = {SDL_SCANCODE_SPACE, 0};
         s.bindings.keys[app::kJump] = {SDL_SCANCODE_LEFT, 0};
       }},
      {"jump to Escape is refused", R"("keys": {"jump": ["Escape"]})", [](Settings&) {}},
      {"a second key held elsewhere is dropped", R"("keys": {"jump": ["Space", "Left"]})",
       [](Settings& s) {
         // Left still belongs to move_left when jump is read, so jump keeps Space alone.
         s.bindings.keys[app::kJump] = {SDL_SCANCODE_SPACE, 0};
       }},
      {"an empty array keeps the keys", R"("keys": {"jump": []})", [](Settings&) {}},
      {"an empty name keeps the keys", R"("keys": {"jump": [""]})", [](Settings&) {}},
      {"an unknown name keeps the keys", R"("keys": {"jump": ["No Such Key", "K"]})",
       [](Settings&) {}},
      {"a first key of another kind keeps the keys", R"("keys": {"jump": [7, "K"]})",
       [](Settings&) {}},
      {"a reserved second key is dropped", R"("keys": {"jump": ["K", "F11"]})",
       [](Settings& s) {
         // F11 is dropped as a second key, so jump's pair is K and none.
         s.bindings.keys[app::kJump] = {SDL_SCANCODE_K, 0};
       }},
      {"a free second key is kept", R"("keys": {"jump": ["K", "L"]})",
       [](Settings& s) {
         // Neither K nor L belongs to another action, so both are kept.
         s.bindings.keys[app::kJump] = {SDL_SCANCODE_K, SDL_SCANCODE_L};
       }},
      // When jump is read, X still belongs to use: the saved second key is dropped.
      {"the second key dropped in action order",
       R"("keys": {"jump": ["Space", "X"], "use": ["C"]})",
       [](Settings& s) {
         s.bindings.keys[app::kJump] = {SDL_SCANCODE_SPACE, 0};
         // With X dropped, jump's new pair no longer holds C, so use can take C when it is read
         // after jump.
         s.bindings.keys[app::kUse] = {SDL_SCANCODE_C, 0};
       }},
      {"keys and buttons that are no objects", R"("keys": ["Left"], "buttons": "a")",
       [](Settings&) {}},
      {"jump with no button", R"("buttons": {"jump": ""})",
       [](Settings& s) { s.bindings.buttons[app::kJump] = -1; }},
      {"an unknown button name is no button", R"("buttons": {"use": "turbo"})",
       [](Settings& s) { s.bindings.buttons[app::kUse] = -1; }},
      {"a button of another kind is ignored", R"("buttons": {"use": 3})", [](Settings&) {}},
      {"a move takes no button", R"("buttons": {"move_left": "a"})", [](Settings&) {}},
      {"start on START is refused", R"("buttons": {"start": "start"})", [](Settings&) {}},
      {"buttons swap in action order", R"("buttons": {"jump": "b", "quick_save": "a"})",
       [](Settings& s) {
         // Jump takes B and use its A; then quick_save takes A and use quick_save's none.
         s.bindings.buttons[app::kJump] = SDL_CONTROLLER_BUTTON_B;
         s.bindings.buttons[app::kUse] = -1;
         s.bindings.buttons[app::kQuickSave] = SDL_CONTROLLER_BUTTON_A;
       }},
  };
  // One folder serves every case, since each write replaces settings.json.
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = dir.write("settings.json", settingsFile(c.members));
    Settings expected;
    c.expect(expected);
    std::string log = stderrOf([&] { EXPECT_EQ(loadFrom(path), expected); });
    // No case here may log anything: every correction is made silently.
    EXPECT_EQ(log, "");
  }
}

TEST(Settings, NoFileGivesTheDefaultsSilently) {
  TempDir dir;
  std::string log = stderrOf([&] {
    // A missing file reads as the defaults.
    EXPECT_EQ(loadFrom(dir / "settings.json"), Settings{});
    // An empty path reads like a missing file.
    EXPECT_EQ(loadFrom(""), Settings{});
  });
  EXPECT_EQ(log, "");
  // Nothing is moved aside when there was no file.
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.bad"));
}

TEST(Settings, AnUnusableFileGivesTheDefaultsAndIsKeptAside) {
  // The cases are a wrong version, a wrong or missing format, a missing version, a version given
  // as a string or as 1.0, a format given as an array, an array at the top, empty text and broken
  // JSON. All of them fail as a whole rather than member by member.
  const std::string cases[] = {
      R"({"format": "ovoro-settings", "version": 2, "fullscreen": false})",
      R"({"format": "ovoro-save", "version": 1, "fullscreen": false})",
      R"({"version": 1, "fullscreen": false})",
      R"({"format": "ovoro-settings", "fullscreen": false})",
      R"({"format": "ovoro-settings", "version": "1", "fullscreen": false})",
      R"({"format": "ovoro-settings", "version": 1.0, "fullscreen": false})",
      R"({"format": ["ovoro-settings"], "version": 1, "fullscreen": false})",
      R"(["ovoro-settings", 1])",
      "",
      R"({"format": "ovoro-settings", "version": 1, "fullscreen": false)",  // one typo
  };
  TempDir dir;
  // An older ".bad" file must not stop the move: each unusable file replaces it.
  dir.write("settings.json.bad", "an older one");
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const auto path = dir.write("settings.json", text);
    std::string log = stderrOf([&] { EXPECT_EQ(loadFrom(path), Settings{}); });
    const std::string kept = path.string() + ".bad";
    // The log is exactly two lines, the refusal and then where the file was kept.
    EXPECT_EQ(log, "[error] " + path.string() + ": not readable settings; using the defaults\n" +
                       "[info] " + path.string() + " kept as " + kept + "\n");
    // The file is moved rather than copied, so nothing stays at the path and the next start reads
    // the defaults without a second error.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(testsupport::slurp(kept), text);
  }

  // The next write leaves the kept file alone.
  ASSERT_TRUE(app::saveSettings(testsupport::checkedOutput(dir / "settings.json"), Settings{}));
  // The save that follows writes only settings.json: the ".bad" copy still holds the last case's
  // text.
  EXPECT_EQ(testsupport::slurp(dir / "settings.json.bad"), cases[std::size(cases) - 1]);
}

TEST(Settings, AFifoOrAHugeFileGivesTheDefaultsAtOnce) {
  TempDir dir;
  // A reader that opened a named pipe with no writer would block, so the load must refuse the path
  // by its type before opening it.
  ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0600), 0);
  std::string log = stderrOf([&] { EXPECT_EQ(loadFrom(dir / "settings.json"), Settings{}); });
  EXPECT_NE(log.find("settings.json: not a regular file\n"), std::string::npos) << log;
  EXPECT_NE(log.find("settings.json: not readable settings; using the defaults\n"),
            std::string::npos)
      << log;
  // The pipe is removed so that a regular file can be written under the same name.
  std::filesystem::remove(dir / "settings.json");

  // Three hundred megabytes (without blocks on disk) are refused before a byte is read, and kept
  // aside like any other unusable file.
  const auto path = dir.write("settings.json", "");
  // The sparse file is 300 << 20 = 314572800 bytes, far above the 1048576-byte limit that the log
  // line names.
  std::filesystem::resize_file(path, uint64_t{300} << 20);
  log = stderrOf([&] { EXPECT_EQ(loadFrom(path), Settings{}); });
  EXPECT_NE(log.find("settings.json: too large, more than 1048576 bytes\n"), std::string::npos)
      << log;
  // The oversized file is moved aside like any other unusable file.
  EXPECT_TRUE(std::filesystem::exists(path.string() + ".bad"));
}

TEST(Settings, AFolderAtThePathGivesTheDefaultsAndStays) {
  TempDir dir;
  std::filesystem::create_directories(dir / "settings.json");
  std::string log = stderrOf([&] { EXPECT_EQ(loadFrom(dir / "settings.json"), Settings{}); });
  EXPECT_NE(log.find("settings.json: not readable settings; using the defaults\n"),
            std::string::npos)
      << log;
  // A folder is never moved aside, so no "kept as" line is logged.
  EXPECT_EQ(log.find("kept as"), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.json"));
  // Saving over a folder fails rather than replacing it.
  EXPECT_FALSE(app::saveSettings(testsupport::checkedOutput(dir / "settings.json"), Settings{}));
}

}  // namespace
