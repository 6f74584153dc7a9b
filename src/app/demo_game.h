// The watch demo's new game: the game a recorded playthrough starts from, put into a simulation
// whatever it ran before. The watch demo and the demo check start the demo through it.
#pragma once

#include "app/recording.h"
#include "core/world.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace app {

// Puts a new game of the recording (in English, with its lives) into the simulation: a fresh
// simulation over the world and the ROM view begins the game, the given one loads its state and
// takes its working copy of the area's solidity map. False after an error line when the new game
// fails, or when the state cannot be loaded.
bool startDemoGame(sim::Simulation& simulation, const world::World& world, const sim::RomView& rom,
                   const InputRecording& recording);

}  // namespace app
