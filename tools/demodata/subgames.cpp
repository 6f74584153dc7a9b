// The sub-games' pictures and ROM tables. The swap puzzle (sub-games 0 and 1): a picture of the
// burrow at dusk cut into sixteen pieces, the cursor, the arrows, the hourglass, the bird that
// brings the prize and the things it throws.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "hero_art.h"
#include "picture.h"
#include "rom.h"
#include "sprites.h"
#include "subgames.h"
#include "tiles.h"
#include "world_content.h"

namespace demodata {

Line puzzleLine() {
  return {0,
          cram(0, 0, 0),   // 1 outline
          cram(2, 1, 3),   // 2 dusk sky, high
          cram(4, 2, 4),   // 3 dusk sky
          cram(6, 3, 3),   // 4 dusk sky, low
          cram(7, 5, 2),   // 5 sun
          cram(7, 7, 4),   // 6 sun's core
          cram(1, 3, 1),   // 7 far hill
          cram(2, 4, 1),   // 8 near hill
          cram(3, 6, 2),   // 9 grass
          cram(3, 1, 0),   // 10 earth, wood dark
          cram(5, 3, 1),   // 11 wood
          cram(7, 3, 0),   // 12 Ovoro
          cram(7, 6, 4),   // 13 light
          cram(7, 7, 7),   // 14 white
          cram(5, 5, 6)};  // 15 grey
}

namespace {

constexpr uint32_t kPuzzleEntry = 0x68080;  // bank entry {picture, selection list}
constexpr uint32_t kPuzzlePicture = 0x05E400;
constexpr uint32_t kPuzzleSelections = 0x53000;

// The picture: 160 x 128 pixels, the burrow's door in a hill at dusk with Ovoro before it.
Bitmap puzzlePicture() {
  Bitmap b(160, 128);
  for (int y = 0; y < 128; ++y) {
    int c = y < 24 ? 2 : (y < 52 ? 3 : 4);
    for (int x = 0; x < 160; ++x) b.set(x, y, c);
  }
  b.ellipse(120, 52, 16, 16, 5);
  b.ellipse(120, 52, 10, 10, 6);
  for (int x = 0; x < 160; ++x) {
    int far = 70 + static_cast<int>(8 * sine(x / 90.0));
    for (int y = far; y < 128; ++y) b.set(x, y, 7);
    int hill = 84 + static_cast<int>(14 * sine((x + 40) / 160.0));
    for (int y = hill; y < 128; ++y) b.set(x, y, y < hill + 3 ? 9 : 8);
  }
  // the door of the burrow
  b.ellipse(44, 104, 14, 18, 10);
  b.ellipse(44, 104, 11, 15, 1);
  b.fill(30, 104, 29, 24, 8);
  b.fill(33, 96, 23, 20, 1);
  b.fill(40, 98, 2, 2, 5);
  // Ovoro, twice his size
  Bitmap hero = heroFrames()[0];
  static const int heroColours[16] = {0, 1, 12, 12, 13, 13, 14, 1, 10, 11, 13, 8, 9, 9, 13, 14};
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      int c = hero.at(x, y);
      if (c) b.fill(88 + 2 * x, 78 + 2 * y, 2, 2, heroColours[c]);
    }
  }
  // a frame of small stones along the bottom
  for (int x = 2; x < 160; x += 9) b.ellipse(x, 125, 3, 2, 15);
  return b;
}

// The cursor's corners (left top, right top, left bottom, right bottom), each drawn at its corner
// of the cursor's box. The routine rests the box 10 pixels left of and above its piece, its right
// and bottom 34 and 26 pixels in from the piece's left and top (the piece is 40 x 32), so the
// corners are 16 x 16 pictures whose angle stands kCursorMargin pixels outside the piece on every
// side, its white edge outermost and its arms reaching in along the piece.
constexpr int kCursorMargin = 2;
constexpr int kPieceWidth = 40, kPieceHeight = 32;
constexpr int kBoxOut = 10;  // the box's left and top, out from the piece's
constexpr int kBoxRightIn = 34, kBoxBottomIn = 26;

Bitmap corner(int which) {
  constexpr int kSize = 16, kArm = 6;
  Bitmap b(kSize, kSize);
  const bool right = which % 2, bottom = which / 2;
  // the angle's outer pixel in the picture, and the way its arms reach in
  const int x = right ? kPieceWidth - 1 + kCursorMargin - kBoxRightIn : kBoxOut - kCursorMargin;
  const int y = bottom ? kPieceHeight - 1 + kCursorMargin - kBoxBottomIn : kBoxOut - kCursorMargin;
  const int in = right ? -1 : 1, down = bottom ? -1 : 1;
  for (int k = 0; k < kArm; ++k) {
    b.set(x + in * k, y, 14);
    b.set(x, y + down * k, 14);
    b.set(x + in * (1 + k), y + down, 13);
    b.set(x + in, y + down * (1 + k), 13);
  }
  return b;
}

Bitmap arrow(int direction) {  // 0 up, 1 down, 2 left, 3 right
  Bitmap b(16, 16);
  for (int k = 0; k < 6; ++k) {
    for (int w = -k; w <= k; ++w) {
      int along = 2 + k, across = 8 + w;
      int x = direction < 2 ? across : (direction == 2 ? along : 15 - along);
      int y = direction < 2 ? (direction == 0 ? along : 15 - along) : across;
      b.set(x, y, k == 5 || w == -k || w == k ? 1 : 6);
    }
  }
  return b;
}

Bitmap sun() {
  Bitmap b(32, 32);
  b.ellipse(16, 16, 12, 12, 5);
  b.ellipse(16, 16, 8, 8, 6);
  return b;
}

// The hourglass (5 x 4 cells a half): the top half full, the bottom half empty, the bottom
// half full (the sand is copied into the empty one as it falls).
Bitmap glassHalf(bool top, bool sand) {
  Bitmap b(40, 32);
  for (int y = 0; y < 32; ++y) {
    int w = top ? 18 - y / 2 : 3 + y / 2;
    b.set(20 - w - 1, y, 11);
    b.set(20 + w, y, 11);
    for (int x = 20 - w; x < 20 + w; ++x) b.set(x, y, sand ? 5 : 15);
  }
  b.fill(0, top ? 0 : 29, 40, 3, 10);
  return b;
}

Bitmap ground() {
  // two columns of four patterns: rows 1..3 of each are the ground under the board
  Bitmap b(16, 32);
  for (int y = 8; y < 32; ++y) {
    for (int x = 0; x < 16; ++x) b.set(x, y, y < 11 ? 9 : (((x + y) % 7) ? 8 : 10));
  }
  b.fill(0, 8, 1, 24, 10);
  return b;
}

Bitmap birdPose(int pose) {
  Bitmap b(24, 16);
  b.ellipse(12, 9, 6, 4, 15);
  b.ellipse(17, 6, 3, 3, 15);
  b.set(18, 5, 1);
  b.fill(20, 6, 3, 1, 5);
  int wing = pose % 3;
  for (int k = 0; k < 8; ++k)
    b.set(6 + k, wing == 0 ? 4 + k / 3 : (wing == 1 ? 8 : 12 - k / 3), 14);
  if (pose >= 4) b.fill(19, 8, 4, 3, 12);  // holding something
  return b;
}

Bitmap grain(int size) {
  Bitmap b(8, 8);
  b.fill(3, 0, 2, 2 + size * 2, 5);
  return b;
}

Bitmap prize(int kind) {
  Bitmap b(16, 16);
  if (kind == 0) {
    b.ellipse(8, 8, 5, 5, 12);
    b.set(8, 2, 9);
  } else if (kind == 1) {
    for (int k = -5; k <= 5; ++k) {
      b.set(8 + k, 8, 6);
      b.set(8, 8 + k, 6);
    }
  } else {
    b.ellipse(8, 8, 4, 6, kind == 2 ? 5 : 13);
  }
  return b;
}

bool writePuzzle(Output& out) {
  PictureBuilder pic("puzzle", kPuzzlePicture, 40);
  std::vector<Selection> list;
  Bitmap none;
  list.push_back(pic.place(3, 1, 1, Bitmap(8, 8)));  // 78 unused
  Bitmap picture = puzzlePicture();
  for (int piece = 0; piece < 16; ++piece) {  // 79..94 the pieces
    Bitmap p(40, 32);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 40; ++x) {
        p.set(x, y, picture.at((piece % 4) * 40 + x, (piece / 4) * 32 + y));
      }
    }
    list.push_back(pic.place(3, 5, 4, p));
  }
  for (int k = 0; k < 4; ++k) list.push_back(pic.place(3, 2, 2, corner(k)));  // 95..98
  for (int d = 0; d < 4; ++d) list.push_back(pic.place(3, 2, 2, arrow(d)));   // 99..102
  list.push_back(pic.place(3, 4, 4, sun()));                                  // 103
  list.push_back(pic.place(0, 5, 4, glassHalf(true, true)));                  // 104
  list.push_back(pic.place(3, 1, 1, Bitmap(8, 8)));                           // 105
  list.push_back(pic.place(3, 1, 1, Bitmap(8, 8)));                           // 106
  list.push_back(pic.place(0, 5, 4, glassHalf(false, false)));                // 107
  list.push_back(pic.place(0, 5, 4, glassHalf(false, true)));                 // 108
  list.push_back(pic.place(0, 2, 4, ground()));                               // 109
  for (int pose = 0; pose < 6; ++pose)
    list.push_back(pic.place(3, 3, 2, birdPose(pose)));                      // 110..115
  for (int s = 0; s < 3; ++s) list.push_back(pic.place(3, 1, 1, grain(s)));  // 116..118
  for (int k = 0; k < 4; ++k) list.push_back(pic.place(3, 2, 2, prize(k)));  // 119..122
  if (!pic.write(out, puzzleLine())) return false;

  Bytes selections;
  appendSelections(selections, list);
  Rom::get().addRun("puzzle_selections", kPuzzleSelections, "the swap puzzle's frames", selections);
  Bytes entry;
  entry.longWord(kPuzzlePicture).longWord(kPuzzleSelections);
  Rom::get().addRun("puzzle_bank", kPuzzleEntry, "the swap puzzle", entry);

  // The neighbours of each slot of the 4 x 4 board, eight entries each (repeated to fill).
  Bytes table, neighbours;
  for (int slot = 0; slot < 16; ++slot) {
    table.longWord(0xDA94 + 16 * slot);
    std::vector<int> n;
    int c = slot % 4, r = slot / 4;
    if (c > 0) n.push_back(slot - 1);
    if (c < 3) n.push_back(slot + 1);
    if (r > 0) n.push_back(slot - 4);
    if (r < 3) n.push_back(slot + 4);
    for (int k = 0; k < 8; ++k) neighbours.word(n[static_cast<size_t>(k) % n.size()]);
  }
  Rom::get().addRun("sub1_neighbours", 0xDA54, "the swap puzzle's shuffle", table);
  Rom::get().addRun("sub1_neighbour_lists", 0xDA94, "the swap puzzle's shuffle", neighbours);

  // The cursor: its corners (frame 95 on), the arrows' bob, which states animate the corners.
  Bytes corners, bob;
  corners.words({17, 17, 17, 17});
  for (int k = 0; k < 16; ++k) bob.word(k < 8 ? k / 2 : (15 - k) / 2);
  Rom::get().addRun("puzzle_corners", 0xCD96, "the swap puzzle's cursor", corners);
  Rom::get().addRun("puzzle_arrow_bob", 0xCD9E, "the swap puzzle's arrows", bob);
  Rom::get().addBlock(0xCDBE, {0, 1, 0, 1, 1, 1, 1, 1, 1, 0});
  // The bird's frames (plus 78) while it waits, throws and rests; the thrown things' frames.
  Rom::get().addBlock(0xD5B4, {32, 32, 33, 33, 36, 37, 32, 32});
  Rom::get().addBlock(0xD6A8, {41, 41, 41, 41, 42, 42, 42, 42, 43, 43, 43, 43, 44, 44, 44, 44});
  // The hero's sway when the prize arrives: pixel offsets, ended by 8000h.
  Bytes sway1, sway2;
  for (int k = 0; k < 32; ++k) sway1.word(static_cast<int64_t>(3 * sine(k / 16.0)) & 0xFFFF);
  sway1.word(0x8000);
  for (int k = 0; k < 24; ++k) sway2.word(static_cast<int64_t>(2 * sine(k / 12.0)) & 0xFFFF);
  sway2.word(0x8000);
  Rom::get().addRun("puzzle_sway", 0xD42C, "the swap puzzle's win", sway1);
  Rom::get().addRun("puzzle_sway_small", 0xD4AE, "the swap puzzle's win", sway2);
  return true;
}

// ---- The villain's tower (sub-game 9): a climb up a narrow tower of ledges to the villain at
// the top, the victory and the ending with the credits.

constexpr uint32_t kTowerEntry = 0x680E0;
constexpr uint32_t kTowerPicture = 0x05EA00;
constexpr uint32_t kEndingEntry = 0x68104;
constexpr uint32_t kEndingSecondEntry = 0x680F8;
constexpr uint32_t kEndingPicture = 0x05EC00;
constexpr uint32_t kHeartPicture = 0x066ED6;
constexpr uint32_t kTowerData = 0x55000;
constexpr int kTowerRows = 51;

// The tower as block characters (those of the maps), 51 rows of 10 from the top.
std::vector<std::string> towerRows() {
  std::vector<std::string> rows(kTowerRows, std::string(10, '.'));
  // The side walls rise to row 4 (height 128), above every height the hero can jump to from
  // the top steps: a probe right of the tower's last column would read past the bitmap.
  for (int r = 4; r < kTowerRows; ++r) {
    rows[r][0] = '#';
    rows[r][9] = '#';
  }
  rows[47][0] = '.';  // the way in at the bottom left
  rows[48][0] = '.';
  rows[49] = "^^^^^^^^^#";
  rows[50] = "##########";
  auto ledge = [&](int y, int from, int to) {
    static const char kByCellRow[4] = {'=', '+', '-', ','};
    for (int c = from; c <= to; ++c) {
      char& cell = rows[static_cast<size_t>(y / 32)][static_cast<size_t>(c)];
      char wanted = kByCellRow[(y % 32) / 8];
      // two ledges in one block: the top one and the one 24 pixels down
      cell = (cell == '=' && wanted == ',') || (cell == ',' && wanted == '=') ? '%' : wanted;
    }
  };

  // A staircase of ledges two blocks wide, each 24 pixels above the last and one block further
  // along, turning a block short of the walls (columns 2 to 7); the hero jumps from a ledge's
  // trailing end, where nothing is above his head, onto the next, and at a turn runs out from
  // under the ledge above the one he stands on. The barrels roll down the ledges the other way:
  // at the foot of each flight they drop off the turn into the open column by the wall (1 or 8)
  // instead of bouncing off the wall onto the next flight down, where the hero climbs. The ledge
  // a step above each turn reaches a block further in, under the next ledge: a barrel falling
  // down past that ledge's inner end lands there, turns back at the ledge above and rolls down
  // to the turn and its open column.
  for (int k = 0; 1544 - 24 * k >= 344; ++k) {
    const int t = (k + 2) % 8;  // 0 the left turn, 4 the right turn
    const int c = 2 + (t <= 4 ? t : 8 - t);
    ledge(1544 - 24 * k, c, c + 1);
    if (t == 1) ledge(1544 - 24 * k, 5, 5);
    if (t == 5) ledge(1544 - 24 * k, 4, 4);
  }
  // From the last turn, steps up the right side to the right end of the villain's ledge.
  ledge(320, 8, 8);
  ledge(296, 7, 7);
  ledge(272, 1, 6);  // the villain's ledge, where the ball runs
  // A wall block on it keeps the villain's barrels in a pen round him: they roll back and forth
  // there instead of down the staircase into the climbing hero.
  rows[8][4] = '#';
  // Up from it on the right: the ledge above its right end starts where it ends (x 224), so that
  // the jump onto it takes off from a place as wide as up the staircase (the hero's x 178 to
  // 204), not from the villain's ledge's last two pixels.
  ledge(248, 7, 8);
  ledge(224, 7, 7);
  ledge(208, 1, 6);  // the top, above the villain
  // windows in the walls' shadow
  for (int r = 10; r < 46; r += 6) {
    if (rows[r][3] == '.') rows[r][3] = 'w';
  }
  return rows;
}

Line towerSpriteLineImpl() {
  return {0,
          cram(0, 0, 0),   // 1 outline
          cram(2, 0, 3),   // 2 robe dark
          cram(4, 1, 5),   // 3 robe
          cram(6, 3, 6),   // 4 robe light
          cram(7, 5, 4),   // 5 face
          cram(7, 7, 2),   // 6 spark
          cram(7, 4, 0),   // 7 ball
          cram(3, 2, 1),   // 8 barrel dark
          cram(5, 3, 1),   // 9 barrel
          cram(7, 5, 2),   // 10 barrel light
          cram(2, 2, 2),   // 11 stone dark
          cram(4, 4, 4),   // 12 stone
          cram(6, 6, 6),   // 13 stone light
          cram(7, 1, 1),   // 14 red
          cram(7, 7, 7)};  // 15 white
}

Bitmap villain(bool windUp) {
  Bitmap b(32, 40);
  b.ellipse(16, 26, 12, 14, 1);
  b.ellipse(16, 26, 11, 13, 3);
  b.ellipse(16, 30, 6, 9, 2);
  b.ellipse(16, 10, 8, 8, 1);
  b.ellipse(16, 10, 7, 7, 5);
  b.fill(12, 8, 2, 2, 1);
  b.fill(19, 8, 2, 2, 1);
  b.fill(8, 0, 16, 4, 2);
  b.fill(12, -2, 8, 4, 4);
  if (windUp) b.ellipse(28, 14, 4, 4, 7);
  return b;
}

Bitmap towerSpark(int k) {
  Bitmap b(8, 8);
  b.set(k % 8, (k * 3) % 8, 6);
  b.set(4, 4, 15);
  return b;
}

Bitmap barrel(int k) {
  Bitmap b(16, 16);
  b.ellipse(8, 8, 7, 7, 8);
  b.ellipse(8, 8, 6, 6, 9);
  int a = k % 4;
  for (int t = -5; t <= 5; ++t) {
    int x = a % 2 ? t : 0, y = a % 2 ? 0 : t;
    if (a >= 2) {
      x = t;
      y = a == 2 ? t : -t;
    }
    b.set(8 + x, 8 + y, 10);
  }
  return b;
}

Bitmap debris(int k) {
  Bitmap b(8, 8);
  b.fill(1, 1, 6, 6, 2 + k % 3);
  return b;
}

Bitmap figure(int k) {
  Bitmap b(16, 24);
  b.ellipse(8, 14, 6, 8, 12);
  b.ellipse(8, 5, 4, 4, 13);
  if (k == 2)
    b.fill(2, 0, 12, 3, 14);
  else
    b.fill(k ? 12 : 2, 10, 3, 6, 11);
  return b;
}

bool writeTower(Output& out) {
  AreaDef towerArea;
  for (const AreaDef& a : areaDefs()) {
    if (a.id == kTowerArea) towerArea = a;
  }
  AreaArt art = buildAreaArt(towerArea);
  std::vector<std::string> rows = towerRows();
  // The grid (10 block numbers a row) and, from byte 510, the collision: five bands of 64
  // pixels, 204 bytes of eight 8 x 8 cells each, the leftmost cell in bit 7.
  std::vector<uint8_t> table(510 + 5 * 204, 0);
  for (int r = 0; r < kTowerRows; ++r) {
    for (int c = 0; c < 10; ++c) {
      int block = art.blockOf(rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
      table[static_cast<size_t>(10 * r + c)] = static_cast<uint8_t>(block);
      uint16_t solid = art.solidRows[static_cast<size_t>(block)];
      for (int j = 0; j < 4; ++j) {
        if (!(solid & (1u << j))) continue;
        int cellRow = 4 * r + j;
        for (int k = 0; k < 4; ++k) {
          int cellColumn = 4 * c + k;
          size_t at = 510 + static_cast<size_t>((cellColumn / 8) * 204 + cellRow);
          table[at] |= static_cast<uint8_t>(0x80 >> (cellColumn % 8));
        }
      }
    }
  }
  if (!out.write("assets/data/subgames/sub9_tower_bitmap.bin", table)) return false;

  // The tower's frames after the common 78: 78, 79 the villain (resting, winding up), 80..87
  // sparks, 88..91 and 94..97 a barrel rolling right and left, 92 a banner at the top, 93 a
  // flash, 98..100 empty, 101..136 the villain's debris, 137..139 the figure at the top.
  PictureBuilder pic("tower", kTowerPicture, 32);
  std::vector<Selection> list(62, Selection{3, 0, 0, 0, 0});
  list[0] = pic.place(3, 4, 5, villain(false));
  list[1] = pic.place(3, 4, 5, villain(true));
  for (int k = 0; k < 8; ++k) list[2 + k] = pic.place(3, 1, 1, towerSpark(k));
  for (int k = 0; k < 4; ++k) list[10 + k] = pic.place(3, 2, 2, barrel(k));
  Bitmap banner(16, 24);
  banner.fill(2, 0, 2, 24, 11);
  banner.fill(4, 2, 10, 8, 14);
  list[14] = pic.place(3, 2, 3, banner);
  Bitmap flash(16, 16);
  flash.ellipse(8, 8, 6, 6, 15);
  list[15] = pic.place(3, 2, 2, flash);
  for (int k = 0; k < 4; ++k) list[16 + k] = pic.place(3, 2, 2, barrel(3 - k));
  for (int k = 0; k < 36; ++k) list[23 + k] = pic.place(3, 1, 1, debris(k));
  for (int k = 0; k < 3; ++k) list[59 + k] = pic.place(3, 2, 3, figure(k));
  if (!pic.write(out, towerSpriteLineImpl())) return false;

  Bytes data;
  uint32_t selections = kTowerData;
  appendSelections(data, list);
  Rom::get().addRun("tower_frames", kTowerData, "the tower's frames", data);
  Bytes entry;
  entry.longWord(kTowerPicture).longWord(selections).longWord(0xFFFFFFFF);
  Rom::get().addRun("tower_bank", kTowerEntry, "the tower", entry);

  // The barrels' rolling (right, left) and the hero's little dance at the top (the climb ends
  // after its thirteenth frame; the dance loops onto that last frame, never onto its end mark,
  // so the hero's animation step always finds a frame).
  Bytes rollRight, rollLeft, dance;
  rollRight.words({4, 0, 88, 89, 90, 91, 88, 89, 90, 91, 0xFFFF});
  rollLeft.words({4, 0, 94, 95, 96, 97, 94, 95, 96, 97, 0xFFFF});
  dance.words({6, 12, 10, 11, 12, 13, 12, 11, 30, 31, 32, 33, 32, 31, 0, 0xFFFF});
  Rom::get().addRun("tower_roll_right", 0x11C10, "the tower's barrels", rollRight);
  Rom::get().addRun("tower_roll_left", 0x11C26, "the tower's barrels", rollLeft);
  Rom::get().addRun("tower_dance", 0x11F0E, "the hero at the top of the tower", dance);

  // The ending: a big star over Ovoro and a friend, the credits below them. The two stand at
  // screen (48, 60) and (160, 72) and the picture begins 16 lines down the screen; the star
  // shines between and above them, and small stars dot the sky, all above line 96: the credits
  // rise from the bottom to their rest with their first line at 120 and never cross them.
  Bitmap heart(320, 160);
  constexpr double kStarX = 116, kStarY = 34;
  for (int k = 0; k < 5; ++k) {
    const double a = 0.25 + k / 5.0;  // the first ray points up
    for (int t = 0; t < 30; ++t) {
      const double x = kStarX + t * sine(a + 0.25), y = kStarY - t * sine(a);
      heart.ellipse(x, y, 4 - t / 9.0, 4 - t / 9.0, 5);
    }
  }
  heart.ellipse(kStarX, kStarY, 11, 11, 6);
  heart.ellipse(kStarX, kStarY, 7, 7, 7);
  static const int kSmallStars[][2] = {{22, 14}, {200, 10}, {252, 40}, {292, 16},
                                       {14, 62}, {228, 70}, {300, 68}, {84, 6}};
  for (const auto& star : kSmallStars) {
    heart.fill(star[0] - 1, star[1], 3, 1, 6);
    heart.fill(star[0], star[1] - 1, 1, 3, 6);
    heart.set(star[0], star[1], 15);
  }
  PictureBuilder heartPic("ending_star", kHeartPicture, 40);
  heartPic.fill(heart);
  Line starColours{
      0, cram(0, 0, 0), 0, 0, 0, cram(7, 6, 1), cram(7, 7, 3), cram(7, 7, 7), 0, 0, 0, 0, 0, 0,
      0, cram(7, 7, 7)};
  if (!heartPic.write(out, starColours)) return false;
  PictureBuilder ending("ending_friends", kEndingPicture, 32);
  std::vector<Selection> endingList;
  endingList.push_back(ending.place(2, 3, 3, heroFrames()[16]));
  endingList.push_back(ending.place(2, 3, 3, heroFrames()[1]));
  if (!ending.write(out, heroLine())) return false;
  Bytes endingData;
  appendSelections(endingData, endingList);
  uint32_t endingSel = kTowerData + static_cast<uint32_t>(data.size()) + 0x400;
  Rom::get().addRun("ending_frames", endingSel, "the ending's frames", endingData);
  Bytes endingEntry, secondEntry;
  endingEntry.longWord(kEndingPicture).longWord(endingSel).longWord(0xFFFFFFFF);
  secondEntry.longWord(kEndingPicture).longWord(endingSel + 10).longWord(0xFFFFFFFF);
  Rom::get().addRun("ending_bank", kEndingEntry, "the ending", endingEntry);
  Rom::get().addRun("ending_bank_2", kEndingSecondEntry, "the ending", secondEntry);

  // The credits: lines of capitals ended by 0Ah, the whole ended by FFh. Each line takes one
  // 8-line row of the plane and the glyphs are 7 lines high, so an empty line goes between two
  // lines (one under the other they touch and read as one blur). The text stops rising when its
  // last line has come in, that last line then 8 lines below the screen and the one before it
  // just under it: two empty lines end it, so that "THE END" rests on the screen's last row.
  // The lines stay short beside the score at the right.
  static const char* credits[] = {"OVORO QUEST",
                                  "",
                                  "THE DEMO WORLD",
                                  "",
                                  "EVERY STAR IS HOME",
                                  "",
                                  "THE VALLEY SHINES AGAIN",
                                  "",
                                  "THANK YOU",
                                  "",
                                  "FOR PLAYING",
                                  "",
                                  "THE END",
                                  "",
                                  ""};
  std::vector<uint8_t> text;
  for (const char* line : credits) {
    for (const char* p = line; *p; ++p) text.push_back(static_cast<uint8_t>(*p));
    text.push_back(0x0A);
  }
  text.push_back(0xFF);
  Rom::get().addBlock(0x1365C, text);
  // The score's label and the title line's colours.
  Rom::get().addBlock(0x133E8, {'S', 'C', 'O', 'R', 'E', ' '});
  Bytes shimmer;
  for (int k = 0; k < 8; ++k) shimmer.word(cram(4 + k / 2, 4 + k / 3, 7));
  Rom::get().addRun("ending_shimmer", 0x1351C, "the ending's title line", shimmer);
  return true;
}

bool writeSubgames(Output& out) {
  return writePuzzle(out) && writeMinecart(out) && writeSea(out) && writeArchery(out) &&
         writeTower(out);
}

Registration reg("subgames", 37, writeSubgames);

}  // namespace

Line towerSpriteLine() {
  return towerSpriteLineImpl();
}

}  // namespace demodata
