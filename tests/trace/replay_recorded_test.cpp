// The replays on traces written by the trace recorder from the demo data: every committed fixture
// passes under its mode, and altered copies of them give the reports and statuses a changed
// routine, a changed file or a bad option gives.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/checked_output.h"
#include "support/run_program.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_menus.h"
#include "tools/trace/replay_run.h"
#include "tools/trace/replay_subgame.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/trace_recorder.h"
#include "trace/replay_fixture.h"

namespace {

using replaytest::demo;
using replaytest::stdoutOf;

const std::filesystem::path kFixtures = "tests/trace/fixtures";

std::vector<std::string> linesOf(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void writeLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  ::writeFile(testsupport::checkedOutput(path), text);
}

std::string firstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A copy of a committed fixture (trace folder and golden folder) that a test may alter.
struct Copy {
  testsupport::TempDir dir;
  std::filesystem::path trace;
  std::filesystem::path frames;
  std::string poke;
  std::optional<RunFiles> files;  // the replay's, through which its port pictures are written

  explicit Copy(const std::string& name) {
    trace = dir / name;
    frames = dir / (name + "_frames");
    std::filesystem::copy(kFixtures / name, trace, std::filesystem::copy_options::recursive);
    std::filesystem::copy(kFixtures / (name + "_frames"), frames,
                          std::filesystem::copy_options::recursive);
    if (std::filesystem::exists(trace / "poke.txt")) poke = firstLine(trace / "poke.txt");
    files = app::portPictureFiles(std::filesystem::path(), frames,
                                  {trace / app::kTraceStateFile, trace / app::kTraceCallsFile});
  }
  app::ReplayOptions options() const {
    app::ReplayOptions options;
    app::setReplayRenderers(options, *demo());
    options.frames = frames;
    options.files = files ? &*files : nullptr;
    options.sprites = (trace / "sprites.jsonl").string();
    options.poke = poke;
    return options;
  }
  // Changes one row of state.jsonl (its index among all lines).
  template <typename Change>
  void changeRow(size_t line, Change&& change) {
    std::vector<std::string> lines = linesOf(trace / "state.jsonl");
    nlohmann::json row = nlohmann::json::parse(lines.at(line));
    change(row);
    lines[line] = row.dump();
    writeLines(trace / "state.jsonl", lines);
  }
  // The index of the n-th line of state.jsonl without "pc" (a game step), from 0.
  size_t stepLine(size_t n) const {
    std::vector<std::string> lines = linesOf(trace / "state.jsonl");
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find("\"pc\":") == std::string::npos && n-- == 0) return i;
    }
    return lines.size();
  }
};

int replay(const Copy& copy, const app::ReplayOptions& options, std::string& out) {
  int status = -1;
  out = stdoutOf(
      [&] { status = app::replayTrace(demo()->world, *demo()->romView, copy.trace, options); });
  return status;
}

// The recording replay of a trace against an input recording given as text (written to r.txt in
// the folder); its status, with what it printed in out.
int replayRecordingText(const std::filesystem::path& dir, const std::filesystem::path& trace,
                        const std::string& text, std::string& out) {
  ::writeFile(testsupport::checkedOutput(dir / "r.txt"), text);
  int status = -1;
  out = stdoutOf([&] {
    status = app::replayRecording(demo()->world, *demo()->romView, trace, dir / "r.txt");
  });
  return status;
}

struct Recorded : testing::Test {
  void SetUp() override { ASSERT_TRUE(demo()); }
};

// A poke-free game from a new game with its input recording, for the recording replay: the hero
// walks left and opens the inventory with A on the way, stops at the scroll left of the start
// and takes it with B, which shows the scroll's event screen. The waiting screens are
// answered as "--game" answers them.
app::TraceRecording scrollWalk(const std::filesystem::path& dir, int64_t ticks) {
  app::TraceRecording setup;
  setup.out = dir / "trace";
  setup.inputs = dir / "inputs.txt";
  setup.newGame = true;
  setup.answerScreens = true;
  setup.maxTicks = ticks;
  setup.pads = [](int64_t tick, int64_t, char) -> uint8_t {
    if (tick == 30) return sim::kPadA | sim::kPadLeft;
    if (tick < 36) return sim::kPadLeft;  // to the scroll, left of the start
    return tick == 125 ? sim::kPadB : 0;
  };
  return setup;
}

TEST_F(Recorded, TheGameFixturePassesThroughItsScreensSubgameAndGameOver) {
  Copy game("game");
  app::ReplayOptions options = game.options();
  options.verbose = true;
  std::string out;
  EXPECT_EQ(replay(game, options, out), 0) << out;
  EXPECT_NE(out.find("\nSPRITES: "), std::string::npos) << out;
  EXPECT_NE(out.find("\nSOUND: "), std::string::npos) << out;
  EXPECT_NE(out.find(" steps' requests equal (1 with a subgame not compared)\n"), std::string::npos)
      << out;
  const size_t pass = out.find("PASS: ");
  ASSERT_NE(pass, std::string::npos) << out;
  const std::string line = out.substr(pass);
  EXPECT_NE(line.find(" steps match (225 fields), "), std::string::npos) << line;
  EXPECT_NE(line.find(" frames equal; game over at "), std::string::npos) << line;
  // One "ok" line for every matched step but the one that ended the game.
  const size_t matched = std::stoul(line.substr(6));
  EXPECT_EQ(count(out, " ok\n"), matched - 1);
}

TEST_F(Recorded, TheMenuAndSubgameFixturesPass) {
  Copy menus("menus");
  std::string out = stdoutOf([&] {
    EXPECT_EQ(app::replayMenus(demo()->world, *demo()->romView, menus.trace), 0);
    EXPECT_FALSE(app::checkFrontEnd(demo()->world, *demo()->romView, menus.options()));
  });
  EXPECT_NE(out.find("PASS: 41 menu frames match the cursor; language 1, lives 2\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("PASS: the front end - 41 menu V-blanks, language 1, "), std::string::npos)
      << out;
  EXPECT_NE(out.find(", the story screen, lives 2; 3 pictures equal\n"), std::string::npos) << out;
  // The game's archery match, from its first frame to its result.
  Copy game("game");
  out = stdoutOf([&] {
    EXPECT_EQ(app::replaySubgame(demo()->world, *demo()->romView, game.trace, game.options()), 0);
  });
  EXPECT_NE(out.find(" frames match (6 fields); the archery won at frame "), std::string::npos)
      << out;
  EXPECT_NE(out.find(" subgame pictures equal\n"), std::string::npos) << out;
  for (const char* name : {"subgame1", "subgame2", "subgame4", "subgame5", "subgame9"}) {
    SCOPED_TRACE(name);
    Copy sub(name);
    out = stdoutOf([&] {
      EXPECT_EQ(app::replaySubgame(demo()->world, *demo()->romView, sub.trace, sub.options()), 0);
    });
    EXPECT_NE(out.find("PASS: 5 frames match ("), std::string::npos) << out;
    EXPECT_NE(out.find("; 4 subgame pictures equal\n"), std::string::npos) << out;
  }
}

// Altered copies of the game fixture, each as a changed routine or a changed file shows.
TEST_F(Recorded, AlteredGameCopiesGiveTheirReports) {
  std::string out;
  {  // One state field of one row changed.
    Copy game("game");
    const size_t line = game.stepLine(30);
    int64_t frame = 0;
    game.changeRow(line, [&](nlohmann::json& row) {
      row["stars_left"] = row["stars_left"].get<int64_t>() + 1;
      frame = row["frame"];
    });
    EXPECT_EQ(replay(game, game.options(), out), 1) << out;
    EXPECT_NE(out.find("DIVERGENCE at frame " + std::to_string(frame) + " (step 30), pad "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\n   stars_left port "), std::string::npos) << out;
    EXPECT_NE(out.find("\n29 steps matched\n"), std::string::npos) << out;
  }
  {  // A poke of lives given to the replay only.
    Copy game("game");
    app::ReplayOptions options = game.options();
    options.poke += ",30:FF8148:0005";
    EXPECT_EQ(replay(game, options, out), 1) << out;
    EXPECT_NE(out.find("\n   lives port 5 original "), std::string::npos) << out;
    // A poke outside the fields.
    options.poke = game.poke + ",30:FF0000:01";
    EXPECT_EQ(replay(game, options, out), 2) << out;
    EXPECT_EQ(out, "FIXTURE FF0000 is not a field the port holds\n");
  }
  {  // A sound call dropped, then the step starts cut short.
    Copy game("game");
    std::vector<std::string> calls = linesOf(game.trace / "calls.jsonl");
    size_t steps = 0;
    size_t dropped = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].find("\"addr\":\"506\"") != std::string::npos) ++steps;
      if (steps > 3 && (calls[i].find("\"addr\":\"739A8\"") != std::string::npos ||
                        calls[i].find("\"addr\":\"739A4\"") != std::string::npos)) {
        dropped = i;
        break;
      }
    }
    ASSERT_LT(dropped, calls.size());
    std::vector<std::string> fewer = calls;
    fewer.erase(fewer.begin() + static_cast<long>(dropped));
    writeLines(game.trace / "calls.jsonl", fewer);
    EXPECT_EQ(replay(game, game.options(), out), 1) << out;
    EXPECT_NE(out.find("SOUND DIVERGENCE at frame "), std::string::npos) << out;
    EXPECT_NE(out.find("\n   original: "), std::string::npos) << out;

    std::vector<std::string> cut;
    steps = 0;
    for (const std::string& call : calls) {
      if (call.find("\"addr\":\"506\"") != std::string::npos && ++steps > 100) break;
      cut.push_back(call);
    }
    writeLines(game.trace / "calls.jsonl", cut);
    EXPECT_EQ(replay(game, game.options(), out), 0) << out;
    EXPECT_NE(out.find("(the run's sound log does not follow its steps: not compared)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("SOUND:"), std::string::npos) << out;
  }
  {  // A golden's colour word changed; a golden that cannot be read, also with port art.
    Copy game("game");
    const std::string base = app::numberedName("row_", 66);
    nlohmann::json golden =
        nlohmann::json::parse(testsupport::slurp(game.frames / (base + ".json")));
    golden["cram"][3] = golden["cram"][3].get<int>() ^ 0x20;
    ::writeFile(testsupport::checkedOutput(game.frames / (base + ".json")), golden.dump());
    EXPECT_EQ(replay(game, game.options(), out), 1) << out;
    EXPECT_NE(out.find("FRAME DIFFERS at " + base + ": 0 pixels, 1 CRAM words (the port's: "),
              std::string::npos)
        << out;
    EXPECT_TRUE(std::filesystem::exists(game.frames / (base + ".port.png")));

    ::writeFile(testsupport::checkedOutput(game.frames / (base + ".png")), "not a picture");
    app::ReplayOptions options = game.options();
    for (bool portArt : {false, true}) {
      options.portArt = portArt;
      EXPECT_EQ(replay(game, options, out), 1) << out;
      EXPECT_NE(out.find("FRAME " + base + ": cannot read the golden or draw the state\n"),
                std::string::npos)
          << out;
    }
  }
  {  // The game-over screen's pads changed.
    Copy game("game");
    nlohmann::json over = nlohmann::json::parse(testsupport::slurp(game.frames / "gameover.json"));
    ASSERT_GT(over["pads"].size(), 2u);
    over["pads"].erase(over["pads"].size() - 1);
    ::writeFile(testsupport::checkedOutput(game.frames / "gameover.json"), over.dump());
    EXPECT_EQ(replay(game, game.options(), out), 1) << out;
    EXPECT_NE(out.find("GAME OVER DIFFERS: the original's screen ran "), std::string::npos) << out;
  }
  {  // A game-over golden's state and picture changed.
    Copy game("game");
    std::string base;
    for (const std::filesystem::path& file : testsupport::filesIn(game.frames)) {
      if (file.extension() == ".json" && file.filename().string().starts_with("gameover_")) {
        base = file.stem().string();
      }
    }
    ASSERT_FALSE(base.empty());
    const std::filesystem::path json = game.frames / (base + ".json");
    const nlohmann::json golden = nlohmann::json::parse(testsupport::slurp(json));
    nlohmann::json changed = golden;
    changed["state"]["go_timer"] = changed["state"]["go_timer"].get<int64_t>() + 1;
    ::writeFile(testsupport::checkedOutput(json), changed.dump());
    EXPECT_EQ(replay(game, game.options(), out), 1) << out;
    EXPECT_NE(out.find("GAME OVER DIFFERS at " + base + " (after frame "), std::string::npos)
        << out;
    EXPECT_NE(out.find("): go_timer port "), std::string::npos) << out;
    changed = golden;
    changed["cram"][2] = changed["cram"][2].get<int>() ^ 0x2;
    ::writeFile(testsupport::checkedOutput(json), changed.dump());
    EXPECT_EQ(replay(game, game.options(), out), 1) << out;
    EXPECT_NE(out.find("FRAME DIFFERS at " + base + ": 0 pixels, 1 CRAM words"), std::string::npos)
        << out;
    changed = golden;
    changed["state"] = 5;
    ::writeFile(testsupport::checkedOutput(json), changed.dump());
    EXPECT_EQ(replay(game, game.options(), out), 1) << out;
    EXPECT_NE(out.find("GAME OVER " + base + ": its \"state\" is not an object\n"),
              std::string::npos)
        << out;
  }
  {  // A sprite call changed: only the "SPRITES:" line says so.
    Copy game("game");
    std::vector<std::string> log = linesOf(game.trace / "sprites.jsonl");
    int64_t frame = -1;
    for (std::string& line : log) {
      nlohmann::json row = nlohmann::json::parse(line);
      if (row["calls"].empty()) continue;
      row["calls"][0][1] = row["calls"][0][1].get<int64_t>() + 2;
      frame = row["frame"];
      line = row.dump();
      break;
    }
    writeLines(game.trace / "sprites.jsonl", log);
    EXPECT_EQ(replay(game, game.options(), out), 0) << out;
    EXPECT_NE(
        out.find("; first difference at frame " + std::to_string(frame) + " call 0: original ("),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("DIVERGENCE"), std::string::npos) << out;
  }
  {  // A single step row.
    Copy game("game");
    writeLines(game.trace / "state.jsonl", {firstLine(game.trace / "state.jsonl")});
    EXPECT_EQ(replay(game, game.options(), out), 2) << out;
    EXPECT_EQ(out, game.trace.string() + ": no game steps\n");
  }
}

TEST_F(Recorded, AlteredMenuAndSubgameCopiesDiverge) {
  std::string out;
  {
    Copy menus("menus");
    std::vector<std::string> lines = linesOf(menus.trace / "state.jsonl");
    size_t line = 0;
    while (line + 1 < lines.size() && !(lines[line].find("\"01297E\"") != std::string::npos &&
                                        lines[line + 1].find("\"01297E\"") != std::string::npos)) {
      ++line;
    }
    menus.changeRow(line + 1, [](nlohmann::json& row) { row["menu_cursor"] = 4; });
    out = stdoutOf(
        [&] { EXPECT_EQ(app::replayMenus(demo()->world, *demo()->romView, menus.trace), 1); });
    EXPECT_NE(out.find("DIVERGENCE at frame "), std::string::npos) << out;
    EXPECT_NE(out.find(": the cursor port "), std::string::npos) << out;
    EXPECT_NE(out.find(" original 4\n"), std::string::npos) << out;
  }
  {  // The front end's files: an altered golden, a damaged front.json, a damaged golden ".json".
    Copy menus("menus");
    auto check = [&](std::string& text) {
      bool differs = false;
      text = stdoutOf(
          [&] { differs = app::checkFrontEnd(demo()->world, *demo()->romView, menus.options()); });
      return differs;
    };
    const std::filesystem::path title = menus.frames / "front_title.json";
    const std::string original = testsupport::slurp(title);
    nlohmann::json golden = nlohmann::json::parse(original);
    golden["cram"][1] = golden["cram"][1].get<int>() ^ 0x2;
    ::writeFile(testsupport::checkedOutput(title), golden.dump());
    EXPECT_TRUE(check(out));
    EXPECT_NE(out.find("FRAME DIFFERS at front_title: 0 pixels, 1 CRAM words"), std::string::npos)
        << out;
    ::writeFile(testsupport::checkedOutput(title), original.substr(0, original.size() / 2));
    EXPECT_TRUE(check(out));
    EXPECT_NE(out.find("FRONT END front_title: its \".json\""), std::string::npos) << out;
    ::writeFile(testsupport::checkedOutput(title), original);
    ::writeFile(testsupport::checkedOutput(menus.frames / "front.json"), "{\"hz\": 50}");
    EXPECT_TRUE(check(out));
    EXPECT_EQ(out, "FRONT END: " + (menus.frames / "front.json").string() +
                       " is not an object with the front end's \"pads\"\n");
  }
  {
    Copy sub("subgame4");
    sub.changeRow(3, [](nlohmann::json& row) {
      std::string ram = row["sub_ram"];
      ram[2 * 0x40] = ram[2 * 0x40] == 'f' ? 'e' : 'f';
      row["sub_ram"] = ram;
    });
    out = stdoutOf([&] {
      EXPECT_EQ(app::replaySubgame(demo()->world, *demo()->romView, sub.trace, sub.options()), 1);
    });
    EXPECT_NE(out.find("\n   sub_ram first difference at +40h: port "), std::string::npos) << out;
  }
  {
    Copy sub("subgame9");
    std::string pc;
    sub.changeRow(3, [&](nlohmann::json& row) {
      pc = row["pc"];
      row["pc"] = pc == "0115E8" ? "0113CA" : "0115E8";
    });
    out = stdoutOf([&] {
      EXPECT_EQ(app::replaySubgame(demo()->world, *demo()->romView, sub.trace, sub.options()), 1);
    });
    EXPECT_NE(out.find("\n   the loop: port " + pc + " original "), std::string::npos) << out;
  }
}

// The start burrow's pad hint, recorded without the port's art: with "--port-art" each picture
// that shows the hint differs, says so and is written, and the run still passes.
TEST_F(Recorded, PortArtPicturesDifferWithoutFailing) {
  testsupport::TempDir dir;
  // The walk of the start burrow's pad-hint golden: up the mound, a jump to the left onto the
  // ledge and a walk on to the key's shelf.
  const int pairs[][2] = {{8, 12}, {40, 1}, {0, 25}, {40, 1}, {0, 19},
                          {40, 1}, {0, 30}, {36, 1}, {4, 82}, {0, 40}};
  std::vector<uint8_t> pads;
  for (const auto& pair : pairs) pads.insert(pads.end(), static_cast<size_t>(pair[1]), pair[0]);
  app::TraceRecording setup;
  setup.out = dir / "trace";
  setup.frames = dir / "frames";
  setup.pictureEvery = 1;
  setup.newGame = true;
  setup.maxTicks = static_cast<int64_t>(pads.size()) + 4;
  setup.pads = [&](int64_t tick, int64_t, char) -> uint8_t {
    return tick >= 1 && static_cast<size_t>(tick) <= pads.size()
               ? pads[static_cast<size_t>(tick - 1)]
               : 0;
  };
  stdoutOf([&] { ASSERT_EQ(app::recordTrace(*demo(), setup), 0); });

  testsupport::ProgramRun run = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--data", OVORO_SOURCE_DIR, "--replay", setup.out.string(),
                                   "--frames", setup.frames.string(), "--port-art"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  const size_t differs = count(run.out, "FRAME DIFFERS at row_");
  EXPECT_GT(differs, 0u) << run.out;
  EXPECT_EQ(differs, count(run.out, ".port.png)\n")) << run.out;
  std::vector<std::filesystem::path> written;
  for (const std::filesystem::path& file : testsupport::filesIn(setup.frames)) {
    if (file.string().ends_with(".port.png")) written.push_back(file);
  }
  EXPECT_EQ(written.size(), differs);
  // Counted equal: only the pictures without the hint.
  const size_t goldens = count(
      [&] {
        std::string names;
        for (const std::filesystem::path& f : testsupport::filesIn(setup.frames))
          if (f.extension() == ".json" && f.filename().string().starts_with("row_")) names += "r";
        return names;
      }(),
      "r");
  EXPECT_NE(run.out.find(", " + std::to_string(goldens - differs) + " frames equal"),
            std::string::npos)
      << run.out;
  // Without the art every picture is equal.
  run = testsupport::runProgram(testsupport::ovoroBinary(),
                                {"--data", OVORO_SOURCE_DIR, "--replay", setup.out.string(),
                                 "--frames", setup.frames.string()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find(", " + std::to_string(goldens) + " frames equal"), std::string::npos)
      << run.out;
}

// The whole-run replays over the game fixture and its altered copies.
struct WholeRun : Recorded {
  // The index of the first line of state.jsonl holding `part` at or after `from`.
  static size_t lineWith(const Copy& copy, const std::string& part, size_t from = 0) {
    std::vector<std::string> lines = linesOf(copy.trace / "state.jsonl");
    for (size_t i = from; i < lines.size(); ++i) {
      if (lines[i].find(part) != std::string::npos) return i;
    }
    return lines.size();
  }
  static int64_t frameAt(const Copy& copy, size_t line) {
    return nlohmann::json::parse(linesOf(copy.trace / "state.jsonl").at(line))["frame"];
  }
  static int byPad(const Copy& copy, std::string& out, const std::string& poke) {
    int status = -1;
    out = stdoutOf(
        [&] { status = app::replayByPad(demo()->world, *demo()->romView, copy.trace, poke); });
    return status;
  }
  static int live(const Copy& copy, std::string& out, const std::string& poke) {
    int status = -1;
    out = stdoutOf([&] {
      status = app::replayLive(demo()->world, *demo()->romView, copy.trace, poke, copy.options());
    });
    return status;
  }
};

TEST_F(WholeRun, TheGameFixturePassesEveryMode) {
  Copy game("game");
  std::string out = stdoutOf(
      [&] { EXPECT_EQ(app::replayNewGame(demo()->world, *demo()->romView, game.trace), 0); });
  EXPECT_EQ(out, "PASS: the port's new game equals the first game step at frame 16\n");
  EXPECT_EQ(byPad(game, out, game.poke), 0) << out;
  EXPECT_NE(out.find(" screen frames match by the pad alone; the archery at "), std::string::npos)
      << out;
  EXPECT_EQ(live(game, out, game.poke), 0) << out;
  EXPECT_NE(out.find(" subgame frames match; the archery set up at "), std::string::npos) << out;
  EXPECT_NE(out.find(" subgame pictures equal; game over at frame "), std::string::npos) << out;
  for (const char* name : {"subgame1", "subgame2", "subgame4", "subgame5", "subgame9"}) {
    SCOPED_TRACE(name);
    Copy sub(name);
    EXPECT_EQ(byPad(sub, out, sub.poke), 0) << out;
    EXPECT_NE(out.find("PASS: "), std::string::npos) << out;
    EXPECT_EQ(live(sub, out, sub.poke), 0) << out;
    EXPECT_NE(out.find(" set up at "), std::string::npos) << out;
  }
}

TEST_F(WholeRun, AlteredRowsDivergeWhereTheyDiffer) {
  std::string out;
  {  // A field of a main-game row.
    Copy game("game");
    const size_t line = game.stepLine(20);
    game.changeRow(line,
                   [](nlohmann::json& row) { row["score"] = row["score"].get<int64_t>() + 1; });
    const std::string head = "DIVERGENCE in the main game at frame " +
                             std::to_string(frameAt(game, line)) + ":\n   score port ";
    EXPECT_EQ(byPad(game, out, game.poke), 1) << out;
    EXPECT_NE(out.find(head), std::string::npos) << out;
    EXPECT_NE(out.find(" screen frames matched\n"), std::string::npos) << out;
    EXPECT_EQ(live(game, out, game.poke), 1) << out;
    EXPECT_NE(out.find(head), std::string::npos) << out;
  }
  {  // A field of a sub-game row, and of the row after the sub-game's return.
    Copy game("game");
    const size_t line = lineWith(game, "\"pc\":\"00E26E\"");
    game.changeRow(line,
                   [](nlohmann::json& row) { row["score"] = row["score"].get<int64_t>() + 1; });
    const std::string head =
        "DIVERGENCE in the subgame at frame " + std::to_string(frameAt(game, line)) + ":\n";
    EXPECT_EQ(byPad(game, out, game.poke), 1) << out;
    EXPECT_NE(out.find(head + "   score port "), std::string::npos) << out;
    EXPECT_EQ(live(game, out, game.poke), 1) << out;
    EXPECT_NE(out.find(head + "   score port "), std::string::npos) << out;
  }
  {
    Copy game("game");
    const size_t outcome = lineWith(game, "\"pc\":\"0121A0\"");
    const size_t line = game.stepLine(0) > outcome ? game.stepLine(0) : [&] {
      size_t n = 0;
      while (game.stepLine(n) < outcome) ++n;
      return game.stepLine(n);
    }();
    game.changeRow(line,
                   [](nlohmann::json& row) { row["score"] = row["score"].get<int64_t>() + 1; });
    const std::string head = "DIVERGENCE after the subgame's return at frame " +
                             std::to_string(frameAt(game, line)) + ":\n   score port ";
    EXPECT_EQ(byPad(game, out, game.poke), 1) << out;
    EXPECT_NE(out.find(head), std::string::npos) << out;
    EXPECT_EQ(live(game, out, game.poke), 1) << out;
    EXPECT_NE(out.find(head), std::string::npos) << out;
  }
  {  // A loop's "pc" added to a main-game row.
    Copy game("game");
    const size_t line = game.stepLine(20);
    game.changeRow(line, [](nlohmann::json& row) { row["pc"] = "00E1DC"; });
    const std::string frame = std::to_string(frameAt(game, line));
    EXPECT_EQ(byPad(game, out, game.poke), 1) << out;
    EXPECT_EQ(out, "DIVERGENCE at frame " + frame +
                       ": the original runs a subgame, the port the main game\n");
    EXPECT_EQ(live(game, out, game.poke), 1) << out;
    EXPECT_EQ(out, "DIVERGENCE at frame " + frame +
                       ": the original runs a subgame's loop, the port the main game\n");
    // A "pc" of no loop: the row is dropped and the pair around it compares with the next row,
    // which then differs.
    game.changeRow(line, [](nlohmann::json& row) { row["pc"] = "123456"; });
    EXPECT_EQ(byPad(game, out, game.poke), 1) << out;
    EXPECT_NE(out.find("DIVERGENCE in the main game at frame " +
                       std::to_string(frameAt(game, line + 1)) + ":\n"),
              std::string::npos)
        << out;
  }
  {  // The event screen's length removed from the row after it.
    Copy game("game");
    const size_t line = lineWith(game, "\"screen_panels\":");
    game.changeRow(line, [](nlohmann::json& row) { row.erase("screen_panels"); });
    EXPECT_EQ(byPad(game, out, game.poke), 1) << out;
    EXPECT_EQ(out, "DIVERGENCE at frame " + std::to_string(frameAt(game, line)) +
                       ": the port waits on a screen the original did not show\n");
  }
  {  // Lives of INT64_MIN in the row after the game's end.
    Copy game("game");
    const size_t title = lineWith(game, "\"pc\":\"015050\"", lineWith(game, "\"0121A0\""));
    const size_t line = lineWith(game, "\"kind\":\"step\",\"frame\"", title + 1);
    game.changeRow(line, [](nlohmann::json& row) {
      ASSERT_FALSE(row.contains("pc"));
      row["lives"] = std::numeric_limits<int64_t>::min();
    });
    EXPECT_EQ(byPad(game, out, game.poke), 1) << out;
    EXPECT_NE(
        out.find("DIVERGENCE in the new game at frame " + std::to_string(frameAt(game, line)) +
                 ":\n   lives port 0 original -9223372036854775808\n"),
        std::string::npos)
        << out;
  }
  {  // A copy cut to begin inside the sub-game replays with its descriptor.
    Copy game("game");
    std::vector<std::string> lines = linesOf(game.trace / "state.jsonl");
    const size_t line = lineWith(game, "\"pc\":\"00E26E\"");
    writeLines(game.trace / "state.jsonl", {lines.begin() + static_cast<long>(line), lines.end()});
    EXPECT_EQ(byPad(game, out, game.poke), 0) << out;
    EXPECT_NE(out.find("; game over at "), std::string::npos) << out;
    EXPECT_EQ(live(game, out, game.poke), 0) << out;
    EXPECT_NE(out.find("PASS: "), std::string::npos) << out;
    EXPECT_NE(out.find(", won at "), std::string::npos) << out;
  }
}

// The sub-games the game fixture does not finish, each entered by its number from a new game and
// played to its end: the swap puzzle left alone until its sand has run out, the minecart steered
// to an exit (pads found by the autopilot's sub-game search), and the tower with no lives left,
// left held until the hero falls, then a game over and the next game. Both whole-run replays that
// play sub-games pass with the same pokes and name the sub-game and its result.
struct SubgameRun {
  std::string poke;
  int64_t ticks;
  std::map<int64_t, uint8_t> pads;  // from that tick on, that pad
  std::string byPad;                // in the "--game" replay's last line
  std::string live;                 // in the "--live" replay's last line
};

void playToTheEnd(const SubgameRun& run) {
  testsupport::TempDir dir;
  app::TraceRecording setup;
  setup.out = dir / "trace";
  setup.newGame = true;
  setup.answerScreens = true;
  setup.maxTicks = run.ticks;
  setup.poke = run.poke;
  setup.pads = [&](int64_t tick, int64_t, char) -> uint8_t {
    return std::prev(run.pads.upper_bound(tick))->second;
  };
  stdoutOf([&] { ASSERT_EQ(app::recordTrace(*demo(), setup), 0); });
  int status = -1;
  std::string out = stdoutOf(
      [&] { status = app::replayByPad(demo()->world, *demo()->romView, setup.out, run.poke); });
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(run.byPad), std::string::npos) << out;
  app::ReplayOptions options;
  app::setReplayRenderers(options, *demo());
  out = stdoutOf([&] {
    status = app::replayLive(demo()->world, *demo()->romView, setup.out, run.poke, options);
  });
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(run.live), std::string::npos) << out;
}

TEST_F(WholeRun, TheSwapPuzzleLeftAloneUntilItsSandRunsOut) {
  playToTheEnd({"3:FF8156:0001", 6262, {{1, 0}}, "; the swap puzzle at 2", ", lost at "});
}

TEST_F(WholeRun, TheMinecartSteeredToAnExit) {
  playToTheEnd({"3:FF8156:0004",
                7444,
                {{1, 0x00},
                 {812, 0x08},
                 {820, 0x01},
                 {828, 0x00},
                 {836, 0x01},
                 {852, 0x00},
                 {860, 0x01},
                 {868, 0x00},
                 {2396, 0x08},
                 {2404, 0x01},
                 {2412, 0x00},
                 {2420, 0x01},
                 {2436, 0x00},
                 {2444, 0x01},
                 {2452, 0x00},
                 {6100, 0x01},
                 {6164, 0x00}},
                "; the minecart at 2",
                ", won at "});
}

TEST_F(WholeRun, TheTowerLostWithNoLivesLeftIntoTheNextGame) {
  playToTheEnd({"3:FF8148:0000,3:FF8156:0009",
                3300,
                {{1, 0x00}, {4, sim::kPadLeft}, {2700, 0x00}},
                "; the Vorn' tower at 2; game over at ",
                ", lost at "});
}

// A life lost in the villain's tower (left held from its start): the recorder writes the lives
// screen's golden on the tower's row after the screen, and the live replay compares it and the
// sub-game goldens, and counts both in its notes and last line.
TEST_F(WholeRun, TheLiveReplayComparesTheTowersLivesScreen) {
  testsupport::TempDir dir;
  app::TraceRecording setup;
  setup.out = dir / "trace";
  setup.frames = dir / "frames";
  setup.pictureEvery = 500;
  setup.newGame = true;
  setup.answerScreens = true;
  setup.maxTicks = 2780;
  setup.poke = "3:FF8156:0009";
  setup.pads = [](int64_t tick, int64_t, char) -> uint8_t { return tick >= 4 ? 0x04 : 0; };
  stdoutOf([&] { ASSERT_EQ(app::recordTrace(*demo(), setup), 0); });
  const std::string text = testsupport::slurp(setup.out / "state.jsonl");
  const size_t at = text.find("\"screen_phases\":");
  ASSERT_NE(at, std::string::npos) << "no life was lost";
  const size_t frameAt = text.rfind("\"frame\":", at);
  const int64_t frame = std::stoll(text.substr(frameAt + 8));
  const std::string base = app::numberedName("screen_", frame) + "_lives";
  ASSERT_TRUE(std::filesystem::exists(setup.frames / (base + ".png"))) << base;

  app::ReplayOptions options;
  app::setReplayRenderers(options, *demo());
  options.frames = setup.frames;
  auto live = [&](std::string& out) {
    int status = -1;
    out = stdoutOf([&] {
      status = app::replayLive(demo()->world, *demo()->romView, setup.out, setup.poke, options);
    });
    return status;
  };
  std::string out;
  EXPECT_EQ(live(out), 0) << out;
  EXPECT_NE(out.find("; the Vorn' tower set up at "), std::string::npos) << out;
  EXPECT_NE(out.find("; 1 lives screen pictures equal at " + std::to_string(frame)),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" subgame pictures equal\n"), std::string::npos) << out;

  // A blank picture in its place differs.
  const nlohmann::json keys =
      nlohmann::json::parse(testsupport::slurp(setup.frames / (base + ".json")));
  render::Frame blank;
  blank.width = 320;
  blank.height = 224;
  blank.pixels.assign(320 * 224, 0);
  ASSERT_TRUE(
      app::writeGolden(testsupport::checkedFolder(setup.frames), setup.frames, base, blank, keys));
  EXPECT_EQ(live(out), 1) << out;
  EXPECT_NE(out.find("FRAME DIFFERS at " + base), std::string::npos) << out;
}

// The inventory opened at once and left open for 3,330 V-blanks, about a minute: the plain and
// live replays play the whole screen inside one step, V-blank list after V-blank list, so its
// sprite calls are many more than one list may hold, and every mode must still pass it.
TEST_F(WholeRun, AnInventoryLeftOpenForAMinuteReplaysInEveryMode) {
  testsupport::TempDir dir;
  app::TraceRecording setup;
  setup.out = dir / "trace";
  setup.newGame = true;
  setup.maxTicks = 3390;
  setup.pads = [](int64_t tick, int64_t, char) -> uint8_t {
    if (tick == 10) return sim::kPadA;     // opens the inventory
    return tick == 3340 ? sim::kPadC : 0;  // and closes it
  };
  stdoutOf([&] { ASSERT_EQ(app::recordTrace(*demo(), setup), 0); });
  ASSERT_NE(testsupport::slurp(setup.out / "state.jsonl").find("\"screen_panels\":33"),
            std::string::npos);

  app::ReplayOptions options;
  app::setReplayRenderers(options, *demo());
  int status = -1;
  std::string out = stdoutOf(
      [&] { status = app::replayTrace(demo()->world, *demo()->romView, setup.out, options); });
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("PASS: "), std::string::npos) << out;
  out = stdoutOf(
      [&] { status = app::replayLive(demo()->world, *demo()->romView, setup.out, "", options); });
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("PASS: "), std::string::npos) << out;
  out =
      stdoutOf([&] { status = app::replayByPad(demo()->world, *demo()->romView, setup.out, ""); });
  EXPECT_EQ(status, 0) << out;
}

// The main game's screens under "--live": the lives screen and the event screens of the game
// fixture are compared as the plain replay compares them, so a wrong golden fails both.
TEST_F(WholeRun, TheLiveReplayComparesTheMainGamesScreensAsThePlainOneDoes) {
  Copy game("game");
  std::string out;
  EXPECT_EQ(live(game, out, game.poke), 0) << out;
  const size_t pictures = out.find("PICTURES: ");
  ASSERT_NE(pictures, std::string::npos) << out;
  // The fixture's 21 sub-game pictures and its 3 main-game screens.
  EXPECT_EQ(out.substr(pictures),
            "PICTURES: 24 compared with the goldens in " + game.frames.string() + "\n");

  for (const char* base : {"screen_00323_lives", "screen_00063_screen"}) {
    SCOPED_TRACE(base);
    Copy copy("game");
    const nlohmann::json keys =
        nlohmann::json::parse(testsupport::slurp(copy.frames / (std::string(base) + ".json")));
    render::Frame blank;
    blank.width = 320;
    blank.height = 224;
    blank.pixels.assign(320 * 224, 0);
    ASSERT_TRUE(
        app::writeGolden(testsupport::checkedFolder(copy.frames), copy.frames, base, blank, keys));
    EXPECT_EQ(replay(copy, copy.options(), out), 1) << out;
    EXPECT_NE(out.find(std::string("FRAME DIFFERS at ") + base), std::string::npos) << out;
    EXPECT_EQ(live(copy, out, copy.poke), 1) << out;
    EXPECT_NE(out.find(std::string("FRAME DIFFERS at ") + base), std::string::npos) << out;
  }
}

TEST(WaitingScreens, ThePadsOfTheReplayByPad) {
  const struct {
    bool lives;
    int32_t length;
    int32_t index;
    uint8_t pad;
  } kCases[] = {
      {false, 21, 20, 0x20}, {false, 21, 19, 0},  {false, 1, 0, 0x20}, {true, 70, 0, 0},
      {true, 70, 69, 0},     {true, 71, 0, 0x80}, {true, 71, 1, 0},    {true, 121, 50, 0x80},
      {true, 121, 49, 0},    {true, 121, 120, 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(app::waitingScreenPad(c.lives, c.length, c.index), c.pad)
        << c.lives << " " << c.length << " " << c.index;
  }
  for (int32_t v = 0; v < 70; ++v) EXPECT_EQ(app::waitingScreenPad(true, 70, v), 0);
}

// An input recording of the recorder's own run played against its trace.
TEST_F(WholeRun, RecordingsPlayedAgainstTheirTrace) {
  testsupport::TempDir dir;
  const app::TraceRecording setup = scrollWalk(dir.path(), 200);
  stdoutOf([&] { ASSERT_EQ(app::recordTrace(*demo(), setup), 0); });
  // The run shows the inventory and the scroll's event screen, each 21 V-blanks long.
  EXPECT_EQ(count(testsupport::slurp(setup.out / "state.jsonl"), "\"screen_panels\":21,"), 2u);
  std::string recording = testsupport::slurp(setup.inputs);
  auto run = [&](const std::string& text, std::string& out) {
    return replayRecordingText(dir.path(), setup.out, text, out);
  };
  std::string out;
  EXPECT_EQ(run(recording, out), 0) << out;
  EXPECT_NE(out.find("PASS: "), std::string::npos) << out;
  EXPECT_NE(out.find(" 0 subgame and 40 screen frames match the original's (the recording: "
                     "200 ticks, the trace's end)\n"),
            std::string::npos)
      << out;

  // A pad changed in the recording.
  std::string changed = recording;
  const size_t at = changed.find("\n1 S 04\n");
  ASSERT_NE(at, std::string::npos) << recording;
  changed.replace(at, 9, "\n1 S 05\n");
  EXPECT_EQ(run(changed, out), 1) << out;
  EXPECT_NE(out.find("DIVERGENCE before tick 2 (a game step) at frame "), std::string::npos) << out;

  // A sub-game's frame where the trace has a game step.
  EXPECT_EQ(run("language 0\nlives 2\nframe_count 1000\n1 G 00\n", out), 1) << out;
  EXPECT_NE(out.find("DIVERGENCE at tick 1 (frame "), std::string::npos) << out;
  EXPECT_NE(out.find("): the recording has a subgame's frame, the original runs a game step\n"),
            std::string::npos)
      << out;

  // Without an "end" line the last change line plays one tick; an "end" below the last line's
  // tick plays none of it.
  const std::string header = "language 0\nlives 2\nframe_count 1000\n";
  EXPECT_EQ(run(header + "1 S 04\n30 S 44\n", out), 0) << out;
  EXPECT_NE(out.find("PASS: 30 steps, 0 subgame and 0 screen frames match the original's (the "
                     "recording: 30 ticks, )\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(run(header + "1 S 04\n30 S 44\nend 20 cut\n", out), 0) << out;
  EXPECT_NE(out.find("PASS: 20 steps, 0 subgame and 0 screen frames match the original's (the "
                     "recording: 20 ticks, cut)\n"),
            std::string::npos)
      << out;

  // The bounds answer at once.
  const struct {
    std::string text;
    std::string line;
    int status;
  } kBad[] = {
      {"1 W 00\nend 1000000000000000000 x\n", "1000000000000000000 ticks is too long a recording",
       2},
      {header + "1 W 00\n9223372036854775807 S 00\n", "ticks is too long a recording", 2},
      {"lives 70000\n1 S 00\n", "lives 70000 is out of range", 2},
      {"language 5\n1 S 00\n", "language 5 is out of range", 2},
      {"frame_count -9223372036854775808\n1 S 00\n",
       "frame_count -9223372036854775808 is out of range", 2},
      {"# nothing\nversion 1\n", "r.txt: no ticks", 2},
  };
  for (const auto& bad : kBad) {
    SCOPED_TRACE(bad.text);
    EXPECT_EQ(run(bad.text, out), bad.status) << out;
    EXPECT_NE(out.find(bad.line), std::string::npos) << out;
  }
  std::filesystem::remove(dir / "r.txt");
  out = stdoutOf([&] {
    EXPECT_EQ(app::replayRecording(demo()->world, *demo()->romView, setup.out, dir / "r.txt"), 2);
  });
  EXPECT_EQ(out, "no " + (dir / "r.txt").string() + "\n");
}

// The pads of tests/trace/archery_walk.txt: PAD*COUNT words after its comment lines,
// the game steps' and sub-game frames' pads in order.
std::vector<uint8_t> walkPads(const std::filesystem::path& path) {
  std::vector<uint8_t> pads;
  for (const std::string& line : linesOf(path)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      const size_t star = word.find('*');
      const auto pad = static_cast<uint8_t>(std::stoul(word.substr(0, star), nullptr, 16));
      pads.insert(pads.end(), std::stoul(word.substr(star + 1)), pad);
    }
  }
  return pads;
}

// A poke-free walk into a sub-game and back, recorded with its input recording and replayed
// against it: the inventory and the scroll's event screen in area 21, object 43 from area 19
// used at area 18's ledge, and archery from area 18's place, won back into area 45. The
// recorder answers the waiting screens; the walk's pads go to the game steps and sub-game frames.
TEST_F(WholeRun, ARecordingIntoArcheryAndBack) {
  const std::vector<uint8_t> pads = walkPads("tests/trace/archery_walk.txt");
  ASSERT_GT(pads.size(), 3000u);
  testsupport::TempDir dir;
  app::TraceRecording setup;
  setup.out = dir / "trace";
  setup.inputs = dir / "inputs.txt";
  setup.newGame = true;
  setup.answerScreens = true;
  // Both screens' frames, then a few steps standing in area 45.
  setup.maxTicks = static_cast<int64_t>(pads.size()) + 2 * 21 + 10;
  size_t played = 0;
  setup.pads = [&](int64_t, int64_t, char kind) -> uint8_t {
    if (kind == 'W') return 0;
    return played < pads.size() ? pads[played++] : 0;
  };
  stdoutOf([&] { ASSERT_EQ(app::recordTrace(*demo(), setup), 0); });
  const std::string trace = testsupport::slurp(setup.out / "state.jsonl");
  EXPECT_EQ(count(trace, "\"screen_panels\":21,"), 2u);
  const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
  EXPECT_NE(last.find("\"area\":45,"), std::string::npos) << last.substr(0, 400);
  const std::string recording = testsupport::slurp(setup.inputs);
  EXPECT_NE(recording.find(" G "), std::string::npos) << recording;

  auto run = [&](const std::string& text, std::string& out) {
    return replayRecordingText(dir.path(), setup.out, text, out);
  };
  std::string out;
  EXPECT_EQ(run(recording, out), 0) << out;
  const std::string pass =
      "PASS: " + std::to_string(setup.maxTicks - 40 - 902) +
      " steps, 902 subgame and 40 screen frames match the original's (the recording: " +
      std::to_string(setup.maxTicks) + " ticks, ";
  EXPECT_NE(out.find(pass), std::string::npos) << out;

  // A pad changed in the recording: a jump left out on the way, and the crosshair's first move.
  const struct {
    std::string line;
    std::string changed;
    std::string divergence;
  } kChanged[] = {
      {"\n118 S 28\n", "\n118 S 08\n", "DIVERGENCE before tick 119 (a game step) at frame "},
      {"\n3112 G 08\n", "\n3112 G 00\n",
       "DIVERGENCE before tick 3113 (archery) at frame 3113:\n   sub_ram "},
  };
  for (const auto& c : kChanged) {
    SCOPED_TRACE(c.line);
    std::string text = recording;
    const size_t at = text.find(c.line);
    ASSERT_NE(at, std::string::npos) << recording;
    text.replace(at, c.line.size(), c.changed);
    EXPECT_EQ(run(text, out), 1) << out;
    EXPECT_NE(out.find(c.divergence), std::string::npos) << out;
  }

  // The built program on the same folder and recording.
  const testsupport::ProgramRun program = testsupport::runProgram(
      testsupport::ovoroBinary(), {"--data", OVORO_SOURCE_DIR, "--replay", setup.out.string(),
                                   "--recording", setup.inputs.string()});
  EXPECT_EQ(program.status, 0) << program.out << program.err;
  EXPECT_NE(program.out.find(pass), std::string::npos) << program.out;
}

// The built program's "--replay" on the recorder's folders, with the statuses of each mode.
TEST_F(Recorded, TheProgramsReplayModes) {
  auto ovoro = [](std::vector<std::string> args) {
    args.insert(args.begin(), {"--data", OVORO_SOURCE_DIR});
    return testsupport::runProgram(testsupport::ovoroBinary(), args);
  };
  const std::string game = (kFixtures / "game").string();
  const std::string frames = (kFixtures / "game_frames").string();
  testsupport::ProgramRun run =
      ovoro({"--replay", game, "--frames", frames, "--sprites", game + "/sprites.jsonl", "--poke",
             firstLine(kFixtures / "game" / "poke.txt")});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("PASS: "), std::string::npos) << run.out;
  run = ovoro({"--replay", game, "--poke", "1:nothing:zz"});
  EXPECT_EQ(run.status, 2) << run.out << run.err;

  run = ovoro({"--replay", (kFixtures / "menus").string(), "--menus", "--frames",
               (kFixtures / "menus_frames").string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("PASS: the front end - "), std::string::npos) << run.out;

  run = ovoro({"--replay", (kFixtures / "subgame5").string(), "--subgame", "--frames",
               (kFixtures / "subgame5_frames").string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("the trace ends inside the archery"), std::string::npos) << run.out;

  run = ovoro({"--replay", (kFixtures / "none").string()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "no " + (kFixtures / "none" / "state.jsonl").string() + "\n");

  const std::string poke = firstLine(kFixtures / "game" / "poke.txt");
  run = ovoro({"--replay", game, "--new-game"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("PASS: the port's new game equals the first game step at frame "),
            std::string::npos)
      << run.out;
  run = ovoro({"--replay", game, "--game", "--poke", poke});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(" screen frames match by the pad alone; the archery at "),
            std::string::npos)
      << run.out;
  run = ovoro({"--replay", game, "--live", "--poke", poke, "--frames", frames});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(" subgame pictures equal; game over at frame "), std::string::npos)
      << run.out;
  {
    testsupport::TempDir dir;
    const app::TraceRecording setup = scrollWalk(dir.path(), 120);
    stdoutOf([&] { ASSERT_EQ(app::recordTrace(*demo(), setup), 0); });
    run = ovoro({"--replay", setup.out.string(), "--recording", setup.inputs.string()});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find(" screen frames match the original's (the recording: 120 ticks, "),
              std::string::npos)
        << run.out;
    ::writeFile(testsupport::checkedOutput(dir / "bad.txt"), "1 W 00\nend 1000000000000000000\n");
    run = ovoro({"--replay", setup.out.string(), "--recording", (dir / "bad.txt").string()});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
  }
  run = ovoro({"--replay", game, "--live", "--poke", poke + ",30:FF0000:01"});
  EXPECT_EQ(run.status, 2) << run.out << run.err;
  EXPECT_EQ(run.out, "FIXTURE FF0000 is not a field the port holds\n");
}

}  // namespace
