// Input recordings: the text files that hold the pad byte of every tick of one game, so the game
// can be played again exactly. The reader expands a file into one entry per recorded tick; the
// recorder writes one while a game is played, a line per change of tick kind or pad, each line
// going to the file whole as it is written: a run that ends without its end line (a crash, a stop
// by a signal) leaves the ticks up to its last change line, and a write that fails leaves the
// file cut back to its last whole line, which the reader plays to that line. The tick kind (S, W,
// G, or 0 at the front end) is what both attach to every tick.
//
// The format, line by line ('\n' ends lines; a reader also takes "\r\n"):
//   # comment lines (the recorder writes three)
//   version 1 / language L / lives N / frame_count F     (header lines: a key and a number)
//   T K PP      a change: recorded tick T (from 1), kind letter K, pad PP in upper-case hex
//   end N REASON                                          (the count of ticks and why it ended)
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"
#include "sim/simulation.h"

class RunFiles;

namespace app {

// The per-user folder's subfolder that holds the game's recordings.
inline constexpr const char* kRecordingsFolder = "recordings";

// The kind of the simulation's next tick: 0 while the front end runs (not recorded), 'W' a
// waiting screen's frame, 'G' a sub-game's frame, 'S' a step of the game proper.
char tickKind(const sim::Simulation& simulation);

// More ticks than this (over 90 hours of play; a whole playthrough is about 234,000) are refused
// before anything is expanded, so a damaged count never sizes memory.
inline constexpr int64_t kMaxRecordingTicks = int64_t{1} << 24;

// A read recording.
struct InputRecording {
  int64_t language = 0;
  int64_t lives = 2;
  int64_t frameCount = 0;
  // One entry per recorded tick in order, index 0 being the first change line's tick: the low
  // byte the kind letter, the high byte the pad.
  std::vector<uint16_t> ticks;
  std::string endReason;

  static char kindOf(uint16_t tick) { return static_cast<char>(tick & 0xFF); }
  static uint8_t padOf(uint16_t tick) { return static_cast<uint8_t>(tick >> 8); }
  static uint16_t makeTick(char kind, uint8_t pad) {
    return static_cast<uint16_t>(static_cast<uint8_t>(kind) | pad << 8);
  }
};

// The bounds every reader of a recording applies, as the text of its error line after "%s: " (the
// file): "%s %lld is out of range" for a header value the game cannot take (language 0..4, lives
// 0..65535, frame_count 0..2^31 - 1; other keys are not checked), and "%lld ticks is too long a
// recording" for more than kMaxRecordingTicks ticks from the first change line's tick to the last
// tick. Nothing when the value is within them.
std::optional<std::string> recordingHeaderProblem(const std::string& key, int64_t value);
std::optional<std::string> recordingLengthProblem(int64_t firstTick, int64_t lastTick);

// One line of a recording as every reader takes it: a change line "TICK KIND PAD" (the pad in
// hexadecimal, its low byte kept), or a word followed by a number (a header line, "end"); empty
// lines, "#" comments and anything else are neither.
struct RecordingChange {
  int64_t tick = 0;
  char kind = 0;
  uint8_t pad = 0;
};
struct RecordingLine {
  enum class Kind { kNeither, kChange, kKeyed };
  Kind kind = Kind::kNeither;
  RecordingChange change;  // kChange
  std::string key;         // kKeyed: the word and its number
  int64_t number = 0;
};
RecordingLine parseRecordingLine(const std::string& line);

// Reads and expands a recording. Nothing after one error line naming the file: `readText`'s when
// it is missing or cannot be read ("cannot open %s", "%s: not a regular file", ...), "%s: no
// ticks" without change lines (or with an end count below the first change's tick), "%s: %s %lld
// is out of range" for a header value the game cannot take, "%s: %lld ticks is too long a
// recording".
std::optional<InputRecording> readRecording(const std::filesystem::path& path);

// Writes the recording of one game at a time: begun when a game begins, ended with a reason by
// whatever interrupts the game, and ended with "the program closed" when destroyed. Its file is
// written in place through the file writer, a line at a time.
class InputRecorder {
 public:
  InputRecorder() = default;
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // The folder of automatically named recordings, and the run's checked files (not owned), which
  // name it as a folder of names chosen as the run goes (`RunFiles::namesInto`); an empty folder
  // or no files: none are made.
  void setFolder(std::filesystem::path folder, const RunFiles* files) {
    folder_ = std::move(folder);
    files_ = files;
  }
  const std::filesystem::path& folder() const { return folder_; }

  // Ends an open recording with "a new game began", then starts one in the file, replacing what
  // it held.
  void begin(int64_t language, int64_t lives, int64_t frameCount, const OutputPath& file);
  // The same in a new file of the folder: "game_%Y%m%d_%H%M%S.txt" of the local time, or the
  // first of "_2", "_3", ... before ".txt" that nothing holds (`RunFiles::createNew`, which a
  // screenshot's name takes too), so that it never replaces another recording, nor writes through
  // a link at its name. Without a folder, or after the line of a name refused, none is started.
  void begin(int64_t language, int64_t lives, int64_t frameCount);
  // Counts one tick and writes a change line when its kind or pad differs from the last line's;
  // ticks of kind 0 and ticks while nothing is recorded are ignored.
  void tick(char kind, uint8_t pad);
  // Writes the end line with the reason (not after a failed write) and closes the file; nothing
  // when none is open.
  void end(const std::string& reason);

  bool recording() const { return file_ != nullptr; }
  int64_t tickCount() const { return tickCount_; }
  // True once a line or the close of the recording begun last has failed (a full disk, an I/O
  // error, the file-size limit): the file on disk then ends at the last whole line written before
  // it, no later line is written, and the first failure is logged.
  bool writeFailed() const { return writeFailed_; }

 private:
  // Starts the recording in the open file; after "could not write the input recording %s" when
  // none opened.
  void start(std::unique_ptr<FileWriter> file, const std::filesystem::path& name, int64_t language,
             int64_t lives, int64_t frameCount);
  void noteWrite(bool ok);
  // Writes the text (whole lines) in one piece; a write that fails cuts the file back to its
  // last whole line and ends the writing of this recording.
  void writeLine(std::string_view text);

  std::filesystem::path folder_;
  const RunFiles* files_ = nullptr;
  std::filesystem::path name_;
  std::unique_ptr<FileWriter> file_;
  int64_t wholeBytes_ = 0;  // the file's length up to the end of its last whole line
  bool writeFailed_ = false;
  int64_t tickCount_ = 0;
  char lastKind_ = 0;
  int lastPad_ = -1;
};

}  // namespace app
