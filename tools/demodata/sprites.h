// The sprite side of the demo data: the hero's frames and colour line, the objects' graphics, the
// status bar, the common sprite frames every area shares, the areas' own sprite frames, the
// pictures they are cut from and the ROM lists that name them.
#pragma once

#include <cstdint>

#include "art.h"

namespace demodata {

// Colour line 2: the hero, the status bar and the panel.
Line heroLine();
// Colour line 3: the common sprites and the objects.
inline constexpr int kSpriteLine = 3;
Line spriteLine();

// Console addresses shared with other modules.
inline constexpr uint32_t kSpriteBankTable = 0x3E844;       // one long per area: its bank list
inline constexpr uint32_t kCommonBankEntry = 0x3EC7C;       // {picture, selection list}
inline constexpr uint32_t kSpriteListsBase = 0x50000;       // where this data set keeps its lists
inline constexpr uint32_t kCreatureListsBase = 0x5A000;     // the lists of areas with creatures
inline constexpr uint32_t kCommonPicturePublic = 0x05E000;  // the common frames' picture
// The ROM address of the common frames' selection list.
uint32_t commonSelectionList();
// The console's three-button pad (96 x 48, the buttons A, B and C at (64, 39), (74, 35) and
// (84, 31)) and a pointing hand (24 x 24, the fingertip at (11, 3)): the help screen's frames.
Bitmap threeButtonPad();
Bitmap pointingHand();
// The start burrow's hints: the pad as a plaque in the bottom 16 rows of a 96 x 64 frame and a
// small hand in rows 14..21 of a 24 x 24 frame, its fingertip at (11, 14).
Bitmap floorPad();
Bitmap floorHand();
// The sea and archery draw the damage bar's frame (common frame 73, 10 x 3 cells in line 2's
// colours) with its first 11 patterns, column by column its first three columns and the top two
// cells of the fourth, replaced by those of a frame of their own: that frame is the bar frame's
// left four columns, as this gives them (32 x 24, the box's left end, x 3..11 and y 7..18, left
// empty for a sign, and the bar's window from x 13 on open), with a sign of its own drawn in.
inline constexpr int kBarFrameCopyWidth = 32;
Bitmap barFrameLeftEnd();
// An object kind's graphic, 16 x 16 in the sprite line's colours: the art of the kinds goes round,
// each round in other colours, but for the kinds with a picture of their own (own_kinds.h).
Bitmap objectGraphic(int kind);
// The objects' 48 graphics, 16 x 16 each, one under the other.
Bitmap objectGraphicsBitmap();

// The number of frames of the common selection list (the screens and the sub-games add theirs
// after it), and of the areas' first list, which adds the rain, the lift and the sparkles: the
// base b of every area's own frames.
inline constexpr int kCommonFrames = 78;
inline constexpr int kAreaFirstFrames = 85;
// The area whose hazard (its only one, world_content.cpp) drains the hero without killing him:
// its hazards' frames show a stinging weed instead of the thorn bush.
inline constexpr int kDrainingHazardArea = 0;

}  // namespace demodata
