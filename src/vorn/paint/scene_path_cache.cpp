// Path primitives at replay: small ones from coverage masks (scene_mask.cpp), the rest from heap
// paths cached by shape. A cached path is built relative to its record's first point and keyed
// by the translation-free hash, so a path that only moves is not rebuilt; it is drawn translated
// to the first point. The cache is an open-addressed table of 2048 slots probed linearly from the
// key; entries leave it only all at once (upkeep rebuilds, clears), so a probe may stop at the
// first free slot.

#include <algorithm>
#include <chrono>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_replay_internal.h"

namespace vorn {
namespace scene {

namespace {

constexpr u32 kSlotMask = kPathCacheSlots - 1;

u64 KeyOf(const PathRec& rec) { return rec.relHash < 2 ? 1 : rec.relHash; }

// A heap path of the record with every point relative to (ox, oy), built by the same rules as a
// directly drawn path so that both modes give the same shape.
Path* BuildPath(PaintCtx* ctx, const PathRec& rec, const u8* verbs, const f32* c, f32 ox, f32 oy) {
  Path* path = PaintBackendPathNew(ctx, rec.nonZero != 0);
  if (!path) return nullptr;
  int at = 0, end = rec.coordCount;
  for (int i = 0; i < rec.verbCount; i++) {
    u8 verb = verbs[i];
    switch (verb & 0x7F) {
      case RecVerbMove:
        if (at + 2 > end) return path;
        PaintBackendPathMoveTo(path, c[at] - ox, c[at + 1] - oy);
        at += 2;
        break;
      case RecVerbLine:
        if (at + 2 > end) return path;
        PaintBackendPathLineTo(path, c[at] - ox, c[at + 1] - oy);
        at += 2;
        break;
      case RecVerbCubic:
        if (at + 6 > end) return path;
        PaintBackendPathCubicTo(path, c[at] - ox, c[at + 1] - oy, c[at + 2] - ox, c[at + 3] - oy, c[at + 4] - ox,
                                c[at + 5] - oy);
        at += 6;
        break;
      case RecVerbArc:
        if (at + 5 > end) return path;
        PaintBackendPathArcTo(path, c[at] - ox, c[at + 1] - oy, c[at + 2], c[at + 3], c[at + 4],
                              (verb & kArcIncreasing) != 0);
        at += 5;
        break;
      case RecVerbClose:
        PaintBackendPathClose(path);
        break;
    }
  }
  return path;
}

void EnsureTable(SceneState* s) {
  if (!s->pathCache) s->pathCache = new (std::nothrow) PathCacheSlot[kPathCacheSlots];
}

// The cached path for the record, built on a miss. *owned is set when no slot was free: the
// caller frees the path after drawing.
Path* CachedPath(PaintCtx* ctx, SceneState* s, const PathRec& rec, const u8* verbs, const f32* coords, bool* owned) {
  *owned = false;
  EnsureTable(s);
  u64 key = KeyOf(rec);
  PathCacheSlot* free = nullptr;
  if (s->pathCache) {
    for (u32 i = 0; i < u32(kPathCacheSlots); i++) {
      PathCacheSlot& slot = s->pathCache[(u32(key) + i) & kSlotMask];
      if (!slot.used) {
        free = &slot;
        break;
      }
      if (slot.key != key) continue;
      slot.lastFrame = s->frame;
      s->stats.pathHits++;
      return slot.path;
    }
  }
  auto start = std::chrono::steady_clock::now();
  Path* path = BuildPath(ctx, rec, verbs, coords, rec.startX, rec.startY);
  s->stats.pathBuilds++;
  s->stats.pathBuildMs += std::chrono::duration<f64, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!path) return nullptr;
  if (!free) {
    *owned = true;
    return path;
  }
  *free = PathCacheSlot{key, path, s->frame, 1};
  s->pathCacheCount++;
  s->stats.pathCacheSize = s->pathCacheCount;
  return path;
}

void Insert(PathCacheSlot* table, const PathCacheSlot& entry) {
  for (u32 i = 0; i < u32(kPathCacheSlots); i++) {
    PathCacheSlot& slot = table[(u32(entry.key) + i) & kSlotMask];
    if (slot.used) continue;
    slot = entry;
    return;
  }
}

}  // namespace

void ReplayPath(PaintCtx* ctx, SceneState* s, const Prim& p) {
  if (p.index < 0 || p.index >= s->pathRecs.len) return;
  const PathRec& rec = s->pathRecs[p.index];
  if (rec.verbCount == 0) return;
  ReplayPathRuns(ctx, s, p, rec, &s->verbs[rec.firstVerb], rec.coordCount > 0 ? &s->coords[rec.firstCoord] : nullptr);
}

void ReplayPathRuns(PaintCtx* ctx, SceneState* s, const Prim& p, const PathRec& rec, const u8* verbs,
                    const f32* coords) {
  if (ReplayMask(ctx, s, p, rec, verbs, coords)) return;
  bool owned = false;
  Path* path = CachedPath(ctx, s, rec, verbs, coords, &owned);
  if (!path) return;
  f32 sx = rec.startX, sy = rec.startY;
  const f32* v = p.v;
  bool round = (p.flags & PrimRoundCaps) != 0;
  switch (p.kind) {
    case PrimPathFill:
      PaintBackendPathFill(ctx, path, p.color, sx, sy);
      break;
    case PrimPathStroke:
      PaintBackendPathStroke(ctx, path, v[0], p.color, round, sx, sy);
      break;
    case PrimPathGradient:
      PaintBackendPathFillGradient(ctx, path, v[0] - sx, v[1] - sy, v[2] - sx, v[3] - sy, p.color, p.color2, sx, sy);
      break;
    case PrimPathStrokeGradient:
      PaintBackendPathStrokeGradient(ctx, path, v[0], v[1] - sx, v[2] - sy, v[3] - sx, v[4] - sy, p.color, p.color2,
                                     round, sx, sy);
      break;
  }
  if (owned) PaintBackendPathFree(path);
}

void RerecordPath(PaintCtx* ctx, SceneState* s, const Prim& p) {
  SceneState* dst = gActive;
  if (!dst || dst == s || p.index < 0 || p.index >= s->pathRecs.len) return;
  PathRec rec = s->pathRecs[p.index];
  int firstVerb = dst->verbs.len, firstCoord = dst->coords.len;
  if (!dst->verbs.AppendBlanks(rec.verbCount) || !dst->coords.AppendBlanks(rec.coordCount)) return;
  std::copy_n(&s->verbs[rec.firstVerb], rec.verbCount, &dst->verbs[firstVerb]);
  std::copy_n(&s->coords[rec.firstCoord], rec.coordCount, &dst->coords[firstCoord]);
  rec.firstVerb = firstVerb;
  rec.firstCoord = firstCoord;
  if (!dst->pathRecs.Append(rec)) return;
  Path* handle = PathHandleOf(dst->pathRecs.len - 1);
  const f32* v = p.v;
  bool round = (p.flags & PrimRoundCaps) != 0;
  switch (p.kind) {
    case PrimPathFill:
      RecPathFill(ctx, handle, p.color);
      break;
    case PrimPathStroke:
      RecPathStroke(ctx, handle, v[0], p.color, round);
      break;
    case PrimPathGradient:
      RecPathFillGradient(ctx, handle, v[0], v[1], v[2], v[3], p.color, p.color2);
      break;
    case PrimPathStrokeGradient:
      RecPathStrokeGradient(ctx, handle, v[0], v[1], v[2], v[3], v[4], p.color, p.color2, round);
      break;
  }
}

void PathCacheUpkeep(SceneState* s) {
  if (!s->pathCache || s->pathCacheCount <= kPathCacheKeep) return;
  PathCacheSlot* fresh = new (std::nothrow) PathCacheSlot[kPathCacheSlots];
  if (!fresh) return;
  int kept = 0;
  for (int i = 0; i < kPathCacheSlots; i++) {
    PathCacheSlot& slot = s->pathCache[i];
    if (!slot.used) continue;
    if (s->frame - slot.lastFrame <= kPathCacheMaxAge) {
      Insert(fresh, slot);
      kept++;
    } else {
      PaintBackendPathFree(slot.path);
    }
  }
  delete[] s->pathCache;
  s->pathCache = fresh;
  s->pathCacheCount = kept;
  s->stats.pathCacheSize = kept;
}

void CacheClear(SceneState* s) {
  if (!s) return;
  if (s->pathCache) {
    for (int i = 0; i < kPathCacheSlots; i++) {
      if (s->pathCache[i].used) PaintBackendPathFree(s->pathCache[i].path);
      s->pathCache[i] = PathCacheSlot{};
    }
  }
  s->pathCacheCount = 0;
  s->stats.pathCacheSize = 0;
  for (int i = 0; i < kMaskSlots; i++) MaskDrop(s, i);
  s->stats.masksHeld = 0;
}

}  // namespace scene
}  // namespace vorn
