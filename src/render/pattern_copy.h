// Copying a sheet's patterns into a scene's pattern table, for the composers that place whole
// pictures: only patterns 0 to 2047 of the table are written, and only whole patterns of the
// sheet are read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/palette_png.h"
#include "core/scene.h"

namespace render {

// How many whole patterns the sheet holds.
inline int64_t patternCount(const PatternSheet& sheet) {
  return int64_t(sheet.size() / kPatternBytes);
}

// How many patterns of the scene's table may be written: at most 2048.
inline int64_t tablePatterns(const Scene& scene) {
  return std::min<int64_t>(int64_t(scene.patterns.size() / kPatternBytes), kPatternCount);
}

// Patterns [from, from + count) of the sheet into the table from `first` on, each only while its
// number lies in 0..2047 and inside the sheet.
inline void copyPatterns(Scene& scene, int64_t first, const PatternSheet& sheet, int64_t from,
                         int64_t count) {
  const int64_t sheetCount = patternCount(sheet);
  const int64_t table = tablePatterns(scene);
  for (int64_t i = 0; i < count; ++i) {
    const int64_t target = first + i;
    const int64_t source = from + i;
    if (target >= table) break;
    if (target < 0 || source < 0 || source >= sheetCount) continue;
    std::memcpy(scene.patterns.data() + size_t(target) * kPatternBytes,
                sheet.data() + size_t(source) * kPatternBytes, kPatternBytes);
  }
}

}  // namespace render
