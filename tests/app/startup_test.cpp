/*
 * Tests of the program's start, mostly made by running the built binary and checking its exit
 * status, standard output, standard error and the files it leaves. They cover "--version" against
 * unknown words, data folders without a usable world, which modes open the per-user log, and what
 * the headless players need before they run. Each run is a separate process, so nothing carries
 * over between cases except files in the temp folder. The last test calls programFolder and
 * userDataFolder directly.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace {

using testsupport::ovoroBinary;
using testsupport::runProgram;

TEST(Startup, VersionAndUnknownWordsEndBeforeAnythingElse) {
  // The first word decides: "--version" first prints the version and ends with 0, and "--bogus" is
  // never looked at.
  testsupport::ProgramRun run = runProgram(ovoroBinary(), {"--version", "--bogus"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Ovoro Quest (Mega Drive remake) 1.0.0\n");
  EXPECT_EQ(run.err, "");

  // With "--bogus" first the run ends with status 2 on stderr and never reaches "--version".
  run = runProgram(ovoroBinary(), {"--bogus", "--version"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "unknown argument --bogus\n");
}

TEST(Startup, ADataFolderWithoutAWorldEndsWithStatus1) {
  testsupport::TempDir dir;
  testsupport::ProgramRun run =
      runProgram(ovoroBinary(), {"--data", (dir / "nothing").string(), "--check-menu"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("nothing does not contain world/world.json"), std::string::npos)
      << run.err;

  // A world that does not load ends the program before any mode.
  dir.write("bad/world/world.json", "{\"schema\": 1}");
  run = runProgram(ovoroBinary(), {"--data", (dir / "bad").string(), "--check-menu"});
  EXPECT_EQ(run.status, 1);
  // The run must end on the world's failure, before any mode could report that it is not
  // available.
  EXPECT_EQ(run.err.find("not available"), std::string::npos) << run.err;
}

TEST(Startup, TheGameAndTheDemoCheckOpenThePerUserLogAndOtherModesDoNot) {
  testsupport::TempDir dir;
  // The fixture world loads, so every case gets past the world check and reaches its mode.
  testsupport::WorldFixture().write(dir / "data");
  std::string data = (dir / "data").string();
  struct Case {
    std::vector<std::string> mode;
    bool log;
    // These defaults are never used as they stand, since every case below gives its own status and
    // message.
    int status = 2;  // 2: not part of this build yet
    const char* says = "is not available in this build";
  };
  const Case cases[] = {
      // The game, the demo check and the bot need the ROM view first, and the fixture world has
      // no ROM tables.
      {{}, true, 2, "cannot open"},
      {{"--check-demo"}, true, 2, "cannot open"},
      {{"--bot", "-5"}, true, 2, "cannot open"},
      {{"--check-menu"}, false, 2, "cannot open"},
      // The viewer runs and ends with status 1: the fixture world has no area 21.
      {{"--viewer", "--windowed", "--quit-after-frames", "1"}, false, 1, "no area 21"},
      // Other modes' options beside the demo check do not take its log away.
      {{"--check-demo", "--sound-wav", "w.wav"}, true, 2, "cannot open"},
      {{"--viewer", "--check-demo"}, true, 2, "cannot open"},
      {{"--check-demo", "--bot", "1"}, true, 2, "cannot open"},
      {{"--autopilot", "r.txt", "--check-demo"}, true, 2, "cannot open"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets its own user folder (user0, user1, ...), so one run's log cannot satisfy
    // another case's check.
    std::filesystem::path user = dir / ("user" + std::to_string(n++));
    std::vector<std::string> args{"--data", data, "--user", user.string()};
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    testsupport::ProgramRun run = runProgram(ovoroBinary(), args);
    // The first word of the mode, or "the game", labels any failure.
    std::string shown = c.mode.empty() ? "the game" : c.mode[0];
    EXPECT_EQ(run.status, c.status) << shown;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(std::filesystem::exists(user / "ovoro.log"), c.log) << shown;
    // The start line names the user folder. It must appear on stderr, and in ovoro.log, exactly
    // when the mode opens the log.
    std::string started = "Ovoro Quest 1.0.0 (" + user.string() + ")";
    EXPECT_EQ(run.err.find(started) != std::string::npos, c.log) << run.err;
    if (c.log) {
      EXPECT_NE(testsupport::slurp(user / "ovoro.log").find(started), std::string::npos);
    }
  }
}

TEST(Startup, TheHeadlessPlayersNeedTheRomViewAndAnOutputFile) {
  // The source folder serves as the data folder for these runs.
  const std::string data = OVORO_SOURCE_DIR;
  struct Case {
    std::vector<std::string> mode;
    const char* error;  // the mode's own error line; null: status 2 and no message of its own
  };
  const Case cases[] = {
      {{"--bot", "3"}, nullptr},
      {{"--autopilot", "route.txt"}, nullptr},
      {{"--autopilot", "no_such_route.txt", "--out", "x.txt"}, "cannot open no_such_route.txt"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--data", data};
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    testsupport::ProgramRun run = runProgram(ovoroBinary(), args);
    EXPECT_EQ(run.status, 2) << c.mode[0];
    // An "[error]" line is expected only from the case that gives a route with "--out", and that
    // line must name the missing route.
    EXPECT_EQ(run.err.find("[error]") != std::string::npos, c.error != nullptr) << run.err;
    if (c.error != nullptr) {
      EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
  }
}

TEST(Startup, ProgramFolder) {
  std::filesystem::path current = std::filesystem::current_path();
  // A bare name or an empty string has no folder part, so the current folder is used. A relative
  // path is taken from the current folder, and an absolute one is kept as it is.
  EXPECT_EQ(app::programFolder("ovoro"), current);
  EXPECT_EQ(app::programFolder(""), current);
  EXPECT_EQ(app::programFolder("./build/ovoro"), current / "build");
  EXPECT_EQ(app::programFolder("/opt/game/bin/ovoro"), std::filesystem::path("/opt/game/bin"));
  // A user data folder that is given is used as it is.
  EXPECT_EQ(app::userDataFolder("/tmp/given"), "/tmp/given");
}

}  // namespace
