// An input recording named on the command line that is missing or cannot be read (a folder, a
// pipe, a link to /dev/zero, a file past the recordings' limit) ends the run with one line naming
// it and status 2, whichever program and mode reads it: the game's --playback, the bot's --prefix,
// the recorder's --playback and the replay's --recording. The line is the reader's own, with
// nothing added after it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/unreadable_paths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = OVORO_SOURCE_DIR;
const fs::path kRecorder = fs::path(OVORO_BINARY_DIR) / "ovoro_trace_recorder";

// The lines of both outputs but the progress lines ("[info] ...").
std::vector<std::string> saidLines(const testsupport::ProgramRun& run) {
  std::vector<std::string> lines;
  for (const std::string* text : {&run.out, &run.err}) {
    for (const std::string& line : testsupport::linesOf(*text)) {
      if (line.rfind("[info] ", 0) != 0) lines.push_back(line);
    }
  }
  return lines;
}

TEST(RunInputs, AnInputRecordingThatCannotBeReadHasOneLineNamingIt) {
  testsupport::TempDir dir;
  // A trace for the replay to play the recording against.
  testsupport::ProgramRun made = testsupport::runProgram(
      kRecorder, {"--data", kSource.string(), "--out", (dir / "trace").string(), "--new-game",
                  "--script", "1:08", "--ticks", "5"});
  ASSERT_EQ(made.status, 0) << made.err;
  struct Reader {
    const char* what;
    fs::path program;
    std::vector<std::string> before;  // the words before the recording's path
    std::vector<std::string> after;
  };
  const Reader readers[] = {
      {"the game's --playback",
       testsupport::ovoroBinary(),
       {"--user", (dir / "user").string(), "--playback"},
       {"--quit-after-frames", "1"}},
      {"the bot's --prefix",
       testsupport::ovoroBinary(),
       {"--bot", "1", "--out", (dir / "bot.txt").string(), "--prefix"},
       {}},
      {"the recorder's --playback",
       kRecorder,
       {"--out", (dir / "recorded").string(), "--playback"},
       {}},
      {"the replay's --recording",
       testsupport::ovoroBinary(),
       {"--replay", (dir / "trace").string(), "--recording"},
       {}},
  };
  struct Input {
    std::string what;
    fs::path path;
    std::string line;  // the one line said
  };
  std::vector<Input> inputs;
  const fs::path missing = dir / "missing.txt";
  inputs.push_back({"missing", missing, ""});
  for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
    const fs::path path = dir / "inputs" / kind.what;
    ASSERT_TRUE(kind.make(path));
    inputs.push_back({kind.what, path, path.string() + kind.why(kRecordingFileLimit)});
  }
  for (const Reader& reader : readers) {
    for (const Input& input : inputs) {
      SCOPED_TRACE(std::string(reader.what) + ", " + input.what);
      std::vector<std::string> args = {"--data", kSource.string()};
      args.insert(args.end(), reader.before.begin(), reader.before.end());
      args.push_back(input.path.string());
      args.insert(args.end(), reader.after.begin(), reader.after.end());
      const testsupport::ProgramRun run = testsupport::runProgram(reader.program, args);
      EXPECT_EQ(run.status, 2);
      const std::vector<std::string> lines = saidLines(run);
      ASSERT_EQ(lines.size(), 1u) << run.out << run.err;
      // The replay names its inputs on standard output, as it does the trace's files; the others
      // log them.
      if (input.line.empty()) {
        EXPECT_NE(lines[0].find(input.path.string()), std::string::npos) << lines[0];
      } else {
        EXPECT_TRUE(lines[0].ends_with(input.line)) << lines[0];
      }
    }
  }
  EXPECT_FALSE(fs::exists(dir / "bot.txt"));
  EXPECT_FALSE(fs::exists(dir / "recorded"));
}

}  // namespace
