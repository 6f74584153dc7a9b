// The main-game replay of a trace folder (see replay_trace.h): the step rows and the sub-game
// outcomes, the sound and sprite logs, the walk over the steps with its state, sound, sprite and
// picture checks, the end of a game with its game-over screen, and the report.
#include "tools/trace/replay_trace.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/output_folder.h"
#include "sim/state_fields.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/trace_file.h"
#include "tools/trace/trace_state.h"

namespace app {

// Each sample's values follow this order. GameOverSample::of masks each field to its bit width;
// for example, a go_timer of -2 reads 0xFFFE.
const std::array<GameOverField, 13> gameOverFields = {{
    {"go_phase", 16},
    {"go_timer", 16},
    {"go_x", 32},
    {"go_y", 32},
    {"go_sx", 32},
    {"go_sy", 32},
    {"go_vx", 32},
    {"go_vy", 32},
    {"go_x2", 16},
    {"go_y2", 16},
    {"go_sx2", 16},
    {"go_sy2", 16},
    {"camera_x", 16},
}};

// The sound requests the end of a game makes beyond the step's own: the game-over music, the
// title's music and the effect of the screen's end.
static const std::vector<SoundCommand> kGameOverSounds = {{0, 11}, {0, 13}, {1, 23}};

// A name missing from the state field table reads 0. A width of 64 or more keeps every bit, which
// avoids an undefined full-width shift.
GameOverSample GameOverSample::of(const sim::GameState& state) {
  GameOverSample sample;
  for (size_t i = 0; i < gameOverFields.size(); ++i) {
    const sim::StateField* field = sim::findStateField(gameOverFields[i].name);
    const uint64_t value = field ? static_cast<uint64_t>(field->scalarIn(state)) : 0;
    const uint64_t mask =
        gameOverFields[i].bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << gameOverFields[i].bits) - 1;
    sample.values[i] = value & mask;
  }
  return sample;
}

// The line reports equal out of compared steps, and the first difference recorded by
// compareSpriteCalls, if any.
std::string SpriteLog::summary() const {
  char text[160];
  std::snprintf(text, sizeof text, "SPRITES: %zu of %zu steps' calls equal", equal, compared);
  std::string line = text;
  if (!firstDifference.empty()) line += "; first difference at " + firstDifference;
  return line + "\n";
}

// Kinds 0 to 3 are named and any other kind prints "?"; numbers are in hex, each followed by a
// space. For example, {1, 23} prints "effect 17 ".
std::string formatSoundCalls(const std::vector<SoundCommand>& calls) {
  static const char* const kNames[] = {"tune", "effect", "pause", "resume"};
  if (calls.empty()) return "(none)";
  std::string text;
  for (const SoundCommand& call : calls) {
    char item[48];
    const char* name = call.kind < 4 ? kNames[call.kind] : "?";
    std::snprintf(item, sizeof item, "%s %X ", name, static_cast<unsigned>(call.number));
    text += item;
  }
  return text;
}

// Shows at most six calls from `first`, the index of the first difference. " none" means the list
// ends there, for example when one side has fewer calls.
std::string formatSpriteCalls(const std::vector<TraceSpriteCall>& calls, size_t first) {
  if (first >= calls.size()) return " none";
  std::string text;
  for (size_t i = first; i < calls.size() && i < first + 6; ++i) {
    const TraceSpriteCall& c = calls[i];
    char item[128];
    std::snprintf(item, sizeof item, " (%lX,%lX f%lX %lX @%06lX)", static_cast<unsigned long>(c.x),
                  static_cast<unsigned long>(c.y), static_cast<unsigned long>(c.frame),
                  static_cast<unsigned long>(c.flags), static_cast<unsigned long>(c.address));
    text += item;
  }
  return text;
}

// The port's requests are taken and cleared on every step, even when they are not compared, so
// each step starts empty. Steps in which a sub-game resolved are counted as not compared.
// Otherwise kind and number must match in order. The result is true only after a divergence is
// printed.
bool compareSoundRequests(sim::Simulation& game, SoundLog& log, const std::vector<TraceRow>& rows,
                          size_t step, int64_t resolvedBefore,
                          const std::vector<SoundCommand>& extra) {
  std::vector<SoundCommand> port = std::move(game.sounds);
  game.sounds.clear();
  port.insert(port.end(), extra.begin(), extra.end());
  if (log.empty()) return false;
  if (game.resolvedSubgames != resolvedBefore) {
    log.notCompared += 1;
    return false;
  }
  // Indexed by the row index: replayTrace keeps the log only when it holds at least one entry per
  // row.
  const std::vector<SoundCommand>& original = log.steps[step];
  const bool same = original.size() == port.size() &&
                    std::equal(original.begin(), original.end(), port.begin(),
                               [](const SoundCommand& a, const SoundCommand& b) {
                                 return a.kind == b.kind && a.number == b.number;
                               });
  if (same) {
    log.equal += 1;
    return false;
  }
  std::printf("SOUND DIVERGENCE at frame %ld (step %zu):\n   original: %s\n   port:     %s\n",
              rows[step].frame(), step + 1, formatSoundCalls(original).c_str(),
              formatSoundCalls(port).c_str());
  return true;
}

// Never fails the replay. It counts equal steps and records only the first difference. A frame
// with no logged calls is compared with an empty list, and the address (tag) is not part of the
// match.
void compareSpriteCalls(const sim::Simulation& game, SpriteLog& log, int64_t frame) {
  log.compared += 1;
  static const std::vector<TraceSpriteCall> kNone;
  auto found = log.byFrame.find(frame);
  const std::vector<TraceSpriteCall>& original = found == log.byFrame.end() ? kNone : found->second;
  std::vector<TraceSpriteCall> port;
  port.reserve(game.tickSpriteCalls.size());
  for (const sim::Simulation::SpriteCall& call : game.tickSpriteCalls) {
    port.push_back({call.x, call.y, call.frame, call.flags,
                    static_cast<int64_t>(static_cast<uint32_t>(call.tag))});
  }
  size_t k = 0;
  while (k < original.size() && k < port.size() && original[k].x == port[k].x &&
         original[k].y == port[k].y && original[k].frame == port[k].frame &&
         original[k].flags == port[k].flags) {
    ++k;
  }
  if (k == original.size() && k == port.size()) {
    log.equal += 1;
    return;
  }
  if (log.firstDifference.empty()) {
    log.firstDifference = "frame " + std::to_string(frame) + " call " + std::to_string(k) +
                          ": original" + formatSpriteCalls(original, k) + "; port" +
                          formatSpriteCalls(port, k);
  }
}

// A missing file or a read error is printed and gives nullopt; the caller maps that to exit status
// 2.
std::optional<std::vector<TraceRow>> readStepRows(const std::filesystem::path& folder,
                                                  const RowChooser& choose) {
  const std::filesystem::path path = folder / kTraceStateFile;
  TraceRows read = readTraceRows(path, choose);
  if (!read.opened) {
    std::printf("no %s\n", path.c_str());
    return std::nullopt;
  }
  if (!read.error.empty()) {
    std::printf("%s\n", read.error.c_str());
    return std::nullopt;
  }
  return std::move(read.steps);
}

// When loadProblem objects, the reason is printed with the row's place and the state is left
// untouched.
bool loadRow(const TraceRow& row, sim::GameState& state) {
  const std::string problem = loadProblem(row);
  if (!problem.empty()) {
    std::printf("%s: %s\n", row.where().c_str(), problem.c_str());
    return false;
  }
  loadTraceState(row, state);
  return true;
}

std::optional<int64_t> neededScalar(const TraceRow& row, const char* name) {
  std::optional<int64_t> value = row.scalar(name);
  if (!value) std::printf("%s: no \"%s\"\n", row.where().c_str(), name);
  return value;
}

// Skipped pokes only warn on stderr; a parse error fails. A poke is listed as never due unless it
// is not yet due at the first frame but due by the last. Pokes due at the first frame are then
// removed, so none of them ever applies.
bool pendingPokes(const std::string& text, int64_t firstFrame, std::vector<Fixture>& pokes,
                  int64_t lastFrame) {
  std::string error;
  std::vector<std::string> skipped;
  pokes = parsePokes(text, error, &skipped);
  if (!skipped.empty()) std::fprintf(stderr, "%s\n", skippedPokesLine(skipped).c_str());
  if (!error.empty()) {
    std::printf("%s\n", error.c_str());
    return false;
  }
  // A poke due at the first row comes before any step; one due only after the last row's frame
  // comes after the last. Either would be passed over without a word.
  std::string never;
  size_t neverCount = 0;
  for (const Fixture& poke : pokes) {
    if (!pokeDue(poke, firstFrame) && pokeDue(poke, lastFrame)) continue;
    std::string bytes;
    for (uint8_t byte : poke.bytes) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02X", byte);
      bytes += pair;
    }
    char item[64];
    // Each unused poke is listed as "frame:address:bytes", with the address as six hex digits.
    std::snprintf(item, sizeof item, "%s\"%" PRId64 ":%06" PRIX64 ":", neverCount == 0 ? "" : ", ",
                  poke.frame, poke.address);
    never += item + bytes + "\"";
    neverCount += 1;
  }
  if (neverCount > 0) {
    std::fprintf(stderr,
                 "--poke: %s never %s due (the trace's steps run from frame %" PRId64 " to %" PRId64
                 ")\n",
                 never.c_str(), neverCount == 1 ? "falls" : "fall", firstFrame, lastFrame);
  }
  std::erase_if(pokes, [&](const Fixture& poke) { return pokeDue(poke, firstFrame); });
  return true;
}

// Each due poke is applied once and then removed. A poke that names no field the state holds stops
// the replay; replayTrace returns 2 for it.
bool applyDuePokes(std::vector<Fixture>& pokes, int64_t frame, sim::GameState& state) {
  for (auto it = pokes.begin(); it != pokes.end();) {
    if (!pokeDue(*it, frame)) {
      ++it;
      continue;
    }
    if (!applyFixture(*it, state)) {
      std::printf("FIXTURE %06lX is not a field the port holds\n",
                  static_cast<unsigned long>(it->address));
      return false;
    }
    it = pokes.erase(it);
  }
  return true;
}

namespace {

// The game-over screen the simulation just began, played over the console's pads from
// gameover.json and compared with the "gameover_" goldens. True when it failed (a line said why).
// A gameover.json that exists but cannot be used fails too: its check was asked for.
bool compareGameOver(const ReplayOptions& options, sim::Simulation& game, int& picturesEqual) {
  // gameover.json must hold an integer array "pads". Each entry keeps only its low byte, so 0x1C0
  // plays as 0xC0.
  const std::filesystem::path path = options.frames / "gameover.json";
  nlohmann::json file = readGoldenJson(path);
  std::vector<uint8_t> pads;
  bool usable = file.is_object() && file.contains("pads") && file["pads"].is_array();
  if (usable) {
    for (const nlohmann::json& pad : file["pads"]) {
      if (!pad.is_number_integer()) {
        usable = false;
        break;
      }
      pads.push_back(static_cast<uint8_t>(pad.get<int64_t>() & 0xFF));
    }
  }
  if (!usable) {
    std::printf("GAME OVER: %s is not an object with the screen's \"pads\"\n", path.c_str());
    return true;
  }

  std::vector<GameOverSample> samples;
  // The callback samples the state after every frame. The port passes only when the screen ends
  // after exactly as many frames as there are pads.
  const bool ended = game.replayGameOver(
      pads, [&](unsigned long) { samples.push_back(GameOverSample::of(game.state())); });
  if (!ended || samples.size() != pads.size()) {
    std::printf("GAME OVER DIFFERS: the original's screen ran %zu frames, the port's %zu%s\n",
                pads.size(), samples.size(), ended ? "" : " without ending");
    return true;
  }

  for (const std::string& base : goldenBaseNames(options.frames, "gameover_")) {
    nlohmann::json golden = readGoldenJson(options.frames / (base + ".json"));
    int64_t panels = 0;
    if (golden.is_object() && golden.contains("panels") && golden["panels"].is_number_integer()) {
      panels = golden["panels"].get<int64_t>();
    }
    // panels is the number of frames a golden shows. It must be at least 2 because both sample at
    // - 2 and screen frame at - 2 may be read.
    if (panels < 2 || panels > static_cast<int64_t>(samples.size())) {
      std::printf("GAME OVER %s: the golden counts %ld frames, the port ran %zu\n", base.c_str(),
                  panels, samples.size());
      return true;
    }
    const nlohmann::json* state = nullptr;
    if (golden.contains("state")) state = &golden["state"];
    if (state && !state->is_object()) {
      std::printf("GAME OVER %s: its \"state\" is not an object\n", base.c_str());
      return true;
    }
    const sim::Simulation::Screen* screen = game.screens.empty() ? nullptr : &game.screens.back();
    const size_t at = static_cast<size_t>(panels);
    const bool drawnLate =
        screen && at - 1 < screen->frames.size() && !screen->frames[at - 1].empty();
    for (size_t i = 0; i < gameOverFields.size(); ++i) {
      const char* name = gameOverFields[i].name;
      // An absent value compares as all ones. Every width here is at most 32 bits, so a field
      // missing from "state", or a golden without "state", always differs.
      uint64_t original = static_cast<uint64_t>(int64_t{-1});
      if (state && state->contains(name)) {
        const nlohmann::json& value = (*state)[name];
        if (!value.is_number_integer()) {
          std::printf("GAME OVER %s: its \"state\" holds %s as no integer\n", base.c_str(), name);
          return true;
        }
        original = static_cast<uint64_t>(value.get<int64_t>());
      }
      const bool camera = std::string_view(name) == "camera_x";
      // The sample after frame `panels` is used. camera_x is taken one frame earlier when the
      // screen drew that frame late. For example, panels 5 reads sample 4, and sample 3 for the
      // camera.
      const uint64_t port = samples[camera && drawnLate ? at - 2 : at - 1].values[i];
      if (port != original) {
        std::printf("GAME OVER DIFFERS at %s (after frame %ld): %s port %llX, original %llX\n",
                    base.c_str(), panels - 1, name, static_cast<unsigned long long>(port),
                    static_cast<unsigned long long>(original));
        return true;
      }
    }
    std::optional<render::Frame> picture;
    // Without a screen the picture stays empty, and compareGolden judges that.
    if (screen) picture = options.screenRenderer(game.state(), *screen, at - 2);
    if (compareGolden(options, base, picture)) return true;
    picturesEqual += 1;
  }
  return false;
}

}  // namespace

int replayTrace(const world::World& world, const sim::RomView& rom,
                const std::filesystem::path& folder, const ReplayOptions& options) {
  // Reading the inputs: the game steps and the sub-game outcomes; other frame loops' rows are not
  // kept.
  std::optional<std::vector<TraceRow>> steps = readStepRows(folder, [](const TraceRow& row) {
    // Only game steps (rows without a pc) and sub-game outcome rows are kept; rows of other loops
    // are passed over while reading.
    return !row.hasPc() || row.pc() == kOutcomePc ? RowChoice::kKeep : RowChoice::kPass;
  });
  if (!steps) return 2;
  std::vector<TraceRow> rows;
  std::map<size_t, sim::GameState> outcomes;
  for (TraceRow& row : *steps) {
    if (!row.hasPc()) {
      rows.push_back(std::move(row));
    } else if (row.pc() == kOutcomePc && !rows.empty()) {
      sim::GameState outcome;
      if (!loadRow(row, outcome)) return 2;
      outcomes[rows.size() - 1] = std::move(outcome);
    }
  }
  steps.reset();
  // At least two steps are needed because each step is checked against the row after it.
  if (rows.size() < 2) {
    std::printf("%s: no game steps\n", folder.c_str());
    return 2;
  }

  const TraceRow& first = rows.front();
  sim::Simulation game(world, rom);
  if (!loadRow(first, game)) return 2;
  if (!game.lookUpArea()) {
    std::printf("PARTIAL: stopped at frame %ld: an area without a map; 0 steps matched\n",
                first.frame());
    return 3;
  }

  std::vector<Fixture> pokes;
  // Pokes due at the first frame are dropped here, so they never apply.
  if (!pendingPokes(options.poke, first.frame(), pokes, rows.back().frame())) return 2;

  SpriteLog sprites;
  const bool spriteCheck = !options.sprites.empty();
  if (spriteCheck) {
    SpriteLogRead log = readSpriteLog(options.sprites);
    if (!log.opened) {
      std::printf("no %s\n", options.sprites.c_str());
      return 2;
    }
    if (!log.error.empty()) {
      std::printf("%s\n", log.error.c_str());
      return 2;
    }
    sprites.byFrame = std::move(log.byFrame);
  }

  SoundLog sounds;
  {
    TraceCalls calls = readTraceCalls(folder / kTraceCallsFile, LogRows::kReport);
    if (!calls.error.empty()) {
      std::printf("%s\n", calls.error.c_str());
      return 2;
    }
    SoundSteps steps = soundSteps(calls.calls);
    sounds.steps = std::move(steps.commands);
    sounds.startFrames = std::move(steps.startFrames);
    // A sound log with fewer entries than rows, or one starting at another frame, is dropped, and
    // sounds then go uncompared.
    if (!sounds.empty() &&
        (sounds.steps.size() < rows.size() || sounds.startFrames.front() != first.frame())) {
      std::printf("(the run's sound log does not follow its steps: not compared)\n");
      sounds = SoundLog{};
    }
  }

  size_t matched = 0;
  int picturesEqual = 0;
  int picturesCompared = 0;  // equal, or differing under portArt
  bool gameOverChecked = false;
  std::string notes;
  const bool goldens = !options.frames.empty();

  // Iteration i plays row i's pad and checks the result against row i + 1.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const TraceRow& row = rows[i];
    const TraceRow& next = rows[i + 1];
    const int64_t resolvedBefore = game.resolvedSubgames;

    // The outcome of a sub-game settled in this step: the trace's outcome row, else the next row.
    std::optional<sim::GameState> nextState;
    auto outcome = outcomes.find(i);
    // The simulation asks for an outcome only when a sub-game settles. The outcome row wins;
    // otherwise the next row's state is loaded once, on first use.
    auto hook = [&]() -> const sim::GameState* {
      if (outcome != outcomes.end()) return &outcome->second;
      if (!nextState) {
        nextState.emplace();
        loadTraceState(next, *nextState);
      }
      return &*nextState;
    };
    game.gameFrame(row.pad(), next.screenPanels(), next.screenPhases(), hook);
    // The hook captures this iteration's locals by reference, so it must not outlive the step.
    game.outcomeHook = nullptr;  // it refers to this step's rows

    if (!game.stopReason.empty()) {
      if (spriteCheck) std::fputs(sprites.summary().c_str(), stdout);
      std::printf("PARTIAL: stopped at frame %ld: %s; %zu steps matched\n", row.frame(),
                  game.stopReason.c_str(), matched);
      return 3;
    }

    // Pokes due at the next row's frame go in before the comparisons, so the compared state
    // includes them.
    if (!applyDuePokes(pokes, next.frame(), game)) return 2;

    if (!game.endText.empty()) {
      // The end of a game: its game-over screen, then the next game must begin at the first state.
      const bool gameOver = game.endText == "game over";
      if (gameOver && goldens && options.screenRenderer &&
          setEntryAt(options.frames / "gameover.json") != SetEntry::kNone) {
        const int before = picturesEqual;
        // compareGameOver counts its equal pictures in picturesEqual, and the increase is added to
        // picturesCompared.
        if (compareGameOver(options, game, picturesEqual)) return 1;
        picturesCompared += picturesEqual - before;
        gameOverChecked = true;
      }
      // A new game must start with the trace's first state, compared against the next row.
      sim::GameState fresh;
      loadTraceState(first, fresh);
      std::vector<std::string> differences = compareTraceState(fresh, next, true);
      if (!differences.empty()) {
        std::printf("DIVERGENCE: the new game at frame %ld differs from the first: %s\n",
                    next.frame(), differences.front().c_str());
        return 1;
      }
      notes += "; " + game.endText + " at " + std::to_string(row.frame());
      // The game-over screen's own requests are appended to the port's before the sound
      // comparison.
      if (compareSoundRequests(game, sounds, rows, i, resolvedBefore,
                               gameOver ? kGameOverSounds : std::vector<SoundCommand>{})) {
        return 1;
      }
      // The simulation restarts from the next row so the following step begins from the trace. The
      // area lookup's result is not checked here.
      if (!loadRow(next, game)) return 2;
      game.lookUpArea();
      matched += 1;
      continue;
    }

    // When paused with cheat lives left, the cheat life is granted only if the next row shows
    // exactly one more life than the port.
    if (game.paused != 0 && game.cheat_left != 0) {
      std::optional<int64_t> lives = neededScalar(next, "lives");
      if (!lives) return 2;
      if (*lives == game.lives + 1) game.grantCheatLife();
    }

    if (compareSoundRequests(game, sounds, rows, i, resolvedBefore, {})) return 1;

    std::vector<std::string> differences = compareTraceState(game, next, false);
    if (!differences.empty()) {
      std::printf("DIVERGENCE at frame %ld (step %zu), pad %02X:\n", next.frame(), i + 1,
                  static_cast<unsigned>(row.pad()));
      if (spriteCheck) std::fputs(sprites.summary().c_str(), stdout);
      for (const std::string& difference : differences) std::printf("   %s\n", difference.c_str());
      std::printf("%zu steps matched\n", matched);
      return 1;
    }

    // Sprite calls are checked only after the state matched; a difference here never ends the
    // replay.
    if (spriteCheck) compareSpriteCalls(game, sprites, row.frame());
    reportMatched(options.verbose, next.frame());
    matched += 1;

    // A non-zero result from compareRowPicture fails the replay.
    if (goldens && options.gameRenderer &&
        compareRowPicture(options, game, next.frame(), picturesEqual, &picturesCompared) != 0) {
      return 1;
    }
    if (goldens && options.screenRenderer && !game.screens.empty() &&
        compareScreenGoldens(options, game, next.frame(), picturesEqual, &picturesCompared)) {
      return 1;
    }
  }

  if (spriteCheck) std::fputs(sprites.summary().c_str(), stdout);
  if (!sounds.empty()) {
    std::printf("SOUND: %zu steps' requests equal (%zu with a subgame not compared)\n",
                sounds.equal, sounds.notCompared);
  }
  std::printf("PASS: %zu steps match (%zu fields)", matched, sim::kMirroredFieldCount);
  if (goldens) std::printf(", %d frames equal", picturesEqual);
  std::printf("%s\n", notes.c_str());
  // The count passed to endWithPictures adds one for the game-over check on top of the compared
  // pictures.
  return endWithPictures(options.frames, picturesCompared + (gameOverChecked ? 1 : 0), 0);
}

}  // namespace app
