// The menu check: what the pause menu offers, proved on the real game without a window. A save
// written and read back equals the game it came from and plays on identically, the infinite-lives
// and infinite-energy cheats keep what they promise, and every teleport place puts the hero
// somewhere safe.
#pragma once

#include <filesystem>

struct Data;

namespace app {

// The name of the check's save file, inside a private folder of the system's temporary folder.
inline constexpr const char* kMenuCheckSaveName = "ovoro_check_menu_save.json";

// Reports on standard output; 0 when every check passes, 1 when one fails, 2 when the check
// cannot run (no ROM view, or a new game fails). Loads the data record's ROM view afresh.
int checkMenu(Data& data);

}  // namespace app
