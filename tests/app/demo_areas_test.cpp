// The area render and the committed area goldens on the project's demo data, through the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "app/area_render.h"
#include "app/data.h"
#include "core/cells.h"
#include "core/palette_png.h"
#include "core/world.h"
#include "render/area_scene.h"
#include "support/checked_output.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The source root comes from a build definition, and the committed area goldens live below it.
const fs::path kSource = OVORO_SOURCE_DIR;
const fs::path kGoldens = kSource / "tests/goldens/areas";

// Every run gets --data pointing at the source tree, ahead of the test's own arguments.
testsupport::ProgramRun runOvoro(const std::vector<std::string>& args) {
  std::vector<std::string> all{"--data", kSource.string()};
  all.insert(all.end(), args.begin(), args.end());
  return testsupport::runProgram(testsupport::ovoroBinary(), all);
}

// A pass needs exit status 0, the match message, and no "differ" anywhere in stdout.
TEST(DemoAreas, TheCommittedGoldensMatch) {
  testsupport::ProgramRun run = runOvoro({"--render-goldens", kGoldens.string()});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("area goldens match the original pixel for pixel"), std::string::npos);
  EXPECT_EQ(run.out.find("differ"), std::string::npos) << run.out;
}

// Works on a copy, so the committed goldens are never changed.
TEST(DemoAreas, OnePixelOrOneColourWordMakesAGoldenFail) {
  testsupport::TempDir dir;
  fs::copy(kGoldens, dir.path(), fs::copy_options::recursive);

  fs::path picture = dir / "area_08_lake_800.png";
  std::optional<IndexedImage> image = loadIndexedPng(picture);
  ASSERT_TRUE(image);
  // Toggling the low bit of one index in row 100, column 7 makes exactly one pixel differ. The
  // report for this golden names no CRAM difference even though the image is written back with a
  // zero palette.
  image->indices[size_t(100 * image->width + 7)] ^= 1;
  ASSERT_TRUE(writeIndexedPng(testsupport::checkedOutput(picture), image->width, image->height,
                              image->indices, std::vector<uint8_t>(192, 0)));

  fs::path json = dir / "area_00_meadow_0.json";
  nlohmann::json golden = nlohmann::json::parse(testsupport::slurp(json));
  // Toggling bit 1 of CRAM entry 63 changes a colour word but no pixel, so the report reads "0
  // pixels differ, CRAM differs".
  golden["cram"][63] = golden["cram"][63].get<int>() ^ 2;
  dir.write("area_00_meadow_0.json", golden.dump());

  testsupport::ProgramRun run = runOvoro({"--render-goldens", dir.path().string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("area  0 camera    0: 0 pixels differ, CRAM differs\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("area  8 camera  800: 1 pixels differ\n"), std::string::npos) << run.out;
  size_t total = size_t(
      std::count_if(fs::directory_iterator(kGoldens), fs::directory_iterator(),
                    [](const fs::directory_entry& e) { return e.path().extension() == ".json"; }));
  // Status 1 reports mismatches. The summary counts one golden per JSON file, so with two spoiled,
  // total minus two of total still match.
  EXPECT_NE(run.out.find(std::to_string(total - 2) + " of " + std::to_string(total) + " area"),
            std::string::npos)
      << run.out;
}

// Renders area 21 at camera 0 and checks that its indices equal the committed golden's indices.
TEST(DemoAreas, TheAreaRenderWritesWhatTheGoldenHolds) {
  testsupport::TempDir dir;
  fs::path out = dir / "renders/area_21.png";
  testsupport::ProgramRun run =
      runOvoro({"--render-area", "21", "--camera", "0", "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "area 21 at camera 0 -> " + out.string() + "\n");
  std::optional<IndexedImage> written = loadIndexedPng(out);
  std::optional<IndexedImage> golden = loadIndexedPng(kGoldens / "area_21_burrow_0.png");
  ASSERT_TRUE(written && golden);
  EXPECT_EQ(written->indices, golden->indices);

  run = runOvoro({"--render-area", "44", "--camera", "0", "--out", out.string()});
  EXPECT_EQ(run.status, 1);  // 44 has no map
  EXPECT_NE(run.err.find("no area 44"), std::string::npos) << run.err;

  // Both options given, the camera below 0: the line names the value, and nothing is written.
  const fs::path refused = dir / "refused.png";
  run = runOvoro({"--render-area", "21", "--camera", "-99999", "--out", refused.string()});
  // Status 2 is the usage error: both lines go to stderr and no file is created.
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--render-area: --camera -99999 is below 0\n"
                         "--render-area needs --camera X and --out FILE\n"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(refused));
}

// Every demo area with a map composes: its sheet loads and both ends show blocks over a backdrop.
TEST(DemoAreas, EveryAreaRendersAtBothEnds) {
  std::optional<world::World> world = loadWorld(kSource);
  ASSERT_TRUE(world);
  ASSERT_FALSE(world->areas.empty());
  Data data(kSource.string(), std::move(*world));
  for (const world::Area& area : data.world.areas) {
    // Both the first and the last camera position are tried; for an area 40 wide the last is (40 -
    // 10) * 32 = 960, clamped to 0 for narrow areas.
    for (int camera : {0, std::max(0, (area.width - 10) * 32)}) {
      std::optional<render::Frame> frame = app::renderArea(data, area.id, camera, {});
      ASSERT_TRUE(frame) << "area " << area.id;
      std::vector<uint8_t> rows = app::areaRows(*frame);
      std::set<uint8_t> lines;
      // The high nibble of each index is its palette line.
      for (uint8_t index : rows) lines.insert(uint8_t(index >> 4));
      // The blocks and the backdrop on line 1 both show: without plane A's blocks the picture
      // is another (outdoors the ground may share line 1 with the backdrop).
      render::Scene backdrop;
      // The backdrop scene is set up for the same area and scroll, and it must rasterise
      // differently from the full frame.
      backdrop.setupArea(data.world, area, *data.areaPatterns(area), 0);
      backdrop.setScroll(area, unsigned(camera));
      EXPECT_NE(rasteriseScene(backdrop).pixels, frame->pixels)
          << "area " << area.id << " camera " << camera;
      EXPECT_TRUE(lines.count(1)) << "area " << area.id << " camera " << camera;
    }
  }
}

}  // namespace
