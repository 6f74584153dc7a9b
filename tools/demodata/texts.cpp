// assets/text/{en,fr,de,es,it}.json: the texts of the text screens in five languages, written for
// this data set. Only characters the screens' font has are used (letters, the accented letters
// of the font, space , . ! ' ? ¡ ¿ and the digits 0, 1, 3 and 9); the generator refuses others.
#include <array>
#include <cstdio>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "generator.h"
#include "json_text.h"
#include "own_kinds.h"
#include "texts.h"
#include "world_content.h"

namespace demodata {

namespace {

using Json = nlohmann::ordered_json;

using Languages = std::array<const char*, 5>;  // en, fr, de, es, it; lines separated by '\n'

// What the villain's tower asks, its goal, its moves and its end, told by the two screens a player
// meets before it: the last hall's guard, who bars the way while stars are missing, and the
// screen of the last star found, after which he lets the hero by. Its moves say how a step is
// climbed: a jump goes only the way pressed with it, so the way and the jump are pressed
// together (the jump pressed first goes straight up and reaches no step).
const Languages kTowerRules = {
    "In the tower, walk and jump up its\nstairs. A jump keeps the way you\npress with it. Press "
    "both at once.\nMind the barrels and the villain's\nball. At the top, he is beaten!",
    "Dans la tour, marche et saute sur\nses marches. Un saut garde le sens\npressé avec lui, "
    "presse les deux.\nGare aux tonneaux et à la balle du\nméchant. En haut, il est vaincu!",
    "Im Turm lauf und spring die Stufen\nhinauf. Drück die Richtung mit dem\nSprung, er behält "
    "sie. Weg von den\nFässern und dem Ball des Schurken!\nOben angekommen, ist er besiegt!",
    "En la torre, camina y salta por\nsus escalones. El salto va hacia\ndonde pulses con él. "
    "Lejos de los\nbarriles y la bola del malvado,\n¡llega arriba y quedará vencido!",
    "Nella torre, cammina e salta su\nper le scale. Il salto va dove\npremi insieme a lui. "
    "Lontano dai\nbarili e dalla palla del cattivo,\narriva in cima, ed è sconfitto!"};

struct Message {
  int left, right, row;  // the text box: columns and first row (0 0 0: no box header)
  Languages text;
  const Languages* then = nullptr;  // lines that follow the text's own in the same box
};

// Texts shown on the numbered screens (one box each). No text names a button: only the help
// screen's text (4) does, where the help screen puts the player's own buttons in their place.
const Message kMessages[] = {
    // 0: nothing to say
    {4, 36, 10, {"", "", "", "", ""}},
    // 1: the story
    {3,
     37,
     3,
     {"Far below the hills lies the\nburrow of Ovoro, a small round\nfellow with a leaf on his "
      "head.\nOne morning the stars of the\nvalley were gone, scattered by\nthe wind over the "
      "whole land.\nOvoro packed his bag, locked\nhis door and set out to bring\nevery star back "
      "home.",
      "Sous les collines se trouve\nle terrier d'Ovoro, un petit\nbonhomme rond à la feuille "
      "verte.\nUn matin, les étoiles de la\nvallée avaient disparu, semées\npar le vent sur tout "
      "le pays.\nOvoro fit son sac, ferma sa\nporte et partit rapporter\nchaque étoile à la "
      "maison.",
      "Tief unter den Hügeln liegt\nder Bau von Ovoro, einem kleinen\nrunden Kerl mit einem "
      "Blatt.\nEines Morgens waren die Sterne\ndes Tals fort, vom Wind über\ndas ganze Land "
      "verstreut.\nOvoro packte seine Tasche,\nschloss die Tür und zog los,\njeden Stern "
      "heimzuholen.",
      "Bajo las colinas está la\nmadriguera de Ovoro, un tipo\nredondo con una hoja en la "
      "cabeza.\nUn buen día las estrellas del\nvalle habían desaparecido,\nesparcidas por el "
      "viento.\nOvoro hizo su bolsa, cerró su\npuerta y salió a traer\ncada estrella a casa.",
      "Sotto le colline c'è la tana\ndi Ovoro, un tipo tondo e\npiccolo con una foglia in "
      "testa.\nUn mattino le stelle della\nvalle erano sparite, sparse dal\nvento per tutta la "
      "terra.\nOvoro prese la borsa, chiuse\nla porta e si mise in cammino\nper riportare ogni "
      "stella."}},
    // 2: a sleeping figure wakes and sets something down
    {3,
     37,
     8,
     {"The old figure wakes and\nleaves something for you.",
      "La vieille statue s'éveille\net te laisse quelque chose.",
      "Die alte Figur erwacht und\nlässt dir etwas da.",
      "La vieja figura despierta y\nte deja algo.",
      "La vecchia figura si sveglia\ne ti lascia qualcosa."}},
    // 3: the board by the old stones' altar: the swap puzzle's stone lies close by, and what the
    // puzzle asks: its goal, its moves (the piece swaps only with the button held before the pad
    // is pushed) and its end
    {3,
     37,
     6,
     {"A puzzle stone lies close by.\nTake it up and put its picture\nback in order before the "
      "hourglass\nruns out. Move the frame with the\npad. Hold the use button first,\nthen push "
      "the pad towards a piece\nbeside it, and the two swap!",
      "Une pierre puzzle est tout près.\nRamasse cette pierre et remets\nson image en ordre avant "
      "que le\nsablier se vide. Bouge le cadre\navec la croix. Tiens d'abord le\nbouton pour "
      "utiliser, puis pousse\nla croix vers une pièce voisine\net les deux s'échangent!",
      "Hier liegt ein Puzzlestein. Heb\nihn auf und ordne sein Bild,\nbevor die Sanduhr abläuft. "
      "Den\nRahmen lenkst du mit dem Kreuz.\nHalte zuerst die Taste zum\nBenutzen, dann drücke "
      "das Kreuz\nzu einem Nachbarteil, und die\nbeiden tauschen!",
      "Aquí cerca hay una piedra puzle.\nRecógela y ordena su dibujo antes\nde que se vacíe el "
      "reloj de arena.\nMueve el marco con la cruceta.\nMantén antes el botón de usar y\nluego "
      "empuja la cruceta hacia una\npieza vecina. ¡Las dos se cambian!",
      "Qui vicino c'è una pietra puzzle.\nRaccoglila e rimetti in ordine la\nsua figura prima che "
      "la clessidra\nsi svuoti. Muovi la cornice con la\ncroce. Tieni premuto prima il\ntasto per "
      "usare, poi spingi la\ncroce verso un pezzo vicino, e i\ndue si scambiano!"}},
    // 4: help: the pad (below the pad the help screen shows; each button letter is followed by
    // a comma or the line's end, so that the labels of the player's buttons can take its place)
    {3,
     37,
     15,
     {"Walk with the pad, jump with C\nPick up, drop or use with B\nLook at your bag with "
      "A\nRest with START",
      "Marche avec la croix, saute avec C\nPrends, pose ou utilise avec B\nOuvre ton sac avec "
      "A\nPause avec START",
      "Laufe mit dem Kreuz, springe mit C\nNimm, lege oder benutze mit B\nTasche ansehen mit "
      "A\nPause mit START",
      "Camina con la cruceta, salta con C\nToma, deja o usa con B\nMira tu bolsa con A\nPausa "
      "con START",
      "Cammina con la croce, salta con C\nPrendi, posa o usa con B\nGuarda la borsa con "
      "A\nPausa con START"}},
    // 5: the pantry key opens the kitchen's pantry
    {4,
     36,
     10,
     {"Click! The pantry opens.", "Clic! La réserve s'ouvre.", "Klick! Die Kammer geht auf.",
      "¡Clic! La despensa se abre.", "Clic! La dispensa si apre."}},
    // 6: all the stars are found, and the last hall's guard lets the hero by to the tower (from
    // row 5: with the tower's rules its nine lines end above the status bar)
    {3,
     37,
     5,
     {"Every star is back in the sky!\nThe valley shines again, and\nthe last hall's guard lets "
      "you\nby. Well done, Ovoro!",
      "Toutes les étoiles sont au ciel!\nLa vallée brille à nouveau, et\nle garde de la "
      "dernière salle\nte laisse passer. Bravo, Ovoro!",
      "Alle Sterne sind am Himmel!\nDas Tal leuchtet wieder, und\nder Wächter der letzten "
      "Halle\nlässt dich vorbei. Gut gemacht!",
      "¡Todas las estrellas están\nen el cielo! El valle brilla,\ny el guardia de la última "
      "sala\nte deja pasar. ¡Bien hecho!",
      "Tutte le stelle sono in cielo!\nLa valle brilla di nuovo, e la\nguardia dell'ultima "
      "sala ti\nlascia passare. Bravo, Ovoro!"},
     &kTowerRules},
    // 7: the board of the dark room, without its candle (object 34) held out
    {3,
     37,
     8,
     {"Too dark to make anything out.\nHold a candle out to see.",
      "Trop sombre pour y voir. Tiens\nune bougie devant toi.",
      "Zu dunkel, um etwas zu sehen.\nHalte eine Kerze vor dich.",
      "Demasiado oscuro para ver.\nLleva una vela por delante.",
      "Troppo buio per vedere.\nTieni avanti una candela."}},
    // 8: the scroll in the burrow: how a key opens its gate, that the bag gives back first what
    // went in first (so the scroll itself is put down again), and how an arch is passed
    {3,
     37,
     5,
     {"Drop the key by the gate to\nopen it. What you took first\ndrops first, so put this\n"
      "scroll down again. Press Up\nat an arch or an open gate to\ngo through it. Through the\n"
      "gate, a board names five games.",
      "Pose la clé près de la grille\npour l'ouvrir. Le premier pris\ntombe le premier, alors "
      "repose\nce parchemin. Pousse en haut\nsous une arche ou une grille\npour passer. Derrière, "
      "un\npanneau parle de cinq jeux.",
      "Lege den Schlüssel ans Tor,\num es zu öffnen. Was du zuerst\nnahmst, fällt zuerst, "
      "also leg\ndiese Rolle wieder ab. Nach\noben gehst du durch einen Bogen\noder ein offenes "
      "Tor. Dahinter\nnennt ein Schild fünf Spiele.",
      "Deja la llave junto a la\nverja para abrirla. Lo que\ntomaste primero cae primero,\n"
      "así que deja este pergamino.\nPulsa arriba en un arco o una\nverja abierta para cruzarla.\n"
      "Tras ella, un cartel de juegos.",
      "Posa la chiave vicino al\ncancello per aprirlo. Quel che\nhai preso prima cade prima,\n"
      "quindi posa questa pergamena.\nPremi su a un arco o a un\ncancello aperto per passare.\n"
      "Oltre, un cartello di giochi."}},
    // 9: the board of the dark room once its pot has gone quiet
    {3,
     37,
     8,
     {"The pot has gone quiet. The\nway on leads down, to an old\nmachine.",
      "La marmite s'est calmée. La\nroute descend vers une vieille\nmachine.",
      "Der Topf ist still. Der Weg\nführt hinab zu einer alten\nMaschine.",
      "La olla ya calla. El camino\nbaja hacia una vieja máquina.",
      "La pentola tace. La strada\nscende verso una vecchia\nmacchina."}},
    // 10: the empty slot of the bag
    {0, 0, 0, {"nothing", "rien", "nichts", "nada", "niente"}},
    // 11: the old machine runs and opens its door
    {3,
     37,
     8,
     {"The machine whirs, and the\ndoor slides open!", "La machine ronronne et la\nporte s'ouvre!",
      "Die Maschine surrt, und die\nTür geht auf!", "¡La máquina zumba y la\npuerta se abre!",
      "La macchina ronza e la porta\nsi apre!"}},
    // 12: the last hall's guard sends the hero back while stars are still missing (from row 5,
    // as screen 6)
    {3,
     37,
     5,
     {"The guard bars the way to the\ntower. Bring every star home\nfirst! Each star you take "
      "shows\nhow many are still missing.",
      "Le garde barre la route de la\ntour. Rapporte d'abord chaque\nétoile! Chaque étoile "
      "prise\nmontre combien il en manque.",
      "Der Wächter versperrt den Weg\nzum Turm. Bring erst jeden\nStern heim! Jeder Stern "
      "zeigt,\nwie viele noch fehlen.",
      "El guardia cierra el paso a la\ntorre. ¡Trae antes cada\nestrella! Cada una que "
      "tomas\nmuestra cuántas faltan.",
      "La guardia sbarra la via per\nla torre. Riporta prima ogni\nstella! Ogni stella "
      "presa\nmostra quante ne mancano."},
     &kTowerRules},
    // 13: the language menu's rows (each language in its own words), 16 lines apart from cell
    // row 13 on, where the bar sliding down from sprite line 245 underlines them
    {7,
     21,
     13,
     {"English\nFrançais\nDeutsch\nCastellano\nItaliano",
      "English\nFrançais\nDeutsch\nCastellano\nItaliano",
      "English\nFrançais\nDeutsch\nCastellano\nItaliano",
      "English\nFrançais\nDeutsch\nCastellano\nItaliano",
      "English\nFrançais\nDeutsch\nCastellano\nItaliano"}},
    // 14: the code menu's rows
    {8,
     32,
     8,
     {"Swap puzzle\nSwap puzzle two\nThe sea\nThe minecart\nArchery\nThe tower\nWatch the show",
      "Swap puzzle\nSwap puzzle two\nThe sea\nThe minecart\nArchery\nThe tower\nWatch the show",
      "Swap puzzle\nSwap puzzle two\nThe sea\nThe minecart\nArchery\nThe tower\nWatch the show",
      "Swap puzzle\nSwap puzzle two\nThe sea\nThe minecart\nArchery\nThe tower\nWatch the show",
      "Swap puzzle\nSwap puzzle two\nThe sea\nThe minecart\nArchery\nThe tower\nWatch the show"}},
    // 15..18: the attract pages
    {4,
     36,
     16,
     {"Ovoro gathers the stars\nof the valley.", "Ovoro rassemble les étoiles\nde la vallée.",
      "Ovoro sammelt die Sterne\ndes Tals.", "Ovoro reúne las estrellas\ndel valle.",
      "Ovoro raccoglie le stelle\ndella valle."}},
    {4,
     36,
     16,
     {"Keys open the gates\nof the old places.", "Les clés ouvrent les grilles\ndes vieux lieux.",
      "Schlüssel öffnen die Tore\nder alten Orte.",
      "Las llaves abren las verjas\nde los lugares viejos.",
      "Le chiavi aprono i cancelli\ndei vecchi luoghi."}},
    {4,
     36,
     16,
     {"Mind the thorns and the\ncreatures of the wild.",
      "Attention aux ronces et aux\nbêtes sauvages.", "Hüte dich vor Dornen und\nwilden Tieren.",
      "Cuidado con las espinas y\nlas bestias salvajes.",
      "Attento alle spine e alle\nbestie selvatiche."}},
    {4,
     36,
     16,
     {"Start a new game to begin\nthe journey.", "Lance une partie pour\ncommencer le voyage.",
      "Starte ein Spiel, um die\nReise zu beginnen.", "Empieza una partida para\niniciar el viaje.",
      "Inizia una partita per\ncominciare il viaggio."}},
    // 19: the kitchen's board: where the five little games are found, and the sea's way up and
    // out, which a player sinking in its trench needs before he is there (its first line is short
    // enough to pass between the stars in the corners; ten lines fill the screen above the
    // status bar)
    {3,
     37,
     3,
     {"Five games hide in the land.\nA cart, down the gorges. A puzzle\n"
      "stone, in the old stones. The sea,\nup the meadow's steps, east over\n"
      "the clouds. Ride its bubbles up to\nthe flag. A target in the sandy\n"
      "ruins, once the archer's feather\nlies by the column. The tower,\n"
      "past the last hall's guard, once\nevery star is home.",
      "Cinq jeux se cachent ici.\nUn chariot, au bas des gorges. Un\n"
      "puzzle, dans les vieilles pierres.\nLa mer, par les marches du pré, à\n"
      "l'est sur les nuages. Là, monte\nsur ses bulles jusqu'au drapeau!\n"
      "Une cible aux ruines, avec la\nplume d'archer près de la colonne.\n"
      "La tour, après la dernière salle,\nquand chaque étoile est rentrée.",
      "Fünf Spiele gibt es hier.\nEin Wagen in der Schlucht. Ein\n"
      "Puzzle bei den alten Steinen. Das\nMeer, die Stufen der Wiese hinauf\n"
      "und ostwärts über den Wolken. Dort\nauf den Blasen hinauf zur Fahne!\n"
      "Eine Zielscheibe in den Ruinen,\nliegt die Pfeilfeder an der Säule.\n"
      "Der Turm hinter der letzten Halle,\nist jeder Stern daheim.",
      "Cinco juegos hay por aquí.\nUn carro, en las gargantas. Un\n"
      "puzle, en las piedras viejas. El\nmar, por los escalones del prado y\n"
      "al este sobre las nubes. ¡Sube en\nsus burbujas hasta la bandera! Una\n"
      "diana en las ruinas, con la pluma\nde arquero junto a la columna. La\n"
      "torre, tras la última sala, con\ncada estrella en casa.",
      "Cinque giochi sono nascosti.\nUn carrello, in fondo alle gole.\n"
      "Un puzzle, tra le vecchie pietre.\nIl mare, sui gradini del prato e a\n"
      "est sopra le nuvole. Sali sulle\nsue bolle fino alla bandiera! Un\n"
      "bersaglio tra le rovine, con la\npiuma d'arciere accanto alla\n"
      "colonna. La torre, oltre l'ultima\nsala, con ogni stella a casa."}},
    // 20: the dark room's pot, given what it wants
    {3,
     37,
     8,
     {"The pot hisses and steams.\nSomething tumbles out!",
      "La marmite siffle et fume.\nQuelque chose en tombe!",
      "Der Topf zischt und dampft.\nEtwas fällt heraus!",
      "¡La olla silba y humea!\n¡Algo cae de ella!",
      "La pentola fischia e fuma.\nNe cade fuori qualcosa!"}},
    // 21: the board by the old machine's door, while it is shut
    {3,
     37,
     8,
     {"An old machine once opened the\ndoor. Set its two lost parts\ndown beside the door!",
      "Une vieille machine ouvrait la\nporte. Pose ses deux pièces\nperdues près de la porte!",
      "Eine alte Maschine öffnete die\nTür. Leg ihre zwei verlorenen\nTeile neben die Tür!",
      "Una vieja máquina abría la\npuerta. ¡Deja sus dos piezas\nperdidas junto a la puerta!",
      "Una vecchia macchina apriva la\nporta. Posa le sue due parti\nperse accanto alla porta!"}},
    // 22: the same board once the door is open
    {3,
     37,
     8,
     {"The machine is at rest. The\nopen door leads on.",
      "La machine s'est tue. La porte\nouverte mène plus loin.",
      "Die Maschine ruht. Die offene\nTür führt weiter.",
      "La máquina descansa. La puerta\nabierta lleva más allá.",
      "La macchina riposa. La porta\naperta conduce oltre."}},
};

// Names of the objects' kinds (shown in the bag), one line each.
const std::array<const char*, 5> kObjectNames[] = {
    {"a brass key", "une clé de laiton", "ein Messingschlüssel", "una llave de latón",
     "una chiave d'ottone"},
    {"a clay pot", "un pot d'argile", "ein Tontopf", "una olla de barro", "un vaso d'argilla"},
    {"a red apple", "une pomme rouge", "ein roter Apfel", "una manzana roja", "una mela rossa"},
    {"a little bell", "une clochette", "ein Glöckchen", "una campanilla", "un campanello"},
    {"a blue gem", "une gemme bleue", "ein blauer Stein", "una gema azul", "una gemma blu"},
    {"a spotted mushroom", "un champignon", "ein Pilz", "una seta", "un fungo"},
    {"an old scroll", "un vieux parchemin", "eine alte Rolle", "un pergamino viejo",
     "una vecchia pergamena"},
    {"a boot", "une botte", "ein Stiefel", "una bota", "uno stivale"},
    {"a feather", "une plume", "eine Feder", "una pluma", "una piuma"},
    {"a sea shell", "un coquillage", "eine Muschel", "una concha", "una conchiglia"},
    {"a bottle", "une bouteille", "eine Flasche", "una botella", "una bottiglia"},
    {"a gold coin", "une pièce d'or", "eine Goldmünze", "una moneda de oro", "una moneta d'oro"},
    // kind 20 alone: the feather that wakes the sandy ruins' target
    {"an archer's feather", "une plume d'archer", "eine Pfeilfeder", "una pluma de arquero",
     "una piuma d'arciere"},
};
// The names without the colour or the stuff of the first twelve kinds' own pictures (the key,
// the pot, the apple, the gem and the coin), for the later kinds, whose pictures show the same
// things in other colours (sprites.cpp).
const std::array<const char*, 5> kRecolouredNames[] = {
    {"a key", "une clé", "ein Schlüssel", "una llave", "una chiave"},
    {"a pot", "un pot", "ein Topf", "una olla", "un vaso"},
    {"an apple", "une pomme", "ein Apfel", "una manzana", "una mela"},
    {"a gem", "une gemme", "ein Edelstein", "una gema", "una gemma"},
    {"a coin", "une pièce", "eine Münze", "una moneda", "una moneta"},
};
// The kinds' names go round the first twelve names, as their pictures go round the first twelve
// pictures, but for the kinds with a picture and a name of their own (own_kinds.h) and the archer's
// feather; a name that tells a colour holds only for the first round, drawn in the picture's own
// colours. The messages hold the twelve names, the archer's feather's, the names without their
// colours, then the own kinds' names.
constexpr int kArcherFeatherKind = 20;
constexpr int kSharedNames = 12;
constexpr int kArcherFeatherName = kSharedNames;
constexpr int kRecolouredName = kSharedNames + 1;
constexpr int kOwnName = kRecolouredName + static_cast<int>(std::size(kRecolouredNames));
int nameOfKind(int kind) {
  if (kind == kArcherFeatherKind) return kArcherFeatherName;
  if (const OwnKind* own = ownKind(kind)) {
    return kOwnName + static_cast<int>(own - ownKinds().data());
  }
  const int art = kind % kSharedNames;
  static const int kColoured[] = {0, 1, 2, 4, 11};  // key, pot, apple, gem, coin
  for (int k = 0; k < 5; ++k) {
    if (kind >= kSharedNames && art == kColoured[k]) return kRecolouredName + k;
  }
  return art;
}

// Area descriptions: the places of the world, one short line each.
const std::array<const char*, 5> kPlaceNames[] = {
    {"The green meadow", "La prairie verte", "Die grüne Wiese", "El prado verde", "Il prato verde"},
    {"The windy hill", "La colline venteuse", "Der windige Hügel", "La colina ventosa",
     "La collina ventosa"},
    {"The old wood", "Le vieux bois", "Der alte Wald", "El bosque viejo", "Il vecchio bosco"},
    {"The quiet rocks", "Les rochers calmes", "Die stillen Felsen", "Las rocas tranquilas",
     "Le rocce quiete"},
    {"The lake shore", "Le bord du lac", "Das Seeufer", "La orilla del lago", "La riva del lago"},
    {"The grey castle", "Le château gris", "Die graue Burg", "El castillo gris",
     "Il castello grigio"},
    {"Above the clouds", "Au dessus des nuages", "über den Wolken", "Sobre las nubes",
     "Sopra le nuvole"},
    {"The sandy ruins", "Les ruines de sable", "Die Sandruinen", "Las ruinas de arena",
     "Le rovine di sabbia"},
    {"Ovoro's burrow", "Le terrier d'Ovoro", "Ovoros Bau", "La madriguera de Ovoro",
     "La tana di Ovoro"},
};

// The characters the screens' font can show.
bool drawable(char32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  switch (c) {
    case ' ':
    case ',':
    case '.':
    case '!':
    case '\'':
    case '?':
    case '\n':
    case '0':
    case '1':
    case '3':
    case '9':
    case U'â':
    case U'à':
    case U'ê':
    case U'è':
    case U'ô':
    case U'á':
    case U'í':
    case U'ó':
    case U'ú':
    case U'ù':
    case U'é':
    case U'Ñ':
    case U'ç':
    case U'ü':
    case U'ö':
    case U'ä':
    case U'ñ':
    case U'¡':
    case U'¿':
      return c != U'ñ';
    default:
      return false;
  }
}

// The width of the bag's item box, where an object's name is shown (columns 13..37).
constexpr int kBagNameWidth = 24;

// Lines longer than their box would wrap in the middle of a word.
bool checkWidth(std::string_view text, int width) {
  int n = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      if (n > width) {
        logMessage(kLogError, "demo data: a line is wider than its box (%d > %d): %s", n, width,
                   std::string(text).c_str());
        return false;
      }
      n = 0;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++n;
    }
  }
  return true;
}

// A box's lines are drawn two rows apart from its first row, the whole text 4 lines lower; the
// status bar covers the screen from row 24 on, so the last line's lower row is row 22 at most.
constexpr int kRowsAboveStatusBar = 23;

bool checkHeight(std::string_view text, int row) {
  int lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  if (row + 2 * lines > kRowsAboveStatusBar) {
    logMessage(kLogError, "demo data: a box's %d lines from row %d run under the status bar: %s",
               lines, row, std::string(text).c_str());
    return false;
  }
  return true;
}

bool checkText(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    char32_t c = b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra) c = b & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += 1 + extra;
    if (!drawable(c)) {
      logMessage(kLogError, "demo data: a text holds a character the font lacks: %s",
                 std::string(text).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

// The text entry numbers, shared with the modules that point at texts: 0..39 the numbered
// screens (entry n for screen n), 40..87 the objects' names by kind, 88..96 the places.
int textEntryOfScreen(int number) {
  return number;
}
int textEntryOfObjectKind(int kind) {
  return 40 + kind % 48;
}
int textEntryOfPlace(int place) {
  return 88 + place % 9;
}
int textEntryOfEmptySlot() {
  return 97;
}

namespace {

// The message each numbered screen shows (see kMessages). The game shows 1 and 3 at the old
// stones' board (before and after its figure wakes), 2 and 16 when a figure wakes, 4 and 6 at the
// kitchen's board, 5 when the pantry key opens the pantry there, 7 and 9 at the dark room's board,
// 8 when its pot is given what it wants, 10 and 12 at the board by the old machine's door, 11 when
// the machine opens it, 13 when the last hall's guard sends the hero back, 14 when every star is
// found, 15 when the first scroll is picked up, 21 after a long rest; 17 to 29 are the front end's
// pages.
int screenMessage(int number) {
  switch (number) {
    case 17:
      return 1;
    case 2:
    case 16:
      return 2;
    case 1:
    case 3:
      return 3;
    case 21:
      return 4;
    case 5:
      return 5;
    case 14:
      return 6;
    case 7:
      return 7;
    case 15:
      return 8;
    case 9:
      return 9;
    case 11:
      return 11;
    case 13:
      return 12;
    case 18:
      return 13;
    case 19:
      return 14;
    case 22:
    case 26:
      return 15;
    case 23:
    case 27:
      return 16;
    case 24:
    case 28:
      return 17;
    case 25:
    case 29:
      return 18;
    case 4:
    case 6:
      return 19;
    case 8:
      return 20;
    case 10:
      return 21;
    case 12:
      return 22;
    default:
      return 0;
  }
}

}  // namespace

namespace {

bool writeTexts(Output& out) {
  static const char* codes[5] = {"en", "fr", "de", "es", "it"};
  static const char* blocks[5] = {"070000", "072000", "074000", "076000", "078000"};
  for (int lang = 0; lang < 5; ++lang) {
    Json messages = Json::array();
    for (const Message& m : kMessages) {
      std::string text = m.text[lang];
      if (m.then != nullptr) text += std::string("\n") + (*m.then)[lang];
      if (!checkText(text)) return false;
      if (m.right != 0 && !checkWidth(text, m.right - m.left)) return false;
      if (m.right != 0 && !checkHeight(text, m.row)) return false;
      Json msg;
      if (m.right != 0) msg["header"] = {m.left, m.right, m.row};
      // a screen text ends with an empty page, so that no further box follows it
      if (m.right != 0)
        msg["pages"] = {text, ""};
      else
        msg["pages"] = {text};
      messages.push_back(std::move(msg));
    }
    int objectsAt = static_cast<int>(messages.size());
    // Each name on one line of the bag's item box, or it would wrap in the middle of a word.
    const auto addName = [&](const char* name) {
      if (!checkText(name) || !checkWidth(name, kBagNameWidth)) return false;
      messages.push_back(Json{{"pages", {name}}});
      return true;
    };
    for (const auto& names : kObjectNames) {
      if (!addName(names[lang])) return false;
    }
    for (const auto& names : kRecolouredNames) {
      if (!addName(names[lang])) return false;
    }
    for (const OwnKind& own : ownKinds()) {
      if (!addName(own.names[lang])) return false;
    }
    int placesAt = static_cast<int>(messages.size());
    for (const auto& names : kPlaceNames) {
      if (!checkText(names[lang])) return false;
      // A description starts with its row byte: row 3, a title above the inventory's slots (the
      // item texts take rows 8, 13 and 18 and their rows below).
      messages.push_back(Json{{"pages", {std::string("{03}") + names[lang]}}});
    }
    // 141 entries (see the entry numbers above); the rest show the empty text.
    Json entries = Json::array();
    for (int e = 0; e < 141; ++e) {
      int m = 0;
      if (e < 40) {
        m = screenMessage(e);
      } else if (e < 88) {
        m = objectsAt + nameOfKind(e - 40);
      } else if (e < 97) {
        m = placesAt + (e - 88);
      } else if (e == 97) {
        m = 10;
      }
      entries.push_back(m);
    }
    Json doc;
    doc["language"] = codes[lang];
    doc["block"] = blocks[lang];
    doc["entries"] = std::move(entries);
    doc["messages"] = std::move(messages);
    char path[64];
    std::snprintf(path, sizeof path, "assets/text/%s.json", codes[lang]);
    if (!out.write(path, jsonText(doc))) return false;
  }
  return true;
}

Registration reg("texts", 50, writeTexts);

}  // namespace

}  // namespace demodata
