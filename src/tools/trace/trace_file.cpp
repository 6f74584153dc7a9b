// A trace file's lines walked under a trace's limits and handed on as JSON. Nothing is kept
// between walks.
#include "tools/trace/trace_file.h"

#include <cstdio>
#include <system_error>

#include "core/files.h"

namespace app {

FileLineWalk forEachTraceLine(const std::filesystem::path& path,
                              const std::function<bool(std::string_view, size_t)>& visit) {
  return forEachFileLine(path, kTraceFileLimit, kTraceLineLimit, visit);
}

namespace {

// One line of JSON handed on, or skipped with the warning.
bool jsonLine(std::string_view text, size_t number, const std::string& file, bool warn,
              const std::function<bool(const nlohmann::json&, size_t)>& row, size_t& skipped) {
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (!value.is_discarded()) return row(value, number);
  if (warn) std::fprintf(stderr, "%s:%zu: not JSON, skipped\n", file.c_str(), number);
  ++skipped;
  return true;
}

}  // namespace

FileLineWalk forEachJsonLine(const std::filesystem::path& path, bool warn,
                             const std::function<bool(const nlohmann::json&, size_t)>& row,
                             size_t* skipped) {
  size_t count = 0;
  const std::string& file = path.native();
  FileLineWalk walk = forEachTraceLine(path, [&](std::string_view text, size_t number) {
    return jsonLine(text, number, file, warn, row, count);
  });
  if (skipped != nullptr) *skipped = count;
  return walk;
}

}  // namespace app
