// The video capture: frame table, frame pictures, the sound of each frame and the WAV at the end.
#include "app/capture.h"

#include <cinttypes>
#include <cstdio>
#include <system_error>

#include "app/wav.h"
#include "core/log.h"
#include "core/output_folder.h"
#include "core/run_files.h"

namespace app {

namespace {

constexpr std::string_view kTableFile = "frames.tsv";
constexpr std::string_view kSoundFile = "sound.wav";
// A frame's picture: the prefix, six digits of its number (more past a million), the extension.
constexpr std::string_view kFramePrefix = "frame_";
constexpr std::string_view kFrameExtension = ".png";

}  // namespace

bool VideoCapture::writesFile(std::string_view name) {
  if (name == kTableFile || name == kSoundFile) return true;
  if (!name.starts_with(kFramePrefix) || !name.ends_with(kFrameExtension)) return false;
  const std::string_view digits =
      name.substr(kFramePrefix.size(), name.size() - kFramePrefix.size() - kFrameExtension.size());
  return digits.size() >= 6 && digits.find_first_not_of("0123456789") == std::string_view::npos;
}

bool VideoCapture::folderFree(const std::filesystem::path& folder) {
  return outputFolderFree(folder, {writesFile, "frames", "capture into a folder without them"});
}

VideoCapture::VideoCapture(std::filesystem::path folder, const RunFiles& files)
    : folder_(std::move(folder)), files_(files) {
  std::error_code ignored;  // a folder that cannot be made shows in the writes below
  std::filesystem::create_directories(folder_, ignored);
  // The writer names a table it cannot open.
  const std::optional<OutputPath> table = files_.output(folder_ / kTableFile);
  if (!table || !table_.emplace(*table).opened()) {
    table_.reset();
    failed_ = true;
    return;
  }
  table_->write("frame\ttick\n");
}

VideoCapture::~VideoCapture() = default;

void VideoCapture::captureFrame(const ArgbImage& image, size_t playbackTicks, audio::Sound& sound) {
  // A capture that failed is incomplete whatever comes after: it writes nothing more (and says
  // nothing more than its first failure, instead of a line for every frame).
  if (failed_) return;
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame_));
  char line[48];
  std::snprintf(line, sizeof line, "%" PRId64 "\t%zu\n", frame_, playbackTicks);
  const std::optional<OutputPath> picture = files_.output(folder_ / name);
  if (!picture || !saveArgbPng(*picture, image) || !table_->write(line)) {
    failed_ = true;  // the picture was named by the PNG writer, the table is named at the end
    return;
  }
  ++frame_;

  sampleCarry_ += kSampleFramesPerFrame;
  const int frames = static_cast<int>(sampleCarry_);
  sampleCarry_ -= frames;
  const size_t at = samples_.size();
  samples_.resize(at + 2 * static_cast<size_t>(frames), 0);
  sound.render(samples_.data() + at, frames, 1.0f, 1.0f);
}

bool VideoCapture::finish() {
  if (!failed_ && table_) {
    // The table and the sound take their places together, or neither does.
    const std::optional<OutputPath> sound = files_.output(folder_ / kSoundFile);
    if (sound) {
      WavWriter wav(*sound, samples_.size(), kSampleRate);
      wav.write(samples_.data(), samples_.size());
      failed_ = !wav.finishWith(*table_);
    } else {
      failed_ = true;  // the check named the sound; the table is dropped and stays as it was
    }
  } else if (table_ && table_->failed()) {
    table_->finish();  // names the table, which stays as it was
  }
  table_.reset();
  const double seconds = static_cast<double>(samples_.size() / 2) / kSampleRate;
  if (failed_) {
    // The old table and sound are kept: say so instead of reporting the files as written.
    logMessage(kLogError,
               "--video: %s is incomplete: a write failed (%" PRId64
               " frames and %.1f s of sound captured)",
               folder_.c_str(), frame_, seconds);
  } else {
    logMessage(kLogInfo, "--video: %" PRId64 " frames and %.1f s of sound in %s", frame_, seconds,
               folder_.c_str());
  }
  return !failed_;
}

}  // namespace app
