// The WAV render: the driver image loaded into a sound object, one tune and its effects played
// a step at a time, each step's samples written to the WAV file as they are made. It owns the
// sound object, one step's samples and the file being written for the length of the render.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/wav.h"
#include "audio/sound.h"
#include "core/log.h"
#include "core/run_files.h"
#include "tools/sound/sound_tools.h"

namespace app {

namespace {

// One step of the render: 965 stereo frames at 48000 Hz, about one PAL video frame.
constexpr int kStepFrames = 965;
// The effect values that pause and resume the sound.
constexpr int kEffectPause = -1;
constexpr int kEffectResume = -2;

}  // namespace

int soundWav(const std::filesystem::path& root, const std::filesystem::path& output, int tune,
             const std::vector<EffectAt>& effects, double seconds) {
  // A length the WAV file cannot hold (or no number at all) cannot be written, nor counted in an
  // int of frames.
  const double frames = seconds * kSoundWavRate;
  if (!std::isfinite(frames) || frames < 0 || frames > static_cast<double>(kMostWavFrames)) {
    logMessage(kLogError, "--seconds %g is not a length from 0 to %.0f seconds", seconds,
               std::floor(static_cast<double>(kMostWavFrames) / kSoundWavRate));
    return 2;
  }
  RunFiles files(root);
  files.writes(output);
  if (!files.check()) return 2;
  std::optional<std::vector<uint8_t>> image = loadSoundDriver(root);
  if (!image) return 2;
  audio::Sound sound(kSoundWavRate);
  if (!sound.load(std::move(*image))) return 2;
  sound.playMusic(static_cast<unsigned>(tune));

  const int n = static_cast<int>(frames);
  const std::optional<OutputPath> file = files.output(output);
  if (!file) return 1;
  WavWriter wav(*file, 2 * static_cast<size_t>(n), kSoundWavRate);
  if (!wav.opened()) return 1;
  std::array<int16_t, 2 * kStepFrames> block;
  int peak = 0;
  for (int i = 0;; ++i) {
    for (const EffectAt& entry : effects) {
      if (entry.step != i) continue;
      if (entry.effect == kEffectPause) {
        sound.silence();
      } else if (entry.effect == kEffectResume) {
        sound.resume();
      } else {
        sound.playEffect(static_cast<unsigned>(entry.effect));
      }
    }
    const int64_t first = int64_t{kStepFrames} * i;
    const int count = static_cast<int>(std::min<int64_t>(kStepFrames, n - first));
    block.fill(0);
    sound.render(block.data(), count, 1.0F, 1.0F);
    for (int j = 0; j < 2 * count; ++j) peak = std::max(peak, std::abs(static_cast<int>(block[j])));
    // A write that failed ends the render: the file is lost, and `finish` says so.
    if (!wav.write(block.data(), 2 * static_cast<size_t>(count))) break;
    if (int64_t{kStepFrames} * (i + 1) >= n) break;
  }
  if (!wav.finish()) return 1;
  std::printf("%s: %.1f s, command %d, %zu effects, peak %d\n", output.c_str(), seconds, tune,
              effects.size(), peak);
  return 0;
}

}  // namespace app
