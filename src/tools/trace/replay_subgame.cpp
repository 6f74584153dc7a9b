// The sub-game replay (see replay_subgame.h): the loop lookups, the comparison of a loop row in its
// two forms, the unmodelled sub_ram taken from a row, the "sub_" picture check and the replay.
#include "tools/trace/replay_subgame.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/output_folder.h"
#include "sim/rom_view.h"
#include "sim/state_fields.h"
#include "sim/state_ram.h"
#include "tools/trace/golden_compare.h"
#include "tools/trace/replay_trace.h"
#include "tools/trace/trace_file.h"
#include "tools/trace/trace_state.h"

namespace app {

namespace {

// The descriptors name sub_ram's bytes by the low 16 bits of their console addresses.
constexpr uint32_t kSubRamLow = sim::ram::sub_ram.first & 0xFFFF;
// The sub-game's result word (in sub_ram), as the replay reports it.
constexpr uint32_t kResultWord = 0xFF90FE;
// The tiles a golden's "tiles_early" takes from after the step: sub_ram bytes 136 to 491.
constexpr size_t kEarlyTilesFirst = 136;
// compareSubgamePicture copies the indices from kEarlyTilesFirst up to, but not including, 136 +
// 356 = 492. It skips any index past the end of either state's sub_ram.
constexpr size_t kEarlyTilesCount = 356;

// True when the descriptor names the field among its compared fields; fieldDiffs passes over every
// other table field.
bool compared(const SubgameSpec& spec, const char* name) {
  return std::find(spec.comparedFields.begin(), spec.comparedFields.end(), name) !=
         spec.comparedFields.end();
}

// The loop phase's pc text, used only for reports. A phase outside the descriptor's list, such as
// the -1 of a row with no matching pc, reads "?" instead of indexing past the list.
std::string loopPcAt(const SubgameSpec& spec, int64_t phase) {
  if (phase < 0 || static_cast<uint64_t>(phase) >= spec.loopPcs.size()) return "?";
  return spec.loopPcs[static_cast<size_t>(phase)];
}

// The descriptor's fields that the row names, in table order. `wholeRun` chooses the whole-run
// form of sub_ram: ranges taken from the row and offsets from the field's first byte.
void fieldDiffs(const sim::GameState& state, const SubgameSpec& spec, const TraceRow& row,
                bool wholeRun, std::vector<std::string>& out) {
  // The walk goes by table index because the row's value lookups (hasField, scalar, hexText) take
  // the field's index in this table.
  const std::vector<sim::StateField>& table = sim::stateFieldTable();
  for (size_t index = 0; index < table.size(); ++index) {
    const sim::StateField& field = table[index];
    if (!compared(spec, field.name) || !row.hasField(index)) continue;
    // A scalar that the row lacks counts as a difference and is printed as "?".
    if (field.isScalar()) {
      std::optional<int64_t> original = row.scalar(index);
      const int64_t port = field.scalarIn(state);
      if (original && *original == port) continue;
      out.push_back(std::string(field.name) + " port " + std::to_string(port) + " original " +
                    (original ? std::to_string(*original) : std::string("?")));
      continue;
    }
    // Byte fields are compared as hex text, two characters per byte. A row without the value
    // compares as an empty string, so any port bytes then differ.
    std::optional<std::string> originalText = row.hexText(index);
    std::string original = originalText ? *originalText : std::string();
    std::string port = sim::bytesToHex(field.bytesIn(state));
    size_t dropped = 0;
    const bool subRam = std::string_view(field.name) == "sub_ram";
    if (subRam) {
      // The leading bytes are cut from both sides as 2 hex characters each, and a negative count
      // is treated as 0. For example, with 4 leading bytes the first 8 characters go.
      dropped = static_cast<size_t>(std::max<int64_t>(spec.leadingTraceBytes, 0)) * 2;
      port.erase(0, std::min(dropped, port.size()));
      original.erase(0, std::min(dropped, original.size()));
      if (wholeRun) {
        // Whole-run form: for each address in a range (from inclusive, to exclusive), the port's
        // two characters at 2*(a - kSubRamLow) - dropped are overwritten with the row's. Those
        // bytes then never differ. Addresses inside the already dropped leading part are skipped.
        for (const SubgameRange& range : spec.traceRanges) {
          for (uint32_t a = range.from; a < range.to; ++a) {
            if (a < kSubRamLow) continue;
            const size_t at = 2 * static_cast<size_t>(a - kSubRamLow);
            if (at < dropped) continue;
            const size_t i = at - dropped;
            if (i + 1 < port.size() && i + 1 < original.size()) {
              port[i] = original[i];
              port[i + 1] = original[i + 1];
            }
          }
        }
      }
    }
    // Equal after the adjustments: no line for this field.
    if (port == original) continue;
    // k counts the leading equal hex characters, and even rounds k down to the start of its byte.
    // With dropped 8 and k 13: even is 12, the whole-run offset is (8+13)/2 = 0xA, and the
    // "--subgame" offset is 13/2 = 6. Each excerpt is up to 8 characters (4 bytes) from even.
    size_t k = 0;
    while (k < port.size() && k < original.size() && port[k] == original[k]) ++k;
    const size_t even = k & ~size_t{1};
    const size_t offset = wholeRun ? (dropped + k) / 2 : k / 2;
    char at[48];
    std::snprintf(at, sizeof at, " first difference at +%zXh", offset);
    out.push_back(std::string(field.name) + at + ": port " +
                  port.substr(std::min(even, port.size()), 8) + " original " +
                  original.substr(std::min(even, original.size()), 8));
  }
}

// The rows of a trace with the start of a sub-game's frame loop: nothing when there is none.
struct LoopStart {
  // Index in the rows of the first loop row; only meaningful when spec is set.
  size_t row = 0;
  // Null means no row of any descriptor's loop was found.
  const SubgameSpec* spec = nullptr;
};
// The first row in trace order whose pc is a loop phase of any descriptor; later sub-games in the
// same trace are not looked for.
LoopStart findLoopStart(const std::vector<TraceRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (const SubgameSpec* found = loopOf(rows[i])) return {i, found};
  }
  return {};
}

// A golden flag: absent counts as false; one that is not a boolean fails the golden.
std::optional<bool> goldenFlag(const nlohmann::json& golden, const char* key) {
  // A golden that is not a JSON object yields false for every flag, like an absent key.
  if (!golden.is_object() || !golden.contains(key)) return false;
  if (!golden[key].is_boolean()) return std::nullopt;
  return golden[key].get<bool>();
}

}  // namespace

// The first matching position in the descriptor's list is returned, so the result is the phase
// number that replaySubgame stores in sub_phase.
int64_t loopPcIndex(const SubgameSpec& spec, const TraceRow& row) {
  if (!row.hasPc()) return -1;
  for (size_t i = 0; i < spec.loopPcs.size(); ++i) {
    if (spec.loopPcs[i] == row.pc()) return static_cast<int64_t>(i);
  }
  return -1;
}

// Descriptors are tried in subgameSpecs order, and the first whose loop phases hold the pc wins.
const SubgameSpec* loopOf(const TraceRow& row) {
  if (!row.hasPc()) return nullptr;
  for (const SubgameSpec& spec : subgameSpecs) {
    if (loopPcIndex(spec, row) >= 0) return &spec;
  }
  return nullptr;
}

std::vector<std::string> describeLoopDiff(const sim::GameState& state, const SubgameSpec& spec,
                                          const TraceRow& row) {
  std::vector<std::string> out;
  const int64_t phase = loopPcIndex(spec, row);
  // The loop is reported when the row is in no phase of this loop (-1, for example when the
  // original is back in the main game) or in another phase than state.sub_phase.
  if (phase < 0 || phase != state.sub_phase) {
    out.push_back("the loop: port " + loopPcAt(spec, state.sub_phase) + " original " +
                  (row.hasPc() ? row.pc() : std::string("the main game")));
  }
  fieldDiffs(state, spec, row, true, out);
  return out;
}

std::vector<std::string> subgameLoopDiff(const sim::GameState& state, const SubgameSpec& spec,
                                         const TraceRow& row) {
  std::vector<std::string> out;
  // replaySubgame calls this only after checking that the row is in the loop, so row.pc() exists
  // here.
  if (loopPcIndex(spec, row) != state.sub_phase) {
    out.push_back("the loop: port " + loopPcAt(spec, state.sub_phase) + " original " + row.pc());
  }
  fieldDiffs(state, spec, row, false, out);
  return out;
}

// Returns an unchanged copy when there is no descriptor, when the row has no sub_ram, or when its
// bytes cannot be read.
sim::GameState takeTraceSubRam(const sim::GameState& state, const SubgameSpec* spec,
                               const TraceRow& row) {
  sim::GameState copy = state;
  if (spec == nullptr || !row.has("sub_ram")) return copy;
  const sim::StateField* field = sim::findStateField("sub_ram");
  const std::vector<sim::StateField>& table = sim::stateFieldTable();
  // The row's value is looked up by table index, taken as the offset of findStateField's entry
  // within stateFieldTable.
  std::optional<std::vector<uint8_t>> bytes = row.bytes(static_cast<size_t>(field - table.data()));
  if (!bytes) return copy;
  sim::Bytes& target = copy.sub_ram;
  // Copies the indices from `from` up to, but not including, `to`, clipped to both the row's bytes
  // and the target's size.
  auto take = [&](size_t from, size_t to) {
    for (size_t i = from; i < to && i < bytes->size() && i < target.size(); ++i) {
      target[i] = (*bytes)[i];
    }
  };
  take(0, static_cast<size_t>(std::max<int64_t>(spec->leadingTraceBytes, 0)));
  for (const SubgameRange& range : spec->traceRanges) {
    // Range addresses become sub_ram offsets by subtracting kSubRamLow. A range starting below
    // sub_ram, or one with to < from, is skipped so the subtraction cannot wrap.
    if (range.from < kSubRamLow || range.to < range.from) continue;
    take(range.from - kSubRamLow, range.to - kSubRamLow);
  }
  return copy;
}

void prepareSubgamePicture(SubgamePicture& picture, const ReplayOptions* options,
                           const sim::Simulation& game, int64_t frame, bool notFirst) {
  // Cleared first, so any early return leaves no check pending.
  picture = SubgamePicture{};
  if (options == nullptr || !notFirst || !options->subgameRenderer || options->frames.empty() ||
      frame == std::numeric_limits<int64_t>::max()) {
    return;  // (a frame from a trace that has no next one has no golden either)
  }
  // The golden is named for frame + 1, the frame after the step; the max check above keeps this
  // addition from overflowing.
  const std::string base = numberedName("sub_", frame + 1);
  if (setEntryAt(options->frames / (base + ".png")) == SetEntry::kNone) return;
  picture.base = base;
  // The state and sprite calls are taken before the step. compareSubgamePicture later mixes in
  // values from after it as the golden's flags say.
  picture.state = game.state();
  picture.calls = game.spriteCalls;
}

bool compareSubgamePicture(const ReplayOptions& options, const SubgameSpec& spec,
                           const sim::Simulation& game, const SubgamePicture& picture) {
  // Nothing pending is not a failure.
  if (picture.base.empty() || !picture.state) return false;
  const nlohmann::json golden = readGoldenJson(options.frames / (picture.base + ".json"));
  std::optional<bool> panelLate = goldenFlag(golden, "panel_late");
  std::optional<bool> heroEarly = goldenFlag(golden, "ovoro_early");
  std::optional<bool> tilesEarly = goldenFlag(golden, "tiles_early");
  // A flag that is present but not a boolean fails the check (true), as the header's contract
  // says.
  if (!panelLate || !heroEarly || !tilesEarly) {
    std::printf("FRAME %s: a flag of its \".json\" is not true or false\n", picture.base.c_str());
    return true;
  }
  sim::GameState adjusted = *picture.state;
  // panel_late false: the score and lives come from after the step instead of the saved state.
  if (!*panelLate) {
    adjusted.score = game.score;
    adjusted.lives = game.lives;
  }
  // hero_early takes the sprite frame and expression from after the step, unless the descriptor
  // ignores that flag.
  if (*heroEarly && !spec.ignoreHeroEarly) {
    adjusted.sprite_frame = game.sprite_frame;
    adjusted.expression = game.expression;
  }
  // tiles_early takes the tile bytes of sub_ram from after the step.
  if (*tilesEarly) {
    for (size_t i = kEarlyTilesFirst; i < kEarlyTilesFirst + kEarlyTilesCount; ++i) {
      if (i < adjusted.sub_ram.size() && i < game.sub_ram.size()) {
        adjusted.sub_ram[i] = game.sub_ram[i];
      }
    }
  }
  std::optional<render::Frame> frame = options.subgameRenderer(adjusted, picture.calls);
  // compareGolden returns false when the pictures are equal. On a difference the saved sprite
  // calls are listed, with x and y shifted by -128.
  if (!compareGolden(options, picture.base, frame)) return false;
  for (const sim::Simulation::SpriteCall& call : picture.calls) {
    std::printf("   sprite x %d y %d frame %02X flags %X ($%06X)\n", call.x - 128, call.y - 128,
                static_cast<unsigned>(call.frame), static_cast<unsigned>(call.flags),
                static_cast<unsigned>(call.tag));
  }
  return true;
}

std::string subgamePicturesText(int count) {
  // An empty string for a count of 0, so the caller can append the result unconditionally.
  if (count == 0) return "";
  return "; " + std::to_string(count) + " subgame pictures equal";
}

int replaySubgame(const world::World& world, const sim::RomView& rom,
                  const std::filesystem::path& folder, const ReplayOptions& options) {
  // The rows come from readStepRows with its default chooser; a missing or malformed trace gives
  // exit status 2.
  std::optional<std::vector<TraceRow>> read = readStepRows(folder);
  if (!read) return 2;
  const std::vector<TraceRow>& rows = *read;
  const LoopStart start = findLoopStart(rows);
  if (start.spec == nullptr) {
    std::printf("PARTIAL: no rows of a ported subgame's frame loop\n");
    return 3;
  }
  const SubgameSpec& spec = *start.spec;
  const TraceRow& first = rows[start.row];
  sim::Simulation game(world, rom);
  if (!loadRow(first, game)) return 2;
  // A loaded mode of 0 is replaced with the descriptor's number, except for descriptor 1.
  if (game.mode == 0 && spec.number != 1) game.mode = spec.number;
  // This is never -1, because findLoopStart picked this row for its loop pc.
  game.sub_phase = loopPcIndex(spec, first);
  bool anyArea = false;
  // If no area is found, any area is accepted. code_menu records that this fallback was used.
  if (!game.lookUpArea()) {
    if (!game.lookUpAnyArea()) {
      std::printf("PARTIAL: an area without a map\n");
      return 3;
    }
    anyArea = true;
  }
  game.code_menu = anyArea ? 1 : 0;
  game.in_subgame = 1;

  size_t matched = 0;
  int picturesEqual = 0;
  const size_t fields = spec.comparedFields.size();
  SubgamePicture picture;
  // The loop has no exit condition: every path returns, and the last row always ends the replay
  // before rows[i + 1] would go past the end.
  for (size_t i = start.row;; ++i) {
    const TraceRow& row = rows[i];
    // The last row is stepped with 0 phases because there is no next row. A sub-game that ends
    // there without a stop reason is named in the pass line.
    if (i + 1 == rows.size()) {
      std::string result = game.stepSubgame(row.pad(), row.frameCount(), 0);
      std::string suffix;
      if (!result.empty() && game.stopReason.empty()) {
        suffix = " (" + result + " after its last row)";
      }
      std::printf(
          "PASS: %zu frames match (%zu fields); the trace ends inside the %s%s; %d subgame "
          "pictures equal\n",
          matched, fields, spec.name, suffix.c_str(), picturesEqual);
      return endWithPictures(options.frames, picturesEqual, 0);
    }
    const TraceRow& next = rows[i + 1];
    // Because matched is 0 only on the first iteration, the first frame never gets a picture
    // check.
    prepareSubgamePicture(picture, &options, game, row.frame(), matched != 0);
    const std::string result = game.stepSubgame(row.pad(), row.frameCount(), next.screenPhases());
    // The picture is compared only when the step did not stop.
    if (!picture.base.empty() && game.stopReason.empty()) {
      if (compareSubgamePicture(options, spec, game, picture)) {
        std::printf("%zu frames matched, %d pictures\n", matched, picturesEqual);
        return 1;
      }
      picturesEqual += 1;
    }
    // Reset so that no stale check carries over into the next frame.
    picture = SubgamePicture{};
    if (!game.stopReason.empty()) {
      std::printf("PARTIAL: stopped at frame %ld: %s; %zu frames matched\n", row.frame(),
                  game.stopReason.c_str(), matched);
      return 3;
    }
    const bool nextInLoop = loopPcIndex(spec, next) >= 0;
    // A non-empty result means the port ended the sub-game on this frame. It must match the
    // original leaving the loop on its next row.
    if (!result.empty()) {
      if (nextInLoop) {
        std::printf("DIVERGENCE: the port ends the %s (%s) at frame %ld, the original goes on\n",
                    spec.name, result.c_str(), row.frame());
        return 1;
      }
      // The result word is read as a signed 16-bit value, so 0xFFFF reports -1; an unreadable word
      // reports 0.
      const int64_t word =
          static_cast<int16_t>(sim::peekRam(game, sim::ram::sub_ram, kResultWord, 2).value_or(0));
      std::printf(
          "PASS: %zu frames match (%zu fields); the %s %s at frame %ld (result %lld); %d "
          "subgame pictures equal\n",
          matched, fields, spec.name, result.c_str(), row.frame(), static_cast<long long>(word),
          picturesEqual);
      return endWithPictures(options.frames, picturesEqual, 0);
    }
    // The port stays in the loop but the original's next row is outside it.
    if (!nextInLoop) {
      std::printf("DIVERGENCE: the original leaves the %s at frame %ld\n", spec.name, next.frame());
      return 1;
    }
    // The state after the step is compared with the next row in the "--subgame" form.
    std::vector<std::string> differences = subgameLoopDiff(game, spec, next);
    if (!differences.empty()) {
      std::printf("DIVERGENCE at frame %ld, pad %02X:\n", next.frame(),
                  static_cast<unsigned>(row.pad()));
      for (const std::string& difference : differences) std::printf("   %s\n", difference.c_str());
      std::printf("%zu frames matched\n", matched);
      return 1;
    }
    reportMatched(options.verbose, next.frame());
    matched += 1;
  }
}

}  // namespace app
