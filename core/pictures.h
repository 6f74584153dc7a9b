// Pictures: the console's full-screen and partial graphics blocks, each exported as a JSON file
// (block address, size in cells, palette line, name table) beside a pattern sheet of its own.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/palette_png.h"

struct Picture {
  std::string name;    // the file name without folder and extension
  int32_t width = 0;   // in cells
  int32_t height = 0;  // in cells
  std::array<uint16_t, 16> palette{};
  // Name-table words of every row of the file, one row after the other (row * width + column
  // with well-formed rows); pattern numbers refer to this picture's own patterns.
  std::vector<uint16_t> names;
  PatternSheet patterns;
};

// The name-table word of cell (column, row), or nothing when the cell lies outside the picture or
// the picture's names stop before it (a file's rows need not be complete). Every composer reads a
// picture's names through this. Inline: the game picture reads thousands of them a frame.
inline std::optional<uint16_t> pictureName(const Picture& picture, int64_t column, int64_t row) {
  if (column < 0 || row < 0 || column >= picture.width || row >= picture.height)
    return std::nullopt;
  const uint64_t at = uint64_t(row) * uint64_t(picture.width) + uint64_t(column);
  if (at >= picture.names.size()) return std::nullopt;
  return picture.names[at];
}

// Every picture under assets/graphics/pictures, keyed by the ROM address of its graphics block
// (a later file with the same block replaces an earlier one). An empty map after the error
// lines when any picture cannot be loaded or there is none.
std::map<uint32_t, Picture> loadPictures(const std::filesystem::path& dataRoot);
