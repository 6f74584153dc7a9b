// The save file: the whole game state as one compact JSON object, every field of the state-field
// table by name, with the caller's time stamp. Writing goes through a ".tmp" file beside the save
// that is renamed onto it, so the save path always holds the previous save or the new one.
// Reading checks the form only; the game bounds the values it uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/files.h"
#include "sim/game_state.h"

namespace app {

struct SaveContents {
  sim::GameState state;
  int64_t savedAt = 0;
};

// Writes the state with the time stamp through the file writer (the new save takes the old one's
// place only once whole); true when the save is in place.
bool writeSave(const OutputPath& path, const sim::GameState& state, int64_t savedAt);

// The save at the path; nothing when it does not read, and then *why (when why is not null) is
// "missing", "unreadable" or "version". A read that succeeds leaves *why alone.
std::optional<SaveContents> readSave(const std::filesystem::path& path, std::string* why);

}  // namespace app
