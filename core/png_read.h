// The one PNG reader behind the palette and ARGB loaders.
#pragma once

#include <lodepng.h>

#include <filesystem>
#include <optional>

#include "core/palette_png.h"

// Reads the file and decodes it with the state's colour settings. The header's size is checked
// against maxWidth x maxHeight (at most kMaxPngSide each) and kMaxPngPixels first ("%s: %ux%u is
// too large a picture"), so a caller that can use only a small picture refuses a larger one
// before anything is inflated; and the image
// data may inflate only to what that size needs (every row with its filter byte, plus what the
// passes of an interlaced file add), so a small damaged file cannot ask for gigabytes either.
// Nothing after one error line naming the file (the file layer's, or "%s: %s" with the codec's
// text).
std::optional<DecodedPng> readPng(const std::filesystem::path& path, lodepng::State& state,
                                  uint32_t maxWidth = kMaxPngSide,
                                  uint32_t maxHeight = kMaxPngSide);
