// Rubber-band wheel scrolling of an owned scroll area, and the table's wheel listener over it.
// A precise vertical packet stretches past the ends unless motion is reduced; other packets
// scroll by plain clamping and drop any stretch still shown. Horizontal packets and content that
// fits are not consumed, so an outer horizontal scroller still gets its swipe.

#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/headless_components/table_state.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Scrolls by plain clamping after releasing the band; true when a shown stretch was dropped.
bool PlainScroll(ScrollOverscroll* over, ScrollbarHandle handle, float max, float dy) {
  bool changed = over->Shown() != 0;
  over->Reset();
  base::PointF at = handle.offset(handle.context);
  float y = at.y + dy;
  y = y < -max ? -max : y > 0 ? 0 : y;
  handle.setOffset(handle.context, base::PointF{at.x, y});
  return changed;
}

}  // namespace

bool ScrollBounceOwnedWheel(ScrollOverscroll* over, OngoingScroll* gesture, ScrollbarHandle handle, bool bounce,
                            const ScrollWheelEvent* event, Ctx* ctx, Listener on_scroll) {
  if (!over || !event || !ctx) return false;
  if (!handle.Complete()) {
    over->Reset();
    return false;
  }
  float viewport = handle.viewport(handle.context).h;
  float max = handle.content(handle.context).h - viewport;
  if (!(max > 0)) {
    over->Reset();
    return false;
  }
  base::PointF d{event->dx, event->dy};
  if (gesture) gesture->Filter(&d, event->phase);
  if (std::fabs(d.x) > std::fabs(d.y)) {
    over->TouchPhase(event->phase, TimeNow());
    return false;
  }
  float old = handle.offset(handle.context).y;
  bool changed;
  if (bounce && !MotionReduced(ctx->app) && event->precise) {
    OwnedScroll owned{handle, max};
    changed = over->Packet(d.y, event->phase, viewport > 1 ? viewport : 1, TimeNow(), &OwnedScrollByFn, &owned);
  } else {
    changed = PlainScroll(over, handle, max, d.y);
  }
  base::PointF now = handle.offset(handle.context);
  const_cast<ScrollWheelEvent*>(event)->propagate = 0;
  if ((now.y != old || changed) && ctx->window) AppInvalidate(ctx->window);
  if (now.y != old) {
    ScrollEvent e{0, -now.y, now.x};
    ListenerCall(ctx->app, ctx->window, on_scroll, &e);
  }
  return true;
}

void TableState::OnBounceWheel(TableState* s, Ctx* ctx, const ScrollWheelEvent* e) {
  if (!s || !e) return;
  if (!s->overscroll) {
    s->overscroll = new ScrollOverscroll();
    s->overscroll->SetMotion(ScrollBounceMotion::Default());
  }
  Listener onScroll = s->self.Valid() ? Listen(Entity<TableState>{s->self}, &TableState::OnScroll) : Listener{};
  ScrollBounceOwnedWheel(s->overscroll, &s->wheel_gesture, PositiveScrollHandle(&s->scroll), s->rubber_band, e, ctx,
                         onScroll);
}

}  // namespace vorn
