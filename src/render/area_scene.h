// The picture of one game area as the video chip held it during play: its patterns, colour
// lines, blocks around the camera in plane A, backdrop in plane B and scroll, and the status bar
// in the window plane. The steps are members of render::Scene; this header adds the bare area
// picture and the places the steps use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/scene.h"

struct Data;

namespace sim {
class RomView;
}

namespace render {

// The status bar's patterns start here: the panel's (digits 0 to 9 at 1920..1929, the empty
// life icon at 1936, the full one at 1937), then the common patterns up to the last pattern.
inline constexpr int kStatusBarFirstPattern = 1920;
// The backdrop colour of an area picture: line 2, colour 0.
inline constexpr uint8_t kAreaBackdropIndex = 32;
// Only the even steps of each colour component reach the colour RAM.
inline constexpr uint16_t kCramMask = 0x0EEE;

// Puts 16 colour words into colour line `line` (0 to 3) of the scene's colour RAM.
void setCramLine(Scene& scene, int line, const std::array<uint16_t, 16>& words);
// The same from 16 big-endian words of the ROM at the address.
void romCramLine(Scene& scene, const sim::RomView& rom, int line, uint32_t address);

}  // namespace render

namespace app {

// The bare area (no status bar, no sprites, no window) at the camera, with the given frame of
// each of the area's animations (missing ones show their first frame). Nothing after "no area %d"
// or the pattern sheet's own error line.
std::optional<render::Frame> renderArea(Data& data, int area, int cameraX,
                                        const std::vector<int>& frames);

}  // namespace app
