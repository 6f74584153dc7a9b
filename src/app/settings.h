// The player's settings (full screen, the two volumes, the CRT filter, the key and button
// bindings) and their file, settings.json in the per-user folder. Reading never fails: what the
// file does not give well stays at its default. A file that cannot be used at all is moved aside
// to "settings.json.bad" so that the next write does not lose the player's edits.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/controls.h"
#include "core/files.h"

class RunFiles;

namespace app {

struct Settings {
  bool fullscreen = true;
  int32_t soundVolume = 10;  // 0 to 10
  int32_t musicVolume = 10;  // 0 to 10
  bool crt = true;           // the presenter's CRT shader
  Bindings bindings;
  bool operator==(const Settings&) const = default;
};

// The settings of the file, with bad entries dropped; the defaults when the path is empty, when
// nothing is there (silently) or when the file cannot be used (after an error line). A file that
// cannot be used is moved aside through the run's output check (`RunFiles::moveAside`) to
// "settings.json.bad", or the next free name when that one holds anything but a regular file, so
// that the next write does not destroy it; "%s kept as %s" names where it went.
Settings loadSettings(const std::filesystem::path& path, const RunFiles& files);

// Writes the settings as the file's JSON text; false when the write failed.
bool saveSettings(const OutputPath& path, const Settings& settings);

// The settings file's text: members in ascending key order, one space of indent per level, no
// newline after the closing brace.
std::string settingsText(const Settings& settings);

}  // namespace app
