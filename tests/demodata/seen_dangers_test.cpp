// What hurts or holds back the hero in the demo world is drawn where it acts: each deadly rectangle
// lies within the thorn bush drawn on it (no wider, and no higher than its top, so a jump that
// clears the bush clears the rectangle), the hero stepping or jumping down from area 20's raised
// ground lands clear of its bush, and walking along the ground into the area routines' killers and
// guards (area 9's wasp takes the hero before he reaches its thorn bush, its prowler reaches him
// from the left), at the tick he is killed or thrown back something other than the hero is drawn
// over him (the sprite's frame as the area's sprite bank list cuts it), and it stands out from
// what lies behind it at each time of day of the area. So does every creature of the areas' tables
// and every hazard lying about, wherever it goes: measured in the pictures the game draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/cells.h"
#include "core/world.h"
#include "demodata/bank_selections.h"
#include "demodata/demo_rom_fixture.h"
#include "render/sprites.h"
#include "sim/simulation.h"
#include "support/demo_data.h"

namespace {

constexpr int kHeroSize = 24;
constexpr int kThornBushSize = 16;

// ---- Standing out at every time of day ----
//
// A pixel of a danger stands out when its lightness differs clearly from that of what lies behind
// it: lightness, not hue, since the eye finds a small shape in a dim picture by its lightness
// alone (red on near-black night ground, or dark red on red-brown soil, is lost there). The
// measure is the contrast ratio of relative luminances, (lighter + 0.05) / (darker + 0.05), of the
// pixel against the mean luminance of the picture without the danger in the 5 x 5 pixels round it
// (so that a speckled ground counts as the shade it reads as); 3 is the ratio the usual guidance
// for graphics asks of a shape that must be made out, what a grey of middle lightness has against
// black. A danger stands out when a third of its pixels do: its outline, its rim or its body, any
// of them, then reads as a shape.
constexpr double kContrast = 3.0;
constexpr int kAround = 2;      // the pixels each side of a pixel that make up what is behind it
constexpr int kShownShare = 3;  // a third of the danger's pixels stand out

// Where the creatures' bodies (not their threads or anchors) and the hurting items are drawn.
const std::map<int32_t, const char*>& dangerTags() {
  static const std::map<int32_t, const char*> tags = {
      {0x00AA9A, "hanging spider"}, {0x00AB9C, "bobber"},  {0x00AC5E, "rester"},
      {0x00AD1A, "dropper"},        {0x00AEB4, "flier"},   {0x00B0F0, "drifter"},
      {0x00B24E, "crawler"},        {0x00B382, "pacer"},   {0x00BD10, "small pacer"},
      {0x00B47C, "buzzer"},         {0x00B73A, "charger"}, {0x00B892, "hopper"},
      {0x00BA16, "drip"},           {0x00BB32, "flare"},   {0x00BC04, "leaper"},
      {0x003806, "hazard"}};
  return tags;
}

// A colour word's relative luminance as a screen shows it: its levels made linear and weighed
// as the eye weighs red, green and blue.
double luminance(uint16_t word) {
  const Rgb c = cramToRgb(word);
  const auto linear = [](uint8_t level) {
    const double v = level / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// What is seen of one sprite: the picture without it against the picture with it.
struct Look {
  int drawn = 0;               // its pixels seen in the picture
  int shown = 0;               // those that stand out from what is behind them
  std::set<uint16_t> colours;  // its colours
  double behind = 0;           // the mean luminance behind it
};

Look lookOf(const render::Frame& bare, const render::Frame& with) {
  Look look;
  const int w = bare.width, h = bare.height;
  const auto at = [w](int x, int y) { return static_cast<size_t>(y) * static_cast<size_t>(w) + x; };
  const auto word = [](const render::Frame& f, size_t n) {
    return static_cast<uint16_t>(f.cram[f.pixels[n] % kCramWords] & 0x0EEE);
  };
  std::array<double, kCramWords> shade{};
  for (size_t k = 0; k < kCramWords; ++k) shade[k] = luminance(bare.cram[k] & 0x0EEE);
  const auto light = [&](size_t n) { return shade[bare.pixels[n] % kCramWords]; };
  double behindSum = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (with.pixels[at(x, y)] == bare.pixels[at(x, y)]) continue;
      double sum = 0;
      int count = 0;
      for (int v = std::max(y - kAround, 0); v <= std::min(y + kAround, h - 1); ++v) {
        for (int u = std::max(x - kAround, 0); u <= std::min(x + kAround, w - 1); ++u) {
          sum += light(at(u, v));
          ++count;
        }
      }
      const uint16_t colour = word(with, at(x, y));
      const double own = luminance(colour), behind = sum / count;
      const double ratio = (std::max(own, behind) + 0.05) / (std::min(own, behind) + 0.05);
      ++look.drawn;
      look.shown += ratio >= kContrast ? 1 : 0;
      look.colours.insert(colour);
      behindSum += behind;
    }
  }
  if (look.drawn > 0) look.behind = behindSum / look.drawn;
  return look;
}

class DemoSeenDangers : public DemoRomTest {
 protected:
  // Each frame's size in pixels, in the order the area's sprite bank list cuts them (a selection
  // whose column is negative repeats an earlier frame).
  std::vector<std::pair<int, int>> frameSizes(int area) const {
    std::vector<std::pair<int, int>> sizes;
    for (const render::SpriteSelection& sel : bankSelections(*rom, area)) {
      const auto reused = static_cast<size_t>(-sel.column);
      if (sel.column < 0 && reused < sizes.size()) {
        sizes.push_back(sizes[reused]);
      } else {
        sizes.emplace_back(8 * sel.width, 8 * sel.height);
      }
    }
    return sizes;
  }

  static Data& data() {
    static std::optional<Data> demo = testsupport::demoData();
    return *demo;
  }

  // The look of one sprite call drawn alone over the game's picture under palette variant `time`.
  static Look lookAt(const sim::GameState& game, int time,
                     const sim::Simulation::SpriteCall& call) {
    sim::GameState state = game;
    state.palette_variant = time;
    state.palette_fading = 0;
    const std::optional<render::Frame> bare = render::renderGameFrame(data(), state, {});
    const std::optional<render::Frame> with = render::renderGameFrame(data(), state, {call});
    if (!bare || !with) {
      ADD_FAILURE() << "no picture of area " << game.area;
      return {};
    }
    return lookOf(*bare, *with);
  }

  // The palette variants an area shows: the four times of day outdoors, one light within.
  static int timesOf(const world::Area& area) { return area.variants.lines.empty() ? 1 : 4; }
  static inline const char* const kTimes[] = {"day", "dusk", "night", "dawn"};

  template <class Name>
  static int measureTick(const sim::Simulation& game, const world::Area& area,
                         const std::vector<std::pair<int, int>>& sizes, Name name,
                         std::map<std::string, std::pair<double, std::string>>& faults,
                         std::set<std::string>* measured = nullptr);
};

TEST_F(DemoSeenDangers, EachDeadlyRectangleLiesWithinItsThornBush) {
  // The deadly rectangles the area routines check, with their areas.
  const std::pair<uint32_t, int> rectangles[] = {
      {0x3636, 18}, {0x3644, 10}, {0x364E, 20}, {0x365C, 9}};
  for (const auto& [address, id] : rectangles) {
    const int x = static_cast<int>(rom->readSignedWord(address));
    const int y = static_cast<int>(rom->readSignedWord(address + 2));
    const int w = static_cast<int>(rom->readSignedWord(address + 4));
    bool drawn = false;
    for (const world::Area& area : world->areas) {
      if (area.id != id) continue;
      for (const world::Item& item : area.items) {
        drawn = drawn || (item.type == 0 && item.x <= x && x + w <= item.x + kThornBushSize &&
                          item.y <= y && y < item.y + kThornBushSize);
      }
    }
    EXPECT_TRUE(drawn) << "area " << id << "'s deadly rectangle at (" << x << ", " << y
                       << ") is not within a thorn bush";
  }
}

TEST_F(DemoSeenDangers, StepsAndJumpsOffAreaTwentysRaisedGroundLandClearOfItsBush) {
  // The raised ground (y 128 on it, 152 on the floor) with the thorn bush on the floor to its
  // right: walking off either end, or jumping off with a run or from a stand, the hero comes down
  // and stands on the floor unhurt.
  struct Case {
    const char* what;
    int x;
    uint8_t pad;   // 4 left, 8 right
    int runTicks;  // walking before the jump is pressed (0: no jump)
  };
  const Case cases[] = {
      {"walking off to the right", 1340, 8, 0},    {"a running jump to the right", 1300, 8, 14},
      {"a jump from the right edge", 1352, 8, 1},  {"walking off to the left", 1280, 4, 0},
      {"a running jump to the left", 1320, 4, 14},
  };
  constexpr uint8_t kJump = 32;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(20, c.x, 128));
    bool left = false;
    int64_t landed = 0;
    for (int64_t tick = 1; tick <= 300 && landed < 20; ++tick) {
      const bool jumping = c.runTicks > 0 && tick > 20 + c.runTicks && tick <= 36 + c.runTicks;
      const uint8_t pad = tick <= 20 || landed > 0 ? 0 : (jumping ? c.pad | kJump : c.pad);
      game.step(pad, tick);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      ASSERT_EQ(game.dying, 0) << "killed at (" << game.heroX() << ", " << game.heroY() << ")";
      left = left || game.heroY() != 128;
      if (left && game.heroY() == 152) ++landed;
    }
    EXPECT_EQ(landed, 20) << "the hero never came down on the floor";
  }
}

TEST_F(DemoSeenDangers, WhatKillsOrThrowsBackTheHeroOnTheGroundIsDrawnOverHim) {
  struct Case {
    const char* what;
    int area;
    int x;
    uint8_t pad;  // 4 left, 8 right
    int side;     // area 34's troll: 0 on the left, FFh on the right
  };
  const Case cases[] = {
      {"area 18's deadly rectangle", 18, 1420, 8, 0},
      {"area 10's deadly rectangle", 10, 440, 8, 0},
      {"area 20's deadly rectangle, from the right", 20, 1560, 4, 0},
      {"area 20's bird at the meadow's end", 20, 2700, 8, 0},
      {"area 9's prowler, coming from the left", 9, 1100, 4, 0},
      {"area 34's troll, on the right", 34, 120, 8, 0xFF},
      {"area 34's troll, on the left", 34, 200, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(c.area, c.x, 152));
    // The stars taken already, so that only what the area holds besides is drawn.
    for (const world::Area& area : world->areas) {
      if (area.id != c.area) continue;
      for (const world::Item& item : area.items) {
        if (item.flag != 0) game.setFlag(item.flag);
      }
    }
    game.side_82c9 = static_cast<uint8_t>(c.side);
    const std::vector<std::pair<int, int>> sizes = frameSizes(c.area);
    bool met = false;
    for (int64_t tick = 1; tick <= 400 && !met; ++tick) {
      const int64_t before = game.heroX();
      game.step(c.pad, tick);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      ASSERT_EQ(game.area, c.area);
      const bool back = c.pad == 8 ? game.heroX() < before : game.heroX() > before;
      met = game.dying != 0 || back;
      if (!met) continue;
      const int64_t hx = game.heroX() - game.camera_x;
      const int64_t hy = game.heroY();
      bool over = false;
      for (const auto& call : game.tickSpriteCalls) {
        if (call.frame <= 0 || static_cast<size_t>(call.frame) >= sizes.size()) continue;
        const auto [w, h] = sizes[static_cast<size_t>(call.frame)];
        const int64_t sx = call.x - 128;
        const int64_t sy = call.y - 128;
        over = over || (sx < hx + kHeroSize && hx < sx + w && sy < hy + kHeroSize && hy < sy + h);
      }
      EXPECT_TRUE(over) << "the hero met it at (" << game.heroX() << ", " << hy
                        << ") with nothing drawn over him";
      // ... and what is drawn over him stands out at every time of day of the area.
      for (const auto& call : game.spriteCalls) {
        if (call.frame <= 0 || static_cast<size_t>(call.frame) >= sizes.size()) continue;
        const auto [w, h] = sizes[static_cast<size_t>(call.frame)];
        const int64_t sx = call.x - 128;
        const int64_t sy = call.y - 128;
        if (!(sx < hx + kHeroSize && hx < sx + w && sy < hy + kHeroSize && hy < sy + h)) continue;
        for (int time = 0; time < timesOf(*world->area(c.area)); ++time) {
          const Look look = lookAt(game, time, call);
          EXPECT_GE(look.shown * kShownShare, look.drawn)
              << kTimes[time] << ": frame " << call.frame << " at (" << sx + game.camera_x << ", "
              << sy << "), " << look.shown << " of " << look.drawn << " pixels stand out";
        }
      }
    }
    EXPECT_TRUE(met) << "the hero never met it";
  }
}

// The worst look of each danger in each area at each time of day, by a line naming them.
using Faults = std::map<std::string, std::pair<double, std::string>>;

// The dangers `name` picks among the sprite calls of one tick of `game`, each drawn alone over
// the area's picture of each time of day it has, wholly in the picture: those of which fewer
// than a third of the pixels stand out go into `faults`, and each one measured into `measured`
// ("area 16's shot"). Returns how many looks were measured.
template <class Name>
int DemoSeenDangers::measureTick(const sim::Simulation& game, const world::Area& area,
                                 const std::vector<std::pair<int, int>>& sizes, Name name,
                                 Faults& faults, std::set<std::string>* measured) {
  constexpr int kScreenWidth = 320, kScreenHeight = 224;
  int seen = 0;
  for (int time = 0; time < timesOf(area); ++time) {
    for (const sim::Simulation::SpriteCall& call : game.spriteCalls) {
      const char* what = name(call);
      if (what == nullptr) continue;
      if (call.frame < 0 || static_cast<size_t>(call.frame) >= sizes.size()) continue;
      const auto [w, h] = sizes[static_cast<size_t>(call.frame)];
      const int sx = call.x - 128, sy = call.y - 128;
      if (sx < 0 || sy < 0 || sx + w > kScreenWidth || sy + h > kScreenHeight) continue;
      const Look look = lookAt(game, time, call);
      if (look.drawn == 0) continue;
      ++seen;
      if (measured != nullptr) measured->insert("area " + std::to_string(area.id) + "'s " + what);
      if (look.shown * kShownShare >= look.drawn) continue;
      std::ostringstream key, line;
      key << "area " << area.id << ", " << kTimes[time] << ": the " << what;
      line << " (frame " << call.frame << " at x " << sx + game.camera_x << " y " << sy << ": "
           << look.shown << " of " << look.drawn << " pixels stand out; its colours" << std::hex
           << std::uppercase;
      for (const uint16_t c : look.colours) line << " " << c;
      line << std::dec << ", luminance behind it " << look.behind << ")";
      const double share = static_cast<double>(look.shown) / look.drawn;
      auto& worst = faults[key.str()];
      if (worst.second.empty() || share < worst.first) worst = {share, line.str()};
    }
  }
  return seen;
}

// Each creature of the areas' tables and each hazard lying about, wherever it goes in a few
// seconds, in the picture of each time of day its area has (day, dusk, night and dawn outdoors;
// one light within), drawn alone over the area: a third of its pixels stand out.
TEST_F(DemoSeenDangers, EachDangerStandsOutFromWhatLiesBehindItAtEveryTimeOfDay) {
  Faults faults;
  int seen = 0;
  const auto tagged = [](const sim::Simulation::SpriteCall& call) -> const char* {
    const auto tag = dangerTags().find(call.tag);
    return tag == dangerTags().end() ? nullptr : tag->second;
  };
  for (const world::Area& area : world->areas) {
    std::vector<int64_t> spots;
    for (const world::Actor& a : area.actors) spots.push_back(a[4] << 8 | a[5]);
    for (const world::Item& item : area.items) {
      if (item.type == 0) spots.push_back(item.x);
    }
    if (spots.empty()) continue;
    const std::vector<std::pair<int, int>> sizes = frameSizes(area.id);
    for (const int64_t spot : spots) {
      sim::Simulation game(*world, *rom);
      game.refresh_hz = 50;
      game.cheats = sim::kCheatInfiniteLives | sim::kCheatInfiniteEnergy;
      ASSERT_TRUE(game.newGame(0));
      ASSERT_TRUE(game.teleport(area.id, std::max<int64_t>(spot, 40), 120)) << game.stopReason;
      for (int64_t tick = 1; tick <= 240 && game.area == area.id; ++tick) {
        game.step(0, tick);
        ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
        if (tick % 12 != 0 || game.dying != 0) continue;
        seen += measureTick(game, area, sizes, tagged, faults);
      }
    }
  }
  for (const auto& [key, worst] : faults)
    ADD_FAILURE() << key << " does not stand out" << worst.second;
  EXPECT_GT(seen, 100);
}

// So does each danger the area routines draw themselves, from where the hero comes to meet it
// (a few seconds of the routine, the hero standing or walking on towards it): what kills (area
// 1's lamp lowered over the deadly dark, area 16's swinger and its shots, area 18's fire, area
// 47's machine and area 48's flames), what throws the hero back or away (area 9's prowler, area
// 10's and area 49's guards, area 20's bird on its tree, area 34's troll).
TEST_F(DemoSeenDangers, EachDangerOfTheAreaRoutinesStandsOutAtEveryTimeOfDay) {
  struct Danger {
    int area;
    int32_t tag;  // where the routine draws it
    const char* what;
  };
  const Danger dangers[] = {
      {1, 0x005F82, "lamp"},          {9, 0x006C2C, "prowler"},         {10, 0x006ED6, "guard"},
      {16, 0x007798, "swinger"},      {16, 0x007A8C, "swinger's shot"}, {18, 0x008064, "fire"},
      {20, 0x00816E, "perched bird"}, {34, 0x0090F6, "troll"},          {47, 0x009614, "machine"},
      {48, 0x009782, "flames"},       {49, 0x0098AC, "guard"}};
  struct Visit {
    int area;
    int x;
    uint8_t pad;  // held after the first second: 0, 4 left, 8 right
    int side;     // area 34's troll: 0 on the left, FFh on the right
  };
  const Visit visits[] = {{1, 1150, 8, 0},  {9, 1120, 0, 0},  {10, 1560, 4, 0},   {10, 1300, 8, 0},
                          {16, 1500, 8, 0}, {16, 1620, 0, 0}, {18, 860, 0, 0},    {18, 700, 8, 0},
                          {20, 2660, 8, 0}, {34, 200, 4, 0},  {34, 120, 8, 0xFF}, {47, 700, 8, 0},
                          {48, 150, 8, 0},  {49, 1100, 8, 0}};
  Faults faults;
  std::set<std::string> met;
  for (const Visit& v : visits) {
    const world::Area* area = world->area(v.area);
    ASSERT_NE(area, nullptr);
    const std::vector<std::pair<int, int>> sizes = frameSizes(v.area);
    const auto named = [&v, &dangers](const sim::Simulation::SpriteCall& call) -> const char* {
      for (const Danger& d : dangers) {
        if (d.area == v.area && d.tag == call.tag) return d.what;
      }
      return nullptr;
    };
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    game.cheats = sim::kCheatInfiniteLives | sim::kCheatInfiniteEnergy;
    ASSERT_TRUE(game.newGame(0));
    ASSERT_TRUE(game.teleport(v.area, v.x, 120)) << game.stopReason;
    game.side_82c9 = static_cast<uint8_t>(v.side);
    for (int64_t tick = 1; tick <= 300 && game.area == v.area; ++tick) {
      game.step(tick <= 50 ? 0 : v.pad, tick);
      ASSERT_TRUE(game.stopReason.empty()) << game.stopReason;
      if (tick % 10 == 0) measureTick(game, *area, sizes, named, faults, &met);
    }
  }
  for (const Danger& d : dangers) {
    EXPECT_TRUE(met.count("area " + std::to_string(d.area) + "'s " + d.what))
        << "area " << d.area << "'s " << d.what << " was never drawn wholly in the picture";
  }
  for (const auto& [key, worst] : faults)
    ADD_FAILURE() << key << " does not stand out" << worst.second;
}

}  // namespace
