#pragma once
// Chart painting: a chart element's series drawn in one go inside its laid-out rectangle, with
// grid, axes and labels, one of five kinds (area, line, bar, candlestick, radar), reference
// lines, the appear animation and the hover cursor with its tooltip. Chart components only fill
// the ChartSeries record; every geometric decision is made here. Values that are not finite are
// left out (a line breaks there, no bar is drawn), so every coordinate handed to the canvas is
// finite.
//
//   DrawChart ── set-up (domain, grid positions, gutters) ── grid ── series by kind
//            └─ labels ── hover (ScaleBand, TrackHover, tooltip)

#include "vorn/base/types.h"
#include "vorn/elements/chart_series.h"
#include "vorn/elements/color.h"

namespace vorn {

struct PaintCtx;
struct El;
struct Path;

namespace component {
struct ChartTooltipSeriesRow;
}

enum ChartKind : u8 { ChartArea = 0, ChartLine = 1, ChartBar = 2, ChartCandle = 3, ChartRadar = 4 };
enum BarAlign : u8 { BarRise = 0, BarHang = 1, BarRight = 2, BarLeft = 3 };
enum ChartCurve : u8 { ChartSmooth = 0, ChartStraight = 1, ChartSteps = 2 };
enum AxisLabelPlacement : u8 { AxisLabelsOutside = 0, AxisLabelsInside = 1 };

// Paints a chart element.
void DrawChart(PaintCtx* pc, El* el);

// The value domain: the explicit one when either end is set, else the data's (candles widened
// by 10 % each way, other kinds reaching down to 0), else (0, max) or (0, 1).
void ChartValueDomain(const ChartSeries& s, float* min, float* max);
// The domain widened to include 0 on both sides.
void ChartRadarDomain(const ChartSeries& s, float* min, float* max);
// (v - min) / (max - min) clamped to [0, 1]; 0 for an empty domain.
float ChartRadarFraction(float min, float max, float v);
Rgba ChartBarTooltipColor(const ChartSeries& s, int i);
// The tooltip rows of index i (room for 5 in rows); how many were written.
int ChartSeriesTooltipRows(const ChartSeries& s, int i, component::ChartTooltipSeriesRow* rows);
// Appends the curve through the points (straight, steps or smooth) after a move to the first.
void ChartRun(PaintCtx* pc, Path* path, const float* xs, const float* ys, int n, u8 curve);

}  // namespace vorn
