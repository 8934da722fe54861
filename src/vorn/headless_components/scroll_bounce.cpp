// The rubber-band container: its builder, the per-frame spring step of both modes, the pre-paint
// hook that measures the child and shifts its children by the overscroll, the owned overscroll
// for painters of their own, and the horizontal scroll arithmetic. The overscroll is shown by painted
// offsets only, so a moving band costs a repaint per frame and no layout; frames are asked for
// only while a spring moves.

#include "vorn/headless_components/scroll_bounce.h"

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/base/kit_clock.h"
#include "vorn/base/platform.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// The handle can be read and moved, and there is something to scroll.
bool BounceHandleScrolls(const ScrollbarHandle& h) {
  if (!h.Complete()) return false;
  return h.content(h.context).h > h.viewport(h.context).h;
}

void BounceStepOwned(ScrollBounceState* s, bool live, double now) {
  if (!BounceHandleScrolls(s->handle)) {
    s->owned.Reset();
    return;
  }
  if (s->owned.Step(now) && s->window) WindowRequestAnimationFrame(s->window);
  s->shown_offset = live ? s->owned.Shown() : 0;
}

void BounceStepWheelMode(ScrollBounceState* s, double now) {
  double dt = s->last_wheel_time > 0 ? now - s->last_wheel_time : 0;
  s->last_wheel_time = now;
  ScrollBouncePhysics& p = s->physics;
  if (!p.dragging && (p.offset != 0 || p.velocity != 0)) {
    if (p.Step(f32(dt)) && s->window) WindowRequestAnimationFrame(s->window);
  }
  s->shown_offset = p.Offset();
}

void BounceRefreshState(ScrollBounceState* s, const ScrollBounce& b, bool reduced) {
  s->physics.motion = b.motion;
  s->owned.SetMotion(b.motion);
  s->on_scroll = b.on_scroll;
  s->handle = b.handle;
  s->measure = b.measure;
  s->owned_wheel = b.owned_wheel;
  s->enabled = b.enabled;
  s->window = b.ctx ? b.ctx->window : nullptr;
  bool live = b.enabled && !reduced;
  if (!live) {
    s->owned.Reset();
    s->physics.Reset();
  }
  s->shown_offset = 0;
  double now = TimeNow();
  if (b.owned_wheel) {
    BounceStepOwned(s, live, now);
  } else {
    BounceStepWheelMode(s, now);
  }
}

}  // namespace

ScrollBounce* ScrollBounce::New(Ctx* ctx, base::Str id, El* child) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  ScrollBounce* b = arena ? base::ArenaNew<ScrollBounce>(arena) : nullptr;
  if (!b) return nullptr;  // a builder lives in the frame arena only
  b->ctx = ctx;
  b->id = id;
  b->child = child;
  return b;
}

ScrollBounce* ScrollBounce::New(Ctx* ctx, base::Str id, ScrollbarHandle handle, El* child) {
  ScrollBounce* b = New(ctx, id, child);
  if (b) b->handle = handle;
  return b;
}

ScrollBounce* ScrollBounce::Motion(const ScrollBounceMotion& m) {
  motion = m;
  return this;
}
ScrollBounce* ScrollBounce::Enabled(bool b) {
  enabled = b;
  return this;
}
ScrollBounce* ScrollBounce::ScrollWheel(bool b) {
  owned_wheel = b;
  return this;
}
ScrollBounce* ScrollBounce::OnScroll(Listener l) {
  on_scroll = l;
  return this;
}
ScrollBounce* ScrollBounce::Measure(PositiveScroll* scroll) {
  measure = scroll;
  return this;
}

bool ScrollBounce::EnabledByDefault() { return base::PlatScrollBounce(); }

El* ScrollBounce::IntoEl() {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  El* el = Div(arena);
  if (!el) return child;
  // A full-width column that lets its scroller shrink: the callers' layouts rely on it.
  el->PathClick(id)->FlexCol()->WFrac(1)->MinH(0);
  if (!child) return el;
  el->ClipY()->Child(child);
  bool reduced = MotionReduced(ctx ? ctx->app : nullptr);
  if (!owned_wheel && (!enabled || reduced)) return el;
  Entity<ScrollBounceState> e = ElementStateEntity<ScrollBounceState>(ctx, id, "ScrollBounce");
  ScrollBounceState* s = EntityGet(ctx ? ctx->app : nullptr, e);
  if (!s) return el;
  BounceRefreshState(s, *this, reduced);
  el->PaintHook(&BounceAfterChild, s);
  el->OnScrollWheel(Listen(e, owned_wheel ? &ScrollBounceState::OnOwnedWheel : &ScrollBounceState::OnWheel));
  return el;
}

void BounceAfterChild(PaintCtx* pc, El* el, void* data) {
  ScrollBounceState* s = static_cast<ScrollBounceState*>(data);
  El* child = el ? el->firstChild : nullptr;
  if (!s || !child) return;
  if (child->scrollId != 0) s->scroll_id = child->scrollId;
  if (PositiveScroll* m = s->measure) {
    // The viewport is what the scroller shows: its box less its vertical padding and borders.
    const ElStyle& st = child->style;
    f32 top = st.borderT > 0 ? st.borderT : st.border, bottom = st.borderB > 0 ? st.borderB : st.border;
    f32 visible = child->bounds.h - st.padT - st.padB - top - bottom;
    if (m->viewport && visible > 0) *m->viewport = visible;
    if (m->content && m->measure_content) *m->content = child->contentH;
  }
  if (s->owned_wheel && !BounceHandleScrolls(s->handle)) {
    bool showing = s->owned.Shown() != 0;
    s->owned.Reset();
    s->shown_offset = 0;
    if (showing && s->window) WindowRequestAnimationFrame(s->window);
  }
  (void)pc;
  if (s->shown_offset == 0 || !std::isfinite(s->shown_offset)) return;
  for (El* c = child->firstChild; c; c = c->next) {
    base::PointF at = c->Cold().paintOffset;
    c->PaintOffset(at.x, at.y + s->shown_offset);
  }
}

f32 ScrollBounceOwnedOffset(ScrollOverscroll* over, Window* window, bool enabled, f32 range) {
  if (!over) return 0;
  bool reduced = MotionReduced(window ? window->app : nullptr);
  if (enabled && range > 0 && !reduced) {
    if (over->Step(TimeNow()) && window) WindowRequestAnimationFrame(window);
    return over->Shown();
  }
  bool showing = over->Shown() != 0;
  over->Reset();
  if (showing && window) WindowRequestAnimationFrame(window);
  return 0;
}

f32 HorizontalScrollMoved(f32 offset, f32 delta, f32 range) {
  f32 lo = -std::fmax(range, 0);
  auto clamp = [lo](f32 v) { return v < lo ? lo : (v > 0 ? 0 : v); };
  f32 moved = clamp(offset + delta) - clamp(offset);
  return std::isfinite(moved) ? moved : 0;
}

}  // namespace vorn
