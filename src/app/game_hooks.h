// The game hooks: everything the pause flow may do to the running game, as thirteen callbacks the
// game runner fills at start-up and moves into the pause flow. The pause flow never reads or
// writes the simulation itself; it asks and acts through these, on the main thread only.
#pragma once

#include <functional>

#include "app/settings.h"
#include "sim/game_state.h"
#include "ui/place.h"

namespace app {

struct GameHooks {
  // True exactly when the game may be saved now.
  std::function<bool()> canSave;
  // True when the game is past the front end (language menu, title and its pages, code menu).
  std::function<bool()> inGame;
  // The game's language number, 0 to 4.
  std::function<int()> language;
  // A copy of the running game state, as a save stores it.
  std::function<sim::GameState()> snapshot;
  // Makes the state the running game's; false when it cannot (its area is not in the world).
  std::function<bool(const sim::GameState&)> loadState;
  // Ends the running game and shows the title.
  std::function<void()> quitToTitle;
  // Ends the program after the current pass.
  std::function<void()> quitProgram;
  // The cheat bits: 1 infinite lives, 2 infinite energy, 4 freeze timers.
  std::function<void(unsigned)> setCheats;
  // Puts the hero at the place; false when that cannot be done.
  std::function<bool(const ui::Place&)> teleport;
  // Puts settings into force (full screen, CRT filter, bindings, volumes).
  std::function<void(const Settings&)> applySettings;
  // True while the watch demo runs.
  std::function<bool()> demoPlaying;
  // Starts the watch demo.
  std::function<void()> watchDemo;
  // Leaves the watch demo and shows the title.
  std::function<void()> leaveDemo;
};

}  // namespace app
