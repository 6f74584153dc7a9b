// The trace recorder: one simulation stepped in the game runner's tick order (runGameTick), its
// own sound driver fed with each tick's sound commands, and the trace files written as the ticks
// go. Every trace file is written through a file writer and takes its place only when the run
// succeeds, so a trace folder never holds a half-written trace: a run stopped by a signal, and a
// run that fails in any way, leave the old files. The input recording alone is written straight
// into its file. The recorder owns the simulation, the driver, the input
// recorder and the files for one run.
#include "tools/trace/trace_recorder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/data.h"
#include "app/game_tick.h"
#include "app/playback.h"
#include "app/sound_driver_file.h"
#include "audio/sound_driver.h"
#include "core/files.h"
#include "core/log.h"
#include "core/output_folder.h"
#include "core/run_files.h"
#include "sim/core_values.h"
#include "sim/rom_view.h"
#include "sim/state_fields.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_options.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/subgame_specs.h"
#include "tools/trace/trace_logs.h"
#include "tools/trace/trace_rows.h"
#include "tools/trace/trace_state.h"

namespace app {

namespace {

using sim::kFrontAttract;
using sim::kFrontCodeMenu;
using sim::kFrontLanguageMenu;
using sim::kFrontStory;
using sim::kFrontTitle;
using sim::kGameOverScreen;
using sim::kLivesScreen;

// The lives screen takes a button only after this many V-blanks (its wait).
constexpr int64_t kLivesWait = 50;
// An event or inventory screen is answered with C after this many of its V-blanks.
constexpr int64_t kScreenAnswerAfter = 20;

std::string hexAddress(uint64_t address) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIX64, address);
  return text;
}

// One trace row: the keys the replays read, then every state field in table order.
std::string stateRow(const sim::GameState& state, const std::string& pc, int64_t frame,
                     int64_t tick, uint8_t pad, int64_t panels, int64_t phases) {
  std::string row = "{\"kind\":\"step\"";
  if (!pc.empty()) row += ",\"pc\":\"" + pc + "\"";
  row += ",\"frame\":" + std::to_string(frame);
  row += ",\"frame_count\":" + std::to_string(tick);
  row += ",\"pad1\":" + std::to_string(pad);
  if (panels >= 0) row += ",\"screen_panels\":" + std::to_string(panels);
  if (phases >= 0) row += ",\"screen_phases\":" + std::to_string(phases);
  for (const sim::StateField& field : sim::stateFieldTable()) {
    row += ",\"";
    row += field.name;
    row += "\":";
    if (field.isScalar()) {
      row += std::to_string(field.scalarIn(state));
    } else {
      row += '"';
      sim::appendHex(row, field.bytesIn(state));
      row += '"';
    }
  }
  row += "}\n";
  return row;
}

std::string callRow(int64_t frame, uint32_t address, uint64_t d0) {
  return "{\"frame\":" + std::to_string(frame) + ",\"addr\":\"" + hexAddress(address) +
         "\",\"D0\":\"" + hexAddress(d0) + "\"}\n";
}

// The front end's pads as front.json keeps them.
struct FrontEndLog {
  bool active = false;  // the run began at the language menu and the story is not reached yet
  bool done = false;
  std::vector<int64_t> menuPads;
  int64_t language = -1;
  struct Segment {
    int64_t front = 0;
    std::vector<int64_t> pads;
    std::vector<int64_t> counts;
  };
  std::vector<Segment> segments;
};

// Whether the recorder writes a file of that name in the golden folder: the pictures with their
// JSON ("row_", "screen_", "sub_", "gameover_", "front_"), gameover.json and front.json.
bool isRecordedGolden(std::string_view name) {
  if (!name.ends_with(".png") && !name.ends_with(".json")) return false;
  for (std::string_view prefix : {"row_", "screen_", "sub_", "gameover", "front"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

// A golden folder holds no goldens when the run begins: those of another run (a longer trace,
// another script or "--every", a run that failed) would stay beside the new ones, and the folder
// would no longer agree with the trace.
constexpr OutputSet kGoldenSet{isRecordedGolden, "goldens", "record into a folder without goldens"};

const char* segmentScreen(int64_t front) {
  if (front == kFrontCodeMenu) return "code";
  if (front == kFrontAttract) return "attract";
  return "title";
}

class Recorder {
 public:
  Recorder(Data& data, const TraceRecording& setup)
      : data_(data), setup_(setup), files_(data.root), game_(data.world, *data.romView) {}

  // Records the trace; the exit status. The one place where the run's end decides its files:
  // they take their places only when the run succeeded.
  int run();

 private:
  // Plays the run and writes its rows; the status it ended with (0 when nothing failed), the
  // trace files still under their temporary names.
  int record();
  bool openFiles();
  // Puts the trace files in their places when the run succeeded; false otherwise, or after
  // "cannot write %s" for each file that failed, every file then dropped, so that the folder
  // keeps its old trace.
  bool finishFiles(bool succeeded);
  // True once a write to a trace file or to the input recording has failed.
  bool writeFailed() const;
  // The trace files open now (the sprite log only when it was asked for).
  std::vector<FileWriter*> traceFiles();
  uint8_t padFor(int64_t front, char kind);
  uint8_t answer(int64_t front, char kind, uint8_t fallback);
  void beforeTick();
  void afterTick(const GameTick& tick);
  void handSounds();
  void handRequests();
  void writeRow(const std::string& pc, uint8_t pad);
  void noteScreens(const GameTick& tick, size_t screensBefore, bool subgameEnded);
  void drawGoldens(int64_t frame);
  void writeSpriteRow();
  void addSpriteCalls();
  // Ends the run with the status and its line (the first failure's); its trace is not written.
  void fail(int status, std::string line) {
    if (status_ == 0) {
      status_ = status;
      failLine_ = std::move(line);
    }
  }
  // Names every file the run writes and the recording it plays; false after the refusal's line.
  bool checkOutputs();
  // Writes a text file of the golden folder whole (gameover.json, front.json); false after a
  // line.
  bool writeText(const std::filesystem::path& path, std::string_view text) const {
    const std::optional<OutputPath> file = files_.output(path);
    return file && writeFile(*file, text);
  }

  Data& data_;
  const TraceRecording& setup_;
  RunFiles files_;  // every file the run writes, checked before the first
  sim::Simulation game_;
  audio::SoundDriver driver_;
  InputRecorder inputs_;
  std::optional<Playback> playback_;
  ReplayOptions renderers_;

  // Made by openFiles; the sprite log only when one is asked for.
  std::optional<FileWriter> state_;
  std::optional<FileWriter> calls_;
  std::optional<FileWriter> z80_;
  std::optional<FileWriter> sprites_;
  // Every trace file the recorder may write, for the questions asked of them all.
  static constexpr std::optional<FileWriter> Recorder::*kTraceFiles[] = {
      &Recorder::state_, &Recorder::calls_, &Recorder::z80_, &Recorder::sprites_};

  int64_t vblank_ = 0;  // the V-blank of the tick being run, from 1
  int64_t tickNumber_ = 0;
  int64_t ticksRun_ = 0;
  int status_ = 0;
  std::string failLine_;

  std::vector<Fixture> pokes_;
  bool firstStepWritten_ = false;
  bool lastRowWasStep_ = false;  // the last row (outcomes aside) was a game step
  int64_t steps_ = 0;            // step rows written
  int64_t subgameFrames_ = 0;    // sub-game rows written

  // The row of the tick being run: its "pc" (empty for a game step) and whether it has one.
  bool rowDue_ = false;
  std::string rowPc_;
  // Screen lengths for the next row that is not an outcome row; -1: no screen of that key.
  int64_t panels_ = -1;
  int64_t phases_ = -1;
  // The step before the next row began no screen, sub-game or end: its picture is a row golden.
  bool rowPicture_ = false;
  // The sprite log's row being gathered: the frame of its game step (-1: none) and its calls.
  int64_t spriteFrame_ = -1;
  std::vector<sim::Simulation::SpriteCall> spriteCalls_;
  bool inSubgameBefore_ = false;  // the tick being run began inside a sub-game
  // The sub-game before its tick, for the outcome row of the tick that ends it and the picture
  // of a frame that goes on (the state and sprite calls before the tick).
  std::optional<sim::Simulation> beforeSubgameTick_;

  // The game-over screen's pads and its fields at each V-blank, from the step that began it;
  // written at its end.
  std::vector<int64_t> gameOverPads_;
  std::vector<GameOverSample> gameOverSamples_;
  void writeGameOver();
  // The front end's screens as they stood when the story screen came; drawn at the new game.
  std::vector<sim::Simulation::Screen> frontScreens_;
  bool frontDrawn_ = false;
  void writeFrontGoldens();
  bool gameOverWritten_ = false;
  FrontEndLog front_;

  // The input recording of "--inputs", begun with the first game; false in inputsOpened_ when
  // its file could not be opened (the input recorder has said so).
  bool inputsBegun_ = false;
  bool inputsOpened_ = false;
  void beginInputs();

  // The tick being run.
  GameTick lastTick_;
  size_t screensBefore_ = 0;
};

bool Recorder::openFiles() {
  // Each writer makes its file's folder.
  auto open = [this](std::optional<FileWriter>& file, const std::filesystem::path& path) {
    const std::optional<OutputPath> checked = files_.output(path);
    return checked && file.emplace(*checked).opened();
  };
  bool ok = open(state_, setup_.out / kTraceStateFile) &&
            open(calls_, setup_.out / kTraceCallsFile) && open(z80_, setup_.out / kTraceZ80File);
  if (ok && !setup_.sprites.empty()) ok = open(sprites_, setup_.sprites);
  if (ok && !setup_.frames.empty()) {
    std::error_code code;
    std::filesystem::create_directories(setup_.frames, code);
    if (code) {
      logMessage(kLogError, "cannot make %s: %s", setup_.frames.c_str(), code.message().c_str());
      ok = false;
    }
  }
  return ok;
}

bool Recorder::checkOutputs() {
  files_.reads(setup_.played, "the --playback recording");
  for (const char* name : {kTraceStateFile, kTraceCallsFile, kTraceZ80File}) {
    files_.writes(setup_.out / name);
  }
  files_.writes(setup_.sprites);
  files_.writes(setup_.inputs);
  files_.writesInto(setup_.frames, isRecordedGolden);
  return files_.check();
}

bool Recorder::finishFiles(bool succeeded) {
  const std::vector<FileWriter*> files = traceFiles();
  // None of a failed run's files takes its place; a file that failed is named.
  bool failed = !succeeded || files.empty() || inputs_.writeFailed();
  for (FileWriter* file : files) failed = !file->flush() || failed;
  if (failed) {
    for (FileWriter* file : files) {
      if (file->failed()) file->finish();
    }
    for (std::optional<FileWriter> Recorder::*file : kTraceFiles) (this->*file).reset();
    return false;
  }
  return FileWriter::finishTogether(files);
}

bool Recorder::writeFailed() const {
  for (std::optional<FileWriter> Recorder::*file : kTraceFiles) {
    if ((this->*file) && (this->*file)->failed()) return true;
  }
  return inputs_.writeFailed();
}

std::vector<FileWriter*> Recorder::traceFiles() {
  std::vector<FileWriter*> files;
  for (std::optional<FileWriter> Recorder::*file : kTraceFiles) {
    if (this->*file) files.push_back(&*(this->*file));
  }
  return files;
}

void Recorder::beginInputs() {
  if (setup_.inputs.empty() || inputsBegun_) return;
  inputsBegun_ = true;
  if (const std::optional<OutputPath> file = files_.output(setup_.inputs)) {
    inputs_.begin(game_.language, game_.lives, tickNumber_, *file);
  }
  inputsOpened_ = inputs_.recording();
}

uint8_t Recorder::answer(int64_t front, char kind, uint8_t fallback) {
  if (!setup_.answerScreens) return fallback;
  // The language menu takes the given pads; after it Start pressed every other tick (unless a pad
  // is given) leads to a new game.
  if (front == kFrontLanguageMenu) return fallback;
  if (front != 0) return fallback != 0 || ticksRun_ % 2 != 0 ? fallback : sim::kPadStart;
  if (kind == 'G' && setup_.subgamePad >= 0) return static_cast<uint8_t>(setup_.subgamePad);
  if (kind != 'W') return fallback;
  // The screen waiting now, as the "--game" replay answers it.
  if (game_.screen_kind == kGameOverScreen) return sim::kPadStart;
  if (game_.screen_kind == kLivesScreen) {
    return game_.lives_wait == kLivesWait && game_.lives_after == 0 ? sim::kPadStart : 0;
  }
  return panels_ >= kScreenAnswerAfter ? sim::kPadC : 0;
}

uint8_t Recorder::padFor(int64_t front, char kind) {
  uint8_t pad = 0;
  if (playback_) {
    pad = playback_->pad(front, kind);
  } else if (setup_.pads) {
    pad = setup_.pads(ticksRun_ + 1, front, kind);
  }
  pad = answer(front, kind, pad);
  if (rowDue_) writeRow(rowPc_, pad);

  if (front_.active) {
    if (front == kFrontLanguageMenu) {
      front_.menuPads.push_back(pad);
    } else if (front == kFrontTitle || front == kFrontAttract || front == kFrontCodeMenu) {
      if (front_.segments.empty() || front_.segments.back().front != front) {
        front_.segments.push_back({front, {}, {}});
      }
      front_.segments.back().pads.push_back(pad);
      front_.segments.back().counts.push_back(tickNumber_ + 1);
    }
  }
  if (game_.screen_kind == kGameOverScreen && !gameOverPads_.empty() && kind == 'W') {
    gameOverPads_.push_back(pad);
  }
  return pad;
}

void Recorder::writeRow(const std::string& pc, uint8_t pad) {
  const bool step = pc.empty();
  const bool outcome = pc == kOutcomePc;
  if (!outcome) {
    // Pokes are taken where every replay takes them: at a game step that follows a game step.
    for (auto it = pokes_.begin(); it != pokes_.end();) {
      if (!pokeDue(*it, vblank_)) {
        ++it;
        continue;
      }
      if (!firstStepWritten_) {
        // Due before the first step: the replays drop it, and so does the recorder.
        it = pokes_.erase(it);
        continue;
      }
      if (!step || !lastRowWasStep_) {
        fail(2, "--poke: the poke for frame " + std::to_string(it->frame) +
                    " falls due at a row that does not follow a game step (frame " +
                    std::to_string(vblank_) + ")");
        return;
      }
      if (!applyFixture(*it, game_.state())) {
        char line[96];
        std::snprintf(line, sizeof line, "FIXTURE %06" PRIX64 " is not a field the port holds",
                      it->address);
        fail(2, line);
        return;
      }
      it = pokes_.erase(it);
    }
  }
  const int64_t panels = outcome ? -1 : panels_;
  const int64_t phases = outcome ? -1 : phases_;
  state_->write(stateRow(game_.state(), pc, vblank_, tickNumber_ + 1, pad, panels, phases));
  if (setup_.rowWritten) setup_.rowWritten(game_.state());

  if (!outcome) {
    // A step's goldens; after a lives screen shown inside a sub-game (the tower's), its golden on
    // the sub-game row that follows it.
    if (!setup_.frames.empty() && (step || phases_ >= 0)) drawGoldens(vblank_);
    panels_ = -1;
    phases_ = -1;
    rowPicture_ = false;
    lastRowWasStep_ = step;
  }
  if (step) {
    firstStepWritten_ = true;
    ++steps_;
  }
}

void Recorder::drawGoldens(int64_t frame) {
  // The game picture after a plain step, every pictureEvery steps.
  const int64_t every = setup_.pictureEvery >= 1 ? setup_.pictureEvery : 1;
  if (rowPicture_ && steps_ % every == 0 && renderers_.gameRenderer) {
    if (std::optional<render::Frame> picture =
            renderers_.gameRenderer(game_.state(), game_.spriteCalls)) {
      if (!writeGolden(files_, setup_.frames, numberedName("row_", frame), *picture, {})) {
        fail(1, "cannot write the golden of frame " + std::to_string(frame));
      }
    }
  }
  // The screens begun in the step: the last V-blank but one of each, as its check draws it.
  if (!renderers_.screenRenderer) return;
  for (const sim::Simulation::Screen& screen : game_.screens) {
    if (screen.gameOverScreen != 0 || screen.frontMode != 0) continue;
    const bool lives = screen.livesScreen != 0;
    const int64_t length = lives ? phases_ : panels_;
    const int64_t shown = std::min<int64_t>(length, static_cast<int64_t>(screen.frames.size()));
    if (shown < 2) continue;
    const int64_t vblank = shown - 2;
    std::optional<render::Frame> picture =
        renderers_.screenRenderer(game_.state(), screen, static_cast<unsigned long>(vblank));
    if (!picture) continue;
    nlohmann::json json = {{"panels", vblank + 2}};
    if (lives) json["kind"] = "lives";
    const std::string base = numberedName("screen_", frame) + (lives ? "_lives" : "_screen");
    if (!writeGolden(files_, setup_.frames, base, *picture, json)) {
      fail(1, "cannot write the golden " + base);
    }
  }
}

void Recorder::beforeTick() {
  const int64_t front = game_.front;
  const char kind = tickKind(game_);
  rowDue_ = false;
  rowPc_.clear();
  if (front == kFrontLanguageMenu) {
    rowDue_ = true;
    rowPc_ = std::string(kLanguageMenuPc);
  } else if (front == kFrontTitle) {
    rowDue_ = true;
    rowPc_ = std::string(kTitlePc);
  } else if (front == 0 && kind == 'S') {
    rowDue_ = true;
  } else if (front == 0 && kind == 'G') {
    const SubgameSpec* spec = findSubgameSpec(game_.mode);
    if (spec == nullptr || game_.sub_phase < 0 ||
        static_cast<uint64_t>(game_.sub_phase) >= spec->loopPcs.size()) {
      fail(1, "stopped at frame " + std::to_string(vblank_) + ": sub-game " +
                  std::to_string(game_.mode) + " phase " + std::to_string(game_.sub_phase) +
                  " has no frame-loop address");
      return;
    }
    rowDue_ = true;
    rowPc_ = spec->loopPcs[static_cast<size_t>(game_.sub_phase)];
  }

  inSubgameBefore_ = game_.in_subgame != 0;
  beforeSubgameTick_.reset();
  if (front == 0 && kind == 'G') beforeSubgameTick_.emplace(game_);
}

void Recorder::handSounds() {
  // A game step begins with the console's step call; then each request; then the driver's tick.
  if (rowDue_ && rowPc_.empty()) calls_->write(callRow(vblank_, kStepStartCall, 0));
  handRequests();
  calls_->write(callRow(vblank_, kDriverTick, 0));
  driver_.tick(0, 50);
}

void Recorder::handRequests() {
  std::vector<SoundCommand> commands;
  commands.swap(game_.sounds);
  for (const SoundCommand& command : commands) {
    switch (command.kind) {
      case 0:
        calls_->write(callRow(vblank_, kDriverMusic, command.number));
        driver_.requestMusic(command.number);
        break;
      case 1:
        calls_->write(callRow(vblank_, kDriverEffect, command.number));
        driver_.requestEffect(command.number & 0xFFFF);
        break;
      case 2:
        calls_->write(callRow(vblank_, kDriverSilence, 0));
        driver_.silence();
        break;
      case 3:
        calls_->write(callRow(vblank_, kDriverResume, 0));
        driver_.resume();
        break;
      default:
        break;
    }
  }
}

void Recorder::noteScreens(const GameTick& tick, size_t screensBefore, bool subgameEnded) {
  if (tick.frontBefore != 0 || game_.front != 0) return;
  // The V-blank of a waiting screen counts for the screen that waited.
  if (tick.kind == 'W' && tick.screenBefore == kGameOverScreen && !gameOverSamples_.empty()) {
    gameOverSamples_.push_back(GameOverSample::of(game_.state()));
  }
  if (tick.kind == 'W') {
    const bool lives = tick.screenBefore == kLivesScreen;
    int64_t& length = lives ? phases_ : panels_;
    if (tick.screenBefore != kGameOverScreen && length >= 0 && ++length > kMaxScreenLength) {
      // A row could not say how long the screen waited, and every replay would refuse the trace.
      fail(1, "stopped at frame " + std::to_string(vblank_) + ": the " +
                  (lives ? "lives screen" : "event or inventory screen") + " is open longer than " +
                  std::to_string(kMaxScreenLength) + " V-blanks, the most a trace row's \"" +
                  (lives ? "screen_phases" : "screen_panels") +
                  "\" holds: the trace is not written");
      return;
    }
  }
  size_t first = screensBefore;
  if (tick.kind == 'S' || subgameEnded || first > game_.screens.size()) first = 0;
  for (size_t i = first; i < game_.screens.size(); ++i) {
    const sim::Simulation::Screen& screen = game_.screens[i];
    if (screen.gameOverScreen != 0) {
      gameOverPads_ = {tick.pad};
      gameOverSamples_ = {GameOverSample::of(game_.state())};
      continue;
    }
    int64_t& length = screen.livesScreen != 0 ? phases_ : panels_;
    if (length >= 0) {
      fail(2, "a step before frame " + std::to_string(vblank_ + 1) + " shows two " +
                  (screen.livesScreen != 0 ? "lives screens" : "event or inventory screens") +
                  ": \"" + (screen.livesScreen != 0 ? "screen_phases" : "screen_panels") +
                  "\" cannot hold both");
      return;
    }
    // An event or inventory screen shows its first V-blank in the step that begins it.
    length = screen.livesScreen != 0 ? 0 : 1;
  }
}

void Recorder::writeSpriteRow() {
  if (spriteFrame_ < 0) return;
  std::string row = "{\"frame\":";
  row += std::to_string(spriteFrame_);
  row += ",\"calls\":[";
  for (size_t i = 0; i < spriteCalls_.size(); ++i) {
    const sim::Simulation::SpriteCall& call = spriteCalls_[i];
    char item[96];
    std::snprintf(item, sizeof item,
                  "%s[%" PRId64 ",%" PRId64 ",%" PRId64 ",%" PRId64 ",\"%" PRIX32 "\"]",
                  i != 0 ? "," : "", static_cast<int64_t>(call.x), static_cast<int64_t>(call.y),
                  static_cast<int64_t>(call.frame), static_cast<int64_t>(call.flags),
                  static_cast<uint32_t>(call.tag));
    row += item;
  }
  row += "]}\n";
  sprites_->write(row);
  spriteFrame_ = -1;
  spriteCalls_.clear();
}

void Recorder::addSpriteCalls() {
  if (spriteFrame_ < 0) return;
  spriteCalls_.insert(spriteCalls_.end(), game_.tickSpriteCalls.begin(),
                      game_.tickSpriteCalls.end());
}

void Recorder::afterTick(const GameTick& tick) {
  const bool subgameEnded = tick.kind == 'G' && game_.in_subgame == 0 && tick.frontBefore == 0;
  const bool subgameBefore = inSubgameBefore_;

  // The sprite log: every call the step's replay makes, which is the calls of the game step's
  // tick, then those of the V-blanks of the event, inventory or lives screen it began, and after
  // a sub-game the main game's calls in the tick that ended it (the sub-game's own frames are
  // settled from the outcome row by the replay and draw nothing there).
  if (sprites_ && tick.frontBefore == 0) {
    if (tick.kind == 'S') {
      writeSpriteRow();
      spriteFrame_ = vblank_;
      spriteCalls_ = game_.tickSpriteCalls;
    } else if (tick.kind == 'W' && !subgameBefore && tick.screenBefore != kGameOverScreen) {
      addSpriteCalls();
    }
  }

  // A sub-game frame that goes on, and its picture: the state before it with the panel's values
  // after.
  if (tick.kind == 'G' && tick.frontBefore == 0 && !subgameEnded && game_.stopReason.empty() &&
      game_.in_subgame != 0) {
    ++subgameFrames_;
    const int64_t every = setup_.pictureEvery >= 1 ? setup_.pictureEvery : 1;
    if (beforeSubgameTick_ && !setup_.frames.empty() && renderers_.subgameRenderer &&
        subgameFrames_ % every == 0) {
      sim::GameState shown = beforeSubgameTick_->state();
      shown.score = game_.score;
      shown.lives = game_.lives;
      if (std::optional<render::Frame> picture =
              renderers_.subgameRenderer(shown, beforeSubgameTick_->spriteCalls)) {
        const std::string base = numberedName("sub_", vblank_ + 1);
        if (!writeGolden(files_, setup_.frames, base, *picture, {})) {
          fail(1, "cannot write the golden " + base);
        }
      }
    }
  }

  // The outcome of a sub-game: the state its last frame left, before the game takes its result.
  if (subgameEnded && beforeSubgameTick_) {
    sim::Simulation& ended = *beforeSubgameTick_;
    ended.fadeVblanks = 0;
    ended.tickNumber = tickNumber_;
    ended.suspending = true;
    const std::string result = ended.stepSubgame(tick.pad, tickNumber_, ended.livesScreenLength);
    if (result.empty() || !ended.stopReason.empty()) {
      fail(1, "stopped at frame " + std::to_string(vblank_) +
                  ": the sub-game's last frame does not end it again");
      return;
    }
    state_->write(
        stateRow(ended.state(), std::string(kOutcomePc), vblank_, tickNumber_, tick.pad, -1, -1));
    if (setup_.rowWritten) setup_.rowWritten(ended.state());
    // The main game takes its calls afresh when it resumes: the tick's calls are the main game's.
    if (sprites_) addSpriteCalls();
  }

  // What the next row's step was: a plain step gives a row picture.
  rowPicture_ = tick.kind == 'S' && tick.frontBefore == 0 && game_.front == 0 &&
                game_.screen_kind == 0 && game_.in_subgame == 0 && game_.screens.empty() &&
                game_.endText.empty();

  if (front_.active && game_.front == kFrontStory) {
    front_.active = false;
    front_.done = true;
    frontScreens_ = game_.screens;
  }
  if (front_.done && !frontDrawn_ && game_.front == 0) {
    frontDrawn_ = true;
    writeFrontGoldens();
  }
  if (front_.active && front_.language < 0 && tick.frontBefore == kFrontLanguageMenu &&
      game_.front != kFrontLanguageMenu) {
    front_.language = game_.language;
  }
}

void Recorder::writeGameOver() {
  nlohmann::json json = {{"pads", gameOverPads_}};
  if (!writeText(setup_.frames / "gameover.json", json.dump() + "\n")) {
    fail(1, "cannot write gameover.json");
    return;
  }
  // One V-blank of the screen in the middle of its run, as its check takes it: the fields after
  // V-blank P - 1 (the camera of the V-blank before when that V-blank drew sprites), the picture
  // of V-blank P - 2 from the state the screen ended in.
  if (!renderers_.screenRenderer || game_.screens.empty()) return;
  const sim::Simulation::Screen& screen = game_.screens.back();
  const size_t count = gameOverSamples_.size();
  if (screen.gameOverScreen == 0 || count < 2 || count != gameOverPads_.size()) return;
  const size_t panels = std::max<size_t>(2, count / 2);
  const bool drawnLate = panels - 1 < screen.frames.size() && !screen.frames[panels - 1].empty();
  nlohmann::json state = nlohmann::json::object();
  for (size_t i = 0; i < gameOverFields.size(); ++i) {
    const bool camera = std::string_view(gameOverFields[i].name) == "camera_x";
    state[gameOverFields[i].name] =
        gameOverSamples_[camera && drawnLate ? panels - 2 : panels - 1].values[i];
  }
  std::optional<render::Frame> picture =
      renderers_.screenRenderer(game_.state(), screen, static_cast<unsigned long>(panels - 2));
  if (!picture) return;
  const std::string base = numberedName("gameover_", static_cast<int64_t>(panels));
  if (!writeGolden(files_, setup_.frames, base, *picture, {{"panels", panels}, {"state", state}})) {
    fail(1, "cannot write the golden " + base);
  }
}

void Recorder::writeFrontGoldens() {
  // The last V-blank of the first screen of each front-end page, drawn from the new game's state
  // as the front-end check draws it.
  if (!renderers_.screenRenderer) return;
  struct Page {
    int64_t front;
    const char* screen;
  };
  for (const Page& page :
       {Page{kFrontLanguageMenu, "language"}, Page{kFrontTitle, "title"},
        Page{kFrontAttract, "attract"}, Page{kFrontCodeMenu, "code"}, Page{kFrontStory, "story"}}) {
    for (const sim::Simulation::Screen& screen : frontScreens_) {
      if (screen.frontMode != page.front) continue;
      if (screen.frames.empty()) break;
      const int64_t tick = static_cast<int64_t>(screen.frames.size()) - 1;
      std::optional<render::Frame> picture =
          renderers_.screenRenderer(game_.state(), screen, static_cast<unsigned long>(tick));
      if (!picture) break;
      const std::string base = std::string("front_") + page.screen;
      if (!writeGolden(files_, setup_.frames, base, *picture,
                       {{"screen", page.screen}, {"tick", tick}})) {
        fail(1, "cannot write the golden " + base);
      }
      break;
    }
  }
}

int Recorder::run() {
  const int status = record();
  // Every failure, whatever its kind, leaves the folder's old trace whole.
  const bool written = finishFiles(status == 0);
  if (status != 0) {
    if (!failLine_.empty()) std::printf("%s\n", failLine_.c_str());
    return status;
  }
  if (!written) return 1;
  std::printf("%s: %" PRId64 " ticks, %" PRId64 " steps, %" PRId64 " sub-game frames\n",
              setup_.out.c_str(), ticksRun_, steps_, subgameFrames_);
  return 0;
}

int Recorder::record() {
  if (!data_.romView) {
    std::printf("the recorder needs the ROM view\n");
    return 2;
  }
  if (!checkOutputs() || !outputFolderFree(setup_.frames, kGoldenSet)) return 2;
  std::string pokeError;
  std::vector<std::string> skipped;
  pokes_ = parsePokes(setup_.poke, pokeError, &skipped);
  if (!skipped.empty()) std::fprintf(stderr, "%s\n", skippedPokesLine(skipped).c_str());
  if (!pokeError.empty()) {
    std::printf("%s\n", pokeError.c_str());
    return 2;
  }
  std::optional<std::vector<uint8_t>> image = loadSoundDriver(data_.root);
  if (!image || !driver_.setImage(std::move(*image))) return 2;
  if (!openFiles()) return 1;
  setReplayRenderers(renderers_, data_);

  driver_.resetHook = [] {};
  driver_.z80WriteHook = [this](uint16_t address, uint8_t value) {
    char line[64];
    std::snprintf(line, sizeof line, "[%" PRId64 ",%u,1,%u]\n", vblank_, address, value);
    z80_->write(line);
  };
  vblank_ = 1;
  calls_->write(callRow(vblank_, kDriverUpload, 0));
  driver_.uploadZ80Program();

  game_.refresh_hz = 50;
  const bool fromMenu = !setup_.newGame;
  if (setup_.recording && !setup_.pads) playback_.emplace(*setup_.recording);
  const int64_t language = playback_ ? setup_.recording->language : setup_.language;
  const int64_t lives = playback_ ? setup_.recording->lives : setup_.lives;
  if (fromMenu) {
    game_.language = 0;
    game_.goToTitle(true);
    front_.active = !setup_.frames.empty();
  } else {
    game_.language = language;
    if (!game_.newGame(lives - 2)) {
      fail(1, "stopped at the new game: " + game_.stopReason);
      return status_;
    }
    // The new game's own requests reach the driver before the first step begins.
    handRequests();
    if (playback_) {
      playback_->beginGame(game_.lives, tickNumber_);
    } else {
      tickNumber_ = setup_.frameCount;
    }
    beginInputs();
  }

  GameTickHooks hooks;
  hooks.pad = [this](int64_t front, char kind) { return padFor(front, kind); };
  hooks.sounds = [this] { handSounds(); };
  hooks.afterStep = [this](const GameTick& tick) {
    // A game begun at the front end: the input recording is of the first one.
    if (tick.frontBefore != 0 && tickKind(game_) == 'S') beginInputs();
    lastTick_ = tick;
    noteScreens(tick, screensBefore_, tick.kind == 'G' && game_.in_subgame == 0);
  };
  hooks.beforeTitle = [this] {
    if (!setup_.frames.empty() && !gameOverWritten_ && game_.endText == "game over" &&
        gameOverPads_.size() >= 2) {
      writeGameOver();
      gameOverWritten_ = true;
    }
    gameOverPads_.clear();
    gameOverSamples_.clear();
  };

  while (status_ == 0) {
    if (setup_.maxTicks >= 1 && ticksRun_ >= setup_.maxTicks) break;
    if (playback_ && playback_->begun() &&
        playback_->ticksUsed() >= playback_->recording().ticks.size()) {
      break;
    }
    if (!playback_ && (!setup_.pads || setup_.maxTicks < 1)) break;
    beforeTick();
    if (status_ != 0) break;
    screensBefore_ = game_.screens.size();
    const bool going =
        runGameTick(game_, tickNumber_, inputs_, playback_ ? &*playback_ : nullptr, hooks);
    ++ticksRun_;
    if (status_ != 0) break;
    if (!going) {
      fail(1, "stopped at frame " + std::to_string(vblank_) + ": " + game_.stopReason);
      break;
    }
    afterTick(lastTick_);
    ++vblank_;
    // A file that can no longer be written ends the run at once instead of playing the rest of
    // the ticks into a file already lost.
    if (writeFailed()) break;
  }
  const bool filesFailed = writeFailed();
  inputs_.end(status_ != 0  ? failLine_
              : filesFailed ? "a trace file could not be written"
                            : "the trace's end");
  // A recording that could not be opened or written has said so itself; it fails the run below.
  const bool inputsWritten = !inputsBegun_ || (inputsOpened_ && !inputs_.writeFailed());
  if (!setup_.inputs.empty() && !inputsBegun_) {
    fail(1, "no game began in the ticks played: the input recording " + setup_.inputs.string() +
                " is not written");
  }

  if (front_.done && !setup_.frames.empty()) {
    nlohmann::json segments = nlohmann::json::array();
    for (const FrontEndLog::Segment& segment : front_.segments) {
      segments.push_back({{"screen", segmentScreen(segment.front)},
                          {"pads", segment.pads},
                          {"counts", segment.counts}});
    }
    nlohmann::json json = {{"hz", 50},
                           {"pads", front_.menuPads},
                           {"language", front_.language},
                           {"segments", segments}};
    if (!writeText(setup_.frames / "front.json", json.dump() + "\n")) {
      fail(1, "cannot write front.json");
    }
  }
  if (sprites_) writeSpriteRow();
  if (status_ != 0) return status_;
  return inputsWritten && !writeFailed() ? 0 : 1;
}

}  // namespace

int recordTrace(Data& data, const TraceRecording& setup) {
  Recorder recorder(data, setup);
  return recorder.run();
}

}  // namespace app
