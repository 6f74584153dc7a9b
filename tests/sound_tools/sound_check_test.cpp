// The sound check and the Z80 trace on small sound trace folders: traces/short holds a music
// request, an effect, silence and resume over ten V-blanks, with lines of every kind the readers
// skip (not JSON, no "D0" or "frame", a call from inside the driver, another address, counts of 0,
// below 0 and above 8, an address above 3FFFh), and the 302 Z80 RAM writes the driver makes for it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/sound_driver.h"
#include "core/files.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/sound/sound_tools.h"
#include "tools/sound/trace_files.h"

namespace {

using testsupport::linesOf;

const std::filesystem::path kRoot = OVORO_SOURCE_DIR;
const std::filesystem::path kShort = kRoot / "tests/sound_tools/traces/short";

struct ToolRun {
  int status = -1;
  std::string out;
};

ToolRun checkSound(const std::filesystem::path& folder) {
  ToolRun run;
  run.out = testsupport::stdoutOf([&] { run.status = app::checkSound(kRoot, folder); });
  return run;
}

ToolRun z80Trace(const std::filesystem::path& folder, const std::filesystem::path& output) {
  ToolRun run;
  run.out = testsupport::stdoutOf([&] { run.status = app::z80Trace(kRoot, folder, output); });
  return run;
}

// A copy of the short trace whose z80.jsonl has its line `index` replaced (or dropped when the
// replacement is empty).
void copyWithZ80Line(const testsupport::TempDir& dir, size_t index, const std::string& line) {
  dir.write("calls.jsonl", testsupport::slurp(kShort / "calls.jsonl"));
  std::vector<std::string> lines = linesOf(testsupport::slurp(kShort / "z80.jsonl"));
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i != index) {
      text += lines[i] + "\n";
    } else if (!line.empty()) {
      text += line + "\n";
    }
  }
  dir.write("z80.jsonl", text);
}

TEST(SoundCheck, TheShortTraceMatches) {
  const ToolRun run = checkSound(kShort);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kShort.string() +
                         ": 10 V-blanks, 4 calls; Z80 RAM writes: original 302, port 302, equal "
                         "302\n");
}

TEST(SoundCheck, AWriteOfAnotherValueFrameOrNoneFailsListingItsFrame) {
  // z80.jsonl line 6 is [5, 7424, 8, FF00280000300200h]: the first eight mailbox bytes of frame 5
  // (after frame 1's one write and frame 5's two at 1FFEh), whose next line begins 34h 04h.
  struct Case {
    const char* line;
    size_t equal;
    const char* frame;
    const char* original;  // the start of each listing
    const char* port;
  };
  const char* kPort = "  port:     [1FFE=01] [1FFF=05] FF 00 28 00 00 30 02 00 34 04 ";
  const Case kCases[] = {
      // The second mailbox byte written as 01h instead of 00h.
      {"[5, 7424, 8, 18375011935116591616]", 4, "  frame 5",
       "  original: [1FFE=01] [1FFF=05] FF 01 28 00 00 30 02 00 34 04 ", kPort},
      // The same bytes a frame later: the original's frame is listed, where the port wrote none.
      {"[6, 7424, 8, 18374730460139880960]", 3, "  frame 6", "  original: FF 00 28 00 00 30 02 00 ",
       "  port:     "},
      // The line missing: the original goes on with the next line's bytes.
      {"", 3, "  frame 5", "  original: [1FFE=01] [1FFF=05] 34 04 00 38 ", kPort},
  };
  for (const Case& c : kCases) {
    testsupport::TempDir dir;
    copyWithZ80Line(dir, 6, c.line);
    const ToolRun run = checkSound(dir.path());
    EXPECT_EQ(run.status, 1) << c.line;
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_TRUE(lines[0].ends_with("equal " + std::to_string(c.equal))) << lines[0];
    EXPECT_EQ(lines[1], c.frame) << c.line;
    EXPECT_EQ(lines[2].rfind(c.original, 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind(c.port, 0), 0u) << lines[3];
    if (std::string(c.port) == "  port:     ") {
      EXPECT_EQ(lines[3], c.port);
    }
  }
}

TEST(SoundCheck, ExtraTrailingPortRecordsFailAtTheFrameOfTheFirstExtraOne) {
  // The recording keeps frame 1's single write and nothing of frame 5.
  testsupport::TempDir dir;
  dir.write("calls.jsonl", testsupport::slurp(kShort / "calls.jsonl"));
  dir.write("z80.jsonl", "[1, 7424, 1, 1]\n");
  const ToolRun run = checkSound(dir.path());
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_NE(lines[0].find("original 1, port 302, equal 1"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "  frame 5");
  EXPECT_EQ(lines[2], "  original: ");
}

// A failure lists at most 256 writes of the frame from each side, then the count of the rest, so
// a frame of thousands of writes makes no line of megabytes.
TEST(SoundCheck, ALongFrameIsListedInPartWithTheCountOfTheRest) {
  // 40 lines of 8 bytes: 320 writes of frame 5 below the mailbox page; no calls at all.
  std::string z80;
  std::string listed = "  original: ";
  for (int i = 0; i < 40; ++i) z80 += "[5, " + std::to_string(8 * i) + ", 8, 0]\n";
  char item[16];
  for (int address = 0; address < 256; ++address) {
    std::snprintf(item, sizeof item, "[%04X=00] ", address);
    listed += item;
  }
  testsupport::TempDir dir;
  dir.write("calls.jsonl", "");
  dir.write("z80.jsonl", z80);
  ToolRun run = checkSound(dir.path());
  EXPECT_EQ(run.status, 1);
  std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_TRUE(lines[0].ends_with("original 320, port 0, equal 0")) << lines[0];
  EXPECT_EQ(lines[1], "  frame 5");
  EXPECT_EQ(lines[2], listed + "(64 more)");
  EXPECT_EQ(lines[3], "  port:     ");

  // The port's side: the upload at frame 1 against a recording of none of it.
  dir.write("calls.jsonl", "{\"frame\": 1, \"addr\": \"739A0\", \"D0\": \"0\"}\n");
  dir.write("z80.jsonl", "");
  run = checkSound(dir.path());
  EXPECT_EQ(run.status, 1);
  lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  size_t port = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str() + lines[0].find("port "), "port %zu", &port), 1);
  EXPECT_EQ(lines[1], "  frame 1");
  EXPECT_EQ(lines[2], "  original: ");
  const std::string more = "(" + std::to_string(port - 256) + " more)";
  const std::string head = "  port:     ";
  ASSERT_EQ(lines[3].rfind(head, 0), 0u);
  ASSERT_TRUE(lines[3].ends_with(more)) << lines[3].substr(lines[3].size() - 40);
  const std::string items =
      lines[3].substr(head.size(), lines[3].size() - head.size() - more.size());
  EXPECT_EQ(std::count(items.begin(), items.end(), ' '), 256) << items;  // one after each item
}

TEST(SoundCheck, UploadWritesCompareByAddressAndValueOnly) {
  // The upload at frame 1; the recording gives its writes frame 7.
  audio::SoundDriver driver;
  std::optional<std::vector<uint8_t>> image = app::loadSoundDriver(kRoot);
  ASSERT_TRUE(image);
  ASSERT_TRUE(driver.setImage(*image));
  std::string z80;
  driver.z80WriteHook = [&](uint16_t address, uint8_t value) {
    z80 += "[7, " + std::to_string(address) + ", 1, " + std::to_string(value) + "]\n";
  };
  driver.resetHook = [] {};
  driver.uploadZ80Program();
  ASSERT_GT(z80.size(), 1000u);

  testsupport::TempDir dir;
  dir.write("calls.jsonl", "{\"frame\": 1, \"addr\": \"739A0\", \"D0\": \"0\"}\n" +
                               testsupport::slurp(kShort / "calls.jsonl"));
  dir.write("z80.jsonl", z80 + testsupport::slurp(kShort / "z80.jsonl"));
  const ToolRun run = checkSound(dir.path());
  EXPECT_EQ(run.status, 0) << run.out;

  // Made at frame 0, the upload's writes are dropped from the port's list.
  dir.write("calls.jsonl", "{\"frame\": 0, \"addr\": \"739A0\", \"D0\": \"0\"}\n" +
                               testsupport::slurp(kShort / "calls.jsonl"));
  dir.write("z80.jsonl", testsupport::slurp(kShort / "z80.jsonl"));
  EXPECT_EQ(checkSound(dir.path()).status, 0);
}

// Every trace file that is missing or cannot be read is named, as the whole-file reader named it,
// and nothing is printed on standard output.
TEST(SoundCheck, AMissingOrUnreadableTraceFileOrDriverEndsWithStatusTwo) {
  testsupport::TempDir dir;
  dir.write("calls.jsonl", testsupport::slurp(kShort / "calls.jsonl"));
  std::string err = testsupport::stderrOf([&] {
    EXPECT_EQ(checkSound(dir.path()).out, "");
    EXPECT_EQ(app::checkSound(dir.path(), kShort), 2);
    EXPECT_EQ(z80Trace(dir / "none", dir / "out").status, 2);
  });
  EXPECT_EQ(linesOf(err), (std::vector<std::string>{
                              "[error] cannot open " + (dir / "z80.jsonl").string(),
                              "[error] cannot open " + (dir / "assets/audio/driver.bin").string(),
                              "[error] cannot open " + (dir / "none/calls.jsonl").string()}));

  // A folder where a file should be, and both files at once.
  std::filesystem::create_directories(dir / "z80.jsonl");
  err = testsupport::stderrOf([&] { EXPECT_EQ(checkSound(dir.path()).status, 2); });
  EXPECT_EQ(err, "[error] " + (dir / "z80.jsonl").string() + ": not a regular file\n");
  std::filesystem::remove(dir / "calls.jsonl");
  std::filesystem::create_directories(dir / "calls.jsonl");
  err = testsupport::stderrOf([&] {
    EXPECT_EQ(checkSound(dir.path()).status, 2);
    EXPECT_EQ(z80Trace(dir.path(), dir / "out").status, 2);
  });
  EXPECT_EQ(linesOf(err).size(), 3u) << err;
  EXPECT_NE(err.find((dir / "calls.jsonl").string() + ": not a regular file\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}

TEST(TraceFiles, RowsTheToolsCannotUseAreSkipped) {
  const std::string calls =
      "{\"frame\": 3, \"addr\": \"739ac\", \"D0\": \"0\"}\n"
      "{\"frame\": 3, \"addr\": \"739AC\", \"D0\": \"0\", \"ret\": \"7483F\"}\n"
      "{\"frame\": 3, \"addr\": \"739AC\", \"D0\": \"0\", \"ret\": \"74840\"}\n"
      "{\"frame\": 129244045132765, \"addr\": \"739AC\", \"D0\": \"0\"}\n"
      "{\"frame\": 129244045132766, \"addr\": \"739AC\", \"D0\": \"0\"}\n"
      "{\"frame\": 3.5, \"addr\": \"739AC\", \"D0\": \"0\"}\n"
      "{\"frame\": 3, \"addr\": \"739AG\", \"D0\": \"0\"}\n"
      "{\"frame\": 3, \"addr\": \"739A8\", \"D0\": 5}\r\n";
  testsupport::TempDir dir;
  const std::optional<std::vector<app::DriverCall>> file =
      app::readDriverCalls(dir.write("calls.jsonl", calls));
  ASSERT_TRUE(file);
  const std::vector<app::DriverCall>& read = *file;
  ASSERT_EQ(read.size(), 4u);
  EXPECT_EQ(read[0].address, app::kDriverTick);
  EXPECT_EQ(read[0].line, 1u);
  EXPECT_EQ(read[1].frame, 3);  // returning just past the driver
  EXPECT_EQ(read[1].line, 3u);
  EXPECT_EQ(read[2].frame, 129244045132765);
  EXPECT_EQ(read[3].frame, 129244045132766);
  EXPECT_EQ(read[3].line, 5u);

  std::vector<app::Z80Write> writes;
  EXPECT_TRUE(app::forEachZ80Write(
      dir.write("z80.jsonl",
                "[2, 16383, 2, 4660]\n[2, 16384, 1, 1]\n[2, 10, 9, 1]\n"
                "[2, 10, 8, 18446744073709551615]\n[-1, 10, 1, 1]\n[2, -1, 1, 1]\n"),
      [&](const app::Z80Write& write) { writes.push_back(write); }));
  ASSERT_EQ(writes.size(), 10u);
  EXPECT_EQ(writes[0], (app::Z80Write{2, 0x1FFF, 0x12, false}));
  EXPECT_EQ(writes[1], (app::Z80Write{2, 0x0000, 0x34, false}));
  EXPECT_EQ(writes[9], (app::Z80Write{2, 17, 0xFF, false}));
}

TEST(Z80Trace, NoReplayedRowWritesOnlyTheEnd) {
  // An empty file, NUL bytes or lines of no call are no rows, and nothing to refuse.
  const std::string kCalls[] = {
      "",
      std::string(64, '\0'),
      "{\"frame\": 5, \"addr\": \"739AC\"}\nnot JSON\n[1, 2]\n",
  };
  for (const std::string& calls : kCalls) {
    testsupport::TempDir dir;
    dir.write("trace/calls.jsonl", calls);
    const ToolRun run = z80Trace(dir / "trace", dir / "out/deeper");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(testsupport::slurp(dir / "out/deeper/z80_in.txt"), "71364 E\n");
    EXPECT_EQ(testsupport::slurp(dir / "out/deeper/ym_port.txt"), "");
    EXPECT_EQ(run.out, (dir / "trace").string() +
                           ": 0 V-blanks, 0 calls, 71364 T-states; 0 YM "
                           "writes -> " +
                           (dir / "out/deeper").string() + "\n");
  }
}

// The program runs through every V-blank up to the latest row, some 30 s for a million once the
// program is uploaded: a trace that reaches further than the longest recording past its first row
// (here the short trace's frame 1; the first row itself: past frame 0) is a malformed one, refused
// before anything is run or written, also when each row lies within reach of the one before it.
TEST(Z80Trace, ATraceReachingFurtherThanARecordingIsRefusedNamingTheRow) {
  const std::string kRow = "{\"frame\": %lld, \"addr\": \"739AC\", \"D0\": \"0\"}\n";
  const auto rowAt = [&](long long frame) {
    char text[80];
    std::snprintf(text, sizeof text, kRow.c_str(), frame);
    return std::string(text);
  };
  const std::string shortCalls = testsupport::slurp(kShort / "calls.jsonl");  // 20 lines
  struct Case {
    std::string calls;
    std::string line;
  };
  const Case kCases[] = {
      {shortCalls + rowAt(1000000000),
       ":21: frame 1000000000 is more than 16777216 V-blanks after the first row's frame 1"},
      {shortCalls + rowAt(16777218),
       ":21: frame 16777218 is more than 16777216 V-blanks after the first row's frame 1"},
      // A chain of rows, each 2^24 V-blanks after the one before it.
      {shortCalls + rowAt(16777217) + rowAt(33554433) + rowAt(50331649),
       ":22: frame 33554433 is more than 16777216 V-blanks after the first row's frame 1"},
      // Beyond the 64-bit T-state clock either way.
      {shortCalls + rowAt(129244045132766),
       ":21: frame 129244045132766 is more than 16777216 V-blanks after the first row's frame 1"},
      {shortCalls + rowAt(-129244045132766), ":21: frame -129244045132766 is out of range"},
      {rowAt(16777217), ":1: frame 16777217 is more than 16777216 V-blanks after frame 0"},
  };
  for (const Case& c : kCases) {
    testsupport::TempDir dir;
    dir.write("trace/calls.jsonl", c.calls + rowAt(11));
    ToolRun run;
    const std::string err =
        testsupport::stderrOf([&] { run = z80Trace(dir / "trace", dir / "out"); });
    EXPECT_EQ(run.status, 2) << c.line;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(err, "[error] " + (dir / "trace/calls.jsonl").string() + c.line + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
  }

  // Rows as far as a recording reaches past the first are taken, and rows may go back (effect
  // requests alone never start the program, so nothing runs between them).
  const auto effectAt = [](long long frame) {
    return "{\"frame\": " + std::to_string(frame) + ", \"addr\": \"739A8\", \"D0\": \"0\"}\n";
  };
  testsupport::TempDir dir;
  dir.write("trace/calls.jsonl", effectAt(1) + effectAt(16777217) + effectAt(-5));
  EXPECT_EQ(z80Trace(dir / "trace", dir / "out").status, 0);
  // The end follows the last row, frame -5.
  EXPECT_EQ(testsupport::slurp(dir / "out/z80_in.txt"), "-285456 E\n");
  dir.write("trace/calls.jsonl", effectAt(16777216) + effectAt(33554432));
  EXPECT_EQ(z80Trace(dir / "trace", dir / "out").status, 0);
}

TEST(Z80Trace, TheUploadResetsAndWritesRunTheProgramIntoTheChip) {
  testsupport::TempDir dir;
  dir.write("trace/calls.jsonl", "{\"frame\": 0, \"addr\": \"739A0\", \"D0\": \"0\"}\n" +
                                     testsupport::slurp(kShort / "calls.jsonl"));
  const ToolRun run = z80Trace(dir / "trace", dir / "out");
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> in = linesOf(testsupport::slurp(dir / "out/z80_in.txt"));
  ASSERT_GT(in.size(), 7000u);
  // The upload's writes at time 0, the reset of frame 1's music start, the end after frame 10.
  EXPECT_EQ(in.front().rfind("0 W 0 ", 0), 0u) << in.front();
  EXPECT_EQ(in.back(), "785004 E");
  int resets = 0;
  int64_t previous = 0;
  for (const std::string& line : in) {
    long long time = 0;
    char kind = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lld %c", &time, &kind), 2) << line;
    EXPECT_GE(time, previous) << line;
    previous = time;
    resets += kind == 'R' ? 1 : 0;
  }
  EXPECT_GE(resets, 2);  // the music's start and the silence

  const std::vector<std::string> ym = linesOf(testsupport::slurp(dir / "out/ym_port.txt"));
  ASSERT_GT(ym.size(), 100u);
  previous = 0;
  for (const std::string& line : ym) {
    long long cycle = 0;
    int port = -1;
    int value = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lld %d %d", &cycle, &port, &value), 3) << line;
    EXPECT_GE(cycle, previous) << line;
    EXPECT_TRUE(port >= 0 && port <= 3 && value >= 0 && value <= 255) << line;
    previous = cycle;
  }
  EXPECT_NE(run.out.find(std::to_string(ym.size()) + " YM writes"), std::string::npos) << run.out;
}

TEST(Z80Trace, AFailedWriteEndsWithStatusOneNamingTheFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir / "out");
  std::filesystem::create_symlink("/dev/full", dir / "out/z80_in.txt");
  ToolRun run;
  const std::string err = testsupport::stderrOf([&] { run = z80Trace(kShort, dir / "out"); });
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(err.find("cannot write " + (dir / "out/z80_in.txt").string()), std::string::npos)
      << err;
}

// A run that fails leaves the output folder's files as they were, with no temporary file beside
// them: neither an unopenable ym_port.txt (a folder there) nor a write cut short by a full disk
// (here the file size limit) leaves a z80_in.txt half-written or emptied.
TEST(Z80Trace, AFailedRunLeavesTheFolderAsItWas) {
  testsupport::TempDir dir;
  // The upload makes z80_in.txt far longer than the size limit below.
  dir.write("trace/calls.jsonl", "{\"frame\": 0, \"addr\": \"739A0\", \"D0\": \"0\"}\n" +
                                     testsupport::slurp(kShort / "calls.jsonl"));
  dir.write("out/z80_in.txt", "old in\n");
  std::filesystem::create_directories(dir / "out/ym_port.txt");
  testsupport::stderrOf([&] { EXPECT_EQ(z80Trace(dir / "trace", dir / "out").status, 2); });
  EXPECT_EQ(testsupport::filesIn(dir / "out").size(), 2u);
  EXPECT_EQ(testsupport::slurp(dir / "out/z80_in.txt"), "old in\n");

  std::filesystem::remove(dir / "out/ym_port.txt");
  dir.write("out/ym_port.txt", "old ym\n");
  // Files of more than 4096 bytes cannot be written, and the write says so instead of a signal.
  const auto traceWithLimit = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::exit(app::z80Trace(kRoot, dir / "trace", dir / "out"));
  };
  EXPECT_EXIT(traceWithLimit(), testing::ExitedWithCode(1), "cannot write .*z80_in.txt");
  EXPECT_EQ(testsupport::filesIn(dir / "out").size(), 2u);
  EXPECT_EQ(testsupport::slurp(dir / "out/z80_in.txt"), "old in\n");
  EXPECT_EQ(testsupport::slurp(dir / "out/ym_port.txt"), "old ym\n");
}

}  // namespace
