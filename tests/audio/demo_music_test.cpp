// The sound object on the demo data's driver image: songs, effects and the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "audio/sound.h"
#include "core/files.h"
#include "support/log_capture.h"

namespace {

using audio::Sound;

std::vector<uint8_t> demoImage() {
  auto bytes = readFile(OVORO_SOURCE_DIR "/assets/audio/driver.bin");
  return bytes ? *bytes : std::vector<uint8_t>{};
}

struct Levels {
  double rms = 0;
  double clipped = 0;  // share of samples at full scale
};

Levels measure(const std::vector<int16_t>& samples) {
  double sum = 0;
  size_t full = 0;
  for (int16_t s : samples) {
    sum += static_cast<double>(s) * s;
    if (s == 32767 || s == -32768) ++full;
  }
  return {std::sqrt(sum / static_cast<double>(samples.size())),
          static_cast<double>(full) / static_cast<double>(samples.size())};
}

std::vector<int16_t> render(Sound& sound, int frames, float music, float effects) {
  std::vector<int16_t> buffer(2 * static_cast<size_t>(frames));
  sound.render(buffer.data(), frames, music, effects);
  return buffer;
}

TEST(DemoMusic, EverySongSoundsWithoutClipping) {
  std::vector<uint8_t> image = demoImage();
  ASSERT_EQ(image.size(), audio::SoundDriver::kImageSize);
  for (unsigned song = 1; song <= 16; ++song) {
    Sound sound(48000);
    ASSERT_TRUE(sound.load(image));
    sound.playMusic(song);
    Levels levels = measure(render(sound, 48000 * 4, 1, 1));
    EXPECT_GT(levels.rms, 500) << "song " << song;
    EXPECT_LT(levels.clipped, 0.01) << "song " << song;
  }
}

TEST(DemoMusic, EffectsPlayOnTheEffectsChipOnly) {
  for (unsigned effect : {1u, 3u, 7u, 8u, 17u, 22u}) {
    for (bool effectsOnly : {true, false}) {
      Sound sound(48000);
      ASSERT_TRUE(sound.load(demoImage()));
      sound.playMusic(17);  // no music
      render(sound, 4800, 1, 1);
      sound.playEffect(effect);
      float music = effectsOnly ? 0.0f : 1.0f;
      Levels levels = measure(render(sound, 24000, music, 1.0f - music));
      if (effectsOnly) {
        EXPECT_GT(levels.rms, 100) << "effect " << effect;
      } else {
        EXPECT_LT(levels.rms, 20) << "effect " << effect;
      }
    }
  }
}

// Effect 20, stone shifting, is a low rumble: its wave crosses zero a few hundred times a second
// (a broad hiss crosses it thousands of times) while it holds.
TEST(DemoMusic, TheShiftingStoneRumblesLow) {
  Sound sound(48000);
  ASSERT_TRUE(sound.load(demoImage()));
  sound.playMusic(17);  // no music
  render(sound, 4800, 1, 1);
  sound.playEffect(20);
  render(sound, 4800, 1, 1);  // past its attack
  const std::vector<int16_t> held = render(sound, 48000, 0, 1);
  EXPECT_GT(measure(held).rms, 500);
  int crossings = 0;
  for (size_t i = 2; i < held.size(); i += 2) crossings += (held[i] < 0) != (held[i - 2] < 0);
  EXPECT_LT(crossings, 1500);
}

TEST(DemoMusic, RenderingInPiecesEqualsRenderingAtOnce) {
  Sound whole(48000);
  Sound pieces(48000);
  ASSERT_TRUE(whole.load(demoImage()));
  ASSERT_TRUE(pieces.load(demoImage()));
  for (Sound* s : {&whole, &pieces}) {
    s->playMusic(11);
    render(*s, 9600, 1, 1);
    s->playEffect(5);
  }
  std::vector<int16_t> once = render(whole, 960, 0.8f, 0.6f);
  std::vector<int16_t> first = render(pieces, 480, 0.8f, 0.6f);
  std::vector<int16_t> second = render(pieces, 480, 0.8f, 0.6f);
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(first, once);
  EXPECT_GT(measure(once).rms, 100);
}

TEST(DemoMusic, ZeroVolumesLeaveTheBufferAlone) {
  Sound sound(48000);
  ASSERT_TRUE(sound.load(demoImage()));
  sound.playMusic(2);
  render(sound, 9600, 1, 1);
  std::vector<int16_t> buffer(2 * 4800);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<int16_t>(i * 37 % 2001 - 1000);
  std::vector<int16_t> before = buffer;
  sound.render(buffer.data(), 4800, 0, 0);
  EXPECT_EQ(buffer, before);
}

TEST(DemoMusic, TheMixIsAddedToTheBufferAndClamped) {
  Sound sound(48000);
  ASSERT_TRUE(sound.load(demoImage()));
  sound.playMusic(11);
  render(sound, 9600, 1, 1);
  std::vector<int16_t> high(2 * 9600, 32767);
  std::vector<int16_t> low(2 * 9600, -32768);
  Sound twin(48000);
  ASSERT_TRUE(twin.load(demoImage()));
  twin.playMusic(11);
  render(twin, 9600, 1, 1);
  sound.render(high.data(), 9600, 1, 1);
  twin.render(low.data(), 9600, 1, 1);
  int below = 0, above = 0;
  for (size_t i = 0; i < high.size(); ++i) {
    EXPECT_GE(high[i], 0);  // a negative here would mean the sum wrapped
    EXPECT_LE(low[i], 0);
    below += high[i] < 32767;
    above += low[i] > -32768;
  }
  EXPECT_GT(below, 1000);
  EXPECT_GT(above, 1000);
}

}  // namespace

namespace {

using audio::SoundDriver;

TEST(DemoDriverImage, TheZ80DataSwitchesTheDacOnAndHoldsFiveSamples) {
  std::vector<uint8_t> image = demoImage();
  ASSERT_EQ(image.size(), SoundDriver::kImageSize);
  auto z80 = [&](uint32_t address) {
    return image[SoundDriver::kZ80Image - SoundDriver::kImageBase + address];
  };
  bool dacOn = false;
  uint32_t at = audio::z80::kInitialList;
  for (; z80(at) != 0xFF && at < audio::z80::kSampleTable; at += 3) {
    if (z80(at) == 0 && z80(at + 1) == 0x2B && z80(at + 2) == 0x80) dacOn = true;
  }
  EXPECT_LT(at, audio::z80::kSampleTable) << "the initial list ends before the sample table";
  EXPECT_TRUE(dacOn);
  for (uint32_t s = 0; s < audio::z80::kMaxSamples; ++s) {
    uint32_t entry = audio::z80::kSampleTable + 4 * s;
    uint32_t address = z80(entry) | z80(entry + 1) << 8;
    uint32_t length = z80(entry + 2) | z80(entry + 3) << 8;
    EXPECT_GE(address, audio::z80::kSamplesFirst) << s;
    EXPECT_GT(length, 0u) << s;
    EXPECT_LE(address + length, audio::z80::kImageBytes) << s;
  }
}

TEST(DemoDriverImage, EverySongPlaysAMinuteThroughTheDriverWithoutAnError) {
  std::vector<uint8_t> image = demoImage();
  for (unsigned song = 1; song <= 16; ++song) {
    SoundDriver driver;
    size_t mailboxWrites = 0;
    driver.z80WriteHook = [&](uint16_t address, uint8_t) {
      mailboxWrites += address == audio::z80::kMailbox;
    };
    driver.resetHook = [] {};
    ASSERT_TRUE(driver.setImage(image));
    driver.requestMusic(song);
    EXPECT_EQ(testsupport::stderrOf([&] {
                for (int frame = 0; frame < 50 * 60; ++frame) driver.tick(0, 50);
              }),
              "")
        << "song " << song;
    EXPECT_GT(mailboxWrites, 300u) << "song " << song;
  }
}

}  // namespace
