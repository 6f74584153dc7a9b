// The sound driver's image as the data holds it: assets/audio/driver.bin below the data root (or
// in the compiled-in table). The game's sound object, the video capture and the sound tools load
// it from here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace app {

// The driver image of the data root; nothing when it cannot be read (the reader has said why).
std::optional<std::vector<uint8_t>> loadSoundDriver(const std::filesystem::path& root);

}  // namespace app
