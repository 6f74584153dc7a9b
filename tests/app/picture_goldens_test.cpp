// The committed picture goldens on the demo data: each replayed from a new game with its pad
// script and compared with its PNG pixel by pixel and with its colour words; a golden's JSON is
// read with its faults named.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/data.h"
#include "app/picture_golden.h"
#include "core/json.h"
#include "core/palette_png.h"
#include "core/world.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The demo data and the committed goldens are read from the source tree named by OVORO_SOURCE_DIR,
// so the tests depend on the checkout and not on the working directory.
const fs::path kSource = OVORO_SOURCE_DIR;
const fs::path kGoldens = kSource / "tests/goldens/pictures";

// Gives nullopt when loadWorld fails, so each caller asserts on the result before dereferencing
// it; the loaded world is moved into the Data.
std::optional<Data> demoData() {
  std::optional<world::World> world = loadWorld(kSource);
  if (!world) return std::nullopt;
  return Data(kSource.string(), std::move(*world));
}

// Counts only the .json files directly inside the folder, one for each golden, and skips the PNGs;
// directory_iterator does not descend into subfolders.
size_t goldenCount(const fs::path& folder) {
  size_t count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    count += entry.path().extension() == ".json" ? 1 : 0;
  return count;
}

TEST(PictureGoldens, TheCommittedGoldensMatch) {
  std::optional<Data> data = demoData();
  ASSERT_TRUE(data);
  int matched = 0;
  const std::string out =
      testsupport::stdoutOf([&] { matched = app::comparePictureGoldens(*data, kGoldens); });
  EXPECT_EQ(matched, int(goldenCount(kGoldens))) << out;
  EXPECT_EQ(out, "");
}

TEST(PictureGoldens, OnePixelOrOneColourWordMakesAGoldenFail) {
  testsupport::TempDir dir;
  // Both files of each golden are copied into a temporary folder, so the committed goldens stay
  // untouched while this test changes them.
  for (const char* name : {"start_area_first_tick", "start_pad_hint_console"}) {
    for (const char* extension : {".json", ".png"})
      fs::copy(kGoldens / (std::string(name) + extension), dir.path());
  }
  const fs::path picture = dir / "start_pad_hint_console.png";
  std::optional<IndexedImage> image = loadIndexedPng(picture);
  ASSERT_TRUE(image);
  // Flips the lowest bit of the palette index at row 100, column 7, so exactly one pixel moves to
  // a neighbouring index.
  image->indices[size_t(100 * image->width + 7)] ^= 1;
  // The palette written here is all zeros, yet only one pixel is reported below, so the pixel
  // comparison goes by palette indices rather than by colours.
  ASSERT_TRUE(writeIndexedPng(testsupport::checkedOutput(picture), image->width, image->height,
                              image->indices, std::vector<uint8_t>(192, 0)));
  std::optional<JsonDoc> doc = JsonDoc::read(dir / "start_area_first_tick.json");
  ASSERT_TRUE(doc);
  std::optional<app::PictureGolden> golden = app::readPictureGolden(*doc, true);
  ASSERT_TRUE(golden);
  Cram cram{};
  std::copy(golden->cram.begin(), golden->cram.end(), cram.begin());
  // A single changed bit in one CRAM word is enough to fail the golden; its pixels replay
  // unchanged, which is why "0 pixels differ" is reported.
  cram[63] ^= 2;
  dir.write("start_area_first_tick.json", app::pictureGoldenText(*golden, cram));

  std::optional<Data> data = demoData();
  ASSERT_TRUE(data);
  const std::string out =
      testsupport::stdoutOf([&] { EXPECT_EQ(app::comparePictureGoldens(*data, dir.path()), 0); });
  EXPECT_EQ(out,
            "start_area_first_tick.json: 0 pixels differ, CRAM differs\n"
            "start_pad_hint_console.json: 1 pixels differ\n");
}

TEST(PictureGoldens, TheJsonIsReadWithItsFaultsNamed) {
  struct Case {
    const char* text;
    bool needCram;
    const char* fault;  // "" when it reads
  };
  // Only the first text reads; the others are a missing CRAM when one is required, language 7, a
  // pad value of 300, a pad pair with one number, tick 0, classic pad hints, and modern pad hints
  // without buttons.
  const Case cases[] = {
      {R"({"language": 1, "pads": [[8, 4], [0, 2]], "tick": 9})", false, ""},
      {R"({"language": 1, "pads": [], "tick": 9})", true, "cram"},
      {R"({"language": 7, "pads": [], "tick": 9})", false, "language"},
      {R"({"language": 0, "pads": [[300, 4]], "tick": 9})", false, "pads[0][0]"},
      {R"({"language": 0, "pads": [[8]], "tick": 9})", false, "pads[0]"},
      {R"({"language": 0, "pads": [], "tick": 0})", false, "tick"},
      {R"({"language": 0, "pads": [], "tick": 5, "pad_hints": "classic"})", false, "pad_hints"},
      {R"({"language": 0, "pads": [], "tick": 5, "pad_hints": "modern"})", false, "buttons"},
  };
  for (const Case& c : cases) {
    std::optional<JsonDoc> doc = JsonDoc::parse(c.text, "golden.json");
    ASSERT_TRUE(doc);
    std::optional<app::PictureGolden> golden;
    const std::string log =
        testsupport::stderrOf([&] { golden = app::readPictureGolden(*doc, c.needCram); });
    // The success branch checks the first case's values; teleport comes back as -1 and modernPad
    // as false when the text does not give them.
    if (std::string(c.fault).empty()) {
      ASSERT_TRUE(golden) << c.text << log;
      EXPECT_EQ(golden->language, 1);
      EXPECT_EQ(golden->tick, 9);
      EXPECT_EQ(golden->teleport, -1);
      EXPECT_FALSE(golden->modernPad);
      ASSERT_EQ(golden->pads.size(), 2u);
      EXPECT_EQ(golden->pads[0], (std::pair<uint8_t, int64_t>{8, 4}));
    } else {
      EXPECT_FALSE(golden) << c.text;
      // A fault line must name the file given to parse and the key that failed.
      EXPECT_NE(log.find("golden.json: "), std::string::npos) << log;
      EXPECT_NE(log.find(c.fault), std::string::npos) << c.text << ": " << log;
    }
  }
}

TEST(PictureGoldens, AGoldenTextReadsBackAsItWasWritten) {
  app::PictureGolden golden;
  golden.about = "a test";
  golden.language = 3;
  golden.teleport = 4;
  golden.pads = {{0x28, 12}, {0, 3}};
  golden.tick = 40;
  golden.modernPad = true;
  golden.buttonA = "x";
  golden.buttonB = "a";
  golden.labelA = "X";
  golden.labelB = "A";
  Cram cram{};
  // Each CRAM entry differs, for example entry 10 holds 30, so a dropped or swapped entry fails
  // the round trip.
  for (size_t i = 0; i < cram.size(); ++i) cram[i] = uint16_t(i * 3);
  std::optional<JsonDoc> doc = JsonDoc::parse(app::pictureGoldenText(golden, cram), "back.json");
  ASSERT_TRUE(doc);
  std::optional<app::PictureGolden> back = app::readPictureGolden(*doc, true);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->about, golden.about);
  EXPECT_EQ(back->language, 3);
  EXPECT_EQ(back->teleport, 4);
  EXPECT_EQ(back->pads, golden.pads);
  EXPECT_EQ(back->tick, 40);
  EXPECT_TRUE(back->modernPad);
  // Four distinct letters joined in order catch a swap between the button and label fields.
  EXPECT_EQ(back->buttonA + back->buttonB + back->labelA + back->labelB, "xaXA");
  EXPECT_EQ(back->cram, std::vector<uint16_t>(cram.begin(), cram.end()));
}

TEST(PictureGoldens, AGameThatStopsOnTheWayGivesNoPicture) {
  std::optional<Data> data = demoData();
  ASSERT_TRUE(data);
  app::PictureGolden golden;
  // With no pads and only an unknown teleport place, the replay stops before any picture and the
  // log names the missing place.
  golden.teleport = 99;
  const std::string log =
      testsupport::stderrOf([&] { EXPECT_FALSE(app::replayPictureGolden(*data, golden)); });
  EXPECT_NE(log.find("there is no teleport place 99"), std::string::npos) << log;
}

}  // namespace
