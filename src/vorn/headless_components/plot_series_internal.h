#pragma once
// What the series files share: reading one finite number out of a record, the box around points,
// and dots drawn at every point.

#include "vorn/headless_components/plot_series.h"

namespace vorn {
namespace plot {

// The accessor's number for the record; false when there is no accessor, it fails, or the number
// is not finite (such a record is left out of its series).
bool ReadValue(Accessor accessor, void* user, const void* record, int index, f32* out);
// The bounding box of the points grown by `grow` on every side.
Bounds PointsBox(const base::PointF* points, int count, f32 grow);
void PaintDots(PaintCtx* ctx, const base::Vec<base::PointF>& points, f32 size, const Background& fill, bool strokeSet,
               Rgba strokeColor);

}  // namespace plot
}  // namespace vorn
