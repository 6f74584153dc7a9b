// An in-memory ROM view for tests: bytes, words, longs, animation sequences, named sub-game
// tables and labelled places written at ROM addresses, without any data file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/rom_view.h"

namespace testsupport {

class RomBuilder {
 public:
  RomBuilder& bytes(uint32_t address, const std::vector<uint8_t>& values);
  RomBuilder& words(uint32_t address, const std::vector<int64_t>& values);
  RomBuilder& longs(uint32_t address, const std::vector<int64_t>& values);
  // An animation sequence: the delay, the loop index, the frame words and the end mark FFFFh.
  RomBuilder& sequence(uint32_t address, int64_t delay, int64_t loop,
                       const std::vector<int64_t>& frames);
  // A named byte table of the sub-games ("sub2_screen", ...).
  RomBuilder& table(const std::string& name, const std::vector<uint8_t>& values);
  // Words at an address remembered under a name, read back with at(name).
  RomBuilder& named(const std::string& name, uint32_t address, const std::vector<int64_t>& values);
  uint32_t at(const std::string& name) const { return names_.at(name); }
  // An area's console item list of `records` 10-byte records (record i holds the word i + 1 in
  // its first word) and its end mark, reached from the sprite-bank table: the long at
  // 3E844h + 4 x area gives entry, the long at entry + 4 gives list.
  RomBuilder& areaItemList(int area, uint32_t entry, uint32_t list, int records);

  const sim::RomView& view() const { return view_; }
  // For tests that change the view after building it (a byte that stops being exported).
  sim::RomView& view() { return view_; }
  sim::RomView take() { return std::move(view_); }

 private:
  sim::RomView view_;
  std::map<std::string, uint32_t> names_;
};

}  // namespace testsupport
