// The kinds of entry a name can hold (a regular file, a folder with a file in it, an empty folder,
// a pipe, a device, a link), made in a test's own folder, and a description of what stands at a
// name, for the checks that a run removes or replaces only a regular file and leaves anything
// else as it was.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct EntryKind {
  const char* what;  // "a regular file", "a folder", "an empty folder", "a pipe", "a device", ...
  bool regular;      // a regular file: the one kind a run may remove or replace
  // Makes it at the path (its folder made first); false when the system refused. The device
  // (the one /dev/full is, whose writes all fail) is made only by root; the link leads to a folder
  // beside the path's own folder.
  bool (*make)(const std::filesystem::path& path);
};

// The kinds, the regular file first.
const std::vector<EntryKind>& entryKinds();

// What stands at the name, its last part not followed: its kind, and a regular file's bytes, a
// folder's names or a link's target; "nothing" when nothing is there. Never opens a pipe or a
// device.
std::string entryAt(const std::filesystem::path& name);

}  // namespace testsupport
