// A folder a run fills with a set of files that must agree with the run's other outputs (a
// capture's frames with its frame table, a trace's goldens with the trace) holds no file of that
// set when the run begins: the files of another run (a longer one, another script) would stay
// beside the new ones, which do not replace them all, and the folder would no longer agree with
// what the run wrote. The run asks before it writes anything; other files in the folder, and
// sub-folders of such names, are left alone and do not count. Nothing is kept between calls.
#pragma once

#include <filesystem>
#include <string_view>

// The files a run writes in such a folder and the words of its refusal.
struct OutputSet {
  bool (*ours)(std::string_view name);  // whether the run writes a file of that name there
  const char* what;                     // the files, in the refusal: "goldens", "frames"
  const char* remedy;                   // what to do: "record into a folder without goldens"
};

// True when the folder holds no file of the set or is not there yet, or the path is empty;
// otherwise false after one error line naming the folder and its first such file in byte order,
// "%s holds the %s of another run (%s): %s", or, for a folder that cannot be listed,
// "%s: cannot list the folder: %s". Nothing is written either way.
bool outputFolderFree(const std::filesystem::path& folder, const OutputSet& set);
