// The minecart (sub-game 4): a ride up a long track through a mine. The track forks at junctions
// (the pad's left or right on the fork's row picks the branch), past falling bats and dropping
// rocks, collecting stars, to four ladders out of the mine (exits 0 to 3) and three dead ends.
// Its colours, its blocks and their name table, its picture of frames, the track grid and the
// ROM tables: tile paths and frames, junctions, exits, frame lists, stars and creatures.
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "creatures.h"
#include "hero_art.h"
#include "picture.h"
#include "rom.h"
#include "sprites.h"
#include "subgames.h"
#include "world_content.h"

namespace demodata {

// The minecart's sprite colours (its picture's palette, line 3 while it runs).
Line minecartSpriteLine() {
  Line l = heroLine();
  l[14] = cram(6, 6, 7);
  l[15] = cram(7, 7, 5);
  return l;
}

Line minecartLine() {
  return {0,
          cram(0, 0, 0),   // 1 outline
          cram(1, 1, 1),   // 2 deep rock
          cram(2, 2, 2),   // 3 rock
          cram(3, 3, 3),   // 4 rock, light
          cram(3, 2, 1),   // 5 earth
          cram(4, 3, 2),   // 6 earth, light
          cram(2, 1, 0),   // 7 sleeper dark
          cram(4, 2, 1),   // 8 sleeper
          cram(5, 5, 6),   // 9 rail
          cram(7, 7, 7),   // 10 rail shine
          cram(1, 3, 1),   // 11 moss
          cram(7, 5, 1),   // 12 lamp
          cram(7, 7, 4),   // 13 lamp light
          cram(5, 1, 1),   // 14 red
          cram(6, 6, 6)};  // 15 grey
}

namespace {

// ---- The track's tiles (32 x 32 pixels), the numbers of the track grid

constexpr int kRockTile = 0;
constexpr int kTrackTile = 1;
constexpr int kGravelTile = 2;
constexpr int kMossTile = 3;
constexpr int kLampTile = 4;
// A bend to the next column: the "out" tile leaves its column sideways, the "in" tile of the
// neighbouring column takes the cart back to the middle of its own column.
constexpr int kLeftOut = 5;
constexpr int kLeftIn = 6;
constexpr int kRightOut = 7;
constexpr int kRightIn = 8;
constexpr int kShaftTile = 9;  // the ladder between an end and its exit mark
// Junctions: the fork (straight, left, right by the pad), the fork to the left only, the fork
// to the right only, and the bend's arrival, which takes the side the cart came from at once.
constexpr int kFork = 24;
constexpr int kForkLeft = 25;
constexpr int kForkRight = 26;
constexpr int kArrival = 27;
constexpr int kEndTile = 0x37;
constexpr int kExitTile = 0x47;
constexpr int kLastPathTile = 68;
constexpr int kDecisionRow = 16;  // the forks take the pad on rows 15..17

constexpr int kRideX = 12;  // the cart rides 12 pixels into its column
constexpr uint8_t kLeaveLeft = 0x81;
constexpr uint8_t kLeaveRight = 0x80;
constexpr int kNoRail = -1;

// The tile a junction becomes for straight, left and right.
struct Junction {
  int tile;
  bool atOnce;
  std::array<int, 3> becomes;
};
constexpr Junction kJunctions[] = {
    {kFork, false, {kTrackTile, kLeftOut, kRightOut}},
    {kForkLeft, false, {kTrackTile, kLeftOut, kTrackTile}},
    {kForkRight, false, {kTrackTile, kTrackTile, kRightOut}},
    {kArrival, true, {kTrackTile, kLeftIn, kRightIn}},
};

// The path bytes of a tile, row 0 at the top (the cart runs from row 31 up to row 0).
std::array<uint8_t, 32> tilePath(int tile) {
  std::array<uint8_t, 32> path;
  path.fill(kRideX);
  for (int row = 0; row < 32; ++row) {
    auto& b = path[static_cast<size_t>(row)];
    switch (tile) {
      case kLeftOut:  // 12 down to 0 over rows 15..10, then out on any row above
        if (row < 10) b = kLeaveLeft;
        if (row >= 10 && row <= 15) b = static_cast<uint8_t>(2 * (row - 10));
        break;
      case kLeftIn:  // in at 30 on row 9 (or above), back to 12 by row 0
        if (row <= 9) b = static_cast<uint8_t>(std::max(kRideX, 2 * row + 12));
        break;
      case kRightOut:  // 12 up to 30 over rows 15..7, then out on any row above
        if (row < 7) b = kLeaveRight;
        if (row >= 7 && row <= 15) b = static_cast<uint8_t>(44 - 2 * row);
        break;
      case kRightIn:  // in at 0 on row 6 (or above), back to 12 by row 0
        if (row <= 6) b = static_cast<uint8_t>(12 - 2 * row);
        break;
      default:
        break;
    }
  }
  return path;
}

// Where a tile's rails lie on each row (the cart's x there), kNoRail where none is laid.
std::array<int, 32> railRows(int tile) {
  std::array<int, 32> rails;
  rails.fill(kNoRail);
  const auto path = tilePath(tile);
  auto laid = [&](int row, int from, int to) { return row >= from && row <= to; };
  for (int row = 0; row < 32; ++row) {
    const int x = path[static_cast<size_t>(row)];
    bool on = false;
    switch (tile) {
      case kTrackTile:
      case kEndTile:  // the stop is drawn over the track (drawBufferStop)
      case kFork:
      case kForkLeft:
      case kForkRight:
        on = true;
        break;
      case kLeftOut:
        on = laid(row, 10, 31);
        break;
      case kRightOut:
        on = laid(row, 7, 31);
        break;
      case kLeftIn:
        on = laid(row, 0, 9);
        break;
      case kRightIn:
        on = laid(row, 0, 6);
        break;
      default:
        break;
    }
    if (on) rails[static_cast<size_t>(row)] = x;
  }
  return rails;
}

// One row of track with the cart's x at x: the bed, the two rails under the cart's wheels and,
// every eighth row, a sleeper.
void drawTrackRow(Bitmap& b, int row, int x) {
  b.fill(x - 6, row, 26, 1, 5);
  if (row % 8 == 2 || row % 8 == 3) b.fill(x - 7, row, 28, 1, row % 8 == 2 ? 8 : 7);
  for (int rail : {x - 5, x + 17}) {
    b.set(rail, row, 10);
    b.set(rail + 1, row, 9);
  }
}

void drawRails(Bitmap& b, int tile) {
  const auto rails = railRows(tile);
  for (int row = 0; row < 32; ++row) {
    if (rails[static_cast<size_t>(row)] != kNoRail) {
      drawTrackRow(b, row, rails[static_cast<size_t>(row)]);
    }
  }
}

void drawLadder(Bitmap& b) {
  b.fill(4, 0, 24, 32, 1);
  for (int y = 2; y < 32; y += 6) b.fill(8, y, 16, 2, 8);
  b.fill(7, 0, 2, 32, 7);
  b.fill(23, 0, 2, 32, 7);
}

// The buffer stop at the end of the rails, across the bed on the rows just ahead of the cart's
// nose when the cart comes onto the end tile (the ride ends as its track point enters the
// tile's bottom row, 16 rows behind its nose): a beam of black and yellow stripes, outlined in
// black, that shows on the dark bed and on the rails alike.
constexpr int kStopTop = 8;
constexpr int kStopBottom = 14;

void drawBufferStop(Bitmap& b) {
  const int left = kRideX - 8, right = kRideX + 22;
  b.fill(left, kStopTop, right - left, kStopBottom - kStopTop + 1, 1);
  for (int y = kStopTop + 1; y < kStopBottom; ++y) {
    for (int x = left + 1; x < right - 1; ++x) {
      if (((x + y) / 2) % 3 != 0) b.set(x, y, 13);
    }
  }
}

Bitmap minecartBlock(int tile) {
  Bitmap b(32, 32);
  // The end tile is the plain track's rock with the stop on it, so only the stop sets it apart.
  Noise n(static_cast<uint32_t>((tile == kEndTile ? kTrackTile : tile) * 7919 + 13));
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) b.set(x, y, 2 + static_cast<int>(n.next() % 3));
  }
  switch (tile) {
    case kGravelTile:
      for (int k = 0; k < 20; ++k)
        b.set(static_cast<int>(n.next() % 32), static_cast<int>(n.next() % 32), 6);
      break;
    case kMossTile:
      b.ellipse(16, 18, 10, 7, 11);
      break;
    case kLampTile:
      b.fill(14, 6, 4, 20, 7);
      b.ellipse(16, 8, 5, 5, 12);
      b.ellipse(16, 8, 2, 2, 13);
      break;
    case kExitTile:
    case kShaftTile:
      drawLadder(b);
      break;
    default:
      break;
  }
  for (const Junction& j : kJunctions) {
    if (j.tile != tile) continue;
    // A fork shows each way it can take; the arrival shows both bends' ends.
    for (int way : j.becomes) drawRails(b, way);
    if (j.atOnce) {
      b = minecartBlock(kRockTile);
      drawRails(b, kLeftIn);
      drawRails(b, kRightIn);
    }
    // The switch lever beside the fork's decision row.
    if (!j.atOnce) {
      b.fill(1, kDecisionRow - 2, 3, 5, 14);
      b.set(2, kDecisionRow - 3, 13);
    }
    return b;
  }
  drawRails(b, tile);
  if (tile == kEndTile) drawBufferStop(b);
  return b;
}

bool drawnTile(int tile) {
  if (tile <= kShaftTile || tile == kEndTile || tile == kExitTile) return true;
  for (const Junction& j : kJunctions) {
    if (j.tile == tile) return true;
  }
  return false;
}

}  // namespace

Sheet minecartSheet(std::vector<uint8_t>* nameTable) {
  Sheet sheet;
  std::map<Pattern, int> index;
  auto pool = [&](const Pattern& p) {
    auto it = index.find(p);
    if (it != index.end()) return it->second;
    int k = sheet.add(p);
    index.emplace(p, k);
    return k;
  };
  pool(Pattern{});
  std::vector<uint8_t> table;
  for (int tile = 0; tile <= kExitTile; ++tile) {
    Bitmap b = minecartBlock(drawnTile(tile) ? tile : kRockTile);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        int p = pool(b.pattern(8 * i, 8 * j));
        table.push_back(static_cast<uint8_t>(p >> 8));
        table.push_back(static_cast<uint8_t>(p & 0xFF));
      }
    }
  }
  if (nameTable) *nameTable = std::move(table);
  return sheet;
}

namespace {

constexpr uint32_t kMinecartEntry = 0x680BC;
constexpr uint32_t kMinecartPicture = 0x05E600;
constexpr uint32_t kMinecartData = 0x54000;  // selections, paths and sequences

// ---- The track grid: 10 columns by 256 rows; the cart starts in column 5 of row 255 and climbs
// towards row 0.
//
//   column 5, the main line: a fork on row 230 (left to column 3, right to column 7) and another
//     on row 110 (left to column 4, right to column 6); straight on, exit 0 (its ladder one row
//     above the end on row 6);
//   column 3: a fork to the left on row 150 (to column 1); straight on, exit 1 (two rows up);
//   column 1: exit 2 (three rows above the end on row 7);
//   column 7: a fork to the right on row 180 (to column 9); straight on, a rock drops onto the
//     track on row 90;
//   column 9: exit 3 (four rows above the end on row 8);
//   columns 4 and 6: dead ends on row 6 without a ladder; a bat falls down column 6.
// Each bend takes two tiles: the fork's tile (or the out tile) leaves the column sideways, the
// arrival in the neighbouring column brings the cart back to its middle.
constexpr int kGridColumns = 10;
constexpr int kGridRows = 256;
constexpr int kMainColumn = 5;

int cell(int row, int column) {
  return kGridColumns * row + column;
}

struct Ladder {
  int endRow, column, height;  // the end tile's row, its column, the mark's rows above it
};
// In the order of the exit list (exits 0 to 3).
constexpr Ladder kLadders[] = {{6, 5, 1}, {6, 3, 2}, {7, 1, 3}, {8, 9, 4}};
constexpr int kDeadEndRow = 6;

std::vector<uint8_t> trackGrid() {
  std::vector<uint8_t> grid(kGridColumns * kGridRows, kRockTile);
  Noise n(4242);
  for (int row = 0; row < kGridRows; ++row) {
    for (int col = 0; col < kGridColumns; ++col) {
      int r = static_cast<int>(n.next() % 16);
      grid[static_cast<size_t>(cell(row, col))] = static_cast<uint8_t>(
          r < 8 ? kRockTile : (r < 12 ? kGravelTile : (r < 15 ? kMossTile : kLampTile)));
    }
  }
  auto put = [&](int row, int column, int tile) {
    grid[static_cast<size_t>(cell(row, column))] = static_cast<uint8_t>(tile);
  };
  // Straight track in a column from row `from` up to row `to`, then the end tile above it.
  auto line = [&](int column, int from, int to) {
    for (int row = from; row >= to; --row) put(row, column, kTrackTile);
    put(to - 1, column, kEndTile);
  };
  auto ladderAbove = [&](const Ladder& l) {
    for (int k = 1; k < l.height; ++k) put(l.endRow - k, l.column, kShaftTile);
    put(l.endRow - l.height, l.column, kExitTile);
  };
  // Two bends to the left (right) from a fork or out tile at (row, column): two columns over.
  auto twoLeft = [&](int row, int column) {
    put(row, column - 1, kArrival);
    put(row - 1, column - 1, kLeftOut);
    put(row - 1, column - 2, kLeftIn);
  };
  auto twoRight = [&](int row, int column) {
    put(row, column + 1, kArrival);
    put(row - 1, column + 1, kRightOut);
    put(row - 1, column + 2, kRightIn);
  };

  line(kMainColumn, kGridRows - 1, kLadders[0].endRow + 1);
  put(230, kMainColumn, kFork);
  twoLeft(230, kMainColumn);
  twoRight(230, kMainColumn);
  put(110, kMainColumn, kFork);
  put(110, 4, kArrival);
  put(110, 6, kArrival);
  line(4, 109, kDeadEndRow + 1);
  line(6, 109, kDeadEndRow + 1);

  line(3, 228, kLadders[1].endRow + 1);
  put(150, 3, kForkLeft);
  twoLeft(150, 3);
  line(1, 148, kLadders[2].endRow + 1);

  line(7, 228, kDeadEndRow + 1);
  put(180, 7, kForkRight);
  twoRight(180, 7);
  line(9, 178, kLadders[3].endRow + 1);

  for (const Ladder& l : kLadders) ladderAbove(l);
  return grid;
}

Bitmap cart(int phase, int tilt) {
  // 24 x 32: the cart seen from above with Ovoro's round head and leaf in it
  Bitmap b(24, 32);
  b.fill(2, 8, 20, 22, 1);
  b.fill(3, 9, 18, 20, 3);
  b.fill(5, 11, 14, 16, 2);
  b.ellipse(12 + tilt, 14, 6, 6, 12);
  b.ellipse(11 + tilt, 12, 2, 2, 13);
  b.fill(12 + tilt, 5, 2, 4, 11);
  for (int k = 0; k < 2; ++k) {
    int y = 10 + k * 14 + (phase ? 1 : 0);
    b.fill(0, y, 2, 4, 1);
    b.fill(22, y, 2, 4, 1);
  }
  return b;
}

Bitmap rock(bool shadow) {
  Bitmap b(16, 16);
  if (shadow) {
    b.ellipse(8, 10, 6, 3, 2);
  } else {
    b.ellipse(8, 8, 6, 6, 1);
    b.ellipse(8, 8, 5, 5, 4);
    b.ellipse(6, 6, 2, 2, 15);
  }
  return b;
}

Bitmap spark(int k) {
  Bitmap b(8, 8);
  b.set(3 + k, 3, 13);
  b.set(3, 3 + k, 12);
  b.set(4, 4, 13);
  return b;
}

Bitmap wreck(int stage) {
  Bitmap b(24, 32);
  b.fill(2 + stage, 8 + stage * 2, 20 - stage * 2, 20 - stage * 3, 3);
  b.fill(4, 20, 6, 3, 1);
  b.ellipse(12 + stage * 2, 10 - stage, 5, 5, 12);
  return b;
}

Bitmap climber(int k) {
  Bitmap b(16, 24);
  b.ellipse(8, 10, 6, 7, 12);
  b.ellipse(7, 8, 2, 2, 13);
  b.fill(8, 1, 2, 3, 11);
  b.fill(3 + (k % 2) * 8, 17, 3, 4, 7);
  b.fill(2 + (k % 2) * 10, 6, 2, 5, 12);
  return b;
}

// A bat, 16 x 16, its wings up (k 0) or down: pale with a black outline and dark eyes, so that
// it shows on the dark bed and rock as on the light rails.
Bitmap bat(int k) {
  Bitmap b(16, 16);
  b.ellipse(8, 8, 2.5, 3.5, 14);
  for (int x = 1; x <= 6; ++x) {
    const int tip = k ? 8 + x / 2 : 8 - x / 2;  // the wing's edge moves with the flap
    for (int y = std::min(tip, 8); y <= std::max(tip, 8) + 1; ++y) {
      b.set(8 - x - 1, y, 14);
      b.set(8 + x, y, 14);
    }
  }
  b.set(7, 7, 1);
  b.set(9, 7, 1);
  b.set(7, 4, 14);  // the ears
  b.set(9, 4, 14);
  return outlined(b);
}

// The creatures' records (58 bytes): words at byte offsets.
void actorRecord(Bytes& actors, int type, const std::vector<std::pair<int, int64_t>>& words) {
  std::vector<uint8_t> r(58, 0);
  r[3] = static_cast<uint8_t>(type);
  for (const auto& [at, v] : words) {
    r[static_cast<size_t>(at)] = static_cast<uint8_t>((v >> 8) & 0xFF);
    r[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(v & 0xFF);
  }
  actors.append(r);
}

// A rock dropping from 62 pixels above its ground, landing at speed 4 after 32 V-blanks (the
// fall gains 1/8 pixel a V-blank each V-blank).
constexpr int kRockFall = 62;
constexpr int kRockLanding = 4;

void droppingRock(Bytes& actors, int x, int ground) {
  actorRecord(actors, 1, {{4, x}, {8, ground - kRockFall}, {36, ground}, {38, kRockLanding}});
}

void fallingBat(Bytes& actors, int x, int y, uint32_t flap) {
  actorRecord(actors, 0,
              {{6, x},
               {8, y},
               {18, 0x8000},
               {36, static_cast<int64_t>(flap >> 16)},
               {38, static_cast<int64_t>(flap & 0xFFFF)},
               {44, 0xFFFF}});
}

}  // namespace

bool writeMinecart(Output& out) {
  std::vector<uint8_t> names;
  minecartSheet(&names);
  if (!out.write("assets/data/subgames/sub4_name_table.bin", names)) return false;
  const std::vector<uint8_t> grid = trackGrid();
  if (!out.write("assets/data/subgames/sub4_track_grid.bin", grid)) return false;

  // Frames after the common 78: 79, 80 the cart (two wheel phases; the other frame bytes give
  // the same cart), 97, 98 a rock and its shadow, 99, 100 sparks, 101..104 the wreck, 105..108
  // the cart at the ladder, 109..116 Ovoro climbing out, 117..119 walking off, 120 at the top,
  // 121..123 a bat and its fall.
  PictureBuilder pic("minecart", kMinecartPicture, 32);
  std::vector<Selection> list(46, Selection{3, 0, 0, 0, 0});
  for (int k = 0; k < 18; ++k) list[1 + k] = pic.place(3, 3, 4, cart(k % 2, 0));
  list[19] = pic.place(3, 2, 2, rock(false));
  list[20] = pic.place(3, 2, 2, rock(true));
  list[21] = pic.place(3, 1, 1, spark(0));
  list[22] = pic.place(3, 1, 1, spark(1));
  for (int k = 0; k < 4; ++k) list[23 + k] = pic.place(3, 3, 4, wreck(k));
  for (int k = 0; k < 4; ++k) list[27 + k] = pic.place(3, 3, 4, cart(k % 2, k / 2 ? 2 : -2));
  for (int k = 0; k < 8; ++k) list[31 + k] = pic.place(3, 2, 3, climber(k));
  for (int k = 0; k < 3; ++k) list[39 + k] = pic.place(3, 2, 3, climber(k + 1));
  list[42] = pic.place(3, 2, 3, climber(0));
  list[43] = pic.place(3, 2, 2, bat(0));
  list[44] = pic.place(3, 2, 2, bat(1));
  list[45] = pic.place(3, 2, 2, rock(true));
  if (!pic.write(out, minecartSpriteLine())) return false;

  // The tiles' paths (one set of 32 bytes for each different path) and the cart's frame bytes.
  Bytes data;
  uint32_t selections = kMinecartData;
  appendSelections(data, list);
  std::map<std::array<uint8_t, 32>, uint32_t> paths;
  std::vector<uint32_t> pathOf;
  for (int t = 0; t <= kLastPathTile; ++t) {
    const auto path = tilePath(t);
    auto it = paths.find(path);
    if (it == paths.end()) {
      it = paths.emplace(path, kMinecartData + static_cast<uint32_t>(data.size())).first;
      for (uint8_t b : path) data.byte(b);
    }
    pathOf.push_back(it->second);
  }
  uint32_t level = kMinecartData + static_cast<uint32_t>(data.size());
  for (int k = 0; k < 32; ++k) data.byte(0);  // the cart's frame pair on every row
  uint32_t batFlap = kMinecartData + static_cast<uint32_t>(data.size());
  data.words({6, 0, 43, 44, 0xFFFF});
  Rom::get().addRun("minecart_data", kMinecartData, "the minecart's frames and paths", data);
  Bytes entry;
  entry.longWord(kMinecartPicture).longWord(selections).longWord(0xFFFFFFFF);
  Rom::get().addRun("minecart_bank", kMinecartEntry, "the minecart", entry);

  Bytes tiles;
  for (int t = 0; t <= kLastPathTile; ++t) {
    tiles.longWord(pathOf[static_cast<size_t>(t)]).longWord(level);
  }
  Rom::get().addRun("sub4_track", 0x10B6C, "the minecart's track", tiles);
  // The junctions 24..35: the forks decide on their row 16 by the pad, the arrival at once by
  // the side the cart came from; the others, not laid, ride straight.
  std::vector<uint8_t> junctions(0x10E00 - 0x10DC4, 0);
  auto at = [&](uint32_t address) -> uint8_t& {
    return junctions[static_cast<size_t>(address - 0x10DC4)];
  };
  for (uint32_t t = 24; t <= 35; ++t) {
    at(0x10DAC + t) = 1;
    for (uint32_t d = 0; d < 3; ++d) at(0x10D94 + 3 * t + d) = kTrackTile;
  }
  for (const Junction& j : kJunctions) {
    const auto t = static_cast<uint32_t>(j.tile);
    at(0x10DAC + t) = j.atOnce ? 1 : 0;
    at(0x10DB8 + t) = kDecisionRow;
    for (uint32_t d = 0; d < 3; ++d) at(0x10D94 + 3 * t + d) = static_cast<uint8_t>(j.becomes[d]);
  }
  Rom::get().addBlock(0x10DC4, junctions);
  Bytes exits;
  for (const Ladder& l : kLadders) exits.word(cell(l.endRow - l.height, l.column));
  exits.word(0xFFFF);
  Rom::get().addRun("sub4_exits", 0x10B62, "the minecart's exits", exits);

  // Frame lists: the wreck (a spark on some), the cart at the ladder, the climb, walking off.
  Bytes crash, ladder, climb, away;
  for (int k = 0; k < 31; ++k) crash.word((101 + std::min(k / 8, 3)) | (k % 4 == 1 ? 0x1000 : 0));
  for (int k = 0; k < 8; ++k) ladder.word(105 + k % 4);
  for (int k = 0; k < 21; ++k) climb.word((109 + k % 8) | (k == 10 ? 0x1000 : 0));
  for (int k = 0; k < 32; ++k) away.word(k < 28 ? 117 + (k / 2) % 3 : 0xFFFF);
  Rom::get().addRun("minecart_crash", 0x108A4, "the minecart's wreck", crash);
  Rom::get().addRun("minecart_ladder", 0x1094E, "the minecart's exit", ladder);
  Rom::get().addRun("minecart_climb", 0x1095E, "the minecart's exit", climb);
  Rom::get().addRun("minecart_away", 0x109D0, "the minecart's exit", away);

  // Stars along the main line (type 4, placed by track height) and the creatures of the mine.
  Bytes items;
  for (int k = 0; k < kMinecartStars; ++k) {
    items.words({kMinecartFirstFlag + k, 4, 166, 7800 - 700 * k, 0});
  }
  items.word(0xFFFF);
  Rom::get().addRun("minecart_items", 0x13B04, "the minecart's stars", items);
  Bytes actors;
  // Rocks that drop beside the tracks and shake them as they land, and one onto column 7's
  // track (the cart's wheels there are 221..241 to the right of its x).
  for (int k = 0; k < 5; ++k) droppingRock(actors, k % 2 ? 120 : 212, 7000 - 1300 * k);
  droppingRock(actors, 232, 32 * 90 + 16);
  // Bats flying down the mine between the tracks, and one down column 6's.
  for (int k = 0; k < 3; ++k) fallingBat(actors, k % 2 ? 72 : 280, 6200 - 2000 * k, batFlap);
  fallingBat(actors, 200, 32 * 62, batFlap);
  actors.longWord(0xFFFFFFFF);
  Rom::get().addRun("minecart_actors", 0x13BCE, "the minecart's creatures", actors);
  // The hit sequence holds as many frames as the bats' flap, so a bat hit on its last flap
  // frame steps on to the end mark and back to its first frame.
  Bytes fall;
  fall.words({8, 0, 45, 45, 0xFFFF});
  Rom::get().addRun("minecart_hit", 0x13A68, "a creature hit by the cart", fall);
  return true;
}

}  // namespace demodata
