#include "core/output_folder.h"

#include <string>
#include <system_error>

#include "core/files.h"
#include "core/log.h"

bool outputFolderFree(const std::filesystem::path& folder, const OutputSet& set) {
  if (folder.empty()) return true;
  auto unlisted = [&](const std::error_code& error) {
    logMessage(kLogError, "%s: cannot list the folder: %s", folder.c_str(),
               error.message().c_str());
    return false;
  };
  std::error_code error;
  std::filesystem::directory_iterator entry(folder, error);
  if (error) return pathKind(folder) == PathKind::kMissing || unlisted(error);
  std::string first;
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    std::error_code unknown;  // an entry whose kind cannot be looked up counts as a file
    if (!set.ours(name) || entry->is_directory(unknown)) continue;
    if (first.empty() || name < first) first = name;
  }
  if (error) return unlisted(error);
  if (first.empty()) return true;
  logMessage(kLogError, "%s holds the %s of another run (%s): %s", folder.c_str(), set.what,
             first.c_str(), set.remedy);
  return false;
}
