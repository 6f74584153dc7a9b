// The places the hero is put back at after a lost life, and the pause menu's teleport places, on
// the demo data: from each, a new game's hero left standing for ten seconds, or walking left or
// right for two, loses no life and does not drop out of the area by a way down. The restart
// points come from the world's data (a new game's start, the doors, the top and bottom exits, the
// edges, area 29's exits and the deadly rectangles' records) and from the game's routines (the
// points they set where something hurts the hero, and the places the sub-games put him back).
// Where a player stops to look (in a door, under a star, by a sign, at a restart point), standing
// ten seconds costs no energy either: no creature walks up behind him there, and his air runs out
// only where water is drawn round him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace {

constexpr int64_t kStandTicks = 500;  // ten seconds at 50 V-blanks a second
constexpr int64_t kWalkTicks = 100;   // two seconds
constexpr int64_t kAirKept = 300;     // the air's grace, kept full where water is drawn round him
constexpr int64_t kHeroSize = 20;     // the hero's box
// The map's water blocks: the surface in its three animation phases and the deep.
constexpr uint8_t kWaterBlocks[] = {13, 14, 15, 16};
constexpr uint32_t kArea29Exits = 0x1E9C;
// Area 9's routine sends its patroller along the floor at any hero left of x 1180 until an object
// is thrown for it: it is met wherever he stops there, and the data does not place it.
constexpr int64_t kPatrolledArea = 9;
// Area 42's routine lets the hero sink everywhere but on its firm ground (a ROM rectangle).
constexpr int64_t kPoolArea = 42;
constexpr uint32_t kPoolFirmGround = 0x93A0;
// The deadly rectangles' records: x, y, width, height, restart area, x, y. Area 10's routine
// puts its own restart point after its rectangle, so its record's point is never used.
constexpr uint32_t kDeadlyPlaces[] = {0x3636, 0x364E, 0x365C};

// Area 41's ground gives way (its routine keeps the hero sinking): standing there leads down
// into area 18.
constexpr int64_t kSinkingArea = 41;
constexpr int64_t kBelowSinkingArea = 18;

struct Place {
  int64_t area, x, y;
  std::string from;
  // Area 16's restart point past its swinger is used once the hero has gone by it.
  bool pastSwinger = false;
};

// The restart points the routines set, and the places the sub-games put the hero back.
const Place kRoutinePlaces[] = {
    {0, 1275, 144, "area 0's pit"},
    {1, 1218, 160, "area 1's dark passage"},
    {9, 1300, 56, "area 9's patroller"},
    {10, 940, 64, "area 10's hazard, from its staircase"},
    {10, 772, 64, "area 10's hazard, from its start"},
    {10, 1435, 56, "area 10's hazard"},
    {16, 1427, 136, "area 16's shots"},
    {16, 1670, 136, "area 16's shots, later", true},
    {47, 738, 136, "area 47's fire"},
    {48, 195, 152, "area 48's flames"},
    {48, 1194, 152, "area 49's guard"},
    {11, 857, 104, "the sea won"},
    {31, 1125, 56, "the sea lost"},
    {16, 1475, 40, "the minecart's exit 0"},
    {11, 2819, 72, "the minecart's exit 1"},
    {10, 2021, 104, "the minecart's exit 2"},
    {19, 36, 72, "the minecart's exit 3"},
    {16, 148, 40, "the minecart lost"},
    {45, 992, 136, "archery won"},
    {18, 1773, 120, "archery lost"},
};

class DemoSafePlaces : public DemoRomTest {
 protected:
  // Every restart point the world's data gives.
  std::vector<Place> dataPlaces() const {
    std::vector<Place> places;
    {
      sim::Simulation game(*world, *rom);
      EXPECT_TRUE(game.newGame(0)) << game.stopReason;
      places.push_back({game.restart_area, game.restart_x, game.restart_y, "a new game"});
    }
    for (size_t i = 0; i < world->doors.size(); ++i) {
      const world::Door& d = world->doors[i];
      if (world->area(d.area) == nullptr) continue;
      places.push_back({d.target, d.x, d.y, "door " + std::to_string(i)});
    }
    for (const world::Area& a : world->areas) {
      for (const auto* exits : {&a.exits_top, &a.exits_bottom}) {
        for (const world::Exit& e : *exits) {
          if (e.area == a.id || e.x < 0) continue;
          places.push_back({e.area, e.x, e.y, "an exit of area " + std::to_string(a.id)});
        }
      }
    }
    for (const world::Edge& e : world->edges) {
      for (const world::Exit& side : {e.left, e.right}) {
        if (side.threshold >= world->area(e.area)->width * 32) continue;  // leads nowhere
        places.push_back({side.area, side.x, side.y, "an edge of area " + std::to_string(e.area)});
      }
    }
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t at = kArea29Exits + 8 * k;
      places.push_back({rom->readSignedWord(at + 2), rom->readSignedWord(at + 4),
                        rom->readSignedWord(at + 6), "area 29's way down"});
    }
    for (const uint32_t at : kDeadlyPlaces) {
      places.push_back({rom->readSignedWord(at + 8), rom->readSignedWord(at + 10),
                        rom->readSignedWord(at + 12), "the deadly place at " + hex(at)});
    }
    return places;
  }

  static std::string hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%04Xh", v);
    return text;
  }

  // Whether a block the hero's box overlaps is drawn as water (its surface or the deep).
  bool inDrawnWater(const sim::Simulation& game) const {
    const world::Area* a = world->area(game.area);
    if (a == nullptr) return false;
    for (int64_t px = game.heroX(); px < game.heroX() + kHeroSize; px += 4) {
      for (int64_t py = game.heroY(); py < game.heroY() + kHeroSize; py += 4) {
        const int64_t column = px / 32, row = py / 32;
        if (px < 0 || py < 0 || column >= static_cast<int64_t>(a->map.size())) continue;
        const auto& blocks = a->map[static_cast<size_t>(column)];
        if (row >= static_cast<int64_t>(blocks.size())) continue;
        const uint8_t block = blocks[static_cast<size_t>(row)];
        if (std::find(std::begin(kWaterBlocks), std::end(kWaterBlocks), block) !=
            std::end(kWaterBlocks)) {
          return true;
        }
      }
    }
    return false;
  }

  // The hero put at the place in a new game, then `ticks` V-blanks with `pad` held: what went
  // wrong, or "". With `unhurt`, any energy lost is wrong too.
  std::string trouble(const Place& p, uint8_t pad, int64_t ticks, bool unhurt = false) const {
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    if (!game.newGame(0)) return "no game: " + game.stopReason;
    if (p.pastSwinger) game.flag_8301 = 0xFF;
    if (!game.teleport(p.area, p.x, p.y)) return "no place: " + game.stopReason;
    const int64_t lives = game.lives;
    for (int64_t tick = 1; tick <= ticks; ++tick) {
      // Unhurt: where water is drawn round him a player sees the air run out, so its grace is
      // kept there; anywhere else running out of air is a harm that shows nowhere.
      if (unhurt && inDrawnWater(game)) game.grace = kAirKept;
      game.step(pad, tick);
      const std::string when = " after " + std::to_string(tick) + " V-blanks";
      if (!game.stopReason.empty()) return "the game stopped (" + game.stopReason + ")" + when;
      if (game.dying != 0 || game.lives != lives) {
        return "a life lost at x " + std::to_string(game.heroX()) + when;
      }
      if (unhurt && game.damage >> 16 != 0) {
        return "hurt at x " + std::to_string(game.heroX()) + when;
      }
      // A way down puts the hero at the top of the area below; an edge keeps his height.
      if (game.area != p.area && game.heroY() < 100) {
        if (p.area == kSinkingArea && game.area == kBelowSinkingArea) return "";
        return "dropped into area " + std::to_string(game.area) + when;
      }
      if (game.area == p.area && game.heroY() > 192) return "fell below the area" + when;
    }
    return "";
  }

  void checkAll(const std::vector<Place>& places) const {
    const std::pair<uint8_t, int64_t> moves[] = {
        {0, kStandTicks}, {sim::kPadLeft, kWalkTicks}, {sim::kPadRight, kWalkTicks}};
    const char* names[] = {"standing", "walking left", "walking right"};
    for (const Place& p : places) {
      for (size_t m = 0; m < 3; ++m) {
        const std::string what = trouble(p, moves[m].first, moves[m].second);
        EXPECT_EQ(what, "") << p.from << ": area " << p.area << " (" << p.x << ", " << p.y << "), "
                            << names[m];
      }
    }
  }
};

TEST_F(DemoSafePlaces, TheWorldsRestartPointsAreSafe) {
  const std::vector<Place> places = dataPlaces();
  EXPECT_GT(places.size(), 60u);
  checkAll(places);
}

TEST_F(DemoSafePlaces, TheRoutinesRestartPointsAreSafe) {
  checkAll(std::vector<Place>(std::begin(kRoutinePlaces), std::end(kRoutinePlaces)));
}

TEST_F(DemoSafePlaces, TheTeleportPlacesAreSafe) {
  std::vector<Place> places;
  for (const TeleportPlace& t : teleportPlaces()) {
    places.push_back({t.area, t.x, t.y, "teleport place " + t.label});
  }
  ASSERT_FALSE(places.empty());
  checkAll(places);
}

TEST_F(DemoSafePlaces, StandingWhereAPlayerStopsCostsNoEnergy) {
  // The places: the restart points, the doors (standing in each), under each star of an area
  // with a map (the hero put at its height falls to the ground below it) and by each sign.
  constexpr uint8_t kSignFoot = 20;
  constexpr int16_t kStar = 2;
  std::vector<Place> places = dataPlaces();
  places.insert(places.end(), std::begin(kRoutinePlaces), std::end(kRoutinePlaces));
  for (size_t i = 0; i < world->doors.size(); ++i) {
    const world::Door& d = world->doors[i];
    if (world->area(d.area) == nullptr) continue;
    places.push_back(
        {d.area, d.rect[0] + 2, d.rect[1] + d.rect[3] - 24, "in door " + std::to_string(i)});
  }
  for (const world::Area& a : world->areas) {
    for (const world::Item& it : a.items) {
      if (it.type != kStar || a.id == kPatrolledArea) continue;
      // A star over a way down is taken in a jump: nobody stands under it.
      bool ground = false;
      for (int py = std::max<int>(it.y, 0); py < 192; py += 8) {
        ground = ground || solidCell(a, it.x + 4, py);
      }
      const int64_t firmEnd =
          rom->readSignedWord(kPoolFirmGround) + rom->readSignedWord(kPoolFirmGround + 4);
      if (!ground || (a.id == kPoolArea && it.x >= firmEnd)) continue;
      places.push_back({a.id, it.x - 2, std::min<int64_t>(it.y, 152),
                        "under the star at x " + std::to_string(it.x)});
    }
    for (size_t column = 0; column < a.map.size(); ++column) {
      for (size_t row = 1; row < a.map[column].size(); ++row) {
        if (a.map[column][row] != kSignFoot) continue;
        places.push_back({a.id, static_cast<int64_t>(column) * 32 + 6,
                          static_cast<int64_t>(row) * 32 - 8,
                          "by the sign at x " + std::to_string(column * 32)});
      }
    }
  }
  for (const Place& p : places) {
    if (p.area == kPatrolledArea) continue;
    EXPECT_EQ(trouble(p, 0, kStandTicks, true), "")
        << p.from << ": area " << p.area << " (" << p.x << ", " << p.y << "), standing";
  }
}

}  // namespace
