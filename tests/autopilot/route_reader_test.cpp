// The route reader: command lines with their pads, counts, conditions, via areas and collect's
// words; the lines it refuses with their messages; line numbers that count comments; an "at"
// whose ROM rectangle was not exported refused when the route is read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autopilot/search_fixture.h"
#include "tools/autopilot/route.h"

namespace {

using searchtest::demo;

struct GoodLine {
  const char* line;
  const char* word;
  int pad;
  int64_t count;
  std::vector<const char*> conditions;  // names, in order
  std::vector<int64_t> areas;
  const char* args;
};

TEST(RouteReader, ReadsTheCommandLines) {
  ASSERT_NE(demo(), nullptr);
  const GoodLine lines[] = {
      {"hold R for 30", "hold", 0x08, 30, {}, {}, ""},
      {"hold L+C until x<100", "hold", 0x24, -1, {"x"}, {}, ""},
      {"hold up+right+A 3", "hold", 0x49, 3, {}, {}, ""},
      {"wait until screen", "wait", 0, -1, {"screen"}, {}, ""},
      {"wait 50", "wait", 0, 50, {}, {}, ""},
      {"press A 5", "press", 0x40, 5, {}, {}, ""},
      {"press S", "press", 0x80, -1, {}, {}, ""},
      {"press none", "press", 0, -1, {}, {}, ""},
      {"reach area=3 x>100 via 2 4 nodes=5", "reach", 0, -1, {"area", "x", "nodes"}, {2, 4}, ""},
      // The word that ends a list is read as what it is.
      {"reach x>200 via 22 007 x<0", "reach", 0, -1, {"x", "x"}, {22, 7}, ""},
      {"reach x>200 via !air", "reach", 0, -1, {"x", "air"}, {}, ""},
      {"mark here via 3", "mark", 0, -1, {}, {3}, "here"},
      {"reach x>100 and !air", "reach", 0, -1, {"x", "air"}, {}, ""},
      {"pick 7 x>10", "pick", 0, 7, {"x"}, {}, ""},
      {"collect skip 3 try", "collect", 0, -1, {}, {~int64_t{3}}, " try"},
      {"collect skip 3 4 x<5 skip 9 lives>0",
       "collect",
       0,
       -1,
       {"x", "lives"},
       {~int64_t{3}, ~int64_t{4}, ~int64_t{9}},
       ""},
      {"collect x<500 try", "collect", 0, -1, {"x"}, {}, " try"},
      {"sub  cart 2  ", "sub", 0, -1, {}, {}, "cart 2"},
      {"show x y lift3 # a look", "show", 0, -1, {}, {}, "x y lift3"},
  };
  for (const GoodLine& expected : lines) {
    SCOPED_TRACE(expected.line);
    app::RouteCommand command;
    std::string error;
    bool bad = true;
    ASSERT_TRUE(app::parseRouteLine(expected.line, 4, demo()->rom, command, error, bad)) << error;
    EXPECT_FALSE(bad);
    EXPECT_EQ(command.line, 4);
    EXPECT_EQ(command.word, expected.word);
    EXPECT_EQ(command.pad, expected.pad);
    EXPECT_EQ(command.count, expected.count);
    std::vector<std::string> names;
    for (const app::Condition& condition : command.conditions) names.push_back(condition.name);
    EXPECT_EQ(names,
              std::vector<std::string>(expected.conditions.begin(), expected.conditions.end()));
    EXPECT_EQ(command.areas, expected.areas);
    EXPECT_EQ(command.args, expected.args);
  }
}

TEST(RouteReader, KeepsTheTextWithoutCommentAndTrailingBlanks) {
  ASSERT_NE(demo(), nullptr);
  app::RouteCommand command;
  std::string error;
  bool bad = false;
  ASSERT_TRUE(app::parseRouteLine("  wait 5   # later\r", 1, demo()->rom, command, error, bad));
  EXPECT_EQ(command.text, "  wait 5");
  EXPECT_FALSE(app::parseRouteLine("   # only a comment", 2, demo()->rom, command, error, bad));
  EXPECT_FALSE(bad);
}

TEST(RouteReader, RefusesBadLinesWithTheirMessages) {
  ASSERT_NE(demo(), nullptr);
  const std::pair<const char*, const char*> lines[] = {
      {"hold R", "hold needs 'for N' or 'until'"},
      {"jump 3", "unknown command 'jump'"},
      {"pick 7 12", "unknown condition '12'"},
      {"reach x>3 flying", "unknown condition 'flying'"},
      {"reach !flying", "unknown condition 'flying'"},
      {"hold Q for 3", "bad command"},
      {"wait for ten", "bad number 'ten'"},
      {"reach x<abc", "bad number in 'x<abc'"},
      {"reach x<", "bad number in 'x<'"},
      {"reach x<99999999999999999999", "bad number in 'x<99999999999999999999'"},
      {"reach x>1 via 99999999999999999999", "bad number '99999999999999999999'"},
      // A negative area would read as a skipped star, a negative star as an area.
      {"collect via -5", "bad number '-5'"},
      {"collect skip -3", "bad number '-3'"},
      {"collect skip 99999999999999999999", "bad number '99999999999999999999'"},
      // A list's numbers are read as counts are: a sign, or anything but digits after a digit,
      // makes a bad number; a word that ends the list is read as what it is.
      {"reach x>3 via 5 +7", "bad number '+7'"},
      {"reach x>3 via 5 7 -0", "bad number '-0'"},
      {"reach x>3 via 5 0x5", "bad number '0x5'"},
      {"reach x>3 via +5", "bad number '+5'"},
      {"collect skip +5", "bad number '+5'"},
      {"reach x>200 via 22 flying", "unknown condition 'flying'"},
      {"collect skip 3 flying", "unknown condition 'flying'"},
      // The commands that name an object need its number.
      {"pick", "pick needs an object's number"},
      {"pick x>3", "pick needs an object's number"},
      {"front", "front needs an object's number"},
      {"drop dropat=0x2772", "drop needs an object's number"},
      // A press of no pad and a sub-game of no kind would do nothing the line could mean.
      {"press", "press needs a pad"},
      {"press via 3", "press needs a pad"},
      {"sub", "sub needs a sub-game's kind"},
      {"sub   ", "sub needs a sub-game's kind"},
      {"press A 16777217", "the count 16777217 is too large"},
      {"wait 99999999999999999999", "the count 99999999999999999999 is too large"},
      {"leave 20000000", "the count 20000000 is too large"},
  };
  for (const auto& [line, message] : lines) {
    SCOPED_TRACE(line);
    app::RouteReading reading =
        app::parseRoute(std::string("# first\n\n") + line + "\n", demo()->rom);
    EXPECT_EQ(reading.badLine, 3);
    EXPECT_EQ(reading.error, message);
    EXPECT_TRUE(reading.commands.empty());
  }
  // The largest count a recording can hold is taken.
  EXPECT_EQ(app::parseRoute("wait 16777216\n", demo()->rom).badLine, 0);
}

TEST(RouteReader, LineNumbersCountEveryLine) {
  ASSERT_NE(demo(), nullptr);
  const std::string route = "# 1\n# 2\n\n# 4\n   \n# 6\npress A\r\nwait 3\n";
  app::RouteReading reading = app::parseRoute(route, demo()->rom);
  ASSERT_EQ(reading.commands.size(), 2u);
  EXPECT_EQ(reading.commands[0].line, 7);
  EXPECT_EQ(reading.commands[0].text, "press A");
  EXPECT_EQ(reading.commands[1].line, 8);
}

TEST(RouteReader, RefusesAnAtWhoseRectangleWasNotExported) {
  const searchtest::DemoData* data = demo();
  ASSERT_NE(data, nullptr);
  // An exported rectangle and an address whose 8 bytes are not all exported.
  uint32_t exported = 0, missing = 0;
  for (uint32_t a = 0; a + 8 <= sim::RomView::kSize; ++a) {
    bool all = true;
    for (uint32_t i = 0; i < 8; ++i) all = all && data->rom.exported[a + i] != 0;
    if (all && exported == 0) exported = a;
    if (!all && data->rom.exported[a] != 0 && missing == 0) missing = a;
  }
  ASSERT_NE(exported, 0u);
  ASSERT_NE(missing, 0u);
  char good[64], bad[64], past[64];
  std::snprintf(good, sizeof good, "reach at=0x%X", exported);
  std::snprintf(bad, sizeof bad, "drop 3 !dropat=%u stand", missing);
  std::snprintf(past, sizeof past, "hold R until at=0x%X", sim::RomView::kSize - 4);
  EXPECT_EQ(app::parseRoute(good, data->rom).badLine, 0);
  app::RouteReading reading = app::parseRoute(bad, data->rom);
  EXPECT_EQ(reading.badLine, 1);
  EXPECT_EQ(reading.error,
            "the rectangle of '!dropat=" + std::to_string(missing) + "' was not exported");
  reading = app::parseRoute(past, data->rom);
  EXPECT_EQ(reading.badLine, 1);
  EXPECT_NE(reading.error.find("'at=0x"), std::string::npos) << reading.error;
  // Reading the route recorded no failed read.
  EXPECT_FALSE(data->rom.readFailed());
}

}  // namespace
