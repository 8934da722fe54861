// The grid area of an out-of-flow child, from the summary its grid container kept at its last
// layout: the child's grid lines resolved against the stored track counts and edges, stepping
// over collapsed tracks, with the given fallback for a missing or out-of-range line.
#include "vorn/layout/grid_internal.h"

namespace taffy {

namespace {

// Holds two floats per track: track t has its pair at 2t and 2t + 1, and a reversed axis swaps
// which one is the start. InRange accepts both limits because n tracks have n + 1 lines.
struct AxisEdges {
  const GridAxisPositions* p;
  bool reversed;
  int Tracks() const { return p->trackEdges.len / 2; }
  float Start(int t) const { return p->trackEdges[2 * t + (reversed ? 1 : 0)]; }
  float End(int t) const { return p->trackEdges[2 * t + (reversed ? 0 : 1)]; }
  bool InRange(int line) const {
    return line >= -p->negativeImplicit && line <= p->explicitCount + p->positiveImplicit;
  }
};

float StartEdge(const AxisEdges& a, bool has, int line, float fallback) {
  int tracks = a.Tracks();
  if (!has || !a.InRange(line)) return fallback;
  int s = line + a.p->negativeImplicit;
  for (int i = 0; i + 1 < a.p->collapsedRuns.len; i += 2) {
    int r0 = a.p->collapsedRuns[i], r1 = a.p->collapsedRuns[i + 1];
    // With the run [1, 3) and five tracks, s = 1 becomes 3. A run that reaches the last track
    // leaves s alone, as no later track exists to start from.
    if (s >= r0 && s < r1 && r1 < tracks) s = r1;
  }
  if (s < tracks) return a.Start(s);
  if (tracks > 0) return a.End(tracks - 1);
  return fallback;
}

float EndEdge(const AxisEdges& a, bool has, int line, float fallback) {
  int tracks = a.Tracks();
  if (!has || !a.InRange(line)) return fallback;
  int e = line + a.p->negativeImplicit;
  if (e == 0 && tracks > 0) return a.Start(0);
  if (e > 0 && e <= tracks) {
    for (int i = 0; i + 1 < a.p->collapsedRuns.len; i += 2) {
      int r0 = a.p->collapsedRuns[i], r1 = a.p->collapsedRuns[i + 1];
      // The first run reaching e decides, so runs must ascend. With the run [1, 3), e = 2 and e =
      // 3 both become 1 and the area ends with track 0.
      if (r1 >= e) {
        if (r0 > 0 && r0 <= e) e = r0;
        break;
      }
    }
    return a.End(e - 1);
  }
  if (e > tracks && tracks > 0) return a.End(tracks - 1);
  return fallback;
}

void AxisArea(const NamedLineResolver& r, const LinePlacement& placement, GridAreaAxis axis, const AxisEdges& a,
              float lo, float hi, float* outStart, float* outEnd) {
  LinePlain lines = r.ResolveLineNames(placement, axis).IntoOriginZero(a.p->explicitCount);
  bool hs, he;
  OriginZeroLine s = 0, e = 0;
  lines.ResolveAbsolutelyPositionedGridTracks(&hs, &s, &he, &e);
  // In a reversed axis the start is the right-hand edge, so its fallback is hi. An end that falls
  // before the start closes the area to zero size at the start edge.
  float start = StartEdge(a, hs, s, a.reversed ? hi : lo);
  float end = EndEdge(a, he, e, a.reversed ? lo : hi);
  if (a.reversed) {
    *outStart = MinF(start, end);
    *outEnd = start;
  } else {
    *outStart = start;
    *outEnd = MaxF(start, end);
  }
}

}  // namespace

// When it returns false, out stays unwritten.
bool GridOofArea(TaffyTree* tree, NodeId container, NodeId child, RectEdges fallback, RectEdges* out) {
  NodeData* rec = tree->Get(container);
  if (!rec || !rec->cold->gridInfo.present) return false;
  const GridInfo& info = rec->cold->gridInfo;
  NamedLineResolver r;
  // The resolver takes the counts of the stored layout, so that the lines and trackEdges describe
  // the same grid.
  r.Init(*rec->style, info.columns.autoRepetitions, info.rows.autoRepetitions);
  r.explicitColumnCount = info.columns.explicitCount;
  r.explicitRowCount = info.rows.explicitCount;
  const Style& cs = tree->GetStyle(child);
  RectEdges area;
  AxisArea(r, cs.gridColumn, GridAreaAxis::Column, {&info.columns, rec->style->direction == Direction::Rtl},
           fallback.left, fallback.right, &area.left, &area.right);
  AxisArea(r, cs.gridRow, GridAreaAxis::Row, {&info.rows, false}, fallback.top, fallback.bottom, &area.top,
           &area.bottom);
  r.Free();
  *out = area;
  return true;
}

}  // namespace taffy
