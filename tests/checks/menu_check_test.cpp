// The menu check on the demo data and on copies of it with other teleport places: its lines, its
// verdict, and what it leaves in the temporary folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/data.h"
#include "support/demo_data.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/checks/menu_check.h"

namespace {

// Points TMPDIR at a folder of the test for its lifetime.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::filesystem::path& folder) {
    if (const char* value = getenv("TMPDIR")) previous_ = value;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  ~TemporaryFolder() {
    if (previous_) {
      setenv("TMPDIR", previous_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
  std::optional<std::string> previous_;
};

struct CheckRun {
  int status = -1;
  std::string out;
};

CheckRun checkMenu(Data& data) {
  CheckRun run;
  run.out = testsupport::stdoutOf([&] { run.status = app::checkMenu(data); });
  return run;
}

// A data root of links to the demo data's world/ and to every entry of its assets/ but menu/,
// with the teleport places given (none when empty).
void linkDemoData(const testsupport::TempDir& root, const std::string& teleports) {
  namespace fs = std::filesystem;
  fs::create_symlink(testsupport::kDemoData / "world", root / "world");
  fs::create_directories(root / "assets");
  for (const fs::directory_entry& entry :
       fs::directory_iterator(testsupport::kDemoData / "assets")) {
    if (entry.path().filename() == "menu") continue;
    fs::create_symlink(entry.path(), root / "assets" / entry.path().filename());
  }
  if (!teleports.empty()) root.write("assets/menu/teleports.json", teleports);
}

TEST(MenuCheck, TheDemoDataPassesAndLeavesNothingInTheTemporaryFolder) {
  std::optional<Data> data = testsupport::demoData();
  ASSERT_TRUE(data);
  testsupport::TempDir temporary;
  // A link at the check's old fixed name, to a file of the user's: neither may change.
  const std::filesystem::path victim = temporary.write("victim.txt", "keep me");
  std::filesystem::create_symlink(victim, temporary / app::kMenuCheckSaveName);
  CheckRun run;
  {
    TemporaryFolder redirect(temporary.path());
    run = checkMenu(*data);
  }
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "save: 292 fields read back equal; the loaded game equal 1000 steps on\n"
            "cheats: a death kept the lives (2); a harmful ramp left no damage\n"
            "teleport: 18 of 18 places safe\n"
            "the menu's checks pass\n");
  EXPECT_EQ(testsupport::filesIn(temporary.path()).size(), 2u);
  EXPECT_TRUE(std::filesystem::is_symlink(temporary / app::kMenuCheckSaveName));
  EXPECT_EQ(testsupport::slurp(victim), "keep me");
}

TEST(MenuCheck, NoTeleportPlacesFailWithNoneOfNone) {
  testsupport::TempDir root;
  linkDemoData(root, "");
  std::optional<world::World> world = loadWorld(root.path());
  ASSERT_TRUE(world);
  Data data(root.path().string(), std::move(*world));
  CheckRun run;
  testsupport::stderrOf([&] { run = checkMenu(data); });
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("cheats: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("teleport: 0 of 0 places safe\nthe menu's checks FAIL\n"),
            std::string::npos)
      << run.out;
}

TEST(MenuCheck, APlaceHighAboveItsFloorIsUnsafe) {
  // The burrow's place with the hero put 100 pixels above its floor: he lands more than 63 below.
  testsupport::TempDir root;
  linkDemoData(root,
               R"({"places": [{"area": 21, "x": 160, "y": 52, "label": ["High up", "", "", "", ""]},
                              {"area": 21, "x": 160, "y": 152, "label": ["Burrow", "", "", "", ""]},
                              {"area": 21, "x": -9223372036854775807, "y": 152, "label": ["Far"]}]})");
  std::optional<world::World> world = loadWorld(root.path());
  ASSERT_TRUE(world);
  Data data(root.path().string(), std::move(*world));
  const CheckRun run = checkMenu(data);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("FAIL: teleport High up (area 21, 160, 52): ran, area 21 at "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("FAIL: teleport Burrow"), std::string::npos) << run.out;
  // A place's x far beyond any pixel is merely far from the hero.
  EXPECT_NE(run.out.find("FAIL: teleport Far (area 21, -9223372036854775807, 152): "),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("teleport: 1 of 3 places safe\nthe menu's checks FAIL\n"),
            std::string::npos)
      << run.out;
}

}  // namespace
