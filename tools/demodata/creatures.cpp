// The creatures of the demo world: their records in the areas, and their frames. Each creature
// lives in an area whose routine sets the frame-base word it draws from (types 1 to 3 and 7 to
// 14), and that area's own sprite list holds its frames where the word points: the area routines
// set the words to the area's first own frame b plus a fixed offset, so a creature's frame k is
// entry offset + k of the area's list. The records keep every creature moving inside its area:
// x between the bounds, swings whose limits are multiples of their accelerations, the hopper on
// the 4-pixel grid of its bounds, the buzzer's walls around it and above the floor at y 128.
#include "creatures.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

namespace demodata {

namespace {

// ---- Records -------------------------------------------------------------------------------

// A record from (byte position, width, value) fields; every record starts its sequence afresh
// (countdown 0, index FFFFh).
ActorRecord record(int type, int x, int y, std::initializer_list<std::pair<int, int64_t>> words,
                   std::initializer_list<std::pair<int, int64_t>> longs = {}) {
  ActorRecord r{};
  auto put = [&r](int at, int width, int64_t v) {
    for (int i = width - 1; i >= 0; --i) {
      r[static_cast<size_t>(at + i)] = static_cast<uint8_t>(v & 0xFF);
      v >>= 8;
    }
  };
  put(0, 4, type);
  put(4, 2, x);
  put(8, 2, y);
  put(42, 2, 0);
  put(44, 2, 0xFFFF);
  for (const auto& [at, v] : words) put(at, 2, v);
  for (const auto& [at, v] : longs) put(at, 4, v);
  return r;
}

// Type 1: swings 16 pixels below y and back (limit 16 times the acceleration).
ActorRecord bobber(int x, int y, int set) {
  return record(1, x, y, {{46, set}}, {{16, 0}, {24, 0x1000}, {36, 0x10000}});
}

// Type 2: rests at y, then swings 16 pixels up and back.
ActorRecord rester(int x, int y, int rest) {
  return record(2, x, y, {{52, 0}, {54, rest}}, {{16, 0}, {20, 0x10000}, {24, -0x1000}});
}

// Type 3: drops from its anchor at y down to `drop` pixels, pauses, climbs back.
ActorRecord dropper(int x, int y, int drop) {
  return record(3, x, y, {{32, 0}, {34, drop}, {46, 0}, {48, 40}, {50, 30}, {52, 20}},
                {{16, 0}, {24, 0x2000}, {54, 0}});
}

// Type 6: crawls to and fro between the bounds.
ActorRecord crawler(int x, int y, int left, int right) {
  return record(6, x, y, {{28, left}, {30, right}, {36, 0}, {52, 1}});
}

// Types 7 and 14: pace to and fro between the bounds, half a pixel a V-blank.
ActorRecord pacer(int type, int x, int y, int left, int right, int set) {
  return record(type, x, y, {{28, left}, {30, right}, {36, 0}, {38, set}, {52, 1}}, {{12, 0x8000}});
}

// Type 8: buzzes about inside its walls (and above the floor at y 128).
ActorRecord buzzer(int x, int y, int left, int right, int top) {
  return record(8, x, y, {{28, left}, {30, right}, {32, top}, {46, 3}, {48, 0}, {52, 2}, {54, 40}});
}

// Type 9: runs 132 pixels right of x (an eighth of a pixel faster each V-blank up to 4 pixels,
// then braking), turns, runs back; and swings 8 pixels up and down.
ActorRecord charger(int x, int y) {
  return record(9, x, y, {{52, 0}, {54, 0}},
                {{12, 0}, {16, 0}, {20, 0x2000}, {24, 0x800}, {28, 0x40000}, {32, 0x8000}});
}

// Type 10: hops 4 pixels at a time between the bounds (x on their 4-pixel grid).
ActorRecord hopper(int x, int y, int left, int right) {
  return record(10, x, y, {{28, left}, {30, right}, {36, 0}, {52, 0}, {54, 40}, {56, 0}});
}

// Type 11: a drop forms at startY every `period` V-blanks and falls to the floor.
ActorRecord drip(int x, int startY, int floor, int period) {
  return record(11, x, startY, {{32, startY}, {34, floor}, {46, 0}, {48, 0}, {52, period}},
                {{16, 0x8000}, {20, 0x30000}, {24, 0x1800}});
}

// Type 12: flares for half a second, then rests.
ActorRecord flare(int x, int y, int rest) {
  return record(12, x, y, {{46, 30}, {48, 0}, {50, rest}, {52, 0}});
}

// Type 13: leaps from (x, y) to the right and falls back through the floor, then waits.
ActorRecord leaper(int x, int y, int floor) {
  return record(13, x, y, {{28, x}, {32, y}, {34, floor}, {46, 30}, {48, 60}},
                {{12, 0x8000}, {16, -0x38000}, {20, -0x38000}, {24, 0x2000}, {36, 0x40000}});
}

// ---- Frames --------------------------------------------------------------------------------

// Colours of the sprite line: 1 outline, 2..4 browns and gold, 5..7 reds, 8..10 blues, 11, 12
// greens, 13 yellow, 14 light grey, 15 white.

// A jellyfish, its skirt waving (frames 0..2).
Bitmap jelly(int frame) {
  Bitmap b(16, 24);
  b.ellipse(8, 7, 7, 6, 1);
  b.ellipse(8, 7, 6, 5, 10);
  b.ellipse(6, 5, 2, 2, 15);
  for (int k = 0; k < 4; ++k) {
    const int x = 3 + 3 * k;
    for (int y = 13; y < 22; ++y) b.set(x + ((y + frame + k) / 3) % 2, y, 9);
  }
  return b;
}

// A beetle walking, its legs at three steps (frames 0..2).
Bitmap beetle(int frame, int shell) {
  Bitmap b(24, 16);
  b.ellipse(11, 8, 9, 6, 1);
  b.ellipse(11, 8, 8, 5, shell);
  b.fill(11, 3, 1, 10, 1);
  b.ellipse(20, 9, 3, 3, 1);
  b.set(21, 8, 15);
  for (int k = 0; k < 3; ++k) {
    const int x = 5 + 6 * k + ((frame + k) % 3) - 1;
    b.fill(x, 14, 2, 2, 1);
  }
  return b;
}

// A mouse running (frames 0..2).
Bitmap mouse(int frame) {
  Bitmap b(24, 16);
  b.ellipse(11, 10, 8, 5, 1);
  b.ellipse(11, 10, 7, 4, 14);
  b.ellipse(18, 6, 2, 2, 7);
  b.set(20, 9, 1);
  b.fill(0, 10 + frame % 2, 4, 1, 7);
  for (int k = 0; k < 2; ++k) b.fill(7 + 8 * k + frame - 1, 14, 2, 2, 1);
  return b;
}

// A big fish charging through the water: three strokes of its tail (0..2), then turning towards
// the viewer (3..5).
Bitmap fish(int frame) {
  Bitmap b(48, 16);
  if (frame < 3) {
    b.ellipse(26, 8, 16, 7, 1);
    b.ellipse(26, 8, 15, 6, 8);
    b.ellipse(27, 10, 11, 3, 10);
    const int tail = 3 - 2 * frame;
    for (int y = 1; y < 15; ++y) b.fill(2 + tail + (y < 8 ? 8 - y : y - 7) / 2, y, 6, 1, 9);
    b.ellipse(37, 6, 2, 2, 15);
    b.set(38, 6, 1);
  } else {
    const double half = 14.0 - 4.0 * (frame - 3);
    b.ellipse(24, 8, half, 7, 1);
    b.ellipse(24, 8, half - 1, 6, 8);
    b.ellipse(24 - half / 2, 6, 2, 2, 15);
    b.ellipse(24 + half / 2, 6, 2, 2, 15);
  }
  return b;
}

// A frog: sitting (0), settling (1), crouching (2), springing (3), stretched in the air (4),
// landing (5).
Bitmap frog(int frame) {
  Bitmap b(24, 16);
  static const int kLift[6] = {0, 1, 0, 3, 6, 2};
  static const int kSquash[6] = {0, 1, 2, 0, 0, 1};
  const int up = kLift[frame];
  const int squash = kSquash[frame];
  b.ellipse(12, 11 - up + squash, 8, 5 - squash, 1);
  b.ellipse(12, 11 - up + squash, 7, 4 - squash, 12);
  b.ellipse(8, 6 - up + squash, 2, 2, 15);
  b.ellipse(16, 6 - up + squash, 2, 2, 15);
  b.set(8, 6 - up + squash, 1);
  b.set(16, 6 - up + squash, 1);
  if (up >= 3) {
    b.fill(3, 15 - up + 4, 2, up - 2, 11);
    b.fill(19, 15 - up + 4, 2, up - 2, 11);
  } else {
    b.fill(2, 14, 5, 2, 11);
    b.fill(17, 14, 5, 2, 11);
  }
  return b;
}

// A burst of fire (frames 0..3, growing then at full blaze).
Bitmap fireBurst(int frame) {
  Bitmap b(16, 16);
  const double r = 2.5 + 1.5 * frame;
  b.ellipse(8, 11 - frame, r, r + 1, 6);
  b.ellipse(8, 12 - frame, r * 0.6, r * 0.7, 13);
  if (frame >= 2) b.set(8, 3, 4);
  return b;
}

// The dropper: its anchor, a hairy spider and its thread.
Bitmap anchorKnob() {
  Bitmap b(8, 8);
  b.ellipse(4, 3, 3, 2, 2);
  return b;
}
Bitmap hairySpider() {
  Bitmap b(16, 16);
  b.ellipse(8, 9, 5, 4, 7);
  for (int k = 0; k < 3; ++k) {
    b.fill(1, 6 + 3 * k, 3, 1, 14);
    b.fill(12, 6 + 3 * k, 3, 1, 14);
    b.set(5 + 3 * k, 11 - k % 2, 5);  // its hairs
  }
  b.set(6, 8, 1);
  b.set(10, 8, 1);
  return b;
}
Bitmap silk() {
  Bitmap b(8, 8);
  b.fill(0, 0, 1, 8, 15);
  return b;
}

// A drop of water: forming under the ceiling (0..3), 4 and 5 spare, falling (6), splashing (7..9).
Bitmap drop(int frame) {
  Bitmap b(8, 16);
  if (frame <= 3) {
    b.ellipse(3.5, 1 + frame, 1.5 + frame * 0.5, 1.5 + frame * 0.7, 10);
    b.set(3, frame, 15);
  } else if (frame == 6 || frame == 4 || frame == 5) {
    b.ellipse(3.5, 8, 1.5, 2.5, 9);
    b.set(3, 7, 15);
  } else {
    const int spread = frame - 6;
    b.fill(3 - spread, 15, 2 + 2 * spread, 1, 10);
    b.set(3 - 2 * spread, 13 - spread, 9);
    b.set(4 + 2 * spread, 13 - spread, 9);
  }
  return b;
}

// A leaping flame-fish, head up when rising fast (0) to head down when falling fast (4).
Bitmap leapingFish(int frame) {
  Bitmap b(16, 16);
  const double tilt = (frame - 2) * 2.0;
  b.ellipse(8, 8, 3, 6, 1);
  b.ellipse(8, 8, 2, 5, 6);
  b.ellipse(8 + tilt * 0.5, 8 + (frame < 2 ? -4 : frame > 2 ? 4 : 0), 1.5, 1.5, 13);
  b.fill(7, frame < 2 ? 14 : 1, 2, 1, 4);
  return b;
}

// A fly with its wings open (0) or closed (1).
Bitmap fly(int frame) {
  Bitmap b(16, 16);
  b.ellipse(8, 9, 3, 4, 1);
  b.ellipse(8, 9, 2, 3, 11);
  b.ellipse(8, 5, 2, 2, 5);
  if (frame == 0) {
    b.ellipse(3, 6, 3, 2, 14);
    b.ellipse(13, 6, 3, 2, 14);
  } else {
    b.ellipse(5, 10, 2, 3, 14);
    b.ellipse(11, 10, 2, 3, 14);
  }
  return b;
}

}  // namespace

Bitmap outlined(const Bitmap& art) {
  Bitmap out = art;
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      if (art.at(x, y) != 0) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) edge = edge || art.at(x + dx, y + dy) != 0;
      }
      if (edge) out.set(x, y, 1);
    }
  }
  return out;
}

Bitmap standingOut(const Bitmap& art) {
  // The sprite line's colours made light: browns to gold, the reds to pink, the blues to light
  // blue, dark green to green; black, gold, pink, light blue, green, yellow, grey and white stay.
  static const uint8_t kLight[16] = {0, 1, 4, 4, 4, 7, 7, 7, 10, 10, 10, 12, 12, 13, 14, 15};
  Bitmap light = art;
  for (uint8_t& p : light.pixels) p = p == 0 ? 0 : kLight[p & 15];
  return outlined(light);
}

void placeCreatures(std::vector<AreaDef>& areas) {
  auto in = [&areas](int id) -> std::vector<ActorRecord>& {
    for (AreaDef& a : areas) {
      if (a.id == id) return a.actors;
    }
    return areas.front().actors;
  };
  // The lake halls (12 to 14, all water below y 136): jellyfish, frogs on the surface, a big
  // fish, fire on the walls. No frog in area 13: the frames of its crouch and spring are where
  // that area's routine keeps its rising raft.
  in(12).push_back(bobber(300, 60, 0));
  in(12).push_back(rester(520, 150, 50));
  in(12).push_back(charger(700, 150));
  in(12).push_back(hopper(1000, 120, 940, 1100));
  in(12).push_back(flare(1300, 40, 90));
  in(13).push_back(bobber(400, 70, 1));
  in(13).push_back(charger(900, 160));
  in(13).push_back(flare(600, 50, 120));
  in(14).push_back(bobber(500, 50, 1));
  in(14).push_back(rester(800, 150, 80));
  in(14).push_back(charger(1100, 150));
  in(14).push_back(flare(300, 40, 60));
  // Drips from the ceilings of the cave and the castle halls.
  in(15).push_back(drip(420, 36, 168, 150));
  in(15).push_back(pacer(7, 1050, 160, 900, 1200, 1));
  in(16).push_back(drip(600, 36, 168, 120));
  in(16).push_back(drip(1100, 36, 168, 170));
  in(17).push_back(leaper(800, 160, 176));
  in(17).push_back(leaper(1200, 160, 176));
  // The ruins and the meadow: droppers from the heights, small and big pacers on the ground. A
  // pacer keeps to a stretch between two places where a player stops (a star, a sign, a door, a
  // restart point): it walks up to nobody standing still there, and a hero walking on meets it
  // coming towards him.
  in(18).push_back(dropper(700, 24, 96));
  in(18).push_back(pacer(14, 1290, 160, 1180, 1400, 0));
  in(19).push_back(pacer(14, 476, 160, 410, 540, 0));
  in(19).push_back(dropper(200, 24, 80));
  in(20).push_back(pacer(7, 1626, 160, 1560, 1690, 0));
  // The buzzers of the burrow's store and the castle hall.
  in(24).push_back(buzzer(300, 80, 80, 680, 40));
  in(41).push_back(buzzer(400, 90, 100, 800, 48));
  // A crawler in the ruins, and the sky's drip and small pacer (kept between stars as above).
  in(26).push_back(crawler(724, 168, 660, 790));
  in(32).push_back(drip(300, 36, 168, 140));
  in(32).push_back(pacer(14, 276, 160, 210, 340, 0));
  in(45).push_back(pacer(14, 890, 160, 830, 950, 0));
}

std::map<int, std::map<int, Selection>> creatureFrames(PictureBuilder& things) {
  // Each creature's frames once in the picture, made to stand out (the anchor and the thread are
  // not what hurts).
  auto frames = [&things](int count, int w, int h, Bitmap (*art)(int)) {
    std::vector<Selection> list;
    for (int k = 0; k < count; ++k) list.push_back(things.place(3, w, h, standingOut(art(k))));
    return list;
  };
  const std::vector<Selection> jellies = frames(3, 2, 3, jelly);
  const std::vector<Selection> beetles = frames(3, 3, 2, [](int k) { return beetle(k, 3); });
  const std::vector<Selection> redBeetles = frames(3, 3, 2, [](int k) { return beetle(k, 6); });
  const std::vector<Selection> mice = frames(3, 3, 2, mouse);
  const std::vector<Selection> fishes = frames(6, 6, 2, fish);
  const std::vector<Selection> frogs = frames(6, 3, 2, frog);
  const std::vector<Selection> fires = frames(4, 2, 2, fireBurst);
  const std::vector<Selection> drops = frames(10, 1, 2, drop);
  const std::vector<Selection> leapers = frames(5, 2, 2, leapingFish);
  const std::vector<Selection> flies = frames(2, 2, 2, fly);
  const Selection knob = things.place(3, 1, 1, anchorKnob());
  const Selection spider = things.place(3, 2, 2, standingOut(hairySpider()));
  const Selection thread = things.place(3, 1, 1, silk());

  std::map<int, std::map<int, Selection>> byArea;
  auto at = [&byArea](int area, int offset, const std::vector<Selection>& list) {
    for (size_t k = 0; k < list.size(); ++k) byArea[area][offset + static_cast<int>(k)] = list[k];
  };
  // Areas 12 and 14: word 1 = b (jellyfish of set 0), 2 = b + 3 (set 1), 3 = b + 6 (the rester
  // shows the shared critter there), 8 = b + 20 (the fish), 9 = b + 26 (the frog), 10 = b + 33
  // (the fire).
  for (int area : {12, 14}) {
    at(area, 0, jellies);
    at(area, 3, jellies);
    at(area, 20, fishes);
    at(area, 26, frogs);
    at(area, 33, fires);
  }
  // Area 13: words 1 and 2 = b, 8 = b + 7, 10 = b + 20 (word 9 = b + 13 would show a frog over
  // the routine's raft at b + 15 .. b + 17).
  at(13, 0, jellies);
  at(13, 7, fishes);
  at(13, 20, fires);
  // Area 15: word 11 = b + 22 (the drip), 5 = b + 36 (the pacer of set 1); area 16: word
  // 11 = b + 10; area 32: word 11 = b + 4 and word 14 = b.
  at(15, 22, drops);
  at(15, 36, redBeetles);
  at(16, 10, drops);
  at(32, 4, drops);
  at(32, 0, mice);
  // Area 17: word 12 = b + 23 (the leaper).
  at(17, 23, leapers);
  // Areas 18 and 19: word 0 = b + 4 (the dropper's anchor, spider and thread), 14 = b + 7 (the
  // small pacer); area 20: word 4 = b + 11 (the pacer of set 0); area 45: word 14 = b.
  for (int area : {18, 19}) {
    at(area, 4, {knob, spider, thread});
    at(area, 7, mice);
  }
  at(20, 11, beetles);
  at(45, 0, mice);
  // The buzzers (areas 24 and 41) draw b + 3 + heading with the wings closed, b + 11 + heading
  // with them open.
  for (int area : {24, 41}) {
    for (int heading = 0; heading < 8; ++heading) {
      byArea[area][3 + heading] = flies[1];
      byArea[area][11 + heading] = flies[0];
    }
  }
  return byArea;
}

}  // namespace demodata
