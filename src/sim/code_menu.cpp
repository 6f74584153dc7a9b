// The code menu: seven rows, six of which start a sub-game on its own outside any game and the
// seventh the attract sequence. It opens from the title's code sequence or on the player's request
// while the front end runs; a sub-game started here runs inside the front end and, when it ends,
// the menu opens again at the same row.
// The state it owns while `front` is 5: `front_step`, `menu_cursor`, `menu_latch`, `menu_prev`,
// `code_menu`, `cram_line0`, `cram_line2`, and the sub-game RAM words FF9E6Ah (the bars' move
// step) and FF90E6h (the arrows' blink counter).
#include <algorithm>
#include <cstdint>

#include "sim/core_values.h"
#include "sim/fixed_point.h"
#include "sim/simulation.h"

namespace sim {
namespace {

constexpr int64_t kCodeMenuScreen = 19;
constexpr int64_t kCodeMenuEvent = 19;
constexpr int64_t kLastRow = 6;
constexpr int64_t kAttractRow = 6;
constexpr int32_t kCodeMenuFade = 20;
constexpr int32_t kChoiceFade = 10;

// The sub-game RAM words of the menu.
constexpr uint32_t kMoveStep = 0x9E6A;    // t, 0..16, while the bars move
constexpr uint32_t kArrowBlink = 0x90E6;  // 0..3FFh
constexpr uint32_t kSubResult = 0x90FE;   // the ended sub-game's result word
constexpr int64_t kMoveSteps = 16;

// The title RAM word of the code sequence's position, and the code latch of `title_code`.
constexpr uint32_t kCodePosition = 0x83F4;
constexpr uint64_t kCodeLatch = 0x100;

// ROM tables: the sub-game of rows 0..5; each row's bar width (in 8 pixels) and bar y; the arrow
// frame of each blink phase.
constexpr uint32_t kRowSubgames = 0x130D2;
constexpr uint32_t kBarWidths = 0x131EE;
constexpr uint32_t kBarRows = 0x131FC;
constexpr uint32_t kArrowFrames = 0x132CE;

// The bars stand around x 288, 197 pixels below their rows' table values; the arrows at y 320.
constexpr int64_t kBarCentre = 288;
constexpr int64_t kBarOffsetY = 197;
constexpr int64_t kLeftArrowX = 140;
constexpr int64_t kRightArrowX = 408;
constexpr int64_t kArrowY = 320;

// Sound: the effect of a finished move; the title music the later rows bring back.
constexpr int64_t kEffectMoved = 7;
constexpr int64_t kMenuMusic = 11;

// The drawing places.
constexpr int64_t kTagSetUpMarker = 0x012FD0;
constexpr int64_t kTagSetUpBars = 0x012FD4;
constexpr int64_t kTagSetUpArrows = 0x012FD8;
constexpr int64_t kTagRestingBars = 0x013034;
constexpr int64_t kTagIdleArrows = 0x01303E;
constexpr int64_t kTagMovingBars = 0x013168;
constexpr int64_t kTagMovingArrows = 0x01316C;
constexpr int64_t kTagArrivedBars = 0x013190;
constexpr int64_t kTagArrivedArrows = 0x013194;

}  // namespace

bool Simulation::openCodeMenu() {
  if (front == 0 || front == kFrontCodeMenu) return false;
  stopReason.clear();
  menu_cursor = 0;
  menu_prev = 0;
  try {
    setUpCodeMenu();
  } catch (const Stop&) {
  } catch (const Suspend&) {
  }
  return stopReason.empty();
}

void Simulation::openCodeMenuFromTitle() {
  menu_cursor = 0;
  menu_prev = 0;
  setUpCodeMenu();
}

namespace {

// The cursor rule for the seven rows; true when the row changed.
bool moveCodeMenuCursor(Simulation& sim, uint8_t pad) {
  if (sim.menu_latch == 2) {
    if ((pad & kPadDown) == 0) sim.menu_latch = 0;
    return false;
  }
  if (sim.menu_latch == 1) {
    if ((pad & kPadUp) == 0) sim.menu_latch = 0;
    return false;
  }
  if ((pad & kPadUp) != 0) {
    if (sim.menu_cursor <= 0) return false;
    sim.menu_cursor -= 1;
    sim.menu_latch = 1;
    return true;
  }
  if ((pad & kPadDown) != 0 && sim.menu_cursor != kLastRow) {
    sim.menu_cursor += 1;
    sim.menu_latch = 2;
    return true;
  }
  return false;
}

// The bars between the row they stand at and the chosen one, at the move step.
void drawCodeMenuBars(Simulation& sim, int64_t tag) {
  const int64_t from = sim.menu_prev;
  const int64_t to = sim.menu_cursor;
  const int64_t t = sim.readSubWord(kMoveStep);
  const int64_t yFrom = asWord(sim.readRomTableWord(kBarRows, from));
  const int64_t yTo = asWord(sim.readRomTableWord(kBarRows, to));
  const int64_t y = asWord(yFrom + asWord((yTo - yFrom) * t) / kMoveSteps + kBarOffsetY);
  sim.drawCursorBar(kBarCentre, sim.readRomTableWord(kBarWidths, from),
                    sim.readRomTableWord(kBarWidths, to), y, tag);
}

// The two blinking arrows, half a blink cycle apart.
void drawCodeMenuArrows(Simulation& sim, int64_t tag) {
  const int64_t blink = (sim.readSubWord(kArrowBlink) + 1) & 0x3FF;
  sim.writeSubWord(kArrowBlink, blink);
  const int64_t m = (blink >> 2) & 0x1E;
  sim.drawSprite(kLeftArrowX, kArrowY, sim.rom->readWord(kArrowFrames + static_cast<uint32_t>(m)),
                 0, tag);
  sim.drawSprite(kRightArrowX, kArrowY,
                 sim.rom->readWord(kArrowFrames + static_cast<uint32_t>(m ^ 0x10)), 0, tag);
}

}  // namespace

void Simulation::setUpCodeMenu() {
  code_menu = 1;
  front = kFrontCodeMenu;
  front_step = 0;
  event = kCodeMenuEvent;

  cram_line2 = 1;
  Screen screen;
  screen.number = kCodeMenuScreen;
  screen.language = 0;
  screen.frontMode = kFrontCodeMenu;
  screen.colourLine0 = cram_line0;
  screen.colourLine2 = cram_line2;
  screens.push_back(std::move(screen));

  menu_latch = 0;
  writeSubWord(kArrowBlink, 0);

  startSpriteList();
  drawSprite(0, 0, 0, 0, kTagSetUpMarker);
  drawCodeMenuBars(*this, kTagSetUpBars);
  drawCodeMenuArrows(*this, kTagSetUpArrows);
  endFrontEndFrame();
  fadeVblanks += kCodeMenuFade;

  // The code sequence starts over.
  writeTitleWord(kCodePosition, 0);
  title_code = static_cast<int64_t>(static_cast<uint64_t>(title_code) & ~kCodeLatch);
}

void Simulation::stepCodeMenu(uint8_t padByte) {
  switch (front_step) {
    case 0:
      startSpriteList();
      if (!moveCodeMenuCursor(*this, padByte)) {
        drawCodeMenuBars(*this, kTagRestingBars);
        stepCodeMenuIdle(padByte);
      } else {
        // The V-blank of the change shows no sprites.
        writeSubWord(kMoveStep, 0);
        endFrontEndFrame();
        front_step = 1;
      }
      break;
    case 1: {
      startSpriteList();
      drawCodeMenuBars(*this, kTagMovingBars);
      drawCodeMenuArrows(*this, kTagMovingArrows);
      endFrontEndFrame();
      const int64_t t = readSubWord(kMoveStep);
      if (t == kMoveSteps) {
        front_step = 2;
      } else {
        writeSubWord(kMoveStep, t + 1);
      }
      break;
    }
    case 2:
      startSpriteList();
      drawCodeMenuBars(*this, kTagArrivedBars);
      drawCodeMenuArrows(*this, kTagArrivedArrows);
      endFrontEndFrame();
      front_step = 3;
      break;
    case 3:
      playEffect(kEffectMoved);
      endFrontEndFrame();
      front_step = 4;
      break;
    case 4:
      front_step = 0;
      stepCodeMenuIdle(padByte);
      break;
    case 5:
      // START is held: the picture stays as it was until the release (the list copies its own
      // newest V-blank safely, into the room of one let go).
      if (!screens.empty() && !screens.back().frames.empty()) {
        auto& frames = screens.back().frames;
        frames.push_back(frames.back());
      }
      if ((padByte & kPadStart) == 0) front_step = 6;
      break;
    case 6:
      endFrontEndFrame();
      fadeVblanks += kChoiceFade;
      if (menu_cursor == kAttractRow) {
        beginAttract();
        break;
      }
      mode = readRomTableWord(kRowSubgames, menu_cursor);
      std::fill(flags.begin(), flags.end(), uint8_t{0});
      initGameCounters();
      placeHeroAtStart();
      lives = 0;
      front_step = 7;
      setUpSubgame();
      break;
    case 7: {
      const std::string result = stepSubgame(padByte, tickNumber, 0);
      if (!result.empty() && stopReason.empty()) returnToCodeMenu();
      break;
    }
    default:
      break;
  }
}

void Simulation::stepCodeMenuIdle(uint8_t padByte) {
  menu_prev = menu_cursor;
  drawCodeMenuArrows(*this, kTagIdleArrows);
  endFrontEndFrame();
  if ((padByte & kPadStart) == 0) return;
  // The press V-blank shows the frame before it again.
  if (!screens.empty() && screens.back().frames.size() >= 2) {
    auto& frames = screens.back().frames;
    frames.back() = frames[frames.size() - 2];
  }
  front_step = 5;
}

void Simulation::returnToCodeMenu() {
  in_subgame = 0;
  itemListOverride = nullptr;
  sub_result = readSubWord(kSubResult);
  if (sub_result == -1 && mode <= 1) {
    music = static_cast<uint16_t>(static_cast<uint64_t>(push_music));
    playMusic(music);
  }
  popHero();
  cram_line0 = static_cast<int64_t>(static_cast<uint64_t>(mode) + 1);
  if (mode <= 1) mode = 0;
  stopPaletteChange();
  if (menu_cursor >= 2) {
    music = kMenuMusic;
    playMusic(kMenuMusic);
  }
  setUpCodeMenu();
}

}  // namespace sim
