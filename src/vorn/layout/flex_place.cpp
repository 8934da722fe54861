// Flexbox layout, second half: baselines, line cross sizes, stretching, main- and cross-axis
// alignment, the container's cross size, line alignment, final placement of every item,
// out-of-flow and hidden children, and the output (steps 10 to 20). Invariants: children's
// layouts are written only by perform-layout runs here; the candidate list comes out in child
// order; relative offsets are physical and always added (in right-to-left containers too).
#include "vorn/layout/align.h"
#include "vorn/layout/flex.h"
#include "vorn/layout/oof.h"

namespace taffy {

namespace {

LayoutOutput LayoutItem(FlexState& st, const FlexItem& it, base::SizeF known, SizeAvail avail, base::SizeF parent) {
  LayoutInput in;
  in.runMode = RunMode::PerformLayout;
  in.sizingMode = SizingMode::InherentSize;
  in.axis = RequestedAxis::Both;
  in.knownDimensions = known;
  in.definite = ItemDefiniteFlags(st, it);
  in.parentSize = parent;
  in.availableSpace = avail;
  // Margins of a flex item do not collapse with those of its own children, so both vertical ends
  // are closed off.
  in.verticalMarginsAreCollapsible = {false, false};
  return st.tree->ComputeChildLayout(it.node, in);
}

base::SizeF Physical(const AlgoConstants& k, float main, float cross) {
  return k.m == 0 ? base::SizeF{main, cross} : base::SizeF{cross, main};
}

// Looks at the vertical margins by fixed index because the callers use the answer for row
// containers only, where the cross axis is vertical. An auto margin on that axis absorbs the free
// space and takes the item out of baseline alignment.
bool IsBaselineItem(const FlexItem& it) {
  return it.alignSelf.keyword == kItemsBaseline && !it.AutoStart(1) && !it.AutoEnd(1);
}

// A child's baseline from its top edge: its first baseline or else its height; a child that
// clips vertically cannot put it below its bottom; negative or NaN becomes 0.
float ChildBaseline(const FlexItem& it, const LayoutOutput& out) {
  float b = IsSet(out.firstBaselines[0]) ? out.firstBaselines[0] : out.size.h;
  if (IsScrollOverflow(it.overflow.y) && b > out.size.h) b = out.size.h;
  return b > 0 ? b : 0;
}

// --- Step 10: baselines ---

void MeasureBaselines(FlexState& st) {
  AlgoConstants& k = st.k;
  if (!k.isRow) return;
  AvailableSpace heightSpace = IsSet(k.nodeOuter.h) ? AvailableSpace::Definite(k.nodeOuter.h) : k.available.height;
  base::SizeF parent{k.containerInner.w, k.nodeInner.h};
  for (int l = 0; l < st.lines.len; l++) {
    const FlexLine& line = st.lines[l];
    int participants = 0;
    for (int i = line.first; i < line.first + line.count; i++) {
      participants += IsBaselineItem(st.items[i]) ? 1 : 0;
    }
    // With fewer than two participants there is nothing to line up, so the extra child layouts are
    // skipped and the item takes part in line sizing with no baseline shift.
    if (participants < 2) continue;
    for (int i = line.first; i < line.first + line.count; i++) {
      FlexItem& it = st.items[i];
      if (!IsBaselineItem(it)) continue;
      AvailableSpace h = heightSpace;
      if (h.IsDefinite()) h.value = Floor0(h.value - it.MarginSum(1));
      SizeAvail avail{AvailableSpace::Definite(Floor0(k.containerOuter.w - it.MarginSum(0))), h};
      // The main size is already final, but the cross size is still the hypothetical one: line
      // cross sizes depend on these baselines, so the used cross size cannot be known yet.
      LayoutOutput out = LayoutItem(st, it, {it.target[0], it.hypInner[1]}, avail, parent);
      // Measured from the top of the margin box, so that baselines of items with different top
      // margins compare directly. PlaceItem later overwrites this field with a position relative
      // to the container.
      it.baseline = ChildBaseline(it, out) + it.margin.top;
      it.hasBaseline = true;
    }
  }
}

// Starting at 0 means that a baseline pulled above the line's top by a negative margin does not
// lower the result. A line with no measured baseline also yields 0.
float LineMaxBaseline(const FlexState& st, const FlexLine& line) {
  float best = 0;
  for (int i = line.first; i < line.first + line.count; i++) {
    const FlexItem& it = st.items[i];
    if (it.hasBaseline && it.baseline > best) best = it.baseline;
  }
  return best;
}

// --- Steps 11 and 12: line cross sizes ---

void LineCrossSizes(FlexState& st) {
  const AlgoConstants& k = st.k;
  int c = k.c;
  float insetC = SumOf(k.inset, c);
  float minC = AxisOf(k.minSize, c), maxC = AxisOf(k.maxSize, c);
  // A non-wrapping container with a known cross size gives its single line the whole inner size,
  // whatever the items need. The limits apply to the outer size, so clamping comes before the
  // insets are removed: outer 200, maximum 150 and insets of 20 give a line of 130.
  if (!k.isWrap && IsSet(AxisOf(k.nodeOuter, c))) {
    if (st.lines.len > 0) {
      st.lines[0].crossSize = Floor0(ClampF(AxisOf(k.nodeOuter, c), minC, maxC) - insetC);
    }
    return;
  }
  for (int l = 0; l < st.lines.len; l++) {
    FlexLine& line = st.lines[l];
    float maxBaseline = LineMaxBaseline(st, line);
    float cross = 0;
    for (int i = line.first; i < line.first + line.count; i++) {
      const FlexItem& it = st.items[i];
      // Shifting an item down to the shared baseline also pushes its bottom edge down. Items with
      // outer sizes 40 and 50 and baselines 30 and 10 need 40 and 50 + 20 = 70, so the line
      // becomes 70, not 50.
      float v = it.hypOuter[c] + (it.hasBaseline ? maxBaseline - it.baseline : 0);
      if (v > cross) cross = v;
    }
    if (!k.isWrap) {
      // Only a single-line container clamps its line here. The limits are outer sizes and the line
      // is an inner size, hence the subtraction; an unset limit is passed on as unset.
      cross = ClampF(cross, IsSet(minC) ? minC - insetC : Unset(), IsSet(maxC) ? maxC - insetC : Unset());
    }
    line.crossSize = cross;
  }
}

float TotalLineCross(const FlexState& st) {
  float total = 0;
  for (int l = 0; l < st.lines.len; l++) total += st.lines[l].crossSize;
  if (st.lines.len > 1) total += AxisOf(st.k.gap, st.k.c) * (float)(st.lines.len - 1);
  return total;
}

// Grows the lines equally until they fill the container's cross size. It must run before
// UsedCrossSizes, because stretched items take their size from the line. A non-wrapping line with
// a known container size already fills it and leaves at the total check.
void StretchLines(FlexState& st) {
  const AlgoConstants& k = st.k;
  int c = k.c;
  uint8_t keyword = k.alignContent.keyword == kAlignUnset ? (uint8_t)kAlignStretch : k.alignContent.keyword;
  if (keyword != kAlignStretch || k.alignContent.overflow != 0 || st.lines.len == 0) return;
  // Without a definite cross size the minimum size still gives the lines something to fill; with
  // neither, there is no target and the lines keep their content sizes.
  float outer = IsSet(AxisOf(k.nodeOuter, c)) ? AxisOf(k.nodeOuter, c) : AxisOf(k.minSize, c);
  outer = ClampF(outer, AxisOf(k.minSize, c), AxisOf(k.maxSize, c));
  if (IsUnset(outer)) return;
  float minInner = Floor0(outer - SumOf(k.inset, c));
  float total = TotalLineCross(st);
  if (total >= minInner) return;
  // Gaps are part of the total and do not grow. For an inner size of 200, lines of 50 and 70 and a
  // gap of 10, the total is 130, so each line gains 35 and ends at 85 and 105.
  float share = (minInner - total) / (float)st.lines.len;
  for (int l = 0; l < st.lines.len; l++) st.lines[l].crossSize += share;
}

// --- Step 13: used cross sizes ---

bool StretchesInCross(const FlexItem& it, int c) {
  // Auto margins win over stretching, even when the size itself is the stretch keyword. Without
  // them, that keyword stretches under any align-self, while an auto size needs align-self to be
  // stretch.
  if (it.AutoStart(c) || it.AutoEnd(c)) return false;
  return it.rawSize[c].Class() == kTagStretch || (it.alignSelf.keyword == kItemsStretch && it.rawSize[c].IsAuto());
}

void UsedCrossSizes(FlexState& st) {
  const AlgoConstants& k = st.k;
  int c = k.c;
  for (int l = 0; l < st.lines.len; l++) {
    const FlexLine& line = st.lines[l];
    for (int i = line.first; i < line.first + line.count; i++) {
      FlexItem& it = st.items[i];
      float t = it.hypInner[c];
      if (StretchesInCross(it, c)) {
        const Style& cs = st.tree->GetStyle(it.node);
        const Dimension& rawMax = c == 0 ? cs.maxSize.width : cs.maxSize.height;
        float maxC = rawMax.Resolve(AxisOf(k.nodeInner, c), st.tree->calc);
        // A content-box maximum excludes padding and border, whereas the sizes compared below
        // include them.
        if (IsSet(maxC) && cs.boxSizing == BoxSizing::ContentBox) maxC += it.pb[c];
        // The minimum is applied last and so wins over the maximum. With a line of 100, margins of
        // 10, a maximum of 80 and a minimum of 85, the steps give 90, then 80, then 85.
        t = MaxF(MinF(Floor0(line.crossSize - it.MarginSum(c)), maxC), it.minSize[c]);
      }
      it.target[c] = t;
      it.outerTarget[c] = t + it.MarginSum(c);
    }
  }
}

// --- Step 14: main-axis alignment ---

void SetAutoMargin(FlexItem& it, int axis, bool start, float v) {
  if (axis == 0) (start ? it.margin.left : it.margin.right) = v;
  else (start ? it.margin.top : it.margin.bottom) = v;
}

void AlignMainAxis(FlexState& st, const FlexLine& line) {
  const AlgoConstants& k = st.k;
  int m = k.m;
  float gap = AxisOf(k.gap, m);
  float used = line.count > 1 ? gap * (float)(line.count - 1) : 0;
  int autoCount = 0;
  for (int i = line.first; i < line.first + line.count; i++) {
    const FlexItem& it = st.items[i];
    used += it.outerTarget[m];
    autoCount += (it.AutoStart(m) ? 1 : 0) + (it.AutoEnd(m) ? 1 : 0);
  }
  float free = AxisOf(k.containerInner, m) - used;
  // Auto margins only take up positive free space. When the line is full or overflows, the
  // justify-content branch below handles it instead.
  bool autoMargins = free > 0 && autoCount > 0;
  uint8_t keyword = 0;
  if (autoMargins) {
    float share = free / (float)autoCount;
    for (int i = line.first; i < line.first + line.count; i++) {
      FlexItem& it = st.items[i];
      if (it.AutoStart(m)) SetAutoMargin(it, m, true, share);
      if (it.AutoEnd(m)) SetAutoMargin(it, m, false, share);
      // The outer size has to be refreshed with the new margins, since the loop below advances by
      // it. The margins have now used up the free space, so that loop adds nothing but gaps
      // between items.
      it.outerTarget[m] = it.target[m] + it.MarginSum(m);
    }
  } else {
    AlignContent jc = k.justifyContent;
    if (jc.keyword == kAlignUnset) jc.keyword = kAlignFlexStart;
    keyword = ApplyAlignmentFallback(free, line.count, jc);
  }
  float running = 0;
  for (int v = 0; v < line.count; v++) {
    // Offsets are handed out from the main-start side, so a reversed direction visits the items
    // from last to first: for a line of 3 starting at index 4 the order is 6, 5, 4.
    int i = k.isReversed ? line.first + line.count - 1 - v : line.first + v;
    FlexItem& it = st.items[i];
    if (autoMargins) running += v == 0 ? 0 : gap;
    else running += ComputeAlignmentOffset(free, line.count, gap, keyword, k.isReversed, v == 0);
    // This is the start of the margin box, measured from main-start; ItemLocation adds the margin
    // and turns it around for right-to-left rows.
    it.offsetMain = running;
    running += it.outerTarget[m];
  }
}

// --- Step 15: cross-axis alignment ---

float BaselineOffset(const FlexState& st, const FlexLine& line, const FlexItem& it, float free, bool mirrored) {
  const AlgoConstants& k = st.k;
  // Columns do not align by baseline here: the item goes to one edge of the line. A non-wrapping
  // right-to-left column uses the right edge, a left-to-right one the left edge unless
  // wrap-reverse moves it.
  if (!k.isRow) return ((mirrored && !k.isWrap) != k.isWrapReverse) ? free : 0;
  // Baselines of 30 and 10 give offsets of 0 and 20, which puts both at 30 in the line.
  if (!k.isWrapReverse) return LineMaxBaseline(st, line) - (it.hasBaseline ? it.baseline : 0);
  // Every participant counts, also a sole one whose baseline was never measured (its baseline
  // then cancels out): a lone baseline item sits at the cross end of a wrap-reverse line.
  float deepest = 0;
  for (int i = line.first; i < line.first + line.count; i++) {
    const FlexItem& o = st.items[i];
    float depth = o.outerTarget[k.c] - (o.hasBaseline ? o.baseline : 0);
    if (IsBaselineItem(o) && depth > deepest) deepest = depth;
  }
  // The part reaching deepest below its baseline touches the line's cross end and fixes the shared
  // baseline. In a line of 100, outer sizes 40 and 50 with baselines 30 and 10 have depths 10 and
  // 40, so the offsets are 30 and 50 and both baselines sit at 60.
  return line.crossSize - deepest - (it.hasBaseline ? it.baseline : 0);
}

void AlignCrossAxis(FlexState& st, const FlexLine& line) {
  const AlgoConstants& k = st.k;
  int c = k.c;
  bool mirrored = !k.isRow && k.direction == Direction::Rtl;
  // offsetCross counts from the line's physical left or top edge, so the logical alignments must
  // be mapped to a side. A right-to-left column and wrap-reverse each swap the flex-relative
  // edges, and together they cancel out.
  bool flipped = mirrored != k.isWrapReverse;
  for (int i = line.first; i < line.first + line.count; i++) {
    FlexItem& it = st.items[i];
    float free = line.crossSize - it.outerTarget[c];
    it.offsetCross = 0;
    // The margins do the positioning when any cross margin is auto: offsetCross stays 0 and
    // align-self is not consulted, because applying both would move the item twice.
    if (it.AutoStart(c) && it.AutoEnd(c)) {
      SetAutoMargin(it, c, true, free * 0.5f);
      SetAutoMargin(it, c, false, free * 0.5f);
      continue;
    }
    if (it.AutoStart(c)) {
      SetAutoMargin(it, c, true, free);
      continue;
    }
    if (it.AutoEnd(c)) {
      SetAutoMargin(it, c, false, free);
      continue;
    }
    // With overflow value 2, an item larger than its line falls back to start, so that it sticks
    // out at the end side only.
    uint8_t kw = (it.alignSelf.overflow == 2 && free < 0) ? (uint8_t)kItemsStart : it.alignSelf.keyword;
    switch (kw) {
      case kItemsStart:
        it.offsetCross = mirrored ? free : 0;
        break;
      case kItemsEnd:
        it.offsetCross = mirrored ? 0 : free;
        break;
      // Flex-end follows wrap-reverse, unlike end above, which depends on the text direction
      // alone.
      case kItemsFlexEnd:
        it.offsetCross = flipped ? 0 : free;
        break;
      case kItemsCenter:
        it.offsetCross = free * 0.5f;
        break;
      case kItemsBaseline:
        it.offsetCross = BaselineOffset(st, line, it, free, mirrored);
        break;
      default:
        it.offsetCross = flipped ? free : 0;
        break;
    }
  }
}

// --- Steps 16 and 17: container cross size and line offsets ---

void ContainerCrossSize(FlexState& st) {
  AlgoConstants& k = st.k;
  int c = k.c;
  float insetC = SumOf(k.inset, c);
  float outer = IsSet(AxisOf(k.nodeOuter, c)) ? AxisOf(k.nodeOuter, c) : insetC + TotalLineCross(st);
  outer = ClampF(outer, AxisOf(k.minSize, c), AxisOf(k.maxSize, c));
  // The box may not become smaller than its insets without the scrollbar gutter. Insets of 35 that
  // include a gutter of 15 raise an outer size of 10 to 20, and the inner size is then floored at
  // 0.
  outer = MaxF(outer, insetC - AxisOf(k.gutter, c));
  AxisOf(k.containerOuter, c) = outer;
  AxisOf(k.containerInner, c) = Floor0(outer - insetC);
}

void AlignLines(FlexState& st) {
  const AlgoConstants& k = st.k;
  int n = st.lines.len;
  float gap = AxisOf(k.gap, k.c);
  // Needs the final inner size from ContainerCrossSize. The result is negative when the lines
  // overflow, which the fallback call takes into account.
  float free = AxisOf(k.containerInner, k.c) - TotalLineCross(st);
  uint8_t keyword = ApplyAlignmentFallback(free, n, k.alignContent);
  for (int v = 0; v < n; v++) {
    int l = k.isWrapReverse ? n - 1 - v : v;
    // Each value is the distance from the previous line in visual order, not an absolute position.
    // PlaceItems adds them up and must walk the lines in this same order.
    st.lines[l].crossOffset = ComputeAlignmentOffset(free, n, gap, keyword, k.isWrapReverse, v == 0);
  }
}

// --- Step 18: final placement ---

base::PointF ItemLocation(const FlexState& st, const FlexItem& it, const FlexLine& line, float lineStart,
                          base::SizeF size) {
  const AlgoConstants& k = st.k;
  bool rtl = k.direction == Direction::Rtl;
  float outerW = k.containerOuter.w;
  float x, y;
  if (k.isRow) {
    // In right-to-left rows the main offset counts from the right inner edge. With a container
    // width of 300, right inset 10, offset 40, right margin 5 and item width 60, x is 185, and the
    // item's right edge is at 245.
    x = rtl ? outerW - k.inset.right - it.offsetMain - it.margin.right - size.w
            : k.inset.left + it.offsetMain + it.margin.left;
    y = k.inset.top + lineStart + it.offsetCross + it.margin.top;
  } else {
    y = k.inset.top + it.offsetMain + it.margin.top;
    // Right-to-left columns stack their lines from the right, but offsetCross still counts from
    // the line's left edge. That is why the line's size is subtracted here and the item's is not.
    x = rtl ? outerW - k.inset.right - lineStart - line.crossSize + it.offsetCross + it.margin.left
            : k.inset.left + lineStart + it.offsetCross + it.margin.left;
  }
  return {x + it.relOffset[0], y + it.relOffset[1]};
}

void WriteItemLayout(FlexState& st, const FlexItem& it, base::PointF loc, const LayoutOutput& out) {
  Layout l;
  l.order = it.order;
  l.location = loc;
  l.size = out.size;
  l.scrollableOverflow = out.scrollableOverflow;
  // The axes cross over: a vertically scrolling box has a vertical scrollbar, which takes up
  // width, and a horizontally scrolling one loses height.
  l.scrollbarSize = {it.overflow.y == Overflow::Scroll ? it.scrollbarWidth : 0,
                     it.overflow.x == Overflow::Scroll ? it.scrollbarWidth : 0};
  l.border = it.border;
  l.padding = it.padding;
  l.margin = it.margin;
  st.tree->SetUnroundedLayout(it.node, l);
}

// Stores the item's candidates as a range in one shared list. Wrap-reverse places later lines
// first, so the shared list can be out of child order; the range lets CollectCandidates restore
// it.
void TakeCandidates(FlexState& st, FlexItem& it, const LayoutOutput& out, base::PointF loc) {
  it.candStart = (uint32_t)st.itemCandidates.len;
  for (const OofCandidate& cand : out.oofCandidates) st.itemCandidates.Append(cand.MovedBy(loc));
  it.candCount = (uint32_t)st.itemCandidates.len - it.candStart;
}

void PlaceItem(FlexState& st, FlexItem& it, const FlexLine& line, float lineStart, RectEdges* overflow) {
  const AlgoConstants& k = st.k;
  base::SizeF known = Physical(k, it.target[k.m], it.target[k.c]);
  SizeAvail avail{AvailableSpace::Definite(Floor0(k.containerOuter.w - it.MarginSum(0))),
                  AvailableSpace::Definite(Floor0(k.containerOuter.h - it.MarginSum(1)))};
  LayoutOutput out = LayoutItem(st, it, known, avail, k.containerInner);
  base::PointF loc = ItemLocation(st, it, line, lineStart, out.size);
  WriteItemLayout(st, it, loc, out);
  TakeCandidates(st, it, out, loc);
  float b = k.isRow ? ChildBaseline(it, out) : (IsSet(out.firstBaselines[0]) ? out.firstBaselines[0] : out.size.h);
  // From here on the baseline is relative to the container's top edge, ready for FirstBaseline.
  // The relative offset is taken out again, so moving an item that way does not move the
  // container's baseline.
  it.baseline = b + loc.y - it.relOffset[1];
  bool rtl = k.direction == Direction::Rtl;
  base::PointF rel{loc.x - k.border.left, loc.y - k.border.top};
  // Overflow is measured from the inline-start padding edge, which is the right one here. With
  // width 300, right border 2, x 185 and item width 60, the distance is 298 - 245 = 53.
  if (rtl) rel.x = (k.containerOuter.w - k.border.right) - (loc.x + out.size.w);
  RectEdges contribution = ComputeScrollableOverflowContribution(rel, out.size, out.scrollableOverflow, it.overflow,
                                                                 it.contain, k.isScrollContainer);
  *overflow = UnionOverflow(*overflow, contribution);
}

RectEdges PlaceItems(FlexState& st) {
  const AlgoConstants& k = st.k;
  RectEdges overflow;
  float cursor = 0;
  int n = st.lines.len;
  for (int v = 0; v < n; v++) {
    FlexLine& line = st.lines[k.isWrapReverse ? n - 1 - v : v];
    cursor += line.crossOffset;
    for (int i = line.first; i < line.first + line.count; i++) {
      PlaceItem(st, st.items[i], line, cursor, &overflow);
    }
    cursor += line.crossSize;
  }
  // A scroll container can also be scrolled past its end padding. Horizontal distances were
  // mirrored for right-to-left, so there the left padding is the one added to the right field.
  if (k.isScrollContainer) {
    overflow.bottom += k.padding.bottom;
    overflow.right += k.direction == Direction::Rtl ? k.padding.left : k.padding.right;
  }
  return overflow;
}

// --- Step 19: out-of-flow and hidden children ---

uint8_t MainStaticCode(const AlgoConstants& k) {
  // The codes name physical sides: 0 is left or top, 1 the centre, 2 right or bottom. Only rows
  // are mirrored by the text direction, as the main axis of a column is vertical.
  bool rtlRow = k.isRow && k.direction == Direction::Rtl;
  switch (k.justifyContent.keyword) {
    case kAlignStart:
      return rtlRow ? 2 : 0;
    case kAlignEnd:
      return rtlRow ? 0 : 2;
    case kAlignFlexEnd:
      // Reversal and a right-to-left row each swap the side, so flex-end is on the right or bottom
      // when both or neither apply.
      return k.isReversed == rtlRow ? 2 : 0;
    case kAlignCenter:
    case kAlignSpaceAround:
    case kAlignSpaceEvenly:
      return 1;
    default:
      return k.isReversed == rtlRow ? 0 : 2;  // flex-start, stretch, space-between, unset
  }
}

AxisStaticPosition CrossStaticPosition(const AlgoConstants& k, AlignItems self) {
  bool rtlCol = !k.isRow && k.direction == Direction::Rtl;
  uint8_t start = rtlCol ? 2 : 0, end = rtlCol ? 0 : 2;
  uint8_t flexStart = k.isWrapReverse == rtlCol ? 0 : 2;
  uint8_t code;
  switch (self.keyword) {
    case kItemsEnd:
      code = end;
      break;
    case kItemsFlexEnd:
      // Swaps 0 and 2, giving the side opposite flex-start.
      code = (uint8_t)(2 - flexStart);
      break;
    case kItemsCenter:
      code = 1;
      break;
    case kItemsFlexStart:
    case kItemsStretch:
      code = flexStart;
      break;
    default:
      code = start;
      break;  // start and baseline
  }
  return {code, self.overflow, start, 0};
}

OofCandidate MakeCandidate(const FlexState& st, NodeId child, uint32_t order, const Style& cs) {
  const AlgoConstants& k = st.k;
  OofCandidate cand;
  cand.node = child;
  cand.order = order;
  cand.position = (uint8_t)cs.position;
  // The static position range is the container's content box, so the container's final size must
  // be known before candidates are made.
  cand.xStaticStart = k.inset.left;
  cand.xStaticEnd = k.containerOuter.w - k.inset.right;
  cand.yStaticStart = k.inset.top;
  cand.yStaticEnd = k.containerOuter.h - k.inset.bottom;
  uint8_t mainCode = MainStaticCode(k);
  AxisStaticPosition mainPos{mainCode, 0, mainCode, 0};
  AlignItems self = ResolveAlignSelf(k, cs);
  AxisStaticPosition crossPos = CrossStaticPosition(k, self);
  cand.xStatic = k.isRow ? mainPos : crossPos;
  cand.yStatic = k.isRow ? crossPos : mainPos;
  return cand;
}

OofCandidates CollectCandidates(FlexState& st) {
  OofCandidates list;
  int count = st.tree->ChildCount(st.node);
  int item = 0;
  for (int i = 0; i < count; i++) {
    NodeId child = st.tree->ChildAtIndex(st.node, i);
    const Style& cs = st.tree->GetStyle(child);
    // Tested before the position, so a hidden absolute child gets a hidden layout and does not
    // become a candidate.
    if (cs.display == Display::None) {
      LayOutHiddenChild(st.tree, child, (uint32_t)i);
    } else if (cs.position == Position::Absolute || cs.position == Position::Fixed) {
      // This walk over the children and the item list advance together by order. For an in-flow,
      // an absolute and another in-flow child, the items have orders 0 and 2, and child 1 lands
      // between the candidates of its two siblings.
      list.Append(MakeCandidate(st, child, (uint32_t)i, cs));
    } else if (item < st.items.len && st.items[item].order == (uint32_t)i) {
      const FlexItem& it = st.items[item++];
      for (uint32_t c = 0; c < it.candCount; c++) list.Append(st.itemCandidates[it.candStart + c]);
    }
  }
  return list;
}

// --- Step 20: output ---

float FirstBaseline(const FlexState& st) {
  const AlgoConstants& k = st.k;
  if (st.lines.len == 0) return Unset();
  // Under wrap-reverse the last line is the topmost one, and it supplies the container's first
  // baseline.
  const FlexLine& line = st.lines[k.isWrapReverse ? st.lines.len - 1 : 0];
  if (line.count == 0) return Unset();
  if (!k.isRow) {
    // A reversed column has its last item at the top.
    return st.items[k.isReversed ? line.first + line.count - 1 : line.first].baseline;
  }
  for (int i = line.first; i < line.first + line.count; i++) {
    if (IsBaselineItem(st.items[i])) return st.items[i].baseline;
  }
  return st.items[line.first].baseline;
}

}  // namespace

// The order of the steps matters: baselines feed the line sizes, these feed the used cross sizes,
// and alignment needs both. PlaceItems must precede FirstBaseline and CollectCandidates, which
// read the baselines and candidate ranges it writes.
LayoutOutput FlexFinish(FlexState& st) {
  AlgoConstants& k = st.k;
  MeasureBaselines(st);
  LineCrossSizes(st);
  StretchLines(st);
  UsedCrossSizes(st);
  for (int l = 0; l < st.lines.len; l++) {
    AlignMainAxis(st, st.lines[l]);
    AlignCrossAxis(st, st.lines[l]);
  }
  ContainerCrossSize(st);
  // A size-only run stops once the container's cross size is known, so the final item layouts,
  // hidden children and candidates are left to a full run.
  if (st.input.runMode == RunMode::ComputeSize) return OutputFromSize(k.containerOuter);
  AlignLines(st);
  RectEdges overflow = PlaceItems(st);
  LayoutOutput out = OutputFromSize(k.containerOuter);
  out.scrollableOverflow = overflow;
  out.firstBaselines[0] = FirstBaseline(st);
  out.oofCandidates = CollectCandidates(st);
  out.hasInnerBox = true;
  // The inner box is the area inside the borders less the scrollbar gutter, which lies on the left
  // in right-to-left containers. Width 300, borders of 2 and a gutter of 15 give 281, starting at
  // x 17 there and at 2 otherwise.
  out.innerBox = {k.containerOuter.w - k.border.left - k.border.right - k.gutter.w,
                  k.containerOuter.h - k.border.top - k.border.bottom - k.gutter.h,
                  k.border.left + (k.direction == Direction::Rtl ? k.gutter.w : 0), k.border.top};
  return out;
}

}  // namespace taffy
