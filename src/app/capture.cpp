// The video capture: frame table, frame pictures, the sound of each frame and the WAV at the end.
#include "app/capture.h"

#include <cinttypes>
#include <cstdio>
#include <system_error>

#include "app/wav.h"
#include "core/log.h"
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

void VideoCapture::finishTable() {
  if (!table_) return;
  if (!table_->finish()) failed_ = true;  // named by the writer
  table_.reset();
}

void VideoCapture::captureFrame(const ArgbImage& image, size_t playbackTicks, audio::Sound& sound) {
  if (table_) {
    char line[48];
    std::snprintf(line, sizeof line, "%" PRId64 "\t%zu\n", frame_, playbackTicks);
    table_->write(line);
  }
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame_));
  const std::optional<OutputPath> picture = files_.output(folder_ / name);
  if (!picture || !saveArgbPng(*picture, image)) failed_ = true;
  ++frame_;

  sampleCarry_ += kSampleFramesPerFrame;
  const int frames = static_cast<int>(sampleCarry_);
  sampleCarry_ -= frames;
  const size_t at = samples_.size();
  samples_.resize(at + 2 * static_cast<size_t>(frames), 0);
  sound.render(samples_.data() + at, frames, 1.0f, 1.0f);
}

bool VideoCapture::finish() {
  finishTable();
  const std::optional<OutputPath> sound = files_.output(folder_ / kSoundFile);
  if (!sound || !writeWav(*sound, samples_, kSampleRate)) failed_ = true;
  const double seconds = static_cast<double>(samples_.size() / 2) / kSampleRate;
  if (failed_) {
    // The files are not all there: say so instead of reporting them as written.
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
