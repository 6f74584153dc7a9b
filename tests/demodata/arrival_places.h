// The places of the demo world where the hero is put down: a new game's start, the doors'
// arrivals, the top and bottom exits' and the edges' restart points, area 29's ROM exits, the
// deadly rectangles' records, and the points the game's routines and the sub-games' returns set.
// The safe-place checks stand and walk the hero from each; the trap check searches a way out of
// the area from each.
#pragma once

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "core/world.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace demoplaces {

constexpr uint32_t kArea29Exits = 0x1E9C;
// The deadly rectangles' records: x, y, width, height, restart area, x, y. Area 10's routine
// puts its own restart point after its rectangle, so its record's point is never used.
constexpr uint32_t kDeadlyPlaces[] = {0x3636, 0x364E, 0x365C};

struct Place {
  int64_t area, x, y;
  std::string from;
  // Area 16's restart point past its swinger is used once the hero has gone by it.
  bool pastSwinger = false;
};

// The restart points the routines set, and the places the sub-games put the hero back.
inline const Place kRoutinePlaces[] = {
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
    {19, 2, 8, "the minecart's exit 3, leaping out"},
    {16, 148, 40, "the minecart lost"},
    {45, 992, 136, "archery won"},
    {18, 1773, 120, "archery lost"},
};

inline std::string hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%04Xh", v);
  return text;
}

// Every restart point the world's data gives.
inline std::vector<Place> dataPlaces(const world::World& world, const sim::RomView& rom) {
  std::vector<Place> places;
  {
    sim::Simulation game(world, rom);
    if (game.newGame(0)) {
      places.push_back({game.restart_area, game.restart_x, game.restart_y, "a new game"});
    }
  }
  for (size_t i = 0; i < world.doors.size(); ++i) {
    const world::Door& d = world.doors[i];
    if (world.area(d.area) == nullptr) continue;
    places.push_back({d.target, d.x, d.y, "door " + std::to_string(i)});
  }
  for (const world::Area& a : world.areas) {
    for (const auto* exits : {&a.exits_top, &a.exits_bottom}) {
      for (const world::Exit& e : *exits) {
        if (e.area == a.id || e.x < 0) continue;
        places.push_back({e.area, e.x, e.y, "an exit of area " + std::to_string(a.id)});
      }
    }
  }
  for (const world::Edge& e : world.edges) {
    for (const world::Exit& side : {e.left, e.right}) {
      if (side.threshold >= world.area(e.area)->width * 32) continue;  // leads nowhere
      places.push_back({side.area, side.x, side.y, "an edge of area " + std::to_string(e.area)});
    }
  }
  for (uint32_t k = 0; k < 2; ++k) {
    const uint32_t at = kArea29Exits + 8 * k;
    places.push_back({rom.readSignedWord(at + 2), rom.readSignedWord(at + 4),
                      rom.readSignedWord(at + 6), "area 29's way down"});
  }
  for (const uint32_t at : kDeadlyPlaces) {
    places.push_back({rom.readSignedWord(at + 8), rom.readSignedWord(at + 10),
                      rom.readSignedWord(at + 12), "the deadly place at " + hex(at)});
  }
  return places;
}

}  // namespace demoplaces
