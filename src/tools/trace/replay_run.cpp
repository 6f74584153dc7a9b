// The whole-run replays (see replay_run.h): the whole-run rows, the set-up they share, the new-game
// check, the run from the pads, the recording played against the rows and the live run.
#include "tools/trace/replay_run.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "app/recording.h"
#include "core/files.h"
#include "sim/core_values.h"
#include "sim/simulation.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_subgame.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/subgame_specs.h"
#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace app {

namespace {

using sim::kGameOverScreen;
using sim::kLivesScreen;

// The game-over screen is left with Start held; it must end within this many V-blanks.
constexpr int kGameOverLimit = 2000;
// The lives screen takes Start only after its wait: a screen this long gets Start on V-blank
// length - kLivesStartBefore.
constexpr int32_t kLivesStartBefore = 71;

// The whole-run rows: main-game steps and rows of a known frame loop, the only rows kept. Nothing,
// after the line, when state.jsonl is not there or cannot be read, or holds a malformed row
// (status 2 either way).
std::optional<std::vector<TraceRow>> wholeRunRows(const std::filesystem::path& folder) {
  // A row with a pc is a sub-game row; it is kept only when loopOf finds its loop's descriptor. So
  // later code can treat every kept pc row as having a non-null descriptor.
  return readStepRows(folder, [](const TraceRow& row) {
    return !row.hasPc() || loopOf(row) != nullptr ? RowChoice::kKeep : RowChoice::kPass;
  });
}

// The extra lives of a new game with `lives` lives: lives - 2, wrapping as the 16-bit lives word
// of the new game does.
int64_t extraLives(int64_t lives) {
  // The subtraction is done in uint64_t so it is defined for every int64_t input. For example, 3
  // lives give 1 extra, and 0 lives give -2 after the cast back.
  return static_cast<int64_t>(static_cast<uint64_t>(lives) - 2);
}

// The common set-up of "--game" and "--live": the rows (at least two), a simulation on the first
// row's state with its area bound, the pokes, and the descriptor of a first row inside a loop.
struct Run {
  // At least two rows. Each step plays row i's pad and compares the result with row i + 1.
  std::vector<TraceRow> rows;
  // Held in an optional so setUp can build it in place once the rows have been read.
  std::optional<sim::Simulation> game;
  // The pending "--poke" fixtures; applyDuePokes applies them as their frames come due.
  std::vector<Fixture> pokes;
  // The descriptor of the sub-game loop last entered. The loop comparisons and takeTraceSubRam use
  // it; it stays null while the run has not yet met a known loop.
  const SubgameSpec* last = nullptr;
};
// Returns nothing on success and fills `run`; otherwise returns the status to exit with: 2 for
// unusable rows, state or pokes, and 3 for an area without a map.
std::optional<int> setUp(const world::World& world, const sim::RomView& rom,
                         const std::filesystem::path& folder, const std::string& poke, Run& run) {
  std::optional<std::vector<TraceRow>> rows = wholeRunRows(folder);
  if (!rows) return 2;
  // One row alone gives no pair to step between, so it is refused like a missing trace.
  if (rows->size() < 2) {
    std::printf("%s: no game steps\n", folder.c_str());
    return 2;
  }
  run.rows = std::move(*rows);
  run.game.emplace(world, rom);
  // The area is looked up only after the first row's state is loaded into the simulation, so the
  // lookup sees that row's state.
  if (!loadRow(run.rows.front(), *run.game)) return 2;
  if (!run.game->lookUpArea()) {
    std::printf("PARTIAL: an area without a map\n");
    return 3;
  }
  // The pokes are checked against the frame span from the first row to the last.
  if (!pendingPokes(poke, run.rows.front().frame(), run.pokes, run.rows.back().frame())) return 2;
  // Null unless the trace starts inside a known loop.
  run.last = loopOf(run.rows.front());
  return std::nullopt;
}

// The loop's differences, or the one text that says the replay has no descriptor for it.
std::vector<std::string> loopDiff(const sim::GameState& state, const SubgameSpec* spec,
                                  const TraceRow& row, const char* unknown) {
  // The single text is itself a difference, so a missing descriptor always counts as a divergence
  // and never as a match.
  if (spec == nullptr) return {unknown};
  return describeLoopDiff(state, *spec, row);
}

const char* sideName(bool inSubgame) {
  return inSubgame ? "a subgame" : "the main game";
}

}  // namespace

void printDivergence(const std::string& context, int64_t frame,
                     const std::vector<std::string>& differences) {
  std::printf("DIVERGENCE %s at frame %ld:\n", context.c_str(), frame);
  for (const std::string& difference : differences) std::printf("   %s\n", difference.c_str());
}

// The pad for V-blank `index` of a waiting screen `length` V-blanks long. Other screens get C on
// their last V-blank: length 3 gives C at index 2. A lives screen gets Start at length - 71:
// length 100 gives Start at index 29, and a length under 71 gets no Start at all.
uint8_t waitingScreenPad(bool livesScreen, int32_t length, int32_t index) {
  if (!livesScreen) return index == length - 1 ? sim::kPadC : 0;
  return length >= kLivesStartBefore && index == length - kLivesStartBefore ? sim::kPadStart : 0;
}

int replayNewGame(const world::World& world, const sim::RomView& rom,
                  const std::filesystem::path& folder, bool verbose) {
  // The reading stops at the first game step: nothing after it is read.
  std::optional<std::vector<TraceRow>> read = readStepRows(folder, [](const TraceRow& row) {
    // Pc rows before the first game step are passed over, so `read` holds at most one row.
    return row.hasPc() ? RowChoice::kPass : RowChoice::kKeepAndStop;
  });
  if (!read) return 2;
  if (read->empty()) {
    std::printf("no game step\n");
    return 2;
  }
  const TraceRow* row = &read->front();
  std::optional<int64_t> language = neededScalar(*row, "language");
  std::optional<int64_t> hz = neededScalar(*row, "refresh_hz");
  std::optional<int64_t> lives = neededScalar(*row, "lives");
  // All three values are needed before any simulation is built; a missing one ends with status 2.
  if (!language || !hz || !lives) return 2;
  sim::Simulation game(world, rom);
  game.language = *language;
  game.refresh_hz = *hz;
  // Language and refresh rate are set before newGame, so the new game starts with the trace's
  // values.
  if (!game.newGame(extraLives(*lives))) {
    std::printf("PARTIAL: the new game: %s\n", game.stopReason.c_str());
    return 3;
  }
  std::vector<std::string> differences = compareTraceState(game, *row, false);
  if (differences.empty()) {
    reportMatched(verbose, row->frame());
    std::printf("PASS: the port's new game equals the first game step at frame %ld\n",
                row->frame());
    return 0;
  }
  printDivergence("in the new game", row->frame(), differences);
  return 1;
}

// Each pass steps from row r with its pad and frame count and answers any waiting screens. It then
// applies cheat lives and due pokes and compares the result with row n, so only the pad drives the
// port.
int replayByPad(const world::World& world, const sim::RomView& rom,
                const std::filesystem::path& folder, const std::string& poke, bool verbose) {
  Run run;
  if (std::optional<int> status = setUp(world, rom, folder, poke, run)) return *status;
  sim::Simulation& game = *run.game;
  const std::vector<TraceRow>& rows = run.rows;
  size_t steps = 0;
  size_t subgameFrames = 0;
  size_t screenFrames = 0;
  std::string notes;

  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const TraceRow& r = rows[i];
    const TraceRow& n = rows[i + 1];
    auto partial = [&] {
      std::printf(
          "PARTIAL: stopped at frame %ld: %s; %zu steps, %zu subgame and %zu screen "
          "frames matched\n",
          r.frame(), game.stopReason.c_str(), steps, subgameFrames, screenFrames);
      return 3;
    };
    // The trace's side at r must be the port's side before the step, or the step would run the
    // wrong loop.
    const bool wasInSubgame = r.hasPc();
    if (wasInSubgame != (game.in_subgame != 0)) {
      std::printf("DIVERGENCE at frame %ld: the original runs %s, the port %s\n", r.frame(),
                  sideName(wasInSubgame), sideName(game.in_subgame != 0));
      return 1;
    }
    game.step(r.pad(), r.frameCount());
    if (!game.stopReason.empty()) return partial();

    // The waiting screens the step began, answered as the console's player answered them.
    int32_t panels = n.screenPanels();
    int32_t phases = n.screenPhases();
    // A screen that has been answered sets its count to zero. A second screen of the same kind
    // then has length 0 and is reported as a screen the original did not show.
    while (game.screen_kind != 0) {
      if (!game.stopReason.empty()) return partial();
      if (game.screen_kind == kGameOverScreen) {
        int count = 0;
        // Holding Start, each V-blank counts as a screen frame. The loop stops when the screen
        // ends, when the port stops, or after kGameOverLimit V-blanks.
        while (game.screen_kind != 0 && game.stopReason.empty() && count < kGameOverLimit) {
          game.step(sim::kPadStart, 0);
          screenFrames += 1;
          count += 1;
        }
        if (game.screen_kind != 0 || !game.stopReason.empty()) {
          std::printf("DIVERGENCE at frame %ld: the game over screen did not end\n", n.frame());
          return 1;
        }
        continue;
      }
      const bool lives = game.screen_kind == kLivesScreen;
      // For example, 4 panels give 3 V-blanks, with C on the third.
      const int32_t length = lives ? phases : panels - 1;
      if (length < 1) {
        std::printf(
            "DIVERGENCE at frame %ld: the port waits on a screen the original did not "
            "show\n",
            n.frame());
        return 1;
      }
      for (int32_t v = 0; v < length; ++v) {
        game.step(waitingScreenPad(lives, length, v), 0);
        screenFrames += 1;
        if (!game.stopReason.empty()) return partial();
      }
      (lives ? phases : panels) = 0;
    }

    // The extra life is granted only when the next row shows exactly one life more than the port
    // holds. The pad alone cannot say that the cheat was used.
    if (game.paused != 0 && game.cheat_left != 0) {
      std::optional<int64_t> lives = neededScalar(n, "lives");
      if (!lives) return 2;
      if (*lives == game.lives + 1) game.grantCheatLife();
    }
    // Pokes due by the next row's frame are applied after the step and its screens, and before the
    // comparison.
    if (!applyDuePokes(run.pokes, n.frame(), game)) return 2;

    // The game ended in this step. A new game is started with the next row's lives and compared
    // with that row. As the header says, no matched line is printed for it.
    if (!game.endText.empty()) {
      notes += "; " + game.endText + " at " + std::to_string(r.frame());
      std::optional<int64_t> lives = neededScalar(n, "lives");
      if (!lives) return 2;
      if (!game.newGame(extraLives(*lives))) return partial();
      std::vector<std::string> differences = compareTraceState(game, n, false);
      if (!differences.empty()) {
        printDivergence("in the new game", n.frame(), differences);
        return 1;
      }
      steps += 1;
    } else if (game.in_subgame != 0 && wasInSubgame) {
      std::vector<std::string> differences = loopDiff(game, run.last, n, "an unknown subgame");
      if (!differences.empty()) {
        printDivergence("in the subgame", n.frame(), differences);
        return 1;
      }
      reportMatched(verbose, n.frame());
      subgameFrames += 1;
    } else if (game.in_subgame != 0) {
      // If no descriptor is found, loopDiff returns a difference and the replay returns before the
      // notes line dereferences run.last.
      run.last = findSubgameSpec(game.mode);
      std::vector<std::string> differences = loopDiff(game, run.last, n, "an unknown subgame");
      if (!differences.empty()) {
        printDivergence("in the subgame's set-up", n.frame(), differences);
        return 1;
      }
      notes += std::string("; the ") + run.last->name + " at " + std::to_string(r.frame());
      reportMatched(verbose, n.frame());
      steps += 1;
    } else {
      // A row that returns from the sub-game counts as a sub-game frame; any other row counts as a
      // main-game step.
      std::vector<std::string> differences =
          compareTraceState(takeTraceSubRam(game, run.last, n), n, false);
      if (!differences.empty()) {
        printDivergence(wasInSubgame ? "after the subgame's return" : "in the main game", n.frame(),
                        differences);
        std::printf("%zu steps, %zu subgame and %zu screen frames matched\n", steps, subgameFrames,
                    screenFrames);
        return 1;
      }
      reportMatched(verbose, n.frame());
      (wasInSubgame ? subgameFrames : steps) += 1;
    }
  }
  std::printf("PASS: %zu steps, %zu subgame and %zu screen frames match by the pad alone%s\n",
              steps, subgameFrames, screenFrames, notes.c_str());
  return 0;
}

namespace {

// An input recording as the recording replay reads it: change lines in file order and the header
// values; the bounds of every recording reader apply.
struct RecordingLines {
  std::vector<RecordingChange> changes;
  // Used when the header has no lives line.
  int64_t lives = 2;
  int64_t language = 0;
  int64_t frameCount = 0;
  // The tick of an "end" line; without one, the last change line's tick ends the recording.
  std::optional<int64_t> end;
  // The text after the end line's second space: "end 1234 lost" gives "lost", and an end line with
  // fewer than two spaces gives an empty reason.
  std::string endReason;
};

// Nothing after one line naming the file (status 2), in the form the replay names its other
// inputs: "no %s" when nothing is there, the reader's own line when it cannot be read.
std::optional<RecordingLines> readRecordingLines(const std::filesystem::path& path) {
  RecordingLines read;
  bool refused = false;
  const FileLineWalk walk = forEachFileLine(
      path, kRecordingFileLimit, kRecordingFileLimit, [&](std::string_view view, size_t) {
        const std::string line(view);
        const RecordingLine parsed = parseRecordingLine(line);
        if (parsed.kind == RecordingLine::Kind::kChange) {
          read.changes.push_back(parsed.change);
          return true;
        }
        // Lines that are neither change lines nor keyed lines are passed over.
        if (parsed.kind != RecordingLine::Kind::kKeyed) return true;
        if (parsed.key == "end") {
          read.end = parsed.number;
          const size_t first = line.find(' ');
          const size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
          read.endReason = second == std::string::npos ? std::string() : line.substr(second + 1);
          return true;
        }
        // A refused header value stops the walk. `refused` records this so the function returns
        // nothing after the line naming the file has been printed.
        if (std::optional<std::string> problem =
                recordingHeaderProblem(parsed.key, parsed.number)) {
          std::printf("%s: %s\n", path.c_str(), problem->c_str());
          refused = true;
          return false;
        }
        // Keys that recordingHeaderProblem accepts but that are not read here are ignored.
        if (parsed.key == "lives") read.lives = parsed.number;
        if (parsed.key == "language") read.language = parsed.number;
        if (parsed.key == "frame_count") read.frameCount = parsed.number;
        return true;
      });
  if (walk.missing) {
    std::printf("no %s\n", path.c_str());
    return std::nullopt;
  }
  if (!walk.error.empty()) {
    std::printf("%s\n", walk.error.c_str());
    return std::nullopt;
  }
  if (refused) return std::nullopt;
  if (read.changes.empty()) {
    std::printf("%s: no ticks\n", path.c_str());
    return std::nullopt;
  }
  // This is the same last tick that replayRecording plays up to, so the length check bounds the
  // played span.
  const int64_t last = read.end.value_or(read.changes.back().tick);
  if (std::optional<std::string> problem =
          recordingLengthProblem(read.changes.front().tick, last)) {
    std::printf("%s: %s\n", path.c_str(), problem->c_str());
    return std::nullopt;
  }
  return read;
}

}  // namespace

// Plays the recording from a fresh new game. Before each non-'W' tick is stepped, the next trace
// row is compared with the port's state. A 'W' tick is stepped without a comparison.
int replayRecording(const world::World& world, const sim::RomView& rom,
                    const std::filesystem::path& folder, const std::filesystem::path& recording,
                    bool verbose) {
  std::optional<RecordingLines> lines = readRecordingLines(recording);
  if (!lines) return 2;
  std::optional<std::vector<TraceRow>> rows = wholeRunRows(folder);
  if (!rows) return 2;

  sim::Simulation game(world, rom);
  // The refresh rate is fixed at 50 rather than taken from the recording's header.
  game.refresh_hz = 50;
  game.language = lines->language;
  if (!game.newGame(extraLives(lines->lives))) {
    std::printf("PARTIAL: the new game: %s\n", game.stopReason.c_str());
    return 3;
  }

  const int64_t first = lines->changes.front().tick;
  const int64_t end = lines->end.value_or(lines->changes.back().tick);
  size_t steps = 0;
  size_t subgameFrames = 0;
  size_t screenFrames = 0;
  size_t next = 0;
  // Set on each sub-game tick; the main-game comparisons use it after a sub-game returns.
  const SubgameSpec* last = nullptr;
  // Ticks are played only within the recording, from its first change line's tick to its end,
  // so no line reaches further than the bounds allow.
  uint64_t played = 0;
  // Each change holds its pad from its own tick to the tick before the next change, clipped to the
  // end. For example, with changes at 10, 10 and 15 and an end at 20, the first change is skipped,
  // the second plays 10 to 14 and the third plays 15 to 20.
  for (size_t c = 0; c < lines->changes.size(); ++c) {
    const RecordingChange& change = lines->changes[c];
    int64_t to = end;
    if (c + 1 < lines->changes.size()) {
      if (lines->changes[c + 1].tick <= change.tick) continue;
      to = std::min(to, lines->changes[c + 1].tick - 1);
    }
    const int64_t from = std::max(change.tick, first);
    // A change past the end, or before the first tick, plays nothing.
    if (from > to) continue;
    for (int64_t t = from;; ++t) {
      // `played` counts across all changes, so the bound applies to the whole recording.
      if (++played > static_cast<uint64_t>(kMaxRecordingTicks)) {
        std::printf("%s: %lld ticks is too long a recording\n", recording.c_str(),
                    static_cast<long long>(played));
        return 2;
      }
      if (change.kind == 'W') {
        screenFrames += 1;
      } else {
        // A trace that runs out before the recording ends is a PASS, reported with the tick
        // reached.
        if (next == rows->size()) {
          std::printf("the trace ends at tick %lld of %lld (its last row, frame %ld)\n",
                      static_cast<long long>(t), static_cast<long long>(end),
                      rows->empty() ? 0L : rows->back().frame());
          std::printf("PASS: %zu steps, %zu subgame and %zu screen frames match the original's\n",
                      steps, subgameFrames, screenFrames);
          return 0;
        }
        // Each compared tick uses up the next row in order, whatever its frame number.
        const TraceRow& row = (*rows)[next++];
        const SubgameSpec* spec = loopOf(row);
        const bool subgameTick = change.kind == 'G';
        // wholeRunRows keeps a pc row only when it has a known loop. So once this check passes,
        // `spec` is non-null on a sub-game tick.
        if (row.hasPc() != subgameTick) {
          std::printf(
              "DIVERGENCE at tick %lld (frame %ld): the recording has %s, the original "
              "runs %s\n",
              static_cast<long long>(t), row.frame(),
              subgameTick ? "a subgame's frame" : "a game step", spec ? spec->name : "a game step");
          return 1;
        }
        std::vector<std::string> differences;
        if (subgameTick) {
          last = spec;
          differences = describeLoopDiff(game, *spec, row);
        } else {
          differences = compareTraceState(takeTraceSubRam(game, last, row), row, false);
        }
        if (!differences.empty()) {
          // snprintf cuts off a longer context to fit the 96 bytes.
          char context[96];
          std::snprintf(context, sizeof context, "before tick %lld (%s)", static_cast<long long>(t),
                        spec ? spec->name : "a game step");
          printDivergence(context, row.frame(), differences);
          std::printf("%zu steps, %zu subgame and %zu screen frames matched\n", steps,
                      subgameFrames, screenFrames);
          return 1;
        }
        reportMatched(verbose, row.frame());
        (subgameTick ? subgameFrames : steps) += 1;
      }
      // The tick number goes on from the recording's own, in wrapping arithmetic.
      const int64_t tick =
          static_cast<int64_t>(static_cast<uint64_t>(lines->frameCount) + static_cast<uint64_t>(t));
      // The step comes after the comparison, because each row is matched against the state before
      // its tick.
      game.step(change.pad, tick);
      if (!game.stopReason.empty()) {
        std::printf("PARTIAL: stopped at tick %lld: %s\n", static_cast<long long>(t),
                    game.stopReason.c_str());
        return 3;
      }
      // The loop ends here, not in its condition, so t never goes past `to`.
      if (t == to) break;
    }
  }
  std::printf(
      "PASS: %zu steps, %zu subgame and %zu screen frames match the original's (the "
      "recording: %lld ticks, %s)\n",
      steps, subgameFrames, screenFrames, static_cast<long long>(end), lines->endReason.c_str());
  return 0;
}

// Unlike replayByPad, gameFrame and stepSubgame are given the next row's screen counts. When a
// golden folder and a screen renderer are given, the screen, lives-screen and sub-game pictures
// are compared with the goldens.
int replayLive(const world::World& world, const sim::RomView& rom,
               const std::filesystem::path& folder, const std::string& poke,
               const ReplayOptions& options) {
  Run run;
  if (std::optional<int> status = setUp(world, rom, folder, poke, run)) return *status;
  sim::Simulation& game = *run.game;
  const std::vector<TraceRow>& rows = run.rows;
  size_t steps = 0;
  size_t subgameFrames = 0;
  int picturesEqual = 0;
  int picturesCompared = 0;  // every picture compared, sub-game pictures and screens alike
  std::string notes;
  SubgamePicture picture;
  // After a PASS line: how many pictures were compared, and no golden folder left unused.
  auto passed = [&] {
    // Without a golden folder a PASS is status 0; otherwise endWithPictures decides the status
    // from the count of pictures compared.
    if (options.frames.empty()) return 0;
    std::printf("PICTURES: %d compared with the goldens in %s\n", picturesCompared,
                options.frames.c_str());
    return endWithPictures(options.frames, picturesCompared, 0);
  };
  // The screens begun in a main-game step, as the main-game replay compares them.
  auto screensDiffer = [&](int64_t frame) {
    if (!options.screenRenderer || options.frames.empty() || game.screens.empty()) return false;
    // The count of equal screens is not kept; only a differing screen matters here.
    int equal = 0;
    return compareScreenGoldens(options, game, frame, equal, &picturesCompared);
  };

  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const TraceRow& r = rows[i];
    const TraceRow& n = rows[i + 1];
    const int64_t frame = n.frame();
    auto partial = [&] {
      std::printf("PARTIAL: stopped at frame %ld: %s; %zu steps and %zu subgame frames matched\n",
                  r.frame(), game.stopReason.c_str(), steps, subgameFrames);
      return 3;
    };
    auto differingPicture = [&] {
      std::printf("%zu steps and %zu subgame frames matched, %d pictures\n", steps, subgameFrames,
                  picturesEqual);
      return 1;
    };

    if (game.in_subgame != 0) {
      // The descriptor is looked up from the mode when the run starts inside a loop it has no
      // descriptor for.
      if (run.last == nullptr) run.last = findSubgameSpec(game.mode);
      // The picture is prepared before the step; the last argument tells prepareSubgamePicture
      // whether a sub-game frame has already matched.
      prepareSubgamePicture(picture, &options, game, r.frame(), subgameFrames != 0);
      const std::string result = game.stepSubgame(r.pad(), r.frameCount(), n.screenPhases());
      // Lives-screen goldens are compared only when the next row shows lives-screen phases and the
      // port has not stopped.
      if (options.screenRenderer && !options.frames.empty() && n.screenPhases() > 0 &&
          game.stopReason.empty()) {
        int livesEqual = 0;
        if (compareScreenGoldens(options, game, frame, livesEqual, &picturesCompared)) {
          return differingPicture();
        }
        if (livesEqual > 0) {
          notes += "; " + std::to_string(livesEqual) + " lives screen pictures equal at " +
                   std::to_string(frame);
        }
      }
      // A sub-game picture is compared only if one was prepared, the port did not stop, and the
      // loop's descriptor is known.
      if (!picture.base.empty() && game.stopReason.empty() && run.last) {
        if (compareSubgamePicture(options, *run.last, game, picture)) return differingPicture();
        picturesEqual += 1;
        picturesCompared += 1;
      }
      // Reset after every frame, so each frame's picture is prepared afresh.
      picture = SubgamePicture{};
      if (!game.stopReason.empty()) return partial();
      // A non-empty result means the port ended the sub-game in this step.
      if (!result.empty()) {
        // A next row still in a known loop means the original went on with the sub-game.
        if (loopOf(n) != nullptr) {
          std::printf("DIVERGENCE: the port ends the %s (%s) at frame %ld, the original goes on\n",
                      run.last ? run.last->name : "?", result.c_str(), r.frame());
          return 1;
        }
        game.resumeAfterSubgame(r.pad());
        if (!game.stopReason.empty()) return partial();
        notes +=
            ", " + result + " at " + std::to_string(r.frame()) + subgamePicturesText(picturesEqual);
        // The count of equal pictures is reported in the notes and restarted for each sub-game.
        picturesEqual = 0;
        subgameFrames += 1;
        // A game that ends on the sub-game's return is a PASS, reported before any comparison with
        // the next row.
        if (!game.endText.empty()) {
          std::printf("PASS: %zu steps and %zu subgame frames match%s; %s\n", steps, subgameFrames,
                      notes.c_str(), game.endText.c_str());
          return passed();
        }
        std::vector<std::string> differences =
            compareTraceState(takeTraceSubRam(game, run.last, n), n, false);
        if (!differences.empty()) {
          printDivergence("after the subgame's return", frame, differences);
          std::printf("%zu steps and %zu subgame frames matched\n", steps, subgameFrames);
          return 1;
        }
        reportMatched(options.verbose, frame);
        continue;
      }
      std::vector<std::string> differences =
          loopDiff(game, run.last, n, "a subgame the replay does not know");
      if (!differences.empty()) {
        printDivergence("in the subgame", frame, differences);
        std::printf("%zu steps and %zu subgame frames matched\n", steps, subgameFrames);
        return 1;
      }
      reportMatched(options.verbose, frame);
      subgameFrames += 1;
      continue;
    }

    // The port is in the main game, so a pc row here means the two sides differ.
    if (r.hasPc()) {
      std::printf(
          "DIVERGENCE at frame %ld: the original runs a subgame's loop, the port the main "
          "game\n",
          r.frame());
      return 1;
    }
    game.gameFrame(r.pad(), n.screenPanels(), n.screenPhases(), nullptr);
    if (!game.stopReason.empty()) return partial();
    if (!applyDuePokes(run.pokes, frame, game)) return 2;
    // A game that ends in this frame is a PASS before the next row is compared.
    if (!game.endText.empty()) {
      std::printf("PASS: %zu steps and %zu subgame frames match%s; %s at frame %ld\n", steps,
                  subgameFrames, notes.c_str(), game.endText.c_str(), r.frame());
      return passed();
    }
    if (game.in_subgame != 0) {
      run.last = findSubgameSpec(game.mode);
      std::vector<std::string> differences =
          loopDiff(game, run.last, n, "a subgame the replay does not know");
      if (!differences.empty()) {
        printDivergence("in the subgame's set-up", frame, differences);
        std::printf("%zu steps matched\n", steps);
        return 1;
      }
      notes += std::string("; the ") + run.last->name + " set up at " + std::to_string(r.frame());
      reportMatched(options.verbose, frame);
      steps += 1;
      // Screens begun in the step are compared only after the state has matched.
      if (screensDiffer(frame)) return differingPicture();
      continue;
    }
    std::vector<std::string> differences =
        compareTraceState(takeTraceSubRam(game, run.last, n), n, false);
    if (!differences.empty()) {
      printDivergence("in the main game", frame, differences);
      std::printf("%zu steps and %zu subgame frames matched\n", steps, subgameFrames);
      return 1;
    }
    reportMatched(options.verbose, frame);
    steps += 1;
    if (screensDiffer(frame)) return differingPicture();
  }
  std::printf("PASS: %zu steps and %zu subgame frames match%s%s\n", steps, subgameFrames,
              notes.c_str(), subgamePicturesText(picturesEqual).c_str());
  return passed();
}

}  // namespace app
