// A static check of the demo world as a game: from the start in area 21 every area with a map can
// be reached through doors (a locked one only once the object or gate that opens it can be
// reached), usable top and bottom exits, the side edges of areas 34 to 40 and 47, area 29's ROM
// exits and the places the sub-games put the hero back; the objects, the progress flags their
// use routines set and the stars lie in reachable areas; each area is wide enough for the
// positions its routine tests and draws at; no sign stands where the action button takes a door;
// each door's rectangle lies on its drawn arch, and the hero arriving through a door stands
// outside every door of the area he arrives in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo_rom_fixture.h"
#include "demodata/use_places.h"

namespace {

constexpr int kStartArea = 21;
constexpr uint32_t kArea29Exits = 0x1E9C;
constexpr int kAsideX = 0xFFF0;
constexpr int kSinkingArea = 41;  // its routine keeps the hero sinking through the ground

class DemoWorldCheck : public DemoRomTest {
 protected:
  // A bottom exit can be used where a gap of at least 24 pixels lets the hero drop below the
  // floor between x `from` and `to`.
  static bool hasGap(const world::Area& a, int from, int to) {
    int open = 0;
    for (int px = std::max(from, 0); px <= to && px < a.width * 32; px += 8) {
      bool clear = true;
      for (int py = 168; py < 192; py += 8) clear = clear && !solidCell(a, px, py);
      open = clear ? open + 8 : 0;
      if (open >= 24) return true;
    }
    return false;
  }

  // A top exit can be used where the hero stands on something at y 56 or higher up, from where
  // a jump (about 33 pixels) takes him above the area.
  static bool hasHighLedge(const world::Area& a, int from, int to) {
    for (int px = std::max(from, 0); px <= to && px < a.width * 32; px += 8) {
      for (int py = 8; py <= 56; py += 8) {
        bool room = true;
        for (int above = py - 24; above < py; above += 8) room = room && !solidCell(a, px, above);
        if (solidCell(a, px, py) && room) return true;
      }
    }
    return false;
  }

  // The areas an area links to: the exits, edges and ROM exits usable by the hero.
  std::vector<int> exitsOf(const world::Area& a, std::vector<std::string>* faults) const {
    std::vector<int> out;
    const int width = a.width * 32;
    auto take = [&](const std::array<world::Exit, 2>& exits, bool bottom) {
      // The first exit for x up to its threshold, the second from its threshold on.
      const int firstTo = std::min<int>(exits[0].threshold, width - 1);
      const int secondFrom = exits[1].threshold;
      const std::pair<int, int> ranges[2] = {{0, firstTo}, {secondFrom, width - 1}};
      for (int i = 0; i < 2; ++i) {
        const world::Exit& e = exits[static_cast<size_t>(i)];
        if (e.area == a.id || ranges[i].first > ranges[i].second) continue;
        const bool usable =
            bottom ? a.id == kSinkingArea || hasGap(a, ranges[i].first, ranges[i].second)
                   : hasHighLedge(a, ranges[i].first, ranges[i].second);
        if (!usable) {
          if (faults != nullptr) {
            faults->push_back("area " + std::to_string(a.id) + "'s " + (bottom ? "bottom" : "top") +
                              " exit to " + std::to_string(e.area) + " cannot be used");
          }
          continue;
        }
        out.push_back(e.area);
      }
    };
    take(a.exits_top, false);
    take(a.exits_bottom, true);
    for (const world::Edge& e : world->edges) {
      if (e.area != a.id) continue;
      out.push_back(e.left.area);
      out.push_back(e.right.area);
    }
    if (a.id == 29) {
      for (uint32_t k = 0; k < 2; ++k) {
        out.push_back(static_cast<int>(rom->readSignedWord(kArea29Exits + 8 * k + 2)));
      }
    }
    return out;
  }

  // The places the sub-games put the hero back, by the area whose routine starts them.
  static std::vector<int> subgameReturns(int area) {
    switch (area) {
      case 31:
        return {11, 31};  // the sea
      case 16:
        return {16, 11, 10, 19};  // the minecart's exits
      case 45:
        return {45, 18};  // archery
      default:
        return {};
    }
  }

  // The object whose use routine opens each locked door: the keys of doors 1 and 3 to 8, and
  // door 31, which area 42's gate opens once its stone is used.
  // One map for the whole program, so that an iterator into it stays valid.
  static const std::map<int, uint32_t>& openers() {
    static const std::map<int, uint32_t> table{{1, 0x009C70}, {3, 0x009C94}, {4, 0x009CB8},
                                               {5, 0x009CDC}, {6, 0x009D00}, {7, 0x009D24},
                                               {8, 0x009D48}, {31, 0x00A7F6}};
    return table;
  }

  // The areas reachable from the start, opening each locked door once the object that opens
  // it lies in a reachable area.
  std::set<int> reachable() const {
    std::set<int> seen = {kStartArea};
    bool grew = true;
    while (grew) {
      grew = false;
      auto add = [&](int id) {
        if (world->area(id) != nullptr && seen.insert(id).second) grew = true;
      };
      for (const int id : std::set<int>(seen)) {
        const world::Area* a = world->area(id);
        for (const int to : exitsOf(*a, nullptr)) add(to);
        for (const int to : subgameReturns(id)) add(to);
      }
      for (size_t i = 0; i < world->doors.size(); ++i) {
        const world::Door& d = world->doors[i];
        if (seen.count(d.area) == 0) continue;
        if (locked(i)) {
          const auto opener = openers().find(static_cast<int>(i));
          if (opener == openers().end()) continue;
          bool found = false;
          for (int n = 0; n < kObjectEntries; ++n) {
            found = found || (object(n).routine == opener->second && seen.count(object(n).area));
          }
          if (!found) continue;
        }
        add(d.target);
      }
    }
    return seen;
  }
};

TEST_F(DemoWorldCheck, EveryAreaIsReachableFromTheStart) {
  const std::set<int> seen = reachable();
  for (const world::Area& a : world->areas) {
    EXPECT_EQ(seen.count(a.id), 1u) << "area " << a.id << " cannot be reached from area 21";
  }
  EXPECT_FALSE(rom->readFailed());
}

TEST_F(DemoWorldCheck, ExitsLeadElsewhereAndCanBeUsed) {
  std::vector<std::string> faults;
  for (const world::Area& a : world->areas) exitsOf(a, &faults);
  EXPECT_TRUE(faults.empty()) << faults.front();
  // Area 29's ROM exits lead on, not back into area 29.
  for (uint32_t k = 0; k < 2; ++k) {
    const int to = rom->readSignedWord(kArea29Exits + 8 * k + 2);
    EXPECT_NE(to, 29);
    EXPECT_NE(world->area(to), nullptr);
  }
  // The gap under them lies where they are taken (x 1169..1243).
  EXPECT_TRUE(hasGap(*world->area(29), 1169, 1243));
}

TEST_F(DemoWorldCheck, EachLockedDoorHasItsOpenerOnTheWayBeforeIt) {
  for (const auto& [door, routine] : openers()) {
    EXPECT_TRUE(locked(static_cast<size_t>(door))) << "door " << door;
    int holders = 0;
    for (int n = 0; n < kObjectEntries; ++n) holders += object(n).routine == routine ? 1 : 0;
    EXPECT_EQ(holders, 1) << "door " << door;
  }
  // With all of them open the same areas are reached: no opener lies behind its own door.
  EXPECT_EQ(reachable().size(), world->areas.size());
}

TEST_F(DemoWorldCheck, ObjectsLieInReachableAreas) {
  const std::set<int> seen = reachable();
  for (int n = 0; n < kObjectEntries; ++n) {
    const ObjectRecord r = object(n);
    EXPECT_NE(world->area(r.area), nullptr) << "object " << n << " lies in area " << r.area;
    EXPECT_EQ(seen.count(r.area), 1u) << "object " << n;
    if (r.x != kAsideX && world->area(r.area) != nullptr) {
      EXPECT_LT(r.x, world->area(r.area)->width * 32) << "object " << n;
    }
  }
  // Object 23 waits in area 28 until the machine there sets it down; 55 waits in area 43 for
  // the exchange; 49 until area 18 gives it back.
  EXPECT_EQ(object(23).area, 28);
  EXPECT_EQ(object(23).x, kAsideX);
  EXPECT_EQ(object(55).area, 43);
  EXPECT_EQ(object(55).x, kAsideX);
  EXPECT_EQ(object(49).x, kAsideX);
  EXPECT_EQ(object(54).area, 42) << "54 lies before area 43";
}

// Every use routine has an object that lies in an area reachable from the start, and acts in a
// reachable area.
TEST_F(DemoWorldCheck, EveryProgressFlagCanBeSet) {
  const std::set<int> seen = reachable();
  for (const useplaces::TakenAt& t : useplaces::kTakenAt) {
    bool found = false;
    for (int n = 0; n < kObjectEntries; ++n) {
      found = found || (object(n).routine == t.routine && seen.count(object(n).area) == 1);
    }
    EXPECT_TRUE(found) << "no reachable object has the use routine $" << std::hex << t.routine;
    EXPECT_EQ(seen.count(t.area), 1u) << std::hex << t.routine;
  }
}

TEST_F(DemoWorldCheck, EveryStarLiesInAReachableArea) {
  const std::set<int> seen = reachable();
  int stars = 0;
  for (const world::Area& a : world->areas) {
    for (const world::Item& it : a.items) {
      if (it.type != 2) continue;
      ++stars;
      EXPECT_EQ(seen.count(a.id), 1u) << "a star of area " << a.id;
      EXPECT_LT(it.x, a.width * 32) << "a star of area " << a.id;
      EXPECT_FALSE(solidCell(a, it.x + 8, it.y + 8)) << "a star inside a wall of area " << a.id;
    }
  }
  EXPECT_GT(stars, 0);
}

TEST_F(DemoWorldCheck, AreasAreWideEnoughForTheirRoutines) {
  // The rightmost x each routine tests or draws at, and the places the sub-games put the hero
  // back (the sea's and the minecart's in areas 10, 11 and 16, archery's in 18 and 45), plus the
  // hero's or the sprite's width.
  const std::map<int, int> rightmost = {
      {0, 1342 + 96},  {1, 1720 + 24},  {2, 1893 + 24},  {9, 1300 + 20},  {10, 2021 + 20},
      {11, 3024 + 16}, {16, 1475 + 20}, {17, 1478 + 16}, {18, 1773 + 20}, {20, 2821 + 32},
      {26, 357 + 16},  {27, 211 + 16},  {28, 359 + 16},  {29, 1904 + 16}, {30, 1076 + 16},
      {31, 1157 + 20}, {32, 799},       {34, 320},       {35, 320},       {36, 320},
      {37, 320},       {38, 320},       {39, 320},       {40, 320},       {42, 111 + 16},
      {45, 1009 + 20}, {46, 430 + 16},  {47, 949 + 16},  {48, 1194 + 20}, {49, 1348 + 16}};
  for (const auto& [id, x] : rightmost) {
    const world::Area* a = world->area(id);
    ASSERT_NE(a, nullptr) << id;
    EXPECT_GE(a->width * 32, x) << "area " << id;
  }
  // The collision bytes the routines of areas 28, 29, 32 and 48 change lie inside the bitmaps.
  const std::map<int, size_t> lastByte = {{28, 95}, {29, 478}, {32, 298}, {48, 116}};
  for (const auto& [id, at] : lastByte) {
    EXPECT_LT(at, world->area(id)->collision.size()) << "area " << id;
  }
  // What a routine opens is wall to begin with: area 28's passage and area 32's gate.
  EXPECT_TRUE(solidCell(*world->area(28), 240, 120));
  EXPECT_TRUE(solidCell(*world->area(32), 760, 64));
}

TEST_F(DemoWorldCheck, SignsStandClearOfTheDoors) {
  // A sign's foot is the first block after the twenty fixed kinds, its board one of the 42 after
  // it (the single boards and the wide ones' pieces), standing on the foot on the floor or on
  // a step; a hero reading or looking at a sign is more than 40 pixels away from where the action
  // button would take him through a door instead.
  constexpr uint8_t kSignFoot = 20;
  constexpr uint8_t kLastBoard = kSignFoot + 42;
  constexpr int kClear = 40;
  int signs = 0;
  for (const world::Area& a : world->areas) {
    for (size_t column = 0; column < a.map.size(); ++column) {
      for (size_t row = 1; row < a.map[column].size(); ++row) {
        if (a.map[column][row] != kSignFoot) continue;
        const uint8_t board = a.map[column][row - 1];
        EXPECT_TRUE(board > kSignFoot && board <= kLastBoard)
            << "area " << a.id << "'s sign foot at column " << column << " holds up block "
            << int{board};
        ++signs;
        const int left = static_cast<int>(column) * 32;
        for (const world::Door& door : world->doors) {
          if (door.area != a.id) continue;
          const bool clear =
              left + 32 + kClear <= door.rect[0] || door.rect[0] + door.rect[2] + kClear <= left;
          EXPECT_TRUE(clear) << "area " << a.id << "'s sign at x " << left
                             << " stands by the door at x " << door.rect[0];
        }
      }
    }
  }
  EXPECT_GT(signs, 0);
}

TEST_F(DemoWorldCheck, EachDoorsRectangleLiesOnItsArch) {
  // The frame: the door top over the door bottom, the bottom a floor block whose solid half is
  // the floor the rectangle stands on (y 176 in the last row, 144 on a raised floor), its arch
  // spanning x 3..28 of the block; the rectangle lies within a few pixels of the arch (a locked
  // gate's in its middle). The lake halls' doors lie under water, where no frame stands.
  constexpr uint8_t kDoorTop = 8;
  constexpr uint8_t kDoorBottom = 9;
  constexpr uint8_t kDeepWater = 14;
  constexpr int kArchLeft = 3;
  constexpr int kArchRight = 29;
  constexpr int kSlack = 3;
  for (size_t i = 0; i < world->doors.size(); ++i) {
    const world::Door& d = world->doors[i];
    const world::Area* a = world->area(d.area);
    if (a == nullptr) continue;
    const int left = d.rect[0];
    const int right = d.rect[0] + d.rect[2];
    const auto column = static_cast<size_t>((left + right) / 2 / 32);
    ASSERT_LT(column, a->map.size()) << "door " << i;
    if (a->map[column][5] == kDeepWater) continue;
    const int floor = d.rect[1] + d.rect[3];
    EXPECT_TRUE(floor == 176 || floor == 144) << "door " << i << ": rectangle down to y " << floor;
    const auto row = static_cast<size_t>(std::clamp((floor - 16) / 32, 1, 5));
    EXPECT_TRUE(a->map[column][row - 1] == kDoorTop && a->map[column][row] == kDoorBottom)
        << "door " << i << " (area " << d.area << ") has no frame at x " << column * 32
        << " on the floor at y " << floor;
    const int arch = static_cast<int>(column) * 32;
    if (locked(i)) {
      // A locked gate's rectangle, where its key is used, is a narrow one inside the arch: what
      // the hero lets go while touching it is taken again from beside the gateway
      // (no_traps_test.cpp).
      EXPECT_TRUE(left >= arch + kArchLeft && right <= arch + kArchRight && right - left <= 7)
          << "gate " << i << " (area " << d.area << "): rectangle " << left << ".." << right
          << ", arch " << arch + kArchLeft << ".." << arch + kArchRight;
      continue;
    }
    EXPECT_LE(std::abs(left - (arch + kArchLeft)), kSlack)
        << "door " << i << " (area " << d.area << "): rectangle " << left << ".." << right
        << ", arch " << arch + kArchLeft << ".." << arch + kArchRight;
    EXPECT_LE(std::abs(right - (arch + kArchRight)), kSlack)
        << "door " << i << " (area " << d.area << "): rectangle " << left << ".." << right
        << ", arch " << arch + kArchLeft << ".." << arch + kArchRight;
  }
}

TEST_F(DemoWorldCheck, NoArrivalLiesInADoor) {
  // The door rule takes the hero through any door whose rectangle his 20 x 20 box overlaps while
  // UP is held: arriving inside one, a held UP would take him on (or straight back).
  for (size_t i = 0; i < world->doors.size(); ++i) {
    const world::Door& d = world->doors[i];
    if (world->area(d.area) == nullptr) continue;
    for (size_t k = 0; k < world->doors.size(); ++k) {
      const world::Door& other = world->doors[k];
      if (other.area != d.target) continue;
      const bool overlaps = d.x + 20 > other.rect[0] && other.rect[0] + other.rect[2] > d.x &&
                            d.y + 20 > other.rect[1] && other.rect[1] + other.rect[3] > d.y;
      EXPECT_FALSE(overlaps) << "door " << i << " arrives at (" << d.x << ", " << d.y
                             << ") in area " << d.target << ", inside door " << k << "'s rectangle";
    }
  }
}

}  // namespace
