// The spinner, the progress bar and the progress circle with its painter. Their animations live
// in motion slots keyed by the id text and a salt per animation; the indeterminate bar sweeps
// with an ease-in-out lead and trail, the determinate bar and circle glide to a new value over
// the theme's standard transition. A value that is no number shows as 0, never reaching paint.

#include "vorn/component/progress.h"

#include <cmath>
#include <cstdio>

#include "vorn/component/icon.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/motion_runtime.h"
#include "vorn/headless_components/progress.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Salts of the five animations: they only have to differ from each other.
constexpr u32 kSaltSpinner = 0x5e1, kSaltBarSweep = 0x5e2, kSaltBarValue = 0x5e3, kSaltCircleSweep = 0x5e4,
              kSaltCircleValue = 0x5e5;
// Shared by the indeterminate bar and circle, so both run through one cycle in the same time.
constexpr f32 kSweepPeriodMs = 1000;
constexpr f32 kSpinnerPeriodMs = 800;
// The circle's percentage needs room: below this size it is never shown.
constexpr f32 kCircleLabelMin = 28;

// The order of the tests matters: comparing NaN with anything is false, so it falls to the 0
// branch, while positive infinity passes the first test and becomes 100.
f32 ProgressClamp(f32 v) { return v > 0 ? (v < 100 ? v : 100) : 0; }  // NaN shows as 0

// Built from the current theme on each call, so a theme change reaches the next build without any
// cached copy to refresh.
motion::Transition StandardTransition(const Theme& t) {
  motion::Transition tr;
  tr.duration = t.motion.duration_normal;
  tr.easing = t.motion.ease_standard;
  return tr;
}

// The displayed value of a determinate indicator: gliding toward the value.
f32 GlideValue(Ctx* ctx, base::Str id, u32 salt, f32 value) {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  // The clamp is on the moving value, not only on the target, so an easing curve that overshoots
  // still yields 0 to 100.
  return ProgressClamp(
      MotionValueWithStatus<float>(ctx, ComponentMotionKey(id, salt), value, StandardTransition(t)).value);
}

}  // namespace

// Arithmetic wraps in 32 bits. With one id the salts keep the animations apart: a MotionId of 10
// gives 1815 for the spinner (salt 1505) and 1816 for the bar sweep. Two indicators of one kind
// with the same id get the same key.
u32 ComponentMotionKey(base::Str id, u32 salt) { return MotionId(id) * 31u + salt; }

// --- Spinner ---

Spinner* Spinner::New(Ctx* ctx) {
  Spinner* s = BuilderNew<Spinner>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->ctx = ctx;
  return s;
}

// A positive size wins over WithSize whatever the call order; zero or less hands the choice back
// to it.
Spinner* Spinner::Size(f32 points) {
  explicitSize = points;
  return this;
}
Spinner* Spinner::WithSize(UiSize s) {
  size = s;
  return this;
}
Spinner* Spinner::Icon(IconName name) {
  icon = name;
  return this;
}
Spinner* Spinner::IconData(base::Str svg) {
  iconData = svg;
  return this;
}
Spinner* Spinner::Color(Rgba c) {
  color = c;
  colorSet = true;
  return this;
}
// The time of one turn, so a larger number spins slower; zero or less means the default period.
Spinner* Spinner::Speed(f32 ms) {
  speed = ms;
  return this;
}
Spinner* Spinner::Ease(f32 (*fn)(f32)) {
  ease = fn;
  return this;
}
Spinner* Spinner::Id(base::Str text) {
  id = text;
  return this;
}

El* Spinner::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 px = explicitSize > 0 ? explicitSize : UiIconPx(ctx, size);
  f32 turn = 0;
  // Under reduced motion the turn stays 0 and the icon is drawn still.
  if (!MotionReduced(CtxApp(ctx))) {
    f32 period = speed > 0 ? speed : kSpinnerPeriodMs;
    turn = MotionRepeat(ctx, ComponentMotionKey(id, kSaltSpinner), period, ease);
  }
  component::Icon* i = component::Icon::New(ctx, icon);
  if (i && iconData.len > 0) i->Data(iconData);
  if (i) i->Size(px)->Rotate(turn)->Color(colorSet ? color : t.muted_foreground);
  El* iconEl = i ? i->IntoEl() : nullptr;
  // The box has its size even when no icon could be made, so the layout around it does not shift.
  El* box = Div(arena)->Flex()->ItemsCenter()->JustifyCenter()->W(px)->H(px);
  if (iconEl) box->Child(iconEl);
  BuilderDone(this);
  return box;
}

// --- Progress bar ---

Progress* Progress::New(Ctx* ctx) {
  Progress* p = BuilderNew<Progress>(ctx);
  if (!p) return nullptr;
  p->arena = CtxArena(ctx);
  p->ctx = ctx;
  return p;
}

Progress* Progress::Value(f32 v) {
  value = ProgressClamp(v);
  return this;
}
Progress* Progress::W(f32 w) {
  width = w;
  return this;
}
Progress* Progress::H(f32 h) {
  height = h;
  return this;
}
Progress* Progress::WithSize(UiSize s) {
  // Kind 0 carries its own height in points, so the first table entry is never read; kind 2 gives
  // 6, and kinds past the table give 8. This writes the same field as H, so the later call wins.
  static constexpr f32 kHeights[] = {0, 4, 6, 8, 10};
  height = s.kind == 0 ? s.value : (s.kind <= 4 ? kHeights[s.kind] : 8);
  return this;
}
Progress* Progress::Loading(bool b) {
  loading = b;
  return this;
}
Progress* Progress::Id(base::Str text) {
  id = text;
  return this;
}
Progress* Progress::AccessibilityLabel(base::Str text) {
  label = text;
  return this;
}

namespace {

// The indicator of an indeterminate bar: a still middle band under reduced motion, else a band
// whose leading edge crosses the track in the first half period and whose tail follows.
void SweepIndicator(El* indicator, Ctx* ctx, base::Str id, bool rtl) {
  indicator->Absolute()->Top(0);
  if (MotionReduced(CtxApp(ctx))) {
    // Insets of 32.5% on both sides leave a band 35% of the track wide.
    indicator->Left(0)->Right(0)->LeftRel(0.325f)->RightRel(0.325f);
    return;
  }
  f32 t = MotionRepeat(ctx, ComponentMotionKey(id, kSaltBarSweep), kSweepPeriodMs);
  // These are the insets of the band's two ends. The front moves during the whole period, while
  // the rear waits for the first half: at t = 0.5 the band covers 0 to 50% of the track, at t =
  // 0.75 it covers 50 to 87.5%, and at both ends of the period its width is 0, which hides the
  // restart. Right-to-left swaps the two insets.
  f32 lead = EaseInOutQuad(ClampF01(2 * t - 1)), trail = EaseInOutQuad(1 - t);
  if (rtl) indicator->Left(0)->Right(0)->LeftRel(trail)->RightRel(lead);
  else indicator->Left(0)->Right(0)->LeftRel(lead)->RightRel(trail);
}

}  // namespace

El* Progress::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  bool rtl = LayoutIsRtl(CtxApp(ctx));
  // Bars without an id share this one motion key; give each its own id when several are shown.
  base::Str motionId = id.len > 0 ? id : base::Str("progress");
  const Background& fill = ThemeTokenByKey(t, "progress.bar.background");
  f32 full = t.radius > 0 ? 10000 : 0;
  El* indicator = Div(arena)->H(height)->Radius(full)->Bg(fill);
  if (loading) SweepIndicator(indicator, ctx, motionId, rtl);
  else indicator->WFrac(GlideValue(ctx, motionId, kSaltBarValue, value) / 100);
  El* track = Div(arena)->FlexRowDir(CtxApp(ctx))->H(height)->Radius(full)->Bg(BackgroundOpacity(fill, 0.2f));
  if (width > 0) track->W(width);
  else track->WFrac(1);
  track->Child(indicator);
  // The outer element gets the value as set, while only the indicator's width glides.
  El* bar = vorn::Progress::New(ctx, id, value, loading, label);
  if (width > 0) bar->W(width);
  else bar->WFrac(1);
  bar->Child(track);
  BuilderDone(this);
  return bar;
}

// --- Progress circle ---

ProgressCircle* ProgressCircle::New(Ctx* ctx) {
  ProgressCircle* c = BuilderNew<ProgressCircle>(ctx);
  if (!c) return nullptr;
  c->arena = CtxArena(ctx);
  c->ctx = ctx;
  return c;
}

ProgressCircle* ProgressCircle::Value(f32 v) {
  value = ProgressClamp(v);
  return this;
}
ProgressCircle* ProgressCircle::Size(f32 points) {
  size = points;
  return this;
}
ProgressCircle* ProgressCircle::Color(Rgba c) {
  color = c;
  colorSet = true;
  return this;
}
ProgressCircle* ProgressCircle::Label(bool b) {
  label = b;
  return this;
}
ProgressCircle* ProgressCircle::Loading(bool b) {
  loading = b;
  return this;
}
ProgressCircle* ProgressCircle::Id(base::Str text) {
  id = text;
  return this;
}
ProgressCircle* ProgressCircle::AccessibilityLabel(base::Str text) {
  accessibilityLabel = text;
  return this;
}

El* ProgressCircle::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Str elId = id.len > 0 ? id : base::Str("progress-circle");
  // Taken before the field is overwritten below with the animated value. A second call on the same
  // builder would start from that animated value.
  f32 given = ProgressClamp(value);
  if (loading) {
    f32 d = MotionRepeat(ctx, ComponentMotionKey(elId, kSaltCircleSweep), kSweepPeriodMs);
    // The arc grows from the start in the first half, then its tail catches up: at d = 0.75 it
    // runs from 50 to 87.5.
    value = EaseInOutQuad(d) * 100;
    arcStart = EaseInOutQuad(ClampF01(2 * d - 1)) * 100;
  } else {
    value = GlideValue(ctx, elId, kSaltCircleValue, given);
    arcStart = 0;
  }
  El* ring = vorn::Progress::New(ctx, elId, given, loading, accessibilityLabel);
  ring->W(size)->H(size)->Flex()->ItemsCenter()->JustifyCenter();
  // The painter reads value, arcStart and the colour from this builder, so it must stay alive
  // until the paint.
  ring->PaintHook(&PaintCircleProgress, this);
  if (label && size >= kCircleLabelMin) {
    char text[16];
    snprintf(text, sizeof text, "%.0f%%", double(value));
    // The buffer is on the stack and the element outlives this call, hence the arena copy.
    base::Str copy = base::StrDup(arena, base::Str(text));
    ring->Child(TextEl(arena, copy)->Font(size * 0.22f)->Fg(colorSet ? color : t.foreground));
  }
  return ring;
}

void PaintCircleProgress(PaintCtx* pc, El* el, void* context) {
  auto* c = static_cast<ProgressCircle*>(context);
  if (!pc || !pc->target || !el || !c) return;
  Bounds b = el->bounds;
  f32 r = (b.w < b.h ? b.w : b.h) * 0.42f;
  // Written as a negation so that a NaN radius is also turned away.
  if (!(r >= 3)) return;
  f32 stroke = r * 0.22f > 1.5f ? r * 0.22f : 1.5f;
  f32 cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  Rgba color = c->colorSet ? c->color : ThemeNow(pc->app)->foreground;
  CanvasEllipse(pc, cx, cy, r, r, stroke, RgbaOpacity(color, 0.2f));
  f32 v = ProgressClamp(c->value);
  if (v <= 0) return;
  // The start never passes the end, so the arc's length cannot be negative.
  f32 s = c->arcStart > 0 ? (c->arcStart < v ? c->arcStart : v) : 0;
  constexpr f32 kTwoPi = 6.28318530717958647692f, kQuarter = kTwoPi / 4;
  // The quarter turn back puts 0% at the top: a value of 25 with no start offset runs from minus a
  // quarter turn to angle 0.
  f32 start = s / 100 * kTwoPi - kQuarter;
  f32 end = start + (v - s) / 100 * kTwoPi;
  Path* path = PathNew(pc, true);
  PathArcTo(pc, path, cx, cy, r, start, end, true);
  PathStroke(pc, path, stroke, color, true, 0, 0);
  PathFree(pc, path);
}

}  // namespace vorn::component
