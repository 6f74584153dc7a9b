// The full-screen interludes of the game: the numbered event screens, the inventory screen, the
// lives screen after a lost life, and the frame of the game-over screen (whose motion lives in
// game_over.cpp). Each is recorded as a Screen in `screens`, one sprite-call list per V-blank
// (the newest of them only, while a screen waits on the player), while the console's timing and
// button rules run on the state's `screen_kind`, `screen_event`, `screen_frame`, `lives_wait`,
// `lives_after` and `lives_music`.
#include <algorithm>
#include <memory>
#include <utility>

#include "sim/core_values.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// Fades the game runner holds the pictures for when a Screen begins or ends.
constexpr int32_t kScreenFade = 20;
constexpr int32_t kGameOverFade = 10;

// A long per event number: the event's record {picture long, bank-list long, text word, then
// {x, y, frame} entries up to a FFFFh word, all within 512 bytes of the record}.
constexpr uint32_t kEventRecords = 0x3E470;
constexpr uint32_t kEventBankList = 4;
constexpr uint32_t kEventEntries = 10;
constexpr uint32_t kEventRecordBytes = 512;
constexpr uint32_t kEventEntryBytes = 6;
constexpr int64_t kEntryEnd = 0xFFFF;
constexpr uint32_t kEventSpriteTag = 0x5928;

// Event 21 (the idle hint) bounces two extra sprites on this table of 32 words.
constexpr uint64_t kBouncingEvent = 21;
constexpr uint32_t kHintBounce = 0xC674;
constexpr uint32_t kBounceTag = 0x5AB4;

// The lives and inventory screens' sprite lists: the long at each address names the list whose
// record count is the first frame of the screen's own graphics.
constexpr uint32_t kLivesBankList = 0x3ED2C;
constexpr uint32_t kInventoryBankList = 0x3EC80;
constexpr uint32_t kInventorySlotTag = 0x57B6;

// The lives screen waits 50 V-blanks for a button, then ends 70 V-blanks after the press.
constexpr int64_t kLivesWait = 50;
constexpr int64_t kLivesAfter = 70;
constexpr int64_t kLivesMusic = 7;
constexpr uint8_t kAnyButton = 0x0F;  // a pad above this holds B, C, A or START
constexpr uint8_t kEndingButtons = 0x70;

int64_t wrappingAdd(int64_t value, int64_t delta) {
  return static_cast<int64_t>(static_cast<uint64_t>(value) + static_cast<uint64_t>(delta));
}

// The record count of the console list whose address is the ROM long at `pointer`.
int listCountAt(Simulation& sim, uint32_t pointer) {
  return sim.countAreaItems(pointer - 4);
}

}  // namespace

void Simulation::beginScreen(int kind, uint64_t value) {
  screen_kind = kind;
  screen_event = static_cast<int64_t>(value);
  screen_frame = 0;

  if (kind == kGameOverScreen) {
    // The game-over Screen was appended by its caller.
    fadeVblanks += kGameOverFade;
  } else if (kind == kInventoryScreen) {
    Screen screen;
    screen.area = area;
    screen.language = language;
    for (size_t slot = 0; slot < screen.carried.size(); ++slot) {
      screen.carried[slot] = readSignedWordAt(inventory, 4 + 2 * slot);
    }
    screens.push_back(std::move(screen));
    pauseSound();
    fadeVblanks += kScreenFade;
  } else if (kind == kEventScreen) {
    Screen screen;
    screen.number = static_cast<int64_t>(value);
    screen.area = area;
    screen.language = language;
    screens.push_back(std::move(screen));
    fadeVblanks += kScreenFade;
  } else if (kind == kLivesScreen) {
    lives_music = music;
    music = kLivesMusic;
    playMusic(kLivesMusic);
    resetHero();
    lives_wait = 0;
    lives_after = 0;
    Screen screen;
    screen.area = area;
    screen.language = language;
    screen.livesScreen = 1;
    screen.starsLeft = stars_left;
    screen.snapshot = std::make_shared<const GameState>(state());
    screens.push_back(std::move(screen));
  }

  drawScreenFrame();
  if (suspending) throw Suspend{};
}

void Simulation::drawScreenFrame() {
  const int64_t f = screen_frame;
  const int64_t kind = screen_kind;

  if (kind == kEventScreen) {
    const uint64_t event = static_cast<uint64_t>(screen_event);
    const uint32_t record =
        static_cast<uint32_t>(rom->readLong(kEventRecords + 4 * static_cast<uint32_t>(event)));
    const int base = countAreaItems(static_cast<uint32_t>(rom->readLong(record + kEventBankList)));
    startSpriteList();
    drawDamagePanel();
    if (event == kBouncingEvent && f > 0) {
      hint_phase = static_cast<int64_t>((static_cast<uint64_t>(hint_phase) + 2) & 0x3E);
      const int64_t w = rom->readSignedWord(kHintBounce + static_cast<uint32_t>(hint_phase));
      // The two sprites move against each other; the language shifts them apart by 3 pixels.
      drawSprite(293, w + 229 + (language == 0 ? 3 : 0), base + 1, 0, kBounceTag);
      drawSprite(303, 196 - w + (language != 0 ? 3 : 0), base + 1, 2, kBounceTag);
    }
    // The entry addresses are counted in 64 bits: a damaged record address must not wrap.
    const uint64_t last = uint64_t{record} + kEventRecordBytes;
    for (uint64_t entry = uint64_t{record} + kEventEntries; entry < last;
         entry += kEventEntryBytes) {
      const uint32_t at = static_cast<uint32_t>(entry);
      if (rom->readWord(at) == kEntryEnd) break;
      drawSprite(rom->readSignedWord(at), rom->readSignedWord(at + 2),
                 rom->readSignedWord(at + 4) + base, 0, kEventSpriteTag);
    }
  } else if (kind == kLivesScreen) {
    if (f > 0) {
      rotatePhases();
      stepHeroAnimation();
    }
    const int base = listCountAt(*this, kLivesBankList);
    startSpriteList();
    drawSprite(264, 204, 0, 0, 0x4098);
    drawSprite(290, 216, base + 1, 0, 0x40AC);
    drawSprite(256, 234, readSignedWordAt(star_phases, 0), 0, 0x40DA);
    drawSprite(279, 240, base + 1, 0, 0x40EE);
    drawSprite(273, 252, base, 0, 0x4100);
  } else if (kind == kGameOverScreen) {
    drawGameOverFrame(pad, f == 0);
    screen_frame = wrappingAdd(f, 1);
    return;
  } else {
    // The inventory screen: the three carried objects in their slots, 40 pixels apart.
    const int base = listCountAt(*this, kInventoryBankList);
    startSpriteList();
    drawDamagePanel();
    for (int64_t slot = 0; slot < 3; ++slot) {
      if (readSignedWordAt(inventory, 4 + 2 * static_cast<size_t>(slot)) >= 0) {
        drawSprite(176, 192 + 40 * slot, base + slot, 0, kInventorySlotTag);
      }
    }
  }

  if ((kind == kEventScreen || kind == kInventoryScreen || kind == kLivesScreen) &&
      !screens.empty()) {
    Screen& newest = screens.back();
    newest.frames.push_back(spriteCalls);
    if (kind == kLivesScreen) {
      // Until the button is pressed the screen shows the life just lost as still there.
      newest.livesFrames.push_back(
          {wrappingAdd(lives, lives_after == 0 ? 1 : 0), sprite_frame, expression});
    }
    // A screen that waits on the player, V-blank after V-blank, may stay open for hours: its
    // readers take its newest V-blanks only. One whose length the caller gave is kept whole.
    if (suspending) newest.keepNewestVblanks();
  }
  screen_frame = wrappingAdd(f, 1);
}

bool Simulation::screenOver(uint8_t padByte) {
  if (screen_kind == kLivesScreen) {
    if (lives_wait != kLivesWait) {
      lives_wait = wrappingAdd(lives_wait, 1);
      return false;
    }
    if (padByte > kAnyButton || lives_after != 0) {
      // After the press the count runs on without the button.
      if (lives_after == kLivesAfter) return true;
      lives_after = wrappingAdd(lives_after, 1);
    }
    return false;
  }
  if (screen_kind == kGameOverScreen) return go_phase == 2 && (go_timer & 0xFFFF) == 0;
  // START alone never ends an event or inventory screen.
  return (padByte & kEndingButtons) != 0;
}

void Simulation::endScreen() {
  const int64_t kind = screen_kind;
  screen_kind = 0;

  if (kind == kLivesScreen) {
    music = lives_music & 0xFFFF;
    playMusic(music);
    return;
  }
  if (kind == kGameOverScreen) {
    fadeVblanks += kGameOverFade;
    endText = "game over";
    return;
  }
  fadeVblanks += kScreenFade;
  if (kind == kInventoryScreen) {
    // The area is loaded again around the creatures, which go on where they were.
    resumeSound();
    const Bytes kept = actors;
    loadArea(area);
    actors = kept;
    centreCamera();
    enterArea();
  } else if (kind == kEventScreen) {
    loadArea(area);
    centreCamera();
    enterArea();
  }
}

void Simulation::lifeLost() {
  beginScreen(kLivesScreen, 0);
  // A known length n: V-blank 0 above, then n more whose counters are those the buttons gave
  // in the recording, the last with `lives_after` 70.
  const int64_t n = livesScreenLength;
  for (int64_t i = 0; i < n; ++i) {
    lives_wait = std::min<int64_t>(i, kLivesWait);
    lives_after = i + 1 > n - kLivesAfter ? i + kLivesAfter + 1 - n : 0;
    drawScreenFrame();
  }
  endScreen();
}

}  // namespace sim
