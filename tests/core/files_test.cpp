#include "core/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/checked_output.h"
#include "support/entry_kinds.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using testsupport::slurp;
using testsupport::stderrOf;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

const unsigned char kWorld[] = "{\"schema\":2}";
const unsigned char kPicA[] = "a";
const unsigned char kPicB[] = "bb";
const unsigned char kCommon[] = "c";
const EmbeddedFile kTable[] = {
    {"assets/graphics/ovoro_common.json", kCommon, 1},
    {"assets/graphics/pictures/b.json", kPicB, 2},
    {"assets/graphics/pictures/a.json", kPicA, 1},
    {"assets/graphics/pictures/a.png", kPicA, 1},
    {"world/world.json", kWorld, sizeof kWorld - 1},
    {nullptr, nullptr, 0},
};
const EmbeddedFile kEmptyTable[] = {{nullptr, nullptr, 0}};

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = useEmbeddedTable(kTable);
    oldCwd_ = fs::current_path();
  }
  void TearDown() override {
    useEmbeddedTable(previous_);
    fs::current_path(oldCwd_);
  }
  const EmbeddedFile* previous_ = nullptr;
  fs::path oldCwd_;
};

}  // namespace

TEST_F(FilesTest, EmbeddedLookupIsExact) {
  ASSERT_NE(findEmbedded("world/world.json"), nullptr);
  EXPECT_EQ(findEmbedded("world/World.json"), nullptr);
  EXPECT_EQ(findEmbedded("world/world.jso"), nullptr);
  auto bytes = readFile("<embedded>/world/world.json");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "{\"schema\":2}");
}

TEST_F(FilesTest, EmbeddedPathsNeverFallBackToDisk) {
  TempDir dir;
  dir.write("<embedded>/world/world.json", "from disk");
  fs::current_path(dir.path());
  auto text = readText("<embedded>/world/world.json");
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "{\"schema\":2}");
  for (const char* bad : {"<embedded>//world/world.json", "<embedded>/WORLD/world.json"}) {
    std::string err = stderrOf([&] { EXPECT_FALSE(readFile(bad)); });
    EXPECT_EQ(err, std::string("[error] ") + bad + " is not embedded\n");
  }
}

TEST_F(FilesTest, ListingEmbeddedFolderGivesDirectChildrenSorted) {
  auto pictures = listFiles("<embedded>/assets/graphics/pictures", ".json");
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0], fs::path("<embedded>/assets/graphics/pictures/a.json"));
  EXPECT_EQ(pictures[1], fs::path("<embedded>/assets/graphics/pictures/b.json"));
  auto graphics = listFiles("<embedded>/assets/graphics", ".json");
  ASSERT_EQ(graphics.size(), 1u);
  EXPECT_EQ(graphics[0].filename(), "ovoro_common.json");
}

TEST_F(FilesTest, ListingDiskFolderFiltersBySuffixAndIgnoresMissingFolders) {
  TempDir dir;
  dir.write("b.json", "");
  dir.write("a.json", "");
  dir.write("a.png", "");
  dir.write(".json", "");  // only a leading dot: no extension
  dir.write("sub/c.json", "");
  auto files = listFiles(dir.path(), ".json");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], dir / "a.json");
  EXPECT_EQ(files[1], dir / "b.json");
  std::string err = stderrOf([&] { EXPECT_TRUE(listFiles(dir / "nowhere", ".json").empty()); });
  EXPECT_EQ(err, "");
}

TEST_F(FilesTest, WriteCreatesFoldersAndReplacesWhole) {
  TempDir dir;
  auto path = dir / "a/b/c/file.bin";
  ASSERT_TRUE(writeFile(testsupport::checkedOutput(path), std::string_view("first content")));
  ASSERT_TRUE(writeFile(testsupport::checkedOutput(path), std::string_view("second")));
  EXPECT_EQ(slurp(path), "second");
  auto back = readFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), 6u);
  // No temporary file is left beside it.
  int count = 0;
  for (auto& entry : fs::directory_iterator(dir / "a/b/c")) count += entry.is_regular_file();
  EXPECT_EQ(count, 1);
}

TEST_F(FilesTest, WritingThroughALinkReplacesTheFileItNames) {
  TempDir dir;
  dir.write("real.json", "old");
  fs::create_symlink(dir / "real.json", dir / "link.json");
  ASSERT_TRUE(writeFile(testsupport::checkedOutput(dir / "link.json"), std::string_view("new")));
  EXPECT_TRUE(fs::is_symlink(dir / "link.json"));
  EXPECT_EQ(slurp(dir / "real.json"), "new");
}

TEST_F(FilesTest, FailedWritesReportAndLeaveTheOldFile) {
  TempDir dir;
  dir.write("blocker", "x");
  std::string err = stderrOf([&] {
    EXPECT_FALSE(writeFile(testsupport::checkedOutput(dir / "blocker/f"), std::string_view("y")));
  });
  EXPECT_NE(err.find("cannot write "), std::string::npos);
  if (fs::exists("/dev/full")) {
    // A device that accepts the open and fails the flush: the failure must not pass as success.
    err = stderrOf([&] {
      EXPECT_FALSE(writeFile(testsupport::checkedOutput("/dev/full"), std::string(100000, 'z')));
    });
    EXPECT_EQ(err, "[error] cannot write /dev/full\n");
  }
  // A rename that fails (a folder stands at the target) is reported too, and the folder stays.
  fs::create_directories(dir / "folder/inner");
  err = stderrOf([&] {
    EXPECT_FALSE(writeFile(testsupport::checkedOutput(dir / "folder"), std::string_view("z")));
  });
  EXPECT_EQ(err, "[error] cannot write " + (dir / "folder").string() + "\n");
  EXPECT_TRUE(fs::is_directory(dir / "folder/inner"));
}

// The names a writer keeps beside its file while it writes (the temporary file NAME.partPID, and
// the old file's second name NAME.keptPID while files are put in place together) are its own only
// as regular files, left there by a stopped run: such a file is removed. Anything else there (a
// folder, an empty one, a pipe, a device, a link) stays as it was: the temporary file's place
// taken fails the write with "cannot write", the second name's place taken only keeps the old file
// from being put back, and the files are written.
TEST_F(FilesTest, AWritersOwnNamesAreRemovedOnlyAsRegularFiles) {
  const std::string pid = std::to_string(::getpid());
  for (const char* own : {".part", ".kept"}) {
    for (const testsupport::EntryKind& kind : testsupport::entryKinds()) {
      if (std::string_view(kind.what) == "a device" && ::geteuid() != 0) continue;
      SCOPED_TRACE(std::string(own) + ", " + kind.what);
      TempDir dir;
      const fs::path target = dir.write("user/out.json", "old");
      const fs::path name = target.string() + own + pid;
      ASSERT_TRUE(kind.make(name));
      const std::string before = testsupport::entryAt(name);
      bool written = false;
      const std::string err = stderrOf([&] {
        written = writeFilesTogether({{testsupport::checkedOutput(target), "new"},
                                      {testsupport::checkedOutput(dir / "user/b.json"), "b"}});
      });
      if (kind.regular) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(name)));
      } else {
        EXPECT_EQ(testsupport::entryAt(name), before);
      }
      const bool fails = !kind.regular && std::string_view(own) == ".part";
      EXPECT_EQ(written, !fails) << err;
      EXPECT_EQ(slurp(target), fails ? "old" : "new");
      EXPECT_EQ(err, fails ? "[error] cannot write " + target.string() + "\n" : "");
    }
  }
}

// Files written together take their places all or none: more of them than a stop can find at
// once, and one that cannot take its place (a folder stands there) leaves every old file whole,
// no new one and no temporary file.
TEST_F(FilesTest, FilesWrittenTogetherTakeTheirPlacesAllOrNone) {
  TempDir dir;
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("file" + std::to_string(i));
  dir.write("file3", "old");
  fs::create_directories(dir / "file17/inner");
  std::vector<std::string> texts;  // the bytes the list points at
  for (const std::string& name : names) texts.push_back("new " + name);
  std::vector<FileContent> files;
  for (size_t i = 0; i < names.size(); ++i) {
    files.push_back({testsupport::checkedOutput(dir / names[i]), texts[i]});
  }
  const std::string err = stderrOf([&] { EXPECT_FALSE(writeFilesTogether(files)); });
  EXPECT_EQ(err, "[error] cannot write " + (dir / "file17").string() + "\n");
  EXPECT_EQ(slurp(dir / "file3"), "old");
  EXPECT_EQ(testsupport::filesIn(dir.path()).size(), 2u);

  fs::remove_all(dir / "file17");
  EXPECT_TRUE(writeFilesTogether(files));
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(slurp(dir / names[i]), texts[i]);
  EXPECT_EQ(testsupport::filesIn(dir.path()).size(), names.size());
}

// Stopped by Ctrl+C or a termination request, a program removes the temporary files of the
// writers it has open and ends by that signal; the slots of the writers that finished before (more
// than there are slots) were let go. Files already whole and the folders made stay.
TEST_F(FilesTest, AStopRemovesTheTemporaryFilesOfTheOpenWriters) {
  for (const int signal : {SIGINT, SIGTERM}) {
    TempDir dir;
    const auto stopWhileWriting = [&] {
      removeTemporaryFilesOnStop();
      for (int i = 0; i < 20; ++i)
        writeFile(testsupport::checkedOutput(dir / ("whole" + std::to_string(i))), "whole");
      FileWriter first(testsupport::checkedOutput(dir / "first.txt"));
      first.write("half of it");
      FileWriter second(testsupport::checkedOutput(dir / "deeper/second.txt"));
      second.write(std::string(100000, 'x'));
      raise(signal);
    };
    EXPECT_EXIT(stopWhileWriting(), testing::KilledBySignal(signal), "");
    EXPECT_EQ(testsupport::filesIn(dir.path()).size(), 21u) << signal;
    EXPECT_TRUE(testsupport::filesIn(dir / "deeper").empty()) << signal;
  }
}

// Past the file-size limit a write fails as a write, with the line and the path left as it was,
// instead of the signal that ends the program.
TEST_F(FilesTest, AWritePastTheFileSizeLimitFails) {
  TempDir dir;
  dir.write("big.bin", "before");
  const auto writePastTheLimit = [&] {
    removeTemporaryFilesOnStop();
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::exit(writeFile(testsupport::checkedOutput(dir / "big.bin"), std::string(100000, 'z')) ? 0
                                                                                               : 1);
  };
  EXPECT_EXIT(writePastTheLimit(), testing::ExitedWithCode(1),
              "cannot write " + (dir / "big.bin").string());
  EXPECT_EQ(slurp(dir / "big.bin"), "before");
  EXPECT_EQ(testsupport::filesIn(dir.path()).size(), 1u);
}

// A line appended past the file-size limit (as on a full disk) is not left in part: the file is
// cut back to its last whole line and the append fails, by the crash handler's append as by the
// file writer's append mode (errors.log). A line that ends at the limit fits.
TEST_F(FilesTest, ALineAppendedPastTheFileSizeLimitIsCutOffAgain) {
  constexpr size_t kLimit = 1000;
  const std::string before = std::string(kLimit - 11, 'b') + "\n";  // ten bytes short
  struct Case {
    size_t size;  // of the line appended, its newline included
    bool fits;
  };
  using Append = bool (*)(const fs::path& path, const std::string& line);
  const Append appenders[] = {
      [](const fs::path& path, const std::string& line) { return appendLine(path.c_str(), line); },
      [](const fs::path& path, const std::string& line) {
        FileWriter writer(testsupport::checkedOutput(path), FileWriter::Placing::kAppend);
        return writer.opened() && writer.write(line) && writer.finish();
      }};
  for (const Append appendWith : appenders) {
    for (const Case c : {Case{10, true}, Case{11, false}, Case{5000, false}}) {
      SCOPED_TRACE(c.size);
      TempDir dir;
      dir.write("lines.log", before);
      const std::string line = std::string(c.size - 1, 'l') + "\n";
      const auto append = [&] {
        removeTemporaryFilesOnStop();
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = kLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::exit(appendWith(dir / "lines.log", line) ? 0 : 1);
      };
      EXPECT_EXIT(append(), testing::ExitedWithCode(c.fits ? 0 : 1), "");
      EXPECT_EQ(slurp(dir / "lines.log"), c.fits ? before + line : before);
    }
  }
}

TEST_F(FilesTest, MissingFileIsReportedByName) {
  TempDir dir;
  std::string err = stderrOf([&] { EXPECT_FALSE(readFile(dir / "missing.json")); });
  EXPECT_EQ(err, "[error] cannot open " + (dir / "missing.json").string() + "\n");
}

TEST_F(FilesTest, WhatIsNotARegularFileOrExceedsItsLimitIsRefusedBeforeItIsRead) {
  TempDir dir;
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // A file far above the default limit, holding no blocks on disk.
  dir.write("huge.json", "");
  fs::resize_file(dir / "huge.json", uint64_t{300} << 20);
  dir.write("eleven.txt", "eleven byte");
  struct Case {
    fs::path path;
    uint64_t limit;
    std::string line;
  };
  const Case cases[] = {
      {dir / "folder", kDataFileLimit, ": not a regular file"},
      {dir / "fifo", kDataFileLimit, ": not a regular file"},  // no writer: never waited on
      {"/dev/zero", kRecordingFileLimit, ": not a regular file"},
      {dir / "huge.json", kDataFileLimit, ": too large, more than 67108864 bytes"},
      {dir / "eleven.txt", 10, ": too large, more than 10 bytes"},
      {"<embedded>/world/world.json", 5, ": too large, more than 5 bytes"},
  };
  for (const Case& c : cases) {
    const std::string err = stderrOf([&] { EXPECT_FALSE(readText(c.path, c.limit)); });
    EXPECT_EQ(err, "[error] " + c.path.string() + c.line + "\n") << c.path;
  }
  // A file of exactly its limit is read whole.
  EXPECT_EQ(readText(dir / "eleven.txt", 11), "eleven byte");
  EXPECT_EQ(readText("<embedded>/world/world.json", sizeof kWorld - 1), "{\"schema\":2}");
}

// The line walk refuses what the whole-file reader refuses, with the reader's line and nothing
// logged, and a line longer than its limit (counted without the line break); a missing file is
// only missing.
TEST_F(FilesTest, TheLineWalkTakesWhatTheWholeFileReaderTakes) {
  TempDir dir;
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const fs::path lines = dir.write("lines.txt", "abcd\nef\r\n\nlast");  // 14 bytes
  struct Case {
    fs::path path;
    uint64_t limit;
    size_t lineLimit;
    std::vector<std::string> lines;
    std::string error;
  };
  const Case cases[] = {
      {dir / "folder", 100, 100, {}, (dir / "folder").string() + ": not a regular file"},
      {dir / "fifo", 100, 100, {}, (dir / "fifo").string() + ": not a regular file"},
      {lines, 13, 100, {}, lines.string() + ": too large, more than 13 bytes"},
      {lines, 14, 3, {}, lines.string() + ":1: a line longer than 3 bytes"},
      {lines, 14, 4, {"abcd", "ef\r", "", "last"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + " " + std::to_string(c.limit) + " " +
                 std::to_string(c.lineLimit));
    std::vector<std::string> seen;
    FileLineWalk walk;
    const std::string err = stderrOf([&] {
      walk = forEachFileLine(c.path, c.limit, c.lineLimit, [&](std::string_view line, size_t n) {
        EXPECT_EQ(n, seen.size() + 1);
        seen.emplace_back(line);
        return true;
      });
    });
    EXPECT_EQ(err, "");
    EXPECT_EQ(seen, c.lines);
    EXPECT_FALSE(walk.missing);
    EXPECT_EQ(walk.error, c.error);
  }
  const FileLineWalk missing =
      forEachFileLine(dir / "none.txt", 100, 100, [](std::string_view, size_t) { return true; });
  EXPECT_TRUE(missing.missing);
  EXPECT_EQ(missing.error, "");
}

// What a reader asks before it reads: a path with nothing at it against one that is there. A
// path through a file, or a link that leads nowhere, holds nothing; a loop of links is there and
// cannot be looked up.
TEST_F(FilesTest, APathIsMissingAFolderSomethingElseOrUnknown) {
  TempDir dir;
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  dir.write("file", "x");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  fs::create_symlink(dir / "folder", dir / "to_folder");
  fs::create_symlink("/dev/zero", dir / "to_zero");
  fs::create_symlink(dir / "loop", dir / "loop");
  const std::pair<fs::path, PathKind> cases[] = {
      {dir / "none", PathKind::kMissing},
      {dir / "none/child", PathKind::kMissing},
      {dir / "file/child", PathKind::kMissing},
      {dir / "dangling", PathKind::kMissing},
      {"", PathKind::kMissing},
      {dir / "folder", PathKind::kFolder},
      {dir / "to_folder", PathKind::kFolder},
      {dir / "file", PathKind::kOther},
      {dir / "fifo", PathKind::kOther},
      {dir / "to_zero", PathKind::kOther},
      {dir / "loop", PathKind::kUnknown},
      {dir / "loop/child", PathKind::kUnknown},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(pathKind(path), kind) << path;
}

TEST_F(FilesTest, DataOptionWithoutWorldIsFinal) {
  TempDir dir;
  dir.write("other/world/world.json", "{}");
  fs::current_path(dir / "other");  // would be found by the search
  std::string err =
      stderrOf([&] { EXPECT_FALSE(findDataRoot((dir / "empty").string(), dir / "other")); });
  EXPECT_EQ(err, "[error] " + (dir / "empty").string() + " does not contain world/world.json\n");
  EXPECT_EQ(findDataRoot((dir / "other").string(), "/"), dir / "other");
}

TEST_F(FilesTest, SearchWalksUpFromProgramThenCurrentFolderThenTable) {
  TempDir dir;
  dir.write("a/world/world.json", "{}");
  fs::create_directories(dir / "a/b/c");
  fs::create_directories(dir / "elsewhere/x");
  fs::current_path(dir / "elsewhere/x");
  EXPECT_EQ(findDataRoot("", dir / "a/b/c"), dir / "a");

  dir.write("elsewhere/world/world.json", "{}");
  EXPECT_EQ(findDataRoot("", dir / "nothing/here"), dir / "elsewhere");

  fs::remove_all(dir / "elsewhere/world");
  EXPECT_EQ(findDataRoot("", dir / "nothing/here"), fs::path("<embedded>"));

  // A relative program folder is tested and its walk ends when its parts run out.
  fs::current_path(dir / "a/b");
  EXPECT_EQ(findDataRoot("", "c"), dir / "a");  // found through the current folder's walk
  fs::current_path(dir.path());
  EXPECT_EQ(findDataRoot("", "a"), fs::path("a"));  // returned unchanged, not made absolute

  useEmbeddedTable(kEmptyTable);
  fs::current_path(dir / "elsewhere");
  std::string err = stderrOf([&] { EXPECT_FALSE(findDataRoot("", dir / "nothing")); });
  EXPECT_EQ(err, "[error] cannot find the project data (assets/, world/); pass --data <dir>\n");
}

TEST(DataPaths, OnlyRelativePathsInsideTheRootAreSafe) {
  struct Case {
    const char* path;
    bool safe;
  } cases[] = {
      {"assets/graphics/areas/area_00.png", true},
      {"a/./b.png", true},
      {"", false},
      {"/etc/passwd", false},
      {"../secret", false},
      {"assets/../../x", false},
      {"a\\..\\b", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isSafeDataPath(c.path), c.safe) << c.path;
  EXPECT_EQ(stderrOf([] { EXPECT_FALSE(joinDataPath("root", "../x.png", "world/world.json")); }),
            "[error] world/world.json: the path ../x.png leaves the data folder\n");
  EXPECT_EQ(joinDataPath("root", "a/b.png", "w.json"), fs::path("root/a/b.png"));
}
