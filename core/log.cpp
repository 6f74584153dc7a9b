#include "core/log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/files.h"
#include "core/run_files.h"

namespace {

constexpr size_t kMessageBytes = 2048;
constexpr size_t kStampBytes = 32;
constexpr size_t kCrashLineBytes = 512;
constexpr size_t kSignalTextBytes = 64;
constexpr size_t kCrashPathBytes = 1024;
constexpr size_t kLogPathBytes = 4096;  // the log path in the line that says it was cut
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Made once, never destroyed, so that lines logged during static destruction still work.
std::mutex& logLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
// The log file: its descriptor (-1: none), for the crash path too, which takes no lock, and its
// path, for the line that says it could not be written. Each line is appended whole or not at all
// (appendWholeLine), so nothing is buffered.
std::atomic<int> gLogFd{-1};
char gLogPath[kLogPathBytes] = {};

char gCrashPath[kCrashPathBytes] = {};
// Seconds east of UTC, taken when the handlers are installed: the crash path cannot call
// localtime_r (it may lock and allocate), so it formats the time itself.
std::atomic<long> gUtcOffset{0};

const char* levelText(LogLevel level) {
  if (level == kLogInfo) return "info";
  if (level == kLogWarn) return "warn";
  return "error";
}

void localStamp(char (&stamp)[kStampBytes]) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
}

// Async-signal-safe formatting of a number with a fixed count of digits.
char* putDigits(char* out, long value, int digits) {
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + digits;
}

// "%Y-%m-%d %H:%M:%S" of the current time with the offset taken at installation; no locks, no
// heap. Days become a civil date by the usual era arithmetic.
void crashStamp(char (&stamp)[kStampBytes]) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long long t = static_cast<long long>(now.tv_sec) + gUtcOffset.load();
  long long days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
  long secs = static_cast<long>(t - days * 86400);
  long long z = days + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  long long d = doy - (153 * mp + 2) / 5 + 1;
  long long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char* p = stamp;
  p = putDigits(p, static_cast<long>(y), 4);
  *p++ = '-';
  p = putDigits(p, static_cast<long>(m), 2);
  *p++ = '-';
  p = putDigits(p, static_cast<long>(d), 2);
  *p++ = ' ';
  p = putDigits(p, secs / 3600, 2);
  *p++ = ':';
  p = putDigits(p, secs / 60 % 60, 2);
  *p++ = ':';
  p = putDigits(p, secs % 60, 2);
  *p = '\0';
}

// Appends src to dst (capacity cap, always terminated); async-signal-safe.
void append(char* dst, size_t cap, const char* src) {
  size_t n = std::strlen(dst);
  while (*src && n + 1 < cap) dst[n++] = *src++;
  dst[n] = '\0';
}

// Writes every byte unless a write fails; async-signal-safe. False when one failed.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// When a log file is open, appends the line (its newline included) to it; takes no lock.
void writeLogLine(std::string_view line) {
  int fd = gLogFd.load();
  if (fd < 0) return;
  appendWholeLine(fd, line);
}

void writeCrashLine(const char* what) {
  char stamp[kStampBytes];
  crashStamp(stamp);
  char line[kCrashLineBytes] = {};
  append(line, sizeof line, stamp);
  append(line, sizeof line, "  crash: ");
  append(line, sizeof line, what);
  // The newline goes in the line's last byte at most: append leaves it free.
  size_t size = std::strlen(line);
  line[size++] = '\n';
  const std::string_view whole(line, size);
  if (gCrashPath[0] != '\0') appendLine(gCrashPath, whole);
  writeLogLine(whole);
  writeAll(STDERR_FILENO, line, size);
}

void onTerminate() {
  writeCrashLine("std::terminate");
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGABRT, &dfl, nullptr);
  std::abort();
}

void onSignal(int signal) {
  char text[kSignalTextBytes] = "signal ";
  char digits[16];
  int n = 0;
  unsigned value = static_cast<unsigned>(signal);
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 15);
  size_t len = std::strlen(text);
  while (n > 0 && len + 1 < sizeof text) text[len++] = digits[--n];
  text[len] = '\0';
  writeCrashLine(text);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(signal, &dfl, nullptr);
  raise(signal);
}

}  // namespace

void logMessage(LogLevel level, const char* format, ...) {
  char text[kMessageBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  const char* levelWord = levelText(level);
  std::lock_guard<std::mutex> hold(logLock());
  std::fprintf(stderr, "[%s] %s\n", levelWord, text);
  const int fd = gLogFd.load();
  if (fd < 0) return;
  char stamp[kStampBytes];
  localStamp(stamp);
  char line[kStampBytes + kMessageBytes + 16];
  const int length = std::snprintf(line, sizeof line, "%s [%s] %s\n", stamp, levelWord, text);
  const size_t size = std::min(static_cast<size_t>(std::max(length, 0)), sizeof line - 1);
  bool cut = false;
  if (appendWholeLine(fd, std::string_view(line, size), &cut)) return;
  // A full disk, the file-size limit: the log keeps its last whole line, says so once, and the
  // lines after it go to standard error only.
  const int error = errno;
  std::fprintf(stderr,
               "[error] could not write the log file %s (%s): %sthe lines after it are on "
               "standard error only\n",
               gLogPath, std::strerror(error), cut ? "it ends with its last whole line, " : "");
  gLogFd.store(-1);
  ::close(fd);
}

bool openLogFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const std::filesystem::path log = folder / path.filename();
  std::filesystem::path moved = log;
  moved.replace_filename(path.stem().string() + ".prev" + path.extension().string());
  // The log and the last one are the run's own names in their folder, asked of the output check
  // as every file a run writes, moves or removes: the last log takes the first of "ovoro.prev.log",
  // "ovoro.prev_2.log", ... that holds a regular file or nothing.
  RunFiles names{std::filesystem::path()};
  names.writesInto(folder, [own = log.filename().native(), stem = moved.stem().native(),
                            extension = moved.extension().native()](std::string_view name) {
    return name == own || (name.starts_with(stem) && name.ends_with(extension));
  });
  if (!names.check()) return false;
  // Only a regular file is the log: anything else at the path (a folder, a pipe, a device) stays,
  // and the lines go to standard error only. A link moves aside as a name, so that the new log
  // is not made where it leads.
  struct stat status {};
  std::optional<std::filesystem::path> kept;
  if (::lstat(log.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode) && !S_ISLNK(status.st_mode)) {
      std::fprintf(stderr, "[error] could not write the log file %s: not a regular file\n",
                   path.c_str());
      return false;
    }
    kept = names.moveAside(log, moved);
  }
  // A log that could not be moved aside is written on after its lines, never emptied. Made
  // without following a link, and without waiting on a pipe made there meanwhile.
  const int file = ::open(
      log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (file < 0 || ::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    if (file >= 0) ::close(file);
    std::fprintf(stderr, "[error] could not write the log file %s\n", path.c_str());
    return false;
  }
  ::fcntl(file, F_SETFL, O_APPEND);
  {
    std::lock_guard<std::mutex> hold(logLock());
    // The crash path finds the new descriptor before the old one is closed.
    const int before = gLogFd.exchange(file);
    if (before >= 0) ::close(before);
    std::snprintf(gLogPath, sizeof gLogPath, "%s", path.c_str());
  }
  if (kept && *kept != moved) logMessage(kLogInfo, "%s kept as %s", log.c_str(), kept->c_str());
  return true;
}

void closeLogFile() {
  std::lock_guard<std::mutex> hold(logLock());
  const int before = gLogFd.exchange(-1);
  if (before >= 0) ::close(before);
}

void installCrashHandlers(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string path = (folder / "errors.log").string();
  std::snprintf(gCrashPath, sizeof gCrashPath, "%s", path.c_str());

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  gUtcOffset.store(local.tm_gmtoff);

  std::set_terminate(onTerminate);
  for (int signal : kCrashSignals) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
  }
}

void crashOnPurpose() {
  // The signal a store through a null pointer gives, without the undefined behaviour, so the
  // sanitizer build reaches the crash handler too.
  raise(SIGSEGV);
  std::abort();
}

const char* crashFilePath() {
  return gCrashPath;
}
