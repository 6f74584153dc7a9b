// The random-input bot: its generator and pad choice on their own, then whole runs on the demo
// data and the program's "--bot" mode.
#include "app/bot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "app/recording.h"
#include "demodata/demo_rom_fixture.h"
#include "support/log_capture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

using testsupport::slurp;
using testsupport::TempDir;

// With seed 5489 the engine's outputs begin 3499211612, 581869302, 3890346734, 3586334585,
// 545404204, 4161255391, 3922919429: uniform(0, 1) keeps bit 0 of the first (0); uniform(200,
// 900) keeps 10 bits and refuses 758, 750 and 889 before taking 300; uniform(0, 99) keeps 7
// bits of the sixth (95); uniform(1, 2) bit 0 of the seventh (1).
TEST(BotRandom, DrawsTheLowBitsOfTheEnginesOutputs) {
  app::BotRandom random(5489);
  EXPECT_EQ(random.uniform(0, 1), 0);
  EXPECT_EQ(random.uniform(7, 7), 7);  // a range of one takes no output
  EXPECT_EQ(random.uniform(200, 900), 500);
  EXPECT_EQ(random.uniform(0, 99), 95);
  EXPECT_EQ(random.uniform(1, 2), 2);
}

TEST(BotPlayer, FirstGameStepOfSeed5489GoesLeftAndPlaysA) {
  app::BotRandom random(5489);
  app::BotPlayer player;
  for (int tick = 1; tick <= 3; ++tick) EXPECT_EQ(player.choosePad('S', random), 0x40) << tick;
  EXPECT_FALSE(player.rightward);
  EXPECT_EQ(player.run, 498);  // drawn on tick 1, counted down on ticks 2 and 3
  EXPECT_EQ(player.hold, 0);
}

// Sequences of tick kinds, checked against the draws the rules ask for, made on a second
// generator with the same seed.
TEST(BotPlayer, TickKindsShareOrForgetTheHold) {
  {  // a waiting screen forgets the hold: the next game step draws a pad of the table at once
    app::BotRandom random(77);
    app::BotPlayer held{0x99, 5, 100, true};  // no table holds 99h
    app::BotPlayer waited = held;
    EXPECT_EQ(held.choosePad('S', random), 0x99);
    waited.choosePad('W', random);
    EXPECT_EQ(waited.hold, 0);
    EXPECT_NE(waited.choosePad('S', random), 0x99);
    EXPECT_EQ(waited.run, 99);  // only the game step counted it down
  }
  {  // sub-game frames do not count run down, and share pad and hold with game steps
    app::BotRandom random(5489);
    app::BotPlayer player;
    EXPECT_EQ(player.choosePad('S', random), 0x40);  // A held for two more ticks
    EXPECT_EQ(player.choosePad('G', random), 0x40);
    EXPECT_EQ(player.run, 500);
    EXPECT_EQ(player.choosePad('G', random), 0x40);
    EXPECT_EQ(player.run, 500);
    player.choosePad('G', random);  // the hold is over: a sub-game pad is drawn
    EXPECT_GE(player.hold, 1);
    EXPECT_LE(player.hold, 30);
    EXPECT_EQ(player.run, 500);
  }
  {  // a waiting screen's buttons
    app::BotPlayer player;
    int buttons = 0;
    app::BotRandom random(3);
    for (int i = 0; i < 400; ++i) {
      uint8_t pad = player.choosePad('W', random);
      EXPECT_TRUE(pad == 0 || pad == 0x20 || pad == 0x40 || pad == 0x10 || pad == 0x80);
      buttons += pad != 0;
    }
    EXPECT_GT(buttons, 10);
    EXPECT_LT(buttons, 80);
  }
}

class BotRun : public DemoRomTest {
 protected:
  // Runs the bot with stdout captured; returns the status.
  int run(uint32_t seed, int64_t ticks, const std::filesystem::path& out,
          const std::filesystem::path& prefix = {}, int64_t language = 0) {
    int status = 0;
    printed = testsupport::stdoutOf(
        [&] { status = app::runBot(*world, *rom, seed, ticks, language, out, prefix, {}); });
    return status;
  }
  // The recording's lines after its comment lines and header.
  static std::string changeLines(const std::filesystem::path& path) {
    std::string text = slurp(path);
    size_t at = text.find("frame_count");
    at = text.find('\n', at);
    return text.substr(at + 1);
  }
  std::string printed;
  TempDir folder;
};

TEST_F(BotRun, SameSeedSameGameAndAPrefixPlaysItAgain) {
  ASSERT_EQ(run(12345, 3000, folder / "a.txt"), 0) << printed;
  std::string first = printed;
  ASSERT_EQ(run(12345, 3000, folder / "b.txt"), 0) << printed;
  EXPECT_EQ(slurp(folder / "a.txt"), slurp(folder / "b.txt"));
  EXPECT_EQ(first.substr(0, first.find("->")), printed.substr(0, printed.find("->")));
  EXPECT_NE(first.find("seed 12345 (0 ticks of prefix): "), std::string::npos) << first;

  // The recording as the prefix of a run of no more ticks plays the same ticks.
  ASSERT_EQ(run(99, 0, folder / "c.txt", folder / "a.txt"), 0) << printed;
  EXPECT_NE(printed.find("ticks of prefix"), std::string::npos);
  EXPECT_EQ(changeLines(folder / "a.txt"), changeLines(folder / "c.txt"));
}

TEST_F(BotRun, NoTicksGivesAnEmptyRecording) {
  ASSERT_EQ(run(1, 0, folder / "r.txt"), 0);
  EXPECT_EQ(changeLines(folder / "r.txt"), "end 0 the ticks ran out\n");
  EXPECT_EQ(printed,
            "seed 1 (0 ticks of prefix): the ticks ran out; 0 area changes, 0 screens, 0 "
            "subgames, 0 lives lost -> " +
                (folder / "r.txt").string() + "\n");
}

TEST_F(BotRun, RefusedPrefixesAndOutputs) {
  // A prefix whose first tick is a sub-game frame does not fit a new game's first step.
  auto prefix = folder.write("prefix.txt",
                             "version 1\nlanguage 0\nlives 2\nframe_count 1000\n1 G 00\nend 5 x\n");
  EXPECT_EQ(run(1, 10, folder / "p.txt", prefix), 2);
  EXPECT_EQ(printed, "the prefix does not fit: tick 1 is a G, the simulation runs a S\n");
  EXPECT_NE(slurp(folder / "p.txt").find("the prefix did not fit"), std::string::npos);

  EXPECT_EQ(run(1, 10, folder / "q.txt", folder / "missing.txt"), 2);
  EXPECT_FALSE(std::filesystem::exists(folder / "q.txt"));
  // A device is refused at once instead of being read for ever.
  EXPECT_EQ(run(1, 10, folder / "q.txt", "/dev/zero"), 2);
  EXPECT_FALSE(std::filesystem::exists(folder / "q.txt"));

  // A recording that cannot be made: no tick is played.
  folder.write("plain", "x");
  EXPECT_EQ(run(1, 10, folder / "plain" / "r.txt"), 1);
  EXPECT_EQ(printed, "");

  // A recording whose writes fail (a full disk) is no success, and no summary points at it.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(run(1, 300, "/dev/full"), 1);
    EXPECT_EQ(printed, "");
  }
}

// The ticks of a recording the bot wrote, read back as `--playback` and `--prefix` read it.
std::vector<uint16_t> ticksOf(const std::filesystem::path& path) {
  std::optional<app::InputRecording> recording = app::readRecording(path);
  return recording ? recording->ticks : std::vector<uint16_t>{};
}

// A run stopped by Ctrl+C, SIGTERM or SIGHUP leaves the recording it was writing (the old file was
// replaced when the game began) up to its last change line, whole lines only and no end line;
// read back, it is the start of what the same run plays. The run plays the watch demo's whole game
// as its prefix, so that it is still playing when the stop comes (a random game ends within a
// fraction of a second).
TEST_F(BotRun, AStoppedRunLeavesItsRecordingUpToItsLastChangeLine) {
  const std::filesystem::path prefix = OVORO_SOURCE_DIR "/assets/demo/playthrough.txt";
  const std::vector<uint16_t> prefixTicks = ticksOf(prefix);
  ASSERT_FALSE(prefixTicks.empty());
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::filesystem::path out = folder.write("stopped.txt", "OLD\n");
    testsupport::StartedProgram program(
        testsupport::ovoroBinary(),
        {"--data", OVORO_SOURCE_DIR, "--bot", "7", "--ticks", "100000000", "--prefix",
         prefix.string(), "--out", out.string()});
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return testsupport::linesOf(slurp(out)).size() > 200; }));
    program.kill(signal);
    const testsupport::ProgramRun ran = program.wait();
    EXPECT_EQ(ran.signal, signal) << ran.err;
    EXPECT_TRUE(testsupport::partFilesIn(folder.path()).empty());

    const std::string text = slurp(out);
    ASSERT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find("\nend "), std::string::npos);
    const std::vector<uint16_t> stopped = ticksOf(out);
    ASSERT_FALSE(stopped.empty());
    std::vector<uint16_t> played = prefixTicks;
    if (stopped.size() > prefixTicks.size()) {
      const auto more = static_cast<int64_t>(stopped.size() - prefixTicks.size());
      ASSERT_EQ(run(7, more, folder / "whole.txt", prefix), 0) << printed;
      played = ticksOf(folder / "whole.txt");
    }
    played.resize(stopped.size());
    EXPECT_EQ(stopped, played);
  }
}

// Past the file-size limit the run ends at once with the recorder's line and status 1, no summary,
// and the recording cut back to its last whole line: the start of the same seed's game.
TEST_F(BotRun, AWritePastTheFileSizeLimitLeavesWholeLines) {
  const std::filesystem::path out = folder / "limited.txt";
  const testsupport::ProgramRun ran = testsupport::runUnderFileLimit(
      testsupport::ovoroBinary(),
      {"--data", OVORO_SOURCE_DIR, "--bot", "7", "--ticks", "5000000", "--out", out.string()}, 1);
  EXPECT_EQ(ran.status, 1) << ran.signal << " " << ran.err;
  EXPECT_EQ(ran.out, "");
  EXPECT_NE(ran.err.find("could not write the input recording " + out.string()), std::string::npos)
      << ran.err;

  const std::string text = slurp(out);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::vector<uint16_t> cut = ticksOf(out);
  ASSERT_FALSE(cut.empty());
  ASSERT_EQ(run(7, static_cast<int64_t>(cut.size()), folder / "whole.txt"), 0) << printed;
  const std::string whole = slurp(folder / "whole.txt");
  EXPECT_EQ(whole.substr(0, text.size()), text);
  EXPECT_EQ(ticksOf(folder / "whole.txt"), cut);
}

TEST(BotProgram, ALanguageNoRecordingCanHoldIsRefused) {
  TempDir folder;
  testsupport::ProgramRun result = testsupport::runProgram(
      testsupport::ovoroBinary(),
      {"--bot", "1", "--language", "7", "--out", (folder / "r.txt").string()}, OVORO_SOURCE_DIR);
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("usage: --bot"), std::string::npos) << result.err;
  EXPECT_FALSE(std::filesystem::exists(folder / "r.txt"));

  result = testsupport::runProgram(
      testsupport::ovoroBinary(),
      {"--bot", "4294967298", "--ticks", "500", "--out", (folder / "r.txt").string()},
      OVORO_SOURCE_DIR);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("seed 2 (0 ticks of prefix)"), std::string::npos) << result.out;
}

}  // namespace
