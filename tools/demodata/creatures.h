// The creatures of the demo world (actor types 0 to 14): where they live, their records, and the
// frames of their own that an area's sprite list holds where the area's routine points its
// frame-base words.
#pragma once

#include <map>
#include <vector>

#include "picture.h"
#include "world_content.h"

namespace demodata {

// Adds the creatures of types 1 to 3 and 6 to 14 to the areas (types 0, 4 and 5 are placed with
// the areas themselves).
void placeCreatures(std::vector<AreaDef>& areas);

// Places the creatures' frames in the areas' own picture; for each area whose creatures need
// frames of their own, the entries k of its own sprite list (frame b + k) that show them.
std::map<int, std::map<int, Selection>> creatureFrames(PictureBuilder& things);

// A danger's frame (a creature, a hazard) made to show on any ground at any time of day: a black
// outline round it where the frame has room, for light ground and a bright sky, and its body in
// the light colours of the sprite line, for the dark ground of night and of the caves.
Bitmap standingOut(const Bitmap& art);
// The black outline alone, for a danger whose own colours show on dark ground already.
Bitmap outlined(const Bitmap& art);

}  // namespace demodata
