// The tooltip a hovered chart builds: its record in the context's arena, filled from the chart's
// tooltip configuration (a builder callback, or a title and one row per series with value texts
// and colours). The card element itself is not built yet: IntoEl gives none and attaching none
// does nothing.

#include <new>

#include "vorn/base/arena.h"
#include "vorn/component/paint_services.h"

namespace vorn {
namespace component {
namespace plot {

Tooltip* Tooltip::New(Ctx* ctx, base::PointF anchor, base::SizeF plot) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  if (!arena) return nullptr;  // the tooltip lives for the frame: without a frame arena there is none
  void* mem = base::Alloc(arena, int(sizeof(Tooltip)));
  if (!mem) return nullptr;
  Tooltip* t = new (mem) Tooltip();
  t->anchor = anchor;
  t->plot = plot;
  return t;
}

void Tooltip::AddDot(const Dot& dot) {
  if (dotCount < kTooltipDotsMax) dots[dotCount++] = dot;
}

El* Tooltip::IntoEl(Ctx*) { return nullptr; }

void PlotOverlayAttach(PaintCtx*, El*, Bounds, El*) {}

}  // namespace plot

void ChartTooltipApply(const ChartTooltipContent& content, plot::Tooltip* tooltip, const void* datum, base::Str title,
                       bool hasTitle, const ChartTooltipSeriesRow* rows, int n) {
  if (!tooltip) return;
  if (content.build) {
    content.build(content.buildCtx, tooltip, datum);
    return;
  }
  base::Arena* arena = base::GetTempArena();
  if (content.title) {
    tooltip->title = content.title(content.titleCtx, arena, datum);
    tooltip->hasTitle = true;
  } else if (hasTitle) {
    tooltip->title = title;
    tooltip->hasTitle = true;
  }
  for (int i = 0; rows && i < n && tooltip->rowCount < plot::kTooltipRowsMax; i++) {
    plot::TooltipRow& r = tooltip->rows[tooltip->rowCount++];
    r.color = rows[i].color;
    r.name = rows[i].name;
    r.value = content.valueText ? content.valueText(content.valueCtx, arena, rows[i].value, i)
                                : ChartFormatValue(arena, rows[i].value, rows[i].precise);
    r.valueColor = content.valueColor ? content.valueColor(content.colorCtx, datum, i) : rows[i].color;
  }
}

}  // namespace component
}  // namespace vorn
