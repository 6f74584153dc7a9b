#include "core/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "core/log.h"

extern "C" const EmbeddedFile ovoro_embedded_table[];

namespace {

const EmbeddedFile* gTable = nullptr;

// The rest of an embedded path after "<embedded>/".
std::string_view embeddedKey(std::string_view path) {
  return path.substr(kEmbeddedRoot.size() + 1);
}

}  // namespace

const EmbeddedFile* embeddedTable() {
  return gTable != nullptr ? gTable : ovoro_embedded_table;
}

const EmbeddedFile* useEmbeddedTable(const EmbeddedFile* table) {
  const EmbeddedFile* previous = embeddedTable();
  gTable = table;
  return previous;
}

const EmbeddedFile* findEmbedded(std::string_view relativePath) {
  for (const EmbeddedFile* row = embeddedTable(); row->path != nullptr; ++row) {
    size_t length = std::strlen(row->path);
    if (length == relativePath.size() && std::memcmp(row->path, relativePath.data(), length) == 0)
      return row;
  }
  return nullptr;
}

bool isEmbeddedPath(std::string_view path) {
  return path.size() > kEmbeddedRoot.size() &&
         path.substr(0, kEmbeddedRoot.size()) == kEmbeddedRoot && path[kEmbeddedRoot.size()] == '/';
}

namespace {

std::string tooLargeLine(const std::string& path, uint64_t limit) {
  return path + ": too large, more than " + std::to_string(limit) + " bytes";
}

void refuseTooLarge(const std::string& path, uint64_t limit) {
  logMessage(kLogError, "%s", tooLargeLine(path, limit).c_str());
}

// A file on disk opened for reading once it is known to be a regular file of at most `limit`
// bytes. It is opened without waiting, so that a pipe without a writer is refused instead of
// waited on. It owns the open file; when there is none, `error` is the one line that says why.
class CheckedFile {
 public:
  CheckedFile(const std::string& path, uint64_t limit) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) {
      missing_ = errno == ENOENT || errno == ENOTDIR;
      error_ = "cannot open " + path;
      return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
      error_ = "cannot read " + path;
    } else if (!S_ISREG(status.st_mode)) {
      error_ = path + ": not a regular file";
    } else if (static_cast<uint64_t>(status.st_size) > limit) {
      error_ = tooLargeLine(path, limit);
    } else {
      size_ = static_cast<uint64_t>(status.st_size);
      return;
    }
    ::close(fd_);
    fd_ = -1;
  }
  ~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  CheckedFile(const CheckedFile&) = delete;
  CheckedFile& operator=(const CheckedFile&) = delete;

  int fd() const { return fd_; }             // -1 when it is not open
  bool missing() const { return missing_; }  // not opened because nothing is at the path
  const std::string& error() const { return error_; }
  uint64_t size() const { return size_; }  // its size when it was opened

 private:
  int fd_ = -1;
  bool missing_ = false;
  std::string error_;
  uint64_t size_ = 0;
};

// Reads the next piece of an open file into the buffer; the bytes read, 0 at the end, or -1 when
// reading failed.
ssize_t readPiece(int fd, void* buffer, size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

// Reads the whole of an open file into bytes, at most limit of them; false when reading failed
// or the file holds more.
bool readAll(int fd, const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes) {
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = readPiece(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A read that broke off in the middle is not the file: report it rather than hand back a
      // part.
      logMessage(kLogError, "cannot read %s", path.c_str());
      return false;
    }
    if (n == 0) return true;
    // A file that grew beyond its limit while it was read is refused as well.
    if (static_cast<uint64_t>(n) > limit - bytes.size()) {
      refuseTooLarge(path, limit);
      return false;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> readFile(const std::filesystem::path& path, uint64_t limit) {
  const std::string& text = path.native();
  if (isEmbeddedPath(text)) {
    const EmbeddedFile* row = findEmbedded(embeddedKey(text));
    if (row == nullptr) {
      logMessage(kLogError, "%s is not embedded", text.c_str());
      return std::nullopt;
    }
    if (row->size > limit) {
      refuseTooLarge(text, limit);
      return std::nullopt;
    }
    return std::vector<uint8_t>(row->data, row->data + row->size);
  }
  const CheckedFile file(text, limit);
  if (file.fd() < 0) {
    logMessage(kLogError, "%s", file.error().c_str());
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(file.size()));
  if (!readAll(file.fd(), text, limit, bytes)) return std::nullopt;
  return bytes;
}

PathKind pathKind(const std::filesystem::path& path) {
  std::error_code code;
  const std::filesystem::file_status status = std::filesystem::status(path, code);
  if (status.type() == std::filesystem::file_type::not_found) return PathKind::kMissing;
  if (code) return PathKind::kUnknown;
  return std::filesystem::is_directory(status) ? PathKind::kFolder : PathKind::kOther;
}

FileLineWalk forEachFileLine(const std::filesystem::path& path, uint64_t limit, size_t lineLimit,
                             const std::function<bool(std::string_view, size_t)>& visit) {
  FileLineWalk walk;
  const std::string& name = path.native();
  const CheckedFile file(name, limit);
  if (file.fd() < 0) {
    walk.missing = file.missing();
    if (!walk.missing) walk.error = file.error();
    return walk;
  }
  auto lineTooLong = [&](size_t number) {
    walk.error = name + ":" + std::to_string(number) + ": a line longer than " +
                 std::to_string(lineLimit) + " bytes";
  };

  // [start, size) of the buffer: the line being read and what was read after it.
  constexpr size_t kPiece = size_t{1} << 20;
  std::string buffer;
  size_t start = 0;
  size_t scanned = 0;  // where the search for the next line break goes on
  size_t number = 0;
  uint64_t total = 0;
  for (;;) {
    if (start > 0) {
      buffer.erase(0, start);
      scanned -= start;
      start = 0;
    }
    const size_t held = buffer.size();
    buffer.resize(held + kPiece);
    const ssize_t n = readPiece(file.fd(), buffer.data() + held, kPiece);
    buffer.resize(held + static_cast<size_t>(n > 0 ? n : 0));
    if (n < 0) {
      walk.error = "cannot read " + name;
      return walk;
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // A file that grew beyond the limit while it was read is refused as well.
    if (total > limit) {
      walk.error = tooLargeLine(name, limit);
      return walk;
    }
    for (;;) {
      const size_t stop = buffer.find('\n', scanned);
      if (stop == std::string::npos) {
        scanned = buffer.size();
        break;
      }
      ++number;
      if (stop - start > lineLimit) {
        lineTooLong(number);
        return walk;
      }
      if (!visit(std::string_view(buffer).substr(start, stop - start), number)) return walk;
      start = stop + 1;
      scanned = start;
    }
    if (buffer.size() - start > lineLimit) {
      lineTooLong(number + 1);
      return walk;
    }
  }
  if (start < buffer.size()) visit(std::string_view(buffer).substr(start), number + 1);
  return walk;
}

std::optional<std::string> readText(const std::filesystem::path& path, uint64_t limit) {
  auto bytes = readFile(path, limit);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

namespace {

// The temporary files of the open writers where a signal handler can find them: fixed slots,
// each holding a whole path once its state says so. A slot is taken and let go by the writer's
// thread; the handler only reads.
constexpr int kStopSlots = 8;
constexpr size_t kStopPathBytes = 4096;  // a longer path cannot be opened on Linux anyway
constexpr int kSlotFree = 0;
constexpr int kSlotFilling = 1;
constexpr int kSlotHeld = 2;
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

struct StopSlot {
  std::atomic<int> state{kSlotFree};
  char path[kStopPathBytes];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slot states");
StopSlot gStopSlots[kStopSlots];

// The slot now holding the path, or -1 when every slot is taken.
int holdForStop(const std::string& path) {
  if (path.size() >= kStopPathBytes) return -1;
  for (int i = 0; i < kStopSlots; ++i) {
    int expected = kSlotFree;
    if (!gStopSlots[i].state.compare_exchange_strong(expected, kSlotFilling)) continue;
    std::memcpy(gStopSlots[i].path, path.c_str(), path.size() + 1);
    gStopSlots[i].state.store(kSlotHeld);
    return i;
  }
  return -1;
}

void releaseForStop(int slot) {
  if (slot >= 0) gStopSlots[slot].state.store(kSlotFree);
}

// Holds the stop signals back until the mask returned is given back (pthread_sigmask): a stop
// that comes meanwhile waits.
sigset_t holdStops() {
  sigset_t stops;
  sigset_t before;
  sigemptyset(&stops);
  for (int signal : kStopSignals) sigaddset(&stops, signal);
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  return before;
}

// Removes the held temporary files, then ends the program by the same signal with its default
// action, so that the parent sees how it ended. Only async-signal-safe calls.
void onStop(int signal) {
  for (StopSlot& slot : gStopSlots) {
    if (slot.state.load() == kSlotHeld) removeOwnFile(slot.path);
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(signal, &dfl, nullptr);
  raise(signal);
}

}  // namespace

void removeTemporaryFilesOnStop() {
  for (int signal : kStopSignals) {
    // A signal the program was started ignoring (a run under nohup) stays ignored, and one
    // already handled (SDL's quit event) keeps its handler.
    struct sigaction was {};
    if (sigaction(signal, nullptr, &was) != 0) continue;
    if ((was.sa_flags & SA_SIGINFO) != 0 || was.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    // Another stop arriving during the removal waits until the handler re-raises its own.
    for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
    sigaction(signal, &action, nullptr);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

StopsHeld::StopsHeld() : before_(holdStops()) {}

StopsHeld::~StopsHeld() {
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void leaveQuitSignalsToWindow() {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction was {};
    if (sigaction(signal, nullptr, &was) != 0) continue;
    if ((was.sa_flags & SA_SIGINFO) != 0 || was.sa_handler != onStop) continue;
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal, &dfl, nullptr);
  }
}

bool holdsFileOrNothing(const std::filesystem::path& name) {
  struct stat status {};
  return ::lstat(name.c_str(), &status) != 0 ? errno == ENOENT || errno == ENOTDIR
                                             : S_ISREG(status.st_mode);
}

bool removeOwnFile(const char* name) {
  struct stat status {};
  if (::lstat(name, &status) != 0) return errno == ENOENT || errno == ENOTDIR;
  if (!S_ISREG(status.st_mode)) {
    errno = EEXIST;
    return false;
  }
  return ::unlink(name) == 0 || errno == ENOENT;
}

bool removeFile(const OutputPath& path) {
  if (removeOwnFile(path.c_str())) return true;
  if (errno == EEXIST) {
    logMessage(kLogError, "%s is not a regular file: left as it is", path.c_str());
  } else {
    logMessage(kLogError, "cannot remove %s: %s", path.c_str(), std::strerror(errno));
  }
  return false;
}

std::filesystem::path resolvedPath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path current = std::filesystem::absolute(path, ec);
  if (ec) current = path;
  // As many links as the system itself follows in one path.
  for (int hop = 0; hop < 40; ++hop) {
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(current, ec);
    if (ec) break;
    // Every link that leads somewhere is followed by now; a last one that leads nowhere is not.
    if (!std::filesystem::is_symlink(canonical, ec)) return canonical;
    const std::filesystem::path target = std::filesystem::read_symlink(canonical, ec);
    if (ec) return canonical;
    current = target.is_absolute() ? target : canonical.parent_path() / target;
  }
  return current.lexically_normal();
}

FileWriter::FileWriter(const OutputPath& path, Placing placing)
    : path_(path.path()), isNew_(path.isNew()), appends_(placing == Placing::kAppend) {
  std::error_code ec;
  // A link at a path named up front is followed, so the file it names is replaced (or made, when
  // it leads nowhere) and the link stays a link. A new name is never followed.
  target_ = !isNew_ && std::filesystem::is_symlink(path_, ec) ? resolvedPath(path_) : path_;
  if (target_.has_parent_path()) std::filesystem::create_directories(target_.parent_path(), ec);
  if (placing == Placing::kWhole) {
    struct stat status {};
    if (isNew_ && ::lstat(target_.c_str(), &status) == 0) {
      taken_ = true;
      return;
    }
    // A device or a pipe is written in place; only regular files are replaced whole.
    const auto type = std::filesystem::status(target_, ec);
    if (!std::filesystem::exists(type) || std::filesystem::is_regular_file(type)) {
      temporary_ = target_;
      temporary_ += ".part" + std::to_string(::getpid());
      // Held before the file exists, so that no moment leaves it where a stop cannot find it.
      stopSlot_ = holdForStop(temporary_.native());
    }
  }
  const int fd = openFile(placing);
  if (fd >= 0) {
    file_ = ::fdopen(fd, placing == Placing::kAppend ? "ab" : "wb");
    if (file_ == nullptr) ::close(fd);
  } else if (isNew_ && errno == EEXIST) {
    taken_ = true;
  }
  if (file_ != nullptr) {
    // Each write of a file written in place reaches it at once, whole or failed, and nothing is
    // left in a buffer to be written after a failure.
    if (placing != Placing::kWhole) std::setvbuf(file_, nullptr, _IONBF, 0);
    return;
  }
  temporary_.clear();
  releaseForStop(stopSlot_);
  stopSlot_ = -1;
  if (!taken_) logMessage(kLogError, "cannot write %s", path_.c_str());
}

int FileWriter::openFile(Placing placing) const {
  constexpr int kWrite = O_WRONLY | O_CLOEXEC | O_NOCTTY;
  constexpr mode_t kMode = 0666;
  if (!temporary_.empty()) {
    // Made anew: a file left at the temporary name (a stopped run of the same process number) is
    // removed; anything else there (a link planted there, a folder, a pipe) stays and the write
    // fails, never written through.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const int fd = ::open(temporary_.c_str(), kWrite | O_CREAT | O_EXCL, kMode);
      if (fd >= 0 || errno != EEXIST) return fd;
      if (!removeOwnFile(temporary_.c_str())) return -1;
    }
    return -1;
  }
  switch (placing) {
    case Placing::kAppend:
      return ::open(target_.c_str(), kWrite | O_CREAT | O_APPEND, kMode);
    case Placing::kInPlace:
      return ::open(target_.c_str(), kWrite | O_CREAT | (isNew_ ? O_EXCL : O_TRUNC), kMode);
    case Placing::kWhole:
      break;
  }
  // A device or a pipe, written in place.
  return ::open(target_.c_str(), kWrite | O_CREAT | O_TRUNC, kMode);
}

bool FileWriter::place() {
  if (!isNew_) {
    // The file replaces only a regular file: what came at the path since the writer opened (a
    // folder, a pipe, a device) stays.
    if (!holdsFileOrNothing(target_)) {
      errno = EEXIST;
      return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary_, target_, ec);
    errno = ec.value();
    return !ec;
  }
  // A new name takes the file only while nothing else holds it: the move cannot replace what
  // came there meanwhile. Where the file system cannot move so, a second name is made (which
  // cannot replace either) and the temporary one removed.
  if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  if (::link(temporary_.c_str(), target_.c_str()) != 0) return false;
  removeOwnFile(temporary_.c_str());
  return true;
}

FileWriter::~FileWriter() {
  if (file_ != nullptr) std::fclose(file_);
  dropTemporary();
}

void FileWriter::dropTemporary() {
  if (!temporary_.empty()) removeOwnFile(temporary_.c_str());
  temporary_.clear();
  // Let go only once the file is gone, so that a stop in between still removes it.
  releaseForStop(stopSlot_);
  stopSlot_ = -1;
}

bool FileWriter::write(const void* data, size_t size) {
  if (file_ == nullptr) return false;
  if (size == 0) return !failed_;
  if (appends_) {
    // Unbuffered: the bytes go straight to the file's end, whole or cut back off it again.
    if (failed_ || !appendWholeLine(::fileno(file_), {static_cast<const char*>(data), size})) {
      failed_ = true;
    }
  } else if (std::fwrite(data, 1, size, file_) != size) {
    failed_ = true;
  }
  return !failed_;
}

bool FileWriter::flush() {
  if (file_ == nullptr) return false;
  if (std::fflush(file_) != 0 || std::ferror(file_) != 0) failed_ = true;
  return !failed_;
}

int64_t FileWriter::size() {
  if (file_ == nullptr) return -1;
  if (std::fflush(file_) != 0) failed_ = true;
  return std::ftell(file_);
}

bool FileWriter::cutBack(int64_t size) {
  if (file_ == nullptr || size < 0) return false;
  if (std::fflush(file_) != 0) failed_ = true;
  return ::ftruncate(::fileno(file_), size) == 0 && std::fseek(file_, size, SEEK_SET) == 0;
}

bool FileWriter::close() {
  if (file_ == nullptr) return false;
  // An error may show only when the buffered bytes are flushed or the file is closed.
  bool ok = !failed_ && std::ferror(file_) == 0;
  ok = std::fflush(file_) == 0 && ok;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) failed_ = true;
  return ok;
}

bool FileWriter::finish() {
  if (file_ == nullptr) return false;
  bool ok = close();
  if (ok && !temporary_.empty()) {
    ok = place();
    if (ok) temporary_.clear();  // it is the target now
  }
  dropTemporary();
  if (!ok) logMessage(kLogError, "cannot write %s", path_.c_str());
  return ok;
}

bool FileWriter::finishTogether(const std::vector<FileWriter*>& writers) {
  std::vector<FileWriter*> open;
  for (FileWriter* writer : writers) {
    if (writer != nullptr && writer->file_ != nullptr) open.push_back(writer);
  }
  bool ok = true;
  for (FileWriter* writer : open) {
    if (writer->close()) continue;
    logMessage(kLogError, "cannot write %s", writer->path_.c_str());
    ok = false;
  }
  if (!ok) {
    for (FileWriter* writer : open) writer->dropTemporary();
    return false;
  }

  // A stop waits until the files are all in place (or all put back): its handler then finds no
  // temporary file left to remove, and the program ends by it as it would have.
  const sigset_t before = holdStops();

  // Each old file is kept under a second name (a hard link) until every new one is in place, so
  // that a failed move puts the earlier ones back. A file system without hard links keeps no
  // second name: a path that had no file gets none back, one that had a file keeps the new one.
  struct Placed {
    FileWriter* writer;
    std::filesystem::path kept;  // the old file's second name; empty when none was made
    bool held;                   // the path held a file before
  };
  std::vector<Placed> placed;
  const FileWriter* refused = nullptr;
  std::error_code ec;
  for (FileWriter* writer : open) {
    if (writer->temporary_.empty()) continue;  // written in place
    std::filesystem::path kept = writer->target_;
    kept += ".kept" + std::to_string(::getpid());
    // A file left at the second name by a stopped run goes; anything else there stays, and the
    // old file then keeps no second name.
    removeOwnFile(kept.c_str());
    const bool held = std::filesystem::exists(writer->target_, ec);
    if (!held || ::link(writer->target_.c_str(), kept.c_str()) != 0) kept.clear();
    if (!writer->place()) {
      if (!kept.empty()) removeOwnFile(kept.c_str());
      refused = writer;
      break;
    }
    writer->temporary_.clear();  // it is the target now
    placed.push_back({writer, kept, held});
  }
  if (refused != nullptr) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
      if (!it->kept.empty() && holdsFileOrNothing(it->writer->target_)) {
        std::filesystem::rename(it->kept, it->writer->target_, ec);
      } else if (!it->held) {
        removeOwnFile(it->writer->target_.c_str());
      }
    }
    logMessage(kLogError, "cannot write %s", refused->path_.c_str());
  } else {
    for (const Placed& done : placed) {
      if (!done.kept.empty()) removeOwnFile(done.kept.c_str());
    }
  }
  for (FileWriter* writer : open) writer->dropTemporary();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return refused == nullptr;
}

bool writeFilesTogether(const std::vector<FileContent>& files) {
  // More writers are open at once than a stop can find: a stop waits until they are all gone.
  const sigset_t before = holdStops();
  std::vector<std::unique_ptr<FileWriter>> writers;
  bool ok = true;
  for (const FileContent& file : files) {
    writers.push_back(std::make_unique<FileWriter>(file.path));
    ok = writers.back()->opened() && writers.back()->write(file.bytes);
    if (!ok) break;
  }
  if (ok) {
    std::vector<FileWriter*> all;
    for (const std::unique_ptr<FileWriter>& writer : writers) all.push_back(writer.get());
    ok = FileWriter::finishTogether(all);
  } else if (writers.back()->opened()) {
    writers.back()->finish();  // names the file that failed
  }
  writers.clear();  // the temporary files of a failure go
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ok;
}

bool appendWholeLine(int fd, std::string_view line, bool* cutBack) {
  // The size before the line is where the file goes back to. The line goes at its end: the file
  // is opened for appending, or (the log) only ever written at its end.
  struct stat status {};
  const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  const char* data = line.data();
  size_t size = line.size();
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      const bool cut = regular && ::ftruncate(fd, status.st_size) == 0;
      if (cutBack != nullptr) *cutBack = cut;
      errno = error;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool appendLine(const char* path, std::string_view line) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return false;
  bool ok = appendWholeLine(fd, line);
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool writeFile(const OutputPath& path, const void* data, size_t size) {
  FileWriter writer(path);
  if (!writer.opened()) return false;
  writer.write(data, size);
  return writer.finish();
}

bool writeFile(const OutputPath& path, const std::vector<uint8_t>& bytes) {
  return writeFile(path, bytes.data(), bytes.size());
}

bool writeFile(const OutputPath& path, std::string_view text) {
  return writeFile(path, text.data(), text.size());
}

std::vector<std::filesystem::path> listFiles(const std::filesystem::path& folder,
                                             std::string_view extension) {
  std::vector<std::filesystem::path> found;
  const std::string& text = folder.native();
  if (isEmbeddedPath(text) || text == kEmbeddedRoot) {
    std::string prefix =
        text == kEmbeddedRoot ? std::string() : std::string(embeddedKey(text)) + "/";
    for (const EmbeddedFile* row = embeddedTable(); row->path != nullptr; ++row) {
      std::string_view rowPath = row->path;
      if (rowPath.substr(0, prefix.size()) != prefix) continue;
      std::string_view name = rowPath.substr(prefix.size());
      if (name.empty() || name.find('/') != std::string_view::npos) continue;
      std::filesystem::path candidate = folder / std::string(name);
      if (candidate.extension() == extension) found.push_back(candidate);
    }
  } else {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return found;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      std::error_code statusError;
      if (!it->is_regular_file(statusError) || statusError) continue;
      if (it->path().extension() == extension) found.push_back(folder / it->path().filename());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool hasWorld(const std::filesystem::path& folder) {
  std::error_code ec;
  auto status = std::filesystem::status(folder / "world" / "world.json", ec);
  if (ec) return false;
  return status.type() != std::filesystem::file_type::not_found &&
         status.type() != std::filesystem::file_type::none;
}

namespace {

std::optional<std::filesystem::path> searchUpward(std::filesystem::path folder) {
  while (!folder.empty()) {
    if (hasWorld(folder)) return folder;
    std::filesystem::path parent = folder.parent_path();
    if (parent == folder) break;
    folder = parent;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> findDataRoot(const std::string& dataOption,
                                                  const std::filesystem::path& programFolder) {
  if (!dataOption.empty()) {
    if (hasWorld(dataOption)) return std::filesystem::path(dataOption);
    logMessage(kLogError, "%s does not contain world/world.json", dataOption.c_str());
    return std::nullopt;
  }
  if (auto found = searchUpward(programFolder)) return found;
  std::error_code ec;
  std::filesystem::path current = std::filesystem::current_path(ec);
  if (!ec) {
    if (auto found = searchUpward(current)) return found;
  }
  if (findEmbedded("world/world.json") != nullptr)
    return std::filesystem::path(std::string(kEmbeddedRoot));
  logMessage(kLogError, "cannot find the project data (assets/, world/); pass --data <dir>");
  return std::nullopt;
}

bool isSafeDataPath(std::string_view relative) {
  if (relative.empty() || relative.front() == '/') return false;
  if (relative.find('\\') != std::string_view::npos ||
      relative.find('\0') != std::string_view::npos)
    return false;
  for (const auto& part : std::filesystem::path(std::string(relative))) {
    if (part == "..") return false;
  }
  return true;
}

std::optional<std::filesystem::path> joinDataPath(const std::filesystem::path& root,
                                                  std::string_view relative,
                                                  const std::string& namedIn) {
  if (!isSafeDataPath(relative)) {
    logMessage(kLogError, "%s: the path %.*s leaves the data folder", namedIn.c_str(),
               static_cast<int>(relative.size()), relative.data());
    return std::nullopt;
  }
  return root / std::string(relative);
}
