// WAV files of 16-bit interleaved stereo sound, as the video capture and the sound tools write
// them: the 44-byte RIFF header (PCM, 2 channels, 16 bits) followed by the samples, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace app {

inline constexpr size_t kWavHeaderBytes = 44;

// The header for that many samples (left and right counted apart) at the rate; nothing when the
// sound is too long for the header's 32-bit sizes (its data size + 36 must fit).
std::optional<std::array<uint8_t, kWavHeaderBytes>> wavHeader(size_t sampleCount, int rate);

// Writes the header and the samples with `writeFile`. False after "cannot write %s", or after
// "%s: %zu bytes of sound do not fit a WAV file" when the sound is too long for the format.
bool writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int rate);

}  // namespace app
