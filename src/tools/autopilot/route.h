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
// Reads the route file; nothing after the error line "cannot read %s" or "%s:%d: %s".
std::optional<std::vector<RouteCommand>> readRoute(const std::filesystem::path& path,
                                                   const sim::RomView& rom);

// ---- The cache ----------------------------------------------------------------------------------

struct CacheKey {
  uint64_t fingerprint = 0;
  std::string text;
  auto operator<=>(const CacheKey&) const = default;
};
// Ordered by fingerprint, then by text in plain byte order.
using RouteCache = std::map<CacheKey, std::vector<uint8_t>>;

// The route's path with ".cache" after its full name.
std::filesystem::path cachePathOf(const std::filesystem::path& route);
// The entries of a cache file's text; a line that does not read as an entry is skipped.
RouteCache parseCache(std::string_view text);
// One line an entry, in the map's order.
std::string formatCache(const RouteCache& cache);
// A missing or unreadable file is an empty cache.
RouteCache readCache(const std::filesystem::path& path);
// Rewrites the file whole; false (the old file kept) when it cannot be written.
bool writeCache(const std::filesystem::path& path, const RouteCache& cache);

}  // namespace app
