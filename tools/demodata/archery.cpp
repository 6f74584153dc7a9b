// Archery (sub-games 5 to 8): the archer aims over a meadow before a castle, shoots at the
// birds that perch there and ducks under the pebbles they throw back; numbers 7 and 8 are
// scripted walks of the hero over the same scene.
#include <vector>

#include "glyphs.h"
#include "hero_art.h"
#include "picture.h"
#include "rom.h"
#include "sprites.h"
#include "subgames.h"

namespace demodata {

namespace {

constexpr uint32_t kCastlePicture = 0x063014;
constexpr uint32_t kArcheryPicture = 0x05F000;
constexpr uint32_t kArcheryPanelEntry = 0x680C8;
constexpr uint32_t kArcheryEntry = 0x680D4;
constexpr uint32_t kArcheryData = 0x57000;

// The castle scene's colours (line 0 while archery runs; also the palette of the last attract
// pages): 1..7 sky and stone greys, 8..10 browns, 11, 12 greens, 13 yellow, 14 light, 15 white.
Line castleLine() {
  return {0,
          cram(1, 1, 2),
          cram(2, 2, 3),
          cram(3, 3, 4),
          cram(4, 4, 5),
          cram(5, 5, 6),
          cram(6, 6, 7),
          cram(3, 5, 7),
          cram(3, 1, 0),
          cram(5, 3, 1),
          cram(7, 5, 2),
          cram(1, 3, 1),
          cram(2, 5, 2),
          cram(7, 6, 2),
          cram(7, 7, 5),
          cram(7, 7, 7)};
}

Bitmap castleScene() {
  Bitmap b(320, 192);
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 320; ++x) b.set(x, y, y < 100 ? 7 : (y < 104 ? 12 : 11));
  }
  for (int k = 0; k < 3; ++k) b.ellipse(50 + 110 * k, 24 + 10 * k, 20, 6, 15);
  // the castle: a wall with two towers and a gate
  b.fill(110, 50, 100, 54, 4);
  b.fill(96, 30, 28, 74, 5);
  b.fill(196, 30, 28, 74, 5);
  for (int x = 96; x < 224; x += 8)
    b.fill(x, x < 124 || x >= 196 ? 24 : 44, 5, 6, x < 124 || x >= 196 ? 5 : 4);
  b.ellipse(160, 90, 14, 16, 1);
  b.fill(146, 90, 28, 14, 1);
  b.fill(104, 44, 6, 10, 1);
  b.fill(206, 44, 6, 10, 1);
  b.fill(150, 20, 2, 30, 8);
  b.fill(152, 20, 14, 8, 13);
  // bushes along the meadow
  for (int x = 10; x < 320; x += 45) {
    b.ellipse(x, 110, 14, 7, 11);
    b.ellipse(x - 4, 108, 6, 3, 12);
  }
  return b;
}

Bitmap birdSprite(bool falling) {
  Bitmap b(16, 16);
  b.ellipse(8, 9, 5, 4, falling ? 4 : 9);
  b.ellipse(12, 6, 3, 3, falling ? 4 : 9);
  b.set(13, 5, 1);
  b.fill(15, 6, 1, 1, 13);
  if (!falling)
    b.fill(3, 7, 5, 2, 8);
  else
    b.set(12, 5, 15);
  return b;
}

Bitmap crosshair() {
  Bitmap b(16, 16);
  b.ellipse(8, 8, 6, 6, 15);
  b.ellipse(8, 8, 5, 5, 0);
  b.fill(8, 0, 1, 16, 15);
  b.fill(0, 8, 16, 1, 15);
  return b;
}

Bitmap arrowSprite(int kind, int step) {
  Bitmap b(16, 16);
  int len = 12 - 2 * step;
  for (int t = 0; t < len; ++t) {
    int x = kind == 0 ? 8 : (kind == 1 ? 12 - t : 4 + t);
    int y = 14 - t;
    b.set(x, y, 9);
  }
  return b;
}

Bitmap pebble(int k) {
  Bitmap b(8, 8);
  int r = k < 6 ? 1 + k / 3 : 2;
  b.ellipse(4, 4, r, r, k % 3 == 2 ? 6 : 5);
  return b;
}

// The archer, seen from behind, is drawn with his top at line 172 when he stands, so the status
// bar (from line 192) hides only his feet; ducking takes him down behind it.
Bitmap archerBody(int mood) {
  Bitmap b(24, 32);
  Bitmap hero = heroFrames()[mood < 3 ? 28 : (mood > 6 ? 16 : 0)];
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) {
      int c = hero.at(x, y);
      if (c) b.set(x, y, c);
    }
  }
  return b;
}

Bitmap bow() {
  Bitmap b(16, 16);
  for (int t = 0; t < 12; ++t) b.set(4 + (t > 5 ? 11 - t : t) / 2, 2 + t, 8);
  b.fill(4, 2, 1, 12, 15);
  return b;
}

Bitmap cell(bool full) {
  Bitmap b(8, 8);
  b.fill(0, 1, 7, 6, 1);
  if (full) b.fill(1, 2, 5, 4, 12);
  return b;
}

Bitmap digit(int d) {
  Bitmap b(8, 8);
  const char* const* rows = glyphRows(static_cast<char>('0' + d));
  for (int r = 0; r < 7; ++r) {
    for (int c = 0; c < 5; ++c) {
      if (rows && rows[r][c] == '#') b.set(1 + c, r, 15);
    }
  }
  return b;
}

Bitmap walker(int kind, int phase) {
  // little villagers crossing the meadow: kind picks the colour, phase the step
  Bitmap b(16, 24);
  int body = kind == 0 ? 9 : (kind == 1 ? 4 : 12);
  b.ellipse(8, 6, 4, 4, 14);
  b.fill(4, 10, 8, 9, body);
  b.fill(4 + (phase % 2) * 2, 19, 2, 5, 8);
  b.fill(10 - (phase % 2) * 2, 19, 2, 5, 8);
  return b;
}

Bitmap flower(int phase) {
  Bitmap b(8, 8);
  b.fill(3, 3 + phase % 2, 1, 5, 11);
  b.ellipse(3.5, 2 + phase % 2, 2, 2, phase % 3 == 0 ? 13 : 15);
  return b;
}

Bitmap flag(int phase) {
  Bitmap b(16, 16);
  b.fill(2, 0, 1, 16, 8);
  for (int x = 3; x < 14; ++x) b.fill(x, 1 + ((x + phase) % 4 == 0 ? 1 : 0), 1, 6, 13);
  return b;
}

Bitmap strollingHero(int frame, bool mirror) {
  Bitmap hero = heroFrames()[frame];
  Bitmap b(24, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 24; ++x) b.set(mirror ? 23 - x : x, y, hero.at(x, y));
  }
  return b;
}

}  // namespace

bool writeArchery(Output& out) {
  PictureBuilder castle("castle", kCastlePicture, 40);
  castle.fill(castleScene());
  if (!castle.write(out, castleLine())) return false;

  // Frames after the common 78 (list 680D4h): 78..86 the archer by gauge, 91 a bird, 92 the
  // crosshair, 93..107 arrows (three kinds, five steps), 108..116 pebbles, 117..122 villagers,
  // 123..126 flowers, 127..130 flags, 131..135 the strolling hero, 138..147 digits, 148 the bow,
  // 149, 150 gauge cells, 151 a falling bird. Attribute 3: the archery's own colours (line 3).
  PictureBuilder pic("archery", kArcheryPicture, 32);
  std::vector<Selection> list(74, Selection{3, 0, 0, 0, 0});
  auto at = [&](int frame) -> Selection& { return list[static_cast<size_t>(frame - 78)]; };
  for (int g = 0; g <= 8; ++g) at(78 + g) = pic.place(2, 3, 4, archerBody(g));
  at(91) = pic.place(3, 2, 2, birdSprite(false));
  at(92) = pic.place(3, 2, 2, crosshair());
  for (int kind = 0; kind < 3; ++kind) {
    for (int step = 0; step < 5; ++step)
      at(93 + 5 * kind + step) = pic.place(3, 2, 2, arrowSprite(kind, step));
  }
  for (int k = 0; k < 9; ++k) at(108 + k) = pic.place(3, 1, 1, pebble(k));
  for (int k = 0; k < 6; ++k) at(117 + k) = pic.place(3, 2, 3, walker(k / 2, k % 2));
  for (int k = 0; k < 4; ++k) at(123 + k) = pic.place(3, 1, 1, flower(k));
  for (int k = 0; k < 4; ++k) at(127 + k) = pic.place(3, 2, 2, flag(k));
  at(131) = pic.place(2, 3, 3, strollingHero(0, false));
  at(132) = pic.place(2, 3, 3, strollingHero(3, false));
  at(133) = pic.place(2, 3, 3, strollingHero(7, false));
  at(134) = pic.place(2, 3, 3, strollingHero(30, false));
  at(135) = pic.place(2, 3, 3, strollingHero(32, false));
  for (int d = 0; d < 10; ++d) at(138 + d) = pic.place(3, 1, 1, digit(d));
  at(148) = pic.place(3, 2, 2, bow());
  at(149) = pic.place(3, 1, 1, cell(true));
  at(150) = pic.place(3, 1, 1, cell(false));
  at(151) = pic.place(3, 2, 2, birdSprite(true));
  // The gauge's frame: the damage bar's frame with a target in its left end (sprites.h), in the
  // status bar's colours (line 2) that the frame is drawn with.
  Bitmap label = barFrameLeftEnd();
  label.ellipse(7, 12.5, 3.6, 3.6, 10);
  label.ellipse(7, 12.5, 2.5, 2.5, 15);
  label.ellipse(7, 12.5, 1.2, 1.2, 10);
  std::vector<Selection> panel = {pic.place(3, kBarFrameCopyWidth / 8, 3, label)};
  if (!pic.write(out, castleLine())) return false;

  Bytes data;
  uint32_t sel = kArcheryData;
  appendSelections(data, list);
  uint32_t panelSel = kArcheryData + static_cast<uint32_t>(data.size());
  appendSelections(data, panel);
  // arrow frame lists by kind (kind 3 as kind 0), five steps each
  uint32_t arrowLists = kArcheryData + static_cast<uint32_t>(data.size());
  for (int kind = 0; kind < 4; ++kind) {
    int k = kind % 3;
    for (int step = 0; step < 5; ++step) data.word(93 + 5 * k + step);
  }
  // the flowers' frame list (figure type 0) and the flags' (ornaments)
  uint32_t flowerList = kArcheryData + static_cast<uint32_t>(data.size());
  for (int k = 0; k < 24; ++k) data.word(123 + (k / 3) % 4);
  data.word(0xFFFF);
  Rom::get().addRun("archery_data", kArcheryData, "archery's frames", data);
  Bytes entry, panelEntry;
  entry.longWord(kArcheryPicture).longWord(sel).longWord(0xFFFFFFFF);
  panelEntry.longWord(kArcheryPicture).longWord(panelSel).longWord(0xFFFFFFFF);
  Rom::get().addRun("archery_bank", kArcheryEntry, "archery", entry);
  Rom::get().addRun("archery_panel", kArcheryPanelEntry, "archery's gauge frame", panelEntry);

  // The wobble of the aim (32 signed bytes), the archer's frame by gauge, the arrows' lists.
  std::vector<uint8_t> wobble;
  for (int k = 0; k < 32; ++k)
    wobble.push_back(static_cast<uint8_t>(static_cast<int>(3 * sine(k / 32.0)) & 0xFF));
  Rom::get().addBlock(0xE62A, wobble);
  Bytes moods, arrows;
  for (int g = 0; g <= 8; ++g) moods.word(g);
  for (int kind = 0; kind < 4; ++kind) arrows.longWord(arrowLists + 10 * kind);
  Rom::get().addRun("archery_moods", 0xE4B8, "the archer", moods);
  Rom::get().addRun("archery_arrows", 0xE7A6, "archery's arrows", arrows);
  // The birds' flights in: {x, y, dx, dy, flying V-blanks, timer}, 10 bytes apart, so that a
  // path's timer is the next one's x (the perch timer is set when a bird lands); a last word
  // ends the eleventh.
  Bytes paths;
  for (int k = 0; k < 11; ++k) {
    bool left = k % 2 == 0;
    int tx = 40 + 24 * k, ty = 30 + (k * 37) % 60;
    int n = 40;
    int dx = left ? 2 : -2, dy = 1;
    paths.words({tx - dx * n, ty - dy * n, dx, dy, n});
  }
  paths.word(0);
  Rom::get().addRun("archery_paths", 0xE9E2, "archery's birds", paths);
  // The villagers' steps (kind 0 moves them all on when its script wraps).
  Bytes walk0, walk1, walk2;
  walk0.words({117, 118, 117, 118, 117, 118, 0xFFFF});
  walk1.words({119, 120, 0xFFFF});
  walk2.words({121, 122, 0xFFFF});
  Rom::get().addRun("archery_walker_0", 0xE930, "archery's villagers", walk0);
  Rom::get().addRun("archery_walker_1", 0xE94E, "archery's villagers", walk1);
  Rom::get().addRun("archery_walker_2", 0xE956, "archery's villagers", walk2);
  Bytes figures, ornaments, shots;
  figures.longWord(flowerList).longWord(flowerList);
  ornaments.words({127, 128, 129, 130, 0xFFFF});
  for (int k = 0; k < 9; ++k) shots.word(108 + k);
  Rom::get().addRun("archery_figures", 0xEDE2, "archery's flowers", figures);
  Rom::get().addRun("archery_ornaments", 0xED70, "archery's flags", ornaments);
  Rom::get().addRun("archery_shots", 0xEC98, "archery's pebbles", shots);
  // The strolling hero: standing, left (mirrored), right, up, down; four frames each.
  Bytes stroll;
  stroll.words({131, 131, 131, 131});
  stroll.words({0x8000 | 132, 0x8000 | 133, 0x8000 | 132, 0x8000 | 133});
  stroll.words({132, 133, 132, 133});
  stroll.words({134, 135, 134, 135});
  stroll.words({134, 135, 134, 135});
  Rom::get().addRun("archery_stroll", 0xE438, "the hero's walk after archery", stroll);
  // The walks after a won match (number 7's) and of number 8: start place, then entries
  // {x speed, y speed, V-blanks} ended by FFFFFFFFh.
  Bytes walk7, walk8;
  walk7.longWord(40 << 16).longWord(150 << 16);
  walk7.longWord(0x10000).longWord(0).longWord(120);
  walk7.longWord(0).longWord(0).longWord(40);
  walk7.longWord(0x10000).longWord(-0x8000 & 0xFFFFFFFF).longWord(60);
  walk7.longWord(0x18000).longWord(0).longWord(80);
  walk7.longWord(0xFFFFFFFF);
  walk8.longWord(280 << 16).longWord(150 << 16);
  walk8.longWord(-0x10000 & 0xFFFFFFFF).longWord(0).longWord(140);
  walk8.longWord(0).longWord(-0x8000 & 0xFFFFFFFF).longWord(60);
  walk8.longWord(-0x18000 & 0xFFFFFFFF).longWord(0).longWord(60);
  walk8.longWord(0xFFFFFFFF);
  Rom::get().addRun("archery_walk_7", 0xE30E, "the walk after archery", walk7);
  Rom::get().addRun("archery_walk_8", 0xE34A, "the walk of archery's number 8", walk8);
  return true;
}

}  // namespace demodata
