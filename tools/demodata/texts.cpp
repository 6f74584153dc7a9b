// assets/text/{en,fr,de,es,it}.json: the texts of the text screens in five languages, written for
// this data set. Only characters the screens' font has are used (letters, the accented letters
// of the font, space , . ! ' ? ¡ ¿ and the digits 0, 1, 3 and 9); the generator refuses others.
#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.h"
#include "generator.h"
#include "json_text.h"
#include "texts.h"

namespace demodata {

namespace {

using Json = nlohmann::ordered_json;

struct Message {
  int left, right, row;             // the text box: columns and first row (0 0 0: no box header)
  std::array<const char*, 5> text;  // en, fr, de, es, it; lines separated by '\n'
};

// Texts shown on the numbered screens (one box each).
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
    // 2, 3: kept free
    {4, 36, 10, {"", "", "", "", ""}},
    {4, 36, 10, {"", "", "", "", ""}},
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
    // 5: a door opens
    {4,
     36,
     10,
     {"Click! The gate swings open.", "Clic! La grille s'ouvre.", "Klick! Das Tor geht auf.",
      "¡Clic! La verja se abre.", "Clic! Il cancello si apre."}},
    // 6: all the stars are found
    {3,
     37,
     8,
     {"Every star is back in the sky!\nThe valley shines again.\nWell done, Ovoro!",
      "Toutes les étoiles sont au ciel!\nLa vallée brille à nouveau.\nBravo, Ovoro!",
      "Alle Sterne sind am Himmel!\nDas Tal leuchtet wieder.\nGut gemacht, Ovoro!",
      "¡Todas las estrellas están\nen el cielo! El valle brilla.\n¡Bien hecho, Ovoro!",
      "Tutte le stelle sono in cielo!\nLa valle brilla di nuovo.\nBravo, Ovoro!"}},
    // 7: a hint about the shelf
    {3,
     37,
     8,
     {"Something glints on the high\nshelf. Jump up the steps!",
      "Quelque chose brille sur\nl'étagère. Saute sur les marches!",
      "Auf dem Brett oben glitzert\netwas. Spring die Stufen hoch!",
      "Algo brilla en el estante\nalto. ¡Salta por los escalones!",
      "Qualcosa brilla sulla mensola.\nSalta sui gradini!"}},
    // 8: a hint about the key
    {3,
     37,
     8,
     {"Drop the key by the gate\nwith B to open it.",
      "Pose la clé près de la grille\navec B pour l'ouvrir.",
      "Lege den Schlüssel mit B ans\nTor, um es zu öffnen.",
      "Deja la llave junto a la\nverja con B para abrirla.",
      "Posa la chiave vicino al\ncancello con B per aprirlo."}},
    // 9: the game is over
    {4,
     36,
     10,
     {"The journey ends here.", "Le voyage s'arrête ici.", "Die Reise endet hier.",
      "El viaje termina aquí.", "Il viaggio finisce qui."}},
    // 10: the empty slot of the bag
    {0, 0, 0, {"nothing", "rien", "nichts", "nada", "niente"}},
    // 11: rain
    {3,
     37,
     8,
     {"Rain! Ovoro squints and\nhurries on.", "La pluie! Ovoro plisse les\nyeux et se dépêche.",
      "Regen! Ovoro kneift die Augen\nzu und eilt weiter.",
      "¡Lluvia! Ovoro entorna los\nojos y se da prisa.",
      "Pioggia! Ovoro strizza gli\nocchi e si affretta."}},
    // 12: a sub-game begins
    {4,
     36,
     10,
     {"A little game! Good luck.", "Un petit jeu! Bonne chance.", "Ein kleines Spiel! Viel Glück.",
      "¡Un juego corto! Suerte.", "Un piccolo gioco! Buona fortuna."}},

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
     {"Press START to begin\nthe journey.", "Appuie sur START pour\ncommencer le voyage.",
      "Drücke START, um die\nReise zu beginnen.", "Pulsa START para empezar\nel viaje.",
      "Premi START per iniziare\nil viaggio."}},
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
    {"a lantern", "une lanterne", "eine Laterne", "un farol", "una lanterna"},
    {"a feather", "une plume", "eine Feder", "una pluma", "una piuma"},
    {"a sea shell", "un coquillage", "eine Muschel", "una concha", "una conchiglia"},
    {"a bottle", "une bouteille", "eine Flasche", "una botella", "una bottiglia"},
    {"a gold coin", "une pièce d'or", "eine Goldmünze", "una moneda de oro", "una moneta d'oro"},
};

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

// The message each numbered screen shows (see kMessages).
int screenMessage(int number) {
  switch (number) {
    case 1:
    case 17:
      return 1;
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
    case 21:
      return 4;
    case 5:
    case 16:
      return 5;
    case 14:
      return 6;
    case 12:
    case 7:
      return 7;
    case 8:
    case 15:
      return 8;
    case 9:
      return 9;
    case 11:
      return 11;
    case 13:
      return 12;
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
      if (!checkText(m.text[lang])) return false;
      if (m.right != 0 && !checkWidth(m.text[lang], m.right - m.left)) return false;
      Json msg;
      if (m.right != 0) msg["header"] = {m.left, m.right, m.row};
      // a screen text ends with an empty page, so that no further box follows it
      if (m.right != 0)
        msg["pages"] = {m.text[lang], ""};
      else
        msg["pages"] = {m.text[lang]};
      messages.push_back(std::move(msg));
    }
    int objectsAt = static_cast<int>(messages.size());
    for (const auto& names : kObjectNames) {
      if (!checkText(names[lang])) return false;
      messages.push_back(Json{{"pages", {names[lang]}}});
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
        m = objectsAt + (e - 40) % static_cast<int>(std::size(kObjectNames));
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
