// The route cache's file: an entry per line written in the map's order and read back; damaged
// lines skipped before anything is sized by them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/recording.h"
#include "support/temp_dir.h"
#include "tools/autopilot/route.h"

namespace {

TEST(RouteCache, RoundTrip) {
  app::RouteCache cache;
  cache[{0xAB, "press A"}] = {0x40, 0x40, 0x00, 0x00};
  cache[{0xAB, "mark"}] = {};
  cache[{0xFFFFFFFFFFFFFFFFULL, "  hold R\tfor 3"}] = {0x08, 0x08, 0x08, 0xFF};
  cache[{0x1, "wait 1"}] = {0x00};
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
  EXPECT_TRUE(app::readCache(app::cachePathOf(route)).empty());
  ASSERT_TRUE(app::writeCache(app::cachePathOf(route), cache));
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
  EXPECT_EQ(cache.at({2, "one byte words"}), std::vector<uint8_t>({0x01}));
  EXPECT_EQ(cache.at({3, "the longest"}).size(), static_cast<size_t>(app::kMaxRecordingTicks));
  // "\r" after the runs is a blank between words.
  EXPECT_EQ(app::parseCache("2\ta\t7f 7F*0002 \r\n").at({2, "a"}),
            std::vector<uint8_t>({0x7F, 0x7F, 0x7F}));
}

}  // namespace
