// Shimmering text and the band arithmetic it shares. The band is twelve nested layers of one
// translucent colour, so a character covered by more layers is tinted more; text is never
// measured: characters sit on a grid of half the font size, which is all a sweep needs to look
// continuous. Spans of one colour are merged, so text outside the band costs nothing.

#include "vorn/component/shimmer.h"

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Turns time into colour: a phase becomes twelve clipped intervals, and the number of them that
// cover a character's centre decides how far its colour moves towards the band's. ShimmerText
// collects settings through chained setters and does this work in IntoEl, which must come last
// because it finishes the builder. Other surfaces can take the same sweep as boxes from
// ShimmerBandBounds, with a layer colour to match. Both routes share ShimmerLayerSpan, so text and
// boxes move alike.
constexpr int kShimmerLayers = 12;

f32 ShimmerSpreadPoints(ShimmerSpread spread, f32 width) {
  return spread.kind == 1 ? spread.value : width * spread.value;
}

// Layer k of the band over a width: [left, right) clipped to the width; empty when right <= left.
void ShimmerLayerSpan(f32 width, f32 phase, f32 spreadPoints, int layer, f32* left, f32* right) {
  // The extra 5 % of the width puts the whole band outside at both ends, so a repeating sweep
  // restarts unseen. Width 100 and spread 30 give g = 0.35: the centre runs from -35 at phase 0
  // through 50 at 0.5 to 135 at 1. The width must be above 0.
  f32 g = spreadPoints / width + 0.05f;
  f32 centre = width * (phase * (2 * g + 1) - g);
  // Layer 0 has the full half-width and layer 11 a twelfth of it: 30 and 2.5 points for a spread
  // of 30.
  f32 half = spreadPoints * f32(kShimmerLayers - layer) / f32(kShimmerLayers);
  *left = std::fmax(0.0f, centre - half);
  *right = std::fmin(width, centre + half);
}

}  // namespace

// --- Style ---

ShimmerStyle ShimmerStyle::Duration(f32 ms) const {
  ShimmerStyle s = *this;
  if (std::isfinite(ms)) s.duration = std::fmax(ms, 1.0f);
  return s;
}

ShimmerStyle ShimmerStyle::HighlightColor(Rgba c) const {
  ShimmerStyle s = *this;
  s.highlightColor = c;
  s.hasHighlightColor = true;
  return s;
}

ShimmerStyle ShimmerStyle::Spread(ShimmerSpread v) const {
  ShimmerStyle s = *this;
  if (!std::isfinite(v.value)) return s;
  if (v.kind == 1) {
    v.value = std::fmax(v.value, 1.0f);
  } else {
    v.kind = 0;
    v.value = std::fmin(std::fmax(v.value, 0.05f), 1.0f);
  }
  s.spread = v;
  return s;
}

ShimmerStyle ShimmerStyle::Spread(f32 relative) const { return Spread(ShimmerSpread::Relative(relative)); }

ShimmerStyle ShimmerStyle::Reverse(bool b) const {
  ShimmerStyle s = *this;
  s.reverse = b;
  return s;
}

ShimmerStyle ShimmerStyle::Once(bool b) const {
  ShimmerStyle s = *this;
  s.once = b;
  return s;
}

// --- Phase, band and colour ---

f32 ShimmerPhase(Ctx* ctx, u32 key, const ShimmerStyle& style) {
  // Written as a negation so that NaN ends here too.
  if (!(style.duration > 0)) return 0;
  if (style.once) return MotionAppear(ctx, key, style.duration, &EaseLinear);
  double t = MotionNow(ctx);
  // At 5.5 s and 2000 ms this is 2.75 turns, so phase 0.75. Doubles keep the fraction precise as
  // the clock grows.
  double turns = t * 1000.0 / double(style.duration);
  f32 phase = f32(turns - std::floor(turns));
  // A fraction just below 1 can round up to 1 as an f32, which would break the half-open range.
  if (!(phase >= 0 && phase < 1)) phase = 0;
  MotionWantsFrame(ctx);
  return phase;
}

// Solves 1 - (1 - a)^12 for totals of 0.6 and 0.75, so both numbers depend on kShimmerLayers.
f32 ShimmerLayerOpacity(bool dark) { return dark ? 0.0735151171684265f : 0.1091012954711914f; }

namespace {

// The band colour before the layer alpha: a fifth of the text colour over the theme colour that
// contrasts with the text (light text on a dark theme would vanish into its own foreground).
Rgba ShimmerDerivedColor(Rgba text, Rgba background, Rgba foreground, bool dark) {
  Rgba chosen = dark ? foreground : background;
  Rgba other = dark ? background : foreground;
  // White text on a dark theme with a white foreground differs by 0, so the background is taken
  // instead.
  if (std::fabs(HslaFromRgba(chosen).l - HslaFromRgba(text).l) <= 0.1f) chosen = other;
  return RgbaMixOklab(text, chosen, 0.2f);
}

}  // namespace

// The result already carries the layer alpha. ShimmerTextSpans applies that itself, so it needs
// the unscaled colour.
Rgba ShimmerHighlightColor(Rgba text, Rgba background, Rgba foreground, bool dark, const Rgba* explicitColor) {
  Rgba c = explicitColor ? *explicitColor : ShimmerDerivedColor(text, background, foreground, dark);
  c.a = u8(int(f32(c.a) * ShimmerLayerOpacity(dark)));
  return c;
}

// On false, out is left untouched; it may be null when only the answer matters.
bool ShimmerBandBounds(Bounds box, f32 phase, ShimmerSpread spread, int layer, Bounds* out) {
  if (!(box.w > 0) || !(box.h > 0) || layer < 0 || layer >= kShimmerLayers) return false;
  f32 left = 0, right = 0;
  ShimmerLayerSpan(box.w, phase, ShimmerSpreadPoints(spread, box.w), layer, &left, &right);
  if (!(right > left)) return false;
  if (out) *out = Bounds{box.x + left, box.y, right - left, box.h};
  return true;
}

ShimmerAnimation ShimmerLoadingAnimation(f32 duration, bool once) { return ShimmerAnimation{duration, !once, once}; }

TextSpan* ShimmerTextSpans(base::Arena* arena, base::Str text, Rgba fg, Rgba band, f32 layerOpacity, f32 phase,
                           ShimmerSpread spread, f32 fontSize, int* count) {
  *count = 0;
  int chars = 0;
  // Counts UTF-8 lead bytes, so a multi-byte character takes one cell.
  for (int i = 0; i < text.len; i++) chars += !base::Utf8IsCont(text.s[i]);
  f32 cell = 0.5f * fontSize;
  f32 width = f32(chars) * cell;
  if (!arena || chars == 0 || !(width > 0)) return nullptr;
  f32 spreadPoints = ShimmerSpreadPoints(spread, width);
  f32 left[kShimmerLayers], right[kShimmerLayers];
  for (int k = 0; k < kShimmerLayers; k++) ShimmerLayerSpan(width, phase, spreadPoints, k, &left[k], &right[k]);
  // Sized for the worst case, where no two neighbouring characters share a tint.
  auto* spans = static_cast<TextSpan*>(arena->Push(u64(chars) * sizeof(TextSpan), alignof(TextSpan), true));
  if (!spans) return nullptr;
  f32 alpha = f32(int(layerOpacity * f32(band.a))) / 255.0f;
  int n = 0, index = 0;
  for (int at = 0; at < text.len; index++) {
    int end = at + 1;
    while (end < text.len && base::Utf8IsCont(text.s[end])) end++;
    f32 centre = (f32(index) + 0.5f) * cell;
    int covered = 0;
    for (int k = 0; k < kShimmerLayers; k++) covered += right[k] > left[k] && centre >= left[k] && centre < right[k];
    if (covered > 0) {
      // Stacking equal translucent layers leaves (1 - alpha)^covered of the text colour. With an
      // opaque band on a dark theme alpha is 18/255, so one layer tints by 0.07 and twelve by
      // about 0.58.
      f32 m = 1 - std::pow(1 - alpha, f32(covered));
      auto channel = [m](u8 a, u8 b) { return u8(int(f32(a) * (1 - m) + f32(b) * m)); };
      Rgba c{channel(fg.r, band.r), channel(fg.g, band.g), channel(fg.b, band.b), fg.a};
      // Colours are compared after rounding to bytes, and the spans must also touch, so a merge
      // never swallows an untinted character.
      if (n > 0 && spans[n - 1].end == at && spans[n - 1].color == c) {
        spans[n - 1].end = end;
      } else {
        spans[n] = TextSpan{};
        spans[n].start = at;
        spans[n].end = end;
        spans[n].color = c;
        n++;
      }
    }
    at = end;
  }
  *count = n;
  return n > 0 ? spans : nullptr;
}

// --- ShimmerText ---

ShimmerText* ShimmerText::New(Ctx* ctx, base::Str text) {
  ShimmerText* b = BuilderNew<ShimmerText>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  b->text = text;
  return b;
}

ShimmerText* ShimmerText::Id(base::Str key) {
  id = key;
  return this;
}
ShimmerText* ShimmerText::Fg(Rgba c) {
  fg = c;
  fgSet = true;
  return this;
}
// Replaces the whole style, including what earlier setters changed, so call it before them.
ShimmerText* ShimmerText::WithShimmerStyle(const ShimmerStyle& s) {
  style = s;
  return this;
}
ShimmerText* ShimmerText::Duration(f32 ms) {
  style = style.Duration(ms);
  return this;
}
ShimmerText* ShimmerText::HighlightColor(Rgba c) {
  style = style.HighlightColor(c);
  return this;
}
ShimmerText* ShimmerText::Spread(ShimmerSpread s) {
  style = style.Spread(s);
  return this;
}
ShimmerText* ShimmerText::Spread(f32 relative) {
  style = style.Spread(relative);
  return this;
}
ShimmerText* ShimmerText::Reverse(bool b) {
  style = style.Reverse(b);
  return this;
}
ShimmerText* ShimmerText::Once(bool b) {
  style = style.Once(b);
  return this;
}

El* ShimmerText::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  bool dark = t.mode == ThemeModeDark;
  Rgba f = fgSet ? fg : t.foreground;
  El* outer = Div(arena);
  El* label = TextEl(arena, text);
  if (!outer || !label) {
    BuilderDone(this);
    return outer;
  }
  outer->MinW(0);
  if (fgSet) outer->Fg(fg);
  outer->Child(label);
  // Under reduced motion ShimmerPhase is not called either, so the plain label requests no frames
  // from here.
  if (!MotionReduced(CtxApp(ctx)) && text.len > 0) {
    // Without an id the text names the animation, so a one-shot whose text may change needs an id
    // to keep its name. Repeating sweeps ignore the key.
    f32 phase = ShimmerPhase(ctx, MotionName(ctx, id.len > 0 ? id : text), style);
    // Phases 0 and 1 both lie outside the text, so the mirrored sweep also starts and ends unseen.
    if (style.reverse) phase = 1 - phase;
    Rgba band =
        style.hasHighlightColor ? style.highlightColor : ShimmerDerivedColor(f, t.background, t.foreground, dark);
    int n = 0;
    TextSpan* spans =
        ShimmerTextSpans(arena, text, f, band, ShimmerLayerOpacity(dark), phase, style.spread, t.font_size, &n);
    if (n > 0) label->Spans(spans, n);
  }
  BuilderDone(this);
  return outer;
}

}  // namespace vorn::component
