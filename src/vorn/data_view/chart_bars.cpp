// Bar and candlestick charts over bands: band geometry (step, width, starts spread so the inner
// padding lies between neighbours), bars rising, hanging or growing sideways from their base
// with a shortest drawn length, rounded fills or gradients, value labels, the value axis and
// category labels; candles with a wick and a body. A bar or candle whose values are not finite
// is not drawn.

#include <algorithm>
#include <cmath>

#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_internal.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/paint_services.h"
#include "vorn/paint/canvas.h"

namespace vorn {

namespace {

constexpr f32 kTopBand = 10;             // above rising bars and candles: room for the top of the scale
constexpr f32 kLabelledTopBand = 12;     // rising bars with value labels need a little more
constexpr f32 kLabelledBottomBand = 14;  // a label under a bar: its 2-point gap and its line
constexpr f32 kCategoryColumn = 52;      // horizontal bars: category labels on the base side
constexpr f32 kValueColumn = 36;         // horizontal bars: value labels on the far side
constexpr f32 kCategoryBox = 46;

f32 Fraction(const ChartFrame& f, f32 v) {
  if (!(f.max > f.min)) return 0;
  return std::clamp((v - f.min) / (f.max - f.min), 0.0f, 1.0f);
}

}  // namespace

void ChartBandSetup(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  if (!(s.kind == ChartBar && s.valueAxis)) ChartValueDomain(s, &f.min, &f.max);
  f.bands = std::max(std::max(s.count, s.bandCount), 1);
  f.step = f.W / f32(f.bands);
  f.bw = std::max(ChartBands(f).BandWidth(), 1.0f);
  f.t = s.kind == ChartBar && s.barAlign == BarRise ? (s.labelValues ? kLabelledTopBand : kTopBand) : 0;
  // A labelled bar below its base is labelled past its lower end, which stays inside the plot
  // (the category labels lie under it).
  f.b = 0;
  for (int i = 0; s.kind == ChartBar && s.barAlign == BarRise && s.labelValues && i < s.count; i++) {
    if (ChartFinite(s.values[i]) && s.values[i] < (s.base ? s.base[i] : 0)) f.b = kLabelledBottomBand;
  }
}

plot::ScaleBand ChartBands(const ChartFrame& f) {
  const ChartSeries& s = *f.s;
  const f32 range[2] = {0, f.W};
  plot::ScaleBand b = plot::ScaleBand::New(f.bands, range, 2).MaxBandWidth(s.maxBandWidth);
  b.innerPadding = s.paddingInner, b.outerPadding = s.paddingOuter;
  return b;
}

f32 BandStart(const ChartFrame& f, int i) {
  f32 start = 0;
  ChartBands(f).Tick(i, &start);
  return f.X + start;
}

// --- Bars ---

namespace {

struct BarGeometry {
  Bounds rect;
  f32 hi = 0;          // the far fraction, for the per-bar gradient
  bool below = false;  // the value lies below its base
};

f32 AxisLength(const ChartFrame& f) {
  if (Horizontal(*f.s)) return std::max(f.W - kCategoryColumn - kValueColumn, 1.0f);
  return f.h - f.t - f.b;
}

BarGeometry BarAt(const ChartFrame& f, int i) {
  const ChartSeries& s = *f.s;
  f32 value = s.values[i], baseValue = s.base ? s.base[i] : 0;
  f32 v = Fraction(f, value), z = Fraction(f, 0), b = s.base ? Fraction(f, baseValue) : z;
  f32 L = AxisLength(f);
  if (s.minLength > 0 && L > 0) {
    // In lengths along the value axis (growing with the value) a short bar extends like a hanging
    // bar's position does: away from its base on the side of its value.
    v = component::BarExtendToMinLength(v * L, b * L, value < baseValue, BarHang, s.minLength) / L;
  }
  f32 b2 = z + f.p * (b - z), v2 = z + f.p * (v - z);
  f32 lo = std::min(b2, v2), hi = std::max(b2, v2);
  BarGeometry g;
  g.hi = hi;
  g.below = value < baseValue;
  f32 start = BandStart(f, i);
  if (s.barAlign == BarRise) {
    g.rect = Bounds{start, f.Y + f.h - f.b - hi * L, f.bw, (hi - lo) * L};
  } else if (s.barAlign == BarHang) {
    g.rect = Bounds{start, f.Y + f.t + lo * L, f.bw, (hi - lo) * L};
  } else {
    f32 thick = std::max(f.bw * f.h / f.W, 1.0f), y = f.Y + (f.h / f.W) * (start - f.X);
    f32 x = s.barAlign == BarRight ? f.X + kCategoryColumn + lo * L : f.X + kValueColumn + L - hi * L;
    g.rect = Bounds{x, y, (hi - lo) * L, thick};
  }
  return g;
}

Rgba Mix(Rgba a, Rgba b, f32 t) {
  auto ch = [t](u8 x, u8 y) { return u8(std::lround(f32(x) + (f32(y) - f32(x)) * t)); };
  return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// The colour a plot-wide gradient from the lower-left corner to the upper-right one has at a point.
Rgba DiagonalAt(const ChartFrame& f, f32 x, f32 y) {
  f32 dx = f.W, dy = -f.h, len2 = dx * dx + dy * dy;
  f32 t = len2 > 0 ? ((x - f.X) * dx + (y - (f.Y + f.h)) * dy) / len2 : 0;
  return Mix(f.s->gradientFrom, f.s->gradientTo, std::clamp(t, 0.0f, 1.0f));
}

void FillGradientRect(ChartFrame& f, Bounds r, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to) {
  Path* path = PathNew(f.pc, true);
  PathMoveTo(f.pc, path, r.x, r.y);
  PathLineTo(f.pc, path, r.x + r.w, r.y);
  PathLineTo(f.pc, path, r.x + r.w, r.y + r.h);
  PathLineTo(f.pc, path, r.x, r.y + r.h);
  PathClose(f.pc, path);
  PathFillGradient(f.pc, path, x0, y0, x1, y1, from, to, 0, 0);
  PathFree(f.pc, path);
}

void FillChartBar(ChartFrame& f, int i, const BarGeometry& g) {
  const ChartSeries& s = *f.s;
  const Bounds& r = g.rect;
  if (!s.fillGradient) {
    f32 radius = std::min(std::max(std::min(r.w, r.h) / 2, 0.0f), s.barRadius);
    CanvasFillRound(f.pc, r.x, r.y, r.w, r.h, radius, s.fills ? s.fills[i] : s.color);
    return;
  }
  if (s.gradientDiagonal) {
    Rgba from = DiagonalAt(f, r.x, r.y + r.h), to = DiagonalAt(f, r.x + r.w, r.y);
    FillGradientRect(f, r, r.x, r.y + r.h, r.x + r.w, r.y, from, to);
    return;
  }
  Rgba baseColor = s.gradientPerBar ? s.gradientTo : Mix(s.gradientTo, s.gradientFrom, g.hi);
  f32 x0 = r.x, y0 = r.y, x1 = r.x, y1 = r.y;  // from the tip to the base
  if (s.barAlign == BarRise) y1 = r.y + r.h;
  else if (s.barAlign == BarHang) y0 = r.y + r.h;
  else if (s.barAlign == BarRight) x0 = r.x + r.w;
  else x1 = r.x + r.w;
  FillGradientRect(f, r, x0, y0, x1, y1, s.gradientFrom, baseColor);
}

void BarValueLabel(ChartFrame& f, int i, const BarGeometry& g) {
  const ChartSeries& s = *f.s;
  bool precise = s.preciseValues != nullptr;
  base::Str text = ChartFormatValue(base::GetTempArena(), precise ? s.preciseValues[i] : s.values[i], precise);
  Rgba color = s.labelColors ? s.labelColors[i] : f.rs->foreground;
  color.a = u8(std::lround(color.a * std::clamp(f.p, 0.0f, 1.0f)));
  const Bounds& r = g.rect;
  if (!Horizontal(s)) {
    bool overTop = s.barAlign == BarRise ? !g.below : g.below;
    ChartLabel(f, text, r.x + r.w / 2, overTop ? r.y - 12 : r.y + r.h + 2, ChartAlignCenter, color);
    return;
  }
  bool farEnd = s.barAlign == BarRight ? !g.below : g.below;
  f32 y = r.y + r.h / 2 - 5;
  if (farEnd) ChartLabel(f, text, r.x + r.w + 2, y, ChartAlignLeft, color);
  else ChartLabel(f, text, r.x - 2, y, ChartAlignRight, color);
}

}  // namespace

void ChartDrawBars(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  for (int i = 0; i < s.count; i++) {
    bool finite = ChartFinite(s.values[i]) && (!s.base || ChartFinite(s.base[i]));
    if (!finite) continue;
    BarGeometry g = BarAt(f, i);
    FillChartBar(f, i, g);
    if (s.labelValues) BarValueLabel(f, i, g);
  }
}

void ChartBarValueAxisLabels(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  Rgba color = f.rs->mutedForeground;
  int n = std::max(s.valueTickCount, 2);
  bool inside = s.labelPlacement == AxisLabelsInside;
  for (int k = 0; k < f.valueTicks; k++) {
    f32 fr = f32(k) / f32(n - 1);
    if (Horizontal(s)) {
      f32 y = inside ? f.Y + f.H - 12 : f.Y + f.h + 2;
      ChartLabel(f, f.valueLabels[k], f.X + f.W * fr, y, ChartAlignCenter, color);
      continue;
    }
    f32 g = f.t + (f.h - f.t - f.b) * fr;
    if (inside) ChartLabel(f, f.valueLabels[k], f.X + 2, f.Y + (g < 12 ? g + 2 : g - 12), ChartAlignLeft, color);
    else ChartLabel(f, f.valueLabels[k], f.X - 4, f.Y + g - 6, ChartAlignRight, color);
  }
}

void ChartBandCategoryLabels(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  int n = s.kind == ChartBar ? std::max(s.count, s.bandCount) : s.count;
  bool* chosen = ChartChosenItems(s, n, s.kind == ChartCandle ? -1 : s.bandTickCount);
  Rgba color = f.rs->mutedForeground;
  for (int i = 0; chosen && i < n && i < s.count; i++) {
    if (!chosen[i]) continue;
    base::Str text = ChartIndexLabel(s, i);
    f32 start = BandStart(f, i);
    if (s.kind == ChartBar && Horizontal(s)) {
      f32 rowMid = f.Y + (f.h / f.W) * (start - f.X) + std::max(f.bw * f.h / f.W, 1.0f) / 2;
      f32 box = s.barAlign == BarRight ? f.X : f.X + f.W - kCategoryBox;
      ChartLabel(f, text, box + kCategoryBox / 2, rowMid - 5, ChartAlignCenter, color);
    } else {
      ChartLabel(f, text, start + f.bw / 2, f.Y + f.h + 1, ChartAlignCenter, color);
    }
  }
}

// --- Candles ---

namespace {

f32 CandleY(const ChartFrame& f, f32 v) { return f.Y + kTopBand + (f.h - kTopBand) * (1 - Fraction(f, v)); }

}  // namespace

void ChartDrawCandles(ChartFrame& f) {
  const ChartSeries& s = *f.s;
  bool reveal = ChartPushAppearClip(f);
  f32 ratio = s.bodyWidthRatio > 0 ? s.bodyWidthRatio : 0.8f;
  for (int i = 0; i < s.count; i++) {
    f32 close = s.values[i];
    f32 open = s.open ? s.open[i] : close;
    f32 high = s.high ? s.high[i] : std::max(open, close);
    f32 low = s.low ? s.low[i] : std::min(open, close);
    if (!ChartFinite(close) || !ChartFinite(open) || !ChartFinite(high) || !ChartFinite(low)) continue;
    Rgba color = close >= open ? s.upColor : s.downColor;
    f32 mid = BandStart(f, i) + f.bw / 2;
    f32 yHigh = CandleY(f, high), yLow = CandleY(f, low);
    CanvasFillRect(f.pc, mid - 0.5f, std::min(yHigh, yLow), 1, std::fabs(yLow - yHigh), color);
    f32 top = CandleY(f, std::max(open, close)), bottom = CandleY(f, std::min(open, close));
    f32 width = std::max(f.bw * ratio, 1.0f), height = std::max(bottom - top, 1.0f);
    CanvasFillRound(f.pc, mid - width / 2, top, width, height, std::min(width / 2, 1.0f), color);
  }
  if (reveal) CanvasPopClip(f.pc);
}

}  // namespace vorn
