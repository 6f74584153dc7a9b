// The checked reader of a trace folder's "state.jsonl": one JSON object a line. A line that is not
// JSON is skipped with a warning (a trace cut mid-line still replays); a row that parses but is
// malformed ends the reading with one line naming the file and line. The file is read a line at a
// time, and the "step" rows a replay asks for are kept, each with its file and line, its keys
// type-checked and its state fields held compactly: byte arrays as bytes (the hex text is made
// again for comparisons), so a row holds less than its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/game_state.h"
#include "tools/trace/trace_file.h"

namespace app {

// The largest "screen_panels" or "screen_phases" a row may hold: the simulation takes them as
// V-blank counts of a screen, and -1 would mean an interactive screen.
inline constexpr int64_t kMaxScreenLength = 65535;

// The "pc" of a sub-game's outcome, of a language-menu frame and of a title frame.
inline constexpr std::string_view kOutcomePc = "0121A0";
inline constexpr std::string_view kLanguageMenuPc = "01297E";
inline constexpr std::string_view kTitlePc = "015050";

class TraceRow {
 public:
  // Where the row came from; where() is "file:line".
  const std::string& file() const;
  size_t line() const { return line_; }
  std::string where() const;

  const std::string& kind() const { return kind_; }
  bool hasPc() const { return hasPc_; }
  const std::string& pc() const { return pc_; }  // empty when absent
  int64_t frame() const { return frame_; }
  int64_t pad1() const { return pad1_; }
  uint8_t pad() const { return static_cast<uint8_t>(pad1_ & 0xFF); }
  bool hasFrameCount() const { return hasFrameCount_; }
  int64_t frameCount() const { return frameCount_; }  // 0 when absent
  // 0 when absent; always within 0..kMaxScreenLength.
  int32_t screenPanels() const { return screenPanels_; }
  int32_t screenPhases() const { return screenPhases_; }
  bool hasScreenPanels() const { return hasScreenPanels_; }
  bool hasScreenPhases() const { return hasScreenPhases_; }

  // A state field the row names, by its index in sim::stateFieldTable(); null / nothing when the
  // row does not name it or the field is of the other kind.
  bool hasField(size_t index) const { return find(index) != nullptr; }
  std::optional<int64_t> scalar(size_t index) const;
  // A byte array's bytes as the row's text decodes them.
  std::optional<std::vector<uint8_t>> bytes(size_t index) const;
  // A byte array's text as the row holds it (lower-case hex made from the bytes, or the row's
  // own text when it was not that).
  std::optional<std::string> hexText(size_t index) const;
  // True when the row names the byte array with lower-case text of exactly these bytes (a fast
  // path of comparisons; false also when the texts would have to be compared).
  bool sameBytes(size_t index, const std::vector<uint8_t>& bytes) const;
  // The same by field name (also "lives", "language", ...); nothing for a name of no field.
  bool has(std::string_view name) const;
  std::optional<int64_t> scalar(std::string_view name) const;
  std::optional<std::string> hexText(std::string_view name) const;

  // Indices of the state fields the row names, in table order.
  std::vector<size_t> fieldIndices() const;
  // Bytes the row holds in memory (for the benchmark's memory figure).
  size_t heldBytes() const;

 private:
  friend std::optional<TraceRow> parseTraceRow(const nlohmann::json& value,
                                               std::shared_ptr<const std::string> file, size_t line,
                                               std::string& error);
  struct Field {
    uint16_t index = 0;
    bool ownText = false;  // the text was not lower-case hex of even length: kept in text_
    int64_t scalar = 0;    // a scalar's value
    uint32_t offset = 0;   // a byte array's bytes in pool_ (or its text in text_)
    uint32_t length = 0;
  };
  const Field* find(size_t index) const;

  std::shared_ptr<const std::string> file_;
  size_t line_ = 0;
  std::string kind_;
  std::string pc_;
  bool hasPc_ = false;
  int64_t frame_ = 0;
  int64_t pad1_ = 0;
  int64_t frameCount_ = 0;
  bool hasFrameCount_ = false;
  int32_t screenPanels_ = 0;
  int32_t screenPhases_ = 0;
  bool hasScreenPanels_ = false;
  bool hasScreenPhases_ = false;
  std::vector<Field> fields_;  // in table order
  std::vector<uint8_t> pool_;
  std::string text_;
};

// One parsed row checked: an object; "kind" and "pc" texts; "frame" and "pad1" integers (both
// required on a "step" row); "frame_count" an integer; "screen_panels" and "screen_phases"
// integers within 0..kMaxScreenLength; each state field's value an integer (a scalar) or a text
// of hexadecimal pairs (a byte array). Nothing, with `error` set to what is wrong (without the
// place), when it is malformed.
std::optional<TraceRow> parseTraceRow(const nlohmann::json& value,
                                      std::shared_ptr<const std::string> file, size_t line,
                                      std::string& error);
// The same from a line's text; a text that is not JSON is an error too ("not JSON").
std::optional<TraceRow> parseTraceRow(std::string_view text, const std::string& file, size_t line,
                                      std::string& error);

// True for a JSON integer that fits in 64 signed bits.
bool isJsonInt64(const nlohmann::json& value);

// What a reader of state.jsonl does with a "step" row: passes over it, keeps it, or keeps it and
// reads no further.
enum class RowChoice { kPass, kKeep, kKeepAndStop };
using RowChooser = std::function<RowChoice(const TraceRow&)>;

struct TraceRows {
  bool opened = false;          // false: there is no file at the path
  std::vector<TraceRow> steps;  // the "step" rows kept, in file order
  // The one line that ended the reading: the file cannot be read ("%s: not a regular file", ...;
  // see forEachTraceLine) or "file:line: what" of the first malformed row. Empty when none.
  std::string error;
  size_t skipped = 0;  // lines that were not JSON
  bool ok() const { return opened && error.empty(); }
};

// Reads state.jsonl (the path of the file itself) a line at a time, so that only the rows kept
// are held. A line that is not JSON gets the warning "%s:%zu: not JSON, skipped" on standard
// error; rows whose "kind" (empty when absent) is not "step" are passed over without checks
// beyond being objects. Every "step" row read is checked; `choose` (all kept when empty) says which
// are kept and after which one the reading stops. The first malformed row stops the reading:
// `error` holds its line and nothing more is read. The caller prints `error` and ends with
// status 2.
TraceRows readTraceRows(const std::filesystem::path& path, const RowChooser& choose = {});

}  // namespace app
