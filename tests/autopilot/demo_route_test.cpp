// The demo world's route (tools/demodata/playthrough_route.txt) with its committed cache: copies
// of both in a temporary folder replay every command from the cache, search nothing, and play
// without a stop or a lost life, and write the watch demo's recording (assets/demo/playthrough.txt)
// byte for byte. After a change to the demo world or the program that moves the
// hero elsewhere, the cache's entries no longer fit and this fails: solve the route again (see
// tools/demodata/README.md) and commit its cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/recording.h"
#include "autopilot/search_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/autopilot/autopilot.h"

namespace {

using searchtest::demo;

TEST(DemoRoute, ItsCacheReplaysEveryCommandWithoutASearch) {
  ASSERT_NE(demo(), nullptr);
  const std::filesystem::path source = std::filesystem::path(OVORO_SOURCE_DIR) / "tools/demodata";
  testsupport::TempDir folder;
  const std::string route = testsupport::slurp(source / "playthrough_route.txt");
  ASSERT_FALSE(route.empty());
  folder.write("route.txt", route);
  folder.write("route.txt.cache", testsupport::slurp(source / "playthrough_route.txt.cache"));

  int status = -1;
  std::string err;
  const std::string out = testsupport::stdoutOf([&] {
    err = testsupport::stderrOf([&] {
      status = app::runAutopilot(demo()->world, demo()->rom, folder / "route.txt",
                                 folder / "rec.txt", "", "", {});
    });
  });
  ASSERT_EQ(status, 0) << out << err;
  EXPECT_EQ(out.find("  search: "), std::string::npos) << out;
  EXPECT_EQ(out.find("subgame search: "), std::string::npos) << out;
  EXPECT_EQ(out.find("no longer fit"), std::string::npos) << out;

  std::optional<app::InputRecording> recording = app::readRecording(folder / "rec.txt");
  ASSERT_TRUE(recording);
  EXPECT_EQ(recording->lives, 2);
  // Every command's line shows the header's two lives.
  EXPECT_EQ(out.find(" lives 1 "), std::string::npos) << out;
  EXPECT_EQ(out.find(" lives 0 "), std::string::npos) << out;
  // The shipped watch demo is this recording.
  EXPECT_TRUE(
      testsupport::slurp(folder / "rec.txt") ==
      testsupport::slurp(std::filesystem::path(OVORO_SOURCE_DIR) / "assets/demo/playthrough.txt"))
      << "assets/demo/playthrough.txt is not the route's recording; record it again (see "
         "tools/demodata/README.md)";
}

}  // namespace
