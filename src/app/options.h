// The command line: every option with its default, and the choice of the mode that runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// Program-wide values the game runner reads; they exist before main runs and main only writes them.
inline std::string playbackPath;  // "--playback"
inline std::string videoFolder;   // "--video"
inline int crashTestFrame = -1;   // "--crash-test"
// When main began, for the start-up figure the game logs at its first presented picture.
inline std::chrono::steady_clock::time_point startTime;

// One "--effect" of the WAV render: -1 pause, -2 resume, else an effect number; and its step.
struct EffectAt {
  int effect = 0;
  int step = 1;
  bool operator==(const EffectAt&) const = default;
};

// Every option's value after the whole command line was read.
struct Options {
  // The game and every mode.
  std::string data;
  std::string user;
  std::string out;
  bool windowed = false;
  bool intro = true;  // cleared by "--no-intro"
  int quitAfterFrames = 0;
  std::string pads;
  std::string keys;
  int64_t f12 = 0;
  std::string playback;
  std::string video;
  int crashTest = -1;

  // The developer modes and their companions.
  std::string renderGoldens;
  int renderArea = -1;
  int camera = -1;
  bool viewer = false;
  int area = 21;
  std::string replay;
  bool subgame = false;
  bool menus = false;
  bool live = false;
  bool game = false;
  bool newGame = false;
  std::string recording;
  bool verbose = false;
  std::string frames;
  std::string poke;
  std::string sprites;
  bool portArt = false;
  std::string hintButtons;
  bool checkMenu = false;
  bool checkDemo = false;
  std::string autopilot;
  std::string log;
  std::string states;
  int64_t bot = -1;
  int64_t ticks = 20000;
  int64_t language = 0;
  std::string prefix;
  std::string checkSound;
  std::string z80TraceIn;   // the first word of "--z80-trace"
  std::string z80TraceOut;  // the second word
  std::string soundWav;
  int tune = 0;
  double seconds = 20.0;
  std::vector<EffectAt> effects;
};

// What reading the command line asks for.
struct CommandLine {
  enum class Outcome { kRun, kVersion, kUnknownArgument };
  Outcome outcome = Outcome::kRun;
  Options options;
  std::string unknownWord;  // the word that is no option, for kUnknownArgument
};

// Reads argv[1..argc-1]. Stops at "--version" or at the first word that is no option; the caller
// prints the version line or "unknown argument %s" and ends.
CommandLine parseCommandLine(int argc, const char* const* argv);

// Every option the command line knows, "--version" included, in the order of the option tables.
std::vector<std::string> optionNames();

// The word after argv[index] (advancing index), or "" leaving index alone when none is left.
std::string nextArgument(int& index, int argc, const char* const* argv);

// Decimal numbers as strtol reads them (leading blanks, a sign, digits; none gives 0), held at
// the target's range instead of wrapping.
int64_t parseInt64(const std::string& text);
int parseInt(const std::string& text);
// A real number as strtod reads it; no number gives 0.
double parseReal(const std::string& text);
// "pause@40" -> {-1, 40}; "resume" -> {-2, 1}; "3@7" -> {3, 7}.
EffectAt parseEffect(const std::string& text);

// The modes of main, in the order they are tried.
enum class Mode {
  kRenderGoldens,
  kReplay,
  kCheckMenu,
  kCheckDemo,
  kAutopilot,
  kCheckSound,
  kZ80Trace,
  kSoundWav,
  kViewer,
  kGame,
  kBot,
  kRenderArea,
};

// The replay that "--replay" runs, by its companion flags.
enum class ReplayKind { kSubgame, kMenus, kLive, kGame, kNewGame, kRecording, kTrace };

Mode chooseMode(const Options& options);
ReplayKind chooseReplay(const Options& options);
// The companion flag that chooses the replay ("--subgame", ...; "--replay" for the main game's).
const char* replayFlag(ReplayKind kind);
// A short name of the mode for messages ("the area viewer").
const char* modeName(Mode mode);

// True for the runs that open the per-user log and install the crash handlers: those whose mode
// (`chooseMode`) is the game or the demo check, whatever options of other modes stand beside them.
bool opensUserLog(const Options& options);

}  // namespace app
