// The program's own texts in five languages, the action names, the months of save dates, and
// the date and argument formatting of the menu.
#include "ui/texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace ui {

namespace {

using Row = std::array<std::string_view, kLanguageCount>;

// By text id: English, French, German, Spanish, Italian. The tall font draws letters, digits,
// ! " ' , . ? : / % < > - +, and é è ê à â ç ô ù ü ä ö á í ó ú ñ ¿ ¡ (other accented letters
// show as plain capitals); the small font draws capitals, digits and , . ! : / % < > - + ? ' and
// folds accented letters to capitals. The double spaces inside the footers are part of the texts.
constexpr std::array<Row, kUiTextCount> kTexts = {{
    {"Paused", "Pause", "Pause", "Pausa", "Pausa"},                                          // 0
    {"Save Game", "Sauvegarder", "Spiel speichern", "Guardar partida", "Salva partita"},     // 1
    {"Load Game", "Charger une partie", "Spiel laden", "Cargar partida", "Carica partita"},  // 2
    {"Settings", "Options", "Einstellungen", "Opciones", "Opzioni"},                         // 3
    {"Cheats", "Triches", "Cheats", "Trucos", "Trucchi"},                                    // 4
    {"Teleport", "Téléportation", "Teleport", "Teletransporte", "Teletrasporto"},            // 5
    {"Keyboard Mapping", "Touches du clavier", "Tastaturbelegung", "Controles del teclado",
     "Comandi tastiera"},  // 6
    {"Controller Mapping", "Touches de la manette", "Controllerbelegung", "Controles del mando",
     "Comandi controller"},  // 7
    {"Game Saved", "Partie sauvegardée", "Spiel gespeichert", "Partida guardada",
     "Partita salvata"},  // 8
    {"Save Failed", "Sauvegarde impossible", "Speichern fehlgeschlagen", "Error al guardar",
     "Salvataggio fallito"},  // 9
    {"Load Failed", "Chargement impossible", "Laden fehlgeschlagen", "Error al cargar",
     "Caricamento fallito"},  // 10
    {"Reserved Control", "Commande réservée", "Reservierte Taste", "Control reservado",
     "Comando riservato"},  // 11
    {"Overwrite Slot %d?", "Écraser la partie %d ?", "Platz %d überschreiben?",
     "¿Sobrescribir ranura %d?", "Sovrascrivere lo slot %d?"},  // 12
    {"Return to Title?", "Revenir au titre ?", "Zurück zum Titel?", "¿Volver al título?",
     "Tornare al titolo?"},  // 13
    {"Quit the Game?", "Quitter le jeu ?", "Spiel beenden?", "¿Salir del juego?",
     "Uscire dal gioco?"},  // 14
    {"Load Quick Save?", "Charger la sauv. rapide ?", "Quicksave laden?",
     "¿Cargar guardado rápido?", "Carica salvataggio rapido?"},  // 15
    {"Key Already in Use", "Touche déjà utilisée", "Taste schon belegt", "Tecla ya en uso",
     "Tasto già in uso"},  // 16
    {"Button in Use", "Bouton déjà utilisé", "Knopf schon belegt", "Botón en uso",
     "Pulsante in uso"},                                                                       // 17
    {"Game Stopped", "Jeu arrêté", "Spiel angehalten", "Juego detenido", "Gioco interrotto"},  // 18
    {"Watch the Demo?", "Voir la démo ?", "Demo ansehen?", "¿Ver la demo?",
     "Guardare la demo?"},  // 19
    {"Leave the Demo?", "Quitter la démo ?", "Demo verlassen?", "¿Salir de la demo?",
     "Uscire dalla demo?"},                                                            // 20
    {"Resume", "Reprendre", "Weiter", "Continuar", "Riprendi"},                        // 21
    {"Save", "Sauvegarder", "Speichern", "Guardar", "Salva"},                          // 22
    {"Load", "Charger", "Laden", "Cargar", "Carica"},                                  // 23
    {"Quit", "Quitter", "Beenden", "Salir", "Esci"},                                   // 24
    {"Fullscreen", "Plein écran", "Vollbild", "Pantalla completa", "Schermo intero"},  // 25
    {"Sound FX Volume", "Volume des effets", "Effektlautstärke", "Volumen de efectos",
     "Volume effetti"},                                                                        // 26
    {"Music Volume", "Volume musique", "Musiklautstärke", "Volumen música", "Volume musica"},  // 27
    {"CRT Filter", "Filtre CRT", "CRT-Filter", "Filtro CRT", "Filtro CRT"},                    // 28
    {"Infinite Lives", "Vies infinies", "Endlose Leben", "Vidas infinitas", "Vite infinite"},  // 29
    {"Infinite Energy", "Énergie infinie", "Endlose Energie", "Energía infinita",
     "Energia infinita"},  // 30
    {"Freeze Timers", "Chronos figés", "Timer einfrieren", "Congelar tiempos",
     "Blocca i timer"},                                                               // 31
    {"Yes", "Oui", "Ja", "Sí", "Sì"},                                                 // 32
    {"No", "Non", "Nein", "No", "No"},                                                // 33
    {"Quick Save", "Rapide", "Quicksave", "Rápido", "Rapido"},                        // 34
    {"Slot", "Partie", "Platz", "Ranura", "Slot"},                                    // 35
    {"Cancel", "Annuler", "Abbrechen", "Cancelar", "Annulla"},                        // 36
    {"Swap", "Échanger", "Tauschen", "Cambiar", "Scambia"},                           // 37
    {"OK", "OK", "OK", "Aceptar", "OK"},                                              // 38
    {"Pause Menu", "Menu de pause", "Pausenmenü", "Menú de pausa", "Menu di pausa"},  // 39
    {"Restore Defaults", "Valeurs par défaut", "Standardbelegung", "Restablecer valores",
     "Ripristina predefiniti"},                                                       // 40
    {"Move", "Déplacer", "Bewegen", "Mover", "Movimento"},                            // 41
    {"Watch Demo", "Voir la démo", "Demo ansehen", "Ver la demo", "Guarda la demo"},  // 42
    {"Watch", "Voir", "Ansehen", "Ver", "Guarda"},                                    // 43
    {"Leave", "Quitter", "Verlassen", "Salir", "Esci"},                               // 44
    {"EMPTY", "VIDE", "LEER", "VACÍA", "VUOTO"},                                      // 45
    {"UNREADABLE", "ILLISIBLE", "UNLESBAR", "ILEGIBLE", "ILLEGGIBILE"},               // 46
    {"ENTER: OK  ESC: RESUME", "ENTER: OK  ESC: REPRENDRE", "ENTER: OK  ESC: WEITER",
     "ENTER: OK  ESC: CONTINUAR", "ENTER: OK  ESC: RIPRENDI"},  // 47
    {"ENTER: OK  ESC: BACK", "ENTER: OK  ESC: RETOUR", "ENTER: OK  ESC: ZURÜCK",
     "ENTER: OK  ESC: VOLVER", "ENTER: OK  ESC: INDIETRO"},  // 48
    {"ENTER/A: SAVE  ESC/B: BACK", "ENTER/A: SAUVER  ESC/B: RETOUR",
     "ENTER/A: SPEICHERN  ESC/B: ZURÜCK", "ENTER/A: GUARDAR  ESC/B: VOLVER",
     "ENTER/A: SALVA  ESC/B: INDIETRO"},  // 49
    {"ENTER/A: LOAD  ESC/B: BACK", "ENTER/A: CHARGER  ESC/B: RETOUR",
     "ENTER/A: LADEN  ESC/B: ZURÜCK", "ENTER/A: CARGAR  ESC/B: VOLVER",
     "ENTER/A: CARICA  ESC/B: INDIETRO"},  // 50
    {"NO SAVES TO LOAD  ESC/B: BACK", "AUCUNE SAUVEGARDE  ESC/B: RETOUR",
     "KEIN SPIELSTAND  ESC/B: ZURÜCK", "NO HAY PARTIDAS  ESC/B: VOLVER",
     "NESSUNA PARTITA  ESC/B: INDIETRO"},  // 51
    {"<>: CHANGE  ENTER/A: OPEN", "<>: CHANGER  ENTER/A: OUVRIR", "<>: ÄNDERN  ENTER/A: ÖFFNEN",
     "<>: CAMBIAR  ENTER/A: ABRIR", "<>: CAMBIA  ENTER/A: APRI"},  // 52
    {"<>: CHOOSE  ENTER/A: OK", "<>: CHOISIR  ENTER/A: OK", "<>: WÄHLEN  ENTER/A: OK",
     "<>: ELEGIR  ENTER/A: OK", "<>: SCEGLI  ENTER/A: OK"},                       // 53
    {"ENTER/A: OK", "ENTER/A: OK", "ENTER/A: OK", "ENTER/A: OK", "ENTER/A: OK"},  // 54
    {"ENTER/A: CHANGE  ESC/B: BACK", "ENTER/A: CHANGER  ESC/B: RETOUR",
     "ENTER/A: ÄNDERN  ESC/B: ZURÜCK", "ENTER/A: CAMBIAR  ESC/B: VOLVER",
     "ENTER/A: CAMBIA  ESC/B: INDIETRO"},  // 55
    {"PRESS A KEY  ESC: CANCEL", "TAPEZ UNE TOUCHE  ESC: ANNULER", "TASTE DRÜCKEN  ESC: ABBRECHEN",
     "PULSA UNA TECLA  ESC: CANCELAR", "PREMI UN TASTO  ESC: ANNULLA"},  // 56
    {"PRESS A BUTTON  MENU: CANCEL", "PRESSEZ UN BOUTON  MENU: ANNULER",
     "KNOPF DRÜCKEN  MENU: ABBRECHEN", "PULSA UN BOTÓN  MENU: CANCELAR",
     "PREMI UN PULSANTE  MENU: ANNULLA"},  // 57
    {"ENTER/A: GO  ESC/B: BACK", "ENTER/A: OK  ESC/B: RETOUR", "ENTER/A: LOS  ESC/B: ZURÜCK",
     "ENTER/A: IR  ESC/B: VOLVER", "ENTER/A: OK  ESC/B: INDIETRO"},  // 58
    {"NO LIVES LOST, ARCHERY TOO", "AUCUNE VIE PERDUE, ARC COMPRIS",
     "KEIN LEBENSVERLUST, AUCH BOGEN", "VIDAS INTACTAS, ARCO INCLUIDO",
     "VITE MAI PERSE, ARCO COMPRESO"},  // 59
    {"NO DAMAGE, VORN'S TOWER TOO", "INVULNÉRABLE, MÊME CHEZ VORN", "KEIN SCHADEN, AUCH VORNS TURM",
     "SIN DAÑO, TAMBIÉN ANTE VORN", "NESSUN DANNO, ANCHE DA VORN"},  // 60
    {"PUZZLES, ARCHERY, OXYGEN", "ÉNIGMES, TIR À L'ARC, OXYGÈNE", "RÄTSEL, BOGEN, SAUERSTOFF",
     "PUZLES, ARCO, OXÍGENO", "ENIGMI, ARCO, OSSIGENO"},  // 61
    {"TO A MAIN AREA, SAFELY", "VERS UNE ZONE CLÉ, SANS RISQUE", "IN EIN HAUPTGEBIET, SICHER",
     "A UNA ZONA CLAVE, SIN RIESGO", "IN UNA ZONA CHIAVE, AL SICURO"},  // 62
    {"ITS SAVE WILL BE REPLACED.", "SA SAUVEGARDE SERA REMPLACÉE.", "SEIN SPIELSTAND WIRD ERSETZT.",
     "SU PARTIDA SERÁ REEMPLAZADA.", "LA PARTITA SARÀ SOSTITUITA."},  // 63
    {"UNSAVED PLAY WILL BE LOST.", "LE JEU NON SAUVÉ SERA PERDU.", "UNGESICHERTES GEHT VERLOREN.",
     "LO NO GUARDADO SE PERDERÁ.", "PERDERAI I DATI NON SALVATI."},  // 64
    {"THE PROGRAM WILL CLOSE.", "LE PROGRAMME VA SE FERMER.", "DAS PROGRAMM WIRD BEENDET.",
     "EL PROGRAMA SE CERRARÁ.", "IL PROGRAMMA SI CHIUDERÀ."},  // 65
    {"FIXED", "FIXE", "FEST", "FIJO", "FISSO"},                // 66
    {"D-PAD / LEFT STICK", "CROIX / STICK GAUCHE", "D-PAD / LINKER STICK",
     "CRUCETA / STICK IZQUIERDO", "CROCE / STICK SINISTRO"},  // 67
    {"PRESS A KEY", "TAPEZ UNE TOUCHE", "TASTE DRÜCKEN", "PULSA UNA TECLA",
     "PREMI UN TASTO"},  // 68
    {"PRESS A BUTTON", "PRESSEZ UN BOUTON", "KNOPF DRÜCKEN", "PULSA UN BOTÓN",
     "PREMI UN PULSANTE"},  // 69
    {"%s IS USED BY THE MENU.", "%s SERT AU MENU.", "%s GEHÖRT ZUM MENÜ.", "%s LO USA EL MENÚ.",
     "%s È USATO DAL MENU."},  // 70
    {"THAT BUTTON IS USED BY THE MENU.", "CE BOUTON SERT AU MENU.", "DIESER KNOPF GEHÖRT ZUM MENÜ.",
     "ESE BOTÓN LO USA EL MENÚ.", "QUEL PULSANTE È DEL MENU."},  // 71
    {"PLEASE CHOOSE ANOTHER KEY.", "CHOISISSEZ UNE AUTRE TOUCHE.", "BITTE ANDERE TASTE WÄHLEN.",
     "ELIGE OTRA TECLA, POR FAVOR.", "SCEGLI UN ALTRO TASTO."},  // 72
    {"PLEASE CHOOSE ANOTHER BUTTON.", "CHOISISSEZ UN AUTRE BOUTON.", "BITTE ANDEREN KNOPF WÄHLEN.",
     "ELIGE OTRO BOTÓN, POR FAVOR.", "SCEGLI UN ALTRO PULSANTE."},  // 73
    {"%s IS ASSIGNED TO %s.", "%s SERT À %s.", "%s GEHÖRT ZU %s.", "%s SE USA PARA %s.",
     "%s È ASSEGNATO A %s."},  // 74
    {"SWAP IT WITH %s?", "ÉCHANGER AVEC %s ?", "MIT %s TAUSCHEN?", "CAMBIAR CON %s?",
     "SCAMBIARLO CON %s?"},  // 75
    {"COULD NOT WRITE THE SAVE.", "IMPOSSIBLE D'ENREGISTRER.", "SPIELSTAND NICHT GESCHRIEBEN.",
     "NO SE PUDO GUARDAR LA PARTIDA.", "IMPOSSIBILE SCRIVERE I DATI."},  // 76
    {"PLEASE TRY ANOTHER SLOT.", "ESSAYEZ UN AUTRE EMPLACEMENT.", "BITTE ANDEREN PLATZ WÄHLEN.",
     "PRUEBA OTRA RANURA.", "PROVA UN ALTRO SLOT."},  // 77
    {"THERE IS NO SAVE HERE.", "AUCUNE SAUVEGARDE ICI.", "HIER IST KEIN SPIELSTAND.",
     "AQUÍ NO HAY NINGUNA PARTIDA.", "NESSUN SALVATAGGIO QUI."},  // 78
    {"THIS SAVE COULD NOT BE READ.", "SAUVEGARDE ILLISIBLE.", "SPIELSTAND NICHT LESBAR.",
     "NO SE PUDO LEER ESTA PARTIDA.", "SALVATAGGIO NON LEGGIBILE."},  // 79
    {"THIS SAVE IS OF ANOTHER VERSION.", "PARTIE D'UNE AUTRE VERSION.",
     "SPIELSTAND ANDERER VERSION.", "PARTIDA DE OTRA VERSIÓN.",
     "PARTITA DI UN'ALTRA VERSIONE."},  // 80
    {"ITS AREA IS NOT IN THIS WORLD.", "SA ZONE N'EXISTE PAS ICI.",
     "SEIN GEBIET FEHLT IN DER WELT.", "SU ZONA NO ESTÁ EN ESTE MUNDO.",
     "LA SUA ZONA NON ESISTE QUI."},  // 81
    {"QUICK SAVED", "SAUVEGARDÉ", "SCHNELL GESPEICHERT", "PARTIDA GUARDADA",
     "PARTITA SALVATA"},  // 82
    {"CANNOT SAVE NOW", "SAUVEGARDE IMPOSSIBLE", "JETZT NICHT SPEICHERBAR", "NO SE PUEDE GUARDAR",
     "ORA NON SI PUÒ SALVARE"},  // 83
    {"NO QUICK SAVE YET", "AUCUNE SAUVEGARDE RAPIDE", "NOCH KEIN QUICKSAVE", "SIN GUARDADO RÁPIDO",
     "NESSUN SALVATAGGIO RAPIDO"},  // 84
    {"SCREENSHOT SAVED", "CAPTURE ENREGISTRÉE", "SCREENSHOT GESPEICHERT", "CAPTURA GUARDADA",
     "SCREENSHOT SALVATO"},  // 85
    {"SCREENSHOT FAILED", "ÉCHEC DE LA CAPTURE", "SCREENSHOT FEHLGESCHLAGEN", "ERROR EN LA CAPTURA",
     "SCREENSHOT NON RIUSCITO"},  // 86
    {"TELEPORT FAILED", "TÉLÉPORTATION RATÉE", "TELEPORT FEHLGESCHLAGEN",
     "ERROR AL TELETRANSPORTAR", "TELETRASPORTO FALLITO"},  // 87
    {"PLAY WENT BACK A MOMENT.", "RETOUR UN INSTANT EN ARRIÈRE.", "DAS SPIEL GING KURZ ZURÜCK.",
     "EL JUEGO VOLVIÓ UN POCO ATRÁS.", "RIPRESO DA UN ATTIMO PRIMA."},  // 88
    {"BACK TO THE TITLE.", "RETOUR AU TITRE.", "ZURÜCK ZUM TITEL.", "VUELTA AL TÍTULO.",
     "RITORNO AL TITOLO."},  // 89
    {"DETAILS IN ERRORS.LOG", "DÉTAILS DANS ERRORS.LOG", "DETAILS IN ERRORS.LOG",
     "DETALLES EN ERRORS.LOG", "DETTAGLI IN ERRORS.LOG"},  // 90
    {"<>: SPEED  START: PLAY  ESC: LEAVE", "<>: VITESSE  START: JOUER  ESC: FIN",
     "<>: TEMPO  START: SPIELEN  ESC: ENDE", "<>: VELOC.  START: JUGAR  ESC: SALIR",
     "<>: VELOCITÀ  START: GIOCA  ESC: VIA"},  // 91
    {"DEMO SPEED %s", "VITESSE DE LA DÉMO %s", "DEMO-TEMPO %s", "VELOCIDAD DE LA DEMO %s",
     "VELOCITÀ DEMO %s"},  // 92
    {"YOUR GAME NOW: PLAY ON!", "À VOUS DE JOUER MAINTENANT !", "JETZT SPIELST DU: LOS!",
     "TU PARTIDA AHORA: A JUGAR!", "ORA TOCCA A TE: GIOCA!"},  // 93
    {"THE DEMO PLAYS IN ENGLISH.", "LA DÉMO EST EN ANGLAIS.", "DIE DEMO LÄUFT AUF ENGLISCH.",
     "LA DEMO SE JUEGA EN INGLÉS.", "LA DEMO È IN INGLESE."},  // 94
}};

// By app::Action number.
constexpr std::array<Row, kActionNameCount> kActionNames = {{
    {"Move Left", "Aller à gauche", "Nach links", "Izquierda", "Sinistra"},
    {"Move Right", "Aller à droite", "Nach rechts", "Derecha", "Destra"},
    {"Move Up", "Monter", "Nach oben", "Arriba", "Su"},
    {"Move Down", "Descendre", "Nach unten", "Abajo", "Giù"},
    {"Jump", "Sauter", "Springen", "Saltar", "Salta"},
    {"Inventory", "Inventaire", "Inventar", "Inventario", "Inventario"},
    {"Use / Drop", "Utiliser/Poser", "Nutzen / Ablegen", "Usar / Soltar", "Usa / Lascia"},
    {"Start", "Start", "Start", "Start", "Start"},
    {"Quick Save", "Sauv. rapide", "Schnellspeichern", "Guardado rápido", "Salv. rapido"},
    {"Quick Load", "Charg. rapide", "Schnellladen", "Carga rápida", "Caric. rapido"},
    {"Screenshot", "Capture écran", "Screenshot", "Captura", "Screenshot"},
}};

// Each language's twelve three-letter month names are packed into one 36-byte string of plain
// capitals. monthName slices bytes 3 * index to 3 * index + 2, so month 7 in language 1 starts at
// byte 21 and gives "AOU". Every string must keep exactly 36 single-byte characters, or the slices
// shift.
constexpr std::array<const char*, kLanguageCount> kMonths = {
    "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC", "JANFEVMARAVRMAIJUNJULAOUSEPOCTNOVDEC",
    "JANFEBMRZAPRMAIJUNJULAUGSEPOKTNOVDEZ", "ENEFEBMARABRMAYJUNJULAGOSEPOCTNOVDIC",
    "GENFEBMARAPRMAGGIULUGAGOSETOTTNOVDIC"};

// The row's text in the language; a language outside 0 to 4 reads as English.
std::string_view inLanguage(const Row& row, int language) {
  // std::array's operator[] does not check its index, so the range test comes first. A language of
  // -1 or 7 both read row 0, English.
  return row[language >= 0 && language < kLanguageCount ? size_t(language) : 0];
}

// Texts 34 "Quick Save" and 35 "Slot".
constexpr int kTextQuickSave = 34;
// Both ids are row numbers in kTexts, so inserting or removing a row before 35 means changing them
// too.
constexpr int kTextSlot = 35;

}  // namespace

// Checking the id before the size_t cast keeps a negative id from wrapping to a huge index. The
// returned view points into the constant table and stays valid for the whole run.
std::string_view uiText(int id, int language) {
  // An out-of-range id returns a default string_view: size 0 and no data.
  if (id < 0 || id >= kUiTextCount) return {};
  return inLanguage(kTexts[size_t(id)], language);
}

// Works like uiText over the 11 action names, in app::Action order, so row 0 is "Move Left".
std::string_view actionName(int action, int language) {
  if (action < 0 || action >= kActionNameCount) return {};
  return inLanguage(kActionNames[size_t(action)], language);
}

// The double modulo maps any int into 0 to 11 (tm_mon counts January as 0). For example, -1
// becomes (-1 + 12) % 12 = 11, December, and 13 becomes 1, February.
std::string_view monthName(int month, int language) {
  const int index = ((month % 12) + 12) % 12;
  // The language is clamped here instead of through inLanguage because kMonths holds plain C
  // strings, not Row entries.
  const int row = language >= 0 && language < kLanguageCount ? language : 0;
  // The three bytes are not followed by a terminating zero inside the view, so callers must use
  // its size. formatSlotDate does this through %.*s.
  return std::string_view(kMonths[size_t(row)] + 3 * index, 3);
}

// Slot 0 is the quick save and gets text 34 alone. Any other number, negative ones included, gets
// text 35, a space and the number; slot 3 in German gives "Platz" followed by " 3".
ShortText slotName(int slot, int language) {
  if (slot == 0) return ShortText(uiText(kTextQuickSave, language));
  ShortText name(uiText(kTextSlot, language));
  name.append(' ').appendNumber(slot);
  return name;
}

ShortText savedLine(int slot, std::string_view date, int language) {
  // For example, slot 0 in English with the date "05 MAR 2025 09:07" gives "Quick Save   05 MAR
  // 2025 09:07". An empty date leaves the three trailing spaces.
  ShortText line = slotName(slot, language);
  line.append("   ").append(date);
  return line;
}

ShortText formatSlotDate(int64_t seconds, int language) {
  // A stored time of 0 or less counts as no date, so the slot shows none.
  if (seconds <= 0) return {};
  // The saved time comes from the save file: a value the C library cannot convert (far beyond
  // any year it can hold) gives nothing to show, like 0.
  const auto time = static_cast<std::time_t>(seconds);
  // Where time_t is narrower than 64 bits, the cast changes a value that does not fit, and
  // converting back exposes the change. With a 64-bit time_t this always passes, and localtime_r's
  // failure below catches the years beyond int.
  if (static_cast<int64_t>(time) != seconds) return {};
  std::tm local{};
  // localtime_r fills the caller's local tm instead of a shared static one, and returns null when
  // the date cannot be represented.
  if (localtime_r(&time, &local) == nullptr) return {};
  const std::string_view month = monthName(local.tm_mon, language);
  char buffer[32];
  // The year is widened to long long before adding 1900, so a tm_year near INT_MAX cannot
  // overflow. For 5 March 2025 at 09:07 in English the buffer gets "05 MAR 2025 09:07", 17 bytes
  // plus the terminator.
  const int n =
      std::snprintf(buffer, sizeof buffer, "%02d %.*s %04lld %02d:%02d", local.tm_mday,
                    static_cast<int>(month.size()), month.data(),
                    static_cast<long long>(local.tm_year) + 1900, local.tm_hour, local.tm_min);
  // snprintf returns the length it would have written, or a negative value on failure. The length
  // is clamped to the 31 bytes actually stored, and a failure gives the empty text.
  return ShortText(std::string_view(buffer, n > 0 ? std::min(size_t(n), sizeof buffer - 1) : 0));
}

ShortText formatText(std::string_view format, std::string_view a, std::string_view b) {
  // The menu's formats take only %s (and %% for a percent sign): each %s takes the next
  // argument, a then b, as printf would; any other % sequence stays as it is. The result is
  // cut at 159 bytes, as the 160-byte buffer it was printed into.
  ShortText result;
  // next counts the %s sequences used so far, so a third or later %s inserts nothing.
  int next = 0;
  // The loop stops as soon as the result holds ShortText::kMax bytes, so the rest of the format is
  // dropped.
  for (size_t i = 0; i < format.size() && result.size() < ShortText::kMax; ++i) {
    // A '%' that is the last byte has nothing after it and is copied as it is, so "100%" stays
    // "100%".
    if (format[i] == '%' && i + 1 < format.size()) {
      // For example, text 74 in English with a = "SPACE" and b = "JUMP" gives "SPACE IS ASSIGNED
      // TO JUMP.".
      if (format[i + 1] == 's') {
        result.append(next == 0 ? a : next == 1 ? b : std::string_view());
        ++next;
        ++i;
        continue;
      }
      // "%%" gives one '%'. Other sequences fall through: "%d" copies the '%' now and the 'd' on
      // the next pass, so "Overwrite Slot %d?" comes back unchanged.
      if (format[i + 1] == '%') {
        result.append('%');
        ++i;
        continue;
      }
    }
    // Bytes are copied one at a time, so the multi-byte UTF-8 letters of the texts, such as é,
    // pass through unchanged.
    result.append(format[i]);
  }
  return result;
}

}  // namespace ui
