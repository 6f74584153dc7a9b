// The sound check and the Z80 trace over a longer trace made here the way a console recording
// reads: the upload at V-blank 1, one tick a V-blank for 1000 V-blanks, two songs (the ninth hands
// over to the second when its list ends), effects, a pause and a resume; its z80.jsonl holds the
// driver's writes as a recorder packs them, up to four consecutive bytes a line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/sound_driver.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/sound/sound_tools.h"

namespace {

const std::filesystem::path kRoot = OVORO_SOURCE_DIR;
constexpr int kVBlanks = 1000;

// Holds the two files as the recorder lays them out: calls is calls.jsonl, one JSON row per driver
// call, and z80 is z80.jsonl, one packed line per run of writes; writes counts every single byte
// the hook saw, not lines.
struct Trace {
  std::string calls;
  std::string z80;
  size_t writes = 0;
};

// The requests by V-blank: {entry point, D0}.
const std::multimap<int, std::pair<const char*, int>> kRequests = {
    {2, {"739A4", 1}},   {50, {"739A8", 3}},  {120, {"739A8", 8}}, {200, {"739A8", 17}},
    {300, {"739B0", 0}}, {340, {"739B4", 0}}, {400, {"739A4", 9}}, {450, {"739A8", 14}},
};

Trace makeTrace() {
  Trace trace;
  std::optional<std::vector<uint8_t>> image = app::loadSoundDriver(kRoot);
  // Without the driver image the trace stays empty, so the first test fails at its check that
  // writes is above 20000.
  if (!image) return trace;
  audio::SoundDriver driver;
  driver.setImage(*image);
  int frame = 0;
  // The line being packed: its frame, first address and bytes.
  int lineFrame = -1;
  uint32_t lineAddress = 0;
  std::vector<uint8_t> bytes;
  // Packs the held bytes big-endian into one number, first byte highest: bytes 12h 34h become
  // 4660. At most four bytes are held, so the value always fits in 64 bits.
  auto flush = [&] {
    if (bytes.empty()) return;
    uint64_t value = 0;
    for (uint8_t b : bytes) value = value << 8 | b;
    char line[80];
    std::snprintf(line, sizeof line, "[%d, %u, %zu, %llu]\n", lineFrame, lineAddress, bytes.size(),
                  static_cast<unsigned long long>(value));
    trace.z80 += line;
    bytes.clear();
  };
  driver.z80WriteHook = [&](uint16_t address, uint8_t value) {
    ++trace.writes;
    // A new line starts when four bytes are already held, when the frame differs, or when the
    // address does not follow on. Example: a line at 7424 holding two bytes takes a write to 7426
    // but not one to 7428.
    if (bytes.size() == 4 || frame != lineFrame || address != lineAddress + bytes.size()) {
      flush();
      lineFrame = frame;
      lineAddress = address;
    }
    bytes.push_back(value);
  };
  // The upload's reset is not recorded, so the hook does nothing.
  driver.resetHook = [] {};
  auto call = [&](const char* address, int d0) {
    char row[96];
    std::snprintf(row, sizeof row,
                  "{\"frame\": %d, \"addr\": \"%s\", \"D0\": \"%X\", \"ret\": \"%X\"}\n", frame,
                  address, d0, 0x1200 + frame % 7);
    trace.calls += row;
  };
  // The upload is logged and made at V-blank 1, before that V-blank's tick row, in the same order
  // as the driver calls.
  frame = 1;
  call("739A0", 0);
  driver.uploadZ80Program();
  for (frame = 1; frame <= kVBlanks; ++frame) {
    call("739AC", 0);
    driver.tick(0, 50);
    // The map can hold several requests for one frame. A frame with no request gives an empty
    // range.
    auto [first, last] = kRequests.equal_range(frame);
    for (auto it = first; it != last; ++it) {
      call(it->second.first, it->second.second);
      const std::string entry = it->second.first;
      const unsigned d0 = static_cast<unsigned>(it->second.second);
      if (entry == "739A4") driver.requestMusic(d0);
      if (entry == "739A8") driver.requestEffect(d0);
      if (entry == "739B0") driver.silence();
      if (entry == "739B4") driver.resume();
    }
  }
  // flush runs only when a new line starts, so the last line held is written here.
  flush();
  return trace;
}

TEST(DemoRunTrace, TheCheckCountsEqualAndAChangedWriteFailsAtItsFrame) {
  const Trace trace = makeTrace();
  ASSERT_GT(trace.writes, 20000u);
  testsupport::TempDir dir;
  dir.write("calls.jsonl", trace.calls);
  dir.write("z80.jsonl", trace.z80);
  int status = -1;
  const std::string checked =
      testsupport::stdoutOf([&] { status = app::checkSound(kRoot, dir.path()); });
  EXPECT_EQ(status, 0);
  const std::string n = std::to_string(trace.writes);
  EXPECT_EQ(checked, dir.path().string() + ": 1000 V-blanks, 8 calls; Z80 RAM writes: original " +
                         n + ", port " + n + ", equal " + n + "\n");

  // The first byte of the first mailbox line from V-blank 600 on changed.
  int changedFrame = 600;
  size_t line = std::string::npos;
  // changedFrame is incremented once more after the line is found. If it is found at 600, the loop
  // leaves with 601, and the decrement below restores 600.
  for (; changedFrame < kVBlanks && line == std::string::npos; ++changedFrame) {
    line = trace.z80.find("\n[" + std::to_string(changedFrame) + ", 7424, 4, ");
  }
  ASSERT_NE(line, std::string::npos);
  --changedFrame;
  // The 11 is the length of ", 7424, 4, ", so valueAt points at the packed number.
  const size_t valueAt = trace.z80.find(", 7424, 4, ", line) + 11;
  const size_t end = trace.z80.find(']', valueAt);
  // With four bytes packed big-endian, bit 24 is the lowest bit of the first byte, so only that
  // byte changes.
  const uint64_t value = std::stoull(trace.z80.substr(valueAt, end - valueAt)) ^ (1ULL << 24);
  const std::string changed =
      trace.z80.substr(0, valueAt) + std::to_string(value) + trace.z80.substr(end);
  dir.write("z80.jsonl", changed);
  const std::string out =
      testsupport::stdoutOf([&] { status = app::checkSound(kRoot, dir.path()); });
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("\n  frame " + std::to_string(changedFrame) + "\n  original: "),
            std::string::npos)
      << out;
}

TEST(DemoRunTrace, TheZ80TraceRunsEveryFrameIntoTheChip) {
  const Trace trace = makeTrace();
  testsupport::TempDir dir;
  dir.write("trace/calls.jsonl", trace.calls);
  int status = -1;
  const std::string out =
      testsupport::stdoutOf([&] { status = app::z80Trace(kRoot, dir / "trace", dir / "out"); });
  ASSERT_EQ(status, 0);
  // 71435364 is 1001 × 71364, where 71364 is the total the empty trace reports for 0 V-blanks.
  EXPECT_NE(out.find(": 1000 V-blanks, 8 calls, 71435364 T-states; "), std::string::npos) << out;

  const std::string ym = testsupport::slurp(dir / "out/ym_port.txt");
  long long previous = 0;
  long long cycle = 0;
  int port = 0;
  int value = 0;
  size_t lines = 0;
  // Each line's cycle must be no smaller than the line before it.
  for (size_t at = 0; at < ym.size(); at = ym.find('\n', at) + 1) {
    ASSERT_EQ(std::sscanf(ym.c_str() + at, "%lld %d %d", &cycle, &port, &value), 3);
    ASSERT_GE(cycle, previous);
    previous = cycle;
    ++lines;
  }
  EXPECT_GT(lines, 10000u);
  // 900 × 71364 requires the last chip write to fall well into the run, past 900 V-blanks' worth
  // of cycles.
  EXPECT_GT(previous, 900LL * 71364);
  EXPECT_NE(out.find(std::to_string(lines) + " YM writes"), std::string::npos) << out;
  // The end marker carries the same total as the summary line.
  EXPECT_TRUE(testsupport::slurp(dir / "out/z80_in.txt").ends_with("\n71435364 E\n"));
}

}  // namespace
