// The band scale of plots: where band i starts and which band lies nearest to a point. With one
// band it is centred; otherwise the bands are spread so that the inner padding sits between
// neighbours only, each band starting (length - 2o) / count x (1 + paddingInner / (count - 1))
// after the previous one, o being the outer padding.

#include <cmath>

#include "vorn/headless_components/paint_services.h"

namespace vorn {
namespace plot {

namespace {

f32 BandWidth(const ScaleBand& s) {
  f32 full = s.step * (1 - s.paddingInner);
  return s.maxBandWidth >= 0 && s.maxBandWidth < full ? s.maxBandWidth : full;
}

f32 Outer(const ScaleBand& s) { return s.step * s.paddingOuter; }

f32 Spacing(const ScaleBand& s) {
  f32 o = Outer(s);
  return (s.length - 2 * o) / f32(s.count) * (1 + s.paddingInner / f32(s.count - 1));
}

}  // namespace

bool ScaleBand::Tick(int i, f32* out) const {
  if (i < 0 || i >= count || !out) return false;
  if (count == 1) {
    *out = start + (length - BandWidth(*this)) / 2;
    return true;
  }
  *out = start + Outer(*this) + Spacing(*this) * f32(i);
  return true;
}

int ScaleBand::NearestIndex(f32 x) const {
  if (count <= 1) return 0;
  f32 d = Spacing(*this);
  if (d == 0 || !std::isfinite(d) || !std::isfinite(x)) return 0;
  f32 at = std::round((x - start - Outer(*this)) / d);  // halves away from zero
  if (at < 0) return 0;
  return at > f32(count - 1) ? count - 1 : int(at);
}

}  // namespace plot
}  // namespace vorn
