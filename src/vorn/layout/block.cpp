// Block layout: block and flow-root containers in normal flow. This file owns the node side:
// whether the node starts a formatting context, its sizes, which of its margins collapse with
// its children, align-content, the output margins and the candidates of its out-of-flow
// children. The flow itself is block_flow.cpp, the per-child work block_items.cpp. Invariant:
// a node that starts a formatting context owns a fresh float context for exactly this call.
#include "vorn/layout/block_internal.h"
#include "vorn/layout/oof.h"

namespace taffy {

namespace {

using block::Item;
using block::Node;

bool IsStaticOrRelative(Position p) { return p == Position::Static || p == Position::Relative; }

// Has to agree with ResolveCollapsing, which derives `independent` from the same conditions. If
// the two differed, a node could keep its margins apart from its children yet still share its
// parent's floats.
bool StartsFormattingContext(const Style& s) {
  return IsScrollOverflow(s.overflow.x) || IsScrollOverflow(s.overflow.y) || s.alignContent.keyword != 0 ||
         (s.contain & 3) != 0;
}

// Percentages resolve against basis, for the vertical sides too. ComputeInner runs this again once
// the width is final, and must then refresh whatever was built on pbSum or the content insets.
void ResolvePaddingBorder(Node* n, float basis) {
  CalcResolver calc = n->tree->calc;
  n->padding = n->style->padding.ResolveOrZero(basis, calc);
  n->border = n->style->border.ResolveOrZero(basis, calc);
  n->pbSum = {n->padding.left + n->padding.right + n->border.left + n->border.right,
              n->padding.top + n->padding.bottom + n->border.top + n->border.bottom};
}

void ResolveGutters(Node* n) {
  const Style& s = *n->style;
  float w = StyleScrollbarWidth(s);
  // A vertical scrollbar takes up width, so overflow.y decides the side gutter, which moves to the
  // left in rtl. Overflow values other than Scroll reserve no space.
  float vertical = s.overflow.y == Overflow::Scroll ? w : 0;
  n->gutterLeft = n->rtl ? vertical : 0;
  n->gutterRight = n->rtl ? 0 : vertical;
  n->gutterBottom = s.overflow.x == Overflow::Scroll ? w : 0;
}

// Stores the distances from the float context's edges to this node's content box. Floats and the
// bands beside them are placed with these, so they must be current before LayOutChildren runs.
void WriteContentInsets(Node* n) {
  n->ctx->contentLeft = n->ctx->left + n->ContentLeft();
  n->ctx->contentRight = n->ctx->right + n->ContentRight();
}

float InnerHeight(const Node* n, float nodeHeight) {
  // An unset result means there is no height for children to resolve percentages against, which is
  // also the case when the height is set but not definite. Otherwise a height of 100 with 20 of
  // padding and border and a 15 gutter leaves 65.
  if (IsUnset(nodeHeight) || !n->input.definite.end) return Unset();
  return MaxF(0, nodeHeight - n->pbSum.h - n->gutterBottom);
}

// Which margins collapse with the children, and whether the node may collapse through.
void ResolveCollapsing(Node* n) {
  // Reads padding, border and nodeHeight, so ComputeInner must fill those in first.
  const Style& s = *n->style;
  bool staticOrRelative = IsStaticOrRelative(s.position);
  n->scrolls = IsScrollOverflow(s.overflow.x) || IsScrollOverflow(s.overflow.y);
  if (n->scrolls || s.alignContent.keyword != 0) {
    n->independent = true;
  } else {
    n->independent = (s.contain & 3) != 0;
    if (!n->independent) {
      const LineBool& m = n->input.verticalMarginsAreCollapsible;
      n->topCollapses = m.start && staticOrRelative && n->padding.top == 0 && n->border.top == 0;
      // A set height stops the bottom margins from meeting, since the last child's margin then
      // need not touch the node's lower edge.
      n->bottomCollapses =
          m.end && staticOrRelative && n->padding.bottom == 0 && n->border.bottom == 0 && IsUnset(n->nodeHeight);
    }
  }
  bool edges = n->padding.top > 0 || n->padding.bottom > 0 || n->border.top > 0 || n->border.bottom > 0;
  // This is permission only. SetOutputMargins additionally wants every in-flow child to have
  // collapsed through and a final height of zero.
  n->canCollapseThrough =
      s.display == Display::Block && !n->independent && !n->ctx->isRoot && staticOrRelative && !edges;
}

// Shifts every in-flow item by the align-content offset.
void ApplyAlignContent(const Node* n, base::Vec<Item>& items, block::FlowResult* r) {
  AlignContent a = n->style->alignContent;
  // Both heights include padding and border, so the difference is purely the room left over; it is
  // negative when the content overflows.
  float free = n->height - r->contentHeight;
  uint8_t k = a.keyword;
  bool distributed = k >= kAlignStretch && k <= kAlignSpaceAround;
  // The content moves as one piece, so distributing keywords turn into their single-item
  // equivalents. With height 200 and content 120, space-around acts as center and shifts by 40.
  // With content 240, space-around falls back to start and shifts by 0, while a plain center
  // without safe overflow shifts by -20.
  if (k == kAlignStretch || k == kAlignSpaceBetween) k = kAlignFlexStart;
  if (k == kAlignSpaceEvenly || k == kAlignSpaceAround) k = kAlignCenter;
  if ((distributed || a.overflow == 2) && free <= 0) k = kAlignStart;
  float offset = 0;
  if (k == kAlignCenter) offset = free * 0.5f;
  else if (k == kAlignEnd || k == kAlignFlexEnd) offset = free;
  if (offset == 0) return;
  for (Item& it : items) {
    // An absolute item has no location yet. Its static position moves instead, so that it stays
    // beside the siblings it followed.
    if (it.absolute) it.staticPosition.y += offset;
    else it.layout.location.y += offset;
  }
  if (IsSet(r->baseline)) r->baseline += offset;
}

// --- Out-of-flow candidates ---

AxisStaticPosition StaticX(const Node* n, const Item& it) {
  const Style& s = *it.style;
  AlignItems a = s.justifySelf.set ? s.justifySelf.value : n->style->justifyItems;
  uint8_t k = block::ResolveSelfKeyword(a.keyword, s.direction == n->style->direction);
  // The alignment codes are physical: 0 is left, 1 is centre and 2 is right, so start and end
  // trade places in rtl. The keyword tests match those PlaceX uses for in-flow items.
  uint8_t start = n->rtl ? 2 : 0, end = n->rtl ? 0 : 2;
  AxisStaticPosition p;
  p.alignment = k == 7 ? 1 : (k == 2 || k == 4) ? end : start;
  p.overflow = a.overflow;
  // With safe overflow, an item too large for its area falls back to the start edge instead of
  // spilling over it.
  p.safeAlignment = a.overflow == 2 ? start : p.alignment;
  return p;
}

AxisStaticPosition StaticY(const Item& it) {
  const Style& s = *it.style;
  // Unlike the horizontal axis, there is no container default to fall back on: without align-self
  // the keyword is 0. Direction plays no part, so start is always 0.
  AlignItems a = s.alignSelf.set ? s.alignSelf.value : AlignItems{0, 0};
  uint8_t k = block::ResolveSelfKeyword(a.keyword, true);
  AxisStaticPosition p;
  p.alignment = k == 7 ? 1 : (k == 2 || k == 4) ? 2 : 0;
  p.overflow = a.overflow;
  p.safeAlignment = a.overflow == 2 ? 0 : p.alignment;
  return p;
}

void BuildCandidates(const Node* n, const base::Vec<Item>& items, const OofCandidates& kept, OofCandidates* out) {
  for (const Item& it : items) {
    if (!it.absolute) {
      for (int32_t k = it.candidateStart; k < it.candidateStart + it.candidateCount; k++) {
        // Kept candidates are relative to the child and need its location added. That happens here
        // rather than during the flow because ApplyAlignContent may still move the child
        // afterwards.
        out->Append(kept[k].MovedBy(it.layout.location));
      }
      continue;
    }
    OofCandidate c;
    c.node = it.node;
    c.order = it.order;
    c.position = (uint8_t)it.style->position;
    // Horizontally the static area spans the content box, leaving room for justify-self to act.
    // Vertically it is a single line at the height the flow had reached.
    c.xStaticStart = n->ContentLeft();
    c.xStaticEnd = n->width - n->ContentRight();
    c.yStaticStart = c.yStaticEnd = it.staticPosition.y;
    c.xStatic = StaticX(n, it);
    c.yStatic = StaticY(it);
    out->Append(c);
  }
}

// Children with display none: zero layouts, subtrees cleared through the dispatcher.
void HideChildren(const Node* n) {
  NodeData* rec = n->tree->Get(n->id);
  if (!rec) return;
  for (int32_t i = 0; i < rec->children.len; i++) {
    NodeId child = rec->children[i];
    NodeData* c = n->tree->Get(child);
    if (c && c->style->display == Display::None) LayOutHiddenChild(n->tree, child, (uint32_t)i);
  }
}

RectEdges ItemsOverflow(const Node* n, const base::Vec<Item>& items) {
  RectEdges r;
  for (const Item& it : items) {
    // The flow gives absolute items a static position but no layout, so they contribute nothing
    // here.
    if (!it.layoutWritten) continue;
    const Layout& l = it.layout;
    r = UnionOverflow(r, ComputeScrollableOverflowContribution(l.location, l.size, l.scrollableOverflow,
                                                               it.style->overflow, it.style->contain, n->scrolls));
  }
  // Padding is added after the union so that it lies beyond the furthest item: items reaching down
  // to 300 with 10 of bottom padding give 310.
  if (n->scrolls) {
    r.right += n->rtl ? n->padding.left : n->padding.right;
    r.bottom += n->padding.bottom;
  }
  return r;
}

// --- The algorithm proper ---

CollapsibleMarginSet OwnMargin(const Node* n, bool top) {
  // Vertical margins given as percentages also resolve against the parent's width, as CSS
  // requires.
  RectEdges m = n->style->margin.ResolveOrZero(n->input.parentSize.w, n->tree->calc);
  return block::MarginAsSet(top ? m.top : m.bottom);
}

void SetOutputMargins(const Node* n, const block::FlowResult& r, LayoutOutput* out) {
  // When the top collapses, the set holds just what the children contributed. The parent's flow
  // absorbs this node's own margin into it afterwards.
  out->topMargin = n->topCollapses ? r.firstMargins : OwnMargin(n, true);
  float minH = n->minSize.h;
  // If min-height decides the height, the last child's margin no longer reaches the bottom edge.
  // With 60 of content and a minimum of 100, the node is 100 tall and reports its own bottom
  // margin. This needs n->height to be final.
  bool heldByMinimum = IsSet(minH) && minH > 0 && minH >= n->height;
  if (n->bottomCollapses && !heldByMinimum) {
    out->bottomMargin = r.lastAdvanceHadClearanceCollapse ? CollapsibleMarginSet{} : r.pending;
  } else {
    out->bottomMargin = OwnMargin(n, false);
  }
  out->marginsCanCollapseThrough = n->canCollapseThrough && r.allCollapsedThrough && n->height == 0;
}

void FinishPerformLayout(const Node* n, base::Vec<Item>& items, const OofCandidates& kept, LayoutOutput* out) {
  // Layouts are stored after the align-content shift; written during the flow, they would hold the
  // old positions.
  for (const Item& it : items) {
    if (it.layoutWritten) n->tree->SetUnroundedLayout(it.node, it.layout);
  }
  BuildCandidates(n, items, kept, &out->oofCandidates);
  HideChildren(n);
  out->scrollableOverflow = ItemsOverflow(n, items);
  out->hasInnerBox = true;
  // The padding box without scrollbar gutters, size first and then offset. A node 200 wide with
  // borders of 1 and a right gutter of 15 gets an inner width of 183.
  out->innerBox = {n->width - n->border.left - n->border.right - n->gutterLeft - n->gutterRight,
                   n->height - n->border.top - n->border.bottom - n->gutterBottom, n->gutterLeft + n->border.left,
                   n->border.top};
}

LayoutOutput ComputeInner(TaffyTree* tree, NodeId node, const LayoutInput& input, BlockContext* ctx) {
  NodeData* rec = tree->Get(node);
  if (!rec) return ZeroOutput();
  Node n;
  n.tree = tree;
  n.id = node;
  n.style = rec->style;
  n.input = input;
  n.ctx = ctx;
  n.rtl = rec->style->direction == Direction::Rtl;
  ResolvePaddingBorder(&n, input.parentSize.w);
  ResolveGutters(&n);
  WriteContentInsets(&n);
  StyledSizes st = ResolveNodeStyledSizes(*rec->style, input.parentSize, tree->calc, n.pbSum, true);
  n.minSize = st.minSize;
  n.maxSize = st.maxSize;
  base::SizeF known = input.knownDimensions;
  float nodeW = IsSet(known.w) ? known.w : st.clampedSize.w;
  n.nodeHeight = IsSet(known.h) ? known.h : st.clampedSize.h;
  float gutterW = n.gutterLeft + n.gutterRight;
  n.innerW = IsSet(nodeW) ? MaxF(0, nodeW - n.pbSum.w - gutterW) : Unset();
  n.innerH = InnerHeight(&n, n.nodeHeight);
  ResolveCollapsing(&n);

  base::Vec<Item> items;
  // This first build serves to measure: ContentWidth needs items when neither the caller nor the
  // style gives a width.
  block::BuildItems(&n, &items);
  float width = IsSet(nodeW) ? nodeW : block::ContentWidth(&n, items);
  // A size query can stop before the flow when the height is already known or just the width is
  // asked for; the 0 height then is a placeholder. Other queries need the flow to find the height.
  if (input.runMode == RunMode::ComputeSize) {
    if (IsSet(known.h)) return OutputFromSize({width, known.h});
    if (input.axis == RequestedAxis::Horizontal) return OutputFromSize({width, 0});
  }

  n.width = width;
  ResolvePaddingBorder(&n, width);
  WriteContentInsets(&n);
  n.innerW = MaxF(0, width - n.pbSum.w - gutterW);
  n.innerH = InnerHeight(&n, n.nodeHeight);
  // The float context has to know its width before any child is placed in it. Only the root sets
  // it, as nested nodes share the same floats.
  if (ctx->isRoot) ctx->floats->width = width;
  // A top edge that does not collapse separates the floats before this node from those inside it.
  // The earlier flags are saved once, so the parent's LayOutSameContext can take them back, and
  // then cleared for the children.
  if (!n.topCollapses) {
    if (!ctx->hasSavedPendingFloat) {
      ctx->savedPendingFloat[0] = ctx->pendingFloat[0];
      ctx->savedPendingFloat[1] = ctx->pendingFloat[1];
      ctx->hasSavedPendingFloat = true;
    }
    ctx->pendingFloat[0] = ctx->pendingFloat[1] = false;
  }
  block::BuildItems(&n, &items);  // sizes and margins against the final inner size

  OofCandidates kept;
  block::FlowResult r = block::LayOutChildren(&n, items, &kept);
  float height = IsSet(known.h) ? known.h : ClampF(r.contentHeight, n.minSize.h, n.maxSize.h);
  // A known or clamped height may be smaller than padding and border together; the box never
  // shrinks below them.
  n.height = MaxF(height, n.pbSum.h);
  // Must precede the baseline and item output below, which read the shifted values. The height has
  // to be settled by now, because the free space depends on it.
  if (rec->style->alignContent.keyword != 0) ApplyAlignContent(&n, items, &r);

  LayoutOutput out = OutputFromSize({n.width, n.height});
  SetOutputMargins(&n, r, &out);
  out.firstBaselines[0] = r.baseline;
  if (input.runMode == RunMode::PerformLayout) FinishPerformLayout(&n, items, kept, &out);
  return out;
}

}  // namespace

LayoutOutput ComputeBlockLayout(TaffyTree* tree, NodeId node, const LayoutInput& input, BlockContext* block) {
  const Style& s = tree->GetStyle(node);
  CalcResolver calc = tree->calc;
  RectEdges padding = s.padding.ResolveOrZero(input.parentSize.w, calc);
  RectEdges border = s.border.ResolveOrZero(input.parentSize.w, calc);
  base::SizeF pbSum{padding.left + padding.right + border.left + border.right,
                    padding.top + padding.bottom + border.top + border.bottom};
  bool useSize = input.sizingMode == SizingMode::InherentSize;
  StyledSizes st = ResolveNodeStyledSizes(s, input.parentSize, calc, pbSum, useSize);
  base::SizeF known = input.knownDimensions;
  if (IsUnset(known.w)) known.w = IsSet(st.minMaxSize.w) ? st.minMaxSize.w : st.clampedSize.w;
  if (IsUnset(known.h)) known.h = IsSet(st.minMaxSize.h) ? st.minMaxSize.h : st.clampedSize.h;
  // Sizes are border-box sizes, so one below padding plus border is raised: a width of 10 with 24
  // of both becomes 24.
  if (IsSet(known.w)) known.w = MaxF(known.w, pbSum.w);
  if (IsSet(known.h)) known.h = MaxF(known.h, pbSum.h);
  LayoutOutput out;
  // If the sizes alone answer the request, the children are not visited.
  if (ComputeSizeFromStyles(input, known, &out)) return out;
  LayoutInput in = input;
  in.knownDimensions = known;
  // A missing context also makes the node a root, as when LayOutOwnContext passes nullptr. The
  // floats live on this stack frame, so nothing may hold on to them after the call.
  if (StartsFormattingContext(s) || !block) {
    FloatContext floats;
    BlockContext root;
    root.floats = &floats;
    root.isRoot = true;
    out = ComputeInner(tree, node, in, &root);
  } else {
    out = ComputeInner(tree, node, in, block);
  }
  // This containment bit hides the baselines from the parent, so they are cleared after the layout
  // whichever branch ran.
  if (s.contain & 1) out.firstBaselines[0] = out.firstBaselines[1] = Unset();
  return out;
}

}  // namespace taffy
