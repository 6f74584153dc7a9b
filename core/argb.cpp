#include "core/argb.h"

#include <lodepng.h>

#include <algorithm>
#include <array>

#include "core/files.h"
#include "core/log.h"
#include "core/palette_png.h"
#include "core/png_read.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

}  // namespace

ArgbImage frameToArgb(const render::Frame& frame) {
  ArgbImage image;
  frameToArgb(frame, image);
  return image;
}

void frameToArgb(const render::Frame& frame, ArgbImage& image) {
  image.width = std::max(frame.width, 0);
  image.height = std::max(frame.height, 0);
  image.pixels.assign(size_t(image.width) * size_t(image.height), kOpaqueBlack);
  std::array<uint32_t, kCramWords> table;
  for (size_t i = 0; i < kCramWords; ++i) table[i] = cramToArgb(frame.cram[i]);
  const size_t count = std::min(image.pixels.size(), frame.pixels.size());
  for (size_t i = 0; i < count; ++i) image.pixels[i] = table[frame.pixels[i] & 0x3F];
}

std::optional<ArgbImage> loadArgbPng(const std::filesystem::path& path, uint32_t maxWidth,
                                     uint32_t maxHeight) {
  lodepng::State state;
  state.info_raw.colortype = LCT_RGBA;
  state.info_raw.bitdepth = 8;
  std::optional<DecodedPng> png = readPng(path, state, maxWidth, maxHeight);
  if (!png) return std::nullopt;
  const std::vector<uint8_t>& rgba = png->pixels;
  ArgbImage image;
  image.width = static_cast<int32_t>(png->width);
  image.height = static_cast<int32_t>(png->height);
  image.pixels.resize(size_t(png->width) * png->height);
  for (size_t i = 0; i < image.pixels.size() && 4 * i + 3 < rgba.size(); ++i) {
    const uint8_t* p = &rgba[4 * i];
    image.pixels[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
  return image;
}

std::optional<std::vector<uint8_t>> encodeArgbPng(const std::filesystem::path& path,
                                                  const ArgbImage& image) {
  const std::string& name = path.native();
  if (image.width < 0 || image.height < 0 ||
      image.pixels.size() < size_t(image.width) * size_t(image.height)) {
    logMessage(kLogError, "%s: %dx%d picture needs %zu pixels, %zu given", name.c_str(),
               image.width, image.height,
               size_t(std::max(image.width, 0)) * size_t(std::max(image.height, 0)),
               image.pixels.size());
    return std::nullopt;
  }
  const size_t count = size_t(image.width) * size_t(image.height);
  std::vector<uint8_t> rgba(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t pixel = image.pixels[i];
    rgba[4 * i] = uint8_t(pixel >> 16);
    rgba[4 * i + 1] = uint8_t(pixel >> 8);
    rgba[4 * i + 2] = uint8_t(pixel);
    rgba[4 * i + 3] = uint8_t(pixel >> 24);
  }
  std::vector<uint8_t> png;
  unsigned error =
      lodepng::encode(png, rgba, unsigned(image.width), unsigned(image.height), LCT_RGBA, 8);
  if (error != 0) {
    logMessage(kLogError, "%s: %s", name.c_str(), lodepng_error_text(error));
    return std::nullopt;
  }
  return png;
}

bool saveArgbPng(const OutputPath& path, const ArgbImage& image) {
  const std::optional<std::vector<uint8_t>> png = encodeArgbPng(path.path(), image);
  return png && writeFile(path, *png);
}
