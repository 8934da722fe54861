#pragma once
// The layout pass's entry points as the frame driver calls them: a window's layout cache and
// laying an element tree out inside a box. The cache counts its work for the diagnostics
// (layout dump, frame bench); every counter is 0 until the pass does that work.

#include <cstdio>

#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct El;
struct PaintCtx;

struct LayoutCache {
  int nodes = 0, slots = 0, live = 0;
  int made = 0, dropped = 0, restyled = 0, remeasured = 0, held = 0, allocs = 0;
  bool ownedByWindow = true;
};

LayoutCache* LayoutCacheNew();
void LayoutCacheReset(LayoutCache* cache);
void LayoutCacheFree(LayoutCache* cache);
// Empties the process-wide measure cache, so the next measurement is taken afresh.
void LayoutMeasureCacheReset();

// Lays the tree out inside the box (x, y, width, height). rootFontSize is the rem size and
// textColor the inherited text colour of the root.
void LayoutElIn(LayoutCache* cache, PaintCtx* pc, El* root, float x, float y, float width, float height, bool flag,
                float rootFontSize, Rgba textColor);

// Writes one line per element of the subtree: indent, kind, id, laid-out box, up to 40 bytes
// of text. Nothing for a null file or element.
void LayoutDumpEl(FILE* out, El* el, int depth);

}  // namespace vorn
