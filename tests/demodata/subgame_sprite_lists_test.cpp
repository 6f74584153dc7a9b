// Every sub-game's V-blank begins a new sprite list: the calls of the V-blank before are kept as
// the previous list (the tower's ending repeats them), not dropped.
#include <gtest/gtest.h>

#include "demodata/demo_rom_fixture.h"
#include "sim/simulation.h"

namespace {

bool sameCalls(const std::vector<sim::Simulation::SpriteCall>& a,
               const std::vector<sim::Simulation::SpriteCall>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].frame != b[i].frame ||
        a[i].flags != b[i].flags || a[i].tag != b[i].tag)
      return false;
  }
  return true;
}

class SubgameSpriteLists : public DemoRomTest {};

TEST_F(SubgameSpriteLists, EachVblankKeepsTheOneBefore) {
  // Sliding and swap puzzles, the sea, the minecart, archery and the tower.
  for (int64_t mode : {0, 1, 2, 4, 5, 9}) {
    SCOPED_TRACE(mode);
    sim::Simulation game(*world, *rom);
    game.refresh_hz = 50;
    ASSERT_TRUE(game.newGame(0));
    game.mode = mode;
    try {
      game.setUpSubgame();
    } catch (const sim::Simulation::Stop&) {
    }
    ASSERT_EQ(game.stopReason, "");
    int checked = 0;
    for (int64_t v = 1; v <= 300 && game.in_subgame != 0; ++v) {
      const std::vector<sim::Simulation::SpriteCall> before = game.spriteCalls;
      const std::string result = game.stepSubgame(0, v, 0);
      ASSERT_EQ(game.stopReason, "");
      if (!result.empty()) break;
      if (!before.empty() && !game.spriteCalls.empty()) {
        EXPECT_TRUE(sameCalls(game.previousSpriteCalls, before)) << "V-blank " << v;
        ++checked;
      }
    }
    EXPECT_GT(checked, 50);
  }
}

}  // namespace
