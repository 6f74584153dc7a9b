// The demo-data generator: every content module registers a writer that puts its files under the
// output folder. Writers run in order of their rank, then name; output is deterministic.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace demodata {

// The files of the data set, kept until they are all made and then written together, so that a
// run that fails or is stopped leaves the folder's old files whole, never some new and some old.
// It owns the files' bytes.
class Output {
 public:
  explicit Output(std::filesystem::path root) : root_(std::move(root)) {}
  const std::filesystem::path& root() const { return root_; }
  // Keeps a file for below the root (relative path with "/"); a second one of that path takes
  // the first one's place. True: only `finish` can fail.
  bool write(std::string_view relative, const std::vector<uint8_t>& bytes);
  bool write(std::string_view relative, std::string_view text);
  std::filesystem::path path(std::string_view relative) const {
    return root_ / std::string(relative);
  }
  // Writes every file kept, all taking their places together or none (`writeFilesTogether`);
  // false after "cannot write %s" for the file that failed.
  bool finish() const;

 private:
  std::filesystem::path root_;
  std::map<std::string, std::string, std::less<>> files_;  // by relative path
};

using Writer = bool (*)(Output&);

// A static Registration in a module's .cpp adds its writer.
struct Registration {
  Registration(const char* name, int rank, Writer writer);
};

// Runs every registered writer, then writes their files together; false when a writer or the
// writing failed (nothing is written then).
bool generateAll(Output& out);

}  // namespace demodata
