// Hidden layout (display none and over-deep subtrees), leaf layout (a node without children,
// sized by its style and an optional content measure) and the styled-size helpers shared with
// block layout. Invariants: hidden layout leaves every node of the subtree with a cleared cache
// and a zero unrounded layout; a leaf is never smaller than its padding plus border.
#include "vorn/layout/layout.h"

namespace taffy {

// A ratio of zero or below describes no box: a side derived from it would be infinite or negative.
float StyleAspectRatio(const Style& style) {
  float ratio = FiniteOrUnset(style.aspectRatio);
  return IsSet(ratio) && ratio > 0 ? ratio : Unset();
}

float StyleScrollbarWidth(const Style& style) { return UnsetToZero(FiniteOrUnset(style.scrollbarWidth)); }

// --- Hidden layout ---

static void HideOne(NodeData* rec) {
  rec->ClearCaches();
  rec->unroundedLayout = Layout();
}

// Walks the subtree with an explicit stack rather than through the dispatcher, so a subtree
// that is hidden because it is too deep cannot overflow the call stack. The visit budget (one
// per slot) ends the walk on a child list that a careless caller made cyclic.
LayoutOutput ComputeHiddenLayout(TaffyTree* tree, NodeId node) {
  NodeData* rec = tree->Get(node);
  if (!rec) return ZeroOutput();
  HideOne(rec);
  if (rec->children.len == 0) return ZeroOutput();
  base::Vec<NodeId> stack;
  stack = rec->children;
  int32_t budget = tree->nodes.len;
  while (stack.len > 0 && budget-- > 0) {
    NodeId id = stack[stack.len - 1];
    stack.RemoveAt(stack.len - 1);
    NodeData* child = tree->Get(id);
    if (!child) continue;
    HideOne(child);
    for (int32_t i = child->children.len - 1; i >= 0; i--) stack.Append(child->children[i]);
  }
  stack.Free();
  return ZeroOutput();
}

// The hidden layout clears the child's own layout too, so the order is written after it.
void LayOutHiddenChild(TaffyTree* tree, NodeId child, uint32_t order) {
  LayoutInput in;
  in.availableSpace = {AvailableSpace::MaxContent(), AvailableSpace::MaxContent()};
  tree->ComputeChildLayout(child, in);
  Layout zero;
  zero.order = order;
  tree->SetUnroundedLayout(child, zero);
}

// --- Styled sizes ---

// Resolves one size pair, completes a single missing axis from the aspect ratio, then adds the
// padding-plus-border sums (content-box sizing) to the axes that are set.
static base::SizeF ResolveSizePair(const SizeDim& dim, base::SizeF parent, CalcResolver calc, float ratio,
                                   base::SizeF sums) {
  base::SizeF s = dim.MaybeResolve(parent, calc);
  if (IsSet(ratio)) {
    if (IsSet(s.h) && IsUnset(s.w)) s.w = FiniteOrUnset(ratio * s.h);
    else if (IsSet(s.w) && IsUnset(s.h)) s.h = FiniteOrUnset(s.w / ratio);
  }
  if (IsSet(s.w)) s.w += sums.w;
  if (IsSet(s.h)) s.h += sums.h;
  return s;
}

static float MinMaxAxis(float min, float max) { return (IsSet(min) && IsSet(max) && max <= min) ? min : Unset(); }

StyledSizes ResolveNodeStyledSizes(const Style& style, base::SizeF parentSize, CalcResolver calc,
                                   base::SizeF paddingBorderSums, bool useSize) {
  base::SizeF sums = style.boxSizing == BoxSizing::ContentBox ? paddingBorderSums : base::SizeF{0, 0};
  float ratio = StyleAspectRatio(style);
  StyledSizes out;
  out.minSize = ResolveSizePair(style.minSize, parentSize, calc, ratio, sums);
  out.maxSize = ResolveSizePair(style.maxSize, parentSize, calc, ratio, sums);
  out.size = useSize ? ResolveSizePair(style.size, parentSize, calc, ratio, sums) : base::SizeF{Unset(), Unset()};
  out.clampedSize = {ClampF(out.size.w, out.minSize.w, out.maxSize.w),
                     ClampF(out.size.h, out.minSize.h, out.maxSize.h)};
  out.minMaxSize = {MinMaxAxis(out.minSize.w, out.maxSize.w), MinMaxAxis(out.minSize.h, out.maxSize.h)};
  return out;
}

bool ComputeSizeFromStyles(const LayoutInput& input, base::SizeF size, LayoutOutput* out) {
  if (input.runMode != RunMode::ComputeSize) return false;
  if (IsSet(size.w) && IsSet(size.h)) {
    *out = OutputFromSize(size);
    return true;
  }
  if (IsSet(size.w) && input.axis == RequestedAxis::Horizontal) {
    *out = OutputFromSize({size.w, 0});
    return true;
  }
  return false;
}

// --- Leaf layout ---

namespace {

// What leaf layout derives from the style before measuring.
struct LeafBox {
  RectEdges pb;  // padding + border per side
  RectEdges padding;
  base::SizeF pbSum;
  base::SizeF nodeSize, minSize, maxSize;
  float ratio;
  base::SizeF insetSum;  // content-box inset per axis, gutters included
  bool preventsCollapse;
};

bool PreventsCollapseThrough(const Style& s, const RectEdges& padding, const RectEdges& border, float nodeHeight,
                             float minHeight) {
  bool mayCollapse = s.display == Display::Block && !IsScrollOverflow(s.overflow.x) &&
                     !IsScrollOverflow(s.overflow.y) &&
                     (s.position == Position::Static || s.position == Position::Relative) && (s.contain & 3) == 0 &&
                     padding.top <= 0 && padding.bottom <= 0 && border.top <= 0 && border.bottom <= 0 &&
                     (IsUnset(nodeHeight) || nodeHeight <= 0) && (IsUnset(minHeight) || minHeight <= 0);
  return !mayCollapse;
}

LeafBox ResolveLeafBox(const LayoutInput& input, const Style& style, CalcResolver calc) {
  LeafBox b;
  float pw = input.parentSize.w;
  b.padding = style.padding.ResolveOrZero(pw, calc);
  RectEdges border = style.border.ResolveOrZero(pw, calc);
  b.pb = {b.padding.left + border.left, b.padding.right + border.right, b.padding.top + border.top,
          b.padding.bottom + border.bottom};
  b.pbSum = {b.pb.left + b.pb.right, b.pb.top + b.pb.bottom};
  if (input.sizingMode == SizingMode::ContentSize) {
    b.nodeSize = input.knownDimensions;
    b.minSize = b.maxSize = {Unset(), Unset()};
    b.ratio = Unset();
  } else {
    StyledSizes st = ResolveNodeStyledSizes(style, input.parentSize, calc, b.pbSum, true);
    b.nodeSize = {IsSet(input.knownDimensions.w) ? input.knownDimensions.w : st.size.w,
                  IsSet(input.knownDimensions.h) ? input.knownDimensions.h : st.size.h};
    b.minSize = st.minSize;
    b.maxSize = st.maxSize;
    b.ratio = StyleAspectRatio(style);
  }
  float gutter = StyleScrollbarWidth(style);
  float rightGutter = style.overflow.y == Overflow::Scroll ? gutter : 0;
  float bottomGutter = style.overflow.x == Overflow::Scroll ? gutter : 0;
  b.insetSum = {b.pbSum.w + rightGutter, b.pbSum.h + bottomGutter};
  b.preventsCollapse = PreventsCollapseThrough(style, b.padding, border, b.nodeSize.h, b.minSize.h);
  return b;
}

AvailableSpace MeasureSpace(float nodeSize, float known, AvailableSpace avail, float min, float max, float inset) {
  if (IsSet(nodeSize)) avail = AvailableSpace::Definite(nodeSize);
  else if (IsSet(known)) avail = AvailableSpace::Definite(known);
  if (avail.IsDefinite()) avail.value = ClampF(avail.value, min, max) - inset;
  return avail;
}

// A measure function works in the content box (a text wraps at the width it is given), so a
// known border-box size reaches it less padding, border and gutters. Only compute-size runs pass
// a known size: a perform-layout run measures against the available space alone.
base::SizeF MeasureKnownSize(const LayoutInput& input, base::SizeF insetSum) {
  if (input.runMode != RunMode::ComputeSize) return {Unset(), Unset()};
  base::SizeF k = input.knownDimensions;
  return {IsSet(k.w) ? MaxF(k.w - insetSum.w, 0) : Unset(), IsSet(k.h) ? MaxF(k.h - insetSum.h, 0) : Unset()};
}

}  // namespace

LayoutOutput ComputeLeafLayout(const LayoutInput& input, const Style& style, CalcResolver calc,
                               LeafMeasureFunction measure, void* context) {
  LeafBox b = ResolveLeafBox(input, style, calc);
  if (input.runMode == RunMode::ComputeSize && b.preventsCollapse && IsSet(b.nodeSize.w) && IsSet(b.nodeSize.h)) {
    return OutputFromSize({MaxF(ClampF(b.nodeSize.w, b.minSize.w, b.maxSize.w), b.pbSum.w),
                           MaxF(ClampF(b.nodeSize.h, b.minSize.h, b.maxSize.h), b.pbSum.h)});
  }
  base::SizeF content{0, 0};
  if (measure) {
    SizeAvail avail{MeasureSpace(b.nodeSize.w, input.knownDimensions.w, input.availableSpace.width, b.minSize.w,
                                 b.maxSize.w, b.insetSum.w),
                    MeasureSpace(b.nodeSize.h, input.knownDimensions.h, input.availableSpace.height, b.minSize.h,
                                 b.maxSize.h, b.insetSum.h)};
    content = measure(MeasureKnownSize(input, b.insetSum), avail, context);
    content.w = UnsetToZero(FiniteOrUnset(content.w));
    content.h = UnsetToZero(FiniteOrUnset(content.h));
  }
  base::SizeF size;
  size.w = IsSet(input.knownDimensions.w) ? input.knownDimensions.w
           : IsSet(b.nodeSize.w)          ? b.nodeSize.w
                                          : content.w + b.insetSum.w;
  size.h = IsSet(input.knownDimensions.h) ? input.knownDimensions.h
           : IsSet(b.nodeSize.h)          ? b.nodeSize.h
                                          : content.h + b.insetSum.h;
  size.w = ClampF(size.w, b.minSize.w, b.maxSize.w);
  size.h = ClampF(size.h, b.minSize.h, b.maxSize.h);
  if (IsSet(b.ratio)) size.h = MaxF(size.h, FiniteOrUnset(size.w / b.ratio));
  size.w = MaxF(size.w, b.pbSum.w);
  size.h = MaxF(size.h, b.pbSum.h);

  bool scrolls = IsScrollOverflow(style.overflow.x) || IsScrollOverflow(style.overflow.y);
  bool rtl = style.direction == Direction::Rtl;
  float startPad = rtl ? b.padding.right : b.padding.left;
  float endPad = rtl ? b.padding.left : b.padding.right;
  LayoutOutput out = OutputFromSize(size);
  out.scrollableOverflow.right = content.w + startPad + (scrolls ? endPad : 0);
  out.scrollableOverflow.bottom = b.padding.top + content.h + (scrolls ? b.padding.bottom : 0);
  out.marginsCanCollapseThrough = !b.preventsCollapse && size.h == 0 && content.h == 0;
  return out;
}

}  // namespace taffy
