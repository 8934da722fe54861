#pragma once
// The layout pass: turns a frame's element tree into positions. One pass prepares every element
// (state styles, inheritance, image and icon sizes), mirrors the tree into a layout cache's
// layout tree, runs the box layout engine and writes boxes back into the elements.
// It calls the foundation, the box layout engine (vorn/layout), the runtime, the elements, the
// text layer and images (src/layers.txt). The runtime calls it through runtime_services.h.
//
//   frame driver ── LayoutElIn(window cache) ── PrepareEl ── LayoutSync / LayoutBuild
//                                             ── taffy::ComputeRootLayout ── LayoutMeasure (leaves)
//                                             ── WriteBackEl ── PlaceAnchored ── RecordNamedGroups
//   painters ── MeasureEl / MeasureElAtWidth / LayoutEl(null cache) ── the scratch cache

#include <cstdio>

#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/layout/style.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/layout_pass/runtime_services.h"

namespace vorn {

struct El;
struct PaintCtx;
struct Window;

// One pass's synchronisation state.
struct LayoutSyncCtx {
  LayoutCache* cache = nullptr;
  PaintCtx* pc = nullptr;
  float availW = 0, availH = 0;
  // The root element whose shrink over the cache's old root is still due: it runs before the
  // pass builds its first node (so builds reuse what it frees), and a pass that builds nothing
  // never walks the tree for it.
  El* shrinkRoot = nullptr;
};

// A fixed element found during synchronisation, with its depth below the pass's root.
struct LayoutFixedEl {
  El* el = nullptr;
  int depth = 0;
};
// Fixed elements found during synchronisation; they are laid out as extra children of the root.
extern base::Vec<LayoutFixedEl> gLayoutFixed;

// Lays the tree out at (x, y) in the available size; a null cache uses the scratch cache.
void LayoutEl(PaintCtx* pc, El* el, float x, float y, float w, float h, float fontSize, Rgba color, LayoutCache* cache);
// The min-content size of a detached subtree; 0 x 0 for null.
base::SizeF MeasureEl(PaintCtx* pc, El* el, float fontSize, Rgba color);
// The same in a cache kept by the caller (a row cache): an element measured again unchanged is
// proved unchanged and keeps its layout instead of being laid out anew. A null cache, or one a
// pass is walking, measures in the scratch cache.
base::SizeF MeasureElKept(LayoutCache* cache, PaintCtx* pc, El* el, float fontSize, Rgba color);
// The size of a detached subtree laid out at the given width.
base::SizeF MeasureElAtWidth(PaintCtx* pc, El* el, float width);
// The same in a cache kept by the caller (the row cache the subtree is then laid out in): the
// pass that places it finds its parts laid out already. A null cache, or one a pass is walking,
// measures in the scratch cache.
base::SizeF MeasureElAtWidthKept(LayoutCache* cache, PaintCtx* pc, El* el, float width);

// Appends the named groups of the subtree to the window's pending group table.
void RecordNamedGroups(Window* w, El* el, u64 pathKey);
// The path key of the i-th child (counting from 1) of an element with key k.
u64 LayoutChildPathKey(u64 k, int i);

// The element's layout style (without the root's available-size substitution).
taffy::Style ToTaffyStyle(const El* el);
// The inputs ToTaffyStyle reads of an element: two elements with equal inputs get equal styles.
void LayoutStyleInputsOf(const El* el, LayoutStyleInputs* in);

}  // namespace vorn
