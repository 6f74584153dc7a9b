// The demo check on the demo data: playing a recording's ticks, and the check's lines and verdict
// on altered copies of the watch demo's recording.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_game.h"
#include "app/recording.h"
#include "support/demo_data.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/checks/demo_check.h"

namespace {

// A path relative to a data root: check() writes its text there inside a folder of its own, so
// checkDemo reads the altered recording, while shippedLines() reads the same path under the demo
// data.
constexpr const char* kPlaythrough = "assets/demo/playthrough.txt";

// status stays -1 unless checkDemo returns, so a run that never set it cannot pass for 0 or 1.
struct CheckRun {
  int status = -1;
  std::string out;
};

class DemoCheck : public testing::Test {
 protected:
  void SetUp() override {
    data = testsupport::demoData();
    // An assertion in SetUp ends the test here, before any body dereferences data.
    ASSERT_TRUE(data);
  }

  // The check over a data root whose recording is the text given.
  CheckRun check(const std::string& recording) {
    testsupport::TempDir root;
    root.write(kPlaythrough, recording);
    CheckRun run;
    run.out = testsupport::stdoutOf(
        [&] { run.status = app::checkDemo(data->world, *data->romView, root.path()); });
    return run;
  }

  // The shipped recording's lines.
  static std::vector<std::string> shippedLines() {
    return testsupport::linesOf(testsupport::slurp(testsupport::kDemoData / kPlaythrough));
  }

  std::optional<Data> data;
};

TEST_F(DemoCheck, AFirstTickOfAnotherKindStopsBeforeAnyTickRuns) {
  app::InputRecording recording;
  recording.lives = 2;
  recording.frameCount = 1000;
  // A new game's first step is an S, so the W is refused at tick 1 and no tick counts.
  recording.ticks = {app::InputRecording::makeTick('W', 0), app::InputRecording::makeTick('S', 0)};
  auto simulation = std::make_unique<sim::Simulation>(data->world, *data->romView);
  ASSERT_TRUE(app::startDemoGame(*simulation, data->world, *data->romView, recording));
  const app::RecordingRun run = app::playRecordingTicks(*simulation, recording);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.ticks, 0);
  EXPECT_EQ(run.error, "tick 1 is a W in the recording, the game runs a S");
}

TEST_F(DemoCheck, EveryTickOfTheRecordingRunsFromItsFrameCount) {
  app::InputRecording recording;
  recording.lives = 2;
  recording.frameCount = 1000;
  recording.ticks.assign(30, app::InputRecording::makeTick('S', 0x08));
  auto simulation = std::make_unique<sim::Simulation>(data->world, *data->romView);
  ASSERT_TRUE(app::startDemoGame(*simulation, data->world, *data->romView, recording));
  const app::RecordingRun run = app::playRecordingTicks(*simulation, recording);
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.ticks, 30);
  // The game starts at the recording's frame count: 1000 plus the 30 ticks played gives 1030.
  EXPECT_EQ(simulation->tickNumber, 1030);
}

TEST_F(DemoCheck, TheFirstTickOfAnotherKindFailsBothRuns) {
  // The first change line's kind S made W.
  std::string text;
  bool changed = false;
  for (const std::string& line : shippedLines()) {
    std::string copy = line;
    // Only the first line beginning "1 S " changes; index 2 is its kind letter, so "1 S 00"
    // becomes "1 W 00".
    if (!changed && copy.rfind("1 S ", 0) == 0) {
      copy[2] = 'W';
      changed = true;
    }
    text += copy + "\n";
  }
  ASSERT_TRUE(changed);
  const CheckRun run = check(text);
  EXPECT_EQ(run.status, 1);
  std::istringstream lines(run.out);
  std::string demo;
  std::getline(lines, demo);
  EXPECT_EQ(demo.rfind("demo: 0 of ", 0), 0u) << demo;
  // The fresh run and the run after a whole game fail at the same tick, and the verdict line
  // follows both.
  EXPECT_NE(run.out.find("\nFAIL: tick 1 is a W in the recording, the game runs a S\n"
                         "FAIL after a whole game: tick 1 is a W in the recording, the game runs "
                         "a S\nFAIL\n"),
            std::string::npos)
      << run.out;
}

TEST_F(DemoCheck, ARecordingCutShortFailsWithTheStarsLeftShown) {
  // The shipped recording ended after 300 ticks, before the last star.
  std::string text;
  for (const std::string& line : shippedLines()) {
    // Everything from the old end line on is dropped, so the only end line is the one appended
    // below.
    if (line.rfind("end ", 0) == 0) break;
    int tick = 0;
    // sscanf returns 1 only for lines that begin with a number, so header and comment lines are
    // kept; change lines past tick 300 are dropped.
    if (std::sscanf(line.c_str(), "%d", &tick) == 1 && tick > 300) break;
    text += line + "\n";
  }
  // The end line claims 300 ticks, so the run reports 300 of 300 even though stars remain.
  text += "end 300 cut\n";
  const CheckRun run = check(text);
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> printed = testsupport::linesOf(run.out);
  ASSERT_EQ(printed.size(), 3u) << run.out;
  EXPECT_EQ(printed[0].rfind("demo: 300 of 300 ticks; stars left ", 0), 0u) << printed[0];
  // A missing "stars left 0," shows that at least one star was still left.
  EXPECT_EQ(printed[0].find("stars left 0,"), std::string::npos) << printed[0];
  EXPECT_EQ(
      printed[1],
      "after a whole game (300 ticks first): 300 ticks; 0 field(s) differ from the fresh run");
  EXPECT_EQ(printed[2], "FAIL");
}

TEST_F(DemoCheck, AnUnreadableRecordingFailsBeforeAnyLine) {
  testsupport::TempDir root;
  CheckRun run;
  // The folder holds no recording, so the read fails; stderrOf keeps its message out of the test's
  // output and stdout stays empty.
  testsupport::stderrOf([&] {
    run.out = testsupport::stdoutOf(
        [&] { run.status = app::checkDemo(data->world, *data->romView, root.path()); });
  });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
}

// The shipped playthrough (the autopilot's demo route recorded) takes every star.
TEST_F(DemoCheck, TheShippedPlaythroughPasses) {
  CheckRun run;
  // The real demo data root, so the shipped recording itself is checked.
  run.out = testsupport::stdoutOf(
      [&] { run.status = app::checkDemo(data->world, *data->romView, testsupport::kDemoData); });
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(run.out.ends_with(
      "the demo plays to its end, every star taken, no life lost, whatever was played before\n"))
      << run.out;
}

}  // namespace
