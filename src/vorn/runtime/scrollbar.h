#pragma once
// Scrollbars of the scroll areas the last frame painted: which track lies under a point,
// presses that page, jump or grab the thumb, thumb drags, and the scroll event they produce.
// The thumb is placed by the kit's one scrollbar geometry (ScrollbarGeometry), as painted.
// Scroll events of a drag are coalesced to at most 120 a second; the last offset is always
// delivered, by the due-time flush of the window's timer tick or by a forced queue.
//
//   press ── ScrollbarPress ── (thumb) drag record ── ScrollbarDrag per move ── ScrollbarQueueDrag
//   ScrollbarQueueDrag / ScrollbarEmit ── pending event ── ScrollbarFlush (now, or at the due time)

#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"

namespace vorn {

struct Window;
struct PaintCtx;
struct ScrollRect;

enum ScrollbarPressKind : u8 { ScrollbarClick = 0, ScrollbarShiftClick = 1, ScrollbarTouch = 2 };

// The visible size of an area: the viewport size when set, else the bounds size.
float ScrollVisibleWidth(const ScrollRect* a);
float ScrollVisibleHeight(const ScrollRect* a);
// More content than visible size + 1.
bool ScrollOverflowsY(const ScrollRect* a);
bool ScrollOverflowsX(const ScrollRect* a);

ScrollRect* ScrollbarAt(PaintCtx* pc, float x, float y, u8* axis);
// The track of an area's bars under a point, shown or not: 0 vertical, 1 horizontal, -1 none.
int ScrollbarTrackAt(const ScrollRect* a, float x, float y);
bool ScrollbarCovered(PaintCtx* pc, const ScrollRect* area, float x, float y);
// True when a thumb drag started.
bool ScrollbarPress(Window* w, ScrollRect* area, float x, float y, bool horizontal, u8 kind);
// True when it queued an offset.
bool ScrollbarDrag(Window* w, float x, float y, bool force);
void ScrollbarQueueDrag(Window* w, ScrollRect* area, float offsetX, float offsetY, bool force);
void ScrollbarFlush(Window* w, double now);
// Stores clamped offsets in the area (and its scroll state) and delivers the scroll event now.
void ScrollbarEmit(Window* w, ScrollRect* area, float offsetX, float offsetY);
// The last painted frame's scroll area with that id (searched from the last), or null.
ScrollRect* WindowLastScrollRect(Window* w, int id);
// The wheel delta pair after the area's axis filtering for one axis (0 horizontal, 1 vertical):
// precise steps are locked to one axis per gesture, and of two non-zero components only the
// larger remains (the vertical one on a tie).
base::PointF ScrollMaskDelta(Window* w, const ScrollRect* area, const ScrollWheelEvent& e, u8 axis);
// Scrolls the area under a point by a delta; true when an offset changed.
bool WindowScrollApply(Window* w, float x, float y, float dx, float dy);

}  // namespace vorn
