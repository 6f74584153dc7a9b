// The calls log and the sprite log read line by line, with their malformed rows.
#include <gtest/gtest.h>

#include <string>

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/trace/trace_logs.h"

namespace {

// Nine lines give seven calls: the non-JSON line is reported and the row without D0 is dropped,
// while the frame-1 row stays in calls even though it comes before every step.
TEST(TraceLogs, CallsGiveEachStepsSoundRequests) {
  testsupport::TempDir dir;
  const auto path = dir.write("calls.jsonl",
                              "{\"frame\":1,\"addr\":\"739A4\",\"D0\":\"5\"}\n"  // before any step
                              "{\"frame\":2,\"addr\":\"506\",\"D0\":\"0\"}\n"
                              "{\"frame\":2,\"addr\":\"739A8\",\"D0\":\"10017\"}\n"
                              "{\"frame\":2,\"addr\":\"739A4\",\"D0\":\"3\",\"ret\":\"739B2\"}\n"
                              "{\"frame\":2,\"addr\":\"739AC\"}\n"  // no D0: skipped
                              "not json\n"
                              "{\"frame\":3,\"addr\":\"506\",\"D0\":\"0\"}\n"
                              "{\"frame\":3,\"addr\":\"739B0\",\"D0\":\"0\"}\n"
                              "{\"frame\":3,\"addr\":\"739B4\",\"D0\":\"0\"}\n");
  app::TraceCalls calls;
  const std::string err =
      testsupport::stderrOf([&] { calls = app::readTraceCalls(path, app::LogRows::kReport); });
  ASSERT_TRUE(calls.ok()) << calls.error;
  EXPECT_EQ(err, path.string() + ":6: not JSON, skipped\n");
  ASSERT_EQ(calls.calls.size(), 7u);
  // Steps begin at frames 2 and 3, where the 506 rows stand; the frame-1 row comes before any step
  // and joins none.
  const app::SoundSteps steps = app::soundSteps(calls.calls);
  ASSERT_EQ(steps.commands.size(), 2u);
  EXPECT_EQ(steps.startFrames, (std::vector<int64_t>{2, 3}));
  ASSERT_EQ(steps.commands[0].size(), 1u);  // the driver's own call is left out
  // Of frame 2's rows only the 739A8 one becomes a command: its D0 of 10017 comes out as number
  // 0x17, with kind 1.
  EXPECT_EQ(steps.commands[0][0].kind, 1);
  EXPECT_EQ(steps.commands[0][0].number, 0x17u);
  ASSERT_EQ(steps.commands[1].size(), 2u);
  // Frame 3 gives two commands; the second, from the 739B4 row, has kind 3, which formatSoundCalls
  // prints as resume.
  EXPECT_EQ(steps.commands[1][1].kind, 3);
}

TEST(TraceLogs, MalformedRowsAreReportedByTheReplaysAndSkippedByTheSoundTools) {
  for (const char* row : {R"({"addr":"506","D0":"0"})", R"({"frame":"1","addr":"506","D0":"0"})",
                          R"({"frame":1,"addr":"50G","D0":"0"})",
                          R"({"frame":1,"addr":"506","D0":"11112222333344445"})",
                          R"({"frame":1,"addr":"506","D0":"0","ret":7})"}) {
    testsupport::TempDir dir;
    const auto path = dir.write(
        "calls.jsonl", std::string("{\"frame\":1,\"addr\":\"506\",\"D0\":\"0\"}\n") + row + "\n");
    const app::TraceCalls reported = app::readTraceCalls(path, app::LogRows::kReport);
    EXPECT_EQ(reported.error.rfind(path.string() + ":2: ", 0), 0u) << row << reported.error;
    const app::TraceCalls skipped = app::readTraceCalls(path, app::LogRows::kSkip);
    EXPECT_TRUE(skipped.ok()) << row;
    EXPECT_EQ(skipped.calls.size(), 1u) << row;
  }
}

TEST(TraceLogs, SpriteLogRowsOfOneFrameAddUp) {
  testsupport::TempDir dir;
  const auto path = dir.write("sprites.jsonl",
                              "{\"frame\":4,\"calls\":[[1,2,3,16,\"2FF0\"]]}\n"
                              "{\"frame\":4,\"calls\":[[-5,6,-2,0,\"0\"]]}\n"
                              "{\"frame\":5,\"calls\":[]}\n");
  const app::SpriteLogRead log = app::readSpriteLog(path);
  ASSERT_TRUE(log.ok()) << log.error;
  // Both frame-4 rows add into one list of two calls; a call's third member is its frame and its
  // last, hex text, is its address.
  ASSERT_EQ(log.byFrame.at(4).size(), 2u);
  EXPECT_EQ(log.byFrame.at(4)[0].address, 0x2FF0);
  EXPECT_EQ(log.byFrame.at(4)[1].frame, -2);
  // A row with no calls still enters its frame, so at(5) finds an empty list rather than throwing.
  EXPECT_TRUE(log.byFrame.at(5).empty());

  for (const char* row :
       {R"({"calls":[]})", R"({"frame":1,"calls":{}})", R"({"frame":1,"calls":[[1,2,3,4]]})",
        R"({"frame":1,"calls":[[1,2,3,4,5]]})", R"({"frame":1,"calls":[[1,2,"3",4,"0"]]})",
        R"([1])"}) {
    const auto bad = dir.write("bad.jsonl", std::string(row) + "\n");
    EXPECT_EQ(app::readSpriteLog(bad).error.rfind(bad.string() + ":1: ", 0), 0u) << row;
  }
  // A missing file is not reported as a bad row; it only leaves opened false.
  EXPECT_FALSE(app::readSpriteLog(dir / "missing.jsonl").opened);
}

}  // namespace
