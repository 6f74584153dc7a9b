// No place of the demo world where the hero is put down is a trap: from every arrival (through a
// door, over an edge, by a fall through a way down, at a restart point or a sub-game's return),
// with nothing carried, a way leads back to the start burrow, from where the whole world is
// reached again (world_check_test.cpp). The hero arrives empty-handed because a player may have
// passed by everything on the way there; what lies on the way on can be taken.
//
// The search is a conservative model of the hero's movement that the other world checks already
// vouch for. Along an area's ground the block columns are a way down (open from y 168 to the
// bottom), a wall (solid from top to bottom) or ground the hero walks, jumps or swims along: no
// rise there is taller than his jump (way_on_test.cpp). A way down one block wide is strided over
// as well as dropped through; a wider one only dropped through. So an area falls into stretches
// of ground between ways down and walls, and a stretch leads on by the doors on it (a locked one
// only once its key or stone lies on a stretch reached), the ways down beside it (the hero keeps
// his x), a top exit where a ledge at y 56 or higher stands on it, the edges it touches, and the
// sub-games started on it (the sea at area 31's east end, the cart at area 16's west end,
// archery at area 18's target). A keeper that holds the hero back until an object is used splits
// the ground it stands on, and the hero passes it only once that object lies on a stretch
// reached: area 1's gap in the dark (the torch lights it), area 34's troll (something thrown to
// him) and area 47's machine (the lantern stops it). Area 29's trap floor opens by itself.
// world_links_test.cpp walks the doors, ways down, area 20's top exit and the edges with the
// hero, every keeper gone.
//
// What that model leaves out is played with the hero in the simulation: the map's edges (he
// leaves an area's width only through an edge exit), the ground the area routines let him sink
// through (it lies over a way down), the places a jump takes him past a keeper (none is left only
// by a death), and the objects he lets go where a door or a place action may later take the
// action button (each can be taken again).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "demodata/arrival_places.h"
#include "demodata/demo_rom_fixture.h"
#include "demodata/standing_places.h"
#include "demodata/use_places.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace {

constexpr int kStartArea = 21;
constexpr int kSinkingArea = 41;  // its routine keeps the hero sinking through the ground
constexpr int kGuardArea = 49;    // its guard sends the hero back to area 48
constexpr int kArea29ExitLeft = 1169, kArea29ExitRight = 1243;

// The object whose use routine opens each locked door: the keys of doors 1 and 3 to 8, and door
// 31, which area 42's gate opens once its stone is used.
const std::map<size_t, uint32_t> kOpeners = {{1, 0x009C70}, {3, 0x009C94}, {4, 0x009CB8},
                                             {5, 0x009CDC}, {6, 0x009D00}, {7, 0x009D24},
                                             {8, 0x009D48}, {31, 0x00A7F6}};

// The keepers that hold the hero back until an object is used: the first block column beyond
// each, and the use routine of the object that lets him by. Area 1's gap in the dark throws him
// back from x 1281 to 1307 until the torch lights it; area 34's troll keeps him from x 113 to 172
// on the side he came from until something is thrown to him; area 47's machine holds him at x
// 826 until the lantern stops it.
struct Keeper {
  int area, column;
  uint32_t opener;
};
const Keeper kKeepers[] = {{1, 41, 0x00A188}, {34, 5, 0x009E8A}, {47, 26, 0x00A85A}};

// The sub-games, by the place that starts them, and the `from` names of their returns among the
// routines' places.
struct Subgame {
  int area, x;
  std::string returns;
};
const Subgame kSubgames[] = {
    {31, 1157, "the sea"}, {16, 100, "the minecart"}, {18, 1773, "archery"}};

// A stretch of an area's ground: its area and first and last block columns.
struct Stretch {
  int area, first, last;
  bool operator<(const Stretch& o) const {
    return std::tie(area, first) < std::tie(o.area, o.first);
  }
  bool operator==(const Stretch& o) const { return area == o.area && first == o.first; }
};

class DemoNoTraps : public DemoRomTest {
 protected:
  enum class Column { kGround, kWayDown, kWall };

  static Column column(const world::Area& a, int c) {
    const int px = c * 32 + 16;
    bool open = true, solid = true;
    for (int py = 168; py < 192; py += 8) open = open && !solidCell(a, px, py);
    for (int py = 0; py < 192; py += 8) solid = solid && solidCell(a, px, py);
    return open ? Column::kWayDown : solid ? Column::kWall : Column::kGround;
  }

  void SetUp() override {
    DemoRomTest::SetUp();
    fresh.emplace(*world, *rom);
    fresh->refresh_hz = 50;
    ASSERT_TRUE(fresh->newGame(0)) << fresh->stopReason;
    for (const world::Area& a : world->areas) {
      std::vector<Stretch>& list = stretches[a.id];
      for (int c = 0; c < a.width; ++c) {
        if (column(a, c) != Column::kGround) continue;
        if (!list.empty() && list.back().last == c - 1 && !keeperAt(a.id, c)) {
          list.back().last = c;
        } else {
          list.push_back({a.id, c, c});
        }
      }
    }
  }

  // Whether a keeper stands at the left of block column c of an area.
  static bool keeperAt(int area, int c) {
    return std::any_of(std::begin(kKeepers), std::end(kKeepers),
                       [&](const Keeper& k) { return k.area == area && k.column == c; });
  }

  // The stretch the hero stands on at x in an area (the nearest one where he lands in a wall).
  Stretch at(int area, int64_t x) const {
    const auto found = stretches.find(area);
    if (found == stretches.end() || found->second.empty()) return {area, -1, -1};
    const int c = static_cast<int>(x / 32);
    Stretch best = found->second.front();
    int distance = 1 << 30;
    for (const Stretch& s : found->second) {
      const int d = c < s.first ? s.first - c : c > s.last ? c - s.last : 0;
      if (d < distance) {
        distance = d;
        best = s;
      }
    }
    return best;
  }

  // Where the hero comes out when he leaves an area at x by one of a pair of exits: the first
  // up to its threshold, the second from its threshold on, none between or to the same area.
  void exitAt(int area, const std::array<world::Exit, 2>& exits, int64_t x, int64_t arrivalX,
              std::vector<Stretch>& out) const {
    const world::Exit* e = x <= exits[0].threshold   ? &exits[0]
                           : x >= exits[1].threshold ? &exits[1]
                                                     : nullptr;
    if (e == nullptr || e->area == area || world->area(e->area) == nullptr) return;
    out.push_back(at(e->area, arrivalX < 0 ? e->x : arrivalX));
  }

  // A ledge at y 56 or higher with room above it between two x: a jump from it leaves the area.
  static bool highLedge(const world::Area& a, int from, int to) {
    for (int px = from; px <= to; px += 8) {
      for (int py = 8; py <= 56; py += 8) {
        bool room = true;
        for (int above = py - 24; above < py; above += 8) room = room && !solidCell(a, px, above);
        if (solidCell(a, px, py) && room) return true;
      }
    }
    return false;
  }

  // Where a stretch leads, with the openers in `held`; through the sub-games too with `subgames`.
  std::vector<Stretch> links(const Stretch& s, const std::set<uint32_t>& held,
                             bool subgames = true) const {
    std::vector<Stretch> out;
    const world::Area& a = *world->area(s.area);
    const int left = s.first * 32, right = s.last * 32 + 31;
    for (size_t i = 0; i < world->doors.size(); ++i) {
      const world::Door& d = world->doors[i];
      const int middle = d.rect[0] + d.rect[2] / 2;
      if (d.area != s.area || middle < left || middle > right) continue;
      if (locked(i)) {
        const auto opener = kOpeners.find(i);
        if (opener == kOpeners.end() || held.count(opener->second) == 0) continue;
      }
      out.push_back(at(d.target, d.x));
    }
    // The ways down beside the stretch; one a block wide is strided over onto the next stretch.
    for (const int c : {s.first - 1, s.last + 1}) {
      if (c < 0 || c >= a.width || column(a, c) != Column::kWayDown) continue;
      const int x = c * 32 + 8;
      if (s.area == 29 && x + 20 >= kArea29ExitLeft && x <= kArea29ExitRight) {
        std::array<world::Exit, 2> rom29;
        for (uint32_t k = 0; k < 2; ++k) {
          const uint32_t e = demoplaces::kArea29Exits + 8 * k;
          rom29[k] = world::Exit{static_cast<int16_t>(rom->readSignedWord(e)),
                                 static_cast<int16_t>(rom->readSignedWord(e + 2)),
                                 static_cast<int16_t>(rom->readSignedWord(e + 4)),
                                 static_cast<int16_t>(rom->readSignedWord(e + 6))};
        }
        exitAt(s.area, rom29, kArea29ExitLeft, -1, out);
        exitAt(s.area, rom29, kArea29ExitRight, -1, out);
      } else {
        exitAt(s.area, a.exits_bottom, x, x, out);
      }
      const int beyond = c == s.first - 1 ? c - 1 : c + 1;
      if (beyond >= 0 && beyond < a.width && column(a, beyond) == Column::kGround) {
        out.push_back(at(s.area, beyond * 32));
      }
    }
    // The stretch beyond a keeper, once what lets the hero by is held.
    for (const Keeper& k : kKeepers) {
      if (k.area != s.area || held.count(k.opener) == 0) continue;
      if (s.last == k.column - 1) out.push_back(at(s.area, k.column * 32));
      if (s.first == k.column) out.push_back(at(s.area, (k.column - 1) * 32));
    }
    if (s.area == kSinkingArea) exitAt(s.area, a.exits_bottom, left, left, out);
    for (int k = 0; k < 2; ++k) {
      const world::Exit& e = a.exits_top[static_cast<size_t>(k)];
      const int from = k == 0 ? left : std::max<int>(left, e.threshold);
      const int to = k == 0 ? std::min<int>(right, e.threshold) : right;
      if (e.area != s.area && from <= to && highLedge(a, from, to)) {
        exitAt(s.area, a.exits_top, from, -1, out);
      }
    }
    for (const world::Edge& e : world->edges) {
      if (e.area != s.area) continue;
      if (s.first == 0) out.push_back(at(e.left.area, e.left.x));
      if (s.last == a.width - 1 && e.right.threshold < a.width * 32) {
        out.push_back(at(e.right.area, e.right.x));
      }
    }
    for (const Subgame& g : kSubgames) {
      if (!subgames || g.area != s.area || !(at(g.area, g.x) == s)) continue;
      for (const demoplaces::Place& p : demoplaces::kRoutinePlaces) {
        if (p.from.rfind(g.returns, 0) == 0) out.push_back(at(static_cast<int>(p.area), p.x));
      }
    }
    if (s.area == kGuardArea) {
      for (const demoplaces::Place& p : demoplaces::kRoutinePlaces) {
        if (p.from == "area 49's guard") out.push_back(at(static_cast<int>(p.area), p.x));
      }
    }
    return out;
  }

  // The stretches reached from one, taking every opener that lies on them but those `withheld`
  // (the ways a player has left shut), with the openers `used` already; through the sub-games'
  // returns too with `subgames`.
  std::set<Stretch> search(const Stretch& from, const std::set<uint32_t>& withheld = {},
                           const std::set<uint32_t>& used = {}, bool subgames = true) const {
    std::set<Stretch> seen = {from};
    std::set<uint32_t> held = used;
    bool grew = true;
    while (grew) {
      grew = false;
      for (const Stretch& s : std::set<Stretch>(seen)) {
        for (int n = 0; n < kObjectEntries; ++n) {
          const ObjectRecord o = object(n);
          if (o.area == s.area && o.x >= s.first * 32 && o.x < s.last * 32 + 32 &&
              withheld.count(o.routine) == 0 && held.insert(o.routine).second) {
            grew = true;
          }
        }
        for (const Stretch& to : links(s, held, subgames)) grew = seen.insert(to).second || grew;
      }
    }
    return seen;
  }

  // Whether from a stretch the near side of a keeper (the stretch `home`) is reached on foot with
  // its opener left unused, whichever of the other keepers' openers a player has used before
  // (each set and unset) and the rest lying where they lie.
  bool wayBackOnFoot(const Stretch& from, const Stretch& home, const Keeper& shut) const {
    std::vector<uint32_t> others;
    for (const Keeper& k : kKeepers) {
      if (k.opener != shut.opener) others.push_back(k.opener);
    }
    for (size_t mask = 0; mask < (size_t{1} << others.size()); ++mask) {
      std::set<uint32_t> used;
      for (size_t k = 0; k < others.size(); ++k) {
        if ((mask >> k & 1) != 0) used.insert(others[k]);
      }
      if (search(from, {shut.opener}, used, false).count(home) == 0) return false;
    }
    return true;
  }

  // Every arrival: the world's and the routines' restart points, and the landing under each way
  // down.
  std::vector<demoplaces::Place> arrivals() const {
    std::vector<demoplaces::Place> places = demoplaces::dataPlaces(*world, *rom);
    places.insert(places.end(), std::begin(demoplaces::kRoutinePlaces),
                  std::end(demoplaces::kRoutinePlaces));
    for (const world::Area& a : world->areas) {
      for (int c = 0; c < a.width; ++c) {
        if (column(a, c) != Column::kWayDown) continue;
        std::vector<Stretch> below;
        exitAt(a.id, a.exits_bottom, c * 32 + 8, c * 32 + 8, below);
        for (const Stretch& s : below) {
          places.push_back({s.area, c * 32 + 8, 1, "the way down of area " + std::to_string(a.id)});
        }
      }
    }
    return places;
  }

  // ---- The places played in the simulation ----

  // A new game with the hero put at (x, y) in an area; with `open`, every lock and every
  // puzzle's way open (area 29's trap floor, area 47's machine stopped, area 34's troll gone).
  sim::Simulation placed(int area, int64_t x, int64_t y, bool open) const {
    sim::Simulation game = *fresh;
    if (open) openEverything(game);
    EXPECT_TRUE(game.teleport(area, x, y)) << game.stopReason;
    return game;
  }

  static void openEverything(sim::Simulation& game) {
    game.door_locks = 0;
    game.flag_82d9 = 0xFF;
    game.flag_82f8 = 0xFF;
    game.troll_x = 200;
  }

  // The tops of block column c where the hero can stand: a solid cell under 24 open pixels.
  static std::vector<int> tops(const world::Area& a, int c) {
    std::vector<int> out;
    const int px = c * 32 + 16;
    for (int py = 24; py < 192; py += 8) {
      if (solidCell(a, px, py) && !solidCell(a, px, py - 8) && !solidCell(a, px, py - 16) &&
          !solidCell(a, px, py - 24)) {
        out.push_back(py);
      }
    }
    return out;
  }

  // Whether the hero's box at (x, y) is clear of the area's solid cells at the points his head
  // and feet probe (the walk's probes, 5 and 19 pixels in, may stand in a wall beside him).
  static bool boxFree(const world::Area& a, int64_t x, int64_t y) {
    for (const int64_t dx : {6, 14, 18}) {
      for (const int64_t dy : {0, 10, 20}) {
        if (solidCell(a, static_cast<int>(x + dx), static_cast<int>(y + dy))) return false;
      }
    }
    return true;
  }

  // Plays `ticks` V-blanks with one pad; stops early when the area changes or the game stops.
  static void play(sim::Simulation& game, uint8_t pad, int ticks, int64_t& tick) {
    const int64_t area = game.area;
    for (int k = 0; k < ticks && game.area == area && game.stopReason.empty(); ++k) {
      game.step(pad, ++tick);
    }
  }

  // A jump with `toward` held from the start (after a walk of `runUp` V-blanks that way), until
  // he stands again; then he stands still for half a second.
  static void jump(sim::Simulation& game, uint8_t toward, int runUp, int64_t& tick) {
    play(game, toward, runUp, tick);
    const int64_t area = game.area;
    for (int k = 0; k < 120 && game.area == area && game.stopReason.empty(); ++k) {
      game.step(static_cast<uint8_t>(toward | sim::kPadC), ++tick);
      if (k > 4 && game.jump == 0 && game.air == 0) break;
    }
    play(game, 0, 25, tick);
  }

  static bool dead(const sim::Simulation& game, int64_t lives) {
    return game.dying != 0 || game.lives != lives || !game.stopReason.empty();
  }

  // The places the hero stands at that he walks and jumps to, everything open, from where he
  // arrives in each area: first without a sub-game (through a door, over an edge, by a way down,
  // at a restart point), then from the sub-games' returns too. Searched place after place with a
  // player's moves (short and long walks, a jump in place, standing and running jumps either
  // way), each ending where he stands again.
  using PlaceSet = std::set<std::tuple<int, int64_t, int64_t>>;
  struct Reached {
    PlaceSet onFoot;  // without a sub-game
    PlaceSet all;
  };
  Reached reachedPlaces(const std::vector<standing::Place>& places) const {
    std::map<int, std::vector<const standing::Place*>> byArea;
    for (const standing::Place& p : places) byArea[p.area].push_back(&p);
    // The place the hero stands at in `game`, if one of them.
    const auto placeOf = [&](const sim::Simulation& game) -> const standing::Place* {
      if (game.air != 0 || game.settled == 0 || game.dying != 0) return nullptr;
      const auto found = byArea.find(static_cast<int>(game.area));
      if (found == byArea.end()) return nullptr;
      for (const standing::Place* p : found->second) {
        if (p->y == game.heroY() && game.heroX() >= p->x - 4 && game.heroX() < p->x + 4) return p;
      }
      return nullptr;
    };
    PlaceSet reached;
    std::vector<const standing::Place*> todo;
    const auto reach = [&](const sim::Simulation& game) {
      const standing::Place* p = placeOf(game);
      if (p != nullptr && reached.insert({p->area, p->x, p->y}).second) todo.push_back(p);
    };
    struct Move {
      uint8_t way;
      int walk;    // V-blanks of walking first
      bool jumps;  // then a jump that way
    };
    const Move moves[] = {{sim::kPadLeft, 6, false},
                          {sim::kPadRight, 6, false},
                          {sim::kPadLeft, 24, false},
                          {sim::kPadRight, 24, false},
                          {0, 0, true},
                          {sim::kPadLeft, 0, true},
                          {sim::kPadRight, 0, true},
                          {sim::kPadLeft, 16, true},
                          {sim::kPadRight, 16, true}};
    const auto search = [&]() {
      while (!todo.empty()) {
        const standing::Place* p = todo.back();
        todo.pop_back();
        sim::Simulation from = standing::putDown(*fresh, p->area, p->x, p->y);
        openEverything(from);
        for (const Move& m : moves) {
          sim::Simulation game = from;
          int64_t tick = 0;
          if (m.jumps) {
            jump(game, m.way, m.walk, tick);
          } else {
            play(game, m.way, m.walk, tick);
            play(game, 0, 30, tick);
          }
          if (game.area == p->area) reach(game);
        }
        // Off the ground's end, on across what lies beyond (a lake swum with a stroke every few
        // V-blanks, a gap hopped).
        for (const uint8_t way : {sim::kPadLeft, sim::kPadRight}) {
          if (way == sim::kPadLeft ? !p->left : !p->right) continue;
          sim::Simulation game = from;
          int64_t tick = 0;
          for (int k = 0; k < 240 && game.area == p->area && game.stopReason.empty(); ++k)
            game.step(static_cast<uint8_t>(way | (k % 8 == 0 ? sim::kPadC : 0)), ++tick);
          play(game, 0, 40, tick);
          if (game.area == p->area) reach(game);
        }
      }
    };
    Reached out;
    for (const bool subgames : {false, true}) {
      for (const demoplaces::Place& a : arrivals()) {
        const bool returns =
            std::any_of(std::begin(kSubgames), std::end(kSubgames),
                        [&a](const Subgame& g) { return a.from.rfind(g.returns, 0) == 0; });
        if (returns != subgames || world->area(static_cast<int>(a.area)) == nullptr) continue;
        sim::Simulation game = placed(static_cast<int>(a.area), a.x, a.y, true);
        int64_t tick = 0;
        play(game, 0, 60, tick);
        reach(game);
      }
      search();
      (subgames ? out.all : out.onFoot) = reached;
    }
    return out;
  }

  std::optional<sim::Simulation> fresh;  // a new game

  std::map<int, std::vector<Stretch>> stretches;
};

TEST_F(DemoNoTraps, EveryArrivalHasAWayBackToTheStart) {
  sim::Simulation game(*world, *rom);
  ASSERT_TRUE(game.newGame(0)) << game.stopReason;
  const Stretch start = at(kStartArea, game.heroX());
  const std::vector<demoplaces::Place> places = arrivals();
  EXPECT_GT(places.size(), 100u);
  std::map<int, std::set<std::string>> traps;
  for (const demoplaces::Place& p : places) {
    if (world->area(static_cast<int>(p.area)) == nullptr) continue;
    const std::set<Stretch> reached = search(at(static_cast<int>(p.area), p.x));
    if (reached.count(start) != 0) continue;
    std::set<int> areas;
    for (const Stretch& s : reached) areas.insert(s.area);
    std::string within;
    for (const int id : areas) {
      if (!within.empty()) within += ' ';
      within += std::to_string(id);
    }
    traps[static_cast<int>(p.area)].insert("x " + std::to_string(p.x) + " from " + p.from +
                                           " (reaches only areas " + within + ")");
  }
  for (const auto& [area, from] : traps) {
    std::string list;
    for (const std::string& f : from) list += "\n  " + f;
    ADD_FAILURE() << "area " << area << " is a trap: no way back to the start from" << list;
  }
  EXPECT_FALSE(rom->readFailed());
}

// The hero leaves an area's width only through an edge exit. Put at each edge of every area at
// every height his box fits in (where he then stands or lands), walking and then jumping towards
// the edge keeps him inside the area's pixel width on every side that no edge record leads off.
TEST_F(DemoNoTraps, TheHeroLeavesAnAreasWidthOnlyThroughAnEdgeExit) {
  int sides = 0;
  for (const world::Area& a : world->areas) {
    const int64_t width = int64_t{a.width} * 32;
    const world::Edge* edge = nullptr;
    for (const world::Edge& e : world->edges) {
      if (e.area == a.id && edge == nullptr) edge = &e;
    }
    for (const bool left : {true, false}) {
      if (edge != nullptr &&
          (left ? edge->left.threshold > 0 : edge->right.threshold < width - 20)) {
        continue;  // the edge record takes him on
      }
      ++sides;
      const int64_t x = left ? 2 : width - 22;
      const uint8_t toward = left ? sim::kPadLeft : sim::kPadRight;
      std::set<std::pair<int64_t, int64_t>> stood;
      for (int64_t y = 0; y <= 168; y += 8) {
        if (!boxFree(a, x, y)) continue;
        sim::Simulation game = placed(a.id, x, y, false);
        int64_t tick = 0;
        play(game, 0, 40, tick);
        if (game.area != a.id || !stood.insert({game.heroX(), game.heroY()}).second) continue;
        const int64_t from = game.heroY();
        bool out = false;
        for (int k = 0; k < 160 && game.area == a.id && game.stopReason.empty() && !out; ++k) {
          game.step(k < 80 ? toward : static_cast<uint8_t>(toward | sim::kPadC), ++tick);
          out = game.area == a.id && (game.heroX() < 0 || game.heroX() > width - 20);
        }
        if (out) {
          ADD_FAILURE() << "area " << a.id << ": the hero standing at x " << x << ", y " << from
                        << " walks off the map's " << (left ? "left" : "right")
                        << " edge, where no edge exit leads";
          break;
        }
      }
    }
  }
  EXPECT_GT(sides, 60);
}

// Ground that sinks the hero lies over a way down within the area. Which ground sinks is found
// by standing on every top of every area's block columns, the area routines running: where one
// keeps him sinking, he goes on through the floor and out of the area within a minute.
TEST_F(DemoNoTraps, GroundThatSinksTheHeroLiesOverAWayDown) {
  int sinking = 0;
  for (const world::Area& a : world->areas) {
    std::string over;
    for (int c = 0; c < a.width; ++c) {
      for (const int top : tops(a, c)) {
        sim::Simulation game = placed(a.id, c * 32 + 6, top - 24, false);
        int64_t tick = 0;
        play(game, 0, 4, tick);
        if (game.sinking == 0 || game.area != a.id) continue;
        ++sinking;
        play(game, 0, 3000, tick);
        if (game.area == a.id) {
          over += " x " + std::to_string(c * 32) + ".." + std::to_string(c * 32 + 31) + " (y " +
                  std::to_string(top) + ")";
        }
      }
    }
    if (!over.empty()) {
      ADD_FAILURE() << "area " << a.id << ": ground that sinks the hero lies over no way down at"
                    << over;
    }
  }
  EXPECT_GT(sinking, 10);
}

// A keeper is passed only with what lets the hero by, or else the way back needs it no more than
// the way there: no place a jump reaches past a keeper before its opener is used is left only by a
// death or a sub-game won. From every place he stands within six blocks of a keeper, its opener
// unused, jumps towards it with run-ups of every even length up to 32 V-blanks find where he lands
// beyond it alive; from each such place, walks and jumps either way (with run-ups), place after
// place, must bring him alive back to the near side, or out of the area or a block clear of the
// keeper on the far side, from where the search of the stretches finds the near side again with
// that opener still unused and no sub-game played, whichever of the other keepers' openers are
// used (each both ways). The locked doors need no such search: the game passes no one through
// a locked door, so their ways are shut until their keys are used.
TEST_F(DemoNoTraps, NoPlaceAJumpReachesPastAKeeperIsLeftOnlyByADeath) {
  constexpr int kReach = 6;       // block columns either side of a keeper the jumps start from
  constexpr size_t kPlaces = 60;  // places searched from each landing
  const std::vector<standing::Place> places = standing::standingPlaces(*world, *fresh);
  for (const Keeper& k : kKeepers) {
    const world::Area& a = *world->area(k.area);
    const int64_t edge = int64_t{k.column} * 32;
    for (const bool fromLeft : {true, false}) {
      // The near side: the hero's box a block clear of the keeper's column edge; beyond: his
      // middle past it.
      const auto nearSide = [&](int64_t hx) {
        return fromLeft ? hx + 20 <= edge - 32 : hx >= edge + 32;
      };
      const auto clear = [&](int64_t hx) {
        return fromLeft ? hx + 10 >= edge + 32 : hx + 10 < edge - 32;
      };
      const auto beyond = [&](int64_t hx) {
        return fromLeft ? hx + 10 >= edge - 8 : hx + 10 < edge + 8;
      };
      const uint8_t toward = fromLeft ? sim::kPadRight : sim::kPadLeft;
      std::map<std::pair<int64_t, int64_t>, std::pair<sim::Simulation, int64_t>> landings;
      for (const standing::Place& p : places) {
        const int c = p.column / 32;
        if (p.area != a.id || (fromLeft ? c < k.column - 1 - kReach || c >= k.column
                                        : c < k.column || c > k.column + kReach)) {
          continue;
        }
        for (int runUp = 0; runUp <= 32; runUp += 2) {
          sim::Simulation game = placed(a.id, p.x, p.y, false);
          int64_t tick = 0;
          play(game, 0, 20, tick);
          const int64_t lives = game.lives;
          if (game.area != a.id || !nearSide(game.heroX()) || dead(game, lives)) continue;
          const int64_t from = game.heroX();
          jump(game, toward, runUp, tick);
          if (game.area == a.id && !dead(game, lives) && beyond(game.heroX())) {
            landings.emplace(std::make_pair(game.heroX(), game.heroY()),
                             std::make_pair(game, from));
          }
        }
      }
      const Stretch home = at(a.id, fromLeft ? edge - 64 : edge + 32);
      for (const auto& [place, landing] : landings) {
        std::set<std::pair<int, int>> shutOut;  // stretches reached with no way back on foot
        std::vector<sim::Simulation> queue = {landing.first};
        std::set<std::pair<int64_t, int64_t>> seen = {place};
        bool out = false;
        for (size_t i = 0; i < queue.size() && !out && seen.size() <= kPlaces; ++i) {
          for (const uint8_t pad : {sim::kPadLeft, sim::kPadRight, uint8_t{0}}) {
            for (const int runUp : {-1, 0, 8, 16}) {
              if (out || (pad == 0 && runUp != 0)) continue;
              sim::Simulation game = queue[i];
              const int64_t lives = game.lives;
              int64_t tick = 0;
              if (runUp < 0) {
                play(game, pad, 16, tick);
                play(game, 0, 25, tick);
              } else {
                jump(game, pad, runUp, tick);
              }
              if (dead(game, lives)) continue;
              if (game.area == a.id && nearSide(game.heroX())) {
                out = true;
              } else if (game.area != a.id || clear(game.heroX())) {
                const Stretch there = at(static_cast<int>(game.area), game.heroX());
                if (wayBackOnFoot(there, home, k)) {
                  out = true;
                } else {
                  shutOut.insert({there.area, there.first * 32});
                }
              } else if (seen.insert({game.heroX(), game.heroY()}).second) {
                queue.push_back(game);
              }
            }
          }
        }
        if (!out) {
          std::string beyond;
          for (const auto& [area, x] : shutOut) {
            beyond += " area " + std::to_string(area) + " x " + std::to_string(x) + ";";
          }
          ADD_FAILURE() << "area " << a.id << ": a jump from x " << landing.second
                        << " lands the hero at x " << place.first << ", y " << place.second
                        << " past the keeper at x " << edge << " before it is opened"
                        << ", from where every move but a death keeps him there (" << seen.size()
                        << " places tried)"
                        << (beyond.empty() ? std::string()
                                           : " or leads only where the way back needs the keeper "
                                             "opened or a sub-game won:" +
                                                 beyond);
        }
      }
    }
  }
}

// No object comes to lie where it cannot be taken again. The action button lets go of the front
// object only where no lift, door or place action takes the press first; but a locked door opens
// and a place action may start later, and then the press there takes the door or the action
// instead of the object. So wherever an object can be let go with the locks and the puzzles as at
// the start or all open, it is picked up again with everything open, from where it was let go or
// from beside it on the same ground (within the pick-up's reach, 13 pixels either side): played
// at every place the hero touches a door from, and at every place he stands at (ground, ledges,
// wall tops) that he walks and jumps to from an arrival, a sub-game's return included. And the
// place it is taken again from is one he walks and jumps to without a sub-game: what he lets go
// where only a won sub-game puts him would be lost.
TEST_F(DemoNoTraps, NoObjectComesToLieWhereItCannotBeTakenAgain) {
  constexpr uint32_t kLiesWherePut = 0x009C06;  // the use routine of an object that does nothing
  constexpr int64_t kReach = 13;
  int64_t carried = -1;
  for (int n = 0; n < kObjectEntries && carried < 0; ++n) {
    if (object(n).routine == kLiesWherePut) carried = n;
  }
  ASSERT_GE(carried, 0);
  const size_t at = static_cast<size_t>(carried) * sim::object::kRecordBytes;
  // Lets go of the object at a place; its x and y when it then lies in the area.
  const auto letGo = [&](int area, int64_t x, int64_t y, bool open,
                         sim::Simulation& game) -> std::optional<std::pair<int64_t, int64_t>> {
    game = placed(area, x, y, open);
    int64_t tick = 0;
    play(game, 0, 20, tick);
    if (game.area != area || game.air != 0 || game.heroX() != x || game.heroY() != y) {
      return std::nullopt;  // not a place he stands at
    }
    game.giveObject(carried);
    play(game, sim::kPadB, 2, tick);
    play(game, 0, 40, tick);
    if (game.area != area || game.readSignedWordAt(game.objects, at) != area) return std::nullopt;
    return std::make_pair(game.readSignedWordAt(game.objects, at + sim::object::kX),
                          game.readSignedWordAt(game.objects, at + sim::object::kY));
  };
  // Whether the hero, everything open, picks the object up again from some place within reach
  // of where he let it go: false when the press went to something else (a door, a place action)
  // wherever he stood, none when a creature or a danger got at him each time.
  const auto takenAgain = [&](sim::Simulation game, int area, int64_t x,
                              int64_t y) -> std::optional<bool> {
    openEverything(game);
    std::optional<bool> taken;
    for (int64_t step = 0; step <= 2 * kReach; ++step) {
      const int64_t d = step % 2 == 0 ? step / 2 : -(step + 1) / 2;
      sim::Simulation again = game;
      if (!again.teleport(area, x + d, y)) continue;
      int64_t tick = 0;
      play(again, 0, 20, tick);
      play(again, sim::kPadB, 2, tick);
      play(again, 0, 40, tick);
      if (again.area == area && again.readSignedWordAt(again.objects, at) == -1) return true;
      const bool hurt = again.stun != 0 || again.dying != 0 || again.lives != game.lives;
      if (again.area != area || (!hurt && again.heroX() == x + d && again.heroY() == y)) {
        taken = false;
      }
    }
    return taken;
  };
  struct Spot {
    int area;
    int64_t x, y;
    std::string what;
  };
  std::vector<Spot> spots;
  for (size_t i = 0; i < world->doors.size(); ++i) {
    const world::Door& d = world->doors[i];
    if (world->area(d.area) == nullptr) continue;
    for (int64_t x = d.rect[0] - 19; x < d.rect[0] + d.rect[2]; ++x) {
      spots.push_back({d.area, x, d.rect[1] + d.rect[3] - 24, "door " + std::to_string(i)});
    }
  }
  const std::vector<standing::Place> places = standing::standingPlaces(*world, *fresh);
  const Reached reached = reachedPlaces(places);
  for (const standing::Place& p : places) {
    if (reached.all.count({p.area, p.x, p.y}) != 0)
      spots.push_back({p.area, p.x, p.y, "a place he stands at"});
  }
  // Whether the hero reaches a place on foot from where the object, lying at (x, y), is in reach.
  const auto reachable = [&](int area, int64_t x, int64_t y) {
    for (int64_t d = -kReach - 4; d <= kReach + 4; ++d) {
      if (reached.onFoot.count({area, x + d, y}) != 0) return true;
    }
    return false;
  };
  int64_t letGoes = 0;
  std::map<std::pair<int, std::string>, std::vector<int64_t>> lost, cutOff;
  for (const Spot& spot : spots) {
    for (const bool open : {false, true}) {
      sim::Simulation game = *fresh;
      const auto lying = letGo(spot.area, spot.x, spot.y, open, game);
      if (!lying) continue;
      ++letGoes;
      const std::string what = spot.what + (open ? "" : ", everything as at the start");
      if (takenAgain(game, spot.area, lying->first - 2, lying->second - 8) == false) {
        lost[{spot.area, what}].push_back(lying->first - 2);
      } else if (!reachable(spot.area, lying->first - 2, lying->second - 8)) {
        cutOff[{spot.area, what}].push_back(lying->first - 2);
      }
    }
  }
  EXPECT_GT(letGoes, 1000);
  EXPECT_GT(reached.onFoot.size(), places.size() / 2);
  const auto report = [](const auto& found, const char* why) {
    for (const auto& [where, xs] : found) {
      std::string list;
      for (const int64_t x : xs) {
        list += ' ';
        list += std::to_string(x);
      }
      ADD_FAILURE() << "area " << where.first << " (" << where.second
                    << "): an object let go by the hero at x" << list << why;
    }
  };
  report(cutOff, " lies where no walk or jump leads but from a sub-game's return");
  report(lost, " cannot be taken again once everything is open");
}

// Every object a use routine waits for is let go with the button where the routine takes it,
// from some place the hero stands (or swims) at with his box in the routine's place: no place
// action, door, lift or board takes the press first, and the routine does what it is for. Checked
// over every routine and every object that bears it.
TEST_F(DemoNoTraps, EveryObjectIsLetGoWhereItsRoutineTakesIt) {
  for (const useplaces::TakenAt& t : useplaces::kTakenAt) {
    std::vector<int> bearers;
    for (int n = 0; n < kObjectEntries; ++n) {
      if (object(n).routine == t.routine) bearers.push_back(n);
    }
    EXPECT_FALSE(bearers.empty()) << "no object bears the routine of " << t.what;
    const world::Area* a = world->area(t.area);
    ASSERT_NE(a, nullptr) << t.what;
    const auto [px, py, pw, ph] = useplaces::placeOf(*rom, t);
    for (const int n : bearers) {
      bool taken = false;
      int within = 0;
      for (int64_t x = px - 19; x < px + pw && !taken; ++x) {
        // Where he stands with his box in the place; where he stands nowhere in it (under
        // water, where he swims), every height of the place.
        std::vector<int64_t> heights;
        for (const int top : standing::standingTops(*a, static_cast<int>(x) + 10)) {
          const int64_t y = top - standing::kHeroSize;
          if (y < py + ph && y + standing::kHeroSize > py) heights.push_back(y);
        }
        if (heights.empty()) {
          for (int64_t y = py - 16; y < py + ph - 8; y += 8) heights.push_back(y);
        }
        for (const int64_t y : heights) {
          // Let go as soon as he is there: before anything of the area comes to him.
          sim::Simulation game = *fresh;
          if (!game.teleport(t.area, x, y)) continue;
          int64_t tick = 0;
          play(game, 0, 1, tick);
          if (!game.stopReason.empty() || game.area != t.area || game.heroX() != x) continue;
          ++within;
          if (t.before != nullptr) t.before(game);
          game.giveObject(n);
          play(game, sim::kPadB, 2, tick);
          play(game, 0, 40, tick);
          if (game.stopReason.empty() && t.done(game)) {
            taken = true;
            break;
          }
        }
      }
      EXPECT_TRUE(taken) << "object " << n << " let go at " << t.what << " in area " << t.area
                         << " is not taken there from any of the " << within
                         << " places the hero stands at in it";
    }
  }
}

// Where the routines set an object down (src/sim's use and area routines): in the routine's area;
// x < 0 keeps the object's own x. Most of these routines move an object that waits out of play
// (put aside, or below the area) and change only its place, not its area: such an object waits in
// the routine's own area, or else one a player carried elsewhere first would be set down there,
// anywhere. Area 18's routine moves the object let go there itself. Left out: area 17's lever,
// which holds object 38 at (1465, 49) until it turns and uses it up, and the moves out of an area's
// width (area 11's place sends object 59 to x 4000, area 34's troll takes object 29 at x 1000): out
// of play, as used up.
struct SetDown {
  int object, area;
  int x, y;
  bool waits;  // the object waits out of play in `area` until the routine sets it down
  const char* by;
  void (*done)(sim::Simulation&);  // the state the routine leaves, where it matters
};
constexpr SetDown kSetDowns[] = {
    {26, 0, -1, 160, true, "area 0's figure woken with object 27 ($009E3C)", nullptr},
    {60, 0, -1, 160, true, "area 0's figure given object 44 ($00A542)", nullptr},
    {48, 26, 151, 160, true, "area 26's figure woken with object 47 ($00A37E)", nullptr},
    {56, 27, 263, 144, true, "the candle let go in area 27 ($00A6AC)", nullptr},
    {52, 22, 267, 136, true, "the pantry key let go at the kitchen's board ($00A6F4)",
     [](sim::Simulation& g) { g.flag_82e9 = 0xFF; }},
    {23, 28, 235, 160, true, "area 28's machine at work, its passage open",
     [](sim::Simulation& g) {
       g.w825a = 1;
       g.flag_82cd = 0xFF;
       g.flag_82da = 0xFF;
     }},
    {43, 18, 1727, 112, false, "its routine in area 18 ($00A4FE)",
     [](sim::Simulation& g) { g.flag_82db = 0xFF; }},
};

// Every object a routine sets down without its area waits out of play in the routine's area until
// then, so that no player can take it first and have it set down in another area.
TEST_F(DemoNoTraps, EveryObjectARoutineSetsDownWaitsInThatRoutinesArea) {
  for (const SetDown& s : kSetDowns) {
    if (!s.waits) continue;
    const ObjectRecord o = object(s.object);
    EXPECT_TRUE(o.area == s.area && !inPlay(o))
        << "object " << s.object << ", set down by " << s.by << ", starts in area " << o.area
        << " at (" << o.x << ", " << o.y << "), not out of play in area " << s.area;
  }
}

// Every object is taken with the action button where it lies, whatever the player holds out
// (nothing, or any other object): where it starts and wherever a routine sets it down, from some
// place the hero stands at within the pick-up's reach, where no lift, door, board or place action
// takes the press first. (Area 41's ground sinks the hero slowly: there he presses it as he
// stands on the ground, sinking.)
TEST_F(DemoNoTraps, EveryObjectIsTakenWhereItLiesWhateverIsHeldOut) {
  struct Lying {
    int object, area;
    int64_t x, y;
    std::string where;
    void (*done)(sim::Simulation&) = nullptr;
  };
  std::vector<Lying> lying;
  for (int n = 0; n < kObjectEntries; ++n) {
    const ObjectRecord o = object(n);
    if (!inPlay(o)) continue;
    lying.push_back({n, o.area, o.x, o.y, "where it starts"});
  }
  for (const SetDown& s : kSetDowns) {
    const ObjectRecord o = object(s.object);
    ASSERT_NE(world->area(s.area), nullptr) << "object " << s.object;
    lying.push_back(
        {s.object, s.area, s.x < 0 ? o.x : s.x, s.y, std::string("set down by ") + s.by, s.done});
  }
  int64_t presses = 0;
  for (const Lying& l : lying) {
    const size_t at = sim::object::at(l.object, 0);
    sim::Simulation base = *fresh;
    base.writeWordAt(base.objects, at + sim::object::kArea, l.area);
    base.writeWordAt(base.objects, at + sim::object::kX, l.x);
    base.writeWordAt(base.objects, at + sim::object::kY, l.y);
    if (l.done != nullptr) l.done(base);
    // What is held out: nothing (-1), or any other object.
    std::set<int64_t> notYet = {-1};
    for (int h = 0; h < kObjectEntries; ++h) {
      if (h != l.object) notYet.insert(h);
    }
    // Every x from which the pick-up reaches the object (Simulation::objectAtHero), on every top
    // there with room for the hero.
    const world::Area& a = *world->area(l.area);
    int within = 0;
    for (int64_t x = l.x - 15; x < l.x + 12 && !notYet.empty(); ++x) {
      for (const int top : standing::standingTops(a, static_cast<int>(x) + 10)) {
        const int64_t y = top - standing::kHeroSize;
        if (!(y + 20 > l.y - 3 && y < l.y + 10)) continue;
        const sim::Simulation down = standing::putDown(base, l.area, x, y);
        if (!down.stopReason.empty() || down.area != l.area || down.settled == 0 ||
            down.jump != 0 || down.dying != 0 || down.heroX() != x)
          continue;
        ++within;
        for (auto held = notYet.begin(); held != notYet.end();) {
          sim::Simulation game = down;
          if (*held >= 0) game.giveObject(*held);
          int64_t tick = 0;
          play(game, sim::kPadB, 2, tick);
          play(game, 0, 40, tick);
          ++presses;
          const int64_t where = game.readWordAt(game.objects, at + sim::object::kArea);
          held = where != l.area ? notYet.erase(held) : std::next(held);
        }
      }
    }
    if (notYet.empty()) continue;
    std::string list;
    for (const int64_t h : notYet) {
      list += ' ';
      list += h < 0 ? std::string("nothing") : std::to_string(h);
    }
    ADD_FAILURE() << "object " << l.object << " lying in area " << l.area << " at (" << l.x << ", "
                  << l.y << "), " << l.where << ", is not taken with the button from any of the "
                  << within << " places the hero stands at within reach, holding out:" << list;
  }
  EXPECT_GT(presses, 60 * 60);
}

}  // namespace
