// Appear animations, effect transitions, the height reveal and the auto-scroll step. An appear
// slot holds only its start time: an element that stays on screen animates once, and one that
// misses a frame (its slot is swept) animates again when it comes back.

#include "vorn/headless_components/motion_appear.h"

#include <algorithm>

#include "vorn/base/hash.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr u8 kPathSeparator = '/';

struct AppearSlot {
  double start;
  bool started;
};

constexpr float kAutoScrollBand = 16;  // points inside the viewport edge where scrolling starts
constexpr float kAutoScrollRamp = 96;  // points past the band's inner edge to full speed
constexpr float kAutoScrollMin = 12, kAutoScrollGain = 52;

void ApplyEffect(El* el, EffectTransition::EffectKind kind, float v) {
  switch (kind) {
    case EffectTransition::SlideYKind:
      el->Top(v);
      break;
    case EffectTransition::SlideXKind:
      el->Left(v);
      break;
    case EffectTransition::FadeKind:
      el->Opacity(ClampF01(v));
      break;
    case EffectTransition::WidthKind:
      el->W(v);
      break;
    case EffectTransition::HeightKind:
      el->H(v);
      break;
  }
}

}  // namespace

u32 MotionName(Ctx* ctx, base::Str name) {
  u32 path = ctx ? ctx->scope : 0;
  u32 h = base::Fnv1a32(path != 0 ? path : base::kFnv32Offset, &kPathSeparator, 1);
  if (name.s && name.len > 0) h = base::Fnv1a32(h, name.s, size_t(name.len));
  return h;
}

float MotionAppear(Ctx* ctx, u32 key, float durationMs, EaseFn ease) {
  if (!ctx || !ctx->window || !(durationMs > 0)) return 1.0f;
  auto* slot = static_cast<AppearSlot*>(WindowMotionState(ctx->window, key, int(sizeof(AppearSlot))));
  if (!slot) return 1.0f;
  double now = MotionNow(ctx);
  if (!slot->started) {
    slot->started = true;
    slot->start = now;
  }
  float p = float((now - slot->start) * 1000.0 / durationMs);
  if (p >= 1) return 1.0f;
  MotionWantsFrame(ctx);
  p = std::max(p, 0.0f);
  return ease ? ease(p) : p;
}

MotionRevealState* MotionRevealStateOf(Ctx* ctx, base::Str id) {
  if (!ctx || !ctx->window) return nullptr;
  void* buffer = WindowMotionState(ctx->window, MotionName(ctx, id), int(sizeof(MotionRevealState)));
  return static_cast<MotionRevealState*>(buffer);  // zero-filled on first use: a valid empty record
}

// --- Effect transitions ---

EffectTransition* EffectTransition::New(Ctx* ctx, float durationMs) {
  if (!ctx || !ctx->arena) return nullptr;
  void* p = ctx->arena->Push(sizeof(EffectTransition), alignof(EffectTransition), true);
  if (!p) return nullptr;
  auto* t = new (p) EffectTransition();
  t->durationMs = std::max(durationMs, 0.0f);
  t->ctx = ctx;
  return t;
}

EffectTransition* EffectTransition::Ease(EaseFn fn) {
  ease = fn ? fn : &EaseOutCubic;
  return this;
}

EffectTransition* EffectTransition::Add(EffectKind kind, float from, float to) {
  void* p = ctx->arena->Push(sizeof(Effect), alignof(Effect), true);
  if (!p) return this;  // out of frame memory: the effect is dropped
  auto* e = new (p) Effect{kind, from, to, nullptr};
  if (last) last->next = e;
  else first = e;
  last = e;
  return this;
}

El* EffectTransition::Apply(El* el, base::Str id) {
  if (!el) return nullptr;
  float p = MotionAppear(ctx, MotionName(ctx, id), durationMs, ease);
  for (Effect* e = first; e; e = e->next) ApplyEffect(el, e->kind, Lerp(e->from, e->to, p));
  return el;
}

// --- Reveal ---

El* MotionReveal::New(Ctx* ctx, base::Str id, float progress, El* content) {
  progress = ClampF01(progress);
  MotionRevealState* state = MotionRevealStateOf(ctx, id);
  El* box = Div(ctx ? ctx->arena : nullptr)->WFrac(1)->ClipY()->FlexCol()->ItemsStart();
  if (state && state->bounds.h > 0 && state->bounds.h != state->knownHeight) {
    state->knownHeight = state->bounds.h;
    state->heightKnown = true;
    MotionWantsFrame(ctx);
  }
  if (state && state->heightKnown) box->H(progress * state->knownHeight);
  else if (progress == 0) box->H(0);
  // The content keeps its own height inside the shorter container (the clip hides the rest):
  // squeezed to the container's height it would report that height back and lock the reveal.
  if (content) box->Child((state ? content->BoundsOut(&state->bounds) : content)->Shrink0());
  return box;
}

// --- Auto-scroll ---

bool AutoScrollComputeDelta(float pointerY, Bounds viewport, float* out) {
  if (!out) return false;
  float bottomEdge = viewport.y + viewport.h - kAutoScrollBand;
  float topEdge = viewport.y + kAutoScrollBand;
  float distance = 0, sign = 1;
  if (pointerY > bottomEdge) {
    distance = pointerY - bottomEdge;
  } else if (pointerY < topEdge) {
    distance = topEdge - pointerY;
    sign = -1;
  } else {
    return false;
  }
  *out = sign * (kAutoScrollMin + kAutoScrollGain * std::min(distance / kAutoScrollRamp, 1.0f));
  return true;
}

}  // namespace vorn
