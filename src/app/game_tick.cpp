// The game tick's order (see game_tick.h); it keeps no state of its own.
#include "app/game_tick.h"

#include "core/log.h"

namespace app {

bool runGameTick(sim::Simulation& game, int64_t& tickNumber, InputRecorder& recorder,
                 Playback* playback, const GameTickHooks& hooks) {
  GameTick tick;
  tick.screenBefore = game.screen_kind;
  tick.frontBefore = game.front;
  tick.kind = tickKind(game);
  tick.pad = hooks.pad(tick.frontBefore, tick.kind);

  ++tickNumber;
  game.step(tick.pad, tickNumber);
  recorder.tick(tick.kind, tick.pad);

  // A new game began in this tick.
  if (tick.frontBefore != 0 && tickKind(game) == 'S') {
    if (playback != nullptr) playback->beginGame(game.lives, tickNumber);
    recorder.begin(game.language, game.lives, tickNumber);
  }

  hooks.sounds();
  if (hooks.afterStep) hooks.afterStep(tick);

  if (!game.stopReason.empty()) {
    if (hooks.stopped) hooks.stopped();
    return false;
  }
  if (hooks.goingOn) hooks.goingOn();

  if (!game.endText.empty()) {
    logMessage(kLogInfo, "%s", game.endText.c_str());
    recorder.end(game.endText);
    if (hooks.beforeTitle) hooks.beforeTitle();
    game.goToTitle(false);
  }
  return true;
}

}  // namespace app
