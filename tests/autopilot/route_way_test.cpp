// The way the demo route shows, read as a first-time player meets it. The route is run from its
// committed cache and its recording played again tick by tick, watching the hero: every ledge he
// climbs (a jump that lands him higher than it began) is within the reach of his jump, measured
// from the game's own jump start and gravity, and one that needs the top of his jump is landed on
// from a stretch of take-off places, not a single one; and the key of every door the route opens
// comes into the camera's view somewhere the route passes in its area, or its door is in view where
// the key is taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/recording.h"
#include "autopilot/search_fixture.h"
#include "demodata/demo_rom_fixture.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "tools/autopilot/autopilot.h"
#include "tools/autopilot/pilot.h"

namespace {

using searchtest::demo;

constexpr int kHeroHeight = 24;  // a standing hero's top above the ground
constexpr int kScreenWidth = 320;
constexpr int kLandingMargin = 4;   // a landing within a few lines of the jump's top
constexpr int kTakeOffWindow = 16;  // take-off places a climb at the top of the jump allows
constexpr int kKeySize = 16;
constexpr int kDoorWidth = 24;
constexpr uint32_t kObjectTable = 0x2B68;
constexpr int kObjects = 62;
// The use routines of the door keys, and the locked door each opens (its number in the world's
// door list, whose bit 31 - n in `door_locks` is set while it is locked): the start burrow's
// door 1 and the doors 3 to 8 of areas 2 to 7.
constexpr uint32_t kDoorKeys[] = {0x009C70, 0x009C94, 0x009CB8, 0x009CDC,
                                  0x009D00, 0x009D24, 0x009D48};
constexpr size_t kKeyDoors[] = {1, 3, 4, 5, 6, 7, 8};

// A jump of the route that ended higher than it began.
struct Climb {
  int64_t tick = 0;
  int64_t area = 0;
  int64_t fromX = 0, fromY = 0;  // where the jump began
  int64_t x = 0, y = 0;          // where it landed
  bool fromCarrier = false;      // begun on a lift or a creature, not on the ground
  bool ontoCarrier = false;      // landed on a lift or a creature
  uint8_t pad = 0;               // the direction held when it began
  // The game as it stood when the jump began, kept for the climbs at the top of the jump.
  std::shared_ptr<const sim::Simulation> before;
  // How much higher the ground he landed on is than the ground he jumped from: the tops of the
  // 8-pixel cells nearest his feet (a walking hero may stand a line or two off the ground).
  int64_t rise() const {
    if (fromCarrier) return fromY - y;
    return groundUnder(fromY) - groundUnder(y);
  }
  static int64_t groundUnder(int64_t heroY) { return (heroY + kHeroHeight + 4) / 8 * 8; }
};

// A door key lying in its area at the start of the game.
struct Key {
  int64_t object = 0;  // its record in the object list
  size_t door = 0;     // the door it opens
  int64_t area = 0, x = 0, y = 0;
  int64_t firstSeen = -1;   // the first tick the route has it within the camera's view
  int64_t taken = -1;       // the tick the hero picked it up
  int64_t doorSeen = -1;    // the first tick its door is within the camera's view
  bool doorInView = false;  // the door was in view where the key was taken
};

// The route's play: the climbs and the keys, collected once for the tests below.
struct RoutePlay {
  bool played = false;
  std::string failure;
  int64_t reach = 0;  // how high the hero's jump takes him
  std::vector<Climb> climbs;
  std::vector<Key> keys;
  uint32_t doorLocks = 0;  // at the route's end
};

std::vector<Key> keysOf(const sim::RomView& rom) {
  std::vector<Key> keys;
  for (int n = 0; n < kObjects; ++n) {
    const uint32_t at = kObjectTable + 16 * static_cast<uint32_t>(n);
    const auto routine = static_cast<uint32_t>(rom.readLong(at + 12));
    const auto found = std::find(std::begin(kDoorKeys), std::end(kDoorKeys), routine);
    if (found == std::end(kDoorKeys)) continue;
    Key key;
    key.object = n;
    key.door = kKeyDoors[found - std::begin(kDoorKeys)];
    key.area = rom.readSignedWord(at);
    key.x = rom.readWord(at + 2);
    key.y = rom.readSignedWord(at + 4);
    keys.push_back(key);
  }
  return keys;
}

bool inView(int64_t worldX, int64_t cameraX, int64_t width) {
  const int64_t sx = worldX - cameraX;
  return sx > -width && sx < kScreenWidth;
}

const RoutePlay& routePlay() {
  static const RoutePlay play = [] {
    RoutePlay result;
    const std::filesystem::path source = std::filesystem::path(OVORO_SOURCE_DIR) / "tools/demodata";
    testsupport::TempDir folder;
    folder.write("route.txt", testsupport::slurp(source / "playthrough_route.txt"));
    folder.write("route.txt.cache", testsupport::slurp(source / "playthrough_route.txt.cache"));
    int status = -1;
    std::string err;
    const std::string out = testsupport::stdoutOf([&] {
      err = testsupport::stderrOf([&] {
        status = app::runAutopilot(demo()->world, demo()->rom, folder / "route.txt",
                                   folder / "rec.txt", "", "", {});
      });
    });
    std::optional<app::InputRecording> recording = app::readRecording(folder / "rec.txt");
    if (status != 0 || !recording) {
      result.failure = "the route did not replay: " + out + err;
      return result;
    }

    app::Pilot pilot(demo()->world, demo()->rom);
    sim::Simulation& s = pilot.simulation();
    if (!s.newGame(0)) {
      result.failure = "the new game: " + s.stopReason;
      return result;
    }
    result.reach = heroJump(s).height;
    result.keys = keysOf(demo()->rom);
    std::optional<Climb> jump;  // the jump in the air, where it began
    bool airborne = false;
    for (uint16_t entry : recording->ticks) {
      const uint8_t pad = app::InputRecording::padOf(entry);
      const int64_t area = s.area, hx = s.heroX(), hy = s.heroY();
      const bool onCarrier = s.on_object != 0 || s.heroOnLift();
      const bool standing = s.jump == 0 && s.air == 0;
      std::shared_ptr<const sim::Simulation> before;
      if (standing && !onCarrier && (pad & sim::kPadC) != 0)
        before = std::make_shared<const sim::Simulation>(s);
      if (!pilot.step(pad)) {
        result.failure = "the recording's play stopped: " + pilot.error();
        return result;
      }
      const auto tick = static_cast<int64_t>(pilot.tickCount());
      if (s.area != area) jump.reset();
      if (standing && s.jump != 0 && s.area == area) {
        jump = Climb{tick, area, hx, hy, 0, 0, onCarrier, false, pad, before};
        airborne = false;
      }
      if (jump) {
        if (s.air != 0) airborne = true;
        if (airborne && s.air == 0) {
          jump->x = s.heroX();
          jump->y = s.heroY();
          jump->ontoCarrier = s.on_object != 0 || s.heroOnLift();
          if (jump->rise() < result.reach - kLandingMargin) jump->before.reset();
          if (jump->rise() > 0) result.climbs.push_back(*jump);
          jump.reset();
        }
      }
      for (Key& key : result.keys) {
        if (key.taken >= 0) continue;
        if (key.area == s.area && key.firstSeen < 0 && inView(key.x, s.camera_x, kKeySize))
          key.firstSeen = tick;
        if (app::objectCarried(s, key.object)) {
          const world::Door& door = demo()->world.doors.at(key.door);
          key.taken = tick;
          key.doorInView = door.area == s.area && inView(door.rect[0], s.camera_x, kDoorWidth);
        }
      }
    }
    result.doorLocks = static_cast<uint32_t>(s.door_locks);
    result.played = true;
    return result;
  }();
  return play;
}

TEST(RouteWay, EveryLedgeTheRouteClimbsIsWithinTheHerosJump) {
  ASSERT_NE(demo(), nullptr);
  const RoutePlay& play = routePlay();
  ASSERT_TRUE(play.played) << play.failure;
  const int64_t reach = play.reach;
  ASSERT_GT(reach, 24);

  // A ledge as high as the top of the jump is still landed on: the feet meet it on the first
  // line the hero falls. Higher ones the route reaches only by something other than his jump.
  ASSERT_FALSE(play.climbs.empty());
  for (const Climb& climb : play.climbs) {
    EXPECT_LE(climb.rise(), reach)
        << "area " << climb.area << ": the ledge at x " << climb.x << " (tick " << climb.tick
        << ") is " << climb.rise() << " pixels above the ground at x " << climb.fromX
        << (climb.fromCarrier ? " (jumped from a lift or a creature)" : "")
        << (climb.ontoCarrier ? " (landed on a lift or a creature)" : "");
  }
}

// A jump from the ground that lands within a few lines of its top, tried again from take-off
// places a step apart around the route's own, holding the route's direction: the ledge is
// landed on from a stretch of them, not from a single place a first-time player would have to
// find.
TEST(RouteWay, ALedgeAtTheTopOfTheJumpIsReachedFromAStretchOfTakeOffPlaces) {
  ASSERT_NE(demo(), nullptr);
  const RoutePlay& play = routePlay();
  ASSERT_TRUE(play.played) << play.failure;
  int tried = 0;
  for (const Climb& climb : play.climbs) {
    if (climb.before == nullptr || climb.ontoCarrier) continue;
    ++tried;
    const auto direction = static_cast<uint8_t>(climb.pad & (sim::kPadLeft | sim::kPadRight));
    int landed = 0;
    for (int64_t shift = -kTakeOffWindow * 4; shift <= kTakeOffWindow * 4; shift += 2) {
      sim::Simulation s = *climb.before;
      s.x = (climb.fromX + shift) * 65536;
      int64_t tick = 1;
      s.step(0, tick++);
      if (s.area != climb.area || s.air != 0 ||
          Climb::groundUnder(s.heroY()) != Climb::groundUnder(climb.fromY))
        continue;
      s.step(static_cast<uint8_t>(direction | sim::kPadC), tick++);
      bool airborne = false;
      for (int k = 0; k < 120 && s.stopReason.empty(); ++k) {
        s.step(direction, tick++);
        airborne = airborne || s.air != 0;
        if (airborne && s.air == 0) break;
      }
      if (s.area == climb.area && Climb::groundUnder(s.heroY()) == Climb::groundUnder(climb.y))
        landed += 2;
    }
    EXPECT_GE(landed, kTakeOffWindow)
        << "area " << climb.area << ": the ledge at x " << climb.x << " (tick " << climb.tick
        << "), " << climb.rise() << " pixels up, is landed on from " << landed
        << " pixels of take-off places around x " << climb.fromX;
  }
  EXPECT_GT(tried, 0);
}

TEST(RouteWay, EveryKeyOfADoorTheRouteOpensComesIntoView) {
  ASSERT_NE(demo(), nullptr);
  const RoutePlay& play = routePlay();
  ASSERT_TRUE(play.played) << play.failure;
  ASSERT_EQ(play.keys.size(), std::size(kDoorKeys));
  int opened = 0;
  for (const Key& key : play.keys) {
    if ((play.doorLocks >> (31 - key.door) & 1) != 0) continue;  // not opened on the route
    ++opened;
    EXPECT_TRUE(key.firstSeen >= 0 || key.doorInView)
        << "the key of door " << key.door << " in area " << key.area << " at x " << key.x
        << " never comes into view, nor is the door in view where it is taken";
  }
  EXPECT_GT(opened, 0);
}

}  // namespace
