// The use routines' places, for the world checks: where each routine of src/sim/use_routines.cpp
// takes its object. No state.
#pragma once

#include <array>
#include <cstdint>

#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace useplaces {

// Where each use routine of src/sim/use_routines.cpp takes its object: the routine, the area it
// acts in, the place (a ROM rectangle) the object must be let go in, the state a player has made
// by then where the routine asks for one, and what it leaves done. Area 27's candle is taken
// anywhere in the dark room; its board's place is where the board asks for it. Area 16's cart
// object is taken with the hero right of x 1435 and low in the hall.
struct TakenAt {
  uint32_t routine;
  int area;
  uint32_t rect;  // 0: area 16's hall, right of x 1435 and low
  void (*before)(sim::Simulation&);
  bool (*done)(sim::Simulation&);
  const char* what;
};
inline const TakenAt kTakenAt[] = {
    {0x009D6C, 11, 0x9DA8, nullptr, [](sim::Simulation& g) { return g.flag_82b0 != 0; },
     "area 11's place"},
    {0x009DEE, 0, 0x9E2C, nullptr, [](sim::Simulation& g) { return g.flag_82b1 != 0; },
     "area 0's left place"},
    {0x009E3C, 0, 0x9E82, nullptr, [](sim::Simulation& g) { return g.flag_811a != 0; },
     "area 0's figure"},
    {0x009E8A, 34, 0x9F30, nullptr, [](sim::Simulation& g) { return g.flag_8307 != 0; },
     "area 34's troll"},
    {0x009F40, 10, 0x9FBA, nullptr, [](sim::Simulation& g) { return g.flag_82bb != 0; },
     "area 10's first place"},
    {0x009FCA, 13, 0x9FFE, nullptr, [](sim::Simulation& g) { return g.flag_82bd != 0; },
     "area 13's place"},
    {0x00A054, 10, 0xA0DA, nullptr, [](sim::Simulation& g) { return g.flag_82c3 != 0; },
     "area 10's third place"},
    {0x00A0EA, 9, 0xA180, nullptr, [](sim::Simulation& g) { return g.flag_82c5 != 0; },
     "area 9's place"},
    {0x00A188, 1, 0xA1DA, nullptr, [](sim::Simulation& g) { return g.flag_82c8 != 0; },
     "area 1's dark passage"},
    {0x00A228, 32, 0xA268, nullptr, [](sim::Simulation& g) { return g.flag_82cc != 0; },
     "area 32's gate"},
    {0x00A270, 29, 0xA2AC, nullptr, [](sim::Simulation& g) { return g.flag_82d8 != 0; },
     "area 29's trap"},
    {0x00A2B4, 29, 0xA2E8, nullptr, [](sim::Simulation& g) { return g.flag_82d7 != 0; },
     "area 29's bridge"},
    {0x00A2F0, 28, 0xA36E, nullptr, [](sim::Simulation& g) { return g.w825a != 0; },
     "area 28's machine's place"},
    {0x00A32C, 28, 0xA36E, [](sim::Simulation& g) { g.w825a = 1; },
     [](sim::Simulation& g) { return g.flag_82cd != 0; }, "area 28's machine, put back"},
    {0x00A37E, 26, 0xA3BC, nullptr, [](sim::Simulation& g) { return g.flag_82d6 != 0; },
     "area 26's altar"},
    {0x00A490, 26, 0xA4F6, nullptr,
     [](sim::Simulation& g) { return g.readByteAt(g.flags_82d1, 3) != 0; }, "area 26's throw"},
    {0x00A4FE, 18, 0xA53A, nullptr, [](sim::Simulation& g) { return g.flag_82db != 0; },
     "area 18's first place"},
    {0x00A542, 18, 0xA5CA, nullptr, [](sim::Simulation& g) { return g.flag_82dd != 0; },
     "area 18's second place"},
    {0x00A610, 10, 0xA650, [](sim::Simulation& g) { g.guard10 = 2; },
     [](sim::Simulation& g) { return g.flag_82de != 0; }, "area 10's guard"},
    {0x00A658, 17, 0xA68C, nullptr, [](sim::Simulation& g) { return g.flag_82e0 != 0; },
     "area 17's lever"},
    {0x00A6AC, 27, 0x8830, nullptr, [](sim::Simulation& g) { return g.flag_82e8 != 0; },
     "the dark room's board"},
    {0x00A6F4, 22, 0x844C, nullptr, [](sim::Simulation& g) { return g.flag_82e9 != 0; },
     "the kitchen's board"},
    {0x00A774, 20, 0xA7EE, nullptr, [](sim::Simulation& g) { return g.flag_82d5 != 0; },
     "area 20's bird"},
    {0x00A7F6, 42, 0xA82A, nullptr, [](sim::Simulation& g) { return g.flag_82f7 != 0; },
     "area 42's gate"},
    {0x00A832, 16, 0, nullptr, [](sim::Simulation& g) { return g.flag_8301 != 0; },
     "area 16's cart"},
    {0x00A85A, 47, 0xA886, nullptr, [](sim::Simulation& g) { return g.flag_82f8 != 0; },
     "area 47's machine"},
    {0x00A88E, 48, 0xA8C2, nullptr, [](sim::Simulation& g) { return g.flag_82fb != 0; },
     "area 48's bridge"},
    {0x00A8CA, 43, 0x951C, nullptr, [](sim::Simulation& g) { return g.flag_8305 != 0; },
     "area 43's place"},
};

// A routine's place: x, y, width and height (the ROM rectangle, or area 16's hall).
inline std::array<int64_t, 4> placeOf(const sim::RomView& rom, const TakenAt& t) {
  constexpr std::array<int64_t, 4> kCartHall = {1435, 117, 64, 75};
  if (t.rect == 0) return kCartHall;
  std::array<int64_t, 4> place{};
  for (uint32_t k = 0; k < 4; ++k) place[k] = rom.readSignedWord(t.rect + 2 * k);
  return place;
}

}  // namespace useplaces
