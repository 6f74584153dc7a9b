// The watch demo's new game. It owns nothing: a fresh simulation is made for the new game and
// dropped once its state is in the caller's.
#include "app/demo_game.h"

#include <memory>

#include "core/log.h"

namespace app {

bool startDemoGame(sim::Simulation& simulation, const world::World& world, const sim::RomView& rom,
                   const InputRecording& recording) {
  // The demo always plays in English, whatever language the recording was made in.
  auto fresh = std::make_unique<sim::Simulation>(world, rom);
  fresh->refresh_hz = 50;
  fresh->language = 0;
  // The recording's lives minus the two every game starts with are the extra lives (the lives
  // word wraps as the console's 16 bits do).
  if (!fresh->newGame(recording.lives - 2)) {
    logMessage(kLogError, "the demo's new game: %s", fresh->stopReason.c_str());
    return false;
  }
  simulation.cheats = 0;
  simulation.sounds.clear();
  if (!simulation.loadState(fresh->state())) return false;
  if (fresh->collision.size() == simulation.collision.size()) {
    simulation.collision = fresh->collision;
  }
  return true;
}

}  // namespace app
