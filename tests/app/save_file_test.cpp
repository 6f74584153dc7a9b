/*
 * Exercises the save writer and reader as a pair: a state is written through a checked output,
 * read back with readSave and compared row by row against the state field table. A state with a
 * distinct value in every row proves the round trip, and the written text is checked for its
 * compact, key-ordered, lower-case form. Hand-written texts probe which inputs read and which are
 * refused, with the reason string each refusal reports and the log line it may print. Blocked
 * paths show that a failed write leaves the earlier save in place and no temporary file behind.
 */
#include "app/save_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <limits>
#include <string>

#include "sim/state_fields.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using sim::GameState;
using sim::StateField;
using testsupport::stderrOf;
using testsupport::TempDir;

// A state where every row holds a value of its own: scalars across the whole 64-bit range, byte
// arrays with every byte value.
GameState variedState() {
  GameState state;
  // A linear congruential step per row gives each row its own value, so a reader that swapped or
  // dropped two fields would be caught.
  uint64_t seed = 0x9E3779B97F4A7C15u;
  for (const StateField& row : sim::stateFieldTable()) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    if (row.isScalar()) {
      row.scalarIn(state) = static_cast<int64_t>(seed);
    } else {
      sim::Bytes& bytes = row.bytesIn(state);
      // The shift binds tighter than the xor, so each byte is (seed >> 8) ^ i truncated;
      // consecutive indexes within a run of 256 get distinct bytes.
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(seed >> 8 ^ i);
    }
  }
  // Set after the loop, so these three rows override the values drawn for them.
  state.area = 21;
  // The int64 extremes check that neither end of the range is clipped or lost on the way through
  // text.
  state.lives = std::numeric_limits<int64_t>::min();
  state.score = std::numeric_limits<int64_t>::max();
  return state;
}

// Compares through the table's sameIn so that every row counts and a failure names the row.
void expectSameState(const GameState& a, const GameState& b) {
  for (const StateField& row : sim::stateFieldTable()) {
    EXPECT_TRUE(row.sameIn(a, b)) << row.name;
  }
}

// A save's text with the given "state" members and top-level members.
std::string saveText(const std::string& state,
                     const std::string& top = R"("format": "ovoro-save", "version": 1)") {
  // Always includes saved_at 5, which is why the reading cases built with it expect a savedAt of
  // 5.
  return "{" + top + R"(, "saved_at": 5, "state": {)" + state + "}}";
}

// Repeats the two-character pair once per byte, giving 2 * bytes characters, the exact length a
// byte array of that size needs.
std::string hexOf(size_t bytes, const char* pair) {
  std::string text;
  for (size_t i = 0; i < bytes; ++i) text += pair;
  return text;
}

TEST(SaveFile, ARoundTripGivesTheStateAndTheTime) {
  TempDir dir;
  const GameState state = variedState();
  const auto path = dir / "saves/slot_3.json";  // the folder is made
  std::string log = stderrOf(
      [&] { ASSERT_TRUE(app::writeSave(testsupport::checkedOutput(path), state, 1781234567)); });
  EXPECT_EQ(log, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "saves/slot_3.json.tmp"));

  // Compact, members in key order, byte arrays in lower case.
  const std::string text = testsupport::slurp(path);
  // The first state key appearing right after saved_at shows the members are sorted at every
  // level.
  EXPECT_EQ(text.rfind(R"({"format":"ovoro-save","saved_at":1781234567,"state":{"a0_anim1":")", 0),
            0u)
      << text.substr(0, 80);
  // The last 14 characters are the state object's closing brace plus the version member, which
  // sorts last.
  EXPECT_EQ(text.substr(text.size() - 14), R"(},"version":1})");
  EXPECT_EQ(text.find_first_of(" \n"), std::string::npos);
  // The minimum is written as a plain decimal, not wrapped to an unsigned form.
  EXPECT_NE(text.find("\"lives\":-9223372036854775808,"), std::string::npos);
  EXPECT_EQ(text.find_first_of("ABCDEF"), std::string::npos);

  // A successful read leaves the reason string as it found it, so the sentinel text must survive.
  std::string why = "untouched";
  auto read = app::readSave(path, &why);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(why, "untouched");
  EXPECT_EQ(read->savedAt, 1781234567);
  expectSameState(read->state, state);

  // Writing again replaces the save whole.
  GameState other;
  other.area = 7;
  // A negative time is accepted and comes back unchanged.
  ASSERT_TRUE(app::writeSave(testsupport::checkedOutput(path), other, -1));
  // A null reason pointer is allowed when the caller does not need the reason.
  read = app::readSave(path, nullptr);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->savedAt, -1);
  expectSameState(read->state, other);
}

TEST(SaveFile, FormsThatRead) {
  const StateField* objects = sim::findStateField("objects");
  ASSERT_NE(objects, nullptr);
  struct Case {
    const char* what;
    std::string text;
    void (*expect)(GameState&);
    int64_t savedAt;
  };
  // Each expected state starts from a default GameState, so rows absent from the text must come
  // back at their defaults.
  const Case cases[] = {
      {"only the area", saveText(R"("area": 12)"), [](GameState& s) { s.area = 12; }, 5},
      {"upper-case hexadecimal",
       saveText(R"("area": 3, "objects": ")" + hexOf(objects->size, "aB") + "\""),
       [](GameState& s) {
         s.area = 3;
         // Mixed-case "aB" pairs show that upper-case digits read even though the writer only
         // emits lower case.
         s.objects.assign(s.objects.size(), 0xAB);
       },
       5},
      {"unsigned and negative integers",
       saveText(R"("area": 0, "x": 18446744073709551615, "y": -2)"),
       [](GameState& s) {
         // The unsigned maximum wraps into the int64 row as -1 instead of being refused.
         s.x = -1;
         s.y = -2;
       },
       5},
      {"names that are no field are ignored", saveText(R"("area": 1, "no_such_field": "zz")"),
       [](GameState& s) { s.area = 1; }, 5},
      {"no saved_at", R"({"format": "ovoro-save", "version": 1, "state": {"area": 2}})",
       [](GameState& s) { s.area = 2; }, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = dir.write("save.json", c.text);
    GameState expected;
    c.expect(expected);
    std::string log = stderrOf([&] {
      auto read = app::readSave(path, nullptr);
      ASSERT_TRUE(read.has_value());
      EXPECT_EQ(read->savedAt, c.savedAt);
      expectSameState(read->state, expected);
    });
    EXPECT_EQ(log, "");
  }
}

TEST(SaveFile, FormsThatDoNotRead) {
  const StateField* objects = sim::findStateField("objects");
  const std::string objectsHex = hexOf(objects->size, "00");
  // Only byte-array rows log a line naming the field; a bad scalar, version or format is refused
  // silently.
  const std::string fieldLine = ": the field objects is not readable\n";
  struct Case {
    const char* what;
    std::string text;
    const char* why;
    std::string logEnd;  // how the log ends ("" for no line)
  };
  // Version problems report "version" only when the member is missing or a different integer; a
  // version given as text or as 1.0 is "unreadable", and a wrong format is reported before a wrong
  // version.
  const Case cases[] = {
      {"a byte array one character short",
       saveText(R"("area": 1, "objects": ")" + objectsHex.substr(1) + "\""), "unreadable",
       fieldLine},
      {"a byte array one byte long", saveText(R"("area": 1, "objects": ")" + objectsHex + "00\""),
       "unreadable", fieldLine},
      {"a non-hexadecimal character",
       saveText(R"("area": 1, "objects": "0g)" + objectsHex.substr(2) + "\""), "unreadable",
       fieldLine},
      {"a byte array as a number", saveText(R"("area": 1, "objects": 0)"), "unreadable", fieldLine},
      {"a scalar given as 1.5", saveText(R"("area": 1, "lives": 1.5)"), "unreadable", ""},
      {"a scalar given as \"7\"", saveText(R"("area": 1, "lives": "7")"), "unreadable", ""},
      {"an area given as null", saveText(R"("area": null)"), "unreadable", ""},
      {"version 2", saveText(R"("area": 1)", R"("format": "ovoro-save", "version": 2)"), "version",
       ""},
      {"no version", saveText(R"("area": 1)", R"("format": "ovoro-save", "vers": 1)"), "version",
       ""},
      {"version as text", saveText(R"("area": 1)", R"("format": "ovoro-save", "version": "1")"),
       "unreadable", ""},
      {"version 1.0", saveText(R"("area": 1)", R"("format": "ovoro-save", "version": 1.0)"),
       "unreadable", ""},
      {"a settings file", saveText(R"("area": 1)", R"("format": "ovoro-settings", "version": 1)"),
       "unreadable", ""},
      {"a format of another kind", saveText(R"("area": 1)", R"("format": 1, "version": 1)"),
       "unreadable", ""},
      {"a wrong format before a wrong version",
       saveText(R"("area": 1)", R"("format": "x", "version": 2)"), "unreadable", ""},
      {"saved_at as text",
       R"({"format": "ovoro-save", "version": 1, "saved_at": "5", "state": {"area": 1}})",
       "unreadable", ""},
      {"no area", saveText(R"("x": 1)"), "unreadable", ""},
      {"a state that is no object",
       R"({"format": "ovoro-save", "version": 1, "saved_at": 5, "state": [1]})", "unreadable", ""},
      {"no state", R"({"format": "ovoro-save", "version": 1})", "unreadable", ""},
      {"not JSON", "{\"format\": \"ovoro-save\"", "unreadable", ""},
      {"not an object", "[]", "unreadable", ""},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto path = dir.write("save.json", c.text);
    std::string why;
    std::string log = stderrOf([&] { EXPECT_FALSE(app::readSave(path, &why).has_value()); });
    EXPECT_EQ(why, c.why);
    if (c.logEnd.empty()) {
      EXPECT_EQ(log, "");
    } else {
      // The log must be exactly one error line made of the path and the field's complaint.
      EXPECT_EQ(log, "[error] " + path.string() + c.logEnd);
    }
  }
}

TEST(SaveFile, MissingAndUnreadablePaths) {
  TempDir dir;
  std::string why;
  std::string log = stderrOf([&] {
    EXPECT_FALSE(app::readSave(dir / "nothing.json", &why).has_value());
    EXPECT_EQ(why, "missing");
    why.clear();
    // An empty path is treated like a file that does not exist.
    EXPECT_FALSE(app::readSave("", &why).has_value());
    EXPECT_EQ(why, "missing");
  });
  EXPECT_EQ(log, "");

  // A folder exists but cannot be read as text: the reader's own line.
  std::filesystem::create_directories(dir / "folder.json");
  log = stderrOf([&] { EXPECT_FALSE(app::readSave(dir / "folder.json", &why).has_value()); });
  EXPECT_EQ(why, "unreadable");
  // Only the presence of the path is checked, since the line's wording comes from the file reader.
  EXPECT_NE(log.find((dir / "folder.json").string()), std::string::npos) << log;
}

TEST(SaveFile, AFailedWriteLeavesThePreviousSave) {
  TempDir dir;
  const auto path = dir / "quicksave.json";
  GameState first;
  first.area = 4;
  // This first save, with time 100, is what both failed writes below must leave intact.
  ASSERT_TRUE(app::writeSave(testsupport::checkedOutput(path), first, 100));

  // A folder where the file writer's temporary file goes: the write fails before the save is
  // touched.
  const std::filesystem::path part = path.string() + ".part" + std::to_string(::getpid());
  std::filesystem::create_directories(part / "inside");
  GameState second = variedState();
  std::string log = stderrOf(
      [&] { EXPECT_FALSE(app::writeSave(testsupport::checkedOutput(path), second, 200)); });
  // Searched for rather than matched whole, since the writer may log other lines before this one.
  EXPECT_NE(log.find("[error] cannot write " + path.string() + "\n"), std::string::npos) << log;
  auto read = app::readSave(path, nullptr);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->savedAt, 100);
  expectSameState(read->state, first);

  // A folder at the save path itself: the move into its place fails, and no temporary file stays.
  std::filesystem::remove_all(part);
  const auto blocked = dir / "blocked.json";
  // A non-empty folder at the target cannot be replaced by the final move.
  std::filesystem::create_directories(blocked / "inside");
  log = stderrOf(
      [&] { EXPECT_FALSE(app::writeSave(testsupport::checkedOutput(blocked), second, 300)); });
  EXPECT_EQ(log, "[error] cannot write " + blocked.string() + "\n");
  // The temporary file made for the blocked write must have been removed after the failed move.
  EXPECT_TRUE(testsupport::partFilesIn(dir.path()).empty());
}

}  // namespace
