// The pictures and names of the object kinds of their own (own_kinds.h), side by side, so that no
// such kind is drawn without a name or named without a picture. Colours are the sprite line's
// (sprites.cpp): 1 outline, 2 3 browns, 4 gold, 5 6 reds, 7 pink, 8 9 a blues, b c greens,
// d yellow, e light grey, f white.
#include "own_kinds.h"

#include "world_content.h"

namespace demodata {

namespace {

using Rows = std::vector<std::string_view>;

// ---- What a board or a place waits for

// The swap puzzle's stone (taken up, it starts the puzzle): a stone tile whose picture is cut in
// four.
const Rows kPuzzleStone = {
    ".111111111111111", ".1eeeeeeeeeeeee1", ".1e99999166666e1", ".1e9dd99166666e1",
    ".1e9dd99165566e1", ".1e99999166666e1", ".1e99999166666e1", ".1e11111111111e1",
    ".1eccccc144444e1", ".1eccbcc144444e1", ".1ecbbbc144d44e1", ".1eccccc144444e1",
    ".1eccccc144444e1", ".1eeeeeeeeeeeee1", ".111111111111111", "................"};

// The pantry key (found in the third burrow room and let go at the kitchen's board, where it opens
// the pantry): a small silver key lying on its side, its square bow tied to a blue tag, unlike the
// gate keys, which stand upright with a round bow.
const Rows kPantryKey = {
    "................", "................", "..11............", ".1991...........",
    ".19a91..........", "..1991..........", "...11.1111......", ".....1effe1.....",
    ".....1e11e111111", ".....1e11efffff1", ".....1eeeeeeeee1", "......1111e1e111",
    ".........1e1e1..", ".........111e1..", "...........111..", "................"};

// The lantern that stops area 47's machine, the only lantern among the objects: a tall lit
// lantern, its flame burning behind the glass between a gold cap and foot, the bail of its handle
// over the cap (narrow and tall, unlike the round pot, apple and bell).
const Rows kLantern = {
    "......1111......", ".....1....1.....", ".....1....1.....", "....11111111....",
    "....14444441....", ".....111111.....", ".....14dd41.....", ".....1d66d1.....",
    ".....1d6fd1.....", ".....1d6fd1.....", ".....1d66d1.....", ".....14dd41.....",
    ".....111111.....", "....14444441....", "....11111111....", "................"};

// The candle that lights area 27's dark room: a white candle burning in a brass dish, the dish's
// finger ring on the right, unlike the lantern's glass and bars.
const Rows kCandle = {
    "................", ".......1........", "......1d1.......", "......1d1.......",
    ".....1d6d1......", ".....1d6d1......", "......1d1.......", ".....11111......",
    ".....1ffe1......", ".....1ffe1......", ".....1ffe1...11.", ".....1ffe1..1..1",
    ".111111111111..1", "144444444444111.", ".1333333333331..", "..11111111111..."};

// The torch that lights area 1's dark passage: a wooden stick, its head wrapped in bands of cloth,
// held up with a big flame of many tongues, unlike the lantern's glass and the candle's white wax
// in its dish.
const Rows kTorch = {
    "....1....1......", "...161..161..1..", "...16d116d1.161.", "..16dd66dd1616d1",
    "..16dfddfdd6dd1.", ".16ddffffffdd61.", ".16dfffffffdd61.", "..16ddffffdd61..",
    "...11666666611..", "....1242424241..", "....1424242421..", "....1111111111..",
    "......12331.....", "......12331.....", "......12331.....", ".......111......"};

// The handle of area 0's lift: a crank, its square socket on the left, its iron arm and its wooden
// grip standing up on the right.
const Rows kCrank = {
    "................", "................", "................", "...........111..",
    "..........13331.", "..........13331.", "..........13331.", "..........13331.",
    "..........12221.", ".1111......1ee1.", "1eeee1111111ee1.", "1e11eeeeeeeeee1.",
    "1e11e111111111..", "1eeee1..........", ".1111...........", "................"};

// The cogwheel of area 28's machine: a brass wheel of eight teeth round a hole, lit from the top
// left, larger than any coin and toothed all round.
const Rows kCogwheel = {
    "......1111......", "..11..1dd1..11..", ".1dd11dd4411441.", ".1ddddd44444441.",
    "..1dd444444441..", "..1d4441144441..", "111d441..1444111", "1dd441....144431",
    "1d4441....144331", "1114441..1443111", "..144441144331..", "..144444443331..",
    ".14444444333331.", ".14411443311331.", "..11..1331..11..", "......1111......"};

// The lever that starts area 28's machine: a steel arm with a red knob, leaning from its brass
// foot.
const Rows kMachineLever = {
    "................", "...........111..", "..........16661.", ".........166f61.",
    ".........166661.", "..........16661.", ".........1e111..", "........1e1.....",
    ".......1e1......", "......1e1.......", ".....1e1........", "....1ee1........",
    "..111ee111111...", ".1444444444441..", ".1333333333331..", "..11111111111..."};

// ---- What a routine takes to open a way

// Area 0's slab, let go by the pit of spikes: a long flat slab of pale stone, cracked, as the slab
// that then lies over the pit.
const Rows kStoneSlab = {
    "................", "................", "................", "................",
    "1111111111111111", "1ffffffffffffff1", "1feeeeeeeeeeeee1", "1eeee1eeeeeeeee1",
    "1eeeee1eeee1eee1", "1eeeeeeeeee1eee1", "1eeeeeeeeeeeeee1", "1111111111111111",
    "................", "................", "................", "................"};

// Area 13's pump: an iron pump on its foot, its spout on the left and its handle raised on the
// right; pumped, the water raises the raft and the wall gives way.
const Rows kWaterPump = {
    "................", ".....11111....11", ".....1eee1...1e1", "....1111111.1e1.",
    ".....199911e1...", "11111199991.....", "1aaaa199991.....", "11111199991.....",
    ".a...199991.....", ".....199991.....", ".a...199991.....", "....11999911....",
    "...1eeeeeeee1...", "...1111111111...", "................", "................"};

// Area 42's gate stone: a round-topped stone with the barred gate it raises carved in it.
const Rows kGateStone = {
    "................", "................", "................", "................",
    ".....111111.....", "...11ffeeee11...", "..1fee1111eee1..", ".1fee188881eee1.",
    ".1ee18e88e81ee1.", "1eee18e88e81eee1", "1eee18e88e81eee1", "1eee18e88e81eee1",
    "1eee11111111eee1", "1eeeeeeeeeeeeee1", "1111111111111111", "................"};

// Area 10's little pillar: a stone column with a broad head and foot, which let go there grows into
// the shaft that carries the hero up.
const Rows kLittlePillar = {
    "................", "..111111111111..", "..1ffffffffff1..", "..111111111111..",
    "....1ffe1ee1....", "....1ffe1ee1....", "....1ffe1ee1....", "....1ffe1ee1....",
    "....1ffe1ee1....", "....1ffe1ee1....", "....1ffe1ee1....", "....11111111....",
    "...1eeeeeeee1...", ".11eeeeeeeeee11.", ".11111111111111.", "................"};

// Area 10's cannonball: a round iron ball, thrown at the guard, which knocks him off his post.
const Rows kCannonball = {
    "................", "................", "................", "................",
    "................", ".....111111.....", "....11888811....", "...18ff888881...",
    "...18ff888881...", "...18f8888881...", "...1888888891...", "...1888888991...",
    "...1888889991...", "....11899911....", ".....111111.....", "................"};

// Area 34's troll's bone: a big bone with a lump of meat on it, what the troll takes to let the
// hero by.
const Rows kTrollsBone = {
    "............11..", "...........1ff1.", "..........1fff1.", "......1111eff1..",
    ".....1666661e1..", "....167766661...", "...16776666651..", "...16766666651..",
    "...16666666551..", "...1566665551...", "..1e15555551....", ".1ef1111111.....",
    "1fff1...........", "1ff1............", ".11.............", "................"};

// Area 20's bird's fish: a silver-blue fish, what the bird takes before it carries the hero.
const Rows kBirdsFish = {
    "................", "................", ".............11.", "............1a1.",
    "....11111...1a1.", "..11999991.1aa1.", ".19f19999991aa1.", "1991199999999a1.",
    "1aaaaaaaaaaaa91.", ".1aaaaaaaa11aa1.", "..11aaaaa1..1a1.", "....11111...1a1.",
    "............1a1.", ".............11.", "................", "................"};

// Area 16's sleeping potion: a round flask of pink potion, corked, with a sleeper's z beside it;
// let go in the hall, it calms the swinger.
const Rows kSleepingPotion = {
    "................", "..........8888..", "......1111...8..", "......1331..8...",
    ".....1111118888.", "......1ef1......", "......1ef1......", ".....11ee11.....",
    "....1eeeeee1....", "...1e777777e1...", "...1f777777e1...", "...1f777777e1...",
    "...1e777777e1...", "....1e7777e1....", ".....111111.....", "................"};

// Area 9's sausages: two plump sausages in a string, thrown for the prowler, who runs after them.
const Rows kSausages = {
    "................", "................", "................", "................",
    "................", "..1111....1111..", ".167761..167761.", "1677666116776661",
    "1566666115666661", ".155551..155551.", "..1111....1111..", "................",
    "................", "................", "................", "................"};

// Area 32's gate wheel: a red wheel of four spokes round a brass hub, which winds the gate open.
const Rows kGateWheel = {
    "................", ".....111111.....", "...1166666611...", "..1661.ee.1661..",
    ".161...ee...161.", ".161...ee...161.", "161....ee....161", "16eeeee44eeeee61",
    "16eeeee44eeeee61", "161....ee....161", ".161...ee...161.", ".161...ee...161.",
    "..1661.ee.1661..", "...1166666611...", ".....111111.....", "................"};

// Area 29's trapdoor: a hatch of planks with an iron ring, seen from above; let go there, the
// trapdoor in the floor falls open, the way down.
const Rows kTrapdoor = {
    "....11111111....", "....13233231....", "....13211231....", "....12eeee21....",
    "....1e3333e1....", "....12eeee21....", "....13233231....", "....13233231....",
    "...1111111111...", "..188888888881..", ".18888888888881.", "1888888888888881",
    "1888888888888881", ".18888888888881.", "..111111111111..", "................"};

// Area 29's rope bridge: planks hung on two ropes between two posts, seen from the side; let go
// there, the bridge is laid over the gap.
const Rows kRopeBridge = {
    "................", "................", "11............11", "1411..........14",
    "13.211......1121", "13...2211112231.", "13.1..2..2..131.", "131.1.1..1.1.131",
    "1311.111111.1131", "131.13131313.131", "131..131313..131", "131...1111...131",
    "131..........131", "131..........131", "111..........111", "................"};

// Area 17's gate lever: a tall iron lever with a red grip in its slotted block, which pulled turns
// the wheel that lifts the gate.
const Rows kGateLever = {
    "......1111......", ".....166661.....", ".....166f61.....", ".....166661.....",
    "......1661......", ".......1e1......", ".......1e1......", ".......1e1......",
    ".......1e1......", ".......1e1......", "...1111111111...", "..1eee1ee1eee1..",
    "..1eee1111eee1..", "..1eeeeeeeeee1..", "..111111111111..", "................"};

// Area 11's mooring post: a pointed wooden post with a rope tied round it, which let go at the
// lake's edge stands in the water to be stood on.
const Rows kMooringPost = {
    "....11111111....", "....14444441....", "....13333321....", "....13333321....",
    "....13333321....", "....13333321....", "....13333321....", "....13333321....",
    "..11d111111d11..", ".1d1dddddddd1d1.", "..11d111111d11..", "....13333321....",
    ".....133321.....", "......1321......", ".......11.......", "................"};

// Area 48's long plank: a long board of wood, nailed at both ends, lying aslant; let go there, it
// bridges the flames.
const Rows kLongPlank = {
    "............111.", "..........11e331", "........11333321", "......1133333211",
    "....1133333321..", "..11333333211...", "113e33332211....", "1333332211......",
    "13322211........", "1111............", "................", "................",
    "................", "................", "................", "................"};

const std::vector<OwnKind>& kinds() {
  static const std::vector<OwnKind> all = {
      {kPantryKeyKind,
       kPantryKey,
       {"a pantry key", "une clé de réserve", "ein Vorratsschlüssel", "una llave de despensa",
        "una chiave da dispensa"}},
      {kLanternKind,
       kLantern,
       {"a lantern", "une lanterne", "eine Laterne", "un farol", "una lanterna"}},
      {kLiftHandleKind,
       kCrank,
       {"a crank", "une manivelle", "eine Kurbel", "una manivela", "una manovella"}},
      {kCandleKind, kCandle, {"a candle", "une bougie", "eine Kerze", "una vela", "una candela"}},
      {kTorchKind, kTorch, {"a torch", "une torche", "eine Fackel", "una antorcha", "una torcia"}},
      {kPuzzleStoneKind,
       kPuzzleStone,
       {"a puzzle stone", "une pierre de puzzle", "ein Puzzlestein", "una piedra de puzle",
        "una pietra puzzle"}},
      {kCogwheelKind,
       kCogwheel,
       {"a cogwheel", "une roue dentée", "ein Zahnrad", "una rueda dentada", "una ruota dentata"}},
      {kMachineLeverKind,
       kMachineLever,
       {"a lever", "un levier", "ein Hebel", "una palanca", "una leva"}},
      {kStoneSlabKind,
       kStoneSlab,
       {"a stone slab", "une dalle de pierre", "eine Steinplatte", "una losa de piedra",
        "una lastra di pietra"}},
      {kWaterPumpKind,
       kWaterPump,
       {"a water pump", "une pompe à eau", "eine Wasserpumpe", "una bomba de agua",
        "una pompa d'acqua"}},
      {kGateStoneKind,
       kGateStone,
       {"a gate stone", "une pierre de porte", "ein Torstein", "una piedra de puerta",
        "una pietra del portale"}},
      {kLittlePillarKind,
       kLittlePillar,
       {"a little pillar", "un petit pilier", "eine kleine Säule", "un pilarcito",
        "un pilastrino"}},
      {kCannonballKind,
       kCannonball,
       {"a cannonball", "un boulet", "eine Kanonenkugel", "una bola de hierro",
        "una palla di cannone"}},
      {kTrollsBoneKind,
       kTrollsBone,
       {"a troll's bone", "un os de troll", "ein Trollknochen", "un hueso de trol",
        "un osso da troll"}},
      {kBirdsFishKind,
       kBirdsFish,
       {"a fish for the bird", "un poisson pour l'oiseau", "ein Fisch für den Vogel",
        "un pez para el pájaro", "un pesce per l'uccello"}},
      {kSleepingPotionKind,
       kSleepingPotion,
       {"a sleeping potion", "une potion de sommeil", "ein Schlaftrank", "una poción para dormir",
        "una pozione del sonno"}},
      {kSausagesKind,
       kSausages,
       {"a string of sausages", "un chapelet de saucisses", "eine Wurstkette",
        "una ristra de salchichas", "una filza di salsicce"}},
      {kGateWheelKind,
       kGateWheel,
       {"a gate wheel", "un volant de grille", "ein Torrad", "un volante de reja",
        "un volante del cancello"}},
      {kTrapdoorKind,
       kTrapdoor,
       {"a trapdoor ring", "un anneau de trappe", "ein Falltürring", "una argolla de trampilla",
        "un anello di botola"}},
      {kRopeBridgeKind,
       kRopeBridge,
       {"a rope bridge", "un pont de corde", "eine Seilbrücke", "un puente de cuerda",
        "un ponte di corda"}},
      {kGateLeverKind,
       kGateLever,
       {"a gate lever", "un levier de grille", "ein Torhebel", "una palanca de reja",
        "una leva del cancello"}},
      {kMooringPostKind,
       kMooringPost,
       {"a mooring post", "un poteau d'amarrage", "ein Anlegepfahl", "un poste de amarre",
        "un palo d'ormeggio"}},
      {kLongPlankKind,
       kLongPlank,
       {"a long plank", "une longue planche", "ein langes Brett", "un tablón largo",
        "una lunga asse"}},
  };
  return all;
}

}  // namespace

const std::vector<OwnKind>& ownKinds() {
  return kinds();
}

const OwnKind* ownKind(int kind) {
  for (const OwnKind& own : kinds()) {
    if (own.kind == kind) return &own;
  }
  return nullptr;
}

}  // namespace demodata
