// The sound tools: headless modes that exercise the sound engine without an audio device. The WAV
// render plays one tune (with effects and pauses at given steps) into a WAV file; the sound check
// replays the driver calls of a sound trace folder through the driver model and compares every
// Z80 RAM write with the writes recorded on the console; the Z80 trace replays the same calls with
// the Z80 program running and writes what goes into it and what it writes to the FM chip.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/options.h"
#include "app/sound_driver_file.h"

namespace app {

// The longest render: the most stereo frames of 16 bits whose WAV file sizes fit 32 bits, at
// 48000 Hz about 22,369 seconds. The samples go to the file a step at a time as they are made.
inline constexpr int kSoundWavRate = 48000;
inline constexpr int64_t kMostWavFrames = (int64_t{0xFFFFFFFF} - 36) / 4;

// Renders the tune for that many seconds into a WAV file, applying each effect at its step (one
// step is 965 frames at 48000 Hz, about a video frame; -1 pauses, -2 resumes). 0 after its line
// on standard output; 1 when the file cannot be written; 2 without a driver, or when the seconds
// are not a number from 0 to the longest render (then no file is written).
int soundWav(const std::filesystem::path& root, const std::filesystem::path& output, int tune,
             const std::vector<EffectAt>& effects, double seconds);

// Replays folder/calls.jsonl through the driver model and compares its Z80 RAM writes with
// folder/z80.jsonl as both are made, each file read a line at a time. 0 when they are equal, 1
// when they differ (the first differing frame listed, at most 256 writes of it from each side with
// the count of the rest), 2 when the driver or a trace file is missing or cannot be read.
int checkSound(const std::filesystem::path& root, const std::filesystem::path& folder);

// Replays folder/calls.jsonl through the driver model and the Z80 program, writing z80_in.txt (the
// Z80 RAM writes, resets and the end, by T-state) and ym_port.txt (the FM chip writes) in the
// output folder. 0 when written; 1 when a write fails (the run stops there); 2 when the output
// folder is empty, the driver or calls.jsonl is missing or unreadable, the trace reaches further
// than the longest recording (2^24 V-blanks) past its first row (the first row: past frame 0) or
// beyond the T-state clock (then nothing is written), or an output file cannot be opened. The
// files take their places only once both are whole, so a run that fails leaves the folder's files
// as they were.
int z80Trace(const std::filesystem::path& root, const std::filesystem::path& folder,
             const std::filesystem::path& output);

}  // namespace app
