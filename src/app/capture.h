// The "--video" capture: every presented picture as FOLDER/frame_NNNNNN.png, a table of the
// frames (FOLDER/frames.tsv: the frame number and the playback ticks used so far), and the run's
// sound, rendered on the caller's thread at 48000 stereo frames a second (about 965.77 per
// presented frame at the console's PAL V-blank rate), written as FOLDER/sound.wav at the end.
// The table and the sound are written under temporary names beside their places and take them
// together at the end, and only when every write of the capture succeeded: a run stopped before
// then, or a capture that failed, leaves the old table and sound whole. The first write that fails
// ends the capture (the run goes on). The capture owns the table's writer, the frame number, the
// samples and the fraction of a sample frame carried to the next picture; it remembers any write
// that failed, for the exit status.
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

  // One presented picture: its PNG, its table line and its share of the sound, which `render`
  // adds at both volumes 1.0. A PNG that cannot be written is logged by the PNG writer and marks
  // the capture failed; a failed capture takes no more pictures.
  void captureFrame(const ArgbImage& image, size_t playbackTicks, audio::Sound& sound);

  // The end of the run: when every write succeeded, writes sound.wav, puts it and the table in
  // their places together and logs the summary line; otherwise (or when that fails) leaves the
  // old table and sound and logs an error line saying the folder is incomplete. True when every
  // write of the capture succeeded.
  bool finish();

  // Whether a capture writes a file of that name in its folder (the table, a frame, the sound).
  static bool writesFile(std::string_view name);
  // Asked before the run writes anything: true when the folder holds no such file (or is not
  // there yet); otherwise false after one line naming the folder and one of them, since frames
  // of an earlier, longer capture would stay beyond the new table.
  static bool folderFree(const std::filesystem::path& folder);

  bool failed() const { return failed_; }
  int64_t frameCount() const { return frame_; }  // the pictures written
  const std::vector<int16_t>& samples() const { return samples_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  const RunFiles& files_;
  std::optional<FileWriter> table_;
  int64_t frame_ = 0;
  std::vector<int16_t> samples_;
  double sampleCarry_ = 0;
  bool failed_ = false;
};

}  // namespace app
