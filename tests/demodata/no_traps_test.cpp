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
// reached: area 1's gap in the dark (the lamp lights it), area 34's troll (something thrown to
// him) and area 47's machine (the lantern stops it). Area 29's trap floor opens by itself.
// world_links_test.cpp walks the doors, ways down, area 20's top exit and the edges with the
// hero, every keeper gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "demodata/arrival_places.h"
#include "demodata/demo_rom_fixture.h"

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
// back from x 1281 to 1307 until the lamp lights it; area 34's troll keeps him from x 113 to 172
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

  // Where a stretch leads, with the openers in `held`.
  std::vector<Stretch> links(const Stretch& s, const std::set<uint32_t>& held) const {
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
      if (g.area != s.area || !(at(g.area, g.x) == s)) continue;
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

  // The stretches reached from one, taking every opener that lies on them.
  std::set<Stretch> search(const Stretch& from) const {
    std::set<Stretch> seen = {from};
    std::set<uint32_t> held;
    bool grew = true;
    while (grew) {
      grew = false;
      for (const Stretch& s : std::set<Stretch>(seen)) {
        for (int n = 0; n < kObjectEntries; ++n) {
          const ObjectRecord o = object(n);
          if (o.area == s.area && o.x >= s.first * 32 && o.x < s.last * 32 + 32 &&
              held.insert(o.routine).second) {
            grew = true;
          }
        }
        for (const Stretch& to : links(s, held)) grew = seen.insert(to).second || grew;
      }
    }
    return seen;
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

}  // namespace
