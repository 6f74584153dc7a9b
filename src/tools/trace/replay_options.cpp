// The replays' three renderers over the data record, and the line of a matched step.
#include "tools/trace/replay_options.h"

#include <cstdio>

#include "app/data.h"
#include "render/front_end_pictures.h"
#include "render/sprites.h"
#include "render/subgame_pictures.h"

namespace app {

// With `verbose` false nothing is printed or flushed, so callers may call this on every matched
// step without checking the flag themselves.
void reportMatched(bool verbose, int64_t frame) {
  if (!verbose) return;
  std::printf("frame %lld ok\n", static_cast<long long>(frame));
  std::fflush(stdout);
}

void setReplayRenderers(ReplayOptions& options, Data& data) {
  // The lambdas copy this pointer rather than capturing the reference parameter, so every copy of
  // the std::function reaches the caller's one record; that record must outlive all the copies.
  Data* record = &data;
  options.gameRenderer = [record](const sim::GameState& state,
                                  const std::vector<sim::Simulation::SpriteCall>& calls) {
    // The record is read through the pointer at each call, so a picture shows the record as it is
    // when drawn, not as it was when the renderers were set.
    return render::renderGameFrame(*record, state, calls);
  };
  options.screenRenderer = [record](const sim::GameState& state,
                                    const sim::Simulation::Screen& screen, unsigned long vblank) {
    return render::renderScreenFrame(*record, state, screen, vblank);
  };
  options.subgameRenderer = [record](const sim::GameState& state,
                                     const std::vector<sim::Simulation::SpriteCall>& calls) {
    return render::renderSubgameFrame(*record, state, calls);
  };
}

}  // namespace app
