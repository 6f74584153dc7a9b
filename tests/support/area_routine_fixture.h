// The game fixture with one more area for the tests of the area routines: area `id` (replacing
// one of the fixture's own of that number) with a flat
// floor (the pixel rows 176..183) across `columns` map columns, bound as the current area, its
// own frames starting at kAreaFrames. Helpers read back the sprite calls, the sound commands and
// a routine's stop reason.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace testsupport {

inline constexpr int64_t kAreaFrames = 100;
inline constexpr int kAreaFloorY = 176;

// A new fixture; `change` may add ROM tables or change the world before the simulation is made.
GameFixture areaRoutineFixture(int id, int columns, const GameFixture::Change& change = {});
// Binds the area `id` of the fixture's world and gives it the frame base kAreaFrames.
void bindArea(sim::Simulation& sim, int id);
// The hero's whole-pixel position.
void putHero(sim::Simulation& sim, int64_t hx, int64_t hy);

using Call = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>;  // x, y, frame, flags, tag
std::vector<Call> callsOf(const sim::Simulation& sim);
// The sprite calls with one tag.
std::vector<Call> callsTagged(const sim::Simulation& sim, int32_t tag);
// The numbers of the sound commands of one kind (0 music, 1 effect).
std::vector<int64_t> soundsOf(const sim::Simulation& sim, uint8_t kind);

// Runs a routine of the simulation; the stop reason, or empty when it did not stop.
template <typename Routine>
std::string stopOf(sim::Simulation& sim, Routine routine) {
  try {
    routine();
  } catch (const sim::Simulation::Stop&) {
    return sim.stopReason;
  }
  return {};
}

}  // namespace testsupport
