// The program's own texts in the game's five languages (0 English, 1 French, 2 German, 3 Spanish,
// 4 Italian): the pause menu's entries, titles, footers and messages, the names of the bindable
// actions, the months of save dates and the watch demo's notices. A language outside 0 to 4
// reads as English. The game's own texts come from the exported text banks instead.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/short_text.h"

namespace ui {

inline constexpr int kLanguageCount = 5;
inline constexpr int kUiTextCount = 95;
inline constexpr int kActionNameCount = 11;

// The texts are the program's own constants: they are read in place, never copied.
// Text id 0 to 94; an id outside gives the empty text.
std::string_view uiText(int id, int language);
// The name of an app::Action (0 to 10); any other gives the empty text.
std::string_view actionName(int action, int language);
// Three capitals; the month is taken modulo 12.
std::string_view monthName(int month, int language);
// A save slot's name: text 34 "Quick Save" for slot 0, else text 35 "Slot", a space and the
// slot's number.
ShortText slotName(int slot, int language);
// The first line of the "Game Saved" message: the slot's name, three spaces and the date.
ShortText savedLine(int slot, std::string_view date, int language);
// "05 MAR 2025 09:07" in local time; empty for 0 or less and for a time the C library cannot
// convert.
ShortText formatSlotDate(int64_t seconds, int language);
// The format printed with two string arguments (%s), at most 159 bytes.
ShortText formatText(std::string_view format, std::string_view a, std::string_view b);

}  // namespace ui
