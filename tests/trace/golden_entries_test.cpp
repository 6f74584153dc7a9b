// What stands at a golden's name, to the recorder and to the replay alike (`setEntryAt`): a
// regular file (or a link to one) is a golden, nothing there (or a link that leads nowhere) is
// none, and anything else (a folder, a pipe, a link to a folder) is no golden yet takes a
// golden's place. The recorder refuses every entry at a golden's name before it writes anything,
// with one line saying which kind it is; the replay compares a golden, passes over a name with
// nothing there and fails on anything else with a line naming it. So a trace the recorder made
// passes its own replay, and a folder at a golden's name no longer lets the one pass and the
// other fail.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/demo_data.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

const std::filesystem::path kRecorder =
    std::filesystem::path(OVORO_BINARY_DIR) / "ovoro_trace_recorder";

// The walk of a new game to the right, 50 ticks, a golden every 5 steps (row_00006, row_00011,
// ... row_00046): row_00013 is a golden's name the recorder does not write.
testsupport::ProgramRun record(const std::filesystem::path& trace,
                               const std::filesystem::path& frames) {
  return testsupport::runProgram(
      kRecorder,
      {"--data", testsupport::kDemoData.string(), "--out", trace.string(), "--frames",
       frames.string(), "--every", "5", "--new-game", "--script", "1:08", "--ticks", "50"});
}

testsupport::ProgramRun replay(const std::filesystem::path& trace,
                               const std::filesystem::path& frames) {
  return testsupport::runProgram(testsupport::ovoroBinary(),
                                 {"--data", testsupport::kDemoData.string(), "--replay",
                                  trace.string(), "--frames", frames.string()});
}

std::vector<std::string> errorLines(const std::string& err) {
  std::vector<std::string> lines;
  for (const std::string& line : testsupport::linesOf(err)) {
    if (line.rfind("[info] ", 0) != 0) lines.push_back(line);
  }
  return lines;
}

enum class Kind { kGolden, kNone, kOther };

// A path beside the folder of `at` (a link to a name inside the folder of outputs would make two
// outputs one file, which the output check refuses first).
std::filesystem::path beside(const std::filesystem::path& at, const char* name) {
  return at.parent_path().string() + "." + name;
}

struct Entry {
  const char* what;
  Kind kind;
  // Makes the entry at `at`; `golden` is a regular golden's picture elsewhere to lead to.
  std::function<void(const std::filesystem::path& at, const std::filesystem::path& golden)> make;
};

const std::vector<Entry>& entries() {
  namespace fs = std::filesystem;
  static const std::vector<Entry> kEntries = {
      {"a regular file", Kind::kGolden,
       [](const fs::path& at, const fs::path& golden) { fs::copy_file(golden, at); }},
      {"a link to a regular file", Kind::kGolden,
       [](const fs::path& at, const fs::path& golden) { fs::create_symlink(golden, at); }},
      {"a link that leads nowhere", Kind::kNone,
       [](const fs::path& at, const fs::path&) { fs::create_symlink(beside(at, "gone"), at); }},
      {"a folder", Kind::kOther,
       [](const fs::path& at, const fs::path&) { fs::create_directories(at); }},
      {"a link to a folder", Kind::kOther,
       [](const fs::path& at, const fs::path&) {
         fs::create_directories(beside(at, "folder"));
         fs::create_symlink(beside(at, "folder"), at);
       }},
      {"a pipe", Kind::kOther,
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
  };
  return kEntries;
}

TEST(GoldenEntries, TheRecorderAndTheReplayTakeTheSameEntriesForGoldens) {
  testsupport::TempDir dir;
  // A clean recording and its goldens, whose row_00011.png the entries stand in for.
  const std::filesystem::path trace = dir / "trace";
  const std::filesystem::path goldens = dir / "goldens";
  testsupport::ProgramRun run = record(trace, goldens);
  ASSERT_EQ(run.status, 0) << run.err;
  run = replay(trace, goldens);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_NE(run.out.find("PASS: 49 steps match (225 fields), 9 frames equal"), std::string::npos)
      << run.out;
  const std::filesystem::path picture = dir / "row_00011.png";
  std::filesystem::copy_file(goldens / "row_00011.png", picture);

  int n = 0;
  for (const Entry& entry : entries()) {
    SCOPED_TRACE(entry.what);
    const std::filesystem::path case_ = dir / ("case" + std::to_string(n++));

    // The recorder, with the entry at a golden's name it would not even write.
    const std::filesystem::path frames = case_ / "frames";
    std::filesystem::create_directories(frames);
    entry.make(frames / "row_00013.png", picture);
    run = record(case_ / "trace", frames);
    const std::vector<std::string> errors = errorLines(run.err);
    if (entry.kind == Kind::kNone) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(errors.empty()) << run.err;
      EXPECT_FALSE(std::filesystem::exists(beside(frames / "row_00013.png", "gone")));
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      const std::string refusal =
          entry.kind == Kind::kGolden
              ? " holds the goldens of another run (row_00013.png): record into a folder "
                "without goldens"
              : " holds row_00013.png, which has the name of one of the goldens but is not a "
                "regular file: record into a folder without goldens";
      EXPECT_EQ(errors, std::vector<std::string>{"[error] " + frames.string() + refusal});
      EXPECT_FALSE(std::filesystem::exists(case_ / "trace"));
    }

    // The replay of the clean recording, with the entry in its golden's place.
    const std::filesystem::path copy = case_ / "goldens";
    std::filesystem::copy(goldens, copy);
    std::filesystem::remove(copy / "row_00011.png");
    entry.make(copy / "row_00011.png", picture);
    run = replay(trace, copy);
    switch (entry.kind) {
      case Kind::kGolden:
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(", 9 frames equal"), std::string::npos) << run.out;
        break;
      case Kind::kNone:  // the picture is not compared, the others are
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find(", 8 frames equal"), std::string::npos) << run.out;
        break;
      case Kind::kOther:
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "FRAME row_00011: " + (copy / "row_00011.png").string() +
                               " is not a regular file\n");
        break;
    }
  }
}

}  // namespace
