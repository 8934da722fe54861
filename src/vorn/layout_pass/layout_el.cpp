// The layout pass's entry points, before the pass itself exists: the cache record is real (the
// frame driver keeps one per window and the diagnostics read its counters), laying out leaves
// every element's bounds as the builder set them. The layout pass replaces LayoutElIn.

#include "vorn/layout_pass/layout_el.h"

#include <new>

namespace vorn {

LayoutCache* LayoutCacheNew() { return new (std::nothrow) LayoutCache(); }

void LayoutCacheReset(LayoutCache* cache) {
  if (cache) *cache = LayoutCache{};
}

void LayoutCacheFree(LayoutCache* cache) { delete cache; }

void LayoutMeasureCacheReset() {}

void LayoutElIn(LayoutCache* cache, PaintCtx* pc, El* root, float x, float y, float width, float height, bool flag,
                float rootFontSize, Rgba textColor) {}

}  // namespace vorn
