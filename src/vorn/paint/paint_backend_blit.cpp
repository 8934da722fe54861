// Direct blits during a replay: an image frame drawn unscaled at whole device pixels within
// clips of whole pixels is one OVER composite of the part of its pixels inside them onto the
// target's. Cairo makes exactly that composite through pixman, after setting up a path, a clip and
// a pattern for every draw; a replay of many small cached masks (a list's icons, the first and
// last rows cut by the list's edges) spends most of its image time there, so the composite is
// made directly. Anything else (a rotated or fractional matrix, a clip that is not one rectangle
// of whole pixels, a frame cut along a fraction of a pixel) goes through Cairo.
// A small frame drawn again and again (a cached mask) keeps what its composite reads: for every
// four pixels of a row, whether they are all clear, all opaque or mixed, and for mixed ones the
// 255 - alpha factors spread over their channels, so that the same OVER takes two multiplies
// and no unpacking of the source, and clear fours are never read. A frame drawn whole (a mask
// inside its clips, the usual case) goes through a list of its fours that are not clear, their
// pixels and factors laid out one after the other, without walking its rows; an opaque four's
// factors are 0, so the same OVER gives its pixels as they are. Where the processor has 256-bit
// lanes, two listed fours go through them together.

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VORN_BLIT_AVX2 1
#endif

#include <algorithm>
#include <cmath>
#include <new>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend_internal.h"
#include "vorn/paint/paint_target.h"

namespace vorn {

bool gBlitWideLanes = true;

namespace {

// A device position within this of a whole pixel counts as whole: float points times a scale
// carry rounding far below it, and anything that far from a pixel edge samples identically.
constexpr f64 kBlitWholePixel = 1e-4;

bool BlitWhole(f64 v, f64* out) {
  f64 r = std::round(v);
  if (!(std::fabs(v - r) <= kBlitWholePixel)) return false;
  *out = r;
  return true;
}

// The matrix from points to device pixels as a uniform scale and a translation; false when it
// rotates, skews or scales the axes apart.
bool BlitScaleAndOrigin(cairo_t* cr, PaintBlitState* b) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0) return false;
  f64 x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  f64 sx = x1 - x0, sy = y1 - y0;
  if (!(sx > 0) || std::fabs(sx - sy) > kBlitWholePixel) return false;
  b->scale = sx;
  b->originX = x0;
  b->originY = y0;
  return true;
}

// The context's clip as one device rectangle; false when it is not one rectangle of whole pixels
// (Cairo reports any other clip as not representable).
bool BlitDeviceClip(cairo_t* cr, PaintBlitState* b) {
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
  bool ok = list && list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1;
  if (ok) {
    const cairo_rectangle_t& r = list->rectangles[0];
    f64 x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    ok = BlitWhole(x0, &b->clipX0) && BlitWhole(y0, &b->clipY0) && BlitWhole(x1, &b->clipX1) &&
         BlitWhole(y1, &b->clipY1);
  }
  cairo_rectangle_list_destroy(list);
  return ok;
}

// --- Kept sources ---

// At most this many fours of pixels get factors (32 bytes each, so at most 16 KiB beside a kept
// mask's pixels): an icon's mask has tens, one of 32 by 32 device pixels 256, and a larger frame
// composites through pixman as it is.
constexpr int kBlitMaxFours = 512;

enum BlitFour : u8 { kFourClear = 0, kFourMixed = 1, kFourOpaque = 2 };

// A frame's pixel image for pixman and, when the frame is small enough, what the direct composite
// reads; `fours` is w / 4 (the columns past them go one by one).
struct BlitSource {
  pixman_image_t* image = nullptr;
  const u8* pixels = nullptr;
  int stride = 0, w = 0, h = 0, fours = 0;
  // One allocation holds the arrays below, so they come and go together.
  void* block = nullptr;
  u8* kinds = nullptr;  // h x fours
  // The fours that are not clear, row by row: where each is (its row << 16 | its first column),
  // its pixels and its factors.
  u32* drawn = nullptr;
  u32* drawnPixels = nullptr;   // 4 per four
  u16* drawnFactors = nullptr;  // 16 per four
  int drawnLen = 0;
  u16* factors = nullptr;  // h x fours x 16: 255 - alpha of each pixel, once per channel
};

void BlitSourceFree(BlitSource* src) {
  if (!src) return;
  if (src->image) pixman_image_unref(src->image);
  ::operator delete(src->block);
  delete src;
}

// The kinds and factors of each four, when the frame is small enough and memory allows; without
// them the frame goes through pixman.
void BlitSourceFours(BlitSource* src) {
  int fours = src->w / 4;
  if (fours <= 0 || i64(fours) * src->h > kBlitMaxFours) return;
  size_t n = size_t(fours) * size_t(src->h);
  // Widest elements first, so each array starts aligned for its own.
  size_t drawnAt = 0, pixelsAt = drawnAt + n * sizeof(u32), factorsAt = pixelsAt + 4 * n * sizeof(u32),
         drawnFactorsAt = factorsAt + 16 * n * sizeof(u16), kindsAt = drawnFactorsAt + 16 * n * sizeof(u16);
  auto* block = static_cast<u8*>(::operator new(kindsAt + n, std::nothrow));
  if (!block) return;
  src->block = block;
  src->drawn = reinterpret_cast<u32*>(block + drawnAt);
  src->drawnPixels = reinterpret_cast<u32*>(block + pixelsAt);
  src->factors = reinterpret_cast<u16*>(block + factorsAt);
  src->drawnFactors = reinterpret_cast<u16*>(block + drawnFactorsAt);
  src->kinds = block + kindsAt;
  src->fours = fours;
  for (int y = 0; y < src->h; y++) {
    const u32* row = reinterpret_cast<const u32*>(src->pixels + i64(y) * src->stride);
    for (int f = 0; f < fours; f++) {
      size_t at = size_t(y) * size_t(fours) + size_t(f);
      int clear = 0, opaque = 0;
      for (int i = 0; i < 4; i++) {
        u32 a = row[4 * f + i] >> 24;
        clear += a == 0, opaque += a == 255;
        for (int c = 0; c < 4; c++) src->factors[16 * at + size_t(4 * i + c)] = u16(255 - a);
      }
      src->kinds[at] = clear == 4 ? kFourClear : opaque == 4 ? kFourOpaque : kFourMixed;
      if (clear == 4) continue;
      int k = src->drawnLen++;
      src->drawn[k] = u32(y) << 16 | u32(4 * f);
      for (int i = 0; i < 4; i++) src->drawnPixels[4 * k + i] = row[4 * f + i];
      for (int i = 0; i < 16; i++) src->drawnFactors[16 * k + i] = src->factors[16 * at + size_t(i)];
    }
  }
}

BlitSource* BlitSourceOf(cairo_surface_t* frame, int w, int h) {
  auto* src = new (std::nothrow) BlitSource();
  if (!src) return nullptr;
  cairo_surface_flush(frame);
  src->pixels = cairo_image_surface_get_data(frame);
  src->stride = cairo_image_surface_get_stride(frame);
  src->w = w;
  src->h = h;
  src->image = src->pixels
                   ? pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h,
                                              reinterpret_cast<uint32_t*>(const_cast<u8*>(src->pixels)), src->stride)
                   : nullptr;
  if (!src->image) {
    BlitSourceFree(src);
    return nullptr;
  }
#if defined(__SSE2__)
  BlitSourceFours(src);
#endif
  return src;
}

// --- Direct composite ---

// One pixel over another: d = s + d x (255 - alpha of s) / 255, each byte held at 255, as the
// compositor's OVER rounds.
inline u32 BlitOver(u32 s, u32 d) {
  u32 a = s >> 24;
  if (a == 0) return d;
  if (a == 255) return s;
  return PaintAddSaturated8x4(s, PaintMulUn8x4(d, 255 - a));
}

#if defined(__SSE2__)
// Four mixed pixels over the target's with their kept factors, in 16-bit lanes with the same
// roundings.
inline void BlitOverFour(const u32* from, const u16* factors, u32* to) {
  const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(0x80);
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to));
  auto scale = [&](__m128i x, const u16* f) {
    x = _mm_add_epi16(_mm_mullo_epi16(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(f))), round);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  __m128i scaled =
      _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero), factors), scale(_mm_unpackhi_epi8(d, zero), factors + 8));
  __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_adds_epu8(scaled, s));
}
#endif

// Source columns [x0, x1) of rows [y0, y1) over the target's pixels, source column 0 of row y0
// at `to` (a target row `stride` bytes long): whole fours by their kinds, the columns before
// and after them one by one.
void BlitRows(const BlitSource& src, int x0, int x1, int y0, int y1, u8* to, int stride) {
  int f0 = (x0 + 3) / 4, f1 = std::min(x1 / 4, src.fours);
  if (f1 < f0) f0 = f1 = x1 / 4;  // no whole four: one by one
  // From x0 on in every case: with no whole four, the four x1 falls in may begin before x0.
  int head = std::max(x0, std::min(4 * f0, x1)), tail = std::max(4 * f1, head);
  for (int y = y0; y < y1; y++, to += stride) {
    const u32* from = reinterpret_cast<const u32*>(src.pixels + i64(y) * src.stride);
    u32* out = reinterpret_cast<u32*>(to);
    for (int x = x0; x < head; x++) out[x] = BlitOver(from[x], out[x]);
#if defined(__SSE2__)
    size_t first = size_t(y) * size_t(src.fours) + size_t(f0);
    const u8* kind = src.kinds + first;
    const u16* factors = src.factors + 16 * first;
    const u32* s = from + 4 * f0;
    u32* d = out + 4 * f0;
    for (int f = f0; f < f1; f++, kind++, factors += 16, s += 4, d += 4) {
      if (*kind == kFourMixed) {
        BlitOverFour(s, factors, d);
      } else if (*kind == kFourOpaque) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
      }
    }
#endif
    for (int x = tail; x < x1; x++) out[x] = BlitOver(from[x], out[x]);
  }
}

#if defined(VORN_BLIT_AVX2)
bool BlitHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has && gBlitWideLanes;
}

__attribute__((target("avx2"))) inline __m256i BlitScaleEight(__m256i x, __m256i factors) {
  x = _mm256_add_epi16(_mm256_mullo_epi16(x, factors), _mm256_set1_epi16(0x80));
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// The listed fours two at a time: the target's two fours side by side in one
// register, each 128-bit lane one four, with the same roundings as BlitOverFour.
__attribute__((target("avx2"))) void BlitListedFoursAvx2(const BlitSource& src, u8* to, int stride) {
  const __m256i zero = _mm256_setzero_si256();
  const u32* where = src.drawn;
  const u32* pixels = src.drawnPixels;
  const u16* factors = src.drawnFactors;
  int i = src.drawnLen;
  for (; i >= 2; i -= 2, where += 2, pixels += 8, factors += 32) {
    auto* d0 =
        reinterpret_cast<__m128i*>(reinterpret_cast<u32*>(to + i64(where[0] >> 16) * stride) + (where[0] & 0xFFFF));
    auto* d1 =
        reinterpret_cast<__m128i*>(reinterpret_cast<u32*>(to + i64(where[1] >> 16) * stride) + (where[1] & 0xFFFF));
    __m256i t = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(d0)), _mm_loadu_si128(d1), 1);
    // Each lane unpacks apart (pixels 0, 1 low, 2, 3 high), so the factors are regrouped alike.
    __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(factors));
    __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(factors + 16));
    __m256i lo = BlitScaleEight(_mm256_unpacklo_epi8(t, zero), _mm256_permute2x128_si256(first, second, 0x20));
    __m256i hi = BlitScaleEight(_mm256_unpackhi_epi8(t, zero), _mm256_permute2x128_si256(first, second, 0x31));
    __m256i out =
        _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels)));
    _mm_storeu_si128(d0, _mm256_castsi256_si128(out));
    _mm_storeu_si128(d1, _mm256_extracti128_si256(out, 1));
  }
  if (i > 0) BlitOverFour(pixels, factors, reinterpret_cast<u32*>(to + i64(*where >> 16) * stride) + (*where & 0xFFFF));
}
#endif

// The fours that are not clear from the list over the target's pixels, the frame's column 0 of
// row 0 at `to`.
void BlitListedFours(const BlitSource& src, u8* to, int stride) {
#if defined(VORN_BLIT_AVX2)
  if (BlitHasAvx2()) {
    BlitListedFoursAvx2(src, to, stride);
    return;
  }
#endif
#if defined(__SSE2__)
  const u32* where = src.drawn;
  const u32* pixels = src.drawnPixels;
  const u16* factors = src.drawnFactors;
  for (int i = src.drawnLen; i > 0; i--, where++, pixels += 4, factors += 16) {
    u32* d = reinterpret_cast<u32*>(to + i64(*where >> 16) * stride) + (*where & 0xFFFF);
    BlitOverFour(pixels, factors, d);
  }
#endif
}

// The whole frame over the target's pixels, its column 0 of row 0 at `to`: the listed fours,
// the columns past the last four one by one.
void BlitWholeFrame(const BlitSource& src, u8* to, int stride) {
  BlitListedFours(src, to, stride);
  if (4 * src.fours < src.w) BlitRows(src, 4 * src.fours, src.w, 0, src.h, to, stride);
}

}  // namespace

bool PaintBackendBlitBegin(PaintCtx* ctx) {
  cairo_t* cr = PaintBackendCairo(ctx);
  if (!cr) return false;
  PaintBlitState* b = &ctx->target->blit;
  PaintBackendBlitEnd(ctx);
  cairo_surface_t* surface = cairo_get_target(cr);
  if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return false;
  if (!BlitScaleAndOrigin(cr, b) || !BlitDeviceClip(cr, b)) return false;
  cairo_surface_flush(surface);
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (!data || w <= 0 || h <= 0) return false;
  b->pixels = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, data, cairo_image_surface_get_stride(surface));
  b->surface = surface;
  return b->pixels != nullptr;
}

void PaintBackendBlitEnd(PaintCtx* ctx) {
  if (!ctx || !ctx->target) return;
  PaintBlitState* b = &ctx->target->blit;
  if (b->pixels) pixman_image_unref(static_cast<pixman_image_t*>(b->pixels));
  *b = PaintBlitState{};
}

bool PaintBlitTakesPixels(PaintCtx* ctx) {
  if (!ctx || !ctx->target || !ctx->target->blit.pixels) return false;
  cairo_t* cr = PaintBackendCairo(ctx);
  const PaintBlitState& s = ctx->target->blit;
  return cr && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER && cairo_get_target(cr) == s.surface &&
         cairo_get_group_target(cr) == s.surface;
}

void PaintBackendBlitSourceRelease(void* kept) { BlitSourceFree(static_cast<BlitSource*>(kept)); }

bool PaintBackendBlitImage(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds clip, void** kept) {
  if (!image || image->frames.IsEmpty() || !PaintBlitTakesPixels(ctx) || ctx->opacity < 1) return false;
  const PaintBlitState& b = ctx->target->blit;
  const ImageFrame& frame = image->frames[0];
  cairo_surface_t* src = frame.image;
  if (!src || cairo_surface_get_type(src) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(src) != CAIRO_FORMAT_ARGB32)
    return false;
  int w = frame.widthPx, h = frame.heightPx;
  f64 x = 0, y = 0;
  if (w <= 0 || h <= 0 || !BlitWhole(box.x * b.scale + b.originX, &x) || !BlitWhole(box.y * b.scale + b.originY, &y))
    return false;
  if (!(std::fabs(box.w * b.scale - w) <= kBlitWholePixel) || !(std::fabs(box.h * b.scale - h) <= kBlitWholePixel))
    return false;
  // The part of the frame inside the target's clip and the replay's: a replay clip that cuts the
  // frame must do so along whole device pixels, as Cairo then covers each pixel wholly or not.
  f64 cx0 = clip.x * b.scale + b.originX, cy0 = clip.y * b.scale + b.originY;
  f64 cx1 = (f64(clip.x) + clip.w) * b.scale + b.originX, cy1 = (f64(clip.y) + clip.h) * b.scale + b.originY;
  f64 x0 = std::fmax(x, b.clipX0), y0 = std::fmax(y, b.clipY0);
  f64 x1 = std::fmin(x + w, b.clipX1), y1 = std::fmin(y + h, b.clipY1);
  bool inside = x >= cx0 - kBlitWholePixel && y >= cy0 - kBlitWholePixel && x + w <= cx1 + kBlitWholePixel &&
                y + h <= cy1 + kBlitWholePixel;
  if (!inside) {
    f64 r[4];
    if (!BlitWhole(cx0, &r[0]) || !BlitWhole(cy0, &r[1]) || !BlitWhole(cx1, &r[2]) || !BlitWhole(cy1, &r[3]))
      return false;
    x0 = std::fmax(x0, r[0]), y0 = std::fmax(y0, r[1]);
    x1 = std::fmin(x1, r[2]), y1 = std::fmin(y1, r[3]);
  }
  if (!(x1 > x0 && y1 > y0)) return true;  // no pixel of it shows, as Cairo would draw none
  BlitSource* from = kept ? static_cast<BlitSource*>(*kept) : nullptr;
  if (!from) from = BlitSourceOf(src, w, h);
  if (!from) return false;
  // Cairo must know the target's pixels changed behind it (a snapshot of them is dropped).
  cairo_surface_flush(b.surface);
  auto* target = static_cast<pixman_image_t*>(b.pixels);
  int dx = int(x0), dy = int(y0), dw = int(x1 - x0), dh = int(y1 - y0);
  int sx = dx - int(x), sy = dy - int(y);
  if (from->kinds) {
    auto* pixels = reinterpret_cast<u8*>(pixman_image_get_data(target));
    int stride = pixman_image_get_stride(target);
    u8* to = pixels + i64(dy) * stride + i64(dx - sx) * 4;
    if (sx == 0 && sy == 0 && dw == w && dh == h) {
      BlitWholeFrame(*from, to, stride);
    } else {
      BlitRows(*from, sx, sx + dw, sy, sy + dh, to, stride);
    }
  } else {
    pixman_image_composite32(PIXMAN_OP_OVER, from->image, nullptr, target, sx, sy, 0, 0, dx, dy, dw, dh);
  }
  if (kept) {
    *kept = from;
  } else {
    BlitSourceFree(from);
  }
  cairo_surface_mark_dirty_rectangle(b.surface, dx, dy, dw, dh);
  return true;
}

}  // namespace vorn
