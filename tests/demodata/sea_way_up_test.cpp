// The sea's way up as a first-time player meets it, on the demo data: from every place the hero
// stands in the trench, the sand included, bubbles rise past him within reach of a jump; and a
// diver who plays as a person does (the jump pressed a few V-blanks, 12 to 15 V-blanks after what
// he reacts to, the direction held through the jump as the sea's board shows) climbs from the sand
// to the way out before his air runs out, in most of the game's random states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "demodata/game_pictures.h"
#include "demodata/subgame_play.h"
#include "sim/simulation.h"

namespace {

using sim::Simulation;
using subgameplay::Play;

constexpr uint32_t kState = 0x910E;  // 0 playing, 1.. drowned, 8000h leaving
constexpr uint32_t kOnBubble = 0x9316;
constexpr uint32_t kOnBubbleBefore = 0x931A;
constexpr uint32_t kBubbles = 0x9320;  // 16 records of 34 bytes: +0 x, +2 y, +14 size, +28 burst
constexpr int kBubbleCount = 16;
constexpr int64_t kLeaving = -0x8000;

// A place where the hero stands: the rock's top under his feet and the range of his x there.
struct Place {
  int64_t top = 0;
  int64_t x0 = 0, x1 = 0;
};

std::string describe(const Place& p) {
  return "the place at y " + std::to_string(p.top) + ", x " + std::to_string(p.x0) + ".." +
         std::to_string(p.x1);
}

// Every place of the trench where the hero stands under the water: his feet (x + 6 or x + 14) on
// a rock cell's top, his body (x + 5..x + 19, the 24 rows above) in the open, his y (the top - 24)
// below the surface's 150 (where he breathes and leaves by the exit); neighbouring x at one
// height make one place.
std::vector<Place> standingPlaces(const Simulation& game) {
  const auto rock = [&](int64_t px, int64_t py) {
    return px >= 0 && px < 320 && py >= 0 && py < 2048 && game.seaRock(px, py);
  };
  std::vector<Place> places;
  for (int64_t top = 176; top < 2048; top += 8) {
    std::optional<Place> open;
    for (int64_t x = 0; x <= 300; ++x) {
      bool stands = (rock(x + 6, top) && !rock(x + 6, top - 1)) ||
                    (rock(x + 14, top) && !rock(x + 14, top - 1));
      for (int64_t px = x + 5; stands && px <= x + 19; ++px) {
        for (int64_t py = top - 24; stands && py < top; ++py) stands = !rock(px, py);
      }
      if (stands && open && open->x1 == x - 1) {
        open->x1 = x;
      } else if (stands) {
        if (open) places.push_back(*open);
        open = Place{top, x, x};
      }
    }
    if (open) places.push_back(*open);
  }
  return places;
}

class SeaWayUp : public DemoRomTest {
 protected:
  // The sea chosen from the code menu, the plank ridden with no input, at the hero's first
  // V-blank on the seabed.
  Play seaBottom() {
    Play play{Simulation(*world, *rom)};
    play.pictures = false;
    EXPECT_TRUE(subgameplay::chooseCodeMenuRow(play, 2)) << play.game.stopReason;
    EXPECT_TRUE(subgameplay::rideSeaPlank(play)) << play.game.stopReason;
    return play;
  }

  // Whether the sea's board (area 31's wide board by where the carrier takes the hero to the sea)
  // shows the jump with the direction held through it: on its face, an arrow towards a ledge
  // whose edge the jump's arc passes, drawn in black on the face.
  bool boardShowsTheHeldJump() {
    constexpr int kArea = 31;
    constexpr int kTakenFrom = 1157;   // where the carrier takes the hero
    constexpr uint8_t kSignFoot = 20;  // the block of a sign's foot, its board in the block over it
    static const std::vector<std::string> kSign = {
        // the arrow towards the ledge (bottom left) and the ledge's left end (top right), its
        // rock '9' in any colour
        ".........111", ".........199", ".....1...199", ".....11..111",
        "1111111.....", ".....11.....", ".....1......"};
    const world::Area* a = world->area(kArea);
    if (a == nullptr) return false;
    for (size_t column = 0; column < a->map.size(); ++column) {
      for (size_t row = 0; row < a->map[column].size(); ++row) {
        if (row == 0 || a->map[column][row] != kSignFoot) continue;
        if (column > 0 && a->map[column - 1][row] == kSignFoot) continue;  // not a board's left
        const int left = static_cast<int>(column) * 32, top = static_cast<int>(row - 1) * 32;
        if (std::abs(left + 48 - kTakenFrom) > 160) continue;
        Simulation game(*world, *rom);
        game.refresh_hz = 50;
        if (!game.newGame(0) || !game.teleport(kArea, left + 6, top + 24)) return false;
        game.step(0, 1);
        const int64_t camera = std::max(0, left - 96);
        const std::optional<render::Frame> picture = demopictures::areaPicture(game, camera, 0);
        if (!picture) return false;
        const auto pixel = [&](int x, int y) {
          return picture->pixels[static_cast<size_t>(y) * static_cast<size_t>(picture->width) +
                                 static_cast<size_t>(x - camera)];
        };
        const uint8_t face = pixel(left + 3, top + 4);
        for (int y = top + 4; y + 7 <= top + 22; ++y) {
          for (int x = left + 3; x + 12 <= left + 93; ++x) {
            bool same = true;
            for (int v = 0; v < 7 && same; ++v) {
              for (int u = 0; u < 12 && same; ++u) {
                const char c = kSign[static_cast<size_t>(v)][static_cast<size_t>(u)];
                same = c == '9' || (c == '1') == (pixel(x + u, y + v) != face);
              }
            }
            if (same) return true;
          }
        }
      }
    }
    return false;
  }
};

// From every place the hero stands, bubbles rise past him within reach: over 1,500 V-blanks
// with him kept standing there, at least three whole bubbles whose top is first seen no higher
// than 24 pixels over his feet (the lower part of his jump) and later 48 pixels or more over
// them (beyond what his jump reaches; near the surface, up to y 164, since the sea bursts them at
// 159), at an x where he can meet them (his x + 11, the point the
// bubbles carry him by, within 24 pixels of the place's ends: a jump's drift).
TEST_F(SeaWayUp, BubblesRisePastEveryStandingPlace) {
  Play start = seaBottom();
  ASSERT_EQ(start.game.sub_phase, 1);
  const std::vector<Place> places = standingPlaces(start.game);
  ASSERT_GT(places.size(), 10u);
  int64_t lowest = 0;
  for (const Place& p : places) lowest = std::max(lowest, p.top);
  EXPECT_GE(lowest, 2032) << "the sand's top lies over the bubbles' lowest spawn height";
  for (const Place& place : places) {
    SCOPED_TRACE(describe(place));
    Play play = start;
    Simulation& game = play.game;
    game.cheats |= sim::kCheatFreezeTimers;
    const int64_t hx = (place.x0 + place.x1) / 2, hy = place.top - 24, feet = place.top - 1;
    // the height a bubble rises past him to: beyond his jump, or under the surface, where the
    // sea bursts them (at y 159), when that is lower
    const int64_t past = std::max<int64_t>(feet - 48, 164);
    struct Seen {
      bool low = false, past = false, near = false;
    };
    std::vector<Seen> lives(kBubbleCount);
    int risen = 0;
    for (int t = 0; t < 1500; ++t) {
      game.x = hx << 16;
      game.y = hy << 16;
      game.vy = 0;
      game.writeSubLong(kOnBubble, 0);
      game.writeSubLong(kOnBubbleBefore, 0);
      ASSERT_TRUE(play.vblank(0)) << game.stopReason;
      for (int k = 0; k < kBubbleCount; ++k) {
        const uint32_t b = kBubbles + 34 * static_cast<uint32_t>(k);
        Seen& s = lives[static_cast<size_t>(k)];
        const int64_t bx = game.readSubWord(b);
        if (bx < 0 || game.readSubWord(b + 28) != 0) {
          if (s.low && s.past && s.near) ++risen;
          s = Seen{};
          continue;
        }
        const int64_t by = game.readSubWord(b + 2), size = game.readSubWord(b + 14);
        if (!s.low && !s.past) s.low = by >= feet - 24;
        if (s.low && by <= past) s.past = true;
        if (bx <= place.x1 + 11 + 24 && bx + 8 * size + 8 >= place.x0 + 11 - 24) s.near = true;
      }
    }
    EXPECT_GE(risen, 3) << "bubbles that rose past the hero within reach in 1,500 V-blanks";
  }
}

// A first-time diver, as a person plays: whenever the hero has come down on rock (and at the
// start), 12 to 15 V-blanks later he presses the jump for 5 to 8 V-blanks together with the
// direction towards the next ledge up, and, as the sea's board shows, holds that direction until
// he reacts to the hero's next landing (where the board does not show it, he lets it go 4 to 8
// V-blanks into the jump, as a plain jump); a press that brought no jump is made again after the
// same wait, and from under a ledge he first walks out. On a bubble he lets go and rides it; thrown
// off, he steers 12 to 15 V-blanks later towards the nearest rock under him. His waits and the
// game's random state differ from climb to climb (seeded).
struct Diver {
  uint32_t seed;
  uint32_t next() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  }
  int between(int lo, int hi) { return lo + static_cast<int>(next() % (hi - lo + 1)); }
};

// What the diver makes of the next ledge up (the rock 40 to 56 pixels over the hero's feet, the
// run of it nearest to him): the direction towards it, or out from under it when the hero stands
// under it (a jump there meets its underside); towards the way out, at the top right, when there
// is none.
struct Aim {
  uint8_t direction = sim::kPadRight;
  bool jump = true;
};

Aim aimAtNextLedge(const Simulation& game) {
  const int64_t feet = game.heroY() + 23, x = game.heroX();
  std::optional<std::pair<int64_t, int64_t>> best;  // the run's first and last pixel columns
  int64_t bestDistance = 0;
  for (int64_t py = feet - 56; py <= feet - 40; py += 8) {
    for (int64_t px = 16; px < 304; px += 8) {
      if (!game.seaRock(px, py) || (px > 16 && game.seaRock(px - 8, py))) continue;
      int64_t end = px;
      while (end + 8 < 304 && game.seaRock(end + 8, py)) end += 8;
      const int64_t first = px, last = end + 7;
      const int64_t distance = x + 14 < first ? first - x - 14 : (x + 6 > last ? x + 6 - last : 0);
      if (!best || distance < bestDistance) {
        best = std::make_pair(first, last);
        bestDistance = distance;
      }
    }
  }
  if (!best) return {};
  const auto [first, last] = *best;
  if (x + 14 < first) return {sim::kPadRight, true};
  if (x + 6 > last) return {sim::kPadLeft, true};
  return {x + 11 - first < last - x - 11 ? sim::kPadLeft : sim::kPadRight, false};
}

// The direction a diver thrown off a bubble steers to: towards the nearest rock he can come down
// on (its top at most 64 pixels under his feet), the left wall and the right wall aside.
uint8_t towardsLanding(const Simulation& game) {
  const int64_t feet = game.heroY() + 23, middle = game.heroX() + 12;
  int64_t nearest = -1;
  for (int64_t py = feet; py <= feet + 64; py += 8) {
    for (int64_t px = 16; px < 304; px += 8) {
      if (game.seaRock(px, py) &&
          (nearest < 0 || std::abs(px + 4 - middle) < std::abs(nearest - middle)))
        nearest = px + 4;
    }
  }
  return nearest < 0 ? 0 : (nearest < middle ? sim::kPadLeft : sim::kPadRight);
}

// Plays one climb; the V-blanks it took, or -1 when the air ran out first.
int64_t climbAsAPerson(Play play, uint32_t seed, bool held) {
  Simulation& game = play.game;
  Diver diver{seed};
  game.rng = static_cast<int64_t>(diver.next() << 8 | diver.next() % 256) & 0xFFFF;
  const auto onRock = [&] {
    const int64_t feet = game.heroY() + 24;
    return game.readSubLong(kOnBubble) == 0 && game.vy >= 0 &&
           (game.seaRock(game.heroX() + 6, feet) || game.seaRock(game.heroX() + 14, feet) ||
            game.seaRock(game.heroX() + 6, feet - 1) || game.seaRock(game.heroX() + 14, feet - 1));
  };
  uint8_t direction = 0;
  int64_t actAt = play.tick + diver.between(12, 15), pressUntil = -1;
  int64_t steerAt = -1, letGoAt = -1;
  bool grounded = true, wasRiding = false;
  for (int64_t t = 0; t < 12000; ++t) {
    const int64_t state = game.readSubWord(kState);
    if (state == kLeaving) return t;
    if (state > 0) break;
    const bool rock = onRock(), riding = game.readSubLong(kOnBubble) != 0;
    if (rock && !grounded) actAt = play.tick + diver.between(12, 15);
    grounded = rock;
    if (riding && !wasRiding) direction = 0;
    if (!riding && wasRiding) steerAt = play.tick + diver.between(12, 15);
    wasRiding = riding;
    if (play.tick == steerAt && !rock && !riding) direction = towardsLanding(game);
    if (play.tick == actAt) {
      const Aim aim = aimAtNextLedge(game);
      direction = aim.direction;
      if (aim.jump) {
        pressUntil = play.tick + diver.between(5, 8);
        letGoAt = held ? -1 : play.tick + diver.between(4, 8);
      } else {
        actAt = play.tick + diver.between(12, 15);
      }
    }
    if (play.tick == letGoAt) direction = 0;
    // a press that brought no jump: pressed again after the wait
    if (play.tick == pressUntil + 2 && grounded) actAt = play.tick + diver.between(12, 15);
    const uint8_t pad = play.tick < pressUntil ? direction | sim::kPadC : direction;
    if (!play.vblank(pad)) return -1;
  }
  return -1;
}

TEST_F(SeaWayUp, AFirstTimeDiverClimbsToTheWayOut) {
  const bool held = boardShowsTheHeldJump();
  const Play start = seaBottom();
  ASSERT_EQ(start.game.sub_phase, 1);
  constexpr int kClimbs = 100;
  int won = 0;
  std::string lost;
  for (uint32_t seed = 1; seed <= kClimbs; ++seed) {
    const int64_t took = climbAsAPerson(start, seed * 7919u, held);
    if (took >= 0) {
      ++won;
    } else {
      lost += ' ';
      lost += std::to_string(seed);
    }
  }
  EXPECT_GE(won, kClimbs * 4 / 5) << "won " << won << " of " << kClimbs << "; lost:" << lost
                                  << (held ? "" : "; the board does not show the held jump");
}

}  // namespace
