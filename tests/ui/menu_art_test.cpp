// The menu art and its drawing primitives on small synthetic art whose every pattern says which
// one it is, and the loader on the committed demo data.
#include "ui/menu_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/data.h"
#include "core/log.h"
#include "render/text_screens.h"
#include "support/checked_output.h"
#include "support/log_capture.h"
#include "ui/draw.h"

namespace {

const std::filesystem::path kDemoSource = OVORO_SOURCE_DIR;

// Colour number k of the synthetic art is the ARGB value 0xFF000000 + k, so a drawn pixel says
// which colour number it was.
constexpr uint32_t kOpaque = 0xFF000000u;

// count patterns; pattern p has its first row's pixels 0, 1 and 2 set to its number's three
// digits in base 15, plus 1 (never 0, so never transparent), the rest transparent.
PatternSheet numberedPatterns(int count) {
  PatternSheet sheet(size_t(count) * 64, 0);
  for (int p = 0; p < count; ++p) {
    sheet[size_t(p) * 64] = uint8_t(1 + p / 225);
    sheet[size_t(p) * 64 + 1] = uint8_t(1 + p / 15 % 15);
    sheet[size_t(p) * 64 + 2] = uint8_t(1 + p % 15);
  }
  return sheet;
}

// The pattern number the numbered pattern drawn with colours k -> kOpaque + k shows at (x, y).
int patternAt(const ArgbImage& image, int x, int y) {
  int number = 0;
  for (int i = 0; i < 3; ++i)
    number = 15 * number + int(image.pixels[size_t(y * image.width + x + i)] - kOpaque) - 1;
  return number;
}

// A parchment of width x height cells whose cell (c, r) shows pattern r x width + c.
Picture numberedParchment(int width, int height) {
  Picture picture;
  picture.name = "parchment";
  picture.width = width;
  picture.height = height;
  for (int i = 0; i < width * height; ++i) picture.names.push_back(uint16_t(i));
  picture.patterns = numberedPatterns(width * height);
  return picture;
}

struct SyntheticArt {
  Picture parchment = numberedParchment(40, 24);
  Picture creditsFont;
  ui::MenuArt art;

  SyntheticArt() {
    creditsFont.width = 40;
    creditsFont.height = 1;
    creditsFont.patterns = numberedPatterns(40);
    art.parchment = &parchment;
    art.creditsFont = &creditsFont;
    art.screensFont = numberedPatterns(160);
    for (uint32_t k = 0; k < 16; ++k) art.colours[k] = kOpaque + k;
    art.textColour = 0xFFAAAAAAu;
    art.dimColour = 0xFF555555u;
  }
};

ArgbImage blank(int width, int height) {
  ArgbImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(size_t(width) * size_t(height), 0u);
  return image;
}

// The rows of an 8 x 8 one-colour glyph drawn at (x, y), as set bits.
std::array<uint8_t, 8> rowsAt(const ArgbImage& image, int x, int y, uint32_t colour) {
  std::array<uint8_t, 8> rows{};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (image.pixels[size_t((y + r) * image.width + x + c)] == colour)
        rows[size_t(r)] |= uint8_t(0x80 >> c);
    }
  }
  return rows;
}

TEST(MenuArt, FoldUpperMakesOneCapitalAGlyph) {
  const struct {
    std::string text;
    std::string folded;
  } cases[] = {
      {"Straße", "STRASSE"},
      {"Ñandú", "NANDU"},
      {"¿Qué? ¡Sí!", "QUE? SI!"},
      {"Übersicht: 5%", "UBERSICHT: 5%"},
      {"œuvre €5", "UVRE 5"},                    // a two-byte and a three-byte character dropped
      {std::string("a\xC3") + "b\x80z", "ABZ"},  // a lead byte without its second, a stray byte
  };
  for (const auto& c : cases) EXPECT_EQ(ui::foldUpper(c.text), c.folded) << c.text;
}

TEST(MenuArt, TallTextUsesTheFontsAccentsAndFoldsTheRest) {
  SyntheticArt s;
  ArgbImage image = blank(200, 20);
  // T, é (code 130), l, é: the font's own é.
  EXPECT_EQ(s.art.drawText(image, 0, 2, "Télé", false), 32);
  EXPECT_EQ(patternAt(image, 8, 2), render::glyphIndex(130));
  EXPECT_EQ(patternAt(image, 8, 10), render::glyphIndex(130) + 40);
  EXPECT_EQ(patternAt(image, 0, 2), render::glyphIndex('T'));
  EXPECT_EQ(patternAt(image, 16, 2), render::glyphIndex('l'));

  // Ü is not among the font's letters: a plain U. The text is 9 glyphs wide.
  image = blank(200, 20);
  EXPECT_EQ(s.art.drawText(image, 0, 0, "Übersicht", false), 72);
  EXPECT_EQ(patternAt(image, 0, 0), render::glyphIndex('U'));

  // ß folds to two capitals, ¿ is the font's own.
  image = blank(200, 20);
  EXPECT_EQ(s.art.drawText(image, 0, 0, "¿ß", false), 24);
  EXPECT_EQ(patternAt(image, 0, 0), render::glyphIndex(168));
  EXPECT_EQ(patternAt(image, 8, 0), render::glyphIndex('S'));
  EXPECT_EQ(patternAt(image, 16, 0), render::glyphIndex('S'));
}

TEST(MenuArt, TallTextSignsComeFromTheFontOrTheExtraGlyphs) {
  SyntheticArt s;
  ArgbImage image = blank(64, 20);
  // The font has a question mark; it has no colon, which is the extra glyph one pixel lower in
  // the text colour. A digit is the credits' font's, also one pixel lower.
  EXPECT_EQ(s.art.drawText(image, 0, 0, "?:7", false), 24);
  EXPECT_EQ(patternAt(image, 0, 0), render::glyphIndex('?'));
  EXPECT_EQ(rowsAt(image, 8, 1, s.art.textColour), ui::kExtraGlyphs.at(':'));
  EXPECT_EQ(image.pixels[size_t(1 * 64 + 16)], s.art.textColour);  // pattern 34, first row
  EXPECT_EQ(image.pixels[size_t(0 * 64 + 16)], 0u);

  // Dimmed, the extra glyph is in the dim colour and the font's colours are mixed towards it.
  image = blank(64, 20);
  s.art.drawText(image, 0, 0, "?:", true);
  EXPECT_EQ(rowsAt(image, 8, 1, s.art.dimColour), ui::kExtraGlyphs.at(':'));
  EXPECT_NE(image.pixels[0], kOpaque + 1);

  // A font too short for the bottom half draws nothing for the letter, but still advances.
  s.art.screensFont.resize(64 * 100);
  image = blank(64, 20);
  EXPECT_EQ(s.art.drawText(image, 0, 0, "A", false), 8);
  EXPECT_EQ(image, blank(64, 20));
}

TEST(MenuArt, SmallTextFoldsAndTakesTheCharacterTable) {
  SyntheticArt s;
  s.art.glyphCodes['S' - 0x20] = 19;
  s.art.glyphCodes['E' - 0x20] = 5;
  ArgbImage image = blank(80, 8);
  EXPECT_EQ(s.art.drawSmallText(image, 0, 0, "Sé1!", false), 32);
  EXPECT_EQ(image.pixels[0], s.art.textColour);   // pattern 19's first pixel
  EXPECT_EQ(image.pixels[8], s.art.textColour);   // pattern 5, the folded é
  EXPECT_EQ(image.pixels[16], s.art.textColour);  // the credits' digit 1 (pattern 28)
  EXPECT_EQ(rowsAt(image, 24, 0, s.art.textColour), ui::kExtraGlyphs.at('!'));
  // A character the table lacks draws nothing but takes its place.
  image = blank(80, 8);
  EXPECT_EQ(s.art.drawSmallText(image, 0, 0, "Q", true), 8);
  EXPECT_EQ(image, blank(80, 8));
}

TEST(MenuArt, BoxRepeatsTheParchmentsMiddle) {
  SyntheticArt s;
  ArgbImage image = blank(100, 60);
  const ui::Rect inner = s.art.drawBox(image, 4, 2, 10, 6);
  EXPECT_EQ(inner, (ui::Rect{20, 18, 48, 8}));
  const int columns[] = {0, 1, 2, 3, 4, 5, 6, 37, 38, 39};
  const int rows[] = {0, 1, 2, 21, 22, 23};
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 10; ++j)
      EXPECT_EQ(patternAt(image, 4 + 8 * j, 2 + 8 * i), rows[i] * 40 + columns[j])
          << "cell " << j << ", " << i;
  }
  // A wide box repeats the 34 middle columns.
  image = blank(400, 60);
  s.art.drawBox(image, 0, 0, 45, 6);
  EXPECT_EQ(patternAt(image, 8 * 37, 0), 3);
  EXPECT_EQ(patternAt(image, 8 * 44, 0), 39);
}

TEST(MenuArt, BarPiecesAndWidths) {
  SyntheticArt s;
  for (size_t piece = 0; piece < 3; ++piece) {
    s.art.bars[piece] = blank(8, 8);
    s.art.bars[piece].pixels[0] = 0xFF000010u + uint32_t(piece);  // the top left pixel only
  }
  // Where each piece's top left pixel lands, by the bar's width.
  const auto pieces = [&](int width) {
    ArgbImage image = blank(100, 10);
    s.art.drawBar(image, 50, 1, width);
    std::string drawn;
    for (int x = 0; x < 100; ++x) {
      const uint32_t pixel = image.pixels[size_t(100 + x)];
      if (pixel != 0) drawn += std::to_string(x) + ":" + std::to_string(pixel - 0xFF000010u) + " ";
    }
    return drawn;
  };
  EXPECT_EQ(pieces(16), "42:1 50:2 ");  // the middle piece over the left end at centreX - 8
  EXPECT_EQ(pieces(32), "34:0 42:1 50:1 58:2 ");
  EXPECT_EQ(pieces(40), "30:0 38:1 46:1 54:1 62:2 ");
}

TEST(MenuArt, VolumeRulesSpeakerAndThumbnail) {
  SyntheticArt s;
  ArgbImage image = blank(48, 10);
  s.art.drawVolume(image, 0, 1, 4, 10, false);
  const int heights[] = {2, 2, 3, 4, 4, 5, 6, 6, 7, 8};
  for (int i = 0; i < 10; ++i) {
    int height = 0;
    for (int y = 0; y < 10; ++y) height += image.pixels[size_t(y * 48 + 4 * i)] != 0;
    EXPECT_EQ(height, heights[i]) << "bar " << i;
    EXPECT_EQ(image.pixels[size_t(8 * 48 + 4 * i + 1)] == s.art.textColour, i < 4) << "bar " << i;
    EXPECT_EQ(image.pixels[size_t(8 * 48 + 4 * i + 2)], 0u);
  }

  image = blank(20, 12);
  s.art.drawSpeaker(image, 1, 1, true, true);
  EXPECT_EQ(rowsAt(image, 1, 1, s.art.dimColour),
            (std::array<uint8_t, 8>{0x10, 0x30, 0xF5, 0xF2, 0xF5, 0xF0, 0x30, 0x10}));
  s.art.drawRule(image, -3, 0, 30);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(image.pixels[size_t(x)], s.art.dimColour);

  // A thumbnail of the wrong size shows the dark fill inside the frame.
  image = blank(22, 14);
  ArgbImage thumbnail = blank(17, 10);
  thumbnail.pixels.assign(170, 0xFF123456u);
  s.art.drawThumbnail(image, 2, 2, thumbnail, 17, 10);
  EXPECT_EQ(image.pixels[size_t(1 * 22 + 1)], s.art.textColour);
  EXPECT_EQ(image.pixels[size_t(12 * 22 + 19)], s.art.textColour);
  EXPECT_EQ(image.pixels[size_t(2 * 22 + 2)], 0xFF123456u);
  s.art.drawThumbnail(image, 2, 2, blank(16, 10), 17, 10);
  EXPECT_EQ(image.pixels[size_t(2 * 22 + 2)], 0xFF131313u);  // (60 x 55h) >> 8 = 13h
}

TEST(MenuArt, BoxFilterAveragesBlocks) {
  // Red is the column, green the row: each output pixel is the mean of its block's columns and
  // rows, blocks of 18 or 19 columns and 19 or 20 rows.
  ArgbImage source = blank(320, 192);
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 320; ++x)
      source.pixels[size_t(y * 320 + x)] = uint32_t(x % 256) << 16 | uint32_t(y) << 8;
  }
  source.pixels[0] |= 0x12;  // alpha 0 and a touch of blue in one pixel
  const ArgbImage thumbnail = ui::scaleBoxFilter(source, 17, 10);
  ASSERT_EQ(thumbnail.width, 17);
  ASSERT_EQ(thumbnail.height, 10);
  EXPECT_EQ(thumbnail.pixels[0], 0xFF000000u | 8u << 16 | 9u << 8 | 0u);    // 18 x 19 block
  EXPECT_EQ(thumbnail.pixels[1], 0xFF000000u | 27u << 16 | 9u << 8);        // columns 18 to 36
  EXPECT_EQ(thumbnail.pixels[9 * 17], 0xFF000000u | 8u << 16 | 181u << 8);  // rows 172 to 191

  // A source smaller than the result repeats its pixels; an empty one gives opaque black.
  ArgbImage tiny = blank(2, 1);
  tiny.pixels = {0xFF0000FFu, 0xFFFF0000u};
  const ArgbImage wide = ui::scaleBoxFilter(tiny, 4, 2);
  EXPECT_EQ(wide.pixels,
            (std::vector<uint32_t>{0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu,
                                   0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u}));
  const ArgbImage empty = ui::scaleBoxFilter(ArgbImage{}, 17, 10);
  EXPECT_EQ(empty.pixels, std::vector<uint32_t>(170, 0xFF000000u));

  ArgbImage dimmed = tiny;
  ui::dimImage(dimmed, 150);
  EXPECT_EQ(dimmed.pixels, (std::vector<uint32_t>{0xFF000095u, 0xFF950000u}));
}

// The loader's pictures: a parchment of the given size, the credits' font; the ROM is empty, so a
// parchment that passes reaches the code menu's box, which does not load.
TEST(MenuArt, LoaderRefusesArtItCannotDrawWith) {
  const sim::RomView rom;
  const PatternSheet font = numberedPatterns(160);
  const auto load = [&](const Picture& parchment, const PatternSheet& screensFont) {
    std::map<uint32_t, Picture> pictures;
    pictures[0x071804] = parchment;
    pictures[0x0671C4] = numberedParchment(40, 1);
    return testsupport::stderrOf(
        [&] { EXPECT_FALSE(ui::loadMenuArt(rom, pictures, screensFont)); });
  };
  const std::string missing =
      "the pause menu's art: the parchment 071804, the credits' font 0671C4 or the screens' font "
      "is missing";
  Picture shortNames = numberedParchment(40, 24);
  shortNames.names.resize(40 * 23 + 39);
  const struct {
    const char* what;
    Picture parchment;
    PatternSheet font;
    std::string error;
  } cases[] = {
      {"six cells wide", numberedParchment(6, 24), font, missing},
      {"27 x 16", numberedParchment(27, 16), font, missing},
      {"28 x 15", numberedParchment(28, 15), font, missing},
      {"cell words short of the last cell", shortNames, font, missing},
      {"a screens' font of 143 patterns", numberedParchment(40, 24), numberedPatterns(143),
       missing},
      {"28 x 16 with no box", numberedParchment(28, 16), font,
       "the pause menu's art: the code menu's box (0680EC frames 17h - 19h) did not load"},
  };
  for (const auto& c : cases) {
    const std::string log = load(c.parchment, c.font);
    EXPECT_NE(log.find(c.error), std::string::npos) << c.what << ": " << log;
  }
  std::map<uint32_t, Picture> noFont;
  noFont[0x071804] = numberedParchment(40, 24);
  EXPECT_NE(testsupport::stderrOf([&] {
              EXPECT_FALSE(ui::loadMenuArt(rom, noFont, font));
            }).find(missing),
            std::string::npos);
}

std::optional<Data> demoData() {
  std::optional<world::World> world = loadWorld(kDemoSource);
  if (!world) return std::nullopt;
  Data data(kDemoSource.string(), std::move(*world));
  data.romView = sim::loadRomView(kDemoSource, data.world);
  if (!data.romView || !data.loadSpriteGraphics() || !data.loadPortraitPatterns())
    return std::nullopt;
  return data;
}

TEST(MenuArt, LoadsTheDemoData) {
  std::optional<Data> data = demoData();
  ASSERT_TRUE(data);
  sim::RomView& rom = *data->romView;
  rom.clearMissing();
  std::optional<ui::MenuArt> art = ui::loadMenuArt(rom, data->pictures, data->portraitPatterns);
  ASSERT_TRUE(art);
  EXPECT_FALSE(rom.readFailed()) << std::hex << rom.firstMissing;
  // The character table and both colour lines are exported.
  for (uint32_t a = 0x13620; a < 0x13680; ++a) EXPECT_TRUE(rom.exported[a]) << std::hex << a;
  for (uint32_t a = 0x139F2; a < 0x13A32; ++a) EXPECT_TRUE(rom.exported[a]) << std::hex << a;
  EXPECT_EQ(art->parchment->width, 40);
  EXPECT_EQ(art->parchment->height, 24);
  EXPECT_NE(art->textColour, art->dimColour);
  // The bar, drawn barLift lines above a 16-line row, marks that row: every pixel it shows
  // falls in the gap under the row's letters (lines 12 to 15 of the row), none on the row above.
  for (const ArgbImage& piece : art->bars) {
    EXPECT_EQ(piece.width % 8, 0);
    EXPECT_GT(piece.width, 0);
    EXPECT_EQ(piece.height % 8, 0);
    int shown = 0;
    for (int r = 0; r < piece.height; ++r) {
      for (int c = 0; c < piece.width; ++c) {
        if ((piece.pixels[size_t(r) * size_t(piece.width) + size_t(c)] >> 24) == 0) continue;
        ++shown;
        EXPECT_GE(r - art->barLift, 12) << "line " << r;
        EXPECT_LE(r - art->barLift, 15) << "line " << r;
      }
    }
    EXPECT_GT(shown, 0);
  }

  // A sample of everything drawn on the demo art, written where OVORO_UI_LOOK points to look
  // at it.
  ArgbImage image = blank(320, 224);
  image.pixels.assign(image.pixels.size(), 0xFF203040u);
  const ui::Rect inner = art->drawBox(image, 8, 8, 38, 26);
  int y = inner.y;
  art->drawBar(image, 160, y - art->barLift, 200);
  art->drawText(image, inner.x, y, "Téléportation Übersicht", false);
  y += 18;
  art->drawText(image, inner.x, y, "¿Sobrescribir 12? ¡Sí! Straße", false);
  y += 18;
  art->drawText(image, inner.x, y, "Volume: 50% <a/b> +-'.!", true);
  y += 18;
  art->drawSmallText(image, inner.x, y, "ENTER/A: OK  ESC: BACK 0123456789", false);
  y += 10;
  art->drawSmallText(image, inner.x, y, "Ça, déjà vu? Größe! (dimmed)", true);
  y += 10;
  art->drawRule(image, inner.x, y, 200);
  y += 4;
  art->drawSpeaker(image, inner.x, y, false, false);
  art->drawSpeaker(image, inner.x + 12, y, true, true);
  art->drawVolume(image, inner.x + 30, y, 6, 10, false);
  art->drawVolume(image, inner.x + 80, y, 3, 10, true);
  y += 14;
  ArgbImage picture = blank(320, 192);
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = 0xFF000000u | uint32_t(i % 320 * 255 / 320) << 16 | uint32_t(i / 320);
  art->drawThumbnail(image, inner.x, y, ui::scaleBoxFilter(picture, 17, 10), 17, 10);
  art->drawThumbnail(image, inner.x + 30, y, std::nullopt, 17, 10);
  // Notices as the pause flow draws them (a box four cells wider than the text, six cells high,
  // the text on the inner rectangle's fifth line): the parchment's corner ornaments keep clear of
  // the text's line, which shows nothing but the parchment's three shades.
  const std::vector<uint32_t> plain = {art->colours[2], art->colours[3], art->colours[4]};
  int left = 100;
  for (const std::string& text : {std::string("!"), std::string("QUICK SAVED")}) {
    const int cells = int(text.size());
    ArgbImage notice = blank(8 * (cells + 4), 48);
    const ui::Rect inner = art->drawBox(notice, 0, 0, cells + 4, 6);
    ASSERT_EQ(inner.width, 8 * cells);
    int covered = 0;
    for (int y = inner.y + 4; y < inner.y + 12; ++y) {
      for (int x = inner.x; x < inner.x + inner.width; ++x) {
        const uint32_t colour = notice.pixels[size_t(y) * size_t(notice.width) + size_t(x)];
        if (std::find(plain.begin(), plain.end(), colour) == plain.end()) ++covered;
      }
    }
    EXPECT_EQ(covered, 0) << text;
    art->drawSmallText(notice, inner.x, inner.y + 4, text, false);
    for (int y = 0; y < notice.height; ++y) {
      for (int x = 0; x < notice.width; ++x)
        image.pixels[size_t(160 + y) * size_t(image.width) + size_t(left + x)] =
            notice.pixels[size_t(y) * size_t(notice.width) + size_t(x)];
    }
    left += notice.width + 8;
  }
  if (const char* folder = std::getenv("OVORO_UI_LOOK")) {
    ArgbImage large = blank(3 * image.width, 3 * image.height);
    for (size_t i = 0; i < large.pixels.size(); ++i)
      large.pixels[i] = image.pixels[i / size_t(large.width) / 3 * size_t(image.width) +
                                     i % size_t(large.width) / 3];
    EXPECT_TRUE(saveArgbPng(
        testsupport::checkedOutput(std::filesystem::path(folder) / "menu_art.png"), large));
  }
}

}  // namespace
