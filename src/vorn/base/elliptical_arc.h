#pragma once
// Elliptical arcs given the way paths write them (start, end, radii, rotation, large-arc and
// sweep flags) turned into their centre form: centre, radii grown to reach the end when too small,
// start angle and signed sweep. Callers draw the arc from it as cubics of their own choosing.

#include "vorn/base/types.h"

namespace base {

struct EllipticalArc {
  f64 cx = 0, cy = 0, rx = 0, ry = 0, cos_phi = 1, sin_phi = 0;
  f64 start = 0, sweep = 0;  // radians; the sweep is negative against the sweep flag

  void Point(f64 t, f64* x, f64* y) const;
  void Tangent(f64 t, f64* x, f64* y) const;
};

// False for equal ends, a radius that is zero or not finite, or angles that do not come out
// finite: the caller draws nothing or a straight line then.
bool EllipticalArcFromEndpoints(f64 x0, f64 y0, f64 x1, f64 y1, f64 rx, f64 ry, f64 rotation_degrees, bool large_arc,
                                bool sweep, EllipticalArc* out);

}  // namespace base
