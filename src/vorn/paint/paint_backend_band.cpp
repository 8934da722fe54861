// Flow bands (a Sankey chart's links): the space between two level-ended cubic edges, filled with
// a gradient along it. Cairo fills a path with a gradient by clearing and compositing a coverage
// mask over the path's whole bounding box, which for a band that climbs or falls is mostly empty;
// a chart of a thousand links spent most of its frame there. Both edges of a band are monotonic
// in x and share one curve parameter, so a device pixel column meets the band in one vertical
// run: while a replay blits, the band is drawn column by column straight into the target's
// pixels, each run's end pixels taking the exact area between the edges, each edge taken as
// straight across the column (or across a few pieces of it where it is steep). Anywhere else (a
// recording, a target that is not an image, a rotating matrix) the band goes through Cairo.

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "vorn/base/exec.h"
#include "vorn/base/exec_job_holds.h"
#include "vorn/base/platform.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend_internal.h"
#include "vorn/paint/paint_target.h"

namespace vorn {

// --- Through Cairo ---

void PaintBackendFillFlowBand(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to) {
  cairo_t* cr = PaintBackendCairo(ctx);
  const FlowBand& b = band;
  if (!cr || !PaintAllFinite({b.x0, b.top0, b.bottom0, b.x1, b.top1, b.bottom1})) return;
  f64 x0 = PaintClampCoord(b.x0), x1 = PaintClampCoord(b.x1), xm = (x0 + x1) / 2;
  f64 t0 = PaintClampCoord(b.top0), t1 = PaintClampCoord(b.top1);
  f64 b0 = PaintClampCoord(b.bottom0), b1 = PaintClampCoord(b.bottom1);
  Rgba fadedFrom = from, fadedTo = to;
  PlatGradient* g = FadedGradient(ctx, &fadedFrom, &fadedTo);
  cairo_pattern_t* pattern = g ? PaintGradientPattern(*g, x0, (t0 + b0) / 2, x1, (t1 + b1) / 2) : nullptr;
  PlatGradientFree(g);
  if (!pattern) return;
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x0, t0);
  cairo_curve_to(cr, xm, t0, xm, t1, x1, t1);
  cairo_line_to(cr, x1, b1);
  cairo_curve_to(cr, xm, b1, xm, b0, x0, b0);
  cairo_close_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

// --- Straight into the pixels ---

namespace {

// A band narrower than this in device pixels covers no pixel measurably (Cairo draws nothing).
constexpr f64 kBandMinRun = 1e-6;
// Gradient colours are looked up at 1/255 steps: adjacent entries differ by at most one level.
constexpr int kBandRamp = 256;

// The band in device pixels, x0 < x1, and its gradient: colour index = (x - gx) * gdx + (y - gy) * gdy.
struct BandDevice {
  f64 x0, t0, b0, x1, t1, b1;
  f64 gx, gy, gdx, gdy;
};

// The clip the band is drawn within: the target's whole-pixel clip and the primitive's clip.
struct BandClip {
  f64 x0, y0, x1, y1;
};

// Floor and ceiling to int without the library's calls (the baseline instruction set has no
// rounding instruction), clamped far outside any target so that a huge coordinate converts.
inline int BandFloor(f64 v) {
  v = std::clamp(v, -1e9, 1e9);
  int i = int(v);
  return i - (v < i);
}

inline int BandCeil(f64 v) {
  v = std::clamp(v, -1e9, 1e9);
  int i = int(v);
  return i + (v > i);
}

// A value in 16.16 fixed point, rounded, clamped far beyond any gradient position or step used.
inline i64 BandFixed(f64 v) {
  v = std::clamp(v * 65536 + 0.5, -1e15, 1e15);
  i64 i = i64(v);
  return i - (v < f64(i));
}

// The premultiplied source colour at each 1/255 of the gradient: channels interpolated apart
// from alpha, then multiplied by it, as the gradient source does.
void BandRamp(Rgba from, Rgba to, u32* ramp) {
  for (int i = 0; i < kBandRamp; i++) {
    f32 g = f32(i) / (kBandRamp - 1);
    f32 a = from.a + (f32(to.a) - from.a) * g;
    f32 r = (from.r + (f32(to.r) - from.r) * g) / 255 * a;
    f32 gr = (from.g + (f32(to.g) - from.g) * g) / 255 * a;
    f32 bl = (from.b + (f32(to.b) - from.b) * g) / 255 * a;
    ramp[i] = u32(a + 0.5f) << 24 | u32(r + 0.5f) << 16 | u32(gr + 0.5f) << 8 | u32(bl + 0.5f);
  }
}

// The ramps of the colour pairs drawn lately, by pair: a chart's links share a few dozen pairs
// (each node colour to another, dimmed or not), and a ramp costs as much to make as a small band to
// draw. Four ways to a set, the set's oldest ramp remade when a pair is missing, so that a chart's
// pairs stay made from frame to frame.
constexpr int kBandRampSets = 16, kBandRampWays = 4;

const u32* BandRampOf(Rgba from, Rgba to) {
  struct Slot {
    u64 key = 0;
    bool made = false;
    u32 ramp[kBandRamp];
  };
  struct Set {
    Slot ways[kBandRampWays];
    int next = 0;  // the way made longest ago
  };
  static thread_local Set sets[kBandRampSets];
  u64 key = u64(from.Word()) | u64(to.Word()) << 32;
  Set& set = sets[((key * 0x9E3779B97F4A7C15ull) >> 32) % kBandRampSets];
  for (Slot& way : set.ways)
    if (way.made && way.key == key) return way.ramp;
  Slot& slot = set.ways[set.next];
  set.next = (set.next + 1) % kBandRampWays;
  BandRamp(from, to, slot.ramp);
  slot.key = key, slot.made = true;
  return slot.ramp;
}

// How far (0..1) both edges have moved from their start heights to their end heights at the share
// u of the run from x0 to x1. Every band has the same curve in these terms: its edges run
// x = x0 + (x1 - x0)(1.5t - 1.5t^2 + t^3), y = start + (end - start)(3t^2 - 2t^3) in the curve
// parameter t, so the answer is one table for all bands, made once by solving for t (Newton's
// method: the slope in t is at least 3/4) and read with linear interpolation (off by less than
// 1e-7 of the band's rise).
constexpr int kBandShareSteps = 4096;

const f64* BandShareTable() {
  static const f64* table = [] {
    static f64 values[kBandShareSteps + 1];
    f64 t = 0;
    for (int i = 0; i <= kBandShareSteps; i++) {
      f64 u = f64(i) / kBandShareSteps;
      for (int step = 0; step < 32; step++) {
        f64 next = std::clamp(t - (t * (1.5 + t * (t - 1.5)) - u) / (1.5 + t * (3 * t - 3)), 0.0, 1.0);
        bool settled = std::fabs(next - t) < 1e-14;
        t = next;
        if (settled) break;
      }
      values[i] = t * t * (3 - 2 * t);
    }
    return values;
  }();
  return table;
}

// The share at x, from the table.
inline f64 BandShareAt(const BandDevice& d, const f64* table, f64 x) {
  f64 at = std::clamp((x - d.x0) / (d.x1 - d.x0), 0.0, 1.0) * kBandShareSteps;
  int i = std::min(int(at), kBandShareSteps - 1);
  return table[i] + (table[i + 1] - table[i]) * (at - i);
}

// The mean over a straight edge from height a to b (relative to the top of a row piece of height
// h) of how much of the piece lies above the edge: clamp(y, 0, h) averaged along it.
inline f64 BandMeanAbove(f64 a, f64 b, f64 h) {
  if (a <= 0 && b <= 0) return 0;
  if (a >= h && b >= h) return h;
  auto integral = [h](f64 y) { return y <= 0 ? 0 : y <= h ? y * y / 2 : h * y - h * h / 2; };
  if (std::fabs(b - a) < 1e-9) return std::clamp((a + b) / 2, 0.0, h);
  return (integral(b) - integral(a)) / (b - a);
}

// An edge bends within a column by about an eighth of the change of its rise from the last
// column; a column is cut into n straight pieces, n^2 >= 2 x that change (at most kBandPieces), so
// that no piece strays from the curve by more than a sixteenth of a pixel.
constexpr int kBandPieces = 8;

// One column's run: x from the column's covered left to its right (width w) in n pieces, the
// pieces' ends and the edges' heights there.
struct BandColumn {
  int x = 0, n = 1;
  f64 w = 0;
  f64 at[kBandPieces + 1], top[kBandPieces + 1], bottom[kBandPieces + 1];
};

// Composites the source colour at gradient position `at` (16.16) with coverage m over one pixel.
inline void BandBlend(u32* p, const u32* ramp, i64 at, u32 m) {
  u32 s = ramp[std::clamp<i64>((at + 32768) >> 16, 0, kBandRamp - 1)];
  if (m < 255) s = PaintMulUn8x4(s, m);
  // A premultiplied source byte is at most its alpha, and the destination's share at most 255
  // less that alpha, so the bytes add without carrying into each other.
  *p = s + PaintMulUn8x4(*p, 255 - (s >> 24));
}

// Composites pixels down a column four rows at a time, each exactly as BandBlend does (the same
// clamped ramp entry, the same rounding in 16-bit lanes, a coverage of 0 leaving the pixel as it
// was); returns the first row left for the scalar loop. p and at advance past the rows drawn.
inline int BandBlendRows(u32*& p, int stride, const u32* ramp, i64& at, i64 step, const u8* cover, int r, int end) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), full = _mm_set1_epi32(255);
  auto entry = [ramp](i64 position) { return int(ramp[std::clamp<i64>((position + 32768) >> 16, 0, kBandRamp - 1)]); };
  // Each byte times the 16-bit lane's factor / 255, rounded: the lanes of two pixels.
  auto scale = [half](__m128i x, __m128i factor) {
    x = _mm_add_epi16(_mm_mullo_epi16(x, factor), half);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  // Four pixels' factors spread over the four 16-bit lanes of each pixel: the first two, the last two.
  auto spread = [](__m128i four, __m128i* lo, __m128i* hi) {
    four = _mm_unpacklo_epi16(four, four);
    *lo = _mm_unpacklo_epi32(four, four), *hi = _mm_unpackhi_epi32(four, four);
  };
  for (; r + 4 <= end; r += 4, cover += 4) {
    u32* q0 = p;
    u32* q1 = reinterpret_cast<u32*>(reinterpret_cast<u8*>(q0) + stride);
    u32* q2 = reinterpret_cast<u32*>(reinterpret_cast<u8*>(q1) + stride);
    u32* q3 = reinterpret_cast<u32*>(reinterpret_cast<u8*>(q2) + stride);
    // The four positions run one way, so both ends on one entry put all four there (a gradient
    // that runs along the band changes little down a column), and both ends inside the ramp put
    // all four inside it: no clamping.
    i64 last = at + 3 * step;
    __m128i source;
    if ((at + 32768) >> 16 == (last + 32768) >> 16) {
      source = _mm_set1_epi32(entry(at));
    } else if (std::min(at, last) >= -32768 && std::max(at, last) < i64(kBandRamp) * 65536 - 32768) {
      source = _mm_set_epi32(int(ramp[(last + 32768) >> 16]), int(ramp[(at + 2 * step + 32768) >> 16]),
                             int(ramp[(at + step + 32768) >> 16]), int(ramp[(at + 32768) >> 16]));
    } else {
      source = _mm_set_epi32(entry(last), entry(at + 2 * step), entry(at + step), entry(at));
    }
    u32 coverage;
    std::memcpy(&coverage, cover, 4);
    if (coverage != 0xffffffffu) {
      // Partly covered rows: the source scaled by each row's coverage first.
      __m128i lo, hi;
      spread(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(coverage)), zero), &lo, &hi);
      source = _mm_packus_epi16(scale(_mm_unpacklo_epi8(source, zero), lo), scale(_mm_unpackhi_epi8(source, zero), hi));
    }
    __m128i dest = _mm_set_epi32(int(*q3), int(*q2), int(*q1), int(*q0));
    // 255 less each source alpha, spread over the four 16-bit lanes of its pixel.
    __m128i keep = _mm_sub_epi32(full, _mm_srli_epi32(source, 24));
    keep = _mm_packs_epi32(keep, keep);
    __m128i keepLo, keepHi;
    spread(keep, &keepLo, &keepHi);
    __m128i out = _mm_add_epi32(source, _mm_packus_epi16(scale(_mm_unpacklo_epi8(dest, zero), keepLo),
                                                         scale(_mm_unpackhi_epi8(dest, zero), keepHi)));
    *q0 = u32(_mm_cvtsi128_si32(out));
    *q1 = u32(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
    *q2 = u32(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
    *q3 = u32(_mm_cvtsi128_si32(_mm_srli_si128(out, 12)));
    p = reinterpret_cast<u32*>(reinterpret_cast<u8*>(q3) + stride);
    at += 4 * step;
  }
#else
  (void)p, (void)stride, (void)ramp, (void)at, (void)step, (void)cover, (void)end;
#endif
  return r;
}

#if defined(__SSE2__)
// BandMeanAbove in two lanes: every case worked out and the right one picked (the cases a row
// meets change from row to row, and a mispredicted branch cost more than the sums), with the same
// operations in the same order, so the same values. Halving by a multiplication is exact, as the
// division by 2 is.
inline __m128d BandMeanAbove2(__m128d a, __m128d b, __m128d h) {
  const __m128d zero = _mm_setzero_pd(), halve = _mm_set1_pd(0.5);
  const __m128d sign = _mm_set1_pd(-0.0), tiny = _mm_set1_pd(1e-9);
  auto pick = [](__m128d mask, __m128d yes, __m128d no) {
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
  };
  __m128d hh = _mm_mul_pd(_mm_mul_pd(h, h), halve);
  auto integral = [&](__m128d y) {
    __m128d inside = _mm_mul_pd(_mm_mul_pd(y, y), halve), below = _mm_sub_pd(_mm_mul_pd(h, y), hh);
    return pick(_mm_cmple_pd(y, zero), zero, pick(_mm_cmple_pd(y, h), inside, below));
  };
  __m128d rise = _mm_sub_pd(b, a);
  __m128d mean = _mm_div_pd(_mm_sub_pd(integral(b), integral(a)), rise);
  // A level edge: the middle of its ends, within the row (worked out only when a lane has one).
  __m128d level = _mm_cmplt_pd(_mm_andnot_pd(sign, rise), tiny);
  if (_mm_movemask_pd(level)) {
    __m128d middle = _mm_mul_pd(_mm_add_pd(a, b), halve);
    middle = pick(_mm_cmplt_pd(middle, zero), zero, pick(_mm_cmplt_pd(h, middle), h, middle));
    mean = pick(level, middle, mean);
  }
  mean = pick(_mm_and_pd(_mm_cmpge_pd(a, h), _mm_cmpge_pd(b, h)), h, mean);
  return pick(_mm_and_pd(_mm_cmple_pd(a, zero), _mm_cmple_pd(b, zero)), zero, mean);
}
#endif

// A coverage share as the byte the blend takes.
inline u8 BandCoverByte(f64 v) { return u8(std::clamp(v * 255 + 0.5, 0.0, 255.0)); }

// The share of the row piece from lo, h high, that lies between the edges of a column of one
// piece, as a byte: the bottom edge's BandMeanAbove less the top's, times the piece's width.
inline u8 BandCoverOnePiece(const BandColumn& c, f64 lo, f64 h) {
#if defined(__SSE2__)
  // Lane 0 the bottom edge, lane 1 the top.
  __m128d base = _mm_set1_pd(lo);
  __m128d mean = BandMeanAbove2(_mm_sub_pd(_mm_set_pd(c.top[0], c.bottom[0]), base),
                                _mm_sub_pd(_mm_set_pd(c.top[1], c.bottom[1]), base), _mm_set1_pd(h));
  f64 bottom = _mm_cvtsd_f64(mean), top = _mm_cvtsd_f64(_mm_unpackhi_pd(mean, mean));
  return BandCoverByte(0.0 + (c.at[1] - c.at[0]) * std::fabs(bottom - top));
#else
  return BandCoverByte(0.0 + (c.at[1] - c.at[0]) * std::fabs(BandMeanAbove(c.bottom[0] - lo, c.bottom[1] - lo, h) -
                                                             BandMeanAbove(c.top[0] - lo, c.top[1] - lo, h)));
#endif
}

// The coverage bytes of rows r..end of a column of one piece crossed by one edge alone, two rows
// at a time: above the rows wholly inside the band only the top edge crosses (the bottom one lies
// wholly below, its mean exactly the row's height), below them only the bottom edge (the top one's
// mean exactly 0), so each row's share is what BandCoverOnePiece works out. An odd count writes
// one byte past end as well (no branch for the last row): the first inner row's, set after, or the
// column's padding.
inline void BandCoverOneEdge(const BandColumn& c, const BandClip& clip, bool top, int r, int end, int r0, u8* cover) {
  auto row = [&](int y, f64* lo, f64* h) { *lo = std::max(f64(y), clip.y0), *h = std::min(f64(y + 1), clip.y1) - *lo; };
  const f64 e0 = top ? c.top[0] : c.bottom[0], e1 = top ? c.top[1] : c.bottom[1], w = c.at[1] - c.at[0];
#if defined(__SSE2__)
  for (; r < end; r += 2) {
    f64 lo0, h0, lo1, h1;
    row(r, &lo0, &h0), row(r + 1, &lo1, &h1);
    __m128d base = _mm_set_pd(lo1, lo0), h = _mm_set_pd(h1, h0);
    __m128d mean = BandMeanAbove2(_mm_sub_pd(_mm_set1_pd(e0), base), _mm_sub_pd(_mm_set1_pd(e1), base), h);
    __m128d share = top ? _mm_sub_pd(h, mean) : _mm_sub_pd(mean, _mm_setzero_pd());
    f64 s0 = _mm_cvtsd_f64(share), s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(share, share));
    cover[r - r0] = h0 > 0 ? BandCoverByte(0.0 + w * std::fabs(s0)) : 0;
    cover[r + 1 - r0] = h1 > 0 ? BandCoverByte(0.0 + w * std::fabs(s1)) : 0;
  }
#else
  for (; r < end; r++) {
    f64 lo, h;
    row(r, &lo, &h);
    cover[r - r0] = h > 0 ? BandCoverOnePiece(c, lo, h) : 0;
  }
#endif
}

// The coverage of the rows of a column cut in pieces, grown to the tallest such column met and
// kept for the next: a steep column's edges cross many rows, each row only a few of the pieces, so
// the pieces are summed over the rows each crosses rather than each row over every piece.
std::vector<f64>& BandPieceRows(int rows) {
  static thread_local std::vector<f64> buffer;
  if (int(buffer.size()) < 2 * rows + 2) buffer.resize(size_t(2 * rows + 2));
  return buffer;
}

// The coverage bytes of rows r..end of a column of one piece that both edges may cross (no row
// lies wholly inside the band), two rows at a time, each what BandCoverOnePiece works out for it;
// an odd count writes the column's padding byte as well.
inline void BandCoverBothEdges(const BandColumn& c, const BandClip& clip, int r, int end, int r0, u8* cover) {
#if defined(__SSE2__)
  const f64 w = c.at[1] - c.at[0];
  for (; r < end; r += 2) {
    f64 lo0 = std::max(f64(r), clip.y0), h0 = std::min(f64(r + 1), clip.y1) - lo0;
    f64 lo1 = std::max(f64(r + 1), clip.y0), h1 = std::min(f64(r + 2), clip.y1) - lo1;
    __m128d base = _mm_set_pd(lo1, lo0), h = _mm_set_pd(h1, h0);
    __m128d bottom =
        BandMeanAbove2(_mm_sub_pd(_mm_set1_pd(c.bottom[0]), base), _mm_sub_pd(_mm_set1_pd(c.bottom[1]), base), h);
    __m128d top = BandMeanAbove2(_mm_sub_pd(_mm_set1_pd(c.top[0]), base), _mm_sub_pd(_mm_set1_pd(c.top[1]), base), h);
    __m128d share = _mm_sub_pd(bottom, top);
    f64 s0 = _mm_cvtsd_f64(share), s1 = _mm_cvtsd_f64(_mm_unpackhi_pd(share, share));
    cover[r - r0] = h0 > 0 ? BandCoverByte(0.0 + w * std::fabs(s0)) : 0;
    cover[r + 1 - r0] = h1 > 0 ? BandCoverByte(0.0 + w * std::fabs(s1)) : 0;
  }
#else
  for (; r < end; r++) {
    f64 lo = std::max(f64(r), clip.y0), h = std::min(f64(r + 1), clip.y1) - lo;
    cover[r - r0] = h > 0 ? BandCoverOnePiece(c, lo, h) : 0;
  }
#endif
}

// The coverage bytes of a column's rows, grown like the pieces' rows.
u8* BandRowCover(int rows) {
  static thread_local std::vector<u8> buffer;
  if (int(buffer.size()) < rows) buffer.resize(size_t(rows));
  return buffer.data();
}

// Adds one straight piece of an edge, `sign` times its width, to the rows r0..r1: rows above it
// lie wholly beyond it (counted in `full` at its first row and summed down the rows), the rows it
// crosses take the exact part of them beyond it, the rows below none.
void BandAddPiece(const BandClip& clip, f64 a, f64 b, f64 width, int r0, int r1, f64* partial, f64* full) {
  int low = std::clamp(BandFloor(std::min(a, b)), r0, r1), high = std::clamp(BandCeil(std::max(a, b)), r0, r1);
  full[0] += width, full[low - r0] -= width;
  for (int r = low; r < high; r++) {
    f64 lo = std::max(f64(r), clip.y0), h = std::min(f64(r + 1), clip.y1) - lo;
    if (h > 0) partial[r - r0] += width * BandMeanAbove(a - lo, b - lo, h);
  }
}

// The coverage of rows r0..r1 of a column in pieces: the share of each row above the bottom edge
// less that above the top edge, weighted by the pieces' widths.
const f64* BandPieceCover(const BandClip& clip, const BandColumn& c, int r0, int r1) {
  std::vector<f64>& rows = BandPieceRows(r1 - r0);
  f64 *partial = rows.data(), *full = partial + (r1 - r0 + 1);
  std::fill_n(partial, 2 * (r1 - r0 + 1), 0.0);
  for (int k = 0; k < c.n; k++) {
    f64 width = c.at[k + 1] - c.at[k];
    BandAddPiece(clip, c.bottom[k], c.bottom[k + 1], width, r0, r1, partial, full);
    BandAddPiece(clip, c.top[k], c.top[k + 1], -width, r0, r1, partial, full);
  }
  f64 running = 0;
  for (int r = r0; r < r1; r++) {
    running += full[r - r0];
    f64 lo = std::max(f64(r), clip.y0), h = std::min(f64(r + 1), clip.y1) - lo;
    partial[r - r0] = std::fabs(running * std::max(h, 0.0) + partial[r - r0]);
  }
  return partial;
}

// A column's pixels lie a row apart, so the processor does not fetch the next cache lines of them
// ahead: the band asks for the lines of the sixteen columns of one cache line while it draws the
// sixteen before (and for its first columns' lines as it starts), every row the band crosses
// there, which on a steep band are many more than the rows of the column asking.
constexpr int kBandLinePixels = 16, kBandPrefetchPhase = 4;

void BandPrefetchLines(const BandDevice& d, const f64* table, const BandClip& clip, int x0, u8* pixels, int stride) {
  f64 from = std::max({f64(x0), d.x0, clip.x0}), to = std::min({f64(x0 + kBandLinePixels), d.x1, clip.x1});
  if (!(to > from)) return;
  f64 a = BandShareAt(d, table, from), b = BandShareAt(d, table, to);
  f64 edges[4] = {d.t0 + (d.t1 - d.t0) * a, d.t0 + (d.t1 - d.t0) * b, d.b0 + (d.b1 - d.b0) * a,
                  d.b0 + (d.b1 - d.b0) * b};
  int r0 = BandFloor(std::max(*std::min_element(edges, edges + 4), clip.y0));
  int r1 = BandCeil(std::min(*std::max_element(edges, edges + 4), clip.y1));
  const u8* row = pixels + i64(r0) * stride + i64(BandFloor(from)) * 4;
  for (int r = r0; r < r1; r++, row += stride) __builtin_prefetch(row, 1, 3);
}

// Rows of device columns that later drawing of the replay sets outright (an opaque square fill's
// whole pixels), which the bands need not blend: column x's row ranges, sorted and apart, are
// rows[start[x - x0]] .. rows[start[x - x0 + 1]).
struct BandRows {
  int y0, y1;
  bool operator<(const BandRows& o) const { return y0 < o.y0 || (y0 == o.y0 && y1 < o.y1); }
};

struct BandHidden {
  int x0 = 0, x1 = 0;
  const int* start = nullptr;
  const BandRows* rows = nullptr;
};

// A hidden run shorter than this is blended anyway: the blend goes four rows at a time, and the
// rows it runs on into must be hidden ones.
constexpr int kBandHiddenMin = 4;

void BandDrawColumn(const BandDevice& d, const BandClip& clip, const BandColumn& c, int r0, int r1, const u32* ramp,
                    u8* pixels, int stride, const BandHidden* hidden) {
  const BandRows *hide = nullptr, *hideEnd = nullptr;
  if (hidden && c.x >= hidden->x0 && c.x < hidden->x1) {
    hide = hidden->rows + hidden->start[c.x - hidden->x0];
    hideEnd = hidden->rows + hidden->start[c.x - hidden->x0 + 1];
    while (hide < hideEnd && hide->y1 <= r0) hide++;
    if (hide < hideEnd && hide->y0 <= r0 && hide->y1 >= r1) return;  // the whole run
  }
  const f64* pieceCover = c.n > 1 ? BandPieceCover(clip, c, r0, r1) : nullptr;
  f64 topLow = c.top[0], bottomHigh = c.bottom[0];
  for (int k = 1; k <= c.n; k++) topLow = std::max(topLow, c.top[k]), bottomHigh = std::min(bottomHigh, c.bottom[k]);
  // Rows wholly inside both edges and the clip: covered by the column's width alone.
  int inner0 = BandCeil(std::max(topLow, clip.y0)), inner1 = BandFloor(std::min(bottomHigh, clip.y1));
  if (inner1 <= inner0) inner0 = inner1 = r1;
  // Each row's coverage first, then the rows blended in one pass; four bytes of padding past them.
  u8* cover = BandRowCover(r1 - r0 + 4);
  if (pieceCover) {
    auto rows = [&](int from, int end) {
      for (int r = from; r < end; r++) {
        f64 lo = std::max(f64(r), clip.y0), h = std::min(f64(r + 1), clip.y1) - lo;
        cover[r - r0] = h > 0 ? BandCoverByte(pieceCover[r - r0]) : 0;
      }
    };
    rows(r0, inner0), rows(inner1, r1);
  } else if (inner1 > inner0) {
    BandCoverOneEdge(c, clip, true, r0, inner0, r0, cover);
    BandCoverOneEdge(c, clip, false, inner1, r1, r0, cover);
  } else {
    BandCoverBothEdges(c, clip, r0, r1, r0, cover);
  }
  if (inner1 > inner0) std::memset(cover + (inner0 - r0), BandCoverByte(c.w), size_t(inner1 - inner0));
  // The gradient position in 16.16 fixed point at this column's pixel centres, stepping per row.
  i64 step = BandFixed(d.gdy), first = BandFixed((c.x + 0.5 - d.gx) * d.gdx + (r0 + 0.5 - d.gy) * d.gdy);
  u32* column = reinterpret_cast<u32*>(pixels) + c.x;
  auto rowAt = [&](int r) { return reinterpret_cast<u32*>(reinterpret_cast<u8*>(column) + i64(r) * stride); };
  // The rows above each hidden run of at least four, rounded up to groups of four that end inside
  // it (the rows blended past them are set outright later).
  int from = r0;
  for (; hide < hideEnd && hide->y0 < r1; hide++) {
    int h0 = std::max(hide->y0, r0), h1 = std::min(hide->y1, r1);
    if (h1 - h0 < kBandHiddenMin) continue;
    if (h0 > from) {
      u32* p = rowAt(from);
      i64 at = first + (from - r0) * step;
      int r = BandBlendRows(p, stride, ramp, at, step, cover + (from - r0), from, from + ((h0 - from + 3) & ~3));
      for (; r < h0; r++, at += step, p = reinterpret_cast<u32*>(reinterpret_cast<u8*>(p) + stride))
        BandBlend(p, ramp, at, cover[r - r0]);
    }
    from = std::max(from, h1);
  }
  if (from >= r1) return;
  u32* p = rowAt(from);
  i64 at = first + (from - r0) * step;
  // Rows past the column's blend with coverage 0, which leaves them as they were: the run is
  // rounded up to whole groups of four (no scalar rows left, no branch on how many) where the
  // target has the rows.
  std::memset(cover + (r1 - r0), 0, 4);
  int end = from + ((r1 - from + 3) & ~3);
  if (end > BandCeil(clip.y1)) end = r1;
  int r = BandBlendRows(p, stride, ramp, at, step, cover + (from - r0), from, end);
  for (; r < r1; r++, at += step, p = reinterpret_cast<u32*>(reinterpret_cast<u8*>(p) + stride))
    BandBlend(p, ramp, at, cover[r - r0]);
}

// The device columns a band covers within its clip: [*c0, *c1).
inline void BandColumns(const BandDevice& d, const BandClip& clip, int* c0, int* c1) {
  *c0 = BandFloor(std::max(d.x0, clip.x0)), *c1 = BandCeil(std::min(d.x1, clip.x1));
}

// Draws the band's columns from..to (within those it covers) column by column; the rows it
// touched go into *touched (y0, y1). A column's pieces depend on how much the rise of the column
// before it differed, so a band begun part way along takes up that column's rise first: its
// pixels are those of drawing it whole.
void BandDraw(const BandDevice& d, const BandClip& clip, const u32* ramp, u8* pixels, int stride, int* touched,
              int from, int to, const BandHidden* hidden) {
  const f64* table = BandShareTable();
  int first = 0, c1 = 0;
  BandColumns(d, clip, &first, &c1);
  int c0 = std::max(first, from);
  c1 = std::min(c1, to);
  if (c0 >= c1) return;
  f64 lastX = std::nan(""), lastShare = 0, rise = std::max(std::fabs(d.t1 - d.t0), std::fabs(d.b1 - d.b0));
  f64 lastRise = 0;  // the edges leave level
  if (c0 > first) {
    // Column c0 - 1 lies inside the band and its clip, so it was not skipped.
    f64 xl = std::max({f64(c0 - 1), d.x0, clip.x0}), xr = std::min({f64(c0), d.x1, clip.x1});
    if (xr - xl > 0) lastRise = rise * std::fabs(BandShareAt(d, table, xr) - BandShareAt(d, table, xl));
  }
  BandPrefetchLines(d, table, clip, c0, pixels, stride);
  for (int x = c0; x < c1; x++) {
    if ((x & (kBandLinePixels - 1)) == kBandPrefetchPhase)
      BandPrefetchLines(d, table, clip, (x & -kBandLinePixels) + kBandLinePixels, pixels, stride);
    f64 xl = std::max({f64(x), d.x0, clip.x0}), xr = std::min({f64(x + 1), d.x1, clip.x1});
    if (!(xr - xl > 0)) continue;
    f64 sl = xl == lastX ? lastShare : BandShareAt(d, table, xl), sr = BandShareAt(d, table, xr);
    lastX = xr, lastShare = sr;
    BandColumn c;
    c.x = x, c.w = xr - xl;
    f64 columnRise = rise * std::fabs(sr - sl);
    // Most columns bend too little to cut (n = 1 exactly when the change is at most a half): no root.
    f64 bend = 2 * std::fabs(columnRise - lastRise);
    c.n = bend <= 1 ? 1 : std::clamp(BandCeil(std::sqrt(bend)), 1, kBandPieces);
    lastRise = columnRise;
    for (int k = 0; k <= c.n; k++) {
      c.at[k] = k == 0 ? xl : k == c.n ? xr : xl + c.w * k / c.n;
      f64 share = k == 0 ? sl : k == c.n ? sr : BandShareAt(d, table, c.at[k]);
      c.top[k] = d.t0 + (d.t1 - d.t0) * share, c.bottom[k] = d.b0 + (d.b1 - d.b0) * share;
    }
    // Edges given the wrong way round still bound the band (Cairo fills by winding).
    f64 top = std::min(c.top[0], c.bottom[0]), bottom = std::max(c.top[0], c.bottom[0]);
    for (int k = 1; k <= c.n; k++) {
      top = std::min({top, c.top[k], c.bottom[k]});
      bottom = std::max({bottom, c.top[k], c.bottom[k]});
    }
    int r0 = BandFloor(std::max(top, clip.y0)), r1 = BandCeil(std::min(bottom, clip.y1));
    if (r1 <= r0) continue;
    BandDrawColumn(d, clip, c, r0, r1, ramp, pixels, stride, hidden);
    touched[0] = std::min(touched[0], r0), touched[1] = std::max(touched[1], r1);
  }
}

// A band made ready for the pixels: its device geometry and clip, and its colours faded by the
// context's opacity.
struct BandReady {
  BandDevice d;
  BandClip clip;
  Rgba from, to;
};

enum BandPrepared { kBandNothing, kBandReady, kBandForCairo };

BandPrepared BandPrepare(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to, Bounds clip, BandReady* out) {
  const PaintBlitState& s = ctx->target->blit;
  const FlowBand& b = band;
  if (!PaintAllFinite({b.x0, b.top0, b.bottom0, b.x1, b.top1, b.bottom1, clip.x, clip.y, clip.w, clip.h}))
    return kBandNothing;  // as Cairo draws nothing
  // Cairo clamps infinite coordinates to its range and draws that band: its business.
  for (f32 v : {b.x0, b.top0, b.bottom0, b.x1, b.top1, b.bottom1})
    if (!std::isfinite(v)) return kBandForCairo;
  auto dx = [&](f64 v) { return v * s.scale + s.originX; };
  auto dy = [&](f64 v) { return v * s.scale + s.originY; };
  BandDevice d{dx(b.x0), dy(b.top0), dy(b.bottom0), dx(b.x1), dy(b.top1), dy(b.bottom1), 0, 0, 0, 0};
  f64 gx0 = d.x0, gy0 = (d.t0 + d.b0) / 2, gx1 = d.x1, gy1 = (d.t1 + d.b1) / 2;
  if (!(std::fabs(d.x1 - d.x0) > kBandMinRun)) return kBandNothing;
  if (d.x1 < d.x0) std::swap(d.x0, d.x1), std::swap(d.t0, d.t1), std::swap(d.b0, d.b1);
  f64 length2 = (gx1 - gx0) * (gx1 - gx0) + (gy1 - gy0) * (gy1 - gy0);
  d.gx = gx0, d.gy = gy0;
  d.gdx = (gx1 - gx0) / length2 * (kBandRamp - 1), d.gdy = (gy1 - gy0) / length2 * (kBandRamp - 1);
  auto* image = static_cast<pixman_image_t*>(s.pixels);
  int width = pixman_image_get_width(image), height = pixman_image_get_height(image);
  BandClip c{std::max({s.clipX0, dx(clip.x), 0.0}), std::max({s.clipY0, dy(clip.y), 0.0}),
             std::min({s.clipX1, dx(f64(clip.x) + clip.w), f64(width)}),
             std::min({s.clipY1, dy(f64(clip.y) + clip.h), f64(height)})};
  if (!(c.x1 > c.x0) || !(c.y1 > c.y0)) return kBandNothing;
  Rgba fadedFrom = PaintColorFaded(from, ctx->opacity), fadedTo = PaintColorFaded(to, ctx->opacity);
  if (fadedFrom.a == 0 && fadedTo.a == 0) return kBandNothing;
  int c0 = 0, c1 = 0;
  BandColumns(d, c, &c0, &c1);
  if (c0 >= c1) return kBandNothing;
  *out = BandReady{d, c, fadedFrom, fadedTo};
  return kBandReady;
}

// --- A run of bands on two threads ---

// A run's columns are cut into strips that the painting thread and a pool job take in turn, each
// drawing every band of the run within its strip in the run's order: a pixel meets the bands in
// the order one thread alone would draw them, whichever thread draws it, so the pixels are the
// same. Strips are whole cache lines of pixels wide, so that the two threads never write one line.
// A run cheaper than about this many pixels is drawn by the painting thread alone: the job's start
// would cost more than it saves.
constexpr int kBandStrips = 16;
constexpr f64 kBandSharedWork = 40000;

int gBandThreads = 0;  // 0 the default, 1 the painting thread alone, 2 always shared
FlowBandStripHook gBandStripHook = nullptr;

struct BandRun {
  const BandReady* bands = nullptr;
  int count = 0;
  const BandHidden* hidden = nullptr;
  u8* pixels = nullptr;
  int stride = 0;
  int x0 = 0, stripWidth = 0, strips = 0;
  std::atomic<int> next{0};
};

// Takes strips until none is left, drawing each; the rows touched go into *touched.
void BandRunStrips(BandRun* run, int drawer, int* touched) {
  for (;;) {
    int strip = run->next.fetch_add(1, std::memory_order_relaxed);
    if (strip >= run->strips) return;
    if (gBandStripHook) gBandStripHook(drawer, strip);
    int from = run->x0 + strip * run->stripWidth, to = from + run->stripWidth;
    for (int i = 0; i < run->count; i++) {
      const BandReady& b = run->bands[i];
      BandDraw(b.d, b.clip, BandRampOf(b.from, b.to), run->pixels, run->stride, touched, from, to, run->hidden);
    }
  }
}

// The pool job's record: held by the pool until the job ran or was discarded, and by the painting
// thread until it has seen the job settled (JobHolds).
struct BandHelper {
  JobHolds holds;
  BandRun* run = nullptr;  // the painting thread's, read only before `settled` is set
  std::mutex lock;
  std::condition_variable done;
  // Set, with a release, after `drew` and `touched`: the job ran, or it never will.
  std::atomic<bool> settled{false};
  bool drew = false;  // it ran: `touched` holds its rows
  int touched[2] = {0, 0};
};

void BandHelperWork(BandHelper* h) {
  int touched[2] = {INT_MAX, INT_MIN};
  BandRunStrips(h->run, 1, touched);
  std::lock_guard<std::mutex> hold(h->lock);
  h->touched[0] = touched[0], h->touched[1] = touched[1];
  h->drew = true;
  h->settled.store(true, std::memory_order_release);
  h->done.notify_one();
}

// The pool's hold goes after the job ran, or when the job is discarded unrun: taken back by the
// painting thread, or dropped from the queue by the pool's shutdown on another thread. That last
// is known to no one but this call, so it is what ends the painting thread's wait.
void BandHelperLetGo(BandHelper* h) {
  {
    std::lock_guard<std::mutex> hold(h->lock);
    h->settled.store(true, std::memory_order_release);
    h->done.notify_one();
  }
  JobLetGo(h);
}

// Under a millisecond of waiting awake for the job's last strip.
constexpr int kBandJoinSpins = 20000;

inline void BandPause() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}

// Draws the run's bands within columns x0..x1, on this thread alone or with a pool job.
void BandDrawRun(const BandReady* bands, int count, const BandHidden* hidden, u8* pixels, int stride, int x0, int x1,
                 int* touched) {
  f64 work = 0;
  for (int i = 0; gBandThreads == 0 && i < count; i++) {
    const BandDevice& d = bands[i].d;
    work += (d.x1 - d.x0) * (std::fabs(d.b0 - d.t0) + std::fabs(d.b1 - d.t1) + 4) / 2;
  }
  bool shared = gBandThreads == 2 || (gBandThreads == 0 && work >= kBandSharedWork && base::PlatCoreCount() > 1);
  BandRun run;
  run.bands = bands, run.count = count, run.hidden = hidden, run.pixels = pixels, run.stride = stride;
  // Strips start on cache lines of the rows (the rows themselves start on them).
  run.x0 = x0 & -kBandLinePixels;
  int width = x1 - run.x0;
  run.stripWidth =
      shared ? std::max(kBandLinePixels, (width / kBandStrips + kBandLinePixels - 1) & -kBandLinePixels) : width;
  run.strips = (width + run.stripWidth - 1) / run.stripWidth;
  BandHelper* helper = nullptr;
  int job = 0;
  if (shared && run.strips > 1) {
    helper = new (std::nothrow) BandHelper;
    if (helper) {
      helper->run = &run;
      job =
          ExecSpawn(base::MakeFunc0(&BandHelperWork, helper), base::Func0{}, base::MakeFunc0(&BandHelperLetGo, helper));
      if (!job) JobLetGo(helper);  // refused: the pool never holds it
    }
  }
  BandRunStrips(&run, 0, touched);
  if (!helper) return;
  if (job) {
    // A job still queued draws nothing: it is taken back, its discard run here. One that started
    // is waited for; it ends once the strips run out.
    ExecCancel(job);
    // The job is on its last strip: waited for awake a while, since a thread put to sleep on a busy
    // machine may wait far longer to run again than the strip takes.
    for (int spin = 0; spin < kBandJoinSpins && !helper->settled.load(std::memory_order_acquire); spin++) BandPause();
    if (!helper->settled.load(std::memory_order_acquire)) {
      std::unique_lock<std::mutex> hold(helper->lock);
      helper->done.wait(hold, [helper] { return helper->settled.load(std::memory_order_acquire); });
    }
    if (helper->drew)
      touched[0] = std::min(touched[0], helper->touched[0]), touched[1] = std::max(touched[1], helper->touched[1]);
  }
  JobLetGo(helper);
}

// At most this many column ranges are kept for a run (8 MB).
constexpr i64 kBandHiddenMaxColumns = 1 << 20;

// The hidden rows of each column from the rectangles, merged where they touch; false when there
// are none.
bool BandHiddenOf(const PaintPixelRect* rects, int count, BandHidden* out) {
  static thread_local std::vector<int> start, fill;
  static thread_local std::vector<BandRows> rows;
  int x0 = INT_MAX, x1 = INT_MIN;
  auto some = [](const PaintPixelRect& r) { return r.x1 > r.x0 && r.y1 > r.y0; };
  // Leaving fewer pixels alone is always right: past a bound on the rows kept, the rest are drawn.
  i64 columns = 0;
  for (int i = 0; i < count; i++) {
    if (!some(rects[i])) continue;
    if ((columns += rects[i].x1 - rects[i].x0) > kBandHiddenMaxColumns) {
      count = i;
      break;
    }
    x0 = std::min(x0, rects[i].x0), x1 = std::max(x1, rects[i].x1);
  }
  if (x0 >= x1) return false;
  start.assign(size_t(x1 - x0 + 1), 0);
  for (int i = 0; i < count; i++)
    for (int x = rects[i].x0; some(rects[i]) && x < rects[i].x1; x++) start[size_t(x - x0 + 1)]++;
  for (size_t x = 1; x < start.size(); x++) start[x] += start[x - 1];
  rows.assign(size_t(start.back()), BandRows{0, 0});
  fill.assign(start.begin(), start.end() - 1);
  for (int i = 0; i < count; i++)
    for (int x = rects[i].x0; some(rects[i]) && x < rects[i].x1; x++)
      rows[size_t(fill[size_t(x - x0)]++)] = BandRows{rects[i].y0, rects[i].y1};
  // Each column's ranges in order, those that meet merged, packed down behind the columns before.
  int kept = 0;
  for (int x = 0; x < x1 - x0; x++) {
    int begin = start[size_t(x)], end = start[size_t(x + 1)];
    std::sort(rows.begin() + begin, rows.begin() + end);
    start[size_t(x)] = kept;
    for (int k = begin; k < end; k++) {
      if (kept > start[size_t(x)] && rows[size_t(k)].y0 <= rows[size_t(kept - 1)].y1) {
        rows[size_t(kept - 1)].y1 = std::max(rows[size_t(kept - 1)].y1, rows[size_t(k)].y1);
      } else {
        rows[size_t(kept++)] = rows[size_t(k)];
      }
    }
  }
  start[size_t(x1 - x0)] = kept;
  *out = BandHidden{x0, x1, start.data(), rows.data()};
  return true;
}

}  // namespace

void PaintBackendSetFlowBandThreads(int threads) { gBandThreads = std::clamp(threads, 0, 2); }
void PaintBackendSetFlowBandStripHook(FlowBandStripHook hook) { gBandStripHook = hook; }

int PaintBackendBlitFlowBands(PaintCtx* ctx, const FlowBandDraw* bands, int count, const PaintPixelRect* hidden,
                              int hiddenCount) {
  if (!PaintBlitTakesPixels(ctx) || !bands || count <= 0) return 0;
  const PaintBlitState& s = ctx->target->blit;
  // The leading bands that go into the pixels, up to the first that is Cairo's.
  static thread_local std::vector<BandReady> ready;
  ready.clear();
  int taken = 0, x0 = INT_MAX, x1 = INT_MIN;
  for (; taken < count; taken++) {
    const FlowBandDraw& b = bands[taken];
    BandReady r;
    BandPrepared p = BandPrepare(ctx, b.band, b.from, b.to, b.clip, &r);
    if (p == kBandForCairo) break;
    if (p == kBandNothing) continue;
    int c0 = 0, c1 = 0;
    BandColumns(r.d, r.clip, &c0, &c1);
    x0 = std::min(x0, c0), x1 = std::max(x1, c1);
    ready.push_back(r);
  }
  if (ready.empty()) return taken;
  auto* image = static_cast<pixman_image_t*>(s.pixels);
  auto* pixels = reinterpret_cast<u8*>(pixman_image_get_data(image));
  int stride = pixman_image_get_stride(image);
  // Cairo must know the target's pixels change behind it (a snapshot of them is dropped).
  cairo_surface_flush(s.surface);
  int touched[2] = {INT_MAX, INT_MIN};
  BandHidden rows;
  bool anyHidden = hidden && hiddenCount > 0 && BandHiddenOf(hidden, hiddenCount, &rows);
  BandDrawRun(ready.data(), int(ready.size()), anyHidden ? &rows : nullptr, pixels, stride, x0, x1, touched);
  if (touched[1] > touched[0])
    cairo_surface_mark_dirty_rectangle(s.surface, x0, touched[0], x1 - x0, touched[1] - touched[0]);
  return taken;
}

bool PaintBackendBlitFlowBand(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to, Bounds clip) {
  if (!PaintBlitTakesPixels(ctx)) return false;
  FlowBandDraw one{band, from, to, clip};
  return PaintBackendBlitFlowBands(ctx, &one, 1, nullptr, 0) == 1;
}

}  // namespace vorn
