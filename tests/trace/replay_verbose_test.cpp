// "--verbose" in every replay the program runs: the main-game replay, --game, --live, --new-game,
// --menus, --subgame and --recording each print "frame F ok" for every step they matched, frames
// rising, as many as their PASS line counts; without it none.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/demo_data.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

// The recorder program is looked for in the build folder that OVORO_BINARY_DIR names; it writes
// the trace that most of the replays below read.
const std::filesystem::path kRecorder =
    std::filesystem::path(OVORO_BINARY_DIR) / "ovoro_trace_recorder";
// The menu and subgame traces are not recorded here but read from fixture folders under the demo
// data.
const std::filesystem::path kFixtures = testsupport::kDemoData / "tests/trace/fixtures";

// The numbers of the PASS line, in order.
std::vector<long> passNumbers(const std::string& out) {
  // Stays empty when the output holds no PASS line; the counting lambdas below call at() on it, so
  // such a run fails the test by exception.
  std::vector<long> numbers;
  const size_t pass = out.find("PASS: ");
  if (pass == std::string::npos) return numbers;
  // Only the PASS line itself is scanned: with no line break after it, find gives npos and substr
  // stops at the end of the text.
  const std::string line = out.substr(pass, out.find('\n', pass) - pass);
  static const std::regex kNumber("[0-9]+");
  // Every run of digits counts, so "PASS: 40 steps match (225 fields)" gives {40, 225}.
  for (auto it = std::sregex_iterator(line.begin(), line.end(), kNumber);
       it != std::sregex_iterator(); ++it) {
    numbers.push_back(std::stol(it->str()));
  }
  return numbers;
}

TEST(ReplayVerbose, EveryReplayPrintsALineForEveryMatchedStep) {
  testsupport::TempDir dir;
  const std::filesystem::path walk = dir / "walk";
  // One recording serves five of the replays: a new game driven by the script for 50 ticks, with
  // its inputs saved to inputs.txt for --recording to replay.
  const testsupport::ProgramRun made = testsupport::runProgram(
      kRecorder, {"--data", testsupport::kDemoData.string(), "--out", walk.string(), "--new-game",
                  "--script", "1:08,30:48,31:08", "--answer-screens", "--ticks", "50", "--inputs",
                  (walk / "inputs.txt").string()});
  ASSERT_EQ(made.status, 0) << made.err;

  struct Replay {
    const char* what;
    std::filesystem::path trace;
    std::vector<std::string> words;
    // The matched steps the PASS line counts.
    std::function<long(const std::vector<long>&)> matched;
  };
  const auto first = [](const std::vector<long>& n) { return n.at(0); };
  // These replays are held to the sum of the PASS line's first two numbers.
  const auto stepsAndFrames = [](const std::vector<long>& n) { return n.at(0) + n.at(1); };
  // --new-game is held to exactly one ok line whatever its PASS line holds.
  const Replay replays[] = {
      {"the main-game replay", walk, {}, first},
      {"--game", walk, {"--game"}, stepsAndFrames},
      {"--live", walk, {"--live"}, stepsAndFrames},
      {"--new-game", walk, {"--new-game"}, [](const std::vector<long>&) { return 1L; }},
      {"--recording", walk, {"--recording", (walk / "inputs.txt").string()}, stepsAndFrames},
      {"--menus", kFixtures / "menus", {"--menus"}, first},
      {"--subgame", kFixtures / "subgame5", {"--subgame"}, first},
  };
  // regex_match must cover the whole line, so a line holding more than "frame F ok" is not
  // counted.
  static const std::regex kOk("frame ([0-9]+) ok");
  for (const Replay& replay : replays) {
    for (const bool verbose : {false, true}) {
      // Names the replay and mode in any failure raised during this pass.
      SCOPED_TRACE(std::string(replay.what) + (verbose ? " --verbose" : ""));
      std::vector<std::string> args = {"--data", testsupport::kDemoData.string(), "--replay",
                                       replay.trace.string()};
      args.insert(args.end(), replay.words.begin(), replay.words.end());
      if (verbose) args.push_back("--verbose");
      const testsupport::ProgramRun run = testsupport::runProgram(testsupport::ovoroBinary(), args);
      ASSERT_EQ(run.status, 0) << run.out << run.err;
      std::vector<long> frames;
      for (const std::string& line : testsupport::linesOf(run.out)) {
        std::smatch match;
        if (std::regex_match(line, match, kOk)) frames.push_back(std::stol(match[1]));
      }
      // Without --verbose, no ok line may appear at all.
      if (!verbose) {
        EXPECT_TRUE(frames.empty()) << run.out;
        continue;
      }
      // With --verbose, the ok lines must number what the replay's PASS line counts, and their
      // frames must strictly rise, so no frame is reported twice.
      EXPECT_EQ(static_cast<long>(frames.size()), replay.matched(passNumbers(run.out))) << run.out;
      for (size_t i = 1; i < frames.size(); ++i) EXPECT_LT(frames[i - 1], frames[i]) << run.out;
    }
  }
}

}  // namespace
