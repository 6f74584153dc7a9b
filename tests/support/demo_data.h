// The committed demo data loaded into a data record with its ROM view, as main loads it (header
// only: the suites that use it link the libraries it needs).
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

}  // namespace testsupport
