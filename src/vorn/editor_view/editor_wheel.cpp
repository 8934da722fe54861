// Wheel packets on an input: the band for precise vertical gestures, direct clamped scrolling for
// the rest, and the per-frame spring of the band. Deltas are points (positive dy towards the top);
// ones that are not finite are dropped before they reach the offsets. Scroll y stays in double
// precision, so a wheel step far down a text of a hundred megabytes moves by exactly its points.

#include "vorn/editor_view/editor_wheel.h"

#include <cmath>

#include "vorn/base/kit_clock.h"
#include "vorn/editor_view/caret_reveal.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/scroll_overscroll.h"

namespace vorn {

namespace {

f32 WheelFinite(f32 v) { return std::isfinite(v) ? v : 0; }

bool WheelCanScrollY(const InputState* s) { return s->mode != InputSingleLine && s->contentH > s->viewportH; }

f32 WheelDimension(const InputState* s) { return s->viewportH > 1 ? s->viewportH : 1; }

ScrollOverscroll* WheelRecord(InputState* s) {
  if (!s->overscroll) {
    s->overscroll = new ScrollOverscroll();
    s->overscroll->SetMotion(ScrollBounceMotion::Default());
  }
  return s->overscroll;
}

// Stores clamped offsets; true (and a redraw) when either moved.
bool WheelStore(InputState* s, Window* window, f64 x, f64 y) {
  f64 nx = InputClampHorizontalScrollOffset(x, s->contentW, s->viewportW, s->align != 0);
  f64 ny = s->mode != InputSingleLine ? InputClampVerticalScrollOffsetF64(y, s->contentH, s->viewportH) : 0.0;
  if (nx == s->offsetX && ny == s->scrollOffsetY) return false;
  s->offsetX = nx;
  s->scrollOffsetY = ny;
  if (window) AppInvalidate(window);
  return true;
}

}  // namespace

f32 InputScrollRust(void* ctx, f32 delta) {
  auto* c = static_cast<InputScrollRustCtx*>(ctx);
  InputState* s = c ? c->state : nullptr;
  if (!s) return 0;
  f64 old = s->scrollOffsetY;
  if (!WheelStore(s, c->window, s->offsetX - WheelFinite(c->dx), old - WheelFinite(delta))) return 0;
  return f32(old - s->scrollOffsetY);
}

void InputEditMenuOnScroll(InputState* s, App*, Window* window, u8 phase) {
  if (!s || !s->touchHandlesShown) return;
  bool open = TouchPhaseFinished(phase);
  if (s->touchMenuOpen == open) return;
  s->touchMenuOpen = open;
  if (window) AppInvalidate(window);
}

bool InputOnScrollWheel(InputState* s, App* app, Window* window, u8 phase, bool precise, f32 dx, f32 dy) {
  if (!s) return false;
  dx = WheelFinite(dx), dy = WheelFinite(dy);
  bool canV = WheelCanScrollY(s);
  if (s->mode == InputSingleLine && std::fabs(dy) >= std::fabs(dx)) dx = 0;
  bool reduced = MotionReduced(app);
  f64 oldX = s->offsetX, oldY = s->scrollOffsetY;
  bool band = precise && s->bounceEnabled && !reduced && canV;
  if (!band && s->overscroll && s->overscroll->Shown() != 0) {
    s->overscroll->Reset();
    if (window) AppInvalidate(window);
  }
  bool vertical = std::fabs(dy) >= std::fabs(dx);
  double now = TimeNow();
  if (band && vertical) {
    InputScrollRustCtx ctx{s, app, window, dx};
    if (WheelRecord(s)->Packet(dy, phase, WheelDimension(s), now, InputScrollRust, &ctx) && window)
      AppInvalidate(window);
  } else {
    if (phase != TouchMoved || s->overscroll) {
      ScrollOverscroll* o = WheelRecord(s);
      o->TouchPhase(phase, now);
      if (TouchPhaseFinished(phase) && o->Shown() != 0) {
        InputScrollRustCtx ctx{s, app, window, 0};
        o->Packet(0, phase, WheelDimension(s), now, InputScrollRust, &ctx);
        if (window) AppInvalidate(window);
      }
    }
    WheelStore(s, window, oldX - dx, oldY - dy);
  }
  bool moved = s->offsetX != oldX || s->scrollOffsetY != oldY;
  if (s->diagnosticPopover >= 0) {
    s->diagnosticPopover = -1;
    if (window) AppInvalidate(window);
  }
  InputEditMenuOnScroll(s, app, window, phase);
  return moved || (vertical ? canV : s->contentW > s->viewportW);
}

f32 InputBouncePaint(InputState* s, Window* window) {
  ScrollOverscroll* o = s ? s->overscroll : nullptr;
  if (!o) return 0;
  bool live = s->bounceEnabled && !MotionReduced(window ? window->app : nullptr) && WheelCanScrollY(s);
  if (!live) {
    o->Reset();
    return 0;
  }
  if (o->Step(TimeNow()) && window) WindowRequestAnimationFrame(window);
  return o->Shown();
}

void InputSetScrollBounce(InputState* s, bool enabled) {
  if (!s || s->bounceEnabled == enabled) return;
  s->bounceEnabled = enabled;
  if (s->overscroll) s->overscroll->Reset();
  if (s->window) AppInvalidate(s->window);
}

}  // namespace vorn
