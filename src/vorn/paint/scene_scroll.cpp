// Scroll analysis of changed frames: the largest scroll region of the frame, its primitives
// hashed as if unscrolled, and a reuse plan when the content only moved since the last frame.
// The plan lists the rectangles that must be painted anew once the region's pixels moved with the
// content: the band the move uncovered, the boxes of content that changed, and what lies across
// the region without scrolling (its moved pixels are wrong) unless it is one flat colour along
// the move.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/paint/scene.h"

namespace vorn {
namespace scene {

namespace {

constexpr int kInsideMax = 1024;
constexpr int kEdgeMax = 96;
constexpr f32 kChangedShareMax = 0.2f;  // a plan repainting more than a fifth of the region is not worth it
// Joined rectangles may cover more than what changed: past half the region, moving its pixels
// first costs more than replaying it.
constexpr f32 kRepaintShareMax = 0.5f;
constexpr i64 kPairwiseMatchMax = 256;  // pairs below which counting costs more than it saves

Bounds Moved(Bounds b, f32 dx, f32 dy) { return Bounds{b.x + dx, b.y + dy, b.w, b.h}; }

// The largest kind 13 region (the first on ties), or null.
const Prim* LargestRegion(const SceneState* s) {
  const Prim* best = nullptr;
  for (const Prim& p : s->prims)
    if (p.kind == PrimScroll && (!best || p.v[2] * p.v[3] > best->v[2] * best->v[3])) best = &p;
  return best;
}

// The hash of the primitive as it would be with its content unscrolled and no clip.
u64 UnscrolledHash(const SceneState* s, Prim p, f32 dx, f32 dy) {
  const PrimExtra* extra = ExtraOf(s, p);
  PrimExtra moved;
  switch (p.kind) {
    case PrimLine:
      p.v[0] += dx, p.v[1] += dy, p.v[2] += dx, p.v[3] += dy;
      break;
    case PrimImage:
      p.v[0] += dx, p.v[1] += dy;
      if (extra) {
        moved = *extra;
        moved.w[0] += dx, moved.w[1] += dy;  // the destination
        extra = &moved;
      }
      break;
    case PrimPathStrokeGradient:
      p.v[1] += dx, p.v[2] += dy, p.v[3] += dx, p.v[4] += dy;
      break;
    case PrimFlowBand:
      p.v[0] += dx, p.v[1] += dy, p.v[2] += dy, p.v[3] += dx, p.v[4] += dy, p.v[5] += dy;
      break;
    default:
      p.v[0] += dx, p.v[1] += dy;
  }
  p.clip = Bounds{};
  return HashPrimWith(s, p, extra);
}

// Fills the snapshot from the frame; false when the frame has no usable region or the lists
// overflow.
bool TakeSnapshot(const SceneState* s, ScrollSnapshot* snap) {
  const Prim* region = LargestRegion(s);
  if (!region || !(region->clip.w > 1) || !(region->clip.h > 1)) return false;
  Bounds r = region->clip;
  f32 dx = region->v[0], dy = region->v[1];
  Bounds grown{r.x - 0.75f, r.y - 0.75f, r.w + 1.5f, r.h + 1.5f};
  u64 outside = base::kFnv64Offset;
  u32 outsideCount = 0;
  for (const Prim& p : s->prims) {
    if (p.kind == PrimClear || p.kind == PrimScroll || !(p.clipped.w > 0) || !(p.clipped.h > 0)) continue;
    if (p.clip.w > 0.5f && p.clip.h > 0.5f && BoundsWithin(p.clip, grown)) {
      if (snap->inside.len >= kInsideMax) return false;
      snap->inside.Append(ScrollEntry{UnscrolledHash(s, p, dx, dy), p.clipped, 0});
      continue;
    }
    Bounds overlap = Intersect(p.clipped, r);
    if (overlap.w > 0.5f && overlap.h > 0.5f) {
      if (snap->edge.len >= kEdgeMax) return false;
      bool flat = p.kind == PrimRect || (p.kind == PrimRound && p.v[4] <= 0);
      snap->edge.Append(ScrollEntry{HashPrim(s, p), p.clipped, u8(flat ? 1 : 0)});
      continue;
    }
    outside = (outside ^ HashPrim(s, p)) * base::kFnv64Prime;  // a word at a time
    outsideCount++;
  }
  if (snap->inside.IsEmpty()) return false;
  snap->outsideHash = (outside ^ outsideCount) * base::kFnv64Prime;
  snap->region = r;
  snap->dx = dx;
  snap->dy = dy;
  return true;
}

bool Near(Bounds a, Bounds b) {
  return std::fabs(a.x - b.x) <= 0.5f && std::fabs(a.y - b.y) <= 0.5f && std::fabs(a.w - b.w) <= 0.5f &&
         std::fabs(a.h - b.h) <= 0.5f;
}

// Past the list's room the rectangles are joined rather than the plan abandoned: the rows a move
// brings in each add a box per cell, inside the band it uncovers or beside it.
struct PlanBuilder {
  ScrollPlan plan;
  f32 changedArea = 0;

  void Rect(Bounds b) {
    if (b.w > 0.5f && b.h > 0.5f) RectListAdd(plan.rects, &plan.rectCount, kScrollPlanRects, b);
  }
  // The rectangles' area, each one that lies inside another (a row within the band) left out.
  f32 RectArea() const {
    f32 area = 0;
    for (int i = 0; i < plan.rectCount; i++) {
      bool inside = false;
      for (int j = 0; j < plan.rectCount && !inside; j++) {
        // Of two equal rectangles the first counts.
        const Bounds &a = plan.rects[i], &b = plan.rects[j];
        inside = j != i && BoundsWithin(a, b) && (j < i || !BoundsWithin(b, a));
      }
      if (!inside) area += plan.rects[i].w * plan.rects[i].h;
    }
    return area;
  }
  void Changed(Bounds b) {
    if (b.w > 1 && b.h > 1) changedArea += b.w * b.h;
  }
};

// Unmatched inside entries of one side: their boxes (moved by (mx, my)) within K count as changed
// and within R (or K for the previous frame) as rectangles to repaint.
void AddUnmatchedInside(PlanBuilder* b, const base::Vec<ScrollEntry>& side, const base::Vec<ScrollEntry>& other, f32 mx,
                        f32 my, Bounds kept, Bounds rectClip) {
  base::Vec<u8> matched;
  ScrollMatch(side, other, &matched);
  for (int i = 0; i < side.len; i++) {
    if (matched[i]) continue;
    Bounds box = Moved(side[i].box, mx, my);
    b->Changed(Intersect(box, kept));
    b->Rect(Intersect(box, rectClip));
  }
}

void AddUnmatchedEdge(PlanBuilder* b, const base::Vec<ScrollEntry>& side, const base::Vec<ScrollEntry>& other, f32 mx,
                      f32 my, Bounds r) {
  base::Vec<u8> matched;
  ScrollMatch(side, other, &matched);
  for (int i = 0; i < side.len; i++) {
    if (matched[i]) continue;
    Bounds box = Intersect(Moved(side[i].box, mx, my), r);
    b->Changed(box);
    b->Rect(box);
  }
}

// A flat rectangle that spans the region along the move looks the same after its pixels moved;
// anything else that lies across the region without scrolling is painted anew where it covers it
// and where its moved pixels went.
// Only entries unchanged since the last frame are looked at: the changed ones are repainted anyway.
void AddStillEdges(PlanBuilder* b, const base::Vec<ScrollEntry>& edge, const base::Vec<ScrollEntry>& previous, Bounds r,
                   f32 ddx, f32 ddy) {
  base::Vec<u8> matched;
  ScrollMatch(edge, previous, &matched);
  for (int i = 0; i < edge.len; i++) {
    const ScrollEntry& e = edge[i];
    if (!matched[i]) continue;
    bool spansY = e.box.y <= r.y && e.box.y + e.box.h >= r.y + r.h;
    bool spansX = e.box.x <= r.x && e.box.x + e.box.w >= r.x + r.w;
    if (e.solid && (std::fabs(ddy) < 0.5f || spansY) && (std::fabs(ddx) < 0.5f || spansX)) continue;
    for (Bounds box : {Intersect(e.box, r), Intersect(Moved(e.box, -ddx, -ddy), r)}) {
      b->Changed(box);
      b->Rect(box);
    }
  }
}

void UncoveredBands(PlanBuilder* b, Bounds r, f32 ddx, f32 ddy) {
  if (ddy > 0.5f) b->Rect(Bounds{r.x, r.y + r.h - ddy, r.w, ddy});
  if (ddy < -0.5f) b->Rect(Bounds{r.x, r.y, r.w, -ddy});
  if (ddx > 0.5f) b->Rect(Bounds{r.x + r.w - ddx, r.y, ddx, r.h});
  if (ddx < -0.5f) b->Rect(Bounds{r.x, r.y, -ddx, r.h});
}

void BuildPlan(SceneState* s, const ScrollSnapshot& prev, const ScrollSnapshot& cur) {
  Bounds r = cur.region;
  f32 ddx = cur.dx - prev.dx, ddy = cur.dy - prev.dy;
  bool moved = std::fabs(ddx) >= 0.5f || std::fabs(ddy) >= 0.5f;
  if (!Near(prev.region, r) || prev.outsideHash != cur.outsideHash || !moved) return;
  if (!(std::fabs(ddx) < r.w) || !(std::fabs(ddy) < r.h)) return;
  PlanBuilder b;
  UncoveredBands(&b, r, ddx, ddy);
  // Content moves by (-ddx, -ddy) on screen: what this frame still shows of the last one lies
  // in the region less the uncovered band. Both sides are measured in this frame's coordinates
  // (a vanished entry's box is moved back into them) and repainted within the region.
  Bounds kept = ScrollKept(r, -ddx, -ddy);
  AddUnmatchedInside(&b, cur.inside, prev.inside, 0, 0, kept, r);
  AddUnmatchedInside(&b, prev.inside, cur.inside, -ddx, -ddy, kept, r);
  AddUnmatchedEdge(&b, cur.edge, prev.edge, 0, 0, r);
  AddUnmatchedEdge(&b, prev.edge, cur.edge, -ddx, -ddy, r);
  AddStillEdges(&b, cur.edge, prev.edge, r, ddx, ddy);
  if (b.changedArea > kChangedShareMax * r.w * r.h || b.plan.rectCount == 0) return;
  if (b.RectArea() > kRepaintShareMax * r.w * r.h) return;
  b.plan.pending = true;
  b.plan.region = r;
  b.plan.ddx = ddx;
  b.plan.ddy = ddy;
  s->plan = b.plan;
}

}  // namespace

Bounds ScrollKept(Bounds region, f32 dx, f32 dy) {
  Bounds k = region;
  if (dy > 0) k.y += dy, k.h -= dy;
  if (dy < 0) k.h += dy;
  if (dx > 0) k.x += dx, k.w -= dx;
  if (dx < 0) k.w += dx;
  k.w = k.w > 0 ? k.w : 0;
  k.h = k.h > 0 ? k.h : 0;
  return k;
}

namespace {

// How many entries of `against` are left for each hash: an open-addressed table probed linearly.
struct HashCount {
  u64 hash;
  int left;
  int used;
};

constexpr int kLocalCountSlots = 1024;  // 16 KiB on the stack: the inside list of a usual frame

u32 SlotOf(u64 hash, u32 mask) { return u32(((hash ^ (hash >> 32)) * 0x9E3779B97F4A7C15ull) >> 32) & mask; }

HashCount* CountOf(HashCount* table, u32 mask, u64 hash) {
  u32 i = SlotOf(hash, mask);
  while (table[i].used && table[i].hash != hash) i = (i + 1) & mask;
  return &table[i];
}

}  // namespace

// Few entries are compared pair by pair. Past that the hashes of `against` are counted once in a
// table, and each entry of `from` takes one of its hash while any is left: comparing every pair
// grows with the square of the primitives a scrolled view shows, and a frame does it five times.
void ScrollMatch(const base::Vec<ScrollEntry>& from, const base::Vec<ScrollEntry>& against, base::Vec<u8>* matched) {
  matched->Resize(from.len);
  if (i64(from.len) * against.len <= kPairwiseMatchMax) {
    base::Vec<u8> used;
    used.Resize(against.len);
    for (int j = 0; j < against.len; j++) used[j] = 0;
    for (int i = 0; i < from.len; i++) {
      (*matched)[i] = 0;
      for (int j = 0; j < against.len; j++) {
        if (used[j] || against[j].hash != from[i].hash) continue;
        used[j] = 1;
        (*matched)[i] = 1;
        break;
      }
    }
    return;
  }
  int slots = 16;
  while (slots < 2 * against.len) slots *= 2;  // at most half full, so a probe ends soon
  HashCount local[kLocalCountSlots];
  base::Vec<HashCount> heap;
  HashCount* table = local;
  if (slots > kLocalCountSlots) {
    if (!heap.Resize(slots)) {
      for (int i = 0; i < from.len; i++) (*matched)[i] = 0;
      return;
    }
    table = heap.els;  // zeroed by the growth
  } else {
    std::memset(local, 0, sizeof(HashCount) * size_t(slots));
  }
  u32 mask = u32(slots - 1);
  for (const ScrollEntry& e : against) {
    HashCount* c = CountOf(table, mask, e.hash);
    c->used = 1;
    c->hash = e.hash;
    c->left++;
  }
  for (int i = 0; i < from.len; i++) {
    HashCount* c = CountOf(table, mask, from[i].hash);
    bool found = c->used && c->left > 0;
    if (found) c->left--;
    (*matched)[i] = found ? 1 : 0;
  }
}

void ScrollAnalyse(SceneState* s) {
  s->plan.pending = false;
  ScrollSnapshot& cur = s->snapshots[s->snapshotNext];
  int prevSlot = (s->snapshotNext + 2) % 3;
  s->snapshotNext = (s->snapshotNext + 1) % 3;
  cur.inside.Clear();
  cur.edge.Clear();
  cur.valid = TakeSnapshot(s, &cur);
  const ScrollSnapshot& prev = s->snapshots[prevSlot];
  if (cur.valid && prev.valid) BuildPlan(s, prev, cur);
}

}  // namespace scene
}  // namespace vorn
