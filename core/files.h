// The data root, the compiled-in file table, whole-file reading and writing, files read a line at
// a time, and files written a piece at a time that take their place only once complete.
#pragma once

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One row of the compiled-in file table; the table ends with a row whose path is null.
struct EmbeddedFile {
  const char* path;
  const unsigned char* data;
  uint64_t size;
};

// The pseudo-folder that stands for the compiled-in file table.
inline constexpr std::string_view kEmbeddedRoot = "<embedded>";

// The row whose path equals relativePath exactly, or null.
const EmbeddedFile* findEmbedded(std::string_view relativePath);

// The table in use (the compiled-in one unless a test replaced it).
const EmbeddedFile* embeddedTable();
// Replaces the table in use and returns the previous one; for tests. Null restores the built-in.
const EmbeddedFile* useEmbeddedTable(const EmbeddedFile* table);

// True for "<embedded>/..." paths.
bool isEmbeddedPath(std::string_view path);

// The most a whole-file read takes in, by what is read: each far above any such file the program
// writes or ships, so that a wrong path (a device, a huge file) is refused at once instead of
// being read until memory runs out.
inline constexpr uint64_t kDataFileLimit = uint64_t{64} << 20;       // the data root's files
inline constexpr uint64_t kSettingsFileLimit = uint64_t{1} << 20;    // settings.json
inline constexpr uint64_t kSaveFileLimit = uint64_t{16} << 20;       // a save slot
inline constexpr uint64_t kRecordingFileLimit = uint64_t{64} << 20;  // an input recording
// A trace's files (state.jsonl, calls.jsonl, z80.jsonl, a sprite log): a row of state is some
// 29 KB, so a long traced run is far larger than any data file.
inline constexpr uint64_t kTraceFileLimit = uint64_t{2} << 30;
// The longest line of a trace file: a row of the whole state is some 29 KB, a sound row some 40
// bytes, so a longer line is a damaged file (a run of zeros without a line break), not a row.
inline constexpr size_t kTraceLineLimit = size_t{16} << 20;

// The whole content of a file on disk or under "<embedded>"; nothing after an error line. A path
// that is not a regular file ("%s: not a regular file") or one larger than the limit ("%s: too
// large, more than %llu bytes") is refused before its content is read.
std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path,
                                             uint64_t limit = kDataFileLimit);
std::optional<std::string> readText(const std::filesystem::path& path,
                                    uint64_t limit = kDataFileLimit);

// What is at a path on disk, looked up without opening it (so that a pipe is not waited on), for a
// reader that must tell a path with nothing at it from one that is there but cannot be read:
// missing (also a link that leads nowhere, or a path through something that is not a folder), a
// folder, anything else (a file, a pipe, a device), or unknown when its state cannot be looked up
// (a loop of links, a folder without search permission on the way): such a path is there, and its
// reader says why it cannot be read.
enum class PathKind { kMissing, kFolder, kOther, kUnknown };
PathKind pathKind(const std::filesystem::path& path);

// Calls visit(line, number) with each line of the text in order: the line without its '\n' (a
// '\r' before it stays), numbered from 1; a last line without a line break counts too. visit
// returns false to stop, and then so does this.
template <typename Visit>
bool forEachTextLine(std::string_view text, Visit&& visit) {
  size_t number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find('\n', start);
    if (stop == std::string_view::npos) stop = text.size();
    if (!visit(text.substr(start, stop - start), ++number)) return false;
    start = stop + 1;
  }
  return true;
}

// How a walk over a file's lines ended.
struct FileLineWalk {
  bool missing = false;  // nothing at the path: whether that is an error is the caller's to say
  std::string error;     // the one line naming the file when it is there but could not be read
  bool ok() const { return !missing && error.empty(); }
};

// Calls visit(line, number) with each line of a file on disk as `forEachTextLine` gives them,
// reading it a piece at a time, so that only the line being read and one piece are held. The
// file must be what `readFile` takes within `limit`, with no line longer than `lineLimit` bytes;
// otherwise the walk ends with `readFile`'s line in `error` (nothing is logged) or "%s:%zu: a line
// longer than %zu bytes". A missing file (or a path through something that is not a folder) only
// sets `missing`. Never the compiled-in table.
FileLineWalk forEachFileLine(const std::filesystem::path& path, uint64_t limit, size_t lineLimit,
                             const std::function<bool(std::string_view, size_t)>& visit);

class RunFiles;

// A path that the run's output check (`RunFiles`) let through: the only way to a file writer, so
// that nothing is written that the check was not asked about. A new name (one the run chose as
// it went, in a folder of names chosen so) must be made anew: its writer never replaces what it
// finds there, nor follows a link there.
class OutputPath {
 public:
  const std::filesystem::path& path() const { return path_; }
  const char* c_str() const { return path_.c_str(); }
  bool isNew() const { return isNew_; }

 private:
  friend class RunFiles;
  OutputPath(std::filesystem::path path, bool isNew) : path_(std::move(path)), isNew_(isNew) {}

  std::filesystem::path path_;
  bool isNew_;
};

// A run removes, or puts another file in the place of, only a regular file: one it made there or
// one an earlier run left (a temporary file, a picture that failed, the last log, a kept settings
// file). Anything else at the name (a folder, a pipe, a device, a socket, a link, also one that
// leads nowhere) is not the run's: it stays as it is. The name itself is looked at, never a link's
// target. True when a regular file or nothing is at the name.
bool holdsFileOrNothing(const std::filesystem::path& name);

// Removes the regular file at the name, and nothing else (the rule above); true when nothing is
// there afterwards, false with errno when something stays (EEXIST for an entry that is not a
// regular file). Says nothing. Async-signal-safe.
bool removeOwnFile(const char* name);

// Removes the regular file at an output's name (a picture that could not be written whole, which
// must not stay to show another moment); nothing there is nothing to do. Anything else there stays
// after "%s is not a regular file: left as it is", a failed removal after "cannot remove %s: %s".
// False when something stays.
bool removeFile(const OutputPath& path);

// Writes the whole file on disk, creating missing parent folders. The bytes go to a temporary
// file beside it that takes the path's place only once everything was written and closed, so a
// failed write never leaves a half-written file. False after "cannot write %s".
bool writeFile(const OutputPath& path, const void* data, size_t size);
bool writeFile(const OutputPath& path, const std::vector<uint8_t>& bytes);
bool writeFile(const OutputPath& path, std::string_view text);

// A file to write whole with others: its path, as the run's output check let it through, and its
// bytes (not owned).
struct FileContent {
  OutputPath path;
  std::string_view bytes;
};

// Writes the files under the rules of `writeFile` and puts them in their places together
// (`FileWriter::finishTogether`): all of them or none, every path left as it was when one fails
// ("cannot write %s" naming it). A stop (SIGINT, SIGTERM, SIGHUP) waits until the files are all in
// place or all dropped, however many there are. False when they were not written.
bool writeFilesTogether(const std::vector<FileContent>& files);

// Appends the line (its newline included) to the open file; a line that cannot be written whole
// (a full disk, past the file-size limit) is cut off again, so that the file still ends with its
// last whole line, and *cutBack (when given) says whether it could be (a device or a pipe keeps
// what it took). Async-signal-safe. False when the line was not written whole, errno saying why.
bool appendWholeLine(int fd, std::string_view line, bool* cutBack = nullptr);

// Appends the line to the file as `appendWholeLine` does, the file made when missing.
// Async-signal-safe, for the crash handler, which cannot ask the run's output check again (the
// file was named to it at the start); a run appends through `FileWriter`'s append mode. False when
// it could not be opened or the line was not written whole; the caller names the file.
bool appendLine(const char* path, std::string_view line);

// The file a path names, as an absolute path without "." or ".." parts and with every link
// followed, also a last link that leads nowhere (whose target is where a write through it goes).
// A path whose links cannot be followed (a loop) is given made absolute and normalised.
std::filesystem::path resolvedPath(const std::filesystem::path& path);

// A file written a piece at a time. Missing parent folders are made. Its bytes reach the path in
// one of three ways:
// - whole (the rule of `writeFile`): a regular file's bytes go to a temporary file beside it
//   (made anew, never through a link left at its name) that takes the path's place only when
//   `finish` succeeds; a device or a pipe is written in place. A writer dropped unfinished, or
//   whose write failed, removes its temporary file and leaves the path as it was;
// - in place: each write goes to the file at once and unbuffered, so that a line written whole
//   stays whole on disk when the program ends in the middle (an input recording);
// - appended: written in place after what the file holds, each write whole or cut back off the
//   file again (`appendWholeLine`), so that the file keeps whole lines (errors.log).
// At a path named up front a link is followed (also one that leads nowhere: the file is made where
// it points, and the link stays). A new name is never followed: the file is made anew there (in
// place with exclusive creation; whole by a temporary file put in place by a move that cannot
// replace), and a name found taken by anything, a link included, leaves the writer unopened and
// `taken`, without a line. It owns its open file and the temporary file.
class FileWriter {
 public:
  enum class Placing { kWhole, kInPlace, kAppend };

  // Opens the file; not opened after "cannot write %s", or when a new name is taken.
  explicit FileWriter(const OutputPath& path, Placing placing = Placing::kWhole);
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool opened() const { return file_ != nullptr; }
  // A new name was found taken when the writer opened (nothing was said).
  bool taken() const { return taken_; }
  const std::filesystem::path& path() const { return path_; }
  // Appends the bytes; false once a write to the file has failed (it says nothing: `finish`
  // does), so that a long run can stop at the first failure.
  bool write(const void* data, size_t size);
  bool write(std::string_view text) { return write(text.data(), text.size()); }
  // Hands the buffered bytes to the file; false once a write has failed, without a line.
  bool flush();
  bool failed() const { return failed_; }
  // The bytes written so far (flushed first); -1 when not open or not known (a pipe).
  int64_t size();
  // Cuts what was written back to its first `size` bytes, the next write going on from there;
  // false when it cannot be cut (a pipe or a device written in place), the bytes then staying.
  bool cutBack(int64_t size);
  // Flushes and closes the file and puts it in the path's place; false after "cannot write %s"
  // when anything failed (a file written whole then leaves the path as it was), or when a new
  // name was taken meanwhile (what took it stays).
  bool finish();

  // Finishes the writers (each of a path named up front) as one: every file takes its place, or
  // none does and every path is left as it was (a file already put in place is put back). Each
  // writer that failed is named with "cannot write %s"; a stop by a signal waits until the files
  // are all in place. Writers not open are left out.
  static bool finishTogether(const std::vector<FileWriter*>& writers);

 private:
  // Flushes and closes the file, leaving its bytes under the temporary name; false when any
  // write, the flush or the close failed (nothing is said).
  bool close();
  // Removes the temporary file, if any, and forgets it.
  void dropTemporary();
  // Opens the file the writer writes (its temporary file, or the target itself) for its placing;
  // -1 on failure, with errno.
  int openFile(Placing placing) const;
  // Puts the temporary file in the path's place; false with the errno of the failure.
  bool place();

  std::filesystem::path path_;
  std::filesystem::path target_;     // the path, or the file a link there names
  std::filesystem::path temporary_;  // empty when the target is written in place
  bool isNew_ = false;               // a new name: made anew, never replacing
  bool appends_ = false;             // each write appended whole (`Placing::kAppend`)
  bool taken_ = false;
  int stopSlot_ = -1;  // where a stopping signal finds the temporary file, or -1
  FILE* file_ = nullptr;
  bool failed_ = false;
};

// Makes SIGINT, SIGTERM and SIGHUP remove the temporary files of the writers still open before
// the program ends by that signal (as it would have without this), and makes a write past the
// file-size limit fail as a write (EFBIG, SIGXFSZ ignored) instead of ending the program. Every
// program's shared main calls it first (entry/program.h). A stop signal that already has a
// handler keeps it, and one the program was started ignoring stays ignored. Up to 8 writers open
// at once are found.
void removeTemporaryFilesOnStop();

// Holds SIGINT, SIGTERM and SIGHUP back for its lifetime: a stop that comes meanwhile waits until
// it ends and then ends the program as it would have. For a short step that must not be left half
// done (a private folder made, used and removed again). Steps held this way may nest.
class StopsHeld {
 public:
  StopsHeld();
  ~StopsHeld();
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t before_;  // the signal mask before
};

// Gives SIGINT and SIGTERM back to their default action where the stop handling above holds them,
// for a mode about to start SDL, which makes them its quit event only when nothing handles them:
// that event ends the run in order (every writer finishing or dropping its temporary file). The
// mode calls removeTemporaryFilesOnStop again once SDL is started, which takes what SDL left.
void leaveQuitSignalsToWindow();

// Every file directly in the folder (on disk or embedded) with the extension (".json"), sorted.
std::vector<std::filesystem::path> listFiles(const std::filesystem::path& folder,
                                             std::string_view extension);

// Chooses the data root: the "--data" folder, else the first folder holding world/world.json
// upward from the program folder, then from the current folder, else "<embedded>".
std::optional<std::filesystem::path> findDataRoot(const std::string& dataOption,
                                                  const std::filesystem::path& programFolder);

// True when something exists at world/world.json under the folder.
bool hasWorld(const std::filesystem::path& folder);

// True for a relative path from a data file that stays inside the data root: not empty, not
// absolute, no ".." part, no backslash and no NUL byte.
bool isSafeDataPath(std::string_view relative);

// The root joined with a relative path from a data file, or nothing after the error line
// "%s: the path %s leaves the data folder" (the data file naming it, the path).
std::optional<std::filesystem::path> joinDataPath(const std::filesystem::path& root,
                                                  std::string_view relative,
                                                  const std::string& namedIn);
