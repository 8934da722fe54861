// Coverage masks for small path primitives: the path record is flattened into line edges and
// each device pixel of its box takes 16 samples on a 4 x 4 grid (inside by the fill rule, or
// within half the stroke width of an edge). The premultiplied result becomes an image cached by
// the shape relative to its first point, the paint, the device scale and the fraction of a device
// pixel the first point falls at: a shape moved by whole pixels (a scrolled row's icon) draws
// from the same mask, and it is sampled relative to that point, so what the cache gives equals a
// fresh sampling. 128 slots, at most 8 MiB in all, least recently used first out, found through a
// table of hints by key (checked against the slot, so a stale hint only costs the scan). A mask
// keeps only the box of its covered pixels: compositing a pixel of no coverage changes nothing.
// Only fills and round-capped strokes qualify, since a sampled stroke is round.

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

void EdgesOf(const u8* verbs, int verbCount, const f32* c, int end, bool close, base::Vec<MaskEdge>* out) {
  EdgeWalker w{out, close};
  int at = 0;
  for (int i = 0; i < verbCount; i++) {
    u8 verb = verbs[i];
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
void CountFillRow(const base::Vec<Crossing>& crossings, bool nonZero, f32 scale, int boxX, f32 fx, int width,
                  int* counts) {
  int total = 0;
  for (const Crossing& c : crossings) total += c.winding;
  int passed = 0, next = 0;
  for (int px = 0; px < width; px++) {
    for (int i = 0; i < 4; i++) {
      f32 sx = ((i + 0.5f) / 4 + f32(boxX + px) - fx) / scale;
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

// Where a shape's first point falls on the device: the whole pixel and the fraction past it.
struct MaskOrigin {
  f64 x = 0, y = 0;    // floored device position
  f32 fx = 0, fy = 0;  // 0 <= fraction < 1
};

MaskOrigin OriginOf(const PathRec& rec, f32 scale) {
  f64 dx = f64(rec.startX) * scale, dy = f64(rec.startY) * scale;
  MaskOrigin o{std::floor(dx), std::floor(dy), 0, 0};
  o.fx = f32(dx - o.x);
  o.fy = f32(dy - o.y);
  if (!(o.fx < 1)) o.fx = 0, o.x += 1;
  if (!(o.fy < 1)) o.fy = 0, o.y += 1;
  return o;
}

// The device box around relative edges (r points beyond them, one pixel more on each side),
// relative to the origin's whole pixel.
MaskBox RelativeBox(const base::Vec<MaskEdge>& edges, f32 r, f32 scale, const MaskOrigin& o) {
  f32 minX = edges[0].x0, maxX = minX, minY = edges[0].y0, maxY = minY;
  for (const MaskEdge& e : edges) {
    minX = std::min(minX, std::min(e.x0, e.x1));
    maxX = std::max(maxX, std::max(e.x0, e.x1));
    minY = std::min(minY, std::min(e.y0, e.y1));
    maxY = std::max(maxY, std::max(e.y0, e.y1));
  }
  f64 x0 = std::floor((f64(minX) - r) * scale + o.fx), x1 = std::ceil((f64(maxX) + r) * scale + o.fx);
  f64 y0 = std::floor((f64(minY) - r) * scale + o.fy), y1 = std::ceil((f64(maxY) + r) * scale + o.fy);
  return MaskBox{int(x0) - 1, int(y0) - 1, int(x1 - x0) + 2, int(y1 - y0) + 2};
}

// Premultiplied BGRA coverage of the primitive over the box, the edges relative to the shape's
// first point and the box relative to its whole device pixel; false when it is not worth it.
bool Rasterise(const base::Vec<MaskEdge>& edges, const Prim& p, const PathRec& rec, f32 scale, const MaskOrigin& o,
               MaskBox box, base::Vec<u8>* pixels) {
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
      f32 sy = ((j + 0.5f) / 4 + f32(box.y + py) - o.fy) / scale;
      if (!stroke) {
        RowCrossings(edges, sy, nonZero, &crossings);
        CountFillRow(crossings, nonZero, scale, box.x, o.fx, box.w, counts.els);
        continue;
      }
      for (int px = 0; px < box.w; px++)
        for (int i = 0; i < 4; i++)
          counts[px] += InsideStroke(edges, ((i + 0.5f) / 4 + f32(box.x + px) - o.fx) / scale, sy, half);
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

u32 HintOf(u64 key) { return u32(key >> 32 ^ key) & (kMaskHints - 1); }

int FindMask(SceneState* s, u64 key) {
  int hint = s->maskHints[HintOf(key)] - 1;
  if (hint >= 0 && s->masks[hint].mask && s->masks[hint].key == key) return hint;
  for (int i = 0; i < kMaskSlots; i++) {
    if (!s->masks[i].mask || s->masks[i].key != key) continue;
    s->maskHints[HintOf(key)] = u8(i + 1);
    return i;
  }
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

// What the mask's pixels depend on: the shape relative to its first point (with its fill rule),
// the kind and caps, the colour, the stroke width, the scale and the fraction of a pixel.
// A word at a time with a dense multiplier, as the shape's own hash is made.
u64 KeyMix(u64 a, u64 word) {
  a = (a ^ word) * 0x9E3779B97F4A7C15ull;
  return a ^ (a >> 32);
}

u64 MaskKey(const Prim& p, const PathRec& rec, f32 scale, const MaskOrigin& o) {
  u64 words[5] = {rec.relHash, u64(p.kind) | u64(p.flags & PrimRoundCaps) << 8 | u64(p.color.Word()) << 32, 0, 0, 0};
  f32 stroke = p.kind == PrimPathStroke ? p.v[0] : 0;
  std::memcpy(&words[2], &stroke, 4);
  std::memcpy(&words[3], &scale, 4);
  std::memcpy(&words[4], &o.fx, 4);
  std::memcpy(reinterpret_cast<u8*>(&words[4]) + 4, &o.fy, 4);
  u64 key = base::kFnv64Offset;
  for (u64 w : words) key = KeyMix(key, w);
  return key < 2 ? 1 : key;
}

// Narrows the box to its covered pixels (a mask of none keeps its box), moving them to the front
// of the buffer.
void TrimToCoverage(base::Vec<u8>* pixels, MaskBox* box) {
  int x0 = box->w, y0 = box->h, x1 = -1, y1 = -1;
  for (int py = 0; py < box->h; py++)
    for (int px = 0; px < box->w; px++) {
      if ((*pixels)[(py * box->w + px) * 4 + 3] == 0) continue;
      x0 = std::min(x0, px), x1 = std::max(x1, px);
      y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
  if (x1 < 0 || (x0 == 0 && y0 == 0 && x1 == box->w - 1 && y1 == box->h - 1)) return;
  int w = x1 - x0 + 1, h = y1 - y0 + 1;
  for (int py = 0; py < h; py++)
    std::memmove(&(*pixels)[py * w * 4], &(*pixels)[((y0 + py) * box->w + x0) * 4], size_t(w) * 4);
  *box = MaskBox{box->x + x0, box->y + y0, w, h};
}

// Straight onto the target's pixels when the replay allows it (the same pixels), else through Cairo.
void DrawMask(PaintCtx* ctx, MaskSlot& m, const MaskOrigin& o, f32 scale, Bounds clip) {
  Bounds box{f32((o.x + m.x) / scale), f32((o.y + m.y) / scale), f32(m.w / scale), f32(m.h / scale)};
  if (PaintBackendBlitImage(ctx, m.mask, box, clip, &m.blitSource)) return;
  PaintBackendRenderImageDraw(ctx, m.mask, box, box, 0, 0, false);
}

// The record's edges relative to its first point, coordinate pairs made relative exactly as the
// shape's hash takes them (an arc's radius and angles stay as they are).
void RelativeEdges(const PathRec& rec, const u8* verbs, const f32* c, bool close, base::Vec<MaskEdge>* out) {
  base::Vec<f32> rel;
  if (rec.coordCount <= 0 || !rel.Resize(rec.coordCount)) return;
  for (int i = 0; i < rec.coordCount; i++) rel[i] = c[i];
  int at = 0;
  for (int i = 0; i < rec.verbCount; i++) {
    u8 verb = verbs[i] & 0x7F;
    int pairs = verb == RecVerbCubic ? 3 : verb == RecVerbClose ? 0 : 1;
    for (int k = 0; k < pairs && at + 1 < rec.coordCount; k++, at += 2) {
      rel[at] = c[at] - rec.startX;
      rel[at + 1] = c[at + 1] - rec.startY;
    }
    if (verb == RecVerbArc) at += 3;
  }
  EdgesOf(verbs, rec.verbCount, rel.els, rec.coordCount, close, out);
}

}  // namespace

void MaskEdges(SceneState* s, const PathRec* rec, bool close, base::Vec<MaskEdge>* out) {
  if (!s || !rec || !out) return;
  const u8* verbs = rec->verbCount > 0 ? &s->verbs[rec->firstVerb] : nullptr;
  const f32* c = rec->coordCount > 0 ? &s->coords[rec->firstCoord] : nullptr;
  EdgesOf(verbs, rec->verbCount, c, rec->coordCount, close, out);
}

void MaskDrop(SceneState* s, int slot) {
  if (!s || slot < 0 || slot >= kMaskSlots || !s->masks[slot].mask) return;
  PaintBackendBlitSourceRelease(s->masks[slot].blitSource);
  RenderImageRelease(s->masks[slot].mask);
  s->maskBytes -= s->masks[slot].bytes;
  s->masks[slot] = MaskSlot{};
}

namespace {

// The primitive's mask key and where it falls; false when it does not qualify for a mask.
bool MaskFor(PaintCtx* ctx, const Prim& p, const PathRec& rec, f32* scale, MaskBox* box, MaskOrigin* origin, u64* key) {
  if (!QualifyingBox(ctx, p, rec, scale, box)) return false;
  *origin = OriginOf(rec, *scale);
  *key = MaskKey(p, rec, *scale, *origin);
  return true;
}

// Draws the primitive from the mask of the key when one is kept.
bool DrawKeptMask(PaintCtx* ctx, SceneState* s, const Prim& p, u64 key, const MaskOrigin& origin, f32 scale) {
  int found = FindMask(s, key);
  if (found < 0) return false;
  s->masks[found].lastFrame = int(s->frame);
  s->stats.maskHits++;
  DrawMask(ctx, s->masks[found], origin, scale, p.clip);
  return true;
}

}  // namespace

bool ReplayKeptMask(PaintCtx* ctx, SceneState* s, const Prim& p, const PathRec& rec) {
  f32 scale = 1;
  MaskBox box;
  MaskOrigin origin;
  u64 key = 0;
  return MaskFor(ctx, p, rec, &scale, &box, &origin, &key) && DrawKeptMask(ctx, s, p, key, origin, scale);
}

bool ReplayMask(PaintCtx* ctx, SceneState* s, const Prim& p, const PathRec& rec, const u8* verbs, const f32* coords) {
  f32 scale = 1;
  MaskBox box;
  MaskOrigin origin;
  u64 key = 0;
  if (!MaskFor(ctx, p, rec, &scale, &box, &origin, &key)) return false;
  if (DrawKeptMask(ctx, s, p, key, origin, scale)) return true;
  base::Vec<MaskEdge> edges;
  base::Vec<u8> pixels;
  RelativeEdges(rec, verbs, coords, p.kind == PrimPathFill, &edges);
  // Whether sampling is worth it goes by the box of the record's bounds, as the size check did.
  if (edges.IsEmpty() || f64(edges.len) * box.w * box.h * 16 > kMaxSampleWork) return false;
  box = RelativeBox(edges, p.kind == PrimPathFill ? 1 : p.v[0], scale, origin);
  if (box.w > kMaxBoxPx + 4 || box.h > kMaxBoxPx + 4) return false;
  if (!Rasterise(edges, p, rec, scale, origin, box, &pixels)) return false;
  TrimToCoverage(&pixels, &box);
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
  s->masks[slot] = MaskSlot{key, image, box.x, box.y, box.w, box.h, bytes, int(s->frame)};
  s->maskHints[HintOf(key)] = u8(slot + 1);
  s->maskBytes += bytes;
  s->stats.masksBuilt++;
  DrawMask(ctx, s->masks[slot], origin, scale, p.clip);
  return true;
}

}  // namespace scene
}  // namespace vorn
