// A locked door looks shut from the side it is locked on: the gates that open by animation (the
// start burrow's door 1, doors 3 to 8 of areas 2 to 7 and door 31, whose gate area 42's routine
// raises) are drawn on their doors' arches. A player arriving through the partner door sees, in
// the picture the game draws, the gate filling the arch from the floor up past the hero's height,
// within a few pixels of the arch's sides; the gate's pixels are those that differ from the same
// game with the gate's record open, or for area 42's gate, from the picture without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "support/tick_pictures.h"

namespace {

constexpr int kArchLeft = 3;  // the arch spans x 3..28 of its frame's block
constexpr int kArchRight = 28;
constexpr int kSlack = 4;  // pixels
constexpr int kHeroHeight = 24;
constexpr size_t kGateRecordBytes = 8;
constexpr uint8_t kGateOpen = 2;  // the record's state word: open, no longer drawn
constexpr int64_t kSettle = 10;   // V-blanks after the hero is put down

// The locked doors whose gate opens by animation, and their records in `door_states`; area 42's
// gate has none: its routine draws it as the first frame of the area's own list (b + 0) until it
// has risen away.
struct Gate {
  size_t door;
  std::optional<size_t> record;
};
const Gate kGates[] = {{1, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 6}, {31, std::nullopt}};

class DemoLockedGates : public DemoRomTest {
 protected:
  // A new game with the hero where the partner door puts him, `open` with the gate's record
  // open (or without area 42's gate drawn); the picture after a few V-blanks standing.
  std::optional<render::Frame> picture(size_t door, const Gate& gate, bool open, int64_t& camera) {
    const world::Door& arrival = world->doors[partnerOf(door)];
    auto game = std::make_unique<sim::Simulation>(*world, *rom);
    game->refresh_hz = 50;
    if (!game->newGame(0) || !game->teleport(arrival.target, arrival.x, arrival.y)) {
      ADD_FAILURE() << "door " << door << ": " << game->stopReason;
      return std::nullopt;
    }
    if (open && gate.record) game->door_states[*gate.record * kGateRecordBytes + 1] = kGateOpen;
    for (int64_t tick = 1; tick <= kSettle; ++tick) game->step(0, tick);
    camera = game->camera_x;
    if (open && !gate.record) {
      std::erase_if(game->spriteCalls,
                    [&game](const auto& call) { return call.frame == game->areaItemCount; });
    }
    return testsupport::expectTickPicture(*game, kSettle);
  }

  // The door whose arrival lies beside a door: the one leading into its area to its place.
  size_t partnerOf(size_t door) const {
    const world::Door& d = world->doors[door];
    for (size_t k = 0; k < world->doors.size(); ++k) {
      const world::Door& o = world->doors[k];
      if (o.target == d.area && std::abs(o.x - d.rect[0]) < 64) return k;
    }
    ADD_FAILURE() << "no door arrives beside door " << door;
    return door;
  }
};

TEST_F(DemoLockedGates, EachLockedGateIsDrawnShutOnItsArch) {
  for (const Gate& gate : kGates) {
    const world::Door& d = world->doors[gate.door];
    ASSERT_TRUE(locked(gate.door)) << "door " << gate.door;
    int64_t camera = 0, openCamera = 0;
    const std::optional<render::Frame> shut = picture(gate.door, gate, false, camera);
    const std::optional<render::Frame> open = picture(gate.door, gate, true, openCamera);
    ASSERT_TRUE(shut && open) << "door " << gate.door;
    ASSERT_EQ(camera, openCamera);
    ASSERT_EQ(shut->pixels.size(), open->pixels.size());
    int left = shut->width, right = -1, top = shut->height, bottom = -1;
    for (int y = 0; y < shut->height; ++y) {
      for (int x = 0; x < shut->width; ++x) {
        const auto at = static_cast<size_t>(y * shut->width + x);
        if (shut->pixels[at] == open->pixels[at]) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    const std::string which =
        "door " + std::to_string(gate.door) + " (area " + std::to_string(d.area) + ")";
    ASSERT_GE(right, 0) << which << ": no gate is drawn";
    const int arch = (d.rect[0] + d.rect[2] / 2) / 32 * 32 - static_cast<int>(camera);
    const int floor = d.rect[1] + d.rect[3];
    const std::string drawn =
        ": the gate drawn at x " + std::to_string(left) + ".." + std::to_string(right) + ", y " +
        std::to_string(top) + ".." + std::to_string(bottom) + ", the arch at x " +
        std::to_string(arch + kArchLeft) + ".." + std::to_string(arch + kArchRight) +
        " on the floor at y " + std::to_string(floor);
    EXPECT_LE(std::abs(left - (arch + kArchLeft)), kSlack) << which << drawn;
    EXPECT_LE(std::abs(right - (arch + kArchRight)), kSlack) << which << drawn;
    EXPECT_LE(std::abs(bottom + 1 - floor), kSlack) << which << drawn;
    EXPECT_LE(top, floor - kHeroHeight) << which << drawn;
    EXPECT_GE(top, d.rect[1] - kSlack) << which << drawn;
  }
}

}  // namespace
