// The front end's pictures and ROM tables: the title (logo, the spinning cloud of dots, its
// sprites and the code sequence), the language menu (emblems that break into pieces, the
// highlight bar), the code menu, the front end's palettes, the game-over picture and the art the
// pause menu borrows (the parchment, the small font and its character table).
#include <string>
#include <vector>

#include "glyphs.h"
#include "parchment.h"
#include "picture.h"
#include "rom.h"
#include "sprites.h"
#include "subgames.h"
#include "world_content.h"

namespace demodata {

namespace {

constexpr uint32_t kTitlePicture = 0x01665A;
constexpr uint32_t kMenuPicture = 0x06633E;
constexpr uint32_t kGameOverPicture = 0x07276E;
constexpr uint32_t kParchmentPicture = 0x071804;
constexpr uint32_t kSmallFontPicture = 0x0671C4;
constexpr uint32_t kMenuThingsPicture = 0x05DE00;
constexpr uint32_t kTitleThingsPicture = 0x05DF00;
constexpr uint32_t kMenuBankList = 0x680EC;
constexpr uint32_t kCodeMenuBankList = 0x6811C;
constexpr uint32_t kTitleBankList = 0x15D62;
constexpr uint32_t kFrontEndSelections = 0x52000;

// The front end's sprite colours (line 3 of the menus and of the title): 1 outline, 2-6 the
// emblems' fields, 7-11 their borders, 12 the bar, 13 the bar's edge, 14 light, 15 white.
Line menuSpriteLine() {
  return {0,
          cram(0, 0, 0),
          cram(0, 4, 4),
          cram(2, 1, 6),
          cram(6, 1, 1),
          cram(7, 4, 0),
          cram(1, 5, 2),
          cram(0, 2, 2),
          cram(1, 0, 3),
          cram(3, 0, 0),
          cram(4, 2, 0),
          cram(0, 2, 1),
          cram(7, 6, 2),
          cram(5, 3, 0),
          cram(7, 7, 5),
          cram(7, 7, 7)};
}

// The emblem of each language: its letter (E, F, D, C for Castellano, I) on a field of its own
// colour (teal, blue, red, orange, green) with a border, 8 x 6 pieces of 5 x 4 pixels. Three
// arms with gaps between them need five rows, so the letters stand on the emblem's lower edge,
// in place of the border under them (in the four rows inside the border an E's middle arm met its
// foot, and the arms ran into the border on the right: it read as a G). They are four pieces wide
// with a column of the field on each side.
const char* const kEmblemLetters[5][5] = {
    {"####", "#...", "###.", "#...", "####"},  // E
    {"####", "#...", "###.", "#...", "#..."},  // F
    {"###.", "#..#", "#..#", "#..#", "###."},  // D
    {".###", "#...", "#...", "#...", ".###"},  // C
    {"####", ".##.", ".##.", ".##.", "####"},  // I
};

// The colour number (of the menu sprite line) of each of the 48 pieces of a language's emblem.
std::vector<int> emblemPieces(int language) {
  std::vector<int> pieces(48);
  for (int i = 0; i < 48; ++i) {
    int c = i % 8, r = i / 8;
    int colour = 2 + language;                                        // the field
    if (r == 0 || r == 5 || c == 0 || c == 7) colour = 7 + language;  // the border
    int lc = c - 2;  // the letter: columns 2..5, rows 1..5
    if (lc >= 0 && lc < 4 && r >= 1 && kEmblemLetters[language][r - 1][lc] == '#') colour = 15;
    pieces[i] = colour;
  }
  return pieces;
}

// The piece frame (before the +7 the menu adds) of a colour: colours 2..11 and 15 map onto 0..10
// and 11; frames 16..18 (23..25 once shifted) are the bar's.
int pieceFrameOfColour(int colour) {
  return colour == 15 ? 0 : colour - 1;
}

Bitmap emblem(int language) {
  Bitmap b(40, 24);
  std::vector<int> pieces = emblemPieces(language);
  for (int i = 0; i < 48; ++i) b.fill((i % 8) * 5, (i / 8) * 4, 5, 4, pieces[i]);
  return b;
}

Bitmap piece(int colour) {
  Bitmap b(8, 8);
  b.fill(0, 0, 5, 4, colour);
  return b;
}

// The cursor bar is a sprite, drawn over the menus' text (which has no priority): it underlines
// the chosen row, two lines thick in the gap under the row's letters, with short ends. A piece is
// three cells high and its line sits on its 17th and 18th lines: the pause menu draws it 3 lines
// above the top of a 16-line row, which puts the line 13 lines below that top, where the
// language menu's rows and the code menu's bar rows put it too.
constexpr int kBarLineTop = 16;

Bitmap barPiece(int part) {
  Bitmap b(8, 24);
  const int from = part == 0 ? 2 : 0;
  const int to = part == 2 ? 6 : 8;
  b.fill(from, kBarLineTop, to - from, 1, 13);
  b.fill(from, kBarLineTop + 1, to - from, 1, 12);
  return b;
}

Bitmap diamond(bool bright) {
  Bitmap b(16, 16);
  for (int y = 0; y < 16; ++y) {
    int w = y < 8 ? y : 15 - y;
    for (int x = 8 - w; x < 8 + w; ++x) b.set(x, y, bright ? 14 : 12);
  }
  return b;
}

Bitmap dotOf(int size) {
  Bitmap b(8, 8);
  b.ellipse(4, 4, size * 0.5 + 0.5, size * 0.5 + 0.5, size >= 3 ? 15 : 14);
  return b;
}

Bitmap twinkle(int phase) {
  Bitmap b(16, 16);
  int r = 2 + phase * 2;
  for (int k = -r; k <= r; ++k) {
    b.set(8 + k, 8, 14);
    b.set(8, 8 + k, 14);
  }
  b.ellipse(8, 8, 1.5 + phase * 0.5, 1.5 + phase * 0.5, 15);
  return b;
}

// The title's sprites: 1..4 the cloud's dots by nearness, 5..8 a twinkling star. The list is
// made once with the picture and kept for the ROM writer.
std::vector<Selection> titleSelectionList(PictureBuilder* things = nullptr) {
  static std::vector<Selection> list;
  if (things) {
    list.clear();
    list.push_back(things->place(3, 1, 1, dotOf(1)));
    for (int size = 1; size <= 4; ++size) list.push_back(things->place(3, 1, 1, dotOf(size)));
    for (int phase = 0; phase < 4; ++phase) list.push_back(things->place(3, 2, 2, twinkle(phase)));
  }
  return list;
}

void addPalettes() {
  // 16-word palettes from 13852h: the front end's line 0 (by picture source), line 2 and the
  // menus' sprite lines.
  const Line hero = heroLine();
  const Line menu = menuSpriteLine();
  Line dusk{0,
            cram(0, 0, 1),
            cram(1, 1, 3),
            cram(2, 2, 4),
            cram(3, 3, 5),
            cram(5, 4, 5),
            cram(7, 6, 4),
            cram(7, 7, 6),
            cram(2, 1, 2),
            cram(3, 2, 3),
            cram(5, 4, 4),
            cram(1, 3, 2),
            cram(2, 5, 3),
            cram(7, 6, 2),
            cram(7, 7, 5),
            cram(7, 7, 7)};
  Line dawn{0,
            cram(1, 0, 0),
            cram(3, 1, 1),
            cram(5, 2, 2),
            cram(6, 4, 3),
            cram(7, 6, 4),
            cram(7, 7, 6),
            cram(7, 7, 7),
            cram(2, 2, 1),
            cram(4, 3, 2),
            cram(5, 5, 3),
            cram(1, 3, 1),
            cram(2, 5, 2),
            cram(7, 6, 2),
            cram(7, 7, 5),
            cram(7, 7, 7)};
  std::vector<Line> palettes(15, dusk);
  palettes[0] = puzzleLine();    // 13852h: the swap puzzle's sprites
  palettes[1] = dusk;            // 13872h: the language menu and the title
  palettes[2] = minecartLine();  // 13892h: the minecart's track (and the code menu)
  palettes[3] = dawn;            // 138B2h: the minecart's second line
  palettes[4] = seaLine();       // 138D2h: the sea's trench (and the story)
  for (int v = 0; v < 4; ++v)
    palettes[static_cast<size_t>(5 + v)] = seaBackdropLines()[static_cast<size_t>(v)];
  palettes[11] = towerSpriteLine();  // 139B2h: the tower's sprites
  palettes[12] = menu;               // 139D2h: the language menu's sprites
  palettes[13] = hero;               // 139F2h: line 2 of the front end
  palettes[14] = menu;               // 13A12h: the code menu's sprites
  Bytes run;
  for (const Line& l : palettes) {
    for (uint16_t w : l) run.word(w);
  }
  Rom::get().addRun("front_end_palettes", 0x13852, "the front end's colour lines", run);
}

bool writeMenus(Output& out) {
  // The menus' sprites (bank list 680ECh): 1..5 the emblems, 7.. the pieces, 23..25 the bar,
  // 26 and 27 the code menu's blinking marks.
  PictureBuilder things("menu_things", kMenuThingsPicture, 32);
  std::vector<Selection> list(28, Selection{3, 0, 0, 0, 0});
  for (int lang = 0; lang < 5; ++lang) list[1 + lang] = things.place(3, 5, 3, emblem(lang));
  for (int colour = 2; colour <= 11; ++colour) {
    list[7 + pieceFrameOfColour(colour)] = things.place(3, 1, 1, piece(colour));
  }
  list[7 + pieceFrameOfColour(15)] = things.place(3, 1, 1, piece(15));
  for (int part = 0; part < 3; ++part) list[23 + part] = things.place(3, 1, 3, barPiece(part));
  list[26] = things.place(3, 2, 2, diamond(false));
  list[27] = things.place(3, 2, 2, diamond(true));
  if (!things.write(out, menuSpriteLine())) return false;

  Bytes bank;
  bank.longWord(kMenuThingsPicture).longWord(kFrontEndSelections).longWord(0xFFFFFFFF);
  Rom::get().addRun("menu_bank", kMenuBankList, "the language menu, the code menu, the pause menu",
                    bank);
  Bytes selections;
  appendSelections(selections, list);
  uint32_t titleSelections = kFrontEndSelections + static_cast<uint32_t>(selections.size());
  appendSelections(selections, titleSelectionList());
  Rom::get().addRun("front_end_selections", kFrontEndSelections, "the front end's sprite frames",
                    selections);
  Bytes titleBank;
  titleBank.longWord(kTitleThingsPicture).longWord(titleSelections).longWord(0xFFFFFFFF);
  Rom::get().addRun("title_bank", kTitleBankList, "the title", titleBank);
  // The code menu's second list holds nothing of its own.
  Bytes second;
  second.longWord(0xFFFFFFFF);
  Rom::get().addRun("code_menu_bank", kCodeMenuBankList, "the code menu", second);

  // The language menu: bar widths (8-pixel units) and the emblems' pieces.
  Bytes widths;
  widths.words({9, 10, 9, 12, 10});
  Rom::get().addRun("language_bars", 0x12C2A, "the language menu", widths);
  std::vector<uint8_t> pieces;
  for (int lang = 0; lang < 5; ++lang) {
    for (int colour : emblemPieces(lang))
      pieces.push_back(static_cast<uint8_t>(pieceFrameOfColour(colour)));
  }
  Rom::get().addBlock(0x12E1E, pieces);

  // The code menu: the sub-game of each row, the bars' widths and heights, the marks' blinking.
  Bytes games, barWidths, barRows, marks;
  games.words({0, 1, 2, 4, 5, 9});
  barWidths.words({14, 18, 10, 15, 10, 12, 17});
  // The bars stand 197 lines below these values (sprite lines: the screen's top is line 128), so
  // that their line, kBarLineTop lines down a piece, lies 13 lines below the top of the row's
  // letters (screen line 80 + 16 row), in the gap to the next row.
  for (int row = 0; row < 7; ++row) barRows.word(128 + 80 + 16 * row + 13 - kBarLineTop - 197);
  for (int k = 0; k < 16; ++k) marks.word(k < 8 ? 26 : 27);
  Rom::get().addRun("code_menu_games", 0x130D2, "the code menu", games);
  Rom::get().addRun("code_menu_bar_widths", 0x131EE, "the code menu", barWidths);
  Rom::get().addRun("code_menu_bar_rows", 0x131FC, "the code menu", barRows);
  Rom::get().addRun("code_menu_marks", 0x132CE, "the code menu", marks);

  // The menus' banner.
  // Nine cell rows; the language menu's first row (cell row 13) comes one text row under it. The
  // two words stand inside the green edge with a band of the blue field round each: the name in
  // white over its orange shadow, and under it, centred, QUEST in gold over a black shadow, both
  // light on the dark blue.
  constexpr int kBannerWidth = 192, kBannerHeight = 72, kEdge = 3;
  Bitmap banner(kBannerWidth, kBannerHeight);
  for (int y = 0; y < kBannerHeight; ++y) {
    for (int x = 0; x < kBannerWidth; ++x) {
      const bool edge =
          x < kEdge || y < kEdge || x >= kBannerWidth - kEdge || y >= kBannerHeight - kEdge;
      banner.set(x, y, edge ? 6 : 3);
    }
  }
  // A word of n glyphs at scale s is 6 s n - s wide; the shadow adds s / 2 + 1 right and below.
  drawLettering(banner, 21, 7, "OVORO", 5, 15, 5);        // rows 7 to 44
  drawLettering(banner, 96 - 29, 50, "QUEST", 2, 12, 1);  // rows 50 to 65
  PictureBuilder menuPic("menu_banner", kMenuPicture, 24);
  menuPic.fill(banner);
  return menuPic.write(out, menuSpriteLine());
}

// The title's ground: the backdrop's hills stop 24 cell rows down, so the logo's picture paints
// the four rows under them with a meadow in front of the hills (grass with a light edge and
// tufts rising into the hills' dark green, roots hanging into brown soil, a few grey stones). Grass
// and soil repeat every 64 pixels, so they cost few patterns. Colours of the logo's own line: 2-4
// browns, 7-9 greens (7 the hills' own darkest green), 11 and 14 the stones.
constexpr int kGroundTop = 192;

void drawTitleGround(Bitmap& logo) {
  // A number in 0..255 for each pixel of a 64-pixel-wide repeat.
  auto noise = [](int x, int y) {
    uint32_t h = static_cast<uint32_t>(x & 63) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h ^ (h >> 16)) & 0xFFu;
  };
  for (int x = 0; x < logo.width; ++x) {
    // Tufts of 0 to 3 pixels over the grass's edge, roots of 0 to 2 under its foot.
    const uint32_t n = noise(x, 0);
    const int tuft = n < 40 ? 3 : (n < 100 ? 2 : (n < 150 ? 1 : 0));
    const int root = n % 7 == 0 ? 2 : (n % 5 == 0 ? 1 : 0);
    const int edge = kGroundTop + 3;
    const int foot = kGroundTop + 11 + root;
    for (int y = kGroundTop; y < logo.height; ++y) {
      int colour = 7;  // the hills' dark green behind the tufts
      const uint32_t s = noise(x, y);
      if (y >= edge - tuft && y < foot) {
        colour = y == edge - tuft || s < 12 ? 9 : 8;
      } else if (y == foot) {
        colour = 7;
      } else if (y > foot) {
        colour = s < 28 ? 2 : (s < 36 ? 4 : 3);
      }
      logo.set(x, y, colour);
    }
  }
  // Stones in the soil: light grey with a lavender underside and a dark rim.
  struct Stone {
    int x, y, rx, ry;
  };
  for (const Stone& s : {Stone{22, 214, 6, 4}, Stone{71, 220, 4, 3}, Stone{138, 212, 5, 3},
                         Stone{196, 218, 7, 4}, Stone{251, 211, 4, 3}, Stone{300, 219, 5, 3}}) {
    logo.ellipse(s.x, s.y, s.rx + 1, s.ry + 1, 2);
    logo.ellipse(s.x, s.y, s.rx, s.ry, 11);
    logo.ellipse(s.x - 1, s.y - 1, s.rx - 1, s.ry - 1, 14);
  }
}

bool writeTitle(Output& out) {
  // The logo over area 0's backdrop, with the ground below the backdrop.
  Bitmap logo(320, 224);
  drawTitleGround(logo);
  drawLettering(logo, 41, 24, "OVORO", 8, 15, 1);
  drawLettering(logo, 115, 96, "QUEST", 3, 12, 1);
  for (int x = 40; x < 280; ++x) {
    logo.set(x, 88, 13);
    logo.set(x, 89, 12);
  }
  Line logoColours{0,
                   cram(1, 0, 1),
                   cram(2, 1, 0),
                   cram(4, 2, 0),
                   cram(6, 3, 0),
                   cram(7, 5, 1),
                   cram(7, 6, 3),
                   cram(1, 3, 1),
                   cram(2, 5, 1),
                   cram(4, 7, 2),
                   cram(3, 3, 6),
                   cram(5, 5, 7),
                   cram(7, 6, 1),
                   cram(7, 7, 4),
                   cram(6, 6, 6),
                   cram(7, 6, 2)};
  PictureBuilder title("title_logo", kTitlePicture, 40);
  title.fill(logo);
  if (!title.write(out, logoColours)) return false;

  PictureBuilder things("title_things", kTitleThingsPicture, 32);
  titleSelectionList(&things);
  if (!things.write(out, menuSpriteLine())) return false;

  // The cloud: five rows of 32 columns read from 15C60h + 64 r - 2 c, a ring of dots spelling
  // the name around a drum.
  const char* word = "OVORO";
  std::vector<int> grid(5 * 32, 0);
  for (int k = 0; k < 5; ++k) {
    const char* const* rows = glyphRows(word[k]);
    for (int r = 0; r < 5; ++r) {
      for (int c = 0; c < 5; ++c) {
        // squeeze the 7 rows into 5
        int gr = r * 6 / 4;
        if (rows[gr][c] == '#') grid[r * 32 + k * 6 + c + 1] = 1;
      }
    }
  }
  std::vector<uint8_t> cloud(320, 0);
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 32; ++c) {
      uint32_t at = 0x15C60 + 64 * r - 2 * c - 0x15C22;
      if (grid[r * 32 + c]) cloud[at + 1] = 1;
    }
  }
  Rom::get().addBlock(0x15C22, cloud);

  // The title's wave: 512 words around 128.
  Bytes wave;
  for (int i = 0; i < 512; ++i) {
    double v = 128.0 + 127.0 * sine(i / 512.0);
    wave.word(static_cast<int64_t>(v + 0.5));
  }
  Rom::get().addRun("title_table", 0x15822, "the title's cloud", wave);

  // The code sequence: A, B, C, UP, DOWN, C, then the end mark.
  Rom::get().addBlock(0x151C0, {0x40, 0x10, 0x20, 0x01, 0x02, 0x20, 0xFF, 0x00});
  return true;
}

bool writeGameOver(Output& out) {
  // Game over: a night sky in three bands over still hills, 32 cells wide (it repeats).
  Bitmap sky(256, 208);
  for (int y = 0; y < 208; ++y) {
    for (int x = 0; x < 256; ++x) {
      int c = y < 24 ? 1 : (y < 56 ? 2 : (y < 80 ? 3 : 4));
      if (y < 80 && (x * 13 + y * 7) % 97 == 0) c = 15;
      sky.set(x, y, c);
    }
  }
  for (int x = 0; x < 256; ++x) {
    int top = 96 + static_cast<int>(10 * sine(x / 128.0)) + static_cast<int>(4 * sine(x / 37.0));
    for (int y = top; y < 208; ++y) sky.set(x, y, y == top ? 7 : (y < top + 8 ? 6 : 5));
  }
  Line night{0,
             cram(0, 0, 1),
             cram(0, 0, 2),
             cram(1, 1, 3),
             cram(1, 1, 4),
             cram(0, 1, 0),
             cram(1, 2, 1),
             cram(2, 3, 1),
             0,
             0,
             0,
             0,
             0,
             0,
             0,
             cram(7, 7, 6)};
  PictureBuilder gameOver("game_over", kGameOverPicture, 32);
  gameOver.fill(sky);
  if (!gameOver.write(out, night)) return false;

  return true;
}

bool writeMenuArt(Output& out) {
  // The parchment of the pause menu's boxes: 40 x 24 cells.
  Bitmap sheet = parchment(320, 192, false);
  Line colours = parchmentLine();
  PictureBuilder parchmentPic("parchment", kParchmentPicture, 40);
  parchmentPic.fill(sheet);
  if (!parchmentPic.write(out, colours)) return false;

  // The small font: 40 patterns, 1..26 A to Z, 27..36 the digits, 37 '.', 38 ',', 39 '!'.
  const char* order = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!";
  Bitmap font(320, 8);
  for (int i = 1; i < 40; ++i) {
    const char* const* rows = glyphRows(order[i], i >= 37);
    if (!rows) continue;
    for (int r = 0; r < 7; ++r) {
      for (int c = 0; c < 5; ++c) {
        if (rows[r][c] == '#') font.set(i * 8 + 1 + c, r, 15);
      }
    }
  }
  // Its colours are the ending's, where the credits stand on the blue sky in pale gold (the
  // pause menu and the opening draw its glyphs in colours of their own).
  PictureBuilder fontPic("small_font", kSmallFontPicture, 40);
  fontPic.fill(font);
  Line creditsColours{};
  creditsColours[15] = cram(7, 7, 4);
  if (!fontPic.write(out, creditsColours)) return false;
  // The character table from 13600h: the small font's pattern of each character code up to
  // 5Bh (capitals, digits and signs; the texts are folded to capitals). The credits' text
  // follows it at 1365Ch.
  std::vector<uint8_t> codes(0x5C, 0);
  for (int i = 1; i < 40; ++i)
    codes[static_cast<unsigned char>(order[i])] = static_cast<uint8_t>(i);
  Rom::get().addBlock(0x13600, codes);
  return true;
}

bool writeFrontEnd(Output& out) {
  addPalettes();
  return writeTitle(out) && writeMenus(out) && writeGameOver(out) && writeMenuArt(out);
}

Registration reg("frontend", 35, writeFrontEnd);

}  // namespace

}  // namespace demodata
