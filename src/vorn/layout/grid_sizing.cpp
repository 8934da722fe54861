// Grid track sizing of one axis: initial base sizes and growth limits, fit-content limits,
// baseline shims, the gutter adjustment other-axis estimates see, the item order of the
// intrinsic step, maximising, flexible tracks (the size of one fr) and stretching of auto
// tracks. Invariants: every loop is bounded by the track count, and a growth limit is never
// below its base size once a step ends.
#include <math.h>

#include <algorithm>

#include "vorn/layout/grid_internal.h"

namespace taffy {

// --- Track kinds ---

bool TrackKindIsIntrinsic(CompactLength f) {
  // An fr track falls to the default, so it is not intrinsic; a sizing calc counts both as
  // intrinsic and as fit-content.
  switch (f.Class()) {
    case kTagAuto:
    case kTagMinContent:
    case kTagMaxContent:
    case kTagFitContentLength:
    case kTagFitContentPercent:
    case kTagSizingCalc:
      return true;
    default:
      return false;
  }
}

bool TrackKindIsFitContent(CompactLength f) {
  uint32_t c = f.Class();
  return c == kTagFitContentLength || c == kTagFitContentPercent || c == kTagSizingCalc;
}

bool TrackKindIsMaxContentLike(CompactLength f) {
  uint32_t c = f.Class();
  return c == kTagAuto || c == kTagMaxContent || TrackKindIsFitContent(f);
}

bool TrackKindIsFlexible(CompactLength f) { return f.Class() == kTagFr; }

float FrFactor(CompactLength f) { return f.Class() == kTagFr ? f.Number() : 0; }

namespace {

const uint16_t* IndexesOf(const GridItem& it, AbstractAxis a) {
  return a == AbstractAxis::Inline ? it.column_indexes : it.row_indexes;
}
LineOzl LinesOf(const GridItem& it, AbstractAxis a) { return a == AbstractAxis::Inline ? it.column : it.row; }
bool CrossesFlexible(const GridItem& it, AbstractAxis a) {
  return a == AbstractAxis::Inline ? it.crosses_flexible_column : it.crosses_flexible_row;
}

float InnerOf(const TrackSizingInput& in) { return in.axis == AbstractAxis::Inline ? in.innerSize.w : in.innerSize.h; }

// --- Steps 2 and 3 ---

void InitialiseTracks(const TrackSizingInput& in, float basis) {
  CalcResolver calc = in.tree->calc;
  float inner = InnerOf(in);
  for (GridTrack& t : *in.tracks) {
    float lo = t.min_track_sizing_function.Resolve(basis, calc);
    float hi = t.max_track_sizing_function.Resolve(basis, calc);
    // A minimum that does not resolve starts at 0 and a maximum that does not resolve at infinity.
    // A maximum below the minimum gives way: a minimum of 100 with a maximum of 50 yields 100 for
    // both.
    t.base_size = IsSet(lo) ? lo : 0;
    t.growth_limit = IsSet(hi) ? hi : INFINITY;
    if (t.growth_limit < t.base_size) t.growth_limit = t.base_size;
    CompactLength max = t.max_track_sizing_function;
    float limit = TrackKindIsFitContent(max) ? MaxDefiniteLimit(max, inner, calc) : Unset();
    t.fit_content_limit = IsSet(limit) ? limit : INFINITY;
  }
}

// --- Step 4: baseline shims ---

float MeasureBaseline(const TrackSizingInput& in, GridItem& it) {
  // Runs a full layout of the child under min-content space. Without a baseline of its own the
  // item uses its bottom edge, and a scrolling item's baseline is held inside its box. The top
  // margin is added so that items compare from their margin edges.
  LayoutInput li;
  li.runMode = RunMode::PerformLayout;
  li.sizingMode = SizingMode::InherentSize;
  li.axis = RequestedAxis::Both;
  li.parentSize = in.innerSize;
  li.availableSpace = {AvailableSpace::MinContent(), AvailableSpace::MinContent()};
  li.definite = {true, true};
  LayoutOutput out = in.tree->ComputeBlockChildLayout(it.node, li, nullptr);
  float b = IsSet(out.firstBaselines[0]) ? out.firstBaselines[0] : out.size.h;
  if (IsScrollOverflow(it.overflow.y)) b = b > out.size.h ? out.size.h : b < 0 ? 0 : b;
  return b + it.margin.top.ResolveOrZero(in.innerSize.w, in.tree->calc);
}

// A lone participant has nothing to line up with, so its baseline and shim stay as they were.
// Otherwise the lowest baseline sets the level: baselines of 12 and 20 give shims of 8 and 0.
void ShimGroup(const TrackSizingInput& in, GridItem* items, int from, int to) {
  int participants = 0;
  for (int i = from; i < to; i++) participants += ItemIsBaselineCandidate(items[i]) ? 1 : 0;
  if (participants < 2) return;
  float top = 0;
  for (int i = from; i < to; i++) {
    if (!ItemIsBaselineCandidate(items[i])) continue;
    items[i].baseline = MeasureBaseline(in, items[i]);
    top = MaxF(top, UnsetToZero(items[i].baseline));
  }
  for (int i = from; i < to; i++) {
    if (ItemIsBaselineCandidate(items[i])) items[i].baseline_shim = top - UnsetToZero(items[i].baseline);
  }
}

void ComputeBaselineShims(const TrackSizingInput& in) {
  GridItem* items = in.items->els;
  int n = in.items->len;
  if (!in.hasBaselineAlignedItem || n < 2) return;
  AbstractAxis other = in.axis == AbstractAxis::Inline ? AbstractAxis::Block : AbstractAxis::Inline;
  // Items with the same start line in the other axis must be neighbours for the grouping loop.
  // This reorders the shared item list, so an index taken earlier may name another item
  // afterwards.
  std::stable_sort(items, items + n, [other](const GridItem& a, const GridItem& b) {
    return LinesOf(a, other).start < LinesOf(b, other).start;
  });
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && LinesOf(items[j], other).start == LinesOf(items[i], other).start) j++;
    ShimGroup(in, items, i, j);
    i = j;
  }
}

// --- Step 5 ---

bool AllTracksFixed(const TrackSizingInput& in, float basis) {
  for (const GridTrack& t : *in.tracks) {
    if (t.base_size != t.growth_limit) return false;
    // Equal sizes are not enough: an auto minimum with a maximum of 0 also gives 0 and 0, yet its
    // size still depends on its items.
    if (IsUnset(t.min_track_sizing_function.Resolve(basis, in.tree->calc))) return false;
  }
  return true;
}

// --- Step 6: gutters of the other axis ---

void AdjustOtherGutters(const TrackSizingInput& in) {
  GridTrackList& other = *in.otherTracks;
  if (other.len <= 1) return;
  float otherInner = in.axis == AbstractAxis::Inline ? in.innerSize.h : in.innerSize.w;
  float inner = 0, outer = 0;
  switch (in.otherAlignContent.keyword) {
    case kAlignSpaceBetween:
      inner = 1, outer = 0;
      break;
    case kAlignSpaceEvenly:
      inner = 1, outer = 2;
      break;
    case kAlignSpaceAround:
      inner = 2, outer = 2;
      break;
    default:
      break;
  }
  float adjustment = 0;
  if (inner > 0 && IsSet(otherInner)) {
    float used = 0;
    for (const GridTrack& t : other) {
      float v = in.estimate == TrackSizeEstimate::BaseSize
                    ? t.base_size
                    : t.max_track_sizing_function.Resolve(otherInner, in.tree->calc);
      // One track without a resolved size makes the sum unset for good, and unknown usage then
      // counts as no free space.
      used = IsSet(v) && IsSet(used) ? used + v : Unset();
    }
    float free = IsSet(used) ? Floor0(otherInner - used) : 0;
    // The two outer gutters together weigh outer, and each of the (len - 3) / 2 inner ones weighs
    // inner. Three tracks make a len of 7; with 120 free, space-evenly weighs 2 + 1 * 2 = 4 and
    // gives 30, space-around weighs 2 + 2 * 2 = 6 and gives 120 / 6 * 2 = 40.
    float weighted = outer + inner * (float)((other.len - 3) / 2);
    adjustment = weighted > 0 ? free / weighted * inner : 0;
  }
  if (other.len <= 3) return;
  // Written even when the adjustment is 0, which clears a value from an earlier run.
  for (int i = 2; i < other.len; i += 2) other[i].content_alignment_adjustment = adjustment;
}

// --- Step 7 ---

void SortItemsForSizing(const TrackSizingInput& in) {
  AbstractAxis axis = in.axis;
  // Items crossing flexible tracks go last; among the rest, and among those, shorter spans go
  // first. A backward range counts as span 0. The start line breaks ties, and the stable sort
  // keeps equal items in their order.
  std::stable_sort(in.items->begin(), in.items->end(), [axis](const GridItem& a, const GridItem& b) {
    bool fa = CrossesFlexible(a, axis), fb = CrossesFlexible(b, axis);
    if (fa != fb) return !fa;
    int sa = LinesOf(a, axis).end - LinesOf(a, axis).start, sb = LinesOf(b, axis).end - LinesOf(b, axis).start;
    sa = sa < 0 ? 0 : sa;
    sb = sb < 0 ? 0 : sb;
    if (sa != sb) return sa < sb;
    return LinesOf(a, axis).start < LinesOf(b, axis).start;
  });
}

// --- Step 9 ---

void MaximiseTracks(const TrackSizingInput& in) {
  AvailableSpace space = in.axis == AbstractAxis::Inline ? in.available.width : in.available.height;
  GridTrackList& tracks = *in.tracks;
  if (space.kind == AvailableKind::MinContent) return;
  // Space that is neither min-content nor definite leaves free infinite, so each track takes its
  // growth limit outright.
  float free = INFINITY;
  if (space.kind == AvailableKind::Definite) {
    free = space.value;
    for (const GridTrack& t : tracks) free -= t.base_size;
  }
  if (isinf(free) && free > 0) {
    for (GridTrack& t : tracks) t.base_size = t.growth_limit;
    return;
  }
  if (!(free > 0)) return;
  int n = tracks.len;
  base::Vec<float> sizes, proportions, limits;
  base::Vec<uint8_t> take;
  if (!sizes.Resize(n) || !proportions.Resize(n) || !limits.Resize(n) || !take.Resize(n)) return;
  for (int i = 0; i < n; i++) {
    sizes[i] = tracks[i].base_size;
    proportions[i] = 1;
    // A fit-content track stops at its own limit even when its growth limit is higher. Equal
    // proportions share the free space evenly.
    limits[i] = MinF(tracks[i].growth_limit, tracks[i].fit_content_limit);
    take[i] = 1;
  }
  SpreadUpToLimits(tracks.els, n, sizes.els, take.els, proportions.els, limits.els, free);
  for (GridTrack& t : tracks) {
    t.base_size += t.item_incurred_increase;
    t.item_incurred_increase = 0;
  }
}

// --- Step 10 ---

float LargestFrFromTracks(const GridTrackList& tracks) {
  float best = 0;
  for (const GridTrack& t : tracks) {
    if (!TrackKindIsFlexible(t.max_track_sizing_function)) continue;
    float f = t.max_track_sizing_function.Number();
    // A factor below 1 does not divide, or a 0.5fr track with a base of 40 would ask for an fr of
    // 80 rather than 40.
    best = MaxF(best, f > 1 ? t.base_size / f : t.base_size);
  }
  return best;
}

float FlexFractionWithoutSize(const TrackSizingInput& in, IntrinsicSizeMeasurer& measurer) {
  GridTrackList& tracks = *in.tracks;
  float fraction = LargestFrFromTracks(tracks);
  for (GridItem& it : *in.items) {
    if (!CrossesFlexible(it, in.axis)) continue;
    const uint16_t* ix = IndexesOf(it, in.axis);
    // The two indexes stand for the gutters around the item, which are left out: 2 and 6 give the
    // three entries 3 to 5, inner gutter included.
    int from = ix[0] + 1, count = ix[1] - from;
    if (count < 0 || from + count > tracks.len) continue;
    float space = measurer.MaxContentContribution(it, tracks);
    fraction = MaxF(fraction, FindSizeOfFr(tracks.els + from, count, space));
  }
  // The fraction is tried out first. If the resulting sum breaks the minimum or maximum size, the
  // fraction is worked out again from that size as if it were definite.
  float hypothetical = 0;
  for (const GridTrack& t : tracks) {
    float f = FrFactor(t.max_track_sizing_function);
    hypothetical += TrackKindIsFlexible(t.max_track_sizing_function) ? MaxF(t.base_size, f * fraction) : t.base_size;
  }
  float lo = IsSet(in.minSize) ? in.minSize : 0;
  float hi = IsSet(in.maxSize) ? in.maxSize : INFINITY;
  if (hypothetical < lo) return FindSizeOfFr(tracks.els, tracks.len, in.minSize);
  if (hypothetical > hi) return FindSizeOfFr(tracks.els, tracks.len, in.maxSize);
  return fraction;
}

void ExpandFlexibleTracks(const TrackSizingInput& in, IntrinsicSizeMeasurer& measurer) {
  GridTrackList& tracks = *in.tracks;
  float inner = InnerOf(in);
  float fraction;
  if (IsSet(inner)) {
    float used = 0;
    for (const GridTrack& t : tracks) used += t.base_size;
    // With no room left the fraction is 0, and the MaxF below then keeps each base size, as
    // flexible tracks only grow here.
    fraction = inner - used <= 0 ? 0 : FindSizeOfFr(tracks.els, tracks.len, inner);
  } else if (in.axis == AbstractAxis::Inline && in.available.width.kind == AvailableKind::MinContent) {
    fraction = 0;
  } else {
    fraction = FlexFractionWithoutSize(in, measurer);
  }
  for (GridTrack& t : tracks) {
    if (!TrackKindIsFlexible(t.max_track_sizing_function)) continue;
    t.base_size = MaxF(t.base_size, t.max_track_sizing_function.Number() * fraction);
  }
}

// --- Step 11 ---

void StretchAutoTracks(const TrackSizingInput& in) {
  if (in.alignContent.keyword != kAlignStretch) return;
  GridTrackList& tracks = *in.tracks;
  int autos = 0;
  float used = 0;
  for (const GridTrack& t : tracks) {
    autos += t.max_track_sizing_function.IsAuto() ? 1 : 0;
    used += t.base_size;
  }
  if (autos == 0) return;
  // A minimum size stands in for an unknown inner size. With 500 of space, 380 used and three auto
  // tracks, each gains 40. The negated test also stops on NaN.
  float space = IsSet(InnerOf(in)) ? InnerOf(in) : in.minSize;
  if (IsUnset(space) || !(space - used > 0)) return;
  float share = (space - used) / (float)autos;
  for (GridTrack& t : tracks) {
    if (t.max_track_sizing_function.IsAuto()) t.base_size += share;
  }
}

}  // namespace

// A flexible track whose share would be smaller than its base size counts as fixed in the next
// round. With a space of 300 and two 1fr tracks of base 200 and 0, the first try gives 150; the
// first track needs 200, so the second try gives (300 - 200) / 1 = 100, which holds.
float FindSizeOfFr(const GridTrack* tracks, int count, float space) {
  if (space == 0) return 0;
  if (count < 0) return INFINITY;
  float hypothesis = INFINITY;
  for (int round = 0;; round++) {
    float used = 0, factors = 0;
    for (int i = 0; i < count; i++) {
      const GridTrack& t = tracks[i];
      float f = FrFactor(t.max_track_sizing_function);
      // The first hypothesis is infinite, so each track with a positive factor takes part.
      // Infinity times 0 is NaN and fails the test, so a 0fr track counts by its base size.
      if (TrackKindIsFlexible(t.max_track_sizing_function) && hypothesis * f >= t.base_size) {
        factors += f;
      } else {
        used += t.base_size;
      }
    }
    // Factors that sum below 1 fill only part of the space: one 0.5fr track in 200 gives an fr of
    // 200 and a track of 100.
    float size = (space - used) / (factors > 1 ? factors : 1);  // a NaN sum counts as 1
    bool changed = false;
    for (int i = 0; i < count && !changed; i++) {
      const GridTrack& t = tracks[i];
      if (!TrackKindIsFlexible(t.max_track_sizing_function)) continue;
      float f = t.max_track_sizing_function.Number();
      changed = size * f < t.base_size && !(hypothesis * f < t.base_size);
    }
    if (!changed || round >= count) return size;
    hypothesis = size;
  }
}

// The order matters: each step works on the base sizes and growth limits left by the one before.
// Shims come ahead of the early return, so they are set for fixed tracks too. With an unknown
// inner size, the minimum size becomes the basis for resolving track sizes.
void TrackSizingAlgorithm(const TrackSizingInput& in) {
  float basis = IsSet(InnerOf(in)) ? InnerOf(in) : in.minSize;
  InitialiseTracks(in, basis);
  ComputeBaselineShims(in);
  if (in.tracks->len == 0 || AllTracksFixed(in, basis)) return;
  AdjustOtherGutters(in);
  SortItemsForSizing(in);
  IntrinsicSizeMeasurer measurer{in.tree, in.otherTracks, in.estimate, in.axis, in.innerSize};
  AvailableSpace space = in.axis == AbstractAxis::Inline ? in.available.width : in.available.height;
  ResolveIntrinsicTrackSizes(measurer, *in.tracks, in.items->els, in.items->len, space);
  MaximiseTracks(in);
  ExpandFlexibleTracks(in, measurer);
  StretchAutoTracks(in);
}

}  // namespace taffy
