#include "core/argb.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include "core/files.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"

namespace {

using testsupport::TempDir;

TEST(Argb, FrameColoursComeFromItsColourRam) {
  render::Frame frame;
  frame.width = 3;
  frame.height = 2;
  frame.pixels = {0, 1, 65, 63, 127, 0};
  frame.cram[1] = 0x000E;
  frame.cram[63] = 0x0E00;
  ArgbImage image = frameToArgb(frame);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF,
                                                 0xFF0000FF, 0xFF000000}));
  // All zero converts to opaque black; pixels beyond the frame's bytes stay opaque black.
  frame.cram[1] = 0;
  frame.pixels.resize(2);
  image = frameToArgb(frame);
  EXPECT_EQ(image.pixels, std::vector<uint32_t>(6, 0xFF000000));
}

TEST(Argb, SavesAndLoadsBackEveryPixelWithAlpha) {
  TempDir dir;
  ArgbImage image;
  image.width = 4;
  image.height = 3;
  for (uint32_t i = 0; i < 12; ++i) image.pixels.push_back(0x10203040u * i + (i << 28) + 7 * i);
  auto path = dir / "new" / "folder" / "shot.png";
  ASSERT_TRUE(saveArgbPng(testsupport::checkedOutput(path), image));
  auto back = loadArgbPng(path, kMaxPngSide, kMaxPngSide);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, image);
}

TEST(Argb, LoadsOtherPngKindsAsRgba) {
  TempDir dir;
  // A palette PNG with a transparency chunk: each entry's alpha; a grey PNG: opaque grey.
  writeFile(testsupport::checkedOutput(dir / "palette.png"),
            testsupport::encodePng(2, 1, {1, 2}, LCT_PALETTE, 8, 4, {255, 128, 0}));
  writeFile(testsupport::checkedOutput(dir / "grey.png"),
            testsupport::encodePng(2, 1, {0x12, 0xF0}, LCT_GREY, 8));
  auto palette = loadArgbPng(dir / "palette.png", kMaxPngSide, kMaxPngSide);
  ASSERT_TRUE(palette);
  EXPECT_EQ(palette->pixels, (std::vector<uint32_t>{0x80010101, 0x00020202}));
  auto grey = loadArgbPng(dir / "grey.png", kMaxPngSide, kMaxPngSide);
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->pixels, (std::vector<uint32_t>{0xFF121212, 0xFFF0F0F0}));
}

TEST(Argb, InflatingIsBoundByTheHeader) {
  TempDir dir;
  writeFile(testsupport::checkedOutput(dir / "interlaced.png"),
            testsupport::encodePng(3, 9, std::vector<uint8_t>(27, 0x40), LCT_GREY, 8, 0, {}, true));
  auto interlaced = loadArgbPng(dir / "interlaced.png", kMaxPngSide, kMaxPngSide);
  ASSERT_TRUE(interlaced);
  EXPECT_EQ(interlaced->pixels, std::vector<uint32_t>(27, 0xFF404040));

  auto path = dir / "swollen.png";
  writeFile(testsupport::checkedOutput(path),
            testsupport::pngWithImageData(4, 4, LCT_RGBA, 8, std::vector<uint8_t>(8 << 20, 0)));
  std::string log =
      testsupport::stderrOf([&] { EXPECT_FALSE(loadArgbPng(path, kMaxPngSide, kMaxPngSide)); });
  EXPECT_EQ(log, "[error] " + path.string() + ": " + lodepng_error_text(109) + "\n");
}

TEST(Argb, FailuresGiveOneLineNamingTheFile) {
  TempDir dir;
  auto text = dir.write("text.png", "no picture here");
  ArgbImage shortImage;
  shortImage.width = 4;
  shortImage.height = 4;
  shortImage.pixels.resize(15);
  std::string log = testsupport::stderrOf([&] {
    EXPECT_FALSE(loadArgbPng(text, kMaxPngSide, kMaxPngSide));
    EXPECT_FALSE(loadArgbPng(dir / "missing.png", kMaxPngSide, kMaxPngSide));
    EXPECT_FALSE(saveArgbPng(testsupport::checkedOutput(dir / "short.png"), shortImage));
  });
  EXPECT_NE(log.find("[error] " + text.string() + ": "), std::string::npos) << log;
  EXPECT_NE(log.find("[error] cannot open " + (dir / "missing.png").string()), std::string::npos);
  EXPECT_NE(log.find("[error] " + (dir / "short.png").string() + ": 4x4 picture needs 16 pixels"),
            std::string::npos);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
  EXPECT_FALSE(std::filesystem::exists(dir / "short.png"));
}

TEST(Argb, APictureLargerThanTheCallerCanUseIsRefusedAtItsHeader) {
  // A small file whose header claims 8192 x 8192 pixels, asked for as a 17 x 10 thumbnail: the
  // header's line at once, nothing inflated.
  TempDir dir;
  const auto huge = dir / "huge.png";
  writeFile(testsupport::checkedOutput(huge),
            testsupport::pngWithImageData(8192, 8192, LCT_RGBA, 8, std::vector<uint8_t>(64, 0)));
  std::string log = testsupport::stderrOf([&] { EXPECT_FALSE(loadArgbPng(huge, 17, 10)); });
  EXPECT_EQ(log, "[error] " + huge.string() + ": 8192x8192 is too large a picture\n");

  // The bound holds for each side; a picture of exactly the size passes.
  ArgbImage image;
  image.width = 17;
  image.height = 10;
  image.pixels.assign(170, 0xFF102030u);
  ASSERT_TRUE(saveArgbPng(testsupport::checkedOutput(dir / "thumbnail.png"), image));
  EXPECT_TRUE(loadArgbPng(dir / "thumbnail.png", 17, 10));
  log = testsupport::stderrOf([&] {
    EXPECT_FALSE(loadArgbPng(dir / "thumbnail.png", 16, 10));
    EXPECT_FALSE(loadArgbPng(dir / "thumbnail.png", 17, 9));
  });
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_NE(log.find(": 17x10 is too large a picture"), std::string::npos) << log;
}

}  // namespace
