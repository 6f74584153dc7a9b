// The demo data's art as a player reads it: the ending's credits at rest, legible on their own
// rows below the star and the two friends; the ground under the grass of the outdoor areas drawn
// in the colour line that the times of day change; the language emblems' letters standing
// clear of their border; and the language menu's banner showing its two words whole, apart and
// light on its field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/scene.h"
#include "demodata/demo_rom_fixture.h"
#include "demodata/game_pictures.h"
#include "render/area_scene.h"
#include "render/tick_picture.h"
#include "support/demo_data.h"

namespace {

using sim::Simulation;

// A colour word's lightness as the eye weighs its components (green most, blue least).
int lightness(uint16_t word) {
  return 3 * ((word >> 1) & 7) + 6 * ((word >> 5) & 7) + ((word >> 9) & 7);
}

class DemoArt : public DemoRomTest {
 protected:
  static Data& data() {
    static std::optional<Data> demo = testsupport::demoData();
    return *demo;
  }
};

// The credits' text: its lines from 1365Ch, ended by 0Ah, the whole ended by FFh.
std::vector<std::string> creditLines(const sim::RomView& rom) {
  std::vector<std::string> lines(1);
  for (uint32_t at = 0x1365C;; ++at) {
    const int64_t byte = rom.readByte(at);
    if (byte == 0xFF || rom.readFailed()) break;
    if (byte == 0x0A) {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(byte);
    }
  }
  lines.pop_back();  // what follows the last line end
  return lines;
}

TEST_F(DemoArt, TheCreditsRestLegibleOnTheirOwnRowsBelowTheStarAndTheFriends) {
  Simulation game(*world, *rom);
  game.refresh_hz = 50;
  ASSERT_TRUE(game.newGame(0)) << game.stopReason;
  game.mode = 9;
  game.setUpSubgame();
  game.beginTowerEnding();
  // Past the text's end the scroll stops: the picture the credits rest in.
  for (int k = 0; k < 2000 && game.readSubLong(0x9104) != -1; ++k) game.stepTowerCredits();
  for (int k = 0; k < 100; ++k) game.stepTowerCredits();
  ASSERT_EQ(game.readSubLong(0x9104), -1);
  ASSERT_EQ(game.stopReason, "");
  std::optional<render::Frame> frame = render::renderTickFrame(data(), game);
  ASSERT_TRUE(frame);

  // The credits' glyphs are colour 15 of line 0 over the sky (the backdrop, colour 32); the score
  // stands right of column 256.
  constexpr uint8_t kText = 15, kSky = 32;
  constexpr int kScoreLeft = 256;
  std::vector<int> textRows;
  for (int y = 0; y < frame->height; ++y) {
    bool text = false, other = false;
    for (int x = 0; x < kScoreLeft; ++x) {
      const uint8_t p = frame->pixels[size_t(y) * size_t(frame->width) + size_t(x)];
      text = text || p == kText;
      other = other || (p != kText && p != kSky);
    }
    if (text) {
      textRows.push_back(y);
      EXPECT_FALSE(other) << "something else is drawn in the credits' row " << y;
    }
  }
  // Every line with words is on the screen, the lines' glyphs apart by a blank row of cells.
  int lines = 0;
  for (const std::string& line : creditLines(*rom)) lines += line.empty() ? 0 : 1;
  ASSERT_FALSE(textRows.empty());
  int bands = 1;
  for (size_t i = 1; i < textRows.size(); ++i) {
    if (textRows[i] == textRows[i - 1] + 1) continue;
    ++bands;
    EXPECT_GE(textRows[i] - textRows[i - 1], 9) << "lines touch above row " << textRows[i];
  }
  EXPECT_EQ(bands, lines);
  // And they stand out from the sky.
  EXPECT_GE(lightness(frame->cram[kText]) - lightness(frame->cram[kSky]), 24);
}

TEST_F(DemoArt, WhereTheGrassFollowsTheTimesOfDaySoDoesTheGroundUnderIt) {
  // Line 1 is the line the palette variants change; its colours 8 to 10 are the grass on turf.
  constexpr int kLine1 = 16, kGrassFirst = kLine1 + 8, kGrassLast = kLine1 + 10;
  int turfAreas = 0;
  for (const world::Area& area : world->areas) {
    if (area.variants.index.empty()) continue;
    // Screen after screen, the last one at the area's right end.
    const int lastCamera = std::max(0, 32 * area.width - 320);
    std::vector<int> cameras;
    for (int camera = 0; camera < lastCamera; camera += 320) cameras.push_back(camera);
    cameras.push_back(lastCamera);
    for (int camera : cameras) {
      // The area's blocks alone, without the backdrop (whose hills share the grass's colours).
      const PatternSheet* sheet = data().areaPatterns(area);
      ASSERT_NE(sheet, nullptr) << "area " << area.id;
      render::Scene scene;
      scene.setupArea(*world, area, *sheet, 0);
      scene.drawAreaBlocks(area, camera, {});
      scene.setScroll(area, unsigned(camera));
      std::fill(scene.planeB.cells.begin(), scene.planeB.cells.end(), Cell{});
      const render::Frame frame = rasteriseScene(scene);
      bool turf = false;
      for (int x = 0; x < frame.width; ++x) {
        auto pixel = [&](int y) { return frame.pixels[size_t(y) * size_t(frame.width) + x]; };
        int lowestGrass = -1;
        for (int y = 0; y < 192; ++y) {
          if (pixel(y) >= kGrassFirst && pixel(y) <= kGrassLast) lowestGrass = y;
        }
        if (lowestGrass < 0) continue;
        turf = true;
        for (int y = lowestGrass + 1; y < 192; ++y) {
          ASSERT_EQ(pixel(y) / 16, 1) << "area " << area.id << " camera " << camera << " at (" << x
                                      << ", " << y << ") under its grass";
        }
      }
      turfAreas += turf ? 1 : 0;
    }
  }
  EXPECT_GT(turfAreas, 0);
}

TEST_F(DemoArt, TheEmblemLettersStandClearOfTheirBorder) {
  // Each language's emblem is 8 x 6 pieces (12E1Eh, 48 frame numbers a language), its border
  // round the edge; frame 0 is the letter.
  constexpr int kLetter = 0;
  for (uint32_t language = 0; language < 5; ++language) {
    auto piece = [&](int column, int row) {
      return rom->readByte(0x12E1E + 48 * language + 8 * uint32_t(row) + uint32_t(column));
    };
    int letterRows = 0;
    for (int row = 0; row < 6; ++row) {
      // A column of the field between the letter and the border on either side.
      for (int column : {0, 1, 6, 7})
        EXPECT_NE(piece(column, row), kLetter) << "language " << language << " row " << row;
      bool letter = false;
      for (int column = 2; column < 6; ++column) letter = letter || piece(column, row) == kLetter;
      letterRows += letter ? 1 : 0;
    }
    // Five rows: room for the three arms of an E with a gap between each two.
    EXPECT_EQ(letterRows, 5) << "language " << language;
  }
  // The E: its arms (rows reaching past the stem) are three, none on the row after another.
  std::vector<int> arms;
  for (int row = 0; row < 6; ++row) {
    if (rom->readByte(0x12E1E + 8 * uint32_t(row) + 3) == kLetter) arms.push_back(row);
  }
  ASSERT_EQ(arms.size(), 3u);
  EXPECT_GT(arms[1], arms[0] + 1);
  EXPECT_GT(arms[2], arms[1] + 1);
}

TEST_F(DemoArt, TheLanguageMenusBannerShowsItsWordsWholeApartAndLightOnItsField) {
  Simulation game(*world, *rom);
  game.refresh_hz = 50;
  game.goToTitle(true);
  game.step(0, 1);
  ASSERT_EQ(game.stopReason, "");
  ASSERT_EQ(game.front, 1);
  std::optional<render::Frame> frame = render::renderTickFrame(data(), game);
  ASSERT_TRUE(frame);
  // The banner is plane A's picture in colour line 3 above the menu's rows (the emblems, also in
  // line 3, stand beside the rows): its edge colour rings it, the commonest colour inside is its
  // field, and whatever else is drawn in it is lettering.
  constexpr int kLine3 = 48, kAboveRows = 112;
  const int w = frame->width;
  const auto pixel = [&](int x, int y) { return frame->pixels[size_t(y) * size_t(w) + size_t(x)]; };
  int left = w, right = -1, top = kAboveRows, bottom = -1;
  for (int y = 0; y < kAboveRows; ++y) {
    for (int x = 0; x < w; ++x) {
      if (pixel(x, y) / 16 != kLine3 / 16) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  ASSERT_LT(left, right);
  const uint8_t edge = pixel(left, top);
  std::map<uint8_t, int> counts;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) ++counts[pixel(x, y)];
  }
  counts.erase(edge);
  uint8_t field = 0;
  for (const auto& [colour, count] : counts) {
    if (field == 0 || count > counts[field]) field = colour;
  }
  const auto lettering = [&](int x, int y) { return pixel(x, y) != edge && pixel(x, y) != field; };
  // No lettering touches the edge.
  std::vector<int> rows;
  for (int y = top; y <= bottom; ++y) {
    bool any = false;
    for (int x = left; x <= right; ++x) {
      if (!lettering(x, y)) continue;
      any = true;
      for (int v = y - 1; v <= y + 1; ++v) {
        for (int u = x - 1; u <= x + 1; ++u) {
          EXPECT_NE(pixel(u, v), edge) << "lettering at (" << x << ", " << y << ") on the edge";
        }
      }
    }
    if (any) rows.push_back(y);
  }
  // Two words, one above the other, with a band of the field between them.
  std::vector<std::pair<int, int>> bands;
  for (const int y : rows) {
    if (bands.empty() || y > bands.back().second + 1) {
      bands.emplace_back(y, y);
    } else {
      bands.back().second = y;
    }
  }
  ASSERT_EQ(bands.size(), 2u) << "the words run into each other";
  EXPECT_GE(bands[1].first - bands[0].second, 3);
  // Each word stands out from the field: a third of its pixels at a contrast of 3 or more.
  const double fieldLight = demopictures::luminance(frame->cram[field] & 0x0EEE);
  for (const auto& [from, to] : bands) {
    int drawn = 0, shown = 0;
    for (int y = from; y <= to; ++y) {
      for (int x = left; x <= right; ++x) {
        if (!lettering(x, y)) continue;
        ++drawn;
        const double own = demopictures::luminance(frame->cram[pixel(x, y)] & 0x0EEE);
        shown += demopictures::contrast(own, fieldLight) >= demopictures::kContrast ? 1 : 0;
      }
    }
    EXPECT_GE(shown * demopictures::kShownShare, drawn)
        << "the word on rows " << from << " to " << to << ": " << shown << " of " << drawn
        << " pixels stand out from the field";
  }
}

}  // namespace
