// The box layout engine (namespace `taffy`): a tree of layout nodes that survives frames, CSS-like
// styles, and the algorithms that compute each node's box. It calls only the foundation
// (vorn/base); the kit's layout pass calls it. Call flow of one computation:
//   ComputeRootLayout (root.cpp)
//     -> TaffyTree::ComputeBlockChildLayout (dispatch.cpp; node cache in cache.cpp)
//          -> hidden or leaf layout (leaf.cpp), or the algorithm of the node's display:
//             block.cpp, flex.cpp, grid.cpp, each calling the dispatcher back for its children
//             (grid.cpp: sizes, explicit grid and names (grid_template.cpp, grid_names.cpp),
//             placement (grid_placement.cpp over grid_occupancy.cpp), track lists
//             (grid_tracks.cpp), track sizing (grid_sizing.cpp, grid_intrinsic.cpp over the
//             item contributions of grid_contrib.cpp); then grid_items.cpp: alignment
//             (grid_align.cpp), items, out-of-flow children; records in grid_internal.h)
//          -> out-of-flow placement of claimed boxes (oof.cpp)
//   RoundLayoutInner (round.cpp): unrounded layouts -> pixel-aligned final layouts.
// Unset floats are the reserved NaN of style.h throughout.
#pragma once

#include "vorn/layout/tree.h"

namespace taffy {

// --- Root and rounding ---
void ComputeRootLayout(TaffyTree* tree, NodeId root, SizeAvail available);
void RoundLayout(TaffyTree* tree, NodeId root);
void RoundLayoutInner(TaffyTree* tree, NodeId node, float parentX, float parentY);

// --- Hidden and leaf layout ---
// Content measure of a leaf: (known size, available space, context) -> content size without
// padding, border and scrollbar gutter.
using LeafMeasureFunction = base::SizeF (*)(base::SizeF known, SizeAvail available, void* context);

LayoutOutput ComputeHiddenLayout(TaffyTree* tree, NodeId node);
// A child with display none, as every container lays it out: its subtree hidden through the
// dispatcher, then its own zero layout carrying its order.
void LayOutHiddenChild(TaffyTree* tree, NodeId child, uint32_t order);
LayoutOutput ComputeLeafLayout(const LayoutInput& input, const Style& style, CalcResolver calc,
                               LeafMeasureFunction measure, void* context);

struct StyledSizes {
  base::SizeF size, minSize, maxSize, clampedSize, minMaxSize;
};
StyledSizes ResolveNodeStyledSizes(const Style& style, base::SizeF parentSize, CalcResolver calc,
                                   base::SizeF paddingBorderSums, bool useSize);
bool ComputeSizeFromStyles(const LayoutInput& input, base::SizeF size, LayoutOutput* out);

// One side of a size: 0 horizontal (width), 1 vertical (height).
inline float& AxisOf(base::SizeF& s, int a) { return a == 0 ? s.w : s.h; }
inline float AxisOf(const base::SizeF& s, int a) { return a == 0 ? s.w : s.h; }

// Style floats with non-finite values read as unset (aspect ratio, also when not positive) or 0
// (gutter width).
float StyleAspectRatio(const Style& style);
float StyleScrollbarWidth(const Style& style);

// --- Algorithms behind the dispatcher ---
LayoutOutput ComputeBlockLayout(TaffyTree* tree, NodeId node, const LayoutInput& input, BlockContext* block);
LayoutOutput ComputeFlexboxLayout(TaffyTree* tree, NodeId node, const LayoutInput& input);
LayoutOutput ComputeGridLayout(TaffyTree* tree, NodeId node, const LayoutInput& input);
// The dispatcher's work past its cache: the node's algorithm, then for a full layout its
// out-of-flow boxes. Stores nothing.
LayoutOutput ComputeUncached(TaffyTree* tree, NodeId node, NodeData* rec, const LayoutInput& input,
                             BlockContext* block);

}  // namespace taffy
