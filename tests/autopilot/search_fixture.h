// The autopilot's searches on the demo data: the world and ROM view loaded once per test program,
// a live player with a new game, put down at a place and left to land.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/world.h"
#include "sim/rom_view.h"
#include "support/demo_data.h"
#include "tools/autopilot/pilot.h"

namespace searchtest {

struct DemoData {
  world::World world;
  sim::RomView rom;
};

// The committed demo data, loaded on first use; null when it does not load.
inline const DemoData* demo() {
  static const std::unique_ptr<DemoData> data = []() -> std::unique_ptr<DemoData> {
    std::optional<Data> loaded = testsupport::demoData();
    if (!loaded) return nullptr;
    return std::make_unique<DemoData>(
        DemoData{std::move(loaded->world), std::move(*loaded->romView)});
  }();
  return data.get();
}

// A pilot with a new game (no extra lives), optionally put down at (x, y) of an area and left
// to land for `ticks` ticks.
inline std::unique_ptr<app::Pilot> newPilot(const world::World& world, const sim::RomView& rom,
                                            int64_t area = -1, int64_t x = 0, int64_t y = 0,
                                            int ticks = 30) {
  auto pilot = std::make_unique<app::Pilot>(world, rom);
  if (!pilot->simulation().newGame(0)) return nullptr;
  if (area >= 0 && !pilot->simulation().teleport(area, x, y)) return nullptr;
  for (int k = 0; k < ticks; ++k) {
    if (!pilot->step(0)) return nullptr;
  }
  return pilot;
}

inline std::vector<app::Condition> conditions(const std::string& text) {
  std::vector<app::Condition> list;
  std::string error;
  EXPECT_TRUE(app::parseConditions(text, list, error)) << error;
  return list;
}

// How often a text occurs in another.
inline int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace searchtest
