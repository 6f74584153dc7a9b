#include "core/run_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/files.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/path_spellings.h"
#include "support/temp_dir.h"

using testsupport::slurp;
using testsupport::Spelling;
using testsupport::stderrOf;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

// The check's result and its line.
struct Checked {
  bool ok;
  std::string err;
};

Checked check(const RunFiles& files) {
  bool ok = false;
  std::string err = stderrOf([&] { ok = files.check(); });
  return {ok, err};
}

// Two outputs, or an output and an input, naming one file are refused however the second is
// spelled, with one line naming the output as given; the file is left as it was.
TEST(RunFiles, OneFileNamedTwiceIsRefusedHoweverItIsSpelled) {
  for (Spelling how : testsupport::kAllSpellings) {
    SCOPED_TRACE(testsupport::spellingName(how));
    TempDir dir;
    const fs::path file = dir.write("a.txt", "old\n");
    const fs::path again = testsupport::spellAgain(file, how);

    RunFiles outputs{fs::path()};
    outputs.writes(file);
    outputs.writes(again);
    Checked result = check(outputs);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.err, "[error] " + again.string() +
                              " is named for two outputs: each output must be its own file\n");

    RunFiles reading{fs::path()};
    reading.reads(file, "the recording played");
    reading.writes(dir / "other.txt");
    reading.writes(again);
    result = check(reading);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.err, "[error] " + again.string() +
                              " is the recording played: an output must be another file\n");
    EXPECT_EQ(slurp(file), "old\n");
  }
}

// Files not there yet are compared by their normalised absolute paths, a link that leads nowhere
// by the file it would make; different files and empty paths pass.
TEST(RunFiles, FilesNotThereYetAreComparedByWhereTheyWouldBe) {
  TempDir dir;
  fs::create_directories(dir / "sub");
  fs::create_symlink(dir / "target.txt", dir / "dangling");
  struct Case {
    fs::path a, b;
    bool same;
  };
  const Case cases[] = {
      {dir / "new.txt", dir / "." / "new.txt", true},
      {dir / "new.txt", dir / "sub" / ".." / "new.txt", true},
      {dir / "gone" / ".." / "new.txt", dir / "new.txt", true},
      {dir / "dangling", dir / "target.txt", true},
      {dir / "new.txt", dir / "sub" / "new.txt", false},
      {dir / "new.txt", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a.string() + " and " + c.b.string());
    EXPECT_EQ(sameFile(c.a, c.b) && !c.b.empty(), c.same);
    RunFiles files{fs::path()};
    files.writes(c.a);
    files.writes(c.b);
    EXPECT_EQ(check(files).ok, !c.same);
  }
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_FALSE(fs::exists(dir / "target.txt"));
}

// A folder the run writes files of its own into takes those names only; the data folder's files
// are all read, and a folder written into may not lead to them.
TEST(RunFiles, FoldersClaimTheirOwnNames) {
  TempDir dir;
  fs::create_directories(dir / "frames");
  fs::create_directories(dir / "root" / "assets" / "audio");
  fs::create_directories(dir / "root" / "world");
  auto ours = [](std::string_view name) { return name.starts_with("frame_"); };
  struct Case {
    fs::path output;
    const char* line;  // empty: accepted
  };
  const Case cases[] = {
      {dir / "frames" / "frame_000001.png", "is named for two outputs"},
      {dir / "frames" / "." / "frame_000001.png", "is named for two outputs"},
      {dir / "frames" / "picture.png", ""},
      {dir / "root" / "assets" / "audio" / "driver.bin",
       "is inside the data folder: an output must be another file"},
      {dir / "root" / "world" / "sub" / ".." / "world.json", "is inside the data folder"},
      {dir / "root" / "picture.png", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.string());
    RunFiles files(dir / "root");
    files.writesInto(dir / "frames", ours);
    files.writes(c.output);
    const Checked result = check(files);
    EXPECT_EQ(result.ok, std::string_view(c.line).empty());
    EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
  }
  // A folder written into lies outside the data, and none of its own names leads into it, to a
  // file the run reads, or to another output (another name in its folder, there or not yet, or a
  // file the run writes); another name in it may.
  const fs::path sheet = dir.write("root/assets/sheet.png", "sheet");
  const fs::path played = dir.write("played.txt", "recording");
  fs::create_hard_link(sheet, dir / "sheet_hard.png");
  struct FolderCase {
    const char* what;
    fs::path folder;
    std::function<void(const fs::path& folder)> plant;  // what is left in the folder first
    std::string line;                                   // empty: accepted
  };
  const FolderCase folders[] = {
      {"a folder inside the data", dir / "root" / "world" / "frames", {}, "is inside the data"},
      {"the data folder spelled with ./", dir / "root" / "." / "assets", {}, "is inside the data"},
      {"an own name linked to the data", dir / "frames",
       [&](const fs::path& f) { fs::create_symlink(sheet, f / "frame_000001.png"); },
       (dir / "frames" / "frame_000001.png").string() + " is inside the data folder"},
      {"an own name hard-linked to the data", dir / "frames",
       [&](const fs::path& f) { fs::create_hard_link(sheet, f / "frame_000002.png"); },
       "frame_000002.png is inside the data folder"},
      {"an own name linked to the recording played", dir / "frames",
       [&](const fs::path& f) { fs::create_symlink(played, f / "frame_000003.png"); },
       "frame_000003.png is the recording played"},
      {"the recording played among the own names", dir / "frames",
       [&](const fs::path&) { fs::copy_file(played, dir / "frames" / "frame_000004.png"); }, ""},
      {"another name linked to the data", dir / "frames",
       [&](const fs::path& f) { fs::create_symlink(sheet, f / "picture.png"); }, ""},
      {"an own name linked to another not there yet", dir / "frames",
       [&](const fs::path& f) { fs::create_symlink("frame_000121.png", f / "frame_000071.png"); },
       (dir / "frames" / "frame_000071.png").string() + " is named for two outputs"},
      {"an own name linked to another", dir / "frames",
       [&](const fs::path& f) {
         fs::copy_file(played, f / "frame_000121.png");
         fs::create_symlink(f / "frame_000121.png", f / "frame_000071.png");
       },
       "frame_000071.png is named for two outputs"},
      {"an own name hard-linked to another", dir / "frames",
       [&](const fs::path& f) {
         fs::copy_file(played, f / "frame_000121.png");
         fs::create_hard_link(f / "frame_000121.png", f / "frame_000071.png");
       },
       "is named for two outputs"},
      {"an own name linked to another name in its folder", dir / "frames",
       [&](const fs::path& f) {
         fs::copy_file(played, f / "golden.png");
         fs::create_symlink("golden.png", f / "frame_000071.png");
       },
       "frame_000071.png is named for two outputs"},
      {"an own name linked to a file the run writes", dir / "frames",
       [&](const fs::path& f) { fs::create_symlink(dir / "out.txt", f / "frame_000071.png"); },
       "frame_000071.png is named for two outputs"},
      {"another name linked to an own name", dir / "frames",
       [&](const fs::path& f) {
         fs::copy_file(played, f / "frame_000121.png");
         fs::create_symlink("frame_000121.png", f / "picture.png");
       },
       ""},
  };
  for (const FolderCase& c : folders) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir / "frames");
    fs::create_directories(dir / "frames");
    if (c.plant) c.plant(dir / "frames");
    RunFiles files(dir / "root");
    files.reads(played, "the recording played");
    files.writesInto(c.folder, ours);
    files.writes(dir / "out.txt");
    const Checked result = check(files);
    EXPECT_EQ(result.ok, c.line.empty());
    EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
  }
  {
    // The recording played is one of the folder's own names.
    RunFiles files(dir / "root");
    files.reads(dir / "frames" / "." / "frame_000009.png", "the recording played");
    files.writesInto(dir / "frames", ours);
    EXPECT_NE(check(files).err.find("is the recording played"), std::string::npos);
  }
  // An output elsewhere that is a data file's second name (an input recording is written in place).
  RunFiles hard(dir / "root");
  hard.writes(dir / "sheet_hard.png");
  EXPECT_NE(check(hard).err.find("sheet_hard.png is inside the data folder"), std::string::npos);
  EXPECT_EQ(slurp(sheet), "sheet");

  // The compiled-in data has no files on disk to protect.
  RunFiles embedded{fs::path(kEmbeddedRoot)};
  embedded.writes(dir / "assets" / "x.png");
  EXPECT_TRUE(check(embedded).ok);
}

// A folder whose names the run chooses as it goes (recordings, screenshots) is checked alone at
// the start, whatever it holds. A new name there passes over every name taken, whatever takes it
// (another file, a link to the data, to an output or to nothing, a hard link to a file the run
// reads, a folder), and is made anew, whole or in place; a free name is still refused like any
// output when it is another output's.
TEST(RunFiles, NewNamesPassOverEveryNameTakenAndAreMadeAnew) {
  TempDir dir;
  fs::create_directories(dir / "root" / "world");
  const fs::path sheet = dir.write("root/assets/sheet.png", "sheet");
  const fs::path played = dir.write("played.txt", "recording");
  const fs::path out = dir.write("out.png", "old picture");
  const fs::path shots = dir / "shots";
  dir.write("shots/shot.png", "an older shot");
  fs::create_symlink(sheet, shots / "shot_2.png");
  fs::create_symlink(out, shots / "shot_3.png");
  fs::create_symlink(dir / "made.png", shots / "shot_4.png");
  fs::create_hard_link(played, shots / "shot_5.png");
  fs::create_directories(shots / "shot_6.png");
  fs::create_symlink(sheet, shots / "old_link.png");
  RunFiles run(dir / "root");
  run.reads(played, "the recording played");
  run.writes(out);
  run.writes(shots / "planned.png");
  run.namesInto(shots);
  // A link to the data and a hard link to the recording played among the folder's files are no
  // names the run chose.
  ASSERT_TRUE(check(run).ok);
  RunFiles inData(dir / "root");
  inData.namesInto(dir / "root" / "world" / "shots");
  EXPECT_NE(check(inData).err.find("is inside the data folder"), std::string::npos);

  const FileWriter::Placing placings[] = {FileWriter::Placing::kWhole,
                                          FileWriter::Placing::kInPlace};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "whole" : "in place");
    std::unique_ptr<FileWriter> file = run.createNew(shots, "shot", ".png", placings[i]);
    ASSERT_TRUE(file != nullptr && file->opened());
    EXPECT_EQ(file->path(), shots / ("shot_" + std::to_string(7 + i) + ".png"));
    file->write("new");
    EXPECT_TRUE(file->finish());
    EXPECT_EQ(slurp(file->path()), "new");
  }
  EXPECT_EQ(slurp(shots / "shot.png"), "an older shot");
  EXPECT_EQ(slurp(sheet), "sheet");
  EXPECT_EQ(slurp(out), "old picture");
  EXPECT_EQ(slurp(played), "recording");
  EXPECT_FALSE(fs::exists(dir / "made.png"));
  EXPECT_TRUE(fs::is_symlink(shots / "shot_4.png"));
  EXPECT_TRUE(testsupport::partFilesIn(shots).empty());

  std::unique_ptr<FileWriter> refused;
  const std::string err =
      stderrOf([&] { refused = run.createNew(shots, "planned", ".png", placings[0]); });
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(err, "[error] " + (shots / "planned.png").string() +
                     " is named for two outputs: each output must be its own file\n");
  EXPECT_FALSE(fs::exists(shots / "planned.png"));
}

// A new name made whole takes its place only while nothing holds it: a file another program put
// there while this one was written stays, the write fails with one line and leaves no temporary
// file.
TEST(RunFiles, ANewFileMadeWholeNeverReplacesWhatCameMeanwhile) {
  TempDir dir;
  RunFiles run{fs::path()};
  run.namesInto(dir / "shots");
  ASSERT_TRUE(check(run).ok);
  std::unique_ptr<FileWriter> file =
      run.createNew(dir / "shots", "shot", ".png", FileWriter::Placing::kWhole);
  ASSERT_TRUE(file != nullptr && file->opened());
  file->write("ours");
  dir.write("shots/shot.png", "theirs");
  bool ok = true;
  const std::string err = stderrOf([&] { ok = file->finish(); });
  EXPECT_FALSE(ok);
  EXPECT_EQ(err, "[error] cannot write " + (dir / "shots" / "shot.png").string() + "\n");
  EXPECT_EQ(slurp(dir / "shots" / "shot.png"), "theirs");
  EXPECT_TRUE(testsupport::partFilesIn(dir / "shots").empty());
}

// Once the check said yes, each file is asked for again as it is written: a link made at its name
// since the start, to the data or to another output, is refused with the start's line (the file
// it leads to left as it was), a name of one file costs one look-up and passes, and a path the run
// never named, or a run never checked, gets no writer.
TEST(RunFiles, EachFileIsAskedForAgainWhenItIsWritten) {
  TempDir dir;
  fs::create_directories(dir / "root" / "world");
  const fs::path sheet = dir.write("root/assets/sheet.png", "sheet");
  const fs::path route = dir.write("route.txt", "press A 3\n");
  const fs::path out = dir / "out.txt";
  const fs::path cache = dir / "route.txt.cache";
  auto ours = [](std::string_view name) { return name.starts_with("frame_"); };
  RunFiles unchecked(dir / "root");
  unchecked.writes(out);
  std::optional<OutputPath> early;
  std::string err = stderrOf([&] { early = unchecked.output(out); });
  EXPECT_FALSE(early);
  EXPECT_EQ(err,
            "[error] cannot write " + out.string() + ": not one of the outputs the run checked\n");

  RunFiles run(dir / "root");
  run.reads(route, "the route or its cache");
  run.rewrites(cache, "the route or its cache");
  run.writes(out);
  run.writesInto(dir / "frames", ours);
  run.writesUnder(dir / "tree");
  ASSERT_TRUE(check(run).ok);
  const fs::path other = dir.write("frames/frame_000009.png", "another frame");
  struct Case {
    fs::path name;
    fs::path target;  // what a link made at the name after the start leads to
    const char* line;
  };
  const Case cases[] = {
      {out, sheet, "is inside the data folder: an output must be another file"},
      {out, route, "is the route or its cache: an output must be another file"},
      {cache, sheet, "is inside the data folder: an output must be another file"},
      {cache, out, "is named for two outputs: each output must be its own file"},
      {dir / "frames" / "frame_000001.png", sheet,
       "is inside the data folder: an output must be another file"},
      {dir / "frames" / "frame_000001.png", other,
       "is named for two outputs: each output must be its own file"},
      {dir / "tree" / "a" / "x.json", sheet,
       "is inside the data folder: an output must be another file"},
      {dir / "tree" / "a" / "x.json", dir / "tree" / "b" / "y.json",
       "is named for two outputs: each output must be its own file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.string() + " -> " + c.target.string());
    std::optional<OutputPath> plain;
    EXPECT_EQ(stderrOf([&] { plain = run.output(c.name); }), "");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->path(), c.name);
    fs::create_directories(c.name.parent_path());
    fs::create_symlink(c.target, c.name);
    std::optional<OutputPath> linked;
    err = stderrOf([&] { linked = run.output(c.name); });
    EXPECT_FALSE(linked);
    EXPECT_EQ(err, "[error] " + c.name.string() + " " + c.line + "\n");
    fs::remove(c.name);
  }
  EXPECT_EQ(slurp(sheet), "sheet");
  EXPECT_EQ(slurp(other), "another frame");
  for (const fs::path& never : {dir / "frames" / "other.png", dir / "elsewhere.txt"}) {
    err = stderrOf([&] { early = run.output(never); });
    EXPECT_FALSE(early);
    EXPECT_EQ(err, "[error] cannot write " + never.string() +
                       ": not one of the outputs the run checked\n");
  }
}

// A link that leads nowhere is written through: the file is made where it points, the link stays.
TEST(RunFiles, AWriterFollowsALinkThatLeadsNowhere) {
  TempDir dir;
  fs::create_symlink(dir / "made" / "target.txt", dir / "link.txt");
  ASSERT_TRUE(writeFile(testsupport::checkedOutput(dir / "link.txt"), std::string_view("new\n")));
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(slurp(dir / "made" / "target.txt"), "new\n");
  EXPECT_TRUE(testsupport::partFilesIn(dir.path()).empty());
}

// Files finished together all take their places, or none does: one that cannot be put in place
// brings the ones before it back to their old files.
TEST(RunFiles, FilesFinishedTogetherTakeTheirPlacesOrNone) {
  TempDir dir;
  const fs::path first = dir.write("first.txt", "old first\n");
  const fs::path second = dir / "second.txt";
  {
    FileWriter a(testsupport::checkedOutput(first));
    FileWriter b(testsupport::checkedOutput(second));
    a.write("new first\n");
    b.write("new second\n");
    // The second's place is taken by a folder with a file in it: the move onto it fails.
    dir.write("second.txt/inside", "x");
    bool ok = true;
    const std::string err = stderrOf([&] { ok = FileWriter::finishTogether({&a, &b}); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "[error] cannot write " + second.string() + "\n");
  }
  EXPECT_EQ(slurp(first), "old first\n");
  EXPECT_TRUE(fs::is_directory(second));
  EXPECT_EQ(testsupport::filesIn(dir.path()).size(), 2u);

  fs::remove_all(second);
  FileWriter a(testsupport::checkedOutput(first));
  FileWriter b(testsupport::checkedOutput(second));
  a.write("new first\n");
  b.write("new second\n");
  EXPECT_TRUE(FileWriter::finishTogether({&a, &b}));
  EXPECT_EQ(slurp(first), "new first\n");
  EXPECT_EQ(slurp(second), "new second\n");
  EXPECT_EQ(testsupport::filesIn(dir.path()).size(), 2u);
}

}  // namespace
