// Route scripts and their cache. A route is read whole before anything is played: one command a
// line, "#" starting a comment, the first bad line refusing the route. The cache beside it (the
// route's name with ".cache") keeps the pads of every command that succeeded, keyed by the
// fingerprint of the state the command started from and the command's text.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/rom_view.h"
#include "tools/autopilot/pilot.h"

namespace app {

// The route's commands, or the first bad line's number and message.
struct RouteReading {
  std::vector<RouteCommand> commands;
  int badLine = 0;  // 0 when every line was good
  std::string error;
};

// Reads the route's text. The ROM view checks that the rectangle an "at" or "dropat" names was
// exported, so that a test of it never reads a missing byte.
RouteReading parseRoute(std::string_view text, const sim::RomView& rom);
// Reads one line (without its newline) into `command`; false for a line with no word left (a
// blank or comment line) and for a bad one, which sets `error` (possibly to nothing: "bad
// command").
bool parseRouteLine(std::string_view line, int number, const sim::RomView& rom,
                    RouteCommand& command, std::string& error, bool& bad);
// The most a route file may hold: a route is written by hand, one command a line (the demo world's
// whole playthrough is a few hundred lines).
inline constexpr uint64_t kRouteFileLimit = uint64_t{1} << 20;
// Reads the route file; nothing after one error line: "cannot read %s" for a path that is not a
// readable regular file (missing, a folder, a pipe, a device), the bounded reader's line for one
// too large, or "%s:%d: %s" for the first bad line.
std::optional<std::vector<RouteCommand>> readRoute(const std::filesystem::path& path,
                                                   const sim::RomView& rom);

// ---- The cache ----------------------------------------------------------------------------------

struct CacheKey {
  uint64_t fingerprint = 0;
  std::string text;
  auto operator<=>(const CacheKey&) const = default;
};
// A cache entry's pads as the file keeps them: runs of one byte, each with its length. An entry
// takes memory by its runs, whatever their lengths claim; the pads are played only when the
// command is reached.
struct PadRun {
  uint8_t pad = 0;
  uint32_t length = 0;
  bool operator==(const PadRun&) const = default;
};
using PadRuns = std::vector<PadRun>;
// Appends `length` bytes `pad`, lengthening the last run when it has the same byte, so that runs
// of the same pads are equal. (An entry holds at most 2^24 pads, the longest recording.)
void appendPads(PadRuns& runs, uint8_t pad, uint32_t length);

// Ordered by fingerprint, then by text in plain byte order.
using RouteCache = std::map<CacheKey, PadRuns>;

// The most a cache file may hold: a fresh solve of the demo world's whole playthrough keeps an
// entry for each of its commands that plays (some 270 lines, most of a few runs), and a cache
// keeps the entries of every version of its route. (A read entry takes some 270 bytes however
// short its line, so this also bounds what the cache takes in memory.)
inline constexpr uint64_t kCacheFileLimit = uint64_t{4} << 20;

// The route's path with ".cache" after its full name.
std::filesystem::path cachePathOf(const std::filesystem::path& route);
// The entries of a cache file's text; a line that does not read as an entry is skipped.
RouteCache parseCache(std::string_view text);
// One line an entry, in the map's order.
std::string formatCache(const RouteCache& cache);
// A missing file is an empty cache. One that exists and cannot be read (a folder, a pipe, a
// device, a file larger than the limit) gives nothing after one line naming it, with why, and
// saying that nothing is reused or stored until it is removed (the run leaves it as it is).
std::optional<RouteCache> readCache(const std::filesystem::path& path);
// Rewrites the file whole; false (the old file kept) when it cannot be written.
bool writeCache(const OutputPath& path, const RouteCache& cache);

}  // namespace app
