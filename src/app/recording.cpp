// Input recordings: the reader with its expansion into ticks and its bounds, and the recorder.
#include "app/recording.h"

#include <algorithm>
#include <cinttypes>
#include <ctime>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/local_time.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_files.h"

namespace app {
namespace {

// The three comment lines every written recording opens with.
constexpr const char* kCommentLines =
    "# Ovoro Quest input recording (D-034): the pad of each tick of a game (S a game step, W a "
    "waiting\n"
    "# screen's frame, G a subgame's frame), a line where it changes. On the original:\n"
    "#   python tools/re/port_input.py THIS_FILE --record NAME\n";

// The header values the game can take: five languages, the console's 16-bit lives word at
// FF8148h, and a tick number that goes on counting from the recorded one.
constexpr int64_t kLanguageCount = 5;
constexpr int64_t kMaxLives = 0xFFFF;
constexpr int64_t kMaxFrameCount = std::numeric_limits<int32_t>::max();

// The header keys with a number the game uses, and their accepted range.
struct HeaderKey {
  const char* key;
  int64_t InputRecording::*field;
  int64_t max;
};
constexpr HeaderKey kHeaderKeys[] = {
    {"language", &InputRecording::language, kLanguageCount - 1},
    {"lives", &InputRecording::lives, kMaxLives},
    {"frame_count", &InputRecording::frameCount, kMaxFrameCount},
};

// The text after the line's second blank, "?" when it has none.
std::string endReasonOf(std::string_view line) {
  size_t first = line.find(' ');
  size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos) return "?";
  return std::string(line.substr(second + 1));
}

}  // namespace

std::optional<std::string> recordingHeaderProblem(const std::string& key, int64_t value) {
  for (const HeaderKey& header : kHeaderKeys) {
    if (key != header.key) continue;
    if (value >= 0 && value <= header.max) return std::nullopt;
    char text[96];
    std::snprintf(text, sizeof text, "%s %lld is out of range", header.key,
                  static_cast<long long>(value));
    return text;
  }
  return std::nullopt;
}

std::optional<std::string> recordingLengthProblem(int64_t firstTick, int64_t lastTick) {
  if (lastTick < firstTick) return std::nullopt;
  // In unsigned arithmetic, where the widest span still fits.
  const uint64_t span = static_cast<uint64_t>(lastTick) - static_cast<uint64_t>(firstTick);
  if (span < static_cast<uint64_t>(kMaxRecordingTicks)) return std::nullopt;
  const uint64_t shown = std::min<uint64_t>(span, std::numeric_limits<int64_t>::max() - 1) + 1;
  char text[96];
  std::snprintf(text, sizeof text, "%lld ticks is too long a recording",
                static_cast<long long>(shown));
  return text;
}

RecordingLine parseRecordingLine(const std::string& line) {
  RecordingLine read;
  if (line.empty() || line[0] == '#') return read;
  long long tick = 0;
  char kind = 0;
  unsigned pad = 0;
  if (std::sscanf(line.c_str(), "%lld %c %x", &tick, &kind, &pad) == 3) {
    read.kind = RecordingLine::Kind::kChange;
    read.change = {tick, kind, static_cast<uint8_t>(pad & 0xFF)};
    return read;
  }
  char key[32] = {};
  long long number = 0;
  if (std::sscanf(line.c_str(), "%31s %lld", key, &number) != 2) return read;
  read.kind = RecordingLine::Kind::kKeyed;
  read.key = key;
  read.number = number;
  return read;
}

char tickKind(const sim::Simulation& simulation) {
  return simulation.tickKind();
}

std::optional<InputRecording> readRecording(const std::filesystem::path& path) {
  // The reader's own line names the file that cannot be read: nothing is added to it.
  std::optional<std::string> text = readText(path, kRecordingFileLimit);
  if (!text) return std::nullopt;
  InputRecording recording;
  std::vector<RecordingChange> changes;
  std::optional<int64_t> endCount;

  bool refused = false;
  forEachTextLine(*text, [&](std::string_view view, size_t) {
    std::string line(view);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const RecordingLine read = parseRecordingLine(line);
    if (read.kind == RecordingLine::Kind::kChange) {
      changes.push_back(read.change);
      return true;
    }
    if (read.kind != RecordingLine::Kind::kKeyed) return true;
    if (read.key == "end") {
      endCount = read.number;
      recording.endReason = endReasonOf(line);
      return true;
    }
    if (std::optional<std::string> problem = recordingHeaderProblem(read.key, read.number)) {
      logMessage(kLogError, "%s: %s", path.c_str(), problem->c_str());
      refused = true;
      return false;
    }
    for (const HeaderKey& header : kHeaderKeys) {
      if (read.key == header.key) recording.*header.field = read.number;
    }
    return true;
  });
  if (refused) return std::nullopt;

  if (changes.empty()) {
    logMessage(kLogError, "%s: no ticks", path.c_str());
    return std::nullopt;
  }
  // The ticks run from the first change's tick to the end count (or the last change's tick).
  // The length is worked out in unsigned arithmetic, where the widest span still fits.
  const int64_t first = changes.front().tick;
  const int64_t last = endCount.value_or(changes.back().tick);
  if (last < first) {
    logMessage(kLogError, "%s: no ticks", path.c_str());
    return std::nullopt;
  }
  if (std::optional<std::string> problem = recordingLengthProblem(first, last)) {
    logMessage(kLogError, "%s: %s", path.c_str(), problem->c_str());
    return std::nullopt;
  }
  const uint64_t span = static_cast<uint64_t>(last) - static_cast<uint64_t>(first);
  recording.ticks.assign(static_cast<size_t>(span) + 1, 0);

  // Each change holds from its tick up to the tick before the next change (the last one up to
  // the end), in file order; a change that is not below the next one's tick holds for no tick.
  for (size_t i = 0; i < changes.size(); ++i) {
    const RecordingChange& change = changes[i];
    int64_t to = last;
    if (i + 1 < changes.size()) {
      if (changes[i + 1].tick <= change.tick) continue;
      to = std::min(to, changes[i + 1].tick - 1);
    }
    const int64_t from = std::max(change.tick, first);
    const uint16_t entry = InputRecording::makeTick(change.kind, change.pad);
    if (from > to) continue;
    // Offsets from the first tick, so a change at the largest tick number does not step past it.
    const uint64_t begin = static_cast<uint64_t>(from) - static_cast<uint64_t>(first);
    const uint64_t stop = static_cast<uint64_t>(to) - static_cast<uint64_t>(first);
    std::fill(recording.ticks.begin() + static_cast<ptrdiff_t>(begin),
              recording.ticks.begin() + static_cast<ptrdiff_t>(stop) + 1, entry);
  }
  return recording;
}

InputRecorder::~InputRecorder() {
  end("the program closed");
}

void InputRecorder::begin(int64_t language, int64_t lives, int64_t frameCount,
                          const OutputPath& file) {
  end("a new game began");
  start(std::make_unique<FileWriter>(file, FileWriter::Placing::kInPlace), file.path(), language,
        lives, frameCount);
}

void InputRecorder::begin(int64_t language, int64_t lives, int64_t frameCount) {
  end("a new game began");
  writeFailed_ = false;
  if (folder_.empty() || files_ == nullptr) return;
  const std::string stem = localTimeText("game_%Y%m%d_%H%M%S", std::time(nullptr));
  std::unique_ptr<FileWriter> file =
      files_->createNew(folder_, stem, ".txt", FileWriter::Placing::kInPlace);
  if (file == nullptr) return;  // the check's line says why
  const std::filesystem::path name = file->path();
  start(std::move(file), name, language, lives, frameCount);
}

void InputRecorder::start(std::unique_ptr<FileWriter> file, const std::filesystem::path& name,
                          int64_t language, int64_t lives, int64_t frameCount) {
  writeFailed_ = false;
  name_ = name;
  if (!file->opened()) {
    logMessage(kLogError, "could not write the input recording %s", name.c_str());
    return;
  }
  file_ = std::move(file);
  wholeBytes_ = 0;
  char header[160];
  std::snprintf(header, sizeof header,
                "version 1\nlanguage %" PRId64 "\nlives %" PRId64 "\nframe_count %" PRId64 "\n",
                language, lives, frameCount);
  writeLine(std::string(kCommentLines) + header);
  tickCount_ = 0;
  lastKind_ = 0;
  lastPad_ = -1;
  logMessage(kLogInfo, "recording the game's input: %s", name.c_str());
}

void InputRecorder::tick(char kind, uint8_t pad) {
  if (kind == 0 || file_ == nullptr) return;
  ++tickCount_;
  if (kind == lastKind_ && pad == lastPad_) return;
  char line[48];
  std::snprintf(line, sizeof line, "%" PRId64 " %c %02X\n", tickCount_, kind,
                static_cast<unsigned>(pad));
  writeLine(line);
  lastKind_ = kind;
  lastPad_ = pad;
}

void InputRecorder::end(const std::string& reason) {
  if (file_ == nullptr) return;
  writeLine("end " + std::to_string(tickCount_) + " " + reason + "\n");
  noteWrite(file_->finish());
  file_.reset();
  if (writeFailed_) {
    // The end line was never written: say what the file holds instead of how it would have ended.
    logMessage(kLogInfo, "input recording %s kept up to its last whole line (a write failed)",
               name_.c_str());
    return;
  }
  logMessage(kLogInfo, "input recording ended after %" PRId64 " ticks: %s", tickCount_,
             reason.c_str());
}

void InputRecorder::writeLine(std::string_view text) {
  // After a failure nothing more is written, so the file never skips a line that a later write
  // would follow (a missing change line reads back as other pads).
  if (writeFailed_) return;
  if (file_->write(text)) {
    wholeBytes_ += static_cast<int64_t>(text.size());
    return;
  }
  // A line cut short ("1234 S 2" of "1234 S 20") would read back as another pad: the file goes
  // back to its last whole line (a device or a pipe cannot be cut and keeps what it took). The
  // failure is reported either way.
  file_->cutBack(wholeBytes_);
  noteWrite(false);
}

void InputRecorder::noteWrite(bool ok) {
  if (ok || writeFailed_) return;
  writeFailed_ = true;
  logMessage(kLogError, "could not write the input recording %s", name_.c_str());
}

}  // namespace app
