// The committed demo data loaded into a data record with its ROM view, as main loads it, and
// copied into a folder (header only: the suites that use it link the libraries it needs).
#pragma once

#include <filesystem>
#include <optional>

#include "app/data.h"
#include "core/world.h"
#include "sim/rom_view.h"

namespace testsupport {

inline const std::filesystem::path kDemoData = OVORO_SOURCE_DIR;

inline std::optional<Data> demoData() {
  std::optional<world::World> world = loadWorld(kDemoData);
  if (!world) return std::nullopt;
  Data data(kDemoData.string(), std::move(*world));
  data.romView = sim::loadRomView(kDemoData, data.world);
  if (!data.romView) return std::nullopt;
  return data;
}

// A copy of the demo data's world/ and assets/ in the folder (made when missing), for a run that
// must see a data folder changed or must write beside it; the folder.
inline std::filesystem::path copyDemoData(const std::filesystem::path& folder) {
  for (const char* part : {"world", "assets"}) {
    std::filesystem::create_directories(folder / part);
    std::filesystem::copy(kDemoData / part, folder / part,
                          std::filesystem::copy_options::recursive);
  }
  return folder;
}

}  // namespace testsupport
