// The object kinds with a picture and a name of their own: every object a way, a gate or a board
// waits for, drawn and named as what it is for and unlike any other object, and the puzzle stone.
// The other kinds go round the shared pictures (sprites.cpp) and names (texts.cpp).
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace demodata {

struct OwnKind {
  int kind = 0;
  // 16 rows of 16 colours of the sprite line (art.h's text sprites).
  std::vector<std::string_view> picture;
  // The bag's name in English, French, German, Spanish and Italian.
  std::array<const char*, 5> names{};
};

// Every kind with a picture and a name of its own, in the order their names are written.
const std::vector<OwnKind>& ownKinds();
// A kind's own picture and names; none for a kind that shares them.
const OwnKind* ownKind(int kind);

}  // namespace demodata
