#include "core/output_folder.h"

#include <string>
#include <system_error>

#include "core/files.h"
#include "core/log.h"

SetEntry setEntryAt(const std::filesystem::path& path) {
  switch (pathKind(path)) {
    case PathKind::kMissing:
      return SetEntry::kNone;
    case PathKind::kUnknown:
      return SetEntry::kFile;
    case PathKind::kFolder:
      return SetEntry::kOther;
    case PathKind::kOther:
      break;
  }
  std::error_code code;
  const bool regular = std::filesystem::is_regular_file(path, code);
  return regular || code ? SetEntry::kFile : SetEntry::kOther;
}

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
  SetEntry firstKind = SetEntry::kNone;
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (!set.ours(name)) continue;
    const SetEntry kind = setEntryAt(entry->path());
    if (kind == SetEntry::kNone) continue;
    if (first.empty() || name < first) {
      first = name;
      firstKind = kind;
    }
  }
  if (error) return unlisted(error);
  if (first.empty()) return true;
  if (firstKind == SetEntry::kFile) {
    logMessage(kLogError, "%s holds the %s of another run (%s): %s", folder.c_str(), set.what,
               first.c_str(), set.remedy);
  } else {
    logMessage(kLogError,
               "%s holds %s, which has the name of one of the %s but is not a regular file: %s",
               folder.c_str(), first.c_str(), set.what, set.remedy);
  }
  return false;
}
