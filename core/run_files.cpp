#include "core/run_files.h"

#include <system_error>
#include <utility>

#include "core/files.h"
#include "core/log.h"

bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  // The file system's identity when both are there: hard links and every spelling included.
  if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error)) {
    return std::filesystem::equivalent(a, b, error);
  }
  return resolvedPath(a) == resolvedPath(b);
}

namespace {

// Whether the path lies inside the folder by its resolved path.
bool pathInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path file = resolvedPath(path);
  const std::filesystem::path base = resolvedPath(folder);
  auto part = file.begin();
  for (const std::filesystem::path& step : base) {
    if (step.empty()) continue;  // a trailing separator
    if (part == file.end() || *part != step) return false;
    ++part;
  }
  return part != file.end();
}

// Whether a file with more than one name is one of the folder's files under another name: a
// writer that writes in place (an input recording) would change that file.
bool hardLinkInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) ||
      std::filesystem::hard_link_count(path, error) < 2 || error) {
    return false;
  }
  std::filesystem::recursive_directory_iterator entry(folder, error);
  for (; !error && entry != std::filesystem::recursive_directory_iterator();
       entry.increment(error)) {
    std::error_code unlike;
    if (entry->is_regular_file(unlike) && std::filesystem::equivalent(entry->path(), path, unlike))
      return true;
  }
  return false;
}

// The refusal of a file the run would write twice: false after its line.
bool namedTwice(const std::filesystem::path& output) {
  logMessage(kLogError, "%s is named for two outputs: each output must be its own file",
             output.c_str());
  return false;
}

}  // namespace

bool insideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  return pathInside(path, folder) || hardLinkInside(path, folder);
}

RunFiles::RunFiles(const std::filesystem::path& dataRoot) {
  if (dataRoot.empty() || isEmbeddedPath(dataRoot.native()) || dataRoot == kEmbeddedRoot) return;
  readsInside(dataRoot / "assets", "inside the data folder");
  readsInside(dataRoot / "world", "inside the data folder");
}

bool RunFiles::inFolder(const std::filesystem::path& output, const Folder& folder) {
  auto ours = [&](const std::filesystem::path& name) {
    return !folder.ours || folder.ours(name.native());
  };
  const std::filesystem::path file = resolvedPath(output);
  if (ours(file.filename()) && sameFile(file.parent_path(), folder.folder)) return true;
  // Another name for one of its files (a hard link elsewhere) is found by the file's identity.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  std::filesystem::directory_iterator entry(folder.folder, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    std::error_code unlike;  // an entry that cannot be compared is another file
    if (ours(entry->path().filename()) &&
        std::filesystem::equivalent(entry->path(), file, unlike)) {
      return true;
    }
  }
  return false;
}

void RunFiles::writes(const std::filesystem::path& path) {
  if (!path.empty()) outputs_.push_back(path);
}

void RunFiles::writesInto(const std::filesystem::path& folder, NameTest ours) {
  if (!folder.empty()) folders_.push_back({folder, std::move(ours)});
}

void RunFiles::reads(const std::filesystem::path& path, std::string what) {
  if (!path.empty()) reads_.push_back({path, std::move(what), false});
}

void RunFiles::readsInside(const std::filesystem::path& folder, std::string where) {
  if (!folder.empty()) reads_.push_back({folder, std::move(where), true});
}

void RunFiles::namesInto(const std::filesystem::path& folder) {
  if (!folder.empty()) namedFolders_.push_back(folder);
}

bool RunFiles::replaces(const std::filesystem::path& output, const Read& read) {
  return sameFile(output, read.path) || (read.inside && insideFolder(output, read.path));
}

bool RunFiles::secondName(const std::filesystem::directory_entry& entry,
                          const Folder& folder) const {
  const std::filesystem::path& name = entry.path();
  std::error_code unknown;
  if (entry.is_symlink(unknown)) {
    // Where a write through the link goes, also when nothing is there yet. (An output that is
    // there and has another name among the folder's is found by its identity with the outputs.)
    const std::filesystem::path target = resolvedPath(name);
    if (target == resolvedPath(folder.folder) / name.filename()) return false;  // a loop
    for (const std::filesystem::path& output : outputs_) {
      if (target == resolvedPath(output)) return true;
    }
    for (const Folder& other : folders_) {
      if (!sameFile(target.parent_path(), other.folder)) continue;
      if (&other == &folder || !other.ours || other.ours(target.filename().native())) return true;
    }
    return false;
  }
  // A hard link: another name of its file among the folders' names.
  for (const Folder& other : folders_) {
    std::error_code error;
    std::filesystem::directory_iterator sibling(other.folder, error);
    for (; !error && sibling != std::filesystem::directory_iterator(); sibling.increment(error)) {
      const std::filesystem::path& path = sibling->path();
      if (&other == &folder ? path.filename() == name.filename()
                            : other.ours && !other.ours(path.filename().native())) {
        continue;
      }
      std::error_code unlike;  // an entry that cannot be compared is another file
      if (std::filesystem::equivalent(path, name, unlike)) return true;
    }
  }
  return false;
}

bool RunFiles::checkAgainstReads(const std::filesystem::path& output) const {
  for (const Read& read : reads_) {
    if (replaces(output, read)) {
      logMessage(kLogError, "%s is %s: an output must be another file", output.c_str(),
                 read.what.c_str());
      return false;
    }
  }
  return true;
}

bool RunFiles::checkOutput(const std::filesystem::path& output, size_t earlier) const {
  if (!checkAgainstReads(output)) return false;
  bool twice = false;
  for (size_t j = 0; j < earlier && !twice; ++j) twice = sameFile(output, outputs_[j]);
  // A file the run also makes in one of its folders.
  for (const Folder& folder : folders_) {
    if (twice) break;
    twice = inFolder(output, folder);
  }
  return !twice || namedTwice(output);
}

bool RunFiles::checkNamed(const std::filesystem::path& path) const {
  return checkOutput(path, outputs_.size());
}

bool RunFiles::check() const {
  for (const std::filesystem::path& folder : namedFolders_) {
    if (!checkAgainstReads(folder)) return false;
  }
  // A folder written into lies outside what the run reads, no file the run reads is one of its
  // own names, and none of its own names leads to such a file or to another output (a link left
  // in a golden or video folder, which a write would follow). Only its names that are links are
  // asked more than their names.
  struct Linked {
    std::filesystem::directory_entry entry;
    const Folder* folder;
  };
  std::vector<Linked> linked;
  for (const Folder& folder : folders_) {
    if (!checkAgainstReads(folder.folder)) return false;
    std::error_code error;
    std::filesystem::directory_iterator entry(folder.folder, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
      if (folder.ours && !folder.ours(entry->path().filename().native())) continue;
      // A file of one name, not a link, is the folder's own.
      std::error_code unknown;
      if (!entry->is_symlink(unknown) && entry->hard_link_count(unknown) < 2) continue;
      if (!checkAgainstReads(entry->path())) return false;
      linked.push_back({*entry, &folder});
    }
    for (const Read& read : reads_) {
      if (!read.inside && inFolder(read.path, folder)) {
        logMessage(kLogError, "%s is %s: an output must be another file", read.path.c_str(),
                   read.what.c_str());
        return false;
      }
    }
  }
  for (size_t i = 0; i < outputs_.size(); ++i) {
    if (!checkOutput(outputs_[i], i)) return false;
  }
  // After the outputs as given, so that an output named twice is named as it was given.
  for (const Linked& name : linked) {
    if (secondName(name.entry, *name.folder)) return namedTwice(name.entry.path());
  }
  return true;
}
