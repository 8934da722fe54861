// The themed slider. Fractions come from the state's thumb positions clamped to 0 ... 1 (a
// position that is no number counts as 0), so nothing the caller stores reaches layout as NaN.
// Under right-to-left a horizontal slider mirrors its fractions; a vertical one runs from the
// bottom in either direction. A disabled slider keeps its look but binds nothing.

#include "vorn/component/slider.h"

#include <cstdio>

#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/slider.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kVerticalLength = 120;   // points, when no length is given
constexpr f32 kHaloReach = 3;          // points beyond the thumb at full visibility
constexpr u32 kHaloSalt = 1105460778;  // keeps halo springs apart from other keyed motion

f32 Fraction(f32 f) { return f > 0 ? (f < 1 ? f : 1) : 0; }

u32 Masked(u32 h) {
  h &= 0x3fffffffu;
  return h < 2 ? 1 : h;
}

FocusHandle SliderHandle(Ctx* ctx, base::Str elementId) {
  if (!ctx || !ctx->window) return 0;
  u32 key = ElementStateKey(ctx->scope, elementId, base::Str("vorn::component::SliderFocusState"));
  SliderFocusState* s = KeyedState<SliderFocusState>(ctx, key);
  if (!s) return 0;
  if (s->handle == 0) s->handle = FocusHandleNew(ctx);
  return s->handle;
}

// What every piece of one slider's layout reads.
struct Layout {
  Ctx* ctx;
  base::Arena* arena;
  const Theme* t;
  SliderState* bound;  // null when disabled or stateless
  bool vertical, rtl, full;
  f32 length, box, bar, thumb;
  Rgba fill;
};

El* Piece(const Layout& l, f32 thickness) {
  El* el = Div(l.arena)->Absolute()->Radius(l.t->radius > 0 ? 10000 : 0);
  f32 across = (l.box - thickness) / 2;
  if (l.vertical) el->Left(across)->W(thickness);
  else el->Top(across)->H(thickness);
  return el;
}

// A thumb centred on its fraction, with its halo behind it when visible.
void AddThumb(const Layout& l, El* track, f32 f, u32 key, f32 halo) {
  f32 d = l.thumb;
  f32 across = (l.box - d) / 2;
  auto place = [&](El* el, f32 size, f32 inset) {
    if (l.vertical) el->Left(across - inset)->Top(l.length * (1 - f) - size / 2);
    else if (l.full) el->LeftRel(f)->Left(-size / 2)->Top(across - inset);
    else el->Left(l.length * f - size / 2)->Top(across - inset);
  };
  if (halo > 0) {
    f32 size = d + 2 * kHaloReach * halo;
    El* ring = Div(l.arena)->Absolute()->W(size)->H(size)->Radius(l.t->radius > 0 ? 10000 : 0);
    f32 alpha = halo * 0.5f > 1 ? 1 : halo * 0.5f;
    ring->Bg(BackgroundSolidOf(RgbaOpacity(l.t->ring, alpha)));
    place(ring, size, kHaloReach * halo);
    track->Child(ring);
  }
  El* el = Div(l.arena)->Absolute()->W(d)->H(d)->Radius(l.t->radius > 0 ? 10000 : 0);
  el->Bg(BackgroundSolidOf(l.t->slider_thumb_background))->Border(1, RgbaOpacity(l.fill, 0.5f))->Click(int(key));
  if (l.bound) el->BindSlider(l.bound, l.vertical ? SliderVertical : SliderHorizontal);
  place(el, d, 0);
  track->Child(el);
}

// The range between two fractions, mirrored right to left on a horizontal slider.
El* Range(const Layout& l, f32 f0, f32 f1) {
  El* el = Piece(l, l.bar)->Bg(BackgroundSolidOf(l.fill));
  if (l.vertical) return el->Top(l.length * (1 - f1))->H(l.length * (f1 - f0));
  if (l.rtl) {
    f32 a = 1 - f1, b = 1 - f0;
    f0 = a, f1 = b;
  }
  if (l.full) return el->LeftRel(f0)->WFrac(f1 - f0);
  return el->Left(l.length * f0)->W(l.length * (f1 - f0));
}

}  // namespace

u32 SliderBaseKey(base::Str id, bool vertical) {
  base::Str text = id.len > 0 ? id : base::Str(vertical ? "slider-v" : "slider");
  return MotionId(text);
}

u32 SliderThumbKey(u32 base, int n) { return Masked(base * 31u + u32(n)); }

Slider* Slider::New(Ctx* ctx, base::Str id, SliderState* state) {
  Slider* s = BuilderNew<Slider>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->ctx = ctx;
  s->id = id;
  s->state = state;
  return s;
}

#define VORN_SLIDER_SET(Name, Type, field) \
  Slider* Slider::Name(Type v) {           \
    field = v;                             \
    return this;                           \
  }
VORN_SLIDER_SET(Reverse, bool, reverse)
VORN_SLIDER_SET(WithAxis, u8, axis)
VORN_SLIDER_SET(Disabled, bool, disabled)
VORN_SLIDER_SET(TabStop, bool, tabStop)
VORN_SLIDER_SET(TabIndex, int, tabIndex)
VORN_SLIDER_SET(W, f32, length)
VORN_SLIDER_SET(AccessibilityLabel, base::Str, accessibilityLabel)
VORN_SLIDER_SET(OnChange, Listener, onChange)
#undef VORN_SLIDER_SET

Slider* Slider::Vertical(bool on) { return WithAxis(on ? SliderVertical : SliderHorizontal); }
Slider* Slider::WFill() { return W(kSizeFull); }
Slider* Slider::Bg(Rgba c) {
  fill = c;
  fillSet = true;
  return this;
}

El* Slider::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  bool vertical = axis == SliderVertical;
  f32 rem = UiRem(ctx);
  Layout l{ctx,        arena,
           &t,         disabled ? nullptr : state,
           vertical,   !vertical && LayoutIsRtl(CtxApp(ctx)),
           false,      length,
           1.5f * rem, 0.375f * rem,
           rem,        fillSet ? fill : t.slider_background};
  if (vertical && length < 0) l.length = kVerticalLength;
  l.full = !vertical && length < 0;
  f32 a = state ? Fraction(state->thumbStart) : 0, b = state ? Fraction(state->thumbValue) : 0;
  f32 lo = a < b ? a : b, hi = a < b ? b : a;
  bool range = state && (state->flags & SliderRange);
  if (state && !disabled) state->onChange = onChange;
  base::Str elementId = id.len > 0 ? id : base::Str("slider");
  El* root = vorn::Slider::New(ctx, l.bound, axis, 0, accessibilityLabel);
  El* track = Div(arena);
  if (!root || !track) {
    BuilderDone(this);
    return root;
  }
  root->Id(elementId)->AriaDisabled(disabled);
  FocusHandle handle = state ? SliderHandle(ctx, elementId) : 0;
  Window* w = ctx ? ctx->window : nullptr;
  bool focused = w && handle != 0 && w->focusedId == handle;
  if (handle != 0 && (!disabled || focused)) {
    root->FocusId(handle)->TabIndex(tabIndex)->TabStop(tabStop && !disabled)->FocusRing(false);
  }
  u32 base = SliderBaseKey(id, vertical);
  track->Click(int(base));
  // The track box reports its laid-out box as the state's track, which pointer input maps onto.
  if (l.bound) track->BindSlider(l.bound, axis)->BindSliderBounds(l.bound);
  if (vertical) track->W(l.box)->H(l.length);
  else if (l.full) track->WFrac(1)->H(l.box);
  else track->W(l.length)->H(l.box);
  El* bar = Piece(l, l.bar)->Bg(BackgroundSolidOf(RgbaOpacity(l.fill, 0.2f)));
  if (vertical) bar->Top(0)->H(l.length);
  else bar->Left(0)->WFrac(1);
  track->Child(bar);
  track->Child(Range(l, reverse ? hi : lo, reverse ? 1 : hi));
  auto halo = [&](int n, bool endThumb) {
    u32 key = SliderThumbKey(base, n);
    bool pressed = w && w->ptr.pressedId == int(key);
    bool dragged = state && state->dragging && (!range || (w && w->ptr.touchSliderGrab) != endThumb);
    bool focus = focused && endThumb;
    char text[16];
    int len = std::snprintf(text, sizeof text, "%d", int(key));
    f32 target = pressed || dragged || focus ? 1 : 0;
    return SpringValue(ctx, MotionId(base::Str(text, len)) + kHaloSalt, target, t.motion.spring);
  };
  auto mirrored = [&](f32 f) { return l.rtl ? 1 - f : f; };
  if (range) {
    AddThumb(l, track, mirrored(lo), SliderThumbKey(base, 1), halo(1, false));
    AddThumb(l, track, mirrored(hi), SliderThumbKey(base, 2), halo(2, true));
  } else {
    AddThumb(l, track, mirrored(hi), SliderThumbKey(base, 1), halo(1, true));
  }
  if (vertical) root->W(l.box)->H(l.length);
  else if (l.full) root->WFrac(1)->H(l.box);
  else root->W(l.length)->H(l.box);
  root->Child(track);
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
