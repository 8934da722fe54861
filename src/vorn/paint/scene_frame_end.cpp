// The end of a recorded frame: flattening the context tree into paint order, bringing the hit
// records into the same order, hashing every primitive and the frame, comparing with the previous
// frame, and the path cache's upkeep. A frame is unchanged exactly when its primitive count and
// its frame hash (the primitive hashes in paint order folded in a word at a time, with the FNV-1a
// 64 prime) equal the previous frame's.

#include <algorithm>
#include <cstring>

#include "vorn/base/hash.h"

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_args.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {
namespace scene {

namespace {

u64 Bits(f32 a, f32 b) {
  u32 x, y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return u64(x) | u64(y) << 32;
}

u64 Mix(u64 a, u64 word) { return (a ^ word ^ (a >> 29)) * base::kFnv64Prime; }

// --- Flattening ---

// Relinks the context's list in stable ascending key order when a key decreases somewhere.
void SortLinks(SceneState* s, int context, base::Vec<int>* scratch) {
  Context& c = s->contexts[context];
  bool sorted = true;
  for (int li = c.firstLink; li >= 0 && s->links[li].next >= 0; li = s->links[li].next)
    if (s->links[s->links[li].next].key < s->links[li].key) sorted = false;
  if (sorted) return;
  scratch->Clear();
  for (int li = c.firstLink; li >= 0; li = s->links[li].next) scratch->Append(li);
  std::stable_sort(scratch->begin(), scratch->end(), [s](int a, int b) { return s->links[a].key < s->links[b].key; });
  for (int i = 0; i < scratch->len; i++) s->links[(*scratch)[i]].next = i + 1 < scratch->len ? (*scratch)[i + 1] : -1;
  c.firstLink = (*scratch)[0];
  c.lastLink = scratch->Last();
}

// Writes the primitives into s->scratch in paint order, numbering contexts as they are entered.
// Iterative, so a deep element tree cannot exhaust the stack. Every primitive is linked once, so
// the room reserved for them is written whole.
void Flatten(SceneState* s) {
  base::Vec<int> stack, scratch;
  Forget(&s->scratch);
  if (!s->scratch.Reserve(s->prims.len)) return;  // out of memory: left in emission order
  Prim* out = s->scratch.els;
  int written = 0;
  int order = 0;
  s->contexts[0].order = order++;
  SortLinks(s, 0, &scratch);
  stack.Append(s->contexts[0].firstLink);
  while (stack.len > 0) {
    int li = stack.Last();
    if (li < 0) {
      stack.RemoveAt(stack.len - 1);
      continue;
    }
    Link link = s->links[li];
    stack.Last() = link.next;
    if (link.child < 0) {
      if (written < s->prims.len) out[written++] = s->prims[link.prim];
      continue;
    }
    s->contexts[link.child].order = order++;
    SortLinks(s, link.child, &scratch);
    stack.Append(s->contexts[link.child].firstLink);
  }
  s->scratch.len = written;
  base::Vec<Prim> flat = static_cast<base::Vec<Prim>&&>(s->scratch);
  s->scratch = static_cast<base::Vec<Prim>&&>(s->prims);
  s->prims = static_cast<base::Vec<Prim>&&>(flat);
}

// --- Hit records ---

int OrderOf(const SceneState* s, int context) {
  if (context < 0 || context >= s->contexts.len) return 0;
  return s->orderIsIndex ? context : s->contexts[context].order;
}

int Remapped(const base::Vec<int>& newIndex, int i) { return i >= 0 && i < newIndex.len ? newIndex[i] : i; }

void SortHits(SceneState* s, PaintCtx* ctx) {
  base::Vec<HitRect>& hits = ctx->hits;
  bool inOrder = true;
  for (int i = 1; i < hits.len && inOrder; i++)
    inOrder = OrderOf(s, hits[i - 1].sceneContext) <= OrderOf(s, hits[i].sceneContext);
  if (inOrder) return;
  base::Vec<int> byOrder, newIndex;
  if (!byOrder.Resize(hits.len) || !newIndex.Resize(hits.len)) return;
  for (int i = 0; i < hits.len; i++) byOrder[i] = i;
  std::stable_sort(byOrder.begin(), byOrder.end(), [s, &hits](int a, int b) {
    return OrderOf(s, hits[a].sceneContext) < OrderOf(s, hits[b].sceneContext);
  });
  for (int i = 0; i < hits.len; i++) newIndex[byOrder[i]] = i;
  base::Vec<HitRect> sorted;
  if (!sorted.Reserve(hits.len)) return;
  for (int i = 0; i < hits.len; i++) {
    HitRect r = hits[byOrder[i]];
    r.parent = Remapped(newIndex, r.parent);
    std::memcpy((void*)&sorted.els[i], (const void*)&r, sizeof r);
  }
  sorted.len = hits.len;
  hits = static_cast<base::Vec<HitRect>&&>(sorted);
  for (ScrollRect& sr : ctx->scrollRects) {
    sr.ownHitIndex = Remapped(newIndex, sr.ownHitIndex);
    sr.contentHitIndex = Remapped(newIndex, sr.contentHitIndex);
  }
}

// --- Stats and comparison ---

// Hashes the frame, counting the stats and keeping each drawn primitive's key on the same pass
// over the primitives. The frame hash takes each primitive's hash as one word.
u64 HashAndCount(SceneState* s) {
  SceneStats& st = s->stats;
  u64 frameHash = base::kFnv64Offset;
  int layerRuns = 0, pathPrims = 0;
  int lastLayer = -1;
  Forget(&s->keys);
  bool keyed = s->keys.Reserve(s->prims.len);
  for (const Prim& p : s->prims) {
    u64 hash = HashPrim(s, p);
    frameHash = Mix(frameHash, hash);
    if (keyed && p.kind != PrimScroll && p.clipped.w > 0 && p.clipped.h > 0)
      s->keys.els[s->keys.len++] = PrimKey{hash, p.clipped, p.kind};
    if (p.layer != lastLayer) layerRuns++, lastLayer = p.layer;
    if (p.kind >= PrimPathFill && p.kind <= PrimPathStrokeGradient) pathPrims++;
  }
  st.prims = s->prims.len;
  st.contexts = s->contexts.len;
  st.layerRuns = layerRuns;
  st.pathPrims = pathPrims;
  st.verbs = s->verbs.len;
  st.framesEnded++;
  return frameHash;
}

}  // namespace

// --- Hashes ---

const PrimExtra* ExtraOf(const SceneState* s, const Prim& p) {
  bool has = p.kind == PrimImage || (p.kind == PrimStrokeRound && (p.flags & PrimDashed));
  return has && p.index >= 0 && p.index < s->extras.len ? &s->extras[p.index] : nullptr;
}

u64 HashPrim(const SceneState* s, const Prim& p) { return HashPrimWith(s, p, ExtraOf(s, p)); }

u64 HashPrimWith(const SceneState* s, const Prim& p, const PrimExtra* extra) {
  u64 a = (base::kFnv64Offset ^ u64(p.kind | p.layer << 8 | p.flags << 16)) * base::kFnv64Prime;
  for (int i = 0; i < 3; i++) a = Mix(a, Bits(p.v[2 * i], p.v[2 * i + 1]));
  a = Mix(a, Bits(p.v[6], extra ? extra->w[0] : 0));
  a = Mix(a, extra ? Bits(extra->w[1], extra->w[2]) : 0);
  a = Mix(a, extra ? Bits(extra->w[3], 0) : 0);
  a = Mix(a, Bits(p.clip.x, p.clip.y));
  a = Mix(a, Bits(p.clip.w, p.clip.h));
  a = Mix(a, u64(p.color.Word()) | u64(p.color2.Word()) << 32);
  a = Mix(a, p.refGeneration);
  u64 more = 0;
  if (p.kind == PrimTextSpans && p.index >= 0 && p.index < s->spanRecords.len) {
    more = s->spanRecords[p.index].hash;
  } else if (p.kind >= PrimPathFill && p.kind <= PrimPathStrokeGradient && p.index >= 0 && p.index < s->pathRecs.len) {
    more = s->pathRecs[p.index].absHash;
  }
  a = Mix(a, more);
  return a ^ (a >> 29);
}

// A word at a time with a dense multiplier (a path hash keys the shape caches, so a coordinate's
// high bits must reach every bit): a byte-wise hash over every coordinate, twice, cost as much as
// a small icon's whole replay.
namespace {
u64 PathMix(u64 a, u64 word) {
  a = (a ^ word) * 0x9E3779B97F4A7C15ull;
  return a ^ (a >> 32);
}
}  // namespace

namespace {

// The rule and the verbs: what both hashes of a path start from.
u64 ShapeHash(const u8* verbs, int verbCount, u8 nonZero) {
  u64 shape = PathMix(base::kFnv64Offset, u64(nonZero) | u64(u32(verbCount)) << 8);
  for (int i = 0; i < verbCount; i += 8) {
    u64 word = 0;
    int n = verbCount - i < 8 ? verbCount - i : 8;
    std::memcpy(&word, verbs + i, size_t(n));
    shape = PathMix(shape, word);
  }
  return shape;
}

u64 RelFrom(u64 rel, const u8* verbs, int verbCount, const f32* coords, int coordCount, f32 startX, f32 startY) {
  int c = 0;
  for (int i = 0; i < verbCount; i++) {
    u8 verb = verbs[i] & 0x7F;
    int pairs = verb == RecVerbCubic ? 3 : verb == RecVerbClose ? 0 : 1;
    for (int k = 0; k < pairs && c + 1 < coordCount; k++, c += 2) {
      rel = PathMix(rel, Bits(coords[c] - startX, coords[c + 1] - startY));
    }
    if (verb == RecVerbArc && c + 2 < coordCount) {
      rel = PathMix(rel, Bits(coords[c], coords[c + 1]));  // radius and the two angles, raw
      rel = PathMix(rel, Bits(coords[c + 2], 0));
      c += 3;
    }
  }
  return rel;
}

}  // namespace

u64 PathRelHash(const u8* verbs, int verbCount, const f32* coords, int coordCount, u8 nonZero, f32 startX, f32 startY) {
  return RelFrom(ShapeHash(verbs, verbCount, nonZero), verbs, verbCount, coords, coordCount, startX, startY);
}

void PathRecHash(SceneState* s, PathRec* rec) {
  const u8* verbs = rec->verbCount > 0 ? &s->verbs[rec->firstVerb] : nullptr;
  const f32* coords = rec->coordCount > 0 ? &s->coords[rec->firstCoord] : nullptr;
  u64 shape = ShapeHash(verbs, rec->verbCount, rec->nonZero);
  u64 abs = PathMix(shape, u64(u32(rec->coordCount)));
  for (int c = 0; c + 1 < rec->coordCount; c += 2) abs = PathMix(abs, Bits(coords[c], coords[c + 1]));
  if (rec->coordCount & 1) abs = PathMix(abs, Bits(coords[rec->coordCount - 1], 0));
  rec->absHash = abs;
  rec->relHash = RelFrom(shape, verbs, rec->verbCount, coords, rec->coordCount, rec->startX, rec->startY);
  rec->hashed = 1;
}

// --- FrameEnd ---

bool FrameEnd(PaintCtx* ctx, Bounds* bounds) {
  if (!ctx || !ctx->scene) return false;
  SceneState* s = ctx->scene;
  gActive = s;
  s->recording = 0;
  s->frame++;
  // Links name primitives by emission index: a frame is flattened once, however often it ends.
  // A frame recorded in paint order (the usual case: contexts opened and closed as a tree, keys
  // never falling) is in that order already, and its contexts were entered in index order.
  if (!s->flattened && !s->contexts.IsEmpty()) {
    if (s->outOfOrder) {
      Flatten(s);
    } else {
      s->orderIsIndex = 1;
    }
  }
  s->flattened = 1;
  SortHits(s, ctx);
  for (PathRec& rec : s->pathRecs)
    if (!rec.hashed) PathRecHash(s, &rec);
  // The last frame's keys become the previous ones; without room for this frame's, the two
  // frames cannot be compared.
  base::Vec<PrimKey> older = static_cast<base::Vec<PrimKey>&&>(s->previousKeys);
  s->previousKeys = static_cast<base::Vec<PrimKey>&&>(s->keys);
  s->keys = static_cast<base::Vec<PrimKey>&&>(older);
  u64 frameHash = HashAndCount(s);
  s->keysComparable = s->hasPrevious && s->keys.len > 0 ? 1 : 0;
  s->frameHash = frameHash;
  bool unchanged = s->hasPrevious && s->previousCount == s->prims.len && s->previousHash == frameHash;
  if (unchanged) {
    if (bounds) *bounds = Bounds{};
    s->skipPresent = 1;
    s->stats.unchangedFrames++;
    s->plan.pending = false;
  } else {
    s->stats.damagedPrims = s->prims.len;
    s->stats.damagedFraction = 1;
    s->skipPresent = 0;
    if (SceneOn()) ScrollAnalyse(s);
    if (bounds) *bounds = Bounds{0, 0, s->viewportW, s->viewportH};
  }
  s->hasPrevious = 1;
  s->previousCount = s->prims.len;
  s->previousHash = frameHash;
  PathCacheUpkeep(s);
  return !unchanged;
}

}  // namespace scene
}  // namespace vorn
