// Grid templates: the definite size of a track, the size of the explicit grid in one axis with
// the repetition count of its auto-fill or auto-fit repeat, and the cycling of implicit tracks.
// Invariants: every count stays within the 10000-line limit however large the template or the
// container, and a repetition count is never derived from a non-finite quotient.
#include <math.h>

#include "vorn/layout/grid_internal.h"

namespace taffy {

// --- Track lists ---

void PushGridTrack(GridTrackList* list, CompactLength min, CompactLength max) {
  GridTrack t;
  t.min_track_sizing_function = min;
  t.max_track_sizing_function = max;
  t.fit_content_limit = INFINITY;
  list->Append(t);
}

// A gutter is an ordinary list entry marked by kind 1. Its minimum and maximum are both the gap,
// so it resolves to a single size like a fixed track.
void PushGridGutter(GridTrackList* list, LengthPercentage gap) {
  GridTrack t;
  t.kind = 1;
  t.min_track_sizing_function = gap;
  t.max_track_sizing_function = gap;
  t.fit_content_limit = INFINITY;
  list->Append(t);
}

// Kind is left alone and the entry stays in the list, so the alternation of gutters and tracks,
// and with it the index of each grid line, survives a collapse.
void CollapseGridTrack(GridTrack* track) {
  track->is_collapsed = true;
  track->min_track_sizing_function = CompactLength::Length(0);
  track->max_track_sizing_function = CompactLength::Length(0);
  track->fit_content_limit = INFINITY;
}

// Each track is followed by its gutter, so the caller pushes the leading gutter first. startIndex
// must not be negative, since % would then give a negative index. With 3 auto tracks and 4
// implicit tracks before the explicit grid, InitializeGridTracks passes 2 and the cycle runs 2, 0,
// 1, 2, ending on the last auto track.
void CreateCycledImplicitTracks(GridTrackList* list, uint16_t count, Slice<TrackSizingFunction> autoTracks,
                                int startIndex, LengthPercentage gap) {
  int a = autoTracks.count;
  for (int i = 0; i < count; i++) {
    if (a > 0) {
      const TrackSizingFunction& f = autoTracks[(startIndex + i) % a];
      PushGridTrack(list, f.min, f.max);
    } else {
      PushGridTrack(list, CompactLength::Auto(), CompactLength::Auto());
    }
    PushGridGutter(list, gap);
  }
}

// --- Explicit grid ---

float TrackDefiniteValue(TrackSizingFunction function, float size, CalcResolver calc) {
  float max = function.max.Resolve(size, calc);
  float min = function.min.Resolve(size, calc);
  // The minimum wins over a smaller maximum: 100 and 50 give 100, while 100 and 200 give 200.
  if (IsSet(max) && IsSet(min)) return MaxF(max, min);
  if (IsSet(max)) return max;
  if (IsSet(min)) return min;
  return 0;
}

namespace {

// One length or percentage side is enough, because TrackDefiniteValue can then work from that side
// alone.
bool TrackIsFixed(const TrackSizingFunction& f) {
  return f.min.IsLength() || f.min.IsPercent() || f.max.IsLength() || f.max.IsPercent();
}

struct TemplateCounts {
  uint32_t explicitCount = 0;  // tracks of single components and counted repeats, capped
  int autoRepeats = 0;
  int autoIndex = -1;  // the (last) auto repeat
  bool allFixed = true;
  bool emptyRepeat = false;
};

TemplateCounts CountTemplate(Slice<GridTemplateComponent> tpl) {
  TemplateCounts c;
  for (int i = 0; i < tpl.count; i++) {
    const GridTemplateComponent& g = tpl[i];
    if (g.kind == 0) {
      // Clamping before the increment makes the count stick at 10000 instead of growing with the
      // template.
      c.explicitCount = (c.explicitCount < 9999 ? c.explicitCount : 9999) + 1;
      c.allFixed = c.allFixed && TrackIsFixed(g.track);
      continue;
    }
    if (g.tracks.count == 0) c.emptyRepeat = true;
    for (int j = 0; j < g.tracks.count; j++) c.allFixed = c.allFixed && TrackIsFixed(g.tracks[j]);
    if (g.repetitionKind == 2) {
      // The product is formed in 64 bits so that a large repetition count is capped rather than
      // wrapped to a small one.
      uint64_t e = (uint64_t)c.explicitCount + (uint64_t)g.repetitionCount * (uint64_t)g.tracks.count;
      c.explicitCount = e > (uint64_t)kGridMaxLines ? (uint32_t)kGridMaxLines : (uint32_t)e;
    } else {
      c.autoRepeats++;
      c.autoIndex = i;
    }
  }
  return c;
}

// Tracks before the auto repeat, saturating at 2^32 - 1.
uint32_t TracksBefore(Slice<GridTemplateComponent> tpl, int autoIndex) {
  uint64_t b = 0;
  for (int i = 0; i < autoIndex; i++) {
    const GridTemplateComponent& g = tpl[i];
    b += g.kind == 0 ? 1 : (uint64_t)g.repetitionCount * (uint64_t)g.tracks.count;
    if (b > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return (uint32_t)b;
}

// Definite space of everything but the auto repeat.
float FixedTemplateSpace(Slice<GridTemplateComponent> tpl, float size, CalcResolver calc) {
  float f = 0;
  for (int i = 0; i < tpl.count; i++) {
    const GridTemplateComponent& g = tpl[i];
    if (g.kind == 0) {
      f += TrackDefiniteValue(g.track, size, calc);
    } else if (g.repetitionKind == 2) {
      float sum = 0;
      for (int j = 0; j < g.tracks.count; j++) sum += TrackDefiniteValue(g.tracks[j], size, calc);
      // One pass over the pattern is scaled by the count, so the cost depends on the template's
      // length and not on its repetitions.
      f += (float)g.repetitionCount * sum;
    }
  }
  return f;
}

// Stands for "no bound from the size"; ComputeExplicitGridSizeInAxis cuts it down to the line
// limit.
constexpr uint32_t kManyRepetitions = 0xFFFFFFFFu;

// Needs exactly one auto repeat with at least one track. The first repetition is always granted,
// then the leftover space is divided by the cost of one more. For a 100 wide track, gap 10 and
// size 450, first is 100, step is 110 and the ratio 3.18: LargestThatFits gives 4 (430 used),
// SmallestThatFills gives 5 (540).
uint32_t RepetitionsForSize(const Style& style, const TemplateCounts& c, float size, AutoRepeatStrategy strategy,
                            CalcResolver calc, AbsoluteAxis axis) {
  Slice<GridTemplateComponent> tpl =
      axis == AbsoluteAxis::Horizontal ? style.gridTemplateColumns : style.gridTemplateRows;
  const GridTemplateComponent& rep = tpl[c.autoIndex];
  uint32_t k = (uint32_t)rep.tracks.count;
  float fixed = FixedTemplateSpace(tpl, size, calc);
  LengthPercentage gapLength = axis == AbsoluteAxis::Horizontal ? style.gap.width : style.gap.height;
  float gap = gapLength.ResolveOrZero(size, calc);
  float perRepetition = 0;
  for (uint32_t j = 0; j < k; j++) perRepetition += TrackDefiniteValue(rep.tracks[(int32_t)j], size, calc);
  // Track total with a single repetition; n tracks have n - 1 gaps between them.
  uint64_t lines = (uint64_t)c.explicitCount + k;
  float first = fixed + perRepetition + gap * (float)((lines > 1 ? lines : 1) - 1);
  if (first > size) return 1;
  // Every further repetition brings a gap for each of its tracks, as it always follows existing
  // ones.
  float step = perRepetition + gap * (float)k;
  if (!(step > 0)) return kManyRepetitions;  // also NaN
  float ratio = (size - first) / step;
  float q = strategy == AutoRepeatStrategy::LargestThatFits ? floorf(ratio) : ceilf(ratio);
  // Checked before the cast, because converting a float outside the range of uint32_t is
  // undefined; it also keeps the + 1 below from wrapping.
  if (!isfinite(q) || q >= 4294967040.0f) return kManyRepetitions;
  if (q < 0) return 1;
  return (uint32_t)q + 1;
}

}  // namespace

// Packs the explicit track count into the high 16 bits and the repetition count into the low 16;
// both stay at or below 10000, so they fit. A result of 0 means no explicit grid.
uint32_t ComputeExplicitGridSizeInAxis(const Style& style, float autoFitSize, AutoRepeatStrategy strategy,
                                       CalcResolver calc, AbsoluteAxis axis) {
  Slice<GridTemplateComponent> tpl =
      axis == AbsoluteAxis::Horizontal ? style.gridTemplateColumns : style.gridTemplateRows;
  if (tpl.count <= 0) return 0;
  TemplateCounts c = CountTemplate(tpl);
  if (c.emptyRepeat) return 0;
  if (c.autoRepeats == 0) return c.explicitCount << 16;
  // Checked only once an auto repeat is known to exist, so a template without one may hold tracks
  // of no fixed size.
  if (c.autoRepeats > 1 || !c.allFixed) return 0;
  uint32_t before = TracksBefore(tpl, c.autoIndex);
  uint32_t k = (uint32_t)tpl[c.autoIndex].tracks.count;
  uint32_t r = IsUnset(autoFitSize) ? 1 : RepetitionsForSize(style, c, autoFitSize, strategy, calc, axis);
  // Keeps before at 9999 or less in the branch below, where the unsigned expression would
  // otherwise wrap.
  if (before >= (uint32_t)kGridMaxLines) {
    r = 0;
  } else {
    uint32_t limit = (k - before + 9999u) / k;  // the largest count whose lines stay within the limit
    if (r < 1) r = 1;
    if (r > limit) r = limit;
  }
  // The division above rounds up, so the last repetition may be partial: k = 3 with nothing before
  // gives 3334 repetitions, or 10002 tracks, cut to 10000 here. Tracks after the repeat also count
  // only at this point.
  uint64_t e = (uint64_t)c.explicitCount + (uint64_t)r * k;
  uint32_t explicitCount = e > (uint64_t)kGridMaxLines ? (uint32_t)kGridMaxLines : (uint32_t)e;
  return (explicitCount << 16) | (r & 0xFFFFu);
}

void GridExplicitSizeForTest(const Style& style, float size, bool fit, AbsoluteAxis axis, CalcResolver calc,
                             uint16_t* repetitions, uint16_t* explicitCount) {
  AutoRepeatStrategy strategy = fit ? AutoRepeatStrategy::LargestThatFits : AutoRepeatStrategy::SmallestThatFills;
  uint32_t v = ComputeExplicitGridSizeInAxis(style, size, strategy, calc, axis);
  *repetitions = (uint16_t)(v & 0xFFFFu);
  *explicitCount = (uint16_t)(v >> 16);
}

}  // namespace taffy
