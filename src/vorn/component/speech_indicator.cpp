// The speech indicator: its bar heights are computed once per frame from the session's level
// history at a playhead that trails the newest window (so bursty audio scrolls smoothly), and
// handed to its painter in the frame arena; nothing survives the frame. Frames are asked for
// only while a session is starting or listening and motion is not reduced.
#include "vorn/component/speech_indicator.h"

#include <math.h>

#include "vorn/base/kit_clock.h"
#include "vorn/component/icon.h"
#include "vorn/component/speech_state.h"
#include "vorn/elements/element.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Per bar: where it reads the history relative to the playhead (windows), how far it follows
// the level, and the phase of its quiet wobble, so the four never move in step.
struct IndicatorBarShape {
  f32 offset, scale, phase;
};
constexpr IndicatorBarShape kIndicatorBars[4] = {
    {-1, 0.65f, 0}, {0, 1.0f, 0.9f}, {-0.5f, 0.85f, 1.8f}, {-1.5f, 0.55f, 2.7f}};
constexpr f32 kIndicatorWobble = 0.12f;  // the quiet wobble's share of the span

f32 IndicatorClamp01(f32 v) { return !(v > 0) ? 0.0f : (v > 1 ? 1.0f : v); }

// The history linearly interpolated at position q, clamped to its ends.
f32 IndicatorValueAt(const f32* levels, int count, f32 q) {
  f32 last = (f32)(count - 1);
  if (!(q > 0)) q = 0;
  if (q > last) q = last;
  int i = (int)floorf(q);
  int j = i + 1 < count ? i + 1 : count - 1;
  f32 f = q - (f32)i;
  return levels[i] * (1 - f) + levels[j] * f;
}

}  // namespace

void SpeechIndicatorBarHeights(const f32* levels, int count, u64 windows, bool clockSet, f32 lead, f32 out[4]) {
  for (int i = 0; i < 4; i++) out[i] = 0;
  if (!levels || count <= 0 || !clockSet) return;
  f32 p = (f32)(count - 1) - lead;
  f32 quiet = 1 - fminf(4 * IndicatorValueAt(levels, count, p), 1);
  f32 t = ((f32)windows - lead) * 0.08f;
  for (int i = 0; i < 4; i++) {
    f32 wobble = quiet * (0.5f + 0.5f * sinf(2.4f * t + kIndicatorBars[i].phase)) * kIndicatorWobble;
    f32 level = kIndicatorBars[i].scale * IndicatorValueAt(levels, count, p + kIndicatorBars[i].offset);
    out[i] = IndicatorClamp01(fmaxf(level, wobble));
  }
}

void SpeechIndicatorBarRects(Bounds box, const f32* heights, Bounds out[4]) {
  f32 s = box.w < box.h ? box.w : box.h;
  f32 bar = 0.085f * s, gap = 0.075f * s;
  f32 group = 4 * bar + 3 * gap;
  f32 span = 0.46f * s - bar;
  f32 left = box.x + box.w / 2 - group / 2, middle = box.y + box.h / 2;
  for (int i = 0; i < 4; i++) {
    f32 h = bar + span * (heights ? heights[i] : 0.0f);
    out[i] = Bounds{left + (f32)i * (bar + gap), middle - h / 2, bar, h};
  }
}

void PaintIndicator(PaintCtx* pc, El* el, void* data) {
  if (!pc || !el || !data || pc->groupHovered) return;  // hovered: the stop square shows alone
  Bounds bars[4];
  SpeechIndicatorBarRects(el->bounds, static_cast<const f32*>(data), bars);
  Rgba color = (el->style.flags & StyleHasFg) ? el->style.fg : RuntimeStyleNow(pc->app)->foreground;
  for (const Bounds& b : bars) {
    f32 radius = (b.w < b.h ? b.w : b.h) / 2;
    CanvasFillRound(pc, b.x, b.y, b.w, b.h, radius, color);  // the canvas applies the context's opacity
  }
}

SpeechIndicator* SpeechIndicator::New(Ctx* ctx, Entity<SpeechState> state) {
  SpeechIndicator* b = BuilderNew<SpeechIndicator>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->state = state;
  return b;
}

SpeechIndicator* SpeechIndicator::WithSize(UiSize s) {
  size = s;
  return this;
}

namespace {

// The heights this frame, in the frame arena (null without one).
f32* IndicatorFrameHeights(SpeechIndicator* b) {
  f32* heights = b->arena ? (f32*)b->arena->Push(sizeof(f32) * 4, alignof(f32), true) : nullptr;
  if (!heights) return nullptr;
  App* app = CtxApp(b->ctx);
  if (MotionReduced(app)) {
    for (int i = 0; i < 4; i++) heights[i] = kSpeechIndicatorStill[i];
    return heights;
  }
  SpeechState* s = app ? EntityGet(app, b->state) : nullptr;
  if (!s) return heights;
  const LevelMeter& m = s->meter;
  f32 levels[kLevelHistory];
  int n = m.ringCount < kLevelHistory ? m.ringCount : kLevelHistory;
  for (int k = 0; k < n; k++) levels[k] = m.HistoryAt(k);
  f32 lead = 0;
  bool clockSet = m.LeadAt(TimeNow(), &lead);
  SpeechIndicatorBarHeights(levels, n, m.windows, clockSet, lead, heights);
  bool live = s->phase == SpeechPhase::Starting || s->phase == SpeechPhase::Listening;
  if (live && b->ctx->window) WindowRequestAnimationFrame(b->ctx->window);
  return heights;
}

}  // namespace

El* SpeechIndicator::IntoEl() {
  El* painter = Div(arena);
  El* bars = Div(arena);
  El* iconLayer = Div(arena);
  El* root = Div(arena);
  if (!painter || !bars || !iconLayer || !root) return root;
  painter->SizeFull();
  if (f32* heights = IndicatorFrameHeights(this)) painter->PaintHook(&PaintIndicator, heights);
  bars->Absolute()->Inset0()->Child(painter);
  iconLayer->Absolute()->Inset0()->Flex()->ItemsCenter()->JustifyCenter()->GroupHoverVisible();
  if (Icon* square = Icon::New(ctx, IconSquare)) iconLayer->Child(square->Size(size)->IntoEl());
  root->SizeFull()->Group()->Child(bars)->Child(iconLayer);
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
