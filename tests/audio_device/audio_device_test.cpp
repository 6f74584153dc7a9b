#include "audio/device/audio_device.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "core/files.h"
#include "support/log_capture.h"

namespace {

using audio::AudioDevice;

TEST(AudioDevice, ClosedDevicesStoreVolumesClampedAndPlaySilence) {
  AudioDevice device{};
  device.setVolumes(1.5f, -0.2f);
  EXPECT_EQ(device.effectsVolume, 1.0f);
  EXPECT_EQ(device.musicVolume, 0.0f);
  device.setVolumes(0.25f, 0.75f);
  EXPECT_EQ(device.effectsVolume, 0.25f);
  EXPECT_EQ(device.musicVolume, 0.75f);
  device.pause(true);
  device.close();
  EXPECT_EQ(device.id, 0u);

  std::vector<uint8_t> buffer(64, 0xAB);
  AudioDevice::callback(&device, buffer.data(), static_cast<int>(buffer.size()));
  EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0));
}

TEST(AudioDevice, TheCallbackRendersWholeFramesAfterZeroingTheBuffer) {
  auto image = readFile(OVORO_SOURCE_DIR "/assets/audio/driver.bin");
  ASSERT_TRUE(image);
  audio::Sound sound(48000);
  ASSERT_TRUE(sound.load(*image));
  sound.playMusic(11);
  AudioDevice device{};
  device.attach(&sound);
  device.setVolumes(1, 1);
  // An odd length: 2 + 4 * 12000 bytes are 12000 frames and two bytes left zero.
  std::vector<uint8_t> buffer(2 + 4 * 12000, 0x5A);
  AudioDevice::callback(&device, buffer.data(), static_cast<int>(buffer.size()));
  EXPECT_EQ(buffer[buffer.size() - 1], 0);
  EXPECT_EQ(buffer[buffer.size() - 2], 0);
  size_t nonzero = 0;
  for (uint8_t b : buffer) nonzero += b != 0;
  EXPECT_GT(nonzero, buffer.size() / 4);
  EXPECT_GT(sound.masterClock(), 0);
}

TEST(AudioDevice, OpensOnTheDummyDriver) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  AudioDevice device{};
  ASSERT_TRUE(device.open());
  EXPECT_NE(device.id, 0u);
  audio::Sound sound(48000);
  device.attach(&sound);
  device.setVolumes(0.5f, 2.0f);
  EXPECT_EQ(device.sound, &sound);
  EXPECT_EQ(device.musicVolume, 1.0f);
  device.pause(true);
  device.pause(false);
  device.close();
  EXPECT_EQ(device.id, 0u);
  SDL_Quit();
}

TEST(AudioDevice, ADeviceThatCannotOpenLeavesTheGameSilent) {
  SDL_Quit();  // no audio subsystem: the open fails
  AudioDevice device{};
  std::string log = testsupport::stderrOf([&] { EXPECT_FALSE(device.open()); });
  EXPECT_NE(log.find("[error] no sound: SDL_OpenAudioDevice: "), std::string::npos) << log;
  EXPECT_EQ(device.id, 0u);
  audio::Sound sound(48000);
  device.attach(&sound);
  device.setVolumes(1, 1);
  device.pause(true);
  device.close();
  EXPECT_EQ(device.sound, &sound);
}

}  // namespace
