// Radar charts: rings and spokes of the grid, one polygon per series with its vertices at the
// fractions of the domain (widened to include 0) along axes that start straight up and turn
// clockwise, dots on the main series, and axis names placed beyond the rim, aligned away from it.

#include <cmath>

#include "vorn/data_view/chart_internal.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"

namespace vorn {

namespace {

constexpr f32 kRadarPi = 3.14159265358979f;
constexpr f32 kRadarDot = 8;
constexpr f32 kNameGap = 10;

struct Radar {
  f32 cx, cy, R;
  int n;
  f32 min, max;
};

f32 AxisAngle(const Radar& r, int k) { return 2 * kRadarPi * f32(k) / f32(r.n) - kRadarPi / 2; }

void Polygon(ChartFrame& f, const Radar& r, const f32* radii, Rgba fill, Rgba stroke, f32 width) {
  Path* path = PathNew(f.pc, true);
  for (int k = 0; k < r.n; k++) {
    f32 a = AxisAngle(r, k), x = r.cx + std::cos(a) * radii[k], y = r.cy + std::sin(a) * radii[k];
    if (k == 0) PathMoveTo(f.pc, path, x, y);
    else PathLineTo(f.pc, path, x, y);
  }
  PathClose(f.pc, path);
  if (fill.a > 0) PathFill(f.pc, path, fill, 0, 0);
  PathStroke(f.pc, path, width, stroke, false, 0, 0);
  PathFree(f.pc, path);
}

void DrawRadarGrid(ChartFrame& f, const Radar& r, f32* radii) {
  int levels = f.s->radarLevels >= 1 ? f.s->radarLevels : 1;
  for (int level = 1; level <= levels; level++) {
    for (int k = 0; k < r.n; k++) radii[k] = r.R * f32(level) / f32(levels);
    Polygon(f, r, radii, RgbaTransparent(), f.rs->borderSoft, 1);
  }
  for (int k = 0; k < r.n; k++) {
    f32 a = AxisAngle(r, k);
    CanvasLine(f.pc, r.cx, r.cy, r.cx + std::cos(a) * r.R, r.cy + std::sin(a) * r.R, 1, f.rs->borderSoft, nullptr);
  }
}

void DrawRadarSeries(ChartFrame& f, const Radar& r, const f32* values, int count, Rgba fill, Rgba stroke, bool dots,
                     f32* radii) {
  if (!values) return;
  for (int k = 0; k < r.n; k++) {
    f32 v = k < count ? values[k] : r.min;
    radii[k] = r.R * f.p * ChartRadarFraction(r.min, r.max, v);
  }
  Polygon(f, r, radii, fill, stroke, 2);
  for (int k = 0; dots && k < r.n; k++) {
    f32 a = AxisAngle(r, k), x = r.cx + std::cos(a) * radii[k], y = r.cy + std::sin(a) * radii[k];
    CanvasFillRound(f.pc, x - kRadarDot / 2, y - kRadarDot / 2, kRadarDot, kRadarDot, kRadarDot / 2, stroke);
  }
}

void DrawRadarNames(ChartFrame& f, const Radar& r) {
  for (int k = 0; k < r.n; k++) {
    if (!f.s->categoryLabels || !f.s->categoryLabels[k]) continue;
    f32 a = AxisAngle(r, k), c = std::cos(a);
    f32 x = r.cx + c * (r.R + kNameGap), y = r.cy + std::sin(a) * (r.R + kNameGap) - 5;
    ChartAlign align = c > 0.001f ? ChartAlignLeft : c < -0.001f ? ChartAlignRight : ChartAlignCenter;
    ChartLabel(f, base::Str(f.s->categoryLabels[k]), x, y, align, f.rs->mutedForeground);
  }
}

}  // namespace

void ChartDrawRadar(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  if (!s.values || s.count < 3) return;
  Radar r{f.X + f.W / 2, f.Y + f.H / 2, s.radarRadius > 0 ? s.radarRadius : 0.4f * f.H, s.count};
  if (r.R < 8) return;
  ChartRadarDomain(s, &r.min, &r.max);
  auto* radii = static_cast<f32*>(base::Alloc(base::GetTempArena(), r.n * int(sizeof(f32))));
  if (!radii) return;
  if (!s.overlay && s.grid) DrawRadarGrid(f, r, radii);
  DrawRadarSeries(f, r, s.values, s.count, s.fillTop, s.color, s.dots, radii);
  for (int k = 0; s.extras && k < s.extraCount; k++) {
    const ChartSeriesExtra& e = s.extras[k];
    DrawRadarSeries(f, r, e.values, s.count, e.fill_top, e.stroke, false, radii);
  }
  DrawRadarNames(f, r);
}

}  // namespace vorn
