/*
 * Tests app::renderGoldens and app::renderAreaToFile against the tiny area fixture. Each test
 * writes golden pairs (a JSON description and a palette PNG drawn from the hand-worked pixel
 * function tinyAreaPixel) into a temporary folder. It then runs the renderer with standard output
 * and standard error captured, and checks the exit status, the per-golden lines, the summary line
 * and the error lines. Mismatches are made by flipping pixel bits, changing CRAM entries, changing
 * the height, or removing one file of a pair. The fixture builds Data over its own temporary root,
 * so goldens never mix with area data.
 */
#include "app/area_render.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/data.h"
#include "core/files.h"
#include "core/palette_png.h"
#include "support/area_fixture.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "support/unreadable_paths.h"

namespace {

using testsupport::tinyAreaPixel;

// The colour RAM of the tiny area: line 0 and line 1 and the hero's line, each made even.
std::vector<uint16_t> tinyAreaCram() {
  std::vector<uint16_t> cram(64, 0);
  for (int i = 0; i < 16; ++i) {
    cram[size_t(i)] = uint16_t((0x002 + i) & 0x0EEE);
    cram[size_t(16 + i)] = uint16_t((0x020 + i) & 0x0EEE);
    cram[size_t(32 + i)] = uint16_t((0x200 + i) & 0x0EEE);
  }
  return cram;
}

struct GoldenSpec {
  int area = 3;
  int camera = 0;
  std::vector<uint16_t> cram = tinyAreaCram();
  int height = 192;
  // Each wrong pixel flips bit 0 of a distinct index (1000, 1007, 1014, …). The printed "N pixels
  // differ" count therefore equals this number as long as 1000 + 7 * (N - 1) stays inside the
  // picture.
  int wrongPixels = 0;  // pixels changed from the hand-worked picture
};

// Writes <name>.json and <name>.png from the hand-worked picture of the tiny area.
void writeGolden(const testsupport::TempDir& dir, const std::string& name, const GoldenSpec& g) {
  // The four keys area, camera_x, animations and cram are the whole description renderGoldens
  // reads. The cases below break one of them at a time.
  nlohmann::json json = {{"area", g.area},
                         {"camera_x", g.camera},
                         {"animations", nlohmann::json::array()},
                         {"cram", g.cram}};
  dir.write(name + ".json", json.dump());
  std::vector<uint8_t> pixels;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < 320; ++x) pixels.push_back(tinyAreaPixel(x, y, g.camera));
  for (int i = 0; i < g.wrongPixels; ++i) pixels[size_t(1000 + 7 * i)] ^= 1;
  testsupport::writePalettePng(dir / (name + ".png"), 320, unsigned(g.height), pixels);
}

struct GoldensRun {
  int status;
  std::string out;
  std::string err;
};

GoldensRun runGoldens(Data& data, const std::filesystem::path& folder) {
  GoldensRun run{};
  // The stderr capture is nested inside the stdout capture, so the one renderGoldens call has both
  // streams recorded at once.
  run.out = testsupport::stdoutOf([&] {
    run.err =
        testsupport::stderrOf([&] { run.status = app::renderGoldens(data, folder.string()); });
  });
  return run;
}

class AreaGoldens : public testing::Test {
 protected:
  // Members are built in declaration order, so root exists before data takes its path. The sheet
  // is written in the body, after data is constructed.
  AreaGoldens() : data(root.path().string(), testsupport::tinyAreaWorld()) {
    testsupport::writeTinyAreaSheet(root.path());
  }
  testsupport::TempDir root;
  testsupport::TempDir goldens;
  Data data;
};

TEST_F(AreaGoldens, AllMatching) {
  // One golden at camera 0 and one at camera 8 both match, so nothing but the summary is printed
  // and the status is 0.
  writeGolden(goldens, "area_3_0", {});
  writeGolden(goldens, "area_3_8", {.camera = 8});
  GoldensRun run = runGoldens(data, goldens.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "2 of 2 area goldens match the original pixel for pixel (palette indices and CRAM)\n");
}

TEST_F(AreaGoldens, EachKindOfMismatchAndWhatIsIgnored) {
  std::vector<uint16_t> cram = tinyAreaCram();
  // Entry 63 sits in the fourth, otherwise unused colour line. Changing it still reports "CRAM
  // differs", so the whole CRAM array is compared.
  cram[63] = 0x0002;
  std::vector<uint16_t> shortCram = tinyAreaCram();
  shortCram.pop_back();
  writeGolden(goldens, "area_1_match", {});
  writeGolden(goldens, "area_2_pixel", {.camera = 8, .wrongPixels = 1});
  writeGolden(goldens, "area_3_cram", {.cram = cram, .wrongPixels = 2});
  // This picture is 224 rows against the render's 192. It prints "0 pixels differ" yet is not
  // counted among the matches.
  writeGolden(goldens, "area_4_tall", {.height = 224});
  writeGolden(goldens, "area_5_short", {.cram = shortCram});
  // The area is given as the string "3", and the error line names the area field of this file.
  goldens.write("area_6_kinds.json",
                R"({"area": "3", "camera_x": 0, "animations": [], "cram": []})");
  writeGolden(goldens, "area_7_nopng", {});
  std::filesystem::remove(goldens / "area_7_nopng.png");
  writeGolden(goldens, "area_8_noarea", {.area = 99});
  writeGolden(goldens, "other", {.camera = 8, .wrongPixels = 1});  // not "area_": ignored
  writeGolden(goldens, "area_9_alone", {.wrongPixels = 1});
  std::filesystem::remove(goldens / "area_9_alone.json");  // a picture without JSON: ignored

  GoldensRun run = runGoldens(data, goldens.path());
  // Eight area_ JSON files count toward the total, but only area_1_match matches. Matches print no
  // line of their own. The output lines follow the name order area_2, area_3, area_4, and area_5
  // to area_8 go to standard error instead.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "area  3 camera    8: 1 pixels differ\n"
            "area  3 camera    0: 2 pixels differ, CRAM differs\n"
            "area  3 camera    0: 0 pixels differ\n"
            "1 of 8 area goldens match the original pixel for pixel (palette indices and CRAM)\n");
  // The goldens without a line of their own on standard output name themselves in error lines.
  EXPECT_NE(run.err.find("area_5_short.json: cram"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("area_6_kinds.json: area"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("area_7_nopng.png"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no area 99"), std::string::npos) << run.err;
}

TEST_F(AreaGoldens, GoldensRunInByteOrderOfTheirNames) {
  // The goldens run in byte order, and "area_10" sorts before "area_9" because '1' is below '9'.
  // That is why camera 10's line comes first.
  writeGolden(goldens, "area_9", {.camera = 9, .wrongPixels = 1});
  writeGolden(goldens, "area_10", {.camera = 10, .wrongPixels = 1});
  GoldensRun run = runGoldens(data, goldens.path());
  EXPECT_EQ(run.out,
            "area  3 camera   10: 1 pixels differ\n"
            "area  3 camera    9: 1 pixels differ\n"
            "0 of 2 area goldens match the original pixel for pixel (palette indices and CRAM)\n");
}

TEST_F(AreaGoldens, AGoldenThatIsNotJsonStopsTheRunWithoutASummary) {
  writeGolden(goldens, "area_1", {});
  writeGolden(goldens, "area_2", {.wrongPixels = 1});
  // area_1 matches silently and area_2 prints its line. The bad JSON in area_3 then ends the run,
  // so area_4 is never checked and no summary appears.
  goldens.write("area_3.json", "{not json");
  writeGolden(goldens, "area_4", {});
  GoldensRun run = runGoldens(data, goldens.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "area  3 camera    0: 1 pixels differ\n");
  EXPECT_NE(run.err.find("area_3.json: not valid JSON"), std::string::npos) << run.err;
}

TEST_F(AreaGoldens, NoGoldenAtAllFails) {
  // An empty folder prints a summary of 0 of 0 and still fails with status 1, without any error
  // line.
  GoldensRun run = runGoldens(data, goldens.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "0 of 0 area goldens match the original pixel for pixel (palette indices and CRAM)\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(AreaGoldens, AFolderThatCannotBeListedIsNamedWithoutASummary) {
  goldens.write("file", "x");
  const struct {
    std::filesystem::path folder;
    std::string err;
  } cases[] = {
      {goldens / "missing", (goldens / "missing").string() + ": no such folder"},
      {goldens / "file", (goldens / "file").string() + ": not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    GoldensRun run = runGoldens(data, c.folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // A folder that cannot be listed yields only this one line, with the "[error] " prefix, and
    // nothing on standard output.
    EXPECT_EQ(run.err, "[error] " + c.err + "\n");
  }
}

// A golden's JSON that is not a file that can be read is the reader's line, and the run stops
// there as at a golden that cannot be read.
TEST_F(AreaGoldens, AGoldenThatIsNoReadableFileIsNamedAndStopsTheRun) {
  // Every kind of unreadable path is checked in a fresh folder. The expected error is the path
  // followed by the reader's own reason text for that kind at kDataFileLimit.
  for (const testsupport::UnreadablePath& kind : testsupport::unreadablePaths()) {
    SCOPED_TRACE(kind.what);
    testsupport::TempDir folder;
    writeGolden(folder, "area_1", {.wrongPixels = 1});
    ASSERT_TRUE(kind.make(folder / "area_2.json"));
    writeGolden(folder, "area_3", {});
    GoldensRun run = runGoldens(data, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "area  3 camera    0: 1 pixels differ\n");
    EXPECT_NE(run.err.find((folder / "area_2.json").string() + kind.why(kDataFileLimit)),
              std::string::npos)
        << run.err;
  }
}

TEST_F(AreaGoldens, AreaRenderWritesThePictureAboveTheStatusBar) {
  // The nested folders do not exist yet, so the render must create them for the later load to
  // succeed.
  std::filesystem::path out = goldens / "new/folder/area.png";
  int status = 0;
  EXPECT_EQ(
      testsupport::stdoutOf([&] { status = app::renderAreaToFile(data, 3, 8, out.string()); }),
      "area 3 at camera 8 -> " + out.string() + "\n");
  ASSERT_EQ(status, 0);
  std::optional<IndexedImage> picture = loadIndexedPng(out);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 320);
  EXPECT_EQ(picture->height, 192);
  int wrong = 0;
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 320; ++x)
      wrong += picture->indices[size_t(y * 320 + x)] != tinyAreaPixel(x, y, 8) ? 1 : 0;
  EXPECT_EQ(wrong, 0);

  // The picture is its own golden.
  nlohmann::json json = {{"area", 3},
                         {"camera_x", 8},
                         {"animations", nlohmann::json::array()},
                         {"cram", tinyAreaCram()}};
  goldens.write("new/folder/area_3.json", json.dump());
  // Renaming the render to area_3.png pairs it with a golden JSON of the same area, camera and
  // CRAM. renderGoldens must then accept its own output.
  std::filesystem::rename(out, goldens / "new/folder/area_3.png");
  EXPECT_EQ(runGoldens(data, goldens / "new/folder").status, 0);
}

TEST_F(AreaGoldens, AreaRenderFailures) {
  struct Case {
    int area;
    int camera;
    std::string out;
    int status;
    std::string err;
  };
  std::string out = (goldens / "a.png").string();
  const std::string usage = "--render-area needs --camera X and --out FILE\n";
  const Case cases[] = {
      {3, -1, out, 2, usage},  // no --camera
      {3, 0, "", 2, usage},
      // A camera that was given but lies below 0 is named before the usage line.
      {3, -99999, out, 2, "--render-area: --camera -99999 is below 0\n" + usage},
      {3, -2, "", 2, "--render-area: --camera -2 is below 0\n" + usage},
      {99, 0, out, 1, "[error] no area 99\n"},
  };
  for (const Case& c : cases) {
    int status = 0;
    std::string err = testsupport::stderrOf(
        [&] { status = app::renderAreaToFile(data, c.area, c.camera, c.out); });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(err, c.err) << c.camera;
  }
  // None of the cases may leave a.png behind, including the unknown-area case, which had a valid
  // camera and out path.
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
