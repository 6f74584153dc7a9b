// The files one run writes and reads, named before anything is written, so that every mode that
// writes files asks one question before its first write: does an output take the place of another
// output, or of a file the run reads? Two paths name one file when the file system says they are
// one (a hard link, a link, another spelling of an existing path), or, for a file not there yet,
// when their absolute paths agree with "." and ".." taken out and every link followed (a link
// that leads nowhere stands for the file it would make). Every run reads its data root's files,
// so a list begins with them; a folder the run writes into may not lie among them, nor may one of
// its own names lead to a file the run reads, or be a second name (a link or a hard link) of
// another name in that folder, of another output, or of a file in a folder whose names runs
// choose as they go (recordings, screenshots, the goldens beside the one made): the run would
// write one file twice.
//
// The check is also the only way to a file writer (`OutputPath`): once it said yes, each file is
// asked for again when it is written, so that a link made at its name since the start is refused
// then, and a name the run chooses as it goes (a new input recording, a screenshot) is chosen,
// checked and made anew by one function (`createNew`), which passes over every name already
// taken. A file the run moves aside or removes is an output like any other, asked of the check
// first (`moveAside`, and `removeFile` taking an `OutputPath`), and only a regular file is removed
// or replaced. A list owns nothing but the paths.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"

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
  // A file the run reads and then writes whole (a route's cache), and the words that name it in
  // the refusal: no other output may be it, and it may be no other file the run reads.
  void rewrites(const std::filesystem::path& path, std::string what);
  // Files the run writes directly inside the folder, those whose names `ours` takes (every name
  // when it is empty); an empty folder is none.
  void writesInto(const std::filesystem::path& folder, NameTest ours);
  // Files the run writes anywhere below the folder (a generator's data folder); an empty folder
  // is none.
  void writesUnder(const std::filesystem::path& folder);
  // A file the run reads, and the words that name it in the refusal ("the route or its cache").
  void reads(const std::filesystem::path& path, std::string what);
  // The files inside a folder that the run reads (the data folder's files), and the words that
  // say where an output lies then ("inside the data folder").
  void readsInside(const std::filesystem::path& folder, std::string where);
  // A folder whose files are named as runs go (input recordings, screenshots, goldens): each is
  // some run's output, so no output of this run may be a second name of one of them, and the run
  // makes its own new names there with `createNew`. check() takes the folder alone, so that a
  // start costs the same however many files it holds.
  void namesInto(const std::filesystem::path& folder);

  // True when no output takes the place of another output or of a file the run reads; otherwise
  // false after one error line naming the output as it was given: "%s is named for two outputs:
  // each output must be its own file", or "%s is %s: an output must be another file" with the
  // words given for what it would replace. Nothing is written either way.
  bool check() const;

  // After check() said yes: a file named up front (by `writes` or `rewrites`, or a name a folder's
  // `ours` takes, or any path below a `writesUnder` folder), asked again as it is about to be
  // written: a name that is a link or a second name of a file now is checked as the start checks
  // one (other names cost a look-up or two). A name a folder's `ours` takes is never written in
  // place: a pipe, a device or a socket at the name is refused with "%s is not a regular file: left
  // as it is". Nothing after the refusal's line, or after "cannot write %s: not one of the outputs
  // the run checked" for a path never named or a run never checked.
  std::optional<OutputPath> output(const std::filesystem::path& path) const;

  // After check() said yes: a new file in a `namesInto` folder under the first name not taken of
  // stem + extension, stem + "_2" + extension, stem + "_3" + extension, ... Taken is anything at
  // the name (a file, a folder, a link, also one that leads nowhere): it is passed over, never
  // written through nor replaced. The name chosen is checked like any output, and its writer makes
  // it anew (see FileWriter), so that another program making the same name at the same moment
  // takes the next one. Null after the check's line when it refuses the name; a writer that did not
  // open has said why.
  std::unique_ptr<FileWriter> createNew(const std::filesystem::path& folder, std::string_view stem,
                                        std::string_view extension,
                                        FileWriter::Placing placing) const;

  // After check() said yes: moves the regular file at `path` aside to `aside` in the same folder
  // (the last log, an unusable settings file kept for the player), both names the run writes, and
  // gives the name it took. A link at `path` moves as a name, what it leads to staying where it
  // is. A regular file at `aside` (kept there by an earlier run) is replaced; anything else there
  // (a folder, a pipe, a device, a socket, a link) is passed over with the names after it, by
  // `createNew`'s rule (stem + "_2" + extension, ...), for the first that holds nothing or a
  // regular file, so that the file kept aside is never lost. Nothing at `path` is nothing to move
  // (nothing said); anything else there stays after "%s is not a regular file: left as it is".
  // Nothing after that line, the check's line for a name it refuses, or "cannot move %s to %s:
  // %s".
  std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path,
                                                 const std::filesystem::path& aside) const;

 private:
  struct Output {
    std::filesystem::path path;
    int read = -1;  // the entry of reads_ that is the same file, read first; -1: none
  };
  struct Folder {
    std::filesystem::path folder;
    NameTest ours;
  };
  struct Read {
    std::filesystem::path path;
    std::string what;
    bool inside = false;  // a folder whose files are read
  };
  // The n-th name of createNew's rule: stem + extension, then stem + "_2" + extension, ...
  static std::string numberedName(std::string_view stem, std::string_view extension, int n);
  // Whether the output is one of the files the run makes in the folder.
  static bool inFolder(const std::filesystem::path& output, const Folder& folder);
  // Whether an output (a file, or a folder written into) takes the place of what the run reads.
  static bool replaces(const std::filesystem::path& output, const Read& read);
  // True when the output replaces nothing the run reads but the read entry `own`; otherwise false
  // after the line.
  bool checkAgainstReads(const std::filesystem::path& output, int own = -1) const;
  // Whether a name the run writes, a link or a hard link, is a second name of another output:
  // another name of its own folder (`own`, null for a file named up front), an own name of
  // another folder, a file below a `writesUnder` folder or in a `namesInto` folder other than
  // itself, or a file the run writes other than the output `self` (-1: none).
  bool secondName(const std::filesystem::path& name, const Folder* own, int self) const;
  // True when the output replaces nothing the run reads (but the file it is when it is the
  // output `self`, -1: none), none of the first `earlier` outputs but `self`, no file the run makes
  // in its folders and, when it is a link or a hard link, no other output; otherwise false after
  // the line.
  bool checkOutput(const std::filesystem::path& output, int self, size_t earlier) const;

  std::vector<Output> outputs_;
  std::vector<Folder> folders_;
  std::vector<Read> reads_;
  std::vector<std::filesystem::path> namedFolders_;
  std::vector<std::filesystem::path> trees_;
  mutable bool checked_ = false;  // check() said yes
};
