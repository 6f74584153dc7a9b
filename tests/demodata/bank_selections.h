// An area's sprite bank list as the game reads it, for the tests that measure the demo data's
// sprite frames: every selection of the list's entries in order (one frame each, a negative
// column repeating an earlier frame), read with the renderer's own selection reader.
#pragma once

#include <cstdint>
#include <vector>

#include "render/sprites.h"
#include "sim/rom_view.h"

inline std::vector<render::SpriteSelection> bankSelections(const sim::RomView& rom, int area) {
  std::vector<render::SpriteSelection> all;
  std::vector<render::SpriteSelection> entry;
  auto list = static_cast<uint32_t>(
      rom.readLong(render::kSpriteBankTable + 4 * static_cast<uint32_t>(area)));
  for (; rom.readLong(list) != render::kBankListEnd && !rom.readFailed(); list += 8) {
    render::readSelections(rom, static_cast<uint32_t>(rom.readLong(list + 4)), entry);
    all.insert(all.end(), entry.begin(), entry.end());
  }
  return all;
}
