// The program's entry: the command line, the per-user log, the data root, the world and the data
// record, then exactly one mode, whose result is the exit status.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "app/area_render.h"
#include "app/bot.h"
#include "app/controls.h"
#include "app/data.h"
#include "app/options.h"
#include "app/play.h"
#include "app/startup.h"
#include "app/version.h"
#include "core/files.h"
#include "core/log.h"
#include "core/world.h"
#include "entry/program.h"
#include "sim/rom_view.h"
#include "tools/autopilot/autopilot.h"
#include "tools/checks/demo_check.h"
#include "tools/checks/menu_check.h"
#include "tools/sound/sound_tools.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_menus.h"
#include "tools/trace/replay_options.h"
#include "tools/trace/replay_run.h"
#include "tools/trace/replay_subgame.h"
#include "tools/trace/replay_trace.h"
#include "tools/viewer.h"

namespace {

// A mode whose code is not part of this build yet.
int notAvailable(app::Mode mode) {
  logMessage(kLogError, "%s is not available in this build", app::modeName(mode));
  return 2;
}

// The ROM view of the modes that step the simulation headless; false after its own error lines.
bool loadRom(Data& data) {
  if (!data.romView) data.romView = sim::loadRomView(data.root, data.world);
  return data.romView.has_value();
}

// "--replay": the pad-hint art under "--port-art", the options with the renderers over the data
// record, the ROM view, then the replay its companion flags choose.
int runReplay(Data& data, const app::Options& options) {
  app::ReplayOptions replay;
  if (options.portArt) {
    data.padHints = app::loadPadHints(data.root);
    if (!data.padHints) return 2;  // the loader has said why
    // Aimed at the default bindings as if a controller were connected.
    data.padHintLabels(app::Bindings(), true);
    replay.portArt = true;
    const size_t comma = options.hintButtons.find(',');
    if (comma != std::string::npos) {
      app::PadHints& hints = *data.padHints;
      hints.buttonA = options.hintButtons.substr(0, comma);
      hints.buttonB = options.hintButtons.substr(comma + 1);
      hints.labelA = app::buttonLabel(app::buttonFromName(hints.buttonA));
      hints.labelB = app::buttonLabel(app::buttonFromName(hints.buttonB));
    }
  }
  replay.verbose = options.verbose;
  replay.frames = options.frames;
  replay.poke = options.poke;
  replay.sprites = options.sprites;
  app::setReplayRenderers(replay, data);

  const app::ReplayKind kind = app::chooseReplay(options);
  // Only the main-game replay compares sprite calls: a sprite log given to another would be
  // passed over, and the run would seem to have checked it.
  if (!options.sprites.empty() && kind != app::ReplayKind::kTrace) {
    std::fprintf(stderr,
                 "usage: --replay TRACE --sprites LOG: the sprite calls are compared by the "
                 "main-game replay alone, not by %s\n",
                 app::replayFlag(kind));
    return 2;
  }
  // And pokes given to a replay that applies none.
  const bool pokesApplied = kind == app::ReplayKind::kTrace || kind == app::ReplayKind::kGame ||
                            kind == app::ReplayKind::kLive;
  if (!options.poke.empty() && !pokesApplied) {
    std::fprintf(stderr,
                 "usage: --replay TRACE --poke ITEMS: the pokes are applied by the main-game "
                 "replay, --game and --live, not by %s\n",
                 app::replayFlag(kind));
    return 2;
  }
  const bool picturesCompared = kind == app::ReplayKind::kTrace ||
                                kind == app::ReplayKind::kMenus ||
                                kind == app::ReplayKind::kSubgame || kind == app::ReplayKind::kLive;
  // Likewise a golden folder given to a replay that draws no picture.
  if (!options.frames.empty() && !picturesCompared) {
    std::fprintf(stderr,
                 "usage: --replay TRACE --frames FOLDER: the pictures are compared by the "
                 "main-game replay, --live, --menus and --subgame, not by %s\n",
                 app::replayFlag(kind));
    return 2;
  }
  if (picturesCompared && !app::goldenFolderReadable(options.frames)) return 2;
  const std::filesystem::path trace = options.replay;
  const std::optional<RunFiles> portFiles =
      app::portPictureFiles(data.root, options.frames,
                            {trace / app::kTraceStateFile, trace / app::kTraceCallsFile,
                             trace / app::kTraceZ80File, options.sprites, options.recording});
  if (!portFiles) return 2;
  replay.files = &*portFiles;
  if (!loadRom(data)) return 2;

  const std::filesystem::path folder = options.replay;
  switch (kind) {
    case app::ReplayKind::kSubgame:
      return app::replaySubgame(data.world, *data.romView, folder, replay);
    case app::ReplayKind::kMenus: {
      const int status = app::replayMenus(data.world, *data.romView, folder, options.verbose);
      if (status != 0 || options.frames.empty()) return status;
      int checks = 0;
      if (app::checkFrontEnd(data.world, *data.romView, replay, &checks)) return 1;
      return app::endWithPictures(options.frames, checks, 0);
    }
    case app::ReplayKind::kLive:
      return app::replayLive(data.world, *data.romView, folder, options.poke, replay);
    case app::ReplayKind::kGame:
      return app::replayByPad(data.world, *data.romView, folder, options.poke, options.verbose);
    case app::ReplayKind::kNewGame:
      return app::replayNewGame(data.world, *data.romView, folder, options.verbose);
    case app::ReplayKind::kRecording:
      return app::replayRecording(data.world, *data.romView, folder, options.recording,
                                  options.verbose);
    case app::ReplayKind::kTrace:
      break;
  }
  return app::replayTrace(data.world, *data.romView, folder, replay);
}

// The chosen mode with the data record built; its result is the exit status.
int runMode(Data& data, const app::Options& options) {
  app::Mode mode = app::chooseMode(options);
  switch (mode) {
    case app::Mode::kRenderGoldens:
      return app::renderGoldens(data, options.renderGoldens);
    case app::Mode::kRenderArea:
      return app::renderAreaToFile(data, options.renderArea, options.camera, options.out);
    case app::Mode::kCheckDemo:
      if (!loadRom(data)) return 2;
      return app::checkDemo(data.world, *data.romView, data.root);
    case app::Mode::kCheckMenu:
      return app::checkMenu(data);
    case app::Mode::kCheckSound:
      return app::checkSound(data.root, options.checkSound);
    case app::Mode::kZ80Trace:
      return app::z80Trace(data.root, options.z80TraceIn, options.z80TraceOut);
    case app::Mode::kSoundWav:
      return app::soundWav(data.root, options.soundWav, options.tune, options.effects,
                           options.seconds);
    case app::Mode::kAutopilot:
      if (options.out.empty()) {
        std::fprintf(stderr, "--autopilot needs --out FILE: the input recording to write\n");
        return 2;
      }
      if (!loadRom(data)) return 2;
      return app::runAutopilot(data.world, *data.romView, options.autopilot, options.out,
                               options.log, options.states, data.root);
    case app::Mode::kBot:
      // A recording in another language could never be read back, so it is not made.
      if (options.language < 0 || options.language > 4) {
        std::fprintf(stderr,
                     "usage: --bot SEED --out FILE [--ticks N] [--language 0..4] "
                     "[--prefix RECORDING]\n");
        return 2;
      }
      if (options.out.empty()) {
        std::fprintf(stderr, "--bot needs --out FILE: the input recording to write\n");
        return 2;
      }
      if (!loadRom(data)) return 2;
      return app::runBot(data.world, *data.romView, static_cast<uint32_t>(options.bot),
                         options.ticks, options.language, options.out, options.prefix, data.root);
    case app::Mode::kReplay:
      return runReplay(data, options);
    case app::Mode::kViewer:
      return app::runViewer(data, options.area, options.windowed, options.quitAfterFrames);
    case app::Mode::kGame:
      return app::play(data, options.windowed, options.quitAfterFrames, options.out, options.pads,
                       options.f12, options.keys, options.user, options.intro);
  }
  return notAvailable(mode);
}

}  // namespace

int programMain(int argc, char** argv) {
  app::startTime = std::chrono::steady_clock::now();
  app::CommandLine line = app::parseCommandLine(argc, argv);
  if (line.outcome == app::CommandLine::Outcome::kVersion) {
    std::printf("Ovoro Quest (Mega Drive remake) %s\n", app::kVersion);
    return 0;
  }
  if (line.outcome == app::CommandLine::Outcome::kUnknownArgument) {
    std::fprintf(stderr, "unknown argument %s\n", line.unknownWord.c_str());
    return 2;
  }
  const app::Options& options = line.options;
  app::playbackPath = options.playback;
  app::videoFolder = options.video;
  app::crashTestFrame = options.crashTest;

  if (app::opensUserLog(options)) {
    std::string folder = app::userDataFolder(options.user);
    if (!folder.empty()) {
      openLogFile(std::filesystem::path(folder) / "ovoro.log");
      installCrashHandlers(folder);
    }
    logMessage(kLogInfo, "Ovoro Quest %s (%s)", app::kVersion, folder.c_str());
  }

  std::filesystem::path programFolder = app::programFolder(argc > 0 ? argv[0] : "");
  std::optional<std::filesystem::path> root = findDataRoot(options.data, programFolder);
  if (!root) return 1;
  logMessage(kLogInfo, "data root %s", root->c_str());
  std::optional<world::World> world = loadWorld(*root);
  if (!world) return 1;
  Data data(root->string(), std::move(*world));
  return runMode(data, options);
}
