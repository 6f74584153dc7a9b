#include "core/palette_png.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <algorithm>
#include <string>

#include "core/files.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "support/png_fixture.h"
#include "support/temp_dir.h"

namespace {

using testsupport::TempDir;

// count patterns where pattern i is filled with colour number i mod 16, plus a marker pixel.
std::vector<uint8_t> numberedPatterns(size_t count) {
  std::vector<uint8_t> patterns(count * 64);
  for (size_t i = 0; i < count; ++i) {
    for (size_t p = 0; p < 64; ++p) patterns[64 * i + p] = uint8_t(i % 16);
    patterns[64 * i + 8 * 3 + 5] = uint8_t((i + 7) % 16);
  }
  return patterns;
}

TEST(PalettePng, ReadsRawIndicesWhateverThePalette) {
  TempDir dir;
  // A 16-entry palette: index 200 is beyond it and still comes back unchanged.
  std::vector<uint8_t> indices = {0, 1, 15, 200, 63, 7};
  auto path = dir / "small.png";
  writeFile(testsupport::checkedOutput(path),
            testsupport::encodePng(3, 2, indices, LCT_PALETTE, 8, 256));
  writeFile(testsupport::checkedOutput(dir / "short.png"),
            testsupport::encodePng(3, 2, {0, 1, 2, 3, 4, 5}, LCT_PALETTE, 8, 16));
  auto image = loadIndexedPng(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 3);
  EXPECT_EQ(image->height, 2);
  EXPECT_EQ(image->indices, indices);
  auto small = loadIndexedPng(dir / "short.png");
  ASSERT_TRUE(small);
  EXPECT_EQ(small->indices, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
}

TEST(PalettePng, RefusesWhatIsNotAnEightBitPalettePng) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<uint8_t> png;
  } cases[] = {
      {"rgba.png", testsupport::encodePng(1, 1, {1, 2, 3, 4}, LCT_RGBA, 8)},
      {"grey.png", testsupport::encodePng(2, 1, {1, 2}, LCT_GREY, 8)},
      {"four.png", testsupport::encodePng(2, 1, {0x12}, LCT_PALETTE, 4, 16)},
  };
  for (const Case& c : cases) {
    auto path = dir / c.name;
    writeFile(testsupport::checkedOutput(path), c.png);
    std::optional<IndexedImage> image;
    std::string log = testsupport::stderrOf([&] { image = loadIndexedPng(path); });
    EXPECT_FALSE(image) << c.name;
    EXPECT_EQ(log, "[error] " + path.string() + ": not an 8-bit palette PNG\n") << c.name;
  }
}

TEST(PalettePng, DamagedOrMissingFilesGiveOneLine) {
  TempDir dir;
  std::vector<uint8_t> png =
      testsupport::encodePng(4, 4, std::vector<uint8_t>(16, 1), LCT_PALETTE, 8);
  std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
  // A header claiming 100000 x 100000 pixels (the header checksum is fixed up to match).
  std::vector<uint8_t> huge = png;
  for (int i = 0; i < 2; ++i) {
    huge[16 + 4 * i] = 0x00, huge[17 + 4 * i] = 0x01, huge[18 + 4 * i] = 0x86,
                  huge[19 + 4 * i] = 0xA0;
  }
  lodepng_chunk_generate_crc(&huge[8]);
  writeFile(testsupport::checkedOutput(dir / "truncated.png"), truncated);
  writeFile(testsupport::checkedOutput(dir / "huge.png"), huge);
  writeFile(testsupport::checkedOutput(dir / "text.png"), std::string_view("not a png"));

  struct Case {
    const char* name;
    const char* expected;  // the text after "<path>"
  } cases[] = {
      {"huge.png", ": 100000x100000 is too large a picture\n"},
      {"text.png", ": "},
      {"truncated.png", ": "},
  };
  for (const Case& c : cases) {
    auto path = dir / c.name;
    std::optional<IndexedImage> image;
    std::string log = testsupport::stderrOf([&] { image = loadIndexedPng(path); });
    EXPECT_FALSE(image) << c.name;
    std::string prefix = "[error] " + path.string() + c.expected;
    EXPECT_EQ(log.substr(0, prefix.size()), prefix) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  }
  std::string log =
      testsupport::stderrOf([&] { EXPECT_FALSE(loadIndexedPng(dir / "missing.png")); });
  EXPECT_EQ(log, "[error] cannot open " + (dir / "missing.png").string() + "\n");
}

// The image data may inflate only to what the header's size needs: interlaced files of any shape
// still load, while a small file whose data inflates to megabytes is refused before it does.
TEST(PalettePng, InflatingIsBoundByTheHeader) {
  TempDir dir;
  const std::pair<unsigned, unsigned> shapes[] = {{1, 37}, {13, 17}, {37, 1}, {128, 64}};
  for (auto [w, h] : shapes) {
    std::vector<uint8_t> indices(size_t(w) * h);
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t(i * 7);
    auto path = dir / "interlaced.png";
    writeFile(testsupport::checkedOutput(path),
              testsupport::encodePng(w, h, indices, LCT_PALETTE, 8, 256, {}, true));
    auto image = loadIndexedPng(path);
    ASSERT_TRUE(image) << w << "x" << h;
    EXPECT_EQ(image->indices, indices) << w << "x" << h;
  }

  auto path = dir / "swollen.png";
  writeFile(testsupport::checkedOutput(path),
            testsupport::pngWithImageData(4, 4, LCT_PALETTE, 8, std::vector<uint8_t>(8 << 20, 0)));
  std::string log = testsupport::stderrOf([&] { EXPECT_FALSE(loadIndexedPng(path)); });
  EXPECT_EQ(log, "[error] " + path.string() + ": " + lodepng_error_text(109) + "\n");
}

TEST(PalettePng, WritesTheGivenPaletteAndReadsBackTheIndices) {
  TempDir dir;
  std::vector<uint8_t> pixels(5 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 4);
  std::vector<uint8_t> palette(192);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(255 - i);

  auto path = dir / "deep" / "folder" / "out.png";  // parent folders are made
  ASSERT_TRUE(writeIndexedPng(testsupport::checkedOutput(path), 5, 3, pixels, palette));
  auto back = loadIndexedPng(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 5);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->indices, pixels);

  // The file's own palette: 64 opaque entries in order, no transparency chunk.
  auto bytes = readFile(path);
  ASSERT_TRUE(bytes);
  lodepng::State state;
  std::vector<uint8_t> rgba;
  unsigned w, h;
  ASSERT_EQ(lodepng::decode(rgba, w, h, state, *bytes), 0u);
  const LodePNGColorMode& mode = state.info_png.color;
  EXPECT_EQ(mode.colortype, LCT_PALETTE);
  EXPECT_EQ(mode.bitdepth, 8u);
  ASSERT_EQ(mode.palettesize, 64u);
  for (size_t i = 0; i < 64; ++i) {
    EXPECT_EQ(mode.palette[4 * i], palette[3 * i]);
    EXPECT_EQ(mode.palette[4 * i + 2], palette[3 * i + 2]);
    EXPECT_EQ(mode.palette[4 * i + 3], 255);
  }
  EXPECT_EQ(lodepng_chunk_find_const(bytes->data(), bytes->data() + bytes->size(), "tRNS"),
            nullptr);

  // A trailing incomplete triple is ignored: the same file.
  std::vector<uint8_t> longer = palette;
  longer.push_back(9);
  auto path2 = dir / "out2.png";
  ASSERT_TRUE(writeIndexedPng(testsupport::checkedOutput(path2), 5, 3, pixels, longer));
  EXPECT_EQ(readFile(path2), bytes);
}

TEST(PalettePng, WriterRefusesShortPixelsAndBadSizes) {
  TempDir dir;
  std::vector<uint8_t> palette(192, 0);
  struct Case {
    int width, height;
    size_t pixels;
  } cases[] = {{4, 4, 15}, {-1, 4, 64}, {4, -3, 64}, {100000, 1, 100000}};
  for (const Case& c : cases) {
    auto path = dir / "bad.png";
    bool ok = true;
    std::string log = testsupport::stderrOf([&] {
      ok = writeIndexedPng(testsupport::checkedOutput(path), c.width, c.height,
                           std::vector<uint8_t>(c.pixels), palette);
    });
    EXPECT_FALSE(ok) << c.width << "x" << c.height;
    EXPECT_EQ(log.rfind("[error] " + path.string() + ": ", 0), 0u) << log;
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(PatternSheet, CutsPatternsInSheetOrder) {
  TempDir dir;
  std::vector<uint8_t> patterns = numberedPatterns(35);
  auto path = testsupport::writePatternSheet(dir / "sheet.png", patterns);
  auto sheet = loadPatternSheet(path, 35);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(*sheet, patterns);
  // Fewer patterns than the sheet holds: only those are read.
  auto some = loadPatternSheet(path, 17);
  ASSERT_TRUE(some);
  EXPECT_EQ(*some, std::vector<uint8_t>(patterns.begin(), patterns.begin() + 17 * 64));
}

TEST(PatternSheet, SizeChecks) {
  TempDir dir;
  // 128 x 376 holds 16 x 47 = 752 patterns.
  auto full =
      testsupport::writePalettePng(dir / "full.png", 128, 376, std::vector<uint8_t>(128 * 376, 3));
  auto narrow = testsupport::writePalettePng(dir / "narrow.png", 120, 800,
                                             std::vector<uint8_t>(120 * 800, 3));
  auto sheet = loadPatternSheet(full, 752);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->size(), 752u * 64);

  struct Case {
    std::filesystem::path path;
    int count;
    std::string message;
  } cases[] = {
      {full, 753, ": 128x376 holds fewer than 753 patterns of a 16-wide sheet\n"},
      {narrow, 1, ": 120x800 holds fewer than 1 patterns of a 16-wide sheet\n"},
      {narrow, 0, ": 120x800 holds fewer than 0 patterns of a 16-wide sheet\n"},
      {full, -5, ": cannot read -5 patterns\n"},
      {full, 2147483647, ": 128x376 holds fewer than 2147483647 patterns of a 16-wide sheet\n"},
  };
  for (const Case& c : cases) {
    std::optional<PatternSheet> result;
    std::string log = testsupport::stderrOf([&] { result = loadPatternSheet(c.path, c.count); });
    EXPECT_FALSE(result) << c.count;
    EXPECT_EQ(log, "[error] " + c.path.string() + c.message);
  }
}

TEST(PatternSheet, NamesTheFirstPixelAboveFifteen) {
  TempDir dir;
  std::vector<uint8_t> patterns = numberedPatterns(16);
  patterns[7 * 64 + 2] = 200;
  patterns[5 * 64 + 9] = 16;
  auto path = testsupport::writePatternSheet(dir / "bad.png", patterns);
  std::optional<PatternSheet> result;
  std::string log = testsupport::stderrOf([&] { result = loadPatternSheet(path, 16); });
  EXPECT_FALSE(result);
  EXPECT_EQ(log, "[error] " + path.string() + ": pattern 5 has pixel value 16\n");
  // Patterns before the bad one load; a count of 0 gives an empty sheet without reading pixels.
  EXPECT_TRUE(loadPatternSheet(path, 5));
  auto empty = loadPatternSheet(path, 0);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

}  // namespace
