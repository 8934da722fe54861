// The positive-distance scroll handle and the owned scroll step. A handle offset is 0 at the top
// and negative below it; the positive record stores the same place as a distance, never below 0
// nor past the content's end.

#include "vorn/headless_components/positive_scroll.h"

namespace vorn {

namespace {
PositiveScroll* Of(void* scroll) { return static_cast<PositiveScroll*>(scroll); }
float Read(const float* p) { return p ? *p : 0; }
}  // namespace

Bounds PositiveViewport(void* scroll) { return Bounds{0, 0, 0, scroll ? Read(Of(scroll)->viewport) : 0}; }

base::PointF PositiveOffset(void* scroll) { return base::PointF{0, scroll ? -Read(Of(scroll)->position) : 0}; }

void PositiveSetOffset(void* scroll, base::PointF offset) {
  PositiveScroll* s = Of(scroll);
  if (!s || !s->position) return;
  float range = Read(s->content) - Read(s->viewport);
  float p = -offset.y > 0 ? -offset.y : 0;
  *s->position = p < (range > 0 ? range : 0) ? p : (range > 0 ? range : 0);
}

base::SizeF PositiveContent(void* scroll) { return base::SizeF{0, scroll ? Read(Of(scroll)->content) : 0}; }

ScrollbarHandle PositiveScrollHandle(PositiveScroll* scroll) {
  if (!scroll) return ScrollbarHandle{};
  ScrollbarHandle h;
  h.context = scroll;
  h.viewport = &PositiveViewport;
  h.offset = &PositiveOffset;
  h.setOffset = &PositiveSetOffset;
  h.content = &PositiveContent;
  return h;
}

float OwnedScrollBy(OwnedScroll* owned, float delta) {
  if (!owned || !owned->handle.Complete()) return 0;
  base::PointF at = owned->handle.offset(owned->handle.context);
  float y = at.y + delta;
  float lo = owned->max > 0 ? -owned->max : 0;
  y = y < lo ? lo : y > 0 ? 0 : y;
  owned->handle.setOffset(owned->handle.context, base::PointF{at.x, y});
  return y - at.y;
}

float OwnedScrollByFn(void* owned, float delta) { return OwnedScrollBy(static_cast<OwnedScroll*>(owned), delta); }

}  // namespace vorn
