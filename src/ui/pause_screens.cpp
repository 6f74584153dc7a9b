// The pause menu's screens drawn over the dimmed, frozen game picture in the console game's own
// look: a parchment panel with a title, a rule and a footer, list rows with the selection bar,
// values at the right, the save slots with their thumbnails and dates, the volume gauges, the
// key and button mappings, the confirmations and the messages. Nothing here changes the menu.
// Every text is drawn from where it lies (the program's constants, the menu's own strings) or
// composed in a short text on the stack, so that drawing a screen takes nothing from the heap.
#include "ui/pause_screens.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/controls.h"
#include "ui/draw.h"
#include "ui/pause_menu.h"
#include "ui/texts.h"

namespace ui {

namespace {

// Panel widths in cells; every row is 16 pixels high.
constexpr int kMainCells = 30;
constexpr int kCheatsCells = 34;
constexpr int kTeleportCells = 32;
constexpr int kSlotsCells = 38;
constexpr int kSettingsCells = 36;
constexpr int kMappingCells = 38;
constexpr int kConfirmCells = 34;
constexpr int kMessageCells = 34;
constexpr int kRowHeight = 16;
constexpr int kDialogHeight = 48;  // the confirm and message screens' content
constexpr int kSettingsHeight = 96;
constexpr int kMenuDim = 150;  // how dark the game picture behind the menu gets
// The panel stands in the 184 pixels above the status bar's height.
constexpr int kPanelArea = 184;

// The confirm screen's two choices, 96 pixels each with 16 between them; the message's OK.
constexpr int kChoiceWidth = 96;
constexpr int kChoicesWidth = 208;
constexpr int kOkWidth = 64;
constexpr int kLine2Offset = 10;
constexpr int kChoicesOffset = 32;

// The thumbnail of a save slot and where the slot's label starts.
constexpr int kThumbWidth = 17;
constexpr int kThumbHeight = 10;
constexpr int kSlotLabelOffset = 32;

// The volume gauges: the speaker 96 and the bars 84 pixels left of the content's right edge.
constexpr int kSpeakerOffset = 96;
constexpr int kGaugeOffset = 84;
constexpr int kGaugeBars = 10;

// Texts.
constexpr int kTextOk = 38;
constexpr int kTextYes = 32;
constexpr int kTextNo = 33;
constexpr int kTextCancel = 36;
constexpr int kTextEmpty = 45;
constexpr int kTextUnreadable = 46;
constexpr int kTextPauseMenu = 39;
constexpr int kTextRestoreDefaults = 40;
constexpr int kTextMove = 41;
constexpr int kTextFixed = 66;
constexpr int kTextDpad = 67;
constexpr int kTextPressKey = 68;
constexpr int kTextPressButton = 69;

constexpr int kMainLabels[] = {21, 22, 23, 3, 4, 42, 24};
constexpr int kCheatLabels[] = {29, 30, 31, 5};
constexpr int kCheatFooters[] = {59, 60, 61, 62};
constexpr int kSettingsLabels[] = {25, 26, 27, 28, 6, 7};

// A confirmation's texts, composed for the picture without the heap.
struct Dialog {
  ShortText title;
  ShortText line1;
  ShortText line2;
  std::string_view affirmative;
};

int tallWidth(std::string_view text) {
  return 8 * static_cast<int>(text.size());
}
int smallWidth(std::string_view text) {
  return 8 * static_cast<int>(foldedLength(text));
}

// The text folded to the small font's capitals, in a short text.
ShortText folded(std::string_view text) {
  ShortText result;
  forEachFolded(text, [&result](char c) { result.append(c); });
  return result;
}

// "< " + text 32 "Yes" or 33 "No" + " >".
ShortText onOff(bool on, int language) {
  ShortText value("< ");
  value.append(uiText(on ? kTextYes : kTextNo, language)).append(" >");
  return value;
}

// A control the menu keeps for itself: "ESC - " or "MENU - " followed by text 66 "FIXED".
ShortText fixedControl(std::string_view control, int language) {
  ShortText value(control);
  value.append(" - ").append(uiText(kTextFixed, language));
  return value;
}

// Text 12, "Overwrite Slot %d?", printed with the slot number into a 96-byte buffer (the
// program's texts are C string constants).
ShortText overwriteTitle(int slot, int language) {
  char title[96];
  std::snprintf(title, sizeof title, uiText(12, language).data(), slot);
  return ShortText(title);
}

// A confirmation's title, lines and affirmative label.
Dialog confirmDialog(int kind, int language, bool inGame, int slot, bool swapIsKey, int swapAction,
                     int swapCode, int swapHolder) {
  const auto text = [language](int id) { return ShortText(uiText(id, language)); };
  switch (kind) {
    case PauseMenu::kConfirmOverwrite:
      return {overwriteTitle(slot, language), text(63), {}, uiText(22, language)};
    case PauseMenu::kConfirmQuit:
      return {text(inGame ? 13 : 14), text(inGame ? 64 : 65), {}, uiText(24, language)};
    case PauseMenu::kConfirmQuickLoad:
      return {text(15), text(64), {}, uiText(23, language)};
    case PauseMenu::kConfirmSwap: {
      const ShortText control =
          swapIsKey ? folded(app::keyLabel(swapCode)) : ShortText(app::buttonLabel(swapCode));
      return {text(swapIsKey ? 16 : 17),
              formatText(uiText(74, language), control, folded(actionName(swapHolder, language))),
              formatText(uiText(75, language), folded(actionName(swapAction, language)), ""),
              uiText(37, language)};
    }
    case PauseMenu::kConfirmWatchDemo:
      // The demo is the English game's: other languages are told so.
      return {text(19), text(64), language >= 1 && language <= 4 ? text(94) : ShortText(),
              uiText(43, language)};
    case PauseMenu::kConfirmLeaveDemo:
      return {text(20), text(89), {}, uiText(44, language)};
    default:
      return {};
  }
}

// The inner rectangle of a panel of widthCells cells, as drawBox gives it.
int innerWidth(int widthCells) {
  return 8 * widthCells - 32;
}

}  // namespace

void PauseMenu::draw(ArgbImage& picture) const {
  const Entry* entry = top();
  if (entry == nullptr) return;
  dimImage(picture, kMenuDim);
  const int language = language_;
  switch (entry->screen) {
    case kMain:
      drawList(
          picture, uiText(0, language), static_cast<int>(std::size(kMainLabels)), false,
          [language](int row) {
            return ListRow{uiText(kMainLabels[row], language), {}};
          },
          kMainCells, uiText(inGame_ ? 47 : 48, language));
      break;
    case kSave:
      drawSlots(picture, false);
      break;
    case kLoad:
      drawSlots(picture, true);
      break;
    case kSettings:
      drawSettings(picture);
      break;
    case kCheats:
      drawList(
          picture, uiText(4, language), static_cast<int>(std::size(kCheatLabels)), true,
          [this, language](int row) {
            return ListRow{uiText(kCheatLabels[row], language),
                           row < 3 ? onOff((cheats_ & (1 << row)) != 0, language) : ShortText(">")};
          },
          kCheatsCells, uiText(kCheatFooters[std::clamp(entry->cursor, 0, 3)], language));
      break;
    case kTeleport: {
      // A loaded save may hold any language number: the places then show their first label.
      const int index = language >= 0 && language < 5 ? language : 0;
      drawList(
          picture, uiText(5, language), static_cast<int>(places_.size()), false,
          [this, index](int row) {
            return ListRow{places_[size_t(row)].labels[index], {}};
          },
          kTeleportCells, uiText(58, language));
      break;
    }
    case kKeys:
      drawMapping(picture, true);
      break;
    case kButtons:
      drawMapping(picture, false);
      break;
    case kConfirm:
      drawConfirm(picture);
      break;
    case kMessage:
      drawMessage(picture);
      break;
  }
}

Rect PauseMenu::drawPanel(ArgbImage& image, int widthCells, int contentHeight,
                          std::string_view title, std::string_view footer) const {
  const int c = (contentHeight + 47) / 8;
  const Rect inner = art_.drawBox(image, (kMenuPictureWidth - 8 * widthCells) / 2,
                                  (kPanelArea - 8 * c) / 2, widthCells, c + 5);
  art_.drawText(image, inner.x + (inner.width - tallWidth(title)) / 2, inner.y, title, false);
  art_.drawRule(image, inner.x + 8, inner.y + 18, inner.width - 16);
  art_.drawSmallText(image, inner.x + (inner.width - smallWidth(footer)) / 2,
                     inner.y + inner.height - 8, footer, true);
  return {inner.x, inner.y + 24, inner.width, contentHeight};
}

void PauseMenu::drawRow(ArgbImage& image, Rect row, bool selected, bool enabled,
                        std::string_view label, bool centred) const {
  if (selected) {
    art_.drawBar(image, row.x + row.width / 2, row.y - art_.barLift, 8 * (row.width / 8));
  }
  const int x = centred ? row.x + (row.width - tallWidth(label)) / 2 : row.x + 8;
  art_.drawText(image, x, row.y, label, !enabled);
}

void PauseMenu::drawMoreMarks(ArgbImage& image, Rect content, const Entry& entry,
                              int entries) const {
  const int rows = visibleRows(entry.screen);
  const int x = content.x + content.width - 8;
  if (entry.scroll > 0) art_.drawSmallText(image, x, content.y - 9, "+", true);
  if (entry.scroll + rows < entries) {
    art_.drawSmallText(image, x, content.y + kRowHeight * rows, "+", true);
  }
}

template <typename Row>
void PauseMenu::drawList(ArgbImage& image, std::string_view title, int count, bool values, Row row,
                         int widthCells, std::string_view footer) const {
  const Entry& entry = *top();
  const int rows = visibleRows(entry.screen);
  const Rect content = drawPanel(image, widthCells, kRowHeight * rows, title, footer);
  for (int i = 0; i < rows && entry.scroll + i < count; ++i) {
    const int index = entry.scroll + i;
    const Rect place{content.x, content.y + kRowHeight * i, content.width, kRowHeight};
    const bool enabled = isEnabled(entry.screen, index);
    const ListRow shown = row(index);
    drawRow(image, place, index == entry.cursor, enabled, shown.label, !values);
    if (!shown.value.empty()) {
      art_.drawText(image, content.x + content.width - 8 - tallWidth(shown.value), place.y,
                    shown.value, !enabled);
    }
  }
  drawMoreMarks(image, content, entry, count);
}

void PauseMenu::drawSlots(ArgbImage& image, bool load) const {
  static const SlotInfo kNoSlot;
  const Entry& entry = *top();
  const int language = language_;
  const int rows = visibleRows(entry.screen);
  bool anyReadable = false;
  for (const SlotInfo& slot : slots_) anyReadable = anyReadable || slot.readable;
  const int footer = load ? (anyReadable ? 50 : 51) : 49;
  const Rect content = drawPanel(image, kSlotsCells, kRowHeight * rows,
                                 uiText(load ? 2 : 1, language), uiText(footer, language));
  for (int i = 0; i < rows; ++i) {
    const int index = entry.scroll + i;
    const int slot = index + (load ? 0 : 1);
    const SlotInfo& info =
        slot >= 0 && slot < static_cast<int>(slots_.size()) ? slots_[slot] : kNoSlot;
    const bool enabled = load ? info.readable : info.exists;
    const int y = content.y + kRowHeight * i;
    if (index == entry.cursor) {
      art_.drawBar(image, content.x + content.width / 2, y - art_.barLift, 8 * (content.width / 8));
    }
    if (info.readable && info.thumbnail) {
      art_.drawThumbnail(image, content.x + 8, y, info.thumbnail, kThumbWidth, kThumbHeight);
    }
    art_.drawText(image, content.x + kSlotLabelOffset, y, slotName(slot, language), !enabled);
    const ShortText value = !info.exists    ? ShortText(uiText(kTextEmpty, language))
                            : info.readable ? formatSlotDate(info.savedAt, language)
                                            : ShortText(uiText(kTextUnreadable, language));
    art_.drawSmallText(image, content.x + content.width - 8 - smallWidth(value), y + 1, value,
                       !enabled);
  }
}

void PauseMenu::drawSettings(ArgbImage& image) const {
  const Entry& entry = *top();
  const int language = language_;
  const Rect content =
      drawPanel(image, kSettingsCells, kSettingsHeight, uiText(3, language), uiText(52, language));
  const int right = content.x + content.width;
  for (int row = 0; row < 6; ++row) {
    const int y = content.y + kRowHeight * row;
    drawRow(image, {content.x, y, content.width, kRowHeight}, row == entry.cursor, true,
            uiText(kSettingsLabels[row], language), false);
    const int level = row == 1 ? settings_.soundVolume : settings_.musicVolume;
    if (row == 1 || row == 2) {
      art_.drawSpeaker(image, right - kSpeakerOffset, y + 1, level == 0, false);
      art_.drawVolume(image, right - kGaugeOffset, y + 1, level, kGaugeBars, false);
    }
    const ShortText value = row == 0   ? onOff(settings_.fullscreen, language)
                            : row == 3 ? onOff(settings_.crt, language)
                            : row >= 4 ? ShortText(">")
                                       : ShortText().appendNumber(10 * level).append('%');
    art_.drawText(image, right - 8 - tallWidth(value), y, value, false);
  }
}

void PauseMenu::drawMapping(ArgbImage& image, bool keys) const {
  const Entry& entry = *top();
  const int language = language_;
  const int footer = capture_ == kCaptureKey ? 56 : capture_ == kCaptureButton ? 57 : 55;
  const int rows = visibleRows(entry.screen);
  const int count = entryCount(entry.screen);
  const Rect content = drawPanel(image, kMappingCells, kRowHeight * rows,
                                 uiText(keys ? 6 : 7, language), uiText(footer, language));
  const app::Bindings& bindings = settings_.bindings;
  for (int i = 0; i < rows && entry.scroll + i < count; ++i) {
    const int index = entry.scroll + i;
    std::string_view label;
    ShortText value;
    if (keys) {
      if (index < app::kActionCount) {
        label = actionName(index, language);
        value = app::keysLabel(bindings.keys[index]);
      } else if (index == app::kActionCount) {
        label = uiText(kTextPauseMenu, language);
        value = fixedControl("ESC", language);
      } else {
        label = uiText(kTextRestoreDefaults, language);
      }
    } else {
      if (index == 0) {
        label = uiText(kTextMove, language);
        value = ShortText(uiText(kTextDpad, language));
      } else if (index <= 7) {
        label = actionName(index + 3, language);
        value = ShortText(app::buttonLabel(bindings.buttons[index + 3]));
      } else if (index == 8) {
        label = uiText(kTextPauseMenu, language);
        value = fixedControl("MENU", language);
      } else {
        label = uiText(kTextRestoreDefaults, language);
      }
    }
    if (index == entry.cursor && capture_ != kCaptureNone) {
      value = ShortText(uiText(keys ? kTextPressKey : kTextPressButton, language));
    }
    const bool enabled = isEnabled(entry.screen, index);
    const int y = content.y + kRowHeight * i;
    drawRow(image, {content.x, y, content.width, kRowHeight}, index == entry.cursor, enabled, label,
            false);
    if (!value.empty()) {
      art_.drawSmallText(image, content.x + content.width - 8 - smallWidth(value), y + 1, value,
                         !enabled);
    }
  }
  drawMoreMarks(image, content, entry, count);
}

// The two lines of a confirmation or a message, folded to the small font, centred; an empty line
// is not drawn.
void PauseMenu::drawLines(ArgbImage& image, Rect content, std::string_view line1,
                          std::string_view line2) const {
  if (!line1.empty()) {
    art_.drawSmallText(image, content.x + (content.width - smallWidth(line1)) / 2, content.y, line1,
                       false);
  }
  if (!line2.empty()) {
    art_.drawSmallText(image, content.x + (content.width - smallWidth(line2)) / 2,
                       content.y + kLine2Offset, line2, false);
  }
}

void PauseMenu::drawConfirm(ArgbImage& image) const {
  const Entry& entry = *top();
  const int language = language_;
  const Dialog dialog = confirmDialog(confirmKind_, language, inGame_, confirmSlot_, swapIsKey_,
                                      swapAction_, swapCode_, swapHolder_);
  const Rect content =
      drawPanel(image, kConfirmCells, kDialogHeight, dialog.title, uiText(53, language));
  drawLines(image, content, dialog.line1, dialog.line2);
  const int f = content.x + (content.width - kChoicesWidth) / 2;
  const int y = content.y + kChoicesOffset;
  const std::string_view choices[2] = {uiText(kTextCancel, language), dialog.affirmative};
  for (int choice = 0; choice < 2; ++choice) {
    const int left = f + choice * (kChoiceWidth + 16);
    if (entry.cursor == choice) {
      art_.drawBar(image, left + kChoiceWidth / 2, y - art_.barLift, kChoiceWidth);
    }
    art_.drawText(image, left + (kChoiceWidth - tallWidth(choices[choice])) / 2, y, choices[choice],
                  false);
  }
}

void PauseMenu::drawMessage(ArgbImage& image) const {
  const int language = language_;
  const Rect content =
      drawPanel(image, kMessageCells, kDialogHeight, messageTitle_, uiText(54, language));
  drawLines(image, content, messageLine1_, messageLine2_);
  const int d = content.x + (content.width - kOkWidth) / 2;
  const int y = content.y + kChoicesOffset;
  art_.drawBar(image, d + kOkWidth / 2, y - art_.barLift, kOkWidth);
  const std::string_view ok = uiText(kTextOk, language);
  art_.drawText(image, d + (kOkWidth - tallWidth(ok)) / 2, y, ok, false);
}

std::vector<TextFit> screenTextFits(int language) {
  std::vector<TextFit> fits;
  auto tall = [&](std::string what, std::string_view text, int space) {
    fits.push_back({std::move(what), std::string(text), tallWidth(text), space});
  };
  auto small = [&](std::string what, std::string_view text, int space) {
    fits.push_back({std::move(what), std::string(text), smallWidth(text), space});
  };
  auto text = [&](int id) { return uiText(id, language); };
  auto id = [](const char* what, int number) { return std::string(what) + std::to_string(number); };

  // Titles and footers span the panel's inner width.
  const struct {
    int title;
    int cells;
    std::vector<int> footers;
  } panels[] = {
      {0, kMainCells, {47, 48}},
      {1, kSlotsCells, {49}},
      {2, kSlotsCells, {50, 51}},
      {3, kSettingsCells, {52}},
      {4, kCheatsCells, {59, 60, 61, 62}},
      {5, kTeleportCells, {58}},
      {6, kMappingCells, {55, 56}},
      {7, kMappingCells, {55, 57}},
      {8, kMessageCells, {54}},
      {9, kMessageCells, {}},
      {10, kMessageCells, {}},
      {11, kMessageCells, {}},
      {13, kConfirmCells, {53}},
      {14, kConfirmCells, {}},
      {15, kConfirmCells, {}},
      {16, kConfirmCells, {}},
      {17, kConfirmCells, {}},
      {18, kMessageCells, {}},
      {19, kConfirmCells, {}},
      {20, kConfirmCells, {}},
  };
  for (const auto& panel : panels) {
    tall(id("title ", panel.title), text(panel.title), innerWidth(panel.cells));
    for (int footer : panel.footers) {
      small(id("footer ", footer), text(footer), innerWidth(panel.cells));
    }
  }
  tall("title 12 for slot 8", overwriteTitle(8, language), innerWidth(kConfirmCells));

  // Main screen: labels centred in the content.
  for (int label : kMainLabels) tall(id("main row ", label), text(label), innerWidth(kMainCells));

  // Rows with a value at the right: the label from 8 pixels in, 8 pixels clear of the value,
  // the value ending 8 pixels before the right edge.
  auto labelBeside = [&](std::string what, std::string_view label, int valueWidth, int cells) {
    tall(std::move(what), label, innerWidth(cells) - 24 - valueWidth);
  };
  const int onOffWidth =
      std::max(tallWidth(onOff(true, language)), tallWidth(onOff(false, language)));
  for (int row = 0; row < 3; ++row) {
    labelBeside(id("cheats row ", row), text(kCheatLabels[row]), onOffWidth, kCheatsCells);
  }
  labelBeside("cheats row 3", text(kCheatLabels[3]), tallWidth(">"), kCheatsCells);
  labelBeside("settings row 0", text(25), onOffWidth, kSettingsCells);
  labelBeside("settings row 3", text(28), onOffWidth, kSettingsCells);
  // The volume rows: the label ends 8 pixels before the speaker.
  tall("settings row 1", text(26), innerWidth(kSettingsCells) - 16 - kSpeakerOffset);
  tall("settings row 2", text(27), innerWidth(kSettingsCells) - 16 - kSpeakerOffset);
  labelBeside("settings row 4", text(6), tallWidth(">"), kSettingsCells);
  labelBeside("settings row 5", text(7), tallWidth(">"), kSettingsCells);

  // Slots: the label after the thumbnail, the widest of date, EMPTY and UNREADABLE at the right.
  const int slotValue = std::max({smallWidth("05 MAR 2025 09:07"), smallWidth(text(kTextEmpty)),
                                  smallWidth(text(kTextUnreadable))});
  for (int slot : {0, 8}) {
    tall(id("slot ", slot), slotName(slot, language),
         innerWidth(kSlotsCells) - kSlotLabelOffset - 16 - slotValue);
  }

  // Mappings: the label and the default binding, or the capture's prompt, on one row.
  const app::Bindings defaults;
  for (int action = 0; action < app::kActionCount; ++action) {
    const std::string_view name = actionName(action, language);
    labelBeside(id("keys row ", action), name,
                std::max(smallWidth(text(kTextPressKey)),
                         smallWidth(app::keysLabel(defaults.keys[action]))),
                kMappingCells);
    if (app::takesButton(action)) {
      labelBeside(id("buttons row of action ", action), name,
                  std::max(smallWidth(text(kTextPressButton)),
                           smallWidth(app::buttonLabel(defaults.buttons[action]))),
                  kMappingCells);
    }
  }
  labelBeside("keys row 11", text(kTextPauseMenu), smallWidth(fixedControl("ESC", language)),
              kMappingCells);
  labelBeside("buttons row 8", text(kTextPauseMenu), smallWidth(fixedControl("MENU", language)),
              kMappingCells);
  labelBeside("buttons row 0", text(kTextMove), smallWidth(text(kTextDpad)), kMappingCells);
  tall("mapping last row", text(kTextRestoreDefaults), innerWidth(kMappingCells) - 16);

  // Confirmations and messages: the centred lines may reach into the box's frame up to its
  // outermost cells (the longest English lines take all of it); the choices have 96 pixels, OK 64.
  const int dialog = 8 * kConfirmCells - 16;
  for (int line : {63, 64, 65, 71, 72, 73, 76, 77, 78, 79, 80, 81, 88, 89, 90, 94}) {
    small(id("dialog line ", line), text(line), dialog);
  }
  for (int choice : {36, 22, 23, 24, 37, 43, 44}) {
    tall(id("choice ", choice), text(choice), kChoiceWidth);
  }
  tall("message OK", text(kTextOk), kOkWidth);
  // The longest of the reserved keys' labels and of the action names, as the lines show them.
  std::string longestAction;
  for (int action = 0; action < app::kActionCount; ++action) {
    const std::string name = foldUpper(actionName(action, language));
    if (name.size() > longestAction.size()) longestAction = name;
  }
  std::string reserved;
  for (int key : {41, 68, 69}) {  // Escape, F11, F12
    const std::string label = foldUpper(app::keyLabel(key));
    if (label.size() > reserved.size()) reserved = label;
  }
  small("dialog line 70", formatText(text(70), reserved, ""), dialog);
  // A swap names a key (or button) and the action holding it: every default binding.
  for (int holder = 0; holder < app::kActionCount; ++holder) {
    const std::string name = foldUpper(actionName(holder, language));
    for (int key : {defaults.keys[holder].first, defaults.keys[holder].second}) {
      if (key == 0) continue;
      small(id("dialog line 74, key of action ", holder),
            formatText(text(74), foldUpper(app::keyLabel(key)), name), dialog);
    }
    if (app::takesButton(holder) && defaults.buttons[holder] >= 0) {
      small(id("dialog line 74, button of action ", holder),
            formatText(text(74), app::buttonLabel(defaults.buttons[holder]), name), dialog);
    }
  }
  small("dialog line 75", formatText(text(75), longestAction, ""), dialog);
  small("saved message", savedLine(8, "05 MAR 2025 09:07", language), dialog);
  small("saved message", savedLine(0, "05 MAR 2025 09:07", language), dialog);

  // Notices: at most 36 glyphs in their box.
  constexpr int kNoticeSpace = 8 * 36;
  for (int notice : {82, 83, 84, 85, 86, 87, 91, 93, 94}) {
    small(id("notice ", notice), text(notice), kNoticeSpace);
  }
  small("notice 9", foldUpper(text(9)), kNoticeSpace);
  small("notice 92", formatText(text(92), "X8", ""), kNoticeSpace);
  return fits;
}

}  // namespace ui
