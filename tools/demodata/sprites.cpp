#include "sprites.h"
#include "json_text.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "area_frames.h"
#include "core/log.h"
#include "creatures.h"
#include "hero_art.h"
#include "own_kinds.h"
#include "picture.h"
#include "rom.h"
#include "world_content.h"

namespace demodata {

Line heroLine() {
  return {0,
          cram(0, 0, 0),   // 1 outline
          cram(4, 1, 0),   // 2 body dark
          cram(6, 3, 0),   // 3 body
          cram(7, 5, 2),   // 4 body light
          cram(7, 6, 4),   // 5 belly
          cram(7, 7, 7),   // 6 eye white
          cram(1, 0, 1),   // 7 pupil
          cram(3, 1, 1),   // 8 feet dark
          cram(5, 3, 2),   // 9 feet
          cram(7, 3, 4),   // 10 cheeks
          cram(0, 3, 1),   // 11 leaf dark
          cram(2, 5, 1),   // 12 leaf
          cram(4, 7, 2),   // 13 leaf light
          cram(7, 7, 5),   // 14 parchment
          cram(7, 7, 7)};  // 15 white
}

Line spriteLine() {
  return {0,
          cram(0, 0, 0),   // 1 outline
          cram(3, 1, 0),   // 2 brown dark
          cram(5, 3, 1),   // 3 brown
          cram(7, 6, 1),   // 4 gold
          cram(4, 0, 0),   // 5 red dark
          cram(7, 1, 1),   // 6 red
          cram(7, 4, 5),   // 7 pink
          cram(1, 1, 4),   // 8 blue dark
          cram(2, 3, 7),   // 9 blue
          cram(4, 6, 7),   // 10 light blue
          cram(0, 3, 1),   // 11 green dark
          cram(2, 6, 1),   // 12 green
          cram(7, 7, 3),   // 13 yellow
          cram(5, 5, 5),   // 14 light grey
          cram(7, 7, 7)};  // 15 white
}

namespace {

using Json = nlohmann::ordered_json;
using Rows = std::vector<std::string_view>;

// ---- Small text sprites (colours of the sprite line) ----

const Rows kKey = {"................", "....1111........", "...144441.......", "..14411441......",
                   "..141..141......", "..14411441......", "...144441.......", "....1441........",
                   ".....141........", ".....14441......", ".....141........", ".....14441......",
                   ".....141........", ".....1441.......", "......11........", "................"};
const Rows kPot = {"................", "................", ".....111111.....", "....13333331....",
                   ".....122221.....", "....1333333 1...", "...133333333 1..", "..13344333333 1.",
                   "..1334333333321.", "..1333333333321.", "..1333333333321.", "...13333333321..",
                   "....133333321...", ".....1222221....", "......11111.....", "................"};
const Rows kApple = {
    "................", ".......1........", "......1b1.......", ".......1.cc.....",
    "....111111c1....", "...16666666 1...", "..1667666666 1..", "..1676666666 1..",
    "..166666666661..", "..166666666651..", "..166666666651..", "...1666666651...",
    "...1566666551...", "....15511551....", ".....11..11.....", "................"};
const Rows kBell = {"................", ".......11.......", "......1441......", ".....144441.....",
                    "....14d44441....", "....14d44441....", "....14444441....", "...1444444441...",
                    "...1444444441...", "..144444444441..", "..122222222221..", "...1111111111...",
                    "......1441......", ".......11.......", "................", "................"};
const Rows kGem = {"................", "................", ".....1111111....", "....1aaf9a9a1...",
                   "...1a9a99a99a1..", "..1111111111111.", "..1a9a9f9a99a91.", "...1a99999999 1.",
                   "....1a9999991...", ".....1a99991....", "......1a991.....", ".......191......",
                   "........1.......", "................", "................", "................"};
const Rows kMushroom = {
    "................", "................", ".....111111.....", "...1166f66661...",
    "..1666666f6661..", ".16f666666666f1.", ".1666666f666661.", ".11111111111111.",
    "....1eeeeee1....", "....1eeffee1....", "....1eeeeee1....", "....1eeeeee1....",
    "....1eeeeee1....", ".....111111.....", "................", "................"};
const Rows kScroll = {
    "................", "................", "..11111111111...", ".1ff1eeeeeeee1..",
    ".1f1eeeeeeeee1..", "..11eeeeeeeee1..", "...1e11e111ee1..", "...1eeeeeeeee1..",
    "...1e111e11ee1..", "...1eeeeeeeee1..", "...1e11e1e1ee1..", "...1eeeeeeee1f1.",
    "...1eeeeeeeee1f1", "....11111111111.", "................", "................"};
const Rows kBoot = {"................", "................", "....11111111....", "....14444441....",
                    "....13333331....", "....13333331....", "....13333331....", "....13333331....",
                    "....133333311...", "....1333333331..", "....13333333331.", "....13333333331.",
                    "....12222222221.", "....11111111111.", "................", "................"};
const Rows kFeather = {
    "................", "...........11...", "..........1cc1..", ".........1cbc1..",
    "........1cbc1...", ".......1cbc1....", "......1cbc1.....", ".....1cbc1......",
    "....1cbc1.......", "...1cbc1........", "...1bc1.........", "..1b11..........",
    "..1.............", ".1..............", "................", "................"};
const Rows kShell = {
    "................", "................", "................", "......11111.....",
    "....117777711...", "...17717177171..", "..1771717171771.", "..1717171717171.",
    "..1717171717171.", "...11717171711..", ".....1777771....", "......11111.....",
    "................", "................", "................", "................"};
const Rows kBottle = {
    "................", "......1111......", "......1331......", ".......11.......",
    "......1aa1......", "......1aa1......", ".....1aaaa1.....", "....1a9999a1....",
    "....1a9f99a1....", "....1a9f99a1....", "....1a9999a1....", "....1a9999a1....",
    "....1a9999a1....", ".....111111.....", "................", "................"};
const Rows kCoin = {"................", "................", ".....111111.....", "....14444441....",
                    "...14dddd4441...", "...14d4444441...", "...14d4114441...", "...14d4444441...",
                    "...1444444441...", "...1444444421...", "....14444221....", ".....111111.....",
                    "................", "................", "................", "................"};
const std::vector<Rows> kObjectArt = {kKey,    kPot,  kApple,   kBell,  kGem,    kMushroom,
                                      kScroll, kBoot, kFeather, kShell, kBottle, kCoin};
// The objects' colour variants: colour swaps applied to the art (from -> to).
Bitmap recolour(const Bitmap& in, int variant) {
  static const int swaps[4][16] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                                   {0, 1, 8, 9, 10, 11, 12, 13, 2, 3, 4, 5, 6, 4, 14, 15},
                                   {0, 1, 11, 12, 13, 8, 9, 10, 5, 6, 7, 2, 3, 4, 14, 15},
                                   {0, 1, 5, 6, 7, 2, 3, 4, 11, 12, 13, 8, 9, 10, 14, 15}};
  Bitmap out = in;
  for (uint8_t& p : out.pixels) p = static_cast<uint8_t>(swaps[variant & 3][p & 15]);
  return out;
}

}  // namespace

Bitmap objectGraphic(int kind) {
  if (const OwnKind* own = ownKind(kind)) return textSprite(own->picture);
  const Rows& art = kObjectArt[static_cast<size_t>(kind) % kObjectArt.size()];
  return recolour(textSprite(art), kind / static_cast<int>(kObjectArt.size()));
}

Bitmap objectGraphicsBitmap() {
  Bitmap all(16, 16 * 48);
  for (int kind = 0; kind < 48; ++kind) {
    Bitmap g = objectGraphic(kind);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) all.set(x, kind * 16 + y, g.at(x, y));
    }
  }
  return all;
}

uint32_t commonSelectionList() {
  return kSpriteListsBase + 24;
}

namespace {

// ---- Common sprite frames ----

Bitmap star(int phase) {
  Bitmap b(16, 16);
  int r = 4 + (phase == 1 || phase == 3 ? 1 : 0) + (phase == 2 ? 2 : 0);
  for (int k = -r; k <= r; ++k) {
    b.set(8 + k, 8, 4);
    b.set(8, 8 + k, 4);
  }
  for (int k = -r / 2; k <= r / 2; ++k) {
    b.set(8 + k, 8 + k, 13);
    b.set(8 + k, 8 - k, 13);
  }
  b.ellipse(8, 8, 2, 2, 13);
  b.set(8, 8, 15);
  return b;
}

// The thorn bush that kills at a touch: a low tangle of bare stems with long thorns standing
// out all round, their pale tips glinting in turn. Nothing in it moves (its outline is the same
// in every phase) and nothing is round or green, so it reads neither as a creature nor as the
// meadows' round green bushes.
Bitmap hazard(int phase) {
  Bitmap b(16, 16);
  b.ellipse(7.5, 14, 5, 2, 2);
  // thorns from the tangle's heart (7.5, 12) out to their tips
  static const int kTips[][2] = {{7, 0},  {2, 2},  {13, 2},  {0, 6}, {15, 6}, {4, 4},
                                 {11, 4}, {0, 11}, {15, 11}, {9, 1}, {5, 1}};
  int k = 0;
  for (const auto& tip : kTips) {
    const double x0 = 7.5, y0 = 12;
    const double dx = tip[0] - x0, dy = tip[1] - y0;
    const int steps = static_cast<int>(std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy));
    for (int s = 0; s <= steps; ++s) {
      const int x = static_cast<int>(x0 + dx * s / steps + 0.5);
      const int y = static_cast<int>(y0 + dy * s / steps + 0.5);
      const bool point = s >= steps - 1;
      b.set(x, y, point ? ((k + phase) % 4 == 0 ? 13 : 15) : 3);
    }
    ++k;
  }
  return b;
}

// A stinging weed, the hazard that only drains the hero (area 0): a clump of pink leaves with
// white stings, the drops it draws off rising from it; unlike the green thorn bush that kills.
Bitmap drainingWeed(int phase) {
  Bitmap b(16, 16);
  for (int k = 0; k < 5; ++k) {
    const int x = 2 + 3 * k;
    const int h = 5 + (k * 3 + 1) % 4;
    b.fill(x, 16 - h, 2, h, 5);
    b.set(x, 15 - h, 15);
    b.set(x + 1, 16 - h + 2, 15);
  }
  b.ellipse(8, 14, 6, 2, 5);
  b.fill(3, 14, 10, 2, 1);
  const int drop = (phase * 3) % 10;
  b.set(5, 8 - drop / 2, 10);
  b.set(11, 10 - (drop + 5) % 10 / 2, 10);
  b.set(8, 6 - drop % 4, 15);
  return b;
}

// The fruit that heals (type 5): two cherries on their stalks under a leaf, a glint going round
// them as the phase turns; unlike the thorn bush, and unlike the apples the hero carries.
Bitmap fruit(int phase) {
  Bitmap b(16, 16);
  for (const int x : {5, 10}) {
    b.ellipse(x, 11.5, 3.5, 3.5, 1);
    b.ellipse(x, 11.5, 2.6, 2.6, 6);
    b.fill(x - 1, 13, 3, 1, 5);
  }
  static const int kStalks[][2] = {{5, 8},  {6, 7},  {6, 6}, {7, 5}, {7, 4}, {8, 3},
                                   {10, 8}, {10, 7}, {9, 6}, {9, 5}, {9, 4}, {8, 3}};
  for (const auto& p : kStalks) b.set(p[0], p[1], 11);
  b.draw(8, 1, {"1111.", "1cccc1", ".1111"});
  static const int kGlints[4][2] = {{4, 10}, {5, 10}, {9, 10}, {10, 10}};
  b.set(kGlints[phase & 3][0], kGlints[phase & 3][1], 15);
  return b;
}

// Fireflies, the things that show only in the later light (type 3, palette variants 2 and 3) and
// never hurt: small lights in the air, twinkling in turn, with no body, face or edge to stand on.
// The items' routine draws them at night at the area's own frames 2 and 3, 8 pixels right of and
// below where it draws them at dawn, at frames 0 and 1: the lights hang in one place, in the
// square 8..23 pixels right of and below the item's place. At dawn three are left of five.
Bitmap fireflies(int frame) {
  const bool night = frame >= 2;
  const int off = night ? 0 : 8;
  Bitmap b(off + 16, off + 16);
  static const int kLights[5][2] = {{2, 3}, {11, 1}, {7, 8}, {13, 10}, {3, 13}};
  for (int k = 0; k < 5; ++k) {
    if (!night && k % 2 == 1) continue;
    const int x = off + kLights[k][0], y = off + kLights[k][1];
    if ((k + k / 2 + frame) % 2 == 0) {
      b.set(x - 1, y, 12);
      b.set(x + 1, y, 12);
      b.set(x, y - 1, 12);
      b.set(x, y + 1, 12);
      b.set(x, y, night ? 15 : 13);
    } else {
      b.set(x, y, 12);
    }
  }
  return b;
}

Bitmap heart() {
  return textSprite({"................", "................", "...11.....11....", "..1771...1661...",
                     ".1767611166661..", ".1666666666661..", ".1666666666661..", "..16666666661...",
                     "...166666661....", "....1666661.....", ".....16661......", "......161.......",
                     ".......1........", "................", "................",
                     "................"});
}

Bitmap dot(int colour, int size) {
  Bitmap b(8, 8);
  b.ellipse(4, 4, size, size, colour);
  return b;
}

// A streak of rain, bright against the sky and outlined so that it shows on light ground too.
Bitmap raindrop() {
  Bitmap b(8, 8);
  b.fill(2, 0, 1, 7, 8);
  b.fill(3, 0, 1, 8, 15);
  b.fill(4, 1, 1, 7, 10);
  return b;
}

Bitmap liftCage() {
  // 24 x 40: a wooden cage; the hero stands on its floor 33 pixels below its top
  Bitmap b(24, 40);
  b.fill(0, 0, 24, 3, 2);
  b.fill(0, 1, 24, 1, 3);
  b.fill(0, 33, 24, 4, 2);
  b.fill(0, 34, 24, 2, 3);
  for (int y = 3; y < 33; ++y) {
    b.set(0, y, 2);
    b.set(23, y, 2);
  }
  b.fill(10, 0, 4, 2, 14);
  return b;
}

Bitmap ropeLink() {
  Bitmap b(8, 8);
  b.fill(3, 0, 2, 8, 3);
  b.set(3, 2, 2);
  b.set(4, 6, 2);
  return b;
}

// The panel's boxes, drawn without priority at screen y 192 behind the status bar's window plane;
// where the plane opens for archery's gauge cells (panel.cpp, rows 17..22 of the boxes) their
// sides break off, so that the opening shows only the bar's dark.
Bitmap panelBox() {
  Bitmap b(32, 32);
  b.fill(1, 1, 30, 30, 1);
  for (int i = 1; i < 31; ++i) {
    b.set(i, 1, 4);
    b.set(i, 30, 2);
    if (i >= 17 && i <= 22) continue;
    b.set(1, i, 4);
    b.set(30, i, 2);
  }
  return b;
}

Bitmap thread() {
  Bitmap b(8, 8);
  b.fill(0, 0, 1, 8, 14);
  return b;
}

// The damage bar (line 2's colours). The game draws the frame first, then the back, then the
// 8-pixel pieces from x 248 + (damage AND 7) up to a right end at 256 + damage, and the first
// opaque pixel wins: so the frame is opaque only round the bar's window (x 256..319, the 64
// levels, y 338..345), and its left end, over x 243..255, hides the first piece's part left of
// 256, so that the bar shown is exactly as long as the damage. The back only marks the scale
// above and below the pieces' rows (1..6), and the dark of the status bar shows in the empty
// part of the window.
constexpr int kBarFrameX = 243;  // where the game draws the frame, the back and the pieces
constexpr int kBarBackX = 248;
constexpr int kBarStart = 256;
constexpr int kBarLevels = 64;
constexpr int kBarWindowTop = 9;  // the window's rows in the frame (the pieces' y 338 - 329)

// The frame with its left end (x 3..11, y 7..18) left for a sign.
Bitmap barFrameWithoutSign() {
  Bitmap b(80, 24);
  const int left = kBarStart - kBarFrameX;  // the window, x 13..76 of the frame
  const int right = left + kBarLevels - 1;
  const int top = kBarWindowTop, bottom = kBarWindowTop + 7;
  // the outer box, lit from the top left
  b.fill(2, 6, 78, 14, 1);
  for (int x = 2; x < 80; ++x) {
    b.set(x, 6, 12);
    b.set(x, 19, 11);
  }
  for (int y = 6; y < 20; ++y) {
    b.set(2, y, 12);
    b.set(79, y, 11);
  }
  // the window, sunk into the box: its rim shaded the other way, its inside left open
  for (int x = left - 1; x <= right + 1; ++x) {
    b.set(x, top - 1, 11);
    b.set(x, bottom + 1, 12);
  }
  for (int y = top - 1; y <= bottom + 1; ++y) {
    b.set(left - 1, y, 11);
    b.set(right + 1, y, 12);
  }
  b.fill(left, top, right - left + 1, bottom - top + 1, 0);
  return b;
}

Bitmap barFrame() {
  Bitmap b = barFrameWithoutSign();
  // a small heart in the left end
  b.ellipse(5.5, 11.5, 1.6, 1.6, 10);
  b.ellipse(8.5, 11.5, 1.6, 1.6, 10);
  for (int k = 0; k < 4; ++k) b.fill(4 + k, 12 + k, 6 - 2 * k, 1, 10);
  b.set(5, 11, 15);
  return b;
}

// The scale: a notch above and below the pieces every 8 levels, a longer one every 16.
Bitmap barBack() {
  Bitmap b(64, 8);
  for (int level = 8; level < kBarLevels; level += 8) {
    const int x = kBarStart - kBarBackX + level;
    if (x >= 64) break;
    const int colour = level % 16 == 0 ? 12 : 11;
    b.set(x, 0, colour);
    b.set(x, 7, colour);
  }
  return b;
}

Bitmap barFill(int k) {
  static const int colours[3] = {4, 10, 3};
  Bitmap b(8, 8);
  b.fill(0, 1, 8, 6, colours[k]);
  b.fill(0, 1, 8, 1, 6);
  return b;
}

Bitmap panelArrow() {
  return textSprite({"........", ".1......", ".141....", ".14441..", ".144441.", ".14441..",
                     ".141....", ".1......"});
}

Bitmap effect(int phase) {
  Bitmap b(16, 16);
  int r = 2 + phase;
  b.ellipse(8, 8, r, r, phase == 2 ? 14 : 15);
  b.ellipse(8, 8, r - 1, r - 1, 0);
  b.set(8, 8, 13);
  return b;
}

Bitmap bubble(int kind, bool popping) {
  Bitmap b(8, 8);
  int r = 1 + kind;
  if (popping) {
    b.set(4 - r, 4, 10);
    b.set(4 + r, 4, 10);
    b.set(4, 4 - r, 10);
    b.set(4, 4 + r, 10);
  } else {
    b.ellipse(4, 4, r + 0.5, r + 0.5, 10);
    b.ellipse(4, 4, r - 0.5, r - 0.5, 0);
    b.set(3, 3, 15);
  }
  return b;
}

Bitmap gate(int opening) {
  // 32 x 40: a barred wooden gate that sinks into the ground as it opens
  Bitmap b(32, 40);
  int top = opening * 9;
  b.fill(0, 0, 3, 40, 2);
  b.fill(29, 0, 3, 40, 2);
  b.fill(0, 0, 32, 3, 2);
  for (int y = top + 3; y < 40; ++y) {
    for (int x = 4; x < 28; x += 6) {
      b.fill(x, y, 3, 1, 3);
      b.set(x, y, 4);
    }
    if ((y - top) % 12 == 6) b.fill(3, y, 26, 2, 2);
  }
  b.fill(14, std::min(39, top + 18), 4, 4, 4);
  return b;
}

Bitmap critter(int frame) {
  // a round hopping creature with two ears
  Bitmap b(24, 24);
  int hop = (frame % 2) ? 2 : 0;
  b.ellipse(12, 14 - hop, 8, 7, 1);
  b.ellipse(12, 14 - hop, 7, 6, 9);
  b.ellipse(11, 16 - hop, 4, 3, 10);
  b.fill(7, 5 - hop, 2, 4, 9);
  b.fill(15, 5 - hop, 2, 4, 9);
  b.fill(14, 12 - hop, 2, 2, 15);
  b.set(15, 13 - hop, 1);
  b.fill(7, 21, 4, 2, 8);
  b.fill(14, 21, 4, 2, 8);
  if (frame >= 2) b.fill(18, 15 - hop, 3, 1, 6);
  return b;
}

Bitmap bird(int frame) {
  // a small bird, wings up and down, facing left (drawn mirrored when flying right)
  Bitmap b(16, 16);
  b.ellipse(8, 9, 4, 2.5, 14);
  b.ellipse(4, 8, 2, 2, 14);
  b.set(3, 7, 1);
  b.set(1, 8, 4);
  int up = frame % 2 == 0;
  for (int k = 0; k < 5; ++k) {
    b.set(7 + k, up ? 8 - k : 9 + k / 2, 15);
    b.set(8 + k, up ? 8 - k : 9 + k / 2, 14);
  }
  b.fill(11, 8, 3, 1, 14);
  return b;
}

// A pale cave spider with a red mark on its back, its legs stepping (frame 0 or 1).
Bitmap spider(int frame) {
  Bitmap b(16, 16);
  b.ellipse(8, 8, 4, 4, 14);
  b.ellipse(8, 7, 2, 2, 5);
  for (int k = 0; k < 4; ++k) {
    int y = 5 + 2 * k + (frame ? (k % 2) : 0);
    b.set(3, y, 14);
    b.set(2, y + 1, 14);
    b.set(12, y, 14);
    b.set(13, y + 1, 14);
  }
  b.set(7, 10, 1);
  b.set(9, 10, 1);
  return b;
}

// A crawler, its body humped in the middle (frame 2), half raised (1) or flat (0).
Bitmap crawler(int frame) {
  Bitmap b(16, 8);
  for (int k = 0; k < 5; ++k) {
    int hump = (k == 2) ? frame : (k == 1 || k == 3) ? frame / 2 : 0;
    b.ellipse(3 + 2 * k + (2 - frame), 5 - hump, 2, 2, k % 2 ? 12 : 11);
  }
  b.set(14 - frame, 4, 1);
  b.set(14 - frame, 2, 15);
  return b;
}

Bitmap wasp(int frame) {
  Bitmap b(16, 16);
  b.ellipse(8, 9, 5, 3, 13);
  for (int x = 5; x < 12; x += 3) b.fill(x, 7, 1, 5, 1);
  b.ellipse(3, 8, 2, 2, 1);
  b.ellipse(9, frame ? 4 : 5, 3, 2, 15);
  b.fill(13, 9, 2, 1, 1);
  return b;
}

Bitmap flame(int frame) {
  Bitmap b(16, 16);
  b.ellipse(8, 11, 5 - frame % 2, 5, 6);
  b.ellipse(8, 10 - frame % 3, 3, 4, 13);
  b.set(8, 4 - frame % 2, 4);
  return b;
}

// The areas' own frames (counted from the common frame count): 0..3 a gate opening, 4 the pad set
// in the floor and 5 a pointing hand (the start's hints), 6..9 a critter, 10 a sparkle, 11..14 a
// flame, 15..18 a bird, 19, 20 a spider, 21, 22 a wasp, 23..39 small spare shapes.
std::vector<Selection> areaThingSelections(PictureBuilder& things) {
  std::vector<Selection> list;
  for (int k = 0; k < 4; ++k) list.push_back(things.place(3, 4, 5, gate(k)));
  list.push_back(things.place(3, 12, 8, floorPad()));
  list.push_back(things.place(3, 3, 3, floorHand()));
  for (int k = 0; k < 4; ++k) list.push_back(things.place(3, 3, 3, critter(k)));
  list.push_back(things.place(3, 1, 1, dot(15, 1)));
  for (int k = 0; k < 4; ++k) list.push_back(things.place(3, 2, 2, flame(k)));
  for (int k = 0; k < 4; ++k) list.push_back(things.place(3, 2, 2, standingOut(bird(k))));
  for (int k = 0; k < 2; ++k) list.push_back(things.place(3, 2, 2, standingOut(spider(k))));
  for (int k = 0; k < 2; ++k) list.push_back(things.place(3, 2, 2, standingOut(wasp(k))));
  while (list.size() < 40) {
    int k = static_cast<int>(list.size());
    list.push_back(things.place(3, 1, 1, dot(4 + k % 10, 1 + k % 3)));
  }
  return list;
}

// The areas whose items need pictures of their own in the area's lists: those where a fruit lies
// (none of which may hold a hazard, which would be drawn as the fruit, nor be the area of the
// stinging weed) and those where fireflies show. Nothing after an error line.
struct ItemAreas {
  std::set<int> fruit, fireflies;
};

std::optional<ItemAreas> itemAreas() {
  constexpr int kHazard = 0, kFireflies = 3, kFruit = 5;
  ItemAreas found;
  std::set<int> hazards;
  for (const AreaDef& a : areaDefs()) {
    for (const ItemDef& item : a.items) {
      if (item.type == kHazard) hazards.insert(a.id);
      if (item.type == kFruit) found.fruit.insert(a.id);
      if (item.type == kFireflies) found.fireflies.insert(a.id);
    }
  }
  for (const int area : found.fruit) {
    if (hazards.count(area) != 0 || area == kDrainingHazardArea) {
      logMessage(kLogError, "demo data: area %d holds a fruit and hazards, drawn alike", area);
      return std::nullopt;
    }
  }
  return found;
}

constexpr uint32_t kCommonPicture = kCommonPicturePublic;
constexpr uint32_t kAreaThingsPicture = 0x05E800;

bool writeSprites(Output& out) {
  // The hero's frames: 46 frames of 3 x 3 patterns, each column by column.
  Sheet heroSheet;
  for (const Bitmap& frame : heroFrames()) heroSheet.addBitmap(frame, true);
  if (!heroSheet.write(out, "assets/graphics/ovoro_frames.png", heroLine())) return false;

  // The objects' graphics: 48 graphics of 2 x 2 patterns, column by column.
  Sheet objectSheet;
  for (int kind = 0; kind < 48; ++kind) objectSheet.addBitmap(objectGraphic(kind), true);
  if (!objectSheet.write(out, "assets/graphics/object_graphics.png", spriteLine())) return false;

  // The common frames, the same in every area and on the screens and sub-games: 0 the hero,
  // 1 a rope point, 2..32 the object slots, 34..39 bubbles, 40..43 hazards, 51 a panel box,
  // 52..55 stars, 56 the healing item, 58..60 rising effects, 64..66 a crawler, 71 a thread, 72 the
  // panel's arrow, 73..77 the damage bar; the others are empty. The areas' first list goes on with
  // 78 a raindrop, 79 a lift, 80 a rope link and 81..84 sparkles.
  PictureBuilder common("common_sprites", kCommonPicture, 32);
  std::vector<Selection> commonList(kAreaFirstFrames, Selection{3, 0, 0, 0, 0});
  Bitmap none;
  commonList[0] = common.place(2, 3, 3, none);
  commonList[1] = common.place(3, 1, 1, dot(14, 2));
  for (int slot = 2; slot <= 32; ++slot) commonList[slot] = common.place(3, 2, 2, none);
  for (int kind = 0; kind < 3; ++kind) {
    commonList[34 + kind] = common.place(3, 1, 1, bubble(kind, false));
    commonList[37 + kind] = common.place(3, 1, 1, bubble(kind, true));
  }
  for (int phase = 0; phase < 4; ++phase)
    commonList[40 + phase] = common.place(3, 2, 2, standingOut(hazard(phase)));
  commonList[51] = common.place(2, 4, 4, panelBox());
  for (int phase = 0; phase < 4; ++phase)
    commonList[52 + phase] = common.place(3, 2, 2, star(phase));
  commonList[56] = common.place(3, 2, 2, heart());
  for (int phase = 0; phase < 3; ++phase)
    commonList[58 + phase] = common.place(3, 2, 2, effect(phase));
  for (int frame = 0; frame < 3; ++frame)
    commonList[64 + frame] = common.place(3, 2, 1, standingOut(crawler(frame)));
  commonList[71] = common.place(3, 1, 1, thread());
  commonList[72] = common.place(2, 1, 1, panelArrow());
  commonList[73] = common.place(2, 10, 3, barFrame());
  for (int k = 0; k < 3; ++k) commonList[74 + k] = common.place(2, 1, 1, barFill(k));
  commonList[77] = common.place(2, 8, 1, barBack());
  commonList[78] = common.place(3, 1, 1, raindrop());
  commonList[79] = common.place(3, 3, 5, liftCage());
  commonList[80] = common.place(3, 1, 1, ropeLink());
  for (int k = 0; k < 4; ++k)
    commonList[81 + k] = common.place(3, 1, 1, dot(k % 2 ? 13 : 15, k % 3));
  // The areas whose hazards only drain the hero draw them as the stinging weed: their own first
  // list, the same but for the hazards' frames. The areas where a fruit lies have one with the
  // fruit's pictures there, where the items' routine draws a fruit (the hazards' frames: its
  // phase + the base 40 that the routines of areas 15 to 17 set - 52).
  std::vector<Selection> drainingList = commonList;
  std::vector<Selection> fruitList = commonList;
  for (int phase = 0; phase < 4; ++phase) {
    drainingList[40 + phase] = common.place(3, 2, 2, standingOut(drainingWeed(phase)));
    fruitList[40 + phase] = common.place(3, 2, 2, fruit(phase));
  }
  if (!common.write(out, spriteLine())) return false;

  PictureBuilder things("area_things", kAreaThingsPicture, 32);
  std::vector<Selection> thingList = areaThingSelections(things);
  std::map<int, std::map<int, Selection>> creatures = creatureFrames(things);
  // The frames the area routines draw themselves; where a creature's frames and a routine's
  // fall on the same entry, the routine's frame is kept (its offsets are fixed by the routine).
  std::map<int, std::map<int, Selection>> routineFrames = areaRoutineFrames(things);
  lateAreaRoutineFrames(things, routineFrames);
  for (const auto& [area, frames] : routineFrames) {
    for (const auto& [offset, selection] : frames) creatures[area][offset] = selection;
  }
  const std::optional<ItemAreas> items = itemAreas();
  if (!items) return false;
  // The fireflies' frames, which the items' routine draws at the area's own frames 0..3, where
  // neither the area's routine nor its creatures draw.
  std::vector<Selection> fireflyFrames;
  for (int frame = 0; frame < 4; ++frame) {
    const int cells = frame < 2 ? 3 : 2;
    fireflyFrames.push_back(things.place(3, cells, cells, fireflies(frame)));
  }
  for (const int area : items->fireflies) {
    std::map<int, Selection>& own = creatures[area];
    for (int frame = 0; frame < 4; ++frame) {
      if (own.count(frame) != 0) {
        logMessage(kLogError, "demo data: area %d's own frame %d is taken where fireflies lie",
                   area, frame);
        return false;
      }
      own[frame] = fireflyFrames[static_cast<size_t>(frame)];
    }
  }
  for (const int area : items->fruit) creatures[area];  // a bank list of its own
  if (!things.write(out, spriteLine())) return false;

  // ROM: one bank list shared by every area, the common selection list (78 frames), the areas'
  // first list (the same and seven more) and the areas' own list.
  Bytes lists;
  uint32_t bankList = kSpriteListsBase;
  uint32_t commonSel = commonSelectionList();
  uint32_t areaFirstSel = commonSel + 10 * kCommonFrames + 2;
  uint32_t thingsSel = areaFirstSel + 10 * kAreaFirstFrames + 2;
  lists.longWord(kCommonPicture).longWord(areaFirstSel);
  lists.longWord(kAreaThingsPicture).longWord(thingsSel);
  lists.longWord(0xFFFFFFFF).longWord(0);
  appendSelections(lists,
                   std::vector<Selection>(commonList.begin(), commonList.begin() + kCommonFrames));
  appendSelections(lists, commonList);
  appendSelections(lists, thingList);
  Rom::get().addRun("sprite_lists", kSpriteListsBase, "the areas' sprite bank lists and selections",
                    lists);
  // The areas with creatures of their own: a bank list of their own whose second list is the
  // shared one with the creatures' frames where the area's frame-base words point.
  // The stinging weed's first list and the fruit's lead them.
  Bytes creatureLists;
  appendSelections(creatureLists, drainingList);
  const uint32_t drainingSel = kCreatureListsBase;
  const uint32_t fruitSel = kCreatureListsBase + static_cast<uint32_t>(creatureLists.data().size());
  appendSelections(creatureLists, fruitList);
  std::map<int, uint32_t> areaBankLists;
  for (const auto& [area, frames] : creatures) {
    std::vector<Selection> own = thingList;
    for (const auto& [offset, selection] : frames) own.at(static_cast<size_t>(offset)) = selection;
    const uint32_t bank = kCreatureListsBase + static_cast<uint32_t>(creatureLists.data().size());
    const uint32_t first = area == kDrainingHazardArea     ? drainingSel
                           : items->fruit.count(area) != 0 ? fruitSel
                                                           : areaFirstSel;
    creatureLists.longWord(kCommonPicture).longWord(first);
    creatureLists.longWord(kAreaThingsPicture).longWord(bank + 24);
    creatureLists.longWord(0xFFFFFFFF).longWord(0);
    appendSelections(creatureLists, own);
    areaBankLists[area] = bank;
  }
  Rom::get().addRun("creature_sprite_lists", kCreatureListsBase,
                    "the sprite bank lists of the areas with creatures of their own",
                    creatureLists);
  Bytes table;
  for (int area = 0; area <= 50; ++area) {
    const auto own = areaBankLists.find(area);
    table.longWord(own == areaBankLists.end() ? bankList : own->second);
  }
  Rom::get().addRun("sprite_banks", kSpriteBankTable, "lookUpArea, composeAreaScene", table);
  Bytes entry;
  entry.longWord(kCommonPicture).longWord(commonSel);
  Rom::get().addRun("common_bank", kCommonBankEntry, "the screens' and sub-games' common frames",
                    entry);
  return true;
}

Registration reg("sprites", 20, writeSprites);

}  // namespace

Bitmap barFrameLeftEnd() {
  Bitmap end(kBarFrameCopyWidth, 24);
  const Bitmap frame = barFrameWithoutSign();
  for (int y = 0; y < end.height; ++y) {
    for (int x = 0; x < end.width; ++x) end.set(x, y, frame.at(x, y));
  }
  return end;
}

// The console's three-button pad as the start's hints show it, 96 x 48: the cross on the left,
// START in the middle and the buttons A, B and C rising to the right, their centres at (64, 39),
// (74, 35) and (84, 31), where the hints' pointing hands reach.
Bitmap threeButtonPad() {
  Bitmap b(96, 48);
  b.ellipse(20, 27, 19, 19, 1);
  b.ellipse(75, 27, 19, 19, 1);
  b.fill(20, 8, 56, 39, 1);
  b.ellipse(20, 27, 18, 18, 14);
  b.ellipse(75, 27, 18, 18, 14);
  b.fill(20, 9, 56, 37, 14);
  b.fill(44, 2, 8, 7, 1);  // the cable
  b.fill(46, 0, 4, 3, 1);
  // the cross
  b.fill(16, 17, 8, 22, 1);
  b.fill(9, 24, 22, 8, 1);
  b.fill(17, 18, 6, 20, 8);
  b.fill(10, 25, 20, 6, 8);
  // START
  b.ellipse(46, 27, 4, 2, 1);
  b.ellipse(46, 27, 3, 1, 8);
  // A, B and C
  const int centres[3][2] = {{64, 39}, {74, 35}, {84, 31}};
  const int colours[3] = {6, 12, 9};
  for (int k = 0; k < 3; ++k) {
    b.ellipse(centres[k][0], centres[k][1], 4.5, 4.5, 1);
    b.ellipse(centres[k][0], centres[k][1], 3.5, 3.5, colours[k]);
    b.set(centres[k][0] - 1, centres[k][1] - 2, 15);
  }
  return b;
}

// A pointing hand, 24 x 24, its index finger up with the tip at (11, 3); drawn flipped (from
// above) the tip is at (11, 20).
Bitmap pointingHand() {
  return textSprite(
      {"........................", "........................", "........................",
       "...........11...........", "..........1ff1..........", "..........1ff1..........",
       "..........1ff111........", "..........1ff1ff11......", ".......11.1ff1ff1f1.....",
       "......1ff11ffffffff1....", ".......1fffffffffff1....", "........1ffffffffff1....",
       ".........1ffffffff1.....", "..........1ffffff1......", "...........111111.......",
       "........................"});
}

// The start burrow's hints draw their pad at the screen's (40, 128) and their hands over it, at
// points fixed whatever the camera; the burrow's floor lies at y 176 there and the hero walks on
// it, on the mound's steps and on its top as the camera follows him. So the pad is a plaque set
// into the floor: the bottom 16 rows of its 96 x 64 frame, the band of ground between the floor's
// top and the status bar, transparent above. The cross and START on the left, and the buttons A,
// B and C on the right, their centres at (64, 56), (74, 52) and (84, 52): A and B under the
// fingertips of the hands the hints draw at (93, 170) and (103, 166), which press them.
Bitmap floorPad() {
  Bitmap b(96, 64);
  constexpr int kTop = 48;
  b.fill(2, kTop, 92, 16, 1);
  b.fill(3, kTop + 1, 90, 14, 14);
  b.fill(3, kTop + 1, 90, 1, 15);  // the lit top edge
  // the cross
  b.fill(13, kTop + 2, 6, 12, 1);
  b.fill(10, kTop + 5, 12, 6, 1);
  b.fill(14, kTop + 3, 4, 10, 8);
  b.fill(11, kTop + 6, 10, 4, 8);
  // START
  b.fill(40, kTop + 7, 10, 3, 1);
  b.fill(41, kTop + 8, 8, 1, 8);
  // A, B and C, each a round button in its own colour
  const int centres[3][2] = {{64, 56}, {74, 52}, {84, 52}};
  const int colours[3] = {6, 12, 9};
  for (int k = 0; k < 3; ++k) {
    b.ellipse(centres[k][0], centres[k][1], 3, 3, 1);
    b.ellipse(centres[k][0], centres[k][1], 2, 2, colours[k]);
  }
  return b;
}

// The hints' pointing hand, small and low in its 24 x 24 frame: the finger up with its tip at
// (11, 14), the whole hand in rows 14..21. The hints draw it over the burrow's floor at y 166, 170
// and 173 with their bounce of -4..4, so it lies in the floor's band, its finger pressing a button
// of the pad, or sinks under the status bar's edge; under the key it bobs in the open.
Bitmap floorHand() {
  std::vector<std::string> rows(14, std::string(24, '.'));
  for (const char* row :
       {"...........11...........", "..........1ff1..........", "..........1ff111........",
        ".......11.1ff1ff1.......", "......1ff11ffffff1......", ".......1ffffffff1.......",
        "........1ffffff1........", ".........111111........."}) {
    rows.emplace_back(row);
  }
  rows.resize(24, std::string(24, '.'));
  return textSprite(std::vector<std::string_view>(rows.begin(), rows.end()));
}

}  // namespace demodata
