// The "--video" capture: every presented picture as FOLDER/frame_NNNNNN.png, a table of the
// frames (FOLDER/frames.tsv: the frame number and the playback ticks used so far), and the run's
// sound, rendered on the caller's thread at 48000 stereo frames a second (about 965.77 per
// presented frame at the console's PAL V-blank rate), written as FOLDER/sound.wav at the end.
// The table is written under a temporary name beside its place and takes it at the end, as every
// output does: a run stopped before then leaves the old table whole. The capture owns the table's
// writer, the frame number, the samples and the fraction of a sample frame carried to the next
// picture; it remembers any write that failed, for the exit status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "audio/sound.h"
#include "core/argb.h"
#include "core/files.h"

class RunFiles;

namespace app {

class VideoCapture {
 public:
  static constexpr int kSampleRate = 48000;
  // 48000 stereo frames a second at the console's PAL V-blank rate of 49.70146 Hz.
  static constexpr double kSampleFramesPerFrame = 965.7664138308091;

  // Creates the folder with its parents and begins its frames.tsv with the header line; a table
  // that cannot be opened logs "cannot write %s" and marks the capture failed. Every file is
  // asked of the run's checked files (not owned), which name the folder (`writesFile`).
  VideoCapture(std::filesystem::path folder, const RunFiles& files);
  // Drops the table (the old one stays) when finish did not run.
  ~VideoCapture();
  VideoCapture(const VideoCapture&) = delete;
  VideoCapture& operator=(const VideoCapture&) = delete;

  // One presented picture: its table line, its PNG and its share of the sound, which `render`
  // adds at both volumes 1.0. A PNG that cannot be written is logged by the PNG writer, marks the
  // capture failed, and the capture goes on.
  void captureFrame(const ArgbImage& image, size_t playbackTicks, audio::Sound& sound);

  // The end of the run: puts the table in its place, writes sound.wav and logs the summary line,
  // or, when any write of the capture failed, an error line saying the folder is incomplete. True
  // when every write of the capture succeeded.
  bool finish();

  // Whether a capture writes a file of that name in its folder (the table, a frame, the sound).
  static bool writesFile(std::string_view name);

  bool failed() const { return failed_; }
  int64_t frameCount() const { return frame_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  void finishTable();

  std::filesystem::path folder_;
  const RunFiles& files_;
  std::optional<FileWriter> table_;
  int64_t frame_ = 0;
  std::vector<int16_t> samples_;
  double sampleCarry_ = 0;
  bool failed_ = false;
};

}  // namespace app
