// Drawing shaped text layouts: each visual line is a Pango line drawn at its baseline
// (left + line x, top + i x line height + baseline) in the fill colour, with the strike bar of
// struck-through layouts drawn over it. The clip, when asked for, spans the layout's width and
// three times its height, centred on it, so ascenders and descenders beyond the line box survive.

#include <pango/pangocairo.h>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend_internal.h"
#include "vorn/text/text_layout_pango.h"

namespace vorn {

void PaintBackendTextLayoutDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth) {
  cairo_t* cr = PaintBackendCairo(ctx);
  if (!cr || !layout || !PaintAllFinite({x, y})) return;
  f64 left = PaintClampCoord(x), top = PaintClampCoord(y);
  cairo_save(cr);
  if (clip) {
    f64 h = (f64)layout->lineHeight * layout->lineCount;
    PaintRect r;
    if (PaintRectOf((f32)left, (f32)(top - h), layout->width, (f32)(3 * h), &r)) {
      cairo_rectangle(cr, r.x, r.y, r.w, r.h);
      cairo_clip(cr);
    }
  }
  PaintSetColor(cr, ctx, color);
  for (int i = 0; i < layout->lineCount; i++) {
    const TextLine& line = layout->lines[i];
    f64 baseline = top + (f64)i * layout->lineHeight + layout->baseline;
    if (PangoLayoutLine* pl = TextLinePango(&line)) {
      cairo_move_to(cr, left + line.x, baseline);
      pango_cairo_show_layout_line(cr, pl);
    }
    if (layout->strike && line.width > 0) {
      cairo_rectangle(cr, left + line.x, baseline - layout->strikeOffset, line.width, layout->strikeThickness);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

}  // namespace vorn
