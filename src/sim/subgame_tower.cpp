// The villain's tower, sub-game 9: the hero walks in at the foot of the tower, the camera shows
// the villain at the top and comes back down, and the hero climbs against the tower's collision
// bitmap while objects fall and bounce down it. At the top the villain's ball runs out and back;
// when it has not touched the hero the villain breaks up and explodes, the hero walks over the
// top and the ending with its credits begins (or "won" is returned to the code menu).
// The state it owns: the sub-game words FF90DAh..FF9E6Bh named below (through the sub-game RAM
// accessors), `tower_edge` (copied from area 47's pattern sheet), `tower_ring`, `tower_px`,
// `tower_py`, `tower_buf3` and `tower_cram3`.
#include <algorithm>
#include <cstdint>
#include <string>

#include "sim/fixed_point.h"
#include "sim/hero_sequences.h"
#include "sim/rom_view.h"
#include "sim/simulation.h"

namespace sim {
namespace {

// ---- Sub-game words (console addresses, low 16 bits)
constexpr uint32_t kPhase = 0x90DA;    // the villain: 0 throwing .. 5 gone
// V-blanks the camera waits at the top in stage 2: set to 320 once the camera reaches 125..140,
// and stage 3 begins when it counts down to 0.
constexpr uint32_t kTopHold = 0x90DC;  // the approach's hold at the top
// The villain's sprite frame. It is 78 during the pause and while the ball runs, and 79 while
// winding up or once the pause ends.
constexpr uint32_t kVillainFrame = 0x90E6;
constexpr uint32_t kPause = 0x90E8;     // the villain's pause; in the ending the V-blank count
constexpr uint32_t kDropWait = 0x90EA;  // V-blanks to the next dropped object
// The ball's position. It rests at (88, 245) and moves by kBallSpeed while the villain's phase is
// 2; sparks are drawn around it.
constexpr uint32_t kBallX = 0x90EC;
constexpr uint32_t kBallY = 0x90EE;
constexpr uint32_t kBallWidth = 0x90F0;
constexpr uint32_t kBallHeight = 0x90F2;
constexpr uint32_t kBallSpeed = 0x90F4;
// The upper bound that setTowerScroll clamps the camera to. It is set to kScrollTop at set-up.
constexpr uint32_t kScrollMost = 0x90F6;
constexpr uint32_t kColumnBytes = 0x90F8;  // bitmap bytes per 64-pixel column
constexpr uint32_t kBitmapAddress = 0x90FA;
// Set to 0 at set-up and to -1 when a lost life ends the game.
constexpr uint32_t kResult = 0x90FE;
constexpr uint32_t kStage = 0x9103;      // byte: the approach's, then the victory's stage
constexpr uint32_t kCreditsAt = 0x9104;  // long: the credits' next line, -1 at the end
constexpr uint32_t kTimer = 0x9108;      // the villain's timer, the victory's hold
constexpr uint32_t kWord910C = 0x910C;
constexpr uint32_t kWord910E = 0x910E;
constexpr uint32_t kScroll = 0x9110;  // the camera clamped; in the ending the credits' scroll
// A negative value means no band has been recorded, so the next setTowerScroll only stores the
// band. resumeTower writes -1 for this reason.
constexpr uint32_t kBand = 0x911A;    // the 32-pixel band of the last scroll
// The top figure alternates between these two countdowns: shown for 180 steps, then hidden for
// random(200) + 200 steps.
constexpr uint32_t kFigureShown = 0x911E;
constexpr uint32_t kFigureHidden = 0x9120;

// A falling object: 24 bytes, 20 of them.
constexpr uint32_t kObjects = 0x954A;
constexpr int kObjectCount = 20;
constexpr uint32_t kObjectBytes = 24;
// Byte offsets within an object. kObjX doubles as the slot's free flag: a slot is unused while its
// x equals kFree.
constexpr uint32_t kObjX = 0;
// kObjBoxY, kObjBoxWidth and kObjBoxHeight hold the hit box that stepFallingObject rewrites every
// step: 16 by 6, starting 4 pixels below the object's top.
constexpr uint32_t kObjBoxY = 2;
constexpr uint32_t kObjBoxWidth = 4;
constexpr uint32_t kObjBoxHeight = 6;
constexpr uint32_t kObjDx = 8;
constexpr uint32_t kObjY = 10;   // long 16.16
constexpr uint32_t kObjVy = 14;  // long 16.16
constexpr uint32_t kObjAnim = 18;
constexpr int64_t kFree = -16;

// A debris piece: 4 words, 36 of them.
constexpr uint32_t kDebris = 0x9D4A;
// Each piece is x, y, dx, dy, eight bytes apart. The pieces are laid out by the ball's return and
// moved in phase 4.
constexpr int kDebrisCount = 36;

// The console address held in byte 0 of sub_ram.
constexpr uint32_t kSubRamBase = 0xFF90BA;

// ---- ROM addresses
constexpr uint32_t kSeqDown = kSeqDieOnLand;
constexpr uint32_t kSeqVictory = 0x11F0E;
constexpr uint32_t kSeqObjectRight = 0x11C10;
constexpr uint32_t kSeqObjectLeft = 0x11C26;
constexpr uint32_t kCreditsText = 0x1365C;

constexpr char kBitmapTable[] = "sub9_tower_bitmap";
// Bitmap index 0 is byte 510 of the table, so index i reads byte 510 + i.
constexpr size_t kBitmapSkip = 510;
constexpr int64_t kEdgeIndex = 12084;  // where x -64..-1 fall in the bitmap's index
constexpr int32_t kEdgeArea = 47;
// The byte in area 47's pattern sheet where the copy into tower_edge starts.
constexpr size_t kEdgeOffset = 0x3132;

// Both the starting camera height and the most scroll allowed.
constexpr int64_t kScrollTop = 1407;
constexpr int64_t kMenuMusic = 16;
constexpr int64_t kVictoryMusic = 4;
constexpr int64_t kEndingMusic = 12;
// The stage value that marks the end of the victory's hold. stepTower then returns "won" or starts
// the ending.
constexpr int64_t kDone = 0xFF;

// The villain's body box.
constexpr int64_t kVillainX = 62;
// The villain's 36-by-36 body box sits at (62, 224). The hero is pushed right while touching it,
// and the ball moves to its corner when the villain breaks.
constexpr int64_t kVillainY = 224;
constexpr int64_t kVillainSize = 36;
// The ball returns here when it hits the hero.
constexpr int64_t kBallRestX = 88;
constexpr int64_t kBallRestY = 245;

// A word's start address in sub_ram's bytes.
size_t subOffset(uint32_t address) {
  // The high byte FF is ORed in to make a full console address, then the base is subtracted. For
  // example, kPhase 0x90DA gives FF90DA - FF90BA = 32.
  return static_cast<size_t>((0xFF0000u | address) - kSubRamBase);
}

// Slot i starts 24 * i bytes after kObjects, so slot 19 starts at 0x9712.
uint32_t objectAt(int i) {
  return kObjects + kObjectBytes * static_cast<uint32_t>(i);
}

}  // namespace

// ---- The collision bitmap and the scroll ----------------------------------------------------

bool Simulation::towerBit(int64_t px, int64_t py) {
  const auto* bitmap = rom->table(kBitmapTable);
  if (bitmap == nullptr || bitmap->size() <= kBitmapSkip - 1) {
    stopWith("the tower bitmap (assets/data/subgames)");
  }
  // Both coordinates are wrapped to 16 bits, so negative x lands in a high column. The column is x
  // / 64 times the column bytes (204), and the row is y / 8. For example, x = 70 and y = 100 give
  // 204 + 12 = index 216 and bit 7. For x = -1, 1023 * 204 = 208692 wraps to the word 12084, which
  // is kEdgeIndex.
  const uint64_t ux = static_cast<uint64_t>(px) & 0xFFFFu;
  const uint64_t uy = static_cast<uint64_t>(py) & 0xFFFFu;
  const int64_t column =
      asWord(static_cast<int64_t>((ux >> 6) * static_cast<uint64_t>(readSubWord(kColumnBytes))));
  const int64_t index = static_cast<int64_t>(uy >> 3) + column;
  // The leftmost pixel of each 8-pixel byte is the byte's top bit.
  const int64_t bit = 7 - static_cast<int64_t>((ux >> 3) & 7);
  // This is the last index whose byte (index + 510) still lies inside the table.
  const int64_t fromTable = static_cast<int64_t>(bitmap->size()) - 511;
  uint8_t byte = 0;
  if (index >= 0 && index <= fromTable) {
    byte = (*bitmap)[kBitmapSkip + static_cast<size_t>(index)];
  } else if (index >= kEdgeIndex && index < kEdgeIndex + static_cast<int64_t>(tower_edge.size())) {
    byte = tower_edge[static_cast<size_t>(index - kEdgeIndex)];
  } else {
    stopWith("the tower bitmap read at FF02FE + " + std::to_string(index));
  }
  return (byte >> bit & 1) != 0;
}

namespace {

// Whether a thing at tower height `height` is on screen.
bool visibleAt(int64_t height, int64_t scroll) {
  // A height is on screen when it lies from 80 above the scroll to 223 below it. For example, with
  // scroll 1407 the hero at 1544 gives 137 + 80 = 217, so it is visible.
  const int64_t d = wordDiff(height, scroll) + 80;
  return d >= 0 && d <= 303;
}

}  // namespace

void Simulation::setTowerScroll() {
  // The camera height is clamped to 0..kScrollMost. The band is that height rounded down to a
  // multiple of 32.
  const int64_t scroll = std::clamp<int64_t>(asWord(camera_x), 0, readSubWord(kScrollMost));
  writeSubWord(kScroll, scroll);
  const int64_t band = scroll & 0xFFE0;
  const int64_t last = readSubWord(kBand);
  if (last < 0) {
    writeSubWord(kBand, band);
    return;
  }
  if (band == last) return;
  writeSubWord(kBand, band);
  int64_t b = 0;
  // Moving up marks the band just above the new one, and moving down marks the band 192 below it.
  // The chosen band's number plus 1 goes into ring slot number % 8. For example, going from 1376
  // to 1344 gives b = 1312, band 41, so slot 1 gets 42. At band 0 there is nothing above, so
  // nothing is written.
  if (band < last) {
    if (band == 0) return;
    b = band - 32;
  } else {
    b = band + 192;
  }
  writeWordAt(tower_ring, static_cast<size_t>(2 * ((b / 32) % 8)), b / 32 + 1);
}

void Simulation::fillTowerRing() {
  // The camera's band minus one, capped at band (kScrollMost + 1) / 32, which is 44 for 1408. The
  // ring's eight slots then get the next eight band numbers plus 1. With the camera at 1407, c is
  // 42 and slots 2..1 get 43..50.
  const int64_t cameraBand =
      static_cast<int64_t>((static_cast<uint64_t>(camera_x) & 0xFFFFu) >> 5) & 0x7FF;
  const int64_t below = (cameraBand - 1) & 0xFFFF;
  const int64_t top = ((readSubWord(kScrollMost) + 1) / 32) & 0x7FF;
  const int64_t c = std::min(below, top);
  for (int64_t k = 0; k < 8; ++k) {
    writeWordAt(tower_ring, static_cast<size_t>(2 * ((c + k) % 8)), c + k + 1);
  }
}

namespace {

// The camera eases towards 96 pixels above the hero.
void followCamera(Simulation& sim) {
  // The camera closes an eighth of the gap each step. For example, hero 1544 and camera 1407 give
  // (137 - 96) >> 3 = 5, so the camera moves to 1412. Heights are kept as 16-bit words.
  const int64_t step = wordDiff(wordDiff(sim.heroY(), sim.camera_x), 96) >> 3;
  sim.camera_x = static_cast<int64_t>(static_cast<uint64_t>(sim.camera_x + step) & 0xFFFFu);
  sim.setTowerScroll();
}

// The fixed sprite at height 204 beside the villain.
void drawTowerLamp(Simulation& sim) {
  const int64_t scroll = sim.readSubWord(kScroll);
  // Sprite positions carry a 128 offset, so 332 - scroll is height 204 on screen.
  if (visibleAt(204, scroll)) sim.drawSprite(361, 332 - scroll, 92, 0, 0x011CBA);
}

}  // namespace

// ---- Set-up, resumption and step ------------------------------------------------------------

void Simulation::setUpTower() {
  writeSubWord(kResult, 0);
  clearSubgameState();
  // The menu music only starts here when the sub-game runs from the code menu.
  if (code_menu != 0) {
    music = kMenuMusic;
    playMusic(kMenuMusic);
  }
  resetHeroKeepEnergy();

  // The camera, the scroll and the band all start at the tower's foot, kScrollTop. fillTowerRing
  // needs camera_x set first.
  writeSubWord(kWord910C, -1);
  writeSubWord(kWord910E, -1);
  writeSubWord(kScrollMost, kScrollTop);
  writeSubWord(kBand, kScrollTop);
  writeSubWord(kScroll, kScrollTop);
  camera_x = kScrollTop;
  writeSubLong(kBitmapAddress, 0xFFFF02FE);
  writeSubWord(kColumnBytes, 204);
  fillTowerRing();

  // The strip left of the tower comes from area 47's patterns.
  const auto* sheet = rom->areaPatterns(kEdgeArea);
  // The sheet must hold the whole strip past the offset before it is copied.
  if (sheet == nullptr || sheet->size() < tower_edge.size() + kEdgeOffset) {
    stopWith("area 47's patterns (Vorn' tower's edge)");
  }
  std::copy_n(sheet->begin() + static_cast<std::ptrdiff_t>(kEdgeOffset), tower_edge.size(),
              tower_edge.begin());

  // Marks all 20 object slots free.
  for (int i = 0; i < kObjectCount; ++i) writeSubWord(objectAt(i) + kObjX, kFree);
  energy_ramp = 0;
  tower_buf3 = 0;
  tower_cram3 = 0;
  startSpriteList();
  drawDamagePanel();
  y = 0;
  vy = 0;

  writeSubByte(kStage, 0);
  writeSubWord(kDropWait, 60);
  writeSubWord(kPhase, 0);
  // The top figure first shows after 399 steps, and the villain first waits 259 steps before it
  // throws.
  writeSubWord(kFigureHidden, 399);
  writeSubWord(kFigureShown, 0);
  writeSubWord(kPause, 259);
  writeSubWord(kBallX, kBallRestX);
  writeSubWord(kBallY, kBallRestY);

  // The hero starts at x -32, inside the edge strip left of the tower, at height 1544 in 16.16.
  // Stage 0 then walks him right to x 48, which takes 80 steps.
  x = withWholePart(x, -32);
  y = int64_t{1544} * 65536;
  setHeroAnimation(kSeqWalkRight);
  expression = 0;
  sub_phase = 0;
}

void Simulation::resumeTower() {
  // Runs after a lost life. It restores the position checkTowerDeath saved and rebuilds the ring
  // for the current camera.
  clearSubgameState();
  music = kMenuMusic;
  playMusic(kMenuMusic);
  tower_buf3 = 0;
  tower_cram3 = 0;
  writeSubWord(kWord910C, 0);
  energy_ramp = 0;
  startSpriteList();
  drawDamagePanel();
  writeSubWord(kWord910C, -1);
  writeSubWord(kWord910E, -1);
  writeSubWord(kBand, -1);
  fillTowerRing();
  y = tower_py;
  x = withWholePart(x, tower_px);
}

std::string Simulation::stepTower(uint8_t padByte, int64_t tick) {
  // sub_phase 0 is the walk-in and camera tour, 1 is the climb, and 2 is the credits. In phase 0
  // the falling objects still move, but the hero takes no input.
  if (sub_phase == 0) {
    startSpriteList();
    drawDamagePanel();
    for (int i = 0; i < kObjectCount; ++i) {
      if (readSubWord(objectAt(i) + kObjX) != kFree) stepFallingObject(objectAt(i), tick);
    }
    const int64_t stage = readSubByte(kStage);
    if (stage == 0) {
      drawTowerHero();
      followCamera(*this);
      // The hero walks in one pixel per step. At x 48 he stands and the camera starts up.
      x = withWholePart(x, heroX() + 1);
      if (heroX() == 48) {
        writeSubByte(kStage, 1);
        setHeroAnimation(kSeqStand);
        expression = 1;
      }
    } else if (stage == 4) {
      // Stage 4 hands over to the climb. It shows the previous step's sprites again, resets the
      // hero where he stands, and leaves the stage at 0 so that the climb's victory sequence
      // starts from its first stage.
      repeatPreviousSprites();
      expression = 0;
      writeSubByte(kStage, 0);
      const int64_t keptX = heroX();
      const int64_t keptY = heroY();
      resetHeroKeepEnergy();
      x = withWholePart(x, keptX);
      y = withWholePart(y, keptY);
      sub_phase = 1;
      return "";
    } else if (stage >= 1 && stage <= 3) {
      if (stage == 1) {
        const int64_t c = asWord(camera_x);
        // Lower heights are higher on the tower, so the camera rises 4 a step. The 16-wide window
        // is needed because the camera moves in steps of 4: from 1407 it passes through 127, which
        // is inside the window, so the stage still ends.
        if (c < 125 || c > 140) {
          camera_x = wordDiff(camera_x, 4) & 0xFFFF;
          setTowerScroll();
        } else {
          writeSubByte(kStage, 2);
          writeSubWord(kTopHold, 320);
        }
      } else if (stage == 3) {
        // The camera comes back down until the hero is 96..111 below it, the offset followCamera
        // keeps.
        if ((wordDiff(heroY(), camera_x) & 0xFFF0) == 0x60) {
          writeSubByte(kStage, 4);
        } else {
          camera_x = wordSum(camera_x, 4) & 0xFFFF;
          setTowerScroll();
        }
      }
      drawTowerHero();
      stepTowerVillain();
      drawTowerLamp(*this);
      if (stage == 2) {
        // Counts the 320-step hold at the top down to 0, then stage 3 begins.
        const int64_t hold = wordDiff(readSubWord(kTopHold), 1);
        writeSubWord(kTopHold, hold);
        if (hold == 0) writeSubByte(kStage, 3);
      }
    }
    stepTowerTopFigure(tick);
    cyclePaletteAlways();
    startWait(padByte);
    return "";
  }

  if (sub_phase == 2) {
    stepTowerCredits();
    return "";
  }

  // During the villain's break-up, drawTowerDebris's last value of tower_buf3 is copied to
  // tower_cram3.
  if (readSubWord(kPhase) == 3) tower_cram3 = tower_buf3;
  startSpriteList();
  drawDamagePanel();
  followCamera(*this);
  moveTowerHero(padByte);
  for (int i = 0; i < kObjectCount; ++i) {
    if (readSubWord(objectAt(i) + kObjX) != kFree) stepFallingObject(objectAt(i), tick);
  }
  dropFallingObject();
  stepTowerVillain();
  stepTowerTopFigure(tick);
  drawTowerLamp(*this);
  stepEnergyRamp();
  cyclePaletteAlways();
  // A non-empty result means the game is lost. On a life that is not the last, checkTowerDeath has
  // already resumed the tower.
  std::string lost = checkTowerDeath();
  if (!lost.empty()) return lost;
  const int64_t stage = readSubByte(kStage);
  // While the victory has not started, startWait still runs each step.
  if (stage == 0) startWait(padByte);
  if (stage == kDone) {
    if (code_menu != 0) return "won";
    beginTowerEnding();
  }
  return "";
}

// ---- The hero's climb -----------------------------------------------------------------------

void Simulation::moveTowerHero(uint8_t padByte) {
  // The hero's whole part is kept at 0 or more, leaving only the fraction of a negative x.
  if (x < 0) x = fractionPart(x);
  // Standing at height 184 means the top is reached, and the victory stages then move the hero
  // instead of the pad.
  if (heroY() == 184 && jump == 0) {
    stepTowerVictory();
    drawTowerHero();
    return;
  }
  stroke_stand = 0;
  speed_l = 0;
  speed_r = 0;
  // Once dying reaches 2, the hero only falls. When his frame is 27 he starts a 100-step death
  // timer.
  if (dying >= 2) {
    applyGravity();
    towerFeetProbe();
    if (sprite_frame == 27 && death_timer == 0) death_timer = 100;
  } else {
    walkHero(padByte);
    // The hero's move is tested pixel by pixel from his leading edge (x + 19 going right, x + 5
    // going left) at 10 below his top. He stops at the first solid pixel. For example, dx 3 from x
    // 40 tests 59, 60 and 61; if 60 is solid, x becomes 41.
    if (dx != 0) {
      const int64_t sign = dx < 0 ? -1 : 1;
      const int64_t n = dx * sign;
      const int64_t hx = heroX();
      const int64_t from = hx + (sign > 0 ? 19 : 5);
      const int64_t py = heroY() + 10;
      bool blocked = false;
      for (int64_t k = 0; k < n; ++k) {
        if (towerBit(from + sign * k, py)) {
          x = withWholePart(x, hx + sign * k);
          blocked = true;
          break;
        }
      }
      // When nothing blocks, walkHero's x_next is taken as it stands.
      if (!blocked) x = asLong(static_cast<uint64_t>(x_next));
    }
    startJump(padByte);
    applyGravity();
    towerHeadProbe();
    towerFeetProbe();
    if (fast != 0) towerFeetProbe();
    // A hero hit by the ball keeps control until he lands. After that he plays the falling-down
    // sequence and dying becomes 2.
    if (dying == 1 && settled != 0) {
      setHeroAnimation(kSeqDown);
      dying = 2;
    }
  }
  drawTowerHero();
}

void Simulation::towerHeadProbe() {
  // Only rising is checked. A nonzero areaMinY acts as a flat ceiling instead of the bitmap.
  if (vy >= 0) return;
  if (areaMinY != 0) {
    if (heroY() < areaMinY) y = withWholePart(y, areaMinY);
    return;
  }
  // The rise since the last step is replayed one pixel at a time from y_prev. Each trial height hy
  // - 1 tests the row 3 below it at x + 6, x + 14 and x + 18, and the hero ends at the last clear
  // height. For example, y_prev 500 with a row-502 block stays at 500.
  const int64_t n = (y_prev - heroY()) & 0xFFFF;
  if (n == 0) return;
  int64_t hy = asWord(y_prev);
  const int64_t hx = heroX();
  for (int64_t k = 0; k < n; ++k) {
    const int64_t head = hy - 1 + 3;
    if (towerBit(hx + 6, head) || towerBit(hx + 14, head) || towerBit(hx + 18, head)) break;
    hy = hy - 1;
  }
  y = withWholePart(y, hy);
}

void Simulation::towerFeetProbe() {
  // Feet are tested at 23 below the hero's top, at x + 6 and x + 18, when the hero is falling or
  // still. Standing on an object also lands him, but clears settled.
  if (vy >= 0) {
    const int64_t hx = heroX();
    const int64_t feet = heroY() + 23;
    if (towerBit(hx + 6, feet) || towerBit(hx + 18, feet) || on_object != 0) {
      landHero();
      if (on_object != 0) settled = 0;
    }
  }
  endJump();
}

void Simulation::drawTowerHero() {
  stepHeroAnimation();
  const int64_t scroll = readSubWord(kScroll);
  if (visibleAt(heroY(), scroll)) {
    // The hero is drawn only while visibleAt holds, at his x plus 128 and his height less the
    // scroll plus 128.
    drawSprite(heroX() + 128, wordDiff(heroY(), scroll) + 128, 0, heroSpriteFlags(), 0x011E20);
  }
}

void Simulation::stepTowerVictory() {
  int64_t stage = readSubByte(kStage);
  if (stage == 0) {
    music = kVictoryMusic;
    playMusic(kVictoryMusic);
    writeSubByte(kStage, 1);
    stage = 1;
  }
  // The hero walks left to x 52 and plays the victory sequence to its 12th entry. He then walks
  // right to x 72 and stands.
  if (stage == 1) {
    if (static_cast<uint32_t>(anim) != kSeqWalkLeft) setHeroAnimation(kSeqWalkLeft);
    x = withWholePart(x, heroX() - 1);
    if (heroX() == 52) {
      writeSubByte(kStage, 2);
      setHeroAnimation(kSeqVictory);
    }
  } else if (stage == 2) {
    if (anim_index == 12) {
      writeSubByte(kStage, 3);
      setHeroAnimation(kSeqWalkRight);
    }
  } else if (stage == 3) {
    x = withWholePart(x, heroX() + 1);
    if (heroX() == 72) {
      writeSubByte(kStage, 4);
      setHeroAnimation(kSeqStand);
      // A 15-second hold: 900 steps at 60 Hz, otherwise 750, which is 15 seconds at 50 Hz.
      writeSubWord(kTimer, refresh_hz == 60 ? 900 : 750);
    }
  } else if (stage == 4) {
    const int64_t t = wordDiff(readSubWord(kTimer), 1);
    writeSubWord(kTimer, t);
    if (t == 0) writeSubByte(kStage, kDone);
  }
}

// ---- The falling objects --------------------------------------------------------------------

void Simulation::stepFallingObject(uint32_t r, int64_t tick) {
  // x moves by whole pixels each step, and y by its 16.16 speed.
  int64_t ox = wordSum(readSubWord(r + kObjX), readSubWord(r + kObjDx));
  writeSubWord(r + kObjX, ox);
  int64_t oy = addLong(readSubLong(r + kObjY), readSubLong(r + kObjVy));
  writeSubLong(r + kObjY, oy);

  const int64_t dxNow = readSubWord(r + kObjDx);
  // The wall test uses the row 8 below the object's top, at its leading side: x going left or x +
  // 15 going right. On a hit, dx is reversed and the step taken back. Below row 1541, objects
  // moving left skip this test.
  const int64_t e = (wholePart(oy) + 8) & 0xFFFF;
  if (e < 1541 || dxNow >= 0) {
    if (towerBit(dxNow < 0 ? ox : ox + 15, e)) {
      const int64_t turned = asWord(-dxNow);
      writeSubWord(r + kObjDx, turned);
      ox = wordSum(ox, turned);
      writeSubWord(r + kObjX, ox);
    }
  }

  int64_t vyNow = readSubLong(r + kObjVy);
  // An object falling faster than a quarter pixel per step with a solid pixel at (x + 8, top + 16)
  // bounces. Its speed is negated and kept to -1.375..-1 pixels per step, and clearing bits 16..18
  // snaps its height down to a multiple of 8. For example, height 1003 becomes 1000.
  if (vyNow > 0x4000 && towerBit(ox + 8, wholePart(oy) + 16)) {
    vyNow = std::clamp<int64_t>(asLong(static_cast<uint64_t>(-vyNow)), -0x16000, -0x10000);
    oy = asLong(static_cast<uint64_t>(oy) & ~uint64_t{0x70000});
    writeSubLong(r + kObjY, oy);
  }
  // Gravity adds 0xF00 per step until the speed passes 0x2FFFF, just under 3 pixels per step.
  if (vyNow <= 0x2FFFF) vyNow = addLong(vyNow, 0xF00);
  writeSubLong(r + kObjVy, vyNow);

  // The object's animation counter lives inside its slot, addressed through subOffset.
  stepSequence(sub_ram, readSubWord(r + kObjDx) >= 0 ? kSeqObjectRight : kSeqObjectLeft,
               subOffset(r + kObjAnim));

  const int64_t scroll = readSubWord(kScroll);
  const int64_t oh = wholePart(oy);
  if (visibleAt(oh, scroll)) {
    drawSprite(ox + 128, wordDiff(oh, scroll) + 128, readSubWord(r + kObjAnim), 0, 0x011BC8);
  }

  const int64_t boxY = wordSum(oh, 4);
  writeSubWord(r + kObjBoxY, boxY);
  writeSubWord(r + kObjBoxWidth, 16);
  writeSubWord(r + kObjBoxHeight, 6);
  // Contact hurts only on every fourth tick.
  if (heroTouches(ox, boxY, 16, 6) && (tick & 3) == 0) {
    energy_ramp = 0x8002;
    playEffect(4);
  }
}

void Simulation::dropFallingObject() {
  // Objects drop only while the hero is at height 374 or more and the villain is still throwing.
  // The wait is reset even when no slot is free.
  if (heroY() < 374 || readSubWord(kPhase) != 0) return;
  const int64_t wait = wordDiff(readSubWord(kDropWait), 1);
  writeSubWord(kDropWait, wait);
  if (wait != 0) return;
  writeSubWord(kDropWait, random(240) + 120);
  for (int i = 0; i < kObjectCount; ++i) {
    const uint32_t r = objectAt(i);
    if (readSubWord(r + kObjX) != kFree) continue;
    // A new object starts at x 160, 20 above the screen's top line, moving one pixel left or right
    // and rising slightly.
    writeSubWord(r + kObjX, 160);
    writeSubLong(r + kObjY, wordDiff(readSubWord(kScroll), 20) * 65536);
    writeSubWord(r + kObjDx, random(2) != 0 ? 1 : -1);
    writeSubLong(r + kObjVy, -0x4000);
    return;
  }
}

// ---- The villain ----------------------------------------------------------------------------

void Simulation::stepTowerVillain() {
  const int64_t phase = readSubWord(kPhase);
  // The villain's body pushes the hero away to the right.
  if (phase >= 0 && phase <= 3 && dying == 0 &&
      heroTouches(kVillainX, kVillainY, kVillainSize, kVillainSize)) {
    x = withWholePart(x, heroX() + 1);
  }
  const int64_t scroll = readSubWord(kScroll);

  if (phase == 0) {
    // A settled, living hero at height 248 or less makes the villain wind up for 50 steps.
    if (heroY() <= 248 && settled != 0 && dying == 0) {
      writeSubWord(kPhase, 1);
      writeSubWord(kTimer, 50);
      stepVillainWindUp();
      return;
    }
    const int64_t pause = readSubWord(kPause);
    // While the pause counts down the villain shows frame 78. When it ends, frame 79 shows and a
    // 120-step throw timer starts.
    if (pause > 0) {
      writeSubWord(kVillainFrame, 78);
      writeSubWord(kPause, pause - 1);
      if (pause - 1 == 0) {
        writeSubWord(kVillainFrame, 79);
        writeSubWord(kTimer, 120);
      }
    } else {
      const int64_t t = readSubWord(kTimer);
      if (visibleAt(kVillainY, scroll)) {
        // Sprite 93 blinks on odd steps during the timer's last 40.
        if (t <= 40 && (t & 1) != 0) drawSprite(221, 378 - scroll, 93, 0, 0x011794);
        drawTowerSparks(3, 10);
      }
      const int64_t left = wordDiff(t, 1);
      writeSubWord(kTimer, left);
      // At 0 the villain throws an object from (93, 250) rightward and upward into the first free
      // slot, then pauses 120 steps. If no slot is free, nothing is thrown.
      if (left == 0) {
        writeSubWord(kPause, 120);
        for (int i = 0; i < kObjectCount; ++i) {
          const uint32_t r = objectAt(i);
          if (readSubWord(r + kObjX) != kFree) continue;
          writeSubWord(r + kObjX, 93);
          writeSubLong(r + kObjY, int64_t{250} * 65536);
          writeSubWord(r + kObjDx, 1);
          writeSubLong(r + kObjVy, -0x8000);
          writeSubWord(r + kObjBoxWidth, 16);
          writeSubWord(r + kObjBoxHeight, 16);
          resetSequence(sub_ram, subOffset(r + kObjAnim));
          break;
        }
      }
    }
    drawTowerVillain();
  } else if (phase == 1) {
    stepVillainWindUp();
  } else if (phase == 2) {
    // The ball's hit box is 2 by 2 at its position plus 8.
    writeSubWord(kBallWidth, 2);
    writeSubWord(kBallHeight, 2);
    const int64_t bx = readSubWord(kBallX);
    const int64_t by = readSubWord(kBallY);
    // A hit gives the hero the large damage ramp and sets dying to 1. It also resets the villain
    // to a 180-step pause with the ball at rest, unless the infinite-energy cheat is on.
    if ((cheats & kCheatInfiniteEnergy) == 0 &&
        heroTouches(bx + 8, by + 8, readSubWord(kBallWidth), readSubWord(kBallHeight))) {
      energy_ramp = 0x8040;
      dying = 1;
      writeSubWord(kPhase, 0);
      writeSubWord(kBallX, kBallRestX);
      writeSubWord(kBallY, kBallRestY);
      writeSubWord(kTimer, 0);
      writeSubWord(kPause, 180);
    } else {
      const int64_t speed = readSubWord(kBallSpeed);
      const int64_t nx = wordSum(bx, speed);
      writeSubWord(kBallX, nx);
      // The ball runs right at the speed set in the wind-up until x 235, then turns. Coming back
      // past x 78 breaks the villain.
      if (speed > 0 && nx >= 235) {
        writeSubWord(kBallSpeed, -speed);
        drawTowerSparks(3, 10);
      } else if (speed < 0 && nx <= 78) {
        writeSubWord(kPhase, 3);
        writeSubWord(kTimer, 180);
        writeSubWord(kBallX, kVillainX);
        writeSubWord(kBallY, kVillainY);
        // Debris piece k starts in a 6-by-6 grid of 8-pixel cells over the body. For example, k =
        // 13 sits at (70, 240).
        for (int k = 0; k < kDebrisCount; ++k) {
          const uint32_t d = kDebris + 8 * static_cast<uint32_t>(k);
          writeSubWord(d, kVillainX + 8 * (k % 6));
          writeSubWord(d + 2, kVillainY + 8 * (k / 6));
          writeSubWord(d + 4, 0);
          writeSubWord(d + 6, 0);
        }
      } else {
        drawTowerSparks(3, 10);
      }
    }
    drawTowerVillain();
  } else if (phase == 3) {
    const int64_t t = readSubWord(kTimer);
    // The spark count grows with the time since the break. For example, timer 100 gives (180 -
    // 100) >> 4 = 5, which is six sparks.
    if (visibleAt(kVillainY, scroll)) drawTowerSparks(((180 - t) >> 4) & 0xFFF, 36);
    drawTowerDebris();
    const int64_t left = wordDiff(readSubWord(kTimer), 1);
    writeSubWord(kTimer, left);
    if (left == 0) {
      writeSubWord(kPhase, 4);
      writeSubWord(kTimer, 60);
      playEffect(5);
      // Each piece is given random x and y speeds of random(3) + 3 with a random sign. Phase 4
      // moves the pieces by them for 60 steps, and phase 5 then draws nothing.
      for (int k = 0; k < kDebrisCount; ++k) {
        const uint32_t d = kDebris + 8 * static_cast<uint32_t>(k);
        for (uint32_t s = 4; s <= 6; s += 2) {
          const int64_t size = random(3) + 3;
          writeSubWord(d + s, random(2) != 0 ? -size : size);
        }
      }
    }
  } else if (phase == 4) {
    drawTowerSparks((readSubWord(kTimer) >> 2) & 0x3FFF, 36);
    drawTowerDebris();
    for (int k = 0; k < kDebrisCount; ++k) {
      const uint32_t d = kDebris + 8 * static_cast<uint32_t>(k);
      writeSubWord(d, wordSum(readSubWord(d), readSubWord(d + 4)));
      writeSubWord(d + 2, wordSum(readSubWord(d + 2), readSubWord(d + 6)));
    }
    const int64_t left = wordDiff(readSubWord(kTimer), 1);
    writeSubWord(kTimer, left);
    if (left == 0) writeSubWord(kPhase, 5);
  }
}

void Simulation::stepVillainWindUp() {
  writeSubWord(kVillainFrame, 79);
  drawTowerSparks(3, 10);
  const int64_t left = wordDiff(readSubWord(kTimer), 1);
  writeSubWord(kTimer, left);
  // After the 50-step wind-up, the ball starts out at speed 2.
  if (left == 0) {
    writeSubWord(kPhase, 2);
    writeSubWord(kVillainFrame, 78);
    writeSubWord(kBallSpeed, 2);
  }
  drawTowerVillain();
}

void Simulation::drawTowerVillain() {
  const int64_t scroll = readSubWord(kScroll);
  if (visibleAt(kVillainY, scroll)) {
    drawSprite(190, 352 - scroll, readSubWord(kVillainFrame), 1, 0x01180C);
  }
}

void Simulation::drawTowerSparks(int64_t n, int64_t spread) {
  const int64_t scroll = readSubWord(kScroll);
  if (!visibleAt(kVillainY, scroll) || n < 0) return;
  const int64_t bx = readSubWord(kBallX);
  const int64_t by = readSubWord(kBallY);
  // Draws n + 1 sparks, at random offsets below spread from the ball's position, and only while
  // the villain's height is on screen.
  for (int64_t k = 0; k <= n; ++k) {
    const int64_t frame = random(8) + 80;
    const int64_t dy = random(spread);
    const int64_t ddx = random(spread);
    drawSprite(bx + ddx + 128, by + dy - scroll + 128, frame, 0, 0x011858);
  }
}

void Simulation::drawTowerDebris() {
  const int64_t scroll = readSubWord(kScroll);
  for (int k = 0; k < kDebrisCount; ++k) {
    const uint32_t d = kDebris + 8 * static_cast<uint32_t>(k);
    const int64_t py = readSubWord(d + 2);
    if (visibleAt(py, scroll)) {
      // Piece k uses frame 101 + k.
      drawSprite(readSubWord(d) + 128, wordDiff(py, scroll) + 128, 101 + k, 1, 0x011A32);
    }
  }
  const int64_t t = readSubWord(kTimer);
  // While the timer is above 90, tower_buf3 follows its parity; stepTower copies that value in
  // phase 3.
  if (t > 90) tower_buf3 = t & 1;
}

void Simulation::stepTowerTopFigure(int64_t tick) {
  bool shown = false;
  // In phase 5 the shown countdown stops and the figure is no longer drawn, while the hidden
  // countdown keeps running.
  if (readSubWord(kPhase) != 5) {
    const int64_t s = readSubWord(kFigureShown);
    if (s > 0) {
      shown = true;
      writeSubWord(kFigureShown, s - 1);
      if (s - 1 == 0) writeSubWord(kFigureHidden, random(200) + 200);
    }
  }
  const int64_t scroll = readSubWord(kScroll);
  // Both sprites are drawn only while the scroll is 264 or less. The second one changes frame
  // every 8 ticks.
  if (scroll <= 264) {
    if (shown) drawSprite(189, 284 - scroll, 139, 0, 0x011D06);
    drawSprite(172, 312 - scroll, (tick & 8) != 0 ? 138 : 137, 1, 0x011D34);
  }
  const int64_t h = readSubWord(kFigureHidden);
  if (h > 0) {
    writeSubWord(kFigureHidden, h - 1);
    if (h - 1 == 0) writeSubWord(kFigureShown, 180);
  }
}

// ---- A lost life, the ending and its credits ------------------------------------------------

std::string Simulation::checkTowerDeath() {
  // Damage reaching 64 starts dying. The timer that ends a life is started in moveTowerHero.
  if (wholePart(damage) == 64 && dying == 0) dying = 1;
  if (dying != 0 && death_timer > 0) {
    death_timer = death_timer - 1;
    if (death_timer == 0) {
      if (!deathEndsGame()) {
        // Saves the hero's x and full y for resumeTower.
        tower_px = heroX();
        tower_py = y;
        resetHero();
        stopPaletteChange();
        loseLife();
        lifeLost();
        resumeTower();
      } else {
        writeSubWord(kResult, -1);
        return "lost";
      }
    }
  }
  return "";
}

void Simulation::beginTowerEnding() {
  music = kEndingMusic;
  playMusic(kEndingMusic);
  clearSubgameState();
  startSpriteList();
  drawSprite(288, 200, 78, 1, 0x013474);
  drawSprite(176, 188, 79, 0, 0x013484);
  // From here on kPause counts V-blanks and kScroll holds the credits' scroll, with kCreditsAt
  // pointing into the credits' text in ROM.
  writeSubWord(kPause, 0);
  writeSubWord(kWord910C, 0);
  writeSubLong(kCreditsAt, kCreditsText);
  sub_phase = 2;
}

void Simulation::stepTowerCredits() {
  // The count runs modulo 1024, and nothing happens except on every fourth count.
  const int64_t n = readSubWord(kPause) + 1;
  writeSubWord(kPause, n & 0x3FF);
  if ((n & 3) != 0 || readSubLong(kCreditsAt) == -1) return;
  // The scroll is the count over 4, so it moves one pixel per 4 counts. Every 32 counts, which is
  // 8 pixels, the pointer moves past the next newline. For example, count 32 gives scroll 8 and
  // one line. Once the pointer is -1, the scroll stops.
  writeSubWord(kScroll, (n >> 2) & 0xFF);
  if ((n & 0x1C) != 0) return;
  for (uint32_t at = static_cast<uint32_t>(readSubLong(kCreditsAt));; ++at) {
    // Reading past the ROM or a byte that is not exported stops the simulation.
    if (at >= RomView::kSize || rom->exported[at] == 0) stopWith("the credits' text");
    const int64_t b = rom->readByte(at);
    if (b == 0x0A) {
      writeSubLong(kCreditsAt, at + 1);
      return;
    }
    if (b == 0xFF) {
      writeSubLong(kCreditsAt, -1);
      return;
    }
  }
}

void Simulation::repeatPreviousSprites() {
  // Stage 4's step shows the previous step's sprites after a call with -2 in its third field.
  spriteCalls.push_back(SpriteCall{0, 0, -2, 0, 0});
  spriteCalls.insert(spriteCalls.end(), previousSpriteCalls.begin(), previousSpriteCalls.end());
}

}  // namespace sim
