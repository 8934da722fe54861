// The recording scene's kept drawings: 64 slots in two-way sets picked by the stream's address,
// length, target size and colour; a slot holds a copy of its stream, compared whole on every hit,
// so a stream freed and another converted at its address never draws the old one. A drawing is
// recorded as one primitive naming the slot's capture and the claim that made it; while a
// primitive of the frame being recorded names it, its slot is never another stream's victim, so
// the replay finds the very capture. The replay draws its paints as the path primitives the
// direct drawing would record, with the paths' points moved to the corner exactly as recording
// them would move them, so their masks and cached paths, and so the pixels, are the same either
// way. The relative hashes of the paths moved to a corner are kept by the corner's exact bits.

#include "vorn/paint/draw_ops_template.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_replay_internal.h"
#include "vorn/paint/vector_draw.h"

namespace vorn {

bool gDrawingTemplates = true;

namespace {

constexpr int kDrawingSets = 32;  // two slots each
constexpr int kDrawingOpsMax = 4096;

struct DrawingSlot {
  u8* ops = nullptr;  // the stream's bytes, owned
  int len = 0;
  u32 width = 0, height = 0;  // the target's size, as bits
  u32 tint = 0;
  u8 monochrome = 0;
  u32 used = 0;  // the draw that last used it, for the choice of a victim
  DrawOpsCapture capture;
};

// Claims of slots, across scenes: a primitive names its drawing's claim, which no later capture
// in any slot shares.
std::atomic<u64> gDrawingClaims{0};

u32 Bits(f32 v) {
  u32 b;
  std::memcpy(&b, &v, 4);
  return b;
}

bool Matches(const DrawingSlot& s, const void* ops, int len, const DrawOpsTarget& t) {
  return s.ops && s.len == len && s.width == Bits(t.width) && s.height == Bits(t.height) && s.tint == t.tint.Word() &&
         s.monochrome == u8(t.monochrome) && std::memcmp(s.ops, ops, size_t(len)) == 0;
}

int SetOf(const void* ops, int len, const DrawOpsTarget& t) {
  u64 h = (u64(reinterpret_cast<uintptr_t>(ops)) ^ u64(len) << 40) * 0x9E3779B97F4A7C15ull;
  h = (h ^ Bits(t.width) ^ u64(Bits(t.height)) << 32) * 0x9E3779B97F4A7C15ull;
  h = (h ^ t.tint.Word() ^ u64(t.monochrome) << 63) * 0x9E3779B97F4A7C15ull;
  return int((h >> 40) % kDrawingSets);
}

// True when every point of the path stays finite moved by (dx, dy): rounding keeps order, so the
// moved points lie between the moved corners of the box.
bool MovedFinite(const DrawingPath& p, f32 dx, f32 dy) {
  return std::isfinite(p.minX + dx) && std::isfinite(p.maxX + dx) && std::isfinite(p.minY + dy) &&
         std::isfinite(p.maxY + dy);
}

// Named by a primitive of the frame the scene is recording: not to be cleared before it ends.
bool Pinned(const DrawingSlot& slot, const SceneState* s) { return slot.ops && slot.capture.pinnedIn == s->begun; }

}  // namespace

struct DrawingCache {
  DrawingSlot slots[2 * kDrawingSets];
  u32 draws = 0;
};

void DrawOpsCapture::Clear() {
  verbs.Clear();
  coords.Clear();
  paths.Clear();
  paints.Clear();
  placeHashes.Clear();
  for (DrawingPlace& p : places) p = DrawingPlace{};
  placeUses = 0;
  painted = failed = false;
  claim = gDrawingClaims.fetch_add(1, std::memory_order_relaxed) + 1;
  pinnedIn = 0;
}

void DrawingCacheFree(DrawingCache* cache) {
  if (!cache) return;
  for (DrawingSlot& s : cache->slots) std::free(s.ops);
  delete cache;
}

DrawOpsCapture* DrawingFor(PaintCtx* ctx, const void* ops, int len, const DrawOpsTarget& target, bool* fresh) {
  *fresh = false;
  SceneState* s = scene::gActive;
  if (!gDrawingTemplates || !ctx || !s || s->recording != 1 || ctx->scene != s || target.rotation != 0) return nullptr;
  if (len > kDrawingOpsMax || !std::isfinite(target.x) || !std::isfinite(target.y)) return nullptr;
  if (!s->drawings) s->drawings = new (std::nothrow) DrawingCache();
  DrawingCache* cache = s->drawings;
  if (!cache) return nullptr;
  cache->draws++;
  DrawingSlot* pair = &cache->slots[2 * SetOf(ops, len, target)];
  for (int i = 0; i < 2; i++) {
    if (!Matches(pair[i], ops, len, target)) continue;
    pair[i].used = cache->draws;
    return &pair[i].capture;
  }
  DrawingSlot* victim = nullptr;
  for (int i = 0; i < 2; i++) {
    if (Pinned(pair[i], s)) continue;
    if (!victim || !pair[i].ops || (victim->ops && pair[i].used < victim->used)) victim = &pair[i];
  }
  if (!victim) return nullptr;
  u8* copy = static_cast<u8*>(std::malloc(size_t(len)));
  if (!copy) return nullptr;
  std::memcpy(copy, ops, size_t(len));
  std::free(victim->ops);
  victim->ops = copy;
  victim->len = len;
  victim->width = Bits(target.width);
  victim->height = Bits(target.height);
  victim->tint = target.tint.Word();
  victim->monochrome = u8(target.monochrome);
  victim->used = cache->draws;
  victim->capture.Clear();
  *fresh = true;
  return &victim->capture;
}

namespace {

// The union of the boxes the paints' path primitives would have at the corner (each path's box
// grown by the stroke's width, or by a point for a fill), so the primitive is culled as they are.
Bounds BoxAt(const DrawOpsCapture& c, f32 dx, f32 dy) {
  f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;
  for (const DrawingPaint& d : c.paints) {
    const DrawingPath& p = c.paths[d.path];
    f32 by = d.stroke && d.width > 0 ? d.width : 1;
    f32 minX = p.minX + dx, minY = p.minY + dy;
    f32 bx = minX - by, byy = minY - by;
    f32 ex = bx + ((p.maxX + dx - minX) + 2 * by), ey = byy + ((p.maxY + dy - minY) + 2 * by);
    if (!any) x0 = bx, y0 = byy, x1 = ex, y1 = ey;
    x0 = std::fmin(x0, bx), y0 = std::fmin(y0, byy), x1 = std::fmax(x1, ex), y1 = std::fmax(y1, ey);
    any = true;
  }
  return any ? Bounds{x0, y0, x1 - x0, y1 - y0} : Bounds{};
}

}  // namespace

bool DrawingEmit(PaintCtx* ctx, DrawOpsCapture& c, const DrawOpsTarget& target, bool* painted) {
  if (c.failed) return false;
  f32 dx = target.x, dy = target.y;
  for (const DrawingPath& p : c.paths)
    if (!MovedFinite(p, dx, dy)) return false;
  SceneState* s = scene::gActive;
  // A stream that paints nothing records nothing, as its paths without paints draw nothing.
  if (!c.paints.IsEmpty() && !scene::RecDrawing(ctx, &c, c.claim, dx, dy, BoxAt(c, dx, dy))) return false;
  c.pinnedIn = s->begun;
  *painted = c.painted;
  return true;
}

// --- Hashes by corner ---

namespace {

// The place holding the corner's hashes (*held), else the one to take for it: a free one, or the
// one of its set used least lately.
int PlaceOf(const DrawOpsCapture& c, u32 dx, u32 dy, bool* held) {
  u64 h = (u64(dx) | u64(dy) << 32) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  int first = 2 * int(h >> (64 - kDrawingPlaceSetBits));
  for (int i = first; i < first + 2; i++) {
    *held = c.places[i].used && c.places[i].dx == dx && c.places[i].dy == dy;
    if (*held) return i;
  }
  return c.places[first].used <= c.places[first + 1].used ? first : first + 1;
}

// The relative hash of the path moved to a corner, `moved` holding all of the capture's
// coordinates moved there.
u64 MovedRelHash(const DrawOpsCapture& c, const DrawingPath& p, const f32* moved) {
  if (p.coordCount < 2) return 0;
  const f32* points = moved + p.firstCoord;
  return scene::PathRelHash(&c.verbs[p.firstVerb], p.verbCount, points, p.coordCount, p.nonZero, points[0], points[1]);
}

}  // namespace

const u64* DrawingHeldRelHashes(DrawOpsCapture& c, f32 dx, f32 dy) {
  int n = c.paths.len;
  if (n <= 0 || n > kDrawingPlacedPathsMax || c.placeHashes.len != kDrawingPlaces * n) return nullptr;
  bool held = false;
  int place = PlaceOf(c, Bits(dx), Bits(dy), &held);
  if (!held) return nullptr;
  c.places[place].used = ++c.placeUses;
  return &c.placeHashes[place * n];
}

const u64* DrawingRelHashes(DrawOpsCapture& c, f32 dx, f32 dy, const f32* moved) {
  int n = c.paths.len;
  if (n <= 0 || n > kDrawingPlacedPathsMax) return nullptr;
  bool held = false;
  int place = PlaceOf(c, Bits(dx), Bits(dy), &held);
  if (!held && c.placeHashes.len != kDrawingPlaces * n && !c.placeHashes.Resize(kDrawingPlaces * n)) return nullptr;
  u64* hashes = &c.placeHashes[place * n];
  c.places[place].used = ++c.placeUses;
  if (held) return hashes;
  for (int i = 0; i < n; i++) hashes[i] = MovedRelHash(c, c.paths[i], moved);
  c.places[place].dx = Bits(dx);
  c.places[place].dy = Bits(dy);
  return hashes;
}

// --- Replay ---

namespace scene {

namespace {

// The capture a primitive names, when it is still the drawing the primitive recorded.
DrawOpsCapture* DrawingOf(const Prim& p) {
  auto* c = static_cast<DrawOpsCapture*>(p.ref);
  return c && c->claim == p.refGeneration && !c->failed ? c : nullptr;
}

// The capture's coordinates moved to the corner, as recording them would move them.
const f32* MovedPoints(SceneState* s, const DrawOpsCapture& c, f32 dx, f32 dy) {
  base::Vec<f32>& moved = s->drawingPoints;
  if (!moved.Reserve(c.coords.len)) return nullptr;
  for (int i = 0; i + 1 < c.coords.len; i += 2) {
    moved.els[i] = c.coords[i] + dx;
    moved.els[i + 1] = c.coords[i + 1] + dy;
  }
  return moved.els;
}

// The record the path would have moved to the corner (`points` are its own, unmoved): its runs
// are the caller's.
PathRec RecordAt(const DrawingPath& p, const f32* points, f32 dx, f32 dy, u64 relHash) {
  PathRec rec;
  rec.verbCount = p.verbCount;
  rec.coordCount = p.coordCount;
  rec.nonZero = p.nonZero;
  rec.hashed = 1;
  rec.relHash = relHash;
  if (p.coordCount < 2) return rec;
  rec.startX = points[0] + dx, rec.startY = points[1] + dy;
  // Rounding keeps order, so the moved box is the box of the moved points.
  rec.minX = p.minX + dx, rec.minY = p.minY + dy;
  rec.maxX = p.maxX + dx, rec.maxY = p.maxY + dy;
  rec.hasBounds = 1;
  return rec;
}

// The path primitive the paint stands for, with the drawing primitive's clip and layer.
Prim PaintPrim(const Prim& drawing, const DrawingPaint& d) {
  Prim q;
  q.kind = d.stroke ? PrimPathStroke : PrimPathFill;
  q.layer = drawing.layer;
  q.flags = d.stroke ? PrimRoundCaps : 0;
  q.color = PaintColorFaded(d.color, drawing.v[2]);
  if (d.stroke) q.v[0] = d.width;
  q.clip = drawing.clip;
  q.clipped = drawing.clipped;
  return q;
}

}  // namespace

void ReplayDrawing(PaintCtx* ctx, SceneState* s, const Prim& p) {
  DrawOpsCapture* c = DrawingOf(p);
  if (!c) return;
  f32 dx = p.v[0], dy = p.v[1];
  // The moved points are made only when something must be built from them: a drawing redrawn
  // where it stood, from masks kept for it, reads none.
  const f32* moved = nullptr;
  auto points = [&] { return moved ? moved : (moved = MovedPoints(s, *c, dx, dy)); };
  const u64* hashes = DrawingHeldRelHashes(*c, dx, dy);
  if (!hashes && points()) hashes = DrawingRelHashes(*c, dx, dy, moved);
  PathRec rec;
  int recPath = -1;
  for (const DrawingPaint& d : c->paints) {
    const DrawingPath& path = c->paths[d.path];
    if (path.verbCount <= 0) continue;
    if (d.path != recPath) {
      u64 rel = 0;
      if (hashes) {
        rel = hashes[d.path];
      } else if (points()) {
        rel = MovedRelHash(*c, path, moved);
      }
      rec = RecordAt(path, c->coords.els + path.firstCoord, dx, dy, rel);
      recPath = d.path;
    }
    Prim q = PaintPrim(p, d);
    if (ReplayKeptMask(ctx, s, q, rec) || !points()) continue;
    ReplayPathRuns(ctx, s, q, rec, &c->verbs[path.firstVerb], moved + path.firstCoord);
  }
}

void RerecordDrawing(PaintCtx* ctx, SceneState* s, const Prim& p) {
  SceneState* dst = gActive;
  DrawOpsCapture* c = DrawingOf(p);
  if (!dst || dst == s || !c) return;
  Path* handle = nullptr;
  int handlePath = -1;
  for (const DrawingPaint& d : c->paints) {
    const DrawingPath& path = c->paths[d.path];
    if (d.path != handlePath) {
      handle = RecPathMoved(dst, path.nonZero != 0, &c->verbs[path.firstVerb], path.verbCount,
                            &c->coords[path.firstCoord], path.coordCount, p.v[0], p.v[1]);
      handlePath = d.path;
    }
    if (!handle) continue;
    Rgba color = PaintColorFaded(d.color, p.v[2]);
    if (d.stroke) {
      RecPathStroke(ctx, handle, d.width, color, true);
    } else {
      RecPathFill(ctx, handle, color);
    }
  }
}

}  // namespace scene

}  // namespace vorn
