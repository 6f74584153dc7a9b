// Trace rows, state loading and comparison, and pokes on small rows written in the tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/state_fields.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace {

using app::TraceRow;

// Builds a step row at frame 10 with pad1 0 plus the given members; a row that fails to parse
// fails the test and yields a default TraceRow.
TraceRow row(const std::string& members) {
  std::string error;
  std::optional<TraceRow> parsed = app::parseTraceRow(
      R"({"kind":"step","frame":10,"pad1":0)" + (members.empty() ? "" : "," + members) + "}",
      "state.jsonl", 1, error);
  EXPECT_TRUE(parsed) << error;
  return parsed ? *parsed : TraceRow();
}

// Repeats a two-digit pair, so hexOf(992, "3f") is 1984 characters standing for 992 bytes.
std::string hexOf(size_t count, const char* pair) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += pair;
  return text;
}

TEST(TraceState, LoadsByteArraysAndScalarsAndComparesLowerCaseHex) {
  sim::GameState state;
  // One row loads both the byte array, from its hex text, and the scalar lives.
  app::loadTraceState(row(R"("objects":")" + hexOf(992, "3f") + R"(","lives":4)"), state);
  EXPECT_EQ(state.objects.size(), 992u);
  EXPECT_EQ(state.objects[991], 0x3F);
  EXPECT_EQ(state.lives, 4);
  // The same bytes in lower-case hex compare equal; the false third argument keeps lives among the
  // compared fields.
  EXPECT_TRUE(app::compareTraceState(state, row(R"("objects":")" + hexOf(992, "3f") + "\""), false)
                  .empty());

  // Upper-case digits in the row differ from the state's lower-case text at byte 0.
  std::vector<std::string> upper =
      app::compareTraceState(state, row(R"("objects":")" + hexOf(992, "3F") + "\""), false);
  ASSERT_EQ(upper.size(), 1u);
  // The comparison is on text, not bytes, so 3F against the port's 3f differs at byte 0; the
  // message shows eight bytes from each side.
  EXPECT_EQ(upper[0],
            "objects first difference at byte 0: port 3f3f3f3f3f3f3f3f original "
            "3F3F3F3F3F3F3F3F");

  // A row longer than the state: the difference is where the state's text ends, port empty.
  std::vector<std::string> longer =
      app::compareTraceState(state, row(R"("objects":")" + hexOf(993, "3f") + "\""), false);
  ASSERT_EQ(longer.size(), 1u);
  // With 993 bytes against 992, the texts part at byte 992, where the port has nothing left to
  // show.
  EXPECT_EQ(longer[0], "objects first difference at byte 992: port  original 3f");
}

TEST(TraceState, SkipsLivesOnRequestAndNeverComparesUnmirroredFields) {
  sim::GameState state;
  state.lives = 2;
  const TraceRow lives = row(R"("lives":3)");
  // A true third argument skips lives, so the same mismatch of 2 against 3 then gives no line.
  EXPECT_EQ(app::compareTraceState(state, lives, false),
            std::vector<std::string>{"lives port 2 original 3"});
  EXPECT_TRUE(app::compareTraceState(state, lives, true).empty());

  const sim::StateField* cursor = sim::findStateField("menu_cursor");
  ASSERT_NE(cursor, nullptr);
  // menu_cursor has flag 0: a row's value loads into the state, but compareTraceState passes over
  // it, so 3 against the default state shows no difference.
  ASSERT_EQ(cursor->flag, 0);
  const TraceRow menu = row(R"("menu_cursor":3)");
  sim::GameState loaded;
  app::loadTraceState(menu, loaded);
  EXPECT_EQ(loaded.menu_cursor, 3);
  EXPECT_TRUE(app::compareTraceState(state, menu, false).empty());
}

TEST(TraceState, LoadedRowsMustHoldWholeArrays) {
  // inventory must be loaded whole, 10 bytes; four hex digits give only 2 and the problem names
  // both counts, while an empty text means the row can load.
  EXPECT_EQ(app::loadProblem(row(R"("inventory":"00ff")")), "\"inventory\" holds 2 bytes, not 10");
  EXPECT_EQ(app::loadProblem(row(R"("inventory":")" + hexOf(10, "ff") + R"(","lives":1)")), "");
}

TEST(TraceState, HexTextAsTheRomViewReadsIt) {
  // Two digits make a byte and an odd last digit is dropped, so "abc" gives one byte and "a" none;
  // a non-hex digit yields no value at all.
  EXPECT_EQ(app::hexToBytes("abc"), std::vector<uint8_t>{0xAB});
  EXPECT_EQ(app::hexToBytes("a"), std::vector<uint8_t>{});
  EXPECT_FALSE(app::hexToBytes("zz00"));
}

TEST(Pokes, ParseTheItemsInOrderAndSkipThoseWithoutTwoColons) {
  std::string error;
  std::vector<std::string> skipped;
  // Items are split at commas; abc, the empty item and x:y lack two colons, so they are handed
  // back in skipped, in order, without setting error. The 0x prefix in 7:0xff82ce is accepted.
  std::vector<app::Fixture> pokes =
      app::parsePokes("5:FFAC62:01,abc,7:0xff82ce:01,,x:y", error, &skipped);
  EXPECT_EQ(error, "");
  ASSERT_EQ(pokes.size(), 2u);
  EXPECT_EQ(skipped, (std::vector<std::string>{"abc", "", "x:y"}));
  // The replays name every skipped item in one line on standard error, and go on.
  std::vector<app::Fixture> pending;
  // pendingPokes reports every skipped item in one standard-error line and still keeps the one
  // good poke; a text with nothing skipped prints nothing.
  EXPECT_EQ(testsupport::stderrOf(
                [&] { EXPECT_TRUE(app::pendingPokes("garbage,5:FF8148:01,x:y", 0, pending)); }),
            "--poke: skipped \"garbage\", \"x:y\" (an item is FRAME:ADDRESS:BYTES)\n");
  EXPECT_EQ(pending.size(), 1u);
  EXPECT_EQ(testsupport::stderrOf([&] { app::pendingPokes("5:FF8148:01", 0, pending); }), "");
  EXPECT_EQ(pokes[0].frame, 5);
  EXPECT_EQ(pokes[0].address, 0xFFAC62u);
  EXPECT_EQ(pokes[1].address, 0xFF82CEu);
  EXPECT_EQ(pokes[1].bytes, std::vector<uint8_t>{1});
  EXPECT_TRUE(app::parsePokes("", error).empty());

  struct Bad {
    const char* text;
    const char* error;
  };
  // Frame and address must each fit 64 bits, so twenty decimal digits or seventeen hex digits
  // fail, as does a non-hex digit in the bytes; each error quotes the whole item.
  for (const Bad& bad : {
           Bad{"x5:FF8148:01",
               "--poke: the frame of \"x5:FF8148:01\" is not a 64-bit decimal number"},
           Bad{"99999999999999999999:FF8148:01",
               "--poke: the frame of \"99999999999999999999:FF8148:01\" is not a 64-bit decimal "
               "number"},
           Bad{"5:FF81G8:01",
               "--poke: the address of \"5:FF81G8:01\" is not a 64-bit hexadecimal "
               "number"},
           Bad{"5:1FFFFFFFFFFFFFFFF:01",
               "--poke: the address of \"5:1FFFFFFFFFFFFFFFF:01\" is not a 64-bit hexadecimal "
               "number"},
           Bad{"5:FF8148:0g", "--poke: the bytes of \"5:FF8148:0g\" are not hexadecimal"},
       }) {
    app::parsePokes(bad.text, error);
    EXPECT_EQ(error, bad.error) << bad.text;
  }
}

TEST(Pokes, WriteWholeFieldsBigEndianAndNothingThatStraddles) {
  struct Case {
    const char* poke;
    bool fits;
    int64_t lives;
  };
  // lives starts as 0x102 in each case. Two bytes at FF8148 replace it whole (3), and one byte at
  // FF8149 replaces only the low byte (0x105). A start at FF8147 reaches outside the field and is
  // refused, an empty byte list fits and changes nothing, and where address plus length wraps past
  // 2^64 nothing fits.
  for (const Case& c : {
           Case{"1200:FF8148:0003", true, 3},
           Case{"1200:FF8149:05", true, 0x105},
           Case{"1200:FF8147:0102", false, 0x102},
           Case{"1200:FF8148:", true, 0x102},
           // The sum address + bytes wraps past 2^64: it must not fit any field.
           Case{"1200:FFFFFFFFFFFFFFFF:0102", false, 0x102},
           Case{"1200:FFFFFFFFFFFFFFFE:0102", false, 0x102},
       }) {
    std::string error;
    std::vector<app::Fixture> pokes = app::parsePokes(c.poke, error);
    ASSERT_EQ(pokes.size(), 1u) << c.poke << error;
    sim::GameState state;
    state.lives = 0x102;
    const sim::GameState before = state;
    EXPECT_EQ(app::applyFixture(pokes[0], state), c.fits) << c.poke;
    EXPECT_EQ(state.lives, c.lives) << c.poke;
    // A refused poke must leave the other fields untouched as well.
    if (!c.fits) {
      EXPECT_EQ(state.objects, before.objects) << c.poke;
    }
  }

  sim::GameState state;
  std::string error;
  // FFAC63 lands at objects[1], so the two bytes fill objects[1] and objects[2].
  ASSERT_TRUE(app::applyFixture(app::parsePokes("1:FFAC63:0102", error)[0], state));
  EXPECT_EQ(state.objects[1], 1);
  EXPECT_EQ(state.objects[2], 2);
  // A byte array a row left short takes no poke beyond its length.
  state.objects.resize(2);
  // With objects cut to 2 bytes, index 2 lies past its end, and the whole poke is refused.
  EXPECT_FALSE(app::applyFixture(app::parsePokes("1:FFAC63:0102", error)[0], state));
}

// A poke is due when its frame is at most one past the current frame: 11 at 10 is due, 12 is not.
// The INT64 cases show the test holds at both ends of the range without the +1 overflowing.
TEST(Pokes, DueWithoutOverflow) {
  EXPECT_TRUE(app::pokeDue({11, 0, {}}, 10));
  EXPECT_FALSE(app::pokeDue({12, 0, {}}, 10));
  EXPECT_TRUE(app::pokeDue({INT64_MIN, 0, {}}, INT64_MIN));
  EXPECT_TRUE(app::pokeDue({INT64_MAX, 0, {}}, INT64_MAX));
  EXPECT_FALSE(app::pokeDue({INT64_MAX, 0, {}}, INT64_MIN));
}

TEST(TraceRows, ReadStepRowsWithTheirLinesAndSkipLinesThatAreNotJson) {
  testsupport::TempDir dir;
  const auto path = dir.write("state.jsonl",
                              "{\"kind\":\"step\",\"frame\":1,\"pad1\":0}\n"
                              "{\"kind\":\"note\"}\n"
                              "\n"
                              "{\"frame\":5}\n"
                              "{\"kind\":\"step\",\"frame\":2,\"pad1\":257,\"pc\":\"01297E\","
                              "\"screen_panels\":4}\n"
                              "{\"kind\":\"step\",\"frame\":3,\"pa");
  app::TraceRows rows;
  const std::string warnings = testsupport::stderrOf([&] { rows = app::readTraceRows(path); });
  EXPECT_TRUE(rows.ok()) << rows.error;
  ASSERT_EQ(rows.steps.size(), 2u);
  // Each step keeps its file line, here 5; its pad1 of 257 comes back from pad() as 1.
  EXPECT_EQ(rows.steps[1].line(), 5u);
  EXPECT_EQ(rows.steps[1].pad(), 1);
  EXPECT_EQ(rows.steps[1].pc(), "01297E");
  EXPECT_EQ(rows.steps[1].screenPanels(), 4);
  EXPECT_EQ(warnings,
            path.string() + ":3: not JSON, skipped\n" + path.string() + ":6: not JSON, skipped\n");
  EXPECT_FALSE(app::readTraceRows(dir / "missing.jsonl").opened);
}

// Each bad row follows a good one, so every error must begin with the path and :2:. Integers must
// fit a signed 64-bit value, so 2^64-1 fails, and screen_panels and screen_phases must lie in
// 0..65535.
TEST(TraceRows, MalformedRowsNameTheirFileAndLine) {
  testsupport::TempDir dir;
  struct Case {
    const char* row;
    const char* error;
  };
  for (const Case& c : {
           Case{R"(["step"])", "not a JSON object"},
           Case{R"({"kind":1})", "\"kind\" is not a text"},
           Case{R"({"kind":"step","pad1":0})", "\"frame\" is missing"},
           Case{R"({"kind":"step","frame":"1","pad1":0})", "\"frame\" is not a 64-bit integer"},
           Case{R"({"kind":"step","frame":1,"pad1":0.5})", "\"pad1\" is not a 64-bit integer"},
           Case{R"({"kind":"step","frame":1,"pad1":0,"pc":12})", "\"pc\" is not a text"},
           Case{R"({"kind":"step","frame":1,"pad1":0,"lives":"3"})",
                "\"lives\" is not a 64-bit integer"},
           Case{R"({"kind":"step","frame":1,"pad1":0,"lives":18446744073709551615})",
                "\"lives\" is not a 64-bit integer"},
           Case{R"({"kind":"step","frame":1,"pad1":0,"objects":"0x"})",
                "\"objects\" is not hexadecimal text"},
           Case{R"({"kind":"step","frame":1,"pad1":0,"objects":5})", "\"objects\" is not a text"},
           Case{R"({"kind":"step","frame":1,"pad1":0,"screen_panels":65536})",
                "\"screen_panels\" 65536 is outside 0..65535"},
           Case{R"({"kind":"step","frame":1,"pad1":0,"screen_phases":-1})",
                "\"screen_phases\" -1 is outside 0..65535"},
           Case{R"({"kind":"step","frame":1,"pad1":0,"screen_phases":4294967295})",
                "\"screen_phases\" 4294967295 is outside 0..65535"},
       }) {
    const std::filesystem::path path = dir.write(
        "t.jsonl", std::string("{\"kind\":\"step\",\"frame\":0,\"pad1\":0}\n") + c.row + "\n");
    app::TraceRows rows = app::readTraceRows(path);
    EXPECT_EQ(rows.error, path.string() + ":2: " + c.error) << c.row;
  }
  // 65535, the top of that range, loads, and a file whose only line has no line break is still
  // read.
  app::TraceRows fine = app::readTraceRows(
      dir.write("t.jsonl", R"({"kind":"step","frame":1,"pad1":0,"screen_phases":65535})"));
  EXPECT_TRUE(fine.ok());
  EXPECT_EQ(fine.steps.at(0).screenPhases(), 65535);
}

}  // namespace
