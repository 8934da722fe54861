// Grid layout after sizing: track alignment, the grid summary kept for out-of-flow children,
// the layout and alignment of every item inside its area, hidden and out-of-flow children, the
// container's baseline and output; and the grid area of an out-of-flow child, read later by
// out-of-flow layout. Invariants: items are laid out and reported in source order; a child's
// layout is written only when the child is live.
#include <algorithm>

#include "vorn/layout/grid_internal.h"
#include "vorn/layout/oof.h"

namespace taffy {

namespace {

// --- Step 17 ---

void AlignGridTracks(GridLayoutState& g) {
  // The vertical gutter is capped at the width left after g.pbSum.w and never drops below 0: with
  // 10 left and a gutter of 15, only 10 is reserved.
  float gutter = MinF(g.gutterV, Floor0(g.width - g.pbSum.w));
  // The gutter is added to the left padding in a right-to-left grid and to the right padding
  // otherwise, which keeps the aligned tracks clear of it.
  LineF padding{g.padding.left + (g.rtl ? gutter : 0), g.padding.right + (g.rtl ? 0 : gutter)};
  AlignTracks(g.content.w, padding, {g.border.left, g.border.right}, g.columns.els, g.columns.len, g.justifyContent,
              g.rtl);
  AlignTracks(g.content.h, {g.padding.top, g.padding.bottom}, {g.border.top, g.border.bottom}, g.rows.els, g.rows.len,
              g.alignContent, false);
}

// --- Step 18 ---

void SummariseAxis(GridAxisPositions* p, const TrackCounts& c, uint16_t repetitions, const GridTrackList& list) {
  p->negativeImplicit = (int16_t)c.negativeImplicit;
  p->explicitCount = c.explicitCount;
  p->positiveImplicit = (int16_t)c.positiveImplicit;
  p->autoRepetitions = repetitions;
  int32_t index = 0;
  // Tracks sit at the odd entries and lines or gutters at the even ones, so i steps by 2 while
  // index counts tracks alone.
  for (int i = 1; i < list.len; i += 2, index++) {
    const GridTrack& t = list[i];
    if (t.is_collapsed) {
      int n = p->collapsedRuns.len;
      // collapsedRuns is a flat list of pairs, a start and an exclusive end. With tracks 2 and 3
      // collapsed, the first appends 2, 3; the second finds that end equal to its own index and
      // moves it to 4, leaving one run 2, 4.
      if (n >= 2 && p->collapsedRuns[n - 1] == index) {
        p->collapsedRuns[n - 1] = index + 1;
      } else {
        p->collapsedRuns.Append(index);
        p->collapsedRuns.Append(index + 1);
      }
    }
    p->trackEdges.Append(t.offset);
    p->trackEdges.Append(t.offset + t.base_size);
  }
}

// Copies the offsets that AlignGridTracks assigns, so it has to run after it.
void WriteSummary(GridLayoutState& g) {
  NodeData* rec = g.tree->Get(g.node);
  if (!rec) return;
  // SummariseAxis only appends, so the results of an earlier layout have to be dropped first.
  rec->cold->gridInfo.Reset();
  SummariseAxis(&rec->cold->gridInfo.columns, g.matrix.columns, g.repetitions[0], g.columns);
  SummariseAxis(&rec->cold->gridInfo.rows, g.matrix.rows, g.repetitions[1], g.rows);
  rec->cold->gridInfo.present = true;
}

// --- Step 20: one item ---

base::SizeF Filled(base::SizeF s, float ratio) {
  // The ratio is width over height: with a ratio of 2, an unset width and a height of 50 give 100
  // by 50. Two unset sides stay unset, and a result that is not finite, such as a division by 0,
  // is left unset too.
  if (IsUnset(ratio)) return s;
  if (IsUnset(s.w) && IsSet(s.h)) s.w = FiniteOrUnset(s.h * ratio);
  if (IsUnset(s.h) && IsSet(s.w)) s.h = FiniteOrUnset(s.w / ratio);
  return s;
}

// What can be worked out for one item before it is laid out. The sizes include padding and border,
// and an unset margin stands for an auto margin.
struct ItemPlan {
  LineF columns, rows;  // area edges
  base::SizeF area;
  RectEdges insets, padding, border, margins;
  base::SizeF pb, inherent, minSize, maxSize, avail;
  AlignItems horizontal, vertical;
};

// Reads p.inherent, so PlanItem calls it only after that field is filled in.
AlignItems HorizontalKeyword(const GridLayoutState& g, const GridItem& it, const Style& cs, const ItemPlan& p) {
  AlignItems k = it.justify_self;
  bool same = cs.direction == g.style->direction;
  // Self-start follows the item's own direction: a left-to-right item in a right-to-left grid
  // starts at what is the container's end.
  if (k.keyword == kItemsSelfStart) k = {same ? kItemsStart : kItemsEnd, 0};
  if (k.keyword == kItemsSelfEnd) k = {same ? kItemsEnd : kItemsStart, 0};
  if (k.keyword == kItemsNormal) {
    // Normal alignment stretches only an item whose width is still open; a resolved width, a
    // sizing keyword or a replaced item is placed at the start instead.
    bool start = IsSet(p.inherent.w) || cs.size.width.IsSizingKeyword() || cs.itemIsReplaced;
    k.keyword = start ? kItemsStart : kItemsStretch;
  }
  return k;
}

// The block axis has no direction to compare, so the self keywords map straight to start and end.
AlignItems VerticalKeyword(const GridItem& it, const Style& cs, const ItemPlan& p) {
  AlignItems k = it.align_self;
  if (k.keyword == kItemsSelfStart) k.keyword = kItemsStart;
  if (k.keyword == kItemsSelfEnd) k.keyword = kItemsEnd;
  if (k.keyword == kItemsNormal) {
    // Unlike the horizontal case, an aspect ratio also rules out stretching, which leaves the
    // height to be derived from the width.
    bool start =
        IsSet(p.inherent.h) || cs.size.height.IsSizingKeyword() || IsSet(StyleAspectRatio(cs)) || cs.itemIsReplaced;
    k.keyword = start ? kItemsStart : kItemsStretch;
  }
  return k;
}

ItemPlan PlanItem(const GridLayoutState& g, const GridItem& it, const Style& cs) {
  CalcResolver calc = g.tree->calc;
  ItemPlan p;
  const GridTrackList& c = g.columns;
  // Offsets run from the right in a right-to-left grid, so the end line gives the left edge. For
  // indexes 2 and 6, left-to-right reads entry 3 (first track) and entry 6 (closing line);
  // right-to-left reads entry 5 (last track) and entry 2. Either way the gutters outside the area
  // are left out.
  p.columns = g.rtl ? LineF{c[it.column_indexes[1] - 1].offset, c[it.column_indexes[0]].offset}
                    : LineF{c[it.column_indexes[0] + 1].offset, c[it.column_indexes[1]].offset};
  p.rows = {g.rows[it.row_indexes[0] + 1].offset, g.rows[it.row_indexes[1]].offset};
  p.area = {p.columns.end - p.columns.start, p.rows.end - p.rows.start};
  p.insets = cs.inset.MaybeResolveZip(p.area, calc);
  // Percentages of padding, border and margin resolve against the area's width on both axes.
  p.padding = cs.padding.ResolveOrZero(p.area.w, calc);
  p.border = cs.border.ResolveOrZero(p.area.w, calc);
  p.pb = {p.padding.left + p.padding.right + p.border.left + p.border.right,
          p.padding.top + p.padding.bottom + p.border.top + p.border.bottom};
  base::SizeF adjust = cs.boxSizing == BoxSizing::ContentBox ? p.pb : base::SizeF{0, 0};
  float ratio = StyleAspectRatio(cs);
  auto plus = [&](base::SizeF s) {
    return base::SizeF{IsSet(s.w) ? s.w + adjust.w : s.w, IsSet(s.h) ? s.h + adjust.h : s.h};
  };
  // The ratio is applied before padding and border are added, so for a content-box item it relates
  // the content sides: ratio 2, height 50 and 10 of padding and border per axis give 110 by 60.
  p.inherent = plus(Filled(cs.size.MaybeResolve(p.area, calc), ratio));
  base::SizeF mn = plus(cs.minSize.MaybeResolve(p.area, calc));
  // The minimum is at least padding plus border, so a minimum width of 5 with 12 of padding and
  // border becomes 12.
  p.minSize = Filled({MaxF(IsSet(mn.w) ? mn.w : p.pb.w, p.pb.w), MaxF(IsSet(mn.h) ? mn.h : p.pb.h, p.pb.h)}, ratio);
  p.maxSize = plus(Filled(cs.maxSize.MaybeResolve(p.area, calc), ratio));
  p.horizontal = HorizontalKeyword(g, it, cs, p);
  p.vertical = VerticalKeyword(it, cs, p);
  p.margins = cs.margin.MaybeResolve(p.area.w, calc);
  // Auto margins count as 0 here. An area 100 high with margins of 10 and auto and a baseline shim
  // of 5 leaves 85; margins larger than the area leave 0, not a negative size.
  float w = p.area.w - UnsetToZero(p.margins.left) - UnsetToZero(p.margins.right);
  float h = p.area.h - UnsetToZero(p.margins.top) - UnsetToZero(p.margins.bottom) - it.baseline_shim;
  p.avail = {Floor0(w), Floor0(h)};
  return p;
}

// A sizing keyword's constraint for one axis: none, a measurement space, or the stretch size.
struct Constraint {
  // When present is false, no keyword applies or the size it depends on is unset. With stretch,
  // size is final and space is not used.
  bool present = false, stretch = false;
  AvailableSpace space;
  float size = Unset();
};

// Percentage and calc limits use the whole area, while plain fit-content and stretch use the space
// left inside the margins.
Constraint KeywordConstraint(CompactLength len, float area, float avail, CalcResolver calc) {
  Constraint c;
  switch (len.Class()) {
    case kTagMinContent:
      c = {true, false, AvailableSpace::MinContent()};
      break;
    case kTagMaxContent:
      c = {true, false, AvailableSpace::MaxContent()};
      break;
    case kTagFitContentLength:
      c = {true, false, AvailableSpace::Definite(len.Number())};
      break;
    case kTagFitContentPercent:
      // The percentage is stored as a fraction: 0.5 of a 200 wide area gives a limit of 100.
      if (IsSet(area)) c = {true, false, AvailableSpace::Definite(area * len.Number())};
      break;
    case kTagSizingCalc:
      if (IsSet(area)) {
        // Without a calc callback, or when its result is not finite, the limit is 0.
        float v = calc.fn ? calc.fn(len.CalcHandle(), calc.context, area) : 0;
        c = {true, false, AvailableSpace::Definite(UnsetToZero(FiniteOrUnset(v)))};
      }
      break;
    case kTagFitContent:
      if (IsSet(avail)) c = {true, false, AvailableSpace::Definite(avail)};
      break;
    case kTagStretch:
      if (IsSet(avail)) c = {true, true, {}, avail};
      break;
    default:
      break;
  }
  return c;
}

// Asks the child for its size only; the run that produces the final layout is the one in
// LayOutItem.
base::SizeF MeasureItem(GridLayoutState& g, NodeId node, RequestedAxis axis, base::SizeF known, base::SizeF area,
                        SizeAvail space) {
  LayoutInput in;
  in.runMode = RunMode::ComputeSize;
  in.sizingMode = SizingMode::InherentSize;
  in.axis = axis;
  in.knownDimensions = known;
  in.definite = {true, true};
  in.parentSize = area;
  in.availableSpace = space;
  return g.tree->ComputeBlockChildLayout(node, in, nullptr).size;
}

// Steps 7 to 11: the sizes the item is laid out with.
base::SizeF ItemSizes(GridLayoutState& g, const GridItem& it, const Style& cs, const ItemPlan& p) {
  CalcResolver calc = g.tree->calc;
  float ratio = StyleAspectRatio(cs);
  // A keyword matters only on an axis that p.inherent leaves open, for instance when no size came
  // from the aspect ratio.
  Constraint cw = IsUnset(p.inherent.w) ? KeywordConstraint(cs.size.width, p.area.w, p.avail.w, calc) : Constraint();
  Constraint ch = IsUnset(p.inherent.h) ? KeywordConstraint(cs.size.height, p.area.h, p.avail.h, calc) : Constraint();
  base::SizeF measured{Unset(), Unset()};
  // When both axes need measuring, a single pass answers both. A stretched axis already has its
  // size, so such an item takes the separate paths below.
  if (cw.present && ch.present && !cw.stretch && !ch.stretch) {
    measured = MeasureItem(g, it.node, RequestedAxis::Both, {Unset(), Unset()}, p.area, {cw.space, ch.space});
  }
  base::SizeF inherent = p.inherent;
  float w = inherent.w;
  if (IsUnset(w) && cw.present) {
    w = cw.stretch          ? cw.size
        : IsSet(measured.w) ? measured.w
                            : MeasureItem(g, it.node, RequestedAxis::Horizontal, {Unset(), Unset()}, p.area,
                                          {cw.space, AvailableSpace::Definite(p.avail.h)})
                                  .w;
  } else if (IsUnset(w)) {
    // An auto margin absorbs the free space, so the item is not stretched on that axis.
    bool autoMargin = IsUnset(p.margins.left) || IsUnset(p.margins.right);
    if (p.horizontal.keyword == kItemsStretch && !autoMargin) w = p.avail.w;
  }
  if (IsSet(ratio)) {
    if (IsUnset(w) && IsSet(inherent.h)) w = inherent.h * ratio;
    // The width has to be settled before this step. With ratio 2 and a stretched width of 100 the
    // height becomes 50, and because it is then set, neither a height keyword nor vertical
    // stretching is applied below.
    if (IsUnset(inherent.h) && IsSet(w)) inherent.h = w / ratio;
  }
  float h = inherent.h;
  if (IsUnset(h) && ch.present) {
    // The height is measured at the width just chosen, or in the available width when that is
    // still unset.
    AvailableSpace across = AvailableSpace::Definite(IsSet(w) ? w : p.avail.w);
    h = ch.stretch ? ch.size
        : IsSet(measured.h)
            ? measured.h
            : MeasureItem(g, it.node, RequestedAxis::Vertical, {w, Unset()}, p.area, {across, ch.space}).h;
  } else if (IsUnset(h)) {
    bool autoMargin = IsUnset(p.margins.top) || IsUnset(p.margins.bottom);
    if (p.vertical.keyword == kItemsStretch && !autoMargin) h = p.avail.h;
  }
  // Covers a width left open by an auto margin: with ratio 2 and a height stretched to 40, the
  // width becomes 80.
  base::SizeF s = Filled({w, h}, ratio);
  return {ClampF(s.w, p.minSize.w, p.maxSize.w), ClampF(s.h, p.minSize.h, p.maxSize.h)};
}

// Plans, sizes, lays out and then aligns one item, since alignment needs the final size. It also
// grows the shared overflow and stores in the item what CollectGridCandidates and
// ContainerBaseline read later.
void LayOutItem(GridLayoutState& g, GridItem& it, uint32_t order, RectEdges* overflow) {
  const Style& cs = g.tree->GetStyle(it.node);
  ItemPlan p = PlanItem(g, it, cs);
  base::SizeF known = ItemSizes(g, it, cs, p);
  LayoutInput in;
  in.runMode = RunMode::PerformLayout;
  in.sizingMode = SizingMode::InherentSize;
  in.knownDimensions = known;
  in.definite = {true, true};
  in.parentSize = p.area;
  in.availableSpace = {AvailableSpace::Definite(p.avail.w), AvailableSpace::Definite(p.avail.h)};
  LayoutOutput out = g.tree->ComputeBlockChildLayout(it.node, in, nullptr);
  // A side that is still unset takes the size the child's layout returned, which has yet to be
  // held to the item's minimum and maximum.
  base::SizeF size{ClampF(IsSet(known.w) ? known.w : out.size.w, p.minSize.w, p.maxSize.w),
                   ClampF(IsSet(known.h) ? known.h : out.size.h, p.minSize.h, p.maxSize.h)};
  ItemAreaInput ax{p.columns, p.horizontal, size.w, cs.position, p.insets, false, p.margins, 0, g.style->direction};
  AreaAlignment x = AlignItemWithinArea(ax);
  // Only the block axis carries the baseline shim, and it is never mirrored, hence the fixed
  // left-to-right direction.
  ItemAreaInput ay{p.rows, p.vertical, size.h,           cs.position,   p.insets,
                   true,   p.margins,  it.baseline_shim, Direction::Ltr};
  AreaAlignment y = AlignItemWithinArea(ay);
  if (g.tree->Get(it.node)) {
    Layout l;
    l.order = order;
    l.location = {x.position, y.position};
    l.size = size;
    l.scrollableOverflow = out.scrollableOverflow;
    float sw = StyleScrollbarWidth(cs);
    // The axes cross over: a scrollbar for vertical scrolling takes up width, and one for
    // horizontal scrolling takes up height.
    l.scrollbarSize = {cs.overflow.y == Overflow::Scroll ? sw : 0, cs.overflow.x == Overflow::Scroll ? sw : 0};
    l.border = p.border;
    l.padding = p.padding;
    l.margin = {x.startMargin, x.endMargin, y.startMargin, y.endMargin};
    g.tree->SetUnroundedLayout(it.node, l);
  }
  // Overflow is measured from the inner border edge on the side where the content starts.
  // Right-to-left, with a grid 300 wide, a right border of 10 and a 40 wide item at x 240, that is
  // 300 - 280 - 10 = 10.
  float relX = g.rtl ? g.width - (x.position + size.w) - g.border.right : x.position - g.border.left;
  RectEdges c = ComputeScrollableOverflowContribution({relX, y.position - g.border.top}, size, out.scrollableOverflow,
                                                      cs.overflow, cs.contain, g.scrollContainer);
  *overflow = UnionOverflow(*overflow, c);
  // All items share g.itemCandidates, and each remembers its own slice by start and count. The
  // candidates are shifted by the item's position to be relative to this container.
  it.candidate_start = (uint32_t)g.itemCandidates.len;
  for (const OofCandidate& cand : out.oofCandidates) g.itemCandidates.Append(cand.MovedBy({x.position, y.position}));
  it.candidate_count = (uint32_t)g.itemCandidates.len - it.candidate_start;
  it.y_position = y.position;
  it.height = size.h;
}

// --- Step 21: out-of-flow children ---

uint8_t StaticCode(uint8_t keyword, bool mirrored) {
  if (keyword == kItemsCenter) return 1;
  bool end = keyword == kItemsEnd || keyword == kItemsFlexEnd;
  // The codes are physical: 0 is left or top, 1 the centre, 2 right or bottom. Mirroring swaps 0
  // and 2, so a mirrored end gives 0; keywords other than centre and the ends, stretch included,
  // count as start.
  return end != mirrored ? 2 : 0;
}

AxisStaticPosition StaticPositionOf(AlignItems a, bool horizontal, bool sameDirection, bool rtl) {
  uint8_t k = a.keyword;
  // For a left-to-right child in a right-to-left grid, self-start becomes end, and the mirroring
  // then turns that into code 0, the left side, where the child itself starts.
  if (k == kItemsSelfStart) k = horizontal && !sameDirection ? kItemsEnd : kItemsStart;
  if (k == kItemsSelfEnd) k = horizontal && !sameDirection ? kItemsStart : kItemsEnd;
  bool mirrored = horizontal && rtl;
  AxisStaticPosition p;
  p.alignment = StaticCode(k, mirrored);
  p.overflow = a.overflow;
  // With an overflow value of 2 the second code falls back to the start side: centre gives 1 and
  // 0, or 1 and 2 when mirrored. Otherwise both codes agree.
  p.safeAlignment = a.overflow == 2 ? StaticCode(kItemsStart, mirrored) : p.alignment;
  return p;
}

// Edge of a line of a track list for a static rectangle; fallback when the line is missing.
void EdgesFromLines(const GridLayoutState& g, const LinePlacement& placement, bool columns, float* s, float* e) {
  GridAreaAxis axis = columns ? GridAreaAxis::Column : GridAreaAxis::Row;
  const TrackCounts& c = columns ? g.matrix.columns : g.matrix.rows;
  const GridTrackList& list = columns ? g.columns : g.rows;
  LinePlain lines = g.resolver.ResolveLineNames(placement, axis).IntoOriginZero(c.explicitCount);
  bool hs, he;
  OriginZeroLine ls = 0, le = 0;
  lines.ResolveAbsolutelyPositionedGridTracks(&hs, &ls, &he, &le);
  auto entry = [&](bool has, int line, int* out) {
    if (!has || line < -c.negativeImplicit || line > c.explicitCount + c.positiveImplicit) return false;
    *out = 2 * (line + c.negativeImplicit);
    return true;
  };
  int si, ei;
  bool hasS = entry(hs, ls, &si), hasE = entry(he, le, &ei);
  int last = list.len - 1;
  if (columns && g.rtl) {
    // Right-to-left, the end line sets the left edge and the start line the right one.
    if (hasE) *s = list[ei == 0 ? 0 : ei - 1].offset;
    if (hasS) *e = list[si == last ? (si == 0 ? 0 : si - 1) : si].offset;
    return;
  }
  // A start edge skips the gutter at its line by reading the next track, except at the last line,
  // which no track follows.
  if (hasS) *s = list[si == last ? si : si + 1].offset;
  if (hasE) *e = list[ei == 0 && list.len > 1 ? 1 : ei].offset;
}

OofCandidate GridCandidate(const GridLayoutState& g, NodeId child, uint32_t order, const Style& cs) {
  const Style& s = *g.style;
  OofCandidate cand;
  cand.node = child;
  cand.order = order;
  cand.position = (uint8_t)cs.position;
  // The default static rectangle is the content box without the scrollbar gutters.
  cand.xStaticStart = g.border.left + g.padding.left + (g.rtl ? g.gutterV : 0);
  cand.xStaticEnd = g.width - g.border.right - g.padding.right - (g.rtl ? 0 : g.gutterV);
  cand.yStaticStart = g.border.top + g.padding.top;
  cand.yStaticEnd = g.height - g.border.bottom - g.padding.bottom - g.gutterH;
  // Only here is this grid the containing block. The rectangle then starts as the padding box less
  // the gutters, and each placement line found in the grid replaces one edge; fixed children keep
  // the content box.
  if (cs.position == Position::Absolute && s.position != Position::Static) {
    float l = g.border.left + (g.rtl ? g.gutterV : 0), r = g.width - g.border.right - (g.rtl ? 0 : g.gutterV);
    float t = g.border.top, b = g.height - g.border.bottom - g.gutterH;
    EdgesFromLines(g, cs.gridColumn, true, &l, &r);
    EdgesFromLines(g, cs.gridRow, false, &t, &b);
    cand.xStaticStart = l, cand.xStaticEnd = r, cand.yStaticStart = t, cand.yStaticEnd = b;
  }
  AlignItems jx = cs.justifySelf.set ? cs.justifySelf.value : s.justifyItems;
  AlignItems ay = cs.alignSelf.set ? cs.alignSelf.value : s.alignItems;
  cand.xStatic = StaticPositionOf(jx, true, cs.direction == s.direction, g.rtl);
  cand.yStatic = StaticPositionOf(ay, false, true, false);
  return cand;
}

// Walks the children with one cursor into g.items, so the items must already be laid out and still
// be in source order.
OofCandidates CollectGridCandidates(GridLayoutState& g) {
  OofCandidates list;
  // Numbering goes on after the items, and hidden and out-of-flow children share the counter: with
  // 3 items, a hidden child gets 3 and an absolute one after it gets 4.
  uint32_t counter = (uint32_t)g.items.len;
  int item = 0;
  int n = g.tree->ChildCount(g.node);
  for (int i = 0; i < n; i++) {
    NodeId child = g.tree->ChildAtIndex(g.node, i);
    const Style& cs = g.tree->GetStyle(child);
    if (item < g.items.len && g.items[item].source_order == (uint16_t)i) {
      const GridItem& it = g.items[item++];
      for (uint32_t k = 0; k < it.candidate_count; k++) list.Append(g.itemCandidates[(int)(it.candidate_start + k)]);
    } else if (cs.display == Display::None) {
      LayOutHiddenChild(g.tree, child, counter++);
    } else if (cs.position == Position::Absolute || cs.position == Position::Fixed) {
      list.Append(GridCandidate(g, child, counter++, cs));
    }
  }
  return list;
}

// --- Step 22 ---

float ContainerBaseline(GridLayoutState& g) {
  if ((g.style->contain & 1) || g.items.len == 0) return Unset();
  // This reorders g.items by row, so it must come after CollectGridCandidates. Being stable, it
  // keeps items of one row in source order.
  std::stable_sort(g.items.begin(), g.items.end(),
                   [](const GridItem& a, const GridItem& b) { return a.row.start < b.row.start; });
  const GridItem* chosen = &g.items[0];
  for (const GridItem& it : g.items) {
    if (it.row.start != g.items[0].row.start) break;
    if (ItemIsBaselineCandidate(it)) {
      chosen = &it;
      break;
    }
  }
  // The first baseline candidate of the first row is used, else that row's first item. Without a
  // baseline its bottom edge serves: y 20 and height 30 give 50.
  return chosen->y_position + (IsSet(chosen->baseline) ? chosen->baseline : chosen->height);
}

}  // namespace

LayoutOutput FinishGridLayout(GridLayoutState& g) {
  AlignGridTracks(g);
  WriteSummary(g);
  // Both the order numbers passed to LayOutItem and the cursor in CollectGridCandidates depend on
  // this sort.
  std::stable_sort(g.items.begin(), g.items.end(),
                   [](const GridItem& a, const GridItem& b) { return a.source_order < b.source_order; });
  RectEdges overflow;
  for (int i = 0; i < g.items.len; i++) LayOutItem(g, g.items[i], (uint32_t)i, &overflow);
  LayoutOutput out;
  out.oofCandidates = CollectGridCandidates(g);
  if (g.scrollContainer) {
    // A scroll container can also scroll past its end padding, which lies on the left in a
    // right-to-left grid.
    overflow.right += g.rtl ? g.padding.left : g.padding.right;
    overflow.bottom += g.padding.bottom;
  }
  out.size = {g.width, g.height};
  out.scrollableOverflow = overflow;
  out.firstBaselines[0] = ContainerBaseline(g);
  out.hasInnerBox = true;
  // The inner box is the padding box less the gutters: borders are taken off, padding is kept.
  out.innerBox = {g.width - g.border.left - g.border.right - g.gutterV,
                  g.height - g.border.top - g.border.bottom - g.gutterH, g.border.left + (g.rtl ? g.gutterV : 0),
                  g.border.top};
  return out;
}

}  // namespace taffy
