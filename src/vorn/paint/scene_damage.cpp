// The damage between two frames: the rectangles outside which a frame paints the same pixels as
// the frame before it. Both frames' primitives are lined up in paint order by their hashes; the
// boxes of those left without a partner are the damage. Outside those boxes every pixel is touched
// by the same primitives in the same order in both frames (a partner has the same hash, so the
// same payload, clip and colours), so it keeps its value. The frame must begin with a clear of the
// whole viewport, so that a replay within a rectangle starts it afresh.

#include <algorithm>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/scene.h"

namespace vorn {
namespace scene {

namespace {

// How far ahead of a mismatch the two frames are searched for the next common primitive: enough
// for a row that gains or loses a few primitives (a hover background, a badge, an icon).
constexpr int kResyncReach = 24;
// Damage covering more of the viewport than this is replayed as one whole frame: the rectangles'
// overlaps and their per-rectangle walks would cost more than they save.
constexpr f32 kDamageShareMax = 0.5f;

f32 Area(Bounds b) { return b.w * b.h; }

// The first pair (i + di, j + dj) past a mismatch at (i, j) whose hashes agree, nearest first;
// false when none lies within reach.
bool Resync(const base::Vec<PrimKey>& a, int i, const base::Vec<PrimKey>& b, int j, int* di, int* dj) {
  for (int d = 1; d <= 2 * kResyncReach; d++) {
    for (int x = std::max(0, d - kResyncReach); x <= std::min(d, kResyncReach); x++) {
      int y = d - x;
      if (i + x < a.len && j + y < b.len && a[i + x].hash == b[j + y].hash) {
        *di = x, *dj = y;
        return true;
      }
    }
  }
  return false;
}

struct DamageList {
  Bounds* rects;
  int count = 0, max = 0;
  int prims = 0;
  void Add(Bounds box) {
    prims++;
    RectListAdd(rects, &count, max, box);
  }
};

bool StartsWithWholeClear(const base::Vec<PrimKey>& keys, Bounds viewport) {
  return !keys.IsEmpty() && keys[0].kind == PrimClear && BoundsWithin(viewport, keys[0].box);
}

}  // namespace

bool BoundsWithin(Bounds inner, Bounds outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

Bounds BoundsUnion(Bounds a, Bounds b) {
  f32 x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  f32 x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return Bounds{x0, y0, x1 - x0, y1 - y0};
}

// While the list has room a box is one more rectangle; past that it is dropped when a listed one
// holds it, else joined into the one it grows least (which then takes in those it covers).
void RectListAdd(Bounds* rects, int* count, int max, Bounds box) {
  if (!(box.w > 0) || !(box.h > 0) || max <= 0) return;
  if (*count < max) {
    rects[(*count)++] = box;
    return;
  }
  int join = 0;
  f32 least = 0;
  for (int i = 0; i < *count; i++) {
    if (BoundsWithin(box, rects[i])) return;
    f32 growth = Area(BoundsUnion(rects[i], box)) - Area(rects[i]);
    if (i == 0 || growth < least) join = i, least = growth;
  }
  Bounds grown = BoundsUnion(rects[join], box);
  int kept = 0;
  for (int i = 0; i < *count; i++)
    if (i != join && !BoundsWithin(rects[i], grown)) rects[kept++] = rects[i];
  rects[kept++] = grown;
  *count = kept;
}

int DamageRects(PaintCtx* ctx, Bounds* out, int max) {
  if (!ctx || !ctx->scene) return -1;
  SceneState* s = ctx->scene;
  const base::Vec<PrimKey>&a = s->previousKeys, &b = s->keys;
  Bounds viewport{0, 0, s->viewportW, s->viewportH};
  if (!s->keysComparable || !StartsWithWholeClear(a, viewport) || !StartsWithWholeClear(b, viewport)) return -1;
  DamageList damage{out, 0, max};
  int i = 0, j = 0;
  while (i < a.len && j < b.len) {
    if (a[i].hash == b[j].hash) {
      i++, j++;
      continue;
    }
    int di = 0, dj = 0;
    if (!Resync(a, i, b, j, &di, &dj)) break;
    for (int k = 0; k < di; k++) damage.Add(a[i + k].box);
    for (int k = 0; k < dj; k++) damage.Add(b[j + k].box);
    i += di, j += dj;
  }
  // What is left without a partner on either side (the search gave up, or one frame ended).
  for (; i < a.len; i++) damage.Add(a[i].box);
  for (; j < b.len; j++) damage.Add(b[j].box);
  f32 area = 0;
  for (int k = 0; k < damage.count; k++) {
    out[k] = Intersect(out[k], viewport);
    area += Area(out[k]);
  }
  if (area > kDamageShareMax * Area(viewport)) return -1;
  s->stats.damagedPrims = damage.prims;
  s->stats.damagedFraction = Area(viewport) > 0 ? area / Area(viewport) : 1;
  return damage.count;
}

}  // namespace scene
}  // namespace vorn
