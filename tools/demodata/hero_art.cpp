#include "hero_art.h"

#include <algorithm>

namespace demodata {

namespace {

// Colours of line 2 used here: 1 outline, 2-4 body (dark to light), 5 belly, 6 eye white,
// 7 pupil, 8-9 feet, 10 cheeks, 11-13 leaf, 14 parchment, 15 white.
enum Eyes { kOpen, kClosed, kWorried, kSquint, kStunned, kWide };

struct Pose {
  int bodyX = 12, bodyY = 12;  // centre of the body
  int rx = 7, ry = 8;          // body radii
  int footL = 0, footR = 0;    // feet forward offsets
  int liftL = 0, liftR = 0;    // feet lifted
  int armX = 0, armY = 0;      // the arm's reach (0, 0: at the side)
  Eyes eyes = kOpen;
  int leaf = 0;  // leaf sway
  bool lying = false;
  bool stars = false;
  bool bubbles = false;
};

void drawFoot(Bitmap& b, int x, int y) {
  b.fill(x, y, 5, 2, 9);
  b.fill(x, y + 2, 5, 1, 8);
  b.set(x - 1, y + 1, 1);
  b.set(x + 5, y + 1, 1);
}

Bitmap drawPose(const Pose& p) {
  Bitmap b(24, 24);
  if (p.lying) {
    b.ellipse(12, 19, 10, 4.5, 1);
    b.ellipse(12, 19, 9, 3.5, 3);
    b.ellipse(12, 18, 6, 2, 4);
    b.fill(6, 21, 12, 1, 2);
    b.set(17, 18, 7);
    b.set(19, 18, 7);
    b.fill(2, 17, 3, 2, 12);
    drawFoot(b, 18, 21);
    return b;
  }
  int fy = 21;
  drawFoot(b, 6 + p.footL, fy - p.liftL);
  drawFoot(b, 13 + p.footR, fy - p.liftR);
  b.ellipse(p.bodyX, p.bodyY, p.rx + 1, p.ry + 1, 1);
  b.ellipse(p.bodyX, p.bodyY, p.rx, p.ry, 3);
  b.ellipse(p.bodyX - 1, p.bodyY + 2, p.rx - 2, p.ry - 3, 5);
  b.ellipse(p.bodyX - 2, p.bodyY - 4, 2, 1.5, 4);
  for (int x = p.bodyX - p.rx + 1; x < p.bodyX + p.rx; ++x) b.set(x, p.bodyY + p.ry - 1, 2);
  // the leaf on top
  int lx = p.bodyX + p.leaf, ly = p.bodyY - p.ry - 1;
  b.set(lx, ly, 11);
  b.set(lx, ly - 1, 11);
  b.fill(lx + 1, ly - 3, 3, 2, 12);
  b.set(lx + 2, ly - 3, 13);
  b.set(lx + 4, ly - 2, 11);
  // eyes: facing right, so both sit right of the centre
  int ex = p.bodyX + 1, ey = p.bodyY - 2;
  auto eye = [&](int x) {
    switch (p.eyes) {
      case kOpen:
      case kWide:
        b.fill(x, ey - (p.eyes == kWide ? 1 : 0), 2, 3 + (p.eyes == kWide ? 1 : 0), 6);
        b.fill(x + 1, ey + 1, 1, 2, 7);
        break;
      case kClosed:
        b.fill(x, ey + 1, 2, 1, 7);
        break;
      case kWorried:
        b.fill(x, ey, 2, 3, 6);
        b.set(x + 1, ey + 2, 7);
        b.set(x, ey - 1, 7);
        break;
      case kSquint:
        b.set(x, ey + 1, 7);
        b.set(x + 1, ey, 7);
        b.set(x + 1, ey + 2, 7);
        break;
      case kStunned:
        b.set(x, ey, 7);
        b.set(x + 1, ey + 1, 7);
        b.set(x, ey + 2, 7);
        b.set(x + 1, ey + 2, 7);
        break;
    }
  };
  eye(ex);
  eye(ex + 3);
  b.set(ex + 5, ey + 3, 10);
  b.set(ex - 1, ey + 3, 10);
  // mouth
  b.set(ex + 2, ey + 4, p.eyes == kWorried ? 1 : 2);
  // the arm
  int ax = p.bodyX + 2 + p.armX, ay = p.bodyY + 2 + p.armY;
  b.ellipse(ax, ay, 2, 1.6, 1);
  b.ellipse(ax, ay, 1.2, 1, 4);
  if (p.stars) {
    for (int k = 0; k < 3; ++k) b.set(4 + 7 * k, 1 + (k % 2), 14);
  }
  if (p.bubbles) {
    b.ellipse(20, 4, 1.5, 1.5, 15);
    b.ellipse(17, 1, 1, 1, 15);
  }
  return b;
}

}  // namespace

std::vector<Bitmap> heroFrames() {
  std::vector<Pose> poses(46);
  Pose stand;
  poses[0] = stand;
  Pose breathe = stand;
  breathe.bodyY = 13;
  breathe.ry = 7;
  breathe.rx = 8;
  poses[1] = breathe;
  // 2-9: the walk, feet swinging in turn
  static const int swing[8][4] = {{2, -2, 0, 0}, {3, -3, 1, 0}, {2, -2, 2, 0}, {0, 0, 1, 0},
                                  {-2, 2, 0, 0}, {-3, 3, 0, 1}, {-2, 2, 0, 2}, {0, 0, 0, 1}};
  for (int i = 0; i < 8; ++i) {
    Pose w = stand;
    w.footL = swing[i][0];
    w.footR = swing[i][1];
    w.liftL = swing[i][2];
    w.liftR = swing[i][3];
    w.bodyY = 12 - (i % 4 == 1 || i % 4 == 2 ? 1 : 0);
    w.leaf = (i % 4 < 2) ? -1 : 0;
    w.armX = -swing[i][0] / 2;
    poses[2 + i] = w;
  }
  // 10-15: the action: lean and reach down, frame 13 the reach
  static const int reach[6][3] = {{1, 1, 1}, {2, 3, 2}, {3, 5, 3}, {4, 6, 4}, {2, 4, 2}, {1, 2, 1}};
  for (int i = 0; i < 6; ++i) {
    Pose a = stand;
    a.bodyX = 12 + reach[i][2] / 2;
    a.bodyY = 12 + reach[i][0] / 2;
    a.armX = reach[i][1];
    a.armY = reach[i][2];
    a.leaf = reach[i][2] / 2;
    poses[10 + i] = a;
  }
  // 16: landing after a jump to the side; 17-22: the jump
  Pose land = stand;
  land.bodyY = 13;
  land.ry = 7;
  land.rx = 8;
  land.footL = -1;
  land.footR = 1;
  poses[16] = land;
  for (int i = 0; i < 6; ++i) {
    Pose j = stand;
    j.bodyY = 11;
    j.liftL = 2 + (i % 3);
    j.liftR = 1 + ((i + 1) % 3);
    j.footL = 2;
    j.footR = 1;
    j.armX = 1;
    j.armY = -4 + i % 2;
    j.leaf = -1 - (i % 2);
    j.eyes = i < 3 ? kWide : kOpen;
    poses[17 + i] = j;
  }
  // 23: landing after a jump straight up
  poses[23] = land;
  // 24-27: dying on land
  Pose d = stand;
  d.eyes = kWide;
  d.armY = -5;
  poses[24] = d;
  d.eyes = kStunned;
  d.bodyY = 13;
  d.armY = -3;
  poses[25] = d;
  d.bodyY = 15;
  d.ry = 6;
  d.armY = 2;
  poses[26] = d;
  Pose flat;
  flat.lying = true;
  poses[27] = flat;
  // 28, 29: the worried face; 38, 39: squinting in the rain
  Pose worried = stand;
  worried.eyes = kWorried;
  poses[28] = worried;
  Pose worried2 = breathe;
  worried2.eyes = kWorried;
  poses[29] = worried2;
  Pose squint = stand;
  squint.eyes = kSquint;
  poses[38] = squint;
  Pose squint2 = breathe;
  squint2.eyes = kSquint;
  poses[39] = squint2;
  // 30-33: the jump straight up
  for (int i = 0; i < 4; ++i) {
    Pose u = stand;
    u.bodyY = 11;
    u.ry = 9;
    u.rx = 6;
    u.liftL = 1 + i % 2;
    u.liftR = 1 + i % 2;
    u.armY = -6 + i;
    u.leaf = i % 2;
    poses[30 + i] = u;
  }
  // 34-37: swimming strokes
  for (int i = 0; i < 4; ++i) {
    Pose s = stand;
    s.bodyY = 12;
    s.footL = -3 + i;
    s.footR = 2 - i;
    s.liftL = 2;
    s.liftR = 2;
    s.armX = 3 - 2 * (i % 2);
    s.armY = -3 + 2 * (i % 2);
    s.bubbles = i == 3;
    poses[34 + i] = s;
  }
  // 40-42: stunned after a long fall
  for (int i = 0; i < 3; ++i) {
    Pose s = land;
    s.eyes = kStunned;
    s.stars = true;
    s.leaf = i - 1;
    poses[40 + i] = s;
  }
  // 43-45: out of breath in the water
  for (int i = 0; i < 3; ++i) {
    Pose w = stand;
    w.eyes = kClosed;
    w.bodyY = 12 - i;
    w.bubbles = true;
    w.armY = -2 * i;
    poses[43 + i] = w;
  }
  std::vector<Bitmap> frames;
  for (const Pose& p : poses) frames.push_back(drawPose(p));
  return frames;
}

}  // namespace demodata
