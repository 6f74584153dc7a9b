// The world's content as readable tables: each area's map as six text rows (one character per
// 32-pixel block column), its theme, exits, items and decorations; the doors, edges, objects and
// lifts of the whole world. world.cpp turns them into world/world.json, the palettes and the
// area pattern sheets.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace demodata {

enum class Theme { kBurrow, kMeadow, kForest, kCave, kLake, kCastle, kSky, kRuins };

struct ExitDef {
  int threshold = 0;
  int area = 0;
  int x = 0;
  int y = 0;
};

struct ItemDef {
  int flag;
  int type;
  int x;
  int y;
  int frame;
};

// One actor: its 58-byte console record (type, x and y in 16.16, then the fields of its type).
using ActorRecord = std::array<uint8_t, 58>;

// A flying creature (type 4): it flies between two x bounds, bobs between two heights and
// turns now and then.
ActorRecord flyingActor(int x, int y, int left, int right, int low, int high);
// A creature that lets itself down on a thread from an anchor and climbs back (type 0).
ActorRecord hangingActor(int x, int anchorY, int drop);
// A creature that drifts to and fro a whole pixel at a time, bobbing (type 5).
ActorRecord driftingActor(int x, int y, int left, int right, int low, int high);

struct AreaDef {
  int id = 0;
  Theme theme{};
  bool outdoors = false;
  // Six rows of block characters, all of one width (see world.cpp for the characters).
  std::array<std::string, 6> rows;
  std::array<ExitDef, 2> top;
  std::array<ExitDef, 2> bottom;
  std::vector<ItemDef> items;
  std::vector<ActorRecord> actors;
  int originX = 0;
  int minY = 0;
  int description = 0;
};

struct DoorDef {
  int area, target, x, y;
  std::array<int, 4> rect;
};

struct EdgeDef {
  int area;
  ExitDef left, right;
};

struct ObjectDef {
  int area, x, y, kind;
  uint32_t useRoutine;
};

// The kind of the puzzle stone (object 22): the pick-up starts the swap puzzle with it instead of
// carrying it (src/sim/objects.cpp). A stone tile of its own, named so.
inline constexpr int kPuzzleStoneKind = 47;
// The kind of the pantry key (object 53, found in the third burrow room and let go at the
// kitchen's board, where it opens the pantry and sets object 52 down): a key's picture and a
// name of their own, unlike the gate keys' (kinds 0, 12, 24 and 36).
inline constexpr int kPantryKeyKind = 40;
// The kinds of the two objects a sign shows (tiles.cpp), each with a picture and a name of its own,
// so that the sign's picture is its object's and no other's: the handle of area 0's lift (object
// 25), a crank, and the lantern that stops area 47's burning machine (object 41). No other object
// is drawn as a lantern.
inline constexpr int kLiftHandleKind = 41;
inline constexpr int kLanternKind = 43;
// The kind of the candle that lights area 27's dark room (object 34, the one object that room's
// place lets be let go there, as its board asks): a picture and a name of its own.
inline constexpr int kCandleKind = 44;
// The kind of the torch that lights area 1's dark passage (object 46, let go beside the gap; the
// sign before the gap shows it): a burning torch, unlike the lantern and the candle.
inline constexpr int kTorchKind = 45;
// The kinds of area 28's machine's two lost parts, each with a picture and a name of its own: the
// cogwheel (object 39), which set down at one of the machine's places beside its door puts the
// machine back there, and the lever (object 9), which set down at the same place starts it.
inline constexpr int kCogwheelKind = 46;
inline constexpr int kMachineLeverKind = 39;
// The kinds of the other objects that a routine takes to open a way (a floor, a bridge, a gate, a
// passage, a carrier, or a keeper that lets the hero by), each with a picture and a name of its own
// (own_kinds.cpp) that say what it is for:
// object 28, a slab that, let go by area 0's pit of spikes, lies over it;
inline constexpr int kStoneSlabKind = 4;
// object 19, a pump that, let go in area 13, opens its wall and raises its raft;
inline constexpr int kWaterPumpKind = 15;
// object 40, the stone that raises area 42's gate (door 31);
inline constexpr int kGateStoneKind = 17;
// object 45, a little pillar that, let go in area 10 once its guard is down, grows into the shaft
// that carries the hero up;
inline constexpr int kLittlePillarKind = 22;
// object 32, a cannonball thrown at area 10's guard, who is knocked off his post;
inline constexpr int kCannonballKind = 25;
// object 29, a bone thrown to area 34's troll, who then lets the hero by;
inline constexpr int kTrollsBoneKind = 26;
// object 51, a fish thrown to area 20's bird, which then carries the hero;
inline constexpr int kBirdsFishKind = 28;
// object 52, a sleeping potion that, let go in area 16's hall, calms the swinger and its shots;
inline constexpr int kSleepingPotionKind = 29;
// object 33, sausages thrown for area 9's prowler, who runs after them and off its beat;
inline constexpr int kSausagesKind = 31;
// object 35, a wheel that, let go at area 32's place, winds its gate open;
inline constexpr int kGateWheelKind = 32;
// object 36, a trapdoor's ring that, let go at area 29's place, opens the trapdoor in its floor;
inline constexpr int kTrapdoorKind = 33;
// object 37, a rope bridge that, let go at area 29's place, is laid over its gap;
inline constexpr int kRopeBridgeKind = 34;
// object 38, a lever that, set in area 17's block and pulled, turns the wheel that opens its gate;
inline constexpr int kGateLeverKind = 35;
// object 59, a post that, let go at area 11's shore, stands in the water to be stood on;
inline constexpr int kMooringPostKind = 37;
// object 56, a plank that, let go at area 48's place, bridges the flames.
inline constexpr int kLongPlankKind = 38;

// A sign: a board (a notice board to read, or a picture of what lies there) on a post whose
// foot stands in the floor block below it; a wide board is one block for each of its pieces, left
// to right from the column, each on a post of its own, and a tall one has its upper pieces in the
// blocks above.
struct SignDef {
  int area, column;
  std::string_view board;
  std::string_view above = {};
};

struct LiftDef {
  int active, x, y, ropeMin, ropeMax, rope, speed;
};

// The number of stars in the game; a new game starts with this many to find. The minecart's
// ride holds some of them (with flags of their own), the areas the rest.
inline constexpr int kStarCount = 250;
inline constexpr int kMinecartStars = 10;
inline constexpr int kMinecartFirstFlag = 900;
inline constexpr int kSeaStars = 10;
inline constexpr int kSeaFirstFlag = 920;

// The areas with a map (0..49 without 44), in order.
std::vector<AreaDef> areaDefs();
// The map-less areas (44, and 50 whose actors play on the title).
std::vector<AreaDef> maplessAreaDefs();
std::vector<DoorDef> doorDefs();
std::vector<EdgeDef> edgeDefs();
std::vector<ObjectDef> objectDefs();
std::vector<LiftDef> liftDefs();
std::vector<SignDef> signDefs();
// The block character of a sign's foot.
inline constexpr char kSignFoot = 'j';
// The door-lock bytes: bit 31 - i of their first long locks door i.
std::array<uint8_t, 8> doorLocks();

}  // namespace demodata
