// The application's data record: the data root, the world and the caches the pictures fill on
// first use. main builds it once and hands it by reference to exactly one mode.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "app/pad_hints.h"
#include "core/palette_png.h"
#include "core/pictures.h"
#include "core/scene.h"
#include "core/text.h"
#include "core/world.h"
#include "sim/rom_view.h"

namespace app {
struct Bindings;
}

struct Data {
  Data(std::string root, world::World world) : root(std::move(root)), world(std::move(world)) {}
  Data(Data&&) = default;
  Data& operator=(Data&&) = default;
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;

  // The area's pattern sheet ("area_patterns" + "backdrop_patterns" patterns), loaded on first
  // use and kept; null when it does not load (then nothing is cached and a later call retries).
  const PatternSheet* areaPatterns(const world::Area& area);

  // The graphics banks (hero frames, object, panel, common and minecart patterns, the status
  // bar's names, the exported pictures), loaded together on first use; false, with nothing kept
  // but the pictures, when any is missing (the loaders have said why); a later call tries again.
  bool loadSpriteGraphics();
  // The screens' 8 x 16 font; false when it does not load.
  bool loadPortraitPatterns();
  // The text bank of a language (0..4), loaded on first use; null when it does not load.
  const TextBank* texts(int language);
  // Re-aims the pad-hint art's A and B labels at the bindings: the controller's button labels
  // while a controller is open, else the keys' names. Nothing without pad-hint art. Defined with
  // the game runner (it needs SDL's controller button names).
  void padHintLabels(const app::Bindings& bindings, bool controllerOpen);

  std::string root;
  world::World world;
  // Loaded by main for the modes that need it, or by the mode itself.
  std::optional<sim::RomView> romView;
  std::map<int, PatternSheet> areaPatternCache;  // by area id, never emptied
  // The pad-hint art, when the mode loaded it.
  std::optional<app::PadHints> padHints;

  PatternSheet heroFrames;               // 414 patterns, 9 (3 x 3 cells) a frame
  PatternSheet objectPatterns;           // 4 (2 x 2 cells) an object graphic
  PatternSheet panelPatterns;            // digits and life icons of the status bar
  PatternSheet commonPatterns;           // the status bar's art
  std::vector<uint16_t> statusNames;     // 4 rows of 40 name-table words of the status bar
  PatternSheet sub4Patterns;             // the minecart sub-game's patterns
  std::map<uint32_t, Picture> pictures;  // by block address
  PatternSheet portraitPatterns;         // the screens' font
  std::map<int, TextBank> textCache;     // by language, never emptied

  // Working storage the game picture reuses from frame to frame (never shared between pictures
  // being composed at once: the pictures are composed on the main thread only).
  render::Scene pictureScene;
};
