// Track lists of the implicit grid (tracks interleaved with gutters: gutter, track, ...,
// gutter), the collapse of empty auto-fit tracks, and the size of the area an item spans.
// Invariants: a list of n tracks has 2n + 1 entries, the outer gutters are collapsed, and grid
// line k of the implicit grid is entry 2k.
#include "vorn/layout/grid_internal.h"

namespace taffy {

namespace {

struct TrackWalk {
  GridTrackList* list;
  const TrackListInput* in;
  int t;     // index of the next track from the start of the implicit grid
  int tEnd;  // one past the last explicit track
};

bool TrackOccupied(const TrackListInput& in, int t) {
  return in.occupiedTracks && t >= 0 && t < in.occupiedCount && in.occupiedTracks[t] != 0;
}

void PushTemplateTrack(TrackWalk& w, const TrackSizingFunction& f, bool autoFit) {
  PushGridTrack(w.list, f.min, f.max);
  PushGridGutter(w.list, w.in->gap);
  if (autoFit && !TrackOccupied(*w.in, w.t)) {
    CollapseGridTrack(&(*w.list)[w.list->len - 2]);
    CollapseGridTrack(&w.list->Last());
  }
  w.t++;
}

// Tracks given by single components and counted repeats, capped at 2^31 - 1.
int64_t NonAutoTemplateTracks(Slice<GridTemplateComponent> tpl) {
  int64_t n = 0;
  for (int i = 0; i < tpl.count; i++) {
    const GridTemplateComponent& g = tpl[i];
    if (g.kind == 0) {
      n += 1;
    } else if (g.repetitionKind == 2) {
      n += (int64_t)g.repetitionCount * g.tracks.count;
    }
    if (n > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return n;
}

// Collapses the gutters (and collapsed tracks) that trail the last kept track.
void CollapseTrailingEntries(GridTrackList* list) {
  for (int i = list->len - 1; i >= 0; i--) {
    GridTrack& e = (*list)[i];
    if (e.kind == 0 && !e.is_collapsed) return;
    CollapseGridTrack(&e);
  }
}

void WalkRepeat(TrackWalk& w, const GridTemplateComponent& g, int64_t count) {
  int k = g.tracks.count;
  bool autoFit = g.repetitionKind == 1;
  for (int64_t j = 0; j < count && w.t < w.tEnd && k > 0; j++)
    PushTemplateTrack(w, g.tracks[(int32_t)(j % k)], autoFit);
}

void WalkTemplate(TrackWalk& w) {
  const TrackListInput& in = *w.in;
  Slice<GridTemplateComponent> tpl = in.templateComponents;
  int64_t autoRepeatTracks = (int64_t)in.counts.explicitCount - NonAutoTemplateTracks(tpl);
  for (int i = 0; i < tpl.count && w.t < w.tEnd; i++) {
    const GridTemplateComponent& g = tpl[i];
    if (g.kind == 0) {
      PushTemplateTrack(w, g.track, false);
    } else if (g.repetitionKind == 2) {
      WalkRepeat(w, g, (int64_t)g.repetitionCount * g.tracks.count);
    } else {
      WalkRepeat(w, g, autoRepeatTracks);
      if (g.repetitionKind == 1 && w.t == w.tEnd && in.counts.positiveImplicit == 0) CollapseTrailingEntries(w.list);
    }
  }
}

}  // namespace

void InitializeGridTracks(GridTrackList* list, const TrackListInput& in) {
  const TrackCounts& n = in.counts;
  list->Clear();
  list->Reserve(2 * n.Total() + 1);
  PushGridGutter(list, in.gap);
  int a = in.autoTracks.count;
  int negativeStart = a > 0 ? a - (n.negativeImplicit % a) : 0;
  CreateCycledImplicitTracks(list, n.negativeImplicit, in.autoTracks, negativeStart, in.gap);
  TrackWalk w{list, &in, n.negativeImplicit, n.negativeImplicit + n.explicitCount};
  if (n.explicitCount > 0) WalkTemplate(w);
  int rest = (w.tEnd > w.t ? w.tEnd - w.t : 0) + n.positiveImplicit;
  CreateCycledImplicitTracks(list, (uint16_t)rest, in.autoTracks, 0, in.gap);
  CollapseGridTrack(&(*list)[0]);
  CollapseGridTrack(&list->Last());
}

int GridInitTracksForTest(const Style& style, AbsoluteAxis axis, uint16_t negativeImplicit, uint16_t explicitCount,
                          uint16_t positiveImplicit, GridTrackForTest* out, int capacity) {
  bool columns = axis == AbsoluteAxis::Horizontal;
  TrackListInput in;
  in.counts = {negativeImplicit, explicitCount, positiveImplicit};
  in.templateComponents = columns ? style.gridTemplateColumns : style.gridTemplateRows;
  in.autoTracks = columns ? style.gridAutoColumns : style.gridAutoRows;
  in.gap = columns ? style.gap.width : style.gap.height;
  GridTrackList list;
  InitializeGridTracks(&list, in);
  for (int i = 0; i < list.len && i < capacity; i++) {
    const GridTrack& t = list[i];
    out[i] = {t.kind == 1, t.is_collapsed, t.min_track_sizing_function, t.max_track_sizing_function};
  }
  return list.len;
}

// --- Item areas ---

namespace {

// Sum of base sizes when every entry has equal, resolvable minimum and maximum; else unset.
float FixedSpanSize(const GridTrackList& tracks, int from, int to, float inner, CalcResolver calc) {
  float sum = 0;
  for (int i = from + 1; i < to && i < tracks.len; i++) {
    float lo = tracks[i].min_track_sizing_function.Resolve(inner, calc);
    float hi = tracks[i].max_track_sizing_function.Resolve(inner, calc);
    if (IsUnset(lo) || IsUnset(hi) || lo != hi) return Unset();
    sum += tracks[i].base_size;
  }
  return sum;
}

float EstimatedSpanSize(const GridTrackList& tracks, int from, int to, float inner, TrackSizeEstimate estimate,
                        CalcResolver calc) {
  float sum = 0;
  for (int i = from + 1; i < to && i < tracks.len; i++) {
    const GridTrack& t = tracks[i];
    float v = estimate == TrackSizeEstimate::BaseSize ? t.base_size : t.max_track_sizing_function.Resolve(inner, calc);
    if (IsUnset(v)) return Unset();
    sum += v + t.content_alignment_adjustment;
  }
  return sum;
}

}  // namespace

base::SizeF ItemGridAreaSize(const GridItem& item, AbstractAxis axis, const GridTrackList& tracks,
                             const GridTrackList& otherTracks, base::SizeF innerSize, TrackSizeEstimate estimate,
                             CalcResolver calc) {
  bool isInline = axis == AbstractAxis::Inline;
  const uint16_t* mine = isInline ? item.column_indexes : item.row_indexes;
  const uint16_t* other = isInline ? item.row_indexes : item.column_indexes;
  float thisInner = isInline ? innerSize.w : innerSize.h;
  float otherInner = isInline ? innerSize.h : innerSize.w;
  float here = FixedSpanSize(tracks, mine[0], mine[1], thisInner, calc);
  float there = EstimatedSpanSize(otherTracks, other[0], other[1], otherInner, estimate, calc);
  return isInline ? base::SizeF{here, there} : base::SizeF{there, here};
}

}  // namespace taffy
