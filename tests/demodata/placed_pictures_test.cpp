// The pictures the area routines place in a room at fixed points, drawn over the room itself: the
// start burrow's hints (the pad, in the console's style and as the controller picture of the
// pad-hint art, and the hands that point with it). Some stand at a point of the screen whatever the
// camera, so as the camera follows the hero they pass over the floor, the mound's steps and its
// top. At every camera each is drawn at, no pixel of it may lie over a thing lying in the room (an
// object, a star or other item) or over the hero standing anywhere in it: what a picture covers,
// a player cannot see there, nor the hero walking through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/pad_hints.h"
#include "demo_rom_fixture.h"
#include "render/sprites.h"
#include "sim/simulation.h"
#include "support/demo_data.h"

namespace {

constexpr int kStartArea = 21;
constexpr int32_t kHintHandTag = 0x0083EA;  // where the hints draw a hand
constexpr int32_t kHintPadTag = 0x0083B4;   // where they draw the pad
constexpr int kHeroSize = 20;               // the hero's box
constexpr int kHeroHeight = 24;             // a standing hero's top above his ground
constexpr int kThingSize = 16;              // an object's or an item's picture
constexpr int kScreenWidth = 320;
constexpr int kPlayHeight = 192;  // the room's rows on the screen; the status bar lies below

// One stage of the burrow's hints, as the flags and the timer of the routine hold it.
struct HintStage {
  const char* name;
  uint8_t wayUp;    // flag_82fd: the hero has reached the key's shelf
  uint8_t keyHeld;  // flag_82fe: he has taken the key
  uint8_t down;     // flag_82ff: he has come down with it
  int64_t timer;    // hint_timer: the wait before a hint shows
};

constexpr HintStage kStages[] = {
    {"the way up to the key's shelf", 0, 0, 0, 600},
    {"the action button at the key", 0xFF, 0, 0, 30},
    {"down again with the key", 0xFF, 0xFF, 0, 0},
    {"on to the locked door", 0xFF, 0xFF, 0xFF, 600},
};

// What lies at a pixel of the room that no picture may cover.
struct Covered {
  std::string what;  // empty: nothing
};

class PlacedPictures : public DemoRomTest {
 protected:
  // The room's pixels that a picture may not cover: the hero's body at every place he can stand
  // (his box from his top down to the ground under him, wherever his middle stands on a top of
  // the collision with room above it) and every object and item lying there.
  std::vector<std::vector<Covered>> coveredPixels(const world::Area& a, int width) const {
    std::vector<std::vector<Covered>> at(static_cast<size_t>(width),
                                         std::vector<Covered>(kPlayHeight));
    const auto mark = [&](int x0, int y0, int w, int h, const std::string& what) {
      for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
        for (int y = std::max(0, y0); y < std::min(kPlayHeight, y0 + h); ++y) {
          if (at[static_cast<size_t>(x)][static_cast<size_t>(y)].what.empty())
            at[static_cast<size_t>(x)][static_cast<size_t>(y)].what = what;
        }
      }
    };
    for (int n = 0; n < kObjectEntries; ++n) {
      const ObjectRecord o = object(n);
      if (o.area != a.id || o.x >= 0xFFF0 || o.y < 0 || o.y >= kPlayHeight) continue;
      mark(o.x, o.y, kThingSize, kThingSize,
           "object " + std::to_string(n) + " lying at (" + std::to_string(o.x) + ", " +
               std::to_string(o.y) + ")");
    }
    for (const world::Item& item : a.items) {
      mark(item.x, item.y, kThingSize, kThingSize,
           "the item at (" + std::to_string(item.x) + ", " + std::to_string(item.y) + ")");
    }
    for (const auto& [x, top] : standingPlaces(a, width)) {
      mark(x, top, kHeroSize, kHeroHeight,
           "the hero standing at (" + std::to_string(x) + ", " + std::to_string(top) + ")");
    }
    return at;
  }

  // Every place (x, top) the hero stands at: his middle over a top of the collision with room for
  // him above it.
  static std::vector<std::pair<int, int>> standingPlaces(const world::Area& a, int width) {
    std::vector<std::pair<int, int>> places;
    for (int x = 0; x + kHeroSize <= width; ++x) {
      const int middle = x + kHeroSize / 2;
      for (int ground = kHeroHeight; ground < kPlayHeight; ground += 8) {
        if (!solidCell(a, middle, ground) || solidCell(a, middle, ground - 8)) continue;
        bool room = true;
        for (int above = ground - kHeroHeight; above < ground; above += 8)
          room = room && !solidCell(a, middle, above);
        if (room) places.emplace_back(x, ground - kHeroHeight);
      }
    }
    return places;
  }
};

// The pixels of the screen a list of sprite calls shows in the game's picture of the burrow: the
// picture with them against the picture without, the status bar's rows left out.
std::vector<std::pair<int, int>> shownPixels(
    Data& data, const sim::GameState& state,
    const std::vector<sim::Simulation::SpriteCall>& calls) {
  std::vector<std::pair<int, int>> shown;
  const std::optional<render::Frame> bare = render::renderGameFrame(data, state, {});
  const std::optional<render::Frame> with = render::renderGameFrame(data, state, calls);
  if (!bare || !with) return shown;
  for (int y = 0; y < kPlayHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const size_t n =
          static_cast<size_t>(y) * static_cast<size_t>(with->width) + static_cast<size_t>(x);
      if (with->pixels[n] != bare->pixels[n]) shown.emplace_back(x, y);
    }
  }
  return shown;
}

// Every hint the burrow's routine draws, in the console's style and with the controller picture
// (its hands at each button the player may bind to A and B), at every stage, with the hero at
// every place he can stand (which sets the camera) and at every height of its bounce: none covers
// the hero's body at a place he stands or a thing lying in the room.
TEST_F(PlacedPictures, TheBurrowsHintsCoverNothingLyingThereNorTheHerosWay) {
  std::optional<Data> data = testsupport::demoData();
  ASSERT_TRUE(data.has_value());
  std::optional<app::PadHints> art = app::loadPadHints(testsupport::kDemoData);
  ASSERT_TRUE(art.has_value());
  data->padHints = std::move(art);

  sim::Simulation game(*world, *rom);
  game.refresh_hz = 50;
  ASSERT_TRUE(game.newGame(0)) << game.stopReason;
  ASSERT_EQ(game.area, kStartArea);
  const world::Area* burrow = world->area(kStartArea);
  ASSERT_NE(burrow, nullptr);
  const int width = static_cast<int>(game.areaPixelWidth);
  const std::vector<std::vector<Covered>> covered = coveredPixels(*burrow, width);
  const std::vector<std::pair<int, int>> places = standingPlaces(*burrow, width);

  // The styles: the console's pad, then the controller with each of its buttons bound.
  std::vector<std::string> styles = {""};
  for (const auto& [name, anchor] : data->padHints->anchors) styles.push_back(name);

  using Key = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t>>;
  for (const std::string& button : styles) {
    data->padHints->modern = !button.empty();
    data->padHints->buttonA = button;
    data->padHints->buttonB = button;
    // The pixels each drawing shows, drawn with its leftmost call 64 pixels in from the screen's
    // left edge (a drawing's pixels move with its calls), by its calls so moved.
    std::map<Key, std::vector<std::pair<int, int>>> drawings;
    for (const HintStage& stage : kStages) {
      SCOPED_TRACE(
          (button.empty() ? std::string("the console's pad") : "the controller, " + button) + ": " +
          stage.name);
      int drawn = 0;
      bool failed = false;
      for (const auto& [hx, top] : places) {
        for (int phase = 0; phase < 64 && !failed; phase += 2) {
          game.flag_82fc = 0;
          game.flag_82fd = stage.wayUp;
          game.flag_82fe = stage.keyHeld;
          game.flag_82ff = stage.down;
          game.hint_timer = stage.timer;
          game.hint_phase = static_cast<decltype(game.hint_phase)>(phase);
          game.x = int64_t{hx} << 16;
          game.y = int64_t{top} << 16;
          game.centreCamera();
          game.tickSpriteCalls.clear();
          game.spriteCalls.clear();
          game.updateHints();
          std::vector<sim::Simulation::SpriteCall> calls;
          for (const auto& call : game.tickSpriteCalls) {
            if (call.tag == kHintHandTag || call.tag == kHintPadTag) calls.push_back(call);
          }
          if (calls.empty()) break;  // not drawn with the hero here, at any bounce
          ++drawn;
          int32_t left = calls.front().x;
          for (const auto& call : calls) left = std::min(left, call.x);
          constexpr int32_t kIn = 128 + 64;
          Key key;
          for (const auto& call : calls)
            key.emplace_back(call.x - left + kIn, call.y, call.frame, call.flags, call.tag);
          auto found = drawings.find(key);
          if (found == drawings.end()) {
            std::vector<sim::Simulation::SpriteCall> moved = calls;
            for (auto& call : moved) call.x = call.x - left + kIn;
            sim::GameState state = game;
            state.camera_x = 0;
            found = drawings.emplace(key, shownPixels(*data, state, moved)).first;
            EXPECT_FALSE(found->second.empty()) << "a hint drawn but nothing of it seen";
          }
          for (const auto& [px, py] : found->second) {
            const int screenX = px + left - kIn;
            if (screenX < 0 || screenX >= kScreenWidth) continue;
            const int64_t worldX = screenX + game.camera_x;
            if (worldX < 0 || worldX >= width) continue;
            const Covered& c = covered[static_cast<size_t>(worldX)][static_cast<size_t>(py)];
            if (c.what.empty()) continue;
            ADD_FAILURE() << "with the hero at (" << hx << ", " << top << "), camera "
                          << game.camera_x << ", bounce phase " << phase
                          << ", the hint's pixel at screen (" << screenX << ", " << py
                          << ") covers " << c.what;
            failed = true;
            break;
          }
        }
        if (failed) break;
      }
      EXPECT_GT(drawn, 0) << "the hint was never drawn";
    }
  }
}

}  // namespace
