// The tooltip a hovered chart builds: its record in the context's frame arena with rows, dots and
// custom children in arena vectors (as many as the chart gives), the cross line and dot records,
// the card placement for a card of known size, and the filling from a chart's tooltip content.
// Its elements are made in chart_overlay.cpp.

#include <algorithm>
#include <new>

#include "vorn/data_view/chart_axis.h"
#include "vorn/data_view/chart_tooltip.h"
#include "vorn/runtime/app.h"

namespace vorn {

// --- Tooltip content ---

const void* ChartTooltipContent::Datum(int i, const f32* values) const {
  if (datum_base) return static_cast<const u8*>(datum_base) + i64(datum_stride) * i;
  return values ? static_cast<const void*>(&values[i]) : nullptr;
}

bool ChartTooltipContent::TitleText(base::Arena* arena, const void* datum, base::Str fallback, bool counts,
                                    base::Str* out) const {
  if (title) {
    *out = title(arena, datum, title_data);
    return true;
  }
  *out = fallback;
  return counts;
}

base::Str ChartTooltipContent::ValueText(base::Arena* arena, const void* datum, int series, double value,
                                         bool exact) const {
  if (value_text) return value_text(arena, datum, series, value_text_data, value);
  return ChartFormatValue(arena, value, exact);
}

bool ChartTooltipContent::ValueColor(const void* datum, int series, double value, Rgba* out) const {
  if (!value_color) return false;
  *out = value_color(datum, series, value_color_data, value);
  return true;
}

namespace component {
namespace plot {

// --- Cross line and dots ---

CrossLine CrossLine::New(base::PointF at) {
  CrossLine c;
  c.x = at.x, c.y = at.y;
  return c;
}
CrossLine& CrossLine::Band(f32 w) { return band_width = w, line = false, *this; }
CrossLine& CrossLine::Horizontal() { return orientation = 1, *this; }
CrossLine& CrossLine::Both() { return orientation = 2, *this; }
CrossLine& CrossLine::Height(f32 h) { return has_height = true, height = h, *this; }
CrossLine& CrossLine::Span(f32 t, f32 h) { return top = t, has_height = true, height = h, *this; }
CrossLine& CrossLine::Width(f32 w) { return has_width = true, width = w, *this; }
CrossLine& CrossLine::HSpan(f32 l, f32 w) { return left = l, has_width = true, width = w, *this; }
bool CrossLine::ShowVertical() const { return orientation == 0 || orientation == 2; }
bool CrossLine::ShowHorizontal() const { return orientation == 1 || orientation == 2; }

Dot Dot::New(base::PointF at) {
  Dot d;
  d.x = at.x, d.y = at.y;
  return d;
}
Dot& Dot::Size(f32 s) { return size = s, *this; }
Dot& Dot::Halo(f32 h) { return halo = h, *this; }
Dot& Dot::Stroke(Rgba c) { return stroke = c, *this; }
Dot& Dot::Fill(Rgba c) { return fill = c, *this; }

// --- Tooltip ---

Tooltip* Tooltip::New(Ctx* ctx, base::PointF point, base::SizeF plot_size) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  Tooltip* t = base::ArenaNew<Tooltip>(arena);
  if (!t) return nullptr;
  t->arena = arena, t->ctx = ctx;
  t->point = point, t->plot_size = plot_size;
  return t;
}

Tooltip* Tooltip::Child(El* el) {
  if (el) children.Append(arena, el);
  return this;
}

Tooltip* Tooltip::Title(base::Str text) { return title = text, titled = true, this; }

Tooltip* Tooltip::Row(Rgba swatch, base::Str name, base::Str value) {
  TooltipRow r;
  r.swatch = swatch, r.name = name, r.value = value, r.has_swatch = true;
  rows.Append(arena, r);
  return this;
}

Tooltip* Tooltip::PlainRow(base::Str name, base::Str value) {
  TooltipRow r;
  r.name = name, r.value = value;
  rows.Append(arena, r);
  return this;
}

Tooltip* Tooltip::ValueColor(Rgba color) {
  if (rows.Size() > 0) {
    TooltipRow& last = rows[rows.Size() - 1];
    last.value_color = color, last.value_color_set = true;
  }
  return this;
}

Tooltip* Tooltip::Gap(f32 g) { return gap = g, this; }
Tooltip* Tooltip::Appearance(bool on) { return appearance = on, this; }
Tooltip* Tooltip::Glide(bool on) { return glide = on, this; }
Tooltip* Tooltip::Progress(f32 p) { return progress = std::clamp(p, 0.0f, 1.0f), this; }
Tooltip* Tooltip::Focus(f32 p) { return Progress(p); }
Tooltip* Tooltip::Cross(const CrossLine& line) { return cross = line, has_cross = true, this; }

Tooltip* Tooltip::Dots(const Dot* items, int count) {
  if (items && count > 0) dots.AppendMany(arena, items, count);
  return this;
}

bool TooltipHasSwatches(const base::ArenaVec<TooltipRow>& rows) {
  for (const TooltipRow& r : rows) {
    if (r.has_swatch) return true;
  }
  return false;
}

}  // namespace plot

base::PointF PlotTooltipPlace(base::PointF point, base::SizeF plot_size, base::SizeF card, f32 gap) {
  f32 x = point.x < plot_size.w / 2 ? point.x + gap : point.x - gap - card.w;
  f32 y = point.y < plot_size.h / 2 ? point.y + gap : point.y - gap - card.h;
  return base::PointF{std::max(x, 0.0f), std::max(y, 0.0f)};
}

plot::Tooltip* ChartTooltipApply(const ChartTooltipContent& content, plot::Tooltip* tooltip, const void* datum,
                                 base::Str title, bool title_counts, const ChartTooltipSeriesRow* rows, int count) {
  if (!tooltip) return tooltip;
  if (content.build) {
    tooltip->Child(content.build(tooltip->ctx, datum, content.build_data));
    return tooltip;
  }
  base::Str shown;
  if (content.TitleText(tooltip->arena, datum, title, title_counts, &shown)) tooltip->Title(shown);
  for (int i = 0; rows && i < count; i++) {
    const ChartTooltipSeriesRow& r = rows[i];
    tooltip->Row(r.color, r.name, content.ValueText(tooltip->arena, datum, i, r.value, r.exact));
    Rgba color;
    if (content.ValueColor(datum, i, r.value, &color)) tooltip->ValueColor(color);
  }
  return tooltip;
}

}  // namespace component
}  // namespace vorn
