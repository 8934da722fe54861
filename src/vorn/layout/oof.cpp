// Out-of-flow placement: claiming candidates (absolute boxes by positioned nodes, fixed boxes by
// the root), the hoisted-children bookkeeping and the scrollable-overflow contribution shared
// with the in-flow algorithms. Placing one box is oof_box.cpp. Invariant: every candidate ends
// up either claimed (laid out and hoisted) or handed back unclaimed, in order.
#include "vorn/layout/oof.h"

#include "vorn/layout/layout.h"

namespace taffy {

RectEdges UnionOverflow(RectEdges a, RectEdges b) {
  return {a.left < b.left ? a.left : b.left, a.right > b.right ? a.right : b.right, a.top < b.top ? a.top : b.top,
          a.bottom > b.bottom ? a.bottom : b.bottom};
}

RectEdges ComputeScrollableOverflowContribution(base::PointF location, base::SizeF size, RectEdges childRect,
                                                OverflowXY childOverflow, Contain childContain, bool containerScrolls) {
  bool scrollContainer = IsScrollOverflow(childOverflow.x) || IsScrollOverflow(childOverflow.y);
  // The box's inner overflow counts only if it scrolls in neither axis and the low two containment
  // bits are clear; each axis must then also be visible. A visible box 100 wide at x 10 with
  // content reaching 140 ends at 150, otherwise at 110.
  bool mayPropagate = !scrollContainer && (childContain & 3) == 0;
  bool propX = mayPropagate && childOverflow.x == Overflow::Visible;
  bool propY = mayPropagate && childOverflow.y == Overflow::Visible;
  float extentX = propX ? MaxF(size.w, childRect.right) : size.w;
  float extentY = propY ? MaxF(size.h, childRect.bottom) : size.h;
  // The negated comparisons also reject NaN. Extents are tested, not the size, so a zero-width box
  // with visible content reaching 20 can still contribute.
  if (!(extentX > 0) || !(extentY > 0)) return RectEdges();
  RectEdges r;
  r.left = location.x + (propX ? MinF(childRect.left, 0) : 0);
  r.right = location.x + extentX;
  r.top = location.y + (propY ? MinF(childRect.top, 0) : 0);
  r.bottom = location.y + extentY;
  // In a scrolling container, a box that ends at or before the origin in either axis adds nothing.
  if (containerScrolls && (r.right <= 0 || r.bottom <= 0)) return RectEdges();
  return r;
}

static bool Claims(const OofCandidate& c, ContainingBlockClaims claims) {
  if (c.position == (uint8_t)Position::Fixed) return (claims & kClaimFixed) != 0;
  return (claims & kClaimAbsolute) != 0;
}

void PerformOofLayout(TaffyTree* tree, NodeId node, OofCandidates candidates, base::SizeF cbSize, base::PointF cbOrigin,
                      Direction direction, ContainingBlockClaims claims, OverflowXY overflow,
                      base::Vec<NodeId>* claimed, OofCandidates* unclaimed, RectEdges* overflowRect) {
  *overflowRect = RectEdges();
  base::Vec<OofCandidate> work;
  for (int32_t i = 0; i < candidates.len; i++) {
    const OofCandidate& c = candidates[i];
    if (Claims(c, claims)) work.Append(c);
    else unclaimed->Append(c);
  }
  // The list grows while it is walked: descendants handed up by a placed box join its end, so len
  // must be read afresh on each turn.
  for (int32_t i = 0; i < work.len; i++) {
    // Copied out because appending to work below may move its elements.
    OofCandidate c = work[i];
    claimed->Append(c.node);
    OofBoxResult r = LayoutOofBox(tree, c, cbSize, cbOrigin, direction, true, node, overflow, nullptr);
    for (int32_t k = 0; k < r.candidates.len; k++) {
      // Static positions come back relative to the placed box; adding its location puts them in
      // this node's coordinates before they are claimed or passed up.
      OofCandidate inner = r.candidates[k].MovedBy(r.layout.location);
      if (Claims(inner, claims)) work.Append(inner);
      else unclaimed->Append(inner);
    }
    *overflowRect = UnionOverflow(*overflowRect, r.contribution);
  }
  work.Free();
}

void ComputeOofLayout(TaffyTree* tree, NodeId node, LayoutOutput* output) {
  if (!output->hasInnerBox) return;
  NodeData* rec = tree->Get(node);
  if (!rec) return;
  Direction direction = rec->style->direction;
  OverflowXY overflow = rec->style->overflow;
  // The fixed bit is not set here, so fixed boxes travel on to the root; a static node claims
  // nothing and hands on the whole list.
  ContainingBlockClaims claims = rec->style->position != Position::Static ? kClaimAbsolute : 0;
  const InnerBox& box = output->innerBox;
  base::Vec<NodeId> claimed;
  OofCandidates unclaimed;
  RectEdges rect;
  PerformOofLayout(tree, node, static_cast<OofCandidates&&>(output->oofCandidates), {box.width, box.height},
                   {box.x, box.y}, direction, claims, overflow, &claimed, &unclaimed, &rect);
  // Emptied first so that a repeated layout replaces the list instead of adding to it.
  tree->ClearHoistedChildren(node);
  tree->AddHoistedChildren(node, claimed.els, claimed.len);
  claimed.Free();
  output->oofCandidates = static_cast<OofCandidates&&>(unclaimed);
  output->scrollableOverflow = UnionOverflow(output->scrollableOverflow, rect);
}

}  // namespace taffy
