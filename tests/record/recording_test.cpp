// Input recordings: reading small files (line ends, header values, end lines, change order, the
// bounds on what a file may ask for), the recorder's lines and its ends, and a round trip.
#include "app/recording.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/run_files.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/time_names.h"

namespace {

using app::InputRecorder;
using app::InputRecording;
using testsupport::slurp;
using testsupport::stderrOf;
using testsupport::TempDir;

// The ticks as "S00,S00,W08" (kind letter, pad in hexadecimal).
std::string ticksText(const InputRecording& recording) {
  std::string text;
  for (uint16_t tick : recording.ticks) {
    char entry[8];
    std::snprintf(entry, sizeof entry, "%s%c%02X", text.empty() ? "" : ",",
                  InputRecording::kindOf(tick), InputRecording::padOf(tick));
    text += entry;
  }
  return text;
}

constexpr const char* kHeader =
    "# Ovoro Quest input recording (D-034): the pad of each tick of a game (S a game step, W a "
    "waiting\n"
    "# screen's frame, G a subgame's frame), a line where it changes. On the original:\n"
    "#   python tools/re/port_input.py THIS_FILE --record NAME\n";

TEST(ReadRecording, ExpandsChangesIntoTicks) {
  struct Case {
    const char* name;
    const char* text;
    const char* ticks;
    const char* reason;
  };
  const Case cases[] = {
      {"CR LF, comments and blank lines",
       "# a comment\r\nversion 1\r\n\r\n1 S 00\r\n3 W 08\r\n# another\r\nend 4 the route's end\r\n",
       "S00,S00,W08,W08", "the route's end"},
      {"no end line: the last change's tick ends it", "1 S 00\n3 S 08\n", "S00,S00,S08", ""},
      {"end count below the last change cuts", "1 S 00\n3 S 08\n5 G 10\nend 4 cut\n",
       "S00,S00,S08,S08", "cut"},
      {"end count above the last change extends it", "1 S 00\n2 S 01\nend 4 more",
       "S00,S01,S01,S01", "more"},
      {"end line without a reason", "1 S 00\nend 2\n", "S00,S00", "?"},
      {"first change above tick 1 is index 0", "5 S 01\n7 G 02\n", "S01,S01,G02", ""},
      {"a change not below the next one's tick holds for none", "1 S 01\n4 S 02\n3 S 03\nend 6 x\n",
       "S01,S01,S03,S03,S03,S03", "x"},
      {"two changes on one tick: the later holds", "1 S 01\n1 S 02\nend 2 x\n", "S02,S02", "x"},
      {"the pad is the low byte; other kind letters are kept", "1 S 1FF\n2 X 3\n", "SFF,X03", ""},
      {"ticks up to the largest tick number",
       "9223372036854775806 S 01\n9223372036854775807 S 02\n", "S01,S02", ""},
      {"malformed and unknown lines are ignored", "garbage\n1 S\nspeed 7\n1 S 00\nend\n", "S00",
       ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto recording = app::readRecording(dir.write("r.txt", c.text));
    ASSERT_TRUE(recording);
    EXPECT_EQ(ticksText(*recording), c.ticks);
    EXPECT_EQ(recording->endReason, c.reason);
  }
}

TEST(ReadRecording, HeaderValuesAndTheirDefaults) {
  TempDir dir;
  auto plain = app::readRecording(dir.write("plain.txt", "1 S 00\n"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->language, 0);
  EXPECT_EQ(plain->lives, 2);
  EXPECT_EQ(plain->frameCount, 0);

  auto full = app::readRecording(dir.write(
      "full.txt", "version 1\nlanguage 4\nlives 65535\nframe_count 2147483647\n1 S 00\nend 1 x\n"));
  ASSERT_TRUE(full);
  EXPECT_EQ(full->language, 4);
  EXPECT_EQ(full->lives, 65535);
  EXPECT_EQ(full->frameCount, 2147483647);
}

// Every refusal is one error line naming the file, answered before anything is sized from the
// numbers (a damaged count would otherwise ask for exabytes).
TEST(ReadRecording, RefusesWhatTheGameCannotTake) {
  struct Case {
    const char* text;
    const char* line;  // after "<path>: "
  };
  const Case cases[] = {
      {"version 1\nlanguage 0\nlives 2\nframe_count 1000\nend 5 x\n", "no ticks"},
      {"5 S 00\nend 4 x\n", "no ticks"},
      {"1 S 00\nend 0 x\n", "no ticks"},
      {"language 5\n1 S 00\n", "language 5 is out of range"},
      {"language -1\n1 S 00\n", "language -1 is out of range"},
      {"lives 65536\n1 S 00\n", "lives 65536 is out of range"},
      {"lives -1\n1 S 00\n", "lives -1 is out of range"},
      {"lives 9223372036854775807\n1 S 00\n", "lives 9223372036854775807 is out of range"},
      {"frame_count 2147483648\n1 S 00\n", "frame_count 2147483648 is out of range"},
      {"frame_count -1\n1 S 00\n", "frame_count -1 is out of range"},
      {"1 S 00\nend 16777217 x\n", "16777217 ticks is too long a recording"},
      {"1 S 00\nend 1000000000000000000 x\n", "1000000000000000000 ticks is too long a recording"},
      {"1 S 00\n1000000000000000 S 01\n", "1000000000000000 ticks is too long a recording"},
      {"-9223372036854775808 S 00\nend 9223372036854775807 x\n",
       "9223372036854775807 ticks is too long a recording"},
  };
  TempDir dir;
  const auto path = dir / "r.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dir.write("r.txt", c.text);
    std::optional<InputRecording> recording;
    std::string log = stderrOf([&] { recording = app::readRecording(path); });
    EXPECT_FALSE(recording);
    EXPECT_NE(log.find(path.string() + ": " + c.line), std::string::npos) << log;
  }

  // A file that cannot be read has the reader's one line naming it, nothing after it.
  std::string log = stderrOf([&] { EXPECT_FALSE(app::readRecording(dir / "missing.txt")); });
  EXPECT_EQ(log, "[error] cannot open " + (dir / "missing.txt").string() + "\n");
}

TEST(ReadRecording, TheLongestRecordingIsRead) {
  TempDir dir;
  auto recording = app::readRecording(dir.write("r.txt", "1 S 00\n16777216 S 80\nend 16777216 x"));
  ASSERT_TRUE(recording);
  ASSERT_EQ(recording->ticks.size(), size_t{1} << 24);
  EXPECT_EQ(recording->ticks[(size_t{1} << 24) - 2], InputRecording::makeTick('S', 0x00));
  EXPECT_EQ(recording->ticks.back(), InputRecording::makeTick('S', 0x80));
}

TEST(InputRecorder, WritesAChangeLineOnlyWhereKindOrPadChange) {
  TempDir dir;
  const auto file = dir / "sub" / "game.txt";
  {
    InputRecorder recorder;
    recorder.begin(1, 3, 1000, testsupport::checkedOutput(file));
    ASSERT_TRUE(recorder.recording());
    recorder.tick(0, 0x80);  // the front end: not counted
    recorder.tick('S', 0x00);
    // Every line is flushed: a reader sees it before the recording ends.
    EXPECT_NE(slurp(file).find("\n1 S 00\n"), std::string::npos);
    recorder.tick('S', 0x00);
    recorder.tick(0, 0x00);
    recorder.tick('S', 0x08);
    EXPECT_EQ(recorder.tickCount(), 3);
    recorder.end("the game's end");
    EXPECT_FALSE(recorder.recording());
    recorder.tick('S', 0x08);  // closed: ignored
  }
  EXPECT_EQ(slurp(file), std::string(kHeader) +
                             "version 1\nlanguage 1\nlives 3\nframe_count 1000\n"
                             "1 S 00\n3 S 08\nend 3 the game's end\n");
}

TEST(InputRecorder, EndsWithTheReasonOfWhatInterruptedIt) {
  TempDir dir;
  {
    InputRecorder recorder;
    recorder.begin(0, 2, 0, testsupport::checkedOutput(dir / "first.txt"));
    recorder.tick('S', 0x01);
    recorder.begin(0, 2, 0,
                   testsupport::checkedOutput(dir / "second.txt"));  // a new game: the first ends
    recorder.tick('W', 0x00);
    recorder.tick('G', 0x00);
    recorder.begin(0, 2, 0);  // no folder, no file: only the open one ends
    EXPECT_FALSE(recorder.recording());
    recorder.begin(0, 2, 0, testsupport::checkedOutput(dir / "third.txt"));
    recorder.tick('S', 0x00);
    recorder.tick('S', 0x40);
  }  // destroyed mid-game
  auto ending = [&](const char* name) {
    std::string text = slurp(dir / name);
    return text.substr(text.rfind("end "));
  };
  EXPECT_EQ(ending("first.txt"), "end 1 a new game began\n");
  EXPECT_EQ(ending("second.txt"), "end 2 a new game began\n");
  EXPECT_EQ(ending("third.txt"), "end 2 the program closed\n");
}

TEST(InputRecorder, NamesFilesInItsFolderAndReportsOnesItCannotWrite) {
  TempDir dir;
  RunFiles files{std::filesystem::path()};
  files.namesInto(dir / "recordings");
  ASSERT_TRUE(files.check());
  InputRecorder recorder;
  recorder.setFolder(dir / "recordings", &files);
  recorder.begin(0, 2, 0);
  ASSERT_TRUE(recorder.recording());
  recorder.end("done");
  // "game_YYYYMMDD_HHMMSS.txt"
  auto automatic = [](const std::string& name) {
    const std::string pattern = "game_99999999_999999.txt";
    if (name.size() != pattern.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
      const bool digit = name[i] >= '0' && name[i] <= '9';
      if (pattern[i] == '9' ? !digit : name[i] != pattern[i]) return false;
    }
    return true;
  };
  int made = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "recordings")) {
    EXPECT_TRUE(automatic(entry.path().filename().string())) << entry.path().filename();
    ++made;
  }
  EXPECT_EQ(made, 1);

  dir.write("blocker", "a file where a folder should be");
  const auto unwritable = dir / "blocker" / "game.txt";
  std::string log =
      stderrOf([&] { recorder.begin(0, 2, 0, testsupport::checkedOutput(unwritable)); });
  EXPECT_NE(log.find("could not write the input recording " + unwritable.string()),
            std::string::npos);
  EXPECT_FALSE(recorder.recording());
  recorder.tick('S', 0);
  EXPECT_EQ(recorder.tickCount(), 0);
}

// Two games begun in one second, or a name the folder holds already (another recording, a link to
// one, a link that leads nowhere): each new recording takes the next free "_N" name, made anew,
// and nothing there is written through or replaced.
TEST(InputRecorder, ANewRecordingPassesOverEveryNameTaken) {
  TempDir dir;
  const std::filesystem::path folder = dir / "recordings";
  const std::filesystem::path other = dir.write("recordings/other.txt", "another recording");
  const std::vector<std::string> stems = testsupport::timeNamesFromNow("game_%Y%m%d_%H%M%S", 3);
  for (const std::string& stem : stems) {
    dir.write("recordings/" + stem + ".txt", "an older recording");
    std::filesystem::create_symlink(other, folder / (stem + "_2.txt"));
    std::filesystem::create_symlink(dir / "made.txt", folder / (stem + "_3.txt"));
  }
  RunFiles files{std::filesystem::path()};
  files.namesInto(folder);
  ASSERT_TRUE(files.check());
  InputRecorder recorder;
  recorder.setFolder(folder, &files);
  std::vector<std::string> lines;
  for (int game = 0; game < 2; ++game) {
    const std::string log = stderrOf([&] { recorder.begin(0, 2, 0); });
    ASSERT_TRUE(recorder.recording()) << log;
    recorder.tick('S', static_cast<uint8_t>(game));
    lines.push_back(log);
  }
  recorder.end("done");

  std::vector<std::filesystem::path> made;
  for (const std::string& stem : stems) {
    EXPECT_EQ(slurp(folder / (stem + ".txt")), "an older recording");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / (stem + "_2.txt")));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / (stem + "_3.txt")));
    for (const char* number : {"_4.txt", "_5.txt"}) {
      if (std::filesystem::exists(folder / (stem + number)))
        made.push_back(folder / (stem + number));
    }
  }
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(slurp(other), "another recording");
  EXPECT_FALSE(std::filesystem::exists(dir / "made.txt"));
  for (size_t game = 0; game < 2; ++game) {
    EXPECT_NE(lines[game].find("recording the game's input: " + made[game].string()),
              std::string::npos)
        << lines[game];
    EXPECT_NE(
        slurp(made[game])
            .find(game == 0 ? "\n1 S 00\nend 1 a new game began\n" : "\n1 S 01\nend 1 done\n"),
        std::string::npos);
  }
}

TEST(InputRecorder, ReportsAWriteThatFailed) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  InputRecorder recorder;
  std::string log = stderrOf([&] {
    recorder.begin(0, 2, 1000, testsupport::checkedOutput("/dev/full"));
    recorder.tick('S', 0x08);
    recorder.end("done");
  });
  EXPECT_TRUE(recorder.writeFailed());
  EXPECT_EQ(recorder.tickCount(), 1);
  // One error line for the whole recording.
  const std::string line = "could not write the input recording /dev/full";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;

  // A recording begun next starts with a clean record.
  TempDir dir;
  recorder.begin(0, 2, 1000, testsupport::checkedOutput(dir / "good.txt"));
  recorder.tick('S', 0);
  recorder.end("done");
  EXPECT_FALSE(recorder.writeFailed());
}

// Past the file-size limit a line goes to the file cut short: "41 S 2" of "41 S 20" would read
// back as pad 02. The recorder cuts the file back to its last whole line, writes nothing after it
// (no end line), says so once and says what the file keeps, and the file plays to its last change
// line.
TEST(InputRecorder, AWriteThatFailsLeavesTheFileAtItsLastWholeLine) {
  TempDir dir;
  const auto record = [](const std::filesystem::path& file) {
    InputRecorder recorder;
    recorder.begin(0, 2, 1000, testsupport::checkedOutput(file));
    for (int i = 0; i < 200; ++i) recorder.tick('S', i % 2 == 0 ? 0x20 : 0x00);
    recorder.end("done");
    return recorder.writeFailed();
  };
  ASSERT_FALSE(record(dir / "whole.txt"));
  const std::string whole = slurp(dir / "whole.txt");
  const size_t line = whole.find("\n41 S 20\n");
  ASSERT_NE(line, std::string::npos);
  const size_t limit = line + 1 + std::string("41 S 2").size();

  const auto recordPastTheLimit = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit size{};
    size.rlim_cur = size.rlim_max = limit;
    setrlimit(RLIMIT_FSIZE, &size);
    std::exit(record(dir / "cut.txt") ? 1 : 0);
  };
  EXPECT_EXIT(recordPastTheLimit(), testing::ExitedWithCode(1),
              "could not write the input recording " + (dir / "cut.txt").string() +
                  ".*input recording .*cut.txt kept up to its last whole line");
  EXPECT_EQ(slurp(dir / "cut.txt"), whole.substr(0, line + 1));
  auto recording = app::readRecording(dir / "cut.txt");
  ASSERT_TRUE(recording);
  EXPECT_EQ(recording->ticks.size(), 40u);
  EXPECT_EQ(ticksText(*recording).substr(ticksText(*recording).size() - 7), "S20,S00");
  EXPECT_EQ(recording->endReason, "");
}

TEST(InputRecorder, WhatItWritesReadsBackAsTheSameTicks) {
  TempDir dir;
  const auto file = dir / "round.txt";
  std::vector<uint16_t> played;
  {
    InputRecorder recorder;
    recorder.begin(3, 5, 4242, testsupport::checkedOutput(file));
    const char kinds[] = {0, 'S', 'S', 'W', 'W', 'S', 'G', 'G', 'G', 'S', 0, 'S'};
    for (int i = 0; i < 600; ++i) {
      const char kind = kinds[(i / 7) % sizeof kinds];
      const uint8_t pad = static_cast<uint8_t>((i / 5) * 37);
      recorder.tick(kind, pad);
      if (kind != 0) played.push_back(InputRecording::makeTick(kind, pad));
    }
    recorder.end("a teleport");
  }
  auto recording = app::readRecording(file);
  ASSERT_TRUE(recording);
  EXPECT_EQ(recording->ticks, played);
  EXPECT_EQ(recording->language, 3);
  EXPECT_EQ(recording->lives, 5);
  EXPECT_EQ(recording->frameCount, 4242);
  EXPECT_EQ(recording->endReason, "a teleport");
}

}  // namespace

namespace {

TEST(ReadRecording, TheShippedDemoRecordingReads) {
  auto recording = app::readRecording(OVORO_SOURCE_DIR "/assets/demo/playthrough.txt");
  ASSERT_TRUE(recording);
  // The autopilot's route through the whole demo world.
  EXPECT_EQ(recording->ticks.size(), 105627u);
  EXPECT_EQ(recording->language, 0);
  EXPECT_EQ(recording->lives, 2);
  EXPECT_EQ(recording->frameCount, 1000);
  EXPECT_EQ(recording->endReason, "the route's end");
  EXPECT_EQ(recording->ticks[1], InputRecording::makeTick('S', 0x08));      // tick 2, held on
  EXPECT_EQ(recording->ticks[12], InputRecording::makeTick('S', 0x28));     // tick 13
  EXPECT_EQ(recording->ticks[10800], InputRecording::makeTick('W', 0x00));  // tick 10801
}

}  // namespace
