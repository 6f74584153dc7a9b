// Makes or remakes a screen golden from its JSON's pad script:
//   ovoro_screen_golden DATA GOLDEN.json
// It plays the script from the golden's start, writes the picture of its last V-blank as the
// palette PNG beside the JSON and the colour RAM into the JSON. A golden says what the picture
// must be: look at the PNG before committing it.
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/data.h"
#include "app/picture_golden.h"
#include "app/screen_goldens.h"
#include "core/files.h"
#include "core/json.h"
#include "core/palette_png.h"
#include "core/world.h"
#include "entry/program.h"
#include "sim/rom_view.h"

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
  std::optional<app::ScreenGolden> golden = app::readScreenGolden(*doc);
  if (!golden) return 1;

  std::optional<world::World> world = loadWorld(argv[1]);
  if (!world) return 1;
  Data data(argv[1], std::move(*world));
  data.romView = sim::loadRomView(argv[1], data.world);
  if (!data.romView) return 1;
  std::optional<render::Frame> frame = app::replayScreenGolden(data, *golden);
  if (!frame) return 1;

  nlohmann::ordered_json out;
  out["what"] = golden->what;
  out["start"] = golden->start;
  nlohmann::ordered_json pads = nlohmann::ordered_json::array();
  for (const auto& [pad, count] : golden->pads) pads.push_back({pad, count});
  out["pads"] = pads;
  if (golden->gameOver > 0) out["game_over"] = golden->gameOver;
  out["cram"] = std::vector<uint16_t>(frame->cram.begin(), frame->cram.end());
  if (!app::writeGoldenFiles(*files, json, frame->width, frame->height, frame->pixels,
                             cramToPngPalette(frame->cram), out.dump() + "\n")) {
    return 1;
  }
  std::printf("%s: %s\n", json.string().c_str(), golden->what.c_str());
  return 0;
}
