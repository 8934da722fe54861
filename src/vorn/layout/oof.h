// Out-of-flow placement: absolutely and fixed positioned boxes travel upwards as candidates in
// layout outputs until a node claims them as containing block, which then places them against
// its padding box and lists them as its hoisted children.
#pragma once

#include "vorn/layout/tree.h"

namespace taffy {

// Bit 0 claims absolute boxes, bit 8 fixed ones.
using ContainingBlockClaims = uint16_t;
constexpr ContainingBlockClaims kClaimAbsolute = 1u << 0;
constexpr ContainingBlockClaims kClaimFixed = 1u << 8;

struct OofBoxResult {
  Layout layout;
  OofCandidates candidates;  // the box's own unclaimed out-of-flow descendants
  RectEdges contribution;    // its share of the container's scrollable overflow
};

void ComputeOofLayout(TaffyTree* tree, NodeId node, LayoutOutput* output);

void PerformOofLayout(TaffyTree* tree, NodeId node, OofCandidates candidates,
                      base::SizeF cbSize, base::PointF cbOrigin, Direction direction,
                      ContainingBlockClaims claims, OverflowXY overflow, base::Vec<NodeId>* claimed,
                      OofCandidates* unclaimed, RectEdges* overflowRect);

OofBoxResult LayoutOofBox(TaffyTree* tree, const OofCandidate& candidate, base::SizeF cbSize,
                          base::PointF cbOrigin, Direction direction, bool useGridArea,
                          NodeId container, OverflowXY containerOverflow, bool* cached);

RectEdges ComputeScrollableOverflowContribution(base::PointF location, base::SizeF size,
                                                RectEdges childRect, OverflowXY childOverflow,
                                                Contain childContain, bool containerScrolls);

// Merges b into a: minimum of left and top, maximum of right and bottom.
RectEdges UnionOverflow(RectEdges a, RectEdges b);

}  // namespace taffy
