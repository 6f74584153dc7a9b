// The front end's entry and dispatch, the language menu and the story screen. The front end runs
// while `front` is not 0; each of its screens is recorded as a Screen that gets one sprite list a
// V-blank, and each screen change announces its fade in `fadeVblanks`.
// The state it owns: `front`, `front_step`, `menu_cursor`, `menu_latch`, `menu_prev`,
// `menu_frames` while the language menu runs (the code menu uses the same fields), and the
// sub-game RAM words of the language menu: the move step FF9E6Ah and the 48 piece records from
// FF954Ah.
#include <array>
#include <limits>
#include <utility>

#include "sim/core_values.h"
#include "sim/fixed_point.h"
#include "sim/front_end_steps.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// Music and effects of the front end.
constexpr int64_t kMusicSilence = 0;
constexpr int64_t kMusicLanguageMenu = 17;
constexpr int64_t kMusicTitle = 11;
constexpr int64_t kMusicStory = 13;
constexpr int64_t kEffectMoved = 18;

// Every screen change of the language menu and the story fades over 10 V-blanks.
constexpr int32_t kFade = 10;

// Screen numbers.
constexpr int64_t kLanguageMenuScreen = 18;
constexpr int64_t kStoryScreen = 17;

// The language menu: five rows; the language's flag stands at (320, 268) with frame row + 1;
// the bar slides around x 240 from row y 245, 16 pixels a row.
constexpr int64_t kLastLanguage = 4;
constexpr int64_t kFlagX = 320;
constexpr int64_t kFlagY = 268;
constexpr int64_t kBarCentre = 240;
constexpr int64_t kBarTop = 245;
constexpr int64_t kRowHeight = 16;

// The steps of the language menu (`front_step`).
constexpr int64_t kResting = 0;
constexpr int64_t kShuffling = 1;
constexpr int64_t kFlying = 2;
constexpr int64_t kArrived = 3;
constexpr int64_t kSettled = 4;
constexpr int64_t kStartHeld = 5;

// The sub-game RAM of the language menu: the move step t (0..16) and the piece records of six
// words {from x, from y, to x, to y, old frame, new frame}.
constexpr uint32_t kMoveStep = 0x9E6A;
constexpr int64_t kMoveSteps = 16;
constexpr uint32_t kPieceRecords = 0x954A;
constexpr uint32_t kPieceRecordBytes = 12;

// The picture is 8 x 6 pieces, each 5 x 4 pixels; a piece flies in seventeenths of its way and
// turns into the new picture's piece half way. Piece frames follow the menu's first 7 frames.
constexpr int kPieces = 48;
constexpr int kPieceColumns = 8;
constexpr int64_t kPieceWidth = 5;
constexpr int64_t kPieceHeight = 4;
constexpr int64_t kFlightParts = 17;
constexpr int64_t kFrameTurns = 8;
constexpr int64_t kPieceFrameBase = 7;

// The shuffle gives up on a piece after this many refused places.
constexpr int64_t kMostRefusals = 100002;
// The piece whose place the last piece takes when only its own place is left.
constexpr int kSwapPiece = 0;

// ROM tables: the bar width of each row (in 8 pixels) and the piece frame at each of the 48
// places of each language's picture.
constexpr uint32_t kBarWidths = 0x12C2A;
constexpr uint32_t kPieceFrames = 0x12E1E;

// The language menu takes the cursor's language by itself after this many idle V-blanks.
constexpr int64_t kIdleLimit50Hz = 3000;
constexpr int64_t kIdleLimit60Hz = 3600;

// The story waits at least 11 V-blanks for a button (B, C, A or START: a pad byte above 0Fh) and
// begins the game by itself on its 1501st.
constexpr int64_t kStoryWait = 11;
constexpr int64_t kStoryLength = 1501;
constexpr uint8_t kDirections = 0x0F;

// The bars: the left end, the middle pieces and the right end, 8 pixels each.
constexpr int64_t kBarLeftFrame = 23;
constexpr int64_t kBarMiddleFrame = 24;
constexpr int64_t kBarRightFrame = 25;
constexpr int64_t kBarPiece = 8;

// The drawing places.
constexpr int64_t kTagSetUpMarker = 0x01292A;
constexpr int64_t kTagSetUpFlag = 0x01292E;
constexpr int64_t kTagSetUpBars = 0x012932;
constexpr int64_t kTagRestingFlag = 0x01298A;
constexpr int64_t kTagRestingBars = 0x01298E;
constexpr int64_t kTagMoveBars = 0x012A84;
constexpr int64_t kTagFlyingBars = 0x012B3A;
constexpr int64_t kTagPieces = 0x012B82;
constexpr int64_t kTagArrivedFlag = 0x012BC4;
constexpr int64_t kTagArrivedBars = 0x012BC8;
constexpr int64_t kTagStoryMarker = 0x005AE2;

int64_t wrappingAdd(int64_t value, int64_t delta) {
  return static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(delta));
}

// The language's flag over the picture.
void drawLanguageFlag(Simulation& sim, int64_t tag) {
  sim.drawSprite(kFlagX, kFlagY, wrappingAdd(sim.menu_cursor, 1), 0, tag);
}

// The bar between the row it stands at and the chosen row, at the move step.
void drawLanguageBars(Simulation& sim, int64_t tag) {
  const int64_t t = sim.readSubWord(kMoveStep);
  const int64_t from = sim.readRomTableWord(kBarWidths, sim.menu_prev);
  const int64_t to = sim.readRomTableWord(kBarWidths, sim.menu_cursor);
  const uint64_t rows =
      static_cast<uint64_t>(sim.menu_cursor) - static_cast<uint64_t>(sim.menu_prev);
  const int64_t y = static_cast<int64_t>(static_cast<uint64_t>(kBarTop) +
                                         kRowHeight * static_cast<uint64_t>(sim.menu_prev) +
                                         static_cast<uint64_t>(t) * rows);
  sim.drawCursorBar(kBarCentre, from, to, y, tag);
}

// The language is taken: the title in that language.
void takeLanguage(Simulation& sim) {
  sim.language = sim.menu_cursor;
  sim.fadeVblanks += kFade;
  sim.playMusic(kMusicTitle);
  sim.setUpTitle();
}

// The resting menu's tail: the bar has arrived; the idle count runs out or START is noted.
void languageIdleTail(Simulation& sim, uint8_t pad) {
  sim.menu_prev = sim.menu_cursor;
  if (sim.menu_frames == Simulation::languageMenuLimit(sim.refresh_hz)) {
    takeLanguage(sim);
    return;
  }
  sim.menu_frames = wrappingAdd(sim.menu_frames, 1);
  if ((pad & kPadStart) != 0) sim.front_step = kStartHeld;
}

// Piece i of the picture flies from its own place to place p, turning from the old language's
// piece into the new one's.
void writePieceRecord(Simulation& sim, int i, int p) {
  const uint32_t at = kPieceRecords + kPieceRecordBytes * static_cast<uint32_t>(i);
  sim.writeSubWord(at, (i % kPieceColumns) * kPieceWidth);
  sim.writeSubWord(at + 2, (i / kPieceColumns) * kPieceHeight);
  sim.writeSubWord(at + 4, (p % kPieceColumns) * kPieceWidth);
  sim.writeSubWord(at + 6, (p / kPieceColumns) * kPieceHeight);
  const auto frame = [&](int64_t language, int place) {
    const uint64_t address =
        kPieceFrames + kPieces * static_cast<uint64_t>(language) + static_cast<uint64_t>(place);
    return sim.rom->readByte(static_cast<uint32_t>(address));
  };
  sim.writeSubWord(at + 8, frame(sim.menu_prev, i));
  sim.writeSubWord(at + 10, frame(sim.menu_cursor, p));
}

// One piece's flight at the move step t.
void drawPiece(Simulation& sim, int i, int64_t t) {
  const uint32_t at = kPieceRecords + kPieceRecordBytes * static_cast<uint32_t>(i);
  const int64_t fromX = sim.readSubWord(at);
  const int64_t fromY = sim.readSubWord(at + 2);
  const int64_t toX = sim.readSubWord(at + 4);
  const int64_t toY = sim.readSubWord(at + 6);
  const int64_t frame = sim.readSubWord(t < kFrameTurns ? at + 8 : at + 10);
  const int64_t x = asWord(fromX + (toX - fromX) * t / kFlightParts + kFlagX);
  const int64_t y = asWord(fromY + (toY - fromY) * t / kFlightParts + kFlagY);
  sim.drawSprite(x, y, wrappingAdd(frame, kPieceFrameBase), 0, kTagPieces);
}

// The story's V-blank: its list again; a button after the first 10 V-blanks, or the time-out,
// begins the game.
void stepStory(Simulation& sim, uint8_t pad) {
  sim.front_step = wrappingAdd(sim.front_step, 1);
  sim.endFrontEndFrame();
  if (sim.front_step < kStoryWait) return;
  if (pad <= kDirections && sim.front_step < kStoryLength) return;
  sim.fadeVblanks += kFade;
  sim.front = 0;
  sim.newGame(sim.title_bonus);
}

}  // namespace

int64_t Simulation::languageMenuLimit(int64_t refreshHz) {
  return refreshHz == 60 ? kIdleLimit60Hz : kIdleLimit50Hz;
}

void bindMaplessArea(Simulation& sim, const world::Area& record) {
  sim.currentArea = &record;
  sim.collision.clear();
  sim.areaColumns = record.width;
  sim.areaPixelWidth = sim.areaColumns * 32;
  sim.cameraLimit = 0;
  sim.areaOriginX = record.origin_x;
  sim.areaMinY = record.min_y;
  sim.areaItemCount = 0;
}

void Simulation::goToTitle(bool languageMenuFirst) {
  stopReason.clear();
  endText.clear();
  screens.clear();
  try {
    if (languageMenuFirst) {
      playMusic(kMusicSilence);
      setUpLanguageMenu();
    } else {
      playMusic(kMusicTitle);
      setUpTitle();
    }
  } catch (const Stop&) {
  } catch (const Suspend&) {
  }
  checkUnexportedRom();
}

void Simulation::stepFrontEnd(uint8_t padByte) {
  switch (front) {
    case kFrontLanguageMenu:
      stepLanguageMenu(padByte);
      break;
    case kFrontTitle:
      stepTitle(padByte);
      break;
    case kFrontStory:
      stepStory(*this, padByte);
      break;
    case kFrontAttract:
      stepAttract(padByte);
      break;
    case kFrontCodeMenu:
      stepCodeMenu(padByte);
      break;
    default:
      break;
  }
}

void Simulation::endFrontEndFrame() {
  if (!screens.empty()) screens.back().frames.push_back(spriteCalls);
}

bool Simulation::lookUpAnyArea() {
  if (lookUpArea()) return true;
  if (area < std::numeric_limits<int>::min() || area > std::numeric_limits<int>::max())
    return false;
  const world::Area* record = world->anyArea(static_cast<int>(area));
  if (record == nullptr) return false;
  bindMaplessArea(*this, *record);
  return true;
}

void Simulation::copyScreenColours(Screen& screen) {
  screen.colourLine0 = cram_line0;
  screen.colourLine2 = cram_line2;
}

void Simulation::stepLanguageCursor(uint8_t padByte) {
  if (menu_latch == 2) {
    if ((padByte & kPadDown) == 0) menu_latch = 0;
    return;
  }
  if (menu_latch == 1) {
    if ((padByte & kPadUp) == 0) menu_latch = 0;
    return;
  }
  if ((padByte & kPadUp) != 0) {
    if (menu_cursor > 0) {
      menu_cursor -= 1;
      menu_latch = 1;
    }
  } else if ((padByte & kPadDown) != 0 && menu_cursor != kLastLanguage) {
    menu_cursor = wrappingAdd(menu_cursor, 1);
    menu_latch = 2;
  }
}

void Simulation::setUpLanguageMenu() {
  playMusic(kMusicLanguageMenu);
  front = kFrontLanguageMenu;
  front_step = kResting;

  Screen screen;
  screen.number = kLanguageMenuScreen;
  screen.language = language;
  screen.frontMode = kFrontLanguageMenu;
  screens.push_back(std::move(screen));

  menu_prev = 0;
  menu_cursor = 0;
  menu_latch = 0;

  startSpriteList();
  drawSprite(0, 0, 0, 0, kTagSetUpMarker);
  drawLanguageFlag(*this, kTagSetUpFlag);
  drawLanguageBars(*this, kTagSetUpBars);
  endFrontEndFrame();
  menu_frames = 0;
  fadeVblanks += kFade;
}

void Simulation::stepLanguageMenu(uint8_t padByte) {
  switch (front_step) {
    case kResting:
      startSpriteList();
      drawLanguageFlag(*this, kTagRestingFlag);
      stepLanguageCursor(padByte);
      if (menu_cursor == menu_prev) {
        drawLanguageBars(*this, kTagRestingBars);
        endFrontEndFrame();
        languageIdleTail(*this, padByte);
      } else {
        // The bar still stands at the old row; the pieces are shuffled on the next V-blank.
        writeSubWord(kMoveStep, 0);
        drawLanguageBars(*this, kTagMoveBars);
        endFrontEndFrame();
        front_step = kShuffling;
      }
      break;
    case kShuffling:
      shuffleLanguagePieces();
      endFrontEndFrame();
      front_step = kFlying;
      break;
    case kFlying: {
      const int64_t t = readSubWord(kMoveStep);
      startSpriteList();
      drawLanguageBars(*this, kTagFlyingBars);
      for (int i = 0; i < kPieces; ++i) drawPiece(*this, i, t);
      endFrontEndFrame();
      if (t == kMoveSteps) {
        front_step = kArrived;
      } else {
        writeSubWord(kMoveStep, wrappingAdd(t, 1));
      }
      break;
    }
    case kArrived:
      playEffect(kEffectMoved);
      menu_frames = 0;
      startSpriteList();
      drawLanguageFlag(*this, kTagArrivedFlag);
      drawLanguageBars(*this, kTagArrivedBars);
      endFrontEndFrame();
      front_step = kSettled;
      break;
    case kSettled:
      endFrontEndFrame();
      front_step = kResting;
      languageIdleTail(*this, padByte);
      break;
    case kStartHeld:
      // The language is taken when START is let go.
      endFrontEndFrame();
      if ((padByte & kPadStart) == 0) takeLanguage(*this);
      break;
    default:
      break;
  }
}

void Simulation::drawCursorBar(int64_t centreX, int64_t widthFrom, int64_t widthTo, int64_t y,
                               int64_t tag) {
  const int64_t t = readSubWord(kMoveStep);
  const int64_t grown = (widthTo - widthFrom) * t * kBarPiece / kMoveSteps;
  const int64_t width = static_cast<uint16_t>(static_cast<uint64_t>(widthFrom * kBarPiece + grown));
  const int64_t left = asWord(centreX - width / 2);
  drawSprite(left, y, kBarLeftFrame, 0, tag);
  if (width > 23) {
    for (int64_t k = 1; k <= width / kBarPiece - 2; ++k) {
      drawSprite(left + kBarPiece * k, y, kBarMiddleFrame, 0, tag);
    }
  }
  const int64_t right = width / 2 + centreX;
  drawSprite(right - 2 * kBarPiece, y, kBarMiddleFrame, 0, tag);
  drawSprite(right - kBarPiece, y, kBarRightFrame, 0, tag);
}

void Simulation::shuffleLanguagePieces() {
  std::array<bool, kPieces> taken{};
  std::array<int, kPieces> places{};
  for (int i = 0; i < kPieces; ++i) {
    if (i == kPieces - 1 && !taken[static_cast<size_t>(i)]) {
      // The console would draw on for ever here, every place but the piece's own being taken:
      // the last piece takes the fixed earlier piece's place instead and that piece takes the
      // last place. No number is drawn for it.
      const int other = places[kSwapPiece];
      places[kSwapPiece] = i;
      places[static_cast<size_t>(i)] = other;
      writePieceRecord(*this, kSwapPiece, i);
      writePieceRecord(*this, i, other);
      break;
    }
    int64_t refusals = 0;
    int p = 0;
    for (;;) {
      p = static_cast<int>(random(kPieces) & 0xFF);
      if (p != i && p < kPieces && !taken[static_cast<size_t>(p)]) break;
      if (++refusals == kMostRefusals) {
        stopWith("the language menu's shuffle has only a piece's own place left ($012AD4)");
      }
    }
    taken[static_cast<size_t>(p)] = true;
    places[static_cast<size_t>(i)] = p;
    writePieceRecord(*this, i, p);
  }
}

void Simulation::setUpStory() {
  music = kMusicStory;
  playMusic(kMusicStory);
  front = kFrontStory;
  front_step = 0;

  Screen screen;
  screen.number = kStoryScreen;
  screen.language = language;
  screen.frontMode = kFrontStory;
  copyScreenColours(screen);
  screens.push_back(std::move(screen));

  startSpriteList();
  drawSprite(0, 0, 0, 0, kTagStoryMarker);
  endFrontEndFrame();
  fadeVblanks += kFade;
}

}  // namespace sim
