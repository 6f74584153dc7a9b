// Makes or remakes a picture golden from its JSON:
//   ovoro_picture_golden DATA GOLDEN.json
// The JSON says how the picture is reached ("language", "pads" as [pad byte, ticks] runs from a
// new game, "tick", "pad_hints" "none" or "modern" with "buttons" and "labels"); its "cram" may be
// absent. The tool replays it on DATA and writes the JSON with the colour RAM and the 320 x 224
// palette PNG beside it. A golden says what the picture must be: look at the PNG before
// committing it.
#include <cstdio>
#include <optional>
#include <string>

#include "app/data.h"
#include "app/picture_golden.h"
#include "core/files.h"
#include "core/json.h"
#include "core/palette_png.h"
#include "core/world.h"
#include "entry/program.h"

int programMain(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA GOLDEN.json\n", argv[0]);
    return 2;
  }
  const std::filesystem::path json = argv[2];
  const std::optional<RunFiles> files = app::goldenFiles(argv[1], json);
  if (!files) return 2;
  std::optional<JsonDoc> doc = JsonDoc::read(json);
  if (!doc) return 1;
  std::optional<app::PictureGolden> golden = app::readPictureGolden(*doc, false);
  if (!golden) return 1;

  std::optional<world::World> world = loadWorld(argv[1]);
  if (!world) return 1;
  Data data(argv[1], std::move(*world));
  std::optional<render::Frame> frame = app::replayPictureGolden(data, *golden);
  if (!frame) return 1;

  if (!app::writeGoldenFiles(*files, json, frame->width, frame->height, frame->pixels,
                             cramToPngPalette(frame->cram),
                             app::pictureGoldenText(*golden, frame->cram))) {
    return 1;
  }
  std::printf("%s: tick %lld\n", json.string().c_str(), static_cast<long long>(golden->tick));
  return 0;
}
