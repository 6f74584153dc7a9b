// Paths that are there but cannot be read as a file of text: a folder, a pipe without a writer, a
// link to /dev/zero and a sparse file larger than a reader takes. Made in a test's own folder, for
// the checks that a reader names such a path at once instead of waiting on it, reading it for
// ever or running out of memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct UnreadablePath {
  const char* what;  // "a folder", "a pipe", "a link to /dev/zero", "a 3 GB sparse file"
  // Makes it at the path (its folder made first); false when the system refused.
  bool (*make)(const std::filesystem::path& path);
  bool tooLarge = false;  // the sparse file: refused for its size, the others for their kind

  // What a file reader's line says after the path, for a reader that takes at most `limit` bytes:
  // ": not a regular file" or ": too large, more than LIMIT bytes".
  std::string why(uint64_t limit) const;
};

// The four kinds, in that order.
const std::vector<UnreadablePath>& unreadablePaths();

// A file of `size` bytes that takes no room on disk (it reads as zeros); false when refused.
bool makeSparseFile(const std::filesystem::path& path, uint64_t size);

}  // namespace testsupport
