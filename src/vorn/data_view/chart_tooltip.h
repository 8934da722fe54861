#pragma once
// The hover layer of the charts: the tooltip builder (a card with a title and rows of swatch,
// name and value, or custom content, with an optional cross line and dots on the hovered points),
// its placement, the attaching of the overlay to a chart element while painting, and the filling
// of a tooltip from a chart's tooltip content and series rows. Main thread, while painting.
//
//   chart painter ── ChartTooltipApply ── Tooltip::Title / Row / ValueColor / Child
//                └─ Tooltip::IntoEl ── PlotOverlayAttach

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/chart_series.h"
#include "vorn/elements/color.h"
#include "vorn/headless_components/plot_motion.h"

namespace vorn {

struct PaintCtx;
struct Theme;

namespace component {

// One row of a chart tooltip as a painter prepares it.
struct ChartTooltipSeriesRow {
  Rgba color;
  base::Str name;
  f64 value = 0;
  bool exact = false;  // the value is the caller's double, formatted to double precision
};

namespace plot {

struct CrossLine {
  f32 x = 0, y = 0;
  f32 top = 0;
  bool has_height = false;
  f32 height = 0;
  f32 left = 0;
  bool has_width = false;
  f32 width = 0;
  f32 band_width = 1;
  bool line = true;    // a hairline, else a band
  u8 orientation = 0;  // 0 vertical, 1 horizontal, 2 both

  static CrossLine New(base::PointF at);
  CrossLine& Band(f32 width);
  CrossLine& Horizontal();
  CrossLine& Both();
  CrossLine& Height(f32 h);
  CrossLine& Span(f32 top, f32 h);
  CrossLine& Width(f32 w);
  CrossLine& HSpan(f32 left, f32 w);
  bool ShowVertical() const;
  bool ShowHorizontal() const;
  // A full-size overlay with the vertical and horizontal parts in the theme's colours.
  El* IntoEl(Ctx* ctx) const;
};

struct Dot {
  f32 x = 0, y = 0;
  f32 size = 6;
  Rgba stroke{0, 0, 0, 0};
  Rgba fill{0, 0, 0, 0};
  f32 halo = 0;  // diameter of a faint disc behind the dot

  static Dot New(base::PointF at);
  Dot& Size(f32 s);
  Dot& Halo(f32 h);
  Dot& Stroke(Rgba c);
  Dot& Fill(Rgba c);
  // The dot, over its halo when it has one.
  El* IntoEl(Ctx* ctx) const;
};

struct TooltipRow {
  Rgba swatch;
  base::Str name;   // not copied
  base::Str value;  // not copied
  Rgba value_color = RgbaBlack();
  bool has_swatch = false;
  bool value_color_set = false;
};

struct Tooltip {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  f32 gap = 0;
  bool has_cross = false;
  CrossLine cross;
  base::ArenaVec<Dot> dots;
  bool appearance = true;
  bool titled = false;
  base::Str title;
  base::ArenaVec<TooltipRow> rows;
  base::ArenaVec<El*> children;
  base::PointF point;
  base::SizeF plot_size;
  f32 progress = -1;  // negative: the chart's tracked hover progress
  bool glide = true;

  // In the context's frame arena, the heap without one (the caller's to delete); null without memory.
  static Tooltip* New(Ctx* ctx, base::PointF point, base::SizeF plot_size);
  Tooltip* Child(El* el);
  Tooltip* Title(base::Str text);
  Tooltip* Row(Rgba swatch, base::Str name, base::Str value);
  Tooltip* PlainRow(base::Str name, base::Str value);
  Tooltip* ValueColor(Rgba color);
  Tooltip* Gap(f32 g);
  Tooltip* Appearance(bool on);
  Tooltip* Glide(bool on);
  Tooltip* Progress(f32 p);
  Tooltip* Focus(f32 p);
  Tooltip* Cross(const CrossLine& line);
  Tooltip* Dots(const Dot* items, int count);
  // The overlay: a full-size root faded with the progress holding the cross line, the dots and
  // the card (deferred, so it paints above the rest of the window).
  El* IntoEl();
};

// Whether any row shows a swatch.
bool TooltipHasSwatches(const base::ArenaVec<TooltipRow>& rows);

// Lays the overlay out inside the bounds and appends it as the chart element's last child; nothing
// for a null paint context or element.
void PlotOverlayAttach(PaintCtx* pc, El* chart, Bounds bounds, El* overlay);

}  // namespace plot

// The top-left corner of a card of the given size beside the point, on the side of the plot's
// larger half, never at a negative offset.
base::PointF PlotTooltipPlace(base::PointF point, base::SizeF plot_size, base::SizeF card, f32 gap);

// Paints a small card directly: title (when given) over one row of swatch, name and value, beside
// the pointer (a point within the element), faded with the progress.
void PaintChartTooltip(PaintCtx* pc, El* el, const Theme& theme, base::PointF pointer, f32 progress, base::Str title,
                       Rgba swatch, base::Str name, base::Str value);

// Tracks the hover of an index-based chart under its id: no index while the chart still appears.
// True while a tooltip shows, with its index (kept while it fades out), progress and position.
bool ChartTrackIndexHover(const PaintCtx* pc, u32 chart_id, const vorn::plot::PlotAppear& appear, base::PointF pointer,
                          int index, int* hovered, f32* progress, base::PointF* position);

// Fills the tooltip from the content: its build callback alone, else the title and one row per
// series row with its value text and colour.
plot::Tooltip* ChartTooltipApply(const ChartTooltipContent& content, plot::Tooltip* tooltip, const void* datum,
                                 base::Str title, bool title_counts, const ChartTooltipSeriesRow* rows, int count);

}  // namespace component
}  // namespace vorn
