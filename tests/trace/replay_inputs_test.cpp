// The replays' inputs that are missing or there but unreadable (a folder, a pipe, a link to
// /dev/zero, a file over the trace limit): every mode names its state.jsonl in one line with status
// 2; the main-game replay does the same for its calls log and sprite log, where a missing calls
// log only turns the sound comparison off; the golden folder's front.json and gameover.json fail
// their checks with a line; a golden folder that is missing or not a folder, and a sprite log given
// to a mode that compares no sprites, are refused by the program with status 2; and the new-game
// check reads no further than its row.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/files.h"
#include "support/run_program.h"
#include "support/unreadable_paths.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_menus.h"
#include "tools/trace/replay_run.h"
#include "tools/trace/replay_subgame.h"
#include "tools/trace/replay_trace.h"
#include "trace/replay_fixture.h"

namespace {

using replaytest::demo;
using replaytest::stdoutOf;

// A relative path: replayRun and the --frames cases put OVORO_SOURCE_DIR in front of it, while
// slurp and the in-process calls use it as it stands.
const std::filesystem::path kFixtures = "tests/trace/fixtures";

// One replay mode as the tests drive it: its flag, used only for trace labels and folder names,
// and a call that runs that mode in-process on a trace folder and returns its exit status.
struct Mode {
  const char* name;
  std::function<int(const std::filesystem::path& folder)> run;
};

// Builds one Mode for each of the seven in-process replay entry points. The lambdas outlive this
// call, so `options` is static and they can use it without capturing it.
std::vector<Mode> everyMode(const std::filesystem::path& recording) {
  static const app::ReplayOptions options;
  // demo() must already hold data, because dereferencing an empty optional is undefined. Callers
  // assert demo() before calling this.
  const world::World* world = &demo()->world;
  const sim::RomView* rom = &*demo()->romView;
  return {
      {"--replay",
       [world, rom](const auto& f) { return app::replayTrace(*world, *rom, f, options); }},
      {"--menus", [world, rom](const auto& f) { return app::replayMenus(*world, *rom, f); }},
      {"--subgame",
       [world, rom](const auto& f) { return app::replaySubgame(*world, *rom, f, options); }},
      {"--new-game", [world, rom](const auto& f) { return app::replayNewGame(*world, *rom, f); }},
      {"--game", [world, rom](const auto& f) { return app::replayByPad(*world, *rom, f, ""); }},
      {"--live",
       [world, rom](const auto& f) { return app::replayLive(*world, *rom, f, "", options); }},
      {"--recording",
       [world, rom, recording](const auto& f) {
         // Only this mode reads `recording`. Every other mode takes just the folder.
         return app::replayRecording(*world, *rom, f, recording);
       }},
  };
}

TEST(ReplayInputs, EveryModeNamesAStateFileThatIsMissingOrCannotBeRead) {
  ASSERT_TRUE(demo());
  testsupport::TempDir dir;
  // Gives --recording a recording file that exists, so the state file is the only missing input in
  // every mode.
  const std::filesystem::path recording = dir.write("r.txt", "lives 2\n1 S 00\n");
  const std::vector<Mode> modes = everyMode(recording);
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    int status = -1;
    // dir/"none" is never created, so its state.jsonl is missing and every mode should print "no "
    // and that path, with status 2.
    std::string out = stdoutOf([&] { status = mode.run(dir / "none"); });
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "no " + (dir / "none" / "state.jsonl").string() + "\n");
    for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
      SCOPED_TRACE(kind.what);
      // A separate folder for each mode and kind, so no case finds a file left by an earlier one.
      const std::filesystem::path folder = dir / mode.name / kind.what;
      ASSERT_TRUE(kind.make(folder / "state.jsonl"));
      out = stdoutOf([&] { status = mode.run(folder); });
      EXPECT_EQ(status, 2);
      // The expected line is the path followed by the kind's own reason. The oversized kind is
      // measured against kTraceFileLimit.
      EXPECT_EQ(out, (folder / "state.jsonl").string() + kind.why(kTraceFileLimit) + "\n");
    }
  }
}

// Each test gets a fresh temp folder holding a hand trace. run() replays that folder in-process
// with whatever `options` holds at the time.
struct MainReplay : testing::Test {
  testsupport::TempDir dir;
  app::ReplayOptions options;
  replaytest::HandTrace trace;

  void SetUp() override {
    ASSERT_TRUE(demo());
    // Four steps with pad 0x08 on every step. handTrace adds a closing row, so the replay checks 4
    // steps.
    trace = replaytest::handTrace(*demo(), 4, [](int) { return 0x08; });
    trace.write(dir.path());
  }
  int run(std::string& out) {
    int status = -1;
    out = stdoutOf(
        [&] { status = app::replayTrace(demo()->world, *demo()->romView, dir.path(), options); });
    return status;
  }
};

TEST_F(MainReplay, ACallsLogOrSpriteLogThatCannotBeReadIsNamed) {
  std::string out;
  // A missing calls log turns the sound comparison off.
  std::filesystem::remove(dir / "calls.jsonl");
  // With no calls log, the replay still passes on the state rows alone.
  EXPECT_EQ(run(out), 0) << out;
  EXPECT_EQ(out, "PASS: 4 steps match (225 fields)\n");

  for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
    SCOPED_TRACE(kind.what);
    // remove_all, because a kind may have left a folder at this path. It is no error when nothing
    // is there, as on the first pass.
    std::filesystem::remove_all(dir / "calls.jsonl");
    ASSERT_TRUE(kind.make(dir / "calls.jsonl"));
    EXPECT_EQ(run(out), 2);
    EXPECT_EQ(out, (dir / "calls.jsonl").string() + kind.why(kTraceFileLimit) + "\n");
  }
  // Removed again so that the sprite-log cases below fail only on the sprite log. A missing calls
  // log alone still passes, as shown above.
  std::filesystem::remove_all(dir / "calls.jsonl");

  for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
    SCOPED_TRACE(kind.what);
    // The sprite log lives outside the trace folder and is named through options.sprites. Each
    // kind gets its own path under dir/logs.
    const std::filesystem::path log = dir / "logs" / kind.what;
    ASSERT_TRUE(kind.make(log));
    options.sprites = log.string();
    EXPECT_EQ(run(out), 2);
    EXPECT_EQ(out, log.string() + kind.why(kTraceFileLimit) + "\n");
  }
}

TEST(ReplayInputs, TheGoldenFoldersFrontAndGameOverFilesFailTheirChecksWithALine) {
  ASSERT_TRUE(demo());
  testsupport::TempDir dir;
  app::ReplayOptions options;
  app::setReplayRenderers(options, *demo());
  // Besides the unreadable kinds, a loop of links: its state cannot even be looked up.
  std::vector<testsupport::UnreadablePath> kinds = testsupport::unreadablePaths();
  // A link that points at itself: resolving it fails, so even a status lookup on front.json fails.
  // Its parent is created first because options.frames does not exist yet.
  kinds.push_back({"a loop of links", [](const std::filesystem::path& path) {
                     std::filesystem::create_directories(path.parent_path());
                     std::filesystem::create_symlink(path, path);
                     return true;
                   }});
  for (const testsupport::UnreadablePath& kind : kinds) {
    SCOPED_TRACE(kind.what);
    // Each kind gets its own golden folder, so front.json is the only file the check finds there.
    options.frames = dir / kind.what;
    const std::filesystem::path front = options.frames / "front.json";
    ASSERT_TRUE(kind.make(front));
    bool differs = false;
    std::string out =
        stdoutOf([&] { differs = app::checkFrontEnd(demo()->world, *demo()->romView, options); });
    // checkFrontEnd returns true when the check fails, so every kind here must both report a
    // difference and print the line.
    EXPECT_TRUE(differs);
    EXPECT_EQ(out,
              "FRONT END: " + front.string() + " is not an object with the front end's \"pads\"\n");
  }

  // The game fixture's game over, with its gameover.json replaced.
  const std::filesystem::path game = kFixtures / "game";
  // poke.txt may hold several lines and end in line breaks. The trailing breaks are removed next,
  // so options.poke holds the items alone.
  options.poke = testsupport::slurp(game / "poke.txt");
  while (!options.poke.empty() && options.poke.back() == '\n') options.poke.pop_back();
  // Only two kinds here, the second unreadable kind and the loop of links, each run through the
  // whole game fixture.
  for (const testsupport::UnreadablePath& kind : {kinds[1], kinds.back()}) {
    SCOPED_TRACE(kind.what);
    options.frames = dir / "game over" / kind.what;
    const std::filesystem::path gameOver = options.frames / "gameover.json";
    ASSERT_TRUE(kind.make(gameOver));
    int status = -1;
    std::string out = stdoutOf(
        [&] { status = app::replayTrace(demo()->world, *demo()->romView, game, options); });
    // Status 1 here, unlike the 2 given for an unreadable state file. A bad gameover.json counts
    // as a failed check, not a refused input.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out,
              "GAME OVER: " + gameOver.string() + " is not an object with the screen's \"pads\"\n");
  }
}

// The program's replay with its trace folder and further words.
testsupport::ProgramRun replayRun(const std::string& trace, std::vector<std::string> words) {
  // The trace folder is given as a full path under the source tree, so the built program finds it
  // from any working directory.
  std::vector<std::string> args = {
      "--data", OVORO_SOURCE_DIR, "--replay",
      (std::filesystem::path(OVORO_SOURCE_DIR) / kFixtures / trace).string()};
  args.insert(args.end(), words.begin(), words.end());
  // Runs the built program and returns its status, stdout and stderr.
  return testsupport::runProgram(testsupport::ovoroBinary(), args);
}

TEST(ReplayInputs, AGoldenFolderThatIsMissingOrNotAFolderIsNamedBeforeAnyReplay) {
  testsupport::TempDir dir;
  // Only the first line of poke.txt is used below. If it has no line break, find returns npos and
  // substr keeps the whole text.
  const std::string poke = testsupport::slurp(kFixtures / "game" / "poke.txt");
  const std::filesystem::path file = dir.write("a file", "");
  struct Case {
    const char* trace;
    std::vector<std::string> words;
  };
  for (const Case& c :
       {Case{"game", {"--poke", poke.substr(0, poke.find('\n'))}}, Case{"game", {"--live"}},
        Case{"menus", {"--menus"}}, Case{"subgame5", {"--subgame"}}}) {
    // The label is the trace alone for the --poke case, or trace and flag otherwise, such as "game
    // --live".
    SCOPED_TRACE(c.trace + (c.words[0] == "--poke" ? std::string() : " " + c.words[0]));
    // Two bad golden folders: one never created, and `file`, a plain empty file.
    for (const std::filesystem::path& frames : {dir / "none", file}) {
      std::vector<std::string> words = c.words;
      words.insert(words.end(), {"--frames", frames.string()});
      const testsupport::ProgramRun run = replayRun(c.trace, words);
      EXPECT_EQ(run.status, 2) << run.out << run.err;
      EXPECT_EQ(run.out, frames == file ? file.string() + ": not a folder\n"
                                        : "no " + frames.string() + "\n");
    }
  }
  // Given none, or one that can be listed, nothing is said.
  EXPECT_TRUE(app::goldenFolderReadable({}));
  // The temp folder can be listed, so the check passes and prints nothing, as an empty path does.
  EXPECT_EQ(stdoutOf([&] { EXPECT_TRUE(app::goldenFolderReadable(dir.path())); }), "");
}

TEST(ReplayInputs, ASpriteLogIsRefusedByEveryModeThatComparesNoSprites) {
  testsupport::TempDir dir;
  // The log exists and is empty, so a refusal can only come from the mode, not from the file.
  const std::filesystem::path log = dir.write("sprites.jsonl", "");
  struct Case {
    const char* trace;
    std::vector<std::string> words;
  };
  // inputs.txt is never written. The test still expects the usage refusal and no other error.
  for (const Case& c :
       {Case{"subgame5", {"--subgame"}}, Case{"menus", {"--menus"}}, Case{"game", {"--live"}},
        Case{"game", {"--game"}}, Case{"game", {"--new-game"}},
        Case{"game", {"--recording", (dir / "inputs.txt").string()}}}) {
    SCOPED_TRACE(c.words[0]);
    std::vector<std::string> words = c.words;
    words.insert(words.end(), {"--sprites", log.string()});
    const testsupport::ProgramRun run = replayRun(c.trace, words);
    EXPECT_EQ(run.status, 2) << run.out;
    // The refusal goes to stderr only. Stdout stays empty.
    EXPECT_EQ(run.out, "");
    // After the data root's line, the usage line alone.
    const std::string usage =
        "usage: --replay TRACE --sprites LOG: the sprite calls are compared by the main-game "
        "replay alone, not by " +
        c.words[0] + "\n";
    // Only the end of stderr is checked, because a line about the data root comes before the usage
    // line.
    EXPECT_TRUE(run.err.ends_with("\n" + usage)) << run.err;
  }
}

TEST(ReplayInputs, AGoldenFolderIsRefusedByEveryModeThatComparesNoPictures) {
  testsupport::TempDir dir;
  for (const std::vector<std::string>& mode : std::vector<std::vector<std::string>>{
           {"--game"}, {"--new-game"}, {"--recording", (dir / "inputs.txt").string()}}) {
    SCOPED_TRACE(mode[0]);
    std::vector<std::string> words = mode;
    // The same golden folder is offered to the three modes that draw no pictures, and each should
    // refuse it with a usage line.
    words.insert(words.end(), {"--frames", (kFixtures / "game_frames").string()});
    const testsupport::ProgramRun run = replayRun("game", words);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.ends_with(
        "\nusage: --replay TRACE --frames FOLDER: the pictures are compared by the main-game "
        "replay, --live, --menus and --subgame, not by " +
        mode[0] + "\n"))
        << run.err;
  }
}

TEST(ReplayInputs, APokeIsRefusedByEveryModeThatAppliesNone) {
  testsupport::TempDir dir;
  struct Case {
    const char* trace;
    std::vector<std::string> words;
  };
  for (const Case& c :
       {Case{"subgame5", {"--subgame"}}, Case{"menus", {"--menus"}}, Case{"game", {"--new-game"}},
        Case{"game", {"--recording", (dir / "inputs.txt").string()}}}) {
    // A malformed item as well as a sound one: neither would be applied.
    for (const char* poke : {"zz:zz:zz", "5:FF8148:01"}) {
      SCOPED_TRACE(c.words[0] + " " + poke);
      std::vector<std::string> words = c.words;
      words.insert(words.end(), {"--poke", poke});
      const testsupport::ProgramRun run = replayRun(c.trace, words);
      EXPECT_EQ(run.status, 2) << run.out;
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(run.err.ends_with(
          "\nusage: --replay TRACE --poke ITEMS: the pokes are applied by the main-game replay, "
          "--game and --live, not by " +
          c.words[0] + "\n"))
          << run.err;
    }
  }
}

TEST(ReplayInputs, APokeThatNeverFallsDueIsNamed) {
  std::vector<app::Fixture> pending;
  // Rows from frame 100 to 200: a poke applies after the step whose next row reaches its frame
  // less one, so 101 is due at the first row (dropped) and 201 at the last, 202 never.
  EXPECT_EQ(testsupport::stderrOf([&] {
              // Five items against steps from frame 100 to 200. The three named are frame 101,
              // which is due before any step, 202, which is past the last, and -5.
              EXPECT_TRUE(
                  app::pendingPokes("101:FF8148:01,150:ff8148:02,201:FF8148:03,"
                                    "202:FF8148:0304,-5:FF82A0:",
                                    100, pending, 200));
            }),
            "--poke: \"101:FF8148:01\", \"202:FF8148:0304\", \"-5:FF82A0:\" never fall due (the "
            "trace's steps run from frame 100 to 200)\n");
  EXPECT_EQ(pending.size(), 3u);  // those after the first row; the last can never apply
  // With one item the wording changes to "never falls due".
  EXPECT_EQ(testsupport::stderrOf(
                [&] { EXPECT_TRUE(app::pendingPokes("900:FF8148:01", 100, pending, 200)); }),
            "--poke: \"900:FF8148:01\" never falls due (the trace's steps run from frame 100 to "
            "200)\n");
  // Frame 150 lies inside the range, so nothing is printed.
  EXPECT_EQ(testsupport::stderrOf(
                [&] { EXPECT_TRUE(app::pendingPokes("150:FF8148:01", 100, pending, 200)); }),
            "");

  // On the program's replays the line comes beside a pass.
  const std::string poke = testsupport::slurp(kFixtures / "game" / "poke.txt");
  // The empty string stands for the main-game replay, which gets no mode word, as the check on the
  // first character shows.
  for (const char* mode : {"", "--game", "--live"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> words = {"--poke",
                                      poke.substr(0, poke.find('\n')) + ",999999:FF8148:03"};
    if (*mode != '\0') words.emplace_back(mode);
    const testsupport::ProgramRun run = replayRun("game", words);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("--poke: \"999999:FF8148:03\" never falls due (the trace's steps run "
                           "from frame "),
              std::string::npos)
        << run.err;
  }
}

// A golden folder from which the replay compares no picture: empty, or another trace's.
TEST(ReplayInputs, AGoldenFolderWithNoneOfTheTracesPicturesEndsWithStatusTwo) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "empty");
  const std::string poke = testsupport::slurp(kFixtures / "game" / "poke.txt");
  const std::string gamePoke = poke.substr(0, poke.find('\n'));
  struct Case {
    const char* trace;
    std::vector<std::string> words;
    std::filesystem::path frames;
  };
  const std::filesystem::path menusFrames =
      std::filesystem::path(OVORO_SOURCE_DIR) / kFixtures / "menus_frames";
  const std::filesystem::path subgameFrames =
      std::filesystem::path(OVORO_SOURCE_DIR) / kFixtures / "subgame1_frames";
  // Each trace is paired with an empty folder and with another trace's goldens: menus with
  // subgame1's and subgame5 with the menus'.
  for (const Case& c :
       {Case{"game", {"--poke", gamePoke}, dir / "empty"},
        Case{"game", {"--live", "--poke", gamePoke}, dir / "empty"},
        Case{"menus", {"--menus"}, dir / "empty"}, Case{"menus", {"--menus"}, subgameFrames},
        Case{"subgame5", {"--subgame"}, dir / "empty"},
        Case{"subgame5", {"--subgame"}, menusFrames}}) {
    SCOPED_TRACE(std::string(c.trace) + " " + c.words[0] + " " + c.frames.string());
    std::vector<std::string> words = c.words;
    words.insert(words.end(), {"--frames", c.frames.string()});
    const testsupport::ProgramRun run = replayRun(c.trace, words);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    // The steps still match and PASS is printed, yet the status is 2 because no picture was
    // compared.
    EXPECT_NE(run.out.find("PASS: "), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\nNO PICTURES: none of the goldens in " + c.frames.string() +
                                  " is of a picture this replay draws\n"))
        << run.out;
  }
}

TEST(ReplayInputs, TheNewGameCheckReadsNoFurtherThanItsRow) {
  ASSERT_TRUE(demo());
  testsupport::TempDir dir;
  std::vector<std::string> rows =
      testsupport::linesOf(testsupport::slurp(kFixtures / "game/state.jsonl"));
  size_t first = 0;
  while (first < rows.size() && rows[first].find("\"pc\"") != std::string::npos) ++first;
  // The fixture must hold at least one game step, or the later rows[first] would be out of range.
  ASSERT_LT(first, rows.size());
  // The menu rows alone: no game step.
  std::string text;
  for (size_t i = 0; i < first; ++i) text += rows[i] + "\n";
  const std::filesystem::path path = dir.write("trace/state.jsonl", text);
  int status = -1;
  std::string out = stdoutOf(
      [&] { status = app::replayNewGame(demo()->world, *demo()->romView, dir / "trace"); });
  EXPECT_EQ(status, 2);
  // A trace of menu rows alone has no step for the new-game check to compare.
  EXPECT_EQ(out, "no game step\n");

  // The first game step, then zeros without a line break, longer than any line may be: never
  // read.
  text += rows[first] + "\n";
  dir.write("trace/state.jsonl", text);
  // Extends the file with zero bytes and no line break, one byte longer than a line may be.
  std::filesystem::resize_file(path, text.size() + kTraceLineLimit + 1);
  std::string err = testsupport::stderrOf([&] {
    out = stdoutOf(
        [&] { status = app::replayNewGame(demo()->world, *demo()->romView, dir / "trace"); });
  });
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "PASS: the port's new game equals the first game step at frame 16\n");
  // Nothing on stderr, showing the check stopped at its row and never reached the long line.
  EXPECT_EQ(err, "");
  // The whole-run replays read it all and stop at the long line.
  out = stdoutOf(
      [&] { status = app::replayByPad(demo()->world, *demo()->romView, dir / "trace", ""); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(out, path.string() + ":" + std::to_string(first + 2) +
                     ": a line longer than 16777216 bytes\n");
}

}  // namespace
