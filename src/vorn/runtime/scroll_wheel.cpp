// Wheel and trackpad steps: element wheel listeners first, then the text input under the
// pointer, then the scroll areas of the last frame from the top, then the window's own
// listener. An area without filtered axes takes every step over it, even at its limits; an
// area with filtered axes passes a step it cannot use on to the area below, so a nested
// axis-locked list hands the wheel to its page once it reaches its end. Precise (trackpad)
// steps are locked to one axis per gesture and area.

#include <cmath>

#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/scroll_claim.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

namespace {

enum AreaResult { AreaNext, AreaStop };

f32 ClampOffset(f32 v, f32 max) {
  if (max < 0) max = 0;
  return v < 0 ? 0 : (v > max ? max : v);
}

bool ElementListeners(Window* w, const ScrollWheelEvent& e) {
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, e.x, e.y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    const HitRect r = w->paint.hits[chain[i]];
    if (r.onScrollWheel.Empty()) continue;
    ScrollWheelEvent copy = e;
    copy.propagate = 1;
    ListenerCall(w->app, w, r.onScrollWheel, &copy);
    if (!copy.propagate) return true;
  }
  return false;
}

bool InputTakes(Window* w, const ScrollWheelEvent& e) {
  InputState* input = InputAtPosition(&w->paint, e.x, e.y);
  if (!input) return false;
  f32 dx = e.dx, dy = e.dy;
  bool canY = input->contentH > input->viewportH && input->viewportH > 0;
  bool canX = input->contentW > input->viewportW && input->viewportW > 0;
  if (input->mode != InputSingleLine && !canY && canX && dx == 0) {
    dx = dy;
    dy = 0;
  }
  return InputOnScrollWheel(input, w->app, w, e.phase, e.precise, dx, dy);
}

// The area's own hit rectangle, when it has one, must be under the point or an ancestor of it.
bool OwnHitUnderPoint(Window* w, const ScrollRect* a, f32 x, f32 y) {
  if (a->ownHitIndex < 0) return true;
  int chain[kHitChainMax];
  int n = HitChainAt(&w->paint, x, y, chain, kHitChainMax);
  for (int i = 0; i < n; i++) {
    if (chain[i] == a->ownHitIndex) return true;
  }
  return false;
}

AreaResult Unfiltered(Window* w, ScrollRect* a, const ScrollWheelEvent& e) {
  bool overY = ScrollOverflowsY(a), overX = ScrollOverflowsX(a);
  if (!overY && !overX) return AreaNext;
  bool v2h = a->wheelFlags & ScrollVerticalToHorizontal;
  f32 step = (overX && !overY && !v2h && e.dx == 0) ? e.dy : e.dx;
  f32 y = overY ? ClampOffset(a->offsetY - e.dy, a->contentHeight - ScrollVisibleHeight(a)) : a->offsetY;
  f32 x = overX ? ClampOffset(a->offsetX - step, a->contentWidth - ScrollVisibleWidth(a)) : a->offsetX;
  if (y != a->offsetY || x != a->offsetX) ScrollbarEmit(w, a, x, y);
  AppInvalidate(w);
  return AreaStop;
}

AreaResult Filtered(Window* w, ScrollRect* a, const ScrollWheelEvent& e) {
  u8 flags = a->wheelFlags;
  bool onlyHorizontal = (flags & (ScrollFilterHorizontal | ScrollFilterVertical)) == ScrollFilterHorizontal;
  if (onlyHorizontal && e.dy != 0 && a->contentWidth <= ScrollVisibleWidth(a)) return AreaNext;
  if (!OwnHitUnderPoint(w, a, e.x, e.y)) {
    AppInvalidate(w);
    return AreaStop;
  }
  f32 h = (flags & ScrollFilterHorizontal) ? ScrollMaskDelta(w, a, e, 0).x : 0;
  f32 v = (flags & ScrollFilterVertical) ? ScrollMaskDelta(w, a, e, 1).y : 0;
  bool vertical;
  if (h != 0 && v != 0) {
    vertical = std::fabs(e.dy) >= std::fabs(e.dx);
  } else if (h != 0 || v != 0) {
    vertical = v != 0;
  } else {
    return AreaNext;
  }
  if (vertical) {
    f32 y = ClampOffset(a->offsetY - v, a->contentHeight - ScrollVisibleHeight(a));
    if (y == a->offsetY) return AreaNext;
    ScrollbarEmit(w, a, a->offsetX, y);
    return AreaStop;
  }
  f32 x = ClampOffset(a->offsetX - h, a->contentWidth - a->width);
  NoteHorizontalScrollClaim(a->offsetX - x);
  if (x != a->offsetX) ScrollbarEmit(w, a, x, a->offsetY);
  AppInvalidate(w);
  return AreaStop;
}

AreaResult WheelArea(Window* w, ScrollRect* a, const ScrollWheelEvent& e) {
  if (a->wheelFlags & ScrollVerticalToHorizontal) {
    if (!OwnHitUnderPoint(w, a, e.x, e.y)) {
      AppInvalidate(w);
      return AreaStop;
    }
    if (e.dx == 0) {
      if (e.precise || e.dy == 0 || !std::isfinite(e.dy)) return AreaNext;
      f32 x = ClampOffset(a->offsetX - e.dy, a->contentWidth - a->width);
      if (x == a->offsetX) return AreaNext;
      ScrollbarEmit(w, a, x, a->offsetY);
      return AreaStop;
    }
  }
  if (!(a->wheelFlags & (ScrollFilterHorizontal | ScrollFilterVertical))) return Unfiltered(w, a, e);
  return Filtered(w, a, e);
}

}  // namespace

void OngoingScroll::Filter(base::PointF* delta, u8 phase) {
  if (!delta) return;
  f32 ax = std::fabs(delta->x), ay = std::fabs(delta->y);
  if (active && phase != TouchBegan) {
    if (axis == 0 && ay > 2 * ax) {
      axis = 1;
    } else if (axis == 1 && ax > 2 * ay) {
      axis = 0;
    }
  } else {
    axis = ax <= ay ? 1 : 0;
    active = true;
  }
  if (axis == 1) {
    delta->x = 0;
  } else {
    delta->y = 0;
  }
  if (TouchPhaseFinished(phase)) active = false;
}

base::PointF ScrollMaskDelta(Window* w, const ScrollRect* area, const ScrollWheelEvent& e, u8 axis) {
  base::PointF d{e.dx, e.dy};
  if (!w || !area) return d;
  if (e.precise) {
    AxisLock& lock = w->ptr.axisLocks[axis ? 1 : 0];
    if (lock.areaId != area->id) lock = AxisLock{area->id, OngoingScroll{}};
    lock.lock.Filter(&d, e.phase);
  }
  if (d.x != 0 && d.y != 0) {
    if (std::fabs(d.x) > std::fabs(d.y)) {
      d.y = 0;
    } else {
      d.x = 0;
    }
  }
  return d;
}

bool DispatchScrollWheel(Window* w, const ScrollWheelEvent& e) {
  if (!w) return false;
  if (ElementListeners(w, e) || InputTakes(w, e)) {
    AppInvalidate(w);
    return true;
  }
  PaintCtx* pc = &w->paint;
  for (int i = pc->scrollRects.len - 1; i >= 0; i--) {
    ScrollRect* a = &pc->scrollRects[i];
    if (a->onScroll.Empty() || !BoundsContain(Bounds{a->x, a->y, a->width, a->height}, e.x, e.y)) continue;
    if (WheelArea(w, a, e) == AreaStop) return true;
  }
  ListenerCall(w->app, w, w->onScrollWheel, &e);
  AppInvalidate(w);
  return false;
}

}  // namespace vorn
