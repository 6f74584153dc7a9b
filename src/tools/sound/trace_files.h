// The two files of a sound trace folder as the sound tools read them: the driver calls the game
// made (calls.jsonl) and the Z80 RAM writes its 68000 made (z80.jsonl). Both are read a line at a
// time, never held whole. Lines that are not JSON, or not of the expected kind, are skipped
// without a message; the values are untrusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "audio/sound_driver.h"

namespace app {

// One replayed row of calls.jsonl: a call of one of the driver's six entry points from outside
// the driver.
struct DriverCall {
  int64_t frame = 0;
  uint32_t address = 0;
  uint32_t d0 = 0;
  size_t line = 0;  // its line in calls.jsonl, from 1
};

// The driver's entry points as the game calls them.
using audio::kDriverEffect;
using audio::kDriverMusic;
using audio::kDriverResume;
using audio::kDriverSilence;
using audio::kDriverTick;
using audio::kDriverUpload;

// The rows of calls.jsonl that hold "frame", "addr" and "D0", call an entry point and return
// outside the driver (a row without "ret" counts as called from outside). Nothing after the line
// that says why the file cannot be read: "cannot open %s", "cannot read %s", "%s: not a regular
// file", "%s: too large, more than %llu bytes" or "%s:%zu: a line longer than %zu bytes".
std::optional<std::vector<DriverCall>> readDriverCalls(const std::filesystem::path& file);

// One Z80 RAM write: its frame, its address (below 2000h) and byte, and whether it was made by
// the upload of the Z80 program (then its frame is not compared).
struct Z80Write {
  int64_t frame = 0;
  uint16_t address = 0;
  uint8_t value = 0;
  bool upload = false;
  bool operator==(const Z80Write&) const = default;
};

// Calls visit with each write of z80.jsonl in order, as its lines are read: each line [frame,
// address, count, value] stands for count writes of the value's low count bytes, most significant
// first, at address + i (AND 1FFFh). A line with an address above 3FFFh, or a count above 8, adds
// nothing. False after the line that says why the file cannot be read (as `readDriverCalls`),
// which may come once some writes were visited.
bool forEachZ80Write(const std::filesystem::path& file,
                     const std::function<void(const Z80Write&)>& visit);

// True when the file can be walked (it is there, a regular file within the trace limit); false
// after the line that says why not. Reads no further than its first line.
bool traceFileReadable(const std::filesystem::path& file);

// How a replay counted the calls: one V-blank per tick, one call per request, silence or resume.
struct CallCounts {
  int vblanks = 0;
  int calls = 0;
};

// Acts on one call as the game's call did: the upload, a music or effect request, a tick of the
// driver (frame 0, 50 Hz), silence or resume. `uploading` is set for the length of the upload.
void replayCall(audio::SoundDriver& driver, const DriverCall& call, CallCounts& counts,
                bool& uploading);

}  // namespace app
