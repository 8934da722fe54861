// The geometry of SVG shapes as point records: path data (with quadratic curves and elliptical
// arcs made cubic), polylines, rounded rectangles, circles and ellipses, the shape's transform,
// and the draw-op records they become. The point count is capped; a shape with a point that is
// not finite is dropped.

#include <cctype>
#include <cmath>
#include <cstring>

#include "vorn/base/elliptical_arc.h"
#include "vorn/image/svg_internal.h"

namespace vorn {

namespace {

constexpr f32 kTwoThirds = 0.6666667f;
// A little more than a quarter turn, so that a quarter arc is one segment despite rounding.
constexpr f32 kArcSegmentLimit = 1.5707973f;

void PtMove(SvgIcon* icon, f32 x, f32 y) { SvgAddPoint(icon, SvgPoint{SvgMove, x, y}); }
void PtLine(SvgIcon* icon, f32 x, f32 y) { SvgAddPoint(icon, SvgPoint{SvgLine, x, y}); }
void PtClose(SvgIcon* icon) { SvgAddPoint(icon, SvgPoint{SvgClose}); }
void PtCubic(SvgIcon* icon, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y) {
  SvgAddPoint(icon, SvgPoint{SvgCubic, x, y, c1x, c1y, c2x, c2y});
}

bool IsPathSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

}  // namespace

void SvgAddPoint(SvgIcon* icon, const SvgPoint& p) {
  if (icon->full) return;
  if (icon->points.len >= kSvgMaxPoints || !icon->points.Append(p)) icon->full = true;
}

// --- Shapes ---

void vorn_svg_AddRoundRect(SvgIcon* icon, f32 x, f32 y, f32 w, f32 h, f32 r) {
  f32 limit = std::fmin(w / 2, h / 2);
  r = std::fmax(0.0f, std::fmin(r, limit));
  f32 right = x + w, bottom = y + h;
  if (r <= 0.01f) {
    PtMove(icon, x, y);
    PtLine(icon, right, y);
    PtLine(icon, right, bottom);
    PtLine(icon, x, bottom);
  } else {
    f32 k = kDrawOpsKappa * r;
    PtMove(icon, x + r, y);
    PtLine(icon, right - r, y);
    PtCubic(icon, right - r + k, y, right, y + r - k, right, y + r);
    PtLine(icon, right, bottom - r);
    PtCubic(icon, right, bottom - r + k, right - r + k, bottom, right - r, bottom);
    PtLine(icon, x + r, bottom);
    PtCubic(icon, x + r - k, bottom, x, bottom - r + k, x, bottom - r);
    PtLine(icon, x, y + r);
    PtCubic(icon, x, y + r - k, x + r - k, y, x + r, y);
  }
  PtClose(icon);
}

void AddEllipse(SvgIcon* icon, f32 cx, f32 cy, f32 rx, f32 ry) {
  if (!(rx > 0) || !(ry > 0)) return;
  f32 kx = kDrawOpsKappa * rx, ky = kDrawOpsKappa * ry;
  PtMove(icon, cx + rx, cy);
  PtCubic(icon, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  PtCubic(icon, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  PtCubic(icon, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  PtCubic(icon, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  PtClose(icon);
}

void AddQuad(SvgIcon* icon, f32 x0, f32 y0, f32 qx, f32 qy, f32 x, f32 y) {
  PtCubic(icon, x0 + kTwoThirds * (qx - x0), y0 + kTwoThirds * (qy - y0), x + kTwoThirds * (qx - x),
          y + kTwoThirds * (qy - y), x, y);
}

// --- Elliptical arcs: from end points to centre, then at most 8 cubics ---

void vorn_svg_AddArc(SvgIcon* icon, f32 x0, f32 y0, f32 rx, f32 ry, f32 rotationDegrees, bool large, bool sweep, f32 x,
                     f32 y) {
  if (std::fabs(rx) < 0.000001f || std::fabs(ry) < 0.000001f) return PtLine(icon, x, y);
  base::EllipticalArc a;
  // Equal ends (an arc to its own start) and angles that are not finite draw nothing.
  if (!base::EllipticalArcFromEndpoints(x0, y0, x, y, rx, ry, rotationDegrees, large, sweep, &a)) return;
  int n = int(std::ceil(std::fabs(a.sweep) / kArcSegmentLimit));
  n = n < 1 ? 1 : n > 8 ? 8 : n;
  double step = a.sweep / n;
  double alpha = std::sin(step) * (std::sqrt(4 + 3 * std::pow(std::tan(step / 2), 2)) - 1) / 3;
  for (int i = 0; i < n; i++) {
    double t0 = a.start + step * i, t1 = t0 + step;
    double p0x, p0y, d0x, d0y, p1x, p1y, d1x, d1y;
    a.Point(t0, &p0x, &p0y), a.Tangent(t0, &d0x, &d0y);
    a.Point(t1, &p1x, &p1y), a.Tangent(t1, &d1x, &d1y);
    if (i == n - 1) p1x = x, p1y = y;  // the arc ends exactly where it was asked to
    PtCubic(icon, f32(p0x + alpha * d0x), f32(p0y + alpha * d0y), f32(p1x - alpha * d1x), f32(p1y - alpha * d1y),
            f32(p1x), f32(p1y));
  }
}

// --- Path data ---

namespace {

struct PathState {
  f32 x = 0, y = 0;            // current point
  f32 startX = 0, startY = 0;  // subpath start
  f32 ctrlX = 0, ctrlY = 0;    // remembered control point
  bool curve = false;
};

bool PathNums(PathScan* s, f32* v, int n) {
  for (int i = 0; i < n; i++) {
    if (!ParseNum(s, &v[i])) return false;
  }
  return true;
}

bool PathFlag(PathScan* s, bool* out) {
  while (s->at < s->end && IsPathSeparator(*s->at)) s->at++;
  if (s->at >= s->end || (*s->at != '0' && *s->at != '1')) return false;
  *out = *s->at++ == '1';
  return true;
}

// Runs one command with its numbers; false when a number it needs cannot be read.
bool PathCommand(SvgIcon* icon, PathScan* s, char cmd, PathState* st) {
  bool rel = std::islower(u8(cmd));
  f32 ox = rel ? st->x : 0, oy = rel ? st->y : 0;
  f32 v[7];
  switch (std::toupper(u8(cmd))) {
    case 'M':
      if (!PathNums(s, v, 2)) return false;
      st->x = st->startX = v[0] + ox, st->y = st->startY = v[1] + oy;
      PtMove(icon, st->x, st->y);
      st->curve = false;
      return true;
    case 'L':
      if (!PathNums(s, v, 2)) return false;
      st->x = v[0] + ox, st->y = v[1] + oy;
      break;
    case 'H':
      if (!PathNums(s, v, 1)) return false;
      st->x = v[0] + ox;
      break;
    case 'V':
      if (!PathNums(s, v, 1)) return false;
      st->y = v[0] + oy;
      break;
    case 'C':
      if (!PathNums(s, v, 6)) return false;
      PtCubic(icon, v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, v[4] + ox, v[5] + oy);
      st->ctrlX = v[2] + ox, st->ctrlY = v[3] + oy, st->x = v[4] + ox, st->y = v[5] + oy, st->curve = true;
      return true;
    case 'S': {
      if (!PathNums(s, v, 4)) return false;
      f32 c1x = st->curve ? 2 * st->x - st->ctrlX : st->x, c1y = st->curve ? 2 * st->y - st->ctrlY : st->y;
      PtCubic(icon, c1x, c1y, v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy);
      st->ctrlX = v[0] + ox, st->ctrlY = v[1] + oy, st->x = v[2] + ox, st->y = v[3] + oy, st->curve = true;
      return true;
    }
    case 'Q':
      if (!PathNums(s, v, 4)) return false;
      AddQuad(icon, st->x, st->y, v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy);
      st->ctrlX = v[0] + ox, st->ctrlY = v[1] + oy, st->x = v[2] + ox, st->y = v[3] + oy, st->curve = true;
      return true;
    case 'T': {
      if (!PathNums(s, v, 2)) return false;
      f32 qx = st->curve ? 2 * st->x - st->ctrlX : st->x, qy = st->curve ? 2 * st->y - st->ctrlY : st->y;
      AddQuad(icon, st->x, st->y, qx, qy, v[0] + ox, v[1] + oy);
      st->ctrlX = qx, st->ctrlY = qy, st->x = v[0] + ox, st->y = v[1] + oy, st->curve = true;
      return true;
    }
    case 'A': {
      bool large = false, sweep = false;
      if (!PathNums(s, v, 3) || !PathFlag(s, &large) || !PathFlag(s, &sweep) || !PathNums(s, v + 3, 2)) return false;
      vorn_svg_AddArc(icon, st->x, st->y, v[0], v[1], v[2], large, sweep, v[3] + ox, v[4] + oy);
      st->x = v[3] + ox, st->y = v[4] + oy, st->curve = false;
      return true;
    }
    default:
      return true;
  }
  // Lines: a line segment ends any run of curves, so a following S or T starts from the point.
  PtLine(icon, st->x, st->y);
  st->curve = false;
  return true;
}

bool IsPathCommand(char c) { return c && std::strchr("MLHVCSQTAZmlhvcsqtaz", c); }

}  // namespace

void ParsePathD(SvgIcon* icon, base::Str d) {
  PathScan s{d.s, d.s + d.len};
  PathState st;
  char cmd = 0;  // 0: no command yet, or skipping after an unknown letter
  while (s.at < s.end && !icon->full) {
    while (s.at < s.end && IsPathSeparator(*s.at)) s.at++;
    if (s.at >= s.end) break;
    char c = *s.at;
    if (std::isalpha(u8(c))) {
      s.at++;
      cmd = IsPathCommand(c) ? c : 0;
      if (cmd == 'Z' || cmd == 'z') {
        PtClose(icon);
        st.x = st.startX, st.y = st.startY, st.curve = false;
        cmd = 0;  // numbers after a close have no command to repeat
        continue;
      }
      if (!cmd) continue;
    } else if (!cmd) {
      s.at++;  // a stray character where a command letter belongs
      continue;
    }
    if (!PathCommand(icon, &s, cmd, &st)) return;
    if (cmd == 'M') cmd = 'L';
    if (cmd == 'm') cmd = 'l';
  }
}

void ParsePolyline(SvgIcon* icon, base::Str text, bool closed) {
  PathScan s{text.s, text.s + text.len};
  f32 x, y;
  int n = 0;
  while (!icon->full && ParseNum(&s, &x) && ParseNum(&s, &y)) {
    if (n++ == 0) PtMove(icon, x, y);
    else PtLine(icon, x, y);
  }
  if (closed && n > 0) PtClose(icon);
}

// --- Shapes as records ---

namespace {

bool ShapePointsFinite(const SvgIcon* icon, int first) {
  for (int i = first; i < icon->points.len; i++) {
    const SvgPoint& p = icon->points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.c1x) || !std::isfinite(p.c1y) ||
        !std::isfinite(p.c2x) || !std::isfinite(p.c2y))
      return false;
  }
  return true;
}

// A fill or stroke attribute: on unless "none", with its colour when one can be read.
void ReadShapePaint(SvgIcon* icon, base::Str tag, const char* name, u8* on, u8* hasColor, Rgba* color) {
  base::Str v = GetAttrTemp(tag, name);
  if (v.len <= 0) return;
  icon->styled = true;
  *on = !base::StrEq(v, "none");
  if (*on && ParseSvgPaint(icon, v, color)) *hasColor = 1;
}

}  // namespace

void EndShape(SvgIcon* icon, int first, base::Str tag, const SvgMatrix& current) {
  if (icon->points.len <= first) return;
  SvgMatrix m = current;
  base::Str transform = GetAttrTemp(tag, "transform");
  if (transform.len > 0) m = SvgMatrixMul(current, ParseTransform(transform));
  if (!SvgMatrixIsIdentity(m)) {
    for (int i = first; i < icon->points.len; i++) {
      SvgPoint& p = icon->points[i];
      if (p.verb == SvgClose) continue;
      SvgMatrixApply(m, &p.x, &p.y);
      if (p.verb == SvgCubic) SvgMatrixApply(m, &p.c1x, &p.c1y), SvgMatrixApply(m, &p.c2x, &p.c2y);
    }
  }
  if (!ShapePointsFinite(icon, first)) {
    icon->points.Resize(first);
    return;
  }
  SvgShape shape;
  shape.first = first;
  shape.count = icon->points.len - first;
  shape.fillOn = icon->fillOn, shape.strokeOn = icon->strokeOn;
  ReadShapePaint(icon, tag, "fill", &shape.fillOn, &shape.hasFillColor, &shape.fillColor);
  ReadShapePaint(icon, tag, "stroke", &shape.strokeOn, &shape.hasStrokeColor, &shape.strokeColor);
  icon->shapes.Append(shape);
}

void EmitOps(DrawOpsBuilder* out, const SvgIcon* icon, int first, int end) {
  for (int i = first; i < end; i++) {
    const SvgPoint& p = icon->points[i];
    switch (p.verb) {
      case SvgMove:
        out->MoveTo(p.x, p.y);
        break;
      case SvgLine:
        out->LineTo(p.x, p.y);
        break;
      case SvgCubic:
        out->CubicTo(p.c1x, p.c1y, p.c2x, p.c2y, p.x, p.y);
        break;
      default:
        out->ClosePath();
        break;
    }
  }
}

}  // namespace vorn
