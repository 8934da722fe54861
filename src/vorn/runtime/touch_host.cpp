// The touch host: one raw touch at a time per window, undecided until it moves 10 points (then a
// scrollbar drag, a slider drag or a precise scroll) or is held 0.5 s (a long press). A touch
// that starts on a selection handle drags it at once. A touch that ends undecided is a tap: the
// platform's own press and release deliver it, and the touch-origin mark stays for that press.
// The long-press deadline is part of the window's due time, so an idle loop still wakes for it.

#include "vorn/base/kit_clock.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr double kTouchLongPressSeconds = 0.5;
constexpr f32 kSlopSquared = 100;  // 10 points

void DispatchTouch(Window* w, const PlatformInput& in) { WindowDispatchInput(w, &in); }

void FireLongPress(Window* w, double now) {
  if (w->longPressState != TouchUndecided || now - w->longPressTime < kTouchLongPressSeconds) return;
  w->longPressState = TouchLongPressing;
  DispatchTouch(w, InputLongPress(TouchBegan, w->longPressPos, w->longPressPos));
}

void Reset(Window* w) {
  w->longPressState = TouchIdle;
  w->longPressTime = 0;
  w->longPressPos = base::PointF{};
  w->ptr.touchLast = base::PointF{};
  PlatSetTimer(w, WindowTimerMs(w));
}

// An undecided touch that moved 10 points or more becomes a drag or a scroll.
void Decide(Window* w, base::PointF at) {
  base::PointF start = w->longPressPos;
  u8 axis = 0;
  ScrollRect* a = ScrollbarAt(&w->paint, start.x, start.y, &axis);
  bool scrollbar = a && !ScrollbarCovered(&w->paint, a, start.x, start.y);
  if (scrollbar || SliderHitAt(w, start)) {
    w->longPressState = scrollbar ? TouchDraggingScrollbar : TouchDraggingSlider;
    TouchHostEmitDrag(w, TouchBegan, start);
    TouchHostEmitDrag(w, TouchMoved, at);
  } else {
    w->longPressState = TouchScrolling;
    TouchHostEmitScroll(w, TouchBegan, start, at);
  }
  PlatSetTimer(w, WindowTimerMs(w));
}

bool Dragging(u8 state) {
  return state == TouchDraggingScrollbar || state == TouchDraggingHandle || state == TouchDraggingSlider;
}

}  // namespace

void TouchHostEmitDrag(Window* w, u8 phase, base::PointF point) {
  if (w) DispatchTouch(w, InputTouchDrag(phase, w->longPressPos, point));
}

void TouchHostEmitScroll(Window* w, u8 phase, base::PointF from, base::PointF to) {
  if (w) DispatchTouch(w, InputScrollWheel(to.x, to.y, to.x - from.x, to.y - from.y, true, Modifiers{}, phase));
}

void WindowTouchBegin(Window* w, f32 x, f32 y) {
  if (!w) return;
  base::PointF at{x, y};
  w->ptr.touchOrigin = true;
  w->longPressPos = w->ptr.touchLast = at;
  w->longPressTime = TimeNow();
  TouchSelectionSnapshot snap;
  if (WindowSelectionTouchSnapshot(w, &snap)) {
    for (u8 e : {u8(SelectionStart), u8(SelectionEnd)}) {
      if (!snap.IsEdgeVisible(e) || !RectFContains(TouchHandle::HitBounds(e, snap.Edge(e)), at)) continue;
      w->longPressState = TouchDraggingHandle;
      DispatchTouch(w, InputTouchDrag(TouchBegan, at, at));
      return;
    }
  }
  w->longPressState = TouchUndecided;
  PlatSetTimer(w, WindowTimerMs(w));
}

void WindowTouchPoll(Window* w, double now) {
  if (w) FireLongPress(w, now);
}

void WindowTouchMove(Window* w, f32 x, f32 y) {
  if (!w || w->longPressState == TouchIdle) return;
  base::PointF at{x, y};
  FireLongPress(w, TimeNow());
  u8 state = w->longPressState;
  if (state == TouchUndecided) {
    f32 dx = x - w->longPressPos.x, dy = y - w->longPressPos.y;
    if (dx * dx + dy * dy >= kSlopSquared) Decide(w, at);
  } else if (state == TouchLongPressing) {
    DispatchTouch(w, InputLongPress(TouchMoved, w->longPressPos, at));
  } else if (state == TouchScrolling) {
    TouchHostEmitScroll(w, TouchMoved, w->ptr.touchLast, at);
  } else if (Dragging(state)) {
    TouchHostEmitDrag(w, TouchMoved, at);
  }
  w->ptr.touchLast = at;
}

void WindowTouchEnd(Window* w, f32 x, f32 y) {
  if (!w || w->longPressState == TouchIdle) return;
  base::PointF at{x, y};
  FireLongPress(w, TimeNow());
  u8 state = w->longPressState;
  if (Dragging(state)) {
    TouchHostEmitDrag(w, TouchEnded, at);
  } else if (state == TouchScrolling) {
    TouchHostEmitScroll(w, TouchEnded, w->ptr.touchLast, at);
  } else if (state == TouchLongPressing) {
    DispatchTouch(w, InputLongPress(TouchEnded, w->longPressPos, at));
  }
  if (state != TouchUndecided) w->ptr.touchOrigin = false;
  Reset(w);
}

void WindowTouchCancel(Window* w) {
  if (!w || w->longPressState == TouchIdle) return;
  u8 state = w->longPressState;
  base::PointF last = w->ptr.touchLast;
  if (Dragging(state)) {
    TouchHostEmitDrag(w, TouchCancelled, last);
  } else if (state == TouchScrolling) {
    TouchHostEmitScroll(w, TouchCancelled, last, last);
  } else if (state == TouchLongPressing) {
    DispatchTouch(w, InputLongPress(TouchCancelled, w->longPressPos, last));
  }
  w->ptr.touchOrigin = false;
  Reset(w);
}

}  // namespace vorn
