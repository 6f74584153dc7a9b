#include "support/unreadable_paths.h"

#include <sys/stat.h>

#include <fstream>
#include <system_error>

#include "support/temp_dir.h"

namespace testsupport {

bool makeSparseFile(const std::filesystem::path& path, uint64_t size) {
  if (!makeParentFolders(path)) return false;
  std::ofstream(path, std::ios::binary);
  std::error_code code;
  std::filesystem::resize_file(path, size, code);
  return !code;
}

std::string UnreadablePath::why(uint64_t limit) const {
  if (!tooLarge) return ": not a regular file";
  return ": too large, more than " + std::to_string(limit) + " bytes";
}

const std::vector<UnreadablePath>& unreadablePaths() {
  static const std::vector<UnreadablePath> paths = {
      {"a folder",
       [](const std::filesystem::path& path) {
         std::error_code code;
         return std::filesystem::create_directories(path, code) && !code;
       },
       false},
      {"a pipe",
       [](const std::filesystem::path& path) {
         return makeParentFolders(path) && ::mkfifo(path.c_str(), 0600) == 0;
       },
       false},
      {"a link to /dev/zero",
       [](const std::filesystem::path& path) {
         std::error_code code;
         if (!makeParentFolders(path)) return false;
         std::filesystem::create_symlink("/dev/zero", path, code);
         return !code;
       },
       false},
      {"a 3 GB sparse file",
       [](const std::filesystem::path& path) { return makeSparseFile(path, uint64_t{3} << 30); },
       true},
  };
  return paths;
}

}  // namespace testsupport
