// The entry points that paint vector drawings: a stream into a rectangle, an SVG asset path or an
// inline SVG document into a square (their streams come from the SVG caches), and rasterising one
// into a pixel buffer through a fresh off-screen paint context.

#include "vorn/paint/vector_draw.h"

#include <new>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/svg_cache.h"
#include "vorn/paint/paint_target.h"
#include "vorn/text/runtime_services.h"

namespace vorn {

bool SvgDrawOps(PaintCtx* ctx, const u8* ops, int len, float x, float y, float w, float h, Rgba tint, float rotation,
                bool monochrome) {
  if (!ctx || !ctx->target || len < 1 || !ops || !(w > 0) || !(h > 0)) return false;
  return ExecuteDrawOps(ctx, ops, len, DrawOpsTarget{x, y, w, h, tint, rotation, monochrome});
}

namespace {

bool DrawSquare(PaintCtx* ctx, const u8* ops, int len, float x, float y, float size, Rgba tint, float rotation) {
  if (!ctx || !ops || !(size > 0) || !ctx->target) return false;
  return SvgDrawOps(ctx, ops, len, x, y, size, size, tint, rotation, false);
}

}  // namespace

bool SvgDraw(PaintCtx* ctx, base::Str path, float x, float y, float size, Rgba tint, float rotation) {
  int len = 0;
  const u8* ops = SvgDrawOpsFor(path, &len);
  return DrawSquare(ctx, ops, len, x, y, size, tint, rotation);
}

bool SvgDrawXml(PaintCtx* ctx, base::Str svg, float x, float y, float size, Rgba tint, float rotation) {
  int len = 0;
  const u8* ops = SvgDrawOpsForXml(svg, &len);
  return DrawSquare(ctx, ops, len, x, y, size, tint, rotation);
}

bool SvgRasterizeWith(PaintApp* app, base::Str text, bool isXml, int size, Rgba tint, u8* out) {
  if (!app || size < 1 || !out) return false;
  PaintCtx* ctx = new (std::nothrow) PaintCtx();
  if (!ctx) return false;
  ctx->paintApp = app;
  ctx->viewportW = ctx->viewportH = f32(size);
  bool painted = false, copied = false;
  if (PaintTargetBeginOffscreen(ctx, size, size)) {
    int len = 0;
    const u8* ops = isXml ? SvgDrawOpsForXml(text, &len) : SvgDrawOpsFor(text, &len);
    if (ops) painted = ExecuteDrawOps(ctx, ops, len, DrawOpsTarget{0, 0, f32(size), f32(size), tint, 0, false});
    copied = PaintTargetEndOffscreen(ctx, out);
  }
  TextMeasClear(ctx);
  delete ctx;
  return painted && copied;
}

bool SvgRasterize(PaintApp* app, base::Str path, int size, Rgba tint, u8* out) {
  return SvgRasterizeWith(app, path, false, size, tint, out);
}

bool SvgRasterizeXml(PaintApp* app, base::Str svg, int size, Rgba tint, u8* out) {
  return SvgRasterizeWith(app, svg, true, size, tint, out);
}

}  // namespace vorn
