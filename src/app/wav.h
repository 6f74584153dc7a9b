// WAV files of 16-bit interleaved stereo sound, as the video capture and the sound tools write
// them: the 44-byte RIFF header (PCM, 2 channels, 16 bits) followed by the samples, little-endian.
// A WAV file is written either whole from a buffer or a block at a time as the sound is made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/files.h"

namespace app {

inline constexpr size_t kWavHeaderBytes = 44;

// The header for that many samples (left and right counted apart) at the rate; nothing when the
// sound is too long for the header's 32-bit sizes (its data size + 36 must fit).
std::optional<std::array<uint8_t, kWavHeaderBytes>> wavHeader(size_t sampleCount, int rate);

// A WAV file of a length known beforehand, written a block of samples at a time under the rules
// of the file writer: it takes the path's place only when `finish` succeeds after exactly that
// many samples. It owns its file writer.
class WavWriter {
 public:
  // Opens the file and writes the header; not opened after "cannot write %s", or after "%s: %zu
  // bytes of sound do not fit a WAV file" when the sound is too long for the format.
  WavWriter(const OutputPath& path, size_t sampleCount, int rate);

  bool opened() const { return writer_ && writer_->opened(); }
  // Appends the samples; more than the header counts are not written and fail the file. False
  // once the file has failed (it says nothing: `finish` does), so that a render can stop there.
  bool write(const int16_t* samples, size_t count);
  // False after "cannot write %s" when a write failed or the samples fall short of the header.
  bool finish();
  // As `finish`, the WAV taking its place together with the other file (`FileWriter::
  // finishTogether`): both or neither. A WAV that failed leaves the other writer to its owner.
  bool finishWith(FileWriter& other);

 private:
  // True when every sample the header counts was written; otherwise false after "cannot write
  // %s", the file dropped.
  bool whole();

  std::optional<FileWriter> writer_;
  size_t remaining_ = 0;  // the samples the header counts that are still to come
  bool failed_ = false;
};

// Writes the header and the samples. False after "cannot write %s", or after "%s: %zu bytes of
// sound do not fit a WAV file" when the sound is too long for the format.
bool writeWav(const OutputPath& path, const std::vector<int16_t>& samples, int rate);

}  // namespace app
