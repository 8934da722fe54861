// The least liquid surface collection: it never creates a surface, so it has nothing to advance,
// free or report. The simulation replaces these bodies.
#include "vorn/component/liquid_surfaces.h"

namespace vorn::component {

void LiquidSurfaces::Advance(f64, f32, const LevelMeter*) {}

const f32* LiquidSurfaces::Heights(f32, int* out) const {
  if (out) *out = 0;
  return nullptr;
}

void LiquidSurfaces::Free() {}

}  // namespace vorn::component
