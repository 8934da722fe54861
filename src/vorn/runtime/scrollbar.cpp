// Scrollbar geometry, presses, thumb drags and the coalesced scroll event. Geometry is computed
// per axis from the area record alone: the track, the thumb for one of the three thumb
// geometries (idle, press, drag) and the scrollable length. Offsets are always clamped to
// 0 ... max(0, content − visible) before they are stored or delivered.

#include "vorn/runtime/scrollbar.h"

#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

// Turns presses and pointer moves on a scrollbar into clamped offsets and scroll events. A press
// builds the axis geometry, then either pages, jumps or records a grab in the window's pointer
// state; each later move finds the area again from that record and derives an offset from the drag
// thumb. Every new offset is stored in the area first, then placed in the window's single pending
// event, and ScrollbarFlush hands that to the listener. Drags may wait for the flush interval,
// while ScrollbarEmit flushes at once.
constexpr double kFlushInterval = 1.0 / 120;  // at most 120 scroll events a second

// One axis in neutral terms, so the press and drag code is written once for both bars. The offset
// is a copy taken when the geometry is built and goes stale once new offsets are stored.
struct AxisGeometry {
  bool horizontal;
  Bounds track;  // the bar's rectangle
  f32 trackStart, trackLength;
  f32 visible, content, offset;
};

f32 Clamp(f32 v, f32 lo, f32 hi) { return v < lo ? lo : (v > hi ? hi : v); }

AxisGeometry VerticalAxis(const ScrollRect* a) {
  f32 x = (a->placement & ScrollVerticalBarLeft) ? a->x : a->x + a->width - a->barThickness;
  return AxisGeometry{
      false,     Bounds{x, a->y, a->barThickness, a->height}, a->y, a->height, ScrollVisibleHeight(a), a->contentHeight,
      a->offsetY};
}

AxisGeometry HorizontalAxis(const ScrollRect* a) {
  // The horizontal track gives up the corner to a vertical bar that is in use; the vertical track
  // keeps its full height, so the corner belongs to it.
  f32 v = a->verticalBar && ScrollOverflowsY(a) ? a->barThickness : 0;
  f32 start = a->x + a->hTrackStartInset + ((a->placement & ScrollVerticalBarLeft) ? v : 0);
  f32 length = std::fmax(a->width - a->hTrackStartInset - a->hTrackEndInset - v, 0);
  f32 y = (a->placement & ScrollHorizontalBarTop) ? a->y : a->y + a->height - a->barThickness;
  // Taken from both visible and content, which leaves the scrollable length unchanged: visible
  // 200, content 500 and insets of 10 + 10 give 180 and 480, still 300 to scroll.
  f32 insets = a->hTrackStartInset + a->hTrackEndInset;
  return AxisGeometry{true,
                      Bounds{start, y, length, a->barThickness},
                      start,
                      length,
                      ScrollVisibleWidth(a) - insets,
                      a->contentWidth - insets,
                      a->offsetX};
}

AxisGeometry AxisOf(const ScrollRect* a, bool horizontal) { return horizontal ? HorizontalAxis(a) : VerticalAxis(a); }

ScrollbarThumbGeometry ThumbOf(const AxisGeometry& g, f32 inset, f32 minLength) {
  return ScrollbarGeometry(g.trackStart, g.trackLength, g.visible, g.content, 0, inset, minLength);
}

bool OnThumb(const AxisGeometry& g, const ScrollbarThumbGeometry& t, f32 along) {
  f32 start = t.Start(g.offset);
  return along >= start && along <= start + t.thumb;
}

f32 Along(const AxisGeometry& g, f32 x, f32 y) { return g.horizontal ? x : y; }

// Distance of the point from the bar's outer edge (the area's edge the bar sits on).
f32 CrossDistance(const ScrollRect* a, bool horizontal, f32 x, f32 y) {
  if (horizontal) return (a->placement & ScrollHorizontalBarTop) ? y - a->y : a->y + a->height - y;
  return (a->placement & ScrollVerticalBarLeft) ? x - a->x : a->x + a->width - x;
}

// Changes one axis and passes the other's current offset through, since an event carries both.
void EmitAxis(Window* w, ScrollRect* a, bool horizontal, f32 offset) {
  ScrollbarEmit(w, a, horizontal ? offset : a->offsetX, horizontal ? a->offsetY : offset);
}

// A press beside the thumb: a plain click pages towards the pointer, a shift click centres
// the reference thumb under it.
void PressTrack(Window* w, ScrollRect* a, const AxisGeometry& g, const ScrollbarThumbGeometry& ref, f32 along,
                u8 kind) {
  if (kind == ScrollbarClick) {
    f32 page = g.horizontal ? a->width : a->height;
    // A page is the area's full bounds size, not its visible size. The sum may run past either
    // end; storing the offset clamps it.
    EmitAxis(w, a, g.horizontal, g.offset + (along < ref.Start(g.offset) ? -page : page));
    return;
  }
  // With no room for the thumb to move or nothing to scroll, a track position maps to no offset.
  if (ref.travel <= 0 || ref.max_scroll <= 0) return;
  f32 length = ref.thumb + 2 * ref.inset;
  EmitAxis(w, a, g.horizontal,
           ScrollbarOffsetForTrackPress(along, g.trackStart, g.trackLength, length, g.visible, g.content));
}

// Looks the area up on each move instead of keeping a pointer to its record. A non-zero id is
// tried first, then the scroll state noted at the press, which still finds an area whose id has
// changed.
ScrollRect* FindDragged(Window* w) {
  PaintCtx* pc = &w->paint;
  if (!pc) return nullptr;
  for (int i = pc->scrollRects.len - 1; i >= 0; i--) {
    if (pc->scrollRects[i].id == w->ptr.scrollbarAreaId && w->ptr.scrollbarAreaId != 0) return &pc->scrollRects[i];
  }
  if (!w->ptr.scrollbarState) return nullptr;
  for (int i = pc->scrollRects.len - 1; i >= 0; i--) {
    if (pc->scrollRects[i].scrollState == w->ptr.scrollbarState) return &pc->scrollRects[i];
  }
  return nullptr;
}

// The inner maximum keeps the upper limit at 0 when the content is smaller than the visible size.
// The scroll state gets the clamped values too, so both hold the same offsets.
void StoreOffsets(ScrollRect* a, f32 offsetX, f32 offsetY) {
  a->offsetX = Clamp(offsetX, 0, std::fmax(0, a->contentWidth - ScrollVisibleWidth(a)));
  a->offsetY = Clamp(offsetY, 0, std::fmax(0, a->contentHeight - ScrollVisibleHeight(a)));
  if (InputState* s = a->scrollState) {
    s->offsetX = a->offsetX;
    s->scrollOffsetY = a->offsetY;
  }
}

// There is one slot per window: a later call overwrites an undelivered event, so the listener gets
// only the newest offsets.
void MakePending(Window* w, const ScrollRect* a) {
  w->ptr.pendingScrollListener = a->onScroll;
  w->ptr.pendingScroll = ScrollEvent{a->id, a->offsetY, a->offsetX};
  w->scrollPending = true;
}

}  // namespace

float ScrollVisibleWidth(const ScrollRect* a) { return a->viewportWidth > 0 ? a->viewportWidth : a->width; }
float ScrollVisibleHeight(const ScrollRect* a) { return a->viewportHeight > 0 ? a->viewportHeight : a->height; }
bool ScrollOverflowsY(const ScrollRect* a) { return a->contentHeight > ScrollVisibleHeight(a) + 1; }
bool ScrollOverflowsX(const ScrollRect* a) { return a->contentWidth > ScrollVisibleWidth(a) + 1; }

int ScrollbarTrackAt(const ScrollRect* a, float x, float y) {
  if (!a) return -1;
  if (a->verticalBar && ScrollOverflowsY(a) && BoundsContain(VerticalAxis(a).track, x, y)) return 0;
  if (a->horizontalBar && ScrollOverflowsX(a) && BoundsContain(HorizontalAxis(a).track, x, y)) return 1;
  return -1;
}

ScrollRect* ScrollbarAt(PaintCtx* pc, float x, float y, u8* axis) {
  if (!pc) return nullptr;
  for (int i = pc->scrollRects.len - 1; i >= 0; i--) {
    ScrollRect* a = &pc->scrollRects[i];
    if ((a->onScroll.Empty() && !a->scrollState) || !a->barsShown) continue;
    int found = ScrollbarTrackAt(a, x, y);
    if (found < 0) continue;
    if (axis) *axis = u8(found);
    return a;
  }
  return nullptr;
}

// Only hits from the area's content index onwards can cover the bar, and only those that stop a
// mouse down; a negative index means nothing covers it.
bool ScrollbarCovered(PaintCtx* pc, const ScrollRect* area, float x, float y) {
  if (!pc || !area || area->contentHitIndex < 0) return false;
  int chain[kHitChainMax];
  int n = HitChainAt(pc, x, y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    if (chain[i] >= area->contentHitIndex && (pc->hits[chain[i]].flags & HitStopMouseDown)) return true;
  }
  return false;
}

bool ScrollbarPress(Window* w, ScrollRect* area, float x, float y, bool horizontal, u8 kind) {
  if (!w || !area) return false;
  AxisGeometry g = AxisOf(area, horizontal);
  f32 along = Along(g, x, y);
  f32 cross = CrossDistance(area, horizontal, x, y);
  ScrollbarThumbGeometry idle = ThumbOf(g, area->idleThumbInset, area->idleThumbMin);
  ScrollbarThumbGeometry press = ThumbOf(g, area->pressThumbInset, area->pressThumbMin);
  // The idle and press thumbs can differ in inset and minimum length, so a point may lie on one
  // and miss the other. Only the press thumb starts a drag; the idle one just selects the
  // reference thumb for a track press.
  bool onIdle = cross >= area->idleThumbInset && OnThumb(g, idle, along);
  bool hit = cross >= area->pressThumbInset && OnThumb(g, press, along);
  if (!hit) {
    // A touch beside the thumb does nothing. The result is false even when the press paged or
    // jumped, as no drag began.
    if (kind != ScrollbarTouch) PressTrack(w, area, g, onIdle ? press : idle, along, kind);
    return false;
  }
  PointerState& p = w->ptr;
  p.scrollbarDragging = true;
  p.scrollbarAxis = horizontal ? 1 : 0;
  p.scrollbarAreaId = area->id;
  // Distance from the press thumb's start to the pointer, kept for the whole drag so that the
  // thumb stays under the same point.
  p.scrollbarGrab = along - press.Start(g.offset);
  p.scrollbarState = area->scrollState;
  double now = TimeNow();
  // Delivers an event still waiting from earlier before the drag queues its own. The flush time is
  // then set by hand because a flush with nothing pending leaves it alone.
  ScrollbarFlush(w, now);
  p.lastScrollFlush = now;
  // Forced, so the press yields an event at once even if the offset is unchanged.
  ScrollbarDrag(w, x, y, true);
  return true;
}

bool ScrollbarDrag(Window* w, float x, float y, bool force) {
  if (!w || !w->ptr.scrollbarDragging) return false;
  ScrollRect* a = FindDragged(w);
  if (!a || (a->onScroll.Empty() && !a->scrollState)) return false;
  bool horizontal = w->ptr.scrollbarAxis == 1;
  AxisGeometry g = AxisOf(a, horizontal);
  ScrollbarThumbGeometry t = ThumbOf(g, a->dragThumbInset, a->dragThumbMin);
  f32 offset = t.DragOffset(Along(g, x, y), w->ptr.scrollbarGrab, g.offset);
  if (!force && offset == g.offset) return false;
  ScrollbarQueueDrag(w, a, horizontal ? offset : a->offsetX, horizontal ? a->offsetY : offset, force);
  return true;
}

void ScrollbarQueueDrag(Window* w, ScrollRect* area, float offsetX, float offsetY, bool force) {
  if (!w || !area) return;
  StoreOffsets(area, offsetX, offsetY);
  MakePending(w, area);
  double now = TimeNow();
  if (!force && now - w->ptr.lastScrollFlush < kFlushInterval) {
    // The offset is already stored, only its delivery waits: with the last flush at 1.000 s, a
    // move at 1.003 s is due at about 1.0083 s. Further moves before then replace the event but
    // keep the due time.
    w->scrollFlushDue = w->ptr.lastScrollFlush + kFlushInterval;
    PlatSetTimer(w, WindowTimerMs(w));
    return;
  }
  ScrollbarFlush(w, now);
}

void ScrollbarFlush(Window* w, double now) {
  if (!w || !w->scrollPending) return;
  // The flag is cleared and the event and listener copied before the call, so a scroll the
  // listener itself queues is neither lost nor mixed into this one.
  w->scrollPending = false;
  w->scrollFlushDue = 0;
  w->ptr.lastScrollFlush = now;
  ScrollEvent event = w->ptr.pendingScroll;
  Listener l = w->ptr.pendingScrollListener;
  ListenerCall(w->app, w, l, &event);
  AppInvalidate(w);
}

void ScrollbarEmit(Window* w, ScrollRect* area, float offsetX, float offsetY) {
  if (!w || !area) return;
  StoreOffsets(area, offsetX, offsetY);
  // ScrollbarAt skips areas whose bars are not shown, so a scroll also makes the bars available to
  // presses.
  area->barsShown = true;
  MakePending(w, area);
  ScrollbarFlush(w, TimeNow());
}

ScrollRect* WindowLastScrollRect(Window* w, int id) {
  if (!w || id == 0) return nullptr;
  // During a frame the last painted areas are in the separate list; outside one they are in the
  // current list.
  base::Vec<ScrollRect>& list = w->inFrame ? w->paint.scrollRectsLast : w->paint.scrollRects;
  for (int i = list.len - 1; i >= 0; i--) {
    if (list[i].id == id) return &list[i];
  }
  return nullptr;
}

bool WindowScrollApply(Window* w, float x, float y, float dx, float dy) {
  if (!w) return false;
  base::Vec<ScrollRect>& list = w->paint.scrollRects;
  for (int i = list.len - 1; i >= 0; i--) {
    ScrollRect* a = &list[i];
    bool overY = ScrollOverflowsY(a), overX = ScrollOverflowsX(a);
    if (a->onScroll.Empty() || !BoundsContain(Bounds{a->x, a->y, a->width, a->height}, x, y)) continue;
    // An area with nothing to scroll lets the search go on to the one below.
    if (!overY && !overX) continue;
    f32 newY = overY ? Clamp(a->offsetY - dy, 0, a->contentHeight - ScrollVisibleHeight(a)) : a->offsetY;
    f32 newX = overX ? Clamp(a->offsetX - dx, 0, a->contentWidth - ScrollVisibleWidth(a)) : a->offsetX;
    // An overflowing area already at its limit ends the search, so the delta does not pass to an
    // area beneath it.
    if (newY == a->offsetY && newX == a->offsetX) return false;
    ScrollbarEmit(w, a, newX, newY);
    return true;
  }
  return false;
}

}  // namespace vorn
