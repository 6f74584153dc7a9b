// The scripted pad map of "--pads" and the playback pad source: the front-end automation, the
// beginning of the recording's game, recorded ticks with their mismatch line, and the countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pad_map.h"
#include "app/playback.h"
#include "support/log_capture.h"

namespace {

using app::InputRecording;
using app::PadMap;
using app::Playback;
using testsupport::stderrOf;

TEST(PadMap, OverlappingRangesOrTheirBytes) {
  auto map = PadMap::read("1-100:08,50-60:10,");
  ASSERT_TRUE(map);
  const std::pair<int64_t, int> expected[] = {{0, 0x00},  {1, 0x08},  {49, 0x08},  {50, 0x18},
                                              {60, 0x18}, {61, 0x08}, {100, 0x08}, {101, 0x00}};
  for (auto [vblank, pad] : expected) EXPECT_EQ(map->padAt(vblank), pad) << vblank;
}

TEST(PadMap, AHugeRangeIsKeptAsARange) {
  auto map = PadMap::read("1-9000000000000000000:08,7-7:1F0");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->ranges().size(), 2u);
  EXPECT_EQ(map->padAt(7), 0xF8);  // the low byte of 1F0h
  EXPECT_EQ(map->padAt(9000000000000000000), 0x08);
  EXPECT_EQ(map->padAt(9000000000000000001), 0x00);
  EXPECT_TRUE(PadMap::read("")->empty());
}

TEST(PadMap, RefusesMalformedPieces) {
  for (const char* text : {"0-5:08", "5-4:08", "1-5:08,,6-7:01", ",", ",1-5:08", "1-5", "a-b:08"}) {
    SCOPED_TRACE(text);
    std::optional<PadMap> map;
    std::string log = stderrOf([&] { map = PadMap::read(text); });
    EXPECT_FALSE(map);
    EXPECT_NE(log.find(std::string("--pads: expected FROM-TO:HEX,... (") + text + ")"),
              std::string::npos)
        << log;
  }
}

InputRecording recordingOf(int64_t language, int64_t lives, std::vector<uint16_t> ticks = {}) {
  InputRecording recording;
  recording.language = language;
  recording.lives = lives;
  recording.frameCount = 1000;
  recording.ticks = std::move(ticks);
  return recording;
}

// The counters at which the automation presses something in one front-end mode, with the pad.
std::vector<std::pair<int, int>> presses(Playback& playback, int64_t front, int count) {
  std::vector<std::pair<int, int>> out;
  for (int c = 0; c < count; ++c) {
    const uint8_t pad = playback.pad(front, 0);
    if (pad != 0) out.emplace_back(c, pad);
  }
  return out;
}

std::vector<std::pair<int, int>> held(std::initializer_list<int> starts, int pad) {
  std::vector<std::pair<int, int>> out;
  for (int start : starts) {
    for (int c = start; c < start + 3; ++c) out.emplace_back(c, pad);
  }
  return out;
}

TEST(Playback, TheLanguageMenuMovesTheCursorToTheRecordingsLanguage) {
  Playback playback(recordingOf(2, 2));
  std::vector<std::pair<int, int>> expected = held({40, 70}, 0x02);
  for (auto press : held({100, 160}, 0x80)) expected.push_back(press);
  EXPECT_EQ(presses(playback, 1, 200), expected);

  Playback english(recordingOf(0, 2));
  EXPECT_EQ(presses(english, 1, 103), held({40, 100}, 0x80));
}

TEST(Playback, TheTitleStartsTheGameWithOrWithoutTheBonusCombination) {
  Playback plain(recordingOf(0, 2));
  EXPECT_EQ(presses(plain, 2, 103), held({40, 100}, 0x80));

  Playback bonus(recordingOf(0, 4));
  for (int c = 0; c < 100; ++c) EXPECT_EQ(bonus.pad(2, 0), c < 40 ? 0x00 : 0xA9) << c;

  // The story, the attract pages and the code menu: Start every 60 V-blanks.
  Playback other(recordingOf(0, 4));
  EXPECT_EQ(presses(other, 3, 103), held({40, 100}, 0x80));
}

TEST(Playback, TheCounterRestartsWithANewModeAndWaitsOutTheGameProper) {
  Playback playback(recordingOf(0, 2));
  for (int c = 0; c < 30; ++c) EXPECT_EQ(playback.pad(1, 0), 0);
  for (int c = 0; c < 40; ++c) EXPECT_EQ(playback.pad(2, 0), 0);  // the title counts from 0
  EXPECT_EQ(playback.pad(0, 'S'), 0);   // the game proper keeps the counter and the mode
  EXPECT_EQ(playback.pad(2, 0), 0x80);  // the title's 40th
}

TEST(Playback, BeginsAtTheFirstNewGameAndReportsOtherLives) {
  Playback playback(recordingOf(0, 2, {InputRecording::makeTick('S', 0x01)}));
  int64_t tickNumber = 77;
  std::string log = stderrOf([&] { EXPECT_TRUE(playback.beginGame(3, tickNumber)); });
  EXPECT_TRUE(playback.begun());
  EXPECT_EQ(tickNumber, 1000);
  EXPECT_NE(log.find("--playback: the new game has 3 lives, the recording 2"), std::string::npos);

  tickNumber = 5;
  log = stderrOf([&] { EXPECT_FALSE(playback.beginGame(2, tickNumber)); });
  EXPECT_EQ(tickNumber, 5);  // a later new game does not restart the playback
  EXPECT_EQ(log, "");

  Playback same(recordingOf(0, 2, {InputRecording::makeTick('S', 0x01)}));
  log = stderrOf([&] { same.beginGame(2, tickNumber); });
  EXPECT_EQ(log, "");
}

TEST(Playback, PlaysTheRecordedTicksThenCountsDownToTheEnd) {
  Playback playback(recordingOf(
      0, 2, {InputRecording::makeTick('S', 0x01), InputRecording::makeTick('W', 0x02)}));
  int64_t tickNumber = 0;
  playback.beginGame(2, tickNumber);

  std::string log = stderrOf([&] { EXPECT_EQ(playback.pad(0, 'S'), 0x01); });
  EXPECT_EQ(log, "");
  log = stderrOf([&] { EXPECT_EQ(playback.pad(0, 'S'), 0x02); });  // the pad is used all the same
  EXPECT_NE(log.find("--playback: tick 2 is a W in the recording, the game runs a S"),
            std::string::npos);
  EXPECT_EQ(playback.ticksUsed(), 2u);
  EXPECT_EQ(playback.countdown(), -1);
  EXPECT_FALSE(playback.endOfPass());

  EXPECT_EQ(playback.pad(0, 'S'), 0x00);  // run out: pad 0, the countdown starts
  EXPECT_EQ(playback.countdown(), 100);
  EXPECT_EQ(playback.pad(2, 0), 0x00);  // still 0 (also at the front end), not restarted
  EXPECT_EQ(playback.countdown(), 100);
  EXPECT_EQ(playback.ticksUsed(), 2u);
  int passes = 0;
  while (!playback.endOfPass()) ++passes;
  EXPECT_EQ(passes, 100);  // the run ends 100 passes after the recording's end
}

}  // namespace
