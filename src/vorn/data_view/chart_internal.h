#pragma once
// What the chart painter's files share: the frame of one chart being painted (its plot
// rectangle after gutters, the appear progress, the value ranges and grid positions) and the
// small drawing helpers they all use.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/data_view/chart_paint.h"
#include "vorn/elements/chart_series.h"
#include "vorn/elements/color.h"

namespace vorn {

struct PaintCtx;
struct El;
struct RuntimeStyle;
namespace plot {
struct ScaleBand;
}

constexpr int kChartGridMax = 64;
constexpr f32 kChartLabelSize = 10;
constexpr f32 kChartLabelAxis = 18;  // reserved below the plot for category labels
constexpr int kChartTooltipRows = 5;

enum ChartAlign : u8 { ChartAlignLeft = 0, ChartAlignCenter = 1, ChartAlignRight = 2 };

struct ChartFrame {
  PaintCtx* pc = nullptr;
  El* el = nullptr;
  const ChartSeries* s = nullptr;
  const RuntimeStyle* rs = nullptr;
  f32 X = 0, Y = 0, W = 0, H = 0;  // the element; X and W move by a gutter
  f32 h = 0;                       // the plot's height
  f32 p = 1;                       // appear progress
  bool hasValues = false;
  // Area and line.
  f32 lo = 0, hi = 0;
  f32 top = 0, bottom = 0;  // plot y of the domain maximum and minimum
  f32 gridY[kChartGridMax] = {};
  int gridCount = 0;
  // Bars and candles.
  f32 min = 0, max = 0;
  int bands = 0;
  f32 step = 0, bw = 0;
  f32 t = 0;  // the band above rising bars kept for their value labels
  f32 b = 0;  // the band below them kept for the labels of bars below their base
  int valueTicks = 0;
  base::Str valueLabels[kChartGridMax];
};

bool ChartFinite(f32 v);
bool Horizontal(const ChartSeries& s);
bool Banded(const ChartSeries& s);
// A 10-point label whose left edge, centre or right edge is at x, its top at y.
void ChartLabel(ChartFrame& f, base::Str text, f32 x, f32 y, ChartAlign align, Rgba color);
f32 ChartLabelWidth(ChartFrame& f, base::Str text);
// The value-axis text of a value (the series' formatter, else the tick format), in the frame arena.
base::Str ChartTickText(ChartFrame& f, f64 v);
void ChartGridLine(ChartFrame& f, f32 x0, f32 y0, f32 x1, f32 y1);
// The category label of item i: its name, else the index followed by "s".
base::Str ChartIndexLabel(const ChartSeries& s, int i);
// Which of n items get a category label (temp arena), or null.
bool* ChartChosenItems(const ChartSeries& s, int n, int target);

// --- Area and line (chart_lines.cpp) ---
f32 LineX(const ChartFrame& f, int i);
f32 LineXSpan(const ChartFrame& f);
f32 LineY(const ChartFrame& f, f32 v);
void ChartLineSetup(ChartFrame& f);
void ChartDrawLines(ChartFrame& f);
void ChartLineCategoryLabels(ChartFrame& f);

// --- Bars and candles (chart_bars.cpp) ---
// The band scale of bars and candles along the plot's width (positions from the plot's left).
plot::ScaleBand ChartBands(const ChartFrame& f);
// The left edge of band i in paint coordinates.
f32 BandStart(const ChartFrame& f, int i);
void ChartBandSetup(ChartFrame& f);
void ChartDrawBars(ChartFrame& f);
void ChartDrawCandles(ChartFrame& f);
void ChartBarValueAxisLabels(ChartFrame& f);
void ChartBandCategoryLabels(ChartFrame& f);

// --- Radar (chart_radar.cpp) ---
void ChartDrawRadar(ChartFrame& f);

// --- Hover (chart_hover.cpp) ---
void ChartHover(ChartFrame& f);

// Pushes the reveal clip of the appear animation while it runs; true when one was pushed.
bool ChartPushAppearClip(ChartFrame& f);

}  // namespace vorn
