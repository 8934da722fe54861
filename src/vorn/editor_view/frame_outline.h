#pragma once
// The outline of a range decoration that spans several rows: one closed polygon around the union
// of its per-row rectangles, stepping in and out where rows start or end at different x. The
// underlay painter widens the rows, traces the outline, snaps it to device pixels for a crisp
// stroke and keeps it inside the text's content area.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/last_paint.h"

namespace vorn {

// Widens every row by pad on both sides; y values unchanged.
void PadFrameCorners(RangeCorners* rows, int count, f32 pad);
// Appends the closed outline of the rows (top to bottom) to out; returns the points appended.
int FrameOutlinePoints(const RangeCorners* rows, int count, base::Vec<base::PointF>* out);
// Snaps the points in place for a stroke of lineWidth points at scale device pixels per point:
// odd device widths along pixel centres, even ones along pixel edges. Returns the stroke width.
f32 SnapFrameOutline(base::PointF* points, int count, f32 lineWidth, f32 scale);
// Keeps a stroke of lineWidth inside the mask's horizontal extent; y values unchanged.
void ClampFrameToContentMask(base::PointF* points, int count, f32 lineWidth, Bounds mask);

}  // namespace vorn
