// The sub-games' pictures and ROM tables.
#pragma once

#include <cstdint>
#include <vector>

#include <array>

#include "art.h"
#include "generator.h"

namespace demodata {

// The swap puzzle's colours (line 3 while it runs, from ROM 13852h).
Line puzzleLine();
// The sea's trench colours (line 0, ROM 138D2h) and its backdrop by time of day (line 1, ROM
// 138F2h + 32 x the palette variant).
Line seaLine();
std::array<Line, 4> seaBackdropLines();
// A bubble of the sea, the one thing the hero rides up the trench: 8 x (size + 1) pixels square,
// size 0..3, drawn as a solid ball that reads as something to stand on, a dark rim round a body
// lit from the top left, its shade a crescent at the bottom right and a white gleam; `phase` 1 is
// the middle frame of its wobble. In colour numbers of the line it is shown with, so that a sign
// can show the same bubble in its own.
struct BubbleColours {
  int rim, body, shade, gleam;
};
Bitmap seaBubble(int size, int phase, const BubbleColours& colours);
// A bursting bubble: drops flung out along its rim and nothing in the middle, nothing to stand on.
Bitmap burstBubble(int size, int main, int faint);
// Writes the sea's tables, pictures and ROM data.
bool writeSea(Output& out);

// Writes archery's castle, frames and ROM tables.
bool writeArchery(Output& out);

// The villain's tower's sprite colours (line 3 while it runs, from ROM 139B2h).
Line towerSpriteLine();
// The minecart's track colours (line 0 while it runs, from ROM 13892h).
Line minecartLine();
// The minecart's track patterns (assets/graphics/sub4_patterns.png) and, when asked, the name
// table of its blocks: 32 bytes a block, four columns of four cell words counted from the
// first of these patterns.
Sheet minecartSheet(std::vector<uint8_t>* nameTable = nullptr);
// Writes the minecart's track, pictures and ROM tables (minecart.cpp).
bool writeMinecart(Output& out);

}  // namespace demodata
