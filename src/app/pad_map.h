// The scripted pad map of "--pads FROM-TO:HEX,...": the pad byte the script gives each V-blank of
// the game runner. It keeps the ranges as written and answers a V-blank with the OR of the bytes
// of the ranges that hold it, so a range's length never sizes memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

class PadMap {
 public:
  struct Range {
    int64_t from = 0;
    int64_t to = 0;
    uint8_t pad = 0;
  };

  // The byte for a V-blank: the OR of the ranges holding it, 0 when none does.
  uint8_t padAt(int64_t vblank) const;
  bool empty() const { return ranges_.empty(); }
  const std::vector<Range>& ranges() const { return ranges_; }

  // Reads the option's text: pieces cut at every ",", each "FROM-TO:HEX" with 1 <= FROM <= TO (a
  // comma at the very end is allowed). Nothing after the error line "--pads: expected
  // FROM-TO:HEX,... (%s)" with the whole text. An empty text gives an empty map.
  static std::optional<PadMap> read(const std::string& text);

 private:
  std::vector<Range> ranges_;
};

}  // namespace app
