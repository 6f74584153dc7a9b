// The random-input bot: its generator, the player's pad choice and the run itself. The run owns
// its simulation, generator, recorder and prefix; the only file it writes is the recording.
#include "app/bot.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "app/recording.h"
#include "core/run_files.h"
#include "sim/simulation.h"

namespace app {

namespace {

// Pads of the console's pad byte.
constexpr uint8_t kPadUp = 0x01;
constexpr uint8_t kPadDown = 0x02;
constexpr uint8_t kPadLeft = 0x04;
constexpr uint8_t kPadRight = 0x08;
constexpr uint8_t kPadB = 0x10;
constexpr uint8_t kPadC = 0x20;
constexpr uint8_t kPadA = 0x40;
constexpr uint8_t kPadStart = 0x80;

// A sub-game frame's pads, drawn with uniform(0, 9).
constexpr uint8_t kSubgamePads[10] = {
    0x00,  kPadLeft, kPadRight, kPadUp,           kPadDown,
    kPadC, kPadB,    kPadA,     kPadLeft | kPadC, kPadRight | kPadC};

// The recorded tick numbers start after this many.
constexpr int64_t kBotFrameCount = 1000;

// A game step's pad and its hold, from r = uniform(0, 99); the pad draw comes before the hold's.
void drawStepPad(BotPlayer& player, BotRandom& random) {
  uint8_t forward = player.rightward ? kPadRight : kPadLeft;
  uint8_t back = player.rightward ? kPadLeft : kPadRight;
  int32_t r = random.uniform(0, 99);
  struct Row {
    int32_t last;
    uint8_t pad;
    int32_t holdFrom, holdTo;
  };
  const Row rows[] = {
      {29, forward, 5, 80},
      {41, back, 5, 40},
      {59, static_cast<uint8_t>(forward | kPadC), 1, 40},
      {65, static_cast<uint8_t>(back | kPadC), 1, 30},
      {71, kPadC, 1, 25},
      {81, 0x00, 1, 60},
      {88, kPadB, 1, 3},
      {91, kPadUp, 1, 20},
      {93, kPadDown, 1, 10},
      {96, kPadA, 1, 2},
      {97, kPadStart, 1, 2},
      {99, 0x00, 300, 900},
  };
  for (const Row& row : rows) {
    if (r <= row.last) {
      player.pad = row.pad;
      player.hold = random.uniform(row.holdFrom, row.holdTo);
      return;
    }
  }
}

}  // namespace

int32_t BotRandom::uniform(int32_t a, int32_t b) {
  uint64_t range = static_cast<uint64_t>(int64_t{b} - int64_t{a}) + 1;
  if (range <= 1) return a;
  int bits = 0;
  while ((uint64_t{1} << bits) < range) ++bits;
  uint64_t mask = (uint64_t{1} << bits) - 1;
  uint64_t kept;
  do {
    kept = static_cast<uint64_t>(engine_()) & mask;
  } while (kept >= range);
  return static_cast<int32_t>(int64_t{a} + static_cast<int64_t>(kept));
}

uint8_t BotPlayer::choosePad(char kind, BotRandom& random) {
  if (kind == 'W') {
    // A waiting screen forgets the hold; now and then a button moves the screen on.
    hold = 0;
    switch (random.uniform(0, 39)) {
      case 0:
        return kPadC;
      case 1:
        return kPadA;
      case 2:
        return kPadB;
      case 3:
        return kPadStart;
      default:
        return 0x00;
    }
  }
  if (kind == 'G') {
    if (hold-- > 0) return pad;
    pad = kSubgamePads[random.uniform(0, 9)];
    hold = random.uniform(1, 30);
    return pad;
  }
  if (run-- <= 1) {
    rightward = random.uniform(0, 1) == 1;
    run = random.uniform(200, 900);
  }
  if (hold-- > 0) return pad;
  drawStepPad(*this, random);
  return pad;
}

int runBot(const world::World& world, const sim::RomView& rom, uint32_t seed, int64_t ticks,
           int64_t language, const std::filesystem::path& out, const std::filesystem::path& prefix,
           const std::filesystem::path& dataRoot) {
  // The recording may not take the place of the prefix it plays first, nor of the data.
  RunFiles files(dataRoot);
  files.reads(prefix, "the --prefix recording");
  files.writes(out);
  if (!files.check()) return 2;

  std::vector<uint16_t> prefixTicks;
  int64_t lives = 2;
  if (!prefix.empty()) {
    std::optional<InputRecording> recording = readRecording(prefix);
    if (!recording) return 2;
    prefixTicks = std::move(recording->ticks);
    language = recording->language;
    lives = recording->lives;
  }

  sim::Simulation simulation(world, rom);
  simulation.refresh_hz = 50;
  simulation.language = language;
  if (!simulation.newGame(lives - 2)) {
    std::printf("PARTIAL: the new game: %s\n", simulation.stopReason.c_str());
    return 3;
  }

  InputRecorder recorder;
  const std::optional<OutputPath> recording = files.output(out);
  if (!recording) return 1;  // the check's line says why
  recorder.begin(language, simulation.lives, kBotFrameCount, *recording);
  if (!recorder.recording() || recorder.writeFailed()) return 1;  // the recorder's line says why

  BotRandom random(seed);
  BotPlayer player;
  std::string endReason = "the ticks ran out";
  int64_t prefixCount = static_cast<int64_t>(prefixTicks.size());
  int64_t more = ticks > 0 ? ticks : 0;
  int64_t total = more > std::numeric_limits<int64_t>::max() - prefixCount
                      ? std::numeric_limits<int64_t>::max()
                      : prefixCount + more;
  long long areaChanges = 0, screens = 0, subgames = 0, livesLost = 0;

  for (int64_t i = 1; i <= total; ++i) {
    int64_t area = simulation.area, livesBefore = simulation.lives;
    int64_t inSubgame = simulation.in_subgame, screenKind = simulation.screen_kind;
    char kind = tickKind(simulation);
    uint8_t pad;
    if (i <= prefixCount) {
      uint16_t entry = prefixTicks[static_cast<size_t>(i - 1)];
      if (InputRecording::kindOf(entry) != kind) {
        std::printf("the prefix does not fit: tick %lld is a %c, the simulation runs a %c\n",
                    static_cast<long long>(i), InputRecording::kindOf(entry), kind ? kind : '0');
        recorder.end("the prefix did not fit");
        return 2;
      }
      pad = InputRecording::padOf(entry);
    } else {
      pad = player.choosePad(kind, random);
    }

    simulation.step(pad, kBotFrameCount + i);
    recorder.tick(kind, pad);
    // A recording that can no longer be written ends the run at once: the recorder's line names
    // it, and what it holds (up to its last whole line) plays to where it stopped.
    if (recorder.writeFailed()) break;
    if (!simulation.stopReason.empty()) {
      recorder.end("the game stopped: " + simulation.stopReason);
      std::printf("PARTIAL: tick %lld: %s\n", static_cast<long long>(i),
                  simulation.stopReason.c_str());
      return 3;
    }

    if (simulation.area != area) ++areaChanges;
    if (screenKind == 0 && simulation.screen_kind != 0) ++screens;
    if (inSubgame == 0 && simulation.in_subgame != 0) ++subgames;
    if (simulation.lives < livesBefore) ++livesLost;
    if (!simulation.endText.empty()) {
      endReason = simulation.endText;
      break;
    }
  }

  recorder.end(endReason);
  // A line or the close that failed leaves a recording that is not the run: the recorder's line
  // names it, and no summary points at it.
  if (recorder.writeFailed()) return 1;
  std::printf(
      "seed %u (%zu ticks of prefix): %s; %lld area changes, %lld screens, %lld subgames, %lld "
      "lives lost -> %s\n",
      seed, prefixTicks.size(), endReason.c_str(), areaChanges, screens, subgames, livesLost,
      out.c_str());
  return 0;
}

}  // namespace app
