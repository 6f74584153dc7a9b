// The scripted pad map: reading "--pads" and looking up a V-blank.
#include "app/pad_map.h"

#include <cstdio>

#include "core/log.h"

namespace app {

// Scans every range, so overlapping ranges combine: with "1-10:01,5-20:10", V-blank 7 gives 0x11
// and V-blank 15 gives 0x10.
uint8_t PadMap::padAt(int64_t vblank) const {
  uint8_t pad = 0;
  for (const Range& range : ranges_) {
    if (range.from <= vblank && vblank <= range.to) pad |= range.pad;
  }
  return pad;
}

std::optional<PadMap> PadMap::read(const std::string& text) {
  PadMap map;
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(start, comma - start);
    start = comma + 1;
    long long from = 0;
    long long to = 0;
    unsigned hex = 0;
    // All three fields must parse, so an empty piece between two commas fails; text after the hex
    // is ignored and only the low byte is kept, so ":1FF" stores 0xFF.
    if (std::sscanf(piece.c_str(), "%lld-%lld:%x", &from, &to, &hex) != 3 || from < 1 ||
        to < from) {
      logMessage(kLogError, "--pads: expected FROM-TO:HEX,... (%s)", text.c_str());
      return std::nullopt;
    }
    map.ranges_.push_back({from, to, static_cast<uint8_t>(hex & 0xFF)});
  }
  return map;
}

}  // namespace app
