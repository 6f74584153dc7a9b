// The sub-game players on the demo world: the minecart's plans aim at their exits and the beam
// search rides there; the beam keeps the first of equal candidates and reports its failures; the
// sea's player takes the trench's stars and leaves; the tower's player wins the tower, and its
// climb, blind to the barrels, reaches the top well short of death; the trench's star list ends
// where the ROM view recorded a missing byte; a stored "sub" entry plays only what its player
// could play and ends where the player would end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/recording.h"
#include "autopilot/search_fixture.h"
#include "sim/simulation.h"
#include "support/log_capture.h"
#include "support/pad_letters.h"
#include "tools/autopilot/live_play.h"
#include "tools/autopilot/node_store.h"
#include "tools/autopilot/route.h"
#include "tools/autopilot/subgame_search.h"

namespace {

using searchtest::demo;
using searchtest::occurrences;

constexpr int64_t kCartArea = 16;  // the cart at its left end, walked onto going left
constexpr int64_t kSeaArea = 31;   // the lift to the sea, walked into going right

// A pilot whose new game has walked into a sub-game: put down at (x, y) of the area, landed,
// then walking with the pad until the sub-game runs.
std::unique_ptr<app::Pilot> enterSubgame(int64_t area, int64_t x, int64_t y, uint8_t pad) {
  const searchtest::DemoData* data = demo();
  if (data == nullptr) return nullptr;
  auto pilot = searchtest::newPilot(data->world, data->rom, area, x, y, 10);
  if (pilot == nullptr) return nullptr;
  for (int k = 0; k < 3000 && pilot->simulation().in_subgame == 0; ++k) {
    if (!pilot->step(pad)) return nullptr;
  }
  if (pilot->simulation().in_subgame == 0) return nullptr;
  return pilot;
}

std::unique_ptr<app::Pilot> enterCart() {
  return enterSubgame(kCartArea, 200, 40, sim::kPadLeft);
}

TEST(SubgamePlans, TheCartAimsAtTheExitItsNumberNames) {
  struct Case {
    std::string args;
    int64_t area;
  };
  for (const Case& c : {Case{"cart 0", 16}, Case{"cart", 19}, Case{"cart 7", 19},
                        Case{"cart 1", 11}, Case{"cart 2", 10}, Case{"cart -4", 16}}) {
    SCOPED_TRACE(c.args);
    const app::SubgameChoice choice = app::subgamePlanFor(c.args);
    EXPECT_EQ(choice.goalArea, c.area);
    EXPECT_EQ(choice.plan.ticksPerStep, 8);
    EXPECT_EQ(choice.plan.beamWidth, 400);
    const searchtest::DemoData* data = demo();
    ASSERT_NE(data, nullptr);
    sim::Simulation s(data->world, data->rom);
    s.area = c.area;
    EXPECT_TRUE(choice.goal(s));
    s.area = c.area == 19 ? 16 : 19;
    EXPECT_FALSE(choice.goal(s));
  }
  EXPECT_EQ(app::subgamePlanFor("archery").goalArea, 45);
  EXPECT_EQ(app::subgamePlanFor("swap").plan.frameLimit, 20000);
}

TEST(SubgamePlay, TheCartIsRiddenToTheExitOfItsPlan) {
  for (const auto& [args, area] :
       std::vector<std::pair<std::string, int64_t>>{{"cart 0", 16}, {"cart", 19}}) {
    SCOPED_TRACE(args);
    auto pilot = enterCart();
    ASSERT_NE(pilot, nullptr);
    bool won = false;
    const std::string out =
        testsupport::stdoutOf([&] { won = app::playSubgameCommand(*pilot, args); });
    ASSERT_TRUE(won) << pilot->error() << "\n" << out;
    EXPECT_EQ(pilot->simulation().area, area);
    EXPECT_EQ(app::tickKind(pilot->simulation()), 'S');
    EXPECT_EQ(occurrences(out, "  subgame: frame 0 best "), 1) << out;
    EXPECT_EQ(occurrences(out, "  subgame: done in "), 1) << out;
  }
}

TEST(SubgamePlay, EqualCandidatesKeepTheFirstMade) {
  // One key and one score for every line: each generation keeps the first pad's line only, and
  // a key seen in the generation before is new again. Right at both forks leads to area 19,
  // no pad straight on to area 16.
  for (const auto& [first, area] :
       std::vector<std::pair<uint8_t, int64_t>>{{sim::kPadRight, 19}, {0x00, 16}}) {
    auto pilot = enterCart();
    ASSERT_NE(pilot, nullptr);
    app::SubgamePlan plan;
    plan.pads = {first, static_cast<uint8_t>(first == 0 ? sim::kPadRight : 0x00)};
    plan.ticksPerStep = 8;
    plan.beamWidth = 5;
    plan.frameLimit = 12000;
    plan.key = [](const sim::Simulation&) { return uint64_t{1}; };
    bool won = false;
    const std::string out = testsupport::stdoutOf([&] {
      won = app::playSubgame(
          *pilot, plan, [](const sim::Simulation&) { return 0.0; },
          [](const sim::Simulation& s) { return app::tickKind(s) == 'S'; });
    });
    ASSERT_TRUE(won) << pilot->error();
    EXPECT_EQ(pilot->simulation().area, area);
    EXPECT_NE(out.find("(1 lines)"), std::string::npos) << out;
  }
}

TEST(SubgamePlay, FailuresLeaveTheirTextsAndTheLiveGameAsItWas) {
  struct Case {
    int64_t frameLimit;
    bool goal;
    std::string error;
  };
  for (const Case& c :
       {Case{0, true, "the subgame did not end"}, Case{80, true, "the subgame did not end"},
        Case{12000, false, "the subgame search found no line"}}) {
    SCOPED_TRACE(c.error);
    auto pilot = enterCart();
    ASSERT_NE(pilot, nullptr);
    const size_t ticks = pilot->tickCount();
    const uint64_t before = app::stateFingerprint(pilot->simulation());
    app::SubgameChoice choice = app::cartPlan(0);
    choice.plan.frameLimit = c.frameLimit;
    if (!c.goal) choice.goal = [](const sim::Simulation&) { return false; };
    const std::string out = testsupport::stdoutOf(
        [&] { EXPECT_FALSE(app::playSubgame(*pilot, choice.plan, choice.score, choice.goal)); });
    EXPECT_EQ(pilot->error(), c.error);
    EXPECT_EQ(pilot->tickCount(), ticks);
    EXPECT_EQ(app::stateFingerprint(pilot->simulation()), before);
    // 80 frames are ten steps: the progress line of the first generation only.
    if (c.frameLimit == 80) {
      EXPECT_EQ(occurrences(out, "  subgame: frame "), 1) << out;
    }
  }
}

// The first 240 letters of the demo sea's scripted climb from area 31 (four ticks a letter: '.'
// nothing, L left, R right, C jump, l left and jump, r right and jump): the hero ends high in the
// trench at about (150, 350), a ledge under its topmost star (929 at (240, 332)).
constexpr char kClimb[] =
    "lLL....LL.rRRRRRRLRRrLL..LLL.LrRLRLRR.RRlLL.RLLRLLL.Rr...RRRLRRlLL.L....LrR....R"
    ".RRlLLRLL.RLLL.Rr...RRRLRRlLRR..LLR........L....RLRRLR.....L.RC......RRLlLLLLRL."
    ".LCLR.RRR.RR.l.RL.LLL.LCRR..RRLRR.lLL.L.RL.LCLR.RRRR.RRlLR..RL.L.LRL..R.L...R.L.";
constexpr int kClimbHold = 4;
constexpr int64_t kTopStar = 929;

// The sea entered from area 31, the plank ridden down, every trench star but `untaken` marked
// taken, and `letters` of the climb played.
std::unique_ptr<app::Pilot> seaClimbed(size_t letters, int64_t untaken) {
  auto pilot = enterSubgame(kSeaArea, 1100, 40, sim::kPadRight);
  if (pilot == nullptr) return nullptr;
  sim::Simulation& s = pilot->simulation();
  for (int k = 0; k < 6000 && s.sub_phase == 0; ++k) {
    if (!pilot->step(0)) return nullptr;
  }
  for (const auto& star : app::autopilot_detail::readTrenchStars(demo()->rom)) {
    if (star.bit != untaken) s.flags[static_cast<size_t>(star.bit / 8)] |= 1 << (star.bit & 7);
  }
  for (size_t i = 0; i < letters; ++i) {
    for (int k = 0; k < kClimbHold; ++k) {
      if (!pilot->step(testsupport::padOfLetter(kClimb[i]))) return nullptr;
    }
  }
  return pilot;
}

TEST(SeaPlayer, ATrenchWithEveryStarTakenGoesStraightToTheExit) {
  auto pilot = seaClimbed(240, -1);
  ASSERT_NE(pilot, nullptr);
  bool won = false;
  const std::string out = testsupport::stdoutOf([&] { won = app::playSea(*pilot); });
  ASSERT_TRUE(won) << pilot->error() << "\n" << out;
  EXPECT_EQ(out.find("trench:"), std::string::npos) << out;
  EXPECT_EQ(occurrences(out, "  subgame search: "), 1) << out;
  EXPECT_EQ(pilot->simulation().area, 11);
  EXPECT_EQ(app::tickKind(pilot->simulation()), 'S');
}

TEST(SeaPlayer, AStarSearchFindsTheSamePathWithCompactOrWholeNodes) {
  std::vector<std::vector<uint16_t>> ticks;
  std::vector<std::string> outs;
  for (const bool whole : {false, true}) {
    auto pilot = seaClimbed(200, kTopStar);
    ASSERT_NE(pilot, nullptr);
    const size_t before = pilot->tickCount();
    const int64_t starsBefore = pilot->simulation().stars_left;
    app::gWholeNodeCopies = whole;
    bool found = false;
    outs.push_back(testsupport::stdoutOf([&] {
      found = app::searchSimulations(
          *pilot, [starsBefore](const sim::Simulation& s) { return s.stars_left < starsBefore; },
          app::autopilot_detail::seaKey,
          app::autopilot_detail::seaStarScore(app::autopilot_detail::readTrenchStars(demo()->rom)),
          app::autopilot_detail::seaMoves(), app::autopilot_detail::seaDead, 250000);
    }));
    app::gWholeNodeCopies = false;
    ASSERT_TRUE(found) << pilot->error();
    EXPECT_TRUE(app::takenBit(pilot->simulation(), kTopStar));
    ticks.emplace_back(pilot->ticks().begin() + static_cast<std::ptrdiff_t>(before),
                       pilot->ticks().end());
  }
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_EQ(ticks[0], ticks[1]);
  EXPECT_FALSE(ticks[0].empty());
}

// A new game's pilot walked into the tower from area 49 with every star home, setting off after
// `wait` more ticks (the villain then drops his barrels at other times); with `climb`, the
// approach played with no input too.
std::unique_ptr<app::Pilot> enterTower(bool climb, int wait = 0) {
  const searchtest::DemoData* data = demo();
  if (data == nullptr) return nullptr;
  auto pilot = std::make_unique<app::Pilot>(data->world, data->rom);
  sim::Simulation& s = pilot->simulation();
  if (!s.newGame(0)) return nullptr;
  s.flag_82fa = 0xFF;
  if (!s.teleport(49, 1200, 100)) return nullptr;
  for (int k = 0; k < 3000 && s.in_subgame == 0; ++k) {
    if (!pilot->step(k < 10 + wait ? 0 : sim::kPadRight)) return nullptr;
  }
  if (s.mode != 9) return nullptr;
  for (int k = 0; climb && k < 3000 && s.sub_phase == 0; ++k) {
    if (!pilot->step(0)) return nullptr;
  }
  return pilot;
}

TEST(TowerPlayer, AClimbSearchGoesUpFortyPixelsTheSameWithCompactOrWholeNodes) {
  std::vector<std::vector<uint16_t>> ticks;
  for (const bool whole : {false, true}) {
    auto pilot = enterTower(true);
    ASSERT_NE(pilot, nullptr);
    sim::Simulation& s = pilot->simulation();
    ASSERT_EQ(s.sub_phase, 1);
    const int64_t target = app::heroY(s) - 40;
    const size_t before = pilot->tickCount();
    app::gWholeNodeCopies = whole;
    bool found = false;
    testsupport::stdoutOf([&] {
      found = app::searchSimulations(
          *pilot, app::autopilot_detail::towerGoal(target, s.lives),
          app::autopilot_detail::towerKey, app::autopilot_detail::towerScore(target),
          app::autopilot_detail::towerMoves(), app::autopilot_detail::towerDead(s.lives), 200000);
    });
    app::gWholeNodeCopies = false;
    ASSERT_TRUE(found) << pilot->error();
    EXPECT_LE(app::heroY(s), target);
    EXPECT_NE(s.settled, 0);
    ticks.emplace_back(pilot->ticks().begin() + static_cast<std::ptrdiff_t>(before),
                       pilot->ticks().end());
  }
  EXPECT_EQ(ticks[0], ticks[1]);
}

// The game begins the victory as soon as the hero stands on the top ledge, long before the
// villain has broken up; the climb ends there and the player waits for the win and the ending.
TEST(TowerPlayer, WonWhenTheVictoryBeginsBeforeTheVillainIsBeaten) {
  auto pilot = enterTower(false);
  ASSERT_NE(pilot, nullptr);
  const sim::Simulation& s = pilot->simulation();
  const int64_t lives = s.lives;
  bool won = false;
  const std::string out =
      testsupport::stdoutOf([&] { won = app::autopilot_detail::playTower(*pilot); });
  ASSERT_TRUE(won) << pilot->error() << "\n" << out;
  EXPECT_NE(out.find("  tower: y 184 (Vorn 2)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  tower: won after "), std::string::npos) << out;
  EXPECT_EQ(s.sub_phase, 2);  // the ending
  EXPECT_EQ(s.lives, lives);
  EXPECT_EQ(s.stopReason, "");
}

// The tower player climbs blind to the barrels, as a careless player does. Set off at eight
// times, each meeting its own drops, it reaches the top every time with at most half the 64
// damage that cost a life and a quarter of it on average, and the barrels still hit it.
TEST(TowerPlayer, ABlindClimbIsHitButReachesTheTopWithHalfItsEnergyLeft) {
  constexpr int kEntries = 8;
  int64_t total = 0;
  int64_t most = 0;
  for (int entry = 0; entry < kEntries; ++entry) {
    SCOPED_TRACE(entry);
    auto pilot = enterTower(false, 25 * entry);
    ASSERT_NE(pilot, nullptr);
    bool won = false;
    const std::string out =
        testsupport::stdoutOf([&] { won = app::autopilot_detail::playTower(*pilot); });
    ASSERT_TRUE(won) << pilot->error() << "\n" << out;
    const int64_t damage = app::damageValue(pilot->simulation());
    total += damage;
    most = std::max(most, damage);
  }
  EXPECT_LE(most, 32);
  EXPECT_LE(total, kEntries * 16);
  EXPECT_GE(most, 8);
}

TEST(SubgamePlay, ACopyStoppedOnUnexportedRomEndsTheSearchWithItsReason) {
  const searchtest::DemoData* data = demo();
  ASSERT_NE(data, nullptr);
  for (const bool beam : {true, false}) {
    SCOPED_TRACE(beam ? "the beam search" : "the simulation search");
    std::optional<sim::RomView> rom = sim::loadRomView(OVORO_SOURCE_DIR, data->world);
    ASSERT_TRUE(rom.has_value());
    auto pilot = searchtest::newPilot(data->world, *rom, kCartArea, 200, 40, 10);
    ASSERT_NE(pilot, nullptr);
    for (int k = 0; k < 3000 && pilot->simulation().in_subgame == 0; ++k) {
      ASSERT_TRUE(pilot->step(sim::kPadLeft)) << pilot->error();
    }
    const size_t ticks = pilot->tickCount();
    // From here on nothing of the ROM is exported.
    std::fill(rom->exported.begin(), rom->exported.end(), 0);
    app::SubgameChoice choice;
    bool won = false;
    const std::string out = testsupport::stdoutOf([&] {
      choice = app::cartPlan(0);
      won = beam ? app::playSubgame(*pilot, choice.plan, choice.score, choice.goal)
                 : app::searchSimulations(
                       *pilot, choice.goal, choice.plan.key, choice.score,
                       app::autopilot_detail::seaMoves(),
                       [](const sim::Simulation&) { return false; }, 250000);
    });
    EXPECT_FALSE(won);
    EXPECT_EQ(pilot->error().rfind("a ROM table that was not exported (", 0), 0u) << pilot->error();
    EXPECT_NE(out.find(pilot->error()), std::string::npos) << out;
    EXPECT_EQ(pilot->tickCount(), ticks);
    EXPECT_FALSE(rom->readFailed());
  }
}

TEST(TrenchStars, TheListEndsAtItsMarkOrAtAMissingByte) {
  const searchtest::DemoData* data = demo();
  ASSERT_NE(data, nullptr);
  std::optional<sim::RomView> rom = sim::loadRomView(OVORO_SOURCE_DIR, data->world);
  ASSERT_TRUE(rom.has_value());
  const std::vector<app::autopilot_detail::TrenchStar> stars =
      app::autopilot_detail::readTrenchStars(*rom);
  EXPECT_EQ(stars.size(), 10u);
  EXPECT_FALSE(rom->readFailed());

  // Two records and no end mark: the walk stops at the first byte past them, which is recorded
  // for the game's next tick to name.
  constexpr uint32_t kList = 0x13A9E;
  std::fill(rom->exported.begin() + kList, rom->exported.end(), 0);
  const uint8_t records[] = {0, 7, 0, 0, 0, 40, 0, 50, 0, 0, 0, 8, 0, 0, 0, 60, 0, 70, 0, 0};
  rom->write(kList, records, sizeof records);
  const std::vector<app::autopilot_detail::TrenchStar> two =
      app::autopilot_detail::readTrenchStars(*rom);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].bit, 8);
  EXPECT_EQ(two[1].x, 60);
  EXPECT_EQ(two[1].y, 70);
  EXPECT_TRUE(rom->readFailed());
  EXPECT_EQ(rom->firstMissing, kList + 20);
}

// ---- Stored "sub" entries -----------------------------------------------------------------------

app::RouteCommand commandOf(const std::string& line) {
  const app::RouteReading reading = app::parseRoute(line + "\n", demo()->rom);
  EXPECT_EQ(reading.badLine, 0) << reading.error;
  return reading.commands.empty() ? app::RouteCommand{} : reading.commands.front();
}

app::PadRuns runsOf(const std::vector<uint8_t>& pads) {
  app::PadRuns runs;
  for (const uint8_t pad : pads) app::appendPads(runs, pad, 1);
  return runs;
}

// The pads with `length` pads `pad` put in before the one numbered `at`.
app::PadRuns runsWith(const std::vector<uint8_t>& pads, size_t at, uint8_t pad, uint32_t length) {
  app::PadRuns runs = runsOf({pads.begin(), pads.begin() + static_cast<std::ptrdiff_t>(at)});
  app::appendPads(runs, pad, length);
  for (size_t i = at; i < pads.size(); ++i) app::appendPads(runs, pads[i], 1);
  return runs;
}

// The runs with `inserted` put in after the first `at` of them.
app::PadRuns runsWithAfterRun(const app::PadRuns& runs, size_t at, const app::PadRuns& inserted) {
  app::PadRuns result(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(at));
  for (const app::PadRun& run : inserted) app::appendPads(result, run.pad, run.length);
  for (size_t i = at; i < runs.size(); ++i) app::appendPads(result, runs[i].pad, runs[i].length);
  return result;
}

int64_t ticksOf(const app::PadRuns& runs, size_t count) {
  int64_t ticks = 0;
  for (size_t i = 0; i < count && i < runs.size(); ++i) ticks += runs[i].length;
  return ticks;
}

// Whether the entry fits the command on a fresh fixture, the ticks it played, and whether the live
// game was put back as it was when it did not.
struct Replayed {
  bool fits = false;
  int64_t played = 0;
  bool putBack = false;
};
Replayed replayOn(const std::function<std::unique_ptr<app::Pilot>()>& fixture,
                  const app::RouteCommand& command, const app::PadRuns& runs) {
  Replayed result;
  std::unique_ptr<app::Pilot> pilot = fixture();
  EXPECT_NE(pilot, nullptr);
  if (pilot == nullptr) return result;
  const size_t ticks = pilot->tickCount();
  const uint64_t before = app::stateFingerprint(pilot->simulation());
  testsupport::stdoutOf(
      [&] { result.fits = app::replayStoredEntry(*pilot, command, runs, &result.played); });
  result.putBack =
      pilot->tickCount() == ticks && app::stateFingerprint(pilot->simulation()) == before;
  return result;
}

// A stored "sub" entry is held to what its sub-game's player plays. The player's own ticks,
// played on a fixture, fit as they are. A pad the player never tries (A) among them is refused
// at that tick; a standstill of four million ticks put among them is refused within what the
// player could play there (the tower's climb within a few moves, the sea's once the oxygen, at
// most 8,192 ticks of it, has run out, the minecart's when the ride is over). The sea's player
// leaves the trench only once every star of it is taken: its ticks, played where the topmost star
// is still there, leave it behind and are refused. In every case the live game is put back as it
// was.
//
// A hero jumping in place passes a few dozen keys over and over, where each of the player's
// searches passes a key once. Held C put among the ticks (four million of them after the runs 40,
// 80 and 120 of the tower's 133, or as far into another entry; sixteen million after run 80), or
// the player's own jump repeated 27,778 times, is refused within what one search could play
// there: the tower's within 150 of its moves, the sea's within its oxygen. An entry longer than
// all its player could play (the minecart's: 3,000 ticks for the sub-game to come, then its frame
// limit and a step) is not played at all.
TEST(StoredSubEntry, PlaysOnlyTheMovesAndTheStretchesItsPlayerPlays) {
  struct Case {
    const char* command;
    std::function<std::unique_ptr<app::Pilot>()> fixture;
    int64_t standstill;  // the most ticks played past the standstill's start before the refusal
    // A fixture from which the player would not end where its ticks end (none: every fixture).
    std::function<std::unique_ptr<app::Pilot>()> unfinished;
    app::PadRuns jump;  // one of the player's own moves that jumps
    int64_t jumping;    // the most ticks played past the jumping's start before the refusal
    int64_t most;       // the most ticks an entry may hold to be played at all (0: beyond 2^24)
  };
  const Case cases[] = {
      {"sub tower",
       [] { return enterTower(false); },
       600,
       {},
       {{0x20, 1}, {0x00, 35}},
       150 * 36,
       0},
      {"sub sea",
       [] { return seaClimbed(240, -1); },
       8400,
       [] { return seaClimbed(240, kTopStar); },
       {{0x20, 1}, {0x00, 29}},
       8400,
       0},
      {"sub cart 0", enterCart, 12008, {}, {{0x01, 8}}, 0, 3000 + 12000 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const app::RouteCommand command = commandOf(c.command);
    std::unique_ptr<app::Pilot> solver = c.fixture();
    ASSERT_NE(solver, nullptr);
    const size_t from = solver->tickCount();
    bool won = false;
    testsupport::stdoutOf([&] { won = app::playSubgameCommand(*solver, command.args); });
    ASSERT_TRUE(won) << solver->error();
    std::vector<uint8_t> pads;
    for (size_t i = from; i < solver->tickCount(); ++i) {
      pads.push_back(app::InputRecording::padOf(solver->ticks()[i]));
    }
    // Inside the player's search: past its tenth pressed pad.
    size_t at = 0;
    for (int pressed = 0; at < pads.size() && pressed < 10; ++at) pressed += pads[at] != 0;
    ASSERT_LT(at, pads.size());

    const Replayed whole = replayOn(c.fixture, command, runsOf(pads));
    EXPECT_TRUE(whole.fits);
    EXPECT_EQ(whole.played, static_cast<int64_t>(pads.size()));

    const Replayed pressed = replayOn(c.fixture, command, runsWith(pads, at, sim::kPadA, 1));
    EXPECT_FALSE(pressed.fits);
    EXPECT_EQ(pressed.played, static_cast<int64_t>(at));
    EXPECT_TRUE(pressed.putBack);

    const Replayed idle = replayOn(c.fixture, command, runsWith(pads, at, 0x00, 4000000));
    EXPECT_FALSE(idle.fits);
    EXPECT_LE(idle.played, static_cast<int64_t>(at) + c.standstill);
    EXPECT_TRUE(idle.putBack);

    if (c.unfinished) {
      const Replayed behind = replayOn(c.unfinished, command, runsOf(pads));
      EXPECT_FALSE(behind.fits);
      EXPECT_TRUE(behind.putBack);
    }

    const app::PadRuns runs = runsOf(pads);
    app::PadRuns repeated;
    for (int k = 0; k < 1000000 / 36 + 1; ++k) {
      for (const app::PadRun& run : c.jump) app::appendPads(repeated, run.pad, run.length);
    }
    // Put in after the run numbered `run` of the demo route's tower entry, which has 133 runs as
    // the fixture's has, or after as large a share of another entry's runs.
    struct Stretch {
      size_t run;
      app::PadRuns inserted;
    };
    for (const Stretch& stretch :
         {Stretch{40, {{sim::kPadC, 4000000}}}, Stretch{80, {{sim::kPadC, 4000000}}},
          Stretch{120, {{sim::kPadC, 4000000}}}, Stretch{80, repeated},
          Stretch{80, {{sim::kPadC, 16000000}}}}) {
      const size_t after = runs.size() * stretch.run / 133;
      SCOPED_TRACE(testing::Message()
                   << "after run " << after << " of " << runs.size() << ": "
                   << ticksOf(stretch.inserted, stretch.inserted.size())
                   << " ticks, the first of pad " << int{stretch.inserted[0].pad});
      const app::PadRuns entry = runsWithAfterRun(runs, after, stretch.inserted);
      const Replayed replayed = replayOn(c.fixture, command, entry);
      EXPECT_FALSE(replayed.fits);
      EXPECT_TRUE(replayed.putBack);
      if (c.most > 0) {
        EXPECT_EQ(replayed.played, 0);
      } else {
        EXPECT_LE(replayed.played, ticksOf(runs, after) + c.jumping);
      }
    }
    if (c.most > 0) {
      // As long as the player could play, an entry is followed tick by tick.
      const Replayed longest =
          replayOn(c.fixture, command,
                   runsWith(pads, pads.size(), 0x00,
                            static_cast<uint32_t>(c.most - static_cast<int64_t>(pads.size()))));
      EXPECT_FALSE(longest.fits);
      EXPECT_GT(longest.played, 0);
    }
  }
}

// The tower's whole entry a standstill: refused once the approach is over and the climb has kept
// to one state for a few moves, not after sixteen million ticks.
TEST(StoredSubEntry, ATowerEntryThatStandsStillIsRefusedEarly) {
  const Replayed idle =
      replayOn([] { return enterTower(false); }, commandOf("sub tower"), {{0x00, 16000000}});
  EXPECT_FALSE(idle.fits);
  EXPECT_LE(idle.played, 8000 + 600);
  EXPECT_TRUE(idle.putBack);
}

}  // namespace
