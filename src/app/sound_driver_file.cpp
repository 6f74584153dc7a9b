// Reads the sound driver's image from the data root.
#include "app/sound_driver_file.h"

#include "core/files.h"

namespace app {

namespace {

// The image's file under the data root.
constexpr const char* kDriverImage = "assets/audio/driver.bin";

}  // namespace

std::optional<std::vector<uint8_t>> loadSoundDriver(const std::filesystem::path& root) {
  return readFile(root / kDriverImage);
}

}  // namespace app
