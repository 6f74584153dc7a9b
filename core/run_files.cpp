#include "core/run_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>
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

// Whether the resolved path lies below the resolved folder.
bool liesBelow(const std::filesystem::path& file, const std::filesystem::path& base) {
  auto part = file.begin();
  for (const std::filesystem::path& step : base) {
    if (step.empty()) continue;  // a trailing separator
    if (part == file.end() || *part != step) return false;
    ++part;
  }
  return part != file.end();
}

// Whether the path lies inside the folder by its resolved path.
bool pathInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  return liesBelow(resolvedPath(path), resolvedPath(folder));
}

// Whether `test` holds for an entry of the folder (at any depth when `deep`); a folder that cannot
// be listed has none, and one that cannot be listed further ends the walk.
template <typename Test>
bool anyEntry(const std::filesystem::path& folder, bool deep, Test&& test) {
  std::error_code error;
  if (deep) {
    std::filesystem::recursive_directory_iterator entry(folder, error);
    for (; !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
      if (test(*entry)) return true;
    }
    return false;
  }
  std::filesystem::directory_iterator entry(folder, error);
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    if (test(*entry)) return true;
  }
  return false;
}

// Whether a file with more than one name is one of the folder's files under another name: a
// writer that writes in place (an input recording) would change that file.
bool hardLinkInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) ||
      std::filesystem::hard_link_count(path, error) < 2 || error) {
    return false;
  }
  return anyEntry(folder, true, [&](const std::filesystem::directory_entry& entry) {
    std::error_code unlike;
    return entry.is_regular_file(unlike) && std::filesystem::equivalent(entry.path(), path, unlike);
  });
}

// Where the name itself lies: its folder resolved, its last part as it is (a link not followed).
std::filesystem::path placeOf(const std::filesystem::path& name) {
  return resolvedPath(name.parent_path()) / name.filename();
}

// The refusal of a file the run would write twice: false after its line.
bool namedTwice(const std::filesystem::path& output) {
  logMessage(kLogError, "%s is named for two outputs: each output must be its own file",
             output.c_str());
  return false;
}

// Whether the name is a link, or a file with another name (a hard link): a write there reaches a
// file that other names may show. Nothing at the name, or a file of one name, is the name's own.
bool hasSecondName(const std::filesystem::path& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0) return false;
  return S_ISLNK(status.st_mode) || (!S_ISDIR(status.st_mode) && status.st_nlink >= 2);
}

// Whether a file of the folder (found by its identity), other than `name` itself, is the file
// `name` names. Below the folder at any depth when `deep`.
bool anotherNameIn(const std::filesystem::path& folder, const std::filesystem::path& name,
                   bool deep) {
  std::error_code error;
  const std::filesystem::path place = std::filesystem::absolute(name, error).lexically_normal();
  return anyEntry(folder, deep, [&](const std::filesystem::directory_entry& entry) {
    std::error_code unlike;  // an entry that cannot be compared is another file
    return !entry.is_symlink(unlike) &&
           std::filesystem::absolute(entry.path(), unlike).lexically_normal() != place &&
           std::filesystem::equivalent(entry.path(), name, unlike);
  });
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
  return anyEntry(folder.folder, false, [&](const std::filesystem::directory_entry& entry) {
    std::error_code unlike;  // an entry that cannot be compared is another file
    return ours(entry.path().filename()) && std::filesystem::equivalent(entry.path(), file, unlike);
  });
}

void RunFiles::writes(const std::filesystem::path& path) {
  if (!path.empty()) outputs_.push_back({path, -1});
}

void RunFiles::rewrites(const std::filesystem::path& path, std::string what) {
  if (path.empty()) return;
  reads(path, std::move(what));
  outputs_.push_back({path, static_cast<int>(reads_.size()) - 1});
}

void RunFiles::writesUnder(const std::filesystem::path& folder) {
  if (!folder.empty()) trees_.push_back(folder);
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

bool RunFiles::secondName(const std::filesystem::path& name, const Folder* own, int self) const {
  std::error_code unknown;
  if (std::filesystem::is_symlink(name, unknown)) {
    // Where a write through the link goes, also when nothing is there yet. (An output that is
    // there and has another name among the folder's is found by its identity with the outputs.)
    const std::filesystem::path target = resolvedPath(name);
    if (target == placeOf(name)) return false;  // a loop
    for (size_t i = 0; i < outputs_.size(); ++i) {
      if (static_cast<int>(i) != self && target == resolvedPath(outputs_[i].path)) return true;
    }
    for (const Folder& other : folders_) {
      if (!sameFile(target.parent_path(), other.folder)) continue;
      if (&other == own || !other.ours || other.ours(target.filename().native())) return true;
    }
    for (const std::filesystem::path& folder : namedFolders_) {
      if (sameFile(target.parent_path(), folder)) return true;
    }
    for (const std::filesystem::path& tree : trees_) {
      if (pathInside(target, tree)) return true;
    }
    return false;
  }
  // A hard link: another name of its file among the folders' names.
  for (const Folder& other : folders_) {
    const bool found =
        anyEntry(other.folder, false, [&](const std::filesystem::directory_entry& e) {
          const std::filesystem::path& path = e.path();
          if (&other == own ? path.filename() == name.filename()
                            : other.ours && !other.ours(path.filename().native())) {
            return false;
          }
          std::error_code unlike;  // an entry that cannot be compared is another file
          return std::filesystem::equivalent(path, name, unlike);
        });
    if (found) return true;
  }
  for (const std::filesystem::path& folder : namedFolders_) {
    if (anotherNameIn(folder, name, false)) return true;
  }
  for (const std::filesystem::path& tree : trees_) {
    if (anotherNameIn(tree, name, true)) return true;
  }
  return false;
}

bool RunFiles::checkAgainstReads(const std::filesystem::path& output, int own) const {
  for (size_t i = 0; i < reads_.size(); ++i) {
    const Read& read = reads_[i];
    if (static_cast<int>(i) != own && replaces(output, read)) {
      logMessage(kLogError, "%s is %s: an output must be another file", output.c_str(),
                 read.what.c_str());
      return false;
    }
  }
  return true;
}

bool RunFiles::checkOutput(const std::filesystem::path& output, int self, size_t earlier) const {
  if (!checkAgainstReads(output, self >= 0 ? outputs_[static_cast<size_t>(self)].read : -1)) {
    return false;
  }
  bool twice = false;
  for (size_t j = 0; j < earlier && !twice; ++j) {
    twice = static_cast<int>(j) != self && sameFile(output, outputs_[j].path);
  }
  // A file the run also makes in one of its folders.
  for (const Folder& folder : folders_) {
    if (twice) break;
    twice = inFolder(output, folder);
  }
  if (!twice && hasSecondName(output)) twice = secondName(output, nullptr, self);
  return !twice || namedTwice(output);
}

bool RunFiles::check() const {
  // A folder written into lies outside what the run reads, no file the run reads is one of its
  // own names, and none of its own names leads to such a file or to another output (a link left
  // in a golden or video folder, which a write would follow). Only its names that are links are
  // asked more than their names.
  struct Linked {
    std::filesystem::path name;
    const Folder* folder;  // null: a name below a writesUnder folder
  };
  std::vector<Linked> linked;
  // Gathers the folder's own names that are links or second names; true when one of them is
  // refused for what it leads to (after the line).
  auto linksRefused = [&](const std::filesystem::path& where, bool deep, const Folder* folder) {
    return anyEntry(where, deep, [&](const std::filesystem::directory_entry& entry) {
      const std::filesystem::path& name = entry.path();
      if (folder != nullptr && folder->ours && !folder->ours(name.filename().native())) {
        return false;
      }
      if (!hasSecondName(name)) return false;
      linked.push_back({name, folder});
      return !checkAgainstReads(name);
    });
  };
  for (const Folder& folder : folders_) {
    if (!checkAgainstReads(folder.folder) || linksRefused(folder.folder, false, &folder)) {
      return false;
    }
    for (const Read& read : reads_) {
      if (!read.inside && inFolder(read.path, folder)) {
        logMessage(kLogError, "%s is %s: an output must be another file", read.path.c_str(),
                   read.what.c_str());
        return false;
      }
    }
  }
  for (const std::filesystem::path& tree : trees_) {
    if (!checkAgainstReads(tree) || linksRefused(tree, true, nullptr)) return false;
  }
  for (size_t i = 0; i < outputs_.size(); ++i) {
    if (!checkOutput(outputs_[i].path, static_cast<int>(i), i)) return false;
  }
  // After the outputs, so that a file named there (a golden) is named rather than its folder.
  for (const std::filesystem::path& folder : namedFolders_) {
    if (!checkAgainstReads(folder)) return false;
  }
  // After the outputs as given, so that an output named twice is named as it was given.
  for (const Linked& name : linked) {
    if (secondName(name.name, name.folder, -1)) return namedTwice(name.name);
  }
  checked_ = true;
  return true;
}

std::optional<OutputPath> RunFiles::output(const std::filesystem::path& path) const {
  int index = -1;
  for (size_t i = 0; i < outputs_.size() && index < 0; ++i) {
    if (outputs_[i].path == path) index = static_cast<int>(i);
  }
  const Folder* folder = nullptr;
  for (const Folder& candidate : folders_) {
    if (index >= 0 || folder != nullptr) break;
    if (path == candidate.folder / path.filename() &&
        (!candidate.ours || candidate.ours(path.filename().native()))) {
      folder = &candidate;
    }
  }
  bool below = false;
  for (const std::filesystem::path& tree : trees_) {
    below =
        below || (index < 0 && folder == nullptr && liesBelow(placeOf(path), resolvedPath(tree)));
  }
  if (!checked_ || (index < 0 && folder == nullptr && !below)) {
    logMessage(kLogError, "cannot write %s: not one of the outputs the run checked", path.c_str());
    return std::nullopt;
  }
  // A name the run writes in one of its folders is not written in place: a pipe, a device or a
  // socket there stays as it is and the file is not written (a pipe would be waited on for ever).
  // A folder there fails the write; a link is followed as at any output.
  struct stat status {};
  if (folder != nullptr && ::lstat(path.c_str(), &status) == 0 &&
      (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ||
       S_ISSOCK(status.st_mode))) {
    logMessage(kLogError, "%s is not a regular file: left as it is", path.c_str());
    return std::nullopt;
  }
  // A file of its own name is the output it was at the start; a link or a second name may have
  // come since.
  if (hasSecondName(path)) {
    if (index >= 0) {
      if (!checkOutput(path, index, outputs_.size())) return std::nullopt;
    } else if (!checkAgainstReads(path)) {
      return std::nullopt;
    } else if (secondName(path, folder, -1)) {
      namedTwice(path);
      return std::nullopt;
    }
  }
  return OutputPath(path, false);
}

std::string RunFiles::numberedName(std::string_view stem, std::string_view extension, int n) {
  std::string name(stem);
  if (n > 1) {
    name += '_';
    name += std::to_string(n);
  }
  name += extension;
  return name;
}

std::unique_ptr<FileWriter> RunFiles::createNew(const std::filesystem::path& folder,
                                                std::string_view stem, std::string_view extension,
                                                FileWriter::Placing placing) const {
  bool named = false;
  for (const std::filesystem::path& candidate : namedFolders_) named = named || candidate == folder;
  if (!checked_ || !named) {
    logMessage(kLogError, "cannot write %s: not one of the outputs the run checked",
               folder.c_str());
    return nullptr;
  }
  for (int n = 1;; ++n) {
    const std::filesystem::path path = folder / numberedName(stem, extension, n);
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) continue;  // taken: passed over
    if (!checkOutput(path, -1, outputs_.size())) return nullptr;
    auto writer = std::make_unique<FileWriter>(OutputPath(path, true), placing);
    // A name taken since the look (another program chose it too) is passed over as well.
    if (!writer->taken()) return writer;
  }
}

std::optional<std::filesystem::path> RunFiles::moveAside(const std::filesystem::path& path,
                                                         const std::filesystem::path& aside) const {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::nullopt;  // nothing to move
  // A link moves as a name: what it leads to stays where it is.
  if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
    logMessage(kLogError, "%s is not a regular file: left as it is", path.c_str());
    return std::nullopt;
  }
  if (!output(path)) return std::nullopt;
  const std::string stem = aside.stem().native();
  const std::string extension = aside.extension().native();
  for (int n = 1;; ++n) {
    const std::filesystem::path name = aside.parent_path() / numberedName(stem, extension, n);
    const bool empty = ::lstat(name.c_str(), &status) != 0;
    if (!empty && !S_ISREG(status.st_mode)) continue;  // not the run's: passed over
    if (!output(name)) return std::nullopt;
    // An empty name is taken only while nothing holds it: what came there meanwhile is passed
    // over as well.
    const int moved =
        empty ? ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE)
              : ::rename(path.c_str(), name.c_str());
    if (moved == 0) return name;
    if (empty && errno == EEXIST) continue;
    if (empty && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
      // A file system that cannot move so: a second name, which cannot replace either.
      if (::link(path.c_str(), name.c_str()) == 0) {
        removeOwnFile(path.c_str());
        return name;
      }
      if (errno == EEXIST) continue;
    }
    logMessage(kLogError, "cannot move %s to %s: %s", path.c_str(), name.c_str(),
               std::strerror(errno));
    return std::nullopt;
  }
}
