// The sea (sub-game 2): the hero stands on a drifting plank, is pushed into the water, sinks to
// the bottom of a deep trench and climbs back to the surface on rising bubbles and rock ledges,
// collecting stars, before his air runs out; the way out is at the top right.
#include <vector>

#include "picture.h"
#include "rom.h"
#include "sprites.h"
#include "subgames.h"
#include "world_content.h"

namespace demodata {

Line seaLine() {
  return {0,
          cram(0, 0, 1),   // 1 deep shadow
          cram(0, 1, 3),   // 2 deep water
          cram(1, 2, 4),   // 3 water
          cram(2, 3, 5),   // 4 shallow water
          cram(2, 2, 2),   // 5 rock dark
          cram(3, 3, 3),   // 6 rock
          cram(4, 4, 4),   // 7 rock light
          cram(5, 4, 2),   // 8 sand
          cram(6, 5, 3),   // 9 sand light
          cram(0, 3, 1),   // 10 weed dark
          cram(1, 5, 2),   // 11 weed
          cram(7, 3, 3),   // 12 coral
          cram(6, 7, 7),   // 13 glint
          cram(7, 7, 7),   // 14 white
          cram(3, 5, 6)};  // 15 light
}

std::array<Line, 4> seaBackdropLines() {
  std::array<Line, 4> lines{};
  static const int skies[4][3] = {{3, 5, 7}, {6, 3, 3}, {0, 0, 2}, {5, 4, 5}};
  for (int v = 0; v < 4; ++v) {
    const int* s = skies[v];
    lines[static_cast<size_t>(v)] = {0,
                                     cram(s[0], s[1], s[2]),
                                     cram(s[0] / 2 + 1, s[1] / 2 + 1, s[2]),
                                     cram(1, 2, 5),
                                     cram(0, 1, 4),
                                     cram(0, 1, 3),
                                     cram(0, 0, 2),
                                     cram(7, 7, 7),
                                     cram(1, 3, 5),
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     cram(7, 7, 7)};
  }
  return lines;
}

Bitmap seaBubble(int size, int phase, const BubbleColours& c) {
  const int w = 8 * (size + 1);
  Bitmap b(w, w);
  const double half = w / 2.0;
  // the wobble: the middle frame is half a pixel narrower; the top, where the hero's feet rest,
  // stays where it is
  const double rx = half - (phase == 1 ? 0.5 : 0.0), ry = half;
  b.ellipse(half, half, rx, ry, c.rim);
  b.ellipse(half, half, rx - 1, ry - 1, c.shade);
  // the body, lit from the top left, leaves a crescent of shade at the bottom right
  const double lift = 0.5 + size * 0.5;
  b.ellipse(half - lift, half - lift, rx - 1 - lift, ry - 1 - lift, c.body);
  // the gleam: a spot for the smallest, a short bright oval for the others
  if (size == 0) {
    b.set(2, 2, c.gleam);
  } else {
    b.ellipse(half - 0.45 * ry, half - 0.5 * ry, 0.3 * ry, 0.17 * ry, c.gleam);
  }
  return b;
}

Bitmap burstBubble(int size, int main, int faint) {
  const int w = 8 * (size + 1);
  Bitmap b(w, w);
  const double half = w / 2.0;
  // eight drops flung out along the rim, with a trail of a faint one behind each from size 1
  for (int k = 0; k < 8; ++k) {
    const double turns = k / 8.0 + 1.0 / 16.0;
    const double c = sine(turns + 0.25), s = sine(turns);
    const auto at = [&](double radius, int colour) {
      b.set(static_cast<int>(half + c * radius), static_cast<int>(half + s * radius), colour);
    };
    at(half - 0.8, main);
    if (size > 0) at(half - 2.3, faint);
  }
  return b;
}

namespace {

constexpr uint32_t kSeaPicture = 0x05EE00;
constexpr uint32_t kSeaData = 0x56000;
constexpr int kTiles = 256;

// The trench's 16 x 16 tiles: 0 open water (by depth band 0..3 in tiles 0..3), 4 rock, 5 rock
// with a sandy top, 6 sand, 7 the air above the water (transparent: the sky behind shows). The
// weed and the coral stand in the water of their depth band: band b has its weed at 16 + 8b
// (animated from the three tiles after it) and its coral at 20 + 8b.
enum SeaTile { kWater = 0, kRock = 4, kRockTop = 5, kSand = 6, kAir = 7 };
// The signs of the way up, drawn in the water: the exit's flag and its pole on the shelf, the
// light beyond it; and by depth band (tile 48 + 8b + kind) the arrows from the ledges' ends up
// into the open middle of the trench, where the bubbles rise unhindered, and the faint trail of
// bubbles drawn there.
enum SeaSign { kFlag = 8, kPole = 9, kLight = 10 };
enum BandSign { kUpRight = 0, kUpLeft = 1, kBubbleTrail = 2, kBandSigns = 3 };
constexpr int kBands = 4;
int signTile(int band, BandSign kind) {
  return 48 + 8 * band + kind;
}
constexpr int kWeedFrameCount = 3;
int weedTile(int band) {
  return 16 + 8 * band;
}
int coralTile(int band) {
  return 20 + 8 * band;
}
// The depth band of a tile row of the trench.
int bandOfRow(int r) {
  return r < 10 ? 0 : (r < 40 ? 1 : (r < 90 ? 2 : 3));
}

// The water colour of a depth band's tiles.
int waterColour(int band) {
  int water = 4 - band;
  return water == 1 ? 2 : (water >= 3 ? 4 : 3);
}

// Whether a tile number has a picture of its own (the others stay empty).
bool drawnTile(int tile) {
  if (tile <= kAir || (tile >= kFlag && tile <= kLight)) return true;
  if (tile >= 16 && tile < 16 + 8 * kBands) return (tile - 16) % 8 <= 4;
  return tile >= 48 && tile < 48 + 8 * kBands && (tile - 48) % 8 < kBandSigns;
}

// Copies a text picture, '#' in `main` and '+' in `faint`, the rest left as it is.
void stamp(Bitmap& b, const std::vector<std::string_view>& rows, int main, int faint) {
  for (size_t j = 0; j < rows.size(); ++j) {
    for (size_t i = 0; i < rows[j].size(); ++i) {
      char c = rows[j][i];
      if (c == '#' || c == '+')
        b.set(static_cast<int>(i), static_cast<int>(j), c == '#' ? main : faint);
    }
  }
}

// A sign's picture on its band's water: the arrows bright, the bubble trail one shade above the
// water, the exit's flag in coral on a white pole, its light in glints.
Bitmap signTileArt(int tile) {
  Bitmap b(16, 16);
  int band = tile >= 48 ? (tile - 48) / 8 : 0;
  int water = waterColour(band);
  b.fill(0, 0, 16, 16, water);
  int faint = water == 4 ? 15 : 4;
  int arrow = band < 3 ? 14 : 15;
  static const std::vector<std::string_view> upRight = {
      "                ", "      ########  ", "       #######  ", "        ######  ",
      "       +####### ", "      +###+ ##  ", "     +###+  #   ", "    +###+       ",
      "   +###+        ", "  +###+         ", " +###+          ", " +##+           ",
      "  ++            ", "                ", "                ", "                "};
  static const std::vector<std::string_view> trail = {
      "       #        ", "      # #       ", "     #   #      ", "                ",
      "        ##      ", "       #  #     ", "       #  #     ", "        ##      ",
      "                ", "      ++        ", "     +  +       ", "     +  +       ",
      "      ++        ", "                ", "         +      ", "                "};
  static const std::vector<std::string_view> flag = {
      "                ", "   ##           ", "   ##########   ", "   ##++++++++## ",
      "   ##+++++++##  ", "   ##++++++##   ", "   ##+++++##    ", "   ##++++++##   ",
      "   ##+++++++##  ", "   ##++++++++## ", "   ##########   ", "   ##           ",
      "   ##           ", "   ##           ", "   ##           ", "   ##           "};
  static const std::vector<std::string_view> light = {
      "   +            ", "    +       +   ", "     +     +    ", "  +   +   +   + ",
      "   +   + +   +  ", "    +  ###   +  ", "     +#####+    ", "++++ ####### +++",
      "     #######    ", "     +#####+    ", "    +  ###  +   ", "   +   + +   +  ",
      "  +   +   +   + ", "     +     +    ", "    +       +   ", "   +            "};
  switch (tile >= 48 ? (tile - 48) % 8 : -tile) {
    case kUpRight:
      stamp(b, upRight, arrow, faint);
      break;
    case kUpLeft: {
      Bitmap right = b;
      stamp(right, upRight, arrow, faint);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) b.set(15 - x, y, right.at(x, y));
      }
      break;
    }
    case kBubbleTrail:
      stamp(b, trail, faint, faint);
      break;
    case -kFlag:
      stamp(b, flag, 14, 12);
      break;
    case -kPole:
      b.fill(3, 0, 2, 16, 14);
      b.fill(2, 13, 4, 1, 14);
      b.fill(1, 14, 6, 1, 14);
      b.fill(1, 15, 6, 1, 7);
      break;
    default:
      stamp(b, light, 14, 13);
      break;
  }
  return b;
}

Bitmap seaTile(int tile) {
  Bitmap b(16, 16);
  if (tile == kAir) return b;
  if (tile >= 48 || (tile >= kFlag && tile <= kLight)) return signTileArt(tile);
  Noise n(static_cast<uint32_t>(tile * 131 + 7));
  int band = tile < 4 ? tile : (tile >= 16 ? (tile - 16) / 8 : 1);
  b.fill(0, 0, 16, 16, waterColour(band));
  if (tile >= 16) {
    int k = (tile - 16) % 8;
    if (k < 1 + kWeedFrameCount) {
      // weed, swaying from frame to frame
      int sway = k == 0 ? 0 : k - 2;
      for (int y = 2; y < 16; ++y) {
        int x = 7 + (sway * (16 - y)) / 8;
        b.set(x, y, 11);
        b.set(x + 1, y, 10);
      }
    } else if (k == 4) {
      b.ellipse(8, 12, 6, 4, 12);
      b.fill(7, 4, 2, 8, 12);
    }
    return b;
  }
  switch (tile) {
    case kRock:
    case kRockTop:
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) b.set(x, y, 5 + static_cast<int>(n.next() % 3));
      }
      if (tile == kRockTop) b.fill(0, 0, 16, 3, 8);
      break;
    case kSand:
      for (int y = 8; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) b.set(x, y, 8 + static_cast<int>(n.next() % 2));
      }
      break;
    default:
      if (tile < 4 && (tile * 5) % 3 == 0) b.set(5, 5, 15);
      break;
  }
  return b;
}

// The water begins at this tile row (y 96), where the floating hero's head comes out and the sky
// behind the trench meets the sea.
constexpr int kWaterRow = 6;

// The ledges: the left ones from the wall to column kLeftLedgeEnd (not included), the right ones
// from kRightLedgeColumn to the wall, the last (the highest) in row kLastLedgeRow.
constexpr int kLeftLedgeEnd = 9;
constexpr int kRightLedgeColumn = 11;
constexpr int kLastLedgeRow = 13;

// The trench as rows of 20 tiles, top to bottom (128 rows of 16 pixels): air above the water,
// walls on both sides, ledges to climb on, sand at the bottom, the way out at the top right.
std::vector<std::vector<int>> trench() {
  std::vector<std::vector<int>> rows(128, std::vector<int>(20, kWater));
  for (int r = 0; r < 128; ++r) {
    for (int c = 0; c < 20; ++c) rows[r][c] = r < kWaterRow ? kAir : kWater + bandOfRow(r);
    // the walls, the left one up to the surface (no top to stand on under the water)
    if (r >= kWaterRow + 3) rows[r][0] = kRock;
    if (r >= 12) rows[r][19] = kRock;
  }
  // the sand: one row of tiles at the bottom, its top at y 2032, under the bubbles' lowest spawn
  // height (2016) with room for a new bubble to rise from it
  for (int c = 0; c < 20; ++c) rows[127][c] = kRockTop;
  // the way out: a shelf at the top right, just under the surface, its top at y 160 so that a
  // hero standing on it is high enough (y 150 or less) to leave
  for (int c = 17; c < 20; ++c) {
    rows[10][c] = kRockTop;
    rows[11][c] = kRock;
  }
  // its flag, planted on the shelf, and the light beyond it
  rows[8][18] = kFlag;
  rows[9][18] = kPole;
  rows[8][19] = kLight;
  // ledges up the trench, left and right in turn, 48 pixels apart, the first 48 pixels over the
  // sand and the last, on the right, 48 pixels under the shelf, whose side it meets. Between
  // them a gap of two tiles in the middle, where the bubbles rise: a jump from a ledge's inner
  // end across it, the direction held through it, meets the next ledge's side and climbs onto it.
  // Above the end of each ledge (and of the sand) an arrow points up across the gap to the next,
  // and a trail of bubbles is drawn there.
  rows[125][10] = signTile(bandOfRow(125), kUpLeft);
  for (int k = 0; 124 - 3 * k >= kLastLedgeRow; ++k) {
    int r = 124 - 3 * k;
    bool left = k % 2 == 0;
    bool last = r == kLastLedgeRow;
    // the first, over the place where the hero comes down from the plank (x 144), one tile
    // shorter, so that he jumps to it from there
    const int end = left ? kLeftLedgeEnd - (k == 0 ? 1 : 0) : (last ? 17 : 19);
    for (int c = left ? 1 : kRightLedgeColumn; c < end; ++c) rows[r][c] = kRockTop;
    rows[r - 1][left ? 2 : 16] = weedTile(bandOfRow(r - 1));
    rows[r][left ? kLeftLedgeEnd : kRightLedgeColumn - 1] = signTile(bandOfRow(r), kBubbleTrail);
    if (last) {
      rows[r - 3][16] = signTile(bandOfRow(r - 3), kUpRight);
    } else {
      rows[r - 2][left ? kLeftLedgeEnd - 1 : kRightLedgeColumn] =
          signTile(bandOfRow(r - 2), left ? kUpRight : kUpLeft);
    }
  }
  rows[126][6] = coralTile(bandOfRow(126));
  rows[126][13] = weedTile(bandOfRow(126));
  return rows;
}

bool isRock(int tile) {
  return tile == kRock || tile == kRockTop;
}

}  // namespace

bool writeSea(Output& out) {
  // ---- sub2_screen: pattern count, the block table (four cell words a block, 20 blocks a
  // strip of two cell rows), then the patterns, 32 bytes each.
  Sheet patterns;
  std::map<Pattern, int> index;
  auto pool = [&](const Pattern& p) {
    auto it = index.find(p);
    if (it != index.end()) return it->second;
    int k = patterns.add(p);
    index.emplace(p, k);
    return k;
  };
  pool(Pattern{});
  std::vector<std::array<int, 4>> blocks(kTiles, std::array<int, 4>{0, 0, 0, 0});
  for (int t = 0; t < 48 + 8 * kBands; ++t) {
    if (!drawnTile(t)) continue;
    Bitmap b = seaTile(t);
    blocks[static_cast<size_t>(t)] = {pool(b.pattern(0, 0)), pool(b.pattern(0, 8)),
                                      pool(b.pattern(8, 0)), pool(b.pattern(8, 8))};
  }
  int count = patterns.size();
  std::vector<uint8_t> screen(static_cast<size_t>(2278 + 32 * count), 0);
  screen[0] = static_cast<uint8_t>(count >> 8);
  screen[1] = static_cast<uint8_t>(count & 0xFF);
  auto putWord = [&](size_t at, int v) {
    screen[at] = static_cast<uint8_t>((v >> 8) & 0xFF);
    screen[at + 1] = static_cast<uint8_t>(v & 0xFF);
  };
  for (int i = 0; i < kTiles; ++i) {
    size_t o = static_cast<size_t>(38 + 160 * (i / 20) + 4 * (i % 20));
    const auto& w = blocks[static_cast<size_t>(i)];
    putWord(o, w[0]);       // top left
    putWord(o + 80, w[1]);  // bottom left
    putWord(o + 2, w[2]);   // top right
    putWord(o + 82, w[3]);  // bottom right
  }
  for (int p = 0; p < count; ++p) {
    const Pattern& pat = patterns.patterns()[static_cast<size_t>(p)];
    for (int k = 0; k < 32; ++k) {
      screen[static_cast<size_t>(2278 + 32 * p + k)] = static_cast<uint8_t>(
          pat[static_cast<size_t>(2 * k)] << 4 | pat[static_cast<size_t>(2 * k + 1)]);
    }
  }
  if (!out.write("assets/data/subgames/sub2_screen.bin", screen)) return false;

  // ---- sub2_seabed_bitmap: 20 columns of 128 tile words, then the rock bitmap (five bands of
  // 256 bytes, a bit per 8 x 8 cell, the leftmost in bit 7).
  std::vector<std::vector<int>> rows = trench();
  std::vector<uint8_t> seabed(20 * 256 + 5 * 256, 0);
  for (int c = 0; c < 20; ++c) {
    for (int r = 0; r < 128; ++r) {
      seabed[static_cast<size_t>(256 * c + 2 * r + 1)] = static_cast<uint8_t>(rows[r][c]);
    }
  }
  for (int r = 0; r < 128; ++r) {
    for (int c = 0; c < 20; ++c) {
      int tile = rows[r][c];
      if (!isRock(tile)) continue;
      for (int j = tile == kRockTop ? 0 : 0; j < 2; ++j) {
        for (int i = 0; i < 2; ++i) {
          int cellX = 2 * c + i, cellY = 2 * r + j;
          size_t at = 5120 + static_cast<size_t>(256 * (cellX / 8) + cellY);
          seabed[at] |= static_cast<uint8_t>(0x80 >> (cellX % 8));
        }
      }
    }
  }
  if (!out.write("assets/data/subgames/sub2_seabed_bitmap.bin", seabed)) return false;

  // ---- sub2_script_buffer: the plank's script, a flag byte a V-blank: 08h drift right, 40h a
  // push, 10h a bounce, FFh the end.
  std::vector<uint8_t> script;
  auto wait = [&](int n, uint8_t b) {
    for (int k = 0; k < n; ++k) script.push_back(b);
  };
  wait(40, 0x08);
  script.push_back(0x40);
  wait(50, 0x00);
  script.push_back(0x40);
  wait(30, 0x08);
  for (int k = 0; k < 4; ++k) {
    script.push_back(0x10);
    wait(30, 0x00);
  }
  wait(60, 0x00);
  script.push_back(0xFF);
  if (!out.write("assets/data/subgames/sub2_script_buffer.bin", script)) return false;

  // ---- Frames after the common 78 (list 6808Ch): 78..93 the bubbles (four sizes: three
  // frames and a burst each), 109..111 the float, 112..115 the splash, 116..119 the plank;
  // list 68098h gives the air meter's left end; 680A4h and 680B0h one frame each.
  PictureBuilder pic("sea", kSeaPicture, 32);
  std::vector<Selection> list(42, Selection{3, 0, 0, 0, 0});
  // The bubbles in the trench's colours: a dark rim (deep shadow), a body of glints, shaded in
  // the light blue and lit in white, which stand out from the shallow water and the deep alike.
  const BubbleColours trenchBubble{1, 13, 15, 14};
  auto bubble = [&](int size, int phase, bool burst) {
    return burst ? burstBubble(size, 14, 15) : seaBubble(size, phase, trenchBubble);
  };
  for (int s = 0; s < 4; ++s) {
    for (int f = 0; f < 3; ++f)
      list[static_cast<size_t>(4 * s + f)] = pic.place(3, s + 1, s + 1, bubble(s, f, false));
    list[static_cast<size_t>(4 * s + 3)] = pic.place(3, s + 1, s + 1, bubble(s, 0, true));
  }
  for (int k = 0; k < 3; ++k) {
    Bitmap buoy(16, 16);
    buoy.ellipse(8, 9 + k % 2, 6, 5, 12);
    buoy.fill(2, 8 + k % 2, 12, 2, 14);
    list[static_cast<size_t>(31 + k)] = pic.place(3, 2, 2, buoy);
  }
  for (int k = 0; k < 4; ++k) {
    Bitmap splash(16, 16);
    for (int d = 0; d < 6; ++d) splash.set(2 + d * 2, 12 - (d % 3) * (k + 1), 14);
    list[static_cast<size_t>(34 + k)] = pic.place(3, 2, 2, splash);
  }
  // The plank: drawn mirrored (flags 1) at x 8 * (FF911Eh div 32) + 128, 48 to 64 on the screen
  // while it drifts, and y 41 plus its bob; the hero stands at y 73 from x 128 to 144, his feet at
  // y 96, the water line. So the frame holds the board 55 lines down, under the hero's feet
  // wherever the drift has taken it, its wet edge in the water. Frames 116 and 117 alternate as
  // it drifts, 118 and 119 show a push (the board dips at its far end).
  auto plankFrame = [&](bool pushed) {
    Bitmap board(136, 64);
    for (int x = 64; x < 136; ++x) {
      int dip = pushed && x > 118 ? 1 : 0;
      board.fill(x, 55 + dip, 1, 6, 9);
      board.set(x, 55 + dip, 14);
      board.set(x, 60 + dip, 8);
      if (x % 23 == 0) board.fill(x, 56 + dip, 1, 4, 8);
    }
    for (int x = 64; x < 133; x += 7) board.set(x + 3, 61, 15);
    Bitmap mirrored(136, 64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 136; ++x) mirrored.set(135 - x, y, board.at(x, y));
    }
    return pic.place(3, 17, 8, mirrored);
  };
  Selection still = plankFrame(false), pushed = plankFrame(true);
  list[38] = list[39] = still;
  list[40] = list[41] = pushed;
  // The air meter: the damage bar's frame with a pair of lungs in its left end (sprites.h), the
  // breath the bar counts down, in the status bar's colours (line 2) that the frame is drawn
  // with: pink lobes round a white windpipe and its two branches, unlike the main game's heart.
  Bitmap gauge = barFrameLeftEnd();
  gauge.draw(3, 7,
             {"....f....", "....f....", "....f....", ".aafffaa.", "aafa.afaa", "afaa.aafa",
              "aaaa.aaaa", "aaaa.aaaa", "aaaa.aaaa", "aaaa.aaaa", "aaa...aaa", ".a.....a."});
  std::vector<Selection> gaugeList = {pic.place(3, kBarFrameCopyWidth / 8, 3, gauge)};
  std::vector<Selection> oneFrame = {pic.place(3, 1, 1, bubble(0, 0, false))};
  if (!pic.write(out, seaLine())) return false;

  Bytes data;
  uint32_t seaSel = kSeaData;
  appendSelections(data, list);
  uint32_t gaugeSel = kSeaData + static_cast<uint32_t>(data.size());
  appendSelections(data, gaugeList);
  uint32_t oneSel = kSeaData + static_cast<uint32_t>(data.size());
  appendSelections(data, oneFrame);
  // the bubbles' frame lists by size: three frames, FFFFh, the burst
  uint32_t bubbleLists = kSeaData + static_cast<uint32_t>(data.size());
  for (int s = 0; s < 4; ++s)
    data.words({78 + 4 * s, 79 + 4 * s, 80 + 4 * s, 79 + 4 * s, 0xFFFF, 81 + 4 * s});
  // the hero on the plank: swaying
  Rom::get().addRun("sea_data", kSeaData, "the sea's frames", data);
  for (uint32_t entry : {0x6808Cu, 0x68098u, 0x680A4u, 0x680B0u}) {
    Bytes e;
    uint32_t sel = entry == 0x6808C ? seaSel : (entry == 0x68098 ? gaugeSel : oneSel);
    e.longWord(kSeaPicture).longWord(sel);
    Rom::get().addRun(entry == 0x6808C
                          ? "sea_bank"
                          : (entry == 0x68098 ? "sea_air_gauge"
                                              : (entry == 0x680A4 ? "sea_bank_2" : "sea_bank_3")),
                      entry, "the sea", e);
  }
  Bytes sizes, carry;
  for (int s = 0; s < 4; ++s) sizes.longWord(bubbleLists + 12 * s);
  carry.words({40, 60, 80, 100});
  Rom::get().addRun("sea_bubble_looks", 0xFC28, "the sea's bubbles", sizes);
  Rom::get().addRun("sea_bubble_carry", 0xFC06, "the sea's bubbles", carry);
  // rock test: rows below a bubble's top for each of its 8-pixel columns, ended by 80h
  Rom::get().addBlock(0xFD6C, {0, 0x80, 0, 0, 1, 1, 0x80, 0, 2, 2, 2, 0x80, 3, 3, 3, 3, 0x80});
  // the float's frames (and the plank's bob: (byte + 19) AND 7Fh)
  Rom::get().addBlock(
      0x100E4, {109, 109, 110, 110, 111, 111, 110, 110, 109, 109, 110, 111, 110, 109, 109, 109});
  Bytes balance;
  balance.words({10, 0, 0, 1, 28, 29, 1, 0xFFFF});
  Rom::get().addRun("sea_balance", 0x10390, "the hero on the plank", balance);

  // The weed sways: a tile animation record a depth band (copied to FF9142h on) and the list
  // that runs them.
  Bytes records;
  for (int band = 0; band < kBands; ++band) {
    int w = weedTile(band);
    records.words({8, 0, 0, w + 1, w + 2, w + 3, w + 2, -1});
  }
  while (records.size() < 0xF726 - 0xF5C2) records.word(0);
  Rom::get().addRun("sub2_records", 0xF5C2, "the sea's tile animations", records);
  Bytes runList;
  for (int band = 0; band < kBands; ++band) {
    runList.longWord(static_cast<uint32_t>(weedTile(band)))
        .longWord(0xFFFF9142u + 16u * static_cast<uint32_t>(band));
  }
  runList.longWord(0xFFFFFFFF);
  Rom::get().addRun("sub2_record_list", 0xF57E, "the sea's tile animations", runList);

  // The backdrops behind the trench: the sky over the surface (18 cell rows) and the deep water
  // below it (14 rows), in the backdrop line's colours.
  Bitmap sky(320, 144), deep(320, 112);
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 320; ++x) sky.set(x, y, y < 60 ? 1 : (y < 96 ? 2 : (y < 100 ? 8 : 3)));
  }
  for (int k = 0; k < 4; ++k) {
    sky.ellipse(40 + 80 * k, 30 + 12 * (k % 2), 16, 5, 7);
  }
  for (int y = 0; y < 112; ++y) {
    for (int x = 0; x < 320; ++x) deep.set(x, y, y < 40 ? 4 : (y < 80 ? 5 : 6));
  }
  for (int k = 0; k < 12; ++k) deep.set((k * 53) % 320, (k * 29) % 112, 8);
  PictureBuilder skyPic("sea_sky", 0x062DCA, 40);
  skyPic.fill(sky);
  PictureBuilder deepPic("sea_deep", 0x062ED8, 40);
  deepPic.fill(deep);
  if (!skyPic.write(out, seaBackdropLines()[0]) || !deepPic.write(out, seaBackdropLines()[0])) {
    return false;
  }

  // The trench's stars, of the vertical sub-games' kind (4): the sea's camera is a height, so a
  // star of the platform game's kind (2) would be drawn and taken by its x against that height,
  // only near the surface.
  Bytes items;
  for (int k = 0; k < kSeaStars; ++k) {
    int r = 121 - 11 * k;
    items.words({kSeaFirstFlag + k, 4, k % 2 ? 240 : 64, 16 * r - 20, 0});
  }
  items.word(0xFFFF);
  Rom::get().addRun("sea_items", 0x13A9E, "the sea's stars", items);
  return true;
}

}  // namespace demodata
