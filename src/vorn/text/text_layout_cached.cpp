// Point and index queries that shape through the measurement cache and release the layout
// before returning, for callers that hold no layout of their own.

#include <algorithm>

#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"

namespace vorn {

bool TextPointAt(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, int offset, f32* x, f32* y, f32* h,
                 u16 style, f32 lineHeightFactor, bool upstream) {
  if (!text.s || text.len <= 0) {
    if (x) *x = 0;
    if (y) *y = 0;
    if (h) *h = size;
    return true;
  }
  TextLayout* layout =
      TextMeasLayout(ctx, text, size, wrapWidth, wrap, style, lineHeightFactor, nullptr, nullptr, kTextAlignLeft, {});
  if (!layout) return false;
  bool ok = TextLayoutPointAt(layout, text, wrap, std::clamp(offset, 0, text.len), x, y, h, upstream);
  TextLayoutRelease(layout);
  return ok;
}

int TextIndexAt(PaintCtx* ctx, base::Str text, f32 size, f32 wrapWidth, bool wrap, f32 x, f32 y, u16 style,
                f32 lineHeightFactor, TextAlign align) {
  TextLayout* layout =
      TextMeasLayout(ctx, text, size, wrapWidth, wrap, style, lineHeightFactor, nullptr, nullptr, align, {});
  if (!layout) return 0;
  int at = TextLayoutHitPoint(layout, text, x, y);
  TextLayoutRelease(layout);
  return at;
}

}  // namespace vorn
