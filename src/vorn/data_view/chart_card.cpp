// The card pie and Sankey charts paint straight onto the canvas while a slice or node is hovered,
// and the hover tracking of such index-based charts (none while the chart still appears).

#include <algorithm>

#include "vorn/data_view/chart_tooltip.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/boxes.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/paint/text_draw.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme.h"

namespace vorn::component {

namespace {

constexpr f32 kCardText = 12;
constexpr f32 kCardWrap = 240;
constexpr f32 kCardPad = 8;
constexpr f32 kCardOffset = 8;
constexpr f32 kSwatch = 8;
constexpr f32 kNameLeft = 22;  // pad, swatch and a gap of 6
constexpr f32 kMaxRadius = 6;

// Empty text is not measured and counts as 0 by 0, so a missing title, name or value adds no width
// or height of its own to the card.
base::SizeF Measure(PaintCtx* pc, base::Str text) {
  return text.len > 0 ? MeasureText(pc, text, kCardText, kCardWrap, false, 0, 0) : base::SizeF{};
}

Rgba Faded(Rgba c, f32 progress) {
  c.a = u8(f32(c.a) * progress);
  return c;
}

// The card's offset along one axis: after the pointer on the element's larger side, never below 0.
f32 CardOffset(f32 pointer, f32 size, f32 card) {
  // With a size of 200 and a card of 100, a pointer at 50 puts the card at 58 and one at 150 puts
  // it at 150 - 8 - 100 = 42. Exactly in the middle the card goes before the pointer, at -8, which
  // the next line raises to 0.
  f32 at = size / 2 > pointer ? pointer + kCardOffset : pointer - kCardOffset - card;
  return std::max(at, 0.0f);
}

}  // namespace

// The pointer is relative to the element, whose bounds are added below. All sizes are settled
// before anything is painted, because the background goes down first and the texts are drawn over
// it.
void PaintChartTooltip(PaintCtx* pc, El* el, const Theme& theme, base::PointF pointer, f32 progress, base::Str title,
                       Rgba swatch, base::Str name, base::Str value) {
  if (!pc || !el) return;
  // Faded turns alpha times progress into a byte, so the progress has to stay within 0 and 1 for
  // the result to fit.
  f32 u = std::clamp(progress, 0.0f, 1.0f);
  base::SizeF titleSize = Measure(pc, title), nameSize = Measure(pc, name), valueSize = Measure(pc, value);
  f32 titleHeight = title.len > 0 ? titleSize.h + 4 : 0;
  f32 row = std::max(nameSize.h, valueSize.h);
  // The 14 is the swatch and its gap (kNameLeft less the pad) and the 12 is the least space
  // between name and value. A name of 40, a value of 30 and a title of 60 give max(96, 60) = 96,
  // so the card is 112 wide.
  f32 content = std::max(nameSize.w + 14 + 12 + valueSize.w, titleSize.w);
  f32 w = content + 2 * kCardPad, h = titleHeight + row + 2 * kCardPad;
  f32 radius = std::min(std::max(std::min(w, h) / 2, 0.0f), kMaxRadius);
  const Bounds& b = el->bounds;
  f32 left = b.x + CardOffset(pointer.x, b.w, w), top = b.y + CardOffset(pointer.y, b.h, h);
  CanvasFillRound(pc, left, top, w, h, radius, Faded(theme.background, u));
  DrawRoundStroke(pc, left, top, w, h, radius, 1, Faded(theme.border, u));
  f32 y = top + kCardPad;
  if (title.len > 0) {
    DrawTextAt(pc, title, left + kCardPad, y, content, kCardText, Faded(theme.foreground, u), false, false, -1, 0, 0);
    y += titleHeight;
  }
  f32 swatchRadius = std::min(theme.radius / 2, 4.0f);
  CanvasFillRound(pc, left + kCardPad, y + (row - kSwatch) / 2, kSwatch, kSwatch, swatchRadius, Faded(swatch, u));
  DrawTextAt(pc, name, left + kNameLeft, y, 0, kCardText, Faded(theme.muted_foreground, u), false, false, -1, 0, 0);
  // The value is aligned to the right by starting its measured width before the inner edge, so a
  // wide title pushes it away from the name.
  DrawTextAt(pc, value, left + w - kCardPad - valueSize.w, y, 0, kCardText, Faded(theme.foreground, u), false, false,
             -1, 0, 0);
}

// Before any return hovered is set to -1, while progress and position are written only when the
// result is true, and each may be null.
bool ChartTrackIndexHover(const PaintCtx* pc, u32 chart_id, const vorn::plot::PlotAppear& appear, base::PointF pointer,
                          int index, int* hovered, f32* progress, base::PointF* position) {
  *hovered = -1;
  if (!pc || !pc->app || !pc->window) return false;
  // The index is dropped instead of returning here, so the tracker is still called and learns that
  // nothing is hovered.
  if (appear.progress < 1) index = -1;  // a chart still appearing shows no tooltip
  Ctx ctx{pc->app, pc->window, pc->window->frameArena, kNoEntity, chart_id};
  vorn::plot::TooltipState state = vorn::plot::TooltipState::New(index, pointer, nullptr, 0);
  vorn::plot::PlotHover hover;
  base::PointF at;
  bool given = index >= 0;
  // The index handed back afterwards is the tracker's and need not equal the one passed in, so
  // compare it with the current item count before using it.
  if (!vorn::plot::TrackHover(&ctx, given ? &state : nullptr, given ? &pointer : nullptr, &hover, &at)) return false;
  *hovered = hover.tooltip.index;
  if (progress) *progress = hover.visibility;
  if (position) *position = at;
  return true;
}

}  // namespace vorn::component
