// The trace folder's ROM-call log ("calls.jsonl") and the sprite log of "--sprites": readers that
// keep each line's number, and the sound requests of each game step taken from the calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/sound_driver.h"
#include "sim/simulation.h"

namespace app {

// The game's step start, as the calls log names it; the sound driver's entry points and code
// span are the driver's own.
inline constexpr uint32_t kStepStartCall = 0x000506;
using audio::kDriverEffect;
using audio::kDriverFirst;
using audio::kDriverLast;
using audio::kDriverMusic;
using audio::kDriverResume;
using audio::kDriverSilence;
using audio::kDriverTick;
using audio::kDriverUpload;

// One ROM call: its frame, the address called, D0 and the return address ("ret", 0 when absent).
struct TraceCall {
  int64_t frame = 0;
  uint64_t address = 0;
  uint64_t d0 = 0;
  uint64_t ret = 0;
  size_t line = 0;
  bool fromDriver() const { return ret >= kDriverFirst && ret <= kDriverLast; }
};

// How a reader treats rows that parse but are not of the format: the replays report them; the
// sound tools skip them without a word.
enum class LogRows { kReport, kSkip };

struct TraceCalls {
  bool opened = false;  // false: there is no file at the path
  std::vector<TraceCall> calls;
  // Why a file that is there cannot be read (see forEachTraceLine), or "file:line: what" of the
  // first malformed row (kReport only).
  std::string error;
  bool ok() const { return opened && error.empty(); }
};

// Reads calls.jsonl a line at a time. Lines that are not JSON are skipped (with the warning
// "%s:%zu: not JSON, skipped" under kReport), and so are rows that are not objects or lack "addr"
// or "D0". Under kReport a row whose "frame" is missing or not an integer, or whose "addr", "D0"
// or "ret" is not hexadecimal text of at most 16 digits, ends the reading with `error`; a file
// that is there but cannot be read ends it with `error` under both.
TraceCalls readTraceCalls(const std::filesystem::path& path, LogRows rows);

// The sound requests of each game step: a call to 000506h starts a step (its frame the step's
// start frame); 739A4h / 739A8h add music / an effect (D0 & FFFFh), 739B0h silence, 739B4h
// resume; calls before the first step start and calls from inside the driver add nothing.
struct SoundSteps {
  std::vector<std::vector<SoundCommand>> commands;
  std::vector<int64_t> startFrames;
};
SoundSteps soundSteps(const std::vector<TraceCall>& calls);

// One sprite call of the reference: x, y, frame, flags and the mapping address.
struct TraceSpriteCall {
  int64_t x = 0;
  int64_t y = 0;
  int64_t frame = 0;
  int64_t flags = 0;
  int64_t address = 0;
};

struct SpriteLogRead {
  bool opened = false;                                      // false: there is no file at the path
  std::map<int64_t, std::vector<TraceSpriteCall>> byFrame;  // rows of one frame added in order
  std::string error;
  bool ok() const { return opened && error.empty(); }
};

// Reads a sprite log a line at a time: {"frame": integer, "calls": [[x, y, frame, flags, "hex"],
// ...]} a line. Lines that are not JSON are skipped with the warning; a row of another shape ends
// the reading with `error` ("file:line: what"), and so does a file that is there but cannot be
// read (see forEachTraceLine).
SpriteLogRead readSpriteLog(const std::filesystem::path& path);

}  // namespace app
