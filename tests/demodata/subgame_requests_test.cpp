// Every sub-game the game requests, made on the demo data by walking or acting where its area
// asks for it, and settled through the outcome hook as won and as lost: the hero goes on at the
// return place, a life is taken where a loss costs one (the game ends without lives), the tower
// gives its end text, each settling is counted, and the game runs on afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace {

using sim::GameState;
using sim::Simulation;

struct Request {
  const char* what;
  int64_t area, x, y;
  std::function<void(Simulation&)> prepare;
  // The pad of the n-th tick after the hero was put down.
  std::function<uint8_t(int)> pad;
  int64_t subgame;
};

struct Place {
  int64_t area, x, y;
};

uint8_t walk(uint8_t direction, int tick) {
  return tick < 10 ? 0 : direction;
}

// The action button pressed once the hero has landed, then let go.
uint8_t act(int tick) {
  return tick >= 20 && tick < 24 ? sim::kPadB : 0;
}

const Request kRequests[] = {
    {"the puzzle stone of area 26 (x 720)", 26, 716, 100, nullptr, act, 1},
    {"area 31's lift to the sea", 31, 1100, 40, nullptr,
     [](int t) { return walk(sim::kPadRight, t); }, 2},
    {"area 16's cart", 16, 200, 40, nullptr, [](int t) { return walk(sim::kPadLeft, t); }, 4},
    {"area 18's place, the first match", 18, 1120, 100,
     [](Simulation& s) {
       s.flag_82db = 0xFF;
       s.w825e = 0;
     },
     act, 5},
    {"area 18's place, with object 26", 18, 1120, 100,
     [](Simulation& s) {
       s.flag_82db = 0xFF;
       s.w825e = 0;
       // Object 26 carried at the back of the queue.
       s.writeWordAt(s.inventory, 4, 26);
       s.writeWordAt(s.objects, 16 * 26, 0xFFFF);
     },
     act, 6},
    {"area 18's place, after the castle's match", 18, 1120, 100,
     [](Simulation& s) {
       s.flag_82db = 0xFF;
       s.w825e = 0;
       s.flag_82f9 = 0xFF;
     },
     act, 7},
    {"area 45's match", 45, 960, 100, nullptr, [](int t) { return walk(sim::kPadRight, t); }, 8},
    {"area 49's way to the tower", 49, 1200, 100, [](Simulation& s) { s.flag_82fa = 0xFF; },
     [](int t) { return walk(sim::kPadRight, t); }, 9},
};

class SubgameRequests : public DemoRomTest {
 protected:
  // A new game with the hero put down for the request; the hook ends the sub-game with `result`
  // in the result word.
  void makeRequest(Simulation& game, const Request& r, int64_t lives, int64_t result,
                   GameState& outcome) {
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0)) << game.stopReason;
    game.lives = lives;
    if (r.prepare) r.prepare(game);
    ASSERT_TRUE(game.teleport(r.area, r.x, r.y)) << game.stopReason;
    hook = [this, &game, &outcome, result] {
      requestMode = game.mode;
      outcome = game.state();
      outcome.sub_result = result;
      return static_cast<const GameState*>(&outcome);
    };
    for (int t = 0; t < 3000 && game.resolvedSubgames == 0; ++t) {
      game.gameFrame(r.pad(t), 0, 0, hook);
      ASSERT_EQ(game.stopReason, "") << "tick " << t;
      ASSERT_EQ(game.endText.empty() || game.resolvedSubgames == 1, true) << game.endText;
    }
    ASSERT_EQ(game.resolvedSubgames, 1)
        << "no request; hero at " << game.heroX() << ", " << game.heroY() << " in " << game.area;
  }

  Simulation::OutcomeHook hook;
  int64_t requestMode = 0;
};

// Where the game goes on after a result of the sub-game (the swap puzzle: where he was).
Place returnPlace(int64_t n, bool won) {
  switch (n) {
    case 2:
      return won ? Place{11, 857, 104} : Place{31, 1125, 56};
    case 4:
      return won ? Place{16, 1475, 40} : Place{16, 148, 40};
    case 5:
      return won ? Place{45, 992, 136} : Place{18, 1773, 120};
    case 7:
      return Place{45, 992, 136};
    default:
      return Place{18, 1773, 120};
  }
}

TEST_F(SubgameRequests, EachIsSettledAsWonAndAsLost) {
  for (const Request& r : kRequests) {
    for (bool won : {true, false}) {
      for (int64_t lives : {2, 0}) {
        SCOPED_TRACE(std::string(r.what) + (won ? ", won" : ", lost") + ", lives " +
                     std::to_string(lives));
        Simulation game(*world, *rom);
        GameState outcome;
        makeRequest(game, r, lives, won ? 0 : -1, outcome);
        if (HasFatalFailure()) return;
        EXPECT_EQ(requestMode, r.subgame);
        EXPECT_EQ(game.mode, 0);
        EXPECT_EQ(game.in_subgame, 0);
        const bool costsLife =
            !won && (r.subgame == 2 || r.subgame == 4 || r.subgame == 5 || r.subgame == 6);
        if (r.subgame == 9) {
          EXPECT_EQ(game.endText, won ? "the end (Vorn beaten)" : "game over");
          continue;
        }
        if (costsLife && lives == 0) {
          EXPECT_EQ(game.endText, "game over");
          continue;
        }
        EXPECT_EQ(game.endText, "");
        EXPECT_EQ(game.lives, costsLife ? lives - 1 : lives);
        if (r.subgame == 1) {
          EXPECT_EQ(game.area, 26);
          EXPECT_EQ(game.x, game.push_x);
        } else {
          const Place p = returnPlace(r.subgame, won);
          EXPECT_EQ(game.area, p.area);
          EXPECT_EQ(game.heroX(), p.x);
          EXPECT_EQ(game.heroY(), p.y);
        }
        // The game goes on from there.
        for (int t = 0; t < 300 && game.endText.empty(); ++t) {
          game.gameFrame(0, 0, 0, hook);
          ASSERT_EQ(game.stopReason, "") << "tick " << t;
        }
        EXPECT_EQ(game.resolvedSubgames, 1);
      }
    }
  }
}

}  // namespace
