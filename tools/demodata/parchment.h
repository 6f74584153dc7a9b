// The parchment of the game's scrolls: the numbered screens, the bag and the pause menu's boxes.
#pragma once

#include "art.h"

namespace demodata {

// Its colours: 1 faint shadow, 2-5 parchment shades, 6-8 the border, 9-12 ornaments, 15 the ink
// of the texts.
Line parchmentLine();
// A parchment of the size with a wooden border and a leaf across each corner of the border (clear
// of anything drawn 16 pixels or more from the edges); with slots, three frames down the left
// side for the bag's things.
Bitmap parchment(int width, int height, bool slots);

}  // namespace demodata
