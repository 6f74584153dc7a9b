// Every place the hero can stand in the demo world, found once for the world checks that play
// moves from each (the dangers met by a step, a jump in place or a jump off an edge) and let go
// of an object there (it is taken again): on every 8-pixel column of every area, each top of a
// solid cell with room for the hero above it (the ground, raised ground, ledges, boards, the top
// of a wall), kept where the game, the hero put down there, leaves him standing still and unhurt.
// Also the ends of those places' stretches of ground, where a walk steps down or off.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "core/world.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace standing {

constexpr int kHeroSize = 24;      // a standing hero's top lies this far above his ground
constexpr int kWalkableStep = 13;  // a walk climbs steps up to this high
constexpr int kWaterBed = 184;     // the water's bed, where the hero never stands
constexpr int kSettleTicks = 20;   // V-blanks the hero is left to come to rest

// Every top of a solid cell in the column at px where the hero stands with room above him.
inline std::vector<int> standingTops(const world::Area& a, int px) {
  std::vector<int> tops;
  for (int py = kHeroSize; py < kWaterBed; py += 8) {
    if (!solidCell(a, px, py) || solidCell(a, px, py - 8)) continue;
    bool room = true;
    for (int above = py - kHeroSize; above < py; above += 8)
      room = room && !solidCell(a, px, above);
    if (room) tops.push_back(py);
  }
  return tops;
}

// Whether a walk from the top at px goes on over the column beside it (`step` pixels away):
// ground there within a walkable step, or a wall the hero stops against.
inline bool walkGoesOn(const world::Area& a, int px, int top, int step) {
  const int next = px + step;
  if (next < 0 || next >= a.width * 32) return true;  // the map's edge holds him
  for (const int t : standingTops(a, next)) {
    if (t >= top - kWalkableStep && t <= top + kWalkableStep) return true;
  }
  for (int py = top - kHeroSize; py < top; py += 8) {
    if (solidCell(a, next, py)) return true;
  }
  return false;
}

// A place the hero stands at: his x and y there, and the column and top it was found on; `left`
// and `right` when a walk that way steps down or off the ground there (the ground's end).
struct Place {
  int area = 0;
  int64_t x = 0;
  int64_t y = 0;
  int column = 0;
  int top = 0;
  bool left = false;
  bool right = false;
};

// The hero put down at (x, y) in an area of a new game, left to come to rest.
inline sim::Simulation putDown(const sim::Simulation& fresh, int area, int64_t x, int64_t y) {
  sim::Simulation game = fresh;
  if (!game.teleport(area, x, y)) return game;
  for (int64_t tick = 1; tick <= kSettleTicks && game.stopReason.empty(); ++tick)
    game.step(0, tick);
  return game;
}

// Whether the hero of `game`, put down at (x, y) in an area, stands there still and unhurt.
inline bool standsAt(const sim::Simulation& game, int area, int64_t x, int64_t y) {
  return game.stopReason.empty() && game.area == area && game.air == 0 && game.jump == 0 &&
         game.settled != 0 && game.dying == 0 && game.damage == 0 && game.heroX() == x &&
         game.heroY() == y;
}

// Every place of an area of `fresh`'s world where the hero stands, his box's middle over each
// 8-pixel column.
inline std::vector<Place> areaStandingPlaces(const world::Area& a, const sim::Simulation& fresh) {
  std::vector<Place> places;
  std::set<std::pair<int64_t, int64_t>> seen;
  for (int px = 0; px < a.width * 32; px += 8) {
    for (const int top : standingTops(a, px)) {
      const int64_t x = px + 4 - 10, y = top - kHeroSize;
      if (!seen.insert({x, y}).second) continue;
      const sim::Simulation game = putDown(fresh, a.id, x, y);
      if (!standsAt(game, a.id, x, y)) continue;
      places.push_back(
          {a.id, x, y, px, top, !walkGoesOn(a, px, top, -8), !walkGoesOn(a, px, top, 8)});
    }
  }
  return places;
}

// The same over every area.
inline std::vector<Place> standingPlaces(const world::World& world, const sim::Simulation& fresh) {
  std::vector<Place> places;
  for (const world::Area& a : world.areas) {
    const std::vector<Place> here = areaStandingPlaces(a, fresh);
    places.insert(places.end(), here.begin(), here.end());
  }
  return places;
}

}  // namespace standing
