// An area's sprite bank list as the game reads it, for the tests that measure the demo data's
// sprite frames: every selection of the list's entries in order (one frame each, a negative
// column repeating an earlier frame), read with the renderer's own selection reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ios>
#include <vector>

#include "render/sprites.h"
#include "sim/rom_view.h"

// Every read must find exported bytes: a failed one is a test failure naming the area and the
// address, and the selections read before it are all that is returned. The reads keep a
// failed-read record of their own, so a failure left by earlier reads neither stops them nor is
// forgotten.
inline std::vector<render::SpriteSelection> bankSelections(const sim::RomView& rom, int area) {
  const sim::RomReadScope scope(rom);
  std::vector<render::SpriteSelection> all;
  std::vector<render::SpriteSelection> entry;
  auto list = static_cast<uint32_t>(
      rom.readLong(render::kSpriteBankTable + 4 * static_cast<uint32_t>(area)));
  for (; rom.readLong(list) != render::kBankListEnd && !rom.readFailed(); list += 8) {
    render::readSelections(rom, static_cast<uint32_t>(rom.readLong(list + 4)), entry);
    all.insert(all.end(), entry.begin(), entry.end());
  }
  if (rom.readFailed()) {
    ADD_FAILURE() << "area " << area << ": its sprite bank list reads " << std::hex
                  << std::uppercase << rom.firstMissing << "h, which is not exported";
  }
  return all;
}
