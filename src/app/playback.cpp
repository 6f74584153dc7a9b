// The playback pad source: the front-end automation, the recorded ticks and the quit countdown.
#include "app/playback.h"

#include <cinttypes>

#include "core/log.h"
#include "sim/core_values.h"
#include "sim/simulation.h"

namespace app {
namespace {

// The automation waits this many V-blanks in a mode before pressing anything; the language
// menu's cursor moves down once every 30 V-blanks and Start is pressed once every 60, each press
// held for 3 V-blanks.
constexpr int64_t kSettle = 40;
constexpr int64_t kCursorEvery = 30;
constexpr int64_t kStartEvery = 60;
constexpr int64_t kHeld = 3;

// Lives from which the new game needs the title's bonus combination.
constexpr int64_t kBonusLives = 3;

}  // namespace

uint8_t Playback::pad(int64_t front, char kind) {
  return begun_ ? recordedPad(kind) : frontEndPad(front);
}

uint8_t Playback::frontEndPad(int64_t front) {
  if (front == 0) return 0;
  const int64_t c = front == lastMode_ ? counter_ : 0;
  counter_ = c + 1;
  lastMode_ = front;
  if (front == sim::kFrontLanguageMenu) {
    const int64_t moves = recording_.language;  // 0..4, the reader refuses others
    if (c < kSettle) return 0;
    if (c < kSettle + kCursorEvery * moves) {
      return (c - kSettle) % kCursorEvery < kHeld ? sim::kPadDown : 0;
    }
    return (c - kSettle - kCursorEvery * moves) % kStartEvery < kHeld ? sim::kPadStart : 0;
  }
  if (front == sim::kFrontTitle && recording_.lives >= kBonusLives) {
    return c < kSettle ? 0 : sim::kTitleBonusPad;
  }
  const int64_t phase = c % kStartEvery;
  return phase >= kSettle && phase < kSettle + kHeld ? sim::kPadStart : 0;
}

uint8_t Playback::recordedPad(char kind) {
  if (tickIndex_ >= recording_.ticks.size()) {
    if (countdown_ < 0) countdown_ = kQuitPasses;
    return 0;
  }
  const uint16_t tick = recording_.ticks[tickIndex_++];
  const char recordedKind = InputRecording::kindOf(tick);
  if (recordedKind != kind) {
    logMessage(kLogError, "--playback: tick %zu is a %c in the recording, the game runs a %c",
               tickIndex_, recordedKind, kind);
  }
  return InputRecording::padOf(tick);
}

bool Playback::beginGame(int64_t gameLives, int64_t& tickNumber) {
  if (begun_) return false;
  begun_ = true;
  tickNumber = recording_.frameCount;
  if (gameLives != recording_.lives) {
    logMessage(kLogError, "--playback: the new game has %" PRId64 " lives, the recording %" PRId64,
               gameLives, recording_.lives);
  }
  return true;
}

bool Playback::endOfPass() {
  if (countdown_ == 0) return true;
  if (countdown_ > 0) --countdown_;
  return false;
}

}  // namespace app
