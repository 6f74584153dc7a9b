#include "tiles.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "sprites.h"
#include "subgames.h"
#include "world_content.h"

namespace demodata {

namespace {

// Colour-line layout of the area tiles (line 0):
//   0 clear, 1 outline, 2-4 ground (dark to light), 5-7 surface (grass, carpet, moss),
//   8-10 stone, 11-12 wood, 13 accent, 14 light, 15 white.
// Backdrop (line 1): 0 clear, 1-4 sky or wall from the top down, 5-7 far shapes, 8-10 near
// shapes, 11-12 clouds or lamps, 13-15 details; outdoors on turf (see turfCell) 8-10 are the
// grass and 13-15 the soil.
struct ThemeColours {
  int ground[3][3];
  int surface[3][3];
  int stone[3][3];
  int wood[2][3];
  int accent[3];
  int sky[4][3];
  int far[3][3];
  int near[3][3];
  int cloud[2][3];
};

const ThemeColours& coloursOf(Theme theme) {
  static const ThemeColours burrow{{{2, 1, 0}, {4, 2, 1}, {5, 3, 2}},
                                   {{3, 1, 1}, {5, 2, 1}, {6, 3, 2}},
                                   {{2, 2, 2}, {4, 3, 3}, {6, 5, 4}},
                                   {{3, 1, 0}, {5, 3, 1}},
                                   {7, 6, 1},
                                   {{1, 0, 0}, {2, 1, 0}, {2, 1, 1}, {3, 2, 1}},
                                   {{3, 2, 1}, {4, 2, 1}, {5, 3, 2}},
                                   {{2, 1, 1}, {3, 2, 1}, {4, 3, 2}},
                                   {{7, 5, 2}, {7, 7, 4}}};
  static const ThemeColours meadow{{{2, 1, 0}, {4, 2, 1}, {5, 4, 2}},
                                   {{1, 3, 0}, {2, 5, 1}, {4, 7, 2}},
                                   {{3, 3, 2}, {5, 5, 4}, {6, 6, 6}},
                                   {{3, 1, 0}, {5, 3, 1}},
                                   {7, 3, 5},
                                   {{2, 4, 7}, {3, 5, 7}, {4, 6, 7}, {5, 7, 7}},
                                   {{2, 4, 4}, {3, 5, 4}, {4, 6, 5}},
                                   {{1, 3, 1}, {2, 4, 1}, {3, 5, 2}},
                                   {{6, 6, 7}, {7, 7, 7}}};
  static const ThemeColours forest{{{1, 1, 0}, {3, 2, 1}, {4, 3, 1}},
                                   {{0, 2, 0}, {1, 4, 1}, {3, 5, 1}},
                                   {{2, 2, 2}, {4, 4, 3}, {5, 5, 5}},
                                   {{2, 1, 0}, {4, 2, 1}},
                                   {7, 6, 2},
                                   {{1, 3, 3}, {2, 4, 4}, {3, 5, 4}, {4, 6, 5}},
                                   {{0, 2, 1}, {1, 3, 1}, {2, 4, 2}},
                                   {{0, 1, 0}, {1, 2, 1}, {1, 3, 1}},
                                   {{5, 6, 5}, {6, 7, 6}}};
  static const ThemeColours cave{{{1, 1, 2}, {2, 2, 3}, {3, 3, 4}},
                                 {{2, 3, 4}, {3, 4, 5}, {4, 5, 6}},
                                 {{2, 2, 3}, {3, 3, 4}, {5, 5, 6}},
                                 {{3, 2, 1}, {5, 3, 2}},
                                 {2, 6, 7},
                                 {{0, 0, 1}, {1, 1, 1}, {1, 1, 2}, {2, 2, 2}},
                                 {{1, 1, 2}, {2, 2, 3}, {3, 3, 3}},
                                 {{1, 1, 1}, {2, 1, 2}, {3, 2, 3}},
                                 {{2, 5, 6}, {4, 7, 7}}};
  static const ThemeColours lake{{{1, 2, 2}, {2, 3, 3}, {3, 4, 4}},
                                 {{1, 3, 2}, {2, 5, 3}, {3, 6, 4}},
                                 {{2, 3, 3}, {4, 5, 5}, {5, 6, 6}},
                                 {{3, 2, 1}, {5, 3, 2}},
                                 {7, 7, 3},
                                 {{0, 2, 5}, {1, 3, 6}, {2, 4, 6}, {3, 5, 7}},
                                 {{0, 1, 4}, {1, 2, 5}, {2, 3, 5}},
                                 {{0, 1, 2}, {0, 2, 3}, {1, 3, 4}},
                                 {{5, 6, 7}, {6, 7, 7}}};
  static const ThemeColours castle{{{1, 1, 1}, {3, 2, 3}, {4, 3, 4}},
                                   {{3, 0, 1}, {5, 1, 2}, {6, 2, 3}},
                                   {{2, 2, 3}, {4, 4, 5}, {6, 6, 6}},
                                   {{3, 1, 1}, {5, 3, 2}},
                                   {7, 6, 2},
                                   {{1, 0, 1}, {1, 1, 2}, {2, 1, 2}, {2, 2, 3}},
                                   {{2, 1, 2}, {3, 2, 3}, {4, 3, 4}},
                                   {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}},
                                   {{7, 5, 1}, {7, 7, 3}}};
  static const ThemeColours sky{{{3, 3, 4}, {5, 5, 6}, {6, 6, 7}},
                                {{5, 6, 7}, {6, 7, 7}, {7, 7, 7}},
                                {{3, 3, 4}, {5, 5, 6}, {6, 6, 7}},
                                {{4, 2, 1}, {6, 4, 2}},
                                {7, 5, 0},
                                {{3, 5, 7}, {4, 6, 7}, {5, 6, 7}, {6, 7, 7}},
                                {{5, 6, 7}, {6, 6, 7}, {7, 7, 7}},
                                {{4, 5, 6}, {5, 6, 7}, {6, 7, 7}},
                                {{7, 7, 7}, {6, 7, 7}}};
  static const ThemeColours ruins{{{3, 2, 1}, {5, 4, 2}, {6, 5, 3}},
                                  {{4, 4, 1}, {6, 5, 2}, {7, 6, 3}},
                                  {{3, 3, 2}, {5, 4, 3}, {6, 6, 5}},
                                  {{3, 1, 0}, {5, 3, 1}},
                                  {1, 5, 3},
                                  {{5, 4, 6}, {6, 5, 6}, {7, 6, 5}, {7, 6, 4}},
                                  {{4, 3, 3}, {5, 4, 3}, {6, 5, 4}},
                                  {{3, 2, 1}, {4, 3, 2}, {5, 4, 2}},
                                  {{7, 7, 6}, {7, 6, 6}}};
  switch (theme) {
    case Theme::kBurrow:
      return burrow;
    case Theme::kMeadow:
      return meadow;
    case Theme::kForest:
      return forest;
    case Theme::kCave:
      return cave;
    case Theme::kLake:
      return lake;
    case Theme::kCastle:
      return castle;
    case Theme::kSky:
      return sky;
    case Theme::kRuins:
      return ruins;
  }
  return meadow;
}

uint16_t c3(const int* rgb) {
  return cram(rgb[0], rgb[1], rgb[2]);
}

Line tileLine(const ThemeColours& t) {
  Line l{};
  l[0] = 0;
  l[1] = cram(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    l[2 + i] = c3(t.ground[i]);
    l[5 + i] = c3(t.surface[i]);
    l[8 + i] = c3(t.stone[i]);
  }
  l[11] = c3(t.wood[0]);
  l[12] = c3(t.wood[1]);
  l[13] = c3(t.accent);
  l[14] = cram(7, 7, 5);
  l[15] = cram(7, 7, 7);
  return l;
}

Line backdropLine(const ThemeColours& t) {
  Line l{};
  for (int i = 0; i < 4; ++i) l[1 + i] = c3(t.sky[i]);
  for (int i = 0; i < 3; ++i) {
    l[5 + i] = c3(t.far[i]);
    l[8 + i] = c3(t.near[i]);
  }
  l[11] = c3(t.cloud[0]);
  l[12] = c3(t.cloud[1]);
  l[13] = c3(t.accent);
  l[14] = cram(7, 7, 5);
  l[15] = cram(7, 7, 7);
  return l;
}

// A colour word moved towards another colour by f/8, and darkened.
uint16_t blend(uint16_t a, uint16_t b, int f) {
  auto comp = [](uint16_t w, int shift) { return (w >> shift) & 7; };
  int r = comp(a, 1) + (comp(b, 1) - comp(a, 1)) * f / 8;
  int g = comp(a, 5) + (comp(b, 5) - comp(a, 5)) * f / 8;
  int bl = comp(a, 9) + (comp(b, 9) - comp(a, 9)) * f / 8;
  return cram(r, g, bl);
}

// A colour word's lightness as the eye weighs its components (green most, blue least).
int lightness(uint16_t w) {
  return 3 * ((w >> 1) & 7) + 6 * ((w >> 5) & 7) + ((w >> 9) & 7);
}

// The four times of day of an outdoor backdrop: day, dusk, night, dawn. Dusk warms each colour
// but never lights it: a dark colour that the warm light would lighten (the soil would glow while
// the sky darkens) is darkened by a step as well.
std::array<Line, 4> dayVariants(const Line& day) {
  std::array<Line, 4> v{day, day, day, day};
  for (int i = 1; i < 16; ++i) {
    const uint16_t dusk = blend(day[i], cram(6, 2, 2), 4);
    v[1][i] = lightness(dusk) > lightness(day[i]) ? darker(dusk, 1, 1, 1) : dusk;
    v[2][i] = blend(day[i], cram(0, 0, 2), 6);
    v[3][i] = blend(day[i], cram(6, 4, 5), 3);
  }
  return v;
}

using Draw = void (*)(Bitmap&, bool outdoors, Noise&);

void speckle(Bitmap& b, int x0, int y0, int w, int h, int base, int dark, int light, Noise& n) {
  b.fill(x0, y0, w, h, base);
  for (int k = 0; k < w * h / 10; ++k) {
    int x = x0 + n.below(w), y = y0 + n.below(h);
    b.set(x, y, n.below(2) ? dark : light);
  }
}

void bricks(Bitmap& b, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      int row = (y - y0) / 8;
      int bx = (x - x0 + (row % 2) * 8) % 16;
      int by = (y - y0) % 8;
      int c = 9;
      if (by == 7 || bx == 15)
        c = 8;
      else if (by == 0 || bx == 0)
        c = 10;
      b.set(x, y, c);
    }
  }
}

void solidFill(Bitmap& b, int y0, int h, bool outdoors, Noise& n) {
  if (outdoors) {
    speckle(b, 0, y0, 32, h, 3, 2, 4, n);
  } else {
    bricks(b, 0, y0, 32, h);
  }
}

void drawSolid(Bitmap& b, bool outdoors, Noise& n) {
  solidFill(b, 0, 32, outdoors, n);
}

void drawRaised(Bitmap& b, bool outdoors, Noise& n) {
  solidFill(b, 0, 32, outdoors, n);
  for (int x = 0; x < 32; ++x) {
    int tuft = (x * 7 % 5 == 0) ? 1 : 0;
    b.fill(x, 0, 1, 5 + tuft, 6);
    b.set(x, 0, 7);
    b.set(x, 5 + tuft, 5);
  }
}

// Ground whose top is `top` pixels down the block, solid below: grass with tufts outdoors, a
// carpet edge indoors.
void drawGroundFrom(Bitmap& b, int top, bool outdoors, Noise& n) {
  solidFill(b, top, 32 - top, outdoors, n);
  for (int x = 0; x < 32; ++x) {
    if (outdoors) {
      int tuft = (x * 5 % 7 == 0) ? 1 : 0;
      b.fill(x, top - tuft, 1, 4 + tuft, 6);
      b.set(x, top - tuft, 7);
      b.set(x, top + 4, 5);
    } else {
      b.fill(x, top, 1, 4, (x % 16 == 15) ? 11 : 12);
      b.set(x, top, 14);
      b.set(x, top + 3, 11);
    }
  }
}

void drawFloor(Bitmap& b, bool outdoors, Noise& n) {
  drawGroundFrom(b, 16, outdoors, n);
}

// A low rise: ground whose top is 24 pixels down the block (over solid ground below it), a step
// the hero jumps onto.
void drawLowRise(Bitmap& b, bool outdoors, Noise& n) {
  drawGroundFrom(b, 24, outdoors, n);
}

void drawLedgeAt(Bitmap& b, int y, bool outdoors) {
  for (int x = 0; x < 32; ++x) {
    int c = outdoors ? 12 : 9;
    b.fill(x, y, 1, 8, c);
    b.set(x, y, outdoors ? 13 : 10);
    b.set(x, y + 7, outdoors ? 11 : 8);
    if (x % 8 == 7) b.fill(x, y + 1, 1, 6, outdoors ? 11 : 8);
  }
}

void drawLedge0(Bitmap& b, bool o, Noise&) {
  drawLedgeAt(b, 0, o);
}
void drawLedge1(Bitmap& b, bool o, Noise&) {
  drawLedgeAt(b, 8, o);
}
void drawLedge2(Bitmap& b, bool o, Noise&) {
  drawLedgeAt(b, 16, o);
}
void drawLedge3(Bitmap& b, bool o, Noise&) {
  drawLedgeAt(b, 24, o);
}

void drawLedges03(Bitmap& b, bool o, Noise&) {
  drawLedgeAt(b, 0, o);
  drawLedgeAt(b, 24, o);
}

void drawDoorTop(Bitmap& b, bool, Noise&) {
  // an arched frame of wood around a dark opening
  b.ellipse(16, 24, 13, 18, 11);
  b.ellipse(16, 24, 10, 15, 1);
  b.fill(3, 24, 26, 8, 11);
  b.fill(6, 24, 20, 8, 1);
  b.set(16, 9, 13);
}

void drawDoorBottom(Bitmap& b, bool outdoors, Noise& n) {
  drawFloor(b, outdoors, n);
  b.fill(3, 0, 3, 16, 11);
  b.fill(26, 0, 3, 16, 11);
  b.fill(6, 0, 20, 16, 1);
  b.fill(20, 7, 2, 2, 13);
}

void drawWindow(Bitmap& b, bool outdoors, Noise&) {
  if (outdoors) {
    b.ellipse(16, 16, 6, 6, 14);
    return;
  }
  b.fill(6, 4, 20, 22, 11);
  b.fill(8, 6, 16, 18, 14);
  b.fill(15, 6, 2, 18, 11);
  b.fill(8, 14, 16, 2, 11);
  b.fill(9, 7, 5, 6, 15);
}

void drawPillar(Bitmap& b, bool, Noise&) {
  for (int y = 0; y < 32; ++y) {
    b.fill(10, y, 12, 1, 9);
    b.set(10, y, 8);
    b.set(11, y, 10);
    b.set(21, y, 8);
    if (y % 16 == 0) b.fill(9, y, 14, 2, 10);
  }
}

void drawPlant(Bitmap& b, bool outdoors, Noise& n) {
  drawFloor(b, outdoors, n);
  if (outdoors) {
    b.ellipse(16, 9, 9, 7, 5);
    b.ellipse(14, 8, 6, 5, 6);
    b.ellipse(12, 6, 3, 2, 7);
    b.set(20, 6, 13);
    b.set(9, 10, 13);
  } else {
    // a mushroom
    b.fill(14, 8, 4, 8, 14);
    b.ellipse(16, 8, 8, 5, 13);
    b.set(13, 6, 15);
    b.set(19, 7, 15);
  }
}

void waterRows(Bitmap& b, int y0, int phase) {
  for (int x = 0; x < 32; ++x) {
    int wave = ((x + phase * 3) % 12 < 6) ? 0 : 1;
    b.set(x, y0 + 8 + wave, 14);
    b.set(x, y0 + 9 + wave, 10);
  }
}

void drawWater0(Bitmap& b, bool, Noise&) {
  waterRows(b, 0, 0);
}
void drawWater1(Bitmap& b, bool, Noise&) {
  waterRows(b, 0, 1);
}
void drawWater2(Bitmap& b, bool, Noise&) {
  waterRows(b, 0, 2);
}

void drawDeep(Bitmap& b, bool outdoors, Noise& n) {
  speckle(b, 0, 24, 32, 8, 8, 1, 9, n);
  (void)outdoors;
  for (int x = 0; x < 32; x += 5) b.set(x, 10 + x % 7, 10);
}

void drawAir(Bitmap&, bool, Noise&) {}

// A way down: the dark mouth of a shaft where the floor would be, with a stone rim and earth sides,
// and a ladder that goes down into it and stands 14 pixels out of it, so that a gap the hero
// falls through reads as a way down and not as a dip in the ground: the mouth alone is a notch
// at the bottom of the screen, over the status bar's dark, and on a dark ground (the castle's)
// its lip shows nothing. The ladder's rails and rungs are light with a black outline, in the
// tiles' own colours (never the ground's, which darken with the sky), so that they show on a
// bright sky and at night. Not solid.
void drawShaft(Bitmap& b, bool outdoors, Noise& n) {
  solidFill(b, 16, 16, outdoors, n);
  b.fill(3, 16, 26, 16, 1);
  b.fill(2, 16, 28, 2, 10);
  b.fill(2, 18, 1, 14, 2);
  b.fill(29, 18, 1, 14, 2);
  // The ladder: two rails (x 8..10 and 21..23) from y 2 down through the mouth, and rungs.
  for (const int rail : {8, 21}) {
    b.fill(rail - 1, 1, 5, 31, 1);
    b.fill(rail, 2, 3, 30, 14);
    b.fill(rail + 2, 3, 1, 29, 12);
  }
  for (int y = 6; y < 32; y += 7) {
    b.fill(11, y - 1, 10, 4, 1);
    b.fill(11, y, 10, 2, 14);
  }
}

// A sign: a board on a wooden post, the board in the block over a floor block and the post's
// foot in that floor block. The board's light face shows a picture 16 pixels square ('1' black,
// 'd' the theme's accent), which says what lies there. A wide board spans three blocks side by
// side, a post under each, a tall one two blocks, one over the other; the face (x 3 to 3 short
// of the board's width, y 4 to 10 short of its height) holds one picture across them.
void drawPost(Bitmap& b, int x, int y0, int y1) {
  b.fill(x + 14, y0, 4, y1 - y0, 12);
  b.fill(x + 14, y0, 1, y1 - y0, 11);
  b.fill(x + 17, y0, 1, y1 - y0, 11);
}

void drawBoardFrame(Bitmap& b) {
  for (int x = 0; x < b.width; x += 32) drawPost(b, x, b.height - 8, b.height);
  b.fill(1, 2, b.width - 2, b.height - 10, 1);
  b.fill(2, 3, b.width - 4, b.height - 12, 11);
  b.fill(3, 4, b.width - 6, b.height - 14, 14);
  b.set(4, 5, 12);
  b.set(b.width - 5, 5, 12);
}

void drawBoard(Bitmap& b, const std::vector<std::string_view>& picture) {
  drawBoardFrame(b);
  b.draw(8, 5, picture);
}

// What a wide or tall board's face shows across its blocks.
using Face = void (*)(Bitmap&);

// One block of a board Across blocks wide and Down blocks tall (the one in its Column from the
// left and its Row from the top): the whole board drawn, its part cut out.
template <Face face, int Across, int Down, int Column, int Row>
void drawBoardPiece(Bitmap& b, bool, Noise&) {
  Bitmap whole(32 * Across, 32 * Down);
  drawBoardFrame(whole);
  face(whole);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) b.set(x, y, whole.at(32 * Column + x, 32 * Row + y));
  }
}

// The pictures the wide boards share: a cross (what ends a game), a tick (what wins it or is the
// way on), a gauge of eight cells (the filled ones in the accent) and the hero, round, eyes open.
void drawCross(Bitmap& b, int x, int y) {
  b.draw(x, y, {"11...11", "111.111", ".11111.", "..111..", ".11111.", "111.111", "11...11"});
}

void drawTick(Bitmap& b, int x, int y) {
  b.draw(
      x, y,
      {".......11", "......111", ".....111.", "11..111..", "111111...", ".1111....", "..11....."});
}

void drawGauge(Bitmap& b, int x, int y, int filled) {
  b.fill(x, y, 25, 6, 1);
  for (int k = 0; k < 8; ++k) b.fill(x + 1 + 3 * k, y + 1, 2, 4, k < filled ? 13 : 14);
}

void drawHero(Bitmap& b, int x, int y) {
  b.draw(x, y, {"..111..", ".1ddd1.", "1d1d1d1", "1ddddd1", ".1ddd1.", "..111.."});
}

void drawSignFoot(Bitmap& b, bool outdoors, Noise& n) {
  drawFloor(b, outdoors, n);
  drawPost(b, 0, 0, 17);
}

// A notice board: lines of writing, to be read with the action button.
void drawNoticeBoard(Bitmap& b, bool, Noise&) {
  drawBoard(b, {"", "..111111111111..", "", "..1111111111....", "", "..111111111111..", "",
                "..11111111......", "", "..111111111111..", "", "..1111111........"});
}

// The sea, up the steps: an arrow climbing steps to the right over two waves.
void drawSeaUpSign(Bitmap& b, bool, Noise&) {
  drawBoard(b, {"..........1111..", "...........111..", "..........1.11..", ".........1...1..",
                "......111.......", "......1.........", "...111..........", "...1............",
                ".dd...dd...dd...", "d..d.d..d.d..d.d", "....d....d....d.", "", ".11...11...11...",
                "1..1.1..1.1..1.1", "....1....1....1."});
}

// The sea, where the carrier takes the hero to it, over three blocks: its control, a jump with the
// direction held through it (an arrow towards a ledge, the jump's arc from the hero past the
// ledge's edge onto its top); its way up and out, the hero standing on
// one of the sea's bubbles, drawn as the sea draws its smallest (sea.cpp), an arrow up beside him
// and the flag of the way out at the top right on its shelf; and what ends it, the lungs beside
// the air meter empty, crossed.
void drawSeaBubble(Bitmap& b, int x0, int y0) {
  // a black rim round a white body, its shade the stone's light
  const Bitmap bubble = seaBubble(0, 0, BubbleColours{1, 15, 10, 15});
  for (int y = 0; y < bubble.height; ++y) {
    for (int x = 0; x < bubble.width; ++x) {
      if (bubble.at(x, y) != 0) b.set(x0 + x, y0 + y, bubble.at(x, y));
    }
  }
}

void drawSeaFace(Bitmap& b) {
  // the climb: the hero on the seabed, the direction held (an arrow towards the ledge) and the
  // jump's arc up past the ledge's edge onto its top
  drawHero(b, 5, 13);
  b.draw(8, 5,
         {".......11.......", ".....11..11.....", "....1......1....", "...1........1...",
          "..1..........1..", "..1...........1.", ".1.............1", ".1..............",
          "1..............."});
  b.draw(22, 12, {"111111111111", "199999999999", "199999999999", "111111111111"});
  b.draw(13, 14, {".....1..", ".....11.", "1111111.", ".....11.", ".....1.."});
  b.fill(4, 19, 26, 1, 1);
  // the way up and out
  b.draw(36, 5,
         {"..................1dddd.", "............1.....1ddddd", "...11......111....1dddd.",
          "..1dd1....11111...1.....", ".1dddd1.....1.....1.....", ".1d1dd1.....1.....1.....",
          ".1dddd1.....1.....1.....", "..1111......1.....1.....", "............1.....1.....",
          "............1.....1.....", "............1.....1.....", "............1.....1.....",
          "............1...11111111", "................19999999", "................19999999",
          "................11111111"});
  drawSeaBubble(b, 37, 13);
  // the air gone: the lungs beside an empty meter, crossed
  b.draw(64, 6,
         {"....1....", "....1....", "....1....", ".11.1.11.", "199111991", "199111991", "1991.1991",
          "1999.9991", "1999.9991", "1999.9991", ".199.991.", "..11.11.."});
  b.fill(75, 10, 9, 6, 1);
  b.fill(76, 11, 7, 4, 14);
  drawCross(b, 85, 9);
}

// The minecart, on a tall board (the hall has room for one post between the cart and the door),
// as its ride is seen from above, the cart climbing up the screen: at the top its control, the
// pad's left or right at a fork of the rails, the cart below it; then what wrecks it, a bat, the
// buffer stop at a dead end and a rock, crossed; at the bottom its way on, the hero climbing a
// ladder out of the mine, ticked.
void drawCartFace(Bitmap& b) {
  b.draw(4, 5,
         {".11..................11.", "..11................11..", "...11..............11...",
          "....11............11....", ".....11..........11.....", "......11........11......",
          ".......11......11.......", "........11....11........", "..1......11..11......1..",
          ".11.......1111.......11.", "1111111...1111...1111111", ".11.......1111.......11.",
          "..1......1dddd1......1..", ".........1dddd1.........", ".........1dddd1.........",
          ".........111111........."});
  b.draw(
      4, 23,
      {"1...1.1...1", "11.11111.11", "111f111f111", ".111111111.", "..1.111.1..", "....1.1...."});
  b.draw(18, 22, {"1111111", "1ddddd1", "1111111", ".1...1.", ".1...1.", ".1...1.", ".1...1."});
  b.draw(
      5, 30,
      {"...1111..", "..1aa991.", ".1aa99981", "1a9999881", "199998881", ".1888881.", "..11111.."});
  drawCross(b, 18, 30);
  drawHero(b, 6, 38);
  b.draw(6, 43, {"1.....1", "1111111", "1.....1", "1.....1", "1111111", "1.....1"});
  drawTick(b, 16, 40);
}

// The archers' game, over three blocks: its control, the cross hairs on a bird, an arrow flying
// to it from the bow; what wins it, the gauge of eight cells filled; and what ends it, the gauge
// empty or the hourglass run out, crossed.
void drawTargetFace(Bitmap& b) {
  b.ellipse(18.5, 11.5, 6.5, 6.5, 1);
  b.ellipse(18.5, 11.5, 5.5, 5.5, 14);
  b.fill(18, 5, 1, 3, 1);
  b.fill(18, 16, 1, 4, 1);
  b.fill(11, 11, 4, 1, 1);
  b.fill(23, 11, 4, 1, 1);
  b.draw(14, 9, {"1.......1", "11.....11", ".11.1.11.", "..11111..", "...111...", "....1...."});
  b.draw(4, 13, {"....111", ".....11", "....1.1", "...1...", "..1....", "11.....", "11....."});
  drawGauge(b, 35, 6, 8);
  drawTick(b, 43, 13);
  drawGauge(b, 64, 5, 0);
  b.draw(67, 13, {"11111", "1ddd1", ".1d1.", "..1..", ".1.1.", "1...1", "11111"});
  drawCross(b, 80, 13);
}

// The villain's tower, with a star over it.
void drawTowerSign(Bitmap& b, bool, Noise&) {
  drawBoard(b, {"............d...", "...........ddd..", "....1.11.1..d...", "....111111......",
                "....1....1......", "....1.11.1......", "....1....1......", "...11111111.....",
                "...1......1.....", "...1..11..1.....", "...1..11..1.....", "...1......1.....",
                "...1..11..1.....", "...1.1..1.1.....", "...1.1..1.1.....", ".111111111111..."});
}

// The boards that show an object show it as the object itself looks, in the world and in the bag:
// its own graphic (sprites.cpp), in the sprites' colour line (line 3), which the times of day leave
// alone. So the whole board, above its post, is drawn in that line's colours: the rim in its
// browns, the face white. What the board shows with the object is drawn round the graphic, never
// over what the graphic draws.
constexpr int kSpriteBlack = 1, kSpriteBrownDark = 2, kSpriteBrown = 3, kSpriteGrey = 14;
constexpr int kSpriteWhite = 15;
// The cell rows of such a board's block drawn in the sprites' line: the board (y 2..23); its post
// below (y 24..31) keeps the tiles' wood.
constexpr uint16_t kObjectBoardRows = 0x7;

void drawObjectBoard(Bitmap& b) {
  drawPost(b, 0, 24, 32);
  b.fill(1, 2, 30, 22, kSpriteBlack);
  b.fill(2, 3, 28, 20, kSpriteBrownDark);
  b.fill(3, 4, 26, 18, kSpriteWhite);
  b.set(4, 5, kSpriteBrown);
  b.set(27, 5, kSpriteBrown);
}

// An object's graphic with its top left at (x, y) of a board's block.
void drawObject(Bitmap& b, int kind, int x, int y) {
  const Bitmap object = objectGraphic(kind);
  for (int v = 0; v < object.height; ++v) {
    for (int u = 0; u < object.width; ++u) {
      if (object.at(u, v) != 0) b.set(x + u, y + v, object.at(u, v));
    }
  }
}

// The lantern set down before the fire: the lantern (kLanternKind) with an arrow down onto it,
// standing on the ground left of a flame (the burning machine of the clouds, which that lantern
// let go there stops).
void drawLanternSign(Bitmap& b, bool, Noise&) {
  drawObjectBoard(b);
  drawObject(b, kLanternKind, 3, 6);
  b.fill(8, 4, 6, 1, kSpriteBlack);  // the arrow down onto the lantern's ring
  b.fill(9, 5, 4, 1, kSpriteBlack);
  b.fill(10, 6, 2, 1, kSpriteBlack);
  b.draw(18, 8,
         {"....1....", "...161...", "...161...", "..16d61..", "..16d61..", ".16dfd61.", ".16dfd61.",
          "16dfffd61", "16dfffd61", ".16dfd61.", "..16661..", "...111..."});
  b.fill(3, 21, 26, 1, kSpriteBlack);  // the ground
}

// The lift's handle let go in its cage: the handle (kLiftHandleKind, a crank) on the floor of the
// cage, drawn as the lift's cage is (sprites.cpp), and beside the cage an arrow up (the cage stays
// still until the handle is let go in it, then rises).
void drawLiftHandleSign(Bitmap& b, bool, Noise&) {
  drawObjectBoard(b);
  b.fill(3, 4, 18, 1, kSpriteBrown);  // the cage round the handle: its roof, floor and sides
  b.fill(3, 21, 18, 1, kSpriteBrown);
  b.fill(3, 5, 1, 16, kSpriteBrownDark);
  b.fill(20, 5, 1, 16, kSpriteBrownDark);
  b.fill(10, 4, 4, 1, kSpriteGrey);  // the hook of its rope
  drawObject(b, kLiftHandleKind, 4, 5);
  b.draw(23, 5,
         {"..1..", ".111.", "11111", "..1..", "..1..", "..1..", "..1..", "..1..", "..1..", "..1..",
          "..1..", "..1..", "..1..", "..1..", "..1.."});
}

// The torch that lights area 1's dark passage (kTorchKind) set down before the dark gap: the
// torch standing on the ground left of a black gap (its routine lights the passage when that torch
// is let go beside the gap).
void drawTorchSign(Bitmap& b, bool, Noise&) {
  drawObjectBoard(b);
  drawObject(b, kTorchKind, 2, 5);
  b.fill(3, 21, 14, 1, kSpriteBlack);  // the ground, broken off by the gap
  b.fill(26, 21, 3, 1, kSpriteBlack);
  b.fill(18, 12, 7, 11, kSpriteBlack);  // the gap, dark from the ground down
  b.fill(17, 12, 1, 11, kSpriteBrownDark);
  b.fill(25, 12, 1, 11, kSpriteBrownDark);
}

// An object with an arrow down onto it: the picture of "let it go here".
void drawObjectSetDown(Bitmap& b, int kind) {
  drawObjectBoard(b);
  drawObject(b, kind, 3, 6);
  b.fill(8, 4, 6, 1, kSpriteBlack);  // the arrow down onto it
  b.fill(9, 5, 4, 1, kSpriteBlack);
}

// The candle let go in the dark room: the candle (kCandleKind) set down, its light shining out
// beside it (area 27's board place lets only the candle be let go there, and it lights the room).
void drawCandleSign(Bitmap& b, bool, Noise&) {
  drawObjectSetDown(b, kCandleKind);
  b.fill(3, 21, 26, 1, kSpriteBlack);  // the ground
  constexpr int kSpriteYellow = 13, kSpriteGold = 4;
  b.ellipse(23.5, 10.5, 2.5, 2.5, kSpriteYellow);
  static const int rays[8][2] = {{0, -1}, {1, -1}, {1, 0},  {1, 1},
                                 {0, 1},  {-1, 1}, {-1, 0}, {-1, -1}};
  for (const auto& r : rays) {
    for (int k = 4; k <= 5; ++k) b.set(23 + r[0] * k, 10 + r[1] * k, kSpriteGold);
  }
}

// A part of area 28's machine set down beside the machine's door: the part (a cogwheel or the
// lever that starts it) with an arrow down onto it, and the door's arch on its right.
void drawMachinePartSign(Bitmap& b, int kind) {
  drawObjectSetDown(b, kind);
  b.fill(21, 8, 6, 14, kSpriteBrown);  // the door: its arch and its dark opening
  b.fill(22, 7, 4, 1, kSpriteBrown);
  b.fill(22, 9, 4, 13, kSpriteBrownDark);
}
void drawCogwheelSign(Bitmap& b, bool, Noise&) {
  drawMachinePartSign(b, kCogwheelKind);
}
void drawMachineLeverSign(Bitmap& b, bool, Noise&) {
  drawMachinePartSign(b, kMachineLeverKind);
}

// ---- The signs of the objects that open ways
// Each shows its object by its number in objectDefs(), drawn with that object's own kind, so that
// the sign follows the object's picture wherever its kind is changed: the object let go (an arrow
// down onto it, the object in x 3..18 of the face) or thrown (an arc from over it), and beside it,
// in the nine columns left over (x 20..28, or x 3..11 when thrown to the left), what it does there.
// Nothing is drawn over the object: what is drawn round it stays out of its 16 columns below the
// arrow, or lies under it.

// What an object does where it is used.
enum class WayEffect {
  kGateRises,        // a gate's bars rise out of its frame (a key at its gate, area 42's stone)
  kTrollTakes,       // area 34's troll takes what is thrown to him and walks off
  kBirdTakes,        // area 20's bird takes what is thrown to it (and then the hero)
  kWayOpens,         // a way opens in the rock (area 32)
  kFloorOpens,       // a trap floor opens into a way down (area 29)
  kBridge,           // a bridge is laid over a gap (area 29)
  kBridgeOverFire,   // a bridge is laid over the flames (area 48)
  kSwingerStills,    // area 16's swinger hangs still on its rope and stops shooting
  kPantryOpens,      // the kitchen's pantry opens
  kLedgeOverSpikes,  // a ledge is laid over the spikes of a pit (area 0)
  kProwlerRunsOff,   // area 9's prowler runs off after what is thrown for it
  kGuardFalls,       // area 10's guard is knocked over by what is thrown at him
  kShaftRises,       // a shaft grows up out of the ground and carries the hero up (area 10)
  kPostInWater,      // a post stands in the water, to stand on (area 11)
  kRaftRises,        // a raft rises to the top of the water, to stand on (area 13)
};

// How the object is used: let go where it lies, or thrown to the right or to the left.
enum class Use { kLetGo, kThrownRight, kThrownLeft };

// The effects, each in a strip 9 pixels wide whose left is at x, drawn as if to the object's
// right (mirrored when the object lies to the right of it).
void drawWayEffect(Bitmap& b, WayEffect effect, int x, bool mirrored) {
  const auto art = [&](int dx, int y, const std::vector<std::string_view>& rows) {
    b.draw(mirrored ? x + 9 - dx - static_cast<int>(rows[0].size()) : x + dx, y, rows, mirrored);
  };
  switch (effect) {
    case WayEffect::kGateRises:  // its frame, the bars lifted off the ground, an arrow up
      art(0, 4,
          {"....1....", "...111...", "..11111..", "222222222", "2.......2", "2.1.1.1.2",
           "2.e.e.e.2", "2.e.e.e.2", "2.e.e.e.2", "2.e.e.e.2", "2.1.1.1.2", "211111112",
           "2.......2", "2.......2", "2.......2", "2.......2", "2.......2"});
      break;
    case WayEffect::kTrollTakes:  // a broad figure, its arms held out for it
      art(0, 6,
          {"..bbbbb..", ".bcccccb.", ".bcf1fcb.", ".bcccccb.", ".bcbbbcb.", "..bcccb..",
           "bbcccccbb", "bcccccccb", "bcbcccbcb", "bbbcccbbb", "..bcccb..", "..bcbcb..",
           "..bcbcb..", ".bbcbcbb.", ".bbbbbbb."});
      break;
    case WayEffect::kBirdTakes:  // a big bird perched, its beak open towards the object
      art(0, 6,
          {"....111..", "...19991.", "6619f191.", ".6661991.", "...199991", "..1999a91",
           ".1999aa91", ".199aaa91", ".1999991.", "..11111..", "...1.1...", "..11.11..",
           "222222222"});
      break;
    case WayEffect::kWayOpens:  // rock with a way opened through its top, an arrow up into it
      art(0, 4,
          {"....1....", "...111...", "..11111..", "....1....", "....1....", "1111.1111",
           "2332.2332", "2332.2332", "1111.1111", "3323.3233", "3323.3233", "111111111",
           "233323332", "233323332", "111111111", "332333233", "332333233"});
      break;
    case WayEffect::kFloorOpens:  // an arrow down into the hole the floor's trap leaves open
      art(0, 4,
          {"....1....", "....1....", "....1....", "....1....", "....1....", "....1....",
           "..11111..", "...111...", "....1....", ".........", ".........", "11.....11",
           "333111133", "333111133", "333111133", "333111133", "333111133", "111111111"});
      break;
    case WayEffect::kBridge:  // a plank bridge laid over a gap in the ground
      art(0, 12,
          {"111111111", "333333333", "222222222", "331111133", "331111133", "331111133",
           "331111133", "331111133", "111111111"});
      break;
    case WayEffect::kBridgeOverFire:  // a plank bridge laid over the flames
      art(0, 12,
          {"111111111", "333333333", "222222222", "33.6.6.33", "3366.6633", "336d6d633",
           "336ddd633", "33d444d33", "111111111"});
      break;
    case WayEffect::kSwingerStills:  // the swinger hanging still from its rope, its eyes shut
      art(0, 4,
          {"....e....", "....e....", "....e....", "....e....", "....e....", "....e....",
           "..11111..", ".1666661.", "166666661", "161166111", "166666661", ".1666661.",
           "..11111.."});
      break;
    case WayEffect::kPantryOpens:  // a cupboard, its door swung open, a shelf inside
      art(0, 6,
          {"11111111.", "13333331.", "13111131.", "1311113.3", "1333333.3", "1311113.3",
           "1311113.3", "1311113.3", "1333333.3", "1311113.3", "1311113.3", "1333333.3",
           "13333331.", "11111111.", "11....11."});
      break;
    case WayEffect::kLedgeOverSpikes:  // a ledge laid over a pit, the spikes standing in it
      art(0, 10,
          {"111111111", "333333333", "111111111", "2.......2", "2.......2", "2.1.1.1.2",
           "2.1.1.1.2", "211111112", "211111112", "222222222"});
      break;
    case WayEffect::kProwlerRunsOff:  // the long-legged prowler running off, its legs spread
      art(0, 6,
          {"......111", "......1ed", "......11.", ".....1...", "..1111...", ".1eeee1..",
           "1eeeeee1.", ".1eeee1..", "..1111...", "..1..1...", ".1....1..", ".1....1..",
           "1......1.", "1.......1", "222222222"});
      break;
    case WayEffect::kGuardFalls:  // the guard toppling over, stars round his head
      art(0, 4,
          {"..4....4.", ".444..444", "..4....4.", ".....dd..", "....dddd.", ".....dd..",
           "....111..", "...19991.", "..19991..", ".19991...", "19991....", "1111.....",
           "1.1......", "1..1.....", ".........", ".........", "222222222"});
      break;
    case WayEffect::kShaftRises:  // a shaft of blocks risen out of the ground, an arrow up
      art(0, 4,
          {"....1....", "...111...", "..11111..", "....1....", "..11111..", "..16661..",
           "..16661..", "..11111..", "..16661..", "..16661..", "..11111..", "..16661..",
           "..16661..", "..11111..", "..16661..", "..16661..", "222222222"});
      break;
    case WayEffect::kPostInWater:  // a post standing up out of the water, its top dry
      art(0, 6,
          {"..11111..", "..13331..", "..13231..", "..13231..", "..13231..", "..13231..",
           "..13231..", "991323199", "991323199", "991323199", "991323199", "991323199",
           "991111199", "999999999"});
      break;
    case WayEffect::kRaftRises:  // a raft risen to the top of the water, an arrow up under it
      art(0, 4,
          {"111111111", "133333331", "122222221", "111111111", "999919999", "999111999",
           "991111199", "999919999", "999919999", "999919999", "999919999", "999919999",
           "999999999", "999999999", "222222222"});
      break;
  }
}

template <int kObject, WayEffect kEffect, Use kUse = Use::kLetGo>
void drawWaySign(Bitmap& b, bool, Noise&) {
  const int kind = objectDefs()[kObject].kind;
  if (kUse == Use::kLetGo) {
    drawObjectSetDown(b, kind);
    drawWayEffect(b, kEffect, 20, false);
    return;
  }
  // Thrown: the arc of the throw from over the object to the figure's hands, its head pointing
  // there (mirrored about the face's middle when thrown to the left).
  const bool left = kUse == Use::kThrownLeft;
  drawObjectBoard(b);
  drawWayEffect(b, kEffect, left ? 3 : 20, left);
  static const int arc[][2] = {{9, 5},  {10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5},
                               {15, 5}, {16, 5}, {17, 5}, {18, 5}, {19, 6}, {19, 7},
                               {20, 8}, {20, 9}, {19, 9}, {21, 9}, {20, 10}};
  for (const auto& point : arc) b.set(left ? 31 - point[0] : point[0], point[1], kSpriteBlack);
  drawObject(b, kind, left ? 13 : 3, 6);
}

// A standing column of the old ruins, three blocks and a half tall: a fluted shaft of stone
// (x 9..22 of its blocks) on a stepped base over the floor, under a flaring capital with a slab
// on top, so that it reads as a column from afar. It stands in front of the backdrop and is not
// solid.
void drawColumnShaft(Bitmap& b, int y0, int y1) {
  static const int flutes[14] = {1, 14, 10, 9, 8, 10, 9, 8, 10, 9, 8, 9, 8, 1};
  for (int y = y0; y < y1; ++y) {
    for (int k = 0; k < 14; ++k) b.set(9 + k, y, flutes[k]);
  }
}

void drawColumnCapital(Bitmap& b, bool, Noise&) {
  b.fill(2, 14, 28, 1, 1);  // the slab
  b.fill(2, 15, 28, 3, 10);
  b.fill(2, 15, 28, 1, 14);
  b.fill(2, 18, 28, 1, 8);
  b.fill(2, 19, 28, 1, 1);
  for (int y = 20; y < 25; ++y) {  // the flare, narrowing down to the shaft
    const int inset = 4 + (y - 20);
    b.fill(inset, y, 32 - 2 * inset, 1, y % 2 ? 9 : 10);
    b.set(inset, y, 1);
    b.set(31 - inset, y, 1);
  }
  b.fill(8, 25, 16, 2, 8);  // the necking
  b.set(8, 25, 1);
  b.set(23, 25, 1);
  b.set(8, 26, 1);
  b.set(23, 26, 1);
  drawColumnShaft(b, 27, 32);
}

void drawColumnMiddle(Bitmap& b, bool, Noise&) {
  drawColumnShaft(b, 0, 32);
}

void drawColumnBase(Bitmap& b, bool outdoors, Noise& n) {
  drawFloor(b, outdoors, n);
  drawColumnShaft(b, 0, 8);
  b.fill(7, 8, 18, 3, 10);  // a round moulding, then a square plinth on the ground
  b.fill(7, 8, 18, 1, 14);
  b.set(7, 9, 1);
  b.set(24, 9, 1);
  b.fill(4, 11, 24, 5, 9);
  b.fill(4, 11, 24, 1, 14);
  b.fill(4, 15, 24, 1, 8);
  b.fill(3, 11, 1, 5, 1);
  b.fill(28, 11, 1, 5, 1);
}

// The map's edge where a routine puts the hero down high over the ground: a post of rock 8 pixels
// wide at the block's left side, the rest open, so that he falls past it onto the ground below
// and can never walk off past x 0. Its speckles come from a noise of its own, so that the rest
// of the area's art stays as it was.
void drawEdgePost(Bitmap& b, bool outdoors, Noise&) {
  Noise own(0xED6E5057u);
  Bitmap rock(32, 32);
  solidFill(rock, 0, 32, outdoors, own);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 7; ++x) b.set(x, y, rock.at(x, y));
  }
  b.fill(7, 0, 1, 32, 1);  // the dark face right of the post
}

// A stair down to the right, from a ledge at the block's top to a low rise: ground whose top is 8
// pixels down the block in its first 8 columns, 16 in the next 8 and 24 in the last 16, solid
// below each, so that a walk goes down it and back up it (area 47, from the bridge over the nook
// its fire puts the hero back in down to the fire's ground). Its speckles come from a noise of its
// own, so that the rest of the area's art stays as it was.
void drawStairs(Bitmap& b, bool outdoors, Noise&) {
  Noise own(0x57A125D0u);
  constexpr int kTops[] = {8, 16, 24, 24};
  for (int k = 0; k < 4; ++k) {
    Bitmap step(32, 32);
    drawGroundFrom(step, kTops[k], outdoors, own);
    for (int y = 0; y < 32; ++y) {
      for (int x = 8 * k; x < 8 * k + 8; ++x) b.set(x, y, step.at(x, y));
    }
  }
}

// A pit's floor: the ground of a floor with pale spikes standing on it, outlined in black, so
// that a trench between two rises reads as a pit that kills (area 0's routine kills there).
void drawSpikePit(Bitmap& b, bool outdoors, Noise& n) {
  drawFloor(b, outdoors, n);
  for (int k = 0; k < 5; ++k) {
    const int mid = 3 + 6 * k;
    const int tip = 4 + (k % 2) * 3;
    for (int y = tip; y < 16; ++y) {
      const int half = (y - tip) * 3 / (16 - tip);
      for (int x = mid - half; x <= mid + half; ++x) b.set(x, y, x <= mid ? 15 : 14);
    }
  }
  Bitmap spikes = b;
  for (int y = 4; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int c = spikes.at(x, y);
      if (c == 14 || c == 15) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int d = spikes.at(x + dx, y + dy);
          edge = edge || (y + dy < 16 && (d == 14 || d == 15));
        }
      }
      if (edge) b.set(x, y, 1);
    }
  }
}

// Area 1's dark passage: under a wall that hangs from the sky, the gap where its routine kills an
// unlit hero is drawn black from the top of the passage down through the floor, the floor's end
// broken off in an earthen lip at each side. The floor under it stays solid (the lit passage is
// walked over); the gap's own columns are the pixels `from` to `to` of the block.
template <int kFrom, int kTo, bool kFloor>
void drawDarkGap(Bitmap& b, bool outdoors, Noise& n) {
  if (kFloor) drawFloor(b, outdoors, n);
  b.fill(kFrom, 0, kTo - kFrom, 32, 1);
  if (!kFloor) return;
  if (kFrom > 0) b.fill(kFrom - 1, 14, 1, 18, 2);
  if (kTo < 32) b.fill(kTo, 14, 1, 18, 2);
}

struct BlockKind {
  char symbol;
  uint16_t solidRows;
  Draw draw;
  uint16_t solidCells = 0;  // when not 0: bit 4 r + k set when cell k of cell row r is solid
  uint16_t spriteRows = 0;  // bit r set: cell row r is drawn in the sprites' colour line
};

// The block set in block-number order (the map bytes are these numbers).
const BlockKind kBlocks[] = {
    {'.', 0x0, drawAir},        {'#', 0xF, drawSolid},  {'^', 0xF, drawRaised},
    {'_', 0xC, drawFloor},      {'=', 0x1, drawLedge0}, {'+', 0x2, drawLedge1},
    {'-', 0x4, drawLedge2},     {',', 0x8, drawLedge3}, {'d', 0x0, drawDoorTop},
    {'D', 0xC, drawDoorBottom}, {'w', 0x0, drawWindow}, {'|', 0x0, drawPillar},
    {'p', 0xC, drawPlant},      {'~', 0x0, drawWater0}, {'o', 0x8, drawDeep},
    {'1', 0x0, drawWater1},     {'2', 0x0, drawWater2}, {'%', 0x9, drawLedges03},
    {'n', 0x8, drawLowRise},    {'u', 0x0, drawShaft},
};

// The signs' blocks, the ruins' column, the pit's spikes, area 47's stairs and area 1's dark gap
// follow them, drawn only in the areas whose maps hold them (elsewhere they are left empty and add
// no patterns).
const BlockKind kSignBlocks[] = {
    {'j', 0xC, drawSignFoot},
    {'k', 0x0, drawNoticeBoard},
    {'q', 0x0, drawSeaUpSign},
    {'y', 0x0, drawTowerSign},
    {'l', 0x0, drawLanternSign, 0, kObjectBoardRows},
    {'h', 0x0, drawLiftHandleSign, 0, kObjectBoardRows},
    {'t', 0x0, drawTorchSign, 0, kObjectBoardRows},
    {'a', 0x0, drawCandleSign, 0, kObjectBoardRows},
    {'g', 0x0, drawCogwheelSign, 0, kObjectBoardRows},
    {'m', 0x0, drawMachineLeverSign, 0, kObjectBoardRows},
    {'R', 0x0, drawBoardPiece<drawSeaFace, 3, 1, 0, 0>},
    {'r', 0x0, drawBoardPiece<drawSeaFace, 3, 1, 1, 0>},
    {'S', 0x0, drawBoardPiece<drawSeaFace, 3, 1, 2, 0>},
    {'V', 0x0, drawBoardPiece<drawCartFace, 1, 2, 0, 0>},
    {'v', 0x0, drawBoardPiece<drawCartFace, 1, 2, 0, 1>},
    {'x', 0x0, drawBoardPiece<drawTargetFace, 3, 1, 0, 0>},
    {'X', 0x0, drawBoardPiece<drawTargetFace, 3, 1, 1, 0>},
    {'Z', 0x0, drawBoardPiece<drawTargetFace, 3, 1, 2, 0>},
    {'A', 0x0, drawWaySign<0, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'B', 0x0, drawWaySign<1, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'C', 0x0, drawWaySign<2, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'E', 0x0, drawWaySign<3, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'F', 0x0, drawWaySign<4, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'G', 0x0, drawWaySign<5, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'H', 0x0, drawWaySign<6, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'I', 0x0, drawWaySign<29, WayEffect::kTrollTakes, Use::kThrownLeft>, 0, kObjectBoardRows},
    {'J', 0x0, drawWaySign<29, WayEffect::kTrollTakes, Use::kThrownRight>, 0, kObjectBoardRows},
    {'K', 0x0, drawWaySign<35, WayEffect::kWayOpens>, 0, kObjectBoardRows},
    {'L', 0x0, drawWaySign<36, WayEffect::kFloorOpens>, 0, kObjectBoardRows},
    {'M', 0x0, drawWaySign<37, WayEffect::kBridge>, 0, kObjectBoardRows},
    {'N', 0x0, drawWaySign<40, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'O', 0x0, drawWaySign<51, WayEffect::kBirdTakes, Use::kThrownRight>, 0, kObjectBoardRows},
    {'P', 0x0, drawWaySign<52, WayEffect::kSwingerStills>, 0, kObjectBoardRows},
    {'Q', 0x0, drawWaySign<56, WayEffect::kBridgeOverFire>, 0, kObjectBoardRows},
    {'Y', 0x0, drawWaySign<53, WayEffect::kPantryOpens>, 0, kObjectBoardRows},
    {'T', 0x0, drawWaySign<28, WayEffect::kLedgeOverSpikes>, 0, kObjectBoardRows},
    {'U', 0x0, drawWaySign<33, WayEffect::kProwlerRunsOff, Use::kThrownLeft>, 0, kObjectBoardRows},
    {'W', 0x0, drawWaySign<32, WayEffect::kGuardFalls, Use::kThrownRight>, 0, kObjectBoardRows},
    {'f', 0x0, drawWaySign<45, WayEffect::kShaftRises>, 0, kObjectBoardRows},
    {'3', 0x0, drawWaySign<38, WayEffect::kGateRises>, 0, kObjectBoardRows},
    {'4', 0x0, drawWaySign<59, WayEffect::kPostInWater>, 0, kObjectBoardRows},
    {'5', 0x0, drawWaySign<19, WayEffect::kRaftRises>, 0, kObjectBoardRows},
    {'c', 0x0, drawColumnCapital},
    {'i', 0x0, drawColumnMiddle},
    {'b', 0xC, drawColumnBase},
    {'e', 0x0, drawEdgePost, 0x1111},
    {'z', 0xC, drawSpikePit},
    {'s', 0x0, drawStairs, 0xF310},
    {'{', 0x0, drawDarkGap<8, 32, false>},
    {'}', 0x0, drawDarkGap<0, 8, false>},
    {'[', 0xC, drawDarkGap<8, 32, true>},
    {']', 0xC, drawDarkGap<0, 8, true>},
};

// Finds or adds a pattern (pattern 0 is the empty one).
class PatternPool {
 public:
  explicit PatternPool(Sheet& sheet) : sheet_(sheet) {
    if (sheet_.size() == 0) add(Pattern{});
  }
  int add(const Pattern& p) {
    auto it = index_.find(p);
    if (it != index_.end()) return it->second;
    int n = sheet_.add(p);
    index_.emplace(p, n);
    return n;
  }

 private:
  Sheet& sheet_;
  std::map<Pattern, int> index_;
};

bool mapHolds(const AreaDef& area, char symbol) {
  for (const std::string& row : area.rows) {
    if (row.find(symbol) != std::string::npos) return true;
  }
  return false;
}

void drawBackdrop(Bitmap& b, const AreaDef& area, Noise& n) {
  if (area.outdoors) {
    // sky bands with a soft dither, far hills, near hills, clouds
    for (int y = 0; y < 192; ++y) {
      int band = std::min(3, y / 40);
      for (int x = 0; x < 256; ++x) {
        int c = 1 + band;
        if (band < 3 && y % 40 >= 34 && (x + y) % 2 == 0) c = 2 + band;
        b.set(x, y, c);
      }
    }
    // the backdrop repeats every 256 pixels: a cloud over its right edge goes on at its left
    for (int k = 0; k < 3; ++k) {
      int cy = 20 + (k * 13 + area.id * 7) % 30;
      for (int wrap : {0, -256}) {
        int cx = 40 + k * 90 + (area.id * 17) % 30 + wrap;
        b.ellipse(cx, cy, 18, 6, 11);
        b.ellipse(cx - 8, cy - 3, 9, 5, 12);
      }
    }
    for (int x = 0; x < 256; ++x) {
      double t = x / 256.0;
      int farTop = 110 + static_cast<int>(14 * sine(t * 2 + area.id / 7.0) + 6 * sine(t * 5));
      int nearTop = 140 + static_cast<int>(10 * sine(t * 3 + area.id / 5.0) + 4 * sine(t * 7));
      for (int y = farTop; y < 192; ++y) b.set(x, y, y == farTop ? 7 : (y < farTop + 6 ? 6 : 5));
      for (int y = nearTop; y < 192; ++y)
        b.set(x, y, y == nearTop ? 10 : (y < nearTop + 5 ? 9 : 8));
    }
  } else {
    // a wall of large stones or packed earth, with a few lamps
    for (int y = 0; y < 192; ++y) {
      for (int x = 0; x < 256; ++x) {
        int row = y / 24;
        int bx = (x + (row % 2) * 16) % 32;
        int by = y % 24;
        int c = 2;
        if (by == 23 || bx == 31)
          c = 1;
        else if (by == 0 || bx == 0)
          c = 3;
        b.set(x, y, c);
      }
    }
    for (int k = 0; k < 4; ++k) {
      int lx = 32 + k * 64;
      b.fill(lx, 60, 3, 10, 8);
      b.ellipse(lx + 1.5, 57, 4, 5, 11);
      b.ellipse(lx + 1.5, 58, 2, 3, 12);
    }
    (void)n;
  }
}

// The villain's tower (a sub-game) reads the collision of its left edge from area 47's own
// patterns: 208 bytes from byte 3132h of the packed sheet (two pixels a byte), that is from
// pattern 393 on. The sheet is filled up to there with stonework patterns, then eight patterns
// of colour 15 give a solid edge (every bit set), then a little more stonework.
void padTowerPatterns(Sheet& sheet) {
  constexpr int kEdgeFirst = 393;
  constexpr int kEdgeLast = 400;
  int k = 0;
  while (sheet.size() < kEdgeFirst) {
    Bitmap b(8, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        int v = (x * (3 + k % 5) + y * (7 + k % 3) + k) % 11;
        b.set(x, y, v < 2 ? 8 : (v < 8 ? 9 : 10));
      }
    }
    if (k % 4 == 0) b.fill(0, 7, 8, 1, 8);
    sheet.add(b.pattern(0, 0));
    ++k;
  }
  Pattern solid;
  solid.fill(15);
  while (sheet.size() <= kEdgeLast) sheet.add(solid);
}

// Outdoors the times of day change colour line 1 only, so the ground is drawn in that line: a
// cell of a block that holds only grass (surface colours 5 to 7), soil (ground colours 2 to 4)
// and the accent (13) becomes turf, its grass in the backdrop line's near colours (8 to 10, which
// outdoors are the grass's own), its soil in the line's last three colours (13 to 15, the
// ground's own there) and its accent (the berries of a bush) in the clouds' white (12). Such
// cells darken with the sky and the hills; a cell that shares its ground with anything else (a
// door frame's foot, wood, stone) keeps line 0.
bool turfCell(Bitmap& b, int x0, int y0) {
  bool ground = false;
  for (int y = y0; y < y0 + 8; ++y) {
    for (int x = x0; x < x0 + 8; ++x) {
      int c = b.at(x, y);
      if (c >= 2 && c <= 7) {
        ground = true;
      } else if (c != 0 && c != 13) {
        return false;
      }
    }
  }
  if (!ground) return false;
  for (int y = y0; y < y0 + 8; ++y) {
    for (int x = x0; x < x0 + 8; ++x) {
      int c = b.at(x, y);
      if (c >= 5 && c <= 7) {
        b.set(x, y, c + 3);
      } else if (c >= 2 && c <= 4) {
        b.set(x, y, c + 11);
      } else if (c == 13) {
        b.set(x, y, 12);
      }
    }
  }
  return true;
}

}  // namespace

AreaArt buildAreaArt(const AreaDef& area) {
  AreaArt art;
  const ThemeColours& colours = coloursOf(area.theme);
  art.line0 = tileLine(colours);
  art.line1 = backdropLine(colours);
  if (area.outdoors && (area.theme == Theme::kCave || area.theme == Theme::kCastle)) {
    // the rocky gorges and the castle's yards lie under the meadow's sky and clouds (their own
    // sky colours are a cave's or a hall's darkness)
    const ThemeColours& open = coloursOf(Theme::kMeadow);
    for (int i = 0; i < 4; ++i) art.line1[1 + i] = c3(open.sky[i]);
    art.line1[11] = c3(open.cloud[0]);
    art.line1[12] = c3(open.cloud[1]);
  }
  // Where the near shapes are grassy or sandy hills, they share the ground's surface colours,
  // which the turf cells take from this line with the soil's (a lake's near shapes are its water,
  // the sky's its cloud banks, a castle's surface its carpet: those keep their ground in line 0).
  const bool turf = area.outdoors && (area.theme == Theme::kMeadow ||
                                      area.theme == Theme::kForest || area.theme == Theme::kRuins);
  if (turf) {
    for (int i = 0; i < 3; ++i) {
      art.line1[8 + i] = c3(colours.surface[i]);
      art.line1[13 + i] = c3(colours.ground[i]);
    }
  }
  art.variants = dayVariants(art.line1);

  PatternPool pool(art.sheet);
  Noise noise(0x5EED0000u + static_cast<uint32_t>(area.theme) * 977u);
  bool outdoors = area.outdoors;
  auto addBlock = [&](const BlockKind& kind, bool drawn) {
    Bitmap b(32, 32);
    if (drawn) kind.draw(b, outdoors, noise);
    std::array<uint16_t, 16> words{};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const bool sprites = (kind.spriteRows >> j & 1) != 0;
        const int line = sprites ? kSpriteLine : turf && turfCell(b, 8 * i, 8 * j) ? 1 : 0;
        words[4 * i + j] = cellWord(pool.add(b.pattern(8 * i, 8 * j)), line);
      }
    }
    art.blockNumbers[kind.symbol] = static_cast<int>(art.blocks.size());
    art.blocks.push_back(words);
    art.solidRows.push_back(kind.solidRows);
    uint16_t cells = kind.solidCells;
    for (int r = 0; r < 4 && kind.solidCells == 0; ++r) {
      if (kind.solidRows & (1u << r)) cells = static_cast<uint16_t>(cells | 0xFu << (4 * r));
    }
    art.solidCells.push_back(cells);
  };
  for (const BlockKind& kind : kBlocks) addBlock(kind, true);
  for (const BlockKind& kind : kSignBlocks) addBlock(kind, mapHolds(area, kind.symbol));
  if (area.id == kTowerArea) padTowerPatterns(art.sheet);
  art.areaPatterns = art.sheet.size();

  // The backdrop's patterns follow the area's own; its cell words count from the first of them.
  Sheet backdropSheet;
  Bitmap back(256, 192);
  drawBackdrop(back, area, noise);
  std::map<Pattern, int> backdropIndex;
  art.backdrop.assign(24, {});
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 32; ++c) {
      Pattern p = back.pattern(8 * c, 8 * r);
      auto it = backdropIndex.find(p);
      int n;
      if (it == backdropIndex.end()) {
        n = backdropSheet.add(p);
        backdropIndex.emplace(p, n);
      } else {
        n = it->second;
      }
      art.backdrop[r][c] = static_cast<uint16_t>(n);
    }
  }
  for (const Pattern& p : backdropSheet.patterns()) art.sheet.add(p);
  art.backdropPatterns = backdropSheet.size();

  // The water surface ripples where there is water.
  if (mapHolds(area, '~')) {
    int w0 = art.blockOf('~'), w1 = art.blockOf('1'), w2 = art.blockOf('2');
    art.animations.push_back({w0, 10, 0, {w0, w1, w2, w1}});
  }
  return art;
}

std::vector<uint8_t> collisionOf(const AreaDef& area, const AreaArt& art) {
  int width = static_cast<int>(area.rows[0].size());
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * 12, 0);
  for (int c = 0; c < width; ++c) {
    for (int r = 0; r < 6; ++r) {
      const uint16_t cells = art.solidCells[art.blockOf(area.rows[r][c])];
      for (int j = 0; j < 4; ++j) {
        const int cellRow = 4 * r + j;
        for (int k = 0; k < 4; ++k) {
          if (!(cells & (1u << (4 * j + k)))) continue;
          bytes[(c * 4 + k) * 3 + cellRow / 8] |= static_cast<uint8_t>(1u << (cellRow % 8));
        }
      }
    }
  }
  return bytes;
}

}  // namespace demodata
