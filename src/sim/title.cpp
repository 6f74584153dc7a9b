// The title and the attract sequence. The title shows a cloud of dots that spins and bobs, an
// animated sprite and the creatures of area 50; it watches the pad for the code sequence that
// opens the code menu and for START, and left alone it plays the attract sequence: eight pages
// that slide in from alternate sides, rest, and slide out while they fade, after which the title
// comes back.
// The state it owns: the title RAM FF83E0h..FF900Fh (`title_ram`), `title_code`, `title_bonus`,
// and the attract sequence's `att_side`, `att_out`, `att_fade`, `fade_level`, `fade_delta` and
// `fade_shown`.
#include <cstdint>
#include <iterator>
#include <utility>

#include "sim/animation.h"
#include "sim/core_values.h"
#include "sim/fixed_point.h"
#include "sim/front_end_steps.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// The title's own area: the creatures that move over it.
constexpr int64_t kTitleArea = 50;

// Fades: the title's set-up and every way out of the title or the attract sequence take 10
// V-blanks, the attract sequence's beginning 20.
constexpr int32_t kFade = 10;
constexpr int32_t kAttractFade = 20;

// Screen numbers: the title, and the attract pages from 22.
constexpr int64_t kTitleScreen = 0;
constexpr int64_t kFirstPageScreen = 22;

// The title RAM.
constexpr uint32_t kTitleRamStart = 0xFF83E0;
constexpr uint32_t kTitleRamEnd = 0xFF9010;    // the first address past it
constexpr uint32_t kCloudLast = 0xFF83E0;      // points - 1
constexpr uint32_t kCloudBound = 0xFF83E2;     // points x 4
constexpr uint32_t kTiltAngle = 0xFF83E4;      // recomputed every V-blank from the bob
constexpr uint32_t kThirdAngle = 0xFF83E6;     // 0 for good
constexpr uint32_t kSpinAngle = 0xFF83E8;      // even, below 200h
constexpr uint32_t kSpinStep = 0xFF83EA;       // added every V-blank
constexpr uint32_t kScale = 0xFF83EC;          // the projection's scale
constexpr uint32_t kBobPhase = 0xFF83EE;       // even, below 400h
constexpr uint32_t kAttractWait = 0xFF83F0;    // V-blanks left before the attract sequence
constexpr uint32_t kCodePosition = 0xFF83F4;   // entries of the code sequence matched
constexpr uint32_t kPageSpeed = 0xFF83F8;      // long, 16.16
constexpr uint32_t kPagePosition = 0xFF83FC;   // long, 16.16
constexpr uint32_t kShownPosition = 0xFF8400;  // the whole part recorded with the frame
constexpr uint32_t kHoldCount = 0xFF8404;      // V-blanks the page has rested
constexpr uint32_t kNextPage = 0xFF8406;       // the page the next set-up shows
constexpr uint32_t kTitleSprite = 0xFF840A;    // {frame, countdown, index}
constexpr uint32_t kTitleSpriteCount = 0xFF840C;
constexpr uint32_t kTitleSpriteIndex = 0xFF840E;
constexpr uint32_t kCloudPoints = 0xFF846C;  // {x, y, z} words a point
constexpr uint32_t kProjected = 0xFF882C;    // {screen x, screen y} words a point
constexpr uint32_t kFirstSlot = 0xFF8AAC;    // 256 depth slots: FFFFh empty, else 4 x point
constexpr uint32_t kLastSlot = 0xFF8CAA;
constexpr uint32_t kMiddleSlot = 0xFF8BAC;    // depth 0
constexpr uint32_t kNearestDrawn = 0xFF8C5C;  // the slots drawn, nearest first
constexpr uint32_t kFarthestDrawn = 0xFF8B4C;
constexpr uint32_t kFrontSlots = 0xFF8BAE;   // slots from here are drawn in front
constexpr uint32_t kDotFrameOffset = 0x1F6;  // a slot's dot frame lies this far above it

// The dot frame by depth: nearer dots are bigger.
struct DotFrames {
  uint32_t first, last;
  int64_t frame;
};
constexpr DotFrames kDotFrames[] = {{0xFF8CAC, 0xFF8D86, 4},
                                    {0xFF8D88, 0xFF8DAE, 3},
                                    {0xFF8DB0, 0xFF8DD6, 2},
                                    {0xFF8DD8, 0xFF8FFA, 1}};

// The start of the cloud's motion.
constexpr int64_t kStartTilt = 0x005A;
constexpr int64_t kStartSpinStep = 0xFFFC;
constexpr int64_t kStartScale = 0x8002;
constexpr int64_t kBobStep = 8;
constexpr int64_t kTiltBase = 0x50;

// The cloud's bitmap: five rows of 32 words, read from the row's end backwards; a point's x and
// y come from the title wave at 13 steps a column, its depth from the row.
constexpr uint32_t kCloudBitmapEnd = 0x15C60;
constexpr int kCloudRows = 5;
constexpr int kCloudColumns = 32;
constexpr int64_t kColumnStep = 13;
constexpr int64_t kQuarterWave = 128;
constexpr int64_t kRowDepth = 12;
constexpr int64_t kFirstRowDepth = -35;

// ROM tables: the sine (the cosine of an offset 80h bytes further), the title wave of 512 words
// around 128, the code sequence ended by FFh, and the screens' records.
constexpr uint32_t kSine = 0x14820;
constexpr uint32_t kCosine = 0x148A0;
constexpr uint32_t kTitleWave = 0x15822;
constexpr uint32_t kCodeSequence = 0x151C0;
constexpr int64_t kCodeEnd = 0xFF;
constexpr uint32_t kScreenRecords = 0x3E470;

// A page's record: {picture long, bank-list long, text word, then {x, y, frame} entries up to
// an FFFFh word, within 512 bytes of the record}.
constexpr uint32_t kPageBankList = 4;
constexpr uint32_t kPageEntries = 10;
constexpr uint32_t kPageRecordBytes = 512;
constexpr uint32_t kPageEntryBytes = 6;
constexpr int64_t kEntryEnd = 0xFFFF;
constexpr int64_t kPageTop = 16;

// The projection's screen centre and its depth of view.
constexpr int64_t kCentreX = 280;
constexpr int64_t kCentreY = 236;
constexpr int64_t kViewDepth = 0x2000;

// The code sequence's latch in `title_code`.
constexpr uint64_t kCodeLatch = 0x100;

// The title sprite: its animation script and where it stands.
constexpr int64_t kTitleSpriteScript[] = {4, 0, 0, 1, 2, 3, 2, 1, -1};
constexpr int64_t kTitleSpriteX = 244;
constexpr int64_t kTitleSpriteY = 334;
constexpr int64_t kTitleSpriteFrames = 5;
constexpr int64_t kInFront = 16;
constexpr int64_t kAttractAfter = 632;

// The attract pages: they come in at 193 pixels from the centre at 5 pixels a V-blank, slowing
// by 1/16 each V-blank; rest 101 V-blanks (page 7 300 more); leave speeding up by 1/16 and begin
// to fade once they move 4 pixels a V-blank. Eight pages are shown; the ninth set-up ends it.
constexpr int64_t kFromLeftPosition = -0xC10000;  // FF3F0000h
constexpr int64_t kFromRightPosition = 0xC10000;
constexpr int64_t kArrivalSpeed = 0x50000;
constexpr int64_t kSpeedStep = 0x1000;
constexpr int64_t kLeavingSpeed = 0x40000;
constexpr int64_t kRestLength = 101;
constexpr int64_t kLongPage = 7;
constexpr int64_t kLongPageHold = 0xFED4;  // -300
constexpr int64_t kPages = 8;
constexpr int64_t kEndPage = 9;
constexpr int64_t kFullFade = 16;

// The drawing places.
constexpr int64_t kTagCloud = 0x0153E4;
constexpr int64_t kTagTitleSprite = 0x0154E2;
constexpr int64_t kTagPage = 0x0157E8;

// A product's arithmetic shift by 15, read as a signed word.
int64_t shifted15(int64_t product) {
  return asWord(product >> 15);
}

int64_t wrappingAdd(int64_t value, int64_t delta) {
  return static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(delta));
}

}  // namespace

void Simulation::setUpTitle() {
  const int64_t keptHz = refresh_hz;
  const int64_t keptLanguage = language;
  const int64_t keptRng = rng;
  Bytes keptEdge = std::move(tower_edge);
  state() = GameState{};
  refresh_hz = keptHz;
  language = keptLanguage;
  rng = keptRng;
  tower_edge = std::move(keptEdge);

  front = kFrontTitle;
  writeTitleWord(kTitleSpriteCount, 0);
  writeTitleWord(kTitleSpriteIndex, 0xFFFF);

  area = kTitleArea;
  camera_x = 0;
  const world::Area* record = world->anyArea(static_cast<int>(kTitleArea));
  if (record == nullptr)
    stopWith("area 50's record (the title's actors) is missing from the world");
  bindMaplessArea(*this, *record);
  loadAreaActors();

  writeTitleWord(kTiltAngle, kStartTilt);
  writeTitleWord(kThirdAngle, 0);
  writeTitleWord(kSpinAngle, 0);
  writeTitleWord(kSpinStep, kStartSpinStep);
  writeTitleWord(kScale, kStartScale);

  // The cloud: a point for every set word of the bitmap.
  const auto wavePoint = [&](int64_t i) {
    const int64_t wave = rom->readSignedWord(kTitleWave + 2 * static_cast<uint32_t>(i));
    return static_cast<int64_t>(static_cast<int8_t>(static_cast<uint8_t>(((5 * wave) >> 3) - 80)));
  };
  int64_t count = 0;
  for (int r = 0; r < kCloudRows; ++r) {
    for (int c = 0; c < kCloudColumns; ++c) {
      const uint32_t at =
          kCloudBitmapEnd + 64 * static_cast<uint32_t>(r) - 2 * static_cast<uint32_t>(c);
      if (rom->readWord(at) == 0) continue;
      const uint32_t point = kCloudPoints + 6 * static_cast<uint32_t>(count);
      writeTitleWord(point, wavePoint(kColumnStep * c % 512));
      writeTitleWord(point + 2, wavePoint((kQuarterWave + kColumnStep * c) % 512));
      writeTitleWord(point + 4, kFirstRowDepth + kRowDepth * r);
      ++count;
    }
  }
  writeTitleWord(kCloudLast, count - 1);
  writeTitleWord(kCloudBound, count * 4);

  for (const DotFrames& run : kDotFrames) {
    for (uint32_t at = run.first; at <= run.last; at += 2) writeTitleWord(at, run.frame);
  }

  writeTitleWord(kAttractWait, kAttractAfter);
  writeTitleWord(kCodePosition, 0);
  title_code = 0;

  Screen screen;
  screen.number = kTitleScreen;
  screen.language = language;
  screen.frontMode = kFrontTitle;
  screens.push_back(std::move(screen));
  startSpriteList();
  endFrontEndFrame();
  fadeVblanks += kFade;
}

void Simulation::stepTitle(uint8_t padByte) {
  startSpriteList();
  drawTitleCloud();
  stepScript(title_ram, kTitleSprite - kTitleRamStart, kTitleSpriteScript,
             std::size(kTitleSpriteScript));
  drawSprite(kTitleSpriteX, kTitleSpriteY, readTitleWord(kTitleSprite) + kTitleSpriteFrames,
             kInFront, kTagTitleSprite);
  updateActors();
  endFrontEndFrame();

  if (padByte != 0) {
    if ((static_cast<uint64_t>(title_code) & kCodeLatch) == 0) {
      const int64_t position = readTitleWord(kCodePosition);
      if (padByte == rom->readByte(kCodeSequence + static_cast<uint32_t>(position))) {
        title_code = static_cast<int64_t>(static_cast<uint64_t>(title_code) | kCodeLatch);
        writeTitleWord(kCodePosition, position + 1);
        if (rom->readByte(kCodeSequence + static_cast<uint32_t>(position + 1)) == kCodeEnd) {
          writeTitleWord(kCodePosition, 0);
          openCodeMenuFromTitle();
          return;
        }
      } else {
        writeTitleWord(kCodePosition, 0);
      }
    }
    if ((padByte & kPadStart) != 0) {
      title_bonus = isTitleBonusPad(padByte) ? 1 : 0;
      fadeVblanks += kFade;
      setUpStory();
      return;
    }
  } else {
    title_code = static_cast<int64_t>(static_cast<uint64_t>(title_code) & ~kCodeLatch);
  }

  const int64_t wait = static_cast<uint16_t>(readTitleWord(kAttractWait) - 1);
  writeTitleWord(kAttractWait, wait);
  if (wait == 0) beginAttract();
}

void Simulation::drawTitleCloud() {
  for (uint32_t at = kFirstSlot; at <= kLastSlot; at += 2) writeTitleWord(at, 0xFFFF);

  const int64_t spin = (readTitleWord(kSpinAngle) + readTitleWord(kSpinStep)) & 0x1FE;
  writeTitleWord(kSpinAngle, spin);
  const int64_t bob = (readTitleWord(kBobPhase) + kBobStep) & 0x3FE;
  writeTitleWord(kBobPhase, bob);
  const int64_t wave = rom->readSignedWord(kTitleWave + static_cast<uint32_t>(bob));
  writeTitleWord(kTiltAngle, ((((3 * wave) >> 3) & 0xFE) + kTiltBase) & 0xFF);

  const auto sine = [&](uint32_t angle) { return rom->readSignedWord(kSine + angle); };
  const auto cosine = [&](uint32_t angle) { return rom->readSignedWord(kCosine + angle); };
  const uint32_t spinAngle = static_cast<uint32_t>(readTitleWord(kSpinAngle));
  const uint32_t tiltAngle = static_cast<uint32_t>(readTitleWord(kTiltAngle));
  const uint32_t thirdAngle = static_cast<uint32_t>(readTitleWord(kThirdAngle));
  const int64_t sB = sine(spinAngle), cB = cosine(spinAngle);
  const int64_t sE = sine(tiltAngle), cE = cosine(tiltAngle);
  const int64_t sJ = sine(thirdAngle), cJ = cosine(thirdAngle);
  const int64_t q = asWord(readTitleWord(kScale));

  const int64_t bound = readTitleWord(kCloudBound);
  for (int64_t v = 0; v < bound; v += 4) {
    const uint32_t point = kCloudPoints + 6 * static_cast<uint32_t>(v / 4);
    const int64_t px = asWord(readTitleWord(point));
    const int64_t py = asWord(readTitleWord(point + 2));
    const int64_t pz = asWord(readTitleWord(point + 4));
    const int64_t a = shifted15(cB * px - sB * py);
    const int64_t b = shifted15(sB * px + cB * py);
    const int64_t c = shifted15(sE * b + cE * pz);
    const int64_t d = static_cast<uint16_t>(static_cast<uint64_t>(shifted15(cJ * c - sJ * a)));
    int64_t sx = 0;
    int64_t sy = 0;
    if (d != kViewDepth) {
      const int64_t den = asWord(kViewDepth - d);
      const int64_t e1 = shifted15(cJ * a + sJ * c);
      sx = shifted15(e1 * q) * 8192 / den;
      const int64_t e2 = shifted15(cE * b - sE * pz);
      sy = shifted15(e2 * q) * 8192 / den;
    }
    const uint32_t projected = kProjected + static_cast<uint32_t>(v);
    writeTitleWord(projected, sx + kCentreX);
    writeTitleWord(projected + 2, sy + kCentreY);

    // The nearest free slot at or above the point's depth.
    const uint32_t start = kMiddleSlot + static_cast<uint32_t>(asWord(2 * d));
    uint32_t slot = start;
    while ((readTitleWord(slot) & 0x8000) == 0) {
      // Past the title RAM every word reads 0: the walk would never end there.
      if (slot + 2 >= kTitleRamEnd) {
        stopWith("the title cloud's depth-slot walk from " +
                 hexAddress(static_cast<int32_t>(start)) + " runs past FF900F");
      }
      slot += 2;
    }
    writeTitleWord(slot, v);
  }

  for (uint32_t slot = kNearestDrawn; slot >= kFarthestDrawn; slot -= 2) {
    const int64_t v = readTitleWord(slot);
    if ((v & 0x8000) != 0) continue;
    const uint32_t projected = kProjected + static_cast<uint32_t>(v);
    drawSprite(readTitleWord(projected), readTitleWord(projected + 2),
               readTitleWord(slot + kDotFrameOffset), slot >= kFrontSlots ? kInFront : 0,
               kTagCloud);
  }
}

void Simulation::beginAttract() {
  fadeVblanks += kAttractFade;
  front = kFrontAttract;
  fade_level = 0;
  fade_delta = 0;
  fade_shown = 0;
  writeTitleWord(kNextPage, 0);
  setUpAttractPage();
  writeTitleWord(kTitleSpriteCount, 0);
  writeTitleWord(kTitleSpriteIndex, 0xFFFF);
}

void Simulation::setUpAttractPage() {
  const int64_t page = readTitleWord(kNextPage);
  Screen screen;
  screen.number = page < kPages ? kFirstPageScreen + page : kFirstPageScreen;
  screen.language = page < kLongPage ? language : 0;
  screen.frontMode = kFrontAttract;
  copyScreenColours(screen);
  screens.push_back(std::move(screen));

  // The set-up's frame shows the new page where the last one was.
  startSpriteList();
  drawAttractPicture();
  endAttractFrame(0);

  if (att_side == 1) {
    writeTitleLong(kPagePosition, kFromLeftPosition);
    writeTitleLong(kPageSpeed, kArrivalSpeed);
    att_side = 0;
  } else {
    writeTitleLong(kPagePosition, kFromRightPosition);
    writeTitleLong(kPageSpeed, -kArrivalSpeed);
    att_side = 1;
  }
  writeTitleLong(kShownPosition, readTitleLong(kPagePosition));
  fade_delta = 1;
  att_out = 0;
  att_fade = 0;
  writeTitleWord(kHoldCount, page == kLongPage ? kLongPageHold : 0);
  writeTitleWord(kNextPage, page + 1);
}

void Simulation::drawAttractPicture() {
  // Without a Screen there is no page to draw.
  if (screens.empty()) return;
  const uint32_t entry = kScreenRecords + 4 * static_cast<uint32_t>(screens.back().number);
  const uint32_t record = static_cast<uint32_t>(rom->readLong(entry));
  const uint32_t bankList = static_cast<uint32_t>(rom->readLong(record + kPageBankList));
  const int64_t base = countAreaItems(bankList);
  const int64_t scroll = wholePart(readTitleLong(kPagePosition));
  for (uint32_t at = record + kPageEntries; at < record + kPageRecordBytes; at += kPageEntryBytes) {
    if (rom->readWord(at) == kEntryEnd) break;
    drawSprite(rom->readSignedWord(at) + scroll, rom->readSignedWord(at + 2) + kPageTop,
               base + rom->readSignedWord(at + 4), 0, kTagPage);
  }
}

void Simulation::endAttractFrame(int64_t scroll) {
  if (screens.empty()) return;
  Screen& screen = screens.back();
  screen.frames.push_back(spriteCalls);
  screen.scrollList.push_back(scroll);
  screen.fadeList.push_back(fade_shown);
}

void Simulation::stepAttract(uint8_t padByte) {
  if (fade_delta != 0) fade_shown = fade_level;
  startSpriteList();
  writeTitleWord(kShownPosition, wholePart(readTitleLong(kPagePosition)));
  int64_t speed = asLong(static_cast<uint64_t>(readTitleLong(kPageSpeed)));
  int64_t position = asLong(static_cast<uint64_t>(readTitleLong(kPagePosition)));

  if (att_out == 1) {
    speed = addLong(speed, att_side == 0 ? kSpeedStep : -kSpeedStep);
    if (speed == (att_side == 0 ? kLeavingSpeed : -kLeavingSpeed)) {
      fade_delta = -1;
      att_fade = 1;
    }
    position = addLong(position, speed);
  } else if (position != 0) {
    if (att_side == 1) {
      speed = addLong(speed, kSpeedStep);
      position = addLong(position, speed);
      if (wholePart(position) <= 0) position = 0;
    } else {
      speed = addLong(speed, -kSpeedStep);
      position = addLong(position, speed);
      if (position >= 0) position = 0;
    }
  } else {
    const int64_t held = asWord(readTitleWord(kHoldCount) + 1);
    writeTitleWord(kHoldCount, held);
    if (held >= kRestLength) att_out = 1;
  }

  writeTitleLong(kPageSpeed, speed);
  writeTitleLong(kPagePosition, position);
  drawAttractPicture();
  endAttractFrame(asWord(readTitleWord(kShownPosition)));

  bool faded = true;
  if (fade_delta != 0) {
    const int64_t level = wrappingAdd(fade_level, fade_delta);
    fade_level = level < 0 ? 0 : (level > kFullFade ? kFullFade : level);
    faded = level < 0 || level > kFullFade;
    if (faded) fade_delta = 0;
  }
  if (att_fade == 1 && faded) setUpAttractPage();

  if (readTitleWord(kNextPage) >= kEndPage) {
    fadeVblanks += kFade;
    setUpTitle();
  } else if (padByte != 0) {
    fadeVblanks += kFade;
    title_bonus = isTitleBonusPad(padByte) ? 1 : 0;
    setUpStory();
  }
}

int64_t Simulation::titleWave(int64_t angle, int64_t scale) {
  const uint32_t at = kTitleWave + 2 * (static_cast<uint32_t>(angle) & 0x1FF);
  const uint64_t product =
      static_cast<uint64_t>(scale) * static_cast<uint64_t>(rom->readSignedWord(at) - 128);
  return asWord(static_cast<int64_t>(product)) >> 8;
}

}  // namespace sim
