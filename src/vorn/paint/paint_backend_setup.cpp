// The paint backend's shared set-up: finding the Cairo context, the argument guards that keep
// Cairo out of its error state, the opacity rule, dashes, rounded rectangles, heap-path replay and
// gradient patterns.

#include <cmath>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend_internal.h"
#include "vorn/paint/paint_target.h"

namespace vorn {

cairo_t* PaintBackendCairo(PaintCtx* ctx) {
  if (!ctx || !ctx->target || !ctx->target->context) return nullptr;
  cairo_t* cr = ctx->target->context;
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? cr : nullptr;
}

bool PaintRectOf(f32 x, f32 y, f32 w, f32 h, PaintRect* out) {
  if (!PaintAllFinite({x, y, w, h})) return false;
  f64 x0 = PaintClampCoord(x), y0 = PaintClampCoord(y);
  f64 x1 = PaintClampCoord((f64)x + w), y1 = PaintClampCoord((f64)y + h);
  if (std::isnan(x1) || std::isnan(y1)) return false;  // an infinite edge plus the opposite infinity
  *out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

f64 PaintClampLength(f32 v) {
  if (std::isnan(v) || v <= 0) return 0;
  return v > kPaintCoordMax ? kPaintCoordMax : v;
}

Rgba PaintColorFaded(Rgba c, f32 opacity) {
  if (opacity >= 1) return c;
  f32 a = std::fmax(opacity, 0.0f) * c.a;
  c.a = a <= 0 ? 0 : a >= 255 ? 255 : (u8)std::lround(a);
  return c;
}

void PaintSetColor(cairo_t* cr, PaintCtx* ctx, Rgba color) {
  Rgba c = PaintColorFaded(color, ctx->opacity);
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void PaintSetDash(cairo_t* cr, const f32* dash, f64 scale) {
  if (!dash) return;
  f64 on = (f64)dash[0] * scale, off = (f64)dash[1] * scale;
  bool valid = std::isfinite(on) && std::isfinite(off) && on >= 0 && off >= 0 && on + off > 0;
  if (!valid) return;
  f64 lengths[2] = {on, off};
  cairo_set_dash(cr, lengths, 2, 0);
}

void PaintAddRoundRect(cairo_t* cr, const PaintRect& r, f64 radius) {
  if (radius <= 0) {
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    return;
  }
  f64 x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
  cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
  cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
  cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

namespace {

// An arc sweeping more than a full turn paints what a full turn paints; Cairo would otherwise
// walk up to 65536 turns.
void AddArc(cairo_t* cr, const PathCommand& c) {
  f64 start = std::fmod((f64)c.v[3], 2 * M_PI);
  f64 sweep = (f64)c.v[4] - c.v[3];
  if (sweep > 2 * M_PI) sweep = 2 * M_PI;
  if (sweep < -2 * M_PI) sweep = -2 * M_PI;
  f64 cx = PaintClampCoord(c.v[0]), cy = PaintClampCoord(c.v[1]), r = PaintClampLength(c.v[2]);
  // Cairo brings an end angle on the wrong side of the start round by whole turns, as the
  // direction of the arc asks.
  if (c.increasing) {
    cairo_arc(cr, cx, cy, r, start, start + sweep);
  } else {
    cairo_arc_negative(cr, cx, cy, r, start, start + sweep);
  }
}

}  // namespace

void PaintAddPath(cairo_t* cr, const Path* path) {
  cairo_new_path(cr);
  for (const PathCommand& c : path->commands) {
    f64 p[6];
    for (int i = 0; i < 6; i++) p[i] = PaintClampCoord(c.v[i]);
    switch (c.verb) {
      case PathVerbMove:
        cairo_move_to(cr, p[0], p[1]);
        break;
      case PathVerbLine:
        cairo_line_to(cr, p[0], p[1]);
        break;
      case PathVerbCubic:
        cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]);
        break;
      case PathVerbArc:
        AddArc(cr, c);
        break;
      case PathVerbClose:
        cairo_close_path(cr);
        break;
    }
  }
}

cairo_pattern_t* PaintGradientPattern(const PlatGradient& g, f64 x0, f64 y0, f64 x1, f64 y1) {
  cairo_pattern_t* p =
      cairo_pattern_create_linear(PaintClampCoord(x0), PaintClampCoord(y0), PaintClampCoord(x1), PaintClampCoord(y1));
  cairo_pattern_add_color_stop_rgba(p, 0, g.from.r / 255.0, g.from.g / 255.0, g.from.b / 255.0, g.from.a / 255.0);
  cairo_pattern_add_color_stop_rgba(p, 1, g.to.r / 255.0, g.to.g / 255.0, g.to.b / 255.0, g.to.a / 255.0);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  if (cairo_pattern_status(p) == CAIRO_STATUS_SUCCESS) return p;
  cairo_pattern_destroy(p);
  return nullptr;
}

}  // namespace vorn
