// The screen goldens' JSON and their replay: a fresh simulation at the language menu or at the
// code menu, the pad script stepped V-blank by V-blank, and the picture of its last V-blank.
#include "app/screen_goldens.h"

#include "app/data.h"
#include "core/log.h"
#include "render/tick_picture.h"

namespace app {

namespace {

constexpr int64_t kRefreshHz = 50;
// A script longer than this is refused (an hour of V-blanks).
constexpr int64_t kMostVblanks = 180000;

}  // namespace

std::optional<ScreenGolden> readScreenGolden(JsonDoc& doc) {
  JsonRef root = doc.root();
  ScreenGolden golden;
  if (root.requireObject()) {
    golden.what = root["what"].stringOr("");
    golden.start = root["start"].toString();
    if (golden.start != "language menu" && golden.start != "code menu" && !doc.failed())
      root["start"].fail("is neither \"language menu\" nor \"code menu\"");
    int64_t total = 0;
    if (root["pads"].requireArray()) {
      for (const JsonRef& step : root["pads"].elements()) {
        if (!step.requireArray(2)) break;
        const auto pad = uint8_t(step[0].toInt(0, 0xFF));
        const int64_t count = step[1].toInt(1, kMostVblanks);
        total += count;
        golden.pads.emplace_back(pad, count);
      }
    }
    if (root.has("game_over")) golden.gameOver = root["game_over"].toInt(1, kMostVblanks);
    if (total > kMostVblanks && !doc.failed()) root["pads"].fail("holds too many V-blanks");
    if (root.has("cram") && root["cram"].requireArray(kCramWords)) {
      for (size_t i = 0; i < kCramWords; ++i)
        golden.cram.push_back(uint16_t(root["cram"][i].toInt(0, 0xFFFF)));
    }
  }
  if (!doc.check()) return std::nullopt;
  return golden;
}

std::optional<render::Frame> replayScreenGolden(Data& data, const ScreenGolden& golden) {
  if (!data.romView) return std::nullopt;
  sim::Simulation game(data.world, *data.romView);
  game.refresh_hz = kRefreshHz;
  if (golden.start == "code menu") {
    game.goToTitle(false);
    if (game.stopReason.empty()) game.openCodeMenu();
  } else {
    game.goToTitle(true);
  }
  int64_t tick = 0;
  for (const auto& [pad, count] : golden.pads) {
    for (int64_t k = 0; k < count && game.stopReason.empty(); ++k) game.step(pad, ++tick);
  }
  if (golden.gameOver > 0 && game.stopReason.empty())
    game.replayGameOver(std::vector<uint8_t>(size_t(golden.gameOver), 0), {});
  if (!game.stopReason.empty()) {
    logMessage(kLogError, "the screen golden stopped at tick %lld: %s",
               static_cast<long long>(tick), game.stopReason.c_str());
    return std::nullopt;
  }
  std::optional<render::Frame> frame = render::renderTickFrame(data, game);
  if (!frame)
    logMessage(kLogError, "the screen golden's tick %lld has no picture",
               static_cast<long long>(tick));
  return frame;
}

}  // namespace app
