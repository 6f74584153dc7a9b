// The piecewise walk over a trace file's lines: lines that cross the reader's pieces, a last line
// without a line break and an early stop; a missing path against one that is there but cannot be
// read (each named in one line); a line too long to be a row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/output_folder.h"
#include "support/temp_dir.h"
#include "support/unreadable_paths.h"
#include "tools/trace/trace_file.h"

namespace {

std::vector<std::string> walkLines(const std::filesystem::path& path, FileLineWalk& walk,
                                   size_t stopAfter = SIZE_MAX) {
  std::vector<std::string> lines;
  walk = app::forEachTraceLine(path, [&](std::string_view line, size_t number) {
    EXPECT_EQ(number, lines.size() + 1);
    lines.emplace_back(line);
    return lines.size() < stopAfter;
  });
  return lines;
}

TEST(TraceFile, LinesAcrossPiecesALastLineWithoutBreakAndAnEarlyStop) {
  testsupport::TempDir dir;
  // Short lines and lines longer than a piece the reader takes (1 MiB); a '\r' stays.
  std::vector<std::string> expected;
  std::string text;
  for (size_t length : {0, 5, 700000, 1, 1500000, 3, 900000, 2}) {
    expected.push_back(std::to_string(length) + std::string(length, 'x') + "\r");
    text += expected.back() + "\n";
  }
  expected.push_back("");
  text += "\n";
  expected.push_back("last");
  text += "last";
  const std::filesystem::path path = dir.write("state.jsonl", text);

  FileLineWalk walk;
  EXPECT_EQ(walkLines(path, walk), expected);
  EXPECT_TRUE(walk.ok()) << walk.error;
  EXPECT_EQ(walkLines(path, walk, 3),
            std::vector<std::string>(expected.begin(), expected.begin() + 3));
  EXPECT_TRUE(walk.ok()) << walk.error;
  EXPECT_TRUE(walkLines(dir.write("empty.jsonl", ""), walk).empty());
  EXPECT_TRUE(walk.ok()) << walk.error;
}

TEST(TraceFile, AMissingPathAgainstOneThatCannotBeRead) {
  testsupport::TempDir dir;
  FileLineWalk walk;
  for (const char* missing : {"none.jsonl", "none/calls.jsonl"}) {
    EXPECT_TRUE(walkLines(dir / missing, walk).empty());
    EXPECT_TRUE(walk.missing) << missing;
    EXPECT_EQ(walk.error, "") << missing;
    EXPECT_EQ(setEntryAt(dir / missing), SetEntry::kNone);
  }
  // A file in place of a folder, and a link that leads nowhere, hold nothing either.
  dir.write("file", "x\n");
  std::filesystem::create_symlink(dir / "nowhere", dir / "dangling.jsonl");
  for (const char* missing : {"file/calls.jsonl", "dangling.jsonl"}) {
    EXPECT_TRUE(walkLines(dir / missing, walk).empty());
    EXPECT_TRUE(walk.missing) << missing;
    EXPECT_EQ(setEntryAt(dir / missing), SetEntry::kNone);
  }

  for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
    SCOPED_TRACE(kind.what);
    const std::filesystem::path path = dir / (std::string(kind.what) + ".jsonl");
    ASSERT_TRUE(kind.make(path));
    EXPECT_TRUE(walkLines(path, walk).empty());
    EXPECT_FALSE(walk.missing);
    EXPECT_EQ(walk.error, path.string() + kind.why(kTraceFileLimit));
    // There, and no golden's file unless it is a regular file.
    EXPECT_EQ(setEntryAt(path), kind.tooLarge ? SetEntry::kFile : SetEntry::kOther);
  }

  // A loop of links is there, and cannot be opened.
  std::filesystem::create_symlink(dir / "loop.jsonl", dir / "loop.jsonl");
  EXPECT_TRUE(walkLines(dir / "loop.jsonl", walk).empty());
  EXPECT_FALSE(walk.missing);
  EXPECT_EQ(walk.error, "cannot open " + (dir / "loop.jsonl").string());
  EXPECT_EQ(setEntryAt(dir / "loop.jsonl"), SetEntry::kFile);
}

TEST(TraceFile, ALineTooLongToBeARowEndsTheWalkAtIt) {
  testsupport::TempDir dir;
  // Two rows, then zeros without a line break past the longest line.
  const std::filesystem::path path = dir.write("state.jsonl", "{}\n{}\n");
  std::filesystem::resize_file(path, 6 + kTraceLineLimit + 1);
  FileLineWalk walk;
  EXPECT_EQ(walkLines(path, walk), (std::vector<std::string>{"{}", "{}"}));
  EXPECT_EQ(walk.error, path.string() + ":3: a line longer than 16777216 bytes");
  // One that ends in a line break, as long as the longest line allowed, is read.
  const std::filesystem::path fits = dir.write("fits.jsonl", "");
  std::filesystem::resize_file(fits, kTraceLineLimit);
  {
    std::FILE* file = std::fopen(fits.c_str(), "ab");
    ASSERT_NE(file, nullptr);
    std::fputs("\n", file);
    std::fclose(file);
  }
  const std::vector<std::string> lines = walkLines(fits, walk);
  EXPECT_TRUE(walk.ok()) << walk.error;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].size(), kTraceLineLimit);
}

}  // namespace
