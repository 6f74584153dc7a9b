// What hurts or holds back the hero in the demo world is drawn where it acts: each deadly rectangle
// the hero can touch lies within the thorn bush drawn on it (no wider, and no higher than its top,
// so a jump that clears the bush clears the rectangle), and clear of where a step, a standing jump
// and a running jump off any ledge near it come down; walking the hero over every area's ground,
// wherever damage or a death starts something is drawn over him or the ground under his feet is
// drawn unlike the ground he walks on unhurt; and walking along the ground into the area routines'
// killers and guards (area 9's wasp takes the hero before he reaches its thorn bush, its prowler
// reaches him from the left), at the tick he is killed or thrown back something other than the
// hero is drawn over him (the sprite's frame as the area's sprite bank list cuts it), and it
// stands out from what lies behind it at each time of day of the area. So does every creature of
// the areas' tables and every hazard lying about, wherever it goes: measured in the pictures the
// game draws. The fires the routines draw lie within their deadly rectangles and cover what of
// them the hero can touch. And from every place the hero can stand, the moves a player makes there
// (a jump in place, and a step, a standing jump and a running jump off the ground's ends) meet no
// deadly rectangle, fire or hurting item; from there and from every restart point, a jump either
// way after any run-up meets only what a walk that way meets, and one up onto ground that carries
// a danger comes down with room to stop before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/cells.h"
#include "core/world.h"
#include "demodata/arrival_places.h"
#include "demodata/bank_selections.h"
#include "demodata/demo_rom_fixture.h"
#include "demodata/game_pictures.h"
#include "demodata/standing_places.h"
#include "render/sprites.h"
#include "sim/simulation.h"
#include "support/demo_data.h"

namespace {

using standing::kHeroSize;
constexpr int kThornBushSize = 16;

// ---- Standing out at every time of day ----
//
// Measured as game_pictures.h measures it: a third of a danger's pixels reach a luminance contrast
// of 3 against what lies round them.
using demopictures::kShownShare;
using demopictures::Look;
using demopictures::lookOf;

// Where the creatures' bodies (not their threads or anchors) and the hurting items are drawn.
const std::map<int32_t, const char*>& dangerTags() {
  static const std::map<int32_t, const char*> tags = {
      {0x00AA9A, "hanging spider"}, {0x00AB9C, "bobber"},  {0x00AC5E, "rester"},
      {0x00AD1A, "dropper"},        {0x00AEB4, "flier"},   {0x00B0F0, "drifter"},
      {0x00B24E, "crawler"},        {0x00B382, "pacer"},   {0x00BD10, "small pacer"},
      {0x00B47C, "buzzer"},         {0x00B73A, "charger"}, {0x00B892, "hopper"},
      {0x00BA16, "drip"},           {0x00BB32, "flare"},   {0x00BC04, "leaper"},
      {0x003806, "hazard"}};
  return tags;
}

// The deadly rectangles the area routines check (seven words each: the rectangle, then the
// restart area and point).
constexpr uint32_t kDeadlyPlaces[] = {0x3636, 0x3644, 0x364E, 0x365C};

// Whether the hero can touch a rectangle of an area: some cell of it is open (his box never
// reaches into the ground he stands on).
bool touchable(const world::Area& a, int x, int y, int w, int h) {
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) {
      if (!solidCell(a, px, py)) return true;
    }
  }
  return false;
}

// ---- Moves off a ledge ----

using standing::kWalkableStep;
constexpr int kNearLedge = 256;  // well beyond a running jump and the walk on after it
constexpr int kClearance = 8;    // pixels to spare beside where the hero comes down
constexpr int kReaction = 10;    // V-blanks a player holds the pad on after landing
constexpr int64_t kNoJump = -1;

using standing::standingTops;

// The end of a stretch of ground where a walk on steps down (or off) rather than on: `edge` is
// the first pixel column past the ground, `start` the other end of the stretch it ends.
struct Ledge {
  int edge = 0;
  int top = 0;
  bool right = true;  // the drop lies to the right
  int start = 0;
};

// The places (x of an 8-pixel column, top) the hero gets to: the lowest of each column, where a
// fall ends, and from there on by walking (steps up to kWalkableStep) and by jumps onto places up
// to kJumpStep higher within kJumpAcross pixels; a ledge high over the ground is out of reach.
constexpr int kJumpStep = 28;
constexpr int kJumpAcross = 48;

std::set<std::pair<int, int>> reachablePlaces(const world::Area& a) {
  std::set<std::pair<int, int>> reached;
  std::vector<std::pair<int, int>> todo;
  for (int px = 0; px < a.width * 32; px += 8) {
    const std::vector<int> tops = standingTops(a, px);
    if (!tops.empty()) todo.emplace_back(px, tops.back());
  }
  while (!todo.empty()) {
    const auto [px, top] = todo.back();
    todo.pop_back();
    if (!reached.insert({px, top}).second) continue;
    for (int qx = std::max(px - kJumpAcross, 0); qx <= std::min(px + kJumpAcross, a.width * 32 - 8);
         qx += 8) {
      for (const int t : standingTops(a, qx)) {
        const bool walk = std::abs(qx - px) == 8 && std::abs(t - top) <= kWalkableStep;
        if ((walk || (t < top && t >= top - kJumpStep)) && reached.count({qx, t}) == 0)
          todo.emplace_back(qx, t);
      }
    }
  }
  return reached;
}

std::vector<Ledge> ledgesNear(const world::Area& a, int from, int to) {
  std::vector<Ledge> ledges;
  const std::set<std::pair<int, int>> reached = reachablePlaces(a);
  const auto onward = [&a](int px, int top) {
    for (const int t : standingTops(a, px)) {
      if (t >= top - kWalkableStep && t <= top + kWalkableStep) return true;
    }
    return false;
  };
  for (int px = std::max(from / 8 * 8, 8); px < std::min(to, a.width * 32 - 8); px += 8) {
    for (const int top : standingTops(a, px)) {
      if (reached.count({px, top}) == 0) continue;
      for (const bool right : {true, false}) {
        const int step = right ? 8 : -8;
        if (onward(px + step, top)) continue;
        // A wall beside the ground is not a drop.
        bool wall = false;
        for (int py = top - kHeroSize; py < top; py += 8)
          wall = wall || solidCell(a, px + step, py);
        if (wall) continue;
        int start = px;
        const auto level = [&a, top](int at) {
          const std::vector<int> tops = standingTops(a, at);
          return std::find(tops.begin(), tops.end(), top) != tops.end();
        };
        while (start - step >= 8 && start - step < a.width * 32 - 8 && level(start - step) &&
               std::abs(start - px) < 160)
          start -= step;
        ledges.push_back({right ? px + 8 : px, top, right, start});
      }
    }
  }
  return ledges;
}

// A move off a ledge: walking on from `start`, a jump pressed once the hero has come to `press`
// (kNoJump: a walk off).
struct Move {
  std::string what;
  int64_t start = 0;
  int64_t press = kNoJump;
};

std::vector<Move> movesOff(const Ledge& l) {
  // The hero stands on the ledge while his left foot (hx + 6) is on it, going right, or his right
  // foot (hx + 18) going left.
  const int dir = l.right ? 1 : -1;
  const int64_t last = l.right ? l.edge - 7 : l.edge + 8 - 18;
  const int64_t far = l.right ? l.start - 6 : l.start + 8 - 18;
  std::vector<Move> moves;
  moves.push_back({"a step", last - dir * 40, kNoJump});
  for (const int back : {0, 4, 8, 16}) {
    moves.push_back({"a standing jump", last - dir * back, last - dir * back});
  }
  for (int back = 0; back <= 24; back += 4) {
    if (std::abs(far - last) < 40 + back) break;
    moves.push_back({"a running jump", far, last - dir * back});
  }
  return moves;
}

class DemoSeenDangers : public DemoRomTest {
 protected:
  // Each frame's size in pixels, in the order the area's sprite bank list cuts them (a selection
  // whose column is negative repeats an earlier frame).
  std::vector<std::pair<int, int>> frameSizes(int area) const {
    std::vector<std::pair<int, int>> sizes;
    for (const render::SpriteSelection& sel : bankSelections(*rom, area)) {
      const auto reused = static_cast<size_t>(-sel.column);
      if (sel.column < 0 && reused < sizes.size()) {
        sizes.push_back(sizes[reused]);
      } else {
        sizes.emplace_back(8 * sel.width, 8 * sel.height);
      }
    }
    return sizes;
  }

  static Data& data() {
    static std::optional<Data> demo = testsupport::demoData();
    return *demo;
  }

  // The look of one sprite call drawn alone over the game's picture under palette variant `time`.
  static Look lookAt(const sim::GameState& game, int time,
                     const sim::Simulation::SpriteCall& call) {
    sim::GameState state = game;
    state.palette_variant = time;
    state.palette_fading = 0;
    const std::optional<render::Frame> bare = render::renderGameFrame(data(), state, {});
    const std::optional<render::Frame> with = render::renderGameFrame(data(), state, {call});
    if (!bare || !with) {
      ADD_FAILURE() << "no picture of area " << game.area;
      return {};
    }
    return lookOf(*bare, *with);
  }

  // The palette variants an area shows: the four times of day outdoors, one light within.
  static int timesOf(const world::Area& area) { return area.variants.lines.empty() ? 1 : 4; }
  static inline const char* const kTimes[] = {"day", "dusk", "night", "dawn"};

  template <class Name>
  static int measureTick(const sim::Simulation& game, const world::Area& area,
                         const std::vector<std::pair<int, int>>& sizes, Name name,
                         std::map<std::string, std::pair<double, std::string>>& faults,
                         std::set<std::string>* measured = nullptr);
};

TEST_F(DemoSeenDangers, EachDeadlyRectangleLiesWithinItsThornBush) {
  // The deadly rectangles the area routines check, with their areas.
  for (const uint32_t address : kDeadlyPlaces) {
    const int x = static_cast<int>(rom->readSignedWord(address));
    const int y = static_cast<int>(rom->readSignedWord(address + 2));
    const int w = static_cast<int>(rom->readSignedWord(address + 4));
    const int h = static_cast<int>(rom->readSignedWord(address + 6));
    const int id = static_cast<int>(rom->readSignedWord(address + 8));
    ASSERT_NE(world->area(id), nullptr);
    if (!touchable(*world->area(id), x, y, w, h)) continue;
    bool drawn = false;
    for (const world::Area& area : world->areas) {
      if (area.id != id) continue;
      for (const world::Item& item : area.items) {
        drawn = drawn || (item.type == 0 && item.x <= x && x + w <= item.x + kThornBushSize &&
                          item.y <= y && y < item.y + kThornBushSize);
      }
    }
    EXPECT_TRUE(drawn) << "area " << id << "'s deadly rectangle at (" << x << ", " << y
                       << ") is not within a thorn bush";
  }
}

// The hero's moves off a ledge towards a deadly rectangle: he comes down and stands clear of it
// (with a few pixels to spare, so that a player who lets go on landing is not carried into it).
TEST_F(DemoSeenDangers, DeadlyRectanglesLieClearOfWhereMovesOffTheLedgesNearThemComeDown) {
  int moves = 0;
  for (const uint32_t record : kDeadlyPlaces) {
    const int x = static_cast<int>(rom->readSignedWord(record));
    const int y = static_cast<int>(rom->readSignedWord(record + 2));
    const int w = static_cast<int>(rom->readSignedWord(record + 4));
    const int h = static_cast<int>(rom->readSignedWord(record + 6));
    const int id = static_cast<int>(rom->readSignedWord(record + 8));
    const world::Area* area = world->area(id);
    ASSERT_NE(area, nullptr);
    if (!touchable(*area, x, y, w, h)) continue;
    for (const Ledge& ledge : ledgesNear(*area, x - kNearLedge, x + w + kNearLedge)) {
      // Only the ledges whose drop faces the rectangle.
      if (ledge.right ? ledge.edge > x + w : ledge.edge < x) continue;
      for (const Move& move : movesOff(ledge)) {
        SCOPED_TRACE(testing::Message()
                     << "area " << id << ", " << move.what << " off the ledge at x " << ledge.edge
                     << " (y " << ledge.top << ")");
        ++moves;
        sim::Simulation game(*world, *rom);
        game.refresh_hz = 50;
        ASSERT_TRUE(game.newGame(0));
        ASSERT_TRUE(game.teleport(id, move.start, ledge.top - kHeroSize)) << game.stopReason;
        const uint8_t way = ledge.right ? sim::kPadRight : sim::kPadLeft;
        int64_t tick = 1;
        for (; tick <= 30; ++tick) game.step(0, tick);
        const int64_t standing = game.heroY();
        bool off = false;
        int64_t landed = -1, still = 0, pressed = 0;
        for (int64_t k = 0; k < 600 && still < 40; ++k, ++tick) {
          const int64_t hx = game.heroX();
          const bool ahead = ledge.right ? hx >= move.press : hx <= move.press;
          if (move.press != kNoJump && ahead && !off && pressed == 0) pressed = 1;
          uint8_t pad = landed < 0 || k < landed + kReaction ? way : 0;
          if (pressed > 0 && pressed <= 4) pad |= sim::kPadC;
          if (pressed > 0) ++pressed;
          game.step(pad, tick);
          ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
          off = off || game.heroY() != standing;
          if (off && landed < 0 && game.settled != 0 && game.jump == 0) landed = k;
          still = landed >= 0 && game.settled != 0 && game.heroX() == hx ? still + 1 : 0;
          const int64_t gx = game.heroX(), gy = game.heroY();
          if (gx + 20 > x - kClearance && x + w + kClearance > gx && gy + 20 > y && y + h > gy) {
            ADD_FAILURE() << "the hero comes down at (" << gx << ", " << gy << "), within "
                          << kClearance << " pixels of the deadly rectangle (" << x << ", " << y
                          << ", " << w << ", " << h << ")";
            break;
          }
        }
        EXPECT_TRUE(off) << "the hero never left the ledge";
      }
    }
  }
  EXPECT_GT(moves, 0);
}

// What the area routines draw as a fire (area 47's burning machine, area 48's flames) lies within
// its deadly rectangle, and covers the part of the rectangle the hero can touch (its open cells):
// measured over a few seconds of the routine, in the game's picture, the hero well away.
TEST_F(DemoSeenDangers, EachFireIsDrawnWhereItKills) {
  struct Fire {
    int area;
    uint32_t rect;
    int32_t tag;  // where the routine draws it
    int camera;   // the fire wholly in the picture
  };
  constexpr int kSlack = 2;  // pixels a ragged outline may fall short of the rectangle's edge
  const Fire fires[] = {{47, 0x96D8, 0x009614, 640}, {48, 0x97C8, 0x009782, 100}};
  for (const Fire& f : fires) {
    SCOPED_TRACE(testing::Message() << "area " << f.area);
    const world::Area* area = world->area(f.area);
    ASSERT_NE(area, nullptr);
    const int x = rom->readSignedWord(f.rect), y = rom->readSignedWord(f.rect + 2);
    const int w = rom->readSignedWord(f.rect + 4), h = rom->readSignedWord(f.rect + 6);
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    game.cheats = sim::kCheatInfiniteLives | sim::kCheatInfiniteEnergy;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(f.area, f.camera + 300, 100));
    std::set<std::pair<int64_t, int64_t>> drawn;  // in the area's pixels
    for (int64_t tick = 1; tick <= 120; ++tick) {
      game.step(0, tick);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      if (tick % 5 != 0) continue;
      sim::GameState state = game;
      state.camera_x = f.camera;
      state.palette_fading = 0;
      for (const sim::Simulation::SpriteCall& call : game.spriteCalls) {
        if (call.tag != f.tag) continue;
        sim::Simulation::SpriteCall moved = call;
        moved.x = static_cast<decltype(moved.x)>(call.x + game.camera_x - f.camera);
        const std::optional<render::Frame> bare = render::renderGameFrame(data(), state, {});
        const std::optional<render::Frame> with = render::renderGameFrame(data(), state, {moved});
        ASSERT_TRUE(bare && with);
        for (size_t n = 0; n < bare->pixels.size(); ++n) {
          if (bare->pixels[n] == with->pixels[n]) continue;
          drawn.insert({static_cast<int64_t>(n % static_cast<size_t>(bare->width)) + f.camera,
                        static_cast<int64_t>(n / static_cast<size_t>(bare->width))});
        }
      }
    }
    ASSERT_FALSE(drawn.empty()) << "nothing of the fire was drawn";
    int64_t left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    std::set<std::pair<int64_t, int64_t>> outside;
    for (const auto& [px, py] : drawn) {
      left = std::min(left, px), right = std::max(right, px);
      top = std::min(top, py), bottom = std::max(bottom, py);
      if (px < x || px >= x + w || py < y || py >= y + h) outside.insert({px, py});
    }
    EXPECT_TRUE(outside.empty()) << outside.size() << " pixels of the fire lie outside its deadly "
                                 << "rectangle (" << x << ", " << y << ", " << w << ", " << h
                                 << "), the first at (" << outside.begin()->first << ", "
                                 << outside.begin()->second << ")";
    for (int py = y; py < y + h; ++py) {
      for (int px = x; px < x + w; ++px) {
        if (solidCell(*area, px, py)) continue;
        EXPECT_TRUE(px >= left - kSlack && px <= right + kSlack && py >= top - kSlack &&
                    py <= bottom + kSlack)
            << "the fire, drawn over x " << left << ".." << right << ", y " << top << ".." << bottom
            << ", does not cover (" << px << ", " << py << ") of its deadly rectangle";
        if (HasFailure()) return;
      }
    }
  }
}

// ---- Every move from every place the hero stands ----

// A move a player makes where the hero stands: he walks `dir` (-1 left, 1 right, 0 neither) and
// holds C for `hold` V-blanks once he has come to `press` (kNoJump: never, a step), the way held
// on until he has come down and kReaction V-blanks more.
struct PlayedMove {
  const char* what;
  int dir = 0;
  int64_t press = kNoJump;
  int hold = 0;
  bool walkOn = false;  // the way held as long as he goes on (a walk), not only through the landing
  bool down = false;    // he has come down as the move starts: the way held kReaction V-blanks on
};

// A `press` that puts C down on the move's first V-blank, wherever the hero is (in the air too:
// a hold then starts the jump as he lands).
constexpr int64_t kPressNow = -2;

// The jump's rise does not depend on how long C is held: a hold only starts the next jump when
// the hero lands with C still down. So a tap, and a hold over several landings, show every
// landing a jump in place held for any number of V-blanks makes.
constexpr int kTap = 1;
constexpr int kHopsHold = 110;   // three jumps in place
constexpr int kRunUp = 64;       // pixels a running jump starts back from the edge
constexpr int kMoveTicks = 600;  // V-blanks a move may take at most

// A danger the hero touches, as the routines test it: his box (hx, hy, `width` x 20) meets the
// box from (left, top) to (right, bottom).
struct DangerBox {
  int64_t left, top, right, bottom, width;
  std::string what;
  bool touched(int64_t hx, int64_t hy) const {
    return hx + width > left && hx < right && hy + 20 > top && hy < bottom;
  }
  // Whether it stands on the ground the hero stands on at height hy: it reaches into his box's
  // rows.
  bool level(int64_t hy) const { return hy + 20 > top && hy < bottom; }
  // The pixels from the hero's box at hx to it along the ground (1 where they are side by side).
  int64_t distance(int64_t hx) const { return std::max(left - (hx + width - 1), hx - (right - 1)); }
  // Whether the two are one danger to the eye (a thorn bush drawn on a deadly rectangle).
  bool overlaps(const DangerBox& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// The deadly rectangles of the areas (the thorn bushes', area 47's burning machine and area 48's
// flames, all live in a new game) and the hurting items (each touched as the items' routine
// tests it, from 2 to 12 pixels right of its x and a pixel above its y to 11 below), by area.
constexpr uint32_t kFireRects[] = {0x96D8, 0x97C8};  // areas 47 and 48, with their areas
constexpr int kFireAreas[] = {47, 48};

std::map<int, std::vector<DangerBox>> dangerBoxes(const world::World& world,
                                                  const sim::RomView& rom) {
  std::map<int, std::vector<DangerBox>> boxes;
  const auto rect = [&rom](uint32_t at, const char* what) {
    const int64_t x = rom.readSignedWord(at), y = rom.readSignedWord(at + 2);
    const int64_t w = rom.readSignedWord(at + 4), h = rom.readSignedWord(at + 6);
    std::ostringstream name;
    name << what << " (" << x << ", " << y << ", " << w << ", " << h << ")";
    return DangerBox{x, y, x + w, y + h, 20, name.str()};
  };
  for (const uint32_t record : kDeadlyPlaces) {
    boxes[static_cast<int>(rom.readSignedWord(record + 8))].push_back(
        rect(record, "the deadly rectangle"));
  }
  for (size_t k = 0; k < std::size(kFireRects); ++k)
    boxes[kFireAreas[k]].push_back(rect(kFireRects[k], "the fire"));
  for (const world::Area& area : world.areas) {
    for (const world::Item& item : area.items) {
      if (item.type != 0) continue;
      boxes[area.id].push_back({item.x + 2, item.y - 1, item.x + 12, item.y + 11, 18,
                                "the hazard at " + std::to_string(item.x)});
    }
  }
  return boxes;
}

// How a move ended: the danger the hero met (its index among the area's, -1 for none), and where
// he stood when he had come down (`landed`: he left the ground and stood again, his jump over).
struct Outcome {
  int met = -1;
  bool landed = false;
  int64_t x = 0, y = 0;
};

// `game` playing the move until the hero meets one of `dangers`, or stands still with the pad let
// go for half a second; `tick` goes on from the last V-blank played.
Outcome playMove(sim::Simulation game, const PlayedMove& move,
                 const std::vector<DangerBox>& dangers, int64_t& tick) {
  Outcome out;
  const int64_t area = game.area, from = game.heroY();
  const uint8_t way = move.dir > 0 ? sim::kPadRight : move.dir < 0 ? sim::kPadLeft : 0;
  int64_t pressed = -1, landed = move.dir == 0 || move.down ? 0 : -1, still = 0;
  bool off = false;
  for (int64_t k = 0; k < kMoveTicks && still < 25; ++k) {
    const int64_t hx = game.heroX();
    if (pressed < 0 && move.press == kPressNow) pressed = k;
    if (pressed < 0 && move.press >= 0 && !off &&
        (move.dir > 0   ? hx >= move.press
         : move.dir < 0 ? hx <= move.press
                        : true))
      pressed = k;
    uint8_t pad = move.walkOn || landed < 0 || k < landed + kReaction ? way : 0;
    if (move.dir != 0 && landed < 0 && k >= 160) landed = k;  // a wall holds him: he stops
    if (pressed >= 0 && k < pressed + move.hold) pad |= sim::kPadC;
    game.step(pad, ++tick);
    if (!game.stopReason.empty() || game.area != area) return out;
    for (size_t d = 0; d < dangers.size(); ++d) {
      if (dangers[d].touched(game.heroX(), game.heroY())) {
        out.met = static_cast<int>(d);
        return out;
      }
    }
    if (game.dying != 0) return out;  // something else took him (a creature, a pit)
    off = off || game.air != 0 || game.heroY() != from;
    const bool stands = game.settled != 0 && game.jump == 0 && game.air == 0;
    if (off && landed < 0 && stands) {
      landed = k;
      out = {-1, true, game.heroX(), game.heroY()};
    }
    // A walk ends where he stands against something, the way still held.
    const bool goesOn = move.walkOn && game.heroX() != hx;
    still = (pad == 0 || move.walkOn) && stands && !goesOn ? still + 1 : 0;
  }
  return out;
}

// "(x, y)", and " after N" when the move waited N V-blanks.
std::string placeText(int64_t x, int64_t y, int wait = -1) {
  std::ostringstream text;
  text << "(" << x << ", " << y << ")";
  if (wait >= 0) text << " after " << wait;
  return text.str();
}

// From every place the hero can stand, in every area, the moves a player makes there keep him
// clear of every danger (a deadly rectangle, a fire, a damaging item or creature, as the
// routines define them): a jump in place, tapped or held over several landings, and where a walk
// steps down or off the ground's end, a step off it, standing jumps off it from the end and from
// a little back, and running jumps off it pressed at the end or a little before.
TEST_F(DemoSeenDangers, NoMoveFromAPlaceTheHeroStandsStartsHarm) {
  sim::Simulation fresh(*world, *rom);
  fresh.refresh_hz = 50;
  ASSERT_TRUE(fresh.newGame(0));
  const std::vector<standing::Place> places = standing::standingPlaces(*world, fresh);
  std::map<int, std::vector<DangerBox>> boxes = dangerBoxes(*world, *rom);
  std::set<std::tuple<int, int64_t, int64_t>> at;
  for (const standing::Place& p : places) at.insert({p.area, p.x, p.y});
  std::map<std::pair<int, std::string>, std::vector<std::string>> harms;
  int64_t played = 0;
  const auto from = [&](const standing::Place& p, int64_t x) -> std::optional<sim::Simulation> {
    sim::Simulation game = standing::putDown(fresh, p.area, x, p.y);
    if (!standing::standsAt(game, p.area, x, p.y)) return std::nullopt;
    return game;
  };
  const auto play = [&](const standing::Place& p, int64_t x, const PlayedMove& move) {
    std::optional<sim::Simulation> game = from(p, x);
    if (!game) return;
    ++played;
    int64_t tick = standing::kSettleTicks;
    if (playMove(*game, move, boxes[p.area], tick).met >= 0) {
      harms[{p.area, move.what}].push_back(placeText(x, p.y));
    }
  };
  // A jump in place tapped again as soon as the hero has come down, or a V-blank or a few later:
  // he then sets out from each height he passes as he rises out of the ground he landed in.
  const auto again = [&](const standing::Place& p) {
    std::optional<sim::Simulation> game = from(p, p.x);
    if (!game) return;
    int64_t tick = standing::kSettleTicks;
    bool off = false;
    for (int k = 0; k < 120; ++k) {
      game->step(k == 0 ? sim::kPadC : 0, ++tick);
      off = off || game->air != 0;
      if (off && game->jump == 0 && game->air == 0 && game->settled != 0) break;
    }
    for (int wait = 0; wait <= 4; ++wait) {
      ++played;
      int64_t t = tick;
      if (playMove(*game, {"a jump in place, tapped again", 0, p.x, kTap}, boxes[p.area], t).met >=
          0) {
        harms[{p.area, "a jump in place, tapped again on landing"}].push_back(
            placeText(p.x, p.y, wait));
      }
      game->step(0, ++tick);
    }
  };
  for (const standing::Place& p : places) {
    play(p, p.x, {"a jump in place, tapped", 0, p.x, kTap});
    play(p, p.x, {"a jump in place, held", 0, p.x, kHopsHold});
    again(p);
    for (const int dir : {-1, 1}) {
      if (dir < 0 ? !p.left : !p.right) continue;
      // A step off from wherever on the ground's last column he sets out.
      for (int64_t d = 0; d < 8; ++d) {
        play(p, p.x + dir * d,
             {dir < 0 ? "a step off to the left" : "a step off to the right", dir, kNoJump});
      }
      for (const int back : {0, 8, 16}) {
        play(p, p.x - dir * back,
             {dir < 0 ? "a standing jump to the left" : "a standing jump to the right", dir,
              p.x - dir * back, 4});
      }
      // The run-up starts as far back as the hero stands all the way, up to kRunUp pixels.
      int64_t run = 0;
      while (run < kRunUp && at.count({p.area, p.x - dir * (run + 8), p.y}) != 0) run += 8;
      if (run < 24) continue;
      for (const int back : {0, 8, 16}) {
        play(p, p.x - dir * run,
             {dir < 0 ? "a running jump to the left" : "a running jump to the right", dir,
              p.x - dir * back, 4});
      }
    }
  }
  EXPECT_GT(places.size(), 5000u);
  for (const auto& [where, starts] : harms) {
    std::string list;
    for (const std::string& a : starts) {
      list += ' ';
      list += a;
    }
    ADD_FAILURE() << "area " << where.first << ": " << where.second << " harms the hero standing at"
                  << list;
  }
  EXPECT_GT(played, 20000);
}

// ---- Every jump either way from every place the hero stands ----

constexpr int kLongestRunUp = 14;  // V-blanks of running before the jump
constexpr int kRoomToStop = 16;    // pixels from a jump's landing up to a danger on that ground
// The jumps a held jump makes at most: C held as long as the hop in place held (kHopsHold, about
// two seconds) makes four running jumps, the hero landing each time C still down.
constexpr int kChainJumps = 4;

// The jumps a player makes holding C and the way from the first V-blank: he hops on, a jump as he
// lands each time, until he lets go of C in the `jumps`-th jump, for each `jumps` from 1 to
// kChainJumps, and holds the way on through its landing and kReaction V-blanks more. Each hop sets
// out from where the one before landed, a place he stands, so the chain is judged hop by hop:
// `each` gets the hop's number, its outcome (from its take-off until the next hop's, or for the
// last, through its landing and the way held on), the hero's height as it set out and the game
// where it set out (null for the first, which sets out from `game`). C does nothing in the air,
// so the chains share their V-blanks: each goes on from a copy of the longest taken as its last
// jump lands. A danger the hops meet ends them all, passed once with the hop it comes in.
// Returns whether the first jump started on the first V-blank (the chain of one jump is then a
// jump tapped too).
template <typename Each>
bool playChains(sim::Simulation game, int dir, const std::vector<DangerBox>& dangers, int64_t tick,
                const Each& each) {
  const int64_t area = game.area;
  const auto pad = static_cast<uint8_t>((dir > 0 ? sim::kPadRight : sim::kPadLeft) | sim::kPadC);
  bool atOnce = false;
  int jumps = 0;
  int64_t ground = game.heroY();
  std::optional<sim::Simulation> landed;  // where the last hop came down: the next one's take-off
  std::optional<sim::Simulation> setOut;  // where the hop in the air set out (none: the first)
  for (int64_t k = 0; k < kMoveTicks && jumps <= kChainJumps; ++k) {
    const bool jumping = game.jump != 0;
    const int64_t before = game.heroY();
    game.step(pad, ++tick);
    if (!game.stopReason.empty() || game.area != area || game.dying != 0) break;
    if (!jumping && game.jump != 0) {
      atOnce = atOnce || k == 0;
      ++jumps;
      ground = before;
      setOut = std::move(landed);
      landed.reset();
    }
    const sim::Simulation* const from = setOut ? &*setOut : nullptr;
    for (size_t d = 0; d < dangers.size(); ++d) {
      if (!dangers[d].touched(game.heroX(), game.heroY())) continue;
      if (jumps <= kChainJumps)
        each(std::max(jumps, 1), Outcome{static_cast<int>(d)}, ground, from);
      return atOnce;
    }
    if (!jumping || game.jump != 0 || jumps > kChainJumps) continue;
    int64_t t = tick;
    Outcome o = playMove(game, {"the way held on", dir, kNoJump, 0, false, true}, dangers, t);
    o.landed = true;
    o.x = game.heroX();
    o.y = game.heroY();
    each(jumps, o, ground, from);
    if (jumps == kChainJumps) break;
    landed = game;
  }
  return atOnce;
}

// Where the jumps are played from: the hero come to rest at a restart point (`from` names it) or
// at a place he stands.
struct Start {
  int area = 0;
  int64_t x = 0, y = 0;
  std::string from;
  sim::Simulation game;
};

// The starts in areas `first` to `last` that hold a danger: the restart points first, then every
// place the hero stands, each once.
std::vector<Start> startsIn(const world::World& world, const sim::Simulation& fresh,
                            const std::map<int, std::vector<DangerBox>>& boxes,
                            const std::vector<demoplaces::Place>& restarts, int first, int last) {
  std::vector<Start> starts;
  std::set<std::tuple<int, int64_t, int64_t>> seen;
  const auto add = [&](sim::Simulation game, int area, const std::string& from) {
    if (!standing::standsAt(game, area, game.heroX(), game.heroY())) return;
    if (!seen.insert({area, game.heroX(), game.heroY()}).second) return;
    starts.push_back({area, game.heroX(), game.heroY(), from, std::move(game)});
  };
  const auto inRange = [&](int64_t area) {
    return area >= first && area <= last && boxes.count(static_cast<int>(area)) != 0;
  };
  for (const demoplaces::Place& p : restarts) {
    if (!inRange(p.area)) continue;
    sim::Simulation game = fresh;
    if (p.pastSwinger) game.flag_8301 = 0xFF;
    if (!game.teleport(p.area, p.x, p.y)) continue;
    for (int64_t tick = 1; tick <= 3 * standing::kSettleTicks && game.stopReason.empty(); ++tick)
      game.step(0, tick);
    add(std::move(game), static_cast<int>(p.area), p.from);
  }
  for (const standing::Place& p : standing::standingPlaces(world, fresh)) {
    if (inRange(p.area)) add(standing::putDown(fresh, p.area, p.x, p.y), p.area, "");
  }
  return starts;
}

class DemoJumpsEitherWay : public DemoSeenDangers,
                           public testing::WithParamInterface<std::pair<int, int>> {};

// From every restart point and every place the hero stands, in every area that holds a danger, the
// jumps a player makes either way: a standing jump (the way and C pressed together after a rest)
// and a running jump after every run-up of 0 to kLongestRunUp V-blanks, C tapped, or held over 1 to
// kChainJumps hops, the way held through the last landing. Each hop sets out from where the hero
// stands, and meets a danger (a deadly rectangle, a fire, a hurting item, as the routines test
// them) only where a walk the same way from where it set out meets it too: the danger lies in the
// hero's way, in sight. And a hop up onto ground that carries a danger comes down, his jump over,
// at least kRoomToStop pixels from it, so that a player can stop.
TEST_P(DemoJumpsEitherWay, MeetOnlyTheDangersAWalkMeets) {
  const auto [first, last] = GetParam();
  sim::Simulation fresh(*world, *rom);
  fresh.refresh_hz = 50;
  ASSERT_TRUE(fresh.newGame(0));
  const std::map<int, std::vector<DangerBox>> boxes = dangerBoxes(*world, *rom);
  std::vector<demoplaces::Place> restarts = demoplaces::dataPlaces(*world, *rom);
  restarts.insert(restarts.end(), std::begin(demoplaces::kRoutinePlaces),
                  std::end(demoplaces::kRoutinePlaces));
  const std::vector<Start> starts = startsIn(*world, fresh, boxes, restarts, first, last);
  // Faults by area, move and danger, then by start (restart points first), each with what
  // happened how.
  std::map<std::string, std::map<size_t, std::string>> faults;
  const auto fault = [&](const Start& s, size_t at, const std::string& what,
                         const std::string& how) {
    std::string& line = faults["area " + std::to_string(s.area) + ": " + what][at];
    if (line.empty())
      line = placeText(s.x, s.y) + (s.from.empty() ? "" : " (" + s.from + ")") + ":";
    line += " " + how;
  };
  int64_t played = 0;
  for (size_t at = 0; at < starts.size(); ++at) {
    const Start& s = starts[at];
    const std::vector<DangerBox>& dangers = boxes.at(s.area);
    // A jump in place meets nothing (the check above plays it from the places he stands).
    for (const int hold : {kTap, kHopsHold}) {
      if (s.from.empty()) continue;
      ++played;
      int64_t t = standing::kSettleTicks;
      const Outcome o = playMove(s.game, {"a jump in place", 0, kPressNow, hold}, dangers, t);
      if (o.met < 0) continue;
      fault(s, at,
            std::string("a jump in place (C ") + (hold == kTap ? "tapped" : "held") + ") meets " +
                dangers[static_cast<size_t>(o.met)].what + ", from",
            "");
    }
    for (const int dir : {-1, 1}) {
      const uint8_t way = dir < 0 ? sim::kPadLeft : sim::kPadRight;
      const char* const side = dir < 0 ? "to the left" : "to the right";
      std::optional<int> walk;  // the danger a walk that way meets (-1: none)
      sim::Simulation run = s.game;
      int64_t tick = standing::kSettleTicks;
      for (int w = 0; w <= kLongestRunUp; ++w) {
        if (w > 0) {
          run.step(way, ++tick);
          if (!run.stopReason.empty() || run.area != s.area || run.dying != 0) break;
        }
        // A hop that ended as `o`, having set out at height `ground` from `setOut` (null: from
        // the start, after the run-up).
        const auto judge = [&](const std::string& how, const Outcome& o, int64_t ground,
                               const sim::Simulation* setOut) {
          const std::string jump = std::string("jumps ") + side + " (" + how + ")";
          const std::string after =
              std::to_string(w) +
              (setOut ? " (the hop from " + placeText(setOut->heroX(), setOut->heroY()) + ")" : "");
          if (o.met >= 0) {
            int met = -1;  // what a walk that way from where the hop set out meets
            if (setOut) {
              int64_t u = tick;
              met = playMove(*setOut, {"a walk", dir, kNoJump, 0, true}, dangers, u).met;
            } else {
              if (!walk) {
                int64_t u = standing::kSettleTicks;
                walk = playMove(s.game, {"a walk", dir, kNoJump, 0, true}, dangers, u).met;
              }
              met = *walk;
            }
            const DangerBox& danger = dangers[static_cast<size_t>(o.met)];
            if (met < 0 || !dangers[static_cast<size_t>(met)].overlaps(danger)) {
              fault(s, at,
                    jump + " meet " + danger.what +
                        ", which a walk that way from where the hop set out does not meet, from "
                        "(after run-ups of)",
                    after);
            }
          }
          if (!o.landed || o.y >= ground - standing::kWalkableStep) return;
          for (const DangerBox& d : dangers) {
            if (!d.level(o.y) || d.distance(o.x) >= kRoomToStop) continue;
            fault(s, at,
                  jump + " come down on the ground of " + d.what + " within " +
                      std::to_string(kRoomToStop) +
                      " pixels of it, from (after a run-up of: where, how far from it)",
                  after + ": " + placeText(o.x, o.y) + ", " + std::to_string(d.distance(o.x)) +
                      " px;");
          }
        };
        const bool atOnce = playChains(
            run, dir, dangers, tick,
            [&](int jumps, const Outcome& o, int64_t ground, const sim::Simulation* setOut) {
              ++played;
              judge(jumps == 1 ? "C tapped or held"
                               : "C held over " + std::to_string(jumps) + " jumps",
                    o, ground, setOut);
            });
        if (atOnce) continue;
        ++played;
        int64_t t = tick;
        judge("C tapped", playMove(run, {"a jump", dir, kPressNow, kTap}, dangers, t), run.heroY(),
              nullptr);
      }
    }
  }
  for (const auto& [what, lines] : faults) {
    std::string list;
    for (const auto& [at, line] : lines) list += "\n  " + line;
    ADD_FAILURE() << what << list;
  }
  EXPECT_GT(starts.size(), 100u);
  EXPECT_GT(played, 5000);
}

// The areas in groups that cost about the same, played side by side.
INSTANTIATE_TEST_SUITE_P(Areas, DemoJumpsEitherWay,
                         testing::Values(std::pair{0, 8}, std::pair{9, 17}, std::pair{18, 19},
                                         std::pair{20, 46}, std::pair{47, 49}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                           return "Areas" + std::to_string(info.param.first) + "To" +
                                  std::to_string(info.param.second);
                         });

TEST_F(DemoSeenDangers, WhatKillsOrThrowsBackTheHeroOnTheGroundIsDrawnOverHim) {
  struct Case {
    const char* what;
    int area;
    int x;
    uint8_t pad;  // 4 left, 8 right
    int side;     // area 34's troll: 0 on the left, FFh on the right
  };
  const Case cases[] = {
      {"area 10's deadly rectangle", 10, 440, 8, 0},
      {"area 20's deadly rectangle, from the right", 20, 2100, 4, 0},
      {"area 20's bird at the meadow's end", 20, 2700, 8, 0},
      {"area 9's prowler, coming from the left", 9, 1100, 4, 0},
      {"area 34's troll, on the right", 34, 120, 8, 0xFF},
      {"area 34's troll, on the left", 34, 200, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(c.area, c.x, 152));
    // The stars taken already, so that only what the area holds besides is drawn.
    for (const world::Area& area : world->areas) {
      if (area.id != c.area) continue;
      for (const world::Item& item : area.items) {
        if (item.flag != 0) game.setFlag(item.flag);
      }
    }
    game.side_82c9 = static_cast<uint8_t>(c.side);
    const std::vector<std::pair<int, int>> sizes = frameSizes(c.area);
    bool met = false;
    for (int64_t tick = 1; tick <= 400 && !met; ++tick) {
      const int64_t before = game.heroX();
      game.step(c.pad, tick);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      ASSERT_EQ(game.area, c.area);
      const bool back = c.pad == 8 ? game.heroX() < before : game.heroX() > before;
      met = game.dying != 0 || back;
      if (!met) continue;
      const int64_t hx = game.heroX() - game.camera_x;
      const int64_t hy = game.heroY();
      bool over = false;
      for (const auto& call : game.tickSpriteCalls) {
        if (call.frame <= 0 || static_cast<size_t>(call.frame) >= sizes.size()) continue;
        const auto [w, h] = sizes[static_cast<size_t>(call.frame)];
        const int64_t sx = call.x - 128;
        const int64_t sy = call.y - 128;
        over = over || (sx < hx + kHeroSize && hx < sx + w && sy < hy + kHeroSize && hy < sy + h);
      }
      EXPECT_TRUE(over) << "the hero met it at (" << game.heroX() << ", " << hy
                        << ") with nothing drawn over him";
      // ... and what is drawn over him stands out at every time of day of the area.
      for (const auto& call : game.spriteCalls) {
        if (call.frame <= 0 || static_cast<size_t>(call.frame) >= sizes.size()) continue;
        const auto [w, h] = sizes[static_cast<size_t>(call.frame)];
        const int64_t sx = call.x - 128;
        const int64_t sy = call.y - 128;
        if (!(sx < hx + kHeroSize && hx < sx + w && sy < hy + kHeroSize && hy < sy + h)) continue;
        for (int time = 0; time < timesOf(*world->area(c.area)); ++time) {
          const Look look = lookAt(game, time, call);
          EXPECT_GE(look.shown * kShownShare, look.drawn)
              << kTimes[time] << ": frame " << call.frame << " at (" << sx + game.camera_x << ", "
              << sy << "), " << look.shown << " of " << look.drawn << " pixels stand out";
        }
      }
    }
    EXPECT_TRUE(met) << "the hero never met it";
  }
}

// ---- Where the ground hurts ----

// The name-table word of the map cell at (px, py) of an area (0 outside its map).
uint16_t cellWord(const world::Area& a, int px, int py) {
  if (px < 0 || py < 0 || py >= 192) return 0;
  const auto column = static_cast<size_t>(px / 32);
  if (column >= a.map.size()) return 0;
  const size_t block = a.map[column][static_cast<size_t>(py / 32)];
  if (block >= a.blocks.size()) return 0;
  return a.blocks[block][static_cast<size_t>((px % 32) / 8 * 4 + (py % 32) / 8)];
}

// The cells the hero's feet stand in, or fall through, at (hx, hy).
std::set<uint16_t> feetCells(const world::Area& a, int64_t hx, int64_t hy) {
  std::set<uint16_t> cells;
  for (const int64_t fx : {hx + 6, hx + 12, hx + 18})
    cells.insert(cellWord(a, static_cast<int>(fx), static_cast<int>(hy + kHeroSize - 1)));
  return cells;
}

// What the items draw that does not hurt: the stars, the healing items and fruit, the sparkles
// and rising effects, the rope.
bool harmlessTag(int32_t tag) {
  static const std::set<int32_t> tags = {0x0039A8, 0x003A1E, 0x003920, 0x003AA4,
                                         0x004CF2, 0x004C1A, 0x008E72};
  return tags.count(tag) != 0;
}

// What is drawn at most this far beside the hero's picture touches him to the eye.
constexpr int kBeside = 2;

// A place where the hero walking on the ground is first hurt or killed, and what is drawn there.
struct Hurt {
  int area = 0;
  int64_t x = 0;
  int64_t y = 0;
  bool killed = false;
  bool drawnOver = false;  // a sprite other than the hero is drawn over him
  std::set<uint16_t> feet;
};

// Each area's ground walked in the game: from every place the hero stands on (every 8 pixels
// along each stretch), a few steps each way, noting where damage or a death starts and the
// cells under the feet of a hero who walked there unhurt.
struct GroundWalk {
  std::vector<Hurt> hurts;
  std::map<int, std::set<uint16_t>> harmless;  // by area
};

using FrameSizes = std::map<int, std::vector<std::pair<int, int>>>;  // by area

GroundWalk walkTheGround(const world::World& world, const sim::RomView& rom,
                         const FrameSizes& frameSizes) {
  GroundWalk walk;
  for (const world::Area& area : world.areas) {
    std::vector<std::pair<int, int>> places;
    for (int px = 40; px < area.width * 32 - 40; px += 8) {
      for (const int top : standingTops(area, px)) places.emplace_back(px, top);
    }
    if (places.empty()) continue;
    sim::Simulation fresh(world, rom);
    fresh.refresh_hz = 50;
    if (!fresh.newGame(0)) continue;
    const std::vector<std::pair<int, int>>& sizes = frameSizes.at(area.id);
    for (const auto& [px, top] : places) {
      for (const uint8_t pad : {sim::kPadRight, sim::kPadLeft}) {
        sim::Simulation game = fresh;
        if (!game.teleport(area.id, px - 12, top - kHeroSize)) continue;
        int64_t damage = game.damage;
        bool hurt = false;
        for (int64_t tick = 1; tick <= 36 && !hurt && game.area == area.id; ++tick) {
          game.step(tick > 6 && tick <= 22 ? pad : 0, tick);
          if (!game.stopReason.empty()) break;
          hurt = game.dying != 0 || game.damage > damage;
          damage = game.damage;
          if (!hurt) continue;
          // A creature that throws the hero back comes to him (the test above walks into each):
          // where it reaches a hero set down in its way is no place of the ground.
          if (game.dying == 0 && game.vy < 0) break;
          Hurt h{area.id,         game.heroX(), game.heroY(),
                 game.dying != 0, false,        feetCells(area, game.heroX(), game.heroY())};
          const int64_t hx = game.heroX() - game.camera_x, hy = game.heroY();
          for (const auto& call : game.tickSpriteCalls) {
            if (call.frame <= 0 || static_cast<size_t>(call.frame) >= sizes.size()) continue;
            if (harmlessTag(call.tag)) continue;
            const auto [w, hgt] = sizes[static_cast<size_t>(call.frame)];
            const int64_t sx = call.x - 128, sy = call.y - 128;
            h.drawnOver = h.drawnOver || (sx < hx + kHeroSize + kBeside && hx < sx + w + kBeside &&
                                          sy < hy + kHeroSize + kBeside && hy < sy + hgt + kBeside);
          }
          walk.hurts.push_back(h);
        }
        if (!hurt && game.area == area.id && game.settled != 0) {
          const std::set<uint16_t> cells = feetCells(area, px - 12, top - kHeroSize);
          walk.harmless[area.id].insert(cells.begin(), cells.end());
        }
      }
    }
  }
  return walk;
}

// The worst look of each danger in each area at each time of day, by a line naming them.
using Faults = std::map<std::string, std::pair<double, std::string>>;

// The dangers `name` picks among the sprite calls of one tick of `game`, each drawn alone over
// the area's picture of each time of day it has, wholly in the picture: those of which fewer
// than a third of the pixels stand out go into `faults`, and each one measured into `measured`
// ("area 16's shot"). Returns how many looks were measured.
template <class Name>
int DemoSeenDangers::measureTick(const sim::Simulation& game, const world::Area& area,
                                 const std::vector<std::pair<int, int>>& sizes, Name name,
                                 Faults& faults, std::set<std::string>* measured) {
  constexpr int kScreenWidth = 320, kScreenHeight = 224;
  int seen = 0;
  for (int time = 0; time < timesOf(area); ++time) {
    for (const sim::Simulation::SpriteCall& call : game.spriteCalls) {
      const char* what = name(call);
      if (what == nullptr) continue;
      if (call.frame < 0 || static_cast<size_t>(call.frame) >= sizes.size()) continue;
      const auto [w, h] = sizes[static_cast<size_t>(call.frame)];
      const int sx = call.x - 128, sy = call.y - 128;
      if (sx < 0 || sy < 0 || sx + w > kScreenWidth || sy + h > kScreenHeight) continue;
      const Look look = lookAt(game, time, call);
      if (look.drawn == 0) continue;
      ++seen;
      if (measured != nullptr) measured->insert("area " + std::to_string(area.id) + "'s " + what);
      if (look.standsOut()) continue;
      std::ostringstream key, line;
      key << "area " << area.id << ", " << kTimes[time] << ": the " << what;
      line << " (frame " << call.frame << " at x " << sx + game.camera_x << " y " << sy << ": "
           << look.shown << " of " << look.drawn << " pixels stand out; its colours" << std::hex
           << std::uppercase;
      for (const uint16_t c : look.colours) line << " " << c;
      line << std::dec << ", luminance behind it " << look.behind << ")";
      const double share = static_cast<double>(look.shown) / look.drawn;
      auto& worst = faults[key.str()];
      if (worst.second.empty() || share < worst.first) worst = {share, line.str()};
    }
  }
  return seen;
}

// Each creature of the areas' tables and each hazard lying about, wherever it goes in a few
// seconds, in the picture of each time of day its area has (day, dusk, night and dawn outdoors;
// one light within), drawn alone over the area: a third of its pixels stand out.
TEST_F(DemoSeenDangers, EachDangerStandsOutFromWhatLiesBehindItAtEveryTimeOfDay) {
  Faults faults;
  int seen = 0;
  const auto tagged = [](const sim::Simulation::SpriteCall& call) -> const char* {
    const auto tag = dangerTags().find(call.tag);
    return tag == dangerTags().end() ? nullptr : tag->second;
  };
  for (const world::Area& area : world->areas) {
    std::vector<int64_t> spots;
    for (const world::Actor& a : area.actors) spots.push_back(a[4] << 8 | a[5]);
    for (const world::Item& item : area.items) {
      if (item.type == 0) spots.push_back(item.x);
    }
    if (spots.empty()) continue;
    const std::vector<std::pair<int, int>> sizes = frameSizes(area.id);
    for (const int64_t spot : spots) {
      sim::Simulation game(*world, *rom);
      game.refresh_hz = 50;
      game.cheats = sim::kCheatInfiniteLives | sim::kCheatInfiniteEnergy;
      ASSERT_TRUE(game.newGame(0));
      ASSERT_TRUE(game.teleport(area.id, std::max<int64_t>(spot, 40), 120)) << game.stopReason;
      for (int64_t tick = 1; tick <= 240 && game.area == area.id; ++tick) {
        game.step(0, tick);
        ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
        if (tick % 12 != 0 || game.dying != 0) continue;
        seen += measureTick(game, area, sizes, tagged, faults);
      }
    }
  }
  for (const auto& [key, worst] : faults)
    ADD_FAILURE() << key << " does not stand out" << worst.second;
  EXPECT_GT(seen, 100);
}

// Every place where a table or a routine hurts or kills the hero on the ground, found by walking
// him over every area's ground, is drawn as a danger where it acts: something other than the
// hero is drawn over him there, or the ground under his feet is drawn unlike any ground of the
// area he walks on unhurt (a pit's spikes, not plain grass).
TEST_F(DemoSeenDangers, EveryPlaceWhereTheGroundHurtsTheHeroIsDrawnAsADanger) {
  FrameSizes sizes;
  for (const world::Area& area : world->areas) sizes[area.id] = frameSizes(area.id);
  const GroundWalk walk = walkTheGround(*world, *rom, sizes);
  std::set<int> areas;
  std::set<std::pair<int, int64_t>> told;  // one line a place
  for (const Hurt& h : walk.hurts) {
    areas.insert(h.area);
    if (h.drawnOver || !told.insert({h.area, h.x / 32}).second) continue;
    const std::set<uint16_t>& safe =
        walk.harmless.count(h.area) != 0 ? walk.harmless.at(h.area) : std::set<uint16_t>{};
    bool unlike = false;
    for (const uint16_t cell : h.feet) unlike = unlike || (cell != 0 && safe.count(cell) == 0);
    EXPECT_TRUE(unlike) << "area " << h.area << ": the hero is " << (h.killed ? "killed" : "hurt")
                        << " at (" << h.x << ", " << h.y
                        << ") with nothing drawn over him, on ground drawn as where he walks "
                           "unhurt";
  }
  // The walk meets the thorn bushes of the deadly rectangles the hero can touch, and area 0's pit.
  for (const uint32_t record : kDeadlyPlaces) {
    const int id = static_cast<int>(rom->readSignedWord(record + 8));
    ASSERT_NE(world->area(id), nullptr);
    if (!touchable(*world->area(id), static_cast<int>(rom->readSignedWord(record)),
                   static_cast<int>(rom->readSignedWord(record + 2)),
                   static_cast<int>(rom->readSignedWord(record + 4)),
                   static_cast<int>(rom->readSignedWord(record + 6))))
      continue;
    EXPECT_EQ(areas.count(id), 1u) << "area " << id;
  }
  EXPECT_EQ(areas.count(0), 1u);
}

// So does each danger the area routines draw themselves, from where the hero comes to meet it
// (a few seconds of the routine, the hero standing or walking on towards it): what kills (area
// 1's lamp lowered over the deadly dark, area 16's swinger and its shots, area 18's fire, area
// 47's machine and area 48's flames), what throws the hero back or away (area 9's prowler, area
// 10's and area 49's guards, area 20's bird on its tree, area 34's troll).
TEST_F(DemoSeenDangers, EachDangerOfTheAreaRoutinesStandsOutAtEveryTimeOfDay) {
  struct Danger {
    int area;
    int32_t tag;  // where the routine draws it
    const char* what;
  };
  const Danger dangers[] = {
      {1, 0x005F82, "lamp"},          {9, 0x006C2C, "prowler"},         {10, 0x006ED6, "guard"},
      {16, 0x007798, "swinger"},      {16, 0x007A8C, "swinger's shot"}, {18, 0x008064, "fire"},
      {20, 0x00816E, "perched bird"}, {34, 0x0090F6, "troll"},          {47, 0x009614, "machine"},
      {48, 0x009782, "flames"},       {49, 0x0098AC, "guard"}};
  struct Visit {
    int area;
    int x;
    uint8_t pad;  // held after the first second: 0, 4 left, 8 right
    int side;     // area 34's troll: 0 on the left, FFh on the right
  };
  const Visit visits[] = {{1, 1150, 8, 0},  {9, 1120, 0, 0},  {10, 1560, 4, 0},   {10, 1300, 8, 0},
                          {16, 1500, 8, 0}, {16, 1620, 0, 0}, {18, 860, 0, 0},    {18, 700, 8, 0},
                          {20, 2660, 8, 0}, {34, 200, 4, 0},  {34, 120, 8, 0xFF}, {47, 700, 8, 0},
                          {48, 150, 8, 0},  {49, 1100, 8, 0}};
  Faults faults;
  std::set<std::string> met;
  for (const Visit& v : visits) {
    const world::Area* area = world->area(v.area);
    ASSERT_NE(area, nullptr);
    const std::vector<std::pair<int, int>> sizes = frameSizes(v.area);
    const auto named = [&v, &dangers](const sim::Simulation::SpriteCall& call) -> const char* {
      for (const Danger& d : dangers) {
        if (d.area == v.area && d.tag == call.tag) return d.what;
      }
      return nullptr;
    };
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    game.cheats = sim::kCheatInfiniteLives | sim::kCheatInfiniteEnergy;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(v.area, v.x, 120)) << game.stopReason;
    game.side_82c9 = static_cast<uint8_t>(v.side);
    for (int64_t tick = 1; tick <= 300 && game.area == v.area; ++tick) {
      game.step(tick <= 50 ? 0 : v.pad, tick);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      if (tick % 10 == 0) measureTick(game, *area, sizes, named, faults, &met);
    }
  }
  for (const Danger& d : dangers) {
    EXPECT_TRUE(met.count("area " + std::to_string(d.area) + "'s " + d.what))
        << "area " << d.area << "'s " << d.what << " was never drawn wholly in the picture";
  }
  for (const auto& [key, worst] : faults)
    ADD_FAILURE() << key << " does not stand out" << worst.second;
}

// ---- What is drawn over the places that kill ----
//
// Every place where a table or an area routine kills or hurts the hero on the ground is drawn
// over its own pixels unlike the ground beside it: a thorn bush, a fire, a pit's spikes or a black
// gap, never the ground and sky of the rest of the area. What is drawn next to the place (a lamp
// hung over it, a sign before it) does not make it so.

// A place that kills or hurts, by its own pixels in the area: the rectangle of a table's box, or,
// for a routine's, the pixels round the hero's feet over every place of one ground he is killed or
// hurt at (his feet's columns, the 16 rows over them and the ground's first 16 under them).
struct KillPlace {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
  std::string what;
};

// A place of an area's ground the hero is put down at (on each top of every 4-pixel column), and
// whether the area's routine or its items kill or hurt him there as he comes to rest.
struct GroundProbe {
  int64_t x = 0, y = 0;
  bool harmed = false;
};

constexpr int kProbeStep = 4;
constexpr int64_t kLaterTicks = 157;           // how much later the places are tried again
constexpr int kFeetLeft = 6, kFeetRight = 18;  // the columns the hero's feet stand on
constexpr int kGroundRows = 16;   // the rows over and under his feet that show what he stands on
constexpr int kBesideWidth = 32;  // the columns either side of a place: the ground beside it,
constexpr int kBesideGap = 8;     // beyond these, where what is drawn may reach past the place
constexpr int kHeroPicture = 32;  // the columns from the hero's x that his picture may cover
constexpr int kUnlikeShare = 3;  // a third of a place's pixels show colours the ground beside lacks
constexpr int kGroundColourShare = 50;  // a colour of the ground covers a 50th of it

std::vector<GroundProbe> probeTheGround(const world::World& world, const sim::RomView& rom,
                                        const world::Area& area) {
  std::vector<GroundProbe> probes;
  sim::Simulation fresh(world, rom);
  fresh.refresh_hz = 50;
  if (!fresh.newGame(0)) return probes;
  for (int px = 24; px < area.width * 32 - 24; px += kProbeStep) {
    for (const int top : standingTops(area, px)) {
      const int64_t x = px - 10, y = top - standing::kHeroSize;
      sim::Simulation game = fresh;
      if (!game.teleport(area.id, x, y)) continue;
      const int64_t damage = game.damage;
      bool harmed = false;
      for (int64_t tick = 1; tick <= standing::kSettleTicks && !harmed; ++tick) {
        game.step(0, tick);
        if (!game.stopReason.empty() || game.area != area.id) break;
        // (An area routine may hold the hero a little way back as it kills him.)
        harmed = (game.dying != 0 || game.damage > damage) && game.heroY() == y;
      }
      if (harmed || standing::standsAt(game, area.id, x, y)) probes.push_back({x, y, harmed});
    }
  }
  // What harms the hero at a place only at one time of the area's routines moves about (a
  // creature of a routine, a shot): a place counts where he is harmed again when he comes to it
  // some seconds later, the routines having run on.
  sim::Simulation later = fresh;
  const auto unhurt =
      std::find_if(probes.begin(), probes.end(), [](const GroundProbe& p) { return !p.harmed; });
  if (unhurt == probes.end() || !later.teleport(area.id, unhurt->x, unhurt->y)) return probes;
  later.cheats = sim::kCheatInfiniteLives | sim::kCheatInfiniteEnergy;
  for (int64_t tick = 1; tick <= kLaterTicks && later.area == area.id; ++tick) later.step(0, tick);
  later.cheats = 0;
  for (GroundProbe& p : probes) {
    if (!p.harmed) continue;
    sim::Simulation game = later;
    game.x = p.x * 65536;
    game.y = p.y * 65536;
    game.vy = 0;
    const int64_t damage = game.damage;
    bool again = false;
    for (int64_t tick = 1; tick <= standing::kSettleTicks && !again; ++tick) {
      game.step(0, kLaterTicks + tick);
      if (!game.stopReason.empty() || game.area != area.id) break;
      again = (game.dying != 0 || game.damage > damage) && game.heroY() == p.y;
    }
    p.harmed = again;
  }
  return probes;
}

// The places of one area that kill or hurt the hero on its ground: the tables' boxes he can
// touch, and the runs of probes (a probe's step apart, on one ground) where something else does.
std::vector<KillPlace> killPlaces(const world::Area& area, const std::vector<DangerBox>& tables,
                                  const std::vector<GroundProbe>& probes) {
  std::vector<KillPlace> places;
  for (const DangerBox& d : tables) {
    if (touchable(area, static_cast<int>(d.left), static_cast<int>(d.top),
                  static_cast<int>(d.right - d.left), static_cast<int>(d.bottom - d.top)))
      places.push_back({d.left, d.top, d.right, d.bottom, d.what});
  }
  const auto byTable = [&tables](const GroundProbe& p) {
    return std::any_of(tables.begin(), tables.end(), [&p](const DangerBox& d) {
      return p.x + d.width + 2 > d.left && p.x - 2 < d.right && p.y + 22 > d.top &&
             p.y - 2 < d.bottom;
    });
  };
  std::map<int64_t, std::vector<int64_t>> harmedAt;  // by y
  for (const GroundProbe& p : probes) {
    if (p.harmed && !byTable(p)) harmedAt[p.y].push_back(p.x);
  }
  for (auto& [y, xs] : harmedAt) {
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k < xs.size();) {
      size_t last = k;
      while (last + 1 < xs.size() && xs[last + 1] - xs[last] <= kProbeStep) ++last;
      std::ostringstream what;
      what << "the routine's place at x " << xs[k] << ".." << xs[last] << ", y " << y;
      places.push_back({xs[k] + kFeetLeft, y + standing::kHeroSize - kGroundRows,
                        xs[last] + kFeetRight + 1, y + standing::kHeroSize + kGroundRows,
                        what.str()});
      k = last + 1;
    }
  }
  return places;
}

// Each place that kills or hurts, in the game's picture with everything but the hero drawn, the
// hero come to the ground beside it, under each time of day of its area: a third of its own
// pixels show colours that the same rows of the ground beside it (32 columns either side, 8 pixels
// away, as the map draws it) lack.
TEST_F(DemoSeenDangers, EveryPlaceThatKillsOrHurtsIsDrawnUnlikeTheGroundBesideItOverItsOwnPixels) {
  // The world without the creatures of the areas' tables, which come and go (their looks are
  // checked above): what is left kills or hurts where it stands.
  world::World still = *world;
  for (world::Area& a : still.areas) a.actors.clear();
  const std::map<int, std::vector<DangerBox>> tables = dangerBoxes(*world, *rom);
  int measured = 0;
  std::set<int> areasMet;
  for (const world::Area& area : still.areas) {
    const std::vector<GroundProbe> probes = probeTheGround(still, *rom, area);
    const auto found = tables.find(area.id);
    const std::vector<KillPlace> places =
        killPlaces(area, found == tables.end() ? std::vector<DangerBox>{} : found->second, probes);
    for (const KillPlace& place : places) {
      SCOPED_TRACE("area " + std::to_string(area.id) + ": " + place.what);
      // The hero come to it: standing unhurt on the ground nearest to it but clear of the ground
      // beside it (his own picture is no part of what lies there).
      const auto apart = [&place](const GroundProbe& p) {
        return std::max(place.left - (p.x + kHeroPicture), p.x - place.right) - kBesideGap;
      };
      const GroundProbe* near = nullptr;
      for (const GroundProbe& p : probes) {
        if (!p.harmed && apart(p) > kBesideWidth && (near == nullptr || apart(p) < apart(*near)))
          near = &p;
      }
      ASSERT_NE(near, nullptr) << "no ground near it where the hero stands unhurt";
      sim::Simulation game(still, *rom);
      game.refresh_hz = 50;
      ASSERT_TRUE(game.newGame(0));
      ASSERT_TRUE(game.teleport(area.id, near->x, near->y));
      for (int64_t tick = 1; tick <= 30; ++tick) game.step(0, tick);
      ASSERT_EQ(game.area, area.id);
      std::vector<sim::Simulation::SpriteCall> calls;
      for (const auto& call : game.spriteCalls) {
        if (call.frame > 0) calls.push_back(call);  // all but the hero
      }
      const int64_t camera = game.camera_x;
      for (int time = 0; time < timesOf(area); ++time) {
        sim::GameState state = game;
        state.palette_variant = static_cast<decltype(state.palette_variant)>(time);
        state.palette_fading = 0;
        const std::optional<render::Frame> picture = render::renderGameFrame(data(), state, calls);
        const std::optional<render::Frame> ground = render::renderGameFrame(data(), state, {});
        ASSERT_TRUE(picture && ground);
        const auto colourAt = [&](const render::Frame& f, int64_t x,
                                  int64_t y) -> std::optional<uint16_t> {
          const int64_t sx = x - camera;
          if (sx < 0 || sx >= f.width || y < 0 || y >= f.height) return std::nullopt;
          const size_t n =
              static_cast<size_t>(y) * static_cast<size_t>(f.width) + static_cast<size_t>(sx);
          return static_cast<uint16_t>(f.cram[f.pixels[n] % kCramWords] & 0x0EEE);
        };
        // The ground beside it as the map draws it (what walks or hangs there is no ground).
        // Its colours: those that cover a share of it (not an edge's pixel or two).
        std::map<uint16_t, int> besideCounts;
        int besidePixels = 0;
        for (int64_t y = place.top; y < place.bottom; ++y) {
          for (int64_t d = 1 + kBesideGap; d <= kBesideGap + kBesideWidth; ++d) {
            for (const int64_t x : {place.left - d, place.right - 1 + d}) {
              if (const auto c = colourAt(*ground, x, y)) {
                ++besideCounts[*c];
                ++besidePixels;
              }
            }
          }
        }
        std::set<uint16_t> beside;
        for (const auto& [c, n] : besideCounts) {
          if (n * kGroundColourShare >= besidePixels) beside.insert(c);
        }
        int own = 0, unlike = 0;
        for (int64_t y = place.top; y < place.bottom; ++y) {
          for (int64_t x = place.left; x < place.right; ++x) {
            const auto c = colourAt(*picture, x, y);
            if (!c) continue;
            ++own;
            unlike += beside.count(*c) == 0 ? 1 : 0;
          }
        }
        ASSERT_GT(own, 0) << "not in the picture with the camera at " << camera;
        ++measured;
        areasMet.insert(area.id);
        EXPECT_GE(unlike * kUnlikeShare, own)
            << kTimes[time] << ": only " << unlike << " of its " << own << " pixels (x "
            << place.left << ".." << place.right - 1 << ", y " << place.top << ".."
            << place.bottom - 1 << ") show colours the ground beside it lacks";
      }
    }
  }
  // The routines' places among them: area 0's pit and area 1's dark gap.
  EXPECT_EQ(areasMet.count(0), 1u);
  EXPECT_EQ(areasMet.count(1), 1u);
  EXPECT_GT(measured, 20);
}

}  // namespace
