// Two modes of main over the bare area picture: the area render writes one area at one camera
// position as a palette PNG; the golden renders compare areas with golden pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/scene.h"

struct Data;

namespace app {

// The area pictures cover the lines above the status bar.
inline constexpr int kAreaPictureHeight = 192;

// The frame's top kAreaPictureHeight rows of colour-RAM indices.
std::vector<uint8_t> areaRows(const render::Frame& frame);

// "--render-area": area at camera written to out as a 320 x 192 palette PNG whose index i shows
// colour-RAM word i. 0 written, 1 no picture or not written, 2 without --camera or --out (a
// camera below -1 is named in a line of its own before the usage line).
int renderAreaToFile(Data& data, int area, int camera, const std::string& out);

// One golden's JSON: where the picture was taken and the colour RAM at that moment.
struct AreaGolden {
  int area = 0;
  int cameraX = 0;              // "camera_x"
  std::vector<int> animations;  // the frame of each of the area's animations
  std::vector<uint16_t> cram;   // the 64 colour-RAM words
};

// The golden's values; nothing after one error line naming the file and its first fault (not an
// object, a value of the wrong kind, fewer than 64 colour-RAM words).
std::optional<AreaGolden> readAreaGolden(JsonDoc& doc);

// "--render-goldens": every "area_*.json" of the folder with the palette PNG beside it, rendered
// and compared index by index and colour word by colour word. 0 when every golden (at least
// one) matches, else 1.
int renderGoldens(Data& data, const std::string& folder);

}  // namespace app
