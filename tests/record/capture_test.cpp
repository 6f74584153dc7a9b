// The video capture without the game runner (pictures, the frame table, the sound per frame and
// the failures it remembers) and the WAV writer's header.
#include "app/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/wav.h"
#include "core/files.h"
#include "core/run_files.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using app::VideoCapture;
using testsupport::slurp;
using testsupport::stderrOf;
using testsupport::TempDir;

uint32_t le32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint16_t le16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                     << 8);
}

ArgbImage smallImage(uint32_t colour) {
  return ArgbImage{4, 3, std::vector<uint32_t>(12, colour)};
}

// The checked files of a run that captures into the folder.
RunFiles videoFiles(const std::filesystem::path& folder) {
  RunFiles files{std::filesystem::path()};
  files.writesInto(folder, VideoCapture::writesFile);
  EXPECT_TRUE(files.check());
  return files;
}

TEST(VideoCapture, WritesPicturesTableAndTheSoundOfEachFrame) {
  auto driver = readFile(OVORO_SOURCE_DIR "/assets/audio/driver.bin");
  ASSERT_TRUE(driver);
  audio::Sound sound(VideoCapture::kSampleRate);
  ASSERT_TRUE(sound.load(*driver));
  sound.playMusic(1);

  TempDir dir;
  const auto folder = dir / "video" / "run";
  const RunFiles files = videoFiles(folder);
  VideoCapture capture(folder, files);
  const size_t playbackTicks[] = {0, 5, 7};
  for (int i = 0; i < 3; ++i) {
    capture.captureFrame(smallImage(0xFF000000u | static_cast<uint32_t>(i)), playbackTicks[i],
                         sound);
  }
  std::string log = stderrOf([&] { EXPECT_TRUE(capture.finish()); });
  EXPECT_FALSE(capture.failed());
  EXPECT_NE(log.find("--video: 3 frames and 0.1 s of sound in " + folder.string()),
            std::string::npos)
      << log;

  for (int i = 0; i < 3; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", i);
    auto image = loadArgbPng(folder / name, kMaxPngSide, kMaxPngSide);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(*image, smallImage(0xFF000000u | static_cast<uint32_t>(i)));
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "frame_000003.png"));
  EXPECT_EQ(slurp(folder / "frames.tsv"), "frame\ttick\n0\t0\n1\t5\n2\t7\n");

  // 965.766 x 3 = 2897.3 stereo frames: 965, 966 and 966, the fraction carried on.
  const std::string wav = slurp(folder / "sound.wav");
  const uint32_t dataBytes = 2897 * 4;
  ASSERT_EQ(wav.size(), app::kWavHeaderBytes + dataBytes);
  EXPECT_EQ(le32(wav, 40), dataBytes);
  EXPECT_EQ(le32(wav, 24), 48000u);
  EXPECT_EQ(capture.samples().size(), 2897u * 2);
  EXPECT_EQ(std::memcmp(wav.data() + 44, capture.samples().data(), dataBytes), 0);
  bool sounding = false;
  for (int16_t sample : capture.samples()) sounding = sounding || sample != 0;
  EXPECT_TRUE(sounding);
}

// The first write that fails ends the capture (the run goes on): nothing more is written, the old
// table and sound stay as they were, and the end says the folder is incomplete.
TEST(VideoCapture, TheFirstFailedWriteEndsTheCaptureAndKeepsTheOldTableAndSound) {
  TempDir dir;
  audio::Sound silent(VideoCapture::kSampleRate);  // not loaded: adds nothing
  dir.write("blocker", "a file where the folder should be");
  const auto folder = dir / "blocker" / "video";
  const RunFiles files = videoFiles(folder);
  std::string log = stderrOf([&] {
    VideoCapture capture(folder, files);
    EXPECT_TRUE(capture.failed());
    capture.captureFrame(smallImage(0xFF102030u), 0, silent);
    EXPECT_EQ(capture.frameCount(), 0);
    EXPECT_FALSE(capture.finish());
  });
  EXPECT_NE(log.find("cannot write " + (folder / "frames.tsv").string()), std::string::npos);
  EXPECT_EQ(log.find("frame_000000.png"), std::string::npos) << log;
  EXPECT_EQ(log.find("sound.wav"), std::string::npos) << log;
  EXPECT_NE(log.find("[error] --video: " + folder.string() +
                     " is incomplete: a write failed (0 frames and 0.0 s of sound captured)"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("of sound in"), std::string::npos) << log;

  // A picture that cannot be written (its name taken by a folder) ends the capture there: one
  // line for it, no later picture, and the old table and sound kept.
  const auto good = dir / "good";
  dir.write("good/frames.tsv", "the old table");
  dir.write("good/sound.wav", "the old sound");
  std::filesystem::create_directories(good / "frame_000001.png");
  const RunFiles goodFiles = videoFiles(good);
  VideoCapture capture(good, goodFiles);
  capture.captureFrame(smallImage(0xFF000000u), 0, silent);
  EXPECT_FALSE(capture.failed());
  log = stderrOf([&] {
    for (int i = 0; i < 3; ++i) capture.captureFrame(smallImage(0xFF000000u), 0, silent);
  });
  EXPECT_TRUE(capture.failed());
  EXPECT_EQ(capture.frameCount(), 1);
  EXPECT_EQ(log, "[error] cannot write " + (good / "frame_000001.png").string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(good / "frame_000002.png"));
  log = stderrOf([&] { EXPECT_FALSE(capture.finish()); });
  EXPECT_NE(log.find(good.string() + " is incomplete"), std::string::npos) << log;
  EXPECT_EQ(slurp(good / "frames.tsv"), "the old table");
  EXPECT_EQ(slurp(good / "sound.wav"), "the old sound");
  EXPECT_TRUE(testsupport::partFilesIn(good).empty());
}

TEST(WriteWav, NoSoundIsAHeaderWithSizes36And0) {
  TempDir dir;
  ASSERT_TRUE(app::writeWav(testsupport::checkedOutput(dir / "empty.wav"), {}, 48000));
  const std::string wav = slurp(dir / "empty.wav");
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(wav, 4), 36u);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(wav, 16), 16u);
  EXPECT_EQ(le16(wav, 20), 1);  // PCM
  EXPECT_EQ(le16(wav, 22), 2);  // stereo
  EXPECT_EQ(le32(wav, 24), 48000u);
  EXPECT_EQ(le32(wav, 28), 192000u);
  EXPECT_EQ(le16(wav, 32), 4);
  EXPECT_EQ(le16(wav, 34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le32(wav, 40), 0u);
}

TEST(WriteWav, SamplesAreLittleEndianAfterTheHeader) {
  TempDir dir;
  ASSERT_TRUE(
      app::writeWav(testsupport::checkedOutput(dir / "s.wav"), {1, -2, 32767, -32768}, 22050));
  const std::string wav = slurp(dir / "s.wav");
  ASSERT_EQ(wav.size(), 52u);
  EXPECT_EQ(le32(wav, 4), 44u);
  EXPECT_EQ(le32(wav, 28), 88200u);
  EXPECT_EQ(le32(wav, 40), 8u);
  EXPECT_EQ(wav.substr(44), std::string("\x01\x00\xFE\xFF\xFF\x7F\x00\x80", 8));

  std::string log = stderrOf(
      [&] { EXPECT_FALSE(app::writeWav(testsupport::checkedOutput(dir / "s.wav" / "x"), {}, 1)); });
  EXPECT_NE(log.find("cannot write"), std::string::npos);
}

// The RIFF size (data + 36) must fit 32 bits: 4,294,967,258 bytes of samples are the most.
TEST(WriteWav, SoundTooLongForTheSizeFieldsIsRefused) {
  auto longest = app::wavHeader(2147483629, 48000);
  ASSERT_TRUE(longest);
  const std::string header(longest->begin(), longest->end());
  EXPECT_EQ(le32(header, 4), 4294967294u);
  EXPECT_EQ(le32(header, 40), 4294967258u);
  EXPECT_FALSE(app::wavHeader(2147483630, 48000));
  EXPECT_FALSE(app::wavHeader(size_t{1} << 40, 48000));
}

}  // namespace
