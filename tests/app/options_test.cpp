/*
 * Tests for the command-line reader. `parse` turns a word list into an argv with a program name in
 * front, and `options` also checks that the words asked for a run. The cases cover four things.
 * First, how option values and repeats are read. Second, how numbers and effect words become
 * values, with clamping to each target's range. Third, the order in which `chooseMode` picks one
 * mode when several mode options appear, and which modes open the user log. Fourth, how companion
 * flags pick the replay kind.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Parses the words as the command line after the program's path.
app::CommandLine parse(std::vector<std::string> words) {
  // Slot 0 is the program path, so the parser sees the given words from index 1. The pointers
  // refer to strings in `words`, which lives until the call returns.
  std::vector<const char*> argv{"ovoro"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  return app::parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// A non-run outcome fails the test without stopping it, and the options read so far are still
// returned.
app::Options options(std::vector<std::string> words) {
  app::CommandLine line = parse(std::move(words));
  EXPECT_EQ(line.outcome, app::CommandLine::Outcome::kRun);
  return line.options;
}

TEST(Options, NoArgumentKeepsEveryDefaultAndRunsTheGameWithTheLog) {
  app::Options o = options({});
  EXPECT_EQ(o.data, "");
  EXPECT_FALSE(o.windowed);
  EXPECT_TRUE(o.intro);
  EXPECT_EQ(o.quitAfterFrames, 0);
  EXPECT_EQ(o.f12, 0);
  EXPECT_EQ(o.crashTest, -1);
  EXPECT_EQ(o.renderArea, -1);
  EXPECT_EQ(o.camera, -1);
  EXPECT_EQ(o.area, 21);
  EXPECT_EQ(o.bot, -1);
  EXPECT_EQ(o.ticks, 20000);
  EXPECT_EQ(o.language, 0);
  EXPECT_EQ(o.tune, 0);
  EXPECT_EQ(o.seconds, 20.0);
  EXPECT_TRUE(o.effects.empty());
  EXPECT_EQ(app::chooseMode(o), app::Mode::kGame);
  EXPECT_TRUE(app::opensUserLog(o));
}

TEST(Options, AValueIsTheNextWordWhateverItLooksLike) {
  app::Options o = options({"--out", "--windowed"});
  EXPECT_EQ(o.out, "--windowed");
  EXPECT_FALSE(o.windowed);

  o = options({"--windowed", "--data"});
  EXPECT_TRUE(o.windowed);
  EXPECT_EQ(o.data, "");  // the last word: the value is empty and the root is searched for

  // With one word after it, only the input is set. With two, the second becomes the output, and
  // reading then goes on with `--no-intro` as an option.
  o = options({"--z80-trace", "in.txt"});
  EXPECT_EQ(o.z80TraceIn, "in.txt");
  EXPECT_EQ(o.z80TraceOut, "");

  o = options({"--z80-trace", "a", "b", "--no-intro"});
  EXPECT_EQ(o.z80TraceIn, "a");
  EXPECT_EQ(o.z80TraceOut, "b");
  EXPECT_FALSE(o.intro);
}

TEST(Options, ALaterOccurrenceReplacesAndEffectsAccumulate) {
  app::Options o = options({"--data", "one", "--camera", "5", "--data", "two", "--camera", "7",
                            "--effect", "pause@40", "--effect", "3", "--effect", "resume@2"});
  EXPECT_EQ(o.data, "two");
  EXPECT_EQ(o.camera, 7);
  // `pause` reads as -1 and `resume` as -2. The number after `@` is the count, which is 1 when
  // there is no `@` (as with "3").
  std::vector<app::EffectAt> expected{{-1, 40}, {3, 1}, {-2, 2}};
  EXPECT_EQ(o.effects, expected);
}

// Reading stops at the first unknown word or `--version`, so whichever comes first decides the
// outcome.
TEST(Options, VersionAndUnknownWordsEndTheReadingWhereTheyStand) {
  app::CommandLine line = parse({"--bogus", "--version"});
  EXPECT_EQ(line.outcome, app::CommandLine::Outcome::kUnknownArgument);
  EXPECT_EQ(line.unknownWord, "--bogus");

  line = parse({"--version", "--bogus"});
  EXPECT_EQ(line.outcome, app::CommandLine::Outcome::kVersion);

  // Options are matched as whole words, byte for byte.
  line = parse({"--Windowed"});
  EXPECT_EQ(line.outcome, app::CommandLine::Outcome::kUnknownArgument);
  // `--data` takes only "x", so "3" is a stray word and is reported as the unknown one.
  line = parse({"--data", "x", "3"});
  EXPECT_EQ(line.outcome, app::CommandLine::Outcome::kUnknownArgument);
  EXPECT_EQ(line.unknownWord, "3");
}

TEST(Options, NumbersReadLikeStrtolAndHoldAtTheTargetsRange) {
  struct Case {
    const char* text;
    int asInt;
    int64_t asInt64;
  };
  // The reading is base 10. Leading spaces and a sign are taken, and trailing text is ignored.
  // "0x10" reads only its "0". Text with no digits gives 0. A value past the target's range holds
  // at its limit, so 4294967297 becomes INT_MAX as an int but is kept whole as an int64.
  const Case cases[] = {
      {"12", 12, 12},
      {"  -7xyz", -7, -7},
      {"+3", 3, 3},
      {"abc", 0, 0},
      {"", 0, 0},
      {"0x10", 0, 0},
      {"4294967297", INT_MAX, 4294967297LL},
      {"-4294967297", INT_MIN, -4294967297LL},
      {"99999999999999999999999", INT_MAX, INT64_MAX},
      {"-99999999999999999999999", INT_MIN, INT64_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(app::parseInt(c.text), c.asInt) << c.text;
    EXPECT_EQ(app::parseInt64(c.text), c.asInt64) << c.text;
  }
  // Only the leading number is read: "2.5s" gives 2.5, and text with no number gives 0.0.
  EXPECT_EQ(app::parseReal("2.5s"), 2.5);
  EXPECT_EQ(app::parseReal("none"), 0.0);

  // A huge area number never wraps to a negative one that would leave the mode unchosen.
  app::Options o = options({"--render-area", "3000000000", "--seconds", "1e1"});
  EXPECT_EQ(o.renderArea, INT_MAX);
  EXPECT_EQ(o.seconds, 10.0);
  EXPECT_EQ(app::chooseMode(o), app::Mode::kRenderArea);
}

TEST(Options, EffectValues) {
  struct Case {
    const char* text;
    app::EffectAt expected;
  };
  // Text before `@` that begins with "pause" still counts as a pause ("pausexyz@9" gives -1, 9).
  // Non-numeric parts read as 0. An explicit count of 0 is kept rather than becoming 1. Only the
  // first two fields of "5@6@7" are used.
  const Case cases[] = {
      {"pause", {-1, 1}}, {"pausexyz@9", {-1, 9}}, {"resume@0", {-2, 0}}, {"12@300", {12, 300}},
      {"7", {7, 1}},      {"x@y", {0, 0}},         {"5@6@7", {5, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::parseEffect(c.text), c.expected) << c.text;
}

TEST(Options, DispatchOrderAndTheUserLog) {
  struct Case {
    std::vector<std::string> words;
    app::Mode mode;
    bool log;
  };
  // The precedence these cases pin down is: render-goldens, replay, render-area (any value of 0 or
  // more, even unreadable text), check-menu, check-demo, autopilot, bot (positive only),
  // check-sound, z80-trace (only with a non-empty input), sound-wav, viewer, and finally the game.
  // Only the game and the demo check open the user log.
  const Case cases[] = {
      {{"--render-goldens", "g", "--replay", "t"}, app::Mode::kRenderGoldens, false},
      {{"--replay", "t", "--render-area", "3"}, app::Mode::kReplay, false},
      {{"--render-area", "3", "--viewer"}, app::Mode::kRenderArea, false},
      {{"--render-area", "-1", "--viewer"}, app::Mode::kViewer, false},
      {{"--render-area", "word"}, app::Mode::kRenderArea, false},  // no digits read as area 0
      {{"--render-area", "2", "--check-menu"}, app::Mode::kRenderArea, false},
      {{"--check-menu", "--check-demo"}, app::Mode::kCheckMenu, false},
      // The demo check opens its log whatever other modes' options stand beside it.
      {{"--check-demo", "--autopilot", "r"}, app::Mode::kCheckDemo, true},
      {{"--check-demo"}, app::Mode::kCheckDemo, true},
      {{"--check-demo", "--sound-wav", "w"}, app::Mode::kCheckDemo, true},
      {{"--viewer", "--check-demo"}, app::Mode::kCheckDemo, true},
      {{"--bot", "1", "--check-demo"}, app::Mode::kCheckDemo, true},
      {{"--check-sound", "s", "--z80-trace", "a", "b", "--check-demo"},
       app::Mode::kCheckDemo,
       true},
      {{"--autopilot", "r", "--bot", "1"}, app::Mode::kAutopilot, false},
      {{"--bot", "1", "--check-sound", "s"}, app::Mode::kBot, false},
      {{"--bot", "-5"}, app::Mode::kGame, true},
      {{"--check-sound", "s", "--z80-trace", "a", "b"}, app::Mode::kCheckSound, false},
      {{"--z80-trace", "a", "b", "--sound-wav", "w"}, app::Mode::kZ80Trace, false},
      {{"--z80-trace", "", "b", "--sound-wav", "w"}, app::Mode::kSoundWav, false},
      {{"--sound-wav", "w", "--viewer"}, app::Mode::kSoundWav, false},
      {{"--viewer"}, app::Mode::kViewer, false},
      {{"--windowed", "--out", "last.png"}, app::Mode::kGame, true},
  };
  for (const Case& c : cases) {
    app::Options o = options(c.words);
    std::string shown;
    // Joins the words so that a failure shows which command line it came from.
    for (const std::string& w : c.words) shown += w + " ";
    EXPECT_EQ(app::chooseMode(o), c.mode) << shown;
    EXPECT_EQ(app::opensUserLog(o), c.log) << shown;
  }
}

TEST(Options, ReplayKindFollowsTheCompanionFlags) {
  struct Case {
    std::vector<std::string> words;
    app::ReplayKind kind;
  };
  // With no companion flag the kind is a trace. Otherwise `--new-game` outranks `--recording`,
  // `--live` outranks `--game`, and `--subgame` outranks `--menus`.
  const Case cases[] = {
      {{"--replay", "t"}, app::ReplayKind::kTrace},
      {{"--replay", "t", "--recording", "r", "--new-game"}, app::ReplayKind::kNewGame},
      {{"--replay", "t", "--game", "--live"}, app::ReplayKind::kLive},
      {{"--replay", "t", "--menus", "--subgame"}, app::ReplayKind::kSubgame},
      {{"--replay", "t", "--game"}, app::ReplayKind::kGame},
      {{"--replay", "t", "--menus"}, app::ReplayKind::kMenus},
      {{"--replay", "t", "--recording", "r"}, app::ReplayKind::kRecording},
  };
  for (const Case& c : cases) EXPECT_EQ(app::chooseReplay(options(c.words)), c.kind);
}

}  // namespace
