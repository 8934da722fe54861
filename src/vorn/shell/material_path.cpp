// Painting a script path node: the commands are replayed in order against the element's box each
// time it paints, so percentages follow the box as it resizes. A command whose coordinate cannot
// be read is skipped whole (never half-drawn); commands other than move_to and line_to need a
// current point. Arcs follow the endpoint-to-centre conversion of elliptical arcs and are drawn
// as at most quarter-turn cubics, so every backend draws the same curve.

#include "vorn/shell/material_path.h"

#include <cmath>
#include <cstring>

#include "vorn/base/c_locale.h"
#include "vorn/base/elliptical_arc.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/shell/behavior.h"
#include "vorn/shell/spec_arena.h"

namespace vorn::shell {

namespace {

constexpr f64 kPi = 3.14159265358979323846;

bool PathSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The number part of a percentage: 1 to 63 bytes that read entirely as a finite number, with
// spaces and tabs allowed after it (they sit between the number and the sign).
bool PercentNumber(base::Str text, f64* out) {
  if (text.len < 1 || text.len > 63) return false;
  char buf[64];
  std::memcpy(buf, text.s, (size_t)text.len);
  buf[text.len] = 0;
  char* end = nullptr;
  f64 v = base::StrToDoubleC(buf, &end);
  if (end == buf) return false;
  while (*end == ' ' || *end == '\t') end++;
  if (end != buf + text.len || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

bool PathCoordinate(const Bridged& arg, f32 origin, f32 extent, f32* out) {
  if (arg.kind == BridgedNumber) {
    if (!std::isfinite(arg.number)) return false;
    *out = origin + (f32)arg.number;
    return true;
  }
  if (arg.kind != BridgedString || !arg.string.s) return false;
  base::Str t = arg.string;
  while (t.len > 0 && PathSpace(t.s[0])) t = base::Str(t.s + 1, t.len - 1);
  while (t.len > 0 && PathSpace(t.s[t.len - 1])) t.len--;
  if (t.len < 2 || t.s[t.len - 1] != '%') return false;
  f64 v = 0;
  if (!PercentNumber(base::Str(t.s, t.len - 1), &v)) return false;
  *out = origin + extent * (f32)(v / 100.0);
  return true;
}

// --- Arcs ---

void PathEllipticalArc(PaintCtx* ctx, Path* path, f32 x0, f32 y0, f32 x1, f32 y1, f32 rx, f32 ry, f32 rotation_degrees,
                       bool large_arc, bool sweep) {
  if (x0 == x1 && y0 == y1) return;
  if (!(std::fabs(rx) > 0) || !(std::fabs(ry) > 0)) {
    PathLineTo(ctx, path, x1, y1);
    return;
  }
  base::EllipticalArc e;
  if (!base::EllipticalArcFromEndpoints(x0, y0, x1, y1, rx, ry, rotation_degrees, large_arc, sweep, &e)) return;
  int segments = (int)std::ceil(std::fabs(e.sweep) / (kPi / 2) - 1e-9);
  if (segments < 1) segments = 1;
  f64 step = e.sweep / segments, handle = 4.0 / 3.0 * std::tan(step / 4);
  f64 a = e.start, ax, ay, tx, ty;
  e.Point(a, &ax, &ay);
  for (int i = 0; i < segments; i++) {
    f64 b = e.start + step * (i + 1), bx, by, ux, uy;
    e.Tangent(a, &tx, &ty);
    e.Point(b, &bx, &by);
    e.Tangent(b, &ux, &uy);
    if (i == segments - 1) bx = x1, by = y1;  // the end lands exactly where the script said
    PathCubicTo(ctx, path, (f32)(ax + handle * tx), (f32)(ay + handle * ty), (f32)(bx - handle * ux),
                (f32)(by - handle * uy), (f32)bx, (f32)by);
    a = b, ax = bx, ay = by;
  }
}

// --- Gradient ---

GradientLine MaterialGradientLine(f32 x, f32 y, f32 w, f32 h, f32 angle_degrees, f32 from_position, f32 to_position) {
  f64 a = (std::isfinite(angle_degrees) ? angle_degrees : 0) * kPi / 180.0;
  f64 s = std::sin(a), c = std::cos(a);
  f64 m = std::fabs(w * s) + std::fabs(h * c);
  f64 cx = x + w / 2.0, cy = y + h / 2.0;
  f64 sx = cx - s * m / 2, sy = cy + c * m / 2;
  return GradientLine{(f32)(sx + s * m * from_position), (f32)(sy - c * m * from_position),
                      (f32)(sx + s * m * to_position), (f32)(sy - c * m * to_position)};
}

// --- Replay ---

namespace {

struct Replay {
  PaintCtx* ctx;
  Path* path;
  Bounds box;
  bool current = false;
  f32 x = 0, y = 0, start_x = 0, start_y = 0;

  // Reads count (x, y) pairs from the op's arguments at first; false when any is unreadable.
  bool Points(const SpecOp& op, int first, int count, f32* out) const {
    if (op.arg_count < first + count * 2 || !op.args) return false;
    for (int i = 0; i < count; i++) {
      if (!PathCoordinate(op.args[first + 2 * i], box.x, box.w, &out[2 * i]) ||
          !PathCoordinate(op.args[first + 2 * i + 1], box.y, box.h, &out[2 * i + 1])) {
        return false;
      }
    }
    return true;
  }
  void MoveCurrent(f32 nx, f32 ny) {
    x = nx, y = ny;
    current = true;
  }
  void Command(const SpecOp& op);
  void Arc(const SpecOp& op);
};

void Replay::Arc(const SpecOp& op) {
  if (op.arg_count < 7 || !op.args) return;
  // Radii are sizes, not positions: a percentage is of the box's size from 0.
  f32 rx = 0, ry = 0, to[2];
  if (!PathCoordinate(op.args[0], 0, box.w, &rx) || !PathCoordinate(op.args[1], 0, box.h, &ry)) return;
  if (!Points(op, 5, 1, to)) return;
  f32 rotation = op.args[2].kind == BridgedNumber && std::isfinite(op.args[2].number) ? (f32)op.args[2].number : 0;
  PathEllipticalArc(ctx, path, x, y, to[0], to[1], rx, ry, rotation, AsBool(op, 3, false), AsBool(op, 4, false));
  MoveCurrent(to[0], to[1]);
}

void Replay::Command(const SpecOp& op) {
  f32 p[6];
  base::Str name = op.name;
  if (base::StrEq(name, "move_to")) {
    if (!Points(op, 0, 1, p)) return;
    PathMoveTo(ctx, path, p[0], p[1]);
    MoveCurrent(p[0], p[1]);
    start_x = p[0], start_y = p[1];
    return;
  }
  if (base::StrEq(name, "line_to")) {
    if (!Points(op, 0, 1, p)) return;
    PathLineTo(ctx, path, p[0], p[1]);
    if (!current) start_x = p[0], start_y = p[1];
    MoveCurrent(p[0], p[1]);
    return;
  }
  if (!current) return;
  if (base::StrEq(name, "close")) {
    PathClose(ctx, path);
    MoveCurrent(start_x, start_y);
  } else if (base::StrEq(name, "curve_to")) {
    // (to, control): the quadratic drawn as the cubic with the same curve.
    if (!Points(op, 0, 2, p)) return;
    PathCubicTo(ctx, path, x + 2.0f / 3.0f * (p[2] - x), y + 2.0f / 3.0f * (p[3] - y),
                p[0] + 2.0f / 3.0f * (p[2] - p[0]), p[1] + 2.0f / 3.0f * (p[3] - p[1]), p[0], p[1]);
    MoveCurrent(p[0], p[1]);
  } else if (base::StrEq(name, "cubic_bezier_to")) {
    // (to, control a, control b)
    if (!Points(op, 0, 3, p)) return;
    PathCubicTo(ctx, path, p[2], p[3], p[4], p[5], p[0], p[1]);
    MoveCurrent(p[0], p[1]);
  } else if (base::StrEq(name, "arc_to")) {
    Arc(op);
  }
}

}  // namespace

void PaintMaterialPath(PaintCtx* ctx, El* el, void* data) {
  const auto* node = static_cast<const SpecNode*>(data);
  if (!ctx || !el || !node) return;
  Background bg;
  if (!BackgroundSpecResolve(node->component.paint, &bg, nullptr)) return;
  Path* path = PathNew(ctx, true);
  if (!path) return;
  Replay replay{ctx, path, el->bounds};
  for (int i = 0; i < node->ops.Size(); i++) {
    const SpecOp& op = NodeOp(*node, i);
    if (op.kind == SpecOpCall) replay.Command(op);
  }
  // The canvas fades every colour by the paint context's opacity itself.
  if (node->component.kind == SpecPathStroke) {
    Rgba color = bg.kind == BackgroundLinearGradient ? bg.from.color : bg.color;
    PathStroke(ctx, path, (f32)node->component.stroke_width, color, false, 0, 0);
  } else if (bg.kind == BackgroundLinearGradient) {
    const Bounds& b = el->bounds;
    GradientLine line = MaterialGradientLine(b.x, b.y, b.w, b.h, bg.angle, bg.from.pos, bg.to.pos);
    PathFillGradient(ctx, path, line.x0, line.y0, line.x1, line.y1, bg.from.color, bg.to.color, 0, 0);
  } else {
    PathFill(ctx, path, bg.color, 0, 0);
  }
  PathFree(ctx, path);
}

El* MaterialPathElement(Ctx* ctx, const SpecNode* node) {
  El* el = ctx ? Div(ctx->arena) : nullptr;
  if (el && node) el->PaintHook(&PaintMaterialPath, const_cast<SpecNode*>(node));
  return el;
}

}  // namespace vorn::shell
