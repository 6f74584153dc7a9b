// The route cache's file: an entry per line written in the map's order and read back; damaged
// lines skipped; entries kept as their runs, whatever lengths they claim; a file that exists and
// cannot be read refused with one line naming it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/recording.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/unreadable_paths.h"
#include "tools/autopilot/route.h"

namespace {

TEST(RouteCache, RoundTrip) {
  app::RouteCache cache;
  cache[{0xAB, "press A"}] = {{0x40, 2}, {0x00, 2}};
  cache[{0xAB, "mark"}] = {};
  cache[{0xFFFFFFFFFFFFFFFFULL, "  hold R\tfor 3"}] = {{0x08, 3}, {0xFF, 1}};
  cache[{0x1, "wait 1"}] = {{0x00, 1}};
  const std::string text = app::formatCache(cache);
  EXPECT_EQ(text,
            "0000000000000001\twait 1\t00*1 \n"
            "00000000000000ab\tmark\t\n"
            "00000000000000ab\tpress A\t40*2 00*2 \n"
            "ffffffffffffffff\t  hold R\tfor 3\t08*3 FF*1 \n");
  EXPECT_EQ(app::parseCache(text), cache);

  testsupport::TempDir folder;
  const std::filesystem::path route = folder / "r.txt";
  EXPECT_EQ(app::cachePathOf(route), folder / "r.txt.cache");
  EXPECT_EQ(app::readCache(app::cachePathOf(route)), app::RouteCache{});
  ASSERT_TRUE(app::writeCache(testsupport::checkedOutput(app::cachePathOf(route)), cache));
  EXPECT_EQ(app::readCache(app::cachePathOf(route)), cache);
}

TEST(RouteCache, SkipsDamagedLines) {
  const std::string text =
      "no tabs at all\n"
      "00000000000000ab\tonly one tab\n"
      "zz\tbad fingerprint\t00*1 \n"
      "00000000000000000001\ttoo long a fingerprint\t00*1 \n"
      "1\tsizes a hundred gigabytes\t00*99999999999 \n"
      "1\tpast the longest recording\t00*16777216 01*1 \n"
      "1\tnot a length\t00*1x \n"
      "1\tno length\t00* \n"
      "1\tnot a pad\t0G*2 \n"
      "1\ta pad too wide\t100*2 \n"
      "2\tone byte words\t7f 7F*0002 \r\n"
      "3\tthe longest\t00*16777216 \n"
      "2\tone byte words\t01 \n";
  const app::RouteCache cache = app::parseCache(text);
  ASSERT_EQ(cache.size(), 2u);
  // A later line with the same key replaces the earlier one.
  EXPECT_EQ(cache.at({2, "one byte words"}), app::PadRuns({{0x01, 1}}));
  EXPECT_EQ(cache.at({3, "the longest"}),
            app::PadRuns({{0x00, static_cast<uint32_t>(app::kMaxRecordingTicks)}}));
  // "\r" after the runs is a blank between words; runs of one byte are joined, empty ones dropped.
  EXPECT_EQ(app::parseCache("2\ta\t7f 7F*0002 01*0 7F \r\n").at({2, "a"}),
            app::PadRuns({{0x7F, 4}}));
}

// Each line may claim the longest recording; the lines are kept as their runs (a few bytes each,
// not 16 MiB) and written back as they were.
TEST(RouteCache, KeepsTheRunsOfEveryLineWithoutSizingThem) {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%016x\twait %d\t00*16777216 \n", i + 1, i);
    text += line;
  }
  const app::RouteCache cache = app::parseCache(text);
  ASSERT_EQ(cache.size(), 200u);
  for (const auto& [key, runs] : cache) {
    ASSERT_EQ(runs, app::PadRuns({{0x00, 16777216}})) << key.text;
  }
  EXPECT_EQ(app::formatCache(cache), text);
}

// A missing cache is an empty one without a line; one that exists and is not a readable file of
// at most the cache's limit gives nothing, at once, after one line naming it with why and saying
// that nothing is reused or stored until it is removed.
TEST(RouteCache, RefusesAFileItCannotRead) {
  testsupport::TempDir folder;
  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling.cache");
  const std::string err = testsupport::stderrOf([&] {
    EXPECT_EQ(app::readCache(folder / "none.cache"), app::RouteCache{});
    EXPECT_EQ(app::readCache(folder / "dangling.cache"), app::RouteCache{});
  });
  EXPECT_EQ(err, "");
  for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
    SCOPED_TRACE(kind.what);
    const std::filesystem::path path = folder / (std::string(kind.what) + ".cache");
    ASSERT_TRUE(kind.make(path));
    const std::string line = testsupport::stderrOf([&] { EXPECT_FALSE(app::readCache(path)); });
    EXPECT_EQ(line, "[error] " + path.string() + kind.why(app::kCacheFileLimit) +
                        "; nothing is reused or stored until it is removed\n");
  }
}

}  // namespace
