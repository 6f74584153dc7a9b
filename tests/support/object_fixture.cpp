#include "support/object_fixture.h"

#include <utility>

#include "support/small_world.h"

namespace testsupport {
namespace {

world::World worldWith(std::vector<world::Item> items) {
  world::World w = smallWorld();
  w.areas[0].items = std::move(items);
  return w;
}

sim::RomView romFrom(RomBuilder builder) {
  builder.areaItemList(1, 0x50000, 0x50100, 3)
      .areaItemList(2, 0x50010, 0x50200, 0)
      .areaItemList(21, 0x50020, 0x50300, 0);
  return builder.take();
}

}  // namespace

ObjectFixture::ObjectFixture(RomBuilder builder, std::vector<world::Item> area1Items)
    : world(worldWith(std::move(area1Items))), rom(romFrom(std::move(builder))), sim(world, rom) {
  sim.refresh_hz = 50;
  sim.area = 1;
  sim.lookUpArea();
  for (size_t word = 0; word < 10; word += 2) sim.writeWordAt(sim.inventory, word, 0xFFFF);
}

void ObjectFixture::placeHero(int64_t hx, int64_t hy) {
  sim.x = hx * 65536;
  sim.y = hy * 65536;
}

void ObjectFixture::setObject(int64_t n, int64_t area, int64_t x, int64_t y, int64_t kind,
                              uint32_t routine, int64_t slot) {
  const size_t at = static_cast<size_t>(16 * n);
  sim.writeWordAt(sim.objects, at, area);
  sim.writeWordAt(sim.objects, at + 2, x);
  sim.writeWordAt(sim.objects, at + 4, y);
  sim.writeWordAt(sim.objects, at + 6, kind);
  sim.writeWordAt(sim.objects, at + 8, n);
  sim.writeWordAt(sim.objects, at + 10, slot);
  sim.writeLongAt(sim.objects, at + 12, routine);
}

int64_t ObjectFixture::objectWord(int64_t n, size_t byte) {
  return sim.readSignedWordAt(sim.objects, static_cast<size_t>(16 * n) + byte);
}

uint32_t ObjectFixture::objectRoutine(int64_t n) {
  return sim.readLongAt(sim.objects, static_cast<size_t>(16 * n) + 12);
}

void ObjectFixture::setInventory(const std::array<int64_t, 5>& words) {
  for (size_t k = 0; k < words.size(); ++k) sim.writeWordAt(sim.inventory, 2 * k, words[k]);
}

std::array<int64_t, 5> ObjectFixture::inventoryWords() {
  std::array<int64_t, 5> words{};
  for (size_t k = 0; k < words.size(); ++k) words[k] = sim.readSignedWordAt(sim.inventory, 2 * k);
  return words;
}

int64_t ObjectFixture::timer(int k) {
  return sim.readSignedWordAt(sim.inv_timers, static_cast<size_t>(2 * k));
}

std::vector<sim::Simulation::SpriteCall> ObjectFixture::callsAt(int64_t tag) const {
  std::vector<sim::Simulation::SpriteCall> calls;
  for (const auto& call : sim.spriteCalls) {
    if (call.tag == tag) calls.push_back(call);
  }
  return calls;
}

}  // namespace testsupport
