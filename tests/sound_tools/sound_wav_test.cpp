// The WAV render on the demo driver: its lengths, its refusals and its repeatability; and the WAV
// file written a block at a time, as the render writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "app/wav.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/sound/sound_tools.h"

namespace {

const std::filesystem::path kRoot = OVORO_SOURCE_DIR;

// Renders and keeps what the render printed.
struct Render {
  int status = -1;
  std::string out;
};

Render render(const std::filesystem::path& file, int tune, double seconds,
              const std::vector<app::EffectAt>& effects = {}) {
  Render result;
  result.out = testsupport::stdoutOf(
      [&] { result.status = app::soundWav(kRoot, file, tune, effects, seconds); });
  return result;
}

// The 16-bit samples after the 44-byte header.
std::vector<int16_t> samplesOf(const std::string& wav) {
  std::vector<int16_t> samples;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) {
    samples.push_back(
        static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8));
  }
  return samples;
}

TEST(SoundWav, ZeroSecondsWritesAHeaderWithNoSamples) {
  testsupport::TempDir dir;
  const Render result = render(dir / "empty.wav", 3, 0.0);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, (dir / "empty.wav").string() + ": 0.0 s, command 3, 0 effects, peak 0\n");
  EXPECT_EQ(std::filesystem::file_size(dir / "empty.wav"), 44u);
}

TEST(SoundWav, LengthsAWavFileCannotHoldEndWithAUsageErrorAndNoFile) {
  testsupport::TempDir dir;
  const double kBad[] = {std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(),
                         1e9,
                         40000.0,
                         22370.0,
                         -1.0,
                         -std::numeric_limits<double>::infinity()};
  for (double seconds : kBad) {
    const std::filesystem::path file = dir / "refused.wav";
    Render result;
    const std::string err = testsupport::stderrOf([&] { result = render(file, 1, seconds); });
    EXPECT_EQ(result.status, 2) << seconds;
    EXPECT_EQ(result.out, "") << seconds;
    EXPECT_NE(err.find("--seconds"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(file)) << seconds;
  }
}

TEST(SoundWav, ASongRendersTheSameTwiceNeitherSilentNorClipped) {
  testsupport::TempDir dir;
  const Render first = render(dir / "a.wav", 1, 3.0, {{5, 40}, {-1, 80}, {-2, 100}});
  const Render second = render(dir / "b.wav", 1, 3.0, {{5, 40}, {-1, 80}, {-2, 100}});
  ASSERT_EQ(first.status, 0);
  ASSERT_EQ(second.status, 0);
  const std::string a = testsupport::slurp(dir / "a.wav");
  EXPECT_EQ(a, testsupport::slurp(dir / "b.wav"));
  // 3 s of stereo 16-bit sound.
  EXPECT_EQ(a.size(), 44u + 3u * 48000u * 4u);
  int peak = 0;
  for (int16_t sample : samplesOf(a)) peak = std::max(peak, std::abs(static_cast<int>(sample)));
  EXPECT_GT(peak, 2000);
  EXPECT_LT(peak, 32767);
  EXPECT_EQ(first.out, (dir / "a.wav").string() + ": 3.0 s, command 1, 3 effects, peak " +
                           std::to_string(peak) + "\n");
}

TEST(SoundWav, AnEffectAtStepZeroMeetsTheTunesStartAndIsCleared) {
  // A step-0 effect reaches the driver at the first frame boundary together with the tune, whose
  // start clears the effect slots: only an effect from step 1 on is heard.
  testsupport::TempDir dir;
  ASSERT_EQ(render(dir / "none.wav", 0, 0.2).status, 0);
  ASSERT_EQ(render(dir / "now.wav", 0, 0.2, {{1, 0}}).status, 0);
  ASSERT_EQ(render(dir / "later.wav", 0, 0.2, {{1, 1}}).status, 0);
  const std::string none = testsupport::slurp(dir / "none.wav");
  EXPECT_EQ(testsupport::slurp(dir / "now.wav"), none);
  EXPECT_NE(testsupport::slurp(dir / "later.wav"), none);
}

TEST(SoundWav, AFileThatCannotBeOpenedEndsWithStatusOneAndALineNamingIt) {
  testsupport::TempDir dir;
  dir.write("taken", "a file where a folder should be\n");
  Render result;
  const std::string err =
      testsupport::stderrOf([&] { result = render(dir / "taken/tune.wav", 1, 1.0); });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(err.find("cannot write " + (dir / "taken/tune.wav").string()), std::string::npos)
      << err;
}

// A device that takes the open and fails every write: the render ends at the first write that
// fails, with one line, instead of rendering its 20,000 seconds (minutes of work) into nothing.
TEST(SoundWav, ARenderStopsAtItsFirstFailedWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  testsupport::TempDir dir;
  std::filesystem::create_symlink("/dev/full", dir / "full.wav");
  Render result;
  const std::string err =
      testsupport::stderrOf([&] { result = render(dir / "full.wav", 3, 20000.0); });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(err, "[error] cannot write " + (dir / "full.wav").string() + "\n");
}

// The WAV file written a block at a time: the same bytes as the whole buffer, and a file whose
// samples fall short of its header, or go past it, leaves the path as it was.
TEST(WavWriter, BlocksMakeTheWholeFileAndAWrongCountNone) {
  std::vector<int16_t> samples(10001);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(i * 7919 % 65536 - 32768);
  }
  std::string expected;
  const auto header = app::wavHeader(samples.size(), 48000);
  ASSERT_TRUE(header);
  expected.append(header->begin(), header->end());
  for (int16_t sample : samples) {
    expected += static_cast<char>(static_cast<uint16_t>(sample) & 0xFF);
    expected += static_cast<char>(static_cast<uint16_t>(sample) >> 8);
  }

  testsupport::TempDir dir;
  {
    app::WavWriter writer(testsupport::checkedOutput(dir / "blocks.wav"), samples.size(), 48000);
    ASSERT_TRUE(writer.opened());
    EXPECT_TRUE(writer.write(samples.data(), 3));
    EXPECT_TRUE(writer.write(samples.data() + 3, 5000));
    EXPECT_TRUE(writer.write(samples.data() + 5003, samples.size() - 5003));
    EXPECT_TRUE(writer.finish());
  }
  EXPECT_EQ(testsupport::slurp(dir / "blocks.wav"), expected);

  for (const size_t written : {samples.size() - 1, samples.size() + 1}) {
    dir.write("wrong.wav", "before\n");
    app::WavWriter writer(testsupport::checkedOutput(dir / "wrong.wav"), samples.size(), 48000);
    writer.write(samples.data(), std::min(written, samples.size()));
    if (written > samples.size()) {
      EXPECT_FALSE(writer.write(samples.data(), 1));
    }
    const std::string err = testsupport::stderrOf([&] { EXPECT_FALSE(writer.finish()); });
    EXPECT_NE(err.find("cannot write " + (dir / "wrong.wav").string()), std::string::npos) << err;
    EXPECT_EQ(testsupport::slurp(dir / "wrong.wav"), "before\n");
    EXPECT_EQ(testsupport::filesIn(dir.path()).size(), 2u);
  }
}

TEST(SoundWav, NoDriverImageEndsWithStatusTwo) {
  testsupport::TempDir dir;
  testsupport::stderrOf(
      [&] { EXPECT_EQ(app::soundWav(dir.path(), dir / "x.wav", 1, {}, 1.0), 2); });
  EXPECT_FALSE(std::filesystem::exists(dir / "x.wav"));
}

}  // namespace
