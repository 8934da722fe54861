#pragma once
// Converting an SVG document into a draw-op stream (draw_ops.h). A single pass over the text that
// understands what icon sets and simple drawings use: the root view box, paths, basic shapes,
// groups with transforms, flat colours, a gradient's first stop colour, and text; everything else
// is skipped. All geometry is resolved here (transforms applied, arcs and quadratic curves made
// cubic), so the stream holds only moves, lines, cubics, closes, paint records and text.

#include "vorn/base/str.h"
#include "vorn/image/draw_ops.h"

namespace vorn {

// Appends the drawing to out (which it does not clear) and returns true when the document gave
// at least one point or text item; otherwise false with nothing appended (also for a null builder
// or an empty text). Conversion stops at kSvgMaxPoints points; numbers that are not finite end
// the construct that needs them.
bool SvgToDrawOps(base::Str svg, DrawOpsBuilder* out);

constexpr int kSvgMaxPoints = 1000000;

}  // namespace vorn
