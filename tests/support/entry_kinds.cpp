#include "support/entry_kinds.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "support/temp_dir.h"

namespace testsupport {

namespace {

bool makeFolder(const std::filesystem::path& path) {
  std::error_code code;
  return std::filesystem::create_directories(path, code) && !code;
}

}  // namespace

const std::vector<EntryKind>& entryKinds() {
  static const std::vector<EntryKind> kinds = {
      {"a regular file", true,
       [](const std::filesystem::path& path) {
         if (!makeParentFolders(path)) return false;
         std::ofstream(path, std::ios::binary) << "a regular file's bytes\n";
         return std::filesystem::is_regular_file(path);
       }},
      {"a folder", false,
       [](const std::filesystem::path& path) {
         if (!makeFolder(path)) return false;
         std::ofstream(path / "inside.txt", std::ios::binary) << "kept\n";
         return true;
       }},
      {"an empty folder", false, makeFolder},
      {"a pipe", false,
       [](const std::filesystem::path& path) {
         return makeParentFolders(path) && ::mkfifo(path.c_str(), 0600) == 0;
       }},
      {"a device", false,
       [](const std::filesystem::path& path) {
         return makeParentFolders(path) &&
                ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
       }},
      {"a link", false,
       [](const std::filesystem::path& path) {
         const std::filesystem::path target = path.parent_path().parent_path() / "elsewhere";
         std::error_code code;
         std::filesystem::create_directories(target, code);
         if (code || !makeParentFolders(path)) return false;
         std::filesystem::create_symlink(target, path, code);
         return !code;
       }},
  };
  return kinds;
}

std::string entryAt(const std::filesystem::path& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) return "nothing";
  if (S_ISREG(status.st_mode)) return "a regular file: " + slurp(name);
  if (S_ISLNK(status.st_mode)) return "a link to " + std::filesystem::read_symlink(name).string();
  if (S_ISFIFO(status.st_mode)) return "a pipe";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
    return "a device " + std::to_string(major(status.st_rdev)) + "," +
           std::to_string(minor(status.st_rdev));
  }
  std::vector<std::string> names;
  for (const std::filesystem::path& entry : filesIn(name)) {
    names.push_back(entry.filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string text = "a folder of";
  for (const std::string& entry : names) text += " " + entry;
  return text;
}

}  // namespace testsupport
