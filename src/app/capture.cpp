// The video capture: frame table, frame pictures, the sound of each frame and the WAV at the end.
#include "app/capture.h"

#include <cinttypes>
#include <system_error>

#include "app/wav.h"
#include "core/log.h"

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

VideoCapture::VideoCapture(std::filesystem::path folder)
    : folder_(std::move(folder)), tablePath_(folder_ / kTableFile) {
  std::error_code ignored;  // a folder that cannot be made shows in the writes below
  std::filesystem::create_directories(folder_, ignored);
  table_ = std::fopen(tablePath_.c_str(), "w");
  if (table_ == nullptr) {
    logMessage(kLogError, "cannot write %s", tablePath_.c_str());
    failed_ = true;
    return;
  }
  std::fputs("frame\ttick\n", table_);
}

VideoCapture::~VideoCapture() {
  closeTable();
}

void VideoCapture::closeTable() {
  if (table_ == nullptr) return;
  const bool written = std::ferror(table_) == 0;
  const bool closed = std::fclose(table_) == 0;
  table_ = nullptr;
  if (!written || !closed) {
    logMessage(kLogError, "cannot write %s", tablePath_.c_str());
    failed_ = true;
  }
}

void VideoCapture::captureFrame(const ArgbImage& image, size_t playbackTicks, audio::Sound& sound) {
  if (table_ != nullptr) {
    std::fprintf(table_, "%" PRId64 "\t%zu\n", frame_, playbackTicks);
  }
  char name[32];
  std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(frame_));
  if (!saveArgbPng(folder_ / name, image)) failed_ = true;
  ++frame_;

  sampleCarry_ += kSampleFramesPerFrame;
  const int frames = static_cast<int>(sampleCarry_);
  sampleCarry_ -= frames;
  const size_t at = samples_.size();
  samples_.resize(at + 2 * static_cast<size_t>(frames), 0);
  sound.render(samples_.data() + at, frames, 1.0f, 1.0f);
}

bool VideoCapture::finish() {
  closeTable();
  if (!writeWav(folder_ / kSoundFile, samples_, kSampleRate)) failed_ = true;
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
