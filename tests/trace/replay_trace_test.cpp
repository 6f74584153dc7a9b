// The main-game replay on hand-made traces of the demo data: a faithful trace passes with its
// sound and sprite lines; a changed field, a poke, a dropped sound, a cut sound log, a changed
// sprite call and the inputs that cannot be used each give their report and status.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/checked_output.h"
#include "tools/trace/replay_trace.h"
#include "trace/replay_fixture.h"

namespace {

using replaytest::demo;
using replaytest::stdoutOf;

struct TraceReplay : testing::Test {
  testsupport::TempDir dir;
  app::ReplayOptions options;
  replaytest::HandTrace trace;

  void SetUp() override {
    ASSERT_TRUE(demo());
    // Walk right, jump now and then.
    trace = replaytest::handTrace(*demo(), 40, [](int i) { return i % 9 == 4 ? 0x18 : 0x08; });
  }
  int run(std::string& out) {
    trace.write(dir.path());
    int status = -1;
    out = stdoutOf(
        [&] { status = app::replayTrace(demo()->world, *demo()->romView, dir.path(), options); });
    return status;
  }
};

TEST_F(TraceReplay, AFaithfulTracePassesWithItsSoundsAndSprites) {
  options.sprites = (dir / "sprites.jsonl").string();
  options.verbose = true;
  std::string out;
  EXPECT_EQ(run(out), 0) << out;
  EXPECT_NE(out.find("frame 101 ok\n"), std::string::npos) << out;
  EXPECT_NE(out.find("frame 140 ok\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SPRITES: 40 of 40 steps' calls equal\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SOUND: 40 steps' requests equal (0 with a subgame not compared)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("PASS: 40 steps match (225 fields)\n"), std::string::npos) << out;
}

TEST_F(TraceReplay, AChangedFieldDiverges) {
  trace.rows[12]["score"] = trace.rows[12]["score"].get<int64_t>() + 5;
  std::string out;
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_NE(out.find("DIVERGENCE at frame 112 (step 12), pad 08:\n   score port 0 original 5\n"
                     "11 steps matched\n"),
            std::string::npos)
      << out;
}

TEST_F(TraceReplay, APokeGivenToTheReplayOnlyDiverges) {
  options.poke = "120:FF8148:0007";
  std::string out;
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_NE(out.find("DIVERGENCE at frame 119 (step 19)"), std::string::npos) << out;
  EXPECT_NE(out.find("   lives port 7 original "), std::string::npos) << out;
}

TEST_F(TraceReplay, PokesOutsideTheFieldsAndEarlyPokes) {
  options.poke = "130:FF0000:01";
  std::string out;
  EXPECT_EQ(run(out), 2) << out;
  EXPECT_NE(out.find("FIXTURE FF0000 is not a field the port holds\n"), std::string::npos) << out;
  // A poke not after the first row's frame + 1 is dropped without a word.
  options.poke = "101:FF0000:01";
  EXPECT_EQ(run(out), 0) << out;
}

TEST_F(TraceReplay, SoundsDroppedOrCutShort) {
  // A request the port does not make, in step 7.
  std::string out;
  replaytest::HandTrace copy = trace;
  for (size_t i = 0; i < trace.calls.size(); ++i) {
    if (trace.calls[i].find("\"frame\":107") != std::string::npos) {
      trace.calls.insert(trace.calls.begin() + static_cast<long>(i) + 1,
                         R"({"frame":107,"addr":"739A8","D0":"1F"})");
      break;
    }
  }
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_NE(out.find("SOUND DIVERGENCE at frame 107 (step 8):\n   original: effect 1F \n"
                     "   port:     (none)\n"),
            std::string::npos)
      << out;
  trace = copy;
  // Fewer step starts than rows: only the "not compared" line.
  std::vector<std::string> cut;
  for (const std::string& line : trace.calls) {
    if (line.find("\"frame\":130") != std::string::npos) break;
    cut.push_back(line);
  }
  trace.calls = cut;
  EXPECT_EQ(run(out), 0) << out;
  EXPECT_NE(out.find("(the run's sound log does not follow its steps: not compared)\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("SOUND:"), std::string::npos) << out;
}

TEST_F(TraceReplay, AChangedSpriteCallOnlyNamesTheFirstDifference) {
  options.sprites = (dir / "sprites.jsonl").string();
  for (int i : {5, 9}) {
    nlohmann::json line = nlohmann::json::parse(trace.sprites[i]);
    ASSERT_FALSE(line["calls"].empty());
    line["calls"][0][0] = line["calls"][0][0].get<int64_t>() + 1;
    trace.sprites[i] = line.dump();
  }
  std::string out;
  EXPECT_EQ(run(out), 0) << out;
  EXPECT_NE(out.find("SPRITES: 38 of 40 steps' calls equal; first difference at frame 105 call 0: "
                     "original ("),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("PASS: 40 steps match"), std::string::npos) << out;
}

TEST_F(TraceReplay, InputsThatCannotBeUsed) {
  std::string out;
  // No trace.
  out = stdoutOf([&] {
    EXPECT_EQ(app::replayTrace(demo()->world, *demo()->romView, dir / "none", options), 2);
  });
  EXPECT_EQ(out, "no " + (dir / "none" / "state.jsonl").string() + "\n");
  // A single step row.
  trace.rows.resize(1);
  EXPECT_EQ(run(out), 2);
  EXPECT_EQ(out, dir.path().string() + ": no game steps\n");
  // A sprite log that is not there.
  trace = replaytest::handTrace(*demo(), 3, [](int) { return 0; });
  options.sprites = (dir / "missing.jsonl").string();
  EXPECT_EQ(run(out), 2);
  EXPECT_EQ(out, "no " + options.sprites + "\n");
  // A malformed row names its file and line.
  options.sprites.clear();
  trace.rows[2].erase("pad1");
  EXPECT_EQ(run(out), 2);
  EXPECT_NE(out.find("state.jsonl:3: "), std::string::npos) << out;
}

// A sub-game settled from its outcome row (poked at frame 105), a game over (lives 0 and a heavy
// blow poked at frame 110) and the next game from the first row.
TEST_F(TraceReplay, ASubgameAndAGameOverWithItsPadsThenTheNextGame) {
  options.poke = "105:FF8156:0002,110:FF8148:0000,110:FF8138:00400000";
  trace = replaytest::handTrace(
      *demo(), 170, [](int) { return 0; }, options.poke);
  ASSERT_FALSE(trace.gameOver.is_null());
  options.frames = dir / "goldens";
  app::setReplayRenderers(options, *demo());
  std::string out;
  EXPECT_EQ(run(out), 0) << out;
  EXPECT_NE(out.find("SOUND: 169 steps' requests equal (1 with a subgame not compared)\n"),
            std::string::npos)
      << out;
  const size_t pass = out.find("PASS: 170 steps match (225 fields), 0 frames equal; game over at ");
  ASSERT_NE(pass, std::string::npos) << out;
  const std::string line = out.substr(pass);

  // The screen's pads cut short.
  nlohmann::json pads = trace.gameOver["pads"];
  trace.gameOver["pads"].erase(trace.gameOver["pads"].size() - 1);
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_NE(
      out.find("GAME OVER DIFFERS: the original's screen ran " + std::to_string(pads.size() - 1) +
               " frames, the port's " + std::to_string(pads.size() - 1) + " without ending\n"),
      std::string::npos)
      << out;

  // A damaged gameover.json fails with a line naming it; a missing one checks nothing, and a
  // folder that then holds nothing of the trace ends the pass with a line naming it.
  trace.gameOver = nullptr;
  ::writeFile(testsupport::checkedOutput(dir / "goldens" / "gameover.json"), "{\"pads\": [1, 2");
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_EQ(out, "GAME OVER: " + (dir / "goldens" / "gameover.json").string() +
                     " is not an object with the screen's \"pads\"\n");
  ::writeFile(testsupport::checkedOutput(dir / "goldens" / "gameover.json"), "{\"steps\": []}");
  EXPECT_EQ(run(out), 1) << out;
  std::filesystem::remove(dir / "goldens" / "gameover.json");
  EXPECT_EQ(run(out), 2) << out;
  EXPECT_NE(out.find(line + "NO PICTURES: none of the goldens in " + options.frames.string() +
                     " is of a picture this replay draws\n"),
            std::string::npos)
      << out;
  options.frames.clear();
  EXPECT_EQ(run(out), 0) << out;

  // The new game must begin at the first state.
  const int64_t end = std::stoll(line.substr(line.rfind(' ') + 1));
  nlohmann::json& next = trace.rows.at(static_cast<size_t>(end + 1 - 100 + 1));  // the outcome
  next["score"] = next["score"].get<int64_t>() + 3;
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_EQ(out, "DIVERGENCE: the new game at frame " + std::to_string(end + 1) +
                     " differs from the first: score port 0 original 3\n");
}

TEST(TraceTexts, SoundAndSpriteCalls) {
  EXPECT_EQ(app::formatSoundCalls({}), "(none)");
  EXPECT_EQ(app::formatSoundCalls({{0, 0x1B}, {1, 23}, {2, 0}, {3, 0}}),
            "tune 1B effect 17 pause 0 resume 0 ");
  std::vector<app::TraceSpriteCall> calls;
  for (int i = 0; i < 8; ++i) calls.push_back({0x80 + i, -1, 3, 0x11, 0x1234});
  EXPECT_EQ(app::formatSpriteCalls(calls, 8), " none");
  EXPECT_EQ(app::formatSpriteCalls(calls, 7), " (87,FFFFFFFFFFFFFFFF f3 11 @001234)");
  const std::string six = app::formatSpriteCalls(calls, 0);
  EXPECT_NE(six.find("(85,"), std::string::npos);
  EXPECT_EQ(six.find("(86,"), std::string::npos);  // at most six
}

TEST(TraceTexts, GameOverSamplesAreCutToTheirWidths) {
  sim::GameState state;
  state.go_phase = -1;
  state.go_x = -2;
  state.camera_x = 0x12345;
  app::GameOverSample sample = app::GameOverSample::of(state);
  EXPECT_EQ(sample.values[0], 0xFFFFu);
  EXPECT_EQ(sample.values[2], 0xFFFFFFFEu);
  EXPECT_EQ(sample.values[12], 0x2345u);
  EXPECT_STREQ(app::gameOverFields[12].name, "camera_x");
}

}  // namespace
