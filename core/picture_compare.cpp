// The one count of how a picture differs from a golden.
#include "core/picture_compare.h"

#include <algorithm>

PictureDifference countPictureDifference(const IndexedImage& golden,
                                         const std::vector<uint16_t>& goldenCram,
                                         const render::Frame& frame) {
  PictureDifference difference;
  const int64_t width = std::max<int64_t>(0, std::min(golden.width, frame.width));
  const int64_t height = std::max<int64_t>(0, std::min(golden.height, frame.height));
  for (int64_t r = 0; r < height; ++r) {
    const size_t goldenRow = static_cast<size_t>(r) * static_cast<size_t>(golden.width);
    const size_t frameRow = static_cast<size_t>(r) * static_cast<size_t>(frame.width);
    for (int64_t c = 0; c < width; ++c) {
      const size_t g = goldenRow + static_cast<size_t>(c);
      const size_t f = frameRow + static_cast<size_t>(c);
      // A picture whose buffer is shorter than its size says is read only as far as it goes.
      if (g >= golden.indices.size() || f >= frame.pixels.size()) continue;
      difference.pixels += golden.indices[g] != frame.pixels[f] ? 1 : 0;
    }
  }
  for (size_t i = 0; i < frame.cram.size(); ++i) {
    difference.cramWords += i >= goldenCram.size() || goldenCram[i] != frame.cram[i] ? 1 : 0;
  }
  return difference;
}
