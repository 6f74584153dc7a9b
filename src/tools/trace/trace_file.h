// A trace's line files (state.jsonl, calls.jsonl, a sprite log) walked a line at a time under a
// trace's limits, never held whole, so what a reader keeps is what its rows hold. (What stands at
// a golden's name, core/output_folder.h says.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/files.h"

namespace app {

// The lines of a trace file as `forEachFileLine` gives them, within kTraceFileLimit bytes and
// lines of kTraceLineLimit: its lines that say why the file cannot be read are "cannot open %s",
// "cannot read %s", "%s: not a regular file", "%s: too large, more than %llu bytes" and
// "%s:%zu: a line longer than %zu bytes".
FileLineWalk forEachTraceLine(const std::filesystem::path& path,
                              const std::function<bool(std::string_view, size_t)>& visit);

// The same for lines of JSON: row(value, number) with each line that parses; a line that does
// not is skipped, with the warning "%s:%zu: not JSON, skipped" on standard error when `warn`.
// `skipped` counts the lines skipped.
FileLineWalk forEachJsonLine(const std::filesystem::path& path, bool warn,
                             const std::function<bool(const nlohmann::json&, size_t)>& row,
                             size_t* skipped = nullptr);

}  // namespace app
