// Archery played on the demo data: numbers 5, 6 and 7 entered at area 18's place with their
// flags, 8 by walking into area 45's trigger, and number 5 from the code menu's row 4. A player
// who aims at perched creatures, shoots when the crosshair is on one and ducks under the shots
// coming down wins 5; standing still under the shots or letting the time run out loses it;
// number 6 is won by pressing C and lost by the time; 7 and 8 walk their scripts to a win. Each
// returns to area 45 or 18 as the game says, a lost 5 or 6 costs a life (the game ends without
// one), and the game runs on afterwards; the code menu opens again at its row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "demodata/demo_rom_fixture.h"
#include "demodata/subgame_play.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace {

using sim::Simulation;
using subgameplay::Play;

constexpr uint32_t kGauge = 0x90DE;
constexpr uint32_t kAimX = 0x90E2;
constexpr uint32_t kAimXSpeed = 0x90E4;
constexpr uint32_t kAimY = 0x90E6;
constexpr uint32_t kAimYSpeed = 0x90E8;
constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kStage = 0x9100;
constexpr uint32_t kDuck = 0x9110;
constexpr uint32_t kCreatures[] = {0x916C, 0x917C};
constexpr uint32_t kArrow = 0x91CE;
constexpr uint32_t kShots = 0x9216;

// The distance a crosshair axis still covers when its buttons are let go at speed v.
int64_t stoppingDistance(int64_t v) {
  int64_t d = 0;
  for (int64_t k = std::abs(v); k > 0; --k) d += k >> 3;
  return d;
}

// The button toward `target` on one axis, or none when the crosshair will stop near enough.
uint8_t steer(int64_t at, int64_t speed, int64_t target, int64_t near, uint8_t less, uint8_t more) {
  const int64_t d = target - at;
  if (d > near) {
    if (speed < 0 || stoppingDistance(speed + 1) < d) return more;
  } else if (d < -near) {
    if (speed > 0 || stoppingDistance(speed - 1) < -d) return less;
  } else if (std::abs(d) + stoppingDistance(speed) > near) {
    return speed > 0 ? less : (speed < 0 ? more : 0);
  }
  return 0;
}

// A player of the match. With `shoot` it aims at a perched creature (or where a flying one will
// perch) and fires when the crosshair is on it and the creature stays long enough for the arrow;
// with `duck` it ducks while a shot comes down near the archer.
class Archer {
 public:
  Archer(bool shoot, bool duck) : shoot_(shoot), duck_(duck) {}

  uint8_t pad(Simulation& s) {
    if (s.in_subgame == 0 || s.sub_phase != 0 || s.readSubWord(kStage) == 0) return 0;
    uint8_t p = 0;
    const int64_t cx = s.readSubWord(kAimX);
    const int64_t cy = s.readSubWord(kAimY);
    if (duck_) {
      const int64_t archerX = ((cx - 160) >> 5) + 160;
      for (uint32_t shot = kShots; shot < kShots + 40; shot += 10) {
        if (s.readSubWord(shot) < 0 || s.readSubWord(shot + 8) < 45) continue;
        if (std::abs(s.readSubWord(shot) - archerX + 12) < 48) p |= sim::kPadB;
      }
    }
    if (!shoot_) return p;
    // The target: the creature that perches longest, or the perch a flying one heads for.
    int64_t best = -1, tx = 160, ty = 80;
    bool perched = false;
    for (const uint32_t c : kCreatures) {
      const int64_t x = s.readSubWord(c);
      if (x < 0) continue;
      const int64_t state = s.readSubWord(c + 8) & 0xFFFF;
      int64_t left = -1, px = x, py = s.readSubWord(c + 2);
      if (state == 0) {
        left = s.readSubWord(c + 10);
      } else if ((state & 0xF000) != 0x8000 && (state & 0x80) == 0) {
        const int64_t n = state & 0xFF;
        px += n * s.readSubWord(c + 4);
        py += n * s.readSubWord(c + 6);
        left = 180 + n;
      }
      if (left > best) {
        best = left;
        tx = px;
        ty = py;
        perched = state == 0;
      }
    }
    const int64_t aimX = tx + 5, aimY = ty + 8;
    p |= steer(cx, s.readSubWord(kAimXSpeed), aimX, 3, sim::kPadLeft, sim::kPadRight);
    p |= steer(cy, s.readSubWord(kAimYSpeed), aimY, 6, sim::kPadUp, sim::kPadDown);
    const bool onTarget = std::abs(cx - aimX) <= 3 && std::abs(cy - aimY) <= 6;
    const bool ready = s.readSubLong(kArrow) == -1 && s.readSubWord(kDuck) == 0;
    if (perched && best > 23 && onTarget && ready && !fired_ && (p & sim::kPadB) == 0) {
      p |= sim::kPadC;
    }
    fired_ = (p & sim::kPadC) != 0;
    return p;
  }

 private:
  bool shoot_, duck_;
  bool fired_ = false;
};

class ArcheryRun : public DemoRomTest {
 protected:
  // Plays the sub-game with the pads `pad` gives until it has ended; the V-blanks it lasted.
  int play(Play& run, const std::function<uint8_t(Simulation&)>& pad) {
    int vblanks = 0;
    while (run.game.in_subgame != 0 && vblanks < 20000) {
      ++vblanks;
      lastGauge = run.game.readSubWord(kGauge);
      lastResult = run.game.readSubWord(kResult);
      if (!run.vblank(pad(run.game))) {
        ADD_FAILURE() << run.game.stopReason << " after " << vblanks << " V-blanks";
        break;
      }
    }
    return vblanks;
  }

  // The game goes on a few hundred ticks without a stop.
  void runOn(Play& run) {
    for (int t = 0; t < 300 && run.game.endText.empty(); ++t) {
      ASSERT_TRUE(run.vblank(static_cast<uint8_t>(t % 60 < 30 ? sim::kPadRight : sim::kPadLeft)))
          << run.game.stopReason << " at tick " << t;
    }
  }

  int64_t lastGauge = 0;
  int64_t lastResult = 0;
};

struct Entry {
  int64_t subgame;
  int64_t area, x, y;
  uint8_t pad;
  std::function<void(Simulation&)> prepare;
};

Entry entryOf(int64_t n) {
  const auto atPlace = [](std::function<void(Simulation&)> more) {
    return [more](Simulation& s) {
      s.flag_82db = 0xFF;
      s.w825e = 0;
      if (more) more(s);
    };
  };
  switch (n) {
    case 6:
      return {6, 18, 1120, 100, sim::kPadB, atPlace([](Simulation& s) {
                // Object 26 carried at the back of the queue.
                s.writeWordAt(s.inventory, 4, 26);
                s.writeWordAt(s.objects, 16 * 26, 0xFFFF);
              })};
    case 7:
      return {7, 18, 1120, 100, sim::kPadB, atPlace([](Simulation& s) { s.flag_82f9 = 0xFF; })};
    case 8:
      return {8, 45, 960, 100, sim::kPadRight, nullptr};
    default:
      return {5, 18, 1120, 100, sim::kPadB, atPlace(nullptr)};
  }
}

struct Case {
  const char* what;
  int64_t subgame;
  std::function<uint8_t(Simulation&)> pad;
  bool won;
  int64_t lives;
};

TEST_F(ArcheryRun, EachNumberIsEnteredFromTheGamePlayedAndLeftAtItsReturnPlace) {
  const auto player = [](bool shoot, bool duck) {
    auto archer = std::make_shared<Archer>(shoot, duck);
    return [archer](Simulation& s) { return archer->pad(s); };
  };
  const auto pressC = [](Simulation& s) {
    return static_cast<uint8_t>(s.readSubWord(kStage) != 0 ? sim::kPadC : 0);
  };
  const auto idle = [](Simulation&) { return uint8_t{0}; };
  const Case cases[] = {
      {"5 won by shooting", 5, player(true, true), true, 2},
      {"5 lost standing under the shots", 5, idle, false, 2},
      {"5 lost with no life left", 5, player(false, true), false, 0},
      {"6 won by C", 6, pressC, true, 2},
      {"6 lost when the time runs out", 6, player(false, true), false, 2},
      {"6 lost with no life left", 6, idle, false, 0},
      {"7 walked", 7, idle, true, 2},
      {"8 walked", 8, idle, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Entry e = entryOf(c.subgame);
    Play run{Simulation(*world, *rom)};
    ASSERT_TRUE(subgameplay::enterSubgame(run, c.lives, e.area, e.x, e.y, e.pad, e.prepare))
        << run.game.stopReason;
    ASSERT_EQ(run.game.mode, c.subgame);
    const int64_t score = run.game.score;
    const int vblanks = play(run, c.pad);
    if (HasFailure()) return;
    Simulation& game = run.game;
    EXPECT_EQ(game.in_subgame, 0) << vblanks;
    // Number 6's C sets -1 as a loss would; its ending turns it into 0 unless time or gauge ran
    // out.
    EXPECT_EQ(lastResult, c.won && c.subgame != 6 ? 1 : -1);
    const bool costsLife = !c.won && c.subgame <= 6;
    if (c.subgame == 5 && c.won) {
      EXPECT_EQ(lastGauge, 8);
      EXPECT_GT(game.score, score);
    }
    if (costsLife && c.lives == 0) {
      EXPECT_EQ(game.mode, 0);
      EXPECT_EQ(game.screen_kind, 4);  // the game over
      for (int k = 0; k < 1000 && game.endText.empty(); ++k) {
        ASSERT_TRUE(run.vblank(k % 2 == 0 ? sim::kPadB : 0)) << game.stopReason;
      }
      EXPECT_EQ(game.endText, "game over");
      continue;
    }
    if (costsLife) {
      // The lives screen first, then the return.
      EXPECT_EQ(game.lives, c.lives - 1);
      EXPECT_NE(game.screen_kind, 0);
      for (int k = 0; k < 1000 && game.screen_kind != 0; ++k) {
        ASSERT_TRUE(run.vblank(k % 2 == 0 ? sim::kPadB : 0)) << game.stopReason;
      }
    }
    EXPECT_EQ(game.mode, 0);
    // A lost 5 or 6 has its result taken as 0 and the loss carried to the return.
    EXPECT_EQ(game.sub_result, c.subgame == 6 || !c.won ? 0 : 1);
    EXPECT_EQ(game.lives, costsLife ? c.lives - 1 : c.lives);
    const bool toCastle = (c.subgame == 5 && c.won) || c.subgame == 7;
    EXPECT_EQ(game.area, toCastle ? 45 : 18);
    EXPECT_EQ(game.heroX(), toCastle ? 992 : 1773);
    EXPECT_EQ(game.heroY(), toCastle ? 136 : 120);
    EXPECT_EQ(game.music, toCastle ? 3 : 12);
    runOn(run);
    EXPECT_EQ(game.endText, "");
  }
}

TEST_F(ArcheryRun, Area18sPlaceOpensOnceItsColumnsObjectIsUsedThere) {
  Play run{Simulation(*world, *rom)};
  Simulation& game = run.game;
  game.refresh_hz = 50;
  ASSERT_TRUE(game.newGame(0)) << game.stopReason;
  ASSERT_TRUE(game.teleport(18, 1740, 100)) << game.stopReason;
  ASSERT_TRUE(run.until(0, 30, [] { return false; })) << game.stopReason;
  // The object whose use sinks the column, let go beside it.
  int64_t record = -1;
  for (int64_t n = 0; n < 62 && record < 0; ++n) {
    if (game.readLongAt(game.objects, 16 * static_cast<size_t>(n) + 12) == 0x00A4FE) record = n;
  }
  ASSERT_GE(record, 0);
  const size_t at = 16 * static_cast<size_t>(record);
  game.writeWordAt(game.objects, at, 18);
  game.writeWordAt(game.objects, at + 2, 1740);
  game.writeWordAt(game.objects, at + 4, 140);
  game.writeWordAt(game.inventory, 0, record);
  EXPECT_EQ(game.flag_82db, 0);
  ASSERT_FALSE(testsupport::stops([&] { game.useObject(); })) << game.stopReason;
  EXPECT_EQ(game.flag_82db, 0xFF);
  // The column sinks while the hero stays in the area; then the place starts the first match.
  ASSERT_TRUE(run.until(0, 300, [&] { return game.w825e == 0; })) << game.stopReason;
  EXPECT_EQ(game.w825e, 0);
  ASSERT_TRUE(game.teleport(18, 1120, 100)) << game.stopReason;
  ASSERT_TRUE(run.until(0, 20, [] { return false; })) << game.stopReason;
  ASSERT_TRUE(run.until(sim::kPadB, 100, [&] { return game.in_subgame != 0; })) << game.stopReason;
  EXPECT_EQ(game.in_subgame, 1);
  EXPECT_EQ(game.mode, 5);
}

TEST_F(ArcheryRun, CodeMenuRowFourIsWonAndLostAndTheMenuComesBack) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "won" : "lost");
    Play run{Simulation(*world, *rom)};
    ASSERT_TRUE(subgameplay::chooseCodeMenuRow(run, 4)) << run.game.stopReason;
    ASSERT_EQ(run.game.mode, 5);
    Archer archer(win, win);
    play(run, [&](Simulation& s) { return archer.pad(s); });
    if (HasFailure()) return;
    Simulation& game = run.game;
    EXPECT_EQ(game.in_subgame, 0);
    EXPECT_EQ(game.sub_result, win ? 1 : -1);
    EXPECT_EQ(game.front, 5);
    EXPECT_EQ(game.menu_cursor, 4);
    for (int t = 0; t < 300; ++t) ASSERT_TRUE(run.vblank(0)) << run.game.stopReason;
    EXPECT_EQ(game.front, 5);
  }
}

}  // namespace
