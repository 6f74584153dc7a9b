// The README against the program: its option tables name every option the command line knows,
// each once, and the examples whose output it shows (the autopilot's route with its summary, log
// and states table, and the bot's summary line) print and write those lines when run as written
// on the checkout's data. The examples read the demo world, so a change to the world shows here
// as a README to bring up to date.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "support/demo_data.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::linesOf;
using testsupport::slurp;

const fs::path kReadme = fs::path(OVORO_SOURCE_DIR) / "README.md";

using Block = std::vector<std::string>;

// The README's code blocks (runs of lines indented by four spaces), without the indent, in order.
std::vector<Block> codeBlocks() {
  std::vector<Block> blocks;
  bool inBlock = false;
  for (const std::string& line : linesOf(slurp(kReadme))) {
    if (line.rfind("    ", 0) == 0) {
      if (!inBlock) blocks.emplace_back();
      blocks.back().push_back(line.substr(4));
      inBlock = true;
    } else {
      inBlock = false;
    }
  }
  return blocks;
}

// The index of the block whose first line begins with the text; blocks.size() when none does.
size_t blockStartingWith(const std::vector<Block>& blocks, const std::string& text) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (!blocks[i].empty() && blocks[i][0].rfind(text, 0) == 0) return i;
  }
  return blocks.size();
}

// The README's examples write into /tmp; the tests run them in a folder of their own, in which
// "/tmp/" stands for that folder.
std::string inFolder(std::string text, const fs::path& folder) {
  const std::string scratch = "/tmp/";
  const std::string own = folder.string() + "/";
  for (size_t at = text.find(scratch); at != std::string::npos; at = text.find(scratch, at)) {
    text.replace(at, scratch.size(), own);
    at += own.size();
  }
  return text;
}

// The words of a command after its program, its lines joined where they end in a backslash.
std::vector<std::string> argumentsOf(const Block& command) {
  std::string line;
  for (const std::string& part : command) {
    line += part;
    if (line.empty() || line.back() != '\\') break;
    line.back() = ' ';
  }
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  in >> word;  // ./build/ovoro
  while (in >> word) words.push_back(word);
  return words;
}

// The same with "/tmp/" standing for the folder.
std::vector<std::string> argumentsOf(const Block& command, const fs::path& folder) {
  std::vector<std::string> words = argumentsOf(command);
  for (std::string& word : words) word = inFolder(word, folder);
  return words;
}

std::string joined(const Block& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The data section's word on the exported tables: without assets/data/rule_tables.json the game
// and the modes that step it end with status 2; without assets/data/subgames/ they play (the game
// and the bot end with 0, the menu check passes), each missing table named at the start.
TEST(Readme, TheModesNeedTheTablesTheDataSectionSays) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  struct Case {
    const char* removed;
    int status;
    const char* line;
  };
  for (const Case& c : {Case{"assets/data/rule_tables.json", 2, "rule_tables.json"},
                        Case{"assets/data/subgames", 0, "subgames/sub2_screen.bin"}}) {
    testsupport::TempDir dir;
    const fs::path data = testsupport::copyDemoData(dir / "data");
    fs::remove_all(data / c.removed);
    const std::vector<std::vector<std::string>> modes = {
        {"--user", (dir / "user").string(), "--quit-after-frames", "20"},
        {"--bot", "3", "--ticks", "300", "--out", (dir / "bot.txt").string()},
        {"--check-menu"},
    };
    for (const std::vector<std::string>& mode : modes) {
      SCOPED_TRACE(std::string(c.removed) + " " + mode[0]);
      std::vector<std::string> args = {"--data", data.string()};
      args.insert(args.end(), mode.begin(), mode.end());
      const testsupport::ProgramRun run = testsupport::runProgram(testsupport::ovoroBinary(), args);
      EXPECT_EQ(run.status, c.status) << run.out << run.err;
      EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
    }
  }
}

// The option tables are the tables whose first column is headed "option"; each row names one.
// The clean-up lines, run in a folder of their own with HOME there, remove the per-user folder and
// the maker's folder around it (once empty), and keep another program's folder of the same maker.
TEST(Readme, TheCleanUpLinesLeaveNoEmptyFolder) {
  const std::vector<Block> blocks = codeBlocks();
  const size_t at = blockStartingWith(blocks, "rm -rf build/");
  ASSERT_LT(at, blocks.size());
  std::string script;
  for (const std::string& line : blocks[at]) {
    // Only removals, so that running them here cannot do anything else.
    ASSERT_TRUE(line.starts_with("rm -rf ") || line.starts_with("rmdir ")) << line;
    script += line + "\n";
  }
  for (const bool another : {false, true}) {
    SCOPED_TRACE(another ? "another program of the maker" : "the game alone");
    testsupport::TempDir home;
    home.write("build/CMakeCache.txt", "");
    home.write(".local/share/Brightwell/OvoroQuest/ovoro.log", "a log");
    if (another) home.write(".local/share/Brightwell/Other/file", "kept");
    const testsupport::ProgramRun run = testsupport::runProgram(
        "/bin/sh", {"-c", "HOME=\"$0\"\n" + script, home.path().string()}, home.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(home / "build"));
    EXPECT_FALSE(fs::exists(home / ".local/share/Brightwell/OvoroQuest"));
    EXPECT_EQ(fs::exists(home / ".local/share/Brightwell"), another);
  }
}

TEST(Readme, TheOptionTablesNameEveryOptionOnce) {
  std::map<std::string, int> listed;
  bool inTable = false;
  for (const std::string& line : linesOf(slurp(kReadme))) {
    if (line.rfind("| option |", 0) == 0) inTable = true;
    if (line.rfind("|", 0) != 0) inTable = false;
    if (!inTable || line.rfind("| `--", 0) != 0) continue;
    const size_t end = line.find('`', 3);
    ASSERT_NE(end, std::string::npos) << line;
    ++listed[line.substr(3, end - 3)];
  }
  ASSERT_FALSE(listed.empty()) << "no option table in " << kReadme;
  std::vector<std::string> known = app::optionNames();
  for (const std::string& name : known) EXPECT_EQ(listed[name], 1) << name;
  for (const auto& [name, count] : listed) {
    EXPECT_NE(std::find(known.begin(), known.end(), name), known.end())
        << name << " is in the README but not on the command line";
  }
}

// Every example of the program names what it writes in /tmp, so that running the README's
// examples leaves the checkout as it was.
TEST(Readme, TheExamplesWriteIntoTmp) {
  const std::vector<std::string> writers = {"--out",       "--log",   "--states",
                                            "--sound-wav", "--video", "--user"};
  int examples = 0;
  for (const Block& block : codeBlocks()) {
    for (size_t i = 0; i < block.size(); ++i) {
      if (block[i].rfind("./build/ovoro ", 0) != 0) continue;
      ++examples;
      const std::vector<std::string> words =
          argumentsOf(Block(block.begin() + long(i), block.end()));
      for (size_t w = 0; w < words.size(); ++w) {
        size_t named = w + 1;  // the word naming what the option writes
        if (words[w] == "--z80-trace") {
          named = w + 2;
        } else if (std::find(writers.begin(), writers.end(), words[w]) == writers.end()) {
          continue;
        }
        ASSERT_LT(named, words.size()) << block[i];
        EXPECT_EQ(words[named].rfind("/tmp/", 0), 0u) << block[i];
      }
    }
  }
  EXPECT_GT(examples, 0);
}

// The example's run in a folder of its own, with the route saved there as the README says.
TEST(Readme, TheAutopilotExamplePrintsAndWritesWhatTheReadmeShows) {
  const std::vector<Block> blocks = codeBlocks();
  const size_t route = blockStartingWith(blocks, "# the first area");
  const size_t command = blockStartingWith(blocks, "./build/ovoro --autopilot ");
  ASSERT_LT(route, blocks.size());
  ASSERT_LT(command + 3, blocks.size());
  const Block& output = blocks[command + 1];
  const Block& log = blocks[command + 2];
  const Block& states = blocks[command + 3];

  testsupport::TempDir dir;
  dir.write("route.txt", joined(blocks[route]));
  testsupport::ProgramRun run = testsupport::runProgram(
      testsupport::ovoroBinary(), argumentsOf(blocks[command], dir.path()), dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, inFolder(joined(output), dir.path()));
  EXPECT_EQ(slurp(dir / "route.log"), joined(log));
  const std::vector<std::string> table = linesOf(slurp(dir / "route.states"));
  ASSERT_GE(table.size(), states.size());
  EXPECT_EQ(joined(Block(table.begin(), table.begin() + long(states.size()))), joined(states));
}

TEST(Readme, TheBotExamplePrintsTheLineTheReadmeShows) {
  const std::vector<Block> blocks = codeBlocks();
  const size_t command = blockStartingWith(blocks, "./build/ovoro --bot ");
  ASSERT_LT(command + 1, blocks.size());
  testsupport::TempDir dir;
  testsupport::ProgramRun run = testsupport::runProgram(
      testsupport::ovoroBinary(), argumentsOf(blocks[command], dir.path()), dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out, inFolder(joined(blocks[command + 1]), dir.path()));
}

}  // namespace
