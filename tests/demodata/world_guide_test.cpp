// How the demo world tells the player where to go: the boards that the action button reads
// stand where it reads them and say something in every language, no text but the help screen's
// names a button of the console's pad, every sign reads at every time of day, what waits for an
// object has a sign beside it that shows the object as it looks and unlike any other, each game
// within the game that a screen can tell of is told where it begins (its goal, its moves and its
// end) and the others by a board of pictures, the way up and out of the sea is told on the
// kitchen's board and shown where the carrier takes the hero to it, and the count of stars left,
// shown when a star is taken, can be read while it rests.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/cells.h"
#include "core/json.h"
#include "demodata/demo_rom_fixture.h"
#include "demodata/game_pictures.h"
#include "demodata/standing_places.h"
#include "demodata/subgame_play.h"
#include "render/sprites.h"
#include "render/tick_picture.h"
#include "sim/object_records.h"
#include "sim/simulation.h"
#include "support/demo_data.h"

namespace {

constexpr const char* kLanguages[] = {"en", "fr", "de", "es", "it"};
// The help screen's text names the console's buttons, which it replaces by the player's own.
constexpr int64_t kHelpScreen = 21;
// The block of a sign's foot (its board stands in the block over it), and how near a sign stands
// to what it tells of: five blocks either side.
constexpr uint8_t kSignFoot = 20;
constexpr int64_t kNearASign = 160;

// Each language's texts: the entries, and the messages' pages joined.
struct Texts {
  std::vector<int64_t> entries;
  std::vector<std::string> messages;
};

std::optional<Texts> readTexts(const std::filesystem::path& root, const char* language) {
  std::optional<JsonDoc> doc =
      JsonDoc::read(root / "assets" / "text" / (std::string(language) + ".json"));
  if (!doc) return std::nullopt;
  Texts texts;
  for (const JsonRef& e : doc->root()["entries"].elements()) texts.entries.push_back(e.intOr(-1));
  for (const JsonRef& m : doc->root()["messages"].elements()) {
    std::string text;
    for (const JsonRef& page : m["pages"].elements()) text += page.stringOr("") + "\n";
    texts.messages.push_back(text);
  }
  return texts;
}

// Every language's texts, in the order of kLanguages; empty, with a failure, when one cannot be
// read.
std::vector<Texts> everyLanguagesTexts(const std::filesystem::path& root) {
  std::vector<Texts> texts;
  for (const char* language : kLanguages) {
    std::optional<Texts> t = readTexts(root, language);
    if (!t) {
      ADD_FAILURE() << language << ": its texts cannot be read";
      return {};
    }
    texts.push_back(*t);
  }
  return texts;
}

// The text a numbered screen shows, when the entries hold it.
std::optional<std::string> screenText(const Texts& texts, int64_t screen) {
  if (screen < 0 || static_cast<size_t>(screen) >= texts.entries.size()) return std::nullopt;
  const int64_t m = texts.entries[static_cast<size_t>(screen)];
  if (m < 0 || static_cast<size_t>(m) >= texts.messages.size()) return std::nullopt;
  return texts.messages[static_cast<size_t>(m)];
}

// The words of a text that name one of the pad's buttons: START, B or C on their own, or A on
// its own where it is no article (not followed by a word).
std::vector<std::string> buttonNames(const std::string& text) {
  std::vector<std::string> found;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  size_t i = 0;
  while (i < text.size()) {
    if (!letter(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && (letter(text[end]) || (text[end] & 0x80) != 0)) ++end;
    const std::string word = text.substr(i, end - i);
    const bool before = i == 0 || text[i - 1] != '\'';
    const bool articleA =
        word == "A" && end + 1 < text.size() && text[end] == ' ' && letter(text[end + 1]);
    if (before && (word == "START" || word == "B" || word == "C" || (word == "A" && !articleA)))
      found.push_back(word);
    i = end;
  }
  return found;
}

TEST(DemoWorldGuide, NoTextButTheHelpScreensNamesAButton) {
  // the check itself, on the help screen's own words and on sentences that only look alike
  EXPECT_EQ(buttonNames("Pick up, drop or use with B\nLook at your bag with A"),
            (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(buttonNames("Press START.\nA cart, past the gate. Pause avec C"),
            (std::vector<std::string>{"START", "C"}));
  EXPECT_TRUE(buttonNames("A puzzle stone. Drop the key by the gate.\n").empty());

  for (const char* language : kLanguages) {
    std::optional<Texts> texts = readTexts(OVORO_SOURCE_DIR, language);
    ASSERT_TRUE(texts) << language;
    ASSERT_GT(texts->entries.size(), static_cast<size_t>(kHelpScreen)) << language;
    for (size_t e = 0; e < texts->entries.size(); ++e) {
      const int64_t m = texts->entries[e];
      if (static_cast<int64_t>(e) == kHelpScreen || m < 0) continue;
      ASSERT_LT(static_cast<size_t>(m), texts->messages.size()) << language << " entry " << e;
      const std::vector<std::string> names = buttonNames(texts->messages[static_cast<size_t>(m)]);
      EXPECT_TRUE(names.empty()) << language << " entry " << e << " names " << names.front() << ": "
                                 << texts->messages[static_cast<size_t>(m)];
    }
  }
}

// Where a numbered screen is met: the hero put down on the floor of an area at x, in a new game
// made ready by `prepare`, presses `pad` once (the action button at a board) or holds it (a walk
// to a guard) until a screen begins.
struct Meeting {
  int area;
  int x;
  uint8_t pad;
  void (*prepare)(sim::Simulation&);
};

// What stays still until an object is used in it, with nothing else to tell the player so: where,
// and the object it waits for.
struct Waiting {
  int area;
  int64_t x;   // where the object lies or is let go
  int object;  // the object it waits for
  const char* what;
};

class DemoWorldGuideRom : public DemoRomTest {
 protected:
  // The numbered screen the meeting brings up, -1 for none (or a failure at a stop).
  int64_t screenMet(const Meeting& m) {
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    if (!game.newGame(0) || !game.teleport(m.area, m.x, 152)) {
      ADD_FAILURE() << "area " << m.area << ": " << game.stopReason;
      return -1;
    }
    if (m.prepare) m.prepare(game);
    int64_t tick = 1;
    for (; tick < 40; ++tick) game.step(0, tick);
    for (int k = 0; k < 300 && game.screen_kind == 0 && game.stopReason.empty(); ++k) {
      game.step(k == 0 || m.pad != sim::kPadB ? m.pad : 0, tick++);
    }
    EXPECT_EQ(game.stopReason, "") << "area " << m.area;
    return game.screen_kind == 1 ? game.screen_event : -1;
  }

  // Whether a board `across` blocks wide and `down` blocks tall stands in the area with a post
  // within kNearASign of x: as many sign feet side by side, each holding up a column of `down`
  // boards, each board a kind of its own (the pieces of one picture), whose face's top row and left
  // column run light and unbroken in the game's picture from its first block to its last, the frame
  // closing it only at its edges.
  bool boardNear(int area, int64_t x, int across, int down) {
    constexpr int kScreenWidth = 320;
    const world::Area* a = world->area(area);
    if (a == nullptr) return false;
    const auto wide = static_cast<size_t>(across), tall = static_cast<size_t>(down);
    for (size_t column = 0; column + wide <= a->map.size(); ++column) {
      for (size_t row = tall; row < a->map[column].size(); ++row) {
        std::set<uint8_t> boards;
        bool near = false;
        for (size_t k = column; k < column + wide && a->map[k][row] == kSignFoot; ++k) {
          for (size_t r = row - tall; r < row; ++r) boards.insert(a->map[k][r]);
          const int64_t middle = static_cast<int64_t>(k) * 32 + 16;
          near = near || (middle >= x - kNearASign && middle <= x + kNearASign);
        }
        if (!near || boards.size() != wide * tall || boards.count(kSignFoot) != 0) continue;
        const int left = static_cast<int>(column) * 32;
        const int top = static_cast<int>(row - tall) * 32;
        sim::Simulation game(*world, *rom);
        game.refresh_hz = 50;
        if (!game.newGame(0) || !game.teleport(a->id, left + 6, static_cast<int>(row) * 32 - 8))
          return false;
        game.step(0, 1);
        const int64_t camera = std::clamp<int64_t>(left + 16 * across - kScreenWidth / 2, 0,
                                                   int64_t{a->width} * 32 - kScreenWidth);
        const std::optional<render::Frame> picture = demopictures::areaPicture(game, camera, 0);
        if (!picture) return false;
        const auto light = [&](int px, int py) {
          return demopictures::lightAt(*picture, static_cast<int>(px - camera), py) >= 0.5;
        };
        // (a pixel either side of the face's edge, where the picture may stand a pixel aside)
        bool unbroken = true;
        for (int px = left + 4; px < left + 32 * across - 4; ++px) {
          unbroken = unbroken && light(px, top + 4);
        }
        for (int py = top + 4; py < top + 32 * down - 10; ++py) {
          unbroken =
              unbroken && (light(left + 2, py) || light(left + 3, py) || light(left + 4, py));
        }
        if (unbroken) return true;
      }
    }
    return false;
  }

  // The middle of a place (a ROM rectangle) along x.
  int placeMiddle(uint32_t rect) const {
    return static_cast<int>(rom->readSignedWord(rect) + rom->readSignedWord(rect + 4) / 2);
  }

  // Whether a sign stands in the area with its middle within kNearASign of x.
  bool signNear(int area, int64_t x) const {
    const world::Area* a = world->area(area);
    if (a == nullptr) return false;
    for (size_t column = 0; column < a->map.size(); ++column) {
      const int64_t middle = static_cast<int64_t>(column) * 32 + 16;
      for (size_t row = 1; row < a->map[column].size(); ++row) {
        if (a->map[column][row] == kSignFoot && middle >= x - kNearASign &&
            middle <= x + kNearASign)
          return true;
      }
    }
    return false;
  }

  // Area 0's lift, which moves once its handle (object 25, lying in the same area) is let go in its
  // cage; area 47's machine, which stops burning once its lantern (object 41) is let go before it
  // (its place, ROM A886h); area 27's dark room, lit by the candle (object 34) let go at its
  // board's place (8830h); and area 28's machine, put back at its place beside the door (A36Eh,
  // or A376h) by its cogwheel (object 39) and started there by its lever (object 9), each part's
  // sign at one end of that place. Each locked gate, opened by its key (objects 0 to 6) let go
  // where the gate's rectangle is touched; area 34's troll, who takes object 29 thrown to him in
  // front of him on the side he keeps the hero (9F30h or 9F38h, by the side the hero last came
  // from), so on either side; the ways objects open where they are let go in areas 32, 29 (two),
  // 42, 48 and, thrown to its bird, 20; area 16's swinger, stilled by object 52 let go from hero
  // x 1435 on; the kitchen's pantry, opened by its key (object 53) let go at the kitchen's
  // board, which names no object; area 0's ledge over the spikes, laid by object 28 (at the
  // place the object lies nearer); area 9's prowler, thrown object 33 and running off after it;
  // area 10's guard, knocked over by object 32 thrown from the nearer of its two places, and the
  // shaft object 45 grows at the guard's place once he is down; area 17's lever, set by
  // object 38, which lifts the gate; and area 11's post, set in the water by object 59.
  std::vector<Waiting> waitingForObjects() const {
    constexpr int kLiftHandle = 25;
    constexpr int kLantern = 41;
    constexpr int kCandle = 34;
    constexpr int kCogwheel = 39;
    constexpr int kMachineLever = 9;
    constexpr uint32_t kLanternPlace = 0xA886;
    constexpr int kTorch = 46;
    constexpr uint32_t kTorchPlace = 0xA1DA;  // area 1's, beside the dark gap the torch lights
    constexpr uint32_t kDarkRoomPlace = 0x8830;
    constexpr uint32_t kMachinePlace = 0xA36E;
    // The gates' keys: the area of each gate and the rectangle its key's routine tests.
    struct GateKey {
      int area;
      uint32_t rect;
    };
    constexpr GateKey kGateKeys[] = {{21, 0x2772}, {2, 0x2782}, {3, 0x278A}, {4, 0x2792},
                                     {5, 0x279A},  {6, 0x27A2}, {7, 0x27AA}};
    // The objects let go (or thrown) at a place: the area, the place and the object.
    struct AtPlace {
      int area;
      uint32_t rect;
      int object;
      const char* what;
    };
    constexpr AtPlace kAtPlaces[] = {
        {34, 0x9F30, 29, "the troll's place, he standing left"},
        {34, 0x9F38, 29, "the troll's place, he standing right"},
        {32, 0xA268, 35, "the place that opens area 32's way"},
        {29, 0xA2AC, 36, "the place that opens area 29's trap floor"},
        {29, 0xA2E8, 37, "the place that lays area 29's bridge"},
        {42, 0xA82A, 40, "the place of the stone that raises area 42's gate"},
        {20, 0xA7EE, 51, "the place from which the bird is thrown to"},
        {48, 0xA8C2, 56, "the place that lays area 48's bridge over the fire"},
        {22, 0x844C, 53, "the kitchen's board, where the pantry key opens the pantry"},
        {0, 0x9E2C, 28, "the place that lays area 0's ledge over the spikes"},
        {9, 0xA180, 33, "the place from which area 9's prowler is thrown what it runs after"},
        {10, 0xA0DA, 32, "the place from which area 10's guard is knocked over"},
        {10, 0xA650, 45, "the guard's place, where area 10's shaft grows"},
        {17, 0xA68C, 38, "the place that sets area 17's lever, which lifts its gate"},
        {11, 0x9DA8, 59, "the place where area 11's post is set in the water"},
    };
    constexpr int kSwingerStiller = 52;
    constexpr int64_t kSwingerStilledFrom = 1435;  // hero x, in area 16
    const auto middle = [this](uint32_t rect) {
      return rom->readSignedWord(rect) + rom->readSignedWord(rect + 4) / 2;
    };
    std::vector<Waiting> waiting = {
        {0, object(kLiftHandle).x, kLiftHandle, "the lift's handle"},
        {47, middle(kLanternPlace), kLantern, "the lantern's place before the machine"},
        {1, middle(kTorchPlace), kTorch, "the torch's place before the dark gap"},
        {27, middle(kDarkRoomPlace), kCandle, "the dark room's board place, lit by the candle"},
        {28, rom->readSignedWord(kMachinePlace), kCogwheel,
         "the machine's place, where its cogwheel puts it back"},
        {28, rom->readSignedWord(kMachinePlace) + rom->readSignedWord(kMachinePlace + 4) - 1,
         kMachineLever, "the machine's place, where its lever starts it"},
        {16, kSwingerStilledFrom, kSwingerStiller, "where area 16's swinger is stilled"},
    };
    for (size_t key = 0; key < std::size(kGateKeys); ++key) {
      waiting.push_back({kGateKeys[key].area, middle(kGateKeys[key].rect), static_cast<int>(key),
                         "the locked gate its key opens"});
    }
    for (const AtPlace& p : kAtPlaces)
      waiting.push_back({p.area, middle(p.rect), p.object, p.what});
    // Area 13's cave is water from wall to wall: the pump that raises its raft (object 19) has its
    // sign where it lies in area 4, before the door into the cave (whose gate's key has its own).
    constexpr int kPump = 19;
    waiting.push_back({object(kPump).area, object(kPump).x + 8, kPump,
                       "where the pump lies, before the door into area 13's flooded cave"});
    return waiting;
  }
};

// Where the action button reads a board: the area, its place (a ROM rectangle) and the screen it
// shows there in a new game.
struct ReadingPlace {
  int area;
  uint32_t rect;
  int64_t screen;
};

// A new game, the hero set down in the middle of a place (a ROM rectangle) of an area with
// `carried` alone in his bag (sim::inventory::kEmpty: nothing), pressing the action button there:
// played until a screen shows or a second has gone.
void pressAtPlace(sim::Simulation& game, const sim::RomView& rom, int area, uint32_t rect,
                  int64_t carried) {
  game.refresh_hz = 50;
  if (!game.newGame(0)) return;
  const int64_t centre = rom.readSignedWord(rect) + rom.readSignedWord(rect + 4) / 2;
  if (!game.teleport(area, centre - 10, 152)) return;
  if (carried != sim::inventory::kEmpty) {
    game.writeWordAt(game.objects, sim::object::at(carried, sim::object::kArea),
                     sim::object::kCarried);
    game.writeWordAt(game.inventory, sim::inventory::kFront, carried);
  }
  int64_t tick = 1;
  for (; tick < 40; ++tick) game.step(0, tick);
  game.step(sim::kPadB, tick++);
  for (int k = 0; k < 60 && game.screen_kind == 0 && game.stopReason.empty(); ++k) {
    game.step(0, tick++);
  }
}

constexpr ReadingPlace kReadingPlaces[] = {
    {22, 0x844C, 4},   // the kitchen, by the burrow
    {26, 0x4F78, 1},   // the old stones' board, on their altar, before its figure wakes
    {27, 0x8830, 7},   // the dark room, no lamp held out
    {28, 0x4F80, 10},  // the old machine's door, shut
};

TEST_F(DemoWorldGuideRom, EveryReadingPlaceHasItsBoardAndABoardSaysSomethingInEveryLanguage) {
  const std::vector<Texts> texts = everyLanguagesTexts(kDemoSource);
  ASSERT_EQ(texts.size(), std::size(kLanguages));
  std::set<int> boards;
  for (const ReadingPlace& place : kReadingPlaces) {
    const int centre = placeMiddle(place.rect);
    const world::Area* area = world->area(place.area);
    ASSERT_NE(area, nullptr) << place.area;
    // The board stands over the floor in the middle of the place: a block of its own, drawn, with
    // nothing solid in it, in the same block in every area.
    const auto column = static_cast<size_t>(centre / 32);
    ASSERT_LT(column, area->map.size()) << place.area;
    const int block = area->map[column][4];
    ASSERT_LT(static_cast<size_t>(block), area->blocks.size()) << place.area;
    bool drawn = false;
    for (uint16_t word : area->blocks[static_cast<size_t>(block)]) drawn = drawn || word != 0;
    EXPECT_TRUE(drawn) << "area " << place.area << ": nothing stands at x " << centre;
    for (int py = 128; py < 160; py += 8) {
      EXPECT_FALSE(solidCell(*area, centre, py)) << "area " << place.area << " y " << py;
    }
    boards.insert(block);

    // The hero in the middle of the place presses the action button: the board's screen.
    EXPECT_EQ(screenMet({place.area, centre - 10, sim::kPadB, nullptr}), place.screen)
        << "area " << place.area;
    for (size_t l = 0; l < texts.size(); ++l) {
      const std::optional<std::string> text = screenText(texts[l], place.screen);
      ASSERT_TRUE(text) << kLanguages[l] << ": screen " << place.screen;
      EXPECT_NE(text->find_first_not_of('\n'), std::string::npos)
          << kLanguages[l] << ": screen " << place.screen << " says nothing";
    }
  }
  EXPECT_EQ(boards.size(), 1u) << "the reading places show different boards";
}

// Every sign reads at each time of day its area has: in the game's picture its board's face stays
// light and its picture's lines dark against it (a board is drawn in the tiles' own colours, which
// the times of day leave alone), so it reads on a bright sky and at night alike.
TEST_F(DemoWorldGuideRom, EverySignReadsAtEveryTimeOfDay) {
  constexpr int kScreenWidth = 320;
  constexpr double kLightFace = 0.5;
  constexpr double kLinesContrast = 7.0;
  int signs = 0;
  for (const world::Area& a : world->areas) {
    for (size_t column = 0; column < a.map.size(); ++column) {
      for (size_t row = 1; row < a.map[column].size(); ++row) {
        if (a.map[column][row] != kSignFoot) continue;
        ++signs;
        const int left = static_cast<int>(column) * 32;
        const int top = static_cast<int>(row - 1) * 32;
        sim::Simulation game(*world, *rom);
        game.refresh_hz = 50;
        ASSERT_TRUE(game.newGame(0)) << game.stopReason;
        ASSERT_TRUE(game.teleport(a.id, left + 6, top + 24)) << game.stopReason;
        game.step(0, 1);
        const int64_t camera = std::clamp<int64_t>(left + 16 - kScreenWidth / 2, 0,
                                                   int64_t{a.width} * 32 - kScreenWidth);
        for (int time = 0; time < demopictures::timesOf(a); ++time) {
          const std::optional<render::Frame> picture =
              demopictures::areaPicture(game, camera, time);
          ASSERT_TRUE(picture.has_value()) << "no picture of area " << a.id;
          // The face: x 3..28 and y 4..21 of the board's block.
          double lightest = 0, darkest = 1;
          for (int y = top + 4; y < top + 22; ++y) {
            for (int x = left + 3; x < left + 29; ++x) {
              const double l = demopictures::lightAt(*picture, static_cast<int>(x - camera), y);
              lightest = std::max(lightest, l);
              darkest = std::min(darkest, l);
            }
          }
          EXPECT_GE(lightest, kLightFace) << "area " << a.id << "'s sign at x " << left
                                          << " is dim at " << demopictures::kTimes[time];
          EXPECT_GE(demopictures::contrast(lightest, darkest), kLinesContrast)
              << "area " << a.id << "'s sign at x " << left << " has faint lines at "
              << demopictures::kTimes[time];
        }
      }
    }
  }
  EXPECT_GT(signs, 0);
}

// The sign of a picture nearest x in an area, within kNearASign: the top left of its board's
// block; none when there is no such sign. A notice board, which is read, shows no picture.
std::optional<std::pair<int, int>> signBoardNear(const world::Area& a, int64_t x) {
  constexpr uint8_t kNoticeBoard = 21;  // after the sign's foot (20)
  std::optional<std::pair<int, int>> found;
  int64_t nearest = kNearASign + 1;
  for (size_t column = 0; column < a.map.size(); ++column) {
    for (size_t row = 1; row < a.map[column].size(); ++row) {
      const int64_t middle = static_cast<int64_t>(column) * 32 + 16;
      if (a.map[column][row] != kSignFoot || a.map[column][row - 1] == kNoticeBoard ||
          std::abs(middle - x) >= nearest)
        continue;
      nearest = std::abs(middle - x);
      found = {static_cast<int>(column) * 32, static_cast<int>(row - 1) * 32};
    }
  }
  return found;
}

// A routine that shows its object was let go wherever that is (the torch bursts into sparkles)
// takes it from every place the hero stands at between the object's sign and the middle of the
// routine's place: a player who lets it go by its sign and sees the sparkles has done what the
// sign shows.
TEST_F(DemoWorldGuideRom, AnObjectThatShowsItIsLetGoAnywhereDoesItsWorkFromItsSignOn) {
  constexpr uint32_t kShownAnywhere[] = {0x00A188};
  int tried = 0;
  for (const Waiting& w : waitingForObjects()) {
    if (std::find(std::begin(kShownAnywhere), std::end(kShownAnywhere), object(w.object).routine) ==
        std::end(kShownAnywhere))
      continue;
    const world::Area* a = world->area(w.area);
    ASSERT_NE(a, nullptr);
    const std::optional<std::pair<int, int>> sign = signBoardNear(*a, w.x);
    ASSERT_TRUE(sign) << w.what;
    const int64_t from = std::min<int64_t>(sign->first, w.x);
    const int64_t to = std::max<int64_t>(sign->first + 31, w.x);
    for (int64_t x = from; x <= to; x += 4) {
      for (const int top : standing::standingTops(*a, static_cast<int>(x) + 10)) {
        sim::Simulation game(*world, *rom);
        game.refresh_hz = 50;
        ASSERT_TRUE(game.newGame(0)) << game.stopReason;
        if (!game.teleport(w.area, x, top - standing::kHeroSize)) continue;
        int64_t tick = 0;
        game.step(0, ++tick);
        if (!game.stopReason.empty() || game.area != w.area || game.heroX() != x ||
            game.settled == 0)
          continue;
        ++tried;
        game.giveObject(w.object);
        for (int k = 0; k < 2; ++k) game.step(sim::kPadB, ++tick);
        for (int k = 0; k < 40 && game.area == w.area; ++k) game.step(0, ++tick);
        EXPECT_EQ(game.readWordAt(game.objects, sim::object::at(w.object, sim::object::kArea)),
                  sim::object::kUsedUp)
            << "object " << w.object << " let go at x " << x << " in area " << w.area
            << ", between its sign and " << w.what << ", bursts but does not do its work there";
      }
    }
  }
  EXPECT_GT(tried, 0);
}

// What stays still until an object is used in it has a picture sign a few steps from where that
// object lies or is let go.
TEST_F(DemoWorldGuideRom, WhatWaitsForAnObjectHasASignBesideIt) {
  for (const Waiting& w : waitingForObjects()) {
    EXPECT_TRUE(signNear(w.area, w.x)) << "area " << w.area << ": no sign within " << kNearASign
                                       << " pixels of " << w.what << " (x " << w.x << ")";
  }
  EXPECT_FALSE(rom->readFailed());
}

// Whether a text holds a word (or words), in either case, bounded by what is no letter after it
// and, unless `endOnly`, before it too (a word ending a longer one: a German key is a
// "...schlüssel"). Words run on from one line to the next as from one word to the next.
bool holdsWord(const std::string& text, const std::string& word, bool endOnly) {
  const auto lower = [](std::string t) {
    for (char& c : t) {
      c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c == '\n' ? ' ' : c;
    }
    return t;
  };
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c & 0x80) != 0;
  };
  const std::string t = lower(text), w = lower(word);
  for (size_t at = t.find(w); at != std::string::npos; at = t.find(w, at + 1)) {
    const size_t end = at + w.size();
    if ((endOnly || at == 0 || !letter(t[at - 1])) && (end == t.size() || !letter(t[end])))
      return true;
  }
  return false;
}

// Whether a text holds a word (or words) as a whole.
bool namesWord(const std::string& text, const std::string& word) {
  return holdsWord(text, word, false);
}

// What each game within the game asks is told where the player enters it: a sign stands within
// five blocks of the place where the game begins, the screens met there come up as the player
// meets them, and each says in every language the game's goal, its moves (by the action: no text
// but the help screen's names a button) and what ends it, by the words below. The swap puzzle
// begins where its stone is taken up, a few steps from the old stones' board (screens 1 and 3,
// before and after the figure there wakes): the picture put in order, the frame moved with the
// pad and the use button held before the pad is pushed, the hourglass. The villain's tower begins
// beyond the last hall's guard (x 1259), who tells what it asks while stars are missing (screen
// 13), as does the screen of the last star found (14), after which he lets the hero by: the top,
// a walk and jumps, the villain beaten, and how a step is climbed: a jump goes only the way
// pressed with it, so the way and the jump are pressed together. The minecart (where area 16's
// routine hides the hero in the cart), the sea (where area 31's carrier takes him) and archery
// (area 18's place 7F46h) begin in areas whose routines and place actions show no screen: no screen
// can tell them, and there a board of pictures stands instead, larger than a sign, its face one
// picture across its blocks (the minecart's two blocks tall, since a post more either side would
// stand by the hall's door or where the cart takes the hero; the sea's and archery's three wide).
TEST_F(DemoWorldGuideRom, EachGameWithinTheGameIsToldWhereItBegins) {
  constexpr int kPuzzleStone = 22;
  constexpr uint32_t kOldStonesBoard = 0x4F78;  // also their altar (A3BCh)
  const int board = placeMiddle(kOldStonesBoard) - 10;
  constexpr int64_t kTowerBegins = 1259;
  constexpr int64_t kCartBegins = 125;
  constexpr int64_t kSeaBegins = 1157;
  constexpr uint32_t kArcheryPlace = 0x7F46;
  struct Told {
    const char* language;
    std::vector<const char*> goal, moves, end;
    std::vector<const char*> way;  // how a jump takes its way, where a game asks for it
  };
  struct Screen {
    Meeting meeting;
    int64_t screen;
  };
  struct Guide {
    const char* game;
    int area;
    int64_t begins;
    std::vector<Screen> screens;
    std::vector<Told> told;
    int across, down;  // the blocks its sign's board spans side by side and one over the other
  };
  const Guide guides[] = {
      {"the swap puzzle",
       26,
       object(kPuzzleStone).x,
       {{{26, board, sim::kPadB, nullptr}, 1},
        {{26, board, sim::kPadB, [](sim::Simulation& g) { g.flag_82d6 = 0xFF; }}, 3}},
       {{"en", {"picture", "order"}, {"pad", "hold", "use button"}, {"hourglass"}, {}},
        {"fr", {"image", "ordre"}, {"croix", "tiens", "utiliser"}, {"sablier"}, {}},
        {"de", {"Bild", "ordne"}, {"Kreuz", "Halte", "Benutzen"}, {"Sanduhr"}, {}},
        {"es", {"dibujo", "ordena"}, {"cruceta", "Mantén", "usar"}, {"reloj de arena"}, {}},
        {"it", {"figura", "ordine"}, {"croce", "Tieni premuto", "usare"}, {"clessidra"}, {}}},
       1,
       1},
      {"the villain's tower",
       49,
       kTowerBegins,
       {{{49, 1150, sim::kPadRight, nullptr}, 13},
        {{49, 1128, 0, [](sim::Simulation& g) { g.stars_left = 0; }}, 14}},
       {{"en",
         {"tower", "top"},
         {"walk", "jump"},
         {"beaten"},
         {"keeps the way you press with it", "press both at once"}},
        {"fr",
         {"tour", "haut"},
         {"marche", "saute"},
         {"vaincu"},
         {"garde le sens pressé avec lui", "presse les deux"}},
        {"de",
         {"Turm", "Oben"},
         {"lauf", "spring"},
         {"besiegt"},
         {"Drück die Richtung mit dem Sprung", "er behält sie"}},
        {"es",
         {"torre", "arriba"},
         {"camina", "salta"},
         {"vencido"},
         {"el salto va hacia donde pulses con él"}},
        {"it",
         {"torre", "cima"},
         {"cammina", "salta"},
         {"sconfitto"},
         {"il salto va dove premi insieme a lui"}}},
       1,
       1},
      {"the minecart", 16, kCartBegins, {}, {}, 1, 2},
      {"the sea", 31, kSeaBegins, {}, {}, 3, 1},
      {"archery", 18, placeMiddle(kArcheryPlace), {}, {}, 3, 1},
  };
  for (const Guide& guide : guides) {
    SCOPED_TRACE(guide.game);
    EXPECT_TRUE(signNear(guide.area, guide.begins))
        << "area " << guide.area << ": no sign within " << kNearASign << " pixels of x "
        << guide.begins;
    if (guide.across * guide.down > 1) {
      EXPECT_TRUE(boardNear(guide.area, guide.begins, guide.across, guide.down))
          << "area " << guide.area << ": no board " << guide.across << " by " << guide.down
          << " blocks with a post within " << kNearASign << " pixels of x " << guide.begins;
    }
    for (const Screen& s : guide.screens) {
      EXPECT_LE(std::abs(s.meeting.x - guide.begins), kNearASign) << "screen " << s.screen;
      EXPECT_EQ(screenMet(s.meeting), s.screen)
          << "area " << s.meeting.area << " x " << s.meeting.x;
      ASSERT_EQ(guide.told.size(), std::size(kLanguages));
      for (const Told& told : guide.told) {
        std::optional<Texts> texts = readTexts(kDemoSource, told.language);
        ASSERT_TRUE(texts) << told.language;
        const std::optional<std::string> text = screenText(*texts, s.screen);
        ASSERT_TRUE(text) << told.language << ": screen " << s.screen;
        for (const auto& [what, words] :
             {std::pair{"goal", told.goal}, std::pair{"moves", told.moves},
              std::pair{"end", told.end}, std::pair{"jump's way", told.way}}) {
          for (const char* word : words) {
            EXPECT_TRUE(namesWord(*text, word))
                << told.language << ": screen " << s.screen << " does not tell the " << what << " ("
                << word << "): " << *text;
          }
        }
      }
    }
  }
  EXPECT_FALSE(rom->readFailed());
}

// ---- A sign's object against the objects' own pictures

// A picture 16 pixels square as a screen shows it: each pixel's colour, and whether it is drawn.
struct Square {
  std::array<Rgb, 256> colour{};
  std::array<bool, 256> drawn{};
};

// The pixels of `with` that `bare` does not have, in the square whose top left is (x, y), taking
// every `step`-th pixel (2 for what the bag draws at twice the size).
Square squareOf(const render::Frame& bare, const render::Frame& with, int x, int y, int step) {
  Square s;
  for (int v = 0; v < 16; ++v) {
    for (int u = 0; u < 16; ++u) {
      const size_t at = static_cast<size_t>(y + step * v) * static_cast<size_t>(with.width) +
                        static_cast<size_t>(x + step * u);
      const size_t k = static_cast<size_t>(16 * v + u);
      s.drawn[k] = with.pixels[at] != bare.pixels[at];
      s.colour[k] = cramToRgb(with.cram[with.pixels[at] % kCramWords]);
    }
  }
  return s;
}

// An object's own pictures: as it lies in the world (drawn by the objects' routine in `game`'s
// area, wherever it lay before) and as the bag shows it (its only object, opened with A).
struct OwnPictures {
  Square world, bag;
};

std::optional<OwnPictures> picturesOf(Data& data, const sim::Simulation& game, int n) {
  constexpr int32_t kObjectTag = 0x002B5E;
  constexpr int32_t kBagSlotTag = 0x0057B6;
  constexpr int kX = 100, kY = 60;  // where it is set down on the screen
  OwnPictures own;
  sim::Simulation lying = game;
  lying.writeWordAt(lying.objects, sim::object::at(n, sim::object::kArea), lying.area);
  lying.writeWordAt(lying.objects, sim::object::at(n, sim::object::kX), lying.camera_x + kX);
  lying.writeWordAt(lying.objects, sim::object::at(n, sim::object::kY), kY);
  lying.listAreaObjects();
  lying.spriteCalls.clear();
  lying.drawObjects();
  const int64_t slot = lying.readWordAt(lying.objects, sim::object::at(n, sim::object::kSlot));
  std::vector<sim::Simulation::SpriteCall> calls;
  for (const auto& call : lying.spriteCalls) {
    if (call.tag == kObjectTag && call.frame == slot) calls.push_back(call);
  }
  const std::optional<render::Frame> bare = render::renderGameFrame(data, lying, {});
  const std::optional<render::Frame> with = render::renderGameFrame(data, lying, calls);
  if (calls.size() != 1 || !bare || !with) return std::nullopt;
  own.world = squareOf(*bare, *with, kX, kY, 1);

  // The bag, opened with nothing in it and with the object alone in it.
  const auto bagWith = [&](int64_t carried, int32_t& x, int32_t& y) {
    sim::Simulation g = game;
    g.writeWordAt(g.inventory, sim::inventory::kFront, carried);
    int64_t tick = 1;
    g.step(sim::kPadA, tick++);
    for (int k = 0; k < 40 && g.stopReason.empty(); ++k) g.step(0, tick++);
    if (g.screen_kind == 0 || g.screens.empty() || g.screens.back().frames.empty())
      return std::optional<render::Frame>{};
    for (const auto& call : g.screens.back().frames.back()) {
      if (call.tag == kBagSlotTag) x = call.x - 128, y = call.y - 128;
    }
    return render::renderTickFrame(data, g);
  };
  int32_t x = -1, y = -1, unused = 0;
  const std::optional<render::Frame> emptyBag = bagWith(sim::inventory::kEmpty, unused, unused);
  const std::optional<render::Frame> bag = bagWith(n, x, y);
  if (!emptyBag || !bag || x < 0) return std::nullopt;
  own.bag = squareOf(*emptyBag, *bag, x, y, 2);
  return own;
}

// How far a sign's face (its pixels, the face's own colour where nothing is drawn) lies from a
// picture set on it at the best place: the mean distance of the colours, 0 (the same) to 1 (black
// against white), over the picture's square, the face's colour where the picture draws nothing.
double distance(const std::vector<Rgb>& face, int width, int height, Rgb plain, const Square& s) {
  const auto apart = [](Rgb a, Rgb b) {
    const double r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
    return std::sqrt(r * r + g * g + bl * bl) / (255.0 * std::sqrt(3.0));
  };
  double best = 1;
  for (int dy = 0; dy + 16 <= height; ++dy) {
    for (int dx = 0; dx + 16 <= width; ++dx) {
      double sum = 0;
      for (int k = 0; k < 256; ++k) {
        const Rgb on = face[static_cast<size_t>((dy + k / 16) * width + dx + k % 16)];
        sum +=
            apart(on, s.drawn[static_cast<size_t>(k)] ? s.colour[static_cast<size_t>(k)] : plain);
      }
      best = std::min(best, sum / 256);
    }
  }
  return best;
}

// A sign that shows an object shows it as the object looks in the world and in the bag, and unlike
// every other object: on its board's face, in the game's picture at each time of day, the object's
// own pictures (as it lies in the world and as the bag shows it) lie at most half as far from what
// is drawn as the nearest picture of any other object, which is drawn unlike it (but for another
// gate's key, where a key is shown).
TEST_F(DemoWorldGuideRom, ASignShowsItsObjectAsItLooksAndUnlikeEveryOther) {
  constexpr int kScreenWidth = 320;
  // The board (x 1..30 and y 2..23 of its block: its face, its rim and its outline), where the
  // picture is looked for.
  constexpr int kFaceLeft = 1, kFaceTop = 2, kFaceWidth = 30, kFaceHeight = 22;
  constexpr double kMargin = 2;
  std::optional<Data> data = testsupport::demoData();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->loadSpriteGraphics());
  for (const Waiting& w : waitingForObjects()) {
    const world::Area* a = world->area(w.area);
    ASSERT_NE(a, nullptr);
    const std::optional<std::pair<int, int>> sign = signBoardNear(*a, w.x);
    if (!sign) {
      ADD_FAILURE() << "area " << w.area << ": no picture sign near " << w.what << " (x " << w.x
                    << ")";
      continue;
    }
    const auto [left, top] = *sign;
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0)) << game.stopReason;
    ASSERT_TRUE(game.teleport(a->id, left + 6, top + 24)) << game.stopReason;
    game.step(0, 1);
    const int64_t camera =
        std::clamp<int64_t>(left + 16 - kScreenWidth / 2, 0, int64_t{a->width} * 32 - kScreenWidth);
    game.camera_x = camera;
    std::vector<std::pair<int, OwnPictures>> pictures;
    for (int n = 0; n < kObjectEntries; ++n) {
      std::optional<OwnPictures> own = picturesOf(*data, game, n);
      ASSERT_TRUE(own) << "object " << n << " is not drawn";
      pictures.emplace_back(n, *own);
    }
    for (int time = 0; time < demopictures::timesOf(*a); ++time) {
      const std::optional<render::Frame> picture = demopictures::areaPicture(game, camera, time);
      ASSERT_TRUE(picture);
      std::vector<Rgb> face;
      std::map<std::tuple<int, int, int>, int> counts;
      for (int y = top + kFaceTop; y < top + kFaceTop + kFaceHeight; ++y) {
        for (int x = left + kFaceLeft; x < left + kFaceLeft + kFaceWidth; ++x) {
          const size_t at = static_cast<size_t>(y) * static_cast<size_t>(picture->width) +
                            static_cast<size_t>(x - camera);
          face.push_back(cramToRgb(picture->cram[picture->pixels[at] % kCramWords]));
          ++counts[{face.back().red, face.back().green, face.back().blue}];
        }
      }
      // The face's own colour: the one most of it shows.
      const auto most = std::max_element(counts.begin(), counts.end(),
                                         [](auto& p, auto& q) { return p.second < q.second; });
      const Rgb plain{static_cast<uint8_t>(std::get<0>(most->first)),
                      static_cast<uint8_t>(std::get<1>(most->first)),
                      static_cast<uint8_t>(std::get<2>(most->first))};
      double own = 0, other = 1;
      int nearest = -1;
      for (const auto& [n, p] : pictures) {
        const double d = std::min(distance(face, kFaceWidth, kFaceHeight, plain, p.world),
                                  distance(face, kFaceWidth, kFaceHeight, plain, p.bag));
        if (n == w.object) {
          own = std::max(distance(face, kFaceWidth, kFaceHeight, plain, p.world),
                         distance(face, kFaceWidth, kFaceHeight, plain, p.bag));
        } else if (d < other && !(isGateKey(n) && isGateKey(w.object))) {
          // (a gate's key may look like another gate's: only keys bear a key's picture)
          other = d;
          nearest = n;
        }
      }
      std::ostringstream apart;
      apart << std::fixed << std::setprecision(3) << "object " << w.object << "'s own pictures lie "
            << own << " from it, object " << nearest << "'s " << other;
      EXPECT_TRUE(own * kMargin <= other && other > 0)
          << "area " << w.area << "'s sign at x " << left << " (" << w.what << ") at "
          << demopictures::kTimes[time] << ": " << apart.str();
    }
  }
}

// ---- A board that asks for an object

// A board that asks for an object to be let go at its place, whose place lets only that object go
// on to be dropped there (for any other it shows the board): the area, the place (a ROM
// rectangle), the board's screen and the object.
struct AskingBoard {
  int area;
  uint32_t rect;
  int64_t screen;
  int object;
  const char* what;
};

constexpr AskingBoard kAskingBoards[] = {
    {27, 0x8830, 7, 34, "the dark room's board"},
};

// The text entry of the first object kind's name (the bag's): entry 40 + kind.
constexpr size_t kFirstName = 40;

// A language's name of an object kind, as the bag shows it.
std::string nameOfKind(const Texts& texts, int kind) {
  const size_t e = kFirstName + static_cast<size_t>(kind);
  if (e >= texts.entries.size() || texts.entries[e] < 0 ||
      static_cast<size_t>(texts.entries[e]) >= texts.messages.size())
    return {};
  std::string name = texts.messages[static_cast<size_t>(texts.entries[e])];
  while (!name.empty() && name.back() == '\n') name.pop_back();
  return name;
}

// A name without its article ("a candle": "candle"), as a sentence names the thing.
std::string withoutArticle(const std::string& name) {
  const size_t space = name.find(' ');
  return space == std::string::npos ? name : name.substr(space + 1);
}

// How unlike two pictures' outlines are: of the pixels either draws, the share only one draws.
double outlinesApart(const Square& a, const Square& b) {
  int either = 0, one = 0;
  for (size_t k = 0; k < a.drawn.size(); ++k) {
    either += a.drawn[k] || b.drawn[k] ? 1 : 0;
    one += a.drawn[k] != b.drawn[k] ? 1 : 0;
  }
  return either == 0 ? 0 : static_cast<double>(one) / either;
}

// A board that asks for an object names, in every language, the object its place takes, by the
// name the bag gives that object; no other object bears that name or an outline like that object's
// own, in the world or in the bag; and that object let go at the place is taken there.
TEST_F(DemoWorldGuideRom, ABoardNamesTheObjectItsPlaceTakesAndNoOtherIsNamedOrLooksSo) {
  constexpr int kScreenWidth = 320;
  constexpr double kUnlike = 0.25;  // at least a quarter of what either outline draws
  const std::vector<Texts> texts = everyLanguagesTexts(kDemoSource);
  ASSERT_EQ(texts.size(), std::size(kLanguages));
  std::optional<Data> data = testsupport::demoData();
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->loadSpriteGraphics());
  for (const AskingBoard& b : kAskingBoards) {
    const int kind = object(b.object).kind;
    for (size_t l = 0; l < texts.size(); ++l) {
      const std::string own = nameOfKind(texts[l], kind);
      ASSERT_FALSE(own.empty()) << kLanguages[l] << ": object " << b.object << " has no name";
      const int64_t m = texts[l].entries.at(static_cast<size_t>(b.screen));
      ASSERT_GE(m, 0);
      const std::string& said = texts[l].messages.at(static_cast<size_t>(m));
      EXPECT_NE(said.find(withoutArticle(own)), std::string::npos)
          << kLanguages[l] << ": " << b.what << " in area " << b.area << " does not name object "
          << b.object << " (\"" << own << "\"), which its place takes: " << said;
      for (int n = 0; n < kObjectEntries; ++n) {
        EXPECT_TRUE(n == b.object || nameOfKind(texts[l], object(n).kind) != own)
            << kLanguages[l] << ": object " << n << " is named \"" << own << "\" too, like object "
            << b.object << ", which " << b.what << " asks for";
      }
    }

    // Its outlines against every other object's, as they lie in the board's area and in the bag.
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0)) << game.stopReason;
    const int64_t x = rom->readSignedWord(b.rect);
    ASSERT_TRUE(game.teleport(b.area, x, 152)) << game.stopReason;
    game.step(0, 1);
    const world::Area* a = world->area(b.area);
    ASSERT_NE(a, nullptr);
    game.camera_x =
        std::clamp<int64_t>(x - kScreenWidth / 2, 0, int64_t{a->width} * 32 - kScreenWidth);
    const std::optional<OwnPictures> own = picturesOf(*data, game, b.object);
    ASSERT_TRUE(own) << "object " << b.object << " is not drawn";
    for (int n = 0; n < kObjectEntries; ++n) {
      if (n == b.object) continue;
      const std::optional<OwnPictures> other = picturesOf(*data, game, n);
      ASSERT_TRUE(other) << "object " << n << " is not drawn";
      const double apart =
          std::min(outlinesApart(own->world, other->world), outlinesApart(own->bag, other->bag));
      EXPECT_GE(apart, kUnlike) << "object " << n << " is drawn like object " << b.object
                                << ", which " << b.what << " asks for (outlines "
                                << std::setprecision(2) << apart << " apart)";
    }

    // Let go at the place, the object is taken: used up, the board not shown.
    sim::Simulation pressed(*world, *rom);
    pressAtPlace(pressed, *rom, b.area, b.rect, b.object);
    ASSERT_EQ(pressed.stopReason, "") << b.what;
    EXPECT_FALSE(pressed.screen_kind != 0 && pressed.screen_event == b.screen)
        << b.what << " is shown to object " << b.object << ", the object it asks for";
    EXPECT_EQ(pressed.readWordAt(pressed.objects, sim::object::at(b.object, sim::object::kArea)),
              sim::object::kUsedUp)
        << "object " << b.object << " let go at " << b.what << " in area " << b.area
        << " is not taken there";
  }
}

// Every object's own pictures, as it lies in area 21 and as the bag shows it; none when the demo
// graphics cannot be loaded.
std::vector<OwnPictures> everyObjectsPictures(const world::World& world, const sim::RomView& rom,
                                              int count) {
  std::optional<Data> data = testsupport::demoData();
  if (!data || !data->loadSpriteGraphics()) return {};
  sim::Simulation game(world, rom);
  game.refresh_hz = 50;
  std::vector<OwnPictures> pictures;
  if (!game.newGame(0) || !game.teleport(21, 100, 152)) return pictures;
  game.step(0, 1);
  game.camera_x = 0;
  for (int n = 0; n < count; ++n) {
    const std::optional<OwnPictures> own = picturesOf(*data, game, n);
    if (!own) return {};
    pictures.push_back(*own);
  }
  return pictures;
}

// How each language names a key: the word a key's name ends a word with (a German key is a
// "...schlüssel").
constexpr std::pair<const char*, const char*> kKeyWords[] = {
    {"en", "key"}, {"fr", "clé"}, {"de", "schlüssel"}, {"es", "llave"}, {"it", "chiave"}};

// Every object a way waits for (the lift's handle, the lantern, the candle, the torch, the
// machine's parts, the pantry key and every other object a routine takes to open a way: each
// listed where its sign stands, waitingForObjects) has a kind of its own, a name no other object
// bears in any language, and an outline unlike every other object's, in the world and in the bag.
// The gate keys share their kinds, but only among themselves: each is named as a key in every
// language, and no object but a gate key bears a gate key's kind or name or an outline like a gate
// key's.
TEST_F(DemoWorldGuideRom, EveryObjectAWayWaitsForLooksAndIsNamedLikeNoOther) {
  constexpr double kUnlike = 0.25;  // at least a quarter of what either outline draws
  constexpr int kPantryKey = 53;
  std::set<int> openers = {kPantryKey};
  for (const Waiting& w : waitingForObjects()) openers.insert(w.object);
  for (const AskingBoard& b : kAskingBoards) openers.insert(b.object);
  for (int n = 0; n < kObjectEntries; ++n) {
    if (isGateKey(n)) openers.insert(n);
  }
  const std::vector<Texts> texts = everyLanguagesTexts(kDemoSource);
  ASSERT_EQ(texts.size(), std::size(kLanguages));
  ASSERT_EQ(std::size(kKeyWords), std::size(kLanguages));
  const std::vector<OwnPictures> pictures = everyObjectsPictures(*world, *rom, kObjectEntries);
  ASSERT_EQ(pictures.size(), static_cast<size_t>(kObjectEntries));
  for (const int n : openers) {
    for (size_t l = 0; l < texts.size() && isGateKey(n); ++l) {
      const std::string name = nameOfKind(texts[l], object(n).kind);
      EXPECT_TRUE(holdsWord(name, kKeyWords[l].second, true))
          << kKeyWords[l].first << ": gate key " << n << " is named \"" << name
          << "\", not as a key";
    }
    for (int m = 0; m < kObjectEntries; ++m) {
      if (m == n || (isGateKey(n) && isGateKey(m))) continue;
      EXPECT_NE(object(m).kind, object(n).kind)
          << "object " << m << " is of object " << n << "'s kind, which a way waits for";
      for (size_t l = 0; l < texts.size(); ++l) {
        const std::string name = nameOfKind(texts[l], object(n).kind);
        EXPECT_FALSE(name.empty()) << kLanguages[l] << ": object " << n << " has no name";
        EXPECT_NE(nameOfKind(texts[l], object(m).kind), name)
            << kLanguages[l] << ": object " << m << " is named \"" << name << "\" too, like object "
            << n << ", which a way waits for";
      }
      const auto& a = pictures[static_cast<size_t>(n)];
      const auto& b = pictures[static_cast<size_t>(m)];
      const double apart = std::min(outlinesApart(a.world, b.world), outlinesApart(a.bag, b.bag));
      EXPECT_GE(apart, kUnlike) << "object " << m << " is drawn like object " << n
                                << ", which a way waits for (outlines " << std::setprecision(2)
                                << apart << " apart)";
    }
  }
}

// The bag names every object as it looks: two objects bear the same name, in any language, only
// when they show the same picture (the same outline, in the bag and in the world).
TEST_F(DemoWorldGuideRom, TheBagNamesEveryObjectAsItLooks) {
  const std::vector<OwnPictures> pictures = everyObjectsPictures(*world, *rom, kObjectEntries);
  ASSERT_EQ(pictures.size(), static_cast<size_t>(kObjectEntries));
  for (const char* language : kLanguages) {
    std::optional<Texts> texts = readTexts(kDemoSource, language);
    ASSERT_TRUE(texts) << language;
    for (int n = 0; n < kObjectEntries; ++n) {
      const std::string name = nameOfKind(*texts, object(n).kind);
      EXPECT_FALSE(name.empty()) << language << ": object " << n << " has no name";
      for (int m = n + 1; m < kObjectEntries; ++m) {
        if (nameOfKind(*texts, object(m).kind) != name) continue;
        const auto& a = pictures[static_cast<size_t>(n)];
        const auto& b = pictures[static_cast<size_t>(m)];
        EXPECT_TRUE(outlinesApart(a.bag, b.bag) == 0 && outlinesApart(a.world, b.world) == 0)
            << language << ": objects " << n << " and " << m << " are both named \"" << name
            << "\" but drawn unlike each other (kinds " << object(n).kind << " and "
            << object(m).kind << ")";
      }
    }
  }
}

// The sea's only way up from its trench is to ride its rising bubbles to the flag of its way out,
// and a player sinking there has no time to find it out: the kitchen's board, which names the five
// games, tells it in every language (its bubbles and its flag by name).
TEST_F(DemoWorldGuideRom, TheKitchensBoardTellsTheSeasWayUpInEveryLanguage) {
  constexpr int64_t kKitchensBoard = 4;
  struct Words {
    const char* language;
    std::array<const char*, 2> words;
  };
  constexpr Words kWayUp[] = {{"en", {"bubbles", "flag"}},
                              {"fr", {"bulles", "drapeau"}},
                              {"de", {"Blasen", "Fahne"}},
                              {"es", {"burbujas", "bandera"}},
                              {"it", {"bolle", "bandiera"}}};
  for (const Words& w : kWayUp) {
    std::optional<Texts> texts = readTexts(kDemoSource, w.language);
    ASSERT_TRUE(texts) << w.language;
    const std::optional<std::string> board = screenText(*texts, kKitchensBoard);
    ASSERT_TRUE(board) << w.language;
    for (const char* word : w.words) {
      EXPECT_NE(board->find(word), std::string::npos)
          << w.language << ": the kitchen's board does not name the sea's " << word << ": "
          << *board;
    }
  }
}

// Where the carrier takes the hero out to sea (area 31's routine, from x 1157 on), a sign shows the
// way up and out before he needs it: within five blocks of that place a sign's face holds the
// sea's smallest bubble as the sea draws it (its outline: drawn where the bubble is, the face's
// own colour round it), the thing he rides up.
TEST_F(DemoWorldGuideRom, TheSeasWayUpIsShownWhereTheCarrierTakesTheHero) {
  constexpr int kCarrierArea = 31;
  constexpr int64_t kTakenFrom = 1157;
  constexpr int kScreenWidth = 320;
  constexpr uint32_t kBubbleLooks = 0xFC28;  // the frame list of size 0 first
  constexpr int kBubble = 8;
  // The smallest bubble's outline, drawn over the sea's open water near the surface.
  subgameplay::Play play{sim::Simulation(*world, *rom)};
  ASSERT_TRUE(subgameplay::chooseCodeMenuRow(play, 2)) << play.game.stopReason;
  const int32_t frame = static_cast<int32_t>(rom->readWord(rom->readLong(kBubbleLooks)));
  const sim::Simulation::SpriteCall call{128 + 160, 128 + 120, frame, 0, 0x00FE9A};
  const std::optional<render::Frame> bare = demopictures::seaPicture(play.game, 0, 0, {});
  const std::optional<render::Frame> with = demopictures::seaPicture(play.game, 0, 0, {call});
  ASSERT_TRUE(bare && with);
  std::vector<bool> bubble;
  for (int v = 0; v < kBubble; ++v) {
    for (int u = 0; u < kBubble; ++u) {
      const size_t at = static_cast<size_t>(120 + v) * static_cast<size_t>(bare->width) + 160 + u;
      bubble.push_back(with->pixels[at] != bare->pixels[at]);
    }
  }
  ASSERT_GT(std::count(bubble.begin(), bubble.end(), true), kBubble * kBubble / 2);

  const world::Area* a = world->area(kCarrierArea);
  ASSERT_NE(a, nullptr);
  bool shown = false;
  int signs = 0;
  for (size_t column = 0; column < a->map.size(); ++column) {
    const int left = static_cast<int>(column) * 32;
    if (left + 16 < kTakenFrom - kNearASign || left + 16 > kTakenFrom + kNearASign) continue;
    for (size_t row = 1; row < a->map[column].size(); ++row) {
      if (a->map[column][row] != kSignFoot) continue;
      ++signs;
      const int top = static_cast<int>(row - 1) * 32;
      sim::Simulation game(*world, *rom);
      game.refresh_hz = 50;
      ASSERT_TRUE(game.newGame(0)) << game.stopReason;
      ASSERT_TRUE(game.teleport(a->id, left + 6, top + 24)) << game.stopReason;
      game.step(0, 1);
      const int64_t camera = std::clamp<int64_t>(left + 16 - kScreenWidth / 2, 0,
                                                 int64_t{a->width} * 32 - kScreenWidth);
      const std::optional<render::Frame> picture = demopictures::areaPicture(game, camera, 0);
      ASSERT_TRUE(picture);
      const auto pixel = [&](int x, int y) {
        return picture->pixels[static_cast<size_t>(y) * static_cast<size_t>(picture->width) +
                               static_cast<size_t>(x - camera)];
      };
      // The face: x 3..28 and y 4..21 of the board's block, its colour at its top left.
      const uint8_t face = pixel(left + 3, top + 4);
      for (int y = top + 4; y + kBubble <= top + 22 && !shown; ++y) {
        for (int x = left + 3; x + kBubble <= left + 29 && !shown; ++x) {
          bool same = true;
          for (int v = 0; v < kBubble && same; ++v) {
            for (int u = 0; u < kBubble && same; ++u) {
              same = bubble[static_cast<size_t>(v * kBubble + u)] == (pixel(x + u, y + v) != face);
            }
          }
          shown = same;
        }
      }
    }
  }
  EXPECT_GT(signs, 0) << "no sign within " << kNearASign << " pixels of x " << kTakenFrom;
  EXPECT_TRUE(shown) << "no sign near where the carrier takes the hero shows the sea's bubble";
}

// The count of stars left: the points of its digits (ROM 3D5Eh: 5 rows of 12 columns of x, y
// words) are drawn at full size and then at 2400h / 8000h of it, where the count rests for a
// while. There the stars of neighbouring points must stand apart for the digits to be read.
TEST_F(DemoWorldGuideRom, TheStarCountCanBeReadWhileItRests) {
  constexpr uint32_t kPlaces = 0x3D5E;
  constexpr int64_t kRestScale = 0x2400;
  constexpr int64_t kApart = 8;
  auto rest = [&](uint32_t at) { return (rom->readSignedWord(at) * kRestScale) >> 15; };
  for (uint32_t r = 0; r < 5; ++r) {
    for (uint32_t k = 0; k < 12; ++k) {
      const uint32_t at = kPlaces + 48 * r + 4 * k;
      if (k > 0) {
        EXPECT_GE(rest(at) - rest(at - 4), kApart) << "row " << r << " column " << k;
      }
      if (r > 0) {
        EXPECT_GE(rest(at + 2) - rest(at - 48 + 2), kApart) << "row " << r << " column " << k;
      }
    }
  }
}

}  // namespace
