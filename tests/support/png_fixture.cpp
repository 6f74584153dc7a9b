#include "support/png_fixture.h"

#include <lodepng.h>

#include <stdexcept>
#include <string>

#include "core/files.h"
#include "support/checked_output.h"

namespace testsupport {

std::vector<uint8_t> encodePng(unsigned width, unsigned height, const std::vector<uint8_t>& samples,
                               int colourType, unsigned bitDepth, unsigned paletteSize,
                               const std::vector<uint8_t>& alpha, bool interlaced) {
  lodepng::State state;
  state.encoder.auto_convert = 0;
  state.info_png.interlace_method = interlaced ? 1 : 0;
  for (LodePNGColorMode* mode : {&state.info_raw, &state.info_png.color}) {
    mode->colortype = static_cast<LodePNGColorType>(colourType);
    mode->bitdepth = bitDepth;
    if (colourType == LCT_PALETTE) {
      for (unsigned i = 0; i < paletteSize; ++i) {
        auto grey = static_cast<unsigned char>(i);
        unsigned char a = i < alpha.size() ? alpha[i] : 255;
        lodepng_palette_add(mode, grey, grey, grey, a);
      }
    }
  }
  std::vector<uint8_t> png;
  unsigned error = lodepng::encode(png, samples.data(), width, height, state);
  if (error != 0)
    throw std::runtime_error(std::string("fixture PNG: ") + lodepng_error_text(error));
  return png;
}

namespace {

void appendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  const size_t at = png.size();
  const auto length = static_cast<uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(length >> shift));
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  png.resize(png.size() + 4);
  lodepng_chunk_generate_crc(&png[at]);
}

}  // namespace

std::vector<uint8_t> pngWithImageData(unsigned width, unsigned height, int colourType,
                                      unsigned bitDepth, const std::vector<uint8_t>& imageData) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  for (unsigned value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(static_cast<uint8_t>(value >> shift));
  header.insert(header.end(),
                {static_cast<uint8_t>(bitDepth), static_cast<uint8_t>(colourType), 0, 0, 0});
  appendChunk(png, "IHDR", header);
  if (colourType == LCT_PALETTE) {
    std::vector<uint8_t> palette;
    for (unsigned i = 0; i < 256; ++i) palette.insert(palette.end(), 3, static_cast<uint8_t>(i));
    appendChunk(png, "PLTE", palette);
  }
  std::vector<uint8_t> compressed;
  if (unsigned error = lodepng::compress(compressed, imageData))
    throw std::runtime_error(std::string("fixture PNG: ") + lodepng_error_text(error));
  appendChunk(png, "IDAT", compressed);
  appendChunk(png, "IEND", {});
  return png;
}

std::filesystem::path writePalettePng(const std::filesystem::path& path, unsigned width,
                                      unsigned height, const std::vector<uint8_t>& indices) {
  if (!writeFile(checkedOutput(path), encodePng(width, height, indices, LCT_PALETTE, 8)))
    throw std::runtime_error("fixture PNG: cannot write " + path.string());
  return path;
}

std::vector<uint8_t> layOutSheet(const std::vector<uint8_t>& patterns, unsigned minRows) {
  const size_t count = patterns.size() / 64;
  size_t rows = (count + 15) / 16;
  if (rows < minRows) rows = minRows;
  std::vector<uint8_t> pixels(128 * 8 * rows, 0);
  for (size_t i = 0; i < count; ++i)
    for (size_t y = 0; y < 8; ++y)
      for (size_t x = 0; x < 8; ++x)
        pixels[(8 * (i / 16) + y) * 128 + 8 * (i % 16) + x] = patterns[64 * i + 8 * y + x];
  return pixels;
}

std::filesystem::path writePatternSheet(const std::filesystem::path& path,
                                        const std::vector<uint8_t>& patterns, unsigned minRows) {
  std::vector<uint8_t> pixels = layOutSheet(patterns, minRows);
  return writePalettePng(path, 128, static_cast<unsigned>(pixels.size() / 128), pixels);
}

}  // namespace testsupport
