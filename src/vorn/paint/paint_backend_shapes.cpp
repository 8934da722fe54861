// Direct drawing of the canvas's rectangles, rounded rectangles, lines, ellipses and clips onto
// the target's Cairo context. Every operation leaves the context's state as it found it (its
// own changes are inside a save and restore), except the clip pushes, which pair with pops.

#include <algorithm>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend_internal.h"
#include "vorn/paint/paint_target.h"

namespace vorn {

void PaintBackendCanvasClear(PaintCtx* ctx, Rgba color) {
  cairo_t* cr = PaintBackendCairo(ctx);
  if (!cr) return;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  PaintSetColor(cr, ctx, color);
  cairo_paint(cr);
  cairo_restore(cr);
}

void PaintBackendCanvasFillRect(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color) {
  cairo_t* cr = PaintBackendCairo(ctx);
  PaintRect r;
  if (!cr || !(w > 0) || !(h > 0) || color.a == 0 || !PaintRectOf(x, y, w, h, &r)) return;
  cairo_save(cr);
  PaintSetColor(cr, ctx, color);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PaintBackendCanvasFillRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, Rgba color) {
  cairo_t* cr = PaintBackendCairo(ctx);
  PaintRect r;
  if (!cr || !(w > 0) || !(h > 0) || color.a == 0 || !PaintRectOf(x, y, w, h, &r)) return;
  cairo_save(cr);
  PaintSetColor(cr, ctx, color);
  PaintAddRoundRect(cr, r, std::min(PaintClampLength(radius), std::min(r.w, r.h) / 2));
  cairo_fill(cr);
  cairo_restore(cr);
}

void PaintBackendCanvasStrokeRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, f32 lineWidth, Rgba color,
                                   const f32* dash) {
  cairo_t* cr = PaintBackendCairo(ctx);
  PaintRect r;
  if (!cr || !(w > 0) || !(h > 0) || !(lineWidth > 0) || !PaintRectOf(x, y, w, h, &r)) return;
  f64 lw = PaintClampLength(lineWidth);
  PaintRect inset{r.x + lw / 2, r.y + lw / 2, r.w - lw, r.h - lw};
  cairo_save(cr);
  PaintSetColor(cr, ctx, color);
  cairo_set_line_width(cr, lw);
  PaintSetDash(cr, dash, lw);
  PaintAddRoundRect(cr, inset, std::min(PaintClampLength(radius), std::min(inset.w, inset.h) / 2));
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PaintBackendCanvasLine(PaintCtx* ctx, f32 x0, f32 y0, f32 x1, f32 y1, f32 width, Rgba color, const f32* dash) {
  cairo_t* cr = PaintBackendCairo(ctx);
  if (!cr || !PaintAllFinite({x0, y0, x1, y1})) return;
  f64 lw = PaintClampLength(width);
  cairo_save(cr);
  PaintSetColor(cr, ctx, color);
  cairo_set_line_width(cr, lw);
  PaintSetDash(cr, dash, lw);
  cairo_move_to(cr, PaintClampCoord(x0), PaintClampCoord(y0));
  cairo_line_to(cr, PaintClampCoord(x1), PaintClampCoord(y1));
  cairo_stroke(cr);
  cairo_restore(cr);
}

void PaintBackendCanvasEllipse(PaintCtx* ctx, f32 cx, f32 cy, f32 rx, f32 ry, f32 strokeWidth, Rgba color) {
  cairo_t* cr = PaintBackendCairo(ctx);
  // Radii under a thousandth of a point paint nothing and would make Cairo's scale singular.
  if (!cr || !(rx >= 1e-3f) || !(ry >= 1e-3f) || !PaintAllFinite({cx, cy, strokeWidth})) return;
  // The unit circle is scaled inside its own save so that the stroke width stays unscaled.
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, PaintClampCoord(cx), PaintClampCoord(cy));
  cairo_scale(cr, PaintClampLength(rx), PaintClampLength(ry));
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  PaintSetColor(cr, ctx, color);
  if (strokeWidth > 0) {
    cairo_set_line_width(cr, PaintClampLength(strokeWidth));
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void PaintBackendCanvasPushClip(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h) {
  cairo_t* cr = PaintBackendCairo(ctx);
  if (!cr) return;
  // A NaN rectangle clips everything away rather than skipping the push, so the pop still pairs.
  PaintRect r;
  if (!PaintRectOf(x, y, w, h, &r)) r = {};
  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, std::max(r.w, 0.0), std::max(r.h, 0.0));
  cairo_clip(cr);
  ctx->target->clipDepth++;
}

void PaintBackendCanvasPopClip(PaintCtx* ctx) {
  cairo_t* cr = PaintBackendCairo(ctx);
  if (!cr || ctx->target->clipDepth <= 0) return;
  cairo_restore(cr);
  ctx->target->clipDepth--;
}

}  // namespace vorn
