#pragma once
// Scroll handles: a context with four functions through which general scrolling code reads the
// viewport, reads and sets the content offset (0 at the top, negative when scrolled down) and
// reads the content size; the handles of a position kept as a positive distance from the top and
// of a virtual list; and the owned scroll step that moves such a handle within its range.
//
//   PositiveScrollHandle(record) ── {record, PositiveViewport, PositiveOffset, PositiveSetOffset,
//                                     PositiveContent}
//   OwnedScrollBy(owned, delta) ── offset + delta limited to -max..0 ── the part applied

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"

namespace vorn {

struct ScrollbarHandle {
  void* context = nullptr;
  Bounds (*viewport)(void* context) = nullptr;
  base::PointF (*offset)(void* context) = nullptr;
  void (*setOffset)(void* context, base::PointF offset) = nullptr;
  base::SizeF (*content)(void* context) = nullptr;
  void* spare[2] = {nullptr, nullptr};

  // Context and the four functions are all set.
  bool Complete() const { return context && viewport && offset && setOffset && content; }
};

// A vertical position stored as a positive distance from the top, with the viewport and content
// heights it is limited by; the owner keeps all three. With measure_content a measuring wrapper
// also writes the laid-out content height.
struct PositiveScroll {
  float* offset = nullptr;
  float* viewport = nullptr;
  float* content = nullptr;
  bool measure_content = false;
};

Bounds PositiveViewport(void* scroll);
base::PointF PositiveOffset(void* scroll);
// Stores min(max(-y, 0), max(content - viewport, 0)) as the position.
void PositiveSetOffset(void* scroll, base::PointF offset);
base::SizeF PositiveContent(void* scroll);
// All fields null for a null record.
ScrollbarHandle PositiveScrollHandle(PositiveScroll* scroll);

struct VirtualListScrollHandle;

// A virtual list's scroll handle as a scroll handle; setting an offset also drops a deferred
// scroll request of the list. All fields null for a null list handle.
Bounds VirtualViewport(void* handle);
base::PointF VirtualOffset(void* handle);
void VirtualSetOffset(void* handle, base::PointF offset);
base::SizeF VirtualContent(void* handle);
ScrollbarHandle VirtualListScrollbar(VirtualListScrollHandle* handle);

// A handle together with the largest distance it may scroll (content - viewport).
struct OwnedScroll {
  ScrollbarHandle handle;
  float max = 0;
};

// Moves the handle's y offset by delta, limited to -max..0; the part of delta that was applied.
float OwnedScrollBy(OwnedScroll* owned, float delta);
// The same with the owned record as an untyped context, the form the overscroll's packets take.
float OwnedScrollByFn(void* owned, float delta);

}  // namespace vorn
