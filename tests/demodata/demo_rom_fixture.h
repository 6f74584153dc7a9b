// The committed demo data loaded the way the program loads it: the world and the ROM view built
// from it, for the tests that read the data set's ROM tables (the object list among them), the
// cells of an area's collision bitmap, and the hero's moves those tests measure the data against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/world.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

class DemoRomTest : public testing::Test {
 protected:
  void SetUp() override {
    world = loadWorld(kDemoSource);
    ASSERT_TRUE(world.has_value());
    rom = sim::loadRomView(kDemoSource, *world);
    ASSERT_TRUE(rom.has_value());
  }

  // The ROM's object list: 62 entries of 16 bytes.
  static constexpr uint32_t kObjectList = 0x2B68;
  static constexpr int kObjectEntries = 62;

  // An entry of the object list: its area, its place (an object put aside lies at x FFF0h), its
  // kind and its use routine.
  struct ObjectRecord {
    int area = 0;
    int x = 0;
    int y = 0;
    int kind = 0;
    uint32_t routine = 0;
  };

  ObjectRecord object(int n) const {
    const uint32_t at = kObjectList + 16 * static_cast<uint32_t>(n);
    return {static_cast<int>(rom->readSignedWord(at)), static_cast<int>(rom->readWord(at + 2)),
            static_cast<int>(rom->readSignedWord(at + 4)),
            static_cast<int>(rom->readSignedWord(at + 6)),
            static_cast<uint32_t>(rom->readLong(at + 12))};
  }

  // Whether an object lies in play: in an area with a map, within its width and its screen's
  // height; not put aside (x FFF0h) or kept below the area for a routine to set down.
  bool inPlay(const ObjectRecord& o) const {
    const world::Area* a = world->area(o.area);
    return a != nullptr && o.x < a->width * 32 && o.y >= 0 && o.y < 192;
  }

  // The use routines of the gate keys (objects 0..6): each opens the gate of its area when it is
  // let go there.
  static constexpr uint32_t kGateKeyRoutines[] = {0x009C70, 0x009C94, 0x009CB8, 0x009CDC,
                                                  0x009D00, 0x009D24, 0x009D48};

  // Whether object n is a gate key, by its use routine.
  bool isGateKey(int n) const {
    const uint32_t routine = object(n).routine;
    return std::find(std::begin(kGateKeyRoutines), std::end(kGateKeyRoutines), routine) !=
           std::end(kGateKeyRoutines);
  }

  // Whether door `door` is locked at the start: bit 31 - door of the world's door-lock long.
  bool locked(size_t door) const {
    const uint32_t locks = static_cast<uint32_t>(world->door_locks[0]) << 24 |
                           static_cast<uint32_t>(world->door_locks[1]) << 16 |
                           static_cast<uint32_t>(world->door_locks[2]) << 8 | world->door_locks[3];
    return (locks >> (31 - door) & 1) != 0;
  }

  // The pause menu's teleport places (assets/menu/teleports.json): area, place and English label;
  // none when the file cannot be read.
  struct TeleportPlace {
    int64_t area = -1;
    int64_t x = 0;
    int64_t y = 0;
    std::string label;
  };

  static std::vector<TeleportPlace> teleportPlaces() {
    std::vector<TeleportPlace> places;
    std::optional<JsonDoc> doc = JsonDoc::read(kDemoSource / "assets/menu/teleports.json");
    if (!doc) return places;
    for (const JsonRef& p : doc->root()["places"].elements()) {
      places.push_back(
          {p["area"].intOr(-1), p["x"].intOr(0), p["y"].intOr(0), p["label"][0].stringOr("")});
    }
    return places;
  }

  static inline const std::filesystem::path kDemoSource = OVORO_SOURCE_DIR;
  std::optional<world::World> world;
  std::optional<sim::RomView> rom;
};

// A cell of an area's collision bitmap: three bytes a column of 8-pixel cells, bit (row AND 7)
// of byte row div 8; outside the bitmap everything is open.
inline bool solidCell(const world::Area& area, int px, int py) {
  if (px < 0 || py < 0 || py >= 192) return false;
  const size_t at = static_cast<size_t>(px / 8) * 3 + static_cast<size_t>(py / 64);
  if (at >= area.collision.size()) return false;
  return (area.collision[at] >> ((py / 8) & 7) & 1) != 0;
}

// Plays up to 300 ticks in the area the hero stands in, with the pad bytes `nextPad` gives, until
// a stop, an end text or the hero leaves the area (the visit is over then).
template <typename NextPad>
void playInArea(sim::Simulation& game, NextPad nextPad) {
  const int64_t area = game.area;
  for (int64_t tick = 1; tick <= 300; ++tick) {
    game.step(nextPad(), tick);
    if (!game.stopReason.empty() || !game.endText.empty()) break;
    if (game.area != area) break;
  }
}

// The hero's jump from standing: how many pixels above his standing place it takes him, and how
// many V-blanks pass until he is back at that height. Measured on a copy of `game`, its hero put
// high above anything solid.
struct HeroJump {
  int64_t height = 0;
  int64_t vblanks = 0;
};

inline HeroJump heroJump(sim::Simulation game) {
  game.y = int64_t{1000} * 65536;
  game.vy = 0;
  game.jump = 0;
  game.air = 0;
  game.settled = 1;
  game.lock = 0;
  game.dx = 0;
  game.startJump(sim::kPadC);
  HeroJump jump;
  do {
    game.settled = 0;
    game.applyGravity();
    jump.height = std::max(jump.height, 1000 - game.heroY());
    ++jump.vblanks;
  } while (game.heroY() < 1000 && jump.vblanks < 1000);
  return jump;
}
