#include "app/area_render.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/data.h"
#include "core/cells.h"
#include "core/palette_png.h"
#include "core/run_files.h"
#include "render/area_scene.h"

namespace app {

int renderAreaToFile(Data& data, int area, int camera, const std::string& out) {
  if (out.empty() || camera < 0) {
    // -1 is what an absent "--camera" leaves; any other negative value was given and is named.
    if (camera < -1) std::fprintf(stderr, "--render-area: --camera %d is below 0\n", camera);
    std::fprintf(stderr, "--render-area needs --camera X and --out FILE\n");
    return 2;
  }
  RunFiles files(data.root);
  files.writes(out);
  if (!files.check()) return 2;
  std::optional<render::Frame> frame = renderArea(data, area, camera, {});
  if (!frame) return 1;
  std::vector<uint8_t> top = areaRows(*frame);
  const std::optional<OutputPath> picture = files.output(out);
  if (!picture || !writeIndexedPng(*picture, frame->width, kAreaPictureHeight, top,
                                   cramToPngPalette(frame->cram))) {
    return 1;
  }
  std::printf("area %d at camera %d -> %s\n", area, camera, out.c_str());
  return 0;
}

std::vector<uint8_t> areaRows(const render::Frame& frame) {
  size_t count = size_t(frame.width) * size_t(kAreaPictureHeight);
  std::vector<uint8_t> rows(count, 0);
  std::copy_n(frame.pixels.begin(), std::min(count, frame.pixels.size()), rows.begin());
  return rows;
}

}  // namespace app
