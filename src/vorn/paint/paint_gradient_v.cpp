// The vertical two-colour fill of a path: the general gradient fill from (0, y0) to (0, y1)
// with no offset, which is how fills that only vary down the box ask for it.

#include "vorn/paint/paint_backend.h"

namespace vorn {

void PathFillGradientV(PaintCtx* ctx, Path* path, f32 y0, f32 y1, Rgba top, Rgba bottom) {
  PaintBackendPathFillGradient(ctx, path, 0, y0, 0, y1, top, bottom, 0, 0);
}

}  // namespace vorn
