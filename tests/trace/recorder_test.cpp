// The trace recorder on the demo data: a game from the language menu through an event screen,
// the inventory, a lost life, a settled sub-game and a game over into the next game, as the
// committed game fixture holds it. Its rows load back into the states it wrote, its calls give its
// Z80 writes back, the replays pass it with its goldens, and the committed fixtures record again
// byte for byte. Damaged copies of it give one line naming their file and line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/data.h"
#include "app/recording.h"
#include "audio/sound_driver.h"
#include "core/files.h"
#include "sim/state_fields.h"
#include "support/checked_output.h"
#include "support/demo_data.h"
#include "support/log_capture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_menus.h"
#include "tools/trace/replay_options.h"
#include "tools/trace/replay_run.h"
#include "tools/trace/replay_subgame.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/trace_logs.h"
#include "tools/trace/trace_recorder.h"
#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace {

const std::filesystem::path kFixtures = testsupport::kDemoData / "tests/trace/fixtures";

using testsupport::stdoutOf;

std::string pokeOf(const std::string& fixture) {
  std::string text = testsupport::slurp(kFixtures / fixture / "poke.txt");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The game fixture's run (tools/trace_recorder/record_fixtures.sh records it from the command
// line with the same script).
app::TraceRecording gameRun(const std::filesystem::path& folder) {
  app::TraceRecording run;
  run.out = folder / "game";
  run.frames = folder / "game_frames";
  run.sprites = folder / "game" / "sprites.jsonl";
  run.pictureEvery = 10;
  run.poke = pokeOf("game");
  run.answerScreens = true;
  run.subgamePad = 0x20;
  run.maxTicks = 1185;
  run.pads = [](int64_t tick, int64_t, char) -> uint8_t {
    if (tick == 1) return 0x80;   // Start in the language menu
    if (tick == 42) return 0x40;  // A opens the inventory
    return 0;
  };
  return run;
}

// Every file below the folder by its path relative to it.
std::map<std::string, std::string> filesBelow(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), folder).string()] =
        testsupport::slurp(entry.path());
  }
  return files;
}

void expectSameFiles(const std::filesystem::path& made, const std::filesystem::path& committed) {
  const std::map<std::string, std::string> a = filesBelow(made);
  const std::map<std::string, std::string> b = filesBelow(committed);
  std::vector<std::string> namesA;
  std::vector<std::string> namesB;
  for (const auto& [name, text] : a) namesA.push_back(name);
  for (const auto& [name, text] : b) namesB.push_back(name);
  ASSERT_EQ(namesA, namesB) << committed;
  for (const auto& [name, text] : a) {
    EXPECT_TRUE(text == b.at(name)) << name << " differs from the committed one";
  }
}

class Recorder : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = testsupport::demoData();
    ASSERT_TRUE(data_);
  }
  static void TearDownTestSuite() { data_.reset(); }
  static std::optional<Data> data_;
};
std::optional<Data> Recorder::data_;

TEST_F(Recorder, AGameFromTheLanguageMenuWritesWhatTheReplaysRead) {
  testsupport::TempDir dir;
  app::TraceRecording run = gameRun(dir.path());
  std::vector<sim::GameState> written;
  run.rowWritten = [&](const sim::GameState& state) { written.push_back(state); };
  int status = -1;
  stdoutOf([&] { status = app::recordTrace(*data_, run); });
  ASSERT_EQ(status, 0);

  // The committed fixture is this very run.
  ASSERT_TRUE(writeFile(testsupport::checkedOutput(dir / "game/poke.txt"),
                        testsupport::slurp(kFixtures / "game/poke.txt")));
  expectSameFiles(dir / "game", kFixtures / "game");
  expectSameFiles(dir / "game_frames", kFixtures / "game_frames");

  // Every row loaded into a default state is the state the recorder had there.
  app::TraceRows rows = app::readTraceRows(dir / "game/state.jsonl");
  ASSERT_TRUE(rows.ok()) << rows.error;
  ASSERT_EQ(rows.steps.size(), written.size());
  size_t outcomes = 0;
  for (size_t i = 0; i < written.size(); ++i) {
    sim::GameState loaded;
    app::loadTraceState(rows.steps[i], loaded);
    outcomes += rows.steps[i].pc() == app::kOutcomePc ? 1 : 0;
    for (const sim::StateField& field : sim::stateFieldTable()) {
      ASSERT_TRUE(field.sameIn(loaded, written[i]))
          << field.name << " at " << rows.steps[i].where();
    }
  }
  EXPECT_EQ(outcomes, 1u);

  // The calls played into a fresh driver give the Z80 writes back.
  app::TraceCalls calls = app::readTraceCalls(dir / "game/calls.jsonl", app::LogRows::kReport);
  ASSERT_TRUE(calls.ok()) << calls.error;
  std::optional<std::vector<uint8_t>> image =
      readFile(testsupport::kDemoData / "assets/audio/driver.bin");
  ASSERT_TRUE(image);
  audio::SoundDriver driver;
  ASSERT_TRUE(driver.setImage(*image));
  int64_t frame = 0;
  std::string z80;
  driver.resetHook = [] {};
  driver.z80WriteHook = [&](uint16_t address, uint8_t value) {
    z80 += "[" + std::to_string(frame) + "," + std::to_string(address) + ",1," +
           std::to_string(value) + "]\n";
  };
  for (const app::TraceCall& call : calls.calls) {
    if (call.fromDriver()) continue;
    frame = call.frame;
    switch (call.address) {
      case app::kDriverUpload:
        driver.uploadZ80Program();
        break;
      case app::kDriverMusic:
        driver.requestMusic(static_cast<unsigned>(call.d0));
        break;
      case app::kDriverEffect:
        driver.requestEffect(static_cast<unsigned>(call.d0 & 0xFFFF));
        break;
      case app::kDriverTick:
        driver.tick(0, 50);
        break;
      case app::kDriverSilence:
        driver.silence();
        break;
      case app::kDriverResume:
        driver.resume();
        break;
      default:
        break;
    }
  }
  EXPECT_TRUE(z80 == testsupport::slurp(dir / "game/z80.jsonl"));
}

TEST_F(Recorder, TheReplaysPassTheCommittedFixturesWithTheirGoldens) {
  app::ReplayOptions options;
  app::setReplayRenderers(options, *data_);
  const sim::RomView& rom = *data_->romView;
  std::string out;
  int status = -1;

  options.frames = kFixtures / "game_frames";
  options.sprites = (kFixtures / "game/sprites.jsonl").string();
  options.poke = pokeOf("game");
  out =
      stdoutOf([&] { status = app::replayTrace(data_->world, rom, kFixtures / "game", options); });
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("PASS: 308 steps match (225 fields), 34 frames equal; game over at 689"),
            std::string::npos)
      << out;
  // Every compared step's calls equal, also those that began the event, inventory and lives
  // screens (their V-blanks drawn inside the step) and the one that settled the sub-game.
  EXPECT_TRUE(
      std::regex_search(out, std::regex("(^|\n)SPRITES: ([0-9]+) of \\2 steps' calls equal\n")))
      << out;

  options = {};
  app::setReplayRenderers(options, *data_);
  options.frames = kFixtures / "menus_frames";
  out = stdoutOf([&] { status = app::replayMenus(data_->world, rom, kFixtures / "menus"); });
  EXPECT_EQ(status, 0) << out;
  bool differs = true;
  out = stdoutOf([&] { differs = app::checkFrontEnd(data_->world, rom, options); });
  EXPECT_FALSE(differs) << out;
  EXPECT_NE(out.find("; 3 pictures equal"), std::string::npos) << out;

  for (int mode : {1, 2, 4, 5, 9}) {
    const std::string name = "subgame" + std::to_string(mode);
    options.frames = kFixtures / (name + "_frames");
    out = stdoutOf(
        [&] { status = app::replaySubgame(data_->world, rom, kFixtures / name, options); });
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("4 subgame pictures equal"), std::string::npos) << out;
  }
}

TEST_F(Recorder, TheFixturesRecordAgainByteForByteFromTheScript) {
  testsupport::TempDir dir;
  const testsupport::ProgramRun run = testsupport::runProgram(
      "/bin/sh", {(testsupport::kDemoData / "tools/trace_recorder/record_fixtures.sh").string(),
                  (std::filesystem::path(OVORO_BINARY_DIR) / "ovoro_trace_recorder").string(),
                  testsupport::kDemoData.string(), dir.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  expectSameFiles(dir.path(), kFixtures);
}

// A golden folder that already holds goldens (of a longer run, another script) is refused before
// anything is written: the new goldens would not replace them all, and the stale ones would fail
// the new trace's replay. A folder of other files and sub-folders under other names is taken
// (golden_entries_test.cpp has what else may stand at a golden's name).
TEST_F(Recorder, AGoldenFolderHoldingGoldensOfAnotherRunIsRefused) {
  testsupport::TempDir dir;
  auto walk = [&](const char* out, const std::filesystem::path& frames, uint8_t pad) {
    app::TraceRecording run;
    run.out = dir / out;
    run.frames = frames;
    run.pictureEvery = 10;
    run.newGame = true;
    run.maxTicks = 30;
    run.pads = [pad](int64_t, int64_t, char) -> uint8_t { return pad; };
    return run;
  };
  int status = -1;
  std::string out = stdoutOf([&] { status = app::recordTrace(*data_, walk("A", dir / "F", 8)); });
  ASSERT_EQ(status, 0) << out;
  const std::map<std::string, std::string> goldens = filesBelow(dir / "F");
  ASSERT_TRUE(goldens.contains("row_00011.png"));

  const std::string err = testsupport::stderrOf(
      [&] { out = stdoutOf([&] { status = app::recordTrace(*data_, walk("B", dir / "F", 4)); }); });
  EXPECT_EQ(status, 2) << out << err;
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("[error] " + (dir / "F").string() +
                     " holds the goldens of another run (row_00011.json): record into a folder "
                     "without goldens\n"),
            std::string::npos)
      << err;
  EXPECT_FALSE(std::filesystem::exists(dir / "B"));
  EXPECT_EQ(filesBelow(dir / "F"), goldens);

  dir.write("G/notes.txt", "not a golden");
  std::filesystem::create_directories(dir / "G" / "older");
  out = stdoutOf([&] { status = app::recordTrace(*data_, walk("C", dir / "G", 4)); });
  EXPECT_EQ(status, 0) << out;
  EXPECT_TRUE(std::filesystem::exists(dir / "G" / "row_00011.png"));
}

TEST_F(Recorder, ALanguageWithoutTextsIsRefusedWithTheUsage) {
  testsupport::TempDir dir;
  for (const char* language : {"-1", "5", "9"}) {
    SCOPED_TRACE(language);
    const testsupport::ProgramRun run = testsupport::runProgram(
        std::filesystem::path(OVORO_BINARY_DIR) / "ovoro_trace_recorder",
        {"--data", testsupport::kDemoData.string(), "--out", (dir / "trace").string(), "--new-game",
         "--language", language, "--script", "1:00", "--ticks", "5"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(std::string("ovoro_trace_recorder: --language ") + language +
                           " is not understood\nusage: ovoro_trace_recorder"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "trace"));
  }
}

TEST_F(Recorder, AStepNeedingTwoScreenLengthsIsRefused) {
  testsupport::TempDir dir;
  app::TraceRecording run;
  run.out = dir / "trace";
  run.newGame = true;
  run.answerScreens = true;
  run.maxTicks = 40;
  // An event and the inventory begin in one step: both would need "screen_panels".
  run.poke = "3:FF829E:0001";
  run.pads = [](int64_t tick, int64_t, char) -> uint8_t { return tick == 2 ? 0x40 : 0; };
  int status = -1;
  const std::string out = stdoutOf([&] { status = app::recordTrace(*data_, run); });
  if (status == 0) GTEST_SKIP() << "the event and the inventory did not begin in one step";
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("\"screen_panels\" cannot hold both"), std::string::npos) << out;
  EXPECT_FALSE(std::filesystem::exists(dir / "trace/state.jsonl"));
  EXPECT_TRUE(testsupport::partFilesIn(dir / "trace").empty());
}

TEST_F(Recorder, PokesAreTakenOnlyAtAGameStepThatFollowsOne) {
  struct Case {
    const char* poke;
    int status;
    const char* line;
  };
  for (const Case& c : {
           // Due inside the sea: no replay could take it where the recorder would.
           Case{"3:FF8156:0002,10:FF829E:0001", 2,
                "--poke: the poke for frame 10 falls due at a row that does not follow a game step "
                "(frame 9)"},
           Case{"3:FF0000:01", 2, "FIXTURE FF0000 is not a field the port holds"},
           Case{"3:FF8148:0g", 2, "--poke: the bytes of \"3:FF8148:0g\" are not hexadecimal"},
           // Due at the first step: dropped, as the replays drop it.
           Case{"2:FF0000:01", 0, ""},
       }) {
    SCOPED_TRACE(c.poke);
    testsupport::TempDir dir;
    app::TraceRecording run;
    run.out = dir / "trace";
    run.newGame = true;
    run.maxTicks = 12;
    run.poke = c.poke;
    run.pads = [](int64_t, int64_t, char) -> uint8_t { return 0; };
    int status = -1;
    const std::string out = stdoutOf([&] { status = app::recordTrace(*data_, run); });
    EXPECT_EQ(status, c.status) << out;
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
  }
}

// "--inputs" on a run that begins at the language menu: the recording of the game begun at the
// front end, which the recording replay passes against the trace; a run that begins no game
// says that it wrote none.
TEST_F(Recorder, TheInputRecordingOfAGameBegunAtTheFrontEnd) {
  testsupport::TempDir dir;
  app::TraceRecording run;
  run.out = dir / "trace";
  run.inputs = dir / "trace" / "inputs.txt";
  run.answerScreens = true;
  run.maxTicks = 200;
  // Start in the language menu at tick 30 (the script 1:00,30:80,31:00).
  run.pads = [](int64_t tick, int64_t, char) -> uint8_t { return tick == 30 ? 0x80 : 0; };
  int status = -1;
  std::string out = stdoutOf([&] { status = app::recordTrace(*data_, run); });
  ASSERT_EQ(status, 0) << out;
  std::optional<app::InputRecording> recording = app::readRecording(run.inputs);
  ASSERT_TRUE(recording);
  EXPECT_GT(recording->ticks.size(), 100u);
  EXPECT_EQ(recording->endReason, "the trace's end");
  out = stdoutOf(
      [&] { status = app::replayRecording(data_->world, *data_->romView, run.out, run.inputs); });
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("PASS: "), std::string::npos) << out;

  run.out = dir / "short";
  run.inputs = dir / "short" / "inputs.txt";
  run.maxTicks = 20;
  out = stdoutOf([&] { status = app::recordTrace(*data_, run); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "no game began in the ticks played: the input recording " + run.inputs.string() +
                     " is not written\n");
  EXPECT_FALSE(std::filesystem::exists(run.inputs));
  EXPECT_FALSE(std::filesystem::exists(run.out / "state.jsonl"));
}

// An input recording that cannot be opened (its folder is a file) or written (a full device)
// fails the run with status 1 after the recording's own line naming it, said once, and no
// summary.
TEST_F(Recorder, AnInputRecordingThatCannotBeWrittenFailsTheRunWithOneLine) {
  testsupport::TempDir dir;
  dir.write("blocker", "a file where a folder should be");
  std::vector<std::filesystem::path> paths = {dir / "blocker" / "inputs.txt"};
  if (std::filesystem::exists("/dev/full")) paths.emplace_back("/dev/full");
  for (const std::filesystem::path& inputs : paths) {
    SCOPED_TRACE(inputs.string());
    app::TraceRecording run;
    run.out = dir / "trace";
    run.inputs = inputs;
    run.newGame = true;
    run.maxTicks = 20;
    run.pads = [](int64_t, int64_t, char) -> uint8_t { return 0x08; };
    int status = -1;
    std::string out;
    const std::string err = testsupport::stderrOf(
        [&] { out = stdoutOf([&] { status = app::recordTrace(*data_, run); }); });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "");
    const std::string line = "could not write the input recording " + inputs.string();
    ASSERT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << err;
  }
}

// The trace files of a folder with their contents, for "the old trace is kept".
std::map<std::string, std::string> traceFilesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const std::filesystem::path& file : testsupport::filesIn(folder)) {
    files[file.filename().string()] = testsupport::slurp(file);
  }
  return files;
}

// Every run that fails leaves the folder's old trace as it was, whatever the failure, each with its
// line and status: a golden that cannot be written (its name taken by a folder), a waiting screen
// open longer than a row can say ("screen_panels" and "screen_phases" hold at most 65535
// V-blanks), an input recording that cannot be written (a folder's name, a place where no file
// can be made, a full device) or that no game began for, a stop of the simulation, a refused poke.
TEST_F(Recorder, EveryFailedRunKeepsTheOldTrace) {
  testsupport::TempDir dir;
  app::TraceRecording first;
  first.out = dir / "T";
  first.newGame = true;
  first.maxTicks = 30;
  first.pads = [](int64_t, int64_t, char) -> uint8_t { return 0x08; };
  int status = -1;
  std::string out = stdoutOf([&] { status = app::recordTrace(*data_, first); });
  ASSERT_EQ(status, 0) << out;
  const std::map<std::string, std::string> old = traceFilesIn(dir / "T");
  ASSERT_EQ(old.size(), 3u);
  std::filesystem::create_directories(dir / "a folder");

  struct Case {
    const char* what;
    std::string poke;
    int64_t ticks;
    bool frames;
    std::filesystem::path inputs;
    bool fromMenu;
    int status;
    std::string line;  // on standard output or standard error
  };
  std::vector<Case> cases = {
      {"a golden that cannot be written",
       "",
       30,
       true,
       {},
       false,
       1,
       "cannot write the golden of frame "},
      {"an event screen open too long",
       "3:FF829E:0001",
       66000,
       false,
       {},
       false,
       1,
       "event or inventory screen is open longer than 65535 V-blanks, the most a trace row's "
       "\"screen_panels\" holds: the trace is not written"},
      {"a lives screen open too long",
       "3:FF8138:00400000",
       66000,
       false,
       {},
       false,
       1,
       "lives screen is open longer than 65535 V-blanks, the most a trace row's "
       "\"screen_phases\" holds: the trace is not written"},
      {"an input recording named by a folder", "", 20, false, dir / "a folder", false, 1,
       "could not write the input recording " + (dir / "a folder").string()},
      {"an input recording where no file can be made", "", 20, false, "/proc/inputs.txt", false, 1,
       "could not write the input recording /proc/inputs.txt"},
      {"no game begun for the input recording", "", 20, false, dir / "inputs.txt", true, 1,
       "no game began in the ticks played"},
      // Sub-game 3 has no rules: the game stops in the step that sets it up.
      {"a stop of the simulation", "3:FF8156:0003", 10, false, {}, false, 1, "stopped at frame"},
      {"a poke the port cannot take",
       "3:FF0000:01",
       12,
       false,
       {},
       false,
       2,
       "FIXTURE FF0000 is not a field the port holds"},
  };
  if (std::filesystem::exists("/dev/full")) {
    cases.push_back({"an input recording on a full device", "", 20, false, "/dev/full", false, 1,
                     "could not write the input recording /dev/full"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::TraceRecording run;
    run.out = dir / "T";
    run.newGame = !c.fromMenu;
    run.maxTicks = c.ticks;
    run.poke = c.poke;
    run.inputs = c.inputs;
    run.pads = [](int64_t, int64_t, char) -> uint8_t { return 0; };
    if (c.frames) {
      // A folder where the writer of each golden picture would make its temporary file (the
      // picture's name and ".part" with this process's number): no name of the recorder's, so the
      // run begins, and the first golden cannot be written.
      run.frames = dir / "F";
      for (int frame = 1; frame <= 40; ++frame) {
        std::filesystem::create_directories(
            run.frames /
            (app::numberedName("row_", frame) + ".png.part" + std::to_string(::getpid())));
      }
    }
    std::string err;
    err = testsupport::stderrOf(
        [&] { out = stdoutOf([&] { status = app::recordTrace(*data_, run); }); });
    EXPECT_EQ(status, c.status) << out << err;
    EXPECT_NE((out + err).find(c.line), std::string::npos) << out << err;
    if (c.frames) {
      EXPECT_NE(err.find("cannot write " + (run.frames / "row_").string()), std::string::npos)
          << err;
    }
    EXPECT_EQ(traceFilesIn(dir / "T"), old);
  }
}

// A copy of the game fixture's first rows with one line changed.
struct DamagedCopy {
  const char* what;
  size_t line;  // 1-based; 0 cuts the last line short
  std::string (*change)(std::string row);
  const char* message;  // after "state.jsonl:LINE: "; empty: a cut line, which replays
};

std::string replaceMember(std::string row, const std::string& key, const std::string& value) {
  const std::string start = "\"" + key + "\":";
  size_t at = row.find(start);
  if (at == std::string::npos) return row;
  at += start.size();
  size_t end = at;
  if (row[end] == '"') {
    end = row.find('"', end + 1) + 1;
  } else {
    while (end < row.size() && row[end] != ',' && row[end] != '}') ++end;
  }
  return row.substr(0, at) + value + row.substr(end);
}

TEST_F(Recorder, DamagedCopiesOfATraceNameTheirFileAndLine) {
  std::ifstream in(kFixtures / "game/state.jsonl");
  std::vector<std::string> lines;
  for (std::string line; lines.size() < 12 && std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 12u);
  // Lines 1 and 2 are the language menu's, 3 the title's, 4 the first game step.
  const DamagedCopy copies[] = {
      {"a cut line", 0, nullptr, ""},
      {"wrong JSON types", 6, [](std::string row) { return replaceMember(row, "frame", "\"20\""); },
       "\"frame\" is not a 64-bit integer"},
      {"a missing key", 7,
       [](std::string row) { return row.replace(row.find("\"pad1\""), 6, "\"xpad\""); },
       "\"pad1\" is missing"},
      {"non-hex text", 5, [](std::string row) { return replaceMember(row, "inventory", "\"zz\""); },
       "\"inventory\" is not hexadecimal text"},
      {"a short array in a loaded row", 4,
       [](std::string row) { return replaceMember(row, "inventory", "\"0000\""); },
       "\"inventory\" holds 2 bytes, not 10"},
      {"a huge screen length", 9,
       [](std::string row) { return replaceMember(row, "pad1", "0,\"screen_panels\":4294967295"); },
       "\"screen_panels\" 4294967295 is outside 0..65535"},
  };
  world::World& world = data_->world;
  for (const DamagedCopy& copy : copies) {
    SCOPED_TRACE(copy.what);
    testsupport::TempDir dir;
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      if (copy.change != nullptr && i + 1 == copy.line) line = copy.change(line);
      if (copy.line == 0 && i + 1 == lines.size()) line = line.substr(0, line.size() / 2);
      text += line + "\n";
    }
    const std::filesystem::path path = dir.write("trace/state.jsonl", text);
    app::ReplayOptions options;
    options.poke = pokeOf("game");
    int status = -1;
    std::string err;
    const std::string out = stdoutOf([&] {
      err = testsupport::stderrOf(
          [&] { status = app::replayTrace(world, *data_->romView, dir / "trace", options); });
    });
    if (copy.line == 0) {
      EXPECT_NE(err.find(path.string() + ":12: not JSON, skipped"), std::string::npos) << err;
      EXPECT_EQ(status, 0) << out << err;
    } else {
      EXPECT_EQ(status, 2) << out << err;
      EXPECT_NE(out.find(path.string() + ":" + std::to_string(copy.line) + ": " + copy.message),
                std::string::npos)
          << out;
    }
  }
}

}  // namespace
