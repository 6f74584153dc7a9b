#include "parchment.h"

namespace demodata {

// The parchment's colours (line 1 on the screens): 1 faint shadow, 2-5 parchment shades,
// 6-8 the border, 9-12 ornaments, 15 the ink of the texts.
Line parchmentLine() {
  return {0,
          cram(6, 5, 3),
          cram(7, 6, 4),
          cram(7, 7, 5),
          cram(6, 5, 3),
          cram(5, 4, 2),
          cram(3, 1, 0),
          cram(5, 3, 1),
          cram(6, 4, 2),
          cram(1, 3, 1),
          cram(2, 5, 1),
          cram(6, 1, 1),
          cram(7, 6, 1),
          cram(0, 0, 0),
          cram(7, 7, 7),
          cram(2, 1, 0)};
}

// A parchment with a wooden border and a leaf across each of its corners; with slots, three frames
// down the left side for the bag's things.
Bitmap parchment(int width, int height, bool slots) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int c = 3;
      if ((x * 7 + y * 3) % 23 == 0) c = 2;
      if ((x * 5 + y * 11) % 37 == 0) c = 4;
      b.set(x, y, c);
    }
  }
  for (int k = 0; k < 8; ++k) {
    b.fill(k, 0, 1, height, k < 2 ? 6 : (k < 6 ? 8 : 7));
    b.fill(width - 1 - k, 0, 1, height, k < 2 ? 6 : (k < 6 ? 7 : 8));
    b.fill(0, k, width, 1, k < 2 ? 6 : (k < 6 ? 8 : 7));
    b.fill(0, height - 1 - k, width, 1, k < 2 ? 6 : (k < 6 ? 7 : 8));
  }
  // A leaf across each corner of the border, its stem in the corner and its tip pointing in.
  // It keeps within 13 pixels of both edges: the pause menu cuts boxes as small as a notice's
  // from the corners and writes their text from the 17th pixel on.
  const Bitmap leaf = textSprite({
      "..............",
      ".9............",
      "..9...........",
      "...9999.......",
      "...9aaa99.....",
      "...9a9aaa9....",
      "...9aa9aaa9...",
      "....9aa9aaa9..",
      "....9aaa9aa9..",
      ".....9aaa9aa9.",
      "......9aaa9a9.",
      ".......99aa99.",
      ".........999..",
  });
  for (int corner = 0; corner < 4; ++corner) {
    const bool right = corner % 2 != 0, bottom = corner / 2 != 0;
    for (int y = 0; y < leaf.height; ++y) {
      for (int x = 0; x < leaf.width; ++x) {
        if (leaf.at(x, y) == 0) continue;
        b.set(right ? width - 1 - x : x, bottom ? height - 1 - y : y, leaf.at(x, y));
      }
    }
  }
  if (slots) {
    // three slots down the left side for the carried things
    for (int slot = 0; slot < 3; ++slot) {
      int y = 60 + 40 * slot;
      b.fill(40, y, 48, 40, 5);
      b.fill(42, y + 2, 44, 36, 2);
    }
  }
  return b;
}

}  // namespace demodata
