// Scroll-area builders and scrollbar style resolution. Every entry of the element's look takes
// the first source that sets it: the explicit styles, then the theme's; a hover or active entry
// first falls back to the normal entry of the same side, so a caller that styles only the
// normal thumb also restyles the hovered one.

#include "vorn/headless_components/scrollbar.h"

#include "vorn/elements/element.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

constexpr f32 kLookTrackWidth = 16;
constexpr f32 kLookThumbRest = 6, kLookThumbHot = 8;  // hovered or dragged thumbs widen to be grabbed
constexpr f32 kLookThumbInset = 4;
constexpr f32 kLookThumbMinLength = 48;
// Indices into the look's metrics: track width, then thickness, inset, radius and minimum length,
// each for rest, hovered and active.
constexpr int kLookWidth = 1, kLookInset = 4, kLookRadius = 7, kLookMinLength = 10;

const base_theme::Theme& ScrollbarThemeOf(const Ctx* ctx) {
  static const base_theme::Theme kDefaults;
  const base_theme::Theme* t = BaseThemeGlobal(ctx ? ctx->app : nullptr);
  return t ? *t : kDefaults;
}

// The first style of the chain whose flag is set gives the field; else the fallback.
// A chain of the styles an entry is looked up in, most specific first.
template <class S>
struct StyleChain {
  const S* styles[4];
  int count;
};

// The first style of the chain whose flag is set gives the field; else the fallback.
template <class S, class T>
T FirstSetIn(const StyleChain<S>& chain, bool S::*flag, T S::*field, T fallback) {
  for (int i = 0; i < chain.count; i++)
    if (chain.styles[i]->*flag) return chain.styles[i]->*field;
  return fallback;
}

// Rest entries look at the explicit and the theme's normal style; a state entry at the explicit
// state, the explicit normal, the theme's state and the theme's normal.
template <class S>
StyleChain<S> StyleChainOf(const S& explicitState, const S& explicitNormal, const S& themeState, const S& themeNormal,
                           bool rest) {
  if (rest) return StyleChain<S>{{&explicitNormal, &themeNormal, nullptr, nullptr}, 2};
  return StyleChain<S>{{&explicitState, &explicitNormal, &themeState, &themeNormal}, 4};
}

Background ScaledSolid(Rgba c, f32 factor) {
  c.a = u8(f32(c.a) * factor);  // truncates: 255 becomes 89 and 140
  return BackgroundSolidOf(c);
}

void ResolveTracks(ScrollbarLook* look, const ScrollbarStyles& s, const ScrollbarStyles& t) {
  using TS = ScrollbarTrackStyle;
  const TS* explicitStates[] = {&s.track, &s.track_hover, &s.track_active};
  const TS* themeStates[] = {&t.track, &t.track_hover, &t.track_active};
  for (int i = 0; i < 3; i++) {
    StyleChain<TS> chain = StyleChainOf(*explicitStates[i], s.track, *themeStates[i], t.track, i == 0);
    look->backgrounds[i] = FirstSetIn(chain, &TS::has_background, &TS::background, Background{});
    look->colors[i] = FirstSetIn(chain, &TS::has_border, &TS::border, RgbaBlack());
  }
  look->metrics[0] =
      FirstSetIn(StyleChainOf(s.track, s.track, t.track, t.track, true), &TS::has_width, &TS::width, kLookTrackWidth);
}

void ResolveThumbs(ScrollbarLook* look, const ScrollbarStyles& s, const ScrollbarStyles& t, Rgba color) {
  using TH = ScrollbarThumbStyle;
  const TH* explicitStates[] = {&s.thumb, &s.thumb_hover, &s.thumb_active};
  const TH* themeStates[] = {&t.thumb, &t.thumb_hover, &t.thumb_active};
  for (int i = 0; i < 3; i++) {
    StyleChain<TH> chain = StyleChainOf(*explicitStates[i], s.thumb, *themeStates[i], t.thumb, i == 0);
    look->backgrounds[3 + i] =
        FirstSetIn(chain, &TH::has_background, &TH::background, ScaledSolid(color, i == 0 ? 0.35f : 0.55f));
    look->metrics[kLookWidth + i] =
        FirstSetIn(chain, &TH::has_thickness, &TH::thickness, i == 0 ? kLookThumbRest : kLookThumbHot);
    look->metrics[kLookInset + i] = FirstSetIn(chain, &TH::has_inset, &TH::inset, kLookThumbInset);
    look->metrics[kLookRadius + i] = FirstSetIn(chain, &TH::has_radius, &TH::radius, 0.f);
    look->metrics[kLookMinLength + i] = FirstSetIn(chain, &TH::has_min_length, &TH::min_length, kLookThumbMinLength);
  }
}

void CopyScrollbarVisibility(El* el, const base_theme::Theme& t) {
  if (ElScrollbar* bars = el->EnsureBars()) bars->scrollbarMotion = t.scrollbar_motion;
}

}  // namespace

void ResolveScrollbarStyles(El* el, const ScrollbarStyles& explicitStyles, const ScrollbarStyles& themeStyles,
                            Rgba color) {
  ElScrollbar* bars = el ? el->EnsureBars() : nullptr;
  if (!bars) return;
  ResolveTracks(&bars->scrollbarLook, explicitStyles, themeStyles);
  ResolveThumbs(&bars->scrollbarLook, explicitStyles, themeStyles, color);
  el->elFlags |= ElScrollbarLookResolved;
}

El* ApplyScrollbarTheme(Ctx* ctx, El* el) {
  if (!el) return nullptr;
  const base_theme::Theme& t = ScrollbarThemeOf(ctx);
  CopyScrollbarVisibility(el, t);
  ResolveScrollbarStyles(el, ScrollbarStyles{}, t.scrollbar_styles, t.colors.foreground);
  return el;
}

El* Scrollbar::New(Ctx* ctx) {
  El* el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  el->ScrollMode(ScrollbarThemeOf(ctx).scrollbar_mode);
  return ApplyScrollbarTheme(ctx, el);
}

El* Scrollbar::Apply(Ctx* ctx, El* el, base::Str id, f32 v, f32 h, Listener on_scroll, ScrollbarAxis axis,
                     ScrollbarMode mode) {
  if (!el) el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  ApplyScrollbarTheme(ctx, el);
  el->ScrollMode(mode);
  el->ClipY();
  if (axis == ScrollbarAxisVertical || axis == ScrollbarAxisBoth) el->ScrollY(v);
  if (axis == ScrollbarAxisHorizontal || axis == ScrollbarAxisBoth) {
    el->ScrollX(h);
  } else {
    el->ClipX();
  }
  el->Id(id.s ? id : base::Str("scrollbar"));
  el->ScrollFromPath();
  if (!on_scroll.Empty()) el->OnScroll(on_scroll);
  return el;
}

El* Scrollbar::Apply(Ctx* ctx, El* el, base::Str id, f32 v, f32 h, Listener on_scroll, ScrollbarAxis axis) {
  const base_theme::Theme* t = BaseThemeGlobal(ctx ? ctx->app : nullptr);
  return Apply(ctx, el, id, v, h, on_scroll, axis, t ? t->scrollbar_mode : ScrollbarAfterScrollOrHover);
}

El* Scrollbar::New(Ctx* ctx, base::Str id, f32 v, f32 h, Listener on_scroll, ScrollbarAxis axis) {
  return Apply(ctx, nullptr, id, v, h, on_scroll, axis);
}

El* Scrollbar::New(Ctx* ctx, base::Str id, f32 v, f32 h, Listener on_scroll, ScrollbarAxis axis, ScrollbarMode mode) {
  return Apply(ctx, nullptr, id, v, h, on_scroll, axis, mode);
}

El* Scrollbar::Vertical(Ctx* ctx, base::Str id, f32 offset, Listener on_scroll) {
  return New(ctx, id, offset, 0, on_scroll, ScrollbarAxisVertical);
}

El* Scrollbar::Vertical(Ctx* ctx, base::Str id, f32 offset, Listener on_scroll, ScrollbarMode mode) {
  return New(ctx, id, offset, 0, on_scroll, ScrollbarAxisVertical, mode);
}

El* Scrollbar::Placement(El* el, u8 placement) { return el ? el->ScrollPlacement(placement) : nullptr; }

El* Scrollbar::ApplyStyles(Ctx* ctx, El* el, const ScrollbarStyles& styles) {
  if (!el) el = Div(ctx ? ctx->arena : nullptr);
  if (!el) return nullptr;
  const base_theme::Theme& t = ScrollbarThemeOf(ctx);
  ResolveScrollbarStyles(el, styles, t.scrollbar_styles, t.colors.foreground);
  CopyScrollbarVisibility(el, t);
  return el;
}

}  // namespace vorn
