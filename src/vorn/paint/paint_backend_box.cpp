// Filled boxes straight into the pixels during a replay. Cairo fills an axis-aligned rectangle
// under a scale-and-translate matrix by rounding its corner and its sides to 1/256 of a device
// pixel, giving each pixel the product of its covered width and height in those units (over 256,
// at most 255), and compositing the solid colour with that coverage: an opaque colour blends
// with the pixel by its own rounding, a translucent one is composited OVER. A chart's two hundred
// nodes spent their time in the path, pattern and compositor set-up of each fill, so the same
// pixels are made here directly; anything else (a rotating matrix, a device transform on the
// surface, another antialiasing, a box crossing a fractional clip) goes through Cairo.

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The colour composited over a pixel with coverage a, as Cairo's fill composites it, as one
// constant and one factor: d becomes k + d x f / 255 (each byte held at 255), the product rounded
// as Cairo's blend of an opaque colour rounds (`lerp`) or as OVER rounds.
struct BoxBlend {
  u32 k = 0, f = 255;
  bool lerp = false;

  BoxBlend(u32 source, bool opaque, u32 a) {
    if (opaque) {
      k = a == 255 ? source : BoxMulLerp(source, a), f = 255 - a, lerp = true;
    } else {
      k = a == 255 ? source : PaintMulUn8x4(source, a), f = 255 - (k >> 24);
    }
  }
  u32 Of(u32 d) const { return PaintAddSaturated8x4(k, lerp ? BoxMulLerp(d, f) : PaintMulUn8x4(d, f)); }

#if defined(__SSE2__)
  // Four pixels at once, in 16-bit lanes, with the same roundings.
  __m128i Of4(__m128i d) const {
    const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(short(f));
    const __m128i round = _mm_set1_epi16(lerp ? 0x7f : 0x80);
    auto scale = [&](__m128i x) {
      x = _mm_add_epi16(_mm_mullo_epi16(x, factor), round);
      return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    };
    __m128i scaled = _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero)), scale(_mm_unpackhi_epi8(d, zero)));
    return _mm_adds_epu8(scaled, _mm_set1_epi32(int(k)));
  }
#endif

  // The pixels of rows r0..r1 of column x, a row apart.
  void Column(u8* pixels, int stride, i64 x, i64 r0, i64 r1) const {
    u8* p = pixels + r0 * stride + x * 4;
    i64 r = r0;
#if defined(__SSE2__)
    for (; r + 4 <= r1; r += 4, p += 4 * i64(stride)) {
      u32 *q0 = reinterpret_cast<u32*>(p), *q1 = reinterpret_cast<u32*>(p + stride);
      u32 *q2 = reinterpret_cast<u32*>(p + 2 * i64(stride)), *q3 = reinterpret_cast<u32*>(p + 3 * i64(stride));
      __m128i out = Of4(_mm_set_epi32(int(*q3), int(*q2), int(*q1), int(*q0)));
      *q0 = u32(_mm_cvtsi128_si32(out)), *q1 = u32(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
      *q2 = u32(_mm_cvtsi128_si32(_mm_srli_si128(out, 8))), *q3 = u32(_mm_cvtsi128_si32(_mm_srli_si128(out, 12)));
    }
#endif
    for (; r < r1; r++, p += stride) *reinterpret_cast<u32*>(p) = Of(*reinterpret_cast<u32*>(p));
  }

  // The pixels x0..x1 of one row.
  void Span(u32* row, i64 x0, i64 x1) const {
    i64 x = x0;
#if defined(__SSE2__)
    for (; x + 4 <= x1; x += 4) {
      auto* q = reinterpret_cast<__m128i*>(row + x);
      _mm_storeu_si128(q, Of4(_mm_loadu_si128(q)));
    }
#endif
    for (; x < x1; x++) row[x] = Of(row[x]);
  }
};

// A colour channel as Cairo keeps it (16 bits, premultiplied by the alpha) and hands it to the
// compositor (its high byte).
inline u32 BoxChannel(f64 v) { return u32(u16(v * 65535.0 + 0.5)) >> 8; }

}  // namespace

namespace {

// A box placed on the target: its corners in Cairo's fixed point, the pixels it touches cut to the
// clips, and its colour as the compositor takes it.
struct BoxPlaced {
  i64 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  i64 px0 = 0, py0 = 0, px1 = 0, py1 = 0;
  u32 source = 0;
  bool opaque = false;
};

enum BoxPlacing { kBoxNothing, kBoxPlaced, kBoxForCairo };

BoxPlacing BoxPlace(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color, Bounds clip, BoxPlaced* out) {
  if (!PaintBlitTakesPixels(ctx)) return kBoxForCairo;
  cairo_t* cr = PaintBackendCairo(ctx);
  const PaintBlitState& s = ctx->target->blit;
  if (cairo_get_antialias(cr) != CAIRO_ANTIALIAS_DEFAULT) return kBoxForCairo;
  Rgba c = PaintColorFaded(color, ctx->opacity);
  PaintRect r;
  if (!(w > 0) || !(h > 0) || c.a == 0 || !PaintRectOf(x, y, w, h, &r)) return kBoxNothing;  // as Cairo fills
  // The matrix and the surface's own transform as Cairo applies them to the rectangle's corner
  // and its sides.
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  f64 sx = 1, sy = 1, ox = 0, oy = 0;
  cairo_surface_get_device_scale(s.surface, &sx, &sy);
  cairo_surface_get_device_offset(s.surface, &ox, &oy);
  if (m.xy != 0 || m.yx != 0 || sx != 1 || sy != 1 || ox != 0 || oy != 0) return kBoxForCairo;
  BoxPlaced& b = *out;
  b.x0 = BoxFixed((m.xx * r.x + m.xy * r.y) + m.x0), b.y0 = BoxFixed((m.yx * r.x + m.yy * r.y) + m.y0);
  b.x1 = b.x0 + BoxFixed(m.xx * r.w + m.xy * 0.0), b.y1 = b.y0 + BoxFixed(m.yx * 0.0 + m.yy * r.h);
  if (b.x1 < b.x0) std::swap(b.x0, b.x1);
  if (b.y1 < b.y0) std::swap(b.y0, b.y1);
  if (b.x1 == b.x0 || b.y1 == b.y0) return kBoxNothing;
  // The pixels the box touches, cut to the target, its clip and the box's own clip where those
  // lie on pixel edges (Cairo's fill gives the pixels inside them the same coverage); a fractional
  // edge of the box's clip that cuts it is Cairo's to apply.
  b.px0 = b.x0 >> 8, b.py0 = b.y0 >> 8, b.px1 = (b.x1 + 255) >> 8, b.py1 = (b.y1 + 255) >> 8;
  auto* image = static_cast<pixman_image_t*>(s.pixels);
  b.px0 = std::max<i64>(b.px0, i64(std::max(s.clipX0, 0.0)));
  b.py0 = std::max<i64>(b.py0, i64(std::max(s.clipY0, 0.0)));
  b.px1 = std::min<i64>(b.px1, i64(std::min(s.clipX1, f64(pixman_image_get_width(image)))));
  b.py1 = std::min<i64>(b.py1, i64(std::min(s.clipY1, f64(pixman_image_get_height(image)))));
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
  low(clip.x * s.scale + s.originX, &b.px0), low(clip.y * s.scale + s.originY, &b.py0);
  high((f64(clip.x) + clip.w) * s.scale + s.originX, &b.px1);
  high((f64(clip.y) + clip.h) * s.scale + s.originY, &b.py1);
  if (!inside) return kBoxForCairo;
  if (b.px1 <= b.px0 || b.py1 <= b.py0) return kBoxNothing;
  f64 alpha = c.a / 255.0;
  b.source = BoxChannel(alpha) << 24 | BoxChannel(c.r / 255.0 * alpha) << 16 | BoxChannel(c.g / 255.0 * alpha) << 8 |
             BoxChannel(c.b / 255.0 * alpha);
  // Cairo takes a colour whose 16-bit alpha is within 1/256 of whole as opaque.
  b.opaque = u16(alpha * 65535.0 + 0.5) >= 0xff00;
  return kBoxPlaced;
}

}  // namespace

bool PaintBackendBoxWholePixels(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color, Bounds clip,
                                PaintPixelRect* out) {
  BoxPlaced b;
  if (BoxPlace(ctx, x, y, w, h, color, clip, &b) != kBoxPlaced || !b.opaque) return false;
  // Pixels wholly inside the box's sides take its colour as it is (Cairo's coverage there is 255).
  i64 x0 = std::max(b.px0, (b.x0 + 255) >> 8), x1 = std::min(b.px1, b.x1 >> 8);
  i64 y0 = std::max(b.py0, (b.y0 + 255) >> 8), y1 = std::min(b.py1, b.y1 >> 8);
  if (x1 <= x0 || y1 <= y0) return false;
  *out = PaintPixelRect{int(x0), int(y0), int(x1), int(y1)};
  return true;
}

bool PaintBackendBlitBox(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color, Bounds clip) {
  BoxPlaced b;
  BoxPlacing placing = BoxPlace(ctx, x, y, w, h, color, clip, &b);
  if (placing != kBoxPlaced) return placing == kBoxNothing;
  const PaintBlitState& s = ctx->target->blit;
  auto* image = static_cast<pixman_image_t*>(s.pixels);
  i64 x0 = b.x0, y0 = b.y0, x1 = b.x1, y1 = b.y1, px0 = b.px0, py0 = b.py0, px1 = b.px1, py1 = b.py1;
  u32 source = b.source;
  bool opaque = b.opaque;
  auto* pixels = reinterpret_cast<u8*>(pixman_image_get_data(image));
  int stride = pixman_image_get_stride(image);
  cairo_surface_flush(s.surface);
  // The covered share of a pixel along one axis, in 1/256.
  auto cover = [](i64 lo, i64 hi, i64 p) {
    return std::max<i64>(0, std::min(hi, (p + 1) * 256) - std::max(lo, p * 256));
  };
  // Columns whole inside the box's sides, and rows whole inside its top and bottom, share their
  // coverage: at most one column or row on each side is cut by a side, the columns' coverage the
  // same down every whole row. A whole row of whole columns in an opaque colour is the colour alone
  // (a window's background is one such box).
  i64 inner0 = std::clamp<i64>((x0 + 255) >> 8, px0, px1), inner1 = std::clamp<i64>(x1 >> 8, inner0, px1);
  i64 full0 = std::clamp<i64>((y0 + 255) >> 8, py0, py1), full1 = std::clamp<i64>(y1 >> 8, full0, py1);
  auto cutRow = [&](i64 py) {
    i64 cy = cover(y0, y1, py);
    u32* row = reinterpret_cast<u32*>(pixels + py * stride);
    for (i64 px = px0; px < px1; px++) {
      u32 a = u32(std::min<i64>(255, (cover(x0, x1, px) * cy) >> 8));
      if (a > 0) row[px] = BoxBlend(source, opaque, a).Of(row[px]);
    }
  };
  for (i64 py = py0; py < full0; py++) cutRow(py);
  if (full1 > full0) {
    if (inner0 > px0)
      BoxBlend(source, opaque, u32(std::min<i64>(255, cover(x0, x1, px0)))).Column(pixels, stride, px0, full0, full1);
    if (px1 > inner1)
      BoxBlend(source, opaque, u32(std::min<i64>(255, cover(x0, x1, px1 - 1))))
          .Column(pixels, stride, px1 - 1, full0, full1);
    BoxBlend whole(source, opaque, 255);
    // The opaque inside is one rectangle of the colour: pixman fills it with the widest stores
    // the processor has (most of a frame's pixels are such boxes: backgrounds, rows, panels).
    bool filled = opaque && inner1 > inner0 &&
                  pixman_fill(reinterpret_cast<uint32_t*>(pixels), stride / 4, 32, int(inner0), int(full0),
                              int(inner1 - inner0), int(full1 - full0), source);
    for (i64 py = full0; !filled && inner1 > inner0 && py < full1; py++) {
      u32* row = reinterpret_cast<u32*>(pixels + py * stride);
      if (opaque) {
        std::fill(row + inner0, row + inner1, source);
      } else {
        whole.Span(row, inner0, inner1);
      }
    }
  }
  for (i64 py = std::max(full1, full0); py < py1; py++) cutRow(py);
  cairo_surface_mark_dirty_rectangle(s.surface, int(px0), int(py0), int(px1 - px0), int(py1 - py0));
  return true;
}

}  // namespace vorn
