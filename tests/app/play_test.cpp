// Headless runs of the built game under SDL's dummy video and audio drivers, each with a
// temporary per-user folder: the playback of the demo recording, scripted pads and keys into a
// game, the video capture, saves past the file-size limit, the ways a run ends (the pause menu's
// Quit, Ctrl+C and other stops, files that cannot be written or read, no video driver) and the
// crash test.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/recording.h"
#include "app/save_file.h"
#include "core/argb.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/time_names.h"

namespace {

namespace fs = std::filesystem;
using testsupport::filesIn;
using testsupport::linesOf;
using testsupport::ProgramRun;
using testsupport::slurp;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The lines of a recording that are no comments: the header, the change lines and the end line.
std::vector<std::string> recordingLines(const fs::path& path) {
  std::vector<std::string> result;
  for (const std::string& line : linesOf(slurp(path))) {
    if (!line.empty() && line[0] != '#') result.push_back(line);
  }
  return result;
}

// From the language menu into the game: Start at the language menu (V-blank 40), at the title
// (100) and at the story page (160); the game's first fade is over by V-blank 171.
constexpr const char* kIntoTheGame = "40-42:80,100-102:80,160-162:80";

class PlayRun : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // The game's words: the checkout's data, the per-user folder, then the arguments.
  static std::vector<std::string> words(const fs::path& folder,
                                        const std::vector<std::string>& args) {
    std::vector<std::string> result{"--data", OVORO_SOURCE_DIR, "--user", folder.string()};
    result.insert(result.end(), args.begin(), args.end());
    return result;
  }

  ProgramRun game(const std::vector<std::string>& args) {
    return testsupport::runProgram(testsupport::ovoroBinary(), words(user.path(), args));
  }

  testsupport::TempDir user;
};

// A short walk (the watch demo's whole route plays under playback in the demo-data tests: through
// the window it takes minutes).
TEST_F(PlayRun, ARecordingPlaysToItsEndAndTheRunEndsAfterIt) {
  const fs::path fixture = fs::path(OVORO_SOURCE_DIR) / "tests/app/short_walk.txt";
  ProgramRun run = game({"--playback", fixture.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(contains(run.err, "no sound")) << run.err;
  EXPECT_FALSE(contains(run.err, "the game stopped")) << run.err;
  EXPECT_FALSE(contains(run.err, "--playback:")) << run.err;
  EXPECT_TRUE(contains(run.err, "first picture presented ")) << run.err;

  // The run's own recording repeats the fixture: the same header and change lines up to the
  // fixture's end, then only the ticks of the 100 passes after it, ended by the program's close.
  std::vector<fs::path> recordings = filesIn(user / "recordings");
  ASSERT_EQ(recordings.size(), 1u);
  std::vector<std::string> expected = recordingLines(fixture);
  ASSERT_FALSE(expected.empty());
  const std::string fixtureEnd = expected.back();
  expected.pop_back();
  long long endTick = 0;
  ASSERT_EQ(std::sscanf(fixtureEnd.c_str(), "end %lld", &endTick), 1) << fixtureEnd;

  std::vector<std::string> recorded = recordingLines(recordings[0]);
  ASSERT_GT(recorded.size(), expected.size());
  long long recordedEnd = 0;
  char reason[64] = {};
  ASSERT_EQ(std::sscanf(recorded.back().c_str(), "end %lld %63[^\n]", &recordedEnd, reason), 2);
  EXPECT_STREQ(reason, "the program closed");
  EXPECT_GT(recordedEnd, endTick);
  recorded.pop_back();
  std::vector<std::string> upToTheEnd;
  for (const std::string& line : recorded) {
    long long tick = 0;
    if (std::sscanf(line.c_str(), "%lld ", &tick) == 1 && tick > endTick) break;
    upToTheEnd.push_back(line);
  }
  EXPECT_EQ(upToTheEnd, expected);
}

TEST_F(PlayRun, ScriptedPadsAndKeysSaveTakeAScreenshotAndOpenTheMenu) {
  // In the game F5 saves, F1 takes a screenshot and Escape opens the pause menu, which is still
  // open when the run ends (every pass runs at least one V-blank, so frame 300 is V-blank 300 or
  // later).
  ProgramRun run = game(
      {"--pads", kIntoTheGame, "--keys", "250:F5,260:F1,270:Escape", "--quit-after-frames", "300"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(contains(run.err, "the game stopped")) << run.err;
  EXPECT_TRUE(std::regex_search(run.err, std::regex("presented 300 frames, [0-9]+ game ticks; "
                                                    "the menu: main\n")))
      << run.err;

  std::string why;
  EXPECT_TRUE(app::readSave(user / "quicksave.json", &why).has_value()) << why;
  std::optional<ArgbImage> thumbnail = loadArgbPng(user / "quicksave.png", 17, 10);
  ASSERT_TRUE(thumbnail.has_value());
  EXPECT_EQ(thumbnail->width, 17);
  EXPECT_EQ(thumbnail->height, 10);
  EXPECT_EQ(filesIn(user / "screenshots").size(), 1u);
}

// The player's history is no output of a new run: a recording of recordings/ plays again, and
// a link left in screenshots/ is looked at only when a screenshot would take its name. Here every
// screenshot name of the next seconds is a link to the "--out" picture: F1 passes over them and
// makes the screenshot under "_2", the run ends with status 0, the picture and the recording
// played whole.
TEST_F(PlayRun, TheRunsOwnNamesAreChosenWhenMadeAndTheHistoryIsNotChecked) {
  const fs::path played = user / "recordings" / "game_20200101_000000.txt";
  fs::create_directories(played.parent_path());
  fs::copy_file(fs::path(OVORO_SOURCE_DIR) / "tests/app/short_walk.txt", played);
  const std::string walk = slurp(played);
  const fs::path out = user / "out.png";
  fs::create_directories(user / "screenshots");
  for (const std::string& name : testsupport::timeNamesFromNow("ovoro_%Y%m%d_%H%M%S.png", 10)) {
    fs::create_symlink(out, user / "screenshots" / name);
  }
  ProgramRun run = game({"--playback", played.string(), "--keys", "5:F1", "--out", out.string(),
                         "--quit-after-frames", "10"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::regex_search(
      run.err, std::regex("\\[info\\] screenshot: [^\n]*/screenshots/ovoro_[0-9_]+_2\\.png\n")))
      << run.err;
  EXPECT_FALSE(contains(run.err, "[error]")) << run.err;
  EXPECT_TRUE(loadArgbPng(out, 320, 224).has_value());
  EXPECT_EQ(slurp(played), walk);
  EXPECT_EQ(filesIn(user / "screenshots").size(), 12u);  // the 11 links and the screenshot
}

// Past the file-size limit a save fails as it does on a full disk (the save a link to /dev/full):
// the line names the file, the old save stays whole, no temporary file is left and the game plays
// on to the end of the run, instead of dying of SIGXFSZ.
TEST_F(PlayRun, PastTheFileSizeLimitASaveFailsAsOnAFullDiskAndTheGamePlaysOn) {
  struct Case {
    const char* what;
    const char* keys;  // in the game, after its first fade
    const char* file;  // under the per-user folder; the line names it
    const char* menu;  // open when the run ends
    int blocks;        // the file-size limit (a save takes some 29 KB), or 0 for a full disk
  };
  const Case cases[] = {
      {"quick save", "250:F5", "quicksave.json", "closed", 16},
      {"quick save on a full disk", "250:F5", "quicksave.json", "closed", 0},
      // The main menu's Save, slot 1, and Yes to overwriting it.
      {"slot save", "250:Escape,260:Down,270:Return,280:Return,290:Left,300:Return",
       "saves/slot_1.json", "message", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir folder;
    const fs::path file = folder / c.file;
    if (c.blocks == 0) {
      fs::create_directories(file.parent_path());
      fs::create_symlink("/dev/full", file);
    } else {
      folder.write(c.file, "the old save");
    }
    const std::vector<std::string> args = words(
        folder.path(), {"--pads", kIntoTheGame, "--keys", c.keys, "--quit-after-frames", "320"});
    const ProgramRun run =
        c.blocks == 0 ? testsupport::runProgram(testsupport::ovoroBinary(), args)
                      : testsupport::runUnderFileLimit(testsupport::ovoroBinary(), args, c.blocks);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(run.err, "[error] cannot write " + file.string())) << run.err;
    EXPECT_TRUE(std::regex_search(
        run.err, std::regex(std::string("presented 320 frames, [0-9]+ game ticks; the menu: ") +
                            c.menu + "\n")))
        << run.err;
    EXPECT_FALSE(contains(run.err, "the game stopped")) << run.err;
    EXPECT_TRUE(testsupport::partFilesIn(file.parent_path()).empty());
    if (c.blocks == 0) {
      EXPECT_TRUE(fs::is_symlink(file));
    } else {
      EXPECT_EQ(slurp(file), "the old save");
    }
  }
}

// Ctrl+C and a termination request stay SDL's quit event, which ends the run in order with the
// capture's frame table and sound whole; a hang-up ends the program by that signal, the capture's
// temporary table and sound removed, so that no table takes its place. None leaves a temporary
// file.
TEST_F(PlayRun, AStopLeavesNoTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    testsupport::TempDir folder;
    const fs::path video = folder / "video";
    testsupport::StartedProgram program(
        testsupport::ovoroBinary(),
        words(folder.path(), {"--video", video.string(), "--quit-after-frames", "100000"}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return fs::exists(video / "frame_000020.png"); }));
    program.kill(signal);
    const ProgramRun run = program.wait();
    EXPECT_TRUE(testsupport::partFilesIn(video).empty());
    if (signal == SIGHUP) {
      EXPECT_EQ(run.signal, SIGHUP) << run.err;
      EXPECT_FALSE(fs::exists(video / "sound.wav"));
      EXPECT_FALSE(fs::exists(video / "frames.tsv"));
    } else {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(contains(run.err, " of sound in " + video.string())) << run.err;
      EXPECT_GT(fs::file_size(video / "sound.wav"), 44u);
      // The whole table: its header and a line for each frame written.
      const std::string table = slurp(video / "frames.tsv");
      size_t frames = 0;
      for (const fs::path& file : testsupport::filesIn(video)) {
        if (file.filename().string().starts_with("frame_")) ++frames;
      }
      EXPECT_TRUE(table.starts_with("frame\ttick\n")) << table.substr(0, 40);
      EXPECT_TRUE(table.ends_with("\n"));
      EXPECT_EQ(linesOf(table).size(), frames + 1);
    }
  }
}

TEST_F(PlayRun, TheVideoCaptureWritesEveryFrameTheTableAndTheSound) {
  const fs::path video = user / "video";
  ProgramRun run = game({"--video", video.string(), "--quit-after-frames", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"frame_000000.png", "frame_000001.png", "frame_000002.png"}) {
    std::optional<ArgbImage> frame = loadArgbPng(video / name, 320, 224);
    ASSERT_TRUE(frame.has_value()) << name;
    EXPECT_EQ(frame->width, 320);
  }
  EXPECT_FALSE(fs::exists(video / "frame_000003.png"));
  std::vector<std::string> table = linesOf(slurp(video / "frames.tsv"));
  EXPECT_EQ(table.size(), 4u);
  // 965.766 stereo frames of 4 bytes for each presented frame, after the 44-byte header.
  EXPECT_EQ(fs::file_size(video / "sound.wav"), 44u + 2897u * 4u);
  EXPECT_TRUE(contains(run.err, "presented 3 frames, ")) << run.err;
  EXPECT_TRUE(contains(run.err, "[info] --video: 3 frames and 0.1 s of sound in " + video.string()))
      << run.err;
}

// A capture past the file-size limit ends the run with status 1 and one "cannot write" line for
// the file that failed (a frame when the limit is below a picture, the sound when the pictures
// fit), says the folder is incomplete, and leaves no table and no sound: they take their places
// together, and only when the capture is whole.
TEST_F(PlayRun, ACapturePastTheFileSizeLimitLeavesNoTableAndNoSound) {
  struct Case {
    int blocks;
    const char* failing;
  };
  for (const Case& c : {Case{1, "frame_000000.png"}, Case{100, "sound.wav"}}) {
    SCOPED_TRACE(c.failing);
    testsupport::TempDir folder;
    const fs::path video = folder / "video";
    const ProgramRun run = testsupport::runUnderFileLimit(
        testsupport::ovoroBinary(),
        words(folder / "user", {"--video", video.string(), "--quit-after-frames", "30"}), c.blocks);
    EXPECT_EQ(run.status, 1) << run.err;
    // One line, not one for every frame.
    EXPECT_EQ(run.err.find("cannot write"), run.err.rfind("cannot write")) << run.err;
    EXPECT_TRUE(contains(run.err, "[error] cannot write " + (video / c.failing).string() + "\n"))
        << run.err;
    EXPECT_TRUE(contains(run.err, "[error] --video: " + video.string() + " is incomplete"))
        << run.err;
    EXPECT_FALSE(fs::exists(video / "sound.wav"));
    EXPECT_FALSE(fs::exists(video / "frames.tsv"));
    EXPECT_TRUE(testsupport::partFilesIn(video).empty());
  }
}

TEST_F(PlayRun, AnOutputFileThatCannotBeWrittenEndsTheRunWithStatus1) {
  // A plain file stands where a folder would have to be.
  const fs::path blocker = user.write("blocker", "not a folder");
  const std::string inside = (blocker / "sub").string();
  struct Case {
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {{"--video", inside, "--quit-after-frames", "2"}},
      {{"--out", inside + "/last.png", "--quit-after-frames", "2"}},
  };
  for (const Case& c : cases) {
    ProgramRun run = game(c.args);
    EXPECT_EQ(run.status, 1) << c.args[0] << "\n" << run.err;
    EXPECT_TRUE(contains(run.err, inside)) << run.err;
    if (c.args[0] == "--video") {
      // The capture that failed does not report its files as written.
      EXPECT_TRUE(contains(run.err, "[error] cannot write " + inside + "/frames.tsv")) << run.err;
      EXPECT_TRUE(
          contains(run.err, "[error] --video: " + inside + " is incomplete: a write failed"))
          << run.err;
      EXPECT_FALSE(contains(run.err, "of sound in")) << run.err;
    }
  }

  // The same picture where it can be written ends with 0.
  ProgramRun run = game({"--out", (user / "last.png").string(), "--quit-after-frames", "2"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::optional<ArgbImage> last = loadArgbPng(user / "last.png", 320, 224);
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->height, 224);
}

TEST_F(PlayRun, ScriptsAndRecordingsThatCannotBeReadEndTheRunWithStatus2) {
  // A device, a pipe without a writer, a folder and a recording of 300 MB (without blocks on
  // disk) are refused at once, as a missing file is.
  ASSERT_EQ(::mkfifo((user / "fifo.txt").c_str(), 0600), 0);
  fs::create_directories(user / "folder.txt");
  user.write("huge.txt", "");
  fs::resize_file(user / "huge.txt", uint64_t{300} << 20);
  const std::vector<std::string> cases[] = {
      {"--pads", "0-10:80"},
      {"--keys", "5:NoSuchKey"},
      {"--playback", (user / "missing.txt").string()},
      {"--playback", "/dev/zero"},
      {"--playback", (user / "fifo.txt").string()},
      {"--playback", (user / "folder.txt").string()},
      {"--playback", (user / "huge.txt").string()},
  };
  for (const std::vector<std::string>& args : cases) {
    ProgramRun run = game(args);
    EXPECT_EQ(run.status, 2) << args[0] << "\n" << run.err;
    EXPECT_FALSE(contains(run.err, "first picture presented")) << run.err;
  }
}

TEST_F(PlayRun, QuitInThePauseMenuEndsTheProgramWithStatus0) {
  // At the language menu: Escape opens the pause menu, five steps down pass over the save (not
  // offered at the front end) to Quit, and the question is answered Yes. Real time paces the run,
  // with the sound on.
  ProgramRun run =
      game({"--keys",
            "30:Escape,40:Down,50:Down,60:Down,70:Down,80:Down,90:Return,100:Left,110:Return"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(contains(run.err, "no sound")) << run.err;
  EXPECT_FALSE(contains(run.err, "[error]")) << run.err;
}

TEST_F(PlayRun, CtrlCInTheTerminalEndsTheGameWithStatus0AndClosesItsRecording) {
  // Into the game with scripted pads; once its recording exists the program gets SIGINT, which SDL
  // turns into a quit event.
  std::vector<std::string> words{testsupport::ovoroBinary().string(),
                                 "--data",
                                 OVORO_SOURCE_DIR,
                                 "--user",
                                 user.path().string(),
                                 "--pads",
                                 kIntoTheGame};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string log = (user / "terminal.txt").string();
  pid_t child = fork();
  if (child == 0) {
    signal(SIGINT, SIG_DFL);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ASSERT_GT(child, 0);
  bool recording = false;
  for (int wait = 0; wait < 600 && !recording; ++wait) {
    usleep(50000);
    recording = filesIn(user / "recordings").size() == 1;
  }
  kill(child, SIGINT);
  // A program that does not end within 30 s is stopped for good, and the test fails.
  int status = 0;
  pid_t ended = 0;
  for (int wait = 0; wait < 600 && ended == 0; ++wait) {
    ended = waitpid(child, &status, WNOHANG);
    if (ended == 0) usleep(50000);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_TRUE(recording) << slurp(log);
  ASSERT_TRUE(WIFEXITED(status)) << slurp(log);
  EXPECT_EQ(WEXITSTATUS(status), 0) << slurp(log);
  std::vector<std::string> recorded = recordingLines(filesIn(user / "recordings")[0]);
  ASSERT_FALSE(recorded.empty());
  EXPECT_TRUE(std::regex_match(recorded.back(), std::regex("end [0-9]+ the program closed")))
      << recorded.back();
}

// A hang-up ends the program by that signal, without the ordered close: the game's recording is
// left up to its last change line without an end line, and playback reads it to there.
TEST_F(PlayRun, AHangUpLeavesTheRecordingWithoutItsEndLine) {
  testsupport::StartedProgram program(
      testsupport::ovoroBinary(),
      words(user.path(), {"--pads", std::string(kIntoTheGame) + ",200-100000:08"}));
  ASSERT_TRUE(testsupport::waitUntil([&] {
    const std::vector<fs::path> files = filesIn(user / "recordings");
    return files.size() == 1 && recordingLines(files[0]).size() >= 6;  // a walk begun
  }));
  program.kill(SIGHUP);
  const ProgramRun run = program.wait();
  EXPECT_EQ(run.signal, SIGHUP) << run.err;
  const fs::path file = filesIn(user / "recordings")[0];
  const std::vector<std::string> recorded = recordingLines(file);
  EXPECT_TRUE(std::regex_match(recorded.back(), std::regex("[0-9]+ S 08"))) << recorded.back();
  const std::optional<app::InputRecording> read = app::readRecording(file);
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(read->ticks.empty());
}

TEST_F(PlayRun, WithoutAVideoDriverTheRunEndsWithStatus1BeforeAnyPicture) {
  setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
  ProgramRun run = game({"--quit-after-frames", "3", "--out", (user / "last.png").string()});
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(contains(run.err, "SDL_Init: ")) << run.err;
  EXPECT_FALSE(contains(run.err, "presented")) << run.err;
  EXPECT_FALSE(fs::exists(user / "last.png"));
}

TEST_F(PlayRun, TheCrashTestWritesTheCrashLineToErrorsLog) {
  ProgramRun run = game({"--crash-test", "2", "--quit-after-frames", "10"});
  EXPECT_NE(run.status, 0);
  EXPECT_TRUE(contains(run.err, "--crash-test: crashing on purpose at presented frame 2"))
      << run.err;
  EXPECT_TRUE(contains(slurp(user / "errors.log"), "  crash: ")) << slurp(user / "errors.log");
}

}  // namespace
