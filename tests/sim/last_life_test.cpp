// The infinite-lives cheat on the last life, on the demo data: every death that counts a life (the
// gameplay frame's death step, a lost sea, minecart and archery match, the villain's tower) ends
// the game only with no life left and the cheat off; under the cheat a death with no life left
// goes on as any other (the lives screen, the restart point, the count kept). The code menu's
// tower counts no lives, cheat or not. And the whole game stepped as a player steps it: a deadly
// hurt on the last life with the cheat on never reaches the game over.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "demodata/demo_rom_fixture.h"
#include "sim/core_values.h"
#include "sim/simulation.h"

namespace sim {
namespace {

constexpr uint32_t kResultWord = 0x90FE;
// The sub-games whose loss counts a life, by their numbers.
constexpr int64_t kSea = 2;
constexpr int64_t kMinecart = 4;
constexpr int64_t kArcheryFirst = 5;
constexpr int64_t kTower = 9;
// A damage whose whole part is the full bar (the taken part is bits 16 to 31).
constexpr int64_t kDeadlyDamage = 0x400000;

template <typename Step>
void runCaught(Step step) {
  try {
    step();
  } catch (const Simulation::Stop&) {
  } catch (const Simulation::Suspend&) {
  }
}

bool showedLivesScreen(const Simulation& s) {
  for (const Simulation::Screen& screen : s.screens) {
    if (screen.livesScreen != 0) return true;
  }
  return false;
}

class LastLife : public DemoRomTest {
 protected:
  // A new game with the lives and the cheat, its screens of known length drawn whole.
  Simulation game(int64_t lives, bool cheat) {
    Simulation s(*world, *rom);
    s.refresh_hz = 50;
    EXPECT_TRUE(s.newGame(0)) << s.stopReason;
    s.lives = lives;
    s.cheats = cheat ? uint32_t{kCheatInfiniteLives} : 0u;
    s.suspending = false;
    s.livesScreenLength = 0;
    s.eventScreenLength = 0;
    return s;
  }
};

// A death, brought about in a game, and what the step after it takes: the game's end shows as
// the end text "game over".
struct Death {
  const char* name;
  std::function<void(Simulation&)> die;
  std::function<bool(const Simulation&)> wentOn;  // what going on leaves besides the lives screen
};

// The death countdown's last V-blank.
void dyingNow(Simulation& s) {
  s.dying = 2;
  s.death_timer = 1;
}

// Sub-game n ended lost, then the way back into the platform game.
std::function<void(Simulation&)> lostSubgame(int64_t n) {
  return [n](Simulation& s) {
    s.pushHero();
    s.mode = n;
    s.in_subgame = 1;
    s.writeSubWord(kResultWord, -1);
    s.resumeAfterSubgame(0);
  };
}

TEST_F(LastLife, EveryDeathEndsTheGameOnlyWithoutLivesAndWithoutTheCheat) {
  const auto inArea = [](int64_t area) {
    return [area](const Simulation& s) { return s.area == area && s.mode == 0; };
  };
  const Death deaths[] = {
      {"the gameplay frame's death",
       [](Simulation& s) {
         dyingNow(s);
         runCaught([&] { s.stepDeath(); });
       },
       [](const Simulation& s) { return s.respawn_pending == 1; }},
      {"the sea lost", lostSubgame(kSea), inArea(31)},
      {"the minecart wrecked", lostSubgame(kMinecart), inArea(16)},
      {"the first archery match lost", lostSubgame(kArcheryFirst), inArea(18)},
      {"the second archery match lost", lostSubgame(kArcheryFirst + 1), inArea(18)},
      {"the villain's tower",
       [](Simulation& s) {
         s.mode = kTower;
         s.setUpSubgame();
         dyingNow(s);
         std::string result;
         runCaught([&] { result = s.checkTowerDeath(); });
         if (result == "lost") s.resumeAfterSubgame(0);
       },
       [](const Simulation& s) { return s.in_subgame == 1 && s.dying == 0; }},
  };
  for (const Death& death : deaths) {
    for (const int64_t lives : {0, 1, 2}) {
      for (const bool cheat : {false, true}) {
        SCOPED_TRACE(std::string(death.name) + ", lives " + std::to_string(lives) +
                     (cheat ? ", the cheat on" : ", the cheat off"));
        Simulation s = game(lives, cheat);
        death.die(s);
        EXPECT_EQ(s.stopReason, "");
        const bool ends = lives == 0 && !cheat;
        EXPECT_EQ(s.endText, ends ? "game over" : "");
        if (ends) continue;
        EXPECT_EQ(s.lives, cheat ? lives : lives - 1);
        EXPECT_TRUE(showedLivesScreen(s));
        EXPECT_TRUE(death.wentOn(s));
      }
    }
  }
}

TEST_F(LastLife, TheCodeMenusTowerCountsNoLivesCheatOrNot) {
  for (const bool cheat : {false, true}) {
    SCOPED_TRACE(cheat);
    Simulation s = game(0, cheat);
    s.front = kFrontCodeMenu;
    s.mode = kTower;
    s.setUpSubgame();
    dyingNow(s);
    std::string result;
    runCaught([&] { result = s.checkTowerDeath(); });
    EXPECT_EQ(result, "lost");
    EXPECT_EQ(s.readSubWord(kResultWord), -1);
    EXPECT_FALSE(showedLivesScreen(s));
  }
}

// The game stepped as a player steps it: 10 ticks of a new game, the lives and the cheat set, a
// deadly hurt, then Start on every other tick of each waiting screen. The tick of the game's end,
// or 0 when it goes on to the last tick; whether the hero died on the way.
struct Played {
  int64_t endedAt = 0;
  bool died = false;
  int64_t lives = 0;
};

TEST_F(LastLife, ADeadlyHurtOnTheLastLifeUnderTheCheatNeverEndsTheGame) {
  struct Case {
    int64_t lives;
    bool cheat;
    bool ends;
  };
  const Case cases[] = {{0, true, false}, {0, false, true}, {2, false, false}, {2, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("lives " + std::to_string(c.lives) + (c.cheat ? ", the cheat on" : ""));
    Simulation s(*world, *rom);
    s.refresh_hz = 50;
    ASSERT_TRUE(s.newGame(0)) << s.stopReason;
    for (int64_t t = 1; t <= 10; ++t) s.step(0, t);
    s.lives = c.lives;
    s.cheats = c.cheat ? uint32_t{kCheatInfiniteLives} : 0u;
    s.damage = (s.damage & 0xFFFF) | kDeadlyDamage;
    Played played;
    for (int64_t t = 11; t <= 1200 && played.endedAt == 0; ++t) {
      const uint8_t pad = s.screen_kind != 0 && (t & 1) != 0 ? kPadStart : 0;
      s.step(pad, t);
      ASSERT_EQ(s.stopReason, "") << t;
      played.died = played.died || s.dying != 0;
      if (s.endText == "game over") played.endedAt = t;
    }
    EXPECT_TRUE(played.died);
    EXPECT_EQ(played.endedAt != 0, c.ends) << played.endedAt;
    if (c.ends) {
      // The game-over screen's words fly in and wait for Start: some 600 ticks.
      EXPECT_GT(played.endedAt, 400);
      continue;
    }
    EXPECT_EQ(s.lives, c.cheat ? c.lives : c.lives - 1);
    EXPECT_EQ(s.dying, 0);
    EXPECT_EQ(s.screen_kind, 0);
  }
}

}  // namespace
}  // namespace sim
