#pragma once
// What painting may use of the styled components and data views: translated texts (the table is
// translations.h's), the value and tick texts and label choice of charts, and the tooltip card a
// hovered chart shows. The tooltip card is not built yet (Tooltip::IntoEl gives no element, so
// nothing is attached).

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/chart_series.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

namespace vorn {

struct El;
struct PaintCtx;

// The shortest "%.*f" text that reads back as the same float (as the same double when precise),
// in the arena (the heap without one); empty when it cannot be stored.
base::Str ChartFormatValue(base::Arena* arena, f64 v, bool precise);

namespace component {

// The text of a key in the current locale, else English, else the key; empty for an empty key.
base::Str Tr(const char* key);

// "%.0f" within 0.001 of an integer, else "%.1f", in the arena (the heap without one).
base::Str ChartFormatTick(base::Arena* arena, f64 v);
// Marks which of n items get a label (see chart_format.cpp).
void ChartLabeledItems(int n, int target, int every, bool* out);

struct ChartTooltipSeriesRow {
  Rgba color;
  base::Str name;
  f64 value = 0;
  bool precise = false;
};

namespace plot {

struct CrossLine {
  f32 position = 0, height = 0;
  f32 width = 1;  // a band's width, or 1 for a line
  bool vertical = true;
};

struct Dot {
  base::PointF position;
  f32 size = 8;
  Rgba stroke, fill;
  f32 halo = 0;
};

constexpr int kTooltipRowsMax = 8;
constexpr int kTooltipDotsMax = 8;

struct TooltipRow {
  Rgba color, valueColor;
  base::Str name, value;
};

// A tooltip being built in the context's arena, anchored at a point of a plot of the given size.
struct Tooltip {
  base::PointF anchor;
  base::SizeF plot;
  f32 gap = 0;
  f32 opacity = 1;
  bool hasCrossLine = false;
  CrossLine crossLine;
  Dot dots[kTooltipDotsMax];
  int dotCount = 0;
  bool hasTitle = false;
  base::Str title;
  TooltipRow rows[kTooltipRowsMax];
  int rowCount = 0;

  static Tooltip* New(Ctx* ctx, base::PointF anchor, base::SizeF plot);
  void AddDot(const Dot& dot);
  // The card with its cross line and dots; null while the card does not exist.
  El* IntoEl(Ctx* ctx);
};

// Lays the overlay out within the plot bounds and appends it to the chart element; nothing for null.
void PlotOverlayAttach(PaintCtx* pc, El* overlay, Bounds plot, El* chart);

}  // namespace plot

// Fills the tooltip from the chart's tooltip configuration: its builder, else the title and one
// row per series row with its value text and colour.
void ChartTooltipApply(const ChartTooltipContent& content, plot::Tooltip* tooltip, const void* datum, base::Str title,
                       bool hasTitle, const ChartTooltipSeriesRow* rows, int n);

}  // namespace component
}  // namespace vorn
