// Text through the canvas's two ways of drawing.

#include "vorn/paint/text_draw.h"

#include "vorn/paint/canvas.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_measure.h"

namespace vorn {

void TextLayoutDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth) {
  if (!ctx || !layout) return;
  if (CanvasRecording()) {
    scene::RecTextDraw(ctx, layout, x, y, color, clip, clipWidth);
    return;
  }
  PaintBackendTextLayoutDraw(ctx, layout, x, y, color, clip, clipWidth);
}

void DrawTextBaseline(PaintCtx* ctx, base::Str text, f32 x, f32 y, f32 size, Rgba color, u16 style) {
  if (!ctx || !text.s || text.len <= 0) return;
  TextLayout* layout =
      TextMeasLayout(ctx, text, size, 0, false, style, 0, nullptr, nullptr, kTextAlignLeft, TextFontRanges{});
  if (!layout) return;
  TextLayoutDraw(ctx, layout, x, y - layout->baseline, color, false, 0);
  TextLayoutRelease(layout);  // the scene keeps its own reference
}

}  // namespace vorn
