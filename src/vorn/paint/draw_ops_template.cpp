// The recording scene's kept drawings: 64 slots in two-way sets picked by the stream's address,
// length, target size and colour; a slot holds a copy of its stream, compared whole on every hit,
// so a stream freed and another converted at its address never draws the old one. A drawing is
// emitted as path records made whole (scene::RecPathMoved) and painted through the canvas, in the
// order and with the values the executor's own calls give, so the scene, its hashes and its masks
// are the same either way. The hashes of the paths recorded at a corner are kept by the corner's
// exact bits (the points there are a function of them), so a drawing redrawn where it stood takes
// them instead of hashing its points again.

#include "vorn/paint/draw_ops_template.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/scene.h"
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
  painted = failed = false;
}

namespace {

// The place of a corner in the capture's table, and whether it holds that corner's hashes.
int PlaceOf(const DrawOpsCapture& c, u32 dx, u32 dy, bool* held) {
  u64 h = (u64(dx) | u64(dy) << 32) * 0x9E3779B97F4A7C15ull;
  int i = int(h >> (64 - kDrawingPlaceBits));
  *held = c.places[i].used && c.places[i].dx == dx && c.places[i].dy == dy;
  return i;
}

}  // namespace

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
  DrawingSlot* victim = !pair[0].ops                   ? &pair[0]
                        : !pair[1].ops                 ? &pair[1]
                        : pair[0].used <= pair[1].used ? &pair[0]
                                                       : &pair[1];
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

bool DrawingEmit(PaintCtx* ctx, DrawOpsCapture& c, const DrawOpsTarget& target, bool* painted) {
  if (c.failed) return false;
  f32 dx = target.x, dy = target.y;
  for (const DrawingPath& p : c.paths)
    if (!MovedFinite(p, dx, dy)) return false;
  bool held = false, placed = c.paths.len <= kDrawingPlacedPathsMax;
  int place = placed ? PlaceOf(c, Bits(dx), Bits(dy), &held) : 0;
  if (placed && !held && c.placeHashes.len != 2 * kDrawingPlaces * c.paths.len)
    placed = c.placeHashes.Resize(2 * kDrawingPlaces * c.paths.len);
  u64* hashes = placed ? &c.placeHashes[2 * place * c.paths.len] : nullptr;
  // The place's hashes are about to be overwritten: until all of them are, it names no corner, so
  // a record that fails midway leaves no older corner over hashes partly the new one's.
  if (placed && !held) c.places[place].used = 0;
  bool whole = true;  // every record made whole, its hashes kept
  int paint = 0;
  for (int i = 0; i < c.paths.len; i++) {
    const DrawingPath& p = c.paths[i];
    Path* path = scene::RecPathMoved(ctx, p.nonZero != 0, &c.verbs[p.firstVerb], p.verbCount, &c.coords[p.firstCoord],
                                     p.coordCount, dx, dy);
    scene::PathRec* rec = scene::PathRecOf(path);
    if (!rec || rec->verbCount != p.verbCount) {
      whole = false;
    } else if (held) {
      rec->absHash = hashes[2 * i];
      rec->relHash = hashes[2 * i + 1];
      rec->hashed = 1;
    } else if (placed) {
      scene::PathRecHash(scene::gActive, rec);
      hashes[2 * i] = rec->absHash;
      hashes[2 * i + 1] = rec->relHash;
    }
    for (; paint < c.paints.len && c.paints[paint].path == i; paint++) {
      const DrawingPaint& d = c.paints[paint];
      if (d.stroke) {
        PathStroke(ctx, path, d.width, d.color, true, 0, 0);
      } else {
        PathFill(ctx, path, d.color, 0, 0);
      }
    }
    PathFree(ctx, path);
  }
  if (placed && !held && whole) c.places[place] = DrawingPlace{Bits(dx), Bits(dy), 1};
  *painted = c.painted;
  return true;
}

}  // namespace vorn
