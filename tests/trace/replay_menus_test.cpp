// The menu replay on hand-made language-menu rows, and the front-end check on a front.json and
// "front_" goldens made by stepping the demo data's front end: passes, the title's bonus, a changed
// cursor, no game step, and the damaged files that each fail with their own line.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/checked_output.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_menus.h"
#include "trace/replay_fixture.h"

namespace {

using replaytest::demo;
using replaytest::stdoutOf;

struct MenuReplay : testing::Test {
  testsupport::TempDir dir;
  std::vector<nlohmann::json> rows;

  void SetUp() override { ASSERT_TRUE(demo()); }

  // Language-menu rows stepped as the replay steps them, a title row with `titlePad`, then the
  // first game step with `lives`.
  void makeRows(const std::vector<int>& pads, int titlePad, int64_t lives) {
    sim::Simulation game(demo()->world, *demo()->romView);
    game.refresh_hz = 50;
    int64_t frame = 10;
    for (int pad : pads) {
      rows.push_back({{"kind", "step"},
                      {"pc", "01297E"},
                      {"frame", frame++},
                      {"pad1", pad},
                      {"refresh_hz", 50},
                      {"menu_cursor", game.menu_cursor}});
      game.stepLanguageChoice(static_cast<uint8_t>(pad));
    }
    rows.push_back({{"kind", "step"}, {"pc", "015050"}, {"frame", frame++}, {"pad1", titlePad}});
    rows.push_back({{"kind", "step"},
                    {"frame", frame++},
                    {"pad1", 0},
                    {"language", game.language},
                    {"lives", lives}});
    rows.push_back({{"kind", "step"}, {"frame", frame++}, {"pad1", 0}});
  }
  int run(std::string& out) {
    std::string text;
    for (const nlohmann::json& row : rows) text += row.dump() + "\n";
    ::writeFile(testsupport::checkedOutput(dir / "state.jsonl"), text);
    int status = -1;
    out = stdoutOf([&] { status = app::replayMenus(demo()->world, *demo()->romView, dir.path()); });
    return status;
  }
};

TEST_F(MenuReplay, TheLanguageMenuPassesAlsoWithTheTitlesBonus) {
  makeRows({0, 2, 0, 2, 0, 1, 0, 0x80}, 0, 2);
  std::string out;
  EXPECT_EQ(run(out), 0) << out;
  EXPECT_EQ(out, "PASS: 8 menu frames match the cursor; language 1, lives 2\n");

  rows.clear();
  makeRows({2, 0, 0x80}, sim::kTitleBonusPad, 3);
  EXPECT_EQ(run(out), 0) << out;
  EXPECT_EQ(out, "PASS: 3 menu frames match the cursor; language 1, lives 3\n");
  // Three lives without the bonus pad is a difference.
  rows[3]["pad1"] = 0;
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_EQ(out,
            "DIVERGENCE at the first game step (frame 14): language port 1 original 1, lives "
            "port 2 original 3\n");
}

TEST_F(MenuReplay, AChangedCursorDivergesAndNoGameStepIsPartial) {
  makeRows({2, 0, 2, 0, 0x80}, 0, 2);
  rows[2]["menu_cursor"] = 3;
  std::string out;
  EXPECT_EQ(run(out), 1) << out;
  EXPECT_EQ(out, "DIVERGENCE at frame 12: the cursor port 1 original 3\n");

  rows[2]["menu_cursor"] = 1;
  rows.resize(6);  // the menu and the title, no game step
  EXPECT_EQ(run(out), 3) << out;
  EXPECT_EQ(out, "PARTIAL: no game step after the menus\n");

  rows[0].erase("refresh_hz");
  EXPECT_EQ(run(out), 2) << out;
  EXPECT_EQ(out, (dir / "state.jsonl").string() + ":1: no \"refresh_hz\"\n");

  std::filesystem::remove(dir / "state.jsonl");
  out = stdoutOf(
      [&] { EXPECT_EQ(app::replayMenus(demo()->world, *demo()->romView, dir.path()), 2); });
  EXPECT_EQ(out, "no " + (dir / "state.jsonl").string() + "\n");
}

// front.json made by stepping the front end: the menu's pads until the title, the title's until
// the story screen; goldens of a title and a story V-blank.
struct FrontCheck : testing::Test {
  testsupport::TempDir dir;
  app::ReplayOptions options;
  nlohmann::json front;

  void SetUp() override {
    ASSERT_TRUE(demo());
    app::setReplayRenderers(options, *demo());
    options.frames = dir.path();
    sim::Simulation game(demo()->world, *demo()->romView);
    game.refresh_hz = 50;
    game.goToTitle(true);
    nlohmann::json menuPads = nlohmann::json::array();
    for (int i = 0; game.front == 1 && i < 400; ++i) {
      menuPads.push_back(i == 3 ? 2 : i >= 6 && i % 2 == 0 ? 0x80 : 0);
      game.step(static_cast<uint8_t>(menuPads.back().get<int>()), 0);
    }
    ASSERT_EQ(game.front, 2) << game.stopReason;
    nlohmann::json titlePads = nlohmann::json::array();
    for (int i = 0; game.front == 2 && i < 400; ++i) {
      titlePads.push_back(i >= 20 && i % 2 == 0 ? 0x80 : 0);
      game.step(static_cast<uint8_t>(titlePads.back().get<int>()), 0);
    }
    ASSERT_EQ(game.front, 3) << game.stopReason;
    front = {
        {"hz", 50}, {"pads", menuPads}, {"language", game.language}, {"title_pads", titlePads}};
    ::writeFile(testsupport::checkedOutput(dir / "front.json"), front.dump());
    // The pictures are drawn from the new game's state, as the check draws them.
    const std::vector<sim::Simulation::Screen> kept = game.screens;
    for (int i = 0; game.front != 0 && i < 2000; ++i) game.step(0x80, 0);
    for (const sim::Simulation::Screen& screen : kept) {
      if (screen.frontMode != 2 && screen.frontMode != 3) continue;
      const bool title = screen.frontMode == 2;
      std::optional<render::Frame> frame = options.screenRenderer(game.state(), screen, title);
      ASSERT_TRUE(frame);
      ASSERT_TRUE(
          app::writeGolden(testsupport::checkedFolder(dir.path()), dir.path(),
                           title ? "front_a_title" : "front_b_story", *frame,
                           {{"screen", title ? "title" : "story"}, {"tick", title ? 1 : 0}}));
      if (!title) break;
    }
  }
  bool run(std::string& out) {
    bool differs = false;
    out = stdoutOf([&] { differs = app::checkFrontEnd(demo()->world, *demo()->romView, options); });
    return differs;
  }
};

TEST_F(FrontCheck, TheRecordedFrontEndPassesWithItsPictures) {
  std::string out;
  EXPECT_FALSE(run(out)) << out;
  EXPECT_NE(out.find("PASS: the front end - "), std::string::npos) << out;
  EXPECT_NE(out.find(", the story screen, lives 2; 2 pictures equal\n"), std::string::npos) << out;
}

TEST_F(FrontCheck, DamagedFilesAndAnAlteredGoldenFailWithTheirLines) {
  std::string out;
  // A colour word of a golden changed.
  nlohmann::json golden = nlohmann::json::parse(testsupport::slurp(dir / "front_a_title.json"));
  golden["cram"][5] = golden["cram"][5].get<int>() ^ 0x2;
  ::writeFile(testsupport::checkedOutput(dir / "front_a_title.json"), golden.dump());
  EXPECT_TRUE(run(out));
  EXPECT_NE(out.find("FRAME DIFFERS at front_a_title: 0 pixels, 1 CRAM words"), std::string::npos)
      << out;
  // A golden's ".json" that is not JSON.
  ::writeFile(testsupport::checkedOutput(dir / "front_a_title.json"), "{\"screen\": ");
  EXPECT_TRUE(run(out));
  EXPECT_NE(out.find("FRONT END front_a_title: its \".json\""), std::string::npos) << out;
  // front.json without its pads, and not JSON at all.
  std::filesystem::remove(dir / "front_a_title.json");
  nlohmann::json broken = front;
  broken.erase("pads");
  ::writeFile(testsupport::checkedOutput(dir / "front.json"), broken.dump());
  EXPECT_TRUE(run(out));
  EXPECT_EQ(out, "FRONT END: " + (dir / "front.json").string() +
                     " is not an object with the front end's \"pads\"\n");
  ::writeFile(testsupport::checkedOutput(dir / "front.json"), "[1, 2");
  EXPECT_TRUE(run(out));
  EXPECT_NE(out.find("FRONT END: "), std::string::npos) << out;
  // No front.json: nothing to check.
  std::filesystem::remove(dir / "front.json");
  EXPECT_FALSE(run(out));
  EXPECT_EQ(out, "");
}

TEST_F(FrontCheck, PadsThatOutlastTheTitle) {
  front["title_pads"].push_back(0);
  ::writeFile(testsupport::checkedOutput(dir / "front.json"), front.dump());
  std::string out;
  EXPECT_TRUE(run(out));
  EXPECT_NE(out.find("FRONT END DIFFERS: the port left front end part 0 (2) after "),
            std::string::npos)
      << out;
}

}  // namespace
