// The frames the routines of areas 26 to 49 draw from the area's own sprite list (frame b + k),
// as small procedural shapes. The offsets are the routines' own; the sequences that pick among
// them live in area_tables.cpp:
//   area 26: 2 the lamp, 0, 1 the figure awake, 2..7 it blinking (its resting frame 8 is drawn
//            as 7);
//   area 27: 0..2 the pot bubbling, 3, 4 its steam, 0..6 the rising particles by age;
//   area 28: 0..2 the door shut, 3..6 it opening, 18..20 the machine, 20..25 the flickers;
//   area 29: 0 the bridge, 0..4 the trap, 6 the lamps;
//   area 30: 0..2 the drip, 3..8 the figure;  area 31: 4..6 the carrier's wings;
//   area 32: 14..17 the gate;  area 34: 0..2 the light, 3..8 the troll;
//   areas 35 to 40: 0..2 the light;  area 42: 0 the gate, 1 its post (the beam it rises
//            behind), both on door 31's arch;
//   areas 46 to 49: 4..7 the figure on the wall;  area 47: 8..19 the machine's fire,
//   20..24 the lever;  area 48: 8..10 the flames, 11 the bridge;  area 49: 8..13 the guard.
#include "area_frames.h"

#include "art.h"
#include "creatures.h"

namespace demodata {

namespace {

// A plank or block with a darker rim.
Bitmap block(int w, int h, int colour, int rim) {
  Bitmap b(w, h);
  b.fill(0, 0, w, h, rim);
  b.fill(1, 1, w - 2, h - 2, colour);
  return b;
}

// A round thing (a pot, a lamp's glow, a particle) of radius r.
Bitmap blob(int w, int h, double r, int colour, int shine) {
  Bitmap b(w, h);
  b.ellipse(w / 2.0, h / 2.0, r + 1, r + 1, 1);
  b.ellipse(w / 2.0, h / 2.0, r, r, colour);
  if (r >= 2) b.set(w / 2 - 1, h / 2 - 1, shine);
  return b;
}

// A flame `phase` steps into its flicker: a dark-red rim round a yellow heart, outlined (area
// 48's flames kill: they show by their rim on a light wall and by their heart in the dark).
Bitmap flame(int phase) {
  Bitmap b(16, 16);
  const double lean = (phase % 3) - 1;
  b.ellipse(8, 9, 5, 6, 5);
  b.ellipse(8 + lean, 8, 3.5, 4.5, 13);
  b.ellipse(8 + lean, 10, 1.5, 2, 15);
  return outlined(b);
}

// Area 47's machine burning, `phase` steps into its flicker: three ragged tongues of fire, round
// at the bottom, leaning right as they rise. The routine draws the fire in three pieces of 16 x 16
// pixels (the base at the canvas's (0, 24), the middle at (0, 8), the tip at (8, 0)); the canvas's
// (0, 0) is the area's (813, 120). The fire burns where it kills, its deadly rectangle x 813..825,
// y 128..151, on the ground at y 152: all of it, outline included, lies within the canvas's x 0..12
// and y 8..31, which the base and the middle draw: the tip's piece stays empty, and the hero the
// machine holds at x 826 stands beside the flame, not in it.
constexpr int kFireLeft = 0, kFireRight = 12;  // the canvas's columns the fire fills
constexpr int kFireTop = 8, kFireBottom = 31;  // and its rows

Bitmap machineFire(int piece, int phase) {
  Bitmap canvas(24, 40);
  // Hotter colours win where tongues overlap: dark red, gold, yellow, white; a broad dark-red
  // rim, so that the fire shows on the light hall by day as by its heart in the dark.
  const int heat[] = {0, 5, 6, 4, 13, 15};
  const auto rank = [&heat](int colour) {
    int r = 0;
    for (int i = 0; i < 6; ++i) r = heat[i] == colour ? i : r;
    return r;
  };
  static const int tips[4][3] = {{12, 9, 10}, {10, 13, 11}, {13, 10, 9}, {11, 12, 12}};
  const double bases[3] = {3.5, 6.5, 9};
  const int bottom = kFireBottom - 1;  // the outline takes the last row
  for (int t = 0; t < 3; ++t) {
    const int tip = tips[phase % 4][t];
    for (int y = tip; y <= bottom; ++y) {
      const double rise = static_cast<double>(bottom - y) / (bottom - tip);
      const double cx =
          bases[t] + (y < 20 ? (20 - y) * 0.12 : 0) + 0.5 * sine((y + 3 * phase + 5 * t) / 9.0);
      double half = 2.6 * (1 - rise * rise) + 0.6;
      if (y > bottom - 5) half *= 1 - (y - bottom + 5) * (y - bottom + 5) / 36.0;  // round bottom
      for (int x = kFireLeft + 1; x < kFireRight; ++x) {
        const double d = (x + 0.5 - cx) / half;
        const double a = d < 0 ? -d : d;
        if (a > 1) continue;
        const double rim = rise < 0.6 ? 0.45 : 0.75;  // the narrow tips mostly light
        int c = a > rim ? 5 : (a > 0.3 || rise > 0.55 ? 4 : 13);
        if (c == 13 && rise < 0.25 && (x + y + phase) % 5 == 0) c = 15;
        if (rank(c) > rank(canvas.at(x, y))) canvas.set(x, y, c);
      }
    }
  }
  canvas.set(5 + phase % 3, kFireTop + 1 + phase % 2, 13);  // a spark over the tongues
  canvas = outlined(canvas);
  const int left = piece == 2 ? 8 : 0;
  const int top = piece == 0 ? 24 : (piece == 1 ? 8 : 0);
  Bitmap b(16, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int cx = left + x, cy = top + y;
      const bool within =
          piece != 2 && cx >= kFireLeft && cx <= kFireRight && cy >= kFireTop && cy <= kFireBottom;
      b.set(x, y, within ? canvas.at(cx, cy) : 0);
    }
  }
  return b;
}

// Area 42's gate as its routine draws it: at x 111 and, shut, at y 148 (the post at y 128), rising
// 23 pixels once opened. Door 31's arch is the block at x 128 (its opening x 131..156, y
// 136..175), so both frames hold their art 20 pixels right of the drawing point. The gate fills
// the opening from y 151 to the floor; the post, drawn before the gate and so in front of it, is
// the beam over the arch down to y 150 that the gate rises behind: shut, the arch is closed from
// its top to the floor, and raised, the gate hangs only its last few lines below the beam.
constexpr int kA42ArchLeft = 20;  // the opening's left edge in the frames
constexpr int kA42GateWidth = 26;
constexpr int kA42GateTop = 3;      // lines under the gate's drawing point, to y 151
constexpr int kA42GateBottom = 28;  // y 176, the floor
constexpr int kA42BeamBottom = 23;  // lines under the post's drawing point, to y 150

Bitmap a42Gate() {
  Bitmap b(48, 32);
  const int l = kA42ArchLeft;
  const int w = kA42GateWidth;
  const int h = kA42GateBottom - kA42GateTop;
  b.fill(l, kA42GateTop, 3, h, 2);
  b.fill(l + w - 3, kA42GateTop, 3, h, 2);
  for (int y = kA42GateTop; y < kA42GateBottom; ++y) {
    for (int x = l + 5; x < l + w - 4; x += 5) {
      b.fill(x, y, 2, 1, 3);
      b.set(x, y, 4);
    }
    if ((y - kA42GateTop) % 12 == 2) b.fill(l + 3, y, w - 6, 2, 2);
  }
  b.fill(l + w / 2 - 2, kA42GateTop + h / 2 - 2, 4, 4, 4);
  return b;
}

Bitmap a42Post() {
  Bitmap b(48, 24);
  const int l = kA42ArchLeft - 2;
  const int w = kA42GateWidth + 4;
  b.fill(l, 0, w, kA42BeamBottom, 1);
  b.fill(l + 1, 1, w - 2, kA42BeamBottom - 2, 2);
  b.fill(l + 1, kA42BeamBottom - 5, w - 2, 2, 1);  // the slot the gate rises through
  for (int x = l + 3; x < l + w - 2; x += 6) {
    b.set(x, 3, 4);
    b.set(x, kA42BeamBottom - 8, 4);
  }
  return b;
}

// A standing figure with its arms at `phase`, eyes open or shut.
Bitmap figure(int phase, int colour, bool eyesShut) {
  Bitmap b(16, 24);
  b.ellipse(8, 5, 4, 4, 1);
  b.ellipse(8, 5, 3, 3, colour);
  if (eyesShut) {
    b.fill(6, 5, 4, 1, 1);
  } else {
    b.set(6, 4, 15);
    b.set(10, 4, 15);
  }
  b.fill(5, 10, 6, 10, 1);
  b.fill(6, 11, 4, 8, colour);
  const int arm = 10 + (phase % 4);
  b.fill(2, arm, 3, 2, colour);
  b.fill(11, 20 - arm + 10, 3, 2, colour);
  b.fill(6, 20, 1, 4, 1);
  b.fill(9, 20, 1, 4, 1);
  return b;
}

// The troll at step `phase`: a big creature whose frame the routine draws 80 pixels down, so he
// stands on the tunnel's floor at 176 and fills the way he guards.
Bitmap troll(int phase) {
  Bitmap b(32, 96);
  const int step = phase % 2;
  b.fill(6 + 2 * step, 70, 8, 26, 1);  // legs
  b.fill(7 + 2 * step, 71, 6, 24, 8);
  b.fill(18 - 2 * step, 70, 8, 26, 1);
  b.fill(19 - 2 * step, 71, 6, 24, 8);
  b.ellipse(16, 50, 15, 24, 1);  // body
  b.ellipse(16, 50, 14, 23, 9);
  b.ellipse(16, 54, 8, 14, 10);
  const int arm = 40 + 4 * (phase % 3);
  b.fill(0, arm, 4, 20, 1);
  b.fill(1, arm + 1, 2, 18, 9);
  b.fill(28, arm, 4, 20, 1);
  b.fill(29, arm + 1, 2, 18, 9);
  b.ellipse(16, 16, 11, 12, 1);  // head, pale, so that it shows in the dark of night too
  b.ellipse(16, 16, 10, 11, 10);
  b.ellipse(12, 13, 2.5, 2.5, 15);
  b.ellipse(21, 13, 2.5, 2.5, 15);
  b.set(12, 13, 1);
  b.set(21, 13, 1);
  b.fill(10, 21, 13, 2, 1);
  b.set(12, 23, 15);
  b.set(20, 23, 15);
  return b;
}

// A beam of light, taller for smaller `phase`.
Bitmap light(int phase) {
  Bitmap b(16, 32);
  for (int y = phase * 2; y < 32; ++y) b.fill(8 - y / 6, y, 1 + y / 3, 1, y % 4 == 0 ? 15 : 14);
  return b;
}

// A pair of wings, raised by `phase`.
Bitmap wings(int phase) {
  Bitmap b(32, 16);
  const int lift = 4 * phase;
  b.ellipse(16, 10, 5, 4, 4);
  for (int x = 0; x < 11; ++x) {
    b.fill(x, 10 - (lift * (11 - x)) / 11, 1, 2, 13);
    b.fill(31 - x, 10 - (lift * (11 - x)) / 11, 1, 2, 13);
  }
  return b;
}

}  // namespace

void lateAreaRoutineFrames(PictureBuilder& things,
                           std::map<int, std::map<int, Selection>>& byArea) {
  const auto put = [&things, &byArea](int area, int k, int w, int h, const Bitmap& art) {
    byArea[area][k] = things.place(3, w, h, art);
  };

  // Area 26: the figure awake and blinking, and the lamp.
  put(26, 0, 2, 3, figure(0, 13, false));
  put(26, 1, 2, 3, figure(1, 13, false));
  for (int k = 3; k <= 7; ++k) put(26, k, 2, 3, figure(k, 14, k == 7));
  put(26, 2, 2, 2, blob(16, 16, 5, 14, 15));

  // Area 27: the pot, its steam and the particles by age.
  for (int k = 0; k <= 6; ++k) put(27, k, 2, 2, blob(16, 16, 6.5 - k, k < 3 ? 6 : 15, 14));

  // Area 28: the door, the machine, the flickers.
  for (int k = 0; k <= 6; ++k) put(28, k, 2, 3, block(16, 24 - 3 * (k > 2 ? k - 2 : 0), 4, 1));
  for (int k = 18; k <= 19; ++k) put(28, k, 4, 4, block(32, 32, 6 + k - 18, 1));
  for (int k = 20; k <= 25; ++k) put(28, k, 2, 2, flame(k - 20));

  // Area 29: the bridge and the trap, the lamps.
  for (int k = 0; k <= 4; ++k) put(29, k, 4, 1, block(32, 8, 10 - (k % 2), 1));
  put(29, 6, 2, 2, blob(16, 16, 4, 14, 15));

  // Area 30: the drip and the figure.
  for (int k = 0; k <= 2; ++k) put(30, k, 1, 2, blob(8, 16, 2 + k, 12, 15));
  for (int k = 3; k <= 8; ++k) put(30, k, 2, 3, figure(k, 9, false));

  // Area 31: the carrier's wings.
  for (int k = 4; k <= 6; ++k) put(31, k, 4, 2, wings(k - 4));

  // Area 32: the gate sliding open.
  for (int k = 14; k <= 17; ++k) put(32, k, 4, 1, block(32 - 6 * (k - 14), 8, 6, 1));

  // Areas 34 to 40: the light; area 34's troll after it.
  for (int area = 34; area <= 40; ++area) {
    for (int k = 0; k <= 2; ++k) put(area, k, 2, 4, light(k));
  }
  for (int k = 0; k <= 5; ++k) put(34, 3 + k, 4, 12, outlined(troll(k)));

  // Area 42: the gate and its post.
  put(42, 0, 6, 4, a42Gate());
  put(42, 1, 6, 3, a42Post());

  // Areas 46 to 49: the figure on the wall; area 47's machine and lever; area 48's flames and
  // bridge; area 49's guard.
  for (int area : {46, 47, 48, 49}) {
    for (int k = 4; k <= 7; ++k) put(area, k, 2, 3, figure(k, 10, k == 7));
  }
  for (int k = 8; k <= 19; ++k) put(47, k, 2, 2, machineFire((k - 8) / 4, k % 4));
  for (int k = 20; k <= 24; ++k) put(47, k, 2, 2, block(8 + 2 * (k - 20), 16, 9, 1));
  for (int k = 8; k <= 10; ++k) put(48, k, 2, 2, flame(k - 8));
  put(48, 11, 4, 2, block(32, 16, 6, 1));
  for (int k = 8; k <= 13; ++k) put(49, k, 2, 3, figure(k, 12, false));
}

}  // namespace demodata
