#pragma once
// Overlay scrollbars of scrolling elements, painted after the element's subtree and borders.

namespace vorn {

struct PaintCtx;
struct El;

// Paints the bars of a scrolling element; true when a bar is visible after its fade.
bool PaintScrollbars(PaintCtx* pc, El* el);

}  // namespace vorn
