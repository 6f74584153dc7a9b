// Reading and writing settings.json. The bindings are rebuilt from the defaults with the same
// rules a player's rebinding follows, action by action, so a hand-edited file can never give two
// actions one key or bind a reserved key.
#include "app/settings.h"

#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "core/files.h"
#include "core/json.h"
#include "core/log.h"
#include "core/run_files.h"

namespace app {

namespace {

constexpr const char* kSettingsFormat = "ovoro-settings";
constexpr int kSettingsVersion = 1;
constexpr int32_t kMaxVolume = 10;

// A volume member: an integer held to 0..10; absent, or of another kind, keeps the fallback.
int32_t volumeOr(const JsonRef& value, int32_t fallback) {
  if (!value.isInteger()) return fallback;
  const nlohmann::json& number = *value.raw();
  if (number.is_number_unsigned()) {
    return number.get<uint64_t>() > static_cast<uint64_t>(kMaxVolume)
               ? kMaxVolume
               : static_cast<int32_t>(number.get<uint64_t>());
  }
  const int64_t signedValue = number.get<int64_t>();
  return signedValue < 0            ? 0
         : signedValue > kMaxVolume ? kMaxVolume
                                    : static_cast<int32_t>(signedValue);
}

bool boolOr(const JsonRef& value, bool fallback) {
  return value.isBool() ? value.raw()->get<bool>() : fallback;
}

// The file is of this program's settings format and version; a member of another kind is as
// wrong as a wrong value.
bool isSettingsDocument(const JsonRef& root) {
  if (!root.isObject()) return false;
  const JsonRef format = root["format"];
  const JsonRef version = root["version"];
  return format.isString() && format.raw()->get<std::string>() == kSettingsFormat &&
         version.isInteger() && *version.raw() == kSettingsVersion;
}

// A settings file that cannot be used is moved aside before the defaults take over, so that the
// next write of settings.json does not destroy what the player may still want to mend by hand:
// to settings.json.bad, or past a name there that is no file of the run's to the next free one
// (`RunFiles::moveAside`).
void fallBackToDefaults(const std::filesystem::path& path, const RunFiles& files) {
  std::error_code ec;
  std::optional<std::filesystem::path> kept;
  // A folder, a pipe or a device at the path stays; a link moves aside as a name.
  const std::filesystem::file_status kind = std::filesystem::symlink_status(path, ec);
  if (std::filesystem::is_regular_file(kind) || std::filesystem::is_symlink(kind)) {
    std::filesystem::path aside = path;
    aside += ".bad";
    kept = files.moveAside(path, aside);
  }
  logMessage(kLogError, "%s: not readable settings; using the defaults", path.c_str());
  if (kept) logMessage(kLogInfo, "%s kept as %s", path.c_str(), kept->c_str());
}

void readKeys(const JsonRef& entry, int action, Bindings& bindings) {
  if (!entry.isArray() || entry.size() == 0) return;
  const JsonRef firstName = entry[size_t{0}];
  const JsonRef secondName = entry[size_t{1}];
  const int first = firstName.isString() ? keyFromName(firstName.raw()->get<std::string>()) : 0;
  const int second = secondName.isString() ? keyFromName(secondName.raw()->get<std::string>()) : 0;
  if (first == 0) return;
  const bool bound = bindings.bindKey(action, first);
  if (second != 0 && bound && !isReservedKey(second) && !bindings.keyAction(second, action)) {
    bindings.keys[action].second = second;
  }
}

void readButton(const JsonRef& entry, int action, Bindings& bindings) {
  if (!takesButton(action) || !entry.isString()) return;
  const int button = buttonFromName(entry.raw()->get<std::string>());
  if (button == -1) {
    bindings.buttons[action] = -1;
  } else {
    bindings.bindButton(action, button);
  }
}

}  // namespace

Settings loadSettings(const std::filesystem::path& path, const RunFiles& files) {
  Settings settings;
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return settings;

  auto text = readText(path, kSettingsFileLimit);
  auto value = text ? parseJsonText(*text) : std::nullopt;
  if (!value) {
    fallBackToDefaults(path, files);
    return settings;
  }
  JsonDoc doc(std::move(*value), path.string());
  const JsonRef root = doc.root();
  if (!isSettingsDocument(root)) {
    fallBackToDefaults(path, files);
    return settings;
  }

  settings.fullscreen = boolOr(root["fullscreen"], settings.fullscreen);
  settings.soundVolume = volumeOr(root["sound_volume"], settings.soundVolume);
  settings.musicVolume = volumeOr(root["music_volume"], settings.musicVolume);
  settings.crt = boolOr(root["crt"], settings.crt);

  // A "keys" or "buttons" member that is no object has no members to read.
  const JsonRef keys = root["keys"];
  const JsonRef buttons = root["buttons"];
  for (int action = 0; action < kActionCount; ++action) {
    readKeys(keys[actionKey(action)], action, settings.bindings);
    readButton(buttons[actionKey(action)], action, settings.bindings);
  }
  return settings;
}

std::string settingsText(const Settings& settings) {
  nlohmann::json keys = nlohmann::json::object();
  nlohmann::json buttons = nlohmann::json::object();
  for (int action = 0; action < kActionCount; ++action) {
    nlohmann::json names = nlohmann::json::array();
    const KeyPair& pair = settings.bindings.keys[action];
    for (int32_t key : {pair.first, pair.second}) {
      if (key != 0) names.push_back(keyName(key));
    }
    keys[actionKey(action)] = std::move(names);
    if (takesButton(action))
      buttons[actionKey(action)] = buttonName(settings.bindings.buttons[action]);
  }
  // nlohmann's objects keep their members sorted by key, which is the file's order.
  nlohmann::json document = {
      {"buttons", std::move(buttons)},
      {"crt", settings.crt},
      {"format", kSettingsFormat},
      {"fullscreen", settings.fullscreen},
      {"keys", std::move(keys)},
      {"music_volume", settings.musicVolume},
      {"sound_volume", settings.soundVolume},
      {"version", kSettingsVersion},
  };
  return document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool saveSettings(const OutputPath& path, const Settings& settings) {
  return writeFile(path, settingsText(settings));
}

}  // namespace app
