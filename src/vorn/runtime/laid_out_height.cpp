// Laid-out heights: frame-scoped state that remembers the measured height of an element and
// reports a change once per run of differing measurements, so an oscillating layout costs at
// most one extra frame per change. Keys continue the FNV-1a hash of the caller's id scope.
// A listener may ask for the element to be laid out again in place before it is painted; that
// relayout never nests, since a change found while it runs only asks for another frame.

#include <cmath>

#include "vorn/base/hash.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/layout_pass/runtime_services.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr u32 kHeightKeySeed = 0x0B18967Eu;  // the kind laid-out heights are keyed under
constexpr float kSettleEpsilon = 0.5f;       // differences below half a point are the same height

// Vertical padding and borders as laid out: each border side is the larger of its own width
// and the all-sides width.
float VerticalInsets(const ElStyle& s) {
  float top = s.borderT > s.border ? s.borderT : s.border;
  float bottom = s.borderB > s.border ? s.borderB : s.border;
  return s.padT + s.padB + top + bottom;
}

bool Differs(float a, float b) { return std::fabs(a - b) > kSettleEpsilon; }

void RelayoutInPlace(PaintCtx* pc, El* el, Window* w) {
  w->relayoutDepth++;
  IdsCollectChildren(el);
  LayoutMeasureCacheReset();
  const RuntimeStyle* style = RuntimeStyleNow(w->app);
  LayoutElIn(w->layoutCache, pc, el, el->bounds.x, el->bounds.y, el->bounds.w, el->bounds.h, false, WindowRemSize(w),
             style->foreground);
  w->relayoutDepth--;
}

}  // namespace

u32 HashClickId(base::Str s) {
  u32 h = base::Fnv1a32(base::kFnv32Offset, s.s, size_t(s.s ? s.len : 0)) & 0x3FFFFFFFu;
  return h < 2 ? 1 : h;
}

u32 LaidOutHeightKey(u32 scope, base::Str id) { return KeyedStateKey(scope, id, kHeightKeySeed); }

LaidOutHeight* UseLaidOutHeight(Ctx* ctx, base::Str id, float initialHeight) {
  if (!ctx || !ctx->window) return nullptr;
  LaidOutHeight* s = FrameKeyedState<LaidOutHeight>(ctx, LaidOutHeightKey(ctx->scope, id));
  if (!s) return nullptr;
  s->inUse = s->measured >= 0 ? s->measured : initialHeight;
  s->offset = 0;
  s->contentHeight = false;
  return s;
}

bool LaidOutHeightObserve(LaidOutHeight* s, float height) {
  if (!s) return false;
  float m = height - s->offset;
  s->measured = m < 0 ? 0 : m;
  float diff = s->measured - s->inUse;
  if (diff <= kSettleEpsilon && diff >= -kSettleEpsilon) {
    s->changes = 0;
    return false;
  }
  if (s->changes > 0) return false;
  s->changes = 1;
  return true;
}

bool TrackLaidOutHeight(Ctx* ctx, El* el, LaidOutHeight* state) {
  return TrackLaidOutHeight(ctx, el, state, nullptr, nullptr);
}

bool TrackLaidOutHeight(Ctx* ctx, El* el, LaidOutHeight* state, LaidOutHeightFn fn, void* user) {
  if (!el || !state || el->LayoutHookGet() || el->PaintHookGet()) return false;
  state->listener = fn;
  state->user = user;
  state->ctx = ctx ? *ctx : Ctx{};
  el->LayoutHook(&LaidOutHeightPrePaint, state);
  return true;
}

void LaidOutHeightPrePaint(PaintCtx* pc, El* el, void* data) {
  auto* s = static_cast<LaidOutHeight*>(data);
  if (!s || !el) return;
  float m = el->bounds.h - (s->contentHeight ? VerticalInsets(el->style) : 0) - s->offset;
  s->measured = m < 0 ? 0 : m;
  Window* w = pc && pc->window ? pc->window : s->ctx.window;
  if (!s->listener || !w || w->relayoutDepth > 0) {
    if (!Differs(s->measured, s->inUse)) {
      s->changes = 0;
    } else if (s->changes == 0) {
      s->changes = 1;
      WindowRequestAnimationFrame(w);  // nothing when one is already wanted
    }
    return;
  }
  if (!Differs(s->measured, s->inUse)) return;
  s->inUse = s->measured;
  s->changes = 0;
  if (s->listener(s->user, &s->ctx, el, s->measured)) RelayoutInPlace(pc, el, w);
}

}  // namespace vorn
