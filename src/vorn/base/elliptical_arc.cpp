// The endpoint-to-centre conversion of elliptical arcs, shared by the SVG reader and the script
// shell's paths.

#include "vorn/base/elliptical_arc.h"

#include <cmath>

namespace base {

namespace {

// Converts an arc's endpoints, radii and flags into a centre, start angle and signed sweep,
// working in the ellipse's unrotated axes and turning back only for the centre. The angles are
// ellipse parameters, so Point and Tangent evaluated from start to start + sweep follow the arc.
constexpr f64 kPi = 3.14159265358979323846;

f64 AngleBetween(f64 ux, f64 uy, f64 vx, f64 vy) {
  f64 len = std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy);
  f64 c = len > 0 ? (ux * vx + uy * vy) / len : 1;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  c = c < -1 ? -1 : c > 1 ? 1 : c;
  f64 a = std::acos(c);
  return ux * vy - uy * vx < 0 ? -a : a;
}

}  // namespace

void EllipticalArc::Point(f64 t, f64* x, f64* y) const {
  f64 ex = rx * std::cos(t), ey = ry * std::sin(t);
  *x = cx + cos_phi * ex - sin_phi * ey;
  *y = cy + sin_phi * ex + cos_phi * ey;
}

void EllipticalArc::Tangent(f64 t, f64* x, f64* y) const {
  f64 ex = -rx * std::sin(t), ey = ry * std::cos(t);
  *x = cos_phi * ex - sin_phi * ey;
  *y = sin_phi * ex + cos_phi * ey;
}

bool EllipticalArcFromEndpoints(f64 x0, f64 y0, f64 x1, f64 y1, f64 rx, f64 ry, f64 rotation_degrees, bool large_arc,
                                bool sweep, EllipticalArc* out) {
  // The negated comparisons also refuse NaN radii.
  if ((x0 == x1 && y0 == y1) || !(std::fabs(rx) > 0) || !(std::fabs(ry) > 0)) return false;
  if (!std::isfinite(rx) || !std::isfinite(ry)) return false;
  f64 phi = std::isfinite(rotation_degrees) ? rotation_degrees * kPi / 180 : 0;
  EllipticalArc a;
  a.rx = std::fabs(rx), a.ry = std::fabs(ry), a.cos_phi = std::cos(phi), a.sin_phi = std::sin(phi);
  // The start in the ellipse's own axes, relative to the chord's midpoint.
  f64 hx = (x0 - x1) / 2, hy = (y0 - y1) / 2;
  f64 px = a.cos_phi * hx + a.sin_phi * hy, py = -a.sin_phi * hx + a.cos_phi * hy;
  f64 lambda = px * px / (a.rx * a.rx) + py * py / (a.ry * a.ry);
  // From (0,0) to (4,0) with radii 1, lambda is 4, so both radii double and the centre lands on
  // the midpoint (2,0).
  if (lambda > 1) a.rx *= std::sqrt(lambda), a.ry *= std::sqrt(lambda);
  f64 rx2 = a.rx * a.rx, ry2 = a.ry * a.ry;
  f64 den = rx2 * py * py + ry2 * px * px;
  // After that growth, rounding can leave the numerator slightly negative, hence the clamp before
  // the root.
  f64 coef = den > 0 ? std::sqrt(std::fmax(0.0, (rx2 * ry2 - rx2 * py * py - ry2 * px * px) / den)) : 0;
  if (large_arc == sweep) coef = -coef;
  f64 cpx = coef * a.rx * py / a.ry, cpy = -coef * a.ry * px / a.rx;
  a.cx = a.cos_phi * cpx - a.sin_phi * cpy + (x0 + x1) / 2;
  a.cy = a.sin_phi * cpx + a.cos_phi * cpy + (y0 + y1) / 2;
  f64 ux = (px - cpx) / a.rx, uy = (py - cpy) / a.ry;
  a.start = AngleBetween(1, 0, ux, uy);
  a.sweep = AngleBetween(ux, uy, (-px - cpx) / a.rx, (-py - cpy) / a.ry);
  // AngleBetween gives at most half a turn either way, so a full turn corrects the direction:
  // without the flag, pi/2 becomes -3pi/2.
  if (!sweep && a.sweep > 0) a.sweep -= 2 * kPi;
  if (sweep && a.sweep < 0) a.sweep += 2 * kPi;
  // A false return leaves out unwritten.
  if (!std::isfinite(a.start) || !std::isfinite(a.sweep)) return false;
  *out = a;
  return true;
}

}  // namespace base
