// Every program of the project goes through the shared entry that sets up the stop handling: a
// write past the file-size limit fails as a write, with "cannot write FILE", status 1 and no
// temporary file left, in each program. The table holds a run of each that writes more than the
// limit, and it must name every program the build makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = OVORO_SOURCE_DIR;
const fs::path kBinaries = OVORO_BINARY_DIR;

// The programs the build makes (cmake/Program.cmake), from the configuration.
std::set<std::string> builtPrograms() {
  std::set<std::string> names;
  std::stringstream list(OVORO_PROGRAMS);
  for (std::string name; std::getline(list, name, ',');) names.insert(name);
  return names;
}

struct ProgramCase {
  const char* program;
  // The arguments of a run that writes more than the limit into the folder, and the file whose
  // "cannot write" line it ends with.
  std::function<std::vector<std::string>(const testsupport::TempDir& dir)> args;
  const char* failing;  // relative to the folder
};

TEST(ProgramStops, EveryProgramFailsAWritePastTheFileSizeLimitWithALine) {
  using Args = std::vector<std::string>;
  const std::string data = kSource.string();
  const ProgramCase cases[] = {
      {"ovoro",
       [&](const testsupport::TempDir& dir) {
         return Args{"--data",   data, "--render-area", "21",
                     "--camera", "0",  "--out",         (dir / "area.png").string()};
       },
       "area.png"},
      {"ovoro_area_golden",
       [&](const testsupport::TempDir& dir) {
         return Args{data, (dir / "golden.json").string(), "21", "0"};
       },
       "golden.png"},
      {"ovoro_picture_golden",
       [&](const testsupport::TempDir& dir) {
         dir.write("golden.json",
                   testsupport::slurp(kSource / "tests/goldens/pictures/animated_blocks.json"));
         return Args{data, (dir / "golden.json").string()};
       },
       "golden.png"},
      {"ovoro_screen_golden",
       [&](const testsupport::TempDir& dir) {
         dir.write("golden.json",
                   testsupport::slurp(kSource / "tests/goldens/screens/front_language_menu.json"));
         return Args{data, (dir / "golden.json").string()};
       },
       "golden.png"},
      {"ovoro_trace_recorder",
       [&](const testsupport::TempDir& dir) {
         return Args{"--data", data,      "--out", (dir / "T").string(), "--new-game", "--script",
                     "1:08",   "--ticks", "5"};
       },
       "T/state.jsonl"},
      {"ovoro_demodata", [](const testsupport::TempDir& dir) { return Args{(dir / "D").string()}; },
       "D/"},
  };
  std::set<std::string> covered;
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.program);
    covered.insert(c.program);
    testsupport::TempDir dir;
    const testsupport::ProgramRun run =
        testsupport::runUnderFileLimit(kBinaries / c.program, c.args(dir), 1);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_NE(run.err.find("cannot write " + (dir / c.failing).string()), std::string::npos)
        << run.err;
    EXPECT_TRUE(testsupport::partFilesBelow(dir.path()).empty());
  }
  // A program added to the build needs its row here.
  EXPECT_EQ(covered, builtPrograms());
}

}  // namespace
