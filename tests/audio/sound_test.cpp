#include "audio/sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "driver_fixture.h"
#include "support/log_capture.h"

namespace {

using audio::Sound;
using audio::SoundDriver;
using audiotest::ImageBuilder;

constexpr unsigned A = Sound::kChipA;
constexpr unsigned B = Sound::kChipB;

TEST(SoundRouting, SendsEachRegisterToTheChipsOfItsChannel) {
  struct Case {
    int port;
    uint8_t reg;
    uint8_t value;
    unsigned chips;
  };
  const Case cases[] = {// Key on/off by the channel field of the value.
                        {1, 0x28, 0xF0, A},
                        {1, 0x28, 0xF1, A},
                        {1, 0x28, 0xF2, A},
                        {1, 0x28, 0xF6, A},
                        {1, 0x28, 0xF4, B},
                        {1, 0x28, 0x05, B},
                        {1, 0x28, 0xF3, A | B},
                        {1, 0x28, 0x07, A | B},
                        // LFO, timers and mode to both; the DAC to A; part II below 30h to both.
                        {1, 0x22, 0x08, A | B},
                        {1, 0x24, 0, A | B},
                        {1, 0x27, 0, A | B},
                        {1, 0x2A, 0x80, A},
                        {1, 0x2B, 0x80, A},
                        {3, 0x2A, 0x80, A | B},
                        {3, 0x28, 0xF4, A | B},
                        // Channel registers by the channel field of the register.
                        {1, 0x30, 1, A},
                        {1, 0x41, 1, A},
                        {1, 0xA2, 1, A},
                        {1, 0x33, 1, A | B},
                        {3, 0x30, 1, B},
                        {3, 0xA5, 1, B},
                        {3, 0xB6, 0xC0, A},
                        {3, 0x9F, 1, A | B}};
  for (const Case& c : cases) {
    EXPECT_EQ(Sound::chipsFor(c.port, c.reg, c.value), c.chips)
        << "port " << c.port << " reg " << std::hex << int(c.reg) << " value " << int(c.value);
  }
}

TEST(SoundMixer, AddsTheRoundedMixAndClamps) {
  struct Case {
    int16_t existing;
    double mix;
    int16_t result;
  };
  const Case cases[] = {{0, 40000.0, 32767},   {32767, 1.0, 32767},   {-32768, -0.6, -32768},
                        {0, -90000.0, -32768}, {-32767, 0.0, -32767}, {100, 0.5, 101},
                        {100, -0.4, 100},      {-5, 2.6, -2}};
  for (const Case& c : cases) EXPECT_EQ(Sound::addToSample(c.existing, c.mix), c.result) << c.mix;
}

// A sound object on an image whose songs all point at one rest.
std::vector<uint8_t> restingImage() {
  ImageBuilder image;
  for (uint16_t s = 0; s < 16; ++s) {
    image.putWord(SoundDriver::kMusicTable + 4u * s, 0x40);
    image.putWord(SoundDriver::kMusicTable + 4u * s + 2, 0x50);
  }
  image.put(SoundDriver::kMusicTable + 0x40, {1, 0});
  image.put(SoundDriver::kZ80Image + 0xB0, {0xFF});
  return image.bytes;
}

TEST(SoundCommands, ReachTheDriverTogetherAtTheNextFrameBoundaryInOrder) {
  Sound sound(48000);
  ASSERT_TRUE(sound.load(restingImage()));
  std::vector<int16_t> buffer(2 * 2000);
  sound.render(buffer.data(), 10, 1, 1);  // the first boundary starts sound 0
  sound.playMusic(3);
  sound.playMusic(5);
  sound.silence();
  sound.resume();
  sound.render(buffer.data(), 900, 1, 1);
  EXPECT_EQ(sound.commands().size(), 4u);
  EXPECT_EQ(sound.driver().ramWord(SoundDriver::kSongWord), 0);
  sound.render(buffer.data(), 100, 1, 1);
  EXPECT_TRUE(sound.commands().empty());
  EXPECT_EQ(sound.driver().ramWord(SoundDriver::kSongWord), 4) << "the last music request";
  EXPECT_EQ(sound.driver().ramByte(SoundDriver::kHalted), 0) << "resume came after silence";

  sound.resume();
  sound.silence();
  sound.render(buffer.data(), 1000, 1, 1);
  EXPECT_EQ(sound.driver().ramByte(SoundDriver::kHalted), 0xFF);
}

TEST(SoundRender, RunsOneDriverTickPerPalFrameOfOutput) {
  Sound sound(48000);
  ASSERT_TRUE(sound.load(restingImage()));
  std::vector<int16_t> buffer(2 * 48000);
  sound.render(buffer.data(), 48000, 1, 1);
  // 48000 frames are 49.7 PAL frames of 71364 T-states.
  EXPECT_EQ(sound.nextFrameBoundary() / audio::Z80Program::kFrameCycles, 50);
  EXPECT_EQ(sound.masterClock(), 52781 * 1008);
}

TEST(SoundRender, DoesNothingWithoutFramesOrAnImage) {
  std::vector<int16_t> buffer(64, 7);
  Sound unloaded(48000);
  unloaded.playMusic(1);
  unloaded.render(buffer.data(), 32, 1, 1);
  EXPECT_EQ(unloaded.masterClock(), 0);
  testsupport::stderrOf([&] { EXPECT_FALSE(unloaded.load(std::vector<uint8_t>(100))); });
  unloaded.render(buffer.data(), 32, 1, 1);
  EXPECT_EQ(unloaded.masterClock(), 0);
  EXPECT_EQ(unloaded.commands().size(), 1u);

  Sound sound(48000);
  ASSERT_TRUE(sound.load(restingImage()));
  sound.render(buffer.data(), 0, 1, 1);
  sound.render(buffer.data(), -5, 1, 1);
  EXPECT_EQ(sound.masterClock(), 0);
  EXPECT_EQ(buffer, std::vector<int16_t>(64, 7));
}

}  // namespace
