#include "support/area_routine_fixture.h"

namespace testsupport {

GameFixture areaRoutineFixture(int id, int columns, const GameFixture::Change& change) {
  return GameFixture([id, columns, change](world::World& w, RomBuilder& rom) {
    world::Area added = flatFloorArea(id, columns, kAreaFloorY);
    bool replaced = false;
    for (world::Area& a : w.areas) {
      if (a.id == id) {
        a = added;
        replaced = true;
      }
    }
    if (!replaced) w.areas.push_back(added);
    if (change) change(w, rom);
  });
}

void bindArea(sim::Simulation& sim, int id) {
  sim.area = id;
  sim.lookUpArea();
  sim.areaItemCount = kAreaFrames;
}

void putHero(sim::Simulation& sim, int64_t hx, int64_t hy) {
  sim.x = hx * 65536;
  sim.y = hy * 65536;
}

std::vector<Call> callsOf(const sim::Simulation& sim) {
  std::vector<Call> out;
  for (const auto& c : sim.spriteCalls) out.emplace_back(c.x, c.y, c.frame, c.flags, c.tag);
  return out;
}

std::vector<Call> callsTagged(const sim::Simulation& sim, int32_t tag) {
  std::vector<Call> out;
  for (const auto& c : sim.spriteCalls) {
    if (c.tag == tag) out.emplace_back(c.x, c.y, c.frame, c.flags, c.tag);
  }
  return out;
}

std::vector<int64_t> soundsOf(const sim::Simulation& sim, uint8_t kind) {
  std::vector<int64_t> out;
  for (const SoundCommand& s : sim.sounds) {
    if (s.kind == kind) out.push_back(s.number);
  }
  return out;
}

}  // namespace testsupport
