// The menu check. It owns its simulations and, while the save is checked, a private folder in the
// system's temporary folder holding the save, removed again right after the save is read back
// (also when a stop comes meanwhile).
#include "tools/checks/menu_check.h"

#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/data.h"
#include "app/pad_hints.h"
#include "app/save_file.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_files.h"
#include "sim/fixed_point.h"
#include "sim/simulation.h"
#include "sim/state_fields.h"

namespace app {

namespace {

// The walk before the save, and how far the saved and the loaded game walk on.
constexpr int64_t kSavedAtTick = 400;
constexpr int64_t kWalkEnd = 1400;
// The most differing fields named per comparison.
constexpr int kNamedFields = 5;
// The lives cheat: a damage that kills (the taken part is bits 16 to 31), and the ticks for the
// death and the lives screen that follows it.
constexpr int64_t kDeadlyDamage = 0x400000;
constexpr int64_t kLivesFirstTick = 20;
constexpr int64_t kLivesLastTick = 619;
// The energy cheat: a harmful ramp, and the ticks it runs.
constexpr int64_t kHarmfulRamp = 0x8030;
constexpr int64_t kEnergyLastTick = 119;
// A teleport place: the ticks spent at the place it is approached from, and those it must stand.
constexpr int64_t kApproachFirstTick = 20;
constexpr int64_t kApproachLastTick = 69;
constexpr int64_t kStandFirstTick = 100;
constexpr int64_t kStandLastTick = 299;
// Where the hero must be after standing: within 47 pixels of the place's x (the largest distance
// whose square is at most 2303), and from 8 pixels above to 63 below its y.
constexpr int64_t kMostSide = 47;
constexpr int64_t kMostAbove = -8;
constexpr int64_t kMostBelow = 63;

// The pad of tick t of the walk: right for 50 ticks, jump for 10, nothing for 30.
uint8_t walkPad(int64_t tick) {
  const int64_t c = (tick - 1) % 90;
  if (c < 50) return sim::kPadRight;
  if (c < 60) return sim::kPadC;
  return 0;
}

// A fresh simulation with a new game; null when the new game fails.
std::unique_ptr<sim::Simulation> freshGame(const Data& data) {
  auto simulation = std::make_unique<sim::Simulation>(data.world, *data.romView);
  simulation->refresh_hz = 50;
  simulation->language = 0;
  if (!simulation->newGame(0)) return nullptr;
  return simulation;
}

void stepTicks(sim::Simulation& simulation, int64_t first, int64_t last, uint8_t pad) {
  for (int64_t t = first; t <= last; ++t) simulation.step(pad, t);
}

// Prints the line for each of the first five differing fields; the number that differ.
int reportDifferences(const sim::GameState& a, const sim::GameState& b, const char* format) {
  int differing = 0;
  for (const sim::StateField& field : sim::stateFieldTable()) {
    if (field.sameIn(a, b)) continue;
    if (differing < kNamedFields) std::printf(format, field.name);
    ++differing;
  }
  return differing;
}

// The save written to and read back from a file of a private folder (made with mkdtemp, so mode
// 0700 and a name no one else holds), the folder removed afterwards: no other user can put a link
// where the save goes, and two checks at once do not meet. A stop (SIGINT, SIGTERM, SIGHUP) that
// comes meanwhile waits until the folder is gone. Nothing when it was not written or not read,
// *why then saying why (empty when the write failed).
std::optional<SaveContents> saveAndReadBack(const Data& data, const sim::GameState& state,
                                            std::string* why) {
  const StopsHeld held;
  std::error_code error;
  std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
  if (error) temporary = "/tmp";
  std::string pattern = (temporary / "ovoro_check_menu_XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) {
    logMessage(kLogError, "cannot make a private folder in %s", temporary.c_str());
    return std::nullopt;
  }
  const std::filesystem::path folder(name.data());
  const std::filesystem::path path = folder / kMenuCheckSaveName;
  // The check's one output, apart from the data like every run's.
  RunFiles files(data.root);
  files.writes(path);
  std::optional<OutputPath> save;
  if (files.check()) save = files.output(path);
  std::optional<SaveContents> read;
  if (save && writeSave(*save, state, 1)) read = readSave(path, why);
  std::filesystem::remove_all(folder, error);
  return read;
}

}  // namespace

int checkMenu(Data& data) {
  data.romView = sim::loadRomView(data.root, data.world);
  if (!data.romView) return 2;
  int failures = 0;

  // A save written and read back, then the saved and the loaded game played on side by side.
  std::unique_ptr<sim::Simulation> a = freshGame(data);
  if (!a) return 2;
  for (int64_t t = 1; t <= kSavedAtTick; ++t) a->step(walkPad(t), t);
  std::string why;
  std::optional<SaveContents> read = saveAndReadBack(data, a->state(), &why);
  if (!read) {
    std::printf("FAIL: the save was not written or read back (%s)\n", why.c_str());
    return 1;
  }
  const int readDiffering =
      reportDifferences(a->state(), read->state, "FAIL: the save's %s differs\n");
  std::unique_ptr<sim::Simulation> b = freshGame(data);
  if (!b || !b->loadState(read->state)) {
    std::printf("FAIL: the save did not load\n");
    return 1;
  }
  if (readDiffering > 0) failures += 1;
  for (int64_t t = kSavedAtTick + 1; t <= kWalkEnd; ++t) {
    a->step(walkPad(t), t);
    b->step(walkPad(t), t);
  }
  const int playedDiffering =
      reportDifferences(a->state(), b->state(), "FAIL: 1000 steps after the load, %s differs\n");
  if (playedDiffering > 0) failures += 1;
  if (readDiffering == 0 && playedDiffering == 0) {
    std::printf("save: %zu fields read back equal; the loaded game equal 1000 steps on\n",
                sim::stateFieldTable().size());
  }

  // Infinite lives: a death must keep the lives.
  std::unique_ptr<sim::Simulation> c = freshGame(data);
  if (!c) return 2;
  stepTicks(*c, 1, 10, 0);
  c->cheats = sim::kCheatInfiniteLives;
  const int64_t lives0 = c->lives;
  c->damage = (c->damage & 0xFFFF) | kDeadlyDamage;
  bool died = false;
  for (int64_t t = kLivesFirstTick; t <= kLivesLastTick; ++t) {
    const uint8_t pad = (c->screen_kind != 0 && (t & 1) != 0) ? sim::kPadStart : 0;
    c->step(pad, t);
    died = died || c->dying != 0;
  }
  const bool livesOk = died && c->lives == lives0 && c->dying == 0 && c->stopReason.empty();

  // Infinite energy: a harmful ramp must leave no damage.
  std::unique_ptr<sim::Simulation> d = freshGame(data);
  if (!d) return 2;
  stepTicks(*d, 1, 10, 0);
  d->cheats = sim::kCheatInfiniteEnergy;
  d->energy_ramp = kHarmfulRamp;
  stepTicks(*d, kLivesFirstTick, kEnergyLastTick, 0);
  const int64_t damageTaken = sim::wholePart(d->damage);
  const bool energyOk = damageTaken == 0 && d->dying == 0 && d->stopReason.empty();

  if (!livesOk) {
    std::printf("FAIL: infinite lives: died %d, lives %lld -> %lld (%s)\n", died ? 1 : 0,
                static_cast<long long>(lives0), static_cast<long long>(c->lives),
                c->stopReason.c_str());
  }
  if (!energyOk) {
    std::printf("FAIL: infinite energy: damage %lld\n", static_cast<long long>(damageTaken));
  }
  if (livesOk && energyOk) {
    std::printf("cheats: a death kept the lives (%lld); a harmful ramp left no damage\n",
                static_cast<long long>(lives0));
  } else {
    failures += 1;
  }

  // Every teleport place, approached from the place half the list away.
  const std::vector<ui::Place> places = loadTeleportPlaces(data.root);
  const size_t n = places.size();
  int safe = 0;
  for (size_t k = 0; k < n; ++k) {
    const ui::Place& p = places[k];
    const ui::Place& q = places[(k + n / 2) % n];
    std::unique_ptr<sim::Simulation> e = freshGame(data);
    if (!e) return 2;
    stepTicks(*e, 1, 10, 0);
    bool teleported = e->teleport(q.area, q.x, q.y);
    if (teleported) {
      stepTicks(*e, kApproachFirstTick, kApproachLastTick, 0);
      teleported = e->teleport(p.area, p.x, p.y);
    }
    if (teleported) {
      for (int64_t t = kStandFirstTick; t <= kStandLastTick && e->stopReason.empty(); ++t) {
        e->step(0, t);
        if (e->screen_kind != 0 && e->stopReason.empty()) e->step(sim::kPadStart, t);
      }
    }
    const bool ran = teleported && e->stopReason.empty();
    const int64_t x = sim::wholePart(e->x);
    const int64_t y = sim::wholePart(e->y);
    // The place's values come from a data file: they are compared with the hero's small ones
    // without a difference that could overflow.
    const bool nearX = p.x >= x - kMostSide && p.x <= x + kMostSide;
    const bool nearY = p.y >= y - kMostBelow && p.y <= y - kMostAbove;
    if (ran && e->dying == 0 && e->area == p.area && e->settled != 0 && nearX && nearY) {
      ++safe;
      continue;
    }
    std::printf(
        "FAIL: teleport %s (area %lld, %lld, %lld): %s, area %lld at %lld, %lld, dying %lld, "
        "settled %lld\n",
        p.labels[0].c_str(), static_cast<long long>(p.area), static_cast<long long>(p.x),
        static_cast<long long>(p.y), e->stopReason.empty() ? "ran" : e->stopReason.c_str(),
        static_cast<long long>(e->area), static_cast<long long>(x), static_cast<long long>(y),
        static_cast<long long>(e->dying), static_cast<long long>(e->settled));
  }
  std::printf("teleport: %d of %zu places safe\n", safe, n);

  if (failures > 0 || safe < static_cast<int>(n) || n == 0) {
    std::printf("the menu's checks FAIL\n");
    return 1;
  }
  std::printf("the menu's checks pass\n");
  return 0;
}

}  // namespace app
