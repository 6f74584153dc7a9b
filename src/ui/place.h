// One teleport place of the pause menu's cheat screen: its label in each language and where the
// hero is put.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ui {

struct Place {
  std::array<std::string, 5> labels;  // en, fr, de, es, it (the language numbers 0 to 4)
  int64_t area = 0;
  int64_t x = 0;  // the hero's position in pixels, as Simulation::teleport takes it
  int64_t y = 0;
};

}  // namespace ui
