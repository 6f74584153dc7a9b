// The five sub-games as the trace replays see them: the frame loop's phase addresses (a row's
// "pc"), the fields compared inside the loop and the sub-game RAM this program does not model.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// A stretch of sub-game RAM by the low 16 bits of its console addresses, `to` excluded.
struct SubgameRange {
  uint32_t from = 0;
  uint32_t to = 0;
};

struct SubgameSpec {
  int64_t number = 0;                       // the state's `mode` while it runs
  std::vector<std::string> loopPcs;         // the frame loop's phases, in `sub_phase` order
  const char* name = "";                    // for reports
  std::vector<std::string> comparedFields;  // state fields compared inside the loop
  int64_t leadingTraceBytes = 0;            // leading sub_ram bytes taken from the trace
  std::vector<SubgameRange> traceRanges;    // further sub_ram stretches taken from the trace
  bool ignoreHeroEarly = false;             // a golden's "ovoro_early" is not applied
};

// Swap puzzle, plank and bubbles, archery, the tower, the minecart (searched in this order).
extern const std::array<SubgameSpec, 5> subgameSpecs;

// The descriptor whose number is the sub-game's (archery's for 5 to 8); null for any other.
const SubgameSpec* findSubgameSpec(int64_t number);

}  // namespace app
