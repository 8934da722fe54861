// Flexbox layout, first half: the container's preliminary size and constants, the flex items
// with their base and hypothetical main sizes, line breaking, the container's main size, the
// resolution of flexible lengths and the hypothetical cross sizes (steps 1 to 9). The second
// half is flex_place.cpp. Invariants: every unset value is tested with IsSet before arithmetic;
// item and line vectors live for one call; children are reached only through the dispatcher.
#include "vorn/layout/flex.h"

#include <math.h>

#include "vorn/layout/sizing_keyword.h"

namespace taffy {

namespace {

// --- Child measurements ---

float MeasureItem(FlexState& st, NodeId child, int axis, base::SizeF known, SizeAvail avail, LineBool definite) {
  LayoutInput in;
  in.runMode = RunMode::ComputeSize;
  // Content sizing leaves the item's own size and limits out of the question; the callers clamp
  // the answer themselves where the step calls for it, and BaseSize must not clamp at all.
  in.sizingMode = SizingMode::ContentSize;
  in.axis = axis == 0 ? RequestedAxis::Horizontal : RequestedAxis::Vertical;
  in.knownDimensions = known;
  in.definite = definite;
  in.parentSize = st.k.nodeInner;
  in.availableSpace = avail;
  // Margins of flex items never collapse with those of their contents.
  in.verticalMarginsAreCollapsible = {false, false};
  // Only the asked axis may be read: a compute-size run for one axis can leave the other at 0, as
  // ComputeFlexboxLayout does when it stops after the main size.
  return AxisOf(st.tree->ComputeChildLayout(child, in).size, axis);
}

// Turns a main/cross pair into width/height. With main 1 (a column) the main value becomes the
// height, so callers can work in flex axes throughout.
SizeAvail AvailFor(int main, AvailableSpace mainSpace, AvailableSpace crossSpace) {
  return main == 0 ? SizeAvail{mainSpace, crossSpace} : SizeAvail{crossSpace, mainSpace};
}

base::SizeF KnownFor(int main, float mainSize, float crossSize) {
  return main == 0 ? base::SizeF{mainSize, crossSize} : base::SizeF{crossSize, mainSize};
}

// --- Steps 1 and 2: preliminary size and constants ---

void BuildConstants(FlexState& st) {
  // Reads k.padding, k.border and k.nodeOuter, so PreliminarySize has to run first. Everything
  // after this step works from the constants set here.
  const Style& s = st.style;
  const LayoutInput& in = st.input;
  CalcResolver calc = st.tree->calc;
  AlgoConstants& k = st.k;
  k.direction = s.direction;
  uint8_t fd = (uint8_t)s.flexDirection;
  // Masking bit 1 leaves 0 for directions 0 and 2, the rows; masking bit 0 leaves 2 for directions
  // 2 and 3, the reversed ones. Direction 3 is thus a reversed column.
  k.isRow = (fd & ~2u) == 0;
  k.isReversed = (fd & ~1u) == 2;
  uint8_t fw = (uint8_t)s.flexWrap;
  k.isWrap = fw != 0;
  // Wrap values 2 and 4 reverse the cross order, 3 and 4 balance the lines; 4 does both, and 0
  // alone means a single line.
  k.isWrapReverse = fw == 2 || fw == 4;
  k.isBalanced = fw == 3 || fw == 4;
  k.m = k.isRow ? 0 : 1;
  k.c = 1 - k.m;
  // Zero marks a container that cannot wrap; a wrapping one counts at least 1, so the division by
  // lineCountF in OfferedCrossSpace, made from 2 lines up, never meets zero.
  k.lineCount = k.isWrap ? (s.lineCount > 1 ? s.lineCount : 1) : 0;
  k.lineCountF = (float)k.lineCount;
  k.lineCountMinus1 = k.lineCount > 0 ? (float)(k.lineCount - 1) : 0;
  float sw = StyleScrollbarWidth(s);
  // The axes cross over: a box scrolling vertically has its bar at the side, which costs width,
  // and one scrolling horizontally loses height.
  k.gutter = {s.overflow.y == Overflow::Scroll ? sw : 0, s.overflow.x == Overflow::Scroll ? sw : 0};
  bool rtl = s.direction == Direction::Rtl;
  // The side bar sits on the left in right-to-left containers and on the right otherwise, so the
  // gutter is added to exactly one of the two edges.
  k.inset = {k.padding.left + k.border.left + (rtl ? k.gutter.w : 0),
             k.padding.right + k.border.right + (rtl ? 0 : k.gutter.w), k.padding.top + k.border.top,
             k.padding.bottom + k.border.bottom + k.gutter.h};
  for (int a = 0; a < 2; a++) {
    float outer = AxisOf(k.nodeOuter, a);
    // The inner size stays unset while the outer one is, so percentages of it stay unresolved. An
    // outer width of 100 with 10 of inset on each side gives 80.
    AxisOf(k.nodeInner, a) = IsSet(outer) ? Floor0(outer - SumOf(k.inset, a)) : Unset();
    bool known = IsSet(AxisOf(in.knownDimensions, a));
    // A size the parent handed down but flagged as not definite is imposed: the box takes it, yet
    // it does not count as definite, so percentages of the items' main sizes and bases are not
    // resolved against it.
    k.imposed[a] = known && !(a == 0 ? in.definite.start : in.definite.end);
    k.definiteSize[a] = IsSet(outer) && !k.imposed[a];
  }
  // The main gap resolved here serves line breaking and the container's own sizing;
  // ComputeFlexboxLayout resolves it again once the inner main size is known.
  k.gap = s.gap.ResolveOrZero(k.nodeInner, calc);
  k.alignItems = s.alignItems;
  k.alignContent = s.alignContent;
  k.justifyContent = s.justifyContent;
  k.isScrollContainer = IsScrollOverflow(s.overflow.x) || IsScrollOverflow(s.overflow.y);
}

// Step 1; true when a compute-size run can be answered from the styles alone.
bool PreliminarySize(FlexState& st, LayoutOutput* early) {
  const Style& s = st.style;
  const LayoutInput& in = st.input;
  CalcResolver calc = st.tree->calc;
  AlgoConstants& k = st.k;
  // Percentages of padding and border refer to the parent's width on all four sides, top and
  // bottom included.
  k.padding = s.padding.ResolveOrZero(in.parentSize.w, calc);
  k.border = s.border.ResolveOrZero(in.parentSize.w, calc);
  base::SizeF pbSum{k.padding.left + k.padding.right + k.border.left + k.border.right,
                    k.padding.top + k.padding.bottom + k.border.top + k.border.bottom};
  StyledSizes ss = ResolveNodeStyledSizes(s, in.parentSize, calc, pbSum, in.sizingMode == SizingMode::InherentSize);
  k.minSize = ss.minSize;
  k.maxSize = ss.maxSize;
  for (int a = 0; a < 2; a++) {
    // A size fixed by the minimum and maximum together goes before the clamped preferred size, and
    // either is raised to padding plus border. A known dimension from the parent then replaces the
    // result without that floor.
    float v = IsSet(AxisOf(ss.minMaxSize, a)) ? AxisOf(ss.minMaxSize, a) : AxisOf(ss.clampedSize, a);
    if (IsSet(v)) v = MaxF(v, AxisOf(pbSum, a));
    float known = AxisOf(in.knownDimensions, a);
    AxisOf(k.nodeOuter, a) = IsSet(known) ? known : v;
  }
  return ComputeSizeFromStyles(in, k.nodeOuter, early);
}

// --- Step 3: items ---

float RelativeAxis(float start, float end, bool reversed) {
  // With both edges set the start edge wins, or the end edge when reversed: left 10 and right 20
  // move the box by 10 in a left-to-right container and by -20 in a right-to-left one. An end edge
  // counts negative because it pushes away from that side.
  if (reversed) return IsSet(end) ? -end : IsSet(start) ? start : 0;
  return IsSet(start) ? start : IsSet(end) ? -end : 0;
}

// Resolves an item's box values once, against the container's inner size, so the later steps read
// plain floats. Margins, padding and border take the inner width as their base for the vertical
// sides too.
void InitItemBox(FlexState& st, FlexItem& it, const Style& cs) {
  const AlgoConstants& k = st.k;
  CalcResolver calc = st.tree->calc;
  float innerW = k.nodeInner.w;
  it.padding = cs.padding.ResolveOrZero(innerW, calc);
  it.border = cs.border.ResolveOrZero(innerW, calc);
  it.pb[0] = it.padding.left + it.padding.right + it.border.left + it.border.right;
  it.pb[1] = it.padding.top + it.padding.bottom + it.border.top + it.border.bottom;
  base::SizeF basis = k.nodeInner;
  // Percentages of an imposed main size must not resolve, so the base is unset in that axis only;
  // the cross axis keeps its own.
  if (k.imposed[k.m]) AxisOf(basis, k.m) = Unset();
  StyledSizes ss = ResolveNodeStyledSizes(cs, basis, calc, {it.pb[0], it.pb[1]}, true);
  for (int a = 0; a < 2; a++) {
    it.size[a] = AxisOf(ss.size, a);
    it.minSize[a] = AxisOf(ss.minSize, a);
    it.maxSize[a] = AxisOf(ss.maxSize, a);
  }
  // The unresolved lengths are kept beside the floats because the later steps still need to tell
  // auto, stretch and the content keywords apart, which an unset float cannot do.
  it.rawSize[0] = cs.size.width;
  it.rawSize[1] = cs.size.height;
  it.rawBasis = cs.flexBasis;
  it.margin = cs.margin.ResolveOrZero(innerW, calc);
  // Order is left, right, top, bottom. An auto margin counts as zero in it.margin, so these flags
  // are the only record that it was auto.
  it.marginAuto[0] = cs.margin.left.IsAuto();
  it.marginAuto[1] = cs.margin.right.IsAuto();
  it.marginAuto[2] = cs.margin.top.IsAuto();
  it.marginAuto[3] = cs.margin.bottom.IsAuto();
  if (cs.position == Position::Relative) {
    RectEdges ins = cs.inset.MaybeResolveZip(k.nodeInner, calc);
    // Only the horizontal axis follows the container's direction; top always wins over bottom.
    it.relOffset[0] = RelativeAxis(ins.left, ins.right, k.direction == Direction::Rtl);
    it.relOffset[1] = RelativeAxis(ins.top, ins.bottom, false);
  }
}

// Builds the item list in child order, leaving out hidden and out-of-flow children, which take no
// part in lines or sizes.
void CollectItems(FlexState& st) {
  int count = st.tree->ChildCount(st.node);
  st.items.Reserve(count);
  for (int i = 0; i < count; i++) {
    NodeId child = st.tree->ChildAtIndex(st.node, i);
    const Style& cs = st.tree->GetStyle(child);
    if (cs.display == Display::None || cs.position == Position::Absolute || cs.position == Position::Fixed) {
      continue;
    }
    FlexItem it;
    it.node = child;
    // The index counts the skipped children as well: with a hidden first child, the first item has
    // order 1.
    it.order = (uint32_t)i;
    InitItemBox(st, it, cs);
    it.aspectRatio = StyleAspectRatio(cs);
    it.alignSelf = ResolveAlignSelf(st.k, cs);
    it.overflow = cs.overflow;
    it.contain = cs.contain;
    it.direction = cs.direction;
    it.scrollbarWidth = StyleScrollbarWidth(cs);
    // A factor that is not finite becomes 0; let through, it would spoil the sums every other item
    // of the line is divided by.
    it.flexShrink = UnsetToZero(FiniteOrUnset(cs.flexShrink));
    it.flexGrow = UnsetToZero(FiniteOrUnset(cs.flexGrow));
    st.items.Append(it);
  }
}

// --- Step 4: available space ---

// A wrapping column asked for its min-content width offers its items the widest of their
// min-content widths instead of min-content itself: offered min-content, a wrapping text turns
// into a tall word column, the column breaks into a line per item and the container claims the
// sum of its items' widths, where one line as wide as its widest item holds them all.
void ColumnWrapMinContentCross(FlexState& st) {
  AlgoConstants& k = st.k;
  // Works on the width of a column, its cross axis, and only while that width is still the
  // min-content constraint; a width already fixed by the styles is left alone.
  if (k.isRow || !k.isWrap || k.available.width.kind != AvailableKind::MinContent) return;
  float widest = 0;
  for (const FlexItem& it : st.items) {
    // An item with a width of its own is not measured, which spares a run through its subtree.
    float w = ClampF(it.size[0], it.minSize[0], it.maxSize[0]);
    if (IsUnset(w)) {
      w = MeasureItem(st, it.node, 0, base::SizeF{Unset(), Unset()},
                      SizeAvail{AvailableSpace::MinContent(), k.available.height}, {true, true});
      w = ClampF(w, it.minSize[0], it.maxSize[0]);
    }
    // Margins count towards the width: items of 80 with 20 of margins and of 120 with none give
    // 120.
    widest = MaxF(widest, MaxF(w, it.pb[0]) + it.MarginSum(0));
  }
  k.available.width = AvailableSpace::Definite(widest);
}

// Settles what the items are offered in each axis: the container's own inner size if it has one,
// else a definite offer less the insets (500 with 20 of inset leaves 480), else the min-content or
// max-content constraint passed on as it came.
void DetermineAvailableSpace(FlexState& st) {
  AlgoConstants& k = st.k;
  AvailableSpace* out[2] = {&k.available.width, &k.available.height};
  const AvailableSpace given[2] = {st.input.availableSpace.width, st.input.availableSpace.height};
  for (int a = 0; a < 2; a++) {
    float outer = AxisOf(k.nodeOuter, a);
    if (IsSet(outer)) {
      *out[a] = AvailableSpace::Definite(Floor0(outer - SumOf(k.inset, a)));
    } else if (given[a].IsDefinite()) {
      *out[a] = AvailableSpace::Definite(Floor0(given[a].value - SumOf(k.inset, a)));
    } else {
      *out[a] = given[a];
    }
  }
  // Has to come last: it tests the width constraint settled by the loop and measures with the
  // height.
  ColumnWrapMinContentCross(st);
}

// Looks at the alignment and the cross margins alone, not at the item's own cross size. An auto
// margin on either side rules stretching out, since it takes the free space itself.
bool IsStretchItem(const FlexItem& it, int c) {
  return it.alignSelf.keyword == kItemsStretch && !it.AutoStart(c) && !it.AutoEnd(c);
}

// The cross size to measure an item's main size under: its own clamped size, else the offered
// space if it stretches and the offer is definite, else unset, which leaves the cross size to the
// content.
float ItemKnownCross(const FlexState& st, const FlexItem& it) {
  int c = st.k.c;
  float v = ClampF(it.size[c], it.minSize[c], it.maxSize[c]);
  if (IsUnset(v) && IsStretchItem(it, c)) {
    AvailableSpace offered = OfferedCrossSpace(st, it, true);
    if (offered.IsDefinite()) v = offered.value;
  }
  return v;
}

// --- Step 5: base sizes ---

float BaseSize(FlexState& st, FlexItem& it, float knownCross, AvailableSpace offeredCross) {
  const AlgoConstants& k = st.k;
  CalcResolver calc = st.tree->calc;
  int m = k.m, c = k.c;
  float innerMain = AxisOf(k.nodeInner, m);
  // An imposed main size gives percentages no base, so a percentage basis does not resolve and the
  // item falls through to the ratio or to its content.
  float basisOfPercent = k.imposed[m] ? Unset() : innerMain;
  float stretch = IsSet(innerMain) ? Floor0(innerMain - it.MarginSum(m)) : Unset();
  // An auto basis defers to the item's main size, and a keyword there is followed just like one
  // written as the basis.
  CompactLength source = it.rawBasis.IsAuto() ? (CompactLength)it.rawSize[m] : it.rawBasis;
  // Stays true on every path that returns without measuring. ItemDefiniteFlags reads it later to
  // decide whether the flexed main size counts as definite for the child.
  it.definiteBasis = true;
  if (source.Class() == kTagStretch && IsSet(stretch)) return stretch;
  if (!it.rawBasis.IsAuto()) {
    float r = it.rawBasis.Resolve(basisOfPercent, calc);
    if (IsSet(r)) {
      const Style& cs = st.tree->GetStyle(it.node);
      // A basis on a content-box item excludes padding and border, so 100 with 20 of them becomes
      // 120; the bases here are border-box sizes.
      return r + (cs.boxSizing == BoxSizing::ContentBox ? it.pb[m] : 0);
    }
  } else if (IsSet(it.size[m])) {
    return it.size[m];
  }
  if (IsSet(it.aspectRatio)) {
    float cross = it.size[c];
    // A stretched cross size can feed the ratio only when it is settled already: a single line in
    // a container of definite cross size. With wrapping, the line's size is not known yet.
    if (IsUnset(cross) && IsStretchItem(it, c) && !k.isWrap && k.definiteSize[c] && offeredCross.IsDefinite()) {
      cross = offeredCross.value;
    }
    // The ratio is width over height: with ratio 2, a cross size of 100 gives a row item 200 and a
    // column item 50.
    if (IsSet(cross)) return FiniteOrUnset(k.isRow ? cross * it.aspectRatio : cross / it.aspectRatio);
  }
  it.definiteBasis = false;
  AvailableSpace availMain = m == 0 ? k.available.width : k.available.height;
  // A definite main space is not offered to the content: the base size is the max-content size
  // unless the container itself is asked for its min-content size.
  AvailableSpace fallback =
      availMain.kind == AvailableKind::MinContent ? AvailableSpace::MinContent() : AvailableSpace::MaxContent();
  // No keyword, or one whose number is missing: the container's own constraint.
  AvailableSpace mainSpace = fallback;
  SizingKeywordSpace(source, innerMain, stretch, calc, fallback, &mainSpace);
  return MeasureItem(st, it.node, m, KnownFor(m, Unset(), knownCross), AvailFor(m, mainSpace, offeredCross),
                     {true, true});
}

// The floor an item may be flexed down to. An explicit minimum is taken as it is; otherwise the
// min-content size, limited by the item's own size and maximum: content of 150 in an item sized
// 100 gives 100.
float ResolvedMinimumMain(FlexState& st, const FlexItem& it, float knownCross, AvailableSpace offeredCross) {
  int m = st.k.m;
  if (IsSet(it.minSize[m])) return it.minSize[m];
  Overflow mainOverflow = m == 0 ? it.overflow.x : it.overflow.y;
  // A scroll container has no content-based minimum, but a box is never narrower than its own
  // padding and border, so flexing cannot shrink it below them.
  if (IsScrollOverflow(mainOverflow)) return it.pb[m];
  float v = MeasureItem(st, it.node, m, KnownFor(m, Unset(), knownCross),
                        AvailFor(m, AvailableSpace::MinContent(), offeredCross), {true, true});
  v = MinF(v, it.size[m]);
  v = MinF(v, it.maxSize[m]);
  return MaxF(v, it.pb[m]);
}

// Needs the available space settled, and leaves each item with the sizes that line breaking and
// flexing start from. The basis itself is not limited by the maximum: with basis 300 and maximum
// 200, flexBasis stays 300 while hypInner is 200, and FreezeInitial compares the two.
void DetermineBaseSizes(FlexState& st) {
  int m = st.k.m, c = st.k.c;
  for (int i = 0; i < st.items.len; i++) {
    FlexItem& it = st.items[i];
    float knownCross = ItemKnownCross(st, it);
    AvailableSpace offered = OfferedCrossSpace(st, it, true);
    float base = BaseSize(st, it, knownCross, offered);
    it.flexBasis = MaxF(UnsetToZero(base), it.pb[m]);
    // Shrinking is weighted by the basis without padding and border, as these cannot shrink.
    it.innerFlexBasis = it.flexBasis - it.pb[m];
    it.resolvedMinimumMain = ResolvedMinimumMain(st, it, knownCross, offered);
    float ratioMin = Unset();
    if (IsSet(it.aspectRatio) && IsSet(it.minSize[c])) {
      // A minimum cross size carries over through the ratio: a row item with minimum height 50 and
      // ratio 2 is at least 100 wide.
      ratioMin = FiniteOrUnset(st.k.isRow ? it.minSize[c] * it.aspectRatio : it.minSize[c] / it.aspectRatio);
    }
    float floor = MaxF(MaxF(it.resolvedMinimumMain, ratioMin), it.pb[m]);
    // The floor is applied after the maximum, so the minimum wins when the two conflict.
    it.hypInner[m] = MaxF(MinF(it.flexBasis, it.maxSize[m]), floor);
    it.hypOuter[m] = it.hypInner[m] + it.MarginSum(m);
  }
}

// --- Step 6: lines ---

AvailableSpace WrapSpace(const FlexState& st) {
  const AlgoConstants& k = st.k;
  int m = k.m;
  AvailableSpace avail = m == 0 ? k.available.width : k.available.height;
  float maxMain = AxisOf(k.maxSize, m);
  if (IsSet(maxMain)) {
    float v = avail.IsDefinite() ? avail.value : maxMain;
    // A container without a definite main size breaks at the smaller of the offer and its maximum:
    // 500 offered with a maximum of 300 breaks at 300. A definite size already stands in the
    // available space.
    if (!k.definiteSize[m]) v = MinF(v, maxMain);
    return AvailableSpace::Definite(MaxF(v, AxisOf(k.minSize, m)));
  }
  // A column of no definite height does not wrap at height merely offered to it; it grows and
  // keeps one line.
  if (m == 1 && avail.IsDefinite() && !k.definiteSize[m]) return AvailableSpace::MaxContent();
  return avail;
}

// A line is a range into st.items, so the items must keep their order and number from here on.
void PushLine(FlexState& st, int first, int count) {
  FlexLine line;
  line.first = first;
  line.count = count;
  st.lines.Append(line);
}

// Fills each line until the next item would pass the space. With space 300 and gap 10, three items
// of 120 give 120 + 10 + 120 = 250 on the first line, and the third, which would reach 380, starts
// another.
void GreedyLines(FlexState& st, float space) {
  int n = st.items.len, m = st.k.m;
  float gap = AxisOf(st.k.gap, m);
  for (int start = 0; start < n;) {
    float len = st.items[start].hypOuter[m];
    // The first item is taken without a test, so an item wider than the space gets a line of its
    // own and the loop always advances.
    int end = start + 1;
    while (end < n && len + gap + st.items[end].hypOuter[m] <= space) {
      len += gap + st.items[end].hypOuter[m];
      end++;
    }
    PushLine(st, start, end - start);
    start = end;
  }
}

void BalancedLines(FlexState& st, const float* sizes, float limit) {
  int n = st.items.len;
  base::Vec<int> counts;
  // One slot per item is enough, as a line holds at least one. If the vector cannot be sized, no
  // line is pushed.
  if (!counts.Resize(n)) return;
  int lines = BalancedLineItemCounts(sizes, n, limit, AxisOf(st.k.gap, st.k.m), st.k.lineCount, counts.begin());
  int first = 0;
  for (int l = 0; l < lines; l++) {
    PushLine(st, first, counts[l]);
    first += counts[l];
  }
}

// Splits the items into lines. Without balancing there is one line when wrapping is off, the main
// size is imposed or the space is max-content; min-content space puts each item on its own line;
// definite space is filled greedily. An empty container has no lines.
void CollectLines(FlexState& st) {
  const AlgoConstants& k = st.k;
  int n = st.items.len, m = k.m;
  if (n == 0) return;
  AvailableSpace space = WrapSpace(st);
  if (!k.isBalanced) {
    if (!k.isWrap || k.imposed[m] || space.kind == AvailableKind::MaxContent) {
      PushLine(st, 0, n);
    } else if (space.kind == AvailableKind::MinContent) {
      for (int i = 0; i < n; i++) PushLine(st, i, 1);
    } else {
      GreedyLines(st, space.value);
    }
    return;
  }
  if (space.kind == AvailableKind::MinContent) {
    for (int i = 0; i < n; i++) PushLine(st, i, 1);
    return;
  }
  base::Vec<float> sizes;
  if (!sizes.Resize(n)) return;
  for (int i = 0; i < n; i++) sizes[i] = st.items[i].hypOuter[m];
  // Without a definite space, or under an imposed main size, no limit forces a break and the
  // wanted line count alone decides.
  float limit = (space.IsDefinite() && !k.imposed[m]) ? space.value : INFINITY;
  BalancedLines(st, sizes.begin(), limit);
}

// --- Step 7: container main size ---

// An item's share of a line's length. A column's items are as tall as their hypothetical main
// sizes, so a column of auto height is never shorter than its items' automatic minimums (a basis
// below the content of an item is raised to the content, as the flexed heights will be).
float LineContribution(const FlexState& st, const FlexItem& it) {
  int m = st.k.m;
  float v = st.k.isRow ? MaxF(it.flexBasis, it.minSize[m]) + it.MarginSum(m) : it.hypOuter[m];
  return v > it.pb[m] ? v : it.pb[m];
}

float LongestLineLength(const FlexState& st) {
  float longest = 0;
  float gap = AxisOf(st.k.gap, st.k.m);
  for (int l = 0; l < st.lines.len; l++) {
    const FlexLine& line = st.lines[l];
    float len = 0;
    for (int i = line.first; i < line.first + line.count; i++) {
      len += LineContribution(st, st.items[i]);
    }
    if (line.count > 1) len += gap * (float)(line.count - 1);
    if (l == 0 || len > longest) longest = len;
  }
  return longest;
}

// A row item's share of its container's intrinsic width (columns stack their hypothetical
// heights instead, see LineContribution).
float ContentContribution(FlexState& st, FlexItem& it, AvailableSpace mainSpace) {
  int m = st.k.m, c = st.k.c;
  float margins = it.MarginSum(m);
  float preferred = it.size[m];
  float clampingBasis = MaxF(it.flexBasis, preferred);
  // An item that cannot shrink is held at its basis or preferred size from below, and one that
  // cannot grow is held there from above. An item that can do neither has both bounds meeting,
  // which the shortcuts below answer without measuring.
  float minMain = it.flexShrink == 0 ? MaxF(it.minSize[m], clampingBasis) : it.resolvedMinimumMain;
  minMain = MaxF(minMain, it.resolvedMinimumMain);
  float maxMain = it.flexGrow == 0 ? MinF(it.maxSize[m], clampingBasis) : INFINITY;
  if (IsUnset(maxMain)) maxMain = INFINITY;
  // With a preferred width of 200 as the basis and both factors 0, minimum and maximum are both
  // 200 and the share is 200 plus margins.
  if (IsSet(preferred) && (maxMain <= minMain || maxMain <= preferred)) {
    return MaxF(MinF(preferred, maxMain), minMain) + margins;
  }
  if (maxMain <= minMain) return minMain + margins;
  // A scroll container hides what does not fit, so its content does not widen the parent beyond
  // its basis.
  if (IsScrollOverflow(it.overflow.x) || IsScrollOverflow(it.overflow.y)) {
    return it.flexBasis + margins;
  }
  AvailableSpace offered = OfferedCrossSpace(st, it, true);
  float knownCross = IsStretchItem(it, c) && offered.IsDefinite() ? offered.value : Unset();
  // What is left depends on the content, measured under the constraint the container itself was
  // asked with.
  float v =
      MeasureItem(st, it.node, m, KnownFor(m, Unset(), knownCross), AvailFor(m, mainSpace, offered), {true, true});
  return MaxF(ClampF(v, it.minSize[m], it.maxSize[m]), it.pb[m]) + margins;
}

// Sums, line by line, what each item wants and returns the longest line. Each item is flexed by
// its own fraction: basis 100, share 160 and grow 2 give a difference of 60, a fraction of 30 and
// 60 added back, so the item counts 160.
float IntrinsicMainSize(FlexState& st, AvailableSpace mainSpace) {
  int m = st.k.m;
  float gap = AxisOf(st.k.gap, m);
  float largest = 0;
  for (int l = 0; l < st.lines.len; l++) {
    const FlexLine& line = st.lines[l];
    float len = line.count > 1 ? gap * (float)(line.count - 1) : 0;
    for (int i = line.first; i < line.first + line.count; i++) {
      FlexItem& it = st.items[i];
      float diff = ContentContribution(st, it, mainSpace) - it.flexBasis;
      // Factors below 1 count as 1, which keeps the division from enlarging the fraction.
      float grow = it.flexGrow > 1 ? it.flexGrow : 1;
      float shrink = it.flexShrink > 1 ? it.flexShrink : 1;
      float fraction = diff > 0 ? diff / grow : diff < 0 ? diff / (shrink * it.innerFlexBasis) : 0;
      it.contentFlexFraction = fraction;
      float add = 0;
      if (fraction > 0) add = fraction * grow;
      else if (fraction < 0 && shrink * it.innerFlexBasis != 0) add = fraction * shrink * it.innerFlexBasis;
      len += it.flexBasis + add;
    }
    if (len > largest) largest = len;
  }
  return largest;
}

// The length of the longest line when the items are balanced over the wanted number of lines with
// no limit on length. Gives 0 for no items or when a vector cannot be sized.
float BalancedMainSize(FlexState& st) {
  int n = st.items.len;
  base::Vec<float> sizes;
  base::Vec<int> counts;
  if (n == 0 || !sizes.Resize(n) || !counts.Resize(n)) return 0;
  for (int i = 0; i < n; i++) sizes[i] = LineContribution(st, st.items[i]);
  float gap = AxisOf(st.k.gap, st.k.m);
  int lines = BalancedLineItemCounts(sizes.begin(), n, INFINITY, gap, st.k.lineCount, counts.begin());
  float longest = 0;
  // The start index has to advance before l does, since it adds the count of the line just
  // finished.
  for (int l = 0, first = 0; l < lines; first += counts[l], l++) {
    float len = gap * (float)(counts[l] - 1);
    for (int i = first; i < first + counts[l]; i++) len += sizes[i];
    if (len > longest) longest = len;
  }
  return longest;
}

float ContainerMainSize(FlexState& st) {
  AlgoConstants& k = st.k;
  int m = k.m;
  float insetM = SumOf(k.inset, m);
  // Already settled by PreliminarySize, so neither the content nor the limits are consulted again.
  if (IsSet(AxisOf(k.nodeOuter, m))) return AxisOf(k.nodeOuter, m);
  AvailableSpace avail = m == 0 ? k.available.width : k.available.height;
  float outer;
  if (avail.kind == AvailableKind::MinContent && k.isWrap) {
    outer = insetM + LongestLineLength(st);
  } else if (!avail.IsDefinite() && k.isRow) {
    // Rows sum the items' content shares here, which may measure each item once more; columns
    // stack sizes already known.
    outer = insetM + IntrinsicMainSize(st, avail);
  } else if (!avail.IsDefinite()) {
    // A column's content height is its items' hypothetical heights, whatever space it is offered:
    // its min-content and max-content heights are the one height its items stack to.
    outer = insetM + LongestLineLength(st);
  } else if (k.isBalanced) {
    float current = LongestLineLength(st);
    outer = MaxF(MinF(insetM + BalancedMainSize(st), avail.value), insetM + current);
  } else {
    outer = insetM + LongestLineLength(st);
    if (st.lines.len >= 2) outer = MaxF(outer, avail.value);
  }
  outer = ClampF(outer, AxisOf(k.minSize, m), AxisOf(k.maxSize, m));
  // The gutter is taken back out, leaving padding plus border as the floor: a maximum of 10 on a
  // box with 30 of padding still gives 30.
  return MaxF(outer, insetM - AxisOf(k.gutter, m));
}

// --- Step 8: flexible lengths ---

bool IsNormal(float v) { return isnormal(v); }

// The length a line takes up at this point of the freeze loop: a frozen item counts with its final
// size, one still flexing with its basis, as it is flexed from the basis anew in each round.
float LineUsed(const FlexState& st, const FlexLine& line, float gaps) {
  int m = st.k.m;
  float used = gaps;
  for (int i = line.first; i < line.first + line.count; i++) {
    const FlexItem& it = st.items[i];
    used += it.frozen ? it.outerTarget[m] : it.flexBasis + it.MarginSum(m);
  }
  return used;
}

// Sets each item's starting target and freezes those that cannot move the way the line does. On a
// growing line, basis 300 under a maximum of 200 is past its limit already, so the item is fixed
// at 200. When the line fits exactly, all are frozen.
void FreezeInitial(FlexState& st, const FlexLine& line, bool growing, bool shrinking) {
  int m = st.k.m;
  for (int i = line.first; i < line.first + line.count; i++) {
    FlexItem& it = st.items[i];
    it.target[m] = it.hypInner[m];
    it.frozen = (!growing && !shrinking) || (it.flexGrow == 0 && it.flexShrink == 0) ||
                (growing && it.flexBasis > it.hypInner[m]) || (shrinking && it.flexBasis < it.hypInner[m]);
    // Written for frozen items only, as LineUsed reads it for no others; DistributeOnce fills it
    // in for the rest.
    if (it.frozen) it.outerTarget[m] = it.target[m] + it.MarginSum(m);
  }
}

// One round of the freeze loop; returns false once every item is frozen.
bool DistributeOnce(FlexState& st, const FlexLine& line, bool growing, bool shrinking, float initialFree,
                    float usedFlexFactor, float gaps) {
  int m = st.k.m;
  float innerMain = AxisOf(st.k.containerInner, m);
  float growSum = 0, shrinkSum = 0, scaledSum = 0;
  bool anyUnfrozen = false;
  for (int i = line.first; i < line.first + line.count; i++) {
    const FlexItem& it = st.items[i];
    if (it.frozen) continue;
    anyUnfrozen = true;
    growSum += it.flexGrow;
    shrinkSum += it.flexShrink;
    scaledSum += it.flexShrink * it.innerFlexBasis;
  }
  if (!anyUnfrozen) return false;
  float used = LineUsed(st, line, gaps);
  float remaining = IsSet(innerMain) ? innerMain - used : usedFlexFactor - used;
  if (growing && growSum < 1) remaining = MinF(initialFree * growSum - gaps, remaining);
  if (shrinking && shrinkSum < 1) remaining = MaxF(initialFree * shrinkSum - gaps, remaining);
  float totalViolation = 0;
  for (int i = line.first; i < line.first + line.count; i++) {
    FlexItem& it = st.items[i];
    if (it.frozen) continue;
    // Zero, subnormal, infinite and NaN amounts are not handed out; the targets then keep the
    // value they had.
    if (IsNormal(remaining)) {
      if (growing && growSum > 0) {
        it.target[m] = fmaf(remaining, it.flexGrow / growSum, it.flexBasis);
      } else if (shrinking && scaledSum > 0) {
        // Shrinking is weighted by size: -60 over inner bases of 200 and 100 with equal factors
        // takes 40 from the first and 20 from the second.
        it.target[m] = it.flexBasis + remaining * (it.flexShrink * it.innerFlexBasis) / scaledSum;
      }
    }
    // The minimum comes after the maximum and so wins over it, as in DetermineBaseSizes.
    float clamped = Floor0(MaxF(MinF(it.target[m], it.maxSize[m]), it.resolvedMinimumMain));
    it.violation = clamped - it.target[m];
    it.target[m] = clamped;
    it.outerTarget[m] = clamped + it.MarginSum(m);
    totalViolation += it.violation;
  }
  for (int i = line.first; i < line.first + line.count; i++) {
    FlexItem& it = st.items[i];
    if (it.frozen) continue;
    // Only the items clamped in the prevailing direction freeze. With 100 to share between two
    // growers of basis 0, one limited to 30, both aim at 50; the total violation is -20, the
    // limited one freezes at 30, and the next round gives the other 70.
    if (totalViolation > 0) it.frozen = it.violation > 0;
    else if (totalViolation < 0) it.frozen = it.violation < 0;
    else it.frozen = true;
  }
  return true;
}

// Whether the line grows or shrinks is decided once, from the hypothetical sizes with margins and
// gaps, and holds for every round, even if clamping later turns the free space around.
void ResolveFlexibleLengths(FlexState& st, const FlexLine& line) {
  int m = st.k.m;
  float gaps = line.count > 1 ? AxisOf(st.k.gap, m) * (float)(line.count - 1) : 0;
  float usedFlexFactor = gaps;
  for (int i = line.first; i < line.first + line.count; i++) {
    usedFlexFactor += st.items[i].hypOuter[m];
  }
  float innerMain = AxisOf(st.k.containerInner, m);
  float target = UnsetToZero(innerMain);
  bool growing = usedFlexFactor < target;
  bool shrinking = usedFlexFactor > target;
  FreezeInitial(st, line, growing, shrinking);
  // Taken after FreezeInitial, so that items frozen at the start count with their final sizes and
  // not with their bases.
  float initialFree = IsSet(innerMain) ? innerMain - LineUsed(st, line, gaps) : 0;
  // Each round freezes at least one item, so the loop ends after at most count rounds.
  for (int round = 0; round <= line.count; round++) {
    if (!DistributeOnce(st, line, growing, shrinking, initialFree, usedFlexFactor, gaps)) break;
  }
}

// --- Step 9: hypothetical cross sizes ---

void HypotheticalCrossSizes(FlexState& st) {
  // Needs the targets of step 8. Each item takes the first cross size available: its own, the
  // stretched one, the one its ratio gives, and last a measurement, which is the only costly one.
  const AlgoConstants& k = st.k;
  int m = k.m, c = k.c;
  CalcResolver calc = st.tree->calc;
  // A single line in a definite cross size is that size, and an item stretched by its alignment
  // takes the line's size: its content is not asked (nor is this container laid out again when
  // only that content changed).
  bool lineIsDefinite = !k.isWrap && IsSet(AxisOf(k.nodeOuter, c));
  for (int i = 0; i < st.items.len; i++) {
    FlexItem& it = st.items[i];
    float cs = ClampF(it.size[c], it.minSize[c], it.maxSize[c]);
    float innerCross = AxisOf(k.nodeInner, c);
    float stretch = IsSet(innerCross) ? Floor0(innerCross - it.MarginSum(c)) : Unset();
    // Unlike IsStretchItem this also requires an auto cross size: one given as a content keyword
    // is unset as a float too, but must be measured, not stretched.
    bool stretched =
        it.alignSelf.keyword == kItemsStretch && it.rawSize[c].IsAuto() && !it.AutoStart(c) && !it.AutoEnd(c);
    if (IsUnset(cs) && lineIsDefinite && stretched && IsSet(stretch))
      cs = ClampF(stretch, it.minSize[c], it.maxSize[c]);
    // An item with a ratio is as tall (or wide) as its flexed main size makes it, as its layout
    // will make it; a measurement ignores the ratio and would leave it outside its own line.
    if (IsUnset(cs) && IsSet(it.aspectRatio) && IsSet(it.target[m])) {
      // A flexed width of 200 with ratio 2 makes a row item 100 high.
      cs = FiniteOrUnset(k.isRow ? it.target[m] / it.aspectRatio : it.target[m] * it.aspectRatio);
      cs = ClampF(cs, it.minSize[c], it.maxSize[c]);
    }
    if (IsUnset(cs)) {
      AvailableSpace offered = OfferedCrossSpace(st, it, true);
      AvailableSpace crossSpace = offered;  // no keyword, or one whose number is missing
      SizingKeywordSpace(it.rawSize[c], innerCross, stretch, calc, offered, &crossSpace);
      AvailableSpace mainSpace = AvailableSpace::Definite(Floor0(AxisOf(k.containerOuter, m) - it.MarginSum(m)));
      // The flexed main size is passed as known, so text wraps at the width the item will really
      // have.
      cs = MeasureItem(st, it.node, c, KnownFor(m, it.target[m], Unset()), AvailFor(m, mainSpace, crossSpace),
                       ItemDefiniteFlags(st, it));
      cs = ClampF(cs, it.minSize[c], it.maxSize[c]);
    }
    it.hypInner[c] = MaxF(cs, it.pb[c]);
    it.hypOuter[c] = it.hypInner[c] + it.MarginSum(c);
  }
}

}  // namespace

// An item without an alignment takes the container's. Normal becomes stretch, and the
// self-relative keywords become plain start or end, so later steps need not know the item's
// direction.
AlignItems ResolveAlignSelf(const AlgoConstants& k, const Style& cs) {
  AlignItems a = cs.alignSelf.set ? cs.alignSelf.value : k.alignItems;
  if (a.keyword == kItemsNormal) return {kItemsStretch, 0};
  // Only a column's cross axis is horizontal and follows the text direction: in a left-to-right
  // column, self-start of a right-to-left item is the end side.
  bool swap = !k.isRow && cs.direction != k.direction;
  if (a.keyword == kItemsSelfStart) a.keyword = swap ? kItemsEnd : kItemsStart;
  else if (a.keyword == kItemsSelfEnd) a.keyword = swap ? kItemsStart : kItemsEnd;
  return a;
}

// Tells a child which of its imposed sizes its own percentages may use; a flag left false arrives
// in the child's BuildConstants as an imposed size. The result is in width, height order whatever
// the main axis is.
LineBool ItemDefiniteFlags(const FlexState& st, const FlexItem& it) {
  const AlgoConstants& k = st.k;
  int m = k.m, c = k.c;
  // A basis measured from content is not definite by itself, but a container of definite main size
  // makes the flexed result definite.
  bool mainFlag = k.definiteSize[m] || it.definiteBasis;
  bool crossFlag = false;
  bool noAutoCross = !it.AutoStart(c) && !it.AutoEnd(c);
  AvailableSpace availCross = c == 0 ? k.available.width : k.available.height;
  if (noAutoCross &&
      (it.rawSize[c].Class() == kTagStretch || (it.alignSelf.keyword == kItemsStretch && it.rawSize[c].IsAuto()))) {
    crossFlag = true;
  } else if (IsSet(it.size[c])) {
    crossFlag = true;
  } else if (!k.isRow && (k.definiteSize[c] || availCross.IsDefinite())) {
    crossFlag = true;
  }
  return m == 0 ? LineBool{mainFlag, crossFlag} : LineBool{crossFlag, mainFlag};
}

// The cross space an item is measured in. A min-content or max-content constraint is replaced by
// the item's own minimum or maximum if it has one; a definite space is divided among the wanted
// lines. With applyItem the item's margins and limits are taken into account as well.
AvailableSpace OfferedCrossSpace(const FlexState& st, const FlexItem& it, bool applyItem) {
  const AlgoConstants& k = st.k;
  int c = k.c;
  AvailableSpace a = c == 0 ? k.available.width : k.available.height;
  if (a.kind == AvailableKind::MinContent) {
    a = IsSet(it.minSize[c]) ? AvailableSpace::Definite(it.minSize[c]) : a;
  } else if (a.kind == AvailableKind::MaxContent) {
    a = IsSet(it.maxSize[c]) ? AvailableSpace::Definite(it.maxSize[c]) : a;
  } else {
    float v = IsSet(AxisOf(k.nodeInner, c)) ? AxisOf(k.nodeInner, c) : a.value;
    // An even split: 340 over three lines with a gap of 20 leaves (340 - 40) / 3 = 100 for each.
    if (k.lineCount >= 2) v = (v - AxisOf(k.gap, c) * k.lineCountMinus1) / k.lineCountF;
    a = AvailableSpace::Definite(v);
  }
  if (applyItem && a.IsDefinite()) {
    a.value = MaxF(MinF(Floor0(a.value - it.MarginSum(c)), it.maxSize[c]), it.minSize[c]);
  }
  return a;
}

namespace {

// The item and line vectors of the calls at each depth of the thread's computations: a container
// laid out every frame (a long list's rows) reuses them instead of taking and zeroing new ones.
// A depth already in use (a measuring pass that computes another tree from inside a call) takes
// vectors of its own; a vector grown past kFlexScratchKeep items is let go after its call.
struct FlexScratch {
  // Set while a call is using the vectors, so a second computation on the same thread that reaches
  // the same depth does not overwrite them.
  bool busy = false;
  base::Vec<FlexItem> items;
  base::Vec<FlexLine> lines;
};

// ComputeUncached raises the depth before the algorithm runs, so the table is indexed by the
// raised value; a depth outside it falls back to the call's own vectors.
constexpr int kFlexScratchDepths = vorn::kMaxTreeDepth + 2;
constexpr int kFlexScratchKeep = 1024;
// One table per thread, so concurrent computations need no locking.
thread_local FlexScratch tFlexScratch[kFlexScratchDepths];

// Holds the vectors for the length of one call and gives them back on every return path, the early
// ones included. It must not be copied: the pointer may refer to its own member.
struct FlexScratchUse {
  FlexScratch own;
  FlexScratch* used;
  explicit FlexScratchUse(int depth) {
    bool kept = depth >= 0 && depth < kFlexScratchDepths && !tFlexScratch[depth].busy;
    used = kept ? &tFlexScratch[depth] : &own;
    used->busy = true;
    // Only the lengths are reset, since the vectors still hold the items of the previous call at
    // this depth.
    used->items.len = 0;
    used->lines.len = 0;
  }
  ~FlexScratchUse() {
    used->busy = false;
    if (used->items.len > kFlexScratchKeep) used->items.Free();
    if (used->lines.len > kFlexScratchKeep) used->lines.Free();
  }
};

}  // namespace

LayoutOutput ComputeFlexboxLayout(TaffyTree* tree, NodeId node, const LayoutInput& input) {
  // Children are computed at a greater depth and so use other vectors; the item references held
  // across a measurement stay valid.
  FlexScratchUse scratch(tree->depth);
  FlexState st{tree, node, input, tree->GetStyle(node), AlgoConstants(), scratch.used->items, scratch.used->lines, {}};
  LayoutOutput early;
  // Leaves before any child is touched when the styles already answer a size question.
  if (PreliminarySize(st, &early)) return early;
  BuildConstants(st);
  CollectItems(st);
  // Runs after the items are collected because a wrapping column may measure them to settle its
  // width.
  DetermineAvailableSpace(st);
  DetermineBaseSizes(st);
  CollectLines(st);
  AlgoConstants& k = st.k;
  int m = k.m;
  AxisOf(k.containerOuter, m) = ContainerMainSize(st);
  AxisOf(k.containerInner, m) = Floor0(AxisOf(k.containerOuter, m) - SumOf(k.inset, m));
  const LengthPercentage& mainGap = m == 0 ? st.style.gap.width : st.style.gap.height;
  // A percentage gap now has its base: 10% of an inner size of 300 is 30. The lines chosen with
  // the earlier gap are kept.
  AxisOf(k.gap, m) = mainGap.ResolveOrZero(AxisOf(k.containerInner, m), tree->calc);
  // A question about the main axis alone ends here, before flexing and cross sizing. The cross
  // size is reported as 0 and must not be read.
  if (input.runMode == RunMode::ComputeSize &&
      input.axis == (m == 0 ? RequestedAxis::Horizontal : RequestedAxis::Vertical)) {
    return OutputFromSize(KnownFor(m, AxisOf(k.containerOuter, m), 0));
  }
  for (int l = 0; l < st.lines.len; l++) ResolveFlexibleLengths(st, st.lines[l]);
  HypotheticalCrossSizes(st);
  return FlexFinish(st);
}

}  // namespace taffy
