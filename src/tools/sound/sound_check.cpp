// The sound check and the Z80 trace: a sound trace folder's driver calls replayed through the
// driver model, its Z80 RAM writes compared with the console's, or fed to the Z80 program with its
// FM chip writes written out. Each run owns its driver, its Z80 program and its output files.
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "audio/sound_driver.h"
#include "audio/z80_memory.h"
#include "audio/z80_program.h"
#include "core/files.h"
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
// The latest frame whose T-state time, and that of the frame after it, fit 64 bits: the Z80 trace
// takes a row of a later (or an earlier negative) frame for a malformed one.
constexpr int64_t kLatestFrame =
    std::numeric_limits<int64_t>::max() / audio::Z80Program::kFrameCycles - 1;

bool sameWrite(const Z80Write& original, const Z80Write& port) {
  return original.address == port.address && original.value == port.value &&
         (port.upload || original.frame == port.frame);
}

// The writes of one frame as the failure shows them.
std::string listingOf(const std::vector<Z80Write>& writes, int64_t frame) {
  std::string text;
  char item[16];
  for (const Z80Write& write : writes) {
    if (write.frame != frame) continue;
    if (write.address >= kMailboxPageFirst && write.address <= kMailboxPageLast) {
      std::snprintf(item, sizeof item, "%02X ", write.value);
    } else {
      std::snprintf(item, sizeof item, "[%04X=%02X] ", write.address, write.value);
    }
    text += item;
  }
  return text;
}

}  // namespace

int checkSound(const std::filesystem::path& root, const std::filesystem::path& folder) {
  std::optional<std::vector<uint8_t>> image = loadSoundDriver(root);
  std::optional<std::string> callsText = readText(folder / kCallsFile, kTraceFileLimit);
  std::optional<std::string> z80Text = readText(folder / kZ80File, kTraceFileLimit);
  if (!image || !callsText || !z80Text) return 2;
  audio::SoundDriver driver;
  if (!driver.setImage(std::move(*image))) return 2;

  std::vector<Z80Write> port;
  int64_t frame = 0;
  bool uploading = false;
  driver.z80WriteHook = [&](uint16_t address, uint8_t value) {
    port.push_back({frame, address, value, uploading});
  };
  driver.resetHook = [] {};

  const std::vector<Z80Write> original = readZ80Writes(*z80Text);
  CallCounts counts;
  for (const DriverCall& call : readDriverCalls(*callsText)) {
    frame = call.frame;
    replayCall(driver, call, counts, uploading);
  }
  std::erase_if(port, [](const Z80Write& write) { return write.frame <= 0; });

  size_t equal = 0;
  while (equal < original.size() && equal < port.size() &&
         sameWrite(original[equal], port[equal])) {
    ++equal;
  }
  std::printf("%s: %d V-blanks, %d calls; Z80 RAM writes: original %zu, port %zu, equal %zu\n",
              folder.c_str(), counts.vblanks, counts.calls, original.size(), port.size(), equal);
  if (equal == original.size() && equal == port.size()) return 0;
  const int64_t differing = equal < original.size() ? original[equal].frame : port[equal].frame;
  std::printf("  frame %lld\n  original: %s\n  port:     %s\n", static_cast<long long>(differing),
              listingOf(original, differing).c_str(), listingOf(port, differing).c_str());
  return 1;
}

int z80Trace(const std::filesystem::path& root, const std::filesystem::path& folder,
             const std::filesystem::path& output) {
  std::optional<std::vector<uint8_t>> image = loadSoundDriver(root);
  std::optional<std::string> callsText = readText(folder / kCallsFile, kTraceFileLimit);
  if (!image || !callsText) return 2;
  audio::SoundDriver driver;
  audio::Z80Program z80;
  if (!driver.setImage(std::move(*image))) return 2;

  std::error_code ignored;
  std::filesystem::create_directories(output, ignored);
  // Each file takes its place only once it is whole: a run that fails leaves the folder as it was.
  FileWriter in(output / kZ80InFile);
  if (!in.opened()) return 2;
  FileWriter ym(output / kYmPortFile);
  if (!ym.opened()) return 2;

  int64_t c = 0;
  long long ymWrites = 0;
  char text[96];
  driver.z80WriteHook = [&](uint16_t address, uint8_t value) {
    std::snprintf(text, sizeof text, "%lld W %u %u\n", static_cast<long long>(c), address, value);
    in.write(text);
    z80.ram[address & audio::z80::kRamMask] = value;
  };
  driver.resetHook = [&] {
    std::snprintf(text, sizeof text, "%lld R\n", static_cast<long long>(c));
    in.write(text);
    z80.reset();
  };
  z80.ymWriteHook = [&](int portNumber, uint8_t value, int64_t cycle) {
    std::snprintf(text, sizeof text, "%lld %d %u\n", static_cast<long long>(cycle), portNumber,
                  value);
    ym.write(text);
    ++ymWrites;
  };

  CallCounts counts;
  bool uploading = false;
  int64_t lastFrame = 0;
  for (const DriverCall& call : readDriverCalls(*callsText)) {
    if (call.frame > kLatestFrame || call.frame < -kLatestFrame) continue;
    c = call.frame * audio::Z80Program::kFrameCycles;
    z80.run(c);
    replayCall(driver, call, counts, uploading);
    lastFrame = call.frame;
  }
  c = (lastFrame + 1) * audio::Z80Program::kFrameCycles;
  z80.run(c);
  std::snprintf(text, sizeof text, "%lld E\n", static_cast<long long>(c));
  in.write(text);
  const bool inWritten = in.finish();
  const bool ymWritten = ym.finish();
  if (!inWritten || !ymWritten) return 1;
  std::printf("%s: %d V-blanks, %d calls, %lld T-states; %lld YM writes -> %s\n", folder.c_str(),
              counts.vblanks, counts.calls, static_cast<long long>(c), ymWrites, output.c_str());
  return 0;
}

}  // namespace app
