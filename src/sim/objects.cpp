// The objects the hero picks up, carries, drops and is given, the carried queue with its sliding
// animation, the bottom panel (the queue, or the damage bar after a hit) and the inventory screen
// on button A. Owns the object records' area and position words, `inventory`, `inv_timers`,
// `panel_anim`, `damage_show`'s countdown and the bits of `flags`.
#include <array>

#include "sim/animation.h"
#include "sim/core_values.h"
#include "sim/fixed_point.h"
#include "sim/object_records.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// The bar's script on `panel_anim`: delay 5, loop index 0, frames 76, 75, 74, 75.
constexpr std::array<int64_t, 7> kDamageBarScript = {5, 0, 76, 75, 74, 75, -1};

// Panel sprites and the tags of their drawing places.
constexpr int64_t kBarLeftX = 243, kBarLeftY = 329, kBarLeftFrame = 73, kBarLeftTag = 0x00482A;
constexpr int64_t kBarFrameX = 248, kBarY = 338, kBarFrameFrame = 77, kBarFrameTag = 0x00483A;
constexpr int64_t kBarFrame = 75, kBarTag = 0x00486E;
constexpr int64_t kBarFollowsAnimationFrom = 47;  // damage from which the bar blinks
constexpr int64_t kPanelBoxesTag = 0x003090;
constexpr int64_t kBarFlags = 0x10;

// The steps of the queue's animation: 40 a place.
constexpr int64_t kStepsPerPlace = 40;
constexpr int64_t kEntryStartX = 200;

constexpr int64_t kPickUpEffect = 7;
constexpr int64_t kShowNoDamage = 0;
constexpr int64_t kScrollObject = 6;  // shows event screen 15 on its first pick-up
constexpr int64_t kScrollEvent = 15;
constexpr int64_t kBridgeObject = 23;  // not taken while flag_82db is set
constexpr int64_t kBasketObject = 27;  // not taken while flag_82e0 is set
constexpr int64_t kPuzzleObject = 47;  // starts the swap puzzle instead of being carried
constexpr int64_t kPuzzleMode = 1;
constexpr int64_t kShellNumber = 20;    // taking it hides the damage bar
constexpr int64_t kFirstKeyNumber = 0;  // taking it sets flag_82fe

constexpr uint8_t kInventoryButton = 0x40;  // A

}  // namespace

bool Simulation::objectInRect(int64_t record, uint32_t rect) {
  const int64_t ox = readSignedWordAt(objects, object::at(record, object::kX));
  const int64_t oy = readSignedWordAt(objects, object::at(record, object::kY));
  const int64_t rx = rom->readSignedWord(rect);
  const int64_t ry = rom->readSignedWord(rect + 2);
  const int64_t rw = rom->readSignedWord(rect + 4);
  const int64_t rh = rom->readSignedWord(rect + 6);
  return rx < ox + 16 && ox < rx + rw && ry < oy + 16 && oy < ry + rh;
}

int64_t Simulation::objectAtHero() {
  for (int64_t i = 0; i < objects_here_count; ++i) {
    // The entry is the record's console address FFFFAC62h + 16n.
    const uint32_t low = readLongAt(objects_here, static_cast<size_t>(4 * i)) & 0xFFFFu;
    const int64_t record = ((low + 0x539Eu) >> 4) & 0xFFFu;
    const uint32_t where = readWordAt(objects, object::at(record, object::kArea));
    if (where != (static_cast<uint64_t>(area) & 0xFFFFu)) continue;
    const int64_t ox = readSignedWordAt(objects, object::at(record, object::kX));
    const int64_t oy = readSignedWordAt(objects, object::at(record, object::kY));
    if (heroInBox(ox + 2, ox + 12, oy - 3, oy + 10)) return record;
  }
  return -1;
}

void Simulation::pickUpObject(int64_t record) {
  const int64_t kind = readSignedWordAt(objects, object::at(record, object::kKind));
  if (kind == kScrollObject) {
    if (flag_82d0 == 0) {
      flag_82d0 = 0xFF;
      event = kScrollEvent;
    }
  } else if (kind == kBridgeObject) {
    if (flag_82db != 0) return;
  } else if (kind == kBasketObject) {
    if (flag_82e0 != 0) return;
  } else if (kind == kPuzzleObject) {
    writeWordAt(objects, object::at(record, object::kArea), object::kUsedUp);
    setMode(kPuzzleMode);
    return;
  }

  const int64_t number = readSignedWordAt(objects, object::at(record, object::kNumber));
  if (number == kFirstKeyNumber) flag_82fe = 0xFF;
  if (number == kShellNumber) damage_show = kShowNoDamage;

  const int64_t ox = readWordAt(objects, object::at(record, object::kX));
  const int64_t oy = readWordAt(objects, object::at(record, object::kY));
  writeWordAt(inv_timers, invtimer::kPickX, ox);
  writeWordAt(inv_timers, invtimer::kPickY, oy);
  writeWordAt(objects, object::at(record, object::kArea), object::kCarried);
  writeWordAt(inventory, inventory::kEntry, number);
  writeWordAt(inv_timers, invtimer::kEntryX, kEntryStartX);

  if (readWordAt(inventory, inventory::kBack) == inventory::kEmpty) {
    // 40 entry steps for every free place the object passes.
    int64_t steps = 3 * kStepsPerPlace;
    if (readWordAt(inventory, inventory::kMiddle) != inventory::kEmpty) {
      steps = kStepsPerPlace;
    } else if (readWordAt(inventory, inventory::kFront) != inventory::kEmpty) {
      steps = 2 * kStepsPerPlace;
    }
    writeWordAt(inv_timers, invtimer::kEntryCount, steps);
  } else {
    // The queue is full: the front object is put down where the new one lay and let go through
    // word 0; the front word itself changes when the shift ends.
    writeWordAt(inv_timers, invtimer::kEntryCount, kStepsPerPlace);
    writeWordAt(inv_timers, invtimer::kShiftCount, kStepsPerPlace);
    const int64_t front = readSignedWordAt(inventory, inventory::kFront);
    writeWordAt(inventory, inventory::kLetGo, front);
    writeWordAt(objects, object::at(front, object::kArea), area);
    writeWordAt(objects, object::at(front, object::kX), readWordAt(inv_timers, invtimer::kPickX));
    writeWordAt(objects, object::at(front, object::kY), readWordAt(inv_timers, invtimer::kPickY));
  }
  writeWordAt(inv_timers, invtimer::kEntering, 1);
  playEffect(kPickUpEffect);
}

void Simulation::dropObject() {
  const int64_t front = readSignedWordAt(inventory, inventory::kFront);
  writeWordAt(inventory, inventory::kLetGo, front);
  if (front < 0) return;
  writeWordAt(inv_timers, invtimer::kShiftCount, kStepsPerPlace);
  writeWordAt(objects, object::at(front, object::kArea), area);
  writeWordAt(objects, object::at(front, object::kX), heroX() + 2);
  writeWordAt(objects, object::at(front, object::kY), heroY() + 8);
}

void Simulation::giveObject(int64_t record) {
  writeWordAt(objects, object::at(record, object::kArea), object::kCarried);
  // With all five words occupied the object is carried but in no word, as on the console.
  for (size_t word : {inventory::kFront, inventory::kMiddle, inventory::kBack, inventory::kEntry,
                      inventory::kLetGo}) {
    if (readSignedWordAt(inventory, word) < 0) {
      writeWordAt(inventory, word, record);
      break;
    }
  }
  flag_82bf = 0;
}

void Simulation::retireObject(int64_t record, int64_t points) {
  writeWordAt(objects, object::at(record, object::kArea), object::kUsedUp);
  score = addToScore(score, points);
}

void Simulation::parkObject(int64_t record) {
  writeWordAt(objects, object::at(record, object::kX), object::kAsideX);
  writeWordAt(objects, object::at(record, object::kY), 0);
}

void Simulation::stepInventory() {
  // The counters are words read signed: a negative one counts as running.
  auto entryStep = [this] {
    const int64_t count = readSignedWordAt(inv_timers, invtimer::kEntryCount);
    if (count == 0) return;
    const int64_t left = asWord(count - 1);
    writeWordAt(inv_timers, invtimer::kEntryCount, left);
    if (left != 0) {
      writeWordAt(inv_timers, invtimer::kEntryX, readWordAt(inv_timers, invtimer::kEntryX) + 1);
      return;
    }
    if (readSignedWordAt(inv_timers, invtimer::kShiftCount) == 0) {
      // The entering object takes the place just behind the first occupied one.
      size_t place = inventory::kFront;
      for (size_t word : {inventory::kBack, inventory::kMiddle, inventory::kFront}) {
        if (readSignedWordAt(inventory, word) >= 0) {
          place = word - 2;
          break;
        }
      }
      writeWordAt(inventory, place, readWordAt(inventory, inventory::kEntry));
      writeWordAt(inventory, inventory::kEntry, inventory::kEmpty);
    }
    writeWordAt(inv_timers, invtimer::kEntering, 0);
  };
  auto shiftStep = [this] {
    const int64_t count = readSignedWordAt(inv_timers, invtimer::kShiftCount);
    if (count == 0) return;
    const int64_t left = asWord(count - 1);
    writeWordAt(inv_timers, invtimer::kShiftCount, left);
    if (left != 0) {
      writeWordAt(inv_timers, invtimer::kShiftOffset,
                  readWordAt(inv_timers, invtimer::kShiftOffset) + 1);
      return;
    }
    writeWordAt(inventory, inventory::kFront, readWordAt(inventory, inventory::kMiddle));
    writeWordAt(inventory, inventory::kMiddle, readWordAt(inventory, inventory::kBack));
    writeWordAt(inventory, inventory::kBack, readWordAt(inventory, inventory::kEntry));
    writeWordAt(inventory, inventory::kEntry, inventory::kEmpty);
    writeWordAt(inv_timers, invtimer::kShiftOffset, 0);
  };
  entryStep();
  entryStep();
  shiftStep();
  shiftStep();
}

void Simulation::drawPanel() {
  if (damage_show == 0) drawInventoryPanel();
  stepInventory();
  if (damage_show == 0) return;

  drawSprite(kBarLeftX, kBarLeftY, kBarLeftFrame, kBarFlags, kBarLeftTag);
  drawSprite(kBarFrameX, kBarY, kBarFrameFrame, kBarFlags, kBarFrameTag);
  const int64_t u = (static_cast<uint64_t>(damage) >> 16) & 0xFFFFu;
  if (u != 0) {
    const int64_t c = u & 7;
    const int64_t first = c != 0 ? kBarFrameX + c : 256;
    const int64_t count = ((c != 0 ? u : u - 1) >> 3) + 1;
    const int64_t frame =
        asWord(u) >= kBarFollowsAnimationFrom ? readWordAt(panel_anim, 0) : kBarFrame;
    // The bar's right end is at 256 + u.
    for (int64_t k = 0; k < count; ++k) {
      drawSprite(first + 8 * k, kBarY, frame, kBarFlags, kBarTag);
    }
  }
  drawPanelBoxes(kPanelBoxesTag);
  damage_show = static_cast<int64_t>(static_cast<uint64_t>(damage_show) - 1);
  stepScript(panel_anim, 0, kDamageBarScript.data(), kDamageBarScript.size());
}

void Simulation::drawDamagePanel() {
  const int64_t kept = damage_show;
  damage_show = 1;
  drawPanel();
  damage_show = kept;
}

void Simulation::openInventory(uint8_t padByte) {
  if (dying != 0 || hazard_hit != 0) return;
  if (readSignedWordAt(inv_timers, invtimer::kEntryCount) != 0) return;
  if ((padByte & kInventoryButton) == 0) return;
  if (readSignedWordAt(inv_timers, invtimer::kShiftCount) != 0) return;
  if (lock != 0) return;

  if (palette_fading != 0) {
    palette_fading = 0;
    palette_fade_step = 0;
  }
  if (flag_82fc == 0 && flag_82fd != 0 && flag_82fe != 0 && flag_82ff == 0) {
    flag_82ff = 0xFF;
    hint_timer = 0;
  }
  beginScreen(kInventoryScreen, 0);
  // A replay knows the screen's length: the rest of it is drawn at once.
  for (int32_t frame = 1; frame < eventScreenLength; ++frame) drawScreenFrame();
  endScreen();
}

bool Simulation::testFlag(int64_t n) {
  const int64_t byte = readByteAt(flags, static_cast<size_t>(static_cast<uint64_t>(n) >> 3));
  return ((byte >> (n & 7)) & 1) != 0;
}

void Simulation::setFlag(int64_t n) {
  const size_t at = static_cast<size_t>(static_cast<uint64_t>(n) >> 3);
  writeByteAt(flags, at, readByteAt(flags, at) | (1u << (n & 7)));
}

}  // namespace sim
