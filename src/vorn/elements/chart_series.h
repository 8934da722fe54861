#pragma once
// The record a chart element carries in its arena: series values, colours and every
// setting the chart painter reads. Chart components only fill it.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct El;
struct Ctx;

// How a caller shapes a chart's tooltip: a builder of the whole body, or a title and value texts
// and colours from callbacks. Each callback gets its own data pointer back; the datum of a point
// is the caller's record of it (datum_base + i * datum_stride), else the point's float value.
struct ChartTooltipContent {
  base::Str (*title)(base::Arena* arena, const void* datum, void* data) = nullptr;
  void* title_data = nullptr;
  base::Str (*value_text)(base::Arena* arena, const void* datum, int series, void* data, double value) = nullptr;
  void* value_text_data = nullptr;
  Rgba (*value_color)(const void* datum, int series, void* data, double value) = nullptr;
  void* value_color_data = nullptr;
  El* (*build)(Ctx* ctx, const void* datum, void* data) = nullptr;
  void* build_data = nullptr;
  const void* datum_base = nullptr;
  int datum_stride = 0;

  // The datum of point i: the caller's record, else the i-th float value, else null.
  const void* Datum(int i, const f32* values) const;
  // With a title callback its text (true); else the fallback, true when the fallback counts.
  bool TitleText(base::Arena* arena, const void* datum, base::Str fallback, bool counts, base::Str* out) const;
  // The value_text callback's text, else the value's shortest text.
  base::Str ValueText(base::Arena* arena, const void* datum, int series, double value, bool exact) const;
  // With a value_color callback its colour (true); else false and the output is left alone.
  bool ValueColor(const void* datum, int series, double value, Rgba* out) const;
};

// One further series over the same x positions as the main one, as many values as it has.
struct ChartSeriesExtra {
  const f32* values = nullptr;
  Rgba stroke = RgbaBlack();
  Rgba fill_top = RgbaBlack();
  Rgba fill_bottom = RgbaBlack();
  base::Str label{};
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
