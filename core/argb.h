// Pictures in real colours: made from frames, read from and written to RGBA PNG files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/files.h"

#include "core/scene.h"

// width x height pixels 0xAARRGGBB, row by row from the top; width 0 means no image.
struct ArgbImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  friend bool operator==(const ArgbImage&, const ArgbImage&) = default;
};

// Every pixel the colour of its colour-RAM word (index & 3Fh), opaque; pixels beyond the frame's
// bytes are opaque black.
ArgbImage frameToArgb(const render::Frame& frame);
// The same into `image`, whose pixel buffer is kept when it is large enough.
void frameToArgb(const render::Frame& frame, ArgbImage& image);

// Any PNG the codec decodes, converted to 8-bit RGBA, of at most the largest size the caller can
// use (a save thumbnail 17 x 10, the window icon 64 x 64): a larger header is refused before its
// pixels are inflated. Nothing after one error line naming the file: the file layer's, "%s: %s"
// with the codec's text, or the too-large line.
std::optional<ArgbImage> loadArgbPng(const std::filesystem::path& path, uint32_t maxWidth,
                                     uint32_t maxHeight);

// The bytes of an 8-bit RGBA PNG of the picture. Nothing after one error line naming the file it
// is meant for.
std::optional<std::vector<uint8_t>> encodeArgbPng(const std::filesystem::path& path,
                                                  const ArgbImage& image);
// Writes that PNG (encodeArgbPng), creating missing parent folders. False after one error line
// naming the file.
bool saveArgbPng(const OutputPath& path, const ArgbImage& image);
