// A folder a run fills with a set of files that must agree with the run's other outputs (a
// capture's frames with its frame table, a trace's goldens with the trace) holds no file of that
// set when the run begins: the files of another run (a longer one, another script) would stay
// beside the new ones, which do not replace them all, and the folder would no longer agree with
// what the run wrote. Nor may anything else stand at a name of the set (a folder, a pipe, a
// device): the run would not write there, and whoever reads the set (a trace's replay) would
// find it in a file's place. What a file of the set is, `setEntryAt` says, for the run that
// writes the set and for those that read it alike. The run asks before it writes anything; other
// names in the folder are left alone. Nothing is kept between calls.
#pragma once

#include <filesystem>
#include <string_view>

// The files a run writes in such a folder and the words of its refusal.
struct OutputSet {
  bool (*ours)(std::string_view name);  // whether the run writes a file of that name there
  const char* what;                     // the files, in the refusal: "goldens", "frames"
  const char* remedy;                   // what to do: "record into a folder without goldens"
};

// What stands at a name of a set:
// - kNone: nothing (also a link that leads nowhere, which a write goes through);
// - kFile: a file of the set, a regular file (a link counting as what it leads to), or an entry
//   whose state cannot be looked up (a loop of links, a folder without search permission on the
//   way), whose reader says why it cannot be read;
// - kOther: something that is no such file: a folder, a pipe, a device, a socket, or a link to
//   one of them. A reader of the set refuses it with a line as it does a file it cannot read.
enum class SetEntry { kNone, kFile, kOther };
SetEntry setEntryAt(const std::filesystem::path& path);

// True when nothing stands at any name of the set in the folder (or the folder is not there yet,
// or the path is empty); otherwise false after one error line naming the folder and its first
// such name in byte order: "%s holds the %s of another run (%s): %s" for a file of the set,
// "%s holds %s, which has the name of one of the %s but is not a regular file: %s" for anything
// else there, or, for a folder that cannot be listed, "%s: cannot list the folder: %s". Nothing
// is written either way.
bool outputFolderFree(const std::filesystem::path& folder, const OutputSet& set);
