// What every chart builder shares: the chart's id from the caller's source location, the appear
// key, the head filled by New (arena, context, id, theme colours), the float copy of double
// values, the point-axis block, and the common fields every series chart writes into its record.

#include <cstdio>

#include "vorn/base/hash.h"
#include "vorn/data_view/chart.h"
#include "vorn/data_view/chart_builder.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// "/" mixed into a 32-bit FNV-1a hash; a hash of 0 stands for a fresh one (the offset basis).
u32 MixSeparator(u32 h) {
  if (h == 0) h = base::kFnv32Offset;
  return (h ^ u32('/')) * base::kFnv32Prime;
}

}  // namespace

u32 ChartCallerId(const Ctx* ctx, const char* file, int line) {
  u32 h = MixSeparator(ctx ? ctx->scope : 0);
  base::Str name(file);
  h = base::Fnv1a32(h, name.s, size_t(name.len));
  h = MixSeparator(h);
  char number[16];
  int n = std::snprintf(number, sizeof number, "%d", line);
  return base::Fnv1a32(h, number, size_t(n > 0 ? n : 0));
}

ChartAppear& ChartAppear::SetKey(base::Str text) {
  key = base::Fnv1a64(base::kFnv64Offset, text.s, size_t(text.len > 0 ? text.len : 0));
  return *this;
}

void ChartHeadInit(ChartHead* head, Ctx* ctx, const char* file, int line) {
  head->arena = ctx ? ctx->arena : nullptr;
  head->ctx = ctx;
  head->id = ChartCallerId(ctx, file, line);
}

const Theme* ChartTheme(const Ctx* ctx) { return ThemeNow(ctx ? ctx->app : nullptr); }

Rgba ChartAlphaTimes(Rgba c, f32 factor) {
  c.a = u8(f32(c.a) * factor);  // truncated: a faded default never rounds up
  return c;
}

const f32* ChartFloatsFrom(base::Arena* arena, const f64* values, int count) {
  int n = count > 0 ? count : 0;
  auto* out = static_cast<f32*>(base::Alloc(arena, int(sizeof(f32)) * (n > 0 ? n : 1)));
  for (int i = 0; out && values && i < n; i++) out[i] = f32(values[i]);
  return out;
}

void PointAxes::ApplyTo(base::Arena* arena, ChartSeries* s) {
  s->pointValueAxis = value_axis;
  s->labelPlacement = value_axis_placement;
  s->gridLines = value_tick_count;
  s->tickFormat = tick_format;
  s->tickFormatCtx = tick_format_data;
  s->bandTickCount = label_count;
  s->vGridLines = x_grid_lines;
  s->gridDashed = grid_dashed;
  s->insetTop = top_inset;
  s->insetBottom = bottom_inset;
  s->refLines = reference_values.Flatten(arena);
  s->refLineCount = s->refLines ? reference_values.Size() : 0;
}

El* ChartSeriesElement(const SeriesChartHead& head, const f32* values, int count, Rgba a, Rgba b, Rgba c,
                       int tick_margin, u8 kind) {
  El* el = ChartEl(head.arena, values, count, a, b, c, tick_margin);
  if (!el) return nullptr;
  if (head.accessible_label.s) el->Role(RoleImage)->AriaLabel(head.accessible_label);
  ChartSeries* s = el->Chart();
  if (!s) return el;
  s->kind = kind;
  s->hover = head.hover_tooltip;
  s->callerId = head.id;
  s->appear = head.appear.enabled;
  s->appearKey = head.appear.key;
  s->name = head.tooltip_label;
  s->tooltip = head.tooltip_content;
  return el;
}

}  // namespace vorn::component
