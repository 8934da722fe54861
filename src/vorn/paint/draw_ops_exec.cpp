// Executing a draw-op stream into a paint context: records are read in place, points are mapped
// from the view box to the target rectangle (then turned about its centre), paths are painted
// through the canvas and text through the baseline text drawing. Every way of ending strokes the
// path still pending. Operands or mapped points that are not finite end the stream there, so
// nothing non-finite ever reaches the canvas. While a scene records, an unrotated stream of paths
// is captured once per size and colour and recorded again from the capture (draw_ops_template.h).

#include <cmath>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/draw_ops.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/draw_ops_template.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/text_draw.h"
#include "vorn/paint/vector_draw.h"
#include "vorn/text/text_measure.h"

namespace vorn {

namespace {

constexpr f32 kDrawOpsTwoPi = 6.28318530718f;
// The text shaper's weight class for bold.
constexpr u16 kDrawOpsBoldWeight = 7;
// Larger text is not drawn: the shaper's fixed-point sizes lose range long before, and one glyph
// would cover more pixels than any target has.
constexpr f32 kDrawOpsMaxTextSize = 16384;
// Arcs of more points are no drawing (a sweep of 900,000 degrees only repeats its circle); they
// end the stream instead of burning time.
constexpr f32 kDrawOpsMaxArcSegments = 100000;

}  // namespace

// The executor's state for one call.
struct DrawOpsExec {
  PaintCtx* ctx = nullptr;
  DrawOpsTarget target;
  f32 viewBox[4] = {0, 0, 24, 24};
  f32 scaleX = 1, scaleY = 1;
  f32 cos = 1, sin = 0;
  f32 centerX = 0, centerY = 0;
  f32 strokeWidth = 2;
  Rgba color{};
  Path* path = nullptr;
  bool painted = false;
  bool broken = false;  // a non-finite value was met: the stream ends
  // Set while capturing: the paths go there, at the target's corner, instead of to the canvas.
  DrawOpsCapture* capture = nullptr;
  bool open = false;  // the capture's last path is pending

  bool Map(f32 vx, f32 vy, f32* outX, f32* outY);
  Path* PendingPath();
  void MoveTo(f32 x, f32 y);
  void LineTo(f32 x, f32 y);
  void CubicTo(f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y);
  void ClosePath();
  void EndPath(bool fill, bool stroke);
  void Text(base::Str text, f32 x, f32 y, f32 size, f32 maxWidth, u32 flags);
  // The capture's side of the calls above.
  bool Pending() const { return capture ? open : path != nullptr; }
  void CaptureVerb(u8 verb, const f32* p, int n);
  void CaptureEnd(bool fill, bool stroke, f32 width);
};

Rgba DrawOpsGrey(Rgba c) {
  u8 l = u8((54 * c.r + 183 * c.g + 19 * c.b) >> 8);
  return Rgba{l, l, l, c.a};
}

namespace {

Rgba DrawOpsShade(const DrawOpsExec& e, Rgba c) { return e.target.monochrome ? DrawOpsGrey(c) : c; }

void DrawOpsSetViewBox(DrawOpsExec* e, f32 x, f32 y, f32 w, f32 h) {
  e->viewBox[0] = x, e->viewBox[1] = y;
  e->viewBox[2] = w > 0 ? w : 24;
  e->viewBox[3] = h > 0 ? h : 24;
  e->scaleX = e->target.width / e->viewBox[2];
  e->scaleY = e->target.height / e->viewBox[3];
}

}  // namespace

bool DrawOpsExec::Map(f32 vx, f32 vy, f32* outX, f32* outY) {
  // The corner is added to the rounded product, so that a point captured at the corner and moved
  // there later is this very value (the kit's targets build without fused multiply-adds).
  f32 x = (vx - viewBox[0]) * scaleX;
  f32 y = (vy - viewBox[1]) * scaleY;
  if (!capture) {
    x += target.x;
    y += target.y;
  }
  if (target.rotation != 0) {
    f32 dx = x - centerX, dy = y - centerY;
    x = centerX + dx * cos - dy * sin;
    y = centerY + dx * sin + dy * cos;
  }
  if (!std::isfinite(x) || !std::isfinite(y)) {
    broken = true;
    return false;
  }
  *outX = x, *outY = y;
  return true;
}

Path* DrawOpsExec::PendingPath() {
  if (!path) path = PathNew(ctx, true);
  return path;
}

void DrawOpsExec::CaptureVerb(u8 verb, const f32* p, int n) {
  DrawOpsCapture* c = capture;
  if (!open) {
    DrawingPath fresh;
    fresh.firstVerb = c->verbs.len;
    fresh.firstCoord = c->coords.len;
    fresh.minX = fresh.maxX = p[0];
    fresh.minY = fresh.maxY = p[1];
    if (!c->paths.Append(fresh)) c->failed = true;
    open = true;
  }
  if (c->failed || !c->verbs.Append(verb)) {
    c->failed = true;
    return;
  }
  DrawingPath& path = c->paths.Last();
  path.verbCount++;
  for (int i = 0; i + 1 < n; i += 2) {
    if (!c->coords.Append(p[i]) || !c->coords.Append(p[i + 1])) c->failed = true;
    path.minX = std::fmin(path.minX, p[i]), path.maxX = std::fmax(path.maxX, p[i]);
    path.minY = std::fmin(path.minY, p[i + 1]), path.maxY = std::fmax(path.maxY, p[i + 1]);
  }
  path.coordCount += n;
}

void DrawOpsExec::CaptureEnd(bool fill, bool stroke, f32 width) {
  DrawOpsCapture* c = capture;
  int index = c->paths.len - 1;
  if (fill && !c->paints.Append(DrawingPaint{index, 0, color, 0})) c->failed = true;
  if (stroke && !c->paints.Append(DrawingPaint{index, 1, color, width})) c->failed = true;
  open = false;
}

void DrawOpsExec::MoveTo(f32 x, f32 y) {
  f32 p[2];
  if (!Map(x, y, &p[0], &p[1])) return;
  if (capture) return CaptureVerb(scene::RecVerbMove, p, 2);
  if (PendingPath()) PathMoveTo(ctx, path, p[0], p[1]);
}

void DrawOpsExec::LineTo(f32 x, f32 y) {
  f32 p[2];
  if (!Map(x, y, &p[0], &p[1])) return;
  if (capture) return CaptureVerb(scene::RecVerbLine, p, 2);
  if (PendingPath()) PathLineTo(ctx, path, p[0], p[1]);
}

void DrawOpsExec::CubicTo(f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y) {
  f32 p[6];
  if (!Map(c1x, c1y, &p[0], &p[1]) || !Map(c2x, c2y, &p[2], &p[3]) || !Map(x, y, &p[4], &p[5])) return;
  if (capture) return CaptureVerb(scene::RecVerbCubic, p, 6);
  if (PendingPath()) PathCubicTo(ctx, path, p[0], p[1], p[2], p[3], p[4], p[5]);
}

void DrawOpsExec::ClosePath() {
  if (!Pending()) return;
  if (!capture) return PathClose(ctx, path);
  if (!capture->verbs.Append(scene::RecVerbClose)) capture->failed = true;
  if (!capture->paths.IsEmpty()) capture->paths.Last().verbCount++;
}

void DrawOpsExec::EndPath(bool fill, bool stroke) {
  if (!Pending()) return;
  f32 width = strokeWidth * (scaleX + scaleY) / 2;
  bool stroked = stroke && std::isfinite(width);
  if (capture) return CaptureEnd(fill, stroked, width);
  if (fill) PathFill(ctx, path, color, 0, 0);
  if (stroked) PathStroke(ctx, path, width, color, true, 0, 0);
  PathFree(ctx, path);
  path = nullptr;
}

void DrawOpsExec::Text(base::Str text, f32 x, f32 y, f32 size, f32 maxWidth, u32 flags) {
  if (text.len <= 0) return;
  if (capture) {
    capture->failed = true;  // text is drawn directly every time
    broken = true;
    return;
  }
  f32 s = size * (scaleX + scaleY) / 2;
  if (!(s >= 1) || !(s <= kDrawOpsMaxTextSize)) return;
  u16 weight = (flags & DrawTextBold) ? kDrawOpsBoldWeight : 0;
  f32 w = MeasureText(ctx, text, s, 0, false, weight, 0).w;
  f32 limit = maxWidth * scaleX;
  if (maxWidth > 0 && w > 0 && limit > 0 && w > limit) {
    s = s * limit / w;
    if (!(s >= 1)) return;
    w = MeasureText(ctx, text, s, 0, false, weight, 0).w;
  }
  f32 px, py;
  if (!Map(x, y, &px, &py)) return;
  u32 anchor = flags & 3;
  if (anchor == DrawTextEnd) px -= w;
  if (anchor == DrawTextMiddle) px -= w / 2;
  DrawTextBaseline(ctx, text, px, py, s, color, weight);
}

namespace {

// The rounded rectangle (x, y, w, h) with radii rx, ry into the pending path, clockwise from the
// top edge; radii of 0.01 or less give a sharp rectangle.
void vorn_drawops_AddRoundRect(DrawOpsExec* e, f32 x, f32 y, f32 w, f32 h, f32 rx, f32 ry) {
  rx = rx < 0 ? 0 : rx > w / 2 ? w / 2 : rx;
  ry = ry < 0 ? 0 : ry > h / 2 ? h / 2 : ry;
  f32 right = x + w, bottom = y + h;
  if (rx <= 0.01f || ry <= 0.01f) {
    e->MoveTo(x, y);
    e->LineTo(right, y);
    e->LineTo(right, bottom);
    e->LineTo(x, bottom);
  } else {
    f32 kx = kDrawOpsKappa * rx, ky = kDrawOpsKappa * ry;
    e->MoveTo(x + rx, y);
    e->LineTo(right - rx, y);
    e->CubicTo(right - rx + kx, y, right, y + ry - ky, right, y + ry);
    e->LineTo(right, bottom - ry);
    e->CubicTo(right, bottom - ry + ky, right - rx + kx, bottom, right - rx, bottom);
    e->LineTo(x + rx, bottom);
    e->CubicTo(x + rx - kx, bottom, x, bottom - ry + ky, x, bottom - ry);
    e->LineTo(x, y + ry);
    e->CubicTo(x, y + ry - ky, x + rx - kx, y, x + rx, y);
  }
  e->ClosePath();
}

// A circular arc as a polyline of segments of at most 9 degrees.
void DrawOpsStrokeArc(DrawOpsExec* e, f32 cx, f32 cy, f32 r, f32 start, f32 end) {
  f32 span = std::fabs(end - start) / 9;
  if (!(span < kDrawOpsMaxArcSegments)) {
    e->broken = true;
    return;
  }
  int n = int(span);
  for (int i = 0; i <= n + 1 && !e->broken; i++) {
    f32 a = (start + (end - start) * f32(i) / f32(n + 1)) * kDrawOpsDegToRad;
    f32 x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) e->MoveTo(x, y);
    else e->LineTo(x, y);
  }
  e->EndPath(false, true);
}

bool DrawOpsFinite(const u8* p, int count) {
  for (int i = 0; i < count; i++) {
    if (!std::isfinite(DrawOpsF32(p + 4 * i))) return false;
  }
  return true;
}

bool DrawOpsPaints(int op) { return (op >= DrawOpLine && op <= DrawOpArc) || op >= DrawOpFill; }

// Runs one whole record whose operands start at p.
void DrawOpsRunRecord(DrawOpsExec* e, int op, const u8* p) {
  auto f = [p](int i) { return DrawOpsF32(p + 4 * i); };
  e->painted = e->painted || DrawOpsPaints(op);
  switch (op) {
    case DrawOpViewBox:
      DrawOpsSetViewBox(e, f(0), f(1), f(2), f(3));
      break;
    case DrawOpStrokeWidth:
      e->strokeWidth = f(0);
      break;
    case DrawOpColor:
      e->color = DrawOpsShade(*e, DrawOpColorFromWord(DrawOpsU32(p)));
      break;
    case DrawOpColorReset:
      e->color = DrawOpsShade(*e, e->target.tint);
      break;
    case DrawOpLine:
      e->EndPath(false, true);
      e->MoveTo(f(0), f(1));
      e->LineTo(f(2), f(3));
      e->EndPath(false, true);
      break;
    case DrawOpStrokeRoundRect:
    case DrawOpFillRoundRect:
      e->EndPath(false, true);
      vorn_drawops_AddRoundRect(e, f(0), f(1), f(2), f(3), f(4), f(4));
      e->EndPath(op == DrawOpFillRoundRect, op == DrawOpStrokeRoundRect);
      break;
    case DrawOpStrokeEllipse:
    case DrawOpFillEllipse:
      e->EndPath(false, true);
      vorn_drawops_AddRoundRect(e, f(0) - f(2), f(1) - f(3), 2 * f(2), 2 * f(3), f(2), f(3));
      e->EndPath(op == DrawOpFillEllipse, op == DrawOpStrokeEllipse);
      break;
    case DrawOpArc:
      e->EndPath(false, true);
      DrawOpsStrokeArc(e, f(0), f(1), f(2), f(3), f(4));
      break;
    case DrawOpMoveTo:
      e->MoveTo(f(0), f(1));
      break;
    case DrawOpLineTo:
      e->LineTo(f(0), f(1));
      break;
    case DrawOpCubicTo:
      e->CubicTo(f(0), f(1), f(2), f(3), f(4), f(5));
      break;
    case DrawOpClosePath:
      e->ClosePath();
      break;
    case DrawOpFill:
    case DrawOpStroke:
    case DrawOpFillStroke:
      e->EndPath(op != DrawOpStroke, op != DrawOpFill);
      break;
    case DrawOpText:
      e->EndPath(false, true);
      e->Text(base::Str(reinterpret_cast<const char*>(p + 22), DrawOpsU16(p + 20)), f(0), f(1), f(2), f(3),
              DrawOpsU32(p + 16));
      break;
    default:
      break;
  }
}

// The float operands of a record that must be finite (the colour word and text bytes are not floats).
int DrawOpsFloatOperands(int op) {
  if (op == DrawOpColor) return 0;
  if (op == DrawOpText) return 4;
  return (DrawOpRecordSize(op) - 2) / 4;
}

void DrawOpsRun(DrawOpsExec* e, const u8* ops, int len) {
  int at = 0;
  while (len - at >= 2 && !e->broken) {
    int op = DrawOpsU16(ops + at);
    int size = DrawOpRecordSize(op);
    if (op == DrawOpEnd || size < 0 || at + size > len) break;
    if (op == DrawOpText) size += DrawOpsU16(ops + at + 22);
    if (at + size > len || !DrawOpsFinite(ops + at + 2, DrawOpsFloatOperands(op))) break;
    DrawOpsRunRecord(e, op, ops + at + 2);
    at += size;
  }
  e->EndPath(false, true);
}

}  // namespace

namespace {

// The executor at the stream's start: the default view box, the target's tint and its turn (a
// capture is made only of unrotated targets, so it never turns).
void DrawOpsStart(DrawOpsExec* e, PaintCtx* ctx, const DrawOpsTarget& target) {
  e->ctx = ctx;
  e->target = target;
  DrawOpsSetViewBox(e, 0, 0, 24, 24);
  e->color = DrawOpsShade(*e, target.tint);
  if (target.rotation != 0) {
    f32 angle = target.rotation * kDrawOpsTwoPi;
    e->cos = std::cos(angle), e->sin = std::sin(angle);
  }
  e->centerX = target.x + target.width / 2;
  e->centerY = target.y + target.height / 2;
}

// Executes the stream into the capture: the paths at the target's corner, nothing drawn. A point
// that is not finite there fails the capture, as would text.
void DrawOpsCaptureRun(PaintCtx* ctx, const u8* ops, int len, const DrawOpsTarget& target, DrawOpsCapture* c) {
  DrawOpsExec e;
  DrawOpsStart(&e, ctx, target);
  e.capture = c;
  DrawOpsRun(&e, ops, len);
  if (e.broken) c->failed = true;
  c->painted = e.painted;
}

}  // namespace

bool ExecuteDrawOps(PaintCtx* ctx, const void* ops, int len, const DrawOpsTarget& target) {
  if (!ctx || !ctx->target || !ops || len < 2) return false;
  if (!(target.width > 0) || !(target.height > 0)) return false;
  bool fresh = false, painted = false;
  if (DrawOpsCapture* kept = DrawingFor(ctx, ops, len, target, &fresh)) {
    if (fresh) DrawOpsCaptureRun(ctx, static_cast<const u8*>(ops), len, target, kept);
    if (DrawingEmit(ctx, *kept, target, &painted)) return painted;
  }
  DrawOpsExec e;
  DrawOpsStart(&e, ctx, target);
  DrawOpsRun(&e, static_cast<const u8*>(ops), len);
  return e.painted;
}

}  // namespace vorn
