// The piecewise walk over a trace file's lines. Each walk owns its open file and one buffer that
// holds the line being read and what was read after it; nothing is kept between walks.
#include "tools/trace/trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "core/files.h"

namespace app {

namespace {

// How much is read at a time.
constexpr size_t kReadPiece = size_t{1} << 20;

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() { ::close(fd_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string tooLarge(const std::string& name) {
  return name + ": too large, more than " + std::to_string(kTraceFileLimit) + " bytes";
}

std::string lineTooLong(const std::string& name, size_t number) {
  return name + ":" + std::to_string(number) + ": a line longer than " +
         std::to_string(kTraceLineLimit) + " bytes";
}

}  // namespace

TraceFileWalk forEachTraceLine(const std::filesystem::path& path,
                               const std::function<bool(std::string_view, size_t)>& visit) {
  TraceFileWalk walk;
  const std::string& name = path.native();
  // Opened without waiting, so that a pipe is refused below instead of waited on.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
      walk.missing = true;
    } else {
      walk.error = "cannot open " + name + ": " + std::strerror(error);
    }
    return walk;
  }
  OpenFile file(fd);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    walk.error = "cannot read " + name + ": " + std::strerror(errno);
    return walk;
  }
  if (!S_ISREG(status.st_mode)) {
    walk.error = name + ": not a regular file";
    return walk;
  }
  if (static_cast<uint64_t>(status.st_size) > kTraceFileLimit) {
    walk.error = tooLarge(name);
    return walk;
  }

  std::string buffer;  // [start, size): the line being read and what follows it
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
    buffer.resize(held + kReadPiece);
    const ssize_t n = ::read(fd, buffer.data() + held, kReadPiece);
    const int error = errno;
    buffer.resize(held + static_cast<size_t>(n > 0 ? n : 0));
    if (n < 0 && error == EINTR) continue;
    if (n < 0) {
      walk.error = "cannot read " + name + ": " + std::strerror(error);
      return walk;
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // A file that grew beyond the limit while it was read is refused as well.
    if (total > kTraceFileLimit) {
      walk.error = tooLarge(name);
      return walk;
    }
    for (;;) {
      const size_t stop = buffer.find('\n', scanned);
      if (stop == std::string::npos) {
        scanned = buffer.size();
        break;
      }
      ++number;
      if (stop - start > kTraceLineLimit) {
        walk.error = lineTooLong(name, number);
        return walk;
      }
      if (!visit(std::string_view(buffer).substr(start, stop - start), number)) return walk;
      start = stop + 1;
      scanned = start;
    }
    if (buffer.size() - start > kTraceLineLimit) {
      walk.error = lineTooLong(name, number + 1);
      return walk;
    }
  }
  if (start < buffer.size()) visit(std::string_view(buffer).substr(start), number + 1);
  return walk;
}

namespace {

// One line of JSON handed on, or skipped with the warning.
bool jsonLine(std::string_view text, size_t number, const std::string& file, bool warn,
              const std::function<bool(const nlohmann::json&, size_t)>& row, size_t& skipped) {
  nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (!value.is_discarded()) return row(value, number);
  if (warn) std::fprintf(stderr, "%s:%zu: not JSON, skipped\n", file.c_str(), number);
  ++skipped;
  return true;
}

}  // namespace

TraceFileWalk forEachJsonLine(const std::filesystem::path& path, bool warn,
                              const std::function<bool(const nlohmann::json&, size_t)>& row,
                              size_t* skipped) {
  size_t count = 0;
  const std::string& file = path.native();
  TraceFileWalk walk = forEachTraceLine(path, [&](std::string_view text, size_t number) {
    return jsonLine(text, number, file, warn, row, count);
  });
  if (skipped != nullptr) *skipped = count;
  return walk;
}

size_t forEachJsonLine(std::string_view text, const std::string& file, bool warn,
                       const std::function<bool(const nlohmann::json&, size_t)>& row) {
  size_t skipped = 0;
  forEachTextLine(text, [&](std::string_view line, size_t number) {
    return jsonLine(line, number, file, warn, row, skipped);
  });
  return skipped;
}

bool isAbsent(const std::filesystem::path& path) {
  std::error_code code;
  return std::filesystem::status(path, code).type() == std::filesystem::file_type::not_found;
}

}  // namespace app
