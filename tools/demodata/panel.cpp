// The status bar (panel digits, life icons and the bar's own art), the text screens' tall font,
// the minecart's pattern set and pattern_streams.json, which gives their pattern counts.
#include <nlohmann/json.hpp>
#include <string_view>

#include "art.h"
#include "glyphs.h"
#include "json_text.h"
#include "sprites.h"
#include "subgames.h"

namespace demodata {

namespace {

using Json = nlohmann::ordered_json;

enum Accent { kNone, kGrave, kAcute, kCircumflex, kDiaeresis, kTilde, kCedilla };

// Draws a 5 x 7 glyph into an 8 x 16 bitmap, nearly double height: its rows take 2, 1, 2, 2, 2,
// 1 and 1 pixel rows from row 0 on, with a shadow to the lower right, so that ink and shadow end
// by row 11. The screens draw their text 4 lines lower than its cells while the half-cell shift
// of a line moves whole 8-line rows of the screen: the last 4 rows of a glyph share a screen row
// with the next line, so only the cedilla reaches into them. A glyph with an accent is drawn from
// row 2 on with one row less (rows 0 and 1 hold the accent).
Bitmap tallGlyph(const char* const* rows, Accent accent) {
  static constexpr int kHeights[7] = {2, 1, 2, 2, 2, 1, 1};
  static constexpr int kAccentedHeights[7] = {1, 1, 2, 2, 1, 1, 1};
  const int* heights = accent == kNone || accent == kCedilla ? kHeights : kAccentedHeights;
  Bitmap b(8, 16);
  int top = accent == kNone || accent == kCedilla ? 0 : 2;
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (rows[r][c] != '#') continue;
      for (int k = 0; k < heights[r]; ++k) {
        int y = top + k;
        b.set(1 + c, y, 15);
        if (b.at(2 + c, y + 1) == 0) b.set(2 + c, y + 1, 1);
      }
    }
    top += heights[r];
  }
  switch (accent) {
    case kNone:
      break;
    case kGrave:
      b.set(2, 0, 15);
      b.set(3, 1, 15);
      break;
    case kAcute:
      b.set(4, 0, 15);
      b.set(3, 1, 15);
      break;
    case kCircumflex:
      b.set(3, 0, 15);
      b.set(2, 1, 15);
      b.set(4, 1, 15);
      break;
    case kDiaeresis:
      b.set(2, 1, 15);
      b.set(4, 1, 15);
      break;
    case kTilde:
      b.set(1, 1, 15);
      b.set(2, 0, 15);
      b.set(3, 1, 15);
      b.set(4, 0, 15);
      break;
    case kCedilla:
      b.set(3, 12, 15);
      b.set(2, 13, 15);
      break;
  }
  return b;
}

// The 80 glyphs in the order of the screens' glyph numbers.
std::vector<Bitmap> screenGlyphs() {
  std::vector<Bitmap> glyphs(80);
  auto lower = [](char c, Accent a = kNone) { return tallGlyph(glyphRows(c), a); };
  auto upper = [](char c, Accent a = kNone) { return tallGlyph(glyphRows(c), a); };
  auto other = [](char c) { return tallGlyph(glyphRows(c, true), kNone); };
  for (int i = 0; i < 26; ++i) {
    glyphs[i] = lower(static_cast<char>('a' + i));
    glyphs[40 + i] = upper(static_cast<char>('A' + i));
  }
  glyphs[26] = other(',');
  glyphs[27] = other('.');
  glyphs[28] = other('!');
  glyphs[29] = other('\'');
  glyphs[30] = other(' ');
  glyphs[31] = lower('a', kCircumflex);
  glyphs[32] = lower('a', kGrave);
  glyphs[33] = lower('e', kCircumflex);
  glyphs[34] = lower('e', kGrave);
  glyphs[35] = lower('o', kCircumflex);
  glyphs[36] = lower('a', kAcute);
  glyphs[37] = lower('i', kAcute);
  glyphs[38] = lower('o', kAcute);
  glyphs[39] = lower('u', kAcute);
  glyphs[66] = other('?');
  glyphs[67] = other('i');
  glyphs[68] = other('q');
  glyphs[69] = lower('u', kGrave);
  glyphs[70] = lower('e', kAcute);
  glyphs[71] = upper('N', kTilde);
  glyphs[72] = lower('c', kCedilla);
  glyphs[73] = lower('u', kDiaeresis);
  glyphs[74] = lower('o', kDiaeresis);
  glyphs[75] = lower('a', kDiaeresis);
  glyphs[76] = other('1');
  glyphs[77] = other('3');
  glyphs[78] = other('9');
  glyphs[79] = other('0');
  return glyphs;
}

// Panel patterns: the digits 0 to 9 (0..9), six plain ones (10..15), the empty and the full life
// icon (16, 17); status bar patterns in line 2's colours.
Sheet panelSheet() {
  Sheet sheet;
  for (char digit = '0'; digit <= '9'; ++digit) {
    const char* const* d = glyphRows(digit);
    Bitmap b(8, 8);
    b.fill(0, 0, 8, 8, 1);
    for (int r = 0; r < 7; ++r) {
      for (int c = 0; c < 5; ++c) {
        if (d[r][c] == '#') b.set(1 + c, r, 14);
      }
    }
    sheet.add(b.pattern(0, 0));
  }
  // Six plain cells of the bar's dark, then the empty life icon, which is the same: it is also
  // the cell the area scene puts in plane B under the bar, which the lives screen shows across its
  // bottom, so an empty slot shows nothing.
  Bitmap dark(8, 8);
  dark.fill(0, 0, 8, 8, 1);
  for (int k = 0; k < 7; ++k) sheet.add(dark.pattern(0, 0));
  // The full life icon.
  Bitmap life = dark;
  life.ellipse(4, 4.5, 3.2, 3.2, 3);
  life.set(3, 3, 6);
  life.set(5, 3, 6);
  life.set(4, 0, 12);
  life.set(5, 0, 13);
  sheet.add(life.pattern(0, 0));
  return sheet;
}

// The status bar's art and its 40 x 4 name table (pattern numbers of this sheet).
Sheet commonSheet(std::vector<uint16_t>& table) {
  Sheet sheet;
  auto add = [&](const Bitmap& b) { return sheet.add(b.pattern(0, 0)); };
  Bitmap fill(8, 8);
  fill.fill(0, 0, 8, 8, 1);
  int dark = add(fill);
  Bitmap top = fill, bottom = fill, left = fill, right = fill;
  top.fill(0, 2, 8, 2, 12);
  top.fill(0, 3, 8, 1, 11);
  bottom.fill(0, 4, 8, 2, 11);
  bottom.fill(0, 4, 8, 1, 12);
  left.fill(2, 0, 2, 8, 12);
  right.fill(4, 0, 2, 8, 11);
  int t = add(top), bo = add(bottom), l = add(left), r = add(right);
  Bitmap tl = fill, tr = fill, bl = fill, br = fill;
  tl.fill(2, 2, 6, 2, 12);
  tl.fill(2, 2, 2, 6, 12);
  tr.fill(0, 2, 6, 2, 12);
  tr.fill(4, 2, 2, 6, 11);
  bl.fill(2, 0, 2, 6, 12);
  bl.fill(2, 4, 6, 2, 11);
  br.fill(4, 0, 2, 6, 11);
  br.fill(0, 4, 6, 2, 11);
  int ctl = add(tl), ctr = add(tr), cbl = add(bl), cbr = add(br);
  // a small star before the score and a leaf before the lives
  Bitmap starIcon = fill;
  for (int k = 1; k < 7; ++k) {
    starIcon.set(k, 4, 13);
    starIcon.set(4, k, 13);
  }
  starIcon.set(4, 4, 15);
  int si = add(starIcon);
  Bitmap leafIcon = fill;
  leafIcon.ellipse(4, 4, 3, 2, 12);
  leafIcon.set(1, 6, 11);
  leafIcon.set(2, 5, 11);
  int li = add(leafIcon);
  // a vine along the middle of the bar, between the boxes
  Bitmap vine = fill;
  for (int x = 0; x < 8; ++x) vine.set(x, 4 + (x % 4 == 1 ? -1 : (x % 4 == 3 ? 1 : 0)), 11);
  int vi = add(vine);
  // Behind the damage bar's window: archery draws its gauge's eight cells there without priority
  // (7 x 6 pixels each, from sprite x 257 + 8k and y 337), so the window plane is open where they
  // lie but for their last column (the gaps between the panel's boxes, which the screens show
  // over another plane B), over the dark cell that the scene puts in plane B under the bar, and
  // hides whatever else passes below the playfield.
  Bitmap open = fill;
  open.fill(1, 1, 6, 6, 0);
  int opening = add(open);

  table.assign(160, static_cast<uint16_t>(dark));
  for (int c = 0; c < 40; ++c) {
    table[c] = static_cast<uint16_t>(t);
    table[120 + c] = static_cast<uint16_t>(bo);
  }
  for (int row = 1; row < 3; ++row) {
    table[40 * row] = static_cast<uint16_t>(l);
    table[40 * row + 39] = static_cast<uint16_t>(r);
  }
  table[0] = static_cast<uint16_t>(ctl);
  table[39] = static_cast<uint16_t>(ctr);
  table[120] = static_cast<uint16_t>(cbl);
  table[159] = static_cast<uint16_t>(cbr);
  table[80 + 2] = static_cast<uint16_t>(si);
  table[80 + 28] = static_cast<uint16_t>(li);
  for (int c = 11; c < 13; ++c) table[40 + c] = table[80 + c] = static_cast<uint16_t>(vi);
  for (int c = 26; c < 28; ++c) table[40 + c] = static_cast<uint16_t>(vi);
  for (int c = 16; c < 24; ++c) table[80 + c] = static_cast<uint16_t>(opening);
  return sheet;
}

bool writePanel(Output& out) {
  Sheet panel = panelSheet();
  if (!panel.write(out, "assets/graphics/panel_patterns.png", heroLine())) return false;

  std::vector<uint16_t> table;
  Sheet common = commonSheet(table);
  if (!common.write(out, "assets/graphics/ovoro_common.png", heroLine())) return false;
  Json commonDoc;
  commonDoc["count"] = common.size();
  commonDoc["table"] = table;
  if (!out.write("assets/graphics/ovoro_common.json", jsonText(commonDoc))) return false;

  // The tall font: glyph g's top half in pattern g (g < 40) or g + 40, its bottom half 40 on.
  std::vector<Bitmap> glyphs = screenGlyphs();
  Sheet font;
  std::vector<Pattern> patterns(160);
  for (int g = 0; g < 80; ++g) {
    int topAt = g < 40 ? g : g + 40;
    patterns[topAt] = glyphs[g].pattern(0, 0);
    patterns[topAt + 40] = glyphs[g].pattern(0, 8);
  }
  for (const Pattern& p : patterns) font.add(p);
  Line fontColours = heroLine();
  if (!font.write(out, "assets/graphics/portrait_frame_patterns.png", fontColours)) return false;

  Sheet minecart = minecartSheet();
  if (!minecart.write(out, "assets/graphics/sub4_patterns.png", minecartLine())) return false;

  Json streams;
  streams["panel_patterns"] = panel.size();
  streams["portrait_frame_patterns"] = font.size();
  streams["sub4_patterns"] = minecart.size();
  return out.write("assets/graphics/pattern_streams.json", jsonText(streams));
}

Registration reg("panel", 30, writePanel);

}  // namespace

}  // namespace demodata
