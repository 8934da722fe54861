// Grid item contributions: the min-content, max-content and minimum (automatic minimum)
// contributions an item makes to the tracks it spans, each its border-box size in the axis plus
// its margins, measured through the dispatcher in compute-size runs and cached on the item so
// that an item is measured at most twice per axis and pass; and the fixed limit of the tracks
// an item spans. Invariants: a cached minimum is never unset (0 stands for none).
#include "vorn/layout/grid_internal.h"
#include "vorn/layout/sizing_keyword.h"

namespace taffy {

namespace {

int AxisIndex(AbstractAxis a) { return a == AbstractAxis::Inline ? 0 : 1; }

// Fills a missing side from the other through the aspect ratio.
base::SizeF WithAspectRatio(base::SizeF s, float ratio) {
  // The ratio is width over height: a height of 50 at ratio 2 gives a width of 100. If both sides
  // are set or both unset, nothing changes, and a result that isn't finite, as from a zero ratio,
  // stays unset.
  if (IsUnset(ratio)) return s;
  if (IsUnset(s.w) && IsSet(s.h)) s.w = FiniteOrUnset(s.h * ratio);
  if (IsUnset(s.h) && IsSet(s.w)) s.h = FiniteOrUnset(s.w / ratio);
  return s;
}

base::SizeF PlusWhereSet(base::SizeF s, base::SizeF add) {
  return {IsSet(s.w) ? s.w + add.w : s.w, IsSet(s.h) ? s.h + add.h : s.h};
}

struct ItemBox {
  base::SizeF pb{0, 0};
  base::SizeF adjust{0, 0};  // added to styled sizes of a content-box item
};

ItemBox BoxOf(const GridItem& it, float areaWidth, CalcResolver calc) {
  RectEdges p = it.padding.ResolveOrZero(areaWidth, calc);
  RectEdges b = it.border.ResolveOrZero(areaWidth, calc);
  ItemBox box;
  box.pb = {p.left + p.right + b.left + b.right, p.top + p.bottom + b.top + b.bottom};
  // For a border-box item adjust stays 0, since its styled sizes already include padding and
  // border.
  if (it.box_sizing == BoxSizing::ContentBox) box.adjust = box.pb;
  return box;
}

// The ratio is applied before the adjustment, so on a content-box item it relates the content
// sides. Width 100 at ratio 2 with padding 10 all round becomes 100 by 50, then 120 by 70.
base::SizeF ResolvedSize(const SizeDim& d, base::SizeF area, float ratio, base::SizeF adjust, CalcResolver calc) {
  return PlusWhereSet(WithAspectRatio(d.MaybeResolve(area, calc), ratio), adjust);
}

bool IsScrollContainerIn(const GridItem& it, int a) { return IsScrollOverflow(a == 0 ? it.overflow.x : it.overflow.y); }

// Step 5 and 6 of the known size: a side the item stretches to, when its alignment allows it.
float KnownSide(const GridItem& it, int a, float inherent, float stretch) {
  if (IsSet(inherent)) return inherent;
  CompactLength size = a == 0 ? it.size.width : it.size.height;
  // Of the sizing keywords, only stretch gives a known side; the others have to be measured.
  if (size.IsSizingKeyword()) return size.Class() == kTagStretch ? stretch : Unset();
  bool autoMargin = a == 0 ? (it.margin.left.IsAuto() || it.margin.right.IsAuto())
                           : (it.margin.top.IsAuto() || it.margin.bottom.IsAuto());
  AlignItems self = a == 0 ? it.justify_self : it.align_self;
  // An explicit stretch fills the area only when neither margin in the axis is auto, while normal
  // alignment leaves replaced items unstretched.
  if ((!autoMargin && self.keyword == kItemsStretch) || (self.keyword == kItemsNormal && !it.is_replaced)) {
    return stretch;
  }
  return Unset();
}

AvailableSpace KeywordSpace(CompactLength size, float areaSide, float stretch, CalcResolver calc,
                            AvailableSpace current) {
  // Without an area side the calc has no basis, so the space stays as it was.
  if (size.IsSizingCalc() && IsUnset(areaSide)) return current;
  AvailableSpace out = current;
  if (size.Class() != kTagStretch) SizingKeywordSpace(size, areaSide, stretch, calc, current, &out);
  return out;
}

}  // namespace

// Returns the border-box size without margins. Margins here only reduce the space offered, and the
// measurer adds them through MarginSum, so adding them to this result would count them twice.
float ItemContentContribution(GridItem& it, AbstractAxis axis, TaffyTree* tree, base::SizeF area, base::SizeF available,
                              AvailableKind kind) {
  CalcResolver calc = tree->calc;
  int a = AxisIndex(axis);
  RectEdges m0 = it.margin.ResolveOrZero(0.0f, calc);
  RectEdges mv = it.margin.ResolveOrZero(area.w, calc);
  // Percentage left and right margins count as 0 here, since the column width is what is being
  // worked out. The baseline shim acts as extra top margin.
  base::SizeF marginSum{m0.left + m0.right, mv.top + mv.bottom + it.baseline_shim};
  ItemBox box = BoxOf(it, area.w, calc);
  base::SizeF inherent = ResolvedSize(it.size, area, it.aspect_ratio, box.adjust, calc);
  base::SizeF minSize = ResolvedSize(it.min_size, area, it.aspect_ratio, box.adjust, calc);
  base::SizeF maxSize = ResolvedSize(it.max_size, area, it.aspect_ratio, box.adjust, calc);
  base::SizeF stretch{IsSet(area.w) ? Floor0(area.w - marginSum.w) : Unset(),
                      IsSet(area.h) ? Floor0(area.h - marginSum.h) : Unset()};
  // The order decides which side wins. The width is settled first and may give the height through
  // the ratio; only a height still unset can stretch, and the second ratio step may then give the
  // width. At ratio 2, with no width known, a height stretched to 50 makes the width 100.
  base::SizeF known{KnownSide(it, 0, inherent.w, stretch.w), inherent.h};
  known = WithAspectRatio(known, it.aspect_ratio);
  known.h = KnownSide(it, 1, known.h, stretch.h);
  known = WithAspectRatio(known, it.aspect_ratio);
  // Each side is clamped on its own, so the ratio may no longer hold afterwards.
  known = {ClampF(known.w, minSize.w, maxSize.w), ClampF(known.h, minSize.h, maxSize.h)};
  // A box is never laid out smaller than its padding and border, so neither is its track.
  if (IsSet(AxisOf(known, a))) return MaxF(AxisOf(known, a), AxisOf(box.pb, a));
  base::SizeF avail = available;
  // The measured axis gets no definite space from the area; the min-content or max-content request
  // takes its place below.
  AxisOf(avail, a) = Unset();
  if (IsSet(avail.w) || IsSet(avail.h)) {
    if (IsSet(avail.w)) avail.w = Floor0(avail.w - mv.left - mv.right);
    if (IsSet(avail.h)) avail.h = Floor0(avail.h - mv.top - mv.bottom - it.baseline_shim);
  }
  AvailableSpace requested{kind, 0};
  SizeAvail space{IsSet(avail.w) ? AvailableSpace::Definite(avail.w) : requested,
                  IsSet(avail.h) ? AvailableSpace::Definite(avail.h) : requested};
  space.width = KeywordSpace(it.size.width, area.w, stretch.w, calc, space.width);
  space.height = KeywordSpace(it.size.height, area.h, stretch.h, calc, space.height);
  LayoutInput in;
  in.runMode = RunMode::ComputeSize;
  in.sizingMode = SizingMode::InherentSize;
  in.axis = a == 0 ? RequestedAxis::Horizontal : RequestedAxis::Vertical;
  in.knownDimensions = known;
  in.definite = {true, true};
  // The grid area is the item's parent size, so the item's percentages refer to the area and not
  // to the container.
  in.parentSize = area;
  in.availableSpace = space;
  in.verticalMarginsAreCollapsible = {false, false};
  return AxisOf(tree->ComputeBlockChildLayout(it.node, in, nullptr).size, a);
}

float MaxDefiniteLimit(CompactLength max, float basis, CalcResolver calc) {
  switch (max.Class()) {
    case kTagFitContentLength:
      return FiniteOrUnset(max.Number());
    case kTagFitContentPercent:
      return IsSet(basis) ? FiniteOrUnset(basis * max.Number()) : Unset();
    case kTagSizingCalc:
      return CompactLength::Calc(max.CalcHandle()).Resolve(basis, calc);
    default:
      return max.Resolve(basis, calc);
  }
}

// One track without a fixed limit makes the whole span unlimited. Gutters inside the span count:
// limits of 100, 10 and 100 give 210. An empty span gives 0.
float SpannedTrackLimit(const GridItem& it, AbstractAxis axis, const GridTrackList& tracks, float basis,
                        CalcResolver calc) {
  const uint16_t* ix = axis == AbstractAxis::Inline ? it.column_indexes : it.row_indexes;
  if (ix[1] <= ix[0] + 1) return 0;
  float sum = 0;
  for (int i = ix[0] + 1; i < ix[1] && i < tracks.len; i++) {
    float v = MaxDefiniteLimit(tracks[i].max_track_sizing_function, basis, calc);
    if (IsUnset(v)) return Unset();
    sum += v;
  }
  return sum;
}

// --- The measurer ---

base::SizeF IntrinsicSizeMeasurer::AreaSize(GridItem& it, const GridTrackList& tracks) const {
  // The cache doesn't record the axis or the estimate it was computed with, so grid.cpp clears or
  // refreshes it between passes when track sizes have changed.
  if (!it.has_available_space_cache) {
    base::SizeF s = ItemGridAreaSize(it, axis, tracks, *otherTracks, innerSize, estimate, tree->calc);
    it.available_space_cache[0] = s.w;
    it.available_space_cache[1] = s.h;
    it.has_available_space_cache = true;
  }
  return {it.available_space_cache[0], it.available_space_cache[1]};
}

float IntrinsicSizeMeasurer::MarginSum(const GridItem& it, base::SizeF area) const {
  CalcResolver calc = tree->calc;
  if (axis == AbstractAxis::Inline)
    return it.margin.left.ResolveOrZero(0, calc) + it.margin.right.ResolveOrZero(0, calc);
  // Top and bottom margins take the area's width as their basis, as in ItemContentContribution, so
  // both agree on the space the margins use.
  return it.margin.top.ResolveOrZero(area.w, calc) + it.margin.bottom.ResolveOrZero(area.w, calc) + it.baseline_shim;
}

// Caches one value per axis and kind, without margins. The area isn't part of the key: a caller
// that changes the area must unset the cache first, or the old size is returned.
float IntrinsicSizeMeasurer::ContentSize(GridItem& it, base::SizeF area, AvailableKind kind) const {
  int a = AxisIndex(axis);
  float* cache =
      kind == AvailableKind::MinContent ? &it.min_content_contribution_cache[a] : &it.max_content_contribution_cache[a];
  if (IsUnset(*cache)) {
    base::SizeF avail = area;
    AxisOf(avail, a) = Unset();
    *cache = ItemContentContribution(it, axis, tree, area, avail, kind);
  }
  return *cache;
}

float IntrinsicSizeMeasurer::MinContentContribution(GridItem& it, const GridTrackList& tracks) const {
  base::SizeF area = AreaSize(it, tracks);
  return MarginSum(it, area) + ContentSize(it, area, AvailableKind::MinContent);
}

float IntrinsicSizeMeasurer::MaxContentContribution(GridItem& it, const GridTrackList& tracks) const {
  base::SizeF area = AreaSize(it, tracks);
  return MarginSum(it, area) + ContentSize(it, area, AvailableKind::MaxContent);
}

float IntrinsicSizeMeasurer::MinimumContribution(GridItem& it, const GridTrackList& tracks) const {
  base::SizeF area = AreaSize(it, tracks);
  float& cache = it.minimum_contribution_cache[AxisIndex(axis)];
  // Storing 0 for an unset result matters because an unset cache means "not computed", and the
  // item would go through MinimumSize on every call.
  if (IsUnset(cache)) cache = UnsetToZero(MinimumSize(it, tracks, area));
  return MarginSum(it, area) + cache;
}

// Steps 1 to 5 of the minimum contribution: a preferred, keyword or minimum size, or 0 for a
// scroll container; unset when the automatic minimum decides.
float IntrinsicSizeMeasurer::StyledMinimum(GridItem& it, base::SizeF area, bool* decided) const {
  CalcResolver calc = tree->calc;
  int a = AxisIndex(axis);
  *decided = true;
  ItemBox box = BoxOf(it, area.w, calc);
  base::SizeF preferred = ResolvedSize(it.size, area, it.aspect_ratio, box.adjust, calc);
  float p = AxisOf(preferred, a);
  float pb = AxisOf(box.pb, a);
  CompactLength minStyle = a == 0 ? it.min_size.width : it.min_size.height;
  CompactLength maxStyle = a == 0 ? it.max_size.width : it.max_size.height;
  if (IsSet(p)) {
    if (minStyle.IsAuto() && maxStyle.IsAuto()) return MaxF(p, pb);
    float areaSide = AxisOf(area, a);
    float lo = minStyle.Resolve(areaSide, calc);
    // With an unknown area, a percentage maximum on a compressible replaced item resolves against
    // 0, which lets the item shrink to its minimum or its padding and border.
    float maxBasis = IsUnset(areaSide) && it.is_compressible_replaced ? 0.0f : areaSide;
    float hi = maxStyle.Resolve(maxBasis, calc);
    if (IsSet(lo)) lo += AxisOf(box.adjust, a);
    if (IsSet(hi)) hi += AxisOf(box.adjust, a);
    // The minimum is applied after the maximum and so wins over it: a preferred 300 with maximum
    // 200 and minimum 250 gives 250.
    return MaxF(MaxF(MinF(p, hi), lo), pb);
  }
  CompactLength size = a == 0 ? it.size.width : it.size.height;
  if (size.IsSizingKeyword() && size.Class() != kTagStretch) return ContentSize(it, area, AvailableKind::MinContent);
  // Unknown area sides count as 0, so a percentage minimum yields a definite size here instead of
  // falling through to the automatic minimum.
  base::SizeF minBasis{UnsetToZero(area.w), UnsetToZero(area.h)};
  base::SizeF minimum = ResolvedSize(it.min_size, minBasis, it.aspect_ratio, box.adjust, calc);
  if (IsSet(AxisOf(minimum, a))) return MaxF(AxisOf(minimum, a), pb);
  if (IsScrollContainerIn(it, a)) return 0;
  *decided = false;
  return Unset();
}

float IntrinsicSizeMeasurer::MinimumSize(GridItem& it, const GridTrackList& tracks, base::SizeF area) const {
  bool decided;
  float styled = StyledMinimum(it, area, &decided);
  if (decided) return styled;
  CalcResolver calc = tree->calc;
  int a = AxisIndex(axis);
  float inner = AxisOf(innerSize, a);
  const uint16_t* ix = a == 0 ? it.column_indexes : it.row_indexes;
  bool autoMinimum = false, flexible = false;
  for (int i = ix[0] + 1; i < ix[1] && i < tracks.len; i++) {
    CompactLength lo = tracks[i].min_track_sizing_function;
    uint32_t cls = lo.Class();
    // A percentage or calc minimum behaves like auto while the container's size in the axis is
    // unknown.
    autoMinimum = autoMinimum || cls == kTagAuto ||
                  (IsUnset(inner) &&
                   (cls == kTagPercent || cls == kTagFitContentPercent || cls == kTagCalc || cls == kTagSizingCalc));
    flexible = flexible || tracks[i].max_track_sizing_function.Class() == kTagFr;
  }
  int span = (ix[1] - ix[0]) / 2;
  // The content counts only if the item spans a track with an automatic minimum and doesn't span
  // several tracks of which one is flexible. Line indexes advance by 2 per track, so 2 to 6 is a
  // span of 2.
  if (ix[1] <= ix[0] + 1 || !autoMinimum || (span > 1 && flexible)) return 0;
  float x = ContentSize(it, area, AvailableKind::MinContent);
  if (it.is_compressible_replaced) {
    CompactLength size = a == 0 ? it.size.width : it.size.height;
    CompactLength maxStyle = a == 0 ? it.max_size.width : it.max_size.height;
    // A basis of 0 turns percentage sizes into 0, so they can shrink the content minimum all the
    // way down.
    x = MinF(x, size.Resolve(0, calc));
    x = MinF(x, maxStyle.Resolve(0, calc));
  }
  float limit = 0;
  // The loop ends at the first track without a fixed maximum, and then no cap applies.
  for (int i = ix[0] + 1; i < ix[1] && i < tracks.len && IsSet(limit); i++) {
    float v = tracks[i].max_track_sizing_function.Resolve(inner, calc);
    limit = IsSet(v) ? limit + v : Unset();
  }
  if (IsUnset(limit)) return x;
  ItemBox box = BoxOf(it, area.w, calc);
  // The tracks' fixed limit caps the content size but not below padding and border. Content of 180
  // under a limit of 100 gives 100; with a limit of 10 and padding plus border of 20 it gives 20.
  return MinF(x, MaxF(limit, AxisOf(box.pb, a)));
}

}  // namespace taffy
