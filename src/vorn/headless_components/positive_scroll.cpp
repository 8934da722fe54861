// The positive-distance scroll handle and the owned scroll step. A handle offset is 0 at the top
// and negative below it; the positive record stores the same place as a distance, never below 0
// nor past the content's end.

#include "vorn/headless_components/positive_scroll.h"

#include "vorn/headless_components/virtual_list.h"

namespace vorn {

namespace {
PositiveScroll* Of(void* scroll) { return static_cast<PositiveScroll*>(scroll); }
VirtualListScrollHandle* ListOf(void* handle) { return static_cast<VirtualListScrollHandle*>(handle); }
float Read(const float* p) { return p ? *p : 0; }
// A positive offset for a handle's point (0 at the top, negative below), within 0..range.
float PositiveWithin(base::PointF p, float content, float viewport) {
  float range = content - viewport > 0 ? content - viewport : 0;
  float want = p.y > 0 ? 0 : -p.y;
  return want < range ? want : range;
}
}  // namespace

Bounds PositiveViewport(void* scroll) { return Bounds{0, 0, 0, scroll ? Read(Of(scroll)->viewport) : 0}; }

base::PointF PositiveOffset(void* scroll) { return base::PointF{0, scroll ? -Read(Of(scroll)->offset) : 0}; }

void PositiveSetOffset(void* scroll, base::PointF offset) {
  PositiveScroll* s = Of(scroll);
  if (!s || !s->offset) return;
  *s->offset = PositiveWithin(offset, Read(s->content), Read(s->viewport));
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

Bounds VirtualViewport(void* handle) { return Bounds{0, 0, 0, handle ? ListOf(handle)->viewport : 0}; }

base::PointF VirtualOffset(void* handle) { return base::PointF{0, handle ? -ListOf(handle)->offset : 0}; }

void VirtualSetOffset(void* handle, base::PointF offset) {
  VirtualListScrollHandle* h = ListOf(handle);
  if (!h) return;
  h->offset = PositiveWithin(offset, h->content, h->viewport);
  h->pending = false;  // a deferred scroll request would undo the move at the next layout
}

base::SizeF VirtualContent(void* handle) { return base::SizeF{0, handle ? ListOf(handle)->content : 0}; }

ScrollbarHandle VirtualListScrollbar(VirtualListScrollHandle* handle) {
  if (!handle) return ScrollbarHandle{};
  ScrollbarHandle h;
  h.context = handle;
  h.viewport = &VirtualViewport;
  h.offset = &VirtualOffset;
  h.setOffset = &VirtualSetOffset;
  h.content = &VirtualContent;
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
