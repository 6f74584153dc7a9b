// The villain's tower on a small fixture: the collision bitmap's two ranges and its stops, the
// falling objects' wall test and touches, the ball that kills and beats the villain, the victory's
// timings, a lost life resumed at the saved place, the credits; and on the demo data the set-up
// from area 47's sheet, the approach's timings and a climb with no stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "demodata/demo_rom_fixture.h"
#include "sim/fixed_point.h"
#include "sim/simulation.h"
#include "support/game_fixture.h"

namespace sim {
namespace {

using testsupport::GameFixture;
using testsupport::RomBuilder;

// Addresses in the sub-game RAM that the tests read and write through the sub-game accessors;
// objects start at kObjects with 24 bytes each and debris pieces at kDebris with 8 bytes each, as
// the offsets below use them.
constexpr uint32_t kPhase = 0x90DA;
constexpr uint32_t kTopHold = 0x90DC;
constexpr uint32_t kPause = 0x90E8;
constexpr uint32_t kBallX = 0x90EC;
constexpr uint32_t kBallY = 0x90EE;
constexpr uint32_t kBallSpeed = 0x90F4;
constexpr uint32_t kScrollMost = 0x90F6;
constexpr uint32_t kColumnBytes = 0x90F8;
constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kStage = 0x9103;
constexpr uint32_t kCreditsAt = 0x9104;
constexpr uint32_t kTimer = 0x9108;
constexpr uint32_t kScroll = 0x9110;
constexpr uint32_t kObjects = 0x954A;
constexpr uint32_t kDebris = 0x9D4A;

// Runs the routine and returns the stop reason if it throws Simulation::Stop, or an empty string
// if it finishes; any other exception passes through and still fails the test.
template <typename Routine>
std::string stopText(Simulation& sim, Routine routine) {
  try {
    routine();
  } catch (const Simulation::Stop&) {
    return sim.stopReason;
  }
  return "";
}

// True if a queued sound command has this kind and number; the number is cast to 32 bits unsigned
// to match the command's field.
bool queued(const Simulation& sim, int64_t kind, int64_t number) {
  return std::any_of(sim.sounds.begin(), sim.sounds.end(), [&](const SoundCommand& c) {
    return c.kind == kind && c.number == static_cast<uint32_t>(number);
  });
}

// The fixture with a tower bitmap of `size` bytes (bits set by the test), the falling objects'
// and the victory's sequences and a two-line credits text.
GameFixture towerFixture(std::vector<uint8_t> bitmap = std::vector<uint8_t>(1530, 0)) {
  // The bitmap goes in as the named table and the sequences at fixed ROM addresses. The credits
  // text sits at 1365Ch, which the ending's pointer takes as its start, and closes with an FFh
  // byte.
  return GameFixture([&](world::World&, RomBuilder& rom) {
    rom.table("sub9_tower_bitmap", bitmap)
        .sequence(0x11C10, 4, 0, {20, 21})
        .sequence(0x11C26, 4, 0, {22, 23})
        .sequence(0x11F0E, 2, 0, {30, 31})
        .sequence(0x18B8, 4, 0, {27})
        .bytes(0x1365C, {'A', 'B', 0x0A, 'C', 0x0A, 0xFF});
  });
}

// What the set-up leaves in the sub-game words, without area 47's sheet.
void towerWords(Simulation& s) {
  // Sets the furthest scroll and the bytes per bitmap column (204, one byte per 8 rows, so 1632
  // rows), scroll and camera at 1000, all 20 objects at x -16, and the ball at (88, 245), where a
  // kill puts it back.
  s.writeSubWord(kScrollMost, 1407);
  s.writeSubWord(kColumnBytes, 204);
  s.writeSubWord(kScroll, 1000);
  s.camera_x = 1000;
  for (uint32_t i = 0; i < 20; ++i) s.writeSubWord(kObjects + 24 * i, -16);
  s.writeSubWord(kBallX, 88);
  s.writeSubWord(kBallY, 245);
}

TEST(Tower, TheBitmapReadsTheTableAndTheEdgeAndStopsElsewhere) {
  // A table byte at 510 + 204 c + y/8 covers the 64 pixels of column c on one 8-pixel row, bit 80h
  // being the leftmost 8; e.g. 510 + 1019 is column 4, row 203, and its bit 01h covers x 312..319.
  std::vector<uint8_t> bitmap(1530, 0);
  bitmap[510 + 2] = 0x40;     // (8..15, 16..23)
  bitmap[510 + 204] = 0x80;   // (64..71, 0..7)
  bitmap[510 + 1019] = 0x01;  // (312..319, 1624..1631)
  GameFixture f = towerFixture(bitmap);
  Simulation& s = f.sim;
  towerWords(s);
  // With only edge byte 3 set, x -64..-1 read the edge at index y/8 instead of the table, bit 01h
  // covering x -8..-1, so (-9, 24) is clear.
  s.tower_edge.assign(s.tower_edge.size(), 0);
  s.tower_edge[3] = 0x01;  // x -8..-1, y 24..31
  EXPECT_TRUE(s.towerBit(8, 16));
  EXPECT_FALSE(s.towerBit(16, 16));
  EXPECT_TRUE(s.towerBit(70, 7));
  EXPECT_TRUE(s.towerBit(319, 1631));
  EXPECT_TRUE(s.towerBit(-1, 24));
  EXPECT_FALSE(s.towerBit(-9, 24));
  EXPECT_FALSE(s.towerBit(-64, 1663));
  // The offset in the reason is 204 x column + row, so x 320 and 383 both land in column 5 at
  // 1020, the first offset past five columns.
  EXPECT_EQ(stopText(s, [&] { s.towerBit(320, 0); }), "the tower bitmap read at FF02FE + 1020");
  EXPECT_EQ(stopText(s, [&] { s.towerBit(383, 0); }), "the tower bitmap read at FF02FE + 1020");
  EXPECT_EQ(stopText(s, [&] { s.towerBit(-65, 0); }), "the tower bitmap read at FF02FE + 11880");
  // Rows past 203 stop too: y 1640 is row 205 of column 4, offset 816 + 205 = 1021.
  EXPECT_EQ(stopText(s, [&] { s.towerBit(256, 1640); }), "the tower bitmap read at FF02FE + 1021");
  EXPECT_EQ(stopText(s, [&] { s.towerBit(-1, 1664); }), "the tower bitmap read at FF02FE + 12292");

  // A 509-byte table stops even the read at (0, 0).
  GameFixture small = towerFixture(std::vector<uint8_t>(509, 0));
  towerWords(small.sim);
  EXPECT_EQ(stopText(small.sim, [&] { small.sim.towerBit(0, 0); }),
            "the tower bitmap (assets/data/subgames)");
}

// The plain fixture has no pattern sheet for area 47, from which the set-up takes the tower's
// edge, so the set-up stops.
TEST(Tower, TheSetUpStopsWithoutArea47sSheet) {
  GameFixture f = towerFixture();
  EXPECT_EQ(stopText(f.sim, [&] { f.sim.setUpTower(); }),
            "area 47's patterns (Vorn' tower's edge)");
}

TEST(Tower, AFallingObjectMovingLeftBelowHeight1541SkipsTheWallTest) {
  struct Case {
    int64_t y, dx, dxAfter, xAfter;
  };
  // Left of the tower everything is solid.
  const Case cases[] = {{1500, -1, 1, -10}, {1532, -1, 1, -10}, {1533, -1, -1, -11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    GameFixture f = towerFixture();
    Simulation& s = f.sim;
    towerWords(s);
    // Edge all solid and the object at x -10 moving left: up to y 1532 the wall test turns it (dx
    // -1 to 1, x kept), from 1533 it moves on to -11.
    s.tower_edge.assign(s.tower_edge.size(), 0xFF);
    s.writeSubWord(kObjects, -10);
    s.writeSubWord(kObjects + 8, c.dx);
    // The y is a 16.16 long and the speed at +14 starts at 0, so one step adds only gravity to it.
    s.writeSubLong(kObjects + 10, c.y * 65536);
    s.writeSubLong(kObjects + 14, 0);
    s.stepFallingObject(kObjects, 1);
    EXPECT_EQ(s.readSubWord(kObjects + 8), c.dxAfter);
    EXPECT_EQ(s.readSubWord(kObjects), c.xAfter);
    EXPECT_EQ(s.readSubLong(kObjects + 14), 0xF00);  // gravity once
  }
}

TEST(Tower, AFallingObjectBouncesOffAFloorAndHurtsOnlyOnTicksDivisibleBy4) {
  std::vector<uint8_t> bitmap(1530, 0);
  bitmap[510 + 204 + 125] = 0xFF;  // a floor at y 1000..1007, x 64..127
  // A fresh fixture for each of eight ticks, so every residue mod 4 is tried twice and nothing
  // carries between runs.
  for (int64_t tick = 0; tick < 8; ++tick) {
    SCOPED_TRACE(tick);
    GameFixture f = towerFixture(bitmap);
    Simulation& s = f.sim;
    towerWords(s);
    s.writeSubWord(kObjects, 80);
    s.writeSubWord(kObjects + 8, 0);
    // y 984 with fraction 3000h, falling 2 pixels a tick onto the floor row 1000..1007; the hero
    // at (80, 980) overlaps it.
    s.writeSubLong(kObjects + 10, 984 * 65536 + 0x3000);
    s.writeSubLong(kObjects + 14, 0x20000);
    s.x = 80 * 65536;
    s.y = 980 * 65536;
    // Cleared so the ramp and sound queue show only this step's hurt: ramp 8002h and sound kind 1
    // number 4.
    s.energy_ramp = 0;
    s.sounds.clear();
    s.stepFallingObject(kObjects, tick);
    // 986 + 16 is in the floor: the speed turns up, limited to 16000h, the y brought to 984.
    EXPECT_EQ(s.readSubLong(kObjects + 14), -0x16000 + 0xF00);
    EXPECT_EQ(s.readSubLong(kObjects + 10), 984 * 65536 + 0x3000);
    EXPECT_EQ(s.readSubWord(kObjects + 2), 988);
    EXPECT_EQ(s.energy_ramp, tick % 4 == 0 ? 0x8002 : 0);
    EXPECT_EQ(queued(s, 1, 4), tick % 4 == 0);
  }
}

TEST(Tower, TheBallKillsUnlessTheCheatIsSetAndBeatsTheVillainOnItsWayBack) {
  // The hero at (150, 240) stands on the ball at (150, 245), moving right by 2. Without the cheat
  // he dies, the phase drops to 0, the ball goes back to 88, the ramp gets 8040h and the pause
  // 180. With it the ball just moves to 152.
  for (const bool cheat : {false, true}) {
    GameFixture f = towerFixture();
    Simulation& s = f.sim;
    towerWords(s);
    s.cheats = cheat ? uint32_t{kCheatInfiniteEnergy} : 0u;
    s.writeSubWord(kPhase, 2);
    s.writeSubWord(kBallX, 150);
    s.writeSubWord(kBallY, 245);
    s.writeSubWord(kBallSpeed, 2);
    s.x = 150 * 65536;
    s.y = 240 * 65536;
    s.stepTowerVillain();
    EXPECT_EQ(s.dying, cheat ? 0 : 1);
    EXPECT_EQ(s.readSubWord(kPhase), cheat ? 2 : 0);
    EXPECT_EQ(s.readSubWord(kBallX), cheat ? 152 : 88);
    if (!cheat) {
      EXPECT_EQ(s.energy_ramp, 0x8040);
      EXPECT_EQ(s.readSubWord(kPause), 180);
      EXPECT_EQ(s.readSubWord(kTimer), 0);
    }
  }

  struct Case {
    int64_t ballX, speed, phase, speedAfter;
  };
  // Each case moves the ball by its speed first, then tests the new x: it turns at 235 and beats
  // the villain at 78 only when moving left.
  const Case cases[] = {
      {76, 2, 2, 2},    // on its way out, at 78: nothing
      {233, 2, 2, -2},  // at 235 it turns
      {82, -2, 2, -2},  // on its way back at 80
      {80, -2, 3, -2},  // at 78: beaten
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ballX);
    GameFixture f = towerFixture();
    Simulation& s = f.sim;
    towerWords(s);
    s.writeSubWord(kPhase, 2);
    s.writeSubWord(kBallX, c.ballX);
    s.writeSubWord(kBallSpeed, c.speed);
    s.x = 300 * 65536;
    s.y = 600 * 65536;
    s.stepTowerVillain();
    EXPECT_EQ(s.readSubWord(kPhase), c.phase);
    EXPECT_EQ(s.readSubWord(kBallSpeed), c.speedAfter);
    // Beaten: the timer 180, the ball at 62 and the debris laid out from (62, 224), the pieces 8
    // pixels apart by row and column.
    if (c.phase == 3) {
      EXPECT_EQ(s.readSubWord(kTimer), 180);
      EXPECT_EQ(s.readSubWord(kBallX), 62);
      EXPECT_EQ(s.readSubWord(kDebris + 8 * 13), 62 + 8);  // piece 13: row 2, column 1
      EXPECT_EQ(s.readSubWord(kDebris + 8 * 13 + 2), 224 + 16);
    }
  }
}

TEST(Tower, TheVictoryWalksActsWalksAndHolds) {
  for (const int64_t hz : {50, 60}) {
    SCOPED_TRACE(hz);
    GameFixture f = towerFixture();
    Simulation& s = f.sim;
    towerWords(s);
    // Stage 1 walks the hero from 60 to 52 over 8 calls; stage 2 waits for animation index 12;
    // stage 3 lasts 20 calls and sets the timer to 900 at 60 Hz or 750 at 50 Hz; stage 4 counts it
    // down and ends at FFh.
    s.refresh_hz = hz;
    s.x = 60 * 65536;
    s.y = 184 * 65536;
    s.jump = 0;
    s.sounds.clear();
    s.moveTowerHero(0);
    EXPECT_EQ(s.music, 4);
    EXPECT_TRUE(queued(s, 0, 4));
    int n = 1;
    while (s.readSubByte(kStage) == 1 && n < 100) {
      s.moveTowerHero(0);
      ++n;
    }
    EXPECT_EQ(n, 8);
    EXPECT_EQ(s.heroX(), 52);
    EXPECT_EQ(s.readSubByte(kStage), 2);
    s.moveTowerHero(0);
    EXPECT_EQ(s.readSubByte(kStage), 2);
    s.anim_index = 12;
    s.moveTowerHero(0);
    EXPECT_EQ(s.readSubByte(kStage), 3);
    n = 0;
    while (s.readSubByte(kStage) == 3 && n < 100) {
      s.moveTowerHero(0);
      ++n;
    }
    EXPECT_EQ(n, 20);
    EXPECT_EQ(s.readSubWord(kTimer), hz == 60 ? 900 : 750);
    n = 0;
    while (s.readSubByte(kStage) == 4 && n < 2000) {
      s.moveTowerHero(0);
      ++n;
    }
    EXPECT_EQ(n, hz == 60 ? 900 : 750);
    EXPECT_EQ(s.readSubByte(kStage), 0xFF);

    // From the code menu the climb's step returns "won"; in a game the ending begins.
    s.writeSubWord(kPhase, 5);
    s.sub_phase = 1;
    // A copy taken before code_menu is set, so the same state is stepped once from the code menu
    // and once as a game.
    Simulation game = s;
    s.code_menu = 1;
    EXPECT_EQ(s.stepTower(0, 0), "won");
    game.code_menu = 0;
    EXPECT_EQ(game.stepTower(0, 0), "");
    EXPECT_EQ(game.sub_phase, 2);
    EXPECT_EQ(game.music, 12);
    EXPECT_EQ(game.readSubLong(kCreditsAt), 0x1365C);
  }
}

TEST(Tower, ALostLifeResumesTheClimbAtTheSavedPlace) {
  for (const int64_t lives : {2, 0}) {
    SCOPED_TRACE(lives);
    GameFixture f = towerFixture();
    Simulation& s = f.sim;
    towerWords(s);
    // With 2 lives one is taken and the climb resumes in place: x with its fraction, y, the phase
    // and object 3 kept, music 16. With 0 the check returns lost and the result word becomes -1.
    s.lives = lives;
    s.livesScreenLength = 0;
    s.suspending = false;
    s.writeSubWord(kPhase, 2);
    s.writeSubWord(kObjects + 24 * 3, 120);
    s.x = 77 * 65536 + 0x1234;
    s.y = 900 * 65536 + 0x8000;
    s.dying = 2;
    s.death_timer = 1;
    const std::string result = s.checkTowerDeath();
    if (lives == 0) {
      EXPECT_EQ(result, "lost");
      EXPECT_EQ(s.readSubWord(kResult), -1);
      continue;
    }
    EXPECT_EQ(result, "");
    EXPECT_EQ(s.lives, lives - 1);
    EXPECT_EQ(s.dying, 0);
    EXPECT_EQ(s.heroX(), 77);
    EXPECT_EQ(s.y, 900 * 65536 + 0x8000);
    EXPECT_EQ(s.readSubWord(kPhase), 2);
    EXPECT_EQ(s.readSubWord(kObjects + 24 * 3), 120);
    EXPECT_EQ(s.music, 16);
  }
}

TEST(Tower, TheCreditsMoveALineEvery32VblanksAndStopAtTheirEnd) {
  GameFixture f = towerFixture();
  Simulation& s = f.sim;
  towerWords(s);
  s.beginTowerEnding();
  ASSERT_EQ(s.spriteCalls.size(), 2u);
  std::vector<int64_t> lines;
  int64_t lastChange = 0;
  // The line pointer moves on steps 32, 64 and 96, two text lines and the end byte, then stays -1
  // while the scroll stops changing.
  for (int k = 1; k <= 200; ++k) {
    const int64_t before = s.readSubLong(kCreditsAt);
    const int64_t scroll = s.readSubWord(kScroll);
    s.stepTowerCredits();
    if (s.readSubLong(kCreditsAt) != before) lines.push_back(k);
    if (s.readSubWord(kScroll) != scroll) lastChange = k;
  }
  EXPECT_EQ(lines, (std::vector<int64_t>{32, 64, 96}));
  EXPECT_EQ(s.readSubLong(kCreditsAt), -1);
  EXPECT_EQ(lastChange, 96);
  EXPECT_EQ(s.spriteCalls.size(), 2u);  // the ending keeps its sprite list

  GameFixture bad = towerFixture();
  towerWords(bad.sim);
  bad.sim.beginTowerEnding();
  // Pointer at 70000h and pause at 31, so the next step reads a line there and stops.
  bad.sim.writeSubLong(kCreditsAt, 0x70000);
  bad.sim.writeSubWord(kPause, 31);
  EXPECT_EQ(stopText(bad.sim, [&] { bad.sim.stepTowerCredits(); }), "the credits' text");
}

}  // namespace

// ---- On the demo data -----------------------------------------------------------------------

class TowerDemo : public DemoRomTest {
 protected:
  // A new game at 50 Hz put into sub-game 9 and set up, with the lives screen settings the return
  // tests use.
  Simulation towerGame() {
    Simulation s(*world, *rom);
    s.refresh_hz = 50;
    EXPECT_TRUE(s.newGame(0)) << s.stopReason;
    s.mode = 9;
    s.livesScreenLength = 0;
    s.suspending = false;
    s.setUpSubgame();
    return s;
  }
};

TEST_F(TowerDemo, TheSetUpTakesTheEdgeAndTheApproachKeepsItsTimings) {
  Simulation s = towerGame();
  EXPECT_EQ(s.stopReason, "");
  EXPECT_EQ(s.heroX(), -32);
  EXPECT_EQ(s.heroY(), 1544);
  const auto* sheet = rom->areaPatterns(47);
  ASSERT_NE(sheet, nullptr);
  // The edge equals area 47's sheet from offset 3132h for the edge buffer's length.
  EXPECT_TRUE(std::equal(s.tower_edge.begin(), s.tower_edge.end(), sheet->begin() + 0x3132));

  // Counted in steps: stage 0 lasts 80 and walks the hero to 48, stage 1 ends with the camera in
  // 125..140 and the top hold 320, stage 2 holds those 320 steps, and one step after stage 4 the
  // climb (sub_phase 1) begins.
  int64_t tick = 0;
  const auto stage = [&] { return s.readSubByte(kStage); };
  while (stage() == 0 && tick < 1000) s.stepTower(0, tick++);
  EXPECT_EQ(tick, 80);
  EXPECT_EQ(s.heroX(), 48);
  while (stage() == 1 && tick < 2000) s.stepTower(0, tick++);
  EXPECT_GE(s.camera_x, 125);
  EXPECT_LE(s.camera_x, 140);
  EXPECT_EQ(s.readSubWord(kTopHold), 320);
  const int64_t holdFrom = tick;
  while (stage() == 2 && tick < 3000) s.stepTower(0, tick++);
  EXPECT_EQ(tick - holdFrom, 320);
  while (stage() == 3 && tick < 5000) s.stepTower(0, tick++);
  EXPECT_EQ(stage(), 4);
  s.stepTower(0, tick++);
  EXPECT_EQ(s.sub_phase, 1);
  EXPECT_EQ(s.heroX(), 48);

  // The climb with no input runs on, objects falling, with no stop.
  for (int k = 0; k < 3000; ++k) {
    const std::string r = s.stepSubgame(0, tick++, 0);
    ASSERT_EQ(s.stopReason, "") << k;
    if (!r.empty()) break;
  }
}

}  // namespace sim
