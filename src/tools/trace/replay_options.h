// The options every replay is given: what main read from the command line, and the three picture
// composers as callbacks, so the replays draw exactly what the game draws without knowing Data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/scene.h"
#include "sim/simulation.h"

class RunFiles;

struct Data;

namespace app {

// The game picture (and a sub-game's picture) of a state with the sprite calls it shows.
using GameRenderer = std::function<std::optional<render::Frame>(
    const sim::GameState&, const std::vector<sim::Simulation::SpriteCall>&)>;
// One V-blank (the third argument) of a recorded screen.
using ScreenRenderer = std::function<std::optional<render::Frame>(
    const sim::GameState&, const sim::Simulation::Screen&, unsigned long)>;

struct ReplayOptions {
  bool verbose = false;           // "--verbose": a line for every matched step
  std::filesystem::path frames;   // "--frames": the golden folder; empty: no pictures
  bool portArt = false;           // "--port-art": the pictures carry the pad hints
  GameRenderer gameRenderer;      // empty: game pictures are not compared
  ScreenRenderer screenRenderer;  // empty: screen pictures are not compared
  std::string poke;               // "--poke": FRAME:ADDRESS:BYTES,...
  std::string sprites;            // "--sprites": the sprite log; empty: no sprite comparison
  GameRenderer subgameRenderer;   // empty: sub-game pictures are not compared
  // The run's checked files, through which the port pictures are written; not owned, null: none
  // are written.
  const RunFiles* files = nullptr;
};

// "--verbose": the line every replay prints for each step it matched with the trace (a main-game
// step, a sub-game frame, a menu V-blank, the new game), "frame %ld ok" naming the trace row the
// port's state equalled; nothing without `verbose`. A step that ends a game has none: the replay's
// PASS line names the game's end. Flushed at once, so a replay that ends by a
// crash has shown how far it came.
void reportMatched(bool verbose, int64_t frame);

// The three renderers over the data record (render::renderGameFrame, renderScreenFrame and
// renderSubgameFrame); the callbacks keep a pointer to `data`, which must outlive them.
void setReplayRenderers(ReplayOptions& options, Data& data);

}  // namespace app
