// Makes an area golden from the current render of an area, or remakes one that exists:
//   ovoro_area_golden DATA GOLDEN.json AREA CAMERA [FRAME ...]   make a new golden
//   ovoro_area_golden DATA GOLDEN.json                           remake it from its own JSON
// It writes GOLDEN.json and the palette PNG beside it. A golden says what the picture must be:
// look at the PNG before committing it.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/area_render.h"
#include "app/data.h"
#include "app/options.h"
#include "app/picture_golden.h"
#include "core/cells.h"
#include "core/files.h"
#include "core/json.h"
#include "core/palette_png.h"
#include "core/world.h"
#include "entry/program.h"
#include "render/area_scene.h"

int programMain(int argc, char** argv) {
  if (argc != 3 && argc < 5) {
    std::fprintf(stderr, "usage: %s DATA GOLDEN.json [AREA CAMERA [FRAME ...]]\n", argv[0]);
    return 2;
  }
  std::filesystem::path json = argv[2];
  const std::optional<RunFiles> files = app::goldenFiles(argv[1], json);
  if (!files) return 2;
  std::optional<app::AreaGolden> place;
  if (argc == 3) {
    std::optional<JsonDoc> doc = JsonDoc::read(json);
    if (doc) place = app::readAreaGolden(*doc);
  } else {
    place = app::AreaGolden{app::parseInt(argv[3]), app::parseInt(argv[4]), {}, {}};
    for (int i = 5; i < argc; ++i) place->animations.push_back(app::parseInt(argv[i]));
  }
  if (!place) return 1;

  std::optional<world::World> world = loadWorld(argv[1]);
  if (!world) return 1;
  Data data(argv[1], std::move(*world));
  std::optional<render::Frame> frame =
      app::renderArea(data, place->area, place->cameraX, place->animations);
  if (!frame) return 1;

  nlohmann::ordered_json golden;
  golden["area"] = place->area;
  golden["camera_x"] = place->cameraX;
  golden["animations"] = place->animations;
  golden["cram"] = std::vector<uint16_t>(frame->cram.begin(), frame->cram.end());
  if (!app::writeGoldenFiles(*files, json, frame->width, app::kAreaPictureHeight,
                             app::areaRows(*frame), cramToPngPalette(frame->cram),
                             golden.dump() + "\n")) {
    return 1;
  }
  std::printf("%s: area %d at camera %d\n", json.string().c_str(), place->area, place->cameraX);
  return 0;
}
