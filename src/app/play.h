// The interactive game: one call is one run of the program. `play` reads what the game needs
// beyond the world, starts SDL, opens the window and the sound, hands the game runner its seams
// and runs the main loop (the events, then one pass a presented frame) until the player or a
// script ends it; everything of the run is destroyed in a fixed order before it returns.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/data.h"
#include "core/run_files.h"

namespace app {

// The files a game run names before it starts, for the one check of what it writes: the data
// folder's files and the "--playback" recording it reads, the "--out" pictures, the "--video"
// folder's files and the per-user files under `userFolder` it writes.
RunFiles gameRunFiles(const std::filesystem::path& root, const std::string& out,
                      const std::filesystem::path& userFolder);

// The exit status: 0 after a normal run; 1 when SDL or the window cannot be started, no first
// picture can be composed, the game stopped under "--quit-after-frames", or a requested file of
// the run ("--out", "--video") could not be written; 2 when "--pads" or "--keys" cannot be read,
// or the ROM view, the graphics banks, the menu art or the playback recording cannot be loaded.
int play(Data& data, bool windowed, int quitAfterFrames, const std::string& out,
         const std::string& pads, int64_t codeMenuVBlank, const std::string& keys,
         const std::string& user, bool intro);

}  // namespace app
