// The line-number lane. Widths are measured at the window's base size, so a zoomed window gets a
// wider column; a font whose digits measure nothing (no shaping yet) still gets 7 points a digit,
// so the column never collapses onto the text.

#include "vorn/editor_view/line_number_lane.h"

#include <algorithm>
#include <cstdio>

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr f32 kLnDigitFallback = 7;  // points per digit when the digits measure nothing
constexpr u16 kLnMono = 1 << 4;
constexpr u16 kLnFamilyMask = 0x7f << 9;

f32 LnBase(const Ctx* ctx) {
  f32 base = ctx && ctx->window ? WindowRemSize(ctx->window) : 16;
  return base > 0 ? base : 16;
}

PaintCtx* LnPaint(const Ctx* ctx) { return ctx && ctx->window ? &ctx->window->paint : nullptr; }

}  // namespace

i32 InputLineNumberLen(i64 n) {
  int digits = 1;
  for (i64 v = n; v >= 10; v /= 10) digits++;
  return std::clamp(digits, 3, 9);
}

i32 InputDisplayedLineNumber(i64 n) { return i32(std::min<i64>(n, 999999999)); }

u16 InputLineNumberFontBits(u16 bits, const InputEditorStyle& style) {
  if (style.mono) bits |= kLnMono;
  if (style.font_family) bits = u16((bits & ~kLnFamilyMask) | (u16(style.font_family & 0x7f) << 9));
  return bits;
}

f32 InputMeasureLineNumberLane(Ctx* ctx, int digits, f32 fontSize, u16 fontBits) {
  if (digits <= 0) return 0;
  f32 size = fontSize * 0.0625f * LnBase(ctx);
  f32 widest = 0;
  PaintCtx* pc = LnPaint(ctx);
  for (char d = '0'; pc && d <= '9'; d++) {
    base::SizeF sz = MeasureText(pc, base::Str(&d, 1), size, 0, false, fontBits, 0);
    widest = std::max(widest, sz.w);
  }
  return (widest > 0 ? widest : kLnDigitFallback) * f32(digits);
}

f32 InputLineNumberBaseline(Ctx* ctx, f32 fontSize, u16 fontBits, f32 lineHeight) {
  PaintCtx* pc = LnPaint(ctx);
  if (!pc || !pc->paintApp) return 0;
  f32 size = fontSize / 16 * LnBase(ctx);
  if (!(size > 0)) size = 16;
  // Through the window's layout cache: the lane asks every frame with the same size and height,
  // so the digit is shaped once and kept while it is in use.
  base::SizeF sz;
  TextLayout* layout =
      TextMeasLayout(pc, base::Str("0"), size, 0, false, fontBits, lineHeight > 0 ? lineHeight / size : 0, &sz, nullptr,
                     kTextAlignLeft, TextFontRanges{});
  if (!layout) return 0;
  f32 baseline = TextLayoutBaseline(layout);
  TextLayoutRelease(layout);
  return baseline;
}

El* InputRenderLineNumber(Ctx* ctx, i32 n, Rgba color, const EditorLineNumberLayout& layout, f32 lineHeight) {
  char digits[16];
  int len = std::snprintf(digits, sizeof digits, "%d", n);
  base::Str text = len > 0 ? base::StrDup(ctx->arena, base::Str(digits, len)) : base::Str("", 0);
  if (!text.s) text = base::Str("", 0);
  f32 size = layout.font_size > 0 ? layout.font_size : 12;
  El* t = TextEl(ctx->arena, text)->Font(size)->LineHeight(lineHeight * 16 / LnBase(ctx) / size)->Fg(color);
  if (layout.font_bits & kLnMono) t->Mono();
  if (u8 family = u8((layout.font_bits & kLnFamilyMask) >> 9)) t->FontFamilyId(family);
  if (layout.y_offset != 0) t->PaintOffset(0, layout.y_offset);
  return t;
}

}  // namespace vorn
