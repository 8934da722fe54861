#pragma once
// The pure rules of scrolling a multi-line input: clamping the two scroll offsets, the padding of
// surrounding lines a code editor keeps around the caret, and revealing a row inside a viewport.
// The state functions that apply them (scroll to the caret, keep it in view across resizes, ask
// the window to keep it uncovered) are declared with the input's view services in
// vorn/text/input_view.h. Offsets that are not finite clamp to 0.

#include "vorn/base/types.h"

namespace vorn {

// [0, max(content - viewport, 0)].
f32 InputClampVerticalScrollOffset(f32 offset, f32 contentHeight, f32 viewportHeight);
f64 InputClampVerticalScrollOffsetF64(f64 offset, f64 contentHeight, f64 viewportHeight);
// [0, max(content - viewport, 0) + 1 when extraPoint]; the extra point is the room a centred or
// end-aligned text may scroll by.
f64 InputClampHorizontalScrollOffset(f64 offset, f64 contentWidth, f64 viewportWidth, bool extraPoint);
// The room kept between the caret row and the viewport's edges: one line when growing with the
// content, else the given lines (automatic: one below 24 visible lines, three from 24), never
// more than half the viewport.
f32 InputCursorSurroundingPadding(bool autoGrow, int surroundingLines, int visibleLines, f32 lineHeight);
// The offset that shows the row [rowY, rowY + rowHeight) with `edge` kept above it and below it
// when there is room; the top margin wins when both cannot hold. Never negative.
f32 InputRevealRow(f32 offset, f32 rowY, f32 rowHeight, f32 viewport, f32 edge);
f64 InputRevealRowF64(f64 offset, f64 rowY, f32 rowHeight, f32 viewport, f32 edge);

}  // namespace vorn
