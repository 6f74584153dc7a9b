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

#include "demodata/arrival_places.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace {

constexpr int64_t kStandTicks = 500;  // ten seconds at 50 V-blanks a second
constexpr int64_t kWalkTicks = 100;   // two seconds
constexpr int64_t kAirKept = 300;     // the air's grace, kept full where water is drawn round him
constexpr int64_t kHeroSize = 20;     // the hero's box
// The map's water blocks: the surface in its three animation phases and the deep.
constexpr uint8_t kWaterBlocks[] = {13, 14, 15, 16};
// Area 9's routine sends its patroller along the floor at any hero left of x 1180 until an object
// is thrown for it: it is met wherever he stops there, and the data does not place it.
constexpr int64_t kPatrolledArea = 9;
// Area 42's routine lets the hero sink everywhere but on its firm ground (a ROM rectangle).
constexpr int64_t kPoolArea = 42;
constexpr uint32_t kPoolFirmGround = 0x93A0;
// Area 41's ground gives way (its routine keeps the hero sinking): standing there leads down
// into area 18.
constexpr int64_t kSinkingArea = 41;
constexpr int64_t kBelowSinkingArea = 18;

using demoplaces::kRoutinePlaces;
using demoplaces::Place;

class DemoSafePlaces : public DemoRomTest {
 protected:
  std::vector<Place> dataPlaces() const {
    std::vector<Place> places = demoplaces::dataPlaces(*world, *rom);
    EXPECT_EQ(places.front().from, "a new game");
    return places;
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
