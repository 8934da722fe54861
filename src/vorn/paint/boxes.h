#pragma once
// Box painters: what surrounds an element's content. Outer shadows, the background (solid or
// two-stop linear gradient), the border (uniform, dashed or per side) with a single radius or
// four corner radii, and the rounded outline shared by the focus ring and the scrollbars. They
// draw only through the canvas, so they work the same while the scene records and when drawing
// goes straight to the backend.
//
//   paint pass ── PaintBoxShadows ── FillCorners / canvas rounded fills
//              ── PaintBoxBackground ── FillBackground ── CornersPath + gradient fill
//              ── (content, children)
//              ── PaintBoxBorders ── canvas strokes, dashed lines, DrawLine, filled ring
//
// The geometry below (radius cap, pixel snapping, shadow layers, border lines) is pure and
// kept apart from the drawing so that it can be checked on its own.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/elements/style.h"

namespace vorn {

struct PaintCtx;
struct Path;
struct El;

// Radii in the order top-left, top-right, bottom-right, bottom-left.
struct Corners {
  f32 tl = 0, tr = 0, br = 0, bl = 0;
};

// --- Geometry ---

// The largest radius a w x h box can take: half its smaller side, never below 0.
f32 BoxRadiusCap(f32 w, f32 h);
// Device pixels per point: dpi / 96, and 1 when the dpi is 0 or less.
f32 PaintDeviceScale(const PaintCtx* ctx);
// v in device pixels rounded to nearest with halves toward zero, back in points.
f32 SnapEdge(f32 v, f32 scale);
// The box with its four edges snapped (SnapEdge); width and height never below 0.
Bounds SnapBox(Bounds box, f32 scale);
// The centre of the device pixel that holds v, in points: (floor(v s) + 0.5) / s.
f32 PixelCentre(f32 v, f32 scale);
// v on the nearest device pixel edge, halves up: floor(v s + 0.5) / s.
f32 PixelNearest(f32 v, f32 scale);
// The element's four corner radii (per-corner radii when the style says so, else the single
// radius on every corner).
Corners StyleCorners(const ElStyle& style);
bool CornersEqual(const Corners& c);
// The inner corners of a per-side ring: each outer corner less the wider of its two sides.
Corners RingInnerCorners(const Corners& outer, f32 left, f32 top, f32 right, f32 bottom);

// One rounded fill of an outer shadow.
struct ShadowLayer {
  Bounds box;
  f32 radius = 0;
  Rgba color;
};
constexpr int kShadowLayerMax = 33;  // at most 32 blur steps plus the innermost layer
// The layers of one outer shadow of an element box with the element's single radius, from the
// outermost inward; 0 when the shadow is inset, transparent or has an empty box.
int BoxShadowLayers(const BoxShadow& shadow, Bounds box, f32 radius, ShadowLayer out[kShadowLayerMax]);

// A straight line from (x0, y0) to (x1, y1).
struct BoxLine {
  f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  f32 width = 0;
};
// The four dashed lines of a square-cornered dashed border (top, bottom, left, right), each on
// the centre of a device pixel across its length and on pixel edges along it.
void DashedBorderLines(Bounds box, f32 border, f32 scale, BoxLine out[4]);
// The solid lines of per-side borders with a width above 0, in the order top, bottom, left,
// right; only the coordinate across each line is snapped. Returns how many were written.
int SideBorderLines(Bounds box, const ElStyle& style, f32 scale, BoxLine out[4]);

// --- Painters ---

// Appends a closed rounded-rectangle outline to a path; corners are capped to half the smaller side.
void CornersPath(PaintCtx* ctx, Path* path, f32 x, f32 y, f32 w, f32 h, const Corners& corners);
// Fills a box with a background; null corners means the single radius.
void FillBackground(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, const Corners* corners,
                    const Background& bg);
void FillCorners(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, const Corners& corners, Rgba color);
void StrokeCorners(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, const Corners& corners, f32 width, Rgba color);
// Strokes a rounded box inside its bounds, the radius capped.
void DrawRoundStroke(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, f32 width, Rgba color);
void DrawLine(PaintCtx* ctx, f32 x1, f32 y1, f32 x2, f32 y2, f32 width, Rgba color);

// --- An element's box, as the paint pass draws it ---

// The element's outer shadows in array order, on its unsnapped bounds.
void PaintBoxShadows(PaintCtx* ctx, const El* el);
// One background box (the bounds, or one inline box), snapped to device pixels.
void PaintBoxBackground(PaintCtx* ctx, const El* el, Bounds box, const Background& bg);
// The border of one box. When the group-hover border applies, its colour replaces the element's
// border colour for the rest of the frame.
void PaintBoxBorders(PaintCtx* ctx, El* el, Bounds box, bool groupHovered);

}  // namespace vorn
