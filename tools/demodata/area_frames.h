// The frames that the routines of areas 0 to 25 draw from the area's own sprite list (frame
// b + k): each such area's list holds, at every k its routine draws, a frame of its own.
#pragma once

#include <map>

#include "picture.h"

namespace demodata {

// Places the frames in the areas' own picture; for each area, the entries k of its own sprite
// list (frame b + k) that its routine draws.
std::map<int, std::map<int, Selection>> areaRoutineFrames(PictureBuilder& things);
// The same for areas 26 to 49, added to `byArea`.
void lateAreaRoutineFrames(PictureBuilder& things, std::map<int, std::map<int, Selection>>& byArea);

}  // namespace demodata
