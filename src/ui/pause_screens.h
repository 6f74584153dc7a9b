// What the pause menu's screens give their texts: every program text they and the notices draw,
// in one language, with the pixels it takes and the pixels its place on the 320 x 224 picture
// leaves it. The drawing itself is PauseMenu::draw (pause_screens.cpp).
#pragma once

#include <string>
#include <vector>

namespace ui {

// The pause menu is laid out on the console's 320-pixel-wide picture.
inline constexpr int kMenuPictureWidth = 320;

struct TextFit {
  std::string what;  // where the text stands, for messages
  std::string text;
  int width = 0;  // tall text 8 pixels a UTF-8 byte, small text 8 pixels a folded byte
  int space = 0;  // what its place leaves it
};

// The texts of every screen, confirmation, message and notice in the language.
std::vector<TextFit> screenTextFits(int language);

}  // namespace ui
