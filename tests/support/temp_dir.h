// A temporary folder that is removed with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view relative) const {
    return path_ / std::string(relative);
  }
  // Writes a file below the folder (creating its folders) and returns its path.
  std::filesystem::path write(std::string_view relative, std::string_view content) const;
  std::filesystem::path write(std::string_view relative,
                              const std::vector<unsigned char>& bytes) const;

 private:
  std::filesystem::path path_;
};

// Makes the folders a path lies in; false when they cannot be made.
bool makeParentFolders(const std::filesystem::path& path);

// The whole content of a file as text ("" when it cannot be read); for checks in tests.
std::string slurp(const std::filesystem::path& path);

// The lines of a text without their line breaks (a last line without one counts too).
std::vector<std::string> linesOf(const std::string& text);

// The entries of a folder, in no particular order (none when it does not exist).
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);

// The temporary files in a folder: the files a writer keeps beside their targets until they are
// whole (NAME.partPID).
std::vector<std::filesystem::path> partFilesIn(const std::filesystem::path& folder);
// The same in the folder and every folder below it.
std::vector<std::filesystem::path> partFilesBelow(const std::filesystem::path& folder);

}  // namespace testsupport
