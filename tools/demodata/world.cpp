// world/world.json, assets/palettes/areas.json and the area pattern sheets, from the tables of
// world_content.cpp and the procedural tile art of tiles.cpp.
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "art.h"
#include "core/log.h"
#include "json_text.h"
#include "rom.h"
#include "sprites.h"
#include "texts.h"
#include "tiles.h"
#include "world_content.h"

namespace demodata {

namespace {

using Json = nlohmann::ordered_json;

// Keeps the exit's four fields under the names world.json uses: threshold, target area and arrival
// x and y.
Json exitJson(const ExitDef& e) {
  return Json{{"threshold", e.threshold}, {"area", e.area}, {"x", e.x}, {"y", e.y}};
}

// Copies the colour line's entries into a plain JSON array of numbers.
Json lineJson(const Line& line) {
  return Json(std::vector<uint16_t>(line.begin(), line.end()));
}

// The place names of the texts by theme (8 is the burrow).
int placeOf(Theme theme) {
  switch (theme) {
    case Theme::kBurrow:
      return 8;
    case Theme::kMeadow:
      return 0;
    case Theme::kForest:
      return 2;
    case Theme::kCave:
      return 3;
    case Theme::kLake:
      return 4;
    case Theme::kCastle:
      return 5;
    case Theme::kSky:
      return 6;
    case Theme::kRuins:
      return 7;
  }
  // Reached only for a value outside the listed themes, which then gets place 0.
  return 0;
}

// An actor as world.json keeps it: type, whole x and y, and the rest of the record as hex
// (record bytes 6-7, then 10-57).
Json actorsJson(const std::vector<ActorRecord>& actors) {
  // Bytes 0-3 form a big-endian type and bytes 4-5 the x. For example, bytes 00 00 00 04 01 F4
  // give type 4 and x 500.
  Json list = Json::array();
  for (const ActorRecord& r : actors) {
    std::vector<uint8_t> data;
    for (size_t i = 6; i < r.size(); ++i) {
      // Keeps bytes 6-7 and 10 onward, but skips bytes 8-9 because they are the y, which is
      // written on its own below.
      if (i < 8 || i >= 10) data.push_back(r[i]);
    }
    list.push_back(Json{{"type", r[0] << 24 | r[1] << 16 | r[2] << 8 | r[3]},
                        {"x", r[4] << 8 | r[5]},
                        {"y", r[8] << 8 | r[9]},
                        {"data", hexText(data)}});
  }
  return list;
}

std::string areaSheetPath(int id) {
  char path[64];
  // Pads the id to two digits, so area 7 becomes "area_07.png". The same path is used both for the
  // "patterns" field and for writing the sheet.
  std::snprintf(path, sizeof path, "assets/graphics/areas/area_%02d.png", id);
  return path;
}

// Every sign stands in its area: each board over its foot (a tall one's upper pieces over it), on
// the floor or on a step (a map change may have taken the ground it stood on).
bool signsStand(const std::vector<AreaDef>& areas) {
  // A sign stands only if every one of its board pieces stands. A piece stands when some row r of
  // its column holds the board character at r-1 and the sign's foot at r, plus the matching upper
  // piece at r-2 when the sign has one.
  for (const SignDef& sign : signDefs()) {
    bool stands = true;
    for (size_t piece = 0; piece < sign.board.size(); ++piece) {
      const auto column = static_cast<size_t>(sign.column) + piece;
      bool pieceStands = false;
      for (const AreaDef& a : areas) {
        // If no area has the sign's id, or the column lies beyond the map's width, the piece never
        // stands and the sign is refused.
        if (a.id != sign.area || column >= a.rows[0].size()) continue;
        for (size_t r = 1; r < a.rows.size(); ++r) {
          pieceStands = pieceStands || (a.rows[r - 1][column] == sign.board[piece] &&
                                        a.rows[r][column] == kSignFoot &&
                                        (piece >= sign.above.size() ||
                                         (r >= 2 && a.rows[r - 2][column] == sign.above[piece])));
        }
      }
      // The pieces of a wide sign are checked column by column from sign.column. For example,
      // "RrS" at column 33 needs columns 33, 34 and 35 to stand.
      stands = stands && pieceStands;
    }
    if (!stands) {
      logMessage(kLogError, "demo data: the sign of area %d has no floor to stand on at column %d",
                 sign.area, sign.column);
      // Stops at the first sign that cannot stand, after logging its area and first column.
      return false;
    }
  }
  return true;
}

bool writeWorld(Output& out) {
  std::vector<AreaDef> areas = areaDefs();
  // The check runs before any file is written, so a failing sign leaves no output from this
  // writer.
  if (!signsStand(areas)) return false;
  Json areaList = Json::array();
  Json paletteList = Json::array();

  for (const AreaDef& a : areas) {
    AreaArt art = buildAreaArt(a);
    // Every map row has the width of row 0. The map is written column by column, six block numbers
    // from top to bottom. A character that has no block number becomes block 0 through blockOf.
    int width = static_cast<int>(a.rows[0].size());
    Json map = Json::array();
    for (int c = 0; c < width; ++c) {
      Json column = Json::array();
      for (int r = 0; r < 6; ++r) column.push_back(art.blockOf(a.rows[r][c]));
      map.push_back(std::move(column));
    }
    Json blocks = Json::array();
    for (const auto& block : art.blocks) {
      blocks.push_back(std::vector<uint16_t>(block.begin(), block.end()));
    }
    Json backdrop = Json::array();
    for (const auto& row : art.backdrop)
      backdrop.push_back(std::vector<uint16_t>(row.begin(), row.end()));
    Json items = Json::array();
    for (const ItemDef& it : a.items) {
      items.push_back(Json{
          {"flag", it.flag}, {"type", it.type}, {"x", it.x}, {"y", it.y}, {"frame", it.frame}});
    }
    Json animations = Json::array();
    for (const BlockAnimation& anim : art.animations) {
      animations.push_back(Json{{"block", anim.block},
                                {"delay", anim.delay},
                                {"loop", anim.loop},
                                {"frames", anim.frames}});
    }

    Json area;
    area["id"] = a.id;
    area["width"] = width;
    area["origin_x"] = a.originX;
    area["min_y"] = a.minY;
    area["description"] = textEntryOfPlace(placeOf(a.theme));
    area["exits_top"] = Json::array({exitJson(a.top[0]), exitJson(a.top[1])});
    // Both the top and the bottom exits are always written as pairs. Unused slots hold none(),
    // which has threshold 0x7FFF and the area's own id.
    area["exits_bottom"] = Json::array({exitJson(a.bottom[0]), exitJson(a.bottom[1])});
    area["items"] = std::move(items);
    area["actors"] = actorsJson(a.actors);
    area["blocks"] = std::move(blocks);
    area["blocks_line3"] = 0;
    area["map"] = std::move(map);
    area["map_patches"] = Json::array();
    // The collision bytes are 12 per block column and are written as hex text.
    area["collision"] = hexText(collisionOf(a, art));
    area["backdrop"] = std::move(backdrop);
    area["backdrop_front"] = false;
    area["patterns"] = areaSheetPath(a.id);
    area["area_patterns"] = art.areaPatterns;
    area["backdrop_patterns"] = art.backdropPatterns;
    area["animations"] = std::move(animations);
    areaList.push_back(std::move(area));

    Json palette;
    palette["id"] = a.id;
    palette["line0"] = lineJson(art.line0);
    // outdoor areas keep their daytime line as line 1 too (the title shows area 0 with it)
    palette["line1"] = lineJson(a.outdoors ? art.variants[0] : art.line1);
    palette["line3"] = lineJson(spriteLine());
    // Only outdoor areas carry the four variant lines, indexed 0 to 3. Indoor areas write null
    // instead.
    if (a.outdoors) {
      Json lines = Json::array();
      for (const Line& l : art.variants) lines.push_back(lineJson(l));
      palette["variants"] = Json{{"index", {0, 1, 2, 3}}, {"lines", std::move(lines)}};
    } else {
      palette["variants"] = nullptr;
    }
    paletteList.push_back(std::move(palette));

    if (!art.sheet.write(out, areaSheetPath(a.id), art.line0)) return false;
  }
  // Areas without a map get a reduced record: width 0, no items and a null map. They get no
  // palette entry and no pattern sheet.
  for (const AreaDef& a : maplessAreaDefs()) {
    Json area;
    area["id"] = a.id;
    area["width"] = 0;
    area["origin_x"] = 0;
    area["min_y"] = 0;
    area["description"] = 0;
    area["items"] = Json::array();
    area["actors"] = actorsJson(a.actors);
    area["map"] = nullptr;
    areaList.push_back(std::move(area));
  }
  // Keep the areas in number order.
  std::vector<Json> sorted(areaList.begin(), areaList.end());
  // The mapless areas are appended last, so this sort moves them into place by id. For example, 44
  // lands between 43 and 45. The sort is stable, so equal ids keep the order they were added in.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Json& x, const Json& y) {
    return x["id"].get<int>() < y["id"].get<int>();
  });

  Json doors = Json::array();
  for (const DoorDef& d : doorDefs()) {
    doors.push_back(
        Json{{"area", d.area}, {"target", d.target}, {"x", d.x}, {"y", d.y}, {"rect", d.rect}});
  }
  Json edges = Json::array();
  for (const EdgeDef& e : edgeDefs()) {
    edges.push_back(
        Json{{"area", e.area}, {"left", exitJson(e.left)}, {"right", exitJson(e.right)}});
  }
  Json objects = Json::array();
  for (const ObjectDef& o : objectDefs()) {
    char routine[16];
    // Writes the use routine as eight upper-case hex digits, so 0x009C06 becomes "00009C06".
    std::snprintf(routine, sizeof routine, "%08X", o.useRoutine);
    objects.push_back(Json{{"area", o.area},
                           {"x", o.x},
                           {"y", o.y},
                           {"kind", o.kind},
                           {"number", static_cast<int>(objects.size())},
                           {"slot", 0},
                           {"use_routine", routine}});
  }
  Json lifts = Json::array();
  for (const LiftDef& l : liftDefs()) {
    lifts.push_back(Json{{"active", l.active},
                         {"x", l.x},
                         {"y", l.y},
                         {"rope_min", l.ropeMin},
                         {"rope_max", l.ropeMax},
                         {"rope", l.rope},
                         {"speed", l.speed},
                         {"centred", 0},
                         {"standing", 0}});
  }
  auto locks = doorLocks();

  Json world;
  world["schema"] = 2;
  world["areas"] = Json(sorted);
  world["doors"] = std::move(doors);
  world["edges"] = std::move(edges);
  // Writes the eight lock bytes from doorLocks() as hex. In the first four bytes, bit 31 - n is
  // set for each locked door n.
  world["door_locks"] = hexText(std::vector<uint8_t>(locks.begin(), locks.end()));
  world["objects"] = std::move(objects);
  world["lifts"] = std::move(lifts);

  Json palettes;
  palettes["ovoro_line2"] = lineJson(heroLine());
  palettes["areas"] = std::move(paletteList);

  // The && means the palette file is written only after world.json has been written successfully.
  return out.write("world/world.json", jsonText(world)) &&
         out.write("assets/palettes/areas.json", jsonText(palettes));
}

Registration reg("world", 10, writeWorld);

}  // namespace

}  // namespace demodata
