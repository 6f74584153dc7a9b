// The swap puzzle played on the demo data: entered by picking up the puzzle stone of area 26 and
// from the code menu's rows 0 and 1, each played to a win by a player who watches the shuffle and
// undoes its swaps one by one, and to a loss by waiting for the hourglass. The win gives a life
// and 175 points (350 and no life at six lives) and puts the hero back where he stood; the loss
// costs no life and brings the saved music back; the code menu opens again at the row; the game
// runs on afterwards. Also the demo neighbour lists: real neighbours, two different ones among
// the seven words the shuffle draws from; and the cursor's corners, which frame a piece evenly.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "demodata/game_pictures.h"
#include "demodata/subgame_play.h"
#include "sim/simulation.h"
#include "support/tick_pictures.h"

namespace {

using sim::Simulation;

constexpr uint32_t kBoard = 0x90BA;
constexpr uint32_t kSwapStep = 0x90DA;
constexpr uint32_t kSwapLow = 0x90DE;
constexpr uint32_t kSwapHigh = 0x90E0;
constexpr uint32_t kCursor = 0x9114;
constexpr uint32_t kCursorState = 0x9116;
constexpr uint32_t kLatch = 0x9122;
constexpr int kGap = 3;

// A player of the puzzle: during the shuffle it notes each swap as it starts; in play it undoes
// them from the last, moving the cursor (around the gap in sub-game 0) and pressing C. Without
// `solve` it presses nothing and lets the hourglass run out.
class PuzzlePlayer {
 public:
  explicit PuzzlePlayer(bool solve) : solve_(solve) {}

  // The pad for the coming V-blank, from the state the last one left.
  uint8_t pad(Simulation& s) {
    if (s.sub_phase != 1 || !solve_ || undo_.empty()) return 0;
    const int64_t state = s.readSubWord(kCursorState);
    const auto [low, high] = undo_.back();
    const uint8_t toPartner = high - low == 1 ? sim::kPadRight : sim::kPadDown;
    if (state == 3) {
      undo_.pop_back();
      return sim::kPadC | toPartner;
    }
    if (state != 0 || s.readSubByte(kLatch) != 0) return 0;
    // Sub-game 1 swaps from the lower slot; sub-game 0 slides the piece beside the gap.
    const bool sliding = s.mode == 0;
    const int64_t target = sliding && piece(s, low) != kGap ? low : (sliding ? high : low);
    const int64_t cursor = s.readSubWord(kCursor);
    if (cursor == target) {
      if (sliding) undo_.pop_back();
      return sim::kPadC;
    }
    return firstStep(cursor, target, sliding ? gap(s) : -1);
  }

  // Notes the swap the shuffle started in the V-blank just run.
  void watch(Simulation& s) {
    if (s.sub_phase == 0 && s.readSubWord(kSwapStep) == 1) {
      undo_.emplace_back(s.readSubWord(kSwapLow), s.readSubWord(kSwapHigh));
      ++noted_;
    }
  }

  size_t swapsNoted() const { return noted_; }

 private:
  static int64_t piece(Simulation& s, int64_t slot) {
    return s.readSubWord(kBoard + 2 * static_cast<uint32_t>(slot));
  }
  static int64_t gap(Simulation& s) {
    for (int64_t slot = 0; slot < 16; ++slot)
      if (piece(s, slot) == kGap) return slot;
    return -1;
  }
  // The pad of the first cursor step on a shortest way from one slot to another that keeps off
  // `avoid`.
  static uint8_t firstStep(int64_t from, int64_t to, int64_t avoid) {
    std::array<int64_t, 16> first{};
    first.fill(-1);
    std::deque<int64_t> queue{from};
    std::array<bool, 16> seen{};
    seen[static_cast<size_t>(from)] = true;
    const std::pair<uint8_t, int64_t> moves[] = {
        {sim::kPadLeft, -1}, {sim::kPadRight, 1}, {sim::kPadUp, -4}, {sim::kPadDown, 4}};
    while (!queue.empty()) {
      const int64_t at = queue.front();
      queue.pop_front();
      for (const auto& [button, step] : moves) {
        if ((step == -1 && at % 4 == 0) || (step == 1 && at % 4 == 3)) continue;
        const int64_t next = at + step;
        if (next < 0 || next >= 16 || next == avoid || seen[static_cast<size_t>(next)]) continue;
        seen[static_cast<size_t>(next)] = true;
        first[static_cast<size_t>(next)] = at == from ? button : first[static_cast<size_t>(at)];
        if (next == to) return static_cast<uint8_t>(first[static_cast<size_t>(next)]);
        queue.push_back(next);
      }
    }
    return 0;
  }

  bool solve_;
  std::vector<std::pair<int64_t, int64_t>> undo_;
  size_t noted_ = 0;
};

class SwapPuzzleRun : public DemoRomTest {
 protected:
  // Plays the running puzzle with the player until it ends; the V-blanks it took.
  int play(Simulation& game, int64_t& tick, PuzzlePlayer& player) {
    int vblanks = 0;
    for (; vblanks < 12000 && game.in_subgame != 0; ++vblanks) {
      soundsBefore = game.sounds.size();
      game.step(player.pad(game), tick++);
      EXPECT_EQ(game.stopReason, "") << "V-blank " << vblanks;
      if (!game.stopReason.empty()) break;
      testsupport::expectTickPicture(game, tick - 1);
      player.watch(game);
    }
    return vblanks;
  }

  // Whether music n was queued by the last tick.
  bool musicQueuedLast(const Simulation& game, int64_t n) const {
    return std::any_of(
        game.sounds.begin() + static_cast<std::ptrdiff_t>(soundsBefore), game.sounds.end(),
        [&](const SoundCommand& c) { return c.kind == 0 && c.number == static_cast<uint32_t>(n); });
  }

  void runOn(Simulation& game, int64_t& tick) {
    for (int t = 0; t < 300 && game.endText.empty(); ++t) {
      game.step(static_cast<uint8_t>(t % 40 < 20 ? sim::kPadRight : 0), tick++);
      ASSERT_EQ(game.stopReason, "") << "tick " << t;
    }
  }

  size_t soundsBefore = 0;
};

TEST_F(SwapPuzzleRun, TheNeighbourListsHoldRealNeighboursAndTwoKindsInTheirFirstSevenWords) {
  for (uint32_t slot = 0; slot < 16; ++slot) {
    const uint32_t list = static_cast<uint32_t>(rom->readLong(0xDA54 + 4 * slot));
    std::vector<int64_t> words;
    for (uint32_t k = 0; k < 8; ++k) {
      const int64_t n = rom->readWord(list + 2 * k);
      const int64_t d = n - static_cast<int64_t>(slot);
      EXPECT_TRUE(d == 4 || d == -4 || (d == 1 && slot % 4 != 3) || (d == -1 && slot % 4 != 0))
          << "slot " << slot << " word " << k << ": " << n;
      if (k < 7) words.push_back(n);
    }
    std::sort(words.begin(), words.end());
    EXPECT_GE(std::unique(words.begin(), words.end()) - words.begin(), 2) << slot;
  }
  EXPECT_FALSE(rom->readFailed());
}

TEST_F(SwapPuzzleRun, ThePuzzleStoneOfArea26IsWonAndLost) {
  struct Case {
    bool win;
    int64_t lives, livesAfter, points;
  };
  for (const Case& c :
       {Case{true, 2, 3, 175}, Case{true, 6, 6, 350}, Case{false, 2, 2, 0}, Case{false, 0, 0, 0}}) {
    SCOPED_TRACE(std::string(c.win ? "won" : "lost") + " with lives " + std::to_string(c.lives));
    Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0)) << game.stopReason;
    game.lives = c.lives;
    ASSERT_TRUE(game.teleport(26, 716, 100)) << game.stopReason;  // over the stone (x 720)
    int64_t tick = 0;
    int64_t standX = 0, standY = 0, music = 0;
    for (int t = 0; t < 200 && game.in_subgame == 0; ++t) {
      standX = game.x;
      standY = game.y;
      music = game.music;
      game.step(t >= 20 && t < 24 ? sim::kPadB : 0, tick++);
      ASSERT_EQ(game.stopReason, "") << "tick " << t;
    }
    ASSERT_EQ(game.in_subgame, 1);
    ASSERT_EQ(game.mode, 1);
    const int64_t score = game.score;

    PuzzlePlayer player(c.win);
    const int vblanks = play(game, tick, player);
    if (HasFailure()) return;
    EXPECT_EQ(player.swapsNoted(), 48u);
    EXPECT_EQ(game.in_subgame, 0) << vblanks;
    EXPECT_EQ(game.mode, 0);
    EXPECT_EQ(game.sub_result, c.win ? 0 : -1);
    EXPECT_EQ(game.area, 26);
    EXPECT_EQ(game.x, standX);
    EXPECT_EQ(game.y, standY);
    EXPECT_EQ(game.lives, c.livesAfter);
    EXPECT_EQ(game.score, (score + c.points) % 65536);
    if (!c.win) {
      EXPECT_EQ(game.music, music);
      EXPECT_TRUE(musicQueuedLast(game, music));
    }
    runOn(game, tick);
    EXPECT_EQ(game.endText, "");
  }
}

TEST_F(SwapPuzzleRun, CodeMenuRowsZeroAndOneAreWonAndLostAndTheMenuComesBack) {
  for (int row = 0; row < 2; ++row) {
    for (bool win : {true, false}) {
      SCOPED_TRACE(std::string("row ") + std::to_string(row) + (win ? ", won" : ", lost"));
      Simulation game(*world, *rom);
      game.refresh_hz = 50;
      game.goToTitle(false);
      ASSERT_TRUE(game.openCodeMenu()) << game.stopReason;
      int64_t tick = 0;
      auto vblank = [&](uint8_t pad) {
        game.step(pad, tick++);
        ASSERT_EQ(game.stopReason, "") << "tick " << tick;
      };
      for (int k = 0; k < row; ++k) {
        vblank(sim::kPadDown);
        for (int i = 0; i < 24; ++i) vblank(0);
      }
      vblank(sim::kPadStart);
      vblank(sim::kPadStart);
      vblank(0);
      vblank(0);
      ASSERT_EQ(game.in_subgame, 1);
      ASSERT_EQ(game.mode, row);

      PuzzlePlayer player(win);
      play(game, tick, player);
      if (HasFailure()) return;
      EXPECT_EQ(player.swapsNoted(), 48u);
      EXPECT_EQ(game.in_subgame, 0);
      EXPECT_EQ(game.mode, 0);
      EXPECT_EQ(game.sub_result, win ? 0 : -1);
      EXPECT_EQ(game.front, 5);
      EXPECT_EQ(game.menu_cursor, row);
      runOn(game, tick);
      EXPECT_EQ(game.front, 5);
    }
  }
}

// The cursor frames its piece evenly: in the puzzle's own picture, with the box resting on a slot,
// the corners' pixels stand as far out from the piece on the left as on the right, and above as
// below, outside the piece, at the box the routine keeps (a resting box lies 10 pixels left of
// and above its piece and 44 x 36 in size, while the piece is 40 x 32).
TEST_F(SwapPuzzleRun, TheCursorsCornersFrameThePieceEvenly) {
  constexpr int64_t kCornerTags[4] = {0x00CE18, 0x00CE2A, 0x00CE3C, 0x00CE4E};
  subgameplay::Play play{Simulation(*world, *rom)};
  ASSERT_TRUE(subgameplay::chooseCodeMenuRow(play, 1)) << play.game.stopReason;
  Simulation& game = play.game;
  // the shuffle played out, then the cursor one slot right and one down, come to rest
  ASSERT_TRUE(play.until(0, 2000, [&] { return game.sub_phase == 1; }));
  for (uint8_t pad : {sim::kPadRight, sim::kPadDown}) {
    ASSERT_TRUE(play.vblank(pad));
    ASSERT_TRUE(play.until(0, 100, [&] { return game.readSubWord(kCursorState) == 0; }));
  }
  ASSERT_TRUE(play.vblank(0));
  const int64_t slot = game.readSubWord(kCursor);
  ASSERT_EQ(slot, 5);
  std::vector<Simulation::SpriteCall> corners;
  for (const Simulation::SpriteCall& call : game.spriteCalls) {
    if (std::find(std::begin(kCornerTags), std::end(kCornerTags), call.tag) !=
        std::end(kCornerTags))
      corners.push_back(call);
  }
  ASSERT_EQ(corners.size(), 4u);
  const std::optional<render::Frame> bare = demopictures::subgamePicture(game, {});
  const std::optional<render::Frame> framed = demopictures::subgamePicture(game, corners);
  ASSERT_TRUE(bare && framed);
  // the piece on the screen: sprite coordinates less 128
  const int left = static_cast<int>(40 * (slot % 4) + 160 - 128);
  const int top = static_cast<int>(32 * (slot / 4) + 144 - 128);
  const int right = left + 39, bottom = top + 31;
  int minX = bare->width, maxX = -1, minY = bare->height, maxY = -1, inside = 0;
  for (int y = 0; y < bare->height; ++y) {
    for (int x = 0; x < bare->width; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(bare->width) + x;
      if (bare->pixels[at] == framed->pixels[at]) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      inside += x >= left && x <= right && y >= top && y <= bottom ? 1 : 0;
    }
  }
  ASSERT_GE(maxX, 0) << "the corners draw nothing";
  const int outLeft = left - minX, outRight = maxX - right;
  const int outTop = top - minY, outBottom = maxY - bottom;
  EXPECT_EQ(outLeft, outRight) << "out on the left " << outLeft << ", on the right " << outRight;
  EXPECT_EQ(outTop, outBottom) << "out at the top " << outTop << ", at the bottom " << outBottom;
  EXPECT_EQ(outLeft, outTop) << "out at the sides " << outLeft << ", above " << outTop;
  EXPECT_GT(outLeft, 0);
  EXPECT_EQ(inside, 0) << "pixels of the corners over the piece";
}

}  // namespace
