// The random-input bot: plays a new game headless with pad bytes drawn from a seeded generator,
// optionally after the ticks of a given recording, and writes everything it played as an input
// recording. A seed replays the same game exactly, so a run that stops the simulation can be
// played again from its seed or its recording.
//
// The order of the generator's draws decides what a seed plays, so it is part of the recording
// format: the engine is the 32-bit Mersenne Twister and `uniform` keeps the low bits of its
// outputs, refusing values past the range, the same on every machine and library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>

#include "core/world.h"
#include "sim/rom_view.h"

namespace app {

// The bot's generator: an MT19937 engine and closed-range draws made from its outputs.
class BotRandom {
 public:
  explicit BotRandom(uint32_t seed) : engine_(seed) {}
  // A value in a .. b (a <= b): a range of one value takes no output; otherwise each attempt
  // keeps the low w bits of the next output (2^w the first power of two at least the range's
  // size) and attempts repeat while the value lies past the range.
  int32_t uniform(int32_t a, int32_t b);

 private:
  std::mt19937 engine_;
};

// The player: what it holds and where it walks, kept from tick to tick. `choosePad` gives the
// pad byte of one tick of the given kind ('G' a sub-game frame, 'W' a waiting screen, anything
// else a game step) and draws from the generator as the bot's rules say.
struct BotPlayer {
  uint8_t pad = 0;
  int32_t hold = 0;
  int32_t run = 0;
  bool rightward = true;

  uint8_t choosePad(char kind, BotRandom& random);
};

// "--bot SEED": plays the prefix recording (none when prefix is empty), then `ticks` ticks of
// drawn pads, recording to `out`, and prints the summary line. Status 0 when the ticks ran out or
// the game ended, 1 when the recording cannot be written (the run ends at the first line that
// fails, the file cut back to its last whole line), 2 for an unreadable prefix or one that
// does not fit, 3 when the new game fails or the simulation stops. `dataRoot` is where the world
// and the ROM tables were read (empty: nowhere on disk); the recording may not lie among them.
int runBot(const world::World& world, const sim::RomView& rom, uint32_t seed, int64_t ticks,
           int64_t language, const std::filesystem::path& out, const std::filesystem::path& prefix,
           const std::filesystem::path& dataRoot);

}  // namespace app
