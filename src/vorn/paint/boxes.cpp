// The box painters: shadows, backgrounds, borders and rounded outlines, drawn only through the
// canvas so that the same code records scene primitives or draws at once. Every painter caps its
// radii to half the box's smaller side and draws nothing (emits nothing) for an empty box.
// Backgrounds and borders are snapped to device pixels; shadows keep the unsnapped bounds.

#include "vorn/paint/boxes.h"

#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"

namespace vorn {

namespace {

constexpr f32 kPi = 3.14159265358979323846f;

// A NaN in a makes the comparison false, so b is returned.
f32 MinF(f32 a, f32 b) { return a < b ? a : b; }
// A radius capped to the box; a negative radius counts as square.
f32 CapRadius(f32 r, f32 w, f32 h) {
  // With the cap at half the smaller side, a 100 by 20 box turns a radius of 16 into 10, while -3
  // passes the minimum and becomes 0 below.
  f32 c = MinF(r, BoxRadiusCap(w, h));
  return c > 0 ? c : 0;
}

// Writes radius only when it returns true, and writes it uncapped, so callers still run it through
// CapRadius.
bool AllCornersEqual(const Corners& c, f32* radius) {
  if (!CornersEqual(c)) return false;
  *radius = c.tl;
  return true;
}

}  // namespace

// --- Outlines ---

void CornersPath(PaintCtx* ctx, Path* path, f32 x, f32 y, f32 w, f32 h, const Corners& c) {
  // Appends one closed outline without clearing the path, which lets SideRing put two outlines
  // into the same path. It starts after the top-left corner and goes along the top, right, bottom
  // and left edges.
  if (!path) return;
  f32 tl = CapRadius(c.tl, w, h), tr = CapRadius(c.tr, w, h);
  f32 br = CapRadius(c.br, w, h), bl = CapRadius(c.bl, w, h);
  PathMoveTo(ctx, path, x + tl, y);
  PathLineTo(ctx, path, x + w - tr, y);
  // Each arc must begin where the line before it ended. With x = y = 0, w = 100 and tr = 10, the
  // line stops at (90, 0) and the arc around (90, 10) turns from -kPi / 2 to 0, ending at (100,
  // 10). A zero radius needs no arc, as the line already reaches the corner.
  if (tr > 0) PathArcTo(ctx, path, x + w - tr, y + tr, tr, -kPi / 2, 0, true);
  PathLineTo(ctx, path, x + w, y + h - br);
  if (br > 0) PathArcTo(ctx, path, x + w - br, y + h - br, br, 0, kPi / 2, true);
  PathLineTo(ctx, path, x + bl, y + h);
  if (bl > 0) PathArcTo(ctx, path, x + bl, y + h - bl, bl, kPi / 2, kPi, true);
  PathLineTo(ctx, path, x, y + tl);
  if (tl > 0) PathArcTo(ctx, path, x + tl, y + tl, tl, kPi, 3 * kPi / 2, true);
  PathClose(ctx, path);
}

// --- Fills ---

void FillCorners(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, const Corners& corners, Rgba color) {
  // Written as !(w > 0) rather than w <= 0 so that a NaN size is rejected too.
  if (!(w > 0) || !(h > 0)) return;
  f32 radius = 0;
  // Equal corners need no path: one canvas call draws them. Only mixed radii pay for building and
  // freeing one.
  if (AllCornersEqual(corners, &radius)) {
    CanvasFillRound(ctx, x, y, w, h, CapRadius(radius, w, h), color);
    return;
  }
  Path* path = PathNew(ctx, true);
  if (!path) return;
  CornersPath(ctx, path, x, y, w, h, corners);
  PathFill(ctx, path, color, 0, 0);
  PathFree(ctx, path);
}

// A non-null corners takes precedence over radius, for gradient and solid fills alike.
void FillBackground(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, const Corners* corners,
                    const Background& bg) {
  if (!(w > 0) || !(h > 0)) return;
  Rgba solid = bg.color;
  if (bg.kind & BackgroundLinearGradient) {
    base::PointF p0, p1;
    BackgroundLine(bg, Bounds{x, y, w, h}, &p0, &p1);
    f32 dx = p1.x - p0.x, dy = p1.y - p0.y;
    // End points within 0.0001 of each other on both axes give the gradient no direction, so the
    // fill falls back to a solid colour.
    bool degenerate = dx < 0.0001f && dx > -0.0001f && dy < 0.0001f && dy > -0.0001f;
    if (!degenerate) {
      Path* path = PathNew(ctx, true);
      if (!path) return;
      // The radii can go in uncapped because CornersPath caps each one.
      CornersPath(ctx, path, x, y, w, h, corners ? *corners : Corners{radius, radius, radius, radius});
      PathFillGradient(ctx, path, p0.x, p0.y, p1.x, p1.y, bg.from.color, bg.to.color, 0, 0);
      PathFree(ctx, path);
      return;
    }
    // The fallback is the gradient's first stop, not bg.color.
    solid = bg.from.color;
  }
  if (corners) {
    FillCorners(ctx, x, y, w, h, *corners, solid);
    return;
  }
  CanvasFillRound(ctx, x, y, w, h, CapRadius(radius, w, h), solid);
}

// --- Strokes ---

void StrokeCorners(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, const Corners& corners, f32 width, Rgba color) {
  if (!(w > 0) || !(h > 0)) return;
  f32 radius = 0;
  if (AllCornersEqual(corners, &radius)) {
    CanvasStrokeRound(ctx, x, y, w, h, CapRadius(radius, w, h), width, color, nullptr);
    return;
  }
  Path* path = PathNew(ctx, true);
  if (!path) return;
  CornersPath(ctx, path, x, y, w, h, corners);
  PathStroke(ctx, path, width, color, false, 0, 0);
  PathFree(ctx, path);
}

void DrawRoundStroke(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, f32 width, Rgba color) {
  if (!(w > 0) || !(h > 0)) return;
  CanvasStrokeRound(ctx, x, y, w, h, CapRadius(radius, w, h), width, color, nullptr);
}

void DrawLine(PaintCtx* ctx, f32 x1, f32 y1, f32 x2, f32 y2, f32 width, Rgba color) {
  CanvasLine(ctx, x1, y1, x2, y2, width, color, nullptr);
}

// --- An element's box ---

void PaintBoxShadows(PaintCtx* ctx, const El* el) {
  const ElStyle& st = el->style;
  if (!st.shadows) return;
  ShadowLayer layers[kShadowLayerMax];
  // The layers buffer is reused for each shadow, so a shadow's layers must be drawn before the
  // next one is computed. Later shadows land on top of earlier ones.
  for (int i = 0; i < st.shadowCount; i++) {
    int n = BoxShadowLayers(st.shadows[i], el->bounds, st.radius, layers);
    for (int k = 0; k < n; k++) {
      const ShadowLayer& l = layers[k];
      CanvasFillRound(ctx, l.box.x, l.box.y, l.box.w, l.box.h, l.radius, l.color);
    }
  }
}

void PaintBoxBackground(PaintCtx* ctx, const El* el, Bounds box, const Background& bg) {
  // UniformBorder and SideRing snap with the same function and scale, so given the same box, fill
  // and border share their edges.
  Bounds s = SnapBox(box, PaintDeviceScale(ctx));
  Corners corners = StyleCorners(el->style);
  bool perCorner = el->style.flags & StylePerCornerRadii;
  FillBackground(ctx, s.x, s.y, s.w, s.h, el->style.radius, perCorner ? &corners : nullptr, bg);
}

namespace {

void UniformBorder(PaintCtx* ctx, const El* el, Bounds box, Rgba color) {
  const ElStyle& st = el->style;
  f32 scale = PaintDeviceScale(ctx);
  Bounds s = SnapBox(box, scale);
  if (!(st.flags & StyleDashed)) {
    if (st.flags & StylePerCornerRadii) {
      // StrokeCorners tests for an empty box itself; the direct canvas calls in this function need
      // their own test.
      StrokeCorners(ctx, s.x, s.y, s.w, s.h, StyleCorners(st), st.border, color);
    } else if (s.w > 0 && s.h > 0) {
      CanvasStrokeRound(ctx, s.x, s.y, s.w, s.h, CapRadius(st.radius, s.w, s.h), st.border, color, nullptr);
    }
    return;
  }
  const f32 dash[2] = {el->Cold().dashOn, el->Cold().dashOff};
  if (st.radius > 0) {
    if (s.w > 0 && s.h > 0)
      CanvasStrokeRound(ctx, s.x, s.y, s.w, s.h, CapRadius(st.radius, s.w, s.h), st.border, color, dash);
    return;
  }
  BoxLine lines[4];
  // The square dashed border is four separate lines, computed from the unsnapped box and the scale
  // rather than from s.
  DashedBorderLines(box, st.border, scale, lines);
  for (const BoxLine& l : lines) CanvasLine(ctx, l.x0, l.y0, l.x1, l.y1, l.width, color, dash);
}

// The flag decides which fields count: once it is set, st.radius is ignored, even if positive.
bool HasCornerRadius(const ElStyle& st) {
  if (!(st.flags & StylePerCornerRadii)) return st.radius > 0;
  return st.radiusTL > 0 || st.radiusTR > 0 || st.radiusBR > 0 || st.radiusBL > 0;
}

// Sides of different widths around rounded corners: one ring, the outer outline less the inner
// one. The even-odd rule makes the inner outline cut the hole whatever the two outlines' turn.
void SideRing(PaintCtx* ctx, const ElStyle& st, Bounds box, Rgba color) {
  Bounds s = SnapBox(box, PaintDeviceScale(ctx));
  if (!(s.w > 0) || !(s.h > 0)) return;
  Corners c = StyleCorners(st);
  f32 cap = BoxRadiusCap(s.w, s.h);
  // Capped before the inner radii are derived, so that both outlines start from the radii really
  // drawn. In a 100 by 20 box a radius of 30 must enter RingInnerCorners as 10, not 30.
  Corners outer{MinF(c.tl, cap), MinF(c.tr, cap), MinF(c.br, cap), MinF(c.bl, cap)};
  Path* path = PathNew(ctx, false);
  if (!path) return;
  CornersPath(ctx, path, s.x, s.y, s.w, s.h, outer);
  f32 l = st.borderL, t = st.borderT, r = st.borderR, b = st.borderB;
  // For a 100 by 40 box with l = 4, t = 1, r = 2 and b = 3, the hole starts 4 right and 1 down and
  // measures 94 by 36.
  Bounds in{s.x + l, s.y + t, s.w - l - r, s.h - t - b};
  // When the sides use up the whole width or height there is no hole, and the outer outline is
  // filled solid.
  if (in.w > 0 && in.h > 0) CornersPath(ctx, path, in.x, in.y, in.w, in.h, RingInnerCorners(outer, l, t, r, b));
  PathFill(ctx, path, color, 0, 0);
  PathFree(ctx, path);
}

}  // namespace

void PaintBoxBorders(PaintCtx* ctx, El* el, Bounds box, bool groupHovered) {
  ElStyle& st = el->style;
  // Writes to the element's own style, which is why el is not const. It has to come before color
  // is read below, and it takes effect even for an empty box.
  if ((st.textBits2 & (1 << 6)) && groupHovered) st.borderColor = el->StateColors().groupHoverBg.color;
  if (!(box.w > 0) || !(box.h > 0)) return;
  Rgba color = st.borderColor;
  if (st.border > 0) UniformBorder(ctx, el, box, color);
  bool anySide = st.borderT > 0 || st.borderB > 0 || st.borderL > 0 || st.borderR > 0;
  if (!anySide) return;
  // The ring serves only rounded boxes without a uniform border. With st.border set, the side
  // lines are drawn over the uniform stroke instead.
  if (st.border > 0 || !HasCornerRadius(st)) {
    BoxLine lines[4];
    int n = SideBorderLines(box, st, PaintDeviceScale(ctx), lines);
    for (int i = 0; i < n; i++)
      DrawLine(ctx, lines[i].x0, lines[i].y0, lines[i].x1, lines[i].y1, lines[i].width, color);
    return;
  }
  SideRing(ctx, st, box, color);
}

}  // namespace vorn
