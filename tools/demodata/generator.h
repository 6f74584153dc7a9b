// The demo-data generator: every content module registers a writer that puts its files under the
// output folder. Writers run in order of their rank, then name; output is deterministic.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_files.h"

namespace demodata {

// The folder written, and its files: everything below its assets/ and world/ folders, checked
// before the first is written (`check`) and as each is.
class Output {
 public:
  explicit Output(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }
  // True when no name below assets/ and world/ is a link or a second name of another of the
  // files written; otherwise false after the check's line, and nothing may be written.
  bool check() const { return files_.check(); }
  // Writes a file below the root (relative path with "/"); false after an error line.
  bool write(std::string_view relative, const std::vector<uint8_t>& bytes);
  bool write(std::string_view relative, std::string_view text);
  std::filesystem::path path(std::string_view relative) const {
    return root_ / std::string(relative);
  }
  // The file below the root as the check lets it be written; nothing after its line.
  std::optional<OutputPath> file(std::string_view relative) const {
    return files_.output(path(relative));
  }

 private:
  std::filesystem::path root_;
  RunFiles files_;
};

using Writer = bool (*)(Output&);

// A static Registration in a module's .cpp adds its writer.
struct Registration {
  Registration(const char* name, int rank, Writer writer);
};

// Runs every registered writer; false when one failed.
bool generateAll(Output& out);

}  // namespace demodata
