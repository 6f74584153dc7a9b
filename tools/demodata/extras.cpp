// The application's own small data files: the pause menu's teleport places, the pad-hint art
// (an original drawing of a modern controller with the place of each button), the opening
// sequence. The watch demo's recording (assets/demo/playthrough.txt) is the autopilot's route
// recorded, not written here (see the README).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "art.h"
#include "glyphs.h"
#include "hero_art.h"
#include "json_text.h"
#include "sprites.h"
#include "tiles.h"
#include "world_content.h"

namespace demodata {

namespace {

using Json = nlohmann::ordered_json;

bool writeTeleports(Output& out) {
  struct Place {
    int area, x, y;
    const char* labels[5];
  };
  static const Place places[] = {
      {21, 160, 152, {"Ovoro's burrow", "Le terrier", "Ovoros Bau", "La madriguera", "La tana"}},
      {20, 300, 152, {"The meadow", "La prairie", "Die Wiese", "El prado", "Il prato"}},
      {22, 136, 152, {"The kitchen", "La cuisine", "Die Küche", "La cocina", "La cucina"}},
      {0,
       160,
       152,
       {"The green field", "Le champ vert", "Das grüne Feld", "El campo verde", "Il campo verde"}},
      {1, 160, 152, {"The windy hill", "La colline", "Der Hügel", "La colina", "La collina"}},
      {2,
       160,
       152,
       {"The old wood", "Le vieux bois", "Der alte Wald", "El bosque viejo", "Il vecchio bosco"}},
      {4, 330, 152, {"The quiet gorge", "La gorge", "Die Schlucht", "La garganta", "La gola"}},
      {7, 96, 152, {"The keep", "Le donjon", "Der Turm", "La torre", "La torre"}},
      {8, 160, 152, {"The lake shore", "Le bord du lac", "Das Seeufer", "La orilla", "La riva"}},
      {10,
       160,
       152,
       {"The guard's yard", "La cour du garde", "Der Wachhof", "El patio del guardia",
        "Il cortile della guardia"}},
      {11,
       160,
       120,
       {"The long shore", "La longue rive", "Das lange Ufer", "La larga orilla", "La lunga riva"}},
      {18, 160, 152, {"The sandy ruins", "Les ruines", "Die Ruinen", "Las ruinas", "Le rovine"}},
      {26,
       160,
       152,
       {"The old stones", "Les vieilles pierres", "Die alten Steine", "Las piedras viejas",
        "Le vecchie pietre"}},
      {29,
       160,
       152,
       {"The deep gorge", "La gorge profonde", "Die tiefe Schlucht", "La garganta profunda",
        "La gola profonda"}},
      {31,
       64,
       152,
       {"Above the clouds", "Sur les nuages", "Über den Wolken", "Sobre las nubes",
        "Sopra le nuvole"}},
      {34,
       160,
       152,
       {"The open country", "La campagne", "Das offene Land", "El campo abierto", "La campagna"}},
      {43, 160, 152, {"The bright garden", "Le jardin", "Der Garten", "El jardín", "Il giardino"}},
      {49,
       160,
       152,
       {"The last hall", "La dernière salle", "Die letzte Halle", "La última sala",
        "L'ultima sala"}},
  };
  Json list = Json::array();
  for (const Place& p : places) {
    list.push_back(
        Json{{"area", p.area},
             {"x", p.x},
             {"y", p.y},
             {"label", {p.labels[0], p.labels[1], p.labels[2], p.labels[3], p.labels[4]}}});
  }
  Json doc;
  doc["format"] = "ovoro-teleports";
  doc["version"] = 2;
  doc["about"] = "Teleport places of the pause menu's cheat screen, in the demo world.";
  doc["places"] = std::move(list);
  return out.write("assets/menu/teleports.json", jsonText(doc));
}

bool writePadHints(Output& out) {
  // A controller laid flat as a plaque in the bottom 16 rows of its 96 x 64 picture, transparent
  // above: the start burrow's hints draw it at a fixed point of the screen whose lower band is the
  // floor at every camera they draw it at, so it hides nothing the hero walks on or finds lying
  // there. The cross on the left, two small middle buttons, the shoulders as dark ends, and four
  // face buttons on the right. The pictures draw it with the palette line of the console pad it
  // replaces, the sprites' line, so its colour numbers are that line's: 1 outline, 14 the grey
  // body, 8 the dark blue cross, shoulders and middle buttons, and the face buttons green (a),
  // red (b), blue (x) and yellow (y).
  constexpr int kTop = 48;
  Bitmap b(96, 64);
  b.fill(1, kTop, 94, 16, 1);
  b.fill(2, kTop + 1, 92, 14, 14);
  b.fill(2, kTop + 1, 6, 14, 8);   // the left shoulder
  b.fill(88, kTop + 1, 6, 14, 8);  // the right shoulder
  // the cross
  b.fill(17, kTop + 1, 6, 14, 1);
  b.fill(13, kTop + 5, 14, 6, 1);
  b.fill(18, kTop + 2, 4, 12, 8);
  b.fill(14, kTop + 6, 12, 4, 8);
  // back and start
  b.fill(38, kTop + 7, 6, 3, 8);
  b.fill(48, kTop + 7, 6, 3, 8);
  // face buttons: a low, b right, x left, y high
  b.ellipse(72, kTop + 8, 3, 3, 12);
  b.ellipse(79, kTop + 5, 3, 3, 6);
  b.ellipse(65, kTop + 5, 3, 3, 9);
  b.ellipse(72, kTop + 2, 2, 2, 13);
  const Line line = spriteLine();
  std::vector<uint16_t> colours(line.begin(), line.end());
  if (!writePalettePng(out, "assets/hints/modern_pad.png", 96, 64, b.pixels, colours)) {
    return false;
  }
  // Each button's anchor is where the hints put a hand's reach: the hand's frame is drawn 3 rows
  // below it and the burrow's hand has its fingertip 14 rows down its frame, so an anchor 17 rows
  // above a button's centre puts the burrow's fingertip on the button, pressing it, and the hand
  // in the plaque's band (the help screen's larger hand covers the button from there).
  const auto press = [](int x, int y) { return Json::array({x, y - 17, "below"}); };
  Json buttons;
  buttons["a"] = press(72, kTop + 8);
  buttons["b"] = press(79, kTop + 5);
  buttons["back"] = press(41, kTop + 8);
  buttons["dpdown"] = press(20, kTop + 12);
  buttons["dpleft"] = press(15, kTop + 8);
  buttons["dpright"] = press(25, kTop + 8);
  buttons["dpup"] = press(20, kTop + 3);
  buttons["leftshoulder"] = press(5, kTop + 8);
  buttons["rightshoulder"] = press(91, kTop + 8);
  buttons["start"] = press(51, kTop + 8);
  buttons["x"] = press(65, kTop + 5);
  buttons["y"] = press(72, kTop + 2);
  Json doc;
  doc["style"] = "modern";
  doc["image"] = "modern_pad.png";
  doc["about"] =
      "A generic two-handed controller laid flat, drawn for the demo data, with the anchor of each "
      "button that puts a hand's fingertip on it.";
  doc["buttons"] = std::move(buttons);
  return out.write("assets/hints/pad_hint.json", jsonText(doc));
}

// A colour-RAM word moved from a towards b by num / den of the way, each component rounded to
// the nearest step. When red and green both rise or both fall, they keep step: the two move
// together and the one with further to go takes its extra steps last, so a colour changes its hue
// once, late and dark, instead of swinging through grey, teal and purple as each component
// rounds on its own.
uint16_t mixed(uint16_t a, uint16_t b, int num, int den) {
  const auto component = [](uint16_t w, int k) { return (w >> (1 + 4 * k)) & 7; };
  const auto along = [&](int distance) {  // steps of `distance`, rounded, taken at num / den
    return (std::abs(distance) * num * 2 + den) / (2 * den);
  };
  int moved[3];
  for (int k = 0; k < 3; ++k) {
    const int distance = component(b, k) - component(a, k);
    moved[k] = distance < 0 ? -along(distance) : along(distance);
  }
  const int dr = component(b, 0) - component(a, 0), dg = component(b, 1) - component(a, 1);
  if ((dr > 0 && dg > 0) || (dr < 0 && dg < 0)) {
    const int longer = std::max(std::abs(dr), std::abs(dg));
    const int extra = longer - std::min(std::abs(dr), std::abs(dg));
    const int taken = along(longer), together = std::min(taken, longer - extra);
    const int sign = dr > 0 ? 1 : -1;
    moved[0] = sign * (std::abs(dr) == longer ? taken : together);
    moved[1] = sign * (std::abs(dr) == longer ? together : taken);
  }
  uint16_t result = 0;
  for (int k = 0; k < 3; ++k) {
    const int value = std::clamp(component(a, k) + moved[k], 0, 7);
    result = static_cast<uint16_t>(result | (value << (1 + 4 * k)));
  }
  return result;
}

// The opening sequence: night falls over the meadow, the name appears and Ovoro walks in on the
// grass, stops mid-screen and stands (the held frame); then the picture steps down to black.
bool writeIntro(Output& out) {
  // Patterns: 0 empty, then the meadow's backdrop, then the hero standing, breathing and
  // walking (frames 0..9).
  AreaDef meadow;
  for (const AreaDef& a : areaDefs()) {
    if (a.id == 20) meadow = a;
  }
  AreaArt art = buildAreaArt(meadow);
  Sheet sheet;
  sheet.add(Pattern{});
  int backdropFirst = sheet.size();
  for (int i = art.areaPatterns; i < art.sheet.size(); ++i) sheet.add(art.sheet.patterns()[i]);
  int heroFirst = sheet.size();
  std::vector<Bitmap> hero = heroFrames();
  for (int f = 0; f <= 9; ++f) sheet.addBitmap(hero[f], true);
  // The ground he walks on: the meadow's floor (its grass at line 176) over solid ground, down
  // to the picture's last line, in plane A below the backdrop's hills.
  auto blockCells = [&](char symbol) {
    std::array<uint16_t, 16> words = art.blocks[static_cast<size_t>(art.blockOf(symbol))];
    for (uint16_t& w : words) {
      const int p = sheet.add(art.sheet.patterns()[static_cast<size_t>(w & 0x7FF)]);
      w = static_cast<uint16_t>((w & 0xF800) | p);
    }
    return words;
  };
  const std::array<uint16_t, 16> floorCells = blockCells('_'), groundCells = blockCells('#');
  Bitmap logo(256, 40);
  drawLettering(logo, 38, 2, "OVORO", 6, 15, 1);
  std::vector<uint16_t> logoNames;
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 32; ++c) {
      logoNames.push_back(static_cast<uint16_t>(sheet.add(logo.pattern(8 * c, 8 * r))));
    }
  }
  if (!sheet.write(out, "assets/intro/patterns.png", art.line1)) return false;

  Json planeA = Json::array(), planeB = Json::array();
  for (int r = 0; r < 32; ++r) {
    std::vector<uint16_t> a(64, 0), b(64, 0);
    for (int c = 0; c < 64; ++c) {
      if (r < 24) b[c] = static_cast<uint16_t>((art.backdrop[r][c % 32] + backdropFirst) | 0x2000);
      if (r >= 4 && r < 9 && c >= 4 && c < 36) {
        a[c] = static_cast<uint16_t>(logoNames[(r - 4) * 32 + (c - 4)] | 0x8000);
      }
      if (r >= 20 && r < 28) {
        const std::array<uint16_t, 16>& cells = r < 24 ? floorCells : groundCells;
        a[c] = cells[static_cast<size_t>(4 * (c % 4) + (r - 20) % 4)];
      }
    }
    planeA.push_back(a);
    planeB.push_back(b);
  }
  // Palettes: the meadow's dusk turning into night over 16 steps (0..16); line 0 the logo, line 1
  // the backdrop and the ground (grass and soil), line 2 the hero. Then the night's palette
  // stepped down to black, one step of each component at a time (17..23, the last all black).
  constexpr int kNightSteps = 16;
  constexpr int kFadeSteps = 7;
  Json palettes = Json::array();
  Line logoLine{0, cram(1, 0, 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, cram(7, 6, 2)};
  std::vector<uint16_t> night;
  for (int step = 0; step <= kNightSteps; ++step) {
    std::vector<uint16_t> words(64, 0);
    for (int i = 0; i < 16; ++i) {
      words[i] = logoLine[i];
      words[16 + i] = mixed(art.variants[1][i], art.variants[2][i], step, kNightSteps);
      words[32 + i] = heroLine()[i];
    }
    palettes.push_back(words);
    night = words;
  }
  for (int step = 1; step <= kFadeSteps; ++step) {
    std::vector<uint16_t> words(64, 0);
    for (size_t i = 0; i < words.size(); ++i) words[i] = darker(night[i], step, step, step);
    palettes.push_back(words);
  }
  Json frames = Json::array();
  const auto heroAt = [&](int x, int heroFrame) {
    return Json::array({Json::array({x, 152, 3, 3, heroFirst + 9 * heroFrame, 2, 0})});
  };
  // Dusk for 40 V-blanks, night falling over 80 (16 steps of 5) while the caption comes, night
  // for 40, then Ovoro walks in from the left for 86 steps of 2.
  frames.push_back(Json{{"palette", 0}, {"sprites", Json::array()}, {"repeat", 40}});
  for (int step = 1; step <= kNightSteps; ++step) {
    frames.push_back(Json{
        {"palette", step}, {"sprites", Json::array()}, {"repeat", step == kNightSteps ? 45 : 5}});
  }
  constexpr int kWalkSteps = 86;
  for (int k = 0; k < kWalkSteps; ++k) {
    int walk = 2 + (k / 3) % 8;
    frames.push_back(
        Json{{"palette", kNightSteps}, {"sprites", heroAt(-24 + k * 2, walk)}, {"repeat", 2}});
  }
  // He stops mid-screen, stands and takes a breath; the last standing V-blank is the exit
  // index, held by the overlays' hold.
  const int standX = (320 - 24) / 2;
  frames.push_back(Json{{"palette", kNightSteps}, {"sprites", heroAt(standX, 0)}, {"repeat", 12}});
  frames.push_back(Json{{"palette", kNightSteps}, {"sprites", heroAt(standX, 1)}, {"repeat", 12}});
  frames.push_back(Json{{"palette", kNightSteps}, {"sprites", heroAt(standX, 0)}, {"repeat", 1}});
  int exitAt = -1;
  for (const Json& frame : frames) exitAt += frame.at("repeat").get<int>();
  // About a second after it: the palettes step down to black, and the texts fade with them.
  for (int step = 1; step <= kFadeSteps; ++step) {
    frames.push_back(
        Json{{"palette", kNightSteps + step}, {"sprites", heroAt(standX, 0)}, {"repeat", 7}});
  }
  Json doc;
  doc["about"] =
      "The demo data's opening: evening over the meadow, the name, Ovoro walks in and stands, "
      "then the picture fades to black.";
  doc["patterns"] = Json{{"first", 0}, {"count", sheet.size()}};
  doc["planes"] = Json{{"a", planeA}, {"b", planeB}};
  doc["sound_command"] = 11;
  doc["skip_from"] = 10;
  doc["exit_at"] = exitAt;
  doc["palettes"] = std::move(palettes);
  doc["frames"] = std::move(frames);
  if (!out.write("assets/intro/intro.json", jsonText(doc))) return false;

  Json texts = Json::array();
  texts.push_back(Json{{"text", "A TALE OF FALLEN STARS"},
                       {"font", "small"},
                       {"y", 120},
                       {"from", 40},
                       {"fade_in", 30},
                       {"reveal", 3},
                       {"colours", {"#FFE080", "#FF9040"}},
                       {"shadow", "#201010"}});
  texts.push_back(Json{{"text", "Ovoro Quest"},
                       {"y", 180},
                       {"from", 170},
                       {"fade_in", 40},
                       {"colours", {"#FFFFFF", "#A0D0FF"}},
                       {"outline", "#102040"},
                       {"shine", Json{{"width", 12}, {"period", 90}, {"colour", "#FFFFE0"}}},
                       {"wave", Json{{"amplitude", 1.5}, {"speed", 0.1}, {"phase", 0.5}}}});
  Json overlays;
  overlays["hold_ms"] = 1500;
  overlays["texts"] = std::move(texts);
  return out.write("assets/intro/overlays.json", jsonText(overlays));
}

bool writeExtras(Output& out) {
  return writeTeleports(out) && writePadHints(out) && writeIntro(out);
}

Registration reg("extras", 60, writeExtras);

}  // namespace

}  // namespace demodata
