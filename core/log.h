// Logging with three levels, the log file and the crash reports.
#pragma once

#include <filesystem>

// 0 info, 1 warn, any other value error.
using LogLevel = int;
inline constexpr LogLevel kLogInfo = 0;
inline constexpr LogLevel kLogWarn = 1;
inline constexpr LogLevel kLogError = 2;

// Formats like printf and writes one line to standard error and, once the log file is open, to
// it with the local time. Thread-safe; never fails towards the caller. A line the log file cannot
// take whole (a full disk, the file-size limit) is cut off it, so the log ends with its last whole
// line; one line on standard error says so, and the log file is closed.
void logMessage(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Opens a new log file, moving an existing one aside to "<stem>.prev<ext>" (replacing a regular
// file there; when anything else holds that name, to the first free of "<stem>.prev_2<ext>", ...).
// Anything at the path but a regular file or a link stays as it is, and then no log is opened:
// false after "[error] could not write the log file %s: not a regular file". A log that could not
// be moved aside is appended to.
bool openLogFile(const std::filesystem::path& path);

// Closes the log file, if one is open; lines go to standard error only afterwards.
void closeLogFile();

// Makes std::terminate and SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT append a crash line to
// "errors.log" in the folder, then to the log file and standard error.
void installCrashHandlers(const std::filesystem::path& folder);

// Ends the process through a segmentation fault so that the crash report can be seen working.
[[noreturn]] void crashOnPurpose();

// The crash file path as installed (empty before installCrashHandlers); for the tests.
const char* crashFilePath();
