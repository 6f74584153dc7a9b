// The teleport places and the pad-hint art read from small files under a temporary data root.
#include "app/pad_hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/palette_png.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"

namespace {

using testsupport::stderrOf;
using testsupport::TempDir;

// Five "?" labels, which are what a place gets when its label field is not a list.
const std::array<std::string, 5> kUnknown{"?", "?", "?", "?", "?"};

TEST(TeleportPlaces, PlacesWithTheirLabels) {
  TempDir dir;
  // The second place has no area, so it gets 0. Its non-string first label becomes "?". List
  // entries past the given ones are also "?". None of this is logged as an error.
  dir.write(app::kTeleportsFile, R"({"format": "ovoro-teleports", "places": [
      {"area": 21, "x": 160, "y": -5, "label": ["Burrow", "Terrier"]},
      {"label": [7, "b"]},
      {"area": 3, "label": "not a list"}]})");
  std::vector<ui::Place> places;
  EXPECT_EQ(stderrOf([&] { places = app::loadTeleportPlaces(dir.path()); }), "");
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0].area, 21);
  EXPECT_EQ(places[0].x, 160);
  EXPECT_EQ(places[0].y, -5);
  EXPECT_EQ(places[0].labels, (std::array<std::string, 5>{"Burrow", "Terrier", "?", "?", "?"}));
  EXPECT_EQ(places[1].area, 0);
  EXPECT_EQ(places[1].labels, (std::array<std::string, 5>{"?", "b", "?", "?", "?"}));
  EXPECT_EQ(places[2].labels, kUnknown);
}

TEST(TeleportPlaces, NoPlacesFromABadFile) {
  // nullptr stands for no file at all. Every entry yields an empty list and the same message.
  const char* const bad[] = {
      nullptr, "{", "[1, 2]", R"({"place": []})", R"({"places": 3})", R"({"places": [1, 2]})",
  };
  for (const char* text : bad) {
    TempDir dir;
    if (text != nullptr) dir.write(app::kTeleportsFile, text);
    std::vector<ui::Place> places{ui::Place{}};
    std::string log = stderrOf([&] { places = app::loadTeleportPlaces(dir.path()); });
    EXPECT_TRUE(places.empty()) << (text ? text : "missing");
    EXPECT_NE(log.find("assets/menu/teleports.json is missing or not valid: no teleport places"),
              std::string::npos)
        << log;
  }
  // A well-formed but empty place list is accepted without any message.
  TempDir empty;
  empty.write(app::kTeleportsFile, R"({"places": []})");
  EXPECT_EQ(stderrOf([&] { EXPECT_TRUE(app::loadTeleportPlaces(empty.path()).empty()); }), "");
}

class PadHintFiles : public testing::Test {
 protected:
  // A 96 x 64 picture whose pixel (x, y) is index (x / 8 + 12 * (y / 8)) + 16, so that each
  // 8 x 8 block shows its own number plus 16 (stored as the low four bits).
  void writePicture(const std::string& name, unsigned width = 96, unsigned height = 64) {
    // The size is computed in size_t so that width times height cannot overflow unsigned.
    std::vector<uint8_t> indices(size_t(width) * height);
    for (unsigned y = 0; y < height; ++y)
      for (unsigned x = 0; x < width; ++x)
        indices[y * width + x] = uint8_t(x / 8 + 12 * (y / 8) + 16);
    testsupport::writePalettePng(dir / ("assets/hints/" + name), width, height, indices);
  }
  // Writes the JSON as the hint file under the temporary root and loads it. Anything printed to
  // stderr is handed back through `log` when it is given.
  std::optional<app::PadHints> load(const std::string& json, std::string* log = nullptr) {
    dir.write(app::kPadHintFile, json);
    std::optional<app::PadHints> hints;
    std::string text = stderrOf([&] { hints = app::loadPadHints(dir.path()); });
    if (log != nullptr) *log = text;
    return hints;
  }

  TempDir dir;
};

TEST_F(PadHintFiles, TheArtItsAnchorsAndItsPicture) {
  writePicture("modern_pad.png");
  // With no "image" key the default picture modern_pad.png is loaded, and it marks the art as
  // modern. "below" gives hand -1, "above" gives 1, a missing word gives 0, and "sideways" also
  // gives -1.
  std::optional<app::PadHints> hints =
      load(R"({"buttons": {"a": [72, 28, "below"], "y": [1, 2, "above"], "back": [43, 31],
                           "x": [5, 6, "sideways"]}})");
  ASSERT_TRUE(hints);
  EXPECT_TRUE(hints->modern);
  EXPECT_EQ(hints->anchors.size(), 4u);
  EXPECT_EQ(hints->anchors["a"].hand, -1);
  EXPECT_EQ(hints->anchors["a"].y, 28);
  EXPECT_EQ(hints->anchors["y"].hand, 1);
  EXPECT_EQ(hints->anchors["back"].hand, 0);
  EXPECT_EQ(hints->anchors["x"].hand, -1);
  EXPECT_TRUE(hints->buttonA.empty() && hints->labelB.empty());
  // The picture is 12 x 8 tiles of 64 bytes each, with tile names in order. Tile 5's first byte is
  // (5 + 16) & 15 = 5. Tile 95's last byte is (95 + 16) & 15 = 111 & 15 = 15. The palette stays
  // all zero.
  const Picture& picture = hints->picture.at(app::kPadPictureBlock);
  EXPECT_EQ(picture.name, "modern_pad");
  EXPECT_EQ(picture.width, 12);
  EXPECT_EQ(picture.height, 8);
  EXPECT_EQ(picture.names[25], 25);
  EXPECT_EQ(picture.patterns.size(), 96u * 64u);
  EXPECT_EQ(picture.patterns[64 * 5], (5 + 16) & 15);  // index 21 is colour number 5
  EXPECT_EQ(picture.patterns[64 * 95 + 63], (95 + 16) & 15);
  EXPECT_EQ(picture.palette, (std::array<uint16_t, 16>{}));

  writePicture("other.png");
  // Naming another image with "style": "console" loads it as art that is not modern.
  hints = load(R"({"style": "console", "image": "other.png", "buttons": {}})");
  ASSERT_TRUE(hints);
  EXPECT_FALSE(hints->modern);
}

TEST_F(PadHintFiles, NoArtFromABadFileOrPicture) {
  writePicture("modern_pad.png");
  writePicture("tall.png", 96, 65);
  dir.write("secret.png", "not for the hints");
  struct Case {
    const char* json;
    const char* message;
  };
  // Each malformed button or style entry is reported with the file's name as a prefix. An image
  // path that leaves the data root is refused even when its target exists, as "secret.png" does.
  const Case cases[] = {
      {"{", "pad_hint.json: not valid JSON"},
      {R"({"style": "modern"})", "pad_hint.json: "},
      {R"({"buttons": {"a": [72]}})", "pad_hint.json: "},
      {R"({"buttons": {"a": [72, 28, 1]}})", "pad_hint.json: "},
      {R"({"buttons": [1]})", "pad_hint.json: "},
      {R"({"buttons": {}, "image": "tall.png"})", "the pad picture must be 96 x 64"},
      {R"({"buttons": {}, "image": "missing.png"})", "missing.png"},
      {R"({"buttons": {}, "image": "../../secret.png"})", "leaves the data folder"},
      {R"({"buttons": {}, "image": "/etc/hostname"})", "leaves the data folder"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_FALSE(load(c.json, &log)) << c.json;
    EXPECT_NE(log.find(c.message), std::string::npos) << c.json << ": " << log;
  }
  // A root with no hint file gives no art, and the message names the file.
  TempDir none;
  std::string log = stderrOf([&] { EXPECT_FALSE(app::loadPadHints(none.path())); });
  EXPECT_NE(log.find("pad_hint.json"), std::string::npos);
}

}  // namespace

namespace {

TEST(DemoHints, TheDemoDataHasEighteenPlacesAndModernArt) {
  // Reads the committed data at the source tree's root. There every place has all five labels
  // filled, and the art has 12 anchors.
  const std::filesystem::path root = OVORO_SOURCE_DIR;
  const std::vector<ui::Place> places = app::loadTeleportPlaces(root);
  EXPECT_EQ(places.size(), 18u);
  for (const ui::Place& place : places)
    for (const std::string& label : place.labels) EXPECT_NE(label, "?") << place.area;
  std::optional<app::PadHints> hints = app::loadPadHints(root);
  ASSERT_TRUE(hints);
  EXPECT_TRUE(hints->modern);
  EXPECT_EQ(hints->anchors.size(), 12u);
  // The controller is drawn with the sprites' line: its indices are that line's colour numbers.
  std::optional<IndexedImage> image = loadIndexedPng(root / "assets/hints/modern_pad.png");
  ASSERT_TRUE(image);
  for (uint8_t index : image->indices) EXPECT_LT(index, 16);
}

}  // namespace
