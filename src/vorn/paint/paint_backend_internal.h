#pragma once
// Helpers shared by the paint backend's files: the Cairo context of a paint context, the guards
// that keep values Cairo cannot take away from it, and colour and path set-up.
//
// Cairo stores coordinates in 24.8 fixed point (about +-8.4 million device units) and turns an
// invalid matrix, dash or restore into a sticky error that silently drops every later operation
// of the frame. So NaN arguments skip the operation, infinite and huge ones are clamped to
// kPaintCoordMax, dashes are checked and a pop needs a matching push.

#include <cairo.h>

#include <cmath>

#include "vorn/elements/color.h"
#include "vorn/paint/paint_backend.h"

namespace vorn {

// Half a million points: far beyond any window, and still inside Cairo's fixed-point range after
// a device scale of 4 and a translation of the same size.
constexpr f64 kPaintCoordMax = 500000;

// The context's Cairo context, or null when painting is impossible (no target, no context, or a
// context already in error).
cairo_t* PaintBackendCairo(PaintCtx* ctx);

// Whether drawing may go straight into the target's pixels now: a replay blits and the context
// draws onto its target with OVER. A context swapped in since the replay began (a native
// overlay's), a group or another operator draws elsewhere or otherwise: Cairo's business.
bool PaintBlitTakesPixels(PaintCtx* ctx);

// Whether the direct blit composites two fours of pixels at a time where the processor can; off
// in tests of the four-at-a-time composite.
extern bool gBlitWideLanes;

inline f64 PaintClampCoord(f64 v) {
  return v < -kPaintCoordMax ? -kPaintCoordMax : v > kPaintCoordMax ? kPaintCoordMax : v;
}

// Each byte of x times a / 255, rounded as the compositor's OVER rounds: the pixels drawn straight
// into an image target blend with it.
inline u32 PaintMulUn8x4(u32 x, u32 a) {
  u32 rb = (x & 0xff00ff) * a + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xff00ff)) >> 8) & 0xff00ff;
  u32 ag = ((x >> 8) & 0xff00ff) * a + 0x800080;
  ag = (ag + ((ag >> 8) & 0xff00ff)) & 0xff00ff00;
  return ag | rb;
}

// The bytes of a and b added, each held at 255, as the compositor adds.
inline u32 PaintAddSaturated8x4(u32 a, u32 b) {
  u32 rb = (a & 0xff00ff) + (b & 0xff00ff);
  rb = (rb | (0x1000100 - ((rb >> 8) & 0x10001))) & 0xff00ff;
  u32 ag = ((a >> 8) & 0xff00ff) + ((b >> 8) & 0xff00ff);
  ag = (ag | (0x1000100 - ((ag >> 8) & 0x10001))) & 0xff00ff;
  return ag << 8 | rb;
}

// A rectangle with its edges clamped (sizes computed from the clamped edges); false for NaN.
struct PaintRect {
  f64 x = 0, y = 0, w = 0, h = 0;
};
bool PaintRectOf(f32 x, f32 y, f32 w, f32 h, PaintRect* out);

// A length (line width, radius) clamped to 0..kPaintCoordMax; NaN gives 0.
f64 PaintClampLength(f32 v);

inline bool PaintAllFinite(std::initializer_list<f32> values) {
  for (f32 v : values)
    if (std::isnan(v)) return false;
  return true;
}

// Sets a solid source of the colour after the context's opacity.
void PaintSetColor(cairo_t* cr, PaintCtx* ctx, Rgba color);
// Sets a dash of (on x scale, off x scale). An invalid pattern (negative, NaN, both 0) leaves the
// line solid, since Cairo would refuse it and stop drawing.
void PaintSetDash(cairo_t* cr, const f32* dash, f64 scale);
// Adds a rectangle path, rounded by the radius (already clamped) when it is above 0.
void PaintAddRoundRect(cairo_t* cr, const PaintRect& r, f64 radius);
// Replaces Cairo's current path with the heap path.
void PaintAddPath(cairo_t* cr, const Path* path);
// The pattern of a two-stop gradient from (x0, y0) to (x1, y1), extended at both ends; null when
// Cairo cannot make it.
cairo_pattern_t* PaintGradientPattern(const PlatGradient& g, f64 x0, f64 y0, f64 x1, f64 y1);

}  // namespace vorn
