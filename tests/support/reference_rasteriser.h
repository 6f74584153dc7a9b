// The reference scene rasteriser: one sample layer per plane and a whole-picture sprite layer,
// pixel by pixel; slow and plain, for comparing the production rasteriser against.
#pragma once

#include "core/scene.h"

namespace testsupport {

render::Frame referenceRasteriseScene(const render::Scene& scene);

}  // namespace testsupport
