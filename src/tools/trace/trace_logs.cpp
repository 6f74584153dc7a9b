// Readers of the calls log and the sprite log, and the sound requests of each step.
#include "tools/trace/trace_logs.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/trace/trace_file.h"
#include "tools/trace/trace_rows.h"

namespace app {

namespace {

// Hexadecimal text of 1 to 16 digits; nothing for anything else.
std::optional<uint64_t> hexNumber(const nlohmann::json& value) {
  // Only JSON strings are read: a JSON number gives nothing even when its value would fit.
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  // The 16-digit cap keeps every accepted text within uint64_t.
  if (text.empty() || text.size() > 16) return std::nullopt;
  uint64_t number = 0;
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), number, 16);
  // The end check rejects texts with trailing characters; "0x10", for example, stops at the x, so
  // it gives nothing.
  if (code != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

}  // namespace

TraceCalls readTraceCalls(const std::filesystem::path& path, LogRows rows) {
  TraceCalls calls;
  const std::string& file = path.native();
  // The mode changes how malformed rows are handled. Under kReport, `error` is set and false stops
  // the walk. Under kSkip, true drops the row and the walk goes on.
  const bool report = rows == LogRows::kReport;
  auto row = [&](const nlohmann::json& value, size_t line) {
    // Objects without "addr" or "D0" are not calls; in both modes they pass without a word.
    if (!value.is_object() || !value.contains("addr") || !value.contains("D0")) return true;
    auto malformed = [&](const std::string& what) {
      if (report) calls.error = file + ":" + std::to_string(line) + ": " + what;
      return !report;
    };
    TraceCall call;
    call.line = line;
    auto frame = value.find("frame");
    if (frame == value.end()) return malformed("\"frame\" is missing");
    if (!isJsonInt64(*frame)) return malformed("\"frame\" is not a 64-bit integer");
    call.frame = frame->get<int64_t>();
    std::optional<uint64_t> address = hexNumber(value["addr"]);
    if (!address) return malformed("\"addr\" is not hexadecimal text");
    std::optional<uint64_t> d0 = hexNumber(value["D0"]);
    if (!d0) return malformed("\"D0\" is not hexadecimal text");
    call.address = *address;
    call.d0 = *d0;
    // "ret" is optional; when it is absent, `ret` stays 0.
    if (value.contains("ret")) {
      std::optional<uint64_t> ret = hexNumber(value["ret"]);
      if (!ret) return malformed("\"ret\" is not hexadecimal text");
      call.ret = *ret;
    }
    calls.calls.push_back(call);
    return true;
  };
  const FileLineWalk walk = forEachJsonLine(path, report, row);
  calls.opened = !walk.missing;
  // A walk error, when there is one, replaces a row's error.
  if (!walk.error.empty()) calls.error = walk.error;
  return calls;
}

// The steps are built in call order. A call that returns into the driver is dropped first, so a
// step start made from inside the driver opens no step. For example, 506h at frame 10, then 739A4h
// with D0 12345h, then 506h at frame 11 give [[{0, 2345h}], []] with start frames [10, 11].
SoundSteps soundSteps(const std::vector<TraceCall>& calls) {
  SoundSteps steps;
  for (const TraceCall& call : calls) {
    if (call.fromDriver()) continue;
    if (call.address == kStepStartCall) {
      steps.commands.emplace_back();
      steps.startFrames.push_back(call.frame);
      continue;
    }
    // Requests before the first step start have no step to join and are dropped.
    if (steps.commands.empty()) continue;
    std::vector<SoundCommand>& step = steps.commands.back();
    // Only D0's low 16 bits name the tune or effect.
    const uint32_t number = static_cast<uint32_t>(call.d0 & 0xFFFF);
    switch (call.address) {
      case kDriverMusic:
        step.push_back({0, number});
        break;
      case kDriverEffect:
        step.push_back({1, number});
        break;
      case kDriverSilence:
        step.push_back({2, 0});
        break;
      case kDriverResume:
        step.push_back({3, 0});
        break;
      default:
        break;
    }
  }
  return steps;
}

// Unlike the calls reader, this reader has no quiet mode: any malformed row ends the reading, and
// a non-JSON line is always warned about.
SpriteLogRead readSpriteLog(const std::filesystem::path& path) {
  SpriteLogRead log;
  const std::string& file = path.native();
  auto row = [&](const nlohmann::json& value, size_t line) {
    auto malformed = [&](const std::string& what) {
      log.error = file + ":" + std::to_string(line) + ": " + what;
      return false;
    };
    if (!value.is_object()) return malformed("not a JSON object");
    auto frame = value.find("frame");
    if (frame == value.end()) return malformed("\"frame\" is missing");
    if (!isJsonInt64(*frame)) return malformed("\"frame\" is not a 64-bit integer");
    auto calls = value.find("calls");
    if (calls == value.end()) return malformed("\"calls\" is missing");
    if (!calls->is_array()) return malformed("\"calls\" is not an array");
    // Rows of the same frame add to one list, in file order.
    std::vector<TraceSpriteCall>& list = log.byFrame[frame->get<int64_t>()];
    for (size_t i = 0; i < calls->size(); ++i) {
      const nlohmann::json& call = (*calls)[i];
      const std::string place = "\"calls\"[" + std::to_string(i) + "]";
      // Each call must be exactly [x, y, frame, flags, "hex"]. The first four must be 64-bit
      // integers, and the fifth is hex text.
      if (!call.is_array() || call.size() != 5) return malformed(place + " is not an array of 5");
      for (size_t k = 0; k < 4; ++k) {
        if (!isJsonInt64(call[k]))
          return malformed(place + " holds a value that is not an integer");
      }
      std::optional<uint64_t> address = hexNumber(call[4]);
      // The mapping address must fit in 32 bits, the width the recorder writes.
      if (!address || *address > 0xFFFFFFFFu) {
        return malformed(place + " has no 32-bit hexadecimal mapping address");
      }
      list.push_back({call[0].get<int64_t>(), call[1].get<int64_t>(), call[2].get<int64_t>(),
                      call[3].get<int64_t>(), static_cast<int64_t>(*address)});
    }
    return true;
  };
  const FileLineWalk walk = forEachJsonLine(path, true, row);
  log.opened = !walk.missing;
  if (!walk.error.empty()) log.error = walk.error;
  return log;
}

}  // namespace app
