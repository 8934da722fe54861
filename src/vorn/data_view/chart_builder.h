#pragma once
// The builders' shared steps (chart_builder.cpp), for the files of the single chart kinds.

#include "vorn/data_view/chart.h"
#include "vorn/theme/theme.h"

namespace vorn::component {

// Arena and context from the context, id from the caller's file and line.
void ChartHeadInit(ChartHead* head, Ctx* ctx, const char* file, int line);
// The active theme of the context's application (the built-in light theme without one).
const Theme* ChartTheme(const Ctx* ctx);
// The colour with its alpha multiplied by the factor, truncated.
Rgba ChartAlphaTimes(Rgba c, f32 factor);
// max(count, 1) floats in the arena (the heap without one), converted in order; null without memory.
const f32* ChartFloatsFrom(base::Arena* arena, const f64* values, int count);
// The chart element of a series chart with its accessible label and the head's common fields.
El* ChartSeriesElement(const SeriesChartHead& head, const f32* values, int count, Rgba a, Rgba b, Rgba c,
                       int tick_margin, u8 kind);

}  // namespace vorn::component
