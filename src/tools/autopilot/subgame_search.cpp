// The simulation search and the sub-game players: the best-first search over stored simulation
// copies, the sea and tower players with their keys, scores, dead tests and moves, the beam
// search of the other sub-games and the plans "sub" chooses from.
#include "tools/autopilot/subgame_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unordered_set>
#include <utility>

#include "app/recording.h"
#include "tools/autopilot/node_store.h"

namespace app {

namespace {

// The priority weight of a node's score in the simulation search.
constexpr double kScoreWeight = 1.5;

// ---- The sea's words, as bytes of `sub_ram` (console RAM FF90BAh on)
constexpr size_t kSeaState = 84;      // FF910Eh: above 0 once the hero drowns
constexpr size_t kSeaCurrent = 90;    // FF9114h
constexpr size_t kSeaOxygen = 108;    // FF9126h
constexpr size_t kSeaOnBubble = 604;  // FF9316h, a long
// The trench's star list in the ROM: 10-byte records up to a first word FFFFh.
constexpr uint32_t kTrenchStars = 0x13A9E;
constexpr uint32_t kTrenchStarBytes = 10;
constexpr int64_t kSeaPlankTicks = 6000;
constexpr int64_t kSeaNodes = 250000;
constexpr int64_t kSeaExitArea = 11;
constexpr int64_t kSeaExitX = 288;
constexpr int64_t kSeaExitY = 144;

// ---- The tower's
constexpr size_t kTowerPhase = 73;    // FF9103h, a byte: FFh once the tower is won
constexpr size_t kTowerVillain = 32;  // FF90DAh: the villain's state
constexpr size_t kTowerFooting = 68;  // FF90FEh: FFFFh once the hero fell
constexpr int64_t kTowerWon = 0xFF;
constexpr int64_t kTowerStartPhase = 3;
constexpr int64_t kTowerStartTicks = 8000;
constexpr int kTowerClimbs = 200;
constexpr int64_t kTowerTopY = 184;
constexpr int64_t kVillainBeaten = 5;
constexpr int64_t kTowerNodes = 200000;
constexpr int64_t kTowerWinTicks = 4000;
constexpr int64_t kTowerEndingTicks = 6500;
constexpr int64_t kTowerHeights[] = {40, 24, 8};

// ---- Archery's
constexpr size_t kArcheryRound = 36;              // FF90DEh: the hits
constexpr size_t kArcheryAimX = 40;               // FF90E2h
constexpr size_t kArcheryAimY = 44;               // FF90E6h
constexpr size_t kArcheryTargets[] = {178, 194};  // FF916Ch, FF917Ch: records x, y, ..., state
constexpr int64_t kArcheryArea = 45;

// ---- The minecart's
constexpr size_t kCartState = 84;      // FF910Eh: 1 and 2 a crash, 3 the line's end
constexpr size_t kCartEnd = 68;        // FF90FEh: which end was reached
constexpr size_t kCartScroll = 86;     // FF9110h
constexpr size_t kCartSpeed = 118;     // FF9130h
constexpr size_t kCartRow = 124;       // FF9136h
constexpr size_t kCartDistance = 130;  // FF913Ch
constexpr int64_t kCartAreas[] = {16, 11, 10, 19};
constexpr int64_t kCartDefaultEnd = 3;

int64_t subByte(const sim::GameState& state, size_t offset) {
  return offset < state.sub_ram.size() ? state.sub_ram[offset] : 0;
}
int64_t subWord(const sim::GameState& state, size_t offset) {
  return wordAt(state.sub_ram, offset);
}
int64_t subSignedWord(const sim::GameState& state, size_t offset) {
  return signedWordAt(state.sub_ram, offset);
}
int64_t subLong(const sim::GameState& state, size_t offset) {
  return wordAt(state.sub_ram, offset) << 16 | wordAt(state.sub_ram, offset + 2);
}

// The low 32 bits of a 16.16 position shifted right arithmetically.
int64_t coarse(int64_t fixed, int shift) {
  return static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(fixed)) >> shift);
}

// The start of the sea's and the tower's keys: the hero's position in half pixels (the low 32
// bits of `x` and `y` shifted right arithmetically by 17), `vy` shifted right by 14, `settled`.
StateHash heroMotionHash(const sim::Simulation& s) {
  StateHash hash;
  hash.addValue(coarse(s.x, 17));
  hash.addValue(coarse(s.y, 17));
  hash.addValue(s.vy >> 14);
  hash.addValue(s.settled);
  return hash;
}

struct SimulationNode {
  StoredSimulation stored;
  std::unique_ptr<sim::Simulation> whole;
  int32_t parent = -1;
  std::vector<uint8_t> pads;
  double g = 0;
};

}  // namespace

bool searchSimulations(Pilot& pilot, const SimulationTest& goal, const SimulationKey& key,
                       const SimulationScore& score, const std::vector<SubgameMove>& moves,
                       const SimulationTest& dead, int64_t nodeLimit) {
  std::vector<uint8_t> path;
  size_t nodeCount = 0;
  {
    // A copy's failed ROM read is its own: the live game's record is put back afterwards.
    sim::RomReadScope romScope(pilot.rom());
    const sim::Simulation& live = pilot.simulation();
    const StateDiffer differ(live.state());
    const bool whole = gWholeNodeCopies;
    const int64_t firstTick = pilot.nextTickNumber();

    SearchTree<SimulationNode> tree;
    std::unordered_set<uint64_t> visited;
    {
      SimulationNode root;
      sim::Simulation copy = live;
      visited.insert(key(copy));
      const double priority = kScoreWeight * score(copy);
      if (whole) {
        root.whole = std::make_unique<sim::Simulation>(std::move(copy));
      } else {
        root.stored = StoredSimulation(std::move(copy), differ, nullptr);
      }
      tree.add(std::move(root), priority);
    }

    bool found = false;
    std::string romStop;
    while (!found) {
      if (static_cast<int64_t>(tree.size()) >= nodeLimit) {
        std::printf("  subgame search: %zu states, %s\n", tree.size(), "node limit reached");
        return false;
      }
      const int32_t index = tree.pop();
      std::shared_ptr<const sim::Bytes> parentMap;
      sim::Simulation popped = [&] {
        SimulationNode& node = tree[index];
        if (whole) {
          sim::Simulation taken = std::move(*node.whole);
          node.whole.reset();
          return taken;
        }
        parentMap = node.stored.map();
        return node.stored.restore(differ);
      }();
      const double parentG = tree[index].g;
      const int64_t pathLength = tree.pathLength(index);

      for (const SubgameMove& move : moves) {
        sim::Simulation copy = popped;
        std::vector<uint8_t> pads;
        bool dropped = false;
        bool isDead = false;
        bool atGoal = false;
        for (int32_t t = 0; t < move.ticks; ++t) {
          if (tickKind(copy) != kSubgameTick && !goal(copy)) {
            dropped = true;
            break;
          }
          const uint8_t pad = t == 0 ? move.first : move.later;
          copy.step(pad, firstTick + pathLength + static_cast<int64_t>(pads.size()));
          pads.push_back(pad);
          if (!copy.stopReason.empty() || dead(copy)) {
            if (isUnexportedRomStop(copy.stopReason)) romStop = copy.stopReason;
            isDead = true;
            break;
          }
          if (goal(copy)) {
            atGoal = true;
            break;
          }
        }
        if (!romStop.empty()) break;
        if (dropped || isDead) continue;
        if (atGoal) {
          path = tree.pathThrough(index, pads);
          found = true;
          break;
        }
        if (!visited.insert(key(copy)).second) continue;
        SimulationNode child;
        child.parent = index;
        child.pads = std::move(pads);
        child.g = parentG + static_cast<double>(child.pads.size());
        const double priority = child.g + kScoreWeight * score(copy);
        if (whole) {
          child.whole = std::make_unique<sim::Simulation>(std::move(copy));
        } else {
          child.stored = StoredSimulation(std::move(copy), differ, parentMap);
        }
        tree.add(std::move(child), priority);
      }
      if (!romStop.empty()) {
        std::printf("  subgame search: %zu states, %s\n", tree.size(), romStop.c_str());
        pilot.fail(romStop);
        return false;
      }
      if (!found && tree.exhausted()) {
        std::printf("  subgame search: %zu states, %s\n", tree.size(), "all tried");
        return false;
      }
    }
    nodeCount = tree.size();
  }
  std::printf("  subgame search: %zu states, %zu frames\n", nodeCount, path.size());
  return pilot.replay(path);
}

// ---- The sea ------------------------------------------------------------------------------------

namespace autopilot_detail {

std::vector<TrenchStar> readTrenchStars(const sim::RomView& rom) {
  std::vector<TrenchStar> stars;
  // The walk ends as the sea's own does: at the end mark, or once a read has failed (what
  // follows would be invented zeros; the game's next tick stops naming the address).
  for (uint32_t at = kTrenchStars;; at += kTrenchStarBytes) {
    if (rom.readFailed()) break;
    const int64_t bit = rom.readWord(at);
    if (bit == 0xFFFF || rom.readFailed()) break;
    const int64_t x = rom.readSignedWord(at + 4);
    const int64_t y = rom.readSignedWord(at + 6);
    if (rom.readFailed()) break;
    stars.push_back({bit, x, y});
  }
  return stars;
}

uint64_t seaKey(const sim::Simulation& s) {
  StateHash hash = heroMotionHash(s);
  hash.addValue(subLong(s, kSeaOnBubble) != 0 ? 1 : 0);
  hash.addValue(subSignedWord(s, kSeaCurrent));
  hash.addValue(s.stars_left);
  hash.addValue(subSignedWord(s, kSeaOxygen) / 24);
  return hash.value;
}

const std::vector<SubgameMove>& seaMoves() {
  static const std::vector<SubgameMove> moves = {
      {0x00, 0x00, 4},  {0x00, 0x00, 16}, {0x04, 0x04, 4},  {0x08, 0x08, 4},  {0x04, 0x04, 16},
      {0x08, 0x08, 16}, {0x20, 0x00, 12}, {0x24, 0x04, 12}, {0x28, 0x08, 12}, {0x20, 0x00, 30},
      {0x24, 0x04, 30}, {0x28, 0x08, 30}, {0x04, 0x04, 1},  {0x08, 0x08, 1},
  };
  return moves;
}

bool seaDead(const sim::Simulation& s) {
  return tickKind(s) == kSubgameTick && subSignedWord(s, kSeaState) > 0;
}

SimulationScore seaStarScore(std::vector<TrenchStar> stars) {
  return [stars = std::move(stars)](const sim::Simulation& s) {
    double best = 1e9;
    const int64_t hx = heroX(s);
    const int64_t hy = heroY(s);
    for (const TrenchStar& star : stars) {
      if (takenBit(s, star.bit)) continue;
      best = std::min(best,
                      static_cast<double>(std::llabs(star.x - hx) + std::llabs(star.y - hy)) / 1.5);
    }
    return best;
  };
}

namespace {

int64_t starsUntaken(const std::vector<TrenchStar>& stars, const sim::GameState& state) {
  int64_t count = 0;
  for (const TrenchStar& star : stars) count += takenBit(state, star.bit) ? 0 : 1;
  return count;
}

}  // namespace

bool playSea(Pilot& pilot) {
  if (!pilot.idleWhile(kSeaPlankTicks, [](const sim::Simulation& s) {
        return s.sub_phase == 0 && tickKind(s) == kSubgameTick;
      })) {
    return false;
  }
  const std::vector<TrenchStar> stars = readTrenchStars(pilot.rom());
  const SimulationScore starScore = seaStarScore(stars);
  while (true) {
    const int64_t left = starsUntaken(stars, pilot.simulation());
    if (left == 0) break;
    const int64_t before = pilot.simulation().stars_left;
    const SimulationTest fewer = [before](const sim::Simulation& s) {
      return s.stars_left < before;
    };
    if (!searchSimulations(pilot, fewer, seaKey, starScore, seaMoves(), seaDead, kSeaNodes)) {
      return pilot.fail("a trench star out of reach (" + std::to_string(left) + " left)");
    }
    std::printf("  trench: a star (%lld left), oxygen %lld\n", static_cast<long long>(left - 1),
                static_cast<long long>(subSignedWord(pilot.simulation(), kSeaOxygen)));
  }
  const SimulationTest out = [](const sim::Simulation& s) {
    return s.area == kSeaExitArea && tickKind(s) == kGameStepTick;
  };
  const SimulationScore exitScore = [](const sim::Simulation& s) {
    const int64_t hx = heroX(s);
    const int64_t hy = heroY(s);
    return static_cast<double>(std::llabs(hx - kSeaExitX) + std::max(hy, kSeaExitY) - kSeaExitY) /
           1.5;
  };
  if (!searchSimulations(pilot, out, seaKey, exitScore, seaMoves(), seaDead, kSeaNodes)) {
    return pilot.fail("no way out of the trench");
  }
  return true;
}

// ---- The tower ----------------------------------------------------------------------------------

uint64_t towerKey(const sim::Simulation& s) {
  StateHash hash = heroMotionHash(s);
  hash.addValue(s.jump);
  const int64_t villain = subSignedWord(s, kTowerVillain);
  hash.addValue(villain);
  hash.addValue(villain == 1 || villain == 2 ? s.tickNumber : 0);
  return hash.value;
}

const std::vector<SubgameMove>& towerMoves() {
  static const std::vector<SubgameMove> moves = {
      {0x00, 0x00, 4},  {0x00, 0x00, 16}, {0x04, 0x04, 2},  {0x08, 0x08, 2},  {0x04, 0x04, 6},
      {0x08, 0x08, 6},  {0x04, 0x04, 16}, {0x08, 0x08, 16}, {0x20, 0x00, 36}, {0x24, 0x04, 36},
      {0x28, 0x08, 36}, {0x24, 0x00, 36}, {0x28, 0x00, 36},
  };
  return moves;
}

// The game begins the victory as soon as the hero stands on the top ledge, whatever the
// villain is doing; from then on no pad changes anything, so a search that went on climbing
// could only exhaust its states. A climb that begins it has reached the top.
bool towerVictoryBegun(const sim::Simulation& s) {
  return heroY(s) <= kTowerTopY && subByte(s, kTowerPhase) != 0;
}

SimulationTest towerGoal(int64_t target, int64_t lives0) {
  return [target, lives0](const sim::Simulation& s) {
    if (subByte(s, kTowerPhase) == kTowerWon || tickKind(s) != kSubgameTick) return true;
    if (towerVictoryBegun(s)) return true;
    if (heroY(s) > target || s.settled == 0 || s.jump != 0 || s.dying != 0 || s.lives < lives0) {
      return false;
    }
    return subWord(s, kTowerFooting) != 0xFFFF;
  };
}

SimulationScore towerScore(int64_t target) {
  return [target](const sim::Simulation& s) {
    return static_cast<double>(std::max<int64_t>(0, heroY(s) - target));
  };
}

SimulationTest towerDead(int64_t lives0) {
  return [lives0](const sim::Simulation& s) {
    return s.dying != 0 || s.lives < lives0 || subWord(s, kTowerFooting) == 0xFFFF;
  };
}

bool playTower(Pilot& pilot) {
  const sim::Simulation& live = pilot.simulation();
  if (!pilot.idleWhile(kTowerStartTicks, [](const sim::Simulation& s) {
        return subByte(s, kTowerPhase) <= kTowerStartPhase && tickKind(s) == kSubgameTick;
      })) {
    return false;
  }
  const int64_t lives0 = live.lives;
  for (int climb = 0; climb < kTowerClimbs && subByte(live, kTowerPhase) != kTowerWon &&
                      tickKind(live) == kSubgameTick;
       ++climb) {
    const int64_t hy = heroY(live);
    if (hy <= kTowerTopY &&
        (subWord(live, kTowerVillain) == kVillainBeaten || towerVictoryBegun(live))) {
      break;
    }
    bool up = false;
    for (const int64_t height : kTowerHeights) {
      const int64_t target = hy - height;
      if (searchSimulations(pilot, towerGoal(target, lives0), towerKey, towerScore(target),
                            towerMoves(), towerDead(lives0), kTowerNodes)) {
        up = true;
        break;
      }
      if (!pilot.error().empty()) return false;  // a stop or a data defect: nothing to retry
    }
    if (!up) return pilot.fail("the tower: no way up from y " + std::to_string(hy));
    std::printf("  tower: y %lld (Vorn %lld)\n", static_cast<long long>(heroY(live)),
                static_cast<long long>(subSignedWord(live, kTowerVillain)));
  }
  int64_t waited = 0;
  while (subByte(live, kTowerPhase) != kTowerWon) {
    if (waited >= kTowerWinTicks) return pilot.fail("the tower: the end did not come");
    if (!pilot.step(0)) return false;
    ++waited;
  }
  std::printf("  tower: won after %lld more frames; the ending\n", static_cast<long long>(waited));
  return pilot.idleWhile(kTowerEndingTicks,
                         [](const sim::Simulation& s) { return s.endText.empty(); });
}

}  // namespace autopilot_detail

// ---- The beam search ----------------------------------------------------------------------------

bool playSubgame(Pilot& pilot, const SubgamePlan& plan, const SimulationScore& score,
                 const SimulationTest& goal) {
  if (plan.frameLimit < 1 || plan.ticksPerStep < 1) return pilot.fail("the subgame did not end");
  std::vector<uint8_t> winner;
  {
    sim::RomReadScope romScope(pilot.rom());
    const int64_t firstTick = pilot.nextTickNumber();
    std::vector<SubgameLine> beam;
    beam.push_back({std::make_shared<const sim::Simulation>(pilot.simulation()), {}, 0});
    bool done = false;
    for (int64_t frames = 0; !done; frames += plan.ticksPerStep) {
      std::unordered_set<uint64_t> visited;
      std::vector<SubgameLine> candidates;
      for (const SubgameLine& line : beam) {
        for (const uint8_t pad : plan.pads) {
          auto copy = std::make_shared<sim::Simulation>(*line.simulation);
          std::vector<uint8_t> pads = line.pads;
          for (int32_t t = 0; t < plan.ticksPerStep; ++t) {
            if (tickKind(*copy) != kSubgameTick || !copy->stopReason.empty()) break;
            copy->step(pad, firstTick + static_cast<int64_t>(pads.size()));
            pads.push_back(pad);
          }
          if (!copy->stopReason.empty()) {
            if (isUnexportedRomStop(copy->stopReason)) {
              std::printf("  subgame: %s\n", copy->stopReason.c_str());
              return pilot.fail(copy->stopReason);
            }
            continue;
          }
          if (tickKind(*copy) != kSubgameTick) {
            if (goal(*copy)) {
              std::printf("  subgame: done in %zu frames\n", pads.size());
              winner = std::move(pads);
              done = true;
              break;
            }
            continue;
          }
          const uint64_t k = plan.key ? plan.key(*copy) : stateFingerprint(*copy);
          if (!visited.insert(k).second) continue;
          const double s = score(*copy);
          candidates.push_back({std::move(copy), std::move(pads), s});
        }
        if (done) break;
      }
      if (done) break;
      if (candidates.empty()) return pilot.fail("the subgame search found no line");
      // Equal scores keep the order the candidates were made in.
      std::stable_sort(
          candidates.begin(), candidates.end(),
          [](const SubgameLine& a, const SubgameLine& b) { return a.score > b.score; });
      if (candidates.size() > static_cast<size_t>(std::max(plan.beamWidth, 0)))
        candidates.resize(static_cast<size_t>(std::max(plan.beamWidth, 0)));
      if (candidates.empty()) return pilot.fail("the subgame search found no line");
      beam = std::move(candidates);
      if ((frames / plan.ticksPerStep) % 100 == 0) {
        std::printf("  subgame: frame %lld best %.1f (%zu lines)\n", static_cast<long long>(frames),
                    beam.front().score, beam.size());
      }
      if (frames + plan.ticksPerStep >= plan.frameLimit) {
        return pilot.fail("the subgame did not end");
      }
    }
  }
  return pilot.replay(winner);
}

// ---- The plans ----------------------------------------------------------------------------------

SubgameChoice archeryPlan() {
  SubgameChoice choice;
  choice.plan = {
      {0x00, 0x01, 0x02, 0x04, 0x08, 0x05, 0x09, 0x06, 0x0A, 0x20, 0x10}, 4, 300, 9000, {}};
  choice.score = [](const sim::Simulation& s) {
    const int64_t aimX = subSignedWord(s, kArcheryAimX);
    const int64_t aimY = subSignedWord(s, kArcheryAimY);
    const int64_t g = 5 - aimX;
    int64_t d = 400;
    for (const size_t record : kArcheryTargets) {
      const int64_t state = subWord(s, record + 8);
      const int64_t high = state >> 8;
      if ((high < 0x80 || high > 0x8F) && subByte(s, record) < 0x80 && (state & 0xFF) == 0) {
        d = std::min<int64_t>(d, std::llabs(subSignedWord(s, record) + g) +
                                     std::llabs(subSignedWord(s, record + 2) - aimY + 8));
      }
    }
    return static_cast<double>(subSignedWord(s, kArcheryRound)) * 10000.0 -
           4.0 * static_cast<double>(d);
  };
  choice.goal = [](const sim::Simulation& s) {
    return s.area == kArcheryArea && tickKind(s) == kGameStepTick;
  };
  choice.goalArea = kArcheryArea;
  return choice;
}

namespace autopilot_detail {

uint64_t cartKey(const sim::Simulation& s) {
  uint64_t h = StateHash::kStart;
  const uint64_t values[] = {
      static_cast<uint64_t>(((subWord(s, kCartDistance) + subWord(s, kCartScroll)) >> 4) & 0xFFF),
      static_cast<uint64_t>(static_cast<uint16_t>(subSignedWord(s, kCartSpeed) >> 4)),
      static_cast<uint64_t>(subWord(s, kCartRow)),
      static_cast<uint64_t>(subWord(s, kCartState)),
      static_cast<uint64_t>(s.stars_left & 0xFFFF),
  };
  for (const uint64_t v : values) h = (h ^ v) * StateHash::kPrime;
  return h;
}

}  // namespace autopilot_detail

SubgameChoice cartPlan(int64_t n) {
  const int64_t end = std::clamp<int64_t>(n, 0, 3);
  SubgameChoice choice;
  choice.plan = {{0x00, 0x01, 0x02, 0x04, 0x08, 0x05, 0x09, 0x06, 0x0A},
                 8,
                 400,
                 12000,
                 autopilot_detail::cartKey};
  choice.score = [end](const sim::Simulation& s) {
    const int64_t state = subSignedWord(s, kCartState);
    if (state == 1 || state == 2 || (state == 3 && subSignedWord(s, kCartEnd) != end)) {
      return -1e12;
    }
    return static_cast<double>(s.stars_left) * -3000.0 -
           static_cast<double>((subWord(s, kCartDistance) + subWord(s, kCartScroll)) & 0xFFFF);
  };
  const int64_t area = kCartAreas[end];
  choice.goal = [area](const sim::Simulation& s) {
    return s.area == area && tickKind(s) == kGameStepTick;
  };
  choice.goalArea = area;
  return choice;
}

SubgameChoice otherSubgamePlan() {
  SubgameChoice choice;
  choice.plan = {{0x00, 0x08, 0x04, 0x01, 0x02, 0x20, 0x28, 0x24}, 4, 400, 20000, {}};
  choice.score = [](const sim::Simulation& s) { return static_cast<double>(s.score); };
  choice.goal = [](const sim::Simulation& s) { return s.screen_kind == 0 || s.sub_result >= 0; };
  return choice;
}

SubgameChoice subgamePlanFor(std::string_view args) {
  const std::vector<std::string_view> words = splitWords(args);
  const std::string_view kind = words.empty() ? std::string_view() : words[0];
  if (kind == "archery") return archeryPlan();
  if (kind == "cart") {
    int64_t n = kCartDefaultEnd;
    if (words.size() > 1) {
      const std::string number(words[1]);
      char* end = nullptr;
      const long long value = std::strtoll(number.c_str(), &end, 10);
      if (end != number.c_str()) n = value;
    }
    return cartPlan(n);
  }
  return otherSubgamePlan();
}

bool playSubgameCommand(Pilot& pilot, std::string_view args) {
  const std::vector<std::string_view> words = splitWords(args);
  const std::string_view kind = words.empty() ? std::string_view() : words[0];
  if (kind == "sea") return playSea(pilot);
  if (kind == "tower") return playTower(pilot);
  const SubgameChoice choice = subgamePlanFor(args);
  return playSubgame(pilot, choice.plan, choice.score, choice.goal);
}

// ---- What the players could play live -----------------------------------------------------------

namespace {

int64_t longestOf(const std::vector<SubgameMove>& moves) {
  int64_t longest = 1;
  for (const SubgameMove& move : moves) longest = std::max<int64_t>(longest, move.ticks);
  return longest;
}

PadSet padsOf(const std::vector<SubgameMove>& moves) {
  PadSet pads;
  for (const SubgameMove& move : moves) {
    pads.set(move.first);
    if (move.ticks > 1) pads.set(move.later);
  }
  return pads;
}

LivePhase idlePhase(int64_t most, SimulationTest going) {
  LivePhase phase;
  phase.kind = LivePhase::Kind::kWhile;
  phase.pads = {0x00};
  phase.most = most;
  phase.going = std::move(going);
  return phase;
}

}  // namespace

std::vector<LivePhase> subgameLivePhases(const sim::RomView& rom, std::string_view args) {
  using namespace autopilot_detail;
  const std::vector<std::string_view> words = splitWords(args);
  const std::string_view kind = words.empty() ? std::string_view() : words[0];
  std::vector<LivePhase> phases;
  if (kind == "sea") {
    // The plank, then one search a star and one out, none of them through a drowned hero; the
    // way out is searched only once every star of the trench is taken.
    phases.push_back(idlePhase(kSeaPlankTicks, [](const sim::Simulation& s) {
      return s.sub_phase == 0 && tickKind(s) == kSubgameTick;
    }));
    LivePhase searches;
    searches.kind = LivePhase::Kind::kSearch;
    searches.goal = [](const sim::Simulation& s) {
      return s.area == kSeaExitArea && tickKind(s) == kGameStepTick;
    };
    searches.barred = [](const sim::Simulation& s) { return !s.stopReason.empty() || seaDead(s); };
    searches.barredFirst = true;
    searches.playable = [](const sim::Simulation& s) { return tickKind(s) == kSubgameTick; };
    searches.key = seaKey;
    searches.moves = padsOf(seaMoves());
    searches.longestMove = longestOf(seaMoves());
    // Each search ends where a star is taken, the one after the stars at the phase's goal.
    searches.searchEnd = [](const sim::Simulation& from) -> SimulationTest {
      return [starsLeft = from.stars_left](const sim::Simulation& s) {
        return s.stars_left < starsLeft;
      };
    };
    const std::vector<TrenchStar> stars = readTrenchStars(rom);
    const auto searchCount = static_cast<int64_t>(stars.size()) + 1;
    searches.most = searchCount * kSeaNodes * searches.longestMove;
    searches.holdsAfter = [stars](const sim::Simulation& s) {
      return starsUntaken(stars, s.state()) == 0;
    };
    phases.push_back(std::move(searches));
    return phases;
  }
  if (kind == "tower") {
    // The start, the climbs (each a search that ends at the latest where the victory begins, the
    // tower is won or left), the wait for the win and the ending.
    phases.push_back(idlePhase(kTowerStartTicks, [](const sim::Simulation& s) {
      return subByte(s, kTowerPhase) <= kTowerStartPhase && tickKind(s) == kSubgameTick;
    }));
    LivePhase climbs;
    climbs.kind = LivePhase::Kind::kSearch;
    climbs.goal = [](const sim::Simulation& s) {
      return subByte(s, kTowerPhase) == kTowerWon || tickKind(s) != kSubgameTick ||
             towerVictoryBegun(s);
    };
    climbs.barred = [](const sim::Simulation& s) {
      return !s.stopReason.empty() || s.dying != 0 || subWord(s, kTowerFooting) == 0xFFFF;
    };
    climbs.barredFirst = true;
    climbs.key = towerKey;
    climbs.moves = padsOf(towerMoves());
    climbs.longestMove = longestOf(towerMoves());
    // A climb ends at the earliest where it first stands its lowest height above where it set
    // off. One that went for a greater height may go on past that place and end inside the next
    // stretch, but higher than where that stretch began (standing as high there would have ended
    // it); the climb after it, set off from there, ends that stretch at the latest where it ends
    // itself. So a stretch holds parts of two climbs at most.
    climbs.searchEnd = [](const sim::Simulation& from) {
      return towerGoal(heroY(from) - kTowerHeights[std::size(kTowerHeights) - 1], from.lives);
    };
    climbs.pathsPerStretch = 2;
    climbs.most = kTowerClimbs * kTowerNodes * climbs.longestMove;
    phases.push_back(std::move(climbs));
    LivePhase win = idlePhase(kTowerWinTicks, [](const sim::Simulation& s) {
      return subByte(s, kTowerPhase) != kTowerWon;
    });
    win.failAtMost = true;
    phases.push_back(std::move(win));
    phases.push_back(
        idlePhase(kTowerEndingTicks, [](const sim::Simulation& s) { return s.endText.empty(); }));
    return phases;
  }
  // A beam search plays only while the sub-game runs, less than its frame limit and one step,
  // and ends where its goal holds.
  const SubgameChoice choice = subgamePlanFor(args);
  LivePhase beam;
  beam.kind = LivePhase::Kind::kWhile;
  beam.most = choice.plan.frameLimit + choice.plan.ticksPerStep;
  beam.failAtMost = true;
  beam.going = [](const sim::Simulation& s) { return tickKind(s) == kSubgameTick; };
  for (const uint8_t pad : choice.plan.pads) beam.moves.set(pad);
  beam.holdsAfter = choice.goal;
  phases.push_back(std::move(beam));
  return phases;
}

}  // namespace app
