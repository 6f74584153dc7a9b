/*
 * Tests that text and numbered screens draw where they should: glyph codes mapping to font
 * patterns, the text writer centring and wrapping lines in a box, button labels, the event and
 * inventory screens, the lives screen, and failures that leave no picture. The helpers build text
 * banks in the bank's own layout of offset words followed by texts, and rowText reads plane A back
 * as characters to compare whole rows at once. ScreenWorld builds a small ROM with pictures,
 * sprite banks and texts, and each screen test composes under a RomReadScope over that ROM.
 */
#include "render/text_screens.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/rom_builder.h"

namespace {

using render::Scene;
using Screen = sim::Simulation::Screen;
using Call = sim::Simulation::SpriteCall;

// A text bank of the given texts: one offset word per text, then the texts one after the other.
TextBank bankOf(const std::vector<std::vector<uint8_t>>& texts) {
  TextBank bank;
  // The first text begins right after the offset words, so two texts put the first at byte 4. Each
  // offset is written high byte first.
  size_t offset = 2 * texts.size();
  for (const auto& text : texts) {
    bank.push_back(uint8_t(offset >> 8));
    bank.push_back(uint8_t(offset));
    offset += text.size();
  }
  for (const auto& text : texts) bank.insert(bank.end(), text.begin(), text.end());
  return bank;
}

std::vector<uint8_t> bytesOf(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// A box header {left, right, first row} and its lines, the last ended by 00h.
std::vector<uint8_t> box(int left, int right, int row, const std::vector<std::string>& lines) {
  // Each header value is a word with a zero high byte, so the header is six bytes before the first
  // line.
  std::vector<uint8_t> out{0, uint8_t(left), 0, uint8_t(right), 0, uint8_t(row)};
  for (size_t i = 0; i < lines.size(); ++i) {
    out.insert(out.end(), lines[i].begin(), lines[i].end());
    // FFh separates the box's lines and 00h ends the box; the box test below relies on this,
    // adding its own bytes after the 00h.
    out.push_back(i + 1 == lines.size() ? 0x00 : 0xFF);
  }
  return out;
}

// The text drawn on a row of plane A as characters, '_' for an empty cell, reading the glyphs
// back from patterns counted from base.
std::string rowText(const Scene& scene, int row, int base) {
  std::string text;
  for (int c = 0; c < 64; ++c) {
    const Cell& cell = scene.planeA.at(c, row);
    char shown = '_';
    // A cell counts as drawn if either its pattern or its palette is non-zero. A drawn cell that
    // matches no printable code still shows as '_'.
    if (cell.pattern != 0 || cell.palette != 0) {
      for (unsigned code = 32; code < 127; ++code)
        if (render::glyphIndex(code) >= 0 && base + render::glyphIndex(code) == cell.pattern) {
          shown = char(code);
          break;
        }
    }
    text.push_back(shown);
  }
  while (!text.empty() && text.back() == '_') text.pop_back();
  return text;
}

TEST(Glyphs, CodesToFontPatterns) {
  struct Case {
    unsigned code;
    int index;
  };
  // The expectations make code 288 give the space's index and codes 31 and 176 give -1, which
  // marks no glyph.
  for (Case c : {Case{'a', 0}, Case{'z', 25}, Case{'A', 80}, Case{'Z', 105}, Case{'0', 119},
                 Case{'9', 118}, Case{' ', 30}, Case{',', 26}, Case{'?', 106}, Case{130, 110},
                 Case{174, 140}, Case{175, 0}, Case{31, -1}, Case{176, -1}, Case{288, 30}})
    EXPECT_EQ(render::glyphIndex(c.code), c.index) << c.code;
}

TEST(TextWriter, CentresWrapsAndShiftsOddLinesByHalfACell) {
  Scene scene;
  // Box 4..20 (width 16): 10 characters start at 4 + 3; 9 characters too, shifted half a cell;
  // 20 characters wrap after 16, the last 4 two rows lower.
  const TextBank bank = bankOf({bytesOf(std::string("abcdefghij\xFF") + "abcdefghi\xFF" +
                                        "abcdefghijklmnopqrst" + std::string(1, '\0') + "x")});
  // The glyphs' patterns are counted from 500, and no hints are given, so button letters stay as
  // written.
  render::TextWriter writer(scene, bank, 500, nullptr);
  writer.setBox(4, 20);
  // The 2 is the byte offset of the only text, just past its single offset word. The returned end
  // is the offset just after the 00h, which here is the trailing 'x'.
  const size_t end = writer.drawText(2, 3);
  EXPECT_FALSE(writer.failed());
  EXPECT_EQ(end, bank.size() - 1);
  // Width 16 minus 10 characters leaves 6, half is 3, so the line starts at column 4 + 3 = 7.
  // Lines are two rows apart because each glyph is two cells tall.
  EXPECT_EQ(rowText(scene, 3, 500), "_______abcdefghij");
  // Nine characters leave 7, an odd number: 7 / 2 = 3 gives column 7 again, and the missing half
  // cell comes from scrolling those rows by 4 pixels.
  EXPECT_EQ(rowText(scene, 5, 500), "_______abcdefghi");
  EXPECT_EQ(rowText(scene, 7, 500), "____abcdefghijklmnop");
  // The wrapped rest of 4 characters is centred on its own: (16 - 4) / 2 = 6, so it starts at
  // column 10.
  EXPECT_EQ(rowText(scene, 9, 500), "__________qrst");
  // The glyph's bottom half is 40 patterns below its top, both on palette line 1.
  EXPECT_EQ(scene.planeA.at(7, 4).pattern, 500 + 40);
  EXPECT_EQ(scene.planeA.at(7, 4).palette, 1);
  for (int r : {3, 4, 7, 8, 9, 10}) EXPECT_EQ(scene.hscrollRowsA[size_t(r)], 0) << r;
  // Only rows 5 and 6, the top and bottom halves of the odd line, carry the shift.
  for (int r : {5, 6}) EXPECT_EQ(scene.hscrollRowsA[size_t(r)], 4) << r;
}

TEST(TextWriter, LabelsReplaceTheButtonLettersOnlyWhereTheyNameAButton) {
  app::PadHints hints;
  hints.modern = true;
  hints.labelA = "Zz";
  hints.labelB = "q\x01";
  struct Case {
    const char* line;
    const char* shown;
  };
  // The cases pin which letters count as buttons: a lone letter after a space and before a space,
  // a comma or the line's end is replaced, while one at the line's start, before a full stop or
  // before another letter stays.
  const Case cases[] = {
      {"Press A to jump", "Press Zz to jump"},
      {"A jumps", "A jumps"},
      {"press A.", "press A."},
      {"press AB", "press AB"},
      {"A or B, then", "A or q?, then"},
      {"then B", "then q?"},
  };
  for (const Case& c : cases) {
    Scene scene;
    const TextBank bank = bankOf({bytesOf(std::string(c.line) + std::string(1, '\0'))});
    render::TextWriter writer(scene, bank, 0, &hints);
    writer.setBox(0, 38);
    writer.drawText(2, 0);
    const std::string shown = rowText(scene, 0, 0);
    // Centring moves each line's start, so the comparison begins at the first drawn cell.
    EXPECT_EQ(shown.substr(shown.find_first_not_of('_')), c.shown) << c.line;
  }
  // Art in the console's style keeps the letters.
  hints.modern = false;
  Scene scene;
  const TextBank bank = bankOf({bytesOf(std::string("Press A to jump") + std::string(1, '\0'))});
  render::TextWriter writer(scene, bank, 0, &hints);
  writer.setBox(0, 38);
  writer.drawText(2, 0);
  EXPECT_NE(rowText(scene, 0, 0).find("Press A to jump"), std::string::npos);
}

TEST(TextWriter, ATextWithoutItsEndOrWithAnUnknownCharacterFails) {
  Scene scene;
  // With no 00h the writer runs off the end of the bank and must report failure.
  const TextBank unterminated = bankOf({bytesOf("abc")});
  render::TextWriter first(scene, unterminated, 0, nullptr);
  first.setBox(0, 30);
  first.drawText(2, 0);
  EXPECT_TRUE(first.failed());

  // Byte 200 lies past the last code with a glyph, so it fails and logs where it read.
  const TextBank unknown = bankOf({std::vector<uint8_t>{'a', 200, 0}});
  render::TextWriter second(scene, unknown, 0, nullptr);
  second.setBox(0, 30);
  std::string log = testsupport::stderrOf([&] { second.drawText(2, 0); });
  EXPECT_TRUE(second.failed());
  EXPECT_NE(log.find("a character beyond the glyph table ($005626 + A8)"), std::string::npos);
}

// A small world of screens: an event screen (5) with a picture, two text boxes and a bank; the
// inventory with its banks and item table; the lives screen's bank.
struct ScreenWorld {
  ScreenWorld() {
    pictures[0x8000] = picture(4, 3, 5, 0x222);  // the event's picture
    pictures[render::kInventoryPicture] = picture(2, 2, 3, 0x444);
    pictures[0x9000] = picture(8, 8, 64, 0x666);    // sprites
    pictures[0xA000] = picture(40, 8, 320, 0x888);  // item graphics, 10 a row

    // Entry 5 of the event table points at the record at 1000h: the picture, the bank list, then
    // the text entry word at 1008h.
    rom.longs(render::kEventScreenTable + 4 * 5, {0x1000});
    rom.longs(0x1000, {0x8000, 0x1100});
    rom.words(0x1008, {1});  // text entry 1
    // FFFFFFFFh ends a bank list after its one bank.
    rom.longs(0x1100, {0x9000, 0x1200, 0xFFFFFFFF});
    rom.words(0x1200, {2, 0, 0, 2, 2, 0, 2, 0, 1, 1, 0xFFFF});
    rom.longs(render::kInventoryBankPicture, {0x9000, 0x1300, 0xA000});
    rom.words(0x1300, {1, 0, 0, 1, 1, 0xFFFF});
    // Item 0 shows text 2 ("apple") and item 1 text 3 ("pear").
    rom.words(render::kItemTable, {12, 2, 0, 3});  // items 0 and 1: {graphic, text entry}
    rom.words(render::kEmptySlotText, {4});
    rom.longs(render::kLivesBankList, {0x9000, 0x1400, 0xFFFFFFFF});
    rom.words(0x1400, {2, 0, 0, 1, 1, 0xFFFF});

    // Text 1 starts at 14 (six offset words and the 2 bytes of text 0). Its first box ends at
    // 26; the byte there is not 0, so the second box follows at 28; the 0 after it ends the text.
    std::vector<uint8_t> event = box(2, 12, 4, {"hello"});
    event.insert(event.end(), {1, 1});
    const std::vector<uint8_t> second = box(20, 30, 6, {"world"});
    event.insert(event.end(), second.begin(), second.end());
    event.push_back(0);
    // Entries 0 to 5: "x", the event's boxes, the two item names, the empty slot's text and the
    // area description used by the inventory test.
    texts = bankOf({bytesOf(std::string("x") + std::string(1, '\0')), event,
                    bytesOf(std::string("apple") + std::string(1, '\0')),
                    bytesOf(std::string("pear") + std::string(1, '\0')),
                    bytesOf(std::string("empty") + std::string(1, '\0')),
                    std::vector<uint8_t>{20, 'h', 'e', 'r', 'e', 0}});
  }

  static Picture picture(int width, int height, int patterns, uint16_t c0) {
    Picture p;
    p.width = width;
    p.height = height;
    for (int i = 0; i < 16; ++i) p.palette[size_t(i)] = uint16_t(c0 + i);
    // Names cycle through the patterns, so cell (3, 2) of a 4-wide picture is name 11, pattern 11
    // % 5.
    for (int i = 0; i < width * height; ++i) p.names.push_back(uint16_t(i % patterns));
    // The tests read every pattern byte back as the second argument: 1 here, 7 for the font and 3
    // for the hero.
    p.patterns = PatternSheet(size_t(patterns) * 64, 1);
    return p;
  }

  render::ScreenContext context() const {
    render::ScreenContext c;
    c.rom = &rom.view();
    c.pictures = &pictures;
    c.font = &font;
    c.texts = &texts;
    c.heroFrames = &hero;
    return c;
  }

  testsupport::RomBuilder rom;
  std::map<uint32_t, Picture> pictures;
  PatternSheet font = PatternSheet(160 * 64, 7);
  PatternSheet hero = PatternSheet(414 * 64, 3);
  TextBank texts;
  world::Area area;
};

class ScreenFixture : public testing::Test, public ScreenWorld {};

TEST_F(ScreenFixture, EventScreenPictureFontTextsAndSprites) {
  Scene scene;
  render::SpriteBank areaBank;
  areaBank.frames = {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}};
  Screen screen;
  screen.number = 5;
  screen.frames = {{Call{128, 128, 0, 0, 0}, Call{130, 128, 3, 0, 0}}};
  int next = 0;
  std::vector<uint16_t> palette(64, 0xDEAD);
  // ROM reads made while composing go through this scope over the builder's ROM.
  sim::RomReadScope scope(rom.view());
  ASSERT_TRUE(render::composeNumberedScreen(scene, areaBank, &area, screen, 0, context(), &next,
                                            palette.data()));
  // Picture: 5 patterns, plane B on line 1; the font from 5; the bank from 165.
  EXPECT_EQ(scene.planeB.at(3, 2).pattern, 11 % 5);
  EXPECT_EQ(scene.planeB.at(3, 2).palette, 1);
  EXPECT_EQ(scene.planeB.at(4, 0), Cell{});
  // The picture fills patterns 0 to 4 and the font starts at 5, so each sheet's fill value shows
  // where it landed.
  EXPECT_EQ(scene.patterns[64 * 4], 1);
  EXPECT_EQ(scene.patterns[64 * 5], 7);
  EXPECT_EQ(next, 165 + 4 + 1);
  EXPECT_EQ(palette[16], 0x222);
  EXPECT_EQ(palette[48], 0x666);
  EXPECT_EQ(palette[0], 0xDEAD);
  // Colours are masked with 0EEEh, dropping the low bit of each channel: 223h becomes 222h.
  EXPECT_EQ(scene.cram[17], 0x223 & 0x0EEE);
  EXPECT_EQ(scene.vscrollA, 0x07FC);
  EXPECT_TRUE(scene.rowScroll);
  // Both boxes: "hello" in 2..12 (d = 5, odd: shifted), "world" in 20..30.
  EXPECT_EQ(rowText(scene, 4, 5), "____hello");
  EXPECT_EQ(scene.hscrollRowsA[4], 4);
  EXPECT_EQ(rowText(scene, 6, 5), "______________________world");
  // Sprites: frame 0 is the screen's, frame 3 the area bank's (past the screen's two frames).
  ASSERT_EQ(scene.sprites.size(), 2u);
  EXPECT_EQ(scene.sprites[0].pattern, 165);
  EXPECT_EQ(scene.sprites[1].pattern, 4);
}

TEST_F(ScreenFixture, InventoryItemsEmptySlotAndDescription) {
  Scene scene;
  // A cell set before composing tests that the status bar's row is not cleared.
  scene.planeB.at(0, 25) = decodeCell(0x4790);  // under the status bar: kept
  area.description = 5;
  Screen screen;
  screen.number = 0;
  screen.carried = {1, -1, 0};
  sim::RomReadScope scope(rom.view());
  ASSERT_TRUE(
      render::composeNumberedScreen(scene, {}, &area, screen, 0, context(), nullptr, nullptr));
  // Carried slots run down the screen: item 1 on row 8, the empty slot (-1) on row 13, item 0 on
  // row 18, and the area's description on row 20.
  EXPECT_EQ(scene.planeB.at(0, 25), decodeCell(0x4790));
  EXPECT_NE(rowText(scene, 8, 3).find("pear"), std::string::npos);
  EXPECT_NE(rowText(scene, 13, 3).find("empty"), std::string::npos);
  EXPECT_NE(rowText(scene, 18, 3).find("apple"), std::string::npos);
  EXPECT_NE(rowText(scene, 20, 3).find("here"), std::string::npos);
  EXPECT_EQ(scene.cram[48], 0x888 & 0x0EEE);
}

TEST(Screens, FailuresLeaveNoPicture) {
  struct Case {
    const char* what;
    int64_t number;
    std::function<void(ScreenWorld&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"picture", 5, [](ScreenWorld& w) { w.pictures.erase(0x8000); },
       "screen picture 008000 is not an exported picture"},
      {"text", 5, [](ScreenWorld& w) { w.texts.resize(14 + 9); }, "screen 5 reads past its text"},
      {"rom", 5, [](ScreenWorld& w) { w.rom.view().exported[0x1008] = 0; },
       "screen 5 reads a ROM table that was not exported"},
      {"no record", 6, [](ScreenWorld&) {}, "reads a ROM table that was not exported"},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps one case's damage from reaching the next.
    ScreenWorld world;
    c.change(world);
    Scene scene;
    Screen screen;
    screen.number = c.number;
    sim::RomReadScope scope(world.rom.view());
    std::string log = testsupport::stderrOf([&] {
      EXPECT_FALSE(render::composeNumberedScreen(scene, {}, &world.area, screen, 0, world.context(),
                                                 nullptr, nullptr))
          << c.what;
    });
    EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
  }
}

TEST_F(ScreenFixture, LivesScreenNumbersRunTwoVblanksAhead) {
  Screen screen;
  screen.livesScreen = 1;
  screen.starsLeft = 407;
  // The shown value is each frame's first field, here 10 to 15.
  for (int64_t i = 0; i < 6; ++i) screen.livesFrames.push_back({10 + i, 5, 0});
  struct Case {
    size_t frame;
    int shown;
  };
  // Frame 0 shows entry 2 (12), two frames ahead; from frame 3 on the lookahead passes the last
  // entry and the last value, 15, stays.
  for (Case c : {Case{0, 12}, Case{3, 15}, Case{5, 15}, Case{99, 15}}) {
    Scene scene;
    // A non-zero window row tests that the lives screen clears it.
    scene.windowRow = 0x98;
    sim::RomReadScope scope(rom.view());
    ASSERT_TRUE(render::composeLivesScreen(scene, {}, screen, c.frame, context()));
    EXPECT_EQ(scene.planeA.at(22, 11), decodeCell(uint16_t(0xC780 + c.shown))) << c.frame;
    // The stars left, 407, are drawn one digit per cell on row 14 as 0C780h plus the digit.
    EXPECT_EQ(scene.planeA.at(21, 14), decodeCell(0xC784));
    EXPECT_EQ(scene.planeA.at(22, 14), decodeCell(0xC780));
    EXPECT_EQ(scene.planeA.at(23, 14), decodeCell(0xC787));
    EXPECT_EQ(scene.windowRow, 0);
    EXPECT_EQ(scene.patterns[64 * 1], 3);  // the hero's frame from pattern 1
  }
  Screen empty;
  Scene scene;
  // A screen without the lives data has nothing to draw, so composing fails.
  EXPECT_FALSE(render::composeLivesScreen(scene, {}, empty, 0, context()));
}

}  // namespace
