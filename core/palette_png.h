// 8-bit palette PNGs read and written as raw palette indices, and pattern sheets cut from them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files.h"

// A decoded palette PNG: one palette index per pixel, row by row from the top. The file's own
// palette is not kept: the indices are console colour numbers, not colours.
struct IndexedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> indices;
};

// count x 64 bytes: pattern i at bytes 64i..64i+63, eight rows of eight colour numbers 0..15.
using PatternSheet = std::vector<uint8_t>;

// Patterns per row of a sheet, which is always 128 pixels wide.
inline constexpr int kSheetPatternsPerRow = 16;
inline constexpr int kSheetWidth = 8 * kSheetPatternsPerRow;
inline constexpr size_t kPatternBytes = 64;

// The largest PNG this program decodes, per side and in pixels; the header is checked against
// these before any pixel buffer is made, so a damaged file cannot ask for gigabytes.
inline constexpr uint32_t kMaxPngSide = 16384;
inline constexpr uint64_t kMaxPngPixels = uint64_t{1} << 26;

// A PNG file read and decoded within the limits above: its pixel bytes in the colour mode the
// caller set in the decoder state, its size, and the decoder state (which then describes the file).
struct DecodedPng {
  std::vector<uint8_t> pixels;
  unsigned width = 0;
  unsigned height = 0;
};

// Reads an 8-bit palette PNG (from disk or "<embedded>") as raw palette indices. Nothing after
// one error line naming the file: the file layer's, "%s: %s" (the codec's text) or
// "%s: not an 8-bit palette PNG".
std::optional<IndexedImage> loadIndexedPng(const std::filesystem::path& path);

// The bytes of an 8-bit palette PNG of width x height indices of pixels whose palette is the whole
// (r, g, b) triples of palette, every entry opaque. Nothing after one error line naming the file
// it is meant for.
std::optional<std::vector<uint8_t>> encodeIndexedPng(const std::filesystem::path& path,
                                                     int32_t width, int32_t height,
                                                     const std::vector<uint8_t>& pixels,
                                                     const std::vector<uint8_t>& palette);

// Writes that PNG (encodeIndexedPng) to the file. False after one error line naming the file.
bool writeIndexedPng(const OutputPath& path, int32_t width, int32_t height,
                     const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette);

// Writes that PNG and the text that goes with it (a golden's JSON beside its picture): the two
// files take their places together or not at all, so a failed write leaves the old pair as it
// was. False after one error line naming the file that failed.
bool writeIndexedPngWithText(const OutputPath& path, int32_t width, int32_t height,
                             const std::vector<uint8_t>& pixels,
                             const std::vector<uint8_t>& palette, const OutputPath& textPath,
                             std::string_view text);

// The first count 8x8 patterns of a 128-pixel-wide palette PNG, 16 per row of patterns. Nothing
// after one error line naming the file.
std::optional<PatternSheet> loadPatternSheet(const std::filesystem::path& path, int count);
