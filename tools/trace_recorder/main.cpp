// Records a trace folder of this program's own simulation (see README.md):
//   ovoro_trace_recorder --out TRACE [--data DIR]
//       (--playback RECORDING | --script TICK:PAD,... [--language 0..4] [--lives N]) [--new-game]
//       [--answer-screens [--subgame-pad PAD]] [--ticks N] [--poke TEXT]
//       [--frames DIR [--every N]] [--sprites FILE] [--inputs FILE]
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/data.h"
#include "app/recording.h"
#include "core/files.h"
#include "core/world.h"
#include "entry/program.h"
#include "sim/rom_view.h"
#include "tools/trace/trace_recorder.h"
#include "ui/texts.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: ovoro_trace_recorder --out TRACE [--data DIR] (--playback RECORDING | "
               "--script TICK:PAD,... [--language 0..4] [--lives N]) [--new-game] "
               "[--answer-screens [--subgame-pad PAD]] [--ticks N] [--poke TEXT] "
               "[--frames DIR [--every N]] [--sprites FILE] [--inputs FILE]\n");
}

// Reads the whole of the text as an integer in the given base. Empty text, a bad digit, a value
// out of range or any character left over gives nullopt. With base 16, "0x10" fails because
// parsing stops at the x.
std::optional<int64_t> number(std::string_view text, int base = 10) {
  int64_t value = 0;
  auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || code != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "TICK:PAD,...": from each tick on (counted from 1 at the new game) the pad in hexadecimal.
std::optional<std::map<int64_t, uint8_t>> parseScript(std::string_view text) {
  // Items may come in any order, since the map sorts them by tick. A tick given twice keeps the
  // last pad written for it.
  std::map<int64_t, uint8_t> script;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    // Without a comma the rest of the text is the last item. An empty item, as in "1:5,,2:3", has
    // no colon and fails the whole script.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t colon = item.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::optional<int64_t> tick = number(item.substr(0, colon));
    std::optional<int64_t> pad = number(item.substr(colon + 1), 16);
    // Ticks start at 1 and the pad must fit in a byte, so "0:10" and "5:100" are both refused.
    if (!tick || !pad || *tick < 1 || *pad < 0 || *pad > 0xFF) return std::nullopt;
    script[*tick] = static_cast<uint8_t>(*pad);
  }
  return script;
}

}  // namespace

int programMain(int argc, char** argv) {
  app::TraceRecording setup;
  std::string dataOption;
  std::string playback;
  std::optional<std::map<int64_t, uint8_t>> script;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    // Moves past the value only when it parses, so a bad value is reported together with its
    // option.
    auto numeric = [&](int64_t& out) {
      std::optional<int64_t> parsed = number(value);
      if (!parsed) return false;
      out = *parsed;
      ++i;
      return true;
    };
    bool ok = true;
    if (word == "--out") {
      setup.out = value, ++i;
    } else if (word == "--data") {
      dataOption = value, ++i;
    } else if (word == "--playback") {
      playback = value, ++i;
    } else if (word == "--new-game") {
      setup.newGame = true;
    } else if (word == "--script") {
      script = parseScript(value), ++i;
      ok = script.has_value();
    } else if (word == "--language") {
      // A language without texts would leave the event screens' goldens out.
      ok = numeric(setup.language) && setup.language >= 0 && setup.language < ui::kLanguageCount;
    } else if (word == "--lives") {
      ok = numeric(setup.lives);
    } else if (word == "--answer-screens") {
      setup.answerScreens = true;
    } else if (word == "--subgame-pad") {
      // Hexadecimal like the script's pads, and only a byte's range is accepted.
      std::optional<int64_t> pad = number(value, 16);
      ok = pad && *pad >= 0 && *pad <= 0xFF;
      if (ok) setup.subgamePad = *pad, ++i;
    } else if (word == "--ticks") {
      ok = numeric(setup.maxTicks);
    } else if (word == "--poke") {
      setup.poke = value, ++i;
    } else if (word == "--frames") {
      setup.frames = value, ++i;
    } else if (word == "--every") {
      ok = numeric(setup.pictureEvery);
    } else if (word == "--sprites") {
      setup.sprites = value, ++i;
    } else if (word == "--inputs") {
      setup.inputs = value, ++i;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "ovoro_trace_recorder: %s %s is not understood\n", word.c_str(),
                   value.c_str());
      usage();
      return 2;
    }
  }
  // Exactly one of --playback and --script must be given: the equality is true when both or
  // neither are. A script run also needs a tick limit of at least 1.
  if (setup.out.empty() || playback.empty() == !script.has_value() ||
      (script && setup.maxTicks < 1)) {
    usage();
    return 2;
  }

  std::error_code code;
  // The error code keeps absolute() from throwing. On failure the path is empty, and the data root
  // is then sought from the option alone or from that empty folder.
  std::filesystem::path programFolder = std::filesystem::absolute(argv[0], code).parent_path();
  std::optional<std::filesystem::path> root = findDataRoot(dataOption, programFolder);
  if (!root) return 1;
  std::optional<world::World> world = loadWorld(*root);
  if (!world) return 1;
  Data data(root->string(), std::move(*world));
  // Recording needs the rom view as well as the world; without it the tool exits with 2.
  data.romView = sim::loadRomView(*root, data.world);
  if (!data.romView) return 2;

  if (!playback.empty()) {
    setup.played = playback;
    setup.recording = app::readRecording(playback);
    if (!setup.recording) return 2;
  } else {
    // upper_bound finds the first entry after the tick, so the pad is that of the latest entry at
    // or before it, and 0 before the first. For "10:20,30:0", tick 5 gives 0, ticks 10 to 29 give
    // 0x20, and tick 30 on gives 0. The other two arguments are ignored.
    setup.pads = [table = *script](int64_t tick, int64_t, char) -> uint8_t {
      auto it = table.upper_bound(tick);
      return it == table.begin() ? 0 : std::prev(it)->second;
    };
  }
  return app::recordTrace(data, setup);
}
