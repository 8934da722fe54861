// Out-of-flow placement: claiming candidates, the hoisted-children bookkeeping and the
// scrollable-overflow contribution shared with the in-flow algorithms. Box placement itself
// (LayoutOofBox) is for now a reduced form: insets, margins (auto as 0), styled, stretched or
// measured sizes and the static position; auto-margin centring, self-alignment, sizing keywords
// and grid areas come with the full out-of-flow algorithm.
#include "vorn/layout/oof.h"

#include "vorn/layout/layout.h"

namespace taffy {

RectEdges UnionOverflow(RectEdges a, RectEdges b) {
  return {a.left < b.left ? a.left : b.left, a.right > b.right ? a.right : b.right,
          a.top < b.top ? a.top : b.top, a.bottom > b.bottom ? a.bottom : b.bottom};
}

RectEdges ComputeScrollableOverflowContribution(base::PointF location, base::SizeF size,
                                                RectEdges childRect, OverflowXY childOverflow,
                                                Contain childContain, bool containerScrolls) {
  bool scrollContainer = IsScrollOverflow(childOverflow.x) || IsScrollOverflow(childOverflow.y);
  bool mayPropagate = !scrollContainer && (childContain & 3) == 0;
  bool propX = mayPropagate && childOverflow.x == Overflow::Visible;
  bool propY = mayPropagate && childOverflow.y == Overflow::Visible;
  float extentX = propX ? MaxF(size.w, childRect.right) : size.w;
  float extentY = propY ? MaxF(size.h, childRect.bottom) : size.h;
  if (!(extentX > 0) || !(extentY > 0)) return RectEdges();
  RectEdges r;
  r.left = location.x + (propX ? MinF(childRect.left, 0) : 0);
  r.right = location.x + extentX;
  r.top = location.y + (propY ? MinF(childRect.top, 0) : 0);
  r.bottom = location.y + extentY;
  if (containerScrolls && (r.right <= 0 || r.bottom <= 0)) return RectEdges();
  return r;
}

static bool Claims(const OofCandidate& c, ContainingBlockClaims claims) {
  if (c.position == (uint8_t)Position::Fixed) return (claims & kClaimFixed) != 0;
  return (claims & kClaimAbsolute) != 0;
}

void PerformOofLayout(TaffyTree* tree, NodeId node, OofCandidates candidates,
                      base::SizeF cbSize, base::PointF cbOrigin, Direction direction,
                      ContainingBlockClaims claims, OverflowXY overflow, base::Vec<NodeId>* claimed,
                      OofCandidates* unclaimed, RectEdges* overflowRect) {
  *overflowRect = RectEdges();
  base::Vec<OofCandidate> work;
  for (int32_t i = 0; i < candidates.len; i++) {
    const OofCandidate& c = candidates[i];
    if (Claims(c, claims)) work.Append(c);
    else unclaimed->Append(c);
  }
  for (int32_t i = 0; i < work.len; i++) {
    OofCandidate c = work[i];
    claimed->Append(c.node);
    OofBoxResult r =
        LayoutOofBox(tree, c, cbSize, cbOrigin, direction, true, node, overflow, nullptr);
    for (int32_t k = 0; k < r.candidates.len; k++) {
      OofCandidate inner = r.candidates[k];
      inner.xStaticStart += r.layout.location.x;
      inner.xStaticEnd += r.layout.location.x;
      inner.yStaticStart += r.layout.location.y;
      inner.yStaticEnd += r.layout.location.y;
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
  Direction direction = rec->style.direction;
  OverflowXY overflow = rec->style.overflow;
  ContainingBlockClaims claims = rec->style.position != Position::Static ? kClaimAbsolute : 0;
  const InnerBox& box = output->innerBox;
  base::Vec<NodeId> claimed;
  OofCandidates unclaimed;
  RectEdges rect;
  PerformOofLayout(tree, node, static_cast<OofCandidates&&>(output->oofCandidates),
                   {box.width, box.height}, {box.x, box.y}, direction, claims, overflow,
                   &claimed, &unclaimed, &rect);
  tree->ClearHoistedChildren(node);
  tree->AddHoistedChildren(node, claimed.els, claimed.len);
  claimed.Free();
  output->oofCandidates = static_cast<OofCandidates&&>(unclaimed);
  output->scrollableOverflow = UnionOverflow(output->scrollableOverflow, rect);
}

// --- Placing one box (reduced form) ---

namespace {

// Available size of one axis between the set insets, less the set margins, floored at 0.
float AxisSpace(float cb, float startInset, float endInset, float m0, float m1) {
  float v = cb - UnsetToZero(startInset) - UnsetToZero(endInset) - UnsetToZero(m0) -
            UnsetToZero(m1);
  return v > 0 ? v : 0;
}

// Start inset, else end inset, else the static position by its alignment code.
float AxisPosition(float cb, float startInset, float endInset, float size, float m0, float m1,
                   float staticStart, float staticEnd, uint8_t code) {
  float outer = size + m0 + m1;
  if (IsSet(startInset)) return startInset + m0;
  if (IsSet(endInset)) return cb - endInset - size - m1;
  if (code == 1) return m0 + (staticStart + staticEnd - outer) * 0.5f;
  if (code == 2) return m0 + staticEnd - outer;
  return m0 + staticStart;
}

}  // namespace

OofBoxResult LayoutOofBox(TaffyTree* tree, const OofCandidate& c, base::SizeF cb,
                          base::PointF origin, Direction direction, bool useGridArea,
                          NodeId container, OverflowXY containerOverflow, bool* cached) {
  OofBoxResult r;
  if (cached) *cached = false;
  NodeData* rec = tree->Get(c.node);
  if (!rec) return r;
  const Style style = rec->style;
  CalcResolver calc = tree->calc;
  RectEdges margin = style.margin.ResolveOrZero(cb.w, calc);
  RectEdges padding = style.padding.ResolveOrZero(cb.w, calc);
  RectEdges border = style.border.ResolveOrZero(cb.w, calc);
  RectEdges inset = style.inset.MaybeResolveZip(cb, calc);
  base::SizeF pbSum{padding.left + padding.right + border.left + border.right,
                    padding.top + padding.bottom + border.top + border.bottom};
  StyledSizes st = ResolveNodeStyledSizes(style, cb, calc, pbSum, true);
  base::SizeF min{MaxF(st.minSize.w, pbSum.w), MaxF(st.minSize.h, pbSum.h)};
  base::SizeF size{ClampF(st.size.w, min.w, st.maxSize.w), ClampF(st.size.h, min.h, st.maxSize.h)};
  SizeAvail avail{
      AvailableSpace::Definite(AxisSpace(cb.w, inset.left, inset.right, margin.left, margin.right)),
      AvailableSpace::Definite(AxisSpace(cb.h, inset.top, inset.bottom, margin.top, margin.bottom))};
  bool replaced = style.itemIsReplaced || style.itemIsTable;
  if (IsUnset(size.w) && IsSet(inset.left) && IsSet(inset.right) && !replaced) {
    size.w = ClampF(avail.width.value, min.w, st.maxSize.w);
  }
  if (IsUnset(size.h) && IsSet(inset.top) && IsSet(inset.bottom) && !replaced) {
    size.h = ClampF(avail.height.value, min.h, st.maxSize.h);
  }
  if (IsUnset(size.w) || IsUnset(size.h)) {
    base::SizeF m = tree->MeasureChildSizeBoth(c.node, size, cb, avail, SizingMode::InherentSize,
                                               LineBool{false, false});
    if (IsUnset(size.w)) size.w = ClampF(m.w, min.w, st.maxSize.w);
    if (IsUnset(size.h)) size.h = ClampF(m.h, min.h, st.maxSize.h);
  }
  LayoutInput input;
  input.knownDimensions = size;
  input.parentSize = cb;
  input.availableSpace = avail;
  input.verticalMarginsAreCollapsible = {false, false};
  if (cached) {
    LayoutOutput probe;
    *cached = tree->CacheGet(c.node, input, &probe);
  }
  LayoutOutput out = tree->ComputeChildLayout(c.node, input);

  Layout& l = r.layout;
  l.order = c.order;
  l.size = out.size;
  l.location.x = origin.x + AxisPosition(cb.w, inset.left, inset.right, out.size.w, margin.left,
                                         margin.right, c.xStaticStart, c.xStaticEnd,
                                         c.xStatic.alignment);
  l.location.y = origin.y + AxisPosition(cb.h, inset.top, inset.bottom, out.size.h, margin.top,
                                         margin.bottom, c.yStaticStart, c.yStaticEnd,
                                         c.yStatic.alignment);
  l.scrollableOverflow = out.scrollableOverflow;
  float gutter = StyleScrollbarWidth(style);
  l.scrollbarSize = {style.overflow.y == Overflow::Scroll ? gutter : 0,
                     style.overflow.x == Overflow::Scroll ? gutter : 0};
  l.border = border;
  l.padding = padding;
  l.margin = margin;
  tree->SetUnroundedLayout(c.node, l);

  bool scrolls = IsScrollOverflow(containerOverflow.x) || IsScrollOverflow(containerOverflow.y);
  base::PointF rel{l.location.x - origin.x, l.location.y - origin.y};
  if (direction == Direction::Rtl) rel.x = cb.w - rel.x - l.size.w;
  r.contribution = ComputeScrollableOverflowContribution(rel, l.size, l.scrollableOverflow,
                                                         style.overflow, style.contain, scrolls);
  r.candidates = static_cast<OofCandidates&&>(out.oofCandidates);
  return r;
}

}  // namespace taffy
