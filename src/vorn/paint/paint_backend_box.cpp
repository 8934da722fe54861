// Filled boxes straight into the pixels during a replay. Cairo fills an axis-aligned rectangle
// under a scale-and-translate matrix by rounding its corner and its sides to 1/256 of a device
// pixel, giving each pixel the product of its covered width and height in those units (over 256,
// at most 255), and compositing the solid colour with that coverage: an opaque colour blends
// with the pixel by its own rounding, a translucent one is composited OVER. A chart's two hundred
// nodes spent their time in the path, pattern and compositor set-up of each fill, so the same
// pixels are made here directly; anything else (a rotating matrix, a device transform on the
// surface, another antialiasing, a box crossing a fractional clip) goes through Cairo.

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend_internal.h"
#include "vorn/paint/paint_target.h"

namespace vorn {

namespace {

// A clip edge this close to a pixel edge lies on it (float points times a scale carry rounding far
// below it).
constexpr f64 kBoxWholePixel = 1e-4;

// A device coordinate in Cairo's 24.8 fixed point: rounded to the nearest 1/256, halves to even.
inline i64 BoxFixed(f64 v) { return i64(std::nearbyint(v * 256)); }

// Each byte of x times a / 255, rounded as Cairo's blend of an opaque colour rounds.
inline u32 BoxMulLerp(u32 x, u32 a) {
  u32 rb = (x & 0xff00ff) * a + 0x7f007f;
  rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
  u32 ag = ((x >> 8) & 0xff00ff) * a + 0x7f007f;
  ag = (ag + ((ag >> 8) & 0xff00ff)) & 0xff00ff00;
  return ag | rb;
}

// The bytes of a and b added, each held at 255.
inline u32 BoxAddSaturated(u32 a, u32 b) {
  u32 rb = (a & 0xff00ff) + (b & 0xff00ff);
  rb = (rb | (0x1000100 - ((rb >> 8) & 0x10001))) & 0xff00ff;
  u32 ag = ((a >> 8) & 0xff00ff) + ((b >> 8) & 0xff00ff);
  ag = (ag | (0x1000100 - ((ag >> 8) & 0x10001))) & 0xff00ff;
  return ag << 8 | rb;
}

// The colour composited over the pixel with coverage a, as Cairo's fill composites it.
inline void BoxBlend(u32* d, u32 source, bool opaque, u32 a) {
  if (a == 0) return;
  if (opaque) {
    *d = a == 255 ? source : BoxAddSaturated(BoxMulLerp(source, a), BoxMulLerp(*d, 255 - a));
  } else {
    u32 in = a == 255 ? source : PaintMulUn8x4(source, a);
    *d = in + PaintMulUn8x4(*d, 255 - (in >> 24));
  }
}

// A colour channel as Cairo keeps it (16 bits, premultiplied by the alpha) and hands it to the
// compositor (its high byte).
inline u32 BoxChannel(f64 v) { return u32(u16(v * 65535.0 + 0.5)) >> 8; }

}  // namespace

bool PaintBackendBlitBox(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color, Bounds clip) {
  if (!ctx || !ctx->target || !ctx->target->blit.pixels) return false;
  cairo_t* cr = PaintBackendCairo(ctx);
  const PaintBlitState& s = ctx->target->blit;
  if (!cr || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || cairo_get_target(cr) != s.surface ||
      cairo_get_group_target(cr) != s.surface || cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT)
    return false;
  Rgba c = PaintColorFaded(color, ctx->opacity);
  PaintRect r;
  if (!(w > 0) || !(h > 0) || c.a == 0 || !PaintRectOf(x, y, w, h, &r)) return true;  // Cairo fills nothing
  // The matrix and the surface's own transform as Cairo applies them to the rectangle's corner
  // and its sides.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  f64 sx = 1, sy = 1, ox = 0, oy = 0;
  cairo_surface_get_device_scale(s.surface, &sx, &sy);
  cairo_surface_get_device_offset(s.surface, &ox, &oy);
  if (m.xy != 0 || m.yx != 0 || sx != 1 || sy != 1 || ox != 0 || oy != 0) return false;
  i64 x0 = BoxFixed((m.xx * r.x + m.xy * r.y) + m.x0), y0 = BoxFixed((m.yx * r.x + m.yy * r.y) + m.y0);
  i64 x1 = x0 + BoxFixed(m.xx * r.w + m.xy * 0.0), y1 = y0 + BoxFixed(m.yx * 0.0 + m.yy * r.h);
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  if (x1 == x0 || y1 == y0) return true;
  // The pixels the box touches, cut to the target, its clip and the box's own clip where those
  // lie on pixel edges (Cairo's fill gives the pixels inside them the same coverage); a fractional
  // edge of the box's clip that cuts it is Cairo's to apply.
  i64 px0 = x0 >> 8, py0 = y0 >> 8, px1 = (x1 + 255) >> 8, py1 = (y1 + 255) >> 8;
  auto* image = static_cast<pixman_image_t*>(s.pixels);
  px0 = std::max<i64>(px0, i64(std::max(s.clipX0, 0.0))), py0 = std::max<i64>(py0, i64(std::max(s.clipY0, 0.0)));
  px1 = std::min<i64>(px1, i64(std::min(s.clipX1, f64(pixman_image_get_width(image)))));
  py1 = std::min<i64>(py1, i64(std::min(s.clipY1, f64(pixman_image_get_height(image)))));
  bool inside = true;
  auto low = [&inside](f64 edge, i64* p) {
    f64 whole = std::round(edge);
    if (std::fabs(edge - whole) <= kBoxWholePixel) *p = std::max<i64>(*p, i64(whole));
    else inside = inside && f64(*p) >= edge;
  };
  auto high = [&inside](f64 edge, i64* p) {
    f64 whole = std::round(edge);
    if (std::fabs(edge - whole) <= kBoxWholePixel) *p = std::min<i64>(*p, i64(whole));
    else inside = inside && f64(*p) <= edge;
  };
  low(clip.x * s.scale + s.originX, &px0), low(clip.y * s.scale + s.originY, &py0);
  high((f64(clip.x) + clip.w) * s.scale + s.originX, &px1), high((f64(clip.y) + clip.h) * s.scale + s.originY, &py1);
  if (!inside) return false;
  if (px1 <= px0 || py1 <= py0) return true;
  f64 alpha = c.a / 255.0;
  u32 source = BoxChannel(alpha) << 24 | BoxChannel(c.r / 255.0 * alpha) << 16 | BoxChannel(c.g / 255.0 * alpha) << 8 |
               BoxChannel(c.b / 255.0 * alpha);
  // Cairo takes a colour whose 16-bit alpha is within 1/256 of whole as opaque.
  bool opaque = u16(alpha * 65535.0 + 0.5) >= 0xff00;
  auto* pixels = reinterpret_cast<u8*>(pixman_image_get_data(image));
  int stride = pixman_image_get_stride(image);
  cairo_surface_flush(s.surface);
  // The covered share of a pixel along one axis, in 1/256.
  auto cover = [](i64 lo, i64 hi, i64 p) {
    return std::max<i64>(0, std::min(hi, (p + 1) * 256) - std::max(lo, p * 256));
  };
  // Columns whole inside the box's sides share each row's coverage; a whole row of them in an
  // opaque colour is the colour alone (a window's background is one such box). At most one column
  // on either side is cut by a side, its coverage the same down every whole row.
  i64 inner0 = std::clamp<i64>((x0 + 255) >> 8, px0, px1), inner1 = std::clamp<i64>(x1 >> 8, inner0, px1);
  i64 left = inner0 > px0 ? cover(x0, x1, px0) : 0, right = px1 > inner1 ? cover(x0, x1, px1 - 1) : 0;
  for (i64 py = py0; py < py1; py++) {
    i64 cy = cover(y0, y1, py);
    u32* row = reinterpret_cast<u32*>(pixels + py * stride);
    auto share = [cy](i64 cx) { return u32(std::min<i64>(255, (cx * cy) >> 8)); };
    if (inner0 > px0) BoxBlend(&row[px0], source, opaque, share(left));
    u32 a = share(256);
    if (a == 255 && opaque) {
      std::fill(row + inner0, row + inner1, source);
    } else {
      for (i64 px = inner0; px < inner1; px++) BoxBlend(&row[px], source, opaque, a);
    }
    if (px1 > inner1) BoxBlend(&row[px1 - 1], source, opaque, share(right));
  }
  cairo_surface_mark_dirty_rectangle(s.surface, int(px0), int(py0), int(px1 - px0), int(py1 - py0));
  return true;
}

}  // namespace vorn
