// The game-over screen: the two words of the ROM bitmap fly in from both sides, fall and grow,
// settle, wait for a button, shrink away, and the game ends. Its motion lives in the state's
// `go_*` fields (the 16.16 ones are console longs, kept zero-extended at 32 bits) and runs as
// Screen kind 4 of screens.cpp; `camera_x` counts its V-blanks. Also the replays' entry that runs
// the whole screen over a recorded list of pads.
#include <algorithm>
#include <utility>

#include "sim/core_values.h"
#include "sim/simulation.h"

namespace sim {
namespace {

constexpr int64_t kGameOverMusic = 5;

// Start values: the first word at (484.0, 163.0) scaled 8.0, flying left and up; the second
// word, in whole pixels, mirrored about (288, 203).
constexpr int64_t kStartX = 0x1E40000;
constexpr int64_t kStartY = 0xA30000;
constexpr int64_t kStartScale = 0x80000;
constexpr int64_t kStartVx = 0xFFFCC000;  // -3.25
constexpr int64_t kStartVy = 0xFFFF2000;  // -0.875
constexpr int64_t kStartX2 = 128;
constexpr int64_t kStartY2 = 248;
constexpr int64_t kStartScale2 = 8;

// Phase 0: gravity, the pull back once past x 320, the landing line.
constexpr uint32_t kGravity = 0x700;
constexpr uint32_t kPullBack = 0x2800;
constexpr int64_t kPullBackFrom = 320;
constexpr uint32_t kLandingY = 178;
constexpr int64_t kMirrorX = 576;
constexpr int64_t kMirrorY = 406;

// Phase 1: the wait, the window in which a button counts, the shrink per V-blank.
constexpr uint32_t kWaitVblanks = 60000;
constexpr int32_t kButtonWindowBelow = -5835;  // the timer read signed: 32768..59700
constexpr uint8_t kAnyButton = 0x10;
constexpr uint32_t kShrinkY = 0xF000;
constexpr uint32_t kShrinkX = 0x10000;
constexpr uint32_t kShrinkH = 0xD000;
// Phase 2: the count to the end.
constexpr int64_t kEndCount = 25;
// The V-blank that ends the shrink draws nothing, nor do those of the count: a screen that keeps
// its newest V-blanks only still holds the last one drawn behind them.
static_assert(Simulation::Screen::kGameOverHeldVblanks >=
              Simulation::Screen::kHeldVblanks + size_t{kEndCount} + 1);

// The words' bitmaps: 8 rows of 32 bits each, one long a row, the first word's from 44EEh, the
// second's from 450Eh; the drawing walks back from the end of the rows.
constexpr uint32_t kFirstWordEnd = 0x450E;
constexpr uint32_t kSecondWordEnd = 0x452E;
constexpr int64_t kPhase1Lift = 58;

// Blocks: at most 32 pixels wide, none drawn from sprite x 448 on.
constexpr uint32_t kMaxRun = 32;
constexpr uint32_t kOffScreenX = 448;
constexpr uint32_t kMaxWidthScale = 128;
constexpr uint32_t kMaxHeightScale = 64;
constexpr uint32_t kBlockTag = 0x4472;

// The console long in a field, its whole part unsigned and signed, and a long stored back.
uint32_t low32(int64_t value) {
  return static_cast<uint32_t>(value);
}
uint32_t whole(int64_t value) {
  return low32(value) >> 16;
}
int64_t wholeSigned(int64_t value) {
  return static_cast<int16_t>(static_cast<uint16_t>(whole(value)));
}
int64_t asLong(uint32_t value) {
  return static_cast<int64_t>(value);
}

}  // namespace

void Simulation::gameOver() {
  music = kGameOverMusic;
  playMusic(kGameOverMusic);
  if (suspending) {
    beginGameOverScreen();
  } else {
    // The replays run the screen themselves with replayGameOver.
    endText = "game over";
  }
}

void Simulation::beginGameOverScreen() {
  Screen screen;
  screen.area = area;
  screen.language = language;
  screen.gameOverScreen = 1;
  screens.push_back(std::move(screen));

  go_phase = 0;
  go_timer = 0;
  go_x = kStartX;
  go_y = kStartY;
  go_sx = kStartScale;
  go_sy = kStartScale;
  go_vx = kStartVx;
  go_vy = kStartVy;
  go_x2 = kStartX2;
  go_y2 = kStartY2;
  go_sx2 = kStartScale2;
  go_sy2 = kStartScale2;
  beginScreen(kGameOverScreen, 0);
}

void Simulation::drawGameOverFrame(uint8_t padByte, bool /*first*/) {
  // The console advances the counter before or after the motion on the first V-blank; neither
  // step reads it, so the order does not show.
  startSpriteList();
  const int64_t count = camera_x;
  camera_x = static_cast<int64_t>((static_cast<uint64_t>(count) + 1) & 0xFFF);
  moveGameOver(padByte);
  drawGameOverWords();
  if (!screens.empty()) {
    screens.back().frames.push_back(spriteCalls);
    screens.back().gameOverCounts.push_back(count);
  }
}

void Simulation::moveGameOver(uint8_t padByte) {
  if (go_phase == 0) {
    if (whole(go_y) >= kLandingY) {
      go_phase = 1;
      go_timer = kWaitVblanks;
      return;
    }
    go_vy = asLong(low32(go_vy) + kGravity);
    go_y = asLong(low32(go_y) + low32(go_vy));
    if (wholeSigned(go_x) <= kPullBackFrom) go_vx = asLong(low32(go_vx) + kPullBack);
    if (static_cast<int32_t>(low32(go_vy)) >= 0) {
      // Falling, the words grow, the width faster than the height.
      const uint32_t f = (low32(go_vy) >> 4) & 0xFFFF;
      const uint32_t d = whole(go_sx) * f;
      go_sy = asLong(low32(go_sy) + d);
      go_sx = asLong(low32(go_sx) + d + (d >> 2));
    }
    go_x = asLong(low32(go_x) + low32(go_vx));
    go_x2 = (kMirrorX - whole(go_x)) & 0xFFFF;
    go_y2 = (kMirrorY - whole(go_y)) & 0xFFFF;
    go_sx2 = whole(go_sx);
    go_sy2 = whole(go_sy);
  } else if (go_phase == 1) {
    const uint32_t t = static_cast<uint32_t>(go_timer) & 0xFFFF;
    const bool buttonCounts = padByte >= kAnyButton &&
                              static_cast<int16_t>(static_cast<uint16_t>(t)) < kButtonWindowBelow;
    if (t != 0 && !buttonCounts) {
      go_timer = (t - 1) & 0xFFFF;
      return;
    }
    go_timer = 0;
    if (wholeSigned(go_sx) <= 0) {
      go_sx = 0;
      go_sy = 0;
      go_phase = 2;
      go_timer = kEndCount;
    } else {
      go_y = asLong(low32(go_y) + kShrinkY);
      go_sx = asLong(low32(go_sx) - kShrinkX);
      go_sy = asLong(low32(go_sy) - kShrinkH);
    }
  } else if (go_phase == 2) {
    const uint32_t t = static_cast<uint32_t>(go_timer) & 0xFFFF;
    if (t != 0) go_timer = (t - 1) & 0xFFFF;
  }
}

void Simulation::drawGameOverWords() {
  if (go_phase == 0) {
    drawScaledBitmap(whole(go_x), whole(go_y), whole(go_sx), whole(go_sy), kFirstWordEnd, 7);
    drawScaledBitmap(go_x2 + 2, go_y2 + 8, go_sx2, go_sy2, kSecondWordEnd, 7);
  } else if (go_phase == 1) {
    // Both words as one block of 16 rows, the first above the second.
    drawScaledBitmap(whole(go_x), whole(go_y) + kPhase1Lift, whole(go_sx), whole(go_sy),
                     kSecondWordEnd, 15);
  }
}

void Simulation::drawScaledBitmap(int64_t x, int64_t y, int64_t sx, int64_t sy, uint32_t end,
                                  int64_t rows) {
  // Positions are unsigned 16-bit values in eighths of a pixel; a bit is ws eighths wide, a row
  // hs eighths high.
  const uint32_t ws = std::min<uint32_t>(static_cast<uint32_t>(sx) & 0xFFFF, kMaxWidthScale);
  const uint32_t hs = std::min<uint32_t>(static_cast<uint32_t>(sy) & 0xFFFF, kMaxHeightScale);
  if (rows < 0) return;
  const uint32_t x0 = (16 * ws + 8 * static_cast<uint32_t>(x)) & 0xFFFF;
  uint32_t g = (8 * (static_cast<uint32_t>(y) + hs)) & 0xFFFF;

  for (int64_t row = 0; row <= rows; ++row) {
    const uint32_t top = (g - hs) & 0xFFFF;
    const uint32_t ry = top >> 3;
    const uint32_t bottom = g >> 3;
    const uint32_t h = bottom == ry ? 0 : (bottom - ry - 1) << 5;
    // A block of `width` pixels from px: its size goes in the frame number.
    const auto emit = [&](uint32_t px, uint32_t width) {
      if (px >= kOffScreenX) return;
      const uint32_t frame = (width == 0 ? 0 : width - 1) | h;
      drawSprite(px, ry, frame, 0, kBlockTag);
    };

    end -= 4;
    // The bits still to draw, lowest first; past bit 31 they are all clear.
    uint64_t bits = static_cast<uint32_t>(rom->readLong(end));
    uint32_t run = 0;
    uint32_t t = x0;
    for (;;) {
      const uint32_t right = (t & 0xFFFF) >> 3;
      const uint32_t next = (t & 0xFFFF) - ws;
      const uint32_t left = (next >> 3) & 0x1FFF;
      const uint32_t w = (right - left) & 0xFFFF;
      const bool set = (bits & 1) != 0;
      if (set && ((run + w) & 0xFFFF) > kMaxRun) {
        emit(right, run);
        run = w;
      } else if (set) {
        run = (run + w) & 0xFFFF;
        if ((bits & 2) == 0) {
          emit(left, run);
          run = 0;
        }
      } else if (run != 0) {
        emit(right, run);
        run = 0;
      } else if (bits == 0) {
        break;
      }
      t = next & 0xFFFF;
      bits >>= 1;
    }
    g = top;
  }
}

bool Simulation::replayGameOver(const std::vector<uint8_t>& pads,
                                const std::function<void(unsigned long)>& perFrame) {
  if (pads.empty()) return false;
  suspending = false;
  endText.clear();
  tickSpriteCalls.clear();
  pad = pads[0];
  try {
    beginGameOverScreen();
    if (perFrame) perFrame(0);
    for (size_t i = 1; i < pads.size(); ++i) {
      tickSpriteCalls.clear();
      pad = pads[i];
      drawScreenFrame();
      if (perFrame) perFrame(i);
      if (screenOver(pads[i])) {
        endScreen();
        return true;
      }
    }
  } catch (const Stop&) {
  } catch (const Suspend&) {
  }
  return false;
}

}  // namespace sim
