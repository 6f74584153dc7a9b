// The creatures of the demo world: each lives where its area's routine sets the frame-base word
// it draws from, its frames stand in the area's sprite list, and stepped for thousands of
// V-blanks with the hero at several places it never stops the game and never leaves its area or
// its bounds. The area routines that set the frame-base words are not run here: their words are
// set as those routines set them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "demodata/bank_selections.h"
#include "demodata/demo_rom_fixture.h"
#include "sim/actor_record.h"
#include "sim/simulation.h"

namespace {

using namespace sim::actor;

// The frame-base words each area's routine sets: word -> offset from the area's first own frame
// b, or an absolute frame when above 1000 (less 1000).
const std::map<int, std::map<int, int>>& areaFrameBases() {
  static const std::map<int, std::map<int, int>> bases = [] {
    std::map<int, std::map<int, int>> b;
    b[12] = b[14] = {{1, 0}, {2, 3}, {3, 6}, {4, 12}, {5, 16}, {8, 20}, {9, 26}, {10, 33}};
    b[13] = {{1, 0}, {2, 0}, {4, 3}, {5, 3}, {8, 7}, {9, 13}, {10, 20}};
    b[15] = {{11, 22}, {4, 32}, {5, 36}, {13, 1040}};
    b[16] = {{11, 10}, {13, 1040}};
    b[17] = {{12, 23}, {13, 1040}};
    b[18] = b[19] = {{0, 4}, {14, 7}};
    b[20] = {{0, 4}, {14, 7}, {4, 11}};
    b[32] = {{14, 0}, {11, 4}, {4, 18}, {5, 22}, {6, 26}, {7, 30}};
    b[33] = b[43] = {{11, 0}};
    for (int a = 35; a <= 40; ++a) b[a] = {{11, 19}};
    for (int a = 45; a <= 49; ++a) b[a] = {{14, 0}};
    return b;
  }();
  return bases;
}

// The frame-base words a creature draws from: none for types 0, 4, 5, 6 and 8.
std::vector<int> baseWords(int64_t type, const sim::Bytes& r, size_t at) {
  const int64_t set = r[at + walker::kGraphicsSet] << 8 | r[at + walker::kGraphicsSet + 1];
  const int64_t bobSet = r[at + bobber::kGraphicsSet] << 8 | r[at + bobber::kGraphicsSet + 1];
  switch (type) {
    case 1:
      return {bobSet == 0 ? 1 : 2};
    case 2:
      return {3};
    case 3:
      return {0};
    case 7:
      return {4 + static_cast<int>(std::min<int64_t>(set, 3))};
    case 9:
      return {8};
    case 10:
      return {9};
    case 11:
      return {11};
    case 12:
      return {10};
    case 13:
      return {12};
    case 14:
      return {14};
    default:
      return {};
  }
}

class DemoCreatures : public DemoRomTest {
 protected:
  // The number of frames of an area's sprite banks.
  int64_t bankFrames(int area) { return static_cast<int64_t>(bankSelections(*rom, area).size()); }
};

TEST_F(DemoCreatures, EachLivesWhereItsAreaSetsItsFrameBase) {
  std::vector<bool> typesPlaced(15);
  for (const world::Area& area : world->areas) {
    for (const world::Actor& record : area.actors) {
      ASSERT_EQ(record.size(), kRecordBytes) << "area " << area.id;
      const int64_t type = record[2] << 8 | record[3];
      ASSERT_LE(type, 14) << "area " << area.id;
      typesPlaced[static_cast<size_t>(type)] = true;
      if (type == 8) {
        // The buzzer draws the area's own frames b + 3 .. b + 18: areas that draw none there.
        EXPECT_TRUE(area.id == 23 || area.id == 24 || area.id == 25 || area.id == 41)
            << "a buzzer in area " << area.id;
      }
      const auto bases = areaFrameBases().find(area.id);
      for (int word : baseWords(type, record, 0)) {
        EXPECT_TRUE(bases != areaFrameBases().end() && bases->second.count(word))
            << "type " << type << " in area " << area.id << " draws from word " << word
            << ", which the area's routine does not set";
      }
    }
  }
  for (size_t type = 0; type < typesPlaced.size(); ++type) {
    EXPECT_TRUE(typesPlaced[type]) << "no creature of type " << type;
  }
}

// Where a creature may be: its area, and the bounds its record gives.
struct Bounds {
  int64_t left, right, top, bottom;
};

Bounds boundsOf(const world::Actor& r, int64_t areaWidth) {
  auto word = [&r](size_t at) {
    return static_cast<int64_t>(static_cast<int16_t>(r[at] << 8 | r[at + 1]));
  };
  auto lng = [&r](size_t at) {
    return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(r[at]) << 24 |
                                                     r[at + 1] << 16 | r[at + 2] << 8 | r[at + 3]));
  };
  const int64_t x = word(kX);
  const int64_t y = word(kY);
  // A swing with limit L and acceleration a reaches L * L / a from where it turns.
  auto swing = [&](size_t limitAt) {
    const int64_t a = std::max<int64_t>(1, std::abs(lng(kSwingAcceleration)));
    const int64_t l = lng(limitAt);
    return l / a * l / 0x10000 + 1;
  };
  switch (r[3]) {
    case 0:
      return {x, x, y + word(dangler::kTopExtension), y + word(dangler::kBottomExtension)};
    case 1:
      return {x, x, y - swing(bobber::kLimit), y + swing(bobber::kLimit)};
    case 2:
      return {x, x, y - swing(rester::kLimit), y + swing(rester::kLimit)};
    case 3:
      return {x, x, y + word(dropper::kTopExtension), y + word(dropper::kBottomExtension)};
    case 4:
    case 5:
      return {word(flier::kLeft), word(flier::kRight), std::min(y, word(kBobLow)) - 1,
              std::max(y, word(kBobHigh)) + 1};
    case 8:
      return {word(buzzer::kLeftWall), word(buzzer::kRightWall), word(buzzer::kTopWall), 128};
    case 9: {
      const int64_t a = lng(charger::kRunAcceleration);
      const int64_t n = lng(charger::kTopRunSpeed) / a;
      return {x - 1, x + a * n * (n + 1) / 0x10000 + 1, y - swing(charger::kSwingLimit),
              y + swing(charger::kSwingLimit)};
    }
    case 11:
      return {x, x, word(drip::kStartY), word(drip::kFloor)};
    case 12:
      return {x, x, y, y};
    case 13:
      return {word(leaper::kStartX), areaWidth - 1, 0, word(leaper::kFloor)};
    default:
      return {word(walker::kLeft), word(walker::kRight), y, y};
  }
}

TEST_F(DemoCreatures, SteppedForThousandsOfVblanksTheyStayInsideTheirAreasAndBounds) {
  int areasWithCreatures = 0;
  for (const world::Area& area : world->areas) {
    if (area.actors.empty()) continue;
    SCOPED_TRACE("area " + std::to_string(area.id));
    const int64_t width = area.width * 32;
    const int64_t frames = bankFrames(area.id);
    std::vector<Bounds> bounds;
    for (const world::Actor& r : area.actors) bounds.push_back(boundsOf(r, width));
    // The hero at the left end, in the middle, at the right end and on each creature.
    std::vector<std::pair<int64_t, int64_t>> spots = {
        {40, 152}, {width / 2, 152}, {width - 60, 40}};
    for (const world::Actor& r : area.actors) {
      spots.push_back({(r[4] << 8 | r[5]) - 4, (r[8] << 8 | r[9]) - 2});
    }
    std::vector<bool> moved(area.actors.size());
    for (const auto& [hx, hy] : spots) {
      sim::Simulation s(*world, *rom);
      s.refresh_hz = 50;
      s.rng = 0x1D872B41;
      // No objects lie anywhere (a new game's objects are not the creatures' business).
      for (size_t at = 0; at < s.objects.size(); at += 16) s.writeWordAt(s.objects, at, 0x7FFF);
      try {
        s.loadArea(area.id);
      } catch (const sim::Simulation::Stop&) {
        FAIL() << "loading the area: " << s.stopReason;
      }
      const auto bases = areaFrameBases().find(area.id);
      if (bases != areaFrameBases().end()) {
        for (const auto& [word, offset] : bases->second) {
          s.writeWordAt(s.frame_bases, 2 * static_cast<size_t>(word),
                        offset >= 1000 ? offset - 1000 : s.areaItemCount + offset);
        }
      }
      s.x = hx * 0x10000;
      s.y = hy * 0x10000;
      s.camera_x = std::clamp<int64_t>(hx - 150, 0, s.cameraLimit);
      for (int vblank = 0; vblank < 3000; ++vblank) {
        s.tickSpriteCalls.clear();
        s.spriteCalls.clear();
        s.sounds.clear();
        s.damage = 0;
        try {
          s.updateActors();
        } catch (const sim::Simulation::Stop&) {
          FAIL() << "V-blank " << vblank << ", hero at " << hx << ": " << s.stopReason;
        }
        for (const auto& call : s.spriteCalls) {
          ASSERT_LT(call.frame, frames) << "V-blank " << vblank << ", tag " << std::hex << call.tag;
        }
        for (size_t k = 0; k < area.actors.size(); ++k) {
          const size_t at = k * kRecordBytes;
          const int64_t type = s.readSignedLongAt(s.actors, at);
          const int64_t x = s.readSignedWordAt(s.actors, at + kX);
          int64_t y = s.readSignedWordAt(s.actors, at + kY);
          if (type == 0) y += s.readSignedWordAt(s.actors, at + dangler::kExtension);
          if (type == 3) y += s.readSignedWordAt(s.actors, at + dropper::kExtension);
          const Bounds& b = bounds[k];
          const bool inside = x >= 0 && x < width && x >= b.left && x <= b.right && y >= b.top &&
                              y <= b.bottom && y < 192;
          ASSERT_TRUE(inside) << "type " << type << " at (" << x << ", " << y << "), V-blank "
                              << vblank << ", hero at " << hx;
          if (!std::equal(area.actors[k].begin(), area.actors[k].end(), s.actors.begin() + at)) {
            moved[k] = true;
          }
        }
      }
    }
    for (size_t k = 0; k < moved.size(); ++k) EXPECT_TRUE(moved[k]) << "creature " << k;
    ++areasWithCreatures;
  }
  EXPECT_GE(areasWithCreatures, 20);
}

}  // namespace
