// Laying out a whole tree from its root for a given available space: root margins, the known
// size of a block root, right-to-left and relative placement of the root, and the out-of-flow
// boxes that reach the root unclaimed. Writes unrounded layouts only; rounding is round.cpp's.
#include "vorn/layout/layout.h"
#include "vorn/layout/oof.h"

namespace taffy {

namespace {

// A definite space whose value is not a finite number is treated as unbounded (max-content).
AvailableSpace SanitizeSpace(AvailableSpace a) {
  if (a.IsDefinite() && IsUnset(FiniteOrUnset(a.value))) return AvailableSpace::MaxContent();
  return a;
}

AvailableSpace ShrinkBy(AvailableSpace a, float margins) {
  if (!a.IsDefinite()) return a;
  float v = a.value - margins;
  return AvailableSpace::Definite(v > 0 ? v : 0);
}

// Known dimensions of a block root: its min-max, clamped or available size, raised to its
// padding plus border. Other roots size themselves.
base::SizeF BlockRootKnownSize(const TaffyTree* tree, const Style& style, base::SizeF parent, SizeAvail avail) {
  if (style.display != Display::Block) return {Unset(), Unset()};
  RectEdges padding = style.padding.ResolveOrZero(parent.w, tree->calc);
  RectEdges border = style.border.ResolveOrZero(parent.w, tree->calc);
  base::SizeF pbSum{padding.left + padding.right + border.left + border.right,
                    padding.top + padding.bottom + border.top + border.bottom};
  StyledSizes st = ResolveNodeStyledSizes(style, parent, tree->calc, pbSum, true);
  float w = IsSet(st.minMaxSize.w) ? st.minMaxSize.w : IsSet(st.clampedSize.w) ? st.clampedSize.w : avail.width.Value();
  float h = IsSet(st.minMaxSize.h) ? st.minMaxSize.h : st.clampedSize.h;
  if (IsSet(w)) w = MaxF(w, pbSum.w);
  if (IsSet(h)) h = MaxF(h, pbSum.h);
  return {w, h};
}

float RelativeOffset(float start, float end, bool reversed) {
  if (reversed) return IsSet(end) ? -end : IsSet(start) ? start : 0;
  return IsSet(start) ? start : IsSet(end) ? -end : 0;
}

base::SizeF ScrollbarSize(const Style& style) {
  float w = StyleScrollbarWidth(style);
  return {style.overflow.y == Overflow::Scroll ? w : 0, style.overflow.x == Overflow::Scroll ? w : 0};
}

// Lays out an in-flow root and writes its unrounded layout; returns the output.
LayoutOutput LayoutInFlowRoot(TaffyTree* tree, NodeId root, const Style& style, float pw, float ph, SizeAvail avail,
                              bool* cacheHit) {
  RectEdges margin = style.margin.ResolveOrZero(pw, tree->calc);
  SizeAvail inner{ShrinkBy(avail.width, margin.left + margin.right),
                  ShrinkBy(avail.height, margin.top + margin.bottom)};
  LayoutInput input;
  input.runMode = RunMode::PerformLayout;
  input.sizingMode = SizingMode::InherentSize;
  input.axis = RequestedAxis::Both;
  input.knownDimensions = BlockRootKnownSize(tree, style, {pw, ph}, inner);
  input.definite = {true, true};
  input.parentSize = {pw, ph};
  input.availableSpace = inner;
  input.verticalMarginsAreCollapsible = {false, false};
  LayoutOutput probe;
  *cacheHit = tree->CacheGet(root, input, &probe);
  LayoutOutput out = tree->ComputeBlockChildLayout(root, input, nullptr);

  Layout layout;
  layout.padding = style.padding.ResolveOrZero(pw, tree->calc);
  layout.border = style.border.ResolveOrZero(pw, tree->calc);
  layout.margin = margin;
  layout.scrollbarSize = ScrollbarSize(style);
  bool rtl = style.direction == Direction::Rtl;
  layout.location.x = (rtl && IsSet(pw)) ? pw - out.size.w - margin.right : margin.left;
  layout.location.y = margin.top;
  if (style.position == Position::Relative) {
    RectEdges inset = style.inset.MaybeResolveZip({pw, ph}, tree->calc);
    layout.location.x += RelativeOffset(inset.left, inset.right, rtl);
    layout.location.y += RelativeOffset(inset.top, inset.bottom, false);
  }
  layout.order = 0;
  layout.size = out.size;
  layout.scrollableOverflow = out.scrollableOverflow;
  tree->SetUnroundedLayout(root, layout);
  return out;
}

// An absolutely or fixed positioned root in a definite space is placed as an out-of-flow box.
LayoutOutput LayoutOofRoot(TaffyTree* tree, NodeId root, const Style& style, float pw, float ph, bool* cacheHit) {
  OofCandidate c;
  c.node = root;
  c.position = (uint8_t)style.position;
  if (style.direction == Direction::Rtl) {
    c.xStaticStart = c.xStaticEnd = pw;
    c.xStatic.alignment = 2;  // end
  }
  OofBoxResult r = LayoutOofBox(tree, c, {pw, ph}, {0, 0}, style.direction, false, 0, OverflowXY(), cacheHit);
  LayoutOutput out = OutputFromSize(r.layout.size);
  out.oofCandidates = static_cast<OofCandidates&&>(r.candidates);
  return out;
}

// Candidates no descendant claimed are placed against the available space (or the root's own
// box inside its borders and scrollbar when that space is indefinite).
void PlaceRootCandidates(TaffyTree* tree, NodeId root, const Style& style, float pw, float ph, LayoutOutput* out,
                         bool cacheHit) {
  const Layout& l = tree->UnroundedLayout(root);
  base::SizeF cb{l.size.w - l.border.left - l.border.right - l.scrollbarSize.w,
                 l.size.h - l.border.top - l.border.bottom - l.scrollbarSize.h};
  base::PointF origin{l.border.left, l.border.top};
  if (IsSet(pw)) {
    float w = pw - l.scrollbarSize.w;
    cb.w = w > 0 ? w : 0;
    origin.x = -l.location.x;
  }
  if (IsSet(ph)) {
    float h = ph - l.scrollbarSize.h;
    cb.h = h > 0 ? h : 0;
    origin.y = -l.location.y;
  }
  base::Vec<NodeId> claimed;
  OofCandidates unclaimed;
  RectEdges rect;
  PerformOofLayout(tree, root, static_cast<OofCandidates&&>(out->oofCandidates), cb, origin, style.direction,
                   kClaimAbsolute | kClaimFixed, style.overflow, &claimed, &unclaimed, &rect);
  if (!cacheHit) tree->AddHoistedChildren(root, claimed.els, claimed.len);
  claimed.Free();
}

}  // namespace

void ComputeRootLayout(TaffyTree* tree, NodeId root, SizeAvail available) {
  tree->pass++;
  if (tree->changed.len > 0) tree->CheckChangedNodes();  // before the root's cache is probed
  NodeData* rec = tree->Get(root);
  if (!rec) return;
  Style style = *rec->style;  // a copy: layout may not change it, but records must not alias
  SizeAvail avail{SanitizeSpace(available.width), SanitizeSpace(available.height)};
  float pw = avail.width.Value();
  float ph = avail.height.Value();
  bool cacheHit = false;
  bool outOfFlow = style.position == Position::Absolute || style.position == Position::Fixed;
  LayoutOutput out = (outOfFlow && IsSet(pw) && IsSet(ph))
                         ? LayoutOofRoot(tree, root, style, pw, ph, &cacheHit)
                         : LayoutInFlowRoot(tree, root, style, pw, ph, avail, &cacheHit);
  if (out.oofCandidates.len > 0) PlaceRootCandidates(tree, root, style, pw, ph, &out, cacheHit);
}

void RoundLayout(TaffyTree* tree, NodeId root) { RoundLayoutInner(tree, root, 0, 0); }

static void ComputeWith(TaffyTree* tree, NodeId root, SizeAvail available, MeasureFunction fn, void* data) {
  tree->measureFn = fn;
  tree->measureData = data;
  tree->depth = 0;
  ComputeRootLayout(tree, root, available);
  if (tree->useRounding) RoundLayoutInner(tree, root, 0, 0);
  tree->measureFn = nullptr;
  tree->measureData = nullptr;
}

void TaffyTree::ComputeLayout(NodeId root, SizeAvail available) {
  ComputeWith(this, root, available, nullptr, nullptr);
}

void TaffyTree::ComputeLayoutWithMeasure(NodeId root, SizeAvail available, MeasureFunction fn, void* data) {
  ComputeWith(this, root, available, fn, data);
}

}  // namespace taffy
