// The sound check and the Z80 trace: a sound trace folder's driver calls replayed through the
// driver model, its Z80 RAM writes compared with the console's, or fed to the Z80 program with its
// FM chip writes written out. Each run owns its driver, its Z80 program and its output files.
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/recording.h"
#include "audio/sound_driver.h"
#include "audio/z80_memory.h"
#include "audio/z80_program.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_files.h"
#include "tools/sound/sound_tools.h"
#include "tools/sound/trace_files.h"

namespace app {

namespace {

constexpr const char* kCallsFile = "calls.jsonl";
constexpr const char* kZ80File = "z80.jsonl";
constexpr const char* kZ80InFile = "z80_in.txt";
constexpr const char* kYmPortFile = "ym_port.txt";
// The mailbox page, whose bytes the listing shows without their addresses.
constexpr uint16_t kMailboxPageFirst = 0x1D00;
constexpr uint16_t kMailboxPageLast = 0x1DFF;
// The most writes a failure lists of one frame in each list; the rest are counted.
constexpr size_t kMostListedWrites = 256;
// The latest frame whose T-state time, and that of the frame after it, fit 64 bits.
constexpr int64_t kLatestFrame =
    std::numeric_limits<int64_t>::max() / audio::Z80Program::kFrameCycles - 1;
// The Z80 trace runs the program through every V-blank up to its latest row: a trace that reaches
// further past its first row than the longest input recording is taken for a malformed one.
constexpr int64_t kMostFramesAhead = kMaxRecordingTicks;

bool sameWrite(const Z80Write& original, const Z80Write& port) {
  return original.address == port.address && original.value == port.value &&
         (port.upload || original.frame == port.frame);
}

// The port's Z80 RAM writes in order, made by replaying the calls one at a time as they are asked
// for, so that only the writes of one call are held at once. Writes made at frame 0 or earlier
// are left out. It owns its driver model and the pending writes.
class PortWrites {
 public:
  explicit PortWrites(const std::vector<DriverCall>& calls) : calls_(calls) {
    driver_.z80WriteHook = [this](uint16_t address, uint8_t value) {
      if (frame_ > 0) pending_.push_back({frame_, address, value, uploading_});
    };
    driver_.resetHook = [] {};
  }
  PortWrites(const PortWrites&) = delete;
  PortWrites& operator=(const PortWrites&) = delete;

  // False when the driver refuses the image.
  bool load(std::vector<uint8_t> image) { return driver_.setImage(std::move(image)); }

  // The next write, or null once every call was replayed.
  const Z80Write* next() {
    while (taken_ == pending_.size()) {
      if (nextCall_ == calls_.size()) return nullptr;
      pending_.clear();
      taken_ = 0;
      const DriverCall& call = calls_[nextCall_++];
      frame_ = call.frame;
      replayCall(driver_, call, counts_, uploading_);
    }
    return &pending_[taken_++];
  }

  const CallCounts& counts() const { return counts_; }

 private:
  audio::SoundDriver driver_;
  const std::vector<DriverCall>& calls_;
  size_t nextCall_ = 0;
  int64_t frame_ = 0;
  bool uploading_ = false;
  CallCounts counts_;
  std::vector<Z80Write> pending_;
  size_t taken_ = 0;
};

// The writes of one frame as the failure shows them: the first ones, and how many more there are.
class FrameListing {
 public:
  explicit FrameListing(int64_t frame) : frame_(frame) {}

  void add(const Z80Write& write) {
    if (write.frame != frame_) return;
    if (listed_ == kMostListedWrites) {
      ++more_;
      return;
    }
    char item[16];
    if (write.address >= kMailboxPageFirst && write.address <= kMailboxPageLast) {
      std::snprintf(item, sizeof item, "%02X ", write.value);
    } else {
      std::snprintf(item, sizeof item, "[%04X=%02X] ", write.address, write.value);
    }
    text_ += item;
    ++listed_;
  }

  std::string text() const {
    return more_ == 0 ? text_ : text_ + "(" + std::to_string(more_) + " more)";
  }

 private:
  int64_t frame_;
  std::string text_;
  size_t listed_ = 0;
  size_t more_ = 0;
};

// True when the first row lies within the longest recording after frame 0, every later row within
// it after the first row, and each row's time in T-states fits 64 bits; otherwise false after a
// line naming the first row that does not. The Z80 program runs through every V-blank up to the
// latest row, so this bounds the whole run, not only the step from one row to the next.
bool framesWithinReach(const std::vector<DriverCall>& calls, const std::filesystem::path& file) {
  for (const DriverCall& call : calls) {
    const bool first = &call == &calls.front();
    const int64_t from = first ? 0 : calls.front().frame;
    if (call.frame > from + kMostFramesAhead) {
      logMessage(kLogError, "%s:%zu: frame %lld is more than %lld V-blanks after %s%lld",
                 file.c_str(), call.line, static_cast<long long>(call.frame),
                 static_cast<long long>(kMostFramesAhead),
                 first ? "frame " : "the first row's frame ", static_cast<long long>(from));
      return false;
    }
    if (call.frame > kLatestFrame || call.frame < -kLatestFrame) {
      logMessage(kLogError, "%s:%zu: frame %lld is out of range", file.c_str(), call.line,
                 static_cast<long long>(call.frame));
      return false;
    }
  }
  return true;
}

}  // namespace

int checkSound(const std::filesystem::path& root, const std::filesystem::path& folder) {
  // Every file that is missing or unreadable is named before the check gives up.
  std::optional<std::vector<uint8_t>> image = loadSoundDriver(root);
  const std::optional<std::vector<DriverCall>> calls = readDriverCalls(folder / kCallsFile);
  const std::filesystem::path z80File = folder / kZ80File;
  const bool z80Readable = traceFileReadable(z80File);
  if (!image || !calls || !z80Readable) return 2;
  PortWrites port(*calls);
  if (!port.load(*image)) return 2;

  // The two lists are compared as they are made, index by index, and only counted after the
  // first difference; the frame to list is that of the record at the first difference.
  size_t originalCount = 0;
  size_t portCount = 0;
  size_t equal = 0;
  std::optional<int64_t> differing;
  const bool compared = forEachZ80Write(z80File, [&](const Z80Write& original) {
    ++originalCount;
    if (differing) return;
    const Z80Write* write = port.next();
    if (write != nullptr) ++portCount;
    if (write != nullptr && sameWrite(original, *write)) {
      ++equal;
    } else {
      differing = original.frame;
    }
  });
  if (!compared) return 2;
  while (const Z80Write* write = port.next()) {
    if (!differing) differing = write->frame;
    ++portCount;
  }
  std::printf("%s: %d V-blanks, %d calls; Z80 RAM writes: original %zu, port %zu, equal %zu\n",
              folder.c_str(), port.counts().vblanks, port.counts().calls, originalCount, portCount,
              equal);
  if (!differing) return 0;

  // The writes of that frame, wherever they lie in each list: both are walked once more.
  FrameListing originalListing(*differing);
  FrameListing portListing(*differing);
  if (!forEachZ80Write(z80File, [&](const Z80Write& write) { originalListing.add(write); })) {
    return 2;
  }
  PortWrites again(*calls);
  again.load(std::move(*image));  // the image the first replay took
  while (const Z80Write* write = again.next()) portListing.add(*write);
  std::printf("  frame %lld\n  original: %s\n  port:     %s\n", static_cast<long long>(*differing),
              originalListing.text().c_str(), portListing.text().c_str());
  return 1;
}

int z80Trace(const std::filesystem::path& root, const std::filesystem::path& folder,
             const std::filesystem::path& output) {
  if (output.empty()) {
    logMessage(kLogError, "--z80-trace: expected a trace folder and an output folder");
    return 2;
  }
  RunFiles files(root);
  files.reads(folder / kCallsFile, "the trace's calls");
  files.writes(output / kZ80InFile);
  files.writes(output / kYmPortFile);
  if (!files.check()) return 2;
  std::optional<std::vector<uint8_t>> image = loadSoundDriver(root);
  const std::optional<std::vector<DriverCall>> calls = readDriverCalls(folder / kCallsFile);
  if (!image || !calls) return 2;
  if (!framesWithinReach(*calls, folder / kCallsFile)) return 2;
  audio::SoundDriver driver;
  audio::Z80Program z80;
  if (!driver.setImage(std::move(*image))) return 2;

  std::error_code ignored;
  std::filesystem::create_directories(output, ignored);
  // Each file takes its place only once both are whole: a run that fails leaves the folder as it
  // was.
  const std::optional<OutputPath> inPath = files.output(output / kZ80InFile);
  const std::optional<OutputPath> ymPath = files.output(output / kYmPortFile);
  if (!inPath || !ymPath) return 2;
  FileWriter in(*inPath);
  if (!in.opened()) return 2;
  FileWriter ym(*ymPath);
  if (!ym.opened()) return 2;

  int64_t c = 0;
  long long ymWrites = 0;
  bool failed = false;  // a write failed: the run stops at the next V-blank
  char text[96];
  driver.z80WriteHook = [&](uint16_t address, uint8_t value) {
    std::snprintf(text, sizeof text, "%lld W %u %u\n", static_cast<long long>(c), address, value);
    failed = !in.write(text) || failed;
    z80.ram[address & audio::z80::kRamMask] = value;
  };
  driver.resetHook = [&] {
    std::snprintf(text, sizeof text, "%lld R\n", static_cast<long long>(c));
    failed = !in.write(text) || failed;
    z80.reset();
  };
  z80.ymWriteHook = [&](int portNumber, uint8_t value, int64_t cycle) {
    std::snprintf(text, sizeof text, "%lld %d %u\n", static_cast<long long>(cycle), portNumber,
                  value);
    failed = !ym.write(text) || failed;
    ++ymWrites;
  };
  // The program runs a V-blank at a time, which makes the same steps as one run, so that a write
  // that failed stops it within a V-blank however far the next row lies.
  const auto runTo = [&](int64_t target) {
    while (!failed && z80.running() && target - z80.cycles() > audio::Z80Program::kFrameCycles) {
      z80.run(z80.cycles() + audio::Z80Program::kFrameCycles);
    }
    if (!failed) z80.run(target);
  };

  CallCounts counts;
  bool uploading = false;
  int64_t lastFrame = 0;
  for (const DriverCall& call : *calls) {
    if (failed) break;
    c = call.frame * audio::Z80Program::kFrameCycles;
    runTo(c);
    replayCall(driver, call, counts, uploading);
    lastFrame = call.frame;
  }
  c = (lastFrame + 1) * audio::Z80Program::kFrameCycles;
  runTo(c);
  std::snprintf(text, sizeof text, "%lld E\n", static_cast<long long>(c));
  failed = !in.write(text) || failed;
  // Both files take their places together or neither does; a file that failed says so.
  if (failed) {
    if (in.failed()) in.finish();
    if (ym.failed()) ym.finish();
    return 1;
  }
  if (!FileWriter::finishTogether({&in, &ym})) return 1;
  std::printf("%s: %d V-blanks, %d calls, %lld T-states; %lld YM writes -> %s\n", folder.c_str(),
              counts.vblanks, counts.calls, static_cast<long long>(c), ymWrites, output.c_str());
  return 0;
}

}  // namespace app
