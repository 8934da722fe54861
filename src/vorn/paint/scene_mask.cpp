// Coverage masks for small path primitives: the path record is flattened into line edges and
// each device pixel of its box takes 16 samples on a 4 x 4 grid (inside by the fill rule, or
// within half the stroke width of an edge). The premultiplied result becomes an image cached by
// the primitive's hash and the device scale: 128 slots, at most 8 MiB in all, least recently used
// first out. Only fills and round-capped strokes qualify, since a sampled stroke is round.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_replay_internal.h"

namespace vorn {
namespace scene {

namespace {

constexpr f32 kMaxScale = 4;
constexpr int kMaxBoxPx = 158;           // device box side; the mask adds a pixel on each side
constexpr f64 kMaxSampleWork = 4000000;  // edges x pixels x 16 samples
constexpr int kMaxCubicSteps = 64;
constexpr int kMaxArcSteps = 256;
constexpr f64 kArcStep = 0.10471976;  // 6 degrees
constexpr f64 kTwoPi = 6.283185307179586;

struct EdgeWalker {
  base::Vec<MaskEdge>* out;
  bool close;
  bool open = false;
  f32 x = 0, y = 0, startX = 0, startY = 0;

  void Edge(f32 x1, f32 y1) {
    if (x1 != x || y1 != y) out->Append(MaskEdge{x, y, x1, y1});
    x = x1;
    y = y1;
  }
  void CloseSubpath() {
    if (open && (x != startX || y != startY)) Edge(startX, startY);
    x = startX, y = startY;
    open = false;
  }
  void Move(f32 mx, f32 my) {
    if (close) CloseSubpath();
    open = true;
    x = startX = mx;
    y = startY = my;
  }
  // A line or curve without an open subpath starts one, as directly drawn paths do.
  bool Begin(f32 ex, f32 ey) {
    if (open) return true;
    Move(ex, ey);
    return false;
  }
  void Cubic(const f32* c) {
    if (!Begin(c[4], c[5])) return;
    f32 legs = std::fabs(c[0] - x) + std::fabs(c[1] - y) + std::fabs(c[2] - c[0]) + std::fabs(c[3] - c[1]) +
               std::fabs(c[4] - c[2]) + std::fabs(c[5] - c[3]);
    int n = std::min(int(std::min(legs * 0.5f, 1e6f)) + 4, kMaxCubicSteps);
    f32 x0 = x, y0 = y;
    for (int k = 1; k <= n; k++) {
      f32 t = f32(k) / n, u = 1 - t;
      f32 a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
      Edge(a * x0 + b * c[0] + cc * c[2] + d * c[4], a * y0 + b * c[1] + cc * c[3] + d * c[5]);
    }
  }
  void Arc(const f32* c, bool increasing) {
    f64 start = c[3], sweep = f64(c[4]) - c[3];
    if (increasing && sweep < 0) sweep += kTwoPi;
    if (!increasing && sweep > 0) sweep -= kTwoPi;
    sweep = std::clamp(sweep, -kTwoPi, kTwoPi);
    f32 sx = c[0] + c[2] * f32(std::cos(start)), sy = c[1] + c[2] * f32(std::sin(start));
    if (open) {
      Edge(sx, sy);
    } else {
      Move(sx, sy);
    }
    int n = std::min(int(std::fabs(sweep) / kArcStep) + 2, kMaxArcSteps);
    for (int k = 1; k <= n; k++) {
      f64 a = start + sweep * k / n;
      Edge(c[0] + c[2] * f32(std::cos(a)), c[1] + c[2] * f32(std::sin(a)));
    }
  }
};

// --- Sampling ---

// A crossing of a sample row by an edge: where, and the winding it adds to points left of it.
struct Crossing {
  f32 x;
  int winding;
};

// The sample row's crossings, sorted by x: +1 for an edge going down, -1 going up (+1 for both
// under even-odd).
void RowCrossings(const base::Vec<MaskEdge>& edges, f32 sy, bool nonZero, base::Vec<Crossing>* out) {
  out->Clear();
  for (const MaskEdge& e : edges) {
    bool down = e.y0 <= sy && sy < e.y1, up = e.y1 <= sy && sy < e.y0;
    if (!down && !up) continue;
    f32 t = (sy - e.y0) / (e.y1 - e.y0);
    out->Append(Crossing{e.x0 + t * (e.x1 - e.x0), nonZero ? (down ? 1 : -1) : 1});
  }
  std::sort(out->begin(), out->end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
}

// Adds the inside samples of one sample row to counts (one per pixel). A sample's winding is the
// sum over the crossings to its right; samples are visited left to right, so one sweep of the
// sorted crossings serves the row.
void CountFillRow(const base::Vec<Crossing>& crossings, bool nonZero, f32 scale, int boxX, int width, int* counts) {
  int total = 0;
  for (const Crossing& c : crossings) total += c.winding;
  int passed = 0, next = 0;
  for (int px = 0; px < width; px++) {
    for (int i = 0; i < 4; i++) {
      f32 sx = ((i + 0.5f) / 4 + f32(boxX + px)) / scale;
      while (next < crossings.len && crossings[next].x <= sx) passed += crossings[next++].winding;
      int winding = total - passed;
      counts[px] += nonZero ? winding != 0 : (winding & 1) != 0;
    }
  }
}

bool InsideStroke(const base::Vec<MaskEdge>& edges, f32 sx, f32 sy, f32 half) {
  f32 limit = half * half;
  for (const MaskEdge& e : edges) {
    f32 dx = e.x1 - e.x0, dy = e.y1 - e.y0;
    f32 len2 = dx * dx + dy * dy;
    f32 t = len2 > 0 ? std::clamp(((sx - e.x0) * dx + (sy - e.y0) * dy) / len2, 0.0f, 1.0f) : 0;
    f32 px = e.x0 + t * dx - sx, py = e.y0 + t * dy - sy;
    if (px * px + py * py <= limit) return true;
  }
  return false;
}

struct MaskBox {
  int x = 0, y = 0, w = 0, h = 0;  // device pixels, the one-pixel border included
};

// Premultiplied BGRA coverage of the primitive over the box; false when it is not worth it.
bool Rasterise(const base::Vec<MaskEdge>& edges, const Prim& p, const PathRec& rec, f32 scale, MaskBox box,
               base::Vec<u8>* pixels) {
  if (edges.IsEmpty() || f64(edges.len) * box.w * box.h * 16 > kMaxSampleWork) return false;
  if (!pixels->Resize(box.w * box.h * 4)) return false;
  bool stroke = p.kind == PrimPathStroke, nonZero = rec.nonZero != 0;
  f32 half = p.v[0] * 0.5f;
  base::Vec<int> counts;
  base::Vec<Crossing> crossings;
  if (!counts.Resize(box.w)) return false;
  for (int py = 0; py < box.h; py++) {
    std::fill_n(counts.els, box.w, 0);
    for (int j = 0; j < 4; j++) {
      f32 sy = ((j + 0.5f) / 4 + f32(box.y + py)) / scale;
      if (!stroke) {
        RowCrossings(edges, sy, nonZero, &crossings);
        CountFillRow(crossings, nonZero, scale, box.x, box.w, counts.els);
        continue;
      }
      for (int px = 0; px < box.w; px++)
        for (int i = 0; i < 4; i++)
          counts[px] += InsideStroke(edges, ((i + 0.5f) / 4 + f32(box.x + px)) / scale, sy, half);
    }
    for (int px = 0; px < box.w; px++) {
      int coverage = (counts[px] * p.color.a + 8) / 16;
      u8* out = &(*pixels)[(py * box.w + px) * 4];
      out[0] = u8((coverage * p.color.b + 127) / 255);
      out[1] = u8((coverage * p.color.g + 127) / 255);
      out[2] = u8((coverage * p.color.r + 127) / 255);
      out[3] = u8(coverage);
    }
  }
  return true;
}

// --- The cache ---

int FindMask(SceneState* s, u64 key) {
  for (int i = 0; i < kMaskSlots; i++)
    if (s->masks[i].mask && s->masks[i].key == key) return i;
  return -1;
}

int LeastRecent(SceneState* s, int except) {
  int victim = -1;
  for (int i = 0; i < kMaskSlots; i++) {
    if (i == except || !s->masks[i].mask) continue;
    if (victim < 0 || s->masks[i].lastFrame < s->masks[victim].lastFrame) victim = i;
  }
  return victim;
}

int VictimSlot(SceneState* s) {
  for (int i = 0; i < kMaskSlots; i++)
    if (!s->masks[i].mask) return i;
  return LeastRecent(s, -1);
}

bool QualifyingBox(PaintCtx* ctx, const Prim& p, const PathRec& rec, f32* scale, MaskBox* box) {
  bool fill = p.kind == PrimPathFill, roundStroke = p.kind == PrimPathStroke && (p.flags & PrimRoundCaps);
  if ((!fill && !roundStroke) || !ctx->paintApp || !rec.hasBounds) return false;
  f32 s = ctx->dpi / 96;
  if (!(s > 0 && s <= kMaxScale)) return false;
  f32 r = fill ? 1 : p.v[0];
  f64 x0 = std::floor((f64(rec.minX) - r) * s), x1 = std::ceil((f64(rec.maxX) + r) * s);
  f64 y0 = std::floor((f64(rec.minY) - r) * s), y1 = std::ceil((f64(rec.maxY) + r) * s);
  if (!(x1 - x0 >= -1 && x1 - x0 <= kMaxBoxPx && y1 - y0 >= -1 && y1 - y0 <= kMaxBoxPx)) return false;
  *scale = s;
  *box = MaskBox{int(x0) - 1, int(y0) - 1, int(x1 - x0) + 2, int(y1 - y0) + 2};
  return box->w > 0 && box->h > 0;
}

u64 MaskKey(const SceneState* s, const Prim& p, f32 scale) {
  u64 hash = HashPrim(s, p);
  u64 key = base::Fnv1a64(base::kFnv64Offset, &hash, 8);
  key = base::Fnv1a64(key, &scale, 4);
  return key < 2 ? 1 : key;
}

void DrawMask(PaintCtx* ctx, const MaskSlot& m) {
  Bounds box{m.x, m.y, m.w, m.h};
  PaintBackendRenderImageDraw(ctx, m.mask, box, box, 0, 0, false);
}

}  // namespace

void MaskEdges(SceneState* s, const PathRec* rec, bool close, base::Vec<MaskEdge>* out) {
  if (!s || !rec || !out) return;
  EdgeWalker w{out, close};
  const f32* c = rec->coordCount > 0 ? &s->coords[rec->firstCoord] : nullptr;
  int at = 0, end = rec->coordCount;
  for (int i = 0; i < rec->verbCount; i++) {
    u8 verb = s->verbs[rec->firstVerb + i];
    int need = (verb & 0x7F) == RecVerbCubic   ? 6
               : (verb & 0x7F) == RecVerbArc   ? 5
               : (verb & 0x7F) == RecVerbClose ? 0
                                               : 2;
    if (at + need > end) break;
    switch (verb & 0x7F) {
      case RecVerbMove:
        w.Move(c[at], c[at + 1]);
        break;
      case RecVerbLine:
        if (w.Begin(c[at], c[at + 1])) w.Edge(c[at], c[at + 1]);
        break;
      case RecVerbCubic:
        w.Cubic(&c[at]);
        break;
      case RecVerbArc:
        w.Arc(&c[at], (verb & kArcIncreasing) != 0);
        break;
      case RecVerbClose:
        w.CloseSubpath();
        break;
    }
    at += need;
  }
  if (close) w.CloseSubpath();
}

void MaskDrop(SceneState* s, int slot) {
  if (!s || slot < 0 || slot >= kMaskSlots || !s->masks[slot].mask) return;
  RenderImageRelease(s->masks[slot].mask);
  s->maskBytes -= s->masks[slot].bytes;
  s->masks[slot] = MaskSlot{};
}

bool ReplayMask(PaintCtx* ctx, SceneState* s, const Prim& p, const PathRec& rec) {
  f32 scale = 1;
  MaskBox box;
  if (!QualifyingBox(ctx, p, rec, &scale, &box)) return false;
  u64 key = MaskKey(s, p, scale);
  int found = FindMask(s, key);
  if (found >= 0) {
    s->masks[found].lastFrame = int(s->frame);
    s->stats.maskHits++;
    DrawMask(ctx, s->masks[found]);
    return true;
  }
  base::Vec<MaskEdge> edges;
  base::Vec<u8> pixels;
  MaskEdges(s, &rec, p.kind == PrimPathFill, &edges);
  if (!Rasterise(edges, p, rec, scale, box, &pixels)) return false;
  RenderImage* image = RenderImageFromBgra(ctx->paintApp, pixels.els, box.w, box.h);
  if (!image) return false;
  int slot = VictimSlot(s);
  MaskDrop(s, slot);
  int bytes = box.w * box.h * 4;
  while (s->maskBytes + bytes > kMaskBytesMax) {
    int victim = LeastRecent(s, slot);
    if (victim < 0) break;
    MaskDrop(s, victim);
  }
  s->masks[slot] =
      MaskSlot{key, image, box.x / scale, box.y / scale, box.w / scale, box.h / scale, bytes, int(s->frame)};
  s->maskBytes += bytes;
  s->stats.masksBuilt++;
  DrawMask(ctx, s->masks[slot]);
  return true;
}

}  // namespace scene
}  // namespace vorn
