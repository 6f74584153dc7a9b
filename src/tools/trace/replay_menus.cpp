// The front end's replays (see replay_menus.h): the language menu of a trace's rows, and the whole
// front end from front.json with its pictures.
#include "tools/trace/replay_menus.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/output_folder.h"
#include "sim/core_values.h"
#include "sim/simulation.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/trace_file.h"
#include "tools/trace/trace_rows.h"

namespace app {

namespace {

using sim::kFrontAttract;
using sim::kFrontCodeMenu;
using sim::kFrontLanguageMenu;
using sim::kFrontNone;
using sim::kFrontStory;
using sim::kFrontTitle;

// The story screen is left with Start held; it must lead to a new game within this many V-blanks.
constexpr int kStoryStartLimit = 2000;

// An array of integers (a missing member counts as empty when `optional`); nothing when it is
// something else.
std::optional<nlohmann::json> integers(const nlohmann::json& object, const char* key,
                                       bool optional) {
  // A missing member counts as an empty array only when optional is true. front.json's "pads" is
  // required; a segment's "pads" and "counts" are not.
  if (!object.contains(key)) {
    if (optional) return nlohmann::json::array();
    return std::nullopt;
  }
  const nlohmann::json& value = object[key];
  if (!value.is_array()) return std::nullopt;
  // Every element must be an integer, so that the later get<int64_t> calls in padOf and the tick
  // counts meet no other type.
  for (const nlohmann::json& element : value) {
    if (!element.is_number_integer()) return std::nullopt;
  }
  return value;
}

// The front end after the language menu as front.json describes it; nothing when its parts are
// not of the format.
std::optional<std::vector<FrontSegment>> frontSegments(const nlohmann::json& front) {
  std::vector<FrontSegment> segments;
  // There are two layouts: a "segments" list of parts, or only "title_pads", which makes one title
  // segment. With neither, the result is one title segment with no pads.
  if (front.contains("segments")) {
    if (!front["segments"].is_array()) return std::nullopt;
    for (const nlohmann::json& part : front["segments"]) {
      if (!part.is_object()) return std::nullopt;
      FrontSegment segment;
      std::string screen;
      if (part.contains("screen")) {
        if (!part["screen"].is_string()) return std::nullopt;
        screen = part["screen"].get<std::string>();
      }
      // Any other "screen", including a missing one, makes a title segment.
      segment.mode = screen == "code"      ? kFrontCodeMenu
                     : screen == "attract" ? kFrontAttract
                                           : kFrontTitle;
      std::optional<nlohmann::json> pads = integers(part, "pads", true);
      // "counts" may be shorter than "pads"; the replay takes the missing ticks as 0.
      std::optional<nlohmann::json> counts = integers(part, "counts", true);
      if (!pads || !counts) return std::nullopt;
      segment.pads = std::move(*pads);
      segment.counts = std::move(*counts);
      segments.push_back(std::move(segment));
    }
  } else {
    std::optional<nlohmann::json> pads = integers(front, "title_pads", true);
    if (!pads) return std::nullopt;
    FrontSegment segment;
    segment.pads = std::move(*pads);
    segments.push_back(std::move(segment));
  }
  return segments;
}

uint8_t padOf(const nlohmann::json& value) {
  // Only the low byte is kept: 256 becomes 0 and -1 becomes FFh.
  return static_cast<uint8_t>(value.get<int64_t>() & 0xFF);
}

// The front-end mode a golden's "screen" text names.
int64_t wantedMode(const std::string& screen) {
  if (screen == "story") return kFrontStory;
  if (screen == "title") return kFrontTitle;
  if (screen == "attract") return kFrontAttract;
  if (screen == "code") return kFrontCodeMenu;
  // Any other text, including an empty one, means the language menu.
  return kFrontLanguageMenu;
}

}  // namespace

int replayMenus(const world::World& world, const sim::RomView& rom,
                const std::filesystem::path& folder, bool verbose) {
  // A trace that cannot be read ends with 2, as missing scalars do below. 1 marks a divergence, 3
  // a trace with no game step, and 0 a pass.
  std::optional<std::vector<TraceRow>> read = readStepRows(folder);
  if (!read) return 2;
  const std::vector<TraceRow>& rows = *read;

  sim::Simulation game(world, rom);
  long long menuFrames = 0;
  bool chosen = false;
  int64_t bonus = 0;
  bool hzTaken = false;
  // Each row is read together with the next one, because the cursor after a menu V-blank is in the
  // following row. The last row is therefore never the current one.
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    const TraceRow& row = rows[i];
    const TraceRow& next = rows[i + 1];
    if (row.pc() == kLanguageMenuPc) {
      // The refresh rate is taken once, from the first language-menu row, before any menu step.
      if (!hzTaken) {
        std::optional<int64_t> hz = neededScalar(row, "refresh_hz");
        if (!hz) return 2;
        game.refresh_hz = *hz;
        hzTaken = true;
      }
      if (game.stepLanguageChoice(row.pad())) chosen = true;
      // Only a next row that is still in the menu carries a cursor to compare. The row that leaves
      // the menu is not checked here.
      if (next.pc() == kLanguageMenuPc) {
        std::optional<int64_t> cursor = neededScalar(next, "menu_cursor");
        if (!cursor) return 2;
        if (*cursor != game.menu_cursor) {
          std::printf("DIVERGENCE at frame %ld: the cursor port %lld original %lld\n", next.frame(),
                      static_cast<long long>(game.menu_cursor), static_cast<long long>(*cursor));
          return 1;
        }
        reportMatched(verbose, next.frame());
      }
      menuFrames += 1;
    } else if (row.pc() == kTitlePc) {
      // Each title row sets or clears the bonus, so the last title row before the game decides it.
      bonus = sim::isTitleBonusPad(row.pad()) ? 1 : 0;
    } else if (!row.hasPc() && chosen) {
      std::optional<int64_t> language = neededScalar(row, "language");
      std::optional<int64_t> lives = neededScalar(row, "lives");
      if (!language || !lives) return 2;
      // Lives start at 2, plus 1 after a title bonus pad, which gives 3.
      const long long expectedLives = 2 + bonus;
      if (*language == game.language && *lives == expectedLives) {
        reportMatched(verbose, row.frame());
        std::printf("PASS: %lld menu frames match the cursor; language %lld, lives %lld\n",
                    menuFrames, static_cast<long long>(game.language), expectedLives);
        return 0;
      }
      std::printf(
          "DIVERGENCE at the first game step (frame %ld): language port %lld original %lld, "
          "lives port %lld original %lld\n",
          row.frame(), static_cast<long long>(game.language), static_cast<long long>(*language),
          expectedLives, static_cast<long long>(*lives));
      return 1;
    }
  }
  std::printf("PARTIAL: no game step after the menus\n");
  return 3;
}

bool checkFrontEnd(const world::World& world, const sim::RomView& rom, const ReplayOptions& options,
                   int* checks) {
  // Without a screen renderer, or without a front.json, the check is not made and does not fail.
  if (!options.screenRenderer) return false;
  const std::filesystem::path path = options.frames / "front.json";
  if (setEntryAt(path) == SetEntry::kNone) return false;
  // The file exists, so its check was asked for: one that cannot be used is a difference.
  nlohmann::json front = readGoldenJson(path);
  std::optional<nlohmann::json> menuPads;
  std::optional<std::vector<FrontSegment>> segments;
  // Each optional member, when present, must be of its kind, so that front.value below cannot meet
  // a wrong type.
  bool usable = front.is_object();
  if (usable) {
    menuPads = integers(front, "pads", false);
    segments = frontSegments(front);
    usable = menuPads && segments && (!front.contains("hz") || front["hz"].is_number_integer()) &&
             (!front.contains("language") || front["language"].is_number_integer());
  }
  if (!usable) {
    std::printf("FRONT END: %s is not an object with the front end's \"pads\"\n", path.c_str());
    return true;
  }

  sim::Simulation game(world, rom);
  // A missing "hz" means 50. The front end then starts from goToTitle before any menu pad is
  // stepped.
  game.refresh_hz = front.value("hz", int64_t{50});
  game.goToTitle(true);

  size_t menuCount = 0;
  // Menu pads are stepped only while the front end runs. Leaving it early stops the loop, and the
  // title test below reports that.
  for (const nlohmann::json& pad : *menuPads) {
    if (game.front == kFrontNone) break;
    game.step(padOf(pad), 0);
    menuCount += 1;
  }
  if (game.front != kFrontTitle) {
    std::printf(
        "FRONT END DIFFERS: after the original's %zu menu V-blanks the port is not at the title "
        "(%lld)\n",
        menuCount, static_cast<long long>(game.front));
    return true;
  }
  // A missing "language" gives -1, which is compared with the port's language as it is.
  const int64_t language = front.value("language", int64_t{-1});
  if (game.language != language) {
    std::printf("FRONT END DIFFERS: the language port %lld, original %lld\n",
                static_cast<long long>(game.language), static_cast<long long>(language));
    return true;
  }

  size_t titleCount = 0;
  size_t attractCount = 0;
  size_t codeCount = 0;
  for (size_t k = 0; k < segments->size(); ++k) {
    const FrontSegment& segment = (*segments)[k];
    // Each part must begin in the mode it names, so the part before it has to have left the port
    // there.
    if (game.front != segment.mode) {
      std::printf(
          "FRONT END DIFFERS: at the original's front end part %zu the port is at %lld, not %lld "
          "(%s)\n",
          k, static_cast<long long>(game.front), static_cast<long long>(segment.mode),
          game.stopReason.c_str());
      return true;
    }
    size_t stepped = 0;
    for (size_t i = 0; i < segment.pads.size(); ++i) {
      // A part ends early when the port leaves its mode or stops. The two tests after the loop
      // tell these cases apart and report each one.
      if (game.front != segment.mode || !game.stopReason.empty()) break;
      // A pad with no count of its own is stepped with a tick of 0.
      const int64_t tick = i < segment.counts.size() ? segment.counts[i].get<int64_t>() : 0;
      game.step(padOf(segment.pads[i]), tick);
      stepped += 1;
    }
    if (!game.stopReason.empty()) {
      std::printf(
          "FRONT END DIFFERS: front end part %zu (%lld) stopped after %zu of the original's %zu "
          "V-blanks: %s\n",
          k, static_cast<long long>(segment.mode), stepped, segment.pads.size(),
          game.stopReason.c_str());
      return true;
    }
    if (stepped < segment.pads.size()) {
      std::printf(
          "FRONT END DIFFERS: the port left front end part %zu (%lld) after %zu of the original's "
          "%zu V-blanks\n",
          k, static_cast<long long>(segment.mode), stepped, segment.pads.size());
      return true;
    }
    (segment.mode == kFrontAttract    ? attractCount
     : segment.mode == kFrontCodeMenu ? codeCount
                                      : titleCount) += stepped;
  }
  if (game.front != kFrontStory) {
    std::printf(
        "FRONT END DIFFERS: after the original's %zu title V-blanks the port is not at the story "
        "screen (%lld; %s)\n",
        titleCount, static_cast<long long>(game.front), game.stopReason.c_str());
    return true;
  }

  // The screens shown so far are copied before the story is left. The goldens are matched against
  // this copy, not against screens the new game adds.
  const std::vector<sim::Simulation::Screen> kept = game.screens;
  // Start is held for at most kStoryStartLimit V-blanks, and the loop ends as soon as the front
  // end is over.
  for (int i = 0; i < kStoryStartLimit && game.front != kFrontNone; ++i) {
    game.step(sim::kPadStart, 0);
  }
  if (game.front != kFrontNone || !game.stopReason.empty()) {
    std::printf("FRONT END DIFFERS: the story screen did not lead to a new game (%s)\n",
                game.stopReason.c_str());
    return true;
  }

  int picturesEqual = 0;
  // Goldens are checked in byte order, and the first failure ends the check.
  for (const std::string& base : goldenBaseNames(options.frames, "front_")) {
    nlohmann::json golden = readGoldenJson(options.frames / (base + ".json"));
    const bool wellFormed = golden.is_object() &&
                            (!golden.contains("screen") || golden["screen"].is_string()) &&
                            (!golden.contains("show") || golden["show"].is_number_integer()) &&
                            (!golden.contains("tick") || golden["tick"].is_number_integer());
    if (!wellFormed) {
      std::printf(
          "FRONT END %s: its \".json\" is not an object with a \"screen\", \"show\" and "
          "\"tick\" of their kinds\n",
          base.c_str());
      return true;
    }
    const std::string screenName = golden.value("screen", std::string());
    const int64_t mode = wantedMode(screenName);
    const int64_t show = golden.value("show", int64_t{-1});
    const sim::Simulation::Screen* screen = nullptr;
    // A negative or missing "show" takes the first kept screen of the mode. A "show" of 0 or more
    // must index a kept screen of that mode; for example, show 2 needs at least 3 kept screens,
    // with the third in that mode.
    if (show < 0) {
      for (const sim::Simulation::Screen& candidate : kept) {
        if (candidate.frontMode == mode) {
          screen = &candidate;
          break;
        }
      }
    } else if (static_cast<uint64_t>(show) < kept.size() &&
               kept[static_cast<size_t>(show)].frontMode == mode) {
      screen = &kept[static_cast<size_t>(show)];
    }
    if (screen == nullptr) {
      std::printf("FRONT END %s: the port showed no %s screen\n", base.c_str(), screenName.c_str());
      return true;
    }
    const int64_t tick = golden.value("tick", int64_t{-1});
    // tick must name one of the screen's V-blanks: a screen of 4 frames accepts 0 to 3.
    if (tick < 0 || static_cast<uint64_t>(tick) >= screen->frames.size()) {
      std::printf("FRONT END %s: the golden shows V-blank %ld, the port's screen has %zu\n",
                  base.c_str(), tick, screen->frames.size());
      return true;
    }
    std::optional<render::Frame> picture =
        options.screenRenderer(game.state(), *screen, static_cast<unsigned long>(tick));
    // The first picture that differs, or cannot be compared, fails the whole front end after
    // compareGolden's line.
    if (compareGolden(options, base, picture)) return true;
    picturesEqual += 1;
  }

  std::printf(
      "PASS: the front end - %zu menu V-blanks, language %lld, %zu title V-blanks, %zu attract "
      "V-blanks, %zu code menu V-blanks, the story screen, lives %lld; %d pictures equal\n",
      menuCount, static_cast<long long>(language), titleCount, attractCount, codeCount,
      static_cast<long long>(game.lives), picturesEqual);
  // The front end counts as one check and each equal picture as one more, so 3 equal pictures add
  // 4.
  if (checks != nullptr) *checks += 1 + picturesEqual;
  return false;
}

}  // namespace app
