// Reading a sound trace folder's calls and Z80 writes, and replaying a call on the driver model.
#include "tools/sound/trace_files.h"

#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "audio/z80_memory.h"
#include "core/data_values.h"
#include "core/files.h"
#include "core/json.h"
#include "core/log.h"

namespace app {

namespace {

using audio::kDriverFirst;
using audio::kDriverLast;

// The highest Z80 address a write line may name, and the most bytes one line can hold.
constexpr int64_t kHighestZ80Address = 0x3FFF;
constexpr int64_t kMostBytesPerLine = 8;

// Calls visit with each line of the file that is not empty once a "\r" before its line break is
// taken off, and its number from 1; false after the line that says why the file cannot be read.
template <typename Visit>
bool forEachLine(const std::filesystem::path& file, Visit visit) {
  const FileLineWalk walk = forEachFileLine(file, kTraceFileLimit, kTraceLineLimit,
                                            [&](std::string_view line, size_t number) {
                                              if (!line.empty() && line.back() == '\r')
                                                line.remove_suffix(1);
                                              if (!line.empty()) return visit(line, number);
                                              return true;
                                            });
  if (walk.ok()) return true;
  // The messages of the whole-file reader, so that a file is named as every loader names it.
  logMessage(kLogError, "%s",
             walk.missing ? ("cannot open " + file.string()).c_str() : walk.error.c_str());
  return false;
}

// A hexadecimal text of 1 to 16 digits.
std::optional<uint64_t> hexValue(const JsonRef& ref) {
  if (!ref.isString()) return std::nullopt;
  const std::string text = ref.toString();
  if (text.empty() || text.size() > 16) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return value;
}

bool isEntryPoint(uint64_t address) {
  switch (address) {
    case kDriverUpload:
    case kDriverMusic:
    case kDriverEffect:
    case kDriverTick:
    case kDriverSilence:
    case kDriverResume:
      return true;
    default:
      return false;
  }
}

// A JSON integer of 0 or more that fits 64 unsigned bits.
std::optional<uint64_t> unsignedValue(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<uint64_t>();
  if (value.is_number_integer() && value.get<int64_t>() >= 0) {
    return static_cast<uint64_t>(value.get<int64_t>());
  }
  return std::nullopt;
}

// Adds the line's call to the list when it is a replayed row.
void callFromLine(std::string_view line, size_t number, std::vector<DriverCall>& calls) {
  std::optional<nlohmann::json> value = parseJsonText(line);
  if (!value || !value->is_object()) return;
  JsonDoc doc(std::move(*value), "calls.jsonl");
  JsonRef row = doc.root();
  if (!row["frame"].isInteger()) return;
  const std::optional<uint64_t> address = hexValue(row["addr"]);
  const std::optional<uint64_t> d0 = hexValue(row["D0"]);
  if (!address || !d0) return;
  uint64_t returnAddress = 0;
  if (row.has("ret")) {
    const std::optional<uint64_t> ret = hexValue(row["ret"]);
    if (!ret) return;
    returnAddress = *ret;
  }
  const int64_t frame = row["frame"].toInt();
  if (doc.failed()) return;
  if (returnAddress >= kDriverFirst && returnAddress <= kDriverLast) return;
  if (!isEntryPoint(*address)) return;
  calls.push_back({frame, static_cast<uint32_t>(*address), static_cast<uint32_t>(*d0), number});
}

// Calls visit with each write the line stands for.
void writesOfLine(std::string_view line, const std::function<void(const Z80Write&)>& visit) {
  std::optional<nlohmann::json> value = parseJsonText(line);
  if (!value || !value->is_array() || value->size() != 4) return;
  const nlohmann::json& row = *value;
  const std::optional<uint64_t> frame = unsignedValue(row[0]);
  const std::optional<uint64_t> bytes = unsignedValue(row[3]);
  if (!frame || *frame > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) || !bytes ||
      !row[1].is_number_integer() || !row[2].is_number_integer()) {
    return;
  }
  const int64_t address = row[1].get<int64_t>();
  const int64_t count = row[2].get<int64_t>();
  if (address < 0 || address > kHighestZ80Address || count > kMostBytesPerLine) return;
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t byte = static_cast<uint8_t>(*bytes >> (8 * (count - 1 - i)));
    visit({static_cast<int64_t>(*frame),
           static_cast<uint16_t>((address + i) & audio::z80::kRamMask), byte, false});
  }
}

}  // namespace

std::optional<std::vector<DriverCall>> readDriverCalls(const std::filesystem::path& file) {
  std::vector<DriverCall> calls;
  const bool read = forEachLine(file, [&](std::string_view line, size_t number) {
    callFromLine(line, number, calls);
    return true;
  });
  if (!read) return std::nullopt;
  return calls;
}

bool forEachZ80Write(const std::filesystem::path& file,
                     const std::function<void(const Z80Write&)>& visit) {
  return forEachLine(file, [&](std::string_view line, size_t) {
    writesOfLine(line, visit);
    return true;
  });
}

bool traceFileReadable(const std::filesystem::path& file) {
  return forEachLine(file, [](std::string_view, size_t) { return false; });
}

void replayCall(audio::SoundDriver& driver, const DriverCall& call, CallCounts& counts,
                bool& uploading) {
  switch (call.address) {
    case kDriverUpload:
      uploading = true;
      driver.uploadZ80Program();
      uploading = false;
      break;
    case kDriverMusic:
      driver.requestMusic(call.d0);
      ++counts.calls;
      break;
    case kDriverEffect:
      driver.requestEffect(call.d0 & 0xFFFF);
      ++counts.calls;
      break;
    case kDriverTick:
      driver.tick(0, 50);
      ++counts.vblanks;
      break;
    case kDriverSilence:
      driver.silence();
      ++counts.calls;
      break;
    case kDriverResume:
      driver.resume();
      ++counts.calls;
      break;
    default:
      break;
  }
}

}  // namespace app
