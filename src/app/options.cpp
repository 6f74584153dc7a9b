/*
 * Reads the command line into Options through a table that pairs each option's name with a
 * captureless lambda storing its value, pulling any value words through Words and nextArgument.
 * parseCommandLine walks argv once, stopping at "--version" or at the first unknown word.
 * chooseMode and chooseReplay then pick exactly one mode and one replay by a fixed priority, so
 * when several mode options stand together the one tested first wins. The number helpers read as
 * strtoll and strtod do, clamping to int where needed. opensUserLog reuses chooseMode, so the log
 * decision always matches the mode that runs.
 */
#include "app/options.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace app {

namespace {

// The words after the current one, for the options that take values.
struct Words {
  // A reference to the parser's loop counter: each next() moves it onto the value word it
  // consumes, and the loop's own ++index then steps past that value.
  int& index;
  int argc;
  const char* const* argv;
  // At the last word this gives "" and leaves index alone, so "--data" at the end stores "", and a
  // number option given no value parses "" as 0.
  std::string next() { return nextArgument(index, argc, argv); }
};

struct OptionSpec {
  const char* name;
  // Captureless lambdas convert to this plain function pointer, which is what lets kOptions be a
  // constexpr table.
  void (*apply)(Options& options, Words& words);
};

// Every option but "--version", in the order of the option tables.
constexpr OptionSpec kOptions[] = {
    {"--data", [](Options& o, Words& w) { o.data = w.next(); }},
    {"--user", [](Options& o, Words& w) { o.user = w.next(); }},
    {"--out", [](Options& o, Words& w) { o.out = w.next(); }},
    {"--windowed", [](Options& o, Words&) { o.windowed = true; }},
    {"--no-intro", [](Options& o, Words&) { o.intro = false; }},
    {"--quit-after-frames", [](Options& o, Words& w) { o.quitAfterFrames = parseInt(w.next()); }},
    {"--pads", [](Options& o, Words& w) { o.pads = w.next(); }},
    {"--keys", [](Options& o, Words& w) { o.keys = w.next(); }},
    {"--f12", [](Options& o, Words& w) { o.f12 = parseInt64(w.next()); }},
    {"--playback", [](Options& o, Words& w) { o.playback = w.next(); }},
    {"--video", [](Options& o, Words& w) { o.video = w.next(); }},
    {"--crash-test", [](Options& o, Words& w) { o.crashTest = parseInt(w.next()); }},
    {"--render-goldens", [](Options& o, Words& w) { o.renderGoldens = w.next(); }},
    {"--render-area", [](Options& o, Words& w) { o.renderArea = parseInt(w.next()); }},
    {"--camera", [](Options& o, Words& w) { o.camera = parseInt(w.next()); }},
    {"--viewer", [](Options& o, Words&) { o.viewer = true; }},
    {"--area", [](Options& o, Words& w) { o.area = parseInt(w.next()); }},
    {"--replay", [](Options& o, Words& w) { o.replay = w.next(); }},
    {"--subgame", [](Options& o, Words&) { o.subgame = true; }},
    {"--menus", [](Options& o, Words&) { o.menus = true; }},
    {"--live", [](Options& o, Words&) { o.live = true; }},
    {"--game", [](Options& o, Words&) { o.game = true; }},
    {"--new-game", [](Options& o, Words&) { o.newGame = true; }},
    {"--recording", [](Options& o, Words& w) { o.recording = w.next(); }},
    {"--verbose", [](Options& o, Words&) { o.verbose = true; }},
    {"--frames", [](Options& o, Words& w) { o.frames = w.next(); }},
    {"--poke", [](Options& o, Words& w) { o.poke = w.next(); }},
    {"--sprites", [](Options& o, Words& w) { o.sprites = w.next(); }},
    {"--port-art", [](Options& o, Words&) { o.portArt = true; }},
    {"--hint-buttons", [](Options& o, Words& w) { o.hintButtons = w.next(); }},
    {"--check-menu", [](Options& o, Words&) { o.checkMenu = true; }},
    {"--check-demo", [](Options& o, Words&) { o.checkDemo = true; }},
    {"--autopilot", [](Options& o, Words& w) { o.autopilot = w.next(); }},
    {"--log", [](Options& o, Words& w) { o.log = w.next(); }},
    {"--states", [](Options& o, Words& w) { o.states = w.next(); }},
    {"--bot", [](Options& o, Words& w) { o.bot = parseInt64(w.next()); }},
    {"--ticks", [](Options& o, Words& w) { o.ticks = parseInt64(w.next()); }},
    {"--language", [](Options& o, Words& w) { o.language = parseInt64(w.next()); }},
    {"--prefix", [](Options& o, Words& w) { o.prefix = w.next(); }},
    {"--check-sound", [](Options& o, Words& w) { o.checkSound = w.next(); }},
    {"--z80-trace",
     [](Options& o, Words& w) {
       // Takes two words; when only one is left, z80TraceOut stays "".
       o.z80TraceIn = w.next();
       o.z80TraceOut = w.next();
     }},
    {"--sound-wav", [](Options& o, Words& w) { o.soundWav = w.next(); }},
    {"--tune", [](Options& o, Words& w) { o.tune = parseInt(w.next()); }},
    {"--seconds", [](Options& o, Words& w) { o.seconds = parseReal(w.next()); }},
    {"--effect", [](Options& o, Words& w) { o.effects.push_back(parseEffect(w.next())); }},
};

}  // namespace

// Built from the table itself so the list follows it; "--version" is appended because the parser
// tests it before looking in the table.
std::vector<std::string> optionNames() {
  std::vector<std::string> names;
  for (const OptionSpec& spec : kOptions) names.emplace_back(spec.name);
  names.emplace_back("--version");
  return names;
}

// Example: argc 3, index 1 moves index to 2 and returns argv[2]; with index 2 it returns "" and
// index stays 2.
std::string nextArgument(int& index, int argc, const char* const* argv) {
  if (index + 1 >= argc) return std::string();
  ++index;
  return argv[index] != nullptr ? std::string(argv[index]) : std::string();
}

int64_t parseInt64(const std::string& text) {
  // strtoll holds the value at the range of 64 bits itself and gives 0 when there is no digit.
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int64_t>(value);
}

// Clamps instead of wrapping: "3000000000" gives 2147483647 and "-3000000000" gives -2147483648.
int parseInt(const std::string& text) {
  int64_t value = parseInt64(text);
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Text after the number is ignored: "2.5s" gives 2.5.
double parseReal(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

// rfind(prefix, 0) == 0 tests the start only, so "pause@40" gives effect -1, '@' at index 5 and
// step parseInt("40") = 40; for "3@7" parseInt stops at '@' and gives 3.
EffectAt parseEffect(const std::string& text) {
  EffectAt effect;
  if (text.rfind("pause", 0) == 0) {
    effect.effect = -1;
  } else if (text.rfind("resume", 0) == 0) {
    effect.effect = -2;
  } else {
    effect.effect = parseInt(text);
  }
  size_t at = text.find('@');
  // With no '@' the step is 1; "3@" gives step 0, since parseInt("") is 0.
  effect.step = at == std::string::npos ? 1 : parseInt(text.substr(at + 1));
  return effect;
}

// Each word is matched exactly by a linear search; a repeated option overwrites its earlier value,
// except "--effect", which appends. Example: "--area 5 --windowed": "--area" at index 1 takes "5",
// moving index to 2, and the loop goes on at 3.
CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int index = 1; index < argc; ++index) {
    // A null argv entry is read as "", which matches no option and ends as an unknown argument.
    const char* word = argv[index] != nullptr ? argv[index] : "";
    // Tested only where it stands: in "--bogus --version" the unknown word stops the parse first,
    // while options before "--version" are already applied but no longer matter.
    if (std::strcmp(word, "--version") == 0) {
      line.outcome = CommandLine::Outcome::kVersion;
      return line;
    }
    const OptionSpec* found = nullptr;
    for (const OptionSpec& spec : kOptions) {
      if (std::strcmp(word, spec.name) == 0) {
        found = &spec;
        break;
      }
    }
    if (found == nullptr) {
      line.outcome = CommandLine::Outcome::kUnknownArgument;
      line.unknownWord = word;
      return line;
    }
    Words words{index, argc, argv};
    found->apply(line.options, words);
  }
  return line;
}

// The first match wins: "--viewer --replay T" replays. renderArea and bot default to -1, so
// "--render-area 0" and "--bot 0" both choose their modes, while a negative value falls through to
// later modes.
Mode chooseMode(const Options& o) {
  if (!o.renderGoldens.empty()) return Mode::kRenderGoldens;
  if (!o.replay.empty()) return Mode::kReplay;
  if (o.renderArea >= 0) return Mode::kRenderArea;
  if (o.checkMenu) return Mode::kCheckMenu;
  if (o.checkDemo) return Mode::kCheckDemo;
  if (!o.autopilot.empty()) return Mode::kAutopilot;
  if (o.bot >= 0) return Mode::kBot;
  if (!o.checkSound.empty()) return Mode::kCheckSound;
  if (!o.z80TraceIn.empty()) return Mode::kZ80Trace;
  if (!o.soundWav.empty()) return Mode::kSoundWav;
  if (o.viewer) return Mode::kViewer;
  return Mode::kGame;
}

// Also first match wins: "--menus --live" gives the menus replay, and no companion flag gives the
// main-game trace.
ReplayKind chooseReplay(const Options& o) {
  if (o.subgame) return ReplayKind::kSubgame;
  if (o.menus) return ReplayKind::kMenus;
  if (o.live) return ReplayKind::kLive;
  if (o.game) return ReplayKind::kGame;
  if (o.newGame) return ReplayKind::kNewGame;
  if (!o.recording.empty()) return ReplayKind::kRecording;
  return ReplayKind::kTrace;
}

// kTrace leaves the switch and shares the final "--replay".
const char* replayFlag(ReplayKind kind) {
  switch (kind) {
    case ReplayKind::kSubgame:
      return "--subgame";
    case ReplayKind::kMenus:
      return "--menus";
    case ReplayKind::kLive:
      return "--live";
    case ReplayKind::kGame:
      return "--game";
    case ReplayKind::kNewGame:
      return "--new-game";
    case ReplayKind::kRecording:
      return "--recording";
    case ReplayKind::kTrace:
      break;
  }
  return "--replay";
}

// The closing "this mode" answers only a value outside the enumerators.
const char* modeName(Mode mode) {
  switch (mode) {
    case Mode::kRenderGoldens:
      return "--render-goldens";
    case Mode::kReplay:
      return "--replay";
    case Mode::kCheckMenu:
      return "--check-menu";
    case Mode::kCheckDemo:
      return "--check-demo";
    case Mode::kAutopilot:
      return "--autopilot";
    case Mode::kCheckSound:
      return "--check-sound";
    case Mode::kZ80Trace:
      return "--z80-trace";
    case Mode::kSoundWav:
      return "--sound-wav";
    case Mode::kViewer:
      return "--viewer";
    case Mode::kGame:
      return "the game";
    case Mode::kBot:
      return "--bot";
    case Mode::kRenderArea:
      return "--render-area";
  }
  return "this mode";
}

// Because the mode decides, "--check-demo --viewer" opens the log (demo check is tested before
// viewer), while "--replay T --check-demo" does not.
bool opensUserLog(const Options& o) {
  const Mode mode = chooseMode(o);
  return mode == Mode::kGame || mode == Mode::kCheckDemo;
}

}  // namespace app
