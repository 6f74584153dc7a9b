// The demo check. It owns the demo's recording and its two simulations for the length of the
// check and writes no file.
#include "tools/checks/demo_check.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/demo_game.h"
#include "sim/state_fields.h"

namespace app {

namespace {

constexpr const char* kDemoRecording = "assets/demo/playthrough.txt";
// The cheat bits of the whole game played before the demo: every one.
constexpr uint32_t kEveryCheat =
    sim::kCheatInfiniteLives | sim::kCheatInfiniteEnergy | sim::kCheatFreezeTimers;
// The language the whole game leaves behind, other than the demo's English.
constexpr int64_t kOtherLanguage = 2;

// A kind letter as the messages show it: the front end's kind 0 reads "0".
char letterOf(char kind) {
  return kind == 0 ? '0' : kind;
}

// A simulation as the check makes them: fresh, 50 Hz.
std::unique_ptr<sim::Simulation> freshSimulation(const world::World& world,
                                                 const sim::RomView& rom) {
  auto simulation = std::make_unique<sim::Simulation>(world, rom);
  simulation->refresh_hz = 50;
  return simulation;
}

}  // namespace

RecordingRun playRecordingTicks(sim::Simulation& simulation, const InputRecording& recording) {
  RecordingRun run;
  int64_t tick = recording.frameCount;
  for (size_t index = 0; index < recording.ticks.size(); ++index) {
    const int64_t k = static_cast<int64_t>(index) + 1;
    const uint16_t recorded = recording.ticks[index];
    const char wanted = InputRecording::kindOf(recorded);
    const char running = tickKind(simulation);
    if (running != wanted) {
      run.ticks = k - 1;
      run.error = "tick " + std::to_string(k) + " is a " + letterOf(wanted) +
                  " in the recording, the game runs a " + letterOf(running);
      return run;
    }
    ++tick;
    simulation.step(InputRecording::padOf(recorded), tick);
    if (!simulation.stopReason.empty()) {
      run.ticks = k;
      run.error = "tick " + std::to_string(k) + ": " + simulation.stopReason;
      return run;
    }
  }
  run.ok = true;
  run.ticks = static_cast<int64_t>(recording.ticks.size());
  return run;
}

int checkDemo(const world::World& world, const sim::RomView& rom,
              const std::filesystem::path& root) {
  std::optional<InputRecording> recording = readRecording(root / kDemoRecording);
  if (!recording) return 1;
  const size_t tickCount = recording->ticks.size();

  // The demo on a fresh simulation.
  std::unique_ptr<sim::Simulation> fresh = freshSimulation(world, rom);
  if (!startDemoGame(*fresh, world, rom, *recording)) return 1;
  const RecordingRun a = playRecordingTicks(*fresh, *recording);

  // The demo after a whole game, in another language with every cheat on.
  std::unique_ptr<sim::Simulation> played = freshSimulation(world, rom);
  played->language = 0;
  if (!played->newGame(recording->lives - 2)) return 1;
  const RecordingRun w = playRecordingTicks(*played, *recording);
  played->language = kOtherLanguage;
  played->cheats = kEveryCheat;
  if (!startDemoGame(*played, world, rom, *recording)) return 1;
  const RecordingRun b = playRecordingTicks(*played, *recording);

  int differing = 0;
  const char* firstDiffering = nullptr;
  for (const sim::StateField& field : sim::stateFieldTable()) {
    if (field.sameIn(fresh->state(), played->state())) continue;
    if (differing == 0) firstDiffering = field.name;
    ++differing;
  }

  std::printf("demo: %zu of %zu ticks; stars left %lld, lives %lld, score %lld, area %lld\n",
              static_cast<size_t>(a.ticks), tickCount, static_cast<long long>(fresh->stars_left),
              static_cast<long long>(fresh->lives), static_cast<long long>(fresh->score),
              static_cast<long long>(fresh->area));
  std::printf(
      "after a whole game (%zu ticks first%s): %zu ticks; %d field(s) differ from the fresh "
      "run%s%s\n",
      static_cast<size_t>(w.ticks), w.ok ? "" : ", it stopped", static_cast<size_t>(b.ticks),
      differing, firstDiffering ? ", the first: " : "", firstDiffering ? firstDiffering : "");

  if (!a.ok) std::printf("FAIL: %s\n", a.error.c_str());
  if (!b.ok) std::printf("FAIL after a whole game: %s\n", b.error.c_str());
  if (a.ok && b.ok && differing == 0 && a.ticks == static_cast<int64_t>(tickCount) &&
      fresh->stars_left == 0 && fresh->lives == recording->lives) {
    std::printf(
        "the demo plays to its end, every star taken, no life lost, whatever was played before\n");
    return 0;
  }
  std::printf("FAIL\n");
  return 1;
}

}  // namespace app
