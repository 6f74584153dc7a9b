// The frames the area routines of areas 0 to 25 draw, as small procedural shapes, and where each
// area's own sprite list holds them. The offsets are the routines' own (b + k); the sequences
// that pick among them live in area_tables.cpp:
//   area 0: 0 the ledge's slab, 1/5/6 the watcher looking ahead/right/left, 7 its blink, 2..4 and
//           8, 9 the watcher awake;
//   area 1: 0..2 and 5 the lamp swinging and lit, 3 a chain link, 4 the hook, 6..9 the walker;
//   areas 2 to 7: 0..3 the gate opening, drawn on its door's arch;
//   area 8: 0 a chain link;  area 9: 0..2 the rock shaking, 5..8 it falling, 9..13 the prowler;
//   area 10: 0 the raft, 1..8 the thrown thing settling, 14..18 the shaft, 19..25 the guard;
//   area 11: 0..2 the reeds;  area 13: 15..17 the rising raft, 23 the wall;
//   area 15: 0..21 the sluice's two doors opening;
//   area 16: 0..2 the cart, 3..5 the swinger, 8 its rope, 9 its shot;
//   area 17: 0..8 the bridge, 9..15 the gate, 16..22 the lever, 28..31 the falling weight;
//   area 18: 11, 12 the column, 13..15 the lantern and its flickers, 16..19 the fire;
//   area 20: 15..17 the bird waiting on its perch, 18..20 it flying.
#include "area_frames.h"

#include <algorithm>
#include <vector>

#include "art.h"
#include "creatures.h"

namespace demodata {

namespace {

// A slab of stone or wood with a darker rim.
Bitmap slab(int w, int h, int colour, int rim) {
  Bitmap b(w, h);
  b.fill(0, 0, w, h, rim);
  b.fill(1, 1, w - 2, h - 2, colour);
  for (int x = 3; x < w - 2; x += 6) b.set(x, 2 + x % 3, rim);
  return b;
}

// A ring of a chain.
Bitmap link(int colour) {
  Bitmap b(8, 8);
  b.ellipse(4, 4, 3, 3, colour);
  b.ellipse(4, 4, 1.5, 1.5, 0);
  return b;
}

// The gates of areas 2 to 7 as their routines draw them: at the x of the door's rectangle less
// one or two pixels and at a fixed screen y, `top` lines above the door's arch (36 to 68 pixels
// over the floor, or 13 below the arch's top in areas 5 and 6). Each gate is drawn where its door
// stands: `drop` transparent lines, then the barred gate down to the floor, 26 pixels wide to fill
// the arch (x 3..28 of the frame's block), sinking into the ground as it opens (frames 0..3).
struct GateDraw {
  int area, y;
};
constexpr GateDraw kGateDraws[] = {{2, 117}, {3, 85}, {4, 117}, {5, 149}, {6, 149}, {7, 117}};
constexpr int kArchTop = 136;  // the arch of a door on the floor at y 176
constexpr int kArchFloor = 176;
constexpr int kGateWidth = 26;

Bitmap gateOnArch(int opening, int drawY) {
  const int drop = std::max(0, kArchTop - drawY);
  const int height = kArchFloor - std::max(kArchTop, drawY);
  Bitmap b(32, (drop + height + 7) / 8 * 8);
  const int top = drop + opening * height / 4;
  if (top >= drop + height) return b;
  b.fill(0, top, 3, drop + height - top, 2);
  b.fill(kGateWidth - 3, top, 3, drop + height - top, 2);
  b.fill(0, top, kGateWidth, 3, 2);
  for (int y = top + 3; y < drop + height; ++y) {
    for (int x = 5; x < kGateWidth - 4; x += 5) {
      b.fill(x, y, 2, 1, 3);
      b.set(x, y, 4);
    }
    if ((y - top) % 12 == 6) b.fill(3, y, kGateWidth - 6, 2, 2);
  }
  b.fill(kGateWidth / 2 - 2, std::min(drop + height - 4, top + height / 2 - 2), 4, 4, 4);
  return b;
}

// A round face whose eyes look left (-1), ahead (0) or right (1); closed eyes when blinking.
Bitmap watcher(int look, bool blink, int colour) {
  Bitmap b(16, 16);
  b.ellipse(8, 8, 7, 7, 1);
  b.ellipse(8, 8, 6, 6, colour);
  for (int eye : {5, 11}) {
    if (blink) {
      b.fill(eye - 2, 7, 4, 1, 1);
    } else {
      b.ellipse(eye, 7, 2, 2, 15);
      b.set(eye + look, 7, 1);
    }
  }
  b.fill(6, 12, 4, 1, 1);
  return b;
}

// A lamp on its frame: swung by `swing` pixels, lit or dark. Dark, it is a spiked ball with black
// eyes, lowered on its chain as the hero nears the passage where the dark kills: it reads as a
// danger until the lamp is lit. Its ball is yellow and its spikes white, so that it shows in that
// dark passage at night, and outlined where it is placed, for the daylight.
Bitmap lamp(int swing, bool lit) {
  Bitmap b(16, 16);
  const int cx = 8 + swing;
  b.fill(cx - 1, 0, 2, 4, 1);
  if (lit) {
    b.ellipse(cx, 10, 5, 5, 1);
    b.ellipse(cx, 10, 4, 4, 14);
    return b;
  }
  // the spikes: white points round the ball, then the ball over them
  static const int spikes[][2] = {{-6, 0}, {6, 0}, {0, 6}, {-4, -4}, {4, -4}, {-4, 4}, {4, 4}};
  for (const auto& s : spikes) {
    b.fill(cx + s[0] - (s[0] < 0 ? 1 : 0), 10 + s[1] - (s[1] < 0 ? 1 : 0), 2, 2, 15);
  }
  b.ellipse(cx, 10, 5, 5, 1);
  b.ellipse(cx, 10, 4.2, 4.2, 13);
  b.set(cx - 2, 9, 1);
  b.set(cx + 1, 9, 1);
  b.fill(cx - 2, 12, 4, 1, 1);
  return b;
}

// A small creature on legs at step `phase`.
Bitmap crawler(int phase, int colour, int w, int h) {
  Bitmap b(w, h);
  b.ellipse(w / 2.0, h / 2.0 - 1, w / 2.0 - 2, h / 3.0, 1);
  b.ellipse(w / 2.0, h / 2.0 - 1, w / 2.0 - 3, h / 3.0 - 1, colour);
  b.set(w / 2 + 2, h / 2 - 2, 15);
  for (int leg = 0; leg < 3; ++leg) {
    const int x = 3 + leg * (w - 6) / 2 + ((phase + leg) % 2);
    b.fill(x, h - 4, 1, 3, 1);
  }
  return b;
}

// The prowler of area 9 at step `phase`: a stilt-legged heron whose frame the routine draws with
// its top 72 pixels above the floor and which throws the hero once it is 38 pixels short of him:
// its body rides high on legs that stride on the ground, and its neck stoops so that its beak,
// pointing the way it walks, is what reaches him.
Bitmap prowler(int phase) {
  Bitmap b(48, 72);
  const int stride = (phase % 2 == 0) ? 3 : -3;
  for (int side : {-1, 1}) {
    const int foot = 12 + side * stride;
    for (int y = 22; y < 70; ++y) {
      const int x = 12 + (foot - 12) * (y - 22) / 48;
      b.fill(x, y, 2, 1, 1);
    }
    b.fill(foot - 2, 69, 6, 2, 1);
  }
  b.ellipse(12, 14, 11, 9, 1);  // body, white: it shows on a dim sky at dusk as at night
  b.ellipse(12, 14, 10, 8, 15);
  b.ellipse(10, 17, 6, 4, 13);
  for (int y = 10; y < 38; ++y) {  // the neck, stooping to the hero's height
    const int x = 20 + (y - 10) * 14 / 28;
    b.fill(x - 1, y, 4, 1, 1);
    b.fill(x, y, 2, 1, 15);
  }
  b.ellipse(37, 40, 5, 4, 1);  // head
  b.ellipse(37, 40, 4, 3, 15);
  b.set(38, 39, 15);
  b.fill(41, 41, 7, 2, 1);  // beak
  b.fill(41, 41, 6, 1, 13);
  return b;
}

// A rock with `cracks` cracks.
Bitmap rock(int cracks) {
  Bitmap b(16, 16);
  b.ellipse(8, 8, 7, 6, 1);
  b.ellipse(8, 8, 6, 5, 4);
  for (int c = 0; c < cracks; ++c) b.fill(4 + 3 * c, 5 + c, 1, 4, 1);
  return b;
}

// A standing figure with a staff, at step `phase`.
Bitmap guard(int phase, int colour) {
  Bitmap b(16, 32);
  b.ellipse(8, 5, 4, 4, 13);
  b.fill(4, 10, 8, 12, 1);
  b.fill(5, 11, 6, 10, colour);
  b.fill(5 + phase % 2, 22, 2, 9, 1);
  b.fill(9 - phase % 2, 22, 2, 9, 1);
  b.fill(13, 2, 1, 28, 6);
  return b;
}

// The guard lying flat.
Bitmap lyingGuard(int phase) {
  Bitmap b(32, 16);
  b.ellipse(5, 10, 4, 4, 13);
  b.fill(10, 7, 18, 7, 1);
  b.fill(11, 8, 16, 5, 9 + phase % 2);
  return b;
}

// A door panel `open` steps of 8 open (it slides up out of its frame).
Bitmap door(int open, int colour) {
  Bitmap b(16, 24);
  b.fill(0, 0, 16, 24, 0);
  const int top = 0;
  const int bottom = 24 - 2 * open;
  if (bottom > top) {
    b.fill(1, top, 14, bottom - top, 1);
    b.fill(2, top + 1, 12, bottom - top - 2, colour);
  }
  return b;
}

// A reed swaying by `sway`.
Bitmap reed(int sway) {
  Bitmap b(8, 16);
  for (int y = 0; y < 16; ++y) b.set(3 + (sway * (16 - y)) / 16, y, 10);
  b.fill(2 + sway, 0, 3, 4, 6);
  return b;
}

// A wheel turned by `phase`.
Bitmap wheel(int phase) {
  Bitmap b(16, 16);
  b.ellipse(8, 8, 7, 7, 1);
  b.ellipse(8, 8, 6, 6, 6);
  b.ellipse(8, 8, 2, 2, 1);
  static const int kSpokes[4][2] = {{0, -5}, {4, -4}, {5, 0}, {4, 4}};
  for (int s = 0; s < 2; ++s) {
    const int* d = kSpokes[(phase + s * 2) % 4];
    for (int t = -5; t <= 5; ++t) b.set(8 + d[0] * t / 5, 8 + d[1] * t / 5, 1);
  }
  return b;
}

// A lever leaning by `tilt` (0..6).
Bitmap lever(int tilt) {
  Bitmap b(16, 16);
  b.fill(4, 12, 8, 4, 1);
  for (int t = 0; t < 10; ++t) b.set(8 - 3 + tilt + (t * (3 - tilt)) / 10, 12 - t, 4);
  b.ellipse(5 + tilt, 3, 2, 2, 6);
  return b;
}

// A fire at `phase`: a dark-red rim round a yellow heart, outlined, so that it shows on a bright
// sky by its dark rim and on a dark one by its heart.
Bitmap fire(int phase) {
  Bitmap b(16, 16);
  b.ellipse(8, 10, 6.5 - phase % 2, 5.5, 5);
  b.ellipse(8, 10 - phase % 3, 4.5, 5, 13);
  b.ellipse(8, 11 - phase % 3, 1.5, 2, 15);
  b.fill(3, 14, 10, 2, 1);
  return outlined(b);
}

// A bird with its wings at `phase`.
Bitmap bird(int phase) {
  Bitmap b(32, 16);
  b.ellipse(16, 9, 8, 4, 1);
  b.ellipse(16, 9, 7, 3, 9);
  b.ellipse(25, 7, 3, 3, 9);
  b.set(28, 7, 14);
  const int wing = phase % 3;
  b.fill(10, 2 + 3 * wing, 10, 2, 1);
  return b;
}

// The bird with its wings at `phase` on top of a dead tree as tall as `height`: the routine draws
// it 41 pixels down and holds the hero back at its foot, so the trunk reaches the ground.
Bitmap perchedBird(int phase, int height) {
  Bitmap b(32, height);
  b.fill(12, 12, 9, height - 12, 1);  // the trunk, bleached pale
  b.fill(13, 12, 7, height - 12, 14);
  for (int y = 20; y < height - 4; y += 11) b.fill(15 + y % 3, y, 1, 5, 2);
  b.fill(4, 30, 9, 3, 1);  // a bare branch each side
  b.fill(5, 31, 8, 1, 14);
  b.fill(20, 52, 8, 3, 1);
  b.fill(20, 53, 7, 1, 14);
  b.fill(8, height - 4, 17, 4, 1);  // the roots
  b.fill(9, height - 3, 15, 2, 2);
  const Bitmap top = bird(phase);
  for (int y = 0; y < top.height; ++y) {
    for (int x = 0; x < top.width; ++x) {
      if (top.at(x, y) != 0) b.set(x, y, top.at(x, y));
    }
  }
  return b;
}

// A ball (a shot, a swinger's body).
Bitmap ball(int r, int colour, int shine) {
  Bitmap b(2 * r + 2, 2 * r + 2);
  b.ellipse(r + 1, r + 1, r, r, 1);
  b.ellipse(r + 1, r + 1, r - 1, r - 1, colour);
  b.set(r, r - 1, shine);
  return b;
}

}  // namespace

std::map<int, std::map<int, Selection>> areaRoutineFrames(PictureBuilder& things) {
  std::map<int, std::map<int, Selection>> byArea;
  const auto put = [&things, &byArea](int area, int k, int w, int h, const Bitmap& art) {
    byArea[area][k] = things.place(3, w, h, art);
  };

  // Area 0: the ledge's slab, the watcher, and the watcher awake.
  put(0, 0, 4, 2, slab(32, 16, 10, 1));
  put(0, 1, 2, 2, watcher(0, false, 13));
  put(0, 5, 2, 2, watcher(1, false, 13));
  put(0, 6, 2, 2, watcher(-1, false, 13));
  put(0, 7, 2, 2, watcher(0, true, 13));
  for (int k : {2, 3, 4}) put(0, k, 2, 2, watcher(k - 3, false, 14));
  for (int k : {8, 9}) put(0, k, 2, 2, watcher(0, k == 9, 14));

  // Area 1: the lamp and its chain, the walker.
  for (int k : {0, 1, 2}) put(1, k, 2, 2, standingOut(lamp(k - 1, false)));
  put(1, 5, 2, 2, lamp(0, true));
  put(1, 3, 1, 1, link(6));
  put(1, 4, 1, 1, slab(8, 8, 6, 1));
  for (int k = 0; k < 4; ++k) put(1, 6 + k, 3, 3, crawler(k, 10, 24, 24));

  // Areas 2 to 7: their gates, on the doors' arches.
  for (const GateDraw& g : kGateDraws) {
    for (int k = 0; k < 4; ++k) {
      const Bitmap art = gateOnArch(k, g.y);
      put(g.area, k, 4, art.height / 8, art);
    }
  }

  // Area 8: the chain's link.
  put(8, 0, 1, 1, link(4));

  // Area 9: the rock, then the prowler.
  for (int k = 0; k <= 8; ++k) put(9, k, 2, 2, rock(k < 3 ? k : 3));
  for (int k = 0; k < 5; ++k) put(9, 9 + k, 6, 9, standingOut(prowler(k)));

  // Area 10: the raft, what is thrown at the well, the shaft and the guard.
  put(10, 0, 4, 1, slab(32, 8, 4, 1));
  for (int k = 1; k <= 8; ++k) put(10, k, 2, 2, ball(4 + k / 3, 13, 15));
  put(10, 14, 2, 2, slab(16, 16, 6, 1));
  put(10, 15, 2, 3, slab(16, 24, 6, 1));
  for (int k : {16, 17}) put(10, k, 2, 4, slab(16, 32, k == 16 ? 6 : 4, 1));
  put(10, 18, 2, 4, slab(16, 32, 4, 1));
  for (int k : {19, 20, 21}) put(10, k, 2, 4, standingOut(guard(k - 19, 9)));
  put(10, 22, 2, 4, standingOut(guard(1, 13)));
  put(10, 23, 2, 4, standingOut(guard(0, 9)));
  for (int k : {24, 25}) put(10, k, 4, 2, standingOut(lyingGuard(k)));

  // Area 11: the reeds.
  put(11, 0, 1, 2, reed(0));
  put(11, 1, 1, 2, reed(1));
  put(11, 2, 1, 2, reed(2));

  // Area 13: the raft that rises, and the wall that opens.
  for (int k : {15, 16, 17}) put(13, k, 4, 1, slab(32, 8, k == 17 ? 9 : 10, 1));
  put(13, 23, 4, 2, slab(32, 16, 4, 1));

  // Area 15: the sluice's two doors, by how far they are open.
  for (int f = 0; f <= 21; ++f) put(15, f, 2, 3, door(f / 2, f % 2 == 0 ? 4 : 6));

  // Area 16: the cart, the swinger, its rope and its shot.
  put(16, 0, 4, 2, slab(32, 16, 6, 1));
  put(16, 1, 4, 2, slab(32, 16, 4, 1));
  put(16, 2, 2, 2, watcher(0, false, 13));
  for (int k = 0; k < 3; ++k) put(16, 3 + k, 3, 3, crawler(k, 9, 24, 24));
  put(16, 8, 1, 1, link(9));
  put(16, 9, 2, 2, ball(5, 15, 6));  // white, to show on the hall's grey as in the dark

  // Area 17: the bridge, the gate, the lever and the weight.
  for (int k = 0; k <= 8; ++k) put(17, k, 4, 2, slab(32 - 2 * k, 16, 6, 1));
  for (int k = 0; k <= 6; ++k) put(17, 9 + k, 2, 3, door(k, 4));
  for (int k = 0; k <= 6; ++k) put(17, 16 + k, 2, 2, lever(k));
  for (int k = 1; k <= 4; ++k) put(17, 27 + k, 2, 2, wheel(k));

  // Area 18: the column, the lantern with its flickers, the fire.
  put(18, 11, 2, 2, slab(16, 16, 10, 1));
  put(18, 12, 2, 2, slab(16, 16, 13, 1));
  put(18, 13, 4, 4, slab(32, 32, 4, 1));
  put(18, 14, 2, 2, ball(6, 14, 15));
  put(18, 15, 2, 2, ball(5, 6, 14));
  for (int k = 0; k < 4; ++k) put(18, 16 + k, 2, 2, fire(k));

  // Area 20: the bird on its perch at the end of the meadow (drawn from y 41 down to the ground
  // at 176), then flying off; outlined, like the prowler, to show at every time of day.
  for (int k = 0; k < 3; ++k) put(20, 15 + k, 4, 17, outlined(perchedBird(k, 136)));
  for (int k = 3; k < 6; ++k) put(20, 15 + k, 4, 2, outlined(bird(k)));
  return byArea;
}

}  // namespace demodata
