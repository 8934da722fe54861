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

// One axis of a box being placed, in containing-block coordinates. Alignment codes: 0 normal,
// 1 stretch, 2 start, 3 center, 4 end; overflow byte 1 unsafe, 2 safe, 0 default.
struct OofAxis {
  float cbSize = 0;
  float startInset = Unset(), endInset = Unset();    // unset when auto
  float startMargin = Unset(), endMargin = Unset();  // as resolved; unset when auto
  float staticStart = 0, staticEnd = 0;
  uint8_t staticAlignment = 0, staticOverflow = 0, staticSafe = 0;
  uint8_t selfAlignment = 0, selfOverflow = 0;
  uint8_t inlineAxis = 0, reversed = 0, scrolls = 0;

  // The inset-modified containing block [*a, *b].
  void Imcb(float* a, float* b) const;
  // Space between the insets less the non-auto margins, floored at 0.
  float Available(bool isTable) const;
  // The border-box start of a box of this size with these (used) margins.
  float Position(float size, float marginStart, float marginEnd) const;
};

// Offset of a box of outer size size + m0 + m1 inside the static rectangle [start, end].
float ResolveStaticOffsetAxis(float start, float end, AxisStaticPosition code, float size, float m0, float m1);

// Fills the unset components of *size whose styled value is a sizing keyword.
void ResolveAbsoluteSizingKeywords(TaffyTree* tree, NodeId node, base::SizeF* size, SizeDim styled, base::SizeF cbSize,
                                   RectEdges inset, RectEdges margin, SizingMode sizing);

void ComputeOofLayout(TaffyTree* tree, NodeId node, LayoutOutput* output);

void PerformOofLayout(TaffyTree* tree, NodeId node, OofCandidates candidates, base::SizeF cbSize, base::PointF cbOrigin,
                      Direction direction, ContainingBlockClaims claims, OverflowXY overflow,
                      base::Vec<NodeId>* claimed, OofCandidates* unclaimed, RectEdges* overflowRect);

OofBoxResult LayoutOofBox(TaffyTree* tree, const OofCandidate& candidate, base::SizeF cbSize, base::PointF cbOrigin,
                          Direction direction, bool useGridArea, NodeId container, OverflowXY containerOverflow,
                          bool* cached);

RectEdges ComputeScrollableOverflowContribution(base::PointF location, base::SizeF size, RectEdges childRect,
                                                OverflowXY childOverflow, Contain childContain, bool containerScrolls);

// Merges b into a: minimum of left and top, maximum of right and bottom.
RectEdges UnionOverflow(RectEdges a, RectEdges b);

}  // namespace taffy
