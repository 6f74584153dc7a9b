// The pad-hint art: a modern controller picture with the centre of each of its buttons, drawn in
// place of the console's three-button pad where the game shows it, and the teleport places of the
// pause menu. Both are small data files read once from the data root.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/pictures.h"
#include "ui/place.h"

namespace app {

// The block address the controller picture is kept under.
inline constexpr uint32_t kPadPictureBlock = 0xFFFFFF;
// The controller picture's size in pixels.
inline constexpr int kPadPictureWidth = 96;
inline constexpr int kPadPictureHeight = 64;

inline constexpr const char* kTeleportsFile = "assets/menu/teleports.json";
inline constexpr const char* kPadHintFile = "assets/hints/pad_hint.json";

// A button's centre on the controller picture and the side its pointing hand comes from.
struct PadAnchor {
  int32_t x = 0;
  int32_t y = 0;
  int32_t hand = 0;  // 1 from above, -1 from below, 0 as the console's drawing has it
};

struct PadHints {
  bool modern = false;
  std::map<uint32_t, Picture> picture;       // the controller picture under kPadPictureBlock
  std::map<std::string, PadAnchor> anchors;  // by controller button name ("a", "dpup", ...)
  // The controller buttons that give the console's A and B, and the labels the help screen's
  // text shows for them; set from the bindings after loading.
  std::string buttonA;
  std::string buttonB;
  std::string labelA;
  std::string labelB;
};

// The teleport places of assets/menu/teleports.json; an empty list after one error line when the
// file is missing or not valid.
std::vector<ui::Place> loadTeleportPlaces(const std::filesystem::path& root);

// The pad-hint art of assets/hints/pad_hint.json and its picture; nothing after one error line.
std::optional<PadHints> loadPadHints(const std::filesystem::path& root);

}  // namespace app
