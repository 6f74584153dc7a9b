// The sub-game replay on hand-made traces of each sub-game on the demo data (entered by setting
// `mode`, as a poke does), with "sub_" goldens; a changed byte or loop phase diverges; the golden
// flags adjust the drawn state; the whole-run comparison's ranges and offsets.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/checked_output.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_subgame.h"
#include "tools/trace/trace_state.h"
#include "trace/replay_fixture.h"

namespace {

using replaytest::demo;
using replaytest::stdoutOf;

app::TraceRow parsed(const nlohmann::json& row) {
  std::string error;
  std::optional<app::TraceRow> result =
      app::parseTraceRow(row, std::make_shared<std::string>("t"), 1, error);
  EXPECT_TRUE(result) << error;
  return result ? *result : app::TraceRow();
}

// The temp dir, the replay options (renderers from the demo data, goldens under dir/goldens) and
// the rows that record() appends and run() writes as state.jsonl.
struct SubgameReplay : testing::Test {
  testsupport::TempDir dir;
  app::ReplayOptions options;
  std::vector<nlohmann::json> rows;

  void SetUp() override {
    // A failed assertion in SetUp stops each test of this fixture when the demo data is not
    // loaded.
    ASSERT_TRUE(demo());
    app::setReplayRenderers(options, *demo());
    options.frames = dir / "goldens";
  }

  // A new game with `mode` set, stepped into the sub-game, then `frames` sub-game frames traced
  // from frame 500 with "sub_" goldens of every fifth frame.
  void record(int64_t mode, int frames) {
    // The golden folder comes from `options.frames`, so record must run after SetUp.
    sim::Simulation game(demo()->world, *demo()->romView);
    game.refresh_hz = 50;
    game.newGame(0);
    game.mode = mode;
    // Setting `mode` alone does not enter the sub-game; one step does, which the next line checks.
    game.step(0, 1);
    ASSERT_EQ(game.in_subgame, 1);
    const app::SubgameSpec* spec = app::findSubgameSpec(game.mode);
    ASSERT_TRUE(spec);
    for (int i = 0; i < frames; ++i) {
      const int64_t frame = 500 + i;
      // Pad per frame: 0x40 when i%7 is 3 (i = 3, 10, 17, 24), else 0x08 when i%5 is 1 (i = 1, 6,
      // 11, ...), else 0.
      const int pad = i % 7 == 3 ? 0x40 : i % 5 == 1 ? 0x08 : 0;
      nlohmann::json row = replaytest::stateRow(game, frame, pad);
      // The loop address is picked by the phase before this step; `.at` throws if the phase has no
      // entry in the spec.
      row["pc"] = spec->loopPcs.at(static_cast<size_t>(game.sub_phase));
      // Kept equal to the frame count passed to stepSubgame below, so the replay steps with the
      // same value.
      row["frame_count"] = 2 + i;
      rows.push_back(row);
      // State and sprite calls are taken before stepping because the golden draws the pre-step
      // state, with only score and lives taken from after it.
      const sim::GameState before = game.state();
      const std::vector<sim::Simulation::SpriteCall> calls = game.spriteCalls;
      const std::string result = game.stepSubgame(static_cast<uint8_t>(pad), 2 + i, 0);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      ASSERT_TRUE(result.empty()) << "the sub-game ended at " << i;
      // Goldens for i = 5, 10, 15, 20, 25, named one past the row's frame: sub_00506 ...
      // sub_00526; with 26 rows the last row is frame 525, so sub_00526 has no row of its own.
      if (i > 0 && i % 5 == 0) {
        sim::GameState shown = before;
        shown.score = game.score;
        shown.lives = game.lives;
        std::optional<render::Frame> picture = options.subgameRenderer(shown, calls);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(app::writeGolden(testsupport::checkedFolder(options.frames), options.frames,
                                     app::numberedName("sub_", frame + 1), *picture,
                                     nlohmann::json::object()));
      }
    }
  }
  // Returns the replay's status (0 pass, 1 divergence, 3 partial in these tests) and hands back
  // its printed output through `out`; -1 is returned only if the replay never sets the status.
  int run(std::string& out) {
    std::string text;
    for (const nlohmann::json& row : rows) text += row.dump() + "\n";
    ::writeFile(testsupport::checkedOutput(dir / "state.jsonl"), text);
    int status = -1;
    out = stdoutOf(
        [&] { status = app::replaySubgame(demo()->world, *demo()->romView, dir.path(), options); });
    return status;
  }
};

// The field counts in the expected text differ per sub-game; mode 5 is archery here.
TEST_F(SubgameReplay, EachSubgamePassesWithItsPictures) {
  const struct {
    int64_t mode;
    const char* name;
    size_t fields;
  } kCases[] = {{1, "swap puzzle", 13},
                {2, "plank and bubbles", 24},
                {5, "archery", 6},
                {9, "Vorn' tower", 29},
                {4, "minecart", 14}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Rows and goldens are cleared each round so one sub-game's trace and pictures never reach the
    // next.
    rows.clear();
    std::filesystem::remove_all(options.frames);
    record(c.mode, 26);
    std::string out;
    EXPECT_EQ(run(out), 0) << out;
    EXPECT_EQ(out, "PASS: 25 frames match (" + std::to_string(c.fields) +
                       " fields); the trace ends inside the " + c.name +
                       "; 4 subgame pictures equal\n");
  }
}

TEST_F(SubgameReplay, AChangedByteOrLoopPhaseDiverges) {
  record(2, 12);
  std::string out;
  // Plank and bubbles: the first 32 bytes are the trace's, so offsets count from byte 32.
  std::string ram = rows[6]["sub_ram"];
  // Flips the high nibble of byte 40 (two hex digits per byte); 40 minus the 32 leading bytes
  // gives the reported offset +8h.
  ram[2 * 40] = ram[2 * 40] == '0' ? '1' : '0';
  rows[6]["sub_ram"] = ram;
  EXPECT_EQ(run(out), 1) << out;
  // Row 6 is frame 506, so five frames match before it.
  EXPECT_NE(out.find("DIVERGENCE at frame 506, pad "), std::string::npos) << out;
  EXPECT_NE(out.find("   sub_ram first difference at +8h: port "), std::string::npos) << out;
  EXPECT_NE(out.find("5 frames matched\n"), std::string::npos) << out;

  rows.clear();
  record(2, 12);
  const std::string pc = rows[4]["pc"];
  // Swaps between two addresses so the edited pc always differs from the recorded one.
  rows[4]["pc"] = pc == "010018" ? "00F1A6" : "010018";
  EXPECT_EQ(run(out), 1) << out;
  // The port side shows the recorded pc and the original side the edited one.
  EXPECT_NE(out.find("   the loop: port " + pc + " original " + rows[4]["pc"].get<std::string>()),
            std::string::npos)
      << out;

  // A row of another loop leaves this one.
  rows[4]["pc"] = "0104C0";
  // Row 4 is frame 504.
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_EQ(out, "DIVERGENCE: the original leaves the plank and bubbles at frame 504\n");

  // No loop rows at all.
  for (nlohmann::json& row : rows) row.erase("pc");
  // Status 3 when no row carries a pc.
  EXPECT_EQ(run(out), 3) << out;
  EXPECT_EQ(out, "PARTIAL: no rows of a ported subgame's frame loop\n");
}

TEST_F(SubgameReplay, AChangedGoldenPrintsItsSpriteCalls) {
  // Twelve minecart frames write goldens only at i = 5 and 10, so sub_00506 and sub_00511.
  record(4, 12);
  nlohmann::json golden =
      nlohmann::json::parse(testsupport::slurp(options.frames / "sub_00511.json"));
  // XOR 0x20 flips one bit of one colour word, giving zero pixel differences and one CRAM word.
  golden["cram"][1] = golden["cram"][1].get<int>() ^ 0x20;
  ::writeFile(testsupport::checkedOutput(options.frames / "sub_00511.json"), golden.dump());
  std::string out;
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_NE(out.find("FRAME DIFFERS at sub_00511: 0 pixels, 1 CRAM words"), std::string::npos)
      << out;
  EXPECT_NE(out.find("10 frames matched, 1 pictures\n"), std::string::npos) << out;
}

// The golden's flags: which values of after the step the drawn state takes.
TEST(SubgamePicture, FlagsAdjustTheDrawnState) {
  testsupport::TempDir dir;
  world::World world;
  sim::RomView rom;
  sim::Simulation game(world, rom);
  render::Frame flat;
  flat.width = 4;
  flat.height = 2;
  flat.pixels.assign(8, 1);
  ASSERT_TRUE(app::writeGolden(testsupport::checkedFolder(dir.path()), dir.path(), "sub_00010",
                               flat, nlohmann::json::object()));
  std::optional<sim::GameState> drawn;
  app::ReplayOptions options;
  options.frames = dir.path();
  options.subgameRenderer = [&](const sim::GameState& state,
                                const std::vector<sim::Simulation::SpriteCall>&) {
    drawn = state;
    return std::optional<render::Frame>(flat);
  };
  // These pre-step values are 1 and the post-step values below are 7, so each drawn field shows
  // which side it came from.
  game.score = 1;
  game.sprite_frame = 1;
  game.sub_ram.at(140) = 1;
  app::SubgamePicture picture;
  // Frame 9 with a golden present sets the base to the next frame's name, sub_00010.
  app::prepareSubgamePicture(picture, &options, game, 9, true);
  ASSERT_EQ(picture.base, "sub_00010");
  game.score = 7;
  game.sprite_frame = 7;
  game.sub_ram.at(140) = 7;
  const app::SubgameSpec& swap = app::subgameSpecs[0];
  const app::SubgameSpec& plank = app::subgameSpecs[1];
  // With no flag: score is post-step, sprite frame and tile pre-step; panel_late keeps the
  // pre-step score, ovoro_early takes the post-step sprite frame only for the swap puzzle, and
  // tiles_early takes the post-step tile at sub_ram 140.
  const struct {
    const char* flags;
    const app::SubgameSpec* spec;
    int64_t score, spriteFrame;
    uint8_t tile;
  } kCases[] = {
      {"", &swap, 7, 1, 1},
      {R"("panel_late":true)", &swap, 1, 1, 1},
      {R"("ovoro_early":true)", &swap, 7, 7, 1},
      {R"("ovoro_early":true)", &plank, 7, 1, 1},
      {R"("tiles_early":true)", &swap, 7, 1, 7},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.flags);
    nlohmann::json golden = nlohmann::json::parse(testsupport::slurp(dir / "sub_00010.json"));
    nlohmann::json flags = nlohmann::json::parse(std::string("{") + c.flags + "}");
    // Earlier cases' flags are removed so each golden holds only its own.
    golden.erase("panel_late");
    golden.erase("ovoro_early");
    golden.erase("tiles_early");
    golden.update(flags);
    ::writeFile(testsupport::checkedOutput(dir / "sub_00010.json"), golden.dump());
    // False means the picture matched; a failure returns true, as checked below.
    EXPECT_FALSE(app::compareSubgamePicture(options, *c.spec, game, picture));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->score, c.score);
    EXPECT_EQ(drawn->sprite_frame, c.spriteFrame);
    EXPECT_EQ(drawn->sub_ram.at(140), c.tile);
  }
  // A flag that is not a boolean fails the golden with a line naming it.
  ::writeFile(testsupport::checkedOutput(dir / "sub_00010.json"), R"({"panel_late": 1})");
  std::string out =
      stdoutOf([&] { EXPECT_TRUE(app::compareSubgamePicture(options, swap, game, picture)); });
  EXPECT_EQ(out, "FRAME sub_00010: a flag of its \".json\" is not true or false\n");
  // The first frame of a replay, and a frame without a golden, are never compared.
  app::prepareSubgamePicture(picture, &options, game, 9, false);
  EXPECT_EQ(picture.base, "");
  // Frame 10 would need sub_00011, which was never written.
  app::prepareSubgamePicture(picture, &options, game, 10, true);
  EXPECT_EQ(picture.base, "");
  EXPECT_EQ(app::subgamePicturesText(0), "");
  EXPECT_EQ(app::subgamePicturesText(3), "; 3 subgame pictures equal");
}

// The whole-run form: archery's range and plank's leading bytes come from the trace and never
// differ; offsets count from the field's first byte.
TEST(SubgameLoop, TheWholeRunComparisonAndTheTracesSubRam) {
  sim::GameState state;
  state.sub_phase = 0;
  // Mode 7 finds the spec numbered 5, the same archery that mode 5 selects above; mode 3 finds
  // none.
  const app::SubgameSpec& archery = *app::findSubgameSpec(7);
  EXPECT_EQ(archery.number, 5);
  EXPECT_EQ(app::findSubgameSpec(3), nullptr);
  sim::Bytes ram = state.sub_ram;
  ram[136] = 0x55;  // inside 9142h..9162h
  ram[200] = 0x66;
  nlohmann::json row = {{"kind", "step"},
                        {"frame", 1},
                        {"pad1", 0},
                        {"pc", "00E1DC"},
                        {"sub_ram", sim::bytesToHex(ram)}};
  app::TraceRow traced = parsed(row);
  // The whole-run form skips bytes inside archery's traced range, so only byte 200 (C8h) differs;
  // offsets count from the field's first byte and four bytes are printed.
  std::vector<std::string> whole = app::describeLoopDiff(state, archery, traced);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0], "sub_ram first difference at +C8h: port 00000000 original 66000000");
  // The sub-game's own comparison reports byte 136 (88h) instead.
  std::vector<std::string> own = app::subgameLoopDiff(state, archery, traced);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0], "sub_ram first difference at +88h: port 00000000 original 55000000");

  // Only archery's range is copied from the trace: byte 136 comes over, byte 200 stays 0, and a
  // null spec copies nothing.
  sim::GameState taken = app::takeTraceSubRam(state, &archery, traced);
  EXPECT_EQ(taken.sub_ram[136], 0x55);
  EXPECT_EQ(taken.sub_ram[200], 0);
  EXPECT_EQ(app::takeTraceSubRam(state, nullptr, traced).sub_ram[136], 0);

  // A row in the main game, or in another phase.
  row.erase("pc");
  row["sub_ram"] = sim::bytesToHex(state.sub_ram);
  whole = app::describeLoopDiff(state, archery, parsed(row));
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0], "the loop: port 00E1DC original the main game");
  // In phase 5 the port's loop address is printed as "?".
  state.sub_phase = 5;
  row["pc"] = "00E26E";
  whole = app::describeLoopDiff(state, archery, parsed(row));
  EXPECT_EQ(whole.at(0), "the loop: port ? original 00E26E");
}

}  // namespace
