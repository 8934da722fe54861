// Intrinsic track sizes: base sizes and growth limits raised so that the items in the tracks
// fit, batch by batch (single-track items, items of growing span, then every item that crosses
// a flexible track), through planned increases committed after each sub-step. Invariants:
// every distribution loop stops after n + 1 rounds or once at most 0.01 is left, and a track
// that no item reached ends with its growth limit at its base size.
#include <math.h>

#include "vorn/layout/grid_internal.h"

namespace taffy {

// Every round hands each open track the same amount per unit of proportion, sized so that the
// nearest limit is just met. With sizes 0 and 0, proportions 1, limits 10 and infinity and extra
// 50, round one gives 10 to both and round two gives the remaining 30 to the second track.
float SpreadUpToLimits(GridTrack* tracks, int n, const float* sizes, const uint8_t* take, const float* proportion,
                       const float* limit, float extra) {
  for (int round = 0; extra > 0.01f && round <= n; round++) {
    float total = 0, smallest = INFINITY;
    for (int i = 0; i < n; i++) {
      // The negated comparison also drops a track whose size or limit is NaN, so it adds nothing
      // to total.
      if (!take[i] || !(sizes[i] + tracks[i].item_incurred_increase < limit[i])) continue;
      total += proportion[i];
      float room = (limit[i] - sizes[i] - tracks[i].item_incurred_increase) / proportion[i];
      if (room < smallest) smallest = room;
    }
    // Total is 0 when the taken tracks are all full or have proportion 0; stopping here avoids
    // dividing by it and returns the rest to the caller.
    if (!(total > 0)) break;
    float unit = smallest < extra / total ? smallest : extra / total;
    for (int i = 0; i < n; i++) {
      if (!take[i]) continue;
      float d = unit * proportion[i];
      // Taken tracks that are already full are still visited here and are refused by the limit
      // test. The 0.01 tolerance keeps rounding from refusing the very track whose room set the
      // unit.
      if (d > 0 && sizes[i] + tracks[i].item_incurred_increase + d <= limit[i] + 0.01f) {
        tracks[i].item_incurred_increase += d;
        extra -= d;
      }
    }
  }
  return extra;
}

namespace {

enum class ContributionType { Minimum, Maximum };

// State of one ResolveIntrinsicTrackSizes run, passed through every step. The scratch arrays are
// indexed by position within the current item's span and are overwritten by each distribution, so
// nothing in them may be relied on from one item to the next.
struct Intrinsic {
  IntrinsicSizeMeasurer& m;
  GridTrackList& tracks;
  AvailableSpace space;
  float inner;  // the basis of every sizing function query
  // Scratch per track of one item's span.
  base::Vec<float> sizes, proportions, limits;
  // Nonzero where the track at that position may receive space in the current pass.
  base::Vec<uint8_t> take;

  CalcResolver Calc() const { return m.tree->calc; }
  const uint16_t* Indexes(const GridItem& it) const {
    return m.axis == AbstractAxis::Inline ? it.column_indexes : it.row_indexes;
  }
  // First entry and count of the item's tracks (inner gutters included).
  int First(const GridItem& it) const { return Indexes(it)[0] + 1; }
  // The stored indexes are those of the gutters on both sides of the item, so indexes {2, 6} give
  // entries 3, 4 and 5: track, gutter, track. A reversed pair gives 0, and a span running past the
  // list is cut at its end.
  int Count(const GridItem& it) const {
    int n = Indexes(it)[1] - First(it);
    return n < 0 ? 0 : (First(it) + n > tracks.len ? tracks.len - First(it) : n);
  }
  bool Scrolls(const GridItem& it) const {
    return IsScrollOverflow(m.axis == AbstractAxis::Inline ? it.overflow.x : it.overflow.y);
  }
  bool MinDefinite(const GridTrack& t) const { return IsSet(t.min_track_sizing_function.Resolve(inner, Calc())); }
  // Only the class is looked at, so fit-content and keyword maximums count as not definite.
  // Percentages and class 0 need a known inner size.
  bool MaxHasDefinite(const GridTrack& t) const {
    uint32_t c = t.max_track_sizing_function.Class();
    return c == kTagLength || ((c == kTagPercent || c == 0) && IsSet(inner));
  }
  // A percentage or calc() that cannot resolve acts like auto.
  bool Unresolvable(CompactLength f) const {
    uint32_t c = f.Class();
    return IsUnset(inner) && (c == kTagPercent || c == 0);
  }
  bool MeasuringIntrinsically() const { return space.kind != AvailableKind::Definite; }
  template <typename Pred>
  bool AnyTrack(const GridItem& it, Pred p) const {
    for (int i = First(it), e = First(it) + Count(it); i < e; i++) {
      if (p(tracks[i])) return true;
    }
    return false;
  }
  // Must run before the first distribution. Sizing by the whole track list makes room for the
  // widest possible span, so no later step has to resize.
  void Reserve() {
    int n = tracks.len;
    sizes.Resize(n);
    proportions.Resize(n);
    limits.Resize(n);
    take.Resize(n);
  }
};

// --- Single-track items ---

void RaiseSingleTrackBase(Intrinsic& x, GridItem& it, GridTrack& t) {
  // The base size is raised at once instead of being planned, since a single-track item shares its
  // demand with no other track and the largest contribution simply wins. A minimum that matches no
  // branch, such as a plain length, is left alone.
  CompactLength lo = t.min_track_sizing_function;
  uint32_t c = lo.Class();
  if (c == kTagMaxContent) {
    t.base_size = MaxF(t.base_size, x.m.MaxContentContribution(it, x.tracks));
  } else if (c == kTagMinContent) {
    t.base_size = MaxF(t.base_size, x.m.MinContentContribution(it, x.tracks));
  } else if (c == kTagAuto || (IsUnset(x.inner) && (c == kTagPercent || c == kTagCalc || c == kTagFitContentPercent ||
                                                    c == kTagSizingCalc))) {
    float v = x.m.MinimumContribution(it, x.tracks);
    // Under a min-content or max-content constraint the track should hold the min-content
    // contribution, but only up to the definite maximum and not below the minimum contribution.
    // With minimum 20, min-content 80 and limit 50 the result is 50.
    if (x.MeasuringIntrinsically() && !x.Scrolls(it)) {
      float limit = MaxDefiniteLimit(t.max_track_sizing_function, x.inner, x.Calc());
      v = MaxF(MinF(x.m.MinContentContribution(it, x.tracks), limit), v);
    }
    t.base_size = MaxF(t.base_size, v);
  }
}

// Here the planned field holds a candidate growth limit itself, the largest over the items, and
// not an amount to add as it does for spanning items. SingleTrackBatch reads it that way and must
// clear it before a spanning batch runs.
void PlanSingleTrackGrowth(Intrinsic& x, GridItem& it, GridTrack& t) {
  CompactLength hi = t.max_track_sizing_function;
  bool intrinsic = TrackKindIsIntrinsic(t.min_track_sizing_function) || TrackKindIsIntrinsic(hi);
  // Measured only when one of the two sizing functions is intrinsic; each later use of mc is
  // guarded by the same flag.
  float mc = intrinsic ? x.m.MinContentContribution(it, x.tracks) : Unset();
  float& plan = t.growth_limit_planned_increase;
  if (TrackKindIsFitContent(hi)) {
    // Max-content 300 with a fit-content limit of 200 plans 200. If the limit were 100 and
    // min-content 120, a non-scrolling item would plan 120, because its min-content size overrides
    // the limit.
    float v = MinF(x.m.MaxContentContribution(it, x.tracks), t.fit_content_limit);
    if (!x.Scrolls(it) && intrinsic) v = MaxF(mc, v);
    plan = MaxF(plan, v);
  } else if (hi.IsAuto() || hi.Class() == kTagMaxContent || x.Unresolvable(hi)) {
    plan = MaxF(plan, x.m.MaxContentContribution(it, x.tracks));
  } else if (hi.Class() == kTagMinContent && intrinsic) {
    plan = MaxF(plan, mc);
  }
}

void SingleTrackBatch(Intrinsic& x, GridItem* items, int count) {
  for (int i = 0; i < count; i++) {
    if (x.Count(items[i]) < 1) continue;
    GridTrack& t = x.tracks[x.First(items[i])];
    RaiseSingleTrackBase(x, items[i], t);
    PlanSingleTrackGrowth(x, items[i], t);
  }
  for (GridTrack& t : x.tracks) {
    float plan = t.growth_limit_planned_increase;
    // An infinite or unset limit is replaced by the plan, since taking the larger of the two would
    // keep infinity; a finite limit can only rise.
    if (plan > 0)
      t.growth_limit = (isinf(t.growth_limit) || IsUnset(t.growth_limit)) ? plan : MaxF(t.growth_limit, plan);
    t.infinitely_growable = false;
    t.growth_limit_planned_increase = 0;
    if (t.growth_limit < t.base_size) t.growth_limit = t.base_size;
  }
}

// --- Distribution of one item's space ---

using TrackPredicate = bool (*)(const Intrinsic&, const GridTrack&);
using TrackLimit = float (*)(const GridTrack&);

// Subtracts the base sizes of all spanned entries, gutters and unaffected tracks included, then
// shares the rest among the affected ones. An item needing 100 over bases 20, 10 (gutter) and 30
// leaves 40, so two affected tracks with enough room get 20 each.
void DistributeItemSpaceToBaseSizeInner(Intrinsic& x, const GridItem& it, float space, bool flexBatch,
                                        TrackPredicate affected, TrackLimit limit, ContributionType type) {
  int first = x.First(it), n = x.Count(it);
  if (!(space > 0) || n < 1) return;
  GridTrack* t = x.tracks.els + first;
  float factorSum = 0;
  bool any = false;
  for (int i = 0; i < n; i++) {
    bool a = affected(x, t[i]) && (!flexBatch || TrackKindIsFlexible(t[i].max_track_sizing_function));
    x.take[i] = a;
    any = any || a;
    if (a && flexBatch) factorSum += FrFactor(t[i].max_track_sizing_function);
  }
  if (!any) return;
  float extra = space;
  for (int i = 0; i < n; i++) {
    extra -= t[i].base_size;
    x.sizes[i] = t[i].base_size;
    // Flexible tracks share by their fr factors; when those add up to 0 they share equally, as
    // otherwise no space could be handed out.
    x.proportions[i] = flexBatch && factorSum > 0 ? FrFactor(t[i].max_track_sizing_function) : 1;
    x.limits[i] = limit(t[i]);
  }
  if (!(extra >= 0)) return;
  extra = SpreadUpToLimits(t, n, x.sizes.els, x.take.els, x.proportions.els, x.limits.els, extra);
  if (!(extra > 0.01f)) return;
  // Space is left although the tracks reached their limits, so it now goes past the growth limits,
  // preferably to tracks whose maximum suits the contribution type. If no taken track has such a
  // maximum, all taken tracks stay in.
  bool anyPass = false;
  for (int i = 0; i < n; i++) {
    CompactLength hi = t[i].max_track_sizing_function;
    bool pass = type == ContributionType::Minimum ? TrackKindIsIntrinsic(hi)
                                                  : (hi.Class() == kTagMaxContent || TrackKindIsFitContent(hi));
    anyPass = anyPass || (x.take[i] && pass);
    x.sizes[i] = pass ? 1 : 0;  // borrowed as the filter mark
  }
  for (int i = 0; i < n; i++) {
    if (anyPass) x.take[i] = x.take[i] && x.sizes[i] != 0;
    // The sizes go back to the plain base sizes. What the first pass gave is still in
    // item_incurred_increase, which SpreadUpToLimits adds itself, so including it here would count
    // it twice.
    x.sizes[i] = t[i].base_size;
    x.limits[i] = t[i].fit_content_limit;
  }
  SpreadUpToLimits(t, n, x.sizes.els, x.take.els, x.proportions.els, x.limits.els, extra);
}

void DistributeItemSpaceToBaseSize(Intrinsic& x, const GridItem& it, float space, bool flexBatch,
                                   TrackPredicate affected, TrackLimit limit, ContributionType type) {
  DistributeItemSpaceToBaseSizeInner(x, it, space, flexBatch, affected, limit, type);
  for (int i = x.First(it), e = i + x.Count(it); i < e; i++) {
    GridTrack& t = x.tracks[i];
    // Items of one sub-step compete for the same space, so the plan keeps the largest increase and
    // not the sum: increases of 30 and 50 plan 50. The incurred amount must return to 0 or the
    // next item would start from this item's share.
    t.base_size_planned_increase = MaxF(t.base_size_planned_increase, t.item_incurred_increase);
    t.item_incurred_increase = 0;
  }
}

bool GrowsWithoutLimit(const GridTrack& t) { return isinf(t.growth_limit) || t.infinitely_growable; }

// Works like the base size distribution but measures from the growth limits. Tracks that grow
// without limit are served first; the other affected tracks share only what those could not take.
void DistributeItemSpaceToGrowthLimits(Intrinsic& x, const GridItem& it, float space, TrackPredicate affected) {
  int first = x.First(it), n = x.Count(it);
  GridTrack* t = x.tracks.els + first;
  bool any = false;
  for (int i = 0; i < n; i++) any = any || affected(x, t[i]);
  if (space > 0 && n >= 1 && any) {
    float extra = space;
    for (int i = 0; i < n; i++) {
      // An infinite limit cannot be subtracted, so the base size stands in. GrowthLimitStep adds
      // the plan to the same starting value, and the two choices must stay in step.
      x.sizes[i] = isfinite(t[i].growth_limit) ? t[i].growth_limit : t[i].base_size;
      extra -= x.sizes[i];
      x.proportions[i] = 1;
      x.limits[i] = t[i].fit_content_limit;
      x.take[i] = affected(x, t[i]) && GrowsWithoutLimit(t[i]);
    }
    if (extra >= 0) {
      extra = SpreadUpToLimits(t, n, x.sizes.els, x.take.els, x.proportions.els, x.limits.els, extra);
      for (int i = 0; i < n; i++) x.take[i] = affected(x, t[i]);
      if (extra > 0.01f) SpreadUpToLimits(t, n, x.sizes.els, x.take.els, x.proportions.els, x.limits.els, extra);
    }
  }
  for (int i = 0; i < n; i++) {
    t[i].growth_limit_planned_increase = MaxF(t[i].growth_limit_planned_increase, t[i].item_incurred_increase);
    t[i].item_incurred_increase = 0;
  }
}

// Runs once all items of a sub-step are planned. Raising base sizes earlier would make the extra
// space of later items depend on item order.
void CommitBasePlans(Intrinsic& x) {
  for (GridTrack& t : x.tracks) {
    t.base_size += t.base_size_planned_increase;
    t.base_size_planned_increase = 0;
  }
}

// --- Spanning items ---

float GrowthLimitOnly(const GridTrack& t) { return t.growth_limit; }
// Lets a scrolling item stop at the fit-content limit as well, even where the growth limit is
// higher.
float GrowthOrFitLimit(const GridTrack& t) { return MinF(t.growth_limit, t.fit_content_limit); }
float NoLimit(const GridTrack&) { return INFINITY; }

// The part of `space` a flex-batch item may ask of its tracks: fixed tracks in full, fr tracks
// by their factor sum up to 1.
float FlexShare(Intrinsic& x, const GridItem& it, float space) {
  // With space 200, 50 in non-flexible entries and factors adding up to 0.5, the result is 50 +
  // 0.5 * 150 = 125; a sum of 1 or more gives the full 200. If the fixed part already exceeds the
  // space, the fixed part is returned.
  float fixed = 0, fr = 0;
  for (int i = x.First(it), e = i + x.Count(it); i < e; i++) {
    const GridTrack& t = x.tracks[i];
    if (TrackKindIsFlexible(t.max_track_sizing_function)) {
      fr += t.max_track_sizing_function.Number();
    } else {
      fixed += t.base_size;
    }
  }
  if (isnan(fr)) fr = 1;
  float over = space - fixed;
  over = over > 0 ? over : 0;  // NaN gives 0
  return fixed + (fr < 1 ? fr : 1) * over;
}

// First sub-step for spanning items: it grows tracks whose minimum does not resolve to a definite
// value, which includes percentages without a known basis. In the flexible batch the distribution
// narrows these to the flexible tracks.
void IntrinsicMinimums(Intrinsic& x, GridItem* items, int count, bool flex) {
  bool crossesIntrinsic;
  for (int i = 0; i < count; i++) {
    GridItem& it = items[i];
    crossesIntrinsic = x.m.axis == AbstractAxis::Inline ? it.crosses_intrinsic_column : it.crosses_intrinsic_row;
    if (!crossesIntrinsic) continue;
    float minimum = x.m.MinimumContribution(it, x.tracks);
    float space = minimum;
    if (x.MeasuringIntrinsically() && !x.Scrolls(it)) {
      float limit = SpannedTrackLimit(it, x.m.axis, x.tracks, x.inner, x.Calc());
      space = MaxF(MinF(x.m.MinContentContribution(it, x.tracks), limit), minimum);
      // Scaling by small fr factors may shrink the request, but not below the minimum
      // contribution.
      if (flex) space = MaxF(minimum, FlexShare(x, it, space));
    }
    auto affected = [](const Intrinsic& s, const GridTrack& t) { return !s.MinDefinite(t); };
    DistributeItemSpaceToBaseSize(x, it, space, flex, affected, x.Scrolls(it) ? GrowthOrFitLimit : GrowthLimitOnly,
                                  ContributionType::Minimum);
  }
  CommitBasePlans(x);
}

bool MinIsContentKeyword(const Intrinsic&, const GridTrack& t) {
  uint32_t c = t.min_track_sizing_function.Class();
  return c == kTagMinContent || c == kTagMaxContent;
}

// Starts from the base sizes committed by IntrinsicMinimums, so it asks only for what is still
// lacking: if the spanned bases now add up to 40 and the item's min-content contribution is 100,
// 60 more is shared out.
void ContentMinimums(Intrinsic& x, GridItem* items, int count, bool flex) {
  for (int i = 0; i < count; i++) {
    GridItem& it = items[i];
    if (!x.AnyTrack(it, [&](const GridTrack& t) { return MinIsContentKeyword(x, t); })) continue;
    float space = x.m.MinContentContribution(it, x.tracks);
    if (space > 0) {
      DistributeItemSpaceToBaseSize(x, it, space, flex, MinIsContentKeyword,
                                    x.Scrolls(it) ? GrowthOrFitLimit : GrowthLimitOnly, ContributionType::Minimum);
    }
  }
  CommitBasePlans(x);
}

bool MinIsMaxContent(const Intrinsic&, const GridTrack& t) {
  return t.min_track_sizing_function.Class() == kTagMaxContent;
}
bool AutoMinNotMinContentMax(const Intrinsic&, const GridTrack& t) {
  return t.min_track_sizing_function.IsAuto() && t.max_track_sizing_function.Class() != kTagMinContent;
}

void MaxContentMinimums(Intrinsic& x, GridItem* items, int count, bool flex) {
  if (x.space.kind != AvailableKind::MaxContent) return;
  for (int i = 0; i < count; i++) {
    GridItem& it = items[i];
    // An item that crosses a max-content minimum gives its space to those tracks alone and without
    // a limit; auto minimums are considered only for items that cross none, and there the growth
    // and fit-content limits hold in the first pass.
    bool maxContentMin = x.AnyTrack(it, [&](const GridTrack& t) { return MinIsMaxContent(x, t); });
    if (!maxContentMin && !x.AnyTrack(it, [&](const GridTrack& t) { return AutoMinNotMinContentMax(x, t); })) continue;
    float space = x.m.MaxContentContribution(it, x.tracks);
    float limit = SpannedTrackLimit(it, x.m.axis, x.tracks, x.inner, x.Calc());
    if (IsSet(limit)) space = MinF(space, limit);
    if (flex) space = FlexShare(x, it, space);
    if (!(space > 0) || x.Count(it) < 1) continue;
    if (maxContentMin) {
      DistributeItemSpaceToBaseSize(x, it, space, flex, MinIsMaxContent, NoLimit, ContributionType::Maximum);
    } else {
      DistributeItemSpaceToBaseSize(x, it, space, flex, AutoMinNotMinContentMax, GrowthOrFitLimit,
                                    ContributionType::Maximum);
    }
  }
  CommitBasePlans(x);
}

bool MaxWithoutDefinite(const Intrinsic& x, const GridTrack& t) { return !x.MaxHasDefinite(t); }
bool MaxIsMaxContentLike(const Intrinsic& x, const GridTrack& t) {
  return TrackKindIsMaxContentLike(t.max_track_sizing_function) || x.Unresolvable(t.max_track_sizing_function);
}

// Raises growth limits for one kind of contribution. Items are all planned before a limit changes,
// so each is measured against the same limits.
void GrowthLimitStep(Intrinsic& x, GridItem* items, int count, TrackPredicate affected, bool minContent,
                     bool markGrowable) {
  for (int i = 0; i < count; i++) {
    GridItem& it = items[i];
    if (!x.AnyTrack(it, [&](const GridTrack& t) { return affected(x, t); })) continue;
    float space = minContent ? x.m.MinContentContribution(it, x.tracks) : x.m.MaxContentContribution(it, x.tracks);
    if (space > 0) DistributeItemSpaceToGrowthLimits(x, it, space, affected);
  }
  for (GridTrack& t : x.tracks) {
    if (t.growth_limit_planned_increase > 0) {
      t.growth_limit = (isfinite(t.growth_limit) ? t.growth_limit : t.base_size) + t.growth_limit_planned_increase;
      // The flag carries over to the next step: a limit that was infinite and has just become
      // finite, say base 20 plus 30 giving 50, may still grow freely when max-content
      // contributions follow. Without it the track would lose its priority in GrowsWithoutLimit.
      t.infinitely_growable = markGrowable;
    } else {
      t.infinitely_growable = false;
    }
    t.growth_limit_planned_increase = 0;
  }
}

// The order matters: each sub-step reads the base sizes committed by the one before it, and growth
// limits are handled only when the base sizes are final for this batch.
void SpanningBatch(Intrinsic& x, GridItem* items, int count, bool flex) {
  IntrinsicMinimums(x, items, count, flex);
  ContentMinimums(x, items, count, flex);
  MaxContentMinimums(x, items, count, flex);
  for (GridTrack& t : x.tracks) {
    // The second distribution pass can push a base size past its growth limit, so the limit is
    // lifted before the steps below read it.
    if (t.growth_limit < t.base_size) t.growth_limit = t.base_size;
  }
  if (flex) return;
  // The min-content step must come first, because it sets the growable marks that the max-content
  // step reads and then clears.
  GrowthLimitStep(x, items, count, MaxWithoutDefinite, true, true);
  GrowthLimitStep(x, items, count, MaxIsMaxContentLike, false, false);
}

// Counts tracks by grid lines, without gutters: an item over two tracks has span 2 here but Count
// 3 in the track list.
int SpanOf(const GridItem& it, AbstractAxis a) {
  LineOzl l = a == AbstractAxis::Inline ? it.column : it.row;
  return l.end - l.start;
}
bool FlexIn(const GridItem& it, AbstractAxis a) {
  return a == AbstractAxis::Inline ? it.crosses_flexible_column : it.crosses_flexible_row;
}

}  // namespace

// Relies on the order of the items: those crossing no flexible track first, by ascending span,
// then the rest. Batches are runs of neighbours, so spans 1, 1, 2 and a flexible item form three
// batches, and items of equal span that are not adjacent would be handled separately.
void ResolveIntrinsicTrackSizes(IntrinsicSizeMeasurer& m, GridTrackList& tracks, GridItem* items, int count,
                                AvailableSpace space) {
  Intrinsic x{m, tracks, space, m.axis == AbstractAxis::Inline ? m.innerSize.w : m.innerSize.h, {}, {}, {}, {}};
  x.Reserve();
  AbstractAxis a = m.axis;
  for (int i = 0; i < count;) {
    bool flex = FlexIn(items[i], a);
    int span = SpanOf(items[i], a);
    int j = i + 1;
    if (flex) {
      // The first flexible item takes everything after it into one batch, whatever the spans,
      // without checking the later items.
      j = count;
    } else {
      while (j < count && !FlexIn(items[j], a) && SpanOf(items[j], a) == span) j++;
    }
    if (!flex && span == 1) {
      SingleTrackBatch(x, items + i, j - i);
    } else {
      SpanningBatch(x, items + i, j - i, flex);
    }
    i = j;
  }
  for (GridTrack& t : tracks) {
    // Has to wait until all batches are done, since they read an infinite limit as free to grow.
    // With no items this loop is the only step that changes the tracks.
    if (isinf(t.growth_limit)) t.growth_limit = t.base_size;
  }
}

}  // namespace taffy
