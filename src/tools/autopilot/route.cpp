// The route reader and the route cache: a route script read line by line into commands, and the
// cache file read into and written from its ordered map. Neither keeps state between calls.
#include "tools/autopilot/route.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdlib>

#include "app/recording.h"
#include "core/files.h"
#include "core/log.h"

namespace app {
namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kDigits = "0123456789";

// An "at" or "dropat" rectangle: four signed words from its address on.
constexpr uint32_t kRectangleBytes = 8;

// The PADS parts and their pad bits.
struct PadPart {
  std::string_view name;
  uint8_t bits;
};
constexpr PadPart kPadParts[] = {
    {"U", sim::kPadUp},
    {"up", sim::kPadUp},
    {"D", sim::kPadDown},
    {"down", sim::kPadDown},
    {"L", sim::kPadLeft},
    {"left", sim::kPadLeft},
    {"R", sim::kPadRight},
    {"right", sim::kPadRight},
    {"B", sim::kPadB},
    {"C", sim::kPadC},
    {"jump", sim::kPadC},
    {"A", sim::kPadA},
    {"S", sim::kPadStart},
    {"start", sim::kPadStart},
    {"0", 0},
    {"none", 0},
};

std::string_view trimFront(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool allDigits(std::string_view word) {
  return !word.empty() && word.find_first_not_of(kDigits) == std::string_view::npos;
}

// How a word of a "via" list or of collect's skipped stars reads.
enum class ListWord {
  kNumber,  // a number of the list
  kEnd,     // not a number: the list ends before it, and the word is read as what it is
  kBad,     // a number that is not a whole number of digits, or that does not fit
};

// A list's numbers are read by the rule of a count: a word that begins with a digit or a sign is a
// number and must be digits only (a sign makes it bad: both lists share the command's areas, the
// skipped stars complemented, so a negative number would land in the other list); any other word
// ends the list.
ListWord readListNumber(std::string_view word, int64_t& number, std::string& error) {
  if (word.empty() || (word.front() != '+' && word.front() != '-' &&
                       kDigits.find(word.front()) == std::string_view::npos)) {
    return ListWord::kEnd;
  }
  const size_t first = allDigits(word) ? std::min(word.find_first_not_of('0'), word.size() - 1) : 0;
  if (!allDigits(word) || word.size() - first > 18) {
    error = "bad number '" + std::string(word) + "'";
    return ListWord::kBad;
  }
  number = std::stoll(std::string(word.substr(first)));
  return ListWord::kNumber;
}

// The pad byte of a PADS word.
bool readPads(std::string_view word, uint8_t& pad) {
  pad = 0;
  size_t at = 0;
  while (true) {
    const size_t plus = word.find('+', at);
    const std::string_view part =
        word.substr(at, plus == std::string_view::npos ? plus : plus - at);
    bool known = false;
    for (const PadPart& entry : kPadParts) {
      if (entry.name == part) {
        pad |= entry.bits;
        known = true;
        break;
      }
    }
    if (!known) return false;
    if (plus == std::string_view::npos) return true;
    at = plus + 1;
  }
}

// Whether every byte of the rectangle an "at" or "dropat" names was exported.
bool rectangleExported(const sim::RomView& rom, int64_t address) {
  if (address < 0 || address > int64_t{sim::RomView::kSize} - kRectangleBytes) return false;
  for (uint32_t i = 0; i < kRectangleBytes; ++i) {
    if (rom.exported[static_cast<size_t>(address) + i] == 0) return false;
  }
  return true;
}

// An "at" or "dropat" of the command whose rectangle was not exported makes the line bad; the
// message names the word of the line that gave it.
bool checkRectangles(std::string_view line, const RouteCommand& command, const sim::RomView& rom,
                     std::string& error) {
  for (const Condition& condition : command.conditions) {
    if (condition.name != "at" && condition.name != "dropat") continue;
    if (rectangleExported(rom, condition.value)) continue;
    std::string named = condition.name + condition.op + std::to_string(condition.value);
    for (std::string_view word : splitWords(line)) {
      std::vector<Condition> one;
      std::string ignored;
      if (!parseConditions(word, one, ignored) || one.size() != 1) continue;
      if (one[0].name == condition.name && one[0].op == condition.op &&
          one[0].value == condition.value && one[0].negate == condition.negate) {
        named = word;
        break;
      }
    }
    error = "the rectangle of '" + named + "' was not exported";
    return false;
  }
  return true;
}

// The rest of a "hold" or "press" line: PADS, then the tail.
bool readPadsAndTail(std::string_view rest, RouteCommand& command, std::string& error) {
  rest = trimFront(rest);
  const size_t end = rest.find_first_of(kBlanks);
  const std::string_view pads = rest.substr(0, end);
  if (!pads.empty() && !readPads(pads, command.pad)) return false;  // "bad command"
  return splitCommandTail(end == std::string_view::npos ? std::string_view() : rest.substr(end),
                          command, error);
}

// The words of "pick", "drop", "front" and "leave": the first all-digit word is the count, every
// other word a condition list. "pick", "drop" and "front" name their object by the count, so a
// line of them without one is bad.
bool readCountAndConditions(std::string_view rest, RouteCommand& command, std::string& error) {
  for (std::string_view word : splitWords(rest)) {
    if (command.count < 0 && allDigits(word)) {
      if (!readCount(word, command.count, error)) return false;
      continue;
    }
    if (!parseConditions(word, command.conditions, error)) return false;
  }
  if (command.count < 0 && command.word != "leave") {
    error = command.word + " needs an object's number";
    return false;
  }
  return true;
}

// The words of "collect": "skip" and star numbers, "try", and condition words, in any order; the
// word that ends a list of skipped stars is read as what it is.
bool readCollect(std::string_view rest, RouteCommand& command, std::string& error) {
  std::string conditionText;
  const std::vector<std::string_view> words = splitWords(rest);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string_view word = words[i];
    if (word == "skip") {
      for (; i + 1 < words.size(); ++i) {
        int64_t star = 0;
        const ListWord read = readListNumber(words[i + 1], star, error);
        if (read == ListWord::kBad) return false;
        if (read == ListWord::kEnd) break;
        command.areas.push_back(~star);
      }
      continue;
    }
    if (word == "try") {
      command.args = " try";
      continue;
    }
    conditionText += ' ';
    conditionText += word;
  }
  return parseConditions(conditionText, command.conditions, error);
}

}  // namespace

bool parseRouteLine(std::string_view line, int number, const sim::RomView& rom,
                    RouteCommand& command, std::string& error, bool& bad) {
  bad = false;
  error.clear();
  command = RouteCommand{};
  command.line = number;
  const size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  const size_t last = line.find_last_not_of(" \t\r");
  line = last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
  command.text = line;

  const std::string_view trimmed = trimFront(line);
  if (trimmed.empty()) return false;
  const size_t wordEnd = trimmed.find_first_of(kBlanks);
  command.word = trimmed.substr(0, wordEnd);
  std::string_view rest =
      wordEnd == std::string_view::npos ? std::string_view() : trimmed.substr(wordEnd);

  // The numbers after " via " are the areas; the words after them go back to the rest of the line,
  // so that a condition written after the list is read as one.
  std::string withoutVia;
  const size_t via = rest.find(" via ");
  if (via != std::string_view::npos) {
    const std::string_view list = rest.substr(via + 5);
    size_t at = list.find_first_not_of(kBlanks);
    while (at != std::string_view::npos) {
      const size_t end = std::min(list.find_first_of(kBlanks, at), list.size());
      int64_t area = 0;
      const ListWord read = readListNumber(list.substr(at, end - at), area, error);
      if (read == ListWord::kBad) {
        bad = true;
        return false;
      }
      if (read == ListWord::kEnd) break;
      command.areas.push_back(area);
      at = list.find_first_not_of(kBlanks, end);
    }
    withoutVia = rest.substr(0, via);
    if (at != std::string_view::npos) {
      withoutVia += ' ';
      withoutVia += list.substr(at);
    }
    rest = withoutVia;
  }

  const std::string& word = command.word;
  bool good = true;
  if (word == "hold" || word == "press") {
    good = readPadsAndTail(rest, command, error);
    if (good && word == "hold" && command.count < 0 && command.conditions.empty()) {
      error = "hold needs 'for N' or 'until'";
      good = false;
    }
    if (word == "press") command.conditions.clear();  // read, and not used
    // A press of nothing would play released ticks and wait: a pad must be named.
    if (good && word == "press" && trimFront(rest).empty()) {
      error = "press needs a pad";
      good = false;
    }
  } else if (word == "wait") {
    good = splitCommandTail(rest, command, error);
  } else if (word == "ride" || word == "reach" || word == "expect") {
    good = parseConditions(rest, command.conditions, error);
  } else if (word == "pick" || word == "drop" || word == "front" || word == "leave") {
    good = readCountAndConditions(rest, command, error);
  } else if (word == "collect") {
    good = readCollect(rest, command, error);
  } else if (word == "sub" || word == "mark" || word == "show") {
    command.args = trimFront(rest);
    // Without a kind, "sub" would choose a plan for nothing in particular.
    if (word == "sub" && command.args.empty()) {
      error = "sub needs a sub-game's kind";
      good = false;
    }
  } else {
    error = "unknown command '" + word + "'";
    good = false;
  }
  if (good) good = checkRectangles(line, command, rom, error);
  bad = !good;
  return good;
}

RouteReading parseRoute(std::string_view text, const sim::RomView& rom) {
  RouteReading reading;
  forEachTextLine(text, [&](std::string_view line, size_t lineNumber) {
    const int number = static_cast<int>(lineNumber);
    RouteCommand command;
    std::string error;
    bool bad = false;
    if (parseRouteLine(line, number, rom, command, error, bad)) {
      reading.commands.push_back(std::move(command));
    } else if (bad) {
      reading.badLine = number;
      reading.error = error.empty() ? "bad command" : error;
      reading.commands.clear();
      return false;
    }
    return true;
  });
  return reading;
}

std::optional<std::vector<RouteCommand>> readRoute(const std::filesystem::path& path,
                                                   const sim::RomView& rom) {
  // The reader names what it refuses: a path it cannot open, one that is not a regular file (a
  // pipe is not waited on, a device not read) and one past the route's limit.
  const std::optional<std::string> text = readText(path, kRouteFileLimit);
  if (!text) return std::nullopt;
  RouteReading reading = parseRoute(*text, rom);
  if (reading.badLine != 0) {
    logMessage(kLogError, "%s:%d: %s", path.c_str(), reading.badLine, reading.error.c_str());
    return std::nullopt;
  }
  return std::move(reading.commands);
}

// ---- The cache ----------------------------------------------------------------------------------

std::filesystem::path cachePathOf(const std::filesystem::path& route) {
  std::filesystem::path cache = route;
  cache += ".cache";
  return cache;
}

void appendPads(PadRuns& runs, uint8_t pad, uint32_t length) {
  if (length == 0) return;
  if (!runs.empty() && runs.back().pad == pad) {
    runs.back().length += length;
  } else {
    runs.push_back({pad, length});
  }
}

namespace {

// Reads one line of a cache file into the cache; a line that does not read as an entry is skipped.
void readCacheLine(std::string_view line, RouteCache& cache) {
  if (line.ends_with('\r')) line.remove_suffix(1);

  // The text lies between the first and the last tab, so a text with a tab in it reads back.
  const size_t first = line.find('\t');
  const size_t last = line.rfind('\t');
  if (first == std::string_view::npos || first == last) return;
  const std::string_view hex = line.substr(0, first);
  if (hex.empty() || hex.size() > 16 ||
      hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    return;
  }
  CacheKey key;
  key.fingerprint = std::strtoull(std::string(hex).c_str(), nullptr, 16);
  key.text = line.substr(first + 1, last - first - 1);

  // Runs "PP*N" (or "PP" for one byte), kept as runs; a damaged one skips the line.
  PadRuns runs;
  int64_t total = 0;
  for (std::string_view run : splitWords(line.substr(last + 1))) {
    const size_t star = run.find('*');
    const std::string_view byte = run.substr(0, star);
    if (byte.empty() || byte.size() > 2 ||
        byte.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
      return;
    }
    int64_t length = 1;
    if (star != std::string_view::npos) {
      const std::string_view count = run.substr(star + 1);
      if (!allDigits(count)) return;
      const size_t nonZero = std::min(count.find_first_not_of('0'), count.size() - 1);
      const std::string_view digits = count.substr(nonZero);
      if (digits.size() > 9) return;
      length = std::strtoll(std::string(digits).c_str(), nullptr, 10);
    }
    total += length;
    if (total > kMaxRecordingTicks) return;
    appendPads(runs, static_cast<uint8_t>(std::strtoul(std::string(byte).c_str(), nullptr, 16)),
               static_cast<uint32_t>(length));
  }
  cache[std::move(key)] = std::move(runs);
}

}  // namespace

RouteCache parseCache(std::string_view text) {
  RouteCache cache;
  forEachTextLine(text, [&](std::string_view line, size_t) {
    readCacheLine(line, cache);
    return true;
  });
  return cache;
}

std::string formatCache(const RouteCache& cache) {
  std::string text;
  char field[40];
  for (const auto& [key, runs] : cache) {
    std::snprintf(field, sizeof field, "%016llx\t",
                  static_cast<unsigned long long>(key.fingerprint));
    text += field;
    text += key.text;
    text += '\t';
    for (const PadRun& run : runs) {
      std::snprintf(field, sizeof field, "%02X*%u ", static_cast<unsigned>(run.pad),
                    static_cast<unsigned>(run.length));
      text += field;
    }
    text += '\n';
  }
  return text;
}

std::optional<RouteCache> readCache(const std::filesystem::path& path) {
  if (pathKind(path) == PathKind::kMissing) return RouteCache{};
  // Read a line at a time; the reader's line says why a file cannot be read, and this one what
  // follows from it.
  RouteCache cache;
  const FileLineWalk walk =
      forEachFileLine(path, kCacheFileLimit, kCacheFileLimit, [&](std::string_view line, size_t) {
        readCacheLine(line, cache);
        return true;
      });
  if (walk.missing) return RouteCache{};
  if (!walk.ok()) {
    logMessage(kLogError, "%s; nothing is reused or stored until it is removed",
               walk.error.c_str());
    return std::nullopt;
  }
  return cache;
}

bool writeCache(const OutputPath& path, const RouteCache& cache) {
  return writeFile(path, formatCache(cache));
}

}  // namespace app
