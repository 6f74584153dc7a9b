// What ends a minecart ride is seen: the bats and the rocks of the mine, wherever they are drawn
// on the rides to every end of the track, and the stop at every end of the rails stand out from
// the track and its sleepers behind them (measured as the world checks measure dangers,
// game_pictures.h); and the stop stands where the ride ends, just ahead of the cart's nose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "demodata/game_pictures.h"
#include "demodata/subgame_play.h"
#include "render/subgame_pictures.h"
#include "sim/simulation.h"
#include "support/demo_data.h"

namespace {

using demopictures::Look;
using demopictures::lookOf;
using sim::Simulation;
using subgameplay::Play;

// The minecart's words (console addresses) and the tiles and tags of its routine.
constexpr uint32_t kRide = 0x910E;    // 0 riding, then wrecked, crashed or leaving
constexpr uint32_t kScroll = 0x9110;  // the track's y at the top of the screen
constexpr uint32_t kTile = 0x9136;    // the tile under the cart
constexpr uint32_t kCell = 0x913E;    // the grid cell under the cart
constexpr int64_t kRiding = 0;
constexpr uint8_t kEndTile = 0x37;  // a ride that comes onto it ends there
constexpr int kGridColumns = 10;
constexpr int32_t kTagCart = 0x010848;  // the cart riding
const std::map<int32_t, const char*> kRideEnders = {{0x01272A, "bat"}, {0x0127E6, "rock"}};

// The pad for the cart's grid row: the forks lie on rows 230 (column 5), 180 (column 7), 150
// (column 3) and 110 (column 5).
struct Route {
  const char* name;
  std::function<uint8_t(int64_t row)> pad;
};
const Route kRoutes[] = {
    {"straight on (exit 0)", [](int64_t) -> uint8_t { return 0; }},
    {"left, then straight on (exit 1)",
     [](int64_t row) -> uint8_t { return row > 200 ? sim::kPadLeft : 0; }},
    {"left twice (exit 2)", [](int64_t) -> uint8_t { return sim::kPadLeft; }},
    {"right twice (exit 3)", [](int64_t) -> uint8_t { return sim::kPadRight; }},
    {"right, then straight on (the rock on column 7)",
     [](int64_t row) -> uint8_t { return row > 200 ? sim::kPadRight : 0; }},
    {"right at the last fork (the bat down column 6)",
     [](int64_t row) -> uint8_t { return row < 120 ? sim::kPadRight : 0; }},
    {"left at the last fork (the dead end of column 4)",
     [](int64_t row) -> uint8_t { return row < 120 ? sim::kPadLeft : 0; }},
};

class MinecartLooks : public DemoRomTest {
 protected:
  static Data& data() {
    static std::optional<Data> demo = testsupport::demoData();
    return *demo;
  }

  // The demo data with one cell of the track grid laid as `tile`.
  static Data& relaid(int cell, uint8_t tile) {
    static std::optional<Data> copy = testsupport::demoData();
    static std::vector<uint8_t> grid = copy->romView->tables.at("sub4_track_grid");
    std::vector<uint8_t> changed = grid;
    changed.at(static_cast<size_t>(cell)) = tile;
    copy->romView->tables["sub4_track_grid"] = std::move(changed);
    return *copy;
  }

  // A new game with the hero walked onto area 16's cart.
  Play enterMinecart() {
    Play play{Simulation(*world, *rom)};
    play.pictures = false;
    EXPECT_TRUE(subgameplay::enterSubgame(play, 3, 16, 200, 40, sim::kPadLeft, nullptr))
        << play.game.stopReason;
    EXPECT_EQ(play.game.mode, 4);
    return play;
  }

  static render::Frame picture(Data& d, const Simulation& game,
                               const std::vector<Simulation::SpriteCall>& calls) {
    std::optional<render::Frame> frame = render::renderSubgameFrame(d, game, calls);
    EXPECT_TRUE(frame) << "no picture of the minecart";
    return frame ? *frame : render::Frame{};
  }
};

// The pixels that differ between two pictures, as (x, y).
std::vector<std::pair<int, int>> differing(const render::Frame& a, const render::Frame& b) {
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const size_t n = static_cast<size_t>(y) * static_cast<size_t>(a.width) + x;
      if (a.pixels[n] != b.pixels[n]) pixels.emplace_back(x, y);
    }
  }
  return pixels;
}

std::string describe(const Look& look) {
  std::ostringstream line;
  line << look.shown << " of " << look.drawn << " pixels stand out; its colours" << std::hex
       << std::uppercase;
  for (const uint16_t c : look.colours) line << " " << c;
  line << std::dec << ", luminance behind it " << look.behind;
  return line.str();
}

// Every bat and rock the rides meet, drawn alone over the track every few V-blanks while the cart
// rides: a third of its pixels stand out from what lies round it.
TEST_F(MinecartLooks, EachBatAndRockStandsOutFromTheTrackWhereverTheRidesMeetThem) {
  constexpr int kScreenWidth = 320, kTrackBottom = 192;  // the status bar lies below
  std::map<std::string, std::pair<double, std::string>> faults;
  std::map<std::string, int> measured;
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    Play play = enterMinecart();
    Simulation& game = play.game;
    for (int k = 0; k < 12000 && game.in_subgame != 0; ++k) {
      ASSERT_TRUE(play.vblank(route.pad(game.heroY() >> 5))) << game.stopReason;
      if (game.readSubWord(kRide) != kRiding || k % 6 != 0) continue;
      for (const Simulation::SpriteCall& call : game.spriteCalls) {
        const auto ender = kRideEnders.find(call.tag);
        if (ender == kRideEnders.end()) continue;
        const int sx = call.x - 128, sy = call.y - 128;
        if (sx < 0 || sy < 0 || sx + 16 > kScreenWidth || sy + 16 > kTrackBottom) continue;
        const Look look = lookOf(picture(data(), game, {}), picture(data(), game, {call}));
        if (look.drawn == 0) continue;
        ++measured[ender->second];
        if (look.standsOut()) continue;
        std::ostringstream key;
        key << "the " << ender->second << " at x " << sx << " (" << route.name << ")";
        const double share = static_cast<double>(look.shown) / look.drawn;
        auto& worst = faults[key.str()];
        if (worst.second.empty() || share < worst.first) worst = {share, describe(look)};
      }
    }
  }
  for (const auto& [key, worst] : faults)
    ADD_FAILURE() << key << " does not stand out: " << worst.second;
  for (const auto& [what, looks] : kRideEnders) {
    EXPECT_GT(measured[looks], 10) << "the rides met no " << looks;
  }
}

// The stop at every end of the rails (where the ride ends, at a ladder or not), drawn over the
// track that would otherwise go on there: a third of what it changes stands out.
TEST_F(MinecartLooks, TheStopAtEveryEndOfTheRailsStandsOutFromTheTrack) {
  Simulation game(*world, *rom);
  game.refresh_hz = 50;
  ASSERT_TRUE(game.newGame(0)) << game.stopReason;
  game.mode = 4;
  game.setUpSubgame();
  ASSERT_EQ(game.stopReason, "");
  // The plain track: the tile the cart sets off on.
  const auto plain = static_cast<uint8_t>(game.readSubWord(kTile));
  const std::vector<uint8_t>& grid = rom->tables.at("sub4_track_grid");
  int ends = 0;
  for (size_t cell = 0; cell < grid.size(); ++cell) {
    if (grid[cell] != kEndTile) continue;
    ++ends;
    const int row = static_cast<int>(cell) / kGridColumns;
    SCOPED_TRACE(testing::Message()
                 << "the end of the rails in column " << cell % kGridColumns << ", row " << row);
    game.writeSubWord(kScroll, std::max(32 * row - 96, 0));
    const render::Frame bare = picture(relaid(static_cast<int>(cell), plain), game, {});
    const Look look = lookOf(bare, picture(data(), game, {}));
    EXPECT_GT(look.drawn, 0);
    EXPECT_TRUE(look.standsOut()) << describe(look);
  }
  EXPECT_GE(ends, 7);  // four exits and three dead ends
}

// On each ride that comes to an end of the rails, the cart's nose meets the stop on the V-blank
// the ride ends: no more than a pixel row of track lies between them.
TEST_F(MinecartLooks, TheRideEndsWhereTheCartMeetsTheStop) {
  int ended = 0;
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    Play play = enterMinecart();
    Simulation& game = play.game;
    const auto plain = static_cast<uint8_t>(game.readSubWord(kTile));
    while (game.in_subgame != 0 && game.readSubWord(kRide) == kRiding) {
      ASSERT_TRUE(play.vblank(route.pad(game.heroY() >> 5))) << game.stopReason;
    }
    if (game.readSubWord(kTile) != kEndTile) continue;  // wrecked on the way
    ++ended;
    const int cell = static_cast<int>(game.readSubWord(kCell));
    const render::Frame track = picture(data(), game, {});
    const std::vector<std::pair<int, int>> stop =
        differing(picture(relaid(cell, plain), game, {}), track);
    std::vector<Simulation::SpriteCall> cart;
    for (const Simulation::SpriteCall& call : game.spriteCalls) {
      if (call.tag == kTagCart) cart.push_back(call);
    }
    ASSERT_EQ(cart.size(), 1u);
    const std::vector<std::pair<int, int>> body = differing(track, picture(data(), game, cart));
    ASSERT_FALSE(stop.empty());
    ASSERT_FALSE(body.empty());
    // The nose: the cart's top row across its width; the stop's lowest row in the same columns.
    int left = body.front().first, right = left, nose = body.front().second;
    for (const auto& [x, y] : body) {
      left = std::min(left, x);
      right = std::max(right, x);
      nose = std::min(nose, y);
    }
    int lowest = -1;
    for (const auto& [x, y] : stop) {
      if (x >= left && x <= right && y <= nose) lowest = std::max(lowest, y);
    }
    EXPECT_GE(lowest, nose - 2) << "the cart's nose at y " << nose << ", the stop's lowest row "
                                << "ahead of it at y " << lowest;
  }
  EXPECT_EQ(ended, 5);  // the four exits and column 4's dead end
}

}  // namespace
