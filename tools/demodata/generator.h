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

#include "core/run_files.h"

namespace demodata {

// The files of the data set, kept until they are all made and then written together, so that a
// run that fails or is stopped leaves the folder's old files whole, never some new and some old.
// They are everything below its assets/ and world/ folders, checked before anything is made
// (`check`) and again as they are written. It owns the files' bytes.
class Output {
 public:
  explicit Output(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }
  // True when no name below assets/ and world/ is a link or a second name of another of the
  // files written; otherwise false after the check's line, and nothing may be written.
  bool check() const { return checks_.check(); }
  // Keeps a file for below the root (relative path with "/"); a second one of that path takes
  // the first one's place. True: only `finish` can fail.
  bool write(std::string_view relative, const std::vector<uint8_t>& bytes);
  bool write(std::string_view relative, std::string_view text);
  std::filesystem::path path(std::string_view relative) const {
    return root_ / std::string(relative);
  }
  // Writes every file kept, each as the check lets it be written, all taking their places
  // together or none (`writeFilesTogether`); false after the check's line or "cannot write %s"
  // for the file that failed.
  bool finish() const;

 private:
  std::filesystem::path root_;
  RunFiles checks_;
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
