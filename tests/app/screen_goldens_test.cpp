// The screen goldens of tests/goldens/screens replayed on the demo data: each pad script's last
// picture matches its PNG index by index and its colour RAM word by word; and the golden JSON's
// faults are refused with one line naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/screen_goldens.h"
#include "core/files.h"
#include "core/palette_png.h"
#include "core/picture_compare.h"
#include "support/demo_data.h"
#include "support/log_capture.h"

namespace {

// The path is built from the source folder, so the committed goldens are found whatever the
// working folder of the test run.
const std::filesystem::path kGoldens =
    std::filesystem::path(OVORO_SOURCE_DIR) / "tests" / "goldens" / "screens";

TEST(ScreenGoldens, EachReplaysToItsPictureAndColours) {
  std::optional<Data> data = testsupport::demoData();
  ASSERT_TRUE(data);
  std::vector<std::filesystem::path> files = listFiles(kGoldens.string(), ".json");
  // Sorting fixes the order of the replays, and so the order of any failures, from run to run.
  std::sort(files.begin(), files.end());
  // Without this check, an empty or misplaced folder would pass with nothing compared.
  ASSERT_FALSE(files.empty());
  for (const std::filesystem::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::optional<JsonDoc> doc = JsonDoc::read(path);
    ASSERT_TRUE(doc);
    std::optional<app::ScreenGolden> golden = app::readScreenGolden(*doc);
    ASSERT_TRUE(golden);
    std::filesystem::path png = path;
    // Each golden's picture is the PNG of the same stem beside it, so "x.json" is compared with
    // "x.png".
    png.replace_extension(".png");
    std::optional<IndexedImage> picture = loadIndexedPng(png);
    ASSERT_TRUE(picture);
    std::optional<render::Frame> frame = app::replayScreenGolden(*data, *golden);
    ASSERT_TRUE(frame);
    // Sizes are asserted first, so a size mismatch stops the file before pixels are compared.
    ASSERT_EQ(picture->width, frame->width);
    ASSERT_EQ(picture->height, frame->height);
    // The picture's indices are compared with the frame's pixels, and the golden's own cram with
    // the frame's colour RAM.
    const PictureDifference difference = countPictureDifference(*picture, golden->cram, *frame);
    EXPECT_EQ(difference.pixels, 0);
    EXPECT_EQ(difference.cramWords, 0);
  }
}

TEST(ScreenGoldens, AFaultyGoldenIsRefusedNamingItsFile) {
  // Every text here is valid JSON, so each refusal has to come from readScreenGolden and not from
  // the parser.
  for (const char* text :
       {R"({"start": "title", "pads": []})", R"({"start": "code menu", "pads": [[256, 1]]})",
        R"({"start": "code menu", "pads": [[0, 0]]})", R"({"start": "code menu", "pads": [[0]]})",
        R"({"start": "code menu", "pads": [], "cram": [1, 2]})", R"([1])"}) {
    // The name given to parse is the name the refusal's log line must carry.
    std::optional<JsonDoc> doc = JsonDoc::parse(text, "golden.json");
    ASSERT_TRUE(doc);
    const std::string log =
        testsupport::stderrOf([&] { EXPECT_FALSE(app::readScreenGolden(*doc)) << text; });
    EXPECT_NE(log.find("golden.json"), std::string::npos) << text << ": " << log;
  }
}

}  // namespace
