// The pure geometry of box painting: radius caps, device-pixel snapping, the layers that stand
// in for a blurred shadow and the lines of dashed and per-side borders. Snapping keeps adjacent
// boxes on shared pixel edges so they meet without seams; nothing here draws.

#include "vorn/paint/boxes.h"

#include <cmath>

#include "vorn/elements/paint_ctx.h"

namespace vorn {

f32 BoxRadiusCap(f32 w, f32 h) {
  f32 half = (w < h ? w : h) * 0.5f;
  return half > 0 ? half : 0;
}

f32 PaintDeviceScale(const PaintCtx* ctx) {
  if (!ctx || !(ctx->dpi > 0)) return 1;
  return ctx->dpi / 96.0f;
}

f32 SnapEdge(f32 v, f32 scale) {
  f64 r = f64(v) * scale;
  // Halves go toward zero, so a box at x.5 keeps the pixel it mostly covers on the left.
  f64 snapped = std::copysign(std::ceil(std::fabs(r) - 0.5), r);
  return f32(snapped / scale);
}

Bounds SnapBox(Bounds box, f32 scale) {
  f32 left = SnapEdge(box.x, scale), top = SnapEdge(box.y, scale);
  f32 right = SnapEdge(box.x + box.w, scale), bottom = SnapEdge(box.y + box.h, scale);
  return Bounds{left, top, (right > left ? right : left) - left, (bottom > top ? bottom : top) - top};
}

f32 PixelCentre(f32 v, f32 scale) { return f32((std::floor(f64(v) * scale) + 0.5) / scale); }

f32 PixelNearest(f32 v, f32 scale) { return f32(std::floor(f64(v) * scale + 0.5) / scale); }

Corners StyleCorners(const ElStyle& style) {
  if (style.flags & StylePerCornerRadii) return Corners{style.radiusTL, style.radiusTR, style.radiusBR, style.radiusBL};
  return Corners{style.radius, style.radius, style.radius, style.radius};
}

bool CornersEqual(const Corners& c) { return c.tl == c.tr && c.tr == c.br && c.br == c.bl; }

Corners RingInnerCorners(const Corners& outer, f32 left, f32 top, f32 right, f32 bottom) {
  auto inner = [](f32 radius, f32 a, f32 b) {
    f32 v = radius - (a > b ? a : b);
    return v > 0 ? v : 0;
  };
  return Corners{inner(outer.tl, left, top), inner(outer.tr, right, top), inner(outer.br, right, bottom),
                 inner(outer.bl, left, bottom)};
}

// --- Shadows ---

namespace {

Bounds Grow(Bounds b, f32 d) { return Bounds{b.x - d, b.y - d, b.w + 2 * d, b.h + 2 * d}; }

f32 MinOf(f32 a, f32 b) { return a < b ? a : b; }

}  // namespace

int BoxShadowLayers(const BoxShadow& shadow, Bounds box, f32 radius, ShadowLayer out[kShadowLayerMax]) {
  if ((shadow.inset & 1) || shadow.color.a == 0) return 0;
  Bounds base = Grow(Bounds{box.x + shadow.x, box.y + shadow.y, box.w, box.h}, shadow.spread);
  if (!(base.w > 0) || !(base.h > 0)) return 0;
  f32 r0 = shadow.spread + radius > 0 ? shadow.spread + radius : 0;
  f32 blur = shadow.blur > 0 ? shadow.blur : 0;
  if (!std::isfinite(blur)) return 0;  // no box to grow by an endless blur
  if (blur <= 0.01f) {
    out[0] = ShadowLayer{base, MinOf(r0, BoxRadiusCap(base.w, base.h)), shadow.color};
    return 1;
  }
  // Clamped before the conversion: a huge blur must not overflow the step count.
  int n = int(std::ceil(blur < 32 ? blur : 32));
  n = n < 2 ? 2 : n;
  // A Gaussian-like falloff: the cumulative coverage from the outside in reaches 0.5 at the box
  // edge, each layer adding its share of it.
  f64 previous = 0;
  int count = 0;
  for (int k = n; k >= 0; k--) {
    f64 t = f64(k) / n;
    f64 cumulative = 0.5 * std::exp(-2 * t * t);
    f64 coverage = cumulative - previous;
    previous = cumulative;
    if (coverage <= 0.0001) continue;
    f32 d = f32(blur * k / n);
    Bounds grown = Grow(base, d);
    Rgba c = shadow.color;
    c.a = u8(c.a * (coverage < 1 ? coverage : 1));
    out[count++] = ShadowLayer{grown, MinOf(r0 + d, BoxRadiusCap(grown.w, grown.h)), c};
  }
  return count;
}

// --- Border lines ---

void DashedBorderLines(Bounds b, f32 border, f32 s, BoxLine out[4]) {
  f32 hw = border / 2;
  f32 top = PixelCentre(b.y + hw, s), bottom = PixelCentre(b.y + b.h - hw, s);
  f32 left = PixelCentre(b.x + hw, s), right = PixelCentre(b.x + b.w - hw, s);
  f32 x0 = PixelNearest(b.x, s), x1 = PixelNearest(b.x + b.w, s);
  f32 y0 = PixelNearest(b.y, s), y1 = PixelNearest(b.y + b.h, s);
  out[0] = BoxLine{x0, top, x1, top, border};
  out[1] = BoxLine{x0, bottom, x1, bottom, border};
  out[2] = BoxLine{left, y0, left, y1, border};
  out[3] = BoxLine{right, y0, right, y1, border};
}

int SideBorderLines(Bounds b, const ElStyle& st, f32 s, BoxLine out[4]) {
  int n = 0;
  if (st.borderT > 0) {
    f32 y = PixelCentre(b.y + st.borderT / 2, s);
    out[n++] = BoxLine{b.x, y, b.x + b.w, y, st.borderT};
  }
  if (st.borderB > 0) {
    f32 y = PixelCentre(b.y + b.h - st.borderB / 2, s);
    out[n++] = BoxLine{b.x, y, b.x + b.w, y, st.borderB};
  }
  if (st.borderL > 0) {
    f32 x = PixelCentre(b.x + st.borderL / 2, s);
    out[n++] = BoxLine{x, b.y, x, b.y + b.h, st.borderL};
  }
  if (st.borderR > 0) {
    f32 x = PixelCentre(b.x + b.w - st.borderR / 2, s);
    out[n++] = BoxLine{x, b.y, x, b.y + b.h, st.borderR};
  }
  return n;
}

}  // namespace vorn
