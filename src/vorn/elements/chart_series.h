#pragma once
// The record a chart element carries in its arena: series values, colours and every
// setting the chart painter reads. Chart components only fill it.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

namespace component::plot {
struct Tooltip;
}

// How a chart's tooltip is filled: a builder that fills it alone, or a title and value texts and
// colours from callbacks, with the datum of an index taken from an array with a stride.
struct ChartTooltipContent {
  void (*build)(void* ctx, component::plot::Tooltip* tooltip, const void* datum) = nullptr;
  void* buildCtx = nullptr;
  base::Str (*title)(void* ctx, base::Arena* arena, const void* datum) = nullptr;
  void* titleCtx = nullptr;
  base::Str (*valueText)(void* ctx, base::Arena* arena, double value, int row) = nullptr;
  void* valueCtx = nullptr;
  Rgba (*valueColor)(void* ctx, const void* datum, int row) = nullptr;
  void* colorCtx = nullptr;
  const void* data = nullptr;
  i32 stride = 0;

  // The datum of index i, or null without data.
  const void* Datum(int i) const { return data ? static_cast<const u8*>(data) + i64(stride) * i : nullptr; }
};

struct ChartSeriesExtra {
  const f32* values = nullptr;
  i32 count = 0;
  Rgba color = RgbaBlack(), fillTop = RgbaBlack(), fillBottom = RgbaBlack();
  base::Str name{};
};

using ChartTickFormatFn = base::Str (*)(base::Arena* arena, double value, void* ctx);

struct ChartSeries {
  u8 pointValueAxis = 0;
  u8 labelPlacement = 0;
  i32 gridLines = 5;
  ChartTickFormatFn tickFormat = nullptr;
  void* tickFormatCtx = nullptr;
  i32 bandTickCount = -1;
  i32 vGridLines = 0;
  u8 gridDashed = 1;
  f32 insetTop = 10;
  f32 insetBottom = 0;
  u8 kind = 0;  // 0 area, 1 line, 2 bar, 3 candlestick, 4 radar
  const f32* values = nullptr;
  const f64* preciseValues = nullptr;
  i32 count = 0;
  ChartSeriesExtra* extras = nullptr;
  i32 extraCount = 0;
  i32 labelEvery = 15;
  const char** categoryLabels = nullptr;
  u8 overlay = 0;
  Rgba color = RgbaBlack(), fillTop = RgbaBlack(), fillBottom = RgbaBlack();
  f32 domainMin = 0, domainMax = 0;
  u8 domainFixed = 0;
  i32 capacity = 0;
  const f64* refLines = nullptr;
  i32 refLineCount = 0;
  i32 bandCount = 0;
  const f32* open = nullptr;
  const f32* high = nullptr;
  const f32* low = nullptr;
  Rgba upColor, downColor;
  f32 paddingInner = 0.2f, paddingOuter = 0.1f;
  f32 maxBandWidth = 30;
  f32 barRadius = 4;
  u8 barAlign = 0;
  const f32* base = nullptr;
  u8 labelValues = 0;
  const Rgba* labelColors = nullptr;
  f32 minLength = 0;
  u8 valueAxis = 0;
  i32 valueTickCount = 5;
  const Rgba* fills = nullptr;
  u8 fillGradient = 0, gradientPerBar = 0, gradientDiagonal = 0;
  Rgba gradientFrom = RgbaBlack(), gradientTo = RgbaBlack();
  u8 curve = 0;
  u8 dots = 0;
  f32 bodyWidthRatio = 0.8f;
  f32 radarRadius = 0;
  i32 radarLevels = 4;
  u8 grid = 1;
  u8 labelAxis = 1;
  u8 hover = 0;
  u32 callerId = 0;
  u8 appear = 0;
  u64 appearKey = 0;
  base::Str name{};
  ChartTooltipContent tooltip;
};

}  // namespace vorn
