#pragma once
// Shimmering text: a highlight band that sweeps across a line of text (or any surface) while
// something loads. The style is a small value type; the band's phase, geometry and colour are
// free functions so that other components (attachment titles, marker contents) share them.
//
//   ShimmerText::IntoEl ── ThemeNow ── plain text (reduced motion) ── ShimmerPhase ── band colour
//       ── ShimmerTextSpans (estimated character grid, 12 layers per character) ── El::Spans
//   ShimmerPhase ── once: MotionAppear ── else frame time modulo the duration ── MotionWantsFrame

#include "vorn/base/str.h"
#include "vorn/component/builder.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"

namespace vorn::component {

// The half-width of the band: kind 0 a fraction of what shimmers, 1 points.
struct ShimmerSpread {
  u8 kind = 0;
  f32 value = 0.3f;

  static ShimmerSpread Relative(f32 fraction) { return ShimmerSpread{0, fraction}; }
  static ShimmerSpread Absolute(f32 points) { return ShimmerSpread{1, points}; }
};

// Setters return changed copies: a style is shared by value between builders.
struct ShimmerStyle {
  f32 duration = 2000;  // milliseconds per sweep
  Rgba highlightColor = RgbaBlack();
  bool hasHighlightColor = false;
  ShimmerSpread spread;
  bool reverse = false;
  bool once = false;

  static ShimmerStyle New() { return ShimmerStyle{}; }
  // At least 1; a value that is not finite keeps the old duration.
  ShimmerStyle Duration(f32 ms) const;
  ShimmerStyle HighlightColor(Rgba c) const;
  // A value that is not finite keeps the old spread; relative is clamped to 0.05 ... 1, absolute
  // raised to at least 1 point.
  ShimmerStyle Spread(ShimmerSpread s) const;
  ShimmerStyle Spread(f32 relative) const;
  ShimmerStyle Reverse(bool b) const;
  ShimmerStyle Once(bool b) const;
};

// The phase 0 ... 1 of a sweep. Once: the progress of a one-shot appear animation under the key
// (1 for good after it, and at once without a window). Otherwise the frame time modulo the
// duration, shared by every shimmer of that duration, and one more animation frame is asked for.
// 0 for a duration of 0 or less.
f32 ShimmerPhase(Ctx* ctx, u32 key, const ShimmerStyle& style);
// The alpha of one of the twelve band layers: together they reach 0.6 (dark) or 0.75 (light).
f32 ShimmerLayerOpacity(bool dark);
// The colour of one band layer: the explicit colour, or 20 % text colour over the background
// (light) or foreground (dark), whichever differs from the text in lightness; its alpha scaled
// by the layer opacity.
Rgba ShimmerHighlightColor(Rgba text, Rgba background, Rgba foreground, bool dark, const Rgba* explicitColor);
// Whether band layer 0 ... 11 is non-empty over the box at the phase; its box into out.
bool ShimmerBandBounds(Bounds box, f32 phase, ShimmerSpread spread, int layer, Bounds* out);

struct ShimmerAnimation {
  f32 duration = 0;
  bool repeating = false;
  bool once = false;
};
ShimmerAnimation ShimmerLoadingAnimation(f32 duration, bool once);

// The colour spans of a text at a phase, on an estimated grid of cells of half the font size:
// one span per run of equally tinted characters; characters outside the band get none. The
// spans live in the arena; *count receives their number (0 for an empty text or no band).
TextSpan* ShimmerTextSpans(base::Arena* arena, base::Str text, Rgba fg, Rgba band, f32 layerOpacity, f32 phase,
                           ShimmerSpread spread, f32 fontSize, int* count);

struct ShimmerText {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str text{};
  ShimmerStyle style;
  base::Str id{};
  Rgba fg = RgbaBlack();
  bool fgSet = false;

  static ShimmerText* New(Ctx* ctx, base::Str text);
  ShimmerText* Id(base::Str key);
  ShimmerText* Fg(Rgba c);
  ShimmerText* WithShimmerStyle(const ShimmerStyle& s);
  ShimmerText* Duration(f32 ms);
  ShimmerText* HighlightColor(Rgba c);
  ShimmerText* Spread(ShimmerSpread s);
  ShimmerText* Spread(f32 relative);
  ShimmerText* Reverse(bool b);
  ShimmerText* Once(bool b);
  El* IntoEl();
};

}  // namespace vorn::component
