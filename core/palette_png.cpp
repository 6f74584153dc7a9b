#include "core/palette_png.h"

#include <lodepng.h>

#include <algorithm>

#include "core/png_read.h"

#include "core/files.h"
#include "core/log.h"

namespace {

constexpr LodePNGColorType kPaletteType = LCT_PALETTE;
constexpr unsigned kIndexBits = 8;

}  // namespace

std::optional<DecodedPng> readPng(const std::filesystem::path& path, lodepng::State& state,
                                  uint32_t maxWidth, uint32_t maxHeight) {
  const std::string& name = path.native();
  std::optional<std::vector<uint8_t>> file = readFile(path);
  if (!file) return std::nullopt;
  DecodedPng png;
  lodepng::State header;
  unsigned error = lodepng_inspect(&png.width, &png.height, &header, file->data(), file->size());
  if (error != 0) {
    logMessage(kLogError, "%s: %s", name.c_str(), lodepng_error_text(error));
    return std::nullopt;
  }
  if (png.width > std::min(maxWidth, kMaxPngSide) ||
      png.height > std::min(maxHeight, kMaxPngSide) ||
      uint64_t{png.width} * uint64_t{png.height} > kMaxPngPixels) {
    logMessage(kLogError, "%s: %ux%u is too large a picture", name.c_str(), png.width, png.height);
    return std::nullopt;
  }
  // An interlaced file has at most 15/8 of the rows plus seven, each with a filter byte and at
  // most one byte of padding, over the same pixel bits.
  const uint64_t rowBytes = (uint64_t{png.width} * lodepng_get_bpp(&header.info_png.color) + 7) / 8;
  state.decoder.zlibsettings.max_output_size =
      size_t(uint64_t{png.height} * (rowBytes + 1) + 4 * uint64_t{png.height} + 64);
  state.decoder.read_text_chunks = 0;
  error = lodepng::decode(png.pixels, png.width, png.height, state, *file);
  if (error != 0) {
    logMessage(kLogError, "%s: %s", name.c_str(), lodepng_error_text(error));
    return std::nullopt;
  }
  return png;
}

std::optional<IndexedImage> loadIndexedPng(const std::filesystem::path& path) {
  const std::string& name = path.native();
  lodepng::State state;
  state.decoder.color_convert = 0;
  std::optional<DecodedPng> png = readPng(path, state);
  if (!png) return std::nullopt;
  const LodePNGColorMode& color = state.info_png.color;
  if (color.colortype != kPaletteType || color.bitdepth != kIndexBits) {
    logMessage(kLogError, "%s: not an 8-bit palette PNG", name.c_str());
    return std::nullopt;
  }
  const size_t count = size_t{png->width} * png->height;
  if (png->pixels.size() < count) {
    logMessage(kLogError, "%s: %s", name.c_str(), "decoded pixels are short");
    return std::nullopt;
  }
  png->pixels.resize(count);
  IndexedImage image;
  image.width = static_cast<int32_t>(png->width);
  image.height = static_cast<int32_t>(png->height);
  image.indices = std::move(png->pixels);
  return image;
}

std::optional<std::vector<uint8_t>> encodeIndexedPng(const std::filesystem::path& path,
                                                     int32_t width, int32_t height,
                                                     const std::vector<uint8_t>& pixels,
                                                     const std::vector<uint8_t>& palette) {
  const std::string& name = path.native();
  if (width < 0 || height < 0 || static_cast<uint32_t>(width) > kMaxPngSide ||
      static_cast<uint32_t>(height) > kMaxPngSide) {
    logMessage(kLogError, "%s: cannot write a %dx%d picture", name.c_str(), width, height);
    return std::nullopt;
  }
  size_t count = size_t(width) * size_t(height);
  if (pixels.size() < count) {
    logMessage(kLogError, "%s: %dx%d picture needs %zu pixels, %zu given", name.c_str(), width,
               height, count, pixels.size());
    return std::nullopt;
  }

  lodepng::State state;
  state.encoder.auto_convert = 0;
  for (LodePNGColorMode* mode : {&state.info_raw, &state.info_png.color}) {
    mode->colortype = kPaletteType;
    mode->bitdepth = kIndexBits;
  }
  for (size_t i = 0; i + 3 <= palette.size(); i += 3) {
    for (LodePNGColorMode* mode : {&state.info_raw, &state.info_png.color}) {
      unsigned error = lodepng_palette_add(mode, palette[i], palette[i + 1], palette[i + 2], 255);
      if (error != 0) {
        logMessage(kLogError, "%s: %s", name.c_str(), lodepng_error_text(error));
        return std::nullopt;
      }
    }
  }
  std::vector<uint8_t> png;
  unsigned error = lodepng::encode(png, pixels.data(), static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), state);
  if (error != 0) {
    logMessage(kLogError, "%s: %s", name.c_str(), lodepng_error_text(error));
    return std::nullopt;
  }
  return png;
}

bool writeIndexedPng(const OutputPath& path, int32_t width, int32_t height,
                     const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette) {
  std::optional<std::vector<uint8_t>> png =
      encodeIndexedPng(path.path(), width, height, pixels, palette);
  return png && writeFile(path, *png);
}

bool writeIndexedPngWithText(const OutputPath& path, int32_t width, int32_t height,
                             const std::vector<uint8_t>& pixels,
                             const std::vector<uint8_t>& palette, const OutputPath& textPath,
                             std::string_view text) {
  std::optional<std::vector<uint8_t>> png =
      encodeIndexedPng(path.path(), width, height, pixels, palette);
  if (!png) return false;
  FileWriter picture(path);
  if (!picture.opened()) return false;
  FileWriter words(textPath);
  if (!words.opened()) return false;
  picture.write(png->data(), png->size());
  words.write(text);
  return FileWriter::finishTogether({&picture, &words});
}

std::optional<PatternSheet> loadPatternSheet(const std::filesystem::path& path, int count) {
  const std::string& name = path.native();
  if (count < 0) {
    logMessage(kLogError, "%s: cannot read %d patterns", name.c_str(), count);
    return std::nullopt;
  }
  std::optional<IndexedImage> image = loadIndexedPng(path);
  if (!image) return std::nullopt;

  const int32_t w = image->width;
  const int32_t h = image->height;
  if (w != kSheetWidth || int64_t{w / 8} * int64_t{h / 8} < count) {
    logMessage(kLogError, "%s: %dx%d holds fewer than %d patterns of a %d-wide sheet", name.c_str(),
               w, h, count, kSheetPatternsPerRow);
    return std::nullopt;
  }

  PatternSheet sheet(size_t(count) * kPatternBytes, 0);
  for (int i = 0; i < count; ++i) {
    const size_t left = size_t(8 * (i % kSheetPatternsPerRow));
    const size_t top = size_t(8 * (i / kSheetPatternsPerRow));
    for (size_t y = 0; y < 8; ++y) {
      const uint8_t* row = &image->indices[(top + y) * size_t(w) + left];
      for (size_t x = 0; x < 8; ++x) {
        if (row[x] >= 16) {
          logMessage(kLogError, "%s: pattern %d has pixel value %d", name.c_str(), i, row[x]);
          return std::nullopt;
        }
        sheet[size_t(i) * kPatternBytes + 8 * y + x] = row[x];
      }
    }
  }
  return sheet;
}
