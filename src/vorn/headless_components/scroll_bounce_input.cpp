// Wheel input of the rubber-band container. Wheel mode adds an overscroll to the ordinary scroll
// area under the pointer only when that area is already at its edge (or a band already shows);
// after a release it swallows the momentum that follows until a pause, a new gesture or a swipe
// the other way. Owned mode hands the wheel to the owned overscroll unless a scroller nested
// inside takes it. Only precise (trackpad) input ever pulls the band; a mouse wheel scrolls.

#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/scrollbar.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr f32 kBounceEdgeTolerance = 0.5f;  // a nested area lies inside when each edge is this close

f32 BounceFiniteDelta(f32 v) { return std::isfinite(v) ? v : 0; }

base::Vec<ScrollRect>& BounceLastFrameAreas(Window* w) {
  return w->inFrame ? w->paint.scrollRectsLast : w->paint.scrollRects;
}

bool BounceAreaContains(const ScrollRect& a, f32 x, f32 y) {
  return BoundsContain(Bounds{a.x, a.y, a.width, a.height}, x, y);
}

// The scroll area under the pointer that has a listener and more than a point to scroll.
const ScrollRect* BounceAreaUnder(Window* w, f32 x, f32 y) {
  base::Vec<ScrollRect>& list = BounceLastFrameAreas(w);
  for (int i = list.len - 1; i >= 0; i--) {
    const ScrollRect& a = list[i];
    if (!a.onScroll.Empty() && BounceAreaContains(a, x, y) && a.contentHeight > ScrollVisibleHeight(&a) + 1) return &a;
  }
  return nullptr;
}

bool BounceAtEdge(const ScrollRect& a, f32 dy) {
  if (dy > 0) return a.offsetY <= 0;
  if (dy < 0) return a.offsetY >= std::fmax(a.contentHeight - ScrollVisibleHeight(&a), 0.f);
  return false;
}

// Pulls the band by dy; what crosses back over the edge scrolls the area under the pointer.
// Returns whether that scrolled.
bool BouncePullBand(ScrollBounceState* s, Window* w, const ScrollWheelEvent* e, f32 dy, f32 extent, bool spill) {
  bool wasDragging = s->physics.dragging;
  if (!wasDragging) s->physics.Begin(extent);
  ScrollBouncePull pull = s->physics.Pull(dy);
  bool scrolled = spill && pull.spill != 0 && WindowScrollApply(w, e->x, e->y, 0, pull.spill);
  if (!wasDragging || TouchPhaseFinished(e->phase)) s->suppression.Release(&s->physics, !wasDragging);
  return scrolled;
}

bool BounceBandShowing(const ScrollBouncePhysics& p) { return p.dragging ? p.Offset() != 0 : p.offset != 0; }

// Another area under the pointer, inside this one, that scrolls vertically itself.
bool BounceNestedScrollerTakes(Window* w, int ownId, f32 x, f32 y) {
  const ScrollRect* own = WindowLastScrollRect(w, ownId);
  if (!own) return false;
  base::Vec<ScrollRect>& list = BounceLastFrameAreas(w);
  for (int i = 0; i < list.len; i++) {
    const ScrollRect& a = list[i];
    if (&a == own || a.id == ownId || !BounceAreaContains(a, x, y)) continue;
    bool inside = a.x >= own->x - kBounceEdgeTolerance && a.y >= own->y - kBounceEdgeTolerance &&
                  a.x + a.width <= own->x + own->width + kBounceEdgeTolerance &&
                  a.y + a.height <= own->y + own->height + kBounceEdgeTolerance;
    bool scrolls = a.contentHeight > ScrollVisibleHeight(&a) + 1 || (a.wheelFlags & ScrollFilterVertical);
    if (inside && scrolls) return true;
  }
  return false;
}

}  // namespace

void ScrollBounceState::OnWheel(ScrollBounceState* s, Ctx* ctx, const ScrollWheelEvent* ev) {
  Window* w = ctx ? ctx->window : nullptr;
  if (!s || !w || !ev) return;
  ScrollWheelEvent* e = const_cast<ScrollWheelEvent*>(ev);
  double now = TimeNow();
  base::PointF d{BounceFiniteDelta(e->dx), BounceFiniteDelta(e->dy)};
  if (e->precise) s->gesture.Filter(&d, e->phase);
  if ((d.x != 0 && d.y != 0 && std::fabs(d.x) > std::fabs(d.y)) || std::fabs(d.y) < std::fabs(d.x)) return;
  f32 dy = d.y;
  const ScrollRect* area = BounceAreaUnder(w, e->x, e->y);
  f32 extent = area ? ScrollVisibleHeight(area) : 1;
  bool caught = false;
  if (e->phase == TouchBegan) {
    s->physics.Begin(extent);
    s->catch_state.Observe(TouchBegan, dy);
  } else {
    caught = s->catch_state.Observe(e->phase, dy);
  }
  bool consumed = false, scrolled = false;
  if (s->suppression.Lifts(now, dy)) {
    s->physics.suppressing = false;
  } else if (s->physics.suppressing) {
    consumed = true;
  }
  if (!consumed) {
    if (BounceBandShowing(s->physics)) {
      scrolled = BouncePullBand(s, w, e, dy, extent, true);
      consumed = true;
    } else if (area && e->precise && BounceAtEdge(*area, dy)) {
      BouncePullBand(s, w, e, dy, extent, false);
      consumed = true;
    } else if (TouchPhaseFinished(e->phase) && s->physics.dragging) {
      s->physics.Release();
    }
  }
  if (caught) {
    s->physics.suppressing = true;
    s->suppression.direction = 0;
  }
  s->last_wheel_time = now;
  if (consumed) {
    e->propagate = 0;
    AppInvalidate(w);
  }
  if (scrolled && !s->on_scroll.Empty()) ListenerCall(ctx->app, w, s->on_scroll, e);
}

void ScrollBounceState::OnOwnedWheel(ScrollBounceState* s, Ctx* ctx, const ScrollWheelEvent* e) {
  if (!s || !ctx || !e) return;
  if (ctx->window && s->scroll_id != 0 && BounceNestedScrollerTakes(ctx->window, s->scroll_id, e->x, e->y)) return;
  ScrollBounceOwnedWheel(&s->owned, &s->gesture, s->handle, s->enabled, e, ctx, s->on_scroll);
}

}  // namespace vorn
