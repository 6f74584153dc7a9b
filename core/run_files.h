// The files one run writes and reads, named before anything is written, so that every mode that
// writes files asks one question before its first write: does an output take the place of another
// output, or of a file the run reads? Two paths name one file when the file system says they are
// one (a hard link, a link, another spelling of an existing path), or, for a file not there yet,
// when their absolute paths agree with "." and ".." taken out and every link followed (a link
// that leads nowhere stands for the file it would make). Every run reads its data root's files,
// so a list begins with them; a folder the run writes into may not lie among them, nor may one of
// its own names lead to a file the run reads, or be a second name (a link or a hard link) of
// another name in that folder or of another output: the run would write one file twice. A name
// the run chooses as it goes (a new input recording, a screenshot) is asked the same question when
// it is chosen. A list owns nothing but the paths.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Whether two paths name one file, by the rule above.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether the path lies inside the folder (at any depth), links followed, or is one of the
// folder's files under a hard link's name.
bool insideFolder(const std::filesystem::path& path, const std::filesystem::path& folder);

class RunFiles {
 public:
  // The files of a run that loads its data from the root: its assets/ and world/ folders are
  // read (nothing for the compiled-in data or an empty root).
  explicit RunFiles(const std::filesystem::path& dataRoot);

  // The files a run writes into a folder whose names it chooses as it goes (goldens, video
  // frames, saves): `ours` says which names are the run's.
  using NameTest = std::function<bool(std::string_view name)>;

  // A file the run writes; an empty path is none.
  void writes(const std::filesystem::path& path);
  // Files the run writes directly inside the folder, those whose names `ours` takes (every name
  // when it is empty); an empty folder is none.
  void writesInto(const std::filesystem::path& folder, NameTest ours);
  // A file the run reads, and the words that name it in the refusal ("the route or its cache").
  void reads(const std::filesystem::path& path, std::string what);
  // The files inside a folder that the run reads (the data folder's files), and the words that
  // say where an output lies then ("inside the data folder").
  void readsInside(const std::filesystem::path& folder, std::string where);
  // A folder the run writes files into under names it chooses as it goes (input recordings,
  // screenshots): check() takes the folder alone, so that a start costs the same however many
  // files it holds, and each name is checked when it is chosen (checkNamed).
  void namesInto(const std::filesystem::path& folder);

  // True when no output takes the place of another output or of a file the run reads; otherwise
  // false after one error line naming the output as it was given: "%s is named for two outputs:
  // each output must be its own file", or "%s is %s: an output must be another file" with the
  // words given for what it would replace. Nothing is written either way.
  bool check() const;
  // A name the run has chosen in one of the namesInto folders, before it writes there: false,
  // after the line of check(), when it takes the place of a file the run reads or of an output
  // named up front.
  bool checkNamed(const std::filesystem::path& path) const;

 private:
  struct Folder {
    std::filesystem::path folder;
    NameTest ours;
  };
  struct Read {
    std::filesystem::path path;
    std::string what;
    bool inside = false;  // a folder whose files are read
  };
  // Whether the output is one of the files the run makes in the folder.
  static bool inFolder(const std::filesystem::path& output, const Folder& folder);
  // Whether an output (a file, or a folder written into) takes the place of what the run reads.
  static bool replaces(const std::filesystem::path& output, const Read& read);
  // True when the output replaces nothing the run reads; otherwise false after the line.
  bool checkAgainstReads(const std::filesystem::path& output) const;
  // Whether one of the folder's own names, a link or a hard link, is a second name of another
  // output: another name in its folder, an own name of another folder, or a file the run writes.
  bool secondName(const std::filesystem::directory_entry& entry, const Folder& folder) const;
  // True when the output replaces nothing the run reads, none of the first `earlier` outputs and
  // no file the run makes in its folders; otherwise false after the line.
  bool checkOutput(const std::filesystem::path& output, size_t earlier) const;

  std::vector<std::filesystem::path> outputs_;
  std::vector<Folder> folders_;
  std::vector<Read> reads_;
  std::vector<std::filesystem::path> namedFolders_;
};
