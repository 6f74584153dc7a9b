#include "world_content.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "creatures.h"

namespace demodata {

// Block characters of the maps:
//   .  open air           #  solid rock or brick      ^  solid with a grassy top
//   _  floor (lower half solid)                       =  thin ledge at the block's top
//   +  thin ledge 8 pixels down                       -  thin ledge 16 pixels down
//   ,  thin ledge 24 pixels down                      d  door frame (upper half)
//   D  door frame (lower half)                        w  window or opening in the backdrop
//   |  pillar in front of the backdrop                p  plant or crystal standing on a floor
//   ~  water surface (open)                           o  deep water (open)
//   n  a low rise: ground 24 pixels down the block, a step up from a floor
//   u  a shaft's mouth: a way down, open, drawn dark where the floor would be, a ladder in it
//   j  a sign's foot: a floor with its post           k  a notice board (the action button
//   q  a sign: the sea, up the steps                      reads it) over a sign's foot
//   R r S  a wide sign: the sea's jump onto a bubble, its way up to the flag, its air run out
//   V v    a tall sign, V over v: the minecart's fork, what wrecks it, its ladder out
//   x X Z  a wide sign: the archers' cross hairs on a bird, their gauge filled, emptied or
//          timed out                                  y  a sign: the tower
//   l  a sign: a lantern set down before the fire (area 47's machine)
//   h  a sign: the lift's handle let go in its cage (area 0's lift)
//   c  a column's capital   i  its shaft   b  its base on a floor (the sandy ruins' column)
//   z  a pit's floor with spikes standing on it (area 0's pit, where its routine kills)
//   t  a sign: a torch set down before a dark gap (area 1's dark passage)
//   { }  area 1's dark passage: the black gap in the air over its floor, left and right pieces
//   [ ]  its floor, drawn as the black gap where the routine kills an unlit hero (solid below)
//   A B C E F G H  a sign: the key of a locked gate (objects 0 to 6) let go at its gate, the
//          gate rising        N  the same with area 42's stone (object 40)
//   I J  a sign: something thrown to area 34's troll, standing left (I) or right (J)
//   K  a sign: area 32's way opened    L  area 29's trap floor opened    M  area 29's bridge
//   O  a sign: something thrown to area 20's bird      P  area 16's swinger stilled
//   Q  a sign: area 48's bridge over the fire          Y  the kitchen's pantry opened
//   T  a sign: area 0's ledge laid over the spikes     U  area 9's prowler running off after
//   W  a sign: area 10's guard knocked over                what is thrown for it
//   f  a sign: area 10's shaft risen                   3  area 17's lever set, the gate rising
//   4  a sign: area 11's post standing in the water   5  area 13's raft risen (in area 4)
// The hero's box is 20 x 20 pixels; a standing hero's top is 24 pixels above the ground he
// stands on, so the start place (160, 152) stands on the floor of row 5 (ground at y 176).

namespace {

// A map row builder: sections of the terrain, left to right, in a small readable recipe.
//   Wn  n wall columns (solid from top to bottom)      Fn  n floor columns
//   Un  n raised ground columns (ground at y 152)      Ln  n floor columns with a ledge at y 96
//   Hn  n floor columns with a high ledge at y 64 and boards at y 152 (a jump up)
//   Pn  n floor columns with pillars
//   Tn  n floor columns with plants                    Wn  a wall
//   Sn  a staircase of n steps up (16 pixels each) ... then down again
//   Vn  n water columns (surface at y 136, floor at the bottom)
//   Cn  n floor columns under a ceiling (indoors)      Dn  a door frame on the floor
//   Kn  n columns of a pit's spiked floor (between raised ground), under a ledge at y 96
struct Grid {
  std::array<std::string, 6> rows;
  void column(const char* c) {
    for (int r = 0; r < 6; ++r) rows[r].push_back(c[r]);
  }
};

std::array<std::string, 6> terrain(const std::string& recipe, bool ceiling) {
  Grid g;
  const char* top = ceiling ? "#" : ".";
  size_t i = 0;
  while (i < recipe.size()) {
    char kind = recipe[i++];
    int n = 0;
    while (i < recipe.size() && recipe[i] >= '0' && recipe[i] <= '9')
      n = n * 10 + (recipe[i++] - '0');
    if (n == 0) n = 1;
    while (i < recipe.size() && recipe[i] == ' ') ++i;
    for (int k = 0; k < n; ++k) {
      std::string c(6, '.');
      c[0] = top[0];
      c[5] = '_';
      switch (kind) {
        case 'W':
          c = "######";
          break;
        case 'F':
          break;
        case 'U':
          c[4] = 'n';
          c[5] = '#';
          break;
        case 'L':
          c[3] = (k % 4 == 3) ? '.' : '=';
          break;
        case 'H':
          c[2] = (k % 3 == 2) ? '.' : '=';
          c[4] = (k % 3 == 0) ? ',' : '.';
          break;
        case 'P':
          c[3] = (k % 2) ? '.' : '|';
          c[4] = (k % 2) ? '.' : '|';
          break;
        case 'T':
          c[5] = (k % 2) ? '_' : 'p';
          break;
        case 'S': {
          // up n/2 steps then down
          int half = n / 2;
          int level = k < half ? k + 1 : n - k;
          const char* steps[] = {"_", ",", "-", "+", "="};
          if (level > 4) level = 4;
          c[4] = level == 0 ? '.' : steps[level][0];
          if (level == 0) c[5] = '_';
          break;
        }
        case 'V':
          c[4] = '~';
          c[5] = 'o';
          break;
        case 'D':
          c[4] = 'd';
          c[5] = 'D';
          break;
        case 'C':
          c[1] = '#';
          break;
        case 'K':
          c[3] = '=';
          c[5] = 'z';
          break;
        case 'N':
          c[1] = 'w';
          break;
        default:
          break;
      }
      if (ceiling && kind != 'W') c[0] = '#';
      g.column(c.c_str());
    }
  }
  return g.rows;
}

ExitDef none(int area) {
  return {0x7FFF, area, 0, 0};
}

AreaDef area(int id, Theme theme, bool outdoors, std::array<std::string, 6> rows) {
  AreaDef a;
  a.id = id;
  a.theme = theme;
  a.outdoors = outdoors;
  a.rows = std::move(rows);
  a.top = {none(id), none(id)};
  a.bottom = {none(id), none(id)};
  return a;
}

// Stars along the floor every few columns, with a flag bit of their own each.
void scatterStars(AreaDef& a, int& nextFlag, int every, int firstColumn) {
  int width = static_cast<int>(a.rows[0].size());
  for (int c = firstColumn; c < width - 1; c += every) {
    // the star floats above the ground the hero walks on in its column: the floor, raised
    // ground or a low step (ledges high above are out of reach)
    int ground = 176;
    for (int r = 4; r < 6; ++r) {
      char ch = a.rows[r][c];
      int top = -1;
      switch (ch) {
        case '#':
        case '^':
        case '=':
          top = r * 32;
          break;
        case '+':
          top = r * 32 + 8;
          break;
        case '-':
        case '_':
          top = r * 32 + 16;
          break;
        case ',':
        case 'n':
          top = r * 32 + 24;
          break;
        default:
          break;
      }
      if (top >= 128) {
        ground = top;
        break;
      }
    }
    // no star inside a wall or water
    char floor = a.rows[5][static_cast<size_t>(c)];
    if (floor == '#' || floor == 'o' || a.rows[4][static_cast<size_t>(c)] == '#') continue;
    a.items.push_back({nextFlag++, 2, c * 32 + 8, ground - 20, 0});
  }
}

// The least number of block columns of each area: its routines place things up to there, and
// the sub-games put the hero back there (area 30 is as wide as area 29's way down into it, 17 as
// area 10's, 9 holds its way down beyond the patroller's reach and its restart point at x 1300,
// 31 the sea's start at x 1157, 45 archery's at 1009, 48 the place area 49 sends him to).
int minimumWidth(int id) {
  static const std::map<int, int> widths = {
      {0, 44},  {1, 56},  {2, 62},  {3, 42},  {4, 20},  {5, 32},  {6, 32},  {7, 24},  {8, 30},
      {9, 50},  {10, 64}, {11, 98}, {12, 50}, {13, 50}, {14, 50}, {15, 38}, {16, 55}, {17, 56},
      {18, 57}, {19, 30}, {20, 90}, {21, 20}, {22, 20}, {23, 24}, {24, 24}, {25, 24}, {26, 30},
      {27, 24}, {28, 30}, {29, 62}, {30, 40}, {31, 40}, {32, 25}, {33, 30}, {41, 30}, {42, 20},
      {43, 30}, {45, 36}, {46, 20}, {47, 31}, {48, 40}, {49, 42}};
  auto it = widths.find(id);
  return it == widths.end() ? 10 : it->second;
}

// Pads a map with plain columns (a copy of its second last column) before its last column.
void widen(AreaDef& a, int width) {
  while (static_cast<int>(a.rows[0].size()) < width) {
    size_t at = a.rows[0].size() - 1;
    for (std::string& row : a.rows) {
      char fill = row[at > 0 ? at - 1 : 0];
      if (fill == 'D' || fill == 'p') fill = '_';
      if (fill == 'd' || fill == '|' || fill == '=') fill = '.';
      row.insert(row.begin() + static_cast<long>(at), fill);
    }
  }
}

// A gap in the floor of a block column, for a bottom exit.
void openFloor(AreaDef& a, int column) {
  for (int r = 4; r < 6; ++r) a.rows[static_cast<size_t>(r)][static_cast<size_t>(column)] = '.';
}

// An opening in an indoor area's ceiling where the hero drops in from above.
void openCeiling(AreaDef& a, int column) {
  for (int r = 0; r < 2; ++r) {
    char& c = a.rows[static_cast<size_t>(r)][static_cast<size_t>(column)];
    if (c == '#') c = '.';
  }
}

// A block column solid from `top` (y 48 or lower down, on a block's top or 16 or 24 pixels
// into it) to the bottom of the area, open above.
void solidColumn(AreaDef& a, int column, int top) {
  const auto c = static_cast<size_t>(column);
  const int row = top / 32;
  for (int r = 0; r < 6; ++r) {
    char& cell = a.rows[static_cast<size_t>(r)][c];
    if (r < row) cell = '.';
    if (r == row) cell = top % 32 == 24 ? 'n' : top % 32 == 16 ? '_' : '#';
    if (r > row) cell = '#';
  }
}

// A staircase of solid steps from `column` rightwards, each a block wide (a top repeated makes a
// wider step) and at most 24 pixels above the last, so that a jump lands on the next from
// anywhere on a step and nothing hangs over the hero's head; then down again to the floor. The
// last top of the list is the summit.
void stairs(AreaDef& a, int column, std::initializer_list<int> up) {
  std::vector<int> tops(up);
  for (size_t k = tops.size() - 1; k-- > 0;) tops.push_back(tops[k]);
  for (size_t k = 0; k < tops.size(); ++k) solidColumn(a, column + static_cast<int>(k), tops[k]);
}

}  // namespace

std::vector<AreaDef> areaDefs() {
  std::vector<AreaDef> areas;
  int flag = 1;  // flag 0 is shared by the hazards

  // Recipes of the areas that are not drawn by hand: theme, outdoors, terrain. Where a routine
  // kills the hero a little right of the point it puts him back at (area 0's pit at x 1342,
  // area 1's dark passage at 1281, area 47's fire at 813, area 48's flames at 236), a low rise
  // between the two stops a walk from that point; so too before area 16's swinger (its shots
  // from x 1556), whose restart point is 1427. Rain falls in every area whose routine does not
  // keep it out (all but areas 12 to 17, 21 to 28 and 30 to 49), so those lie under the open sky
  // (the gorges 4 to 6 and 29, the keep 7 and the guard's yard 10 among them); only the others
  // may have a ceiling. Area 11's routine counts a hero lower than y 139 as in the lake, where he
  // runs out of air: its shores are raised ground above that, and the floor by its door a raised
  // floor (the door's arrival, the stars there, the places where the sea and the minecart put him
  // back among them). Area 31's floor is flat
  // right of where the hero comes up from area 20 (x 616), so that its way down to area 32 shows
  // as a hole in plain view rather than where a jump up onto a rise would land.
  // Area 0's pit (x 1344..1439) is a trench between two rises whose floor is spiked, so that the
  // hero meets its routine's deadly box only down in it, not on ground drawn as plain; the ledge
  // the routine lays closes it at y 144.
  struct Recipe {
    int id;
    Theme theme;
    bool outdoors;
    const char* terrain;
  };
  static const Recipe recipes[] = {
      {0, Theme::kMeadow, true, "W1 F6 T4 F8 U3 F6 S6 F6 L1 U1 K3 U1 L2 F4 W1"},
      {1, Theme::kMeadow, true, "W1 F8 L8 F6 T4 F6 U4 F2 U1 F3 H6 F6 T3 F4 W1"},
      {2, Theme::kForest, true, "W1 F6 T6 F6 L8 F6 U4 F6 S6 F8 T4 F6 W1"},
      {3, Theme::kForest, true, "W1 F6 L8 T4 F8 U3 F6 F4 W1"},
      {4, Theme::kCave, true, "W1 F4 L6 F4 U2 F2 W1"},
      {5, Theme::kCave, true, "W1 F14 L6 F6 P4 W1"},
      {6, Theme::kCave, true, "W1 F6 T6 S6 F8 P4 W1"},
      {7, Theme::kCastle, true, "W1 F6 P6 L6 F4 W1"},
      {8, Theme::kLake, true, "W1 F6 T4 F8 L6 V8 F6 W1"},
      {9, Theme::kForest, true, "W1 F8 T4 F8 L8 F6 U4 F4 W1"},
      {10, Theme::kCastle, true, "W1 F8 P6 F8 L8 F8 S6 F8 P6 F8 W1"},
      {11, Theme::kLake, true, "W1 F8 U28 V12 U52 W1"},
      {12, Theme::kLake, false, "W1 V46 W1"},
      {13, Theme::kLake, false, "W1 V46 W1"},
      {14, Theme::kLake, false, "W1 V46 W1"},
      {15, Theme::kCave, false, "W1 F8 L8 F8 S6 V10 W1"},
      {16, Theme::kCastle, false, "W1 F8 P6 F8 L8 F8 S6 F2 U1 F5 W1"},
      {17, Theme::kCastle, false, "W1 F8 P6 F8 L8 F8 S6 F8 W1"},
      {18, Theme::kRuins, true, "W1 F8 T4 F8 L8 F8 U4 F8 S6 F2 W1"},
      {19, Theme::kRuins, true, "W1 F6 T4 F8 L6 F4 W1"},
      {20, Theme::kMeadow, true, "W1 F8 T6 F8 L8 F8 U4 F8 S6 F8 T4 F8 H6 F8 L8 F4 W1"},
      {22, Theme::kBurrow, false, "W1 F6 P1 U1 P2 F8 W1"},
      {23, Theme::kBurrow, false, "W1 F8 L6 F6 W1"},
      {24, Theme::kBurrow, false, "W1 F8 P4 F8 W1"},
      {25, Theme::kBurrow, false, "W1 F8 L6 F6 W1"},
      {26, Theme::kRuins, true, "W1 F8 T4 F6 L6 F4 W1"},
      {27, Theme::kBurrow, false, "W1 F6 P4 F6 W1"},
      {28, Theme::kForest, true, "W1 F8 T4 F8 L6 F2 W1"},
      {29, Theme::kCave, true, "W1 F8 L8 F8 S6 F8 P6 F8 L6 F4 W1"},
      {30, Theme::kCave, false, "W1 F8 L8 F8 S6 F4 W1"},
      {31, Theme::kSky, true, "W1 F6 L6 F16 W1"},
      {32, Theme::kSky, true, "W1 F6 L6 F6 W1"},
      {33, Theme::kSky, true, "W1 F6 T4 F8 L6 F4 W1"},
      {34, Theme::kRuins, true, "F3 T2 F3 L2"},
      {35, Theme::kRuins, true, "F2 L4 F2 T2"},
      {36, Theme::kRuins, true, "F3 U2 F3 T2"},
      {37, Theme::kRuins, true, "F2 T2 F2 L4"},
      {38, Theme::kRuins, true, "F4 S4 F2"},
      {39, Theme::kRuins, true, "F2 L4 F4"},
      {40, Theme::kRuins, true, "F3 T2 F3 U2"},
      {41, Theme::kCastle, false, "W1 F8 P4 F8 L6 F2 W1"},
      {42, Theme::kCastle, false, "W1 F8 L6 F4 W1"},
      {43, Theme::kSky, true, "W1 F8 T4 F8 L6 F2 W1"},
      {45, Theme::kCastle, false, "W1 F8 P4 F8 L6 F2 W1"},
      {46, Theme::kCastle, false, "W1 F6 P4 F6 W1"},
      {47, Theme::kSky, true, "F6 L8 F6 U2 F2 U3 F2 W1"},
      {48, Theme::kCastle, false, "W1 F6 U1 F2 P4 F7 L6 F8 W1"},
      {49, Theme::kCastle, false, "W1 F8 P4 F8 L6 F8 S6 F8 W1"},
  };

  for (int id = 0; id < 50; ++id) {
    if (id == 44) continue;
    if (id == 21) {
      // The start: a warm burrow. Between the start and the doors stands a mound of solid
      // steps at most 24 pixels apart: the hero walking right bumps into its foot, and a jump
      // from anywhere on a step lands on the next, with nothing over his head. From its top a
      // jump to the left lands on a ledge at y 64, and a walk on along it climbs onto the key's
      // shelf at y 56 (x 128..191), where the burrow's hints send the hero: the first hint's hand
      // bobs in the open just left of and below the key (x 111..124), pointing up at it, with
      // nothing under it. The locked door (door 1) stands at x 415 beyond the mound, the way out
      // (door 0) at the right.
      AreaDef a = area(21, Theme::kBurrow, false,
                       {"####################",  //
                        "#...,,..w.....w....#",  //
                        "#.....==.n.........#",  //
                        "#......._#_........#",  //
                        "#.....n#####n....d.#",  //
                        "#_____#######____D_#"});
      a.items.push_back({flag++, 2, 232, 108, 0});
      a.items.push_back({flag++, 2, 360, 108, 0});
      a.items.push_back({flag++, 1, 500, 150, 56});
      areas.push_back(std::move(a));
      continue;
    }
    const Recipe* r = nullptr;
    for (const Recipe& rec : recipes) {
      if (rec.id == id) r = &rec;
    }
    bool indoors = !r->outdoors;
    AreaDef a = area(id, r->theme, r->outdoors, terrain(r->terrain, indoors));
    widen(a, minimumWidth(id));
    // The way up from area 20 to 31: steps of 16 pixels up to a summit at y 48 (x 608..639),
    // from where a jump takes the hero out at the top. Each step is at least 16 pixels thick
    // (no thin low-rise tops), so a hero falling past a step's side meets its face, not a floor
    // inside it.
    if (id == 20) stairs(a, 11, {160, 144, 128, 112, 112, 96, 80, 64, 48});
    scatterStars(a, flag, 7, 3 + id % 3);
    // The star that scatterStars would put on the floor right of area 0's pit stands on the rise
    // that closes the pit there instead (scatterStars puts none over a solid column).
    if (id == 0) a.items.push_back({flag++, 2, 45 * 32 + 8, 132, 0});
    // So does the one over area 47's raised ground behind the machine (block column 26).
    if (id == 47) a.items.push_back({flag++, 2, 26 * 32 + 8, 132, 0});
    areas.push_back(std::move(a));
  }

  auto find = [&](int id) -> AreaDef& {
    for (AreaDef& a : areas) {
      if (a.id == id) return a;
    }
    return areas.front();
  };
  find(20).top = {ExitDef{640, 31, 64, 152}, none(20)};
  // The ways down: a gap in the floor of one area over open air (or an opening in the ceiling)
  // of the next, at the same x. Area 46, at the end of the way down from area 41, has one to
  // area 18's meadow, and the lake of area 8 one to area 9's raised ground, so the hero who takes
  // their stars is not shut in. The last hall (area 49) has one to area 18 as well, left of its
  // guard: the way down from the clouds (area 47) through area 48 leads only there, and the guard
  // sends a hero who has not found every star back into area 48. The hero keeps his x through an
  // exit, so the gap's column is the place he lands; with two ways down from one area, the first is
  // taken up to its gap's right end and the second from a little left of its own. A gap lies more
  // than two seconds' walk from every place the hero is put back at, and from where he lands from
  // the way down above (area 9's patroller puts him back at x 1300, area 10's routine at 1435, the
  // minecart at 2021, the sea at 1125 in area 31).
  struct Fall {
    int from, column, to;
  };
  static const Fall falls[] = {{18, 30, 0},  {0, 12, 29},  {1, 20, 8},   {2, 30, 3},   {3, 12, 4},
                               {4, 3, 5},    {5, 20, 6},   {6, 2, 7},    {30, 20, 26}, {26, 12, 27},
                               {27, 22, 28}, {28, 14, 9},  {9, 47, 10},  {10, 54, 17}, {17, 26, 41},
                               {42, 10, 43}, {43, 20, 45}, {45, 10, 46}, {31, 13, 20}, {31, 22, 32},
                               {32, 15, 33}, {33, 3, 34},  {33, 8, 35},  {47, 28, 48}, {48, 34, 49},
                               {46, 16, 18}, {8, 36, 9},   {49, 14, 18}};
  // The gorges' ways down (areas 2 and 4 to 6) are two blocks wide: over a single block a
  // walking hero's far foot finds the other side before he has dropped, and he strides over it.
  const auto wide = [](int area) { return area == 2 || (area >= 4 && area <= 6); };
  for (const Fall& f : falls) {
    AreaDef& from = find(f.from);
    AreaDef& to = find(f.to);
    const int columns = wide(f.from) ? 2 : 1;
    for (int c = f.column; c < f.column + columns; ++c) {
      openFloor(from, c);
      from.rows[5][static_cast<size_t>(c)] = 'u';  // the shaft's mouth, drawn dark
      openCeiling(to, c);
    }
    const int left = f.column * 32;
    ExitDef exit{left + 32 * columns - 1, f.to, left + 6, 1};
    if (from.bottom[0].area == from.id) {
      from.bottom = {exit, none(from.id)};
    } else {
      // The second way down, taken from a little left of its gap; the first only over its own
      // gap, so that between the two the hero may come down to the ground (area 31's from area
      // 20 below it arrives there, at the bottom of the area).
      exit.threshold = left - 16;
      from.bottom[1] = exit;
    }
  }
  // Area 41's ground gives way under the hero (its routine keeps him sinking): one who stays
  // sinks through it into the meadow of area 18, put back at x 300 there after a lost life.
  find(41).bottom = {ExitDef{4095, 18, 300, 1}, none(41)};
  // Area 29's trap floor opens over the way down to area 30 (its exits are ROM words).
  for (int column : {37, 38}) {
    openFloor(find(29), column);
    openCeiling(find(30), column);
  }
  // What the routines open is wall to begin with: area 28's passage (x 232..255, y 112..143)
  // and area 32's gate (x 736..799, y 64..71).
  for (int r : {3, 4}) find(28).rows[static_cast<size_t>(r)][7] = '#';
  for (int c : {23, 24}) find(32).rows[2][static_cast<size_t>(c)] = '#';
  // The minecart's exit 3 puts the hero at area 19's top-left corner (2, 8): above a low step
  // (the left wall's foot, its top at y 160) a post 8 pixels wide stands at the map's edge, so that
  // he falls past it onto the step, which a walk leaves and a jump from the floor climbs, and can
  // never walk or jump off past x 0.
  for (size_t r = 0; r < 5; ++r) find(19).rows[r][0] = 'e';
  // Area 47's machine burns on raised ground (block columns 25 and 26), its fire (x 813..825)
  // standing on the ground where the hero walks into it, under a wall that hangs from the sky down
  // to y 127 (block column 25): no jump passes over the fire, so the hero comes to where the
  // machine holds him (x 826) only once it is stopped. Where the fire puts him back (x 738) he
  // stands in a nook under a bridge (columns 22 and 23, its boards at y 128), on a floor at y 160
  // a step down from the raised ground before it (columns 20 and 21): the nook's end stops a walk
  // and the bridge over his head any jump, so nothing he does there takes him to the fire, and a
  // walk left takes him out. The way on is a jump from the raised ground onto the bridge, then a
  // walk down its stairs (column 24, 8 pixels a step) onto the fire's ground: a jump comes to the
  // fire only from where a walk goes on into it.
  {
    AreaDef& a = find(47);
    for (size_t r = 0; r < 4; ++r) a.rows[r][25] = '#';
    for (const size_t c : {22, 23}) {
      a.rows[4][c] = '=';
      a.rows[5][c] = '^';
    }
    a.rows[4][24] = 's';
  }
  // Area 1's dark passage (block columns 40 and 41) lies under a wall that hangs from the sky down
  // to y 127, right of the low rise (column 39): its routine kills an unlit hero from x 1281 to
  // 1307, where the passage is drawn as a black gap from its top down through the floor (x 1288..
  // 1319), and the wall over it keeps every jump below y 128, so no jump passes over the gap
  // unlit. The floor under it stays solid: the torch's light lets the hero walk over.
  {
    AreaDef& a = find(1);
    for (const size_t c : {40, 41}) {
      for (size_t r = 0; r < 4; ++r) a.rows[r][c] = '#';
    }
    a.rows[4][40] = '{';
    a.rows[4][41] = '}';
    a.rows[5][40] = '[';
    a.rows[5][41] = ']';
  }
  // Area 48's flames (x 239..310) burn on the floor in the slot under a thin ledge 24 pixels up
  // (block columns 8 and 9, y 152..159), which goes on from the low rise before them (column 7):
  // the hero walks into the fire only along the floor, and every step and jump off the rise or
  // the ledge comes down beside it, on the floor left of the rise or right of x 320.
  for (const size_t c : {8, 9}) find(48).rows[4][c] = ',';
  // The game counts 250 stars: the minecart's ride and the sea hold some, the areas the rest.
  // The scattered ones are trimmed from the widest areas or topped up by stars floating a jump
  // above the long areas' floors (or their raised ground).
  const int target = kStarCount - kMinecartStars - kSeaStars;
  int stars = 0;
  for (const AreaDef& a : areas) {
    for (const ItemDef& it : a.items) stars += it.type == 2 ? 1 : 0;
  }
  for (int id : {11, 20, 29, 10, 18, 16}) {
    AreaDef& a = find(id);
    while (stars > target && !a.items.empty() && a.items.back().type == 2) {
      a.items.pop_back();
      --stars;
    }
    int width = static_cast<int>(a.rows[0].size());
    for (int c = 6; c < width - 2 && stars < target; c += 9) {
      size_t column = static_cast<size_t>(c);
      const bool floor = a.rows[5][column] == '_' && a.rows[4][column] == '.';
      const bool raised = a.rows[4][column] == 'n' && a.rows[3][column] == '.';
      if (!floor && !raised) continue;
      a.items.push_back({flag++, 2, c * 32 + 8, floor ? 124 : 100, 0});
      ++stars;
    }
  }
  // Area 49's guard sends a hero who goes past x 1211 back to area 48 until every star is found,
  // and then the tower begins at x 1259: the stars the columns put beyond the guard lie instead
  // between the first ones, on the floor.
  {
    AreaDef& a = find(49);
    int column = 7;
    for (ItemDef& it : a.items) {
      if (it.type != 2 || it.x < 1180) continue;
      it.x = column * 32 + 8;
      it.y = 156;
      column += 14;
    }
  }
  // Area 11's floor by its door is raised a block (ground at y 144, out of the lake's reach),
  // with the stars over it.
  {
    AreaDef& a = find(11);
    for (size_t column = 1; column < a.rows[0].size() && a.rows[5][column] == '_'; ++column) {
      a.rows[4][column] = '_';
      a.rows[5][column] = '#';
      for (ItemDef& it : a.items) {
        if (it.x / 32 == static_cast<int>(column)) it.y -= 32;
      }
    }
    // So is the block of the shore right of the lake where object 59's sign stands (signDefs()),
    // a step up beside the place where that object is let go (x 1500..1579).
    for (const SignDef& s : signDefs()) {
      if (s.area == a.id) a.rows[4][static_cast<size_t>(s.column)] = '_';
    }
  }
  // Area 42's stars lie left of x 400, between the door's arrival and the way down to area 43
  // (its routine lets the hero sink outside its firm ground, which covers the whole hall, so that
  // no floor gives way over nothing): a star the columns put further right lies instead between
  // the first ones. The hero arriving through door 30 stands over the fourth column, so its star
  // lies a column further left.
  for (ItemDef& it : find(42).items) {
    if (it.type == 2 && it.x >= 400) it.x = 7 * 32 + 8;
    if (it.type == 2 && it.x == 3 * 32 + 8) it.x = 2 * 32 + 8;
  }
  // Every door stands in a wooden frame on the floor under its rectangle (a floor block's top
  // half: y 176 in the last row, 144 on a raised floor), unless something solid is in the way.
  for (const DoorDef& d : doorDefs()) {
    AreaDef& a = find(d.area);
    if (a.id != d.area) continue;
    size_t column = static_cast<size_t>((d.rect[0] + 12) / 32);
    const size_t row = static_cast<size_t>((d.rect[1] + d.rect[3] - 16) / 32);
    if (column >= a.rows[0].size() || row < 1 || row >= a.rows.size()) continue;
    char& top = a.rows[row - 1][column];
    char& bottom = a.rows[row][column];
    if (top == '.' && (bottom == '_' || bottom == 'p')) {
      top = 'd';
      bottom = 'D';
    }
  }
  // The signs, each on the highest floor of its column, the ground or a step (world.cpp refuses a
  // sign that cannot stand).
  for (const SignDef& s : signDefs()) {
    AreaDef& a = find(s.area);
    for (size_t piece = 0; piece < s.board.size(); ++piece) {
      const auto column = static_cast<size_t>(s.column) + piece;
      if (a.id != s.area || column >= a.rows[0].size()) continue;
      for (size_t r = 1; r < a.rows.size(); ++r) {
        if (a.rows[r - 1][column] != '.') continue;
        if (a.rows[r][column] == '_') {
          a.rows[r - 1][column] = s.board[piece];
          a.rows[r][column] = kSignFoot;
          if (piece < s.above.size() && r >= 2 && a.rows[r - 2][column] == '.')
            a.rows[r - 2][column] = s.above[piece];
        }
        if (a.rows[r][column] != '.') break;
      }
    }
  }
  // Spiders hanging from the caves' ceilings, wasps in the woods.
  find(5).actors.push_back(hangingActor(600, 32, 88));
  find(6).actors.push_back(hangingActor(500, 32, 96));
  find(29).actors.push_back(hangingActor(700, 32, 90));
  find(29).actors.push_back(hangingActor(1300, 32, 70));
  find(2).actors.push_back(driftingActor(900, 96, 700, 1200, 80, 120));
  find(9).actors.push_back(driftingActor(700, 100, 500, 1000, 80, 120));
  // (None in area 28: a drifter draws the frames where that area's routine keeps its flickers,
  // so it would drift about as a flame.)
  // Birds over the meadows. None flies in area 20: a flier draws the frames where that area's
  // routine keeps its bird perched on the dead tree, so it would fly about as the whole tree.
  find(0).actors.push_back(flyingActor(500, 48, 300, 1100, 30, 70));
  find(1).actors.push_back(flyingActor(900, 40, 600, 1500, 24, 64));
  // A few hazards in the outdoor areas (flag 0, phase index 0..3); a thorn bush stands on each
  // deadly rectangle of areas 9, 10 and 20 (area_tables.cpp), which kills where it is drawn.
  find(20).items.push_back({0, 0, 2014, 160, 0});
  // Area 0's stinging weed stands beyond where a hop over the ladder's way down comes down, and
  // left of where standing jumps off the raised ground land.
  find(0).items.push_back({0, 0, 490, 160, 2});
  find(9).items.push_back({0, 0, 600, 160, 1});
  find(10).items.push_back({0, 0, 520, 160, 3});
  // Fireflies that show only in the meadow's later light (palette variants 2 and 3), in the air
  // over the open floor of area 20, whose routine and creatures leave the area's own frames 0..3
  // to them (sprites.cpp); and a fruit in the cave of area 15, whose routine gives the fruit
  // frames their base.
  find(20).items.push_back({0, 3, 1440, 120, 1});
  find(15).items.push_back({flag++, 5, 200, 156, 2});
  placeCreatures(areas);
  // The column at the sandy ruins' east end, by which the archer's feather is laid (its place
  // reaches from x 1700 to 1779): scenery on the floor beside the steps down, reaching up to y 78.
  {
    AreaDef& a = find(18);
    constexpr size_t kColumn = 55;
    a.rows[2][kColumn] = 'c';
    a.rows[3][kColumn] = 'i';
    a.rows[4][kColumn] = 'i';
    a.rows[5][kColumn] = 'b';
  }
  return areas;
}

ActorRecord flyingActor(int x, int y, int left, int right, int low, int high) {
  ActorRecord r{};
  auto word = [&](int at, int v) {
    r[static_cast<size_t>(at)] = static_cast<uint8_t>((v >> 8) & 0xFF);
    r[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(v & 0xFF);
  };
  word(2, 4);        // type 4
  word(4, x);        // x (whole part)
  word(8, y);        // y (whole part)
  word(22, 0x8000);  // horizontal speed 0.5
  word(28, left);    // bounds
  word(30, right);
  word(32, low);  // heights
  word(34, high);
  word(42, 0);  // sequence: countdown 0, index FFFFh
  word(44, 0xFFFF);
  word(46, 60);  // turn timer
  word(50, y);   // target height
  word(52, 1);   // moving right
  return r;
}

namespace {
// Writes big-endian words into an actor record.
void putWords(ActorRecord& r, std::initializer_list<std::pair<int, int>> words) {
  for (const auto& [at, v] : words) {
    r[static_cast<size_t>(at)] = static_cast<uint8_t>((v >> 8) & 0xFF);
    r[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(v & 0xFF);
  }
}
}  // namespace

ActorRecord hangingActor(int x, int anchorY, int drop) {
  ActorRecord r{};
  putWords(r, {{2, 0},  // type 0
               {4, x},
               {8, anchorY},
               {28, 40},    // pause before dropping (plus up to 31)
               {30, 60},    // pause at the bottom
               {32, 0},     // extension at the top
               {34, drop},  // extension at the bottom
               {42, 0},
               {44, 0xFFFF},
               {46, 20}});
  return r;
}

ActorRecord driftingActor(int x, int y, int left, int right, int low, int high) {
  ActorRecord r{};
  putWords(r, {{2, 5},  // type 5
               {4, x},
               {8, y},
               {28, left},
               {30, right},
               {32, low},
               {34, high},
               {42, 0},
               {44, 0xFFFF},
               {46, 50},
               {50, y},
               {52, 1}});
  return r;
}

std::vector<AreaDef> maplessAreaDefs() {
  AreaDef a44;
  a44.id = 44;
  AreaDef a50;
  a50.id = 50;
  // Three stars float over the title.
  a50.actors.push_back(flyingActor(40, 24, 16, 300, 10, 40));
  a50.actors.push_back(flyingActor(150, 150, 16, 300, 140, 170));
  a50.actors.push_back(flyingActor(260, 60, 16, 300, 50, 80));
  return {a44, a50};
}

namespace {
struct DoorPlace {
  int area, x, floor;  // the door's left edge and the ground it stands on
  int side;            // where the hero arriving through it stands: 1 right of it, -1 left
};

constexpr int kDoorFrameWidth = 32;  // the frame's block: the arch spans its x 3..28
constexpr int kDoorInset = 4;        // the rectangle's left edge inside the block
constexpr int kDoorWidth = 24;
// A locked gate's rectangle, where its key is used too, is a narrow one inside the arch: whatever
// the hero lets go while touching it (with the key not at the front of his bag) is picked up
// again from beside the gateway once the gate is open, when the action button in the gateway
// goes through the door. The pick-up reaches 13 pixels either side of where the object was let
// go, so a gateway up to 7 pixels wide leaves a place out of it within reach, on the floor on
// either side: it lies 20 pixels or more right of where the floor on its left ends (area 21's
// mound), and 26 or more left of where the floor on its right ends (area 4's raised ground).
constexpr int kGateWidth = 6;
int gateInset(int door) {
  return door == 1 ? 18 : door == 5 ? 4 : 13;
}
// The doors locked at the start: door 1 (area 21), doors 3 to 8 (areas 2 to 7) and door 31
// (area 42).
constexpr int kLockedDoors[] = {1, 3, 4, 5, 6, 7, 8, 31};
bool lockedAtStart(int door) {
  return std::find(std::begin(kLockedDoors), std::end(kLockedDoors), door) !=
         std::end(kLockedDoors);
}
constexpr int kArrivalRight = 32;  // the hero's x beside the frame: his 20-pixel box and the
constexpr int kArrivalLeft = -24;  // rectangle 4 pixels apart, so a held UP takes him no further
}  // namespace

std::vector<DoorDef> doorDefs() {
  // Door i leads from places[i] to the place of its partner; partners are listed in pairs.
  // The doors that open by animation keep the numbers their areas' routines use: door 1 in
  // area 21 and doors 3 to 8 in areas 2 to 7, and the x their gates are drawn at; door 31 in
  // area 42 stands on the block column after its gate's x (111), whose frame holds the gate 20
  // pixels right of that x, and the hero arrives left of it, away from the way down to area 43.
  // Every other door stands on a block column. The frame is drawn on the
  // block column nearest the door's x and the rectangle lies on its arch. The hero arriving through
  // a door stands on the floor beside the other door's frame, out of its rectangle: going back
  // takes a step into the arch.
  static const DoorPlace places[32] = {
      {21, 544, 176, -1}, {21, 415, 176, 1}, {20, 320, 176, -1}, {2, 1893, 176, 1},
      {3, 1253, 176, 1},  {4, 453, 176, -1}, {5, 901, 176, 1},   {6, 357, 176, 1},
      {7, 581, 176, 1},   {22, 128, 176, 1}, {11, 192, 144, 1},  {12, 192, 176, 1},
      {13, 192, 176, 1},  {14, 192, 176, 1}, {15, 192, 176, 1},  {16, 224, 176, 1},
      {20, 2400, 176, 1}, {19, 96, 176, 1},  {19, 704, 176, 1},  {18, 96, 176, 1},
      {22, 512, 176, 1},  {23, 128, 176, 1}, {23, 512, 176, 1},  {24, 128, 176, 1},
      {24, 608, 176, 1},  {25, 128, 176, 1}, {0, 96, 176, 1},    {1, 96, 176, 1},
      {1, 1696, 176, 1},  {2, 96, 176, 1},   {41, 96, 176, 1},   {42, 128, 176, -1}};
  static const int partner[32] = {2,  9,  0,  10, 11, 12, 13, 14, 15, 1,  3,  4,  5,  6,  7,  8,
                                  17, 16, 19, 18, 21, 20, 23, 22, 25, 24, 27, 26, 29, 28, 31, 30};
  auto frameLeft = [](const DoorPlace& p) {
    return (p.x + kDoorFrameWidth / 2) / kDoorFrameWidth * kDoorFrameWidth;
  };
  std::vector<DoorDef> doors;
  for (int i = 0; i < 32; ++i) {
    const DoorPlace& from = places[i];
    const DoorPlace& to = places[partner[i]];
    DoorDef d;
    d.area = from.area;
    d.target = to.area;
    d.x = frameLeft(to) + (to.side > 0 ? kArrivalRight : kArrivalLeft);
    d.y = to.floor - 24;
    d.rect =
        lockedAtStart(i)
            ? std::array<int, 4>{frameLeft(from) + gateInset(i), from.floor - 40, kGateWidth, 40}
            : std::array<int, 4>{frameLeft(from) + kDoorInset, from.floor - 40, kDoorWidth, 40};
    doors.push_back(d);
  }
  return doors;
}

std::vector<EdgeDef> edgeDefs() {
  // The open country of areas 34 to 40 is walked through from side to side; area 47's ends lead
  // back into it.
  std::vector<EdgeDef> edges;
  for (int id = 34; id <= 40; ++id) {
    int left = id == 34 ? 47 : id - 1;
    int right = id == 40 ? 47 : id + 1;
    edges.push_back({id, {4, left, 280, 152}, {296, right, 16, 152}});
  }
  edges.push_back({47, {4, 40, 280, 152}, {5000, 34, 16, 152}});
  return edges;
}

std::vector<ObjectDef> objectDefs() {
  // The use routines are the console addresses the game dispatches on: a key opens the gate of
  // its area when dropped at it, a handle starts a lift, a stone raises area 42's gate; the
  // other objects simply lie where they are put.
  constexpr uint32_t kNothing = 0x009C06;
  constexpr uint32_t kGateKeys[7] = {0x009C70, 0x009C94, 0x009CB8, 0x009CDC,
                                     0x009D00, 0x009D24, 0x009D48};
  constexpr uint32_t kLiftHandle0 = 0x009C08;
  constexpr uint32_t kGateStone = 0x00A7F6;
  constexpr int kAsideX = 0xFFF0;  // put aside (with y 0): out of play until a routine places it
  constexpr int kBelow = 400;      // below the area, out of reach, until a routine sets y 160
  std::vector<ObjectDef> objects;
  // 0..6: the keys of the gates of areas 21, 2, 3, 4, 5, 6 and 7, each found one area before,
  // but for area 7's (below).
  objects.push_back({21, 132, 40, 0, kGateKeys[0]});  // on the burrow's shelf, over the hint
  objects.push_back({0, 900, 160, 12, kGateKeys[1]});
  objects.push_back({2, 520, 160, 24, kGateKeys[2]});  // clear of the rope's place (x 568..631)
  objects.push_back({3, 448, 160, 36, kGateKeys[3]});  // beside the way down, not over it
  objects.push_back({4, 300, 160, 0, kGateKeys[4]});
  objects.push_back({5, 500, 160, 12, kGateKeys[5]});
  // The key of area 7's gate lies in area 7 itself: the keep is entered by falling in from area 6
  // or through its gate from the hall of area 16, and the gate is its only way out.
  objects.push_back({7, 200, 160, 24, kGateKeys[6]});
  // 7: the scroll that explains the keys (picking up kind 6 shows screen 15).
  objects.push_back({21, 100, 160, 6, kNothing});
  // 8: the rope (carried, it lets the hero swing on the ropes of areas 2, 3, 5, 30 and 48);
  // 9: area 28's machine, its start (the stone of area 42's gate is object 40, the one area
  // 42's place lets the hero drop there: with any other held out, B at the place is taken).
  objects.push_back({0, 940, 160, 7, kNothing});
  objects.push_back({28, 700, 160, kMachineLeverKind, 0x00A32C});
  // 10..21: things to carry about; some numbers carry a power while held: 20 lets the hero
  // breathe under water (the shell), 23 swim with strokes (the feather).
  static const int things[][3] = {
      {20, 1000, 1}, {20, 900, 2},  {22, 300, 3},   {19, 300, 5},   {18, 500, 8},
      {1, 600, 13},  {29, 800, 10}, {10, 1000, 11}, {11, 1000, 13}, {4, 200, kWaterPumpKind},
      {8, 400, 9},   {43, 400, 16}};
  for (const auto& t : things) objects.push_back({t[0], t[1], 160, t[2], kNothing});
  // 19: area 13's water pump, on land by the way in (area 4): area 13's place lets only object 19
  // be let go there (with any other held out, B at the place is taken), and its routine takes it
  // there.
  objects[19].useRoutine = 0x009FCA;
  objects[18].y = 136;  // on area 11's raised shore, out of the lake (where the hero swims)
  // 22: the puzzle stone (its kind starts it), a few steps left of the old stones' board, which
  // tells what the puzzle asks, and clear of their altar (x 760..919), where B reads the board
  objects.push_back({26, 720, 160, kPuzzleStoneKind, kNothing});
  // 23: the feather, put aside in area 28 until the machine there sets it down at (235, 160).
  objects.push_back({28, kAsideX, 0, 8, kNothing});
  // 24..61: the objects of the later puzzles, each lying where the hero passes before the area
  // whose use routine or place action takes it (the routine's area in the comment). The
  // objects of item_flags bytes 3, 4, 6 and 7 (50, 24, 48, 58) give powers and are never used
  // up; 26 and 60 wait below area 0 until its figure's routines put them on the ground, 48 in
  // area 26 until its figure sets it down at (151, 160), 56 in the dark room (area 27) until the
  // candle's routine sets it down at (263, 144) (those two routines change only the object's
  // place, so it waits in their area), 49 until area 18 gives it back, 55 until area 43
  // exchanges object 54 for it, 52 in the kitchen's pantry until the pantry key opens it: the key's
  // routine ($00A6F4, which area 22's place lets only object 53 be dropped for) sets it down at
  // (267, 136), on the raised step between the pillars (column 8 of area 22). Each has its kind
  // beside it: the objects a routine takes to open a way, a kind of its own (world_content.h); the
  // others share kinds that go round the pictures, but for the scroll's and the key's: a scroll is
  // read when taken, and only the burrow's has words, and a key opens a gate, so no other thing
  // looks like one. Kind 23 (object 26's) is not taken while area 18's target stands, kind 27
  // (objects 30 and 50) while area 17's lever is set, and kind 20 is the archer's feather.
  struct Later {
    int area, x, y, kind;
    uint32_t routine;
  };
  static const Later later[] = {
      {19, 400, 160, 21, kNothing},  // 24: a power (item_flags byte 4)
      // 25: the handle of area 0's lift, used up when it starts the lift (not the rope, object 8,
      // so that one game can use both)
      {0, 860, 160, kLiftHandleKind, kLiftHandle0},
      {0, 1100, kBelow, 23, kNothing},          // 26: a power (byte 5), set down by area 0's figure
      {1, 800, 160, 13, 0x009E3C},              // 27: wakes area 0's figure
      {0, 200, 160, kStoneSlabKind, 0x009DEE},  // 28: area 0's slab over the spikes
      {33, 400, 160, kTrollsBoneKind, 0x009E8A},   // 29: thrown to area 34's troll
      {9, 300, 160, 27, 0x009F40},                 // 30: area 10
      {26, 300, 160, 14, kNothing},                // 31
      {10, 400, 160, kCannonballKind, 0x00A054},   // 32: thrown at area 10's guard
      {28, 500, 160, kSausagesKind, 0x00A0EA},     // 33: thrown for area 9's prowler
      {26, 620, 160, kCandleKind, 0x00A6AC},       // 34: the candle that lights area 27
      {31, 300, 160, kGateWheelKind, 0x00A228},    // 35: area 32's gate
      {29, 300, 160, kTrapdoorKind, 0x00A270},     // 36: area 29's trapdoor
      {29, 600, 160, kRopeBridgeKind, 0x00A2B4},   // 37: area 29's bridge
      {10, 700, 160, kGateLeverKind, 0x00A658},    // 38: area 17's lever, used up when it turns
      {27, 200, 160, kCogwheelKind, 0x00A2F0},     // 39: area 28's machine, its place
      {41, 500, 160, kGateStoneKind, kGateStone},  // 40: the stone of area 42's gate
      {40, 200, 160, kLanternKind, 0x00A85A},      // 41: stops area 47's machine
      {26, 500, 160, 19, 0x00A490},                // 42: thrown in area 26
      {19, 600, 160, 20, 0x00A4FE},                // 43: area 18
      {18, 1200, 136, 21, 0x00A542},               // 44: area 18's throw back, on the raised ground
      {9, 1100, 160, kLittlePillarKind, 0x00A610},  // 45: area 10's shaft, beyond the patroller
      {0, 560, 160, kTorchKind, 0x00A188},          // 46: the torch that lights area 1's passage
      {30, 300, 160, 19, 0x00A37E},  // 47: wakes area 26's figure (only 47 is let go at its altar)
      {26, kAsideX, 0, 14, kNothing},  // 48: a power (byte 6), set down by area 26's figure
      {18, kAsideX, 0, 11, kNothing},  // 49: given back by area 18
      {3, 600, 160, 27, kNothing},     // 50: a power (byte 3)
      {19, 900, 160, kBirdsFishKind, 0x00A774},         // 51: thrown to area 20's bird
      {22, kAsideX, 0, kSleepingPotionKind, 0x00A832},  // 52: calms area 16's swinger
      {23, 300, 160, kPantryKeyKind, 0x00A6F4},         // 53: the pantry key
      {42, 240, 160, 1, kNothing},                      // 54: exchanged in area 43
      {43, kAsideX, 0, 2, kNothing},                    // 55: what area 43 gives for it
      {27, kAsideX, 0, kLongPlankKind, 0x00A88E},  // 56: area 48's bridge, set down by the candle
      {43, 600, 160, 3, 0x00A8CA},                 // 57: area 43, off the spring pad
      {45, 300, 160, 5, kNothing},                 // 58: a power (byte 7)
      {11, 400, 136, kMooringPostKind, 0x009D6C},  // 59: area 11's post, on the raised shore
      {0, 1200, kBelow, 10, kNothing},             // 60: set down by area 0's figure
      {46, 300, 160, 19, kNothing},                // 61
  };
  for (const Later& o : later) objects.push_back({o.area, o.x, o.y, o.kind, o.routine});
  return objects;
}

std::vector<LiftDef> liftDefs() {
  // Lift i belongs to the area whose routine updates it: 0 area 0 (still until its handle is
  // dropped on it), 1 area 3, 2 area 4, 3 area 5,
  // 4 area 15, 5 area 16, 6 and 7 area 17, 8 area 47.
  return {
      {0, 1000, 8, 8, 120, 120, 0}, {1, 600, 8, 8, 120, 8, 0},   {0, 300, 8, 8, 100, 100, 0},
      {1, 500, 8, 8, 120, 120, 0},  {0, 700, 8, 8, 110, 110, 0}, {0, 900, 8, 8, 120, 8, 0},
      {1, 600, 8, 8, 120, 120, 0},  {1, 1200, 8, 8, 120, 8, 0},  {0, 500, 8, 8, 120, 120, 0},
  };
}

std::vector<SignDef> signDefs() {
  // Notice boards stand where the action button reads a text (area_tables.cpp's places of areas
  // 22, 26, 27 and 28); the pictures show the way to the little games: the sea up the meadow's
  // steps (the sign left of the burrow's door, more than 40 pixels clear of the place where the
  // action button takes the door, and one on the steps' summit, where a jump goes up into the
  // clouds) and at the east end above the clouds, where the carrier takes the hero out to sea,
  // a board of pictures three blocks wide with the sea's jump, its way up and out (its bubbles
  // ridden up to its flag) and its end; the minecart's board, two blocks tall on the one post
  // that fits between the cart and the hall's door, and archery's, three blocks wide where the
  // action button starts the game in the sandy ruins; the tower before the last hall's guard. In
  // the clouds (area 47) a lantern set down before a flame stands on the floor left of the raised
  // ground where a lantern let go stops the burning machine (x 700..779). In area 0's meadow, whose
  // lift stays still until its handle is let go in the cage, the handle in the cage stands just
  // left of where the handle lies (x 860), a few steps before the cage (x 1000). In area 1's
  // meadow the torch set down before a dark gap stands on the floor by the low rise before the
  // dark passage, at the left end of where a torch let go lights it (x 1200..1329: the torch bursts
  // into sparkles wherever it is let go, so by its sign it lights the passage too). In the dark
  // room (area 27) the candle set down, shining, stands left of the board whose place takes it; in
  // area 28 the machine's two parts, each set down beside its door, stand at either end of the
  // place where the machine is put back (x 300..379): the cogwheel left, the lever right.
  //
  // Each of the other objects that open a way is shown where it is used, on the floor a few
  // blocks from that place, clear of the doors, the places, the ways down and the stars: each
  // gate's key let go at its gate, on the near side (area 21's on the mound's step, the gate and
  // the burrow's door leaving no room between them); the thing thrown to area 34's troll at either
  // end of the tunnel, by the place he takes it at on each of the sides he may stand at (left of
  // the left place, right of the right one, the places filling the rest); area 32's way, left of
  // the place beside the rock it opens; area 29's trap floor right of its place (the steps before
  // it leave no floor), its bridge right of its place; area 42's stone right of its place, past
  // the way down; the thing thrown to area 20's bird left of the place it is thrown from; area
  // 16's swinger where it is stilled, past the steps; area 48's bridge left of its place and of
  // the rope's; the pantry key by the kitchen's board, left of its place; area 0's ledge over the
  // spikes left of the left place that lays it, between the plants; what is thrown for area 9's
  // prowler right of its place; what is thrown at area 10's guard left of the nearer place (the
  // ledges over the places leave no floor between them), and its shaft left of the guard's
  // place, beyond where the guard stands; area 17's lever right of its place; and area 11's post
  // in the water on the raised block of the shore right of its place (the rest of that shore is a
  // low rise, where no sign's foot stands). Area 13's cave is flooded from wall to wall, with no
  // floor for a sign: the pump that raises its raft is shown where it lies in area 4, before the
  // door into the cave.
  return {{22, 12, "k"}, {26, 27, "k"},   {27, 10, "k"},     {28, 19, "k"},   {20, 7, "q"},
          {20, 19, "q"}, {31, 33, "RrS"}, {16, 4, "v", "V"}, {18, 34, "xXZ"}, {49, 34, "y"},
          {47, 19, "l"}, {0, 25, "h"},    {1, 38, "t"},      {27, 8, "a"},    {28, 8, "g"},
          {28, 12, "m"}, {21, 10, "A"},   {2, 56, "B"},      {3, 36, "C"},    {4, 17, "E"},
          {5, 25, "F"},  {6, 8, "G"},     {7, 16, "H"},      {34, 0, "I"},    {34, 7, "J"},
          {32, 20, "K"}, {29, 31, "L"},   {29, 48, "M"},     {42, 12, "N"},   {20, 79, "O"},
          {16, 45, "P"}, {48, 13, "Q"},   {22, 10, "Y"},     {0, 8, "T"},     {9, 33, "U"},
          {10, 36, "W"}, {10, 49, "f"},   {17, 49, "3"},     {11, 50, "4"},   {4, 8, "5"}};
}

std::array<uint8_t, 8> doorLocks() {
  uint32_t locks = 0;
  for (int door : kLockedDoors) locks |= 1u << (31 - door);
  return {static_cast<uint8_t>(locks >> 24),
          static_cast<uint8_t>(locks >> 16),
          static_cast<uint8_t>(locks >> 8),
          static_cast<uint8_t>(locks),
          0,
          0,
          0,
          0};
}

}  // namespace demodata
