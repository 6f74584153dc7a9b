// A trace's line files (state.jsonl, calls.jsonl, a sprite log) read a piece at a time: the walk
// holds one line and a read buffer, never the whole file, so what a reader keeps is what its
// rows hold. It also tells a file that is not there from one that is there but cannot be read,
// for the optional files of a trace and of a golden folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

// The longest line a trace file may hold: a row of the whole state is some 29 KB, so a longer
// line is a damaged file (a run of zeros without a line break), not a row.
inline constexpr size_t kTraceLineLimit = size_t{16} << 20;

// How the walk over a trace file ended.
struct TraceFileWalk {
  bool missing = false;  // nothing at the path: whether that is an error is the caller's to say
  std::string error;     // one line naming the file when it is there but could not be read
  bool ok() const { return !missing && error.empty(); }
};

// Calls visit(line, number) with each line of the file in order: the line without its '\n',
// numbered from 1; a last line without a line break counts too. visit returns false to stop.
// The path must name a regular file (a link to one is followed) of at most kTraceFileLimit bytes
// whose lines are at most kTraceLineLimit bytes long; otherwise the walk ends with `error`:
// "cannot open %s: %s", "%s: not a regular file", "%s: too large, more than %llu bytes",
// "%s:%zu: a line longer than %zu bytes" or "cannot read %s: %s". A missing file (or a path
// through something that is not a folder) only sets `missing`.
TraceFileWalk forEachTraceLine(const std::filesystem::path& path,
                               const std::function<bool(std::string_view, size_t)>& visit);

// The same for lines of JSON: row(value, number) with each line that parses; a line that does
// not is skipped, with the warning "%s:%zu: not JSON, skipped" on standard error when `warn`.
// `skipped` counts the lines skipped.
TraceFileWalk forEachJsonLine(const std::filesystem::path& path, bool warn,
                              const std::function<bool(const nlohmann::json&, size_t)>& row,
                              size_t* skipped = nullptr);

// The same over text already in memory (named `file` in the warnings); the lines skipped.
size_t forEachJsonLine(std::string_view text, const std::string& file, bool warn,
                       const std::function<bool(const nlohmann::json&, size_t)>& row);

// True when nothing is at the path (a link that leads nowhere counts as nothing). A path whose
// state cannot be looked up (a loop of links, a folder without search permission) is not
// absent: its reader will say why it cannot be read.
bool isAbsent(const std::filesystem::path& path);

}  // namespace app
