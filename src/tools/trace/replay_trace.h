// The main-game replay of a trace folder: the first traced state is loaded, then every game step
// runs from its row's pad and the state after it is compared with the next row, with the step's
// sound requests (calls.jsonl), its sprite calls (a "--sprites" log) and, with a golden folder, its
// pictures and the game-over screen. Sub-games are settled from the trace's outcome rows; after a
// game ends the simulation is put back on the trace's state. It owns nothing beyond one run.
// Beside it, what every replay does with its inputs: the step rows read, a row loaded, a needed
// field and the pokes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/world.h"
#include "sim/game_state.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"
#include "tools/trace/replay_options.h"
#include "tools/trace/trace_logs.h"
#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace app {

// The files of a trace folder: its rows, the sound driver's calls, the Z80 RAM writes.
constexpr const char* kTraceStateFile = "state.jsonl";
constexpr const char* kTraceCallsFile = "calls.jsonl";
constexpr const char* kTraceZ80File = "z80.jsonl";

// A field of the game-over comparison and the width the console holds it at.
struct GameOverField {
  const char* name = "";
  int bits = 16;
};
// go_phase, go_timer, go_x, go_y, go_sx, go_sy, go_vx, go_vy, go_x2, go_y2, go_sx2, go_sy2,
// camera_x.
extern const std::array<GameOverField, 13> gameOverFields;

// The game-over fields of the state at one V-blank, each cut to its width (unsigned).
struct GameOverSample {
  std::array<uint64_t, 13> values{};
  static GameOverSample of(const sim::GameState& state);
};

// The reference sound requests of each step (from calls.jsonl) and how the steps compared.
struct SoundLog {
  std::vector<std::vector<SoundCommand>> steps;
  std::vector<int64_t> startFrames;
  size_t equal = 0;        // steps whose requests were equal
  size_t notCompared = 0;  // steps in which a sub-game was settled from the trace
  bool empty() const { return steps.empty(); }
};

// The reference sprite calls by frame (a "--sprites" log) and how the steps compared.
struct SpriteLog {
  std::map<int64_t, std::vector<TraceSpriteCall>> byFrame;
  size_t compared = 0;
  size_t equal = 0;
  std::string firstDifference;  // empty until one is found
  // "SPRITES: %zu of %zu steps' calls equal..." with its line end.
  std::string summary() const;
};

// "tune B effect 17 " ...; "(none)" for no request.
std::string formatSoundCalls(const std::vector<SoundCommand>& calls);
// " (X,Y fF FLAGS @ADDRESS)" for at most six calls from index `first`; " none" past the end.
std::string formatSpriteCalls(const std::vector<TraceSpriteCall>& calls, size_t first);

// The sounds of step `step` (rows[step] .. rows[step + 1]): the simulation's list is taken out and
// the extra requests appended, then compared with the log's list for the step. A step in which a
// sub-game was settled (the simulation's count differs from `resolvedBefore`) is counted as not
// compared. True, after the "SOUND DIVERGENCE" lines, when the lists differ.
bool compareSoundRequests(sim::Simulation& game, SoundLog& log, const std::vector<TraceRow>& rows,
                          size_t step, int64_t resolvedBefore,
                          const std::vector<SoundCommand>& extra);

// The sprite calls the simulation made in the step against the log's calls of the row's frame;
// a first difference is kept for the summary.
void compareSpriteCalls(const sim::Simulation& game, SpriteLog& log, int64_t frame);

// The replay; the exit status: 0 every step matched, 1 a difference, 2 an input missing or
// unusable, 3 the simulation stopped.
int replayTrace(const world::World& world, const sim::RomView& rom,
                const std::filesystem::path& folder, const ReplayOptions& options);

// What every replay does with its inputs; each false or nothing comes after its line, and the
// replay then ends with status 2.

// The "step" rows of the trace folder's state.jsonl that `choose` keeps (all when empty), in
// file order; nothing, after "no %s" (no file there), the line that says why the file cannot be
// read, or the line of its first malformed row.
std::optional<std::vector<TraceRow>> readStepRows(const std::filesystem::path& folder,
                                                  const RowChooser& choose = {});

// Loads a row into the state; false after "FILE:LINE: PROBLEM" when it cannot be loaded.
bool loadRow(const TraceRow& row, sim::GameState& state);

// A field the replay reads from the row without a default; nothing after "FILE:LINE: no \"NAME\"".
std::optional<int64_t> neededScalar(const TraceRow& row, const char* name);

// The pokes of the "--poke" text, those due at the first row dropped; false after the line of a
// bad text. Items skipped for want of two colons are named in one line on standard error, and so
// are the pokes that never fall due: those dropped, and those due only after the last row's frame
// (`lastFrame`), which are kept but can never apply.
bool pendingPokes(const std::string& text, int64_t firstFrame, std::vector<Fixture>& pokes,
                  int64_t lastFrame = INT64_MAX);

// Applies and drops the pokes due after a step whose next row has `frame`; false after "FIXTURE
// %06lX is not a field the port holds".
bool applyDuePokes(std::vector<Fixture>& pokes, int64_t frame, sim::GameState& state);

}  // namespace app
