// Animation steps that work on bytes alone, so the renderers can run them on a copy of the state:
// the compiled-in animation scripts and the bound area's animated blocks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/world.h"
#include "sim/game_state.h"

namespace sim {

// One V-blank of a compiled-in animation script on the 6-byte state record {frame, countdown,
// index} at `offset` of `array`. A script is {delay, loop index, frame numbers..., -1} with its
// number of entries (the -1 included). A record that does not lie inside the array is left alone.
void stepScript(Bytes& array, size_t offset, const int64_t* script, size_t entries);

// One V-blank of the area's animated blocks on 8-byte records {tile word, countdown, index,
// spare}, record i for the area's animation i. False, with nothing changed, when the bytes hold
// fewer records than the area has animations; false, with the records before it stepped, at an
// animation whose loop index names no frame.
bool stepBlockAnimations(Bytes& bytes, const world::Area& area);

}  // namespace sim
