// The pad hints: where the game draws the console's three-button pad with two pointing hands (the
// starting area and the help screen), the modern controller picture of the pad-hint art takes the
// pad's place and each hand moves to the controller button bound to the game's A or B.
#pragma once

#include <cstdint>
#include <vector>

#include "app/pad_hints.h"
#include "render/sprites.h"

namespace render {

// The controller picture's patterns go here, below the status bar's.
inline constexpr int kPadPictureFirstPattern = 1824;

// One pointing hand of the console's drawing: the x of its sprite call, the vertical-flip bit it
// carries, the button it points at and how far below (or above) the pad's top it points.
struct PadHintHand {
  int32_t x = 0;
  int32_t side = 0;
  char button = 'A';
  int32_t yOffset = 0;
};

// How one of the game's drawings shows the pad: the pad's sprite call (its mapping address and
// frame counted from the area's first bank frames), how many cells the replacement moves up, the
// hands' sprite calls and the two hands.
struct PadHintLayout {
  int32_t padTag = 0;
  int32_t padFrame = 0;
  int32_t moveUp = 0;
  int32_t handTag = 0;
  int32_t handFrame = 0;
  PadHintHand hands[2];
};

// The starting area's drawing and the help screen's.
inline constexpr PadHintLayout kAreaPadLayout{0x83B4, 4, 0,
                                              0x83EA, 5, {{231, 0, 'B', 38}, {221, 0, 'A', 42}}};
inline constexpr PadHintLayout kHelpPadLayout{0x5928, 0, 1,
                                              0x5AB4, 1, {{293, 0, 'A', 44}, {303, 1, 'B', 31}}};

// With modern art, replaces the pad call's frame with the controller picture (patterns from 1824
// on) and moves the hands; the calls, the bank's frames and the scene's patterns change in place.
// Anything it cannot do leaves the console's drawing as it is, silently.
void placePadHints(const app::PadHints& padHints, Scene& scene, SpriteBank& spriteBank,
                   std::vector<sim::Simulation::SpriteCall>& calls);

// The scene's sprite list of the calls with the pad hints placed over a copy of them, which is kept
// from one picture to the next (a stream of pictures allocates nothing for it).
void buildSpriteListWithPadHints(const app::PadHints& padHints, Scene& scene,
                                 SpriteBank& spriteBank,
                                 const std::vector<sim::Simulation::SpriteCall>& calls);

}  // namespace render
