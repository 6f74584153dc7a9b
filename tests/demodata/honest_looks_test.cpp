// What the demo world draws does what it looks like, for a player who knows nothing of the data:
// the start burrow's hint points up at the key from the open, not from a ledge; things lying
// about lie in the open, not inside the ground; a walking hero falls into the gorges' ways down
// instead of striding over them; the hazard that only drains the hero is not drawn as the thorn
// bush that kills; the shore of area 11 where the hero is put back is not in the lake, where he
// runs out of air; the jump a player makes on arriving in the clouds does not drop him through
// their first way down; area 42's stars lie where the ground holds a walking hero; no object
// but the burrow's scroll, which has words, is drawn as a scroll; no object but the gate keys
// is drawn or named as one; and the pantry key, carried from where it lies to the kitchen's
// board, opens the pantry as its screen says, setting down what the pantry held where the hero
// can take it; every item draws only pictures of its own; and the sea's bubbles, the one way up
// its trench, look like something to stand on at every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iomanip>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_game.h"
#include "app/recording.h"
#include "core/cells.h"
#include "core/json.h"
#include "core/palette_png.h"
#include "demodata/demo_rom_fixture.h"
#include "demodata/game_pictures.h"
#include "demodata/subgame_play.h"
#include "render/sprites.h"
#include "sim/object_records.h"
#include "sim/simulation.h"
#include "support/demo_data.h"

namespace {

constexpr int kStartArea = 21;
constexpr uint32_t kDoorOneKey = 0x009C70;  // the use routine of the key of door 1
// The burrow's first hint: the pointing hand drawn at x 105 and y 54 plus its bounce (-4..4),
// 24 x 24 with its finger up, the tip at (116, 68); its palm and fingers fill x 111..122 and rows
// 14..21 of the frame.
constexpr int kHintLeft = 111;
constexpr int kHintRight = 122;
constexpr int kHintTipX = 116;
constexpr int kHintTipY = 68;
constexpr int kHintBottom = 54 + 4 + 21;

class HonestLooks : public DemoRomTest {
 protected:
  sim::Simulation newGame() const {
    sim::Simulation s(*world, *rom);
    s.refresh_hz = 50;
    EXPECT_TRUE(s.newGame(0)) << s.stopReason;
    return s;
  }
};

TEST_F(HonestLooks, TheBurrowsHintPointsUpAtTheKeyFromTheOpen) {
  const world::Area* burrow = world->area(kStartArea);
  ASSERT_NE(burrow, nullptr);
  // Nothing solid under the hand down to the floor: it does not bob on a ledge.
  for (int px = kHintLeft; px <= kHintRight; px += 4) {
    for (int py = kHintTipY; py < 168; py += 8) {
      EXPECT_FALSE(solidCell(*burrow, px, py))
          << "the hint's hand rests on something solid at (" << px << ", " << py << ")";
    }
  }
  // The key lies just above the finger's tip, within a key's width of it.
  bool found = false;
  for (int n = 0; n < kObjectEntries; ++n) {
    const ObjectRecord key = object(n);
    if (key.routine != kDoorOneKey) continue;
    found = true;
    EXPECT_EQ(key.area, kStartArea);
    EXPECT_LE(key.y + 16, kHintTipY + 4) << "the key lies below the hint's finger";
    EXPECT_GE(key.y + 16, kHintTipY - 12) << "the key lies far above the hint's finger";
    EXPECT_LE(std::abs(key.x + 8 - kHintTipX), 24) << "the key lies aside of the hint's finger";
  }
  EXPECT_TRUE(found);
  EXPECT_LT(kHintBottom, 176);
}

// Every object lying in an area (not put aside or kept below it for a routine) lies in the open:
// its graphic covers no solid cell, so it is not drawn inside the ground.
TEST_F(HonestLooks, ObjectsLieInTheOpen) {
  for (int n = 0; n < kObjectEntries; ++n) {
    const ObjectRecord o = object(n);
    if (!inPlay(o)) continue;
    const world::Area* a = world->area(o.area);
    bool buried = false;
    for (int dx : {0, 8, 15}) {
      for (int dy : {0, 8, 15}) buried = buried || solidCell(*a, o.x + dx, o.y + dy);
    }
    EXPECT_FALSE(buried) << "object " << n << " lies inside the ground of area " << o.area
                         << " at (" << o.x << ", " << o.y << ")";
  }
}

// A scroll is read when it is taken, and only the burrow's has words: no other object is drawn as
// one (the kinds go round the twelve pictures of the first kinds, the scroll's being the seventh).
TEST_F(HonestLooks, OnlyTheBurrowsScrollLooksLikeAScroll) {
  constexpr int kPictures = 12;
  constexpr int kScrollPicture = 6;
  constexpr int kBurrowsScroll = 7;
  for (int n = 0; n < kObjectEntries; ++n) {
    if (n == kBurrowsScroll) continue;
    EXPECT_NE(object(n).kind % kPictures, kScrollPicture)
        << "object " << n << " in area " << object(n).area << " is drawn as a scroll";
  }
}

// A key opens a gate when it is let go there: no other object has a gate key's picture (its
// outline, in whatever colours) or a gate key's name in the bag, in any language; the pantry key
// among them, which opens no gate.
TEST_F(HonestLooks, OnlyTheGateKeysLookAndAreNamedLikeThem) {
  constexpr uint32_t kItemTable = 0x3E6D4;  // per object: graphic number, text entry
  std::optional<Data> data = testsupport::demoData();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->loadSpriteGraphics());
  auto outline = [&](int n) {
    const auto graphic =
        static_cast<size_t>(rom->readWord(kItemTable + 4 * static_cast<uint32_t>(n)));
    std::vector<bool> mask;
    for (size_t k = 0; k < 256; ++k) {
      const size_t at = 256 * graphic + k;
      mask.push_back(at < data->objectPatterns.size() && data->objectPatterns[at] != 0);
    }
    return mask;
  };
  std::set<std::vector<bool>> keyOutlines;
  for (int n = 0; n < kObjectEntries; ++n) {
    if (isGateKey(n)) keyOutlines.insert(outline(n));
  }
  ASSERT_FALSE(keyOutlines.empty());
  for (int n = 0; n < kObjectEntries; ++n) {
    if (isGateKey(n)) continue;
    EXPECT_EQ(keyOutlines.count(outline(n)), 0u)
        << "object " << n << " in area " << object(n).area << " is drawn as a gate key";
  }
  for (const char* language : {"en", "fr", "de", "es", "it"}) {
    std::optional<JsonDoc> texts =
        JsonDoc::read(kDemoSource / "assets/text" / (std::string(language) + ".json"));
    ASSERT_TRUE(texts) << language;
    auto name = [&](int n) {
      const int64_t entry = rom->readWord(kItemTable + 4 * static_cast<uint32_t>(n) + 2);
      const int64_t message = texts->root()["entries"][static_cast<size_t>(entry)].intOr(-1);
      return texts->root()["messages"][static_cast<size_t>(message)]["pages"][0].stringOr("");
    };
    std::set<std::string> keyNames;
    for (int n = 0; n < kObjectEntries; ++n) {
      if (isGateKey(n)) keyNames.insert(name(n));
    }
    for (int n = 0; n < kObjectEntries; ++n) {
      if (isGateKey(n)) continue;
      EXPECT_EQ(keyNames.count(name(n)), 0u)
          << language << ": object " << n << " is named " << name(n) << ", as a gate key is";
    }
  }
}

// A hero walking towards a gorge's way down (areas 2 and 4 to 6), from either side, falls into it
// and comes down in the area below.
TEST_F(HonestLooks, AWalkingHeroFallsIntoTheGorgesWaysDown) {
  for (int id : {2, 4, 5, 6}) {
    const world::Area* a = world->area(id);
    ASSERT_NE(a, nullptr);
    const world::Exit& down = a->exits_bottom[0];
    ASSERT_NE(down.area, id) << "area " << id << " has no way down";
    // The gap: the open columns at the bottom of the area left of the exit's threshold.
    int right = down.threshold;
    int left = right;
    while (left > 0 && !solidCell(*a, left - 1, 184)) --left;
    for (const bool fromLeft : {true, false}) {
      sim::Simulation game = newGame();
      const int64_t start =
          fromLeft ? std::max(left - 60, 36) : std::min(right + 40, a->width * 32 - 60);
      ASSERT_TRUE(game.teleport(id, start, 152)) << game.stopReason;
      const uint8_t pad = fromLeft ? sim::kPadRight : sim::kPadLeft;
      for (int64_t tick = 1; tick <= 300 && game.area == id; ++tick) game.step(pad, tick);
      EXPECT_EQ(game.area, down.area)
          << "walking " << (fromLeft ? "right" : "left") << " over area " << id << "'s way down (x "
          << left << ".." << right << ") from x " << start << ": at x " << game.heroX();
    }
  }
}

// Every way down of every area (the gap in the floor its bottom exit drops the hero through;
// area 41's ground, which sinks, has none) looks like one in the game's picture at each time of
// day its area has: over the gap, in the 16 pixels above the floor's top, where a mere dip in the
// ground shows the backdrop, something stands out from the backdrop over the floor beside it (an
// eighth of those pixels at a contrast of 3 against its mean: the ladder standing out of the
// shaft). A gap one block wide is crossed by a walking hero without a drop, so only its look tells
// a player it is there.
TEST_F(HonestLooks, EveryWayDownLooksLikeOneAtEveryTimeOfDay) {
  constexpr int kSinkingArea = 41;
  constexpr int kFloorTop = 176;
  constexpr int kMarkTop = kFloorTop - 16;
  constexpr int kScreenWidth = 320;
  constexpr int kShownShare = 8;
  const auto openAt = [](const world::Area& a, int px) {
    if (px < 0 || px >= a.width * 32) return false;
    for (int py = 168; py < 192; py += 8) {
      if (solidCell(a, px, py)) return false;
    }
    return true;
  };
  int ways = 0;
  for (const world::Area& a : world->areas) {
    if (a.id == kSinkingArea || a.map.empty()) continue;
    for (const world::Exit& down : a.exits_bottom) {
      if (down.area == a.id) continue;
      // The gap: the open floor at the exit's threshold (the right end of the first way down's
      // gap, a little left of the second's).
      int left = -1;
      for (int px = down.threshold / 8 * 8 - 8; px <= down.threshold + 24 && left < 0; px += 8) {
        if (openAt(a, px)) left = px;
      }
      ASSERT_GE(left, 0) << "area " << a.id << "'s way down at x " << down.threshold
                         << " has no gap";
      while (openAt(a, left - 8)) left -= 8;
      int right = left;
      while (openAt(a, right + 8)) right += 8;
      right += 7;
      ++ways;
      // The backdrop beside it: over the floor column left of the gap, or right of it at the wall.
      const int beside = left >= 64 ? left - 32 : right + 1;
      sim::Simulation game = newGame();
      ASSERT_TRUE(game.teleport(a.id, beside, 152)) << game.stopReason;
      game.step(0, 1);
      const int64_t camera = std::clamp<int64_t>((left + right) / 2 - kScreenWidth / 2, 0,
                                                 int64_t{a.width} * 32 - kScreenWidth);
      for (int time = 0; time < demopictures::timesOf(a); ++time) {
        const std::optional<render::Frame> picture = demopictures::areaPicture(game, camera, time);
        ASSERT_TRUE(picture.has_value()) << "no picture of area " << a.id;
        double backdrop = 0;
        for (int y = kMarkTop; y < kFloorTop; ++y) {
          for (int x = beside; x < beside + 32; ++x) {
            backdrop += demopictures::lightAt(*picture, static_cast<int>(x - camera), y);
          }
        }
        backdrop /= 32 * (kFloorTop - kMarkTop);
        int pixels = 0, shown = 0;
        for (int y = kMarkTop; y < kFloorTop; ++y) {
          for (int x = left; x <= right; ++x) {
            const double own = demopictures::lightAt(*picture, static_cast<int>(x - camera), y);
            ++pixels;
            shown += demopictures::contrast(own, backdrop) >= 3.0 ? 1 : 0;
          }
        }
        EXPECT_GE(shown * kShownShare, pixels)
            << "area " << a.id << "'s way down (x " << left << ".." << right << ") to area "
            << down.area << " looks like the ground beside it at " << demopictures::kTimes[time]
            << ": " << shown << " of " << pixels << " pixels over it stand out";
      }
    }
  }
  EXPECT_GT(ways, 0);
}

// Type 0 hazards all show the same frames in an area: an area holds either hazards that lie on
// its deadly rectangles (which kill: the thorn bush) or ones that only drain the hero, never both,
// and the draining ones' area draws other frames for them than the thorn bush.
TEST_F(HonestLooks, DrainingHazardsAreNotDrawnAsTheThornBush) {
  constexpr uint32_t kSpriteBankTable = 0x3E844;
  constexpr uint32_t kDeadlyPlaces[] = {0x3636, 0x3644, 0x364E, 0x365C};
  constexpr int kThornBushArea = 20;
  // The selections of frames `from` to `to` (not included) in the first list of an area's sprite
  // bank list (frames 0 to 84, ten bytes each).
  const auto frames = [&](int area, uint32_t from, uint32_t to) {
    const uint32_t bank = rom->readLong(kSpriteBankTable + 4 * static_cast<uint32_t>(area));
    const uint32_t list = rom->readLong(bank + 4);
    std::vector<int64_t> words;
    for (uint32_t at = list + from * 10; at < list + to * 10; at += 2)
      words.push_back(rom->readWord(at));
    return words;
  };
  const auto hazardFrames = [&](int area) { return frames(area, 40, 44); };
  const auto kills = [&](const world::Area& a, const world::Item& item) {
    for (const uint32_t at : kDeadlyPlaces) {
      if (rom->readSignedWord(at + 8) != a.id) continue;
      const int64_t x = rom->readSignedWord(at), y = rom->readSignedWord(at + 2);
      const int64_t w = rom->readSignedWord(at + 4), h = rom->readSignedWord(at + 6);
      if (item.x < x + w && x < item.x + 16 && item.y < y + h && y < item.y + 16) return true;
    }
    return false;
  };
  const std::vector<int64_t> thornBush = hazardFrames(kThornBushArea);
  int draining = 0;
  for (const world::Area& a : world->areas) {
    int killers = 0, drainers = 0;
    for (const world::Item& item : a.items) {
      if (item.type != 0) continue;
      (kills(a, item) ? killers : drainers) += 1;
    }
    EXPECT_FALSE(killers > 0 && drainers > 0) << "area " << a.id << " holds hazards of both kinds";
    if (killers > 0) {
      EXPECT_EQ(hazardFrames(a.id), thornBush) << "area " << a.id;
    }
    if (drainers > 0) {
      EXPECT_NE(hazardFrames(a.id), thornBush) << "area " << a.id;
      // ... and only those: the other common frames (the hero, the stars, the sparkles that
      // count the stars left) are the thorn bush area's.
      EXPECT_EQ(frames(a.id, 0, 40), frames(kThornBushArea, 0, 40)) << "area " << a.id;
      EXPECT_EQ(frames(a.id, 44, 85), frames(kThornBushArea, 44, 85)) << "area " << a.id;
    }
    draining += drainers;
  }
  EXPECT_GT(draining, 0);
}

// What the maps stand on the ground the hero walks through (the meadows' round bushes, the caves'
// mushrooms, door frames, sign posts, the ruins' column): the top half of every floor block of
// the bottom row, over the floor's own grass, as 32 x 14 pixels of colour words (none: 0).
using Drawing = std::vector<std::vector<uint16_t>>;

std::vector<Drawing> decorations(Data& data, const world::Area& a) {
  std::vector<Drawing> found;
  const PatternSheet* sheet = data.areaPatterns(a);
  if (sheet == nullptr) return found;
  std::set<size_t> blocks;
  for (size_t column = 0; column < a.map.size(); ++column) {
    const int px = static_cast<int>(column) * 32;
    // A floor block: solid from y 176 down, open above; not the floor of area 0's pit, where its
    // routine kills (x 1342..1437), whose spikes are a danger.
    if (a.id == 0 && px + 32 > 1342 && px < 1438) continue;
    if (solidCell(a, px, 176) && !solidCell(a, px, 168) && !solidCell(a, px, 160))
      blocks.insert(a.map[column][5]);
  }
  for (const size_t block : blocks) {
    if (block >= a.blocks.size()) continue;
    Drawing d(14, std::vector<uint16_t>(32, 0));
    bool drawn = false;
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < 32; ++x) {
        const uint16_t word = a.blocks[block][static_cast<size_t>(x / 8 * 4 + y / 8)];
        int u = x % 8, v = y % 8;
        if ((word >> 11 & 1) != 0) u = 7 - u;
        if ((word >> 12 & 1) != 0) v = 7 - v;
        const size_t at = static_cast<size_t>(word & 0x7FF) * kPatternBytes + v * 8 + u;
        const int colour = at < sheet->size() ? (*sheet)[at] : 0;
        if (colour == 0) continue;
        const int line = word >> 13 & 3;
        const world::ColourLine& colours = line == 1 && a.line1 ? *a.line1 : a.line0;
        d[static_cast<size_t>(y)][static_cast<size_t>(x)] =
            static_cast<uint16_t>(0x1000 | (colours[static_cast<size_t>(colour)] & 0x0EEE));
        drawn = true;
      }
    }
    if (drawn) found.push_back(d);
  }
  return found;
}

// Black, the outline the dangers are drawn with, is not part of a drawing's body.
bool body(uint16_t word) {
  return word != 0 && (word & 0x0EEE) != 0;
}

// The points of a drawing: pixels of its body with a single neighbour in it, the tips of thin
// thorns or stems.
int points(const Drawing& d) {
  int tips = 0;
  const auto at = [&d](int x, int y) {
    return y >= 0 && x >= 0 && y < static_cast<int>(d.size()) &&
           x < static_cast<int>(d[0].size()) &&
           body(d[static_cast<size_t>(y)][static_cast<size_t>(x)]);
  };
  for (int y = 0; y < static_cast<int>(d.size()); ++y) {
    for (int x = 0; x < static_cast<int>(d[0].size()); ++x) {
      if (!at(x, y)) continue;
      int near = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) near += (dx != 0 || dy != 0) && at(x + dx, y + dy) ? 1 : 0;
      }
      tips += near == 1 ? 1 : 0;
    }
  }
  return tips;
}

bool green(uint16_t word) {
  const int r = word & 0xE, g = word >> 4 & 0xE, b = word >> 8 & 0xE;
  return g > r && g > b;
}

// The thorn bush that kills at a touch looks like what it is: spiky (at least five thorn points
// in each of its frames), where nothing the maps stand on the ground the hero walks through has
// more than one; in none of the green of the meadows' round bushes, which the hero walks
// through unhurt; and still, its outline the same in every frame, where a creature moves.
TEST_F(HonestLooks, TheThornBushIsSpikyAndUnlikeTheDecorations) {
  constexpr int kThornBushArea = 20;
  constexpr int kSpikyPoints = 5;
  std::optional<Data> data = testsupport::demoData();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->loadSpriteGraphics());
  sim::Simulation game = newGame();
  ASSERT_TRUE(game.teleport(kThornBushArea, 200, 120)) << game.stopReason;
  game.step(0, 1);
  sim::GameState state = game;
  state.palette_variant = 0;
  state.palette_fading = 0;
  const std::optional<render::Frame> bare = render::renderGameFrame(*data, state, {});
  ASSERT_TRUE(bare);
  std::set<std::vector<bool>> outlines;
  for (int phase = 0; phase < 4; ++phase) {
    const sim::Simulation::SpriteCall call{128 + 160, 128 + 24, 40 + phase, 0, 0x003806};
    const std::optional<render::Frame> with = render::renderGameFrame(*data, state, {call});
    ASSERT_TRUE(with);
    Drawing bush(16, std::vector<uint16_t>(16, 0));
    std::vector<bool> outline;
    int greens = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const size_t at = static_cast<size_t>(24 + y) * static_cast<size_t>(with->width) + 160 + x;
        const bool drawn = with->pixels[at] != bare->pixels[at];
        outline.push_back(drawn);
        if (drawn) {
          bush[static_cast<size_t>(y)][static_cast<size_t>(x)] =
              static_cast<uint16_t>(0x1000 | (with->cram[with->pixels[at] % kCramWords] & 0x0EEE));
        }
        greens += drawn && green(bush[static_cast<size_t>(y)][static_cast<size_t>(x)]) ? 1 : 0;
      }
    }
    outlines.insert(outline);
    EXPECT_EQ(greens, 0) << "frame " << 40 + phase << " has green pixels";
    EXPECT_GE(points(bush), kSpikyPoints) << "frame " << 40 + phase << " is not spiky";
  }
  EXPECT_EQ(outlines.size(), 1u) << "the thorn bush's outline moves";
  int seen = 0;
  for (const world::Area& a : world->areas) {
    for (const Drawing& d : decorations(*data, a)) {
      ++seen;
      EXPECT_LE(points(d), 1) << "a decoration of area " << a.id << " is spiky";
    }
  }
  EXPECT_GT(seen, 0);
}

// ---- Every item drawn as itself

// A picture that a frame number of an area's sprite banks shows: the picture block of its list and
// its selection there (attributes, column, row, width, height); a frame whose patterns the
// renderer fills in while the game runs (the hero's, the objects' slots) selects the picture's
// blank top left and is told apart by its number.
using BankPicture = std::array<int64_t, 7>;

std::vector<BankPicture> bankPictures(const sim::RomView& rom, int area) {
  constexpr uint32_t kSpriteBankTable = 0x3E844;
  constexpr size_t kMostFrames = 1024;
  std::vector<BankPicture> frames;
  uint32_t entry =
      static_cast<uint32_t>(rom.readLong(kSpriteBankTable + 4 * static_cast<uint32_t>(area)));
  for (int list = 0; list < 8 && !rom.readFailed(); ++list, entry += 8) {
    const int64_t block = rom.readLong(entry);
    if (block == 0xFFFFFFFF) break;
    for (uint32_t at = static_cast<uint32_t>(rom.readLong(entry + 4));
         rom.readWord(at) != 0xFFFF && !rom.readFailed() && frames.size() < kMostFrames; at += 10) {
      BankPicture p{block,
                    rom.readWord(at),
                    rom.readWord(at + 2),
                    rom.readWord(at + 4),
                    rom.readWord(at + 6),
                    rom.readWord(at + 8),
                    -1};
      if (p[2] == 0 && p[3] == 0) p[6] = static_cast<int64_t>(frames.size());
      frames.push_back(p);
    }
  }
  return frames;
}

// The drawing places (tags) of the items' routine, by item type, and of the ring of stars that
// counts the stars left after one is taken, which draws the stars' pictures too.
constexpr int32_t kItemTags[] = {0x003806, 0x003920, 0x0039A8, 0x0037C8, 0x003A1E, 0x003AA4};
constexpr int32_t kStarRingTag = 0x003B8C;

// Who draws what in the game's areas (not on its screens or in its sub-games, which have banks of
// their own): the drawing places that draw each picture over the watch demo's whole game, and
// over a stroll through every area (a few seconds at every sixth block).
std::map<BankPicture, std::set<int32_t>> drawnInTheAreas(const world::World& world,
                                                         const sim::RomView& rom) {
  std::map<BankPicture, std::set<int32_t>> drawers;
  std::map<int64_t, std::vector<BankPicture>> banks;
  // Notes what a tick of the main game drew, when it stayed in one area.
  const auto play = [&](sim::Simulation& game, uint8_t pad, int64_t tick) {
    const int64_t area = game.area;
    const bool main = app::tickKind(game) == 'S';
    game.step(pad, tick);
    if (!main || app::tickKind(game) != 'S' || game.area != area) return;
    auto bank = banks.find(area);
    if (bank == banks.end())
      bank = banks.emplace(area, bankPictures(rom, static_cast<int>(area))).first;
    for (const sim::Simulation::SpriteCall& call : game.tickSpriteCalls) {
      if (call.frame >= 0 && static_cast<size_t>(call.frame) < bank->second.size())
        drawers[bank->second[static_cast<size_t>(call.frame)]].insert(call.tag);
    }
  };
  std::optional<app::InputRecording> demo =
      app::readRecording(testsupport::kDemoData / "assets/demo/playthrough.txt");
  sim::Simulation game(world, rom);
  game.refresh_hz = 50;
  if (demo && app::startDemoGame(game, world, rom, *demo)) {
    int64_t tick = demo->frameCount;
    for (const uint16_t recorded : demo->ticks)
      play(game, app::InputRecording::padOf(recorded), ++tick);
  }
  for (const world::Area& a : world.areas) {
    if (a.map.empty()) continue;
    for (int x = 40; x < a.width * 32 - 40; x += 192) {
      sim::Simulation stroll(world, rom);
      stroll.refresh_hz = 50;
      if (!stroll.newGame(0) || !stroll.teleport(a.id, x, 60)) continue;
      for (int64_t tick = 1; tick <= 150; ++tick) play(stroll, 0, tick);
    }
  }
  return drawers;
}

// Every item of every area, at every time of day and every phase of its pictures (the items'
// routine turns the phase words every 6 V-blanks: 4 hazard phases, 6 star phases), draws only
// pictures of its own: none that anything else the game draws in its areas shows (the area's
// routine, its creatures, the objects, the hero, items of another type), but for the stars, whose
// pictures the ring of stars left shows too. A thing that never hurts drawn as a creature or as a
// ledge, or a fruit drawn as the thorn bush, tells the player what it is not.
TEST_F(HonestLooks, EveryItemDrawsOnlyPicturesOfItsOwn) {
  constexpr int kTimes = 4;
  constexpr int kPhaseTurns = 12;  // every hazard phase and every star phase
  constexpr int kVariantHazard = 3;
  const std::map<BankPicture, std::set<int32_t>> drawers = drawnInTheAreas(*world, *rom);
  ASSERT_FALSE(drawers.empty());
  int items = 0;
  for (const world::Area& a : world->areas) {
    if (a.items.empty() || a.map.empty()) continue;
    sim::Simulation game = newGame();
    ASSERT_TRUE(game.teleport(a.id, 40, 60)) << game.stopReason;
    const std::vector<BankPicture> bank = bankPictures(*rom, a.id);
    for (const world::Item& item : a.items) {
      ASSERT_GE(item.type, 0);
      ASSERT_LT(static_cast<size_t>(item.type), std::size(kItemTags));
      ++items;
      const int32_t tag = kItemTags[item.type];
      std::set<int32_t> own = {tag};
      if (item.type == 2 || item.type == 4) own.insert(kStarRingTag);
      // What it draws that others draw too: the frame and the others, at which times of day and
      // phases (of the hazards' four words for hazards, of the stars' six for stars and fruit).
      const int phases = item.type == 0 || item.type == kVariantHazard ? 4 : 6;
      std::map<std::pair<int32_t, std::set<int32_t>>, std::map<int, std::set<int>>> foreign;
      for (int time = 0; time < kTimes; ++time) {
        sim::Simulation g = game;
        g.palette_variant = time;
        g.camera_x = std::max<int64_t>(0, item.x - 100);
        for (int turn = 0; turn < kPhaseTurns; ++turn) {
          g.hazard_phase_timer = 0;
          g.star_phase_timer = 0;
          g.spriteCalls.clear();
          g.updateItems();
          ASSERT_EQ(g.stopReason, "");
          const int64_t shift = item.type == kVariantHazard && time == 2 ? 8 : 0;
          for (const sim::Simulation::SpriteCall& call : g.spriteCalls) {
            if (call.tag != tag || call.x - 128 - shift != item.x - g.camera_x) continue;
            ASSERT_GE(call.frame, 0);
            ASSERT_LT(static_cast<size_t>(call.frame), bank.size())
                << "area " << a.id << "'s item at x " << item.x << " draws frame " << call.frame
                << ", past its area's frames";
            std::set<int32_t> others;
            const auto seen = drawers.find(bank[static_cast<size_t>(call.frame)]);
            if (seen != drawers.end()) {
              for (const int32_t t : seen->second)
                if (own.count(t) == 0) others.insert(t);
            }
            if (!others.empty()) foreign[{call.frame, others}][time].insert(turn % phases);
          }
        }
      }
      for (const auto& [drawn, when] : foreign) {
        std::ostringstream line;
        line << "area " << a.id << "'s item at x " << item.x << " (type " << item.type
             << ") draws frame " << drawn.first << ", which" << std::hex << std::uppercase;
        for (const int32_t t : drawn.second) line << " $" << std::setw(6) << std::setfill('0') << t;
        line << std::dec << " draw" << (drawn.second.size() == 1 ? "s" : "") << " too, at";
        for (const auto& [time, turns] : when) {
          line << " " << demopictures::kTimes[time] << " (phase";
          for (const int turn : turns) line << " " << turn;
          line << ")";
        }
        ADD_FAILURE() << line.str();
      }
    }
  }
  EXPECT_GT(items, 0);
}

// The sea's bubbles are the only way up from its trench: the hero stands on them and rides them.
// Each size (0 to 3, 8 to 32 pixels square) is drawn in the frames of its list (ROM FC28h: the
// whole frames up to FFFFh, then the burst), over every kind of open water the bubbles rise
// through (each tile that fills a rock-free 32-pixel square of the trench between the surface's
// y 160, where they burst, and the sand), at each time of day. Every whole frame looks like
// something to stand on: solid (its pixels cover three quarters of the disc its square holds,
// where a ring covers only its rim) and standing out from the water as the dangers are measured
// (a third of its pixels at a contrast of 3 against what lies round them). A bursting bubble,
// which carries no one, covers less than a third of its disc.
TEST_F(HonestLooks, TheSeasBubblesLookSolidAtEverySize) {
  constexpr uint32_t kBubbleLooks = 0xFC28;  // a frame list per size
  constexpr int64_t kLowestCamera = 1855;
  constexpr int kBurstAt = 10;  // the burst's frame, after the whole ones and FFFFh
  constexpr int kTopRow = 10;   // y 160: a bubble this high bursts
  constexpr int kRows = 128, kColumns = 20, kSquare = 32;
  constexpr int32_t kBubbleTag = 0x00FE9A;
  subgameplay::Play play{sim::Simulation(*world, *rom)};
  ASSERT_TRUE(subgameplay::chooseCodeMenuRow(play, 2)) << play.game.stopReason;
  ASSERT_EQ(play.game.mode, 2);
  const std::vector<uint8_t>* seabed = rom->table("sub2_seabed_bitmap");
  ASSERT_NE(seabed, nullptr);
  const auto tile = [&](int column, int row) {
    const size_t at = static_cast<size_t>(256 * column + 2 * row);
    return at + 1 < seabed->size() ? ((*seabed)[at] << 8 | (*seabed)[at + 1]) & 0x1FFF : -1;
  };
  // The rock bitmap after the 20 columns of tiles: a bit per 8 x 8 cell.
  const auto rock = [&](int x, int y) {
    const size_t at = static_cast<size_t>(kColumns * 256 + 256 * (x / 64) + y / 8);
    return at < seabed->size() && ((*seabed)[at] >> (7 - x / 8 % 8) & 1) != 0;
  };
  // One place over each kind of open water: its top left.
  std::map<int, std::pair<int, int>> waters;
  for (int row = kTopRow; row + 1 < kRows; ++row) {
    for (int column = 0; column + 1 < kColumns; ++column) {
      const int t = tile(column, row);
      bool open = tile(column + 1, row) == t && tile(column, row + 1) == t &&
                  tile(column + 1, row + 1) == t;
      for (int y = 0; y < kSquare && open; y += 8) {
        for (int x = 0; x < kSquare && open; x += 8) open = !rock(16 * column + x, 16 * row + y);
      }
      if (open && waters.count(t) == 0) waters[t] = {16 * column, 16 * row};
    }
  }
  ASSERT_GE(waters.size(), 2u) << "the trench has no open water";
  for (int size = 0; size < 4; ++size) {
    const uint32_t list = rom->readLong(kBubbleLooks + 4 * static_cast<uint32_t>(size));
    std::vector<int64_t> frames;
    for (uint32_t at = list; rom->readWord(at) != 0xFFFF && frames.size() < 8; at += 2)
      frames.push_back(rom->readWord(at));
    ASSERT_FALSE(frames.empty());
    const int64_t burst = rom->readWord(list + kBurstAt);
    frames.push_back(burst);
    const int side = 8 * (size + 1);
    for (const auto& [water, place] : waters) {
      const auto [x, y] = place;
      const int64_t camera = std::clamp<int64_t>(y - 96, 0, kLowestCamera);
      for (int time = 0; time < 4; ++time) {
        const std::optional<render::Frame> bare =
            demopictures::seaPicture(play.game, camera, time, {});
        ASSERT_TRUE(bare);
        for (const int64_t frame : frames) {
          const sim::Simulation::SpriteCall call{static_cast<int32_t>(x + 128),
                                                 static_cast<int32_t>(y - camera + 128),
                                                 static_cast<int32_t>(frame), 0, kBubbleTag};
          const std::optional<render::Frame> with =
              demopictures::seaPicture(play.game, camera, time, {call});
          ASSERT_TRUE(with);
          const demopictures::Look look = demopictures::lookOf(*bare, *with);
          int disc = 0, covered = 0;
          const double half = side / 2.0;
          for (int v = 0; v < side; ++v) {
            for (int u = 0; u < side; ++u) {
              const double du = u + 0.5 - half, dv = v + 0.5 - half;
              if (du * du + dv * dv > half * half) continue;
              const size_t at =
                  static_cast<size_t>(y - camera + v) * static_cast<size_t>(bare->width) +
                  static_cast<size_t>(x + u);
              ++disc;
              covered += with->pixels[at] != bare->pixels[at] ? 1 : 0;
            }
          }
          const std::string what = "bubble size " + std::to_string(size) + " frame " +
                                   std::to_string(frame) + " over water tile " +
                                   std::to_string(water) + " at " + demopictures::kTimes[time];
          if (frame == burst) {
            EXPECT_LT(covered * 3, disc) << what << " looks whole while it bursts";
            continue;
          }
          EXPECT_GE(covered * 4, disc * 3) << what << " is not solid: " << covered << " of " << disc
                                           << " pixels of its disc drawn";
          EXPECT_GE(look.shown * demopictures::kShownShare, look.drawn)
              << what << " does not stand out: " << look.shown << " of " << look.drawn;
        }
      }
    }
  }
}

// The sea's air meter is the damage bar's frame (frame 73, drawn at (243, 329) with flags 10h)
// whose left end the sea replaces with a frame of its own (list 68098h), so that the bar is read
// as the air left and not as the main game's health. Its sign in that end (x 3..11 and y 7..18 of
// the frame, on the box's black) is drawn in solid shapes a player makes out at a glance: half of
// its pixels stand out from the black (a contrast of 3), where two thin rings were taken for a
// figure 8; and it is not the heart the same frame shows in the main game.
TEST_F(HonestLooks, TheSeasAirMeterHasASignOfItsOwn) {
  constexpr int32_t kBarX = 243, kBarY = 329;
  constexpr int32_t kBarFrame = 73;
  constexpr int32_t kBarFlags = 0x10;
  constexpr int32_t kBarTag = 0x012538;
  constexpr int kSignLeft = 3, kSignTop = 7, kSignWidth = 9, kSignHeight = 12;
  constexpr double kBlack = 0.0;
  const sim::Simulation::SpriteCall bar{kBarX, kBarY, kBarFrame, kBarFlags, kBarTag};
  // The sign's pixels that stand out from the box's black, in the picture drawn with the bar.
  const auto sign = [&](const render::Frame& f) {
    std::vector<bool> shown;
    for (int y = 0; y < kSignHeight; ++y) {
      for (int x = 0; x < kSignWidth; ++x) {
        const double l =
            demopictures::lightAt(f, kBarX - 128 + kSignLeft + x, kBarY - 128 + kSignTop + y);
        shown.push_back(demopictures::contrast(l, kBlack) >= demopictures::kContrast);
      }
    }
    return shown;
  };
  subgameplay::Play play{sim::Simulation(*world, *rom)};
  ASSERT_TRUE(subgameplay::chooseCodeMenuRow(play, 2)) << play.game.stopReason;
  ASSERT_EQ(play.game.mode, 2);
  const std::optional<render::Frame> sea = demopictures::seaPicture(play.game, 0, 0, {bar});
  ASSERT_TRUE(sea);
  const std::vector<bool> air = sign(*sea);
  const auto drawn = std::count(air.begin(), air.end(), true);
  EXPECT_GE(2 * drawn, kSignWidth * kSignHeight)
      << "the air meter's sign is thin: " << drawn << " of " << kSignWidth * kSignHeight
      << " pixels stand out";

  std::optional<Data> data = testsupport::demoData();
  ASSERT_TRUE(data);
  sim::Simulation game = newGame();
  game.step(0, 1);
  const std::optional<render::Frame> main = render::renderGameFrame(*data, game, {bar});
  ASSERT_TRUE(main);
  EXPECT_NE(sign(*main), air) << "the air meter shows the damage bar's heart";
}

// Area 11's routine counts a hero lower than y 139 as in the lake, out of air: where the sea and
// the minecart put him back there he stands ten seconds without harm.
TEST_F(HonestLooks, AreaElevensReturnPlacesAreOutOfTheLake) {
  struct Place {
    int64_t x, y;
    const char* from;
  };
  for (const Place& p :
       {Place{857, 104, "the sea won"}, Place{2819, 72, "the minecart's exit 1"}}) {
    sim::Simulation game = newGame();
    ASSERT_TRUE(game.teleport(11, p.x, p.y)) << game.stopReason;
    for (int64_t tick = 1; tick <= 500; ++tick) game.step(0, tick);
    EXPECT_EQ(game.damage, 0) << p.from << ": standing at x " << game.heroX() << " y "
                              << game.heroY();
  }
}

// The hero comes up into the clouds (area 31) with a jump from the top of area 20's steps; from
// there a player goes right, to the east end where the sea is taken (x 1150), jumping wherever a
// walk is stopped and over a hole he sees just ahead: he gets there without dropping through a
// way down.
TEST_F(HonestLooks, TheWayOnInTheCloudsDoesNotDropTheHeroThroughAWayDown) {
  constexpr int64_t kSummitX = 616, kSummitY = 24;  // area 20's summit, ground at y 48
  constexpr int64_t kEastEnd = 1150;
  sim::Simulation game = newGame();
  ASSERT_TRUE(game.teleport(20, kSummitX, kSummitY)) << game.stopReason;
  int64_t tick = 1;
  for (int k = 0; k < 30; ++k) game.step(0, tick++);
  for (int k = 0; k < 120 && game.area == 20; ++k) game.step(k < 4 ? sim::kPadC : 0, tick++);
  ASSERT_EQ(game.area, 31);
  for (int k = 0; k < 60; ++k) game.step(0, tick++);
  int64_t last = game.heroX();
  int press = 0;  // V-blanks the jump button is still held
  const world::Area* clouds = world->area(31);
  ASSERT_NE(clouds, nullptr);
  for (int k = 1; k <= 1500 && game.area == 31 && game.heroX() < kEastEnd; ++k) {
    if (k % 8 == 0) {
      if (game.heroX() == last) press = 4;
      last = game.heroX();
    }
    const bool holeAhead = !solidCell(*clouds, static_cast<int>(game.heroX()) + 34, 184);
    if (holeAhead && game.settled != 0 && game.jump == 0 && press == 0) press = 4;
    game.step(press > 0 ? sim::kPadRight | sim::kPadC : sim::kPadRight, tick++);
    press = std::max(press - 1, 0);
  }
  EXPECT_EQ(game.area, 31) << "dropped out of the clouds at x " << game.heroX();
  EXPECT_GE(game.heroX(), kEastEnd);
}

// Area 42's routine lets the hero sink everywhere but on its firm ground (a ROM rectangle), down
// out of the area: its stars lie on that ground, so that walking from the door's arrival to
// either side takes every one.
TEST_F(HonestLooks, AreaFortyTwosStarsLieOnItsFirmGround) {
  constexpr int64_t kPoolArea = 42;
  constexpr int16_t kStar = 2;
  const world::Area* pool = world->area(kPoolArea);
  ASSERT_NE(pool, nullptr);
  int64_t stars = 0;
  for (const world::Item& it : pool->items) stars += it.type == kStar ? 1 : 0;
  ASSERT_GT(stars, 0);
  const world::Door* arrival = nullptr;
  for (const world::Door& d : world->doors) {
    if (d.target == kPoolArea && world->area(d.area) != nullptr) arrival = &d;
  }
  ASSERT_NE(arrival, nullptr);
  int64_t taken = 0;
  for (const uint8_t pad : {sim::kPadLeft, sim::kPadRight}) {
    sim::Simulation game = newGame();
    ASSERT_TRUE(game.teleport(kPoolArea, arrival->x, arrival->y)) << game.stopReason;
    const int64_t left = game.stars_left;
    for (int64_t tick = 1; tick <= 400 && game.area == kPoolArea; ++tick) game.step(pad, tick);
    taken += left - game.stars_left;
  }
  EXPECT_EQ(taken, stars) << "a star of area 42 lies where the walking hero sinks";
}

// The pantry key: the object whose routine ($00A6F4) opens the pantry when it is let go in the
// kitchen's place (area 22, ROM rectangle 844Ch), which the place action lets only object 53 be
// dropped in (with any other object held out the action button reads the board). It shows
// screen 5 and sets object 52 down at (267, 136).
TEST_F(HonestLooks, ThePantryKeyCarriedToTheKitchensBoardOpensThePantry) {
  constexpr uint32_t kPantryRoutine = 0x00A6F4;
  constexpr int64_t kPantryKey = 53;
  constexpr int64_t kKitchen = 22;
  constexpr uint32_t kKitchenPlace = 0x844C;
  constexpr int64_t kOpenedScreen = 5;
  constexpr int64_t kPantryThing = 52;
  constexpr int64_t kThingX = 267;
  constexpr int64_t kThingY = 136;
  int holders = 0;
  for (int n = 0; n < kObjectEntries; ++n) holders += object(n).routine == kPantryRoutine ? 1 : 0;
  EXPECT_EQ(holders, 1);
  const ObjectRecord key = object(kPantryKey);
  ASSERT_EQ(key.routine, kPantryRoutine) << "only object 53 can be let go at the kitchen's board";
  ASSERT_NE(world->area(key.area), nullptr);

  sim::Simulation game = newGame();
  int64_t tick = 1;
  auto run = [&](sim::Pad pad, int ticks) {
    for (int k = 0; k < ticks && game.stopReason.empty(); ++k) game.step(pad, tick++);
  };
  auto field = [&](int64_t n, size_t f) {
    return int64_t{game.readWordAt(game.objects, sim::object::at(n, f))};
  };
  // Taken where it lies, as a player takes it.
  ASSERT_TRUE(game.teleport(key.area, key.x - 4, key.y - 8)) << game.stopReason;
  run(0, 40);
  run(sim::kPadB, 1);
  run(0, 100);
  ASSERT_EQ(game.stopReason, "");
  ASSERT_EQ(field(kPantryKey, sim::object::kArea), sim::object::kCarried) << "the key is not taken";

  // Let go in the middle of the kitchen's place.
  const int64_t centre =
      rom->readSignedWord(kKitchenPlace) + rom->readSignedWord(kKitchenPlace + 4) / 2;
  ASSERT_TRUE(game.teleport(kKitchen, centre - 10, 152)) << game.stopReason;
  run(0, 40);
  run(sim::kPadB, 1);
  for (int k = 0; k < 60 && game.screen_kind == 0 && game.stopReason.empty(); ++k) run(0, 1);
  ASSERT_EQ(game.stopReason, "");
  EXPECT_EQ(game.screen_kind, 1);
  EXPECT_EQ(game.screen_event, kOpenedScreen);
  EXPECT_EQ(field(kPantryKey, sim::object::kArea), sim::object::kUsedUp);
  EXPECT_EQ(field(kPantryThing, sim::object::kArea), kKitchen);
  EXPECT_EQ(field(kPantryThing, sim::object::kX), kThingX);
  EXPECT_EQ(field(kPantryThing, sim::object::kY), kThingY);
  for (int k = 0; k < 1000 && game.screen_kind != 0 && game.stopReason.empty(); ++k)
    run(k % 2 == 0 ? sim::kPadB : 0, 1);
  ASSERT_EQ(game.screen_kind, 0);

  // What the pantry held lies on the ground, not in it, and the hero takes it there.
  const world::Area* kitchen = world->area(kKitchen);
  ASSERT_NE(kitchen, nullptr);
  for (int dx : {0, 8, 15}) {
    for (int dy : {0, 8, 15})
      EXPECT_FALSE(solidCell(*kitchen, kThingX + dx, kThingY + dy)) << dx << ", " << dy;
    EXPECT_TRUE(solidCell(*kitchen, kThingX + dx, kThingY + 16)) << "it floats at x + " << dx;
  }
  ASSERT_TRUE(game.teleport(kKitchen, kThingX - 4, kThingY - 16)) << game.stopReason;
  run(0, 40);
  run(sim::kPadB, 1);
  run(0, 100);
  ASSERT_EQ(game.stopReason, "");
  EXPECT_EQ(field(kPantryThing, sim::object::kArea), sim::object::kCarried)
      << "the hero cannot take what the pantry held";
}

}  // namespace
